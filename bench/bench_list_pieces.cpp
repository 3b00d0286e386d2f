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
//                     the event loop while it reads, the list shown in a grid
//   approve_ticked    审核通过 of 20 ticked persons in the 人员信息管理 window over
//                     the client's list (the step, the list shown again, the ticks dropped);
//                     peak_over_open_MB is the peak resident memory above the open list
// The persons list in the 人员信息管理 window (shown at 1280x800, the client
// clicked) and the wage rows in a grid of their own (1280x800), sorted by
// the 姓名 header or filtered by the grid's own filter, each timed by the
// wall clock of the step; a 5 ms timer watches the event loop meanwhile:
// longest_pause_ms is the longest gap between its ticks (also the turns the
// program takes itself while it reads, which let no input through),
// input_held_ms the longest gap between the turns that answer input
// (person/... and wage/...):
//   sort_header            the header click until the first sorted screen is
//                          painted (the sort waited for with the event loop
//                          running); answered_meanwhile: a click made with the
//                          header click was answered before that screen
//                          (click_answered_ms: when)
//   sorted_read_to_end     then FetchAll to the end, the grid painted: rows_MB,
//                          the pauses; beside it sort_ms (the header sort
//                          above), floor_ms (the unsorted floor, read in the
//                          same process) and limit_ms = 2 × floor_ms + sort_ms,
//                          of_limit the ratio
//   filter_read_to_end     the open list filtered in 万能过滤 (a number column
//                          小于 a value that keeps half the rows: the persons'
//                          A01Basic < 3125, the wage rows' FactWage < 1050), from
//                          its 确定 to the end read by FetchAll with the grid
//                          painted: shown_ms (the first filtered screen
//                          painted), rows_shown, rows_MB, the pauses; floor_ms
//                          (every row of the statement: the filter looks at
//                          each), limit_ms = 2 × floor_ms, of_limit the ratio
// The persons list only, in its window:
//   approve_ticked_sorted  approve_ticked on the sorted list (the sort waited
//                          for first), until the list is painted again;
//                          sort_kept: still sorted after it
//   client_click_sorted    the sorted list, then another client (as many
//                          persons) clicked in the client list, until its first
//                          screen is painted; sort_kept: sorted by the header still
//   export                 导出 of the open list to a text file (the list read
//                          and written); write_ms: once more, the list read whole
//   memory_after_close     resident memory before the window opens (one window
//                          opened and closed before), read_whole_MB after the
//                          list was read whole, after_close_MB after the window
//                          closed and the event loop ran (both over before_MB)
// Each measurement runs in a process of its own (the memory is the process's):
//   build-rel/bin/bench_list_pieces --benchmark_filter='^person/first_screen/100000(/|$)'
// bench/run_list_pieces.sh runs a set of them so, each with the load average
// before it, and two alternately (A B B A) for their ratio under load.
// The rows are made once and kept (corvane_bench_pieces_<rows>.db in the
// temporary folder; 300,000 rows take some minutes to make; client_click_sorted
// uses a copy with the persons under a second client as well,
// corvane_bench_pieces_<rows>_clients2.db, made from it on first use).
#include "accounts/logic/fee_collect.h"
#include "bench_support.h"
#include "clients/logic/person_store.h"
#include "clients/windows/person_list.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_dialogs.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "shell/schema_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace prsstore;

namespace {
const QString kUnit = QStringLiteral("U00001");
const QString kUnit2 = QStringLiteral("U00002");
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

// The peak resident memory since resetPeak (VmHWM, which the reset clears;
// the process's rusage peak also keeps the peak a thread ended at before).
double peakMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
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

// The program's connection to the file, its schema made, the clerk an administrator.
bool connectTo(const QString& file)
{
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(bench::ConnectionString(false, file), 10, &err))
        return false;
    QSqlDatabase db = Connection();
    if (!schema::EnsureSchema(db, &err))
        return false;
    OperatorInfo.OprCode = QStringLiteral("admin");
    OperatorInfo.OprName = QStringLiteral("admin");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    return true;
}

