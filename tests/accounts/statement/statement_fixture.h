/*
 * Writes one client's month into the test database by hand and offers small readers that turn
 * query results into comparable texts. world() sets the operator, then writes client, persons,
 * wage list and insurance rows, using monthPrs and backPay for the person rows. The totals are
 * typed in, not computed, so a changed amount of one person has to be carried through the sub-unit
 * and client totals as well. The database must be open before world() is called, since the helpers
 * work on the shared connection.
 */
#pragma once
// The statement fixture: client U0633, month 202508, kind A01; persons R1
// (main sub-unit), R2 (一分厂), R3 (main, left), R4 (二分厂, left); the normal
// list G000512 charged R1 2130.00 of A01 where the month list settled
// 2070.00; R2 charged and settled 1380.00 with two effective back payments
// and one pending.
#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace dzdfixture {

// Inline, so that test files including this header share one object. M serves as both TheMonth and
// WageMonth, which means the fixture can't show a query that mixes up the two.
inline const QString C = QStringLiteral("U0633");
inline const QString M = QStringLiteral("202508");
inline const QString WL = QStringLiteral("G000512");

// The fixture's own rows, written as no step of the program would.
inline void exec(const QString& sql, const SqlParams& p = {})
{
    // The guard needs a name: an unnamed object would be gone before the next statement ran, and
    // this one has to last through ExecSQLCmd.
    const SetupRows setup;
    QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql));
}
// Null reads "empty", apart from a real 0.00.
inline QString money(const QVariant& v) { return v.isNull() ? QStringLiteral("empty") : MoneyFromVariant(v).toString(2); }
inline QString value(const QString& sql, const SqlParams& p = {}) { return money(GetValue(sql, p)); }
// toInt makes 0 of a null value, so a 0 from here can also mean that there was no value.
inline int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

// A query that fails gives the same empty list as one without rows. A field name the result lacks
// gives index -1 and hence an empty text per row, not an error.
inline QStringList rowsOf(const SqlFragment& f, const QString& field)
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, f.sql, f.params))
        while (q.next())
            out << q.value(q.record().indexOf(field)).toString();
    return out;
}

// With no row or a failed query the result is an invalid value, which money() shows as "empty".
inline QVariant firstOf(const SqlFragment& f, const QString& field)
{
    QSqlQuery q(Connection());
    if (OpenQuery(q, f.sql, f.params) && q.next())
        return q.value(q.record().indexOf(field));
    return {};
}

// The amounts are passed in and don't follow from the basis and rates beside them: 20 percent of
// 3400 would be 680, while R1 gets 1360. The person's ID doubles as the name.
inline void monthPrs(const char* prs, const char* unit, const char* person, const char* fixed, const char* insure = "1")
{
    exec(QStringLiteral("insert into B_A01MonthPrs (UnitID,TheMonth,PrsID,PrsName,boolInsure,InsureBasic,InsureUnitRate,"
                        "InsurePrsRate,InsureSubType,UnitFee,PrsFee,InsureFixed) values (?,?,?,?,?,3400,20,8,'城镇职工',?,?,?)"),
         {C, M, QLatin1String(prs), QLatin1String(prs), QLatin1String(insure), QLatin1String(unit), QLatin1String(person),
          QLatin1String(fixed)});
}

// All back payments are written as submitted; the effect argument alone separates counted ones
// ("1") from pending ones ("0").
inline void backPay(const char* prs, const char* unit, const char* person, const char* effect)
{
    exec(QStringLiteral("insert into B_A01MonthBK (UnitID,TheMonth,PrsID,PrsName,boolEffect,boolSubmit,InsureBasic,UnitRate,PrsRate,"
                        "InsureSubType,UnitFee,PrsFee,InsureFixed) values (?,?,?,?,?,'1',3500,21,8,'补缴类',?,?,0)"),
         {C, M, QLatin1String(prs), QLatin1String(prs), QLatin1String(effect), QLatin1String(unit), QLatin1String(person)});
}

