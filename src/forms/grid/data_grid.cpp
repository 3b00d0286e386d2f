#include "forms/grid/data_grid.h"
#include "forms/grid/list_progress.h"
#include "foundation/apart_read.h"

#include "forms/report/report_print.h"

#include "foundation/column_checks.h"
#include "foundation/decimal.h"
#include "foundation/held_edits_watch.h"
#include "foundation/message_box.h"
#include "foundation/record_writer.h"
#include "foundation/row_owners.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"
#include "foundation/typed_amount.h"
#include "forms/grid/grid_band_bar.h"
#include "forms/grid/grid_cell_delegate.h"
#include "forms/grid/grid_columns_model.h"
#include "forms/grid/grid_footer.h"
#include "forms/grid/grid_header.h"
#include "forms/grid/open_editors.h"
#include "forms/grid/query_dataset.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QSqlRecord>
#include <QThread>
#include <QWaitCondition>
#include <QMutex>
#include <QVBoxLayout>
#include <utility>

namespace {
// The grid's table: wide enough for the shown columns and high enough for a
// screen of rows, so that a window opened at its own size shows its columns.
class TGridView : public QTableView
{
public:
    explicit TGridView(TDataGrid* grid) : QTableView(grid), m_grid(grid)
    {
        // the scroll bar taken to its end reaches the list's last row
        connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
            if (action == QAbstractSlider::SliderToMaximum)
                readToEnd();
        });
        connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
            if (verticalScrollBar()->value() == verticalScrollBar()->maximum())
                readToEnd();
        });
    }
    QSize sizeHint() const override
    {
        int width = 0;
        for (int c = 0; c < m_grid->ColumnCount(); ++c)
            if (m_grid->IsColumnVisible(c))
                width += m_grid->ColumnWidth(c);
        const QSize base = QTableView::sizeHint();
        const int chrome = verticalHeader()->sizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth() + 4;
        const int rows = 12 * verticalHeader()->defaultSectionSize() + horizontalHeader()->sizeHint().height();
        return QSize(std::min(std::max(base.width(), width + chrome), 1400), std::max(base.height(), rows));
    }

protected:
    // Ctrl+End stands on the list's last row, not the last read.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (action == MoveEnd && (modifiers & Qt::ControlModifier))
            readToEnd();
        return QTableView::moveCursor(action, modifiers);
    }

private:
    // The rest of the list, read piece by piece with its progress (取消
    // stops it where it is).
    void readToEnd()
    {
        if (TQueryDataSet* ds = m_grid->DataSet(); ds && ds->Active() && (!ds->AllFetched() || ds->Sorting())) {
            const QPointer<QAbstractScrollArea> alive(this);
            ReadListToEnd(ds, this);
            if (alive)
                verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        }
    }
    TDataGrid* m_grid;
};

// A value shown with `decimals` places; its own text when it is no number.
QString numberText(const QVariant& v, int decimals)
{
    const QString text = Decimal::fromVariant(v).toString(decimals);
    return text.isEmpty() ? VariantToText(v) : text;
}
}  // namespace

TDataGrid::TDataGrid(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_view = new TGridView(this);
    m_view->setObjectName(QStringLiteral("View"));
    m_view->setHorizontalHeader(new TGridHeader(m_view));
    m_bandBar = new TGridBandBar(this, this);
    m_bandBar->setObjectName(QStringLiteral("Bands"));
    m_bandBar->hide();
    m_footer = new TGridFooter(this, this);
    m_footer->setObjectName(QStringLiteral("Footer"));
    m_footer->hide();
    lay->addWidget(m_bandBar);
    lay->addWidget(m_view, 1);
    lay->addWidget(m_footer);

    m_model = new TGridColumnsModel(this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    QHeaderView* vh = m_view->verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    vh->setMinimumWidth(14);
    vh->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView* hh = m_view->horizontalHeader();
    hh->setSectionsMovable(true);
    hh->setHighlightSections(false);
    hh->setSectionsClickable(true);   // a click on a caption sorts by it
    hh->setSortIndicatorShown(true);
    hh->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setSortingEnabled(true);

    auto update = [this] {
        m_bandBar->update();
        m_footer->update();
    };
    connect(hh, &QHeaderView::sectionResized, this, [this, update](int column, int, int size) {
        if (!m_applying && column < ColumnCount())
            m_columns[size_t(column)].width = size;
        update();
    });
    connect(hh, &QHeaderView::sectionMoved, this, [this, update] {
        if (!m_applying)
            captureColumnState();
        update();
    });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, update);
    connect(hh, &QHeaderView::geometriesChanged, this, update);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& prev) {
                if (m_puttingBack)
                    return;
                if (prev.isValid() && (!cur.isValid() || cur.row() != prev.row()) && !rowLeft(prev.row())) {
                    // a value refused: the clerk stays on its row to mend it
                    PutBackRow(prev.row());
                    return;
                }
                Q_EMIT currentRowChanged(cur.isValid() ? cur.row() : -1);
            });
    m_view->setItemDelegate(new TGridCellDelegate(this));
    connect(m_view, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { Q_EMIT rowActivated(i.row()); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { Q_EMIT rowActivated(i.row()); });
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() == m_rowAtPress)
            Q_EMIT currentRowClicked(i.row());
    });
}

bool TDataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress)
        m_rowAtPress = CurrentRow();
    return QWidget::eventFilter(watched, event);
}

// The footer's aggregate read on a thread of its own; the footer is
// painted again when it is done.
struct TDataGrid::SummaryRead {
    int generation = 0;
    QString sql;
    SqlParams params;
    QList<QVariant> values;   // the aggregate's row
    bool ok = false;
    QMutex mutex;
    QWaitCondition ended;
    bool done = false;
    TApartInterrupt interrupt;
    void wait()
    {
        QMutexLocker lock(&mutex);
        while (!done)
            ended.wait(&mutex);
    }
};

TDataGrid::~TDataGrid()
{
    hide();   // a grid shown as a window: its header asks for captions while it hides
    if (m_summaryRead) {
        m_summaryRead->interrupt.Interrupt();
        m_summaryRead->wait();
    }
}

void TDataGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    tellFirstScreen();
}

// The dataset reads a screen of rows first (and a few more), so that the
// first paint waits for no more than it shows.
void TDataGrid::tellFirstScreen()
{
    if (m_ds)
        m_ds->SetFirstBlock(height() / std::max(1, m_view->verticalHeader()->defaultSectionSize()) + 4);
}

void TDataGrid::SetDataSet(TQueryDataSet* dataSet)
{
    if (!m_held.isEmpty() && dataSet != m_ds)
        NoteHeldEdits(HeldEditsEvent::DataSetSwapped, objectPath(), int(m_held.size()));
    QObject::disconnect(m_replacingLink);
    m_ds = dataSet;
    if (dataSet)
        m_replacingLink = connect(dataSet, &TQueryDataSet::rowsReplacing, this, &TDataGrid::rowsReplacing);
    tellFirstScreen();
    if (m_autoColumns) {
        m_columns.clear();
        dataSetReset();
    }
    declareFieldTypes();
    m_model->attach(dataSet);
    applyColumnState();
    summariesChanged();
}

void TDataGrid::SetColumns(const std::vector<TGridColumn>& columns)
{
    if (!m_held.isEmpty())   // held by column: settled before the columns change
        NoteHeldEdits(HeldEditsEvent::DataSetSwapped, objectPath(), int(m_held.size()), QStringLiteral("columns"));
    m_model->columnsChanging();
    m_autoColumns = columns.empty();
    m_columns = columns;
    // a described column is at least as wide as its caption with the sort mark
    const QFontMetrics captions(m_view->horizontalHeader()->font());
    for (TGridColumn& c : m_columns)
        c.width = std::max(c.width, captions.horizontalAdvance(c.caption.isEmpty() ? c.field : c.caption) + 24);
    m_order.clear();
    if (m_autoColumns)
        dataSetReset();
    for (int i = 0; i < int(m_columns.size()); ++i)
        m_order << i;
    declareFieldTypes();
    m_model->columnsChanged();
    applyColumnState();
    summariesChanged();
    if (!m_editKey.isEmpty())   // a grid given its typed columns after its edit target
        applyEditTriggers();
}

