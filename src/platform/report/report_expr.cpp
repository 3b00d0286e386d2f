/*
 * Evaluates the expressions written in brackets inside report texts and turns their values into
 * printable strings. ExpandText() cuts a text into plain parts and bracketed parts, hands each
 * bracketed part to EvaluateExpression(), and renders the result with FormatValue(). Evaluation is
 * a recursive-descent Parser that computes values while it reads, without building a tree, and
 * asks an ExprContext for fields, variables, aggregates and page numbers. Failure travels up as a
 * false return, so an output value counts only after a true one. CheckExpressions() runs the same
 * Parser over a stand-alone context, which lets a layout text be tested without data.
 */
#include "platform/report/report_expr.h"

#include "platform/report/money_words.h"

namespace report {

// Maps a database or Qt value onto the few types the expressions know. An invalid or null variant
// gives a default Value, and a type without a case of its own becomes its string form.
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
        // Midnight is filled in so that dates and date-times share one member and compareValues()
        // can order them against each other.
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
        // Booleans become the texts "1" and "0", which truthy() tells apart when the field is an
        // IIF condition.
        return ofText(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    default:
        return ofText(v.toString());
    }
}

// Callers have to test isValid() on the result: dates, bytes, nulls and texts that are not numeric
// all end up as an invalid Decimal. Numeric text does count as a number, which is why '2' * 3
// gives 6.
Decimal Value::toDecimal() const
{
    if (type == Number)
        return number;
    if (type == Text)
        return Decimal::fromString(text);
    return Decimal();
}

// Doubles the inner quotes and adds the outer ones, the exact reverse of how primary() reads a
// literal: it's becomes 'it''s' and is read back as it's.
QString QuoteText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

namespace {

// The dot and the '#' belong to names, so a dotted name or PAGE# is read as one identifier. Digits
// are accepted too, but not in first place, because primary() tests for a number before it tests
// for a name.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('#');
}

// One parser serves one pass over one string. The grammar methods share the cursor m_pos and move
// it forward only; after a false return the cursor and the output are left wherever parsing
// stopped, so neither can be reused.
class Parser
{
public:
    Parser(const QString& s, const ExprContext& ctx, int depth) : m_s(s), m_ctx(ctx), m_depth(depth) {}

    // Succeeds only if the whole text is used up. "Amount 2" fails here even though Amount was
    // read, and by then *out may already hold that partial value.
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
    // Skips spaces but does not consume the character it finds; the caller advances m_pos itself.
    bool at(QChar c)
    {
        skip();
        return m_pos < m_s.size() && m_s[m_pos] == c;
    }

    // The source text of one argument, up to the matching ',' or ')'.
    QString argumentText()
    {
        // Brackets of both kinds share one depth counter, and a doubled quote toggles the flag
        // twice, so it stays inside the literal. In IIF(A, 'x,y', SUM(B)) the quoted comma splits
        // nothing. The loop stops on the delimiter without consuming it, since the caller must see
        // which one it was.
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

    // ---- operators, loosest first: comparison, + - & (joining), * / ----

    bool expr(Value* out)
    {
        if (!additive(out))
            return false;
        skip();
        // Two-character operators come first, otherwise "<=" would match "<" and leave a stray "="
        // behind.
        static const char* const ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char* op : ops) {
            const QLatin1String o(op);
            if (m_s.mid(m_pos, o.size()) != o)
                continue;
            m_pos += int(o.size());
            Value right;
            if (!additive(&right))
                return false;
            const int c = compareValues(*out, right);
            bool r = false;
            if (o == QLatin1String("<>"))
                r = c != 0;
            else if (o == QLatin1String("<="))
                r = c <= 0;
            else if (o == QLatin1String(">="))
                r = c >= 0;
            else if (o == QLatin1String("="))
                r = c == 0;
            else if (o == QLatin1String("<"))
                r = c < 0;
            else
                r = c > 0;
            *out = Value::ofNumber(Decimal::fromInt(r ? 1 : 0));
            // Returning after one comparison means they do not chain: in A < B < C the second "<"
            // is left over and parseAll() fails. Parentheses make it possible, as in (A < B) = 1,
            // because a comparison yields the number 1 or 0.
            return true;
        }
        return true;
    }

