/*
 * Writes the rows a person change test starts from straight into the database and reads results
 * back as text. The order of calls matters: change() copies the client and person columns out of
 * E_UnitPerson, so the person has to be there first. kind(), unit() and person() check with
 * QVERIFY, which on a failure leaves only the helper and not the test that called it.
 */
#pragma once
// Small fixtures of the person change tests: a client, persons, change rows
// and the person's month-list and back-payment rows.
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QtTest/QtTest>

namespace changefix {

// The fixture's own rows, written as no step of the program would.
inline bool exec(const QString& sql, const SqlParams& params = {})
{
    // A named local, so that it lives until the statement below has run.
    const SetupRows setup;
    const bool ok = ExecSQLCmd(sql, params);
    if (!ok)
        qWarning() << "failed:" << sql;
    return ok;
}

inline QString value(const QString& sql, const SqlParams& params = {})
{
    return GetFieldValue(sql, params, QString());
}

// The kind's row of D_InsureType (replacing a seeded one).
inline void kind(const QString& kindId, const QString& name, const QString& basicName = QString(), const QString& otherPay = QStringLiteral("0"))
{
    // Deleting first leaves one row for the kind, whether it was seeded or set by an earlier call.
    QVERIFY(exec(QStringLiteral("delete from D_InsureType where InsureID=?"), {kindId}));
    QVERIFY(exec(QStringLiteral("insert into D_InsureType (InsureID,InsureName,InsureBasicName,PrsOtherPay) values (?,?,?,?)"),
                 {kindId, name, basicName, otherPay}));
}

// Overwrites four fields of the global OperatorInfo and leaves the others as they were.
inline void operatorIs(const QString& code, bool admin, const QString& dataLevel = QStringLiteral("111111"))
{
    OperatorInfo.OprCode = code;
    OperatorInfo.OprName = code + QStringLiteral("名");
    OperatorInfo.IfAdmin = admin ? QStringLiteral("1") : QStringLiteral("0");
    OperatorInfo.DataLevel = dataLevel;
}

inline void unit(const QString& unitId, const QString& chargeBy = QStringLiteral("s1"))
{
    QVERIFY(exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,ChargeBy) values (?,?,'正常',?)"),
                 {unitId, unitId + QStringLiteral("公司"), chargeBy}));
}

inline void person(const QString& prsId, const QString& name, const QString& unitId, const QString& prsCode = QString())
{
    // Without a prsCode the number is made from the ID: P1 gets P10000.
    QVERIFY(exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,PrsState,Sex) "
                                "values (?,?,?,?,?,'在职','男')"),
                 {prsId, name, unitId, unitId + QStringLiteral("公司"), prsCode.isEmpty() ? prsId + QStringLiteral("0000") : prsCode}));
}

struct Row {
    QString prsId, month, addDel = QStringLiteral("增加"), changeType = QStringLiteral("新增");
    QString boolDo = QStringLiteral("0"), effect = QStringLiteral("0"), cancel = QStringLiteral("0");
    QString code, base = QStringLiteral("0"), unitRate = QStringLiteral("0"), prsRate = QStringLiteral("0");
    QString subType, unitId = QStringLiteral("U1"), reason;
};

// Inserts a change row; its ID.
inline QString change(const QString& kind, const Row& r)
{
    const QString table = QStringLiteral("B_%1PrsChange").arg(kind);
    // The twelve values are bound in the order of the columns from TheMonth to Reason, and prsId
    // comes last, for the where clause.
    const bool ok = exec(QStringLiteral("insert into %1 (UnitID,UnitName,PrsID,PrsName,PrsCode,TheMonth,AddDelType,ChangeType,"
                                        "BoolDo,boolEffect,boolCancel,PrsInsureCode,WageBasic,UnitRate,PrsRate,InsureSubType,Reason) "
                                        "select UnitID,UnitName,PrsID,PrsName,PrsCode,?,?,?,?,?,?,?,?,?,?,?,? from E_UnitPerson "
                                        "where PrsID=?")
                             .arg(table),
                         {r.month, r.addDel, r.changeType, r.boolDo, r.effect, r.cancel, r.code, r.base, r.unitRate,
                          r.prsRate, r.subType, r.reason, r.prsId});
    if (!ok)
        return {};
    // IDs grow with each insert, so the highest one belongs to the row just written.
    return value(QStringLiteral("select max(ID) from %1").arg(table));
}

// Four digits in the order BoolDo, boolEffect, boolSucceed, boolCancel, with null read as 0. A row
// that only has BoolDo set gives "1000".
inline QString flags(const QString& kind, const QString& id)
{
    return value(QStringLiteral("select coalesce(BoolDo,'0')||coalesce(boolEffect,'0')||coalesce(boolSucceed,'0')||"
                                "coalesce(boolCancel,'0') from B_%1PrsChange where ID=?")
                     .arg(kind),
                 {id.toLongLong()});
}

}  // namespace changefix
