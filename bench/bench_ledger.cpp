// The ledger's two heavy steps beside plain SQL:
// - 批量登记 of 2,000 open rows of 200 clients (10 a client, one batch per
//   client as the clerk settles them) beside the same settlement by plain
//   set-based SQL, one transaction a client;
// - a client's book of 20,000 rows among 200,000 (its opening amount,
//   running balance and total) beside the bare SELECT of its rows, every
//   row read.
// Run: build/bin/bench_ledger   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "accounts/logic/books.h"
#include "accounts/logic/settlement.h"
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kClients = 200;
constexpr int kRowsPerClient = 10;
// Must stay a tenth of kAllRows, because bookRows() gives every tenth row to the measured client
// and measureBook() checks for exactly this number.
constexpr int kBookRows = 20000;
constexpr int kAllRows = 200000;

// Reports failure just as false, without the error text; open() ignores it for its deletes, the
// other callers chain it.
bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// Used for loading as well as for looking rows up, so both sides agree on the form: 7 gives U0007.
QString client(int i) { return QStringLiteral("U%1").arg(i, 4, 10, QLatin1Char('0')); }

// Common start of both measurements: connects, empties the ledger tables and loads the clients.
// The rows of the ledger itself come from openRows() or bookRows().
bool open(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("出纳");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // The exact row counts checked later would be wrong if rows of an earlier run were still
    // there.
    for (const char* t : {"E_UnitInfo", "B_ShoutPay", "B_UnitFeeInOut", "B_UnitFeeBalance"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    QSqlDatabase db = Connection();
    db.transaction();
    QSqlQuery u(db);
    u.prepare(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,BillBegin) values (?,?,'正常',100)"));
    bool ok = true;
    for (int i = 0; ok && i < kClients; ++i) {
        u.addBindValue(client(i));
        u.addBindValue(QStringLiteral("单位%1").arg(i));
        ok = u.exec();
    }
    return ok && db.commit();
}

// ---- 批量登记 ----

bool openRows()
{
    // A single transaction for all 2,000 rows keeps the setup short; a failed insert ends both
    // loops and skips the commit.
    QSqlDatabase db = Connection();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into B_ShoutPay (UnitID,InOut,FeeType,FeeName,PayMonth,TotalPay,TheMonth,RegType,CateName,"
                             "BillDate,ysje,yfje) values (?,?,?,?,'202507',?,'202507',?,?,'2025-07-05',?,?)"));
    bool ok = true;
    for (int i = 0; ok && i < kClients; ++i)
        for (int r = 0; ok && r < kRowsPerClient; ++r) {
            // Rows 0, 3, 6 and 9 of a client are incoming, the other six outgoing. The incoming
            // ones all carry ManageFee, which the balance in setBased() leaves out.
            const bool in = r % 3 == 0;
            // Row 3 gets 103.25. The outgoing rows of a client add up to 628.50.
            const QString amount = QStringLiteral("%1.25").arg(100 + r);
            q.addBindValue(client(i));
            q.addBindValue(in ? QStringLiteral("In") : QStringLiteral("Out"));
            // Outgoing rows take their type from the row number: r=1 and r=7 both give A02, r=5
            // gives A06.
            q.addBindValue(in ? QStringLiteral("ManageFee") : QStringLiteral("A0%1").arg(r % 6 + 1));
            q.addBindValue(QStringLiteral("费用%1").arg(r));
            q.addBindValue(amount);
            q.addBindValue(in ? QStringLiteral("8") : QStringLiteral("9"));
            q.addBindValue(in ? QStringLiteral("应收帐款") : QStringLiteral("应付帐款"));
            // An empty QVariant is bound as NULL, so a row has its amount in ysje when incoming
            // and in yfje when outgoing, with the other column left without a value.
            q.addBindValue(in ? QVariant(amount) : QVariant());
            q.addBindValue(in ? QVariant() : QVariant(amount));
            ok = q.exec();
        }
    return ok && db.commit() && run(QStringLiteral("analyze"));
}

// Takes back what setBased() writes, so the next iteration finds the same open rows under the same
// IDs. A further column written by the settlement would have to be reset here too.
bool reopen()
{
    return run(QStringLiteral("delete from B_UnitFeeInOut")) && run(QStringLiteral("delete from B_UnitFeeBalance")) &&
           run(QStringLiteral("update B_ShoutPay set boolPay=null,PayFee=null,PayDate=null,PayOprName=null"));
}

// The same settlement by plain SQL, client by client.
bool setBased(const QString& unitId, const QStringList& ids)
{
    QSqlDatabase db = Connection();
    db.transaction();
    // The ids go into the statement text as they are, so they must be numbers, and the list must
    // not be empty because PostgreSQL rejects an empty pair of brackets. measureBatch() passes ten
    // IDs read from the table.
    const QString in = QStringLiteral("(") + ids.join(QLatin1Char(',')) + QStringLiteral(")");
    // Rows already marked as paid are passed over, and a missing mark counts as unpaid.
    bool ok = run(QStringLiteral("update B_ShoutPay set boolPay='1',PayFee=TotalPay,PayDate='2025-07-10',PayOprName='出纳' "
                                 "where UnitID='%1' and ID in %2 and coalesce(boolPay,'0')<>'1'")
                      .arg(unitId, in));
    // Incoming amounts add and outgoing ones subtract, without the management fee. For the loaded
    // rows this gives -628.50 a client. A client that already has a balance row gets the sum added
    // to it, which relies on UnitID being unique in the table.
    ok = ok && run(QStringLiteral("insert into B_UnitFeeBalance (UnitID,FeeDate,FeeBalance) select UnitID,'2025-07-10',"
                                  "sum(case when lower(InOut)='in' then TotalPay else -TotalPay end) from B_ShoutPay where "
                                  "UnitID='%1' and ID in %2 and lower(FeeType)<>'managefee' group by UnitID on conflict (UnitID) do "
                                  "update set FeeBalance=coalesce(B_UnitFeeBalance.FeeBalance,0)+excluded.FeeBalance")
                           .arg(unitId, in));
    // Unlike the balance, this takes in the management fee rows, so a client gets ten entries. The
    // amount goes to FeeIn or FeeOut by direction, with 0 in the other.
    ok = ok && run(QStringLiteral("insert into B_UnitFeeInOut (WageListID,UnitID,FeeDate,FeeMonth,FeePrs,FeeIn,FeeOut,FeeType,"
                                  "FeeRemark,FeeBalance,ByTime,ByPrsName,Remark) select WageListID,UnitID,'2025-07-10',PayMonth,"
                                  "'出纳',case when lower(InOut)='in' then TotalPay else 0 end,case when lower(InOut)='in' then 0 "
                                  "else TotalPay end,FeeType,FeeName,0,'2025-07-10','出纳','批量登记' from B_ShoutPay where "
                                  "UnitID='%1' and ID in %2 order by ID")
                           .arg(unitId, in));
    // Committing here makes one transaction a client, so the 200 commits of an iteration are part
    // of the measured time.
    return ok && db.commit();
}

// Both ways of settling share setup, check and reset, so the difference between their times comes
// from the settlement itself.
void measureBatch(benchmark::State& state, bool pg, bool viaSettlement)
{
    QTemporaryDir dir;
    if (!open(pg, dir) || !openRows()) {
        state.SkipWithError("no database");
        return;
    }
    // Gathered once before timing. The lists stay right for all iterations because reopen()
    // updates the rows and does not insert them again.
    QHash<QString, QStringList> ids;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("select UnitID,ID from B_ShoutPay order by ID"));
    while (q.next())
        ids[q.value(0).toString()] << q.value(1).toString();
    for (auto _ : state) {
        bool ok = true;
        // One call a client; the first failure ends the loop and is reported below.
        for (int i = 0; ok && i < kClients; ++i)
            ok = viaSettlement ? settlement::SettleBatch(client(i), ids.value(client(i))).ok : setBased(client(i), ids.value(client(i)));
        state.PauseTiming();
        // Expects one entry for each settled row, 200*10=2,000. This check and the reset below run
        // with the timer stopped.
        if (!ok || GetFieldValue(QStringLiteral("select count(*) from B_UnitFeeInOut"), QString()).toInt() != kClients * kRowsPerClient) {
            state.SkipWithError("not settled");
            break;
        }
        if (!reopen()) {
            state.SkipWithError("not reopened");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kClients * kRowsPerClient);
    DM->Disconnect();
}

// Fixes the last argument, as the registration takes functions of state and engine.
void BM_BatchSettlement(benchmark::State& state, bool pg) { measureBatch(state, pg, true); }
void BM_BatchSettlementSetBasedSql(benchmark::State& state, bool pg) { measureBatch(state, pg, false); }

// ---- the book ----

bool bookRows()
{
    QSqlDatabase db = Connection();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into B_ShoutPay (UnitID,UnitName,InOut,RegType,CateName,BillDate,PayMonth,yfje,sfje,DJZT,"
                             "billcode,FeeName) values (?,'单位',?,'9',?,?,'202507',?,?,'0',?,'摘要')"));
    bool ok = true;
    for (int r = 0; ok && r < kAllRows; ++r) {
        // client U0000 holds every tenth row
        const QString unitId = r % 10 == 0 ? client(0) : client(1 + r % (kClients - 1));
        // Three of four rows are bills over the whole table, but the measured client has row
        // numbers divisible by ten, so its rows alternate: 10 is a bill, 20 a settlement.
        const bool bill = r % 4 != 0;
        // Row 950 gives 10+50 and cents 50, so 60.50.
        const QString amount = QStringLiteral("%1.%2").arg(10 + r % 900).arg(r % 100, 2, 10, QLatin1Char('0'));
        q.addBindValue(unitId);
        q.addBindValue(bill ? QStringLiteral("Out") : QStringLiteral("In"));
        q.addBindValue(bill ? QStringLiteral("应付帐款") : QStringLiteral("应付结算"));
        // The 365 days cover 2025 from its first to its last day, so no row falls outside the
        // range measured. The measured client lands on every fifth day, 73 dates with about 274
        // rows each.
        q.addBindValue(QDate(2025, 1, 1).addDays(r % 365));
        q.addBindValue(bill ? QVariant(amount) : QVariant(QStringLiteral("0")));
        q.addBindValue(bill ? QVariant(QStringLiteral("0")) : QVariant(amount));
        q.addBindValue(QStringLiteral("B%1").arg(r));
        ok = q.exec();
    }
    return ok && db.commit() && run(QStringLiteral("analyze"));
}

