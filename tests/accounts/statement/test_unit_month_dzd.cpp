// The monthly statement of a client: the wage list's check columns set
// beside the insurance month lists, the client, sub-unit and person rows
// with their figures, all in one transaction; the views of the statement
// window and of the statement query.
#include "accounts/logic/unit_month_dzd.h"
#include "foundation/decimal.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "statement_fixture.h"

using namespace dzd;
using namespace dzdfixture;

namespace {

QString wage(const QString& prs, const QString& column)
{
    return value(QStringLiteral("select %1 from B_MonthWage where WageListID=? and PrsID=?").arg(column), {WL, prs});
}
QString person(const QString& prs, const QString& column)
{
    return value(QStringLiteral("select %1 from B_UnitMonthKPI_Detail where UnitID=? and TheMonth=? and PrsID=?").arg(column),
                 {C, M, prs});
}
QString client(const QString& column)
{
    return value(QStringLiteral("select %1 from B_UnitMonthKPI where UnitID=? and TheMonth=?").arg(column), {C, M});
}
QString subUnit(const QString& name, const QString& column)
{
    return value(QStringLiteral("select %1 from B_UnitMonthKPI_SubUnit where UnitID=? and TheMonth=? and coalesce(SubUnitName,'')=coalesce(?,'')").arg(column),
                 {C, M, name});
}
int levels(const char* table)
{
    return count(QStringLiteral("select count(*) from %1 where UnitID=? and TheMonth=?").arg(QLatin1String(table)), {C, M});
}

}  // namespace

