/*
 * Creates the receipt table and the A01 and A02 change tables where the connected database lacks
 * them. It first reads the names of the existing tables, then creates just the absent ones, so a
 * second call does no harm.
 */
#pragma once
#include "foundation/sql_helpers.h"
#include "test_support.h"

// The received pension data and the pension change rows, for a database
// whose schema does not declare them (yet): the columns the receipt uses.
inline void EnsureReceiptTables(bool pg)
{
    // The two databases declare a self-numbering key differently; the rest of each create
    // statement is shared.
    const QString id = pg ? QStringLiteral("ID serial primary key") : QStringLiteral("ID integer primary key autoincrement");
    const QStringList tables = Connection().tables();
    // Case is ignored because PostgreSQL folds unquoted names to lower case, so B_A01Recv is
    // listed there as b_a01recv.
    const auto has = [&](const QString& t) {
        for (const QString& x : tables)
            if (x.compare(t, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!has(QStringLiteral("B_A01Recv")))
        QVERIFY(ExecSQLCmd(QStringLiteral(
            "create table B_A01Recv (%1, UnitInsurecode varchar(20), PrsInsureCode varchar(20), PrsCode varchar(20), "
            "PrsName varchar(20), EmpCode varchar(50), PayMonth varchar(10), WageTotal numeric(18,2), BasePay numeric(18,2), "
            "UnitRate numeric(18,2), PrsRate numeric(18,2), UnitPay numeric(18,2), PrsPay numeric(18,2), "
            "UnitJoin numeric(18,2), Flag integer, AreaCode varchar(20), MonthCount integer, UnitID varchar(20), "
            "UnitName varchar(100), PrsID varchar(20), SubUnitName varchar(50), DeptName varchar(50))").arg(id)));
    // In the statement %1 is the key column and %2 the kind, matching arg(id, k), although %2
    // stands first in the text.
    for (const QString& k : {QStringLiteral("A01"), QStringLiteral("A02")})
        if (!has(QStringLiteral("B_%1PrsChange").arg(k)))
            QVERIFY(ExecSQLCmd(QStringLiteral(
                "create table B_%2PrsChange (%1, UnitID varchar(20), UnitName varchar(100), PrsID varchar(20), "
                "PrsName varchar(20), PrsCode varchar(20), UnitInsureCode varchar(20), PrsInsurecode varchar(20), "
                "TheMonth varchar(6), AddDelType varchar(20), boolEffect char(1), boolCancel char(1), "
                "boolSucceed char(1), BoolDo char(1))").arg(id, k)));
}
