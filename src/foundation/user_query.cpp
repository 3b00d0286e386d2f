#include "foundation/user_query.h"
#include "foundation/engine_handle.h"

#include "foundation/lookups.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

#include <sqlite3.h>

namespace {

int g_timeoutMs = 10000;
const char* const kRole = "corvane_para_reader";

// Returns false for convenience, but RunUserQuery ignores it and returns an empty QVariant itself.
// Both pointers may be null.
bool fail(bool* ok, QString* error, const QString& text)
{
    if (ok)
        *ok = false;
    if (error)
        *error = text;
    return false;
}

// ---- SQLite ----

int authorize(void*, int action, const char* table, const char*, const char*, const char*)
{
    // SQLite asks this while it compiles a statement, so a denied action makes prepare fail before
    // any row is read.
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // SQLite names the table in this argument for a read. The comparison ignores case, so
        // A_Operator is denied as well.
        return table && sqlite3_stricmp(table, "a_operator") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_DENY;   // pragmas, attaching files, any write
    }
}

// A nonzero result makes SQLite interrupt the running statement, which then ends with an error.
int pastDeadline(void* deadline)
{
    return static_cast<QDeadlineTimer*>(deadline)->hasExpired() ? 1 : 0;
}

// Installs the authorizer and the time limit for the life of the object.
class SqliteFence
{
public:
    // The time starts to run here, so preparing the statement counts towards the limit too. The
    // handler is called about every 1000 virtual machine steps and reads m_deadline through its
    // address.
    SqliteFence(sqlite3* h, int ms) : m_h(h), m_deadline(ms)
    {
        sqlite3_set_authorizer(m_h, authorize, nullptr);
        sqlite3_progress_handler(m_h, 1000, pastDeadline, &m_deadline);
    }
    ~SqliteFence()
    {
        sqlite3_progress_handler(m_h, 0, nullptr, nullptr);
        sqlite3_set_authorizer(m_h, nullptr, nullptr);
    }
    // A copy would clear the handlers when it dies while the first object still counts on them,
    // and SQLite holds a pointer to the m_deadline of the original.
    SqliteFence(const SqliteFence&) = delete;
    SqliteFence& operator=(const SqliteFence&) = delete;

private:
    sqlite3* m_h;
    QDeadlineTimer m_deadline;
};

// ---- PostgreSQL ----

// Creates the reading role and renews its rights, once per database in a
// run; failures are left to SET ROLE to report.
void prepareReaderRole(QSqlDatabase& db)
{
    // Holds keys such as "db1:5432/pay". Only a successful run is recorded, so a failed one is
    // tried again at the next call.
    static QSet<QString> done;
    const QString key = db.hostName() + QLatin1Char(':') + QString::number(db.port()) + QLatin1Char('/') +
                        db.databaseName();
    if (done.contains(key))
        return;
    QSqlQuery q(db);
    const bool ok = q.exec(QStringLiteral(
        "do $$ begin "
        "if not exists (select 1 from pg_roles where rolname='%1') then create role %1 nologin; end if; "
        "execute format('grant usage on schema %I to %1', current_schema()); "
        "execute format('grant select on all tables in schema %I to %1', current_schema()); "
        "revoke all on a_operator from %1; "
        "if not pg_has_role(current_user, '%1', 'member') then "
        "execute format('grant %1 to %I', current_user); end if; "
        "end $$").arg(QLatin1String(kRole)));
    if (ok)
        done.insert(key);
}

}  // namespace

int UserQueryTimeoutMs() { return g_timeoutMs; }
// At least 1, because PostgreSQL reads a statement_timeout of 0 as no limit, and QDeadlineTimer
// takes -1 as never expiring.
void SetUserQueryTimeoutMs(int ms) { g_timeoutMs = qMax(1, ms); }
QString UserQueryRole() { return QLatin1String(kRole); }