class TestUnitMonthDzd : public QObject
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
        SetStatementHook({});
        db.reset();
    }

    void buildsTheThreeLevelsAndTheChecks()
    {
        ScriptedMessages msgs;
        const Outcome out = Build(C, M);
        QCOMPARE(out.message, QStringLiteral("调入完毕！"));
        QVERIFY(out.ok);
        // the check columns: the month list's row, the effective back payments summed
        QCOMPARE(wage("R1", "chkA01Fee"), QStringLiteral("2070.00"));
        QCOMPARE(wage("R1", "chkUBKA01Fee"), QStringLiteral("empty"));
        QCOMPARE(wage("R2", "chkUBKA01Fee"), QStringLiteral("210.00"));
        QCOMPARE(wage("R2", "chkPBKA01Fee"), QStringLiteral("105.00"));
        QCOMPARE(wage("R2", "chkA01Fee"), QStringLiteral("1380.00"));
        QCOMPARE(wage("R2", "chkA02Fee"), QStringLiteral("0.00"));
        // only R1 differs
        const SqlFragment cmp = ComparisonSql(WageListOf(C, M), QStringLiteral("A01"));
        QCOMPARE(rowsOf(cmp, QStringLiteral("PrsID")), QStringList({"R1"}));
        QCOMPARE(money(firstOf(cmp, QStringLiteral("Diff"))), QStringLiteral("60.00"));
        // the client row
        QCOMPARE(levels("B_UnitMonthKPI"), 1);
        QCOMPARE(client("ManageFee"), QStringLiteral("260.00"));
        QCOMPARE(count(QStringLiteral("select EndPrsCount from B_UnitMonthKPI")), 4);
        QCOMPARE(client("FactWage"), QStringLiteral("13530.00"));
        QCOMPARE(client("SDS"), QStringLiteral("60.00"));
        QCOMPARE(client("A01Fee"), QStringLiteral("3450.00"));
        QCOMPARE(GetValue(QStringLiteral("select Dept_id||'/'||CWCode||'/'||ShortName||'/'||A01ChargeBy from B_UnitMonthKPI")).toString(),
                 QStringLiteral("0102/CW633/江南/s9"));
        // the sub-units of all persons, null and '' alike
        QCOMPARE(levels("B_UnitMonthKPI_SubUnit"), 3);
        QCOMPARE(subUnit(QString(), "ManageFee"), QStringLiteral("195.00"));
        QCOMPARE(subUnit(QString(), "FactWage"), QStringLiteral("9120.00"));
        QCOMPARE(subUnit(QString(), "A01Fee"), QStringLiteral("2070.00"));
        QCOMPARE(subUnit(QStringLiteral("一分厂"), "ManageFee"), QStringLiteral("65.00"));
        QCOMPARE(subUnit(QStringLiteral("一分厂"), "SDS"), QStringLiteral("12.00"));
        for (const char* c : {"ManageFee", "EndPrsCount", "FactWage", "A01Fee"})
            QCOMPARE(subUnit(QStringLiteral("二分厂"), c), QStringLiteral("empty"));
        // every person, those who left too
        QCOMPARE(levels("B_UnitMonthKPI_Detail"), 4);
        QCOMPARE(person("R2", "UBKA01Fee"), QStringLiteral("210.00"));
        QCOMPARE(person("R2", "A01Fee"), QStringLiteral("1380.00"));
        QCOMPARE(person("R2", "A01UnitRate"), QStringLiteral("21.00"));   // the back payment's rate
        QCOMPARE(person("R1", "A01Fee"), QStringLiteral("2070.00"));
        QCOMPARE(person("R1", "FactWage"), QStringLiteral("9120.00"));
        QCOMPARE(person("R3", "ManageFee"), QStringLiteral("65.00"));
        QCOMPARE(person("R3", "A01Fee"), QStringLiteral("0.00"));
        QCOMPARE(msgs.count(), 0);
    }

    // Several rows of one person: the first month-list row, the back payments summed.
    void aSecondMonthListRowDoesNotCount()
    {
        monthPrs("R1", "1400", "700", "30");
        QVERIFY(Build(C, M).ok);
        QCOMPARE(wage("R1", "chkA01Fee"), QStringLiteral("2070.00"));
        QCOMPARE(person("R1", "A01Fee"), QStringLiteral("2070.00"));
    }

    void notInsuredGivesNoValues()
    {
        exec(QStringLiteral("update B_A01MonthPrs set boolInsure='0' where PrsID='R1'"));
        QVERIFY(Build(C, M).ok);
        QCOMPARE(wage("R1", "chkA01Basic"), QStringLiteral("empty"));
        QCOMPARE(wage("R1", "chkA01Fee"), QStringLiteral("0.00"));
        QCOMPARE(person("R1", "UnitA01Fee"), QStringLiteral("empty"));
    }

    void aRebuildReplacesAllAndKeepsTheReasons()
    {
        QVERIFY(Build(C, M).ok);
        exec(QStringLiteral("update B_MonthWage set A01DiffReason=? where PrsID='R1'"), {QStringLiteral("基数未调整")});
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,SubUnitName,PrsState) values ('R5','R5',?,'三分厂','在职')"),
             {C});
        QVERIFY(Build(C, M).ok);
        QCOMPARE(GetValue(QStringLiteral("select A01DiffReason from B_MonthWage where PrsID='R1'")).toString(),
                 QStringLiteral("基数未调整"));
        QCOMPARE(levels("B_UnitMonthKPI"), 1);
        QCOMPARE(levels("B_UnitMonthKPI_SubUnit"), 4);
        QCOMPARE(levels("B_UnitMonthKPI_Detail"), 5);
        QCOMPARE(rowsOf(ComparisonSql(WL, QStringLiteral("A01")), QStringLiteral("DiffReason")), QStringList({"基数未调整"}));
    }

    // A failing statement undoes the whole build: the former statement and
    // check columns stand.
    void aFailureLeavesTheFormerStatement()
    {
        QVERIFY(Build(C, M).ok);
        exec(QStringLiteral("update B_MonthUnitFee set FactWage=1 where SubUnitName is null"));
        exec(QStringLiteral("update B_A01MonthPrs set UnitFee=1 where PrsID='R1'"));
        exec(QStringLiteral("delete from E_UnitPerson where PrsID='R4'"));
        ScriptedMessages msgs;
        SetStatementHook([](const QString& sql) { return !sql.contains(QLatin1String("set A01Fee=round")); });
        const Outcome out = Build(C, M);
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("调入失败，本次操作未做任何修改！"));
        QCOMPARE(client("FactWage"), QStringLiteral("13530.00"));
        QCOMPARE(wage("R1", "chkA01Fee"), QStringLiteral("2070.00"));
        QCOMPARE(levels("B_UnitMonthKPI_Detail"), 4);
        QCOMPARE(levels("B_UnitMonthKPI_SubUnit"), 3);
        QVERIFY(msgs.count() >= 1);   // the statement's own error
    }

    void withoutAWageListTheStatementIsStillBuilt()
    {
        exec(QStringLiteral("update B_WageListOrgin set boolBoon='1'"));
        QCOMPARE(WageListOf(C, M), QString());
        QVERIFY(Build(C, M).ok);
        QCOMPARE(wage("R1", "chkA01Fee"), QStringLiteral("empty"));
        QCOMPARE(levels("B_UnitMonthKPI_Detail"), 4);
        QCOMPARE(rowsOf(ComparisonSql(QString(), QStringLiteral("A01")), QStringLiteral("PrsID")), QStringList());
    }

    // The widths of what the statement copies (the server refuses longer values).
    void longNamesBuild()
    {
        exec(QStringLiteral("update E_UnitInfo set ShortName=?"), {QString(100, QChar(0x6C5F))});
        exec(QStringLiteral("update E_UnitPerson set A01SubType=?"), {QString(40, QChar(0x7C7B))});
        exec(QStringLiteral("update B_A01MonthPrs set InsureSubType=?"), {QString(40, QChar(0x7C7B))});
        exec(QStringLiteral("update E_UnitPerson set SubUnitName=? where PrsID='R4'"), {QString(150, QChar(0x5382))});
        QVERIFY(Build(C, M).ok);
        QCOMPARE(GetValue(QStringLiteral("select ShortName from B_UnitMonthKPI_SubUnit where SubUnitName=?"),
                          {QString(150, QChar(0x5382))})
                     .toString()
                     .size(),
                 100);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("message");
        QTest::newRow("no client") << "" << "202508" << "请先选择单位名称！";
        QTest::newRow("no month") << "U0633" << " " << "请首先填写自然月份！";
        QTest::newRow("bad month") << "U0633" << "2025-8" << "自然月份格式不正确，应为yyyyMM！";
        QTest::newRow("month 13") << "U0633" << "202513" << "自然月份格式不正确，应为yyyyMM！";
    }
    void refusals()
    {
        QFETCH(QString, unit);
        QFETCH(QString, month);
        QFETCH(QString, message);
        const Outcome out = Build(unit, month);
        QVERIFY(!out.ok);
        QCOMPARE(out.message, message);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthKPI")), 0);
    }

    void theListsAndViews()
    {
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,ChargeBy) values ('U0634','江南_100%分厂','正常','s2')"));
        QCOMPARE(rowsOf(UnitListSql(QString(), M, Listed::Built), QStringLiteral("UnitID")), QStringList());
        QCOMPARE(rowsOf(UnitListSql(QStringLiteral("江南"), M, Listed::NotBuilt), QStringLiteral("UnitID")).size(), 2);
        QCOMPARE(rowsOf(UnitListSql(QStringLiteral("_100%"), M, Listed::NotBuilt), QStringLiteral("UnitID")),
                 QStringList({"U0634"}));
        QVERIFY(Build(C, M).ok);
        QCOMPARE(rowsOf(UnitListSql(QString(), M, Listed::Built), QStringLiteral("UnitID")), QStringList({C}));
        QCOMPARE(rowsOf(UnitListSql(QString(), M, Listed::NotBuilt), QStringLiteral("UnitID")), QStringList({"U0634"}));
        OperatorInfo.IfAdmin = QStringLiteral("0");
        OperatorInfo.OprCode = QStringLiteral("s2");
        QCOMPARE(rowsOf(UnitListSql(QString(), M, Listed::NotBuilt), QStringLiteral("UnitID")), QStringList({"U0634"}));
        QCOMPARE(rowsOf(UnitListSql(QString(), M, Listed::Built), QStringLiteral("UnitID")), QStringList());
        // the statement window lists every back payment with its state; the query only the effective ones
        QCOMPARE(rowsOf(BackPaySql(C, M, QStringLiteral("A01"), false), QStringLiteral("StateName")),
                 QStringList({"成功", "成功", "未处理"}));
        QCOMPARE(rowsOf(BackPaySql(C, M, QStringLiteral("A01"), true), QStringLiteral("UnitFee")).size(), 2);
        exec(QStringLiteral("insert into B_A01PrsChange (UnitID,TheMonth,PrsID,PrsName,boolDo,boolEffect) values "
                            "(?,?,'R1','R1','0',null),(?,?,'R2','R2','1','1'),(?,?,'R3','R3','',null)"),
             {C, M, C, M, C, M});
        QCOMPARE(rowsOf(PrsChangeSql(C, M, QStringLiteral("A01"), false), QStringLiteral("StateName")),
                 QStringList({"未成功", "成功", "未成功"}));
        QCOMPARE(rowsOf(PrsChangeSql(C, M, QStringLiteral("A01"), true), QStringLiteral("PrsID")), QStringList({"R2"}));
        QCOMPARE(rowsOf(StatementSql(Level::SubUnit, C, M), QStringLiteral("SubUnitName")),
                 QStringList({"", "一分厂", "二分厂"}));
        QCOMPARE(rowsOf(ManageFeeSql(C, M), QStringLiteral("TotalFee")).size(), 2);
    }
};

CORVANE_TEST_MAIN(TestUnitMonthDzd)
#include "test_unit_month_dzd.moc"
