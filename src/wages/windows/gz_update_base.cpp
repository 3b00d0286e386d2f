/*
 * Builds the dialog that asks for a column, a new value and a scope of rows, and checks the
 * answers before it closes. It changes no wage data itself: the widgets keep the answers, and
 * bbSaveClick lets the dialog end with OK once a column is chosen and the value parses as a
 * number.
 */
#include "wages/windows/gz_update_base.h"

#include "foundation/typed_amount.h"
#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"
#include "foundation/decimal.h"
#include "wages/logic/wage_workbench.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

TfrmGZUpdateBase::TfrmGZUpdateBase(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("批量更改基数与扣补"));
    cxPageControl1->tabBar()->hide();
    auto* form = new QFormLayout(cxTabSheet2);
    cmbType = NewNamed<QComboBox>(QStringLiteral("cmbType"), cxTabSheet2);
    cmbType->setEditable(false);
    cmbType->addItems(wagebench::BulkColumnItems());
    // A combo that can't be edited selects its first item when items are added. Clearing that
    // keeps currentText empty, so bbSaveClick can insist on a deliberate choice.
    cmbType->setCurrentIndex(-1);
    form->addRow(QStringLiteral("基数类型："), cmbType);
    auto* scope = new QHBoxLayout;
    rbAll = NewNamed<QRadioButton>(QStringLiteral("rbAll"), QStringLiteral("全部"), cxTabSheet2);
    rbNow = NewNamed<QRadioButton>(QStringLiteral("rbNow"), QStringLiteral("当前行"), cxTabSheet2);
    rbAllSelected = NewNamed<QRadioButton>(QStringLiteral("rbAllSelected"), QStringLiteral("全部选中的行"), cxTabSheet2);
    // The three buttons share one parent, so Qt keeps them exclusive. With one preset a scope is
    // always chosen, which is why bbSaveClick doesn't test it.
    rbAllSelected->setChecked(true);
    for (QRadioButton* r : {rbAll, rbNow, rbAllSelected})
        scope->addWidget(r);
    scope->addStretch();
    form->addRow(QStringLiteral("更新范围："), scope);
    edtBase = NewNamed<QLineEdit>(QStringLiteral("edtBase"), cxTabSheet2);
    edtBase->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("更新成为："), edtBase);
    edtWageListID = NewNamed<QLineEdit>(QStringLiteral("edtWageListID"), this);
    edtWageListID->setReadOnly(true);
    edtWageListID->hide();
}

void TfrmGZUpdateBase::bbSaveClick()
{
    const QString hint = QStringLiteral("提示");
    if (cmbType->currentText().isEmpty()) {
        MsgBox(QStringLiteral("请先基数类型！"), hint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (edtBase->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请填写更新后的基数！"), hint, MB_OK | MB_ICONINFORMATION);
        edtBase->setFocus();
        return;
    }
    // Only checks the text: the parsed amount is dropped and edtBase keeps what was typed, so
    // whoever uses the value has to parse it again.
    if (!ParseTypedAmount(edtBase->text(), true).isValid()) {
        MsgBox(QStringLiteral("更新成为必须是数字！"), hint, MB_OK | MB_ICONINFORMATION);
        edtBase->setFocus();
        return;
    }
    accept();
}
