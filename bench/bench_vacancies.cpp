// Inviting 5,000 ticked persons to a vacancy, saving 5,000 changed stage
// flags and matching a 5,000-row stage import sheet, each beside the same
// work written as plain set-based SQL on the same engine.
// Run: build/bin/bench_vacancies   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "recruitment/logic/applications.h"
#include "recruitment/logic/vacancies.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Compares two ways of doing the same recruitment work on one seeded database: through the
// program's logic functions and through a single SQL statement. prepare() fills the pool and the
// J2 applications; inviteMeasure() then creates applications for J1, and stageMeasure() changes
// flags on those of J2. A bool picks the path, so both variants share setup, success check and
// item count. The queries go through Connection(), which prepare() has to open first.
// BM_StageImport stands apart: it builds its input in memory and needs no database.
constexpr int kPersons = 5000;

// Uses the shared connection, so a statement falls inside whatever transaction the caller has
// begun on it.
bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// Ten leading digits plus i padded to eight give 18 characters: 42 becomes 410105199000000042.
// Different i give different codes, so in the import benchmark one sheet row can match one person.
QString code(int i) { return QStringLiteral("4101051990%1").arg(i, 8, 10, QLatin1Char('0')); }

// The pool of 5,000 persons and, for the stages, their 5,000 applications
// to vacancy J2 with training open (medical check passed).
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    OperatorInfo.OprName = QStringLiteral("招聘员");
    // Rows left by an earlier run would break the count of exactly kPersons that the invitation
    // check expects.
    for (const char* t : {"B_PrsAppJob", "B_AppJob", "b_jobinfo"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    QSqlDatabase db = Connection();
    // One transaction around the 10,000 inserts avoids a commit per row.
    db.transaction();
    QSqlQuery p(db), a(db);
    p.prepare(QStringLiteral("insert into B_PrsAppJob (PrsID,PrsCode,PrsName,Sex,HKKind,ArchID,ArchName,ImportCode,WorkStation) "
                             "values (?,?,?,'男','城镇','P00001','华信劳务','B2026-11','焊工')"));
    a.prepare(QStringLiteral("insert into B_AppJob (JobID,PrsID,PrsCode,PrsName,Pass1,Pass2) values ('J2',?,?,?,'1','1')"));
    bool ok = true;
    for (int i = 0; ok && i < kPersons; ++i) {
        const QString prs = QStringLiteral("JA%1").arg(i, 6, 10, QLatin1Char('0'));
        // Both statements have the same three placeholders in the same order (person, code, name),
        // so one loop binds both, and the pool row and its application carry the same PrsID.
        for (QSqlQuery* q : {&p, &a}) {
            q->addBindValue(prs);
            q->addBindValue(code(i));
            q->addBindValue(QStringLiteral("求职者%1").arg(i));
            ok = ok && q->exec();
        }
    }
    // The statistics are gathered after the commit, so they describe the filled tables and the
    // planner does not work from the emptied ones.
    return ok && db.commit() && run(QStringLiteral("analyze"));
}

// The ids are read back instead of assumed to be 1 to 5000, because deleting rows need not restart
// the numbering.
QList<QVariant> poolIds()
{
    QList<QVariant> ids;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("select ID from B_PrsAppJob order by ID"));
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// Gives every J2 application the same new value, together with the row id and the person's name
// that the save function takes.
std::vector<applications::TStageChange> stageChanges(const QString& value)
{
    std::vector<applications::TStageChange> out;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("select ID,PrsName from B_AppJob where JobID='J2' order by ID"));
    while (q.next())
        out.push_back({q.value(0).toLongLong(), value, q.value(1).toString()});
    return out;
}

