// The insurance book register's yearly print: 5,000 insured persons with 12
// months of received rows each (60,000 rows), laid out month by month per
// person in memory, beside the one SELECT that reads those received rows
// (executed and every value read). The print should stay within 2x of it.
// Run: build-rel/bin/bench_book_print   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "insurance/logic/insure_books.h"
#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Compares building the yearly print lines with running and reading the SELECT behind them. Both
// benchmarks pass a body to rounds, which prepares a fresh set of persons and months, times the
// body and treats a false result as failure. The bodies only read, so one preparation serves all
// rounds of a case. Each must yield kPersons * kMonths = 60,000 rows.
constexpr int kPersons = 5000;
constexpr int kMonths = 12;

bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    QSqlDatabase db = Connection();
    // OperatorInfo is global, so these rights stay in force for the queries that the benchmarks
    // run later.
    OperatorInfo.IfAdmin = QStringLiteral("1");
    OperatorInfo.DataLevel = QStringLiteral("111111");
    QSqlQuery q(db);
    // Received rows from an earlier run would push the result past the exact row count that both
    // bodies demand.
    q.exec(QStringLiteral("delete from B_A01Recv"));
    q.exec(QStringLiteral("delete from E_UnitPerson"));
    db.transaction();
    QSqlQuery person(db);
    person.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,boolA01,PrsA01Code) "
                                  "values (?,'某','U001','甲','在职','1',?)"));
    QSqlQuery row(db);
    row.prepare(QStringLiteral("insert into B_A01Recv (UnitInsurecode,PrsInsureCode,PrsCode,PrsName,EmpCode,PayMonth,"
                               "BasePay,PrsPay,UnitPay,UnitID,UnitName) values ('00731205',?,?,'某','E1',?,3000.50,240.04,600.10,'U001','甲')"));
    for (int i = 0; i < kPersons; ++i) {
        // The same code goes into the person's PrsA01Code and the received rows' PrsInsureCode,
        // which ties the two tables together; person 42 has 10000042.
        const QString code = QString::number(10000000 + i);
        person.addBindValue(QStringLiteral("P%1").arg(i));
        person.addBindValue(code);
        if (!person.exec())
            return false;
        for (int m = 1; m <= kMonths; ++m) {
            row.addBindValue(code);
            row.addBindValue(QStringLiteral("32010119900101%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
            // Month 3 becomes 202403; the year has to agree with the one that everyone() searches
            // for.
            row.addBindValue(QStringLiteral("2024%1").arg(m, 2, 10, QLatin1Char('0')));
            if (!row.exec())
                return false;
        }
    }
    if (!db.commit())
        return false;
    return q.exec(QStringLiteral("analyze"));
}

// Sets only the kind and the year and leaves the other search fields at their defaults, so the
// search is not narrowed to a unit or person.
TBookSearch everyone()
{
    TBookSearch s;
    s.kind = QStringLiteral("A01");
    s.year = QStringLiteral("2024");
    return s;
}

// Prepares once, then times body alone; body returns whether its round gave the full result, and
// the first false ends the case. The connection is dropped before dir goes out of scope and
// deletes the SQLite file.
template <typename F>
void rounds(benchmark::State& state, bool pg, F body)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        if (!body()) {
            state.SkipWithError("failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPersons * kMonths);
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
    DM->Disconnect();
}

// The reference: the print's own statement, run and read value by value.
void BM_ReceivedRowsSelect(benchmark::State& state, bool pg)
{
    rounds(state, pg, [] {
        // The statement and its parameters come from the insurance code itself, so the reference
        // follows when that SQL changes.
        const SqlFragment f = BookYearReceivedSQL(everyone());
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        if (!OpenQuery(q, f.sql, f.params, nullptr, true))
            return false;
        const int columns = q.record().count();
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        // A short or overlong result fails the case, so a fast time cannot come from missing rows.
        return rows == kPersons * kMonths;
    });
}

void BM_YearlyPrintLines(benchmark::State& state, bool pg)
{
    rounds(state, pg, [] {
        // The time covers the whole call, from the search to the finished vector; one line is
        // expected for each received row.
        const std::vector<recv::SearchLine> lines = BookYearPrintLines(everyone());
        benchmark::DoNotOptimize(lines.data());
        return int(lines.size()) == kPersons * kMonths;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("ReceivedRowsSelect", BM_ReceivedRowsSelect, 5);
    bench::RegisterPerEngine("YearlyPrintLines", BM_YearlyPrintLines, 5);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
