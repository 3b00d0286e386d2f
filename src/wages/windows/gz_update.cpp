/*
 * Builds and drives the window in which a user picks a client, then one of its wage lists, and
 * sees the fee rows, persons and changes of that list. One class serves two desks: m_desk is fixed
 * in the constructor and decides the titles, the tabs, the buttons and the SQL. A click on a
 * client fills edtUnitID, loads its lists into ADOQueryGZ and makes the first row current. A click
 * on a list reloads the details, and the handlers ask currentListId() for the current row instead
 * of caching an id. Posting and withdrawing a submission end by refreshing the client list,
 * emptying detail grids and requerying ADOQueryGZ.
 */
#include "wages/windows/gz_update.h"

#include "wages/windows/wage_window_parts.h"
#include "forms/base/form_seams.h"
#include "forms/base/flow_layout.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "wages/logic/wage_posting.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace postdesk;

namespace {

const QString kTitle = QStringLiteral("提示");

// Shows the exclamation icon. The posting and finance handlers use it for refusals, while plain
// notices go through info().
void warn(const QString& text) { MsgBox(text, kTitle, MB_OK | MB_ICONEXCLAMATION); }

using wagewin::askYes;
using wagewin::currentValue;
using wagewin::info;
using wagewin::newGrid;
using wagewin::openSql;
using wagewin::pickPersons;
using wagewin::takeUnitRow;
using wagewin::unitFilterRow;

using gridcol::col;
using gridcol::money;
using gridcol::text;

// The loops in this code run k from 0 to 5, so InsureKinds() must hold at least six codes; at()
// does not tolerate an index past the end. The same index also picks the radio button in rad_Prs
// and rad_BK, so the order of the kinds ties buttons, columns and queries together.
QString kindOf(int k) { return InsureKinds().at(k); }

// Builds the columns of the client fee grid in display order: 18 fixed ones, then the groups that
// repeat per insurance kind or per welfare fee, 43 in all. The flag changes only the captions of
// the UBK columns and neither the fields nor their order, so both desks can read the same query.
std::vector<TGridColumn> feeRowColumns(bool backOffice)
{
    std::vector<TGridColumn> c{text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                               text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160),
                               text(QStringLiteral("WageMonth"), QStringLiteral("工资月份")),
                               money(QStringLiteral("MonthFee1"), QStringLiteral("费用合计")),
                               money(QStringLiteral("ManageFee"), QStringLiteral("管理费")),
                               text(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                               money(QStringLiteral("TieShui"), QStringLiteral("贴税")),
                               text(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), 120),
                               col(QStringLiteral("PrsCount"), QStringLiteral("人数"), TGridColumn::Number, 50),
                               text(QStringLiteral("boolBoon"), QStringLiteral("工资类型")),
                               col(QStringLiteral("boolJZ"), QStringLiteral("是否记帐"), TGridColumn::Check, 60),
                               col(QStringLiteral("boolDZ"), QStringLiteral("是否到帐"), TGridColumn::Check, 60),
                               money(QStringLiteral("DZFee"), QStringLiteral("到帐金额")),
                               col(QStringLiteral("DZDate"), QStringLiteral("到帐日期"), TGridColumn::Date),
                               text(QStringLiteral("DZOprName"), QStringLiteral("到帐操作员")),
                               money(QStringLiteral("CompoYLJ"), QStringLiteral("工伤预留金")),
                               money(QStringLiteral("uk3"), QStringLiteral("扣补费用合计")),
                               money(QStringLiteral("YFWage"), QStringLiteral("应发工资"))};
    // Field names are composed from the kind code: for a code A01 the column reads UnitA01Fee and
    // takes its caption from GetInsureName. The query behind the grid has to deliver fields with
    // exactly these names.
    for (int k = 0; k < 6; ++k)
        c.push_back(money(QStringLiteral("Unit%1Fee").arg(kindOf(k)), GetInsureName(kindOf(k))));
    c.push_back(money(QStringLiteral("FactWage"), QStringLiteral("实发工资")));
    c.push_back(col(QStringLiteral("boolinvoice"), QStringLiteral("是否开发票"), TGridColumn::Check, 60));
    for (int k = 0; k < 6; ++k)
        c.push_back(money(QStringLiteral("UBK%1Fee").arg(kindOf(k)),
                          GetInsureName(kindOf(k)) + (backOffice ? QStringLiteral("补缴") : QStringLiteral("补扣"))));
    // Three separate loops keep like columns side by side: first Other1Fee to Other3Fee, then the
    // three rates, then the three tax amounts. For n = 2 the fields are Other2Fee,
    // Other2TieshuiRate and Other2TieshuiFee.
    for (int n = 1; n <= 3; ++n)
        c.push_back(money(QStringLiteral("Other%1Fee").arg(n), QStringLiteral("福利费%1").arg(n)));
    for (int n = 1; n <= 3; ++n)
        c.push_back(gridcol::rate(QStringLiteral("Other%1TieshuiRate").arg(n), QStringLiteral("福利费%1贴税率").arg(n)));
    for (int n = 1; n <= 3; ++n)
        c.push_back(money(QStringLiteral("Other%1TieshuiFee").arg(n), QStringLiteral("福利费%1贴税").arg(n)));
    c.push_back(money(QStringLiteral("UnitGBTotalFee"), QStringLiteral("单位工本合计")));
    c.push_back(money(QStringLiteral("PayWage"), QStringLiteral("已付工资总额")));
    return c;
}

