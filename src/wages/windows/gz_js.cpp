/*
 * Runs the workbench where a client's wage or insurance lists are imported, calculated, corrected,
 * submitted and printed. Choosing a client loads its lists; choosing a list loads its normal rows,
 * its negative rows, the unit's fees and the person changes. The handlers check the selection,
 * settle what was typed in the grids, call a function that changes the data and then reload the
 * grids concerned. The row, list and radio button last shown are remembered, so a selection can be
 * put back when pending edits cannot be settled. One Bench value separates the wage form from its
 * insurance twin.
 */
#include "wages/windows/gz_js.h"

#include "forms/base/flow_layout.h"

#include "wages/windows/wage_window_parts.h"
#include "forms/grid/grid_columns.h"
#include "forms/base/form_seams.h"
#include "forms/base/elided_label.h"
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
#include "foundation/sys_para.h"
#include "wages/logic/wage_layouts.h"
#include "wages/logic/wage_queries.h"
#include "wages/logic/wage_changes.h"
#include "wages/logic/list_rows.h"
#include "wages/windows/gz_import.h"
#include "wages/windows/gz_update_base.h"
#include "foundation/typed_amount.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wagebench;

using namespace wagewin;

namespace {


// a list without a type is a normal one
QString typeText(const QVariant& v)
{
    // Blanks are trimmed first, so a type made of spaces is also shown as type 0.
    const QString t = v.toString().trimmed();
    return wagequeries::WageTypeName(t.isEmpty() ? QStringLiteral("0") : t);
}

// The row grids: 基本信息, 工资及费用, one band per kind, 其他. The normal
// grid is editable except the name, the net pay, the deduction brought
// forward, the personal contributions of A01..A05 and the insured flags.
void setRowColumns(TDataGrid* grid, bool negative, bool insuranceOnly)
{
    // The grid of negative rows is for reading only: this switch turns off its editable cells and
    // also leaves it without an edit target below.
    const bool edit = !negative;
    Banded b;
    // The ID column is hidden but has to stay, because the handlers read a row's key from the grid
    // through it.
    b.add(QStringLiteral("基本信息"), {col(QStringLiteral("prsname"), QStringLiteral("人员姓名")),
                                   col(QStringLiteral("ID"), QStringLiteral("ID"), TGridColumn::Number, false),
                                   col(QStringLiteral("wagemonth"), QStringLiteral("工资月份"), TGridColumn::Text, false),
                                   col(QStringLiteral("prscode"), QStringLiteral("身份证号"), TGridColumn::Text, false, edit),
                                   col(QStringLiteral("AccountCode"), QStringLiteral("银行卡号"), TGridColumn::Text, false, edit)});
    // In the insurance bench the wage columns stay in the grid and are merely invisible, so both
    // benches share one set of fields.
    const bool wage = !insuranceOnly;
    std::vector<TGridColumn> fees{
        money(QStringLiteral("yfwage"), QStringLiteral("应发工资"), wage, edit),
        money(QStringLiteral("sds"), QStringLiteral("个人所得税"), wage, edit),
        money(QStringLiteral("factwage"), QStringLiteral("实发工资"), wage),
        money(QStringLiteral("pbk1"), negative || insuranceOnly ? QStringLiteral("上月扣补") : QStringLiteral("来自上月扣补"),
              wage),
        money(QStringLiteral("ManageFee"), QStringLiteral("管理费"), wage && !negative, edit),
        money(QStringLiteral("ZGFee"), QStringLiteral("招工费"), wage, edit),
        money(QStringLiteral("ContractFee"), QStringLiteral("合同鉴证费"), wage, edit),
        money(QStringLiteral("UnitGBFee"), QStringLiteral("单位工本费"), true, edit),
        money(QStringLiteral("UnitZGFee"), QStringLiteral("单位招工费"), wage, edit),
        money(QStringLiteral("UnitContractFee"), QStringLiteral("单位合同鉴证费"), wage, edit),
        money(QStringLiteral("GBAgedFee"), QStringLiteral("养老工本费"), true, edit),
        money(QStringLiteral("GBMediFee"), QStringLiteral("医保卡工本费"), true, edit)};
    // The field name is put together from the kind, so A06 gives PrsA06Fee, the only one of these
    // that can be typed in.
    for (const QString& k : InsureKinds())
        fees.push_back(money(QStringLiteral("Prs%1Fee").arg(k), GetInsureName(k), true, edit && k == QLatin1String("A06")));
    b.add(insuranceOnly ? QStringLiteral("保险及费用") : QStringLiteral("工资及费用"), fees);
    for (const QString& k : InsureKinds()) {
        // Decides whether the kind's Fixed column is visible. For wages IsInsureOther answers for
        // each kind; for insurance only A01 has the column, under a caption of its own.
        const bool other = !insuranceOnly ? IsInsureOther(k) : k == QLatin1String("A01");
        const QString fixedCaption = !insuranceOnly ? GetInsurePrsOther(k) : QStringLiteral("大病保险");
        // Each kind repeats the same nine fields with its code as part of the name, for example
        // A01Basic, UBKA01Fee and boolA01. The two back-payment columns are visible only in the
        // normal wage grid.
        b.add(GetInsureName(k), {
            money(k + QStringLiteral("Basic"),
                  insuranceOnly && k == QLatin1String("A06") ? QStringLiteral("商保基数") : QStringLiteral("基数"), true, edit),
            money(QStringLiteral("UBK%1Fee").arg(k), QStringLiteral("单位扣补"), !negative && wage, edit),
            money(QStringLiteral("PBK%1Fee").arg(k), QStringLiteral("个人扣补"), !negative && wage, edit),
            col(k + QStringLiteral("SubType"), QStringLiteral("保险类型"), TGridColumn::Text, true, edit),
            money(k + QStringLiteral("Fixed"), fixedCaption, other, edit),
            gridcol::asRate(col(k + QStringLiteral("UnitRate"), QStringLiteral("单位比例(%)"), TGridColumn::Number, true, edit)),
            gridcol::asRate(col(k + QStringLiteral("PrsRate"), QStringLiteral("个人比例(%)"), TGridColumn::Number, true, edit)),
            money(k + QStringLiteral("ABS"), QStringLiteral("绝对数"), true, edit),
            col(QStringLiteral("bool") + k, QStringLiteral("是否参保"), TGridColumn::Check)});
    }
    // The last band differs by grid: negative rows show how they were settled, normal wage rows
    // get two fees that can be edited, and normal insurance rows have no such band.
    if (negative)
        b.add(QStringLiteral("其他"), {col(QStringLiteral("BoolDone"), QStringLiteral("是否处理"), TGridColumn::Check),
                                    col(QStringLiteral("DoneType"), QStringLiteral("处理类型")),
                                    money(QStringLiteral("ghfee"), QStringLiteral("工会费")),
                                    money(QStringLiteral("prsotherfee1"), QStringLiteral("其他费用"))});
    else if (wage)
        b.add(QStringLiteral("其他"), {money(QStringLiteral("PrsOtherFee1"), QStringLiteral("其他扣补"), true, true),
                                    money(QStringLiteral("ghfee"), QStringLiteral("工会费"), true, true)});
    setRowGrid(grid, b.columns, b.bands);
    // Several rows can be marked, which the column update needs when it is applied to the selected
    // rows.
    grid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (edit)
        grid->SetEditTarget(QStringLiteral("B_MonthWage"), QStringLiteral("ID"));
}

void setFeeColumns(TDataGrid* grid, bool insuranceOnly)
{
    const bool wage = !insuranceOnly;
    std::vector<TGridColumn> c{col(QStringLiteral("ID"), QStringLiteral("ID"), TGridColumn::Number, false),
                               col(QStringLiteral("wagemonth"), QStringLiteral("工资月份"), TGridColumn::Text, wage),
                               money(QStringLiteral("monthfee1"), QStringLiteral("费用合计")),
                               money(QStringLiteral("ManageFee"), QStringLiteral("管理费"), true, true),
                               col(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                               money(QStringLiteral("tieshui"), QStringLiteral("贴税"), true, true),
                               col(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), TGridColumn::Text),
                               col(QStringLiteral("PrsCount"), QStringLiteral("人数"), TGridColumn::Number, true, true),
                               money(QStringLiteral("CompoYLJ"), QStringLiteral("工伤预留金"), true, true),
                               money(QStringLiteral("yfwage"), QStringLiteral("应发工资"), wage)};
    for (const QString& k : InsureKinds())
        c.push_back(money(QStringLiteral("unit%1Fee").arg(k), GetInsureName(k), true, k == QLatin1String("A06")));
    c.push_back(money(QStringLiteral("factwage"), QStringLiteral("实发工资"), wage));
    for (const QString& k : InsureKinds())
        c.push_back(money(QStringLiteral("UBK%1Fee").arg(k), GetInsureName(k) + QStringLiteral("补缴"), wage,
                          k == QLatin1String("A06")));
    // Each welfare fee brings three neighbouring columns, an amount, a surcharge rate and a
    // surcharge amount: for i = 2 these are other2Fee, other2TieshuiRate and other2TieshuiFee.
    for (int i = 1; i <= 3; ++i) {
        c.push_back(money(QStringLiteral("other%1Fee").arg(i), QStringLiteral("福利费%1").arg(i), wage, true));
        c.push_back(gridcol::asRate(col(QStringLiteral("other%1TieshuiRate").arg(i), QStringLiteral("福利费%1贴税率").arg(i),
                                        TGridColumn::Number, wage, true)));
        c.push_back(money(QStringLiteral("other%1TieshuiFee").arg(i), QStringLiteral("福利费%1贴税").arg(i), wage, true));
    }
    c.push_back(money(QStringLiteral("UnitGBTotalFee"), insuranceOnly ? QStringLiteral("单位工本合计") : QStringLiteral("单位其他")));
    c.push_back(money(QStringLiteral("PayWage"), QStringLiteral("已付工资总额"), wage, true));
    grid->SetColumns(c);
    grid->SetSummaries({{QStringLiteral("monthfee1"), TGridSummary::Sum, 2},
                        {QStringLiteral("ManageFee"), TGridSummary::Sum, 2},
                        {QStringLiteral("PrsCount"), TGridSummary::Sum, 0}});
    grid->SetEditTarget(QStringLiteral("B_MonthUnitFee"), QStringLiteral("ID"));
}

}  // namespace

