/*
 * Lets several processes, or a process and a thread, run the same business step at once and checks
 * that its result is stored once. A test prepares the data, runClerks starts the clerks with one
 * command, and their answers are checked before the rows are counted. Steps that may happen once
 * expect one "stored" and otherwise "refused"; repeatable steps expect "stored" from every clerk
 * and still a single set of rows. The deadlock test instead pairs the step with DeadlockPartner,
 * which locks two rows in the opposite order, and therefore needs PostgreSQL.
 */
#include "clients/logic/import_map.h"
#include "clients/logic/life_events.h"
#include "foundation/data_module.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/step_lock.h"
#include "clerk_race.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QDateTime>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>

// Four clerks at four workstations run one business step at the same time
// (corvane_step_worker): each decided on what was stored before any of them
// wrote. Every row is stored once; the other clerks are refused.
namespace concurrentsteps {

struct StepClerk {
    int exitCode = -1;
    // said is the clerk's whole output with its lines joined, so a clerk that prints anything
    // beyond the expected word matches neither answer.
    QString said, errors;
};

// Starts one clerk per argument list; all of them write at the same moment.
std::vector<StepClerk> runClerks(const QString& command, const QString& cs, const std::vector<QStringList>& argLists)
{
    std::vector<QStringList> lists;
    // The worker program takes the command as its first argument, before those of the step.
    for (const QStringList& args : argLists)
        lists.push_back(QStringList{command} + args);
    std::vector<StepClerk> out;
    for (const Clerk& c : RunClerks(QStringLiteral("corvane_step_worker"), cs, lists))
        out.push_back({c.exitCode, c.lines.join(QLatin1Char('\n')), c.errors});
    return out;
}

// Gives n clerks the very same arguments, so they compete for the same rows.
std::vector<StepClerk> runClerks(const QString& command, const QString& cs, int n, const QStringList& args)
{
    return runClerks(command, cs, std::vector<QStringList>(size_t(n), args));
}

// One clerk stored, every other one was refused; none failed.
void verifyOneStored(const std::vector<StepClerk>& clerks)
{
    int stored = 0;
    for (const StepClerk& c : clerks) {
        // Checked before the answer, so a crashed clerk is reported with its error text and not as
        // an unexpected word.
        QVERIFY2(c.exitCode == 0, qPrintable(QStringLiteral("exit %1: %2 %3").arg(c.exitCode).arg(c.said, c.errors.left(2000))));
        QVERIFY2(c.said == QLatin1String("stored") || c.said == QLatin1String("refused"), qPrintable(c.said));
        // Counts by adding the comparison, which is 1 for a match and 0 otherwise.
        stored += c.said == QLatin1String("stored");
    }
    QCOMPARE(stored, 1);
}

// Returns the first value of the query as a number, so it serves for a plain column as well as for
// count(*).
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

// A second workstation on PostgreSQL, in a thread of its own: each round it
// takes row 2 of t_conflict, waits until another session waits for a lock
// (the step under test, blocked on row 2 while it holds row 1), then wants
// row 1 itself. The server finds the deadlock in the session whose check
// comes first, the step's, and gives the step up; this one then commits.
class DeadlockPartner
{
public:
    DeadlockPartner(const QString& cs, int rounds) : m_cs(cs), m_rounds(rounds)
    {
        // Started in the body, when the mutex, the condition variable and the counters have been
        // constructed, because run uses them at once.
        m_thread = std::thread([this] { run(); });
    }
    // Waits until the partner has finished its rounds, so its last commit is stored when the
    // object is gone. The thread uses the members and must end before they do.
    ~DeadlockPartner() { m_thread.join(); }
    // Blocks until the partner holds row 2 of its next round; false when it
    // has no round left or failed.
    bool nextRoundReady()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // With one round the second call returns false at once, and the repeated step then runs
        // without an opponent.
        if (m_asked >= m_rounds)
            return false;
        // Counted rather than flagged: the first call waits for m_ready to reach 1, the second for
        // 2. A partner that got there first is noticed too, since the condition is tested before
        // sleeping.
        ++m_asked;
        m_cv.wait(lock, [this] { return m_ready >= m_asked || !m_error.isEmpty(); });
        return m_error.isEmpty();
    }
    QString error()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_error;
    }

