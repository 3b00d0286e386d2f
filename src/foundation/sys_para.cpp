#include "foundation/sys_para.h"
#include "foundation/like_pattern.h"
#include "foundation/step_failure.h"

#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/text_helpers.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

QString GetSysPara(const QString& name, const QString& def)
{
    const QString v = GetFieldValue(QStringLiteral("select SettingValue from A_SysPara where SettingName=?"), {name},
                                    QString());
    return v.isEmpty() ? def : v;
}

bool SetSysPara(const QString& name, const QString& value)
{
    if (!Connection().isOpen())
        return false;
    TransactionGuard guard;  // a failure must not abort a caller's transaction
    QSqlQuery query(Connection());
    query.prepare(QStringLiteral("update A_SysPara set SettingValue=? where SettingName=?"));
    query.addBindValue(value);
    query.addBindValue(name);
    return query.exec() && guard.commit();
}

bool SaveSysPara(const QString& name, const QString& title, const QString& value)
{
    if (!Connection().isOpen())
        return false;
    // The unique index on the name keeps two workstations saving at once
    // from leaving two rows (the later one fails).
    TransactionGuard guard;
    QSqlQuery del(Connection());
    del.prepare(QStringLiteral("delete from A_SysPara where SettingName=?"));
    del.addBindValue(name);
    if (!del.exec())
        return false;
    QSqlQuery ins(Connection());
    ins.prepare(QStringLiteral("insert into A_SysPara (SettingName,SettingTitle,SettingValue) values (?,?,?)"));
    ins.addBindValue(name);
    ins.addBindValue(title);
    ins.addBindValue(value);
    if (!ins.exec())
        return false;
    return guard.commit();
}

QString IntToZeroStr(qint64 number, int width) { return ZeroPadStr(QString::number(number), width); }

QString ZeroPadStr(const QString& text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

static bool isIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

static bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

static bool queryFailed(const QSqlQuery& q, QString* error)
{
    if (error)
        *error = q.lastError().databaseText().trimmed().isEmpty() ? q.lastError().text()
                                                                  : q.lastError().databaseText().trimmed();
    return false;
}

// A counter's stored date in the short form of older installations
// ("2008-5-6", also with "/" or "." and a time after it) is rewritten as
// yyyy-MM-dd, so that the period test reads it as that date. Only the text
// that was read is replaced: a workstation that rewrote or advanced the row
// meanwhile wins.
static bool normaliseCounterDate(const QString& name, QString* error)
{
    QSqlQuery sel(Connection());
    sel.prepare(QStringLiteral("select enddate from a_autocode where name=?"));
    sel.addBindValue(name);
    if (!sel.exec())
        return queryFailed(sel, error);
    if (!sel.next())
        return true;
    const QString stored = sel.value(0).toString();
    sel.finish();
    static const QRegularExpression shortDate(QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})"));
    const QRegularExpressionMatch m = shortDate.match(stored);
    if (!m.hasMatch())
        return true;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString iso = d.toString(QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || iso == stored)
        return true;
    QSqlQuery upd(Connection());
    upd.prepare(QStringLiteral("update a_autocode set enddate=? where name=? and enddate=?"));
    upd.addBindValue(iso);
    upd.addBindValue(name);
    upd.addBindValue(stored);
    return upd.exec() || queryFailed(upd, error);
}

// Ensures a counter row exists and advances it atomically inside the
// caller's transaction. newValueSql computes the new endnum from the old.
static bool advanceCounter(const QString& name, const QString& today, const QString& newValueSql,
                           const SqlParams& newValueParams, qint64* value, QString* error = nullptr)
{
    QSqlQuery ins(Connection());
    ins.prepare(QStringLiteral(
        "insert into a_autocode (name,enddate,endnum) values (?,?,0) on conflict (name) do nothing"));
    ins.addBindValue(name);
    ins.addBindValue(today);
    if (!ins.exec())
        return queryFailed(ins, error);
    if (!normaliseCounterDate(name, error))
        return false;
    QSqlQuery upd(Connection());
    upd.prepare(QStringLiteral("update a_autocode set endnum=") + newValueSql +
                QStringLiteral(", enddate=? where name=?"));
    for (const QVariant& p : newValueParams)
        upd.addBindValue(p);
    upd.addBindValue(today);
    upd.addBindValue(name);
    if (!upd.exec())
        return queryFailed(upd, error);
    QSqlQuery sel(Connection());
    sel.prepare(QStringLiteral("select endnum from a_autocode where name=?"));
    sel.addBindValue(name);
    if (!sel.exec())
        return queryFailed(sel, error);
    if (!sel.next()) {
        if (error)
            *error = QStringLiteral("编号计数器“%1”不存在").arg(name);
        return false;
    }
    *value = sel.value(0).toLongLong();
    return true;
}

