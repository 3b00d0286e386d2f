// The change register: a carry-over of one client with 2,000 last-month rows
// in each source table of each kind, 添加 of 1,000 picked persons on
// 人员减少变化, and an additions sheet of 3,000 rows (2,500 new persons, 500
// known, two kinds and one period each), each beside the same writes done
// raw (the carry-over's insert-selects in one transaction; for 添加 and the
// sheet the very rows a run leaves, copied by the engine's plainest means,
// and the sheet's narrow rows alone). 添加 also runs 40 times on one
// connection: its last five runs should cost what its first five cost.
// 添加 and the sheet run on a change table holding no other rows
// (others:0), 120,000 rows of other clients in the same month (others:1) or
// 120,000 rows of another month (others:2): the register's writers test by
// person, so the rows of other clients and months should cost nothing.
// Run: build-rel/bin/bench_crewshift   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "foundation/bulk_write.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "tools/crewshift/logic/change_register.h"
#include "tools/crewshift/logic/sheet_import.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace crewshift_bench {

constexpr int kLastMonthRows = 2000;
constexpr int kPicked = 1000;
constexpr int kSheetNew = 2500, kSheetKnown = 500;

bool run(const QString& sql, const SqlParams& p = {})
{
    QString error;
    return ExecQuiet(sql, p, &error);
}

int count(const QString& sql) { return GetValue(sql).toInt(); }

QString prsId(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')); }
QString idNumber(int i) { return QStringLiteral("11010119900101%1").arg(i, 4, 10, QLatin1Char('0')); }

bool open(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    QStringList tables = {QStringLiteral("E_UnitPerson"), QStringLiteral("E_UnitInfo"), QStringLiteral("E_UnitPrsRela"),
                          QStringLiteral("B_WagePrsChange"), QStringLiteral("B_WageBKChange"),
                          QStringLiteral("B_WageChangeBasic"), QStringLiteral("D_InsureSubTypeName")};
    for (const QString& k : crewshift::Kinds())
        tables << QStringLiteral("B_%1PrsChange").arg(k) << QStringLiteral("B_%1MonthBK").arg(k)
               << QStringLiteral("B_%1MonthChangeBasic").arg(k);
    for (const QString& t : tables)
        run(QStringLiteral("delete from ") + t);
    return run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,ChargeBy) values "
                              "('U1','甲公司','正常',2,'s1')")) &&
           run(QStringLiteral("insert into D_InsureSubTypeName (InsureID,InsureSubName,InsureBILIName,UnitRate,PrsRate) "
                              "values ('A01','城镇职工','企业20%',20,8),('A03','失业','失业一类',0.7,0.3)"));
}

// Persons P000000.. of client U1, insured in A01 and A03.
bool addPersons(int n)
{
    BulkInsert bulk(QStringLiteral("E_UnitPerson"),
                    {QStringLiteral("PrsID"), QStringLiteral("PrsName"), QStringLiteral("PrsCode"), QStringLiteral("PrsCode18"),
                     QStringLiteral("UnitID"), QStringLiteral("PrsState"), QStringLiteral("PrsIntState"),
                     QStringLiteral("boolA01"), QStringLiteral("A01SubType"), QStringLiteral("A01Basic"),
                     QStringLiteral("boolA03"), QStringLiteral("A03SubType"), QStringLiteral("A03Basic")});
    for (int i = 0; i < n; ++i)
        bulk.addRow({prsId(i), QStringLiteral("员工%1").arg(i), idNumber(i), idNumber(i), QStringLiteral("U1"),
                     QStringLiteral("在职"), 2, QStringLiteral("1"), QStringLiteral("城镇职工"), 5200, QStringLiteral("1"),
                     QStringLiteral("失业"), 5200});
    return bulk.write();
}

constexpr int kOtherRows = 120000;

