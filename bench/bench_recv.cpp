// Receiving the agencies' monthly data. The city agency's fixed-width file of
// 100,000 records: parsing alone, parsing plus a plain insert of the same
// rows (COPY on PostgreSQL, one prepared insert per row on SQLite), the
// receipt (checks, insert, matching, success flags, mismatch list,
// statistics), and its floor: the file's lines walked and the very rows a
// receipt leaves copied by that plain insert. A spreadsheet of 30,000 rows:
// the receipt, and its floor, the rows it leaves copied. The receipts
// should stay within 3x of their floors.
// Run: build-rel/bin/bench_recv   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/text_codec.h"
#include "insurance/logic/fixed_recv_file.h"
#include "insurance/logic/recv_steps.h"
#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <functional>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFileRecords = 100000;
constexpr int kSheetRows = 30000;

QByteArray cityFile()
{
    QByteArray out;
    out.reserve((kFileRecords + 2) * 96);
    const QByteArray name = ToGbk(QStringLiteral("李春兰")).leftJustified(8, ' ');
    for (int i = 0; i < kFileRecords + 2; ++i) {
        out += "731205" "202407";
        out += QByteArray::number(10000000 + i);
        out += "E0000001" + name;
        out += "  3000.00" "  3000.00" "01" "         " "   600.00" "   240.00" "    87.60" "1" " ";
        out += "\r\n";
    }
    return out;
}

bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    QSqlDatabase db = Connection();
    QSqlQuery q(db);
    q.exec(QStringLiteral("delete from B_A01Recv"));
    q.exec(QStringLiteral("delete from B_A01MonthStat"));
    q.exec(QStringLiteral("delete from E_UnitPerson"));
    q.exec(QStringLiteral("delete from E_UnitInfo"));
    // One client and the persons both data sets name, all matched.
    q.exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,boolA01,UnitA01Code) values ('U001','甲','1','00731205')"));
    db.transaction();
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,PrsA01Code,boolA01,"
                               "A01UnitRate,A01PrsRate) values (?,'某','U001','甲','在职',?,?,16,8)"));
    for (int i = 0; i < kFileRecords + 2 + kSheetRows; ++i) {
        const int code = i < kFileRecords + 2 ? 10000000 + i : 20000000 + (i - kFileRecords - 2);
        ins.addBindValue(QStringLiteral("P%1").arg(i));
        ins.addBindValue(QString::number(code));
        // Only the sheet's persons are insured: nobody is missing from it.
        ins.addBindValue(i < kFileRecords + 2 ? QStringLiteral("0") : QStringLiteral("1"));
        if (!ins.exec())
            return false;
    }
    if (!db.commit())
        return false;
    // The ledger of a working database has its planner statistics.
    return q.exec(QStringLiteral("analyze"));
}

void clear()
{
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("delete from B_A01Recv"));
    q.exec(QStringLiteral("delete from B_A01MonthStat"));
}

// `before` runs once on the prepared database, off the clock (it clears what
// it wrote).
template <typename F>
void rounds(benchmark::State& state, bool pg, int items, F body, const std::function<bool()>& before = {})
{
    QTemporaryDir dir;
    if (!prepare(pg, dir) || (before && !before())) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        if (!body()) {
            state.SkipWithError("failed");
            break;
        }
        state.PauseTiming();
        clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
    DM->Disconnect();
}

void BM_CityFileParse(benchmark::State& state)
{
    const QByteArray file = cityFile();
    for (auto _ : state) {
        const FixedRecvResult r = ParseFixedRecvFile(file);
        benchmark::DoNotOptimize(r.records.size());
    }
    state.SetItemsProcessed(state.iterations() * kFileRecords);
}

// A plain insert of the parsed rows (COPY on PostgreSQL, one prepared
// insert per row on SQLite), the first and the last record left out as the
// receipt leaves them.
bool insertCityRows(const FixedRecvResult& r)
{
    bench::RawRows ins(QStringLiteral("B_A01Recv"),
                       {QStringLiteral("UnitInsurecode"), QStringLiteral("PrsInsureCode"), QStringLiteral("EmpCode"),
                        QStringLiteral("PrsName"), QStringLiteral("PayMonth"), QStringLiteral("WageTotal"), QStringLiteral("BasePay"),
                        QStringLiteral("PrsPay"), QStringLiteral("UnitJoin"), QStringLiteral("UnitPay"), QStringLiteral("Flag"),
                        QStringLiteral("AreaCode"), QStringLiteral("MonthCount")});
    for (size_t i = 1; i + 1 < r.records.size(); ++i) {
        const TRecvData& d = r.records[i];
        if (!ins.add({QVariant(d.unitInsureCode), QVariant(d.prsInsureCode), QVariant(d.empCode), QVariant(d.prsName),
                      QVariant(d.payMonth), d.wageTotal.rounded(2).toVariant(), d.basePay.rounded(2).toVariant(),
                      d.prsPay.rounded(2).toVariant(), d.unitJoin.rounded(2).toVariant(), d.unitPay.rounded(2).toVariant(),
                      QVariant(d.flag), QVariant(d.areaCode), QVariant(d.monthCount)}))
            return false;
    }
    return ins.finish();
}

