// What a clerk meets right after a bulk load, before autovacuum has looked
// at the rows: a new database (autovacuum kept off its tables) is filled by
// the program's own steps (the person import of 30,000 persons of one
// client, the add list import of 20,000 of them into the month's A01
// additions, their 申请提交), then the send window's joined selection of
// those additions is read to its end, or the client's wage sheet of the
// 30,000 persons is imported. Each beside the same after an explicit
// analyse of every table: the steps analyse what they filled, so the two
// should cost about the same (within 3x). SQLite plans by its indexes; it
// runs the same for reference.
// Run: build-rel/bin/bench_after_bulk_load   (PostgreSQL when CORVANE_TEST_PG is set)
#include "bench_sheets.h"
#include "bench_support.h"
#include "clients/logic/import_map.h"
#include "forms/sheets/import_book.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "insurance/logic/add_del_import.h"
#include "insurance/logic/prs_change.h"
#include "insurance_month/logic/month_send.h"
#include "shell/schema_registry.h"
#include "wages/logic/wage_import.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace prsimport;

namespace {
constexpr int kPersons = 30000;
constexpr int kAdditions = 20000;
const QString kUnit = QStringLiteral("U00001");
const QString kMonth = QStringLiteral("202504");

QString key(int i)
{
    return QStringLiteral("110101") + QDate(1980, 1, 1).addDays(i % 3650).toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
}

const QStringList& loadedTables()
{
    static const QStringList t{QStringLiteral("E_UnitPerson"),   QStringLiteral("E_UnitPrsRela"),
                               QStringLiteral("B_A01PrsChange"), QStringLiteral("B_A01MonthBK"),
                               QStringLiteral("B_MonthWage"),    QStringLiteral("B_WageListOrgin"),
                               QStringLiteral("B_WagePrsChange")};
    return t;
}

// A new database filled by the program's steps; with `analysed` every table
// analysed after them. False, with a reason, when a step failed.
bool load(bool pg, const QTemporaryDir& dir, const QString& personFile, bool analysed, QString* why)
{
    if (!DM)
        DM = new TDM();
    const QString cs = bench::FreshConnectionString(pg, dir.path() + QStringLiteral("/bench.db"));
    if (!DM->Connect(cs, 10, why))
        return false;
    QSqlDatabase db = Connection();
    if (!schema::EnsureSchema(db, why))
        return false;
    if (pg)
        for (const QString& t : loadedTables())
            if (!ExecSQLCmd(QStringLiteral("alter table %1 set (autovacuum_enabled=false)").arg(t))) {
                *why = QStringLiteral("autovacuum");
                return false;
            }
    OperatorInfo.OprCode = QStringLiteral("bench");
    OperatorInfo.OprName = QStringLiteral("测试");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    if (!ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,MainKeyName,MainKeyField,MainKeyCol,"
                                   "PrsNameCol,YFWageCol,A01BasicCol,SDSCol,DataRow,FactWageCol) values (?,'甲公司','正常',"
                                   "'身份证号','PrsCode',1,2,3,4,5,1,-1)"),
                    {kUnit}) ||
        !dataimport::CopyImportTemplate(QStringLiteral("bench"))) {
        *why = QStringLiteral("client");
        return false;
    }
    const PersonImportResult imported = bench::ImportPersonSheet(personFile, kUnit, dir.path());
    if (imported.outcome != PersonImportResult::Imported || imported.added != kPersons) {
        *why = QStringLiteral("person import: ") + imported.message + imported.errors.value(0);
        return false;
    }
    // the first kAdditions persons added to A01 in the month, then submitted
    QVector<addel::SheetRow> rows;
    for (int r = 1; r <= kAdditions; ++r) {
        QStringList cells(25);
        cells[0] = key(r);
        cells[addel::KindColumn(0, 0)] = QStringLiteral("1");
        cells[addel::KindColumn(0, 1)] = QStringLiteral("3000");
        rows.push_back({r + 1, cells});
    }
    std::vector<addel::StagedPerson> staged;
    QStringList unmatched;
    int written = 0;
    if (!addel::StageRows(rows, &staged, &unmatched, why) || !unmatched.isEmpty() ||
        !addel::SaveStaged(staged, kMonth, true, &written, why) || written != kAdditions) {
        *why = QStringLiteral("add list: ") + *why + unmatched.value(0);
        return false;
    }
    QStringList ids;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select ID from B_A01PrsChange"));
    while (q.next())
        ids << q.value(0).toString();
    const prschange::ChangeOutcome submitted = prschange::SubmitChanges(QStringLiteral("A01"), ids);
    if (!submitted.ok || submitted.rows != kAdditions) {
        *why = QStringLiteral("submit: ") + submitted.message;
        return false;
    }
    return !analysed || ExecSQLCmd(QStringLiteral("analyze"));
}

