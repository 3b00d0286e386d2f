// The month queries and statistics beside their floors:
// - the month data search's load by code with an empty code over 50,000
//   month rows (every set filled), until the window has painted, beside the
//   five bare first-page queries (and the paint alone of the window
//   loaded, for scale);
// - 初始化 and 计算合计 of 800 insured clients beside the raw set-based
//   statements;
// - the month fee import of 1,000 sheet rows beside parsing the same cells
//   and raw prepared updates by key in one transaction.
// Run: build/bin/bench_month_stat   (offscreen; PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "forms/grid/query_dataset.h"
#include "foundation/data_module.h"
#include "foundation/decimal.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "insurance_month/logic/month_frame.h"
#include "insurance_month/logic/month_stat.h"
#include "insurance_month/windows/insure_month_data_search.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Month persons, spread over 500 clients by n % 500 in prepareMonth(), so each client has 100.
constexpr int kMonthRows = 50000;
// Clients for the statistics and the import. Each gets one row of 202503, whose closing count
// feeds the opening count of 202504.
constexpr int kClients = 800;
// More rows than clients: the sheet takes the client by n % 800, so U0000 to U0199 come twice and
// the import meets repeated keys.
constexpr int kSheetRows = 1000;
const QString kMonth = QStringLiteral("202504");

// False when the statement fails; the prepare functions chain on it where a missing set would
// spoil the measurement.
bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// Opens the engine asked for and sets the operator. prepareMonth() and prepareClients() both start
// here and then empty only the tables they fill.
bool open(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    return true;
}

