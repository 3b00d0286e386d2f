/*
 * Turns the compact declaration text into calls on TableBuilder, and can level the sizes of
 * columns that share a name. DeclareTables goes line by line and carries one state along: the
 * table, or family of six, named by the last table line, to which the column and index lines below
 * it apply. expandName makes plain column names of ranges and the kind mark, and parseType makes a
 * function that adds one column of the type. A line that cannot be read ends the program through
 * qFatal. WidenSisterColumns sees only what is declared so far, so call it after the declarations
 * it should level.
 */
#include "foundation/schema_text.h"

#include "foundation/schema.h"

#include <QHash>
#include <QRegularExpression>

// The order here is the order in which families of tables and columns are declared, and so part of
// the digest of the schema.
const QStringList& InsureKinds()
{
    static const QStringList kinds{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                                   QStringLiteral("A04"), QStringLiteral("A05"), QStringLiteral("A06")};
    return kinds;
}

namespace {

// Matched with case, so "a0k" in a name is left as it is.
const QLatin1String kKindMark("A0k");

// Does not return, so the checks below need no return after it and the code behind them can rely
// on what they tested.
[[noreturn]] void bad(const QString& area, const QString& line, const char* why)
{
    qFatal("schema declaration of %s: %s: %s", qPrintable(area), why, qPrintable(line));
}

// One column name of the text expanded: numbered ranges and kinds.
QStringList expandName(const QString& name, const QString& tableKind)
{
    QStringList out;
    // The shortest prefix is taken so that all digits go to the number: "UnitOtherFee1..10" splits
    // into "UnitOtherFee", 1 and 10. Leading zeros are lost (01..03 gives 1, 2, 3), and a range
    // running backwards gives no names.
    static const QRegularExpression range(QStringLiteral("^(.*?)(\\d+)\\.\\.(\\d+)$"));
    const QRegularExpressionMatch m = range.match(name);
    QStringList base;
    if (m.hasMatch()) {
        const int from = m.captured(2).toInt();
        const int to = m.captured(3).toInt();
        for (int i = from; i <= to; ++i)
            base << m.captured(1) + QString::number(i);
    } else {
        base << name;
    }
    for (const QString& b : base) {
        // Range and mark combine: "PrsA0kFee1..2" gives twelve names outside a family, PrsA01Fee1
        // to PrsA06Fee1 and then the same for 2. In the A03 table of a family it gives only
        // PrsA03Fee1 and PrsA03Fee2.
        if (!b.contains(kKindMark)) {
            out << b;
        } else if (!tableKind.isEmpty()) {
            out << QString(b).replace(kKindMark, tableKind);
        } else {
            for (const QString& k : InsureKinds())
                out << QString(b).replace(kKindMark, k);
        }
    }
    return out;
}

using Adder = std::function<void(schema::TableBuilder&, const QString&)>;

// The type text of a column line, as an adder of one column.
bool parseType(const QString& type, Adder* adder)
{
    // The type arrives as one word, so "numeric(10,2)" must be written without spaces;
    // "numeric(10, 2)" is already refused by the word count in DeclareTables.
    static const QRegularExpression sized(QStringLiteral("^(varchar|char)\\((\\d+)\\)$"));
    static const QRegularExpression numeric(QStringLiteral("^numeric\\((\\d+),(\\d+)\\)$"));
    const QString t = type.toLower();
    QRegularExpressionMatch m = sized.match(t);
    if (m.hasMatch()) {
        // The sizes are captured by value, because the adder is used after this function has
        // returned.
        const int n = m.captured(2).toInt();
        if (m.captured(1) == QLatin1String("varchar"))
            *adder = [n](schema::TableBuilder& b, const QString& c) { b.varchar(c, n); };
        else
            *adder = [n](schema::TableBuilder& b, const QString& c) { b.chr(c, n); };
        return true;
    }
    m = numeric.match(t);
    if (m.hasMatch()) {
        const int p = m.captured(1).toInt();
        const int s = m.captured(2).toInt();
        *adder = [p, s](schema::TableBuilder& b, const QString& c) { b.numeric(c, p, s); };
        return true;
    }
    static const QHash<QString, Adder> simple{
        {QStringLiteral("id"), [](schema::TableBuilder& b, const QString& c) { b.id(c); }},
        {QStringLiteral("int"), [](schema::TableBuilder& b, const QString& c) { b.integer(c); }},
        {QStringLiteral("bigint"), [](schema::TableBuilder& b, const QString& c) { b.bigint(c); }},
        {QStringLiteral("flag"), [](schema::TableBuilder& b, const QString& c) { b.flag(c); }},
        {QStringLiteral("month"), [](schema::TableBuilder& b, const QString& c) { b.month(c); }},
        {QStringLiteral("text"), [](schema::TableBuilder& b, const QString& c) { b.text(c); }},
        {QStringLiteral("money"), [](schema::TableBuilder& b, const QString& c) { b.money(c); }},
        {QStringLiteral("rate"), [](schema::TableBuilder& b, const QString& c) { b.rate(c); }},
        {QStringLiteral("float"), [](schema::TableBuilder& b, const QString& c) { b.floating(c); }},
        {QStringLiteral("date"), [](schema::TableBuilder& b, const QString& c) { b.date(c); }},
        {QStringLiteral("datetime"), [](schema::TableBuilder& b, const QString& c) { b.timestamp(c); }},
        {QStringLiteral("image"), [](schema::TableBuilder& b, const QString& c) { b.blob(c); }},
    };
    const auto it = simple.find(t);
    // The adder stays empty here, so the caller must not call it after false.
    if (it == simple.end())
        return false;
    *adder = it.value();
    return true;
}

// Names are put into the SQL unquoted, so only letters, digits and underscores pass. This also
// catches a range expandName did not recognise, such as "Fee1..".
bool validName(const QString& n)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return ident.match(n).hasMatch();
}

}  // namespace

