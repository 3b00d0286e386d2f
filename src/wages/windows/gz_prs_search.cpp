/*
 * Finds wage rows of persons across wage lists and shows them in a banded grid with the person's
 * data below. bbSearchClick gathers the widgets into PersonConditions, PersonWageSql turns them
 * into a statement, and ADOQuery feeds cxGrid. Column fields are put together from the insurance
 * kind codes, so the grid layout and the field names of that statement have to agree. FormCreate
 * needs the widgets made by the constructor.
 */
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
    wagequery::Conditions c(cxTabSheet2);
    c.unit(&edtUnitName, &edtUnitID, true, false);
    c.wageMonths(&edtwagemonth, &edtwagemonth1);
    c.theMonths(&edtthemonth, &edtthemonth1);
    c.state(QStringLiteral("是否记帐："), QStringLiteral("JZ"), &rbAllJZ, &rbYesJZ, &rbNoJZ);
    c.state(QStringLiteral("是否发放："), QStringLiteral("Send"), &rbAllSend, &rbYesSend, &rbNoSend);
    c.wageType(&rbAllBoon, &rad_0, &rad_1, &rad_2, &rad_3);
    c.partView(&rbAll, &rbPart);
    c.person(&edtprsname, &edtprscode, &edtsex);
    c.dept(&edtdeptname, &edtdeptid);
    c.typed(QStringLiteral("专员："), QStringLiteral("cmbChargeBy"), &cmbChargeBy);

    cxGrid->setObjectName(QStringLiteral("cxTableView"));
    cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxPageControl2 = wagequery::personTab(cxTabSheet1, &cxGridPerson, &ADOPerson);
    cxTabSheet1->layout()->addWidget(cxPageControl2);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxTableViewCellClick(); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { cxTableViewCellClick(); });
    bbSearch->setVisible(true);
    bbSaveAs->setVisible(true);
}

void TfrmGZPrsSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    wagequery::fillChoices(cmbChargeBy, GetChargeByList());
    // The four wage type buttons get their captions here; rbAllBoon is not among them.
    wagequery::wageTypeTexts(rad_0, rad_1, rad_2, rad_3);

    const std::vector<TGridColumn> cols{text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70),
                                        text(QStringLiteral("PrsName"), QStringLiteral("人员姓名"), 80),
                                        text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 150),
                                        text(QStringLiteral("AccountCode"), QStringLiteral("银行卡号"), 150),
                                        col(QStringLiteral("BoolDone"), QStringLiteral("负工资处理"), TGridColumn::Check, 70),
                                        text(QStringLiteral("DoneType"), QStringLiteral("处理类型"), 110)};
    // Banded collects the columns and the bands together, so both must later be taken from the
    // same object and columns should be added through add.
    wagewin::Banded b;
    b.add(QStringLiteral("基本信息"), cols);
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
    // The person's share per insurance kind joins the fee band: kind A01 gives the field
    // PrsA01Fee, captioned with the name of the kind.
    for (const QString& k : InsureKinds())
        fees.push_back(money(QStringLiteral("Prs%1Fee").arg(k), GetInsureName(k)));
    b.add(QStringLiteral("工资及费用"), fees);
    // Each insurance kind gets a band of its own. For A01 the fields are A01Basic, A01SubType,
    // A01UnitRate, A01PrsRate, A01ABS, UBKA01Fee and PBKA01Fee; the last two are hidden. A01 and
    // A03 call their rates 比例, the other kinds 缴纳, and A06 has its own caption for the base. These
    // tests change captions only, not fields.
    for (const QString& k : InsureKinds()) {
        const bool percent = k == QLatin1String("A01") || k == QLatin1String("A03");
        std::vector<TGridColumn> kind{
            money(k + QStringLiteral("Basic"), k == QLatin1String("A06") ? QStringLiteral("商保基数") : QStringLiteral("基数")),
            text(k + QStringLiteral("SubType"), QStringLiteral("保险类型"), 80),
            gridcol::rate(k + QStringLiteral("UnitRate"), percent ? QStringLiteral("单位比例(%)") : QStringLiteral("单位缴纳(%)")),
            gridcol::rate(k + QStringLiteral("PrsRate"), percent ? QStringLiteral("个人比例(%)") : QStringLiteral("个人缴纳(%)")),
            money(k + QStringLiteral("ABS"), QStringLiteral("绝对数")),
            money(QStringLiteral("UBK%1Fee").arg(k), QStringLiteral("单位扣补"), false),
            money(QStringLiteral("PBK%1Fee").arg(k), QStringLiteral("个人扣补"), false)};
        // A01 alone has this eighth column, so its band is one wider than the others.
        if (k == QLatin1String("A01"))
            kind.push_back(money(QStringLiteral("A01Fixed"), QStringLiteral("大病保险")));
        b.add(GetInsureName(k), kind);
    }
    // The footer counts persons and sums the money columns that are visible. Hidden ones such as
    // pbk1, ManageFee and the UBK and PBK fields get no total, and rate columns fail the Money
    // test. The loop has to run after the last add, or the later bands would miss their sums.
    std::vector<TGridSummary> sums{{QStringLiteral("PrsName"), TGridSummary::Count}};
    for (const auto& x : b.columns)
        if (x.kind == TGridColumn::Money && x.visible)
            sums.push_back({x.field, TGridSummary::Sum, 2});
    cxGrid->SetColumns(b.columns);
    cxGrid->SetBands(b.bands);
    cxGrid->SetSummaries(sums);
    // DoneType cells are shown through wagewin::doneText instead of as the stored value.
    cxGrid->SetColumnText(QStringLiteral("DoneType"), wagewin::doneText);
    cxPageControl1->setCurrentIndex(0);
}

void TfrmGZPrsSearch::bbSearchClick()
{
    wagequeries::PersonConditions c;
    // The fields shared by the wage queries (client, clerk, department and both month ranges) are
    // copied in one go; what follows adds those particular to this search.
    wagequery::ranges(edtUnitID, cmbChargeBy, edtdeptid, edtwagemonth, edtwagemonth1, edtthemonth, edtthemonth1).into(&c);
    c.part = rbPart->isChecked();
    // The button for "all" is left out of these calls. If rbAllBoon is checked, the four buttons
    // passed are unchecked, and the same holds for rbAllJZ and rbAllSend with their pairs.
    c.boon = wagequery::wageType(rad_0, rad_1, rad_2, rad_3);
    c.posted = wagequery::tri(rbYesJZ, rbNoJZ);
    c.paidOut = wagequery::tri(rbYesSend, rbNoSend);
    c.prsName = edtprsname->text();
    c.prsCode = edtprscode->text();
    c.sex = edtsex->currentText();
    // PersonWageSql reports no error, so unlike the tax search there is no test before opening. No
    // field is required here either.
    const SqlFragment f = wagequeries::PersonWageSql(c);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentIndex(1);
}

void TfrmGZPrsSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmGZPrsSearch::cxTableViewCellClick()
{
    wagequery::showPersonOfRow(ADOQuery, cxGrid->CurrentRow(), ADOPerson);
}
