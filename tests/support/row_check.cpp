#include "row_check.h"

#include "foundation/engine_handle.h"
#include "foundation/row_owners.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/step_observer.h"
#include "foundation/transactions.h"
#include "test_checks.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest/QtTest>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

using rowowners::Events;
using rowowners::Owner;

// A key reported in the transaction, with the level it was taken at (1 the
// transaction itself, more inside a savepoint): a level undone forgets it.
struct HeldKey {
    QString key;
    int level;
};

struct CheckState {
    QString testName;
    int freeDepth = 0;          // exempt writers' and set-up scopes open
    QString freeWho;            // the outermost one
    std::vector<HeldKey> keys;  // the keys reported in this transaction
    QHash<qint64, QString> keyNames;   // PostgreSQL: a held lock's key, by number
    QSet<QString> seen;         // each violation is printed once
    QStringList violations;
    sqlite3* sqlite = nullptr;  // the connection the function is registered on
    // PostgreSQL: the free mark (kFreeSetting) as the session has it now,
    // as it stands outside the transaction (what an end of the transaction
    // brings back), whether it was set for this transaction alone, and
    // whether setting it failed (to be tried again)
    bool pg = false;
    QString pgMark, pgSessionMark;
    bool pgLocalSet = false;
    bool pgMarkStale = false;
};

CheckState& state()
{
    static CheckState s;
    return s;
}

const char* const kFreeSetting = "corvane.rowcheck_free";
const char* const kOnSetting = "corvane.rowcheck";
const char* const kWarningTag = "corvane-row-check|";
const char* const kMoveTag = "corvane-row-move|";
// the rows the owners of moves are (a person's client: its row)
const char* const kMoveOwnerTable = "E_UnitInfo";
const char* const kMoveOwnerColumn = "UnitID";

bool holds(const QString& key)
{
    for (const HeldKey& k : state().keys)
        if (k.key == key)
            return true;
    return false;
}

QString heldText()
{
    QStringList out;
    for (const HeldKey& k : state().keys)
        out << k.key;
    return out.join(QStringLiteral(", "));
}

void noteViolation(const QString& table, const QString& owner, const QString& detail, const QString& statement,
                   const QString& keys)
{
    CheckState& s = state();
    const char* fn = QTest::currentTestFunction();
    const QString where = s.testName + QStringLiteral("::") + QString::fromUtf8(fn ? fn : "(outside a test function)");
    const QString line = QStringLiteral("%1 | table=%2 | owner=%3%4 | statement=%5 | keys=[%6]")
                             .arg(where, table, owner, detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QLatin1Char(')'),
                                  statement.simplified(), keys);
    if (s.seen.contains(line))
        return;
    s.seen.insert(line);
    s.violations << line;
    std::fprintf(stderr, "ROW CHECK FAIL: %s\n", line.toUtf8().constData());
    TellTestCheckFailure(QStringLiteral("ROW CHECK FAIL: ") + line);
    const QString log = qEnvironmentVariable("CORVANE_ROW_CHECK_LOG");
    if (!log.isEmpty()) {
        QFile f(log);
        if (f.open(QIODevice::Append | QIODevice::Text))
            f.write(line.toUtf8() + '\n');
    }
}

// ---- the session's mark on PostgreSQL ----

// `local`: for the running transaction alone (its end, or the undoing of
// the savepoint it was set in, brings back the value before it).
bool setSetting(const char* name, const QString& value, bool local)
{
    QSqlDatabase db = Connection();
    if (!PgHandle(db))
        return true;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select set_config(?, ?, ?)"));
    q.addBindValue(QString::fromLatin1(name));
    q.addBindValue(value);
    q.addBindValue(local);
    return q.exec();
}

