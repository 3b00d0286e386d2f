/*
 * Hooks the start of SQLite statements through a watcher and looks over the connection's other
 * statements for one still busy. A clash becomes one line of text, kept in a process-wide state,
 * printed to stderr and handed on to TellTestCheckFailure. InstallSteppingCheck sets the watcher
 * and also puts connected() in front of the row owners' connected hook, so that the watcher is set
 * again each time that hook runs. Statement texts are compared with their white space simplified,
 * so a TestReadHeldOpen matches however its SQL was laid out.
 */
#include "stepping_check.h"

#include "foundation/engine_handle.h"
#include "foundation/row_owners.h"
#include "foundation/statements.h"
#include "foundation/step_observer.h"

#include "test_checks.h"

#include <QSet>
#include <QtTest/QtTest>
#include <cstdio>
#include <sqlite3.h>

namespace steppingcheck {

struct CheckState {
    QString testName;
    QSet<QString> seen;   // each violation is printed once
    QStringList violations;
    QStringList testsOwn;   // reads tests hold open on purpose
    rowowners::ConnectedHook before = nullptr;   // the hook this one was put in front of
};

CheckState& state()
{
    static CheckState s;
    return s;
}

QString textOf(sqlite3_stmt* st)
{
    const char* sql = sqlite3_sql(st);
    return sql ? QString::fromUtf8(sql).simplified() : QStringLiteral("(no text)");
}

bool beginsTransaction(const QString& sql)
{
    // SQLite reports a plain begin or a savepoint as read-only, so sqlite3_stmt_readonly alone
    // would file the start of a transaction under reads.
    return sql.startsWith(QLatin1String("begin"), Qt::CaseInsensitive)
           || sql.startsWith(QLatin1String("savepoint"), Qt::CaseInsensitive);
}

void statementStarts(sqlite3* db, sqlite3_stmt* statement)
{
    // inside a transaction the begin was looked at already
    if (!db || !statement || sqlite3_get_autocommit(db) == 0)
        return;
    const QString sql = textOf(statement);
    // a read begun beside one still stepping joins that one's old state
    const bool write = beginsTransaction(sql) || !sqlite3_stmt_readonly(statement);
    // (a table-valued pragma runs its pragma as a statement of its own)
    if (!write && sql.startsWith(QLatin1String("pragma"), Qt::CaseInsensitive))
        return;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
        // Busy means stepped at least once and neither run to its end nor reset; statements merely
        // prepared do not count.
        if (st == statement || !sqlite3_stmt_busy(st))
            continue;
        CheckState& s = state();
        const QString open = textOf(st);
        if (s.testsOwn.contains(open))
            continue;
        const char* fn = QTest::currentTestFunction();
        const QString where = s.testName + QStringLiteral("::") + QString::fromUtf8(fn ? fn : "(outside a test function)");
        const QString line = QStringLiteral("%1 | %2=%3 | still stepping=%4")
                                 .arg(where, write ? QStringLiteral("write") : QStringLiteral("stale read"), sql, open);
        if (s.seen.contains(line))
            continue;
        s.seen.insert(line);
        s.violations << line;
        std::fprintf(stderr, "STEPPING CHECK FAIL: %s\n", line.toUtf8().constData());
        TellTestCheckFailure(QStringLiteral("STEPPING CHECK FAIL: ") + line);
    }
}

void connected()
{
    if (state().before)
        state().before();
    SetSqliteStatementWatcher(statementStarts);
}

}  // namespace steppingcheck

void InstallSteppingCheck(const QString& testName)
{
    steppingcheck::CheckState& s = steppingcheck::state();
    s.testName = testName;
    // A second install only renames the test: saving the hook again would make `before` point at
    // connected() itself, which would then call itself without end.
    if (rowowners::connectedHook != steppingcheck::connected) {
        s.before = rowowners::connectedHook;
        rowowners::connectedHook = steppingcheck::connected;
    }
    SetSqliteStatementWatcher(steppingcheck::statementStarts);
}

TestReadHeldOpen::TestReadHeldOpen(const QString& sql) : m_sql(sql.simplified())
{
    steppingcheck::state().testsOwn << m_sql;
}

// Takes out one entry only, so that two holders of the same text each keep their own pass.
TestReadHeldOpen::~TestReadHeldOpen() { steppingcheck::state().testsOwn.removeOne(m_sql); }

const QStringList& SteppingCheckViolations() { return steppingcheck::state().violations; }

void ClearSteppingCheckViolations()
{
    steppingcheck::state().violations.clear();
    steppingcheck::state().seen.clear();
}
