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
                            wagequery::monthRange(c, &edtTheMonth, &edtTheMonth1, QStringLiteral("edtTheMonth"),
                                                  QStringLiteral("edtTheMonth1")));
    edtprsname = NewNamed<QLineEdit>(QStringLiteral("edtprsname"));
    wagequery::addCondition(grid, QStringLiteral("姓名："), wagequery::row(c, {edtprsname}));
    QList<QRadioButton*> r;
    wagequery::addCondition(grid, QStringLiteral("变化类型："),
                            wagequery::radios(c, {{"rad_ADAll", QStringLiteral("全部")}, {"rad_add", QStringLiteral("增加")},
                                                  {"rad_del", QStringLiteral("减少")}},
                                              &r));
    rad_ADAll = r[0], rad_add = r[1], rad_del = r[2];
    edtUnitSource = NewNamed<QComboBox>(QStringLiteral("edtUnitSource"));
    edtUnitSource->setEditable(true);
    edtUnitSource->setMinimumWidth(160);
    wagequery::addCondition(grid, QStringLiteral("所属："), wagequery::row(c, {edtUnitSource}));
    cmbArchType = NewNamed<QComboBox>(QStringLiteral("cmbArchType"));
    cmbArchType->setEditable(true);
    cmbArchType->setMinimumWidth(160);
    wagequery::addCondition(grid, QStringLiteral("档案性质："), wagequery::row(c, {cmbArchType}));
    wagequery::addCondition(grid, QStringLiteral("入档情况："),
                            wagequery::radios(c, {{"rad_ArchAll", QStringLiteral("全部")}, {"rad_ArchYes", QStringLiteral("已入档")},
                                                  {"rad_ArchNo", QStringLiteral("未入档")}},
                                              &r));
    rad_ArchAll = r[0], rad_ArchYes = r[1], rad_ArchNo = r[2];
    wagequery::addCondition(grid, QStringLiteral("客户类型："),
                            wagequery::radios(c, {{"rad_All", QStringLiteral("全部")}, {"rad_1", QStringLiteral("劳务派遣")},
                                                  {"rad_2", QStringLiteral("人力资源外包")}},
                                              &r));
    rad_All = r[0], rad_1 = r[1], rad_2 = r[2];
    const wagequery::DeptBox dept = wagequery::deptBox(c);
    edtdeptname = dept.name;
    edtdeptid = dept.id;
    wagequery::addCondition(grid, QStringLiteral("选择部门："), dept.widget);
    cmbChargeBy = NewNamed<QComboBox>(QStringLiteral("cmbChargeBy"));
    cmbChargeBy->setEditable(true);
    cmbChargeBy->setMinimumWidth(160);
    wagequery::addCondition(grid, QStringLiteral("专员："), wagequery::row(c, {cmbChargeBy}));

    cxGrid->setObjectName(QStringLiteral("cxGridDBTableView"));
    cxTabSheet3 = new QWidget;
    cxTabSheet3->setObjectName(QStringLiteral("cxTabSheet3"));
    cxGridCount = NewNamed<TDataGrid>(QStringLiteral("cxGridCount"), cxTabSheet3);
    ADOQueryCount = new TQueryDataSet(cxGridCount);
    cxGridCount->SetDataSet(ADOQueryCount);
    (new QVBoxLayout(cxTabSheet3))->addWidget(cxGridCount);
    cxPageControl1->addTab(cxTabSheet3, QStringLiteral("统计结果"));
    cxPageControl2 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), this);
    cxGridPerson = wagequery::personInfoGrid(cxPageControl2, &ADOPerson);
    cxPageControl2->addTab(cxGridPerson, QStringLiteral("基本信息"));
    cxPageControl2->setMaximumHeight(160);
    FormLayout()->addWidget(cxPageControl2);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxGridDBTableViewCellClick(); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { cxGridDBTableViewCellClick(); });
    connect(cxGridCount, &TDataGrid::currentRowClicked, this, [this] { cxGridDBTableViewCellClick(); });
    connect(cxGridCount, &TDataGrid::currentRowChanged, this, [this] { cxGridDBTableViewCellClick(); });
    bbSearch->setVisible(true);
    bbSaveAs->setVisible(true);
}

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
    cxPageControl1->setCurrentIndex(0);
}

void TfrmPrsChangeSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    const auto fill = [](QComboBox* box, const QStringList& items) {
        const QString typed = box->currentText();
        box->clear();
        box->addItems(QStringList{QString()} + items);
        box->setCurrentText(typed);
    };
    fill(cmbChargeBy, GetChargeByList());
    fill(edtUnitSource, GetDictValues(QStringLiteral("单位所属")));
    fill(cmbArchType, GetDictValues(QStringLiteral("档案性质")));
}

void TfrmPrsChangeSearch::bbSearchClick()
{
    wagequeries::ChangeConditions c;
    c.unitIds = edtUnitID->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    c.chargeBy = cmbChargeBy->currentText();
    c.unitSource = edtUnitSource->currentText();
    c.prsName = edtprsname->text();
    c.archType = cmbArchType->currentText();
    c.deptId = edtdeptid->text();
    c.wageFrom = edtwagemonth->text();
    c.wageTo = edtwagemonth1->text();
    c.theFrom = edtTheMonth->text();
    c.theTo = edtTheMonth1->text();
    c.changeType = rad_add->isChecked() ? 1 : rad_del->isChecked() ? 2 : 0;
    c.archived = rad_ArchYes->isChecked()  ? wagequeries::Tri::Yes
                 : rad_ArchNo->isChecked() ? wagequeries::Tri::No
                                           : wagequeries::Tri::All;
    c.kind = rad_1->isChecked()   ? wagequeries::CustomKind::Dispatch
             : rad_2->isChecked() ? wagequeries::CustomKind::Agency
                                  : wagequeries::CustomKind::All;
    const SqlFragment detail = wagequeries::ChangeDetailSql(c);
    ADOQuery->SetSQL(detail.sql, detail.params);
    ADOQuery->Open();
    const SqlFragment count = wagequeries::ChangeCountSql(c);
    ADOQueryCount->SetSQL(count.sql, count.params);
    ADOQueryCount->Open();
    cxPageControl1->setCurrentIndex(1);
}

void TfrmPrsChangeSearch::bbSaveAsClick()
{
    ExportGrid(cxPageControl1->currentWidget() == cxTabSheet1 ? cxGrid : cxGridCount);
}

void TfrmPrsChangeSearch::cxGridDBTableViewCellClick()
{
    const QString prsId = wagequery::cellText(ADOQuery, cxGrid->CurrentRow(), QStringLiteral("PrsID"));
    if (!prsId.isEmpty())
        wagequery::showPerson(ADOPerson, prsId);
}