// 50,000 month persons of 500 clients, with additions, removals, back
// payments and base changes of a fifth of them each.
bool prepareMonth(bool pg, QTemporaryDir& dir)
{
    if (!open(pg, dir))
        return false;
    for (const char* t : {"B_A01MonthPrs", "B_A01PrsChange", "B_A01MonthBK", "B_A01MonthChangeBasic"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    QSqlDatabase db = Connection();
    // Everything up to the commit is one transaction, so the 50,000 single inserts do not pay for
    // a commit each.
    db.transaction();
    QSqlQuery p(db);
    p.prepare(QStringLiteral("insert into B_A01MonthPrs (UnitID,UnitName,TheMonth,PrsID,PrsName,prscode,boolInsure,UnitInsureCode,"
                             "InsureSubType,InsureBasic,UnitFee,PrsFee) values (?,?,?,?,?,?,'1',?,'城镇职工',5000,800,400)"));
    // Person and client come from the same number: n = 1234 gives person P0001234 of client U0234
    // with insurance code 330234. The seven values are bound in the order of the placeholders.
    for (int n = 0; n < kMonthRows; ++n) {
        const QString unit = QStringLiteral("U%1").arg(n % 500, 4, 10, QLatin1Char('0'));
        p.addBindValue(unit);
        p.addBindValue(unit + QStringLiteral("公司"));
        p.addBindValue(kMonth);
        p.addBindValue(QStringLiteral("P%1").arg(n, 7, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("员工%1").arg(n));
        p.addBindValue(QStringLiteral("1101011990%1").arg(n, 8, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("33%1").arg(n % 500, 4, 10, QLatin1Char('0')));
        if (!p.exec())
            return false;
    }
    // The eighth character of P and seven digits is the last digit, so 0 or 5 picks 10,000 of the
    // 50,000 rows. As the client is n % 500, its last digit is the same one: the rows picked are
    // all 100 persons of every fifth client, not a few persons of each.
    const QString from = QStringLiteral(" from B_A01MonthPrs where substr(PrsID,8,1) in ('0','5')");
    bool ok = run(QStringLiteral("insert into B_A01PrsChange (UnitID,UnitName,PrsID,PrsName,PrsCode,TheMonth,AddDelType,ChangeType,"
                                 "BoolDo,boolEffect,UnitInsureCode,InsureSubType) select UnitID,UnitName,PrsID,PrsName,prscode,"
                                 "TheMonth,'增加','新增','1','0',UnitInsureCode,InsureSubType") + from);
    // Additions and removals share one table and differ in AddDelType. The same persons get both,
    // and the removals are marked as taken into effect while the additions are not.
    ok = ok && run(QStringLiteral("insert into B_A01PrsChange (UnitID,UnitName,PrsID,PrsName,PrsCode,TheMonth,AddDelType,ChangeType,"
                                  "BoolDo,boolEffect,UnitInsureCode,InsureSubType) select UnitID,UnitName,PrsID,PrsName,prscode,"
                                  "TheMonth,'减少','中断','1','1',UnitInsureCode,InsureSubType") + from);
    ok = ok && run(QStringLiteral("insert into B_A01MonthBK (Unitid,UnitName,TheMonth,PrsID,PrsName,PrsCode,UnitInsureCode,"
                                  "InsureSubType,boolSubmit,boolEffect) select UnitID,UnitName,TheMonth,PrsID,PrsName,prscode,"
                                  "UnitInsureCode,InsureSubType,'1','0'") + from);
    ok = ok && run(QStringLiteral("insert into B_A01MonthChangeBasic (Unitid,UnitName,TheMonth,PrsID,PrsName,PrsCode,UnitInsureCode,"
                                  "InsureSubType,FromBasic,InsureBasic,boolSubmit,boolEffect) select UnitID,UnitName,TheMonth,PrsID,"
                                  "PrsName,prscode,UnitInsureCode,InsureSubType,4000,5000,'1','1'") + from);
    // Analyze follows the commit so that the planner knows the real table sizes before the first
    // query is timed.
    return ok && db.commit() && run(QStringLiteral("analyze"));
}

// What the window shows is painted now (the shown window's own paint, once).
void paint(QWidget* w) { QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest); }

// The caller owns the window. It is shown and its first events are handled here, so that building
// it is not part of any measured loop; the month is set, but no code is.
TfrmInsureMonthDataSearch* newSearchWindow()
{
    auto* w = NewForm<TfrmInsureMonthDataSearch>();
    w->edtInsureType->setText(QStringLiteral("A01"));
    w->InitInsureType();
    w->resize(1280, 800);
    w->show();
    w->edtTheMonth->setText(kMonth);
    QCoreApplication::processEvents();
    return w;
}

// The floor: the first page of each tab's statement.
void searchFloor(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepareMonth(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    using namespace monthlist;
    for (auto _ : state) {
        int rows = 0;
        for (Grid g : {Grid::Persons, Grid::BackPays, Grid::BaseChanges, Grid::Adds, Grid::Removes}) {
            SqlParams params;
            // The code is left empty, so the rows are not narrowed to one client. The call fills
            // params along with the text, and both go to OpenQuery.
            const QString sql = SearchCodeSql(FrameWindow::DataSearch, g, QStringLiteral("A01"), QString(), QString(), kMonth, &params);
            QSqlQuery q(Connection());
            OpenQuery(q, sql + QStringLiteral(" limit 256"), params);
            const int columns = q.record().count();
            while (q.next()) {
                // Reading every value makes the floor pay for the columns too; DoNotOptimize keeps
                // the compiler from dropping the reads.
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.value(c));
                ++rows;
            }
        }
        state.counters["rows"] = rows;
    }
    // Closes the connection before dir goes out of scope and removes the folder with the database
    // file.
    DM->Disconnect();
}

// 查询数据 with an empty code: the five tabs loaded and the window painted
// (its first paint; the footer sums are read after it).
void searchLoad(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepareMonth(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    std::unique_ptr<TfrmInsureMonthDataSearch> w(newSearchWindow());
    for (auto _ : state) {
        w->btnLoadDataClick();
        // Only the window's update request is delivered here. Other queued work stays in the
        // queue, which is what lets the clock stop right after the paint.
        paint(w.get());
        // the footer sums and the rest follow the paint
        state.PauseTiming();
        // The queued work is run off the clock but has to be run: left in the queue, it could fall
        // into the measured part of the next round.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // Rows held by the five datasets after the load, as a check that every tab was really
        // filled.
        state.counters["loaded"] = w->qryPrs->LoadedCount() + w->qryAdd->LoadedCount() + w->qryDel->LoadedCount() +
                                   w->qryBK->LoadedCount() + w->qryBasic->LoadedCount();
    }
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
    // The window is destroyed while the connection its queries use is still open.
    w.reset();
    DM->Disconnect();
}

// The same window painted again with nothing reloaded: what painting alone
// costs (the list's footer sums are read once, before the loop).
void searchPaintOnly(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepareMonth(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    std::unique_ptr<TfrmInsureMonthDataSearch> w(newSearchWindow());
    // Loaded and settled once before the loop, so that the rounds below paint a filled window and
    // find no pending work from the load.
    w->btnLoadDataClick();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // update() posts the request that paint() then delivers. Without it there would be nothing
        // to paint and the loop would time an empty call.
        w->update();
        paint(w.get());
    }
    w.reset();
    DM->Disconnect();
}

// 800 insured clients, the month before with closing counts.
bool prepareClients(bool pg, QTemporaryDir& dir)
{
    if (!open(pg, dir))
        return false;
    // Both tables are emptied, as rows of an earlier run would add clients or give a client two
    // closing counts for 202503.
    run(QStringLiteral("delete from E_UnitInfo"));
    run(QStringLiteral("delete from B_A01MonthStat"));
    QSqlDatabase db = Connection();
    db.transaction();
    QSqlQuery p(db);
    p.prepare(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,Dept_id,CustomType,boolA01,UnitA01Code,ChargeBy) "
                             "values (?,?,?,'0101','劳务派遣','1',?,'s1')"));
    QSqlQuery s(db);
    // Only the month before is written here. The rows of 202504 are made later, by the raw insert
    // of initRaw() or by monthstat::Initialize.
    s.prepare(QStringLiteral("insert into B_A01MonthStat (UnitID,UnitName,TheMonth,EndPrsCount) values (?,?,'202503',?)"));
    for (int n = 0; n < kClients; ++n) {
        const QString unit = QStringLiteral("U%1").arg(n, 4, 10, QLatin1Char('0'));
        // The values follow the placeholders: id, name, short name and insurance code. Client 7
        // gets U0007, U0007公司, U0007 and 33U0007.
        for (const QVariant& v : {QVariant(unit), QVariant(unit + QStringLiteral("公司")), QVariant(unit), QVariant(QStringLiteral("33") + unit)})
            p.addBindValue(v);
        s.addBindValue(unit);
        s.addBindValue(unit + QStringLiteral("公司"));
        // Closing counts run from 0 to 49 and repeat, so client 57 has 7.
        s.addBindValue(n % 50);
        if (!p.exec() || !s.exec())
            return false;
    }
    return db.commit() && run(QStringLiteral("analyze"));
}

// Gives each 202504 row the amounts and counts that the totals are made of. It only updates, so
// the rows must exist already; both statistics benchmarks call it between the initialization and
// the totals with the clock stopped. The fees add up to 1000.50 + 500.25 + 30 + 15 + 12.5 =
// 1558.25, and 2 + 1 - 3 leaves the closing count equal to the opening one.
void fillMonth()
{
    run(QStringLiteral("update B_A01MonthStat set UnitPay=1000.50,PrsPay=500.25,UBKFee=30,PBKFee=15,Fixed=12.5,NewPrsCount=2,"
                       "ReNewPrsCount=1,DelPrsCount=3 where TheMonth='202504'"));
}

// The floor for initAndTotal(): the same two steps as plain statements over all clients at once.
void initRaw(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepareClients(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QSqlDatabase db = Connection();
        db.transaction();
        // Clears the rows of the round before, so every round inserts the full month again and no
        // client gets a second row.
        run(QStringLiteral("delete from B_A01MonthStat where TheMonth='202504'"));
        run(QStringLiteral("insert into B_A01MonthStat (UnitID,UnitName,ShortName,Dept_id,CustomType,TheMonth,UnitInsureCode,ChargeBy) "
                           "select UnitID,UnitName,ShortName,Dept_id,CustomType,'202504',UnitA01Code,ChargeBy from E_UnitInfo "
                           "where boolA01='1'"));
        // The subquery must give one value per client, which holds because prepareClients() writes
        // a single 202503 row for each.
        run(QStringLiteral("update B_A01MonthStat set FirstPrsCount=(select b.EndPrsCount from B_A01MonthStat b where "
                           "b.UnitID=B_A01MonthStat.UnitID and b.TheMonth='202503') where TheMonth='202504'"));
        db.commit();
        // Filling in the figures is not part of what is compared, so it is kept off the clock here
        // and in initAndTotal() alike.
        state.PauseTiming();
        fillMonth();
        state.ResumeTiming();
        // Runs after fillMonth(), as it reads what that wrote. A client that closed 202503 with 7
        // persons gets 7 + 2 + 1 - 3 = 7.
        run(QStringLiteral("update B_A01MonthStat set FeeTotal=UnitPay+PrsPay+UBKFee+PBKFee+Fixed,EndPrsCount=FirstPrsCount+"
                           "NewPrsCount+ReNewPrsCount-DelPrsCount where TheMonth='202504'"));
    }
    DM->Disconnect();
}

// The same two steps through monthstat, with fillMonth() in between so that the totals work on the
// same figures as in initRaw().
void initAndTotal(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepareClients(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        const bool ok = monthstat::Initialize(QStringLiteral("A01"), kMonth, true).ok;
        state.PauseTiming();
        fillMonth();
        state.ResumeTiming();
        // ComputeTotals is not called when the initialization has failed; either failure marks the
        // benchmark as failed instead of giving a time.
        if (!ok || !monthstat::ComputeTotals(QStringLiteral("A01"), kMonth).ok)
            state.SkipWithError("failed");
    }
    DM->Disconnect();
}

// The sheet as text cells, built in memory so that no file reading is timed. Column 0 is the
// client, 1 to 4 are empty, 5 to 7 are amounts and 8 to 12 are counts; importRaw() relies on these
// positions.
dataimport::SheetCells sheet()
{
    dataimport::SheetCells cells;
    // Row 0 is the heading, so the data starts at row 1.
    cells.rows << QStringList{QStringLiteral("单位编号")};
    // The figures agree with each other: 1000.50 + 500.25 = 1500.75, and 10 + 2 + 1 - 3 = 10.
    for (int n = 0; n < kSheetRows; ++n)
        cells.rows << QStringList{QStringLiteral("U%1").arg(n % kClients, 4, 10, QLatin1Char('0')), QString(), QString(), QString(),
                                  QString(), QStringLiteral("1000.50"), QStringLiteral("500.25"), QStringLiteral("1500.75"),
                                  QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3"),
                                  QStringLiteral("10")};
    return cells;
}

// An import needs the 202504 rows to be there, and prepareClients() writes only 202503, so the
// month is initialized as well.
bool prepareImport(bool pg, QTemporaryDir& dir)
{
    return prepareClients(pg, dir) && monthstat::Initialize(QStringLiteral("A01"), kMonth, true).ok;
}

// The floor of the import: look up the row keys, parse the cells and update by ID, all inside the
// loop.
void importRaw(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepareImport(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const dataimport::SheetCells cells = sheet();
    for (auto _ : state) {
        // The map from client to row ID is read anew in each round, so its cost is counted with
        // the updates.
        QHash<QString, qint64> keys;
        QSqlQuery list(Connection());
        list.exec(QStringLiteral("select UnitID,ID from B_A01MonthStat where TheMonth='202504'"));
        while (list.next())
            keys.insert(list.value(0).toString(), list.value(1).toLongLong());
        QSqlDatabase db = Connection();
        db.transaction();
        QSqlQuery u(db);
        u.prepare(QStringLiteral("update B_A01MonthStat set UnitPay=?,PrsPay=?,FeeTotal=?,FirstPrsCount=?,NewPrsCount=?,"
                                 "ReNewPrsCount=?,DelPrsCount=?,EndPrsCount=? where ID=?"));
        for (int r = 1; r < cells.rowCount(); ++r) {
            // Sheet columns 5 to 7 go to positions 0 to 2 and, in the next loop, 8 to 12 to
            // positions 3 to 7; the key takes position 8. A column added to the statement shifts
            // all of these.
            for (int c = 5; c < 8; ++c)
                u.bindValue(c - 5, Decimal::fromString(cells.cell(r, c)).toVariant());
            for (int c = 8; c < 13; ++c)
                u.bindValue(c - 5, cells.cell(r, c).toLongLong());
            // A client not in the map would give 0, and the update would then match no such
            // client. Here the sheet uses only clients that prepareClients() made.
            u.bindValue(8, keys.value(cells.cell(r, 0).trimmed()));
            u.exec();
        }
        db.commit();
    }
    DM->Disconnect();
}

void importFees(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepareImport(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Built before the loop: every round imports the same cells, so from the second round on the
    // rows already hold these values.
    const dataimport::SheetCells cells = sheet();
    monthstat::ListFilter f;
    f.kind = QStringLiteral("A01");
    f.month = kMonth;
    monthstat::ImportTarget t;
    t.table = monthstat::StatTable(QStringLiteral("A01"));
    // ListSql writes the bound values into t.params while it builds the text, so both must come
    // from the same call.
    t.sql = monthstat::ListSql(f, &t.params);
    for (auto _ : state)
        if (!monthstat::ImportFees(t, cells).stored())
            state.SkipWithError("failed");
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which reads the platform name when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each measured path is registered beside its floor. The registrations have to be complete
    // before RunSpecifiedBenchmarks, which runs only what is known by then.
    bench::RegisterPerEngine("BM_SearchFloorFirstPages", searchFloor, 10);
    bench::RegisterPerEngine("BM_SearchCodeLoad", searchLoad, 10);
    bench::RegisterPerEngine("BM_SearchPaintOnly", searchPaintOnly, 10);
    bench::RegisterPerEngine("BM_StatRawStatements", initRaw, 10);
    bench::RegisterPerEngine("BM_StatInitAndTotal", initAndTotal, 10);
    bench::RegisterPerEngine("BM_ImportRawUpdates", importRaw, 10);
    bench::RegisterPerEngine("BM_ImportFees", importFees, 10);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleted while app is still alive, since app lasts until main returns, and set to null so
    // that no stale pointer is left.
    delete DM;
    DM = nullptr;
    return 0;
}