// Returns the number of rows, or -1 when the query cannot be opened, which no expected count
// matches.
int readAll(const QString& sql, const SqlParams& params)
{
    QSqlQuery q(Connection());
    // Has to be set before the query runs; it lets Qt drop rows already passed instead of keeping
    // them all.
    q.setForwardOnly(true);
    if (!OpenQuery(q, sql, params))
        return -1;
    int n = 0;
    while (q.next()) {
        const QVariant v = q.value(0);
        // Keeps the compiler from removing the read of the value, which nothing else uses.
        benchmark::DoNotOptimize(v);
        ++n;
    }
    return n;
}

void measureBook(benchmark::State& state, bool pg, bool viaBook)
{
    QTemporaryDir dir;
    if (!open(pg, dir) || !bookRows()) {
        state.SkipWithError("no database");
        return;
    }
    // Both dates belong to the range. The plain SELECT compares with the day after the end,
    // 2026-01-01, so that the last day is included.
    const books::BookRange range{client(0), QStringLiteral("9"), QDate(2025, 1, 1), QDate(2025, 12, 31)};
    for (auto _ : state) {
        int n = 0;
        if (viaBook) {
            // The totals come first because BookSql takes them as input, and their cost is counted
            // as part of the book.
            const books::BookTotals totals = books::Totals(range);
            SqlParams params;
            const QString sql = books::BookSql(range, totals, &params);
            // The book has two rows more than the client's own, so 20,002 read give 20,000. A
            // failed query ends at -3 and is caught by the same check.
            n = readAll(sql, params) - 2;
        } else {
            // The values are bound by position: side, first day, day after the last, client.
            n = readAll(QStringLiteral("select * from B_ShoutPay where coalesce(DJZT,'0')='0' and RegType=? and BillDate>=? and "
                                       "BillDate<? and UnitID=? order by ID"),
                        {range.side, range.begin, range.end.addDays(1), range.unitId});
        }
        if (n != kBookRows)
            state.SkipWithError("wrong rows");
    }
    state.SetItemsProcessed(state.iterations() * kBookRows);
    DM->Disconnect();
}

void BM_Book(benchmark::State& state, bool pg) { measureBook(state, pg, true); }
void BM_BookBareSelect(benchmark::State& state, bool pg) { measureBook(state, pg, false); }

}  // namespace

// Registration precedes the run, and DM is deleted after the last benchmark while the application
// object still exists.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_BatchSettlementSetBasedSql", BM_BatchSettlementSetBasedSql, 5);
    bench::RegisterPerEngine("BM_BatchSettlement", BM_BatchSettlement, 5);
    bench::RegisterPerEngine("BM_BookBareSelect", BM_BookBareSelect, 10);
    bench::RegisterPerEngine("BM_Book", BM_Book, 10);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
