/*
 * Cuts and tests plain text, names the kind of a result column, and converts, checks and reads
 * identity numbers. SplitStr and CountItems share one walk over the delimiters, while
 * GetDelimitedItem does its own. Column kinds come from the declared schema first and from the
 * driver's value type only when the schema gives no answer. The identity functions build on each
 * other: the age comes from the birthday text, and the comparison key from the 15 to 18 digit
 * conversion, which also exists as an SQL expression that must give the same result.
 */
#include "foundation/text_helpers.h"

#include "foundation/dialect.h"
#include "foundation/schema.h"

#include <QDate>
#include <QLocale>
#include <QHash>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <vector>

// Blank text counts as missing, but text that is kept comes back with its spaces.
QString NvlStr(const QString& text, const QString& def) { return text.trimmed().isEmpty() ? def : text; }

QString IIFStr(bool condition, const QString& whenTrue, const QString& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

// The walk of the design: the text with one delimiter appended, cut at each
// delimiter; the rest starts one character after the delimiter's position.
static QStringList walkItems(const QString& text, const QString& delimiter)
{
    QStringList items;
    if (delimiter.isEmpty())
        return {text};
    // The appended delimiter closes the last item, so "a,b" gives a and b, "a," gives a and an
    // empty item, and empty text gives one empty item.
    QString work = text + delimiter;
    int pos;
    while ((pos = work.indexOf(delimiter)) >= 0) {
        items << work.left(pos);
        work = work.mid(pos + 1);
    }
    return items;
}

// Blank items are not counted: "a,,b" counts 2, though SplitStr returns 3 items for it.
int CountItems(const QString& text, const QString& delimiter)
{
    if (text.trimmed().isEmpty())
        return 0;
    int n = 0;
    for (const QString& item : walkItems(text, delimiter))
        if (!item.trimmed().isEmpty())
            ++n;
    return n;
}

QStringList SplitStr(const QString& text, const QString& delimiter) { return walkItems(text, delimiter); }

// The index starts at 1. For "a-b-c" and index 2 the result is "b", or "b-c" with wholeRest; an
// index past the last item gives an empty string.
QString GetDelimitedItem(const QString& text, const QString& delimiter, int index, bool wholeRest)
{
    if (delimiter.isEmpty() || !text.contains(delimiter))
        return index == 1 ? text : QString();
    QString work = text;
    for (int i = 1; i < index; ++i) {
        const int pos = work.indexOf(delimiter);
        if (pos < 0)
            return QString();
        work = work.mid(pos + delimiter.size());
    }
    const int pos = work.indexOf(delimiter);
    if (pos >= 0 && !wholeRest)
        return work.left(pos);
    return work;
}

bool IsFloatStr(const QString& text)
{
    bool ok = false;
    // The C locale keeps the decimal sign a point whatever the workstation's regional settings.
    QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

// The number must fit a 32-bit int: 2147483647 passes, 2147483648 does not.
bool IsIntStr(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

bool IsDateStr(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/MM/dd", "yyyy/M/d", "yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:mm:ss"})
        if (QDateTime::fromString(t, QLatin1String(f)).isValid() || QDate::fromString(t, QLatin1String(f)).isValid())
            return true;
    return false;
}

// "Int" stands for numbers with decimals too, so it does not promise a whole number.
QString FieldTypeName(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::UnknownType: return QStringLiteral("Unk");
    case QMetaType::QString:
    case QMetaType::QChar: return QStringLiteral("Str");
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Float:
    case QMetaType::Double: return QStringLiteral("Int");
    case QMetaType::Bool: return QStringLiteral("Bool");
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return QStringLiteral("Date");
    default: return QString();
    }
}

namespace {
// The kind of a declared column; none for a kind told by the value type.
std::optional<QString> declaredTypeName(const schema::Column& c)
{
    // Two different answers must stay apart: an empty string is final (an identity column has no
    // kind), while nullopt sends the caller on to the value type, as for a blob.
    switch (c.type) {
    case schema::ColType::Identity: return QString();
    case schema::ColType::Integer:
    case schema::ColType::BigInt:
    case schema::ColType::Numeric:
    case schema::ColType::Float: return QStringLiteral("Int");
    case schema::ColType::Varchar:
    case schema::ColType::Char:
    case schema::ColType::Text: return QStringLiteral("Str");
    case schema::ColType::Date:
    case schema::ColType::Timestamp: return QStringLiteral("Date");
    case schema::ColType::Blob: break;
    }
    return std::nullopt;
}
}  // namespace

// For a single field; FieldTypeNames applies the same order of rules to a whole record, so a
// change here belongs there too.
QString FieldTypeName(const QSqlField& field)
{
    if (field.isAutoValue())
        return QString();
    // a column of a declared table has the declared kind (SQLite reports
    // dates, times and decimals as text)
    if (!field.tableName().isEmpty()) {
        if (const schema::Table* t = schema::Declared().find(field.tableName())) {
            if (const schema::Column* c = t->column(field.name()))
                if (const std::optional<QString> name = declaredTypeName(*c))
                    return *name;
        }
    }
    return FieldTypeName(QMetaType::Type(field.metaType().id()));
}

QStringList FieldTypeNames(const QSqlRecord& record)
{
    // each table is looked up once and its columns by a hash: a list of two
    // hundred columns opens without two hundred walks over the schema
    struct Declared {
        QString table;
        QHash<QString, std::optional<QString>> kinds;   // lower-case column name -> kind
        // A table the schema does not declare is remembered as well, so it is not searched for
        // again at its next column.
        bool known = false;
    };
    std::vector<Declared> tables;
    QStringList out;
    out.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        // The empty entry keeps the list in step with the record's column positions.
        if (field.isAutoValue()) {
            out << QString();
            continue;
        }
        std::optional<QString> kind;
        const QString tableName = field.tableName();
        if (!tableName.isEmpty()) {
            auto it = std::find_if(tables.begin(), tables.end(),
                                   [&](const Declared& d) { return d.table.compare(tableName, Qt::CaseInsensitive) == 0; });
            if (it == tables.end()) {
                Declared d;
                d.table = tableName;
                if (const schema::Table* t = schema::Declared().find(tableName)) {
                    d.known = true;
                    d.kinds.reserve(qsizetype(t->columns.size()));
                    for (const schema::Column& c : t->columns)
                        d.kinds.insert(c.name.toLower(), declaredTypeName(c));
                }
                tables.push_back(std::move(d));
                // push_back may move the vector's storage, so the iterator is taken anew.
                it = tables.end() - 1;
            }
            // A column missing from the hash yields nullopt and so falls through to the value
            // type.
            if (it->known)
                kind = it->kinds.value(field.name().toLower());
        }
        out << (kind ? *kind : FieldTypeName(QMetaType::Type(field.metaType().id())));
    }
    return out;
}

// Only a length of 15 is converted. Any other text comes back as it is with *ok true, so *ok does
// not say that the number is valid; it turns false only for a non-digit among the 15.
QString IDCard15To18(const QString& id, bool* ok)
{
    if (ok)
        *ok = true;
    if (id.size() != 15)
        return id;
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    // Six region digits, the century 19 and the remaining nine make the 17 digits that the weights
    // cover.
    const QString body = id.left(6) + QStringLiteral("19") + id.mid(6, 9);
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const QChar c = body.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            if (ok)
                *ok = false;
            return id;
        }
        sum += (c.unicode() - '0') * weights[i];
    }
    // The remainder picks the check character by position: a sum of 167 leaves 2, and position 2
    // holds X.
    return body + QStringLiteral("10X98765432").at(sum % 11);
}

