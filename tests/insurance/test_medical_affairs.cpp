/*
 * Tests the medical and maternity insurance logic against a database, without windows. A filing in
 * B_MediZYBX gets an entitlement row in B_MediSYJT, marked Shoud and linked by ZYBXID; money
 * received is stored in the same table as Fact rows, linked by ShoudID. The tests take these rows
 * through confirmation, approval, checks, receipts, computation and pay-out, and check that a step
 * taken too early or twice is refused with its own result code. The helpers above the class create
 * people and filings through SQL and the logic, and read back what was stored.
 */
#include "foundation/decimal.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "insurance/logic/medical_affairs.h"
#include "setup_exec.h"
#include "test_support.h"

using namespace medical;

namespace {
// The condition is spliced in as text while its question marks are bound from params. Passing both
// texts to one arg() call replaces them together, so a percent sign with a digit inside the
// condition is not taken as a placeholder.
int count(const QString& table, const QString& where = QStringLiteral("1=1"), const SqlParams& params = {})
{
    return GetRecordCount(QStringLiteral("select * from %1 where %2").arg(table, where), params);
}

QString value(const QString& sql, const SqlParams& params = {}) { return GetFieldValue(sql, params, QString()); }

// A NULL column gives an invalid Decimal rather than zero, which is how the tests tell "not
// computed" from an amount of 0.
Decimal amount(const QString& sql, const SqlParams& params = {}) { return MoneyFromVariant(GetValue(sql, params)); }

// The person row carries the outdated company name 旧名 on purpose. A filing that shows 甲公司 must
// therefore have taken the name from E_UnitInfo by UnitID.
void addPerson(const QString& prsId, const QString& mediCode, const QString& basic, const QString& unitId = "U00001")
{
    QVERIFY(SetupExec("insert into E_UnitPerson (PrsID, UnitID, UnitName, PrsName, Sex, PrsCode, PrsA04Code, A04Basic, "
                       "Birthday) values (?,?,'旧名',?,'女','330102199001011234',?,?,'1990-05-01')",
                       {prsId, unitId, QStringLiteral("人") + prsId, mediCode, basic}));
}

// A filing of the person through the logic, its id.
QVariant file(const QString& mediCode)
{
    // An invalid QVariant stands for failure of either the lookup or the registration, so a later
    // comparison on the id fails rather than hitting another filing.
    Person p;
    if (FindPerson("A04", mediCode, &p) != Lookup::Found)
        return {};
    QVariant id;
    return RegisterFiling("A04", p, &id) == Registration::Registered ? id : QVariant();
}

QVariant entitlementOf(const QVariant& filing)
{
    // ShoudFact is part of the condition because B_MediSYJT holds both entitlements and receipts.
    // The query relies on one entitlement per filing, which RegisterFiling creates.
    return GetValue("select Id from B_MediSYJT where ShoudFact='Shoud' and ZYBXID=?", {filing});
}

void setPayable(const QVariant& entitlement, const QString& payable)
{
    QCOMPARE(int(SaveEntitlement(entitlement, {{"FeeShoudPay", payable}})), int(EntitlementSave::Saved));
}

QStringList ids(const QString& sql, const SqlParams& params = {})
{
    // Keeps the order the query delivers. A query that cannot be opened gives an empty list, the
    // same as one that finds nothing.
    QSqlQuery q(Connection());
    QStringList out;
    if (OpenQuery(q, sql, params))
        while (q.next())
            out << q.value(0).toString();
    return out;
}
}  // namespace

