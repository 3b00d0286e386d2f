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

    // Which row a person's figures come from: the first of his matching rows;
    // the first effective back payment's base, rates and sub-type replace the
    // month list's whenever there is one, empty values too; a person without
    // rows keeps his own sub-type and has no figures.
    void thePersonFiguresComeFromTheFirstMatchingRows()
    {
        // R1: a pending back payment first, then two effective ones, the first without a unit rate or sub-type
        const QString bk = QStringLiteral("insert into B_A01MonthBK (UnitID,TheMonth,PrsID,PrsName,boolEffect,boolSubmit,InsureBasic,"
                                          "UnitRate,PrsRate,InsureSubType,UnitFee,PrsFee,InsureFixed) values (?,?,'R1','R1',?,'1',?,?,?,?,?,?,?)");
        exec(bk, {C, M, "0", 3300, 30, 10, QStringLiteral("待办类"), 500, 500, 50});
        exec(bk, {C, M, "1", 3600, QVariant(), 9, QVariant(), "10.10", "5.05", 2});
        exec(bk, {C, M, "1", 3700, 22, 11, QStringLiteral("补缴类"), 20, 10, 3});
        // R3: a row not insured first, then two insured rows, and a month list row of another month
        const QString mp = QStringLiteral("insert into B_A01MonthPrs (UnitID,TheMonth,PrsID,PrsName,boolInsure,InsureBasic,"
                                          "InsureUnitRate,InsurePrsRate,InsureSubType,UnitFee,PrsFee,InsureFixed) values (?,?,'R3','R3',?,?,?,?,?,?,?,?)");
        exec(mp, {C, M, "0", 9000, 30, 10, QStringLiteral("未参保"), 900, 900, 90});
        exec(mp, {C, M, "1", 4000, "16.5", "8.25", QStringLiteral("农民工"), "660.33", "330.17", 12});
        exec(mp, {C, M, "1", 4100, 17, 9, QStringLiteral("其他"), 697, 369, 13});
        exec(mp, {C, QStringLiteral("202507"), "1", 4200, 18, 9, QStringLiteral("上月"), 700, 400, 14});
        // R4 (no rows of the month) has a month list row of another month only
        exec(QStringLiteral("update B_A01MonthPrs set PrsID='R4' where TheMonth='202507'"));
        // wage rows: R2 a second regular row in another list, R3 a bonus row only, R4 a regular row of another month
        const QString w = QStringLiteral("insert into B_MonthWage (WageListID,BoolBoon,UnitID,TheMonth,WageMonth,PrsID,PrsName,YFWage,FactWage,"
                                         "SDS,ZGFee,ContractFee) values (?,?,?,?,?,?,?,?,?,?,?,?)");
        exec(QStringLiteral("update B_MonthWage set ZGFee=11,ContractFee=7 where PrsID='R2'"));
        exec(w, {QStringLiteral("G000514"), "0", C, M, M, "R2", "R2", 6000, 5000, 20, 13, 9});
        exec(w, {QStringLiteral("G000513"), "1", C, M, M, "R3", "R3", 800, 800, 0, 1, 1});
        exec(w, {QStringLiteral("G000515"), "", C, QStringLiteral("202507"), M, "R4", "R4", 900, 900, 0, 1, 1});
        exec(QStringLiteral("update E_UnitPerson set A02SubType='外地' where PrsID='R4'"));

        QVERIFY(Build(C, M).ok);
        const struct {
            const char* prs;
            const char* column;
            const char* expected;
        } cases[] = {
            // the month list's row stays where no back payment replaces it
            {"R1", "A01Basic", "3400.00"},
            {"R1", "UnitA01Fee", "1360.00"},
            {"R1", "PrsA01Fee", "680.00"},
            {"R1", "A01Fixed", "30.00"},
            // the first effective back payment: its empty unit rate and sub-type too
            {"R1", "A01UnitRate", "empty"},
            {"R1", "A01PrsRate", "9.00"},
            {"R1", "A01SubType", "empty"},
            {"R1", "BKA01Basic", "3600.00"},
            {"R1", "UBKA01Fee", "30.10"},
            {"R1", "PBKA01Fee", "15.05"},
            {"R1", "A01BKFixed", "5.00"},
            {"R1", "A01Fee", "2115.15"},   // the back payment of the fixed amount stays out
            {"R1", "YFWage", "12000.00"},
            // two effective back payments over the month list row
            {"R2", "A01Basic", "3400.00"},
            {"R2", "A01UnitRate", "21.00"},
            {"R2", "A01PrsRate", "8.00"},
            {"R2", "A01SubType", "补缴类"},
            {"R2", "BKA01Basic", "3500.00"},
            {"R2", "UBKA01Fee", "210.00"},
            {"R2", "A01BKFixed", "0.00"},
            {"R2", "A01Fee", "1380.00"},
            // the first regular wage row
            {"R2", "YFWage", "5000.00"},
            {"R2", "FactWage", "4410.00"},
            {"R2", "SDS", "12.00"},
            {"R2", "ZGFee", "11.00"},
            {"R2", "ContractFee", "7.00"},
            {"R2", "A02Fee", "0.00"},
            {"R2", "A02SubType", "empty"},
            // the first insured month list row of the month
            {"R3", "A01Basic", "4000.00"},
            {"R3", "A01UnitRate", "16.50"},
            {"R3", "A01PrsRate", "8.25"},
            {"R3", "A01SubType", "农民工"},
            {"R3", "UnitA01Fee", "660.33"},
            {"R3", "PrsA01Fee", "330.17"},
            {"R3", "A01Fixed", "12.00"},
            {"R3", "BKA01Basic", "empty"},
            {"R3", "UBKA01Fee", "empty"},
            {"R3", "A01BKFixed", "empty"},
            {"R3", "A01Fee", "1002.50"},
            // a bonus wage row only
            {"R3", "YFWage", "empty"},
            {"R3", "ContractFee", "empty"},
            {"R3", "ManageFee", "65.00"},
            // no rows of the month: no figures, the person's own sub-types
            {"R4", "A01Basic", "empty"},
            {"R4", "UnitA01Fee", "empty"},
            {"R4", "A01UnitRate", "empty"},
            {"R4", "UBKA01Fee", "empty"},
            {"R4", "A01SubType", "城镇职工"},
            {"R4", "A02SubType", "外地"},
            {"R4", "A01Fee", "0.00"},
            {"R4", "A06Fee", "0.00"},
            {"R4", "YFWage", "empty"},
            {"R4", "SDS", "empty"},
        };
        for (const auto& c : cases) {
            const QString column = QLatin1String(c.column);
            const QVariant v = GetValue(QStringLiteral("select %1 from B_UnitMonthKPI_Detail where UnitID=? and TheMonth=? and PrsID=?")
                                            .arg(column),
                                        {C, M, QLatin1String(c.prs)});
            const QString got = column.endsWith(QLatin1String("SubType")) && !v.isNull() ? v.toString() : money(v);
            QCOMPARE(QStringLiteral("%1.%2=%3").arg(QLatin1String(c.prs), column, got),
                     QStringLiteral("%1.%2=%3").arg(QLatin1String(c.prs), column, QString::fromUtf8(c.expected)));
        }
        QCOMPARE(levels("B_UnitMonthKPI_Detail"), 4);
        // the check columns take the fixed amount's back payment in
        QCOMPARE(wage("R1", "chkA01BKFixed"), QStringLiteral("5.00"));
        QCOMPARE(wage("R1", "chkA01Fee"), QStringLiteral("2120.15"));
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
        // the person rows with their figures come last
        SetStatementHook([](const QString& sql) { return !sql.startsWith(QLatin1String("insert into B_UnitMonthKPI_Detail")); });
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
