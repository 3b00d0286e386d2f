/*
 * Keeps the running account between the firm and one client: a book with balances, two lists for
 * ticking bills off against payments, a bill dialog, totals per client and a query window. Side
 * "8" (receivable) or "9" (payable), kept in the hidden edtRegType, decides captions, amount
 * columns and SQL. In the book window bbSearchClick fills all three grids from one client and date
 * range, and saving, editing and deleting end by calling it again. The bill dialog must be filled
 * by its opener first and then started with Prepare. SQL and writes are left to books.
 */
#include "accounts/windows/unit_zwwl.h"

#include "accounts/logic/books.h"
#include "accounts/windows/account_widgets.h"
#include "forms/base/filter_panel.h"
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using namespace gridcol;

namespace {

QDate firstOfMonth() { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1); }

// The caption and field a key wrote for a column, else the side's own.
QPair<QString, QString> sideColumn(const QHash<QString, QPair<QString, QString>>& written, const QString& name, bool bill,
                                   const QString& side)
{
    // A column written through SetGridColumn replaces both caption and field, so neither is mixed
    // with the side's own.
    if (written.contains(name))
        return written.value(name);
    // Any side but "8" gets the payable captions; callers reduce the side to "8" or "9"
    // beforehand.
    const bool rec = side == QLatin1String("8");
    if (bill)
        return {rec ? QStringLiteral("应收金额") : QStringLiteral("应付金额"), books::BillColumn(side)};
    return {rec ? QStringLiteral("收款金额") : QStringLiteral("付款金额"), books::SettleColumn(side)};
}

// Lays out the columns for the book, the two tick lists and the query window. In a tick list the
// check column comes first and can be edited; elsewhere it follows the amounts and just shows the
// state.
std::vector<TGridColumn> bookColumns(const QPair<QString, QString>& bill, const QPair<QString, QString>& settle, bool withBalance,
                                     bool tick)
{
    std::vector<TGridColumn> c;
    if (tick) {
        TGridColumn t = col(QStringLiteral("boolCheck"), QStringLiteral("勾对"), TGridColumn::Check, 40);
        t.edit = TGridColumn::WindowTick;
        c.push_back(t);
    }
    c.push_back(col(QStringLiteral("BillDate"), QStringLiteral("日期"), TGridColumn::Date, 90));
    c.push_back(text(QStringLiteral("BillCode"), QStringLiteral("单号"), 100));
    c.push_back(text(QStringLiteral("CateName"), QStringLiteral("单据类型"), 80));
    c.push_back(text(QStringLiteral("FeeKind"), QStringLiteral("费用类别"), 80));
    c.push_back(text(QStringLiteral("UnitName"), QStringLiteral("往来单位"), 160));
    // The pairs hold caption then field, while money() takes the field first, hence second before
    // first.
    c.push_back(money(bill.second, bill.first));
    c.push_back(money(settle.second, settle.first));
    if (!tick)
        c.push_back(col(QStringLiteral("boolCheck"), QStringLiteral("勾对"), TGridColumn::Check, 40));
    // The balance is a field of the book's own query, so asking for this column elsewhere needs
    // SQL that supplies it.
    if (withBalance)
        c.push_back(money(QStringLiteral("balance"), QStringLiteral("结存余额")));
    c.push_back(text(QStringLiteral("FeeName"), QStringLiteral("摘要"), 160));
    c.push_back(text(QStringLiteral("FeePrs"), QStringLiteral("经手人"), 70));
    c.push_back(text(QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70));
    c.push_back(col(QStringLiteral("ByTime"), QStringLiteral("操作日期"), TGridColumn::Date, 90));
    return c;
}

QLineEdit* readOnlyEdit(const QString& name, QWidget* parent)
{
    auto* e = NewNamed<QLineEdit>(name, parent);
    e->setReadOnly(true);
    e->setFixedWidth(100);
    return e;
}

