#pragma once
#include <QString>
#include <functional>

// Posting (记账) of one calculated list of a client: its receivables and
// payables into the ledger, the person fee register rows of the negative
// wages handed to finance, and, for a normal wage list, the contract
// terminations and the insurance changes and back payments per kind; the
// list and its fee rows are marked booked. One transaction: the mark is its
// first write and holds only while the list is still submitted and
// unbooked, so a list is posted once even when two clerks press at once;
// every other write, the bill numbers included, goes or stays with it.
namespace wagepost {

enum class Variant {
    Full,        // 工资后台管理: the whole list
    WageOnly,    // 工资后台管理(工资), mode "GZ": wages and income tax only
    BackOffice,  // 保险后台管理: insurance-only clients, lists submitted with "1"
};

// The variant of the wage posting window's mode text ("GZ": wage-only).
Variant VariantOfMode(const QString& mode);

struct PostInput {
    Variant variant = Variant::Full;
    QString unitId, unitName;   // the chosen client
    QString wageListId;         // the current list; empty: none
};

struct Refusal {
    QString message;       // empty: the posting may go on
    bool warning = false;  // shown with the warning icon
};

// The checks before the question, in order: no client, no list, in the back
// office a client whose wages the agency pays (its list is withdrawn there,
// not posted), the list never calculated, a negative wage not dealt with.
Refusal CheckPosting(const PostInput& in);

struct Outcome {
    bool ok = true;
    QString message;   // success: "记账成功！"; else why nothing was written
};

// Posts the list. The checks run again inside the transaction; a list
// posted meanwhile is refused ("该工资列表已经记账，不能重复记账！"); any
// failing statement rolls everything back ("记账失败，请稍候重试！").
Outcome PostWageList(const PostInput& in);

// The state a list must be in to be posted by the variant: submitted by
// the fee calculation ("2") or, in the back office, by the workbench ("1").
QString SubmittedState(Variant variant);

// Test seam: called before every statement that writes; false makes it fail.
using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

}  // namespace wagepost