TfrmGZJS::TfrmGZJS(QWidget* parent) : TfrmGZJS(Bench::Wage, parent) {}

// Builds the whole window for either bench. The order matters: the grids and their datasets come
// first, then the guards that watch the grids, then the signals, and only at the end are the
// datasets opened and the clients loaded. Pages and buttons that one bench does not use are hidden
// or not created.
TfrmGZJS::TfrmGZJS(Bench bench, QWidget* parent) : TfrmWageBench(parent), m_bench(bench)
{
    const bool bx = bench == Bench::Insurance;
    SetCaption(bx ? QStringLiteral("保险导入与计算") : QStringLiteral("工资导入与计算"));
    // The item number is cast directly to PrintItem, so these captions must stay in the order of
    // that enumeration.
    BuildToolbar({QStringLiteral("分汇总打印"), QStringLiteral("总汇总打印"), QStringLiteral("工资表打印"), QStringLiteral("工资条打印"),
                  QStringLiteral("汇总设计"), QStringLiteral("工资表设计"), QStringLiteral("工资条设计")},
                 [this](int item) { PrintClick(static_cast<PrintItem>(item)); });
    // The one column update the workbench offers among its spare items
    // (保存, 工资导出, 显示更多 and 查找 stay hidden).
    bbUpdateBase = new QAction(QStringLiteral("更新列值"), dxBarManager1);
    bbUpdateBase->setObjectName(QStringLiteral("bbUpdateBase"));
    bbUpdateBase->setToolTip(QStringLiteral("更新列值"));
    dxBarManager1->insertAction(barClose, bbUpdateBase);
    connect(bbUpdateBase, &QAction::triggered, this, [this] { bbUpdateBaseClick(); });

    auto* split = new QSplitter(Qt::Horizontal, this);
    FormLayout()->addWidget(split, 1);
    // the clients
    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    lv->addLayout(BuildUnitFilter(left, QStringLiteral("查找")));
    cxGridUnit = newGrid(QStringLiteral("cxGridUnit"), &ADOQueryUnitList, left);
    cxGridUnit->SetColumns({col(QStringLiteral("unitname"), QStringLiteral("单位名称"), TGridColumn::Text),
                            col(QStringLiteral("unitid"), QStringLiteral("单位编号"), TGridColumn::Text, false)});
    lv->addWidget(cxGridUnit, 1);

    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    auto* top = new QHBoxLayout;
    cxGridGZ = newGrid(QStringLiteral("cxGridGZ"), &ADOQueryGZ, right);
    cxGridGZ->SetColumns({col(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                          col(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), TGridColumn::Auto, !bx),
                          col(QStringLiteral("ByTime"), QStringLiteral("导入日期"), TGridColumn::Date),
                          col(QStringLiteral("boolBoon"), QStringLiteral("工资类型"), TGridColumn::Auto, !bx),
                          col(QStringLiteral("boolSubmit"), QStringLiteral("是否提交"), TGridColumn::Check),
                          col(QStringLiteral("boolJZ"), QStringLiteral("是否记账"), TGridColumn::Check),
                          col(QStringLiteral("SendDate"), QStringLiteral("发放时间"), TGridColumn::Date, false),
                          col(QStringLiteral("SendOprName"), QStringLiteral("发放操作员"), TGridColumn::Auto, false)});
    cxGridGZ->SetColumnText(QStringLiteral("boolBoon"), typeText);
    cxGridGZ->setMaximumHeight(120);
    top->addWidget(cxGridGZ, 2);
    auto* unitForm = new QFormLayout;
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"), right);
    edtunitname->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), right);
    edtUnitID->setReadOnly(true);
    edtTieShui = NewNamed<QLineEdit>(QStringLiteral("edtTieShui"), right);
    unitForm->addRow(QStringLiteral("单位名称："), edtunitname);
    unitForm->addRow(QStringLiteral("单位编号："), edtUnitID);
    auto* tieShui = new QHBoxLayout;
    tieShui->addWidget(edtTieShui);
    tieShui->addWidget(new QLabel(QStringLiteral("%"), right));
    unitForm->addRow(QStringLiteral("贴税："), tieShui);
    lblNewUnit = NewNamed<TElidedLabel>(QStringLiteral("lblNewUnit"), right);
    lblNewUnit->setStyleSheet(QStringLiteral("color: red"));
    unitForm->addRow(lblNewUnit);
    top->addLayout(unitForm, 1);
    rv->addLayout(top);
    // A hidden field whose text is the mode switch: FullMode treats the wage bench as full while
    // it is empty.
    edtType = NewNamed<QLineEdit>(QStringLiteral("edtType"), this);
    edtType->hide();

    PageControl1 = NewNamed<QTabWidget>(QStringLiteral("PageControl1"), right);
    cxGridUnitFee = newGrid(QStringLiteral("cxGridUnitFee"), &ADOQueryunit, PageControl1);
    setFeeColumns(cxGridUnitFee, bx);
    PageControl1->addTab(cxGridUnitFee, QStringLiteral("单位费用汇总"));
    tabChange = new QWidget(PageControl1);
    auto* cv = new QVBoxLayout(tabChange);
    // the kinds and the buttons wrap in a narrow window instead of widening it
    auto* radioBar = new QWidget(tabChange);
    auto* radios = new TFlowLayout(radioBar);
    radios->setContentsMargins(0, 0, 0, 0);
    rad_prs = NewNamed<QRadioButton>(QStringLiteral("rad_prs"), QStringLiteral("人员增减"), tabChange);
    rad_prs->setChecked(true);
    radios->addWidget(rad_prs);
    // The position in rad_kind equals the position in InsureKinds, and ChosenKind depends on that
    // to turn a checked button back into its code. InsureKinds must hold at least six codes for
    // at(k).
    for (int k = 0; k < 6; ++k) {
        const QString name = GetInsureName(InsureKinds().at(k));
        rad_kind[k] = NewNamed<QRadioButton>(QStringLiteral("rad_%1").arg(InsureKinds().at(k)),
                                             bx ? name + QStringLiteral("人员增减") : name, tabChange);
        radios->addWidget(rad_kind[k]);
    }
    btnAdd = NewNamed<QPushButton>(QStringLiteral("btnAdd"), QStringLiteral("添加"), tabChange);
    btnDel = NewNamed<QPushButton>(QStringLiteral("btnDel"), QStringLiteral("删除"), tabChange);
    btnSave = NewNamed<QPushButton>(QStringLiteral("btnSave"), QStringLiteral("保存"), tabChange);
    for (QPushButton* b : {btnAdd, btnDel, btnSave})
        radios->addWidget(b);
    cv->addWidget(radioBar);
    cxGridChange = newGrid(QStringLiteral("cxGridChange"), &ADOQueryliuchange, tabChange);
    cxGridChange->SetColumns({col(QStringLiteral("wagemonth"), QStringLiteral("工资月份")),
                              [] {
                                  // The column is built in a small lambda because its two choices
                                  // can only be added once the column object exists.
                                  TGridColumn c = col(QStringLiteral("changetype"), QStringLiteral("变化类型"), TGridColumn::List,
                                                      true, true);
                                  c.items = {QStringLiteral("增加"), QStringLiteral("减少")};
                                  return c;
                              }(),
                              col(QStringLiteral("prsname"), QStringLiteral("姓名")),
                              col(QStringLiteral("sex"), QStringLiteral("性别")),
                              col(QStringLiteral("prscode"), QStringLiteral("身份证号"), TGridColumn::Text),
                              col(QStringLiteral("accountcode"), QStringLiteral("银行账号"), TGridColumn::Text),
                              col(QStringLiteral("unitid"), QStringLiteral("单位编号"), TGridColumn::Text, false),
                              col(QStringLiteral("prsid"), QStringLiteral("人员编号"), TGridColumn::Text, false),
                              money(QStringLiteral("yfwage"), QStringLiteral("应发工资"), false)});
    cxGridChange->SetSummaries({{QStringLiteral("prsname"), TGridSummary::Count, 0}});
    cxGridChange->SetEditTarget(QStringLiteral("B_WagePrsChange"), QStringLiteral("id"));
    cv->addWidget(cxGridChange, 1);
    PageControl1->addTab(tabChange, QStringLiteral("人员增减变化"));
    rv->addWidget(PageControl1, 1);

    // In the insurance bench the panel is hidden and both boxes are cleared, not just put out of
    // sight, because the calculation reads their state even when they cannot be seen. For the same
    // reason the hidden chkInsure still passes on whatever state it has.
    pnlOptions = BuildCalcOptions(QStringLiteral("pnlOptions"), right);
    for (QCheckBox* c : {chkSDS, chkFactWage})
        c->setChecked(!bx);
    chkInsure->hide();
    pnlOptions->setVisible(!bx);
    rv->addWidget(pnlOptions);

    PageControl2 = NewNamed<QTabWidget>(QStringLiteral("PageControl2"), right);
    auto* normal = new QWidget(PageControl2);
    auto* nv = new QVBoxLayout(normal);
    cxGridLiu = newGrid(QStringLiteral("cxGridLiu"), &ADOQueryliu, normal);
    setRowColumns(cxGridLiu, false, bx);
    nv->addWidget(cxGridLiu, 1);
    auto* nb = new QHBoxLayout;
    btnDelPrs = NewNamed<QPushButton>(QStringLiteral("btnDelPrs"), bx ? QStringLiteral("删除") : QStringLiteral("减少人员"), normal);
    btnAddPrs = NewNamed<QPushButton>(QStringLiteral("btnAddPrs"), bx ? QStringLiteral("添加") : QStringLiteral("添加人员"), normal);
    nb->addWidget(btnDelPrs);
    nb->addWidget(btnAddPrs);
    // These two buttons exist only in the wage bench and stay null otherwise, so every use has to
    // test them first, as the connections below do.
    if (!bx) {
        btnInsureBK = NewNamed<QPushButton>(QStringLiteral("btnInsureBK"), QStringLiteral("获取人员保险补缴费用"), normal);
        btnInsureFee = NewNamed<QPushButton>(QStringLiteral("btnInsureFee"), QStringLiteral("获取人员保险费用"), normal);
        nb->addWidget(btnInsureBK);
        nb->addWidget(btnInsureFee);
    }
    nb->addStretch();
    nv->addLayout(nb);
    PageControl2->addTab(normal, bx ? QStringLiteral("正常保险") : QStringLiteral("正常工资"));
    // The negative page is built in both benches, since LoadListDetail and refresh open its
    // dataset without asking which bench it is. For insurance it is not added as a tab and must be
    // hidden, or it would appear as a loose child on top of the tab widget.
    auto* negative = new QWidget(PageControl2);
    auto* fv = new QVBoxLayout(negative);
    cxGridLiuF = newGrid(QStringLiteral("cxGridLiuF"), &ADOQueryliuF, negative);
    setRowColumns(cxGridLiuF, true, bx);
    fv->addWidget(cxGridLiuF, 1);
    fv->addLayout(BuildSettleButtons(negative));
    if (!bx)
        PageControl2->addTab(negative, QStringLiteral("负数工资"));
    else
        negative->hide();
    rv->addWidget(PageControl2, 2);

    auto* filters = new QHBoxLayout;
    AddRowFilters(filters, right);
    rv->addLayout(filters);
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"), right);
    cxProgressBar1->hide();
    rv->addWidget(cxProgressBar1);
    split->setStretchFactor(1, 3);

    // the typed cells of the list's rows go through the list's guard: only
    // while the list is open
    const auto rowId = [](const QString& key) { return key.toLongLong(); };
    m_rowGuard = new TGridRowGuard(cxGridLiu, [rowId](const QString& key, const QHash<QString, QString>& fields) {
        return listrows::SaveWageRow(rowId(key), fields);
    });
    m_feeGuard = new TGridRowGuard(cxGridUnitFee, [rowId](const QString& key, const QHash<QString, QString>& fields) {
        return listrows::SaveFeeRow(rowId(key), fields);
    });
    m_changeGuard = new TGridRowGuard(cxGridChange, [rowId](const QString& key, const QHash<QString, QString>& fields) {
        return listrows::SaveChangeRow(rowId(key), fields);
    });

    PopupMenu1 = new QMenu(this);
    // The visibility of this item doubles as the switch for the whole menu: while it is hidden, a
    // right click on the person grids opens nothing. It is shown only when a new client has been
    // chosen.
    N2 = PopupMenu1->addAction(QStringLiteral("新单位的保险增减变化生成"), this, [this] { N2Click(); });
    N2->setObjectName(QStringLiteral("N2"));
    N2->setVisible(false);
    for (TDataGrid* g : {cxGridLiu, cxGridLiuF}) {
        g->View()->setContextMenuPolicy(Qt::CustomContextMenu);
        // The requested position is relative to the viewport of the view and not to the view
        // itself, hence the mapping through viewport().
        connect(g->View(), &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
            if (N2->isVisible())
                PopupMenu1->popup(g->View()->viewport()->mapToGlobal(p));
        });
    }

    connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { LoadUnitList(); });
    connect(Image1, &QToolButton::clicked, this, [this] { LoadUnitList(); });
    connect(cxGridUnit->View(), &QTableView::clicked, this, [this](const QModelIndex& i) { cxGridUnitCellClick(i.row()); });
    connect(cxGridGZ->View(), &QTableView::clicked, this, [this] { LoadListDetail(); });
    connect(btnAddPrs, &QPushButton::clicked, this, [this] { btnAddPrsClick(); });
    connect(btnDelPrs, &QPushButton::clicked, this, [this] { btnDelPrsClick(); });
    if (btnInsureFee) {
        connect(btnInsureFee, &QPushButton::clicked, this, [this] { btnInsureFeeClick(); });
        connect(btnInsureBK, &QPushButton::clicked, this, [this] { btnInsureBKClick(); });
    }
    connect(btnToCW, &QPushButton::clicked, this, [this] { Settle(Settlement::ToFinance); });
    connect(btnTOLastMonth, &QPushButton::clicked, this, [this] { Settle(Settlement::InsuranceAdvance); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { Settle(Settlement::ShortfallAdvance); });
    connect(rad_prs, &QRadioButton::clicked, this, [this] { rad_prsClick(); });
    // The handler hangs on clicked, which a setChecked from code does not emit. So rad_prsClick
    // can check the former button again without calling itself, and LoadListDetail has to call it
    // explicitly after checking rad_prs.
    for (QRadioButton* r : rad_kind)
        connect(r, &QRadioButton::clicked, this, [this] { rad_prsClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });

    // Comes after the columns have been set, as the layouts apply to columns that already exist.
    KeepGridLayouts({cxGridLiu, cxGridLiuF, cxGridUnitFee}, true);
    refresh();
    LoadUnitList();
}

