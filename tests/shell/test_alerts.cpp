/*
 * Checks the alert queries against small sets of client and person rows, then opens the alert
 * window and compares its lists with the same counts. The date-dependent tests insert rows, pass a
 * fixed day to the query builder and count what the returned statement yields, so their results
 * don't depend on the day of the run. The window test also relies on the global operator record,
 * which must be filled before the form is built.
 */
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "forms/grid/query_dataset.h"
#include "shell/alert_form.h"
#include "shell/alerts.h"
#include "test_support.h"
#include "setup_exec.h"

namespace {
// Wraps the alert's own statement as a derived table and binds its parameters unchanged, so the
// figure is the number of rows the alert would list. The kind must be a known one, since an empty
// statement would leave nothing between the brackets.
int countOf(const QString& kind, const QDate& today)
{
    const AlertQuery q = GetAlertSQL(kind, today);
    return GetValue(QStringLiteral("select count(*) from (") + q.sql + QStringLiteral(") t"), q.params).toInt();
}
// The id doubles as the client name. QVERIFY returns only from this helper, so after a failed
// insert the calling test is marked failed but still runs on.
void unit(const QString& id, const QVariant& birth, const QVariant& d1, const QVariant& d2, const QVariant& wageDay,
          const QString& chargeWage, const QString& state = QStringLiteral("正常"), const QVariant& end = QVariant())
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,LinkPrsBirth,Date1,Date2,WageDate,"
                                      "boolchargeWage,UnitState,ContractEndDate) values (?,?,?,?,?,?,?,?,?)"),
                       {id, id, birth, d1, d2, wageDay, chargeWage, state, end}));
}
// Null, yet typed as a string, because the tests bind their dates as ISO text.
QVariant nullDate() { return QVariant(QMetaType(QMetaType::QString)); }
}  // namespace

