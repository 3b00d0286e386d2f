#include "platform/report/report_expr.h"

#include "platform/report/money_words.h"

namespace report {

Value Value::fromVariant(const QVariant& v)
{
    Value r;
    if (!v.isValid() || v.isNull())
        return r;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long:
        return ofNumber(Decimal::fromVariant(v));
    case QMetaType::QDate:
        r.type = Date;
        r.dateTime = QDateTime(v.toDate(), QTime(0, 0));
        return r;
    case QMetaType::QDateTime:
        r.type = DateTime;
        r.dateTime = v.toDateTime();
        return r;
    case QMetaType::QByteArray:
        r.type = Bytes;
        r.bytes = v.toByteArray();
        return r;
    case QMetaType::Bool:
        return ofText(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    default:
        return ofText(v.toString());
    }
}

Decimal Value::toDecimal() const
{
    if (type == Number)
        return number;
    if (type == Text)
        return Decimal::fromString(text);
    return Decimal();
}

QString QuoteText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('#');
}

class Parser
{
public:
    Parser(const QString& s, const ExprContext& ctx, int depth) : m_s(s), m_ctx(ctx), m_depth(depth) {}

    bool parseAll(Value* out)
    {
        skip();
        if (!expr(out))
            return false;
        skip();
        return m_pos == m_s.size();
    }

private:
    void skip()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
    }
    bool at(QChar c)
    {
        skip();
        return m_pos < m_s.size() && m_s[m_pos] == c;
    }

    // The source text of one argument, up to the matching ',' or ')'.
    QString argumentText()
    {
        const int start = m_pos;
        int depth = 0;
        bool quoted = false;
        for (; m_pos < m_s.size(); ++m_pos) {
            const QChar c = m_s[m_pos];
            if (c == QLatin1Char('\''))
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == QLatin1Char('(') || c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == QLatin1Char(',') && depth == 0)
                break;
        }
        return m_s.mid(start, m_pos - start).trimmed();
    }

    bool expr(Value* out)
    {
        skip();
        if (m_pos >= m_s.size())
            return false;
        const QChar c = m_s[m_pos];
        if (c == QLatin1Char('\'')) {
            QString t;
            ++m_pos;
            while (m_pos < m_s.size()) {
                if (m_s[m_pos] == QLatin1Char('\'')) {
                    if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == QLatin1Char('\'')) {
                        t += QLatin1Char('\'');
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    *out = Value::ofText(t);
                    return true;
                }
                t += m_s[m_pos++];
            }
            return false;
        }
        if (c == QLatin1Char('[')) {   // [Field] written inside an expression
            ++m_pos;
            const QString inner = argumentText();
            if (!at(QLatin1Char(']')))
                return false;
            ++m_pos;
            bool ok = false;
            *out = EvaluateExpression(inner, m_ctx, &ok);
            return ok;
        }
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_pos + 1 < m_s.size() &&
                            (m_s[m_pos + 1].isDigit() || m_s[m_pos + 1] == QLatin1Char('.')))) {
            const int start = m_pos++;
            while (m_pos < m_s.size() && (m_s[m_pos].isDigit() || m_s[m_pos] == QLatin1Char('.')))
                ++m_pos;
            const Decimal d = Decimal::fromString(m_s.mid(start, m_pos - start));
            if (!d.isValid())
                return false;
            *out = Value::ofNumber(d);
            return true;
        }
        if (!isIdentChar(c))
            return false;
        const int start = m_pos;
        while (m_pos < m_s.size() && isIdentChar(m_s[m_pos]))
            ++m_pos;
        const QString name = m_s.mid(start, m_pos - start);
        if (at(QLatin1Char('(')))
            return call(name, out);
        return identifier(name, out);
    }

    bool identifier(const QString& name, Value* out)
    {
        if (m_ctx.field(name, out))
            return true;
        QString varExpr;
        if (m_ctx.variable(name, &varExpr)) {
            if (m_depth > 8)
                return false;
            bool ok = false;
            *out = EvaluateExpressionAtDepth(varExpr, ok);
            if (!ok)   // a variable that holds plain text
                *out = Value::ofText(varExpr);
            return true;
        }
        return builtin(name.toUpper(), out);
    }

    Value EvaluateExpressionAtDepth(const QString& text, bool& ok)
    {
        Value v;
        if (text.trimmed().isEmpty()) {
            ok = true;
            return v;
        }
        Parser p(text, m_ctx, m_depth + 1);
        ok = p.parseAll(&v);
        return v;
    }

    bool builtin(const QString& n, Value* out)
    {
        if (n == QLatin1String("PAGE") || n == QLatin1String("PAGE#"))
            *out = Value::ofNumber(Decimal::fromInt(m_ctx.page()));
        else if (n == QLatin1String("PAGES") || n == QLatin1String("TOTALPAGES#"))
            *out = Value::ofNumber(Decimal::fromInt(m_ctx.pages()));
        else if (n == QLatin1String("LINE") || n == QLatin1String("LINE#"))
            *out = Value::ofNumber(Decimal::fromInt(m_ctx.line()));
        else if (n == QLatin1String("DATE")) {
            out->type = Value::Date;
            out->dateTime = QDateTime(QDate::currentDate(), QTime(0, 0));
        } else if (n == QLatin1String("TIME"))
            *out = Value::ofText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        else if (n == QLatin1String("COUNT"))
            *out = m_ctx.aggregate(Aggregate::Count, QString());
        else
            return false;
        return true;
    }

    bool call(const QString& name, Value* out)
    {
        ++m_pos;   // '('
        QStringList args;
        skip();
        if (!at(QLatin1Char(')'))) {
            for (;;) {
                args << argumentText();
                if (at(QLatin1Char(','))) {
                    ++m_pos;
                    continue;
                }
                break;
            }
        }
        if (!at(QLatin1Char(')')))
            return false;
        ++m_pos;
        const QString n = name.toUpper();
        if (n == QLatin1String("SUM") || n == QLatin1String("AVG") || n == QLatin1String("COUNT")) {
            const Aggregate kind = n == QLatin1String("SUM") ? Aggregate::Sum
                                   : n == QLatin1String("AVG") ? Aggregate::Avg
                                                                : Aggregate::Count;
            if (kind != Aggregate::Count && args.value(0).isEmpty())
                return false;
            *out = m_ctx.aggregate(kind, args.value(0));
            return true;
        }
        if (n == QLatin1String("CNMONEY")) {
            bool ok = false;
            const Value v = EvaluateExpressionAtDepth(args.value(0), ok);
            if (!ok)
                return false;
            const Decimal d = v.toDecimal();
            *out = Value::ofText(d.isValid() ? ChineseMoneyUpper(d) : QString());
            return true;
        }
        if (args.isEmpty())
            return builtin(n, out);
        return false;
    }

    const QString& m_s;
    const ExprContext& m_ctx;
    int m_depth;
    int m_pos = 0;
};

