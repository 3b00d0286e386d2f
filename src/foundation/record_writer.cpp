/*
 * Turns a record's values into one checked insert or update. TRecordWriter goes through its
 * fields, each with one rule for inserting and one for updating; TRecordColumns converts each
 * value by its rule and collects names and values side by side, from which the SQL text and its
 * parameters come. The onInsert and onUpdate hooks run after the fields and before the fit check,
 * so columns they add are checked too. Insert and Update hand errors back to the caller, while
 * SaveRecord reports conversion errors in a box and picks insert or update by whether the id is
 * blank.
 */
#include "foundation/record_writer.h"

#include "foundation/column_checks.h"
#include "foundation/decimal.h"
#include "foundation/sys_para.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QDateTime>

namespace {
QString notValid(const QString& value, const char* what)
{
    return QStringLiteral("'%1' %2").arg(value, QString::fromUtf8(what));
}
}  // namespace

// ---- TRecordColumns ----

bool TRecordColumns::failed(const QString& error)
{
    m_error = error;
    return false;
}

// The two lists grow together: the n-th value belongs to the n-th "?" of the built statement.
void TRecordColumns::set(const QString& column, const QVariant& value)
{
    m_names << column;
    m_values << value;
}

bool TRecordColumns::add(const QString& column, const QVariant& value, TWriteRule rule)
{
    // Bytes are not read as text; only the Bytes rule takes them, straight from value.
    const QString text = value.typeId() == QMetaType::QByteArray ? QString() : value.toString();
    const QString t = text.trimmed();
    switch (rule) {
    case TWriteRule::No: return true;
    case TWriteRule::Always: set(column, text.isNull() ? QStringLiteral("") : text); return true;   // never NULL
    // Tests the untrimmed text, so a value of blanks alone is kept as typed and only a truly empty
    // one becomes NULL.
    case TWriteRule::GivenText: set(column, text.isEmpty() ? QVariant() : QVariant(text)); return true;
    // Only "1" counts as set: " 1 " gives "1"; "2", "true" and an empty value give "0".
    case TWriteRule::Flag: set(column, t == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0")); return true;
    case TWriteRule::Bytes: {
        // Empty bytes become a NULL that still carries the byte array type.
        const QByteArray bytes = value.toByteArray();
        set(column, bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes));
        return true;
    }
    case TWriteRule::GivenDate: {
        if (t.isEmpty()) {
            set(column, QVariant());
            return true;
        }
        const QString d = IsoDate(t);
        if (d.isEmpty())
            return failed(notValid(text, "不是有效的日期"));
        set(column, d);
        return true;
    }
    case TWriteRule::GivenNumber: {
        if (t.isEmpty()) {
            set(column, QVariant());
            return true;
        }
        QString error;
        const Decimal amount = ParseAmount(column, t, &error);
        if (!amount.isValid())
            return failed(error);
        set(column, amount.toVariant());   // exact on both engines
        return true;
    }
    case TWriteRule::GivenInt:
    case TWriteRule::GivenIntText:
    case TWriteRule::RequiredInt: {
        // RequiredInt is left out here, so a blank value goes on to toInt and is refused.
        if (t.isEmpty() && rule != TWriteRule::RequiredInt) {
            set(column, QVariant());
            return true;
        }
        // Numbers beyond the range of int are refused like other bad text. GivenIntText writes the
        // parsed number back as text, so "007" is stored as "7".
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok)
            return failed(notValid(text, "不是有效的整数"));
        set(column, rule == TWriteRule::GivenIntText ? QVariant(QString::number(n)) : QVariant(n));
        return true;
    }
    }
    return true;
}

bool TRecordColumns::fits(const QString& table)
{
    return CheckRowValues(table, m_names, m_values, &m_error);
}

