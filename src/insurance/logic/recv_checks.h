#pragma once
#include "foundation/lookups.h"

#include <QString>

// The checks of received agency data against the ledger and the wage lists.
namespace recv {

// The base check: the kind's received rows of the month whose identity
// number belongs to a person insured in the kind, with the ledger base, the
// returned base and their difference (sorted by it, largest first).
SqlFragment BaseCheckQuery(const QString& kind, const QString& month);

// The client fee check: unchecked fee rows of wage lists whose pension
// month is `month` and whose client's pension code begins with `code`.
SqlFragment UnitFeeQuery(const QString& code, const QString& month);
// 保存计算: the differences per kind and their sum over the loaded rows.
bool ComputeUnitFeeDifferences(const QString& code, const QString& month, QString* error);
// 核对保存: the loaded rows are marked checked (one transaction).
bool MarkUnitFeesChecked(const QString& code, const QString& month, const QString& oprName, QString* error);

// The city wage-list check (pension). Settled fees of the month's received
// rows go into the wage rows of every client's wage list of natural month
// `theMonth`; then all lists are marked checked only when no row differs.
bool FillSettledFees(const QString& sendMonth, const QString& theMonth, QString* error);
SqlFragment CityWageRowsQuery(const QString& unitId, const QString& theMonth, bool withInsureCode);
enum class CityCheck { Marked, Differences, Failed };
CityCheck MarkCityChecked(const QString& theMonth, QString* error);

}  // namespace recv
