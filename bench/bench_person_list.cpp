// The person list over 100,000 persons: the search-all of the finder until
// its first rows are read, beside the bare first page of the same statement;
// and 审核通过 of 10,000 ticked persons, beside one raw set-based UPDATE.
// The window benchmark clicks 搜索 with an empty finder on the open person
// list and stops when the grid has painted its first screen of rows (work the
// window defers until after that paint runs untimed between the rounds).
// Run: build-rel/bin/bench_person_list   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_support.h"
#include "clients/logic/person_store.h"
#include "clients/windows/person_list.h"
#include "forms/grid/data_grid.h"
#include "foundation/operator_info.h"
#include "forms/grid/query_dataset.h"
#include "foundation/bulk_write.h"
#include "foundation/data_module.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace prsstore;

namespace {
// Row i of the load carries the number i in its code and name, and the benchmarks count on
// generated IDs that run the same way, 1 to kPersons.
constexpr int kPersons = 100000;
constexpr int kTicked = 10000;
// Both the dataset and the bare query stop after this many rows, so their times compare the same
// amount of reading.
constexpr int kFirstRows = 40;

// Builds the person table anew and fills it in one bulk insert. Needs the schemas registered
// beforehand, since the table's definition is looked up among the declared ones. False on a failed
// connection, definition, statement or load.
bool prepare(bool pg, QTemporaryDir& dir)
{
    // DM outlives the single benchmark: the first one creates it, later ones reconnect it, and
    // main deletes it.
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db")), 10, &err))
        return false;
    QSqlQuery q(Connection());
    // The first-paint benchmark has already created this table through EnsureSchema, so creating
    // it again would fail without the drop. A new table also starts its IDs over, which the
    // updates by ID rely on.
    q.exec(QStringLiteral("drop table if exists E_UnitPerson"));
    const schema::Table* t = schema::Declared().find(QStringLiteral("E_UnitPerson"));
    if (!t)
        return false;
    for (const QString& sql : schema::CreateTableSql(*t, pg ? schema::Engine::PostgreSQL : schema::Engine::SQLite))
        if (!q.exec(sql))
            return false;
    // The values of each row below must keep the order of these columns. ID is left out for the
    // engine to number.
    BulkInsert bulk(QStringLiteral("E_UnitPerson"),
                    {QStringLiteral("PrsID"), QStringLiteral("PrsName"), QStringLiteral("PrsCode"), QStringLiteral("PrsCode18"),
                     QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("PrsIntState"),
                     QStringLiteral("Birthday"), QStringLiteral("Sex"), QStringLiteral("PrsState")});
    // Row 10001, for example, gets PrsID P010001, code 320102198000010001, unit U00001, state 2
    // and the birthday 1961-06-06. The first 10,000 rows get state 1, the other 90,000 state 2.
    // Days stop at 28, so the date exists in every month.
    for (int i = 1; i <= kPersons; ++i) {
        const QString code = QStringLiteral("3201021980%1").arg(i, 8, 10, QLatin1Char('0'));
        bulk.addRow({QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("人员%1").arg(i), code, code,
                     QStringLiteral("U%1").arg(i % 200, 5, 10, QLatin1Char('0')), QStringLiteral("单位%1").arg(i % 200),
                     i <= kTicked ? 1 : 2, QDate(1960 + i % 40, 1 + i % 12, 1 + i % 28), QStringLiteral("男"),
                     QStringLiteral("在职")});
    }
    return bulk.write();
}

// Puts the rows an approval or raw update has moved on back to state 1. PrsState is left alone:
// the raw update writes the value the load gave it.
void resetTicked()
{
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("update E_UnitPerson set PrsIntState=1 where ID<=%1").arg(kTicked));
}

void BM_SearchAllFirstRows(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir))
        return state.SkipWithError("no database");
    const SqlFragment all = PersonSearchSql(QStringLiteral("2"), TPersonFinder{}, false);
    for (auto _ : state) {
        TQueryDataSet ds;
        ds.SetSQL(all.sql, all.params);
        // EnsureRow takes an index from zero, so 39 asks for the fortieth row.
        if (!ds.Open() || !ds.EnsureRow(kFirstRows - 1))
            return state.SkipWithError("the list did not open");
    }
    DM->Disconnect();
}