// Makes the session's free mark say what the check believes: the outermost
// open scope, or nothing. Inside a transaction it is set for the
// transaction alone, so that no rollback can leave a mark the check has
// taken back (or take back one it holds): a transaction's end, or a level
// undone that set it, sets it again.
void syncMark()
{
    CheckState& s = state();
    if (!s.pg)
        return;
    const QString want = s.freeDepth > 0 ? s.freeWho : QString();
    if (!s.pgMarkStale && s.pgMark == want)
        return;
    const bool local = TransactionDepth() > 0;
    if (!setSetting(kFreeSetting, want, local)) {
        s.pgMarkStale = true;   // a transaction already given up: set again at its end
        return;
    }
    s.pgMark = want;
    s.pgMarkStale = false;
    if (local)
        s.pgLocalSet = true;
    else
        s.pgSessionMark = want;
}

void scopeChanged(bool open, rowowners::WriterScope::Kind kind, const char* name)
{
    CheckState& s = state();
    if (open) {
        if (s.freeDepth++ == 0) {
            s.freeWho = QString::fromUtf8(name) + (kind == rowowners::WriterScope::Kind::Setup ? QStringLiteral(" (set-up)")
                                                                                                : QString());
            syncMark();
        }
        return;
    }
    if (s.freeDepth > 0 && --s.freeDepth == 0) {
        s.freeWho.clear();
        syncMark();
    }
}

void keyTaken(const QString& key)
{
    CheckState& s = state();
    // a key taken outside a transaction holds nothing (PostgreSQL lets go
    // of it at once)
    if (TransactionDepth() == 0)
        return;
    s.keys.push_back({key, TransactionDepth()});
    if (s.sqlite)
        return;
    s.keyNames.insert(StepLockNumber(key), key);
    if (s.pgMarkStale)
        syncMark();
}

// A transaction level begun or ended on the program's connection.
void levelChanged(rowowners::LevelEvent event, int depth)
{
    CheckState& s = state();
    auto& keys = s.keys;
    if (event == rowowners::LevelEvent::Undone) {
        // what the level took went with it
        keys.erase(std::remove_if(keys.begin(), keys.end(), [depth](const HeldKey& k) { return k.level >= depth; }),
                   keys.end());
    } else if (event == rowowners::LevelEvent::Released) {
        for (HeldKey& k : keys)
            k.level = qMin(k.level, depth - 1);
    }
    if (depth == 1) {
        // a transaction begins or ends: it holds no key, and the session's
        // mark is the one set outside it
        keys.clear();
        s.pgMark = s.pgSessionMark;
        s.pgLocalSet = false;
        syncMark();
    } else if (event == rowowners::LevelEvent::Undone && s.pgLocalSet) {
        s.pgMarkStale = true;   // what the undone level set is gone
        syncMark();
    }
}

// ---- SQLite ----

int transactionEnded(void*)
{
    state().keys.clear();
    return 0;
}
void transactionRolledBack(void*) { state().keys.clear(); }

// The write the trigger runs for: the running statement that writes.
QString runningWrite(sqlite3* db)
{
    QString found;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
        if (!sqlite3_stmt_busy(st) || sqlite3_stmt_readonly(st))
            continue;
        const char* sql = sqlite3_sql(st);
        if (sql)
            found = QString::fromUtf8(sql);
    }
    return found;
}

// corvane_row_check(table, owner, other owner or null, the list head's
// client when it differs from the row's, or null)
void sqliteCheck(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    sqlite3_result_null(context);
    CheckState& s = state();
    if (s.freeDepth > 0 || argc != 4)
        return;
    const auto text = [&](int i) {
        const unsigned char* t = sqlite3_value_text(argv[i]);
        return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    };
    const bool hasAlt = sqlite3_value_type(argv[2]) != SQLITE_NULL;
    const bool headDiffers = sqlite3_value_type(argv[3]) != SQLITE_NULL;
    const QString owner = text(1);
    bool held = holds(owner);
    QString alt;
    if (!held && hasAlt) {
        alt = text(2);
        held = holds(alt);
    }
    if (held && !headDiffers)
        return;
    const QString statement = runningWrite(sqlite3_context_db_handle(context));
    const QString keys = heldText();
    if (!held)
        noteViolation(text(0), owner, hasAlt ? QStringLiteral("or ") + alt : QString(), statement, keys);
    if (headDiffers)
        noteViolation(text(0), owner, QStringLiteral("its list's head is of ") + text(3), statement, keys);
}

