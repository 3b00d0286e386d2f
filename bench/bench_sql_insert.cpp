// Inserting 100,000 rows in one transaction: through the program's
// bound-parameter helper, and through a raw prepared QSqlQuery.
// Run: build/bin/bench_sql_insert   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/sql_helpers.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 100000;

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

void helperInsert(benchmark::State& state, bool pg, TransactionGuard::Mode mode)
{
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        TransactionGuard guard(mode);
        for (int i = 0; i < kRows; ++i)
            ExecSQLCmd(kInsert, {QStringLiteral("P%1").arg(i), QStringLiteral("姓名%1").arg(i), QStringLiteral("1234.56")});
        guard.commit();
        state.PauseTiming();
        clearTable();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}

void BM_HelperInsert(benchmark::State& state, bool pg) { helperInsert(state, pg, TransactionGuard::Tolerant); }
void BM_HelperInsertAllOrNothing(benchmark::State& state, bool pg)
{
    helperInsert(state, pg, TransactionGuard::AllOrNothing);
}

void BM_RawInsert(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QSqlDatabase db = Connection();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(kInsert);
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, QStringLiteral("P%1").arg(i));
            q.bindValue(1, QStringLiteral("姓名%1").arg(i));
            q.bindValue(2, QStringLiteral("1234.56"));
            q.exec();
        }
        db.commit();
        state.PauseTiming();
        clearTable();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}
}  // namespace

BENCHMARK_CAPTURE(BM_RawInsert, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_HelperInsert, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_HelperInsertAllOrNothing, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariable("CORVANE_TEST_PG").isEmpty()) {
        benchmark::RegisterBenchmark("BM_RawInsert/postgres", BM_RawInsert, true)->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("BM_HelperInsert/postgres", BM_HelperInsert, true)->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("BM_HelperInsertAllOrNothing/postgres", BM_HelperInsertAllOrNothing, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
