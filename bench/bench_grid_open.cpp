// Opening a list over 100,000 and 1,000,000 person rows: the time until the
// list window has painted its first rows and its footer (count and sum),
// beside the floor any list needs for that: the first 256 rows of the
// statement (LIMIT 256) plus the same footer aggregate.
// Run: build/bin/bench_grid_open   (offscreen; PostgreSQL too when CORVANE_TEST_PG is set)
// Peak memory (peak_rss_MB) is the process's: run one benchmark per process
// with --benchmark_filter to read it per benchmark. The rows are made once
// and kept (SQLite: corvane_bench_grid.db in the temporary folder).
#include "bench_support.h"
#include "forms/base/list_form.h"
#include "forms/grid/query_dataset.h"
#include "foundation/bulk_write.h"
#include "foundation/data_module.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
QString table(int rows) { return QStringLiteral("bench_persons_%1").arg(rows); }
QString listSql(int rows)
{
    return QStringLiteral("select ID, PersonCode, Name, IDCard, Amount, BirthDay from ") + table(rows);
}

bool prepare(bool pg, int rows)
{
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(bench::ConnectionString(pg, QDir::temp().filePath(QStringLiteral("corvane_bench_grid.db"))), 10, &err))
        return false;
    if (GetValue(QStringLiteral("select count(*) from ") + table(rows)).toInt() == rows)
        return true;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("drop table if exists ") + table(rows));
    if (!q.exec(QStringLiteral("create table %1 (ID integer primary key, PersonCode varchar(20), "
                               "Name varchar(50), IDCard varchar(18), Amount numeric(18,2), BirthDay date)")
                    .arg(table(rows))))
        return false;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("PersonCode"), QStringLiteral("Name"),
                              QStringLiteral("IDCard"), QStringLiteral("Amount"), QStringLiteral("BirthDay")};
    for (int from = 1; from <= rows; from += 50000) {
        BulkInsert bulk(table(rows), columns);
        for (int i = from; i < from + 50000 && i <= rows; ++i)
            bulk.addRow({i, QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("姓名%1").arg(i),
                         QStringLiteral("11010119800101%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                         QStringLiteral("%1.%2").arg(i % 5000).arg(i % 100, 2, 10, QLatin1Char('0')), QDate(1980, 1, 1)});
        if (!bulk.write())
            return false;
    }
    if (!guard.commit())
        return false;
    q.exec(QStringLiteral("analyze ") + table(rows));
    return true;
}

class TfrmBenchList : public TfrmListForm
{
public:
    static inline int rows = 100000;

protected:
    void FormCreate() override
    {
        TfrmListForm::FormCreate();
        Describe({.caption = QStringLiteral("人员列表"),
                  .table = table(rows),
                  .sql = listSql(rows),
                  .columns = {{"PersonCode", "人员编号", 90},
                              {"Name", "姓名", 80},
                              {"IDCard", "身份证号", 150},
                              {"Amount", "金额", 80, TGridColumn::Money},
                              {"BirthDay", "出生日期", 90, TGridColumn::Date}},
                  .summaries = {{"Amount"}},
                  .keepLayout = false});
    }
};

// The floor: the first screen of rows and the footer's aggregate, as the
// grid asks for it, on the program's connection.
void floorFirstRowsAndAggregate(benchmark::State& state, bool pg)
{
    const int rows = int(state.range(0));
    if (!prepare(pg, rows)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QSqlQuery q;
        OpenQuery(q, listSql(rows) + QStringLiteral(" limit 256"));
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        QSqlQuery a;
        OpenQuery(a, QStringLiteral("select count(*), sum(round(Amount*100)) from (") + listSql(rows) +
                         QStringLiteral(") grid_rows"));
        benchmark::DoNotOptimize(a.next());
        benchmark::DoNotOptimize(a.value(1));
        state.counters["loaded"] = n;
    }
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
}

// Construct, show and paint the list window (first screen of rows and the
// footer with count and sum). Inside a transaction of the program a list
// reads on the program's connection (as every list did before cursors).
void listFirstPaint(benchmark::State& state, bool pg, bool inTransaction)
{
    const int rows = int(state.range(0));
    if (!prepare(pg, rows)) {
        state.SkipWithError("no database");
        return;
    }
    TfrmBenchList::rows = rows;
    for (auto _ : state) {
        std::optional<TransactionGuard> guard;
        if (inTransaction)
            guard.emplace();
        auto* w = NewForm<TfrmBenchList>();
        w->resize(1024, 700);
        w->show();
        QCoreApplication::processEvents();   // the footer's deferred summary
        benchmark::DoNotOptimize(w->grab());
        state.counters["loaded"] = w->ADOQuery->LoadedCount();
        state.PauseTiming();
        delete w;
        guard.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
}
// Construct, show and paint the list window, then let the event loop run
// until the list has read every row (SQLite reads the rest after the first
// screen, so that no statement stays stepping between the clerk's actions).
void listReadToEnd(benchmark::State& state, bool pg)
{
    const int rows = int(state.range(0));
    if (!prepare(pg, rows)) {
        state.SkipWithError("no database");
        return;
    }
    TfrmBenchList::rows = rows;
    for (auto _ : state) {
        auto* w = NewForm<TfrmBenchList>();
        w->resize(1024, 700);
        w->show();
        benchmark::DoNotOptimize(w->grab());
        while (!w->ADOQuery->AllFetched())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.counters["loaded"] = w->ADOQuery->LoadedCount();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
}
void listFirstPaintOwn(benchmark::State& state, bool pg) { listFirstPaint(state, pg, false); }
void listFirstPaintInTransaction(benchmark::State& state, bool pg) { listFirstPaint(state, pg, true); }
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::pair<QString, bool>> engines{{QStringLiteral("sqlite"), false}};
    if (!qEnvironmentVariable("CORVANE_TEST_PG").isEmpty())
        engines.push_back({QStringLiteral("postgres"), true});
    using Bench = void (*)(benchmark::State&, bool);
    const std::pair<const char*, Bench> benches[] = {{"floor_limit256_and_aggregate/", floorFirstRowsAndAggregate},
                                                     {"list_first_paint/", listFirstPaintOwn},
                                                     {"list_first_paint_in_transaction/", listFirstPaintInTransaction}};
    bench::Register([] {
        benchmark::RegisterBenchmark("list_read_to_end/sqlite", listReadToEnd, false)->Arg(150001)->Unit(benchmark::kMillisecond);
    });
    for (const auto& [engine, pg] : engines)
        for (const auto& [name, fn] : benches)
            bench::Register([full = name + engine.toStdString(), fn = fn, pg = pg] {
                benchmark::RegisterBenchmark(full.c_str(), fn, pg)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
            });
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    DM = nullptr;
    return 0;
}