QString TRecordColumns::insertSql(const QString& table) const
{
    QStringList marks;
    for (qsizetype i = 0; i < m_names.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, m_names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// The key's placeholder comes last, so callers append the key value after values().
QString TRecordColumns::updateSql(const QString& table, const QString& key) const
{
    QStringList sets;
    for (const QString& n : m_names)
        sets << n + QStringLiteral("=?");
    return QStringLiteral("update %1 set %2 where %3=?").arg(table, sets.join(QLatin1Char(',')), key);
}

// Tries the forms with a time before the plain dates and drops a time of midnight: "2024-3-5
// 0:00:00" gives "2024-03-05", while "2024/03/05 08:30:00" gives "2024-03-05 08:30:00". An empty
// result means that no form fits.
QString TRecordColumns::IsoDate(const QString& t)
{
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:mm:ss", "yyyy/MM/dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/MM/dd", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d.toString(Qt::ISODate);
    }
    return QString();
}

// ---- TRecordWriter ----

TRecordWriter::TRecordWriter(QString table_, std::vector<TRecordField> fields_, QString key_)
    : table(std::move(table_)), key(std::move(key_)), fields(std::move(fields_))
{
}

// An exact match is tried first, then a scan that ignores case. A column without a value gives an
// invalid QVariant, which buildColumns treats as empty.
QVariant TRecordWriter::Value(const TRecordValues& values, const QString& column)
{
    const auto it = values.constFind(column);
    if (it != values.constEnd())
        return *it;
    for (auto i = values.constBegin(); i != values.constEnd(); ++i)
        if (i.key().compare(column, Qt::CaseInsensitive) == 0)
            return i.value();
    return QVariant();
}

namespace {
bool buildColumns(const TRecordWriter& w, const TRecordValues& values, bool insert, TRecordColumns* c, QString* error)
{
    for (const TRecordField& f : w.fields) {
        const TWriteRule rule = insert ? f.insert : f.update;
        // Comes before the required check, so a required field may stay blank in a statement that
        // does not write it.
        if (rule == TWriteRule::No)
            continue;
        const QVariant v = TRecordWriter::Value(values, f.column);
        // Blanks alone count as empty; a number 0 has the text "0" and passes.
        const bool empty = v.typeId() == QMetaType::QByteArray ? v.toByteArray().isEmpty() : v.toString().trimmed().isEmpty();
        if (f.required && empty) {
            *error = QStringLiteral("%1不可为空！").arg(f.caption.isEmpty() ? f.column : f.caption);
            return false;
        }
        if (!c->add(f.column, v, rule)) {
            *error = c->error();
            return false;
        }
    }
    return true;
}
}  // namespace

QHash<QString, QString> TRecordWriter::Captions() const
{
    QHash<QString, QString> out;
    for (const TRecordField& f : fields)
        if (!f.caption.isEmpty())
            out.insert(f.column.toLower(), f.caption);
    return out;
}

bool TRecordWriter::InsertColumns(const TRecordValues& values, TRecordColumns* columns, QString* error) const
{
    // Lives until the function returns, so both the conversion and the fit check run within it.
    const ColumnCaptionScope captions(Captions());
    if (!buildColumns(*this, values, true, columns, error))
        return false;
    if (onInsert)
        onInsert(*columns);
    if (!columns->fits(table)) {
        *error = columns->error();
        return false;
    }
    return true;
}

bool TRecordWriter::UpdateColumns(const TRecordValues& values, TRecordColumns* columns, QString* error) const
{
    const ColumnCaptionScope captions(Captions());
    if (!buildColumns(*this, values, false, columns, error))
        return false;
    if (onUpdate)
        onUpdate(*columns);
    if (!columns->fits(table)) {
        *error = columns->error();
        return false;
    }
    return true;
}

bool TRecordWriter::Insert(const TRecordValues& values, QString* error, QString* drawnKey) const
{
    TRecordColumns c;
    if (!InsertColumns(values, &c, error))
        return false;
    // The code is drawn only after the row has passed its checks, so a refused row draws none. No
    // transaction is opened here; a caller that needs code and row written together wraps the call
    // in RunInTransaction.
    if (!draw.column.isEmpty()) {
        const QString code = GetMaxCode(table.toLower(), draw.column.toLower(), draw.prefix, draw.width);
        if (code.isEmpty()) {
            *error = KeyDrawFailed(QStringLiteral("无法取得新的编号"));
            return false;
        }
        c.set(draw.column, code);
        // Handed out before the insert runs, so it is meaningful only when Insert returns true.
        if (drawnKey)
            *drawnKey = code;
    }
    return RunStatement(c.insertSql(table), c.values(), error);
}

bool TRecordWriter::Update(const TRecordValues& values, const QVariant& keyValue, QString* error) const
{
    TRecordColumns c;
    if (!UpdateColumns(values, &c, error))
        return false;
    // With no columns there is no valid set list; nothing to change counts as success.
    if (c.isEmpty())
        return true;
    SqlParams params = c.values();
    params << keyValue;
    return RunStatement(c.updateSql(table, key), params, error);
}

bool RunStatement(const QString& sql, const SqlParams& params, QString* error)
{
    return ExecQuiet(sql, params, error);
}

// The error pointer must be valid and its text empty at the start: text already in it is kept in
// place of the transaction's own error. A commit is tried only when steps returns true.
bool RunInTransaction(const std::function<bool(QString* error)>& steps, QString* error, TransactionGuard::Mode mode)
{
    TransactionGuard tx(mode);
    if (!tx.started()) {
        *error = LastTransactionError();
        return false;
    }
    if (steps(error) && tx.commit())
        return true;
    if (error->isEmpty())
        *error = LastTransactionError();
    return false;
}

// The constant false lets a caller report and fail in one return statement.
bool ReportSaveFailure(const QString& error)
{
    MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    return false;
}

bool SaveRecord(const TRecordWriter& w, const TRecordValues& values, const QString& id, QString* drawnKey)
{
    TRecordColumns c;
    QString error;
    // A blank id means a new record. Conversion and checks come before any transaction or key
    // draw.
    const bool insert = id.trimmed().isEmpty();
    if (!(insert ? w.InsertColumns(values, &c, &error) : w.UpdateColumns(values, &c, &error)))
        return ReportSaveFailure(error);
    if (!insert) {
        // The key is bound as a number: " 42 " updates the row with key 42, while "A12" gives
        // false before any statement runs.
        bool numeric = false;
        const qlonglong key = id.trimmed().toLongLong(&numeric);
        if (!numeric)
            return false;
        SqlParams params = c.values();
        params << key;
        return c.isEmpty() || ExecSQLCmd(c.updateSql(w.table, w.key), params);
    }
    if (w.draw.column.isEmpty())
        return ExecSQLCmd(c.insertSql(w.table), c.values());
    TransactionGuard tx;   // the drawn key and its row together
    const QString code = GetMaxCode(w.table.toLower(), w.draw.column.toLower(), w.draw.prefix, w.draw.width);
    c.set(w.draw.column, code);
    // The order matters: an empty code stops before the insert, and the commit is reached only
    // once the row is written.
    if (code.isEmpty() || !ExecSQLCmd(c.insertSql(w.table), c.values()) || !tx.commit())
        return false;
    // Unlike in Insert, the code is handed out only after the commit.
    if (drawnKey)
        *drawnKey = code;
    return true;
}
