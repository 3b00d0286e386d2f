/*
 * Lets an operator pick a client, open one of its monthly wage lists, correct the rows, run the
 * fee calculation, and then submit, delete or print the list. Control runs downhill: a client
 * click loads that client's lists, and the current list decides which rows LoadWageListDetail puts
 * into the person, fee and change grids. Cells typed in the editable grids wait until they are
 * settled or posted, so the actions that replace rows deal with them first and stop when that is
 * refused. The remembered client row, list row and list ID let a refused move go back to what is
 * still on screen. Calculation, submission and deletion happen in helpers that return an Outcome,
 * which Show turns into message boxes after any reload.
 */
#include "wages/windows/cs_js.h"

#include "wages/windows/wage_window_parts.h"
#include "forms/grid/grid_columns.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_row_guard.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_print.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "wages/logic/wage_layouts.h"
#include "wages/logic/wage_queries.h"
#include "wages/logic/wage_workbench.h"
#include "wages/logic/list_rows.h"
#include "wages/windows/cs_import.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace feecalc;

using namespace wagewin;

namespace {


// Serves as the display function of the boolBoon columns in the list grid and the fee grid. The
// code is trimmed first, so blanks around a stored value do not spoil the name lookup.
QString typeText(const QVariant& v)
{
    return wagequeries::WageTypeName(v.toString().trimmed());
}

// The person grids: 基本信息, 工资及费用, one band per kind, 其他.
void setPersonColumns(TDataGrid* grid, bool negative)
{
    // One builder serves both person grids so that their bands stay alike. The negative flag
    // changes some captions, leaves out the subtotals and adds the settlement columns.
    Banded b;
    b.add(QStringLiteral("基本信息"), {col(QStringLiteral("ID"), QStringLiteral("ID"), TGridColumn::Number, false),
                                   col(QStringLiteral("prsname"), QStringLiteral("姓名")),
                                   col(QStringLiteral("prscode"), QStringLiteral("身份证号"), TGridColumn::Text),
                                   col(QStringLiteral("AccountCode"), QStringLiteral("银行卡号"), TGridColumn::Text),
                                   col(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), TGridColumn::Text),
                                   col(QStringLiteral("DeptName"), QStringLiteral("部门"), TGridColumn::Text)});
    // The caption of pbk2 depends on the grid: it reads as this month's adjustment for normal
    // wages and as next month's for negative ones, while the field stays the same.
    std::vector<TGridColumn> fees{money(QStringLiteral("yfwage"), QStringLiteral("应发工资"), true, true),
                                  money(QStringLiteral("sds"), QStringLiteral("个人所得税"), true, negative),
                                  money(QStringLiteral("factwage"), QStringLiteral("实发工资")),
                                  money(QStringLiteral("pbk1"), QStringLiteral("上月扣补")),
                                  money(QStringLiteral("pbk2"), negative ? QStringLiteral("下月扣补") : QStringLiteral("本月扣补"),
                                        true, negative),
                                  money(QStringLiteral("ManageFee"), QStringLiteral("管理费"), true, true),
                                  money(QStringLiteral("ZGFee"), QStringLiteral("招工费"), true, true),
                                  money(QStringLiteral("ContractFee"), QStringLiteral("合同鉴证费"), true, true),
                                  money(QStringLiteral("UnitGBFee"), QStringLiteral("单位工本费"), true, true),
                                  money(QStringLiteral("UnitZGFee"), QStringLiteral("单位招工费"), true, true),
                                  money(QStringLiteral("UnitContractFee"), QStringLiteral("单位合同鉴证费"), true, true),
                                  money(QStringLiteral("GBAgedFee"), QStringLiteral("养老工本费"), true, true),
                                  money(QStringLiteral("GBMediFee"), QStringLiteral("医保卡工本费"), true, true),
                                  money(QStringLiteral("ghfee"), QStringLiteral("工会费"), true, true),
                                  money(QStringLiteral("UnitOtherFee10"), QStringLiteral("单位保险清算")),
                                  money(QStringLiteral("PrsOtherFee10"), QStringLiteral("个人保险清算"))};
    // UnitInsureFee and PrsInsureFee are not table fields here but aliases computed by the
    // ADOQueryliu select in LoadWageListDetail. The negative query is a plain select * without
    // them, so its grid must not ask for these columns.
    if (!negative) {
        fees.push_back(money(QStringLiteral("UnitInsureFee"), QStringLiteral("单位保险小计")));
        fees.push_back(money(QStringLiteral("PrsInsureFee"), QStringLiteral("个人保险小计")));
    }
    b.add(QStringLiteral("工资及费用"), fees);
    // Field names are put together from the kind code, which stands in front in some and in the
    // middle of others. For A06 the band binds boolA06, A06Basic, A06SubType, UnitA06Fee,
    // PrsA06Fee, UBKA06Fee and PBKA06Fee, so a new kind needs table fields following the same
    // patterns.
    for (const QString& k : InsureKinds()) {
        const QString name = GetInsureName(k);
        b.add(name, {col(QStringLiteral("bool") + k, QStringLiteral("是否参保"), TGridColumn::Check),
                      money(k + QStringLiteral("Basic"), QStringLiteral("基数"), true, negative),
                      col(k + QStringLiteral("SubType"), QStringLiteral("保险类型"), TGridColumn::Text, true, negative),
                      gridcol::asRate(col(k + QStringLiteral("UnitRate"), QStringLiteral("单位比例(%)"), TGridColumn::Number, true, negative)),
                      gridcol::asRate(col(k + QStringLiteral("PrsRate"), QStringLiteral("个人比例(%)"), TGridColumn::Number, true, negative)),
                      money(k + QStringLiteral("Fixed"), GetInsurePrsOther(k), IsInsureOther(k)),
                      money(k + QStringLiteral("ABS"), QStringLiteral("绝对数")),
                      money(QStringLiteral("Unit%1Fee").arg(k), negative ? name : QStringLiteral("单位") + name),
                      money(QStringLiteral("Prs%1Fee").arg(k), negative ? name : QStringLiteral("个人") + name, true,
                            k == QLatin1String("A06") || negative),
                      money(QStringLiteral("UBK%1Fee").arg(k), QStringLiteral("单位补缴"), true, negative),
                      money(QStringLiteral("PBK%1Fee").arg(k), QStringLiteral("个人补缴"), true, negative)});
    }
    std::vector<TGridColumn> other{money(QStringLiteral("PrsOtherFee1"), QStringLiteral("其他费用"))};
    // Settlement state is shown only for negative wages, the rows that the three settle buttons
    // above that grid work on.
    if (negative) {
        other.push_back(col(QStringLiteral("BoolDone"), QStringLiteral("是否处理"), TGridColumn::Text, true, true));
        other.push_back(col(QStringLiteral("DoneType"), QStringLiteral("处理类型"), TGridColumn::Text, true, true));
    }
    b.add(QStringLiteral("其他"), other);
    setRowGrid(grid, b.columns, b.bands);
    // Both person grids name the same table and key. The ID column therefore has to stay in the
    // column list, and the row guards set up in the constructor turn that key back into a number.
    grid->SetEditTarget(QStringLiteral("B_MonthWage"), QStringLiteral("ID"), TEditWrite::OnSave);
}

