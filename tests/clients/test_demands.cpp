/*
 * Runs the demand functions against a test database that is built anew for each test. The tests
 * write through SaveDemand and SaveDemEntry and then mostly read B_DemControl and B_DemDetail with
 * plain SQL, so a result is judged by the stored rows and not only by the functions' own return
 * values. Entries carry the demand's customerid as text, while edits and deletions find their row
 * by id. The helpers build a valid demand, turn a number into an id and run a programme list.
 */
#include "clients/logic/demands.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "test_support.h"

using namespace demands;

// Customer demands and their entries: the programme lists, the number that
// joins entries to their demand, and what an edit keeps, on the database.
class TestDemands : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Gives a demand that passes the checks as it stands, so a test changes just the field it is
    // about. The id is left unset, which makes SaveDemand add a row; a test that edits sets d.id
    // first.
    static TDemand demand(const QString& number, bool recruit, bool train)
    {
        TDemand d;
        d.customerId = number;
        d.unitId = QStringLiteral("U001");
        d.unitName = QStringLiteral("甲公司");
        d.recruit = recruit;
        d.train = train;
        return d;
    }
    // Returns an empty string when no demand has the number, and the tests use that to show that a
    // demand is gone or was not stored.
    static QString idOf(const QString& number)
    {
        return GetFieldValue(QStringLiteral("select id from B_DemControl where customerid=?"), {number}, QString());
    }
    // Returns the numbers in the order the statement delivers them, so the comparisons below also
    // hold its sort order. A statement that does not open leaves the list empty.
    static QStringList listed(const QString& programme)
    {
        const SqlFragment f = DemandsOfProgrammeSQL(programme);
        QSqlQuery q(Connection());
        QStringList out;
        if (OpenQuery(q, f.sql, f.params))
            while (q.next())
                out << q.value(QStringLiteral("customerid")).toString();
        return out;
    }
    static int count(const QString& sql, const SqlParams& params = {})
    {
        return GetValue(sql, params).toInt();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so every row starts
    // with empty demand tables and numbers such as K1 can be used again.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The operator is global state outside the database, so a new database does not set it.
        OperatorInfo.OprName = QStringLiteral("李文员");
    }
    // Without the reset, the assignment in init() would build the next database while the last one
    // still exists, because the old object is destroyed only after the new one is made.
    void cleanup() { db.reset(); }

    void listedUnderEveryProgrammeItHolds()
    {
        QString error;
        QVERIFY2(SaveDemand(demand(QStringLiteral("K00000001"), true, false), &error), qPrintable(error));
        QVERIFY2(SaveDemand(demand(QStringLiteral("K00000002"), true, true), &error), qPrintable(error));
        QVERIFY2(SaveDemand(demand(QStringLiteral("K00000003"), false, true), &error), qPrintable(error));
        // Both flags end up in one text column, recruitment first. The lists therefore have to
        // find a programme inside a longer text: K00000002 appears under 招聘 and under 培训.
        QCOMPARE(GetFieldValue(QStringLiteral("select conprogram from B_DemControl where customerid='K00000002'"),
                               QString()),
                 QStringLiteral("招聘培训"));
        QCOMPARE(listed(QStringLiteral("招聘")), QStringList({"K00000001", "K00000002"}));
        QCOMPARE(listed(QStringLiteral("培训")), QStringList({"K00000002", "K00000003"}));
        QCOMPARE(listed(QStringLiteral("其它")), QStringList());
        // A percent sign is no programme and would match any text if it reached a LIKE pattern.
        // The function answers with an empty statement instead.
        QVERIFY(DemandsOfProgrammeSQL(QStringLiteral("%")).sql.isEmpty());
        // The number after K00000003 keeps the letter and the eight digits with their leading
        // zeros.
        QCOMPARE(NextDemandNumber(), QStringLiteral("K00000004"));
    }

    // Each row breaks one rule and keeps the other fields valid, so the message shows which check
    // refused it. A number made of a single space counts as missing, and K0 clashes because the
    // test saves it first.
    void refusals_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("submit");
        QTest::addColumn<QString>("message");
        QTest::newRow("no client") << "" << "K1" << "" << "请选择客户！";
        QTest::newRow("no number") << "U001" << " " << "" << "请填写编号！";
        QTest::newRow("number in use") << "U001" << "K0" << "" << "编号“K0”已被其它需求使用，请换一个编号！";
        QTest::newRow("bad date") << "U001" << "K1" << "2026-13-01" << "提交时间不是有效的日期！";
    }
    void refusals()
    {
        QFETCH(QString, unit);
        QFETCH(QString, number);
        QFETCH(QString, submit);
        QFETCH(QString, message);
        QString error;
        QVERIFY(SaveDemand(demand(QStringLiteral("K0"), true, false), &error));
        TDemand d = demand(number, true, false);
        d.unitId = unit;
        d.submitDate = submit;
        QVERIFY(!SaveDemand(d, &error));
        QCOMPARE(error, message);
        // Only K0 is stored: a refused demand leaves no row behind.
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemControl")), 1);
    }

    void editKeepsTrainingItemAndNullsEmptyDates()
    {
        QString error, id;
        TDemand d = demand(QStringLiteral("K1"), false, true);
        d.submitDate = QStringLiteral("2026-03-01");
        QVERIFY2(SaveDemand(d, &error, &id), qPrintable(error));
        // The training item is written straight to the table and never put into d. An edit that
        // wrote an empty value for it would lose 叉车.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_DemControl set pxcontent='叉车' where id=?"), {id.toLongLong()}));
        // With the id set, the same call changes the stored row instead of adding a second one.
        d.id = id;
        d.submitDate.clear();
        d.zprenshu = QStringLiteral("5");
        QVERIFY2(SaveDemand(d, &error), qPrintable(error));   // its own number is no clash
        QCOMPARE(GetFieldValue(QStringLiteral("select pxcontent from B_DemControl where id=?"), {id.toLongLong()},
                               QString()),
                 QStringLiteral("叉车"));
        // The cleared date has to arrive as NULL, since an empty text would not satisfy "is null".
        // The count of 1 also shows that the edit added no row.
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemControl where submitdate is null and zprenshu=5")), 1);
    }

    void deleteRemovesEntries()
    {
        QString error;
        QVERIFY(SaveDemand(demand(QStringLiteral("K1"), true, false), &error));
        QVERIFY(SaveDemand(demand(QStringLiteral("K2"), true, false), &error));
        // K1 gets two entries with the same date and figures, so equal entries are allowed side by
        // side. K2 gets one, which must survive the deletion of K1.
        for (const char* number : {"K1", "K1", "K2"}) {
            TDemEntry e;
            e.customerId = QString::fromLatin1(number);
            e.demDate = QStringLiteral("2026-04-01");
            e.zprenshu = QStringLiteral("3");
            QVERIFY2(SaveDemEntry(e, &error), qPrintable(error));
        }
        // A customer number alone does not make an entry: with nothing else filled in it is
        // refused.
        TDemEntry empty;
        empty.customerId = QStringLiteral("K1");
        QVERIFY(!SaveDemEntry(empty, &error));
        QCOMPARE(error, QStringLiteral("请填写管控记录！"));
        // Now the entry has content, so the check of the figures is reached. 三 is a numeral in
        // writing but not an integer the check accepts.
        empty.demOprName = QStringLiteral("李");
        empty.yzCount = QStringLiteral("三");
        QVERIFY(!SaveDemEntry(empty, &error));
        QCOMPARE(error, QStringLiteral("已招人数必须是整数！"));

        QVERIFY2(DeleteDemand(idOf(QStringLiteral("K1")), &error), qPrintable(error));
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemDetail where customerid='K1'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemDetail where customerid='K2'")), 1);
        QCOMPARE(idOf(QStringLiteral("K1")), QString());
        // the last entry goes, the demand stays
        const QString entry = GetFieldValue(QStringLiteral("select id from B_DemDetail"), QString());
        // After K1 is deleted, K2's entry is the only one in the table, which is why the select
        // above needs no condition.
        QVERIFY(DeleteDemEntry(entry, &error));
        QVERIFY(!idOf(QStringLiteral("K2")).isEmpty());
    }

    // A renumbered demand takes its entries along; a new demand never takes
    // over entries another demand left under its number.
    void renumberKeepsEntries()
    {
        QString error;
        QVERIFY(SaveDemand(demand(QStringLiteral("K1"), true, false), &error));
        for (int i = 0; i < 2; ++i) {
            TDemEntry e;
            e.customerId = QStringLiteral("K1");
            e.demDate = QStringLiteral("2026-04-01");
            QVERIFY2(SaveDemEntry(e, &error), qPrintable(error));
        }
        // The new number comes from a freshly built demand and the row from K1's id, so this save
        // renames K1 to K5.
        TDemand d = demand(QStringLiteral("K5"), true, false);
        d.id = idOf(QStringLiteral("K1"));
        QVERIFY2(SaveDemand(d, &error), qPrintable(error));
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemDetail where customerid='K5'")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemDetail where customerid='K1'")), 0);
        // K1 is free again after the renaming. The new demand under it starts with no entries,
        // because the two old ones now belong to K5.
        QVERIFY2(SaveDemand(demand(QStringLiteral("K1"), true, false), &error), qPrintable(error));
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemDetail where customerid='K1'")), 0);

        // An entry without a demand still occupies its number. If K9 were accepted, the new demand
        // would take over this row through the shared number.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_DemDetail (customerid,gw) values ('K9','叉车工')")));
        QVERIFY(!SaveDemand(demand(QStringLiteral("K9"), true, false), &error));
        QCOMPARE(error, QStringLiteral("编号“K9”已被其它需求使用，请换一个编号！"));
        QCOMPARE(idOf(QStringLiteral("K9")), QString());
    }

    // The recruitment query narrows by department prefix, client list and
    // start dates; a department code is a value, its LIKE signs match
    // themselves.
    void queryConditions_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "" << "" << "" << QStringList{"K1", "K2"};
        // The client list is split at the slashes, and the blank piece after U002 selects nothing.
        QTest::newRow("clients") << "U002/ /" << "" << "" << "" << QStringList{"K2"};
        QTest::newRow("dept prefix") << "" << "01" << "" << "" << QStringList{"K1"};
        // As a LIKE wildcard the underscore would also match 0101 and bring in K1. Taken as itself
        // it fits only 0_02.
        QTest::newRow("dept underscore") << "" << "0_" << "" << "" << QStringList{"K2"};
        QTest::newRow("dept percent") << "" << "%" << "" << "" << QStringList();
        // A start date alone does not narrow the list: K1's entry of 2026-04-30 lies before it and
        // is still expected.
        QTest::newRow("one date only") << "" << "" << "2026-05-01" << "" << QStringList{"K1", "K2"};
        QTest::newRow("dates inclusive") << "" << "" << "2026-04-01" << "2026-04-30" << QStringList{"K1"};
    }
    void queryConditions()
    {
        QFETCH(QString, units);
        QFETCH(QString, dept);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,Dept_ID) values "
                                          "('U001','甲公司','0101'),('U002','乙公司','0_02')")));
        QString error;
        for (const char* unit : {"U001", "U002"}) {
            TDemand d = demand(unit == QLatin1String("U001") ? QStringLiteral("K1") : QStringLiteral("K2"), true, false);
            d.unitId = QLatin1String(unit);
            QVERIFY2(SaveDemand(d, &error), qPrintable(error));
            TDemEntry e;
            e.customerId = d.customerId;
            // The two entries lie on either side of the month's end. The range up to 2026-04-30
            // must include K1 on its last day and leave out K2 one day later.
            e.demDate = unit == QLatin1String("U001") ? QStringLiteral("2026-04-30") : QStringLiteral("2026-05-01");
            QVERIFY2(SaveDemEntry(e, &error), qPrintable(error));
        }
        TDemandQuery query;
        query.unitIds = units;
        query.deptId = dept;
        // An empty text gives an invalid QDate, which stands for a date that was not entered.
        query.from = QDate::fromString(from, Qt::ISODate);
        query.to = QDate::fromString(to, Qt::ISODate);
        const SqlFragment f = DemandEntryQuerySQL(query);
        QSqlQuery q(Connection());
        // The opening is checked here, so the empty result expected for the percent sign means no
        // rows and not a failed statement.
        QVERIFY(OpenQuery(q, f.sql, f.params));
        QStringList got;
        while (q.next())
            got << q.value(QStringLiteral("customerid")).toString();
        QCOMPARE(got, expected);
    }
};

CORVANE_TEST_MAIN(TestDemands)
#include "test_demands.moc"
