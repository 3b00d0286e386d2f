// Long lists on SQLite, read in finished pieces after a key of their rows:
// 人员信息管理's list of a client's persons (its statement of 231 columns,
// ordered by ID) and its search (a condition around the statement),
// 工资导入与计算's wage rows (`select *` of B_MonthWage, 260 columns, ordered by
// sub-unit and person, as its index) and those of a sub-unit chosen (no
// order), 单位/个人收费's payers (merged and distinct: read whole at open), at
// 10,000 / 100,000 / 300,000 rows, each beside a bare forward-only read:
//   first_screen      the list opened until its first screen of rows is read
//                     (floor: the statement stepped for as many rows, then finished)
//   open_list_MB      the memory the open, unscrolled list adds (resident, after - before)
//   write_after_open  a write transaction (begin, one update, commit) right after the list opens
//   read_to_end       FetchAll from the open list (bare: every row read by one
//                     forward-only statement into rows of values; floor: into
//                     rows of std::string cells, each the value's text in
//                     UTF-8); its memory (rows_MB) and the longest pause of
//                     the event loop while it reads
//   approve_ticked    审核通过 of 20 ticked persons in the 人员信息管理 window over
//                     the client's list (the step, the list shown again, the ticks dropped);
//                     peak_over_open_MB is the peak resident memory above the open list
// Each measurement runs in a process of its own (the memory is the process's):
//   build-rel/bin/bench_list_pieces --benchmark_filter=person/first_screen/100000
// The rows are made once and kept (corvane_bench_pieces_<rows>.db in the
// temporary folder; 300,000 rows take some minutes to make).
#include "accounts/logic/fee_collect.h"
#include "bench_support.h"
#include "clients/logic/person_store.h"
#include "clients/windows/person_list.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "shell/schema_registry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace prsstore;

namespace {
const QString kUnit = QStringLiteral("U00001");
const QString kWageList = QStringLiteral("G000001");

double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : 0.0;
}

// The peak resident memory from now on (Linux: the peak is reset).
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A value for every column of a declared table, by its type, so that the
// rows are as wide as the clerks' (text of a few characters, numbers, dates).
QString fillExpression(const schema::Column& c)
{
    switch (c.type) {
    case schema::ColType::Integer:
    case schema::ColType::BigInt: return QStringLiteral("i % 1000");
    case schema::ColType::Numeric:
    case schema::ColType::Float: return QStringLiteral("(i % 5000) * 1.25");
    case schema::ColType::Date: return QStringLiteral("'2020-01-01'");
    case schema::ColType::Timestamp: return QStringLiteral("'2020-01-01 08:00:00'");
    case schema::ColType::Blob: return QStringLiteral("null");
    case schema::ColType::Char:
        if (c.length <= 1)
            return QStringLiteral("'0'");
        [[fallthrough]];
    default: {
        const int len = c.length > 0 ? std::min(c.length, 10) : 10;
        return QStringLiteral("substr('v' || (i % 997) || 'abcdefghij', 1, %1)").arg(len);
    }
    }
}

bool fill(const QString& table, int rows, const QHash<QString, QString>& fixed)
{
    const schema::Table* t = schema::Declared().find(table);
    if (!t)
        return false;
    QStringList columns, values;
    for (const schema::Column& c : t->columns) {
        if (c.type == schema::ColType::Identity)
            continue;
        columns << c.name;
        values << fixed.value(c.name.toUpper(), fillExpression(c));
    }
    QSqlQuery q(Connection());
    return q.exec(QStringLiteral("insert into %1 (%2) with recursive n(i) as (select 1 union all select i+1 from n where i<%3) "
                                 "select %4 from n")
                      .arg(table, columns.join(QLatin1Char(',')))
                      .arg(rows)
                      .arg(values.join(QLatin1Char(','))));
}

