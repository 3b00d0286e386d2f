/*
 * Writes tables of the connected database into one cabinet of XML rowset files with a manifest,
 * and loads such a cabinet back. A backup reads its tables within one transaction into a locked
 * work folder, packs them under a hidden name next to the target and renames the result at the
 * end. A restore unpacks, checks format, version, columns and values, and only then opens the one
 * transaction that inserts. Both directions describe a table by the declared schema and the
 * engine's catalogue together. Work folders of killed runs are told from live ones by their lock.
 */
#include "system/logic/backup_store.h"
#include "foundation/row_owners.h"
#include "foundation/table_statistics.h"

#include "foundation/schema.h"
#include "foundation/schema_version.h"
#include "foundation/statements.h"
#include "system/logic/cabinet_file.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <optional>
#include <vector>

namespace {

using schema::ColType;

// The namespaces of the XML rowset format, and ours for values the format
// cannot carry (characters XML does not allow: UTF-16 code units in hex).
const QString kNsS = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kNsDt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kNsRs = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kNsZ = QStringLiteral("#RowsetSchema");
const QString kNsEsc = QStringLiteral("urn:corvane:rowset-utf16");
// Written into the manifest and compared for equality on restore, so raising it makes this build
// refuse backups that carry the earlier number unless that check is widened too.
constexpr int kFormat = 1;

// A restore does not read these names; it types each value by the target column. Changing one
// alters the rowset schema and the manifest, not how values are converted back.
const char* adoType(ColType t)
{
    switch (t) {
    case ColType::Identity:
    case ColType::Integer: return "int";
    case ColType::BigInt: return "i8";
    case ColType::Varchar:
    case ColType::Char:
    case ColType::Text: return "string";
    case ColType::Numeric: return "number";
    case ColType::Float: return "float";
    case ColType::Date: return "date";
    case ColType::Timestamp: return "dateTime";
    case ColType::Blob: return "bin.hex";
    }
    return "string";
}

// True when the text can stand in an XML document. A single control character or half a surrogate
// pair would make the whole file unreadable to a parser, so writeTable stores a refused text as
// hex instead.
bool xmlCarries(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
            return false;
        // The pair is consumed together, so its low half does not reach the check below. D83D DE00
        // passes; D83D at the end of the text fails.
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
                ++i;
                continue;
            }
            return false;
        }
        if (QChar::isLowSurrogate(u))
            return false;
    }
    return true;
}