// Gives a person grid its banded layout: one band for the person, then one per insurance kind.
// That makes 16 + 6 × 10 = 76 columns, or 78 for the negative-wage grid, which also shows whether
// and how a row was dealt with.
void personColumns(TDataGrid* grid, bool negative)
{
    std::vector<TGridColumn> c{text(QStringLiteral("WageMonth"), QStringLiteral("工资月份")),
                               text(QStringLiteral("PrsName"), QStringLiteral("人员姓名")),
                               text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                               text(QStringLiteral("AccountCode"), QStringLiteral("银行卡号"), 140),
                               money(QStringLiteral("YFWage"), QStringLiteral("应发工资")),
                               money(QStringLiteral("SDS"), QStringLiteral("个人所得税")),
                               money(QStringLiteral("FactWage"), QStringLiteral("实发工资")),
                               money(QStringLiteral("pbk1"), QStringLiteral("上月扣补")),
                               money(QStringLiteral("ManageFee"), QStringLiteral("管理费")),
                               money(QStringLiteral("ZGFee"), QStringLiteral("招工费")),
                               money(QStringLiteral("ContractFee"), QStringLiteral("合同鉴证费")),
                               money(QStringLiteral("UnitGBFee"), QStringLiteral("单位工本费")),
                               money(QStringLiteral("UnitZGFee"), QStringLiteral("单位招工费")),
                               money(QStringLiteral("UnitContractFee"), QStringLiteral("单位合同鉴证费")),
                               money(QStringLiteral("GBAgedFee"), QStringLiteral("养老工本费")),
                               money(QStringLiteral("GBMediFee"), QStringLiteral("医保卡工本费"))};
    // These two must be added before the first band is closed below, so that they stand with the
    // person's data and not under an insurance kind.
    if (negative) {
        c.push_back(col(QStringLiteral("boolDone"), QStringLiteral("是否处理"), TGridColumn::Check, 60));
        c.push_back(text(QStringLiteral("DoneType"), QStringLiteral("处理类型"), 110));
    }
    // Collects columns and bands side by side; both are handed to the grid from this one object,
    // so the band assignment matches the column order.
    wagewin::Banded b;
    b.add(QStringLiteral("人员信息"), c);
    for (int k = 0; k < 6; ++k) {
        // The code stands in different places of the field names. With A01 the band reads
        // A01Basic, UBKA01Fee, PBKA01Fee, A01SubType, A01Fixed, A01UnitRate, A01PrsRate, A01ABS,
        // PrsA01Fee and boolA01.
        const QString K = kindOf(k);
        const std::vector<TGridColumn> kind{money(K + QStringLiteral("Basic"), QStringLiteral("基数")),
                                           money(QStringLiteral("UBK%1Fee").arg(K), QStringLiteral("单位扣补")),
                                           money(QStringLiteral("PBK%1Fee").arg(K), QStringLiteral("个人扣补")),
                                           text(K + QStringLiteral("SubType"), QStringLiteral("保险类型")),
                                           money(K + QStringLiteral("Fixed"), GetInsurePrsOther(K)),
                                           gridcol::rate(K + QStringLiteral("UnitRate"), QStringLiteral("单位比例(%)")),
                                           gridcol::rate(K + QStringLiteral("PrsRate"), QStringLiteral("个人比例(%)")),
                                           money(K + QStringLiteral("ABS"), QStringLiteral("绝对数")),
                                           money(QStringLiteral("Prs%1Fee").arg(K), GetInsureName(K)),
                                           col(QStringLiteral("bool") + K, QStringLiteral("是否参保"), TGridColumn::Check, 60)};
        b.add(GetInsureName(K), kind);
    }
    grid->SetColumns(b.columns);
    grid->SetBands(b.bands);
    // The footer counts persons by name and totals gross and net pay to two decimals.
    grid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count, 0},
                        {QStringLiteral("YFWage"), TGridSummary::Sum, 2},
                        {QStringLiteral("FactWage"), TGridSummary::Sum, 2}});
    // Replaces the stored code by its wording for display only; the dataset keeps the code.
    grid->SetColumnText(QStringLiteral("DoneType"), [](const QVariant& v) { return DoneTypeText(v.toString()); });
}

