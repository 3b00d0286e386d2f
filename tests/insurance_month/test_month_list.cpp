// The insurance month of a client on the database: generation from the
// persons and from the fee calculation, the fees and totals per client and
// sub-unit, booking into the ledger once and reopening exactly what was
// booked, the back-payment period and fee.
#include "../insurance/change_fixture.h"
#include "accounts/logic/ledger_rows.h"
#include "foundation/data_module.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/schema.h"
#include "insurance/logic/fee_rule.h"
#include "insurance/logic/fee_rule_sql.h"
#include "insurance_month/logic/month_list.h"
#include "test_support.h"

#include <QSqlError>
#include <QSqlRecord>

using namespace changefix;
using namespace monthlist;

namespace {

// The client that the helpers use by default; tests with further clients pass the Id on
// explicitly.
const QString kU7 = QStringLiteral("U7");
const QString kMarch = QStringLiteral("202503");

// Brings both sides of a comparison to two decimals, whatever number of digits the database
// returns.
QString money(const QString& v) { return Decimal::fromString(v).toString(2); }

}  // namespace

// The static helpers build the rows a client's month consists of, and the tests call the month's
// steps on them in their working order: Generate, ComputeUnit or ComputeAll, BookMonth,
// ReverseBooking. A QVERIFY inside a helper leaves only the helper, so a test that depends on a
// long setup asks currentTestFailed before it goes on.
class TestMonthList : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // A person of the client on the job, insured in the kind.
    static void insured(const QString& kind, const QString& prsId, const QString& base, const QString& subUnit,
                        const QString& state = QStringLiteral("在职"), const QString& unitId = kU7)
    {
        // The kind is part of the column names and goes in by arg; the values are bound. Rates 16
        // and 8, the fixed amount 12.50 and the sub-type 城镇职工 are the same for every person, so
        // only the base decides the fees. An empty sub-unit is stored as null here, which the
        // generation has to turn into an empty text.
        QVERIFY(exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,PrsState,Sex,SubUnitName,"
                                    "bool%1,%1Basic,%1UnitRate,%1PrsRate,%1SubType,%1Fixed,Prs%1Code,Unit%1Code,in%1Date) "
                                    "values (?,?,?,?,?,?,'男',?,'1',?,16,8,'城镇职工',12.50,?,'DW7','2024-05-01')")
                         .arg(kind),
                     {prsId, prsId + QStringLiteral("名"), unitId, unitId + QStringLiteral("公司"), prsId + QStringLiteral("0000"),
                      state, subUnit.isEmpty() ? QVariant() : QVariant(subUnit), base, QStringLiteral("GR") + prsId}));
    }
    // A month person row as the generation leaves it.
    static void monthRow(const QString& kind, const QString& prsId, const QString& base, const QString& subUnit,
                         const QString& insure = QStringLiteral("1"), const QString& unitId = kU7,
                         const QString& month = kMarch)
    {
        // UnitFee and PrsFee are left out and stay null, so a fee found later in such a row was
        // written by a computation.
        QVERIFY(exec(QStringLiteral("insert into B_%1MonthPrs (UnitID,UnitName,TheMonth,PrsID,PrsName,SubUnitName,boolInsure,"
                                    "InsureBasic,InsureUnitRate,InsurePrsRate,InsureSubType,InsureFixed) "
                                    "values (?,?,?,?,?,?,?,?,16,8,'城镇职工',12.50)")
                         .arg(kind),
                     {unitId, unitId + QStringLiteral("公司"), month, prsId, prsId + QStringLiteral("名"), subUnit, insure, base}));
    }
    // The header of a client's month. Its boolSubmit is the booking flag and starts at 0; without
    // a header there is nothing to compute or book.
    static void header(const QString& kind, const QString& unitId = kU7, const QString& month = kMarch,
                       const QString& wageListId = QString())
    {
        QVERIFY(exec(QStringLiteral("insert into B_%1MonthList (UnitID,UnitName,TheMonth,boolSubmit,WageListID) values (?,?,?,'0',?)")
                         .arg(kind),
                     {unitId, unitId + QStringLiteral("公司"), month, wageListId}));
    }
    // The March month of U7 of a kind: four person rows, a confirmed and a
    // refused back payment, an effective add and remove.
    static void marchOf(const QString& kind)
    {
        // The figures cover each case once: Q1 above the ceiling, Q2 below the floor, Q3 between
        // them without a sub-unit, Q4 not insured. computationOfTheMonth traces the sums, and the
        // total of 8346.29 is used again by the booking tests.
        header(kind, kU7, kMarch, QStringLiteral("G000001"));
        insured(kind, QStringLiteral("Q1"), QStringLiteral("18000"), QStringLiteral("装配部"));
        insured(kind, QStringLiteral("Q2"), QStringLiteral("2500"), QStringLiteral("装配部"));
        insured(kind, QStringLiteral("Q3"), QStringLiteral("4567.89"), QString());
        insured(kind, QStringLiteral("Q4"), QStringLiteral("6000"), QStringLiteral("包装部"));
        monthRow(kind, QStringLiteral("Q1"), QStringLiteral("18000"), QStringLiteral("装配部"));
        monthRow(kind, QStringLiteral("Q2"), QStringLiteral("2500"), QStringLiteral("装配部"));
        // QString("") is stored as an empty text, while QString() would be bound as null. The
        // sub-unit totals are looked up by the empty text.
        monthRow(kind, QStringLiteral("Q3"), QStringLiteral("4567.89"), QString(""));
        // The 0 marks Q4 as not insured this month: he gets fees in his own row but counts in no
        // total.
        monthRow(kind, QStringLiteral("Q4"), QStringLiteral("6000"), QStringLiteral("包装部"), QStringLiteral("0"));
        // February's closing count, which March takes as its opening count.
        QVERIFY(exec(QStringLiteral("insert into B_%1MonthTotal (UnitID,TheMonth,EndPrsCount) values ('U7','202502',4)").arg(kind)));
        // The fixed amount 12.50 is part of the statement; the last two values are the submit and
        // effect flags.
        const QString bk = QStringLiteral("insert into B_%1MonthBK (Unitid,TheMonth,PrsID,SubUnitName,InsureBasic,UnitFee,PrsFee,"
                                          "InsureFixed,boolSubmit,boolEffect) values ('U7','202503',?,?,?,?,?,12.50,?,?)")
                               .arg(kind);
        // Submitted and effective, so its 1920.00, 960.00, base 4000 and fixed 12.50 enter the
        // March totals.
        QVERIFY(exec(bk, {QStringLiteral("Q3"), QStringLiteral(""), 4000, QStringLiteral("1920.00"), QStringLiteral("960.00"),
                          QStringLiteral("1"), QStringLiteral("1")}));
        // Neither submitted nor effective: it must not be added to the fees, nor count as a
        // pending row that holds the computation up.
        QVERIFY(exec(bk, {QStringLiteral("Q2"), QStringLiteral("装配部"), 3000, 700, 350, QStringLiteral("0"), QStringLiteral("0")}));
        Row add;
        add.prsId = QStringLiteral("Q3");
        add.month = kMarch;
        add.unitId = kU7;
        // Both flags are needed for the row to count as a new person; with boolDo alone it would
        // be pending and refuse the computation.
        add.boolDo = add.effect = QStringLiteral("1");
        QVERIFY(!change(kind, add).isEmpty());
        // Copied from the add, so month, client and flags agree; person, direction and kind of
        // change are replaced.
        Row del = add;
        del.prsId = QStringLiteral("Q4");
        del.addDel = QStringLiteral("减少");
        del.changeType = QStringLiteral("中断");
        QVERIFY(!change(kind, del).isEmpty());
        // The counts of new and removed persons are also kept per sub-unit, so the change rows
        // take theirs from the person. Q3 has none and gets the empty text, where his month row
        // already stands.
        QVERIFY(exec(QStringLiteral("update B_%1PrsChange set SubUnitName=(select coalesce(p.SubUnitName,'') from E_UnitPerson p "
                                    "where p.PrsID=B_%1PrsChange.PrsID)").arg(kind)));
    }
    // The column is pasted into the statement, so an expression such as several counts joined by a
    // slash can be passed as well.
    static QString total(const QString& kind, const QString& column, const QString& month = kMarch)
    {
        return value(QStringLiteral("select %1 from B_%2MonthTotal where UnitID='U7' and TheMonth=?").arg(column, kind), {month});
    }
    // The same for one sub-unit of March; the empty text asks for the persons who belong to none.
    static QString detail(const QString& kind, const QString& subUnit, const QString& column)
    {
        return value(QStringLiteral("select %1 from B_%2MonthTotalDetail where UnitID='U7' and TheMonth='202503' and SubUnitName=?")
                         .arg(column, kind),
                     {subUnit});
    }
    // Unit fee and person fee of one month row as one text, for example 2400.00/1200.00.
    static QString fees(const QString& kind, const QString& prsId)
    {
        return money(value(QStringLiteral("select UnitFee from B_%1MonthPrs where PrsID=?").arg(kind), {prsId})) + QLatin1Char('/') +
               money(value(QStringLiteral("select PrsFee from B_%1MonthPrs where PrsID=?").arg(kind), {prsId}));
    }
    // A header whose flag is null counts as not booked and reads 0, so a freshly generated month
    // and a reopened one look alike.
    static QString booked(const QString& kind, const QString& unitId = kU7, const QString& month = kMarch)
    {
        return value(QStringLiteral("select coalesce(boolSubmit,'0') from B_%1MonthList where UnitID=? and TheMonth=?").arg(kind),
                     {unitId, month});
    }
    static int count(const QString& sql, const SqlParams& params = {}) { return value(sql, params).toInt(); }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        kind(QStringLiteral("A01"), QStringLiteral("养老"));
        kind(QStringLiteral("A02"), QStringLiteral("医疗"));
        kind(QStringLiteral("A04"), QStringLiteral("工伤"));
        QVERIFY(exec(QStringLiteral("update D_InsureType set boolOther='1',PrsOther='大病' where InsureID='A01'")));
        // Every kind gets the same limits for the sub-type the helpers use: a base of 18000 is
        // held at 15000 and one of 2500 raised to 3000.
        for (const char* k : {"A01", "A02", "A04"})
            QVERIFY(exec(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,LowBasic,TopBasic) values (?,?,3000,15000)"),
                         {QString::fromLatin1(k), QStringLiteral("城镇职工")}));
        unit(kU7);
        unit(QStringLiteral("U8"));
        // Sets the client facts that the totals copy. It runs after both clients are made, since
        // it updates the rows present; clients added later by a test do not have these values.
        QVERIFY(exec(QStringLiteral("update E_UnitInfo set UnitIntState=2,boolA01='1',boolA02='1',boolA04='1',CustomType='派遣',"
                                    "ShortName=UnitID,Dept_ID='0101',UnitA01Code='DW7',A01ChargeBy='s2'")));
    }
    void cleanup()
    {
        // The hook is global and outlives the test that set it. One left by a test that failed
        // halfway would refuse statements of the next test, and one that captured a local variable
        // would refer to something gone. It is taken away before the database is.
        SetStatementHook({});
        db.reset();
    }

    // ---- the fee rule in SQL ----

    void sqlFeeIsTheRule_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("fee");
        // 3849.50 × 1 % is 38.495, exactly half a fen, and goes up to 38.50. The next three rows
        // are also exact halves (272.025, 1024.725, 46.905), where a binary fraction could fall on
        // the wrong side.
        QTest::newRow("half a fen up") << "3849.50" << "1" << "" << "" << "38.50";
        QTest::newRow("5 %") << "5440.50" << "5" << "" << "" << "272.03";
        QTest::newRow("13 %") << "7882.50" << "13" << "" << "" << "1024.73";
        QTest::newRow("2 %") << "2345.25" << "2" << "" << "" << "46.91";
        // The base is held at 15000, so the fee is 2400.00 and not 2880.00.
        QTest::newRow("ceiling") << "18000" << "16" << "3000" << "15000" << "2400.00";
        QTest::newRow("floor") << "2500" << "16" << "3000" << "15000" << "480.00";
        // Without a limit of its own the base is still held at 999999: one per cent of it is
        // 9999.99, not 15000.00.
        QTest::newRow("no ceiling set") << "1500000" << "1" << "" << "" << "9999.99";
        QTest::newRow("rate with decimals") << "15000" << "0.8" << "3000" << "15000" << "120.00";
        // With no floor set the base is held at 0, so a negative base gives no negative fee.
        QTest::newRow("negative base held") << "-100" << "8" << "" << "" << "0.00";
    }
    void sqlFeeIsTheRule()
    {
        QFETCH(QString, base);
        QFETCH(QString, rate);
        QFETCH(QString, low);
        QFETCH(QString, top);
        QFETCH(QString, fee);
        // a scratch row: base, rate, floor in UnitFee, ceiling in PrsFee
        const auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        // The limits sit in two columns that are free in this table, so the expression is tested
        // on columns, as in real use; a limit not given is stored as null.
        QVERIFY(exec(QStringLiteral("insert into B_A02MonthPrs (PrsID,InsureBasic,InsureUnitRate,UnitFee,PrsFee) values ('X',?,?,?,?)"),
                     {base, rate, orNull(low), orNull(top)}));
        // SqlInsuranceFee returns the text of an expression. Its arguments are base, floor,
        // ceiling and rate, in this order.
        const QString sql = QStringLiteral("select %1 from B_A02MonthPrs where PrsID='X'")
                                .arg(SqlInsuranceFee(QStringLiteral("InsureBasic"), QStringLiteral("UnitFee"), QStringLiteral("PrsFee"),
                                                     QStringLiteral("InsureUnitRate")));
        QCOMPARE(money(value(sql)), fee);
        BaseLimits limits{Decimal::fromString(low), Decimal::fromString(top)};
        // The same case through the C++ rule: both forms must agree to the fen, because the
        // generation and the computation rely on them giving one figure.
        QCOMPARE(InsuranceFee(Decimal::fromString(base), limits, Decimal::fromString(rate)).toString(2), fee);
        // without a ceiling the whole base counts
        const QString open = QStringLiteral("select %1 from B_A02MonthPrs where PrsID='X'")
                                 .arg(SqlInsuranceFee(QStringLiteral("InsureBasic"), QStringLiteral("UnitFee"), QString(),
                                                      QStringLiteral("InsureUnitRate")));
        // The expected value is worked out here without the rule: the base is raised to the floor
        // (0 if none), multiplied, and divided by 100 with one rounding. For 18000 at 16 this is
        // 2880.00, and for 1500000 at 1 it is 15000.00, so the general ceiling of 999999 does not
        // apply either.
        const Decimal floor = low.isEmpty() ? Decimal::fromInt(0) : Decimal::fromString(low);
        const Decimal held = Decimal::fromString(base) < floor ? floor : Decimal::fromString(base);
        QCOMPARE(money(value(open)), (held * Decimal::fromString(rate)).dividedBy(100, 2).toString(2));
    }

    // ---- generation ----

    void generationFromThePersons()
    {
        // Two kinds are run because they treat the unit's fee differently: A01 ignores the ceiling
        // until the month is computed, A02 does not.
        for (const char* k : {"A01", "A02"}) {
            const QString kind = QString::fromLatin1(k);
            insured(kind, kind + QStringLiteral("Q1"), QStringLiteral("18000"), QStringLiteral("装配部"));
            // This person has left (离职) and must not get a row, hence the count of 1 below.
            insured(kind, kind + QStringLiteral("Q5"), QStringLiteral("5000"), QString(), QStringLiteral("离职"));
            GenerateInput in{kind, kU7, QStringLiteral("U7公司"), kMarch, Source::Persons};
            QVERIFY(Generate(in).ok);
            QCOMPARE(count(QStringLiteral("select count(*) from B_%1MonthPrs where UnitID='U7' and TheMonth='202503'").arg(kind)), 1);
            // The date is turned into text by SqlDateText, so the comparison does not depend on
            // how the database prints dates. A null in any of the joined parts would make the
            // whole text null, so the check also proves that each part was filled.
            QCOMPARE(value(QStringLiteral("select UnitInsureCode||'/'||PrsInsureCode||'/'||SubUnitName||'/'||boolInsure||'/'||"
                                          "InsureSubType||'/'||%1 from B_%2MonthPrs")
                               .arg(SqlDateText(QStringLiteral("inAgedDate")), kind)),
                     QStringLiteral("DW7/GR%1Q1/装配部/1/城镇职工/2024-05-01").arg(kind));
            // The header is written by the generation too. Its flag is still empty here, which
            // booked() reads as 0.
            QCOMPARE(value(QStringLiteral("select UnitName||CustomType||ByOprName||coalesce(boolSubmit,'') from B_%1MonthList").arg(kind)),
                     QStringLiteral("U7公司派遣s1名"));
            // the unit fee of the first kind runs on the whole base until the month is computed
            QCOMPARE(fees(kind, kind + QStringLiteral("Q1")), kind == QLatin1String("A01") ? QStringLiteral("2880.00/1200.00")
                                                                                          : QStringLiteral("2400.00/1200.00"));
            // The computation applies the ceiling to both fees: 18000 is held at 15000, giving
            // 2400.00 and 1200.00 for either kind.
            QVERIFY(ComputeUnit(kind, kU7, kMarch, true).ok);
            QCOMPARE(fees(kind, kind + QStringLiteral("Q1")), QStringLiteral("2400.00/1200.00"));
        }
    }

    // Generation writes each person with the fees the rule gives his base,
    // rate and sub-type (A01's unit fee without the ceiling until the month
    // is computed; none for a base of 0 or none, or a sub-type the kind does
    // not know), every person once.
    void generationWritesThePersonsWithTheirFees_data()
    {
        QTest::addColumn<QString>("kind");
        // A QVariant column, so that a row can pass a null base as well as a number.
        QTest::addColumn<QVariant>("base");
        QTest::addColumn<QString>("subType");
        QTest::addColumn<QString>("fees");
        // The unit's fee runs on the whole 18000 (2880.00), the person's on the ceiling of 15000
        // (1200.00).
        QTest::newRow("A01 above the ceiling") << "A01" << QVariant(18000) << "城镇职工" << "2880.00/1200.00";
        QTest::newRow("A02 above the ceiling") << "A02" << QVariant(18000) << "城镇职工" << "2400.00/1200.00";
        // The floor holds for A01 already at the generation: 3000 × 16 % = 480.00. Only the
        // ceiling is left out.
        QTest::newRow("A01 below the floor") << "A01" << QVariant(2500) << "城镇职工" << "480.00/240.00";
        // 4567.89 × 16 % = 730.8624 and × 8 % = 365.4312, each rounded by itself.
        QTest::newRow("A02 between") << "A02" << QVariant(QStringLiteral("4567.89")) << "城镇职工" << "730.86/365.43";
        QTest::newRow("A04 half a fen") << "A04" << QVariant(QStringLiteral("3849.50")) << "城镇职工" << "615.92/307.96";
        // A dash stands for null: the fee is absent and not 0.00. The rows below expect the same
        // for a missing base and for a sub-type without limits in this kind.
        QTest::newRow("base 0") << "A02" << QVariant(0) << "城镇职工" << "-/-";
        QTest::newRow("no base") << "A02" << QVariant() << "城镇职工" << "-/-";
        QTest::newRow("unknown sub-type") << "A02" << QVariant(5000) << "农民工" << "-/-";
        QTest::newRow("no sub-type") << "A01" << QVariant(5000) << "" << "-/-";
    }
    void generationWritesThePersonsWithTheirFees()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, base);
        QFETCH(QString, subType);
        QFETCH(QString, fees);
        // a second sub-type of another kind under the same name stays out
        QVERIFY(exec(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,LowBasic,TopBasic) values ('A05',?,1,2)"),
                     {QStringLiteral("城镇职工")}));
        // The base of 1 is only a placeholder; the update below sets the case's base and sub-type,
        // either of which may be null.
        insured(kind, QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("装配部"));
        // An ordinary person beside the case under test: whatever happens to P1, this one must
        // come out at 960.00/480.00.
        insured(kind, QStringLiteral("P2"), QStringLiteral("6000"), QString());
        QVERIFY(exec(QStringLiteral("update E_UnitPerson set %1Basic=?,%1SubType=? where PrsID='P1'").arg(kind),
                     {base, subType.isEmpty() ? QVariant() : QVariant(subType)}));
        GenerateInput in{kind, kU7, QStringLiteral("U7公司"), kMarch, Source::Persons};
        QVERIFY(Generate(in).ok);
        // Two persons give two rows. Matching the sub-type by name alone would find the A05 entry
        // as well and write a person twice.
        QCOMPARE(count(QStringLiteral("select count(*) from B_%1MonthPrs").arg(kind)), 2);
        // Each fee is read with a marker for null in front of it, since a null converted to text
        // could pass for an empty or zero amount.
        const QString read = QStringLiteral("select case when UnitFee is null then '-' else '' end,UnitFee,"
                                            "case when PrsFee is null then '-' else '' end,PrsFee from B_%1MonthPrs where PrsID=?")
                                 .arg(kind);
        const auto feesOf = [&](const QString& prsId) {
            QSqlQuery q(Connection());
            q.prepare(read);
            q.addBindValue(prsId);
            if (!q.exec() || !q.next())
                return QStringLiteral("no row");
            // Markers are in columns 0 and 2, each with its amount in the column after it.
            const auto one = [&](int i) {
                return q.value(i).toString() == QLatin1String("-") ? QStringLiteral("-") : money(q.value(i + 1).toString());
            };
            return one(0) + QLatin1Char('/') + one(2);
        };
        QCOMPARE(feesOf(QStringLiteral("P1")), fees);
        QCOMPARE(feesOf(QStringLiteral("P2")), QStringLiteral("960.00/480.00"));
        // P2 has a null sub-unit among the persons; the month row must carry the empty text, or
        // the joined text would be null.
        QCOMPARE(value(QStringLiteral("select InsureSubType||'/'||SubUnitName from B_%1MonthPrs where PrsID='P2'").arg(kind)),
                 QStringLiteral("城镇职工/"));
    }

    void regenerationReplacesUnlessBooked()
    {
        insured(QStringLiteral("A01"), QStringLiteral("Q1"), QStringLiteral("18000"), QString());
        GenerateInput in{QStringLiteral("A01"), kU7, QStringLiteral("U7公司"), kMarch, Source::Persons};
        QVERIFY(Generate(in).ok);
        // Marks the generated row. If the mark is gone after the second run, the row was written
        // anew and not just left in place.
        QVERIFY(exec(QStringLiteral("update B_A01MonthPrs set PrsName='旧'")));
        QVERIFY(Generate(in).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthPrs")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthPrs where PrsName='旧'")), 0);
        // The header is kept or replaced but never doubled, since client and month form a unique
        // key.
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthList")), 1);
        // booked at another workstation after this one loaded the client without a header
        QVERIFY(exec(QStringLiteral("update B_A01MonthList set boolSubmit='1'")));
        // Generate reads the flag from the database itself and does not depend on what a window
        // loaded earlier. The refusal leaves rows and flag as they were.
        const Outcome out = Generate(in);
        QCOMPARE(out.message, QStringLiteral("该月份数据已经提交，不能重新调入！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthPrs")), 1);
        QCOMPARE(booked(QStringLiteral("A01")), QStringLiteral("1"));
    }

    void generationRefusals_data()
    {
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("fromWage");
        QTest::addColumn<QString>("message");
        QTest::newRow("no client") << "" << "202503" << false << "请先选择单位名称！";
        // Six characters long, so a check of the length alone would let it through.
        QTest::newRow("month not yyyyMM") << "U7" << "2025-3" << false << "自然月份格式不正确，应为yyyyMM！";
        // Six digits, but no such month: the month part is checked as well.
        QTest::newRow("month 13") << "U7" << "202513" << false << "自然月份格式不正确，应为yyyyMM！";
        QTest::newRow("no posted calculation") << "U7" << "202503" << true
                                               << "单位名为：U7公司 的单位当前月份没有测算费用或没有记帐，不能从费用测算中调入！";
    }
    void generationRefusals()
    {
        QFETCH(QString, unitId);
        QFETCH(QString, month);
        QFETCH(bool, fromWage);
        QFETCH(QString, message);
        insured(QStringLiteral("A01"), QStringLiteral("Q1"), QStringLiteral("18000"), QString());
        // a calculation that is not posted does not count
        QVERIFY(exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,boolJZ) values ('G000009','U7','202503','0')")));
        GenerateInput in{QStringLiteral("A01"), unitId, QStringLiteral("U7公司"), month,
                         fromWage ? Source::FeeCalculation : Source::Persons};
        QCOMPARE(Generate(in).message, message);
        // A refusal comes before anything is written: neither a header nor a person row may be
        // left behind.
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthList")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthPrs")), 0);
    }

    void generationFromTheFeeCalculation()
    {
        insured(QStringLiteral("A02"), QStringLiteral("Q1"), QStringLiteral("18000"), QStringLiteral("装配部"));
        QVERIFY(exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,boolJZ) values ('G000001','U7','202503','1')")));
        // The wage rows carry fees, rates and base but neither the insurance codes nor the
        // sub-type; those have to come from the person and the client.
        const QString wage = QStringLiteral("insert into B_MonthWage (WageListID,UnitID,TheMonth,PrsID,PrsName,PrsCode,SubUnitName,Sex,"
                                            "boolA02,A02Basic,A02UnitRate,A02PrsRate,UnitA02Fee,PrsA02Fee) "
                                            "values (?,'U7','202503','Q1','Q1名','Q10000',?,'男',?,?,16,8,?,?)");
        // two wage lists of the month: two rows; one not insured
        QVERIFY(exec(wage, {QStringLiteral("G000001"), QStringLiteral("装配部"), QStringLiteral("1"), 18000, QStringLiteral("2400.00"),
                            QStringLiteral("1200.00")}));
        // Not insured in this list and without a sub-unit: the row is taken over with boolInsure 0
        // and an empty sub-unit.
        QVERIFY(exec(wage, {QStringLiteral("G000002"), QVariant(), QStringLiteral("0"), 3000, QStringLiteral("480.00"),
                            QStringLiteral("240.00")}));
        // The name differs from the U7公司 stored for the client, which shows that the name written
        // to the rows is the one handed in.
        GenerateInput in{QStringLiteral("A02"), kU7, QStringLiteral("七号公司"), kMarch, Source::FeeCalculation};
        QVERIFY(Generate(in).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A02MonthPrs")), 2);
        QCOMPARE(value(QStringLiteral("select UnitName||'/'||PrsInsureCode||'/'||UnitInsureCode||'/'||InsureSubType||'/'||SubUnitName "
                                      "from B_A02MonthPrs where boolInsure='1'")),
                 QStringLiteral("七号公司/GRQ1/DW7/城镇职工/装配部"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_A02MonthPrs where boolInsure='0' and SubUnitName=''")), 1);
        // the calculation's fees stay
        QCOMPARE(money(value(QStringLiteral("select sum(UnitFee) from B_A02MonthPrs"))), QStringLiteral("2880.00"));
    }

    // ---- computation ----

    void computationOfTheMonth()
    {
        marchOf(QStringLiteral("A01"));
        QVERIFY(ComputeUnit(QStringLiteral("A01"), kU7, kMarch, true).ok);
        QCOMPARE(fees(QStringLiteral("A01"), QStringLiteral("Q1")), QStringLiteral("2400.00/1200.00"));
        QCOMPARE(fees(QStringLiteral("A01"), QStringLiteral("Q2")), QStringLiteral("480.00/240.00"));
        QCOMPARE(fees(QStringLiteral("A01"), QStringLiteral("Q3")), QStringLiteral("730.86/365.43"));
        // Q4 is not insured but still gets his fees, 6000 × 16 % and × 8 %. Leaving him out is the
        // business of the totals.
        QCOMPARE(fees(QStringLiteral("A01"), QStringLiteral("Q4")), QStringLiteral("960.00/480.00"));
        // Sums over the three insured rows: the bases as entered, 18000 + 2500 + 4567.89, not as
        // held by the limits; fees 2400 + 480 + 730.86; fixed 3 × 12.50. FeeTotal adds both fees,
        // the fixed amounts and the confirmed back payment: 3610.86 + 1805.43 + 37.50 + 1920.00 +
        // 960.00 + 12.50 = 8346.29. The bases are not part of it.
        const QList<QPair<const char*, const char*>> sums{
            {"InsureBasic", "25067.89"}, {"UnitFee", "3610.86"}, {"PrsFee", "1805.43"}, {"InsureFixed", "37.50"},
            {"UBKFee", "1920.00"},       {"PBKFee", "960.00"},   {"BasicBKFee", "4000.00"}, {"FixedBKFee", "12.50"},
            {"FeeTotal", "8346.29"}};
        for (const auto& s : sums)
            QCOMPARE(money(total(QStringLiteral("A01"), QLatin1String(s.first))), QLatin1String(s.second));
        // Opening 4 from February, one new, one removed, closing 3. The closing count is the
        // number of insured rows and is not derived from the others: 4 + 1 - 1 would give 4.
        QCOMPARE(total(QStringLiteral("A01"), QStringLiteral("FirstPrsCount||'/'||NewPrsCount||'/'||DelPrsCount||'/'||EndPrsCount")),
                 QStringLiteral("4/1/1/3"));
        // The client's facts are copied into the total; the closing s2 is the value of
        // A01ChargeBy, the column belonging to this kind.
        QCOMPARE(total(QStringLiteral("A01"), QStringLiteral("UnitName||ShortName||Dept_id||CustomType||UnitInsureCode||ChargeBy||InsureChargeBy")),
                 QStringLiteral("U7公司U70101派遣DW7s1s2"));
        // per sub-unit: they add up to the client's figures
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthTotalDetail where UnitID='U7'")), 3);
        // Q1 and Q2: 2400 + 480 + 1200 + 240 + 2 × 12.50 = 4345.00. The refused back payment of
        // 700 and 350 in this sub-unit is not in it.
        QCOMPARE(money(detail(QStringLiteral("A01"), QStringLiteral("装配部"), QStringLiteral("FeeTotal"))), QStringLiteral("4345.00"));
        QCOMPARE(detail(QStringLiteral("A01"), QStringLiteral("装配部"), QStringLiteral("EndPrsCount")), QStringLiteral("2"));
        // Q3 with his back payment: 730.86 + 365.43 + 12.50 + 1920.00 + 960.00 + 12.50 = 4001.29.
        QCOMPARE(money(detail(QStringLiteral("A01"), QString(""), QStringLiteral("FeeTotal"))), QStringLiteral("4001.29"));
        QCOMPARE(detail(QStringLiteral("A01"), QString(""), QStringLiteral("NewPrsCount")), QStringLiteral("1"));
        // Only Q4 is here and he is not insured. The sub-unit still gets a row, because his
        // removal has to be counted somewhere.
        QCOMPARE(money(detail(QStringLiteral("A01"), QStringLiteral("包装部"), QStringLiteral("FeeTotal"))), QStringLiteral("0.00"));
        QCOMPARE(detail(QStringLiteral("A01"), QStringLiteral("包装部"), QStringLiteral("DelPrsCount")), QStringLiteral("1"));
        // The -1 stands for null: no insured row means no sum, which is kept apart from a fee of
        // 0.
        QCOMPARE(detail(QStringLiteral("A01"), QStringLiteral("包装部"), QStringLiteral("coalesce(UnitFee,-1)")), QStringLiteral("-1"));
        QCOMPARE(money(value(QStringLiteral("select %1 from B_A01MonthTotalDetail where UnitID='U7'").arg(SqlMoneySum(QStringLiteral("FeeTotal"))))),
                 QStringLiteral("8346.29"));
        // computing again replaces, the month after starts where this one ended
        QVERIFY(ComputeUnit(QStringLiteral("A01"), kU7, kMarch, true).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthTotalDetail where UnitID='U7'")), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthTotal where UnitID='U7' and TheMonth='202503'")), 1);
        // April has a header but no person rows, so whatever stands in its totals was carried over
        // from March.
        header(QStringLiteral("A01"), kU7, QStringLiteral("202504"));
        QVERIFY(ComputeUnit(QStringLiteral("A01"), kU7, QStringLiteral("202504"), true).ok);
        // Opens with March's closing 3 and closes with 0, as nobody is insured in April.
        QCOMPARE(total(QStringLiteral("A01"), QStringLiteral("FirstPrsCount||'/'||EndPrsCount"), QStringLiteral("202504")),
                 QStringLiteral("3/0"));
        QCOMPARE(money(total(QStringLiteral("A01"), QStringLiteral("FeeTotal"), QStringLiteral("202504"))), QStringLiteral("0.00"));
        // The sub-unit gets an April row only because of its March closing count of 2; the
        // carry-over works per sub-unit too.
        QCOMPARE(value(QStringLiteral("select FirstPrsCount from B_A01MonthTotalDetail where TheMonth='202504' and SubUnitName='装配部'")),
                 QStringLiteral("2"));
    }

    void januaryStartsFromDecember()
    {
        // The month before 202501 is 202412. Subtracting 1 from the number would give 202500 and
        // find no opening count.
        header(QStringLiteral("A02"), kU7, QStringLiteral("202501"));
        QVERIFY(exec(QStringLiteral("insert into B_A02MonthTotal (UnitID,TheMonth,EndPrsCount) values ('U7','202412',7)")));
        QVERIFY(ComputeUnit(QStringLiteral("A02"), kU7, QStringLiteral("202501"), true).ok);
        QCOMPARE(total(QStringLiteral("A02"), QStringLiteral("FirstPrsCount"), QStringLiteral("202501")), QStringLiteral("7"));
    }

    void pendingRowsRefuseComputingAndBooking_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("word");
        QTest::newRow("change") << "change" << "保险增减人员";
        QTest::newRow("back payment") << "bk" << "补缴人员";
        QTest::newRow("base change") << "basic" << "基数变更人员";
    }
    void pendingRowsRefuseComputingAndBooking()
    {
        QFETCH(QString, pending);
        QFETCH(QString, word);
        marchOf(QStringLiteral("A01"));
        // Computed once before the pending row is added, so that the booking is refused for that
        // row and not because the computation is missing.
        QVERIFY(ComputeUnit(QStringLiteral("A01"), kU7, kMarch, true).ok);
        if (pending == QLatin1String("change")) {
            Row r;
            r.prsId = QStringLiteral("Q2");
            r.month = kMarch;
            r.unitId = kU7;
            // Set as done but not as effective: the change is submitted and waits to be confirmed.
            r.boolDo = QStringLiteral("1");
            change(QStringLiteral("A01"), r);
        } else {
            // Only boolSubmit is set, so the row waits for confirmation or refusal; both tables
            // share the columns used here.
            QVERIFY(exec(QStringLiteral("insert into B_A01%1 (Unitid,TheMonth,PrsID,boolSubmit) values ('U7','202503','Q2','1')")
                             .arg(pending == QLatin1String("bk") ? QStringLiteral("MonthBK") : QStringLiteral("MonthChangeBasic"))));
        }
        QCOMPARE(ComputeUnit(QStringLiteral("A01"), kU7, kMarch, true).message,
                 QStringLiteral("本单位当月存在没有处理的%1，请确认处理或不成功处理后重新计算！").arg(word));
        QCOMPARE(CheckBooking(QStringLiteral("A01"), kU7, kMarch, true),
                 QStringLiteral("本单位当月存在没有处理的%1，请确认处理或不成功处理后重新计算，然后后再登帐！").arg(word));
        // the window of the coupled kind does not look
        QVERIFY(ComputeUnit(QStringLiteral("A01"), kU7, kMarch, false).ok);
        QVERIFY(BookMonth(QStringLiteral("A01"), kU7, kMarch, QString(), false).ok);
    }

    void computeAllPassesOverBookedAndStopsAtAFailure()
    {
        marchOf(QStringLiteral("A01"));
        header(QStringLiteral("A01"), QStringLiteral("U8"));
        monthRow(QStringLiteral("A01"), QStringLiteral("R1"), QStringLiteral("5000"), QString(), QStringLiteral("1"), QStringLiteral("U8"));
        QVERIFY(exec(QStringLiteral("update B_A01MonthList set boolSubmit='1' where UnitID='U8'")));
        unit(QStringLiteral("U9"));   // no header: passed over
        // One client of each sort: to be computed, already booked, and without a header.
        std::vector<Client> clients{{kU7, QStringLiteral("U7公司")}, {QStringLiteral("U8"), QStringLiteral("U8公司")},
                                    {QStringLiteral("U9"), QStringLiteral("U9公司")}};
        QList<int> seen;
        const AllOutcome out = ComputeAll(QStringLiteral("A01"), kMarch, clients, [&](int done, int of) {
            // Puts both numbers of the progress call into one: 13 is the first of three. Returning
            // true lets the run go on.
            seen << done * 10 + of;
            return true;
        });
        QVERIFY(out.ok);
        QCOMPARE(out.computed, 1);
        // Clients passed over are reported as well, so the progress reaches 3 of 3 although only
        // one client was computed.
        QCOMPARE(seen, (QList<int>{13, 23, 33}));
        QCOMPARE(money(total(QStringLiteral("A01"), QStringLiteral("FeeTotal"))), QStringLiteral("8346.29"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthTotal where UnitID='U8'")), 0);

        // a failure in the second client's rows keeps the first and stops
        QVERIFY(exec(QStringLiteral("update B_A01MonthList set boolSubmit='0' where UnitID='U8'")));
        // A changed base that would turn Q3's unit fee into 2400.00 (held at 15000). As long as
        // his fee reads 730.86, U7 has not been computed again.
        QVERIFY(exec(QStringLiteral("update B_A01MonthPrs set InsureBasic=20000 where UnitID='U7' and PrsID='Q3'")));
        // A hook returning false makes the statement fail. Only inserts into the sub-unit totals
        // are refused, so the client's earlier statements have already run and must be undone.
        SetStatementHook([](const QString& sql) { return !(sql.contains(QStringLiteral("B_A01MonthTotalDetail")) && sql.startsWith(QStringLiteral("insert"))); });
        ScriptedMessages boxes;
        // U8 now stands first and fails, and U7 after it must not be reached.
        const AllOutcome failed = ComputeAll(QStringLiteral("A01"), kMarch, {{QStringLiteral("U8"), QStringLiteral("U8公司")}, {kU7, QStringLiteral("U7公司")}});
        QVERIFY(!failed.ok);
        QCOMPARE(failed.message, QStringLiteral("U8公司计算失败，该单位未做任何修改，其后的单位没有计算！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthTotal where UnitID='U8'")), 0);
        QCOMPARE(fees(QStringLiteral("A01"), QStringLiteral("Q3")), QStringLiteral("730.86/365.43"));
        // stopped by the clerk after the first client
        SetStatementHook({});
        const AllOutcome stopped = ComputeAll(QStringLiteral("A01"), kMarch, {{QStringLiteral("U8"), QStringLiteral("U8公司")}, {kU7, QStringLiteral("U7公司")}},
                                              [](int, int) { return false; });
        QVERIFY(stopped.cancelled);
        QCOMPARE(stopped.computed, 1);
        QCOMPARE(fees(QStringLiteral("A01"), QStringLiteral("Q3")), QStringLiteral("730.86/365.43"));
    }

    // Many clients: 全部计算 takes them in batches (more than one here);
    // every figure is the one 汇总计算 gives client by client.
    static void manyClients(int n, std::vector<Client>& clients)
    {
        // The sub-units rotate with client and person, the first of them being a null sub-unit.
        const QString subUnits[] = {QString(), QStringLiteral("一部"), QStringLiteral("二部")};
        for (int c = 0; c < n; ++c) {
            // Padded to three digits, so that text order is number order; the later conditions
            // such as UnitID<'C102' depend on it.
            const QString u = QStringLiteral("C%1").arg(c, 3, 10, QLatin1Char('0'));
            clients.push_back({u, u + QStringLiteral("公司")});
            unit(u);
            // The client is already in the list and in the database but gets no header and no
            // rows.
            if (c == 60)
                continue;   // no header: passed over
            header(QStringLiteral("A01"), u);
            // One to four persons per client. The one with i = 2 is not insured, so clients with
            // three or more persons have a row outside the totals.
            for (int i = 0; i < c % 4 + 1; ++i) {
                const QString prs = QStringLiteral("%1P%2").arg(u).arg(i);
                // The bases run from 2000.37 to 17952.37 and thus fall below the floor, between
                // the limits and above the ceiling. The .37 makes the roundings matter.
                insured(QStringLiteral("A01"), prs, QString::number(2000 + 997 * ((c + i) % 17)) + QStringLiteral(".37"),
                        subUnits[(c + i) % 3], QStringLiteral("在职"), u);
                monthRow(QStringLiteral("A01"), prs, QString::number(2000 + 997 * ((c + i) % 17)) + QStringLiteral(".37"),
                         subUnits[(c + i) % 3], i == 2 ? QStringLiteral("0") : QStringLiteral("1"), u);
            }
            // The different divisors make carried-over counts, back payments, new persons and
            // earlier totals meet in changing combinations. The February row for 一部 is written
            // even where a client has nobody in it.
            if (c % 5 == 0) {
                QVERIFY(exec(QStringLiteral("insert into B_A01MonthTotal (UnitID,TheMonth,EndPrsCount) values (?,'202502',?)"), {u, c % 9}));
                QVERIFY(exec(QStringLiteral("insert into B_A01MonthTotalDetail (UnitID,TheMonth,SubUnitName,EndPrsCount) "
                                            "values (?,'202502','一部',?)"),
                             {u, c % 4}));
            }
            if (c % 7 == 0)
                QVERIFY(exec(QStringLiteral("insert into B_A01MonthBK (Unitid,TheMonth,PrsID,SubUnitName,InsureBasic,UnitFee,PrsFee,"
                                            "InsureFixed,boolSubmit,boolEffect) values (?,'202503',?,'二部',3000.5,480.08,240.04,12.50,'1','1')"),
                             {u, u + QStringLiteral("P0")}));
            if (c % 11 == 0) {
                Row add;
                add.prsId = u + QStringLiteral("P0");
                add.month = kMarch;
                add.unitId = u;
                add.boolDo = add.effect = QStringLiteral("1");
                QVERIFY(!change(QStringLiteral("A01"), add).isEmpty());
            }
            if (c % 13 == 0)   // a total made earlier keeps what it copied
                QVERIFY(exec(QStringLiteral("insert into B_A01MonthTotal (UnitID,UnitName,TheMonth,FeeTotal) values (?,'旧名','202503',1)"),
                             {u}));
        }
        // One booked client in the middle of the first batch, which has to be skipped without
        // disturbing its neighbours.
        QVERIFY(exec(QStringLiteral("update B_A01MonthList set boolSubmit='1' where UnitID='C050'")));
    }
    // The month's computed rows of every client, in one text per row.
    static QStringList computedRows()
    {
        QStringList rows;
        // The columns are named one by one and leave out the row Id, which can differ when rows
        // are written anew and would make equal results look different.
        const QString sums = QStringLiteral("UnitID,UnitName,ShortName,Dept_id,CustomType,UnitInsureCode,ChargeBy,InsureChargeBy,"
                                            "InsureBasic,UnitFee,PrsFee,InsureFixed,Other1Fee,UBKFee,PBKFee,BasicBKFee,FixedBKFee,"
                                            "FirstPrsCount,NewPrsCount,DelPrsCount,EndPrsCount,FeeTotal");
        // Totals, sub-unit totals and person fees are each read in a fixed order, so the two lists
        // can be compared row by row.
        for (const QString& sql :
             {QStringLiteral("select %1 from B_A01MonthTotal where TheMonth='202503' order by UnitID").arg(sums),
              QStringLiteral("select %1,SubUnitName from B_A01MonthTotalDetail where TheMonth='202503' order by UnitID,SubUnitName")
                  .arg(sums),
              QStringLiteral("select UnitID,PrsID,UnitFee,PrsFee from B_A01MonthPrs where TheMonth='202503' order by PrsID")}) {
            QSqlQuery q(Connection());
            if (!q.exec(sql))
                return {q.lastError().text()};
            while (q.next()) {
                QStringList cells;
                // Null is written out as a word, so that a missing sum and an empty text do not
                // compare as equal.
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
                rows << cells.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    void computeAllInBatchesGivesTheFiguresOfEachClient()
    {
        std::vector<Client> clients;
        manyClients(130, clients);
        // A failed check inside manyClients ends only manyClients; without this the test would go
        // on with half the data.
        if (QTest::currentTestFailed())
            return;
        // The copy of C003 stands far behind the original, in the second batch, so the client is
        // computed again after its rows were already stored.
        clients.insert(clients.begin() + 120, clients[3]);   // listed twice
        const AllOutcome out = ComputeAll(QStringLiteral("A01"), kMarch, clients);
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.computed, 129);   // C050 booked, C060 without a header; C003 twice
        const QStringList batched = computedRows();
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthTotal where UnitID='C050' and TheMonth='202503'")), 0);
        // C013 had a total before the run: its copied name stays, while the figures are replaced.
        QCOMPARE(value(QStringLiteral("select UnitName from B_A01MonthTotal where UnitID='C013' and TheMonth='202503'")),
                 QStringLiteral("旧名"));
        QVERIFY(money(value(QStringLiteral("select FeeTotal from B_A01MonthTotal where UnitID='C013' and TheMonth='202503'"))) !=
                QStringLiteral("1.00"));
        // Clears the sub-unit totals and the fees, so the second run has to make them itself. The
        // client totals stay, as C013's kept name is part of the comparison.
        QVERIFY(exec(QStringLiteral("delete from B_A01MonthTotalDetail where TheMonth='202503'")));
        QVERIFY(exec(QStringLiteral("update B_A01MonthPrs set UnitFee=null,PrsFee=null")));
        for (const Client& c : clients)
            if (c.unitId != QLatin1String("C050") && c.unitId != QLatin1String("C060"))
                QVERIFY(ComputeUnit(QStringLiteral("A01"), c.unitId, kMarch, false).ok);
        // Computing client by client must give the same rows as the batches, cell for cell.
        QCOMPARE(computedRows(), batched);
    }

    void computeAllStopsInsideABatchWhereItIsToldTo()
    {
        std::vector<Client> clients;
        manyClients(130, clients);
        if (QTest::currentTestFailed())
            return;
        // a statement of the second batch fails, and again for C102 alone
        int feeUpdates = 0;
        // The counter moves only on the fee update, but while it stands at 2 or 5 every other
        // statement is refused too. Both numbers depend on how many such updates ComputeAll
        // issues, so a change there means counting them again.
        SetStatementHook([&](const QString& sql) {
            if (sql.startsWith(QStringLiteral("update B_A01MonthPrs set UnitFee=")))
                ++feeUpdates;
            return feeUpdates != 2 && feeUpdates != 5;
        });
        ScriptedMessages boxes;
        const AllOutcome failed = ComputeAll(QStringLiteral("A01"), kMarch, clients);
        QVERIFY(!failed.ok);
        // The failure is traced from the batch to one client, so the message can name it and
        // everything before it stays stored.
        QCOMPARE(failed.message, QStringLiteral("C102公司计算失败，该单位未做任何修改，其后的单位没有计算！"));
        // C000 to C101 are 102 clients; without the booked C050 and the headerless C060 they make
        // 100, the whole first batch.
        QCOMPARE(failed.computed, 100);
        QCOMPARE(count(QStringLiteral("select count(distinct UnitID) from B_A01MonthTotalDetail where TheMonth='202503' and "
                                      "UnitID<'C102'")),
                 100);
        // Neither the failing client nor those behind it keep anything, although they had been
        // taken up together in one batch.
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthTotalDetail where TheMonth='202503' and UnitID>='C102'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthPrs where UnitFee is not null and UnitID>='C102'")), 0);

        // told to stop after C110: what is after it stays as it was
        SetStatementHook({});
        // The rows of the failed run are removed, so that the sub-unit totals found below come
        // from this run.
        QVERIFY(exec(QStringLiteral("delete from B_A01MonthTotalDetail where TheMonth='202503'")));
        QList<int> told;
        const AllOutcome stopped = ComputeAll(QStringLiteral("A01"), kMarch, clients, [&](int done, int of) {
            told << done;
            // C110 is the 111th client, counted from C000. It lies inside the second batch, so the
            // stop cannot wait for the end of a batch.
            return !(done == 111 && of == 130);
        });
        QVERIFY(stopped.cancelled);
        // 111 clients reported less the two passed over.
        QCOMPARE(stopped.computed, 109);
        QCOMPARE(told.size(), 111);
        QCOMPARE(told.last(), 111);
        QVERIFY(count(QStringLiteral("select count(*) from B_A01MonthTotalDetail where TheMonth='202503' and UnitID='C110'")) > 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthTotalDetail where TheMonth='202503' and UnitID>'C110'")), 0);
    }

    // ---- booking ----

    void bookingWritesOnePayable()
    {
        marchOf(QStringLiteral("A01"));
        // The fixture brings February's total but none for March, so the booking has nothing to
        // book yet.
        QCOMPARE(CheckBooking(QStringLiteral("A01"), kU7, kMarch, true), QStringLiteral("没有计算完成，不能记账！"));
        QVERIFY(ComputeUnit(QStringLiteral("A01"), kU7, kMarch, true).ok);
        QVERIFY(BookMonth(QStringLiteral("A01"), kU7, kMarch, QStringLiteral("U7公司"), true).ok);
        QCOMPARE(booked(QStringLiteral("A01")), QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 1);
        // The header carries wage list G000001, yet the payable's WageListID stays empty. The
        // reversal tells the month's own payable from the wage list's rows by this. PrsNum is the
        // closing count 3.
        QCOMPARE(value(QStringLiteral("select UnitID||'|'||WageListID||'|'||InOut||'|'||FeeType||'|'||FeeName||'|'||PayMonth||'|'||"
                                      "TheMonth||'|'||PrsNum||'|'||RegType||'|'||CateName||'|'||unitname||'|'||ByOprName from B_ShoutPay")),
                 QStringLiteral("U7||Out|A01|应上缴202503月份养老保险费|202503|202503|3|9|应付帐款|U7公司|s1名"));
        for (const char* c : {"TotalPay", "yfje"})
            QCOMPARE(money(value(QStringLiteral("select %1 from B_ShoutPay").arg(QLatin1String(c)))), QStringLiteral("8346.29"));
        // The whole amount stands in TotalPay and yfje; the two shares are not filled.
        QCOMPARE(money(value(QStringLiteral("select UnitPay+PrsPay from B_ShoutPay"))), QStringLiteral("0.00"));
        QVERIFY(value(QStringLiteral("select billcode from B_ShoutPay")).startsWith(GetServerQDate().toString(QStringLiteral("yyyy"))));
        // An ordinary kind makes a payable only. The fee account entry belongs to the coupled kind
        // A04.
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 0);
        // again: refused, the month stays as booked
        QCOMPARE(BookMonth(QStringLiteral("A01"), kU7, kMarch, QString(), true).message, QStringLiteral("当前月份已经记账，不能继续！"));
        // A booked month can no longer be computed, so its total cannot drift from the payable
        // written for it.
        QCOMPARE(ComputeUnit(QStringLiteral("A01"), kU7, kMarch, true).message, QStringLiteral("当前月份已经提交，不能继续！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 1);
    }

    void bookingRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no client") << "noclient" << "请先选择单位名称！";
        QTest::newRow("no header") << "noheader" << "当前没有选择列表，不能继续！";
        QTest::newRow("not computed") << "" << "没有计算完成，不能记账！";
        QTest::newRow("total 0") << "zero" << "当前费用合计有误，请重新计算！";
        QTest::newRow("total empty") << "empty" << "当前费用合计有误，请重新计算！";
    }
    void bookingRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        // The case without a client still has its header, so the refusal comes from the empty
        // client Id.
        if (setup != QLatin1String("noheader"))
            header(QStringLiteral("A02"));
        // A total that is 0 and one that is null are both refused; a payable without an amount is
        // never written.
        if (setup == QLatin1String("zero") || setup == QLatin1String("empty"))
            QVERIFY(exec(QStringLiteral("insert into B_A02MonthTotal (UnitID,TheMonth,FeeTotal) values ('U7','202503',?)"),
                         {setup == QLatin1String("zero") ? QVariant(0) : QVariant()}));
        const QString unitId = setup == QLatin1String("noclient") ? QString() : kU7;
        QCOMPARE(BookMonth(QStringLiteral("A02"), unitId, kMarch, QString(), true).message, message);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 0);
        // A refused booking must not leave the header marked as booked.
        QCOMPARE(count(QStringLiteral("select count(*) from B_A02MonthList where boolSubmit='1'")), 0);
    }

    void bookedAtAnotherWorkstationMeanwhile()
    {
        marchOf(QStringLiteral("A01"));
        QVERIFY(ComputeUnit(QStringLiteral("A01"), kU7, kMarch, true).ok);
        // The check passes at this moment; the booking by the other connection comes after it, as
        // between a clerk's question and his yes.
        QVERIFY(CheckBooking(QStringLiteral("A01"), kU7, kMarch, true).isEmpty());
        {
            // the other workstation's own connection books first
            const QString name = QStringLiteral("other_workstation");
            // The inner block ends the query and the connection object before removeDatabase is
            // called, as Qt requires; otherwise the connection would still count as in use.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY2(q.exec(QStringLiteral("update B_A01MonthList set boolSubmit='1' where UnitID='U7' and TheMonth='202503'")),
                     qPrintable(q.lastError().text()));
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        // BookMonth looks at the flag again itself, so the earlier check does not let a second
        // payable through.
        QCOMPARE(BookMonth(QStringLiteral("A01"), kU7, kMarch, QString(), true).message, QStringLiteral("当前月份已经记账，不能继续！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 0);
    }

    void failedPayableBooksNothing()
    {
        // A04 writes into both tables, so there are two places where the booking can fail.
        marchOf(QStringLiteral("A04"));
        QVERIFY(ComputeUnit(QStringLiteral("A04"), kU7, kMarch, true).ok);
        for (const char* table : {"B_ShoutPay", "B_UnitFeeInOut"}) {
            // Refuses one table per round. Whichever of the two is written first, its row and the
            // flag must be undone when the other fails.
            SetStatementHook([table](const QString& sql) { return !sql.contains(QLatin1String(table)); });
            ScriptedMessages boxes;
            QCOMPARE(BookMonth(QStringLiteral("A04"), kU7, kMarch, QString(), false).message,
                     QStringLiteral("记账失败，本次操作未做任何修改！"));
            QCOMPARE(booked(QStringLiteral("A04")), QStringLiteral("0"));
            QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 0);
        }
    }

    // The entry must come out the same from both windows, which differ only in whether pending
    // rows are looked for.
    void coupledKindBooksItsFeeAccountEntry_data()
    {
        QTest::addColumn<bool>("checkPending");
        QTest::newRow("its own window") << false;
        QTest::newRow("the general window") << true;
    }
    void coupledKindBooksItsFeeAccountEntry()
    {
        QFETCH(bool, checkPending);
        // November is used so that the insurance month two months later falls into the next year:
        // 202601.
        const QString nov = QStringLiteral("202511");
        header(QStringLiteral("A04"), kU7, nov, QStringLiteral("G000003"));
        monthRow(QStringLiteral("A04"), QStringLiteral("Q1"), QStringLiteral("18000"), QString(), QStringLiteral("1"), kU7, nov);
        // The coupled rate; 18000 is held at 15000 here too, and 15000 × 0.8 % = 120.00.
        QVERIFY(exec(QStringLiteral("update B_A04MonthPrs set CreateUnitRate=0.8")));
        QVERIFY(ComputeUnit(QStringLiteral("A04"), kU7, nov, checkPending).ok);
        QCOMPARE(money(value(QStringLiteral("select CreateUnitFee from B_A04MonthPrs"))), QStringLiteral("120.00"));
        QCOMPARE(money(total(QStringLiteral("A04"), QStringLiteral("CreateUnitFee"), nov)), QStringLiteral("120.00"));
        // 2400 + 1200 + 12.50 + 120
        QCOMPARE(money(total(QStringLiteral("A04"), QStringLiteral("FeeTotal"), nov)), QStringLiteral("3732.50"));
        QVERIFY(BookMonth(QStringLiteral("A04"), kU7, nov, QStringLiteral("U7公司"), checkPending).ok);
        QCOMPARE(value(QStringLiteral("select FeeType||'|'||FeeName from B_ShoutPay")), QStringLiteral("A04|应上缴202511月份工伤保险费"));
        // Two months appear in one entry: FeeMonth is the natural month 202511, while the remark
        // names the insurance month 202601. The wage list comes from the header, unlike in the
        // payable.
        QCOMPARE(value(QStringLiteral("select WageListID||'|'||UnitID||'|'||FeeMonth||'|'||FeePrs||'|'||FeeType||'|'||FeeRemark||'|'||"
                                      "ByPrsName||'|'||Remark from B_UnitFeeInOut")),
                 QStringLiteral("G000003|U7|202511|s1名|A04|上缴202601月份工伤保险费|s1名|"));
        QCOMPARE(money(value(QStringLiteral("select FeeOut from B_UnitFeeInOut"))), QStringLiteral("3732.50"));
        QCOMPARE(money(value(QStringLiteral("select FeeIn from B_UnitFeeInOut"))), QStringLiteral("0.00"));
    }

    // ---- reversal ----

    void reversalTakesExactlyItsPayable()
    {
        marchOf(QStringLiteral("A01"));
        QVERIFY(ComputeUnit(QStringLiteral("A01"), kU7, kMarch, true).ok);
        QVERIFY(BookMonth(QStringLiteral("A01"), kU7, kMarch, QString(), true).ok);
        // the posted wage list's rows and another client's booking of the month
        ledger::LedgerRow other;
        // Same kind and month but another client: a deletion that did not look at the client would
        // take this row.
        other.unitId = QStringLiteral("U8");
        other.feeType = QStringLiteral("A01");
        other.payMonth = other.theMonth = kMarch;
        other.totalPay = Decimal::fromInt(10);
        QVERIFY(ledger::WriteLedgerRow(other));
        ledger::LedgerRow wage = other;
        wage.unitId = kU7;
        // Same client, kind and month, told apart only by the wage list. The row is written twice,
        // as payable and as receivable.
        wage.wageListId = QStringLiteral("G000001");
        QVERIFY(ledger::WriteLedgerRow(wage));
        wage.receivable = true;
        QVERIFY(ledger::WriteLedgerRow(wage));
        // The A01 entry must go with the reversal; the A02 entry of the same client and month must
        // stay.
        QVERIFY(exec(QStringLiteral("insert into B_UnitFeeInOut (UnitID,FeeMonth,FeeType,FeeOut) values ('U7','202503','A01',5),"
                                    "('U7','202503','A02',6)")));
        QVERIFY(CheckReverse(QStringLiteral("A01"), kU7, kMarch).isEmpty());
        QVERIFY(ReverseBooking(QStringLiteral("A01"), kU7, kMarch).ok);
        QCOMPARE(booked(QStringLiteral("A01")), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where UnitID='U7' and coalesce(WageListID,'')=''")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where WageListID='G000001'")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where UnitID='U8'")), 1);
        // Only the A02 entry is left. The A01 one was deleted although A01's booking writes no
        // such entry itself.
        QCOMPARE(value(QStringLiteral("select FeeType from B_UnitFeeInOut")), QStringLiteral("A02"));
        QCOMPARE(ReverseBooking(QStringLiteral("A01"), kU7, kMarch).message, QStringLiteral("当前月份没有记账，不能反记账！"));
        // booked again: a new payable
        QVERIFY(BookMonth(QStringLiteral("A01"), kU7, kMarch, QString(), true).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where UnitID='U7' and coalesce(WageListID,'')=''")), 1);
    }

    void reversalTakesAPayableOfTheOldLedgerForm()
    {
        header(QStringLiteral("A02"));
        QVERIFY(exec(QStringLiteral("update B_A02MonthList set boolSubmit='1'")));
        // The older form writes OUT in capitals and has a null wage list. The first row is the one
        // to go; the others differ from it in one respect each: RegType, month, kind.
        QVERIFY(exec(QStringLiteral("insert into B_ShoutPay (UnitID,InOut,FeeType,PayMonth,TheMonth,RegType,WageListID) values "
                                    "('U7','OUT','A02','202503','202503','9',NULL),('U7','OUT','A02','202503','202503','8',NULL),"
                                    "('U7','OUT','A02','202502','202502','9',NULL),('U7','OUT','A01','202503','202503','9','')")));
        QVERIFY(ReverseBooking(QStringLiteral("A02"), kU7, kMarch).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where FeeType='A02' and PayMonth='202503' and RegType='9'")), 0);
    }

    void settledPayableIsNotReversed()
    {
        marchOf(QStringLiteral("A01"));
        QVERIFY(ComputeUnit(QStringLiteral("A01"), kU7, kMarch, true).ok);
        QVERIFY(BookMonth(QStringLiteral("A01"), kU7, kMarch, QString(), true).ok);
        // Marks the payable as paid, which closes the way back for the month.
        QVERIFY(exec(QStringLiteral("update B_ShoutPay set boolPay='1'")));
        QCOMPARE(ReverseBooking(QStringLiteral("A01"), kU7, kMarch).message, QStringLiteral("当前月份的应付帐款已经付费，不能反记账！"));
        QCOMPARE(booked(QStringLiteral("A01")), QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 1);
        QCOMPARE(CheckReverse(QStringLiteral("A01"), QString(), kMarch), QStringLiteral("请先选择单位名称！"));
        // U8 exists but has no header for March, so the check stops before it looks at any
        // booking.
        QCOMPARE(CheckReverse(QStringLiteral("A01"), QStringLiteral("U8"), kMarch), QStringLiteral("当前没有选择列表，不能继续！"));
    }

    void failedReversalChangesNothing()
    {
        marchOf(QStringLiteral("A04"));
        QVERIFY(ComputeUnit(QStringLiteral("A04"), kU7, kMarch, false).ok);
        QVERIFY(BookMonth(QStringLiteral("A04"), kU7, kMarch, QString(), false).ok);
        // Refuses only the deletion from the fee account, so the counts below can still be read
        // with the hook in place. Payable and flag must be as before, in whichever order the
        // reversal goes.
        SetStatementHook([](const QString& sql) { return !sql.contains(QStringLiteral("delete from B_UnitFeeInOut")); });
        ScriptedMessages boxes;
        QCOMPARE(ReverseBooking(QStringLiteral("A04"), kU7, kMarch).message, QStringLiteral("反记账失败，本次操作未做任何修改！"));
        QCOMPARE(booked(QStringLiteral("A04")), QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 1);
    }

    // ---- the month rows of an older database ----

    void duplicateHeadersOfAnOldDatabaseAreNamed()
    {
        // The unique key has to go first, or the second header could not be inserted at all.
        QVERIFY(exec(QStringLiteral("drop index ux_b_a01monthlist_unitid_themonth")));
        header(QStringLiteral("A01"));
        header(QStringLiteral("A01"));
        // Without its recorded state the database is gone through again at the next Connect, as an
        // older one would be.
        QVERIFY(exec(QStringLiteral("delete from A_SchemaState")));
        ScriptedMessages boxes;
        QString err;
        // Connecting succeeds in spite of the duplicates: they are named in a box, and the key is
        // left out.
        QVERIFY2(DM->Connect(db->connectionString(), 10, &err), qPrintable(err));
        QVERIFY(boxes.contains(QStringLiteral("B_A01MonthList有重复的单位月份记录，未建立唯一索引：U7/202503")));
        // Both rows are still there. Which of them is right is left to people, and nothing is
        // deleted on its own.
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthList")), 2);
        // put right, the next start makes the key
        QVERIFY(exec(QStringLiteral("delete from B_A01MonthList where ID=(select max(ID) from B_A01MonthList)")));
        boxes.clear();
        // The recorded state is not cleared a second time, so the key that is still missing must
        // be made up for by an ordinary start.
        QVERIFY2(DM->Connect(db->connectionString(), 10, &err), qPrintable(err));
        QCOMPARE(boxes.count(), 0);
        header(QStringLiteral("A01"), QStringLiteral("U8"));
        // A second header of the same client and month is now refused by the database, which shows
        // the key is back.
        QVERIFY(!ExecQuiet(QStringLiteral("insert into B_A01MonthList (UnitID,TheMonth) values ('U8','202503')"), {}, &err));
    }

    // ---- back payments ----

    void periodMonthCount_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("months");
        QTest::newRow("a year") << "202401-202412" << 12;
        // Counted over the year's end with both months included: 12 + 2 - 11 + 1 = 4.
        QTest::newRow("over the year's end") << "202311-202402" << 4;
        // A backwards period is not caught here but gives a negative count, 1 - 6 + 1 = -4; a
        // caller has to deal with it.
        QTest::newRow("backwards") << "202406-202401" << -4;
        // Without two parts of six characters nothing is counted, and the count passed in comes
        // back unchanged.
        QTest::newRow("no dash") << "202401" << 7;
        QTest::newRow("short month") << "20241-202412" << 7;
        QTest::newRow("six characters, no month") << "abcdef-202412" << 1;
    }
    void periodMonthCount()
    {
        QFETCH(QString, period);
        QFETCH(int, months);
        // The 7 is the count the row already has. No other row of the table yields it, so a 7
        // shows that nothing was counted.
        QCOMPARE(PeriodMonthCount(period, 7), months);
    }
};

// Q_OBJECT in a .cpp needs the moc output included after the class, and that include has to carry
// this file's own name.
CORVANE_TEST_MAIN(TestMonthList)
#include "test_month_list.moc"
