// The person import through the column map over 10,000 new persons from an
// .xlsx made by our writer (read the file, the first pass, the rows, the
// fix-ups and the client history in one transaction), beside reading the
// same file and one prepared INSERT of the same rows in one transaction.
// Run: build-rel/bin/bench_person_import   (PostgreSQL too when CORVANE_TEST_PG is set)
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
constexpr int kRows = 10000;
const QString kUnit = QStringLiteral("U00001");

QString key(int i)
{
    return QStringLiteral("110101") + QDate(1980, 1, 1).addDays(i % 3650).toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
}

// A database of its own with the declared tables, the client and the
// operator's map: the key in K, the name in J, 手机 in B, 参加工作时间 in C.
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
    const QString file = bench::WritePersonSheet(dir.path(), kRows, key);
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        const PersonImportResult r = bench::ImportPersonSheet(file, kUnit, dir.path());
        if (r.outcome != PersonImportResult::Imported || r.added != kRows || !r.errors.isEmpty()) {
            qWarning("%s %s", qPrintable(r.message), qPrintable(r.errors.value(0)));
            state.SkipWithError("not imported");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}

void BM_RawReadAndInsert(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const QString file = bench::WritePersonSheet(dir.path(), kRows, key);
    const QDate today = QDate::currentDate();
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        sheets::Workbook book;
        if (!book.load(file))
            break;
        const sheets::Worksheet& ws = book.activeSheet();
        QSqlDatabase db = Connection();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into E_UnitPerson (UnitID,UnitName,Birthday,Sex,PrsCode,PrsName,Mobile,WorkDate,"
                                 "ByTime,ByOprName,PrsIntState,PrsCode18,PrsID) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int r = 1; r <= kRows; ++r) {
            const QString k = ws.text(r, 10);
            q.addBindValue(kUnit);
            q.addBindValue(QStringLiteral("甲公司"));
            q.addBindValue(QDate::fromString(k.mid(6, 8), QStringLiteral("yyyyMMdd")));
            q.addBindValue(QStringLiteral("男"));
            q.addBindValue(k);
            q.addBindValue(ws.text(r, 9));
            q.addBindValue(ws.text(r, 1));
            q.addBindValue(QDate(2001, 1 + r % 12, 1));
            q.addBindValue(today);
            q.addBindValue(QStringLiteral("测试"));
            q.addBindValue(0);
            q.addBindValue(k);
            q.addBindValue(QStringLiteral("P%1").arg(r, 6, 10, QLatin1Char('0')));
            q.exec();
        }
        db.commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterAllSchemas();
    bench::RegisterPerEngine("BM_PersonImport", BM_PersonImport, 3);
    bench::RegisterPerEngine("BM_RawReadAndInsert", BM_RawReadAndInsert, 3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete DM;
    return 0;
}
