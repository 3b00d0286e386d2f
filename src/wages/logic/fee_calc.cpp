#include "wages/logic/fee_calc.h"
#include "wages/logic/calc_data.h"

#include "foundation/column_checks.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"
#include "foundation/table_statistics.h"
#include "foundation/text_helpers.h"
#include "foundation/transactions.h"
#include "insurance/logic/fee_rule.h"
#include "wages/logic/list_lock.h"
#include "wages/logic/wage_calc.h"
#include "wages/logic/wage_layouts.h"
#include "wages/logic/wage_rows.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <optional>

using wagerows::Exec;
using wagerows::Num;
using wagerows::Rows;
using wagerows::WriteBack;
using wagerows::Z;

namespace feecalc {

namespace {

const QString kAdd = QStringLiteral("增加");
const QString kRemove = QStringLiteral("减少");

Decimal zero() { return Decimal::fromInt(0); }

Outcome done(const QString& message) { return {true, message, {}}; }
Outcome refused(const QString& message) { return {false, message, {}}; }
// "<action>失败，本次操作未做任何修改！" and the reason.
Outcome failed(const QString& action, const QString& why)
{
    QString text = action + QStringLiteral("失败，本次操作未做任何修改！");
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    return {false, text, {}};
}

using listlock::ListState;

// Opens the action's transaction, takes the key of the list's client (the
// loads of the pipeline and the wage workbench take the same) and reads the
// list under it: the outcome that ends the action when the list is not open,
// nothing when it is.
std::optional<Outcome> begin(TransactionGuard& guard, const QString& action, const QString& wageListId, const QString& unitId,
                             ListState* list)
{
    if (!guard.started())
        return failed(action, LastTransactionError());
    const listlock::Held held = listlock::HoldList(wageListId, unitId);
    if (held.failed())
        return failed(action, held.error);
    if (!held.open())
        return refused(listlock::kListNotOpen);
    *list = held.list;
    return std::nullopt;
}

QStringList numbered(const QString& pattern, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << pattern.arg(i);
    return out;
}

QStringList perKind(const QString& pattern)
{
    QStringList out;
    for (const QString& k : InsureKinds())
        out << pattern.arg(k);
    return out;
}

// ---- the preparation of a normal list ---------------------------------------------

// The last change row of each person of a kind and change type, as a
// statement over (PrsID, <columns>) bound by list, kind and change type: the
// last rows' IDs read once, grouped by person, and joined to their rows by
// the key (a sub-query per row would be planned by the tables' statistics,
// and on a list newer than them rescan the change rows for every row).
QString lastChangeRows(const QString& table, const QString& columns, bool byChangeType)
{
    const QString typeCond = byChangeType ? QStringLiteral(" and d.ChangeType=?") : QString();
    return QStringLiteral("select c.PrsID,%2 from (select max(d.ID) as ID from %1 d where d.WageListID=? and d.InsureType=?%3 "
                          "and d.PrsID is not null group by d.PrsID) m join %1 c on c.ID=m.ID")
        .arg(table, columns, typeCond);
}

// The persons of the list's change rows of a kind (`kindCond` over c) and a
// change type, read once and grouped, as the source "s" of an update of the
// list's wage rows joined on the person (bound: list, [kind,] change type).
QString changedPersons(const QString& kindCond)
{
    return QStringLiteral("(select c.PrsID from B_WagePrsChange c where c.WageListID=? and %1 and c.ChangeType=? and c.PrsID is not null "
                          "group by c.PrsID) s")
        .arg(kindCond);
}

// The rows of each PrsID (its text: NULL as empty), in row order, found
// without a list per person: the first row of each, and each row's next.
class PersonRows
{
public:
    template <class ListRowsLike>
    PersonRows(const ListRowsLike& rows, int prsAt) : m_next(size_t(rows.size()), -1)
    {
        m_first.reserve(rows.size());
        for (int r = rows.size() - 1; r >= 0; --r) {
            const auto found = m_first.find(rows.text(r, prsAt));
            if (found == m_first.end()) {
                m_first.insert(rows.text(r, prsAt), r);
            } else {
                m_next[size_t(r)] = found.value();
                found.value() = r;
            }
        }
    }
    // The first row of a PrsID text, -1 when none; the next row of the same, -1 after the last.
    int first(const QString& person) const { return m_first.value(person, -1); }
    int next(int r) const { return m_next[size_t(r)]; }
    // How many rows a PrsID text has.
    int count(const QString& person) const
    {
        int n = 0;
        for (int r = first(person); r >= 0; r = next(r))
            ++n;
        return n;
    }

private:
    QHash<QString, int> m_first;
    std::vector<int> m_next;
};

using BackSums = QHash<QString, std::pair<Decimal, Decimal>>;   // by PrsID text: client's, person's

// The back payments of the list, per kind and person (the PrsID as text):
// each row's fee of one month by the fee rule (the kind's sub-type limits
// in `limits`), times its months, summed in the rows' order. One read of the
// list's back-payment rows for every kind.
bool backPaymentSums(const QString& L, const QHash<QString, QHash<QString, BaseLimits>>& limits, QHash<QString, BackSums>* out,
                     QString* error)
{
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!OpenQuery(q, QStringLiteral("select PrsID,InsureType,InsureSubType,InsureBasic,InsureUnitRate,InsurePrsRate,InsureBKMonth "
                                     "from B_WageBKChange where WageListID=? order by ID"),
                   {L}, error, true))
        return false;
    while (q.next()) {
        const QString kind = q.value(1).toString();
        const auto kindLimits = limits.constFind(kind);
        if (kindLimits == limits.constEnd() || !InsureKinds().contains(kind))
            continue;   // a kind the calculation does not know
        auto found = kindLimits->constFind(q.value(2).toString());
        if (found == kindLimits->constEnd())
            continue;   // a sub-type the kind does not know counts for nothing
        const Decimal base = Num(q.value(3));
        const Decimal months = Z(Num(q.value(6), 0));
        // the fee of one month by the fee rule, then times the months
        const Decimal unit = InsuranceFee(base, found.value(), Num(q.value(4), 4));
        const Decimal prs = InsuranceFee(base, found.value(), Num(q.value(5), 4));
        auto& s = (*out)[kind][q.value(0).toString()];
        s.first = Z(s.first) + (unit.isValid() ? unit * months : zero());
        s.second = Z(s.second) + (prs.isValid() ? prs * months : zero());
    }
    return true;
}

// Steps 4 to 12: the carried deduction, the insurance data of the list's
// changes and its back payments.
bool prepareRows(const ListState& h, const QString& U, const QString& L, QString* error)
{
    // what the previous normal list (by wage month, as the load takes it)
    // left to deduct
    const QString prev = wagecalc::GetPrevWageListID(U, h.wageMonth);
    if (!prev.isEmpty() && prev != QLatin1String("0") && prev != L &&
        !Exec(QStringLiteral("update B_MonthWage set pbk1=(select coalesce(b.pbk2,0) from B_MonthWage b where b.WageListID=? and "
                             "b.PrsID=B_MonthWage.PrsID order by b.ID limit 1) where WageListID=? and exists (select 1 from "
                             "B_MonthWage b where b.WageListID=? and b.PrsID=B_MonthWage.PrsID)"),
              {prev, L, prev}, error))
        return false;
    // persons not insured in a kind have no base or fixed amount there
    for (const QString& k : InsureKinds())
        if (!Exec(QStringLiteral("update B_MonthWage set %1Basic=0,%1Fixed=0 where WageListID=? and coalesce(bool%1,'0')='0'").arg(k),
                  {L}, error))
            return false;
    // additions: sub-type, base and rates of the change
    for (const QString& k : InsureKinds())
        if (!Exec(QStringLiteral("update B_MonthWage set %1SubType=s.InsureSubType,%1Basic=s.InsureBasic,%1UnitRate=s.InsureUnitRate,"
                                 "%1PrsRate=s.InsurePrsRate from (%2) s where B_MonthWage.PrsID=s.PrsID and "
                                 "B_MonthWage.WageListID=?")
                      .arg(k, lastChangeRows(QStringLiteral("B_WagePrsChange"),
                                             QStringLiteral("c.InsureSubType,c.InsureBasic,c.InsureUnitRate,c.InsurePrsRate"), true)),
                  {L, k, kAdd, L}, error))
            return false;
    // additions of a kind with a fixed personal amount
    for (const QString& k : InsureKinds()) {
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select coalesce(boolOther,'0'),PrsOtherPay from D_InsureType where InsureID=?"), {k},
                       error, true))
            return false;
        if (!q.next() || q.value(0).toString().trimmed() != QLatin1String("1"))
            continue;
        const QVariant pay = Num(q.value(1)).toVariant();
        q.finish();
        if (!Exec(QStringLiteral("update B_MonthWage set %1Fixed=? from %2 where B_MonthWage.PrsID=s.PrsID and B_MonthWage.WageListID=?")
                      .arg(k, changedPersons(QStringLiteral("c.InsureType=?"))),
                  {pay, L, k, kAdd, L}, error))
            return false;
    }
    // persons removed as a whole lose every base and the management fee
    if (!Exec(QStringLiteral("update B_MonthWage set A01Basic=0,A02Basic=0,A03Basic=0,A04Basic=0,A05Basic=0,A06Basic=0,ManageFee=0 "
                             "from %1 where B_MonthWage.PrsID=s.PrsID and B_MonthWage.WageListID=?")
                  .arg(changedPersons(QStringLiteral("coalesce(c.InsureType,'')=''"))),
              {L, kRemove, L}, error))
        return false;
    // removals of a kind
    for (const QString& k : InsureKinds())
        if (!Exec(QStringLiteral("update B_MonthWage set %1Basic=0,%1Fixed=0 from %2 where B_MonthWage.PrsID=s.PrsID and "
                                 "B_MonthWage.WageListID=?")
                      .arg(k, changedPersons(QStringLiteral("c.InsureType=?"))),
                  {L, k, kRemove, L}, error))
            return false;
    // back payments: cleared, then summed per person
    if (!Exec(QStringLiteral("update B_MonthWage set %1 where WageListID=?")
                  .arg((perKind(QStringLiteral("UBK%1Fee=0")) + perKind(QStringLiteral("PBK%1Fee=0"))).join(QLatin1Char(','))),
              {L}, error))
        return false;
    Rows rows;
    if (!rows.read({}, {QStringLiteral("PrsID")}, QStringLiteral("from B_MonthWage where WageListID=?"), {L}, error))
        return false;
    QHash<QString, QHash<QString, BaseLimits>> limits;
    QHash<QString, BackSums> backSums;
    if (!wagecalc::ReadBaseLimits(&limits, error) || !backPaymentSums(L, limits, &backSums, error))
        return false;
    for (const QString& k : InsureKinds()) {
        const BackSums sums = backSums.value(k);
        if (sums.isEmpty())
            continue;
        WriteBack out(QStringLiteral("B_MonthWage"), {QStringLiteral("UBK%1Fee").arg(k), QStringLiteral("PBK%1Fee").arg(k)});
        for (int r = 0; r < rows.size(); ++r) {
            auto s = sums.constFind(rows.text(r, 0));
            if (s != sums.constEnd())
                out.add(rows.id(r), {RoundMoney(s->first).toVariant(), RoundMoney(s->second).toVariant()});
        }
        if (out.size() > 0 && !out.write(error))
            return false;
    }
    // base changes replace the base
    for (const QString& k : InsureKinds())
        if (!Exec(QStringLiteral("update B_MonthWage set %1Basic=s.InsureBasic from (%2) s where B_MonthWage.PrsID=s.PrsID and "
                                 "B_MonthWage.WageListID=?")
                      .arg(k, lastChangeRows(QStringLiteral("B_WageChangeBasic"), QStringLiteral("c.InsureBasic"), false)),
                  {L, k, L}, error))
            return false;
    return true;
}

