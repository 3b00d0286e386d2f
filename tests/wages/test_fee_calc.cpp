// The fee calculation workbench's logic: back payments by the fee rule per
// month, the deduction carried from the list of the earlier wage month,
// last month's clearing and its warning, the serious-illness amount and the
// pre-collected total with its range, submit and delete, failures that
// change nothing, the settlements and the print variables; and the
// calculation of every list type and choice of items in one pass of the
// engine storing what the items run one by one store.
#include "foundation/schema_text.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/logic/fee_calc.h"
#include "wages/logic/wage_workbench.h"

using namespace wagefix;
using namespace feecalc;

namespace {
// The helpers of the test class read and write list L of client U directly, so a test can work
// with several lists but checks amounts on this one.
const QString U = QStringLiteral("U001");
const QString L = QStringLiteral("G000010");

// The first line two stored row lists differ in, both ways.
QString firstDifference(const QStringList& a, const QStringList& b)
{
    // Running to the longer length finds rows that exist on one side only; the missing side is
    // shown as "(none)".
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a.at(i) : QStringLiteral("(none)"), y = i < b.size() ? b.at(i) : QStringLiteral("(none)");
        if (x != y) {
            // Wage rows have many columns, so a differing row is split at '|' and only the
            // differing cells are reported, as "left / right". Column names are not in the text;
            // the row number and the values are all the reader gets.
            const QStringList xs = x.split(QLatin1Char('|')), ys = y.split(QLatin1Char('|'));
            QStringList only;
            for (int c = 0; c < std::max(xs.size(), ys.size()); ++c)
                if (c >= xs.size() || c >= ys.size() || xs.at(c) != ys.at(c))
                    only << (c < xs.size() ? xs.at(c) : QString()) + QStringLiteral(" / ") + (c < ys.size() ? ys.at(c) : QString());
            return QStringLiteral("row %1: %2").arg(i).arg(only.join(QStringLiteral("; ")));
        }
    }
    // An empty string means that no difference was found.
    return {};
}

// Starts from a gross-up rate of "0" and an empty range. The choice of items keeps the defaults of
// CalcOptions unless a test sets it.
CalcOptions options(const QString& remark = QString())
{
    CalcOptions o;
    o.rate = QStringLiteral("0");
    o.remark = remark;
    return o;
}
}  // namespace