void TfrmGZJS::FormShow()
{
    TfrmBaseForm::FormShow();
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
}

bool TfrmGZJS::FullMode() const
{
    // Insurance is always in full mode, whatever edtType holds; for wages a text in edtType leads
    // to the reduced mode without person changes.
    return m_bench == Bench::Insurance || edtType->text().isEmpty();
}

void TfrmGZJS::ApplyTypeMode()
{
    bool full;
    // When TypeMode answers false there is no mode to apply, and the buttons, the tab and the
    // columns stay as they are.
    if (!TypeMode(&full))
        return;
    btnAddPrs->setVisible(full);
    btnDelPrs->setVisible(full);
    // Index 1 is the page of person changes, by the order of the addTab calls in the constructor.
    PageControl1->setTabVisible(1, full);
    showBackPayColumns({cxGridLiu, cxGridUnitFee}, full);
}

void TfrmGZJS::LoadUnitList()
{
    const SqlFragment f = UnitListSql(m_bench, edtselectunitname->text());
    ADOQueryUnitList->SetSQL(f.sql, f.params);
    ADOQueryUnitList->Open();
}

// Leaves the old client first and takes the new one afterwards. If its pending edits cannot be
// settled, the highlight returns to the client still shown, so that the grid and the rows beneath
// it agree. The remembered row changes only once TakeUnit has accepted the new client.
void TfrmGZJS::cxGridUnitCellClick(int row)
{
    if (!SettleForClient()) {
        if (m_shownUnitRow >= 0)
            cxGridUnit->SetCurrentRow(m_shownUnitRow);
        return;
    }
    if (!TakeUnit(row))
        return;
    m_shownUnitRow = row;
    const QString unitId = edtUnitID->text();
    // The lists must be loaded before LoadListDetail below, which reads the chosen list from their
    // grid.
    LoadWageLists(unitId);
    LoadTieShui();
    // Cleared before the rows are loaded: a client without lists makes LoadListDetail return
    // early, and the previous client's count would otherwise remain.
    if (FullMode()) {
        lblTip->clear();
        lblTip->setToolTip(QString());
    }
    LoadListDetail();
    if (FullMode()) {
        const bool isNew = IsNewUnit(unitId);
        // Both the menu item and the red hint are set for old clients too, so that nothing is left
        // over from a new client chosen before.
        N2->setVisible(isNew);
        const QString hint = m_bench == Bench::Insurance ? QStringLiteral("新单位：请在下面保险表格中点右键生成本月人员增减变化")
                                                         : QStringLiteral("新单位：请在下面工资表格中点右键生成本月人员增减变化");
        lblNewUnit->setText(isNew ? hint : QString());
        lblNewUnit->setToolTip(lblNewUnit->text());
    }
}

