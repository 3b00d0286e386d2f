/*
 * Builds and runs the charge search for clients and for persons in one class, with m_personal
 * choosing the filters, the columns and the SQL. FormCreate builds the filter panel and the grids,
 * and FormShow fills the service lists, so FormCreate has to run first. bbSearchClick copies the
 * filter values into a ChargeSearch, turns it into SQL with parameters and opens it on ADOQuery.
 * In the client search the current row of that result then drives a second query, ADOQueryPrs,
 * through chargeClicked.
 */
#include "accounts/windows/fee_recv_search.h"

#include "accounts/logic/service_fee_queries.h"
#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/base/pick_only.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/text_helpers.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// Stores the flag only; the filter panel and the widgets stay null until FormCreate runs.
TfrmFeeRecvSearchBase::TfrmFeeRecvSearchBase(bool personal, QWidget* parent) : TfrmSearchForm(parent), m_personal(personal) {}

void TfrmFeeRecvSearchBase::FormCreate()
{
    TfrmSearchForm::FormCreate();
    SetCaption(m_personal ? QStringLiteral("个人收费查询") : QStringLiteral("单位收费查询"));
    using F = TQuickFilter;
    // The button's lambda reads m_filters when it is clicked, not when this list is built, so it
    // may refer to the panel that is created further down.
    std::vector<TQuickFilter> filters{
        {.name = "edtUnitName", .caption = "单位名称：", .kind = F::Unit, .readOnly = true, .buttonCaption = "...",
         .onButton = [this] { PickUnits(this, m_filters->IdEditor("edtUnitName"), m_filters->Editor<QLineEdit>("edtUnitName")); }},
        {.name = "edtBeginDate", .caption = "登记日期：", .kind = F::Date, .newRow = true},
        {.name = "edtEndDate", .caption = "至", .kind = F::Date}};
    if (m_personal) {
        filters.push_back({.name = "edtPrsName", .caption = "人员姓名：", .newRow = true});
        filters.push_back({.name = "edtPrsCode", .caption = "身份证号："});
    }
    filters.push_back({.name = "cmbService", .caption = "服务项目：", .kind = F::List, .newRow = true});
    if (m_personal)
        filters.push_back({.name = "cmbUpCode", .caption = "上缴单号：", .kind = F::List});
    // bbSearchClick compares the value of this filter with the caption 全部, so a change to that
    // caption has to be made there too.
    filters.push_back({.name = "rgRecv", .caption = "是否收费：", .kind = F::Radios, .items = {"全部", "已收费", "未收费"},
                       .names = {"rbAll", "rbRecv", "rbNoRecv"}, .newRow = true});
    filters.push_back({.name = "edtRecvBeginDate", .caption = "收费日期：", .kind = F::Date, .newRow = true});
    filters.push_back({.name = "edtRecvEndDate", .caption = "至", .kind = F::Date});
    if (m_personal)
        filters.push_back({.name = "chkNoShowUnitPrs", .caption = "不显示单位缴费人员", .kind = F::Check, .newRow = true});
    m_filters = new TFilterPanel(QStringLiteral("pnlFilter"), filters, cxTabSheet2);
    auto* lay = new QVBoxLayout(cxTabSheet2);
    lay->addWidget(m_filters);
    lay->addStretch(1);
    cmbService = m_filters->Editor<QComboBox>(QStringLiteral("cmbService"));
    MakePickOnly(cmbService);
    // A hidden twin of cmbService: the same index holds the service's id here and its name there.
    // serviceChanged keeps the two on the same index.
    cmbServiceID = NewNamed<QComboBox>(QStringLiteral("cmbServiceID"), cxTabSheet2);
    cmbServiceID->hide();
    // Stays null in the client search, which has no such filter; serviceChanged tests for that.
    cmbUpCode = m_personal ? m_filters->Editor<QComboBox>(QStringLiteral("cmbUpCode")) : nullptr;
    connect(cmbService, &QComboBox::currentIndexChanged, this, [this](int i) { serviceChanged(i); });

    using C = TGridColumn;
    std::vector<TGridColumn> cols;
    if (m_personal)
        cols = {{"PrsID", "人员编号", 70}, {"PrsName", "人员姓名", 70}, {"PrsCode", "身份证号", 140}};
    else
        cols = {{"UnitName", "单位名称", 160}};
    const std::vector<TGridColumn> common{{"ServiceName", "类型名称", 90},   {"standard", "收费标准", 70, C::Money},
                                          {"Unit", "单位", 50},             {"StartMonth", "起始月份", 70},
                                          {"EndMonth", "终止月份", 70},      {"Counts", "数量", 50, C::Number}};
    cols.insert(cols.end(), common.begin(), common.end());
    if (!m_personal)
        cols.push_back({"PrsCounts", "人数", 50, C::Number});
    const std::vector<TGridColumn> tail{{"ShouldRecv", "应收金额", 80, C::Money},   {"FactRecv", "实收金额", 80, C::Money},
                                        {"ByDate", "登记日期", 85, C::Date},       {"ByOprName", "登记人员", 70},
                                        {"BoolRecv", "是否收费", 60, C::Check},     {"RecvByDate", "收费日期", 85, C::Date},
                                        {"RecvByOprName", "收费人员", 70}};
    cols.insert(cols.end(), tail.begin(), tail.end());
    if (m_personal) {
        cols.push_back({"BoolUp", "是否上缴", 60, C::Check});
        cols.push_back({"UpCode", "上缴单号", 90});
        cols.push_back({"UpByDate", "上缴日期", 85, C::Date});
    }
    cols.push_back({"Invoice", "发票号", 90});
    cxGrid->SetColumns(cols);
    // The count sits on the first column, which is PrsID in the person search and UnitName in the
    // client search.
    cxGrid->SetSummaries({{cols.front().field, TGridSummary::Count}, {QStringLiteral("ShouldRecv")}, {QStringLiteral("FactRecv")}});
    if (!m_personal) {
        ADOQueryPrs = new TQueryDataSet(this);
        cxGridPrs = NewNamed<TDataGrid>(QStringLiteral("cxGridPrs"));
        cxGridPrs->SetDataSet(ADOQueryPrs);
        cxGridPrs->SetColumns({{"PrsID", "人员编号", 70},          {"PrsName", "人员姓名", 70},    {"PrsCode", "身份证号", 140},
                               {"ServiceName", "类型名称", 90},    {"standard", "收费标准", 70, C::Money},
                               {"Unit", "单位", 50},              {"StartMonth", "起始月份", 70}, {"EndMonth", "终止月份", 70},
                               {"Counts", "数量", 50, C::Number}, {"FactRecv", "实收金额", 80, C::Money}});
        cxGridPrs->SetSummaries({{QStringLiteral("PrsID"), TGridSummary::Count}, {QStringLiteral("FactRecv")}});
        auto* tabs = new QTabWidget;
        tabs->addTab(cxGridPrs, QStringLiteral("包含人员名单"));
        cxTabSheet1->layout()->addWidget(tabs);
        // Either signal reloads the persons. chargeClicked closes the detail query before opening
        // it again, so it can run repeatedly for the same row.
        connect(cxGrid, &TDataGrid::currentRowChanged, this, [this](int row) { chargeClicked(row); });
        connect(cxGrid, &TDataGrid::currentRowClicked, this, [this](int row) { chargeClicked(row); });
    }
}

