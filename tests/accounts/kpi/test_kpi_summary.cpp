// What is built from the clients' monthly figures: the reports per client
// over months, the summary per department and customer type with its client
// counts, and the labour-dispatch counts with their ends.
#include "accounts/logic/unit_month_kpi_summary.h"
#include "kpi_fixture.h"

using namespace kpisummary;
using namespace kpifixture;

namespace {

// Reads one column of the summary row of month M for a department and customer type. A null gives
// "empty", which the tests use to check that a figure has not been filled yet.
QString summary(const char* dept, const char* type, const QString& column)
{
    const QVariant v = value(QStringLiteral("select %1 from B_UnitMonthInsureKPI where TheMonth=? and Dept_id=? and CustomType=?")
                                 .arg(column),
                             {M, QLatin1String(dept), QString::fromUtf8(type)});
    return v.isNull() ? QStringLiteral("empty") : v.toString();
}
QString summaryMoney(const char* dept, const char* type, const QString& column)
{
    return money(value(QStringLiteral("select %1 from B_UnitMonthInsureKPI where TheMonth=? and Dept_id=? and CustomType=?").arg(column),
                       {M, QLatin1String(dept), QString::fromUtf8(type)}));
}

// Takes a snapshot of a whole table, one string per row with the columns joined by "|". Ordering
// by ID makes two snapshots comparable, and as ID is itself among the columns, rows deleted and
// written again under new ids count as a change.
QStringList rows(const QString& table)
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select * from %1 order by ID").arg(table)))
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << VariantToText(q.value(i));
            out << row.join(QLatin1Char('|'));
        }
    return out;
}

// Runs a report's statement with its parameters and returns one column, in the order the statement
// gives. An empty list stands for no rows, and also for a query that did not open.
QStringList open(const SqlFragment& f, const QString& column)
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, f.sql, f.params))
        while (q.next())
            out << VariantToText(q.value(column));
    return out;
}

// the month's figures of U0520 and U0521, U0522's typed ones, an added and a
// removed client of department 0102, and the summary of 202505
void monthFigures()
{
    // The month's rows have to exist first: the generation fills them, and the update and the two
    // changes below build on them.
    QVERIFY(unitkpi::InitializeMonth(M, false).ok);
    unitkpi::MonthFilter f;
    f.month = M;
    QVERIFY(unitkpi::GenerateMonth(f).ok);
    // U0522 has no posted fees, so its figures are typed in. With A01Fee 0 it counts among the two
    // clients of its group but not in A01UnitCount, which stays 1.
    exec(QStringLiteral("update B_UnitMonthKPI set A01Fee=0,YFWage=1000 where UnitID='U0522' and TheMonth=?"), {M});
    QVERIFY(unitkpi::AddChange(M, QStringLiteral("U0522"), QStringLiteral("增加")).ok);
    QVERIFY(unitkpi::AddChange(M, QStringLiteral("U0521"), QStringLiteral("减少")).ok);
    // The earlier EndUnitCount of 1 becomes FirstUnitCount of 劳务派遣 in 202507. 人事代理 has no such
    // row, so its FirstUnitCount is expected "empty".
    exec(QStringLiteral("insert into B_UnitMonthInsureKPI (TheMonth,Dept_id,CustomType,EndUnitCount) values "
                        "('202505','0102','劳务派遣',1)"));
}

}  // namespace

