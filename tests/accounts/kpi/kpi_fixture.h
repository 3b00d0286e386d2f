/*
 * Fills a test database with clients, wage lists, fee rows and person changes, and reads single
 * figures back as text. The inserts go through exec(), the builders shape one kind of row each,
 * and world() strings them together into the common starting state. Readers turn a null into
 * "empty", so a test can tell a figure never written from a written 0. The functions work on the
 * current connection, so a test database must be open before they are called.
 */
#pragma once
// The clients of the monthly figures' tests: U0520 (劳务派遣, 010203) with
// its earlier row of 202505, two posted fee rows of wage months 202506 and
// 202507, back payments, a receipt and the agency's statistics; U0521
// (人事代理) in its first month; U0522 with a list but no posted fee row;
// U0523 (0205) without a list; U0529 stopped.
#include "accounts/logic/unit_month_kpi.h"
#include "foundation/decimal.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "test_support.h"

namespace kpifixture {

// The builders write this as TheMonth. WageMonth is passed separately, so wages of 202506 can be
// booked in 202507, as list G000101 does.
inline const QString M = QStringLiteral("202507");

// The fixture's own rows, written as no step of the program would.
inline void exec(const QString& sql, const SqlParams& p = {})
{
    // Has to be a named object: it lives until the end of the function and so spans the statement
    // below. A failing QVERIFY2 returns from exec() only; the caller runs on, with the test
    // already marked as failed.
    const SetupRows setup;
    QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql));
}
// Two fixed decimals make the comparison independent of the type the driver returns: 960 reads
// "960.00".
inline QString money(const QVariant& v) { return v.isNull() ? QStringLiteral("empty") : MoneyFromVariant(v).toString(2); }
inline QVariant value(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p); }
inline QString kpi(const QString& unit, const QString& column, const QString& month = M)
{
    // A column name cannot be a bound parameter, so it is put into the statement text; unit and
    // month are bound.
    const QVariant v = value(QStringLiteral("select %1 from B_UnitMonthKPI where UnitID=? and TheMonth=?").arg(column), {unit, month});
    return v.isNull() ? QStringLiteral("empty") : v.toString();
}
inline QString kpiMoney(const QString& unit, const QString& column, const QString& month = M)
{
    return money(value(QStringLiteral("select %1 from B_UnitMonthKPI where UnitID=? and TheMonth=?").arg(column), {unit, month}));
}

inline void admin(const char* code = "s1", bool isAdmin = true)
{
    // OperatorInfo is global and keeps these values until the next call. The code "s1" is also the
    // default ChargeBy of client().
    OperatorInfo.OprCode = QLatin1String(code);
    OperatorInfo.OprName = QStringLiteral("统计员");
    OperatorInfo.IfAdmin = isAdmin ? QStringLiteral("1") : QStringLiteral("0");
}

inline void client(const char* id, const char* name, const char* dept, const char* type, const char* chargeBy = "s1",
            const char* stop = "0")
{
    // ShortName is the first two characters of the name and UnitA01Code is "C" before the id, so
    // U0520 gets CU0520, which the report test expects.
    exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,Dept_ID,CustomType,ChargeBy,UnitState,boolStop,"
                        "UnitA01Code) values (?,?,?,?,?,?,'正常',?,?)"),
         {QLatin1String(id), QString::fromUtf8(name), QString::fromUtf8(name).left(2), QLatin1String(dept),
          QString::fromUtf8(type), QLatin1String(chargeBy), QLatin1String(stop), QStringLiteral("C") + QLatin1String(id)});
}

inline void wageList(const char* list, const char* unit, const char* wageMonth, const char* boon = "0")
{
    // boolJZ is '1' on the list whatever the fee row says; the posted state of the fees is set in
    // feeRow() alone.
    exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,WageMonth,boolBoon,boolJZ) values (?,?,?,?,?,'1')"),
         {QLatin1String(list), QLatin1String(unit), M, QLatin1String(wageMonth), QLatin1String(boon)});
}

inline void feeRow(const char* list, const char* unit, const char* wageMonth, const char* posted, const char* jzDate, double unitA01,
            double prsA01, double fixed, double monthFee, double other1 = 0)
{
    // Some amounts are derived: YFWage is twice monthFee and Other1TieshuiFee a tenth of other1,
    // so 1500 and 20 give 3000 and 2. GBAgedFee is 1.5 on each row. A null jzDate is stored as an
    // empty date.
    exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,TheMonth,WageMonth,boolBoon,boolJZ,JZDate,UnitA01Fee,"
                        "PrsA01Fee,A01Fixed,MonthFee1,YFWage,Other1Fee,Other1TieshuiFee,GBAgedFee) values "
                        "(?,?,?,?,'0',?,?,?,?,?,?,?,?,?,?)"),
         {QLatin1String(list), QLatin1String(unit), M, QLatin1String(wageMonth), QLatin1String(posted),
          jzDate ? QVariant(QDate::fromString(QLatin1String(jzDate), Qt::ISODate)) : QVariant(), unitA01, prsA01, fixed, monthFee,
          monthFee * 2, other1, other1 / 10, 1.5});
}