class TestAlerts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row, which is why every
    // row can insert U1 and U2 anew.
    void init() { m_db = std::make_unique<TestDatabase>(); }
    void cleanup() { m_db.reset(); }

    void contactBirthdays_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("expected");
        QTest::newRow("within the window") << "1970-03-10" << QDate(2023, 3, 5) << "7" << 1;
        QTest::newRow("today") << "1970-03-05" << QDate(2023, 3, 5) << "7" << 1;
        QTest::newRow("passed") << "1970-03-04" << QDate(2023, 3, 5) << "7" << 0;
        // Both ends of the window count: from 5 March, 7 days reach 12 March, so the 13th is the
        // first day outside.
        QTest::newRow("too far") << "1970-03-13" << QDate(2023, 3, 5) << "7" << 0;
        QTest::newRow("across the year end") << "1980-01-03" << QDate(2023, 12, 29) << "7" << 1;
        // With no 29 February in 2023 the birthday falls on the 28th, exactly 3 days after the
        // 25th; by 1 March it has passed.
        QTest::newRow("29 Feb in a common year") << "1972-02-29" << QDate(2023, 2, 25) << "3" << 1;
        QTest::newRow("29 Feb after 28 Feb passed") << "1972-02-29" << QDate(2023, 3, 1) << "7" << 0;
        QTest::newRow("29 Feb in a leap year") << "1972-02-29" << QDate(2024, 2, 27) << "2" << 1;
        // 12 March is the last day of a 7-day window, so any shorter fallback would fail here.
        QTest::newRow("empty count gives 7") << "1970-03-12" << QDate(2023, 3, 5) << "" << 1;
        QTest::newRow("non-numeric count gives 7") << "1970-03-12" << QDate(2023, 3, 5) << "abc" << 1;
        QTest::newRow("0 is today only") << "1970-03-06" << QDate(2023, 3, 5) << "0" << 0;
    }
    void contactBirthdays()
    {
        QFETCH(QString, birth);
        QFETCH(QDate, today);
        QFETCH(QString, days);
        QFETCH(int, expected);
        // Bound as text, so that an empty or non-numeric setting can be tried too.
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue=? where SettingName='AlertLinkManDayCount'"), {days});
        unit(QStringLiteral("U1"), birth, nullDate(), nullDate(), QVariant(), QStringLiteral("0"));
        // A client without a birthday must not add to the count.
        unit(QStringLiteral("U2"), nullDate(), nullDate(), nullDate(), QVariant(), QStringLiteral("0"));
        QCOMPARE(countOf(QStringLiteral("LinkMan"), today), expected);
    }

    void wageDays_data()
    {
        QTest::addColumn<int>("wageDay");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("expected");
        QTest::newRow("in window") << 10 << QDate(2023, 5, 8) << 1;
        // April has no day 31, yet the client must still be listed on the 28th.
        QTest::newRow("day 31 in a 30-day month") << 31 << QDate(2023, 4, 28) << 1;
        QTest::newRow("next month") << 2 << QDate(2023, 4, 29) << 1;
        QTest::newRow("outside") << 20 << QDate(2023, 5, 8) << 0;
    }
    void wageDays()
    {
        QFETCH(int, wageDay);
        QFETCH(QDate, today);
        QFETCH(int, expected);
        unit(QStringLiteral("U1"), nullDate(), nullDate(), nullDate(), wageDay, QStringLiteral("1"));
        // Same wage day but boolchargeWage 0, so only U1 may be counted.
        unit(QStringLiteral("U2"), nullDate(), nullDate(), nullDate(), wageDay, QStringLiteral("0"));
        QCOMPARE(countOf(QStringLiteral("SendWage"), today), expected);
    }

    void contractsAndAges()
    {
        const QDate today(2023, 6, 15);
        unit(QStringLiteral("U1"), nullDate(), QStringLiteral("2000-06-20"), nullDate(), QVariant(), QStringLiteral("0"),
             QStringLiteral("正常"), QStringLiteral("2001-01-01"));   // ended long ago: still listed
        unit(QStringLiteral("U2"), nullDate(), nullDate(), QStringLiteral("1999-06-30"), QVariant(), QStringLiteral("0"),
             QStringLiteral("终止"), QStringLiteral("2023-06-20"));
        // U2 ends in five days but has the state 终止, which keeps it out.
        QCOMPARE(countOf(QStringLiteral("UnitContract"), today), 1);
        QCOMPARE(countOf(QStringLiteral("Unit"), today), 1);   // Date1 within 7 days; Date2 too far
        const char* ends[] = {"2023-06-15", "2023-07-15", "2023-07-16", "2023-06-14"};
        int i = 0;
        // Braced initialisers run left to right, so ++i is done before i == 1 is tested: P1 alone
        // gets the 2008 birthday.
        for (const char* e : ends)
            SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,ContractEndDate,Birthday) values (?,?,?,?)"),
                       {QStringLiteral("P%1").arg(++i), QStringLiteral("x"), QLatin1String(e),
                        i == 1 ? QStringLiteral("2008-12-31") : QStringLiteral("2007-12-31")});
        // The window includes today and 15 July; 16 July is too late and 14 June already past.
        QCOMPARE(countOf(QStringLiteral("PrsContract"), today), 2);
        // Only the years are subtracted: 2023 - 2007 = 16 keeps the others out, though someone
        // born on 31 December 2007 is still 15 in June.
        QCOMPARE(countOf(QStringLiteral("PrsAge"), today), 1);   // born 2008: less than 16 years before 2023
    }

    // Kinds are matched case-sensitively, and the count for an unknown one is 0 rather than an
    // error.
    void unknownKindsGiveNoStatement()
    {
        QVERIFY(GetAlertSQL(QStringLiteral("linkman")).isEmpty());
        QVERIFY(GetAlertSQL(QStringLiteral("Other")).isEmpty());
        QCOMPARE(GetAlertCount(QStringLiteral("LINKMAN")), 0);
    }

    void windowOpensOnANewDatabase()
    {
        OperatorInfo.OprCode = QStringLiteral("C1");
        unit(QStringLiteral("U1"), nullDate(), nullDate(), nullDate(), QVariant(), QStringLiteral("0"));
        // Makes U1 a client of the current operator, which the flow alert depends on.
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set ChargeBy=? where UnitID='U1'"), {OperatorInfo.OprCode}));
        // the latest month's client lost persons; an older month does not count
        const char* kpi[][3] = {{"202301", "5", "6"}, {"202302", "10", "20"}, {"202302", "3", "4"}};
        for (const auto& r : kpi)
            QVERIFY(SetupExec(QStringLiteral("insert into B_UnitMonthKPI (UnitID,TheMonth,FirstPrsCount,EndPrsCount) "
                                              "values ('U1',?,?,?)"),
                               {QLatin1String(r[0]), QString::fromLatin1(r[1]).toInt(), QString::fromLatin1(r[2]).toInt()}));
        // submitted towards a client of this operator: one; withdrawn or confirmed: none
        const char* flows[][3] = {{"1", "0", "0"}, {"1", "1", "0"}, {"1", "0", "1"}};
        for (const auto& f : flows)
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchFlow (PrsID,ToUnitID,boolEffect,boolCancel,boolArchEffect) "
                                              "values ('P1','U1',?,?,?)"),
                               {QLatin1String(f[0]), QLatin1String(f[1]), QLatin1String(f[2])}));

        // Created before the form, so it is in place while the form is built and shown.
        ScriptedMessages msgs;
        TfrmAlert alert;
        alert.show();
        QCOMPARE(msgs.count(), 0);
        // A mismatch ends the test here, before the loop indexes the list.
        QCOMPARE(alert.Queries.size(), size_t(8));
        // Paired with alert.Queries by position, so the order must follow the form's; indexes 6
        // and 7 below rely on it too.
        const char* kinds[] = {"PrsAge", "SendWage", "LinkMan", "Unit", "UnitContract", "PrsContract", "UnitPrsCount", "PrsFlow"};
        for (size_t i = 0; i < 8; ++i) {
            QVERIFY2(alert.Queries[i]->Active(), kinds[i]);
            // the main window's counters are these counts
            QCOMPARE(alert.Queries[i]->RecordCount(), GetAlertCount(QLatin1String(kinds[i])));
        }
        QCOMPARE(alert.Queries[6]->RecordCount(), 1);
        QCOMPARE(alert.Queries[7]->RecordCount(), 1);
        alert.close();
        // Puts the global back to its default state for whatever runs next.
        OperatorInfo = TOperatorInfo();
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included below, after
// the definition.
CORVANE_TEST_MAIN(TestAlerts)
#include "test_alerts.moc"
