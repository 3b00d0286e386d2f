/*
 * Queries allowance entitlements and shows the receipts of one of them in a second grid. The
 * constructor describes the result to the base search form and adds the receipts grid with its own
 * data set. A click on a result row runs showReceipts, and ResultRead closes the receipts, so they
 * do not outlast the result they belonged to.
 */
#include "insurance/windows/medi_syjt_search.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "insurance/windows/medi_columns.h"
#include "foundation/statements.h"

#include <QAbstractItemView>
#include <QLayout>
#include <QTableView>

using namespace medi_columns;

TfrmMediSYJTSearch::TfrmMediSYJTSearch(QWidget* parent) : TfrmMediSearch(parent)
{
    auto hidden = [](TGridColumn c) {
        c.visible = false;
        return c;
    };
    // Four state captions match the base's four rbState buttons; the columns wrapped in hidden
    // stay in the grid with their visible flag off.
    DescribeSearch(QStringLiteral("生育津贴到帐及领用查询"),
                   {QStringLiteral("全部"), QStringLiteral("没有到帐"), QStringLiteral("部分到帐"), QStringLiteral("全部到帐")},
                   {Shown("PrsMediCode", "个人编号", 90), Shown("PrsName", "姓名", 70),
                    Shown("FeeShoudPay", "应付费用总计", 90, TGridColumn::Money),
                    Shown("FeePay", "已到帐费用", 90, TGridColumn::Money), Shown("FeeType", "费用说明", 140),
                    Shown("MediBasic", "缴费基数", 90, TGridColumn::Money), Shown("DayCount", "休假天数", 60),
                    Shown("FactFeePay", "实际应发", 90, TGridColumn::Money), Shown("UnitName", "单位名称", 160),
                    Shown("BoolDone", "是否领取", 60, TGridColumn::Check), Shown("DoneOprName", "领取人", 70),
                    Shown("DoneDate", "领取时间", 90, TGridColumn::Date), hidden(Shown("Sex", "性别", 40)),
                    hidden(Shown("UnitMediCode", "单位编号", 80)),
                    hidden(Shown("BoolFinaAudit", "财务核实", 60, TGridColumn::Check)),
                    hidden(Shown("BoolFinaCheck", "财务经理签字", 60, TGridColumn::Check)),
                    hidden(Shown("BoolAdminCheck", "领导签字", 60, TGridColumn::Check))});
    FactSet = new TQueryDataSet(this);
    FactSet->setObjectName(QStringLiteral("FactSet"));
    cxGridFact = NewNamed<TDataGrid>(QStringLiteral("cxGridFact"), cxTabSheet1);
    cxGridFact->SetDataSet(FactSet);
    cxGridFact->SetColumns({Shown("PrsMediCode", "个人编号", 90), Shown("PrsName", "姓名", 70),
                            Shown("FeePay", "到帐费用", 90, TGridColumn::Money), Shown("Sex", "性别", 40),
                            Shown("UnitMediCode", "单位编号", 80), Shown("UnitName", "单位名称", 160)});
    // Receipts are for reading only here.
    cxGridFact->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxTabSheet1->layout()->addWidget(cxGridFact);
    // Bound to the mouse click, not to the current row: moving through the result with the keys
    // leaves the receipts of the row clicked last.
    connect(cxGrid->View(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { showReceipts(i.row()); });
}

QString TfrmMediSYJTSearch::ResultSql(const medical::Search& s, SqlParams* params, bool forPrint) const
{
    // The conditions and the print flag go on unchanged; the statement and its parameters are
    // built in AllowanceSearchSql.
    return medical::AllowanceSearchSql(s, params, forPrint);
}

// The receipts stay empty until a row of the result is clicked.
void TfrmMediSYJTSearch::ResultRead() { FactSet->Close(); }

void TfrmMediSYJTSearch::showReceipts(int row)
{
    // A negative row, as an invalid index gives, yields an empty value and takes the same path as
    // a row without an Id.
    const QVariant id = row >= 0 ? ADOQuery->Value(row, QStringLiteral("Id")) : QVariant();
    if (!id.isValid()) {
        FactSet->Close();
        return;
    }
    // The same statement feeds the receipts page of the window that registers arrivals, so a
    // change to its columns affects both grids.
    FactSet->SetSQL(medical::ReceiptsSql(), {id});
    FactSet->Open();
}