// Builds the columns of a change grid from seven common ones plus optional groups: four for
// insurance, two for back payment, two for the back office. Person changes (no flag) thus get 7
// columns, insurance changes 11, and both back payments and the back office's combined grid 13.
std::vector<TGridColumn> changeColumns(bool insurance, bool backPay, bool backOffice)
{
    std::vector<TGridColumn> c{text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                               text(QStringLiteral("WageMonth"), QStringLiteral("工资月份")),
                               text(QStringLiteral("PrsID"), QStringLiteral("人员编号")),
                               text(QStringLiteral("ChangeType"), QStringLiteral("变化类型"), 60),
                               text(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                               text(QStringLiteral("Sex"), QStringLiteral("性别"), 40),
                               text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140)};
    if (insurance)
        c.insert(c.end(), {text(QStringLiteral("InsureSubType"), QStringLiteral("保险子类型")),
                           money(QStringLiteral("InsureBasic"), QStringLiteral("基数")),
                           gridcol::rate(QStringLiteral("InsureUnitRate"), QStringLiteral("单位比例")),
                           gridcol::rate(QStringLiteral("InsurePrsRate"), QStringLiteral("个人比例"))});
    if (backPay)
        c.insert(c.end(), {text(QStringLiteral("InsureBKArea"), QStringLiteral("补交区间"), 110),
                           col(QStringLiteral("InsureBKMonth"), QStringLiteral("补交月数"), TGridColumn::Number, 60)});
    if (backOffice)
        c.insert(c.end(), {text(QStringLiteral("AccountCode"), QStringLiteral("银行账号"), 140),
                           money(QStringLiteral("YFWage"), QStringLiteral("应发工资"))});
    return c;
}

}  // namespace

// The default window is the wages desk; the class below differs only in the desk it passes on.
TfrmGZupdate::TfrmGZupdate(QWidget* parent) : TfrmGZupdate(Desk::Wages, parent) {}

TfrmGZupdate_BX::TfrmGZupdate_BX(QWidget* parent) : TfrmGZupdate(Desk::BackOffice, parent) {}