// persons of a list: `insured` of them with an A01 fee
inline void wageRows(const char* list, const char* unit, int persons, int insured)
{
    // Persons are numbered from 0 and the first `insured` get 100. With 13 and 12, U0520-0 to
    // U0520-11 have the fee and U0520-12 has 0.
    for (int i = 0; i < persons; ++i)
        exec(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,TheMonth,PrsID,boolBoon,A01Fee) values (?,?,?,?,'0',?)"),
             {QLatin1String(list), QLatin1String(unit), M, QStringLiteral("%1-%2").arg(QLatin1String(unit)).arg(i),
              i < insured ? 100.0 : 0.0});
}

inline void personChange(const char* unit, const char* type, int times)
{
    // Numbering restarts at C0 on each call, so 增加 and 减少 of one client share person ids and
    // differ by ChangeType.
    for (int i = 0; i < times; ++i)
        exec(QStringLiteral("insert into B_WagePrsChange (UnitID,TheMonth,PrsID,ChangeType) values (?,?,?,?)"),
             {QLatin1String(unit), M, QStringLiteral("C%1").arg(i), QString::fromUtf8(type)});
}

inline void a01Change(const char* unit, const char* type, const char* effect, int times)
{
    for (int i = 0; i < times; ++i)
        exec(QStringLiteral("insert into B_A01PrsChange (UnitID,TheMonth,PrsID,AddDelType,boolEffect) values (?,?,?,?,?)"),
             {QLatin1String(unit), M, QStringLiteral("X%1").arg(i), QString::fromUtf8(type), QLatin1String(effect)});
}

// U0520 (劳务派遣, 010203) with its earlier row of 202505, two posted fee
// rows of wage months 202506 and 202507, back payments, a receipt and the
// agency's statistics; U0521 (人事代理) in its first month; U0522 with a
// list but no posted fee row; U0523 (0205) without a list; U0529 stopped.
inline void world()
{
    admin();
    // Only the four-digit departments get a row. Clients of 010203, 010201 and 020501 sit below
    // them, and a test that needs such a department by name adds it itself.
    exec(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name) values ('0102','派遣一部'),('0205','代理二部')"));
    client("U0520", "长江劳务", "010203", "劳务派遣");
    client("U0521", "黄河人力", "010201", "人事代理", "s2");
    client("U0522", "珠江服务", "0102", "劳务派遣");
    client("U0523", "松花江建设", "020501", "劳务派遣");
    client("U0529", "停用公司", "0102", "劳务派遣", "s1", "1");
    exec(QStringLiteral("insert into B_UnitMonthKPI (UnitID,TheMonth,EndPrsCount,A01EndPrsCount,TotalDiffA01Fee,YFWage,BoonFeeTieShui) "
                        "values ('U0520','202505',12,11,35.40,8000,3.5)"));

    wageList("G000101", "U0520", "202506");
    wageList("G000102", "U0520", "202507");
    feeRow("G000101", "U0520", "202506", "1", "2025-07-10", 960, 480, 12, 1500, 20);
    feeRow("G000102", "U0520", "202507", "1", "2025-07-20", 960, 480, 12, 1600);
    wageRows("G000101", "U0520", 13, 12);
    // The effective row gives 310 + 155 = 465; taking the other one in as well would show as 1965.
    exec(QStringLiteral("insert into B_A01MonthBK (UnitID,TheMonth,UnitFee,PrsFee,boolEffect) values "
                        "('U0520',?,310,155,'1'),('U0520',?,1000,500,'0')"),
         {M, M});
    // The amounts 80, 999 and 77 all differ, so a figure shows which of the rows went into it.
    exec(QStringLiteral("insert into B_PrsFeeInOut (UnitID,FeeMonth,FeeType,FeeIn,boolEffect) values "
                        "('U0520',?,'养老保险',80,'1'),('U0520',?,'养老保险',999,'0'),('U0520',?,'失业保险',77,'1')"),
         {M, M, M});
    exec(QStringLiteral("insert into B_A01MonthStat (UnitID,TheMonth,UnitPay,PrsPay,Fixed,FirstPrsCount,EndPrsCount) values "
                        "('U0520',?,1900,950,24,11,12)"),
         {M});

    wageList("G000201", "U0521", "202507");
    feeRow("G000201", "U0521", "202507", "1", "2025-07-15", 500, 250, 0, 800);
    wageRows("G000201", "U0521", 14, 13);
    personChange("U0521", "增加", 4);
    personChange("U0521", "减少", 2);
    a01Change("U0521", "增加", "1", 3);
    // With this row counted, the additions would be 4 instead of 3.
    a01Change("U0521", "增加", "0", 1);
    a01Change("U0521", "减少", "1", 1);

    wageList("G000301", "U0522", "202507");
    // Not posted and without a date: if its 70 slipped into the department's UnitA01Fee, 1920
    // would become 1990.
    feeRow("G000301", "U0522", "202507", "0", nullptr, 70, 35, 0, 100);
}

}  // namespace kpifixture
