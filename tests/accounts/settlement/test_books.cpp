// The receivable and payable books: the opening amount, running balance and
// total of a range; bills and settlements by their category (a posted row is
// a bill); tick-off with its two questions; the change of a posted row with
// its pay box; the total over all clients and the query.
#include "accounts/logic/books.h"
#include "accounts/logic/ledger_rows.h"
#include "accounts/logic/settlement.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QtTest/QtTest>

using namespace books;

namespace {
// The tests fill B_ShoutPay in two ways, by SaveBill as a clerk would and by WriteLedgerRow as a
// posting would, and read both back through the queries for the book, the tick list, the total and
// the search. Side "9" is the payable book and side "8" the receivable one. init() lays down six
// rows whose amounts and dates all the expected figures are worked out from, so a change to one of
// them moves the balances in several tests.
const QString U = QStringLiteral("U0500");

// A failing statement marks the test as failed, but by default control returns to the caller,
// which goes on.
void exec(const QString& sql, const SqlParams& p = {}) { const SetupRows setup; QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql)); }
QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
// A NULL reads "-" and a stored zero "0.00"; the book's expected rows tell the two apart.
QString money(const QVariant& v) { return v.isNull() || !v.isValid() ? QStringLiteral("-") : MoneyFromVariant(v).toString(2); }

// Gives back one of two things: the new row's ID when the save succeeds, or the refusal's message.
// init() keeps the ID, billInputIsChecked() compares the message. The highest ID is the new row,
// since nothing else writes at the same time.
QString bill(const QString& side, const QString& category, const QString& amount, const QString& date)
{
    BillInput in;
    in.side = side;
    in.unitId = U;
    in.unitName = QStringLiteral("远航公司");
    in.category = category;
    in.summary = category;
    in.amount = amount;
    in.date = date;
    const settlement::Outcome out = SaveBill(in);
    if (!out.ok)
        return out.message;
    return text(QStringLiteral("select max(ID) from B_ShoutPay"));
}

// Writes a ledger row with a fee type and a wage list but no category. The list G000100 is what
// later ties the receivable to its summary row. An empty text comes back when the write fails.
QString posted(bool receivable, const QString& feeType, const char* amount, const QDate& date)
{
    ledger::LedgerRow r;
    r.receivable = receivable;
    r.unitId = U;
    r.unitName = QStringLiteral("远航公司");
    r.wageListId = QStringLiteral("G000100");
    r.feeType = feeType;
    r.feeName = feeType;
    r.payMonth = r.theMonth = QStringLiteral("202507");
    r.totalPay = Decimal::fromString(QLatin1String(amount));
    r.date = date;
    if (!ledger::WriteLedgerRow(r))
        return {};
    return text(QStringLiteral("select max(ID) from B_ShoutPay"));
}

// Rows dated before 1 July count towards the opening amount and are not listed.
BookRange july(const QString& side) { return {U, side, QDate(2025, 7, 1), QDate(2025, 7, 31)}; }

// The book's rows: category, bill, settlement and running balance.
QStringList book(const QString& side)
{
    // The totals of the range are worked out first and passed into the book's query, which takes
    // its opening and total rows from them.
    const BookRange r = july(side);
    SqlParams p;
    const QString sql = BookSql(r, Totals(r), &p);
    QSqlQuery q(Connection());
    QStringList out;
    // A query that fails gives a row of its own, so it cannot pass for an empty book.
    if (!OpenQuery(q, sql, p))
        return {QStringLiteral("failed")};
    while (q.next())
        out << QStringLiteral("%1 %2/%3 %4").arg(q.value(QStringLiteral("CateName")).toString(),
                                                 money(q.value(BillColumn(side))), money(q.value(SettleColumn(side))),
                                                 money(q.value(QStringLiteral("balance"))));
    return out;
}

// Lists the IDs of the bills when the flag is true, those of the settlements when it is false.
QStringList tickList(const QString& side, bool bills)
{
    SqlParams p;
    const QString sql = TickListSql(july(side), bills, &p);
    QSqlQuery q(Connection());
    QStringList out;
    if (OpenQuery(q, sql, p))
        while (q.next())
            out << q.value(0).toString();
    return out;
}
}  // namespace

class TestBooks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // IDs of the rows written by init(), as text; the digits in each name are the month and day of
    // the row.
    QString b0620, s0702, w0709, p0715, b0723, u0704;