// The rows of other clients: none, 120,000 in the month of the benchmark
// (202503) or 120,000 in the month before, of 120 clients, person-level
// and per-kind rows of persons of their own.
bool seedOthers(int which)
{
    if (which == 0)
        return true;
    const QString month = which == 1 ? QStringLiteral("202503") : QStringLiteral("202502");
    BulkInsert rows(QStringLiteral("B_WagePrsChange"),
                    {QStringLiteral("UnitID"), QStringLiteral("TheMonth"), QStringLiteral("PrsID"), QStringLiteral("InsureType"),
                     QStringLiteral("ChangeType"), QStringLiteral("InsureBasic")});
    static const QStringList types = {QStringLiteral(""), QStringLiteral("A01"), QStringLiteral("A03")};
    for (int i = 0; i < kOtherRows; ++i)
        rows.addRow({QStringLiteral("V%1").arg(i % 120, 3, 10, QLatin1Char('0')), month,
                     QStringLiteral("X%1").arg(i / 3, 6, 10, QLatin1Char('0')), types[i % 3], QStringLiteral("增加"), 4800});
    if (!rows.write())
        return false;
    if (IsPostgres())
        run(QStringLiteral("analyze B_WagePrsChange"));
    return true;
}

// The month's rows of the client, where every benchmark writes.
const QString kOwnRows = QStringLiteral(" where UnitID='U1' and TheMonth='202503'");

bool clearMonth()
{
    TransactionGuard tx;
    return run(QStringLiteral("delete from B_WagePrsChange") + kOwnRows) &&
           run(QStringLiteral("delete from B_WageBKChange") + kOwnRows) &&
           run(QStringLiteral("delete from B_WageChangeBasic") + kOwnRows) && tx.commit();
}

// ---- carry-over ----

bool seedLastMonth()
{
    for (const QString& k : crewshift::Kinds()) {
        BulkInsert prs(QStringLiteral("B_%1PrsChange").arg(k),
                       {QStringLiteral("UnitID"), QStringLiteral("TheMonth"), QStringLiteral("PrsID"), QStringLiteral("PrsName"),
                        QStringLiteral("WageBasic"), QStringLiteral("AddDelType")});
        BulkInsert bk(QStringLiteral("B_%1MonthBK").arg(k),
                      {QStringLiteral("UnitID"), QStringLiteral("TheMonth"), QStringLiteral("PrsID"), QStringLiteral("PrsName"),
                       QStringLiteral("InsureBasic"), QStringLiteral("InsureMonth"), QStringLiteral("MonthCounts")});
        BulkInsert basic(QStringLiteral("B_%1MonthChangeBasic").arg(k),
                         {QStringLiteral("UnitID"), QStringLiteral("TheMonth"), QStringLiteral("PrsID"), QStringLiteral("PrsName"),
                          QStringLiteral("FromBasic"), QStringLiteral("InsureBasic")});
        for (int i = 0; i < kLastMonthRows; ++i) {
            prs.addRow({QStringLiteral("U1"), QStringLiteral("202502"), prsId(i), QStringLiteral("员工"), 5200,
                        i % 2 ? QStringLiteral("减少") : QStringLiteral("增加")});
            bk.addRow({QStringLiteral("U1"), QStringLiteral("202502"), prsId(i), QStringLiteral("员工"), 5200,
                       QStringLiteral("202410-202412"), 3});
            basic.addRow({QStringLiteral("U1"), QStringLiteral("202502"), prsId(i), QStringLiteral("员工"), 5000, 5600});
        }
        if (!prs.write() || !bk.write() || !basic.write())
            return false;
    }
    return true;
}

bool carriedAll()
{
    return count(QStringLiteral("select count(*) from B_WagePrsChange") + kOwnRows) == 6 * kLastMonthRows &&
           count(QStringLiteral("select count(*) from B_WageBKChange") + kOwnRows) == 6 * kLastMonthRows &&
           count(QStringLiteral("select count(*) from B_WageChangeBasic") + kOwnRows) == 6 * kLastMonthRows;
}

