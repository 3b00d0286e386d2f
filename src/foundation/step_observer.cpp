/*
 * Reports the statements and step keys of the program's connection to test callbacks in the order
 * they happen. SQLite calls back as each statement starts, while PostgreSQL's client library
 * writes its messages into a memory stream that is parsed at a flush. Taking a key flushes first,
 * so that statements sent earlier are reported before it. The trace state is shared by all
 * functions here, and changing the observer flushes, tears down and rebuilds it.
 */
#include "foundation/step_observer.h"
#include "foundation/engine_handle.h"
#include "foundation/statements.h"

#include <QHash>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace stepobserver {
StepObserver current = nullptr;
StepKeyObserver keys = nullptr;
}  // namespace stepobserver

namespace {

struct Trace {
    sqlite3* sqlite = nullptr;
    PGconn* pg = nullptr;
    FILE* file = nullptr;   // PostgreSQL: the messages sent and received
    // open_memstream allocates this and may move it as it grows; buffer and size are current only
    // after fflush or fclose, and the caller frees it.
    char* buffer = nullptr;
    size_t size = 0;
    size_t read = 0;        // how much of the buffer was handed on
    QHash<QByteArray, QString> prepared;   // statement name -> its text
};

Trace& trace()
{
    static Trace t;
    return t;
}

// Hands out a reference, so that the setter can assign through it.
SqliteStatementWatcher& watcher()
{
    static SqliteStatementWatcher w = nullptr;
    return w;
}

// SQLite's trace callback: for a statement event the third argument is the sqlite3_stmt and the
// fourth its SQL text with the placeholders unexpanded.
int sqliteStatement(unsigned type, void* db, void* statement, void* text)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    if (watcher())
        watcher()(static_cast<sqlite3*>(db), static_cast<sqlite3_stmt*>(statement));
    if (stepobserver::current && text)
        stepobserver::current(StepEvent::Statement, QString::fromUtf8(static_cast<const char*>(text)));
    return 0;
}

// The trace on a SQLite connection, set while the observer or the watcher
// wants it; the connection is its context.
void armSqlite(sqlite3* s)
{
    // A connection has one trace callback and a new call replaces it, so observer and watcher
    // share this one and it is removed only when neither is set.
    if (stepobserver::current || watcher())
        sqlite3_trace_v2(s, SQLITE_TRACE_STMT, sqliteStatement, s);
    else
        sqlite3_trace_v2(s, 0, nullptr, nullptr);
}

// The text between the quotes that open at `from` (the quote itself) and the
// next quote.
QByteArray quoted(const QByteArray& message, qsizetype from, qsizetype* end)
{
    // For "p1" with its opening quote at 0, end becomes 3 and the result is p1. Without a closing
    // quote end is -1 and the result empty.
    const qsizetype close = message.indexOf('"', from + 1);
    *end = close;
    return close < 0 ? QByteArray() : message.mid(from + 1, close - from - 1);
}