// A row moved to a new owner: the owner's key held, and the owner's row
// there (a key held of a client that is not there guards nothing).
void noteMove(const QString& table, const QString& owner, bool ownerThere, const QString& statement)
{
    if (state().freeDepth > 0)
        return;
    if (!ownerThere)
        noteViolation(table, owner, QStringLiteral("no such row in ") + QLatin1String(kMoveOwnerTable), statement, heldText());
    else if (!holds(owner))
        noteViolation(table, owner, QString(), statement, heldText());
}

// corvane_row_move(table, new owner, whether the owner's row is there)
void sqliteMove(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    sqlite3_result_null(context);
    if (argc != 3)
        return;
    const auto text = [&](int i) {
        const unsigned char* t = sqlite3_value_text(argv[i]);
        return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    };
    noteMove(text(0), text(1), sqlite3_value_int(argv[2]) != 0, runningWrite(sqlite3_context_db_handle(context)));
}

QStringList sqliteColumns(sqlite3* db, const QString& table)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select name from pragma_table_info(?)", -1, &st, nullptr) != SQLITE_OK)
        return out;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

bool isListRows(const QString& table)
{
    static const QStringList rows = {QStringLiteral("B_MonthWage"), QStringLiteral("B_MonthUnitFee"),
                                     QStringLiteral("B_WagePrsChange")};
    return rows.contains(table, Qt::CaseInsensitive);
}

void sqliteExec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        qWarning("row check: %s: %s", qPrintable(sql), error ? error : "");
        sqlite3_free(error);
    }
}

// SQLite: the owner's expression of the row `side` ("old", "new").
QString sqliteOwner(const Owner& o, const QString& side)
{
    if (o.column.isEmpty())
        return QStringLiteral("'%1'").arg(o.keyPrefix);
    return QStringLiteral("'%1' || coalesce(%2.%3, '')").arg(o.keyPrefix, side, o.column);
}