// Describes the fee summary rows of a list. Unlike the person grid, which groups by kind, this one
// groups by measure, giving the unit fees of all kinds first, then all back payments, then the
// fixed amounts.
void setFeeColumns(TDataGrid* grid)
{
    std::vector<TGridColumn> c{col(QStringLiteral("ID"), QStringLiteral("ID"), TGridColumn::Number, false),
                               col(QStringLiteral("wagemonth"), QStringLiteral("工资月份")),
                               col(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                               col(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), TGridColumn::Text),
                               col(QStringLiteral("boolBoon"), QStringLiteral("工资类型")),
                               money(QStringLiteral("monthfee1"), QStringLiteral("费用合计")),
                               money(QStringLiteral("ManageFee"), QStringLiteral("服务费"), true, true),
                               money(QStringLiteral("tieshui"), QStringLiteral("贴税"), true, true),
                               col(QStringLiteral("PrsCount"), QStringLiteral("人数"), TGridColumn::Number, true, true),
                               money(QStringLiteral("yfwage"), QStringLiteral("应发工资")),
                               money(QStringLiteral("factwage"), QStringLiteral("实发工资"))};
    // Three separate loops over the same kinds keep each measure together. Merging them into one
    // would interleave the columns and change the order the operator sees.
    for (const QString& k : InsureKinds())
        c.push_back(money(QStringLiteral("unit%1Fee").arg(k), GetInsureName(k), true, k == QLatin1String("A06")));
    for (const QString& k : InsureKinds())
        c.push_back(money(QStringLiteral("UBK%1Fee").arg(k), GetInsureName(k) + QStringLiteral("补缴"), true,
                          k == QLatin1String("A06")));
    for (const QString& k : InsureKinds())
        c.push_back(money(k + QStringLiteral("Fixed"), GetInsurePrsOther(k), IsInsureOther(k), true));
    c.push_back(money(QStringLiteral("UnitGBTotalFee"), QStringLiteral("单位其他")));
    c.push_back(money(QStringLiteral("PayWage"), QStringLiteral("已付工资总额"), true, true));
    c.push_back(money(QStringLiteral("CompoYLJ"), QStringLiteral("单位大病险")));
    grid->SetColumns(c);
    grid->SetColumnText(QStringLiteral("boolBoon"), typeText);
    grid->SetSummaries({{QStringLiteral("monthfee1"), TGridSummary::Sum, 2},
                        {QStringLiteral("ManageFee"), TGridSummary::Sum, 2},
                        {QStringLiteral("PrsCount"), TGridSummary::Sum, 0}});
    grid->SetEditTarget(QStringLiteral("B_MonthUnitFee"), QStringLiteral("ID"), TEditWrite::OnSave);
}

// Columns build up with the value of which: 0 gives the four person columns, 1 adds five for the
// insurance, 2 adds the back payment range and month count to those, and 3 adds the old base
// instead. That makes 4, 9, 11 and 10 columns.
void setChangeColumns(TDataGrid* grid, int which)   // 0 persons, 1 kind changes, 2 back payments, 3 base changes
{
    std::vector<TGridColumn> c{col(QStringLiteral("changetype"), QStringLiteral("变化类型")),
                               col(QStringLiteral("prsname"), QStringLiteral("姓名")),
                               col(QStringLiteral("sex"), QStringLiteral("性别")),
                               col(QStringLiteral("prscode"), QStringLiteral("身份证号"), TGridColumn::Text)};
    if (which >= 1) {
        c.push_back(col(QStringLiteral("InsureSubType"), QStringLiteral("保险子类型")));
        if (which == 3)
            c.push_back(money(QStringLiteral("fromBasic"), QStringLiteral("原基数")));
        c.push_back(money(QStringLiteral("InsureBasic"), which == 3 ? QStringLiteral("调整后基数") : QStringLiteral("基数")));
        c.push_back(gridcol::asRate(col(QStringLiteral("InsureUnitRate"), QStringLiteral("单位比例"), TGridColumn::Number)));
        c.push_back(gridcol::asRate(col(QStringLiteral("InsurePrsRate"), QStringLiteral("个人比例"), TGridColumn::Number)));
        // Starts hidden, because openChanges shows this rate only while the A04 kind is selected.
        // The column has to exist in each of the three kind grids for that lookup to find it.
        c.push_back(gridcol::asRate(col(QStringLiteral("CreateUnitRate"), QStringLiteral("生育单位比例"), TGridColumn::Number, false)));
    }
    if (which == 2) {
        c.push_back(col(QStringLiteral("InsureBKArea"), QStringLiteral("补缴区间")));
        c.push_back(col(QStringLiteral("InsureBKMonth"), QStringLiteral("补交月数"), TGridColumn::Number));
    }
    grid->SetColumns(c);
}

}  // namespace