void BM_CarryOver(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!open(pg, dir) || !seedLastMonth()) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        const crewshift::CarryOutcome out = crewshift::CarryOver(crewshift::CarryFrom::Unprocessed, QStringLiteral("U1"),
                                                                 QStringLiteral("202503"));
        state.PauseTiming();
        if (!out.ok || !carriedAll()) {
            state.SkipWithError("not carried over");
            break;
        }
        clearMonth();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 18 * kLastMonthRows);
    DM->Disconnect();
}

void BM_CarryOverRawSql(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!open(pg, dir) || !seedLastMonth()) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        Connection().transaction();
        bool ok = true;
        for (const QString& k : crewshift::Kinds()) {
            ok = ok && run(QStringLiteral("insert into B_WagePrsChange (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,"
                                          "InsureSubType,InsureBasic,InsureUnitRate,InsurePrsRate,ChangeType,InsureType) "
                                          "select a.UnitID,'202503',a.PrsID,a.Sex,a.PrsName,a.PrsCode,a.SubUnitName,"
                                          "a.InsureSubType,a.WageBasic,a.UnitRate,a.PrsRate,a.AddDelType,'%1' from B_%1PrsChange a "
                                          "where a.UnitID='U1' and a.TheMonth='202502' and coalesce(a.boolDo,'0')='0'")
                                .arg(k));
            ok = ok && run(QStringLiteral("insert into B_WageBKChange (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,"
                                          "InsureSubType,InsureBasic,InsureUnitRate,InsurePrsRate,ChangeType,InsureType,"
                                          "InsureBKArea,InsureBKMonth) select a.UnitID,'202503',a.PrsID,a.Sex,a.PrsName,"
                                          "a.PrsCode,a.SubUnitName,a.InsureSubType,a.InsureBasic,a.UnitRate,a.PrsRate,'补缴','%1',"
                                          "a.InsureMonth,a.MonthCounts from B_%1MonthBK a where a.UnitID='U1' and "
                                          "a.TheMonth='202502' and coalesce(a.boolSubmit,'0')='0'")
                                .arg(k));
            ok = ok && run(QStringLiteral("insert into B_WageChangeBasic (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,"
                                          "InsureSubType,FromBasic,InsureBasic,InsureUnitRate,InsurePrsRate,ChangeType,"
                                          "InsureType) select a.UnitID,'202503',a.PrsID,a.Sex,a.PrsName,a.PrsCode,"
                                          "a.SubUnitName,a.InsureSubType,a.FromBasic,a.InsureBasic,a.UnitRate,a.PrsRate,"
                                          "'基数变更','%1' from B_%1MonthChangeBasic a where a.UnitID='U1' and "
                                          "a.TheMonth='202502' and coalesce(a.boolSubmit,'0')='0'")
                                .arg(k));
        }
        ok = Connection().commit() && ok;
        state.PauseTiming();
        if (!ok || !carriedAll()) {
            state.SkipWithError("not carried over");
            break;
        }
        clearMonth();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 18 * kLastMonthRows);
    DM->Disconnect();
}

// ---- 添加 on 人员减少变化 ----

QStringList g_picked;

bool preparePicked(bool pg, QTemporaryDir& dir, int others)
{
    g_picked.clear();
    for (int i = 0; i < kPicked; ++i)
        g_picked << prsId(i);
    return open(pg, dir) && addPersons(kPicked) && seedOthers(others);
}

bool addedAll() { return count(QStringLiteral("select count(*) from B_WagePrsChange") + kOwnRows) == 3 * kPicked; }

// One run of 添加 of the picked persons.
bool addPicked()
{
    return crewshift::AddPicked(crewshift::ChangeTab::Person, QStringLiteral("U1"), QStringLiteral("202503"), QString(),
                                g_picked)
        .ok;
}

// Times `run` (添加, or its floor) once an iteration; between iterations,
// off the clock, the rows are checked and the month is emptied again.
void timeAdds(benchmark::State& state, const std::function<bool()>& run)
{
    for (auto _ : state) {
        const bool ok = run();
        state.PauseTiming();
        if (!ok || !addedAll()) {
            state.SkipWithError("not added");
            break;
        }
        clearMonth();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPicked);
    DM->Disconnect();
}

