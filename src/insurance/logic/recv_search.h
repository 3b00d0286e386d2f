#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The received pension data laid out month by month per person.
namespace recv {

struct SearchConditions {
    QString payMonth1, payMonth2;   // both or no month condition
    QString year;                   // "yyyy"
    QString unitInsureCode, prsInsureCode, unitId, chargeBy;
    bool stoppedOnly = false;       // persons removed (confirmed) in the year
};

// One line of the result: a calendar month of a person, with the received
// row of that month (empty columns when the month has none).
struct SearchLine {
    QString month;           // two-digit calendar month
    QString prsInsureCode;
    bool received = false;
    QString prsCode, unitInsureCode, empCode, prsName, payMonth, unitName;
    QString basePay, prsPay, unitPay;   // two decimals
};

// The calendar months of the month grid's template rows.
QStringList TemplateMonths();
std::vector<SearchLine> SearchReceived(const SearchConditions& c, QString* error = nullptr);

}  // namespace recv