bool prepare(int rows)
{
    if (!connectTo(QDir::temp().filePath(QStringLiteral("corvane_bench_pieces_%1.db").arg(rows))))
        return false;
    QSqlDatabase db = Connection();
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

// The same persons under a second client as well (another client to click
// in the window's client list): a copy of the file above, kept beside it
// (corvane_bench_pieces_<rows>_clients2.db), so that the other measurements
// read the file they always read.
bool prepareTwoClients(int rows)
{
    const QString file = QDir::temp().filePath(QStringLiteral("corvane_bench_pieces_%1_clients2.db").arg(rows));
    if (!QFile::exists(file)) {
        if (!prepare(rows))
            return false;
        const QString part = file + QStringLiteral(".part");
        QFile::remove(part);
        QSqlQuery q(Connection());
        if (!q.prepare(QStringLiteral("vacuum into ?")))
            return false;
        q.bindValue(0, part);
        const bool copied = q.exec();
        q.finish();
        DM->Disconnect();
        if (!copied || !QFile::rename(part, file))
            return false;
    }
    if (!connectTo(file))
        return false;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("update E_UnitPerson set PrsIntState=1 where PrsIntState<>1"));
    if (GetValue(QStringLiteral("select count(*) from E_UnitPerson where UnitID=?"), {kUnit2}).toInt() == rows)
        return true;
    const schema::Table* t = schema::Declared().find(QStringLiteral("E_UnitPerson"));
    if (!t)
        return false;
    const QHash<QString, QString> changed = {{QStringLiteral("UNITID"), QStringLiteral("'%1'").arg(kUnit2)},
                                             {QStringLiteral("UNITNAME"), QStringLiteral("'宏达科技二部'")},
                                             {QStringLiteral("PRSID"), QStringLiteral("'Q' || substr(PrsID, 2)")},
                                             {QStringLiteral("PRSCODE"), QStringLiteral("'3202' || substr(PrsCode, 5)")},
                                             {QStringLiteral("PRSCODE18"), QStringLiteral("'3202' || substr(PrsCode18, 5)")}};
    QStringList columns, values;
    for (const schema::Column& c : t->columns) {
        if (c.type == schema::ColType::Identity)
            continue;
        columns << c.name;
        values << changed.value(c.name.toUpper(), c.name);
    }
    q.exec(QStringLiteral("begin"));
    const bool ok =
        q.exec(QStringLiteral("delete from E_UnitPerson where UnitID='%1'").arg(kUnit2))
        && q.exec(QStringLiteral("delete from E_UnitInfo where UnitID='%1'").arg(kUnit2))
        && q.exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,CustomType,ChargeBy) "
                                 "values ('%1','宏达科技二部','正常','2','派遣','admin')")
                      .arg(kUnit2))
        && q.exec(QStringLiteral("insert into E_UnitPerson (%1) select %2 from E_UnitPerson where UnitID='%3' order by ID")
                      .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), kUnit));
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

// A grid over the dataset, shown at 1280x800 and painted.
std::unique_ptr<TDataGrid> gridOver(TQueryDataSet* ds)
{
    auto grid = std::make_unique<TDataGrid>();
    grid->SetDataSet(ds);
    grid->resize(1280, 800);
    grid->show();
    QCoreApplication::processEvents();
    return grid;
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
        // the list shown in a grid, painted as the rows come
        auto grid = gridOver(ds.get());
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
        grid.reset();
        ds.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows_MB"] = rowsMB;
    state.counters["longest_pause_ms"] = double(longest);
    DM->Disconnect();
}

// The floor: the statement read once, each cell's text in UTF-8 in a
// std::string, one vector a row; the rows read (-1 on failure).
int floorRead(const List& l, std::vector<std::vector<std::string>>* kept)
{
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    q.prepare(l.sql);
    for (int i = 0; i < l.params.size(); ++i)
        q.bindValue(i, l.params.at(i));
    if (!q.exec())
        return -1;
    const int n = q.record().count();
    while (q.next()) {
        std::vector<std::string> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            row.push_back(q.value(i).toString().toStdString());
        kept->push_back(std::move(row));
    }
    q.finish();
    return int(kept->size());
}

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
        if (floorRead(l, &kept) < 0)
            return state.SkipWithError("the rows were not read");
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
        peakOver = peakMB() - open;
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

// ---- the 人员信息管理 window sorted by a header ----

