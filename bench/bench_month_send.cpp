// The send window loading a client insurance code of 20,000 persons in all
// five sets (20,000 month persons, 20,000 additions, 5,000 removals, 5,000
// back payments, 5,000 base changes; another code of the same size beside
// it): the time until the five sets are loaded and the window has painted
// its first tab, beside
// the floor of the five bare first-page queries (each shown statement with
// LIMIT 256, read to the end).
// Run: build/bin/bench_month_send   (offscreen; PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "insurance_month/logic/month_send.h"
#include "insurance_month/windows/insure_month_send_data.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using monthsend::PersonSet;

namespace {
// Persons per insurance code. prepare() makes twice as many: numbers 0 to 19,999 go to code 3307,
// which the window loads, and 20,000 to 39,999 go to 3308, so a statement that reads one code has
// as many rows of the other to pass over.
constexpr int kPersons = 20000;
const QString kMonth = QStringLiteral("202504");

// False when the statement fails. prepare() chains the set inserts on it through ok, so after one
// failure the later ones are not run.
bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// Two codes of kPersons persons each, every set of the month filled.
bool prepare(bool pg, QTemporaryDir& dir)
{
    // The path of the database file lies in the caller's temporary folder, so the folder has to
    // outlive the connection.
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    // The operator code is the same s1 that the two D_InsureTypeCode rows below carry as ChargeBy.
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // A database that outlives the run may still hold rows of an earlier one, and these would
    // change the row counts, so the tables are emptied first.
    for (const char* t : {"E_UnitInfo", "E_UnitPerson", "D_InsureTypeCode", "B_A01MonthPrs", "B_A01PrsChange", "B_A01MonthBK",
                          "B_A01MonthChangeBasic"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    QSqlDatabase db = Connection();
    // One transaction around all the inserts: the 40,000 persons go in one by one, and a commit
    // for each would make the setup far slower.
    db.transaction();
    run(QStringLiteral("insert into D_InsureTypeCode (InsureID,UnitInsureCode,ChargeBy,boolLock) values "
                       "('A01','3307','s1','0'),('A01','3308','s1','0')"));
    run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values ('U1','U1公司','正常')"));
    // Prepared once and bound again for each person. The five placeholders are filled by position,
    // so the addBindValue calls below must keep the order PrsID, PrsName, PrsCode, Birthday,
    // UnitA01Code.
    QSqlQuery p(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,Sex,PrsState,Birthday,HKKind,"
                             "UnitA01Code) values (?,?,'U1','U1公司',?,'男','在职',?,'城镇',?)"));
    for (int n = 0; n < 2 * kPersons; ++n) {
        p.addBindValue(QStringLiteral("P%1").arg(n, 7, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("员工%1").arg(n));
        p.addBindValue(QStringLiteral("1101011990%1").arg(n, 8, 10, QLatin1Char('0')));
        // The ranges keep every date valid with fixed padding: years 1960 to 1999, months 01 to
        // 09, days 10 to 19. For n = 47 the parts are 67, 3 and 7, which gives 1967-03-17.
        p.addBindValue(QStringLiteral("19%1-0%2-1%3").arg(60 + n % 40).arg(1 + n % 9).arg(n % 10));
        p.addBindValue(n < kPersons ? QStringLiteral("3307") : QStringLiteral("3308"));
        if (!p.exec())
            return false;
    }
    const QString from = QStringLiteral(" from E_UnitPerson");
    // The sets are filled inside the database from the persons just written. UnitA01Code becomes
    // UnitInsureCode, which is what divides each set between the two codes.
    bool ok = run(QStringLiteral("insert into B_A01MonthPrs (UnitID,UnitName,TheMonth,PrsID,PrsName,prscode,boolInsure,UnitInsureCode,"
                                 "InsureSubType,InsureBasic) select UnitID,UnitName,'202504',PrsID,PrsName,PrsCode,'1',UnitA01Code,"
                                 "'城镇职工',5000") + from);
    ok = ok && run(QStringLiteral("insert into B_A01PrsChange (UnitID,UnitName,PrsID,PrsName,PrsCode,TheMonth,AddDelType,ChangeType,"
                                  "BoolDo,boolEffect,UnitInsureCode,InsureSubType) select UnitID,UnitName,PrsID,PrsName,PrsCode,"
                                  "'202504','增加','新增','1','0',UnitA01Code,'城镇职工'") + from);
    const QString every4 = QStringLiteral(" where substr(PrsID,8,1) in ('0','4')");   // a quarter of them
    ok = ok && run(QStringLiteral("insert into B_A01PrsChange (UnitID,UnitName,PrsID,PrsName,PrsCode,TheMonth,AddDelType,ChangeType,"
                                  "BoolDo,boolEffect,UnitInsureCode,InsureSubType) select UnitID,UnitName,PrsID,PrsName,PrsCode,"
                                  "'202504','减少','中断','1','0',UnitA01Code,'城镇职工'") + from + every4);
    ok = ok && run(QStringLiteral("insert into B_A01MonthBK (Unitid,UnitName,TheMonth,PrsID,PrsName,PrsCode,UnitInsureCode,"
                                  "InsureSubType,InsureMonth,boolSubmit,boolEffect) select UnitID,UnitName,'202504',PrsID,PrsName,"
                                  "PrsCode,UnitA01Code,'城镇职工','202501-202503','1','0'") + from + every4);
    ok = ok && run(QStringLiteral("insert into B_A01MonthChangeBasic (Unitid,UnitName,TheMonth,PrsID,PrsName,PrsCode,UnitInsureCode,"
                                  "InsureSubType,FromBasic,InsureBasic,boolSubmit,boolEffect) select UnitID,UnitName,'202504',PrsID,"
                                  "PrsName,PrsCode,UnitA01Code,'城镇职工',4000,5000,'1','0'") + from + every4);
    // The statistics are gathered after the commit, over the full tables, so that the planner
    // chooses its plans by their real sizes.
    return ok && db.commit() && run(QStringLiteral("analyze"));
}

// A shown window with kind, month and code chosen but nothing loaded by the button yet. The caller
// owns it; both benchmarks hold it in a unique_ptr.
TfrmInsureMonthSendData* newWindow()
{
    auto* w = NewForm<TfrmInsureMonthSendData>();
    w->edtInsureType->setText(QStringLiteral("A01"));
    w->InitInsureType();
    w->resize(1280, 800);
    w->show();
    w->edtTheMonth->setText(kMonth);
    // The code is picked by its text from the combo box, so it must already be in the list;
    // findText gives -1 otherwise and nothing would be selected.
    w->edtUnitInsureCode->setCurrentIndex(w->edtUnitInsureCode->findText(QStringLiteral("3307")));
    // The events of showing the window are handled here, before a benchmark loop starts its clock.
    QCoreApplication::processEvents();
    return w;
}

// The floor: the first page of each tab's shown statement.
void floorFivePages(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // The floor does not load this window; it only asks each tab which kind of statement its grid
    // shows.
    std::unique_ptr<TfrmInsureMonthSendData> w(newWindow());
    monthsend::SendFilter f;
    f.kind = QStringLiteral("A01");
    f.month = kMonth;
    f.code = QStringLiteral("3307");
    for (auto _ : state) {
        int rows = 0;
        for (PersonSet set : monthsend::kSets) {
            SqlParams params;
            // The same choice as the grid makes, so that floor and window are compared on the same
            // statements. The call also fills params, which OpenQuery needs with the text.
            const QString sql = w->Tab(set).gridShowsJoined ? monthsend::JoinedGridSql(f, set, &params) : monthsend::PlainSql(f, set, &params);
            QSqlQuery q(Connection());
            OpenQuery(q, sql + QStringLiteral(" limit 256"), params);
            const int columns = q.record().count();
            while (q.next()) {
                // Each value is fetched and kept from the optimizer, so the cost of reading the
                // columns is in the floor, not just that of stepping through the rows.
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.value(c));
                ++rows;
            }
        }
        state.counters["rows"] = rows;
    }
    // The window goes first, while the connection is still open, and the temporary folder goes
    // last, when the function returns.
    w.reset();
    DM->Disconnect();
}

// 调入数据: the five sets loaded and the window painted with its first tab.
void loadAndPaint(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    std::unique_ptr<TfrmInsureMonthSendData> w(newWindow());
    for (auto _ : state) {
        w->btnLoadDataClick();
        QCoreApplication::processEvents();
        // grab() renders the window into a pixmap at once, so the painting is inside the measured
        // time and does not wait for a later event.
        benchmark::DoNotOptimize(w->grab());   // the window with its first tab
        int loaded = 0;
        for (PersonSet set : monthsend::kSets) {
            auto& t = w->Tab(set);
            // Only the dataset behind the visible grid is counted, by the same flag that picks the
            // statement in the floor.
            loaded += (t.gridShowsJoined ? t.joined : t.plain)->LoadedCount();
        }
        state.counters["loaded"] = loaded;
    }
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
    w.reset();
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name while QApplication is constructed, so it has to be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RegisterPerEngine("BM_FloorFiveFirstPages", floorFivePages, 10);
    bench::RegisterPerEngine("BM_SendWindowLoad", loadAndPaint, 10);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // DM is deleted by hand while app still exists; app is a local and goes only when main
    // returns.
    delete DM;
    DM = nullptr;
    return 0;
}
