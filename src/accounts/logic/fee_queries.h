#pragma once
#include "foundation/statements.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The read-only queries over the ledger and the client accounts: the ledger
// and account condition queries, the uncollected client and management
// fees, every client's account balance and management-fee income, and the
// welfare query. Every value is bound; the chosen clients are bound as a list.
namespace feequeries {

// The shared conditions of the two condition queries.
struct Conditions {
    QStringList unitIds;     // chosen clients (none: every client)
    QString chargeBy;        // 专员: clients whose ChargeBy begins with it
    QString deptId;          // department code prefix
    QString monthFrom, monthTo;   // applied only when both are filled
    QStringList feeTypes;    // checked fee codes (none: no fee-type condition)
};

// 应收应付查询: side 0 both, 1 应收, 2 应付; settled 0 all, 1 未结算,
// 2 已结算不存在差额, 3 已结算但存在差额.
QString LedgerQuerySql(const Conditions& c, int side, int settled, SqlParams* params);
// 已收已付查询 over the account entries.
QString AccountQuerySql(const Conditions& c, SqlParams* params);
// The fee codes of the ledger query's boxes and the account query's boxes.
QStringList LedgerQueryFeeTypes();
QStringList AccountQueryFeeTypes();
// The 费用类型 column of the account query: a code as its name, compared
// exactly; any other code as stored.
QString AccountFeeTypeName(const QString& code);

// 单位费用计算列表: open client and management fees (receivables).
QString NoPayListSql(const QString& unitId, SqlParams* params);
// 单位帐户余额表: every client, opening amount plus its entries other than
// management fees.
QString BalanceSql();
// 单位管理费收入表: every client (or the chosen one) with its management
// fee income between the dates (each bound applied when set).
QString IncomeSql(const QString& unitId, const QDate& from, const QDate& to, SqlParams* params);

// 福利费领用查询.
struct WelfareConditions {
    QStringList unitIds;
    QString chargeBy, receiver, deptId;
    QDate from, to;   // applied only when both are set
};
QString WelfareQuerySql(const WelfareConditions& c, SqlParams* params);

}  // namespace feequeries