// Builds the widgets first, then connects the signals, then opens the data. The datasets are
// handed to newGrid by address along with each grid, so the queries at the end can run only after
// all grids have been made.
TfrmCSJS::TfrmCSJS(QWidget* parent) : TfrmWageBench(parent)
{
    SetCaption(QStringLiteral("测算3—费用计算"));
    // The position of a caption in this list is cast straight to PrintItem. Reordering, inserting
    // or removing a caption without the same change in the enum would make a button print or
    // design another report.
    BuildToolbar({QStringLiteral("分汇总打印"), QStringLiteral("总汇总打印"), QStringLiteral("明细(一)打印"), QStringLiteral("明细(二)打印"),
                  QStringLiteral("汇总设计"), QStringLiteral("明细(一)设计"), QStringLiteral("明细(二)设计")},
                 [this](int item) { PrintClick(static_cast<PrintItem>(item)); },
                 [this] {
                     dxBarButton2 = AddToolItem(dxBarManager1, QStringLiteral("dxBarButton2"), QStringLiteral("保存(S)"), true,
                                                [this] { dxBarButton2Click(); });
                 });

    auto* split = new QSplitter(Qt::Horizontal, this);
    FormLayout()->addWidget(split, 1);
    // the clients
    auto* left = NewNamed<QWidget>(QStringLiteral("Panel4"), split);
    auto* lv = new QVBoxLayout(left);
    lv->addLayout(BuildUnitFilter(left, QStringLiteral("刷新")));
    auto* chargeWage = new QHBoxLayout;
    rad_All = NewNamed<QRadioButton>(QStringLiteral("rad_All"), QStringLiteral("所有"), left);
    rad_yes = NewNamed<QRadioButton>(QStringLiteral("rad_yes"), QStringLiteral("代发工资"), left);
    rad_no = NewNamed<QRadioButton>(QStringLiteral("rad_no"), QStringLiteral("不代发工资"), left);
    rad_All->setChecked(true);
    for (QRadioButton* r : {rad_All, rad_yes, rad_no})
        chargeWage->addWidget(r);
    lv->addLayout(chargeWage);
    cxGridUnit = newGrid(QStringLiteral("cxGridUnit"), &ADOQueryUnitList, left);
    cxGridUnit->SetColumns({col(QStringLiteral("unitid"), QStringLiteral("单位编号"), TGridColumn::Text),
                            col(QStringLiteral("unitname"), QStringLiteral("单位名称"), TGridColumn::Text)});
    lv->addWidget(cxGridUnit, 1);
    // Hidden field whose text is a mode switch: the per-kind person counts in lblTip are written
    // and cleared only while it is empty.
    edtType = NewNamed<QLineEdit>(QStringLiteral("edtType"), left);
    edtType->hide();

    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("单位名称："), right));
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"), right);
    edtunitname->setReadOnly(true);
    top->addWidget(edtunitname, 2);
    top->addWidget(new QLabel(QStringLiteral("单位编号："), right));
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), right);
    edtUnitID->setReadOnly(true);
    top->addWidget(edtUnitID, 1);
    top->addWidget(new QLabel(QStringLiteral("贴税："), right));
    edtTieShui = NewNamed<QLineEdit>(QStringLiteral("edtTieShui"), right);
    top->addWidget(edtTieShui);
    top->addWidget(new QLabel(QStringLiteral("%"), right));
    rv->addLayout(top);

    cxGridGZ = newGrid(QStringLiteral("cxGridGZ"), &ADOQueryGZ, right);
    cxGridGZ->SetColumns({col(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                          col(QStringLiteral("WageMonth"), QStringLiteral("工资月份")),
                          col(QStringLiteral("ByTime"), QStringLiteral("导入日期"), TGridColumn::Date),
                          col(QStringLiteral("boolBoon"), QStringLiteral("工资类型")),
                          col(QStringLiteral("boolSubmit"), QStringLiteral("是否提交"), TGridColumn::Check),
                          col(QStringLiteral("boolJZ"), QStringLiteral("是否记账"), TGridColumn::Check),
                          col(QStringLiteral("SendDate"), QStringLiteral("发放时间"), TGridColumn::Date, false),
                          col(QStringLiteral("SendOprName"), QStringLiteral("发放操作员"), TGridColumn::Auto, false),
                          col(QStringLiteral("Remark"), QStringLiteral("预收月份(YYYYMM-YYYYMM)"), TGridColumn::Text, true, true),
                          money(QStringLiteral("TotalFee"), QStringLiteral("预收费用合计"), true, true),
                          col(QStringLiteral("WageListID"), QStringLiteral("WageListID"), TGridColumn::Text, false)});
    cxGridGZ->SetColumnText(QStringLiteral("boolBoon"), typeText);
    // WageListID is the key that SaveListRow receives for a typed row, so the column is kept in
    // the grid although operators have no use for it.
    cxGridGZ->SetEditTarget(QStringLiteral("B_WageListOrgin"), QStringLiteral("WageListID"), TEditWrite::OnSave);
    new TGridRowGuard(cxGridGZ, [](const QString& key, const QHash<QString, QString>& fields) { return SaveListRow(key, fields); });
    cxGridGZ->setMaximumHeight(130);
    rv->addWidget(cxGridGZ);

    rv->addWidget(BuildCalcOptions(QStringLiteral("Panel9"), right));

    auto* Panel8 = NewNamed<QWidget>(QStringLiteral("Panel8"), right);
    auto* fl = new QHBoxLayout(Panel8);
    fl->setContentsMargins(0, 0, 0, 0);
    AddRowFilters(fl, Panel8);
    rv->addWidget(Panel8);

    cxPageControl2 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), right);
    cxTableView = newGrid(QStringLiteral("cxTableView"), &ADOQueryliu, cxPageControl2);
    setPersonColumns(cxTableView, false);
    cxPageControl2->addTab(cxTableView, QStringLiteral("正常工资"));
    auto* negative = new QWidget(cxPageControl2);
    auto* nv = new QVBoxLayout(negative);
    nv->addLayout(BuildSettleButtons(negative));
    cxGridDBBandedTableView1 = newGrid(QStringLiteral("cxGridDBBandedTableView1"), &ADOQueryliuF, negative);
    setPersonColumns(cxGridDBBandedTableView1, true);
    nv->addWidget(cxGridDBBandedTableView1, 1);
    cxPageControl2->addTab(negative, QStringLiteral("负数工资"));
    rv->addWidget(cxPageControl2, 2);

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), right);
    cxTableView1 = newGrid(QStringLiteral("cxTableView1"), &ADOQueryunit, cxPageControl1);
    setFeeColumns(cxTableView1);
    cxPageControl1->addTab(cxTableView1, QStringLiteral("单位费用汇总"));
    cxGridDBTableView1 = newGrid(QStringLiteral("cxGridDBTableView1"), &ADOQueryliuchangePrs, cxPageControl1);
    setChangeColumns(cxGridDBTableView1, 0);
    cxPageControl1->addTab(cxGridDBTableView1, QStringLiteral("人员增减变化"));
    // Builds one change tab with a radio button per kind above its grid, and stores the widgets
    // through the pointers it is given. It captures locals by reference, which holds because it is
    // called only inside this constructor; connect keeps its own copy of the clicked function.
    const auto kindTab = [&](const QString& caption, const QString& prefix, QRadioButton** radios, TDataGrid** grid,
                             TQueryDataSet** ds, const QString& gridName, int which, const std::function<void()>& clicked) {
        auto* page = new QWidget(cxPageControl1);
        auto* pv = new QVBoxLayout(page);
        auto* rl = new QHBoxLayout;
        // The radio arrays have six places, and InsureKinds must supply at least that many
        // entries. The prefix carries a %1 for the code, so rad_%1BK with A06 names the button
        // rad_A06BK.
        for (int k = 0; k < 6; ++k) {
            const QString kind = InsureKinds().at(k);
            radios[k] = NewNamed<QRadioButton>(prefix.arg(kind), GetInsureName(kind), page);
            rl->addWidget(radios[k]);
            connect(radios[k], &QRadioButton::clicked, this, clicked);
        }
        // Checking a button from code does not emit clicked, so no change query runs here while
        // the grids are still being built.
        radios[0]->setChecked(true);
        rl->addStretch();
        pv->addLayout(rl);
        *grid = newGrid(gridName, ds, page);
        setChangeColumns(*grid, which);
        pv->addWidget(*grid, 1);
        cxPageControl1->addTab(page, caption);
    };
    kindTab(QStringLiteral("保险增减变化"), QStringLiteral("rad_%1Prs"), rad_Prs, &cxGridDBTableView2, &ADOQueryliuchange,
            QStringLiteral("cxGridDBTableView2"), 1, [this] { rad_prsClick(); });
    kindTab(QStringLiteral("保险补缴"), QStringLiteral("rad_%1BK"), rad_BK, &cxGridDBTableView4, &ADOQueryliuChangeBK,
            QStringLiteral("cxGridDBTableView4"), 2, [this] { rad_A01BKClick(); });
    kindTab(QStringLiteral("基数变更"), QStringLiteral("rad_%1ChangeBasic"), rad_ChangeBasic, &cxGridDBTableView5,
            &ADOQueryliuChangeBasic, QStringLiteral("cxGridDBTableView5"), 3, [this] { rad_A01ChangeBasicClick(); });
    rv->addWidget(cxPageControl1, 1);
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"), right);
    // The range starts at 1, matching the value that dxBarButton13Click sets before the bar
    // appears.
    cxProgressBar1->setRange(1, 100);
    cxProgressBar1->hide();
    rv->addWidget(cxProgressBar1);
    split->setStretchFactor(1, 3);

    connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { edtselectunitnamePropertiesChange(); });
    connect(Image1, &QToolButton::clicked, this, [this] { edtselectunitnamePropertiesChange(); });
    connect(cxGridUnit->View(), &QTableView::clicked, this, [this](const QModelIndex& i) { cxGridUnitCellClick(i.row()); });
    connect(cxGridGZ->View(), &QTableView::clicked, this, [this] { LoadWageListDetail(); });
    // Warns about a bad prepaid period as soon as it is typed but leaves the text in the cell.
    // Saving and calculating run the same check again and do stop on it.
    connect(cxGridGZ, &TDataGrid::cellEdited, this, [this](int row, int column) {
        if (column != cxGridGZ->ColumnByField(QStringLiteral("Remark")))
            return;
        const QString bad = RemarkRefusal(cxGridGZ->DisplayText(row, column));
        if (!bad.isEmpty())
            info(bad);
    });
    // The numbers select the settlement kind in Settle: 0 hands the shortfall to finance, 1 is the
    // insurance advance and 2 the shortfall advance.
    connect(btnToCW, &QPushButton::clicked, this, [this] { Settle(0); });
    connect(btnTOLastMonth, &QPushButton::clicked, this, [this] { Settle(1); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { Settle(2); });

    // the typed cells of the list's rows go through the list's guard: only
    // while the list is open
    for (TDataGrid* g : {cxTableView, cxGridDBBandedTableView1})
        m_rowGuards.push_back(new TGridRowGuard(g, [](const QString& key, const QHash<QString, QString>& fields) {
            return listrows::SaveWageRow(key.toLongLong(), fields);
        }));
    m_feeGuard = new TGridRowGuard(cxTableView1, [](const QString& key, const QHash<QString, QString>& fields) {
        return listrows::SaveFeeRow(key.toLongLong(), fields);
    });

    KeepGridLayouts({cxTableView, cxGridDBBandedTableView1, cxTableView1}, false);
    cxPageControl1->setCurrentIndex(0);
    // Gives the detail grids empty result sets before a client is chosen. The filter handler is
    // then called by hand, since no text change has happened yet to fill the client list.
    refresh();
    edtselectunitnamePropertiesChange();
}

