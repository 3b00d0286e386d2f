// The wage engine on a small dispatch client: contributions within the
// sub-type's limits, income tax, net pay, management fee and the client's
// fee rows, exact to the fen on both engines; the tax of a month with
// several lists, the year-end bonus, the refusals; a failed write keeps
// the list as it was.
#include "accounts/logic/ledger_rows.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "foundation/transactions.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/logic/tax_brackets.h"
#include "wages/logic/wage_calc.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace wagefix;

namespace {
// figures() spells this list ID out in its SQL instead of using L, so the two have to change
// together.
const QString L = QStringLiteral("G000001");
const QString U = QStringLiteral("U001");

// Runs a step of the engine as its callers run it: in one transaction that
// holds the client's lists.
template <typename Step>
bool onClientLists(const QString& unitId, Step&& step)
{
    // The transaction has to be open before the lock is asked for, and the lock held before the
    // step reads, so that what the step reads and writes belongs to one unit of work.
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    // A false from here leaves the caller's error text untouched, because the step has not run
    // yet. A test that prints an empty error has most likely stopped at this point.
    if (!guard.started() || !ledger::LockClientLists(unitId))
        return false;
    // The step reports failure by its return value. Rolling back here is what undoes rows it wrote
    // before it failed; aFailedWriteKeepsTheList() depends on it.
    if (!step()) {
        guard.rollback();
        return false;
    }
    // The result of the commit is the result of the whole run, so a step that went well still
    // counts as failed when its writes cannot be committed.
    return guard.commit();
}
bool calcList(const QString& unitId, const QString& listId, const QString& item, const QString& rate, QString* error = nullptr)
{
    // The lambda captures by reference, which holds because onClientLists() calls it before
    // returning and does not keep it.
    return onClientLists(unitId, [&] { return wagecalc::CalcWageList(unitId, listId, item, rate, error); });
}
// Takes several items in one call, and a Pass whose prepare hook may change the rows in the same
// call. Without a Pass the items run on the rows as they are stored.
bool calcItems(const QString& unitId, const QString& listId, const QStringList& items, const QString& rate, QString* error,
               const wagecalc::Pass& pass = {})
{
    return onClientLists(unitId, [&] { return wagecalc::CalcWageListItems(unitId, listId, items, rate, error, pass); });
}
}  // namespace

