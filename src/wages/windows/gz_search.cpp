/*
 * Searches wage lists and shows one list in depth: its persons, the client's fee rows and the
 * changes in persons, insurance, back payments and bases. bbSearchClick fills the list grid; a
 * click on a list opens the datasets below it, and the kind buttons reload one change grid at a
 * time. The actions on a list take its ID from the current row through currentList, where an empty
 * text means that no list is chosen. Administrators also see a bar for moving a list to another
 * month, and the print menu builds its reports from the same statements and rows.
 */
#include "wages/windows/gz_search.h"

#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_print.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "wages/logic/list_month_fix.h"
#include "wages/logic/wage_layouts.h"
#include "wages/windows/wage_query_parts.h"
#include "wages/windows/wage_window_parts.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace gridcol;
using wagequeries::ChangeSet;
using wagequeries::PrintEntry;

namespace {


// Falls back to the code if GetInsureName knows no name, so that a button, band or column built
// from it is never blank for a kind with a code.
QString kindName(const QString& k)
{
    const QString n = GetInsureName(k);
    return n.isEmpty() ? k : n;
}

// The change grids: the person columns, then what the set adds.
std::vector<TGridColumn> changeColumns(ChangeSet set)
{
    // These seven columns are common to the four change sets. UnitID, WageMonth and PrsID are
    // hidden, so a plain person change shows four columns.
    std::vector<TGridColumn> c{text(QStringLiteral("ChangeType"), QStringLiteral("变化类型"), 70),
                               text(QStringLiteral("PrsName"), QStringLiteral("姓名"), 80),
                               text(QStringLiteral("Sex"), QStringLiteral("性别"), 40),
                               text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 150),
                               text(QStringLiteral("UnitID"), QStringLiteral("UnitID"), 80, false),
                               text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70, false),
                               text(QStringLiteral("PrsID"), QStringLiteral("人员编号"), 80, false)};
    if (set == ChangeSet::Person)
        return c;
    // The insurance sets go on from here. ChangeSet::Insurance ends with 12 columns, Basic with 13
    // and BackPay with 14, of which four are hidden in each case: the three above and
    // CreateUnitRate.
    c.push_back(text(QStringLiteral("InsureSubType"), QStringLiteral("保险子类型"), 90));
    // A change of base shows the old base directly before the new one, and the caption of
    // InsureBasic changes to match. The other sets have a single base.
    if (set == ChangeSet::Basic)
        c.push_back(money(QStringLiteral("FromBasic"), QStringLiteral("原基数")));
    c.push_back(money(QStringLiteral("InsureBasic"), set == ChangeSet::Basic ? QStringLiteral("调整后基数") : QStringLiteral("基数")));
    c.push_back(gridcol::rate(QStringLiteral("InsureUnitRate"), QStringLiteral("单位比例"), 70));
    c.push_back(gridcol::rate(QStringLiteral("InsurePrsRate"), QStringLiteral("个人比例"), 70));
    c.push_back(gridcol::rate(QStringLiteral("CreateUnitRate"), QStringLiteral("生育单位比例"), 80, false));
    // Only back payments carry a period and a number of months.
    if (set == ChangeSet::BackPay) {
        c.push_back(text(QStringLiteral("InsureBKArea"), QStringLiteral("补缴区间"), 120));
        c.push_back(col(QStringLiteral("InsureBKMonth"), QStringLiteral("补交月数"), TGridColumn::Number, 60));
    }
    return c;
}

// Creates a change grid together with its dataset, which newGrid hands back through ds. The footer
// counts the persons, with 人数： in front of the figure.
TDataGrid* changeGrid(const QString& name, TQueryDataSet** ds, QWidget* parent, ChangeSet set)
{
    TDataGrid* grid = wagewin::newGrid(name, ds, parent);
    grid->SetColumns(changeColumns(set));
    grid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count, 0, QStringLiteral("人数：")}});
    return grid;
}

}  // namespace

