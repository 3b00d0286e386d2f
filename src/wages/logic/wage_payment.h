#pragma once
#include "foundation/decimal.h"
#include "foundation/lookups.h"

#include <QString>
#include <functional>

// 工资发放: the cashier's window over posted, unpaid wage lists: its lists
// and person rows, loading the persons' bank card numbers, and recording
// the payment (the client's fee account and the list's paid mark).
namespace wagepay {

// The clients with a posted, unpaid list whose name holds the filter. On
// opening every such client; after a filter change only clients whose wages
// the agency pays, and an operator who is no administrator sees his own.
SqlFragment UnitListSql(const QString& nameFilter, bool filtered);
// The client's posted, unpaid lists, newest wage month first.
SqlFragment WageListsSql(const QString& unitId);

// The person rows of a list (kNoList when none), of a sub-unit and a
// department when chosen.
inline const QString kNoList = QStringLiteral("111");
struct PersonFilter {
    bool bySubUnit = false;
    QString subUnit;
    bool byDept = false;
    QString dept;
};
SqlFragment PersonsSql(const QString& wageListId, const PersonFilter& filter);
// The sub-units and departments of the list's rows.
QStringList SubUnits(const QString& wageListId);
QStringList Departments(const QString& wageListId);

// 调入银行卡号: the persons' bank accounts onto the list's rows whose person
// has a person row; *loaded gets those rows' keys (ID as text) with the card
// each holds now. Rows without a person row keep theirs. False with *error
// (nothing loaded).
bool LoadBankAccounts(const QString& wageListId, QHash<QString, QString>* loaded, QString* error);

// Whether rows of the list are not yet handed to the bank.
bool HasUnsentRows(const QString& wageListId);

// The amounts paid out for a list, summed over its fee rows.
struct Amounts {
    Decimal factWage, sds, unitGB, gb, gh, compoYLJ;
};
bool ReadAmounts(const QString& wageListId, Amounts* out, QString* error);

inline const QString kPaid = QStringLiteral("工资发放完成！");
inline const QString kPayFailed = QStringLiteral("工资发放失败，请稍候重试！");
inline const QString kAlreadyPaid = QStringLiteral("该工资列表已经发放，不能重复发放！");

struct Outcome {
    bool ok = false;
    QString message;
};
// A fee-account row about to be written (its type); false makes it fail.
using EntryCheck = std::function<bool(const QString& feeType)>;
// 工资发放完成: in one transaction, the outgoing rows of the client's fee
// account (wages, income tax, document fees, union fee, the serious-illness
// insurance; amounts of 0 are left out) and the list's paid mark with the
// date and the operator. Refused for a list that is no longer posted and
// unpaid; any failure leaves nothing written.
Outcome PayOut(const QString& unitId, const QString& wageListId, const EntryCheck& check = {});

}  // namespace wagepay