private:
    void run()
    {
        // A connection of its own, because Qt allows a connection to be used only in the thread
        // that created it.
        const QString name = QStringLiteral("deadlock_partner");
        QString err;
        {
            if (!OpenConnection(name, m_cs, 30, &err)) {
                fail(err);
                return;
            }
            // db and q live in this inner block so that both are gone when removeDatabase runs
            // below.
            QSqlDatabase db = QSqlDatabase::database(name);
            QSqlQuery q(db);
            // this session looks for deadlocks long after the step does, so
            // that the server gives up the step also on a busy machine
            // (where the step's own check could otherwise come late)
            q.exec(QStringLiteral("set deadlock_timeout='10s'"));
            for (int r = 0; r < m_rounds && err.isEmpty(); ++r) {
                // The transaction stays open after this update and keeps row 2 locked until the
                // commit or rollback at the end of the round.
                if (!q.exec(QStringLiteral("begin")) || !q.exec(QStringLiteral("update t_conflict set v=v+1 where id=2"))) {
                    err = q.lastError().text();
                    break;
                }
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // Raised only once row 2 is locked. Announced earlier, the step could take
                    // both rows and finish without meeting a deadlock.
                    ++m_ready;
                }
                m_cv.notify_all();
                bool waiting = false;
                // At most 3000 looks, 10 ms apart, about 30 seconds. A step that never blocks thus
                // ends in an error and not in an endless wait.
                for (int i = 0; i < 3000 && !waiting; ++i) {
                    // Counts the other sessions of this database that wait for a lock; its own
                    // session is left out. The step is then known to hold row 1 and to want row 2.
                    if (!q.exec(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type='Lock' "
                                               "and datname=current_database() and pid<>pg_backend_pid()"))) {
                        err = q.lastError().text();
                        break;
                    }
                    waiting = q.next() && q.value(0).toInt() > 0;
                    if (!waiting)
                        QThread::msleep(10);
                }
                if (!waiting && err.isEmpty())
                    err = QStringLiteral("the step never waited for row 2");
                // Closes the circle: the step holds row 1 and waits for row 2, this session the
                // reverse. The update returns once the server has given the step up and row 1 is
                // free.
                if (!err.isEmpty() || !q.exec(QStringLiteral("update t_conflict set v=v+1 where id=1")) ||
                    !q.exec(QStringLiteral("commit"))) {
                    // Taken before the rollback, which runs on the same query and would replace
                    // its last error.
                    if (err.isEmpty())
                        err = q.lastError().text();
                    // Frees row 2, on which the step would otherwise stay blocked.
                    q.exec(QStringLiteral("rollback"));
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        if (!err.isEmpty())
            fail(err);
    }
    void fail(const QString& why)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_error = why;
        }
        // Wakes nextRoundReady, whose condition also ends on an error; without this it would wait
        // for a round that never comes.
        m_cv.notify_all();
    }

    QString m_cs;
    // m_ready is raised by the partner's thread and m_asked by the step's, both under m_mutex.
    // m_rounds does not change after construction and is read without it.
    int m_rounds = 0, m_ready = 0, m_asked = 0;
    QString m_error;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
};

}  // namespace concurrentsteps
using namespace concurrentsteps;

