// The workbench actions: the calculation by list type in one transaction (a
// failure keeps the list and says so), submit, delete and added persons;
// the month's fees and summed back payments; the three settlements of a
// negative net pay and their undoing by the next calculation; the count
// label and the new-client test; a stale window's actions on a list that
// was submitted or posted meanwhile.
#include "foundation/decimal.h"
#include "foundation/operator_info.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/logic/fee_calc.h"
#include "wages/logic/list_lock.h"
#include "wages/logic/wage_changes.h"
#include "wages/logic/wage_workbench.h"

#include <QSqlRecord>
#include <functional>

using namespace wagefix;
using namespace wagebench;

namespace {
// The list and client that the tests below share. A second list (G000002, G000009) or a second
// client (U002) is made by the test that needs it, so a step that reaches beyond L or U shows up
// in the counts.
const QString L = QStringLiteral("G000001");
const QString U = QStringLiteral("U001");
}  // namespace

// Qt Test calls init() before and cleanup() after each test slot, so no test sees another's rows.
// A slot builds its list with normalList(), runs workbench actions on it and reads the outcome
// back from the tables through the wagefix helpers, not just from the returned Outcome. An amount
// in a QCOMPARE is text with two decimals, and "NULL" there means the column was left unset.
class TestWageWorkbench : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // The engine's list: E, F (A03 paused), G (二部, net -150), and H with
    // no gross wage and what the month before left.
    void normalList() { engineList(L, U, {QStringLiteral("H")}); }
    // Writes H's wage row, which normalList() leaves out: H is then a person of the client without
    // a place on the list. The net pay is typed in to agree with the other columns: 0 - (200 + 60
    // + 15) - 40 = -315. A test that wants these figures as typed must call this after the
    // calculation.
    void rowH()
    {
        row(L, QStringLiteral("H"), QStringLiteral("H某"),
            {{"YFWage", 0}, {"PrsA01Fee", 200}, {"PrsA02Fee", 60}, {"PrsA05Fee", 15}, {"pbk1", 40}, {"pbklast", 40},
             {"FactWage", -315}});
    }
    // Settle, RemovePerson and UpdateColumn take the ID of a B_MonthWage row, not a PrsID. The
    // lookup relies on a person having one row per list.
    qlonglong idOf(const QString& prsId)
    {
        return text(QStringLiteral("select ID from B_MonthWage where WageListID=? and PrsID=?"), {L, prsId}).toLongLong();
    }
    // The rate is the same "5" that the tests hand to CalculateUnitTotal directly. The bench keeps
    // its default; a test of the insurance bench sets it on the returned copy.
    CalcOptions options()
    {
        CalcOptions o;
        o.rate = QStringLiteral("5");
        return o;
    }
    // Every row of the tables a list's steps write, as text.
    static QString listTables()
    {
        // Two snapshots can be compared as plain strings because the tables come in a fixed order
        // and their rows by ID. The table name before each row tells rows of different tables
        // apart.
        QStringList out;
        for (const char* t : {"B_WageListOrgin", "B_MonthWage", "B_MonthUnitFee", "B_WagePrsChange"}) {
            QSqlQuery q(Connection());
            if (!OpenQuery(q, QStringLiteral("select * from %1 order by ID").arg(QLatin1String(t)), {}, nullptr, true))
                return QStringLiteral("unreadable");
            // NULL is spelled out, since toString() would give the same empty text for NULL and
            // for an empty string, and a step that turned one into the other would go unnoticed.
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                out << QLatin1String(t) + QLatin1Char(':') + row.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The tax brackets and the insurance limits must be in the new database before a test
        // calculates: the expected figures come from them.
        taxTable();
        kinds();
        OperatorInfo.IfAdmin = QStringLiteral("1");
    }
    void cleanup()
    {
        // OperatorInfo is global and outlives the database, so the flag set in init() is taken
        // back here.
        OperatorInfo.IfAdmin.clear();
        db.reset();
    }

    // Follows one list through its normal life: submitting is refused at both benches until the
    // figures exist, then the list is calculated, its unit total is calculated again, and it is
    // submitted once.
    void calculatesTheEnginesFigures()
    {
        normalList();
        QCOMPARE(SubmitRefusal(Bench::Wage, L), QStringLiteral("当前工资没有计算完成，不能提交！"));
        QCOMPARE(SubmitList(Bench::Insurance, L).message, QStringLiteral("当前保险没有计算完成，不能提交！"));
        const Outcome o = CalculateList(U, L, options());
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(o.message, QStringLiteral("计算完成,请查看并核对！"));
        // E's base of 16000 is above the 15000 limit of A01 市区, so 15000 x 16% = 2400.
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("UnitA01Fee")), QStringLiteral("2400.00"));
        // E's own share is 15000 x 8% = 1200 for A01 and 6450.50 x 2% + 3 fixed = 132.01 for A03.
        // Both come off before tax: 9800 - 1332.01 - 3500 = 4967.99, in the 20% bracket, gives
        // 4967.99 x 20% - 555 = 438.60. Net pay is 9800 - 1332.01 - 438.60 = 8029.39.
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("FactWage")), QStringLiteral("8029.39"));
        // 300 gross - 2500 x 8% - 250 of pbk1 = -150. The calculation succeeds with a negative net
        // pay and leaves it to the settlements.
        QCOMPARE(wage(L, QStringLiteral("G"), QStringLiteral("FactWage")), QStringLiteral("-150.00"));
        // The null sub-unit selects the fee row whose SubUnitName is empty; fee() changes it to
        // empty text first, because a null string would be bound as SQL NULL and match no row.
        QCOMPARE(fee(L, QString(), QStringLiteral("MonthFee1")), QStringLiteral("16838.58"));
        // The three are E, F and G. H belongs to the client but has no row on this list.
        QVERIFY(CountLabel(L).startsWith(GetInsureName(QStringLiteral("A01")) + QStringLiteral("：3人 ")));
        QVERIFY(CalculateUnitTotal(U, L, QStringLiteral("5")).ok);
        QCOMPARE(SubmitList(Bench::Wage, L).message, QStringLiteral("提交成功！"));
        QCOMPARE(text(QStringLiteral("select boolSubmit from B_WageListOrgin where WageListID=?"), {L}), QStringLiteral("1"));
        // The first submit set boolSubmit to 1, so the list is no longer open and a second submit
        // is refused.
        QVERIFY(!SubmitList(Bench::Wage, L).ok);
    }

    // The wide tables the server never analysed are analysed before the
    // calculation's transaction, in which its items read them.
    void analysesTheWideTablesFirst()
    {
        if (!db->isPostgres())
            QSKIP("SQLite plans by its indexes: nothing to analyse");
        normalList();
        // PostgreSQL folds unquoted names to lower case, hence b_monthwage here. reltuples is the
        // planner's row estimate and stays at -1 until the table is first vacuumed or analysed, so
        // the check below needs the new database from init().
        const QString rows = QStringLiteral("select reltuples from pg_class where oid='b_monthwage'::regclass");
        QCOMPARE(text(rows).toDouble(), -1.0);   // never analysed
        QVERIFY(CalculateList(U, L, options()).ok);
        // Any value from 0 up proves the analysis ran; the number itself is an estimate and is not
        // compared.
        QVERIFY(text(rows).toDouble() >= 0);
    }

    void failedItemKeepsTheList()
    {
        normalList();
        // The missing table makes the calculation fail, while the checks below read another one,
        // B_MonthWage. NULL there shows that no contribution or net pay of the failed run was
        // kept.
        exec(QStringLiteral("drop table B_MonthUnitFee"));
        const Outcome o = CalculateList(U, L, options());
        QVERIFY(!o.ok);
        QVERIFY2(o.message.startsWith(QStringLiteral("计算失败，本次操作未做任何修改！")), qPrintable(o.message));
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("UnitA01Fee")), QStringLiteral("NULL"));
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("FactWage")), QStringLiteral("NULL"));
        // Deleting a list needs the dropped table too. Its failure must leave the wage rows of E,
        // F and G in place, hence the count of 3.
        QVERIFY(DeleteList(L).message.startsWith(QStringLiteral("删除失败，本次操作未做任何修改！")));
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthWage where WageListID=?"), {L}), QStringLiteral("3"));
    }

    void listTypes()
    {
        normalList();
        // a cash-wage list: net pay is the gross wage, then the fee rows only
        exec(QStringLiteral("update B_WageListOrgin set boolBoon='2'"));
        // Only the list's boolBoon was changed; the wage rows keep the '0' that row() copied into
        // them. The outcome therefore follows the list's type.
        QVERIFY(CalculateList(U, L, options()).ok);
        // F gets the full 2600 gross. As an ordinary list it would be 2600 - 200 for A01 - 150 of
        // pbk1 = 2250.
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("FactWage")), QStringLiteral("2600.00"));
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("UnitA01Fee")), QStringLiteral("NULL"));
        // the insurance-only bench: contributions and fee rows, no tax or net pay
        exec(QStringLiteral("update B_WageListOrgin set boolBoon='0'"));
        // Clears the 2600.00 left by the cash-wage run; otherwise the check for NULL below would
        // find that old figure.
        exec(QStringLiteral("update B_MonthWage set FactWage=null"));
        CalcOptions o = options();
        o.bench = Bench::Insurance;
        QVERIFY(CalculateList(U, L, o).ok);
        // F's base of 1800 is below the 2500 minimum of A01 市区, so 2500 x 16% = 400.
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("UnitA01Fee")), QStringLiteral("400.00"));
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("FactWage")), QStringLiteral("NULL"));
        QVERIFY(RecordExists(QStringLiteral("select ID from B_MonthUnitFee where WageListID=?"), {L}));
    }

    void settlementsOfNegativePay()
    {
        normalList();
        QVERIFY(CalculateList(U, L, options()).ok);
        // H's row is added after the calculation so that its typed figures stand when the
        // settlements read them. The IDs are read after that, since H has none before.
        rowH();
        const qlonglong g = idOf(QStringLiteral("G")), h = idOf(QStringLiteral("H"));
        const struct {
            Settlement kind;
            qlonglong row;
            const char* message;
        } steps[] = {
            {Settlement::ToFinance, g, "此人员应发工资不为零，不能做此处理！"},
            {Settlement::ShortfallAdvance, h, "此人员应发工资必须大于零，否则不能做此处理！"},
            {Settlement::ShortfallAdvance, g, "提交成功！"},
            {Settlement::ShortfallAdvance, g, "此人员已经做过处理，不能重复处理！"},
            {Settlement::ToFinance, h, "上月扣补不为空，不能进行此种方式操作，请选择下月工资扣除！"},
            {Settlement::InsuranceAdvance, h, "提交成功！"},
            {Settlement::InsuranceAdvance, h, "此人员已经做过处理，不能重复处理！"},
        };
        // The order matters, as the steps work on the same two rows. The refusals that depend on a
        // row's figures come before its successful settlement, and the repeat comes right after
        // it. G has a gross wage of 300 and H has none, which decides the kind each can take; H's
        // pbklast of 40 also bars ToFinance.
        for (const auto& s : steps)
            QCOMPARE(Settle(s.kind, s.row).message, QString::fromUtf8(s.message));
        // G's whole shortfall of 150 is carried in pbk2, and its pbk1, 250 before, is brought to
        // zero.
        QCOMPARE(wage(L, QStringLiteral("G"), QStringLiteral("pbk2")), QStringLiteral("150.00"));
        QCOMPARE(wage(L, QStringLiteral("G"), QStringLiteral("pbk1")), QStringLiteral("0.00"));
        // 300 matches 200 + 60 + 40, H's A01 and A02 shares and its pbk1. The 15 of PrsA05Fee,
        // part of the -315 net pay, is not in it.
        QCOMPARE(wage(L, QStringLiteral("H"), QStringLiteral("pbk2")), QStringLiteral("300.00"));
        QCOMPARE(text(QStringLiteral("select DoneType from B_MonthWage where ID=?"), {g}), QStringLiteral("Wage1"));
        QCOMPARE(text(QStringLiteral("select DoneType from B_MonthWage where ID=?"), {h}), QStringLiteral("Wage"));
        // the next calculation undoes them
        QVERIFY(CalculateList(U, L, options()).ok);
        // Counts rows that still carry any of the three traces of a settlement, so 0 means both G
        // and H were reset.
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthWage where WageListID=? and (boolDone is not null or "
                                     "DoneType is not null or pbk2 is not null)"),
                      {L}),
                 QStringLiteral("0"));
        // a row without a deduction goes to finance
        exec(QStringLiteral("update B_MonthWage set pbklast=null where ID=?"), {h});
        // H could not take this way earlier while pbklast held 40. With it NULL, and the
        // settlement undone, the same call goes through.
        QCOMPARE(Settle(Settlement::ToFinance, h).message, QStringLiteral("提交成功！"));
        QCOMPARE(text(QStringLiteral("select DoneType from B_MonthWage where ID=?"), {h}), QStringLiteral("Single"));
    }

    void fetchesTheMonthsFeesAndBackPayments()
    {
        normalList();
        // Two effective back payments and one with boolEffect 0, all for 202602: that is the
        // list's TheMonth, not its WageMonth 202601. The sums below are 90 + 45 = 135 and 30 + 15
        // = 45, so the 7s stay out.
        for (const auto& r : {std::tuple{"90.00", "30.00", "1"}, std::tuple{"45.00", "15.00", "1"}, std::tuple{"7", "7", "0"}})
            exec(QStringLiteral("insert into B_A01MonthBK (Unitid,PrsID,TheMonth,UnitFee,PrsFee,boolEffect) values "
                                "(?,'E','202602',?,?,?)"),
                 {U, QString::fromLatin1(std::get<0>(r)), QString::fromLatin1(std::get<1>(r)), QString::fromLatin1(std::get<2>(r))});
        exec(QStringLiteral("insert into B_A01MonthPrs (UnitID,PrsID,TheMonth,UnitFee,PrsFee,InsureFixed) values "
                            "(?,'F','202602',321,123,null)"),
             {U});
        QCOMPARE(FetchBackPayments(L).message, QStringLiteral("调入完成，请核查！"));
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("UBKA01Fee")), QStringLiteral("135.00"));
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("PBKA01Fee")), QStringLiteral("45.00"));
        // F has no back payment in the month, and its column stays NULL instead of becoming 0.
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("UBKA01Fee")), QStringLiteral("NULL"));
        QVERIFY(FetchInsureFees(L).ok);
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("UnitA01Fee")), QStringLiteral("321.00"));
        // The month's record has NULL as its fixed amount, which arrives in the wage row as 0.00.
        // E has no record for the month, so its fee below stays NULL.
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("A01Fixed")), QStringLiteral("0.00"));
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("UnitA01Fee")), QStringLiteral("NULL"));
    }

    void bulkColumnUpdateSetsOneColumnOfTheChosenRows()
    {
        normalList();
        // The same client and the same person E on another list: an update filtered by person or
        // client instead of by list would change this row as well.
        list(QStringLiteral("G000009"), U, QStringLiteral("202602"));
        row(QStringLiteral("G000009"), QStringLiteral("E"), QStringLiteral("E某"), {{"A01Basic", 1000}});
        QCOMPARE(BulkColumnItems().size(), 16);
        QCOMPARE(BulkColumnOf(QStringLiteral("园区保险基数")), QStringLiteral("A05Basic"));
        QCOMPARE(BulkColumnOf(QStringLiteral("个人公积金扣补")), QStringLiteral("PBKA02Fee"));
        QCOMPARE(BulkColumnOf(QStringLiteral("A01Basic")), QString());   // only the dialog's items name a column
        // the whole list, not another list's rows
        Outcome r = UpdateColumn(L, QStringLiteral("社会保险基数"), Decimal::fromString(QStringLiteral("4321.5")), true, {});
        QVERIFY2(r.ok && r.message.isEmpty(), qPrintable(r.message));
        for (const char* p : {"E", "F", "G"})
            QCOMPARE(wage(L, QLatin1String(p), QStringLiteral("A01Basic")), QStringLiteral("4321.50"));
        QCOMPARE(wage(QStringLiteral("G000009"), QStringLiteral("E"), QStringLiteral("A01Basic")), QStringLiteral("1000.00"));
        // chosen rows only; a negative amount as typed; a row of another list is not touched
        const qlonglong other = text(QStringLiteral("select ID from B_MonthWage where WageListID='G000009'")).toLongLong();
        // With the whole-list flag off, the IDs choose the rows. The ID from G000009 is passed on
        // purpose: the list must still limit the update, even for an ID the caller supplies.
        r = UpdateColumn(L, QStringLiteral("单位商保扣补"), Decimal::fromString(QStringLiteral("-12.3")), false,
                         {idOf(QStringLiteral("F")), other});
        QVERIFY(r.ok);
        QCOMPARE(wage(L, QStringLiteral("F"), QStringLiteral("UBKA06Fee")), QStringLiteral("-12.30"));
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("UBKA06Fee")), QStringLiteral("NULL"));
        QCOMPARE(wage(QStringLiteral("G000009"), QStringLiteral("E"), QStringLiteral("UBKA06Fee")), QStringLiteral("NULL"));
        // no row chosen: nothing changes; fees are not recomputed
        const QString fee = wage(L, QStringLiteral("E"), QStringLiteral("PrsA01Fee"));
        // An empty choice with the flag off is a success that writes nothing; it must not be taken
        // as the whole list.
        QVERIFY(UpdateColumn(L, QStringLiteral("管理费"), Decimal::fromInt(7), false, {}).ok);
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("PrsA01Fee")), fee);
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthWage where ManageFee=7")), QStringLiteral("0"));
        // a value beyond the column, an unknown item, a submitted list: refused, nothing written
        const Outcome tooLarge = UpdateColumn(L, QStringLiteral("管理费"), Decimal::fromString(QStringLiteral("99999999999999999")), true, {});
        QVERIFY(!tooLarge.ok);
        QVERIFY2(tooLarge.message.startsWith(QStringLiteral("管理费的值")), qPrintable(tooLarge.message));   // as the clerk picked it
        // ManageFee is a real column, but the caller has to pass the item's caption, so a column
        // name is refused like any unknown item.
        QCOMPARE(UpdateColumn(L, QStringLiteral("ManageFee"), Decimal::fromInt(1), true, {}).message, QStringLiteral("请先基数类型！"));
        exec(QStringLiteral("update B_WageListOrgin set boolSubmit='1' where WageListID=?"), {L});
        r = UpdateColumn(L, QStringLiteral("管理费"), Decimal::fromInt(1), true, {});
        QVERIFY(!r.ok);
        // Covers the unknown item above as well, since both refused calls tried to write 1.
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthWage where ManageFee=1")), QStringLiteral("0"));
    }

    // A window that still shows a list another clerk has submitted at either
    // workbench ("1", "2") or posted: every action that writes the list is
    // refused and changes nothing.
    void staleWindowOnAListNotOpenChangesNothing()
    {
        normalList();
        // N belongs to the client but is not on the list, so both steps that add a person have
        // someone to add.
        person(QStringLiteral("N"), QStringLiteral("新人"), U);
        // Calculated figures give the submit, fee and settlement steps something to act on; G's
        // -150 is what the settlement step needs. Without them a step could be refused for another
        // reason than the list's state.
        QVERIFY(CalculateList(U, L, options()).ok);
        QString error;
        QCOMPARE(wagechanges::AddChangePersons(L, QString(), {QStringLiteral("E")}, &error), 1);
        const qlonglong change = text(QStringLiteral("select ID from B_WagePrsChange where WageListID=?"), {L}).toLongLong();
        const qlonglong e = idOf(QStringLiteral("E")), g = idOf(QStringLiteral("G"));
        // The wagechanges functions report through a flag and an error text. This puts them in the
        // form of an Outcome, so that one loop can check all steps.
        const auto changeStep = [](bool ok, const QString& why) { return Outcome{ok, ok ? QString() : why}; };
        const struct {
            const char* step;
            std::function<Outcome()> run;
        } steps[] = {
            {"费用计算", [&] { return CalculateList(U, L, options()); }},
            {"费用计算 (保险)",
             [&] {
                 CalcOptions o = options();
                 o.bench = Bench::Insurance;
                 return CalculateList(U, L, o);
             }},
            {"单位汇总计算", [&] { return CalculateUnitTotal(U, L, QStringLiteral("5")); }},
            {"提交", [&] { return SubmitList(Bench::Wage, L); }},
            {"删除", [&] { return DeleteList(L); }},
            {"添加人员", [&] { return AddPersons(L, {QStringLiteral("N")}); }},
            {"减少人员", [&] { return RemovePerson(e); }},
            {"批量更改基数与扣补", [&] { return UpdateColumn(L, QStringLiteral("管理费"), Decimal::fromInt(1), true, {}); }},
            {"获取人员保险费用", [&] { return FetchInsureFees(L); }},
            {"获取人员保险补缴费用", [&] { return FetchBackPayments(L); }},
            {"差额费用公司先垫付", [&] { return Settle(Settlement::ShortfallAdvance, g); }},
            {"人员增减变化 添加",
             [&] {
                 QString why;
                 // AddChangePersons returns the number of persons added, as the 1 above shows; a
                 // negative number is taken as the refusal.
                 return changeStep(wagechanges::AddChangePersons(L, QString(), {QStringLiteral("N")}, &why) >= 0, why);
             }},
            {"人员增减变化 删除",
             [&] {
                 QString why;
                 return changeStep(wagechanges::DeleteChangeRow(change, &why), why);
             }},
            {"新单位的保险增减变化生成",
             [&] {
                 QString why;
                 return changeStep(wagechanges::GenerateNewUnitChanges(U, L, QStringLiteral("clerk"), &why), why);
             }},
            {"测算 费用计算",
             [&] {
                 // feecalc has an Outcome type of its own, so its two fields are copied over.
                 const feecalc::Outcome o = feecalc::CalculateList(U, L, {});
                 return Outcome{o.ok, o.message};
             }},
            {"测算 删除",
             [&] {
                 const feecalc::Outcome o = feecalc::DeleteList(L);
                 return Outcome{o.ok, o.message};
             }},
        };
        const struct {
            const char* submitted;
            const char* booked;
        } states[] = {{"1", "0"}, {"2", "0"}, {"2", "1"}};
        for (const auto& st : states) {
            exec(QStringLiteral("update B_WageListOrgin set boolSubmit=?,boolJZ=? where WageListID=?"),
                 {QLatin1String(st.submitted), QLatin1String(st.booked), L});
            // Taken after the state is set, so the test's own update does not count as a change.
            // One snapshot serves all steps of a state, because each must leave the tables as they
            // were.
            const QString before = listTables();
            for (const auto& step : steps) {
                const QString what = QStringLiteral("%1 on boolSubmit %2, boolJZ %3")
                                         .arg(QString::fromUtf8(step.step), QLatin1String(st.submitted), QLatin1String(st.booked));
                const Outcome o = step.run();
                QVERIFY2(!o.ok, qPrintable(what));
                // The exact text is compared: a step that failed for some other reason would also
                // return not ok, and would hide a missing check of the list's state.
                QVERIFY2(o.message == listlock::kListNotOpen, qPrintable(what + QStringLiteral(": ") + o.message));
                QVERIFY2(listTables() == before, qPrintable(what));
            }
        }
        // open again, the same window works on it
        exec(QStringLiteral("update B_WageListOrgin set boolSubmit='0',boolJZ=null where WageListID=?"), {L});
        QVERIFY(CalculateList(U, L, options()).ok);
        // Uses the row ID read before the list was closed, as a window left open would; the
        // calculation just run keeps the rows' IDs.
        QCOMPARE(RemovePerson(e).message, QStringLiteral("删除完成！"));
    }

    void personsAddedAndListsDeleted()
    {
        normalList();
        person(QStringLiteral("N"), QStringLiteral("新人"), U);
        client(QStringLiteral("U002"));
        person(QStringLiteral("X"), QStringLiteral("外人"), QStringLiteral("U002"));
        // Of the three only N is added: E is already on the list and X belongs to another client.
        // The count goes from 3 to 4, and the message is the same as if all had been added.
        QCOMPARE(AddPersons(L, {QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("X")}).message, QStringLiteral("添加完成！"));
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthWage where WageListID=?"), {L}), QStringLiteral("4"));
        // The 40 comes from the client's ManageFee. The months and the type checked next are those
        // of the list, with the natural month 202602 apart from the wage month 202601.
        QCOMPARE(wage(L, QStringLiteral("N"), QStringLiteral("ManageFee")), QStringLiteral("40.00"));
        QCOMPARE(text(QStringLiteral("select TheMonth||'/'||WageMonth||'/'||BoolBoon from B_MonthWage where PrsID='N'")),
                 QStringLiteral("202602/202601/0"));
        QVERIFY(RemovePerson(idOf(QStringLiteral("N"))).ok);
        // A client with one list still counts as new; the second list ends that.
        QVERIFY(IsNewUnit(U));
        list(QStringLiteral("G000002"), U, QStringLiteral("202602"));
        QVERIFY(!IsNewUnit(U));
        QCOMPARE(DeleteList(L).message, QStringLiteral("删除成功！"));
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthWage")), QStringLiteral("0"));
        // G000002 is the list that remains. It has no wage rows, which is why B_MonthWage could be
        // empty above.
        QCOMPARE(GetRecordCount(WageListsSql(U).sql, WageListsSql(U).params), 1);
        exec(QStringLiteral("insert into D_WageItem (unitid,itemname,ifuse,fieldname) values (?,'项目A','1','XM1')"), {U});
        // Both clients' IDs contain U0, but only U001 was given a wage item, and one client is
        // found.
        QCOMPARE(GetRecordCount(UnitListSql(Bench::Wage, QStringLiteral("U0")).sql, UnitListSql(Bench::Wage, QStringLiteral("U0")).params), 1);
        QCOMPARE(GetRecordCount(UnitListSql(Bench::Insurance, QString()).sql, UnitListSql(Bench::Insurance, QString()).params), 0);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp; without
// it the class's meta-object code would be missing at link time.
CORVANE_TEST_MAIN(TestWageWorkbench)
#include "test_wage_workbench.moc"
