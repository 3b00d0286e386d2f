/*
 * Shared building blocks of the wage windows: message boxes, grids with their datasets, column
 * descriptions, the client filter row and the printing of a client's report slots. Columns
 * described with col, money and Banded end up in setRowGrid, which adds the totals. For printing,
 * openSlotPrint prepares the layout, opens the rows and loads both into GridReport(). designSlot
 * edits whatever is loaded there and stores the layout file, so it has to follow a successful
 * openSlotPrint and take the layout that call returned.
 */
#include "wages/windows/wage_window_parts.h"

#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/pickers/choose_persons.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_print.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>
#include <algorithm>

namespace wagewin {

namespace {
}  // namespace

void info(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }
bool askYes(const QString& text) { return MsgBox(text, kHint, MB_YESNO | MB_ICONQUESTION) == IDYES; }

TDataGrid* newGrid(const QString& name, TQueryDataSet** ds, QWidget* parent)
{
    auto* grid = NewNamed<TDataGrid>(name, parent);
    *ds = new TQueryDataSet(grid);
    grid->SetDataSet(*ds);
    return grid;
}

TGridColumn submittedColumn(int width)
{
    TGridColumn c;
    c.field = QStringLiteral("boolSubmit");
    c.caption = QStringLiteral("是否提交");
    c.kind = TGridColumn::Check;
    c.width = width;
    // Either stored value shows as submitted.
    c.tickedValues = {QStringLiteral("1"), QStringLiteral("2")};
    return c;
}

TGridColumn col(const QString& field, const QString& caption, TGridColumn::Kind kind, bool visible, bool editable)
{
    TGridColumn c;
    c.field = field;
    c.caption = caption;
    c.kind = kind;
    c.visible = visible;
    c.edit = editable ? TGridColumn::Typed : TGridColumn::ReadOnly;
    return c;
}

TGridColumn money(const QString& field, const QString& caption, bool visible, bool editable)
{
    return col(field, caption, TGridColumn::Money, visible, editable);
}

// Whole texts are compared, so "Wage1" does not fall into the "Wage" case. An unknown code or an
// empty value passes through unchanged.
QString doneText(const QVariant& v)
{
    const QString t = v.toString();
    if (t == QLatin1String("Single"))
        return QStringLiteral("交财务");
    if (t == QLatin1String("Wage"))
        return QStringLiteral("保险从下月扣除");
    if (t == QLatin1String("Wage1"))
        return QStringLiteral("负工资从下月扣除");
    return t;
}

// Keeps two lists in step: `columns` stays one flat list in call order, while each band names the
// fields of its own run. A repeated caption starts a new band.
void Banded::add(const QString& caption, const std::vector<TGridColumn>& cols)
{
    bands.push_back({caption, {}});
    for (const TGridColumn& x : cols) {
        columns.push_back(x);
        bands.back().fields << x.field;
    }
}

void setRowGrid(TDataGrid* grid, const std::vector<TGridColumn>& columns, const std::vector<TGridBand>& bands)
{
    grid->SetColumns(columns);
    grid->SetBands(bands);
    // The totals are the same whatever columns were passed: a count under prsname and sums of five
    // amounts.
    std::vector<TGridSummary> sums{{QStringLiteral("prsname"), TGridSummary::Count, 0}};
    for (const char* f : {"yfwage", "sds", "factwage", "pbk1", "ManageFee"})
        sums.push_back({QLatin1String(f), TGridSummary::Sum, 2});
    grid->SetSummaries(sums);
    grid->SetColumnText(QStringLiteral("DoneType"), doneText);
}

void showBackPayColumns(std::initializer_list<TDataGrid*> grids, bool visible)
{
    for (const QString& k : InsureKinds())
        for (TDataGrid* g : grids) {
            // A kind "1" would give UBK1Fee. A grid need not have the column of each kind: a
            // negative index means it is absent.
            const int c = g->ColumnByField(QStringLiteral("UBK%1Fee").arg(k));
            if (c >= 0)
                g->SetColumnVisible(c, visible);
        }
}

void openSql(TQueryDataSet* ds, const SqlFragment& f)
{
    ds->SetSQL(f.sql, f.params);
    ds->Open();
}

QHBoxLayout* unitFilterRow(QWidget* parent, QLineEdit** filter, QToolButton** button, const QString& buttonCaption, int stretch)
{
    // The layout has no parent yet, so the caller must add it to one; the widgets already belong
    // to `parent`.
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("单位名称："), parent));
    *filter = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), parent);
    *button = NewNamed<QToolButton>(QStringLiteral("Image1"), parent);
    (*button)->setText(buttonCaption);
    SizeFilterField(*filter, TQuickFilter::Unit);
    filterRow->addWidget(*filter, stretch);
    filterRow->addWidget(*button);
    return filterRow;
}

