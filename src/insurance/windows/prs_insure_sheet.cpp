/*
 * Moves person insurance settings between a sheet and rows in memory, both ways over the one
 * column layout of PrsInsureSheetLayout. Reading checks the imported columns cell by cell
 * according to their alias's type, and gives back rows and problem texts without touching the
 * database. Writing puts the captions in the first row and a data set's fields below them, so its
 * output has the column positions the reader looks in.
 */
#include "insurance/windows/prs_insure_sheet.h"

#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/statements.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QDate>

namespace {
// An alias that is not in the list counts as Text, so the writer copies its value without
// reformatting.
PrsInsureAlias::Type typeOf(const QString& alias)
{
    for (const PrsInsureAlias& a : PrsInsureAliases())
        if (a.alias == alias)
            return a.type;
    return PrsInsureAlias::Text;
}
// "16.0000" as "16", "4100.50" as "4100.5": the same text on both engines.
QString plainNumber(QString t)
{
    // Zeros are cut only behind a decimal point, so "100" stays "100", while "0.00" shrinks to
    // "0." and then loses the point.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}
// A date written "yyyy-MM-dd" (anything after the tenth character aside),
// read without the general date parser; other forms give an invalid date and
// are left to the sheet's own date check.
QDate isoDate(const QString& t)
{
    // The length test comes first because the two dash tests index into the text.
    if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
        return QDate();
    int parts[3] = {0, 0, 0};
    // Half-open ranges of the year, month and day digits: "2024-03-15" gives 2024, 3 and 15.
    const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
    for (int p = 0; p < 3; ++p)
        for (int i = from[p]; i < to[p]; ++i) {
            const QChar ch = t[i];
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return QDate();
            parts[p] = parts[p] * 10 + (ch.unicode() - '0');
        }
    // A day such as 2024-02-30 passes the digit test but makes an invalid QDate, so it too goes on
    // to the sheet's own check.
    return parts[0] > 0 ? QDate(parts[0], parts[1], parts[2]) : QDate();
}
}  // namespace

// A row is returned even if its cells were blank or bad. Whether the sheet was acceptable shows
// only in problems, and with a null problems the messages are dropped.
std::vector<PrsInsureImportRow> ReadPrsInsureSheet(const sheets::Worksheet& sheet, QStringList* problems,
                                                   const PrsInsureProgress& progress)
{
    // The imported columns with their alias's position and type, worked out once.
    struct Read {
        int column;
        int alias;
        PrsInsureAlias::Type type;
    };
    std::vector<Read> reads;
    const auto& layout = PrsInsureSheetLayout();
    const auto& aliases = PrsInsureAliases();
    for (int c = 0; c < int(layout.size()); ++c)
        if (layout[size_t(c)].imported) {
            // The index is used unchecked below, so an imported layout column must have an alias
            // that PrsInsureAliasIndex finds.
            const int a = PrsInsureAliasIndex(layout[size_t(c)].alias);
            reads.push_back({c, a, aliases[size_t(a)].type});
        }

    std::vector<PrsInsureImportRow> rows;
    const int lastRow = sheet.usedRowCount();
    // An empty sheet would make lastRow - 1 negative, which as a size_t would be a huge
    // reservation.
    rows.reserve(size_t(std::max(0, lastRow - 1)));
    for (int r = 1; r < lastRow; ++r) {
        // Reports at rows 256, 512 and so on, ahead of the blank-number test, so skipped rows
        // count as progress too.
        if (progress && (r % 256) == 0)
            progress(r, lastRow);
        PrsInsureImportRow row;
        row.prsId = sheet.text(r, 0).trimmed();
        if (row.prsId.isEmpty())
            continue;
        for (const Read& read : reads) {
            const sheets::Cell& cell = sheet.cell(r, read.column);
            if (cell.kind == sheets::CellKind::Empty)
                continue;
            QString text = cell.text.trimmed();
            if (text.isEmpty())
                continue;   // a blank cell never clears a field
            QString problem;
            switch (read.type) {
            case PrsInsureAlias::Flag:
                // only "1" and "0" are flags here
                if (text == QLatin1String("1") || text == QLatin1String("0"))
                    row.set(read.alias, std::move(text));
                else
                    problem = QStringLiteral("%1：“%2”不是参保标志(1/0)").arg(sheets::CellPlace(sheet, r, read.column), text);
                break;
            case PrsInsureAlias::Amount: {
                Decimal d;
                if (cell.kind == sheets::CellKind::Number || cell.kind == sheets::CellKind::Text)
                    d = Decimal::fromString(text);
                // CellAmount runs only when the direct parse gave no valid number; if it fails as
                // well, the field stays out of the row.
                if (d.isValid() || sheets::CellAmount(sheet, r, read.column, &d, &problem))
                    row.set(read.alias, d.toString());
                break;
            }
            case PrsInsureAlias::Date: {
                QDate d;
                if (cell.kind == sheets::CellKind::Date || cell.kind == sheets::CellKind::Text)
                    d = isoDate(text);
                if (d.isValid() || sheets::CellDate(sheet, r, read.column, &d, &problem))
                    row.set(read.alias, d.toString(Qt::ISODate));
                break;
            }
            case PrsInsureAlias::Text: row.set(read.alias, std::move(text)); break;
            }
            // A bad cell does not stop the loop, so one pass gathers the problems of the whole
            // sheet.
            if (!problem.isEmpty() && problems)
                *problems << problem;
        }
        rows.push_back(std::move(row));
    }
    // Closes the progress at its full value, since the last row is rarely a multiple of 256.
    if (progress)
        progress(lastRow, lastRow);
    return rows;
}

void WritePrsInsureSheet(const TQueryDataSet& data, sheets::Worksheet& sheet)
{
    auto& ds = const_cast<TQueryDataSet&>(data);
    const auto& layout = PrsInsureSheetLayout();
    for (int c = 0; c < int(layout.size()); ++c)
        sheet.setText(0, c, layout[size_t(c)].caption);
    const int rows = ds.RecordCount();
    for (int c = 0; c < int(layout.size()); ++c) {
        // A layout column the data set lacks keeps its caption and stays empty, so the columns
        // after it do not shift.
        const int f = ds.FieldIndex(layout[size_t(c)].alias);
        if (f < 0)
            continue;
        const bool amount = typeOf(layout[size_t(c)].alias) == PrsInsureAlias::Amount;
        const bool date = typeOf(layout[size_t(c)].alias) == PrsInsureAlias::Date;
        for (int r = 0; r < rows; ++r) {
            const QVariant v = ds.Value(r, f);
            QString t;
            if (v.isNull())
                t.clear();
            else if (amount)
                t = plainNumber(Decimal::fromVariant(v).toString());
            else if (date)
                t = VariantToText(v).left(10);
            else
                t = VariantToText(v);
            // An empty value writes no cell, which the reader takes as "leave this field alone".
            // Record 0 goes to sheet row 1, below the captions.
            if (!t.isEmpty())
                sheet.setText(r + 1, c, t);
        }
    }
}