// Builds the window from top to bottom: the condition page, then a splitter with the lists, the
// month bar over the persons and the lower tabs, then the toolbar. The members are filled through
// the addresses passed along. Column layouts and the captions of the kind and wage type buttons
// follow in FormCreate.
TfrmGZSearch::TfrmGZSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("费用计算查询"));
    // ---- conditions ----
    wagequery::Conditions c(cxTabSheet2);
    c.unit(&edtUnitName, &edtUnitID, true, true);
    c.wageMonths(&edtwagemonth, &edtwagemonth1);
    c.theMonths(&edtthemonth, &edtthemonth1);
    c.state(QStringLiteral("是否记帐："), QStringLiteral("JZ"), &rbAllJZ, &rbYesJZ, &rbNoJZ);
    c.state(QStringLiteral("是否提交："), QStringLiteral("Submit"), &rbAllSubmit, &rbYesSubmit, &rbNoSubmit);
    c.state(QStringLiteral("是否发放："), QStringLiteral("Send"), &rbAllSend, &rbYesSend, &rbNoSend);
    c.wageType(&rbAllBoon, &rad_0, &rad_1, &rad_2, &rad_3);
    c.partView(&rbAll, &rbPart);
    c.dept(&edtdeptname, &edtdeptid);
    c.typed(QStringLiteral("所属："), QStringLiteral("edtUnitSource"), &edtUnitSource);
    c.typed(QStringLiteral("专员："), QStringLiteral("cmbChargeBy"), &cmbChargeBy);

    // ---- results: lists, month bar, persons, the lower tabs ----
    auto* split = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), Qt::Vertical, cxTabSheet1);
    // The base form has already put cxGrid into the page's layout. It is taken out first, and the
    // splitter becomes its new parent; cxGridDBTableView3 is a second pointer to the same grid and
    // owns nothing extra.
    cxTabSheet1->layout()->removeWidget(cxGrid);
    cxTabSheet1->layout()->addWidget(split);
    cxGridDBTableView3 = cxGrid;
    cxGrid->setObjectName(QStringLiteral("cxGridDBTableView3"));
    split->addWidget(cxGrid);

    auto* middle = new QWidget(split);
    auto* mid = new QVBoxLayout(middle);
    mid->setContentsMargins(0, 0, 0, 0);
    pnlUpdateMonth = NewNamed<QWidget>(QStringLiteral("pnlUpdateMonth"), middle);
    edtToWageMonth = NewNamed<QLineEdit>(QStringLiteral("edtToWageMonth"));
    edtToTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtToTheMonth"));
    for (QLineEdit* e : {edtToWageMonth, edtToTheMonth}) {
        // Six characters hold a month written as YYYYMM, for example 202403. The length is the
        // only limit set here; the text itself goes to MoveList unchanged.
        e->setMaxLength(6);
        SizeFilterField(e, TQuickFilter::Month);
    }
    btnToWageMonth = NewButton(QStringLiteral("btnToWageMonth"), QStringLiteral("更改月份"), pnlUpdateMonth);
    btnToTheMonth = NewButton(QStringLiteral("btnToTheMonth"), QStringLiteral("更改月份"), pnlUpdateMonth);
    auto* bar = new QHBoxLayout(pnlUpdateMonth);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(new QLabel(QStringLiteral("更改工资月份："), pnlUpdateMonth));
    bar->addWidget(edtToWageMonth);
    bar->addWidget(btnToWageMonth);
    bar->addSpacing(20);
    bar->addWidget(new QLabel(QStringLiteral("更改自然月份："), pnlUpdateMonth));
    bar->addWidget(edtToTheMonth);
    bar->addWidget(btnToTheMonth);
    bar->addStretch();
    mid->addWidget(pnlUpdateMonth);
    cxTableView = NewNamed<TDataGrid>(QStringLiteral("cxTableView"), middle);
    // The dataset is created as a child of its grid, so it lives as long as the grid does.
    ADOQueryPrs = new TQueryDataSet(cxTableView);
    ADOQueryPrs->setObjectName(QStringLiteral("ADOQueryPrs"));
    cxTableView->SetDataSet(ADOQueryPrs);
    cxTableView->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mid->addWidget(cxTableView, 1);
    split->addWidget(middle);

    cxPageControl2 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), split);
    cxTableView1 = NewNamed<TDataGrid>(QStringLiteral("cxTableView1"), cxPageControl2);
    ADOQueryUnit = new TQueryDataSet(cxTableView1);
    cxTableView1->SetDataSet(ADOQueryUnit);
    cxPageControl2->addTab(cxTableView1, QStringLiteral("单位费用"));
    cxGridPrsChange = changeGrid(QStringLiteral("cxGridPrsChange"), &ADOQueryPrsChange, cxPageControl2, ChangeSet::Person);
    cxPageControl2->addTab(cxGridPrsChange, QStringLiteral("人员增减变化"));
    // Builds a change tab with one button per insurance kind over a grid, and reports the buttons,
    // grid and dataset back through the pointers. Buttons are appended in the order of
    // InsureKinds(), and loadKind and FormCreate look kinds up by that position, so the order must
    // not change. Names are put together from the code and the prefix: A01 with "BK" gives
    // rad_A01BK. The caption is the bare code until FormCreate sets the name.
    const auto kindTab = [this](const QString& caption, const QString& gridName, const char* radioPrefix, TQueryDataSet** ds,
                                TDataGrid** g, QList<QRadioButton*>* radios, ChangeSet set, void (TfrmGZSearch::*slot)()) {
        auto* tab = new QWidget(cxPageControl2);
        auto* v = new QVBoxLayout(tab);
        auto* line = new QHBoxLayout;
        for (const QString& k : InsureKinds()) {
            auto* rb = NewNamed<QRadioButton>(QStringLiteral("rad_%1%2").arg(k, QLatin1String(radioPrefix)), k, tab);
            line->addWidget(rb);
            *radios << rb;
            // clicked is emitted for the user's action and not by setChecked, so the preselection
            // below and the reset on a change of list do not run the slot.
            connect(rb, &QRadioButton::clicked, this, slot);
        }
        line->addStretch();
        // Needs at least one insurance kind, since first() may not be called on an empty list. The
        // buttons share one parent, which makes them exclude each other within the tab and leaves
        // the other tabs alone.
        radios->first()->setChecked(true);
        v->addLayout(line);
        *g = changeGrid(gridName, ds, tab, set);
        v->addWidget(*g, 1);
        cxPageControl2->addTab(tab, caption);
    };
    // The three tabs differ in the change set and the slot. Dataset, button list, set and slot
    // must belong together here, because the slot reloads just that dataset from that button list.
    kindTab(QStringLiteral("保险增减变化"), QStringLiteral("cxGridInsure"), "Prs", &ADOQueryInsure, &cxGridInsure, &rad_Prs,
            ChangeSet::Insurance, &TfrmGZSearch::rad_prsClick);
    kindTab(QStringLiteral("保险补缴"), QStringLiteral("cxGridBK"), "BK", &ADOQueryBK, &cxGridBK, &rad_BK, ChangeSet::BackPay,
            &TfrmGZSearch::rad_A01BKClick);
    kindTab(QStringLiteral("基数变更"), QStringLiteral("cxGridBasic"), "ChangeBasic", &ADOQueryBasic, &cxGridBasic,
            &rad_ChangeBasic, ChangeSet::Basic, &TfrmGZSearch::rad_A01ChangeBasicClick);
    cxGridPerson = wagequery::personInfoGrid(cxPageControl2, &ADOPerson);
    cxPageControl2->addTab(cxGridPerson, QStringLiteral("基本信息"));
    split->addWidget(cxPageControl2);
    // Spare height is shared out 2:3:2 between lists, persons and lower tabs; of 70 extra pixels
    // the persons get about 30.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 2);

    // ---- toolbar: 查询, 打印 (its menu only), 导出明细, 退出 ----
    bbSaveAs->setText(QStringLiteral("导出明细"));
    bbSaveAs->setVisible(true);
    // The inherited print entries are hidden before this window adds its own. After the additions
    // the loop would hide the new ones too.
    for (QAction* a : PrintMenu->actions())
        a->setVisible(false);
    // entry is captured by value because the action runs long after this call has ended. A capture
    // by reference would point to a parameter that is gone.
    const auto printItem = [this](const char* name, const QString& caption, PrintEntry entry) {
        QAction* a = PrintMenu->addAction(caption, this, [this, entry] { PrintClick(entry); });
        a->setObjectName(QLatin1String(name));
        return a;
    };
    pbbSubSummary = printItem("pbbSubSummary", QStringLiteral("分汇总打印"), PrintEntry::SubSummary);
    pbbSummary = printItem("pbbSummary", QStringLiteral("总汇总打印"), PrintEntry::Summary);
    pbbDetail1 = printItem("pbbDetail1", QStringLiteral("明细(一)打印"), PrintEntry::Detail1);
    pbbDetail2 = printItem("pbbDetail2", QStringLiteral("明细(二)打印"), PrintEntry::Detail2);

    // The list grid reacts to clicks only, since one click opens six datasets. The person grid
    // below follows both clicks and changes of the current row.
    connect(cxGrid->View(), &QTableView::clicked, this, [this] { cxGridDBTableView3CellClick(); });
    connect(cxTableView, &TDataGrid::currentRowChanged, this, [this] { cxTableViewCellClick(); });
    connect(cxTableView, &TDataGrid::currentRowClicked, this, [this] { cxTableViewCellClick(); });
    connect(btnToWageMonth, &QPushButton::clicked, this, &TfrmGZSearch::btnToWageMonthClick);
    connect(btnToTheMonth, &QPushButton::clicked, this, &TfrmGZSearch::btnToTheMonthClick);
}

