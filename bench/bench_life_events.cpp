// Contract renewal and termination of 2,000 persons through the logic (one
// transaction, person by person, recording what each registration closed and
// inserted), beside the same writes as a few set-based statements in one
// transaction. Each iteration starts from the same data (not timed).
// Run: build-rel/bench/bench_life_events   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_support.h"
#include "clients/logic/life_events.h"
#include "foundation/data_module.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lifeevents;
using namespace prsstore;

namespace {
// The first kPersons numbers belong to the measured company; reset() and companyPersons() both
// rely on that.
constexpr int kPersons = 2000;
// They make the statements find 2,000 persons among 22,000 instead of touching whole tables.
constexpr int kOthers = 20000;   // persons of other companies
// reset() numbers the other companies from U00002 to U00301, so none of them shares this id.
const QString kUnit = QStringLiteral("U00001");
// reset() rebuilds just these tables. A table that one of the measured paths starts writing to
// belongs here, or its rows pile up from one iteration to the next.
const QStringList kTables = {QStringLiteral("E_UnitPerson"), QStringLiteral("E_PrsContract"), QStringLiteral("B_ContractCheck"),
                             QStringLiteral("B_PrsArch"),    QStringLiteral("B_ContractStop"), QStringLiteral("E_UnitPrsRela")};

// Binds params to the question marks in their order. A failure is printed together with its
// statement, because the set-based benchmarks report just a general text.
bool exec(QSqlQuery& q, const QString& sql, const SqlParams& params = {})
{
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Fresh tables: the company's persons (each with an open period, a pending
// termination and a relation row) among persons of other companies.
bool reset()
{
    // Called with the timer stopped before every iteration, since a renewal or termination uses up
    // the open rows it works on.
    QSqlDatabase db = Connection();
    const schema::Engine engine = schema::EngineOf(db);
    QSqlQuery q(db);
    for (const QString& table : kTables) {
        q.exec(QStringLiteral("drop table if exists ") + table);
        // A declaration can yield several statements, all of which must succeed. The lookup is
        // dereferenced without a test, so every name in kTables has to be declared, which main()
        // arranges before any benchmark runs.
        for (const QString& sql : schema::CreateTableSql(*schema::Declared().find(table), engine))
            if (!q.exec(sql)) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                return false;
            }
    }
    // One transaction for 22,000 persons with four rows each, 88,000 inserts in all.
    db.transaction();
    QSqlQuery person(db), contract(db), stop(db), rela(db);
    person.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,PrsState,Sex,SendDate,"
                                  "ContractType,ContractBeginDate,ContractEndDate) values (?,?,?,?,'单位','在职','男',"
                                  "'2020-01-01','固定期限','2024-01-01','2025-12-31')"));
    // The stop mark is not filled in; the set-based renewal reads a missing mark as '0' and so
    // takes the period as open.
    contract.prepare(QStringLiteral("insert into E_PrsContract (PrsID,UnitID,ContractBeginDate,ContractEndDate) values "
                                    "(?,?,'2024-01-01','2025-12-31')"));
    // Not marked as stopped either, which is what makes the termination pending for the set-based
    // update.
    stop.prepare(QStringLiteral("insert into B_ContractStop (PrsID,PrsCode,PrsName,UnitID) values (?,?,?,?)"));
    rela.prepare(QStringLiteral("insert into E_UnitPrsRela (PrsID,UnitID,PrsState) values (?,?,'在职')"));
    for (int i = 0; i < kPersons + kOthers; ++i) {
        const QString prsId = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        // Person 2000 gets 2+200 and so U00202; the others are spread over 300 companies.
        const QString unit = i < kPersons ? kUnit : QStringLiteral("U%1").arg(2 + i % 300, 5, 10, QLatin1Char('0'));
        // The four statements share one pass: person id first, company last. Two of them take name
        // and code in between, in opposite order: name then code for person, code then name for
        // stop.
        for (QSqlQuery* s : {&person, &contract, &stop, &rela}) {
            s->addBindValue(prsId);
            if (s == &person || s == &stop) {
                s->addBindValue(s == &person ? QStringLiteral("姓名") + prsId : QStringLiteral("ID") + prsId);
                s->addBindValue(s == &person ? QStringLiteral("ID") + prsId : QStringLiteral("姓名") + prsId);
            }
            s->addBindValue(unit);
            if (!s->exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(s->lastError().text()));
                return false;
            }
        }
    }
    if (!db.commit())
        return false;
    // The tables are new after each reset and have no statistics, so they are analyzed once the
    // rows are committed.
    for (const QString& table : kTables)
        q.exec(QStringLiteral("analyze ") + table);
    return true;
}