inline void world()
{
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("会计");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // The client is in the charge of s1, the operator set above, while its insurance is in the
    // charge of s9. A query that takes the wrong column gives a different answer.
    exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,CWCode,UnitState,Dept_ID,ChargeBy,A01ChargeBy,CustomType,"
                        "UnitA01Code) values (?,'江南制造','江南','CW633','正常','01020304','s1','s9','劳务派遣','A0100633')"),
         {C});
    // The main sub-unit occurs in both its forms: nullptr is stored as NULL for R1, "" as an empty
    // text for R3. Queries by sub-unit have to treat the two alike.
    const struct {
        const char* id;
        const char* sub;
        const char* state;
    } persons[] = {{"R1", nullptr, "在职"}, {"R2", "一分厂", "在职"}, {"R3", "", "离职"}, {"R4", "二分厂", "离职"}};
    for (const auto& p : persons)
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,SubUnitName,PrsState,ManageFee,A01SubType,"
                            "UnitA01Code) values (?,?,?,'江南制造',?,?,65,'城镇职工','A0100633')"),
             {QLatin1String(p.id), QLatin1String(p.id), C, p.sub ? QVariant(QString::fromUtf8(p.sub)) : QVariant(),
              QString::fromUtf8(p.state)});
    exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,WageMonth,boolBoon) values (?,?,?,?,'0')"),
         {WL, C, M, M});
    // 1400 + 700 + 30 = 2130, with the back payments null instead of 0.
    exec(QStringLiteral("insert into B_MonthWage (WageListID,BoolBoon,UnitID,TheMonth,WageMonth,PrsID,PrsName,PrsCode,YFWage,FactWage,"
                        "SDS,UnitA01Fee,PrsA01Fee,A01Fixed,UBKA01Fee,PBKA01Fee,A01Fee) values "
                        "(?,'0',?,?,?,'R1','R1','110101199001010011',12000,9120,48,1400,700,30,null,null,2130)"),
         {WL, C, M, M});
    // 700 + 350 + 15 + 210 + 105 = 1380, back payments included.
    exec(QStringLiteral("insert into B_MonthWage (WageListID,BoolBoon,UnitID,TheMonth,WageMonth,PrsID,PrsName,PrsCode,YFWage,FactWage,"
                        "SDS,UnitA01Fee,PrsA01Fee,A01Fixed,UBKA01Fee,PBKA01Fee,A01Fee) values "
                        "(?,'0',?,?,?,'R2','R2','110101199001010022',5000,4410,12,700,350,15,210,105,1380)"),
         {WL, C, M, M});
    // 1360 + 680 + 30 = 2070, which is 60 below the wage list.
    monthPrs("R1", "1360", "680", "30");
    monthPrs("R2", "700", "350", "15");
    // The two effective rows add up to 210 and 105, the back payments in R2's wage row.
    backPay("R2", "140", "70", "1");
    backPay("R2", "70", "35", "1");
    backPay("R2", "99", "99", "0");   // pending: not counted
    // Fee times head count: 65 x 3 = 195 and 65 x 1 = 65. The main sub-unit is an empty text here
    // but NULL in the two sub-unit inserts that follow.
    exec(QStringLiteral("insert into B_UnitMonthFee (UnitID,UnitName,SubUnitName,TheMonth,ManageFee,PrsCount,TotalFee,boolSubmit) values "
                        "(?,'江南制造','',?,65,3,195,'0'),(?,'江南制造','一分厂',?,65,1,65,'0')"),
         {C, M, C, M});
    exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,TheMonth,WageMonth,SubUnitName,boolBoon,FactWage,SDS) values "
                        "(?,?,?,?,null,'0',9120,48),(?,?,?,?,'一分厂','0',4410,12)"),
         {WL, C, M, M, WL, C, M, M});
    // Sums of the person rows: 1360 + 700 = 2060, 680 + 350 = 1030, fixed 30 + 15 = 45; with 210
    // and 105 the total is 3450. Head count: 2 + 1 - 1 = 2.
    exec(QStringLiteral("insert into B_A01MonthTotal (UnitID,TheMonth,UnitFee,PrsFee,UBKFee,PBKFee,InsureFixed,FixedBKFee,FeeTotal,"
                        "FirstPrsCount,NewPrsCount,DelPrsCount,EndPrsCount) values (?,?,2060,1030,210,105,45,0,3450,2,1,1,2)"),
         {C, M});
    // Split by sub-unit, the parts must give the client's total again: 2070 + 1380 = 3450.
    exec(QStringLiteral("insert into B_A01MonthTotalDetail (UnitID,TheMonth,SubUnitName,UnitFee,PrsFee,UBKFee,PBKFee,InsureFixed,"
                        "FeeTotal,EndPrsCount) values (?,?,null,1360,680,0,0,30,2070,1),(?,?,'一分厂',700,350,210,105,15,1380,1)"),
         {C, M, C, M});
}

}  // namespace dzdfixture