// Runs each test on a new database filled by world(), so a test may change clients, departments
// and figures without touching the next one. Tests that need a summary call monthFigures() first,
// then GenerateSummary, and only then the counts.
class TestKpiSummary : public QObject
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
        // The hook belongs to unitkpi and outlives the database. Clearing it here also covers a
        // test that returned early from a failed check, which would otherwise leave the next test
        // with refused statements.
        unitkpi::SetStatementHook({});
        db.reset();
    }

    void reportsSumTheClientsOverTheMonths()
    {
        QVERIFY(unitkpi::InitializeMonth(M, false).ok);
        QVERIFY(unitkpi::GenerateUnitMonthKPI(M, QStringLiteral("U0520"), true, QString()).ok);
        // the report names the client's current department
        exec(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name) values ('010203','派遣一部三组')"));
        UnitReportFilter f;
        f.month1 = QStringLiteral("202505");
        f.month2 = M;
        f.unitIds = {QStringLiteral("U0520")};
        f.kind = QStringLiteral("A01");
        // Both months fall into one row labelled with the range; with month1 equal to month2 the
        // label below is the single month.
        QCOMPARE(open(UnitReportSql(f), QStringLiteral("TheMonth")), QStringList{"202505-202507"});
        QCOMPARE(open(UnitReportSql(f), QStringLiteral("YFWage")).size(), 1);
        // 14200 is 8000 from the row of 202505 plus 3000 and 3200 from the two posted fee rows of
        // 202507.
        QCOMPARE(MoneyFromVariant(open(UnitReportSql(f), QStringLiteral("YFWage")).value(0)).toString(2), QStringLiteral("14200.00"));
        QCOMPARE(open(UnitReportSql(f), QStringLiteral("UnitCode")), QStringList{"CU0520"});
        QCOMPARE(open(UnitReportSql(f), QStringLiteral("FirstPrsCount")), QStringList{"12"});
        f.month1 = M;
        QCOMPARE(open(UnitReportSql(f), QStringLiteral("TheMonth")), QStringList{"202507"});
        // a client whose department has no row is left out
        exec(QStringLiteral("update E_UnitInfo set Dept_ID='0999' where UnitID='U0520'"));
        QCOMPARE(open(UnitReportSql(f), QStringLiteral("TheMonth")), QStringList());
    }

    void theSummaryAddsUpDepartmentsAndCustomerTypes()
    {
        monthFigures();
        const Outcome out = GenerateSummary(M, false);
        QVERIFY2(out.ok, qPrintable(out.message));
        // Three groups: 0102 劳务派遣, 0102 人事代理 and 0205 劳务派遣. Clients are gathered under the first
        // four digits of their department.
        QCOMPARE(value(QStringLiteral("select count(*) from B_UnitMonthInsureKPI where TheMonth=?"), {M}).toInt(), 3);
        QCOMPARE(summary("0102", "劳务派遣", QStringLiteral("Dept_Name")), QStringLiteral("派遣一部"));
        // U0520 (010203) and U0522 (0102); the stopped U0529 of the same department would make it
        // 3.
        QCOMPARE(summary("0102", "劳务派遣", QStringLiteral("EndUnitCount")), QStringLiteral("2"));
        QCOMPARE(summary("0102", "劳务派遣", QStringLiteral("NewUnitCount")), QStringLiteral("1"));
        QCOMPARE(summary("0102", "劳务派遣", QStringLiteral("DelUnitCount")), QStringLiteral("0"));
        QCOMPARE(summary("0102", "劳务派遣", QStringLiteral("A01UnitCount")), QStringLiteral("1"));
        QCOMPARE(summaryMoney("0102", "劳务派遣", QStringLiteral("BKA01Fee")), QStringLiteral("465.00"));
        // 960 from each of the two posted rows of U0520.
        QCOMPARE(summaryMoney("0102", "劳务派遣", QStringLiteral("UnitA01Fee")), QStringLiteral("1920.00"));
        QCOMPARE(summary("0102", "劳务派遣", QStringLiteral("FirstUnitCount")), QStringLiteral("1"));
        QCOMPARE(summary("0102", "人事代理", QStringLiteral("FirstUnitCount")), QStringLiteral("empty"));
        QCOMPARE(summary("0102", "人事代理", QStringLiteral("DelUnitCount")), QStringLiteral("1"));
        // GenerateSummary leaves the totals empty; RegenerateSummary below is the step that fills
        // them.
        QCOMPARE(summaryMoney("0102", "劳务派遣", QStringLiteral("TotalA01Fee")), QStringLiteral("empty"));
        QCOMPARE(summaryMoney("0102", "劳务派遣", QStringLiteral("GHFee")), QStringLiteral("empty"));

        QVERIFY(RegenerateSummary(M).ok);
        // 1920 unit share + 960 personal share + 465 back payment = 3345.
        QCOMPARE(summaryMoney("0102", "劳务派遣", QStringLiteral("TotalA01Fee")), QStringLiteral("3345.00"));
        // 3345 less the agency's statistics of 1900 + 950 + 24 = 2874 leaves 471.
        QCOMPARE(summaryMoney("0102", "劳务派遣", QStringLiteral("DiffA01Fee")), QStringLiteral("471.00"));

        // the counts of the month with customer types, the added clients only
        QCOMPARE(value(QStringLiteral("select count(*) from B_UnitCountKPI where TheMonth=? and CustomType is not null"), {M}).toInt(), 3);
        // 1000 is the typed YFWage of U0522, the added client. It is 劳务派遣 itself but shows on the
        // 人事代理 row, as the sum goes by department and not by customer type.
        QCOMPARE(money(value(QStringLiteral("select NewYFWage from B_UnitCountKPI where TheMonth=? and Dept_id='0102' and "
                                            "CustomType='人事代理'"),
                             {M})),
                 QStringLiteral("1000.00"));

        // asked again and answered No: the summary and the counts stay
        const QStringList summaries = rows(QStringLiteral("B_UnitMonthInsureKPI")), counts = rows(QStringLiteral("B_UnitCountKPI"));
        // The second argument is the answer to the overwrite question. With false and rows
        // present, the call only reports that it needs a confirmation.
        QVERIFY(GenerateSummary(M, false).needsConfirm);
        QCOMPARE(rows(QStringLiteral("B_UnitMonthInsureKPI")), summaries);
        QCOMPARE(rows(QStringLiteral("B_UnitCountKPI")), counts);
        // a failure half-way leaves them too
        ScriptedMessages msgs;
        // A hook that returns false makes that statement fail. The one picked belongs to the
        // counts, so the test shows that summary and counts are rolled back together. The hook
        // stays set until cleanup().
        unitkpi::SetStatementHook([](const QString& sql) { return !sql.startsWith(QLatin1String("update B_UnitCountKPI set ReNew")); });
        QCOMPARE(GenerateSummary(M, true).message, QStringLiteral("生成失败，本次操作未做任何修改！"));
        QCOMPARE(rows(QStringLiteral("B_UnitMonthInsureKPI")), summaries);
        QCOMPARE(rows(QStringLiteral("B_UnitCountKPI")), counts);

        // Department "01" works as a prefix: it takes in 0102 and leaves out 0205.
        RangeFilter r{QStringLiteral("202505"), M, QStringLiteral("01"), QString()};
        QCOMPARE(open(SummaryReportSql(r), QStringLiteral("CustomType")), QStringList({"人事代理", "劳务派遣"}));
        // The label is the range asked for, not the months found: the first row is 人事代理, which has
        // figures in 202507 only.
        QCOMPARE(open(SummaryReportSql(r), QStringLiteral("TheMonth")).value(0), QStringLiteral("202505-202507"));
    }

    void theCountsWindowBuildsAndSavesTheMonth()
    {
        monthFigures();
        QVERIFY(GenerateSummary(M, false).ok);
        // A blank month is refused even though overwriting is allowed.
        QCOMPARE(GenerateCounts(QStringLiteral(" "), true).message, QStringLiteral("请填写日期！"));
        // GenerateSummary has already written count rows for the month, hence the question.
        QVERIFY(GenerateCounts(M, false).needsConfirm);
        QVERIFY(GenerateCounts(M, true).ok);
        // a department with two customer types: two untyped rows, the sums
        // of every changed client of the department on both
        QCOMPARE(open(CountRowsSql(M, QStringLiteral("0102")), QStringLiteral("CustomType")), QStringList({"", ""}));
        QCOMPARE(open(CountRowsSql(M, QStringLiteral("0102")), QStringLiteral("NewYFWage")).size(), 2);
        const QStringList news = open(CountRowsSql(M, QStringLiteral("0102")), QStringLiteral("NewYFWage"));
        // 1600 of U0521 (twice its monthFee of 800), which was removed, plus 1000 of U0522, which
        // was added.
        QCOMPARE(MoneyFromVariant(news.value(0)).toString(2), QStringLiteral("2600.00"));
        QCOMPARE(news.value(0), news.value(1));

        // Sets the inputs of 0205 by hand, many of them to null, so that the ends SaveCounts works
        // out can be checked against known numbers.
        exec(QStringLiteral("update B_UnitCountKPI set FirstYFWage=5200,NewYFWage=1100,ReNewYFWage=450,FirstManageFee=320,"
                            "NewManageFee=64,ReNewManageFee=36,FirstTieShui=null,NewTieShui=null,ReNewTieShui=null,FirstFuliFee=null,"
                            "NewFuliFee=null,ReNewFuliFee=null,FirstFuliTieshui=null,NewFuliTieshui=null,ReNewFuliTieshui=null,"
                            "FirstOther=null,NewOther=null,ReNewOther=null,FirstGBFee=null,NewGBFee=null,ReNewGBFee=null,"
                            "FirstLWFee=null,NewLWFee=null,ReNewLWFee=null,EndLWFee=null,FirstUnitCount=null,NewUnitCount=3,"
                            "DelUnitCount=1 where TheMonth=? and Dept_id='0205'"),
             {M});
        const Outcome saved = SaveCounts(M);
        QCOMPARE(saved.message, QStringLiteral("保存成功！"));
        // Department 0205 has one customer type and so one count row, which lets a single value be
        // read without naming the type. Counts pass through money() too, so 2 reads "2.00".
        const auto count = [](const char* column) {
            return money(value(QStringLiteral("select %1 from B_UnitCountKPI where TheMonth=? and Dept_id='0205'").arg(QLatin1String(column)),
                               {M}));
        };
        // Beginning + new + renewed: 5200 + 1100 + 450 = 6750.
        QCOMPARE(count("EndYFWage"), QStringLiteral("6750.00"));
        QCOMPARE(count("EndManageFee"), QStringLiteral("420.00"));
        // Three nulls add up to 0, not to null.
        QCOMPARE(count("EndTieShui"), QStringLiteral("0.00"));
        // The labour fee is built from wage and management fee, stage by stage: 5200 + 320 = 5520
        // here, then 1100 + 64 and 450 + 36. The end adds the three: 5520 + 1164 + 486 = 7170.
        QCOMPARE(count("FirstLWFee"), QStringLiteral("5520.00"));
        QCOMPARE(count("NewLWFee"), QStringLiteral("1164.00"));
        QCOMPARE(count("ReNewLWFee"), QStringLiteral("486.00"));
        QCOMPARE(count("EndLWFee"), QStringLiteral("7170.00"));
        // An empty beginning counts as 0: 0 + 3 new - 1 removed = 2.
        QCOMPARE(count("EndUnitCount"), QStringLiteral("2.00"));

        // the welfare tax subsidy: the summary's carry-over is the beginning
        exec(QStringLiteral("update B_UnitMonthInsureKPI set BoonFeeTieShui=18,LastBoonFeeTieshui=12 where TheMonth=? and "
                            "Dept_id='0205'"),
             {M});
        // Generating with overwrite builds the rows again from the summary, so the figures typed
        // above are gone.
        QVERIFY(GenerateCounts(M, true).ok);
        QCOMPARE(count("FirstFuliTieshui"), QStringLiteral("12.00"));
        QCOMPARE(count("EndFuliTieshui"), QStringLiteral("18.00"));
        // What lies between the beginning of 12 and the end of 18.
        QCOMPARE(count("ReNewFuliTieshui"), QStringLiteral("6.00"));

        RangeFilter r{M, M, QString(), QString()};
        // One row per department, although 0102 has two count rows.
        QCOMPARE(open(CountReportSql(r), QStringLiteral("Dept_Name")), QStringList({"派遣一部", "代理二部"}));
    }

    void aMonthWithoutSummaryGivesNoCounts()
    {
        // Nothing to count is a success, not an error, and no confirmation is asked for. The check
        // below counts over all months, so a stray row of another month would show as well.
        QVERIFY(GenerateCounts(M, false).ok);
        QCOMPARE(value(QStringLiteral("select count(*) from B_UnitCountKPI")).toInt(), 0);
        QVERIFY(SaveCounts(M).ok);
    }
};

// The moc file is included after the class because Q_OBJECT stands in a .cpp; without it the
// class's meta-object code would be missing at link time.
CORVANE_TEST_MAIN(TestKpiSummary)
#include "test_kpi_summary.moc"