void installSqlite(sqlite3* db)
{
    CheckState& s = state();
    s.sqlite = db;
    s.keys.clear();
    sqlite3_create_function_v2(db, "corvane_row_move", 3, SQLITE_UTF8, nullptr, sqliteMove, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "corvane_row_check", 4, SQLITE_UTF8, nullptr, sqliteCheck, nullptr, nullptr, nullptr);
    sqlite3_commit_hook(db, transactionEnded, nullptr);
    sqlite3_rollback_hook(db, transactionRolledBack, nullptr);
    for (const Owner& o : rowowners::Owners()) {
        const QStringList columns = sqliteColumns(db, o.table);
        if (columns.isEmpty())
            continue;
        // the archive columns alone: the month's change key owns them too
        QString alt = QStringLiteral("null");
        if (o.table.compare(QLatin1String(rowowners::kChangeRowsTable), Qt::CaseInsensitive) == 0) {
            QStringList same;
            for (const QString& c : columns) {
                bool archive = false;
                for (const QString& a : rowowners::ChangeRowArchiveColumns())
                    archive = archive || a.compare(c, Qt::CaseInsensitive) == 0;
                if (!archive)
                    same << QStringLiteral("old.%1 is new.%1").arg(c);
            }
            alt = QStringLiteral("case when %1 then '%2' || coalesce(new.%3, '') end")
                      .arg(same.join(QStringLiteral(" and ")), QLatin1String(rowowners::kChangeMonthKeyPrefix),
                           QLatin1String(rowowners::kChangeMonthColumn));
        }
        const auto head = [&](const QString& side) {
            if (!isListRows(o.table))
                return QStringLiteral("null");
            return QStringLiteral("(select coalesce(h.UnitID, '') from main.B_WageListOrgin h where h.WageListID = "
                                  "%1.WageListID and h.UnitID is not %1.UnitID limit 1)")
                .arg(side);
        };
        struct Event {
            const char* tag;
            const char* event;
            bool wanted;
            QString body;
        };
        const Event events[] = {
            {"i", "insert", o.events != Events::UpdateDelete,
             QStringLiteral("corvane_row_check('%1', %2, null, %3)").arg(o.table, sqliteOwner(o, QStringLiteral("new")), head(QStringLiteral("new")))},
            {"u", "update", o.events != Events::Insert,
             QStringLiteral("corvane_row_check('%1', %2, %3, null), corvane_row_check('%1', %4, %3, %5)")
                 .arg(o.table, sqliteOwner(o, QStringLiteral("old")), alt, sqliteOwner(o, QStringLiteral("new")),
                      head(QStringLiteral("new")))},
            {"d", "delete", o.events != Events::Insert,
             QStringLiteral("corvane_row_check('%1', %2, null, null)").arg(o.table, sqliteOwner(o, QStringLiteral("old")))},
        };
        for (const Event& e : events) {
            const QString name = QStringLiteral("corvane_rowcheck_%1_%2").arg(o.table.toLower(), QLatin1String(e.tag));
            const QString sql = e.wanted ? QStringLiteral("create temp trigger if not exists %1 after %2 on main.%3 begin select %4; end")
                                               .arg(name, QLatin1String(e.event), o.table, e.body)
                                         : QStringLiteral("drop trigger if exists temp.%1").arg(name);
            sqliteExec(db, sql);
        }
    }
    // a row moved to another owner: the new owner's key
    for (const Owner& o : rowowners::Moves()) {
        if (!sqliteColumns(db, o.table).contains(o.column, Qt::CaseInsensitive))
            continue;
        sqliteExec(db, QStringLiteral("create temp trigger if not exists corvane_rowcheck_%1_m after update of %2 on main.%3 "
                                      "when old.%2 is not new.%2 and coalesce(new.%2, '') <> '' begin select corvane_row_move('%3', %4, "
                                      "exists (select 1 from main.%5 x where x.%6 = new.%2)); end")
                           .arg(o.table.toLower(), o.column, o.table, sqliteOwner(o, QStringLiteral("new")),
                                QLatin1String(kMoveOwnerTable), QLatin1String(kMoveOwnerColumn)));
    }
}

// ---- PostgreSQL ----

QString pgOwner(const Owner& o, const QString& side)
{
    if (o.column.isEmpty())
        return QStringLiteral("'%1'::text").arg(o.keyPrefix);
    return QStringLiteral("'%1' || coalesce(%2.%3::text, '')").arg(o.keyPrefix, side, o.column.toLower());
}

