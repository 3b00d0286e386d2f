/*
 * Lets a clerk load, edit, add, delete and save the monthly settlement sheets of one insurance
 * kind, with the system's own figures for the current sheet shown below them. The sheets live in
 * m_batch; the table model reads and writes that batch directly, and edits wait there until a save
 * or a discard. A load needs a valid kind and month, and pending changes are settled before
 * another load or the close. After the batch gains, loses or reloads rows, the handlers reset the
 * model, then select a row again and refresh the footer.
 */
#include "insurance_month/windows/insure_month_jsd.h"

#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/open_editors.h"
#include "forms/grid/view_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_print.h"
#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "insurance/windows/kind_chooser.h"
#include "foundation/dialect.h"
#include "insurance_month/logic/month_list.h"
#include "insurance_month/logic/month_query.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Indexed by column number, so the order and count must match jsd::Columns(): headerData bounds
// the section by that size, not by this array's length. The position also carries meaning
// elsewhere: 2 is the code, 3 to 12 are summed in the footer, and 13 to 17 are hidden.
const char* const kCaptions[] = {"自然月份", "缴费月份", "单位编号", "职工人数", "增加人数", "恢复人数",
                                 "减少人数", "工资总额", "基数合计", "单位缴纳", "个人缴纳", "单位补缴",
                                 "个人补缴", "预缴金额", "养老保险费合计", "其他3", "其他4", "其他5"};

}  // namespace

// The sheets of the batch as the grid shows and edits them: every column but
// the code as a whole number.
class TJsdModel : public QAbstractTableModel
{
public:
    TJsdModel(jsd::Batch& batch, QObject* parent) : QAbstractTableModel(parent), m_batch(batch) {}
    // Called once the batch's rows have already changed. A reset also clears the view's current
    // row without a signal, so callers read the row they need beforehand and select one again
    // afterwards.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // A valid parent means a cell is being asked for children; a flat table has none, hence 0.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_batch.RowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(jsd::Columns().size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QString text = m_batch.Text(index.row(), index.column());
        // The editor gets the stored text unchanged, so opening a cell does not cut off decimals
        // that the display leaves out.
        if (role == Qt::EditRole)
            return text;
        if (role == Qt::DisplayRole) {
            if (index.column() == 2 || text.isEmpty())
                return text;
            // A stored 1234.00 shows as 1234; a text that is no number is shown as it stands
            // rather than hidden.
            const Decimal d = Decimal::fromString(text);
            return d.isValid() ? d.toString(0) : text;
        }
        if (role == Qt::TextAlignmentRole && index.column() != 2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // When the batch refuses the text, no dataChanged goes out, so the footer and the system
        // figures stay as they were.
        if (role != Qt::EditRole || !m_batch.SetText(index.row(), index.column(), value.toString()))
            return false;
        Q_EMIT dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(jsd::Columns().size()))
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return QString::fromUtf8(kCaptions[section]);
        if (role == Qt::UserRole)   // exported as numbers
            return section != 2;
        return {};
    }

private:
    jsd::Batch& m_batch;
};