// Lays out the grids and puts names on the buttons made by the constructor. Many field names are
// composed from the insurance kind codes and have to match what the statements in wagequeries
// deliver.
void TfrmGZSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    wagequery::fillChoices(cmbChargeBy, GetChargeByList());

    // the list grid
    cxGrid->SetColumns({text(QStringLiteral("WageListID"), QStringLiteral("列表编号"), 80, false),
                        text(QStringLiteral("UnitID"), QStringLiteral("单位编号"), 80, false),
                        text(QStringLiteral("UnitName"), QStringLiteral("单位"), 200),
                        text(QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70),
                        text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70),
                        col(QStringLiteral("ByTime"), QStringLiteral("导入日期"), TGridColumn::Date, 90),
                        text(QStringLiteral("boolBoon"), QStringLiteral("工资类型"), 70),
                        wagewin::submittedColumn(),
                        col(QStringLiteral("boolJZ"), QStringLiteral("是否记账"), TGridColumn::Check, 60),
                        text(QStringLiteral("Remark"), QStringLiteral("预收月份(YYYYMM-YYYYMM)"), 150),
                        money(QStringLiteral("TotalFee"), QStringLiteral("预收合计")),
                        col(QStringLiteral("SendDate"), QStringLiteral("发放时间"), TGridColumn::Date, 90),
                        text(QStringLiteral("SendOprName"), QStringLiteral("发放操作员"), 80)});
    cxGrid->SetSummaries({{QStringLiteral("UnitName"), TGridSummary::Count}});
    // The stored wage type code is turned into its name for display.
    cxGrid->SetColumnText(QStringLiteral("boolBoon"), [](const QVariant& v) { return wagequeries::WageTypeName(v.toString()); });

    // the person grid
    const std::vector<TGridColumn> cols{text(QStringLiteral("PrsID"), QStringLiteral("人员编号"), 80),
                                        text(QStringLiteral("PrsName"), QStringLiteral("人员姓名"), 80),
                                        col(QStringLiteral("ID"), QStringLiteral("ID"), TGridColumn::Number, 60, false),
                                        text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70, false),
                                        text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 150, false),
                                        text(QStringLiteral("AccountCode"), QStringLiteral("银行卡号"), 150, false)};
    // Columns and bands grow together in b, and the grid takes both from it at the end.
    wagewin::Banded b;
    b.add(QStringLiteral("基本信息"), cols);
    std::vector<TGridColumn> fees{money(QStringLiteral("YFWage"), QStringLiteral("应发工资")),
                                  money(QStringLiteral("SDS"), QStringLiteral("个人所得税")),
                                  money(QStringLiteral("FactWage"), QStringLiteral("实发工资")),
                                  money(QStringLiteral("pbk1"), QStringLiteral("上月扣补")),
                                  money(QStringLiteral("pbk2"), QStringLiteral("本月扣补")),
                                  money(QStringLiteral("ZGFee"), QStringLiteral("招工费")),
                                  money(QStringLiteral("ContractFee"), QStringLiteral("合同鉴证费")),
                                  money(QStringLiteral("UnitGBFee"), QStringLiteral("单位工本费")),
                                  money(QStringLiteral("UnitZGFee"), QStringLiteral("单位招工费")),
                                  money(QStringLiteral("UnitContractFee"), QStringLiteral("单位合同鉴证费")),
                                  money(QStringLiteral("GBAgedFee"), QStringLiteral("养老工本费")),
                                  money(QStringLiteral("GBMediFee"), QStringLiteral("医保卡工本费")),
                                  money(QStringLiteral("GHFee"), QStringLiteral("工会费")),
                                  money(QStringLiteral("UnitInsureFee"), QStringLiteral("单位保险小计")),
                                  money(QStringLiteral("PrsInsureFee"), QStringLiteral("个人保险小计")),
                                  money(QStringLiteral("UnitOtherFee10"), QStringLiteral("单位保险清算")),
                                  money(QStringLiteral("PrsOtherFee10"), QStringLiteral("个人保险清算")),
                                  money(QStringLiteral("PrsOtherFee1"), QStringLiteral("其他扣补"), false)};
    // Two columns per kind, the person's share before the client's: A01 gives PrsA01Fee and
    // UnitA01Fee.
    for (const QString& k : InsureKinds()) {
        fees.push_back(money(QStringLiteral("Prs%1Fee").arg(k), QStringLiteral("个人") + kindName(k)));
        fees.push_back(money(QStringLiteral("Unit%1Fee").arg(k), QStringLiteral("单位") + kindName(k)));
    }
    b.add(QStringLiteral("工资及费用"), fees);
    // Each kind has a band with the same nine fields. For A01 they run from A01Basic over
    // UBKA01Fee and PBKA01Fee to boolA01 and A01ABS. The Fixed column is present for each kind but
    // visible only where IsInsureOther(k) holds, with its caption from GetInsurePrsOther. A01 and
    // A03 differ from the other kinds in the rate captions.
    for (const QString& k : InsureKinds()) {
        const bool percent = k == QLatin1String("A01") || k == QLatin1String("A03");
        const std::vector<TGridColumn> kind{
            money(k + QStringLiteral("Basic"), QStringLiteral("基数")),
            money(QStringLiteral("UBK%1Fee").arg(k), QStringLiteral("单位扣补")),
            money(QStringLiteral("PBK%1Fee").arg(k), QStringLiteral("个人扣补")),
            gridcol::rate(k + QStringLiteral("UnitRate"), percent ? QStringLiteral("单位比例(%)") : QStringLiteral("单位缴纳(%)")),
            gridcol::rate(k + QStringLiteral("PrsRate"), percent ? QStringLiteral("个人比例(%)") : QStringLiteral("个人缴纳(%)")),
            text(k + QStringLiteral("SubType"), QStringLiteral("保险类型"), 80),
            money(k + QStringLiteral("Fixed"), GetInsurePrsOther(k), IsInsureOther(k)),
            col(QStringLiteral("bool") + k, QStringLiteral("是否参保"), TGridColumn::Check, 60),
            money(k + QStringLiteral("ABS"), QStringLiteral("绝对数"), false)};
        b.add(kindName(k), kind);
    }
    b.add(QStringLiteral("其他"), {money(QStringLiteral("ManageFee"), QStringLiteral("管理费"))});
    std::vector<TGridSummary> sums{{QStringLiteral("PrsName"), TGridSummary::Count}};
    // Hidden money columns such as PrsOtherFee1 get a sum as well; the fee rows further down test
    // for visibility. The loop belongs after the last add, or later bands would have no sums.
    for (const auto& x : b.columns)
        if (x.kind == TGridColumn::Money)
            sums.push_back({x.field, TGridSummary::Sum, 2});
    cxTableView->SetColumns(b.columns);
    cxTableView->SetBands(b.bands);
    cxTableView->SetSummaries(sums);

    // the fee rows
    std::vector<TGridColumn> fee{text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70),
                                 money(QStringLiteral("monthfee1"), QStringLiteral("费用合计")),
                                 money(QStringLiteral("ManageFee"), QStringLiteral("管理费")),
                                 text(QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70),
                                 money(QStringLiteral("tieshui"), QStringLiteral("贴税")),
                                 text(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), 120),
                                 col(QStringLiteral("PrsCount"), QStringLiteral("人数"), TGridColumn::Number, 50),
                                 money(QStringLiteral("CompoYLJ"), QStringLiteral("单位大病险")),
                                 money(QStringLiteral("YFWage"), QStringLiteral("应发工资"))};
    // The client's fee per kind stands before the net wage, and the back payments per kind follow
    // it: for A01 UnitA01Fee, then UBKA01Fee.
    for (const QString& k : InsureKinds())
        fee.push_back(money(QStringLiteral("Unit%1Fee").arg(k), kindName(k)));
    fee.push_back(money(QStringLiteral("FactWage"), QStringLiteral("实发工资")));
    for (const QString& k : InsureKinds())
        fee.push_back(money(QStringLiteral("UBK%1Fee").arg(k), kindName(k) + QStringLiteral("补缴")));
    fee.push_back(money(QStringLiteral("UnitGBTotalFee"), QStringLiteral("单位其他")));
    fee.push_back(money(QStringLiteral("PayWage"), QStringLiteral("已付工资总额")));
    // These fields stay in the grid's column list without being shown, so the field name does as a
    // caption.
    for (const char* hidden : {"UnitID", "boolBoon", "boolJZ", "boolDZ", "DZDate", "DZOprName", "boolinvoice"})
        fee.push_back(text(QLatin1String(hidden), QLatin1String(hidden), 80, false));
    fee.push_back(money(QStringLiteral("DZFee"), QStringLiteral("DZFee"), false));
    fee.push_back(money(QStringLiteral("uk3"), QStringLiteral("uk3"), false));
    // Three welfare fees with three hidden columns each; for 2 the fields are other2Fee,
    // other2TieshuiRate and other2TieshuiFee.
    for (int i = 1; i <= 3; ++i) {
        fee.push_back(money(QStringLiteral("other%1Fee").arg(i), QStringLiteral("福利费%1").arg(i), false));
        fee.push_back(gridcol::rate(QStringLiteral("other%1TieshuiRate").arg(i), QStringLiteral("福利费%1贴税率").arg(i), 80, false));
        fee.push_back(money(QStringLiteral("other%1TieshuiFee").arg(i), QStringLiteral("福利费%1贴税").arg(i), false));
    }
    std::vector<TGridSummary> feeSums{{QStringLiteral("WageMonth"), TGridSummary::Count}};
    // Only visible money columns are summed, which leaves out DZFee, uk3 and the welfare fees.
    for (const auto& x : fee)
        if (x.kind == TGridColumn::Money && x.visible)
            feeSums.push_back({x.field, TGridSummary::Sum, 2});
    // The head count is a Number column, so the loop above passes over it. It is added by hand,
    // with 0 where the money sums have 2.
    feeSums.push_back({QStringLiteral("PrsCount"), TGridSummary::Sum, 0});
    cxTableView1->SetColumns(fee);
    cxTableView1->SetSummaries(feeSums);

    // the kind radios of the change tabs, the wage types
    for (int i = 0; i < InsureKinds().size(); ++i) {
        const QString n = kindName(InsureKinds().at(i));
        rad_Prs[i]->setText(n);
        rad_BK[i]->setText(n);
        rad_ChangeBasic[i]->setText(n);
    }
    cxPageControl1->setCurrentIndex(0);
    wagequery::wageTypeTexts(rad_0, rad_1, rad_2, rad_3);
    // Hiding the panel takes both month fields and their buttons away for users who are not
    // administrators.
    pnlUpdateMonth->setVisible(IsAdministrator());
}

