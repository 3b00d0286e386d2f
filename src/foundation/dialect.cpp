/*
 * Builds the SQL fragments that differ between PostgreSQL and SQLite, does yyyyMM month arithmetic
 * both as SQL text and in C++, and reads the server's date. The engine-dependent builders ask
 * serverIsPg at each call, so a fragment fits the connection of that moment. Month arithmetic on
 * both sides turns a month into one running number, year*12+month-1, shifts or subtracts it and,
 * for a shift, turns it back. Date reads go through ReadServerQDate, which reports failure
 * silently; GetServerQDate adds the message box and the fallback.
 */
#include "foundation/dialect.h"

#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QDateTime>

static bool serverIsPg()
{
    // An open connection decides; the configured DBType counts only while none is open, so text
    // can be built before connecting.
    if (Connection().isOpen())
        return IsPostgres();
    return DBType == DBTypeServer;
}

QString SqlNowFunc()
{
    return serverIsPg() ? QStringLiteral("localtimestamp(0)") : QStringLiteral("datetime('now','localtime')");
}

QString SqlTodayFunc()
{
    return serverIsPg() ? QStringLiteral("current_date") : QStringLiteral("date('now','localtime')");
}

QString SqlDateQuote() { return QStringLiteral("'"); }

QString SqlDatePart(const QString& part) { return part; }

QString SqlBoolValue(const QString& value)
{
    return value.toUpper() == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
}

// On PostgreSQL expr must be of a text type, since '' cannot be read as a number or a date.
QString SqlIsNullExpr(const QString& expr) { return QStringLiteral("coalesce(") + expr + QStringLiteral(",'')"); }

QString SqlIntToText(const QString& expr) { return QStringLiteral("cast(") + expr + QStringLiteral(" as varchar(20))"); }

QString SqlDateText(const QString& dateExpr)
{
    if (serverIsPg())
        return QStringLiteral("to_char(") + dateExpr + QStringLiteral(",'YYYY-MM-DD')");
    // Relies on SQLite date values being text that begins with yyyy-MM-dd; a time behind it is cut
    // off.
    return QStringLiteral("substr(") + dateExpr + QStringLiteral(",1,10)");
}

static QString monthIndexExpr(const QString& m)
{
    return QStringLiteral("(cast(substr(%1,1,4) as integer)*12+cast(substr(%1,5,2) as integer)-1)").arg(m);
}

// True for six digits with a month 01..12 and a year from 0001: the months
// monthIndex reads (the casts of the month expressions then cannot fail).
static QString validMonthExpr(const QString& m)
{
    return QStringLiteral("(length(%1)=6 and trim(%1,'0123456789')='' and substr(%1,5,2) between '01' and '12' and "
                          "substr(%1,1,4)<>'0000')")
        .arg(m);
}

// 200711 plus 3: 2007*12+10 = 24094, shifted 24097; /12 gives 2008, the remainder 1 plus 1 gives
// month 2, so '200802'. The parentheses round the count keep a negative one valid SQL.
static QString monthAddExpr(const QString& monthExpr, int count)
{
    const QString idx = QStringLiteral("(%1+(%2))").arg(monthIndexExpr(monthExpr)).arg(count);
    const QString year = QStringLiteral("(%1/12)").arg(idx);
    // The modulo is joined on after arg() has run, because "%12" in a pattern would be taken for a
    // placeholder. Below, the arg() with several strings fills them in one pass and leaves this
    // "%12" alone.
    const QString mon = QLatin1Char('(') + idx + QStringLiteral("%12+1)");
    return QStringLiteral("(%1||case when %2<10 then '0' else '' end||%3)")
        .arg(SqlIntToText(year), mon, SqlIntToText(mon));
}

QString SqlMonthAddExpr(const QString& monthExpr, int count)
{
    // With no else branch, a text that is no valid month gives NULL.
    return QStringLiteral("(case when %1 then %2 end)").arg(validMonthExpr(monthExpr), monthAddExpr(monthExpr, count));
}


QString SqlMonthAddExpr(const QString& monthExpr, const QString& count)
{
    return SqlMonthAddExpr(monthExpr, count.trimmed().toInt());
}

QString SqlMonthDiffExpr(const QString& fromMonthExpr, const QString& toMonthExpr)
{
    // Excludes the starting month, unlike MonthCount: 200711 to 200802 gives 24097-24094 = 3 here
    // and 4 there. The month texts are not checked first.
    return QStringLiteral("(%1-%2)").arg(monthIndexExpr(toMonthExpr), monthIndexExpr(fromMonthExpr));
}

static bool g_serverDateFails = false;

