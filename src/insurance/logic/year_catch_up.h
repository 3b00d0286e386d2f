#pragma once
#include "foundation/row_answer.h"
#include "foundation/decimal.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

// The yearly catch-up of one kind: when a year's base is raised after the
// months were paid, each month owes the difference between the new base and
// the base it was paid on. Per client and year it keeps a header
// (B_<kind>YearZJList), a row per person (…YearZJPrs) and a total
// (…YearZJTotal); booking marks the header and writes the receivable and the
// payable into the ledger B_ShoutPay. A kind is taken only from the fixed
// list A01..A06; it gives every table and column name spliced into a statement.
namespace catchup {

// One paid month row of the person.
struct PaidMonth {
    Decimal basic;      // base the month was paid on
    Decimal unitRate;   // percent
    Decimal prsRate;    // percent
};

struct PersonCatchUp {
    int months = 0;
    Decimal difference;   // sum over the months of (new base - month base)
    Decimal unitFee;      // difference × sum of unit rates / (months × 100), 2 decimals
    Decimal prsFee;       // likewise with the personal rates
};

// Each fee is rounded once, half away from zero; invalid when a value is.
// No months: all zero.
PersonCatchUp ComputePersonCatchUp(const Decimal& newBase, const std::vector<PaidMonth>& months);
// The same from the month rows' count and sums (bases, unit rates, personal rates).
PersonCatchUp ComputePersonCatchUp(const Decimal& newBase, int months, const Decimal& basicSum,
                                   const Decimal& unitRateSum, const Decimal& prsRateSum);

// The catch-up's input as typed: the new base, the year (yyyy) and the
// months from .. to (yyyyMM, inside the year, begin not after end).
struct CatchUpInput {
    Decimal newBase;
    QString year, beginMonth, endMonth;
};

// Empty when the input is sound, else the message to show.
QString CheckCatchUpInput(const QString& baseText, const QString& year, const QString& beginMonth,
                          const QString& endMonth, CatchUpInput* input);

// "B_<kind>YearZJList" / "…YearZJPrs" / "…YearZJTotal"; empty for a wrong kind.
QString ListTable(const QString& kind);
QString PersonTable(const QString& kind);
QString TotalTable(const QString& kind);

// The client list: clients in state "正常" insured in the kind whose name
// contains the text; an operator who is no administrator sees only his own
// (ChargeBy). Computed: those with a header of the year, narrowed by the
// booking state; not computed: those without. Columns UnitID, UnitName.
enum class Computed { Yes, No };
enum class Booked { All, Yes, No };
struct ClientFilter {
    QString kind, year, nameText;
    Computed computed = Computed::Yes;
    Booked booked = Booked::All;
};
// The statement and its values; empty for a wrong kind.
QString ClientListSql(const ClientFilter& filter, QVariantList* params);

// The header row of a client and year is booked.
bool IsBooked(const QString& kind, const QString& unitId, const QString& year);

struct Outcome {
    bool ok = true;
    QString message;   // why nothing was written
    int clients = 0;   // clients computed
    QString lastUnit;  // the last client computed
};

// The insured persons of a client in the range, one line per person and
// name: PrsID, PrsName, MonthCount, OldInsureBasic, newInsureBasic and the
// months' average rates InsureUnitRate, InsurePrsRate. Empty for a wrong kind.
QString InsuredPersonsSql(const QString& kind, const QString& unitId, const CatchUpInput& input, QVariantList* params);

// Computes the clients in order, in one transaction: their header, person
// and total rows of the year are replaced; a client without an insured month
// in the range keeps only a total row with empty sums. A client whose header
// is booked is passed over when skipBooked, else the run is refused with
// "当前月份已经提交，不能继续！". Any failure writes nothing. progress(done,
// of) is called after each block of clients.
using Progress = std::function<void(int done, int of)>;
Outcome ComputeCatchUp(const QString& kind, const CatchUpInput& input, const QStringList& unitIds, bool skipBooked,
                       const Progress& progress = {});

// 重新计算汇总: the total row takes the sums of the client's person rows
// (each empty value as 0). Refused while the header is booked.
Outcome RecomputeTotal(const QString& kind, const QString& unitId, const QString& year);

// Writes the amounts the clerk typed in a person row (UnitFee, PrsFee,
// Other1Fee by field name, any case; blank: empty); the columns not typed
// keep what the table holds, inside the caller's transaction. Refused, with
// *reason, for an amount that is no number or too large for its column;
// RowClosed ("当前月份已经提交，不能继续！") once the header of its client
// and year is booked; RowGone when the row is no longer there.
TRowAnswer SavePersonFees(const QString& kind, const QString& id, const QHash<QString, QString>& typed, QString* reason);

// The checks before booking, in order; empty when booking may go on. A
// total that is no longer the sum of its person rows (an amount edited
// since the last 重新计算汇总) is refused as a wrong total.
QString CheckBooking(const QString& kind, const QString& unitId, const QString& year);
// 记账: in one transaction the header is marked booked (only while it is
// not) and the receivable and payable rows of the total go into the ledger.
Outcome BookCatchUp(const QString& kind, const QString& unitId, const QString& year);

// Test seam: called before every statement of a computation or booking;
// false makes that statement fail.
using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

}  // namespace catchup