// Creates all widgets and datasets and connects them, but runs no query; the first one is opened
// in FormCreate. Some members exist for one desk only: rad_prs, btnAdd, btnDel and btnSave in the
// back office, rad_BK and grdChangeBK at the wages desk. Code shared by both desks must test the
// desk or the pointer before it touches them.
TfrmGZupdate::TfrmGZupdate(Desk desk, QWidget* parent) : TfrmBaseForm(parent), m_desk(desk)
{
    const bool bx = BackOffice();
    setWindowTitle(bx ? QStringLiteral("保险后台管理") : QStringLiteral("工资后台管理"));

    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    dxBarButton1 = AddToolItem(dxBarManager1, QStringLiteral("dxBarButton1"), bx ? QStringLiteral("记账(&J)") : QStringLiteral("记帐(&J)"),
                               true, [this] { dxBarButton1Click(); });
    barNoSubmit = AddToolItem(dxBarManager1, QStringLiteral("barNoSubmit"), QStringLiteral("撤销提交(&Z)"), true,
                              [this] { barNoSubmitClick(); });
    barClose = AddToolItem(dxBarManager1, QStringLiteral("barClose"), QStringLiteral("退出(&X)"), true, [this] { Close(); });

    // Holds the mode of the window as text and is not shown to the user. ApplyTypeMode, the
    // posting variant and the insured-count tip read it; "GZ" means wages only, and an empty text
    // is the mode in which the wages desk shows the tip.
    edtType = NewNamed<QLineEdit>(QStringLiteral("edtType"), this);
    edtType->setVisible(false);

    auto* split = new QSplitter(Qt::Horizontal, this);
    FormLayout()->addWidget(split, 1);

    // the client list
    auto* left = new QWidget(split);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->addLayout(unitFilterRow(left, &edtselectunitname, &Image1, QStringLiteral("查找")));
    cxGridUnit = newGrid(QStringLiteral("cxGridUnit"), &ADOQueryUnitList, left);
    cxGridUnit->SetColumns({text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                            text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200)});
    leftBox->addWidget(cxGridUnit, 1);

    // the chosen client, its lists and the list's details
    auto* right = new QWidget(split);
    auto* rightBox = new QVBoxLayout(right);
    auto* unitRow = new QHBoxLayout;
    auto* unitForm = new QFormLayout;
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), right);
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"), right);
    edtTieShui = NewNamed<QLineEdit>(QStringLiteral("edtTieShui"), right);
    // Read-only because the handlers take edtUnitID as the chosen client; it may change only
    // together with the lists, through a click in the client grid.
    for (QLineEdit* e : {edtUnitID, edtunitname, edtTieShui})
        e->setReadOnly(true);
    unitForm->addRow(QStringLiteral("单位编号："), edtUnitID);
    unitForm->addRow(QStringLiteral("单位名称："), edtunitname);
    auto* tieShuiRow = new QHBoxLayout;
    tieShuiRow->addWidget(edtTieShui);
    tieShuiRow->addWidget(new QLabel(QStringLiteral("%"), right));
    unitForm->addRow(QStringLiteral("贴税："), tieShuiRow);
    unitRow->addLayout(unitForm, 1);
    rightBox->addLayout(unitRow);

    cxGridDBTableView3 = newGrid(QStringLiteral("cxGridDBTableView3"), &ADOQueryGZ, right);
    cxGridDBTableView3->SetColumns({text(QStringLiteral("WageMonth"), QStringLiteral("工资月份")),
                                    text(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                                    col(QStringLiteral("ByTime"), QStringLiteral("导入日期"), TGridColumn::Date),
                                    wagewin::submittedColumn(),
                                    text(QStringLiteral("boolBoon"), QStringLiteral("工资类型")),
                                    col(QStringLiteral("boolSendWage"), QStringLiteral("是否发放"), TGridColumn::Check, 60, false),
                                    col(QStringLiteral("SendDate"), QStringLiteral("发放时间"), TGridColumn::Date, 80, false),
                                    col(QStringLiteral("SendOprName"), QStringLiteral("发放操作员"), TGridColumn::Text, 80, false)});
    // boolBoon holds a wage type code despite its name, so it is shown as text and not as a check
    // box.
    cxGridDBTableView3->SetColumnText(QStringLiteral("boolBoon"), [](const QVariant& v) { return WageTypeText(v.toString()); });
    cxGridDBTableView3->setMaximumHeight(120);
    rightBox->addWidget(cxGridDBTableView3);

    lblTip = NewNamed<QLabel>(QStringLiteral("lblTip"), right);
    lblTip->setStyleSheet(QStringLiteral("color: red"));
    rightBox->addWidget(lblTip);

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), right);
    grdUnit = newGrid(QStringLiteral("grdUnit"), &ADOQueryunit, cxPageControl1);
    grdUnit->SetColumns(feeRowColumns(bx));
    grdUnit->SetColumnText(QStringLiteral("boolBoon"), [](const QVariant& v) { return WageTypeText(v.toString()); });
    cxPageControl1->addTab(grdUnit, QStringLiteral("单位费用汇总"));

    // Fills one row with the six kind buttons and stores them by kind index. The array is taken by
    // reference with its length, so only arrays of six fit. Each page is the parent of its own
    // buttons, which keeps the choice on one page independent of the other. Captions are set
    // later, in the loop that serves both desks.
    const auto kindButtons = [](QWidget* page, QRadioButton* (&buttons)[6], const char* suffix, QHBoxLayout* row) {
        for (int k = 0; k < 6; ++k) {
            buttons[k] = NewNamed<QRadioButton>(QStringLiteral("rad_%1%2").arg(kindOf(k), QLatin1String(suffix)), page);
            row->addWidget(buttons[k]);
        }
        row->addStretch();
    };
    // 人员增减变化 (in the back office with its kind buttons and edits)
    auto* prsPage = new QWidget(cxPageControl1);
    auto* prsBox = new QVBoxLayout(prsPage);
    grdChangePrs = newGrid(QStringLiteral("grdChangePrs"), &ADOQueryliuchangePrs, prsPage);
    grdChangePrs->SetColumns(changeColumns(false, false, false));
    // Both branches create grdChange and ADOQueryliuchange, on different pages, so the loading
    // code can use them without asking for the desk. The back office puts person and insurance
    // changes into this one grid and switches its content by radio button; the wages desk has a
    // tab for each.
    if (bx) {
        grdChange = newGrid(QStringLiteral("grdChange"), &ADOQueryliuchange, prsPage);
        // Differs from the array rad_Prs only by the case of one letter. This single button stands
        // for the plain person changes, that is, for no insurance kind.
        rad_prs = NewNamed<QRadioButton>(QStringLiteral("rad_prs"), QStringLiteral("人员增减"), prsPage);
        // the kinds and the buttons wrap in a narrow window instead of widening it
        auto* kindsBar = new QWidget(prsPage);
        auto* kindsRow = new TFlowLayout(kindsBar);
        kindsRow->setContentsMargins(0, 0, 0, 0);
        kindsRow->addWidget(rad_prs);
        for (int k = 0; k < 6; ++k) {
            rad_Prs[k] = NewNamed<QRadioButton>(QStringLiteral("rad_%1Prs").arg(kindOf(k)), prsPage);
            kindsRow->addWidget(rad_Prs[k]);
        }
        btnAdd = NewNamed<QPushButton>(QStringLiteral("btnAdd"), QStringLiteral("添加"), prsPage);
        btnDel = NewNamed<QPushButton>(QStringLiteral("btnDel"), QStringLiteral("删除"), prsPage);
        btnSave = NewNamed<QPushButton>(QStringLiteral("btnSave"), QStringLiteral("保存"), prsPage);
        for (QPushButton* b : {btnAdd, btnDel, btnSave})
            kindsRow->addWidget(b);
        prsBox->addWidget(kindsBar);
        grdChange->SetColumns(changeColumns(true, false, true));
        prsBox->addWidget(grdChange, 1);
        // The grid is in no layout here, yet it is a child of the page and would appear on top of
        // the other widgets. It is kept because LoadWageListDetail fills its dataset for both
        // desks.
        grdChangePrs->hide();
        // clicked is sent only for user action, so setting a button from code does not start a
        // query.
        connect(rad_prs, &QRadioButton::clicked, this, &TfrmGZupdate::radPrsClick);
        connect(btnAdd, &QPushButton::clicked, this, &TfrmGZupdate::btnAddClick);
        connect(btnDel, &QPushButton::clicked, this, &TfrmGZupdate::btnDelClick);
        connect(btnSave, &QPushButton::clicked, this, &TfrmGZupdate::btnSaveClick);
        cxPageControl1->addTab(prsPage, QStringLiteral("人员增减变化"));
    } else {
        prsBox->addWidget(grdChangePrs, 1);
        cxPageControl1->addTab(prsPage, QStringLiteral("人员增减变化"));
        // 保险增减变化
        auto* changePage = new QWidget(cxPageControl1);
        auto* changeBox = new QVBoxLayout(changePage);
        auto* changeRow = new QHBoxLayout;
        grdChange = newGrid(QStringLiteral("grdChange"), &ADOQueryliuchange, changePage);
        kindButtons(changePage, rad_Prs, "Prs", changeRow);
        changeBox->addLayout(changeRow);
        grdChange->SetColumns(changeColumns(true, false, false));
        changeBox->addWidget(grdChange, 1);
        cxPageControl1->addTab(changePage, QStringLiteral("保险增减变化"));
        auto* bkPage = new QWidget(cxPageControl1);
        auto* bkBox = new QVBoxLayout(bkPage);
        auto* bkRow = new QHBoxLayout;
        kindButtons(bkPage, rad_BK, "BK", bkRow);
        bkBox->addLayout(bkRow);
        grdChangeBK = newGrid(QStringLiteral("grdChangeBK"), &ADOQueryliuChangeBK, bkPage);
        grdChangeBK->SetColumns(changeColumns(true, true, false));
        bkBox->addWidget(grdChangeBK, 1);
        cxPageControl1->addTab(bkPage, QStringLiteral("保险补交"));
        for (QRadioButton* b : rad_BK)
            connect(b, &QRadioButton::clicked, this, &TfrmGZupdate::radBKClick);
    }
    for (int k = 0; k < 6; ++k) {
        const QString name = GetInsureName(kindOf(k));
        rad_Prs[k]->setText(bx ? name + QStringLiteral("人员增减") : name);
        connect(rad_Prs[k], &QRadioButton::clicked, this, &TfrmGZupdate::radPrsClick);
        // The back office creates no back-payment buttons, so these entries are null there.
        if (rad_BK[k])
            rad_BK[k]->setText(name);
    }
    rightBox->addWidget(cxPageControl1, 1);

    cxPageControl2 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), right);
    cxTableView = newGrid(QStringLiteral("cxTableView"), &ADOQueryliu, cxPageControl2);
    personColumns(cxTableView, false);
    cxPageControl2->addTab(cxTableView, bx ? QStringLiteral("正常保险") : QStringLiteral("正常工资"));
    auto* negativePage = new QWidget(cxPageControl2);
    auto* negativeBox = new QVBoxLayout(negativePage);
    btnToCW = NewNamed<QPushButton>(QStringLiteral("btnToCW"), QStringLiteral("保险费转财务登记"), negativePage);
    auto* negativeRow = new QHBoxLayout;
    negativeRow->addWidget(btnToCW);
    negativeRow->addStretch();
    negativeBox->addLayout(negativeRow);
    cxGridDBBandedTableView1 = newGrid(QStringLiteral("cxGridDBBandedTableView1"), &ADOQueryliuF, negativePage);
    personColumns(cxGridDBBandedTableView1, true);
    negativeBox->addWidget(cxGridDBBandedTableView1, 1);
    // The page, its grid and ADOQueryliuF are built for both desks, since the loading and clearing
    // code opens that dataset unconditionally. Without hide() the page would show as a loose child
    // of the tab widget.
    if (bx)
        negativePage->hide();   // the back office hands nothing to finance
    else
        cxPageControl2->addTab(negativePage, QStringLiteral("负数工资"));
    connect(btnToCW, &QPushButton::clicked, this, &TfrmGZupdate::btnToCWClick);
    rightBox->addWidget(cxPageControl2, 2);
    split->setStretchFactor(1, 3);

    // The list is filtered anew at each change of the text; the button repeats the same query on
    // demand.
    connect(edtselectunitname, &QLineEdit::textChanged, this, &TfrmGZupdate::LoadUnitList);
    connect(Image1, &QToolButton::clicked, this, &TfrmGZupdate::LoadUnitList);
    connect(cxGridUnit->View(), &QTableView::clicked, this, [this](const QModelIndex& i) { cxGridUnitCellClick(i.row()); });
    connect(cxGridDBTableView3->View(), &QTableView::clicked, this,
            [this](const QModelIndex& i) { cxGridListCellClick(i.row()); });
}

