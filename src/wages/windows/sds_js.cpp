/*
 * Maintains the income tax brackets in D_GYSDS and the tax threshold kept as the system parameter
 * SDSQZ. The list window opens the entry dialog to add or change a bracket, and the dialog's
 * AfterSave callback refreshes the list behind it. The dialog has its input judged by CheckBracket
 * and written by SaveBracket, showing whatever message they give back. The threshold takes another
 * path: it is read when the list is created and stored when the window closes.
 */
#include "wages/windows/sds_js.h"

#include "forms/grid/grid_columns.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/sys_para.h"
#include "wages/logic/tax_brackets.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// ---- Tfrmsdsjs ---------------------------------------------------------------------------

Tfrmsdsjs::Tfrmsdsjs(QWidget* parent) : TfrmListForm(parent) {}

void Tfrmsdsjs::FormCreate()
{
    TfrmListForm::FormCreate();
    SetCaption(QStringLiteral("个人所得税参数设置"));
    // Sorting by sx, the upper bound, lists the brackets from lowest to highest; ID settles the
    // order of rows with equal bounds.
    Describe({.caption = QStringLiteral("个人所得税参数设置"),
              .table = QStringLiteral("D_GYSDS"),
              .sql = QStringLiteral("select * from D_GYSDS order by sx, ID"),
              .columns = {{QStringLiteral("xx"), QStringLiteral("起始额"), 100, TGridColumn::Money},
                          {QStringLiteral("sx"), QStringLiteral("结束额"), 100, TGridColumn::Money},
                          {QStringLiteral("sl"), QStringLiteral("税率(%)"), 80, TGridColumn::Number, kRateDecimals},
                          {QStringLiteral("kcs"), QStringLiteral("速算扣减数"), 100, TGridColumn::Money}},
              .show = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel")},
              .hide = {QStringLiteral("bbFind"), QStringLiteral("bbSetCol"), QStringLiteral("bbRefresh"),
                       QStringLiteral("bbSaveAs")}});
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->addWidget(new QLabel(QStringLiteral("个人所得税起征点："), bar));
    edtSDSQZ = NewNamed<QLineEdit>(QStringLiteral("edtSDSQZ"), bar);
    edtSDSQZ->setAlignment(Qt::AlignRight);
    // The default is an empty string, so a parameter that is not set shows as an empty field and
    // not as zero.
    edtSDSQZ->setText(GetSysPara(QStringLiteral("SDSQZ"), QString()));
    row->addWidget(edtSDSQZ);
    row->addStretch();
    // Index 1 puts the bar directly after the first item of the form's layout, so it depends on
    // what the base class has already placed there.
    FormLayout()->insertWidget(1, bar);
}

// Stores the threshold on each close, changed or not. If SaveThreshold refuses, caNone keeps the
// window open with the typed text in place, and the base class's closing work is skipped until a
// later close succeeds.
void Tfrmsdsjs::FormClose(TCloseAction& action)
{
    QString error;
    if (!taxbrackets::SaveThreshold(edtSDSQZ->text(), &error)) {
        MsgBox(error, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        action = TCloseAction::caNone;
        return;
    }
    TfrmListForm::FormClose(action);
}

void Tfrmsdsjs::bbAddClick()
{
    auto* dlg = NewForm<Tfrmsdssz>(this);
    // Must be set before ExecDialog, because saving happens while the dialog runs. The dialog can
    // stay open for several brackets, and the list is refreshed after each save and not once at
    // the end.
    dlg->AfterSave = [this] { bbRefreshClick(); };
    ExecDialog(dlg);
    delete dlg;
}

void Tfrmsdsjs::bbEditClick()
{
    // Without a current row there is no usable key, and the command quietly does nothing.
    const QVariant key = CurrentKey();
    if (!key.isValid() || key.isNull())
        return;
    auto* dlg = NewForm<Tfrmsdssz>(this);
    dlg->AfterSave = [this] { bbRefreshClick(); };
    dlg->SetCaption(QStringLiteral("修改"));
    // The key has to be in edtID before LoadRecord, which takes no argument. CheckFields later
    // passes the same text on, which is how CheckBracket is told which bracket is being edited.
    dlg->edtID->setText(key.toString());
    dlg->LoadRecord();
    ExecDialog(dlg);
    delete dlg;
}

// ---- Tfrmsdssz ---------------------------------------------------------------------------

Tfrmsdssz::Tfrmsdssz(QWidget* parent) : TfrmEntryForm(parent)
{
    SetCaption(QStringLiteral("个人所得税参数设置"));
    DescribeEntry(QStringLiteral("D_GYSDS"), {{.column = "xx", .control = "edtxx", .caption = "起始额：", .suffix = "元"},
                                              {.column = "sx", .control = "edtsx", .caption = "结束额：", .suffix = "元"},
                                              {.column = "sl", .control = "edtsl", .caption = "税率：", .suffix = "%"},
                                              {.column = "kcs", .control = "edtkcs", .caption = "速算扣减数：", .suffix = "元"}});
    FFirstField = QStringLiteral("xx");
    // a new bracket leaves the dialog open for the next one
    chkContinue->setChecked(true);
    ShowContinue(false);
    bbSave->setText(QStringLiteral("确定"));
    bbExit->setText(QStringLiteral("取消"));
}

// Returning false stops the save and leaves the input as typed. The four values go as text and
// fill BracketInput by position: lower bound, upper bound, rate, deduction. Exchanging two of them
// would still compile.
bool Tfrmsdssz::CheckFields()
{
    const taxbrackets::BracketInput in{Fields()->Value(QStringLiteral("xx")).toString(), Fields()->Value(QStringLiteral("sx")).toString(),
                                       Fields()->Value(QStringLiteral("sl")).toString(), Fields()->Value(QStringLiteral("kcs")).toString()};
    const QString bad = taxbrackets::CheckBracket(in, edtID->text());
    if (bad.isEmpty())
        return true;
    MsgBox(bad, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    return false;
}

// Takes the numbers from the values handed in and not from the controls, in the same order as
// CheckFields. On failure the reason from SaveBracket follows the fixed sentence on a second line,
// and false reports that nothing was stored.
bool Tfrmsdssz::SaveFields(const TRecordValues& values, const QString& key)
{
    const taxbrackets::BracketInput in{values.value(QStringLiteral("xx")).toString(), values.value(QStringLiteral("sx")).toString(),
                                       values.value(QStringLiteral("sl")).toString(), values.value(QStringLiteral("kcs")).toString()};
    QString error;
    if (taxbrackets::SaveBracket(key, in, &error))
        return true;
    MsgBox(QStringLiteral("保存失败，本次操作未做任何修改！") + QLatin1Char('\n') + error, QStringLiteral("错误！"),
           MB_OK | MB_ICONSTOP);
    return false;
}