void TfrmCSJS::FormShow()
{
    TfrmBaseForm::FormShow();
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(0);
}

// Adapts the page to the client's type mode. TypeMode fills full only as an out parameter, so the
// variable must not be read when the call returns false; the page then stays as it is.
void TfrmCSJS::ApplyTypeMode()
{
    bool full;
    if (!TypeMode(&full))
        return;
    // Index 1 is the tab of person changes and depends on the order of the addTab calls in the
    // constructor.
    cxPageControl1->setTabVisible(1, full);
    showBackPayColumns({cxTableView, cxTableView1}, full);
}

void TfrmCSJS::edtselectunitnamePropertiesChange()
{
    // The wage payment choice is read at the moment the query is built, together with the name
    // filter. With neither rad_yes nor rad_no checked it falls to All.
    const ChargeWage which = rad_yes->isChecked() ? ChargeWage::Yes : rad_no->isChecked() ? ChargeWage::No : ChargeWage::All;
    const SqlFragment f = UnitListSql(edtselectunitname->text(), which);
    ADOQueryUnitList->SetSQL(f.sql, f.params);
    ADOQueryUnitList->Open();
}

// Switches to another client. The view has already moved its selection when this runs, so a
// refused switch must put the old row back, or the highlighted client would differ from the one
// whose lists are shown.
void TfrmCSJS::cxGridUnitCellClick(int row)
{
    if (!SettleForClient()) {
        if (m_shownUnitRow >= 0)
            cxGridUnit->SetCurrentRow(m_shownUnitRow);
        return;
    }
    if (!TakeUnit(row))
        return;
    // Recorded only once the client has been taken, so a later refusal returns to the last client
    // really loaded. The lists are opened before the details, because the details depend on the
    // current list.
    m_shownUnitRow = row;
    LoadWageLists();
    LoadTieShui();
    LoadWageListDetail();
    // Has to follow LoadWageListDetail, which may just have written counts or may have left those
    // of the former client. After a client click the tip is therefore empty, and clicking a list
    // fills it.
    if (edtType->text().isEmpty()) {
        lblTip->clear();
        lblTip->setToolTip(QString());
    }
}