// The event loop watched while the program works. A 5 ms timer notes the
// longest gap between its ticks: longest_pause_ms counts every turn of the
// loop, also those the program takes itself while it reads (which let
// paint and timers through, no input); input_held_ms counts only the turns
// of the loop the clerk's input comes through (outside a call into the
// program). A click posted to the window is answered the same way: at the
// first turn of the loop outside a call into the program.
class LoopWatch : public QObject
{
public:
    LoopWatch()
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(5);
        QObject::connect(&m_beat, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = m_lastOuter = 0.0;
        m_longest = m_longestOuter = 0.0;
        m_answeredAt = -1.0;
        m_beat.start();
    }
    void stop()
    {
        tick();
        m_beat.stop();
    }
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    // A call into the program: the loop's turns inside it answer no input.
    template <class F>
    void call(F&& f)
    {
        ++m_inside;
        f();
        --m_inside;
    }
    // A click on the window, answered at the next turn of the outer loop.
    void postClick()
    {
        m_answeredAt = -1.0;
        QCoreApplication::postEvent(this, new QEvent(kClick));
    }
    double answeredAt() const { return m_answeredAt; }
    double longestPause() const { return m_longest; }
    double inputHeld() const { return m_longestOuter; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kClick)
            return QObject::event(e);
        if (m_inside > 0)
            QCoreApplication::postEvent(this, new QEvent(kClick));   // (still waiting in the queue)
        else if (m_answeredAt < 0)
            m_answeredAt = now();
        return true;
    }

private:
    static constexpr QEvent::Type kClick = QEvent::Type(QEvent::User + 133);
    void tick()
    {
        const double t = now();
        m_longest = std::max(m_longest, t - m_last);
        m_last = t;
        if (m_inside == 0) {
            m_longestOuter = std::max(m_longestOuter, t - m_lastOuter);
            m_lastOuter = t;
        }
    }
    QTimer m_beat;
    QElapsedTimer m_clock;
    int m_inside = 0;
    double m_last = 0.0, m_lastOuter = 0.0, m_longest = 0.0, m_longestOuter = 0.0, m_answeredAt = -1.0;
};

