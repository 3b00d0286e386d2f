/*
 * Averages a person's wage figures over the wage lists of one client and shows them in a grid. The
 * constructor builds the condition fields and the person page, FormCreate lays out the result
 * columns, and bbSearchClick copies the fields into AverageConditions, opens the statement from
 * AverageSql in ADOQuery and turns to the second page. A row chosen there is handed with ADOPerson
 * to showPersonOfRow, which serves the person page. The field pointers are null until the
 * constructor has run, so the other steps depend on it.
 */
#include "wages/windows/gz_prs_avg_search.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "wages/logic/wage_queries.h"
#include "wages/windows/wage_query_parts.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace gridcol;

TfrmGZPrsAVGSearch::TfrmGZPrsAVGSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("个人平均工资查询"));
    wagequery::Conditions c(cxTabSheet2);
    c.unit(&edtUnitName, &edtUnitID, false, false);
    c.wageMonths(&edtwagemonth, &edtwagemonth1);
    c.theMonths(&edtthemonth, &edtthemonth1);
    c.person(&edtprsname, &edtprscode, &edtsex);

    cxGrid->setObjectName(QStringLiteral("cxTableView"));
    cxTabSheet3 = new QWidget;
    cxTabSheet3->setObjectName(QStringLiteral("cxTabSheet3"));
    cxGridPerson = wagequery::personInfoGrid(cxTabSheet3, &ADOPerson);
    (new QVBoxLayout(cxTabSheet3))->addWidget(cxGridPerson);
    // The page is appended, so indexes 0 and 1, used by FormCreate and the search, still mean the
    // pages of the base form. addTab also gives the widget, created without a parent, its owner.
    cxPageControl1->addTab(cxTabSheet3, QStringLiteral("基本信息"));
    // A change of the current row and a click on a row lead to the same slot; the lambdas drop
    // whatever the signals carry.
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxTableViewCellClick(); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { cxTableViewCellClick(); });
    bbSearch->setVisible(true);
    bbSaveAs->setVisible(true);
}

void TfrmGZPrsAVGSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    std::vector<TGridColumn> cols{text(QStringLiteral("PrsID"), QStringLiteral("人员编号"), 80),
                                  text(QStringLiteral("PrsName"), QStringLiteral("人员姓名"), 80),
                                  text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
                                  text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 150),
                                  text(QStringLiteral("BankAccount"), QStringLiteral("银行卡号"), 150),
                                  col(QStringLiteral("MonthCount"), QStringLiteral("月数"), TGridColumn::Number, 50),
                                  money(QStringLiteral("YFWage"), QStringLiteral("应发工资"))};
    // One base column per insurance kind, with the field name built from the kind code: A01 reads
    // A01Basic. The statement has to deliver a field of that name for a kind that InsureKinds()
    // returns.
    for (const QString& k : InsureKinds())
        cols.push_back(money(k + QStringLiteral("Basic"), GetInsureName(k) + QStringLiteral("基数")));
    cols.push_back(money(QStringLiteral("SDS"), QStringLiteral("个人所得税")));
    cols.push_back(money(QStringLiteral("FactWage"), QStringLiteral("实发工资")));
    cxGrid->SetColumns(cols);
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    cxPageControl1->setCurrentIndex(0);
}

void TfrmGZPrsAVGSearch::bbSearchClick()
{
    // A client is required. Without one the method returns before it touches ADOQuery, so the
    // former result and the current page stay as they were.
    if (edtUnitID->text().trimmed().isEmpty()) {
        MsgBox(wagequeries::kNoUnit, wagequeries::kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    wagequeries::AverageConditions c;
    c.unitId = edtUnitID->text();
    c.wageFrom = edtwagemonth->text();
    c.wageTo = edtwagemonth1->text();
    c.theFrom = edtthemonth->text();
    c.theTo = edtthemonth1->text();
    c.prsName = edtprsname->text();
    c.prsCode = edtprscode->text();
    c.sex = edtsex->currentText();
    const SqlFragment f = wagequeries::AverageSql(c);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentIndex(1);
}

void TfrmGZPrsAVGSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmGZPrsAVGSearch::cxTableViewCellClick()
{
    wagequery::showPersonOfRow(ADOQuery, cxGrid->CurrentRow(), ADOPerson);
}
