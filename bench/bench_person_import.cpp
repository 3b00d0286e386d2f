// The person import through the column map over 10,000 and 30,000 new
// persons of one client from an .xlsx made by our writer (read the file, the
// first pass, the rows, the fix-ups, the completion and the client-person
// rows in one transaction), beside reading the same file and copying the
// very rows one import leaves by the engine's plainest means.
// Run: build-rel/bin/bench_person_import   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_rows.h"
#include "bench_sheets.h"
#include "bench_support.h"
#include "clients/logic/import_map.h"
#include "clients/logic/person_import.h"
#include "clients/windows/import_sheet.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "shell/schema_registry.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace dataimport;
using namespace prsimport;

namespace {
const QString kUnit = QStringLiteral("U00001");

QString key(int i)
{
    return QStringLiteral("110101") + QDate(1980, 1, 1).addDays(i % 3650).toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
}

// A database of its own with the declared tables, the client and the
// operator's map: the key in K, the name in J, 手机 in B, 参加工作时间 in C.
bool prepare(bool pg, QTemporaryDir& dir, const QString& file = QStringLiteral("bench.db"))
{
    if (!DM)
        DM = new TDM();
    QString err;
    // each run starts from an empty database
    const QString cs = bench::FreshConnectionString(pg, dir.path() + QLatin1Char('/') + file);
    if (!DM->Connect(cs, 10, &err))
        return false;
    QSqlDatabase db = Connection();
    if (!schema::EnsureSchema(db, &err))
        return false;
    OperatorInfo.OprCode = QStringLiteral("bench");
    OperatorInfo.OprName = QStringLiteral("测试");
    return ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,'甲公司')"), {kUnit}) &&
           CopyImportTemplate(QStringLiteral("bench")) &&
           ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol='B',if_Import='1' where Opr_Code='bench' and "
                                     "d_efield='Mobile'")) &&
           ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol='C',if_Import='1' where Opr_Code='bench' and "
                                     "d_efield='WorkDate'"));
}

void clear()
{
    ExecSQLCmd(QStringLiteral("delete from E_UnitPerson"));
    ExecSQLCmd(QStringLiteral("delete from E_UnitPrsRela"));
}

void BM_PersonImport(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const int rows = int(state.range(0));
    const QString file = bench::WritePersonSheet(dir.path(), rows, key);
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        const PersonImportResult r = bench::ImportPersonSheet(file, kUnit, dir.path());
        if (r.outcome != PersonImportResult::Imported || r.added != rows || !r.errors.isEmpty()) {
            qWarning("%s %s", qPrintable(r.message), qPrintable(r.errors.value(0)));
            state.SkipWithError("not imported");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    bench::LeaveClean(state);
    DM->Disconnect();
}

// The floor: the very rows one import leaves (the persons with every
// column the import fills, the fix-ups' and completion's values among
// them, and their client-person rows), read back once after a run, then
// each round the same file read and those rows copied in one transaction by
// the engine's plainest means (COPY on PostgreSQL, one prepared insert per
// row through SQLite's C API).
void BM_SameRowsWritten(benchmark::State& state, bool pg)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const QString file = bench::WritePersonSheet(dir.path(), rows, key);
    std::vector<bench::WrittenRows> written(2);
    const PersonImportResult first = bench::ImportPersonSheet(file, kUnit, dir.path());
    if (first.outcome != PersonImportResult::Imported || first.added != rows ||
        !bench::ReadWritten(QStringLiteral("E_UnitPerson"), QString(), &written[0]) ||
        !bench::ReadWritten(QStringLiteral("E_UnitPrsRela"), QString(), &written[1]) || written[1].rows.size() != size_t(rows)) {
        state.SkipWithError("no import to copy");
        return;
    }
    // the copy goes into a database of its own, as the import's did, not
    // into tables holding the dead rows of the import
    if (!prepare(pg, dir, QStringLiteral("floor.db"))) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        sheets::Workbook book;
        if (!book.load(file)) {
            state.SkipWithError("file not read");
            break;
        }
        benchmark::DoNotOptimize(book.activeSheet().text(rows, 10));
        Connection().transaction();
        if (!bench::WriteRaw(written) || !Connection().commit()) {
            state.SkipWithError("not written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    bench::LeaveClean(state);
    DM->Disconnect();
}
// The import of 1,000 new persons into a client of 30,000 (imported
// before, off the clock): the statistics of 30,000 rows still hold after
// 1,000 more, so the import analyses neither table; counter analyses: the
// analyses the server counted of the two tables during the import.
void BM_PersonImportIntoLargeClient(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    constexpr int kStored = 30000, kNew = 1000;
    const QString stored = bench::WritePersonSheet(dir.path(), kStored, key);
    const PersonImportResult first = bench::ImportPersonSheet(stored, kUnit, dir.path());
    if (first.outcome != PersonImportResult::Imported || first.added != kStored) {
        state.SkipWithError("no client to import into");
        return;
    }
    QTemporaryDir newDir;
    const QString file = bench::WritePersonSheet(newDir.path(), kNew, [](int i) { return key(i + kStored); });
    const auto analyses = [] {
        QSqlQuery q(Connection());
        q.exec(QStringLiteral("select pg_stat_clear_snapshot()"));
        if (!q.exec(QStringLiteral("select coalesce(sum(analyze_count),0) from pg_stat_user_tables where "
                                   "schemaname=current_schema() and relname in ('e_unitperson','e_unitprsrela')")) ||
            !q.next())
            return -1.0;
        return q.value(0).toDouble();
    };
    double analysed = 0;
    for (auto _ : state) {
        const double before = pg ? analyses() : 0;
        const PersonImportResult r = bench::ImportPersonSheet(file, kUnit, newDir.path());
        if (r.outcome != PersonImportResult::Imported || r.added != kNew) {
            state.SkipWithError("not imported");
            break;
        }
        analysed += pg ? analyses() - before : 0;
    }
    state.counters["analyses"] = analysed;
    bench::LeaveClean(state);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterAllSchemas();
    // 10,000 and 30,000 new persons of one client: the import should grow
    // with the persons, as its floor does; each case a registration of its
    // own, so that --reverse_order turns every case around
    using Bench = void (*)(benchmark::State&, bool);
    for (bool pg : {false, true}) {
        if (pg && qEnvironmentVariable("CORVANE_TEST_PG").isEmpty())
            continue;
        const std::string engine = pg ? "/postgres" : "/sqlite";
        const std::pair<const char*, Bench> benches[] = {{"BM_SameRowsWritten", BM_SameRowsWritten},
                                                         {"BM_PersonImport", BM_PersonImport}};
        for (const auto& [name, fn] : benches)
            for (int persons : {10000, 30000})
                bench::Register([full = name + engine, fn = fn, pg, persons] {
                    benchmark::RegisterBenchmark(full.c_str(), fn, pg)
                        ->ArgName("persons")
                        ->Arg(persons)
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(1);
                });
    }
    bench::RegisterPerEngine("BM_PersonImportIntoLargeClient", BM_PersonImportIntoLargeClient, 1);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete DM;
    return 0;
}
