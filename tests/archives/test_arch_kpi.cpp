/*
 * Exercises the archkpi functions end to end: source rows go in, InitializeMonth creates one row
 * per client for a month, GenerateUnit or GenerateMonth fills it, and the stored figures are read
 * back as text. The tests work around November 2026, mostly on one shared set of rows whose
 * expected counts can be worked out by hand. Kind picks the table and the counting rules, so the
 * seeded rows, the calls and the readback in a test must use the same Kind. The database, the
 * global OperatorInfo and the statement hook are shared state, renewed or cleared around each
 * test.
 */
#include "accounts/logic/unit_month_kpi.h"
#include "archives/logic/arch_kpi.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QSqlQuery>
#include <QSqlRecord>

using archkpi::Kind;

// The monthly archive figures on the database: a client's month with every
// archive register, its previous months, the one-client and all-clients
// runs compared row by row, the first month's typed figures, failures and
// the opening-figures import.
class TestArchKpi : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    static QString text(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toString(); }
    // QVERIFY2 returns only from this helper, so a failed statement marks the test as failed while
    // the calling test normally runs on. The macro needs a function returning void, which is why
    // nothing is handed back.
    static void exec(const QString& sql, const SqlParams& params = {}) { const SetupRows setup; QVERIFY2(ExecSQLCmd(sql, params), qPrintable(sql)); }

    // Every row of the table (but its ID), by client and month.
    static QStringList snapshot(Kind kind)
    {
        // The fixed order makes two snapshots comparable whatever order the rows were written in.
        // Leaving out the ID matters because initialising a month again replaces its rows.
        return StoredRowsText(QStringLiteral("select * from %1 order by UnitID,TheMonth").arg(archkpi::TableOf(kind)));
    }
    // Reads one stored figure as text. A NULL comes back as an empty string, which the tests read
    // as "not filled", as distinct from a computed "0".
    static QString figure(Kind kind, const QString& unit, const QString& column, const QString& month = QStringLiteral("202611"))
    {
        // Column and table names cannot be bound as parameters, so they are put into the text; the
        // client and month are bound.
        const QVariant v =
            GetValue(QStringLiteral("select %1 from %2 where UnitID=? and TheMonth=?").arg(column, archkpi::TableOf(kind)), {unit, month});
        return v.isNull() ? QString() : v.toString();
    }
    // Leaving boolArch out stores a NULL, not an empty string. For the deposited stock a NULL
    // still counts the person and only "0" leaves him out, so the two must stay distinct.
    static void person(const QString& id, const QString& unit, const QString& state, const QVariant& boolArch = QVariant())
    {
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,PrsState,boolArch) values (?,?,?,?,?)"),
             {id, QStringLiteral("人") + id, unit, state, boolArch.isValid() ? boolArch : QVariant(QMetaType(QMetaType::QString))});
    }
    // Stores a month with nothing but its closing figures, which are what the following month
    // opens with. It is also used just to make a second month exist.
    static void earlierRow(Kind kind, const QString& unit, const QString& month, int endTemp, int endNormal)
    {
        exec(QStringLiteral("insert into %1 (UnitID,UnitName,TheMonth,EndTempArchCount,EndNormalArchCount) values (?,?,?,?,?)")
                 .arg(archkpi::TableOf(kind)),
             {unit, unit, month, endTemp, endNormal});
    }

    // U120 with a wage list and every register in November; U121 with a
    // wage list and no wage rows; U122 without a wage list.
    void seed(Kind kind)
    {
        // U123, which appears below as the other side of two transfers, is not given a client
        // record, so initialising the month makes three rows.
        exec(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name) values ('0101','一部')"));
        for (const char* u : {"U120", "U121", "U122"})
            exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,Dept_ID,CustomType,ChargeBy,UnitA01Code,UnitA02Code,"
                                "A01ChargeBy,A02ChargeBy,UnitA06Code) values (?,?,'简称','0101','劳务派遣','王专员',?,?,'甲','乙',?)"),
                 {QLatin1String(u), QLatin1String(u) + QStringLiteral("公司"), QLatin1String(u) + QStringLiteral("-养老"),
                  QLatin1String(u) + QStringLiteral("-公积金"), QLatin1String(u) + QStringLiteral("-生育")});
        // U122 is left out on purpose: the archive stock needs a wage list to generate a client,
        // the deposited stock does not.
        for (const char* u : {"U120", "U121"})
            exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth) values (?,?,'202611')"),
                 {QStringLiteral("W") + QLatin1String(u), QLatin1String(u)});
        // P001 to P028 are employed and P029 and P030 have left, giving a SendPrsCount of 28. P001
        // gets boolArch "0" for the deposited stock only, which lowers its new archives by one
        // against the archive stock.
        for (int i = 1; i <= 30; ++i)
            person(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("U120"),
                   i <= 28 ? QStringLiteral("在职") : QStringLiteral("离职"), i == 1 && kind == Kind::Arched ? QVariant(QStringLiteral("0")) : QVariant());
        person(QStringLiteral("P031"), QStringLiteral("U121"), QStringLiteral("在职"));
        // P032 has boolArch "0" under both kinds. His archive going out below is counted in the
        // archive stock (1) but not in the deposited stock (0).
        person(QStringLiteral("P032"), QStringLiteral("U121"), QStringLiteral("离职"), QStringLiteral("0"));
        // 25 rows with a base of A01..A05, 3 with only A06, 2 with none
        const char* kinds[] = {"A01", "A02", "A03", "A04", "A05"};
        for (int i = 1; i <= 30; ++i) {
            // Each wage row fills a single base column. For i = 7, 7 % 5 = 2 picks A03, so
            // A03Basic gets 3000; i = 26 to 28 put 3000 in A06Basic and i = 29 and 30 put 0 there.
            // Only the first 25 count as insured.
            QString col = i <= 25 ? QLatin1String(kinds[i % 5]) : QStringLiteral("A06");
            exec(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,TheMonth,PrsID,%1Basic) values ('WU120','U120','202611',?,?)")
                     .arg(col),
                 {QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), i <= 28 ? 3000 : 0});
        }
        // earlier months: October ends 4 / 20; September initialised later
        earlierRow(kind, QStringLiteral("U120"), QStringLiteral("202610"), 4, 20);
        // Inserted after October although it is the earlier month. November must open with 4 and
        // 20; taking the row stored last would give 1 and 1.
        earlierRow(kind, QStringLiteral("U120"), QStringLiteral("202609"), 1, 1);
        // November's registers
        for (const char* p : {"P001", "P002"})
            exec(QStringLiteral("insert into B_WorkConfirm (UnitID,PrsID,theMonth) values ('U120',?,'202611')"), {QLatin1String(p)});
        // A confirmation of another month, which must not raise November's NewArchXJCount above 2.
        exec(QStringLiteral("insert into B_WorkConfirm (UnitID,PrsID,theMonth) values ('U120','P009','202610')"));
        exec(QStringLiteral("insert into B_ArchZR (UnitID,PrsID,theMonth) values ('U120','P003','202611')"));
        exec(QStringLiteral("insert into B_ArchTemp (UnitID,PrsID,theMonth) values ('U120','P004','202611')"));
        // Without a person record the entry is not counted, so NewTempArchCount stays 1 for P004
        // alone.
        exec(QStringLiteral("insert into B_ArchTemp (UnitID,PrsID,theMonth) values ('U120','PX99','202611')"));   // no such person
        exec(QStringLiteral("insert into B_PrsArchTempToNormal (UnitID,PrsID,ArchType,theMonth,boolEffect) values "
                            "('U120','P005','临时','202611','1')"));
        exec(QStringLiteral("insert into B_PrsArchTempToNormal (UnitID,PrsID,ArchType,theMonth,boolEffect) values "
                            "('U120','P010','临时','202611','0')"));   // not confirmed
        exec(QStringLiteral("insert into B_PrsArchOut (UnitID,PrsID,ArchType,TheMonth,boolEffect) values ('U120','P006','正规','202611','1')"));
        exec(QStringLiteral("insert into B_PrsArchOut (UnitID,PrsID,ArchType,TheMonth,boolEffect) values ('U121','P032','正规','202611','1')"));
        // Transfers count in the month of ArchEffectByDate, not of TheMonth. This one says 202612
        // but took effect on 5 November, so it belongs to November's figures.
        exec(QStringLiteral("insert into B_PrsArchFlow (UnitID,ToUnitID,PrsID,archtype,boolArchEffect,ArchEffectByDate,TheMonth) values "
                            "('U123','U120','P007','正规','1',?,'202612')"),
             {QDateTime(QDate(2026, 11, 5), QTime(10, 0))});
        // One transfer serves two clients: it is a temporary archive leaving U120
        // (DelTempArchZCCount 1) and a new temporary one for U121 (NewTempArchCount 1).
        exec(QStringLiteral("insert into B_PrsArchFlow (UnitID,ToUnitID,PrsID,archtype,boolArchEffect,ArchEffectByDate,TheMonth) values "
                            "('U120','U121','P031','临时','1',?,'202611')"),
             {QDateTime(QDate(2026, 11, 20), QTime(16, 30))});
        // The reverse case and the edge of the month: TheMonth says 202611, but midnight on 1
        // December is already outside November, so U120 does not gain a sixth normal archive.
        exec(QStringLiteral("insert into B_PrsArchFlow (UnitID,ToUnitID,PrsID,archtype,boolArchEffect,ArchEffectByDate,TheMonth) values "
                            "('U123','U120','P011','正规','1',?,'202611')"),
             {QDateTime(QDate(2026, 12, 1), QTime(0, 0))});   // December's confirmation
        // materials handed over: three in November (one of the "0" person),
        // one in October, one of another client's person
        for (const auto& [p, day] : {std::pair{"P001", 3}, std::pair{"P002", 30}, std::pair{"P003", 12}})
            exec(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,boolRecv,RecvByDate) values (?,'01','1',?)"),
                 {QLatin1String(p), QDateTime(QDate(2026, 11, day), QTime(9, 0))});
        // Late on the last day of October, just before the month begins, so RecvCLCount stays at
        // 3.
        exec(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,boolRecv,RecvByDate) values ('P004','01','1',?)"),
             {QDateTime(QDate(2026, 10, 31), QTime(23, 0))});
        // The date falls in November, but P031 belongs to U121, so U120's RecvCLCount must not
        // include him.
        exec(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,boolRecv,RecvByDate) values ('P031','01','1',?)"),
             {QDateTime(QDate(2026, 11, 3), QTime(9, 0))});
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no rows carry over. The
    // operator is put back to an administrator because listedRows changes the global one, and a
    // narrower scope would hide clients from the other tests.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("张专员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
    }
    void cleanup()
    {
        // Runs even when a test stopped early at a failed check; a hook left in place would make
        // statements of the next test fail.
        unitkpi::SetStatementHook({});
        db.reset();
    }

    void archiveStockOfAClient()
    {
        seed(Kind::Arch);
        QVERIFY(archkpi::InitializeMonth(Kind::Arch, QStringLiteral("202611"), false).ok);
        // One row for each client in E_UnitInfo, whether or not it has a wage list.
        QCOMPARE(text(QStringLiteral("select count(*) from B_UnitMonthArchKPI where TheMonth='202611'")), QStringLiteral("3"));
        QCOMPARE(figure(Kind::Arch, QStringLiteral("U120"), QStringLiteral("dept_name")), QStringLiteral("一部"));
        const archkpi::Outcome out = archkpi::GenerateUnit(Kind::Arch, QStringLiteral("202611"), QStringLiteral("U120"), false);
        QVERIFY(out.ok);
        QVERIFY(out.message.isEmpty());
        // New normal archives: 2 confirmed + 1 from B_ArchZR + 1 transferred in + 1 turned from
        // temporary = 5. Normal closing: 20 + 5 - 1 = 24. Temporary closing: 4 + 1 new - 1
        // transferred out - 1 turned normal = 3. ArchDiffCount is the insured less the normal
        // closing, 25 - 24 = 1.
        const struct {
            const char* column;
            const char* value;
        } expected[] = {{"SendPrsCount", "28"},         {"InsurePrsCount", "25"},     {"FirstTempArchCount", "4"},
                        {"FirstNormalArchCount", "20"}, {"NewArchXJCount", "2"},      {"NewArchZRCount", "1"},
                        {"NewNormalArchCount", "5"},    {"NewTempArchCount", "1"},    {"DelArchZCCount", "2"},
                        {"DelNormalArchZCCount", "1"},  {"DelTempArchZCCount", "1"},  {"TempToNormalCount", "1"},
                        {"EndNormalArchCount", "24"},   {"EndTempArchCount", "3"},    {"ArchDiffCount", "1"},
                        {"UnitAgedCode", "U120-养老"},  {"UnitFundCode", "U120-公积金"}, {"UnitCreateCode", "U120-生育"},
                        {"AgedChargeBy", "甲"},         {"FundChargeBy", "乙"},       {"ChargeBy", "王专员"}};
        for (const auto& e : expected)
            QCOMPARE(figure(Kind::Arch, QStringLiteral("U120"), QLatin1String(e.column)), QString::fromUtf8(e.value));

        // a client without a wage list keeps its row, with the message
        const archkpi::Outcome none = archkpi::GenerateUnit(Kind::Arch, QStringLiteral("202611"), QStringLiteral("U122"), false);
        QCOMPARE(none.message, QStringLiteral("不存在本月对应的工资及各项费用数据！"));
        QVERIFY(none.warning);
        // The figure stays unfilled instead of becoming 0, so a missing wage list can be told from
        // one with nobody insured.
        QVERIFY(figure(Kind::Arch, QStringLiteral("U122"), QStringLiteral("InsurePrsCount")).isEmpty());
        // a wage list without wage rows counts nobody insured
        QVERIFY(archkpi::GenerateUnit(Kind::Arch, QStringLiteral("202611"), QStringLiteral("U121"), true).ok);
        QCOMPARE(figure(Kind::Arch, QStringLiteral("U121"), QStringLiteral("InsurePrsCount")), QStringLiteral("0"));
        QCOMPARE(figure(Kind::Arch, QStringLiteral("U121"), QStringLiteral("DelArchZCCount")), QStringLiteral("1"));
        QCOMPARE(figure(Kind::Arch, QStringLiteral("U121"), QStringLiteral("NewTempArchCount")), QStringLiteral("1"));
    }

    // 全部生成 gives every client what 单个生成 gives it, for both tables.
    void allClientsAsOneByOne_data()
    {
        // The kind travels as an int, since a type used in a test data column has to be known to
        // Qt's meta-type system.
        QTest::addColumn<int>("kind");
        QTest::newRow("archive stock") << int(Kind::Arch);
        QTest::newRow("deposited stock") << int(Kind::Arched);
    }
    void allClientsAsOneByOne()
    {
        QFETCH(int, kind);
        const Kind k = Kind(kind);
        seed(k);
        const QString m = QStringLiteral("202611");
        QVERIFY(archkpi::InitializeMonth(k, m, false).ok);
        // U122 is expected to return ok for the archive stock too: a missing wage list is a
        // warning, not a failure.
        for (const char* u : {"U120", "U121", "U122"})
            QVERIFY(archkpi::GenerateUnit(k, m, QLatin1String(u), true).ok);
        const QStringList single = snapshot(k);
        // Starts again from fresh rows. Without this the second snapshot could match merely
        // because the figures of the single runs were still there.
        QVERIFY(archkpi::InitializeMonth(k, m, true).ok);
        int calls = 0;
        archkpi::MonthFilter f;
        f.month = m;
        // The callback's answer decides whether the run goes on; the count is always above 0 here,
        // so it never cancels and only records that progress was reported more than once.
        const archkpi::Outcome out = archkpi::GenerateMonth(k, f, [&](int, int) { return ++calls > 0; });
        QVERIFY(out.ok);
        QVERIFY(calls > 1);
        QCOMPARE(snapshot(k), single);
        // the archive stock passes over the client without a wage list, and says so
        QCOMPARE(out.generated, k == Kind::Arch ? 2 : 3);
        QCOMPARE(out.withoutWages, k == Kind::Arch ? 1 : 0);
        if (k == Kind::Arch)
            QVERIFY(figure(k, QStringLiteral("U122"), QStringLiteral("EndNormalArchCount")).isEmpty());
    }

    // What a generation that went through says.
    void theGenerationSaysWhatItDid()
    {
        // Builds an outcome by hand, so the wording is checked without touching the database.
        const auto outcome = [](int generated, int withoutWages) {
            archkpi::Outcome out;
            out.generated = generated;
            out.withoutWages = withoutWages;
            return archkpi::GeneratedMessage(out);
        };
        QCOMPARE(outcome(3, 0), QStringLiteral("生成完毕，请查看！"));
        // A mixed result names both numbers: 2 clients generated, 1 passed over for want of wage
        // data.
        QCOMPARE(outcome(2, 1), QStringLiteral("生成完毕，请查看！共生成2个单位；1个单位不存在本月对应的工资及各项费用数据，未生成。"));
        QCOMPARE(outcome(0, 2), QStringLiteral("不存在本月对应的工资及各项费用数据，没有生成任何单位的数据！"));
        // Nothing generated and nothing passed over means the month has no rows at all, so the
        // user is told to initialise first.
        QCOMPARE(outcome(0, 0), QStringLiteral("本月没有要生成的单位数据，请先初始化！"));

        // a month without any wage list fills nothing
        seed(Kind::Arch);
        const QString m = QStringLiteral("202611");
        QVERIFY(archkpi::InitializeMonth(Kind::Arch, m, false).ok);
        // Removed only after initialising, so the month keeps its three rows and all three are
        // reported as without wages. The run still counts as ok.
        exec(QStringLiteral("delete from B_WageListOrgin"));
        archkpi::MonthFilter f;
        f.month = m;
        const archkpi::Outcome none = archkpi::GenerateMonth(Kind::Arch, f);
        QVERIFY(none.ok);
        QCOMPARE(none.generated, 0);
        QCOMPARE(none.withoutWages, 3);
        QVERIFY(figure(Kind::Arch, QStringLiteral("U120"), QStringLiteral("InsurePrsCount")).isEmpty());
        QCOMPARE(archkpi::GenerateUnit(Kind::Arch, m, QStringLiteral("U120"), false).generated, 0);
    }

    void deposited()
    {
        seed(Kind::Arched);
        QVERIFY(archkpi::InitializeMonth(Kind::Arched, QStringLiteral("202611"), false).ok);
        // The month is stored now, so without the replace flag the call asks for confirmation.
        QVERIFY(archkpi::InitializeMonth(Kind::Arched, QStringLiteral("202611"), false).needsConfirm);
        archkpi::MonthFilter f;
        f.month = QStringLiteral("202611");
        QVERIFY(archkpi::GenerateMonth(Kind::Arched, f).ok);
        // P001 drops out of the new archives, so U120 has 1 + 1 + 1 + 1 = 4 new normal ones and
        // closes at 20 + 4 - 1 = 23. RecvCLCount still includes him and stays 3. U122 gets real
        // zeros, as no wage list is needed here.
        const struct {
            const char *unit, *column, *value;
        } expected[] = {{"U120", "NewArchXJCount", "1"},      {"U120", "NewNormalArchCount", "4"}, {"U120", "EndNormalArchCount", "23"},
                        {"U120", "EndTempArchCount", "3"},    {"U120", "TempToNormalCount", "1"},  {"U120", "NormalnewCount", "2"},
                        {"U120", "RecvCLCount", "3"},         {"U121", "DelArchZCCount", "0"},     {"U121", "DelNormalArchZCCount", "0"},
                        {"U122", "NewArchXJCount", "0"}};
        for (const auto& e : expected)
            QVERIFY2(figure(Kind::Arched, QLatin1String(e.unit), QLatin1String(e.column)) == QString::fromUtf8(e.value), e.column);
        // the person counts are not computed here
        QVERIFY(figure(Kind::Arched, QStringLiteral("U120"), QStringLiteral("SendPrsCount")).isEmpty());
    }

    void replaceAndFailuresKeepTheMonth()
    {
        seed(Kind::Arch);
        const QString m = QStringLiteral("202611");
        QVERIFY(archkpi::InitializeMonth(Kind::Arch, m, false).ok);
        // Only U120 is filled, so a run that stopped halfway and kept its work would show up as
        // figures in the other clients' rows.
        QVERIFY(archkpi::GenerateUnit(Kind::Arch, m, QStringLiteral("U120"), true).ok);
        const QStringList before = snapshot(Kind::Arch);
        const archkpi::Outcome ask = archkpi::InitializeMonth(Kind::Arch, m, false);
        QVERIFY(ask.needsConfirm);
        QCOMPARE(snapshot(Kind::Arch), before);

        archkpi::MonthFilter f;
        f.month = m;
        // Each statement text is a fragment of the SQL that is made to fail; the message is the
        // one expected from the operation it belongs to.
        const struct {
            const char* statement;
            const char* message;
        } failures[] = {{"NewTempArchCount=", "生成失败，本次操作未做任何修改！"}, {"insert into", "初始化失败，本次操作未做任何修改！"},
                        {"EndTempArchCount=", "计算失败，本次操作未做任何修改！"}};
        for (const auto& fail : failures) {
            // A hook that returns false makes the statement fail. Only statements containing the
            // fragment are hit, so the others run normally and their changes must be undone.
            unitkpi::SetStatementHook([s = QLatin1String(fail.statement)](const QString& sql) { return !sql.contains(s); });
            archkpi::Outcome out;
            // The first word of the expected message selects the operation, so a new entry in the
            // table must begin with one of these words or it runs ComputeClosing.
            if (QByteArray(fail.message).startsWith("生成"))
                out = archkpi::GenerateMonth(Kind::Arch, f);
            else if (QByteArray(fail.message).startsWith("初始化"))
                out = archkpi::InitializeMonth(Kind::Arch, m, true);
            else
                out = archkpi::ComputeClosing(Kind::Arch, m);
            QVERIFY(!out.ok);
            QCOMPARE(out.message, QString::fromUtf8(fail.message));
            QCOMPARE(snapshot(Kind::Arch), before);
        }
        // The hook of the last round is still set and would make the run below fail with a message
        // instead of being cancelled.
        unitkpi::SetStatementHook({});
        QCOMPARE(archkpi::GenerateMonth(Kind::Arch, {}).message, QStringLiteral("请填写月份！"));
        // Six characters long like a proper yyyyMM, so checking the length alone would let it
        // through.
        f.month = QStringLiteral("2026-1");
        QCOMPARE(archkpi::GenerateMonth(Kind::Arch, f).message, QStringLiteral("自然月份格式不正确，应为yyyyMM！"));
        // a cancelled run writes nothing and says nothing
        f.month = m;
        // Answers false from step 3 on, so the run is stopped after it has begun, not before its
        // first step.
        const archkpi::Outcome cancelled = archkpi::GenerateMonth(Kind::Arch, f, [](int step, int) { return step < 3; });
        QVERIFY(!cancelled.ok);
        QVERIFY(cancelled.message.isEmpty());
        QCOMPARE(snapshot(Kind::Arch), before);
    }

    // In the first month ever stored the opening figures and person counts
    // may be typed (whole numbers >= 0); 计算期末 closes from them.
    void firstMonthTyped()
    {
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U120','一二零')"));
        QVERIFY(archkpi::InitializeMonth(Kind::Arch, QStringLiteral("202611"), false).ok);
        QVERIFY(archkpi::OpeningOpen(Kind::Arch, QStringLiteral("202611")));
        // An empty month, as when none is chosen, does not open the typing.
        QVERIFY(!archkpi::OpeningOpen(Kind::Arch, QString()));
        const QString id = text(QStringLiteral("select ID from B_UnitMonthArchKPI where UnitID='U120'"));
        // A negative number, a fraction and a text are each refused, and the message names the
        // field by its heading on the screen, not by its column.
        for (const char* bad : {"-1", "3.5", "abc"}) {
            const archkpi::Outcome out =
                archkpi::SaveTypedCounts(Kind::Arch, id, {{QStringLiteral("FirstTempArchCount"), QLatin1String(bad)}});
            QCOMPARE(out.message, QStringLiteral("临时必须是不小于0的整数！"));
        }
        QCOMPARE(archkpi::SaveTypedCounts(Kind::Arch, id, {{QStringLiteral("InsurePrsCount"), QStringLiteral("x")}}).message,
                 QStringLiteral("缴纳保险人数必须是不小于0的整数！"));
        QVERIFY(figure(Kind::Arch, QStringLiteral("U120"), QStringLiteral("FirstTempArchCount")).isEmpty());
        // The blanks around 30 are accepted and the stored value is the plain number.
        QVERIFY(archkpi::SaveTypedCounts(Kind::Arch, id,
                                         {{QStringLiteral("FirstTempArchCount"), QStringLiteral("6")},
                                          {QStringLiteral("FirstNormalArchCount"), QStringLiteral(" 30 ")},
                                          {QStringLiteral("InsurePrsCount"), QStringLiteral("32")}})
                    .ok);
        // No generation has run, so there are no movements and both closings equal the openings, 6
        // and 30. The difference is 32 - 30 = 2, which shows that temporary archives are not part
        // of it.
        QVERIFY(archkpi::ComputeClosing(Kind::Arch, QStringLiteral("202611")).ok);
        QCOMPARE(figure(Kind::Arch, QStringLiteral("U120"), QStringLiteral("EndTempArchCount")), QStringLiteral("6"));
        QCOMPARE(figure(Kind::Arch, QStringLiteral("U120"), QStringLiteral("EndNormalArchCount")), QStringLiteral("30"));
        QCOMPARE(figure(Kind::Arch, QStringLiteral("U120"), QStringLiteral("ArchDiffCount")), QStringLiteral("2"));
        // another month stored closes the typing
        earlierRow(Kind::Arch, QStringLiteral("U120"), QStringLiteral("202610"), 0, 0);
        QVERIFY(!archkpi::OpeningOpen(Kind::Arch, QStringLiteral("202611")));
        // Saving checks the condition again by itself, so a form opened earlier cannot write; the
        // 6 typed before stays.
        QVERIFY(!archkpi::SaveTypedCounts(Kind::Arch, id, {{QStringLiteral("FirstTempArchCount"), QStringLiteral("1")}}).ok);
        QCOMPARE(figure(Kind::Arch, QStringLiteral("U120"), QStringLiteral("FirstTempArchCount")), QStringLiteral("6"));
    }

    void openingImport()
    {
        for (const char* u : {"U120", "U121"})
            exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?)"), {QLatin1String(u), QLatin1String(u)});
        QVERIFY(archkpi::InitializeMonth(Kind::Arched, QStringLiteral("202611"), false).ok);
        // Set beforehand to show that an empty cell in the sheet leaves the stored figure alone.
        exec(QStringLiteral("update B_UnitMonthArchedKPI set FirstNormalArchCount=7 where UnitID='U121'"));
        archkpi::MonthFilter f;
        f.month = QStringLiteral("202611");
        dataimport::SheetCells cells;
        // Columns are client, name, temporary and normal count. U999 has no row in the month and
        // is passed over; the row without a client is skipped before its "x" is checked; " U121 "
        // is matched without its blanks.
        cells.rows = {archkpi::ImportHeadings(),
                      {QStringLiteral("U120"), QString(), QStringLiteral("6"), QStringLiteral("30")},
                      {QStringLiteral("U999"), QStringLiteral("未列出"), QStringLiteral("1"), QStringLiteral("1")},
                      {QString(), QString(), QStringLiteral("x"), QString()},
                      {QStringLiteral(" U121 "), QString(), QStringLiteral("2"), QString()}};
        const QStringList before = snapshot(Kind::Arched);
        dataimport::SheetCells bad = cells;
        // Index 4 is the fifth row of the sheet, as the headings are row 1, hence the 5 in the
        // message. U120's valid row comes earlier, yet it must not be stored either.
        bad.rows[4][2] = QStringLiteral("3.5");
        QCOMPARE(archkpi::ImportOpening(f, bad).message, QStringLiteral("第5行期初档案数必须是不小于0的整数！"));
        QCOMPARE(snapshot(Kind::Arched), before);
        // a client filtered out of the list is skipped
        archkpi::MonthFilter only120 = f;
        only120.unitIds = {QStringLiteral("U120")};
        QCOMPARE(archkpi::ImportOpening(only120, cells).message, QStringLiteral("导入完成！"));
        QCOMPARE(figure(Kind::Arched, QStringLiteral("U121"), QStringLiteral("FirstTempArchCount")), QString());
        QCOMPARE(archkpi::ImportOpening(f, cells).message, QStringLiteral("导入完成！"));
        QCOMPARE(figure(Kind::Arched, QStringLiteral("U120"), QStringLiteral("FirstTempArchCount")), QStringLiteral("6"));
        QCOMPARE(figure(Kind::Arched, QStringLiteral("U120"), QStringLiteral("FirstNormalArchCount")), QStringLiteral("30"));
        QCOMPARE(figure(Kind::Arched, QStringLiteral("U121"), QStringLiteral("FirstTempArchCount")), QStringLiteral("2"));
        QCOMPARE(figure(Kind::Arched, QStringLiteral("U121"), QStringLiteral("FirstNormalArchCount")), QStringLiteral("7"));
        // The unknown U999 was not added as a new row.
        QCOMPARE(text(QStringLiteral("select count(*) from B_UnitMonthArchedKPI")), QStringLiteral("2"));
    }

    // The list: month prefix, customer type, department and clients; an
    // operator who is no administrator sees his clients where the scope applies.
    void listedRows()
    {
        // ChargeBy holds the operator code that the scope is compared with further down: clerk has
        // U1 and not U2.
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType,Dept_ID,ChargeBy) values "
                            "('U1','甲','劳务派遣','0101','clerk'),('U2','乙','人事代理','0102','other')"));
        QVERIFY(archkpi::InitializeMonth(Kind::Arch, QStringLiteral("202611"), false).ok);
        // Runs the SQL that MonthRowsSql builds and returns the client codes in the order of the
        // query, so the comparisons below check the sorting as well.
        const auto listed = [](const archkpi::MonthFilter& f) {
            const SqlFragment s = archkpi::MonthRowsSql(Kind::Arch, f);
            QSqlQuery q(Connection());
            QStringList r;
            if (OpenQuery(q, s.sql, s.params))
                while (q.next())
                    r << q.value(QStringLiteral("UnitID")).toString();
            return r;
        };
        archkpi::MonthFilter f;
        QCOMPARE(listed(f), QStringList({QStringLiteral("U1"), QStringLiteral("U2")}));
        f.month = QStringLiteral("2026");
        f.customType = QStringLiteral("人事代理");
        QCOMPARE(listed(f), QStringList({QStringLiteral("U2")}));
        // Each condition is cleared before the next is set, so a wrong result points to a single
        // condition.
        f.customType.clear();
        f.deptId = QStringLiteral("0101");
        QCOMPARE(listed(f), QStringList({QStringLiteral("U1")}));
        f.deptId.clear();
        // The empty entry is ignored; it neither matches a client nor empties the list.
        f.unitIds = {QStringLiteral("U2"), QString()};
        QCOMPARE(listed(f), QStringList({QStringLiteral("U2")}));
        f.month = QStringLiteral("202612");
        QCOMPARE(listed(f), QStringList());

        // an operator who is no administrator: his clients where the scope
        // applies, and re-initialising replaces only their rows
        exec(QStringLiteral("update B_UnitMonthArchKPI set Remark='旧'"));
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.IfAdmin = QStringLiteral("0");
        archkpi::MonthFilter mine;
        mine.month = QStringLiteral("202611");
        QCOMPARE(listed(mine), QStringList({QStringLiteral("U1")}));
        // Switching the scope off in the filter lists every client again, although the operator is
        // still no administrator.
        mine.operatorScope = false;
        QCOMPARE(listed(mine), QStringList({QStringLiteral("U1"), QStringLiteral("U2")}));
        QVERIFY(archkpi::InitializeMonth(Kind::Arch, QStringLiteral("202611"), true).ok);
        // Still two rows: U1's was replaced, not doubled, and U2's was not deleted.
        QCOMPARE(text(QStringLiteral("select count(*) from B_UnitMonthArchKPI")), QStringLiteral("2"));
        // A new row may hold NULL here, so coalesce makes it compare as empty.
        QCOMPARE(text(QStringLiteral("select coalesce(Remark,'') from B_UnitMonthArchKPI where UnitID='U1'")), QString());
        QCOMPARE(text(QStringLiteral("select Remark from B_UnitMonthArchKPI where UnitID='U2'")), QStringLiteral("旧"));
    }
};

// The class with Q_OBJECT is defined in a source file, not a header, so its generated meta-object
// code has to be included here after it; without it the slots could not be found and run.
CORVANE_TEST_MAIN(TestArchKpi)
#include "test_arch_kpi.moc"