// Every caller has settled the list grid's typed cells first.
void TfrmCSJS::LoadWageLists()
{
    OpenWageLists(edtUnitID->text());
    // The old row number means nothing in the reopened lists. Setting -1 keeps a refused list
    // change from jumping to an unrelated row.
    m_shownListRow = -1;
}

// Reads the prepaid period from the grid's current row as displayed, which is what the checks
// before saving and calculating work on. Without a current row or without lists the result is an
// empty string.
QString TfrmCSJS::ListRemark() const
{
    const int row = cxGridGZ->CurrentRow();
    if (row < 0 || ADOQueryGZ->IsEmpty())
        return {};
    return cxGridGZ->DisplayText(row, cxGridGZ->ColumnByField(QStringLiteral("Remark")));
}

// Opens all detail datasets without rows, for the moments when no list is on show: at start,
// without a current list, and after a submission or deletion. B_WagePrsChange occurs twice because
// whole-person and per-kind changes have separate grids.
void TfrmCSJS::refresh()
{
    openEmpty({{ADOQueryliu, "B_MonthWage"},
               {ADOQueryliuF, "B_MonthWage"},
               {ADOQueryliuchangePrs, "B_WagePrsChange"},
               {ADOQueryliuchange, "B_WagePrsChange"},
               {ADOQueryliuChangeBK, "B_WageBKChange"},
               {ADOQueryliuChangeBasic, "B_WageChangeBasic"},
               {ADOQueryunit, "B_MonthUnitFee"}});
}

