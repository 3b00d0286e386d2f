/*
 * Checks the identity-number rules and the SQL that goes with them against a real test database.
 * One part is plain conversion: a number is accepted or refused, brought to its 18-character form,
 * and read for birth date and sex. The other part needs stored rows: the next person code, the
 * next temporary number and the duplicate test depend on what E_UnitPerson holds, so those tests
 * insert persons first and then ask. The last tests look at the query plan and at the age
 * expression, with branches where PostgreSQL and SQLite differ.
 */
#include "clients/logic/person_identity.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/statements.h"
#include "setup_exec.h"
#include "test_support.h"

using namespace prsidentity;

// Identity numbers: what is accepted, the stored form, birth date and sex,
// temporary numbers and person codes, and the duplicate test.
class TestPersonIdentity : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Runs before each test and each data row, so E_UnitPerson starts without the persons of
    // earlier tests. The expected P000001 and the count(*)-free select in the age test rely on
    // that.
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void numbers_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("birthday");
        QTest::addColumn<QString>("sex");   // from a box holding "男"
        // The stored form puts 19 before the two-digit year and adds a check character: 110105 +
        // 19 + 491231002 + X. The weighted sum of the 17 digits is 167, and 167 mod 11 = 2 selects
        // X. The last digit before it, 2, is even, hence 女 in place of the box's 男.
        QTest::newRow("15 digits") << "110105491231002" << "" << "11010519491231002X" << "1949-12-31" << "女";
        QTest::newRow("18 characters") << "11010519491231002X" << "" << "11010519491231002X" << "1949-12-31" << "女";
        QTest::newRow("odd sex digit") << "320102198001011234" << "" << "320102198001011234" << "1980-01-01" << "男";
        // The eight characters at the birth date's place are zeros, so the date reads 0000-00-00
        // and is no real date. The 17th character is 0, which counts as even and overrides the 男
        // of the box.
        QTest::newRow("temporary") << "LS0000000000000001" << "" << "LS0000000000000001" << "0000-00-00" << "女";
        // With neither 15 nor 18 characters there is no sex digit to read, so the value of the box
        // stays.
        QTest::newRow("17 characters") << "11010519491231002" << kPrsCodeWrong << "" << "" << "男";
        QTest::newRow("19 characters") << "11010519491231002X1" << kPrsCodeWrong << "" << "" << "男";
        // no 18-character form exists for it
        QTest::newRow("15 with a letter") << "1101054912310X2" << kPrsCodeWrong << "" << "" << "女";
        QTest::newRow("empty") << "" << kPrsCodeWrong << "" << "" << "男";
    }
    void numbers()
    {
        QFETCH(QString, code);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        QFETCH(QString, birthday);
        QFETCH(QString, sex);
        QCOMPARE(CheckPrsCode(code), error);
        // A refused number has no stored form or birth date to compare; those columns are blank in
        // its row.
        if (error.isEmpty()) {
            QCOMPARE(PrsCode18(code), stored);
            QCOMPARE(PrsBirthday(code), birthday);
        }
        // Sex is compared for refused numbers too: 1101054912310X2 is refused, yet its last digit
        // 2 still gives 女.
        QCOMPARE(PrsSex(code, QStringLiteral("男")), sex);
    }

    void codesAreNumberedFromTheLedger()
    {
        QCOMPARE(NextPrsID(), QStringLiteral("P000001"));
        const QString temp = NextTempPrsCode();
        QCOMPARE(temp, QStringLiteral("LS0000000000000001"));
        QCOMPARE(temp.size(), 18);
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsCode,PrsCode18) values (?,?,?)"),
                           {QStringLiteral("P000041"), temp, temp}));
        // Numbering goes on from the highest stored code and leaves gaps unfilled: with only
        // P000041 stored the next is P000042, not P000001.
        QCOMPARE(NextPrsID(), QStringLiteral("P000042"));
        QCOMPARE(NextTempPrsCode(), QStringLiteral("LS0000000000000002"));
    }

    // Either form of a number finds a person stored under the other.
    void duplicateTestMatchesBothForms()
    {
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsCode,PrsCode18) values (?,?,?)"),
                           {QStringLiteral("P000001"), QStringLiteral("110105491231002"),
                            QStringLiteral("11010519491231002X")}));
        // This person has the long form in both columns, the reverse of the first one, so the
        // 15-digit search below can only succeed by being converted first.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsCode,PrsCode18) values (?,?,?)"),
                           {QStringLiteral("P000002"), PrsCode18(QStringLiteral("320102800101123")),
                            PrsCode18(QStringLiteral("320102800101123"))}));
        bool ok = false;
        QVERIFY(PrsCodeTaken(QStringLiteral("11010519491231002X"), &ok));
        QVERIFY(ok);
        QVERIFY(PrsCodeTaken(QStringLiteral("110105491231002")));
        QVERIFY(PrsCodeTaken(QStringLiteral("320102800101123")));
        // Near misses: 125 and 124 as sequence numbers against the stored 123, with the same
        // region and birth date.
        QVERIFY(!PrsCodeTaken(QStringLiteral("320102198001011250")));
        QVERIFY(!PrsCodeTaken(QStringLiteral("320102800101124")));
        // the check letter's case does not matter
        QVERIFY(PrsCodeTaken(QStringLiteral("11010519491231002x")));
        QCOMPARE(PrsCode18(QStringLiteral("11010519491231002x")), QStringLiteral("11010519491231002X"));
    }

    // The duplicate test is answered by the two indexes, not a scan.
    void duplicateTestUsesIndexes()
    {
        QSqlQuery q(Connection());
        QString plan;
        if (db->isPostgres()) {
            // an explained statement cannot be prepared: the test's own values go in as text
            QString sql = PrsCodeTakenSql();
            // Each replacement removes the first question mark, so the second call finds the next
            // one. The short form goes in first and the long form second, the same order as the
            // bound values in the other branch.
            sql.replace(sql.indexOf(QLatin1Char('?')), 1, QStringLiteral("'110105491231002'"));
            sql.replace(sql.indexOf(QLatin1Char('?')), 1, QStringLiteral("'11010519491231002X'"));
            // On a table this small the planner would prefer a sequential scan even with a usable
            // index. Switching it off shows whether the indexes can answer the query at all.
            QVERIFY(q.exec(QStringLiteral("set enable_seqscan=off")));
            QVERIFY2(q.exec(QStringLiteral("explain ") + sql), qPrintable(q.lastError().text()));
        } else {
            QVERIFY(q.prepare(QStringLiteral("explain query plan ") + PrsCodeTakenSql()));
            q.addBindValue(QStringLiteral("110105491231002"));
            q.addBindValue(QStringLiteral("11010519491231002X"));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        // The plan text is in the last column on both engines: SQLite puts the detail after its id
        // columns, PostgreSQL returns a single column.
        while (q.next())
            plan += q.value(q.record().count() - 1).toString() + QLatin1Char('\n');
        // The setting belongs to the session and would otherwise stay in force on this connection.
        if (db->isPostgres())
            QVERIFY(q.exec(QStringLiteral("reset enable_seqscan")));
        qInfo("%s", qPrintable(plan));
        QVERIFY2(plan.contains(QLatin1String("prscode18"), Qt::CaseInsensitive), qPrintable(plan));
        // The newline matters: SQLite also writes SCAN for a walk through an index, followed by
        // USING, and only a bare table scan ends right after the name.
        QVERIFY2(!plan.contains(QLatin1String("SCAN E_UnitPerson\n")) && !plan.contains(QLatin1String("Seq Scan")),
                 qPrintable(plan));
    }

    // PrsAge counts calendar-year boundaries, the same on both engines.
    void ageCountsYearBoundaries_data()
    {
        QTest::addColumn<QString>("birthday");
        QTest::addColumn<QString>("today");
        QTest::addColumn<int>("age");
        // 2026 - 1990 = 36, although only 35 full years and a day have passed. Month and day play
        // no part.
        QTest::newRow("new year's day") << "1990-12-31" << "2026-01-01" << 36;
        QTest::newRow("before the birthday") << "1990-06-15" << "2026-06-14" << 36;
        QTest::newRow("on new year's eve") << "1990-01-01" << "2026-12-31" << 36;
    }
    void ageCountsYearBoundaries()
    {
        QFETCH(QString, birthday);
        QFETCH(QString, today);
        QFETCH(int, age);
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,Birthday) values (?,?)"),
                           {QStringLiteral("P000001"), QDate::fromString(birthday, Qt::ISODate)}));
        bool ok = false;
        // PostgreSQL needs the cast to know the type of the parameter; SQLite takes the text as it
        // is.
        const QVariant v =
            GetValue(QStringLiteral("select ") + SqlYearBoundaries(QStringLiteral("Birthday"),
                                                                   db->isPostgres() ? QStringLiteral("cast(? as date)")
                                                                                    : QStringLiteral("?")) +
                         QStringLiteral(" from E_UnitPerson"),
                     {today}, &ok);
        QVERIFY(ok);
        QCOMPARE(v.toInt(), age);
        const QVariant now = GetValue(QStringLiteral("select ") + SqlPrsAgeExpr() + QStringLiteral(" from E_UnitPerson"), {}, &ok);
        QVERIFY(ok);
        QCOMPARE(now.toInt(), QDate::currentDate().year() - QDate::fromString(birthday, Qt::ISODate).year());
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp and not in a
// header.
CORVANE_TEST_MAIN(TestPersonIdentity)
#include "test_person_identity.moc"
