#pragma once
#include "accounts/logic/charge_steps.h"
#include "foundation/lookups.h"

#include <QList>
#include <QVariant>

// Remittance of collected person charges of services that must be passed
// on (B_UpFeeList and the rows' BoolUp, UpCode, BoolUpNoSucceed).
namespace feeremit {

using charges::Outcome;

// The services whose money is passed on: code and name, in catalogue order.
QList<QPair<QString, QString>> NeedUpServices();

// The remittable rows of a service collected between the dates (each bound
// only when filled; the end day counts whole).
SqlFragment RemittableSql(const QString& serviceId, const QString& fromDate, const QString& toDate);

// 生成上缴单: the ticked rows, still remittable, get a new list number, and
// the list row is written, in one transaction. "请选择需要本次缴费的费用列表！"
// without ticked rows; a row remitted meanwhile refuses the whole list.
struct ListMade {
    QString upCode;
    int rows = 0;
    Decimal total;
};
Outcome MakeList(const QString& serviceId, const QString& serviceName, const QList<QVariant>& tickedIds,
                 ListMade* made = nullptr, const charges::StatementCheck& check = {});

// The open lists of a service (上缴完成) and all its lists (the query).
QStringList OpenLists(const QString& serviceId);
QStringList AllLists(const QString& serviceId);
SqlFragment ListRowsSql(const QString& upCode);
SqlFragment SearchSql(const QString& serviceId, const QString& upCode, const QString& prsName);

// A row of a list as the clerk marked it.
struct RowMark {
    QVariant id;
    bool failed = false;
    QString reason;
};
// 上缴完成: "请首先选择上报单！", "请输入上报日期！", a reason too long for
// its column refused naming 未成功原因; writes the marks and
// completes the list (also one without marks) in one transaction, only
// while the list is open.
Outcome CompleteList(const QString& upCode, const QString& upDate, const QList<RowMark>& marks);

}  // namespace feeremit
