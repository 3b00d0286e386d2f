/*
 * Searches the stored invoice numbers by type and range and shows beneath them the charges booked
 * on the current one. bbSearchClick fills the upper grid and then calls cxGridClick, which the
 * grid's row signals also reach. That slot closes both detail datasets and reopens at most one,
 * for a number in the state 使用; invoice::InvoiceChargesSql tells whether the rows are person or
 * client charges. The two detail grids share one tab page and take turns being visible.
 */
#include "accounts/windows/invoice_search.h"

#include "accounts/logic/invoices.h"
#include "accounts/logic/service_types.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TfrmInvoiceSearch::TfrmInvoiceSearch(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("发票查询"));
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("bbSearch"), QStringLiteral("查询"), true, [this] { bbSearchClick(); });
    AddToolItem(bar, QStringLiteral("bbSaveAs"), QStringLiteral("导出"), true, [this] { bbSaveAsClick(); });
    AddToolItem(bar, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { Close(); });
    FormLayout()->addWidget(bar);
    auto* cond = new QWidget;
    auto* row = new QHBoxLayout(cond);
    row->addWidget(new QLabel(QStringLiteral("发票类型：")));
    cmbInvoiceType = NewNamed<QComboBox>(QStringLiteral("cmbInvoiceType"));
    // The blank first entry lets the clerk return to no type after having picked one.
    cmbInvoiceType->addItem(QString());
    cmbInvoiceType->addItems(servicetype::InvoiceTypes());
    row->addWidget(cmbInvoiceType);
    row->addWidget(new QLabel(QStringLiteral("票号范围：")));
    // One validator serves both boxes: digits only, up to 18 of them, and an empty box is
    // accepted.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), this);
    edtBeginCode = NewNamed<QLineEdit>(QStringLiteral("edtBeginCode"));
    edtBeginCode->setValidator(digits);
    row->addWidget(edtBeginCode);
    row->addWidget(new QLabel(QStringLiteral("至")));
    edtEndCode = NewNamed<QLineEdit>(QStringLiteral("edtEndCode"));
    edtEndCode->setValidator(digits);
    row->addWidget(edtEndCode);
    row->addStretch(1);
    FormLayout()->addWidget(cond);

    using C = TGridColumn;
    // Builds a grid together with its dataset. ds is a reference to the member pointer, so the
    // caller's member is set here; the form owns the dataset, while the grid gets its parent later
    // from the splitter or layout it is put into.
    auto grid = [this](const QString& name, TQueryDataSet*& ds, const std::vector<TGridColumn>& cols) {
        ds = new TQueryDataSet(this);
        auto* g = NewNamed<TDataGrid>(name);
        g->SetDataSet(ds);
        g->SetColumns(cols);
        g->SetSummaries({{QString(), TGridSummary::Count}});
        return g;
    };
    cxGrid = grid(QStringLiteral("cxGrid"), ADOQuery,
                  {{"ID", "序号", 50, C::Number},      {"InvoiceType", "发票类型", 70}, {"InvoiceNum", "发票号", 120},
                   {"State", "状态", 60},             {"InvoicePrs", "开票人", 70},    {"InvoiceDate", "开票日期", 85, C::Date},
                   {"FeeTotal", "发票金额", 85, C::Money}, {"ByDate", "登记日期", 85, C::Date}, {"ByOprName", "登记人员", 70},
                   {"BoolCancel", "是否退票", 60, C::Check}, {"CancelByDate", "退票日期", 85, C::Date},
                   {"CancelByPrs", "退票受理人", 80}});
    cxGridPrs = grid(QStringLiteral("cxGridPrs"), ADOQueryPrs,
                     {{"PrsID", "人员编号", 70},         {"PrsName", "人员姓名", 70},        {"PrsCode", "身份证号", 140},
                      {"FactRecv", "金额", 80, C::Money}, {"standard", "收费标准", 70, C::Money}, {"StartMonth", "起始月份", 70},
                      {"EndMonth", "终止月份", 70},       {"Counts", "数量", 50, C::Number},  {"ByDate", "登记日期", 85, C::Date},
                      {"ByOprName", "登记人员", 70},      {"BoolRecv", "是否收费", 60, C::Check},
                      {"RecvByDate", "收费日期", 85, C::Date}, {"RecvByOprName", "收费人员", 70},
                      {"BoolUp", "是否上缴", 60, C::Check}, {"UpCode", "上缴单号", 90}, {"UpByDate", "上缴日期", 85, C::Date}});
    cxGridUnit = grid(QStringLiteral("cxGridUnit"), ADOQueryUnit,
                      {{"UnitName", "单位名称", 160},      {"Invoice", "发票号", 90},           {"FactRecv", "金额", 80, C::Money},
                       {"standard", "收费标准", 70, C::Money}, {"StartMonth", "起始月份", 70},   {"EndMonth", "终止月份", 70},
                       {"Counts", "数量", 50, C::Number},  {"ByDate", "登记日期", 85, C::Date}, {"ByOprName", "登记人员", 70},
                       {"BoolRecv", "是否收费", 60, C::Check}, {"RecvByDate", "收费日期", 85, C::Date},
                       {"RecvByOprName", "收费人员", 70}});
    // The person grid is the one visible at the start, the same arrangement cxGridClick goes back
    // to before each lookup.
    cxGridUnit->hide();
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(cxGrid);
    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"));
    auto* detail = new QWidget;
    auto* detailLay = new QVBoxLayout(detail);
    detailLay->addWidget(cxGridPrs);
    detailLay->addWidget(cxGridUnit);
    cxPageControl1->addTab(detail, QStringLiteral("发票细节"));
    split->addWidget(cxPageControl1);
    FormLayout()->addWidget(split, 1);
    // Both signals share the slot, which starts from a clean state each time, so a repeated call
    // for one row merely loads the same charges again.
    connect(cxGrid, &TDataGrid::currentRowChanged, this, &TfrmInvoiceSearch::cxGridClick);
    connect(cxGrid, &TDataGrid::currentRowClicked, this, &TfrmInvoiceSearch::cxGridClick);
}