void inviteMeasure(benchmark::State& state, bool pg, bool viaLogic)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Read once, outside the timed loop; the pool does not change between rounds.
    const QList<QVariant> ids = poolIds();
    // The plain SQL below repeats these five values as literals. Change both together, or the two
    // paths no longer write the same rows.
    const vacancies::TJobRef job{QStringLiteral("J1"), QStringLiteral("Z00001"), QStringLiteral("华信劳务"),
                                 QStringLiteral("劳务派遣"), QStringLiteral("焊工")};
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the previous round's invitations off the clock, so each round inserts the full
        // 5,000. The J2 applications stay, which keeps the table from being empty.
        run(QStringLiteral("delete from B_AppJob where JobID='J1'"));
        state.ResumeTiming();
        bool ok = false;
        if (viaLogic) {
            // A partial result counts as a failure: 4,999 invited would be reported as an error
            // and not as a fast run.
            ok = vacancies::SendInvitations(job, ids).invited == kPersons;
        } else {
            QSqlDatabase db = Connection();
            db.transaction();
            // One insert-select copies the whole pool. The select list must follow the column list
            // position by position, with the job's literals in third to seventh place.
            ok = run(QStringLiteral(
                     "insert into B_AppJob (PrsID,PrsName,JobID,UnitID,UnitName,JobType,WorkStation,Exper,ArchID,ArchName,"
                     "ImportCode,SendDate,PrsCode,Sex,Birthday,Nation,PrsStatus,Laborform,HKKind,HKAddress,LiveAddress,boolMarry,"
                     "PolityVisage,Native,InsureCode,WorkAge,WorkDate,GraduteSchool,GraduteDate,HighestEdu,SpecName,Address,Post,"
                     "HomeAddress,Mobile,HomePhone,Email,WorkHis,WorkDirection,Features,ByTime,ByOprName) select PrsID,PrsName,"
                     "'J1','Z00001','华信劳务','劳务派遣','焊工',Exper,ArchID,ArchName,ImportCode,SendDate,PrsCode,Sex,Birthday,"
                     "Nation,PrsStatus,Laborform,HKKind,HKAddress,LiveAddress,BoolMarry,PolityVisage,Native,InsureCode,WorkAge,"
                     "WorkDate,GraduteSchool,GraduteDate,HighestEdu,SpecName,Address,Post,HomeAddress,Mobile,HomePhone,Email,"
                     "WorkHis,WorkDirection,Features,'2026-12-15','招聘员' from B_PrsAppJob"))
                 && db.commit();
        }
        if (!ok)
            state.SkipWithError("not invited");
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    // Comes before dir leaves scope, so the connection is let go before the temporary directory is
    // deleted.
    DM->Disconnect();
}

void stageMeasure(benchmark::State& state, bool pg, bool viaLogic)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Rounds alternate 1, 0, 1 and so on, so a save has a changed flag to write in every row
        // and cannot gain from finding the value already there.
        const QString value = (++round % 2) ? QStringLiteral("1") : QStringLiteral("0");
        // Built while the clock is paused, because it reads 5,000 rows from the database.
        const std::vector<applications::TStageChange> changes = stageChanges(value);
        state.ResumeTiming();
        bool ok = false;
        if (viaLogic) {
            // Stage "3" corresponds to the Pass3 column that the SQL path updates.
            ok = applications::SaveStageChanges(QStringLiteral("3"), changes).ok;
        } else {
            QSqlDatabase db = Connection();
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("update B_AppJob set Pass3=? where JobID='J2'"));
            q.addBindValue(value);
            ok = q.exec() && db.commit();
        }
        if (!ok)
            state.SkipWithError("not saved");
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    DM->Disconnect();
}

// The sheet matched against the loaded list (the sheet's load excluded).
void BM_StageImport(benchmark::State& state)
{
    std::vector<applications::TLoadedApplication> loaded;
    dataimport::SheetCells cells;
    // The first row is the heading that names the code column; the persons follow from the second
    // row on.
    cells.rows.push_back({QStringLiteral("身份证号")});
    for (int i = 0; i < kPersons; ++i) {
        loaded.push_back({code(i), QString()});
        // The sheet runs backwards against the loaded list: its first person row holds code 4999
        // and its last code 0. Matching by position would therefore not work.
        cells.rows.push_back({code(kPersons - 1 - i)});
    }
    for (auto _ : state) {
        const std::vector<int> rows = applications::StageImportRows(QStringLiteral("3"), loaded, cells);
        if (int(rows.size()) != kPersons)
            state.SkipWithError("not matched");
        // Keeps the optimizer from dropping a result that is otherwise read for its size alone.
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
}

void BM_Invite(benchmark::State& state, bool pg) { inviteMeasure(state, pg, true); }
void BM_InviteSetBasedSql(benchmark::State& state, bool pg) { inviteMeasure(state, pg, false); }
void BM_StageSave(benchmark::State& state, bool pg) { stageMeasure(state, pg, true); }
void BM_StageSaveSetBasedSql(benchmark::State& state, bool pg) { stageMeasure(state, pg, false); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_InviteSetBasedSql", BM_InviteSetBasedSql, 5);
    bench::RegisterPerEngine("BM_Invite", BM_Invite, 5);
    bench::RegisterPerEngine("BM_StageSaveSetBasedSql", BM_StageSaveSetBasedSql, 5);
    bench::RegisterPerEngine("BM_StageSave", BM_StageSave, 5);
    // Registered once and not per engine, since the matching touches no database.
    bench::Register([] {
        benchmark::RegisterBenchmark("BM_StageImport", BM_StageImport)->Unit(benchmark::kMillisecond)->Iterations(5);
    });
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