// The client sources are read when the form is shown and not once in FormCreate, so a new showing
// loads them again.
void TfrmGZSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    wagequery::fillChoices(edtUnitSource, GetDictValues(QStringLiteral("单位所属")), true);
}

// Turns the widgets into ListConditions and opens the lists found. No condition is required. For
// the buttons with an "all" choice only the others are passed, so all of them unchecked stands for
// no restriction. The grids for a single list are not loaded here; that takes a click on a list.
void TfrmGZSearch::bbSearchClick()
{
    wagequeries::ListConditions c;
    wagequery::ranges(edtUnitID, cmbChargeBy, edtdeptid, edtwagemonth, edtwagemonth1, edtthemonth, edtthemonth1).into(&c);
    c.unitSource = edtUnitSource->currentText();
    c.part = rbPart->isChecked();
    c.boon = wagequery::wageType(rad_0, rad_1, rad_2, rad_3);
    c.submitted = wagequery::tri(rbYesSubmit, rbNoSubmit);
    c.posted = wagequery::tri(rbYesJZ, rbNoJZ);
    c.paidOut = wagequery::tri(rbYesSend, rbNoSend);
    wagewin::openSql(ADOQuery, wagequeries::ListSql(c));
    cxPageControl1->setCurrentIndex(1);
}