void TfrmFeeRecvSearchBase::FormShow()
{
    TfrmSearchForm::FormShow();
    // Clearing and refilling would otherwise fire currentIndexChanged and call serviceChanged
    // while the two lists have different lengths.
    const QSignalBlocker block(cmbService);
    cmbService->clear();
    cmbServiceID->clear();
    // The blank first entry stands for no chosen service: its id is empty, so bbSearchClick passes
    // an empty serviceId.
    cmbService->addItem(QString());
    cmbServiceID->addItem(QString());
    // Each service must add one entry to both lists, or every later name would be paired with the
    // wrong id.
    for (const auto& s : feequery::AllServices()) {
        cmbServiceID->addItem(s.first);
        cmbService->addItem(s.second);
    }
}

// Moves the id list to the chosen service, then rebuilds the list of 上缴单号 for it. With the blank
// entry chosen, the id is empty and only the blank code remains.
void TfrmFeeRecvSearchBase::serviceChanged(int index)
{
    cmbServiceID->setCurrentIndex(index);
    if (!cmbUpCode)
        return;
    cmbUpCode->clear();
    cmbUpCode->addItem(QString());
    if (!cmbServiceID->currentText().isEmpty())
        cmbUpCode->addItems(feequery::UpCodesOf(cmbServiceID->currentText()));
}

void TfrmFeeRecvSearchBase::bbSearchClick()
{
    auto v = [this](const char* name) { return m_filters->Value(QString::fromLatin1(name)); };
    feequery::ChargeSearch s;
    // The client filter can hold several entries joined by "/"; they are split into a list.
    s.unitIds = SplitStr(v("edtUnitName"), QStringLiteral("/"));
    s.byDate1 = v("edtBeginDate");
    s.byDate2 = v("edtEndDate");
    s.serviceId = cmbServiceID->currentText();
    const QString recv = v("rgRecv");
    // 全部 becomes an empty string, while the other two captions are passed on as they are, for
    // example 未收费.
    s.received = recv == QStringLiteral("全部") ? QString() : recv;
    s.recvDate1 = v("edtRecvBeginDate");
    s.recvDate2 = v("edtRecvEndDate");
    if (m_personal) {
        s.prsName = v("edtPrsName");
        s.prsCode = v("edtPrsCode");
        s.upCode = v("cmbUpCode");
        // The check box value arrives as text: "1" means ticked, and anything else leaves the
        // condition off.
        s.ownChargesOnly = v("chkNoShowUnitPrs") == QStringLiteral("1");
    }
    const SqlFragment f = m_personal ? feequery::PersonChargesSql(s) : feequery::UnitChargesSql(s);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentIndex(1);
    // Loads the persons directly, so the detail grid matches the new result even when the grid
    // sends no row signal.
    if (!m_personal)
        chargeClicked(cxGrid->CurrentRow());
}

// Shows the persons covered by one charge. The old list is closed before the row is checked, so an
// empty result or a row of -1 leaves the detail empty instead of showing the persons of an earlier
// charge.
void TfrmFeeRecvSearchBase::chargeClicked(int row)
{
    if (!ADOQueryPrs)
        return;
    ADOQueryPrs->Close();
    if (!ADOQuery->Active() || row < 0 || ADOQuery->IsEmpty())
        return;
    // UnitFeeID is read from the dataset because it is not among the grid's columns; the query
    // therefore has to keep returning it.
    const SqlFragment f = feequery::SharesSql(ADOQuery->Value(row, QStringLiteral("UnitFeeID")).toString());
    ADOQueryPrs->SetSQL(f.sql, f.params);
    ADOQueryPrs->Open();
}

// Exports the main result only; the persons in cxGridPrs are not included.
void TfrmFeeRecvSearchBase::bbSaveAsClick() { ExportGrid(cxGrid); }
