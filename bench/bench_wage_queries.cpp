// The wage-list query (费用计算查询) over 20,000 wage lists of 2,000 clients:
// 查询 until the list grid has painted its first screen, beside the bare
// first page of the same statement; a click on a list of 3,000 persons until
// the window is idle (its details: persons, fee rows, the four change sets,
// the current person; the first paint, then the footers' sums and their
// paint), beside its floor (the first page of every statement the click
// opens, the footer aggregate of each list longer than that page, the paint
// of the grids the click changes); the same click until its first paint,
// beside the bare first pages alone; and, for scale, the paint alone of the
// loaded window.
// Run: build-rel/bin/bench_wage_queries   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_support.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/bulk_write.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"
#include "wages/logic/wage_queries.h"
#include "wages/windows/gz_search.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kClients = 2000;
constexpr int kLists = 20000;
constexpr int kPersons = 3000;
constexpr int kFirstRows = 40;
const QString kBigList = QStringLiteral("G000001");

bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db")), 10, &err))
        return false;
    QSqlDatabase db = Connection();
    if (!schema::EnsureSchema(db, &err))
        return false;
    QSqlQuery q(db);
    for (const char* t : {"E_UnitInfo", "B_WageListOrgin", "B_MonthWage", "B_MonthUnitFee", "B_WagePrsChange"})
        q.exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    BulkInsert units(QStringLiteral("E_UnitInfo"),
                     {QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("ChargeBy"), QStringLiteral("Dept_ID"),
                      QStringLiteral("CustomType")});
    for (int i = 0; i < kClients; ++i)
        units.addRow({QStringLiteral("U%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("单位%1").arg(i), QStringLiteral("clerk"),
                      QStringLiteral("01%1").arg(i % 20, 2, 10, QLatin1Char('0')), QStringLiteral("劳务派遣")});
    BulkInsert lists(QStringLiteral("B_WageListOrgin"),
                     {QStringLiteral("WageListID"), QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("WageMonth"),
                      QStringLiteral("TheMonth"), QStringLiteral("boolBoon"), QStringLiteral("boolSubmit"), QStringLiteral("boolJZ"),
                      QStringLiteral("TotalFee")});
    for (int i = 1; i <= kLists; ++i) {
        const int unit = i % kClients;
        const QString month = QStringLiteral("20%1%2").arg(20 + i / 12 % 6).arg(1 + i % 12, 2, 10, QLatin1Char('0'));
        lists.addRow({QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("U%1").arg(unit, 5, 10, QLatin1Char('0')),
                      QStringLiteral("单位%1").arg(unit), month, month, QStringLiteral("0"), QStringLiteral("2"),
                      QStringLiteral("1"), QStringLiteral("1234.56")});
    }
    BulkInsert persons(QStringLiteral("B_MonthWage"),
                       {QStringLiteral("WageListID"), QStringLiteral("UnitID"), QStringLiteral("WageMonth"), QStringLiteral("TheMonth"),
                        QStringLiteral("PrsID"), QStringLiteral("PrsName"), QStringLiteral("PrsCode"), QStringLiteral("SubUnitName"),
                        QStringLiteral("YFWage"), QStringLiteral("FactWage"), QStringLiteral("SDS"), QStringLiteral("UnitA01Fee"),
                        QStringLiteral("PrsA01Fee"), QStringLiteral("A01Basic")});
    for (int i = 0; i < kPersons; ++i)
        persons.addRow({kBigList, QStringLiteral("U00001"), QStringLiteral("202101"), QStringLiteral("202101"),
                        QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("人员%1").arg(i),
                        QStringLiteral("3201021980%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("部%1").arg(i % 5),
                        QStringLiteral("5000.00"), QStringLiteral("4100.00"), QStringLiteral("45.00"), QStringLiteral("800.00"),
                        QStringLiteral("400.00"), QStringLiteral("5000.00")});
    // every other list has a person row too, so that the index on the list key is what finds them
    for (int i = 2; i <= kLists; ++i)
        persons.addRow({QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("U00002"), QStringLiteral("202101"),
                        QStringLiteral("202101"), QStringLiteral("Q%1").arg(i), QStringLiteral("人员"), QString(), QString(),
                        QStringLiteral("100.00"), QStringLiteral("100.00"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("0"), QStringLiteral("0")});
    BulkInsert fees(QStringLiteral("B_MonthUnitFee"),
                    {QStringLiteral("WageListID"), QStringLiteral("UnitID"), QStringLiteral("WageMonth"), QStringLiteral("TheMonth"),
                     QStringLiteral("SubUnitName"), QStringLiteral("monthfee1"), QStringLiteral("PrsCount")});
    for (int i = 1; i <= kLists; ++i)
        fees.addRow({QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("U00001"), QStringLiteral("202101"),
                     QStringLiteral("202101"), QString(), QStringLiteral("1000.00"), 1});
    BulkInsert changes(QStringLiteral("B_WagePrsChange"),
                       {QStringLiteral("WageListID"), QStringLiteral("UnitID"), QStringLiteral("PrsID"), QStringLiteral("PrsName"),
                        QStringLiteral("ChangeType"), QStringLiteral("InsureType")});
    for (int i = 1; i <= kLists; ++i)
        changes.addRow({QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("U00001"), QStringLiteral("P1"),
                        QStringLiteral("人员"), QStringLiteral("增加"), i % 2 ? QString() : QStringLiteral("A01")});
    if (!units.write() || !lists.write() || !persons.write() || !fees.write() || !changes.write())
        return false;
    q.exec(QStringLiteral("analyze"));
    return true;
}

void paint(QWidget* w)
{
    QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
}

// The query window as a clerk opens it, shown at a usual size.
void showWindow(TfrmGZSearch& w)
{
    OperatorInfo.IfAdmin = QStringLiteral("1");
    w.Create();
    w.resize(1280, 800);
    w.show();
}

// Runs the events a click left queued (the footers' sums, their paint, the
// last statement's rows freed) until the window is idle.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The bare first page of a statement: its rows read, -1 when it failed.
int firstPage(const SqlFragment& f, int limit = kFirstRows)
{
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    q.prepare(f.sql + QStringLiteral(" limit %1").arg(limit));
    for (const QVariant& v : f.params)
        q.addBindValue(v);
    if (!q.exec())
        return -1;
    int rows = 0;
    while (q.next())
        ++rows;
    return rows;
}

void BM_ListBareFirstPage(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir))
        return state.SkipWithError("no database");
    const SqlFragment f = wagequeries::ListSql({});
    for (auto _ : state)
        if (firstPage(f) != kFirstRows)
            return state.SkipWithError("the page was not read");
    DM->Disconnect();
}

