/*
 * Runs the approval window for confirmed filings that are not approved yet: the clerk completes
 * the reimbursement data in the list, then approves the ticked rows or cancels the current one.
 * Edits are held until WriteEdits, which both approving and saving call first. Its two prints
 * share the data read by FillFilingPrintData and differ in the layout.
 */
#include "insurance/windows/medi_ba_audit.h"

#include "forms/grid/query_dataset.h"
#include "forms/report/report_print.h"
#include "foundation/lookups.h"
#include "insurance/logic/medical_affairs.h"
#include "insurance/windows/medi_ba.h"
#include "insurance/windows/medi_columns.h"
#include "foundation/message_box.h"

using namespace medi_columns;

TfrmMediBAAudit::TfrmMediBAAudit(QWidget* parent) : TfrmMediListForm(parent) {}

// Builds the columns anew on each call, reading the choices for Reason from the dictionary at that
// moment; a window keeps the choices it got when it was described.
std::vector<TGridColumn> MediFormColumns()
{
    return {Typed("ZZReason", "现金诊治原因", 90),
            Typed("ZZHos", "诊治医疗机构", 120),
            Typed("Reason", "病种", 100, TGridColumn::List, GetDictValues(QStringLiteral("医保住院原因"))),
            Typed("FeeTotal", "合计费用", 80, TGridColumn::Money),
            Typed("ZZBegin", "诊治起始", 90, TGridColumn::Date),
            Typed("ZZEnd", "诊治终止", 90, TGridColumn::Date),
            Typed("ZLCount", "资料份数", 60, TGridColumn::Number),
            Typed("PJTotalCount", "合计票据", 60, TGridColumn::Number),
            Typed("PJMZCount", "门诊票据", 60, TGridColumn::Number),
            Typed("PJZYCount", "住院票据", 60, TGridColumn::Number),
            Typed("MZFee", "门诊费", 80, TGridColumn::Money),
            Typed("ZYFee", "住院费", 80, TGridColumn::Money)};
}

void TfrmMediBAAudit::FormCreate()
{
    TfrmMediListForm::FormCreate();
    TMediListDescription d;
    d.caption = QStringLiteral("医保备案审批");
    // The two flags split the work: the filing window lists rows until boolBACheck is '1', this
    // one takes them from there until boolAudit is '1'. A null boolAudit counts as not approved.
    d.where = QStringLiteral("boolBACheck='1' and coalesce(boolAudit,'0')<>'1'");
    d.numberCaption = QStringLiteral("个人医保卡号：");
    d.scoped = true;
    d.editWrite = TEditWrite::OnSave;
    d.columns = {Tick("选择审批"), Shown("PrsName", "姓名", 70), Shown("PrsMediCode", "个人编号", 90), Shown("Sex", "性别", 40)};
    // The 12 shared columns go between the tick with the person's three columns and the two
    // company columns, 18 in all.
    for (const TGridColumn& c : MediFormColumns())
        d.columns.push_back(c);
    d.columns.push_back(Shown("UnitMediCode", "单位编号", 80));
    d.columns.push_back(Shown("UnitName", "单位名称", 160));
    d.actions = {{QStringLiteral("tbSelect"), QStringLiteral("审批通过"), [this] { tbSelectClick(); }},
                 {QStringLiteral("tbSave"), QStringLiteral("修改保存(&S)"), [this] { tbSaveClick(); }},
                 {QStringLiteral("tbCancel"), QStringLiteral("撤销(&C)"), [this] { tbCancelClick(); }},
                 {QStringLiteral("tbPrintFiling"), QStringLiteral("打印备案表"), [this] { tbPrintFilingClick(); }}};
    d.printCaption = QStringLiteral("打印申报单");
    d.printLayout = QStringLiteral("医疗费申报明细表");
    d.printsListed = false;
    DescribeMedi(d);
}

void TfrmMediBAAudit::tbSelectClick()
{
    if (MsgBox(QStringLiteral("确定要审批通过吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // A failed write leaves the filings unapproved and the edits held for another try.
    if (!WriteEdits())
        return;
    medical::ApproveFilings(TickedIds());
    ReadList();
}

void TfrmMediBAAudit::tbSaveClick()
{
    if (WriteEdits())
        ReadList();
}

void TfrmMediBAAudit::tbCancelClick() { CancelMediFiling(this); }

void TfrmMediBAAudit::FillPrintData() { FillFilingPrintData(TickedIds()); }

// A confirmed filing leaves the filing window; its form is still printed
// from here, over the ticked rows.
void TfrmMediBAAudit::tbPrintFilingClick()
{
    // This button does not pass through tbPrintClick, so it has to test the kind itself before the
    // statement is built with it.
    if (!KindUsable())
        return;
    FillFilingPrintData(TickedIds());
    PrintMediLayout(PrintSet, PrintModePreview, QStringLiteral("生育备案"));
}
