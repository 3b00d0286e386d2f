#pragma once
// A small wage list world: the tax table, two kinds with their sub-types, a
// dispatch client and its persons, and helpers that make lists and read
// their figures.
#include "test_support.h"
#include "foundation/decimal.h"
#include "foundation/statements.h"

#include <QtTest/QtTest>

namespace wagefix {

inline QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }

// A money column: "NULL" for NULL, else the amount with 2 decimals.
inline QString money(const QString& sql, const SqlParams& p = {})
{
    const QVariant v = GetValue(sql, p);
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    return MoneyFromVariant(v).toString(2);
}

// The fixture's own rows, written as no step of the program would.
inline void exec(const QString& sql, const SqlParams& p = {})
{
    const SetupRows setup;
    QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql));
}

// SDSQZ 3500 and the seven brackets of the monthly tax.
inline void taxTable()
{
    exec(QStringLiteral("update A_SysPara set SettingValue='3500' where SettingName='SDSQZ'"));
    const char* rows[][4] = {{"0", "1500", "3", "0"},           {"1500", "4500", "10", "105"},
                             {"4500", "9000", "20", "555"},     {"9000", "35000", "25", "1005"},
                             {"35000", "55000", "30", "2755"},  {"55000", "80000", "35", "5505"},
                             {"80000", "100000", "45", "13505"}};
    for (const auto& r : rows)
        exec(QStringLiteral("insert into D_GYSDS (xx,sx,sl,kcs) values (?,?,?,?)"),
             {QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2]), QString::fromLatin1(r[3])});
}

// A01 and A03 deducted before tax; A01 市区 2500..15000, A03 医疗 unlimited.
inline void kinds()
{
    exec(QStringLiteral("update D_InsureType set BoolBeforeSDS=case when InsureID in ('A01','A03') then '1' else '0' end"));
    exec(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,LowBasic,TopBasic) values "
                        "('A01','市区',2500,15000),('A03','医疗',null,null)"));
}

inline void client(const QString& unitId, const QString& customType = QStringLiteral("劳务派遣"))
{
    exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType,FixedType,ManageType,ManageFee,TieShui,"
                        "boolChargeWage,ChargeBy) values (?,?,?,0,'0',40,5,'1','clerk')"),
         {unitId, QStringLiteral("单位") + unitId, customType});
}

inline void person(const QString& prsId, const QString& name, const QString& unitId, bool a03Paused = false)
{
    exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,Sex,BoolA03Pause) values (?,?,?,?,'男',?)"),
         {prsId, name, QStringLiteral("1101") + prsId, unitId, a03Paused ? QStringLiteral("1") : QStringLiteral("0")});
}

inline void list(const QString& listId, const QString& unitId, const QString& wageMonth, const QString& type = QStringLiteral("0"),
                 const QString& theMonth = QString())
{
    exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,UnitName,WageMonth,TheMonth,boolBoon) values "
                         "(?,?,?,?,?,?)"),
         {listId, unitId, QStringLiteral("单位") + unitId, wageMonth, theMonth.isEmpty() ? wageMonth : theMonth, type});
}

// A wage row; `values` names further columns and their values.
inline void row(const QString& listId, const QString& prsId, const QString& name, const QList<QPair<QString, QVariant>>& values)
{
    const QString unitId = text(QStringLiteral("select UnitID from B_WageListOrgin where WageListID=?"), {listId});
    QStringList cols{QStringLiteral("WageListID"), QStringLiteral("UnitID"), QStringLiteral("WageMonth"), QStringLiteral("TheMonth"),
                     QStringLiteral("BoolBoon"), QStringLiteral("PrsID"), QStringLiteral("PrsName"), QStringLiteral("PrsCode")};
    SqlParams params{listId, unitId,
                     text(QStringLiteral("select WageMonth from B_WageListOrgin where WageListID=?"), {listId}),
                     text(QStringLiteral("select TheMonth from B_WageListOrgin where WageListID=?"), {listId}),
                     text(QStringLiteral("select boolBoon from B_WageListOrgin where WageListID=?"), {listId}),
                     prsId, name, QStringLiteral("1101") + prsId};
    for (const auto& v : values) {
        cols << v.first;
        params << v.second;
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    exec(QStringLiteral("insert into B_MonthWage (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
         params);
}

// The engine's small dispatch list: client unitId, persons E, F (A03 paused)
// and G (sub-unit 二部) on list listId of wage month 202601 (natural month
// 202602); F and G take E's rates, only E has a fixed extra. Persons named
// in `more` are added to the client as well (rows of their own are the
// caller's).
inline void engineList(const QString& listId, const QString& unitId, const QStringList& more = {})
{
    client(unitId);
    person(QStringLiteral("E"), QStringLiteral("E某"), unitId);
    person(QStringLiteral("F"), QStringLiteral("F某"), unitId, true);
    person(QStringLiteral("G"), QStringLiteral("G某"), unitId);
    for (const QString& p : more)
        person(p, p + QStringLiteral("某"), unitId);
    list(listId, unitId, QStringLiteral("202601"), QStringLiteral("0"), QStringLiteral("202602"));
    const auto a01 = [](const char* base) {
        return QList<QPair<QString, QVariant>>{{"A01SubType", QStringLiteral("市区")},
                                               {"A01Basic", QString::fromLatin1(base)},
                                               {"A01UnitRate", 16},
                                               {"A01PrsRate", 8}};
    };
    const QList<QPair<QString, QVariant>> a03{{"A03SubType", QStringLiteral("医疗")}, {"A03UnitRate", 9}, {"A03PrsRate", 2}};
    row(listId, QStringLiteral("E"), QStringLiteral("E某"),
        a01("16000") + a03 + QList<QPair<QString, QVariant>>{{"YFWage", 9800}, {"A03Basic", QStringLiteral("6450.50")}, {"A03Fixed", 3}});
    row(listId, QStringLiteral("F"), QStringLiteral("F某"),
        a01("1800") + a03 + QList<QPair<QString, QVariant>>{{"YFWage", 2600}, {"A03Basic", 2000}, {"pbk1", 150}});
    row(listId, QStringLiteral("G"), QStringLiteral("G某"),
        a01("2500") + QList<QPair<QString, QVariant>>{{"YFWage", 300}, {"pbk1", 250}, {"SubUnitName", QStringLiteral("二部")}});
}

inline QString wage(const QString& listId, const QString& prsId, const QString& column)
{
    return money(QStringLiteral("select %1 from B_MonthWage where WageListID=? and PrsID=?").arg(column), {listId, prsId});
}

inline QString fee(const QString& listId, const QString& subUnit, const QString& column)
{
    return money(QStringLiteral("select %1 from B_MonthUnitFee where WageListID=? and coalesce(SubUnitName,'')=?").arg(column),
                 {listId, subUnit.isNull() ? QString::fromLatin1("") : subUnit});
}

}  // namespace wagefix
