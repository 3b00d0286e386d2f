/*
 * Turns spreadsheet cells into the values an import writes, as directed by the column maps in
 * A_SysImportPara. An operator's map begins as a copy of the template rows, is loaded as
 * ImportMapRow values and can be checked against the declared schema; each row then converts its
 * cell according to its type. Key cells are judged separately, and the stored rows of many keys
 * are fetched in blocks. The functions share no changing state besides the database, and refusals
 * come back through return values and out parameters.
 */
#include "clients/logic/import_map.h"
#include "foundation/id_table.h"

#include "foundation/column_checks.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/step_lock.h"
#include "foundation/text_helpers.h"

#include <QSqlQuery>

namespace dataimport {

namespace {
// lastFirst is the highest first letter a two-letter column may have. The first letter counts from
// 1 and the second from 0, so "CB" is 3 * 26 + 1 = 79 when lastFirst is 'D' and -1 when it is 'B'.
int columnIndex(const QString& letters, QChar lastFirst)
{
    const QString t = letters.trimmed();
    auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    if (t.size() == 1 && upper(t[0]))
        return t[0].unicode() - 'A';
    if (t.size() == 2 && upper(t[0]) && upper(t[1]) && t[0] <= lastFirst)
        return (t[0].unicode() - 'A' + 1) * 26 + (t[1].unicode() - 'A');
    return -1;
}

// Year, month and day of a text "y<sep>m<sep>d" of digits only.
QDate readStrictly(const QString& text, QChar sep)
{
    const QStringList items = text.split(sep);
    if (items.size() != 3)
        return {};
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const QString& s = items[i];
        const int widest = i == 0 ? 4 : 2;
        if (s.isEmpty() || s.size() > widest)
            return {};
        // Checked digit by digit because toInt would also accept a sign.
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        parts[i] = s.toInt();
    }
    // The loop lets a year of one to three digits through, so the exact length is settled here. An
    // impossible day such as 2023-02-30 passes to QDate, which becomes invalid; the caller tests
    // that.
    if (items[0].size() != 4)
        return {};
    return QDate(parts[0], parts[1], parts[2]);
}

// Text is whatever is not one of the four typed names, so an unknown or empty field_type is
// written as text too.
bool isText(const QString& type)
{
    return type != QStringLiteral("日期型") && type != QStringLiteral("整型") && type != QStringLiteral("数值型") &&
           type != QStringLiteral("是否型");
}
}  // namespace

int ExcelColumnIndex(const QString& letters)
{
    return columnIndex(letters, QLatin1Char('D'));
}

int ExcelColumnIndexBZ(const QString& letters)
{
    return columnIndex(letters, QLatin1Char('B'));
}

ImportDate NormalizeImportDate(const QString& cell, const QString& caption)
{
    const QString t = cell.trimmed();
    QString result;
    QChar sep = QLatin1Char('-');
    // Dots and dashes are tested before slashes, and the length tests apply when none of the three
    // occurs. "1998.3" becomes "1998-3", has two parts and gets "-01"; "1998.3.7" already has
    // three and is left as "1998-3-7".
    if (t.contains(QLatin1Char('.')) || t.contains(QLatin1Char('-'))) {
        result = QString(t).replace(QLatin1Char('.'), QLatin1Char('-'));
        if (result.split(sep).size() != 3)
            result += QStringLiteral("-01");
    } else if (t.contains(QLatin1Char('/'))) {
        sep = QLatin1Char('/');
        result = t.split(sep).size() == 3 ? t : t + QStringLiteral("/01");
    } else if (t.size() == 8) {
        result = t.left(4) + QLatin1Char('-') + t.mid(4, 2) + QLatin1Char('-') + t.mid(6, 2);
    } else if (t.size() == 6) {
        result = t.left(4) + QLatin1Char('-') + t.mid(4, 2) + QStringLiteral("-01");
    }
    const QDate placeholder(1950, 1, 1);
    // No branch matched, as for a blank cell or a bare "1998": the placeholder goes back with an
    // empty error, so the caller adds no line.
    if (result.isEmpty())
        return {kImportDatePlaceholder, placeholder, {}};
    const QDate d = readStrictly(result, sep);
    if (!d.isValid())
        return {kImportDatePlaceholder, placeholder,
                caption + QStringLiteral("列，日期格式错误：") + cell + QStringLiteral("，已被系统替换成1950-01-01")};
    return {result, d, {}};
}

