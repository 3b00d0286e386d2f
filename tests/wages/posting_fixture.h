/*
 * Fills the tables that wage posting works on and turns the posted result into strings a test can
 * compare. The insert helpers copy names, months and ids from rows that are already there, so the
 * order is client, persons, list, and then fee rows, changes and back pay. world() runs them in
 * that order and also sets the global operator. After a posting, ledger() and marks() read back
 * what was written.
 */
#pragma once
// The posting world: client U0207 恒信公司 with its approved list G000014
// (wage month 202504, natural month 202505), its two fee rows, five wage
// rows (one negative wage handed to finance) and the list's changes.
#include "foundation/operator_info.h"
#include "wage_fixture.h"

namespace postfix {

using namespace wagefix;

inline const QString U = QStringLiteral("U0207");
inline const QString L = QStringLiteral("G000014");

// The client is in the charge of operator s1, the same code that world() signs in.
inline void unit(const QString& unitId, const QString& name, const QString& chargeWage = QStringLiteral("1"))
{
    exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,CustomType,boolChargeWage,ChargeBy,TieShui,"
                        "UnitA01Code,UnitA02Code) values (?,?,'正常','劳务派遣',?,'s1',0,'DW01','DW02')"),
         {unitId, name, chargeWage});
}

// Name and code are derived from the id: P1 becomes P1名 with code 3201P1. The client's name is
// looked up, so unit() has to run first. An empty a01Code is stored as null, meaning a person
// without a number.
inline void person(const QString& prsId, const QString& unitId, const QString& a01Code = QString(),
                   const QString& contractType = QStringLiteral("劳动合同"))
{
    exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,Sex,PrsState,ContractType,PrsA01Code,"
                        "A01SubType,A01Fixed,A01Basic,A02Basic,A06Basic,A01UnitRate,A01PrsRate) "
                        "values (?,?,?,?,?,'女','在职',?,?,'城镇',0,3000,2500,3100,16,8)"),
         {prsId, prsId + QStringLiteral("名"), QStringLiteral("3201") + prsId, unitId,
          text(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {unitId}), contractType,
          a01Code.isEmpty() ? QVariant() : QVariant(a01Code)});
}

// type goes to boolBoon and state to boolSubmit; the two are bound after the months, unlike their
// order in the parameter list. boolJZ starts at '0', so the list is not yet posted.
inline void listRow(const QString& listId, const QString& unitId, const QString& type = QStringLiteral("0"),
                    const QString& state = QStringLiteral("2"), const QString& wageMonth = QStringLiteral("202504"),
                    const QString& theMonth = QStringLiteral("202505"))
{
    exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,UnitName,WageMonth,TheMonth,boolBoon,boolSubmit,boolJZ,"
                        "ByTime,ByOprName) values (?,?,?,?,?,?,?,'0','2025-05-06','导入员')"),
         {listId, unitId, text(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {unitId}), wageMonth, theMonth,
          type, state});
}

