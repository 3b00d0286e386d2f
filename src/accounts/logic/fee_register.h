#pragma once
#include "accounts/logic/charge_steps.h"
#include "foundation/lookups.h"

#include <QList>
#include <QStringList>

// Registration of service charges: a client company's (B_UnitServiceFee,
// with one share per person of a periodic charge in B_PrsServiceFee) or a
// person's own (B_PrsServiceFee, BoolPersonal "1"). The dialog keeps the new
// charges as a batch; 保存 writes the batch in one transaction.
namespace feereg {

using charges::Outcome;

// Who pays: a client company (id = UnitID) or a person (id = PrsID).
struct Payer {
    bool personal = false;
    QString id, name;
    QString prsCode;                 // a person's identity number
    QString unitId, unitName;        // a person's client company (not written on his own charges)
};

// A service the dialog offers.
struct ServiceOffer {
    QString serviceId, serviceName, standard, unit, lastStartMonth, lastEndMonth, lastRecvDate;
    QString cycle, needUp, agent, must, invoiceType, serviceType;
};
// "现有服务项目": the payer's active contracted services with their agreed
// standard; "其他服务项目": the non-periodic types not contracted.
QList<ServiceOffer> ContractedServices(const Payer& payer);
QList<ServiceOffer> OtherServices(const Payer& payer);
// The collected months of a service (B_MonthServiceFee), newest first.
SqlFragment HistorySql(const Payer& payer, const QString& serviceId);

// A charge of the batch; texts as the grid holds them.
struct Charge {
    QString unitFeeId;   // client charges: the number linking the shares
    QString serviceId, serviceName, standard, unit, startMonth, endMonth, counts, prsCounts, shouldRecv, factRecv;
    QString cycle, needUp, agent, must, invoiceType, serviceType, byDate;
    bool saved = false;   // written by an earlier 保存 of the dialog
};
// A person's share of a client's periodic charge.
struct Share {
    QString unitFeeId, prsId, prsName, prsCode;
    QString startMonth, endMonth, standard, counts = QStringLiteral("1"), shouldRecv, factRecv;
    bool saved = false;
};
struct Batch {
    Payer payer;
    QList<Charge> charges;
    QList<Share> shares;
    // The shares of a charge (indexes into shares).
    QList<int> SharesOf(const QString& unitFeeId) const;
};

// Adds a service to the batch: refused while the payer has an open charge
// of it ("当前服务存在收费未结现象，请先处理后继续！") or the batch holds it
// ("收费明细中已经存在此服务项目，不能重复添加！"). A client's periodic
// charge gets one share per person registered under the client.
Outcome AddService(Batch& batch, const ServiceOffer& service);
// Removes a charge with its shares; removes one share (the charge's person
// count follows, its amounts wait for the next 重新计算).
void RemoveCharge(Batch& batch, int index);
void RemoveShare(Batch& batch, int shareIndex);

// 重新计算: counts from the months, amounts = counts × persons × standard;
// *total the sum of the amounts. Refused on a standard, count or month that
// is not one ("<label>必须是数字！", "<label>格式不正确，应为yyyyMM！",
// "请填写数量").
Outcome Recalculate(Batch& batch, Decimal* total);
// The sum of the non-blank 实收金额 of the batch.
Decimal Total(const Batch& batch);

// 保存: the checks of the dialog, then the unsaved charges and shares in one
// transaction that first takes the payer's row (the server locks it) and
// repeats the open-charge check. Nothing is written on a refusal or failure
// and the batch stays as it was; on success its rows count as saved.
Outcome Save(Batch& batch, const charges::StatementCheck& check = {});
// The checks of 保存 before its question (empty when it may ask).
QString CheckBeforeSave(const Batch& batch);

}  // namespace feereg
