/*
 * Searches person additions and removals and shows them as detail rows and as counts per client.
 * The constructor builds the conditions, both result grids and a person panel; FormCreate sets the
 * columns and FormShow fills the choice lists. One search fills a single ChangeConditions and runs
 * two statements from it, so both grids answer the same question. Moving to or clicking a row in
 * either grid leads to one slot that refreshes the person panel.
 */
#include "wages/windows/prs_change_search.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "wages/logic/wage_queries.h"
#include "wages/windows/wage_query_parts.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace gridcol;

TfrmPrsChangeSearch::TfrmPrsChangeSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员异动查询"));
    // The helper creates the widgets and stores them through the addresses passed in. The members
    // are null until these calls have run, and FormShow and the search use them without a check.
    wagequery::Conditions c(cxTabSheet2);
    c.unit(&edtUnitName, &edtUnitID, true, false);
    c.wageMonths(&edtwagemonth, &edtwagemonth1);
    c.theMonths(&edtTheMonth, &edtTheMonth1, QStringLiteral("edtTheMonth"), QStringLiteral("edtTheMonth1"));
    edtprsname = NewNamed<QLineEdit>(QStringLiteral("edtprsname"));
    c.field(QStringLiteral("姓名："), edtprsname);
    c.choice(QStringLiteral("变化类型："),
             {{"rad_ADAll", QStringLiteral("全部")}, {"rad_add", QStringLiteral("增加")}, {"rad_del", QStringLiteral("减少")}},
             {&rad_ADAll, &rad_add, &rad_del});
    c.typed(QStringLiteral("所属："), QStringLiteral("edtUnitSource"), &edtUnitSource);
    c.typed(QStringLiteral("档案性质："), QStringLiteral("cmbArchType"), &cmbArchType);
    c.choice(QStringLiteral("入档情况："),
             {{"rad_ArchAll", QStringLiteral("全部")}, {"rad_ArchYes", QStringLiteral("已入档")}, {"rad_ArchNo", QStringLiteral("未入档")}},
             {&rad_ArchAll, &rad_ArchYes, &rad_ArchNo});
    c.choice(QStringLiteral("客户类型："),
             {{"rad_All", QStringLiteral("全部")}, {"rad_1", QStringLiteral("劳务派遣")}, {"rad_2", QStringLiteral("人力资源外包")}},
             {&rad_All, &rad_1, &rad_2});
    c.dept(&edtdeptname, &edtdeptid);
    c.typed(QStringLiteral("专员："), QStringLiteral("cmbChargeBy"), &cmbChargeBy);

    cxGrid->setObjectName(QStringLiteral("cxGridDBTableView"));
    // Created without a parent; addTab below gives it to the page control, which then owns it and
    // deletes it.
    cxTabSheet3 = new QWidget;
    cxTabSheet3->setObjectName(QStringLiteral("cxTabSheet3"));
    cxGridCount = NewNamed<TDataGrid>(QStringLiteral("cxGridCount"), cxTabSheet3);
    // Parented to the grid that shows it, so the dataset goes when the grid goes.
    ADOQueryCount = new TQueryDataSet(cxGridCount);
    cxGridCount->SetDataSet(ADOQueryCount);
    (new QVBoxLayout(cxTabSheet3))->addWidget(cxGridCount);
    cxPageControl1->addTab(cxTabSheet3, QStringLiteral("统计结果"));
    // The person panel goes into the form's own layout and not into cxPageControl1, so it stays in
    // view whichever tab is current.
    cxPageControl2 = wagequery::personTab(this, &cxGridPerson, &ADOPerson);
    FormLayout()->addWidget(cxPageControl2);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxGridDBTableViewCellClick(); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { cxGridDBTableViewCellClick(); });
    connect(cxGridCount, &TDataGrid::currentRowClicked, this, [this] { cxGridDBTableViewCellClick(); });
    connect(cxGridCount, &TDataGrid::currentRowChanged, this, [this] { cxGridDBTableViewCellClick(); });
    bbSearch->setVisible(true);
    bbSaveAs->setVisible(true);
}