// The tests use two sets of data: client U with list L and the persons E, F and G for the whole
// engine, and client U009 with the single person T for tax alone. Amounts are compared as text
// with two decimals, so a stored 0.00 and a NULL count as different results.
class TestWageCalc : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // E (sub-unit ''), F (sub-unit '', A03 paused), G (二部); F and G take E's rates.
    void normalList() { engineList(L, U); }
    // Every column of the list's rows and fee rows (fee rows without their key).
    static QString figures()
    {
        // One long text makes two states of the list comparable with a single QCOMPARE. It grows
        // by a "name=value;" pair for each column and a line break for each row.
        QString out;
        for (const QString& table : {QStringLiteral("B_MonthWage"), QStringLiteral("B_MonthUnitFee")}) {
            QSqlQuery q(Connection());
            q.setForwardOnly(true);
            // The fixed order makes two snapshots comparable: the person rows go by their ID, the
            // fee rows by sub-unit, as their own ID is not part of the snapshot. A failed query
            // returns its error text, which then shows up in the comparison.
            if (!q.exec(QStringLiteral("select * from %1 where WageListID='G000001' order by %2")
                            .arg(table, table == QLatin1String("B_MonthWage") ? QStringLiteral("ID") : QStringLiteral("SubUnitName"))))
                return q.lastError().text();
            while (q.next()) {
                const QSqlRecord rec = q.record();
                // The ID of a fee row is left out because a recalculation replaces these rows, and
                // equal figures may then stand under other keys. NULL is written as a word to keep
                // it apart from an empty text.
                for (int i = 0; i < rec.count(); ++i)
                    if (table == QLatin1String("B_MonthWage") || rec.fieldName(i).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                        out += rec.fieldName(i) + QLatin1Char('=') + (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString()) +
                               QLatin1Char(';');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }
    // Runs the items on list L with a rate of 5 and expects success. QVERIFY2 leaves only this
    // helper when it fails, so the calling test runs on and may report further mismatches that
    // stem from the first one.
    void calculate(const QStringList& items = wagecalc::NormalListItems())
    {
        QString error;
        QVERIFY2(calcItems(U, L, items, QStringLiteral("5"), &error), qPrintable(error));
    }

    // One uninsured person's list of the wage month with its gross wage (and tax typed).
    void taxList(const QString& id, const QString& type, const QString& gross, const QVariant& sds = QVariant())
    {
        // The wage month and the person are the same for every list made here, which is what lets
        // the engine see several of them as one month of one person.
        list(id, QStringLiteral("U009"), QStringLiteral("202603"), type);
        row(id, QStringLiteral("T"), QStringLiteral("王五"), {{"YFWage", gross}, {"SDS", sds}});
    }
    // Gives either the refusal text or the tax stored on the row, so that a test can compare both
    // outcomes with one expected string. The tax is read from SDS for the item YearSDS as well.
    QString taxOf(const QString& id, const QString& item = QStringLiteral("SDS"))
    {
        QString error;
        if (!calcList(QStringLiteral("U009"), id, item, QStringLiteral("0"), &error))
            return error;
        return wage(id, QStringLiteral("T"), QStringLiteral("SDS"));
    }

private Q_SLOTS:
    void init()
    {
        // A data-driven test passes here once for each data row, so changes to brackets, settings
        // or triggers made by one row do not reach the next. The database has to exist before the
        // fixture fills it.
        db = std::make_unique<TestDatabase>();
        taxTable();
        kinds();
    }
    // Releases the database before the next init(). The assignment there builds the new object
    // before it drops the old one, so without this two would exist at once.
    void cleanup() { db.reset(); }

    void normalListToTheFen()
    {
        normalList();
        calculate();
        // E's figures hang together: 9800.00 gross less 1200.00, 129.01, the fixed 3.00 and the
        // threshold 3500 leaves 4967.99 taxable; 20% less 555 gives 438.60. The net pay is 9800.00
        // - 1200.00 - 129.01 - 3.00 - 438.60 = 8029.39, and A03Fee is 580.55 + 129.01 + 3.00 =
        // 712.56.
        const struct {
            const char *prs, *column, *expected;
        } persons[] = {
            {"E", "UnitA01Fee", "2400.00"}, {"E", "PrsA01Fee", "1200.00"},  // base held at the ceiling
            {"E", "UnitA03Fee", "580.55"},  {"E", "PrsA03Fee", "129.01"},   // half away from zero
            {"F", "UnitA01Fee", "400.00"},  {"F", "PrsA01Fee", "200.00"},   // base held at the floor
            {"F", "UnitA03Fee", "180.00"},  {"F", "PrsA03Fee", "0.00"},     // paused: no personal share
            {"G", "UnitA03Fee", "0.00"},    {"G", "PrsA03Fee", "0.00"},     // no base
            {"E", "SDS", "438.60"},         {"E", "FactWage", "8029.39"},  {"E", "A03Fee", "712.56"},
            {"F", "SDS", "0.00"},           {"F", "FactWage", "2250.00"},  {"G", "FactWage", "-150.00"},
            {"E", "ManageFee", "40.00"},    {"F", "pbk3", "0.00"},         {"E", "GBTotalFee", "0.00"},
        };
        // QVERIFY2 is used for its message, which names the person and the column; a plain
        // comparison inside the loop would not tell which entry failed.
        for (const auto& p : persons)
            QVERIFY2(wage(L, QString::fromLatin1(p.prs), QString::fromLatin1(p.column)) == QString::fromLatin1(p.expected),
                     qPrintable(QStringLiteral("%1 %2: %3").arg(p.prs, p.column, wage(L, p.prs, p.column))));
        // The row '' adds up E and F: 8029.39 + 2250.00 = 10279.39. Its MonthFee1 is 15960.55,
        // plus 5% of that (798.03), plus 80.00 management fee, which bears no 5%: 16838.58. 二部
        // holds G alone: 700.00 + 35.00 + 40.00 = 775.00, and G's net pay of -150.00 appears there
        // as 0.00.
        const struct {
            const char *sub, *column, *expected;
        } fees[] = {
            {"", "PrsA01Fee", "1400.00"},   {"", "FactWage", "10279.39"}, {"", "ManageFee", "80.00"},
            {"", "TieShui", "798.03"},      {"", "MonthFee1", "16838.58"}, {"", "PrsCount", "2.00"},
            {"", "A03Fixed", "3.00"},       {"二部", "PrsA01Fee", "0.00"},  {"二部", "FactWage", "0.00"},
            {"二部", "MonthFee1", "775.00"}, {"二部", "UnitA01Fee", "400.00"},
        };
        // The sub-unit is read as UTF-8 because 二部 is not Latin-1; decoded like the column names
        // it would match no fee row.
        for (const auto& f : fees)
            QVERIFY2(fee(L, QString::fromUtf8(f.sub), QString::fromLatin1(f.column)) == QString::fromLatin1(f.expected),
                     qPrintable(QStringLiteral("%1 %2: %3").arg(QString::fromUtf8(f.sub), f.column,
                                                                fee(L, QString::fromUtf8(f.sub), f.column))));
        // Both months of the list are carried onto the fee row. They differ in this fixture
        // (202602 and 202601), so a mix-up of the two would show.
        QCOMPARE(text(QStringLiteral("select boolBoon||'/'||TheMonth||'/'||WageMonth||'/'||boolinvoice from B_MonthUnitFee "
                                     "where WageListID=? and SubUnitName='二部'"),
                      {L}),
                 QStringLiteral("0/202602/202601/0"));
        // a second run replaces the fee rows instead of adding to them
        calculate({QStringLiteral("UnitFee")});
        // Two rows are one for each sub-unit, '' and 二部; adding instead of replacing would make
        // four.
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthUnitFee where WageListID=?"), {L}), QStringLiteral("2"));
        // the extra fees count once they are typed; the gross part stays
        calculate({QStringLiteral("UnitFeeTotal")});
        // No extra fee is typed at this point, so the total has to come out as it was. The case
        // with an amount typed is in companyBearsTheFixedExtras().
        QCOMPARE(fee(L, QString(), QStringLiteral("MonthFee1")), QStringLiteral("16838.58"));
    }

    void companyBearsTheFixedExtras()
    {
        normalList();
        // With this setting E's fixed 3.00 moves from the net pay to the client: 8029.39 becomes
        // 8032.39. The tax stays at 438.60, so the 3.00 is still deducted before tax.
        exec(QStringLiteral("update E_UnitInfo set FixedType=1"));
        calculate();
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("SDS")), QStringLiteral("438.60"));
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("FactWage")), QStringLiteral("8032.39"));
        // The client's 3.00 also bears the 5%: 15963.55 gives 798.18 instead of 798.03. MonthFee1
        // therefore rises by 3.15, the 3.00 and 0.15 on it.
        QCOMPARE(fee(L, QString(), QStringLiteral("TieShui")), QStringLiteral("798.18"));
        QCOMPARE(fee(L, QString(), QStringLiteral("MonthFee1")), QStringLiteral("16841.73"));
        // the total with the extra fees keeps the same gross part
        calculate({QStringLiteral("UnitFeeTotal")});
        QCOMPARE(fee(L, QString(), QStringLiteral("MonthFee1")), QStringLiteral("16841.73"));
        // An extra fee typed on the fee row is added without the 5%: 16841.73 + 20.00 = 16861.73.
        // Only UnitFeeTotal may run afterwards, since UnitFee would replace the row that holds the
        // typed amount.
        exec(QStringLiteral("update B_MonthUnitFee set CompoYLJ=20 where WageListID=? and SubUnitName=''"), {L});
        calculate({QStringLiteral("UnitFeeTotal")});
        QCOMPARE(fee(L, QString(), QStringLiteral("MonthFee1")), QStringLiteral("16861.73"));
    }

    void managementFeeTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QStringList>("persons");   // E, F, G
        QTest::addColumn<QStringList>("rows");      // '', 二部: ManageFee/MonthFee1
        // A fee per list is charged once on each sub-unit's fee row and leaves the persons at
        // 0.00. Against 80.00 in the normal case the row '' rises by 120.00, from 16838.58 to
        // 16958.58.
        QTest::newRow("per list") << "1" << "200" << QStringList{"0.00", "0.00", "0.00"}
                                  << QStringList{"200.00/16958.58", "200.00/935.00"};
        // 3% of the gross wages 9800, 2600 and 300 gives 294.00, 78.00 and 9.00. The row '' has
        // 372.00, which is 292.00 above the normal 80.00, hence 17130.58.
        QTest::newRow("percent of the gross wage") << "2" << "3" << QStringList{"294.00", "78.00", "9.00"}
                                                   << QStringList{"372.00/17130.58", "9.00/744.00"};
    }
    void managementFeeTypes()
    {
        QFETCH(QString, type);
        // This local name hides the fixture's fee() function, which is why the calls below are
        // written wagefix::fee.
        QFETCH(QString, fee);
        QFETCH(QStringList, persons);
        QFETCH(QStringList, rows);
        normalList();
        // The change has to stand before calculate(), which takes the type and the amount from the
        // client's record.
        exec(QStringLiteral("update E_UnitInfo set ManageType=?,ManageFee=?"), {type, fee});
        calculate();
        const QStringList prs{QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(wage(L, prs.at(i), QStringLiteral("ManageFee")), persons.at(i));
        QCOMPARE(wagefix::fee(L, QString(), QStringLiteral("ManageFee")) + QLatin1Char('/') +
                     wagefix::fee(L, QString(), QStringLiteral("MonthFee1")),
                 rows.at(0));
        QCOMPARE(wagefix::fee(L, QStringLiteral("二部"), QStringLiteral("ManageFee")) + QLatin1Char('/') +
                     wagefix::fee(L, QStringLiteral("二部"), QStringLiteral("MonthFee1")),
                 rows.at(1));
    }

    void blanksAndEmptyLists()
    {
        normalList();
        // a blank gross wage: no tax, no net pay; a fee typed on the row stays
        exec(QStringLiteral("update B_MonthWage set YFWage=null, ManageFee=12 where PrsID='F'"));
        calculate();
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("SDS")), QStringLiteral("NULL"));
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("FactWage")), QStringLiteral("NULL"));
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("ManageFee")), QStringLiteral("12.00"));
        // Only E's gross wage is left in the sum; F's blank adds nothing and does not turn the
        // total into NULL.
        QCOMPARE(fee(L, QString(), QStringLiteral("YFWage")), QStringLiteral("9800.00"));
        // an empty list has its one fee row of zeros
        list(QStringLiteral("G000002"), U, QStringLiteral("202604"));
        QString error;
        QVERIFY2(calcList(U, QStringLiteral("G000002"), QStringLiteral("UnitFee"), QStringLiteral("5"), &error),
                 qPrintable(error));
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthUnitFee where WageListID='G000002'")), QStringLiteral("1"));
        QCOMPARE(fee(QStringLiteral("G000002"), QString(), QStringLiteral("YFWage")), QStringLiteral("0.00"));
        // The zeros cover the summed amounts only: GHFee and MonthFee1 of the empty list stay
        // NULL.
        QCOMPARE(fee(QStringLiteral("G000002"), QString(), QStringLiteral("GHFee")), QStringLiteral("NULL"));
        QCOMPARE(fee(QStringLiteral("G000002"), QString(), QStringLiteral("MonthFee1")), QStringLiteral("NULL"));
        // other clients get no fee rows; unknown items run nothing
        exec(QStringLiteral("update E_UnitInfo set CustomType='其他'"));
        exec(QStringLiteral("delete from B_MonthUnitFee"));
        // The run itself has to succeed here, as calculate() checks; for such a client the item
        // simply writes no rows.
        calculate({QStringLiteral("UnitFee")});
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthUnitFee")), QStringLiteral("0"));
        // Item names are case-sensitive: "SDS" is an item, "sds" is refused.
        QVERIFY(!calcList(U, L, QStringLiteral("sds"), QStringLiteral("0")));
        // The rate has to be a bare number. It is checked even though this client, changed above,
        // would get no fee rows.
        QVERIFY(!calcList(U, L, QStringLiteral("UnitFee"), QStringLiteral("5%"), &error));
        QCOMPARE(error, QStringLiteral("贴税比例“5%”不是有效数字！"));
    }

    // One person, one wage month: each list carries the tax not yet charged.
    void taxOfAMonthWithSeveralLists()
    {
        // 5200 less the threshold 3500 is 1700 taxable; 10% less 105 gives 65.00.
        taxList(QStringLiteral("G000011"), QStringLiteral("0"), QStringLiteral("5200"));
        QCOMPARE(taxOf(QStringLiteral("G000011")), QStringLiteral("65.00"));
        taxList(QStringLiteral("G000012"), QStringLiteral("1"), QStringLiteral("3000"));
        // Both lists together come to 8200, so 4700 is taxable; 20% less 555 gives 385.00. The
        // first list has already charged 65.00, which leaves 320.00 for this one.
        QCOMPARE(taxOf(QStringLiteral("G000012")), QStringLiteral("320.00"));
        // Calculating the first list again is stable: 385.00 for the month less the 320.00 now
        // stored on the second list is 65.00 once more.
        QCOMPARE(taxOf(QStringLiteral("G000011")), QStringLiteral("65.00"));
        // a cash list adds no amount, its tax counts as charged
        taxList(QStringLiteral("G000013"), QStringLiteral("2"), QStringLiteral("1000"), QStringLiteral("20"));
        // The amounts still come to 8200 and the tax to 385.00. Less the 65.00 and the cash list's
        // typed 20.00, 300.00 remains; its gross of 1000 would otherwise raise the tax.
        QCOMPARE(taxOf(QStringLiteral("G000012")), QStringLiteral("300.00"));
    }

    void yearEndBonus_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<QString>("tax");
        // The normal wage is 400 short of the threshold, so 30000 of the bonus is taxable. A
        // twelfth, 2500, picks the 10% bracket: 3000.00 less 12 times 105 is 1740.00.
        QTest::newRow("deduction twelve times") << "1" << "3100" << "30400" << "1740.00";
        // The same bracket, but the 105 is taken off once: 3000.00 - 105.00 = 2895.00.
        QTest::newRow("deduction once") << "2" << "3100" << "30400" << "2895.00";
        // A twelfth of 18006 is 1500.50, just past the 3% bracket that ends at 1500: 1800.60 -
        // 1260.00 = 540.60. Rounded down to 1500, the twelfth would fall into the lower bracket.
        QTest::newRow("a twelfth just above a bound") << "1" << "4000" << "18006" << "540.60";
    }
    void yearEndBonus()
    {
        QFETCH(QString, variant);
        QFETCH(QString, normal);
        QFETCH(QString, bonus);
        QFETCH(QString, tax);
        exec(QStringLiteral("update A_SysPara set SettingValue=? where SettingName='YearSDSType'"), {variant});
        taxList(QStringLiteral("G000021"), QStringLiteral("0"), normal);
        // The typed 7 has to be overwritten by the calculation, in contrast to the bonus in 202605
        // below, where it has to stay.
        taxList(QStringLiteral("G000022"), QStringLiteral("3"), bonus, QStringLiteral("7"));
        QCOMPARE(taxOf(QStringLiteral("G000022"), QStringLiteral("YearSDS")), tax);
        // a bonus of a person without a normal wage that month keeps its tax
        list(QStringLiteral("G000023"), QStringLiteral("U009"), QStringLiteral("202605"), QStringLiteral("3"));
        row(QStringLiteral("G000023"), QStringLiteral("T"), QStringLiteral("王五"), {{"YFWage", bonus}, {"SDS", 7}});
        QCOMPARE(taxOf(QStringLiteral("G000023"), QStringLiteral("YearSDS")), QStringLiteral("7.00"));
    }

    // A bracket no clerk means is refused naming the field; the seven
    // brackets of the fixture stand (4500..9000 is the one changed in place).
    void bracketsNoClerkMeansAreRefused_data()
    {
        QTest::addColumn<QStringList>("bracket");
        QTest::addColumn<bool>("changesItsOwn");
        QTest::addColumn<QString>("message");
        // The ranges of the refused rates and bounds start at 100000, above the fixture's
        // brackets, so the overlap rule cannot be what refuses them.
        QTest::newRow("upper equals lower") << QStringList{"100000", "100000", "45", "0"} << false
                                            << QStringLiteral("结束额必须大于起始额！");
        QTest::newRow("upper below lower") << QStringList{"200000", "100000", "45", "0"} << false
                                           << QStringLiteral("结束额必须大于起始额！");
        QTest::newRow("negative rate") << QStringList{"100000", "200000", "-5", "0"} << false
                                       << QStringLiteral("税率必须在0到100之间！");
        QTest::newRow("rate above 100") << QStringList{"100000", "200000", "100.01", "0"} << false
                                        << QStringLiteral("税率必须在0到100之间！");
        QTest::newRow("overlaps one") << QStringList{"4000", "5000", "10", "0"} << false
                                      << QStringLiteral("结束额与已有的级距重叠！");
        QTest::newRow("inside one") << QStringList{"5000", "6000", "10", "0"} << false << QStringLiteral("结束额与已有的级距重叠！");
        QTest::newRow("covers all") << QStringList{"0", "200000", "10", "0"} << false << QStringLiteral("结束额与已有的级距重叠！");
        // The bracket 4500..9000 would reach one yuan into the one that begins at 9000. Only its
        // own old range is left out of the overlap check, not its neighbours'.
        QTest::newRow("changed onto its neighbour") << QStringList{"4500", "9001", "20", "555"} << true
                                                    << QStringLiteral("结束额与已有的级距重叠！");
        // Starting at 100000, where the top bracket ends, is no overlap, because brackets may
        // share a bound. 100 is likewise still a valid rate, while 100.01 is not.
        QTest::newRow("above the top") << QStringList{"100000", "120000", "45", "13505"} << false << QString();
        QTest::newRow("changed in place") << QStringList{"4500", "9000", "21", "555"} << true << QString();
        QTest::newRow("rate 100") << QStringList{"100000", "120000", "100", "0"} << false << QString();
    }
    void bracketsNoClerkMeansAreRefused()
    {
        QFETCH(QStringList, bracket);
        QFETCH(bool, changesItsOwn);
        QFETCH(QString, message);
        const taxbrackets::BracketInput in{bracket[0], bracket[1], bracket[2], bracket[3]};
        // The column sx holds the upper bound, so this finds the bracket 4500..9000. Without an ID
        // the bracket counts as a new one.
        const QString id = changesItsOwn ? text(QStringLiteral("select ID from D_GYSDS where sx=9000")) : QString();
        QCOMPARE(taxbrackets::CheckBracket(in, id), message);
        QString error;
        // Saving has to apply the same check and give the same message as CheckBracket(). An empty
        // message means accepted, and the error text then stays empty too.
        QCOMPARE(taxbrackets::SaveBracket(id, in, &error), message.isEmpty());
        QCOMPARE(error, message);
        // SaveBracket() is called here without a surrounding transaction and must leave none open,
        // whether it saved or refused.
        QVERIFY(!InTransaction());
        // Only an accepted new bracket makes eight rows. A change in place and a refusal both
        // leave the seven.
        QCOMPARE(text(QStringLiteral("select count(*) from D_GYSDS")), message.isEmpty() && !changesItsOwn ? QStringLiteral("8")
                                                                                                           : QStringLiteral("7"));
    }

    // An amount in a gap between brackets has no tax value, in the engine
    // and in the SQL form, on both engines; a rate stored outside 0..100
    // stops the calculation.
    void aGapHasNoTaxAndABadStoredRateStops()
    {
        // Takes out the bracket from 1500 to 4500. 5500 less 3500 is 2000, which then lies between
        // two brackets; the result NULL also replaces the typed 7.
        exec(QStringLiteral("delete from D_GYSDS where sx=4500"));
        taxList(QStringLiteral("G000041"), QStringLiteral("0"), QStringLiteral("5500"), QStringLiteral("7"));
        QCOMPARE(taxOf(QStringLiteral("G000041")), QStringLiteral("NULL"));
        // The expression has to be built after the deletion, since it must reflect the brackets
        // with the gap. The query below asks only whether it yields a value.
        const QString expr = taxbrackets::BuildMonthTaxExpr(QStringLiteral("YFWage"));
        QVERIFY(!expr.isEmpty());
        QCOMPARE(text(QStringLiteral("select case when %1 is null then 'NULL' else 'value' end from B_MonthWage where "
                                     "WageListID='G000041'")
                          .arg(expr)),
                 QStringLiteral("NULL"));
        exec(QStringLiteral("update D_GYSDS set sl=-5 where sx=100000"));
        // 100000 less 3500 is 96500, an amount within the bracket whose rate was just made
        // negative. The stored tax is still the NULL of the first calculation, so the refusal has
        // written nothing.
        exec(QStringLiteral("update B_MonthWage set YFWage=100000"));
        QCOMPARE(taxOf(QStringLiteral("G000041")), taxbrackets::InvalidParamsMessage());
        QCOMPARE(wage(QStringLiteral("G000041"), QStringLiteral("T"), QStringLiteral("SDS")), QStringLiteral("NULL"));
    }

    void taxRefusals()
    {
        // 103500 is the highest gross that can still be taxed: 100000 taxable, 45% less 13505 is
        // 31495.00. One fen more is refused, and the message names the person.
        taxList(QStringLiteral("G000031"), QStringLiteral("0"), QStringLiteral("103500"), QStringLiteral("7"));
        QCOMPARE(taxOf(QStringLiteral("G000031")), QStringLiteral("31495.00"));
        // The tax is set back to 7 so that the check after the refusal can tell an untouched row
        // from one that still holds the earlier result.
        exec(QStringLiteral("update B_MonthWage set YFWage=103500.01, SDS=7"));
        QCOMPARE(taxOf(QStringLiteral("G000031")), QStringLiteral("王五的应纳税所得额超出个人所得税参数的最高结束额，不能计算！"));
        QCOMPARE(wage(QStringLiteral("G000031"), QStringLiteral("T"), QStringLiteral("SDS")), QStringLiteral("7.00"));
        // exactly the threshold: no bracket, no tax value
        exec(QStringLiteral("update B_MonthWage set YFWage=3500"));
        // A lower bound does not belong to its bracket, so a taxable amount of exactly 0 finds
        // none. An amount below the threshold is another case: F's 2600 in normalListToTheFen()
        // gives 0.00.
        QCOMPARE(taxOf(QStringLiteral("G000031")), QStringLiteral("NULL"));
        // a stored threshold that is no number stops the calculation
        exec(QStringLiteral("update A_SysPara set SettingValue='3千5' where SettingName='SDSQZ'"));
        QCOMPARE(taxOf(QStringLiteral("G000031")), QStringLiteral("个人所得税参数不是有效数字，请检查！"));
        // an empty one is 1600
        exec(QStringLiteral("update A_SysPara set SettingValue='' where SettingName='SDSQZ'"));
        // With 1600 as the threshold the gross of 3500 leaves 1900 taxable; 10% less 105 gives
        // 85.00.
        QCOMPARE(taxOf(QStringLiteral("G000031")), QStringLiteral("85.00"));
    }

    // The SQL forms for queries give what the engine computes, NULLs included.
    void buildersEqualTheReference()
    {
        taxbrackets::TaxTable t;
        QString error;
        QVERIFY2(taxbrackets::LoadTaxTable(&t, &error), qPrintable(error));
        // These amounts lie around the threshold, above the top bracket and below zero; 4734.50 is
        // there for its rounding.
        QStringList amounts{QStringLiteral("3499.99"), QStringLiteral("3500"), QStringLiteral("3500.01"), QStringLiteral("4734.50"),
                            QStringLiteral("103500.01"), QStringLiteral("-20")};
        // Each bound is tried as a monthly amount, exact and one fen above, and as a bonus, twelve
        // times the bound and 6 more. For 1500 that is 5000, 5000.01, 18000 and 18006, whose
        // twelfth is 1500.50.
        for (const char* b : {"1500", "4500", "9000", "35000", "55000", "80000", "100000"}) {
            const Decimal bound = Decimal::fromString(QString::fromLatin1(b));
            for (const Decimal& x : {bound + t.threshold, bound + t.threshold + Decimal::fromString(QStringLiteral("0.01")),
                                     bound * Decimal::fromInt(12), bound * Decimal::fromInt(12) + Decimal::fromInt(6)})
                amounts << x.toString();
        }
        list(L, U, QStringLiteral("202601"));
        for (const QString& a : amounts)
            row(L, QStringLiteral("P") + a, a, {{"YFWage", a}});
        row(L, QStringLiteral("PNULL"), QStringLiteral("NULL"), {});
        const QString base = QStringLiteral("YFWage");
        const QString sql = QStringLiteral("select PrsName,%1,%2,%3,%4 from B_MonthWage where WageListID=?")
                                .arg(taxbrackets::BuildMonthTaxExpr(base), taxbrackets::BuildTaxRateExpr(base),
                                     taxbrackets::BuildQuickDeductExpr(base), taxbrackets::BuildYearBonusTaxExpr(base));
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, sql, {L}));
        int seen = 0;
        // Both sides are brought to the same form, two decimals or the word NULL, so that a NULL
        // from SQL and an invalid Decimal from the engine compare as equal.
        const auto shown = [](const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : MoneyFromVariant(v).toString(2); };
        const auto ref = [](const Decimal& d) { return d.isValid() ? d.toString(2) : QStringLiteral("NULL"); };
        while (q.next()) {
            ++seen;
            const QString name = q.value(0).toString();
            const Decimal x = name == QLatin1String("NULL") ? Decimal() : Decimal::fromString(name);
            QCOMPARE(shown(q.value(1)), ref(taxbrackets::MonthTax(t, x)));
            QCOMPARE(shown(q.value(2)), ref(taxbrackets::TaxRate(t, x)));
            QCOMPARE(shown(q.value(3)), ref(taxbrackets::QuickDeduct(t, x)));
            QCOMPARE(shown(q.value(4)), ref(taxbrackets::YearBonusTax(t, x)));
            // 1234.50 taxable at 3% is 37.035, which has to round up to 37.04. The fixed figure
            // guards against both sides rounding wrongly in the same way.
            if (name == QLatin1String("4734.50"))
                QCOMPARE(shown(q.value(1)), QStringLiteral("37.04"));
        }
        // Counts the extra NULL row as well. It also keeps the comparison from passing on an empty
        // or shortened result; 103500.01 is among the amounts twice and counts twice.
        QCOMPARE(seen, amounts.size() + 1);
        QCOMPARE(ref(taxbrackets::MonthTax(t, Decimal::fromString(QStringLiteral("103500")))), QStringLiteral("31495.00"));
    }

    // Items calculated together in one call give the figures each gives
    // calculated on its own: the tax of a month with two lists sees the
    // contributions computed before it in the same call, the total with the
    // extra fees the fee rows written in it.
    void itemsTogetherEqualItemsOneByOne()
    {
        normalList();
        list(QStringLiteral("G000002"), U, QStringLiteral("202601"), QStringLiteral("0"), QStringLiteral("202602"));
        // This second list is never calculated here, so its typed 45 stays the same tax already
        // charged in both runs that are compared.
        row(QStringLiteral("G000002"), QStringLiteral("E"), QStringLiteral("E某"), {{"YFWage", 3000}, {"SDS", 45}});
        const QStringList items = wagecalc::NormalListItems() + QStringList{QStringLiteral("UnitFeeTotal")};
        calculate(items);
        const QString together = figures();
        // E's tax over both lists less the 45.00 charged in the other
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("SDS")), QStringLiteral("993.60"));
        // These columns are cleared so that the second run cannot pass on figures left by the
        // first. An item that writes a further column needs that column added here.
        QStringList computed{QStringLiteral("SDS"), QStringLiteral("pbk3"), QStringLiteral("UBK3"), QStringLiteral("UnitGBTotalFee"),
                             QStringLiteral("GBTotalFee"), QStringLiteral("FactWage"), QStringLiteral("ManageFee"),
                             QStringLiteral("boolDone"), QStringLiteral("DoneType"), QStringLiteral("pbk2")};
        for (const QString& k : InsureKinds())
            computed << QStringLiteral("Unit%1Fee").arg(k) << QStringLiteral("Prs%1Fee").arg(k) << k + QStringLiteral("Fee");
        // Joining with "=null," and closing with "=null" from the pattern turns the names into a
        // complete set clause.
        exec(QStringLiteral("update B_MonthWage set %1=null where WageListID=?").arg(computed.join(QStringLiteral("=null,"))), {L});
        exec(QStringLiteral("delete from B_MonthUnitFee where WageListID=?"), {L});
        // The items keep the order they had in the joint call, because later ones build on the
        // results of earlier ones.
        for (const QString& item : items)
            calculate({item});
        QCOMPARE(figures(), together);
    }

    // Rows set apart are written together: each row's columns set stand as
    // set, its other columns as they were (a text with a quote and a
    // backslash too).
    void rowsSetApartKeepWhatWasNotSet()
    {
        normalList();
        calculate();
        const QString subSql = QStringLiteral("select A01SubType from B_MonthWage where WageListID=? and PrsID=?");
        // Both values are read before the pass runs, as they are the columns it leaves alone: E's
        // sub-type and F's base.
        const QString eSub = text(subSql, {L, QStringLiteral("E")}), fBasic = wage(L, QStringLiteral("F"), QStringLiteral("A01Basic"));
        const QString odd = QStringLiteral("市\"区\\1");
        wagecalc::Pass pass;
        // The hook sets a number on one row and a text on another, so the rows written together
        // differ in which columns were set. n() looks up a numeric column, t() a text column.
        pass.prepare = [&odd](wagecalc::ListRows& rows, wagecalc::CallData&, QString*) {
            for (int r = 0; r < rows.size(); ++r) {
                const QString p = rows.text(r, rows.t(QStringLiteral("PrsID")));
                if (p == QLatin1String("E"))
                    rows.set(r, rows.n(QStringLiteral("A01Basic")), Decimal::fromString(QStringLiteral("4321.5")));
                if (p == QLatin1String("F"))
                    rows.setText(r, rows.t(QStringLiteral("A01SubType")), odd);
            }
            return true;
        };
        QString error;
        QVERIFY2(calcItems(U, L, {QStringLiteral("InsureFee")}, QStringLiteral("5"), &error, pass), qPrintable(error));
        // A value missing from a row's changes must not reach the table as NULL or as another
        // row's value, so for E and F both the column set and the one not set are checked.
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("A01Basic")), QStringLiteral("4321.50"));
        QCOMPARE(text(subSql, {L, QStringLiteral("E")}), eSub);
        QCOMPARE(text(subSql, {L, QStringLiteral("F")}), odd);
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("A01Basic")), fBasic);
    }

    // Amounts the pass writes are stored as their text would be (the same
    // value and, on SQLite, the same kind: a whole amount an integer).
    void amountsStoredAsTheirText_data()
    {
        QTest::addColumn<QStringList>("amounts");   // E, F, G
        // Fen amounts such as 0.29 have no exact binary form: 0.29 * 100 in double arithmetic
        // falls just below 29, so cutting off instead of rounding would lose a fen.
        QTest::newRow("fen") << QStringList{QStringLiteral("0.29"), QStringLiteral("-0.01"), QStringLiteral("1800.10")};
        QTest::newRow("whole") << QStringList{QStringLiteral("1800"), QStringLiteral("0"), QStringLiteral("-35")};
        // In fen the second amount is 9007199254740991, which is 2^53 - 1, the end of the range
        // where a double holds every whole number. The third lies beyond it.
        QTest::newRow("large") << QStringList{QStringLiteral("1234567890123.45"), QStringLiteral("90071992547409.91"),
                                              QStringLiteral("99999999999999.99")};
    }
    void amountsStoredAsTheirText()
    {
        QFETCH(QStringList, amounts);
        normalList();
        const QStringList persons{QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
        wagecalc::Pass pass;
        pass.prepare = [&](wagecalc::ListRows& rows, wagecalc::CallData&, QString*) {
            // The list may hold no persons besides E, F and G: for another one indexOf() gives -1,
            // which is no valid index for at().
            for (int r = 0; r < rows.size(); ++r)
                rows.set(r, rows.n(QStringLiteral("pbk1")),
                         Decimal::fromString(amounts.at(persons.indexOf(rows.text(r, rows.t(QStringLiteral("PrsID")))))));
            return true;
        };
        QString error;
        QVERIFY2(calcItems(U, L, {QStringLiteral("InsureFee")}, QStringLiteral("5"), &error, pass), qPrintable(error));
        // The column has the type numeric(18,2), so the database itself converts the text, and the
        // result is the reference for what the pass stored.
        exec(QStringLiteral("create temporary table amount_text (x numeric(18,2))"));
        for (int i = 0; i < persons.size(); ++i) {
            exec(QStringLiteral("delete from amount_text"));
            exec(QStringLiteral("insert into amount_text (x) values (?)"), {amounts.at(i)});
            const QString same =
                db->isPostgres() ? QStringLiteral("w.pbk1=t.x") : QStringLiteral("w.pbk1=t.x and typeof(w.pbk1)=typeof(t.x)");
            QCOMPARE(text(QStringLiteral("select count(*) from B_MonthWage w, amount_text t where w.WageListID=? and w.PrsID=? and ") +
                              same,
                          {L, persons.at(i)}),
                     QStringLiteral("1"));
        }
    }

    void aFailedWriteKeepsTheList()
    {
        normalList();
        calculate();
        const QString before = fee(L, QString(), QStringLiteral("MonthFee1"));
        // The new fee and the emptied column make a partly kept write visible: a calculated
        // ManageFee left on the rows could not be taken for the state before the call.
        exec(QStringLiteral("update E_UnitInfo set ManageFee=100"));
        exec(QStringLiteral("update B_MonthWage set ManageFee=null"));
        // the fee rows cannot be written
        if (db->isPostgres()) {
            exec(QStringLiteral("create function wage_test_refuse() returns trigger as $$ begin raise exception 'refused'; "
                                "end $$ language plpgsql"));
            exec(QStringLiteral("create trigger wage_test_refuse before insert on B_MonthUnitFee for each row execute "
                                "function wage_test_refuse()"));
        } else {
            // In SQLite raise(abort) undoes only the failing statement and leaves the transaction
            // open, so what was written earlier in the call disappears only through the rollback
            // in onClientLists().
            exec(QStringLiteral("create trigger wage_test_refuse before insert on B_MonthUnitFee begin select "
                                "raise(abort,'refused'); end"));
        }
        ScriptedMessages messages;
        QString error;
        QVERIFY(!calcItems(U, L, {QStringLiteral("PrsFee"), QStringLiteral("UnitFee")}, QStringLiteral("5"),
                                             &error));
        QVERIFY(error.contains(QStringLiteral("refused")));
        QVERIFY(!InTransaction());
        // The trigger refuses inserts only, so the two old rows with their old total also show
        // that any removal before the failed insert was undone.
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthUnitFee where WageListID=?"), {L}), QStringLiteral("2"));
        QCOMPARE(fee(L, QString(), QStringLiteral("MonthFee1")), before);
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("ManageFee")), QStringLiteral("NULL"));
    }

    void previousListAndMonthMoves()
    {
        client(U);
        list(QStringLiteral("G000001"), U, QStringLiteral("202601"));
        // The bonus list shares its month with G000003 and has the higher ID, so neither the month
        // nor the ID rules it out, only its type.
        list(QStringLiteral("G000005"), U, QStringLiteral("202602"), QStringLiteral("1"));   // a bonus is never previous
        list(QStringLiteral("G000003"), U, QStringLiteral("202602"));
        list(QStringLiteral("G000004"), U, QStringLiteral("202603"));
        QCOMPARE(wagecalc::GetPrevWageListID(U, QStringLiteral("202603")), QStringLiteral("G000003"));
        // A client's first month has no previous list, and the answer is an empty ID rather than
        // the list itself.
        QCOMPARE(wagecalc::GetPrevWageListID(U, QStringLiteral("202601")), QString());
        QCOMPARE(wagecalc::GetPrevWageListIDByTheMonth(U, QStringLiteral("202602")), QStringLiteral("G000001"));
        // The list needs at least one person row, or the month in B_MonthWage could not be read
        // back below.
        row(QStringLiteral("G000004"), QStringLiteral("E"), QStringLiteral("E某"), {});
        QString error;
        QVERIFY2(onClientLists(U, [&] {
                     // Moving the month has to reach both the list's own record and its person
                     // rows; the two queries that follow check one each.
                     return wagecalc::SetWageListField(QStringLiteral("G000004"), QStringLiteral("202609"), QStringLiteral("TheMonth"),
                                                       &error);
                 }),
                 qPrintable(error));
        QCOMPARE(text(QStringLiteral("select TheMonth from B_MonthWage where WageListID='G000004'")), QStringLiteral("202609"));
        QCOMPARE(text(QStringLiteral("select TheMonth from B_WageListOrgin where WageListID='G000004'")), QStringLiteral("202609"));
        // Only certain fields may be set this way. UnitID is refused, and the list still belongs
        // to its client afterwards.
        QVERIFY(!onClientLists(U, [&] {
            return wagecalc::SetWageListField(QStringLiteral("G000004"), QStringLiteral("x"), QStringLiteral("UnitID"), &error);
        }));
        QCOMPARE(text(QStringLiteral("select UnitID from B_WageListOrgin where WageListID='G000004'")), U);
    }
};

CORVANE_TEST_MAIN(TestWageCalc)
#include "test_wage_calc.moc"