// The function and trigger of one table and event.
QStringList pgObjects(const Owner& o, const char* tag, const char* event)
{
    const QString table = o.table.toLower();
    const QString fn = QStringLiteral("corvane_rowcheck_%1_%2").arg(table, QLatin1String(tag));
    const bool insert = qstrcmp(tag, "i") == 0, update = qstrcmp(tag, "u") == 0;
    QString need;
    if (o.column.isEmpty()) {
        need = QStringLiteral("select %1, null::text where exists (select 1 from %2)")
                   .arg(pgOwner(o, QString()), insert ? QStringLiteral("n") : QStringLiteral("o"));
    } else if (!update) {
        const QString side = insert ? QStringLiteral("n") : QStringLiteral("o");
        need = QStringLiteral("select %1, null::text from %2").arg(pgOwner(o, side), side);
    } else if (o.table.compare(QLatin1String(rowowners::kChangeRowsTable), Qt::CaseInsensitive) == 0) {
        QString minus;
        for (const QString& a : rowowners::ChangeRowArchiveColumns())
            minus += QStringLiteral(" - '%1'").arg(a.toLower());
        const QString alt = QStringLiteral("case when (to_jsonb(o)%1) = (to_jsonb(n)%1) then '%2' || coalesce(n.%3::text, '') end")
                                .arg(minus, QLatin1String(rowowners::kChangeMonthKeyPrefix),
                                     QString::fromLatin1(rowowners::kChangeMonthColumn).toLower());
        need = QStringLiteral("select %1, %3 from o join n on n.id = o.id union all select %2, %3 from o join n on n.id = o.id")
                   .arg(pgOwner(o, QStringLiteral("o")), pgOwner(o, QStringLiteral("n")), alt);
    } else {
        need = QStringLiteral("select %1, null::text from o union all select %2, null::text from n")
                   .arg(pgOwner(o, QStringLiteral("o")), pgOwner(o, QStringLiteral("n")));
    }
    QString headCheck;
    if (isListRows(o.table) && (insert || update))
        headCheck = QStringLiteral(R"(
  for r in select distinct n.unitid as owner, h.unitid as head from n join b_wagelistorgin h on h.wagelistid = n.wagelistid
           where h.unitid is distinct from n.unitid loop
    if held is null then
      select coalesce(string_agg(l.classid::text || ':' || l.objid::text, ','), '') into held from pg_locks l
       where l.locktype = 'advisory' and l.objsubid = 1 and l.pid = pg_backend_pid() and l.granted;
    end if;
    raise warning '%1%2|wagelist:%|its list''s head is of %|%|%', coalesce(r.owner, ''), coalesce(r.head, ''), held, corvane_statement();
  end loop;)")
                        .arg(QLatin1String(kWarningTag), o.table);
    const QString body = QStringLiteral(R"(create or replace function %1() returns trigger language plpgsql as $f$
declare
  r record;
  held text;
begin
  if current_setting('%2', true) is distinct from 'on' or coalesce(current_setting('%3', true), '') <> '' then
    return null;
  end if;
  for r in
    with need(owner, alt) as (%4),
    want as (select distinct owner, alt from need),
    held_keys as materialized (
      select l.classid::bigint as hi, l.objid::bigint as lo from pg_locks l
       where l.locktype = 'advisory' and l.objsubid = 1 and l.pid = pg_backend_pid() and l.granted)
    select w.owner, w.alt from want w
     where not exists (select 1 from held_keys k, corvane_step_number(w.owner) x(num)
                        where k.hi = (x.num >> 32) & 4294967295 and k.lo = x.num & 4294967295)
       and (w.alt is null or not exists (select 1 from held_keys k, corvane_step_number(w.alt) x(num)
                        where k.hi = (x.num >> 32) & 4294967295 and k.lo = x.num & 4294967295))
  loop
    if held is null then
      select coalesce(string_agg(l.classid::text || ':' || l.objid::text, ','), '') into held from pg_locks l
       where l.locktype = 'advisory' and l.objsubid = 1 and l.pid = pg_backend_pid() and l.granted;
    end if;
    raise warning '%5%6|%|%|%|%', r.owner, case when r.alt is null then '' else 'or ' || r.alt end, held, corvane_statement();
  end loop;%7
  return null;
end $f$)")
                             .arg(fn, QLatin1String(kOnSetting), QLatin1String(kFreeSetting), need,
                                  QLatin1String(kWarningTag), o.table, headCheck);
    QString refs;
    if (insert)
        refs = QStringLiteral("new table as n");
    else if (update)
        refs = QStringLiteral("old table as o new table as n");
    else
        refs = QStringLiteral("old table as o");
    return {body, QStringLiteral("drop trigger if exists %1 on %2").arg(fn, table),
            QStringLiteral("create trigger %1 after %2 on %3 referencing %4 for each statement execute function %1()")
                .arg(fn, QLatin1String(event), table, refs)};
}