// One statement over a table of each kind: `pattern` (%1 the kind's
// position, %2 the kind) for every kind, joined by union all, with `params`
// bound for each. The kinds and positions come from the fixed list of kinds.
QString everyKind(const QString& pattern, const SqlParams& params, SqlParams* bound)
{
    QStringList parts;
    for (int i = 0; i < InsureKinds().size(); ++i) {
        parts << pattern.arg(i).arg(InsureKinds().at(i));
        *bound << params;
    }
    return parts.join(QStringLiteral(" union all "));
}

// Reads the rows of an everyKind statement: its first column the kind's
// position, 0 to the number of kinds (a value outside stops the read).
bool readEveryKind(const QString& sql, const SqlParams& params, const std::function<void(int, const QSqlQuery&)>& row,
                   QString* error)
{
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!OpenQuery(q, sql, params, error, true))
        return false;
    while (q.next()) {
        const int kind = q.value(0).toInt();
        if (kind < 0 || kind >= InsureKinds().size()) {
            if (error)
                *error = QStringLiteral("unexpected kind position %1").arg(kind);
            return false;
        }
        row(kind, q);
    }
    return true;
}

// What last month's insurance changes not carried out leave on each row of
// `rows` (read, or in memory: the person in text column `prsAt`, its rows
// in `persons`, this list's back-payment fees by name), for the client and
// for the person, not rounded. Each of last month's tables is read once for
// every kind.
template <class ListRowsLike>
bool clearingAmounts(const ListRowsLike& rows, const PersonRows& persons, const QString& U, const QString& theMonth,
                     std::vector<Decimal>* unitOut, std::vector<Decimal>* prsOut, QStringList* warnings, QString* error)
{
    std::vector<Decimal>& unit = *unitOut;
    std::vector<Decimal>& prs = *prsOut;
    unit.assign(size_t(rows.size()), zero());
    prs.assign(size_t(rows.size()), zero());
    const QString last = IncMonthStr(theMonth, -1);
    const int kinds = int(InsureKinds().size());
    using Sums = QHash<QString, std::vector<Decimal>>;   // by person
    // per kind: the persons removed (and their change rows), the month's
    // fees of removals and additions not carried out, the back payments
    // not submitted and the base changes not submitted
    const size_t kindCount = static_cast<size_t>(kinds);
    std::vector<QSet<QString>> removed(kindCount), backPaid(kindCount);
    std::vector<int> changes(kindCount, 0);
    std::vector<Sums> notRemoved(kindCount), notAdded(kindCount), changed(kindCount);
    SqlParams params;
    const QString removals = everyKind(QStringLiteral("select %1,PrsID from B_%2PrsChange where UnitID=? and TheMonth=? and "
                                                      "AddDelType=? and boolDo='0'"),
                                       {U, last, kRemove}, &params);
    if (!readEveryKind(removals, params,
                       [&](int k, const QSqlQuery& q) {
                           if (q.value(1).isNull())
                               return;
                           ++changes[size_t(k)];
                           removed[size_t(k)].insert(q.value(1).toString());
                       },
                       error))
        return false;
    // the month's fees of the persons whose removal or addition was not
    // carried out (a row once for each of the two its person has)
    params.clear();
    if (!readEveryKind(everyKind(QStringLiteral("select %1,c.AddDelType,m.PrsID,m.UnitFee,m.PrsFee,m.InsureFixed from B_%2MonthPrs m "
                                                "join (select distinct PrsID,AddDelType from B_%2PrsChange where TheMonth=? and "
                                                "AddDelType in (?,?) and boolDo='0') c on c.PrsID=m.PrsID where m.UnitID=? and "
                                                "m.TheMonth=?"),
                                 {last, kRemove, kAdd, U, last}, &params),
                       params,
                       [&](int k, const QSqlQuery& q) {
                           const QString type = q.value(1).toString();
                           auto& v = (type == kRemove ? notRemoved : notAdded)[size_t(k)][q.value(2).toString()];
                           v.resize(3, zero());
                           for (int i = 0; i < 3; ++i)
                               v[size_t(i)] = v[size_t(i)] + Z(Num(q.value(3 + i)));
                       },
                       error))
        return false;
    params.clear();
    if (!readEveryKind(everyKind(QStringLiteral("select %1,PrsID from B_%2MonthBK where UnitID=? and TheMonth=? and boolSubmit='0'"),
                                 {U, last}, &params),
                       params, [&](int k, const QSqlQuery& q) { backPaid[size_t(k)].insert(q.value(1).toString()); }, error))
        return false;
    // the change of one month's fee, rounded per row
    const Decimal hundredth = Decimal::fromString(QStringLiteral("0.01"));
    params.clear();
    if (!readEveryKind(everyKind(QStringLiteral("select %1,PrsID,InsureBasic,FromBasic,UnitRate,PrsRate from B_%2MonthChangeBasic "
                                                "where UnitID=? and TheMonth=? and boolSubmit='0'"),
                                 {U, last}, &params),
                       params,
                       [&](int k, const QSqlQuery& q) {
                           auto& v = changed[size_t(k)][q.value(1).toString()];
                           v.resize(2, zero());
                           const Decimal diff = Z(Num(q.value(2))) - Z(Num(q.value(3)));
                           v[0] = v[0] + RoundMoney(diff * Z(Num(q.value(4), 4)) * hundredth);
                           v[1] = v[1] + RoundMoney(diff * Z(Num(q.value(5), 4)) * hundredth);
                       },
                       error))
        return false;
    for (int k = 0; k < kinds; ++k) {
        // removals of the client not carried out last month should all be on this list
        int onList = 0;
        for (const QString& p : removed[size_t(k)])
            onList += persons.count(p);
        if (onList != changes[size_t(k)])
            *warnings << kClearingWarning;
        // the amounts go to the rows of the persons (a row without one has none)
        const auto each = [&persons](const QString& p, const auto& apply) {
            if (p.isEmpty())
                return;
            for (int r = persons.first(p); r >= 0; r = persons.next(r))
                apply(size_t(r));
        };
        // removals not carried out: the month's fees are the person's
        for (auto f = notRemoved[size_t(k)].cbegin(); f != notRemoved[size_t(k)].cend(); ++f)
            each(f.key(), [&](size_t i) { prs[i] = prs[i] + (*f)[0] + (*f)[1] + (*f)[2]; });
        // additions not carried out: refunded
        for (auto f = notAdded[size_t(k)].cbegin(); f != notAdded[size_t(k)].cend(); ++f)
            each(f.key(), [&](size_t i) {
                unit[i] = unit[i] - (*f)[0];
                prs[i] = prs[i] - (*f)[1] - (*f)[2];
            });
        // last month's back payment not submitted: lowered by this list's back payment of the kind
        const int ubk = rows.n(QStringLiteral("UBK%1Fee").arg(InsureKinds().at(k))),
                  pbk = rows.n(QStringLiteral("PBK%1Fee").arg(InsureKinds().at(k)));
        for (const QString& p : backPaid[size_t(k)])
            each(p, [&](size_t i) {
                unit[i] = unit[i] - Z(rows.num(int(i), ubk));
                prs[i] = prs[i] - Z(rows.num(int(i), pbk));
            });
        // last month's base change not submitted
        for (auto f = changed[size_t(k)].cbegin(); f != changed[size_t(k)].cend(); ++f)
            each(f.key(), [&](size_t i) {
                unit[i] = unit[i] - (*f)[0];
                prs[i] = prs[i] - (*f)[1];
            });
    }
    return true;
}