// Columns of a declared kind tell the dataset how to compare their values.
void TDataGrid::declareFieldTypes()
{
    if (!m_ds)
        return;
    for (const TGridColumn& c : m_columns) {
        if (c.field.isEmpty())
            continue;
        switch (c.kind) {
        case TGridColumn::Number:
        case TGridColumn::Money: m_ds->SetFieldType(c.field, QStringLiteral("Int")); break;
        case TGridColumn::Date: m_ds->SetFieldType(c.field, QStringLiteral("Date")); break;
        case TGridColumn::Text: m_ds->SetFieldType(c.field, QStringLiteral("Str")); break;
        default: break;
        }
    }
}

// Called while the dataset resets: with automatic columns, one column per field.
void TDataGrid::dataSetReset()
{
    if (!m_autoColumns || !m_ds)
        return;
    const QStringList fields = m_ds->FieldNames();
    QStringList current;
    for (const TGridColumn& c : m_columns)
        current << c.field;
    if (current == fields)
        return;
    std::vector<TGridColumn> cols;
    for (const QString& f : fields) {
        const int old = ColumnByField(f);
        if (old >= 0) {
            cols.push_back(m_columns[size_t(old)]);
        } else {
            TGridColumn c;
            c.field = f;
            if (m_ds->FieldType(m_ds->FieldIndex(f)) == QLatin1String("Date"))   // a whole time fits
                c.width = std::max(c.width, m_view->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12);
            cols.push_back(c);
        }
    }
    m_columns = cols;
    m_order.clear();
    for (int i = 0; i < int(m_columns.size()); ++i)
        m_order << i;
    m_model->resolveFields();
}

void TDataGrid::applyColumnState()
{
    m_applying = true;
    m_model->resolveFields();
    QHeaderView* h = m_view->horizontalHeader();
    for (int v = 0; v < m_order.size() && v < h->count(); ++v) {
        const int from = h->visualIndex(m_order.at(v));
        if (from != v && from >= 0)
            h->moveSection(from, v);
    }
    for (int c = 0; c < ColumnCount() && c < h->count(); ++c) {
        h->setSectionHidden(c, !m_columns[size_t(c)].visible);
        h->resizeSection(c, m_columns[size_t(c)].width);
    }
    applySortIndicator();
    h->viewport()->update();
    m_bandBar->setVisible(!m_bands.empty());
    m_footer->setVisible(!m_summaries.empty());
    m_applying = false;
}

