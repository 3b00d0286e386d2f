#include "system/logic/backup_store.h"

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
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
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
constexpr int kFormat = 1;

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

bool xmlCarries(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
            return false;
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
        return c.type == ColType::Float ? QString::number(v.toDouble(), 'g', 17) : VariantToText(v);
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

QString columnList(const schema::Table& t)
{
    QStringList names;
    for (const schema::Column& c : t.columns)
        names << c.name;
    return names.join(QLatin1Char(','));
}

QString sqlError(const QSqlQuery& q) { return q.lastError().text(); }

// Writes the table's rows as an XML rowset file; *rows gets their count.
bool writeTable(const schema::Table& t, const QString& file, qint64* rows, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = f.errorString();
        return false;
    }
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select %1 from %2").arg(columnList(t), t.name))) {
        *error = sqlError(q);
        return false;
    }
    QXmlStreamWriter w(&f);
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
            const QString text = valueText(q, i, t.columns[size_t(i)]);
            if (xmlCarries(text)) {
                w.writeAttribute(t.columns[size_t(i)].name, text);
            } else {
                const QByteArray units(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
                w.writeAttribute(kNsEsc, t.columns[size_t(i)].name, QString::fromLatin1(units.toHex()));
            }
        }
        ++count;
    }
    if (q.lastError().isValid()) {
        *error = sqlError(q);
        return false;
    }
    w.writeEndElement();  // data
    w.writeEndElement();  // xml
    w.writeEndDocument();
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
            index.insert(col.toLower(), int(columns->size()));
            columns->append(col);
        } else if (name == QLatin1String("data")) {
            inData = true;
            if (!onRow)
                return true;
        } else if (inData && name == QLatin1String("row")) {
            RowValues values(size_t(columns->size()));
            const QXmlStreamAttributes attrs = r.attributes();
            for (const QXmlStreamAttribute& a : attrs) {
                const int i = index.value(a.name().toString().toLower(), -1);
                if (i < 0) {
                    *error = QStringLiteral("未知的列：%1").arg(a.name().toString());
                    return false;
                }
                if (a.namespaceUri() == kNsEsc) {
                    const QByteArray units = QByteArray::fromHex(a.value().toLatin1());
                    values[size_t(i)] = QString(reinterpret_cast<const QChar*>(units.constData()), units.size() / 2);
                } else {
                    QString v = a.value().toString();
                    values[size_t(i)] = v.isNull() ? QStringLiteral("") : v;
                }
            }
            if (!onRow(values))
                return false;
        }
    }
    if (r.hasError()) {
        *error = QStringLiteral("%1 (%2)").arg(r.errorString()).arg(r.lineNumber());
        return false;
    }
    return true;
}

QVariant bindValue(const std::optional<QString>& text, const schema::Column& c)
{
    if (!text)
        return c.type == ColType::Blob ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(QMetaType::fromType<QString>());
    switch (c.type) {
    case ColType::Blob: {
        QByteArray bytes = QByteArray::fromHex(text->toLatin1());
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

struct Manifest {
    bool present = false;
    int format = 0;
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
    QString table;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == QLatin1String("manifest")) {
            m->format = a.value(QLatin1String("format")).toInt();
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

}  // namespace

QString BackupManifestName() { return QStringLiteral("backup-manifest.xml"); }

QStringList BackupTables(const BackupOptions& options)
{
    QStringList out;
    const QString single = options.singleTable.trimmed().toUpper();
    for (const schema::Table& t : schema::Declared().tables()) {
        const QString upper = t.name.toUpper();
        if (!options.systemTables && upper.contains(QLatin1String("A_")))
            continue;
        if (!single.isEmpty() && upper != single)
            continue;
        out << t.name;
    }
    return out;
}

bool BackupDatabase(const QString& path, const BackupOptions& options, const BackupProgress& progress,
                    QString* error)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        *error = work.errorString();
        return false;
    }
    const QStringList tables = BackupTables(options);
    std::vector<cabinet::Entry> entries;
    QSqlDatabase db = Connection();
    // One snapshot of every table.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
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
        const schema::Table* t = schema::Declared().find(name);
        ++number;
        if (progress)
            progress(name, number, int(tables.size()));
        const QString file = work.filePath(QStringLiteral("table%1.xml").arg(number));
        qint64 rows = 0;
        if (!writeTable(*t, file, &rows, error)) {
            *error = QStringLiteral("%1: %2").arg(name, *error);
            db.rollback();
            return false;
        }
        folderBytes += quint64(QFileInfo(file).size());
        if (folderBytes > cabinet::kMaxEntryBytes) {
            *error = QStringLiteral("表%1：备份数据超过了压缩文件的上限（%2字节）").arg(name).arg(cabinet::kMaxEntryBytes);
            db.rollback();
            return false;
        }
        entries.push_back({(name + QStringLiteral(".xml")).toStdString(), QFile::encodeName(file).toStdString()});
        mw.writeStartElement(QStringLiteral("table"));
        mw.writeAttribute(QStringLiteral("name"), name);
        mw.writeAttribute(QStringLiteral("rows"), QString::number(rows));
        for (const schema::Column& c : t->columns) {
            mw.writeEmptyElement(QStringLiteral("column"));
            mw.writeAttribute(QStringLiteral("name"), c.name);
            mw.writeAttribute(QStringLiteral("type"), QLatin1String(adoType(c.type)));
        }
        mw.writeEndElement();
    }
    db.rollback();
    mw.writeEndElement();
    mw.writeEndDocument();
    manifestFile.close();
    entries.push_back({BackupManifestName().toStdString(), QFile::encodeName(manifestFile.fileName()).toStdString()});

    // Written under a temporary name next to the target, renamed on success.
    const QFileInfo target(path);
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open()) {
        *error = tmp.errorString();
        return false;
    }
    tmp.close();
    const std::string failed = cabinet::Write(QFile::encodeName(tmp.fileName()).toStdString(), entries);
    if (!failed.empty()) {
        *error = QString::fromStdString(failed);
        return false;
    }
    if (QFile::exists(path) && !QFile::remove(path)) {
        *error = QStringLiteral("无法替换文件%1").arg(path);
        return false;
    }
    if (!QFile::rename(tmp.fileName(), path)) {
        *error = QStringLiteral("无法写入文件%1").arg(path);
        return false;
    }
    tmp.setAutoRemove(false);
    return true;
}

