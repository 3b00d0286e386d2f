// 确认 of 5,000 ticked back payments beside one set-based UPDATE of the same
// rows; 导入 of 5,000 identity numbers into the back payments of a month
// beside one prepared INSERT ... SELECT per number in one transaction.
// Run: build-rel/bin/bench_back_pay   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "insurance/logic/month_register.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 5000;
// The identity numbers handed to the import, built by prepare() with the same pattern as the
// persons' PrsCode.
QStringList g_codes;
// The IDs of the seeded back payments as text, the form ConfirmBackPays() takes them in.
QStringList g_ids;

bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// A result that is not a number becomes 0, so a count that could not be read fails the comparison
// with kRows.
int count(const QString& sql) { return GetFieldValue(sql, QString()).toInt(); }

// Runs once per benchmark, not per iteration: it fills the tables and the two global lists, and
// each loop then undoes its own changes. It returns true only if all 5,000 back payments can be
// read back.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    QSqlDatabase db = Connection();
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("专员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // Removes rows left in the database by an earlier run; otherwise the final count of IDs would
    // not equal kRows.
    for (const char* t : {"E_UnitPerson", "B_A01MonthBK", "B_A01MonthList"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    db.transaction();
    QSqlQuery p(db), b(db);
    // The six placeholders are PrsID, PrsName, UnitID, UnitName, PrsCode and PrsA01Code. The rates
    // and the base are the same for everyone.
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,PrsState,Sex,PrsA01Code,UnitA01Code,"
                             "A01SubType,A01Basic,A01Fixed,A01UnitRate,A01PrsRate) values (?,?,?,?,?,'在职','男',?,'3307','城镇',4200,0,16,8)"));
    // Submitted but not yet in effect, in month 202503: the state that the plain UPDATE below
    // selects for confirmation.
    b.prepare(QStringLiteral("insert into B_A01MonthBK (Unitid,UnitName,TheMonth,PrsID,PrsName,InsureBasic,UnitRate,PrsRate,"
                             "MonthCounts,boolSubmit,boolEffect) values (?,?,'202503',?,?,4200,16,8,3,'1','0')"));
    for (int i = 0; i < kRows; ++i) {
        // The persons are spread over 200 units with 25 each; number 201, for example, falls into
        // U001.
        const QString unit = QStringLiteral("U%1").arg(i % 200, 3, 10, QLatin1Char('0'));
        const QString prs = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        p.addBindValue(prs);
        p.addBindValue(QStringLiteral("员工%1").arg(i));
        p.addBindValue(unit);
        p.addBindValue(unit + QStringLiteral("公司"));
        // Ten fixed digits and eight padded ones give 18 characters, so number 7 becomes
        // 110101199000000007. The code list further down must use the same pattern, or the import
        // would find no person.
        p.addBindValue(QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("N%1").arg(i));
        b.addBindValue(unit);
        b.addBindValue(unit + QStringLiteral("公司"));
        b.addBindValue(prs);
        b.addBindValue(QStringLiteral("员工%1").arg(i));
        // Each person is stored together with one back payment, so both tables end up with kRows
        // rows.
        if (!p.exec() || !b.exec())
            return false;
    }
    if (!db.commit())
        return false;
    g_codes.clear();
    for (int i = 0; i < kRows; ++i)
        g_codes << QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'));
    g_ids.clear();
    QSqlQuery ids(Connection());
    ids.exec(QStringLiteral("select Id from B_A01MonthBK order by Id"));
    while (ids.next())
        g_ids << ids.value(0).toString();
    return g_ids.size() == kRows;
}

// Puts the rows back into a state that can be confirmed again. Clearing the flag is enough for the
// plain UPDATE, which tests boolEffect but not the date or operator left from the last pass.
const QString kUnconfirm = QStringLiteral("update B_A01MonthBK set boolEffect='0'");
const QString kConfirmed = QStringLiteral("select count(*) from B_A01MonthBK where boolEffect='1'");

// Times one call that confirms all rows by their IDs. Counting the confirmed rows and resetting
// them happen while the clock is stopped.
void BM_ConfirmBackPays(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        const monthreg::StepOutcome out = monthreg::ConfirmBackPays(QStringLiteral("A01"), g_ids);
        state.PauseTiming();
        // The table is counted as well as the returned status, so a call that reports success but
        // misses rows does not pass.
        if (!out.ok || count(kConfirmed) != kRows) {
            state.SkipWithError("not every row was confirmed");
            break;
        }
        run(kUnconfirm);
        state.ResumeTiming();
    }
    // Lets the library report rows per second, which makes the two confirmation variants directly
    // comparable.
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}