void BM_SearchAllFirstPaint(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db")), 10, &err))
        return state.SkipWithError("no database");
    QSqlDatabase db = Connection();
    // EnsureSchema creates the declared tables; prepare then connects again and replaces the
    // person table alone.
    if (!schema::EnsureSchema(db, &err) || !prepare(pg, dir))
        return state.SkipWithError("no database");
    OperatorInfo.OprCode = QStringLiteral("admin");
    // The block ends the window's life before the connection is closed below.
    OperatorInfo.IfAdmin = QStringLiteral("1");
    {
        TfrmPerson w;
        w.Create();
        w.edtPrsIntState->setText(QStringLiteral("2"));
        w.ApplyIntState();
        w.resize(1280, 800);
        w.show();
        // Showing and laying out the window is finished here, so the first round does not pay for
        // it.
        QCoreApplication::processEvents();
        for (auto _ : state) {
            w.btnSearchClick();
            // the paint the search asked for: what it changed, into the window's backing store
            QCoreApplication::sendPostedEvents(&w, QEvent::UpdateRequest);
            state.PauseTiming();
            if (w.ADOQuery->LoadedCount() < w.ADOQuery->FirstBlockRows())   // a screen of rows and a few more
                return state.SkipWithError("the list did not open");
            // Whatever the search left queued is worked off before the next click; otherwise the
            // following round would be charged for it.
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    DM->Disconnect();
}

void BM_BareFirstPage(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir))
        return state.SkipWithError("no database");
    const SqlFragment all = PersonSearchSql(QStringLiteral("2"), TPersonFinder{}, false);
    for (auto _ : state) {
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        // The limit is appended as text, so the search statement must end where one may follow.
        q.prepare(all.sql + QStringLiteral(" limit %1").arg(kFirstRows));
        for (const QVariant& v : all.params)
            q.addBindValue(v);
        // A failed query leaves the count at 0 and is reported like a short page.
        int rows = 0;
        if (q.exec())
            while (q.next())
                ++rows;
        if (rows != kFirstRows)
            return state.SkipWithError("the page was not read");
    }
    DM->Disconnect();
}

void BM_ApproveTicked(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir))
        return state.SkipWithError("no database");
    // These are the IDs of the rows loaded with state 1, listed before the clock starts.
    QList<qint64> ids;
    for (qint64 id = 1; id <= kTicked; ++id)
        ids << id;
    for (auto _ : state) {
        QString error;
        if (ApplyPersonStep(TPrsStep::Pass, ids, &error) != kTicked)
            return state.SkipWithError("the persons were not approved");
        state.PauseTiming();
        resetTicked();
        state.ResumeTiming();
    }
    DM->Disconnect();
}

void BM_RawSetBasedUpdate(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir))
        return state.SkipWithError("no database");
    // The update matches only state 1 and sets state 2, so without the reset a second round would
    // change 0 rows instead of 10,000 and stop with the error.
    for (auto _ : state) {
        QSqlQuery q(Connection());
        q.prepare(QStringLiteral("update E_UnitPerson set PrsIntState=?,PrsState=? where PrsIntState=? and ID<=?"));
        q.addBindValue(2);
        q.addBindValue(QStringLiteral("在职"));
        q.addBindValue(1);
        q.addBindValue(kTicked);
        if (!q.exec() || q.numRowsAffected() != kTicked)
            return state.SkipWithError("the update failed");
        state.PauseTiming();
        resetTicked();
        state.ResumeTiming();
    }
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterAllSchemas();
    bench::RegisterPerEngine("BM_BareFirstPage", BM_BareFirstPage, 20);
    bench::RegisterPerEngine("BM_SearchAllFirstRows", BM_SearchAllFirstRows, 20);
    bench::RegisterPerEngine("BM_SearchAllFirstPaint", BM_SearchAllFirstPaint, 20);
    bench::RegisterPerEngine("BM_RawSetBasedUpdate", BM_RawSetBasedUpdate, 10);
    bench::RegisterPerEngine("BM_ApproveTicked", BM_ApproveTicked, 10);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
