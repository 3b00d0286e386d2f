/*
 * Asks for a cut-off date and passes it to ClearHisData once the operator has confirmed. The
 * constructor builds the date field, the read-only explanation and the two buttons. btnClearClick
 * then runs its checks in order: the operator's rights, the date, the confirmation. Each of them
 * can end the click before ClearHisData is reached.
 */
#include "system/windows/his_data_clear.h"

#include "foundation/lookups.h"
#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>

#include "forms/base/date_edit.h"
#include "forms/base/field_binding.h"
#include <QHBoxLayout>
#include <QPlainTextEdit>

TfrmHisDataClear::TfrmHisDataClear(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("历史数据清理"));
    auto* when = new QWidget(this);
    // Used here just to build and lay out the date editor; the form neither loads nor saves
    // through it.
    auto* fields = new TFieldBinding(
        QString(), {{.column = "ClearDate", .control = "edDate", .kind = TEditorKind::Date, .caption = "选择清理的日期："}}, this);
    fields->Build(nullptr, when);
    edDate = fields->Editor<TDateEdit>(QStringLiteral("edDate"));
    // Starts at today, so the date is valid even if the operator leaves it alone.
    SetDate(edDate, QDate::currentDate());
    FormLayout()->addWidget(when);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setPlainText(QStringLiteral("\n    本功能用来清理久远的历史消费数据、历史兑换数据、\n历史开户数据、历史出入库数据、历史充值信息、历史退卡信息\n等。\n\n"
                                      "    使用说明：输入一个日期，点[数据清理]，此日期之前\n的历史数据都将被清理。"));
    FormLayout()->addWidget(Memo);
    auto* buttons = new QHBoxLayout;
    btnClear = NewButton(QStringLiteral("btnClear"), QStringLiteral("数据清理"), this);
    btn_modi = NewButton(QStringLiteral("btn_modi"), QStringLiteral("关闭"), this);
    buttons->addStretch();
    buttons->addWidget(btnClear);
    buttons->addWidget(btn_modi);
    FormLayout()->addLayout(buttons);
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btn_modi, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmHisDataClear::btnClearClick()
{
    // Comes first, so an operator without the right is not asked for a date or a confirmation.
    // True means refused.
    if (RefusedToNonAdministrator())
        return;
    if (!DateOf(edDate).isValid()) {
        MsgBox(QStringLiteral("请选择一个合理的日期！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Anything other than OK leaves without calling ClearHisData.
    if (MsgBox(QStringLiteral("清理数据后不能恢复，确定要清理吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION)
        != IDOK)
        return;
    // Passes the day as text, year first and zero-padded, so month 3 becomes 03.
    ClearHisData(DateOf(edDate).toString(QStringLiteral("yyyy-MM-dd")));
    MsgBox(QStringLiteral("清理完毕！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}