private Q_SLOTS:
    // Runs before each test function and each data row, so the ticks and payments of one case are
    // gone in the next.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprName = QStringLiteral("记账员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        // The 480 is where the receivable book starts; the payable book takes nothing from it.
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,BillBegin) values (?,'远航公司','正常',480)"), {U});
        // A client without ledger rows or a starting amount, there for the total over all clients.
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values ('U0600','空白公司','正常')"));
        exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,boolSendWage) values ('G000100',?,'0')"), {U});
        // The summary row of the wage list, which gets the received mark when the posted
        // receivable is paid.
        exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,SubUnitName) values ('G000100',?,'')"), {U});
        // Dated in June on purpose: in the July book this bill appears only as the opening 1500.
        b0620 = bill(QStringLiteral("9"), QStringLiteral("应付帐款"), QStringLiteral("1500.00"), QStringLiteral("2025-06-20"));
        s0702 = bill(QStringLiteral("9"), QStringLiteral("应付结算"), QStringLiteral("900.00"), QStringLiteral("2025-07-02"));
        w0709 = posted(false, QStringLiteral("Wage"), "2100.00", QDate(2025, 7, 9));
        // A prepayment counts as a settlement and lowers the balance, like 应付结算.
        p0715 = bill(QStringLiteral("9"), QStringLiteral("预付费"), QStringLiteral("400.00"), QStringLiteral("2025-07-15"));
        b0723 = bill(QStringLiteral("9"), QStringLiteral("应付帐款"), QStringLiteral("400.00"), QStringLiteral("2025-07-23"));
        u0704 = posted(true, QStringLiteral("UnitFee"), "1750.00", QDate(2025, 7, 4));
    }
    void cleanup() { db.reset(); }

    void thePayableBookRunsFromItsOpeningAmount()
    {
        // The balance runs 1500 - 900 = 600, + 2100 = 2700, - 400 = 2300, + 400 = 2700. The total
        // row adds the bills, 2100 + 400 = 2500, and the settlements, 900 + 400 = 1300. The posted
        // wage is listed as 应付帐款 and shows "-" for its settlement, where a bill typed into the
        // book has 0.00.
        QCOMPARE(book(QStringLiteral("9")), QStringList({"期初金额 -/- 1500.00", "应付结算 0.00/900.00 600.00",
                                                         "应付帐款 2100.00/- 2700.00", "预付费 0.00/400.00 2300.00",
                                                         "应付帐款 400.00/0.00 2700.00", "合计 2500.00/1300.00 2700.00"}));
        // bills and settlements by their category; a bill of the book has no fee type
        QCOMPARE(tickList(QStringLiteral("9"), true), QStringList({w0709, b0723}));
        // The June bill is in neither list, as it lies outside the range.
        QCOMPARE(tickList(QStringLiteral("9"), false), QStringList({s0702, p0715}));
        QCOMPARE(TickListTotal(july(QStringLiteral("9")), true).toString(2), QStringLiteral("2500.00"));
        // A bill of the payable book is stored on the Out side with no fee type, and its TotalPay
        // stays NULL.
        QCOMPARE(text(QStringLiteral("select InOut||'/'||coalesce(FeeType,'')||'/'||case when TotalPay is null then '' else 'x' end from B_ShoutPay where ID=?"),
                      {b0620}),
                 QStringLiteral("Out//"));
        QVERIFY(!text(QStringLiteral("select billcode from B_ShoutPay where ID=?"), {b0620}).isEmpty());
        // a range without rows: the opening and total rows only
        const BookRange empty{U, QStringLiteral("9"), QDate(2025, 9, 1), QDate(2025, 9, 30)};
        SqlParams p;
        QCOMPARE(GetRecordCount(BookSql(empty, Totals(empty), &p), p), 2);
        // A later range opens with what July closed on: 1500 + 2500 - 1300 = 2700.
        QCOMPARE(Totals(empty).opening.toString(2), QStringLiteral("2700.00"));
    }

    void theReceivableBookListsAPostedReceivableAsABill()
    {
        // The book starts from the client's 480, and the posted 1750 brings it to 2230.
        QCOMPARE(book(QStringLiteral("8")),
                 QStringList({"期初金额 -/- 480.00", "应收帐款 1750.00/- 2230.00", "合计 1750.00/0.00 2230.00"}));
        QCOMPARE(tickList(QStringLiteral("8"), true), QStringList({u0704}));
        QCOMPARE(PayBoxCaption(QStringLiteral("8"), true, QStringLiteral("UnitFee")), QStringLiteral("单位费已收"));
        // The fee type is matched without regard to case: "wage" gets the caption of "Wage".
        QCOMPARE(PayBoxCaption(QStringLiteral("9"), true, QStringLiteral("wage")), QStringLiteral("工资已发"));
        QCOMPARE(PayBoxCaption(QStringLiteral("9"), false, QStringLiteral("Wage")), QString());
        // the change keeps the posted row's side and marks the summary received in the same save
        BillInput in;
        // The ID makes this save a change of the posted row and not a new bill, as the message
        // 更新成功 confirms.
        in.id = u0704;
        in.side = QStringLiteral("8");
        in.unitId = U;
        in.category = QStringLiteral("应收帐款");
        in.summary = QStringLiteral("应收单位费用");
        in.amount = QStringLiteral("1750.00");
        in.date = QStringLiteral("2025-07-04");
        in.payShown = true;
        in.paid = true;
        const settlement::Outcome out = SaveBill(in);
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("更新成功！"));
        QCOMPARE(text(QStringLiteral("select InOut||'/'||boolPay from B_ShoutPay where ID=?"), {u0704}), QStringLiteral("In/1"));
        // The mark and the received amount, 1750, go to the summary of the row's wage list.
        QCOMPARE(text(QStringLiteral("select boolDZ from B_MonthUnitFee where WageListID='G000100'")), QStringLiteral("1"));
        QCOMPARE(money(GetValue(QStringLiteral("select DZFee from B_MonthUnitFee where WageListID='G000100'"))), QStringLiteral("1750.00"));
        // unticked: the mark is taken back
        in.paid = false;
        // The same input is saved again with the box cleared. The received amount goes back to
        // NULL, not to zero.
        QVERIFY(SaveBill(in).ok);
        QCOMPARE(text(QStringLiteral("select boolDZ||case when DZFee is null then '-' else 'x' end from B_MonthUnitFee where WageListID='G000100'")),
                 QStringLiteral("0-"));
    }

    void ticksAreSavedFromTheStateTheyWereMadeIn()
    {
        // A bill and a settlement can be ticked in the same save; the bill then leaves the list of
        // rows still to tick.
        QVERIFY(SaveTicks({{b0723, true}, {p0715, true}}).ok);
        QCOMPARE(text(QStringLiteral("select count(*) from B_ShoutPay where boolCheck='1'")), QStringLiteral("2"));
        QCOMPARE(tickList(QStringLiteral("9"), true), QStringList({w0709}));
        // ticked rows stay in the book
        QCOMPARE(book(QStringLiteral("9")).size(), 6);
        // a row ticked meanwhile refuses the whole save
        const settlement::Outcome out = SaveTicks({{w0709, true}, {b0723, true}});
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("当前费用状态已经改变，请重新查询！"));
        // w0709 comes first in the save and was free to tick, yet it stays unticked: one stale row
        // undoes the whole batch.
        QCOMPARE(text(QStringLiteral("select coalesce(boolCheck,'0') from B_ShoutPay where ID=?"), {w0709}), QStringLiteral("0"));
    }

    // Each case breaks one input and leaves the others valid, so the message can come only from
    // that input.
    void billInputIsChecked_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("category") << "" << "10" << "2025-07-01" << "费用类型不可为空！";
        QTest::newRow("amount") << "应付帐款" << "" << "2025-07-01" << "费用金额不可为空！";
        QTest::newRow("date") << "应付帐款" << "10" << "" << "发生日期不可为空！";
        QTest::newRow("not a number") << "应付帐款" << "1,5" << "2025-07-01" << "金额必须是数字！";
        // An exponent is refused even though many number parsers would read 1e3 as 1000.
        QTest::newRow("an exponent") << "应付帐款" << "1e3" << "2025-07-01" << "金额必须是数字！";
        QTest::newRow("not a date") << "应付帐款" << "10" << "2025-13-01" << "发生日期不是有效的日期！";
        // 应收帐款 belongs to the receivable book; on side 9 it is treated like a missing category.
        QTest::newRow("other side") << "应收帐款" << "10" << "2025-07-01" << "费用类型不可为空！";
    }
    void billInputIsChecked()
    {
        QFETCH(QString, category);
        QFETCH(QString, amount);
        QFETCH(QString, date);
        QFETCH(QString, message);
        const int before = GetRecordCount(QStringLiteral("select ID from B_ShoutPay"));
        QCOMPARE(bill(QStringLiteral("9"), category, amount, date), message);
        // A refused bill must leave no row behind.
        QCOMPARE(GetRecordCount(QStringLiteral("select ID from B_ShoutPay")), before);
    }

    void theTotalCountsEveryClientAndItsNullsAsZero()
    {
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, TotalSql()));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), money(q.value(2)), money(q.value(3)), money(q.value(4)));
        // The last figure is receivable minus payable: 2230 - 2700 = -470. U0600 has no rows at
        // all and is still listed, with zeros.
        QCOMPARE(rows, QStringList({"U0500 2230.00 2700.00 -470.00", "U0600 0.00 0.00 0.00"}));
    }

    void theQueryMatchesItsTextsAsTyped()
    {
        SearchInput in;
        in.unitId = U;
        in.side = QStringLiteral("9");
        in.begin = QDate(2025, 1, 1);
        in.end = QDate(2025, 12, 31);
        SqlParams p;
        // The five payable rows of the year, the June bill included; the receivable u0704 is on
        // the other side.
        QCOMPARE(GetRecordCount(SearchSql(in, &p), p), 5);
        in.category = QStringLiteral("结算");
        // Part of a category is enough: 结算 finds 应付结算, which only one row has.
        QCOMPARE(GetRecordCount(SearchSql(in, &p), p), 1);
        // The category is cleared so that the next count depends on the fee name alone.
        in.category.clear();
        in.feeName = QStringLiteral("%");   // a typed % matches itself
        QCOMPARE(GetRecordCount(SearchSql(in, &p), p), 0);
    }
};

CORVANE_TEST_MAIN(TestBooks)
#include "test_books.moc"
