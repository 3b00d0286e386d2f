#pragma once
// The posted list G000014 of U0207 (the posting tests' world) and helpers
// that read the ledger, the balance and the client's account entries.
#include "../../wages/posting_fixture.h"
#include "accounts/logic/settlement.h"
#include "wages/logic/wage_posting.h"

namespace settlefix {

using namespace postfix;

// Posts the list: its eight ledger rows.
inline void posted()
{
    world();
    wagepost::PostInput in;
    in.unitId = U;
    in.unitName = QStringLiteral("恒信公司");
    in.wageListId = L;
    const wagepost::Outcome out = wagepost::PostWageList(in);
    QVERIFY2(out.ok, qPrintable(out.message));
}

// The ID of the list's ledger row of a fee type and side ("In"/"Out"), the
// first when there are several.
inline QString rowId(const QString& feeType, const QString& inOut)
{
    return text(QStringLiteral("select min(ID) from B_ShoutPay where WageListID=? and FeeType=? and InOut=?"), {L, feeType, inOut});
}

inline QString balance() { return money(QStringLiteral("select FeeBalance from B_UnitFeeBalance where UnitID=?"), {U}); }

// The client's entries: type, in, out, balance, remark, note.
inline QStringList entries()
{
    QStringList out;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select FeeType,FeeIn,FeeOut,FeeBalance,FeeRemark,Remark from B_UnitFeeInOut where UnitID=? order by ID"),
                   {U}))
        return out;
    const auto m = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : MoneyFromVariant(v).toString(2); };
    while (q.next())
        out << QStringLiteral("%1 %2/%3 %4 %5 [%6]").arg(q.value(0).toString(), m(q.value(1)), m(q.value(2)), m(q.value(3)),
                                                       q.value(4).toString(), q.value(5).toString());
    return out;
}

inline settlement::SettleInput settleInput(const QString& id, bool receivable, const QString& due, const QString& fact,
                                           const QString& reason = QString())
{
    settlement::SettleInput in;
    in.id = id;
    in.unitId = U;
    in.receivable = receivable;
    in.fee = due;
    in.factFee = fact;
    in.diffReason = reason;
    in.feeDate = QStringLiteral("2025-07-02");
    in.feeMonth = QStringLiteral("202504");
    in.feePrs = QStringLiteral("记账员");
    in.summary = QStringLiteral("收单位费用");
    return in;
}

}  // namespace settlefix