// Fills every detail grid from the current list. It returns false only if typed cells of the rows
// on show could not be settled; the list selection then goes back to the remembered row and
// nothing is reloaded.
bool TfrmCSJS::LoadWageListDetail()
{
    if (!SettleGridEdits(RowGrids())) {
        if (m_shownListRow >= 0)
            cxGridGZ->SetCurrentRow(m_shownListRow);
        return false;
    }
    const QString L = ListId();
    // Remembers whose rows the detail grids now hold. The deletion compares this with the deleted
    // list, and the row number serves the step back above.
    m_shownList = L;
    m_shownListRow = L.isEmpty() ? -1 : cxGridGZ->CurrentRow();
    if (L.isEmpty()) {
        refresh();
        return true;
    }
    FillRowFilters(L);
    // Each term is wrapped in coalesce because in SQL one null fee would make the whole sum null.
    // With fees of 100, null and 20 the subtotal is 120.
    QStringList unitFees, prsFees;
    for (const QString& k : InsureKinds()) {
        unitFees << QStringLiteral("coalesce(Unit%1Fee,0)").arg(k);
        prsFees << QStringLiteral("coalesce(Prs%1Fee,0)").arg(k);
    }
    // persons removed as a whole are not shown
    ADOQueryliu->SetSQL(QStringLiteral("select B_MonthWage.*,%1 as UnitInsureFee,%2 as PrsInsureFee from B_MonthWage where "
                                       "WageListID=? and coalesce(PrsID,'') not in (select coalesce(PrsID,'') from B_WagePrsChange "
                                       "where WageListID=? and coalesce(InsureType,'')='' and ChangeType=?) order by SubUnitName,PrsID")
                            .arg(unitFees.join(QLatin1Char('+')), prsFees.join(QLatin1Char('+'))),
                        {L, L, QStringLiteral("减少")});
    // The coalesce inside the subquery matters: with not in, a single null PrsID among the removed
    // persons would make the test unknown for the others and leave the grid empty. The list ID is
    // bound twice, for the outer query and the subquery.
    ADOQueryliu->Open();
    // A missing net wage counts as 0 and is not negative, so it stays out. The person query above
    // has no wage condition, so someone with -50 can appear in both grids.
    ADOQueryliuF->SetSQL(QStringLiteral("select * from B_MonthWage where WageListID=? and coalesce(FactWage,0)<0 order by "
                                        "SubUnitName,PrsID"),
                         {L});
    ADOQueryliuF->Open();
    // An empty InsureType marks a change of the person as a whole. Rows naming a kind belong to
    // the tab filled by rad_prsClick.
    ADOQueryliuchangePrs->SetSQL(
        QStringLiteral("select * from B_WagePrsChange where WageListID=? and coalesce(InsureType,'')='' order by ID"), {L});
    ADOQueryliuchangePrs->Open();
    // setChecked emits no clicked signal, so the three handlers are called by hand to load the
    // first kind of each tab.
    rad_Prs[0]->setChecked(true);
    rad_BK[0]->setChecked(true);
    rad_ChangeBasic[0]->setChecked(true);
    rad_prsClick();
    rad_A01BKClick();
    rad_A01ChangeBasicClick();
    ADOQueryunit->SetSQL(QStringLiteral("select * from B_MonthUnitFee where WageListID=? order by ID"), {L});
    ADOQueryunit->Open();
    // Runs one count per kind, counting rows whose base is above zero. A null base counts as 0, so
    // bases of 3000, 0 and null give one person.
    if (edtType->text().isEmpty()) {
        QStringList parts;
        for (const QString& k : InsureKinds())
            parts << GetInsureName(k) + QStringLiteral("：") +
                         GetFieldValue(QStringLiteral("select count(PrsID) from B_MonthWage where WageListID=? and coalesce(%1Basic,0)>0")
                                           .arg(k),
                                       {L}, QStringLiteral("0")) +
                         QStringLiteral("人");
        const QString tip = parts.join(QLatin1Char(' '));
        lblTip->setText(tip);
        lblTip->setToolTip(tip);
    }
    return true;
}

// Falls back to the first kind when no button is checked, so the change queries always get a kind
// to filter on.
QString TfrmCSJS::CheckedKind(QRadioButton* const radios[6]) const
{
    for (int k = 0; k < 6; ++k)
        if (radios[k]->isChecked())
            return InsureKinds().at(k);
    return InsureKinds().first();
}

// Loads one kind's changes of the current list into a tab. The table name goes into the SQL text
// because a placeholder cannot stand for it; it comes from constants in the three handlers, while
// list and kind are bound as parameters.
void TfrmCSJS::openChanges(TQueryDataSet* ds, TDataGrid* grid, const QString& table, const QString& kind)
{
    const int birth = grid->ColumnByField(QStringLiteral("CreateUnitRate"));
    // Hidden before anything else, so the column does not linger from an earlier A04 choice when
    // there is no list or another kind is chosen.
    if (birth >= 0)
        grid->SetColumnVisible(birth, false);
    const QString L = ListId();
    if (L.isEmpty())
        return;
    ds->SetSQL(QStringLiteral("select * from %1 where WageListID=? and coalesce(InsureType,'')=? order by ID").arg(table), {L, kind});
    ds->Open();
    if (birth >= 0 && kind == QLatin1String("A04"))
        grid->SetColumnVisible(birth, true);
}

void TfrmCSJS::rad_prsClick()
{
    openChanges(ADOQueryliuchange, cxGridDBTableView2, QStringLiteral("B_WagePrsChange"), CheckedKind(rad_Prs));
}

void TfrmCSJS::rad_A01BKClick()
{
    openChanges(ADOQueryliuChangeBK, cxGridDBTableView4, QStringLiteral("B_WageBKChange"), CheckedKind(rad_BK));
}

void TfrmCSJS::rad_A01ChangeBasicClick()
{
    openChanges(ADOQueryliuChangeBasic, cxGridDBTableView5, QStringLiteral("B_WageChangeBasic"), CheckedKind(rad_ChangeBasic));
}

bool TfrmCSJS::NeedList()
{
    if (ListId().isEmpty()) {
        info(kNoList);
        return false;
    }
    return true;
}

// Gate shared by both calculations. The remark is checked before any typed cell is settled, so a
// bad period stops the run early, and the question comes last. Answering no therefore cancels the
// calculation but not what settling has already done.
bool TfrmCSJS::ReadyToCalculate(QString* remark)
{
    if (!NeedUnit() || !NeedTieShui() || !NeedList())
        return false;
    const QString bad = RemarkRefusal(ListRemark());
    if (!bad.isEmpty()) {
        info(bad);
        return false;
    }
    // the calculation reads the stored rows and the lists again
    if (!SettleGridEdits(EditGrids()))
        return false;
    *remark = ListRemark();
    // The remark is handed out before the answer is known, so callers may use it only when the
    // result is true.
    return askYes(kAskCalc);
}