// value and failure must not be null; dateErrors may be. The default passes through the same
// conversion as a typed cell, so a date default of "2020.1" is written as 2020-01-01. When the
// result is false, *value has not been touched.
bool ApplyImportMapRow(const ImportMapRow& row, const QString& cell, QVariant* value, QStringList* dateErrors,
                       QString* failure)
{
    QString v = cell.trimmed().isEmpty() ? row.defaultValue : cell;
    const bool blank = v.trimmed().isEmpty();
    // Text keeps its surrounding spaces, since v is trimmed just for the blank test. Qt binds a
    // null QString as NULL, hence the swap for one that is not null.
    if (isText(row.type)) {
        *value = v.isNull() ? QString(QLatin1String("")) : v;
        return true;
    }
    if (blank) {
        *value = QVariant();
        return true;
    }
    if (row.type == QStringLiteral("日期型")) {
        const ImportDate d = NormalizeImportDate(v, row.caption);
        // An unreadable date does not stop the row: d.date is then the placeholder and is written
        // like any other date.
        if (!d.error.isEmpty() && dateErrors)
            dateErrors->append(d.error);
        *value = d.date;
    } else if (row.type == QStringLiteral("是否型")) {
        *value = v.trimmed() == QStringLiteral("是") ? QStringLiteral("1") : QStringLiteral("0");
    } else if (row.type == QStringLiteral("整型")) {
        bool ok = false;
        // Whole numbers in the 64-bit range pass; "12.0" or a number beyond that range leaves ok
        // false.
        const qlonglong n = v.trimmed().toLongLong(&ok);
        if (!ok) {
            *failure = row.caption + QStringLiteral("列，数字格式错误：") + v;
            return false;
        }
        *value = n;
    } else {
        QString error;
        const Decimal d = ParseAmount(row.caption, v.trimmed(), &error);
        if (!d.isValid()) {
            *failure = row.caption + QStringLiteral("列，数字格式错误：") + v;
            return false;
        }
        *value = d.toString();
    }
    return true;
}

// Stops at the first row that fails. The table is tested before its column is looked up, because
// find may give null. The key names are compared without regard to case, so "prsid" is refused as
// well. An empty list passes.
QString CheckImportMapColumns(const QList<ImportMapRow>& rows)
{
    static const QStringList refused{QStringLiteral("ID"), QStringLiteral("PrsID"), QStringLiteral("UnitID"),
                                     QStringLiteral("Photo")};
    for (const ImportMapRow& r : rows) {
        const schema::Table* t = schema::Declared().find(r.table);
        const QString field = r.field.trimmed();
        const bool keyColumn = refused.contains(field, Qt::CaseInsensitive);
        if (!t || keyColumn || !t->column(field))
            return QStringLiteral("导入参数中“") + r.caption + QStringLiteral("”对应的字段不能导入，请检查导入参数！");
    }
    return {};
}

bool CopyImportTemplate(const QString& oprCode, QString* conflict)
{
    // Under the operator's lock: a second window sees the rows of the first
    // (PostgreSQL's "not exists" alone sees only what was committed when
    // the statement began).
    const auto copy = [&oprCode] {
        // Each attempt opens its own transaction, so a retry starts afresh. The && chain keeps the
        // order: the lock is held before the insert looks for existing rows, and commit is reached
        // only when both succeeded.
        TransactionGuard tx;
        return tx.started() && LockStep(QStringLiteral("import-map:") + oprCode) &&
               ExecSQLCmd(QStringLiteral("insert into A_SysImportPara (Opr_Code,d_table,d_cfield,d_efield,field_type,"
                                         "orderid,ExcelCol,if_MainKey,if_Need,if_Import,DefaultValue,Remark,ImportState) "
                                         "select ?,d_table,d_cfield,d_efield,field_type,orderid,ExcelCol,if_MainKey,if_Need,"
                                         "if_Import,DefaultValue,Remark,ImportState from A_SysImportPara where Opr_Code is null "
                                         "and not exists (select 1 from A_SysImportPara where Opr_Code=?)"),
                          {oprCode, oprCode}) &&
               tx.commit();
    };
    const StepRun r = RunRetryingConflicts(copy);
    // Only a conflict fills *conflict; after any other failure it keeps its old content and the
    // result is just false.
    if (r == StepRun::Conflict && conflict)
        *conflict = kStepConflictMessage;
    return r == StepRun::Done;
}

