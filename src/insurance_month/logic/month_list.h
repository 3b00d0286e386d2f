#pragma once
#include "foundation/decimal.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

// The insurance month of one client and kind: generated (header
// B_<kind>MonthList and persons …MonthPrs), computed (the persons' fees, the
// client's total …MonthTotal and the totals per sub-unit …MonthTotalDetail),
// booked as one payable of the ledger, and reopened. A kind is taken only
// from the fixed list A01..A06; it gives every table and column name spliced
// into a statement. Every step that writes is one transaction that checks
// inside it the state it decided on: a month booked meanwhile at another
// workstation is neither regenerated, recomputed nor booked twice.
namespace monthlist {

// "B_<kind>MonthList" / …MonthPrs / …MonthTotal / …MonthTotalDetail /
// …MonthBK / …PrsChange / …MonthChangeBasic; empty for a wrong kind.
QString ListTable(const QString& kind);
QString PersonTable(const QString& kind);
QString TotalTable(const QString& kind);
QString DetailTable(const QString& kind);
QString BackPayTable(const QString& kind);
QString ChangeTable(const QString& kind);
QString BaseChangeTable(const QString& kind);

// The kinds with the coupled second contribution (A04).
bool HasCoupledFee(const QString& kind);

// The insurance month of a natural month: two months on for A04 and A05,
// one for the other kinds; empty for a month that is no yyyyMM.
int InsureMonthShift(const QString& kind);
QString InsureMonthOf(const QString& kind, const QString& month);
// The same as an SQL expression over a month column (from code).
QString SqlInsureMonthExpr(const QString& kind, const QString& monthExpr = QStringLiteral("TheMonth"));

struct Outcome {
    bool ok = true;
    QString message;   // why nothing was written
};

QString BadMonthMessage();   // "自然月份格式不正确，应为yyyyMM！"

// ---- generation ----

enum class Source { Persons, FeeCalculation };   // 调入台帐 / 费用测算

struct GenerateInput {
    QString kind, unitId, unitName, month;
    Source source = Source::Persons;
};

// The refusals before anything is asked or written: no client, a month that
// is no yyyyMM, (fee calculation) no posted calculation of the month.
QString CheckGenerate(const GenerateInput& in);
// 调入: replaces the client's header and persons of the month, in one
// transaction, unless the month is booked ("该月份数据已经提交，不能重新调入！").
// From the persons: those on the job insured in the kind, with their fees
// by the fee rule (kind A01's unit fee without the ceiling); from the fee
// calculation: its rows of the month with their fees, the codes from the
// persons.
Outcome Generate(const GenerateInput& in);

// ---- computation ----

// The refusals over reported, unconfirmed changes, back payments and base
// changes of the client and month, in this order; empty when there are
// none. The computation and the booking word them differently.
enum class PendingFor { Computing, Booking };
QString PendingMessage(const QString& kind, const QString& unitId, const QString& month, PendingFor forWhat);

// 汇总计算 of one client: refused without a header ("当前没有选择列表，不能
// 继续！"), once booked ("当前月份已经提交，不能继续！") and, when
// checkPending, over pending rows. One transaction.
Outcome ComputeUnit(const QString& kind, const QString& unitId, const QString& month, bool checkPending);

// The computation itself, inside the caller's transaction: the persons'
// fees by the fee rule, the client's total and its rows per sub-unit.
// False after a failed statement (shown).
bool ComputeMonthTotals(const QString& kind, const QString& unitId, const QString& month);

struct Client {
    QString unitId, unitName;
};
struct AllOutcome {
    bool ok = true;
    QString message;     // the failure; empty when all went through
    int computed = 0;    // clients computed
    bool cancelled = false;
};
// 全部计算: every listed client whose month is generated and not booked, one
// transaction per client, without the check of pending rows. A failure
// stops the run: "<单位名称>计算失败，该单位未做任何修改，其后的单位没有计算！".
// progress(done, of) after each client; false from it stops the run after
// that client (nothing of a client is half-written).
using Progress = std::function<bool(int done, int of)>;
AllOutcome ComputeAll(const QString& kind, const QString& month, const std::vector<Client>& clients,
                      const Progress& progress = {});

// ---- booking ----

// The checks of 记账 in order (no client, no header, booked, no total,
// pending rows when checkPending, a total not above 0); empty when it may go on.
QString CheckBooking(const QString& kind, const QString& unitId, const QString& month, bool checkPending);
// 记账: the header is marked booked (only while it is not), the month's
// payable goes into the ledger and, for the kinds with the coupled fee, the
// outgoing entry into the client's fee account. One transaction; the checks
// run again inside it.
Outcome BookMonth(const QString& kind, const QString& unitId, const QString& month, const QString& unitName,
                  bool checkPending);

// The checks of 反记账 (no client, no header); empty when it may go on.
QString CheckReverse(const QString& kind, const QString& unitId, const QString& month);
// 反记账: the header is unmarked (only while booked: "当前月份没有记账，不能
// 反记账！"), the booking's own payable (no wage list) and the client's
// fee-account entries of the month and kind are deleted. Refused while that
// payable is settled. One transaction.
Outcome ReverseBooking(const QString& kind, const QString& unitId, const QString& month);

// ---- back payments ----

// The month count of a typed period "yyyyMM-yyyyMM": the months from the
// first to the second, both included (1 when the database cannot tell;
// zero or less for a period that runs backwards); the current count when
// either part is not six characters.
int PeriodMonthCount(const QString& period, int currentCount);

// Test seam: called before every statement that writes; false makes it fail.
using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

}  // namespace monthlist
