// 导入 of 5,000 identity numbers into the base changes of a month, beside
// the same rows written by one prepared INSERT ... SELECT per number in one
// transaction; and the import when one client's month is submitted.
// Run: build-rel/bin/bench_month_register   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "insurance/logic/month_register.h"
#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 5000;
// Filled by prepare with the PrsCode values it stores, then read by both the import and the plain
// insert, so they work on the same numbers.
QStringList g_codes;

bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// Rebuilds the persons, the month lists and g_codes from nothing. Each benchmark calls it first,
// so a month submitted by an earlier one does not carry over on a lasting PostgreSQL database.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    QSqlDatabase db = Connection();
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("专员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    for (const char* t : {"E_UnitPerson", "B_A05MonthChangeBasic", "B_A05MonthList"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    // Persons and month lists go in under one commit, which keeps the untimed setup short.
    db.transaction();
    QSqlQuery p(db), l(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,PrsState,Sex,PrsA05Code,"
                             "A05SubType,A05Basic,A05Fixed,A05UnitRate,A05PrsRate) values (?,?,?,?,?,'在职','男',?,'城镇',5200,0,0.8,0)"));
    for (int i = 0; i < kRows; ++i) {
        // Spreads the persons evenly over 200 clients, 25 each: U000 gets i = 0, 200, 400 and so
        // on up to 4800.
        const QString unit = QStringLiteral("U%1").arg(i % 200, 3, 10, QLatin1Char('0'));
        p.addBindValue(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("员工%1").arg(i));
        p.addBindValue(unit);
        p.addBindValue(unit + QStringLiteral("公司"));
        p.addBindValue(QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("N%1").arg(i));
        if (!p.exec())
            return false;
    }
    // the month lists of the clients, none submitted
    l.prepare(QStringLiteral("insert into B_A05MonthList (UnitID,TheMonth,boolSubmit) values (?,'202403','0')"));
    for (int u = 0; u < 200; ++u) {
        l.addBindValue(QStringLiteral("U%1").arg(u, 3, 10, QLatin1Char('0')));
        if (!l.exec())
            return false;
    }
    if (!db.commit())
        return false;
    // The list is global and prepare runs more than once, so without clearing it the numbers would
    // pile up.
    g_codes.clear();
    // Must build the numbers exactly as the person insert does; 7 gives 110101199000000007 in both
    // places.
    for (int i = 0; i < kRows; ++i)
        g_codes << QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'));
    return true;
}

// An INSERT ... SELECT that matches no person still succeeds with no rows, so the plain insert
// needs this count to prove that every number was found.
bool importedAll()
{
    return GetFieldValue(QStringLiteral("select count(*) from B_A05MonthChangeBasic"), QString()).toInt() == kRows;
}

// The import; with `oneBooked` the month of one client (25 persons) is
// submitted, so that every insert leaves its persons out.
void importNumbers(benchmark::State& state, bool pg, bool oneBooked)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Done after prepare, which has just written every month list as not submitted.
    if (oneBooked)
        run(QStringLiteral("update B_A05MonthList set boolSubmit='1' where UnitID='U000'"));
    // With one client submitted, 5000 - 5000 / 200 = 4975 rows are expected and 25 persons must be
    // reported as booked; otherwise 5000 and none.
    const int expected = oneBooked ? kRows - kRows / 200 : kRows;
    for (auto _ : state) {
        // The month must be the one prepare put into B_A05MonthList, or the submitted flag would
        // belong to another month.
        const monthreg::AddOutcome out =
            monthreg::ImportPersons(monthreg::Register::BaseChange, QStringLiteral("A05"), QStringLiteral("202403"), g_codes);
        // Checking the outcome and emptying the table stay out of the measured time.
        state.PauseTiming();
        if (!out.ok || out.rows != expected || out.booked.size() != kRows - expected) {
            state.SkipWithError("not every number was imported");
            break;
        }
        run(QStringLiteral("delete from B_A05MonthChangeBasic"));
        state.ResumeTiming();
    }
    // Counts the numbers handed in, not the rows written, so the rate includes the 25 left out
    // when a client is submitted.
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}

void BM_ImportIdentityNumbers(benchmark::State& state, bool pg) { importNumbers(state, pg, false); }
void BM_ImportOneClientSubmitted(benchmark::State& state, bool pg) { importNumbers(state, pg, true); }

// The reference for the import: it copies each person's stored values straight into the month and
// does not look at B_A05MonthList, so a submitted month would not hold it back.
void BM_RawInsertSelect(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QSqlDatabase db = Connection();
        db.transaction();
        QSqlQuery q(db);
        // The statement is prepared once per round, inside the timing; afterwards only the
        // identity number is bound anew. A05Basic fills both FromBasic and InsureBasic.
        bool ok = q.prepare(QStringLiteral(
            "insert into B_A05MonthChangeBasic (Unitid,UnitName,TheMonth,PrsID,PrsCode,Sex,PrsName,SubUnitName,PrsInsureCode,"
            "InsureSubType,FromBasic,InsureBasic,InsureFixed,UnitRate,PrsRate,UnitFee,PrsFee,MonthCounts) "
            "select UnitID,UnitName,'202403',PrsID,PrsCode,Sex,PrsName,SubUnitName,PrsA05Code,A05SubType,A05Basic,A05Basic,"
            "A05Fixed,A05UnitRate,A05PrsRate,0,0,1 from E_UnitPerson where PrsCode=?"));
        for (const QString& code : g_codes) {
            if (!ok)
                break;
            q.bindValue(0, code);
            ok = q.exec();
        }
        // Commits only when the prepare and every insert succeeded; the commit is part of the
        // measured time.
        ok = ok && db.commit();
        state.PauseTiming();
        if (!ok || !importedAll()) {
            state.SkipWithError("not every number was imported");
            break;
        }
        // The next round must find the table empty, since importedAll expects exactly 5,000 rows
        // in total.
        run(QStringLiteral("delete from B_A05MonthChangeBasic"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_RawInsertSelect", BM_RawInsertSelect, 5);
    bench::RegisterPerEngine("BM_ImportIdentityNumbers", BM_ImportIdentityNumbers, 5);
    bench::RegisterPerEngine("BM_ImportOneClientSubmitted", BM_ImportOneClientSubmitted, 5);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleted by hand while app still exists, because app is destroyed only when main returns and
    // Qt's database objects should go before it.
    delete DM;
    return 0;
}