// Waits with the event loop running until the list's sort worked out off the
// user-interface thread is done (at once when none runs); true when the
// list then shows rows.
bool waitSorted(TQueryDataSet* ds)
{
    if (ds->Sorting()) {
        QEventLoop loop;
        const QMetaObject::Connection done = QObject::connect(ds, &TQueryDataSet::sorted, &loop, &QEventLoop::quit);
        QTimer::singleShot(30 * 60 * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(done);
    }
    return !ds->Sorting() && ds->rowCount() > 0;
}

// 人员信息管理 for persons awaiting approval, shown at 1280x800.
std::unique_ptr<TfrmPerson> personWindow()
{
    auto w = std::make_unique<TfrmPerson>();
    w->Create();
    w->edtPrsIntState->setText(QStringLiteral("1"));
    w->ApplyIntState();
    w->resize(1280, 800);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// The client's row in the window's client list (-1 when not listed).
int clientRow(TfrmPerson* w, const QString& unitId)
{
    return w->ADOQueryUnitList->Active() ? w->ADOQueryUnitList->Locate(QStringLiteral("unitid"), unitId) : -1;
}

// True when the persons grid lists the client's persons.
bool listsClient(TfrmPerson* w, const QString& unitId)
{
    TQueryDataSet* ds = w->ADOQuery;
    return ds->Active() && ds->rowCount() > 0 && ds->Value(0, QStringLiteral("UnitID")).toString() == unitId;
}

// The client clicked in the client list: its persons listed, unsorted.
bool showClient(TfrmPerson* w, const QString& unitId)
{
    const int row = clientRow(w, unitId);
    if (row < 0 || !w->cxGridUnit->ClickRow(row))
        return false;
    QCoreApplication::processEvents();
    return listsClient(w, unitId);
}

// A list as the clerk has it on the screen (1280x800): the persons in the
// 人员信息管理 window (the client clicked, its persons listed unsorted),
// another list in a grid of its own over its dataset.
class ShownList
{
public:
    ~ShownList() { close(); }
    // False when the list shows no rows.
    bool open(Kind kind)
    {
        if (kind == Kind::Person) {
            m_window = personWindow();
            return showClient(m_window.get(), kUnit);
        }
        const List l = listOf(kind);
        m_ds = std::make_unique<TQueryDataSet>();
        m_ds->SetSQL(l.sql, l.params);
        if (!m_ds->Open())
            return false;
        m_grid = gridOver(m_ds.get());
        return m_ds->rowCount() > 0;
    }
    TDataGrid* grid() const { return m_window ? m_window->cxGrid : m_grid.get(); }
    TQueryDataSet* dataSet() const { return grid()->DataSet(); }
    // The window (or grid) closed and the event loop run.
    void close()
    {
        m_window.reset();
        m_grid.reset();
        m_ds.reset();
        QCoreApplication::processEvents();
    }

private:
    std::unique_ptr<TfrmPerson> m_window;
    std::unique_ptr<TQueryDataSet> m_ds;
    std::unique_ptr<TDataGrid> m_grid;
};

// The grid's header clicked on 姓名 (ascending), as the header's click sorts
// the grid's view.
void sortByName(TDataGrid* grid)
{
    grid->SortByColumn(grid->ColumnByField(QStringLiteral("PrsName")), true);
}

bool sortedByName(const TQueryDataSet* ds)
{
    return ds->Sort().startsWith(QLatin1String("PrsName"), Qt::CaseInsensitive);
}

// The grid painted now (as the next paint event would paint it).
void paint(TDataGrid* grid)
{
    grid->View()->viewport()->repaint();
}

// The grid sorted by a header click and waited for; the time from the
// click until the first sorted screen is painted.
struct SortTimes {
    double shownMs = -1.0;     // the first sorted screen painted
    double answeredMs = -1.0;  // a click posted with the header click answered (-1: never)
    double longest = 0.0, held = 0.0;
};
bool sortWatched(TDataGrid* grid, SortTimes* out)
{
    LoopWatch watch;
    watch.start();
    watch.postClick();
    watch.call([&] { sortByName(grid); });
    if (!waitSorted(grid->DataSet()) || !sortedByName(grid->DataSet()))
        return false;
    watch.call([&] { paint(grid); });
    out->shownMs = watch.now();
    QCoreApplication::processEvents();   // (a click still waiting is answered now)
    watch.stop();
    out->answeredMs = watch.answeredAt();
    out->longest = watch.longestPause();
    out->held = watch.inputHeld();
    return true;
}

// The header sort of the open list: the time until its first sorted screen
// is painted; the longest pause meanwhile; whether a click made with the
// header click was answered before that screen came, and when.
void BM_SortHeader(benchmark::State& state, Kind kind)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    SortTimes t;
    for (auto _ : state) {
        ShownList shown;
        if (!shown.open(kind))
            return state.SkipWithError("the list was not shown");
        if (!sortWatched(shown.grid(), &t))
            return state.SkipWithError("the list was not sorted");
        state.SetIterationTime(t.shownMs / 1000.0);
    }
    state.counters["longest_pause_ms"] = t.longest;
    state.counters["input_held_ms"] = t.held;
    state.counters["answered_meanwhile"] = t.answeredMs >= 0 && t.answeredMs < t.shownMs ? 1.0 : 0.0;
    state.counters["click_answered_ms"] = t.answeredMs;
    DM->Disconnect();
}

// What a list read to its end with its grid painted gave: the time (from
// `watch` started), the memory added and the longest pauses.
struct ReadTimes {
    double ms = 0.0, rowsMB = 0.0, longest = 0.0, held = 0.0;
};

// The list shown read to its end (FetchAll), then painted; `before` is the
// resident memory the rows are counted from.
ReadTimes readShownToEnd(ShownList& shown, LoopWatch& watch, double before)
{
    watch.call([&] { shown.dataSet()->FetchAll(); });
    watch.call([&] { paint(shown.grid()); });
    ReadTimes r;
    r.ms = watch.now();
    watch.stop();
    r.longest = watch.longestPause();
    r.held = watch.inputHeld();
    r.rowsMB = residentMB() - before;
    return r;
}

// The list's statement read once into std::string cells (the floor), in
// this process; its time in ms (-1 when not every row was read).
double floorMs(Kind kind, int rows)
{
    std::vector<std::vector<std::string>> kept;
    QElapsedTimer clock;
    clock.start();
    return floorRead(listOf(kind), &kept) == rows ? double(clock.nsecsElapsed()) / 1e6 : -1.0;
}

// The counters of a list read to its end beside its floor: limit_ms is
// 2 × floor_ms plus what comes first (the sort), of_limit the ratio.
void countRead(benchmark::State& state, const ReadTimes& r, double floor, double first)
{
    state.counters["rows_MB"] = r.rowsMB;
    state.counters["longest_pause_ms"] = r.longest;
    state.counters["input_held_ms"] = r.held;
    state.counters["floor_ms"] = floor;
    state.counters["limit_ms"] = 2.0 * floor + first;
    state.counters["of_limit"] = r.ms / (2.0 * floor + first);
}

// After the header sort, the sorted list read to its end (FetchAll); beside
// it, in the same process, the sort (sort_ms: the header click until its
// first sorted screen) and the unsorted statement read once into
// std::string cells (floor_ms), so that limit_ms = 2 × floor_ms + sort_ms.
void BM_SortedReadToEnd(benchmark::State& state, Kind kind)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    SortTimes sort;
    ReadTimes read;
    double floor = 0.0;
    for (auto _ : state) {
        ShownList shown;
        if (!shown.open(kind))
            return state.SkipWithError("the list was not shown");
        if (!sortWatched(shown.grid(), &sort))
            return state.SkipWithError("the list was not sorted");
        const double before = residentMB();
        LoopWatch watch;
        watch.start();
        read = readShownToEnd(shown, watch, before);
        state.SetIterationTime(read.ms / 1000.0);
        if (shown.dataSet()->rowCount() != rows || !sortedByName(shown.dataSet()))
            return state.SkipWithError("not every row was read");
        shown.close();
        if ((floor = floorMs(kind, rows)) < 0)
            return state.SkipWithError("the floor was not read");
    }
    countRead(state, read, floor, sort.shownMs);
    state.counters["sort_ms"] = sort.shownMs;
    DM->Disconnect();
}