void BM_AddPicked(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!preparePicked(pg, dir, int(state.range(0)))) {
        state.SkipWithError("no database");
        return;
    }
    timeAdds(state, addPicked);
}

// The same rows written by the engine's plainest means: the rows one run of
// 添加 leaves, read back once, copied in one transaction (COPY on
// PostgreSQL, one prepared insert per row through SQLite's C API).
void BM_AddPickedSameRows(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!preparePicked(pg, dir, int(state.range(0)))) {
        state.SkipWithError("no database");
        return;
    }
    std::vector<bench::WrittenRows> written(1);
    if (!addPicked() || !addedAll() || !bench::ReadWritten(QStringLiteral("B_WagePrsChange"), kOwnRows, &written[0]) ||
        !clearMonth()) {
        state.SkipWithError("no rows to copy");
        return;
    }
    timeAdds(state, [&written] {
        Connection().transaction();
        return bench::WriteRaw(written) && Connection().commit();
    });
}

// 添加 in a long connection: five runs timed at the start of the connection
// (BM_AddPickedRunsStart), or after 35 runs of it on the same connection
// (BM_AddPickedRunsEnd: runs 36 to 40). Whatever a run leaves behind on
// the connection (its temporary tables) must not make the later runs slower.
void addPickedRuns(benchmark::State& state, bool pg, int before)
{
    QTemporaryDir dir;
    if (!preparePicked(pg, dir, 0)) {
        state.SkipWithError("no database");
        return;
    }
    for (int i = 0; i < before; ++i)
        if (!addPicked() || !addedAll() || !clearMonth()) {
            state.SkipWithError("not added");
            return;
        }
    timeAdds(state, addPicked);
}
void BM_AddPickedRunsStart(benchmark::State& state, bool pg) { addPickedRuns(state, pg, 0); }
void BM_AddPickedRunsEnd(benchmark::State& state, bool pg) { addPickedRuns(state, pg, 35); }

// ---- the additions sheet ----

dataimport::SheetCells g_sheet;

bool prepareSheet(bool pg, QTemporaryDir& dir, int others)
{
    g_sheet = {};
    for (int r = 0; r < 3; ++r)
        g_sheet.rows << QStringList{QStringLiteral("表头")};
    for (int i = 0; i < kSheetKnown + kSheetNew; ++i) {
        QStringList row(41);
        row[0] = QStringLiteral("员工%1").arg(i);
        row[1] = idNumber(i);
        row[4] = QStringLiteral("2015-03-01");
        row[5] = row[13] = QStringLiteral("是");
        row[6] = QStringLiteral("企业20%");
        row[14] = QStringLiteral("失业一类");
        row[7] = row[15] = QStringLiteral("5200");
        row[8] = QStringLiteral("202412-202502");
        g_sheet.rows << row;
    }
    if (!open(pg, dir) || !addPersons(kSheetKnown) || !seedOthers(others))
        return false;
    // the known persons are insured in neither kind yet
    return run(QStringLiteral("update E_UnitPerson set boolA01='0',boolA03='0'"));
}

void resetSheet()
{
    clearMonth();
    TransactionGuard tx;
    run(QStringLiteral("delete from E_UnitPerson where PrsID>=?"), {prsId(kSheetKnown)});
    run(QStringLiteral("delete from E_UnitPrsRela"));
    tx.commit();
}

bool importedAll()
{
    return count(QStringLiteral("select count(*) from E_UnitPerson")) == kSheetKnown + kSheetNew &&
           count(QStringLiteral("select count(*) from B_WagePrsChange") + kOwnRows) == 3 * (kSheetKnown + kSheetNew) &&
           count(QStringLiteral("select count(*) from B_WageBKChange") + kOwnRows) == kSheetKnown + kSheetNew;
}

