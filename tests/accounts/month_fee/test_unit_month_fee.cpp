// The monthly management fee: rows generated from the persons on the job,
// corrected and recomputed, posted into one receivable and one charge, and
// taken back while they are neither collected nor confirmed; the rows and
// receivables of an approval are left alone.
#include "accounts/logic/unit_month_fee.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "test_support.h"

using namespace monthfee;

namespace {

// Every test here works on client C in month M, on a database filled again by world(). The tests
// drive Generate, SaveRow, Compute, Post and Reverse and then read the tables back with feeRows(),
// count() and money(), so what is checked is the stored state as well as the returned message.
// row() hands Post and Reverse the stored state of one sub-unit, and id() finds the row that
// SaveRow changes. The operator in OperatorInfo and the statement hook are shared by the whole
// process: world() sets the first before each test, cleanup() clears the second after it.
const QString C = QStringLiteral("U0701");
const QString M = QStringLiteral("202607");

// A failed QVERIFY2 marks the test as failed but by default returns only from this helper, so the
// calling test runs on after it.
void exec(const QString& sql, const SqlParams& p = {}) { const SetupRows setup; QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql)); }
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
// A NULL amount reads "empty", which keeps it apart from a stored zero, "0.00".
QString money(const QVariant& v) { return v.isNull() ? QStringLiteral("empty") : MoneyFromVariant(v).toString(2); }

// 一车间: four on the job (38, 38, 34, no fee of their own); 二车间: two on
// the job and two who left; two without a sub-unit who left.
void world()
{
    // The operator's code is also the client's ChargeBy below. theLists() depends on that match
    // once it takes the admin flag away.
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("会计");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,Dept_ID,ChargeBy,CustomType,ManageFee) values "
                        "(?,'长江物流','正常','0101','s1','劳务派遣',38)"),
         {C});
    // A nullptr sub-unit or fee is bound as NULL, not as an empty text or a zero. R4 thus counts
    // as a person but adds nothing to a sum.
    const struct {
        const char* id;
        const char* sub;
        const char* state;
        const char* fee;
    } persons[] = {{"R1", "一车间", "在职", "38"}, {"R2", "一车间", "在职", "38"}, {"R3", "一车间", "在职", "34"},
                   {"R4", "一车间", "在职", nullptr}, {"R5", "二车间", "在职", "38"}, {"R6", "二车间", "在职", "38"},
                   {"R7", "二车间", "离职", "38"},   {"R8", "二车间", "离职", "38"}, {"R9", nullptr, "离职", "38"},
                   {"R10", nullptr, "离职", "38"}};
    for (const auto& p : persons)
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,SubUnitName,PrsState,ManageFee) values (?,?,?,?,?,?)"),
             {QLatin1String(p.id), QLatin1String(p.id), C, p.sub ? QVariant(QString::fromUtf8(p.sub)) : QVariant(),
              QString::fromUtf8(p.state), p.fee ? QVariant(QLatin1String(p.fee)) : QVariant()});
}

// Each row becomes "[sub-unit] fee count total posted", for example "[一车间] 38.00 4 110.00 0". A
// NULL posting mark reads 0. Rows come in sub-unit order with the one without a name first;
// callers that use first() and last() rely on this.
QStringList feeRows()
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select SubUnitName,ManageFee,PrsCount,TotalFee,coalesce(boolSubmit,'0') from B_UnitMonthFee "
                                    "where UnitID=? and TheMonth=? order by SubUnitName"),
                  {C, M}))
        while (q.next())
            out << QStringLiteral("[%1] %2 %3 %4 %5").arg(q.value(0).toString(), money(q.value(1)),
                                                         q.value(2).isNull() ? QStringLiteral("empty") : q.value(2).toString(),
                                                         money(q.value(3)), q.value(4).toString());
    return out;
}

// Reads the row again at each call, so a Post or Reverse that follows another one gets the current
// posting mark. When no row matches, only the client and the month are filled.
FeeRow row(const QString& subUnit)
{
    FeeRow r;
    r.unitId = C;
    r.unitName = QStringLiteral("长江物流");
    r.month = M;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select WageListID,PrsCount,boolSubmit from B_UnitMonthFee where UnitID=? and TheMonth=? and "
                                    "SubUnitName=?"),
                  {C, M, subUnit}) &&
        q.next()) {
        r.wageListId = q.value(0).toString();
        r.prsCount = q.value(1);
        r.boolSubmit = q.value(2).toString();
    }
    return r;
}