bool prepare(int rows)
{
    if (!DM)
        DM = new TDM();
    QString err;
    const QString file = QDir::temp().filePath(QStringLiteral("corvane_bench_pieces_%1.db").arg(rows));
    if (!DM->Connect(bench::ConnectionString(false, file), 10, &err))
        return false;
    QSqlDatabase db = Connection();
    if (!schema::EnsureSchema(db, &err))
        return false;
    OperatorInfo.OprCode = QStringLiteral("admin");
    OperatorInfo.OprName = QStringLiteral("admin");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    if (GetValue(QStringLiteral("select count(*) from E_UnitPerson")).toInt() == rows
        && GetValue(QStringLiteral("select count(*) from B_MonthWage")).toInt() == rows
        && GetValue(QStringLiteral("select count(*) from B_PrsServiceFee")).toInt() == rows) {
        // (persons an earlier 审核通过 approved are awaiting again)
        QSqlQuery q(db);
        return q.exec(QStringLiteral("update E_UnitPerson set PrsIntState=1 where PrsIntState<>1"));
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("delete from E_UnitPerson"));
    q.exec(QStringLiteral("delete from B_MonthWage"));
    q.exec(QStringLiteral("delete from E_UnitInfo"));
    q.exec(QStringLiteral("delete from B_PrsServiceFee"));
    if (!q.exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,CustomType,ChargeBy) "
                               "values ('%1','宏达科技','正常','2','派遣','admin')")
                    .arg(kUnit)))
        return false;
    q.exec(QStringLiteral("begin"));
    const bool ok =
        fill(QStringLiteral("E_UnitPerson"), rows,
             {{QStringLiteral("UNITID"), QStringLiteral("'%1'").arg(kUnit)},
              {QStringLiteral("UNITNAME"), QStringLiteral("'宏达科技'")},
              {QStringLiteral("PRSINTSTATE"), QStringLiteral("1")},
              {QStringLiteral("PRSID"), QStringLiteral("printf('P%07d', i)")},
              {QStringLiteral("PRSCODE"), QStringLiteral("printf('3201021980%08d', i)")},
              {QStringLiteral("PRSCODE18"), QStringLiteral("printf('3201021980%08d', i)")},
              {QStringLiteral("PRSNAME"), QStringLiteral("'人员' || i")}})
        && fill(QStringLiteral("B_MonthWage"), rows,
                {{QStringLiteral("WAGELISTID"), QStringLiteral("'%1'").arg(kWageList)},
                 {QStringLiteral("UNITID"), QStringLiteral("'%1'").arg(kUnit)},
                 {QStringLiteral("PRSID"), QStringLiteral("printf('P%07d', i)")},
                 {QStringLiteral("SUBUNITNAME"), QStringLiteral("'部门' || (i % 40)")},
                 {QStringLiteral("FACTWAGE"), QStringLiteral("1000 + i % 100")}})
        && fill(QStringLiteral("B_PrsServiceFee"), rows,
                {{QStringLiteral("PRSID"), QStringLiteral("printf('P%07d', i)")},
                 {QStringLiteral("PRSNAME"), QStringLiteral("'人员' || i")},
                 {QStringLiteral("BOOLPERSONAL"), QStringLiteral("'1'")},
                 {QStringLiteral("BOOLRECV"), QStringLiteral("'0'")}});
    q.exec(ok ? QStringLiteral("commit") : QStringLiteral("rollback"));
    q.exec(QStringLiteral("analyze"));
    return ok;
}

struct List {
    QString sql;
    SqlParams params;
};

// The lists measured: 人员信息管理's persons of a client (ordered by ID), its
// search (a condition around the statement), 工资导入与计算's wage rows
// (ordered as their index) and those of one sub-unit (no order), and
// 单位/个人收费's payers (merged and distinct: read whole at open).
enum class Kind { Person, Search, Wage, WageFilter, Payer };

List listOf(Kind kind)
{
    switch (kind) {
    case Kind::Person: {
        const SqlFragment f = PersonsOfUnitSql(QStringLiteral("1"), kUnit);
        return {f.sql, f.params};
    }
    case Kind::Search: {
        const SqlFragment f = PersonsOfUnitSql(QStringLiteral("1"), kUnit);
        return {WithOuterCondition(f.sql, QStringLiteral(" and q.PrsName like ?")), f.params + SqlParams{QStringLiteral("人员%")}};
    }
    case Kind::Wage:
        return {QStringLiteral("select * from B_MonthWage where WageListID=? and coalesce(FactWage,0)>=0 order by coalesce(SubUnitName,''),PrsID"),
                {kWageList}};
    case Kind::WageFilter:
        // (as a sub-unit chosen: a condition no index serves, every row of the list)
        return {QStringLiteral("select * from B_MonthWage where WageListID=? and SubUnitName like ?"), {kWageList, QStringLiteral("部门%")}};
    case Kind::Payer: {
        const SqlFragment f = feecollect::PayersSql(QString());
        return {f.sql, f.params};
    }
    }
    return {};
}

