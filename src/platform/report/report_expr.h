#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "foundation/decimal.h"

// Expressions inside report texts: "[Field]", "[OprName]", "[SUM(Amount)]",
// "[CNMONEY(SUM(Amount))]", "[PAGE]", "[PAGES]", "[DATE]", "[TIME]", "[LINE]",
// literals ('text', 12.5), and computed ones: + - * / on exact decimals
// (also the signs − × ÷), parentheses, comparisons (= <> < > <= >=, giving
// 1 or 0), "&" or "+" between texts to join them, IIF(condition, then,
// else), FORMAT(value, 'N2') in the value formats below and
// FORMATFLOAT('#,##0.00', value). A bracket whose content resolves to
// nothing (or divides by zero) is printed as written.
namespace report {

struct Value {
    enum Type { Null, Text, Number, Date, DateTime, Bytes };
    Type type = Null;
    QString text;
    Decimal number;
    QDateTime dateTime;
    QByteArray bytes;

    static Value fromVariant(const QVariant& v);
    static Value ofText(const QString& t) { Value v; v.type = Text; v.text = t; return v; }
    static Value ofNumber(const Decimal& d) { Value v; v.type = d.isValid() ? Number : Null; v.number = d; return v; }
    Decimal toDecimal() const;   // numbers, and texts that read as numbers
};

enum class Aggregate { Sum, Count, Avg };

// What an expression can see: the current row, the variables, the rows of the
// current scope for aggregates, and the page.
class ExprContext
{
public:
    virtual ~ExprContext() = default;
    virtual bool field(const QString& name, Value* value) const = 0;
    // The expression text of a variable of the layout or set by the caller.
    virtual bool variable(const QString& name, QString* expression) const = 0;
    // argument: the source text of the aggregated expression (empty for COUNT()).
    virtual Value aggregate(Aggregate kind, const QString& argument) const = 0;
    virtual int page() const { return 1; }
    virtual int pages() const { return 1; }
    virtual int line() const { return 0; }   // 1-based number of the data row
};

// Evaluates an expression without brackets; *ok false when it does not resolve.
Value EvaluateExpression(const QString& expression, const ExprContext& ctx, bool* ok = nullptr);
// The text with every [expression] replaced by its value in the given format.
QString ExpandText(const QString& text, const QString& format, const ExprContext& ctx);
// A value as text: format "" (as stored), "N2", "M2" (thousands), "CN"
// (Chinese upper-case money), "D:yyyy-MM-dd" (or any pattern with yyyy/MM/dd).
QString FormatValue(const Value& value, const QString& format);
// False when a bracket of the text is no well-formed expression (or is not
// closed); *bad is then that bracket. Names are not looked up.
bool CheckExpressions(const QString& text, QString* bad = nullptr);
// An expression that stands for the text ("'O''Neil'"): report variables are
// expressions, so a caller's texts are quoted.
QString QuoteText(const QString& text);

}  // namespace report
