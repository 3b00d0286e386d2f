#include "insurance/windows/prs_insure_sheet.h"

#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/sql_helpers.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QDate>

namespace {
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
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}
}  // namespace

std::vector<PrsInsureImportRow> ReadPrsInsureSheet(const sheets::Worksheet& sheet, QStringList* problems)
{
    std::vector<PrsInsureImportRow> rows;
    const auto& layout = PrsInsureSheetLayout();
    const int lastRow = sheet.usedRowCount();
    for (int r = 1; r < lastRow; ++r) {
        PrsInsureImportRow row;
        row.prsId = sheet.text(r, 0).trimmed();
        if (row.prsId.isEmpty())
            continue;
        for (int c = 0; c < int(layout.size()); ++c) {
            if (!layout[size_t(c)].imported)
                continue;
            const QString alias = layout[size_t(c)].alias;
            const QString text = sheet.text(r, c).trimmed();
            if (text.isEmpty())
                continue;   // a blank cell never clears a field
            QString problem;
            switch (typeOf(alias)) {
            case PrsInsureAlias::Flag: {
                // only "1" and "0" are flags here
                if (text != QLatin1String("1") && text != QLatin1String("0")) {
                    problem = QStringLiteral("%1：“%2”不是参保标志(1/0)").arg(sheets::CellPlace(sheet, r, c), text);
                    break;
                }
                row.values.insert(alias, text);
                break;
            }
            case PrsInsureAlias::Amount: {
                Decimal d;
                if (sheets::CellAmount(sheet, r, c, &d, &problem))
                    row.values.insert(alias, d.toString());
                break;
            }
            case PrsInsureAlias::Date: {
                QDate d;
                if (sheets::CellDate(sheet, r, c, &d, &problem))
                    row.values.insert(alias, d.toString(QStringLiteral("yyyy-MM-dd")));
                break;
            }
            case PrsInsureAlias::Text: row.values.insert(alias, text); break;
            }
            if (!problem.isEmpty() && problems)
                *problems << problem;
        }
        rows.push_back(std::move(row));
    }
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
            if (!t.isEmpty())
                sheet.setText(r + 1, c, t);
        }
    }
}
