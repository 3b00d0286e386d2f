#include "wages/windows/gz_prs_search.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/schema_text.h"
#include "wages/logic/wage_queries.h"
#include "wages/windows/wage_query_parts.h"
#include "wages/windows/wage_window_parts.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace gridcol;

TfrmGZPrsSearch::TfrmGZPrsSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("个人费用查询"));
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
    wagequery::addCondition(grid, QStringLiteral("是否发放："),
                            wagequery::radios(c, {{"rbAllSend", QStringLiteral("全部")}, {"rbYesSend", QStringLiteral("是")},
                                                  {"rbNoSend", QStringLiteral("否")}},
                                              &r));
    rbAllSend = r[0], rbYesSend = r[1], rbNoSend = r[2];
    wagequery::addCondition(grid, QStringLiteral("工资类型："),
                            wagequery::radios(c, {{"rbAllBoon", QStringLiteral("全部")}, {"rad_0", QString()}, {"rad_1", QString()},
                                                  {"rad_2", QString()}, {"rad_3", QString()}},
                                              &r));
    rbAllBoon = r[0], rad_0 = r[1], rad_1 = r[2], rad_2 = r[3], rad_3 = r[4];
    wagequery::addCondition(grid, QString(),
                            wagequery::radios(c, {{"rbAll", QStringLiteral("全部")}, {"rbPart", QStringLiteral("分项查看")}}, &r));
    rbAll = r[0], rbPart = r[1];
    edtprsname = NewNamed<QLineEdit>(QStringLiteral("edtprsname"));
    edtprscode = NewNamed<QLineEdit>(QStringLiteral("edtprscode"));
    edtsex = NewNamed<QComboBox>(QStringLiteral("edtsex"));
    edtsex->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    wagequery::addCondition(grid, QStringLiteral("人员姓名："), wagequery::row(c, {edtprsname}));
    wagequery::addCondition(grid, QStringLiteral("身份证号："), wagequery::row(c, {edtprscode}));
    wagequery::addCondition(grid, QStringLiteral("性别："), wagequery::row(c, {edtsex}));
    const wagequery::DeptBox dept = wagequery::deptBox(c);
    edtdeptname = dept.name;
    edtdeptid = dept.id;
    wagequery::addCondition(grid, QStringLiteral("选择部门："), dept.widget);
    cmbChargeBy = NewNamed<QComboBox>(QStringLiteral("cmbChargeBy"));
    cmbChargeBy->setEditable(true);
    cmbChargeBy->setMinimumWidth(160);
    wagequery::addCondition(grid, QStringLiteral("专员："), wagequery::row(c, {cmbChargeBy}));

    cxGrid->setObjectName(QStringLiteral("cxTableView"));
    cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxPageControl2 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), cxTabSheet1);
    cxGridPerson = wagequery::personInfoGrid(cxPageControl2, &ADOPerson);
    cxPageControl2->addTab(cxGridPerson, QStringLiteral("基本信息"));
    cxPageControl2->setMaximumHeight(160);
    cxTabSheet1->layout()->addWidget(cxPageControl2);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxTableViewCellClick(); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { cxTableViewCellClick(); });
    bbSearch->setVisible(true);
    bbSaveAs->setVisible(true);
}

void TfrmGZPrsSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    cmbChargeBy->clear();
    cmbChargeBy->addItems(QStringList{QString()} + GetChargeByList());
    rad_0->setText(wagequeries::WageTypeName(QStringLiteral("0")));
    rad_1->setText(wagequeries::WageTypeName(QStringLiteral("1")));
    rad_2->setText(wagequeries::WageTypeName(QStringLiteral("2")));
    rad_3->setText(wagequeries::WageTypeName(QStringLiteral("3")));

    std::vector<TGridColumn> cols{text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70),
                                  text(QStringLiteral("PrsName"), QStringLiteral("人员姓名"), 80),
                                  text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 150),
                                  text(QStringLiteral("AccountCode"), QStringLiteral("银行卡号"), 150),
                                  col(QStringLiteral("BoolDone"), QStringLiteral("负工资处理"), TGridColumn::Check, 70),
                                  text(QStringLiteral("DoneType"), QStringLiteral("处理类型"), 110)};
    std::vector<TGridBand> bands{{QStringLiteral("基本信息"), {}}};
    for (const auto& x : cols)
        bands.back().fields << x.field;
    std::vector<TGridColumn> fees{money(QStringLiteral("YFWage"), QStringLiteral("应发工资")),
                                  money(QStringLiteral("SDS"), QStringLiteral("个人所得税")),
                                  money(QStringLiteral("FactWage"), QStringLiteral("实发工资")),
                                  money(QStringLiteral("ZGFee"), QStringLiteral("招工费")),
                                  money(QStringLiteral("ContractFee"), QStringLiteral("合同鉴证费")),
                                  money(QStringLiteral("UnitGBFee"), QStringLiteral("单位工本费")),
                                  money(QStringLiteral("UnitZGFee"), QStringLiteral("单位招工费")),
                                  money(QStringLiteral("UnitContractFee"), QStringLiteral("单位合同鉴证费")),
                                  money(QStringLiteral("GBAgedFee"), QStringLiteral("养老工本费")),
                                  money(QStringLiteral("GBMediFee"), QStringLiteral("医保卡工本费")),
                                  money(QStringLiteral("pbk1"), QStringLiteral("上月扣补"), false),
                                  money(QStringLiteral("ManageFee"), QStringLiteral("管理费"), false)};
    for (const QString& k : InsureKinds())
        fees.push_back(money(QStringLiteral("Prs%1Fee").arg(k), GetInsureName(k)));
    bands.push_back({QStringLiteral("工资及费用"), {}});
    for (const auto& x : fees) {
        cols.push_back(x);
        bands.back().fields << x.field;
    }
    for (const QString& k : InsureKinds()) {
        const bool percent = k == QLatin1String("A01") || k == QLatin1String("A03");
        std::vector<TGridColumn> kind{
            money(k + QStringLiteral("Basic"), k == QLatin1String("A06") ? QStringLiteral("商保基数") : QStringLiteral("基数")),
            text(k + QStringLiteral("SubType"), QStringLiteral("保险类型"), 80),
            col(k + QStringLiteral("UnitRate"), percent ? QStringLiteral("单位比例(%)") : QStringLiteral("单位缴纳(%)"),
                TGridColumn::Number, 80),
            col(k + QStringLiteral("PrsRate"), percent ? QStringLiteral("个人比例(%)") : QStringLiteral("个人缴纳(%)"),
                TGridColumn::Number, 80),
            money(k + QStringLiteral("ABS"), QStringLiteral("绝对数")),
            money(QStringLiteral("UBK%1Fee").arg(k), QStringLiteral("单位扣补"), false),
            money(QStringLiteral("PBK%1Fee").arg(k), QStringLiteral("个人扣补"), false)};
        if (k == QLatin1String("A01"))
            kind.push_back(money(QStringLiteral("A01Fixed"), QStringLiteral("大病保险")));
        bands.push_back({GetInsureName(k), {}});
        for (const auto& x : kind) {
            cols.push_back(x);
            bands.back().fields << x.field;
        }
    }
    std::vector<TGridSummary> sums{{QStringLiteral("PrsName"), TGridSummary::Count}};
    for (const auto& x : cols)
        if (x.kind == TGridColumn::Money && x.visible)
            sums.push_back({x.field, TGridSummary::Sum, 2});
    cxGrid->SetColumns(cols);
    cxGrid->SetBands(bands);
    cxGrid->SetSummaries(sums);
    cxGrid->SetColumnText(QStringLiteral("DoneType"), wagewin::doneText);
    cxPageControl1->setCurrentIndex(0);
}

void TfrmGZPrsSearch::bbSearchClick()
{
    wagequeries::PersonConditions c;
    c.unitIds = edtUnitID->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    c.chargeBy = cmbChargeBy->currentText();
    c.deptId = edtdeptid->text();
    c.wageFrom = edtwagemonth->text();
    c.wageTo = edtwagemonth1->text();
    c.theFrom = edtthemonth->text();
    c.theTo = edtthemonth1->text();
    c.part = rbPart->isChecked();
    c.boon = rad_0->isChecked() ? 0 : rad_1->isChecked() ? 1 : rad_2->isChecked() ? 2 : rad_3->isChecked() ? 3 : -1;
    c.posted = rbYesJZ->isChecked() ? wagequeries::Tri::Yes : rbNoJZ->isChecked() ? wagequeries::Tri::No : wagequeries::Tri::All;
    c.paidOut =
        rbYesSend->isChecked() ? wagequeries::Tri::Yes : rbNoSend->isChecked() ? wagequeries::Tri::No : wagequeries::Tri::All;
    c.prsName = edtprsname->text();
    c.prsCode = edtprscode->text();
    c.sex = edtsex->currentText();
    const SqlFragment f = wagequeries::PersonWageSql(c);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentIndex(1);
}

void TfrmGZPrsSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmGZPrsSearch::cxTableViewCellClick()
{
    const QString prsId = wagequery::cellText(ADOQuery, cxGrid->CurrentRow(), QStringLiteral("PrsID"));
    if (!prsId.isEmpty())
        wagequery::showPerson(ADOPerson, prsId);
}