bool RestoreDatabase(const QString& path, RestoreMode mode, const BackupProgress& progress, QString* error)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        *error = work.errorString();
        return false;
    }
    std::vector<cabinet::Entry> extracted;
    const std::string failed =
        cabinet::Extract(QFile::encodeName(path).toStdString(), QFile::encodeName(work.path()).toStdString(), &extracted);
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
    if (manifest.present
        && (manifest.format > kFormat || manifest.schemaVersion > QLatin1String(kCurrentSchemaVersion))) {
        *error = QStringLiteral("备份文件的数据库版本%1高于当前数据库的版本%2，不能导入")
                     .arg(manifest.schemaVersion, QLatin1String(kCurrentSchemaVersion));
        return false;
    }

    // The tables to restore and the declared column of each file column,
    // all checked before anything is written.
    struct Plan {
        const schema::Table* table;
        QString file;
        std::vector<const schema::Column*> columns;
    };
    std::vector<Plan> plans;
    for (const schema::Table& t : schema::Declared().tables()) {
        const QString file = files.value((t.name + QStringLiteral(".xml")).toLower());
        if (file.isEmpty())
            continue;
        QStringList names;
        if (!readRowset(file, &names, {}, error)) {
            *error = QStringLiteral("%1: %2").arg(t.name, *error);
            return false;
        }
        Plan p{&t, file, {}};
        for (const QString& n : names + manifest.columns.value(t.name.toLower())) {
            if (!t.column(n)) {
                *error = QStringLiteral("备份文件中表%1的列%2在当前数据库中不存在，不能导入").arg(t.name, n);
                return false;
            }
        }
        for (const QString& n : names)
            p.columns.push_back(t.column(n));
        plans.push_back(std::move(p));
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
        const schema::Table& t = *p.table;
        ++number;
        if (progress)
            progress(t.name, number, int(plans.size()));
        QSqlQuery q(db);
        if (mode == RestoreMode::Replace && !q.exec(QStringLiteral("delete from ") + t.name))
            return fail(t.name, sqlError(q));
        QStringList names, marks;
        std::vector<int> fileIndex;
        for (int i = 0; i < int(p.columns.size()); ++i) {
            if (mode == RestoreMode::Append && p.columns[size_t(i)]->type == ColType::Identity)
                continue;   // appended rows take new identity values
            names << p.columns[size_t(i)]->name;
            marks << QStringLiteral("?");
            fileIndex.push_back(i);
        }
        QSqlQuery ins(db);
        if (!names.isEmpty()
            && !ins.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(t.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
            return fail(t.name, sqlError(ins));
        QString rowError;
        QStringList fileColumns;
        const bool read = readRowset(
            p.file, &fileColumns, [&](const RowValues& values) {
                if (names.isEmpty())
                    return true;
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
        if (mode == RestoreMode::Replace && IsPostgres()) {
            for (const schema::Column& c : t.columns) {
                if (c.type != ColType::Identity)
                    continue;
                QSqlQuery s(db);
                // Past the restored IDs, and never back below a value
                // handed out before (as the local file's counter does).
                s.prepare(QStringLiteral("select setval(pg_get_serial_sequence(?, ?), greatest("
                                         "(select coalesce(max(%1), 0) from %2), nextval(pg_get_serial_sequence(?, ?))), true)")
                              .arg(c.name, t.name));
                for (int k = 0; k < 2; ++k) {
                    s.addBindValue(t.name.toLower());
                    s.addBindValue(c.name.toLower());
                }
                if (!s.exec())
                    return fail(t.name, sqlError(s));
            }
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
