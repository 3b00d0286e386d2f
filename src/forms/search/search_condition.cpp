/*
 * Turns one row of a search form into an SQL fragment and joins up to three such fragments.
 * ReadQueryFields supplies the fields, and a field's type picks the operators and the value editor
 * to offer. BuildFieldCondition then takes the chosen field with the user's input and writes text
 * with placeholders plus the values to bind, and CombineConditionRows joins the results by their
 * logic. No search state is kept between calls. Type names are compared exactly, case included, so
 * a type spelled otherwise has no operators and yields no condition.
 */
#include "forms/search/search_condition.h"

#include "foundation/statements.h"

#include <QRegularExpression>
#include <QSqlQuery>

// A failed query returns an empty list, which the caller cannot tell from a table without fields.
std::vector<TQueryFieldRow> ReadQueryFields(const QString& tableName)
{
    std::vector<TQueryFieldRow> rows;
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select d_table,d_cfield,d_efield,field_type from d_sql_field "
                                  "where lower(d_table)=lower(?) order by orderid"),
                   {tableName}))
        return rows;
    while (q.next()) {
        TQueryFieldRow r;
        r.Field.Table = q.value(0).toString().trimmed();
        r.Caption = q.value(1).toString();
        r.Field.EField = q.value(2).toString().trimmed();
        // Trimmed because the type is later compared with fixed words; a padded "date " would
        // match none of them.
        r.Field.FieldType = q.value(3).toString().trimmed();
        rows.push_back(r);
    }
    return rows;
}

static bool isText(const QString& t)
{
    return t == QLatin1String("varchar") || t == QLatin1String("char");
}
static bool isNumber(const QString& t)
{
    return t == QLatin1String("number") || t == QLatin1String("int");
}

QStringList SingleFrameOperators(const QString& t)
{
    if (isText(t))
        return {QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("like abc%"),
                QStringLiteral("like %abc"), QStringLiteral("like %abc%")};
    if (t == QLatin1String("date") || isNumber(t))
        return {QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<=")};
    if (t == QLatin1String("bit"))
        return {QStringLiteral("="), QStringLiteral("<>")};
    return {};
}

// Holds the same operators as SingleFrameOperators, with the text ones in another order.
// BuildFieldCondition checks against that other list, so an operator added here alone would be
// refused there.
QStringList MoreFrameOperators(const QString& t)
{
    if (isText(t))
        return {QStringLiteral("="), QStringLiteral("like abc%"), QStringLiteral("like %abc"),
                QStringLiteral("like %abc%"), QStringLiteral(">="), QStringLiteral("<=")};
    return SingleFrameOperators(t);
}

int ValueEditorKind(const QString& t)
{
    if (t == QLatin1String("bit"))
        return 1;
    if (t == QLatin1String("date"))
        return 2;
    return 3;
}

// Needed for names that are joined into the statement text, since a placeholder cannot stand for a
// table or column. A dotted name such as dbo.T is refused, as is one of 65 letters.
bool IsPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}

namespace {
// A number as typed (blanks around it allowed): digits with an optional sign
// and decimal part. Returns the value to bind: an integer or a double.
bool parseNumber(const QString& text, bool wholeOnly, QVariant* value)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    // Without a point the value is bound as a 64-bit integer. 9223372036854775808 is one too large
    // for that: a wholeOnly call refuses it, any other falls through to the double below. "12."
    // has a point, so wholeOnly refuses it and otherwise it becomes 12.0.
    if (!t.contains(QLatin1Char('.'))) {
        const qlonglong v = t.toLongLong(&ok);
        if (ok) {
            *value = v;
            return true;
        }
        if (wholeOnly)
            return false;
    } else if (wholeOnly) {
        return false;
    }
    const double d = t.toDouble(&ok);
    if (!ok)
        return false;
    *value = d;
    return true;
}
}  // namespace