class TestFeeCalc : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // The column is pasted into the SQL text, so an expression works too; aFailureChangesNothing
    // passes coalesce(Remark,'-') to make NULL visible.
    QString listText(const QString& column)
    {
        return text(QStringLiteral("select %1 from B_WageListOrgin where WageListID=?").arg(column), {L});
    }
    // Amounts come back as text with two decimals, and a NULL comes back as "NULL", so an emptied
    // amount can be told from 0.00.
    QString listMoney(const QString& column)
    {
        return money(QStringLiteral("select %1 from B_WageListOrgin where WageListID=?").arg(column), {L});
    }
    // The list of wage month 202610, natural month 202611.
    void octoberList(const QString& customType = QStringLiteral("劳务派遣"))
    {
        // The client must exist before its list. Natural month 202611 makes 202610 "last month"
        // for the clearing, which is the month the helpers below write into.
        client(U, customType);
        list(L, U, QStringLiteral("202610"), QStringLiteral("0"), QStringLiteral("202611"));
    }
    // The October list with P1, P2 and P3, each of a gross wage of 1000.
    void octoberListOfThree()
    {
        octoberList();
        for (const char* p : {"P1", "P2", "P3"})
            row(L, QString::fromLatin1(p), QString::fromLatin1(p), {{"YFWage", 1000}});
    }
    // A removal or addition of a kind last month, not carried out.
    static void undone(const char* kind, const char* prs, const char* type)
    {
        // boolDo '0' marks the change as not carried out, the state the clearing looks for. The
        // change type is Chinese text and is therefore decoded as UTF-8; decoded as Latin-1 it
        // would match nothing.
        exec(QStringLiteral("insert into B_%1PrsChange (UnitID,TheMonth,PrsID,AddDelType,boolDo) values (?,'202610',?,?,'0')")
                 .arg(QLatin1String(kind)),
             {U, QString::fromLatin1(prs), QString::fromUtf8(type)});
    }
    // A person's fees of a kind last month (fixed: nullptr for NULL).
    static void monthFees(const char* kind, const char* prs, const char* unitFee, const char* prsFee, const char* fixed)
    {
        // These are the amounts the clearing charges or refunds for an undone change. A NULL fixed
        // amount must count as zero there and not turn the whole sum into NULL.
        exec(QStringLiteral("insert into B_%1MonthPrs (UnitID,TheMonth,PrsID,UnitFee,PrsFee,InsureFixed) values (?,'202610',?,?,?,?)")
                 .arg(QLatin1String(kind)),
             {U, QString::fromLatin1(prs), QString::fromLatin1(unitFee), QString::fromLatin1(prsFee),
              fixed ? QVariant(QString::fromLatin1(fixed)) : QVariant()});
    }
    // A base change of a kind last month, not submitted.
    static void baseChangeNotSubmitted(const char* kind, const char* prs, const char* basic, const char* from, const char* unitRate,
                                       const char* prsRate)
    {
        // The clearing of a base change works on the difference between InsureBasic and FromBasic
        // at the rates stored here, so both bases have to be given.
        exec(QStringLiteral("insert into B_%1MonthChangeBasic (UnitID,TheMonth,PrsID,InsureBasic,FromBasic,UnitRate,PrsRate,"
                            "boolSubmit) values (?,'202610',?,?,?,?,?,'0')")
                 .arg(QLatin1String(kind)),
             {U, QString::fromLatin1(prs), QString::fromLatin1(basic), QString::fromLatin1(from), QString::fromLatin1(unitRate),
              QString::fromLatin1(prsRate)});
    }
    // Wage cells of the list: person, column, the amount stored.
    struct Cell {
        const char *prs, *column, *expected;
    };
    // QCOMPARE leaves only this helper when a cell differs. The test is marked as failed, but the
    // caller carries on with its next line.
    static void compareWages(std::initializer_list<Cell> cells)
    {
        for (const Cell& c : cells)
            QCOMPARE(wage(L, QString::fromLatin1(c.prs), QString::fromLatin1(c.column)), QString::fromLatin1(c.expected));
    }

    // A list of every kind of content: six kinds with their sub-types (A02
    // with a fixed personal amount on additions), three sub-units and none,
    // an A03 pause, the deduction carried from the list before, additions,
    // removals of a kind and of the whole person, base changes, back
    // payments, last month's changes not carried out (one of a person not
    // on the list), a negative net wage, and a second list of the same wage
    // month (the month's tax over both, a year-end bonus's normal wage)
    // unless the list is `alone` in its month.
    void everyKindOfList(const QString& type, bool alone)
    {
        octoberList();
        // Gives A02 a personal extra of 3.5 so that P2's addition below shows it as A02Fixed 3.50.
        exec(QStringLiteral("update D_InsureType set boolOther='1',PrsOtherPay=3.5 where InsureID='A02'"));
        exec(QStringLiteral("update D_InsureType set BoolBeforeSDS='1' where InsureID='A04'"));
        // The limits differ on purpose: A02 and A05 have floor and ceiling, A03 has neither, A04 a
        // floor only and A06 a ceiling only. Both ways of calculating must treat a missing limit
        // alike.
        exec(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,LowBasic,TopBasic) values ('A02','市区',2000,12000),"
                            "('A03','市区',null,null),('A04','市区',3100,null),('A05','市区',1500,9000),('A06','市区',null,20000)"));
        // Only boolBoon tells the list types apart; the rest of the content is the same for all of
        // them.
        exec(QStringLiteral("update B_WageListOrgin set boolBoon=? where WageListID=?"), {type, L});
        // The list of the earlier wage month is where the carried deduction comes from: its pbk2
        // becomes pbk1 on list L.
        list(QStringLiteral("G000009"), U, QStringLiteral("202609"), QStringLiteral("0"), QStringLiteral("202610"));
        if (!alone)
            list(QStringLiteral("G000011"), U, QStringLiteral("202610"), QStringLiteral("0"), QStringLiteral("202611"));
        // Columns are person, sub-unit, gross wage and a flag handed to person(). P5 has an empty
        // sub-unit and P7 a NULL one, so both forms of "no sub-unit" are covered.
        const char* people[][4] = {{"P1", "一部", "9800", "1"},    {"P2", "二部", "4300.55", "0"}, {"P3", "一部", "6100", "0"},
                                   {"P4", "二部", "15500", "0"},   {"P5", "", "3600", "0"},        {"P6", "一部", "100", "0"},
                                   {"P7", nullptr, "48000", "0"}, {"P8", "三部", "7200", "0"}};
        // The counter runs on across persons and kinds, so the bases spread out without any
        // randomness. The first is 1800 + 977 = 2777.50; the 17th wraps around, 17 × 977 = 16609,
        // to 1800 + 609 = 2409.50.
        int n = 0;
        for (const auto& p : people) {
            const QString id = QString::fromLatin1(p[0]);
            wagefix::person(id, id + QStringLiteral("某"), U, QString::fromLatin1(p[3]) == QLatin1String("1"));
            QList<QPair<QString, QVariant>> v{{"SubUnitName", p[1] ? QVariant(QString::fromUtf8(p[1])) : QVariant()},
                                              {"YFWage", QString::fromLatin1(p[2])}};
            for (const QString& k : InsureKinds()) {
                ++n;
                // P5 is not insured in A05, although a base is filled in for it. The calculation
                // must clear that base, which is checked at the end of the test.
                v << qMakePair(QStringLiteral("bool") + k, QVariant(k == QLatin1String("A05") && id == QLatin1String("P5")
                                                                         ? QStringLiteral("0") : QStringLiteral("1")))
                  << qMakePair(k + QStringLiteral("SubType"), QVariant(k == QLatin1String("A03") && n % 3 == 0
                                                                           ? QStringLiteral("医疗") : QStringLiteral("市区")))
                  << qMakePair(k + QStringLiteral("Basic"), QVariant(QStringLiteral("%1.50").arg(1800 + (n * 977) % 16000)))
                  << qMakePair(k + QStringLiteral("UnitRate"), QVariant(k == QLatin1String("A01") ? 16 : 2 + n % 5))
                  << qMakePair(k + QStringLiteral("PrsRate"), QVariant(k == QLatin1String("A01") ? 8 : 1));
            }
            v << qMakePair(QStringLiteral("A03Fixed"), QVariant(2));
            // P3 is removed as a person below, so this fee of 30 must be gone after the
            // calculation.
            if (id == QLatin1String("P3"))
                v << qMakePair(QStringLiteral("ManageFee"), QVariant(30));
            // A deduction of 900 against a gross wage of 100 forces a negative net wage. P6 is not
            // on the September list, so no carried amount replaces it.
            if (id == QLatin1String("P6"))
                v << qMakePair(QStringLiteral("pbk1"), QVariant(900));
            row(L, id, id + QStringLiteral("某"), v);
            // the other list of the month: a normal wage for each
            if (!alone)
                row(QStringLiteral("G000011"), id, id + QStringLiteral("某"), {{"YFWage", QStringLiteral("3000")}});
        }
        // P1 brings 55.10 over from September, while P2 is on that list without a pbk2. That
        // covers a carried amount and a missing one.
        row(QStringLiteral("G000009"), QStringLiteral("P1"), QStringLiteral("P1某"), {{"pbk2", QStringLiteral("55.10")}});
        row(QStringLiteral("G000009"), QStringLiteral("P2"), QStringLiteral("P2某"), {});
        // The columns shared by the changes are fixed here: sub-type 市区, base 5600 and rates 12
        // and 2. A person added in a kind must end up with base 5600 whatever the wage row held
        // before.
        const auto change = [](const char* prs, const char* kind, const char* changeType) {
            exec(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,TheMonth,PrsID,InsureType,ChangeType,InsureSubType,"
                                "InsureBasic,InsureUnitRate,InsurePrsRate) values (?,?,'202611',?,?,?,'市区',5600,12,2)"),
                 {L, U, QString::fromLatin1(prs), QString::fromLatin1(kind), QString::fromUtf8(changeType)});
        };
        change("P2", "A02", "增加");
        change("P8", "A01", "增加");
        // An empty kind removes the person from everything, unlike P4 on the next line, who leaves
        // A03 only.
        change("P3", "", "减少");
        change("P4", "A03", "减少");
        // One statement files two base changes: P5 goes to 5200 in A04 and P1 to 4100 in A06.
        exec(QStringLiteral("insert into B_WageChangeBasic (WageListID,UnitID,TheMonth,PrsID,InsureType,InsureBasic) values "
                            "(?,?,'202611','P5','A04',5200),(?,?,'202611','P1','A06',4100)"),
             {L, U, L, U});
        // Columns are person, kind, base and number of months. P1 has two back payments of one
        // kind, which must be added up and not replace each other.
        const char* backPays[][4] = {{"P1", "A01", "2860", "2"}, {"P1", "A01", "7345.50", "1"}, {"P4", "A04", "20000", "3"}};
        for (const auto& b : backPays)
            exec(QStringLiteral("insert into B_WageBKChange (WageListID,UnitID,TheMonth,PrsID,InsureType,InsureSubType,InsureBasic,"
                                "InsureUnitRate,InsurePrsRate,InsureBKMonth) values (?,?,'202611',?,?,'市区',?,16,8,?)"),
                 {L, U, QString::fromLatin1(b[0]), QString::fromLatin1(b[1]), QString::fromLatin1(b[2]), QString::fromLatin1(b[3])});
        undone("A01", "P7", "减少");
        undone("A01", "P8", "增加");
        // P9 is not on the list, so this removal cannot be cleared against a wage row and leads to
        // the clearing warning.
        undone("A01", "P9", "减少");
        // P7's undone removal costs the person 100 + 50 + 3 = 153.00, the PrsOtherFee10 checked at
        // the end.
        monthFees("A01", "P7", "100", "50", "3");
        monthFees("A01", "P8", "80", "40", nullptr);
        exec(QStringLiteral("insert into B_A01MonthBK (UnitID,TheMonth,PrsID,UnitFee,PrsFee,boolSubmit) values (?,'202610','P1',300,150,'0')"),
             {U});
        baseChangeNotSubmitted("A04", "P5", "3333", "3000", "9", "0.5");
    }

    // What a calculation stores, taken inside a transaction that is then
    // rolled back: the list's wage rows, fee rows, header and change rows.
    struct Stored
    {
        // Starts as false, so a transaction that could not be opened reads as a failed calculation
        // and not as an empty success.
        bool ok = false;
        QString message;
        QStringList warnings, rows;
    };
    // Runs a calculation against the fixture and takes back what it did. That lets one fixture
    // serve many runs that all begin with identical rows, a condition for comparing their results
    // at all.
    Stored calculated(const std::function<void(Stored*)>& calculate)
    {
        Stored s;
        if (!BeginTrans())
            return s;
        calculate(&s);
        // Each query with several rows has a fixed order, since the results are compared row by
        // row. Change rows are included because a calculation may touch them as well.
        for (const char* sql : {"select * from B_MonthWage where WageListID=? order by ID",
                                "select * from B_MonthUnitFee where WageListID=? order by SubUnitName",
                                "select * from B_WageListOrgin where WageListID=?",
                                "select * from B_WagePrsChange where WageListID=? order by PrsID,InsureType,ChangeType"})
            s.rows << StoredRowsText(QString::fromLatin1(sql), {L});
        // The rows have to be read before this point; afterwards the calculation's results no
        // longer exist.
        RollbackTrans();
        return s;
    }

