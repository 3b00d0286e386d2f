/*
 * Looks up template parameters in D_ExcelPara and replaces the sheet cells whose text names one.
 * FillTemplateSheet walks the stored cells row by row and asks GetParaType about each distinct
 * text. A constant is then taken from GetParaValue, while a variable's statement from there also
 * goes through RunParaStatement with the unit's id.
 */
#include "forms/sheets/excel_fill.h"

#include "foundation/statements.h"
#include "foundation/user_query.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QHash>
#include <QSqlQuery>

QString GetParaValue(const QString& name)
{
    // The last argument is the fallback: a constant without a value yields its own name, which
    // FillTemplateSheet then leaves in the cell.
    return GetFieldValue(QStringLiteral("select paravalue from D_ExcelPara where paraname=? order by ID"), {name}, name);
}

QString GetParaType(const QString& name)
{
    return GetFieldValue(QStringLiteral("select paratype from D_ExcelPara where paraname=? order by ID"), {name},
                         QString());
}

namespace {
const QString kUnitMarker = QStringLiteral("@unitid");
}  // namespace

bool PrepareParaStatement(const QString& statement, const QString& unitId, SqlFragment& out)
{
    return PrepareMarkedSelect(statement, kUnitMarker, unitId, out);
}

QString RunParaStatement(const QString& statement, const QString& unitId)
{
    return RunMarkedSelect(statement, kUnitMarker, unitId);
}

int FillTemplateSheet(sheets::Worksheet& sheet, const QString& unitId, const std::function<void(int)>& progress)
{
    // one run looks each name up once
    struct Para {
        QString type, value;
    };
    // Keyed by the exact cell text, untrimmed. Texts that name no parameter are kept too, so they
    // cost one type query however often they occur.
    QHash<QString, Para> seen;
    int replaced = 0;
    const int rows = sheet.usedRowCount(), cols = sheet.usedColumnCount();
    if (rows == 0)
        return 0;
    // only the stored cells are visited (a sheet may hold a few cells far
    // out); replacing a stored cell's text keeps its place in the list
    size_t next = 0;
    // `next` never goes back, so the walk counts on cells() being ordered by row. With 3 used
    // rows, progress hears 0, 1, 2 and 3.
    for (int r = 0; r <= rows; ++r) {
        if (progress)
            progress(r);
        for (; next < sheet.cells().size() && sheet.cells()[next].row() <= r; ++next) {
            const int c = sheet.cells()[next].col();
            if (sheet.cells()[next].row() < r || c > cols)
                continue;
            const QString text = sheet.textOf(sheet.cells()[next]);
            if (text.trimmed().isEmpty())
                continue;
            auto it = seen.find(text);
            if (it == seen.end()) {
                Para p;
                p.type = GetParaType(text);
                if (p.type == QStringLiteral("常量"))
                    p.value = GetParaValue(text);
                else if (p.type == QStringLiteral("变量"))
                    p.value = RunParaStatement(GetParaValue(text), unitId);
                it = seen.insert(text, p);
            }
            const Para& p = it.value();
            if (p.type != QStringLiteral("常量") && p.type != QStringLiteral("变量"))
                continue;
            // A value equal to the name is neither written nor counted.
            if (p.value != text) {
                sheet.setText(r, c, p.value);
                ++replaced;
            }
        }
    }
    return replaced;
}
