// 变动确认 over 5,000 submitted add rows of one kind, each person with a
// month-list and a back-payment row, beside the same writes done as plain
// set-based SQL (one statement per table).
// Run: build-rel/bin/bench_prs_change   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "insurance/logic/prs_change.h"
#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Each benchmark seeds this many submitted changes, one per person, together with one month-list
// row and one back-payment row for that person. prepare() fails unless exactly this many change
// IDs come back, and confirmedAll() compares its counts with the same number, so seeding and
// checking move together when it is changed.
constexpr int kRows = 5000;
// IDs of the seeded change rows as text, in ID order. prepare() fills the list and
// BM_ConfirmChanges passes it whole to the confirmation; BM_SetBasedSql finds the same rows by
// their flags instead.
QStringList g_ids;

bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// Builds the starting state for one benchmark call. The directory belongs to the caller because
// the SQLite file lives in it and must outlast every round.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    QSqlDatabase db = Connection();
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("专员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // Both the ID check below and confirmedAll() count whole tables, so rows left from an earlier
    // run would make them fail or mislead.
    for (const char* t : {"E_UnitPerson", "B_A03PrsChange", "B_A03MonthPrs", "B_A03MonthBK"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    // One transaction holds all 20,000 inserts (four for each of 5,000 persons), which spares a
    // commit per row.
    db.transaction();
    QSqlQuery p(db), c(db), m(db), b(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,PrsCode,PrsState) values (?,?,'U1',?,'在职')"));
    // BoolDo is '1' while boolEffect is left unset; the set-based statements read an unset flag as
    // '0', so these rows count as submitted and not yet in effect.
    c.prepare(QStringLiteral("insert into B_A03PrsChange (UnitID,PrsID,PrsName,PrsCode,TheMonth,AddDelType,ChangeType,BoolDo,"
                             "PrsInsureCode,WageBasic,UnitRate,PrsRate) values ('U1',?,?,?,'202403','增加','新增','1',?,5200,0.5,0.5)"));
    m.prepare(QStringLiteral("insert into B_A03MonthPrs (UnitID,TheMonth,PrsID,boolInsure) values ('U1','202403',?,'0')"));
    b.prepare(QStringLiteral("insert into B_A03MonthBK (Unitid,TheMonth,PrsID,boolEffect) values ('U1','202403',?,'0')"));
    for (int i = 0; i < kRows; ++i) {
        // The number is padded to six digits, so i = 42 gives P000042. The same value goes into
        // all four tables and is what joins them.
        const QString prs = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString code = QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'));
        // Values are bound by position, so the order of these calls must follow the question marks
        // of each statement.
        p.addBindValue(prs);
        p.addBindValue(QStringLiteral("员工%1").arg(i));
        p.addBindValue(code);
        c.addBindValue(prs);
        c.addBindValue(QStringLiteral("员工%1").arg(i));
        c.addBindValue(code);
        c.addBindValue(QStringLiteral("N%1").arg(i));
        m.addBindValue(prs);
        b.addBindValue(prs);
        if (!p.exec() || !c.exec() || !m.exec() || !b.exec())
            return false;
    }
    if (!db.commit())
        return false;
    // The list outlives a benchmark call and prepare() runs again in the next one; without
    // clearing, old IDs would be added to and the size check would fail.
    g_ids.clear();
    QSqlQuery ids(db);
    ids.exec(QStringLiteral("select ID from B_A03PrsChange order by ID"));
    while (ids.next())
        g_ids << ids.value(0).toString();
    return g_ids.size() == kRows;
}

// Back to submitted, before the next round.
void reset()
{
    Connection().transaction();
    // The set-based statements pick rows whose boolEffect is '0', so without this the second round
    // would find nothing to do.
    run(QStringLiteral("update B_A03PrsChange set boolEffect='0',boolSucceed='0',EffectDate=null,EffectOprName=null"));
    // Clearing boolA03 matters for the check as well: a value left from the previous round would
    // let confirmedAll() pass although the new round wrote nothing.
    run(QStringLiteral("update E_UnitPerson set boolA03=null,PrsA03Code=null,A03Basic=null,A03Fixed=null"));
    run(QStringLiteral("update B_A03MonthPrs set boolInsure='0'"));
    run(QStringLiteral("update B_A03MonthBK set boolEffect='0'"));
    Connection().commit();
}

bool confirmedAll()
{
    return GetFieldValue(QStringLiteral("select count(*) from E_UnitPerson where boolA03='1'"), QString()).toInt() == kRows &&
           GetFieldValue(QStringLiteral("select count(*) from B_A03MonthBK where boolEffect='1'"), QString()).toInt() == kRows;
}

void BM_ConfirmChanges(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        if (!prschange::ConfirmChanges(QStringLiteral("A03"), g_ids).ok) {
            state.SkipWithError("not confirmed");
            break;
        }
        // The counting and the reset stay off the clock, so only the confirmation itself is
        // measured.
        state.PauseTiming();
        if (!confirmedAll()) {
            state.SkipWithError("not every row was confirmed");
            break;
        }
        reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // Disconnects before the temporary directory goes out of scope and removes the database file.
    DM->Disconnect();
}

void BM_SetBasedSql(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // The fragment starts at "from" so that it can follow both a selected column and "select 1" in
    // an exists test. Its %1 takes the name of the table being updated, which ties the subquery to
    // the current row.
    const QString sub = QStringLiteral("from B_A03PrsChange c where c.PrsID=%1.PrsID and coalesce(c.BoolDo,'0')='1' and "
                                       "coalesce(c.boolEffect,'0')='0' and coalesce(c.boolCancel,'0')='0'");
    const QString person = sub.arg(QStringLiteral("E_UnitPerson"));
    // The month tables are keyed by person and month, so they need this extra condition; a person
    // has a single seeded change, which keeps each subquery to one row.
    const QString month = sub.arg(QStringLiteral("B_A03MonthPrs")) + QStringLiteral(" and c.TheMonth=B_A03MonthPrs.TheMonth");
    const QString bk = sub.arg(QStringLiteral("B_A03MonthBK")) + QStringLiteral(" and c.TheMonth=B_A03MonthBK.TheMonth");
    for (auto _ : state) {
        QSqlDatabase db = Connection();
        db.transaction();
        // The single arg() call replaces every %1 in the statement, so all the columns and the
        // exists test use the same condition.
        bool ok = run(QStringLiteral("update E_UnitPerson set boolA03='1',PrsA03Code=(select c.PrsInsureCode %1),"
                                     "A03Basic=(select c.WageBasic %1),PrsA03State=(select c.ChangeType %1),"
                                     "AgedBookState=(select c.AgedBookState %1),A03UnitRate=(select c.UnitRate %1),"
                                     "A03PrsRate=(select c.PrsRate %1),A03SubType=(select c.InsureSubType %1) "
                                     "where exists (select 1 %1)")
                          .arg(person));
        ok = ok && run(QStringLiteral("update B_A03MonthPrs set boolInsure='1',PrsInsureCode=(select c.PrsInsureCode %1),"
                                      "InsureBasic=(select c.WageBasic %1),PrsInsureState=(select c.ChangeType %1),"
                                      "InsureUnitRate=(select c.UnitRate %1),InsurePrsRate=(select c.PrsRate %1),"
                                      "InsureSubType=(select c.InsureSubType %1) where exists (select 1 %1)")
                                .arg(month));
        ok = ok && run(QStringLiteral("update B_A03MonthBK set boolEffect='1',EffectDate='2024-05-01',EffectOprName='专员' "
                                      "where exists (select 1 %1)")
                                .arg(bk));
        // Has to run after the first update, because it reads the boolA03 set there, and before
        // the next one, because it selects changes not yet in effect. With boolA03 at '1' it takes
        // PrsOtherPay from the first A03 row of D_InsureType, or 0 when there is none.
        ok = ok && run(QStringLiteral("update E_UnitPerson set A03Fixed=case when coalesce(boolA03,'0')='0' then 0 else "
                                      "coalesce((select PrsOtherPay from D_InsureType where InsureID='A03' order by ID limit 1),0) "
                                      "end where exists (select 1 from B_A03PrsChange c where c.PrsID=E_UnitPerson.PrsID and "
                                      "coalesce(c.boolEffect,'0')='0')"));
        // Comes last because every statement above finds its rows through boolEffect still being
        // '0'.
        ok = ok && run(QStringLiteral("update B_A03PrsChange set boolSucceed='1',boolEffect='1',EffectDate='2024-05-01',"
                                      "EffectOprName='专员' where coalesce(boolEffect,'0')='0'"));
        // The commit is inside the timed part, as it belongs to the cost of the writes.
        ok = ok && db.commit();
        state.PauseTiming();
        if (!ok || !confirmedAll()) {
            state.SkipWithError("not every row was confirmed");
            break;
        }
        reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    // Qt's SQL drivers need an application object, so it is created before any database is opened
    // and outlives the deletion of DM below.
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_SetBasedSql", BM_SetBasedSql, 5);
    bench::RegisterPerEngine("BM_ConfirmChanges", BM_ConfirmChanges, 5);
    // The calls above only queue their benchmarks; this registers them, so it must follow them and
    // precede the run.
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
