// 归还确认 of 2,000 selected archive loans through the logic (confirmed,
// copied into the history and removed, by ID), beside the same writes as one
// UPDATE, one INSERT … SELECT and one DELETE over an id table in one
// transaction. Each iteration starts from the same data (not timed).
// Run: build-rel/bench/bench_arch_return   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "archives/logic/arch_lend.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// These loans get boolReturn '1' in reset(), and selectedLoans() picks them by that flag.
constexpr int kLoans = 2000;
constexpr int kOthers = 20000;   // loans in other states
const QStringList kTables = {QStringLiteral("B_PrsArchLend"), QStringLiteral("B_PrsArchLendHis")};
// Serves as both the insert list and the select list of the history copy, so the columns line up
// by position. It includes ID, so a history row keeps the number of its loan. The source rows are
// deleted afterwards, so a column missing here would be lost from the history.
const QString kColumns = QStringLiteral(
    "ID,UnitID,UnitName,PrsID,PrsName,Sex,ArchCode,ArchID,TypeID,SuperTypeID,TypeName,LendPrs,LendPrsInfo,"
    "LendUseInfo,Remark,ByDate,ByOprName,boolSubmit,boolEffect,EffectByDate,EffectByOprName,boolCancel,CancelByDate,"
    "CancelByOprName,boolReturn,ReturnByDate,ReturnByOprName,boolReturnEffect,ReturnEffectByDate,"
    "ReturnEffectByOprName,ReturnInfo");

// Fresh tables: the loans whose return is registered (the first kLoans IDs)
// among loans lent out.
bool reset()
{
    // Rebuilding is needed before every iteration, because a confirmed loan leaves B_PrsArchLend
    // and the history fills up.
    QSqlDatabase db = Connection();
    const schema::Engine engine = schema::EngineOf(db);
    QSqlQuery q(db);
    for (const QString& table : kTables) {
        q.exec(QStringLiteral("drop table if exists ") + table);
        for (const QString& sql : schema::CreateTableSql(*schema::Declared().find(table), engine))
            if (!q.exec(sql)) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                return false;
            }
    }
    // All 22,000 loans go in under one transaction, which spares a commit for each row.
    db.transaction();
    QSqlQuery loan(db);
    // The four placeholders are PrsID, PrsName, LendPrs and boolReturn. All loans are submitted,
    // in effect and not cancelled, so they differ in state only by the return flag.
    loan.prepare(QStringLiteral("insert into B_PrsArchLend (UnitID,UnitName,PrsID,PrsName,Sex,ArchCode,TypeName,LendPrs,"
                                "LendPrsInfo,LendUseInfo,ByDate,ByOprName,boolSubmit,boolEffect,boolReturn,boolCancel) values "
                                "('U00001','单位',?,?,'男','A-00001','毕业证书',?,'13800000000','职称评审','2026-01-05','管理员',"
                                "'1','1',?,'0')"));
    for (int i = 0; i < kLoans + kOthers; ++i) {
        const QString prsId = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        loan.addBindValue(prsId);
        loan.addBindValue(QStringLiteral("姓名") + prsId);
        // The same name is bound a second time for LendPrs: each person is the borrower of their
        // own file.
        loan.addBindValue(QStringLiteral("姓名") + prsId);
        // Numbers 0 to 1999 have a registered return; 2000 to 21999 are still lent out and must
        // survive the confirmation.
        loan.addBindValue(i < kLoans ? QStringLiteral("1") : QStringLiteral("0"));
        if (!loan.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(loan.lastError().text()));
            return false;
        }
    }
    if (!db.commit())
        return false;
    // Refreshes the planner statistics after the load, outside the timed part.
    for (const QString& table : kTables)
        q.exec(QStringLiteral("analyze ") + table);
    return true;
}

// Returns the IDs the database assigned to the loans with a registered return, in ascending order.
// It only yields the full 2,000 right after reset(), as confirmed loans are no longer in this
// table.
QList<qint64> selectedLoans()
{
    QList<qint64> ids;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("select ID from B_PrsArchLend where boolReturn='1' order by ID"));
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// Opens the database under a fixed operator and creates the shared data module if there is none
// yet. The caller owns dir and must keep it until after the disconnect, since the database file
// path lies inside it.
bool connect(bool pg, QTemporaryDir& dir)
{
    if (!DM)
        DM = new TDM();
    QString err;
    OperatorInfo.OprName = QStringLiteral("管理员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
    return DM->Connect(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db")), 10, &err);
}

// Measures RunLendStep() with all IDs in one call. The clock runs on from the end of one iteration
// to the pause at the top of the next, so nothing but the check of the outcome is added to it.
void BM_ConfirmReturns(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!reset()) {
            state.SkipWithError("no data");
            break;
        }
        const QList<qint64> ids = selectedLoans();
        state.ResumeTiming();
        QStringList stale;
        QString error;
        // Success alone is not enough: if any loan is reported as stale the run is dropped,
        // because its time would not stand for all 2,000 loans.
        if (!archlend::RunLendStep(archlend::TLendStep::ConfirmReturn, ids, &stale, &error) || !stale.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    DM->Disconnect();
}

// Does the same confirmation with three statements over an id table, as the yardstick for the
// logic above.
void BM_ConfirmReturnsSetBased(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Appended to the update, the copy and the delete, so all three work on exactly the same
    // loans.
    const QString in = QStringLiteral(" where ID in (select ID from t_bench_loans)");
    for (auto _ : state) {
        state.PauseTiming();
        if (!reset()) {
            state.SkipWithError("no data");
            break;
        }
        QList<QVariant> ids;
        // The id table takes its values as QVariant, so the list is converted before the clock
        // starts.
        for (qint64 id : selectedLoans())
            ids << id;
        state.ResumeTiming();
        QString error;
        const bool ok = RunInTransaction(
            [&](QString* e) {
                // The order matters: the confirmation is written first so that the history copy
                // carries its flag, date and operator, and the delete comes last because the copy
                // reads the rows it removes. The && chain ends at the first failing step, so
                // nothing is deleted after a failed copy.
                return idtable::Write(QStringLiteral("t_bench_loans"), ids, e) &&
                       ExecQuiet(QStringLiteral("update B_PrsArchLend set boolReturnEffect='1',ReturnEffectByDate=?,"
                                                "ReturnEffectByOprName=?") +
                                     in,
                                 {GetServerDate(), OperatorInfo.OprName}, e) &&
                       ExecQuiet(QStringLiteral("insert into B_PrsArchLendHis (") + kColumns + QStringLiteral(") select ") +
                                     kColumns + QStringLiteral(" from B_PrsArchLend") + in,
                                 {}, e) &&
                       ExecQuiet(QStringLiteral("delete from B_PrsArchLend") + in, {}, e) &&
                       idtable::Drop(QStringLiteral("t_bench_loans"), e);
            },
            &error, TransactionGuard::AllOrNothing);
        // The message filled in by the failed step becomes the reason shown for the skipped
        // benchmark.
        if (!ok) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must precede the runs, because reset() looks both tables up among the declared schemas.
    RegisterAllSchemas();
    bench::RegisterPerEngine("BM_ConfirmReturnsSetBased", BM_ConfirmReturnsSetBased, 5);
    bench::RegisterPerEngine("BM_ConfirmReturns", BM_ConfirmReturns, 5);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The module is shared by all runs and so is released only after the last one, while the
    // application object is still alive.
    delete DM;
    return 0;
}
