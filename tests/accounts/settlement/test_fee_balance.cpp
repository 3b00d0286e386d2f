// The client's fee balance: which settlements move it, the sign of a
// movement, the row made on the first movement and added to afterwards,
// and the account entry that carries the new balance.
#include "accounts/logic/fee_balance.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "test_support.h"

#include <QtTest/QtTest>

using namespace feebalance;

namespace {
// Amounts are built from text, and the checks compare toString(2), so no binary floating point
// comes between the expected figure and the result.
Decimal d(const char* s) { return Decimal::fromString(QLatin1String(s)); }
}  // namespace

// Each test function gets its own database, so no balance row or entry from one test can reach the
// next. The object is made in init() and dropped in cleanup().
class TestFeeBalance : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // WriteMovementEntry is given no operator name. It has to come from this global, and
        // theEntryCarriesTheNewBalance expects it in ByPrsName.
        OperatorInfo.OprName = QStringLiteral("收费员");
    }
    void cleanup() { db.reset(); }

    void feeTypesThatMoveTheBalance_data()
    {
        QTest::addColumn<QString>("feeType");
        QTest::addColumn<bool>("moves");
        // These fee types stay outside the balance in whatever case they are written, hence the
        // mixed spellings of each.
        for (const char* t : {"ManageFee", "MANAGEFEE", "tieshui", "TieShui", "FuLi", "fuli", "FuLiTieShui", "FULITIESHUI"})
            QTest::newRow(t) << QString::fromLatin1(t) << false;
        // The match is on the whole name: "Fuli1" and "Manage" only resemble excluded types, so
        // they do move the balance. An empty fee type moves it too, and its data row gets a name
        // of its own.
        for (const char* t : {"UnitFee", "Wage", "A01", "Sds", "Fuli1", "Manage", ""})
            QTest::newRow(*t ? t : "empty") << QString::fromLatin1(t) << true;
    }
    void feeTypesThatMoveTheBalance()
    {
        QFETCH(QString, feeType);
        QFETCH(bool, moves);
        QCOMPARE(SettlementMovesBalance(feeType), moves);
    }

    void signOfAMovement()
    {
        // A receivable keeps its sign and a payable is negated: true with 12900.00 stays 12900.00,
        // false with 9058.30 becomes -9058.30.
        QCOMPARE(SignedAmount(true, d("12900.00")).toString(2), QStringLiteral("12900.00"));
        QCOMPARE(SignedAmount(false, d("9058.30")).toString(2), QStringLiteral("-9058.30"));
        // a negative payable amount enters positive
        QCOMPARE(SignedAmount(false, d("-30.00")).toString(2), QStringLiteral("30.00"));
        QCOMPARE(SignedAmount(true, d("-7.00")).toString(2), QStringLiteral("-7.00"));
    }

    void firstMovementMakesTheRowLaterOnesAdd()
    {
        // A client without a row reads as zero, and reading must not be confused with the first
        // movement, which is what creates the row.
        QCOMPARE(CurrentBalance(QStringLiteral("U1")).toString(2), QStringLiteral("0.00"));
        const QDate first(2025, 7, 2), second(2025, 7, 9);
        QCOMPARE(MoveBalance(QStringLiteral("U1"), d("-9058.30"), first).toString(2), QStringLiteral("-9058.30"));
        // Each call returns the new balance, not the movement: -9058.30 - 2472.00 = -11530.30, and
        // adding 12900.00 then gives 1369.70.
        QCOMPARE(MoveBalance(QStringLiteral("U1"), d("-2472.00"), second).toString(2), QStringLiteral("-11530.30"));
        QCOMPARE(MoveBalance(QStringLiteral("U1"), d("12900.00"), second).toString(2), QStringLiteral("1369.70"));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from B_UnitFeeBalance where UnitID='U1'")).toInt(), 1);
        // The row keeps the date of the latest movement. Only the first ten characters are
        // compared, so a time part after the date does not matter.
        QCOMPARE(GetFieldValue(QStringLiteral("select FeeDate from B_UnitFeeBalance where UnitID='U1'"), QString()).left(10),
                 QStringLiteral("2025-07-09"));
        // another client's row stands apart; a stored NULL balance counts as 0
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_UnitFeeBalance (UnitID,FeeDate,FeeBalance) values ('U2','2025-01-01',null)")));
        QCOMPARE(MoveBalance(QStringLiteral("U2"), d("53.50"), first).toString(2), QStringLiteral("53.50"));
        QCOMPARE(CurrentBalance(QStringLiteral("U1")).toString(2), QStringLiteral("1369.70"));
    }

    void aRolledBackMovementLeavesNothing()
    {
        {
            // The guard leaves its block without a commit, which rolls back both the balance row
            // and the entry written inside it.
            TransactionGuard tx;
            QVERIFY(MoveBalance(QStringLiteral("U1"), d("100.00"), QDate(2025, 7, 1)).isValid());
            WriteMovementEntry({.unitId = QStringLiteral("U1"), .feeType = QStringLiteral("UnitFee")}, d("100.00"));
        }
        QCOMPARE(GetValue(QStringLiteral("select count(*) from B_UnitFeeBalance")).toInt(), 0);
        QCOMPARE(GetValue(QStringLiteral("select count(*) from B_UnitFeeInOut")).toInt(), 0);
        // a refused statement moves nothing and gives no balance
        QVERIFY(!MoveBalance(QStringLiteral("U1"), d("100.00"), QDate(), [](const QString&) { return false; }).isValid());
        // A default Decimal is no usable amount: the result is invalid and no row is made, so
        // callers must test isValid() before using the balance.
        QVERIFY(!MoveBalance(QStringLiteral("U1"), Decimal(), QDate()).isValid());
        QCOMPARE(GetValue(QStringLiteral("select count(*) from B_UnitFeeBalance")).toInt(), 0);
    }

    void theEntryCarriesTheNewBalance()
    {
        MovementEntry e;
        e.wageListId = QStringLiteral("G000014");
        e.unitId = QStringLiteral("U1");
        e.feeDate = QDate(2025, 7, 2);
        e.feeMonth = QStringLiteral("202504");
        e.feePrs = QStringLiteral("经办人");
        e.feeIn = d("12900.00");
        e.feeType = QStringLiteral("UnitFee");
        e.feeRemark = QStringLiteral("应收单位费用");
        e.remark = QStringLiteral("批量登记");
        // The balance is stored as passed in. No balance row exists in this test, so 1369.70 can
        // only come from the argument; the caller has to move the balance first and hand over the
        // result.
        QVERIFY(WriteMovementEntry(e, d("1369.70")));
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, QStringLiteral("select WageListID,UnitID,FeeDate,FeeMonth,FeePrs,FeeIn,FeeOut,FeeType,FeeRemark,"
                                            "FeeBalance,ByPrsName,Remark,ByTime from B_UnitFeeInOut")));
        QVERIFY(q.next());
        // The values are compared in the order of the select list, so a column added there shifts
        // the indexes here. feeOut was never set and reads back as 0.00.
        QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toDate().toString(Qt::ISODate),
                              q.value(3).toString(), q.value(4).toString(), MoneyFromVariant(q.value(5)).toString(2),
                              MoneyFromVariant(q.value(6)).toString(2), q.value(7).toString(), q.value(8).toString(),
                              MoneyFromVariant(q.value(9)).toString(2), q.value(10).toString(), q.value(11).toString()}),
                 QStringList({"G000014", "U1", "2025-07-02", "202504", "经办人", "12900.00", "0.00", "UnitFee", "应收单位费用",
                              "1369.70", "收费员", "批量登记"}));
        // The time of writing differs on every run, so only its presence is checked.
        QVERIFY(!q.value(12).isNull());
    }
};

CORVANE_TEST_MAIN(TestFeeBalance)
#include "test_fee_balance.moc"
