/*
 * Keeps the declared database schema in memory and brings a connected SQLite or PostgreSQL
 * database up to it. Declarers registered with AddDeclarer fill one Schema through TableBuilder
 * when Declared is first called. EnsureSchema compares a digest of that schema with the one stored
 * in the database and stops there if they match. Otherwise it takes the schema lock, compares
 * again, runs the missing create, add-column and index statements, plants the seeds and stores the
 * new digest, all in one transaction. Apart from what a tidy does, an existing table only gains
 * columns and indexes; a changed type or width is not applied to it.
 */
#include "foundation/schema.h"
#include "foundation/schema_work.h"

#include "foundation/connection_name.h"
#include "foundation/row_owners.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QThread>
#include <QSet>

namespace schema {

// The pointer leads into the table's own column list, so do not keep it across a later add; it is
// null when no column has the name.
const Column* Table::column(const QString& n) const
{
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Column names are unique in a table whatever their case. A repeat keeps the first type and
// position: varchar(20) and then varchar(50) ends as 50, and the reverse order also gives 50.
TableBuilder& TableBuilder::add(const QString& name, ColType type, int a, int b)
{
    for (Column& c : m_t.columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
            // Declared twice (by two areas): keep the wider declaration.
            if (type == c.type && (type == ColType::Varchar || type == ColType::Char) && a > c.length)
                c.length = a;
            return *this;
        }
    }
    Column c;
    c.name = name;
    c.type = type;
    // For a decimal, a and b are precision and scale; for other types a is the length, which
    // ColumnTypeSql reads only for varchar and char.
    if (type == ColType::Numeric) {
        c.precision = a;
        c.scale = b;
    } else {
        c.length = a;
    }
    m_t.columns.push_back(c);
    return *this;
}

TableBuilder& TableBuilder::id(const QString& name) { return add(name, ColType::Identity); }
TableBuilder& TableBuilder::integer(const QString& name) { return add(name, ColType::Integer); }
TableBuilder& TableBuilder::bigint(const QString& name) { return add(name, ColType::BigInt); }
TableBuilder& TableBuilder::varchar(const QString& name, int length) { return add(name, ColType::Varchar, length); }
TableBuilder& TableBuilder::chr(const QString& name, int length) { return add(name, ColType::Char, length); }
TableBuilder& TableBuilder::text(const QString& name) { return add(name, ColType::Text); }
TableBuilder& TableBuilder::numeric(const QString& name, int p, int s) { return add(name, ColType::Numeric, p, s); }
TableBuilder& TableBuilder::floating(const QString& name) { return add(name, ColType::Float); }
TableBuilder& TableBuilder::date(const QString& name) { return add(name, ColType::Date); }
TableBuilder& TableBuilder::timestamp(const QString& name) { return add(name, ColType::Timestamp); }
TableBuilder& TableBuilder::blob(const QString& name) { return add(name, ColType::Blob); }

// Acts on the last column of the list, so call it directly after the call that appended the
// column; without columns it does nothing.
TableBuilder& TableBuilder::notNull()
{
    if (!m_t.columns.empty())
        m_t.columns.back().notNull = true;
    return *this;
}

// The literal goes into the SQL as it stands, so a text default must bring its own quotes.
TableBuilder& TableBuilder::defaultValue(const QString& lit)
{
    if (!m_t.columns.empty())
        m_t.columns.back().defaultSql = lit;
    return *this;
}

static QString indexName(const Table& t, const QStringList& cols, bool unique)
{
    QString n = (unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + t.name + QLatin1Char('_') + cols.join(QLatin1Char('_'));
    n = n.toLower();
    // PostgreSQL cuts identifiers at 63 bytes, which could make two long names equal. A longer
    // name becomes 50 characters, an underscore and at most five digits, 56 in all; the digits
    // come from the hash of the full name.
    if (n.size() > 60)
        n = n.left(50) + QLatin1Char('_') + QString::number(qHash(n) % 100000);
    return n;
}

// The same columns in the same order count as the same index, so a repeat adds nothing and an
// index already unique stays unique.
TableBuilder& TableBuilder::index(const QStringList& cols)
{
    for (const Index& i : m_t.indexes)
        if (i.columns == cols)
            return *this;
    m_t.indexes.push_back({indexName(m_t, cols, false), cols, false});
    return *this;
}

// The keys are pasted into the create statement as written and may be expressions; since those
// make no usable name, the caller gives one.
TableBuilder& TableBuilder::expressionIndex(const QString& name, const QStringList& keys)
{
    for (const Index& i : m_t.indexes)
        if (i.columns == keys)
            return *this;
    m_t.indexes.push_back({name.toLower(), keys, false});
    return *this;
}

TableBuilder& TableBuilder::unique(const QStringList& cols)
{
    for (Index& i : m_t.indexes)
        if (i.columns == cols) {
            // A plain index on the same columns is raised to unique. The name must change with it,
            // because "create index if not exists" goes by name: under the old ix_ name an
            // existing database would keep its non-unique index.
            i.unique = true;
            i.name = indexName(m_t, cols, true);
            return *this;
        }
    m_t.indexes.push_back({indexName(m_t, cols, true), cols, true});
    return *this;
}

// Replaces an earlier key. Only CreateTableSql reads it, so a table that already exists does not
// get the key.
TableBuilder& TableBuilder::primaryKey(const QStringList& cols)
{
    m_t.primaryKey = cols;
    return *this;
}

// Opens the table if some area has declared it, else appends it; the area of the first declaration
// stays.
TableBuilder Schema::table(const QString& name, const QString& area)
{
    for (Table& t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return TableBuilder(t);
    Table t;
    t.name = name;
    t.area = area;
    m_tables.push_back(t);
    return TableBuilder(m_tables.back());
}

void Schema::seed(const QString& name, std::function<bool(QSqlDatabase&, QString*)> apply)
{
    m_seeds.push_back({name, std::move(apply), QString()});
}

// Ties the seed to a table: it runs when EnsureSchema creates that table, even if the seed's name
// is already recorded. If the table is there already, the seed is recorded without running.
void Schema::seed(const QString& name, const QString& table, std::function<bool(QSqlDatabase&, QString*)> apply)
{
    m_seeds.push_back({name, std::move(apply), table});
}

// A tidy runs on each full pass over an existing table, not once per database, so it must bear
// being repeated.
void Schema::tidy(const QString& table, std::function<bool(QSqlDatabase&, QString*)> apply)
{
    m_tidies.push_back({table, std::move(apply)});
}

// Needs the unique index to be declared already; with no match the notice is dropped. In the text
// %1 becomes the table name and %2 the duplicate keys.
void Schema::duplicateNotice(const QString& table, const QStringList& columns, const QString& notice)
{
    for (Table& t : m_tables)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            for (Index& i : t.indexes)
                if (i.unique && i.columns == columns)
                    i.duplicateNotice = notice;
}

static QStringList& schemaNotices()
{
    static QStringList n;
    return n;
}

// Hands the notices over and empties the list, so each is given once.
QStringList TakeSchemaNotices()
{
    QStringList out;
    out.swap(schemaNotices());
    return out;
}

// The duplicate keys of a unique index's columns in an existing table, as
// "a/b" texts (at most 20, then "…"); false when the query failed.
static bool duplicateKeys(QSqlDatabase& db, const Table& t, const Index& i, QStringList* keys, QString* error)
{
    const QString cols = i.columns.join(QLatin1Char(','));
    QSqlQuery q(db);
    // The limit is one above the 20 keys shown: a 21st row only proves that there are more and
    // becomes the "…".
    if (!q.exec(QStringLiteral("select %1 from %2 group by %1 having count(*)>1 order by %1 limit 21").arg(cols, t.name))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        if (keys->size() == 20) {
            *keys << QStringLiteral("…");
            break;
        }
        QStringList parts;
        for (int c = 0; c < i.columns.size(); ++c)
            parts << q.value(c).toString();
        *keys << parts.join(QLatin1Char('/'));
    }
    return true;
}

const Table* Schema::find(const QString& name) const
{
    for (const Table& t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Any driver other than QPSQL is treated as SQLite.
Engine EngineOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
}

QString ColumnTypeSql(const Column& c, Engine e)
{
    const bool pg = e == Engine::PostgreSQL;
    switch (c.type) {
    case ColType::Identity:
        // "By default" lets an insert bring its own id. Both forms already contain the primary
        // key, so a table with an identity column must not call primaryKey() as well.
        return pg ? QStringLiteral("integer generated by default as identity primary key")
                  : QStringLiteral("integer primary key autoincrement");
    case ColType::Integer: return QStringLiteral("integer");
    case ColType::BigInt: return QStringLiteral("bigint");
    case ColType::Varchar: return QStringLiteral("varchar(%1)").arg(c.length > 0 ? c.length : 50);
    case ColType::Char: return QStringLiteral("char(%1)").arg(c.length > 0 ? c.length : 1);
    case ColType::Text: return QStringLiteral("text");
    case ColType::Numeric: return QStringLiteral("numeric(%1,%2)").arg(c.precision).arg(c.scale);
    case ColType::Float: return QStringLiteral("double precision");
    case ColType::Date: return QStringLiteral("date");
    case ColType::Timestamp: return QStringLiteral("timestamp");
    case ColType::Blob: return pg ? QStringLiteral("bytea") : QStringLiteral("blob");
    }
    return QStringLiteral("text");
}

static QString columnSql(const Column& c, Engine e)
{
    QString s = c.name + QLatin1Char(' ') + ColumnTypeSql(c, e);
    if (!c.defaultSql.isEmpty())
        s += QStringLiteral(" default ") + c.defaultSql;
    // An identity is a primary key already and needs no "not null" of its own.
    if (c.notNull && c.type != ColType::Identity)
        s += QStringLiteral(" not null");
    return s;
}

static QString indexSql(const Table& t, const Index& i)
{
    return QStringLiteral("create %1index if not exists %2 on %3 (%4)")
        .arg(i.unique ? QStringLiteral("unique ") : QString(), i.name, t.name, i.columns.join(QLatin1Char(',')));
}

// The table statement comes first, since the indexes refer to it, and it has no "if not exists":
// use it for missing tables only. The same texts feed schemaSignature, so a change in wording here
// sends every database through the full work once.
QStringList CreateTableSql(const Table& t, Engine e)
{
    QStringList cols;
    for (const Column& c : t.columns)
        cols << columnSql(c, e);
    if (!t.primaryKey.isEmpty())
        cols << QStringLiteral("primary key (%1)").arg(t.primaryKey.join(QLatin1Char(',')));
    QStringList out;
    out << QStringLiteral("create table %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
    for (const Index& i : t.indexes)
        out << indexSql(t, i);
    return out;
}

QString AddColumnSql(const Table& t, const Column& c, Engine e)
{
    Column copy = c;
    if (copy.type == ColType::Identity)  // an identity cannot be added later
        copy.type = ColType::Integer;
    // Rows already in the table would hold null in the new column, which a "not null" without
    // default refuses. An upgraded table may therefore accept nulls where a newly created one does
    // not.
    copy.notNull = false;
    return QStringLiteral("alter table %1 add column %2").arg(t.name, columnSql(copy, e));
}

namespace {
struct DeclarerEntry {
    QString area;
    Declarer fn;
};
// A static inside a function is built on first use, so declarers can be registered from static
// initialisers of other source files.
std::vector<DeclarerEntry>& declarers()
{
    static std::vector<DeclarerEntry> d;
    return d;
}
std::unique_ptr<Schema>& declaredSchema()
{
    static std::unique_ptr<Schema> s;
    return s;
}
}  // namespace

// A second declarer for the same area is ignored. A new one discards the built schema, so
// references obtained from Declared before this call are no longer valid.
void AddDeclarer(const QString& area, Declarer fn)
{
    for (const DeclarerEntry& d : declarers())
        if (d.area == area)
            return;
    declarers().push_back({area, std::move(fn)});
    declaredSchema().reset();
}

// Declarers run in order of registration, which settles whose type and area win when two areas
// declare the same table or column.
const Schema& Declared()
{
    if (!declaredSchema()) {
        auto s = std::make_unique<Schema>();
        for (const DeclarerEntry& d : declarers())
            d.fn(*s);
        declaredSchema() = std::move(s);
    }
    return *declaredSchema();
}

static bool run(QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        if (error)
            *error = q.lastError().text() + QLatin1Char(':') + sql;
        return false;
    }
    return true;
}

// A digest of the declarations and seed names. A database whose stored
// digest matches was brought up to this schema before, so a start need not
// read the catalog of every table nor run the seeds again.
static QString schemaSignature(const Schema& s, Engine e)
{
    // Only the SQL texts and seed names count, in their order. A change to a tidy, a duplicate
    // notice or the body of a seed leaves the digest as it was, so up-to-date databases do not run
    // it. The hex text has 40 characters.
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const Table& t : s.tables()) {
        for (const QString& stmt : CreateTableSql(t, e))
            h.addData(stmt.toUtf8());
    }
    for (const Seed& sd : s.seeds())
        h.addData(sd.name.toUtf8());
    return QString::fromLatin1(h.result().toHex());
}

// Lower case because they are looked up in the set from tableNames, which lowers each name:
// PostgreSQL folds unquoted names, SQLite keeps the spelling.
static const char* const kStateTable = "a_schemastate";
static const char* const kSeedTable = "a_schemaseed";

static QSet<QString> tableNames(const QSqlDatabase& db)
{
    QSet<QString> out;
    for (const QString& t : db.tables(QSql::Tables))
        out.insert(t.toLower());
    return out;
}

static QString storedSignature(QSqlDatabase& db, const QSet<QString>& existing)
{
    // Looking for the table first matters inside a transaction: on PostgreSQL a failed select
    // would abort it. An empty result equals no digest and so leads to the full work.
    if (!existing.contains(QLatin1String(kStateTable)))
        return QString();
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select Signature from A_SchemaState")) && q.next())
        return q.value(0).toString();
    return QString();
}

// one number for all schema work of this program
static const qint64 kSchemaWorkLock = 7402631101;

// Blocks until the lock is free. PostgreSQL releases it at the end of the transaction, so the
// caller must have one open. It shares its number with lockPgWork, so the two exclude each other.
bool LockSchemaWork(QSqlDatabase& db, QString* error)
{
    if (EngineOf(db) != Engine::PostgreSQL)
        return true;
    return run(db, QStringLiteral("select pg_advisory_xact_lock(%1)").arg(kSchemaWorkLock), error);
}

static std::function<void(int)>& waitNotice()
{
    static std::function<void(int)> n;
    return n;
}

void SetSchemaWaitNotice(std::function<void(int)> notice) { waitNotice() = std::move(notice); }

// Runs on the waiting thread, so a slow notice delays the next try.
void NoteSchemaWait(int seconds)
{
    if (waitNotice())
        waitNotice()(seconds);
}

namespace {

// SQLite refused the write lock for the time the connection waits.
bool sqliteBusy(const QSqlError& e)
{
    // 5 and 6 are SQLite's BUSY and LOCKED. An extended code such as 261 (5 + 256) matches
    // neither, so the message text is checked too.
    const QString code = e.nativeErrorCode();
    const QString text = e.text();
    return code == QLatin1String("5") || code == QLatin1String("6") || text.contains(QLatin1String("locked")) ||
           text.contains(QLatin1String("busy"));
}

// SQLite: the immediate transaction, tried in slices of a second (the
// connection's own busy wait put back after) until no other workstation
// writes, however long that takes.
bool beginSqliteWork(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    // -1 means the wait could not be read; nothing is put back then.
    int ownWait = -1;
    if (q.exec(QStringLiteral("pragma busy_timeout")) && q.next())
        ownWait = q.value(0).toInt();
    q.finish();
    const bool slices = ownWait != 1000;
    if (slices)
        q.exec(QStringLiteral("pragma busy_timeout=1000"));
    QElapsedTimer waited;
    waited.start();
    bool begun = false, noted = false;
    // Needs no sleep: each "begin immediate" itself waits up to the second set above. "Immediate"
    // takes the write lock at the start, so the later writes cannot be refused for another writer
    // after work has been done.
    for (;;) {
        if (q.exec(QStringLiteral("begin immediate"))) {
            begun = true;
            break;
        }
        if (!sqliteBusy(q.lastError())) {
            if (error)
                *error = q.lastError().text() + QStringLiteral(":begin immediate");
            break;
        }
        noted = true;
        NoteSchemaWait(int(waited.elapsed() / 1000));
    }
    if (slices && ownWait >= 0)
        q.exec(QStringLiteral("pragma busy_timeout=%1").arg(ownWait));
    if (noted)
        NoteSchemaWait(-1);
    return begun;
}

// PostgreSQL: the advisory lock, tried every quarter of a second until the
// workstation holding it lets go.
bool lockPgWork(QSqlDatabase& db, QString* error)
{
    QElapsedTimer waited;
    bool noted = false;
    for (;;) {
        QSqlQuery q(db);
        // The trying form returns at once instead of blocking in the server, which leaves room to
        // give the notice between tries.
        if (!q.exec(QStringLiteral("select pg_try_advisory_xact_lock(%1)").arg(kSchemaWorkLock)) || !q.next()) {
            if (error)
                *error = q.lastError().text();
            break;
        }
        if (q.value(0).toBool()) {
            if (noted)
                NoteSchemaWait(-1);
            return true;
        }
        if (!noted) {
            waited.start();
            noted = true;
        }
        // Given at each try with whole seconds, so a value repeats: about 0, 0, 0, 0, then 1.
        NoteSchemaWait(int(waited.elapsed() / 1000));
        QThread::msleep(250);
    }
    if (noted)
        NoteSchemaWait(-1);
    return false;
}

}  // namespace

// On success the transaction is open and the caller must commit or roll back.
bool BeginSchemaWork(QSqlDatabase& db, QString* error)
{
    if (EngineOf(db) != Engine::PostgreSQL)
        return beginSqliteWork(db, error);
    if (!run(db, QStringLiteral("begin"), error))
        return false;
    if (!lockPgWork(db, error)) {
        // Ends the transaction begun above, so a failed lock does not leave it open.
        db.rollback();
        return false;
    }
    return true;
}

namespace {
bool ensureSchema(QSqlDatabase& db, QString* error);
}  // namespace

// The writer scope closes before the hook is called. The hook follows every success on the
// connection named kConnectionName, also when the digest matched and nothing was done.
bool EnsureSchema(QSqlDatabase& db, QString* error)
{
    bool ok = false;
    {
        // the rows the schema work sets up are set up, not a step's writes
        const rowowners::WriterScope setup(rowowners::WriterScope::Kind::Setup, "schema");
        ok = ensureSchema(db, error);
    }
    // a table the work made again lost what the tests' check put on it
    if (ok && rowowners::connectedHook && db.connectionName() == QLatin1String(kConnectionName))
        rowowners::connectedHook();
    return ok;
}

namespace {
bool ensureSchema(QSqlDatabase& db, QString* error)
{
    const Schema& s = Declared();
    const Engine e = EngineOf(db);
    const QString signature = schemaSignature(s, e);
    // Compared outside a transaction first, so a start with an up-to-date database waits for no
    // lock.
    if (storedSignature(db, tableNames(db)) == signature)
        return true;

    if (!BeginSchemaWork(db, error))
        return false;
    // Both engines roll back table changes too, so a failure undoes the whole work. Set the error
    // text before calling this, as it sets none.
    const auto fail = [&db]() {
        db.rollback();
        return false;
    };
    // Another workstation may have done the work while this one waited.
    const QSet<QString> existing = tableNames(db);
    if (storedSignature(db, existing) == signature)
        return db.commit() || fail();

    // Collected first and run after all tables have been looked at, so the tidies and duplicate
    // checks see the tables before any of these changes.
    QStringList statements;
    QSet<QString> created;
    QStringList notices;
    for (const Table& t : s.tables()) {
        if (!existing.contains(t.name.toLower())) {
            statements << CreateTableSql(t, e);
            created.insert(t.name.toLower());
            continue;
        }
        // Must come before the record is read, so that columns a tidy changes and duplicates it
        // removes are seen below.
        for (const Tidy& td : s.tidies()) {
            if (td.table.compare(t.name, Qt::CaseInsensitive) == 0 && !td.apply(db, error))
                return fail();
        }
        // PostgreSQL stores unquoted names in lower case and is asked for them that way;
        // QSqlRecord::indexOf ignores case for the columns.
        const QSqlRecord rec = db.record(e == Engine::PostgreSQL ? t.name.toLower() : t.name);
        for (const Column& c : t.columns)
            if (rec.indexOf(c.name) < 0)
                statements << AddColumnSql(t, c, e);
        for (const Index& i : t.indexes) {
            bool columnsThere = true;   // a column still to be added holds no duplicates
            for (const QString& c : i.columns)
                columnsThere = columnsThere && rec.indexOf(c) >= 0;
            // A unique index without a notice is not checked: duplicates then make its create
            // statement fail and the whole work is rolled back.
            if (i.unique && !i.duplicateNotice.isEmpty() && columnsThere) {
                QStringList keys;
                if (!duplicateKeys(db, t, i, &keys, error))
                    return fail();
                if (!keys.isEmpty()) {
                    // With the notice "%1: %2", table T and the keys 1/2 and 3/4 this gives "T:
                    // 1/2、3/4". The index is left out and the rest goes on.
                    notices << i.duplicateNotice.arg(t.name, keys.join(QStringLiteral("、")));
                    continue;
                }
            }
            statements << indexSql(t, i);
        }
    }

    for (const QString& sql : statements) {
        if (!run(db, sql, error))
            return fail();
    }

    // Seeds: each once per database.
    if (!run(db, QStringLiteral("create table if not exists A_SchemaSeed (SeedName varchar(100) primary key)"), error))
        return fail();
    QSet<QString> planted;
    // If the table was missing before, it has just been made and holds no names to read.
    if (existing.contains(QLatin1String(kSeedTable))) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select SeedName from A_SchemaSeed"))) {
            if (error)
                *error = q.lastError().text();
            return fail();
        }
        while (q.next())
            planted.insert(q.value(0).toString());
    }
    for (const Seed& sd : s.seeds()) {
        // with its table: whenever the table is made; of its own: once
        const bool due = sd.table.isEmpty() ? !planted.contains(sd.name) : created.contains(sd.table.toLower());
        QString err;
        if (due && !sd.apply(db, &err)) {
            if (error)
                *error = sd.name + QStringLiteral(": ") + err;
            return fail();
        }
        // SeedName is the primary key, so a seed run again for a remade table must not be inserted
        // twice.
        if (planted.contains(sd.name))
            continue;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into A_SchemaSeed (SeedName) values (?)"));
        q.addBindValue(sd.name);
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return fail();
        }
        planted.insert(sd.name);
    }
    {
        // with an index left out, the next start looks again
        QSqlQuery q(db);
        bool ok = q.exec(QStringLiteral("create table if not exists A_SchemaState (Signature varchar(64))")) &&
                  q.exec(QStringLiteral("delete from A_SchemaState"));
        // The delete has emptied the table, so without this insert storedSignature finds no row
        // and the next start does the full work again.
        if (ok && notices.isEmpty()) {
            ok = q.prepare(QStringLiteral("insert into A_SchemaState (Signature) values (?)"));
            q.addBindValue(signature);
            ok = ok && q.exec();
        }
        if (!ok) {
            if (error)
                *error = q.lastError().text();
            return fail();
        }
    }
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        return fail();
    }
    // Handed on only after the commit, so work that was rolled back reports nothing.
    schemaNotices() << notices;
    return true;
}
}  // namespace

}  // namespace schema