TConditionResult BuildFieldCondition(const TQueryField& f, const TConditionInput& in, SqlFragment& out)
{
    // Reset first, so every result other than Condition leaves the fragment empty.
    out = SqlFragment();
    const QString& type = f.FieldType;
    // The operator goes into the text unbound, so it must be a listed one. An unknown type has an
    // empty list and ends here too, which leaves only number and int for the last branch.
    if (!SingleFrameOperators(type).contains(in.op))
        return TConditionResult::None;
    if (!IsPlainIdentifier(f.Table) || !IsPlainIdentifier(f.EField))
        return TConditionResult::None;
    const QString col = f.Table + QLatin1Char('.') + f.EField;

    if (isText(type)) {
        // Not trimmed: a value of blanks counts as a value here, while for a number it counts as
        // empty.
        if (in.text.isEmpty())
            return TConditionResult::None;
        if (in.op == QLatin1String("=") || in.op == QLatin1String(">=") || in.op == QLatin1String("<=")) {
            out.sql = col + QLatin1Char(' ') + in.op + QStringLiteral(" ? ");
            out.params = {in.text};
        } else {
            // the database compares case-insensitively on the server the
            // lists were made for; lower() gives the same on both engines
            QString pattern = in.text;
            if (in.op == QLatin1String("like abc%"))
                pattern = in.text + QLatin1Char('%');
            else if (in.op == QLatin1String("like %abc"))
                pattern = QLatin1Char('%') + in.text;
            else
                pattern = QLatin1Char('%') + in.text + QLatin1Char('%');
            out.sql = QStringLiteral("lower(") + col + QStringLiteral(") like lower(?) ");
            out.params = {pattern};
        }
        return TConditionResult::Condition;
    }
    if (type == QLatin1String("date")) {
        if (!in.date.isValid())
            return TConditionResult::None;
        out.sql = col + QLatin1Char(' ') + in.op + QStringLiteral(" ? ");
        out.params = {in.date.toString(QStringLiteral("yyyy-MM-dd"))};
        return TConditionResult::Condition;
    }
    if (type == QLatin1String("bit")) {
        QString flag;
        // The single frame lists T and F, the three-condition frame True and False; both end here.
        if (in.choice == QLatin1String("T") || in.choice == QLatin1String("True"))
            flag = QStringLiteral("1");
        else if (in.choice == QLatin1String("F") || in.choice == QLatin1String("False"))
            flag = QStringLiteral("0");
        else
            return TConditionResult::None;
        out.sql = col + QLatin1Char(' ') + in.op + QStringLiteral(" ? ");
        out.params = {flag};
        return TConditionResult::Condition;
    }
    // number / int
    if (in.text.trimmed().isEmpty())
        return type == QLatin1String("number") ? TConditionResult::MissingNumber : TConditionResult::None;
    QVariant v;
    // For a number field " 12.50 " binds 12.5, while "1e3" and "1,000" are InvalidNumber.
    if (!parseNumber(in.text, type == QLatin1String("int"), &v))
        return TConditionResult::InvalidNumber;
    out.sql = col + QLatin1Char(' ') + in.op + QStringLiteral(" ? ");
    out.params = {v};
    return TConditionResult::Condition;
}

QString LogicJoiner(const QString& logicText)
{
    if (logicText == QStringLiteral("或者"))
        return QStringLiteral(" or ");
    if (logicText == QStringLiteral("非"))
        return QStringLiteral(" and not ");
    return QStringLiteral(" and ");
}

// No parentheses are set between the rows, so SQL precedence applies: a or b and c reads as a or
// (b and c).
SqlFragment CombineConditionRows(const SqlFragment rows[3], const QString& logic1, const QString& logic2)
{
    SqlFragment out;
    out.sql = QStringLiteral("1 =1 ");
    const bool set[3] = {!rows[0].sql.trimmed().isEmpty(), !rows[1].sql.trimmed().isEmpty(),
                         !rows[2].sql.trimmed().isEmpty()};
    QString inner;
    // Text and values are appended in one step, which keeps the values in the order of their
    // placeholders.
    auto add = [&](int i, const QString& joiner) {
        inner += joiner + rows[i].sql.trimmed();
        out.params += rows[i].params;
    };
    if (set[0])
        add(0, QString());
    if (set[1])
        add(1, set[0] ? LogicJoiner(logic1) : QString());
    // Row 3 joins through logic2 when row 2 counts, through logic1 when only row 1 does, and bare
    // when it stands alone. Rows "T.A = ?", empty and "T.B >= ?" with logic1 "或者" give "1 =1  and
    // (T.A = ? or T.B >= ?)".
    if (set[2])
        add(2, set[1] ? LogicJoiner(logic2) : set[0] ? LogicJoiner(logic1) : QString());
    if (!inner.isEmpty())
        out.sql += QStringLiteral(" and (") + inner + QLatin1Char(')');
    return out;
}
