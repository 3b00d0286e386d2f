#pragma once
#include <QString>
#include <functional>

// A wage list held for a step that writes it: the key of the list's client
// (ledger::LockClientLists, "wagelist:<client>") taken inside the step's
// transaction, then the list's state read under it, and whether the list is
// open for the step. A window left open while another clerk submitted,
// posted or deleted the list is refused with kListNotOpen and writes
// nothing.
namespace listlock {

inline const QString kListNotOpen = QStringLiteral("该列表已被其他操作员提交或删除，请刷新后重试！");

struct ListState {
    bool read = false;    // the state could be read (false: the database did not answer)
    bool found = false;
    QString wageListId, unitId, wageMonth, theMonth, boolBoon;
    QString submitted;   // boolSubmit, trimmed; empty when NULL
    QString booked;      // boolJZ, trimmed; empty when NULL
    // Not submitted ("0" or none) and not booked: the state the two list
    // workbenches and the fee calculation work on.
    bool open() const;
    // Not booked: the change register of a submitted list is still edited
    // at the posting desk.
    bool unbooked() const;
};

// The list's state as stored now.
ListState ReadList(const QString& wageListId);

using OpenTest = std::function<bool(const ListState&)>;
// For the steps that decide on the list's state in their own statement (the
// payment's mark, the disbursement file, a month moved): any list there.
inline bool Exists(const ListState& s) { return s.found; }

struct Held {
    enum class Result { Open, NotOpen, Failed };
    Result result = Result::Failed;
    QString error;   // Failed: why the key could not be taken
    ListState list;  // as read under the key
    bool open() const { return result == Result::Open; }
    bool failed() const { return result == Result::Failed; }
};

// Inside the caller's transaction: takes the key of `unitId`'s lists (the
// client the list names when `unitId` is empty), then reads the list. Open
// when the list is there, belongs to that client and `isOpen` (default
// ListState::open) says so.
Held HoldList(const QString& wageListId, const QString& unitId = {}, const OpenTest& isOpen = {});
// The same for a step that names one wage row (B_MonthWage.ID), one change
// row (B_WagePrsChange.ID) or one fee row (B_MonthUnitFee.ID): the list the
// row is on. A row that is gone leaves the list not open (and its
// wageListId empty).
Held HoldListOfWageRow(qlonglong rowId, const OpenTest& isOpen = {});
Held HoldListOfChangeRow(qlonglong changeId, const OpenTest& isOpen = {});
Held HoldListOfFeeRow(qlonglong feeRowId, const OpenTest& isOpen = {});

}  // namespace listlock