class TestMedicalAffairs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The operator's name is global state that the logic stamps on the rows it writes; later
        // checks look for it in ByOprName, AuditByOprName and DoneByOprName.
        OperatorInfo.OprName = QStringLiteral("张三");
        QVERIFY(ExecSQLCmd("insert into E_UnitInfo (UnitID, UnitName, UnitA04Code) values "
                           "('U00001','甲公司','Y0001'), ('U00002','乙公司','Y0002')"));
        addPerson("P000001", "M2280417", "4500");
    }
    void cleanup() { db.reset(); }

    void theKindMustBeAnInsuranceKind_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("default") << QString() << "A04" << true;
        QTest::newRow("another kind") << "A05" << "A05" << true;
        // A refused kind is still handed back in the output argument, so the caller can name it in
        // a message. The empty parameter in the first row falls back to A04.
        QTest::newRow("no kind") << "A07" << "A07" << false;
        QTest::newRow("spliced text") << "A04Code=PrsA04Code or 1" << "A04Code=PrsA04Code or 1" << false;
    }
    void theKindMustBeAnInsuranceKind()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        // The parameter names the kind, and the last data row shows why it is checked: text that
        // would read as an SQL condition must be refused, not used as a kind.
        QVERIFY(SaveSysPara("MediCreate", "医疗保险代码", parameter));
        QString got;
        QCOMPARE(MediKind(&got), accepted);
        QCOMPARE(got, kind);
    }

    void registrationWritesTheFilingAndItsLinkedEntitlementTogether()
    {
        Person p;
        // Blank input and an unknown number have separate results. After both, p holds no person,
        // so registering it must give NoPerson and write no row in either table.
        QCOMPARE(int(FindPerson("A04", "  ", &p)), int(Lookup::Empty));
        QCOMPARE(int(FindPerson("A04", "M0000000", &p)), int(Lookup::NotFound));
        QCOMPARE(int(RegisterFiling("A04", p, nullptr)), int(Registration::NoPerson));
        QCOMPARE(count("B_MediZYBX") + count("B_MediSYJT"), 0);

        QCOMPARE(int(FindPerson("A04", "M2280417", &p)), int(Lookup::Found));
        QCOMPARE(p.prsName, QStringLiteral("人P000001"));
        QCOMPARE(MoneyFromVariant(p.mediBasic), Decimal::fromInt(4500));
        QVariant id;
        QCOMPARE(int(RegisterFiling("A04", p, &id)), int(Registration::Registered));
        // Checks the defaults a new filing starts with. boolBACheck stays NULL and not '0', so
        // conditions on unconfirmed filings have to allow for NULL.
        QCOMPARE(count("B_MediZYBX", "Id=? and UnitName='甲公司' and UnitMediCode='Y0001' and PrsMediCode='M2280417' and "
                                     "ZZReason='生育' and Reason='正常生产' and ZLCount=7 and PJTotalCount=1 and "
                                     "PJZYCount=1 and FeeTotal=0 and ByOprName='张三' and boolBACheck is null",
                       {id}),
                 1);
        // The entitlement begins with payable and received both 0, a state that later counts
        // neither as due nor as fully received.
        QCOMPARE(count("B_MediSYJT", "ZYBXID=? and ShoudFact='Shoud' and FeeShoudPay=0 and FeePay=0 and FeeType='' "
                                     "and UnitName='甲公司' and PrsID='P000001'",
                       {id}),
                 1);

        // a failing second insert leaves neither row
        QVERIFY(ExecSQLCmd("alter table B_MediSYJT rename to B_MediSYJT_away"));
        // Takes the message box that a failing statement may show, so the test does not stop at
        // it.
        ScriptedMessages msgs;
        QCOMPARE(int(RegisterFiling("A04", p, nullptr)), int(Registration::Failed));
        QVERIFY(ExecSQLCmd("alter table B_MediSYJT_away rename to B_MediSYJT"));
        QCOMPARE(count("B_MediZYBX"), 1);
        QCOMPARE(count("B_MediSYJT"), 1);
    }

    void eachStepStartsFromTheStateBeforeIt()
    {
        const QVariant a = file("M2280417"), b = file("M2280417");
        // The call succeeds although no row qualifies: a row in the wrong state is skipped, not
        // treated as an error. Callers cannot conclude from true that something was approved.
        QVERIFY(ApproveFilings({a.toString()}));   // not confirmed: nothing happens
        QCOMPARE(count("B_MediZYBX", "boolAudit='1'"), 0);
        QVERIFY(ConfirmFilings({a.toString()}));
        // Both filings are passed but only a is confirmed, so only a may be approved.
        QVERIFY(ApproveFilings({a.toString(), b.toString()}));
        QCOMPARE(ids("select Id from B_MediZYBX where boolAudit='1'"), QStringList{a.toString()});
        QCOMPARE(value("select AuditByOprName from B_MediZYBX where Id=?", {a}).trimmed(), QStringLiteral("张三"));

        // the checks run in order
        QVERIFY(SaveChecks(CheckStep::Leader, {a.toString()}));
        QVERIFY(SaveChecks(CheckStep::FinanceManager, {a.toString()}));
        QCOMPARE(count("B_MediZYBX", "BoolFinaCheck='1' or BoolAdminCheck='1'"), 0);
        QVERIFY(SaveChecks(CheckStep::FinanceAudit, {a.toString(), b.toString()}));   // also the unconfirmed one
        QVERIFY(SaveChecks(CheckStep::FinanceManager, {a.toString()}));
        // After these calls a has passed audit and manager and waits for the leader, while b has
        // passed only the audit and waits for the manager. CheckWaiting supplies the condition
        // text for each step's list.
        QCOMPARE(ids("select Id from B_MediZYBX where " + CheckWaiting(CheckStep::Leader)), QStringList{a.toString()});
        QCOMPARE(ids("select Id from B_MediZYBX where " + CheckWaiting(CheckStep::FinanceManager)), QStringList{b.toString()});
    }

    void cancellingAFilingTakesOnlyItsOwnEntitlement()
    {
        // the person's earlier case, finished: its entitlement has money
        const QVariant earlier = file("M2280417");
        const QVariant earlierEnt = entitlementOf(earlier);
        setPayable(earlierEnt, "3000");
        QCOMPARE(int(RegisterReceipt(earlierEnt, "3000", QDate(2026, 1, 5))), int(Receipt::Saved));
        QVERIFY(ExecSQLCmd("update B_MediZYBX set boolBACheck='1', FeeTotal=100 where Id=?", {earlier}));
        QCOMPARE(int(HandOutReimbursement(earlier, "李四", QDate(2026, 2, 1))), int(HandOut::Done));

        // This filing is both paid for and handed out; HandedOut is reported before the money
        // received.
        QCOMPARE(int(CancelFiling(earlier)), int(Cancel::HandedOut));

        const QVariant received = file("M2280417");
        setPayable(entitlementOf(received), "2400");
        QCOMPARE(int(RegisterReceipt(entitlementOf(received), "1500.00", QDate(2026, 3, 1))), int(Receipt::Saved));
        // A part payment, 1500 of 2400, is enough to block cancelling, from the filing's side as
        // well as from the entitlement's.
        QCOMPARE(int(CancelFiling(received)), int(Cancel::MoneyReceived));
        QCOMPARE(int(CancelEntitlement(entitlementOf(received))), int(Cancel::MoneyReceived));

        const QVariant fresh = file("M2280417");
        QCOMPARE(int(CancelFiling(fresh)), int(Cancel::Cancelled));
        QCOMPARE(count("B_MediZYBX", "Id=?", {fresh}), 0);
        QCOMPARE(count("B_MediSYJT", "ZYBXID=?", {fresh}), 0);
        // The two filings left are the earlier and the received one. Each keeps its Shoud row and
        // its single Fact row, which makes two of each kind.
        QCOMPARE(count("B_MediZYBX"), 2);
        QCOMPARE(count("B_MediSYJT", "ShoudFact='Shoud'"), 2);
        QCOMPARE(count("B_MediSYJT", "ShoudFact='Fact'"), 2);
        // Cancelling the same filing again is reported as Missing, not as a second success.
        QCOMPARE(int(CancelFiling(fresh)), int(Cancel::Missing));
    }

    void aFilingFromBeforeTheLinkTakesTheOnlyEmptyEntitlement_data()
    {
        QTest::addColumn<int>("emptyEntitlements");
        QTest::addColumn<int>("left");
        QTest::newRow("one") << 1 << 1;   // the received one stays
        // With two empty candidates the right one cannot be told, so none is deleted: the received
        // row and both empty ones make 3. With one candidate, 2 rows become 1.
        QTest::newRow("two: which is unclear") << 2 << 3;
    }
    void aFilingFromBeforeTheLinkTakesTheOnlyEmptyEntitlement()
    {
        QFETCH(int, emptyEntitlements);
        QFETCH(int, left);
        // Inserted by SQL because RegisterFiling would set the link. The entitlements below carry
        // no ZYBXID either and share only person and medical number with the filing.
        QVERIFY(ExecSQLCmd("insert into B_MediZYBX (PrsID, PrsMediCode) values ('P000001','M2280417')"));
        const QVariant filing = GetValue("select max(Id) from B_MediZYBX");
        QVERIFY(ExecSQLCmd("insert into B_MediSYJT (PrsID, PrsMediCode, ShoudFact, FeeShoudPay, FeePay) values "
                           "('P000001','M2280417','Shoud',900,900)"));
        for (int i = 0; i < emptyEntitlements; ++i)
            QVERIFY(ExecSQLCmd("insert into B_MediSYJT (PrsID, PrsMediCode, ShoudFact, FeeShoudPay, FeePay) values "
                               "('P000001','M2280417','Shoud',0,0)"));
        QCOMPARE(int(CancelFiling(filing)), int(Cancel::Cancelled));
        QCOMPARE(count("B_MediSYJT"), left);
        // The entitlement with 900 received has to survive in both cases, since money has come in
        // on it.
        QCOMPARE(count("B_MediSYJT", "FeePay=900"), 1);
    }

    void handOutRefusesInTheDesignedOrder()
    {
        // Each call below leaves several things wrong at once, so the result shows which check
        // comes first: filing, then receiver, then date.
        QCOMPARE(int(HandOutReimbursement(QVariant(), QString(), QDate())), int(HandOut::NoFee));
        const QVariant id = file("M2280417");
        QCOMPARE(int(HandOutReimbursement(id, " ", QDate())), int(HandOut::NoReceiver));
        QCOMPARE(int(HandOutReimbursement(id, "李四", QDate())), int(HandOut::NoDate));
        // confirmed, but no fee yet: not offered
        QVERIFY(ConfirmFilings({id.toString()}));
        // Gone means the filing is no longer, or not yet, open for hand-out. The same result comes
        // back after FeeTotal is set and the hand-out is done, so a second hand-out is refused.
        QCOMPARE(int(HandOutReimbursement(id, "李四", QDate(2026, 4, 1))), int(HandOut::Gone));
        QVERIFY(ExecSQLCmd("update B_MediZYBX set FeeTotal=1234.5 where Id=?", {id}));
        QCOMPARE(int(HandOutReimbursement(id, "李四", QDate(2026, 4, 1))), int(HandOut::Done));
        QCOMPARE(count("B_MediZYBX", "BoolDone='1' and DoneOprName='李四' and DoneByOprName='张三' and DoneDate is not null"),
                 1);
        QCOMPARE(int(HandOutReimbursement(id, "李四", QDate(2026, 4, 1))), int(HandOut::Gone));
        QCOMPARE(int(CancelReimbursement(id)), int(Cancel::HandedOut));
    }

    void receiptsFillTheEntitlementUpToItsPayable()
    {
        const QVariant e = entitlementOf(file("M2280417"));
        const QString due = "select Id from B_MediSYJT where " + DueCondition();
        const QString full = "select Id from B_MediSYJT where " + FullyReceivedCondition();
        QVERIFY(ids(full).isEmpty());   // 0/0 is not offered for pay-out
        // With nothing payable there is nothing to receive against, so the receipt is refused
        // before any amount is compared.
        QCOMPARE(int(RegisterReceipt(e, "100", QDate(2026, 3, 1))), int(Receipt::NotDue));
        setPayable(e, "2400.00");
        QCOMPARE(ids(due), QStringList{e.toString()});
        // 1500 of 2400 leaves 900 open, so the entitlement stays in the due list and FeePay holds
        // the running total.
        QCOMPARE(int(RegisterReceipt(e, "1500.00", QDate(2026, 3, 1))), int(Receipt::Saved));
        QCOMPARE(ids(due), QStringList{e.toString()});
        QCOMPARE(amount("select FeePay from B_MediSYJT where Id=?", {e}), Decimal::fromString("1500.00"));
        // bad amounts: nothing written
        QCOMPARE(int(RegisterReceipt(e, "100.005", QDate(2026, 3, 2))), int(Receipt::TooManyDecimals));
        // 1000.00 is a well-formed amount but exceeds the 900 still open. The refusal code differs
        // from case to case, so only "not saved" is demanded, and the count below proves that no
        // receipt row was added.
        for (const char* bad : {"0", "-5", "1000.00", "abc", ""}) {
            const Receipt r = RegisterReceipt(e, QString::fromLatin1(bad), QDate(2026, 3, 2));
            QVERIFY2(r != Receipt::Saved, bad);
        }
        QCOMPARE(count("B_MediSYJT", "ShoudFact='Fact'"), 1);
        // the payable cannot go below what was received
        QCOMPARE(int(SaveEntitlement(e, {{"FeeShoudPay", "1000"}})), int(EntitlementSave::BelowReceived));
        // The valid FeeType travels with the bad amount: one bad field must stop the whole save,
        // so 改 may not appear afterwards.
        QCOMPARE(int(SaveEntitlement(e, {{"FeeShoudPay", "x"}, {"FeeType", "改"}})), int(EntitlementSave::BadAmount));
        QCOMPARE(amount("select FeeShoudPay from B_MediSYJT where Id=?", {e}), Decimal::fromInt(2400));
        QCOMPARE(count("B_MediSYJT", "FeeType='改'"), 0);
        // an amount too large for its column (a pasted identity number) is
        // refused, the stored one kept, never written as NULL
        const Decimal basic = amount("select MediBasic from B_MediSYJT where Id=?", {e});
        for (const char* big : {"123456789012345678", "12345678901234567"})
            for (const char* field : {"FeeShoudPay", "MediBasic"})
                QCOMPARE(int(SaveEntitlement(e, {{field, big}, {"FeeType", "改"}})), int(EntitlementSave::BadAmount));
        QCOMPARE(amount("select FeeShoudPay from B_MediSYJT where Id=?", {e}), Decimal::fromInt(2400));
        QVERIFY(amount("select MediBasic from B_MediSYJT where Id=?", {e}) == basic);
        QCOMPARE(count("B_MediSYJT", "FeeType='改'"), 0);

        // 1500 plus 900 reaches the 2400 exactly, which moves the entitlement from the due list to
        // the fully received one.
        QCOMPARE(int(RegisterReceipt(e, "900.00", QDate(2026, 3, 2))), int(Receipt::Saved));
        QVERIFY(ids(due).isEmpty());
        QCOMPARE(ids(full), QStringList{e.toString()});
        QCOMPARE(count("B_MediSYJT", "ShoudFact='Fact' and ShoudID=? and DoneDate is not null and ByOprName='张三'", {e}), 2);

        // receipts by the link; older unlinked ones by the medical number
        QVERIFY(ExecSQLCmd("insert into B_MediSYJT (PrsMediCode, ShoudFact, FeePay) values ('M2280417','Fact',7)"));
        QVERIFY(ExecSQLCmd("insert into B_MediSYJT (PrsMediCode, ShoudFact, FeePay) values ('M9999999','Fact',8)"));
        // The result is the two linked receipts plus the unlinked 7 with the same medical number.
        // The 8 belongs to another number and stays out.
        QCOMPARE(ids(ReceiptsSql(), {e}).size(), 3);
    }

    void payOutAmount_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected");
        QTest::newRow("128 days") << "4500" << 128 << "19200.00";
        // The expected figures fit days / 30 cut to six decimals, times the base, rounded to
        // cents: 0.033333 * 15015 = 500.494995 gives 500.49, not 500.50. For 128 days, 4.266666 *
        // 4500 = 19199.997 still rounds to 19200.00.
        QTest::newRow("one day: quotient cut") << "15015" << 1 << "500.49";
        QTest::newRow("two days: quotient cut") << "15000" << 2 << "999.99";
        QTest::newRow("98 days") << "3000.00" << 98 << "9800.00";
        QTest::newRow("half a month") << "2500.00" << 15 << "1250.00";
        QTest::newRow("no days") << "4500" << 0 << "";
        QTest::newRow("no base") << "" << 30 << "";
    }
    void payOutAmount()
    {
        QFETCH(QString, base);
        QFETCH(int, days);
        QFETCH(QString, expected);
        const Decimal got = PayOutAmount(Decimal::fromString(base), days);
        // No days or no base gives an invalid Decimal, shown here as an empty string, so it cannot
        // be confused with 0.00.
        QCOMPARE(got.isValid() ? got.toString(2) : QString(), expected);
    }

    void payOutComputesOverFullyReceivedEntitlementsAndKeepsATypedBase()
    {
        addPerson("P000002", "M2", "15015");
        addPerson("P000003", "M3", "2000");
        const QVariant typed = entitlementOf(file("M2280417"));
        const QVariant fromPerson = entitlementOf(file("M2"));
        const QVariant noDays = entitlementOf(file("M3"));
        const QVariant still = entitlementOf(file("M3"));
        for (const QVariant& e : {typed, fromPerson, noDays}) {
            // Three entitlements become fully received. The fourth keeps its 500 open, so the
            // computation has to pass it over although it has 30 days.
            setPayable(e, "500");
            QCOMPARE(int(RegisterReceipt(e, "500", QDate(2026, 3, 1))), int(Receipt::Saved));
        }
        setPayable(still, "500");
        QCOMPARE(int(SaveEntitlement(typed, {{"MediBasic", "4500"}, {"DayCount", "128"}})), int(EntitlementSave::Saved));
        QCOMPARE(int(SaveEntitlement(fromPerson, {{"DayCount", "1"}})), int(EntitlementSave::Saved));
        QCOMPARE(int(SaveEntitlement(still, {{"DayCount", "30"}})), int(EntitlementSave::Saved));
        // A negative day count is refused, so this entitlement goes into the computation without
        // days.
        QCOMPARE(int(SaveEntitlement(noDays, {{"DayCount", "-1"}})), int(EntitlementSave::BadAmount));

        QCOMPARE(int(PayOutEntitlement(typed, "李四", QDate(2026, 5, 1))), int(PayOut::NotComputed));
        QVERIFY(ComputePayOuts("A04"));
        auto fact = [](const QVariant& e) { return amount("select FactFeePay from B_MediSYJT where Id=?", {e}); };
        QCOMPARE(fact(typed), Decimal::fromString("19200.00"));
        QCOMPARE(amount("select MediBasic from B_MediSYJT where Id=?", {typed}), Decimal::fromInt(4500));
        QCOMPARE(fact(fromPerson), Decimal::fromString("500.49"));
        // No base was typed for this one, so the person's 15015 is used and stored in the
        // entitlement along with the result.
        QCOMPARE(amount("select MediBasic from B_MediSYJT where Id=?", {fromPerson}), Decimal::fromInt(15015));
        QVERIFY(!fact(noDays).isValid());   // no days, no amount
        QVERIFY(!fact(still).isValid());    // still due: not computed

        QCOMPARE(int(PayOutEntitlement(noDays, "李四", QDate(2026, 5, 1))), int(PayOut::NotComputed));
        QCOMPARE(int(PayOutEntitlement(typed, "", QDate(2026, 5, 1))), int(PayOut::NoReceiver));
        QCOMPARE(int(PayOutEntitlement(typed, "李四", QDate())), int(PayOut::NoDate));
        QCOMPARE(int(PayOutEntitlement(typed, "李四", QDate(2026, 5, 1))), int(PayOut::Done));
        QCOMPARE(count("B_MediSYJT", "Id=? and BoolDone='1' and DoneOprName='李四' and DoneByOprName='张三'", {typed}), 1);
        // a list read before the pay-out pays it out again: refused as paid out
        QCOMPARE(int(PayOutEntitlement(typed, "王五", QDate(2026, 5, 2))), int(PayOut::PaidOut));
        QCOMPARE(count("B_MediSYJT", "Id=? and DoneOprName='李四'", {typed}), 1);
    }

    void queriesBindEveryConditionAndIncludeTheWholeEndDay()
    {
        addPerson("P000002", "M2", "3000", "U00002");
        const QVariant a = file("M2280417"), b = file("M2");
        // The two times lie on either side of midnight. A search up to 31 March has to include
        // 16:30 on that day and leave out 00:00 on 1 April.
        QVERIFY(ExecSQLCmd("update B_MediZYBX set ByDate='2026-03-31 16:30:00', ByOprName='王_五' where Id=?", {a}));
        QVERIFY(ExecSQLCmd("update B_MediZYBX set ByDate='2026-04-01 00:00:00', ByOprName='王大五' where Id=?", {b}));
        auto filings = [](const Search& s) {
            SqlParams params;
            // Runs the list and the print form of the same search and requires equal ids in equal
            // order. ids() takes params by reference, so it sees the values that FilingSearchSql
            // writes, whichever argument is evaluated first.
            const QStringList plain = ids(FilingSearchSql(s, &params, false), params);
            const QStringList printed = ids(FilingSearchSql(s, &params, true), params);
            return plain == printed ? plain : QStringList{"print differs"};
        };
        Search s;
        s.from = QDate(2026, 3, 1);
        s.to = QDate(2026, 3, 31);
        QCOMPARE(filings(s), QStringList{a.toString()});
        s.to = QDate();   // one date only: no date condition
        QCOMPARE(filings(s).size(), 2);
        // As a pattern, 王_ would also match 王大五. Only the filing by 王_五 may be found, so the
        // underscore has to be escaped.
        s.oprName = "王_";   // the wildcard is a character here
        QCOMPARE(filings(s), QStringList{a.toString()});
        s = Search();
        // The empty entry must neither break the condition nor narrow it. The next list holds a
        // quote, which has to be bound as part of an id and so matches no company.
        s.unitIds = {"U00001", "", "U00002"};
        QCOMPARE(filings(s).size(), 2);
        s.unitIds = {"U00002' or '1'='1"};
        QCOMPARE(filings(s).size(), 0);
        s = Search();
        s.name = "人P";
        s.state = 1;
        QCOMPARE(filings(s).size(), 2);
        QVERIFY(ConfirmFilings({b.toString()}));
        s.state = 2;
        QCOMPARE(filings(s), QStringList{b.toString()});
        // the print data set carries the person's age in calendar years
        SqlParams printParams;
        // The age is the difference of the years alone, so for a birthday of 1990-05-01 it changes
        // on 1 January and not in May.
        QCOMPARE(GetFieldValue("select nl from (" + FilingSearchSql(s, &printParams, true) + ") q", printParams, QString()),
                 QString::number(QDate::currentDate().year() - 1990));

        // allowance states
        const QVariant ea = entitlementOf(a), eb = entitlementOf(b);
        setPayable(ea, "800");
        QCOMPARE(int(RegisterReceipt(ea, "800", QDate(2026, 4, 2))), int(Receipt::Saved));
        auto allowances = [](int state) {
            Search q;
            q.state = state;
            SqlParams params;
            return ids(AllowanceSearchSql(q, &params, false), params);
        };
        QCOMPARE(allowances(0).size(), 2);
        // The untouched 0/0 entitlement falls under state 1, nothing received. The one with 800 of
        // 800 appears under both 2 and 3, so these states overlap.
        QCOMPARE(allowances(1), QStringList{eb.toString()});
        QCOMPARE(allowances(2), QStringList{ea.toString()});   // fully received counts as partly received
        QCOMPARE(allowances(3), QStringList{ea.toString()});   // 0/0 is not fully received
    }
};

CORVANE_TEST_MAIN(TestMedicalAffairs)
#include "test_medical_affairs.moc"