// The person and fee grids, whose rows a list's click replaces.
std::vector<TDataGrid*> TfrmCSJS::RowGrids() const { return {cxTableView, cxGridDBBandedTableView1, cxTableView1}; }

// Adds the list grid to the row grids, for actions after which the lists themselves are read
// again.
std::vector<TDataGrid*> TfrmCSJS::EditGrids() const { return {cxGridGZ, cxTableView, cxGridDBBandedTableView1, cxTableView1}; }

// Posts what was typed without reloading anything. With withListGrid false, cells typed in the
// list grid are left waiting.
bool TfrmCSJS::PostEdits(bool withListGrid)
{
    return SaveGridEdits(withListGrid ? EditGrids() : RowGrids());
}

// Reports an Outcome: each warning in a box of its own, then the result. A failure with an empty
// message shows nothing further, and the stop icon depends on the message containing the word for
// failure, so rewording a message can change its icon.
void TfrmCSJS::Show(const Outcome& o)
{
    for (const QString& w : o.warnings)
        MsgBox(w, kHint, MB_OK | MB_ICONEXCLAMATION);
    if (o.ok)
        info(o.message);
    else if (!o.message.isEmpty())
        MsgBox(o.message, kHint, MB_OK | (o.message.contains(QStringLiteral("失败")) ? MB_ICONSTOP : MB_ICONEXCLAMATION));
}

void TfrmCSJS::RunImport()
{
    TfrmCSImport dlg(this);
    PrefillImport(dlg.edtunitname, dlg.edtUnitID, dlg.edtWageListID);
    ExecDialog(&dlg);
}

void TfrmCSJS::dxBarButton3Click()
{
    if (!NeedUnit())
        return;
    // the lists and their rows are read again after the dialog, whatever it did
    if (!SettleGridEdits(EditGrids()))
        return;
    RunImport();
    // The lists come first, because the detail load asks for the current one among them.
    LoadWageLists();
    LoadWageListDetail();
}

void TfrmCSJS::dxBarButton2Click()
{
    if (!NeedUnit() || !NeedList())
        return;
    // The remark is itself one of the cells about to be posted, so it is checked before PostEdits
    // can store it.
    const QString bad = RemarkRefusal(ListRemark());
    if (!bad.isEmpty()) {
        info(bad);
        return;
    }
    if (!PostEdits(true))
        return;
    info(QStringLiteral("保存成功！"));
}