    bool additive(Value* out)
    {
        if (!term(out))
            return false;
        for (;;) {
            skip();
            if (m_pos >= m_s.size())
                return true;
            const QChar c = m_s[m_pos];
            const bool plus = c == QLatin1Char('+'), minus = c == QLatin1Char('-') || c == QChar(0x2212),
                       join = c == QLatin1Char('&');
            if (!plus && !minus && !join)
                return true;
            ++m_pos;
            Value right;
            if (!term(&right))
                return false;
            const Decimal a = out->toDecimal(), b = right.toDecimal();
            // '&' joins even two numbers, while '+' joins only if one side is not numeric: 1 & 2
            // gives the text 12, 1 + 2 gives 3. A null side is not numeric either, so null + 5
            // gives the text 5. For '-' there is no such way out, and the expression fails.
            if (join || (plus && (!a.isValid() || !b.isValid()))) {   // texts are joined
                *out = Value::ofText(FormatValue(*out, QString()) + FormatValue(right, QString()));
                continue;
            }
            if (!a.isValid() || !b.isValid())
                return false;
            const Decimal r = plus ? a + b : a - b;
            if (!r.isValid())
                return false;
            *out = Value::ofNumber(r);
        }
    }

    bool term(Value* out)
    {
        if (!unary(out))
            return false;
        for (;;) {
            skip();
            if (m_pos >= m_s.size())
                return true;
            const QChar c = m_s[m_pos];
            const bool times = c == QLatin1Char('*') || c == QChar(0x00D7), divide = c == QLatin1Char('/') || c == QChar(0x00F7);
            if (!times && !divide)
                return true;
            ++m_pos;
            Value right;
            if (!unary(&right))
                return false;
            // Both sides must be numeric here; a text, a null or a zero divisor makes the result
            // invalid and ends the parse with false.
            const Decimal a = out->toDecimal(), b = right.toDecimal();
            const Decimal r = times ? a * b : divideDecimals(a, b);
            if (!r.isValid())
                return false;
            *out = Value::ofNumber(r);
        }
    }

    bool unary(Value* out)
    {
        skip();
        if (m_pos < m_s.size() && (m_s[m_pos] == QLatin1Char('-') || m_s[m_pos] == QChar(0x2212)) &&
            !(m_pos + 1 < m_s.size() && (m_s[m_pos + 1].isDigit() || m_s[m_pos + 1] == QLatin1Char('.')))) {
            // Reached for a minus before a name, a parenthesis or another minus. A '-' directly
            // before a digit or a dot is left to primary(), which takes it into the literal: in
            // 5--3 the first minus is the operator and the second belongs to -3, giving 8.
            ++m_pos;
            if (!unary(out))
                return false;
            // Negation is done as zero minus the operand, so -(2 + 3) is 0 - 5, and an operand
            // that is not numeric fails.
            const Decimal d = out->toDecimal();
            if (!d.isValid())
                return false;
            *out = Value::ofNumber(Decimal::fromInt(0) - d);
            return true;
        }
        if (at(QLatin1Char('('))) {
            ++m_pos;
            if (!expr(out) || !at(QLatin1Char(')')))
                return false;
            ++m_pos;
            return true;
        }
        return primary(out);
    }