// The grid's own filter as the clerk sets it in 万能过滤 on one column: a
// number column 小于 a value, which keeps half the rows (the persons'
// A01Basic runs 0..6248.75 in steps of 1.25, the wage rows' FactWage
// 1000..1099).
struct GridFilter {
    QString field, value;
};
GridFilter halfFilter(Kind kind)
{
    return kind == Kind::Person ? GridFilter{QStringLiteral("A01Basic"), QStringLiteral("3125")}
                                : GridFilter{QStringLiteral("FactWage"), QStringLiteral("1050")};
}

// 万能过滤 on the grid, filled in with the filter (its 确定 is left to click);
// false when the column is not among the grid's.
bool fillFilter(TfrmFilterPublic* dlg, TDataGrid* grid, const GridFilter& f)
{
    dlg->Setup(grid);
    const int column = dlg->edtFieldValue->findText(f.field, Qt::MatchFixedString);
    const int less = dlg->edtComp[0]->findText(QStringLiteral("小于"));
    if (column < 0 || less < 0)
        return false;
    dlg->edtRow[0]->setCurrentIndex(column);
    dlg->edtComp[0]->setCurrentIndex(less);
    dlg->edtValue[0]->setText(f.value);
    return true;
}

// The open list filtered by the grid's own filter (halfFilter, 确定 clicked
// in 万能过滤) and read to its end (FetchAll) with the grid painted: the
// time from 确定 (shown_ms: until the first filtered screen is painted),
// rows_shown, the memory the read adds, the pauses; beside it the list's
// statement read once into std::string cells (floor_ms, every row: the
// filter looks at every row), limit_ms = 2 × floor_ms.
void BM_FilterReadToEnd(benchmark::State& state, Kind kind)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    const GridFilter filter = halfFilter(kind);
    const List l = listOf(kind);
    const int passing =
        GetValue(QStringLiteral("select count(*) from (%1) q where q.%2 < ?").arg(l.sql, filter.field), l.params + SqlParams{filter.value.toDouble()})
            .toInt();
    ReadTimes read;
    double shownMs = 0.0, floor = 0.0;
    int shownRows = 0;
    for (auto _ : state) {
        ShownList shown;
        if (!shown.open(kind))
            return state.SkipWithError("the list was not shown");
        TfrmFilterPublic dlg;
        if (!fillFilter(&dlg, shown.grid(), filter))
            return state.SkipWithError("the filter's column is not in the grid");
        const double before = residentMB();
        LoopWatch watch;
        watch.start();
        watch.call([&] { dlg.bbYesClick(); });
        watch.call([&] { paint(shown.grid()); });
        shownMs = watch.now();
        read = readShownToEnd(shown, watch, before);
        state.SetIterationTime(read.ms / 1000.0);
        shownRows = shown.dataSet()->rowCount();
        if (!shown.dataSet()->Filtered() || shownRows != passing)
            return state.SkipWithError("the rows shown are not the filter's");
        shown.close();
        if ((floor = floorMs(kind, rows)) < 0)
            return state.SkipWithError("the floor was not read");
    }
    countRead(state, read, floor, 0.0);
    state.counters["shown_ms"] = shownMs;
    state.counters["rows_shown"] = shownRows;
    DM->Disconnect();
}