// Exports the persons of the list and not the lists found, in line with the caption 导出明细 given to
// the button.
void TfrmGZSearch::bbSaveAsClick() { ExportGrid(cxTableView); }

// Reads a field of the current list row. Any negative row number is passed on as -1, and callers
// test the result for being empty before they use it as a list ID.
QString TfrmGZSearch::currentList(const QString& field) const
{
    const int row = cxGrid->CurrentRow();
    return wagequery::cellText(ADOQuery, row < 0 ? -1 : row, field);
}

// Loads the details of the list under the current row. The ID is also kept in m_clickedList, which
// the sub-summary print uses; it is stored before the test, so it is cleared when there is no
// list.
void TfrmGZSearch::cxGridDBTableView3CellClick()
{
    const QString id = currentList(QStringLiteral("WageListID"));
    m_clickedList = id;
    if (id.isEmpty()) {
        // Without a list the six detail datasets are closed, so that no rows of an earlier list
        // remain on show.
        for (TQueryDataSet* ds : {ADOQueryUnit, ADOQueryPrsChange, ADOQueryInsure, ADOQueryBK, ADOQueryBasic, ADOQueryPrs})
            ds->Close();
        return;
    }
    wagewin::openSql(ADOQueryUnit, wagequeries::UnitFeeSql(id));
    wagewin::openSql(ADOQueryPrsChange, wagequeries::ChangeSql(ChangeSet::Person, id, QString()));
    // The three tabs return to their first kind to match the statements below, which ask for
    // InsureKinds().first(). As setChecked does not run the click slots, the three datasets have
    // to be opened here explicitly.
    for (QList<QRadioButton*>* radios : {&rad_Prs, &rad_BK, &rad_ChangeBasic})
        radios->first()->setChecked(true);
    const QString a01 = InsureKinds().first();
    wagewin::openSql(ADOQueryInsure, wagequeries::ChangeSql(ChangeSet::Insurance, id, a01));
    wagewin::openSql(ADOQueryBK, wagequeries::ChangeSql(ChangeSet::BackPay, id, a01));
    wagewin::openSql(ADOQueryBasic, wagequeries::ChangeSql(ChangeSet::Basic, id, a01));
    wagewin::openSql(ADOQueryPrs, wagequeries::ListPersonsSql(id));
}

