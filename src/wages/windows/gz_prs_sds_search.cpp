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
const QString kFeeName = QStringLiteral("个人所得税");
}

TfrmGZPrsSDSSearch::TfrmGZPrsSDSSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("个人所得税查询"));
    auto* page = new QVBoxLayout(cxTabSheet2);
    auto* grid = new QGridLayout;
    page->addLayout(grid);
    page->addStretch();
    QWidget* c = cxTabSheet2;
    const wagequery::UnitBox unit = wagequery::unitBox(c, true, false);
    edtUnitName = unit.name;
    edtUnitID = unit.id;
    wagequery::addCondition(grid, QStringLiteral("单位名称："), unit.widget);
    wagequery::addCondition(grid, QStringLiteral("工资月份："),
                            wagequery::monthRange(c, &edtwagemonth, &edtwagemonth1, QStringLiteral("edtwagemonth"),
                                                  QStringLiteral("edtwagemonth1")));
    wagequery::addCondition(grid, QStringLiteral("自然月份："),
                            wagequery::monthRange(c, &edtthemonth, &edtthemonth1, QStringLiteral("edtthemonth"),
                                                  QStringLiteral("edtthemonth1")));
    QList<QRadioButton*> r;
    wagequery::addCondition(grid, QStringLiteral("是否记帐："),
                            wagequery::radios(c, {{"rbAllJZ", QStringLiteral("全部")}, {"rbYesJZ", QStringLiteral("是")},
                                                  {"rbNoJZ", QStringLiteral("否")}},
                                              &r));
    rbAllJZ = r[0], rbYesJZ = r[1], rbNoJZ = r[2];
    const wagequery::DeptBox dept = wagequery::deptBox(c);
    edtdeptname = dept.name;
    edtdeptid = dept.id;
    wagequery::addCondition(grid, QStringLiteral("选择部门："), dept.widget);
    cmbChargeBy = NewNamed<QComboBox>(QStringLiteral("cmbChargeBy"));
    cmbChargeBy->setEditable(true);
    cmbChargeBy->setMinimumWidth(160);
    wagequery::addCondition(grid, QStringLiteral("专员："), wagequery::row(c, {cmbChargeBy}));

    cxGrid->setObjectName(QStringLiteral("cxGridDBTableView"));
    cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxPageControl2 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), cxTabSheet1);
    cxGridPerson = wagequery::personInfoGrid(cxPageControl2, &ADOPerson);
    cxPageControl2->addTab(cxGridPerson, QStringLiteral("基本信息"));
    cxPageControl2->setMaximumHeight(160);
    cxTabSheet1->layout()->addWidget(cxPageControl2);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxGridDBTableViewCellClick(); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { cxGridDBTableViewCellClick(); });
    bbSearch->setVisible(true);
    bbSaveAs->setVisible(true);
}

void TfrmGZPrsSDSSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    cmbChargeBy->clear();
    cmbChargeBy->addItems(QStringList{QString()} + GetChargeByList());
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
                        col(QStringLiteral("sl"), QStringLiteral("税率"), TGridColumn::Number, 60)});
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count},
                          {QStringLiteral("FeeValue")},
                          {QStringLiteral("YfWage")},
                          {QStringLiteral("FactWage")}});
    cxPageControl1->setCurrentIndex(0);
}

void TfrmGZPrsSDSSearch::bbSearchClick()
{
    wagequeries::TaxConditions c;
    c.unitIds = edtUnitID->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    c.chargeBy = cmbChargeBy->currentText();
    c.deptId = edtdeptid->text();
    c.wageFrom = edtwagemonth->text();
    c.wageTo = edtwagemonth1->text();
    c.theFrom = edtthemonth->text();
    c.theTo = edtthemonth1->text();
    c.posted = rbYesJZ->isChecked() ? wagequeries::Tri::Yes : rbNoJZ->isChecked() ? wagequeries::Tri::No : wagequeries::Tri::All;
    QString error;
    const SqlFragment f = wagequeries::TaxSql(c, &error);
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
    const QString prsId = wagequery::cellText(ADOQuery, cxGrid->CurrentRow(), QStringLiteral("PrsID"));
    if (!prsId.isEmpty())
        wagequery::showPerson(ADOPerson, prsId);
}