    bool primary(Value* out)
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
                    // The doubled quote has to be tested before the closing one, or 'it''s' would
                    // end after "it". A literal still open at the end of the text is a failure.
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
            // The inner text goes through EvaluateExpression() rather than expr(), which adds its
            // lookup of the whole text as a field name. That makes [Amount 2] * 3 work although
            // the name contains a space.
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
            // Takes every digit and dot in a row and leaves it to Decimal::fromString() to decide
            // whether they form a number.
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
        // A name followed by a parenthesis is treated as a function without asking the context, so
        // a field or variable of the same name does not get in the way.
        if (at(QLatin1Char('(')))
            return call(name, out);
        return identifier(name, out);
    }

    // The order of lookup decides who wins: field, then variable, then built-in. A dataset field
    // called Date therefore hides the built-in DATE.
    bool identifier(const QString& name, Value* out)
    {
        if (m_ctx.field(name, out))
            return true;
        QString varExpr;
        if (m_ctx.variable(name, &varExpr)) {
            // Variables may refer to other variables, and the depth stops such a chain. A variable
            // a whose expression is a fails at depth 9; the level above then falls back to plain
            // text and yields the text a.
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

    // Evaluates a variable or a function argument one level deeper. Blank text succeeds with a
    // default Value, and unlike EvaluateExpression() there is no fallback to a field name, so a
    // name with a space needs brackets inside an argument.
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

    // Expects the name in upper case; both callers convert it. It serves the bare form and,
    // through call(), the form with empty parentheses, such as PAGE().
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

    // Collects the arguments as source text first and evaluates them later, because some functions
    // must not evaluate all of them, or not here.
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
            // SUM and AVG need something to work on, whereas COUNT may stand without an argument.
            // The text is passed on unevaluated, since its value depends on the rows the context
            // aggregates over.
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
            // A value that is not numeric prints as empty text instead of failing the expression.
            const Decimal d = v.toDecimal();
            *out = Value::ofText(d.isValid() ? ChineseMoneyUpper(d) : QString());
            return true;
        }
        if (n == QLatin1String("IIF")) {
            if (args.size() != 3)
                return false;
            bool ok = false;
            // Only the chosen branch is evaluated, so IIF(Qty = 0, 0, Amount / Qty) is fine for a
            // zero Qty: the division that would fail is never parsed.
            const Value cond = EvaluateExpressionAtDepth(args.value(0), ok);
            if (!ok)
                return false;
            *out = EvaluateExpressionAtDepth(args.value(truthy(cond) ? 1 : 2), ok);
            return ok;
        }
        if (n == QLatin1String("FORMAT") || n == QLatin1String("FORMATFLOAT")) {
            // FORMAT(value, 'N2') in the cells' value formats;
            // FORMATFLOAT('#,##0.00', value) in a number picture
            if (args.size() != 2)
                return false;
            const bool picture = n == QLatin1String("FORMATFLOAT");
            bool ok = false;
            const Value v = EvaluateExpressionAtDepth(args.value(picture ? 1 : 0), ok);
            if (!ok)
                return false;
            const Value f = EvaluateExpressionAtDepth(args.value(picture ? 0 : 1), ok);
            // The format must evaluate to text, which in practice means writing it in quotes.
            if (!ok || f.type != Value::Text)
                return false;
            QString format = f.text;
            if (picture) {
                // Only the comma and the digits after the dot matter in a picture. '#,##0.00' has
                // 8 characters with the dot at index 5, so 8 - 5 - 1 = 2 decimals and the format
                // becomes M2; '0.0' becomes N1.
                const int dot = int(format.indexOf(QLatin1Char('.')));
                const int decimals = dot < 0 ? 0 : int(format.size()) - dot - 1;
                format = (format.contains(QLatin1Char(',')) ? QStringLiteral("M") : QStringLiteral("N")) + QString::number(decimals);
                if (!v.toDecimal().isValid())
                    return false;
            }
            *out = Value::ofText(FormatValue(v, format));
            return true;
        }
        // Any other name is accepted only with empty parentheses and only if it is a built-in.
        // PAGE(1) fails.
        if (args.isEmpty())
            return builtin(n, out);
        return false;
    }

    // Null, the number zero, empty text, "0" and "false" in any case count as false. Text is not
    // converted to a number first, so "0.0" is true, as are dates and bytes.
    static bool truthy(const Value& v)
    {
        if (v.type == Value::Number)
            return !v.number.isZero();
        if (v.type == Value::Text)
            return !v.text.isEmpty() && v.text != QLatin1String("0") && v.text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
        return v.type != Value::Null;
    }

    // Numbers as numbers, dates as dates, anything else as text.
    static int compareValues(const Value& a, const Value& b)
    {
        // Numeric texts are compared as numbers, so '10' is greater than '9'; in text order it
        // would be smaller.
        const Decimal x = a.toDecimal(), y = b.toDecimal();
        if (x.isValid() && y.isValid()) {
            const auto o = x <=> y;
            return o < 0 ? -1 : (o > 0 ? 1 : 0);
        }
        const bool da = a.type == Value::Date || a.type == Value::DateTime, db = b.type == Value::Date || b.type == Value::DateTime;
        if (da && db)
            return a.dateTime < b.dateTime ? -1 : (a.dateTime > b.dateTime ? 1 : 0);
        // Mixed types meet as text. A date against a text works because the default form
        // yyyy-MM-dd sorts in calendar order, and a null equals an empty text.
        const QString s = FormatValue(a, QString()), t = FormatValue(b, QString());
        return s < t ? -1 : (s > t ? 1 : 0);
    }

    // a / b with up to 8 decimals, trailing zeros dropped; invalid on a zero divisor
    static Decimal divideDecimals(const Decimal& a, const Decimal& b)
    {
        if (!a.isValid() || !b.isValid() || b.isZero())
            return Decimal();
        // Scales both sides by the same power of ten because dividedBy() gets an integer divisor.
        // For 1 / 0.25 the scale is 2, so p is 100 and the division is 100 / 25.
        qint64 p = 1;
        for (int i = 0; i < b.scale(); ++i)
            p *= 10;
        bool ok = false;
        const qint64 divisor = (b * Decimal::fromInt(p)).rounded(0).toString().toLongLong(&ok);
        if (!ok || divisor == 0)
            return Decimal();
        const Decimal q = (a * Decimal::fromInt(p)).dividedBy(divisor, 8);
        // Looks for the fewest decimals that keep the value: 1 / 8 stops at k = 3 with 0.125,
        // while 1 / 3 matches no k and keeps all 8. Without this the padding zeros could show up
        // wherever a number is printed without a format.
        for (int k = 0; k < 8 && q.isValid(); ++k)
            if (q.rounded(k) == q)
                return q.rounded(k);
        return q;
    }

    // Text and context are held by reference and must outlive the parser.
    const QString& m_s;
    const ExprContext& m_ctx;
    // Counts nested variables and function arguments together.
    int m_depth;
    int m_pos = 0;
};