// Reloads one change grid for the kind whose button is checked. The position of the button gives
// the kind: the third button, index 2, asks for InsureKinds().at(2). As the buttons exclude each
// other, one statement is opened. Without a current list the grid keeps its rows.
void TfrmGZSearch::loadKind(TQueryDataSet* ds, ChangeSet set, const QList<QRadioButton*>& radios)
{
    const QString id = currentList(QStringLiteral("WageListID"));
    if (id.isEmpty())
        return;
    for (int i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked())
            wagewin::openSql(ds, wagequeries::ChangeSql(set, id, InsureKinds().at(i)));
}

// Each of these three slots serves one tab and must pass the dataset, set and buttons that the
// constructor joined in kindTab.
void TfrmGZSearch::rad_prsClick() { loadKind(ADOQueryInsure, ChangeSet::Insurance, rad_Prs); }
void TfrmGZSearch::rad_A01BKClick() { loadKind(ADOQueryBK, ChangeSet::BackPay, rad_BK); }
void TfrmGZSearch::rad_A01ChangeBasicClick() { loadKind(ADOQueryBasic, ChangeSet::Basic, rad_ChangeBasic); }

void TfrmGZSearch::cxTableViewCellClick()
{
    wagequery::showPersonOfRow(ADOQueryPrs, cxTableView->CurrentRow(), ADOPerson);
}