// Builds the ids by the same pattern as reset(), P000000 to P001999, so the lists stay valid
// although the tables are rebuilt.
QStringList companyPersons()
{
    QStringList ids;
    for (int i = 0; i < kPersons; ++i)
        ids << QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
    return ids;
}

// Sets up the connection and the operator but no data; that is left to reset(). DM is created on
// the first call, used again by the later benchmarks and deleted in main().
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

void BM_Renewal(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const QStringList ids = companyPersons();
    for (auto _ : state) {
        // Pausing at the start of the iteration keeps the rebuild out of the measured time, the
        // first one included.
        state.PauseTiming();
        if (!reset()) {
            state.SkipWithError("no data");
            break;
        }
        state.ResumeTiming();
        QString error;
        // The new period starts on 2026-01-01, the day after the loaded contracts end. The
        // set-based version binds the same two dates.
        if (!RegisterRenewals(ids, {QDate(2026, 1, 1), QDate(2028, 12, 31), true}, &error))
            state.SkipWithError(qPrintable(error));
    }
    DM->Disconnect();
}

void BM_RenewalSetBased(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Read once before the loop, so asking for the date is not part of the measured time.
    const QString today = GetServerDate();
    // Has one placeholder for the company, bound after the values of the statement it is added to.
    const QString in = QStringLiteral(" in (select PrsID from E_UnitPerson where UnitID=?)");
    for (auto _ : state) {
        state.PauseTiming();
        if (!reset()) {
            state.SkipWithError("no data");
            break;
        }
        state.ResumeTiming();
        QSqlDatabase db = Connection();
        db.transaction();
        QSqlQuery q(db);
        // The order matters. Open periods are closed before the new ones are inserted, or the new
        // ones would be closed as well. The check rows copy the old dates from E_UnitPerson, so
        // they are written before the update puts 2026-01-01 and 2028-12-31 there. The chain stops
        // at the first failure.
        const bool ok =
            exec(q, QStringLiteral("update E_PrsContract set boolStop='1',ContractStopDate=? where coalesce(boolStop,'0')='0' and PrsID") + in,
                 {today, kUnit}) &&
            exec(q, QStringLiteral("insert into B_ContractCheck (UnitID,UnitName,PrsID,PrsName,sex,birthday,workdate,ContractType,"
                                   "SendDate,FContractBeginDate,FContractEndDate,ContractBeginDate,ContractEndDate,ContractSignDate,"
                                   "ContractCheckDate,CheckPrs,ByTime,ByOprName) select UnitID,UnitName,PrsID,PrsName,Sex,Birthday,"
                                   "WorkDate,'固定期限',SendDate,ContractBeginDate,ContractEndDate,?,?,?,?,?,?,? from E_UnitPerson "
                                   "where UnitID=?"),
                 {QStringLiteral("2026-01-01"), QStringLiteral("2028-12-31"), QStringLiteral("2026-01-01"), today,
                  OperatorInfo.OprName, today, OperatorInfo.OprName, kUnit}) &&
            exec(q, QStringLiteral("update E_UnitPerson set ContractBeginDate=?,ContractEndDate=? where UnitID=?"),
                 {QStringLiteral("2026-01-01"), QStringLiteral("2028-12-31"), kUnit}) &&
            exec(q, QStringLiteral("insert into E_PrsContract (UnitID,PrsID,PrsName,UnitName,SubUnitName,DeptName,WorkStation,"
                                   "SendDate,ContractType,Duty,ContractBeginDate,ContractEndDate,ByTime,ByOprName) select UnitID,"
                                   "PrsID,PrsName,UnitName,SubUnitName,DeptName,WorkStation,SendDate,ContractType,Duty,?,?,?,? "
                                   "from E_UnitPerson where UnitID=?"),
                 {QStringLiteral("2026-01-01"), QStringLiteral("2028-12-31"), today, OperatorInfo.OprName, kUnit}) &&
            exec(q, QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,boolSubmit,ByDate,"
                                   "ByOprName,Remark) select PrsID,'14','劳动合同','0','1','1',?,?,? from E_UnitPerson "
                                   "where UnitID=?"),
                 {today, OperatorInfo.OprName, GetServerMonth(), kUnit});
        // The commit runs only when all statements succeeded and lies inside the measured time, as
        // writing to disk is part of the work.
        if (!ok || !db.commit())
            state.SkipWithError("set-based renewal failed");
    }
    DM->Disconnect();
}

