// Posting a wage list: the ledger rows with their bill numbers, the person
// fee register, terminations and insurance changes, the marks, all in one
// transaction that a second posting or a failure leaves untouched; the
// wage-only variant; the insurance back office's own posting.
#include "foundation/dialect.h"
#include "foundation/schema_text.h"
#include "posting_fixture.h"
#include "test_support.h"
#include "wages/logic/wage_posting.h"

using namespace postfix;
using namespace wagepost;

namespace {

// The client's name is looked up when this is called, so the client row must already exist; the
// posted rows are later checked for that name. Tests that alter the data first call this
// afterwards.
PostInput input(Variant v = Variant::Full, const QString& listId = L, const QString& unitId = U)
{
    PostInput in;
    in.variant = v;
    in.unitId = unitId;
    in.unitName = text(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {unitId});
    in.wageListId = listId;
    return in;
}

// Bill numbers begin with the year of the server's date, so the expected prefix is taken from the
// same clock.
QString year() { return GetServerQDate().toString(QStringLiteral("yyyy")); }

// The kind is spliced into both the table name and the code column: A01 reads B_A01PrsChange and
// PrsA01Code. The first code that is not null is shown, giving "P2 增加/恢复 0 GR02"; without a code
// the line ends in a blank, which the expected strings must keep.
QStringList changes(const QString& kind, const QString& listId = L)
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select PrsID,AddDelType,ChangeType,BoolDo,coalesce(PrsInsureCode,Prs%1Code,'') from B_%1PrsChange "
                                    "where WageListID=? order by PrsID")
                         .arg(kind),
                  {listId}))
        while (q.next())
            out << QStringLiteral("%1 %2/%3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                        q.value(3).toString(), q.value(4).toString());
    return out;
}

// Reads the stops of all lists and clients, so a test also notices when a posting touches somebody
// else's. Null name and contract type become empty, which is why the line for P4 ends in two
// blanks.
QStringList stops()
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select PrsID,UnitID,WageListID,coalesce(boolStop,'0'),coalesce(UnitName,''),"
                                    "coalesce(ContractType,'') from B_ContractStop order by PrsID,ID")))
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                           q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
    return out;
}

// What a reversal leaves: the posting's rows gone (a carried-out stop
// stays), the marks back to '0'.
void unpost(const QString& listId = L)
{
    // Only rows are deleted here. The bill number counters are left alone, so a posting after this
    // does not start again at 00001.
    exec(QStringLiteral("delete from B_ShoutPay where WageListID=?"), {listId});
    exec(QStringLiteral("delete from B_PrsFeeInOut where WageListID=?"), {listId});
    // A null boolStop counts as not carried out, so such a stop is deleted along with the '0'
    // ones.
    exec(QStringLiteral("delete from B_ContractStop where WageListID=? and coalesce(boolStop,'0')='0'"), {listId});
    for (const QString& k : InsureKinds()) {
        exec(QStringLiteral("delete from B_%1PrsChange where WageListID=?").arg(k), {listId});
        exec(QStringLiteral("delete from B_%1MonthBK where WageListID=?").arg(k), {listId});
    }
    // The mark is kept on the list and on its fee rows, and both have to be reset for the list to
    // look unposted.
    exec(QStringLiteral("update B_WageListOrgin set boolJZ='0' where WageListID=?"), {listId});
    exec(QStringLiteral("update B_MonthUnitFee set boolJZ='0' where WageListID=?"), {listId});
}

}  // namespace