// Restores the saved grid layout and opens the client list. The layout key is the caption plus "2"
// and must be the same as in FormClose, or the saved widths and order are not found again. As the
// two desks have different titles, each keeps its own layout.
void TfrmGZupdate::FormCreate()
{
    TfrmBaseForm::FormCreate();
    LoadGridLayout(cxGridDBTableView3, Caption() + QStringLiteral("2"));
    // the back office opens with its clients by department
    const SqlFragment f = UnitListSql(m_desk, QString(), BackOffice());
    ADOQueryUnitList->SetSQL(f.sql, f.params);
    ADOQueryUnitList->Open();
    // Set only after the first open; until then LoadUnitList ignores changes to the filter text.
    m_opened = true;
}

// Brings both tab sets back to their first page each time the form is shown.
void TfrmGZupdate::FormShow()
{
    TfrmBaseForm::FormShow();
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(0);
}

void TfrmGZupdate::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    SaveGridLayout(cxGridDBTableView3, Caption() + QStringLiteral("2"));
}

// Applies the mode held in edtType: "GZ" hides tab 1 at the wages desk and the back-payment
// columns in the person and fee grids, any other text shows them again. The back office keeps its
// tab 1 in either case, as its change buttons are there. Nothing is connected to edtType, so code
// that sets its text has to call this too. The tab is addressed by position; a page inserted
// before it would shift the meaning.
void TfrmGZupdate::ApplyTypeMode()
{
    const bool wagesOnly = edtType->text() == QLatin1String("GZ");
    cxPageControl1->setTabVisible(1, !wagesOnly || BackOffice());
    wagewin::showBackPayColumns({cxTableView, grdUnit}, !wagesOnly);
}

