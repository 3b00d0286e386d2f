// A client's fee account: the opening amount and running balance, entries
// made, linked to a ledger row, changed, deleted and submitted; finance's
// confirmation and revocation; the welfare register and the account queries.
#include "accounts/logic/fee_queries.h"
#include "accounts/logic/settlement.h"
#include "accounts/logic/unit_account.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QtTest/QtTest>

using namespace unitaccount;

namespace {
// The client the tests work on. init writes its row with BillBegin 350, the amount its account
// starts from.
const QString U = QStringLiteral("U0700");

// QVERIFY2 returns from this helper, not from the test that called it. A failed statement is
// recorded as a failure, yet the test goes on with its next line.
void exec(const QString& sql, const SqlParams& p = {}) { QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql)); }
QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
// Null and invalid both become "-", so a line without in and out amounts reads "-/-" and can't be
// mistaken for one holding 0.00.
QString money(const QVariant& v) { return v.isNull() || !v.isValid() ? QStringLiteral("-") : MoneyFromVariant(v).toString(2); }

// Saves an entry through SaveEntry and gives back one of two things: the new row's ID when it was
// accepted, or the refusal message. Tests of accepted entries pass the result on as an ID; tests
// of refusals compare it with the expected message.
QString entry(EntryKind kind, const QString& feeType, const char* amount, const char* month, const QString& linked = QString())
{
    EntryInput in;
    in.unitId = U;
    in.kind = kind;
    in.feeType = feeType;
    // The summary starts with the fee type, so a line of the account names its entry: A01 is
    // listed as "A01摘要".
    in.summary = feeType + QStringLiteral("摘要");
    in.amount = QLatin1String(amount);
    // The date stays the same whatever month is passed, so an entry for 202508 still carries a
    // date in July. The account tests therefore turn on the month and not on the date.
    in.date = QStringLiteral("2025-07-05");
    in.month = QLatin1String(month);
    in.feePrs = QStringLiteral("缴费人");
    in.linkedId = linked;
    const settlement::Outcome out = SaveEntry(in);
    // The ID is read back as the highest one in the table. That holds while IDs rise and nothing
    // else inserts between the save and this query.
    return out.ok ? text(QStringLiteral("select max(ID) from B_UnitFeeInOut")) : out.message;
}

// Gives the account as the user would read it, one text per line: remark, in/out, balance. The
// opening and closing lines come from the same query as the entries, so their place in the order
// is tested as well.
QStringList account(const QString& month)
{
    SqlParams p;
    // Totals must be worked out for the same client and month as the statement, since AccountSql
    // builds the account with them. The parameters come back through p and belong to this sql
    // alone.
    const QString sql = AccountSql(U, month, Totals(U, month), &p);
    QSqlQuery q(Connection());
    QStringList out;
    // A query that can't be opened gives one line, "failed", which no expected account contains,
    // so it can't pass for an empty account.
    if (!OpenQuery(q, sql, p))
        return {QStringLiteral("failed")};
    while (q.next())
        out << QStringLiteral("%1 %2/%3 %4").arg(q.value(QStringLiteral("FeeRemark")).toString(), money(q.value(QStringLiteral("FeeIn"))),
                                                 money(q.value(QStringLiteral("FeeOut"))), money(q.value(QStringLiteral("FeeBalance"))));
    return out;
}

// Adds an unpaid row (boolPay '0') on the In side for 202507 and returns its ID. The fee type
// serves as the fee name too.
QString ledgerRow(const char* feeType, const char* amount)
{
    exec(QStringLiteral("insert into B_ShoutPay (UnitID,InOut,FeeType,FeeName,PayMonth,TotalPay,boolPay) values (?,'In',?,?,'202507',?,'0')"),
         {U, QLatin1String(feeType), QLatin1String(feeType), QLatin1String(amount)});
    return text(QStringLiteral("select max(ID) from B_ShoutPay"));
}
}  // namespace