class TestWagePosting : public QObject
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
        // The hook is global. A failed check returns from the test at once and skips the reset at
        // its end, so it is cleared here before the next test could have its statements refused.
        SetStatementHook({});
        db.reset();
    }

    // Posts the fixture's list as a whole and then checks each table the posting writes, from the
    // ledger to the contract stops.
    void fullPosting()
    {
        const Outcome out = PostWageList(input());
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("记账成功！"));
        // In and Out rows are numbered separately, each from 00001. Insurance rows show client
        // share/person share/total, such as 1648.00 + 824.00 = 2472.00. The six Out totals,
        // 2472.00 + 824.00 + 51.50 + 504.00 + 9058.30 + 43.70, add up to the 12953.50 charged as
        // UnitFee; the management fee is charged on top and has no Out row.
        QCOMPARE(ledger(), QStringList({"In UnitFee 应收单位费用 12953.50 00001",
                                        "In ManageFee 应收单位管理费用 267.00 00002",
                                        "Out A01 应上缴养老保险保险费 1648.00/824.00/2472.00 00001",
                                        "Out A04 应上缴医疗保险保险费 618.00/206.00/824.00 00002",
                                        "Out A05 应上缴工伤保险保险费 51.50/0.00/51.50 00003",
                                        "Out A01 应上缴养老保险保险补缴费 336.00/168.00/504.00 00004",
                                        "Out Wage 应发单位工资 9058.30 00005",
                                        "Out Sds 应上缴个人所得税 43.70 00006"}));
        // The ledger lines above show only the last five digits, so the year in front of them is
        // checked separately.
        QCOMPARE(text(QStringLiteral("select min(billcode) from B_ShoutPay where InOut='In'")), year() + QStringLiteral("00001"));
        // All eight rows must carry the headcount, client and posting operator, not just the first
        // of each direction.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where PrsNum=4 and unitname='恒信公司' and UnitID='U0207' "
                                      "and ByOprName='记账员'")),
                 8);
        // the person fee register: the handed-over person owes his fees
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, QStringLiteral("select PrsID,FeeIn,FeeType,FeeRemark,boolSubmit,TheMonth,FeeMonth,ByPrsName,Remark "
                                            "from B_PrsFeeInOut order by ID")));
        QStringList register_;
        // The remark stands in brackets so that an empty one is visible in the comparison.
        while (q.next())
            register_ << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 [%9]").arg(
                q.value(0).toString(), MoneyFromVariant(q.value(1)).toString(2), q.value(2).toString(), q.value(3).toString(),
                q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                q.value(8).toString());
        QCOMPARE(register_, QStringList({"P3 104.00 养老保险 202505个人养老保险保险费 1 202505 202505 记账员 []",
                                         "P3 26.00 医疗保险 202505个人医疗保险保险费 1 202505 202505 记账员 []"}));
        QCOMPARE(marks(), QStringLiteral("111"));
        QCOMPARE(text(QStringLiteral("select jzoprname from B_WageListOrgin where WageListID=?"), {L}), QStringLiteral("记账员"));
        // changes: a new addition, a resumption; the back payment with its codes
        QCOMPARE(changes(QStringLiteral("A01")), QStringList({"P1 增加/新增 0 ", "P2 增加/恢复 0 GR02"}));
        // The month range counts both ends: 202501 to 202503 is 3 months. Its money is the
        // separate 504.00 back payment row in the ledger.
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthBK where WageListID=? and PrsID='P1' and "
                                      "InsureMonth='202501-202503' and MonthCounts=3 and UnitName='恒信公司'"),
                       {L}),
                 1);
        for (const char* k : {"A02", "A03", "A04", "A05", "A06"})
            QVERIFY(changes(QLatin1String(k)).isEmpty());
        // the removal waits as a stop of this list; the re-added person's pending stop is gone
        QCOMPARE(stops(), QStringList({"P3 U0207 G000014 0 恒信公司 劳动合同"}));
        // The stop keeps 导入员 although the ledger rows carry 记账员, so posting must not put the
        // posting operator's name on it.
        QCOMPARE(text(QStringLiteral("select ByOprName from B_ContractStop")), QStringLiteral("导入员"));
    }

    // Posting again after a reversal must neither add a second stop for P3 nor set the carried-out
    // one back to '0'.
    void aStopCarriedOutSurvivesAReversal()
    {
        QVERIFY(PostWageList(input()).ok);
        exec(QStringLiteral("update B_ContractStop set boolStop='1' where PrsID='P3'"));
        unpost();
        const Outcome again = PostWageList(input());
        QVERIFY2(again.ok, qPrintable(again.message));
        QCOMPARE(stops(), QStringList({"P3 U0207 G000014 1 恒信公司 劳动合同"}));
        // the numbers run on
        QCOMPARE(ledger().first().right(5), QStringLiteral("00003"));
    }

    // The wage-only variant charges the client exactly what is paid out: 9058.30 wage and 43.70
    // tax appear once as In and once as Out, with no insurance or management fee.
    void wageOnlyPosting()
    {
        const Outcome out = PostWageList(input(Variant::WageOnly));
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(ledger(), QStringList({"In Wage 应收单位员工工资 9058.30 00001", "In Sds 应收单位个人所得税 43.70 00002",
                                        "Out Wage 应发单位员工工资 9058.30 00001", "Out Sds 应上缴个人所得税 43.70 00002"}));
        QCOMPARE(marks(), QStringLiteral("111"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsFeeInOut")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01PrsChange")), 0);
        // P4's pending stop from another list, which a full posting removes, stays here because
        // this variant applies no personnel changes.
        QCOMPARE(stops(), QStringList({"P4 U0300 G000009 0  "}));
        // The mode text "GZ" selects the wage-only variant; an empty mode means the full one.
        QCOMPARE(VariantOfMode(QStringLiteral("GZ")), Variant::WageOnly);
        QCOMPARE(VariantOfMode(QString()), Variant::Full);
    }

    void aFailureWritesNothing()
    {
        QString seen;
        // Refuses a single statement by its opening text and lets the others run. The statement is
        // remembered so the test can prove that the failure came from here; if its wording
        // changes, the check on seen fails instead of the test passing for another reason.
        SetStatementHook([&seen](const QString& sql) {
            if (sql.startsWith(QLatin1String("update B_A06PrsChange set ChangeType="))) {
                seen = sql;
                return false;
            }
            return true;
        });
        ScriptedMessages shown;
        const Outcome out = PostWageList(input());
        QVERIFY(!out.ok);
        QVERIFY(!seen.isEmpty());
        QVERIFY(shown.contains(QStringLiteral("statement refused")));
        QCOMPARE(out.message, QStringLiteral("记账失败，请稍候重试！"));
        QCOMPARE(marks(), QStringLiteral("000"));
        // These tables are all filled by a successful posting of the same list, so zero rows means
        // that nothing from the attempt was kept.
        for (const char* t : {"B_ShoutPay", "B_PrsFeeInOut", "B_A01PrsChange", "B_A01MonthBK"})
            QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0);
        // The removal of P4's stop is undone too, and no stop for P3 is left behind.
        QCOMPARE(stops(), QStringList({"P4 U0300 G000009 0  "}));
        // the counters were rolled back with the rest
        SetStatementHook({});
        // The same list can be posted once the cause is gone, as the failed attempt left no mark
        // on it.
        QVERIFY(PostWageList(input()).ok);
        QCOMPARE(ledger().first().right(5), QStringLiteral("00001"));
    }

    // PostWageList checks the list's state in the database itself, so it does not depend on what a
    // window showed earlier.
    void postedOnlyOnce()
    {
        QVERIFY(PostWageList(input()).ok);
        // the window still offered it: another clerk posted meanwhile
        const Outcome again = PostWageList(input());
        QVERIFY(!again.ok);
        QCOMPARE(again.message, QStringLiteral("该工资列表已经记账，不能重复记账！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 8);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsFeeInOut")), 2);
        // a list withdrawn meanwhile is not posted either
        unpost();
        // After the reversal the list is unposted again, so this refusal is due to boolSubmit
        // alone. It gives the same message as a double posting.
        exec(QStringLiteral("update B_WageListOrgin set boolSubmit='0'"));
        QCOMPARE(PostWageList(input()).message, QStringLiteral("该工资列表已经记账，不能重复记账！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 0);
    }

    // Each case may run one SQL statement to spoil the fixture; an empty prepare leaves the data
    // as they are. The two missing selections are plain refusals, the two data problems are
    // warnings.
    void theChecks_data()
    {
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QString>("listId");
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("warning");
        QTest::newRow("no client") << "" << "G000014" << "" << "请先选择单位名称！" << false;
        QTest::newRow("no list") << "U0207" << "" << "" << "当前没有选择工资列表，不能继续！" << false;
        // Without fee rows the list counts as not calculated.
        QTest::newRow("not calculated") << "U0207" << "G000014" << "delete from B_MonthUnitFee" << "当前没有计算，不能记账！"
                                        << true;
        // Clearing boolDone makes P3's negative wage count as unhandled again, which blocks the
        // whole list.
        QTest::newRow("negative wage left") << "U0207" << "G000014" << "update B_MonthWage set boolDone=null where PrsID='P3'"
                                            << "存在负数工资没有处理，不能记账！" << true;
    }
    void theChecks()
    {
        QFETCH(QString, unitId);
        QFETCH(QString, listId);
        QFETCH(QString, prepare);
        QFETCH(QString, message);
        QFETCH(bool, warning);
        if (!prepare.isEmpty())
            exec(prepare);
        // Built after the preparing statement so that the check and the posting see the same
        // spoiled data.
        PostInput in = input(Variant::Full, listId, unitId);
        const Refusal r = CheckPosting(in);
        QCOMPARE(r.message, message);
        QCOMPARE(r.warning, warning);
        // PostWageList must refuse with the very message of CheckPosting, so a caller that skips
        // the check is stopped as well, before any mark or ledger row is written.
        QCOMPARE(PostWageList(in).message, message);
        QCOMPARE(marks(), QStringLiteral("000"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 0);
    }

    // A bonus list books the same eight ledger rows as an ordinary one, the back payment included,
    // but leaves the insurance changes, back payment records and contract stops alone.
    void aBonusListIsMarkedWithoutChanges()
    {
        exec(QStringLiteral("update B_WageListOrgin set boolBoon='1'"));
        QVERIFY(PostWageList(input()).ok);
        QCOMPARE(ledger().size(), 8);
        QCOMPARE(marks(), QStringLiteral("111"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01PrsChange")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthBK")), 0);
        QCOMPARE(stops(), QStringList({"P4 U0300 G000009 0  "}));
    }

    void zeroAmountsWriteNoRow()
    {
        // Clears the fixture's amounts on all fee rows; PrsA01Fee is set to null instead of 0 to
        // show that both suppress the row.
        exec(QStringLiteral("update B_MonthUnitFee set YFWage=0,FactWage=0,SDS=0,PrsA01Fee=null,UnitA01Fee=0,PrsA04Fee=0,"
                            "UnitA04Fee=0,UnitA05Fee=0,ManageFee=0,CompoYLJ=0,UBKA01Fee=0,PBKA01Fee=0,UBK3=0,PBK3=0"));
        // Puts the three amounts only on the row with an empty SubUnitName, so each enters the
        // sums once.
        exec(QStringLiteral("update B_MonthUnitFee set PrsA02Fee=12.35,GHFee=5,A01Fixed=7 where SubUnitName=''"));
        QVERIFY(PostWageList(input()).ok);
        // the person's share alone: the client part is 0; the personal
        // deductions make the client charge where there is no gross wage
        QCOMPARE(ledger(), QStringList({"In UnitFee 应收单位费用 24.35 00001",
                                        "Out A02 应上缴公积金保险费 0.00/12.35/12.35 00001",
                                        "Out GH 应上缴工会费 0.00/5.00/5.00 00002",
                                        "Out A01 应上缴养老保险费 0.00/7.00/7.00 00003"}));
        QCOMPARE(marks(), QStringLiteral("111"));
    }

    // ---- the insurance back office ----

    void backOfficePosting()
    {
        const QString B = QStringLiteral("G000020");
        const QString prev = QStringLiteral("G000019");
        unit(QStringLiteral("U0500"), QStringLiteral("保险户"), QStringLiteral("0"));
        for (const char* p : {"Q1", "Q2", "Q3", "Q4"})
            person(QLatin1String(p), QStringLiteral("U0500"));
        // The code on Q3's person record makes his addition a reopening (启封) and not a new one.
        exec(QStringLiteral("update E_UnitPerson set PrsA02Code='GJ03' where PrsID='Q3'"));
        exec(QStringLiteral("update E_UnitPerson set ContractType='实习' where PrsID='Q4'"));
        listRow(prev, QStringLiteral("U0500"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("202503"),
                QStringLiteral("202504"));
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='1' where WageListID=?"), {prev});
        listRow(B, QStringLiteral("U0500"), QStringLiteral("0"), QStringLiteral("1"));
        feeRow(B, QString(""), {{"YFWage", "0"}, {"PrsA05Fee", "18.40"}});
        // Q2 has no row on the current list, so this earlier A02 fee is the only sign that there
        // is something to remove.
        row(prev, QStringLiteral("Q2"), QStringLiteral("Q2名"), {{"A02Fee", "50"}});
        // Q1 has an A06 fee but none for A01, so of his two additions only the A06 one may lead to
        // a change.
        row(B, QStringLiteral("Q1"), QStringLiteral("Q1名"), {{"FactWage", "0"}, {"A06Fee", "20"}, {"A06Basic", "3100"}});
        row(B, QStringLiteral("Q3"), QStringLiteral("Q3名"), {{"FactWage", "0"}, {"A02Fee", "30"}});
        // Q1 added to A01 without an A01 fee, and to A06 with one; Q2
        // removed from A02 (a fee on the previous list); Q3 added to A02
        // with a code; Q4 removed as a whole, an intern
        change(QStringLiteral("B_WagePrsChange"), B, QStringLiteral("Q1"), QStringLiteral("增加"), QStringLiteral("A01"));
        change(QStringLiteral("B_WagePrsChange"), B, QStringLiteral("Q1"), QStringLiteral("增加"), QStringLiteral("A06"));
        change(QStringLiteral("B_WagePrsChange"), B, QStringLiteral("Q2"), QStringLiteral("减少"), QStringLiteral("A02"));
        change(QStringLiteral("B_WagePrsChange"), B, QStringLiteral("Q3"), QStringLiteral("增加"), QStringLiteral("A02"));
        change(QStringLiteral("B_WagePrsChange"), B, QStringLiteral("Q4"), QStringLiteral("减少"));
        // A back payment is planted so that its absence at the end means it was left out, not that
        // there was none.
        backPay(B, QStringLiteral("Q1"), QStringLiteral("A06"));
        // another client's intern stop, another list's confirmed change
        exec(QStringLiteral("insert into B_ContractStop (WageListID,UnitID,PrsID,ContractType,boolStop) "
                            "values ('G000007','U0300','X1','实习','0')"));
        // Same client, person and insurance as Q3's new change, but with another code and rate, so
        // an update not limited to the current list would show up in these values.
        exec(QStringLiteral("insert into B_A02PrsChange (WageListID,UnitID,WageMonth,PrsID,ChangeType,PrsA02Code,UnitRate,"
                            "boolEffect) values (?,'U0500','202504','Q3','新增','GJ09',9,'1')"),
             {prev});

        PostInput in = input(Variant::BackOffice, B, QStringLiteral("U0500"));
        // the wage window's state is not the back office's
        QCOMPARE(PostWageList(input(Variant::Full, B, QStringLiteral("U0500"))).message,
                 QStringLiteral("该工资列表已经记账，不能重复记账！"));
        const Outcome out = PostWageList(in);
        QVERIFY2(out.ok, qPrintable(out.message));
        // The back office words its remarks without the leading 应 of the full posting. The only
        // fee is the person's 18.40, so the client share is 0.00 and the charge equals that one
        // Out row.
        QCOMPARE(ledger(B), QStringList({"In UnitFee 收单位费用 18.40 00001", "Out A05 上缴工伤保险保险费 0.00/18.40/18.40 00001"}));
        QCOMPARE(marks(B), QStringLiteral("111"));
        QVERIFY(changes(QStringLiteral("A01"), B).isEmpty());
        // A02 uses 封存 and 启封 where A01 speaks of 恢复. Q3 gets GJ03 from his person record, not the
        // GJ09 of the earlier change.
        QCOMPARE(changes(QStringLiteral("A02"), B), QStringList({"Q2 减少/封存 0 ", "Q3 增加/启封 0 GJ03"}));
        QCOMPARE(changes(QStringLiteral("A06"), B), QStringList({"Q1 增加/新增 0 "}));
        // The month's wage of the change is taken from A06Basic on the list row, 3100, as FactWage
        // is 0 there.
        QCOMPARE(text(QStringLiteral("select ThisMonthWages from B_A06PrsChange where WageListID=?"), {B}).toDouble(), 3100.0);
        QCOMPARE(text(QStringLiteral("select UnitA02Code from B_A02PrsChange where WageListID=? and PrsID='Q2'"), {B}),
                 QStringLiteral("DW02"));
        // no back payments; the insured flags at once
        QCOMPARE(count(QStringLiteral("select count(*) from B_A06MonthBK")), 0);
        // Only the insurance that was really added is flagged: Q1 reads 1 for A06 and 0 for A02.
        QCOMPARE(text(QStringLiteral("select coalesce(boolA06,'0')||coalesce(boolA02,'0') from E_UnitPerson where PrsID='Q1'")),
                 QStringLiteral("10"));
        QCOMPARE(text(QStringLiteral("select coalesce(boolA02,'0') from E_UnitPerson where PrsID='Q3'")), QStringLiteral("1"));
        // this list's intern stop went; the other client's stays, and so does
        // the other list's confirmed change
        QVERIFY(!stops().join(QLatin1Char('|')).contains(QLatin1String("Q4")));
        QVERIFY(stops().join(QLatin1Char('|')).contains(QLatin1String("X1 U0300 G000007")));
        QCOMPARE(count(QStringLiteral("select count(*) from B_A02PrsChange where WageListID=? and ChangeType='新增' and UnitRate=9 "
                                      "and coalesce(UnitName,'')=''"),
                       {prev}),
                 1);
    }
};

CORVANE_TEST_MAIN(TestWagePosting)
#include "test_wage_posting.moc"
