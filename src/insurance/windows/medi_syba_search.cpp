/*
 * Sets up the query over maternity filings by giving the base search form its caption, state
 * captions and result columns, and names the SQL that fills them. The base collects the
 * conditions; ResultSql hands them to the shared medical logic, so this class keeps no SQL and no
 * state.
 */
#include "insurance/windows/medi_syba_search.h"

#include "insurance/windows/medi_columns.h"
#include "foundation/statements.h"

using namespace medi_columns;

TfrmMediSYBASearch::TfrmMediSYBASearch(QWidget* parent) : TfrmMediSearch(parent)
{
    // Takes the column by value, so the flag is cleared on a copy that can go straight into the
    // list below.
    auto hidden = [](TGridColumn c) {
        c.visible = false;
        return c;
    };
    // The base has four rbState buttons, hence four state captions here.
    DescribeSearch(QStringLiteral("生育备案住院报销查询"),
                   {QStringLiteral("全部"), QStringLiteral("已登记"), QStringLiteral("已备案"), QStringLiteral("已报销")},
                   {Shown("PrsMediCode", "医保卡号", 90), Shown("PrsName", "姓名", 70), Shown("Sex", "性别", 40),
                    Shown("Reason", "住院原因", 100), Shown("FeeTotal", "费用", 80, TGridColumn::Money),
                    Shown("boolBACheck", "备案", 40, TGridColumn::Check), Shown("ByOprName", "操作员", 70),
                    Shown("ByDate", "操作时间", 90, TGridColumn::Date), Shown("BoolDone", "是否领取", 60, TGridColumn::Check),
                    Shown("DoneOprName", "领取人", 70), Shown("DoneDate", "领取时间", 90, TGridColumn::Date),
                    Shown("HyDate", "怀孕日期", 90, TGridColumn::Date), Shown("YCDate", "预产期", 90, TGridColumn::Date),
                    Shown("CreateCode", "生育证件号", 120), Shown("ZMHos", "证明医院", 120),
                    Shown("LinkPhone", "联系电话", 100), Shown("UnitName", "单位名称", 160),
                    hidden(Shown("BoolFinaAudit", "财务核实", 60, TGridColumn::Check)),
                    hidden(Shown("BoolFinaCheck", "财务经理签字", 60, TGridColumn::Check)),
                    hidden(Shown("BoolAdminCheck", "领导签字", 60, TGridColumn::Check)),
                    hidden(Shown("UnitMediCode", "单位编号", 80))});
}

QString TfrmMediSYBASearch::ResultSql(const medical::Search& s, SqlParams* params, bool forPrint) const
{
    // What differs between the listed and the printed rows is decided in FilingSearchSql, since
    // forPrint passes through unchanged.
    return medical::FilingSearchSql(s, params, forPrint);
}
