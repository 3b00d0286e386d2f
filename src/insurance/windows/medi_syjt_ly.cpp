/*
 * Computes what a person is to get from a fully received entitlement and registers the pay-out.
 * The work runs in two steps: tbComputerClick writes the typed values and lets the logic fill
 * FactFeePay, then tbSaveClick hands the current row out to a named receiver on a given date. The
 * grid shares its write rules with the entitlement window, and both steps read the list again
 * after the logic has run.
 */
#include "insurance/windows/medi_syjt_ly.h"

#include "forms/base/date_edit.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "insurance/logic/medical_affairs.h"
#include "insurance/windows/medi_columns.h"
#include "insurance/windows/medi_syjt.h"
#include "foundation/message_box.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace medi_columns;

TfrmMediSYJTLY::TfrmMediSYJTLY(QWidget* parent) : TfrmMediListForm(parent) {}

void TfrmMediSYJTLY::FormCreate()
{
    TfrmMediListForm::FormCreate();
    TMediListDescription d;
    d.caption = QStringLiteral("生育津贴领用");
    d.table = QStringLiteral("B_MediSYJT");
    // A null BoolDone counts as not paid out. Without coalesce the comparison would yield null and
    // the row would drop out of the list.
    d.where = medical::FullyReceivedCondition() + QStringLiteral(" and coalesce(BoolDone,'0')<>'1'");
    d.numberCaption = QStringLiteral("个人医保卡号：");
    d.columns = {Shown("PrsMediCode", "个人编号", 90),
                 Shown("PrsName", "姓名", 70),
                 Typed("FeeShoudPay", "应付费用总计", 90, TGridColumn::Money),
                 Typed("MediBasic", "缴费基数", 90, TGridColumn::Money),
                 Typed("DayCount", "休假天数", 60, TGridColumn::Number),
                 Shown("FeePay", "已到帐费用", 90, TGridColumn::Money),
                 Shown("FactFeePay", "实际应发", 90, TGridColumn::Money),
                 Shown("UnitName", "单位名称", 160)};
    d.actions = {{QStringLiteral("tbComputer"), QStringLiteral("计算实际应发"), [this] { tbComputerClick(); }},
                 {QStringLiteral("tbSave"), QStringLiteral("领取(&S)"), [this] { tbSaveClick(); }}};
    DescribeMedi(d);
    WriteMediEntitlementsThroughRules(this);

    // The panel receives the addresses of the member pointers and fills them, so FormShow and
    // showCurrent can use these editors only after this call.
    AddHandOutPanel(QStringLiteral("pnlPayOut"),
                    {{&edtCurPrsName, "edtCurPrsName", "当前人员"},
                     {&edtCurUnitName, "edtCurUnitName", "所属单位"},
                     {&edtCurFact, "edtCurFact", "实际应发"}},
                    &edtDoneOprName, &dtDoneDate, [this] { showCurrent(); });
}

void TfrmMediSYJTLY::FormShow()
{
    TfrmMediListForm::FormShow();
    SetDate(dtDoneDate, QDate::currentDate());
}

void TfrmMediSYJTLY::showCurrent()
{
    edtCurPrsName->setText(WorkValue(QStringLiteral("PrsName")).toString());
    edtCurUnitName->setText(WorkValue(QStringLiteral("UnitName")).toString());
    const QVariant fact = WorkValue(QStringLiteral("FactFeePay"));
    // Blank means not computed yet, the same condition tbSaveClick tests before a pay-out.
    edtCurFact->setText(fact.isNull() ? QString() : MoneyFromVariant(fact).toString(2));
}

void TfrmMediSYJTLY::tbComputerClick()
{
    // The typed values must reach the database first, because ComputePayOuts is given only the
    // kind and cannot see what is still held in the grid.
    if (!KindUsable() || !WriteEdits())
        return;
    medical::ComputePayOuts(Kind());
    ReadList();
}

void TfrmMediSYJTLY::tbSaveClick()
{
    if (!WriteEdits())
        return;
    const QVariant id = WorkValue(QStringLiteral("Id"));
    // Having no current row also counts as not computed.
    const bool computed = id.isValid() && !WorkValue(QStringLiteral("FactFeePay")).isNull();
    // These checks come before the question, so the user is not asked to confirm a pay-out that
    // would be refused.
    const medical::PayOut refusal = medical::CheckPayOut(computed, edtDoneOprName->text(), DateOf(dtDoneDate));
    if (refusal == medical::PayOut::NotComputed) {
        MsgBox(QStringLiteral("没有计算实际应发，不能领取！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (refusal == medical::PayOut::NoReceiver) {
        MsgBox(QStringLiteral("领取人不能为空！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (refusal == medical::PayOut::NoDate) {
        MsgBox(QStringLiteral("领取时间不能为空！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要领取吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The logic judges once more when writing: while the question was open, the row may have been
    // paid out or its amount cleared elsewhere, which is why PaidOut and NotComputed are answered
    // below.
    const medical::PayOut done = medical::PayOutEntitlement(id, edtDoneOprName->text(), DateOf(dtDoneDate));
    ReadList();
    if (done == medical::PayOut::Done)
        MsgBox(QStringLiteral("领取完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    else if (done == medical::PayOut::PaidOut)
        MsgBox(QStringLiteral("该费用已经领取，不能重复领取！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    else if (done == medical::PayOut::NotComputed)
        MsgBox(QStringLiteral("没有计算实际应发，不能领取！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
}
