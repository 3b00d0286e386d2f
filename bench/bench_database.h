#pragma once
// The database a benchmark runs on: every wing's tables declared, the
// program connected and its schema in place.
#include "foundation/data_module.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

inline bool OpenDatabase(const QString& connection)
{
    RegisterAllSchemas();
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(connection, 10, &err))
        return false;
    QSqlDatabase db = Connection();
    return schema::EnsureSchema(db, &err);
}

// The tables' statistics removed, as after a load or a restore before
// autovacuum came by. PostgreSQL: autovacuum kept off the tables, their and
// their indexes' statistics rows deleted and their row counts unknown (as
// never analysed); SQLite: sqlite_stat1 emptied.
inline bool RemoveStatistics(const QStringList& tables)
{
    QSqlQuery q(Connection());
    if (!IsPostgres())
        return !q.exec(QStringLiteral("select 1 from sqlite_master where name='sqlite_stat1'")) || !q.next() ||
               q.exec(QStringLiteral("delete from sqlite_stat1"));
    QStringList names;
    for (const QString& t : tables) {
        if (!q.exec(QStringLiteral("alter table %1 set (autovacuum_enabled=false)").arg(t)))
            return false;
        names << QLatin1Char('\'') + t.toLower() + QLatin1Char('\'');
    }
    const QString rels = QStringLiteral("select oid from pg_class where relname in (%1) and relnamespace=current_schema()::regnamespace "
                                        "union select i.indexrelid from pg_index i join pg_class c on c.oid=i.indrelid "
                                        "where c.relname in (%1) and c.relnamespace=current_schema()::regnamespace")
                             .arg(names.join(QLatin1Char(',')));
    return q.exec(QStringLiteral("delete from pg_statistic where starelid in (%1)").arg(rels)) &&
           q.exec(QStringLiteral("update pg_class set reltuples=-1,relpages=0 where oid in (%1)").arg(rels));
}

// After a case, on PostgreSQL: autovacuum given back to every table a case
// kept it off (RemoveStatistics), the case's own dead rows vacuumed away,
// and then checked from the server's catalogue and counters, shown as the
// counters autovacuum_off (tables with autovacuum_enabled=false in
// pg_class.reloptions) and dead_rows (n_dead_tup of the database's tables
// in pg_stat_user_tables); either above zero fails the case, so that no
// setting or dead row outlives it. Nothing on SQLite.
inline void LeaveClean(benchmark::State& state)
{
    if (!DM || !Connection().isOpen() || !IsPostgres())
        return;
    QSqlQuery q(Connection());
    const QString off = QStringLiteral("select c.relname from pg_class c where c.relkind='r' and "
                                       "c.relnamespace=current_schema()::regnamespace and "
                                       "'autovacuum_enabled=false'=any(coalesce(c.reloptions,'{}'::text[]))");
    QStringList tables;
    if (q.exec(off))
        while (q.next())
            tables << q.value(0).toString();
    for (const QString& t : tables)
        q.exec(QStringLiteral("alter table %1 reset (autovacuum_enabled)").arg(t));
    // this connection's counts of the case's writes reach the server first,
    // then the vacuum's
    q.exec(QStringLiteral("select pg_stat_force_next_flush()"));
    q.exec(QStringLiteral("select 1"));
    q.exec(QStringLiteral("vacuum"));
    q.exec(QStringLiteral("select pg_stat_clear_snapshot()"));
    double stillOff = -1, dead = -1;
    if (q.exec(QStringLiteral("select count(*) from (%1) t").arg(off)) && q.next())
        stillOff = q.value(0).toDouble();
    if (q.exec(QStringLiteral("select coalesce(sum(n_dead_tup),0) from pg_stat_user_tables where schemaname=current_schema()")) &&
        q.next())
        dead = q.value(0).toDouble();
    state.counters["autovacuum_off"] = stillOff;
    state.counters["dead_rows"] = dead;
    if (stillOff != 0 || dead != 0)
        state.SkipWithError("the case left autovacuum off or dead rows behind");
}

// The tables analysed (PostgreSQL: each table; SQLite: the database).
inline bool AnalyseTables(const QStringList& tables)
{
    QSqlQuery q(Connection());
    if (!IsPostgres())
        return q.exec(QStringLiteral("analyze"));
    for (const QString& t : tables)
        if (!q.exec(QStringLiteral("analyze ") + t))
            return false;
    return true;
}

// A step timed after its statistics guard: before every iteration
// `prepare` runs off the clock (when given; false stops the benchmark, the
// statistics not removed); then the guard and the step, each also on a clock
// of its own, shown as the counters guard_ms and <stepCounter>. A step that
// fails stops the benchmark.
inline void TimeGuardThenStep(benchmark::State& state, const std::function<bool()>& prepare,
                              const std::function<void()>& guard, const std::function<bool(QString*)>& step,
                              const char* stepCounter = "step_ms")
{
    double guardMs = 0, stepMs = 0;
    for (auto _ : state) {
        if (prepare) {
            state.PauseTiming();
            const bool prepared = prepare();
            state.ResumeTiming();
            if (!prepared) {
                state.SkipWithError("statistics not removed");
                break;
            }
        }
        QElapsedTimer clock;
        clock.start();
        guard();
        guardMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        QString error;
        if (!step(&error)) {
            state.SkipWithError(qPrintable(error.left(200)));
            break;
        }
        stepMs += double(clock.nsecsElapsed()) / 1e6;
    }
    if (state.iterations() > 0) {
        state.counters["guard_ms"] = guardMs / double(state.iterations());
        state.counters[stepCounter] = stepMs / double(state.iterations());
    }
}

// A step timed on tables without statistics: before every iteration the
// tables' statistics are removed (off the clock).
inline void TimeWithoutStatistics(benchmark::State& state, const QStringList& tables, const std::function<void()>& guard,
                                  const std::function<bool(QString*)>& step)
{
    TimeGuardThenStep(state, [&tables] { return RemoveStatistics(tables); }, guard, step);
}

}   // namespace bench