// The last draw found the database held by another workstation.
static bool lastDrawBusy = false;

// Draws `count` keys at once; the first number drawn, or 0 on error.
static qint64 drawCodes(const QString& table, const QString& field, const QString& prefix, const QString& extra,
                        qint64 count)
{
    lastDrawBusy = false;
    if (!isIdentifier(table) || !isIdentifier(field) || !Connection().isOpen() || count < 1)
        return 0;
    QString sql = QStringLiteral("select %1 from %2 where %1 like ?").arg(field, table);
    if (!prefix.isEmpty())
        sql += extra;
    // Longest first, then highest: the numeric maximum of digit codes. Read
    // a page at a time: the first code of digits is nearly always on the
    // first page, and a table of many thousand codes is not sent whole.
    constexpr int kPage = 200;
    sql += QStringLiteral(" order by length(%1) desc, %1 desc limit %2 offset ?").arg(field).arg(kPage);
    qint64 highest = 0;
    for (qint64 offset = 0;; offset += kPage) {
        QSqlQuery q;
        if (!OpenQuery(q, sql, {prefix + QLatin1Char('%'), offset}, nullptr, true))
            return 0;
        int read = 0;
        bool found = false;
        while (!found && q.next()) {
            ++read;
            const QString rest = q.value(0).toString().mid(prefix.size()).trimmed();
            if (allDigits(rest)) {
                highest = rest.toLongLong();
                found = true;
            }
        }
        if (found || read < kPage)
            break;
    }
    // The high-water mark of keys drawn, so that a key drawn but not yet
    // stored by another workstation is not drawn again. The caller may hold
    // a key of its step: a date that cannot be read fails the draw, no box.
    const QDate today = ReadServerQDate();
    if (!today.isValid())
        return 0;
    TransactionGuard guard;
    if (!guard.started()) {
        lastDrawBusy = LastTransactionBusy();
        return 0;
    }
    qint64 last = 0;
    const QString counter = QStringLiteral("key:%1.%2:%3").arg(table.toLower(), field.toLower(), prefix);
    if (!advanceCounter(counter, today.toString(QStringLiteral("yyyy-MM-dd")),
                        QStringLiteral("case when endnum>? then endnum+? else ? end"), {highest, count, highest + count},
                        &last))
        return 0;
    if (!guard.commit())
        return 0;
    return last - count + 1;
}

QString GetMaxCode(const QString& table, const QString& field, const QString& prefix, int width, const QString& extra)
{
    const qint64 next = drawCodes(table, field, prefix, extra, 1);
    return next > 0 ? prefix + IntToZeroStr(next, width) : QString();
}

QStringList GetMaxCodes(const QString& table, const QString& field, const QString& prefix, int width, int count)
{
    QStringList codes;
    const qint64 first = drawCodes(table, field, prefix, QString(), count);
    if (first <= 0)
        return codes;
    codes.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        codes << prefix + IntToZeroStr(first + i, width);
    return codes;
}

QString KeyDrawFailed(const QString& message)
{
    return lastDrawBusy ? message + QLatin1Char('\n') + kDatabaseBusyText : message;
}

QString GetBillCode(const QString& counterName, int width)
{
    Q_UNUSED(width);  // the number's length is BillCodeCreateLen
    const QStringList codes = GetBillCodes(counterName, 1);
    return codes.isEmpty() ? QString() : codes.first();
}

