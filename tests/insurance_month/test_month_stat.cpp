// The month statistics of a kind: the list and its scope, 初始化 with the
// opening counts carried from the latest earlier month, 计算合计, the lock
// and who may lift it, and the fee import from a sheet, all or nothing.
#include "../insurance/change_fixture.h"
#include "foundation/decimal.h"
#include "insurance_month/logic/month_stat.h"
#include "test_support.h"

using namespace changefix;
using namespace monthstat;

namespace {

QString money(const QString& sql, const SqlParams& params = {}) { return Decimal::fromString(value(sql, params)).toString(2); }

void insured(const QString& unitId, const QString& code)
{
    QVERIFY(exec("update E_UnitInfo set boolA01='1',UnitA01Code=?,ShortName=?,CustomType='劳务派遣' where UnitID=?",
                 {code, unitId + "简", unitId}));
}

void stat(const QString& unitId, const QString& month, const QVariant& endCount, const QString& locked = QString())
{
    QVERIFY(exec("insert into B_A01MonthStat (UnitID,UnitName,TheMonth,EndPrsCount,FirstPrsCount,locked) values (?,?,?,?,99,?)",
                 {unitId, unitId + "公司", month, endCount, locked.isEmpty() ? QVariant() : QVariant(locked)}));
}

QString firstCount(const QString& unitId, const QString& month)
{
    return value("select FirstPrsCount from B_A01MonthStat where UnitID=? and TheMonth=?", {unitId, month});
}

dataimport::SheetCells sheet(const QList<QStringList>& rows)
{
    dataimport::SheetCells cells;
    cells.rows << QStringList{"单位编号", "单位名称", "专员", "保险号", "保险月份", "单位缴费"};
    for (const QStringList& r : rows)
        cells.rows << r;
    return cells;
}

ImportTarget target(const QString& month = "202504")
{
    ListFilter f;
    f.kind = "A01";
    f.month = month;
    ImportTarget t;
    t.table = StatTable("A01");
    t.sql = ListSql(f, &t.params);
    return t;
}

}  // namespace

