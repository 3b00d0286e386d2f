// 转出登记 of 1,000 ticked terminated persons with 3 materials each through
// the logic (the four leave checks, the registration, the termination row,
// the person and the materials, in one transaction), beside the same work as
// four EXISTS queries over an id table and set-based inserts and updates in
// one transaction. Each iteration starts from the same data (not timed).
// Run: build-rel/bench/bench_arch_out   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "archives/logic/arch_out.h"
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
// reset() gives the numbers 0 to 999 to the terminated persons, and registered() expects this many
// transfer rows afterwards, so both follow this constant.
constexpr int kTicked = 1000;
constexpr int kOthers = 20000;   // persons at work, some with loans, fees and insurance
// The tables the benchmark reads or writes, dropped, created and analyzed in this order by
// reset(). Each name has to be a declared schema, because reset() dereferences the lookup result
// directly.
const QStringList kTables = {QStringLiteral("E_UnitPerson"),  QStringLiteral("B_ContractStop"),
                             QStringLiteral("B_PrsArchOut"),  QStringLiteral("B_PrsOutArch"),
                             QStringLiteral("B_PrsArchLend"), QStringLiteral("B_PrsFeeInOut")};

// Both benchmarks use this one input, so they write the same unit, reason and materials. The
// number of materials is tied to the factor 3 in registered(): adding a fourth here without
// changing it there would end every run as "not registered".
archout::TOutInput outInput()
{
    archout::TOutInput in;
    in.zcUnitName = QStringLiteral("市人才交流中心");
    in.reason = QStringLiteral("调出");
    in.remark = QStringLiteral("批量");
    // The third value links a material to its parent: 0101 hangs under 01, while 01 and 02 carry
    // 0.
    in.materials = {{QStringLiteral("01"), QStringLiteral("学历证明"), QStringLiteral("0"), QString()},
                    {QStringLiteral("0101"), QStringLiteral("毕业证书"), QStringLiteral("01"), QStringLiteral("原件")},
                    {QStringLiteral("02"), QStringLiteral("体检表"), QStringLiteral("0"), QString()}};
    return in;
}

// Runs a prepared query whose values are already bound. The benchmark itself only reports "no
// data" when seeding fails, so the text printed here is where the cause can be found.
bool exec(QSqlQuery& q)
{
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

// Fresh tables: the first kTicked persons terminated (a stopped row each),
// the others at work, every tenth of them with a loan, a fee and insurance.
bool reset()
{
    QSqlDatabase db = Connection();
    const schema::Engine engine = schema::EngineOf(db);
    QSqlQuery q(db);
    for (const QString& table : kTables) {
        q.exec(QStringLiteral("drop table if exists ") + table);
        // A table can need several statements on an engine, so each one is run in turn and the
        // first failure ends the reset.
        for (const QString& sql : schema::CreateTableSql(*schema::Declared().find(table), engine))
            if (!q.exec(sql)) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                return false;
            }
    }
    // One transaction covers all 26,000 seed rows (21,000 persons, 1,000 stops, 2,000 loans and
    // 2,000 fees); committing each insert on its own would make every iteration's setup far
    // slower.
    db.transaction();
    QSqlQuery person(db), stop(db), lend(db), fee(db);
    // The five placeholders are PrsID, PrsName, PrsCode, PrsState and boolA01, in the order they
    // are bound in the loop. The fixed address does not contain the text the fourth set-based
    // check looks for.
    person.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,Sex,UnitID,UnitName,PrsState,ArchCode,"
                                  "ArchNeed,ArchType,HKAddress,boolA01) values (?,?,?,'男','U00001','单位',?,'A-1','已新建',"
                                  "'正规','本市城区',?)"));
    // boolStop is '1' because the set-based update only marks stopped rows.
    stop.prepare(QStringLiteral("insert into B_ContractStop (UnitID,UnitName,PrsID,PrsName,boolStop,stopdate) values "
                                "('U00001','单位',?,?,'1','2026-11-30')"));
    // In effect, not returned and not cancelled: exactly the state the first set-based check
    // treats as an open loan.
    lend.prepare(QStringLiteral("insert into B_PrsArchLend (PrsID,PrsName,boolEffect,boolReturn,boolCancel) values "
                                "(?,?,'1','0','0')"));
    // Submitted but neither in effect nor cancelled, which is what the second set-based check
    // searches for.
    fee.prepare(QStringLiteral("insert into B_PrsFeeInOut (PrsID,PrsName,boolSubmit,boolEffect,boolCancel) values "
                               "(?,?,'1','0','0')"));
    for (int i = 0; i < kTicked + kOthers; ++i) {
        // Zero-padded to six digits, so 42 becomes P000042 and IDs stay unique and of equal
        // length.
        const QString prsId = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("姓名") + prsId;
        const bool ticked = i < kTicked;
        // Number 10 is ticked and therefore stays free, while 1010 is bound. This gives the checks
        // 2,000 bound persons to search past, none of them ticked; a single bound ticked person
        // would make the whole registration fail.
        const bool bound = !ticked && i % 10 == 0;
        // Values are bound by position, so the calls must keep the order of the placeholders.
        // Running the query starts the positions again for the next row.
        person.addBindValue(prsId);
        person.addBindValue(name);
        person.addBindValue(QStringLiteral("110105198501%1").arg(i, 6, 10, QLatin1Char('0')));
        person.addBindValue(ticked ? QStringLiteral("离职") : QStringLiteral("在职"));
        person.addBindValue(bound ? QStringLiteral("1") : QStringLiteral("0"));
        if (!exec(person))
            return false;
        if (ticked) {
            stop.addBindValue(prsId);
            stop.addBindValue(name);
            if (!exec(stop))
                return false;
        } else if (bound) {
            // Both statements take the same two values, PrsID and PrsName, so one loop fills the
            // loan and the fee.
            for (QSqlQuery* row : {&lend, &fee}) {
                row->addBindValue(prsId);
                row->addBindValue(name);
                if (!exec(*row))
                    return false;
            }
        }
    }
    if (!db.commit())
        return false;
    // Newly filled tables have no planner statistics yet; gathering them here, outside the timed
    // part, lets both variants run with plans that fit the data.
    for (const QString& table : kTables)
        q.exec(QStringLiteral("analyze ") + table);
    return true;
}

