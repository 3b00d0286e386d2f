/*
 * Starts several worker processes against one database and then counts what they stored.
 * runWorkers launches them together and collects exit codes and output, and verifyAllSucceeded
 * demands exit code 0 from each before the counts are looked at. Two tests work on a TestDatabase;
 * the one about first starts uses EmptyDatabase, so that the workers themselves have to set it up.
 * Lost or doubled work shows as a wrong row count, a repeated ID or a number that is too low.
 */
#include "foundation/data_module.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QProcess>
#include <QSqlRecord>

// Several workstations on one database, each a process of its own
// (corvane_db_worker).
namespace {

struct Outcome {
    // Stays -1 when the worker crashed or ran out of time, so such a run can never pass for a
    // success.
    int exitCode = -1;
    QString output, errors;
};

// Starts one worker per argument list at once and waits for all.
std::vector<Outcome> runWorkers(const std::vector<QStringList>& argLists)
{
    // Held by pointer because a QProcess can be neither copied nor moved.
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const QStringList& args : argLists) {
        auto p = std::make_unique<QProcess>();
        // start returns without waiting for the worker's end. Waiting in this same loop would run
        // the workers one after the other and there would be no contention.
        p->start(TestProgramPath(QStringLiteral("corvane_db_worker")), args);
        procs.push_back(std::move(p));
    }
    std::vector<Outcome> out;
    for (auto& p : procs) {
        Outcome o;
        // Up to four minutes for each worker in turn, not for all together. Output is collected
        // after a time-out as well, so that the failure text has something to show.
        if (p->waitForFinished(240000) && p->exitStatus() == QProcess::NormalExit)
            o.exitCode = p->exitCode();
        o.output = QString::fromUtf8(p->readAllStandardOutput());
        o.errors = QString::fromUtf8(p->readAllStandardError());
        out.push_back(o);
    }
    return out;
}

void verifyAllSucceeded(const std::vector<Outcome>& outcomes)
{
    // The first worker that failed ends the check; its error text is cut to 2000 characters.
    for (const Outcome& o : outcomes)
        QVERIFY2(o.exitCode == 0, qPrintable(QStringLiteral("exit %1: %2").arg(o.exitCode).arg(o.errors.left(2000))));
}

// An empty database of the engine under test: its connection string.
class EmptyDatabase
{
public:
    EmptyDatabase()
    {
        static int n = 0;
        if (TestDatabase::postgresRequested()) {
            // The process ID keeps test programs running side by side apart, and the counter keeps
            // databases of one program apart.
            m_pgName = QStringLiteral("corvane_empty_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
            // Process IDs come round again, so an earlier run may have left a database of this
            // name.
            PgTestAdminExec(QStringLiteral("drop database if exists ") + m_pgName);
            PgTestAdminExec(QStringLiteral("create database ") + m_pgName);
            m_cs = PgTestConnectionString(m_pgName);
        } else {
            ConnectionSpec s;
            s.driver = QStringLiteral("QSQLITE");
            // Only a path: SQLite creates the file when the first worker connects, so the workers
            // race for that too.
            s.database = m_dir.path() + QStringLiteral("/new.db");
            m_cs = s.toString();
        }
    }
    ~EmptyDatabase()
    {
        // PostgreSQL refuses to drop a database that still has connections, so a test must close
        // its own before this object goes. On SQLite the name is empty and the temporary directory
        // removes the file.
        if (!m_pgName.isEmpty())
            PgTestAdminExec(QStringLiteral("drop database if exists ") + m_pgName);
    }
    QString cs() const { return m_cs; }

private:
    QTemporaryDir m_dir;
    QString m_pgName, m_cs;
};

}  // namespace

class TestConcurrency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Writers wait for each other up to the busy time-out instead of
    // failing at once.
    void contactsFromFourWorkstationsAllStored()
    {
        TestDatabase db;
        const int perWorker = 500;
        std::vector<QStringList> args(4, {QStringLiteral("contacts"), db.connectionString(), QString::number(perWorker)});
        verifyAllSucceeded(runWorkers(args));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from e_unitlinkman")).toInt(), 4 * perWorker);
        // An ID handed to two workers would make the distinct count fall short of 2000.
        QCOMPARE(GetValue(QStringLiteral("select count(distinct PrsID) from e_unitlinkman")).toInt(), 4 * perWorker);
    }

    // Several workstations starting on a new database, then a build that
    // adds a table and a column: every start succeeds and logs in.
    void simultaneousFirstStartsAllLogIn()
    {
        EmptyDatabase empty;
        std::vector<QStringList> first(8, {QStringLiteral("start"), empty.cs()});
        verifyAllSucceeded(runWorkers(first));
        // Begins after the first eight have ended, so these starts meet a finished database and
        // race only for the additions.
        std::vector<QStringList> later(8, {QStringLiteral("start"), empty.cs(), QStringLiteral("later")});
        verifyAllSucceeded(runWorkers(later));

        QString err;
        QVERIFY2(OpenConnection(QLatin1String(TDM::ConnectionName), empty.cs(), 10, &err), qPrintable(err));
        // Eight starts, yet one row each: a start that finds the initial rows must not add them
        // again.
        QCOMPARE(GetValue(QStringLiteral("select count(*) from a_operator")).toInt(), 1);
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_Version")).toInt(), 1);
        QCOMPARE(GetValue(QStringLiteral("select count(*) from D_InsureTypeState")).toInt(), 24);
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_SysPara where SettingName='boolInit'")).toInt(), 1);
        // indexOf gives -1 for a column that is missing.
        QVERIFY(Connection().record(QStringLiteral("e_unitinfo")).indexOf(QStringLiteral("LaterColumn")) >= 0);
        QVERIFY(Connection().tables().contains(QStringLiteral("t_latertable"), Qt::CaseInsensitive));
        {
            // The block destroys this handle before removeDatabase, which must not run while a
            // handle to the connection exists. Closing it also lets EmptyDatabase drop the
            // database.
            QSqlDatabase c = Connection();
            c.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(TDM::ConnectionName));
    }

    // The first bill numbers drawn at once leave one row of each numbering
    // parameter.
    void firstBillCodesLeaveOneParameterRowEach()
    {
        TestDatabase db;
        // All six workers must find the parameters missing, or there would be no race to create
        // them.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SysPara where SettingName like 'BillCode%'")));
        std::vector<QStringList> args(6, {QStringLiteral("billcode"), db.connectionString()});
        verifyAllSucceeded(runWorkers(args));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_SysPara where SettingName='BillCodeCreateType'")).toInt(), 1);
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_SysPara where SettingName='BillCodeCreateLen'")).toInt(), 1);
        // Six workers drew one number each. Two that had read the same last number would leave it
        // below 6.
        QCOMPARE(GetValue(QStringLiteral("select endnum from a_autocode where name='T'")).toInt(), 6);
    }
};

CORVANE_TEST_MAIN(TestConcurrency)
#include "test_concurrency.moc"