// The function and trigger of a table's moves: each new owner of the
// statement's moved rows is told to the test process, which looks it up in
// the keys reported (a key such as the client's row is a row lock, not an
// advisory lock pg_locks would show).
QStringList pgMoveObjects(const Owner& o)
{
    const QString table = o.table.toLower();
    const QString column = o.column.toLower();
    const QString fn = QStringLiteral("corvane_rowcheck_%1_m").arg(table);
    const QString body = QStringLiteral(R"(create or replace function %1() returns trigger language plpgsql as $f$
declare
  r record;
begin
  if current_setting('%2', true) is distinct from 'on' or coalesce(current_setting('%3', true), '') <> '' then
    return null;
  end if;
  for r in select distinct %4 as owner, exists (select 1 from %8 x where x.%9 = n.%5) as there from o join n on n.id = o.id
           where n.%5 is distinct from o.%5 and coalesce(n.%5::text, '') <> '' loop
    raise warning '%6%7|%|%|%', r.owner, case when r.there then '1' else '0' end, corvane_statement();
  end loop;
  return null;
end $f$)")
                             .arg(fn, QLatin1String(kOnSetting), QLatin1String(kFreeSetting), pgOwner(o, QStringLiteral("n")),
                                  column, QLatin1String(kMoveTag), o.table)
                             .arg(QString::fromLatin1(kMoveOwnerTable).toLower(), QString::fromLatin1(kMoveOwnerColumn).toLower());
    // (a trigger with transition tables takes no column list)
    return {body, QStringLiteral("drop trigger if exists %1 on %2").arg(fn, table),
            QStringLiteral("create trigger %1 after update on %2 referencing old table as o new table as n for each "
                           "statement execute function %1()")
                .arg(fn, table)};
}

int pgTriggerCount()
{
    int n = 0;
    for (const Owner& o : rowowners::Owners())
        n += o.events == Events::All ? 3 : (o.events == Events::UpdateDelete ? 2 : 1);
    return n + int(rowowners::Moves().size());
}

void pgNotice(void*, const char* message)
{
    QString text = QString::fromUtf8(message).trimmed();
    if (const qsizetype context = text.lastIndexOf(QLatin1String("\nCONTEXT:")); context >= 0)
        text.truncate(context);
    if (const qsizetype move = text.indexOf(QLatin1String(kMoveTag)); move >= 0) {
        // table|new owner|whether its row is there|statement
        const QStringList parts = text.mid(move + qstrlen(kMoveTag)).split(QLatin1Char('|'));
        if (parts.size() >= 4)
            noteMove(parts.at(0), parts.at(1), parts.at(2) == QLatin1String("1"), parts.mid(3).join(QLatin1Char('|')));
        return;
    }
    const qsizetype at = text.indexOf(QLatin1String(kWarningTag));
    if (at < 0) {
        std::fprintf(stderr, "%s\n", message);
        return;
    }
    // table|owner|detail|held locks|statement
    const QStringList parts = text.mid(at + qstrlen(kWarningTag)).split(QLatin1Char('|'));
    if (parts.size() < 5)
        return;
    QStringList keys;
    const CheckState& s = state();
    for (const QString& lock : parts.at(3).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList hl = lock.split(QLatin1Char(':'));
        if (hl.size() != 2)
            continue;
        const qint64 number = qint64((quint64(hl.at(0).toULongLong()) << 32) | quint64(hl.at(1).toULongLong()));
        keys << s.keyNames.value(number, QStringLiteral("#%1").arg(number));
    }
    keys.sort();
    noteViolation(parts.at(0), parts.at(1), parts.at(2), parts.mid(4).join(QLatin1Char('|')), keys.join(QStringLiteral(", ")));
}