void TfrmGZupdate::LoadUnitList()
{
    if (!m_opened)
        return;
    openSql(ADOQueryUnitList, UnitListSql(m_desk, edtselectunitname->text()));
}

void TfrmGZupdate::LoadWageLists(const QString& unitId) { openSql(ADOQueryGZ, WageListsSql(m_desk, unitId)); }

// Reads WageListID from the row that is current at the moment of the call. An empty result means
// no list is chosen, and the callers test for it before they act.
QString TfrmGZupdate::currentListId() const
{
    return currentValue(ADOQueryGZ, cxGridDBTableView3, QStringLiteral("WageListID"));
}

// Returns the code of the first checked button, or an empty string if none is checked. Null
// entries are skipped, so an array that was not filled for this desk gives the empty string as
// well.
QString TfrmGZupdate::checkedKind(QRadioButton* const (&buttons)[6]) const
{
    for (int k = 0; k < 6; ++k)
        if (buttons[k] && buttons[k]->isChecked())
            return kindOf(k);
    return QString();
}

// Reloads all detail grids for the current list and sets the kind buttons back to their first
// choice, so that buttons and rows agree. It relies on the current row of the list grid, which
// callers must set beforehand.
void TfrmGZupdate::LoadWageListDetail()
{
    QString w = currentListId();
    // Without a list the queries still run, with kNoList as the id, so that the grids do not go on
    // showing the rows of the client chosen before.
    if (w.isEmpty())
        w = kNoList;
    openSql(ADOQueryliu, DetailSql(Grid::Persons, w));
    openSql(ADOQueryliuF, DetailSql(Grid::NegativeWages, w));
    openSql(ADOQueryliuchangePrs, DetailSql(Grid::PersonChanges, w));
    if (BackOffice()) {
        // setChecked does not send clicked, so radPrsClick stays quiet and the matching query is
        // opened explicitly on the next line. The same holds for the two buttons of the wages desk
        // below.
        rad_prs->setChecked(true);
        openSql(ADOQueryliuchange, DetailSql(Grid::PersonChanges, w));
    } else {
        rad_Prs[0]->setChecked(true);
        openSql(ADOQueryliuchange, DetailSql(Grid::KindChanges, w, kindOf(0)));
        rad_BK[0]->setChecked(true);
        openSql(ADOQueryliuChangeBK, DetailSql(Grid::BackPays, w, kindOf(0)));
    }
    openSql(ADOQueryunit, DetailSql(Grid::FeeRows, w));
    // the wage-only mode leaves the counts as they were
    if (BackOffice() || edtType->text().isEmpty()) {
        lblTip->setText(InsuredCountTip(m_desk, w));
        // The tool tip repeats the text so that it can be read in full when the label is too
        // narrow.
        lblTip->setToolTip(lblTip->text());
    }
}