QStringList GetBillCodes(const QString& counterName, int count)
{
    if (count < 1)
        return {};
    if (!RecordExists(QStringLiteral("select 1 from A_SysPara where SettingName='BillCodeCreateType'"))) {
        // insert-if-missing: the first draws of several workstations at
        // once leave one row of each
        ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingTitle,SettingValue,SettingName,SettingRemark) values "
                                  "(?,?,?,?) on conflict (SettingName) do nothing"),
                   {QStringLiteral("单据自动编号方式"), QStringLiteral("year"), QStringLiteral("BillCodeCreateType"),
                    QStringLiteral("按天day，月month，年year")});
        ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingTitle,SettingValue,SettingName,SettingRemark) values "
                                  "(?,?,?,?) on conflict (SettingName) do nothing"),
                   {QStringLiteral("单据自动编号长度"), QStringLiteral("5"), QStringLiteral("BillCodeCreateLen"),
                    QStringLiteral("单据自动编号长度：要求整数(2-9)")});
    }
    const QString period = GetSysPara(QStringLiteral("BillCodeCreateType"), QStringLiteral("day")).toUpper();
    bool lenOk = false;
    const int len = GetSysPara(QStringLiteral("BillCodeCreateLen"), QStringLiteral("3")).trimmed().toInt(&lenOk);
    if (!lenOk)
        return {};

    QString pattern = QStringLiteral("yyyy");
    int keep = 4;  // characters of the stored yyyy-MM-dd date that name the period
    if (period == QLatin1String("DAY")) {
        pattern = QStringLiteral("yyyyMMdd");
        keep = 10;
    } else if (period == QLatin1String("MONTH")) {
        pattern = QStringLiteral("yyyyMM");
        keep = 7;
    }
    const QDate today = GetServerQDate();
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));

    TransactionGuard guard;
    if (!guard.started()) {
        MsgBox(LastTransactionError(), QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return {};
    }
    qint64 last = 0;
    QString error;
    if (!advanceCounter(counterName, todayText,
                        QStringLiteral("case when substr(enddate,1,%1)=? then endnum+? else ? end").arg(keep),
                        {todayText.left(keep), qint64(count), qint64(count)}, &last, &error)) {
        MsgBox(error, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return {};
    }
    if (!guard.commit()) {
        MsgBox(LastTransactionError(), QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return {};
    }
    QStringList codes;
    codes.reserve(count);
    const QString prefix = today.toString(pattern);
    for (qint64 n = last - count + 1; n <= last; ++n)
        codes << prefix + ZeroPadStr(QString::number(n), len);
    return codes;
}

// In the cabinet (the part before the first "-") of the company's greatest
// number in text order, the greatest sequence read as a number plus one;
// no cabinet when no number of the company holds a hyphen or none of that
// cabinet has a whole sequence.
bool NextArchCodeParts(const QString& unitId, QString* cabinet, qint64* sequence, QString* error)
{
    cabinet->clear();
    *sequence = -1;
    // the cabinet of the greatest number in text order ...
    bool ok = false;
    const QVariant v = GetValue(
        QStringLiteral("select max(archcode) from e_unitperson where unitid=? and archcode like '%-%'"), {unitId}, &ok);
    if (!ok) {
        if (error)
            *error = kStatementFailedText;
        return false;
    }
    const QString code = v.toString();
    if (code.isEmpty())
        return true;
    const QString inCabinet = GetDelimitedItem(code, QStringLiteral("-"), 1);
    // ... and in it the greatest sequence as a number: in text order M5-99999
    // stands after M5-100000
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select archcode from e_unitperson where unitid=? and archcode like ?") + LikeEscapeClause(),
                   {unitId, LikeText(inCabinet + QLatin1Char('-'), LikeMatch::Prefix)}, nullptr, true)) {
        if (error)
            *error = kStatementFailedText;
        return false;
    }
    qint64 greatest = -1;
    while (q.next()) {
        const qint64 n = ArchCodeSequence(q.value(0).toString(), inCabinet);
        if (n > greatest)
            greatest = n;
    }
    if (greatest >= 0) {
        *cabinet = inCabinet;
        *sequence = greatest + 1;
    }
    return true;
}

qint64 ArchCodeSequence(const QString& code, const QString& cabinet)
{
    if (GetDelimitedItem(code, QStringLiteral("-"), 1) != cabinet)
        return -1;
    bool numOk = false;
    const qint64 n = GetDelimitedItem(code, QStringLiteral("-"), 2).trimmed().toLongLong(&numOk);
    return numOk && n >= 0 ? n : -1;
}

QString ArchCodeText(const QString& cabinet, qint64 sequence)
{
    return cabinet + QLatin1Char('-') + IntToZeroStr(sequence, 5);
}

QString GetNextArchCode(const QString& unitId)
{
    QString cabinet;
    qint64 sequence = -1;
    if (!NextArchCodeParts(unitId, &cabinet, &sequence, nullptr) || cabinet.isEmpty())
        return QString();
    return ArchCodeText(cabinet, sequence);
}
