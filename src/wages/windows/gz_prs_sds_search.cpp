/*
 * Searches the stored income tax rows by client, months, posting state, department and clerk in
 * charge. Control runs from the condition widgets through TaxConditions to TaxSql, whose statement
 * is opened in ADOQuery behind cxGrid; TaxSql may refuse the conditions and give a message
 * instead. The current result row then decides which person the lower grid shows. The constructor
 * has to create the widgets before FormCreate fills the choices and columns.
 */
#include "wages/windows/gz_prs_sds_search.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "wages/logic/wage_queries.h"
#include "wages/windows/wage_query_parts.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace gridcol;

namespace {
// Caption of the FeeValue column, the tax amount itself.
const QString kFeeName = QStringLiteral("个人所得税");
}

TfrmGZPrsSDSSearch::TfrmGZPrsSDSSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("个人所得税查询"));
    wagequery::Conditions c(cxTabSheet2);
    c.unit(&edtUnitName, &edtUnitID, true, false);
    c.wageMonths(&edtwagemonth, &edtwagemonth1);
    c.theMonths(&edtthemonth, &edtthemonth1);
    c.state(QStringLiteral("是否记帐："), QStringLiteral("JZ"), &rbAllJZ, &rbYesJZ, &rbNoJZ);
    c.dept(&edtdeptname, &edtdeptid);
    c.typed(QStringLiteral("专员："), QStringLiteral("cmbChargeBy"), &cmbChargeBy);

    cxGrid->setObjectName(QStringLiteral("cxGridDBTableView"));
    // Several rows can be selected at once, but the person tab follows the current row and not the
    // selection.
    cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxPageControl2 = wagequery::personTab(cxTabSheet1, &cxGridPerson, &ADOPerson);
    cxTabSheet1->layout()->addWidget(cxPageControl2);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxGridDBTableViewCellClick(); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { cxGridDBTableViewCellClick(); });
    bbSearch->setVisible(true);
    bbSaveAs->setVisible(true);
}

void TfrmGZPrsSDSSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    // The choices are loaded here and not in the constructor, after the base form has done its own
    // FormCreate.
    wagequery::fillChoices(cmbChargeBy, GetChargeByList());
    cxGrid->SetColumns({text(QStringLiteral("PrsID"), QStringLiteral("人员编号"), 80),
                        text(QStringLiteral("PrsName"), QStringLiteral("人员姓名"), 80),
                        text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 150),
                        money(QStringLiteral("FeeValue"), kFeeName),
                        text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
                        text(QStringLiteral("TheMonth"), QStringLiteral("自然月"), 70),
                        money(QStringLiteral("YfWage"), QStringLiteral("应发工资")),
                        money(QStringLiteral("FactWage"), QStringLiteral("实发工资")),
                        money(QStringLiteral("kcs"), QStringLiteral("速算扣除数")),
                        money(QStringLiteral("jsgz"), QStringLiteral("计税工资")),
                        gridcol::rate(QStringLiteral("sl"), QStringLiteral("税率"), 60)});
    // Persons are counted, and tax, gross and net pay get a footer of TGridSummary's default kind.
    // The deduction, the taxable wage and the rate are left without one.
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count},
                          {QStringLiteral("FeeValue")},
                          {QStringLiteral("YfWage")},
                          {QStringLiteral("FactWage")}});
    cxPageControl1->setCurrentIndex(0);
}

void TfrmGZPrsSDSSearch::bbSearchClick()
{
    wagequeries::TaxConditions c;
    wagequery::ranges(edtUnitID, cmbChargeBy, edtdeptid, edtwagemonth, edtwagemonth1, edtthemonth, edtthemonth1).into(&c);
    // rbAllJZ is not passed: with neither 是 nor 否 checked, tri gets two unchecked buttons, which
    // stands for no choice of posting state.
    c.posted = wagequery::tri(rbYesJZ, rbNoJZ);
    QString error;
    const SqlFragment f = wagequeries::TaxSql(c, &error);
    // An empty statement is the sign that TaxSql rejected the conditions; error then holds the
    // text for the user. Returning here keeps the former result and the condition page.
    if (f.sql.isEmpty()) {
        MsgBox(error, wagequeries::kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentIndex(1);
}

void TfrmGZPrsSDSSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmGZPrsSDSSearch::cxGridDBTableViewCellClick()
{
    wagequery::showPersonOfRow(ADOQuery, cxGrid->CurrentRow(), ADOPerson);
}
