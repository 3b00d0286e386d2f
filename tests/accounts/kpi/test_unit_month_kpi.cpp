// The monthly figures of the clients: a month's rows made from the client
// register, each client's figures from its posted fee rows, back payments,
// finance receipts, the agency's statistics and the change registers, with
// values carried over from its previous row; the month-wide run giving each
// client what the single run gives; a failure leaving the month as it was.

#include "kpi_fixture.h"

using namespace unitkpi;
using namespace kpifixture;

namespace {

// every column of the month's rows but the key, by client
QStringList snapshot(const QString& month = M)
{
    // Ordered by client, so a snapshot taken before a run can be compared as a list with one taken
    // after it.
    return StoredRowsText(QStringLiteral("select * from B_UnitMonthKPI where TheMonth=? order by UnitID"), {month});
}

// typed figures on the rows that no run computes
void typeFigures()
{
    // A01Fee is a column that a run does fill for a client with posted fees, so a run that wrongly
    // touched U0522 or U0523 would overwrite the 5 and show up in a snapshot.
    exec(QStringLiteral("update B_UnitMonthKPI set otherFee=7,A01Fee=5,WageMonth='typed' where TheMonth=? and UnitID in "
                        "('U0522','U0523')"),
         {M});
}

}  // namespace

// Each test starts from the same small world of clients in a database of its own, and the expected
// figures are those of that world. The usual order is InitializeMonth, which makes the month's
// rows, then GenerateUnitMonthKPI for one client or GenerateMonth for many, which fill rows
// already there. Tests that expect nothing to change first write marker values into the rows and
// then compare snapshots.
class TestUnitMonthKpi : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        world();
    }
    void cleanup()
    {
        // The statement hook and the operator are set by single tests and are put back here rather
        // than at the end of those tests, because a failed QVERIFY returns from the test at once
        // while cleanup() still runs.
        SetStatementHook({});
        admin();
        db.reset();
    }

    void initialisationMakesARowPerClientNotStopped()
    {
        QCOMPARE(InitializeMonth(M, false).ok, true);
        // The four rows are those of U0520 to U0523; U0529 gets none, as the last check of this
        // block shows.
        QCOMPARE(value(QStringLiteral("select count(*) from B_UnitMonthKPI where TheMonth=?"), {M}).toInt(), 4);
        QCOMPARE(kpi(QStringLiteral("U0520"), QStringLiteral("Dept_id")), QStringLiteral("0102"));
        QCOMPARE(kpi(QStringLiteral("U0520"), QStringLiteral("Dept_Name")), QStringLiteral("派遣一部"));
        QCOMPARE(kpi(QStringLiteral("U0520"), QStringLiteral("UnitA01Code")), QStringLiteral("CU0520"));
        QCOMPARE(kpi(QStringLiteral("U0529"), QStringLiteral("UnitID")), QStringLiteral("empty"));

        // the month has rows: nothing without the answer Yes
        exec(QStringLiteral("update B_UnitMonthKPI set otherFee=7 where TheMonth=?"), {M});
        // The 7 just written into otherFee marks the old rows: a row made anew loses it, a row
        // left alone keeps it.
        const QStringList before = snapshot();
        const Outcome asked = InitializeMonth(M, false);
        QVERIFY(asked.needsConfirm);
        QCOMPARE(snapshot(), before);

        // an operator who is no administrator replaces only his clients' rows
        admin("s2", false);
        // With the answer Yes given, the count stays at four, but U0521 has lost the marker and so
        // was made anew, while U0520 still has its 7.00 because it is not a client of s2.
        QVERIFY(InitializeMonth(M, true).ok);
        QCOMPARE(value(QStringLiteral("select count(*) from B_UnitMonthKPI where TheMonth=?"), {M}).toInt(), 4);
        QCOMPARE(kpi(QStringLiteral("U0521"), QStringLiteral("otherFee")), QStringLiteral("empty"));
        QCOMPARE(kpiMoney(QStringLiteral("U0520"), QStringLiteral("otherFee")), QStringLiteral("7.00"));
    }

    void aLongShortNameFitsTheRow()
    {
        // One character repeated 100 times; the name is read back in full, so neither a failure
        // nor a silent cut would pass.
        const QString name = QString(100, QChar(0x957f));
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,Dept_ID,CustomType) values "
                            "('U0600','长名称公司',?,'0102','劳务派遣')"),
             {name});
        QVERIFY(InitializeMonth(M, false).ok);
        QCOMPARE(kpi(QStringLiteral("U0600"), QStringLiteral("ShortName")), name);
    }

    void badMonthsAreRefused_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "  " << "请填写月份！";
        QTest::newRow("short") << "20257" << "自然月份格式不正确，应为yyyyMM！";
        // Six digits but no such month, so checking the length alone would let it through.
        QTest::newRow("month 13") << "202513" << "自然月份格式不正确，应为yyyyMM！";
    }
    void badMonthsAreRefused()
    {
        QFETCH(QString, month);
        QFETCH(QString, message);
        // The second argument already gives the answer Yes, so the refusal can only come from the
        // month itself.
        QCOMPARE(InitializeMonth(month, true).message, message);
        QCOMPARE(GenerateUnitMonthKPI(month, QStringLiteral("U0520"), false, QString()).message, message);
        MonthFilter f;
        f.month = month;
        QCOMPARE(GenerateMonth(f).message, message);
        // Counts the rows of all months: the one row the world starts with is still the only one,
        // so none of the three calls wrote a row under a bad month.
        QCOMPARE(value(QStringLiteral("select count(*) from B_UnitMonthKPI")).toInt(), 1);
    }

    void singleGenerationFillsTheClientsFigures()
    {
        QVERIFY(InitializeMonth(M, false).ok);
        // The second run must give the same figures as the first; a run that added to what it
        // finds in the row, or carried its own result forward, would fail here.
        for (int run = 1; run <= 2; ++run) {
            const Outcome out = GenerateUnitMonthKPI(M, QStringLiteral("U0520"), false, QStringLiteral("长江劳务"));
            QVERIFY(out.ok);
            QVERIFY(out.message.isEmpty());
            const QString u = QStringLiteral("U0520");
            QCOMPARE(kpi(u, QStringLiteral("WageMonth")), QStringLiteral("202506-202507"));
            QCOMPARE(kpiMoney(u, QStringLiteral("UnitA01Fee")), QStringLiteral("1920.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("PrsA01Fee")), QStringLiteral("960.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("A01Fixed")), QStringLiteral("24.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("UBKA01Fee")), QStringLiteral("310.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("PBKA01Fee")), QStringLiteral("155.00"));
            // A back payment that comes to nothing is stored as 0.00, whereas CWA02Fee below stays
            // without a value; the two cases are kept apart.
            QCOMPARE(kpiMoney(u, QStringLiteral("UBKA02Fee")), QStringLiteral("0.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("CWA01Fee")), QStringLiteral("80.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("CWA03Fee")), QStringLiteral("77.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("CWA02Fee")), QStringLiteral("empty"));
            // 1920.00 + 960.00 + 24.00 + 80.00 = 2984.00, that is the client's part, the persons'
            // part, the fixed amount and CWA01Fee. The back payments of 310.00 and 155.00 are not
            // in it.
            QCOMPARE(kpiMoney(u, QStringLiteral("A01Fee")), QStringLiteral("2984.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("FactA01Fee")), QStringLiteral("2874.00"));
            // 2984.00 - 2874.00 = 110.00 for the month, and with the 35.40 carried over from the
            // previous row the running difference is 145.40.
            QCOMPARE(kpiMoney(u, QStringLiteral("DiffA01Fee")), QStringLiteral("110.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("TotalDiffA01Fee")), QStringLiteral("145.40"));
            QCOMPARE(kpiMoney(u, QStringLiteral("LastTotalDiffA01Fee")), QStringLiteral("35.40"));
            QCOMPARE(kpi(u, QStringLiteral("FirstPrsCount")), QStringLiteral("12"));
            QCOMPARE(kpi(u, QStringLiteral("A01FirstPrsCount")), QStringLiteral("11"));
            QCOMPARE(kpi(u, QStringLiteral("EndPrsCount")), QStringLiteral("13"));
            QCOMPARE(kpi(u, QStringLiteral("A01EndPrsCount")), QStringLiteral("12"));
            QCOMPARE(kpi(u, QStringLiteral("FactA01EndPrsCount")), QStringLiteral("12"));
            QCOMPARE(kpiMoney(u, QStringLiteral("TotalFee")), QStringLiteral("3100.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("BoonFee")), QStringLiteral("20.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("BoonFeeTieShui")), QStringLiteral("2.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("GBFee")), QStringLiteral("3.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("YFWage")), QStringLiteral("6200.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("LastYFWage")), QStringLiteral("8000.00"));
            QCOMPARE(kpiMoney(u, QStringLiteral("LastBoonFeeTieshui")), QStringLiteral("3.50"));
            // Only the first ten characters are compared, which leaves out a time of day if the
            // column gives one.
            QCOMPARE(kpi(u, QStringLiteral("jzdate")).left(10), QStringLiteral("2025-07-20"));
        }
    }

    void aFailureInTheLastStatementLeavesTheRow()
    {
        QVERIFY(InitializeMonth(M, false).ok);
        QVERIFY(GenerateUnitMonthKPI(M, QStringLiteral("U0520"), false, QString()).ok);
        // Values that a finished run would replace, A01Fee for example by 2984.00, so a statement
        // that was not rolled back would show in the snapshot.
        exec(QStringLiteral("update B_UnitMonthKPI set YFWage=1,A01Fee=2,TotalDiffA01Fee=3 where UnitID='U0520' and TheMonth=?"), {M});
        const QStringList before = snapshot();
        ScriptedMessages msgs;
        // A hook returning false makes that statement fail. It picks the statement by a piece of
        // its SQL text, so rewording that statement in the logic means changing the text here too.
        // The hook stays set for the month-wide run below, which must fail in the same way.
        SetStatementHook([](const QString& sql) { return !sql.contains(QLatin1String("not exists (select 1 from B_UnitMonthKPI e")); });
        const Outcome out = GenerateUnitMonthKPI(M, QStringLiteral("U0520"), false, QString());
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("生成失败，本次操作未做任何修改！"));
        QCOMPARE(snapshot(), before);
        MonthFilter f;
        f.month = M;
        QCOMPARE(GenerateMonth(f).message, QStringLiteral("生成失败，本次操作未做任何修改！"));
        QCOMPARE(snapshot(), before);
    }

    // U0521 has no previous row to carry from, so its opening count is worked back from the
    // closing one: 14 at the end, less 4 new, plus 2 gone, gives 12. For the same reason its
    // running difference equals the difference of the month alone.
    void aFirstMonthDerivesItsOpeningCounts()
    {
        QVERIFY(InitializeMonth(M, false).ok);
        QVERIFY(GenerateUnitMonthKPI(M, QStringLiteral("U0521"), false, QString()).ok);
        const QString u = QStringLiteral("U0521");
        QCOMPARE(kpi(u, QStringLiteral("EndPrsCount")), QStringLiteral("14"));
        QCOMPARE(kpi(u, QStringLiteral("NewPrsCount")), QStringLiteral("4"));
        QCOMPARE(kpi(u, QStringLiteral("DelPrsCount")), QStringLiteral("2"));
        QCOMPARE(kpi(u, QStringLiteral("A01NewPrsCount")), QStringLiteral("3"));
        QCOMPARE(kpi(u, QStringLiteral("A01DelPrsCount")), QStringLiteral("1"));
        QCOMPARE(kpi(u, QStringLiteral("FirstPrsCount")), QStringLiteral("12"));
        QCOMPARE(kpi(u, QStringLiteral("A01FirstPrsCount")), QStringLiteral("11"));
        QCOMPARE(kpiMoney(u, QStringLiteral("TotalDiffA01Fee")), kpiMoney(u, QStringLiteral("DiffA01Fee")));
    }

    void clientsWithoutPostedFeesKeepTheirRows()
    {
        QVERIFY(InitializeMonth(M, false).ok);
        typeFigures();
        const QStringList before = snapshot();
        // A client without a fee list is no failure: ok stays true, and the warning flag and
        // message tell the operator. With the third argument true, as in the next call, the
        // message is left out.
        const Outcome none = GenerateUnitMonthKPI(M, QStringLiteral("U0523"), false, QStringLiteral("松花江建设"));
        QVERIFY(none.ok);
        QVERIFY(none.warning);
        QCOMPARE(none.message, QStringLiteral("松花江建设 不存在本月对应的工资及各项费用数据！"));
        QVERIFY(GenerateUnitMonthKPI(M, QStringLiteral("U0523"), true, QStringLiteral("松花江建设")).message.isEmpty());
        // U0522 gives no message even with the third argument false, unlike U0523, yet its row is
        // left alone just the same.
        const Outcome unposted = GenerateUnitMonthKPI(M, QStringLiteral("U0522"), false, QStringLiteral("珠江服务"));
        QVERIFY(unposted.ok);
        QVERIFY(unposted.message.isEmpty());
        QCOMPARE(snapshot(), before);
    }

    void theMonthWideRunGivesWhatEachSingleRunGives()
    {
        QVERIFY(InitializeMonth(M, false).ok);
        typeFigures();
        // Taken before any run, to show further down that the month-wide run leaves these two
        // clients as typed. The pattern relies on the snapshot writing column names in lower case.
        const QStringList untouched = snapshot().filter(QRegularExpression(QStringLiteral("unitid=U052[23]")));
        for (const char* u : {"U0520", "U0521", "U0522", "U0523"})
            QVERIFY(GenerateUnitMonthKPI(M, QLatin1String(u), true, QString()).ok);
        const QStringList single = snapshot();

        // Makes the rows anew, so that the comparison cannot pass on figures left by the single
        // runs. The typed figures go with the old rows and have to be typed again.
        QVERIFY(InitializeMonth(M, true).ok);
        typeFigures();
        MonthFilter f;
        f.month = M;
        QList<int> steps;
        const Outcome out = GenerateMonth(f, [&](int step, int) {
            steps << step;
            return true;
        });
        QVERIFY(out.ok);
        QCOMPARE(snapshot(), single);
        QCOMPARE(snapshot().filter(QRegularExpression(QStringLiteral("unitid=U052[23]"))), untouched);
        QVERIFY(steps.size() > 2);

        // a cancel keeps the month as it was
        exec(QStringLiteral("update B_UnitMonthKPI set A01Fee=1 where TheMonth=?"), {M});
        const QStringList before = snapshot();
        // Returning false from the progress callback cancels the run, here at the third step, when
        // work has already begun. A cancel is not ok but has no message, which tells it from a
        // failure; the 1 written into A01Fee would show any figure left behind.
        const Outcome cancelled = GenerateMonth(f, [](int step, int) { return step < 3; });
        QVERIFY(!cancelled.ok);
        QVERIFY(cancelled.message.isEmpty());
        QCOMPARE(snapshot(), before);
    }

    void theMonthWideRunTakesOnlyTheShownClients()
    {
        QVERIFY(InitializeMonth(M, false).ok);
        MonthFilter f;
        f.month = M;
        // U0521 is of this type and gets its closing count; U0520 is not, and its count stays
        // without a value although it has posted fees.
        f.customType = QStringLiteral("人事代理");
        QVERIFY(GenerateMonth(f).ok);
        QCOMPARE(kpi(QStringLiteral("U0521"), QStringLiteral("EndPrsCount")), QStringLiteral("14"));
        QCOMPARE(kpi(QStringLiteral("U0520"), QStringLiteral("EndPrsCount")), QStringLiteral("empty"));
    }

    void theFilterShowsTheRows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<bool>("onlyNew");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << "" << "" << false << QStringList() << QStringList{"U0520", "U0521", "U0522", "U0523"};
        QTest::newRow("dispatch") << "劳务派遣" << "" << false << QStringList() << QStringList{"U0520", "U0522", "U0523"};
        // A department is matched by the start of its code, so 01 takes in U0520, whose department
        // is 0102.
        QTest::newRow("department") << "" << "01" << false << QStringList() << QStringList{"U0520", "U0521", "U0522"};
        QTest::newRow("a percent sign is no wildcard") << "" << "%" << false << QStringList() << QStringList();
        QTest::newRow("added clients") << "" << "" << true << QStringList() << QStringList{"U0522"};
        // The blank entry in the list is passed over, and the rows come in the order of the client
        // numbers, not in the order chosen.
        QTest::newRow("chosen") << "" << "" << false << QStringList{"U0523", "", "U0520"} << QStringList{"U0520", "U0523"};
    }
    void theFilterShowsTheRows()
    {
        QFETCH(QString, type);
        QFETCH(QString, dept);
        QFETCH(bool, onlyNew);
        QFETCH(QStringList, units);
        QFETCH(QStringList, shown);
        QVERIFY(InitializeMonth(M, false).ok);
        QVERIFY(AddChange(M, QStringLiteral("U0522"), QStringLiteral("增加")).ok);
        // An entry of the other kind, so that the filter for added clients must look at the kind
        // of change and not merely at whether an entry exists; only U0522 may be shown.
        QVERIFY(AddChange(M, QStringLiteral("U0523"), QStringLiteral("减少")).ok);
        MonthFilter f{M, type, dept, onlyNew, units};
        const SqlFragment sql = MonthRowsSql(f);
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, sql.sql, sql.params));
        QStringList got;
        while (q.next())
            got << q.value(QStringLiteral("UnitID")).toString();
        QCOMPARE(got, shown);
    }

    void changeEntriesAreAddedAndDeleted()
    {
        QVERIFY(AddChange(M, QStringLiteral("U0522"), QStringLiteral("增加")).ok);
        // The same entry twice is allowed and gives two rows, as the count of 2 below shows. The
        // call after it, with a blank client, also returns ok but adds nothing.
        QVERIFY(AddChange(M, QStringLiteral("U0522"), QStringLiteral("增加")).ok);
        QVERIFY(AddChange(M, QString(), QStringLiteral("增加")).ok);
        // The calls pass only month, client and kind of change; the department, customer type and
        // operator in this condition are filled in by AddChange.
        QCOMPARE(value(QStringLiteral("select count(*) from B_MonthUnitChange where UnitID='U0522' and TheMonth=? and "
                                      "ChangeType='增加' and Dept_ID='0102' and Dept_Name='派遣一部' and CustomType='劳务派遣' and "
                                      "ByOprName='s1'"),
                       {M})
                     .toInt(),
                 2);
        // The two entries differ by ID, so deleting the lower one must leave exactly one behind.
        const QVariant id = value(QStringLiteral("select min(ID) from B_MonthUnitChange"));
        QVERIFY(DeleteChange(id).ok);
        QCOMPARE(value(QStringLiteral("select count(*) from B_MonthUnitChange")).toInt(), 1);
    }
};

CORVANE_TEST_MAIN(TestUnitMonthKpi)
#include "test_unit_month_kpi.moc"