void TfrmGZJS::LoadWageLists(const QString& unitId)
{
    OpenWageLists(unitId);
    // The remembered row belonged to the previous result and means nothing in the new one; -1
    // prevents a failed settle from jumping to it.
    m_shownListRow = -1;
}

// Leaves the four grids of a list without rows. It is used at the start, when no list is chosen,
// and after a list was submitted or deleted.
void TfrmGZJS::refresh()
{
    openEmpty({{ADOQueryliu, "B_MonthWage"},
               {ADOQueryliuF, "B_MonthWage"},
               {ADOQueryliuchange, "B_WagePrsChange"},
               {ADOQueryunit, "B_MonthUnitFee"}});
}

// Shows the list chosen in the list grid. Returns false only when edits of the rows shown before
// could not be settled; the highlight then goes back to that list and its rows stay. With no list
// chosen the grids are emptied and the answer is still true.
bool TfrmGZJS::LoadListDetail()
{
    if (!SettleGridEdits(EditGrids())) {
        if (m_shownListRow >= 0)
            cxGridGZ->SetCurrentRow(m_shownListRow);
        return false;
    }
    const QString L = ListId();
    m_shownList = L;
    m_shownListRow = L.isEmpty() ? -1 : cxGridGZ->CurrentRow();
    if (L.isEmpty()) {
        refresh();
        return true;
    }
    FillRowFilters(L);
    // the rows in the order they were imported; by sub-unit and person in
    // the order of the list's index (no sort of the whole list)
    const QString order = m_bench == Bench::Insurance ? QStringLiteral(" order by ID")
                                                      : QStringLiteral(" order by coalesce(SubUnitName,''),PrsID");
    // The two queries divide the list without gap or overlap: a net pay of 0 or more belongs to
    // the normal grid, -0.01 to the negative one. A null net pay counts as 0, so rows not yet
    // calculated appear among the normal ones.
    ADOQueryliu->SetSQL(QStringLiteral("select * from B_MonthWage where WageListID=? and coalesce(FactWage,0)>=0") + order, {L});
    ADOQueryliu->Open();
    ADOQueryliuF->SetSQL(QStringLiteral("select * from B_MonthWage where WageListID=? and coalesce(FactWage,0)<0") + order, {L});
    ADOQueryliuF->Open();
    // Every newly loaded list starts with the overall person changes, whichever kind was viewed
    // before.
    rad_prs->setChecked(true);
    rad_prsClick();
    ADOQueryunit->SetSQL(QStringLiteral("select * from B_MonthUnitFee where WageListID=?"), {L});
    ADOQueryunit->Open();
    if (FullMode()) {
        const QString tip = CountLabel(L);
        lblTip->setText(tip);
        lblTip->setToolTip(tip);
    }
    return true;
}