// Switches to another client. The steps depend on each other: takeUnitRow fills edtUnitID, the
// lists are loaded for that id, row 0 is made current, and only then can the details find their
// list. If the row yields no client, everything stays as it was. A client without lists ends in
// the kNoList case of LoadWageListDetail.
void TfrmGZupdate::cxGridUnitCellClick(int row)
{
    if (!takeUnitRow(ADOQueryUnitList, row, edtUnitID, edtunitname))
        return;
    LoadWageLists(edtUnitID->text());
    edtTieShui->setText(UnitTieShui(edtUnitID->text()));
    cxGridDBTableView3->SetCurrentRow(0);
    LoadWageListDetail();
}

void TfrmGZupdate::cxGridListCellClick(int row)
{
    // Has to come first, because the details are loaded for the grid's current row and not for the
    // argument.
    cxGridDBTableView3->SetCurrentRow(row);
    LoadWageListDetail();
}

// Reloads the change grid for the checked kind. In the back office an empty kind is a valid
// choice, the one made by rad_prs, and is passed on to the SQL builder; at the wages desk it means
// nothing is checked, and the grid keeps its rows.
void TfrmGZupdate::loadKindChanges()
{
    const QString w = currentListId();
    if (w.isEmpty())
        return;
    const QString kind = checkedKind(rad_Prs);
    if (BackOffice())
        openSql(ADOQueryliuchange, BackOfficeChangesSql(w, kind));
    else if (!kind.isEmpty())
        openSql(ADOQueryliuchange, DetailSql(Grid::KindChanges, w, kind));
}

void TfrmGZupdate::radPrsClick() { loadKindChanges(); }

// Reached only at the wages desk, where the back-payment buttons and their dataset are created.
void TfrmGZupdate::radBKClick()
{
    const QString w = currentListId();
    const QString kind = checkedKind(rad_BK);
    if (w.isEmpty() || kind.isEmpty())
        return;
    openSql(ADOQueryliuChangeBK, DetailSql(Grid::BackPays, w, kind));
}

// Requeries the clients after a list has changed state and empties the grids of persons, negative
// wages, changes and fee rows, which would otherwise still show that list. edtUnitID and
// edtunitname are left alone, and the callers requery ADOQueryGZ themselves.
void TfrmGZupdate::RefreshUnitList()
{
    const int row = cxGridUnit->CurrentRow();
    ADOQueryUnitList->Requery();
    // The position is restored, not the client: if rows dropped out, another client may stand
    // there. With row 7 of 8 current and 7 rows left, 7 < 7 fails and no row is set.
    if (row >= 0 && row < ADOQueryUnitList->RecordCount())
        cxGridUnit->SetCurrentRow(row);
    openSql(ADOQueryliu, EmptyGridSql(Grid::Persons));
    openSql(ADOQueryliuF, EmptyGridSql(Grid::NegativeWages));
    openSql(ADOQueryliuchange, EmptyGridSql(Grid::KindChanges));
    openSql(ADOQueryunit, EmptyGridSql(Grid::FeeRows));
}

// Posts the current wage list. All inputs are gathered once, so the check, the question and the
// posting work on the same list even though a dialog stands between them. CheckPosting comes
// before the question, so the user is not asked to confirm something that would be refused.
void TfrmGZupdate::dxBarButton1Click()
{
    wagepost::PostInput in;
    // The back office has its own variant whatever edtType says; only the wages desk derives it
    // from the mode.
    in.variant = BackOffice() ? wagepost::Variant::BackOffice : wagepost::VariantOfMode(edtType->text());
    in.unitId = edtUnitID->text();
    in.unitName = edtunitname->text();
    in.wageListId = currentListId();
    const wagepost::Refusal refusal = wagepost::CheckPosting(in);
    if (!refusal.message.isEmpty()) {
        refusal.warning ? warn(refusal.message) : info(refusal.message);
        return;
    }
    if (askYes(QStringLiteral("记账后要生成对单位的应收帐款，并且工资不能再修改，确定要记账吗？"))) {
        const wagepost::Outcome out = wagepost::PostWageList(in);
        if (out.ok) {
            info(out.message);
            RefreshUnitList();
        } else {
            info(out.message);
        }
    }
    // Runs after a posting, a failed posting and a "no" alike, so the list's check marks show the
    // stored state; only a refusal by CheckPosting leaves earlier.
    if (ADOQueryGZ->Active())
        ADOQueryGZ->Requery();
}