// The format follows the type the driver delivered, with the declaration deciding only for Blob
// and Float. Field i of the query must be column c, and the caller has already sorted out NULL.
QString valueText(const QSqlQuery& q, int i, const schema::Column& c)
{
    const QVariant v = q.value(i);
    if (c.type == ColType::Blob)
        return QString::fromLatin1(v.toByteArray().toHex());
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::Double:
        // 17 significant digits are enough to read the same double back: 0.1 is written as
        // 0.10000000000000001.
        return c.type == ColType::Float ? QString::number(v.toDouble(), 'g', 17) : VariantToText(v);
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

QString sqlError(const QSqlQuery& q) { return q.lastError().text(); }

// A table as the database holds it: the columns in the catalogue's order,
// typed by the declaration where one exists and by the engine's column type
// otherwise. sqlName/sqlColumns are the catalogue's own identifiers, quoted.
struct HeldTable {
    schema::Table table;       // names: the declared spelling where declared
    QString sqlName;
    // sqlColumns, rawColumns and table.columns are filled together, so index i means the same
    // column in all three. The raw names serve where a name is bound as a value instead of being
    // part of the SQL text.
    QStringList sqlColumns;
    QString rawName;
    QStringList rawColumns;
};

// Used for column names as well. PostgreSQL folds unquoted names to lower case, so the catalogue's
// spelling would not be found without the quotes.
QString quoted(const QString& identifier)
{
    return Connection().driver()->escapeIdentifier(identifier, QSqlDriver::TableName);
}

// The user tables of the database, by lower-case name -> catalogue name.
QHash<QString, QString> catalogueTables(QString* error)
{
    QHash<QString, QString> out;
    QSqlQuery q(Connection());
    // In LIKE an underscore matches any character, hence the escape: sqlite_sequence is dropped,
    // while a table called sqliteData stays. Views are left out on both engines.
    const QString sql = IsPostgres()
                            ? QStringLiteral("select table_name from information_schema.tables "
                                             "where table_schema=current_schema() and table_type='BASE TABLE'")
                            : QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite!_%' escape '!'");
    // A failed query and a database without tables both return an empty hash; the callers that
    // report errors tell them apart by the error text.
    if (!q.exec(sql)) {
        if (error)
            *error = sqlError(q);
        return out;
    }
    while (q.next())
        out.insert(q.value(0).toString().toLower(), q.value(0).toString());
    return out;
}

// A column type of the engine's catalogue as one of ours.
schema::Column catalogueColumn(const QString& name, const QString& typeText, int length, int precision, int scale,
                               bool identity)
{
    schema::Column c;
    c.name = name;
    const QString t = typeText.trimmed().toLower();
    // Takes sizes from a type text: "numeric(12,2)" gives 12 and 2, "varchar(40)" gives 40 and 0.
    // Without parentheses both arguments keep what they held.
    const auto numbers = [&t](int* a, int* b) {
        static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
        const QRegularExpressionMatch m = re.match(t);
        if (m.hasMatch()) {
            *a = m.captured(1).toInt();
            *b = m.captured(2).toInt();
        }
    };
    // The order of the tests matters because type names overlap. "character varying" must be tried
    // before its prefix "character", and "point" and "interval" are excluded from the first text
    // test because both contain "int".
    if (identity) {
        c.type = ColType::Identity;
    } else if (t.contains(QLatin1String("int")) && !t.contains(QLatin1String("point"))
               && !t.contains(QLatin1String("interval"))) {
        c.type = ColType::BigInt;   // SQLite's integer holds 64 bits
    } else if (t.startsWith(QLatin1String("numeric")) || t.startsWith(QLatin1String("decimal"))) {
        int p = precision, s = scale;
        // PostgreSQL reports the sizes in catalogue columns of their own; for SQLite they arrive
        // as 0 and have to come from the type text.
        if (p <= 0)
            numbers(&p, &s);
        c.type = p > 0 ? ColType::Numeric : ColType::Text;   // a number of any scale keeps its text
        c.precision = p;
        c.scale = s;
    } else if (t.contains(QLatin1String("real")) || t.contains(QLatin1String("floa")) || t.contains(QLatin1String("doub"))) {
        c.type = ColType::Float;
    } else if (t.startsWith(QLatin1String("timestamp")) || t.startsWith(QLatin1String("datetime"))) {
        c.type = ColType::Timestamp;
    } else if (t == QLatin1String("date")) {
        c.type = ColType::Date;
    } else if (t.contains(QLatin1String("blob")) || t == QLatin1String("bytea")) {
        c.type = ColType::Blob;
    } else if (t.startsWith(QLatin1String("character varying")) || t.startsWith(QLatin1String("varchar"))
               || t.startsWith(QLatin1String("nvarchar"))) {
        int n = length, unused = 0;
        if (n <= 0)
            numbers(&n, &unused);
        // Without a length the column becomes Text, so a restore checks no limit: "varchar(40)" is
        // a Varchar of 40, plain "varchar" is Text.
        c.type = n > 0 ? ColType::Varchar : ColType::Text;
        c.length = n;
    } else if (t.startsWith(QLatin1String("character")) || t.startsWith(QLatin1String("char"))
               || t.startsWith(QLatin1String("nchar"))) {
        int n = length, unused = 0;
        if (n <= 0)
            numbers(&n, &unused);
        c.type = n > 0 ? ColType::Char : ColType::Text;
        c.length = n;
    } else {
        c.type = ColType::Text;
    }
    return c;
}

// The table `name` (catalogue spelling) as the database holds it.
bool heldTable(const QString& name, HeldTable* out, QString* error)
{
    // The declaration supplies spelling and types where it knows the table, but the list of
    // columns comes from the database. A declared column that the database lacks therefore does
    // not appear in the result.
    const schema::Table* declared = schema::Declared().find(name);
    out->table = schema::Table{};
    out->table.name = declared ? declared->name : name;
    out->sqlName = quoted(name);
    out->sqlColumns.clear();
    out->rawName = name;
    out->rawColumns.clear();
    QSqlQuery q(Connection());
    if (IsPostgres()) {
        q.prepare(QStringLiteral("select column_name,data_type,coalesce(character_maximum_length,0),"
                                 "coalesce(numeric_precision,0),coalesce(numeric_scale,0),"
                                 "case when is_identity='YES' or column_default like 'nextval(%' then 1 else 0 end "
                                 "from information_schema.columns where table_schema=current_schema() and table_name=? "
                                 "order by ordinal_position"));
    } else {
        // an integer primary key of its own is the row's counter
        q.prepare(QStringLiteral("select name,type,0,0,0,case when pk=1 and lower(type)='integer' and "
                                 "(select count(*) from pragma_table_info(?) where pk>0)=1 then 1 else 0 end "
                                 "from pragma_table_info(?) order by cid"));
        // The SQLite statement names the table twice and the PostgreSQL one once, so this extra
        // bind belongs to this branch only.
        q.addBindValue(name);
    }
    q.addBindValue(name);
    if (!q.exec()) {
        *error = sqlError(q);
        return false;
    }
    while (q.next()) {
        const QString column = q.value(0).toString();
        const schema::Column* known = declared ? declared->column(column) : nullptr;
        out->table.columns.push_back(known ? *known
                                           : catalogueColumn(column, q.value(1).toString(), q.value(2).toInt(),
                                                             q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt() == 1));
        out->sqlColumns << quoted(column);
        out->rawColumns << column;
    }
    // An unknown table name gives no rows rather than an SQL error, so it is caught here as well.
    if (out->table.columns.empty()) {
        *error = QStringLiteral("表%1没有列").arg(name);
        return false;
    }
    return true;
}

// Writes the table's rows as an XML rowset file; *rows gets their count.
bool writeTable(const HeldTable& held, const QString& file, qint64* rows, QString* error)
{
    const schema::Table& t = held.table;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = f.errorString();
        return false;
    }
    QSqlQuery q(Connection());
    // The rows are walked once from first to last, so Qt need not cache those already passed.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select %1 from %2").arg(held.sqlColumns.join(QLatin1Char(',')), held.sqlName))) {
        *error = sqlError(q);
        return false;
    }
    QXmlStreamWriter w(&f);
    // Namespaces declared before the first start element are attached to it, so the root carries
    // all five prefixes and the rows need not repeat them.
    w.writeNamespace(kNsS, QStringLiteral("s"));
    w.writeNamespace(kNsDt, QStringLiteral("dt"));
    w.writeNamespace(kNsRs, QStringLiteral("rs"));
    w.writeNamespace(kNsZ, QStringLiteral("z"));
    w.writeNamespace(kNsEsc, QStringLiteral("cv"));
    w.writeStartElement(QStringLiteral("xml"));
    w.writeStartElement(kNsS, QStringLiteral("Schema"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    w.writeStartElement(kNsS, QStringLiteral("ElementType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    int number = 0;
    // Of this schema block a restore uses the column names and their order; types and sizes come
    // from the database it loads into.
    for (const schema::Column& c : t.columns) {
        w.writeStartElement(kNsS, QStringLiteral("AttributeType"));
        w.writeAttribute(QStringLiteral("name"), c.name);
        w.writeAttribute(kNsRs, QStringLiteral("number"), QString::number(++number));
        if (!c.notNull && c.type != ColType::Identity)
            w.writeAttribute(kNsRs, QStringLiteral("nullable"), QStringLiteral("true"));
        if (c.type == ColType::Identity)
            w.writeAttribute(kNsRs, QStringLiteral("autoincrement"), QStringLiteral("true"));
        w.writeStartElement(kNsS, QStringLiteral("datatype"));
        w.writeAttribute(kNsDt, QStringLiteral("type"), QLatin1String(adoType(c.type)));
        if (c.type == ColType::Numeric) {
            w.writeAttribute(kNsRs, QStringLiteral("dbtype"), QStringLiteral("numeric"));
            w.writeAttribute(kNsRs, QStringLiteral("precision"), QString::number(c.precision));
            w.writeAttribute(kNsRs, QStringLiteral("scale"), QString::number(c.scale));
        }
        if ((c.type == ColType::Varchar || c.type == ColType::Char) && c.length > 0)
            w.writeAttribute(kNsDt, QStringLiteral("maxLength"), QString::number(c.length));
        if (c.type != ColType::Text && c.type != ColType::Blob && c.type != ColType::Varchar)
            w.writeAttribute(kNsRs, QStringLiteral("fixedlength"), QStringLiteral("true"));
        w.writeAttribute(kNsRs, QStringLiteral("maybenull"),
                         c.notNull || c.type == ColType::Identity ? QStringLiteral("false") : QStringLiteral("true"));
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEmptyElement(kNsS, QStringLiteral("extends"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    w.writeEndElement();  // ElementType
    w.writeEndElement();  // Schema
    w.writeStartElement(kNsRs, QStringLiteral("data"));
    qint64 count = 0;
    while (q.next()) {
        w.writeEmptyElement(kNsZ, QStringLiteral("row"));
        for (int i = 0; i < int(t.columns.size()); ++i) {
            if (q.isNull(i))
                continue;   // a NULL has no attribute
            // An empty text still gets its attribute, which is how a restore tells it from NULL.
            const QString text = valueText(q, i, t.columns[size_t(i)]);
            if (xmlCarries(text)) {
                w.writeAttribute(t.columns[size_t(i)].name, text);
            } else {
                // Two bytes for each UTF-16 unit in this machine's memory order, then two hex
                // digits for each byte: on a little-endian machine U+0001 becomes 0100. The
                // namespace tells readRowset to decode it.
                const QByteArray units(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
                w.writeAttribute(kNsEsc, t.columns[size_t(i)].name, QString::fromLatin1(units.toHex()));
            }
        }
        ++count;
    }
    // next() returns false at the end and on a failure alike, so the error is asked for before the
    // rows count as complete.
    if (q.lastError().isValid()) {
        *error = sqlError(q);
        return false;
    }
    w.writeEndElement();  // data
    w.writeEndElement();  // xml
    w.writeEndDocument();
    // Closing flushes the buffer, so a full disk may show up only here; that is why the error
    // checks come after it and the row count is handed out last.
    f.close();
    if (w.hasError() || f.error() != QFileDevice::NoError) {
        *error = f.errorString();
        return false;
    }
    *rows = count;
    return true;
}

// ---- reading a rowset file ------------------------------------------------------------------

using RowValues = std::vector<std::optional<QString>>;

// Reads the column names of the file's schema and, when onRow is given,
// hands every row to it (values in column order, no value = NULL).
bool readRowset(const QString& file, QStringList* columns, const std::function<bool(const RowValues&)>& onRow,
                QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    QXmlStreamReader r(&f);
    QHash<QString, int> index;
    bool inData = false;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = r.name();
        if (!inData && name == QLatin1String("AttributeType")) {
            const QString col = r.attributes().value(QLatin1String("name")).toString();
            // The list's current size becomes the column's index, so the caller must pass an empty
            // list on each call. Lookup ignores case, and elements are matched by local name
            // whatever their prefix.
            index.insert(col.toLower(), int(columns->size()));
            columns->append(col);
        } else if (name == QLatin1String("data")) {
            // Without a handler only the schema is wanted. Stopping here spares reading the rows,
            // but an XML error further down is then noticed only by a later pass that has a
            // handler.
            inData = true;
            if (!onRow)
                return true;
        } else if (inData && name == QLatin1String("row")) {
            // All entries start without a value, so a column whose attribute is missing stays
            // NULL.
            RowValues values(size_t(columns->size()));
            const QXmlStreamAttributes attrs = r.attributes();
            for (const QXmlStreamAttribute& a : attrs) {
                const int i = index.value(a.name().toString().toLower(), -1);
                if (i < 0) {
                    *error = QStringLiteral("未知的列：%1").arg(a.name().toString());
                    return false;
                }
                if (a.namespaceUri() == kNsEsc) {
                    // Reverses the hex form of writeTable: 0100 gives two bytes and thus one
                    // UTF-16 unit.
                    const QByteArray units = QByteArray::fromHex(a.value().toLatin1());
                    values[size_t(i)] = QString(reinterpret_cast<const QChar*>(units.constData()), units.size() / 2);
                } else {
                    QString v = a.value().toString();
                    // A null QString would be bound as SQL NULL, so an empty attribute is turned
                    // into a text that is empty but not null.
                    values[size_t(i)] = v.isNull() ? QStringLiteral("") : v;
                }
            }
            // The handler that refuses a row must supply the error text itself; none is set here.
            if (!onRow(values))
                return false;
        }
    }
    // The loop also ends on a parse error, so a damaged or cut-off file is noticed here, after the
    // rows before the damage have already been handed out.
    if (r.hasError()) {
        *error = QStringLiteral("%1 (%2)").arg(r.errorString()).arg(r.lineNumber());
        return false;
    }
    return true;
}

// Numerics, floats and dates go to the driver as text, so no digits are lost on the way through a
// double. Integer columns get a number, or the text itself when it does not convert, which leaves
// its reading to the engine.
QVariant bindValue(const std::optional<QString>& text, const schema::Column& c)
{
    if (!text)
        return c.type == ColType::Blob ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(QMetaType::fromType<QString>());
    switch (c.type) {
    case ColType::Blob: {
        QByteArray bytes = QByteArray::fromHex(text->toLatin1());
        // Decoding an empty text can give a null array, which would be stored as NULL; the
        // replacement keeps a zero-length Blob apart from a missing one.
        if (bytes.isNull())
            bytes = QByteArray("", 0);
        return bytes;
    }
    case ColType::Identity:
    case ColType::Integer:
    case ColType::BigInt: {
        bool ok = false;
        const qlonglong n = text->toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(*text);
    }
    default: return *text;
    }
}

// What a backup says about itself. Without a manifest present stays false, and RestoreDatabase
// then skips the format and version checks and relies on the rowset files alone.
struct Manifest {
    bool present = false;
    // Stays 0 when the root element is missing and becomes -1 when the attribute is no number;
    // neither equals kFormat, so both are refused.
    int format = 0;
    QString formatText;   // as the manifest writes it
    QString schemaVersion;
    QHash<QString, QStringList> columns;   // table (lower case) -> column names
};

bool readManifest(const QString& file, Manifest* m, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    m->present = true;
    QXmlStreamReader r(&f);
    // Carried over between turns of the loop: a column element belongs to the last table element
    // read before it.
    QString table;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == QLatin1String("manifest")) {
            m->formatText = a.value(QLatin1String("format")).toString();
            bool number = false;
            m->format = m->formatText.trimmed().toInt(&number);
            if (!number)
                m->format = -1;
            m->schemaVersion = a.value(QLatin1String("schemaVersion")).toString();
        } else if (r.name() == QLatin1String("table")) {
            table = a.value(QLatin1String("name")).toString().toLower();
            m->columns.insert(table, {});
        } else if (r.name() == QLatin1String("column")) {
            m->columns[table].append(a.value(QLatin1String("name")).toString());
        }
    }
    if (r.hasError()) {
        *error = QStringLiteral("%1: %2").arg(BackupManifestName(), r.errorString());
        return false;
    }
    return true;
}


// Schema versions compare as numbers: "10.00" is newer than "2.00". A text
// that is no number counts as newer than any.
bool newerVersion(const QString& version, const QString& current)
{
    bool ok = false;
    const double v = version.trimmed().toDouble(&ok);
    // An empty text fails the conversion too, so a manifest without a schemaVersion is refused.
    if (!ok)
        return true;
    return v > current.toDouble();
}

// Why the text cannot go into the declared column, or empty when it can.
QString valueFault(const QString& text, const schema::Column& c)
{
    // Blank text still gets the length check of Varchar and Char: 50 blanks do not fit a Varchar
    // of 40.
    if (text.trimmed().isEmpty() && c.type != ColType::Varchar && c.type != ColType::Char)
        return QString();   // written as before: the engine's own reading of an empty text
    switch (c.type) {
    case ColType::Identity:
    case ColType::Integer: {
        bool ok = false;
        // Limited to 32 bits: 2147483648 is refused here and accepted for a BigInt.
        text.trimmed().toInt(&ok);
        return ok ? QString() : QStringLiteral("不是整数");
    }
    case ColType::BigInt: {
        bool ok = false;
        text.trimmed().toLongLong(&ok);
        return ok ? QString() : QStringLiteral("不是整数");
    }
    case ColType::Numeric: {
        // Plain decimal notation only, so "1e5" is refused. Either group of digits may be empty,
        // which lets "5." and ".5" through; a lone "." matches as well and is turned away by the
        // second test.
        static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d*)(?:\\.(\\d*))?\\s*$"));
        const QRegularExpressionMatch m = number.match(text);
        if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
            return QStringLiteral("不是数值");
        // Leading zeros of the whole part and trailing zeros of the fraction take no room. For
        // precision 10 and scale 2, "00123.4500" is measured as 123 and 45 and fits, while "1.234"
        // has a decimal too many.
        QString whole = m.captured(1);
        while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
            whole.remove(0, 1);
        QString fraction = m.captured(2);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (fraction.size() > c.scale)
            return QStringLiteral("小数位超过%1位").arg(c.scale);
        // Precision less scale is the room before the point, 8 digits for precision 10 and scale
        // 2. A lone 0 is exempt, so "0.25" fits precision 2 and scale 2, where that room is 0.
        if (c.precision > 0 && whole != QLatin1String("0") && whole.size() > c.precision - c.scale)
            return QStringLiteral("超出数值范围");
        return QString();
    }
    case ColType::Float: {
        bool ok = false;
        text.trimmed().toDouble(&ok);
        return ok ? QString() : QStringLiteral("不是数值");
    }
    case ColType::Varchar:
    case ColType::Char:
        return c.length > 0 && text.size() > c.length ? QStringLiteral("长度超过%1").arg(c.length) : QString();
    case ColType::Date:
        // Only the first ten characters count, so "2024-03-01T00:00:00.000" fits a Date column,
        // while "2024-02-30" is refused as no calendar day.
        return QDate::fromString(text.left(10), Qt::ISODate).isValid() ? QString() : QStringLiteral("不是日期");
    case ColType::Timestamp:
        return QDateTime::fromString(text, Qt::ISODateWithMs).isValid()
                       || QDate::fromString(text.left(10), Qt::ISODate).isValid()
                   ? QString()
                   : QStringLiteral("不是时间");
    case ColType::Text:
    case ColType::Blob: return QString();
    }
    return QString();
}

// The hidden file a backup writes before it replaces the target.
QString partialPattern(const QFileInfo& target) { return QStringLiteral(".") + target.fileName() + QStringLiteral(".??????"); }

// The work folder of a backup or a restore, in the system's temporary
// folder: it holds a lock for as long as its run lasts and, for a backup,
// the name of the partial cabinet written next to the target. A run killed
// on its way leaves both; RemoveKilledBackupWork finds them by the lock its
// process no longer holds.
const QString kWorkLock = QStringLiteral("work.lock");
const QString kPartialNote = QStringLiteral("partial-cabinet.txt");
// These must match the folder names WorkFolder builds from its kind; a folder of a new kind would
// not be found by RemoveKilledBackupWork until its pattern is added.
QStringList workPatterns() { return {QStringLiteral("corvane-backup-*"), QStringLiteral("corvane-restore-*")}; }

class WorkFolder
{
public:
    explicit WorkFolder(const char* kind)
        : m_dir(QDir::tempPath() + QStringLiteral("/corvane-%1-XXXXXX").arg(QLatin1String(kind))),
          m_lock(m_dir.filePath(kWorkLock))
    {
        m_lock.setStaleLockTime(0);   // stale only when its process is gone
        m_locked = m_dir.isValid() && m_lock.tryLock(0);
    }
    ~WorkFolder() { m_lock.unlock(); }   // before the folder goes
    // Covers both steps, since the lock is tried only when the folder exists; errorString() tells
    // which of them failed.
    bool isValid() const { return m_locked; }
    QString errorString() const
    {
        return m_dir.isValid() ? QStringLiteral("无法锁定临时文件夹%1").arg(m_dir.path()) : m_dir.errorString();
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Names the partial cabinet, so that a later start removes it when this
    // run is killed before it is renamed.
    bool notePartial(const QString& file) const
    {
        QFile note(m_dir.filePath(kPartialNote));
        // Writing nothing counts as a failure, so an empty name is not accepted. The note is
        // closed, and so flushed, when it goes out of scope.
        return note.open(QIODevice::WriteOnly) && note.write(file.toUtf8()) > 0;
    }

private:
    // The order of the members matters: the lock's path is built from m_dir, so the folder must be
    // made first, and it is destroyed last.
    QTemporaryDir m_dir;
    QLockFile m_lock;
    bool m_locked = false;
};

}  // namespace

QString BackupManifestName() { return QStringLiteral("backup-manifest.xml"); }

// Takes each work folder's lock to see whether its run is gone, then deletes the noted partial
// cabinet and the folder. Returns the number of folders removed; one that could not be deleted
// completely is not counted.
int RemoveKilledBackupWork()
{
    QDir temp(QDir::tempPath());
    int removed = 0;
    for (const QString& name : temp.entryList(workPatterns(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QDir folder(temp.filePath(name));
        {
            // The inner block releases the lock and closes the note before the folder is deleted,
            // because Windows does not delete files that are open.
            QLockFile lock(folder.filePath(kWorkLock));
            lock.setStaleLockTime(0);
            if (!lock.tryLock(0))
                continue;   // its run still goes on
            QFile note(folder.filePath(kPartialNote));
            // A restore leaves no note, so for its folder only the folder itself is removed.
            if (note.open(QIODevice::ReadOnly)) {
                // only the hidden partial file a backup names, never anything else
                const QFileInfo partial(QString::fromUtf8(note.readAll()).trimmed());
                if (partial.fileName().startsWith(QLatin1Char('.')) && partial.isFile())
                    QFile::remove(partial.absoluteFilePath());
            }
        }
        if (folder.removeRecursively())
            ++removed;
    }
    return removed;
}

// The tables the database holds that a backup writes, declared or not: the
// declared ones in declaration order (under their declared spelling), then
// the others by name. The schema bookkeeping of this database is its own.
static QStringList heldTableNames(const BackupOptions& options, const QHash<QString, QString>& catalogue)
{
    QStringList out;
    // Blank means no filter by name. The tests in wanted() that come before the name still apply,
    // so a bookkeeping table is not written even when it is asked for by name.
    const QString single = options.singleTable.trimmed().toUpper();
    const auto wanted = [&](const QString& name) {
        const QString upper = name.toUpper();
        if (upper == QLatin1String("A_SCHEMASTATE") || upper == QLatin1String("A_SCHEMASEED"))
            return false;
        if (!options.systemTables && upper.contains(QLatin1String("A_")))
            return false;
        return single.isEmpty() || upper == single;
    };
    QSet<QString> declared;
    for (const schema::Table& t : schema::Declared().tables()) {
        // Recorded even when the table is filtered out or absent, so that it cannot turn up again
        // among the undeclared ones.
        declared.insert(t.name.toLower());
        if (catalogue.contains(t.name.toLower()) && wanted(t.name))
            out << t.name;
    }
    QStringList others;
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it)
        if (!declared.contains(it.key()) && wanted(it.value()))
            others << it.value();
    // A QHash has no fixed order; sorting gives the same sequence on each run.
    others.sort(Qt::CaseInsensitive);
    return out + others;
}

QStringList BackupTables(const BackupOptions& options)
{
    // A failed catalogue query shows up as an empty list here; its error text is dropped.
    QString error;
    return heldTableNames(options, catalogueTables(&error));
}

// Locks a work folder, notes the partial cabinet in it, dumps the tables and the manifest, packs
// them and then replaces the target. A failure before that last step leaves an existing target
// untouched, and the local objects remove the temporary files. error must not be null.
bool BackupDatabase(const QString& path, const BackupOptions& options, const BackupProgress& progress,
                    QString* error)
{
    WorkFolder work("backup");
    if (!work.isValid()) {
        *error = work.errorString();
        return false;
    }
    {
        // a backup killed before it finished left its hidden file behind
        const QFileInfo target(path);
        QDir folder = target.absoluteDir();
        // The six question marks stand for the characters QTemporaryFile puts in place of XXXXXX:
        // for data.cab the pattern matches .data.cab.a1B2c3 but not data.cab. The leading dot
        // hides such files on Unix, hence the Hidden filter.
        const QStringList stale =
            folder.entryList({partialPattern(target)}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : stale)
            folder.remove(name);
    }
    // Written under a temporary name next to the target, renamed on success;
    // named in the work folder while the run lasts.
    const QFileInfo target(path);
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open() || !work.notePartial(tmp.fileName())) {
        *error = tmp.errorString();
        return false;
    }
    // Gives up the handle but not the file: cabinet::Write gets it by name, and tmp still deletes
    // it on an early return.
    tmp.close();
    const QHash<QString, QString> catalogue = catalogueTables(error);
    if (catalogue.isEmpty()) {
        if (error->isEmpty())
            *error = QStringLiteral("数据库中没有表");
        return false;
    }
    const QStringList tables = heldTableNames(options, catalogue);
    std::vector<cabinet::Entry> entries;
    QSqlDatabase db = Connection();
    // One snapshot of every table.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    // PostgreSQL accepts the isolation level only before the first query of a transaction. At its
    // default level each select would see a state of its own, and related tables could disagree.
    if (IsPostgres()) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("set transaction isolation level repeatable read, read only"))) {
            *error = sqlError(q);
            db.rollback();
            return false;
        }
    }
    QFile manifestFile(work.filePath(QStringLiteral("manifest.xml")));
    if (!manifestFile.open(QIODevice::WriteOnly)) {
        *error = manifestFile.errorString();
        db.rollback();
        return false;
    }
    QXmlStreamWriter mw(&manifestFile);
    mw.setAutoFormatting(true);
    mw.writeStartDocument();
    mw.writeStartElement(QStringLiteral("manifest"));
    mw.writeAttribute(QStringLiteral("format"), QString::number(kFormat));
    mw.writeAttribute(QStringLiteral("schemaVersion"), QLatin1String(kCurrentSchemaVersion));
    mw.writeAttribute(QStringLiteral("engine"), IsPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
    mw.writeAttribute(QStringLiteral("created"), QDateTime::currentDateTime().toString(Qt::ISODate));
    int number = 0;
    quint64 folderBytes = 0;   // every entry goes into one folder
    for (const QString& name : tables) {
        ++number;
        if (progress)
            progress(name, number, int(tables.size()));
        // Numbered files keep table names, which may hold characters a file system rejects, out of
        // the work folder's paths; the cabinet entry carries the real name.
        const QString file = work.filePath(QStringLiteral("table%1.xml").arg(number));
        qint64 rows = 0;
        HeldTable held;
        if (!heldTable(catalogue.value(name.toLower()), &held, error) || !writeTable(held, file, &rows, error)) {
            *error = QStringLiteral("%1: %2").arg(name, *error);
            db.rollback();
            return false;
        }
        const quint64 entryBytes = quint64(QFileInfo(file).size());
        // cabinet::Extract gets the same limit on restore, so a table that could not be read back
        // stops the backup now.
        if (entryBytes > kMaxRestoreEntryBytes) {
            *error = QStringLiteral("表%1：备份数据超过了单个文件的上限（%2字节）").arg(name).arg(kMaxRestoreEntryBytes);
            db.rollback();
            return false;
        }
        folderBytes += entryBytes;
        if (folderBytes > cabinet::kMaxEntryBytes) {
            *error = QStringLiteral("表%1：备份数据超过了压缩文件的上限（%2字节）").arg(name).arg(cabinet::kMaxEntryBytes);
            db.rollback();
            return false;
        }
        entries.push_back({(name + QStringLiteral(".xml")).toStdString(), QFile::encodeName(file).toStdString()});
        // Written after the dump because the row count is known only then.
        mw.writeStartElement(QStringLiteral("table"));
        mw.writeAttribute(QStringLiteral("name"), name);
        mw.writeAttribute(QStringLiteral("rows"), QString::number(rows));
        for (const schema::Column& c : held.table.columns) {
            mw.writeEmptyElement(QStringLiteral("column"));
            mw.writeAttribute(QStringLiteral("name"), c.name);
            mw.writeAttribute(QStringLiteral("type"), QLatin1String(adoType(c.type)));
        }
        mw.writeEndElement();
    }
    // The transaction only read, so a rollback loses nothing, and the snapshot is not held open
    // while the cabinet is packed.
    db.rollback();
    mw.writeEndElement();
    mw.writeEndDocument();
    // Closed before packing, so that the buffered end of the manifest is in the file when it is
    // read.
    manifestFile.close();
    entries.push_back({BackupManifestName().toStdString(), QFile::encodeName(manifestFile.fileName()).toStdString()});

    const std::string failed = cabinet::Write(QFile::encodeName(tmp.fileName()).toStdString(), entries);
    if (!failed.empty()) {
        *error = QString::fromStdString(failed);
        return false;
    }
    // QFile::rename does not overwrite, so an existing target has to go first; by now the new
    // cabinet has been written.
    if (QFile::exists(path) && !QFile::remove(path)) {
        *error = QStringLiteral("无法替换文件%1").arg(path);
        return false;
    }
    if (!QFile::rename(tmp.fileName(), path)) {
        *error = QStringLiteral("无法写入文件%1").arg(path);
        return false;
    }
    // The file now bears its final name; without this tmp would still try to delete the one it was
    // created under.
    tmp.setAutoRemove(false);
    return true;
}

// Reads the files up to three times: for the column names, for checking the values and for the
// inserts. All tables load in one transaction, so a failure in the last also undoes the rows of
// the first. Tables that the backup does not contain keep their rows, in Replace mode too.
bool RestoreDatabase(const QString& path, RestoreMode mode, const BackupProgress& progress, QString* error,
                     QStringList* leftOut)
{
    // a restore sets the database's rows up as the backup holds them, as the
    // schema work does: no step's write of a list, a month or a service
    const rowowners::WriterScope setup(rowowners::WriterScope::Kind::Setup, "backup restore");
    WorkFolder work("restore");
    if (!work.isValid()) {
        *error = work.errorString();
        return false;
    }
    std::vector<cabinet::Entry> extracted;
    const std::string failed =
        cabinet::Extract(QFile::encodeName(path).toStdString(), QFile::encodeName(work.path()).toStdString(), &extracted,
                         kMaxRestoreEntryBytes);
    if (!failed.empty()) {
        *error = QString::fromStdString(failed);
        return false;
    }
    QHash<QString, QString> files;   // entry name (lower case) -> extracted file
    for (const cabinet::Entry& e : extracted)
        files.insert(QString::fromStdString(e.name).toLower(), QFile::decodeName(e.path.c_str()));

    Manifest manifest;
    const QString manifestKey = BackupManifestName().toLower();
    if (files.contains(manifestKey) && !readManifest(files.value(manifestKey), &manifest, error))
        return false;
    if (manifest.present && manifest.format != kFormat) {
        *error = QStringLiteral("备份文件的格式“%1”不能识别，不能导入").arg(manifest.formatText);
        return false;
    }
    // An older version passes: columns its files lack are not named in the insert and take the
    // database's defaults.
    if (manifest.present && newerVersion(manifest.schemaVersion, QLatin1String(kCurrentSchemaVersion))) {
        *error = QStringLiteral("备份文件的数据库版本%1高于当前数据库的版本%2，不能导入")
                     .arg(manifest.schemaVersion, QLatin1String(kCurrentSchemaVersion));
        return false;
    }

    // The tables to restore and the column of this database each file column
    // goes into, all checked before anything is written. What this database
    // cannot hold (a table or a column it lacks) is left out and named.
    const QHash<QString, QString> catalogue = catalogueTables(error);
    if (catalogue.isEmpty()) {
        if (error->isEmpty())
            *error = QStringLiteral("数据库中没有表");
        return false;
    }
    struct Plan {
        HeldTable held;
        QString file;
        // Points into held.table of the same Plan, so a copied Plan would go on referring to the
        // columns of the original; plans are moved into the vector and read by reference.
        std::vector<const schema::Column*> columns;   // per file column; null: left out
        std::vector<int> sqlIndex;                     // its position in held.sqlColumns
    };
    QStringList entryTables;   // declared ones in declaration order, then the rest by name
    {
        QSet<QString> seen;
        for (const schema::Table& t : schema::Declared().tables())
            if (files.contains((t.name + QStringLiteral(".xml")).toLower())) {
                entryTables << t.name;
                seen.insert(t.name.toLower());
            }
        QStringList others;
        for (const cabinet::Entry& e : extracted) {
            const QString name = QString::fromStdString(e.name);
            if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) || name.compare(BackupManifestName(), Qt::CaseInsensitive) == 0)
                continue;
            const QString table = name.left(name.size() - 4);
            if (!seen.contains(table.toLower())) {
                seen.insert(table.toLower());
                others << table;
            }
        }
        others.sort(Qt::CaseInsensitive);
        entryTables += others;
    }
    QStringList notHeld;
    std::vector<Plan> plans;
    plans.reserve(size_t(entryTables.size()));   // the plans' column pointers stay where they are
    for (const QString& tableName : entryTables) {
        const QString file = files.value((tableName + QStringLiteral(".xml")).toLower());
        const QString held = catalogue.value(tableName.toLower());
        if (held.isEmpty()) {
            notHeld << QStringLiteral("表%1").arg(tableName);
            continue;
        }
        Plan p;
        p.file = file;
        if (!heldTable(held, &p.held, error)) {
            *error = QStringLiteral("%1: %2").arg(tableName, *error);
            return false;
        }
        const schema::Table& t = p.held.table;
        QStringList names;
        if (!readRowset(file, &names, {}, error)) {
            *error = QStringLiteral("%1: %2").arg(t.name, *error);
            return false;
        }
        const auto position = [&t](const QString& n) {
            for (int i = 0; i < int(t.columns.size()); ++i)
                if (t.columns[size_t(i)].name.compare(n, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        QSet<QString> named;
        // The manifest's names are added so that a column listed only there is reported as well;
        // the set keeps one found in both from being reported twice.
        for (const QString& n : names + manifest.columns.value(tableName.toLower())) {
            if (position(n) < 0 && !named.contains(n.toLower())) {
                named.insert(n.toLower());
                notHeld << QStringLiteral("表%1的列%2").arg(t.name, n);
            }
        }
        // Follows the file's order, in which readRowset delivers the values. File columns ID, OLD,
        // NAME against a table of ID and NAME give the positions 0, -1, 1.
        for (const QString& n : names) {
            const int i = position(n);
            p.columns.push_back(i < 0 ? nullptr : &t.columns[size_t(i)]);
            p.sqlIndex.push_back(i);
        }
        plans.push_back(std::move(p));
    }
    // every value fits its column before anything is written
    for (const Plan& p : plans) {
        const schema::Table& t = p.held.table;
        qint64 row = 0;
        QString fault;
        QStringList again;
        const bool fits = readRowset(
            p.file, &again, [&](const RowValues& values) {
                ++row;
                for (size_t i = 0; i < values.size() && i < p.columns.size(); ++i) {
                    // A NULL is not judged here; whether the column takes it is left to the engine
                    // at the insert.
                    if (!values[i] || !p.columns[i])
                        continue;
                    const QString why = valueFault(*values[i], *p.columns[i]);
                    if (!why.isEmpty()) {
                        fault = QStringLiteral("备份文件中表%1第%2行的列%3%4，不能导入")
                                    .arg(t.name).arg(row).arg(p.columns[i]->name, why);
                        return false;
                    }
                }
                return true;
            },
            &fault);
        // A refused value has already put a full sentence with the table's name into fault; a
        // reading error has not, so the name is added for that case.
        if (!fits) {
            *error = fault.startsWith(QStringLiteral("备份文件中")) ? fault : QStringLiteral("%1: %2").arg(t.name, fault);
            return false;
        }
    }

    QSqlDatabase db = Connection();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    auto fail = [&](const QString& table, const QString& text) {
        db.rollback();
        *error = QStringLiteral("%1: %2").arg(table, text);
        return false;
    };
    int number = 0;
    for (const Plan& p : plans) {
        const schema::Table& t = p.held.table;
        ++number;
        if (progress)
            progress(t.name, number, int(plans.size()));
        QSqlQuery q(db);
        if (mode == RestoreMode::Replace && !q.exec(QStringLiteral("delete from ") + p.held.sqlName))
            return fail(t.name, sqlError(q));
        QStringList names, marks;
        std::vector<int> fileIndex;
        // fileIndex ties each mark to its file column. Appending file columns ID, NAME, OLD to a
        // table where ID is the identity and OLD is missing leaves one mark, for NAME; fileIndex
        // then holds just 1, and mark 0 takes values[1].
        for (int i = 0; i < int(p.columns.size()); ++i) {
            const schema::Column* c = p.columns[size_t(i)];
            if (!c)
                continue;   // this database has no such column
            if (mode == RestoreMode::Append && c->type == ColType::Identity)
                continue;   // appended rows take new identity values
            names << p.held.sqlColumns[p.sqlIndex[size_t(i)]];
            marks << QStringLiteral("?");
            fileIndex.push_back(i);
        }
        QSqlQuery ins(db);
        if (!names.isEmpty()
            && !ins.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(p.held.sqlName, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
            return fail(t.name, sqlError(ins));
        QString rowError;
        QStringList fileColumns;
        const bool read = readRowset(
            p.file, &fileColumns, [&](const RowValues& values) {
                if (names.isEmpty())
                    return true;
                // Every mark is bound anew for each row, NULLs included, so no value of the row
                // before stays behind.
                for (int k = 0; k < int(fileIndex.size()); ++k) {
                    const int i = fileIndex[size_t(k)];
                    ins.bindValue(k, bindValue(values[size_t(i)], *p.columns[size_t(i)]));
                }
                if (!ins.exec()) {
                    rowError = sqlError(ins);
                    return false;
                }
                return true;
            },
            &rowError);
        if (!read)
            return fail(t.name, rowError);
        // Rows inserted with their own IDs do not advance a PostgreSQL sequence, and the next
        // ordinary insert could collide with one of them. Append needs no such step, since its
        // identity values came from the sequence.
        if (mode == RestoreMode::Replace && IsPostgres()) {
            for (int i = 0; i < int(t.columns.size()); ++i) {
                if (t.columns[size_t(i)].type != ColType::Identity)
                    continue;
                // With a restored maximum of 50 and a next value of 12 the counter is set to 50
                // and the next insert gets 51; with a maximum of 3 it is set to 12 and the next
                // insert gets 13.
                QSqlQuery s(db);
                // Past the restored IDs, and never back below a value
                // handed out before (as the local file's counter does).
                s.prepare(QStringLiteral("select setval(pg_get_serial_sequence(?, ?), greatest("
                                         "(select coalesce(max(%1), 0) from %2), nextval(pg_get_serial_sequence(?, ?))), true)")
                              .arg(p.held.sqlColumns[i], p.held.sqlName));
                // The statement calls the function twice with the same pair, hence two rounds.
                // PostgreSQL parses the first argument as an SQL name, so the table goes in
                // quoted, and takes the second literally, so the column goes in raw.
                for (int k = 0; k < 2; ++k) {
                    s.addBindValue(p.held.sqlName);
                    s.addBindValue(p.held.rawColumns[i]);
                }
                if (!s.exec())
                    return fail(t.name, sqlError(s));
            }
        }
    }
    // Until this succeeds a failure takes back all row changes. PostgreSQL does not roll back
    // setval, but the statement above moves a counter only upwards.
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    // every table restored is planned by what it now holds
    QStringList restored;
    for (const Plan& p : plans)
        restored << p.held.sqlName;
    AnalyseFilledTables(restored);
    // Filled only on success, so a caller should not read the list after a false result; null
    // means it is not wanted.
    if (leftOut)
        *leftOut = notHeld;
    return true;
}