// Parsing plus a plain insert of the same rows in one transaction.
void BM_CityFileParseAndBulkInsert(benchmark::State& state, bool pg)
{
    const QByteArray file = cityFile();
    rounds(state, pg, kFileRecords, [&] {
        const FixedRecvResult r = ParseFixedRecvFile(file);
        TransactionGuard guard;
        return insertCityRows(r) && guard.commit();
    });
}

// A receipt's floor: the very rows one receipt leaves (the received rows
// with their matching and flags, the month's statistics), read back once
// after a receipt, then each round copied in one transaction by the engine's
// plainest means. `receive` is the receipt run once before.
std::function<bool()> readBackReceipt(std::vector<bench::WrittenRows>* written, const std::function<bool()>& receive)
{
    return [written, receive] {
        written->assign(2, {});
        const bool ok = receive() && bench::ReadWritten(QStringLiteral("B_A01Recv"), QString(), &(*written)[0]) &&
                        bench::ReadWritten(QStringLiteral("B_A01MonthStat"), QString(), &(*written)[1]);
        clear();
        return ok;
    };
}

bool copyReceipt(const std::vector<bench::WrittenRows>& written)
{
    Connection().transaction();
    return bench::WriteRaw(written) && Connection().commit();
}

// The city file's floor: the file's lines walked (its records, as a reader
// must take them) and the receipt's rows copied.
void BM_CityFileRawInsertAndStatements(benchmark::State& state, bool pg)
{
    const QByteArray file = cityFile();
    std::vector<bench::WrittenRows> written;
    rounds(
        state, pg, kFileRecords,
        [&] {
            qsizetype lines = 0;
            for (qsizetype at = file.indexOf('\n'); at >= 0; at = file.indexOf('\n', at + 1))
                ++lines;
            return lines == kFileRecords + 2 && copyReceipt(written);
        },
        readBackReceipt(&written, [&file] {
            const FixedRecvResult r = ParseFixedRecvFile(file);
            return recv::ReceiveFixedFile(r.records, true).saved == kFileRecords;
        }));
}

void BM_CityFileReceive(benchmark::State& state, bool pg)
{
    const QByteArray file = cityFile();
    rounds(state, pg, kFileRecords, [&] {
        const FixedRecvResult r = ParseFixedRecvFile(file);
        const recv::ReceiptOutcome out = recv::ReceiveFixedFile(r.records, true);
        return out.ok && out.saved == kFileRecords;
    });
}

std::vector<recv::SheetRow> sheetRows()
{
    std::vector<recv::SheetRow> rows;
    for (int i = 0; i < kSheetRows; ++i)
        rows.push_back({QString::number(20000000 + i), QStringLiteral("姓名"), QStringLiteral("11010119900101%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                        Decimal::fromString(QStringLiteral("3000.50")), i + 2});
    return rows;
}

// The sheet's floor: the receipt's rows copied.
void BM_SheetRawInsertAndStatements(benchmark::State& state, bool pg)
{
    const std::vector<recv::SheetRow> rows = sheetRows();
    std::vector<bench::WrittenRows> written;
    rounds(
        state, pg, kSheetRows, [&] { return copyReceipt(written); },
        readBackReceipt(&written, [&rows] {
            recv::SheetReceipt receipt{QStringLiteral("A01"), QStringLiteral("202407"), recv::MatchBy::InsureCode, false, true, true};
            return recv::ReceiveSheet(receipt, rows).saved == kSheetRows;
        }));
}

void BM_SheetReceive(benchmark::State& state, bool pg)
{
    const std::vector<recv::SheetRow> rows = sheetRows();
    rounds(state, pg, kSheetRows, [&] {
        recv::SheetReceipt receipt{QStringLiteral("A01"), QStringLiteral("202407"), recv::MatchBy::InsureCode, false, true, true};
        const recv::ReceiptOutcome out = recv::ReceiveSheet(receipt, rows);
        return out.ok && out.saved == kSheetRows;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::Register([] {
        benchmark::RegisterBenchmark("CityFileParse", BM_CityFileParse)->Unit(benchmark::kMillisecond);
    });
    const bool pg = !qEnvironmentVariable("CORVANE_TEST_PG").isEmpty();
    for (const bool engine : {false, true}) {
        if (engine && !pg)
            continue;
        const char* e = engine ? "/postgresql" : "/sqlite";
        bench::Register([=] {
            benchmark::RegisterBenchmark((std::string("CityFileParseAndBulkInsert") + e).c_str(), BM_CityFileParseAndBulkInsert, engine)
                ->Unit(benchmark::kMillisecond);
        });
        bench::Register([=] {
            benchmark::RegisterBenchmark((std::string("CityFileRawInsertAndStatements") + e).c_str(),
                                         BM_CityFileRawInsertAndStatements, engine)
                ->Unit(benchmark::kMillisecond);
        });
        bench::Register([=] {
            benchmark::RegisterBenchmark((std::string("CityFileReceive") + e).c_str(), BM_CityFileReceive, engine)
                ->Unit(benchmark::kMillisecond);
        });
        bench::Register([=] {
            benchmark::RegisterBenchmark((std::string("SheetRawInsertAndStatements") + e).c_str(), BM_SheetRawInsertAndStatements, engine)
                ->Unit(benchmark::kMillisecond);
        });
        bench::Register([=] {
            benchmark::RegisterBenchmark((std::string("SheetReceive") + e).c_str(), BM_SheetReceive, engine)
                ->Unit(benchmark::kMillisecond);
        });
    }
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