bool looksLikeDatePattern(const QString& f)
{
    return f.contains(QLatin1String("yy")) || f.contains(QLatin1String("MM")) || f.contains(QLatin1String("dd"));
}

}  // namespace

Value EvaluateExpression(const QString& expression, const ExprContext& ctx, bool* ok)
{
    Value v;
    Parser p(expression, ctx, 0);
    bool good = p.parseAll(&v);
    if (!good)   // field names that are no identifiers ("Amount 2")
        good = ctx.field(expression.trimmed(), &v);
    if (ok)
        *ok = good;
    return good ? v : Value();
}

QString FormatValue(const Value& v, const QString& format)
{
    const QString f = format.trimmed();
    if (v.type == Value::Null || v.type == Value::Bytes)
        return QString();
    auto decimals = [&](int def) {
        bool ok = false;
        const int n = f.mid(1).toInt(&ok);
        return ok ? qBound(0, n, 8) : def;
    };
    const QChar k = f.isEmpty() ? QChar() : f.at(0).toUpper();
    if (!f.isEmpty() && (k == QLatin1Char('N') || k == QLatin1Char('M') || f.compare(QLatin1String("CN"), Qt::CaseInsensitive) == 0)) {
        const Decimal d = v.toDecimal();
        if (d.isValid()) {
            if (f.compare(QLatin1String("CN"), Qt::CaseInsensitive) == 0)
                return ChineseMoneyUpper(d);
            return d.toString(decimals(2), k == QLatin1Char('M'));
        }
    }
    QString datePattern;
    if (f.startsWith(QLatin1String("D:"), Qt::CaseInsensitive))
        datePattern = f.mid(2);
    else if (looksLikeDatePattern(f))
        datePattern = f;
    switch (v.type) {
    case Value::Number:
        return v.number.toString();
    case Value::Date:
        return v.dateTime.date().toString(datePattern.isEmpty() ? QStringLiteral("yyyy-MM-dd") : datePattern);
    case Value::DateTime:
        if (!datePattern.isEmpty())
            return v.dateTime.toString(datePattern);
        return v.dateTime.time() == QTime(0, 0) ? v.dateTime.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                : v.dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        break;
    }
    if (!datePattern.isEmpty()) {   // dates kept as text
        QDateTime dt = QDateTime::fromString(v.text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(v.text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (dt.isValid())
            return dt.toString(datePattern);
    }
    return v.text;
}

QString ExpandText(const QString& text, const QString& format, const ExprContext& ctx)
{
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = int(text.indexOf(QLatin1Char('['), i));
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        int depth = 0, close = -1;
        bool quoted = false;
        for (int j = open; j < text.size(); ++j) {
            const QChar c = text[j];
            if (c == QLatin1Char('\''))
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0) {
                close = j;
                break;
            }
        }
        if (close < 0) {
            out += text.mid(open);
            break;
        }
        const QString inner = text.mid(open + 1, close - open - 1);
        bool ok = false;
        const Value v = EvaluateExpression(inner, ctx, &ok);
        out += ok ? FormatValue(v, format) : text.mid(open, close - open + 1);
        i = close + 1;
    }
    return out;
}

}  // namespace report
