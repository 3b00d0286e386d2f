#include "forms/sheets/excel_fill.h"

#include "foundation/sql_helpers.h"
#include "foundation/user_query.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QHash>
#include <QSqlQuery>

QString GetParaValue(const QString& name)
{
    return GetFieldValue(QStringLiteral("select paravalue from D_ExcelPara where paraname=? order by ID"), {name}, name);
}

QString GetParaType(const QString& name)
{
    return GetFieldValue(QStringLiteral("select paratype from D_ExcelPara where paraname=? order by ID"), {name},
                         QString());
}

namespace {
const QString kUnitMarker = QStringLiteral("@unitid");

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A quoted text that holds the marker, as an expression joining its parts
// around bound values.
QString literalWithMarker(const QString& content, const QString& unitId, QVariantList& params)
{
    if (content == kUnitMarker) {
        params << unitId;
        return QStringLiteral("?");
    }
    const QStringList parts = content.split(kUnitMarker);
    QStringList terms;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            terms << QStringLiteral("?");
            params << unitId;
        }
        if (!parts[i].isEmpty())
            terms << quoted(parts[i]);
    }
    return QLatin1Char('(') + terms.join(QStringLiteral(" || ")) + QLatin1Char(')');
}
}  // namespace

bool PrepareParaStatement(const QString& statement, const QString& unitId, SqlFragment& out)
{
    out = SqlFragment();
    QString s = statement.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.left(s.size() - 1).trimmed();
    QString sql;
    QString firstWord;
    bool wordDone = false;
    const int n = s.size();
    for (int i = 0; i < n;) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'')) {
            QString content;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                        content += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                content += s[j++];
            }
            if (!closed)
                return false;
            sql += content.contains(kUnitMarker) ? literalWithMarker(content, unitId, out.params) : s.mid(i, j - i + 1);
            i = j + 1;
            wordDone = wordDone || !firstWord.isEmpty();
            continue;
        }
        if (c == QLatin1Char('"')) {
            const int j = s.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0)
                return false;
            sql += s.mid(i, j - i + 1);
            i = j + 1;
            wordDone = true;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            const int j = s.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
            sql += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int j = s.indexOf(QStringLiteral("*/"), i + 2);
            if (j < 0)
                return false;
            i = j + 2;
            sql += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char(';'))
            return false;   // a second statement
        if (QStringView(s).mid(i).startsWith(kUnitMarker)) {
            sql += QStringLiteral("?");
            out.params << unitId;
            i += kUnitMarker.size();
            wordDone = true;
            continue;
        }
        if (!wordDone) {
            if (c.isLetter())
                firstWord += c;
            else if (!firstWord.isEmpty() || (!c.isSpace() && c != QLatin1Char('(')))
                wordDone = true;
        }
        sql += c;
        ++i;
    }
    if (firstWord.compare(QLatin1String("select"), Qt::CaseInsensitive) != 0) {
        out = SqlFragment();
        return false;
    }
    out.sql = sql;
    return true;
}

QString RunParaStatement(const QString& statement, const QString& unitId)
{
    SqlFragment f;
    if (!PrepareParaStatement(statement, unitId, f))
        return QString();
    // read-only, time-limited, and without the operator table
    bool ok = false;
    const QVariant value = RunUserQuery(f.sql, f.params, &ok);
    return ok ? VariantToText(value) : QString();
}

int FillTemplateSheet(sheets::Worksheet& sheet, const QString& unitId, const std::function<void(int)>& progress)
{
    // one run looks each name up once
    struct Para {
        QString type, value;
    };
    QHash<QString, Para> seen;
    int replaced = 0;
    const int rows = sheet.usedRowCount(), cols = sheet.usedColumnCount();
    if (rows == 0)
        return 0;
    // only the stored cells are visited (a sheet may hold a few cells far
    // out); replacing a stored cell's text keeps its place in the list
    size_t next = 0;
    for (int r = 0; r <= rows; ++r) {
        if (progress)
            progress(r);
        for (; next < sheet.cells().size() && sheet.cells()[next].row() <= r; ++next) {
            const int c = sheet.cells()[next].col();
            if (sheet.cells()[next].row() < r || c > cols)
                continue;
            const QString text = sheet.cells()[next].cell.text;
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
            if (p.value != text) {
                sheet.setText(r, c, p.value);
                ++replaced;
            }
        }
    }
    return replaced;
}
