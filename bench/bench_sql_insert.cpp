// Inserting 100,000 rows in one transaction: through the program's
// bound-parameter helper (one statement per row), through the bulk path
// (all-or-nothing and tolerant), and as references a raw prepared QSqlQuery,
// and the engines' own client libraries: SQLite's C API (binding the
// QStrings' UTF-16, and at its best binding UTF-8); PostgreSQL's
// COPY ... FROM STDIN and pipeline mode.
// Run: build/bin/bench_sql_insert   (PostgreSQL too when CORVANE_TEST_PG is set)
// Peak memory (peak_rss_MB) is the process's: run one benchmark per process
// with --benchmark_filter to read it per benchmark.
#include "bench_support.h"
#include "foundation/bulk_write.h"
#include "foundation/data_module.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {
// Times how fast 100,000 rows of three text values reach the table bench_rows by different routes,
// on SQLite and optionally on PostgreSQL. main hands the BM_ functions to add, which queues their
// registration; when run, they pass a lambda to rounds, which connects, times the lambda alone,
// counts the rows and empties the table for the next round. The routes share the global DM
// connection, and the client-library ones borrow its native pointer through handle. A route has to
// commit its own transaction before its lambda returns, since the count and the delete follow
// directly.
constexpr int kRows = 100000;

// Reuses one TDM across benchmarks and reconnects it each time. The drop matters where the
// database outlives a benchmark, as on a PostgreSQL server; its result is ignored, so only the
// create decides success.
bool connect(bool pg, QTemporaryDir& dir)
{
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db")), 10, &err))
        return false;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("drop table if exists bench_rows"));
    return q.exec(QStringLiteral("create table bench_rows (code varchar(20), name varchar(50), amount numeric(18,2))"));
}

void clearTable()
{
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("delete from bench_rows"));
}

const QString kInsert = QStringLiteral("insert into bench_rows (code,name,amount) values (?,?,?)");

// Runs `body` once per round on a fresh table; rows per second and peak memory.
template <typename F>
void rounds(benchmark::State& state, bool pg, F body)
{
    // Holds the SQLite file, so it has to outlive the connection: Disconnect runs at the end of
    // the function, before the directory is removed.
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        body();
        state.PauseTiming();
        // The routes do not report errors themselves, so a lost row shows up only in this count.
        // It runs with the timer paused, as does the delete after it.
        const bool complete = GetValue(QStringLiteral("select count(*) from bench_rows")).toInt() == kRows;
        clearTable();
        if (!complete) {
            state.SkipWithError("rows missing");
            break;
        }
        state.ResumeTiming();
    }
    // Counts rows over the whole run: 5 rounds give 500,000 items, which the library divides by
    // the timed seconds.
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
    DM->Disconnect();
}

void BM_HelperInsert(benchmark::State& state, bool pg, TransactionGuard::Mode mode)
{
    rounds(state, pg, [mode] {
        // The guard lives for one call of the lambda, so all the rows of a round share one
        // transaction, ended by the commit after the loop.
        TransactionGuard guard(mode);
        for (int i = 0; i < kRows; ++i)
            ExecSQLCmd(kInsert, {QStringLiteral("P%1").arg(i), QStringLiteral("姓名%1").arg(i), QStringLiteral("1234.56")});
        guard.commit();
    });
}
// add takes a plain function pointer with only a state and an engine flag, so the mode has to be
// fixed by a wrapper like this one.
void BM_HelperInsertTolerant(benchmark::State& state, bool pg) { BM_HelperInsert(state, pg, TransactionGuard::Tolerant); }
void BM_HelperInsertAllOrNothing(benchmark::State& state, bool pg)
{
    BM_HelperInsert(state, pg, TransactionGuard::AllOrNothing);
}

void BM_BulkInsert(benchmark::State& state, bool pg, BulkInsert::Mode mode)
{
    rounds(state, pg, [mode] {
        // The column list sets the order in which addRow below must give its values. Rows are
        // handed over one at a time and write() comes after the last.
        BulkInsert bulk(QStringLiteral("bench_rows"), {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("amount")},
                        mode);
        for (int i = 0; i < kRows; ++i)
            bulk.addRow({QStringLiteral("P%1").arg(i), QStringLiteral("姓名%1").arg(i), QStringLiteral("1234.56")});
        bulk.write();
    });
}
void BM_BulkAllOrNothing(benchmark::State& state, bool pg) { BM_BulkInsert(state, pg, BulkInsert::AllOrNothing); }
void BM_BulkTolerant(benchmark::State& state, bool pg) { BM_BulkInsert(state, pg, BulkInsert::Tolerant); }