private Q_SLOTS:
    // The tax table and the insurance kinds are set up for each test anew, because tests such as
    // changesOfTheListSetTheRows() alter D_InsureType.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        taxTable();
        kinds();
    }
    void cleanup() { db.reset(); }

    void onePassStoresWhatTheItemsOneByOneStore_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("alone");
        // List types "0" to "3" run with a second list in the same wage month. The extra row
        // repeats type "0" without that list, so the month's tax rests on L alone.
        for (const char* t : {"0", "1", "2", "3"})
            QTest::newRow(t) << QString::fromLatin1(t) << false;
        QTest::newRow("0 alone in its month") << QStringLiteral("0") << true;
    }
    void onePassStoresWhatTheItemsOneByOneStore()
    {
        QFETCH(QString, type);
        QFETCH(bool, alone);
        // The fixture is built once per data row. Every calculation compared in the loop runs
        // through calculated(), which restores it.
        everyKindOfList(type, alone);
        // The three low bits choose the items, so the loop covers every combination. Choice 5, for
        // example, is binary 101: insurance and net wage without income tax.
        for (int choice = 0; choice < 8; ++choice) {
            const bool insure = choice & 1, sds = choice & 2, factWage = choice & 4;
            const QString label = QStringLiteral("type %1, 保险 %2, 所得税 %3, 个人实发 %4").arg(type).arg(insure).arg(sds).arg(factWage);
            // the fee calculation workbench, with its progress positions
            QList<int> positions[2];
            Stored fee[2];
            // Index 0 holds the single pass and index 1 the run item by item, for the stored
            // results and for the progress positions alike.
            for (int byItem = 0; byItem < 2; ++byItem)
                fee[byItem] = calculated([&](Stored* s) {
                    // The range and the rate of 5 are given so that the pre-collected total and
                    // the gross-up take part in the comparison too.
                    CalcOptions o = options(QStringLiteral("202611-202612"));
                    o.rate = QStringLiteral("5");
                    o.insure = insure;
                    o.sds = sds;
                    o.factWage = factWage;
                    o.itemByItem = byItem == 1;
                    const Outcome r = CalculateList(U, L, o, [&](int at) { positions[byItem] << at; });
                    s->ok = r.ok;
                    s->message = r.message;
                    s->warnings = r.warnings;
                });
            QVERIFY2(fee[0].ok, qPrintable(label + QLatin1Char(' ') + fee[0].message));
            QCOMPARE(fee[1].ok, true);
            QCOMPARE(fee[0].warnings, fee[1].warnings);
            // The progress shown to the user must not depend on the way of calculating, so the
            // reported positions have to match in value and order.
            QCOMPARE(positions[0], positions[1]);
            // Comparing the full text of the rows also catches columns nobody listed. On a
            // mismatch the message names the choice and the first differing cells.
            QVERIFY2(fee[0].rows == fee[1].rows, qPrintable(label + QStringLiteral("\n") + firstDifference(fee[0].rows, fee[1].rows)));
            // the wage workbench (full mode) and the insurance-only one
            for (const wagebench::Bench bench : {wagebench::Bench::Wage, wagebench::Bench::Insurance}) {
                // The same comparison for the other workbench, once per bench. Its options carry
                // no range here, and only success and stored rows are compared.
                Stored wage[2];
                for (int byItem = 0; byItem < 2; ++byItem)
                    wage[byItem] = calculated([&](Stored* s) {
                        wagebench::CalcOptions o;
                        o.bench = bench;
                        o.rate = QStringLiteral("5");
                        o.insure = insure;
                        o.sds = sds;
                        o.factWage = factWage;
                        o.itemByItem = byItem == 1;
                        const wagebench::Outcome r = wagebench::CalculateList(U, L, o);
                        s->ok = r.ok;
                        s->message = r.message;
                    });
                QVERIFY2(wage[0].ok, qPrintable(label + QLatin1Char(' ') + wage[0].message));
                QCOMPARE(wage[1].ok, true);
                QVERIFY2(wage[0].rows == wage[1].rows,
                         qPrintable(label + QStringLiteral("\n") + firstDifference(wage[0].rows, wage[1].rows)));
            }
        }
        // the fixture's content took effect: the changes, the carried
        // deduction, the clearing and every kind's fees
        if (type == QLatin1String("0")) {
            // This run does not go through calculated(), so its results stay in the database for
            // wage() and the counts below. Two equal but empty results would pass the comparisons
            // above; these checks rule that out.
            QVERIFY(CalculateList(U, L, options()).ok);
            const struct {
                const char *prs, *column, *expected;
            } cells[] = {{"P1", "pbk1", "55.10"},    {"P2", "A02Fixed", "3.50"},      {"P3", "A01Basic", "0.00"},
                         {"P3", "ManageFee", "0.00"}, {"P4", "A03Basic", "0.00"},     {"P5", "A04Basic", "5200.00"},
                         {"P5", "A05Basic", "0.00"},  {"P7", "PrsOtherFee10", "153.00"}, {"P8", "A01Basic", "5600.00"}};
            for (const auto& c : cells)
                QCOMPARE(wage(L, QString::fromLatin1(c.prs), QString::fromLatin1(c.column)), QString::fromLatin1(c.expected));
            // Each kind needs at least one person with both a unit and a personal fee above zero.
            // Otherwise a kind left out by both ways of calculating would go unnoticed.
            for (const QString& k : InsureKinds())
                QVERIFY2(text(QStringLiteral("select count(*) from B_MonthWage where WageListID=? and Unit%1Fee>0 and Prs%1Fee>0").arg(k),
                              {L}) != QLatin1String("0"),
                         qPrintable(k));
            // Guards the fixture's negative net wage: P6 earns 100 and has 900 deducted.
            QVERIFY(text(QStringLiteral("select count(*) from B_MonthWage where WageListID=? and FactWage<0"), {L}) != QLatin1String("0"));
        }
    }

    void backPaymentsByTheFeeRulePerMonth()
    {
        octoberList();
        // A floor of 3100 and no ceiling: the base of 2860 is lifted to 3100, while 7345.50 stays
        // as it is.
        exec(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,LowBasic,TopBasic) values ('A04','市区医疗',3100,null)"));
        // The 999 here and the 5 on P2 are leftovers that the calculation has to replace. Adding
        // to them would show up in the amounts expected below.
        row(L, QStringLiteral("P1"), QStringLiteral("甲"), {{"boolA04", QStringLiteral("1")}, {"UBKA04Fee", 999}});
        row(L, QStringLiteral("P2"), QStringLiteral("乙"), {{"boolA04", QStringLiteral("1")}, {"PBKA04Fee", 5}});
        // The first four columns are person, sub-type, base and months. P2's sub-type 不明类型 has no
        // entry in D_InsureSubType.
        const char* rows[][5] = {{"P1", "市区医疗", "2860", "2", ""}, {"P1", "市区医疗", "7345.50", "1", ""}, {"P2", "不明类型", "5000", "1", ""}};
        for (const auto& r : rows)
            exec(QStringLiteral("insert into B_WageBKChange (WageListID,UnitID,TheMonth,PrsID,InsureType,InsureSubType,InsureBasic,"
                                "InsureUnitRate,InsurePrsRate,InsureBKMonth) values (?,?,'202611',?,'A04',?,?,9,2,?)"),
                 {L, U, QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromLatin1(r[2]), QString::fromLatin1(r[3])});
        const Outcome o = CalculateList(U, L, options());
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(o.message, kCalcDone);
        // 2860 held at the floor: 279.00 × 2 + 661.10 (661.095 rounded)
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("UBKA04Fee")), QStringLiteral("1219.10"));
        // The personal share at 2%: 3100 × 2% × 2 months = 124.00, plus 7345.50 × 2% = 146.91,
        // gives 270.91.
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("PBKA04Fee")), QStringLiteral("270.91"));
        // With an unknown sub-type no fee rule applies. Both shares become 0.00, and P2's leftover
        // 5 is cleared too, so no old amount survives.
        QCOMPARE(wage(L, QStringLiteral("P2"), QStringLiteral("UBKA04Fee")), QStringLiteral("0.00"));
        QCOMPARE(wage(L, QStringLiteral("P2"), QStringLiteral("PBKA04Fee")), QStringLiteral("0.00"));
        // A04 is the only kind with a back payment here, so UBK3 has to equal its unit share.
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("UBK3")), QStringLiteral("1219.10"));
    }

    void changesOfTheListSetTheRows()
    {
        octoberList();
        // Gives A01 a personal extra of 3.5, which P1 must receive as A01Fixed through the
        // addition.
        exec(QStringLiteral("update D_InsureType set boolOther='1',PrsOtherPay=3.5 where InsureID='A01'"));
        // P1 is not insured in A03 but still has a base of 4000 and a fixed amount of 2. Both must
        // be set to zero, or they would go on looking like a valid insurance.
        row(L, QStringLiteral("P1"), QStringLiteral("甲"),
            {{"boolA01", QStringLiteral("1")}, {"A01Basic", 4000}, {"A03Basic", 4000}, {"boolA03", QStringLiteral("0")},
             {"A03Fixed", 2}});
        row(L, QStringLiteral("P2"), QStringLiteral("乙"),
            {{"boolA01", QStringLiteral("1")}, {"A01Basic", 5000}, {"ManageFee", 30}, {"YFWage", 6000}});
        row(L, QStringLiteral("P3"), QStringLiteral("丙"), {{"boolA01", QStringLiteral("1")}, {"A01Basic", 5000}});
        // The same columns fit both change tables, so one helper fills either. Sub-type and the
        // rates of 20 and 8 are fixed; a base of QVariant() is stored as NULL.
        const auto change = [](const char* table, const char* prs, const char* kind, const char* type, const QVariant& basic) {
            exec(QStringLiteral("insert into %1 (WageListID,UnitID,TheMonth,PrsID,InsureType,ChangeType,InsureSubType,InsureBasic,"
                                "InsureUnitRate,InsurePrsRate) values (?,?,'202611',?,?,?,'市区',?,20,8)")
                     .arg(QLatin1String(table)),
                 {L, U, QString::fromLatin1(prs), QString::fromLatin1(kind), QString::fromUtf8(type), basic});
        };
        change("B_WagePrsChange", "P1", "A01", "增加", 6000);
        // A removal of the whole person has no kind and no base. It must clear P2's A01 base and
        // the management fee of 30.
        change("B_WagePrsChange", "P2", "", "减少", QVariant());
        change("B_WageChangeBasic", "P3", "A01", "", 7000);
        CalcOptions o = options();
        // Net wages are switched off to show that the list's changes reach the rows without that
        // item.
        o.factWage = false;
        QVERIFY(CalculateList(U, L, o).ok);
        // For P1 the addition replaces the base of 4000, and 6000 × 20% = 1200.00 shows that the
        // fee is calculated after the change was applied. For P3 only the base is checked, raised
        // from 5000 to 7000.
        const struct {
            const char *prs, *column, *expected;
        } cells[] = {{"P1", "A01Basic", "6000.00"}, {"P1", "A01UnitRate", "20.00"}, {"P1", "A01Fixed", "3.50"},
                     {"P1", "A03Basic", "0.00"},    {"P1", "A03Fixed", "0.00"},    {"P1", "UnitA01Fee", "1200.00"},
                     {"P2", "A01Basic", "0.00"},    {"P2", "ManageFee", "0.00"},   {"P2", "UnitA01Fee", "0.00"},
                     {"P3", "A01Basic", "7000.00"}};
        for (const auto& c : cells)
            QCOMPARE(wage(L, QString::fromLatin1(c.prs), QString::fromLatin1(c.column)), QString::fromLatin1(c.expected));
    }

    void carriedDeductionComesFromTheEarlierWageMonth()
    {
        octoberList();
        list(QStringLiteral("G000009"), U, QStringLiteral("202609"), QStringLiteral("0"), QStringLiteral("202610"));
        row(QStringLiteral("G000009"), QStringLiteral("P1"), QStringLiteral("甲"), {{"pbk2", QStringLiteral("55.00")}});
        // Both persons start with a typed deduction. P1 is on the September list, so 12 gives way
        // to 55.00; P2 is not, so the 7 stays.
        row(L, QStringLiteral("P1"), QStringLiteral("甲"), {{"YFWage", 1000}, {"pbk1", 12}});
        row(L, QStringLiteral("P2"), QStringLiteral("乙"), {{"YFWage", 1000}, {"pbk1", 7}});
        QVERIFY(CalculateList(U, L, options()).ok);
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("pbk1")), QStringLiteral("55.00"));
        QCOMPARE(wage(L, QStringLiteral("P2"), QStringLiteral("pbk1")), QStringLiteral("7.00"));
        // 1000 − 55.00 = 945.00: the deduction has to be carried over before the net wage is
        // calculated, otherwise the old 12 would be used.
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("FactWage")), QStringLiteral("945.00"));
    }

    void lastMonthsChangesNotCarriedOutAreCleared()
    {
        octoberListOfThree();
        undone("A01", "P1", "减少");
        undone("A01", "P2", "增加");
        // A removal not carried out means that P1 was still insured, so the person pays
        // everything: 100 + 50 + 3 = 153.00, with nothing for the unit.
        monthFees("A01", "P1", "100", "50", "3");
        // An addition not carried out is refunded instead: 80 to the unit and 40 to the person,
        // both as negative amounts. The NULL fixed amount adds nothing.
        monthFees("A01", "P2", "80", "40", nullptr);
        // The difference of 3333 − 3000 = 333 is refunded at the stored rates: 333 × 16% = 53.28
        // for the unit and 333 × 0.5% = 1.665, rounded to 1.67, for the person.
        baseChangeNotSubmitted("A01", "P3", "3333", "3000", "16", "0.5");
        Outcome o = CalculateList(U, L, options());
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(o.warnings, QStringList());
        compareWages({{"P1", "PrsOtherFee10", "153.00"},
                      {"P1", "UnitOtherFee10", "0.00"},
                      {"P2", "UnitOtherFee10", "-80.00"},
                      {"P2", "PrsOtherFee10", "-40.00"},
                      {"P3", "UnitOtherFee10", "-53.28"},
                      {"P3", "PrsOtherFee10", "-1.67"}});
        // a removal of a person not on this list: said once, the calculation goes on
        undone("A01", "P9", "减少");
        // Calculating the same list twice must not add the clearing twice: P1 still shows 153.00
        // below, not 306.00.
        o = CalculateList(U, L, options());
        QVERIFY(o.ok);
        QCOMPARE(o.warnings, QStringList{kClearingWarning});
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("PrsOtherFee10")), QStringLiteral("153.00"));
    }

    void lastMonthsChangesOfSeveralKindsAreClearedTogether()
    {
        octoberListOfThree();
        // P1 both removed and added in A03, neither carried out: the month's
        // fees come back to the person once and are refunded once
        undone("A03", "P1", "减少");
        undone("A03", "P1", "增加");
        // The removal charges P1 10 + 5 + 1 = 16. The addition refunds 10 to the unit and 5 + 1 =
        // 6 to the person. What remains is -10.00 for the unit and 16 − 6 = 10.00 for the person.
        monthFees("A03", "P1", "10", "5", "1");
        // The base rose by 1000, so at 10% and 5% the refunds are 100.00 and 50.00. A06 is cleared
        // in the same run as A03 and must not mix with P1's amounts.
        baseChangeNotSubmitted("A06", "P3", "2000", "1000", "10", "5");
        // removals of persons not on this list in two kinds: said once for each
        undone("A02", "P8", "减少");
        undone("A06", "P9", "减少");
        const Outcome o = CalculateList(U, L, options());
        QVERIFY2(o.ok, qPrintable(o.message));
        // The warning is given once per kind with an unmatched person, here A02 and A06, and the
        // text does not name the kind.
        QCOMPARE(o.warnings, (QStringList{kClearingWarning, kClearingWarning}));
        compareWages({{"P1", "UnitOtherFee10", "-10.00"},
                      {"P1", "PrsOtherFee10", "10.00"},
                      {"P2", "UnitOtherFee10", "0.00"},
                      {"P2", "PrsOtherFee10", "0.00"},
                      {"P3", "UnitOtherFee10", "-100.00"},
                      {"P3", "PrsOtherFee10", "-50.00"}});
    }

    void unitTotalAndThePreCollectedTotal()
    {
        // a client whose summary rows the engine leaves as they are typed
        octoberList(QStringLiteral("其他"));
        exec(QStringLiteral("update A_SysPara set SettingValue='90' where SettingName='ShengMediFee'"));
        // Confirms that the changed setting is the one GetSysPara returns, before any amount is
        // calculated with it.
        QCOMPARE(GetSysPara(QStringLiteral("ShengMediFee"), QString()), QStringLiteral("90"));
        row(L, QStringLiteral("P1"), QStringLiteral("甲"), {{"A04SubType", QStringLiteral("省医疗")}, {"ManageFee", 40}});
        row(L, QStringLiteral("P2"), QStringLiteral("乙"), {{"A04SubType", QStringLiteral("省医疗")}, {"ManageFee", 20}});
        row(L, QStringLiteral("P3"), QStringLiteral("丙"), {{"A04SubType", QStringLiteral("省医疗")}});
        exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,SubUnitName,YFWage,UnitA01Fee,ManageFee,UnitGBTotalFee) "
                            "values (?,?,'',4200,672,120,18)"),
             {L, U});
        exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,SubUnitName,YFWage,PrsA01Fee,UnitA01Fee,ManageFee,PBK3) "
                            "values (?,?,'三组',0,160,320,60,12)"),
             {L, U});
        // CalculateUnitTotal addresses a summary row by its ID, not by sub-unit name, so the ID of
        // 三组 is looked up first.
        const qlonglong group3 =
            text(QStringLiteral("select ID from B_MonthUnitFee where WageListID=? and SubUnitName='三组'"), {L}).toLongLong();
        const QString range = QStringLiteral("202611-202701");
        Outcome o = CalculateUnitTotal(U, L, group3, QStringLiteral("0"), range);
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(fee(L, QStringLiteral("三组"), QStringLiteral("CompoYLJ")), QStringLiteral("180.00"));
        // Only the summary row passed by ID receives the amount; the row without a sub-unit stays
        // NULL.
        QCOMPARE(fee(L, QString(), QStringLiteral("CompoYLJ")), QStringLiteral("NULL"));
        QCOMPARE(listText(QStringLiteral("Remark")), range);
        // Monthly items count three times: 3 × (4200 + 672 + 320 + 120 + 60 + 160) = 16596. The 18
        // and the 12 are added once, giving 16626, and the 180.00 just stored is added once as
        // well: 16806.00.
        QCOMPARE(listMoney(QStringLiteral("TotalFee")), QStringLiteral("16806.00"));
        o = CalculateList(U, L, options(range));
        QVERIFY2(o.ok, qPrintable(o.message));
        // After the full calculation the total is 16626.00, which is the earlier 16806.00 without
        // the 180.00.
        QCOMPARE(listMoney(QStringLiteral("TotalFee")), QStringLiteral("16626.00"));
        // a bad range: nothing calculated, the stored range kept
        exec(QStringLiteral("update B_MonthWage set pbk1=3 where WageListID=?"), {L});
        // Three ways to be wrong: start after end, the wrong form, and a month 13 that has the
        // right number of digits but is no month.
        const struct {
            const char *remark, *message;
        } bad[] = {{"202701-202611", "开始月份不能大于结束月份！"},
                   {"2026-11", "预收月份格式不正确，应为yyyyMM-yyyyMM！"},
                   {"202613-202701", "预收月份格式不正确，应为yyyyMM-yyyyMM！"}};
        for (const auto& b : bad) {
            o = CalculateList(U, L, options(QString::fromLatin1(b.remark)));
            QVERIFY(!o.ok);
            QCOMPARE(o.message, QString::fromUtf8(b.message));
            // The same range is refused by all three entry points, the list calculation, the unit
            // total and saving the header, and with the same text each time.
            QCOMPARE(CalculateUnitTotal(U, L, group3, QStringLiteral("0"), QString::fromLatin1(b.remark)).message,
                     QString::fromUtf8(b.message));
            QCOMPARE(SaveListRow(L, {{QStringLiteral("Remark"), QString::fromLatin1(b.remark)}}), QString::fromUtf8(b.message));
        }
        // None of the refused calls may have touched the header, so the last good range is still
        // stored.
        QCOMPARE(listText(QStringLiteral("Remark")), range);
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("pbk1")), QStringLiteral("3.00"));
        // an empty range counts one month: the summary rows' own totals
        QCOMPARE(RemarkMonths(QString()), 1);
        // Counts both ends across the year: 202611, 202612 and 202701 make three months.
        QCOMPARE(RemarkMonths(range), 3);
        // SaveListRow returns an empty string on success and the refusal message otherwise, so
        // comparing with QString() means "saved".
        QCOMPARE(SaveListRow(L, {{QStringLiteral("Remark"), QString()}, {QStringLiteral("TotalFee"), QStringLiteral("12.5")}}),
                 QString());
        QCOMPARE(listMoney(QStringLiteral("TotalFee")), QStringLiteral("12.50"));
    }

    // 预收费用合计 too large for its column (a pasted identity number) is
    // refused by name before binding, the stored total kept.
    void aPrecollectedTotalTooLargeIsRefusedByName()
    {
        octoberList();
        // Stores a known total first, so the loop can tell a refused save from one that wrote
        // something.
        QCOMPARE(SaveListRow(L, {{QStringLiteral("TotalFee"), QStringLiteral("12.5")}}), QString());
        // Values of 18 and 17 digits and a long negative one: the limit of 16 integer digits
        // applies on both sides of zero.
        for (const char* typed : {"123456789012345678", "12345678901234567", "-99999999999999999"}) {
            // The message repeats the value as typed. The range in the same call is valid, so the
            // refusal comes from the total alone.
            QCOMPARE(SaveListRow(L, {{QStringLiteral("Remark"), QString()}, {QStringLiteral("TotalFee"), QString::fromLatin1(typed)}}),
                     QStringLiteral("预收费用合计的值'%1'超出范围（最多 16 位整数）").arg(QString::fromLatin1(typed)));
            QCOMPARE(listMoney(QStringLiteral("TotalFee")), QStringLiteral("12.50"));
        }
        // A blank entry is no error but clears the total: it is stored as NULL, not as 0.00.
        QCOMPARE(SaveListRow(L, {{QStringLiteral("TotalFee"), QStringLiteral(" ")}}), QString());
        QCOMPARE(listMoney(QStringLiteral("TotalFee")), QStringLiteral("NULL"));
    }

    void submitAndDeleteOnlyWhileOpen()
    {
        octoberList();
        row(L, QStringLiteral("P1"), QStringLiteral("甲"), {{"YFWage", 100}});
        // This change row belongs to the list and is there for the delete at the end of the test,
        // which must detach it and not remove it.
        exec(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,TheMonth) values (?,?,'202611')"), {L, U});
        // SubmitRefusal gives the reason without trying to submit, and SubmitList must refuse for
        // the same reason on its own.
        QCOMPARE(SubmitRefusal(L), QStringLiteral("当前工资没有计算完成，不能提交！"));
        QCOMPARE(SubmitList(L).message, QStringLiteral("当前工资没有计算完成，不能提交！"));
        QVERIFY(CalculateList(U, L, options()).ok);
        // The negative net wage is set after the calculation, since a new calculation would
        // overwrite it.
        exec(QStringLiteral("update B_MonthWage set FactWage=-5 where WageListID=?"), {L});
        QCOMPARE(SubmitList(L).message, QStringLiteral("存在负数工资没有处理，不能提交！"));
        // Once boolDone is set, a negative net wage counts as settled and no longer stands in the
        // way of submitting.
        exec(QStringLiteral("update B_MonthWage set boolDone='1',DoneType='Single' where WageListID=?"), {L});
        const Outcome o = SubmitList(L);
        QVERIFY(o.ok);
        QCOMPARE(o.message, QStringLiteral("提交成功！"));
        // Submitting sets boolSubmit to '2'. From then on submitting again, deleting and
        // calculating are all refused, as the next three checks show.
        QCOMPARE(listText(QStringLiteral("boolSubmit")), QStringLiteral("2"));
        QVERIFY(!SubmitList(L).ok);
        QVERIFY(!DeleteList(L).ok);
        QVERIFY(!CalculateList(U, L, options()).ok);
        // an open list: its rows go, its change rows stay without it
        exec(QStringLiteral("update B_WageListOrgin set boolSubmit='0' where WageListID=?"), {L});
        QCOMPARE(DeleteList(L).message, QStringLiteral("删除成功！"));
        for (const char* t : {"B_MonthWage", "B_WageListOrgin", "B_MonthUnitFee"})
            QCOMPARE(text(QStringLiteral("select count(*) from %1 where WageListID=?").arg(QLatin1String(t)), {L}), QStringLiteral("0"));
        // The change row survives with its WageListID set to NULL, so the filed change is not lost
        // together with the list.
        QCOMPARE(text(QStringLiteral("select count(*) from B_WagePrsChange where WageListID is null")), QStringLiteral("1"));
    }

    void aFailureChangesNothing()
    {
        octoberList();
        list(QStringLiteral("G000009"), U, QStringLiteral("202609"), QStringLiteral("0"), QStringLiteral("202610"));
        row(QStringLiteral("G000009"), QStringLiteral("P1"), QStringLiteral("甲"), {{"pbk2", 55}});
        // The typed 12 would be replaced by the carried 55 in a successful run. Finding 12.00
        // afterwards shows that the carry-over was undone or never kept.
        row(L, QStringLiteral("P1"), QStringLiteral("甲"), {{"YFWage", 1000}, {"pbk1", 12}});
        exec(QStringLiteral("insert into B_WageChangeBasic (WageListID,UnitID) values (?,?)"), {L, U});
        // the engine's summary item fails (a gross-up rate that is no number)
        CalcOptions bad = options(QStringLiteral("202611-202612"));
        bad.rate = QStringLiteral("x");
        Outcome o = CalculateList(U, L, bad);
        QVERIFY(!o.ok);
        // Only the start of the message is compared, because text about the cause may follow it.
        QVERIFY2(o.message.startsWith(QStringLiteral("计算失败，本次操作未做任何修改！")), qPrintable(o.message));
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("pbk1")), QStringLiteral("12.00"));
        // The net wage was never calculated before, so NULL proves that no part of the failed run
        // remained.
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("FactWage")), QStringLiteral("NULL"));
        QCOMPARE(listText(QStringLiteral("coalesce(Remark,'-')")), QStringLiteral("-"));
        // the delete's last statement fails
        exec(QStringLiteral("drop table B_WageChangeBasic"));
        // Without the table the last statement of the delete cannot run. The wage row and the list
        // header must both still be there, although their deletion comes earlier.
        o = DeleteList(L);
        QVERIFY(!o.ok);
        QVERIFY2(o.message.startsWith(QStringLiteral("删除失败，本次操作未做任何修改！")), qPrintable(o.message));
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthWage where WageListID=?"), {L}), QStringLiteral("1"));
        QCOMPARE(listText(QStringLiteral("UnitID")), U);
    }

    void settlementsOfNegativeNetWages()
    {
        octoberList();
        row(L, QStringLiteral("P1"), QStringLiteral("甲"),
            {{"YFWage", QStringLiteral("2150.00")}, {"FactWage", QStringLiteral("-310.50")}, {"pbk1", 90}});
        // The net wage of -352 is made up of 240 + 64 + 13 + 35, three personal fees and the old
        // deduction, against a gross wage of zero.
        row(L, QStringLiteral("P2"), QStringLiteral("乙"),
            {{"YFWage", 0}, {"FactWage", -352}, {"PrsA01Fee", 240}, {"PrsA04Fee", 64}, {"PrsA05Fee", 13}, {"pbk1", 35}});
        const auto id = [](const char* prs) {
            return text(QStringLiteral("select ID from B_MonthWage where WageListID=? and PrsID=?"), {L, QString::fromLatin1(prs)})
                .toLongLong();
        };
        using wagebench::Settlement;
        QVERIFY(wagebench::Settle(Settlement::ShortfallAdvance, id("P1")).ok);
        // The whole shortfall is advanced: pbk2 takes 310.50, the net wage without its sign, and
        // the old deduction of 90 in pbk1 is cleared.
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("pbk2")), QStringLiteral("310.50"));
        QCOMPARE(wage(L, QStringLiteral("P1"), QStringLiteral("pbk1")), QStringLiteral("0.00"));
        QCOMPARE(text(QStringLiteral("select DoneType from B_MonthWage where ID=?"), {id("P1")}), QStringLiteral("Wage1"));
        QVERIFY(wagebench::Settle(Settlement::InsuranceAdvance, id("P2")).ok);
        // Only part of the shortfall is advanced here: 240 + 64 + 35 = 339.00. The A05 fee of 13
        // stays out, so the result is not the full 352.
        QCOMPARE(wage(L, QStringLiteral("P2"), QStringLiteral("pbk2")), QStringLiteral("339.00"));
        QCOMPARE(text(QStringLiteral("select DoneType from B_MonthWage where ID=?"), {id("P2")}), QStringLiteral("Wage"));
        // A row can be settled once. A second settlement is refused with a message and does not
        // replace the first.
        QCOMPARE(wagebench::Settle(Settlement::InsuranceAdvance, id("P2")).message,
                 QStringLiteral("此人员已经做过处理，不能重复处理！"));
    }

    void printVariables()
    {
        client(U);
        // A NULL management fee must reach the print form as "0", not as an empty text.
        exec(QStringLiteral("update E_UnitInfo set CWCode='CW1',ManageFee=null where UnitID=?"), {U});
        // Two wage items, one in use and one not: XM1 must appear under its field name with the
        // item's name as value, while XM2 must be absent.
        exec(QStringLiteral("insert into D_WageItem (unitid,orderid,itemname,ifuse,fieldname) values (?,1,'岗位工资','1','XM1'),"
                            "(?,2,'未用','0','XM2')"),
             {U, U});
        PrintContext c;
        c.unitId = U;
        c.unitName = QStringLiteral("单位U001");
        c.subUnit = QStringLiteral("三组");
        c.theMonth = QStringLiteral("202611");
        c.remark = QStringLiteral("202611-202701");
        c.feeWageMonth = QStringLiteral("202610");
        c.operatorName = QStringLiteral("张会计");
        // Turns the list of name and value pairs into a hash for lookups. The order is lost, and a
        // name given twice would keep its last value.
        const auto vars = [](PrintEntry e, const PrintContext& ctx) {
            QHash<QString, QString> h;
            for (const auto& [name, value] : PrintVariables(e, ctx))
                h.insert(name, value);
            return h;
        };
        QHash<QString, QString> v = vars(PrintEntry::SubSummary, c);
        QCOMPARE(v.value(QStringLiteral("MonthCount")), QStringLiteral("3"));
        QCOMPARE(v.value(QStringLiteral("EndMonth")), QStringLiteral("202701"));
        QCOMPARE(v.value(QStringLiteral("EndMonthAdd1")), QStringLiteral("202702"));
        // Two months after 202611 is 202701, so the month arithmetic has to carry into the next
        // year. EndMonthAdd1 starts from the end of the range instead, 202701, and gives 202702.
        QCOMPARE(v.value(QStringLiteral("TheMonthAdd2")), QStringLiteral("202701"));
        QCOMPARE(v.value(QStringLiteral("MonthSplit")), QStringLiteral("-"));
        QCOMPARE(v.value(QStringLiteral("UnitName")), c.unitName);
        QCOMPARE(v.value(QStringLiteral("UManageFee")), QStringLiteral("0"));
        QCOMPARE(v.value(QStringLiteral("CWCode")), QStringLiteral("CW1"));
        // contains() is used because value() returns an empty text for a missing name as well.
        // A05N belongs to the sub-unit summary and must be missing from the plain summary below.
        QVERIFY(v.contains(QStringLiteral("A05N")));
        QVERIFY(!v.contains(QStringLiteral("OprName")));
        v = vars(PrintEntry::Summary, c);
        QVERIFY(!v.contains(QStringLiteral("A05N")));
        QCOMPARE(v.value(QStringLiteral("A01N")), QStringLiteral("0"));
        // From here on the range is empty: the month count falls back to 1, EndMonth is not
        // passed, and MonthSplit is passed but empty.
        c.remark.clear();
        v = vars(PrintEntry::Detail1, c);
        QCOMPARE(v.value(QStringLiteral("MonthCount")), QStringLiteral("1"));
        QVERIFY(v.contains(QStringLiteral("MonthSplit")));
        QCOMPARE(v.value(QStringLiteral("MonthSplit")), QString());
        QVERIFY(!v.contains(QStringLiteral("EndMonth")));
        // With a sub-unit chosen, the detail form prints its name in place of the client's. The
        // summary above kept the client's name for the same context.
        QCOMPARE(v.value(QStringLiteral("UnitName")), QStringLiteral("三组"));
        QCOMPARE(v.value(QStringLiteral("XM1")), QStringLiteral("岗位工资"));
        QVERIFY(!v.contains(QStringLiteral("XM2")));
        QCOMPARE(v.value(QStringLiteral("OprName")), QStringLiteral("张会计"));
        c.subUnit = QStringLiteral("全部");   // every sub-unit: the company's name
        QCOMPARE(vars(PrintEntry::Detail1, c).value(QStringLiteral("UnitName")), c.unitName);
    }
};

// As the test class is declared in this source file, its moc output is included after it; without
// that the Q_OBJECT members would be undefined when linking.
CORVANE_TEST_MAIN(TestFeeCalc)
#include "test_fee_calc.moc"