// The header's indicator follows the dataset's first sort key.
void TDataGrid::applySortIndicator()
{
    QHeaderView* h = m_view->horizontalHeader();
    int sortColumn = -1;
    bool ascending = true;
    if (m_ds && !m_ds->SortKeys().empty()) {
        const auto& k = m_ds->SortKeys().front();
        for (int c = 0; c < ColumnCount(); ++c)
            if (m_model->fieldOf(c) == k.field) {
                sortColumn = c;
                ascending = k.ascending;
                break;
            }
    }
    {
        const QSignalBlocker block(h);
        h->setSortIndicator(sortColumn, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void TDataGrid::captureColumnState()
{
    QHeaderView* h = m_view->horizontalHeader();
    m_order.clear();
    for (int v = 0; v < h->count(); ++v)
        m_order << h->logicalIndex(v);
}

QString TDataGrid::ColumnCaption(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return QString();
    const TGridColumn& c = m_columns[size_t(column)];
    return c.caption.isEmpty() ? c.field : c.caption;
}

int TDataGrid::ColumnByField(const QString& field) const
{
    if (field.isEmpty())
        return -1;
    for (int i = 0; i < ColumnCount(); ++i)
        if (m_columns[size_t(i)].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TDataGrid::DataField(int column) const { return m_model->fieldOf(column); }

QList<int> TDataGrid::ColumnOrder() const { return m_order; }

int TDataGrid::VisualIndex(int column) const { return m_order.indexOf(column); }

void TDataGrid::MoveColumn(int column, int visualIndex)
{
    const int from = m_order.indexOf(column);
    if (from < 0 || visualIndex < 0 || visualIndex >= m_order.size())
        return;
    m_order.move(from, visualIndex);
    applyColumnState();
}

void TDataGrid::SetColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= ColumnCount())
        return;
    m_columns[size_t(column)].visible = visible;
    applyColumnState();
}

void TDataGrid::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount())
        return;
    m_columns[size_t(column)].width = width;
    applyColumnState();
}

void TDataGrid::PublishShownColumns()
{
    if (!m_ds)
        return;
    QVariantList shown;
    for (const report::ReportDataSet::ShownColumn& c : GridShownColumns(this))
        shown << QVariantMap{{QStringLiteral("field"), c.field},
                             {QStringLiteral("caption"), c.caption},
                             {QStringLiteral("width"), c.widthPx},
                             {QStringLiteral("format"), c.format}};
    m_ds->setProperty("shownColumns", shown);
}

void TDataGrid::FitColumnToContents(int column, int maxRows)
{
    if (column < 0 || column >= ColumnCount())
        return;
    const QFontMetrics cellFm = m_view->fontMetrics();
    const QFontMetrics headFm = m_view->horizontalHeader()->fontMetrics();
    int width = headFm.horizontalAdvance(ColumnCaption(column)) + 24;   // room for the sort mark
    const int rows = m_ds ? std::min(m_ds->LoadedCount(), maxRows) : 0;
    for (int r = 0; r < rows; ++r)
        width = std::max(width, cellFm.horizontalAdvance(DisplayText(r, column)) + 12);
    SetColumnWidth(column, width);
}

void TDataGrid::SetColumnText(const QString& field, TCellText text)
{
    if (text)
        m_cellTexts.insert(field.toLower(), std::move(text));
    else
        m_cellTexts.remove(field.toLower());
    if (m_model && m_ds && m_ds->Active())
        m_view->viewport()->update();
}

QString TDataGrid::DisplayText(int row, int column) const
{
    if (column >= 0 && column < ColumnCount() && m_columns[size_t(column)].rowNumber)
        return m_ds && row >= 0 ? QString::number(row + 1) : QString();
    const int f = DataField(column);
    if (!m_ds || f < 0)
        return QString();
    const TGridColumn& c = m_columns[size_t(column)];
    if (c.kind == TGridColumn::Check || c.edit == TGridColumn::WindowTick || c.edit == TGridColumn::StoredTick)
        return QString();   // a tick box
    if (c.edit == TGridColumn::Typed && !m_held.isEmpty()) {
        const auto held = m_held.constFind(keyText(row));
        if (held != m_held.constEnd() && held->contains(column))
            return held->value(column);
    }
    const QVariant v = m_ds->Value(row, f);
    if (!m_cellTexts.isEmpty()) {
        const auto text = m_cellTexts.constFind(c.field.toLower());
        if (text != m_cellTexts.constEnd())
            return text.value()(v);
    }
    if (c.kind == TGridColumn::Money)
        return numberText(v, c.decimals >= 0 ? c.decimals : 2);
    if (c.kind == TGridColumn::Number && c.decimals >= 0)
        return numberText(v, c.decimals);
    if (v.typeId() == QMetaType::QDateTime && !v.isNull())   // a time column shows its time, even midnight
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return VariantToText(v);
}

// ---- sort ----

void TDataGrid::SortByColumn(int column, bool ascending)
{
    m_view->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TDataGrid::ClearSort()
{
    if (m_ds)
        m_ds->SetSortKeys({});
}

QString TDataGrid::SortText() const
{
    return m_ds ? m_ds->Sort() : QString();
}

// ---- summaries and bands ----

void TDataGrid::SetSummaries(const std::vector<TGridSummary>& summaries)
{
    m_summaries = summaries;
    applyColumnState();
    summariesChanged();
}

void TDataGrid::SetBands(const std::vector<TGridBand>& bands)
{
    m_bands = bands;
    applyColumnState();
}

void TDataGrid::summariesChanged()
{
    m_summaryDirty = true;
    ++m_summaryGeneration;
    if (m_summaryRead)
        m_summaryRead->interrupt.Interrupt();   // (of rows no longer listed)
    if (!m_summaries.empty())
        QTimer::singleShot(0, m_footer, [this] {
            computeSummaries(false);
            m_footer->update();
        });
}

QString TDataGrid::SummaryText(int summary) const
{
    computeSummaries();
    return m_summaryTexts.value(summary);
}

QString TDataGrid::FooterText(int summary) const
{
    const QString text = SummaryText(summary);
    if (text.isEmpty() || summary < 0 || summary >= int(m_summaries.size())
        || m_summaries[size_t(summary)].kind != TGridSummary::Count)
        return text;
    const QString& label = m_summaries[size_t(summary)].label;
    if (!label.isEmpty())
        return label + text;
    return QStringLiteral("共 %1 条").arg(text);
}

void TDataGrid::computeSummaries(bool wait) const
{
    if (!m_summaryDirty)
        return;
    m_summaryDirty = false;
    m_summaryTexts.clear();
    if (m_summaries.empty())
        return;
    const int n = int(m_summaries.size());
    std::vector<Decimal> sums(size_t(n), Decimal::fromInt(0));
    std::vector<bool> valid(size_t(n), true);
    qint64 count = 0;
    if (!m_ds || !m_ds->Active()) {
        for (int i = 0; i < n; ++i)
            m_summaryTexts << QString();
        return;
    }
    if (m_ds->AllFetched()) {
        count = m_ds->rowCount();
        for (int i = 0; i < n; ++i) {
            const TGridSummary& s = m_summaries[size_t(i)];
            if (s.kind != TGridSummary::Sum)
                continue;
            const int f = m_ds->FieldIndex(s.field);
            if (f < 0) {
                valid[size_t(i)] = false;
                continue;
            }
            for (int r = 0; r < count; ++r) {
                const Decimal v = Decimal::fromVariant(m_ds->Value(r, f)).rounded(s.decimals);
                if (v.isValid())
                    sums[size_t(i)] = sums[size_t(i)] + v;
            }
        }
    } else {
        // Rows not read yet: one aggregate over the list's own statement.
        // Each value is rounded to the sum's decimals and summed as whole
        // units, which is exact on both engines.
        static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        QString sql = QStringLiteral("select count(*)");
        std::vector<int> column(size_t(n), -1);
        std::vector<qint64> factor(size_t(n), 1);
        int next = 1;
        for (int i = 0; i < n; ++i) {
            const TGridSummary& s = m_summaries[size_t(i)];
            if (s.kind != TGridSummary::Sum)
                continue;
            const int f = m_ds->FieldIndex(s.field);
            if (f < 0 || !ident.match(m_ds->FieldName(f)).hasMatch() || s.decimals < 0 || s.decimals > 6) {
                valid[size_t(i)] = false;
                continue;
            }
            for (int k = 0; k < s.decimals; ++k)
                factor[size_t(i)] *= 10;
            sql += QStringLiteral(", sum(round(%1*%2))").arg(m_ds->FieldName(f)).arg(factor[size_t(i)]);
            column[size_t(i)] = next++;
        }
        sql += QStringLiteral(" from (") + m_ds->SQL() + QStringLiteral(") grid_rows");
        QList<QVariant> row;
        bool read = false;
        if (ReadApartUsable()) {
            // read apart: the window answers meanwhile, the footer blank
            if (!m_summaryRead || m_summaryRead->generation != m_summaryGeneration || m_summaryRead->sql != sql
                || m_summaryRead->params != m_ds->Params())
                startSummaryRead(sql);
            if (!wait) {
                QMutexLocker lock(&m_summaryRead->mutex);
                if (!m_summaryRead->done) {
                    m_summaryDirty = true;
                    for (int i = 0; i < n; ++i)
                        m_summaryTexts << QString();
                    return;
                }
            }
            m_summaryRead->wait();
            read = m_summaryRead->ok;
            row = m_summaryRead->values;
            m_summaryRead.reset();
        }
        if (!read) {
            // (a table of the window's connection only, say: read here)
            QSqlQuery q;
            if (OpenQuery(q, sql, m_ds->Params(), nullptr, true) && q.next()) {
                read = true;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i);
            }
        }
        if (read && !row.isEmpty()) {
            count = row.at(0).toLongLong();
            for (int i = 0; i < n; ++i) {
                if (column[size_t(i)] < 0)
                    continue;
                const QVariant raw = row.value(column[size_t(i)]);
                if (raw.isNull())
                    continue;
                // whole units of the sum's last decimal place
                const Decimal units = Decimal::fromVariant(raw).rounded(0);
                sums[size_t(i)] = units.dividedBy(factor[size_t(i)], m_summaries[size_t(i)].decimals);
                if (!sums[size_t(i)].isValid())
                    valid[size_t(i)] = false;
            }
        } else {
            for (int i = 0; i < n; ++i)
                valid[size_t(i)] = false;
            count = m_ds->rowCount();
        }
    }
    for (int i = 0; i < n; ++i) {
        const TGridSummary& s = m_summaries[size_t(i)];
        if (s.kind == TGridSummary::Count)
            m_summaryTexts << QString::number(count);
        else
            m_summaryTexts << (valid[size_t(i)] ? sums[size_t(i)].toString(s.decimals) : QString());
    }
}

void TDataGrid::startSummaryRead(const QString& sql) const
{
    auto job = std::make_shared<SummaryRead>();
    job->generation = m_summaryGeneration;
    job->sql = sql;
    job->params = m_ds->Params();
    const QString connection = Connection().connectionName();
    QThread* thread = QThread::create([job, connection] {
        QList<QVariant> row;
        const bool ok = ReadApart(connection, job->sql, job->params,
                                  [&row](QSqlQuery& q) {
                                      if (q.next())
                                          for (int i = 0; i < q.record().count(); ++i)
                                              row << q.value(i);
                                      return true;
                                  },
                                  nullptr, &job->interrupt);
        QMutexLocker lock(&job->mutex);
        job->ok = ok;
        job->values = row;
        job->done = true;
        job->ended.wakeAll();
    });
    // done: the footer shows it (an aggregate of rows no longer listed is let go)
    connect(thread, &QThread::finished, m_footer, [this] {
        if (m_summaryDirty) {
            computeSummaries(false);
            m_footer->update();
        }
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_summaryRead = std::move(job);
    thread->start();
}

// ---- cursor ----

int TDataGrid::CurrentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// The cell of the row under the current column (the first shown when the
// current one is hidden or none).
QModelIndex TDataGrid::cellOfRow(int row) const
{
    int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1;
    if (column < 0 || m_view->isColumnHidden(column)) {
        column = 0;
        for (int c : m_order)
            if (!m_view->isColumnHidden(c)) {
                column = c;
                break;
            }
    }
    return m_model->index(row, column);
}

bool TDataGrid::SetCurrentRow(int row)
{
    if (m_ds && m_ds->Sorting() && row >= 0) {
        // a sort worked out apart: the row is stood on once its rows come
        // (the window answers meanwhile)
        m_rowAfterSort = row;
        return false;
    }
    m_rowAfterSort = -1;
    if (!m_ds || !m_ds->EnsureRow(row))
        return false;
    const QModelIndex idx = cellOfRow(row);
    m_view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(idx);
    return true;
}

QList<int> TDataGrid::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TDataGrid::ClickRow(int row)
{
    if (!m_ds || !m_ds->EnsureRow(row))
        return false;
    m_rowAtPress = CurrentRow();
    const QModelIndex idx = cellOfRow(row);
    Q_EMIT m_view->pressed(idx);
    m_view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(idx);
    Q_EMIT m_view->clicked(idx);
    return true;
}

void TDataGrid::PutBackRow(int row)
{
    const auto put = [this, row] {
        if (!m_ds || !m_ds->EnsureRow(row) || (CurrentRow() == row && SelectedRows() == QList<int>{row}))
            return;
        m_puttingBack = true;
        SetCurrentRow(row);
        m_puttingBack = false;
    };
    put();
    QTimer::singleShot(0, this, put);
}

void TDataGrid::SelectAll()
{
    if (m_ds && !ReadListToEnd(m_ds, this))
        return;   // (取消: nothing more selected)
    m_view->selectAll();
}

// ---- editable cells ----

namespace {
const QString kGridSaveFailed = QStringLiteral("保存失败，本次操作未做任何修改！");

// Whether a step key guards the updates of the table's rows (a key that
// guards only its inserts does not concern the grid, which never inserts).
bool updatesGuarded(const QString& table)
{
    for (const rowowners::Owner& o : rowowners::Owners())
        if (o.events != rowowners::Events::Insert && o.table.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The grid's own writer never writes a guarded row: a window that lets it
// is a program fault, told in the log and refused before anything is read
// or written.
bool refusedAsGuarded(const QString& table)
{
    if (!updatesGuarded(table))
        return false;
    qWarning("TDataGrid: rows of %s are written only through a row writer of their area's logic; nothing written",
             qPrintable(table));
    ReportSaveFailure(kGridSaveFailed);
    return true;
}
}  // namespace

void TDataGrid::SetRefusalBox(const QString& caption, int icon)
{
    m_refusalBox = [caption, icon](const QString& refusal) { MsgBox(refusal, caption, MB_OK | icon); };
}

void TDataGrid::ShowRefusal(const QString& refusal) const
{
    if (refusal.isEmpty())
        return;
    if (m_writerRefused && m_refusalBox)
        m_refusalBox(refusal);
    else
        ReportSaveFailure(refusal);
}

void TDataGrid::SetRowWriter(TRowWriter writer)
{
    if (!writer) {
        m_rowWriter = {};
        return;
    }
    m_rowWriter = [writer = std::move(writer)](const QString& key, const QHash<QString, QString>& fields, QString*) {
        return writer(key, fields) ? TRowAnswer::Stored : TRowAnswer::Refused;
    };
}

void TDataGrid::SetReasonedRowWriter(TRowWriterWithReason writer)
{
    if (!writer) {
        m_rowWriter = {};
        return;
    }
    m_rowWriter = [writer = std::move(writer)](const QString& key, const QHash<QString, QString>& fields,
                                               QString* reason) {
        if (writer(key, fields, reason))
            return TRowAnswer::Stored;
        if (*reason == kRowGoneText) {   // deleted, or made anew meanwhile
            reason->clear();
            return TRowAnswer::RowGone;
        }
        return TRowAnswer::Refused;
    };
}

bool TDataGrid::SetEditTarget(const QString& table, const QString& key, TEditWrite when)
{
    // what was typed belongs to the old table: written (or dropped by the
    // clerk's 否) before the grid takes another
    const bool another =
        table.compare(m_editTable, Qt::CaseInsensitive) != 0 || key.compare(m_editKey, Qt::CaseInsensitive) != 0;
    if (another && (!CommitEditor() || (!m_held.isEmpty() && !SettleEdits())))
        return false;
    m_editTable = table;
    m_editKey = key;
    m_editWrite = when;
    applyEditTriggers();
    return true;
}

// A typed column opens its editor as the clerk starts typing on it.
void TDataGrid::applyEditTriggers()
{
    bool typed = false;
    for (const TGridColumn& c : m_columns)
        typed = typed || c.edit == TGridColumn::Typed;
    m_view->setEditTriggers(typed ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
}

bool TDataGrid::SetEditContext(const QString& context)
{
    if (context == m_editContext)
        return true;
    if (!CommitEditor() || (!m_held.isEmpty() && !SettleEdits()))
        return false;
    m_editContext = context;
    return true;
}

// Whether a held row's edits were typed under the grid's current table,
// key column and context.
bool TDataGrid::heldHere(const QString& key) const
{
    const auto it = m_heldWhere.constFind(key);
    if (it == m_heldWhere.constEnd())
        return true;   // held again by RestoreHeldEdits under the current ones
    return it->table.compare(m_editTable, Qt::CaseInsensitive) == 0 &&
           it->key.compare(m_editKey, Qt::CaseInsensitive) == 0 && it->context == m_editContext;
}

void TDataGrid::SetEditColumn(const QString& field, const QString& column)
{
    m_editColumns.insert(field.toLower(), column);
}

int TDataGrid::firstTickColumn() const
{
    for (int c = 0; c < ColumnCount(); ++c)
        if (m_columns[size_t(c)].edit == TGridColumn::WindowTick || m_columns[size_t(c)].edit == TGridColumn::StoredTick)
            return c;
    return -1;
}

QString TDataGrid::keyText(int row) const
{
    return m_ds ? VariantToText(m_ds->Value(row, m_editKey.isEmpty() ? QStringLiteral("ID") : m_editKey)) : QString();
}

bool TDataGrid::IsTicked(int row, int column) const
{
    if (column < 0)
        column = firstTickColumn();
    if (column < 0 || column >= ColumnCount() || !m_ds)
        return false;
    if (m_columns[size_t(column)].edit == TGridColumn::WindowTick)
        return m_ticks.value(column).contains(keyText(row));
    if (m_columns[size_t(column)].edit == TGridColumn::Typed && !m_held.isEmpty()) {
        const auto held = m_held.constFind(keyText(row));
        if (held != m_held.constEnd() && held->contains(column))
            return held->value(column) == QLatin1String("1");
    }
    const QString stored = VariantToText(m_ds->Value(row, DataField(column))).trimmed();
    const QStringList& ticked = m_columns[size_t(column)].tickedValues;
    return ticked.isEmpty() ? stored == QLatin1String("1") : ticked.contains(stored);
}

bool TDataGrid::SetTicked(int row, bool on, int column)
{
    if (column < 0)
        column = firstTickColumn();
    if (column < 0 || column >= ColumnCount() || !m_ds || !m_ds->EnsureRow(row))
        return false;
    const TGridColumn& c = m_columns[size_t(column)];
    if (c.edit == TGridColumn::WindowTick) {
        if (on)
            m_ticks[column].insert(keyText(row));
        else
            m_ticks[column].remove(keyText(row));
    } else if (c.edit == TGridColumn::StoredTick) {
        if (refusedAsGuarded(m_editTable))
            return false;
        const QString flag = on ? QStringLiteral("1") : QStringLiteral("0");
        if (!ExecSQLCmd(QStringLiteral("update %1 set %2=? where %3=?").arg(m_editTable, editColumn(c.field), m_editKey),
                        {flag, m_ds->Value(row, m_editKey)}))
            return false;
        m_ds->SetValue(row, DataField(column), flag);
    } else if (c.edit == TGridColumn::Typed && c.kind == TGridColumn::Check) {
        return SetCellText(row, column, on ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
        return false;
    }
    m_model->cellChanged(row, column);
    return true;
}

// The rows are read again: what the clerk typed should have been settled
// (written, or dropped by his 否) before; the tests' watch hears of edits
// still held.
void TDataGrid::rowsReplacing()
{
    // a text still in its editor is held as typed before the editor goes
    // with the rows (a window settles before it reads again: it is then
    // written, or refused by name, with the other edits)
    if (QWidget* editor = OpenCellEditor(m_view))
        Q_EMIT m_view->itemDelegate()->commitData(editor);
    if (!m_held.isEmpty())
        NoteHeldEdits(HeldEditsEvent::RowsReplaced, objectPath(), int(m_held.size()));
}

// The grid's object names from its window down ("TfrmGzJs/pnlList/dbgList");
// an unnamed object by its class.
QString TDataGrid::objectPath() const
{
    QStringList names;
    for (const QObject* o = this; o; o = o->parent()) {
        if (o->objectName().isEmpty() && o != this && !o->isWidgetType())
            continue;
        names.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName());
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow())
            break;
    }
    return names.join(QLatin1Char('/'));
}

// After a requery: the window ticks of rows the query no longer lists go, so
// that no later step acts on a row the window does not show. A closed query
// keeps them (it is read again at once).
void TDataGrid::dropStaleTicks()
{
    const bool ticked = std::any_of(m_ticks.cbegin(), m_ticks.cend(), [](const QSet<QString>& keys) { return !keys.isEmpty(); });
    if (!ticked || !m_ds || !m_ds->Active())
        return;
    // asked by key: the rest of a long list is not read for it
    QSet<QString> keys;
    for (const QSet<QString>& ticks : std::as_const(m_ticks))
        keys.unite(ticks);
    const QSet<QString> listed =
        m_ds->KeysListed(m_editKey.isEmpty() ? QStringLiteral("ID") : m_editKey, QStringList(keys.cbegin(), keys.cend()));
    for (auto it = m_ticks.begin(); it != m_ticks.end(); ++it)
        it.value().intersect(listed);
}

QStringList TDataGrid::TickedKeys(int column) const
{
    if (column < 0)
        column = firstTickColumn();
    QStringList keys = m_ticks.value(column).values();
    keys.sort();
    return keys;
}

bool TDataGrid::TickAll(bool on)
{
    const int column = firstTickColumn();
    if (column < 0 || !m_ds || !m_ds->Active())
        return false;
    // every row of the query, also those not read yet (取消: none ticked)
    if (!ReadListToEnd(m_ds, this))
        return false;
    const int rows = m_ds->rowCount();
    const TGridColumn& c = m_columns[size_t(column)];
    if (c.edit == TGridColumn::WindowTick) {
        QSet<QString>& ticks = m_ticks[column];
        for (int r = 0; r < rows; ++r) {
            if (on)
                ticks.insert(keyText(r));
            else
                ticks.remove(keyText(r));
        }
    } else {
        if (refusedAsGuarded(m_editTable))
            return false;
        const QString flag = on ? QStringLiteral("1") : QStringLiteral("0");
        const int keyField = m_ds->FieldIndex(m_editKey);
        TransactionGuard tx(TransactionGuard::AllOrNothing);
        if (!tx.started()) {
            ReportSaveFailure(WithTransactionReason(kGridSaveFailed));
            return false;
        }
        bool ok = keyField >= 0;
        constexpr int Chunk = 200;
        for (int first = 0; ok && first < rows; first += Chunk) {
            SqlParams params{flag};
            QStringList marks;
            for (int r = first; r < std::min(rows, first + Chunk); ++r) {
                params << m_ds->Value(r, keyField);
                marks << QStringLiteral("?");
            }
            ok = ExecSQLCmd(QStringLiteral("update %1 set %2=? where %3 in (%4)")
                                .arg(m_editTable, editColumn(c.field), m_editKey, marks.join(QLatin1Char(','))),
                            params);
        }
        if (!ok || !tx.commit())
            return false;
        const int f = DataField(column);
        for (int r = 0; r < rows; ++r)
            m_ds->SetValue(r, f, flag);
    }
    m_model->allChanged();
    return true;
}

static bool isNumberColumn(const TGridColumn& c)
{
    return c.kind == TGridColumn::Number || c.kind == TGridColumn::Money;
}

// A typed number as a save receives it: a plain number in its plain text
// ("1000." as "1000", "+1000" as "1000", ".5" as "0.5", "-0" as "0"), any
// other text as typed, so that a save that refuses it quotes what was typed.
static QString handedNumberText(const QString& typed)
{
    const QString plain = PlainNumberText(typed);
    return plain.isEmpty() ? typed : plain;
}

// A typed number as the grid shows it once a row writer took it: a money
// amount rounded to 2 decimals, another number as its plain decimal.
static QString storedNumberText(const TGridColumn& c, const QString& typed)
{
    if (typed.isEmpty())
        return typed;
    const Decimal d = Decimal::fromString(handedNumberText(typed));
    if (!d.isValid())
        return typed;
    return c.kind == TGridColumn::Money ? RoundMoney(d).toString(2) : d.toString();
}

// Whether a cell's current text and an edited value are the same value of
// the column's kind (100, 100.00, "100." and "+100" in a money column,
// 2001/2/3 and 2001-02-03 in a date column). A tick is compared as written.
// A number typed otherwise than as a plain number ("1e2") is an edit even of
// the same value: its save decides on it.
static bool sameCellValue(const TGridColumn& c, const QString& current, const QString& value)
{
    if (current == value)
        return true;
    if (isNumberColumn(c)) {
        if (current.trimmed().isEmpty() || value.isEmpty())
            return current.trimmed().isEmpty() && value.isEmpty();
        const Decimal a = Decimal::fromString(current.trimmed());
        const Decimal typed = ParsePlainNumber(value);
        return a.isValid() && typed.isValid() && a == typed;
    }
    if (c.kind == TGridColumn::Date && !current.trimmed().isEmpty())
        return TRecordColumns::IsoDate(current.trimmed()) == value;
    return false;
}

bool TDataGrid::SetCellText(int row, int column, const QString& text)
{
    if (column < 0 || column >= ColumnCount() || !m_ds || !m_ds->EnsureRow(row) ||
        m_columns[size_t(column)].edit != TGridColumn::Typed)
        return false;
    const TGridColumn& c = m_columns[size_t(column)];
    QString value = text;
    if (c.kind == TGridColumn::Number || c.kind == TGridColumn::Money) {
        // held as typed: the save's rule sees (and quotes) what the clerk
        // typed, not a rounded or expanded form of it; a number too long to
        // read, or a text that is no number, too, for the save to refuse by
        // name
        value = text.trimmed();
    } else if (c.kind == TGridColumn::Check) {
        value = text.trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    } else if (c.kind == TGridColumn::Date && !text.trimmed().isEmpty()) {
        value = TRecordColumns::IsoDate(text.trimmed());
        if (value.isEmpty())
            return false;
    }
    const QString key = keyText(row);
    // an edit that gives the cell its stored value holds nothing (and lets
    // go of what the cell held); one that repeats what it holds changes
    // nothing; any other replaces what it holds (a refused "1e3" by 1000)
    const auto held = m_held.find(key);
    const bool cellHeld = held != m_held.end() && held->contains(column);
    if (sameCellValue(c, VariantToText(m_ds->Value(row, DataField(column))), value)) {
        if (cellHeld) {
            held->remove(column);
            if (held->isEmpty())   // the row holds nothing: nothing of it is remembered
                dropHeld({key});
            m_model->cellChanged(row, column);
        }
        return true;
    }
    if (cellHeld && held->value(column) == value)
        return true;
    // a row that held nothing belongs to the table, key and context it is
    // typed under now
    if (held == m_held.end())
        m_heldWhere.insert(key, {m_editTable, m_editKey, m_editContext});
    m_held[key].insert(column, value);
    m_heldKeys.insert(key, m_ds->Value(row, m_editKey));
    m_model->cellChanged(row, column);
    if (m_editWrite == TEditWrite::OnRowLeave && CurrentRow() != row)
        writeHeld({key});   // an edit outside the current row is written at once
    Q_EMIT cellEdited(row, column);
    return true;
}

// False when the row's write was refused (its edits stay held).
bool TDataGrid::rowLeft(int row)
{
    if (m_editWrite != TEditWrite::OnRowLeave || m_held.isEmpty() || !m_ds)
        return true;
    const QString key = keyText(row);
    return !m_held.contains(key) || writeHeld({key});
}

bool TDataGrid::SaveEdits() { return CommitEditor() && (m_held.isEmpty() || writeHeld(m_held.keys())); }

bool TDataGrid::CommitEditor(QString* refusal)
{
    QWidget* editor = OpenCellEditor(m_view);
    if (!editor || !m_ds)
        return true;
    const QModelIndex index = m_view->currentIndex();
    QString why;
    if (index.column() < ColumnCount() && !editorTextFits(index.row(), index.column(), CellEditorText(editor), &why)) {
        if (refusal)
            *refusal = why;
        else
            MsgBox(why, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        editor->setFocus();
        return false;
    }
    QAbstractItemDelegate* delegate = m_view->itemDelegate();
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// Whether a text typed into the cell's editor is one its column takes (a
// text the cell already stores is no edit): a number by the value it binds
// for its table column, a date as a date, a text as its column's length.
bool TDataGrid::editorTextFits(int row, int column, const QString& text, QString* refusal) const
{
    const TGridColumn& c = m_columns[size_t(column)];
    if (c.edit != TGridColumn::Typed || c.kind == TGridColumn::Check || c.kind == TGridColumn::List)
        return true;
    QString caption = ColumnCaption(column);
    for (const TGridBand& band : m_bands)   // a banded grid's column by its band too: "养老·基数"
        if (band.fields.contains(c.field, Qt::CaseInsensitive) && !band.caption.isEmpty()) {
            caption = band.caption + QStringLiteral("·") + caption;
            break;
        }
    const QString typed = text.trimmed();
    const QString stored = VariantToText(m_ds->Value(row, DataField(column)));
    if (isNumberColumn(c)) {
        if (typed.isEmpty() || sameCellValue(c, stored, typed))
            return true;
        QVariant bound;
        return BindTypedNumber(m_editTable, editColumn(c.field), caption, typed, ParsePlainNumber(typed), &bound, refusal);
    }
    if (c.kind == TGridColumn::Date) {
        if (typed.isEmpty() || !TRecordColumns::IsoDate(typed).isEmpty())
            return true;
        *refusal = caption + QStringLiteral("的值'") + typed + QStringLiteral("'不是有效的日期");
        return false;
    }
    if (text.isEmpty() || sameCellValue(c, stored, text))
        return true;
    QVariant value = text;
    return CheckColumnValue(m_editTable, editColumn(c.field), value, refusal, caption);
}

void TDataGrid::SetCellStyler(TCellStyler styler)
{
    m_styler = std::move(styler);
    m_model->allChanged();
}

std::optional<TCellStyle> TDataGrid::CellStyle(int row, int column) const
{
    if (!m_styler || !m_ds || row < 0 || column < 0 || column >= ColumnCount())
        return std::nullopt;
    return m_styler(row, column);
}

bool TDataGrid::SettleEdits()
{
    if (!CommitEditor())
        return false;
    if (m_held.isEmpty())
        return true;
    if (m_editWrite == TEditWrite::OnSave &&
        MsgBox(QStringLiteral("当前更改是否保存？"), QStringLiteral("警告"), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        DiscardEdits(TDropReason::ClerkSaidNo);
        return true;
    }
    return SaveEdits();
}

namespace {
QString dropReasonText(TDropReason why)
{
    switch (why) {
    case TDropReason::ClerkSaidNo: return QStringLiteral("clerk said no");
    case TDropReason::RowsRemade: return QStringLiteral("rows made anew");
    case TDropReason::StoredNowhere: return QStringLiteral("stored nowhere");
    case TDropReason::AsDesigned: return QStringLiteral("as the window is designed");
    case TDropReason::StoredByWindow: return QStringLiteral("stored by the window");
    case TDropReason::RowGone: return QStringLiteral("row gone");
    case TDropReason::RowClosed: return QStringLiteral("row closed");
    }
    return QString();
}
}  // namespace

void TDataGrid::noteDrop(TDropReason why, int rows)
{
    if (rows > 0)
        NoteHeldEdits(HeldEditsEvent::Dropped, objectPath(), rows, dropReasonText(why));
}

void TDataGrid::DiscardEdits(TDropReason why)
{
    m_writtenKeys.clear();
    m_written.clear();
    m_unsaved.clear();
    if (m_held.isEmpty())
        return;
    noteDrop(why, int(m_held.size()));
    m_held.clear();
    m_heldKeys.clear();
    m_heldWhere.clear();
    m_model->allChanged();
    summariesChanged();
}

void TDataGrid::DiscardEdits(TDropReason why, const QStringList& keys)
{
    int dropped = 0;
    for (const QString& key : keys)
        if (m_held.contains(key))
            ++dropped;
    if (dropped == 0)
        return;
    noteDrop(why, dropped);
    dropHeld(keys);
    m_model->allChanged();
    summariesChanged();
}

void TDataGrid::DiscardCell(const QString& key, int column, TDropReason why)
{
    const auto held = m_held.find(key);
    if (held == m_held.end() || !held->contains(column))
        return;
    noteDrop(why, 1);
    held->remove(column);
    if (held->isEmpty())
        dropHeld({key});
    m_model->allChanged();
    summariesChanged();
}

// Lets go of these rows' edits (and what the grid remembered of them).
void TDataGrid::dropHeld(const QStringList& keys)
{
    for (const QString& key : keys) {
        m_held.remove(key);
        m_heldKeys.remove(key);
        m_heldWhere.remove(key);
        m_writtenKeys.removeAll(key);
    }
    if (m_held.isEmpty()) {
        m_heldKeys.clear();
        m_heldWhere.clear();
    }
}

TDataGrid::HeldEdits TDataGrid::TakeHeldCopy() const
{
    HeldEdits copy;
    static_cast<QHash<QString, QHash<int, QString>>&>(copy) = m_held;
    copy.keys = m_heldKeys;
    copy.where = m_heldWhere;
    return copy;
}

void TDataGrid::RestoreHeldEdits(const HeldEdits& edits)
{
    m_held = edits;
    // each row's key as read, and where it was typed, from the copy (what
    // the grid still remembers of a row the copy does not place)
    for (auto it = m_heldKeys.begin(); it != m_heldKeys.end();)
        it = m_held.contains(it.key()) ? std::next(it) : m_heldKeys.erase(it);
    for (auto it = m_heldWhere.begin(); it != m_heldWhere.end();)
        it = m_held.contains(it.key()) ? std::next(it) : m_heldWhere.erase(it);
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
        if (const auto key = edits.keys.constFind(it.key()); key != edits.keys.cend())
            m_heldKeys.insert(it.key(), key.value());
        if (const auto where = edits.where.constFind(it.key()); where != edits.where.cend())
            m_heldWhere.insert(it.key(), where.value());
        else if (!m_heldWhere.contains(it.key()))
            m_heldWhere.insert(it.key(), {m_editTable, m_editKey, m_editContext});
    }
    m_model->allChanged();
    summariesChanged();
}

// The key of a held row as the table has it: as the list reads it while the
// row is listed, as it was read when the edit was typed otherwise.
QVariant TDataGrid::keyValue(const QString& key)
{
    const int row = m_ds->Locate(m_editKey, key);
    if (row >= 0)
        return m_ds->Value(row, m_editKey);
    return m_heldKeys.value(key, key);
}

// A typed number as its cell shows it once a row writer stored it: at the
// scale of the table's column (16.55555 in a 4-decimal column as 16.5556);
// a column the schema does not declare as the grid holds it.
QString TDataGrid::shownNumber(const TGridColumn& c, const QString& typed) const
{
    if (typed.isEmpty())
        return typed;
    QVariant stored = handedNumberText(typed);
    if (!CheckColumnValue(m_editTable, editColumn(c.field), stored, nullptr))
        return storedNumberText(c, typed);
    QString text = stored.toString();
    if (c.kind == TGridColumn::Money) {
        const Decimal money = RoundMoney(Decimal::fromString(text));
        if (money.isValid())
            text = money.toString(2);
    }
    return text;
}

// Writes the held edits of the rows with these keys in one transaction; on
// success the rows show the stored values and the edits are released. On
// any failure nothing is written, every edit stays held and the reason is
// shown once: the database busy, a value refused, a row no longer there, a
// statement failed. A TRowWriter's refusal is its own to tell; a reasoned
// writer's is shown here.
bool TDataGrid::writeHeld(const QStringList& keys)
{
    if (!m_ds || m_ds->FieldIndex(m_editKey) < 0)
        return false;
    if (!m_rowWriter && refusedAsGuarded(m_editTable))
        return false;
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started()) {
        ReportSaveFailure(WithTransactionReason(kGridSaveFailed));
        return false;
    }
    QString refusal;   // shown once the transaction is over
    std::vector<WrittenCell> done;
    bool ok = writeRows(keys, &refusal, &done);
    if (ok && !tx.commit()) {
        refusal = LastTransactionError().isEmpty() ? kGridSaveFailed : kGridSaveFailed + QLatin1Char('\n') + LastTransactionError();
        m_writerRefused = false;
        ok = false;
    }
    if (!ok) {
        tx.rollback();
        m_unsaved.clear();
        ShowRefusal(refusal);
        return false;
    }
    releaseWritten(keys, done);
    tellGone();
    return true;
}

// The edits whose rows were gone or closed at the last write are let go, and
// the clerk is told once which were not stored (with the step's other such
// cells when the step gathers them).
void TDataGrid::tellGone()
{
    if (m_unsaved.empty())
        return;
    const std::vector<Unsaved> unsaved = std::exchange(m_unsaved, {});
    const TUnsavedEditsTell tell;   // shown at its end unless the step gathers them
    for (TDropReason why : {TDropReason::RowGone, TDropReason::RowClosed}) {
        QStringList keys;
        for (const Unsaved& u : unsaved)
            if (u.why == why)
                keys << u.key;
        noteDrop(why, int(keys.size()));
        dropHeld(keys);
    }
    for (const Unsaved& u : unsaved)
        TUnsavedEditsTell::Add(u.why == TDropReason::RowClosed ? u.reason : QString(), u.cells);
    m_model->allChanged();
    summariesChanged();
}

// A column as a told-once box names it: its caption, after its band's in a
// banded grid ("个人缴费·基数").
QString TDataGrid::cellLabel(int column) const
{
    const QString caption = ColumnCaption(column);
    const QString& field = m_columns[size_t(column)].field;
    if (!field.isEmpty())
        for (const TGridBand& b : m_bands)
            for (const QString& f : b.fields)
                if (f.compare(field, Qt::CaseInsensitive) == 0 && !b.caption.isEmpty())
                    return b.caption + QStringLiteral("·") + caption;
    return caption;
}

// Writes the held edits of these rows inside the transaction begun by the
// caller, each by its key, whether or not the list still shows its row; a
// row the table no longer has, or the row writer answers gone or closed,
// is left unwritten for tellGone. *done gets the cells to show once the
// caller committed.
bool TDataGrid::writeRows(const QStringList& keys, QString* refusal, std::vector<WrittenCell>* done)
{
    m_writerRefused = false;
    const int keyField = m_ds->FieldIndex(m_editKey);
    if (keyField < 0)
        return false;
    // a value the column check refuses is named by its column's heading
    QHash<QString, QString> headings;
    for (const TGridColumn& c : m_columns)
        if (!c.caption.isEmpty()) {
            headings.insert(c.field.toLower(), c.caption);
            headings.insert(editColumn(c.field).toLower(), c.caption);
        }
    const ColumnCaptionScope captions(headings);
    m_unsaved.clear();
    // "“个人缴费”：33" for each cell of a row that is gone or closed
    const auto gone = [this](const QString& key, const QHash<int, QString>& held, TDropReason why,
                             const QString& reason) {
        Unsaved u{key, why, reason, {}};
        for (int column : m_order)   // as the grid shows them
            if (held.contains(column))
                u.cells << QStringLiteral("“%1”：%2").arg(cellLabel(column), held.value(column));
        m_unsaved.push_back(std::move(u));
    };
    for (const QString& key : keys) {
        const QHash<int, QString> held = m_held.value(key);
        if (!heldHere(key)) {
            // typed under another table or context: never written here
            const HeldWhere& w = m_heldWhere[key];
            qWarning("TDataGrid %s: an edit typed under %s/%s/%s was to be written under %s/%s/%s; nothing written",
                     qPrintable(objectPath()), qPrintable(w.table), qPrintable(w.key), qPrintable(w.context),
                     qPrintable(m_editTable), qPrintable(m_editKey), qPrintable(m_editContext));
            NoteHeldEdits(HeldEditsEvent::Misfiled, objectPath(), int(m_held.size()),
                          QStringLiteral("typed under %1/%2, written under %3/%4")
                              .arg(w.table, w.context, m_editTable, m_editContext));
            *refusal = kGridSaveFailed;
            m_writerRefused = false;
            return false;
        }
        if (m_rowWriter) {
            QHash<QString, QString> fields;
            for (auto it = held.constBegin(); it != held.constEnd(); ++it) {
                const TGridColumn& c = m_columns[size_t(it.key())];
                fields.insert(c.field, isNumberColumn(c) ? handedNumberText(it.value()) : it.value());
                const QString shown = isNumberColumn(c) ? shownNumber(c, it.value()) : it.value();
                done->push_back({key, it.key(), shown.isEmpty() ? QVariant() : QVariant(shown)});
            }
            const size_t before = done->size() - size_t(held.size());
            QString reason;
            switch (m_rowWriter(key, fields, &reason)) {
            case TRowAnswer::Stored: break;
            case TRowAnswer::RowGone:   // deleted, or made anew meanwhile
                done->resize(before);
                gone(key, held, TDropReason::RowGone, QString());
                break;
            case TRowAnswer::RowClosed:   // closed to edits meanwhile
                done->resize(before);
                gone(key, held, TDropReason::RowClosed, reason);
                break;
            case TRowAnswer::Refused:
                *refusal = reason;
                m_writerRefused = true;
                return false;
            }
            continue;
        }
        TRecordColumns cols;
        for (auto it = held.constBegin(); it != held.constEnd(); ++it) {
            const TGridColumn& c = m_columns[size_t(it.key())];
            const TWriteRule rule = isNumberColumn(c)               ? TWriteRule::GivenNumber
                                    : c.kind == TGridColumn::Date  ? TWriteRule::GivenDate
                                    : c.kind == TGridColumn::Check ? TWriteRule::Flag
                                                                   : TWriteRule::Always;
            const QString& typed = it.value();
            // a number is checked as typed (a refusal quotes it) and bound
            // as the check computed it for its column (its scale), so that
            // both engines store, and the cell shows, one value
            QVariant value = isNumberColumn(c) && !typed.isEmpty() ? QVariant(handedNumberText(typed)) : QVariant(typed);
            // a text too long for its column, a number out of its range, is
            // refused alike on both engines naming the column as shown
            if (c.kind != TGridColumn::Check && !typed.isEmpty() &&
                !CheckColumnValue(m_editTable, editColumn(c.field), value, refusal,
                                  c.caption.isEmpty() ? c.field : c.caption))
                return false;
            if (c.kind == TGridColumn::Money && !typed.isEmpty()) {
                const Decimal money = RoundMoney(Decimal::fromString(value.toString()));
                if (money.isValid())
                    value = money.toString(2);
            }
            if (!cols.add(editColumn(c.field), value, rule)) {
                *refusal = cols.error();
                return false;
            }
            const QString shown = VariantToText(value);
            done->push_back({key, it.key(), shown.isEmpty() ? QVariant() : QVariant(shown)});
        }
        SqlParams params = cols.values();
        params << keyValue(key);
        int changed = 0;
        if (!ExecStep(cols.updateSql(m_editTable, m_editKey), params, refusal, &changed))
            return false;
        if (changed == 0) {   // deleted, or written anew under another key
            while (!done->empty() && done->back().key == key)
                done->pop_back();
            gone(key, held, TDropReason::RowGone, QString());
        }
    }
    return true;
}

void TDataGrid::releaseWritten(const QStringList& keys, const std::vector<WrittenCell>& done)
{
    QStringList written = keys;
    for (const Unsaved& u : m_unsaved)
        written.removeAll(u.key);   // let go of (and told) by tellGone
    dropHeld(written);
    for (const WrittenCell& d : done) {
        const int row = m_ds->Locate(m_editKey, d.key);
        if (row < 0)   // written by its key, not listed now
            continue;
        m_ds->SetValue(row, DataField(d.column), d.value);
        m_model->cellChanged(row, d.column);
    }
    summariesChanged();
}

bool TDataGrid::WriteHeldEdits(QString* refusal)
{
    m_writerRefused = false;
    m_writtenKeys.clear();
    m_written.clear();
    if (!CommitEditor(refusal))
        return false;
    if (m_held.isEmpty())
        return true;
    if (!m_ds || m_ds->FieldIndex(m_editKey) < 0)
        return false;
    if (!m_rowWriter && updatesGuarded(m_editTable)) {
        qWarning("TDataGrid: rows of %s are written only through a row writer of their area's logic; nothing written",
                 qPrintable(m_editTable));
        *refusal = kGridSaveFailed;
        return false;
    }
    const QStringList keys = m_held.keys();
    std::vector<WrittenCell> done;
    if (!writeRows(keys, refusal, &done))
        return false;
    m_writtenKeys = keys;
    m_written = std::move(done);
    return true;
}

void TDataGrid::ReleaseWrittenEdits()
{
    if (m_writtenKeys.isEmpty())
        return;
    const QStringList keys = std::exchange(m_writtenKeys, {});
    const std::vector<WrittenCell> done = std::exchange(m_written, {});
    releaseWritten(keys, done);
    tellGone();
}

namespace {
struct UnsavedTold {
    int depth = 0;
    QStringList gone;                         // cells of rows gone
    QList<QPair<QString, QStringList>> closed;   // a closed row's reason and its cells
};
UnsavedTold& unsavedTold()
{
    static UnsavedTold told;
    return told;
}
}  // namespace

TUnsavedEditsTell::TUnsavedEditsTell() { ++unsavedTold().depth; }

TUnsavedEditsTell::~TUnsavedEditsTell()
{
    UnsavedTold& t = unsavedTold();
    if (--t.depth > 0 || (t.gone.isEmpty() && t.closed.isEmpty()))
        return;
    QStringList parts;
    if (!t.gone.isEmpty())
        parts << kRowGoneNotStoredText + QLatin1Char('\n') + t.gone.join(QLatin1Char('\n'));
    for (const auto& c : std::as_const(t.closed))
        parts << c.first + QLatin1Char('\n') + kRowClosedNotStoredText + QLatin1Char('\n') + c.second.join(QLatin1Char('\n'));
    t.gone.clear();
    t.closed.clear();
    MsgBox(parts.join(QLatin1Char('\n')), QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
}

void TUnsavedEditsTell::Add(const QString& closedReason, const QStringList& cells)
{
    UnsavedTold& t = unsavedTold();
    if (closedReason.isEmpty()) {
        t.gone << cells;
        return;
    }
    for (auto& c : t.closed)
        if (c.first == closedReason) {
            c.second << cells;
            return;
        }
    t.closed.append({closedReason, cells});
}

bool SaveGridEdits(const std::vector<TDataGrid*>& grids)
{
    for (TDataGrid* g : grids)
        if (g && !g->CommitEditor())
            return false;
    std::vector<TDataGrid*> holding;
    for (TDataGrid* g : grids)
        if (g && g->HasHeldEdits())
            holding.push_back(g);
    if (holding.empty())
        return true;
    if (holding.size() == 1)
        return holding.front()->SaveEdits();
    const TUnsavedEditsTell tell;   // one box for every grid's rows gone or closed
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started()) {
        ReportSaveFailure(WithTransactionReason(kGridSaveFailed));
        return false;
    }
    QString refusal;   // shown once the transaction is over
    const TDataGrid* refusing = nullptr;   // the grid that refused, shown in its box
    for (TDataGrid* g : holding)
        if (!g->WriteHeldEdits(&refusal)) {
            refusing = g;
            break;
        }
    bool ok = !refusing;
    if (ok && !tx.commit()) {
        refusal = LastTransactionError().isEmpty() ? kGridSaveFailed : kGridSaveFailed + QLatin1Char('\n') + LastTransactionError();
        ok = false;
    }
    if (!ok) {
        tx.rollback();
        if (refusing)
            refusing->ShowRefusal(refusal);
        else if (!refusal.isEmpty())
            ReportSaveFailure(refusal);
        return false;
    }
    for (TDataGrid* g : holding)
        g->ReleaseWrittenEdits();
    return true;
}

bool SettleGridEdits(const std::vector<TDataGrid*>& grids)
{
    for (TDataGrid* g : grids)
        if (g && !g->CommitEditor())
            return false;
    bool asked = false;
    for (TDataGrid* g : grids)
        asked = asked || (g && g->HasHeldEdits() && g->EditWrite() == TEditWrite::OnSave);
    if (asked && MsgBox(QStringLiteral("当前更改是否保存？"), QStringLiteral("警告"), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        for (TDataGrid* g : grids)
            if (g && g->EditWrite() == TEditWrite::OnSave)
                g->DiscardEdits(TDropReason::ClerkSaidNo);
    return SaveGridEdits(grids);
}

bool SettleWindowGrids(QWidget* window)
{
    if (!window)
        return true;
    if (!CommitOpenEditors(window))
        return false;
    const QList<TDataGrid*> grids = window->findChildren<TDataGrid*>();
    return SettleGridEdits(std::vector<TDataGrid*>(grids.begin(), grids.end()));
}

bool WriteRowLeaveGrids(QWidget* window)
{
    if (!window)
        return true;
    if (!CommitOpenEditors(window))
        return false;
    std::vector<TDataGrid*> rowLeave;
    for (TDataGrid* g : window->findChildren<TDataGrid*>())
        if (g->EditWrite() == TEditWrite::OnRowLeave && g->HasHeldEdits())
            rowLeave.push_back(g);
    return SaveGridEdits(rowLeave);
}

void NoteClosedWithHeldEdits(QWidget* window)
{
    if (!window)
        return;
    for (TDataGrid* g : window->findChildren<TDataGrid*>())
        if (g->EditWrite() == TEditWrite::OnRowLeave && g->HasHeldEdits())
            NoteHeldEdits(HeldEditsEvent::ClosedUnwritten, g->objectPath(), int(g->HeldKeys().size()));
}