bool pgExec(QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text() + QStringLiteral(": ") + sql;
    return false;
}

void connected()
{
    QSqlDatabase db = Connection();
    CheckState& s = state();
    // a connection opened anew holds none of the keys taken on the one lost
    s.keys.clear();
    if (sqlite3* h = SqliteHandle(db)) {
        installSqlite(h);
        return;
    }
    s.sqlite = nullptr;
    PGconn* conn = PgHandle(db);
    s.pg = conn != nullptr;
    if (!conn)
        return;
    {
        QSqlQuery q(db);
        const bool there = q.exec(QStringLiteral("select count(*) from pg_trigger where tgname like 'corvane_rowcheck%'"))
                           && q.next() && q.value(0).toInt() == pgTriggerCount();
        QString error;
        if (!there && !InstallRowCheckObjects(db, &error))
            qWarning("row check: %s", qPrintable(error));
    }
    PQsetNoticeProcessor(conn, pgNotice, nullptr);
    // a new session (also one a lost connection was opened again on, whose
    // transaction went with the old one): its marks set for the session
    setSetting(kOnSetting, QStringLiteral("on"), false);
    const QString want = s.freeDepth > 0 ? s.freeWho : QString();
    s.pgMarkStale = !setSetting(kFreeSetting, want, false);
    s.pgMark = s.pgSessionMark = s.pgMarkStale ? QString() : want;
    s.pgLocalSet = false;
}

}  // namespace

bool InstallRowCheckObjects(QSqlDatabase& db, QString* error)
{
    if (!PgHandle(db))
        return true;
    if (!pgExec(db, QStringLiteral(
                        "create or replace function corvane_step_number(k text) returns bigint language sql immutable as $f$ "
                        "select ('x' || encode(substring(sha256(convert_to('corvane-step:' || k, 'UTF8')) from 1 for 8), "
                        "'hex'))::bit(64)::bigint $f$"),
                error))
        return false;
    // the statement a warning names: a prepared statement's run by its text
    if (!pgExec(db, QStringLiteral(
                        "create or replace function corvane_statement() returns text language sql stable as $f$ "
                        "select coalesce((select p.statement from pg_prepared_statements p where p.name = "
                        "substring(current_query() from '(?i)^\\s*execute\\s+(\\w+)')), current_query()) $f$"),
                error))
        return false;
    for (const Owner& o : rowowners::Owners()) {
        // a database whose schema is not made yet gets them when it is
        QSqlQuery there(db);
        if (!there.exec(QStringLiteral("select to_regclass('%1') is not null").arg(o.table.toLower())) || !there.next()
            || !there.value(0).toBool())
            continue;
        std::vector<std::pair<const char*, const char*>> events;
        if (o.events != Events::UpdateDelete)
            events.emplace_back("i", "insert");
        if (o.events != Events::Insert) {
            events.emplace_back("u", "update");
            events.emplace_back("d", "delete");
        }
        for (const auto& e : events)
            for (const QString& sql : pgObjects(o, e.first, e.second))
                if (!pgExec(db, sql, error))
                    return false;
    }
    for (const Owner& o : rowowners::Moves()) {
        QSqlQuery there(db);
        if (!there.exec(QStringLiteral("select to_regclass('%1') is not null").arg(o.table.toLower())) || !there.next()
            || !there.value(0).toBool())
            continue;
        for (const QString& sql : pgMoveObjects(o))
            if (!pgExec(db, sql, error))
                return false;
    }
    return true;
}

void InstallRowCheck(const QString& testName)
{
    state().testName = testName;
    rowowners::scopeHook = scopeChanged;
    rowowners::connectedHook = connected;
    rowowners::levelHook = levelChanged;
    SetStepKeyObserver(keyTaken);
}

const QStringList& RowCheckViolations() { return state().violations; }

void ClearRowCheckViolations()
{
    state().violations.clear();
    state().seen.clear();
}
