// The wage import over 30,000 rows of a client's sheet (.xlsx made by our
// writer; read, every cell checked, the persons read once and matched, the
// rows written by the bulk path, the duplicate and name checks, the list's
// changes against last month's list, in one transaction), and the calculation pipeline's data load of the same sheet
// (identity numbers in their 18-digit form, the month's change rows
// linked), beside reading the same file and writing the same rows by the
// bulk path alone.
// Run: build-rel/bin/bench_wage_import   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_sheets.h"
#include "bench_support.h"
#include "forms/sheets/import_book.h"
#include "foundation/bulk_write.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "shell/schema_registry.h"
#include "wages/logic/wage_import.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
constexpr int kRows = 30000;
const QString kUnit = QStringLiteral("U00001");

QString key(int i) { return QStringLiteral("3201021980%1").arg(i, 8, 10, QLatin1Char('0')); }

// A database of its own: the client with its map (key in B, name in C,
// gross in D, the A01 base in E, the tax in F) and its 30,000 persons.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!DM)
        DM = new TDM();
    QString err;
    // each run starts from an empty database
    const QString cs = bench::FreshConnectionString(pg, dir.path() + QStringLiteral("/bench.db"));
    if (!DM->Connect(cs, 10, &err))
        return false;
    QSqlDatabase db = Connection();
    if (!schema::EnsureSchema(db, &err))
        return false;
    OperatorInfo.OprCode = QStringLiteral("bench");
    OperatorInfo.OprName = QStringLiteral("测试");
    if (!ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,MainKeyName,MainKeyField,MainKeyCol,PrsNameCol,"
                                   "YFWageCol,A01BasicCol,SDSCol,DataRow,FactWageCol) values (?,'甲公司','身份证号','PrsCode',"
                                   "1,2,3,4,5,1,-1)"),
                    {kUnit}))
        return false;
    BulkInsert persons(QStringLiteral("E_UnitPerson"),
                       {QStringLiteral("PrsID"), QStringLiteral("PrsName"), QStringLiteral("PrsCode"), QStringLiteral("UnitID"),
                        QStringLiteral("PrsState"), QStringLiteral("A01Basic"), QStringLiteral("boolA01"),
                        QStringLiteral("PrsCode18")});
    BulkInsert rela(QStringLiteral("E_UnitPrsRela"), {QStringLiteral("UnitID"), QStringLiteral("PrsID")});
    for (int i = 1; i <= kRows; ++i) {
        const QString id = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        persons.addRow({id, QStringLiteral("人员%1").arg(i), key(i), kUnit, QStringLiteral("在职"), 3000, QStringLiteral("1"), key(i)});
        rela.addRow({kUnit, id});
    }
    if (!persons.write() || !rela.write())
        return false;
    // last month's list of the same persons: the import rebuilds the list's
    // changes against it
    if (!ExecSQLCmd(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,UnitName,WageMonth,TheMonth,boolBoon,"
                                   "boolSubmit,boolJZ) values ('G000000',?,'甲公司','202602','202602','0','1','1')"),
                    {kUnit}) ||
        !ExecSQLCmd(QStringLiteral("insert into B_MonthWage (WageListID,BoolBoon,UnitID,TheMonth,WageMonth,PrsID,PrsName,"
                                   "PrsCode,YFWage,A01Basic) select 'G000000','0',UnitID,'202602','202602',PrsID,PrsName,"
                                   "PrsCode,3000,3000 from E_UnitPerson where UnitID=?"),
                    {kUnit}))
        return false;
    // the statistics a working database has
    return !pg || ExecSQLCmd(QStringLiteral("analyze"));
}

void clear()
{
    ExecSQLCmd(QStringLiteral("delete from B_MonthWage where WageListID<>'G000000'"));
    ExecSQLCmd(QStringLiteral("delete from B_WageListOrgin where WageListID<>'G000000'"));
    ExecSQLCmd(QStringLiteral("delete from B_WagePrsChange"));
}

void runImport(benchmark::State& state, bool pg, wageimport::Kind kind)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const QString file = bench::WriteWageSheet(dir.path(), kRows, key);
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        sheets::Workbook book;
        QString error;
        if (!LoadImportBook(file, book, &error))
            break;
        wageimport::Target t;
        t.kind = kind;
        t.unitId = kUnit;
        t.unitName = QStringLiteral("甲公司");
        t.wageMonth = t.theMonth = QStringLiteral("202603");
        t.operatorName = QStringLiteral("测试");
        const wageimport::Result r = wageimport::ImportSheet(t, dataimport::SheetCellsOf(book.activeSheet()));
        if (!r.done() || GetValue(QStringLiteral("select count(*) from B_MonthWage where PrsID is not null and WageListID<>'G000000'"))
                                    .toInt() != kRows) {
            qWarning("%s%s%s", qPrintable(r.refusal), qPrintable(r.failure), qPrintable(r.problems.value(0)));
            state.SkipWithError("not imported");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}

void BM_WageImport(benchmark::State& state, bool pg) { runImport(state, pg, wageimport::Kind::Wage); }
void BM_CalcDataLoad(benchmark::State& state, bool pg) { runImport(state, pg, wageimport::Kind::Calc); }

// Reading the file and the same rows (items, numbers, the list's columns)
// through the bulk path in one transaction.
void BM_RawReadAndBulkInsert(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const QString file = bench::WriteWageSheet(dir.path(), kRows, key);
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        sheets::Workbook book;
        if (!book.load(file))
            break;
        const sheets::Worksheet& ws = book.activeSheet();
        BulkInsert bulk(QStringLiteral("B_MonthWage"),
                        {QStringLiteral("WageListID"), QStringLiteral("UnitID"), QStringLiteral("WageMonth"),
                         QStringLiteral("TheMonth"), QStringLiteral("XM1"), QStringLiteral("XM2"), QStringLiteral("XM3"),
                         QStringLiteral("XM4"), QStringLiteral("XM5"), QStringLiteral("XM6"), QStringLiteral("YFWage"),
                         QStringLiteral("A01Basic"), QStringLiteral("SDS"), QStringLiteral("PrsID"), QStringLiteral("PrsName"),
                         QStringLiteral("PrsCode")});
        for (int r = 1; r <= kRows; ++r)
            bulk.addRow({QStringLiteral("G000001"), kUnit, QStringLiteral("202603"), QStringLiteral("202603"), ws.text(r, 0),
                         ws.text(r, 1), ws.text(r, 2), ws.text(r, 3), ws.text(r, 4), ws.text(r, 5), ws.text(r, 3),
                         ws.text(r, 4), ws.text(r, 5), QStringLiteral("P%1").arg(r, 6, 10, QLatin1Char('0')), ws.text(r, 2),
                         ws.text(r, 1)});
        if (!bulk.write()) {
            state.SkipWithError("not written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterAllSchemas();
    bench::RegisterPerEngine("BM_WageImport", BM_WageImport, 1);
    bench::RegisterPerEngine("BM_CalcDataLoad", BM_CalcDataLoad, 1);
    bench::RegisterPerEngine("BM_RawReadAndBulkInsert", BM_RawReadAndBulkInsert, 1);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete DM;
    return 0;
}