bool takeUnitRow(TQueryDataSet* units, int row, QLineEdit* unitId, QLineEdit* unitName)
{
    // On false both fields keep the client they had.
    if (row < 0 || !units->Active() || !units->EnsureRow(row))
        return false;
    unitId->setText(units->Value(row, QStringLiteral("UnitID")).toString());
    unitName->setText(units->Value(row, QStringLiteral("UnitName")).toString());
    return true;
}

QString currentValue(TQueryDataSet* ds, TDataGrid* grid, const QString& field)
{
    if (!ds->Active() || ds->IsEmpty())
        return QString();
    // A negative CurrentRow falls back to row 0, which exists because an empty dataset was turned
    // away above.
    return ds->Value(std::max(0, grid->CurrentRow()), field).toString();
}

QStringList pickPersons(QWidget* owner, const QString& sql, const QString& unitId)
{
    return ChoosePersons(owner, sql, {unitId});
}

void openEmpty(std::initializer_list<std::pair<TQueryDataSet*, const char*>> tables)
{
    for (auto [ds, table] : tables) {
        // The impossible condition yields the table's columns without rows. A table name cannot be
        // bound as a parameter, so it is put into the text.
        ds->SetSQL(QStringLiteral("select * from %1 where 1=2").arg(QLatin1String(table)));
        ds->Open();
    }
}

std::optional<wagelayouts::WorkingLayout> openSlotPrint(const QString& unitId, int slot, const std::function<SqlFragment()>& rows)
{
    QString message;
    wagelayouts::WorkingLayout work = wagelayouts::PrepareSlot(unitId, slot, &message);
    if (!work.ready()) {
        if (!message.isEmpty())
            MsgBox(message, kHint, MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    // The rows' SQL is built only now, so a layout that is not ready costs no query. If the query
    // fails, the report is left as it was.
    const SqlFragment f = rows();
    QSqlQuery q(Connection());
    if (!OpenQuery(q, f.sql, f.params))
        return std::nullopt;
    TGridReport& g = GridReport();
    if (!g.LoadFromFile(work.file(), unitId + QString::number(slot)))
        return std::nullopt;
    g.SetDataSet(q);
    return std::optional<wagelayouts::WorkingLayout>(std::move(work));
}

void designSlot(QWidget* owner, const QString& unitId, int slot, const wagelayouts::WorkingLayout& work,
                const std::function<bool()>& alsoPaySlip)
{
    GridReport().DesignReport(owner);
    // Asked once DesignReport has returned; an empty function counts as no. StoreSlot runs with
    // either answer.
    const bool both = alsoPaySlip && alsoPaySlip();
    QString error;
    if (!wagelayouts::StoreSlot(unitId, slot, work.file(), both, &error))
        MsgBox(error, kHint, MB_OK | MB_ICONSTOP);
}

void wageItemTexts(TGridReport& g, const QString& unitId)
{
    QSqlQuery items(Connection());
    // A null IfUse counts as '0', so such items are left out. Only variables the report has are
    // set, so its layout must be loaded before this call.
    if (OpenQuery(items, QStringLiteral("select FieldName,ItemName from D_WageItem where UnitID=? and coalesce(IfUse,'0')='1'"),
                  {unitId}, nullptr, true))
        while (items.next())
            if (g.HasVariable(items.value(0).toString()))
                g.SetTextVariable(items.value(0).toString(), items.value(1).toString());
}

}  // namespace wagewin