// The client, the two dates and a hidden side in a row of the window.
void clientAndDates(QWidget* window, QHBoxLayout* row, QLineEdit** name, QLineEdit** id, TDateEdit** begin, TDateEdit** end,
                    const std::function<void()>& pick)
{
    // Creates the widgets through the caller's member pointers, so those are valid once this
    // returns. The click handler is bound to `window` and is dropped with it.
    row->addWidget(new QLabel(QStringLiteral("选择单位："), window));
    *name = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), window);
    (*name)->setReadOnly(true);
    SizeFilterField(*name, TQuickFilter::Unit, {}, 220);
    row->addWidget(*name);
    *id = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), window);
    (*id)->hide();
    auto* button = NewButton(QStringLiteral("btnSelectUnit"), QStringLiteral("选择"), window);
    row->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, window, pick);
    QLineEdit* idEdit = *id;
    // Searches go by the hidden id. Without this, an emptied name box would leave the former
    // client's id behind, and the next search would still show that client.
    QObject::connect(*name, &QLineEdit::textChanged, idEdit, [idEdit](const QString& t) {
        if (t.isEmpty())
            idEdit->clear();
    });
    row->addWidget(new QLabel(QStringLiteral("时间范围："), window));
    *begin = NewDateEdit(QStringLiteral("edtBeginDate"), window);
    row->addWidget(*begin);
    row->addWidget(new QLabel(QStringLiteral("至"), window));
    *end = NewDateEdit(QStringLiteral("edtEndDate"), window);
    row->addWidget(*end);
}

// Adds up one amount over the ticked rows. Ticks are held as ID keys, so each key is first turned
// into a row number; keys not in the list and amounts that aren't valid are passed over. Ticked
// rows of 300, nothing and 120.50 give 420.50.
Decimal tickedSum(TDataGrid* grid, TQueryDataSet* ds, const QString& field)
{
    Decimal sum = Decimal::fromInt(0);
    if (!ds->Active())
        return sum;
    const QStringList keys = grid->TickedKeys();
    for (const QString& k : keys) {
        const int row = ds->Locate(QStringLiteral("ID"), k);
        if (row >= 0) {
            const Decimal v = MoneyFromVariant(ds->Value(row, field));
            if (v.isValid())
                sum = sum + v;
        }
    }
    return sum;
}
}  // namespace

// ---- the book ----

TfrmUnitZWWL::TfrmUnitZWWL(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("单位往来帐务"));
    // The side is kept in a hidden edit that starts as "8" and may be overwritten after
    // construction, so code here asks Side() at each use and doesn't store the answer.
    edtRegType = NewNamed<QLineEdit>(QStringLiteral("edtRegType"), this);
    edtRegType->hide();
    edtRegType->setText(QStringLiteral("8"));
    auto* top = new QHBoxLayout(Panel2);
    top->setContentsMargins(0, 0, 0, 0);
    clientAndDates(this, top, &edtUnitName, &edtUnitID, &edtBeginDate, &edtEndDate, [this] { edtUnitNamePropertiesButtonClick(); });
    top->addStretch();

    // the book on the first page, the tick-off on the second
    cxPageControl1->setTabText(0, QStringLiteral("应收帐薄"));
    cxPageControl1->setTabText(1, QStringLiteral("应收对账勾销"));
    // cxTabSheet2 is the first page and cxTabSheet1 the second, against their numbers. The book's
    // grid is moved to the first page.
    cxGrid->setParent(cxTabSheet2);
    (new QVBoxLayout(cxTabSheet2))->addWidget(cxGrid);
    // Relies on the base form having given this page a QVBoxLayout; with another kind of layout
    // the static_cast would be undefined.
    auto* tick = static_cast<QVBoxLayout*>(cxTabSheet1->layout());
    // Builds one half of the tick page: a row with the total of the list and the total of the
    // ticked rows, then the grid. Label "Y" makes the bill half, any other value the payment half.
    const auto tickList = [this, tick](const QString& grid, const QString& label, QLabel** lbl, QLineEdit** total,
                                       QLineEdit** dz, TQueryDataSet** ds, TDataGrid** g, const QString& totalName,
                                       const QString& dzName) {
        auto* row = new QHBoxLayout;
        *lbl = NewNamed<QLabel>(label == QLatin1String("Y") ? QStringLiteral("lblYS") : QStringLiteral("lblSS"),
                                label == QLatin1String("Y") ? QStringLiteral("应收款") : QStringLiteral("已收款"), cxTabSheet1);
        row->addWidget(*lbl);
        row->addWidget(new QLabel(QStringLiteral("金额合计："), cxTabSheet1));
        *total = readOnlyEdit(totalName, cxTabSheet1);
        row->addWidget(*total);
        row->addWidget(new QLabel(QStringLiteral("对帐合计："), cxTabSheet1));
        *dz = readOnlyEdit(dzName, cxTabSheet1);
        row->addWidget(*dz);
        row->addStretch();
        tick->addLayout(row);
        *ds = new TQueryDataSet(this);
        *g = NewNamed<TDataGrid>(grid, cxTabSheet1);
        (*g)->SetDataSet(*ds);
        (*g)->SetEditTarget(QStringLiteral("B_ShoutPay"), QStringLiteral("ID"), TEditWrite::OnSave);
        // The equal stretch lets the two lists share the spare height evenly.
        tick->addWidget(*g, 1);
    };
    tickList(QStringLiteral("cxGrid1"), QStringLiteral("Y"), &lblYS, &edtYTotalFee, &edtYDZTotalFee, &ADOQueryY, &cxGrid1,
             QStringLiteral("edtYTotalFee"), QStringLiteral("edtYDZTotalFee"));
    tickList(QStringLiteral("cxGrid2"), QStringLiteral("S"), &lblSS, &edtSTotalFee, &edtSDZTotalFee, &ADOQueryS, &cxGrid2,
             QStringLiteral("edtSTotalFee"), QStringLiteral("edtSDZTotalFee"));
    ADOQueryY->setObjectName(QStringLiteral("ADOQueryY"));
    ADOQueryS->setObjectName(QStringLiteral("ADOQueryS"));
    // Connected after both halves exist, since updateTickTotals reads both grids whichever one
    // changed.
    for (TDataGrid* g : {cxGrid1, cxGrid2})
        connect(g->View()->model(), &QAbstractItemModel::dataChanged, this, [this] { updateTickTotals(); });

    bbAdd = AddToolItem(dxBarManager1, QStringLiteral("bbAdd"), QStringLiteral("添加单据"), true, [this] { bbAddClick(); });
    bbModify = AddToolItem(dxBarManager1, QStringLiteral("bbModify"), QStringLiteral("修改单据"), true, [this] { bbModifyClick(); });
    // Inserting an action that is already on the toolbar moves it, so the order becomes add,
    // modify, delete.
    dxBarManager1->insertAction(bbDel, bbAdd);
    dxBarManager1->insertAction(bbDel, bbModify);
    bbDel->setText(QStringLiteral("删除"));
    bbSave->setText(QStringLiteral("勾对保存"));
    bbSaveAs->setVisible(true);
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { cxPageControl1Change(); });
    // currentChanged fires on a change of page and not for the page already open, so the buttons
    // are set up once by hand.
    cxPageControl1Change();
}