void DeclareTables(schema::Schema& s, const QString& area, const char* text)
{
    // The two lists run in parallel: the kind at a position belongs to the table at the same
    // position.
    QStringList tableNames;   // the table(s) of the current block
    QStringList tableKinds;   // their kinds ("" outside a family)
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        QString line = raw;
        const int comment = line.indexOf(QStringLiteral("--"));
        if (comment >= 0)
            line.truncate(comment);
        // Turns tabs and a carriage return into single spaces or nothing, so that the split below
        // yields no empty words. The raw line is kept for the error message.
        line = line.simplified();
        if (line.isEmpty())
            continue;
        QStringList words = line.split(QLatin1Char(' '));
        const QString first = words.takeFirst();
        // "table", "index" and "unique" are recognised in lower case only, and a column line
        // cannot begin with one of them as its name.
        if (first == QLatin1String("table")) {
            if (words.size() != 1)
                bad(area, raw, "a table line names one table");
            const QString name = words.first();
            tableNames.clear();
            tableKinds.clear();
            // "B_A0kMonthBK" becomes B_A01MonthBK to B_A06MonthBK, and each following line is
            // applied to all six.
            if (name.contains(kKindMark)) {
                for (const QString& k : InsureKinds()) {
                    tableNames << QString(name).replace(kKindMark, k);
                    tableKinds << k;
                }
            } else {
                tableNames << name;
                tableKinds << QString();
            }
            for (const QString& t : tableNames) {
                if (!validName(t))
                    bad(area, raw, "invalid table name");
                s.table(t, area);
            }
            continue;
        }
        if (tableNames.isEmpty())
            bad(area, raw, "a column before any table");
        if (first == QLatin1String("index") || first == QLatin1String("unique")) {
            // columns separated by commas, then optionally the index's own name
            if (words.size() != 1 && words.size() != 2)
                bad(area, raw, "an index names its columns separated by commas, then perhaps its name");
            // Index columns are taken as written: the kind mark is not expanded, and a range fails
            // the name check.
            const QStringList cols = words.first().split(QLatin1Char(','));
            for (const QString& c : cols)
                if (!validName(c))
                    bad(area, raw, "invalid column name");
            // Index names must be unique across tables in both engines, so the six tables of a
            // family cannot share one given name.
            if (words.size() == 2 && (!validName(words.at(1)) || tableNames.size() != 1))
                bad(area, raw, "invalid index name");
            for (const QString& t : tableNames) {
                schema::TableBuilder b = s.table(t, area);
                if (first == QLatin1String("index"))
                    b.index(cols);
                else
                    b.unique(cols);
                // The builder names the index itself and returns no handle to it, so the entry is
                // found again by its columns and renamed.
                if (words.size() == 2)
                    for (schema::Table& d : s.mutableTables())
                        if (d.name.compare(t, Qt::CaseInsensitive) == 0)
                            for (schema::Index& i : d.indexes)
                                if (i.columns == cols)
                                    i.name = words.at(1);
            }
            continue;
        }
        // A column line: names, type, optional "not null".
        bool notNull = false;
        // In "PrsID varchar(20) not null" three words remain after the name; dropping two leaves
        // just the type for the count below.
        if (words.size() >= 3 && words.at(words.size() - 2).compare(QLatin1String("not"), Qt::CaseInsensitive) == 0 &&
            words.last().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
            notNull = true;
            words.removeLast();
            words.removeLast();
        }
        if (words.size() != 1)
            bad(area, raw, "a column line is: names type [not null]");
        Adder adder;
        if (!parseType(words.first(), &adder))
            bad(area, raw, "unknown type");
        const QStringList names = first.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The type is parsed once and applied to each table, and in it to each expanded name, in
        // the order written.
        for (int i = 0; i < tableNames.size(); ++i) {
            schema::TableBuilder b = s.table(tableNames.at(i), area);
            for (const QString& n : names) {
                for (const QString& c : expandName(n, tableKinds.at(i))) {
                    if (!validName(c))
                        bad(area, raw, "invalid column name");
                    adder(b, c);
                    // Must follow the adder at once, because notNull acts on the last column of
                    // the table.
                    if (notNull)
                        b.notNull();
                }
            }
        }
    }
}