// The end of a timed round of the sheet, off the clock: false (the
// benchmark marked failed) when the round did not leave the sheet's rows,
// else the rows are taken away for the next round.
bool sheetRoundDone(benchmark::State& state, bool ok, const char* failure)
{
    state.PauseTiming();
    if (!ok || !importedAll()) {
        state.SkipWithError(failure);
        return false;
    }
    resetSheet();
    state.ResumeTiming();
    return true;
}

crewshift::SheetImportOptions sheetOptions()
{
    crewshift::SheetImportOptions o;
    o.unitId = QStringLiteral("U1");
    o.unitName = QStringLiteral("甲公司");
    o.month = QStringLiteral("202503");
    o.oprCode = QStringLiteral("s1");
    o.ask = [](const QString&) { return true; };
    return o;
}

void BM_AdditionsSheet(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepareSheet(pg, dir, int(state.range(0)))) {
        state.SkipWithError("no database");
        return;
    }
    const crewshift::SheetImportOptions o = sheetOptions();
    for (auto _ : state) {
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(g_sheet, o);
        if (!sheetRoundDone(state, r.outcome.stored() && r.outcome.errors.isEmpty(), "not imported"))
            break;
    }
    state.SetItemsProcessed(state.iterations() * (kSheetKnown + kSheetNew));
    DM->Disconnect();
}

// The floor of the sheet: the very rows one import run leaves (the new
// persons with every column it fills, their client-person rows, the change
// and back-payment rows with theirs), read back once and written by bulk
// copy in one transaction (bench::RawRows). The known persons' updates are
// not in it.
void BM_AdditionsSameRowsBulk(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepareSheet(pg, dir, int(state.range(0)))) {
        state.SkipWithError("no database");
        return;
    }
    std::vector<bench::WrittenRows> written(4);
    const crewshift::SheetImportResult r = crewshift::RunSheetImport(g_sheet, sheetOptions());
    if (!r.outcome.stored() || !importedAll() ||
        !bench::ReadWritten(QStringLiteral("E_UnitPerson"), QStringLiteral(" where PrsID>='%1'").arg(prsId(kSheetKnown)), &written[0]) ||
        !bench::ReadWritten(QStringLiteral("E_UnitPrsRela"), QString(), &written[1]) ||
        !bench::ReadWritten(QStringLiteral("B_WagePrsChange"), kOwnRows, &written[2]) ||
        !bench::ReadWritten(QStringLiteral("B_WageBKChange"), kOwnRows, &written[3])) {
        state.SkipWithError("no import to copy");
        return;
    }
    resetSheet();
    for (auto _ : state) {
        Connection().transaction();
        const bool ok = bench::WriteRaw(written) && Connection().commit();
        if (!sheetRoundDone(state, ok, "not written"))
            break;
    }
    state.SetItemsProcessed(state.iterations() * (kSheetKnown + kSheetNew));
    DM->Disconnect();
}

