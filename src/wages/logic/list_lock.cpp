/*
 * Takes the key of a client's lists and only then reads the list's row, so the open or not-open
 * answer rests on what is stored while the key is held. The three row entries differ only in the
 * table they hand to holdListOfRow, which finds the row's list and goes through HoldList. Nothing
 * here commits or rolls back; that stays with the caller.
 */
#include "wages/logic/list_lock.h"

#include "accounts/logic/ledger_rows.h"
#include "foundation/statements.h"

#include <QSqlQuery>

namespace listlock {

bool ListState::open() const
{
    return found && (submitted.isEmpty() || submitted == QLatin1String("0")) && booked != QLatin1String("1");
}

bool ListState::unbooked() const { return found && booked != QLatin1String("1"); }

ListState ReadList(const QString& wageListId)
{
    ListState s;
    s.wageListId = wageListId;
    QSqlQuery q(Connection());
    s.read = OpenQuery(q,
                       QStringLiteral("select UnitID,WageMonth,TheMonth,coalesce(boolBoon,''),coalesce(boolSubmit,''),"
                                      "coalesce(boolJZ,'') from B_WageListOrgin where WageListID=?"),
                       {wageListId}, nullptr, true);
    // A failed query and a missing row both leave `found` false, so open() and unbooked() refuse
    // either; only `read` tells them apart.
    if (s.read && q.next()) {
        s.found = true;
        s.unitId = q.value(0).toString();
        s.wageMonth = q.value(1).toString().trimmed();
        s.theMonth = q.value(2).toString().trimmed();
        s.boolBoon = q.value(3).toString().trimmed();
        s.submitted = q.value(4).toString().trimmed();
        s.booked = q.value(5).toString().trimmed();
    }
    return s;
}

Held HoldList(const QString& wageListId, const QString& unitId, const OpenTest& isOpen)
{
    Held h;
    const QString client = unitId.isEmpty() ? ledger::ListClient(wageListId) : unitId;
    if (wageListId.isEmpty() || client.isEmpty()) {
        h.result = Held::Result::NotOpen;
        return h;
    }
    // Held starts out as Failed, so this return needs only the error text.
    if (!ledger::LockClientLists(client, &h.error))
        return h;
    h.list = ReadList(wageListId);
    // A caller's test replaces ListState::open, not the first two checks: the key covers
    // `client`'s lists only, so another client's list is refused.
    const bool open = h.list.found && h.list.unitId == client && (isOpen ? isOpen(h.list) : h.list.open());
    h.result = open ? Held::Result::Open : Held::Result::NotOpen;
    return h;
}

namespace {

Held holdListOfRow(const QString& table, qlonglong id, const OpenTest& isOpen)
{
    const QString listOf = QStringLiteral("select WageListID from %1 where ID=?").arg(table);
    // Read before the key is taken, because the key depends on the list's client.
    const QString before = GetFieldValue(listOf, {id}, QString());
    Held h = HoldList(before, {}, isOpen);
    // the row may have left the list meanwhile
    if (h.open() && GetFieldValue(listOf, {id}, QString()) != before)
        h.result = Held::Result::NotOpen;
    return h;
}

}  // namespace

Held HoldListOfWageRow(qlonglong rowId, const OpenTest& isOpen)
{
    return holdListOfRow(QStringLiteral("B_MonthWage"), rowId, isOpen);
}

Held HoldListOfChangeRow(qlonglong changeId, const OpenTest& isOpen)
{
    return holdListOfRow(QStringLiteral("B_WagePrsChange"), changeId, isOpen);
}

Held HoldListOfFeeRow(qlonglong feeRowId, const OpenTest& isOpen)
{
    return holdListOfRow(QStringLiteral("B_MonthUnitFee"), feeRowId, isOpen);
}

}  // namespace listlock