// The statement stepped forward only: `limit` rows (all with -1), kept as
// rows of values when `keep`.
int bareRead(const List& l, int limit, std::vector<QList<QVariant>>* keep)
{
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    q.prepare(l.sql);
    for (int i = 0; i < l.params.size(); ++i)
        q.bindValue(i, l.params.at(i));
    if (!q.exec())
        return -1;
    const int n = q.record().count();
    int rows = 0;
    while ((limit < 0 || rows < limit) && q.next()) {
        if (keep) {
            QList<QVariant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(q.value(i));
            keep->push_back(std::move(row));
        }
        ++rows;
    }
    q.finish();
    return rows;
}

void BM_FirstScreen(benchmark::State& state, Kind kind)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    const List l = listOf(kind);
    for (auto _ : state) {
        TQueryDataSet ds;
        ds.SetSQL(l.sql, l.params);
        if (!ds.Open() || ds.LoadedCount() < std::min(TQueryDataSet::FirstBlock, rows / 100))
            return state.SkipWithError("the list did not open");
    }
    DM->Disconnect();
}

void BM_BareFirstScreen(benchmark::State& state, Kind kind)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    const List l = listOf(kind);
    for (auto _ : state) {
        std::vector<QList<QVariant>> kept;
        if (bareRead(l, TQueryDataSet::FirstBlock, &kept) <= 0)
            return state.SkipWithError("the rows were not read");
    }
    DM->Disconnect();
}

// The memory of the open list and a write right after it opens.
void BM_OpenThenWrite(benchmark::State& state, Kind kind)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    const List l = listOf(kind);
    double added = 0.0, writeMs = 0.0;
    for (auto _ : state) {
        const double before = residentMB();
        TQueryDataSet ds;
        ds.SetSQL(l.sql, l.params);
        if (!ds.Open())
            return state.SkipWithError("the list did not open");
        added = residentMB() - before;
        QElapsedTimer clock;
        clock.start();
        TransactionGuard tx;
        if (!tx.started() || !ExecSQLCmd(QStringLiteral("update E_UnitInfo set UnitName=? where UnitID=?"),
                                         {QStringLiteral("宏达科技"), kUnit})
            || !tx.commit())
            return state.SkipWithError("the write failed");
        writeMs = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["open_list_MB"] = added;
    state.counters["write_after_open_ms"] = writeMs;
    DM->Disconnect();
}

// Reading to the end; the memory of the rows and the longest pause of the
// event loop meanwhile.
void BM_ReadToEnd(benchmark::State& state, Kind kind)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    const List l = listOf(kind);
    double rowsMB = 0.0;
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ds = std::make_unique<TQueryDataSet>();
        ds->SetSQL(l.sql, l.params);
        if (!ds->Open())
            return state.SkipWithError("the list did not open");
        QElapsedTimer gap;
        gap.start();
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.elapsed());
            gap.restart();
        });
        const double before = residentMB();
        beat.start();
        gap.restart();
        state.ResumeTiming();
        ds->FetchAll();
        state.PauseTiming();
        longest = std::max(longest, gap.elapsed());
        beat.stop();
        rowsMB = residentMB() - before;
        if (ds->rowCount() != bareRead(l, -1, nullptr))
            return state.SkipWithError("not every row was read");
        ds.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows_MB"] = rowsMB;
    state.counters["longest_pause_ms"] = double(longest);
    DM->Disconnect();
}

