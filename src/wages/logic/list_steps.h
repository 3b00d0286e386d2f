#pragma once
#include "foundation/decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class StepRunner;
class TransactionGuard;

// Steps the posting and the approval of a wage list take alike, inside the
// caller's transaction.
namespace liststeps {

// The sums of a list's fee rows (B_MonthUnitFee), each NULL as 0, and what
// the client is charged on them: per row the gross wage or, where there is
// none, the person's own deductions (with the union fee and the other
// deductions when `withPersonOther`), and the client's own fees. With
// `fixedOnGross` a positive gross wage carries the fixed amounts as well
// (the client bears them).
class FeeSummary
{
public:
    bool read(const QString& listId, bool withPersonOther, bool fixedOnGross, QString* error);
    // A column's sum, to the fen.
    Decimal operator[](const QString& column) const;
    Decimal unitFee() const { return m_unitFee; }

private:
    QHash<QString, Decimal> m_sums;
    Decimal m_unitFee;
};

// Column names numbered stem<from>..stem<to> ("UBK1".."UBK3").
QStringList numbered(const char* stem, int from, int to);
// A column pattern naming "A0k" once per insurance kind ("UBKA0kFee" → "UBKA01Fee", …).
QStringList perKind(const char* pattern);

// The insurance fees (of these kinds, named by kindName) and the income tax
// of the negative wages the list handed to finance become what the persons
// owe.
void HandedOverFees(StepRunner& run, const QStringList& kinds, const std::function<QString(const QString&)>& kindName,
                    const QString& unitId, const QString& theMonth, const QString& listId, const QDate& today,
                    const QString& oprName);

// Contract stops of the persons the client's lists of the wage month remove;
// a person added again no longer waits for one (of any client), and a stop of
// the same list kept from an earlier run is not made twice. carriedOut marks
// the new stops as done at once.
void ContractStops(StepRunner& run, const QString& unitId, const QString& wageMonth, const QVariant& byTime,
                   const QVariant& byOprName, bool carriedOut);

// The last step: the list's fee rows marked booked, then the transaction
// committed; false, rolled back, when a step failed or the commit did.
bool FinishBooking(StepRunner& run, TransactionGuard& tx, const QDate& today, const QString& oprName, const QString& unitId,
                   const QString& listId);

}  // namespace liststeps
