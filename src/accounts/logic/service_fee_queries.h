#pragma once
#include "foundation/lookups.h"

#include <QStringList>

// The statements of the service fee queries: the finders of client
// companies and personal-agency persons with their contracted services, and
// the charge queries.
namespace feequery {

// Client companies in the state "正常" whose name holds the text, and the
// frame's own condition (already bound) when it gives one.
SqlFragment UnitFinderSql(const QString& name, const SqlFragment& custom = {});
// Personal-agency persons (boolPersonal "1") by name part or identity-number
// start; the person columns by name (never the photo).
SqlFragment PersonFinderSql(const QString& text, const SqlFragment& custom = {});
// The contracted services of a client company or person, stopped ones included.
SqlFragment UnitServicesSql(const QString& unitId);
SqlFragment PersonServicesSql(const QString& prsId);

// The conditions of the charge queries; a range needs both ends; the end
// day counts whole.
struct ChargeSearch {
    QStringList unitIds;
    QString byDate1, byDate2;
    QString prsName, prsCode, upCode;   // person query only
    QString serviceId;
    QString received;                   // "已收费", "未收费" or empty (全部)
    QString recvDate1, recvDate2;
    bool ownChargesOnly = false;        // person query: 不显示单位缴费人员
};
SqlFragment UnitChargesSql(const ChargeSearch& s);
SqlFragment PersonChargesSql(const ChargeSearch& s);
// The shares of a client charge (包含人员名单).
SqlFragment SharesSql(const QString& unitFeeId);
// The remittance lists of a service (上缴单号 of the person query).
QStringList UpCodesOf(const QString& serviceId);
// Every service type: codes and names in the same order.
QList<QPair<QString, QString>> AllServices();

}  // namespace feequery
