// Backup and restore of 100,000 rows of the wide employee table, compared
// with the engine's own tools on the same local file: sqlite3 ".dump" of the
// table, and reloading that dump into an emptied table.
// Run: build-rel/bin/bench_backup   (needs the sqlite3 program)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "system/logic/backup_store.h"
#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <utility>

namespace {
// Fills one local SQLite file with kRows rows and times four operations on it: the engine's backup
// and restore, and the sqlite3 program's dump and reload. The cases share this file and run one
// after another, so a restore or reload leaves its table behind for whatever follows. BM_Restore
// and BM_SqliteReload each write their input file before their timed loop and so do not depend on
// the backup or dump case having run.
constexpr int kRows = 100000;

// The directory is created on the first call and removed with its contents at program exit, so the
// three paths below stay valid for the whole run.
QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}
QString dbFile() { return dir().path() + QStringLiteral("/bench.db"); }
QString cabFile() { return dir().path() + QStringLiteral("/bench.cab"); }
QString dumpFile() { return dir().path() + QStringLiteral("/bench.sql"); }

bool prepare()
{
    if (!bench::OpenDatabase(bench::ConnectionString(false, dbFile())))
        return false;
    QSqlDatabase db = Connection();
    // One transaction holds all the inserts; without it SQLite would commit each row on its own.
    db.transaction();
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,other1,other2,other3,other13,other14,"
                               "other19,ByTime,archremark) values (?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < kRows; ++i) {
        ins.addBindValue(QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')));
        ins.addBindValue(QStringLiteral("员工%1").arg(i));
        // Rows are spread over 500 units, 200 each: row 1234 gets U00234.
        ins.addBindValue(QStringLiteral("U%1").arg(i % 500, 5, 10, QLatin1Char('0')));
        ins.addBindValue(QStringLiteral("地址 <%1> & 街道").arg(i));
        ins.addBindValue(QStringLiteral("第一行\n第二行"));
        // A null QString binds as SQL NULL, so other3 is empty in each row.
        ins.addBindValue(QString());
        ins.addBindValue(QStringLiteral("%1.25").arg(i));
        ins.addBindValue(0);
        ins.addBindValue(QStringLiteral("2024-05-01"));
        ins.addBindValue(QStringLiteral("2024-05-01 08:30:00"));
        ins.addBindValue(QStringLiteral("备注 %1").arg(i));
        if (!ins.exec())
            return false;
    }
    return db.commit();
}

// Limits the backup to the one table that the .dump command names, so both sides handle the same
// rows.
BackupOptions personTable()
{
    BackupOptions o;
    o.singleTable = QStringLiteral("E_UnitPerson");
    return o;
}

void BM_Backup(benchmark::State& state)
{
    for (auto _ : state) {
        QString error;
        if (!BackupDatabase(cabFile(), personTable(), {}, &error))
            state.SkipWithError(qPrintable(error));
    }
}

void BM_SqliteDump(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess p;
        // Must be set before start; the dump then goes straight to the file and is not buffered in
        // this process.
        p.setStandardOutputFile(dumpFile());
        p.start(QStringLiteral("sqlite3"), {dbFile(), QStringLiteral(".dump E_UnitPerson")});
        // With -1 there is no time limit; the wait returns false when sqlite3 could not be
        // started.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("sqlite3 .dump failed");
    }
}

void BM_Restore(benchmark::State& state)
{
    QString error;
    // The cabinet is written once, outside the timed loop, which then measures restoring alone.
    BackupDatabase(cabFile(), personTable(), {}, &error);
    for (auto _ : state) {
        if (!RestoreDatabase(cabFile(), RestoreMode::Replace, {}, &error))
            state.SkipWithError(qPrintable(error));
    }
}

void BM_SqliteReload(benchmark::State& state)
{
    QProcess dump;
    dump.setStandardOutputFile(dumpFile());
    dump.start(QStringLiteral("sqlite3"), {dbFile(), QStringLiteral(".dump E_UnitPerson")});
    dump.waitForFinished(-1);
    for (auto _ : state) {
        // The dump's own statements, with the table emptied first, in one transaction.
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {dbFile()});
        p.waitForStarted();
        // The dump carries its own CREATE TABLE, so the old table has to be dropped before .read
        // runs it.
        p.write("drop table E_UnitPerson;\n.read " + dumpFile().toUtf8() + "\n");
        // Closing stdin is what ends sqlite3; left open, the shell would wait for more commands
        // and the unlimited wait below would never return.
        p.closeWriteChannel();
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("sqlite3 reload failed");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!prepare()) {
        qWarning("cannot prepare the benchmark database");
        return 1;
    }
    using Bench = void (*)(benchmark::State&);
    const std::pair<const char*, Bench> benches[] = {
        {"BM_Backup", BM_Backup}, {"BM_SqliteDump", BM_SqliteDump}, {"BM_Restore", BM_Restore}, {"BM_SqliteReload", BM_SqliteReload}};
    // Iterations(3) fixes the number of rounds instead of letting the library choose it from the
    // elapsed time. The init-captures copy name and fn, so the lambda does not refer to the loop's
    // bindings.
    for (const auto& [name, fn] : benches)
        bench::Register([name = name, fn = fn] { benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(3); });
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    FreeDataModule();
    return 0;
}
