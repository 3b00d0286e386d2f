#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class StepRunner;

// Steps the posting and the approval of a wage list take alike, inside the
// caller's transaction.
namespace liststeps {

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

}  // namespace liststeps