// Takes back the submission of the current list. The client is checked before the list, so the
// user is told the first missing step. After a failure nothing is refreshed; after success the
// ADOQueryGZ rows are read again to show the new state.
void TfrmGZupdate::barNoSubmitClick()
{
    if (edtUnitID->text().isEmpty()) {
        info(QStringLiteral("请先选择单位名称！"));
        return;
    }
    const QString w = currentListId();
    if (w.isEmpty()) {
        info(QStringLiteral("当前没有选择工资列表，不能继续！"));
        return;
    }
    const Outcome out = WithdrawSubmit(m_desk, w);
    if (!out.ok) {
        info(out.message);
        return;
    }
    RefreshUnitList();
    info(out.message);
    ADOQueryGZ->Requery();
}

// Hands one negative-wage row to finance registration, identified by the row's ID field. An empty
// or closed dataset ends it without a message, and so does a failure that carries no text.
void TfrmGZupdate::btnToCWClick()
{
    if (!ADOQueryliuF->Active() || ADOQueryliuF->IsEmpty())
        return;
    // With no current row, -1 becomes 0, the first row; it exists, because an empty dataset has
    // returned above.
    const int row = std::max(0, cxGridDBBandedTableView1->CurrentRow());
    const Outcome out = HandToFinance(ADOQueryliuF->Value(row, QStringLiteral("ID")).toLongLong());
    if (!out.ok) {
        if (!out.message.isEmpty())
            warn(out.message);
        return;
    }
    MsgBox(out.message, kTitle, MB_OK | MB_ICONINFORMATION);
    ADOQueryliuF->Requery();
}

// Adds picked persons to the changes of the current list. The kind comes from the checked button
// and is empty for plain person changes. Cancelling the picker gives no ids and adds nothing, but
// the grid is still requeried.
void TfrmGZupdate::btnAddClick()
{
    const QString w = currentListId();
    if (w.isEmpty()) {
        info(QStringLiteral("当前没有选择工资列表，不能继续！"));
        return;
    }
    if (!askYes(QStringLiteral("确定添加人员变化吗？")))
        return;
    const QString kind = rad_prs && rad_prs->isChecked() ? QString() : checkedKind(rad_Prs);
    // The client is taken from the list's own row and not from edtUnitID, so the picker offers
    // persons of the client the list belongs to. The id goes to the ? of the query as a parameter.
    const QString unitId = ADOQueryGZ->Value(std::max(0, cxGridDBTableView3->CurrentRow()), QStringLiteral("UnitID")).toString();
    const QStringList ids = pickPersons(
        this, QStringLiteral("select PrsID,PrsName,PrsCode,UnitID,UnitName,Sex from E_UnitPerson where UnitID=?"), unitId);
    if (!ids.isEmpty()) {
        const Outcome out = AddChangePersons(w, kind, ids);
        if (!out.ok && !out.message.isEmpty())
            info(out.message);
    }
    if (ADOQueryliuchange->Active())
        ADOQueryliuchange->Requery();
}

// Deletes one change row after a question that names the person. The row index is fixed before the
// question, so the name shown and the ID deleted come from the same row.
void TfrmGZupdate::btnDelClick()
{
    const QString w = currentListId();
    if (w.isEmpty()) {
        info(QStringLiteral("当前没有选择工资列表，不能继续！"));
        return;
    }
    if (!ADOQueryliuchange->Active() || ADOQueryliuchange->IsEmpty())
        return;
    const int row = std::max(0, grdChange->CurrentRow());
    if (!askYes(QStringLiteral("确定删除") + ADOQueryliuchange->Value(row, QStringLiteral("PrsName")).toString() +
                QStringLiteral("吗？")))
        return;
    const Outcome out = DeleteChange(w, ADOQueryliuchange->Value(row, QStringLiteral("ID")).toLongLong());
    if (!out.ok && !out.message.isEmpty())
        info(out.message);
    // Requeried after a failure too, so the grid shows what is really stored.
    ADOQueryliuchange->Requery();
}

// Edits made in the back office's change grid are held by the grid until this button writes them;
// without held edits the click does nothing.
void TfrmGZupdate::btnSaveClick()
{
    if (grdChange->HasHeldEdits())
        grdChange->SaveEdits();
}