void BM_ListQueryFirstPaint(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir))
        return state.SkipWithError("no database");
    {
        TfrmGZSearch w;
        showWindow(w);
        QCoreApplication::processEvents();
        for (auto _ : state) {
            w.bbSearchClick();
            paint(&w);
            state.PauseTiming();
            if (w.ADOQuery->LoadedCount() < w.ADOQuery->FirstBlockRows())
                return state.SkipWithError("the lists did not open");
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    DM->Disconnect();
}

void BM_PersonsBareFirstPage(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir))
        return state.SkipWithError("no database");
    const SqlFragment f = wagequeries::ListPersonsSql(kBigList);
    for (auto _ : state)
        if (firstPage(f) != kFirstRows)
            return state.SkipWithError("the page was not read");
    DM->Disconnect();
}

// The first pages of every statement a click on a list opens (its fee rows,
// the four change sets, its persons): the click's floor.
void BM_ClickBareFirstPages(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir))
        return state.SkipWithError("no database");
    using wagequeries::ChangeSet;
    const QString a01 = InsureKinds().first();
    const QList<SqlFragment> statements{wagequeries::UnitFeeSql(kBigList),
                                        wagequeries::ChangeSql(ChangeSet::Person, kBigList, QString()),
                                        wagequeries::ChangeSql(ChangeSet::Insurance, kBigList, a01),
                                        wagequeries::ChangeSql(ChangeSet::BackPay, kBigList, a01),
                                        wagequeries::ChangeSql(ChangeSet::Basic, kBigList, a01),
                                        wagequeries::ListPersonsSql(kBigList)};
    for (auto _ : state)
        for (const SqlFragment& f : statements)
            if (firstPage(f) < 0)
                return state.SkipWithError("a statement failed");
    DM->Disconnect();
}

// The paint alone of the window with its lists loaded (no statement), for
// scale: what any first paint of this window costs.
void BM_ListPaintOnly(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir))
        return state.SkipWithError("no database");
    {
        TfrmGZSearch w;
        showWindow(w);
        w.bbSearchClick();
        QCoreApplication::processEvents();
        for (auto _ : state) {
            w.update();
            w.cxGridDBTableView3->View()->viewport()->update();
            paint(&w);
        }
    }
    DM->Disconnect();
}

// The window searched for the big list's client, the big list current.
bool showBigList(TfrmGZSearch& w)
{
    showWindow(w);
    w.edtUnitID->setText(QStringLiteral("U00001"));
    w.bbSearchClick();
    QCoreApplication::processEvents();
    const int row = w.ADOQuery->Locate(QStringLiteral("WageListID"), kBigList);
    if (row < 0 || !w.cxGridDBTableView3->SetCurrentRow(row))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// A benchmark over the wage query window with the big list current: the
// database, the window and the list set up, `body` run, the connection
// closed.
template <typename Body>
void onBigList(benchmark::State& state, bool pg, Body body)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir))
        return state.SkipWithError("no database");
    {
        TfrmGZSearch w;
        if (showBigList(w))
            body(w);
        else
            state.SkipWithError("the list is not there");
    }
    DM->Disconnect();
}

