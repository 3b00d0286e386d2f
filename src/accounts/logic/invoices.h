#pragma once
#include "accounts/logic/charge_steps.h"
#include "foundation/lookups.h"

#include <QStringList>
#include <functional>

// The stock of pre-printed invoice numbers (B_InvoiceNum): ranges generated
// per type, taken by collection, corrected by hand.
namespace invoice {

using charges::Outcome;

// The most numbers one generation makes (a slipped digit would fill memory).
inline constexpr qint64 kMaxRange = 100000;

// Checks a range before it is generated: a type, both numbers, the same
// length, at most 18 digits, the end not below the begin, at most kMaxRange
// numbers, and no number of the type already in the stock. The design's
// messages; empty when the range may be generated.
QString CheckRange(const QString& type, const QString& begin, const QString& end);

// The numbers of a checked range, zero-padded to the begin number's width.
// `step` is called after each number with the count so far; false stops
// (cancelled): the numbers made until then are returned.
QStringList Numbers(const QString& begin, const QString& end, const std::function<bool(qint64 made)>& step = {});

// Saves generated numbers of a type as "未用", in one transaction that checks
// the range again and inserts under the unique number of the type: a number
// saved meanwhile refuses the whole range ("本次发票号与系统重复，不能继续！").
Outcome SaveNumbers(const QString& type, const QStringList& numbers, const charges::StatementCheck& check = {});

// A row of the management list as the clerk left it.
struct InvoiceEdit {
    QVariant id;
    QString state, feeTotal, boolCancel;
};
// Writes the edited rows: states "未用", "使用", "作废"; amounts must be numbers.
Outcome SaveEdits(const QList<InvoiceEdit>& edits);

// The management list (a type is needed: "请选择要生成的发票类型！") and the query.
SqlFragment ManageSql(const QString& type, const QString& begin, const QString& end, QString* message);
SqlFragment SearchSql(const QString& type, const QString& begin, const QString& end);

// The charges collected on a used number: person charges when there are
// some, else client charges. *personRows tells which.
SqlFragment InvoiceChargesSql(const QString& number, bool* personRows);

}  // namespace invoice
