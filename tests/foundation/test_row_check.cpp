// The check of row keys itself: a write of a guarded row passes only while
// the row's own key is held (a key of the same family for another client
// does not count), an update is checked against the row before and after,
// the change rows' archive columns pass under the month's change key too,
// a person moved to another client holds the new client's row, and writes
// under an exempt writer's or a set-up scope pass. A key taken in a level
// that was undone no longer counts, the check follows the connection when
// it is opened again, a scope's mark cannot be left otherwise by a
// rollback, and a worker program's violation reaches the test that started
// it.
#include "accounts/logic/ledger_rows.h"
#include "foundation/row_owners.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/step_observer.h"
#include "foundation/transactions.h"
#include "row_check.h"
#include "test_checks.h"
#include "test_paths.h"
#include "test_support.h"

#include <QProcess>
#include <QtTest/QtTest>
#include <optional>

class TestRowCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Takes a key as the program does: the client's row is read (for share or
    // update) and reported while it is there, the others are step keys.
    static bool take(const QString& key)
    {
        if (key.startsWith(QLatin1String("reported:"))) {   // a writer that ignores whether the row is there
            RecordStepKey(key.section(QLatin1Char(':'), 1));
            return true;
        }
        if (!key.startsWith(QLatin1String("client-row:")))
            return LockStep(key);
        bool exists = false;
        return ledger::ShareClient(key.section(QLatin1Char(':'), 1), &exists);
    }

    // The violations found since the last look, forgotten.
    static QStringList found()
    {
        const QStringList out = RowCheckViolations();
        ClearRowCheckViolations();
        return out;
    }

    // Runs `sql` in one transaction holding `keys`; the violations it caused.
    QStringList write(const QStringList& keys, const QString& sql, const SqlParams& params = {})
    {
        ClearRowCheckViolations();
        TransactionGuard tx;
        for (const QString& k : keys)
            if (!take(k))
                return {QStringLiteral("key not taken")};
        QString why;
        if (!ExecQuiet(sql, params, &why))
            return {QStringLiteral("statement failed: ") + why};
        tx.commit();
        const QStringList found = RowCheckViolations();
        ClearRowCheckViolations();
        return found;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        const SetupRows setup;
        const char* heads[][3] = {{"G1", "U001", "202602"}, {"G2", "U002", "202602"}};
        for (const auto& h : heads)
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,WageMonth,TheMonth,boolBoon) "
                                              "values (?,?,?,?,'0')"),
                               {QString::fromLatin1(h[0]), QString::fromLatin1(h[1]), QString::fromLatin1(h[2]),
                                QString::fromLatin1(h[2])}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,WageMonth,TheMonth,PrsID,YFWage) "
                                          "values ('G1','U001','202602','202602','P1',100)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,WageMonth,TheMonth,PrsID,ArchType) "
                                          "values ('G1','U001','202602','202602','P1','')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID) values ('P1','甲','U001')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U001','甲方'),('U002','乙方')")));
        QVERIFY(RowCheckViolations().isEmpty());
    }
    void cleanup()
    {
        ClearRowCheckViolations();
        m_db.reset();
    }

    void rowsNeedTheirOwnKey_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("sql");
        // the owners the check names; empty: the write passes
        QTest::addColumn<QStringList>("owners");
        const QString insertU002 = QStringLiteral(
            "insert into B_MonthWage (WageListID,UnitID,WageMonth,TheMonth,PrsID) values ('G2','U002','202602','202602','P2')");
        const QString moveToU002 = QStringLiteral("update B_MonthWage set UnitID='U002', WageListID='G2' where PrsID='P1'");
        QTest::newRow("another client's key") << QStringList{QStringLiteral("wagelist:U001")} << insertU002
                                              << QStringList{QStringLiteral("wagelist:U002")};
        QTest::newRow("the row's own key") << QStringList{QStringLiteral("wagelist:U002")} << insertU002 << QStringList{};
        QTest::newRow("moved holding only the new client's key")
            << QStringList{QStringLiteral("wagelist:U002")} << moveToU002 << QStringList{QStringLiteral("wagelist:U001")};
        QTest::newRow("moved holding only the old client's key")
            << QStringList{QStringLiteral("wagelist:U001")} << moveToU002 << QStringList{QStringLiteral("wagelist:U002")};
        QTest::newRow("moved holding both") << QStringList{QStringLiteral("wagelist:U001"), QStringLiteral("wagelist:U002")}
                                            << moveToU002 << QStringList{};
        QTest::newRow("no key at all") << QStringList{} << QStringLiteral("update B_MonthWage set YFWage=1 where PrsID='P1'")
                                       << QStringList{QStringLiteral("wagelist:U001")};
        QTest::newRow("deleted under another client's key")
            << QStringList{QStringLiteral("wagelist:U002")} << QStringLiteral("delete from B_MonthWage where PrsID='P1'")
            << QStringList{QStringLiteral("wagelist:U001")};
        QTest::newRow("a row put into another client's list")
            << QStringList{QStringLiteral("wagelist:U001"), QStringLiteral("wagelist:U002")}
            << QStringLiteral("insert into B_MonthWage (WageListID,UnitID,WageMonth,TheMonth,PrsID) "
                              "values ('G2','U001','202602','202602','P3')")
            << QStringList{QStringLiteral("wagelist:U001")};
        QTest::newRow("archive columns under the month's change key")
            << QStringList{QStringLiteral("wage-changes:202602")}
            << QStringLiteral("update B_WagePrsChange set ArchType='增员', boolArch='1' where PrsID='P1'") << QStringList{};
        QTest::newRow("archive columns under another month's change key")
            << QStringList{QStringLiteral("wage-changes:202603")}
            << QStringLiteral("update B_WagePrsChange set ArchType='增员' where PrsID='P1'")
            << QStringList{QStringLiteral("wagelist:U001")};
        QTest::newRow("other columns under the month's change key")
            << QStringList{QStringLiteral("wage-changes:202602")}
            << QStringLiteral("update B_WagePrsChange set ArchType='增员', YFWage=5 where PrsID='P1'")
            << QStringList{QStringLiteral("wagelist:U001")};
        QTest::newRow("a service's contract") << QStringList{QStringLiteral("service:S1")}
                                              << QStringLiteral("insert into E_UnitService (UnitID,ServiceID) values ('U001','S2')")
                                              << QStringList{QStringLiteral("service:S2")};
        QTest::newRow("a month's figures") << QStringList{QStringLiteral("unit-kpi-rows:202601")}
                                           << QStringLiteral("insert into B_UnitMonthKPI (UnitID,TheMonth) values ('U001','202602')")
                                           << QStringList{QStringLiteral("unit-kpi-rows:202602")};
        QTest::newRow("a new person") << QStringList{QStringLiteral("wagelist:U001")}
                                      << QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID) values ('P9','某','U001')")
                                      << QStringList{QStringLiteral("person-import")};
        QTest::newRow("a new person under its key") << QStringList{QStringLiteral("person-import")}
                                                    << QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID) values ('P9','某','U001')")
                                                    << QStringList{};
        const QString movePerson = QStringLiteral("update E_UnitPerson set UnitID='U002',PrsName='甲' where PrsID='P1'");
        QTest::newRow("a person moved without the new client's row")
            << QStringList{QStringLiteral("person-import")} << movePerson << QStringList{QStringLiteral("client-row:U002")};
        QTest::newRow("a person moved holding the old client's row")
            << QStringList{QStringLiteral("client-row:U001")} << movePerson << QStringList{QStringLiteral("client-row:U002")};
        QTest::newRow("a person moved holding the new client's row")
            << QStringList{QStringLiteral("client-row:U002")} << movePerson << QStringList{};
        // a client that is not there: its key guards nothing, however taken
        QTest::newRow("a person moved to a client that is not there")
            << QStringList{QStringLiteral("client-row:U009")}
            << QStringLiteral("update E_UnitPerson set UnitID='U009' where PrsID='P1'") << QStringList{QStringLiteral("client-row:U009")};
        QTest::newRow("a person moved to a client that is not there, its key reported")
            << QStringList{QStringLiteral("reported:client-row:U009")}
            << QStringLiteral("update E_UnitPerson set UnitID='U009' where PrsID='P1'") << QStringList{QStringLiteral("client-row:U009")};
        QTest::newRow("a person's own columns") << QStringList{QStringLiteral("wagelist:U001")}
                                                << QStringLiteral("update E_UnitPerson set PrsName='乙' where PrsID='P1'")
                                                << QStringList{};
        QTest::newRow("a person's client written as it was")
            << QStringList{QStringLiteral("wagelist:U001")}
            << QStringLiteral("update E_UnitPerson set UnitID='U001',PrsName='乙' where PrsID='P1'") << QStringList{};
    }
    void rowsNeedTheirOwnKey()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, sql);
        QFETCH(QStringList, owners);
        const QStringList found = write(keys, sql);
        QStringList named;
        for (const QString& line : found) {
            QVERIFY2(line.contains(QStringLiteral("| statement=")) && line.contains(QStringLiteral("| keys=[")), qPrintable(line));
            named << line.section(QStringLiteral("owner="), 1).section(QLatin1Char(' '), 0, 0);
            QVERIFY2(line.contains(sql.left(20).simplified(), Qt::CaseInsensitive), qPrintable(line));
            for (const QString& k : keys)
                if (!k.contains(QLatin1String("U009")))   // no such client: no key held
                    QVERIFY2(line.section(QStringLiteral("keys=["), 1).contains(k), qPrintable(line));
        }
        named.removeDuplicates();
        named.sort();
        QCOMPARE(named, owners);
    }

    // A client's row is taken inside a transaction only: outside one it holds
    // nothing (PostgreSQL lets go of it at once), and the step is refused.
    void clientRowsAreTakenInsideATransactionOnly()
    {
        bool exists = false;
        QString why;
        QVERIFY(!ledger::ShareClient(QStringLiteral("U002"), &exists, &why));
        QCOMPARE(why, QStringLiteral("没有打开事务"));
        why.clear();
        QVERIFY(!ledger::LockClient(QStringLiteral("U002"), &why));
        QCOMPARE(why, QStringLiteral("没有打开事务"));
        // a key reported outside a transaction counts for nothing, not even
        // for the statements after it outside one
        ClearRowCheckViolations();
        RecordStepKey(QStringLiteral("client-row:U002"));
        QVERIFY(ExecQuiet(QStringLiteral("update E_UnitPerson set UnitID='U002' where PrsID='P1'"), {}, &why));
        const QStringList lines = found();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("owner=client-row:U002")), qPrintable(lines.first()));
    }

    // The writes of an exempt writer and of rows set up pass, and the check
    // is on again after them.
    void scopesLetWritesPass()
    {
        const QString sql = QStringLiteral("update B_MonthWage set YFWage=2 where PrsID='P1'");
        {
            const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "MarkCityChecked");
            QCOMPARE(write({}, sql), QStringList{});
        }
        {
            const SetupRows setup;
            QCOMPARE(write({}, sql), QStringList{});
        }
        QCOMPARE(write({}, sql).size(), 1);
    }

    // A key taken inside a level that was undone (rollback to its savepoint)
    // is gone with it; one taken inside a level that was released still
    // counts until the transaction ends.
    void keysOfAnUndoneLevelAreForgotten_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("undone");
        const QString wage = QStringLiteral("update B_MonthWage set YFWage=3 where PrsID='P1'");
        const QString move = QStringLiteral("update E_UnitPerson set UnitID='U002' where PrsID='P1'");
        QTest::newRow("a list's key, level undone") << QStringLiteral("wagelist:U001") << wage << true;
        QTest::newRow("a list's key, level released") << QStringLiteral("wagelist:U001") << wage << false;
        QTest::newRow("a client's row, level undone") << QStringLiteral("client-row:U002") << move << true;
        QTest::newRow("a client's row, level released") << QStringLiteral("client-row:U002") << move << false;
    }
    void keysOfAnUndoneLevelAreForgotten()
    {
        QFETCH(QString, key);
        QFETCH(QString, sql);
        QFETCH(bool, undone);
        ClearRowCheckViolations();
        {
            TransactionGuard tx;
            {
                TransactionGuard level;
                QVERIFY(level.started());
                QVERIFY(take(key));
                if (undone)
                    level.rollback();
                else
                    QVERIFY(level.commit());
            }
            QString why;
            QVERIFY2(ExecQuiet(sql, {}, &why), qPrintable(why));
            QVERIFY(tx.commit());
        }
        const QStringList lines = found();
        QCOMPARE(lines.size(), undone ? 1 : 0);
        if (undone)
            QVERIFY2(lines.first().contains(QStringLiteral("owner=") + key) && lines.first().contains(QStringLiteral("keys=[]")),
                     qPrintable(lines.first()));
    }

    // A lost server connection opened again by the statement helpers is a
    // new session: the check is on there too.
    void checkedAgainAfterAReconnect()
    {
        if (!m_db->isPostgres())
            QSKIP("a server connection");
        ScriptedMessages msgs;
        const QString pid = GetFieldValue(QStringLiteral("select pg_backend_pid()"), QString());
        QVERIFY(PgTestAdminExec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid.toInt())));
        QTest::qWait(100);
        QCOMPARE(GetRecordCount(QStringLiteral("select * from B_MonthWage")), 1);
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.contains(QStringLiteral("已重新连接")));
        QVERIFY(GetFieldValue(QStringLiteral("select pg_backend_pid()"), QString()) != pid);
        const QStringList lines = write({}, QStringLiteral("update B_MonthWage set YFWage=4 where PrsID='P1'"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("owner=wagelist:U001")), qPrintable(lines.first()));
        QCOMPARE(write({}, QStringLiteral("update E_UnitPerson set UnitID='U002' where PrsID='P1'")).size(), 1);
    }

    // A set-up or exempt scope opened or closed inside a transaction (or a
    // level) that is undone: the writes after it are checked as the scopes
    // open then say, not as the undone work left the session.
    void scopeMarksOutliveRollbacks_data()
    {
        QTest::addColumn<bool>("openBefore");    // the scope opened before the transaction
        QTest::addColumn<bool>("inLevel");       // changed inside a savepoint level, undone
        QTest::addColumn<bool>("openAfter");     // the scope still open at the write
        QTest::newRow("closed in a transaction undone") << true << false << false;
        QTest::newRow("opened in a transaction undone") << false << false << true;
        QTest::newRow("closed in a level undone") << true << true << false;
        QTest::newRow("opened in a level undone") << false << true << true;
    }
    void scopeMarksOutliveRollbacks()
    {
        QFETCH(bool, openBefore);
        QFETCH(bool, inLevel);
        QFETCH(bool, openAfter);
        const QString sql = QStringLiteral("update B_MonthWage set YFWage=5 where PrsID='P1'");
        std::optional<rowowners::WriterScope> scope;
        const auto flip = [&] {
            if (scope)
                scope.reset();
            else
                scope.emplace(rowowners::WriterScope::Kind::Setup, "the check's own test");
        };
        if (openBefore)
            flip();
        ClearRowCheckViolations();
        {
            TransactionGuard tx;
            QVERIFY(tx.started());
            if (inLevel) {
                TransactionGuard level;
                QVERIFY(level.started());
                flip();
                level.rollback();
                // the rest of the transaction already runs as the scope says
                QString why;
                QVERIFY2(ExecQuiet(sql, {}, &why), qPrintable(why));
                QCOMPARE(found().size(), openAfter ? 0 : 1);
            } else {
                flip();
            }
            tx.rollback();
        }
        QCOMPARE(write({}, sql).size(), openAfter ? 0 : 1);
        scope.reset();
        QCOMPARE(write({}, sql).size(), 1);
    }

    // A worker program the test starts runs the checks too: its violation is
    // told to the test, whose end counts it as its own failure.
    void aWorkersViolationReachesItsTest()
    {
        QVERIFY(TakeWorkerCheckFailures().isEmpty());
        QProcess worker;
        worker.start(TestProgramPath(QStringLiteral("corvane_db_worker")),
                     {QStringLiteral("write"), m_db->connectionString(),
                      QStringLiteral("update B_MonthWage set YFWage=6 where PrsID='P1'")});
        QVERIFY(worker.waitForFinished(120000));
        QCOMPARE(worker.exitCode(), 0);
        QVERIFY(RowCheckViolations().isEmpty());   // not the test's own write
        const QString told = TakeWorkerCheckFailures().join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QStringLiteral("corvane_db_worker write")) && told.contains(QStringLiteral("ROW CHECK FAIL"))
                     && told.contains(QStringLiteral("owner=wagelist:U001")),
                 qPrintable(told));
        QVERIFY(TakeWorkerCheckFailures().isEmpty());
    }

    // The database computes the lock number of a key as the program does,
    // also where it is negative.
    void lockNumbersAgree()
    {
        if (!m_db->isPostgres())
            QSKIP("the lock numbers are PostgreSQL's");
        bool negative = false, positive = false;
        for (int i = 0; i < 64 && !(negative && positive); ++i) {
            const QString key = QStringLiteral("wagelist:U%1").arg(i, 3, 10, QLatin1Char('0'));
            const qint64 n = StepLockNumber(key);
            (n < 0 ? negative : positive) = true;
            QCOMPARE(GetValue(QStringLiteral("select corvane_step_number(?)"), {key}).toLongLong(), n);
        }
        QVERIFY(negative && positive);
    }
};

CORVANE_TEST_MAIN(TestRowCheck)
#include "test_row_check.moc"