// The floor: the statement read once, each cell's text in UTF-8 in a
// std::string, one vector a row.
void BM_FloorReadToEnd(benchmark::State& state, Kind kind)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    const List l = listOf(kind);
    double rowsMB = 0.0;
    for (auto _ : state) {
        const double before = residentMB();
        std::vector<std::vector<std::string>> kept;
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        q.prepare(l.sql);
        for (int i = 0; i < l.params.size(); ++i)
            q.bindValue(i, l.params.at(i));
        if (!q.exec())
            return state.SkipWithError("the rows were not read");
        const int n = q.record().count();
        while (q.next()) {
            std::vector<std::string> row;
            row.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                row.push_back(q.value(i).toString().toStdString());
            kept.push_back(std::move(row));
        }
        q.finish();
        rowsMB = residentMB() - before;
        state.counters["rows"] = double(kept.size());
    }
    state.counters["rows_MB"] = rowsMB;
    DM->Disconnect();
}

void BM_BareReadToEnd(benchmark::State& state, Kind kind)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    const List l = listOf(kind);
    double rowsMB = 0.0;
    for (auto _ : state) {
        const double before = residentMB();
        std::vector<QList<QVariant>> kept;
        kept.reserve(size_t(rows));
        if (bareRead(l, -1, &kept) <= 0)
            return state.SkipWithError("the rows were not read");
        rowsMB = residentMB() - before;
    }
    state.counters["rows_MB"] = rowsMB;
    DM->Disconnect();
}

// 审核通过 of 20 ticked persons in the window over the client's list.
void BM_ApproveTicked(benchmark::State& state)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    SetMsgBoxHandler([](const QString&, const QString&, int) { return int(IDOK); });
    double peakOver = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QSqlQuery q(Connection());
            q.exec(QStringLiteral("update E_UnitPerson set PrsIntState=1 where PrsIntState<>1"));
        }
        auto w = std::make_unique<TfrmPerson>();
        w->Create();
        w->edtPrsIntState->setText(QStringLiteral("1"));
        w->ApplyIntState();
        w->resize(1280, 800);
        w->show();
        QCoreApplication::processEvents();
        w->cxGridUnit->SetCurrentRow(0);
        w->cxGridUnitClick();
        QCoreApplication::processEvents();
        for (int row = 0; row < 20; ++row)
            w->cxGrid->SetTicked(row * 2, true);
        const double open = residentMB();
        resetPeak();
        state.ResumeTiming();
        w->bbCheckPassClick();
        state.PauseTiming();
        peakOver = bench::PeakRssMB() - open;
        if (w->TickedIDs().size() != 0 || GetValue(QStringLiteral("select count(*) from E_UnitPerson where PrsIntState=1")).toInt() != rows - 20)
            return state.SkipWithError("the persons were not approved");
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_over_open_MB"] = peakOver;
    SetMsgBoxHandler({});
    DM->Disconnect();
}

void sizes(benchmark::internal::Benchmark* b)
{
    const QByteArray env = qgetenv("CORVANE_BENCH_PIECES_ROWS");
    if (!env.isEmpty()) {
        for (const QByteArray& n : env.split(','))
            b->Arg(n.toInt());
    } else {
        b->Arg(10000)->Arg(100000)->Arg(300000);
    }
    b->Unit(benchmark::kMillisecond);
}
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterAllSchemas();
    const std::pair<Kind, std::string> lists[] = {
        {Kind::Person, "person"}, {Kind::Search, "search"}, {Kind::Wage, "wage"}, {Kind::WageFilter, "wagefilter"}, {Kind::Payer, "payer"}};
    for (const auto& [kind, list] : lists) {
        auto reg = [&, kind = kind, list = list](const std::string& name, void (*fn)(benchmark::State&, Kind), int iterations) {
            benchmark::RegisterBenchmark((list + "/" + name).c_str(), [fn, kind](benchmark::State& s) { fn(s, kind); })
                ->Apply(sizes)
                ->Iterations(iterations);
        };
        reg("first_screen", BM_FirstScreen, 20);
        reg("bare_first_screen", BM_BareFirstScreen, 20);
        reg("open_then_write", BM_OpenThenWrite, 1);
        reg("read_to_end", BM_ReadToEnd, 1);
        reg("bare_read_to_end", BM_BareReadToEnd, 1);
        reg("floor_read_to_end", BM_FloorReadToEnd, 1);
    }
    benchmark::RegisterBenchmark("person/approve_ticked", BM_ApproveTicked)->Apply(sizes)->Iterations(1);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