// The test is case-sensitive because "MM" means months and "mm" minutes. A pattern of hours and
// minutes alone is not recognised and needs the "D:" prefix in FormatValue().
bool looksLikeDatePattern(const QString& f)
{
    return f.contains(QLatin1String("yy")) || f.contains(QLatin1String("MM")) || f.contains(QLatin1String("dd"));
}

}  // namespace

// The parser goes first, so a field whose name also parses, such as A-B, is read as a subtraction
// whenever both parts resolve. On failure the caller gets a default Value, not what the parser had
// read so far.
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

// Tries a number format first, then a date pattern, then the default form of the type. A format
// that does not suit the value is ignored rather than reported.
QString FormatValue(const Value& v, const QString& format)
{
    const QString f = format.trimmed();
    if (v.type == Value::Null || v.type == Value::Bytes)
        return QString();
    // Reads the digits after the format letter and keeps them within 0 to 8: N3 gives 3, N12 gives
    // 8, a bare N the default.
    auto decimals = [&](int def) {
        bool ok = false;
        const int n = f.mid(1).toInt(&ok);
        return ok ? qBound(0, n, 8) : def;
    };
    const QChar k = f.isEmpty() ? QChar() : f.at(0).toUpper();
    if (!f.isEmpty() && (k == QLatin1Char('N') || k == QLatin1Char('M') || f.compare(QLatin1String("CN"), Qt::CaseInsensitive) == 0)) {
        const Decimal d = v.toDecimal();
        // Falling through matters for patterns like "MM-dd", which also start with M: a date is
        // not numeric, so it gets past this block and reaches the date patterns.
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
        // Without a pattern, a date-time at exactly midnight prints as a date alone.
        return v.dateTime.time() == QTime(0, 0) ? v.dateTime.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                : v.dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        break;
    }
    if (!datePattern.isEmpty()) {   // dates kept as text
        // Cutting at 19 characters drops fractions of a second, and the second attempt takes just
        // the 10 characters of the date. Text that fits neither form is returned unchanged.
        QDateTime dt = QDateTime::fromString(v.text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(v.text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (dt.isValid())
            return dt.toString(datePattern);
    }
    return v.text;
}

// The one format applies to every bracketed value in the text; the plain parts are copied as they
// are. With N2 and a sum of 1234.5, "Total: [SUM(Amount)]" becomes "Total: 1234.50".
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
        // Depth lets brackets nest, as in [[Qty] * 2], and a ']' inside quotes does not close.
        // Quotes are tracked from the opening bracket on, so an apostrophe in the plain text has
        // no effect.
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
        // A part that cannot be evaluated stays in the output with its brackets, so it can be seen
        // on the page.
        out += ok ? FormatValue(v, format) : text.mid(open, close - open + 1);
        i = close + 1;
    }
    return out;
}

namespace {
// Every name stands for the number 1: only the form of an expression counts.
class FormContext : public ExprContext
{
public:
    bool field(const QString&, Value* value) const override
    {
        *value = Value::ofNumber(Decimal::fromInt(1));
        return true;
    }
    bool variable(const QString&, QString*) const override { return false; }
    Value aggregate(Aggregate, const QString&) const override { return Value::ofNumber(Decimal::fromInt(1)); }
};
}  // namespace

// Stops at the first faulty part and puts it, brackets included, into *bad, which may be null and
// is left alone on success. The bracket scan has to match the one in ExpandText(), or the two
// would disagree on where an expression ends.
bool CheckExpressions(const QString& text, QString* bad)
{
    const FormContext ctx;
    int i = 0;
    while (i < text.size()) {
        const int open = int(text.indexOf(QLatin1Char('['), i));
        if (open < 0)
            break;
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
            if (bad)
                *bad = text.mid(open);
            return false;
        }
        const QString inner = text.mid(open + 1, close - open - 1);
        Value v;
        // Uses the Parser directly because EvaluateExpression() would retry the text as a field
        // name, and FormContext accepts every field, so nothing would ever be rejected. Function
        // names are still checked: SUMM(Amount) fails.
        Parser p(inner, ctx, 0);
        if (inner.trimmed().isEmpty() || !p.parseAll(&v)) {
            if (bad)
                *bad = text.mid(open, close - open + 1);
            return false;
        }
        i = close + 1;
    }
    return true;
}

}  // namespace report