// The lower bound for the confirmation: one statement that finds its rows by month and flags
// instead of by a list of IDs. Preparing and binding it are part of the measured time.
void BM_RawConfirmUpdate(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QSqlQuery q(Connection());
        // An empty flag counts as '0', so a row with a null boolEffect would be confirmed and one
        // with a null boolSubmit would not.
        q.prepare(QStringLiteral("update B_A01MonthBK set boolEffect='1',EffectDate=?,EffectOprName=? where TheMonth='202503' "
                                 "and coalesce(boolSubmit,'0')='1' and coalesce(boolEffect,'0')='0'"));
        q.addBindValue(QStringLiteral("2025-03-01"));
        q.addBindValue(QStringLiteral("专员"));
        const bool ok = q.exec();
        state.PauseTiming();
        if (!ok || count(kConfirmed) != kRows) {
            state.SkipWithError("not every row was confirmed");
            break;
        }
        run(kUnconfirm);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}

// Times the import of all identity numbers in one call. The persons seeded by prepare() stay in
// place as the source of the data.
void BM_ImportBackPays(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // The seeded back payments are only needed by the confirmation runs; here every iteration
    // starts from an empty table, the first one included.
    run(QStringLiteral("delete from B_A01MonthBK"));
    for (auto _ : state) {
        const monthreg::AddOutcome out =
            monthreg::ImportPersons(monthreg::Register::BackPay, QStringLiteral("A01"), QStringLiteral("202503"), g_codes);
        state.PauseTiming();
        // The import has to report one added row per number; fewer means that some numbers were
        // not taken over.
        if (!out.ok || out.rows != kRows) {
            state.SkipWithError("not every number was imported");
            break;
        }
        run(QStringLiteral("delete from B_A01MonthBK"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}

// The counterpart of the import: one prepared INSERT ... SELECT, run once per identity number and
// committed once at the end. Opening the transaction, preparing and committing all count towards
// the time.
void BM_RawBackPayInsertSelect(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    run(QStringLiteral("delete from B_A01MonthBK"));
    for (auto _ : state) {
        QSqlDatabase db = Connection();
        db.transaction();
        QSqlQuery q(db);
        // Everything except the month, the zero fees and the month count of 1 is copied from the
        // person. Each number belongs to one seeded person, so each run of the statement adds one
        // row.
        bool ok = q.prepare(QStringLiteral(
            "insert into B_A01MonthBK (Unitid,UnitName,TheMonth,PrsID,PrsCode,Sex,PrsName,SubUnitName,PrsInsureCode,InsureSubType,"
            "UnitInsureCode,InsureBasic,InsureFixed,UnitRate,PrsRate,UnitFee,PrsFee,MonthCounts) "
            "select UnitID,UnitName,'202503',PrsID,PrsCode,Sex,PrsName,SubUnitName,PrsA01Code,A01SubType,UnitA01Code,A01Basic,"
            "A01Fixed,A01UnitRate,A01PrsRate,0,0,1 from E_UnitPerson where PrsCode=?"));
        for (const QString& code : g_codes) {
            // Covers a failed prepare as well as a failed insert: no further number is tried, and
            // the commit below is skipped.
            if (!ok)
                break;
            // Only the single value changes between runs, so the statement is prepared once for
            // all 5,000 numbers.
            q.bindValue(0, code);
            ok = q.exec();
        }
        ok = ok && db.commit();
        state.PauseTiming();
        // The plain variant has no outcome object, so the rows in the table are counted, with the
        // clock stopped.
        if (!ok || count(QStringLiteral("select count(*) from B_A01MonthBK")) != kRows) {
            state.SkipWithError("not every number was imported");
            break;
        }
        // Empties the table again; rows left over would raise the next count to 10,000 and fail
        // the run.
        run(QStringLiteral("delete from B_A01MonthBK"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    // Has to exist before the first connection, as Qt loads its database drivers through the
    // application object.
    QCoreApplication app(argc, argv);
    // Each plain SQL variant is registered just before the logic it is compared with, and the two
    // share the same last argument.
    bench::RegisterPerEngine("BM_RawConfirmUpdate", BM_RawConfirmUpdate, 5);
    bench::RegisterPerEngine("BM_ConfirmBackPays", BM_ConfirmBackPays, 5);
    bench::RegisterPerEngine("BM_RawBackPayInsertSelect", BM_RawBackPayInsertSelect, 5);
    bench::RegisterPerEngine("BM_ImportBackPays", BM_ImportBackPays, 5);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // prepare() is called by every benchmark but the data module is released once, after all of
    // them have finished.
    delete DM;
    return 0;
}