// A fee row of the list; `values` names its figures.
inline void feeRow(const QString& listId, const QString& subUnit, const QList<QPair<QString, QVariant>>& values)
{
    // The unit id comes from the list row, which must therefore exist. Column names are put into
    // the SQL text and only the figures are bound, so names have to be fixed text from the tests.
    QStringList cols{QStringLiteral("WageListID"), QStringLiteral("UnitID"), QStringLiteral("SubUnitName")};
    SqlParams params{listId, text(QStringLiteral("select UnitID from B_WageListOrgin where WageListID=?"), {listId}), subUnit};
    for (const auto& v : values) {
        cols << v.first;
        params << v.second;
    }
    QStringList marks;
    // One mark for each column, the three fixed ones included: a single figure gives four columns
    // and four marks.
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    exec(QStringLiteral("insert into B_MonthUnitFee (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
         params);
}

// The select joins one list with one person and takes the rest from them. If either is missing, it
// yields no row and the insert adds nothing without an error. An empty kind stands for a change
// that names no single insurance.
inline void change(const QString& table, const QString& listId, const QString& prsId, const QString& changeType,
                   const QString& kind = QString())
{
    exec(QStringLiteral("insert into %1 (WageListID,UnitID,WageMonth,TheMonth,PrsID,PrsName,PrsCode,Sex,ChangeType,InsureType,"
                        "InsureBasic,InsureSubType,InsureUnitRate,InsurePrsRate,A01Basic,A02Basic,A06Basic) "
                        "select w.WageListID,w.UnitID,w.WageMonth,w.TheMonth,p.PrsID,p.PrsName,p.PrsCode,p.Sex,?,?,3000,'城镇',"
                        "16,8,3000,2500,3100 from B_WageListOrgin w, E_UnitPerson p where w.WageListID=? and p.PrsID=?")
             .arg(table),
         {changeType, kind, listId, prsId});
}

// Works like change(), with a fixed span of three months, 202501 to 202503, for the insurance
// given in kind.
inline void backPay(const QString& listId, const QString& prsId, const QString& kind)
{
    exec(QStringLiteral("insert into B_WageBKChange (WageListID,UnitID,WageMonth,TheMonth,PrsID,PrsName,PrsCode,Sex,InsureType,"
                        "InsureBasic,InsureSubType,InsureUnitRate,InsurePrsRate,InsureBKArea,InsureBKMonth) "
                        "select w.WageListID,w.UnitID,w.WageMonth,w.TheMonth,p.PrsID,p.PrsName,p.PrsCode,p.Sex,?,3000,'城镇',16,8,"
                        "'202501-202503',3 from B_WageListOrgin w, E_UnitPerson p where w.WageListID=? and p.PrsID=?"),
         {kind, listId, prsId});
}

// The list G000014 of U0207 as the figures give it.
inline void world()
{
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("记账员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    unit(U, QStringLiteral("恒信公司"));
    for (const char* p : {"P1", "P2", "P3", "P4", "P5"})
        person(QLatin1String(p), U);
    // The persons are created without a number; P2 alone gets one, so additions with and without a
    // code are both covered.
    exec(QStringLiteral("update E_UnitPerson set PrsA01Code='GR02' where PrsID='P2'"));
    listRow(L, U);
    // The main row has an empty, not a null, name. Its figures add up: 7200.00 - 576.00 - 144.00 -
    // 43.70 = 6436.30.
    feeRow(L, QString(""), {{"YFWage", "7200.00"}, {"FactWage", "6436.30"}, {"SDS", "43.70"}, {"PrsA01Fee", "576.00"},
                            {"UnitA01Fee", "1152.00"}, {"PrsA04Fee", "144.00"}, {"UnitA04Fee", "432.00"},
                            {"UnitA05Fee", "36.00"}, {"ManageFee", "140.00"}});
    // Here the person's back pay is deducted too: 3100.00 - 248.00 - 62.00 - 168.00 = 2622.00.
    // UBK3 and PBK3 repeat the two back pay amounts.
    feeRow(L, QStringLiteral("二车间"),
           {{"YFWage", "3100.00"}, {"FactWage", "2622.00"}, {"SDS", "0"}, {"PrsA01Fee", "248.00"}, {"UnitA01Fee", "496.00"},
            {"PrsA04Fee", "62.00"}, {"UnitA04Fee", "186.00"}, {"UnitA05Fee", "15.50"}, {"ManageFee", "55.00"},
            {"CompoYLJ", "72.00"}, {"UBKA01Fee", "336.00"}, {"PBKA01Fee", "168.00"}, {"UBK3", "336.00"}, {"PBK3", "168.00"}});
    // Three positive wages and, with P5, a zero. P3 below goes negative because only his insurance
    // is left: 0 - 104.00 - 26.00 = -130.00.
    row(L, QStringLiteral("P1"), QStringLiteral("P1名"), {{"FactWage", "2000"}, {"A01Fee", "100"}});
    row(L, QStringLiteral("P2"), QStringLiteral("P2名"), {{"FactWage", "3000"}, {"A01Fee", "100"}});
    row(L, QStringLiteral("P4"), QStringLiteral("P4名"), {{"FactWage", "1000"}});
    row(L, QStringLiteral("P5"), QStringLiteral("P5名"), {{"FactWage", "0"}});
    // handed over to finance
    row(L, QStringLiteral("P3"), QStringLiteral("P3名"),
        {{"YFWage", "0"}, {"FactWage", "-130.00"}, {"PrsA01Fee", "104.00"}, {"PrsA04Fee", "26.00"}, {"boolDone", "1"},
         {"DoneType", "Single"}});
    // P1 added to A01 without a code, P2 with one; P3 removed as a whole;
    // P4 added again, with a pending stop of another client
    change(QStringLiteral("B_WagePrsChange"), L, QStringLiteral("P1"), QStringLiteral("增加"), QStringLiteral("A01"));
    change(QStringLiteral("B_WagePrsChange"), L, QStringLiteral("P2"), QStringLiteral("增加"), QStringLiteral("A01"));
    change(QStringLiteral("B_WagePrsChange"), L, QStringLiteral("P3"), QStringLiteral("减少"));
    change(QStringLiteral("B_WagePrsChange"), L, QStringLiteral("P4"), QStringLiteral("增加"));
    // P1 thus has both an addition and back pay for A01 in the same list.
    backPay(L, QStringLiteral("P1"), QStringLiteral("A01"));
    // The stop belongs to another list and another client and is still open, with boolStop '0';
    // only the person ties it to P4's addition.
    exec(QStringLiteral("insert into B_ContractStop (WageListID,UnitID,PrsID,PrsName,WageMonth,boolStop) "
                        "values ('G000009','U0300','P4','P4名','202503','0')"));
}

inline int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

// The list's ledger rows in the order written: side, fee type, name,
// parts and total, bill number, persons and months.
inline QStringList ledger(const QString& listId = L)
{
    // A query that fails gives the same empty list as a list without rows.
    QStringList out;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select InOut,FeeType,FeeName,UnitPay,PrsPay,TotalPay,billcode,PrsNum,PayMonth,TheMonth,"
                                     "RegType,CateName,coalesce(ysje,yfje),unitname from B_ShoutPay where WageListID=? order by ID"),
                   {listId}))
        return out;
    // Null is shown as a dash, so a missing amount differs from 0.00.
    const auto m = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : MoneyFromVariant(v).toString(2); };
    while (q.next()) {
        // A row without either part shows just its total; otherwise all three appear, as in
        // 1152.00/576.00/1728.00, with a dash for a part that is null.
        const QString parts = q.value(3).isNull() && q.value(4).isNull()
                                  ? m(q.value(5))
                                  : QStringLiteral("%1/%2/%3").arg(m(q.value(3)), m(q.value(4)), m(q.value(5)));
        // Only the last five characters of the bill number are kept, so whatever stands before
        // them does not matter to a comparison.
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), parts,
                                                     q.value(6).toString().right(5));
        // every row carries the book columns the same way
        const bool in = q.value(0).toString() == QLatin1String("In");
        // A mismatch adds an extra line instead of stopping, so the test's own comparison fails
        // and shows which row it follows. The months are fixed to those of world(), so a list with
        // other months would be reported here.
        if (q.value(10).toString() != (in ? QLatin1String("8") : QLatin1String("9")) ||
            q.value(11).toString() != (in ? QStringLiteral("应收帐款") : QStringLiteral("应付帐款")) ||
            m(q.value(12)) != m(q.value(5)) || q.value(8).toString() != QLatin1String("202504") ||
            q.value(9).toString() != QLatin1String("202505"))
            out << QStringLiteral("bad book columns");
    }
    return out;
}

// Gives three characters: the list's mark, then the lowest and the highest mark of its fee rows.
// 000 is unposted and 111 fully posted, while 101 means a posted list with one fee row at '0' and
// another at '1'. Without fee rows the last two are 0.
inline QString marks(const QString& listId = L)
{
    return text(QStringLiteral("select coalesce(boolJZ,'0') from B_WageListOrgin where WageListID=?"), {listId}) +
           text(QStringLiteral("select coalesce(min(boolJZ),'0')||coalesce(max(boolJZ),'0') from B_MonthUnitFee where WageListID=?"),
                {listId});
}

}  // namespace postfix