// The month is not part of the condition: the lookup is unambiguous only while a test keeps rows
// of a single month.
QString id(const QString& subUnit)
{
    return GetValue(QStringLiteral("select ID from B_UnitMonthFee where UnitID=? and SubUnitName=?"), {C, subUnit}).toString();
}

}  // namespace

class TestUnitMonthFee : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so bill numbers and
    // posting marks do not carry over from one case to the next.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        world();
    }
    // Runs after a failed test too. A check that fails returns early and may leave the hook set,
    // so it is cleared here and not only at the end of the test that set it.
    void cleanup()
    {
        SetStatementHook({});
        db.reset();
    }

    // One month through its whole life; each step starts from the rows the step before left, so
    // the order of the blocks matters.
    void generateComputePostReverse()
    {
        QCOMPARE(Generate(C, M).message, QStringLiteral("生成完毕！"));
        // The first total adds up the persons' own fees: 38 + 38 + 34 = 110 for four heads, R4
        // having no fee. 二车间 counts only its two on the job, 2 x 38 = 76. The two leavers without
        // a sub-unit still give a row, with its fee, count and total NULL.
        QCOMPARE(feeRows(), QStringList({"[] empty empty empty 0", "[一车间] 38.00 4 110.00 0", "[二车间] 38.00 2 76.00 0"}));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthFee where ChargeBy='s1' and Dept_ID='0101' and "
                                      "ByOprName='会计' and coalesce(WageListID,'')=''")),
                 3);
        // The count goes from 2 to 3 and is kept; the total "12,5" is no number and is refused.
        QVERIFY(SaveRow(id(QStringLiteral("二车间")), {{QStringLiteral("PrsCount"), QStringLiteral("3")}}));
        QVERIFY(!SaveRow(id(QStringLiteral("二车间")), {{QStringLiteral("TotalFee"), QStringLiteral("12,5")}}));
        // Computing replaces the summed totals by fee times count: 38 x 4 = 152 in place of 110,
        // and 38 x 3 = 114 with the corrected count. The row without values stays empty.
        QVERIFY(Compute(C, M).ok);
        QCOMPARE(feeRows(), QStringList({"[] empty empty empty 0", "[一车间] 38.00 4 152.00 0", "[二车间] 38.00 3 114.00 0"}));

        // an approval's service fee of the month stands beside the posting
        exec(QStringLiteral("insert into B_ShoutPay (UnitID,WageListID,InOut,FeeType,FeeName,TheMonth,TotalPay,boolPay) values "
                            "(?,'G000042','In','ManageFee','计划应收单位202607服务费用',?,248,'1')"),
             {C, M});
        // One row is handed over, yet the whole month is posted: 152 + 114 = 266 on a single
        // receivable.
        const Outcome posted = Post(row(QStringLiteral("二车间")));
        QCOMPARE(posted.message, QStringLiteral("记账成功！"));
        QSqlQuery q(Connection());
        // The empty WageListID tells the posting's own receivable from the approval's, which
        // carries G000042; exactly one such row may exist.
        QVERIFY(OpenQuery(q, QStringLiteral("select FeeName,PrsNum,TotalPay,ysje,billcode,coalesce(WageListID,''),PayMonth,RegType "
                                            "from B_ShoutPay where coalesce(WageListID,'')=''")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("应收单位202607月份服务费"));
        // The head count is that of the row handed to Post, 3, and not the month's 4 + 3 = 7.
        QCOMPARE(q.value(1).toInt(), 3);
        QCOMPARE(money(q.value(2)), QStringLiteral("266.00"));
        QCOMPARE(money(q.value(3)), QStringLiteral("266.00"));
        // Only the last five digits are compared, the running number; this is the first one drawn
        // in the fresh database.
        QCOMPARE(q.value(4).toString().right(5), QStringLiteral("00001"));
        QCOMPARE(q.value(5).toString(), QString());
        QVERIFY(!q.next());
        q.finish();
        // The charge to the client's account carries the same 266 as the receivable, on the out
        // side with nothing on the in side.
        QCOMPARE(money(GetValue(QStringLiteral("select FeeOut from B_UnitFeeInOut where FeeRemark='收取202607月份服务费' and "
                                               "FeeType='ManageFee' and FeeIn=0"))),
                 QStringLiteral("266.00"));
        QCOMPARE(feeRows().last(), QStringLiteral("[二车间] 38.00 3 114.00 1"));
        // posted: no second posting, no generation, no edit
        QCOMPARE(Post(row(QStringLiteral("一车间"))).message, QStringLiteral("当前月份已经记账，不能继续！"));
        // The posting mark holds for the month: 一车间 was not the row handed to Post, but it can be
        // neither posted again nor edited, and no rows can be generated over it.
        QCOMPARE(Generate(C, M).message, QStringLiteral("该月份数据已经提交，不能生成！"));
        QVERIFY(!SaveRow(id(QStringLiteral("一车间")), {{QStringLiteral("PrsCount"), QStringLiteral("9")}}));

        // the reversal goes on while only the approval's fee is collected
        const Outcome back = Reverse(row(QStringLiteral("二车间")));
        QCOMPARE(back.message, QStringLiteral("反记账成功！"));
        // The one receivable left is the approval's. Its boolPay of 1 did not stop the reversal,
        // because only the posting's own receivable is looked at.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where WageListID='G000042'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 0);
        // Reversing removes the receivable and the charge but keeps the fee rows. A second
        // reversal is then refused, as row() reads the mark that was taken back.
        QCOMPARE(feeRows().size(), 3);
        QCOMPARE(Reverse(row(QStringLiteral("二车间"))).message, QStringLiteral("当前月份已经没有记账，不能继续！"));
    }

    // Each setup statement runs after the posting and changes what the reversal's checks will
    // read; the message tells which check stopped it.
    void theOwnChargeBlocksTheReversal_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("collected") << QStringLiteral("update B_ShoutPay set boolPay='1' where FeeType='ManageFee'")
                                   << QStringLiteral("当前月份已经费用已经收取，不能继续！");
        QTest::newRow("confirmed") << QStringLiteral("update B_UnitFeeInOut set boolEffect='1'")
                                   << QStringLiteral("当前费用已经财务确认，不能反记账！");
        // a guard that cannot be read refuses as a failure
        QTest::newRow("guard unreadable") << QStringLiteral("alter table B_UnitFeeInOut rename column boolEffect to boolEffectGone")
                                          << QStringLiteral("反记账失败，请稍候重试！");
    }
    // A refused reversal must leave everything as posted: the mark, the receivable and the charge.
    void theOwnChargeBlocksTheReversal()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QVERIFY(Generate(C, M).ok);
        QVERIFY(Post(row(QStringLiteral("一车间"))).ok);
        exec(setup);
        QCOMPARE(Reverse(row(QStringLiteral("一车间"))).message, message);
        // The first row is the one without a sub-unit. Its mark shows that the posting covered the
        // month and that the refusal took back none of it.
        QCOMPARE(feeRows().first().right(1), QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 1);
    }

    // The two halves belong together: the bill number drawn by the month without an amount decides
    // the number expected at the end.
    void aZeroMonthAndAFailure()
    {
        // With everybody gone the sub-units still get their rows, but there is no amount to bill.
        exec(QStringLiteral("update E_UnitPerson set PrsState='离职'"));
        QVERIFY(Generate(C, M).ok);
        QVERIFY(Post(row(QStringLiteral("一车间"))).ok);
        // nothing billed, but the number is drawn
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 0);
        // The month can be taken back although there is no receivable or charge to delete.
        QVERIFY(Reverse(row(QStringLiteral("一车间"))).ok);
        exec(QStringLiteral("update E_UnitPerson set PrsState='在职'"));
        QVERIFY(Generate(C, M).ok);
        // The hook answers false for the insert of the charge, which makes that one statement fail
        // in the middle of the posting.
        SetStatementHook([](const QString& sql) { return !sql.startsWith(QLatin1String("insert into B_UnitFeeInOut")); });
        ScriptedMessages shown;
        QCOMPARE(Post(row(QStringLiteral("一车间"))).message, QStringLiteral("记账失败，请稍候重试！"));
        // Neither a receivable nor a mark survives the failed charge: the posting is stored whole
        // or not at all.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthFee where boolSubmit='1'")), 0);
        SetStatementHook({});
        QVERIFY(Post(row(QStringLiteral("一车间"))).ok);
        // The month without an amount took 00001. The failed posting used up no number, so the
        // next good one gets 00002.
        QCOMPARE(GetValue(QStringLiteral("select billcode from B_ShoutPay")).toString().right(5), QStringLiteral("00002"));
    }

    // A number too large for the money column (a pasted identity number) is
    // refused by name, the stored fee kept; a blank still stores NULL.
    void anAmountTooLargeIsRefusedByName_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        // The message names the column by its caption and quotes the value exactly as typed.
        const QString tooLarge = QStringLiteral("%1的值'%2'超出范围（最多 16 位整数）");
        // Both money columns are tried with 17 and 18 integer digits, with a minus sign, and with
        // a fraction, which does not count towards the 16.
        for (const auto& [field, caption] : {std::pair{"ManageFee", "管理费/人"}, std::pair{"TotalFee", "费用合计"}})
            for (const char* typed : {"123456789012345678", "12345678901234567", "-123456789012345678", "99999999999999999.5"})
                QTest::addRow("%s %s", field, typed)
                    << QString::fromLatin1(field) << QString::fromLatin1(typed)
                    << tooLarge.arg(QString::fromUtf8(caption), QString::fromLatin1(typed));
        // Exactly 16 integer digits is the largest length that still passes. An empty refusal
        // means that the save is expected to succeed.
        QTest::newRow("16 digits stored") << QStringLiteral("TotalFee") << QStringLiteral("1234567890123456") << QString();
        QTest::newRow("blank stores NULL") << QStringLiteral("ManageFee") << QString() << QString();
    }
    void anAmountTooLargeIsRefusedByName()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QVERIFY(Generate(C, M).ok);
        const QStringList before = feeRows();
        QString why;
        // The result and the reason must agree: a refusal fills the reason, a successful save
        // leaves it empty.
        QCOMPARE(SaveRow(id(QStringLiteral("一车间")), {{field, typed}}, &why), refusal.isEmpty());
        QCOMPARE(why, refusal);
        const QVariant stored =
            GetValue(QStringLiteral("select %1 from B_UnitMonthFee where ID=?").arg(field), {id(QStringLiteral("一车间")).toLongLong()});
        // After a refusal all the month's rows are compared, not just the field typed into.
        if (!refusal.isEmpty())
            QCOMPARE(feeRows(), before);
        else if (typed.isEmpty())
            QVERIFY(stored.isNull());
        else
            QCOMPARE(MoneyFromVariant(stored).toString(2), Decimal::fromString(typed).toString(2));
    }

    void theLists()
    {
        QVERIFY(Generate(C, M).ok);
        // This client has no persons and no generated month, belongs to another operator, and has
        // a % in its name for the search below.
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,ChargeBy) values ('U0702','长江50%分公司','正常','s2')"));
        const auto units = [](const SqlFragment& f) {
            QSqlQuery q(Connection());
            QStringList out;
            if (OpenQuery(q, f.sql, f.params))
                while (q.next())
                    out << q.value(0).toString();
            return out;
        };
        QCOMPARE(units(UnitListSql(QStringLiteral("长江"), M, Generated::Yes, Submitted::All)), QStringList({C}));
        // The month is generated but not yet posted, so asking for posted clients gives none.
        QCOMPARE(units(UnitListSql(QStringLiteral("长江"), M, Generated::Yes, Submitted::Yes)), QStringList());
        // The typed % stands for itself, and only U0702 has no rows for the month.
        QCOMPARE(units(UnitListSql(QStringLiteral("50%"), M, Generated::No, Submitted::All)), QStringList({"U0702"}));
        // Without the admin flag the operator s1 sees his own clients only; U0702, in the charge
        // of s2, drops out of the list.
        OperatorInfo.IfAdmin = QStringLiteral("0");
        QCOMPARE(units(UnitListSql(QString(), M, Generated::No, Submitted::All)), QStringList());
        QVERIFY(Post(row(QStringLiteral("一车间"))).ok);
        QCOMPARE(units(PostedListSql(QString(), M)).size(), 3);   // one entry per row
        // "2026-7" has the right length of six but is not all digits; "20267" is a digit short.
        // Generate makes the same check and gives the same text.
        QCOMPARE(MonthError(QStringLiteral("2026-7")), QStringLiteral("自然月份格式不正确，应为yyyyMM！"));
        QCOMPARE(Generate(C, QStringLiteral("20267")).message, QStringLiteral("自然月份格式不正确，应为yyyyMM！"));
    }
};

CORVANE_TEST_MAIN(TestUnitMonthFee)
#include "test_unit_month_fee.moc"