void BM_RawQtInsert(benchmark::State& state, bool pg)
{
    rounds(state, pg, [] {
        QSqlDatabase db = Connection();
        db.transaction();
        QSqlQuery q(db);
        // Prepared once per round; the loop only rebinds positions 0 to 2 and executes again, so
        // parsing is not repeated per row.
        q.prepare(kInsert);
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, QStringLiteral("P%1").arg(i));
            q.bindValue(1, QStringLiteral("姓名%1").arg(i));
            q.bindValue(2, QStringLiteral("1234.56"));
            q.exec();
        }
        db.commit();
    });
}

// Qt 6 may name the handle's type after the struct behind the typedef.
template <typename T>
T* handle(const char* type, const char* structType)
{
    // The variant stores the native pointer itself, so constData() points at that pointer and
    // needs one more dereference. The type name is compared first because the cast is unchecked; a
    // mismatch yields null. The connection still belongs to Qt, so callers must not close it.
    const QVariant h = Connection().driver()->handle();
    const bool match = qstrcmp(h.typeName(), type) == 0 || qstrcmp(h.typeName(), structType) == 0;
    return match ? *static_cast<T* const*>(h.constData()) : nullptr;
}

// SQLite's C API: one prepared statement in one transaction, text from the
// same QStrings.
void BM_SqliteCApi(benchmark::State& state, bool)
{
    rounds(state, false, [] {
        sqlite3* db = handle<sqlite3>("sqlite3*", "sqlite3*");
        // Without an explicit transaction SQLite would commit after each insert.
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "insert into bench_rows (code,name,amount) values (?,?,?)", -1, &st, nullptr);
        const QString amount = QStringLiteral("1234.56");
        for (int i = 0; i < kRows; ++i) {
            const QString code = QStringLiteral("P%1").arg(i), name = QStringLiteral("姓名%1").arg(i);
            // The length is in bytes and a UTF-16 unit takes two: "P99999" has 6 units, so 12
            // bytes. SQLITE_TRANSIENT makes SQLite copy the text at once. Indexes start at 1 here,
            // not at 0 as in Qt.
            sqlite3_bind_text16(st, 1, code.utf16(), int(code.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text16(st, 2, name.utf16(), int(name.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text16(st, 3, amount.utf16(), int(amount.size() * 2), SQLITE_TRANSIENT);
            sqlite3_step(st);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    });
}

// SQLite's C API at its best: each value converted to UTF-8 (the
// database's own text form) and bound without a copy.
void BM_SqliteCApiUtf8(benchmark::State& state, bool)
{
    rounds(state, false, [] {
        sqlite3* db = handle<sqlite3>("sqlite3*", "sqlite3*");
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "insert into bench_rows (code,name,amount) values (?,?,?)", -1, &st, nullptr);
        const QByteArray amount = QStringLiteral("1234.56").toUtf8();
        for (int i = 0; i < kRows; ++i) {
            const QByteArray code = QStringLiteral("P%1").arg(i).toUtf8(), name = QStringLiteral("姓名%1").arg(i).toUtf8();
            // SQLITE_STATIC means SQLite keeps only the pointer, so the bytes must stay put until
            // the step is done. code and name last until the end of this turn, and the next turn
            // rebinds before it steps; amount outlives the loop.
            sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 3, amount.constData(), int(amount.size()), SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    });
}

// libpq COPY text format, rows built from the same QStrings.
void BM_PgCopy(benchmark::State& state, bool)
{
    rounds(state, true, [] {
        PGconn* c = handle<PGconn>("PGconn*", "pg_conn*");
        PQclear(PQexec(c, "begin"));
        PQclear(PQexec(c, "copy bench_rows (code,name,amount) from stdin"));
        QByteArray buf;
        for (int i = 0; i < kRows; ++i) {
            // arg(i) fills both %1 markers, so i = 7 gives "P7", "姓名7" and "1234.56" parted by
            // tabs. The values hold no tab, newline or backslash, so COPY's escaping is not
            // needed.
            buf += QStringLiteral("P%1\t姓名%1\t1234.56\n").arg(i).toUtf8();
            // Sends in chunks of a little over 64 KiB instead of once per row; what is left after
            // the loop goes out in the call below it.
            if (buf.size() > 65536) {
                PQputCopyData(c, buf.constData(), int(buf.size()));
                buf.clear();
            }
        }
        PQputCopyData(c, buf.constData(), int(buf.size()));
        PQputCopyEnd(c, nullptr);
        // Results must be read until null before the connection leaves the COPY state and accepts
        // the commit.
        while (PGresult* r = PQgetResult(c))
            PQclear(r);
        PQclear(PQexec(c, "commit"));
    });
}

// libpq pipeline mode: one prepared insert per row, one sync at the end.
void BM_PgPipeline(benchmark::State& state, bool)
{
    rounds(state, true, [] {
        PGconn* c = handle<PGconn>("PGconn*", "pg_conn*");
        PQclear(PQexec(c, "begin"));
        // Has to come before pipeline mode, in which libpq refuses its synchronous calls such as
        // PQprepare and PQexec.
        PQclear(PQprepare(c, "bench_ins", "insert into bench_rows (code,name,amount) values ($1,$2,$3)", 3, nullptr));
        PQenterPipelineMode(c);
        int pending = 0;
        // Sends a sync, then reads what was queued: each insert yields one result followed by a
        // null, and the sync yields a result of its own. The open transaction spans the syncs, so
        // they commit nothing.
        auto drain = [&] {
            PQpipelineSync(c);
            for (int k = 0; k < pending; ++k) {
                PQclear(PQgetResult(c));
                PQgetResult(c);
            }
            PQclear(PQgetResult(c));   // the sync
            pending = 0;
        };
        for (int i = 0; i < kRows; ++i) {
            const QByteArray code = QStringLiteral("P%1").arg(i).toUtf8(), name = QStringLiteral("姓名%1").arg(i).toUtf8();
            const char* v[3] = {code.constData(), name.constData(), "1234.56"};
            PQsendQueryPrepared(c, "bench_ins", 3, v, nullptr, nullptr, 0);
            // Draining after 1,000 rows bounds the unread results. 100,000 rows make 100 drains
            // here, so the last call after the loop finds pending at 0 and exchanges only a sync.
            if (++pending == 1000)
                drain();
        }
        drain();
        PQexitPipelineMode(c);
        // A prepared statement lasts for the session, not the transaction, so the next round could
        // not prepare the same name again without this.
        PQclear(PQexec(c, "deallocate bench_ins"));
        PQclear(PQexec(c, "commit"));
    });
}

void add(const char* name, void (*fn)(benchmark::State&, bool), bool pg, int iterations)
{
    // Captures by value, because the closure may run after add has returned. The engine becomes
    // part of the name, as in "BM_PgCopy/postgres".
    bench::Register([=] {
        benchmark::RegisterBenchmark((std::string(name) + (pg ? "/postgres" : "/sqlite")).c_str(), fn, pg)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    });
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    add("BM_SqliteCApi", BM_SqliteCApi, false, 5);
    add("BM_SqliteCApiUtf8", BM_SqliteCApiUtf8, false, 5);
    add("BM_RawQtInsert", BM_RawQtInsert, false, 5);
    add("BM_HelperInsert", BM_HelperInsertTolerant, false, 5);
    add("BM_HelperInsertAllOrNothing", BM_HelperInsertAllOrNothing, false, 5);
    add("BM_BulkAllOrNothing", BM_BulkAllOrNothing, false, 5);
    add("BM_BulkTolerant", BM_BulkTolerant, false, 5);
    // An unset variable and an empty one both leave the PostgreSQL runs out.
    if (!qEnvironmentVariable("CORVANE_TEST_PG").isEmpty()) {
        add("BM_PgCopy", BM_PgCopy, true, 5);
        add("BM_PgPipeline", BM_PgPipeline, true, 5);
        add("BM_RawQtInsert", BM_RawQtInsert, true, 3);
        add("BM_HelperInsert", BM_HelperInsertTolerant, true, 3);
        add("BM_HelperInsertAllOrNothing", BM_HelperInsertAllOrNothing, true, 3);
        add("BM_BulkAllOrNothing", BM_BulkAllOrNothing, true, 5);
        add("BM_BulkTolerant", BM_BulkTolerant, true, 5);
    }
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
