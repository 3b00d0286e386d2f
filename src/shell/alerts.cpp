/*
 * Turns an alert kind into a SQL statement with bound values and counts the rows it finds. The day
 * counts come from the system settings, with a default where none is usable, and the date is the
 * server's unless the caller passes one. The helpers for yearly dates and for monthly wage days
 * build a condition and append its values to the same list, so placeholders and values must be
 * made in the same order. GetAlertCount wraps the statement that the alert window also uses, so
 * the count and the list follow the same rule.
 */
#include "shell/alerts.h"

#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QHash>
#include <QSqlDatabase>

#include <set>
#include <utility>
#include <vector>

namespace {

// Used when a setting is empty or not a number: 30 days for contracts, 5 for wages and 7 for any
// other name.
int defaultDays(const QString& name)
{
    if (name == QLatin1String("AlertPrsContractDayCount") || name == QLatin1String("AlertUnitContractDayCount"))
        return 30;
    if (name == QLatin1String("AlertSendWageDayCount"))
        return 5;
    return 7;
}

QString iso(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// "MM-dd" ranges met by the days today .. today+days, each range in the
// order of the calendar; 28 February of a common year also stands for 29
// February.
std::vector<std::pair<QString, QString>> monthDayRanges(const QDate& today, int days)
{
    std::vector<std::pair<QString, QString>> ranges;
    // A negative count means no days at all, while 0 still means today.
    if (days < 0)
        return ranges;
    // 366 days reach every month and day, so one range does and the loop below need not run over
    // several years.
    if (days >= 366) {
        ranges.emplace_back(QStringLiteral("01-01"), QStringLiteral("12-31"));
        return ranges;
    }
    const QDate last = today.addDays(days);
    QDate from = today;
    // Splits at the year's end, because "MM-dd" texts compare only within one year. From
    // 2024-12-28 with 7 days this gives 12-28 to 12-31 and then 01-01 to 01-04.
    while (from <= last) {
        QDate to = std::min(last, QDate(from.year(), 12, 31));
        QString end = to.toString(QStringLiteral("MM-dd"));
        // Only a range that ends on 28 February needs this; one that goes on into March already
        // includes the text 02-29.
        if (to.month() == 2 && to.day() == 28 && !QDate::isLeapYear(to.year()))
            end = QStringLiteral("02-29");
        ranges.emplace_back(from.toString(QStringLiteral("MM-dd")), end);
        from = to.addDays(1);
    }
    return ranges;
}

// Condition on the month and day of a date column.
QString anniversaryCondition(const QString& column, const QDate& today, int days, QVariantList& params)
{
    const auto ranges = monthDayRanges(today, days);
    // Without a range the condition must match nothing, and it adds no values.
    if (ranges.empty())
        return QStringLiteral("1=0");
    // Characters 6 to 10 of a yyyy-MM-dd text are the month and day.
    const QString md = QStringLiteral("substr(") + SqlDateText(column) + QStringLiteral(",6,5)");
    QStringList parts;
    for (const auto& r : ranges) {
        parts << md + QStringLiteral(" between ? and ?");
        params << r.first << r.second;
    }
    return QStringLiteral("(") + column + QStringLiteral(" is not null and (") + parts.join(QStringLiteral(" or ")) +
           QStringLiteral("))");
}

// Condition on a day-of-month column: the wage days whose next payment
// falls within today .. today+days (a day beyond a month's end is paid on
// its last day).
QString wageDayCondition(const QString& column, const QDate& today, int days, QVariantList& params)
{
    if (days < 0)
        return QStringLiteral("1=0");
    std::set<int> hit;
    // Today and the 62 days after it include at least one whole month, which already gives every
    // day from 1 to 31, so a longer span would add nothing.
    const int span = std::min(days, 62);
    for (int i = 0; i <= span; ++i) {
        const QDate d = today.addDays(i);
        hit.insert(d.day());
        // On the last day of a month the missing days count as well: 30 April adds 31, and 28
        // February of a common year adds 29, 30 and 31.
        if (d.day() == d.daysInMonth())
            for (int k = d.day() + 1; k <= 31; ++k)
                hit.insert(k);
    }
    QStringList parts;
    auto it = hit.begin();
    // Joins neighbouring days into ranges; the set is sorted, so one pass is enough. From 28 April
    // with 5 days the set is 1, 2, 3, 28, 29, 30, 31, which becomes 1 to 3 and 28 to 31.
    while (it != hit.end()) {
        const int a = *it;
        int b = a;
        ++it;
        while (it != hit.end() && *it == b + 1)
            b = *it++;
        parts << column + QStringLiteral(" between ? and ?");
        params << a << b;
    }
    return QStringLiteral("(") + parts.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

}  // namespace

const QStringList& AlertKinds()
{
    static const QStringList kinds = {QStringLiteral("LinkMan"),      QStringLiteral("Unit"),
                                      QStringLiteral("PrsContract"),  QStringLiteral("UnitContract"),
                                      QStringLiteral("SendWage"),     QStringLiteral("UnitPrsCount"),
                                      QStringLiteral("PrsAge"),       QStringLiteral("PrsFlow")};
    return kinds;
}

// Any whole number is accepted, including 0 and negative ones; the condition builders deal with
// those.
int AlertDayCount(const QString& settingName)
{
    const QString v = GetSysPara(settingName, QString()).trimmed();
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : defaultDays(settingName);
}

// An unknown kind gives an empty query without asking the server for its date.
AlertQuery GetAlertSQL(const QString& kind)
{
    if (!AlertKinds().contains(kind))
        return {};
    return GetAlertSQL(kind, GetServerQDate());
}

// Takes the date as an argument, so the result for a fixed day can be repeated. An unknown kind
// leaves the query empty.
AlertQuery GetAlertSQL(const QString& kind, const QDate& today)
{
    const int L = AlertDayCount(QStringLiteral("AlertLinkManDayCount"));
    const int U = AlertDayCount(QStringLiteral("AlertUnitDayCount"));
    const int P = AlertDayCount(QStringLiteral("AlertPrsContractDayCount"));
    const int C = AlertDayCount(QStringLiteral("AlertUnitContractDayCount"));
    const int W = AlertDayCount(QStringLiteral("AlertSendWageDayCount"));

    AlertQuery q;
    if (kind == QLatin1String("LinkMan")) {
        q.sql = QStringLiteral("select * from e_unitinfo where ") +
                anniversaryCondition(QStringLiteral("LinkPrsBirth"), today, L, q.params);
    } else if (kind == QLatin1String("Unit")) {
        // Built in two separate statements so that the values for Date1 surely go in before those
        // for Date2; inside one expression the order of the calls would not be fixed.
        const QString c1 = anniversaryCondition(QStringLiteral("Date1"), today, U, q.params);
        const QString c2 = anniversaryCondition(QStringLiteral("Date2"), today, U, q.params);
        q.sql = QStringLiteral("select * from e_unitinfo where ") + c1 + QStringLiteral(" or ") + c2;
    } else if (kind == QLatin1String("PrsContract")) {
        q.sql = QStringLiteral("select * from E_UnitPerson where ContractEndDate>=? and ContractEndDate<?");
        // The upper bound is the day after the last one and is excluded: 2025-03-01 with 30 days
        // gives up to but not including 2025-04-01. A negative count makes both bounds today, so
        // nothing matches.
        q.params << iso(today) << iso(today.addDays(std::max(P, -1) + 1));
    } else if (kind == QLatin1String("UnitContract")) {
        // ends within C days or has ended already
        q.sql = QStringLiteral("select * from E_UnitInfo where UnitState=? and ContractEndDate<?");
        // With a negative count the bound is today, which leaves only the contracts that have
        // already ended.
        q.params << QStringLiteral("正常") << iso(today.addDays(std::max(C, -1) + 1));
    } else if (kind == QLatin1String("SendWage")) {
        q.sql = QStringLiteral("select * from e_unitinfo where coalesce(boolchargeWage,'0')='1' and ") +
                wageDayCondition(QStringLiteral("WageDate"), today, W, q.params);
    } else if (kind == QLatin1String("UnitPrsCount")) {
        q.sql = QStringLiteral(
            "select * from b_unitmonthkpi where themonth in (select max(themonth) from b_unitmonthkpi) and "
            "FirstPrsCount<EndPrsCount*0.6");
    } else if (kind == QLatin1String("PrsAge")) {
        // born less than 16 calendar years before the current year
        q.sql = QStringLiteral("select * from e_unitperson where Birthday>=?");
        // Only the year of the date matters: any day in 2025 gives 2010-01-01.
        q.params << iso(QDate(today.year() - 15, 1, 1));
    } else if (kind == QLatin1String("PrsFlow")) {
        q.sql = QStringLiteral(
            "select * from B_PrsArchFlow where coalesce(boolEffect,'0')='1' and coalesce(boolCancel,'0')<>'1' and "
            "coalesce(boolArchEffect,'0')='0' and TOUnitID in (select UnitID from e_unitinfo where ChargeBy=?)");
        q.params << OperatorInfo.OprCode;
    }
    return q;
}

namespace {
// The table a kind counts in (the tables of areas not built yet may be missing).
bool alertTableExists(const QString& kind)
{
    // Only these two kinds are looked up; for the others the table is taken to exist. Names are
    // compared without regard to case, as databases differ in how they report them.
    static const QHash<QString, QString> tables = {{QStringLiteral("UnitPrsCount"), QStringLiteral("b_unitmonthkpi")},
                                                   {QStringLiteral("PrsFlow"), QStringLiteral("b_prsarchflow")}};
    const QString t = tables.value(kind);
    if (t.isEmpty())
        return true;
    for (const QString& name : Connection().tables())
        if (name.compare(t, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}  // namespace

int GetAlertCount(const QString& kind)
{
    const AlertQuery q = GetAlertSQL(kind);
    // A missing table counts as no alerts, instead of letting the statement fail.
    if (q.isEmpty() || !alertTableExists(kind))
        return 0;
    bool ok = false;
    // The derived table needs the alias t on some databases. The flag separates a failed statement
    // from a count of 0.
    const QVariant v = GetValue(QStringLiteral("select count(*) from (") + q.sql + QStringLiteral(") t"), q.params, &ok);
    if (!ok) {
        // report the failure the way a failing count does
        return GetRecordCount(q.sql, q.params);
    }
    return v.toInt();
}