// Reads back the stop rows with the IDs the database gave them. No filter is needed, since reset()
// writes stop rows for ticked persons only.
QList<archout::TCandidate> ticked()
{
    QList<archout::TCandidate> out;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("select ID,PrsID,PrsName from B_ContractStop order by ID"));
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

// Creates the shared data module on first use and reuses it for later benchmarks; main() deletes
// it. The database file path lies in dir, so dir must outlive the connection: the benchmarks
// declare it first and disconnect before it goes out of scope.
bool connect(bool pg, QTemporaryDir& dir)
{
    if (!DM)
        DM = new TDM();
    QString err;
    // The operator has to be set before any registration, because OprName is written into the rows
    // as the person who made them.
    OperatorInfo.OprName = QStringLiteral("管理员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
    return DM->Connect(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db")), 10, &err);
}

// Checks the outcome by row counts: 1,000 transfers and 3,000 materials. It does not look at the
// flags set on the persons or stop rows.
bool registered()
{
    return GetValue(QStringLiteral("select count(*) from B_PrsOutArch")).toInt() == 3 * kTicked &&
           GetValue(QStringLiteral("select count(*) from B_PrsArchOut")).toInt() == kTicked;
}

// Times RegisterOut() alone. The clock is stopped while the tables are rebuilt and the candidates
// read, and again while the result is counted.
void BM_RegisterOut(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const archout::TOutInput input = outInput();
    for (auto _ : state) {
        state.PauseTiming();
        if (!reset()) {
            // SkipWithError() only marks the run as failed and does not leave the loop, so each
            // failure needs its own break.
            state.SkipWithError("no data");
            break;
        }
        const QList<archout::TCandidate> rows = ticked();
        state.ResumeTiming();
        QString message;
        if (!archout::RegisterOut(rows, input, &message)) {
            state.SkipWithError(qPrintable(message));
            break;
        }
        state.PauseTiming();
        if (!registered()) {
            state.SkipWithError("not registered");
            break;
        }
        // The clock must be running again here, because the next iteration begins by pausing it.
        state.ResumeTiming();
    }
    DM->Disconnect();
}

// The comparison run: the same candidates and input, but each step is one statement over all
// ticked rows, which are found through an id table instead of being handled person by person.
void BM_RegisterOutSetBased(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!connect(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const archout::TOutInput input = outInput();
    // Completes any condition that ends in a column name, so every statement below is limited to
    // the same ticked stop rows.
    const QString in = QStringLiteral(" in (select ID from t_bench_out)");
    // a person of the ticked rows bound by a check
    const QString bound = QStringLiteral("select 1 from B_ContractStop c join E_UnitPerson p on p.PrsID=c.PrsID where c.ID") +
                          in + QStringLiteral(" and ");
    // One query for each reason a person may not leave: an open loan, an unsettled fee, a running
    // insurance or a matching address. The coalesce calls make an empty flag count as '0', so a
    // loan whose boolReturn is null is still open. The address check has to end in its
    // placeholder, since the loop below recognises it by that.
    const QStringList checks = {
        bound + QStringLiteral("exists (select 1 from B_PrsArchLend l where l.PrsID=c.PrsID and coalesce(l.boolEffect,'0')='1' "
                               "and coalesce(l.boolReturn,'0')<>'1' and coalesce(l.boolCancel,'0')<>'1')"),
        bound + QStringLiteral("exists (select 1 from B_PrsFeeInOut f where f.PrsID=c.PrsID and coalesce(f.boolSubmit,'0')='1' "
                               "and coalesce(f.boolEffect,'0')<>'1' and coalesce(f.boolCancel,'0')<>'1')"),
        bound + QStringLiteral("'1' in (coalesce(p.boolA01,'0'),coalesce(p.boolA02,'0'),coalesce(p.boolA03,'0'),"
                               "coalesce(p.boolA04,'0'),coalesce(p.boolA05,'0'),coalesce(p.boolA06,'0'))"),
        bound + QStringLiteral("p.HKAddress like ?")};
    for (auto _ : state) {
        state.PauseTiming();
        if (!reset()) {
            state.SkipWithError("no data");
            break;
        }
        QList<QVariant> ids;
        for (const archout::TCandidate& c : ticked())
            ids << c.contractStopId;
        // The clock covers the server date, the id table, the checks and the writes, but not the
        // reading of the IDs.
        state.ResumeTiming();
        const QString today = GetServerDate();
        QString error;
        // The lambda returns false at the first step that fails and leaves the reason in e, so all
        // checks and writes succeed or fail as one unit.
        const bool ok = RunInTransaction(
            [&](QString* e) {
                // This must come first, because every check and write below selects from this
                // table.
                if (!idtable::Write(QStringLiteral("t_bench_out"), ids, e))
                    return false;
                for (const QString& check : checks) {
                    bool read = false;
                    // Only the address check takes a value; the other three run with an empty
                    // parameter list.
                    const SqlParams params = check.endsWith(QLatin1Char('?')) ? SqlParams{QStringLiteral("%集体%")} : SqlParams{};
                    // A valid value means that at least one ticked person is bound, and one row is
                    // enough to know it. The read flag tells a query that found nothing from one
                    // that could not run; the latter also stops the registration.
                    if (GetValue(check + QStringLiteral(" limit 1"), params, &read).isValid() || !read) {
                        *e = QStringLiteral("bound");
                        return false;
                    }
                }
                // The chain stops at the first failure. The stop rows are marked, then one
                // transfer row per person is copied from the person's data, then the persons are
                // flagged. The seven values of the insert fill the unit ID (left empty), unit
                // name, reason, remark, month, date and operator. ContractStopID keeps the stop
                // row's ID, which the material insert needs to find the new transfers.
                if (!ExecQuiet(QStringLiteral("update B_ContractStop set boolZC='1',ZCByDate=?,ZCByOprName=? where ID") + in +
                                   QStringLiteral(" and coalesce(boolStop,'0')='1' and coalesce(boolZC,'0')<>'1'"),
                               {today, OperatorInfo.OprName}, e) ||
                    !ExecQuiet(QStringLiteral("insert into B_PrsArchOut (UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,ZCUnitID,"
                                              "ZCUnitName,ZCReason,Remark,boolSubmit,ArchCode,ArchNeed,ArchType,TheMonth,ByDate,"
                                              "ByOprName,boolEffect,boolCancel,ContractStopID) select p.UnitID,p.UnitName,"
                                              "p.PrsID,p.PrsCode,p.PrsName,p.Sex,?,?,?,?,'1',p.ArchCode,p.ArchNeed,p.ArchType,?,"
                                              "?,?,'0','0',c.ID from B_ContractStop c join E_UnitPerson p on p.PrsID=c.PrsID "
                                              "where c.ID") +
                                   in,
                               {QString(), input.zcUnitName, input.reason, input.remark, GetServerMonth(), today,
                                OperatorInfo.OprName},
                               e) ||
                    !ExecQuiet(QStringLiteral("update E_UnitPerson set boolZC='1' where PrsID in (select PrsID from "
                                              "B_ContractStop where ID") +
                                   in + QStringLiteral(")"),
                               {}, e))
                    return false;
                // Each pass adds one material for all 1,000 persons, so three statements write
                // 3,000 rows. It has to follow the transfer insert, whose generated IDs become
                // ArchOutID.
                for (const archout::TMaterial& m : input.materials)
                    if (!ExecQuiet(QStringLiteral("insert into B_PrsOutArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,"
                                                  "boolSubmit,ByDate,ByOprName,Remark,ArchOutID) select PrsID,?,?,?,'1','1',?,"
                                                  "?,?,ID from B_PrsArchOut where ContractStopID") +
                                       in,
                                   {m.typeId, m.typeName, m.superTypeId, today, OperatorInfo.OprName, m.remark}, e))
                        return false;
                // Dropping the table belongs to the transaction and the measured time, and a
                // failure here fails the run too.
                return idtable::Drop(QStringLiteral("t_bench_out"), e);
            },
            &error, TransactionGuard::AllOrNothing);
        if (!ok) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.PauseTiming();
        if (!registered()) {
            state.SkipWithError("not registered");
            break;
        }
        state.ResumeTiming();
    }
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    // Qt needs an application object to load its database drivers, so it is created before any
    // connection is opened.
    QCoreApplication app(argc, argv);
    // reset() builds the tables from the declared schemas, so they must be registered before a
    // benchmark runs.
    RegisterAllSchemas();
    bench::RegisterPerEngine("BM_RegisterOutSetBased", BM_RegisterOutSetBased, 3);
    bench::RegisterPerEngine("BM_RegisterOut", BM_RegisterOut, 3);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleted while the application object still exists. If no benchmark created the module,
    // deleting a null pointer does nothing.
    delete DM;
    return 0;
}
