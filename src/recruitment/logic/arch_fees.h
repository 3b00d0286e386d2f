#pragma once
#include "foundation/decimal.h"
#include "foundation/lookups.h"   // SqlFragment

#include <QString>
#include <vector>

// The supplier batches (B_ArchImport): their receivable amounts, the fees
// the suppliers pay for them (B_ArchFee) and the counts of how far the
// batch's people got in the recruitment stages.
namespace archfees {

// The suppliers of the list: name containing the filter; with
// `withBatches` only suppliers that have a batch.
SqlFragment SupplierListSQL(const QString& filter, bool withBatches);
// The batches of one supplier, and the batch search of 目标查找.
SqlFragment BatchesOfSupplierSQL(const QString& serId);
SqlFragment AllBatchesSQL();
SqlFragment BatchSearchSQL(const QString& importCode, const QString& archName, bool owing, const SqlFragment& frameCondition);
// The fees of one batch.
SqlFragment FeesOfBatchSQL(const QString& importCode);

struct TFeeInput {
    QString archId, archName, importCode, feeType, amountText;
};
struct TFeeOutcome {
    bool ok = false;
    QString message;
    QString caption = QStringLiteral("警告");
};
// The refusals of 收费登记 in their order; "" and the amount when the fee may be registered.
QString FeeProblem(const TFeeInput& in, Decimal* amount);
// 收费登记: the refusals again, then in one transaction the fee row, the
// batch's paid total raised in the database and its arrears recomputed.
TFeeOutcome RegisterFee(const TFeeInput& in);

// One typed receivable amount: the batch row's ID and the text.
struct TReceivable {
    QVariant id;
    QString amountText;
};
// 保存 of the receivables (administrators only): the amounts written and
// every batch's arrears recomputed, in one transaction. An amount is typed
// yuan and fen below 100,000,000; another text is refused quoting it.
TFeeOutcome SaveReceivables(const std::vector<TReceivable>& changes);
// One batch's typed receivable, as 保存 writes it (the batch grid's writer,
// inside the caller's transaction): the same refusals (no right, not a
// number, too large: *reason quotes what was typed), the amount written and
// the batch's arrears recomputed. RowGone when no batch row has the ID
// (deleted meanwhile); Failed with the statement's text.
enum class TReceivableAnswer { Stored, Refused, RowGone, Failed };
TReceivableAnswer WriteReceivable(const QVariant& id, const QString& amountText, QString* reason);

// 重新计算: the counts of every batch the list statement lists, set-based.
bool RecountBatches(const SqlFragment& listSql, QString* error);

}  // namespace archfees