void WidenSisterColumns(schema::Schema& s, const QStringList& keep, const QList<QStringList>& groups)
{
    QHash<QString, QString> alias;   // column name -> the first name of its group
    for (const QStringList& g : groups)
        for (const QString& n : g)
            alias.insert(n.toLower(), g.first().toLower());
    auto keyOf = [&alias](const schema::Table& t, const schema::Column& c) {
        Q_UNUSED(t);
        const QString n = c.name.toLower();
        return alias.value(n, n);
    };
    // "table" keeps a whole table, "table.column" one column
    auto kept = [&keep](const schema::Table& t, const schema::Column& c) {
        // Used in both passes, so a kept column neither gets a new size nor widens the others.
        for (const QString& k : keep)
            if (k.compare(t.name, Qt::CaseInsensitive) == 0 ||
                k.compare(t.name + QLatin1Char('.') + c.name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // The widest text width and the widest money-like decimal per column name.
    QHash<QString, int> width;
    QHash<QString, QPair<int, int>> decimal;
    // The maxima need a full pass of their own, since the widest declaration may stand in the last
    // table.
    for (const schema::Table& t : s.tables()) {
        for (const schema::Column& c : t.columns) {
            if (kept(t, c))
                continue;
            const QString key = keyOf(t, c);
            if (c.type == schema::ColType::Varchar) {
                width[key] = qMax(width.value(key), c.length);
            } else if (c.type == schema::ColType::Numeric && c.scale <= 2) {
                // Precision and scale are raised separately: numeric(10,0) and numeric(12,2) give
                // (12,2). Decimals with more than two places stay as declared and do not count.
                QPair<int, int> d = decimal.value(key, {0, 0});
                decimal[key] = {qMax(d.first, c.precision), qMax(d.second, c.scale)};
            }
        }
    }
    for (schema::Table& t : s.mutableTables()) {
        for (schema::Column& c : t.columns) {
            if (kept(t, c))
                continue;
            const QString key = keyOf(t, c);
            if (c.type == schema::ColType::Varchar) {
                c.length = width.value(key, c.length);
            } else if (c.type == schema::ColType::Numeric && c.scale <= 2) {
                // The tests are the same as in the first pass, so the key has an entry and the
                // empty default is not used.
                const QPair<int, int> d = decimal.value(key);
                c.precision = d.first;
                c.scale = d.second;
            }
        }
    }
}
