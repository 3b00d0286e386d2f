/*
 * Finds the clients that have no wage list for a chosen month. The constructor lays out the
 * conditions on one tab and the result columns of the grid. A search packs the inputs into
 * GapConditions, lets GapRefusal turn them down, and otherwise runs the statement from GapSql and
 * turns to the second tab. Export takes the grid as the last search left it.
 */
#include "wages/windows/no_wage_unit_search.h"

#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "wages/logic/wage_queries.h"
#include "wages/windows/wage_query_parts.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace gridcol;

TfrmNoWageUnitSearch::TfrmNoWageUnitSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("未做预算单位列表"));
    auto* page = new QVBoxLayout(cxTabSheet2);
    auto* grid = new QGridLayout;
    page->addLayout(grid);
    page->addStretch();
    edtMonth = NewNamed<QLineEdit>(QStringLiteral("edtMonth"));
    edtMonth->setMaxLength(6);
    SizeFilterField(edtMonth, TQuickFilter::Month);
    wagequery::addCondition(grid, QStringLiteral("自然月份："),
                            wagequery::row(cxTabSheet2, {edtMonth, new QLabel(QStringLiteral("（格式：YYYYMM）"))}));
    const wagequery::DeptBox dept = wagequery::deptBox(cxTabSheet2);
    edtdeptname = dept.name;
    edtdeptid = dept.id;
    wagequery::addCondition(grid, QStringLiteral("所属部门："), dept.widget);
    QList<QRadioButton*> kinds;
    wagequery::addCondition(grid, QStringLiteral("客户类型："),
                            wagequery::radios(cxTabSheet2,
                                              {{"rad_All", QStringLiteral("全部")},
                                               {"rad_1", QStringLiteral("劳务派遣")},
                                               {"rad_2", QStringLiteral("人事代理")}},
                                              &kinds));
    // radios() hands the buttons back by position, so these three indexes must follow the order of
    // the captions above. Swapping two captions alone would make a search filter by the wrong
    // client kind.
    rad_All = kinds[0];
    rad_1 = kinds[1];
    rad_2 = kinds[2];
    cxGrid->setObjectName(QStringLiteral("cxGridDBTableView5"));
    cxGrid->SetColumns({text(QStringLiteral("UnitID"), QStringLiteral("单位编号"), 90),
                        text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 240),
                        text(QStringLiteral("CustomType"), QStringLiteral("客户类型"), 90),
                        text(QStringLiteral("DeptName"), QStringLiteral("部门"), 140)});
    cxGrid->SetSummaries({{QStringLiteral("UnitName"), TGridSummary::Count}});
    bbSearch->setVisible(true);
    bbSaveAs->setVisible(true);
}

void TfrmNoWageUnitSearch::bbSearchClick()
{
    wagequeries::GapConditions c;
    c.month = edtMonth->text();
    c.deptId = edtdeptid->text();
    // Falls through to All when neither of the two kinds is checked, so rad_All itself is never
    // read.
    c.kind = rad_1->isChecked()   ? wagequeries::CustomKind::Dispatch
             : rad_2->isChecked() ? wagequeries::CustomKind::Agency
                                  : wagequeries::CustomKind::All;
    // The month goes in as typed; this window does not check the YYYYMM form itself. A non-empty
    // refusal is the text to show, and returning here leaves the dataset and the earlier result
    // untouched.
    const QString refusal = wagequeries::GapRefusal(c);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, wagequeries::kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const SqlFragment f = wagequeries::GapSql(c);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentIndex(1);
}

void TfrmNoWageUnitSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
