#pragma once
#include "accounts/logic/charge_steps.h"
#include "foundation/lookups.h"

#include <QVariant>

// The person fee register (B_PrsFeeInOut): amounts persons owe, entered,
// submitted to finance (an arrears from then on), confirmed as paid or
// cancelled. Every step acts only from the state it starts from.
namespace prsfee {

using charges::Outcome;

// The registration list: entered rows (not submitted, not cancelled), for an
// operator who is no administrator only those of his client companies.
SqlFragment RegisterListSql(bool administrator);
// The confirmation list: submitted rows, neither paid nor cancelled, of
// every client company.
QString EffectListSql();

struct FeeEntry {
    QString unitId, unitName, prsId, prsName;
    QString feeType, feeRemark, fee, feeDate, feeMonth, feePrs, memo;
};
// Enters a row: "费用类型不可为空！", "费用金额不可为空！", "应收金额必须是数字！",
// "费用月份格式不正确，应为yyyyMM！"; a failed insert: "提交失败,请稍候继续！".
Outcome EnterFee(const FeeEntry& entry, const charges::StatementCheck& check = {});

// 提交确认 and 取消 in the registration list: a row from a wage list is
// refused ("此记录来自工资导入，不能手工提交，工资记账时会自动提交此项！");
// a row no longer entered: "<姓名>的记录已被他人处理，本次操作未做任何修改！".
Outcome Submit(const QVariant& id);
Outcome CancelEntered(const QVariant& id);
// 缴费确认 and 取消 in the confirmation list: only a submitted, unpaid,
// uncancelled row.
Outcome Confirm(const QVariant& id);
Outcome CancelSubmitted(const QVariant& id);

// True when the person has a submitted row neither paid nor cancelled.
// A failed query fails closed: true, with the reason in *error.
bool HasArrears(const QString& prsId, QString* error);
// The same test as a condition of a statement over many persons: "exists
// (...)" for the person whose PrsID is the column expression (from code).
QString ArrearsExistSql(const QString& prsIdColumn);

// The query's conditions; blank ones add nothing, ranges need both ends.
struct SearchInput {
    QStringList unitIds;
    QString chargeBy, feeType, feeRemark, feePrs;
    QString fee1, fee2, month1, month2, date1, date2;
    bool fromWages = false;
    QString confirmed;   // "是", "否" or empty
};
// The query, or an empty statement with *message for a bad amount.
SqlFragment SearchSql(const SearchInput& in, QString* message);

}  // namespace prsfee