TfrmInsureMonthJSD::TfrmInsureMonthJSD(QWidget* parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("保险结算单管理"));
    dxBarManager1 = BuildToolbar(TToolbarKind::List, &PrintMenu);
    for (const char* name : {"bbAdd", "bbDel", "bbSave", "bbSearch", "bbPrint", "bbFind", "bbSetCol", "bbSaveAs", "bbExit"})
        if (QAction* a = FindToolItem(dxBarManager1, QLatin1String(name)))
            a->setVisible(true);
    for (const char* name : {"bbEdit", "bbRefresh"})
        if (QAction* a = FindToolItem(dxBarManager1, QLatin1String(name)))
            a->setVisible(false);

    // Holds the kind code: rbType1Click writes it, and InitInsureType and reload read it.
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);
    pnlInsureTypeSel = NewKindChooser(this, rbType, [this] { rbType1Click(); });
    FormLayout()->addWidget(pnlInsureTypeSel);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(new QLabel(QStringLiteral("自然月份："), this));
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"), this);
    SizeFilterField(edtTheMonth, TQuickFilter::Month);
    monthRow->addWidget(edtTheMonth);
    monthRow->addWidget(new QLabel(QStringLiteral("（YYYYMM）"), this));
    monthRow->addStretch();
    FormLayout()->addLayout(monthRow);

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* upper = new QWidget(split);
    auto* upperBox = new QVBoxLayout(upper);
    upperBox->setContentsMargins(0, 0, 0, 0);
    cxGridDBTableView = NewNamed<QTableView>(QStringLiteral("cxGridDBTableView"), upper);
    m_model = new TJsdModel(m_batch, this);
    cxGridDBTableView->setModel(m_model);
    cxGridDBTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridDBTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    // These columns stay in the model and are merely hidden in the view, so column numbers do not
    // shift.
    for (int c = 13; c <= 17; ++c)
        cxGridDBTableView->setColumnHidden(c, true);
    upperBox->addWidget(cxGridDBTableView, 1);
    lblFooter = NewNamed<QLabel>(QStringLiteral("lblFooter"), upper);
    upperBox->addWidget(lblFooter);
    auto* lower = new QWidget(split);
    auto* lowerBox = new QVBoxLayout(lower);
    lowerBox->setContentsMargins(0, 0, 0, 0);
    lowerBox->addWidget(new QLabel(QStringLiteral("系统月保险费用核对："), lower));
    cxGrid1 = NewNamed<TDataGrid>(QStringLiteral("cxGrid1"), lower);
    ADOQuery1 = new TQueryDataSet(this);
    cxGrid1->SetDataSet(ADOQuery1);
    using gridcol::col;
    using gridcol::money;
    cxGrid1->SetColumns({col(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                         col(QStringLiteral("UnitInsureCode"), QStringLiteral("单位编号")),
                         money(QStringLiteral("InsureBasic"), QStringLiteral("基数合计")),
                         money(QStringLiteral("UnitFee"), QStringLiteral("单位缴纳")),
                         money(QStringLiteral("PrsFee"), QStringLiteral("个人缴纳")),
                         money(QStringLiteral("UBKFee"), QStringLiteral("单位补缴")),
                         money(QStringLiteral("PBKFee"), QStringLiteral("个人补缴"))});
    std::vector<TGridSummary> sums;
    for (const char* f : {"InsureBasic", "UnitFee", "PrsFee", "UBKFee", "PBKFee"})
        sums.push_back({QLatin1String(f), TGridSummary::Sum, 2});
    cxGrid1->SetSummaries(sums);
    lowerBox->addWidget(cxGrid1, 1);
    FormLayout()->addWidget(split, 1);

    // This connection has to follow setModel, because the view gets a new selection model there
    // and a connection to the earlier one would never fire.
    connect(cxGridDBTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowSystemFigures(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& index) {
        updateFooter();
        // Only the month (0) and the code (2) enter the system query, so an edit of any other
        // column needs no new query, just new footer sums.
        if (index.column() == 0 || index.column() == 2)
            ShowSystemFigures();
    });
}

TfrmInsureMonthJSD::~TfrmInsureMonthJSD() = default;

void TfrmInsureMonthJSD::FormCreate()
{
    TfrmBaseForm::FormCreate();
    edtTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
}

// The sheets' layout is kept per window caption (one per kind).
void TfrmInsureMonthJSD::FormShow()
{
    TfrmBaseForm::FormShow();
    // The layout is loaded once per section name. Showing the window again under the same name
    // keeps the column widths the clerk has set since. FormClose saves under this remembered name.
    if (m_layoutName != FColumnSection) {
        m_layoutName = FColumnSection;
        LoadViewLayout(cxGridDBTableView, m_layoutName);
    }
}