void SetServerDateReadFails(bool fails) { g_serverDateFails = fails; }

QDate ReadServerQDate(QString* error)
{
    bool ok = false;
    // The test seam skips the query and leaves ok false, so it takes the same path as a failed
    // read.
    const QVariant v = g_serverDateFails ? QVariant() : GetValue(QStringLiteral("select ") + SqlNowFunc(), {}, &ok);
    if (ok) {
        // The value may arrive as a date-time or as text; text that the general conversion does
        // not take is parsed by the exact pattern.
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return dt.date();
    }
    if (error)
        *error = Connection().isOpen() ? QStringLiteral("无法读取服务器日期") : QStringLiteral("数据库未连接");
    return QDate();
}

QDate GetServerQDate()
{
    QString error;
    const QDate today = ReadServerQDate(&error);
    if (today.isValid())
        return today;
    MsgBox(error, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
    return QDate::currentDate();
}

QString GetServerDate() { return GetServerQDate().toString(QStringLiteral("yyyy-MM-dd")); }

QString GetServerMonth() { return GetServerQDate().toString(QStringLiteral("yyyyMM")); }

// Leaves *idx untouched on failure. The smallest month accepted, 000101, has index 12.
static bool monthIndex(const QString& month, int* idx)
{
    if (month.size() != 6)
        return false;
    for (QChar c : month)
        if (!c.isDigit())
            return false;
    const int y = month.left(4).toInt();
    const int m = month.mid(4, 2).toInt();
    if (y < 1 || m < 1 || m > 12)
        return false;
    *idx = y * 12 + (m - 1);
    return true;
}

bool IsMonthStr(const QString& month)
{
    int i;
    return monthIndex(month, &i);
}

QString IncMonthStr(const QString& month, int count, bool* ok)
{
    int idx = 0;
    if (!monthIndex(month, &idx)) {
        if (ok)
            *ok = false;
        return QString();
    }
    idx += count;
    // An index below 12 would fall in year 0, which monthIndex refuses: 000101 shifted by -1 gives
    // 11, hence an empty text and *ok false.
    if (ok)
        *ok = idx >= 12;
    if (idx < 12)
        return QString();
    return QStringLiteral("%1%2").arg(idx / 12, 4, 10, QLatin1Char('0')).arg(idx % 12 + 1, 2, 10, QLatin1Char('0'));
}

QString IncMonthStr(const QString& month, const QString& count, bool* ok)
{
    bool good = false;
    const int n = count.trimmed().toInt(&good);
    if (!good) {
        if (ok)
            *ok = false;
        return QString();
    }
    return IncMonthStr(month, n, ok);
}

QString MonthCount(const QString& fromMonth, const QString& toMonth)
{
    int a = 0, b = 0;
    if (!monthIndex(fromMonth, &a) || !monthIndex(toMonth, &b))
        return QStringLiteral("1");
    // The added 1 counts both end months, so the same month twice gives "1" and a range reversed
    // by one month gives "0".
    return QString::number(b - a + 1);
}

QString SqlMoneySum(const QString& expr, int scale)
{
    // Bounds the scale to the decimals a Decimal can hold, and units to 100000000. In both
    // patterns expr is filled in first, so it must not contain "%1" or the like, which the next
    // arg() would fill.
    scale = qBound(0, scale, 8);
    if (serverIsPg())
        return QStringLiteral("round(sum(round(cast(%1 as numeric),%2)),%2)").arg(expr).arg(scale);
    // whole units of the last decimal are summed exactly as integral values
    qint64 units = 1;
    for (int i = 0; i < scale; ++i)
        units *= 10;
    // Ten values of 0.10 at scale 2: each becomes round(0.10*100) = 10, the sum is 100, and
    // 100/100.0 gives 1.0. The ".0" behind the units keeps the division from being an integer one.
    return QStringLiteral("round(sum(round((%1)*%2))/%2.0,%3)").arg(expr).arg(units).arg(scale);
}

static QString sqlYearOf(const QString& dateExpr)
{
    if (serverIsPg())
        return QStringLiteral("cast(extract(year from %1) as integer)").arg(dateExpr);
    return QStringLiteral("cast(strftime('%Y',%1) as integer)").arg(dateExpr);
}

QString SqlYearBoundaries(const QString& fromDateExpr, const QString& toDateExpr)
{
    return QStringLiteral("(%1-%2)").arg(sqlYearOf(toDateExpr), sqlYearOf(fromDateExpr));
}

QString SqlPrsAgeExpr(const QString& birthdayExpr)
{
    // The age therefore goes up on 1 January, not on the birthday.
    return SqlYearBoundaries(birthdayExpr, SqlTodayFunc());
}
