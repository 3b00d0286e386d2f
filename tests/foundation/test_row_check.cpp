// The check of row keys itself: a write of a guarded row passes only while
// the row's own key is held (a key of the same family for another client
// does not count), an update is checked against the row before and after,
// the change rows' archive columns pass under the month's change key too,
// and writes under an exempt writer's or a set-up scope pass.
#include "foundation/row_owners.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "row_check.h"
#include "test_support.h"

#include <QtTest/QtTest>

class TestRowCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Runs `sql` in one transaction holding `keys`; the violations it caused.
    QStringList write(const QStringList& keys, const QString& sql, const SqlParams& params = {})
    {
        ClearRowCheckViolations();
        TransactionGuard tx;
        for (const QString& k : keys)
            if (!LockStep(k))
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
                QVERIFY2(line.section(QStringLiteral("keys=["), 1).contains(k), qPrintable(line));
        }
        named.removeDuplicates();
        named.sort();
        QCOMPARE(named, owners);
    }

    // The writes of an exempt writer and of rows set up pass, and the check
    // is on again after them.
    void scopesLetWritesPass()
    {
        const QString sql = QStringLiteral("update B_MonthWage set YFWage=2 where PrsID='P1'");
        {
            const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "FillSettledFees");
            QCOMPARE(write({}, sql), QStringList{});
        }
        {
            const SetupRows setup;
            QCOMPARE(write({}, sql), QStringList{});
        }
        QCOMPARE(write({}, sql).size(), 1);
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