// Step 13: last month's insurance changes that were not carried out, cleared
// on this list (UnitOtherFee10 for the client, PrsOtherFee10 for the person).
bool clearLastMonth(const QString& U, const QString& L, const QString& theMonth, QStringList* warnings, QString* error)
{
    QStringList numbers = perKind(QStringLiteral("UBK%1Fee")) + perKind(QStringLiteral("PBK%1Fee"));
    Rows rows;
    if (!rows.read(numbers, {QStringLiteral("PrsID")}, QStringLiteral("from B_MonthWage where WageListID=?"), {L}, error))
        return false;
    std::vector<Decimal> unit, prs;
    if (!clearingAmounts(rows, PersonRows(rows, 0), U, theMonth, &unit, &prs, warnings, error))
        return false;
    WriteBack out(QStringLiteral("B_MonthWage"), {QStringLiteral("UnitOtherFee10"), QStringLiteral("PrsOtherFee10")});
    for (int r = 0; r < rows.size(); ++r)
        out.add(rows.id(r), {RoundMoney(unit[size_t(r)]).toVariant(), RoundMoney(prs[size_t(r)]).toVariant()});
    return out.size() == 0 || out.write(error);
}


// The preparation of a normal list done on the rows of the engine's one
// pass instead of by statements: the same values, in the same order, so
// that each row is read once and written once with everything the
// calculation sets. A change row names a person by PrsID; the last row of a
// person (the highest ID) is the one that counts.
bool prepareInPass(const ListState& h, const QString& U, const QString& L, wagecalc::ListRows& rows, wagecalc::CallData& data,
                   QStringList* warnings, QString* error)
{
    // the list's head as read under its client's key
    data.setHead({h.unitId, h.wageMonth, h.theMonth, h.boolBoon});
    const int prsAt = rows.t(QStringLiteral("PrsID"));
    const PersonRows persons(rows, prsAt);
    // the rows of a person a change row names (a row without one matches no change)
    const auto each = [&](const QString& person, const auto& apply) {
        for (int r = persons.first(person); r >= 0; r = persons.next(r))
            if (!rows.textIsNull(r, prsAt))
                apply(r);
    };
    const auto raw = [](const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v); };
    const int manageAt = rows.n(QStringLiteral("ManageFee"));
    const Decimal none = zero();
    // the columns of each kind
    struct KindColumns
    {
        QString kind;
        int insured, sub, basic, fixed, unitRate, prsRate, ubk, pbk;
    };
    std::vector<KindColumns> kinds;
    for (const QString& k : InsureKinds())
        kinds.push_back({k, rows.t(QStringLiteral("bool%1").arg(k)), rows.t(QStringLiteral("%1SubType").arg(k)),
                         rows.n(QStringLiteral("%1Basic").arg(k)), rows.n(QStringLiteral("%1Fixed").arg(k)),
                         rows.n(QStringLiteral("%1UnitRate").arg(k)), rows.n(QStringLiteral("%1PrsRate").arg(k)),
                         rows.n(QStringLiteral("UBK%1Fee").arg(k)), rows.n(QStringLiteral("PBK%1Fee").arg(k))});

    // what the previous normal list (by wage month, as the load takes it)
    // left to deduct: the pbk2 of the person's first row there (the list
    // found as wagecalc::GetPrevWageListID finds it, read in one statement)
    {
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        if (!OpenQuery(q,
                       QStringLiteral("select PrsID,pbk2 from B_MonthWage where WageListID=(%1) and WageListID not in ('','0',?) and "
                                      "PrsID is not null order by ID")
                           .arg(wagecalc::PrevWageListSelect()),
                       {U, h.wageMonth, L}, error, true))
            return false;
        QSet<QString> seen;
        const int pbk1 = rows.n(QStringLiteral("pbk1"));
        while (q.next()) {
            const QString p = q.value(0).toString();
            if (seen.contains(p))
                continue;
            seen.insert(p);
            const Decimal carried = q.value(1).isNull() ? none : Decimal::fromVariant(q.value(1));
            each(p, [&](int r) { rows.set(r, pbk1, carried); });
        }
    }
    // persons not insured in a kind have no base or fixed amount there
    for (const KindColumns& c : kinds)
        for (int r = 0; r < rows.size(); ++r)
            if (rows.textIsNull(r, c.insured) || rows.text(r, c.insured) == QLatin1String("0")) {
                rows.set(r, c.basic, none);
                rows.set(r, c.fixed, none);
            }
    // the list's change rows, once: the last addition of each person and
    // kind, the persons added, removed as a whole and removed from a kind
    struct Addition
    {
        QVariant subType, basic, unitRate, prsRate;
    };
    QHash<QString, QHash<QString, Addition>> additions;   // by kind, by person
    QHash<QString, QSet<QString>> added, removedFrom;      // by kind
    QSet<QString> removedWhole;
    {
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        if (!OpenQuery(q, QStringLiteral("select PrsID,InsureType,ChangeType,InsureSubType,InsureBasic,InsureUnitRate,InsurePrsRate "
                                         "from B_WagePrsChange where WageListID=? and PrsID is not null order by ID"),
                       {L}, error, true))
            return false;
        while (q.next()) {
            const QString p = q.value(0).toString(), kind = q.value(1).toString(), change = q.value(2).toString();
            if (change == kAdd) {
                additions[kind][p] = Addition{q.value(3), q.value(4), q.value(5), q.value(6)};
                added[kind].insert(p);
            } else if (change == kRemove) {
                if (kind.isEmpty())
                    removedWhole.insert(p);
                else
                    removedFrom[kind].insert(p);
            }
        }
    }
    // additions: sub-type, base and rates of the change
    for (const KindColumns& c : kinds) {
        const QHash<QString, Addition> kind = additions.value(c.kind);
        for (auto a = kind.cbegin(); a != kind.cend(); ++a) {
            const Decimal basic = raw(a->basic), unitRate = raw(a->unitRate), prsRate = raw(a->prsRate);
            each(a.key(), [&](int r) {
                rows.setText(r, c.sub, a->subType);
                rows.set(r, c.basic, basic);
                rows.set(r, c.unitRate, unitRate);
                rows.set(r, c.prsRate, prsRate);
            });
        }
    }
    // additions of a kind with a fixed personal amount
    for (const KindColumns& c : kinds) {
        if (!added.contains(c.kind))
            continue;
        const wagecalc::CallData::Kind* kind = data.kind(c.kind, error);
        if (!kind)
            return false;
        if (!kind->found || !kind->other)
            continue;
        for (const QString& p : added.value(c.kind))
            each(p, [&](int r) { rows.set(r, c.fixed, kind->otherPay); });
    }
    // persons removed as a whole lose every base and the management fee
    for (const QString& p : removedWhole)
        each(p, [&](int r) {
            for (const KindColumns& c : kinds)
                rows.set(r, c.basic, none);
            rows.set(r, manageAt, none);
        });
    // removals of a kind
    for (const KindColumns& c : kinds)
        for (const QString& p : removedFrom.value(c.kind))
            each(p, [&](int r) {
                rows.set(r, c.basic, none);
                rows.set(r, c.fixed, none);
            });
    // back payments: each row's sum of its person's back payments of a kind
    // (the rows of NULL and of an empty PrsID alike), 0 without any
    {
        QHash<QString, QHash<QString, BaseLimits>> limits;
        for (const KindColumns& c : kinds) {
            const QHash<QString, BaseLimits>* kindLimits = data.limits(c.kind, error);
            if (!kindLimits)
                return false;
            limits.insert(c.kind, *kindLimits);
        }
        QHash<QString, BackSums> backSums;
        if (!backPaymentSums(L, limits, &backSums, error))
            return false;
        std::vector<std::pair<Decimal, Decimal>> amount;
        std::vector<char> has;
        for (const KindColumns& c : kinds) {
            const BackSums sums = backSums.value(c.kind);
            has.assign(size_t(rows.size()), 0);
            amount.resize(size_t(rows.size()));
            for (auto s = sums.cbegin(); s != sums.cend(); ++s) {
                const std::pair<Decimal, Decimal> rounded{RoundMoney(s->first), RoundMoney(s->second)};
                for (int r = persons.first(s.key()); r >= 0; r = persons.next(r)) {
                    has[size_t(r)] = 1;
                    amount[size_t(r)] = rounded;
                }
            }
            for (int r = 0; r < rows.size(); ++r) {
                const bool any = has[size_t(r)] != 0;
                rows.set(r, c.ubk, any ? amount[size_t(r)].first : none);
                rows.set(r, c.pbk, any ? amount[size_t(r)].second : none);
            }
        }
    }
    // base changes replace the base
    {
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        if (!OpenQuery(q, QStringLiteral("select PrsID,InsureType,InsureBasic from B_WageChangeBasic where WageListID=? and PrsID is "
                                         "not null order by ID"),
                       {L}, error, true))
            return false;
        QHash<QString, QHash<QString, QVariant>> bases;   // by kind, by person: the last
        while (q.next())
            bases[q.value(1).toString()][q.value(0).toString()] = q.value(2);
        for (const KindColumns& c : kinds) {
            const QHash<QString, QVariant> kind = bases.value(c.kind);
            for (auto b = kind.cbegin(); b != kind.cend(); ++b) {
                const Decimal basic = raw(b.value());
                each(b.key(), [&](int r) { rows.set(r, c.basic, basic); });
            }
        }
    }
    // last month's changes not carried out
    std::vector<Decimal> unit, prs;
    if (!clearingAmounts(rows, persons, U, h.theMonth, &unit, &prs, warnings, error))
        return false;
    const int unitOther = rows.n(QStringLiteral("UnitOtherFee10")), prsOther = rows.n(QStringLiteral("PrsOtherFee10"));
    for (int r = 0; r < rows.size(); ++r) {
        rows.set(r, unitOther, RoundMoney(unit[size_t(r)]));
        rows.set(r, prsOther, RoundMoney(prs[size_t(r)]));
    }
    return true;
}

