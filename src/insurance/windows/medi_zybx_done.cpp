/*
 * Records who collected a reimbursement and on which day. The list holds checked filings with a
 * fee that are not yet handed out, and a panel shows the current one beside the receiver and date
 * to be entered. tbSaveClick writes held edits, checks the entry, asks for confirmation, registers
 * the hand-out and reads the list again.
 */
#include "insurance/windows/medi_zybx_done.h"

#include "forms/base/date_edit.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "insurance/logic/medical_affairs.h"
#include "insurance/windows/medi_columns.h"
#include "foundation/message_box.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace medi_columns;

TfrmMediZYBXDone::TfrmMediZYBXDone(QWidget* parent) : TfrmMediListForm(parent) {}

void TfrmMediZYBXDone::FormCreate()
{
    TfrmMediListForm::FormCreate();
    TMediListDescription d;
    d.caption = QStringLiteral("医保住院报销退款单(领取)");
    // Null is treated as zero in both tests: a missing fee keeps the filing out, while a missing
    // BoolDone leaves it in.
    d.where = QStringLiteral("boolBACheck='1' and coalesce(BoolDone,'0')<>'1' and coalesce(FeeTotal,0)>0");
    d.numberCaption = QStringLiteral("个人医保号：");
    d.columns = {Shown("PrsMediCode", "个人编号", 90), Shown("PrsName", "姓名", 70), Shown("Sex", "性别", 40),
                 Shown("Reason", "住院原因", 100), Shown("FeeTotal", "费用", 80, TGridColumn::Money),
                 Shown("UnitMediCode", "单位编号", 80), Shown("UnitName", "单位名称", 160)};
    d.actions = {{QStringLiteral("tbSave"), QStringLiteral("领取确认(&S)"), [this] { tbSaveClick(); }}};
    DescribeMedi(d);

    // Fills the member pointers through their addresses, so these editors exist only from here on.
    AddHandOutPanel(QStringLiteral("pnlDone"),
                    {{&edtCurPrsName, "edtCurPrsName", "当前人员"},
                     {&edtCurUnitName, "edtCurUnitName", "所属单位"},
                     {&edtCurFee, "edtCurFee", "费用"}},
                    &edtDoneOprName, &dtDoneDate, [this] { showCurrent(); });
}

void TfrmMediZYBXDone::showCurrent()
{
    edtCurPrsName->setText(WorkValue(QStringLiteral("PrsName")).toString());
    edtCurUnitName->setText(WorkValue(QStringLiteral("UnitName")).toString());
    const QVariant fee = WorkValue(QStringLiteral("FeeTotal"));
    // A null fee is shown blank instead of as an amount.
    edtCurFee->setText(fee.isNull() ? QString() : MoneyFromVariant(fee).toString(2));
}

void TfrmMediZYBXDone::tbSaveClick()
{
    if (!WriteEdits())
        return;
    const QVariant id = WorkValue(QStringLiteral("Id"));
    // The list holds just rows with a fee above zero, so having a current row stands for having a
    // fee to hand out. The check precedes the question, sparing the user a confirmation that would
    // lead to a refusal.
    switch (medical::CheckHandOut(id.isValid(), edtDoneOprName->text(), DateOf(dtDoneDate))) {
    case medical::HandOut::NoFee:
        MsgBox(QStringLiteral("没有住院报销费用，不能领取！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case medical::HandOut::NoReceiver:
        MsgBox(QStringLiteral("领取人不能为空！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case medical::HandOut::NoDate:
        MsgBox(QStringLiteral("领取时间不能为空！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    default: break;
    }
    if (MsgBox(QStringLiteral("确定要领取吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    const medical::HandOut done = medical::HandOutReimbursement(id, edtDoneOprName->text(), DateOf(dtDoneDate));
    // Read before the message, so the list behind the box is already up to date.
    ReadList();
    if (done == medical::HandOut::Done)
        MsgBox(QStringLiteral("领取完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}