// Each iteration's database, made while the clock stands; false once the
// benchmark stopped with the step's reason.
bool loadPaused(benchmark::State& state, bool pg, const QTemporaryDir& dir, bool analysed)
{
    QString why;
    if (load(pg, dir, bench::WritePersonSheet(dir.path(), kPersons, key), analysed, &why))
        return true;
    state.SkipWithError(qPrintable(why));
    return false;
}

void sendSelection(benchmark::State& state, bool pg, bool analysed)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        if (!loadPaused(state, pg, dir, analysed))
            break;
        monthsend::SendFilter f;
        f.kind = QStringLiteral("A01");
        f.month = kMonth;
        f.code = QStringLiteral("");   // the add list leaves the rows' code empty (bound as text, not NULL)
        SqlParams params;
        const QString sql = monthsend::JoinedGridSql(f, monthsend::PersonSet::Add, &params);
        state.ResumeTiming();
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        int rows = 0;
        if (OpenQuery(q, sql, params, nullptr, true)) {
            const int columns = q.record().count();
            while (q.next()) {
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.value(c));
                ++rows;
            }
        }
        state.PauseTiming();
        q.finish();
        state.counters["rows"] = rows;
        DM->Disconnect();
        state.ResumeTiming();
        if (rows != kAdditions) {
            qWarning("%d rows", rows);
            state.SkipWithError("wrong rows");
            break;
        }
    }
}

void wageImport(benchmark::State& state, bool pg, bool analysed)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        if (!loadPaused(state, pg, dir, analysed))
            break;
        const QString file = bench::WriteWageSheet(dir.path(), kPersons, key);
        state.ResumeTiming();
        sheets::Workbook book;
        QString why;
        wageimport::Result r;
        if (LoadImportBook(file, book, &why)) {
            wageimport::Target t;
            t.kind = wageimport::Kind::Wage;
            t.unitId = kUnit;
            t.unitName = QStringLiteral("甲公司");
            t.wageMonth = t.theMonth = QStringLiteral("202603");
            t.operatorName = QStringLiteral("测试");
            r = wageimport::ImportSheet(t, dataimport::SheetCellsOf(book.activeSheet()));
        }
        state.PauseTiming();
        const int rows =
            GetValue(QStringLiteral("select count(*) from B_MonthWage where PrsID is not null")).toInt();
        DM->Disconnect();
        state.ResumeTiming();
        if (!r.done() || rows != kPersons) {
            qWarning("%s%s%s", qPrintable(r.refusal), qPrintable(r.failure), qPrintable(r.problems.value(0)));
            state.SkipWithError("not imported");
            break;
        }
    }
}

void BM_SendSelectionAfterLoad(benchmark::State& state, bool pg) { sendSelection(state, pg, false); }
void BM_SendSelectionAnalysed(benchmark::State& state, bool pg) { sendSelection(state, pg, true); }
void BM_WageImportAfterLoad(benchmark::State& state, bool pg) { wageImport(state, pg, false); }
void BM_WageImportAnalysed(benchmark::State& state, bool pg) { wageImport(state, pg, true); }
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterAllSchemas();
    bench::RegisterPerEngine("BM_SendSelectionAfterLoad", BM_SendSelectionAfterLoad, 1);
    bench::RegisterPerEngine("BM_SendSelectionAnalysed", BM_SendSelectionAnalysed, 1);
    bench::RegisterPerEngine("BM_WageImportAfterLoad", BM_WageImportAfterLoad, 1);
    bench::RegisterPerEngine("BM_WageImportAnalysed", BM_WageImportAnalysed, 1);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    DM = nullptr;
    return 0;
}
