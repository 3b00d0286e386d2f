#pragma once
#include "foundation/lookups.h"

#include <QList>
#include <QString>

// The change registers of a wage list (B_WagePrsChange): persons added to or
// removed from the list, and persons to add to or remove from an insurance
// kind. Each step is one transaction.
namespace wagechanges {

// Rebuilds the list's register against the client's previous normal list:
// persons added and removed, and per kind the listed persons with a base
// who are not insured and the insured persons not listed. With a sub-unit
// name only that sub-unit's rows (names starting with it) are rebuilt: its
// earlier rows are removed first, so that a rerun never duplicates them.
// A first list (no previous one) gets no rows. False with *error.
bool RebuildWagePrsChange(const QString& UnitID, const QString& WageListID, const QString& SubUnitName,
                          QString* error = nullptr);

// Inside the caller's transaction: holds the change rows of a wage month
// (the key "wage-changes:<wage month>") until the transaction ends. Every
// step that refreshes the archive columns of the month's change rows (all
// clients' rows of the month) takes it, after its client's lists and before
// it writes its first change row, so that two clients' steps of one month
// take turns instead of locking each other's rows crosswise. False with the
// reason in *error.
bool LockMonthChanges(const QString& wageMonth, QString* error = nullptr);

// The register as the workbench shows it: with `kind` empty the list's
// person changes; with a kind, its additions whose person has a fee of the
// kind on this list and its removals whose person had one on the previous
// normal list. Empty sql for a kind that is none.
SqlFragment ChangeViewSql(const QString& WageListID, const QString& kind);

// Where the register is edited: the workbench edits the register of an open
// list, the posting desk that of a submitted list not yet posted. Each edit
// holds the client's lists (listlock) and refuses a list that is not in the
// state of its place with listlock::kListNotOpen.
enum class Place { Workbench, PostDesk };

// Adds "增加" rows for picked persons (of the list's client, without any row
// of the list yet; others are skipped). With a kind the row carries the
// person's base of it. Returns the number of rows added, -1 on failure.
int AddChangePersons(const QString& WageListID, const QString& kind, const QStringList& prsIds, QString* error = nullptr,
                     Place place = Place::Workbench);

// Deletes one row of the register.
bool DeleteChangeRow(qlonglong id, QString* error = nullptr, Place place = Place::Workbench);

// A new client's first list: the client is registered as added in the
// list's natural month (B_MonthUnitChange, its top-level department), every
// person of the list as an added person, and every person with a fee of a
// kind as an addition to that kind. The list's register is replaced. Only
// on an open list, holding the client's lists.
bool GenerateNewUnitChanges(const QString& UnitID, const QString& WageListID, const QString& operatorCode,
                            QString* error = nullptr);

}  // namespace wagechanges