// Everything but "9", blank text included, is taken as "8", so the rest of the window has two
// cases to deal with.
QString TfrmUnitZWWL::Side() const { return edtRegType->text().trimmed() == QLatin1String("9") ? QStringLiteral("9") : QStringLiteral("8"); }

// The setting is stored as well as applied, because each search rebuilds the columns from
// m_columns. Writing the same column again replaces the earlier entry.
void TfrmUnitZWWL::SetGridColumn(QString column, QString caption, QString field)
{
    m_columns.insert(column, {caption, field});
    applyColumns();
}

// Each grid has its own pair of column names, so a caption or field can be replaced in one grid
// without touching the others.
void TfrmUnitZWWL::applyColumns()
{
    const QString side = Side();
    cxGrid->SetColumns(bookColumns(sideColumn(m_columns, QStringLiteral("cxGridDBColumn_y"), true, side),
                                   sideColumn(m_columns, QStringLiteral("cxGridDBColumn_f"), false, side), true, false));
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}});
    cxGrid1->SetColumns(bookColumns(sideColumn(m_columns, QStringLiteral("cxGridDBColumn6_Y"), true, side),
                                    sideColumn(m_columns, QStringLiteral("cxGridDBColumn7_f"), false, side), false, true));
    cxGrid2->SetColumns(bookColumns(sideColumn(m_columns, QStringLiteral("cxGridDBColumn18_Y"), true, side),
                                    sideColumn(m_columns, QStringLiteral("cxGridDBColumn19_f"), false, side), false, true));
}

void TfrmUnitZWWL::FormShow()
{
    TfrmSearchForm::FormShow();
    // The side may have been changed since the window was built, so captions and fields are worked
    // out again on show.
    applyColumns();
    SetDate(edtBeginDate, firstOfMonth());
    SetDate(edtEndDate, QDate::currentDate());
    cxPageControl1->setCurrentIndex(0);
}

// Adding, changing and deleting act on the book's current row, and saving acts on the ticks, so
// each page shows just the buttons that apply to it.
void TfrmUnitZWWL::cxPageControl1Change()
{
    const bool book = cxPageControl1->currentIndex() == 0;
    bbAdd->setVisible(book);
    bbModify->setVisible(book);
    bbDel->setVisible(book);
    bbSave->setVisible(!book);
}

void TfrmUnitZWWL::edtUnitNamePropertiesButtonClick()
{
    // A cancelled pick leaves the lists as they were.
    if (PickUnit(this, edtUnitID, edtUnitName))
        bbSearchClick();
}

