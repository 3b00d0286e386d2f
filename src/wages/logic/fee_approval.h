#pragma once
#include <QString>
#include <functional>

// Approval (审核) of a list calculated and submitted by the fee calculation:
// the client's planned receivables (per month of the pre-collection range)
// and payables, the person fee register rows of the negative wages handed
// to finance, and for a normal wage list the contract stops, the client's
// insurance month of every kind rebuilt from the month's wage rows with the
// list's changes, back payments and base changes filed as submitted, and
// the month's management-fee rows. One transaction: the booked mark is its
// first write and holds only while the list is submitted and unbooked; the
// checks run again inside it.
namespace feeapprove {

struct ApproveInput {
    QString unitId, unitName;   // the chosen client
    QString wageListId;         // the current list; empty: none
};

struct Refusal {
    QString message;        // empty: the approval may go on
    QString title;          // "提示" or "警告"
    bool warning = false;   // shown with the warning icon
};

// The checks before the question, in order: no client, no list, a locked
// client insurance code of a changed person, the list never calculated, a
// negative wage not dealt with, a pre-collection range that is no range, a
// kind's month the insurance cycle has booked.
Refusal CheckApproval(const ApproveInput& in);

struct Outcome {
    bool ok = true;
    QString message;   // "审核成功！" or why nothing was written
    QString title = QStringLiteral("提示");
};

Outcome ApproveList(const ApproveInput& in);

// The months a pre-collection range ("yyyyMM-yyyyMM") stands for; a blank
// range is the list's own month. False with the message when it is no range.
bool RangeMonths(const QString& remark, const QString& theMonth, QStringList* months, QString* message);

// The persons the approval counts: the list's wage rows but those removed
// as a whole, whatever the sign of their wage.
int PersonCount(const QString& wageListId);

// Test seam: called before every statement that writes; false makes it fail.
using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

}  // namespace feeapprove