// The pre-collected total of the list, written with its range.
bool writeTotal(const QString& L, const QString& remark, bool withCompo, QString* error)
{
    QStringList cols{QStringLiteral("MonthFee1"), QStringLiteral("CompoYLJ"),     QStringLiteral("YFWage"),
                     QStringLiteral("ManageFee"), QStringLiteral("TieShui"),      QStringLiteral("UBK3"),
                     QStringLiteral("PBK3"),      QStringLiteral("UnitGBTotalFee"), QStringLiteral("ContractFee"),
                     QStringLiteral("GbAgedFee"), QStringLiteral("GbMediFee"),    QStringLiteral("ZGFee"),
                     QStringLiteral("GHFee")};
    const QStringList prsItems = perKind(QStringLiteral("Prs%1Fee")) + perKind(QStringLiteral("%1Fixed")) +
                                 numbered(QStringLiteral("PrsOtherFee%1"), 10);
    const QStringList unitFees = perKind(QStringLiteral("Unit%1Fee"));
    cols << prsItems << unitFees;
    Rows rows;
    if (!rows.read(cols, {}, QStringLiteral("from B_MonthUnitFee where WageListID=?"), {L}, error))
        return false;
    // the columns by position, looked up once
    const auto at = [&rows](const char* c) { return rows.n(QLatin1String(c)); };
    const int monthFeeAt = at("MonthFee1"), compoAt = at("CompoYLJ"), grossAt = at("YFWage"), ghAt = at("GHFee"),
              manageAt = at("ManageFee"), tieShuiAt = at("TieShui"), ubk3At = at("UBK3"), unitGbAt = at("UnitGBTotalFee"),
              pbk3At = at("PBK3"), contractAt = at("ContractFee"), gbAgedAt = at("GbAgedFee"), gbMediAt = at("GbMediFee"),
              zgAt = at("ZGFee");
    const std::vector<int> prsItemsAt = rows.ns(prsItems), unitFeesAt = rows.ns(unitFees);
    Decimal monthFee = zero(), compo = zero(), recurring = zero(), once = zero();
    for (int r = 0; r < rows.size(); ++r) {
        const auto z = [&](int c) { return Z(rows.num(r, c)); };
        monthFee = monthFee + z(monthFeeAt);
        compo = compo + z(compoAt);
        const Decimal gross = rows.num(r, grossAt);
        const bool paid = gross.isValid() && gross > zero();
        // with a wage the gross wage, else what the person pays
        Decimal month = paid ? gross : z(ghAt);
        if (!paid)
            for (int c : prsItemsAt)
                month = month + z(c);
        for (int c : unitFeesAt)
            month = month + z(c);
        month = month + z(manageAt) + z(tieShuiAt);
        recurring = recurring + RoundMoney(month);
        once = once + z(ubk3At) + z(unitGbAt);
        if (!paid)
            once = once + z(pbk3At) + z(contractAt) + z(gbAgedAt) + z(gbMediAt) + z(zgAt);
    }
    const QString range = remark.trimmed();
    Decimal total = monthFee;
    if (!range.isEmpty()) {
        total = recurring * Decimal::fromInt(RemarkMonths(range)) + once;
        if (withCompo)
            total = total + compo;
    }
    return Exec(QStringLiteral("update B_WageListOrgin set Remark=?,TotalFee=? where WageListID=?"),
                {range, RoundMoney(total).toVariant(), L}, error);
}

}  // namespace