class TestConcurrentSteps : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void stepLockNumberIsTheSameForTheSameKey()
    {
        QCOMPARE(StepLockNumber(QStringLiteral("recv:A01:202501")), StepLockNumber(QStringLiteral("recv:A01:202501")));
        // Keys that differ only in the month need different numbers, or steps for separate months
        // would hold each other up.
        QVERIFY(StepLockNumber(QStringLiteral("recv:A01:202501")) != StepLockNumber(QStringLiteral("recv:A01:202502")));
        QVERIFY(!LockStep(QStringLiteral("x")));   // only inside a transaction
    }

    // A step the server gives up over a deadlock runs once more; given up
    // twice, it ends with the system's message, and the engine's text is
    // never shown.
    void aDeadlockedStepRunsOnceMoreThenGivesTheSystemsMessage_data()
    {
        QTest::addColumn<int>("deadlocks");
        QTest::addColumn<int>("outcome");
        // The first number is the count of rounds the partner plays, which is how many runs of the
        // step end in a deadlock.
        QTest::newRow("one deadlock: the second run stores") << 1 << int(StepRun::Done);
        QTest::newRow("two deadlocks: given up") << 2 << int(StepRun::Conflict);
    }
    void aDeadlockedStepRunsOnceMoreThenGivesTheSystemsMessage()
    {
        QFETCH(int, deadlocks);
        QFETCH(int, outcome);
        // Skipped before the partner starts, as its statements exist on PostgreSQL only.
        if (!db->isPostgres())
            QSKIP("SQLite runs one writing transaction at a time: no deadlocks");
        QVERIFY(ExecSQLCmd(QStringLiteral("create table t_conflict (id integer primary key, v integer)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into t_conflict (id,v) values (1,0),(2,0)")));
        ScriptedMessages messages;
        int runs = 0;
        StepRun result = StepRun::Failed;
        {
            // The block ends before the values are read, and its end joins the partner, so the
            // partner's final commit is in the table by then.
            DeadlockPartner partner(db->connectionString(), deadlocks);
            result = RunRetryingConflicts([&] {
                ++runs;
                // Called before the transaction opens, so the step holds no lock while it waits.
                // The result is not used: false is normal for a repeated run with no round left,
                // and a failure shows in partner.error().
                partner.nextRoundReady();
                // Made inside the function, so the second run gets a new transaction and does not
                // go on in the one the server gave up.
                TransactionGuard tx(TransactionGuard::AllOrNothing);
                // Row 1 first, then row 2, against the partner's order. The chain stops at the
                // first failure and commit is not reached.
                return tx.started() && ExecSQLCmd(QStringLiteral("update t_conflict set v=v+10 where id=1")) &&
                       ExecSQLCmd(QStringLiteral("update t_conflict set v=v+10 where id=2")) && tx.commit();
            });
            QVERIFY2(partner.error().isEmpty(), qPrintable(partner.error()));
        }
        // Two runs in both cases: after a second deadlock there is no third attempt.
        QCOMPARE(runs, 2);
        QCOMPARE(int(result), outcome);
        // Even when the step is given up, the conflict comes back as a result and no message is
        // shown on the way.
        QVERIFY2(messages.count() == 0, qPrintable(messages.count() ? messages.last().text : QString()));
        // the partner's rounds all committed; the step's changes only when it ran through
        const int step = result == StepRun::Done ? 10 : 0;
        // One deadlock leaves 1 + 10 = 11 in each row, two leave 2 + 0 = 2. A half-stored step
        // would make the rows differ.
        QCOMPARE(count(QStringLiteral("select v from t_conflict where id=1")), deadlocks + step);
        QCOMPARE(count(QStringLiteral("select v from t_conflict where id=2")), deadlocks + step);
    }

    // Agency receipts: the month of one kind is received once.
    void fourClerksReceiveOneSheetMonthOnce()
    {
        verifyOneStored(runClerks(QStringLiteral("recv-sheet"), db->connectionString(), 4,
                                  {QStringLiteral("A01"), QStringLiteral("202501"), QStringLiteral("200")}));
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01Recv where PayMonth='202501'")), 200);
        // 200 different codes in 200 rows: the month is complete and holds no copies, which the
        // row count alone would not tell.
        QCOMPARE(count(QStringLiteral("select count(distinct PrsInsureCode) from B_A01Recv")), 200);
    }

    void fourClerksReceiveOneCityFileOnce()
    {
        verifyOneStored(runClerks(QStringLiteral("recv-file"), db->connectionString(), 4,
                                  {TestDataPath(QStringLiteral("recv/city_5.txt"))}));
        // Four clerks storing the file's three rows would leave twelve.
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01Recv")), 3);
    }

    // Person import: the second clerk's rows are refused, never copies.
    void fourClerksImportOneSheetOnce()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U1','单位U1')")));
        QVERIFY(dataimport::CopyImportTemplate(QStringLiteral("clerk")));
        // Switches every column of the copied map off, so that just the two set below take part in
        // the import.
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol='',if_Import='0' where Opr_Code='clerk'")));
        // Sheet column A holds the person's code and is the key by which a row is recognised;
        // column B, set next, holds the name.
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol='A',if_Import='1',if_MainKey='1' "
                                          "where Opr_Code='clerk' and lower(d_efield)='prscode'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol='B',if_Import='1' "
                                          "where Opr_Code='clerk' and lower(d_efield)='prsname'")));
        verifyOneStored(runClerks(QStringLiteral("person-import"), db->connectionString(), 4,
                                  {QStringLiteral("U1"), QStringLiteral("50")}));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 50);
        // Together with the row count this shows 50 different persons, not some of them twice and
        // others missing.
        QCOMPARE(count(QStringLiteral("select count(distinct PrsCode18) from E_UnitPerson")), 50);
    }

    // 全部计算 of one year: one header, person and total row per client,
    // and booking counts each person once.
    void fourClerksComputeOneCatchUpYear()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,boolA05) values "
                                          "('U1','单位U1','正常','1'),('U2','单位U2','正常','1')")));
        QStringList units{QStringLiteral("U1"), QStringLiteral("U2")};
        // Two units, three persons and twelve months make 72 rows. The month is padded to two
        // digits, so March becomes 202403, and person 2 of unit U1 gets the ID U12.
        for (const QString& u : units)
            for (int p = 1; p <= 3; ++p)
                for (int m = 1; m <= 12; ++m)
                    QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A05MonthPrs (UnitID,TheMonth,PrsID,PrsName,boolInsure,"
                                                      "InsureBasic,InsureUnitRate,InsurePrsRate) values (?,?,?,?,'1',4000,16,8)"),
                                       {u, QStringLiteral("2024%1").arg(m, 2, 10, QLatin1Char('0')), u + QString::number(p),
                                        QStringLiteral("人") + QString::number(p)}));
        const std::vector<StepClerk> clerks = runClerks(QStringLiteral("catch-up"), db->connectionString(), 4,
                                                    QStringList{QStringLiteral("A05"), QStringLiteral("2024"),
                                                                QStringLiteral("4800")} + units);
        // No clerk is refused here: the calculation may be repeated, so each of the four reports
        // "stored" and only the row counts can show a double.
        for (const StepClerk& c : clerks)
            QVERIFY2(c.exitCode == 0 && c.said == QLatin1String("stored"), qPrintable(c.said + c.errors.left(2000)));
        // One header and one total for each of the two units, and 2 * 3 = 6 person rows in
        // between. A second clerk adding instead of replacing would double them.
        QCOMPARE(count(QStringLiteral("select count(*) from B_A05YearZJList where TheYear='2024'")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A05YearZJPrs where TheYear='2024'")), 6);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A05YearZJTotal where TheYear='2024'")), 2);
    }

    // Renewal of the same persons: one open period each.
    void fourClerksRenewTheSamePersonsOnce()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U1','单位U1')")));
        QStringList persons;
        for (int p = 1; p <= 20; ++p) {
            // Padded to six digits, P000001 to P000020.
            persons << QStringLiteral("P%1").arg(p, 6, 10, QLatin1Char('0'));
            QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,"
                                              "ContractBeginDate,ContractEndDate) values (?,?,'U1','单位U1','在职',"
                                              "'2023-01-01','2024-12-31')"),
                               {persons.last(), QStringLiteral("人%1").arg(p)}));
            // The open period that the renewal has to close; its dates match those in the person's
            // row.
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (UnitID,PrsID,ContractBeginDate,ContractEndDate,"
                                              "boolStop) values ('U1',?,'2023-01-01','2024-12-31','0')"),
                               {persons.last()}));
        }
        // The new end date comes first, followed by the 20 persons, the same for all four clerks.
        verifyOneStored(runClerks(QStringLiteral("renew"), db->connectionString(), 4,
                                  QStringList{QStringLiteral("2027-12-31")} + persons));
        // One open period for each person. A renewal stored twice would leave two open ones or
        // raise the total of 40 below.
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract where coalesce(boolStop,'0')='0'")), 20);
        // The 20 old periods are kept as closed rows beside the 20 new ones.
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract")), 40);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractCheck")), 20);
    }

    // Undoing the same renewals: each register row is undone by one clerk,
    // the others find it gone; the persons are back at one open period.
    void fourClerksUndoTheSameRenewalsOnce()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U1','单位U1')")));
        QStringList persons;
        for (int p = 1; p <= 20; ++p) {
            persons << QStringLiteral("P%1").arg(p, 6, 10, QLatin1Char('0'));
            QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,"
                                              "ContractBeginDate,ContractEndDate) values (?,?,'U1','单位U1','在职',"
                                              "'2023-01-01','2024-12-31')"),
                               {persons.last(), QStringLiteral("人%1").arg(p)}));
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (UnitID,PrsID,ContractBeginDate,ContractEndDate,"
                                              "boolStop) values ('U1',?,'2023-01-01','2024-12-31','0')"),
                               {persons.last()}));
        }
        lifeevents::TRenewalPeriod period;
        // The day after the old period ends, so the renewal follows on without a gap.
        period.begin = QDate(2025, 1, 1);
        period.end = QDate(2027, 12, 31);
        QString error;
        // Registered here, by one process, so that the clerks compete only over the undoing.
        QVERIFY2(lifeevents::RegisterRenewals(persons, period, &error), qPrintable(error));
        QStringList checks;
        QSqlQuery q(Connection());
        QVERIFY(q.exec(QStringLiteral("select ID from B_ContractCheck order by ID")));
        while (q.next())
            checks << q.value(0).toString();
        QCOMPARE(checks.size(), 20);
        // Every clerk gets all 20 register IDs, so each row is wanted by four of them.
        const std::vector<StepClerk> clerks = runClerks(QStringLiteral("renew-undo"), db->connectionString(), 4, checks);
        // Timing decides how the rows are shared out among the clerks, so only the sum is fixed.
        // It would pass 20 if two clerks counted the same row as theirs.
        int undone = 0;
        for (const StepClerk& c : clerks) {
            QVERIFY2(c.exitCode == 0 && c.said.startsWith(QLatin1String("undone ")),
                     qPrintable(c.said + c.errors.left(2000)));
            // Skips the seven characters of "undone ", blank included: "undone 12" gives 12.
            undone += c.said.mid(7).toInt();
        }
        QCOMPARE(undone, 20);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractCheck")), 0);
        // The 20 periods added by the renewal are gone; the next check shows that the old ones are
        // open again.
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract")), 20);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract where coalesce(boolStop,'0')='0'")), 20);
        // The person rows must have their former end date back as well, not only the contract
        // rows.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where ContractEndDate='2024-12-31'")), 20);
    }

    // The column map of a new operator is copied once.
    void fourWindowsCopyTheColumnMapOnce()
    {
        // Rows without an operator are the template. They are counted and not written as a number,
        // so the test holds when the template grows.
        const int templates = count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code is null"));
        // With an empty template the comparison at the end would be 0 against 0 and prove nothing.
        QVERIFY(templates > 0);
        const std::vector<StepClerk> clerks =
            runClerks(QStringLiteral("map-copy"), db->connectionString(), 4, {QStringLiteral("newclerk")});
        // Every window reports success, also one that finds the map already copied, so the row
        // count has to show that there was one copy.
        for (const StepClerk& c : clerks)
            QVERIFY2(c.exitCode == 0 && c.said == QLatin1String("stored"), qPrintable(c.said + c.errors.left(2000)));
        QCOMPARE(count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code='newclerk'")), templates);
    }
};

CORVANE_TEST_MAIN(TestConcurrentSteps)
#include "test_concurrent_steps.moc"