// Tests the client, then the surcharge rate, then the list, and stops at the first that is
// missing. The warning about overwriting comes last, so it is put only when the calculation can
// really start.
bool TfrmGZJS::ReadyToCalculate()
{
    if (!NeedUnit() || !NeedTieShui() || !NeedList())
        return false;
    return MsgBox(QStringLiteral("计算会导致现有的数据被初始化，确定计算吗？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDNO;
}

bool TfrmGZJS::NeedList()
{
    if (ListId().isEmpty()) {
        info(NoListText(m_bench));
        return false;
    }
    return true;
}

// The grid of negative rows is left out because it has no edit target and so nothing to write.
std::vector<TDataGrid*> TfrmGZJS::EditGrids() const { return {cxGridLiu, cxGridUnitFee, cxGridChange}; }

bool TfrmGZJS::PostEdits() { return PostGridEdits(); }

// Only the icon depends on the result: information for success, a warning sign for a refusal or
// failure. The text comes from the called function.
void TfrmGZJS::Show(const Outcome& o)
{
    MsgBox(o.message, kHint, MB_OK | (o.ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

// The dialog's result is not examined, because the caller reloads the lists in either case. The
// insurance twin replaces this method to open its own dialog.
void TfrmGZJS::RunImport()
{
    TfrmGZImport dlg(this);
    PrefillImport(dlg.edtunitname, dlg.edtUnitID, dlg.edtWageListID);
    ExecDialog(&dlg);
}

void TfrmGZJS::dxBarButton3Click()
{
    if (!NeedUnit())
        return;
    // Typed cells are written before the dialog opens, since the import may replace the list they
    // belong to. If they cannot be written, no import takes place.
    if (!PostEdits())
        return;
    RunImport();
    LoadWageLists(edtUnitID->text());
    LoadListDetail();
}

void TfrmGZJS::dxBarButton13Click()
{
    if (!ReadyToCalculate())
        return;
    // Written after the consent and before the calculation, so that the calculation works with the
    // values just typed.
    if (!PostEdits())
        return;
    CalcOptions o;
    o.bench = m_bench;
    o.fullMode = FullMode();
    o.insure = chkInsure->isChecked();
    o.sds = chkSDS->isChecked();
    o.factWage = chkFactWage->isChecked();
    // The entry 全部 stands for all sub-units and is passed on as an empty name; any other text
    // limits the calculation to that sub-unit.
    o.subUnit = cmbSubUnitName->currentText() == QStringLiteral("全部") ? QString() : cmbSubUnitName->currentText();
    o.rate = edtTieShui->text().trimmed();
    // A range of 0 to 0 makes the bar a busy indicator. The calculation blocks the window, so the
    // events are processed once here to paint the bar; user input is excluded, which keeps a
    // second click from starting another run.
    cxProgressBar1->setRange(0, 0);
    cxProgressBar1->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const Outcome r = CalculateList(edtUnitID->text(), ListId(), o);
    cxProgressBar1->hide();
    // Reloads even after a failure and before the message, so the grids behind the box already
    // show the stored state.
    LoadListDetail();
    Show(r);
}

void TfrmGZJS::dxBarButton14Click()
{
    if (!ReadyToCalculate())
        return;
    if (!PostEdits())
        return;
    const Outcome r = CalculateUnitTotal(edtUnitID->text(), ListId(), edtTieShui->text().trimmed());
    // Only the unit's totals are calculated here, so only their dataset is queried again; the
    // person rows keep their place.
    ADOQueryunit->Requery();
    Show(r);
}

void TfrmGZJS::barsubmitClick()
{
    if (!NeedUnit() || !NeedList())
        return;
    // The reason for a refusal is looked up before the question, so the user is not asked to
    // confirm a submission that cannot happen.
    const QString refusal = SubmitRefusal(m_bench, ListId());
    if (!refusal.isEmpty()) {
        info(refusal);
        return;
    }
    if (!askYes(m_bench == Bench::Wage ? QStringLiteral("提交后不能再修改，是否确定提交当前选中的工资列表数据？")
                                       : QStringLiteral("提交后不能再修改，是否确定提交当前选中的保险列表数据？")))
        return;
    // The last chance to store typed cells, as a submitted list can no longer be changed.
    if (!PostEdits())
        return;
    const Outcome r = SubmitList(m_bench, ListId());
    LoadWageLists(edtUnitID->text());
    // Ends without rows on display, whether or not the submission succeeded; a list has to be
    // clicked again to be shown.
    refresh();
    Show(r);
}

void TfrmGZJS::dxBarButton1Click()
{
    if (!NeedUnit() || !NeedList())
        return;
    if (!askYes(m_bench == Bench::Wage ? QStringLiteral("是否删除选中的工资列表数据吗？") : QStringLiteral("是否删除选中的保险列表数据吗？")))
        return;
    // The number is kept because the comparison below must use the list that was deleted, not
    // whatever the grid holds later.
    const QString L = ListId();
    const Outcome r = DeleteList(L);
    if (r.ok) {
        // the list's rows are gone, and what was typed in them with them;
        // rows of another list shown are written as leaving them writes
        if (m_shownList == L)
            for (TDataGrid* g : EditGrids())
                g->DiscardEdits(TDropReason::RowsRemade);
        // If another list's rows are shown and cannot be written, the reload is skipped, so that
        // what was typed in them is not lost. The outcome of the deletion is reported regardless.
        if (PostEdits()) {
            LoadWageLists(edtUnitID->text());
            refresh();
        }
    }
    Show(r);
}

void TfrmGZJS::btnAddPrsClick()
{
    if (!NeedList())
        return;
    if (!askYes(QStringLiteral("确定添加人员吗？")))
        return;
    if (!PostEdits())
        return;
    // The persons are picked only after the question and the saving of edits. The requery touches
    // the normal rows alone.
    const Outcome r = AddPersons(ListId(), PickPersons());
    ADOQueryliu->Requery();
    Show(r);
}

void TfrmGZJS::btnDelPrsClick()
{
    if (ListId().isEmpty()) {
        info(QStringLiteral("当前没有选择保险列表，不能继续！"));
        return;
    }
    const int row = cxGridLiu->CurrentRow();
    // Both tests are needed before the row is used: a grid may have no current row, and the
    // dataset may be empty.
    if (row < 0 || ADOQueryliu->IsEmpty()) {
        info(QStringLiteral("当前没有人员，不能继续！"));
        return;
    }
    if (MsgBox(QStringLiteral("确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!PostEdits())
        return;
    // The grid knows only a position; the hidden ID column supplies the key that RemovePerson
    // needs.
    const qlonglong id = cxGridLiu->DisplayText(row, cxGridLiu->ColumnByField(QStringLiteral("ID"))).toLongLong();
    const Outcome r = RemovePerson(id);
    ADOQueryliu->Requery();
    Show(r);
}

// The client is read from the chosen list and not from the client field, so the persons offered
// belong to that list.
QStringList TfrmGZJS::PickPersons()
{
    return pickPersons(this, QStringLiteral("select * from E_UnitPerson where UnitID=?"), ListValue(QStringLiteral("UnitID")));
}

// The common path of the two fetch buttons, which differ only in the question and the function
// passed in. Typed cells are saved first because the fetch works on the stored rows, and the
// normal grid is read again whatever the result.
void TfrmGZJS::FetchForRows(const QString& question, Outcome (*fetch)(const QString&))
{
    if (!NeedList())
        return;
    if (!askYes(question))
        return;
    if (!PostEdits())
        return;
    const Outcome r = fetch(ListId());
    ADOQueryliu->Requery();
    Show(r);
}

void TfrmGZJS::btnInsureFeeClick()
{
    FetchForRows(QStringLiteral("这样将会清空当前的保险费数据，确定要获取当月人员保险费用吗？"), FetchInsureFees);
}

void TfrmGZJS::btnInsureBKClick()
{
    FetchForRows(QStringLiteral("这样将会清空当前的补缴数据，确定要获取当月人员保险补缴信息吗？"), FetchBackPayments);
}

// Settles the current negative row in one of three ways. Without a current row it does nothing and
// gives no message, and there are no edits to save because this grid cannot be edited.
void TfrmGZJS::Settle(Settlement kind)
{
    const int row = cxGridLiuF->CurrentRow();
    if (row < 0 || ADOQueryliuF->IsEmpty())
        return;
    const qlonglong id = cxGridLiuF->DisplayText(row, cxGridLiuF->ColumnByField(QStringLiteral("ID"))).toLongLong();
    // The qualification is necessary: inside the class the plain name finds this member, which
    // takes one argument, and not the function in wagebench.
    ShowSettled(wagebench::Settle(kind, id));
    ADOQueryliuF->Requery();
}

// An empty answer means that rad_prs is checked, that is, the overall person changes and no single
// insurance kind.
QString TfrmGZJS::ChosenKind() const
{
    for (int k = 0; k < 6; ++k)
        if (rad_kind[k]->isChecked())
            return InsureKinds().at(k);
    return {};
}

// Switches the change grid to the checked kind. If its edits cannot be settled, the button of the
// kind still shown is checked again, so that buttons and rows agree. The kind is remembered even
// without a list, but a query is made only with one.
void TfrmGZJS::rad_prsClick()
{
    if (!SettleGridEdits({cxGridChange})) {
        if (m_shownKind)
            m_shownKind->setChecked(true);
        return;
    }
    m_shownKind = rad_prs->isChecked() ? rad_prs : nullptr;
    for (QRadioButton* r : rad_kind)
        if (r->isChecked())
            m_shownKind = r;
    const QString L = ListId();
    if (L.isEmpty())
        return;
    const SqlFragment f = wagechanges::ChangeViewSql(L, ChosenKind());
    ADOQueryliuchange->SetSQL(f.sql, f.params);
    ADOQueryliuchange->Open();
}

void TfrmGZJS::btnAddClick()
{
    if (!NeedList())
        return;
    if (!askYes(QStringLiteral("确定添加人员变化吗？")))
        return;
    if (!SettleGridEdits({cxGridChange}))
        return;
    const QStringList ids = PickPersons();
    QString error;
    // Nothing is written when the selection is empty, and a negative return value means failure.
    // The grid is read again in all these cases.
    if (!ids.isEmpty() && wagechanges::AddChangePersons(ListId(), ChosenKind(), ids, &error) < 0)
        MsgBox(QStringLiteral("添加人员失败，本次操作未做任何修改！\n") + error, kHint, MB_OK | MB_ICONSTOP);
    ADOQueryliuchange->Requery();
}

void TfrmGZJS::btnDelClick()
{
    if (!NeedList())
        return;
    const int row = cxGridChange->CurrentRow();
    if (row < 0 || ADOQueryliuchange->IsEmpty())
        return;
    // The name is for the question and the id for the deletion; both come from the dataset row at
    // the grid's current position.
    const int idField = ADOQueryliuchange->FieldIndex(QStringLiteral("id"));
    const int nameField = ADOQueryliuchange->FieldIndex(QStringLiteral("prsname"));
    if (!askYes(QStringLiteral("确定删除") + VariantToText(ADOQueryliuchange->Value(row, nameField)) + QStringLiteral("吗？")))
        return;
    if (!SettleGridEdits({cxGridChange}))
        return;
    QString error;
    if (!wagechanges::DeleteChangeRow(ADOQueryliuchange->Value(row, idField).toLongLong(), &error))
        MsgBox(QStringLiteral("删除失败，本次操作未做任何修改！\n") + error, kHint, MB_OK | MB_ICONSTOP);
    ADOQueryliuchange->Requery();
}

void TfrmGZJS::btnSaveClick()
{
    if (!NeedList())
        return;
    // Saves the change grid only; edits in the person and fee grids wait for their own guards.
    m_changeGuard->Save();
}

void TfrmGZJS::N2Click()
{
    if (!NeedUnit() || !NeedList())
        return;
    QString error;
    // Speaks up only on failure; a successful generation ends without a message.
    if (!wagechanges::GenerateNewUnitChanges(edtUnitID->text(), ListId(), OperatorInfo.OprCode, &error))
        MsgBox(QStringLiteral("生成失败，本次操作未做任何修改！\n") + error, kHint, MB_OK | MB_ICONSTOP);
}

void TfrmGZJS::bbUpdateBaseClick()
{
    if (!NeedUnit() || !NeedList())
        return;
    const QString L = ListId();
    // The typed cells of the person grid are saved before the dialog opens, so that the update and
    // the requery after it do not drop them.
    if (!m_rowGuard->Save())
        return;
    TfrmGZUpdateBase dlg(this);
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    // With rbAll the update covers the whole list and ids stays empty. Otherwise ids names the
    // rows: the current one for rbNow, else the marked ones.
    const bool all = dlg.rbAll->isChecked();
    QList<qlonglong> ids;
    if (!all) {
        const int idColumn = cxGridLiu->ColumnByField(QStringLiteral("ID"));
        const QList<int> rows = dlg.rbNow->isChecked() ? QList<int>{cxGridLiu->CurrentRow()} : cxGridLiu->SelectedRows();
        for (const int row : rows) {
            bool ok = false;
            // No current row gives -1, which is turned into a failed conversion here, since ok
            // stays false. Rows whose ID is not a number are skipped in the same way.
            const qlonglong id = row >= 0 ? cxGridLiu->DisplayText(row, idColumn).toLongLong(&ok) : 0;
            if (ok)
                ids << id;
        }
    }
    const Outcome r = UpdateColumn(L, dlg.cmbType->currentText(), ParseTypedAmount(dlg.edtBase->text(), true), all, ids);
    ADOQueryliu->Requery();
    // A success needs no message because the requeried grid shows the new values.
    if (!r.ok)
        Show(r);
}

// Sorts the seven toolbar items by two questions, summary or not and design or print, and then
// takes one path for all. Only the overall summary needs a chosen list at this point; the others
// go on with a client alone.
void TfrmGZJS::PrintClick(PrintItem item)
{
    if (!NeedUnit())
        return;
    if (item == PrintItem::Summary && !NeedList())
        return;
    const bool summary = item == PrintItem::SubSummary || item == PrintItem::Summary || item == PrintItem::SummaryDesign;
    const bool design = item == PrintItem::SummaryDesign || item == PrintItem::TableDesign || item == PrintItem::SlipDesign;
    // Slot 3 holds the summary layout, 1 the pay slip and 2 the wage table. SlipDesign, for
    // example, gives summary false, design true and slot 1, so the layout designed is the one that
    // Slip prints.
    const int slot = summary ? 3 : (item == PrintItem::Slip || item == PrintItem::SlipDesign) ? 1 : 2;
    const QString U = edtUnitID->text();
    const auto work = openSlotPrint(U, slot, [&]() -> SqlFragment {
        if (item == PrintItem::Summary)
            return wagelayouts::SummaryRowSql(U, edtunitname->text(), ListId(), m_bench == Bench::Insurance);
        if (summary)
            return {QStringLiteral("select * from B_MonthUnitFee where WageListID=?"), {ListId()}};
        // Wage tables and slips reuse the query of the normal person grid with its parameters, so
        // the paper shows the same rows in the same order as the screen.
        return {ADOQueryliu->SQL(), ADOQueryliu->Params()};
    });
    if (!work)
        return;
    if (design) {
        designSlot(this, U, slot, *work, [item] {
            // The question is put only when the wage table is designed, as the left side is false
            // for the other layouts and askYes is then not called.
            return item == PrintItem::TableDesign && askYes(QStringLiteral("是否根据工资表格式覆盖工资条报表？"));
        });
        return;
    }
    TGridReport& g = GridReport();
    // Layouts belong to the client and need not use every variable, so a value is set only where
    // the layout has its name.
    const auto text = [&g](const QString& name, const QString& value) {
        if (g.HasVariable(name))
            g.SetTextVariable(name, value);
    };
    const QString sub = cmbSubUnitName->currentText();
    // The three conditions together decide the choice, since the conditional operator binds weaker
    // than the ors. A summary prints the client's name; a wage table filtered to one sub-unit
    // prints that sub-unit's name.
    text(QStringLiteral("UnitName"), summary || sub.isEmpty() || sub == QStringLiteral("全部") ? edtunitname->text() : sub);
    text(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    if (summary) {
        text(QStringLiteral("PrsName"), OperatorInfo.OprName);
        text(QStringLiteral("UManageFee"), GetFieldValue(QStringLiteral("select ManageFee from E_UnitInfo where UnitID=?"), {U},
                                                         QStringLiteral("0")));
        const int row = cxGridUnitFee->CurrentRow();
        // The month comes from the current fee row, which EnsureRow has to make available before
        // its value is read. Without such a row the counts below are queried with an empty month.
        const QString month = row >= 0 && ADOQueryunit->EnsureRow(row)
                                  ? VariantToText(ADOQueryunit->Value(row, QStringLiteral("WageMonth")))
                                  : QString();
        for (const QString& k : InsureKinds()) {
            // The variable for the number of insured persons is the kind's code followed by N, so
            // A01 fills A01N. The overall summary leaves out A05.
            const QString name = k + QLatin1Char('N');
            if (item == PrintItem::Summary && k == QLatin1String("A05"))
                continue;
            if (g.HasVariable(name))
                g.SetVariable(name, GetFieldValue(wagelayouts::InsuredCountSql(k), {U, month}, QStringLiteral("0")));
        }
    } else {
        wageItemTexts(g, U);
    }
    g.ShowReport(this);
}

// ---- the insurance-only twin -----------------------------------------------------------

TfrmGZJS_BX::TfrmGZJS_BX(QWidget* parent) : TfrmGZJS(Bench::Insurance, parent) {}

// Replaces only the dialog. The checks before it and the reload after it stay in the base's
// dxBarButton3Click.
void TfrmGZJS_BX::RunImport()
{
    TfrmGZImport_BX dlg(this);
    PrefillImport(dlg.edtunitname, dlg.edtUnitID, dlg.edtWageListID);
    ExecDialog(&dlg);
}
