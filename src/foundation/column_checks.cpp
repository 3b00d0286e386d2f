/*
 * Checks values against the declared schema columns before they are stored, and words each refusal
 * for the clerk. Row, typed-text and by-name checks lead to the CheckColumnValue that takes a
 * column, which chooses by type between the text, numeric and integer rules. Values go by
 * reference because a numeric one comes back rounded to its column's scale. Messages name a field
 * by the caller's caption, then by the open caption scopes, which form a stack through one shared
 * pointer, then by the column name.
 */
#include "foundation/column_checks.h"

#include "foundation/schema.h"
#include "foundation/typed_amount.h"

#include <QRegularExpression>
#include <limits>

namespace {

// Returned by reference so that a scope's constructor and destructor can repoint it; null while no
// scope is open.
ColumnCaptionScope*& innermostScope()
{
    static ColumnCaptionScope* scope = nullptr;
    return scope;
}

// The field as a message names it: as the clerk sees it (a window's label,
// a sheet's heading) when the caller or a caption scope gives that, else the
// column.
QString fieldPrefix(const QString& field, const QString& caption = QString())
{
    if (!caption.isEmpty())
        return caption;
    const QString shownAs = ColumnCaptionScope::CaptionOf(field);
    return shownAs.isEmpty() ? QStringLiteral("字段“%1”").arg(field) : shownAs;
}

// A value quoted in a message, shortened when long.
QString shown(const QString& value)
{
    return QLatin1Char('\'') + (value.size() > 40 ? value.left(40) + QStringLiteral("…") : value) + QLatin1Char('\'');
}

// The result is false in every case, so a check can end with "return fail(...)"; a null error
// drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Holds for n up to 18: 10^18 fits a qint64 and 10^19 does not. checkNumeric tests that range
// before calling.
Decimal powerOfTen(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return Decimal::fromInt(p);
}

// (`quoted`: the text the message quotes when it is not the value's own,
// as a clerk typed it)
bool checkNumeric(const schema::Column& c, QVariant& value, QString* error, const QString& caption,
                  const QString& quoted = QString())
{
    const QString text = quoted.isNull() ? value.toString() : quoted;
    // Floating values convert directly, others are read from their text. ParseAmount may already
    // have set an error without the caption; the refusals below overwrite it.
    Decimal d = (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
                    ? Decimal::fromVariant(value)
                    : ParseAmount(c.name, value.toString(), error);
    // The digits left before the decimal point: precision 18 and scale 2 give 16, so the absolute
    // value must stay below 10^16.
    const int whole = c.precision - c.scale;
    // a plain number too long to read exactly is out of the column's range
    if (!d.isValid() && !PlainNumberText(text).isEmpty())
        return fail(error, fieldPrefix(c.name, caption) + QStringLiteral("的值") + shown(text) +
                               QStringLiteral("超出范围（最多 %1 位整数）").arg(qMax(0, whole)));
    if (!d.isValid())
        return fail(error, fieldPrefix(c.name, caption) + QStringLiteral("的值") + shown(text) + QStringLiteral("不是有效的数值"));
    // Rounding comes before the range test because it can carry into a new digit: with precision 4
    // and scale 2, 99.996 becomes 100.00, which is not below 10^2 and is refused.
    d = d.rounded(c.scale);
    if (!d.isValid() || (whole >= 0 && whole <= 18 && !(d.abs() < powerOfTen(whole))))
        return fail(error, fieldPrefix(c.name, caption) + QStringLiteral("的值") + shown(text) +
                               QStringLiteral("超出范围（最多 %1 位整数）").arg(qMax(0, whole)));
    // The caller's value becomes the rounded one, so what gets stored is what was checked.
    value = d.toVariant();
    return true;
}

// Reads the value through its text and, unlike checkNumeric, leaves the caller's value as it was.
// Text such as "12.0" is refused, since toLongLong takes whole numbers only.
bool checkInteger(const schema::Column& c, QVariant& value, QString* error, const QString& caption)
{
    bool ok = false;
    const qlonglong n = value.toString().trimmed().toLongLong(&ok);
    // 3000000000 parses as a qlonglong but exceeds the 32-bit range, so it passes for BigInt and
    // fails for Integer.
    const bool inRange = c.type == schema::ColType::BigInt ||
                         (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max());
    if (!ok || !inRange)
        return fail(error, fieldPrefix(c.name, caption) + QStringLiteral("的值") + shown(value.toString()) +
                               QStringLiteral("不是有效的整数"));
    return true;
}

}  // namespace

// Keys are stored in lower case to match CaptionOf. A caption with nothing left after cleaning is
// not stored, so an outer scope or the column name can still serve.
ColumnCaptionScope::ColumnCaptionScope(const QHash<QString, QString>& captions) : m_outer(innermostScope())
{
    for (auto it = captions.begin(); it != captions.end(); ++it) {
        // a label as shown: without its colon and its access key
        QString c = it.value().trimmed();
        // "姓名(&N)：" loses "(&N)" here and its colon in the loop below, leaving "姓名"; a bare "&"
        // goes without the letter after it.
        c.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        while (c.endsWith(QStringLiteral("：")) || c.endsWith(QLatin1Char(':')))
            c.chop(1);
        if (!c.trimmed().isEmpty())
            m_captions.insert(it.key().toLower(), c.trimmed());
    }
    innermostScope() = this;
}

// Scopes must end in the reverse order of their creation, as nested local objects do; otherwise
// the shared pointer could be left on a destroyed scope.
ColumnCaptionScope::~ColumnCaptionScope() { innermostScope() = m_outer; }

// Searches from the innermost scope outwards, so an inner caption hides an outer one for the same
// column. An empty result makes fieldPrefix fall back to the column name.
QString ColumnCaptionScope::CaptionOf(const QString& column)
{
    const QString key = column.toLower();
    for (const ColumnCaptionScope* s = innermostScope(); s; s = s->m_outer)
        if (const auto it = s->m_captions.constFind(key); it != s->m_captions.constEnd())
            return it.value();
    return {};
}

Decimal ParseAmount(const QString& field, const QString& text, QString* error)
{
    // Decimal reads only plain decimal text: "1,234.50", "nan", "inf" and
    // "1e999" are no amounts.
    const Decimal d = Decimal::fromString(text);
    // The invalid amount is still returned, so callers can test isValid() even when they pass no
    // error pointer.
    if (!d.isValid())
        fail(error, fieldPrefix(field) + QStringLiteral("的值") + shown(text) + QStringLiteral("不是有效的数值"));
    return d;
}

bool CheckColumnValue(const QString& table, const QString& column, QVariant& value, QString* error,
                      const QString& caption)
{
    if (value.isNull() || !value.isValid())
        return true;
    const schema::Table* t = schema::Declared().find(table);
    const schema::Column* c = t ? t->column(column) : nullptr;
    // A table or column that the schema does not declare passes unchecked.
    return !c || CheckColumnValue(*c, value, error, caption);
}

// Null passes for every type, so a required field must be enforced elsewhere. Types without a case
// in the switch pass unchanged.
bool CheckColumnValue(const schema::Column& column, QVariant& value, QString* error, const QString& caption)
{
    if (value.isNull() || !value.isValid())
        return true;
    const schema::Column* c = &column;
    switch (c->type) {
    case schema::ColType::Text:
        // PostgreSQL cannot store the NUL character in text
        if (value.typeId() != QMetaType::QByteArray && value.toString().contains(QChar(0)))
            return fail(error, fieldPrefix(c->name, caption) + QStringLiteral("的内容含有不能保存的空字符"));
        return true;
    case schema::ColType::Varchar:
    case schema::ColType::Char: {
        if (value.typeId() == QMetaType::QByteArray)
            return true;
        const QString text = value.toString();
        if (text.contains(QChar(0)))
            return fail(error, fieldPrefix(c->name, caption) + QStringLiteral("的内容含有不能保存的空字符"));
        // characters as the engines count them (a character beyond the
        // basic plane is one, not two UTF-16 units)
        if (c->length > 0 && text.toUcs4().size() > c->length)
            return fail(error, fieldPrefix(c->name, caption) + QStringLiteral("的内容超过 %1 个字符").arg(c->length));
        return true;
    }
    case schema::ColType::Numeric:
        return checkNumeric(*c, value, error, caption);
    case schema::ColType::Integer:
    case schema::ColType::BigInt:
        return checkInteger(*c, value, error, caption);
    default:
        return true;
    }
}

// The check works on a copy, so rounding of a numeric value does not reach the caller; empty text
// passes.
bool CheckTypedText(const QString& table, const QString& column, const QString& caption, const QString& text,
                    QString* error)
{
    QVariant v = text;
    return text.isEmpty() || CheckColumnValue(table, column, v, error, caption);
}

// Takes both the typed text and the amount read from it: the text decides whether the field is
// empty and is quoted in messages, the amount is what gets bound. Blank text succeeds with a null
// value, and after a refusal *bound is null as well.
bool BindTypedNumber(const QString& table, const QString& column, const QString& caption, const QString& text,
                     const Decimal& amount, QVariant* bound, QString* error)
{
    *bound = QVariant();
    if (text.trimmed().isEmpty())
        return true;
    const schema::Table* t = schema::Declared().find(table);
    const schema::Column* declared = t ? t->column(column) : nullptr;
    if (declared && declared->type != schema::ColType::Numeric) {
        QVariant v = amount.toVariant();
        // The message from CheckColumnValue is replaced by one quoting what the clerk typed.
        if (!amount.isValid() || !CheckColumnValue(*declared, v, error, caption))
            return fail(error, fieldPrefix(column, caption) + QStringLiteral("的值") + shown(text.trimmed()) +
                                   QStringLiteral("不是有效的数值"));
        *bound = v;
        return true;
    }
    // a column not declared holds money
    const schema::Column money{column, schema::ColType::Numeric, 0, 18, 2};
    // An invalid amount goes in as an empty string; checkNumeric then uses the typed text to tell
    // a number that is too long from text that is no number.
    QVariant v = amount.isValid() ? amount.toVariant() : QVariant(QString());
    if (!checkNumeric(declared ? *declared : money, v, error, caption, text.trimmed()))
        return false;
    *bound = v;
    return true;
}

// Stops at the first refusal, when earlier numeric values may already have been rounded in place.
// Pairs run to the shorter of the two lists, and a missing caption counts as empty.
bool CheckRowValues(const QString& table, const QStringList& columns, QList<QVariant>& values, QString* error,
                    const QStringList& captions)
{
    for (int i = 0; i < columns.size() && i < values.size(); ++i)
        if (!CheckColumnValue(table, columns.at(i), values[i], error, captions.value(i)))
            return false;
    return true;
}

// Returns the end of a message for the caller to put after the field's name, or an empty string
// when there is no problem. An invalid amount also gives an empty string, so validity needs its
// own check. 0 and 99999999.99 pass; 100000000 does not.
QString BaseValueProblem(const Decimal& base)
{
    if (!base.isValid())
        return {};
    if (base.isNegative())
        return QStringLiteral("不能小于0");
    if (base >= Decimal::fromInt(100000000))
        return QStringLiteral("不能大于或等于100000000");
    return {};
}

// Works like BaseValueProblem, but the upper limit itself is allowed: 100 passes and 100.01 is
// refused.
QString RateValueProblem(const Decimal& rate)
{
    if (!rate.isValid())
        return {};
    if (rate.isNegative())
        return QStringLiteral("不能小于0");
    if (rate > Decimal::fromInt(100))
        return QStringLiteral("不能大于100");
    return {};
}