void TfrmInvoiceSearch::bbSearchClick()
{
    const SqlFragment f = invoice::SearchSql(cmbInvoiceType->currentText(), edtBeginCode->text(), edtEndCode->text());
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    // Called directly because the row number may be unchanged after a search, for example 0 both
    // times, while the invoice on it is another.
    cxGridClick(cxGrid->CurrentRow());
}

// Exports the upper list of invoices, not the charges shown below it.
void TfrmInvoiceSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmInvoiceSearch::cxGridClick(int row)
{
    // Both details are closed and the person grid is shown before the checks, so each early return
    // leaves an empty person grid instead of the charges of the previous number.
    ADOQueryPrs->Close();
    ADOQueryUnit->Close();
    cxGridUnit->hide();
    cxGridPrs->show();
    if (!ADOQuery->Active() || row < 0 || ADOQuery->IsEmpty())
        return;
    // Charges are looked up only for numbers in use; a row marked 未用 or 作废 ends here with the
    // details empty.
    if (ADOQuery->Value(row, QStringLiteral("State")).toString() != QStringLiteral("使用"))
        return;
    bool personRows = false;
    // This call also fills personRows, so it has to come before the choice of dataset and grid
    // below. With true, ADOQueryPrs is opened and cxGridPrs shown; with false, ADOQueryUnit and
    // cxGridUnit.
    const SqlFragment f = invoice::InvoiceChargesSql(ADOQuery->Value(row, QStringLiteral("InvoiceNum")).toString(), &personRows);
    TQueryDataSet* ds = personRows ? ADOQueryPrs : ADOQueryUnit;
    ds->SetSQL(f.sql, f.params);
    ds->Open();
    // The two flags are opposites, so exactly one detail grid is left unhidden, and it is the one
    // whose dataset was just opened.
    cxGridPrs->setVisible(personRows);
    cxGridUnit->setVisible(!personRows);
}