void BM_Termination(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Built once from the same ids, names and company that reset() loads, so the rows match the
    // data of every iteration.
    QList<TStopRow> rows;
    for (const QString& id : companyPersons())
        rows.append({0, id, QStringLiteral("姓名") + id, kUnit});
    // Carries the same reason, opinion, empty remark and two March dates that the set-based
    // version binds.
    const TStopInput input{QStringLiteral("辞职"), RegulationForReason(QStringLiteral("辞职")), QStringLiteral("同意"), {},
                           QDate(2026, 3, 1), QDate(2026, 3, 2)};
    for (auto _ : state) {
        state.PauseTiming();
        if (!reset()) {
            state.SkipWithError("no data");
            break;
        }
        state.ResumeTiming();
        QString error;
        // The whole list goes into one call, as with the renewals, and the error text is passed on
        // to the benchmark's report.
        if (!CompleteTermination(rows, input, &error))
            state.SkipWithError(qPrintable(error));
    }
    DM->Disconnect();
}

void BM_TerminationSetBased(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const QString today = GetServerDate();
    // Selects by company and not by state, so it still finds the persons after the second
    // statement has set them to '离职'.
    const QString in = QStringLiteral(" in (select PrsID from E_UnitPerson where UnitID=?)");
    for (auto _ : state) {
        state.PauseTiming();
        if (!reset()) {
            state.SkipWithError("no data");
            break;
        }
        state.ResumeTiming();
        QSqlDatabase db = Connection();
        db.transaction();
        QSqlQuery q(db);
        // The last statement binds the company twice, once for its own UnitID and once for the
        // inner select. The leaving date differs by table: E_UnitPerson gets today, E_UnitPrsRela
        // gets 2026-03-01.
        const bool ok =
            exec(q, QStringLiteral("update B_ContractStop set Reason=?,fagui=?,yijian=?,Remark=?,boolStop='1',ContractStopDate=?,"
                                   "stopdate=?,stopoprname=? where coalesce(boolStop,'0')='0' and PrsID") + in,
                 {QStringLiteral("辞职"), RegulationForReason(QStringLiteral("辞职")), QStringLiteral("同意"), QString(),
                  QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02"), OperatorInfo.OprName, kUnit}) &&
            exec(q, QStringLiteral("update E_UnitPerson set PrsState='离职',unWorkReason=?,unWorkDate=?,ContractStopDate=? "
                                   "where UnitID=? and PrsState='在职'"),
                 {QStringLiteral("辞职"), today, QStringLiteral("2026-03-01"), kUnit}) &&
            exec(q, QStringLiteral("update E_UnitPrsRela set PrsState='离职',unWorkDate=? where UnitID=? and PrsID") + in,
                 {QStringLiteral("2026-03-01"), kUnit, kUnit});
        // A failed statement leaves out the commit, and the run is reported as an error instead of
        // a time.
        if (!ok || !db.commit())
            state.SkipWithError("set-based termination failed");
    }
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // reset() looks the tables up among the declared schemas, so they must be registered before
    // the first benchmark starts.
    RegisterAllSchemas();
    bench::RegisterPerEngine("BM_RenewalSetBased", BM_RenewalSetBased, 5);
    bench::RegisterPerEngine("BM_Renewal", BM_Renewal, 5);
    bench::RegisterPerEngine("BM_TerminationSetBased", BM_TerminationSetBased, 5);
    bench::RegisterPerEngine("BM_Termination", BM_Termination, 5);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the last benchmark, as all of them share this one object and merely disconnect
    // it when they finish.
    delete DM;
    return 0;
}
