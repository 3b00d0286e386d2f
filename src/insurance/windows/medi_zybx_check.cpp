/*
 * One window serves three approval steps of the reimbursement form. The step given at construction
 * selects the caption, the tick column's heading and the condition of the list in FormCreate, and
 * later tells SaveChecks which check to record.
 */
#include "insurance/windows/medi_zybx_check.h"

#include "insurance/windows/medi_columns.h"

using namespace medi_columns;

TfrmMediZYBXCheck::TfrmMediZYBXCheck(medical::CheckStep step, QWidget* parent) : TfrmMediListForm(parent), m_step(step) {}

void TfrmMediZYBXCheck::FormCreate()
{
    TfrmMediListForm::FormCreate();
    TMediListDescription d;
    // Starts as the heading for the finance audit; the other two steps replace it.
    const char* tick = "财务核实";
    switch (m_step) {
    case medical::CheckStep::FinanceAudit: d.caption = QStringLiteral("医保住院报销退款单(财务核实)"); break;
    case medical::CheckStep::FinanceManager:
        d.caption = QStringLiteral("医保住院报销退款单(财务经理审批)");
        tick = "财务经理签字";
        break;
    case medical::CheckStep::Leader:
        d.caption = QStringLiteral("医保住院报销退款单(领导审批)");
        tick = "领导签字";
        break;
    }
    d.where = medical::CheckWaiting(m_step);
    d.numberCaption = QStringLiteral("个人医保卡号：");
    // the form's total: the single fee column no window writes stays unshown
    d.columns = {Tick(tick),
                 Shown("PrsMediCode", "个人编号", 90),
                 Shown("PrsName", "姓名", 70),
                 Shown("Reason", "住院原因", 100),
                 Shown("FeeTotal", "费用", 80, TGridColumn::Money),
                 Shown("Sex", "性别", 40),
                 Shown("UnitMediCode", "单位编号", 80),
                 Shown("UnitName", "单位名称", 160)};
    d.actions = {{QStringLiteral("tbSave"), QStringLiteral("审核保存(&S)"), [this] { tbSaveClick(); }}};
    DescribeMedi(d);
}

void TfrmMediZYBXCheck::tbSaveClick()
{
    // The tick is the only column not merely shown, so the ticked Ids are handed over without
    // writing grid edits first.
    medical::SaveChecks(m_step, TickedIds());
    ReadList();
}