QVariant RunUserQuery(const QString& sql, const QVariantList& params, bool* ok, QString* error)
{
    if (ok)
        *ok = false;
    QSqlDatabase db = Connection();
    const bool pg = IsPostgres();
    // Skipped inside a caller's transaction, since a failing statement there would put the whole
    // PostgreSQL transaction into its error state.
    if (pg && !InTransaction())
        prepareReaderRole(db);
    TransactionGuard guard;
    if (!guard.started()) {
        fail(ok, error, LastTransactionError().isEmpty() ? QStringLiteral("无法开始事务") : LastTransactionError());
        return {};
    }
    QSqlQuery setup(db);
    sqlite3* handle = nullptr;
    if (pg) {
        // These settings last only as long as the transaction, or until the rollback to the
        // savepoint when the caller already has one open. The bare number is taken as
        // milliseconds. If one of them fails, the statement is not run and the guard's destructor
        // rolls back.
        if (!setup.exec(QStringLiteral("set transaction read only")) ||
            !setup.exec(QStringLiteral("set local statement_timeout = %1").arg(g_timeoutMs)) ||
            !setup.exec(QStringLiteral("set local role %1").arg(QLatin1String(kRole)))) {
            fail(ok, error, setup.lastError().text());
            return {};
        }
    } else {
        handle = SqliteHandle(db);
        if (!handle || !setup.exec(QStringLiteral("pragma query_only = 1"))) {
            fail(ok, error, QStringLiteral("无法限制语句的权限"));
            return {};
        }
    }
    QVariant value;
    bool ran = false;
    QString why;
    {
        std::unique_ptr<SqliteFence> fence;
        if (handle)
            fence = std::make_unique<SqliteFence>(handle, g_timeoutMs);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.prepare(sql)) {
            for (const QVariant& p : params)
                q.addBindValue(p);
            ran = q.exec();
            if (ran && q.next())
                value = q.value(0);
        }
        // An error may also appear while fetching the first row, after exec has succeeded, so the
        // query's error is checked as well as ran. A query without rows is a success with an empty
        // value.
        if (!ran || q.lastError().isValid())
            why = q.lastError().text();
        ran = ran && !q.lastError().isValid();
    }
    // query_only belongs to the connection and not to the transaction, so the rollback would not
    // restore it and later writes of the program would fail.
    if (!pg)
        setup.exec(QStringLiteral("pragma query_only = 0"));
    guard.rollback();
    if (!ran) {
        fail(ok, error, why);
        return {};
    }
    if (ok)
        *ok = true;
    return value;
}

namespace {
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A quoted text that holds the marker, as an expression joining its parts
// around bound values.
QString literalWithMarker(const QString& content, const QString& marker, const QString& value, QVariantList& params)
{
    // A literal that is nothing but the marker becomes a plain placeholder: '@unitid' turns into ?
    // without quotes.
    if (content == marker) {
        params << value;
        return QStringLiteral("?");
    }
    // With the marker @unitid, 'A@unitid-B' splits into "A" and "-B" and gives ('A' || ? || '-B').
    // Each gap between parts adds one placeholder and one value, and empty parts at the ends are
    // left out.
    const QStringList parts = content.split(marker);
    QStringList terms;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            terms << QStringLiteral("?");
            params << value;
        }
        if (!parts[i].isEmpty())
            terms << quoted(parts[i]);
    }
    return QLatin1Char('(') + terms.join(QStringLiteral(" || ")) + QLatin1Char(')');
}
}  // namespace

bool PrepareMarkedSelect(const QString& statement, const QString& marker, const QString& value, SqlFragment& out)
{
    out = SqlFragment();
    QString s = statement.trimmed();
    // Trailing semicolons are harmless and removed here, so "select 1; ;" is accepted while a
    // semicolon further inside is refused below.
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
                    // A doubled quote stands for one quote inside the literal. content holds the
                    // unescaped text, and quoted doubles it again when the parts are rebuilt.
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
            sql += content.contains(marker) ? literalWithMarker(content, marker, value, out.params) : s.mid(i, j - i + 1);
            i = j + 1;
            wordDone = wordDone || !firstWord.isEmpty();
            continue;
        }
        // Quoted names are copied whole, so a marker or a semicolon inside them is left alone.
        if (c == QLatin1Char('"')) {
            const int j = s.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0)
                return false;
            sql += s.mid(i, j - i + 1);
            i = j + 1;
            wordDone = true;
            continue;
        }
        // Comments become a blank, so that the words on either side do not run together and quotes
        // or semicolons inside them are not scanned. The line break that ends this kind stays in
        // the text.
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
        if (!marker.isEmpty() && QStringView(s).mid(i).startsWith(marker)) {
            sql += QStringLiteral("?");
            out.params << value;
            i += marker.size();
            wordDone = true;
            continue;
        }
        // Collects the first run of letters, passing over leading blanks and opening brackets, so
        // "(select 1)" counts as a SELECT. A statement that starts with "with" is refused.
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

QString RunMarkedSelect(const QString& statement, const QString& marker, const QString& value, bool* ok)
{
    if (ok)
        *ok = false;
    SqlFragment f;
    if (!PrepareMarkedSelect(statement, marker, value, f))
        return QString();
    // read-only, time-limited, and without the operator table
    bool ran = false;
    const QVariant first = RunUserQuery(f.sql, f.params, &ran);
    if (ok)
        *ok = ran;
    return ran ? VariantToText(first) : QString();
}