class TestUnitAccount : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        // The new database is built before the assignment would release an old one. cleanup has
        // already reset db by then, so two test databases don't exist side by side.
        db = std::make_unique<TestDatabase>();
        // The operator is global state that outlives a test, so it is set anew here. The code f01
        // comes back in submittedEntriesGoToFinance as the one who confirmed.
        OperatorInfo.OprCode = QStringLiteral("f01");
        OperatorInfo.OprName = QStringLiteral("出纳");
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,BillBegin,CWCode) values (?,'海川公司','正常',350,'C07')"),
             {U});
    }
    void cleanup() { db.reset(); }

    void theAccountRunsFromItsOpeningAmount()
    {
        // Three entries of different kinds: 350 + 1200 = 1550 after the first and 1550 - 480 =
        // 1070 after the second. The third, an income of 100, must not move the balance; if it
        // did, the account would close at 970 or 1170.
        entry(EntryKind::Collect, QStringLiteral("UnitFee"), "1200.00", "202507");
        entry(EntryKind::Pay, QStringLiteral("A01"), "480.00", "202508");
        entry(EntryKind::Income, QStringLiteral("ManageFee"), "100.00", "202507");
        // Asked for 202507, the account takes what was entered up to and including that month into
        // its opening amount, 350 + 1200 = 1550, and lists what comes later. The 202508 payment is
        // therefore the one entry shown.
        QCOMPARE(account(QStringLiteral("202507")), QStringList({"期初金额 -/- 1550.00", "A01摘要 0.00/480.00 1070.00", "合计 -/- 1070.00"}));
        // without a month: every entry listed, the opening is the client's own
        QCOMPARE(account(QString()), QStringList({"期初金额 -/- 350.00", "UnitFee摘要 1200.00/0.00 1550.00",
                                                  "A01摘要 0.00/480.00 1070.00", "合计 -/- 1070.00"}));
        // 收入 holds its amount in FeeOut, the income mode lists it
        SqlParams p;
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, IncomeSql(U, QString(), &p), p));
        QVERIFY(q.next());
        QCOMPARE(money(q.value(QStringLiteral("FeeOut"))), QStringLiteral("100.00"));
        QCOMPARE(money(q.value(QStringLiteral("FeeIn"))), QStringLiteral("0.00"));
        // the income table sums it, the balance table leaves it out
        QVERIFY(OpenQuery(q, feequeries::IncomeSql(U, QDate(), QDate(), &p), p));
        QVERIFY(q.next());
        QCOMPARE(money(q.value(QStringLiteral("Balance"))), QStringLiteral("100.00"));
        // The balance table takes no client and no parameters. The first row is enough here
        // because init wrote a single client; 1070 is the figure the account closes with, so the
        // two ways of reckoning agree.
        QVERIFY(OpenQuery(q, feequeries::BalanceSql()));
        QVERIFY(q.next());
        QCOMPARE(money(q.value(QStringLiteral("Balance"))), QStringLiteral("1070.00"));
    }

    // An older database holding a client's balance twice, or an invoice
    // number twice under one type: named at start, the key left out until
    // the rows are put right.
    void duplicateRowsOfAnOldDatabaseAreNamed()
    {
        // Both unique indexes have to go first, or the second insert of each pair below would be
        // refused.
        exec(QStringLiteral("drop index ux_b_unitfeebalance_unitid"));
        exec(QStringLiteral("drop index ux_b_invoicenum_invoicetype_invoicenum"));
        exec(QStringLiteral("insert into B_UnitFeeBalance (UnitID,FeeBalance) values (?,1)"), {U});
        exec(QStringLiteral("insert into B_UnitFeeBalance (UnitID,FeeBalance) values (?,2)"), {U});
        for (int i = 0; i < 2; ++i)
            exec(QStringLiteral("insert into B_InvoiceNum (InvoiceType,InvoiceNum) values ('普通发票','00000001')"));
        exec(QStringLiteral("delete from A_SchemaState"));
        // Set up before Connect, so that the messages shown during the start are there to be
        // looked at afterwards.
        ScriptedMessages boxes;
        QString err;
        // The start has to succeed in spite of the duplicates: they are reported by table and key
        // value, and the connection is still made.
        QVERIFY2(DM->Connect(db->connectionString(), 10, &err), qPrintable(err));
        QVERIFY(boxes.contains(QStringLiteral("B_UnitFeeBalance有重复的单位余额记录，未建立唯一索引：U0700")));
        QVERIFY(boxes.contains(QStringLiteral("B_InvoiceNum有重复的发票号记录，未建立唯一索引：普通发票/00000001")));
        // Both balances are still there. The start names the rows and leaves the choice between
        // them to the user.
        QCOMPARE(text(QStringLiteral("select count(*) from B_UnitFeeBalance")), QStringLiteral("2"));
        // put right, the next start makes the keys
        exec(QStringLiteral("delete from B_UnitFeeBalance where FeeBalance=2"));
        exec(QStringLiteral("delete from B_InvoiceNum where ID=(select max(ID) from B_InvoiceNum)"));
        boxes.clear();
        // A_SchemaState is not emptied again before this second start, and the keys are still
        // expected to be made. A start that left them out must not count as finished work.
        QVERIFY2(DM->Connect(db->connectionString(), 10, &err), qPrintable(err));
        // The earlier messages were cleared, so 0 means that this start had nothing to report.
        QCOMPARE(boxes.count(), 0);
        // The indexes are proved by their effect: a repeated invoice number and a second balance
        // for the client are both refused. The balance of 3 is a new value, so the client's ID is
        // what collides.
        QVERIFY(!ExecQuiet(QStringLiteral("insert into B_InvoiceNum (InvoiceType,InvoiceNum) values ('普通发票','00000001')"), {}, &err));
        QVERIFY(!ExecQuiet(QStringLiteral("insert into B_UnitFeeBalance (UnitID,FeeBalance) values (?,3)"), {U}, &err));
    }

    void anEntryWithoutMonthCountsOnce()
    {
        // With the opening amount at 0 the totals consist of the entries alone, and an entry
        // counted twice would stand out: 100 in the opening and again in the list would close at
        // 250 instead of 150.
        exec(QStringLiteral("update E_UnitInfo set BillBegin=0 where UnitID=?"), {U});
        // an entry stored without a month (older data)
        exec(QStringLiteral("insert into B_UnitFeeInOut (UnitID,FeeIn,FeeOut,FeeType,FeeRemark) values (?,100,0,'UnitFee','UnitFee摘要')"),
             {U});
        entry(EntryKind::Collect, QStringLiteral("UnitFee"), "50.00", "202507");
        QCOMPARE(account(QString()), QStringList({"期初金额 -/- 0.00", "UnitFee摘要 100.00/0.00 100.00",
                                                  "UnitFee摘要 50.00/0.00 150.00", "合计 -/- 150.00"}));
        QCOMPARE(Totals(U, QString()).closing.toString(2), QStringLiteral("150.00"));
        // with a month the entry without one stands in the opening amount
        QCOMPARE(account(QStringLiteral("202506")), QStringList({"期初金额 -/- 100.00", "UnitFee摘要 50.00/0.00 150.00",
                                                               "合计 -/- 150.00"}));
        SqlParams p;
        QSqlQuery q(Connection());
        // The balance table must reach the same 150 as the account and Totals, null month
        // included.
        QVERIFY(OpenQuery(q, feequeries::BalanceSql()));
        QVERIFY(q.next());
        QCOMPARE(money(q.value(QStringLiteral("Balance"))), QStringLiteral("150.00"));
    }

    void aLinkedEntrySettlesItsRowAndItsDeletionReopensIt()
    {
        const QString row = ledgerRow("UnitFee", "640.00");
        const QString id = entry(EntryKind::Collect, QStringLiteral("UnitFee"), "640.00", "202507", row);
        // The link to the ledger row is kept in WageListID, the column that holds a list number
        // such as G000014 for entries made by a settlement. Code reading it has to tell the two
        // uses apart.
        QCOMPARE(text(QStringLiteral("select WageListID from B_UnitFeeInOut where ID=?"), {id}), row);
        QCOMPARE(text(QStringLiteral("select boolPay from B_ShoutPay where ID=?"), {row}), QStringLiteral("1"));
        // a second entry on the same row: settled meanwhile
        QCOMPARE(entry(EntryKind::Collect, QStringLiteral("UnitFee"), "640.00", "202507", row), QStringLiteral("当前应收费用已经收费！"));
        QCOMPARE(GetRecordCount(QStringLiteral("select ID from B_UnitFeeInOut")), 1);
        // Deleting the entry takes back its effect on the ledger: boolPay returns to '0' and the
        // row can be collected again.
        QVERIFY(DeleteEntry(id).ok);
        QCOMPARE(text(QStringLiteral("select boolPay from B_ShoutPay where ID=?"), {row}), QStringLiteral("0"));
        // an entry naming a wage list or a row of another fee type reopens nothing
        const QString other = ledgerRow("ManageFee", "10.00");
        exec(QStringLiteral("update B_ShoutPay set boolPay='1' where ID=?"), {other});
        // The entry is saved without a link and given one by SQL afterwards, which yields a
        // UnitFee entry pointing at a ManageFee row. The IDs match but the fee types differ, so
        // the deletion must leave boolPay at '1'.
        const QString e2 = entry(EntryKind::Collect, QStringLiteral("UnitFee"), "5.00", "202507");
        exec(QStringLiteral("update B_UnitFeeInOut set WageListID=? where ID=?"), {other, e2});
        QVERIFY(DeleteEntry(e2).ok);
        QCOMPARE(text(QStringLiteral("select boolPay from B_ShoutPay where ID=?"), {other}), QStringLiteral("1"));
    }

    void anEntryOfASettlementKeepsItsAmount()
    {
        // A row as a settlement leaves it, with a list number in WageListID. That number is what
        // the refusal to delete and the protected amount hang on in this test.
        exec(QStringLiteral("insert into B_UnitFeeInOut (WageListID,UnitID,FeeDate,FeeMonth,FeeIn,FeeOut,FeeType,FeeRemark,FeeBalance) "
                            "values ('G000014',?,'2025-07-02','202504',12900,0,'UnitFee','收单位费用',1369.70)"),
             {U});
        const QString id = text(QStringLiteral("select max(ID) from B_UnitFeeInOut"));
        const settlement::Outcome del = DeleteEntry(id);
        QCOMPARE(del.message, QStringLiteral("该费用由收付登记生成，不能删除！"));
        EntryInput in;
        // With an ID in the input, SaveEntry changes that row instead of adding one.
        in.id = id;
        in.unitId = U;
        in.kind = EntryKind::Collect;
        in.feeType = QStringLiteral("UnitFee");
        in.summary = QStringLiteral("收单位费用（改）");
        in.amount = QStringLiteral("1.00");
        in.date = QStringLiteral("2025-08-01");
        in.month = QStringLiteral("202508");
        in.accountCode = QStringLiteral("1122");
        in.accountName = QStringLiteral("应收账款");
        // The save succeeds although it asks for amount 1.00 and month 202508. Summary and account
        // code are taken over, while month 202504 and amount 12900.00 stay as the settlement wrote
        // them; no message says so.
        QVERIFY(SaveEntry(in).ok);
        QCOMPARE(text(QStringLiteral("select FeeRemark||'/'||AccountCode||'/'||FeeMonth from B_UnitFeeInOut where ID=?"), {id}),
                 QStringLiteral("收单位费用（改）/1122/202504"));
        QCOMPARE(money(GetValue(QStringLiteral("select FeeIn from B_UnitFeeInOut where ID=?"), {id})), QStringLiteral("12900.00"));
    }

    void submittedEntriesGoToFinance()
    {
        const QString id = entry(EntryKind::Pay, QStringLiteral("A01"), "480.00", "202508");
        // Once submitted, an entry is closed to the clerk: submitting again and deleting give the
        // same refusal.
        QVERIFY(SubmitEntry(id).ok);
        QCOMPARE(SubmitEntry(id).message, QStringLiteral("已提交不能再操作!"));
        QCOMPARE(DeleteEntry(id).message, QStringLiteral("已提交不能再操作!"));
        SqlParams p;
        // An empty client means all clients, so the entry is found; the unknown U9999 finds
        // nothing, which shows that the client condition is applied.
        QCOMPARE(GetRecordCount(FinanceSql(QString(), &p), p), 1);
        QCOMPARE(GetRecordCount(FinanceSql(QStringLiteral("U9999"), &p), p), 0);
        // revoked: back to the clerk, submitted again and confirmed
        QVERIFY(RevokeEntry(id).ok);
        QCOMPARE(GetRecordCount(FinanceSql(QString(), &p), p), 0);
        QVERIFY(SubmitEntry(id).ok);
        QVERIFY(ConfirmEntry(id).ok);
        // EffectByOprName receives the operator's code f01, not the name 出纳, in spite of what the
        // column is called.
        QCOMPARE(text(QStringLiteral("select booleffect||'/'||EffectByOprName from B_UnitFeeInOut where ID=?"), {id}),
                 QStringLiteral("1/f01"));
        QCOMPARE(GetRecordCount(FinanceSql(QString(), &p), p), 0);
        // confirmed meanwhile: 撤销 and 收费确认 change nothing
        QCOMPARE(RevokeEntry(id).message, QStringLiteral("当前费用状态已经改变，请重新查询！"));
        QCOMPARE(ConfirmEntry(id).message, QStringLiteral("当前费用状态已经改变，请重新查询！"));
        // boolSubmit stays '1' after confirmation, so the refused revocation didn't slip through.
        // The entry left finance's list because of booleffect, not because it was unsubmitted.
        QCOMPARE(text(QStringLiteral("select boolSubmit from B_UnitFeeInOut where ID=?"), {id}), QStringLiteral("1"));
    }

    void entryInputIsChecked_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("message");
        // Each row has one bad field and keeps the other valid, so the message can be traced to a
        // single check. The last row passes the amount check with 12.50 and fails on the month.
        QTest::newRow("blank") << "" << "202507" << "金额不可为空！";
        QTest::newRow("comma") << "12,5" << "202507" << "金额必须是数字！";
        QTest::newRow("a plus") << "+500" << "202507" << "金额必须是数字！";
        QTest::newRow("a bare point") << "500." << "202507" << "金额必须是数字！";
        QTest::newRow("month") << "12.50" << "2025-07" << "费用月份不是有效的月份！";
    }
    void entryInputIsChecked()
    {
        QFETCH(QString, amount);
        QFETCH(QString, month);
        QFETCH(QString, message);
        // The byte arrays made by toLatin1 live until the end of the full expression, so the
        // pointers stay valid while entry copies them.
        QCOMPARE(entry(EntryKind::Collect, QStringLiteral("UnitFee"), amount.toLatin1().constData(), month.toLatin1().constData()),
                 message);
        QCOMPARE(GetRecordCount(QStringLiteral("select ID from B_UnitFeeInOut")), 0);
    }

    void welfareInAndOut()
    {
        exec(QStringLiteral("insert into B_UnitFeeInOut (UnitID,FeeDate,FeeMonth,FeeIn,FeeOut,FeeType,FeeRemark) "
                            "values (?,'2025-07-02','202507',1850,0,'FuLi','应收单位福利费1')"),
             {U});
        // Filled by position, so a change in the order of WelfareInput's fields would move these
        // texts to other meanings.
        WelfareInput in{U, QStringLiteral("2025-07-20"), QStringLiteral("202507"), QStringLiteral("640.00"), QStringLiteral("张三"),
                        QStringLiteral("节日福利"), QString()};
        QVERIFY(SaveWelfareUse(in).ok);
        // The same input is used again with the amount alone emptied, so the refusal can't come
        // from another field.
        in.amount.clear();
        QCOMPARE(SaveWelfareUse(in).message, QStringLiteral("费用金额不可为空！"));
        SqlParams p;
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, WelfareSql(U, QDate(), QDate(), &p), p));
        QStringList rows;
        while (q.next())
            rows << money(q.value(QStringLiteral("FeeIn"))) + QLatin1Char('/') + money(q.value(QStringLiteral("FeeOut")));
        // The use of the 20th stands before the receipt of the 2nd, although the receipt was
        // inserted first. The refused use left no row.
        QCOMPARE(rows, QStringList({"0.00/640.00", "1850.00/0.00"}));
        // the inclusive date range, and one date alone adds no condition
        QCOMPARE(GetRecordCount(WelfareSql(U, QDate(2025, 7, 20), QDate(2025, 7, 20), &p), p), 1);
        QCOMPARE(GetRecordCount(WelfareSql(U, QDate(2025, 7, 21), QDate(), &p), p), 2);
        feequeries::WelfareConditions c;
        c.unitIds = {U, QStringLiteral("U0701")};
        // A part of the name is enough: 张 finds 张三. The receipt names no receiver and is left out,
        // and so one of the two rows remains.
        c.receiver = QStringLiteral("张");
        QCOMPARE(GetRecordCount(feequeries::WelfareQuerySql(c, &p), p), 1);
    }

    void theConditionQueries()
    {
        ledgerRow("UnitFee", "100.00");
        ledgerRow("FuLi", "50.00");
        // The one row that differs in side, month and payment: Out, 202506, settled with 60 paid
        // and 10 of difference for a total of 70.
        exec(QStringLiteral("insert into B_ShoutPay (UnitID,InOut,FeeType,PayMonth,TotalPay,boolPay,PayFee,DiffFee) "
                            "values (?,'Out','Wage','202506',70,'1',60,10)"),
             {U});
        feequeries::Conditions c;
        c.unitIds = {U};
        c.feeTypes = feequeries::LedgerQueryFeeTypes();
        SqlParams p;
        // codes without a box are left out; both sides or none: no side condition
        QCOMPARE(GetRecordCount(feequeries::LedgerQuerySql(c, 0, 0, &p), p), 2);
        QCOMPARE(GetRecordCount(feequeries::LedgerQuerySql(c, 2, 0, &p), p), 1);
        QCOMPARE(GetRecordCount(feequeries::LedgerQuerySql(c, 0, 3, &p), p), 1);
        QCOMPARE(GetRecordCount(feequeries::LedgerQuerySql(c, 0, 1, &p), p), 1);
        // one month bound alone: no month condition
        c.monthFrom = QStringLiteral("202507");
        QCOMPARE(GetRecordCount(feequeries::LedgerQuerySql(c, 0, 0, &p), p), 2);
        c.monthTo = QStringLiteral("202507");
        QCOMPARE(GetRecordCount(feequeries::LedgerQuerySql(c, 0, 0, &p), p), 1);
        // a code shows its name, compared exactly
        QCOMPARE(feequeries::AccountFeeTypeName(QStringLiteral("Tieshui")), QStringLiteral("贴税费"));
        QCOMPARE(feequeries::AccountFeeTypeName(QStringLiteral("tieshui")), QStringLiteral("tieshui"));
        QCOMPARE(feequeries::AccountFeeTypeName(QStringLiteral("Sds")), QStringLiteral("Sds"));
        // the uncollected client and management fees
        QCOMPARE(GetRecordCount(feequeries::NoPayListSql(U, &p), p), 1);
    }
};

CORVANE_TEST_MAIN(TestUnitAccount)
#include "test_unit_account.moc"