// Moves the current list to the month typed in the bar. theMonth selects both the input field and
// the column to change, and the two choices have to stay in step. Without a current list nothing
// happens.
void TfrmGZSearch::moveMonth(bool theMonth)
{
    const QString id = currentList(QStringLiteral("WageListID"));
    if (id.isEmpty())
        return;
    const listmonthfix::Outcome r =
        listmonthfix::MoveList(id, (theMonth ? edtToTheMonth : edtToWageMonth)->text(),
                               theMonth ? listmonthfix::Field::TheMonth : listmonthfix::Field::WageMonth);
    // An empty message means there is nothing to tell the user, so no box appears. Otherwise r.ok
    // decides between the information and the warning icon.
    if (r.message.isEmpty())
        return;
    MsgBox(r.message, kHint, MB_OK | (r.ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void TfrmGZSearch::btnToWageMonthClick() { moveMonth(false); }
void TfrmGZSearch::btnToTheMonthClick() { moveMonth(true); }

// Prints the current list in one of four forms. The checks come first, then the values for the
// report's variables are gathered, the statement for the form is chosen and opened, and the report
// is shown last.
void TfrmGZSearch::PrintClick(PrintEntry entry)
{
    const QString listId = currentList(QStringLiteral("WageListID"));
    if (listId.isEmpty()) {
        MsgBox(wagequeries::kNoList, kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The two detail forms reuse the person grid's statement, so that dataset has to be open and
    // hold rows. The two summaries have statements of their own and skip this test.
    const bool detail = entry == PrintEntry::Detail1 || entry == PrintEntry::Detail2;
    if (detail && (!ADOQueryPrs->Active() || ADOQueryPrs->IsEmpty())) {
        MsgBox(wagequeries::kNoDetail, kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    wagequeries::PrintContext c;
    c.unitId = currentList(QStringLiteral("UnitID"));
    c.theMonth = currentList(QStringLiteral("TheMonth"));
    c.wageMonth = currentList(QStringLiteral("WageMonth"));
    c.remark = currentList(QStringLiteral("Remark"));
    c.operatorName = OperatorInfo.OprName;
    // With no current fee row the first one, row 0, supplies the wage month of the fee rows.
    const int feeRow = cxTableView1->CurrentRow() < 0 ? 0 : cxTableView1->CurrentRow();
    c.feeWageMonth = wagequery::cellText(ADOQueryUnit, feeRow, QStringLiteral("WageMonth"));
    // Chooses the statement for the form: the summary is built from the list ID and the context,
    // the sub-summary is the fee row statement, and both detail forms take the SQL and parameters
    // of the person grid. The lambda captures locals by reference, so it must not be kept beyond
    // this method.
    const auto work = wagewin::openSlotPrint(c.unitId, wagequeries::PrintSlot(entry), [&]() -> SqlFragment {
        if (entry == PrintEntry::Summary)
            return wagequeries::SummaryRowSql(listId, c);
        if (entry == PrintEntry::SubSummary)
            return wagequeries::UnitFeeSql(m_clickedList);
        return {ADOQueryPrs->SQL(), ADOQueryPrs->Params()};
    });
    // Without an opened print there is no report to fill, so the method ends here.
    if (!work)
        return;
    TGridReport& g = GridReport();
    // Values are set only where the loaded report has a variable of that name; the others are
    // passed over, so a layout may leave some out. This has to be done before ShowReport.
    for (const auto& [name, value] : wagequeries::PrintVariables(entry, c))
        if (g.HasVariable(name))
            g.SetTextVariable(name, value);
    g.ShowReport(this);
}