// Reads the book and both tick lists for the same client, side and dates, so the two pages can't
// show different ranges.
void TfrmUnitZWWL::bbSearchClick()
{
    if (edtUnitID->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择单位!"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    books::BookRange range{edtUnitID->text().trimmed(), Side(), DateOf(edtBeginDate), DateOf(edtEndDate)};
    // A blank or unreadable date leaves that end of the range open: a far past or far future day
    // stands in, and the SQL can go on using two bounds.
    if (!range.begin.isValid())
        range.begin = QDate(1900, 1, 1);
    if (!range.end.isValid())
        range.end = QDate(9999, 12, 30);
    // Comes before the queries, so the grids already look for the current side's amount fields
    // when the rows arrive.
    applyColumns();
    // The totals are worked out first because the book's SQL is built from them.
    const books::BookTotals totals = books::Totals(range);
    SqlParams params;
    const QString sql = books::BookSql(range, totals, &params);
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
    ADOQueryY->SetSQL(books::TickListSql(range, true, &params), params);
    ADOQueryY->Open();
    ADOQueryS->SetSQL(books::TickListSql(range, false, &params), params);
    ADOQueryS->Open();
    // These sums cover the whole list and come from books; the ticked sums beside them are added
    // up from the grids.
    edtYTotalFee->setText(books::TickListTotal(range, true).toString(2));
    edtSTotalFee->setText(books::TickListTotal(range, false).toString(2));
    // Called directly, so the ticked sums match the new rows without waiting for a dataChanged
    // from the grids.
    updateTickTotals();
}

// Bills are summed by the bill column and payments by the settle column. bbSaveClick reads the two
// texts back to compare them.
void TfrmUnitZWWL::updateTickTotals()
{
    edtYDZTotalFee->setText(tickedSum(cxGrid1, ADOQueryY, books::BillColumn(Side())).toString(2));
    edtSDZTotalFee->setText(tickedSum(cxGrid2, ADOQueryS, books::SettleColumn(Side())).toString(2));
}

void TfrmUnitZWWL::bbSaveClick()
{
    // Unequal sums don't block the save, they add a question: 500.00 in bills against 480.00 in
    // payments asks twice, equal sums ask once. They are compared as Decimals, so it is the value
    // that counts and not the text.
    if (Decimal::fromString(edtYDZTotalFee->text()) != Decimal::fromString(edtSDZTotalFee->text()) &&
        MsgBox(QStringLiteral("当前勾对的项目不匹配，确定保存吗？"), kWarn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (MsgBox(QStringLiteral("确定要保存当前的勾对结果吗？"), kWarn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Ticks of both lists go into one save, each ID once. Just ticked rows are passed on; a row
    // without a tick isn't mentioned.
    QHash<QString, bool> ticks;
    for (TDataGrid* g : {cxGrid1, cxGrid2})
        for (const QString& k : g->TickedKeys())
            ticks.insert(k, true);
    if (!ticks.isEmpty()) {
        const settlement::Outcome out = books::SaveTicks(ticks);
        // Leaves before the search, which would read the lists again while the user still needs
        // the ticks to retry.
        if (!out.ok) {
            ShowOutcome(this, out);
            return;
        }
    }
    // Also reached with nothing ticked; the lists are then just read again.
    bbSearchClick();
}

// Opens the bill dialog for a row of the book, or for a new bill when row is negative. Returns
// true when the dialog was accepted.
bool TfrmUnitZWWL::openBillDialog(int row)
{
    std::unique_ptr<TfrmUnitZWWLMainten> dlg(NewForm<TfrmUnitZWWLMainten>(this));
    dlg->SetCaption(QStringLiteral("往来帐务维护"));
    // Prepare loads the bill types by this side, so it has to be set before that call.
    dlg->edtRegType->setText(Side());
    dlg->edtUnitID->setText(edtUnitID->text());
    dlg->edtUnitName->setText(edtUnitName->text());
    // On both sides rad_In stands for the payment and rad_Out for the bill; just the wording
    // differs.
    const bool rec = Side() == QLatin1String("8");
    dlg->rad_In->setText(rec ? QStringLiteral("实收") : QStringLiteral("实付"));
    dlg->rad_Out->setText(rec ? QStringLiteral("应收") : QStringLiteral("应付"));
    if (row < 0) {
        // Hiding the box has a meaning: the dialog treats a hidden tick box as not ticked, both
        // for locking its fields and for saving.
        dlg->chkCheck->hide();
    } else {
        const auto v = [&](const char* f) { return ADOQuery->Value(row, QLatin1String(f)); };
        dlg->edtID->setText(v("ID").toString());
        dlg->chkCheck->show();
        dlg->chkCheck->setChecked(v("boolCheck").toString() == QLatin1String("1"));
        // The date is set before the month, because a new date makes the dialog derive the month
        // from it. The row's PayMonth then overwrites that, so a bill dated in March but booked
        // for February keeps February.
        dlg->edtFeeDate->setText(v("BillDate").toDate().toString(QStringLiteral("yyyy-MM-dd")));
        dlg->edtFeeMonth->setText(v("PayMonth").toString());
        dlg->edtFeePrs->setText(v("FeePrs").toString());
        dlg->cmbType->setEditText(v("FeeName").toString());
        // A kind that isn't in the dictionary gives -1 and leaves the box without a selection.
        dlg->cmbFeeKind->setCurrentIndex(dlg->cmbFeeKind->findText(v("FeeKind").toString()));
        dlg->chkAlert->setChecked(v("IsAlter").toString() == QLatin1String("1"));
        dlg->edtLastDate->setText(v("LastDate").toDate().toString(QStringLiteral("yyyy-MM-dd")));
        dlg->edtFeeType->setText(v("FeeType").toString());
        dlg->chkPay->setChecked(v("boolPay").toString() == QLatin1String("1"));
        // the amount of the row's kind: a bill's in the bill column
        const QString category = v("CateName").toString();
        // The bill type decides whether this is a bill ("Out") or a payment ("In"). When the type
        // gives no answer, the row's InOut does, and anything but OUT there counts as a payment.
        QString kind = books::CategoryKind(category, Side());
        if (kind.isEmpty())
            kind = v("InOut").toString().trimmed().toUpper() == QLatin1String("OUT") ? QStringLiteral("Out") : QStringLiteral("In");
        const bool bill = kind == QLatin1String("Out");
        // Four fields, picked by side and kind: a receivable bill is in ysje and its payment in
        // ssje, a payable bill in yfje and its payment in sfje. For side "9" with kind "In" the
        // amount shown is sfje.
        dlg->edtFactFee->setText(MoneyText(v(bill ? (rec ? "ysje" : "yfje") : (rec ? "ssje" : "sfje"))));
        // The type list is still empty at this point, so the type travels as a property and
        // Prepare selects it once the list is loaded.
        dlg->setProperty("category", category);
        // An empty caption means the box doesn't apply to this row. It then stays hidden, and the
        // save reports it as not shown.
        const QString box = books::PayBoxCaption(Side(), bill, v("FeeType").toString());
        if (!box.isEmpty()) {
            dlg->chkPay->setText(box);
            dlg->chkPay->show();
        }
    }
    // Has to be last: it looks at the id, the side, the category property and the tick box set
    // above.
    dlg->Prepare();
    return ExecDialog(dlg.get()) == QDialog::Accepted;
}

void TfrmUnitZWWL::bbAddClick()
{
    if (edtUnitID->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择单位!"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    openBillDialog(-1);
    // Searches whatever the dialog returned, because with 添加后继续 bills may have been saved before
    // it was finally cancelled.
    bbSearchClick();
}

void TfrmUnitZWWL::bbModifyClick()
{
    if (edtUnitID->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择单位!"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!ADOQuery->Active())
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    // A row without a date or an ID has no bill behind it that could be opened. The test for a
    // negative row comes first, so no value is read from an invalid row.
    if (row < 0 || ADOQuery->Value(row, QStringLiteral("BillDate")).isNull() || ADOQuery->Value(row, QStringLiteral("ID")).isNull()) {
        MsgBox(QStringLiteral("请选择一项费用!"), kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    openBillDialog(row);
    bbSearchClick();
}

// Uses the same tests as bbModifyClick to find the row, and asks before deleting, as this can't be
// undone.
void TfrmUnitZWWL::bbDelClick()
{
    if (edtUnitID->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择单位!"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!ADOQuery->Active())
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    if (row < 0 || ADOQuery->Value(row, QStringLiteral("BillDate")).isNull() || ADOQuery->Value(row, QStringLiteral("ID")).isNull()) {
        MsgBox(QStringLiteral("请选择一项费用!"), kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), kWarn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    books::DeleteRow(ADOQuery->Value(row, QStringLiteral("ID")).toString());
    // The whole book is read again rather than one line removed, since the balances of later rows
    // may depend on the deleted one.
    bbSearchClick();
    // Goes back to the row number, not to a bill: after deleting row 4 the former row 5 is
    // current. If the deleted row was the last one, the number may no longer exist and nothing is
    // selected here.
    if (ADOQuery->Active() && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
}

// Exports what the open page shows, so the tick page gives two exports, one after the other.
void TfrmUnitZWWL::bbSaveAsClick()
{
    if (cxPageControl1->currentIndex() == 0) {
        ExportGrid(cxGrid);
    } else {
        ExportGrid(cxGrid1);
        ExportGrid(cxGrid2);
    }
}

// ---- 往来帐务维护 ----

TfrmUnitZWWLMainten::TfrmUnitZWWLMainten(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("往来帐务维护"));
    cxPageControl1->setTabText(0, QStringLiteral("单据"));
    TEntryLayout f(cxTabSheet2);
    edtID = f.hidden(QStringLiteral("edtID"));
    edtRegType = f.hidden(QStringLiteral("edtRegType"));
    edtUnitID = f.hidden(QStringLiteral("edtUnitID"));
    edtFeeType = f.hidden(QStringLiteral("edtFeeType"));
    edtUnitName = f.line(QStringLiteral("edtUnitName"), QStringLiteral("单位名称："), true);
    edtFeeMonth = f.line(QStringLiteral("edtFeeMonth"), QStringLiteral("费用月份："), true);
    cmbFeeType = f.combo(QStringLiteral("cmbFeeType"), QStringLiteral("单据类型："), false, {});
    cmbFeeKind = f.combo(QStringLiteral("cmbFeeKind"), QStringLiteral("费用类别："), false,
                         GetDictValues(QStringLiteral("往来帐费用类别")));
    rad_In = NewNamed<QRadioButton>(QStringLiteral("rad_In"), QStringLiteral("实收"));
    rad_Out = NewNamed<QRadioButton>(QStringLiteral("rad_Out"), QStringLiteral("应收"));
    // The user doesn't choose between bill and payment; it follows from the bill type in
    // cmbFeeTypeChange.
    rad_In->setEnabled(false);
    rad_Out->setEnabled(false);
    f.pair(QStringLiteral("收付类型："), rad_In, rad_Out);
    cmbType = f.combo(QStringLiteral("cmbType"), QStringLiteral("摘要："), true, {});
    edtFactFee = f.line(QStringLiteral("edtFactFee"), QStringLiteral("金额："));
    edtFeeDate = f.line(QStringLiteral("edtFeeDate"), QStringLiteral("发生日期："));
    edtFeePrs = f.line(QStringLiteral("edtFeePrs"), QStringLiteral("经手人员："));
    chkAlert = NewNamed<QCheckBox>(QStringLiteral("chkAlert"), QStringLiteral("启用日期提醒"));
    f.row(QStringLiteral("费用提醒："), chkAlert);
    edtLastDate = f.line(QStringLiteral("edtLastDate"), QStringLiteral("提醒日期："));
    chkCheck = NewNamed<QCheckBox>(QStringLiteral("chkCheck"), QStringLiteral("勾对"));
    lblJZ = NewNamed<QLabel>(QStringLiteral("lblJZ"), QStringLiteral("已记账"));
    lblJZ->hide();
    f.pair(QString(), chkCheck, lblJZ);
    chkPay = f.check(QStringLiteral("chkPay"), QString());
    // Stays hidden with no caption unless openBillDialog finds one that fits the row.
    chkPay->hide();
    cmbContinue = f.check(QStringLiteral("cmbContinue"), QStringLiteral("添加后继续"));
    edtMemo = f.line(QStringLiteral("edtMemo"), QStringLiteral("备注："));
    connect(cmbFeeType, &QComboBox::currentTextChanged, this, [this] { cmbFeeTypeChange(); });
    connect(edtFeeDate, &QLineEdit::textChanged, this, [this] { edtFeeDateChange(); });
    connect(chkCheck, &QCheckBox::toggled, this, [this] { chkCheckClick(); });
}

// Finishes the dialog once the opener has filled it in. An empty id means a new bill, which gets
// today's date, the current month and the option to go on adding.
void TfrmUnitZWWLMainten::Prepare()
{
    const QString side = edtRegType->text().trimmed();
    if (edtID->text().trimmed().isEmpty()) {
        edtFeeDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        edtFeeMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
        cmbContinue->show();
    } else {
        cmbContinue->hide();
    }
    const QString category = property("category").toString();
    // Clearing and filling the list would fire currentTextChanged, and the first type added would
    // briefly become current and switch the radio buttons. The block lasts to the end of the
    // method, so the handler is called by hand below.
    QSignalBlocker block(cmbFeeType);
    cmbFeeType->clear();
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select CateName from D_BillCategory where RegType=? order by Id"), {side}))
        while (q.next())
            cmbFeeType->addItem(q.value(0).toString());
    // A new bill starts with no type, so the user has to choose one instead of keeping whichever
    // comes first. A type that is no longer listed also ends up as no selection.
    cmbFeeType->setCurrentIndex(category.isEmpty() ? -1 : cmbFeeType->findText(category));
    cmbFeeTypeChange();
    // Sets the lock even when the box never toggled, as with a new bill or an unticked row.
    chkCheckClick();
}

// If the type gives neither kind, the radio buttons stay as they are.
void TfrmUnitZWWLMainten::cmbFeeTypeChange()
{
    const QString kind = books::CategoryKind(cmbFeeType->currentText(), edtRegType->text().trimmed());
    if (kind == QLatin1String("In"))
        rad_In->setChecked(true);
    else if (kind == QLatin1String("Out"))
        rad_Out->setChecked(true);
}

void TfrmUnitZWWLMainten::edtFeeDateChange()
{
    // Runs at each keystroke, so half-typed dates are common: "2024-03-1" is not valid and leaves
    // the month alone, "2024-03-15" sets it to 202403.
    const QDate d = QDate::fromString(edtFeeDate->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        edtFeeMonth->setText(d.toString(QStringLiteral("yyyyMM")));
}

// A ticked bill is locked until its tick is removed; the box itself stays enabled for that.
// isHidden is asked rather than isVisible, because Prepare calls this before the dialog is on
// screen, when isVisible is false for each widget.
void TfrmUnitZWWLMainten::chkCheckClick()
{
    const bool locked = !chkCheck->isHidden() && chkCheck->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{cmbFeeType, cmbType, edtFactFee, edtFeePrs, edtFeeDate, edtMemo})
        w->setEnabled(!locked);
    lblJZ->setVisible(locked);
}

// Passes the fields to SaveBill, which decides whether they are accepted. After a failure the
// dialog stays open and keeps the entries.
void TfrmUnitZWWLMainten::bbSaveClick()
{
    books::BillInput in;
    in.id = edtID->text().trimmed();
    in.side = edtRegType->text().trimmed();
    in.unitId = edtUnitID->text().trimmed();
    in.unitName = edtUnitName->text().trimmed();
    in.category = cmbFeeType->currentText().trimmed();
    in.feeKind = cmbFeeKind->currentText().trimmed();
    in.summary = cmbType->currentText().trimmed();
    in.feePrs = edtFeePrs->text().trimmed();
    in.amount = edtFactFee->text();
    in.date = edtFeeDate->text();
    in.month = edtFeeMonth->text().trimmed();
    in.alert = chkAlert->isChecked();
    in.lastDate = edtLastDate->text();
    in.ticked = !chkCheck->isHidden() && chkCheck->isChecked();
    // Goes with `paid`, which is read even while its box is hidden; this flag tells SaveBill
    // whether the user could see it.
    in.payShown = !chkPay->isHidden();
    in.paid = chkPay->isChecked();
    const settlement::Outcome out = books::SaveBill(in);
    ShowOutcome(this, out);
    if (!out.ok)
        return;
    // For a new bill with 添加后继续 the dialog stays open. Summary and amount are reset, while type,
    // date and person are kept for the next bill. The id is still empty, so the next save adds
    // another one.
    if (in.id.isEmpty() && cmbContinue->isChecked()) {
        cmbType->setEditText(QString());
        edtFactFee->setText(QStringLiteral("0"));
        return;
    }
    accept();
}

// ---- 帐务往来总帐 ----

TfrmUnitZWWLTotal::TfrmUnitZWWLTotal(QWidget* parent) : TfrmListForm(parent) {}

// One row per client with the receivable and payable amounts side by side, so unlike the other
// windows this one has no side to choose.
void TfrmUnitZWWLTotal::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("帐务往来总帐");
    d.table = QStringLiteral("B_ShoutPay");
    d.sql = books::TotalSql();
    d.columns = {text(QStringLiteral("UnitID"), QStringLiteral("单位编号"), 80), text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200),
                 money(QStringLiteral("ysje"), QStringLiteral("应收金额")), money(QStringLiteral("yfje"), QStringLiteral("应付金额")),
                 money(QStringLiteral("Balance"), QStringLiteral("结存金额"))};
    d.summaries = {{QStringLiteral("ysje")}, {QStringLiteral("yfje")}, {QStringLiteral("Balance")}};
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbSetCol"),
              QStringLiteral("bbRefresh"), QStringLiteral("bbPrint"), QStringLiteral("bbSave"), QStringLiteral("bbSelect")};
    d.show = {QStringLiteral("bbSearch")};
    // FormShow runs the search itself, so opening on show as well would read the list twice.
    d.openOnShow = false;
    Describe(d);
}

void TfrmUnitZWWLTotal::FormShow()
{
    TfrmListForm::FormShow();
    bbSearchClick();
}

void TfrmUnitZWWLTotal::bbSearchClick()
{
    ADOQuery->SetSQL(books::TotalSql());
    ADOQuery->Open();
}

// ---- 往来帐务查询 ----

TfrmUnitZWWLSearch::TfrmUnitZWWLSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("单位往来帐务查询"));
    edtRegType = NewNamed<QLineEdit>(QStringLiteral("edtRegType"), this);
    edtRegType->hide();
    edtRegType->setText(QStringLiteral("8"));
    lblYS = NewNamed<QLabel>(QStringLiteral("lblYS"), this);
    lblSS = NewNamed<QLabel>(QStringLiteral("lblSS"), this);
    lblYS->hide();
    lblSS->hide();
    // The panel needs the extra height for its two rows of filters.
    Panel2->setFixedHeight(72);
    auto* rows = new QVBoxLayout(Panel2);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout;
    // Picking a client just fills in the box here; with more filters to set, the search waits for
    // the user.
    clientAndDates(this, first, &edtUnitName, &edtUnitID, &edtBeginDate, &edtEndDate, [this] { PickUnit(this, edtUnitID, edtUnitName); });
    first->addStretch();
    rows->addLayout(first);
    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("摘要："), this));
    edtFeeName = NewNamed<QLineEdit>(QStringLiteral("edtFeeName"), this);
    second->addWidget(edtFeeName);
    second->addWidget(new QLabel(QStringLiteral("单据类型："), this));
    cmbFeeType = NewNamed<QComboBox>(QStringLiteral("cmbFeeType"), this);
    second->addWidget(cmbFeeType);
    second->addWidget(new QLabel(QStringLiteral("费用类别："), this));
    cmbFeeKind = NewNamed<QComboBox>(QStringLiteral("cmbFeeKind"), this);
    second->addWidget(cmbFeeKind);
    second->addStretch();
    rows->addLayout(second);
    cxGrid->setParent(cxTabSheet2);
    (new QVBoxLayout(cxTabSheet2))->addWidget(cxGrid);
    // There is nothing to tick off in this window, so the second page is hidden.
    cxPageControl1->setTabVisible(1, false);
    bbSaveAs->setVisible(true);
}

// Stores the column without applying it: FormShow builds the grid from m_columns, so columns have
// to be written before the window is shown.
void TfrmUnitZWWLSearch::SetGridColumn(QString column, QString caption, QString field) { m_columns.insert(column, {caption, field}); }

void TfrmUnitZWWLSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    const QString side = edtRegType->text().trimmed() == QLatin1String("9") ? QStringLiteral("9") : QStringLiteral("8");
    cxGrid->SetColumns(bookColumns(sideColumn(m_columns, QStringLiteral("cxGridDBColumn_y"), true, side),
                                   sideColumn(m_columns, QStringLiteral("cxGridDBColumn_f"), false, side), false, false));
    SetDate(edtBeginDate, firstOfMonth());
    SetDate(edtEndDate, QDate::currentDate());
    // The types depend on the side and so are loaded on show. Clearing first keeps a second show
    // from listing them twice, and the blank first entry lets the user search without naming a
    // type.
    cmbFeeType->clear();
    cmbFeeType->addItem(QString());
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select CateName from D_BillCategory where RegType=? order by Id"), {side}))
        while (q.next())
            cmbFeeType->addItem(q.value(0).toString());
    cmbFeeKind->clear();
    cmbFeeKind->addItem(QString());
    cmbFeeKind->addItems(GetDictValues(QStringLiteral("往来帐费用类别")));
    cxPageControl1->setCurrentIndex(0);
}

// No client is required here: an empty id is passed on like the other filters, and SearchSql
// decides what it means. Blank dates leave the range open, as in the book.
void TfrmUnitZWWLSearch::bbSearchClick()
{
    books::SearchInput in;
    in.unitId = edtUnitID->text().trimmed();
    in.side = edtRegType->text().trimmed() == QLatin1String("9") ? QStringLiteral("9") : QStringLiteral("8");
    in.category = cmbFeeType->currentText();
    in.feeName = edtFeeName->text();
    in.feeKind = cmbFeeKind->currentText();
    in.begin = DateOf(edtBeginDate).isValid() ? DateOf(edtBeginDate) : QDate(1900, 1, 1);
    in.end = DateOf(edtEndDate).isValid() ? DateOf(edtEndDate) : QDate(9999, 12, 30);
    // Passed along with the filters, so the SQL can depend on the operator's admin flag.
    in.admin = HasAdminFlag();
    SqlParams params;
    const QString sql = books::SearchSql(in, &params);
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

void TfrmUnitZWWLSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
