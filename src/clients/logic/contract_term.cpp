/*
 * Works out contract terms from two dates alone, by integer division of the days between them.
 */
#include "clients/logic/contract_term.h"

namespace contractterm {

std::optional<int> ContractLengthYears(const QDate& begin, const QDate& end)
{
    if (!begin.isValid() || !end.isValid())
        return std::nullopt;
    return int(begin.daysTo(end) / 330);
}

std::optional<TContractTerm> ProposeNextTerm(const QDate& begin, const QDate& end)
{
    if (!begin.isValid() || !end.isValid())
        return std::nullopt;
    TContractTerm next;
    next.begin = end.addDays(1);
    // From 2023-01-01 to 2023-12-31 is 364 days; 364 / 29 gives 12 months, so the next term ends
    // 2024-12-31.
    next.end = end.addMonths(int(begin.daysTo(end) / 29));
    next.length = ContractLengthYears(next.begin, next.end).value_or(0);
    return next;
}

}  // namespace contractterm