// The base class goes first, then both grids get their columns. These field names must match what
// ChangeDetailSql and ChangeCountSql return.
void TfrmPrsChangeSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    cxGrid->SetColumns({text(QStringLiteral("UnitID"), QStringLiteral("单位编号"), 80),
                        text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
                        text(QStringLiteral("ChangeType"), QStringLiteral("变动类型"), 60),
                        text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70),
                        text(QStringLiteral("TheMonth"), QStringLiteral("自然月"), 70),
                        text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 150),
                        text(QStringLiteral("PrsID"), QStringLiteral("人员编号"), 80),
                        text(QStringLiteral("PrsName"), QStringLiteral("姓名"), 80),
                        text(QStringLiteral("Sex"), QStringLiteral("性别"), 40),
                        col(QStringLiteral("SendDate"), QStringLiteral("派遣时间"), TGridColumn::Date, 90),
                        col(QStringLiteral("ContractBeginDate"), QStringLiteral("合同开始时间"), TGridColumn::Date, 90),
                        col(QStringLiteral("ContractEndDate"), QStringLiteral("合同结束时间"), TGridColumn::Date, 90),
                        money(QStringLiteral("YFWage"), QStringLiteral("应发工资")),
                        text(QStringLiteral("ArchType"), QStringLiteral("档案性质"), 80),
                        text(QStringLiteral("boolArch"), QStringLiteral("是否存档"), 60),
                        text(QStringLiteral("ChargeBy"), QStringLiteral("专员"), 80)});
    cxGrid->SetSummaries({{QStringLiteral("UnitName"), TGridSummary::Count}, {QStringLiteral("YFWage")}});
    // Just the text "1" reads as 是. A null value turns into an empty string and so reads as 否, the
    // same as "0".
    cxGrid->SetColumnText(QStringLiteral("boolArch"), [](const QVariant& v) {
        return v.toString() == QLatin1String("1") ? QStringLiteral("是") : QStringLiteral("否");
    });
    cxGridCount->SetColumns({text(QStringLiteral("UnitID"), QStringLiteral("单位编号"), 80),
                             text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200),
                             col(QStringLiteral("AddPrsCount"), QStringLiteral("增加人数"), TGridColumn::Number, 70),
                             col(QStringLiteral("DelPrsCount"), QStringLiteral("减少人数"), TGridColumn::Number, 70)});
    cxGridCount->SetSummaries({{QStringLiteral("UnitName"), TGridSummary::Count},
                               {QStringLiteral("AddPrsCount"), TGridSummary::Sum, 0},
                               {QStringLiteral("DelPrsCount"), TGridSummary::Sum, 0}});
    // Opens on the conditions tab; a search moves on to index 1.
    cxPageControl1->setCurrentIndex(0);
}

// The choices are read here and not in the constructor, so they are fetched again whenever
// FormShow runs and follow changes made to the staff list or the dictionary.
void TfrmPrsChangeSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    wagequery::fillChoices(cmbChargeBy, GetChargeByList(), true);
    wagequery::fillChoices(edtUnitSource, GetDictValues(QStringLiteral("单位所属")), true);
    wagequery::fillChoices(cmbArchType, GetDictValues(QStringLiteral("档案性质")), true);
}

void TfrmPrsChangeSearch::bbSearchClick()
{
    // Each search starts from a fresh set of conditions, so nothing is carried over from the one
    // before. into() copies the unit, staff, department and month ranges; the lines after it add
    // what this window alone asks for.
    wagequeries::ChangeConditions c;
    wagequery::ranges(edtUnitID, cmbChargeBy, edtdeptid, edtwagemonth, edtwagemonth1, edtTheMonth, edtTheMonth1).into(&c);
    c.unitSource = edtUnitSource->currentText();
    c.prsName = edtprsname->text();
    c.archType = cmbArchType->currentText();
    // 1 stands for additions, 2 for removals and 0 for both. With rad_del checked the first test
    // fails and the second yields 2; with rad_ADAll checked both fail and 0 remains.
    c.changeType = rad_add->isChecked() ? 1 : rad_del->isChecked() ? 2 : 0;
    // rad_ArchAll is not passed: its case is the one where neither of these two buttons is
    // checked.
    c.archived = wagequery::tri(rad_ArchYes, rad_ArchNo);
    c.kind = rad_1->isChecked()   ? wagequeries::CustomKind::Dispatch
             : rad_2->isChecked() ? wagequeries::CustomKind::Agency
                                  : wagequeries::CustomKind::All;
    const SqlFragment detail = wagequeries::ChangeDetailSql(c);
    ADOQuery->SetSQL(detail.sql, detail.params);
    ADOQuery->Open();
    // Built from the same c as the detail. A condition added above reaches both statements, and
    // one set between the two would make the counts disagree with the rows.
    const SqlFragment count = wagequeries::ChangeCountSql(c);
    ADOQueryCount->SetSQL(count.sql, count.params);
    ADOQueryCount->Open();
    cxPageControl1->setCurrentIndex(1);
}

void TfrmPrsChangeSearch::bbSaveAsClick()
{
    // Exports the detail grid when its tab is in front. On any other tab, the conditions tab
    // included, the count grid is exported.
    ExportGrid(cxPageControl1->currentWidget() == cxTabSheet1 ? cxGrid : cxGridCount);
}

// Reads the current row of the detail grid whichever grid fired, since the columns of the count
// grid name a client and no person. The row index and ADOQuery belong together: cxGrid shows that
// dataset.
void TfrmPrsChangeSearch::cxGridDBTableViewCellClick()
{
    wagequery::showPersonOfRow(ADOQuery, cxGrid->CurrentRow(), ADOPerson);
}