void TfrmInsureMonthJSD::bbFindClick() { FindInView(cxGridDBTableView, m_findText, m_findColumn); }
void TfrmInsureMonthJSD::bbSetColClick() { CustomizeViewColumns(FColumnSection, cxGridDBTableView); }

void TfrmInsureMonthJSD::rbType1Click()
{
    // The button's position gives the code: the third button, k = 2, yields A03. If none is
    // checked, the field keeps its value.
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked())
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
    // The title is set before InitInsureType, which takes the report name from Caption().
    setWindowTitle(GetInsureName(edtInsureType->text()) + QStringLiteral("每月保险结算单管理"));
    InitInsureType();
}

// Pending changes are not dropped by a new query: the clerk says what
// becomes of them first.
void TfrmInsureMonthJSD::InitInsureType()
{
    const QString k = edtInsureType->text();
    // Without a valid kind there is nothing to load, so this ends silently; a malformed month is
    // told to the clerk. In both cases the sheets on screen stay.
    if (!IsInsureKind(k))
        return;
    if (!IsMonthStr(edtTheMonth->text().trimmed())) {
        MsgBox(monthlist::BadMonthMessage(), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // False means the clerk cancelled, the save failed or an open cell was not accepted; the old
    // batch then stays loaded, although the kind and month fields may already name another one.
    if (m_batch.HasPending() && !askToSave())
        return;
    FTableName = monthquery::JsdTable(k);
    FReportName = Caption();
    reload();
}

void TfrmInsureMonthJSD::reload()
{
    m_batch.Load(edtInsureType->text(), edtTheMonth->text().trimmed());
    m_model->reset();
    updateFooter();
    if (m_batch.RowCount() > 0)
        cxGridDBTableView->setCurrentIndex(m_model->index(0, 0));
    // Selecting the first row already triggers this through the selection signal, but an empty
    // list selects nothing, and the figures of the earlier sheet must still be closed.
    ShowSystemFigures();
}

void TfrmInsureMonthJSD::bbSearchClick() { InitInsureType(); }

void TfrmInsureMonthJSD::ShowSystemFigures()
{
    const int row = cxGridDBTableView->currentIndex().row();
    if (row < 0 || row >= m_batch.RowCount()) {
        ADOQuery1->Close();
        return;
    }
    SqlParams params;
    // The kind comes from the batch and not from edtInsureType, since that field may already hold
    // a kind whose load was cancelled. Month and code come from the current row, including unsaved
    // edits.
    const QString sql = monthquery::JsdSystemSql(m_batch.Kind(), m_batch.Text(row, 2), m_batch.Text(row, 0), &params);
    if (sql.isEmpty())
        return;
    ADOQuery1->SetSQL(sql, params);
    ADOQuery1->Open();
}

// Sums the batch as it stands, pending edits included. Texts that are no number are skipped: 100,
// 250 and one such text give 350. Decimals are added in full and dropped only when the total is
// written.
void TfrmInsureMonthJSD::updateFooter()
{
    QStringList parts{QStringLiteral("共 %1 条").arg(m_batch.RowCount())};
    for (int c = 3; c <= 12; ++c) {
        Decimal sum = Decimal::fromInt(0);
        for (int r = 0; r < m_batch.RowCount(); ++r) {
            const Decimal d = Decimal::fromString(m_batch.Text(r, c));
            if (d.isValid())
                sum = sum + d;
        }
        parts << QString::fromUtf8(kCaptions[c]) + QLatin1Char(' ') + sum.toString(0);
    }
    lblFooter->setText(parts.join(QStringLiteral("  ")));
}

void TfrmInsureMonthJSD::bbAddClick()
{
    // The loaded batch's kind decides, so no row is added while the batch has no valid kind.
    if (!IsInsureKind(m_batch.Kind()))
        return;
    const int row = m_batch.Append();
    m_model->reset();
    // Moving to the new row fires the selection signal, which refreshes the system figures; no
    // separate call is needed.
    cxGridDBTableView->setCurrentIndex(m_model->index(row, 0));
    updateFooter();
}

// The row leaves the list without a question; it is deleted on 保存.
void TfrmInsureMonthJSD::bbDelClick()
{
    const int row = cxGridDBTableView->currentIndex().row();
    if (row < 0 || row >= m_batch.RowCount())
        return;
    m_batch.Remove(row);
    m_model->reset();
    // The selection stays at the same position, now the following row, or moves to the new last
    // one: deleting row 4 of 5 rows (0 to 4) leaves 4 rows and selects 3.
    if (m_batch.RowCount() > 0)
        cxGridDBTableView->setCurrentIndex(m_model->index(qMin(row, m_batch.RowCount() - 1), 0));
    updateFooter();
    ShowSystemFigures();
}

void TfrmInsureMonthJSD::bbSaveClick()
{
    // The open cell is committed first, because its text reaches the batch only then and
    // HasPending would otherwise miss it.
    if (!commitTyped() || !m_batch.HasPending())
        return;
    const int row = cxGridDBTableView->currentIndex().row();
    const jsd::Outcome out = m_batch.Save();
    // On failure the model is not reset, so the clerk keeps the current row and can correct it and
    // save again.
    if (!out.ok) {
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_model->reset();
    updateFooter();
    if (row >= 0 && m_batch.RowCount() > 0)
        cxGridDBTableView->setCurrentIndex(m_model->index(qMin(row, m_batch.RowCount() - 1), 0));
    ShowSystemFigures();
}

// A cell still being typed is taken up; a figure that is none stays in its
// editor, told once.
bool TfrmInsureMonthJSD::commitTyped() { return CommitOpenEditors(this); }

// True tells the caller it may replace or drop the batch: the changes were saved or, on No,
// discarded. Cancel, a failed save or an open cell that could not be committed gives false, and
// the caller must stop.
bool TfrmInsureMonthJSD::askToSave()
{
    if (!commitTyped())
        return false;
    const int answer = MsgBox(QStringLiteral("更改未保存，是否保存？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES) {
        const jsd::Outcome out = m_batch.Save();
        if (!out.ok) {
            MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return false;
        }
        return true;
    }
    m_batch.Discard();
    return true;
}

void TfrmInsureMonthJSD::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    // The order matters: the typed cell is committed before HasPending is asked, so a last edit
    // still in its editor also brings up the question. caNone keeps the window open.
    if (!commitTyped() || (m_batch.HasPending() && !askToSave())) {
        action = TCloseAction::caNone;
        return;
    }
    // The name is empty if the window was never shown; nothing is then saved, as no layout was
    // loaded.
    if (!m_layoutName.isEmpty())
        SaveViewLayout(cxGridDBTableView, m_layoutName);
    action = TCloseAction::caFree;
}

void TfrmInsureMonthJSD::bbExitClick() { Close(); }

// Prints from the model, so unsaved edits appear in the report. FReportName is filled by
// InitInsureType; until then the caption serves as the name.
void TfrmInsureMonthJSD::print(int mode)
{
    PrintReport(m_model, mode, FReportName.isEmpty() ? Caption() : FReportName);
}

void TfrmInsureMonthJSD::bbPrintClick() { print(PrintModePreview); }
void TfrmInsureMonthJSD::pbbPrintClick() { print(PrintModePrint); }
void TfrmInsureMonthJSD::pbbPrintViewClick() { print(PrintModePreview); }
void TfrmInsureMonthJSD::pbbPrintCustomClick() { print(PrintModeDesign); }
void TfrmInsureMonthJSD::pbbPrintInitClick() { print(PrintModeNewDesign); }
// Exports the model rather than the view; headerData's UserRole answer marks which columns are
// numbers.
void TfrmInsureMonthJSD::bbSaveAsClick() { ExportModel(m_model, this); }