// A failed query gives an empty list, just like a map without rows. With anyOperator the oprCode
// is ignored and the template rows come too; without it they drop out, because a null Opr_Code
// equals nothing.
QList<ImportMapRow> LoadImportMap(const QString& oprCode, const QString& table, ImportMapRows rows, bool normalOnly,
                                  bool anyOperator)
{
    QString sql = QStringLiteral("select d_table,d_cfield,d_efield,field_type,ExcelCol,DefaultValue,if_MainKey "
                                 "from A_SysImportPara where lower(d_table)=lower(?)");
    // The values must follow the order of the "?" marks: the table first, then the operator, added
    // together with its condition.
    SqlParams params{table};
    if (!anyOperator) {
        sql += QStringLiteral(" and Opr_Code=?");
        params << oprCode;
    }
    if (rows == ImportMapRows::Key)
        sql += QStringLiteral(" and if_MainKey='1'");
    else if (rows == ImportMapRows::Import)
        sql += QStringLiteral(" and if_Import='1'");
    // A null ImportState counts as 0 and so as normal.
    if (normalOnly)
        sql += QStringLiteral(" and coalesce(ImportState,0)=0");
    sql += QStringLiteral(" order by orderid,ID");
    QList<ImportMapRow> out;
    QSqlQuery q;
    if (!OpenQuery(q, sql, params))
        return out;
    // The braces fill ImportMapRow by position, so the select list and the struct's fields must
    // keep the same order.
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString() == QLatin1String("1")});
    return out;
}

// The 0 is free to mean refusal because rows count from 1. "2.5", a blank text and a number too
// large for int are all refused.
int ImportStartRow(const QString& text, QString* message)
{
    bool ok = false;
    const int row = text.trimmed().toInt(&ok);
    if (ok && row >= 1)
        return row;
    *message = QStringLiteral("数据起始行必须是大于等于1的整数！");
    return 0;
}

ImportKey CheckImportKey(const QString& cell, QString* errorLine, const QString& cellRefusal)
{
    const QString key = cell.trimmed();
    if (key.isEmpty())
        return ImportKey::Skip;
    // Comes before the form check: a key can look well formed and still not be the number that was
    // typed. *errorLine is written only for Wrong.
    if (!cellRefusal.isEmpty()) {
        *errorLine = QStringLiteral("身份证号：") + key + QLatin1Char('\t') + cellRefusal;
        return ImportKey::Wrong;
    }
    // fifteen digits, or seventeen digits and a last digit or X
    if (!IsIdentityNumberForm(key)) {
        *errorLine = QStringLiteral("身份证号：") + key + QStringLiteral("\t格式错误");
        return ImportKey::Wrong;
    }
    return ImportKey::Ok;
}

// 1200 keys make three statements of 500, 500 and 200. An "order by" in sql holds within one
// statement, not across them. A key repeated in two blocks has its rows delivered twice, so pass
// distinct keys. No keys means no statement and true. If a later block fails, the rows already
// handed to the callback stay with the caller.
bool ReadRowsOfKeys(const QString& sql, const QStringList& keys, const std::function<void(const QSqlQuery&)>& row,
                    QString* error)
{
    constexpr qsizetype kKeysPerStatement = 500;
    for (qsizetype from = 0; from < keys.size(); from += kKeysPerStatement) {
        const QStringList chunk = keys.mid(from, kKeysPerStatement);
        QSqlQuery q;
        if (!OpenQuery(q, sql.arg(BoundMarks(chunk.size())),
                       SqlParams(chunk.begin(), chunk.end()), error, true))
            return false;
        while (q.next())
            row(q);
    }
    return true;
}

}  // namespace dataimport