// 审核通过 of 20 ticked persons on the list sorted by a header (the sort
// waited for first): the step until the list is shown again, sorted.
void BM_ApproveTickedSorted(benchmark::State& state)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    SetMsgBoxHandler([](const QString&, const QString&, int) { return int(IDOK); });
    double peakOver = 0.0, longest = 0.0, held = 0.0;
    for (auto _ : state) {
        {
            QSqlQuery q(Connection());
            q.exec(QStringLiteral("update E_UnitPerson set PrsIntState=1 where PrsIntState<>1"));
        }
        auto w = personWindow();
        if (!showClient(w.get(), kUnit))
            return state.SkipWithError("the persons were not listed");
        sortByName(w->cxGrid);
        if (!waitSorted(w->ADOQuery) || !sortedByName(w->ADOQuery))
            return state.SkipWithError("the list was not sorted");
        for (int row = 0; row < 20; ++row)
            w->cxGrid->SetTicked(row * 2, true);
        if (w->TickedIDs().size() != 20)
            return state.SkipWithError("the persons were not ticked");
        QCoreApplication::processEvents();
        const double open = residentMB();
        resetPeak();
        LoopWatch watch;
        watch.start();
        watch.call([&] { w->bbCheckPassClick(); });
        if (!waitSorted(w->ADOQuery))
            return state.SkipWithError("the list was not shown again");
        watch.call([&] { paint(w->cxGrid); });
        state.SetIterationTime(watch.now() / 1000.0);
        watch.stop();
        longest = watch.longestPause();
        held = watch.inputHeld();
        peakOver = peakMB() - open;
        if (w->TickedIDs().size() != 0
            || GetValue(QStringLiteral("select count(*) from E_UnitPerson where PrsIntState=1 and UnitID=?"), {kUnit}).toInt()
                   != rows - 20)
            return state.SkipWithError("the persons were not approved");
        state.counters["sort_kept"] = sortedByName(w->ADOQuery) ? 1.0 : 0.0;
        w.reset();
        QCoreApplication::processEvents();
    }
    state.counters["peak_over_open_MB"] = peakOver;
    state.counters["longest_pause_ms"] = longest;
    state.counters["input_held_ms"] = held;
    SetMsgBoxHandler({});
    DM->Disconnect();
}

// The persons grid sorted by a header, then another client (as many
// persons) clicked in the client list: the time until that client's
// first screen is painted, sorted when the sort is kept (sort_kept).
void BM_ClientClickSorted(benchmark::State& state)
{
    const int rows = int(state.range(0));
    if (!prepareTwoClients(rows))
        return state.SkipWithError("no database");
    double peakOver = 0.0, longest = 0.0, held = 0.0, kept = 0.0;
    for (auto _ : state) {
        auto w = personWindow();
        if (!showClient(w.get(), kUnit))
            return state.SkipWithError("the persons were not listed");
        sortByName(w->cxGrid);
        if (!waitSorted(w->ADOQuery) || !sortedByName(w->ADOQuery))
            return state.SkipWithError("the list was not sorted");
        const int other = clientRow(w.get(), kUnit2);
        if (other < 0)
            return state.SkipWithError("the other client is not listed");
        QCoreApplication::processEvents();
        const double open = residentMB();
        resetPeak();
        LoopWatch watch;
        watch.start();
        bool clicked = false;
        watch.call([&] { clicked = w->cxGridUnit->ClickRow(other); });
        if (!clicked || !waitSorted(w->ADOQuery) || !listsClient(w.get(), kUnit2))
            return state.SkipWithError("the other client's persons were not listed");
        watch.call([&] { paint(w->cxGrid); });
        state.SetIterationTime(watch.now() / 1000.0);
        watch.stop();
        longest = watch.longestPause();
        held = watch.inputHeld();
        peakOver = peakMB() - open;
        kept = sortedByName(w->ADOQuery) ? 1.0 : 0.0;
        w.reset();
        QCoreApplication::processEvents();
    }
    state.counters["sort_kept"] = kept;
    state.counters["peak_over_open_MB"] = peakOver;
    state.counters["longest_pause_ms"] = longest;
    state.counters["input_held_ms"] = held;
    DM->Disconnect();
}

