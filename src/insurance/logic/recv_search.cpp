/*
 * Searches the received pension rows and lays them out as a month grid per person. The conditions
 * that are filled in become one SQL filter with values bound in the same order; the rows found are
 * grouped by person and calendar month and then read out along the template months. A month
 * without a row still gives a line, so each person found has at least one line per template month.
 */
#include "insurance/logic/recv_search.h"

#include "foundation/decimal.h"
#include "foundation/statements.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace recv {

QStringList TemplateMonths()
{
    QStringList months;
    QSqlQuery q;
    // No error is reported from here: if the query fails the list is empty, and SearchReceived
    // then returns no lines.
    if (OpenQuery(q, QStringLiteral("select TheMonth from d_month where coalesce(PrsInsureCode,'')='' order by TheMonth"),
                  {}, nullptr, true))
        while (q.next())
            months << q.value(0).toString();
    return months;
}

std::vector<SearchLine> SearchReceived(const SearchConditions& c, QString* error)
{
    std::vector<SearchLine> out;
    // The removal condition is tied to a year, so without one the search ends with no lines and no
    // error.
    if (c.stoppedOnly && c.year.trimmed().isEmpty())
        return out;
    QString where = QStringLiteral("1=1");
    SqlParams p;
    if (!c.payMonth1.trimmed().isEmpty() && !c.payMonth2.trimmed().isEmpty()) {
        where += QStringLiteral(" and PayMonth between ? and ?");
        p << c.payMonth1.trimmed() << c.payMonth2.trimmed();
    }
    if (!c.year.trimmed().isEmpty()) {
        where += QStringLiteral(" and substr(PayMonth,1,4)=?");
        p << c.year.trimmed();
    }
    if (!c.unitInsureCode.trimmed().isEmpty()) {
        where += QStringLiteral(" and UnitInsurecode=?");
        p << c.unitInsureCode.trimmed();
    }
    if (!c.prsInsureCode.trimmed().isEmpty()) {
        where += QStringLiteral(" and PrsInsureCode=?");
        p << c.prsInsureCode.trimmed();
    }
    if (!c.unitId.trimmed().isEmpty()) {
        where += QStringLiteral(" and UnitID=?");
        p << c.unitId.trimmed();
    }
    if (!c.chargeBy.trimmed().isEmpty()) {
        QString t = c.chargeBy.trimmed();
        // The backslash has to be doubled first; done last, it would also double those put before
        // % and _. A typed "A_1" becomes "A\_1%" and matches the underscore literally.
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
        t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
        where += QStringLiteral(" and exists (select 1 from E_UnitInfo u where u.UnitID=B_A01Recv.UnitID and "
                                "u.ChargeBy like ? escape '\\')");
        p << t + QLatin1Char('%');
    }
    if (c.stoppedOnly) {
        where += QStringLiteral(" and exists (select 1 from B_A01PrsChange x where x.PrsID=B_A01Recv.PrsID and "
                                "substr(x.TheMonth,1,4)=? and x.boolEffect='1' and x.AddDelType=?)");
        // The year is bound a second time here, for the change table; its first use filters
        // PayMonth.
        p << c.year.trimmed() << QStringLiteral("减少");
    }
    QSqlQuery q;
    // Ordering by insurance number is needed below, where a new person is recognised by comparing
    // with the last one only.
    if (!OpenQuery(q, QStringLiteral("select PrsInsureCode, PayMonth, PrsCode, UnitInsurecode, EmpCode, PrsName, UnitName, "
                                     "BasePay, PrsPay, UnitPay from B_A01Recv where %1 and PrsInsureCode is not null "
                                     "order by PrsInsureCode, PayMonth, ID")
                           .arg(where),
                   p, error, true))
        return out;
    // Received rows per person and calendar month.
    QStringList persons;
    QHash<QString, std::vector<SearchLine>> rows;
    while (q.next()) {
        SearchLine l;
        l.prsInsureCode = q.value(0).toString();
        l.payMonth = q.value(1).toString();
        // "202403" gives "03"; the year is dropped, so March of two years falls into the same
        // group, the earlier pay month first.
        l.month = l.payMonth.mid(4, 2);
        l.received = true;
        l.prsCode = q.value(2).toString();
        l.unitInsureCode = q.value(3).toString();
        l.empCode = q.value(4).toString();
        l.prsName = q.value(5).toString();
        l.unitName = q.value(6).toString();
        l.basePay = MoneyFromVariant(q.value(7)).toString(2);
        l.prsPay = MoneyFromVariant(q.value(8)).toString(2);
        l.unitPay = MoneyFromVariant(q.value(9)).toString(2);
        if (persons.isEmpty() || persons.last() != l.prsInsureCode)
            persons << l.prsInsureCode;
        // The separator keeps number and month apart, so that "12" with "03" cannot give the same
        // key as "120" with "3".
        rows[l.prsInsureCode + QLatin1Char('\x1f') + l.month].push_back(l);
    }
    const QStringList months = TemplateMonths();
    // The template decides which months appear: a received row whose month is not in it is left
    // out of the result.
    for (const QString& person : persons)
        for (const QString& m : months) {
            const auto it = rows.constFind(person + QLatin1Char('\x1f') + m);
            if (it == rows.constEnd()) {
                // Only month and insurance number are filled; received stays false and marks the
                // line as a gap.
                SearchLine empty;
                empty.month = m;
                empty.prsInsureCode = person;
                out.push_back(empty);
            } else {
                for (const SearchLine& l : it.value())
                    out.push_back(l);
            }
        }
    return out;
}

}  // namespace recv