// The narrow rows alone: the persons' number, name, client and two kinds'
// class and base, and the change rows' keys; below what the import must
// write, shown beside the floor above.
void BM_AdditionsBulkInsert(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepareSheet(pg, dir, int(state.range(0)))) {
        state.SkipWithError("no database");
        return;
    }
    const int rows = kSheetKnown + kSheetNew;
    for (auto _ : state) {
        TransactionGuard tx;
        BulkInsert persons(QStringLiteral("E_UnitPerson"),
                           {QStringLiteral("PrsID"), QStringLiteral("PrsName"), QStringLiteral("PrsCode"),
                            QStringLiteral("PrsCode18"), QStringLiteral("UnitID"), QStringLiteral("PrsIntState"),
                            QStringLiteral("A01SubTypeName"), QStringLiteral("A01Basic"), QStringLiteral("A03SubTypeName"),
                            QStringLiteral("A03Basic")});
        BulkInsert rela(QStringLiteral("E_UnitPrsRela"), {QStringLiteral("UnitID"), QStringLiteral("PrsID")});
        BulkInsert changes(QStringLiteral("B_WagePrsChange"),
                           {QStringLiteral("UnitID"), QStringLiteral("TheMonth"), QStringLiteral("PrsID"),
                            QStringLiteral("InsureType"), QStringLiteral("ChangeType"), QStringLiteral("InsureBasic")});
        BulkInsert backPay(QStringLiteral("B_WageBKChange"),
                           {QStringLiteral("UnitID"), QStringLiteral("TheMonth"), QStringLiteral("PrsID"),
                            QStringLiteral("InsureType"), QStringLiteral("ChangeType"), QStringLiteral("InsureBKArea"),
                            QStringLiteral("InsureBKMonth")});
        for (int i = 0; i < rows; ++i) {
            const QString id = prsId(i);
            if (i >= kSheetKnown) {
                persons.addRow({id, QStringLiteral("员工%1").arg(i), idNumber(i), idNumber(i), QStringLiteral("U1"), 2,
                                QStringLiteral("企业20%"), 5200, QStringLiteral("失业一类"), 5200});
                rela.addRow({QStringLiteral("U1"), id});
            }
            changes.addRow({QStringLiteral("U1"), QStringLiteral("202503"), id, QStringLiteral(""), QStringLiteral("增加"), QVariant()});
            for (const char* k : {"A01", "A03"})
                changes.addRow({QStringLiteral("U1"), QStringLiteral("202503"), id, QLatin1String(k), QStringLiteral("增加"), 5200});
            backPay.addRow({QStringLiteral("U1"), QStringLiteral("202503"), id, QStringLiteral("A01"), QStringLiteral("补缴"),
                            QStringLiteral("202412-202502"), 3});
        }
        const bool ok = persons.write() && rela.write() && changes.write() && backPay.write() && tx.commit();
        if (!sheetRoundDone(state, ok, "not written"))
            break;
    }
    state.SetItemsProcessed(state.iterations() * rows);
    DM->Disconnect();
}

}  // namespace crewshift_bench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    using namespace crewshift_bench;
    bench::RegisterPerEngine("BM_CarryOverRawSql", BM_CarryOverRawSql, 3);
    bench::RegisterPerEngine("BM_CarryOver", BM_CarryOver, 3);
    bench::RegisterPerEngine("BM_AddPickedRunsStart", BM_AddPickedRunsStart, 5);
    bench::RegisterPerEngine("BM_AddPickedRunsEnd", BM_AddPickedRunsEnd, 5);
    // 添加 and the sheet with the rows of other clients or months (others:N)
    std::vector<std::pair<std::string, bool>> engines{{"sqlite", false}};
    if (!qEnvironmentVariable("CORVANE_TEST_PG").isEmpty())
        engines.push_back({"postgres", true});
    using Bench = void (*)(benchmark::State&, bool);
    const std::pair<const char*, Bench> adds[] = {{"BM_AddPickedSameRows/", BM_AddPickedSameRows}, {"BM_AddPicked/", BM_AddPicked}};
    const std::pair<const char*, Bench> sheets[] = {{"BM_AdditionsBulkInsert/", BM_AdditionsBulkInsert},
                                                    {"BM_AdditionsSameRowsBulk/", BM_AdditionsSameRowsBulk},
                                                    {"BM_AdditionsSheet/", BM_AdditionsSheet}};
    for (const auto& [engine, pg] : engines) {
        for (const auto& [name, fn] : adds)
            bench::Register([full = name + engine, fn = fn, pg = pg] {
                benchmark::RegisterBenchmark(full.c_str(), fn, pg)
                    ->ArgName("others")
                    ->Arg(0)
                    ->Arg(1)
                    ->Arg(2)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(3);
            });
        for (const auto& [name, fn] : sheets)
            bench::Register([full = name + engine, fn = fn, pg = pg] {
                benchmark::RegisterBenchmark(full.c_str(), fn, pg)
                    ->ArgName("others")
                    ->Arg(0)
                    ->Arg(1)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
            });
    }
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