class TestMonthStat : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs("s1", true);
        OperatorInfo.GroupInfo.GrpCode = "000";
        unit("U1");
        unit("U2", "s2");
        unit("U3");
        insured("U1", "3307");
        insured("U2", "3308");
    }
    void cleanup() { db.reset(); }

    // The list carries the month after for every kind; an operator who is
    // no administrator sees his own clients; a month that is no yyyyMM
    // lists nothing.
    void listScopeAndInsureMonth()
    {
        stat("U1", "202512", 1);
        stat("U2", "202512", 2);
        ListFilter f;
        f.kind = "A01";
        f.month = "202512";
        SqlParams params;
        QCOMPARE(GetRecordCount(ListSql(f, &params), params), 2);
        QCOMPARE(GetFieldValue(ListSql(f, &params), params, QString()).isEmpty(), false);
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, ListSql(f, &params), params));
        QVERIFY(q.next());
        QCOMPARE(q.value("TheInsureMonth").toString(), QString("202601"));
        f.chargeBy = "s2";
        QCOMPARE(GetRecordCount(ListSql(f, &params), params), 1);
        operatorIs("s1", false);
        f.chargeBy.clear();
        QCOMPARE(GetRecordCount(ListSql(f, &params), params), 1);
        f.month = "2025-1";
        QVERIFY(ListSql(f, &params).isEmpty());
    }

    // 计算合计 adds the fees and carries the counts on, empty figures read
    // as 0, over every row of the month whatever its lock.
    void totalsOfTheMonth()
    {
        QVERIFY(exec("insert into B_A01MonthStat (UnitID,TheMonth,UnitPay,PrsPay,UBKFee,PBKFee,Fixed,FirstPrsCount,NewPrsCount,"
                     "ReNewPrsCount,DelPrsCount,locked) values ('U1','202504',1000.50,500.25,30.00,15.00,12.50,10,2,1,3,'1')"));
        QVERIFY(exec("insert into B_A01MonthStat (UnitID,TheMonth,PrsPay) values ('U2','202504',0.10)"));
        QVERIFY(exec("insert into B_A01MonthStat (UnitID,TheMonth,PrsPay) values ('U3','202503',7)"));
        QVERIFY(ComputeTotals("A01", "202504").ok);
        QCOMPARE(money("select FeeTotal from B_A01MonthStat where UnitID='U1'"), QString("1558.25"));
        QCOMPARE(value("select EndPrsCount from B_A01MonthStat where UnitID='U1'"), QString("10"));
        QCOMPARE(money("select FeeTotal from B_A01MonthStat where UnitID='U2'"), QString("0.10"));
        QCOMPARE(value("select EndPrsCount from B_A01MonthStat where UnitID='U2'"), QString("0"));
        QCOMPARE(value("select FeeTotal from B_A01MonthStat where UnitID='U3'"), QString());
        QVERIFY(!ComputeTotals("A01", "20254").ok);
    }

    // 初始化 adds the insured clients with their code, takes the opening
    // counts from the latest earlier month with rows (202501 when 202502
    // and 202503 have none); answered No it keeps the rows but still resets
    // their opening counts; Yes starts the month anew.
    void initializeCarriesTheLatestClosingCounts()
    {
        stat("U1", "202501", 10);
        stat("U2", "202412", 4);
        QVERIFY(Initialize("A01", "202504", false).ok);
        QCOMPARE(value("select count(*) from B_A01MonthStat where TheMonth='202504'"), QString("2"));
        QCOMPARE(value("select UnitInsureCode||'/'||ShortName||'/'||ChargeBy from B_A01MonthStat where UnitID='U2' and TheMonth='202504'"),
                 QString("3308/U2简/s2"));
        QCOMPARE(firstCount("U1", "202504"), QString("10"));
        QCOMPARE(firstCount("U2", "202504"), QString());   // no row in 202501

        // No: the rows stay, every opening count is taken again
        QVERIFY(exec("update B_A01MonthStat set FirstPrsCount=55,UnitPay=5 where TheMonth='202504'"));
        QVERIFY(exec("update B_A01MonthStat set EndPrsCount=12 where UnitID='U1' and TheMonth='202501'"));
        QVERIFY(Initialize("A01", "202504", false).ok);
        QCOMPARE(firstCount("U1", "202504"), QString("12"));
        QCOMPARE(firstCount("U2", "202504"), QString("55"));
        QCOMPARE(money("select UnitPay from B_A01MonthStat where UnitID='U1' and TheMonth='202504'"), QString("5.00"));
        // Yes: the month anew
        QVERIFY(Initialize("A01", "202504", true).ok);
        QCOMPARE(value("select count(*) from B_A01MonthStat where TheMonth='202504'"), QString("2"));
        QCOMPARE(value("select UnitPay from B_A01MonthStat where UnitID='U1' and TheMonth='202504'"), QString());

        // the first month ever leaves the opening counts empty
        QVERIFY(Initialize("A01", "202412", false).ok);
        QCOMPARE(firstCount("U1", "202412"), QString());
    }

    // A locked month is neither regenerated nor overwritten.
    void initializeRefusedWhileLocked()
    {
        stat("U1", "202501", 10);
        stat("U1", "202504", 3, "1");
        QCOMPARE(StateOf("A01", "202504").locked, true);
        for (bool overwrite : {false, true}) {
            const Outcome out = Initialize("A01", "202504", overwrite);
            QVERIFY(!out.ok);
            QCOMPARE(out.message, QString("当前月份已经锁定，不能初始化！"));
            QCOMPARE(value("select count(*) from B_A01MonthStat where TheMonth='202504'"), QString("1"));
            QCOMPARE(firstCount("U1", "202504"), QString("99"));
        }
        QCOMPARE(Initialize("A01", "202513", false).message, QString("自然月份格式不正确，应为yyyyMM！"));
    }

    // Locking covers the month; only an administrator of the group "000"
    // lifts it.
    void lockAndWhoMayUnlock_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("mayUnlock");
        QTest::newRow("administrator of 000") << "000" << true << true;
        QTest::newRow("000 without if_admin") << "000" << false << false;
        QTest::newRow("administrator of another group") << "001" << true << false;
    }
    void lockAndWhoMayUnlock()
    {
        QFETCH(QString, group);
        QFETCH(bool, admin);
        QFETCH(bool, mayUnlock);
        stat("U1", "202504", 1);
        stat("U2", "202504", 1);
        stat("U1", "202505", 1);
        QVERIFY(Lock("A01", "202504").ok);
        QCOMPARE(value("select count(*) from B_A01MonthStat where locked='1'"), QString("2"));
        operatorIs("s1", admin);
        OperatorInfo.GroupInfo.GrpCode = group;
        const Outcome out = Unlock("A01", "202504");
        QCOMPARE(out.ok, mayUnlock);
        QCOMPARE(value("select count(*) from B_A01MonthStat where locked='1'"), mayUnlock ? QString("0") : QString("2"));
        if (!mayUnlock)
            QCOMPARE(out.message, QString("只有管理员有权限解除锁定"));
    }

    // Typed figures are written while the row is not locked.
    void typedFiguresOnUnlockedRowsOnly()
    {
        stat("U1", "202504", 1);
        stat("U2", "202504", 1, "1");
        const QString u1 = value("select ID from B_A01MonthStat where UnitID='U1'");
        const QString u2 = value("select ID from B_A01MonthStat where UnitID='U2'");
        QString error;
        QCOMPARE(WriteRow("A01", u1, {{"UnitPay", "12.345"}, {"NewPrsCount", "3"}}, &error), TRowAnswer::Stored);
        QCOMPARE(money("select UnitPay from B_A01MonthStat where ID=?", {u1.toInt()}), QString("12.35"));
        QCOMPARE(value("select NewPrsCount from B_A01MonthStat where ID=?", {u1.toInt()}), QString("3"));
        QCOMPARE(WriteRow("A01", u2, {{"UnitPay", "1"}}, &error), TRowAnswer::RowClosed);
        QCOMPARE(error, QString("当前已经锁定，不能修改！"));
        QCOMPARE(WriteRow("A01", u1, {{"locked", "1"}}, &error), TRowAnswer::Refused);
        QVERIFY(exec("delete from B_A01MonthStat where ID=?", {u2.toInt()}));
        QCOMPARE(WriteRow("A01", u2, {{"UnitPay", "1"}}, &error), TRowAnswer::RowGone);
    }

    // A typed figure too large for its column is refused by name, the stored
    // one kept.
    void aTypedFigureTooLargeIsRefusedByName()
    {
        stat("U1", "202504", 1);
        const QString u1 = value("select ID from B_A01MonthStat where UnitID='U1'");
        QString error;
        QCOMPARE(WriteRow("A01", u1, {{"PrsPay", "5"}}, &error), TRowAnswer::Stored);
        for (const QString& big : QStringList{"123456789012345678", "12345678901234567", "-123456789012345678",
                                              "99999999999999999999", "9999999999999999.995"}) {
            QCOMPARE(WriteRow("A01", u1, {{"PrsPay", big}}, &error), TRowAnswer::Refused);
            QCOMPARE(error, QString("字段“PrsPay”的值'%1'超出范围（最多 16 位整数）").arg(big));
            QCOMPARE(money("select PrsPay from B_A01MonthStat where ID=?", {u1.toInt()}), QString("5.00"));
        }
    }

    // A sheet row with F and H only changes those two fields of its client;
    // a blank-padded unit number still matches; clients not listed are
    // skipped; counts must be whole.
    void importFillsTheListedRows()
    {
        stat("U1", "202504", 1);
        stat("U2", "202504", 1);
        stat("U3", "202503", 1);
        QVERIFY(exec("update B_A01MonthStat set UnitPay=1,PrsPay=2,FeeTotal=3"));
        const dataimport::Outcome out = ImportFees(target(), sheet({{" U1 ", "", "", "", "", "1000.5", "", "1500.75"},
                                                                    {"U3", "", "", "", "", "9"},
                                                                    {"", "", "", "", "", "9"},
                                                                    {"U9", "", "", "", "", "9"}}));
        QVERIFY2(out.stored(), qPrintable(out.refusal + out.failure));
        QCOMPARE(out.message, QString("导入完成！"));
        QCOMPARE(money("select UnitPay from B_A01MonthStat where UnitID='U1'"), QString("1000.50"));
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U1'"), QString("2.00"));
        QCOMPARE(money("select FeeTotal from B_A01MonthStat where UnitID='U1'"), QString("1500.75"));
        QCOMPARE(money("select UnitPay from B_A01MonthStat where UnitID='U2'"), QString("1.00"));
        QCOMPARE(money("select UnitPay from B_A01MonthStat where UnitID='U3'"), QString("1.00"));   // another month

        QVERIFY(ImportFees(target(), sheet({{"U2", "", "", "", "", "", "", "", "7", "1", "0", "2", "6"}})).stored());
        QCOMPARE(value("select FirstPrsCount||'/'||NewPrsCount||'/'||ReNewPrsCount||'/'||DelPrsCount||'/'||EndPrsCount "
                       "from B_A01MonthStat where UnitID='U2'"),
                 QString("7/1/0/2/6"));
    }

    // Every cell is checked first: a bad one names its cell and nothing is
    // written, also of the rows before it.
    void importRefusesABadCellBeforeWriting_data()
    {
        QTest::addColumn<QStringList>("badRow");
        QTest::addColumn<QString>("message");
        QTest::newRow("text for money") << QStringList{"U2", "", "", "", "", "", "abc"}
                                        << "第3行G列的值“abc”不是数字，未导入任何数据！";
        QTest::newRow("a count that is not whole")
            << QStringList{"U2", "", "", "", "", "", "", "", "", "", "", "1.5"} << "第3行L列的值“1.5”不是整数，未导入任何数据！";
        // an amount too large for its column (a pasted identity number)
        for (const char* big : {"123456789012345678", "12345678901234567"})
            QTest::addRow("%s", big) << QStringList{"U2", "", "", "", "", "", big}
                                                << QString("第3行G列的值“%1”不能导入（字段“PrsPay”的值'%1'超出范围（最多 16 位整数）），"
                                                           "未导入任何数据！")
                                                       .arg(big);
    }
    void importRefusesABadCellBeforeWriting()
    {
        QFETCH(QStringList, badRow);
        QFETCH(QString, message);
        stat("U1", "202504", 1);
        stat("U2", "202504", 1);
        const dataimport::Outcome out = ImportFees(target(), sheet({{"U1", "", "", "", "", "10"}, badRow}));
        QCOMPARE(out.refusal, message);
        QCOMPARE(value("select count(*) from B_A01MonthStat where UnitPay is not null"), QString("0"));
    }

    // A row locked meanwhile or a cancel undoes the whole import.
    void importIsAllOrNothing()
    {
        stat("U1", "202504", 1);
        stat("U2", "202504", 1);
        const ImportTarget t = target();
        QVERIFY(exec("update B_A01MonthStat set locked='1' where UnitID='U2'"));
        dataimport::Outcome out = ImportFees(t, sheet({{"U1", "", "", "", "", "10"}, {"U2", "", "", "", "", "20"}}));
        QCOMPARE(out.refusal, QString("当前已经锁定，不能导入！"));
        QCOMPARE(value("select count(*) from B_A01MonthStat where UnitPay is not null"), QString("0"));

        QVERIFY(exec("update B_A01MonthStat set locked=null"));
        out = ImportFees(t, sheet({{"U1", "", "", "", "", "10"}, {"U2", "", "", "", "", "20"}}),
                         [](int row, int) { return row < 3; });
        QCOMPARE(out.failure, dataimport::kImportCancelled);
        QCOMPARE(value("select count(*) from B_A01MonthStat where UnitPay is not null"), QString("0"));

        // the second row's statement fails: the first is undone too, and the failure says so
        QVERIFY(exec("create unique index ux_stat_unitpay on B_A01MonthStat (UnitPay)"));
        ScriptedMessages shown;
        out = ImportFees(t, sheet({{"U1", "", "", "", "", "30"}, {"U2", "", "", "", "", "30"}}));
        QVERIFY2(out.failure.startsWith(QStringLiteral("导入失败，本次导入的数据已全部撤销。\n原因：")), qPrintable(out.failure));
        QCOMPARE(value("select count(*) from B_A01MonthStat where UnitPay is not null"), QString("0"));
    }
};

CORVANE_TEST_MAIN(TestMonthStat)
#include "test_month_stat.moc"
