#pragma once
#include "accounts/logic/charge_steps.h"
#include "foundation/lookups.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <functional>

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
// its column refused naming 未成功原因; writes the marks (each as WriteMark
// writes it) and completes the list (also one without marks) in one
// transaction, only while the list is open; a mark whose row is no longer
// in the list refuses the whole step ("<单号>的记录已被他人处理，…").
Outcome CompleteList(const QString& upCode, const QString& upDate, const QList<RowMark>& marks);
// The same with the marks written by the caller's writer, inside the step's
// transaction (a grid's held marks, each through WriteMark): false refuses
// the step, with the reason in *refused (empty: a statement failed).
using MarksWriter = std::function<bool(QString* refused)>;
Outcome CompleteListWriting(const QString& upCode, const QString& upDate, const MarksWriter& writeMarks);

// What writing a row's marks answered.
enum class MarkAnswer {
    Stored,
    Refused,      // a mark the row cannot take (*reason names it)
    RowGone,      // no row of the list has the ID
    ListClosed,   // the list was completed meanwhile (*reason says so)
    Failed,       // a statement failed (*reason: its text)
};
// The marks typed in a row of list `upCode` (未成功 BoolUpNoSucceed, 未成功原因
// UpNoSucceedReason; only those given), inside the caller's transaction and
// under the row's service key, while the list is open.
MarkAnswer WriteMark(const QString& upCode, const QVariant& id, const QHash<QString, QString>& fields, QString* reason);

}  // namespace feeremit