SqlFragment UnitListSql(const QString& nameFilter, ChargeWage which)
{
    SqlFragment f{QStringLiteral("select UnitID,UnitName from E_UnitInfo where UnitState=? and UnitName like ?") + LikeEscapeClause(),
                  {QStringLiteral("正常"), LikeText(nameFilter, LikeMatch::Infix)}};
    if (which == ChargeWage::Yes)
        f.sql += QStringLiteral(" and coalesce(boolChargeWage,'0')='1'");
    else if (which == ChargeWage::No)
        f.sql += QStringLiteral(" and coalesce(boolChargeWage,'0')='0'");
    if (OperatorInfo.IfAdmin.trimmed() != QLatin1String("1")) {
        f.sql += QStringLiteral(" and ChargeBy=?");
        f.params << OperatorInfo.OprCode;
    }
    f.sql += QStringLiteral(" order by UnitName");
    return f;
}

QString RemarkRefusal(const QString& remark)
{
    const QString t = remark.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression re(QStringLiteral("^(\\d{6})-(\\d{6})$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch() || !IsMonthStr(m.captured(1)) || !IsMonthStr(m.captured(2)))
        return QStringLiteral("预收月份格式不正确，应为yyyyMM-yyyyMM！");
    if (m.captured(1) > m.captured(2))
        return QStringLiteral("开始月份不能大于结束月份！");
    return {};
}

int RemarkMonths(const QString& remark)
{
    const QString t = remark.trimmed();
    if (t.isEmpty())
        return 1;
    bool ok = false;
    const int n = MonthCount(GetDelimitedItem(t, QStringLiteral("-"), 1), GetDelimitedItem(t, QStringLiteral("-"), 2)).toInt(&ok);
    return ok ? n : 1;
}

void PrepareFeeStatistics()
{
    AnalyseOutdated({QStringLiteral("B_MonthWage"), QStringLiteral("E_UnitPerson"), QStringLiteral("B_MonthUnitFee"),
                     QStringLiteral("B_WagePrsChange"), QStringLiteral("B_WageBKChange"), QStringLiteral("B_WageChangeBasic")});
}

static Outcome calculateListOnce(const QString& unitId, const QString& wageListId, const CalcOptions& o,
                                 const std::function<void(int)>& progress)
{
    const QString remarkBad = RemarkRefusal(o.remark);
    if (!remarkBad.isEmpty())
        return refused(remarkBad);
    const QString action = QStringLiteral("计算");
    const auto step = [&progress](int position) {
        if (progress)
            progress(position);
    };
    // the statistics first, outside the transaction: the list's rows, its
    // persons and its changes are planned by their size
    PrepareFeeStatistics();
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    ListState h;
    if (const auto stop = begin(guard, action, wageListId, unitId, &h))
        return *stop;
    QString error;
    const QString U = unitId, L = wageListId;
    // the progress positions as each engine item is done
    const auto itemDone = [&step, &h](const QString& item) {
        static const QHash<QString, int> normal{{QStringLiteral("A01"), 10}, {QStringLiteral("A05"), 20},
                                                {QStringLiteral("A03"), 30}, {QStringLiteral("A04"), 35},
                                                {QStringLiteral("A06"), 40}, {QStringLiteral("A02"), 50},
                                                {QStringLiteral("SDS"), 60},   {QStringLiteral("PrsFee"), 80}};
        static const QHash<QString, int> bonus{{QStringLiteral("SDS"), 70}, {QStringLiteral("YearSDS"), 70},
                                               {QStringLiteral("PrsFee"), 80}};
        const int at = (h.boolBoon == QLatin1String("0") ? normal : bonus).value(item, -1);
        if (at > 0)
            step(at);
    };
    // the engine's items of the list's type, in their order
    QStringList items;
    if (h.boolBoon == QLatin1String("0")) {
        if (o.insure)
            for (const char* k : {"A01", "A05", "A03", "A04", "A06", "A02"})
                items << QString::fromLatin1(k);
        if (o.sds)
            items << QStringLiteral("SDS");
        if (o.factWage)
            items << QStringLiteral("PrsFee");
        items << QStringLiteral("InsureFee") << QStringLiteral("UnitFee");
    } else if (h.boolBoon == QLatin1String("1") || h.boolBoon == QLatin1String("3")) {
        if (o.sds)
            items << (h.boolBoon == QLatin1String("1") ? QStringLiteral("SDS") : QStringLiteral("YearSDS"));
        if (o.factWage)
            items << QStringLiteral("PrsFee");
        items << QStringLiteral("UnitFee");
    } else if (h.boolBoon == QLatin1String("2")) {
        items << QStringLiteral("UnitFee");
    }
    QStringList warnings;
    bool ok = true;
    if (h.boolBoon == QLatin1String("1") || h.boolBoon == QLatin1String("3"))
        step(50);
    else if (h.boolBoon == QLatin1String("2")) {
        step(30);
        if (o.factWage) {
            ok = Exec(QStringLiteral("update B_MonthWage set FactWage=YFWage where WageListID=?"), {L}, &error);
            step(60);
        }
    }
    const bool prepared = h.boolBoon == QLatin1String("0");
    if (ok && !items.isEmpty()) {
        if (o.itemByItem) {
            ok = !prepared || (prepareRows(h, U, L, &error) && clearLastMonth(U, L, h.theMonth, &warnings, &error));
            for (const QString& item : items) {
                ok = ok && wagecalc::CalcWageList(U, L, item, item == QLatin1String("UnitFee") ? o.rate : QStringLiteral("0"),
                                                  &error);
                if (ok)
                    itemDone(item);
            }
        } else {
            // one pass: the list's rows read once, prepared and calculated in
            // memory, and each written once with every item's columns
            wagecalc::Pass pass;
            if (prepared)
                pass.prepare = [&](wagecalc::ListRows& rows, wagecalc::CallData& data, QString* why) {
                    return prepareInPass(h, U, L, rows, data, &warnings, why);
                };
            pass.itemDone = itemDone;
            ok = wagecalc::CalcWageListItems(U, L, items, o.rate, &error, pass);
        }
    }
    step(100);
    ok = ok && writeTotal(L, o.remark, false, &error);
    if (!ok)
        return failed(action, error);
    if (!guard.commit())
        return failed(action, LastTransactionError());
    Outcome r = done(kCalcDone);
    r.warnings = warnings;
    return r;
}

Outcome CalculateUnitTotal(const QString& unitId, const QString& wageListId, qlonglong feeRowId, const QString& rate,
                           const QString& remark)
{
    const QString remarkBad = RemarkRefusal(remark);
    if (!remarkBad.isEmpty())
        return refused(remarkBad);
    const QString action = QStringLiteral("计算");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    ListState h;
    if (const auto stop = begin(guard, action, wageListId, unitId, &h))
        return *stop;
    if (!RecordExists(QStringLiteral("select ID from B_MonthUnitFee where ID=? and WageListID=?"), {feeRowId, wageListId}))
        return refused(listlock::kListNotOpen);
    QString error;
    // the provincial serious-illness amount of the list's 省医疗 persons who
    // pay a management fee, on the current summary row
    const qint64 persons = GetFieldValue(QStringLiteral("select count(ID) from B_MonthWage where WageListID=? and A04SubType=? and "
                                                        "coalesce(ManageFee,0)>0"),
                                         {wageListId, QStringLiteral("省医疗")}, QStringLiteral("0"))
                               .toLongLong();
    const Decimal perPerson = Z(Decimal::fromString(GetSysPara(QStringLiteral("ShengMediFee"), QStringLiteral("75"))));
    const Decimal compo = RoundMoney(perPerson * Decimal::fromInt(persons));
    const bool ok = Exec(QStringLiteral("update B_MonthUnitFee set CompoYLJ=? where ID=?"), {compo.toVariant(), feeRowId}, &error) &&
                    wagecalc::CalcWageList(unitId, wageListId, QStringLiteral("UnitFeeTotal"), rate, &error) &&
                    writeTotal(wageListId, remark, true, &error);
    if (!ok)
        return failed(action, error);
    if (!guard.commit())
        return failed(action, LastTransactionError());
    return done(kCalcDone);
}

QString SaveListRow(const QString& wageListId, const QHash<QString, QString>& fields)
{
    QStringList sets;
    SqlParams values;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (it.key().compare(QLatin1String("Remark"), Qt::CaseInsensitive) == 0) {
            const QString bad = RemarkRefusal(it.value());
            if (!bad.isEmpty())
                return bad;
            sets << QStringLiteral("Remark=?");
            values << it.value().trimmed();
        } else if (it.key().compare(QLatin1String("TotalFee"), Qt::CaseInsensitive) == 0) {
            const QString v = it.value().trimmed();
            const Decimal d = Decimal::fromString(v);
            if (!v.isEmpty() && !d.isValid())
                return QStringLiteral("预收费用合计必须是数字！");
            QVariant bound;
            QString tooLarge;
            if (!BindTypedNumber(QStringLiteral("B_WageListOrgin"), QStringLiteral("TotalFee"), QStringLiteral("预收费用合计"), v, d,
                                 &bound, &tooLarge))
                return tooLarge;
            sets << QStringLiteral("TotalFee=?");
            values << bound;
        }
    }
    if (sets.isEmpty())
        return {};
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return LastTransactionError();
    // a stale list grid's edit of a list submitted or deleted meanwhile
    const listlock::Held held = listlock::HoldList(wageListId);
    if (held.failed())
        return held.error;
    if (!held.open())   // a read that failed says nothing of the list
        return listlock::ReadList(wageListId).read ? listlock::kListNotOpen : kStatementFailedText;
    values << wageListId;
    QString error;
    if (!Exec(QStringLiteral("update B_WageListOrgin set %1 where WageListID=? and coalesce(boolSubmit,'0') in ('0','')")
                  .arg(sets.join(QLatin1Char(','))),
              values, &error))
        return error;
    if (!guard.commit())
        return LastTransactionError();
    return {};
}

QString SubmitRefusal(const QString& wageListId)
{
    if (!RecordExists(QStringLiteral("select ID from B_MonthUnitFee where WageListID=?"), {wageListId}))
        return QStringLiteral("当前工资没有计算完成，不能提交！");
    if (RecordExists(QStringLiteral("select ID from B_MonthWage where WageListID=? and coalesce(FactWage,0)<0 and "
                                    "coalesce(boolDone,'0')<>'1'"),
                     {wageListId}))
        return QStringLiteral("存在负数工资没有处理，不能提交！");
    return {};
}

Outcome SubmitList(const QString& wageListId)
{
    const QString action = QStringLiteral("提交");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    ListState h;
    if (const auto stop = begin(guard, action, wageListId, {}, &h))
        return *stop;
    QString error;
    const QString refusal = SubmitRefusal(wageListId);
    if (!refusal.isEmpty())
        return refused(refusal);
    if (!Exec(QStringLiteral("update B_WageListOrgin set boolSubmit='2' where WageListID=?"), {wageListId}, &error))
        return failed(action, error);
    if (!guard.commit())
        return failed(action, LastTransactionError());
    return done(QStringLiteral("提交成功！"));
}

Outcome DeleteList(const QString& wageListId)
{
    const QString action = QStringLiteral("删除");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    ListState h;
    if (const auto stop = begin(guard, action, wageListId, {}, &h))
        return *stop;
    QString error;
    for (const char* table : {"B_MonthWage", "B_WageListOrgin", "B_MonthUnitFee"})
        if (!Exec(QStringLiteral("delete from %1 where WageListID=?").arg(QLatin1String(table)), {wageListId}, &error))
            return failed(action, error);
    // the change rows stay in their registers, without a list
    for (const char* table : {"B_WagePrsChange", "B_WageBKChange", "B_WageChangeBasic"})
        if (!Exec(QStringLiteral("update %1 set WageListID=null where WageListID=?").arg(QLatin1String(table)), {wageListId}, &error))
            return failed(action, error);
    if (!guard.commit())
        return failed(action, LastTransactionError());
    return done(QStringLiteral("删除成功！"));
}

std::vector<std::pair<QString, QString>> PrintVariables(PrintEntry entry, const PrintContext& c)
{
    const bool summary = entry == PrintEntry::SubSummary || entry == PrintEntry::Summary;
    std::vector<std::pair<QString, QString>> v;
    const auto unitText = [&c](const QString& column) {
        return GetFieldValue(QStringLiteral("select %1 from E_UnitInfo where UnitID=?").arg(column), {c.unitId}, QString());
    };
    const bool bySubUnit = !summary && !c.subUnit.isEmpty() && c.subUnit != QStringLiteral("全部");
    v.emplace_back(QStringLiteral("UnitName"), bySubUnit ? c.subUnit : c.unitName);
    v.emplace_back(QStringLiteral("CWCode"), unitText(QStringLiteral("CWCode")));
    v.emplace_back(QStringLiteral("NSRCode"), unitText(QStringLiteral("NSRCode")));
    v.emplace_back(QStringLiteral("PrsName"), c.operatorName);
    if (summary) {
        v.emplace_back(QStringLiteral("UManageFee"), NvlStr(unitText(QStringLiteral("ManageFee")), QStringLiteral("0")));
        for (const char* k : {"A01", "A02", "A03", "A04", "A05", "A06"}) {
            const QString kind = QString::fromLatin1(k);
            if (entry == PrintEntry::Summary && kind == QLatin1String("A05"))
                continue;   // the total print leaves A05 out
            v.emplace_back(kind + QLatin1Char('N'),
                           NvlStr(GetFieldValue(wagelayouts::InsuredCountSql(kind), {c.unitId, c.feeWageMonth}, QString()),
                                  QStringLiteral("0")));
        }
    } else {
        v.emplace_back(QStringLiteral("OprName"), c.operatorName);
        QSqlQuery q(Connection());
        if (OpenQuery(q, QStringLiteral("select FieldName,ItemName from D_WageItem where UnitID=? and coalesce(IfUse,'0')='1' "
                                        "order by OrderID"),
                      {c.unitId}, nullptr, true))
            while (q.next())
                v.emplace_back(q.value(0).toString(), q.value(1).toString());
    }
    v.emplace_back(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    const QString range = c.remark.trimmed();
    v.emplace_back(QStringLiteral("MonthCount"), QString::number(RemarkMonths(range)));
    v.emplace_back(QStringLiteral("TheMonth"), c.theMonth);
    v.emplace_back(QStringLiteral("TheMonthAdd1"), IncMonthStr(c.theMonth, 1));
    v.emplace_back(QStringLiteral("TheMonthAdd2"), IncMonthStr(c.theMonth, 2));
    v.emplace_back(QStringLiteral("MonthSplit"), range.isEmpty() ? QString() : QStringLiteral("-"));
    if (!range.isEmpty()) {
        const QString end = GetDelimitedItem(range, QStringLiteral("-"), 2);
        v.emplace_back(QStringLiteral("EndMonth"), end);
        v.emplace_back(QStringLiteral("EndMonthAdd1"), IncMonthStr(end, 1));
        v.emplace_back(QStringLiteral("EndMonthAdd2"), IncMonthStr(end, 2));
    }
    return v;
}

// A conflict with another workstation's step over the same rows is run
// once more, and otherwise told as such.
Outcome CalculateList(const QString& unitId, const QString& wageListId, const CalcOptions& o,
                      const std::function<void(int)>& progress)
{
    Outcome r;
    if (RunRetryingConflicts([&] {
            r = calculateListOnce(unitId, wageListId, o, progress);
            return r.ok;
        }) == StepRun::Conflict)
        r = refused(kStepConflictMessage);
    return r;
}

}  // namespace feecalc
