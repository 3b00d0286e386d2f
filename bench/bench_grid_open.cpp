// Opening a list over 100,000 person rows: the time until the list window
// has painted its first rows, beside the bare query (run and first row; run
// and read every row). The list reads only the rows it shows.
// Run: build/bin/bench_grid_open   (offscreen; PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_support.h"
#include "forms/base/list_form.h"
#include "forms/grid/query_dataset.h"
#include "foundation/data_module.h"
#include "foundation/sql_helpers.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 100000;
const QString kList = QStringLiteral("select ID, PersonCode, Name, IDCard, Amount, BirthDay from bench_persons");

bool prepare(bool pg)
{
    static QTemporaryDir dir;
    static int prepared = -1;
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db")), 10, &err))
        return false;
    if (prepared == int(pg))
        return true;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("drop table if exists bench_persons"));
    if (!q.exec(QStringLiteral("create table bench_persons (ID integer primary key, PersonCode varchar(20), "
                               "Name varchar(50), IDCard varchar(18), Amount numeric(18,2), BirthDay date)")))
        return false;
    TransactionGuard guard;
    QSqlQuery ins(Connection());
    ins.prepare(QStringLiteral("insert into bench_persons values (?,?,?,?,?,?)"));
    for (int i = 1; i <= kRows; ++i) {
        ins.bindValue(0, i);
        ins.bindValue(1, QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')));
        ins.bindValue(2, QStringLiteral("姓名%1").arg(i));
        ins.bindValue(3, QStringLiteral("11010119800101%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        ins.bindValue(4, QStringLiteral("%1.%2").arg(i % 5000).arg(i % 100, 2, 10, QLatin1Char('0')));
        ins.bindValue(5, QStringLiteral("1980-01-01"));
        if (!ins.exec())
            return false;
    }
    guard.commit();
    prepared = int(pg);
    return true;
}

class TfrmBenchList : public TfrmListForm
{
protected:
    void FormCreate() override
    {
        TfrmListForm::FormCreate();
        Describe({.caption = QStringLiteral("人员列表"),
                  .table = QStringLiteral("bench_persons"),
                  .sql = kList,
                  .columns = {{"PersonCode", "人员编号", 90},
                              {"Name", "姓名", 80},
                              {"IDCard", "身份证号", 150},
                              {"Amount", "金额", 80, TGridColumn::Money},
                              {"BirthDay", "出生日期", 90, TGridColumn::Date}},
                  .summaries = {{"Amount"}},
                  .keepLayout = false});
    }
};

void bareQueryFirstRow(benchmark::State& state, bool pg)
{
    if (!prepare(pg)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QSqlQuery q;
        OpenQuery(q, kList);
        benchmark::DoNotOptimize(q.next());
    }
}

void bareQueryAllRows(benchmark::State& state, bool pg)
{
    if (!prepare(pg)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QSqlQuery q;
        OpenQuery(q, kList);
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(2));
            ++n;
        }
        state.counters["rows"] = n;
    }
}

// Construct, show and paint the list window (first screen of rows and the
// footer with count and sum).
void listFirstPaint(benchmark::State& state, bool pg)
{
    if (!prepare(pg)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        auto* w = NewForm<TfrmBenchList>();
        w->resize(1024, 700);
        w->show();
        QCoreApplication::processEvents();   // the footer's deferred summary
        benchmark::DoNotOptimize(w->grab());
        state.counters["loaded"] = w->ADOQuery->LoadedCount();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("bare_query_first_row/sqlite", bareQueryFirstRow, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bare_query_all_rows/sqlite", bareQueryAllRows, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("list_first_paint/sqlite", listFirstPaint, false)->Unit(benchmark::kMillisecond);
    if (!qEnvironmentVariable("CORVANE_TEST_PG").isEmpty()) {
        benchmark::RegisterBenchmark("bare_query_first_row/postgres", bareQueryFirstRow, true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("bare_query_all_rows/postgres", bareQueryAllRows, true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("list_first_paint/postgres", listFirstPaint, true)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    DM = nullptr;
    return 0;
}
