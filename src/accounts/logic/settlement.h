#pragma once
#include "accounts/logic/ledger_rows.h"
#include "foundation/decimal.h"
#include "foundation/statements.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Settling the receivables and payables of the ledger (B_ShoutPay) and
// handling the differences settlements leave. Each step is one transaction
// that re-reads the row and changes it only from the state it was chosen in;
// the settlement moves the client's fee balance by the balance rule and
// writes an account entry with the new balance.
namespace acctsteps { class Steps; }

namespace settlement {

struct Outcome {
    bool ok = false;
    QString message;   // what the window shows
    QString field;     // the editor to focus when an input is refused
    int rows = 0;      // rows settled (batch)
};

// ---- 计划收付款列表 ----
// The client's open rows of a side from the month on (the month included):
// rows with a fee type whose PayFee is empty or 0. In the list's copy the
// difference of a row not settled reads as its amount due. Binds client,
// month and side.
QString PlannedSql();
SqlParams PlannedParams(const QString& unitId, const QString& fromMonth, bool receivable);

// What the settlement dialog holds. The amounts and the date are the typed
// texts; the side, fee type and wage list come from the row as re-read.
struct SettleInput {
    QString id;
    QString unitId;
    bool receivable = true;   // the dialog's side (its labels)
    QString fee;              // amount due (edtFee)
    QString factFee;          // actual amount (edtFactFee)
    QString diffReason;
    QString feeDate;          // yyyy-MM-dd
    QString feeMonth, feePrs, summary, memo;
};
// The checks of the dialog, then the settlement.
Outcome SettleRow(const SettleInput& in, const ledger::StatementCheck& check = {});

// 批量登记: the chosen client's rows of the IDs, in order, each settled
// by its amount due on the server's date (no difference); rows settled
// meanwhile, gone, of another client or without a fee type are passed over.
// One transaction: a failure keeps nothing.
Outcome SettleBatch(const QString& unitId, const QStringList& ids, const ledger::StatementCheck& check = {});

// Inside a step's transaction, before the step decides on one ledger row of
// the client: holds the row's month of the client, then its wage list's
// ledger (the keys every settlement and reversal of them takes, in that
// order), and reads the row as it stands then. found false when the row is
// gone, is not the client's or moved to another month meanwhile;
// steps.failed when a statement failed.
struct HeldRow {
    bool found = false;
    bool receivable = false;
    QString feeType, wageListId, payMonth;
    bool settled = false;   // boolPay '1'
};
HeldRow HoldRow(acctsteps::Steps& steps, const QString& id, const QString& unitId);

// The message of a row settled already.
QString AlreadySettledMessage(bool receivable);
// The message of a settlement that was rolled back.
QString RolledBackMessage();

// ---- 单位应收应付差额列表 ----
// The client's settled rows whose difference is not handled. Binds the client.
QString DifferencesSql();

struct DifferenceInput {
    QString id;
    QString unitId;
    QString feeDate;           // yyyy-MM-dd
    QString feeMonth, feePrs, summary;
    QString handling;          // 处理方式, the entry's remark
};
// Books the row's difference (as stored) into the balance, for every fee
// type, and an entry; refused when it was handled meanwhile.
Outcome HandleDifference(const DifferenceInput& in, const ledger::StatementCheck& check = {});

// ---- shared input checks ----
// A typed amount: "<label>必须是数字！" when it is no amount of money.
bool ReadAmount(const QString& text, const QString& label, Decimal* value, QString* message);
// A typed date: "<label>不是有效的日期！".
bool ReadDate(const QString& text, const QString& label, QDate* value, QString* message);

}  // namespace settlement