// Calculates the whole list with the parts ticked in the options. The tax rate is passed on as
// trimmed text, not converted here.
void TfrmCSJS::dxBarButton13Click()
{
    QString remark;
    if (!ReadyToCalculate(&remark))
        return;
    CalcOptions o;
    o.insure = chkInsure->isChecked();
    o.sds = chkSDS->isChecked();
    o.factWage = chkFactWage->isChecked();
    o.rate = edtTieShui->text().trimmed();
    o.remark = remark;
    cxProgressBar1->setValue(1);
    cxProgressBar1->show();
    // The callback lets the bar repaint during the long run. User input is excluded, so a click
    // cannot start another action on the same list halfway; Qt keeps such events and delivers them
    // afterwards.
    const Outcome r = CalculateList(edtUnitID->text(), ListId(), o, [this](int position) {
        cxProgressBar1->setValue(position);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    cxProgressBar1->hide();
    if (r.ok) {
        // The ID is taken before the reload, since reopening may move the current row. The list is
        // then found again by ID, not position: if it was in row 0 and now stands in row 2, row 2
        // becomes current before the details load.
        const QString L = ListId();
        LoadWageLists();
        for (int i = 0; i < ADOQueryGZ->rowCount(); ++i)
            if (ADOQueryGZ->EnsureRow(i) && VariantToText(ADOQueryGZ->Value(i, ADOQueryGZ->FieldIndex(QStringLiteral("WageListID")))) == L)
                cxGridGZ->SetCurrentRow(i);
        LoadWageListDetail();
    }
    Show(r);
}

// Recalculates the total of a single fee row, where dxBarButton13Click handles the whole list.
// Without any fee rows there is nothing to work on and it ends silently.
void TfrmCSJS::dxBarButton14Click()
{
    if (ADOQueryunit->IsEmpty())
        return;
    QString remark;
    if (!ReadyToCalculate(&remark))
        return;
    // With no row selected the first fee row is used. Its ID is read before the calculation, and
    // the same position is selected again after the requery.
    const int row = cxTableView1->CurrentRow() < 0 ? 0 : cxTableView1->CurrentRow();
    if (!ADOQueryunit->EnsureRow(row))
        return;
    const qlonglong feeRow = ADOQueryunit->Value(row, ADOQueryunit->FieldIndex(QStringLiteral("ID"))).toLongLong();
    const Outcome r = CalculateUnitTotal(edtUnitID->text(), ListId(), feeRow, edtTieShui->text().trimmed(), remark);
    if (r.ok) {
        ADOQueryGZ->Requery();
        ADOQueryunit->Requery();
        cxTableView1->SetCurrentRow(row);
    }
    Show(r);
}

// Submission cannot be undone by the operator, so the refusal check comes before the question, and
// the typed cells are posted only after a yes. If posting fails, nothing is submitted.
void TfrmCSJS::barsubmitClick()
{
    if (!NeedUnit() || !NeedList())
        return;
    const QString refusal = SubmitRefusal(ListId());
    if (!refusal.isEmpty()) {
        MsgBox(refusal, kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!askYes(QStringLiteral("提交后不能再修改，是否确定提交当前选中的工资列表数据？")))
        return;
    // the list grid is read again after the submission: its typed cells are
    // posted with the rows' (those of this list while it is still open)
    if (!PostEdits(true))
        return;
    const Outcome r = SubmitList(ListId());
    if (r.ok) {
        LoadWageLists();
        // The submitted list's rows are taken off the screen, leaving the detail grids empty until
        // a list is clicked again.
        refresh();
    }
    Show(r);
}

void TfrmCSJS::dxBarButton1Click()
{
    if (!NeedUnit() || !NeedList())
        return;
    if (!askYes(QStringLiteral("确定要删除吗？")))
        return;
    // Kept in a variable because the ID is needed after the deletion, to drop typed cells and to
    // compare with the list on show.
    const QString L = ListId();
    const Outcome r = DeleteList(L);
    if (r.ok) {
        // the list's rows are gone, and what was typed in them with them;
        // what was typed for the other lists is settled before they are
        // read again (refused: they stay as they are, the deleted one too)
        cxGridGZ->DiscardEdits(TDropReason::RowsRemade, {L});
        // The row grids may be showing a different list from the deleted one. Their typed cells
        // are dropped only on a match; otherwise they are left for the settling below.
        if (m_shownList == L)
            for (TDataGrid* g : RowGrids())
                g->DiscardEdits(TDropReason::RowsRemade);
        if (SettleGridEdits(EditGrids())) {
            LoadWageLists();
            refresh();
            // Clears the memory of the shown list, since the detail grids have just been emptied.
            m_shownList.clear();
        }
    }
    Show(r);
}

// Settles the current negative row in the way of the button pressed. It does nothing without a
// current row, and typed cells are settled first, so the settlement works on stored values.
void TfrmCSJS::Settle(int which)
{
    const int row = cxGridDBBandedTableView1->CurrentRow();
    if (row < 0 || ADOQueryliuF->IsEmpty() || !ADOQueryliuF->EnsureRow(row))
        return;
    if (!SettleGridEdits(RowGrids()))
        return;
    const qlonglong id = ADOQueryliuF->Value(row, ADOQueryliuF->FieldIndex(QStringLiteral("ID"))).toLongLong();
    const wagebench::Settlement kind = which == 0   ? wagebench::Settlement::ToFinance
                                       : which == 1 ? wagebench::Settlement::InsuranceAdvance
                                                    : wagebench::Settlement::ShortfallAdvance;
    ShowSettled(wagebench::Settle(kind, id));
    // Both person grids are read again, because a person with a negative wage can stand in the
    // normal grid too.
    ADOQueryliuF->Requery();
    ADOQueryliu->Requery();
}

// Prints or opens the designer for one of the report layouts. Designing needs just a client, while
// printing also needs a list to take data from.
void TfrmCSJS::PrintClick(PrintItem item)
{
    if (!NeedUnit())
        return;
    const bool design = item == PrintItem::SummaryDesign || item == PrintItem::Detail1Design || item == PrintItem::Detail2Design;
    if (!design && !NeedList())
        return;
    const bool summary = item == PrintItem::SubSummary || item == PrintItem::Summary || item == PrintItem::SummaryDesign;
    // Layouts are kept per client in numbered slots: the summaries share 3, the first detail uses
    // 2 and the second 1. A print item and its design item must land on the same slot, or the
    // edited layout would not be the one printed.
    const int slot = summary ? 3 : (item == PrintItem::Detail1 || item == PrintItem::Detail1Design) ? 2 : 1;
    const QString U = edtUnitID->text();
    // The row source depends on the item: the total summary has its own query, the other summary
    // items take the list's fee rows. The details reuse the SQL and parameters of ADOQueryliu, so
    // they follow the person grid, including its subtotals and its omission of removed persons.
    const auto work = openSlotPrint(U, slot, [&]() -> SqlFragment {
        if (item == PrintItem::Summary)
            return wagelayouts::SummaryRowSql(U, edtunitname->text(), ListId(), false);
        if (summary)
            return {QStringLiteral("select * from B_MonthUnitFee where WageListID=? order by ID"), {ListId()}};
        return {ADOQueryliu->SQL(), ADOQueryliu->Params()};
    });
    if (!work)
        return;
    if (design) {
        designSlot(this, U, slot, *work);
        return;
    }
    TGridReport& g = GridReport();
    PrintContext c;
    c.unitId = U;
    c.unitName = edtunitname->text();
    c.subUnit = cmbSubUnitName->currentText();
    c.theMonth = ListValue(QStringLiteral("TheMonth"));
    c.remark = ListValue(QStringLiteral("Remark"));
    c.operatorName = OperatorInfo.OprName;
    // The wage month comes from the selected fee row, or the first when none is selected. With no
    // fee rows the field keeps its initial value.
    const int feeRow = cxTableView1->CurrentRow() < 0 ? 0 : cxTableView1->CurrentRow();
    if (!ADOQueryunit->IsEmpty() && ADOQueryunit->EnsureRow(feeRow))
        c.feeWageMonth = VariantToText(ADOQueryunit->Value(feeRow, ADOQueryunit->FieldIndex(QStringLiteral("WageMonth"))));
    // Design items have already returned, so the last branch can only mean the second detail.
    const PrintEntry entry = item == PrintItem::SubSummary ? PrintEntry::SubSummary
                             : item == PrintItem::Summary  ? PrintEntry::Summary
                             : item == PrintItem::Detail1  ? PrintEntry::Detail1
                                                           : PrintEntry::Detail2;
    // A layout need not contain every variable, so each is set only where the report has it.
    for (const auto& [name, value] : PrintVariables(entry, c))
        if (g.HasVariable(name))
            g.SetTextVariable(name, value);
    g.ShowReport(this);
}