// A grid's footer over a statement whose rows go past its first page: the
// one aggregate the footer reads (the count and each sum, in whole units of
// the sum's last decimal place).
bool footerAggregate(const TDataGrid* grid, const SqlFragment& f)
{
    QString sql = QStringLiteral("select count(*)");
    for (const TGridSummary& s : grid->Summaries()) {
        if (s.kind != TGridSummary::Sum)
            continue;
        qint64 factor = 1;
        for (int k = 0; k < s.decimals; ++k)
            factor *= 10;
        sql += QStringLiteral(", sum(round(%1*%2))").arg(s.field).arg(factor);
    }
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    q.prepare(sql + QStringLiteral(" from (") + f.sql + QStringLiteral(") grid_rows"));
    for (const QVariant& v : f.params)
        q.addBindValue(v);
    return q.exec() && q.next();
}

// The click's floor: the bare first page of every statement the click
// opens (as many rows as its list reads first), the footer aggregate of
// each list with more rows than that, and the paint of the grids the click
// changes.
void BM_ClickFloor(benchmark::State& state, bool pg)
{
    onBigList(state, pg, [&](TfrmGZSearch& w) {
        w.cxGridDBTableView3CellClick();   // the grids hold what a click shows
        settle();
        using wagequeries::ChangeSet;
        const QString a01 = InsureKinds().first();
        const QList<std::pair<SqlFragment, TQueryDataSet*>> statements{
            {wagequeries::UnitFeeSql(kBigList), w.ADOQueryUnit},
            {wagequeries::ChangeSql(ChangeSet::Person, kBigList, QString()), w.ADOQueryPrsChange},
            {wagequeries::ChangeSql(ChangeSet::Insurance, kBigList, a01), w.ADOQueryInsure},
            {wagequeries::ChangeSql(ChangeSet::BackPay, kBigList, a01), w.ADOQueryBK},
            {wagequeries::ChangeSql(ChangeSet::Basic, kBigList, a01), w.ADOQueryBasic},
            {wagequeries::ListPersonsSql(kBigList), w.ADOQueryPrs}};
        std::vector<const TDataGrid*> gridOf;
        QList<TDataGrid*> changed;
        for (TDataGrid* g : w.findChildren<TDataGrid*>())
            if (g != w.cxGridDBTableView3)
                changed << g;
        for (const auto& [f, ds] : statements) {
            const TDataGrid* grid = nullptr;
            for (TDataGrid* g : changed)
                if (g->DataSet() == ds)
                    grid = g;
            if (!grid)
                return state.SkipWithError("a detail grid is missing");
            gridOf.push_back(grid);
        }
        for (auto _ : state) {
            for (int i = 0; i < statements.size(); ++i) {
                const int block = statements[i].second->FirstBlockRows();
                const int rows = firstPage(statements[i].first, block);
                if (rows < 0 || (rows == block && !footerAggregate(gridOf[size_t(i)], statements[i].first)))
                    return state.SkipWithError("a statement failed");
            }
            for (TDataGrid* g : changed)
                for (QWidget* c : g->findChildren<QWidget*>())
                    c->update();
            paint(&w);
        }
    });
}

// A click on the big list until the window is idle: its statements, the
// first paint, the footers' sums and their paint.
void BM_ListClickUntilIdle(benchmark::State& state, bool pg)
{
    onBigList(state, pg, [&](TfrmGZSearch& w) {
        for (auto _ : state) {
            w.cxGridDBTableView3CellClick();
            settle();
            state.PauseTiming();
            if (w.ADOQueryPrs->LoadedCount() < w.ADOQueryPrs->FirstBlockRows() ||
                w.cxTableView->SummaryText(0) != QString::number(kPersons))
                return state.SkipWithError("the persons did not open");
            state.ResumeTiming();
        }
    });
}

void BM_ListClickFirstPaint(benchmark::State& state, bool pg)
{
    onBigList(state, pg, [&](TfrmGZSearch& w) {
        for (auto _ : state) {
            w.cxGridDBTableView3CellClick();
            paint(&w);
            state.PauseTiming();
            if (w.ADOQueryPrs->LoadedCount() < w.ADOQueryPrs->FirstBlockRows())
                return state.SkipWithError("the persons did not open");
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    });
}
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterAllSchemas();
    bench::RegisterPerEngine("BM_ListBareFirstPage", BM_ListBareFirstPage, 20);
    bench::RegisterPerEngine("BM_ListQueryFirstPaint", BM_ListQueryFirstPaint, 20);
    bench::RegisterPerEngine("BM_PersonsBareFirstPage", BM_PersonsBareFirstPage, 20);
    bench::RegisterPerEngine("BM_ListClickFirstPaint", BM_ListClickFirstPaint, 20);
    bench::RegisterPerEngine("BM_ClickBareFirstPages", BM_ClickBareFirstPages, 20);
    bench::RegisterPerEngine("BM_ListClickUntilIdle", BM_ListClickUntilIdle, 20);
    bench::RegisterPerEngine("BM_ClickFloor", BM_ClickFloor, 20);
    bench::RegisterPerEngine("BM_ListPaintOnly", BM_ListPaintOnly, 20);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
