#pragma once
#include "foundation/decimal.h"
#include "foundation/statements.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// Medical affairs: the maternity filing and its hospital reimbursement (one
// row of B_MediZYBX per case, carried through confirmation, approval, the
// three checks and the hand-out) and the maternity allowance (B_MediSYJT: one
// entitlement row "Shoud" per filing, linked by ZYBXID, and one receipt row
// "Fact" per amount received from the fund, linked by ShoudID).
//
// Every action that writes more than one statement runs in one transaction,
// and every state step names the state it starts from, so a row that moved
// on in the meantime is left alone.
namespace medical {

// The medical insurance kind: the system parameter MediCreate ("A04" when
// not set). Its code is spliced into column names (Prs<kind>Code,
// <kind>Basic, in<kind>Date, Unit<kind>Code), so only "A01".."A06" is
// accepted: *kind gets the parameter's value, and false says it is none.
bool MediKind(QString* kind);
// The message of a kind that is none of them.
QString BadKindMessage(const QString& kind);

// ---- filing -----------------------------------------------------------------------

// A person found by medical insurance number.
struct Person {
    QString prsID, unitID, unitName, prsName, sex, prsCode, mediCode;
    QVariant mediBasic;
};
enum class Lookup { Found, Empty, NotFound };
// The first person whose Prs<kind>Code equals the number.
Lookup FindPerson(const QString& kind, const QString& number, Person* person);

// The windows' text of a filing or receipt that was not saved.
inline const QString kSaveFailedText = QStringLiteral("保存失败，请稍候继续或与系统管理员联系！");

// The steps below that write tell the clerk, when their transaction cannot
// start, their own text and why (another workstation held the database for
// the whole wait); nothing is written then.

// NotStarted: kSaveFailedText and the reason have been shown.
enum class Registration { Registered, NoPerson, Failed, NotStarted };
// Files a maternity case: the filing row and its entitlement, in one
// transaction (nothing is kept when either insert fails).
Registration RegisterFiling(const QString& kind, const Person& person, QVariant* filingId = nullptr);

// 备案确认: registered filings become confirmed (one transaction).
bool ConfirmFilings(const QStringList& ids);
// 审批通过: confirmed filings become approved, with the operator and date.
bool ApproveFilings(const QStringList& ids);

enum class Cancel { Cancelled, HandedOut, MoneyReceived, Missing, Failed };
// Cancels a filing: the filing goes together with its own entitlement.
// Refused for a handed-out case and when that entitlement has received
// money. A filing from before the link existed takes the person's
// unlinked entitlement with it only when exactly one with nothing received
// exists.
Cancel CancelFiling(const QVariant& id);
// Cancels a reimbursement form: only the form's row goes; the allowance
// entitlement stays.
Cancel CancelReimbursement(const QVariant& id);
// Cancels an entitlement with nothing received (and no receipt).
Cancel CancelEntitlement(const QVariant& id);

// ---- reimbursement checks and hand-out --------------------------------------------

enum class CheckStep { FinanceAudit = 1, FinanceManager = 2, Leader = 3 };
// The flag a check step ticks, and the rows waiting for it.
QString CheckFlag(CheckStep step);
QString CheckWaiting(CheckStep step);
// Ticks the step's flag on rows still waiting for it (one transaction).
bool SaveChecks(CheckStep step, const QStringList& ids);

enum class HandOut { Done, NoFee, NoReceiver, NoDate, Gone, Failed };
// The first refusal of a hand-out, in the designed order (Done: none).
HandOut CheckHandOut(bool hasRow, const QString& receiver, const QDate& date);
// Registers the hand-out of a confirmed, not handed-out case with a fee.
HandOut HandOutReimbursement(const QVariant& id, const QString& receiver, const QDate& date);

// ---- allowance --------------------------------------------------------------------

// The entitlements the fund still owes on, and those it has paid in full (a
// payable amount above 0, all of it received).
QString DueCondition();
QString FullyReceivedCondition();

enum class EntitlementSave { Saved, BadAmount, BelowReceived, Gone, Failed };
// Writes typed entitlement fields (FeeShoudPay, FeeType, MediBasic,
// DayCount) by their column name. Every value is checked first; the payable
// total may not go below what was received.
EntitlementSave SaveEntitlement(const QVariant& id, const QHash<QString, QString>& values);

enum class Receipt { Saved, NotDue, BadAmount, TooManyDecimals, NotPositive, AboveOutstanding, Failed, NotStarted };
// Registers an amount received from the fund for an entitlement still due:
// a receipt row linked to it and the raised received total, in one
// transaction. The amount must be above 0 and at most the outstanding sum.
Receipt RegisterReceipt(const QVariant& entitlementId, const QString& amount, const QDate& day);
// The receipts of an entitlement (one "?": its Id): linked ones, and
// receipts from before the link by the person's medical number.
QString ReceiptsSql();

// The amount to pay out: days / 30 cut to 6 decimals, times the base,
// rounded to 2 decimals. Invalid without days or base.
Decimal PayOutAmount(const Decimal& base, int days);
// 计算实际应发 over every fully received entitlement not paid out: a missing
// base becomes the person's base of the kind (a typed base is kept), and
// rows with days get their amount.
bool ComputePayOuts(const QString& kind);

enum class PayOut { Done, NotComputed, NoReceiver, NoDate, PaidOut, Gone, Failed };
PayOut CheckPayOut(bool computed, const QString& receiver, const QDate& date);
// Pays the entitlement out. PaidOut: it was paid out already (a list read
// before another clerk paid it out); nothing is written then.
PayOut PayOutEntitlement(const QVariant& id, const QString& receiver, const QDate& date);

// ---- lists and queries ------------------------------------------------------------

// The print data set of filings: the rows joined with the person
// (prscode, nation, birthday, workdate, hkkind, PrsState, PrsStatus,
// Laborform, in<kind>Date as InMediDate). `where` is a condition over the
// filing's columns (alias z), e.g. "z.Id in (?,?)".
QString FilingPrintSql(const QString& kind, const QString& where);

// The conditions of the two query windows.
struct Search {
    QStringList unitIds;
    QDate from, to;
    QString name, oprName, mediCode;
    int state = 0;   // the radio button, 0 = 全部
};
// Filings and reimbursements; states 1 已登记, 2 已备案, 3 已报销.
QString FilingSearchSql(const Search& s, SqlParams* params, bool forPrint);
// Entitlements; states 1 没有到帐, 2 部分到帐, 3 全部到帐.
QString AllowanceSearchSql(const Search& s, SqlParams* params, bool forPrint);

// "text%" for a bound "like ? escape '!'" with the text's wildcards escaped.
QString LikePrefix(const QString& text);

}  // namespace medical
