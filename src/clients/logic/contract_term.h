#pragma once
#include <QDate>
#include <optional>

namespace contractterm {

// Terms of agreements and labour contracts: the next term proposed from the
// current one, and a term's length in whole years. Client agreements and
// persons' labour contracts share these rules.

struct TContractTerm {
    QDate begin;
    QDate end;
    int length = 0;   // whole years, ContractLengthYears(begin, end)
};

// The length in whole years of the term begin..end: the whole days from begin
// to end divided by 330, the remainder dropped (330, not 365: a term a few
// weeks short of a year still counts as one). Nothing when a date is invalid.
std::optional<int> ContractLengthYears(const QDate& begin, const QDate& end);

// The term that follows begin..end: it begins the day after the old end and
// ends D / 29 calendar months after the old end, D being the whole days of
// the old term and the remainder dropped (a one-year term of 364 or 365 days
// gives 12 months, a two-year term of 730 days gives 25). Its length follows
// ContractLengthYears. Nothing when a date is invalid.
std::optional<TContractTerm> ProposeNextTerm(const QDate& begin, const QDate& end);

}  // namespace contractterm