// One message the client sent, as the trace wrote it: "F<tab>length<tab>Kind<tab> "text" ...".
void handOn(const QByteArray& message)
{
    if (!message.startsWith("F\t"))
        return;
    // In F<tab>12<tab>Query<tab> the kind starts at 5 and ends at 10. A missing tab makes indexOf
    // return -1, so kindAt becomes 0 and the message is dropped below.
    const qsizetype kindAt = message.indexOf('\t', 2) + 1;
    const qsizetype kindEnd = message.indexOf('\t', kindAt);
    if (kindAt <= 0 || kindEnd < 0)
        return;
    const QByteArray kind = message.mid(kindAt, kindEnd - kindAt);
    const qsizetype first = message.indexOf('"', kindEnd);
    if (first < 0)
        return;
    Trace& t = trace();
    if (kind == "Query") {
        // The last quote, not the next one, ends the text, because SQL may itself hold quoted
        // identifiers.
        const qsizetype last = message.lastIndexOf('"');
        if (last <= first)
            return;
        const QByteArray text = message.mid(first + 1, last - first - 1);
        // the driver prepares and runs its statements by name in SQL
        static const QRegularExpression prepare(QStringLiteral("^\\s*prepare\\s+(\\w+)\\s+as\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression execute(QStringLiteral("^\\s*execute\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
        const QString sql = QString::fromUtf8(text);
        if (const QRegularExpressionMatch m = prepare.match(sql); m.hasMatch()) {
            // "PREPARE q1 AS select 1" only stores "select 1" under q1, since nothing has run yet.
            // A later "EXECUTE q1" is reported as "select 1"; a name not stored is reported as the
            // EXECUTE text itself.
            t.prepared.insert(m.captured(1).toUtf8(), sql.mid(m.capturedEnd()));
            return;
        }
        QString run = sql;
        if (const QRegularExpressionMatch m = execute.match(sql); m.hasMatch()) {
            const auto it = t.prepared.constFind(m.captured(1).toUtf8());
            if (it != t.prepared.constEnd())
                run = it.value();
        }
        if (stepobserver::current)
            stepobserver::current(StepEvent::Statement, run);
    } else if (kind == "Parse") {
        // Parse carries the statement name, then its text. The name may be empty, and a later
        // Parse under the same name replaces the text.
        qsizetype nameEnd = 0;
        const QByteArray name = quoted(message, first, &nameEnd);
        const qsizetype textAt = nameEnd < 0 ? -1 : message.indexOf('"', nameEnd + 1);
        const qsizetype last = message.lastIndexOf('"');
        if (textAt > 0 && last > textAt)
            t.prepared.insert(name, QString::fromUtf8(message.mid(textAt + 1, last - textAt - 1)));
    } else if (kind == "Bind") {
        // Bind names the portal first and the prepared statement second; the portal is read only
        // to find where the second name starts.
        qsizetype portalEnd = 0;
        quoted(message, first, &portalEnd);
        const qsizetype nameAt = portalEnd < 0 ? -1 : message.indexOf('"', portalEnd + 1);
        qsizetype nameEnd = 0;
        if (nameAt < 0)
            return;
        const QByteArray name = quoted(message, nameAt, &nameEnd);
        const auto it = t.prepared.constFind(name);
        if (it != t.prepared.constEnd() && stepobserver::current)
            stepobserver::current(StepEvent::Statement, it.value());
    }
}

void stopTrace()
{
    Trace& t = trace();
    if (t.sqlite && !watcher())
        sqlite3_trace_v2(t.sqlite, 0, nullptr, nullptr);
    // Tracing must stop before the stream is closed, or libpq would write to a closed file; the
    // buffer is freed only after fclose, which still updates it.
    if (t.pg)
        PQuntrace(t.pg);
    if (t.file)
        std::fclose(t.file);
    std::free(t.buffer);
    t = Trace();
}

}  // namespace

void FlushStepObserver()
{
    Trace& t = trace();
    if (!t.file)
        return;
    std::fflush(t.file);
    if (t.size <= t.read)
        return;
    const QByteArray text(t.buffer + t.read, qsizetype(t.size - t.read));
    // The text was copied and the mark moves before any callback, so a flush from inside the
    // observer does not hand out the same messages again.
    t.read = t.size;
    // every message ends its line; a statement's text may hold line breaks
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype next = at;
        for (;;) {
            next = text.indexOf('\n', next);
            // A line break ends a message only at the end of the text or when "F" or "B" and a tab
            // follow, so a statement of several lines stays in one piece.
            if (next < 0 || next + 2 >= text.size() || ((text[next + 1] == 'F' || text[next + 1] == 'B') && text[next + 2] == '\t'))
                break;
            ++next;
        }
        const qsizetype end = next < 0 ? text.size() : next;
        handOn(text.mid(at, end - at));
        at = end + 1;
    }
}

void SetStepObserver(StepObserver observer)
{
    // Messages still in the buffer go to the old observer before the trace and its prepared texts
    // are dropped.
    FlushStepObserver();
    stopTrace();
    stepobserver::current = observer;
    if (!observer)
        return;
    Trace& t = trace();
    const QSqlDatabase db = Connection();
    if (sqlite3* s = SqliteHandle(db)) {
        t.sqlite = s;
        armSqlite(s);
    } else if (PGconn* c = PgHandle(db)) {
        t.file = open_memstream(&t.buffer, &t.size);
        if (!t.file)
            return;
        t.pg = c;
        PQtrace(c, t.file);
        // Without this flag a timestamp would lead each line and the "F<tab>" test in handOn would
        // fail. PQtrace has to come first.
        PQsetTraceFlags(c, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
}

void SetStepKeyObserver(StepKeyObserver observer) { stepobserver::keys = observer; }

void SetSqliteStatementWatcher(SqliteStatementWatcher w)
{
    watcher() = w;
    if (sqlite3* s = SqliteHandle(Connection()))
        armSqlite(s);
}

void stepobserver::keyTaken(const QString& key)
{
    if (keys)
        keys(key);
    if (!current)
        return;
    FlushStepObserver();
    current(StepEvent::Key, key);
}