// Lines of a text file.
qint64 lineCount(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    while (!f.atEnd()) {
        f.readLine();
        ++lines;
    }
    return lines;
}

// 导出 of the open (unscrolled) persons grid to a text file: the list read
// and written; then once more, the list already read whole (write_ms).
void BM_Export(benchmark::State& state)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    QTemporaryDir dir;
    double longest = 0.0, held = 0.0, writeMs = 0.0, writeLongest = 0.0;
    for (auto _ : state) {
        auto w = personWindow();
        if (!showClient(w.get(), kUnit))
            return state.SkipWithError("the persons were not listed");
        const QString file = dir.filePath(QStringLiteral("persons.txt"));
        const QString again = dir.filePath(QStringLiteral("persons_again.txt"));
        bool written = false;
        LoopWatch watch;
        watch.start();
        watch.call([&] { written = ExportGridToFile(w->cxGrid, TExportFormat::Txt, file); });
        state.SetIterationTime(watch.now() / 1000.0);
        watch.stop();
        longest = watch.longestPause();
        held = watch.inputHeld();
        if (!written || lineCount(file) != rows + 1)
            return state.SkipWithError("the rows were not exported");
        LoopWatch second;
        second.start();
        second.call([&] { written = ExportGridToFile(w->cxGrid, TExportFormat::Txt, again); });
        writeMs = second.now();
        second.stop();
        writeLongest = second.longestPause();
        if (!written || lineCount(again) != rows + 1)
            return state.SkipWithError("the rows were not exported again");
        w.reset();
        QCoreApplication::processEvents();
    }
    state.counters["longest_pause_ms"] = longest;
    state.counters["input_held_ms"] = held;
    state.counters["write_ms"] = writeMs;
    state.counters["write_longest_pause_ms"] = writeLongest;
    DM->Disconnect();
}

// The process's resident memory before the window opens (a window opened
// and closed once before, so that what the first window loads for good is
// not counted), after the client's list was read whole in it, and after
// the window closed and the event loop ran; the time is the close.
void BM_MemoryAfterClose(benchmark::State& state)
{
    const int rows = int(state.range(0));
    if (!prepare(rows))
        return state.SkipWithError("no database");
    double before = 0.0, read = 0.0, after = 0.0;
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    };
    for (auto _ : state) {
        personWindow().reset();
        settle();
        before = residentMB();
        auto w = personWindow();
        if (!showClient(w.get(), kUnit))
            return state.SkipWithError("the persons were not listed");
        w->ADOQuery->FetchAll();
        QCoreApplication::processEvents();
        if (w->ADOQuery->rowCount() != rows)
            return state.SkipWithError("not every row was read");
        read = residentMB();
        QElapsedTimer clock;
        clock.start();
        w->close();
        w.reset();
        settle();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        after = residentMB();
    }
    state.counters["before_MB"] = before;
    state.counters["read_whole_MB"] = read - before;
    state.counters["after_close_MB"] = after - before;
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
    // the lists shown, sorted by a header and filtered (the persons in their window)
    const std::pair<Kind, std::string> shownLists[] = {{Kind::Person, "person"}, {Kind::Wage, "wage"}};
    for (const auto& [kind, list] : shownLists) {
        const std::pair<const char*, void (*)(benchmark::State&, Kind)> shown[] = {
            {"sort_header", BM_SortHeader}, {"sorted_read_to_end", BM_SortedReadToEnd}, {"filter_read_to_end", BM_FilterReadToEnd}};
        for (const auto& [name, fn] : shown)
            benchmark::RegisterBenchmark((list + "/" + name).c_str(), [fn = fn, kind = kind](benchmark::State& s) { fn(s, kind); })
                ->Apply(sizes)
                ->Iterations(1)
                ->UseManualTime();
    }
    const std::pair<const char*, void (*)(benchmark::State&)> window[] = {
        {"person/approve_ticked_sorted", BM_ApproveTickedSorted},
        {"person/client_click_sorted", BM_ClientClickSorted},
        {"person/export", BM_Export},
        {"person/memory_after_close", BM_MemoryAfterClose}};
    for (const auto& [name, fn] : window)
        benchmark::RegisterBenchmark(name, fn)->Apply(sizes)->Iterations(1)->UseManualTime();
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