QString IDCard18To15(const QString& id)
{
    if (id.size() != 18)
        return id;
    // Drops the two century digits and the check character. IDCard15To18 restores the same number
    // only for a birth year of 19xx, as it always puts in 19.
    return id.left(6) + id.mid(8, 9);
}

// Upper case makes numbers ending in x and X equal as keys.
QString IDCardKey18(const QString& id)
{
    return IDCard15To18(id).toUpper();
}

// Builds the SQL twin of IDCard15To18 around a column or expression, which is repeated many times
// in the text. In the final pattern %11 is the SQL remainder by 11: it survives because arg() gets
// only two values, and a third would be put in its place. The +1 is there because substr counts
// from 1.
QString SqlIDCard15To18(const QString& c)
{
    // The 17 weights of IDCard15To18 without the 2 and 1 that belong to the century digits.
    static const int weights[15] = {7, 9, 10, 5, 8, 4, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    QString sum;
    for (int i = 0; i < 15; ++i) {
        // The century 19 goes in before the seventh digit as constants, at weights 2 and 1.
        if (i == 6)
            sum += QStringLiteral("+1*2+9*1");
        sum += QStringLiteral("%1cast(substr(%2,%3,1) as integer)*%4")
                   .arg(i == 0 ? QString() : QStringLiteral("+"), c)
                   .arg(i + 1)
                   .arg(weights[i]);
    }
    // Only fifteen digits are converted; any other value is left as it is
    // (a letter would make the digit casts fail on PostgreSQL).
    return QStringLiteral("(case when length(%1)=15 and trim(%1,'0123456789')='' then "
                          "substr(%1,1,6)||'19'||substr(%1,7,9)||substr('10X98765432',(%2)%11+1,1) else %1 end)")
        .arg(c, sum);
}

// Cuts the date out by position without checking it, so the result may be no real date; AgeOnDate
// finds that out when it parses the text.
QString GetBirthdayByIDCard(const QString& id)
{
    if (id.size() == 15)
        return QStringLiteral("19") + id.mid(6, 2) + QLatin1Char('-') + id.mid(8, 2) + QLatin1Char('-') + id.mid(10, 2);
    if (id.size() == 18)
        return id.mid(6, 4) + QLatin1Char('-') + id.mid(10, 2) + QLatin1Char('-') + id.mid(12, 2);
    return QString();
}

// A result of 0 has three meanings: no birthday for this length (*ok true), an impossible date
// (*ok false), or a birth in the current year.
int AgeOnDate(const QString& id, const QDate& today, bool* ok)
{
    if (ok)
        *ok = true;
    const QString b = GetBirthdayByIDCard(id);
    if (b.isEmpty())
        return 0;
    const QDate birth = QDate::fromString(b, QStringLiteral("yyyy-MM-dd"));
    if (!birth.isValid()) {
        if (ok)
            *ok = false;
        return 0;
    }
    // calendar-year boundaries between the birth date and today
    return today.year() - birth.year();
}

int GetAgeByIDCard(const QString& id, bool* ok)
{
    // Tested first so that the server date is asked for only when there is a birthday to compare.
    if (GetBirthdayByIDCard(id).isEmpty()) {
        if (ok)
            *ok = true;
        return 0;
    }
    return AgeOnDate(id, GetServerQDate(), ok);
}

// Checks the form alone, neither the birth date nor the check character. An X in either case is
// accepted only as the last of 18.
bool IsIdentityNumberForm(const QString& id)
{
    if (id.size() != 15 && id.size() != 18)
        return false;
    for (int i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        const bool lastOf18 = id.size() == 18 && i == 17;
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(lastOf18 && (c == QLatin1Char('X') || c == QLatin1Char('x'))))
            return false;
    }
    return true;
}
