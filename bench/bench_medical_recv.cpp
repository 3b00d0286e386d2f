// Receiving the city medical agency's "|" file of 30,000 person lines:
// parsing alone; parsing plus a plain insert of the same rows (COPY on
// PostgreSQL, one prepared insert per row on SQLite) and the
// receipt's set-based statements (linking, success flags, mismatch list,
// statistics), the reference; and the medical receive tool's receipt
// (checks, bulk insert, the same statements). The receipt should stay within
// 3x of the reference.
// Run: build-rel/bin/bench_medical_recv   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/statements.h"
#include "foundation/text_codec.h"
#include "foundation/text_helpers.h"
#include "foundation/transactions.h"
#include "insurance/logic/pipe_recv_file.h"
#include "insurance/logic/recv_steps.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Sizes the file, the persons loaded beforehand and the reported throughput; the receipt must also
// report exactly this many saved rows.
constexpr int kMedicalLines = 30000;
const QString kMedicalMonth = QStringLiteral("202506");
// prepareMedical writes the same number as a literal into E_UnitInfo, so the two must be changed
// together.
const QString kMedicalAccount = QStringLiteral("4400912");

// Every third person has a 15-digit number, linked through its 18-digit form.
QString medicalIdentity(int i)
{
    // The index fills the trailing digits, so an i gives the same number in the file and in
    // E_UnitPerson: 3 becomes 110101900000003 (15 digits), 4 becomes 110101199000000004 (18
    // digits).
    if (i % 3 == 0)
        return QStringLiteral("11010190%1").arg(i, 7, 10, QLatin1Char('0'));
    return QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'));
}

QByteArray medicalFile()
{
    QByteArray out = ToGbk(QStringLiteral("中心代码|个人编码|单位编码|身份证号|IC卡号|工号|姓名|性别|出生|人员类别|财政拨款|"
                                          "职工属地|地址|参加工作日期|退休日期|缴费基数|公务员\r\n"));
    // Everything after the identity number is equal for all persons, so it is converted to GBK
    // once. The doubled bar is the empty retirement date, which keeps the line at the header's 17
    // fields.
    const QByteArray tail = ToGbk(QStringLiteral("|IC|E01|钱三|男|1990/01/01|在职|否|本地|长安区1号|2010/07/01||5200.00|否\r\n"));
    // The parts joined here are plain ASCII, which has the same bytes in GBK, so Latin-1 text can
    // be appended unconverted.
    for (int i = 0; i < kMedicalLines; ++i)
        out += "1301|M" + QByteArray::number(i) + "|" + kMedicalAccount.toLatin1() + "|" + medicalIdentity(i).toLatin1() + tail;
    return out;
}

// Loads one client and one person per file line, with the identity numbers medicalFile uses,
// because both receiving benchmarks count any mismatch as a failure.
bool prepareMedical(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    QSqlDatabase db = Connection();
    QSqlQuery q(db);
    // The SQLite file is new in each temporary directory, but a PostgreSQL database can still hold
    // the rows of an earlier benchmark.
    for (const char* t : {"B_A04Recv", "B_A04MonthStat", "E_UnitPerson", "E_UnitInfo"})
        q.exec(QStringLiteral("delete from ") + QLatin1String(t));
    q.exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,boolA04,UnitA04Code) values ('U001','甲','1','4400912')"));
    // One transaction spares a commit for each of the 30,000 inserts.
    db.transaction();
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,PrsCode,PrsCode18,boolA04) "
                               "values (?,'某','U001','甲','在职',?,?,'1')"));
    for (int i = 0; i < kMedicalLines; ++i) {
        const QString code = medicalIdentity(i);
        ins.addBindValue(QStringLiteral("P%1").arg(i));
        ins.addBindValue(code);
        // The 15-digit numbers are stored as they are in PrsCode and converted here for PrsCode18.
        ins.addBindValue(IDCard15To18(code));
        if (!ins.exec())
            return false;
    }
    if (!db.commit())
        return false;
    // Refreshes the planner's statistics after the bulk load, so the set-based statements are not
    // planned from figures for empty tables.
    return q.exec(QStringLiteral("analyze"));
}

// Runs body once per timed round on a freshly loaded database; body returns false to end the
// benchmark with an error.
template <typename F>
void medicalRounds(benchmark::State& state, bool pg, F body)
{
    QTemporaryDir dir;
    if (!prepareMedical(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        if (!body()) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("failed");
            break;
        }
        // Emptying the tables is not timed. Each round must start without received rows or month
        // statistics, while the client and persons stay loaded.
        state.PauseTiming();
        QSqlQuery q(Connection());
        q.exec(QStringLiteral("delete from B_A04Recv"));
        q.exec(QStringLiteral("delete from B_A04MonthStat"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMedicalLines);
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
    // Disconnects before dir goes out of scope and removes the directory holding the SQLite file.
    DM->Disconnect();
}

void BM_MedicalFileParse(benchmark::State& state)
{
    const QByteArray file = medicalFile();
    for (auto _ : state) {
        const piperecv::Result r = piperecv::ParsePipeRecvFile(file);
        // Using the row count keeps the compiler from dropping the parse as unused work.
        benchmark::DoNotOptimize(r.rows.size());
    }
    state.SetItemsProcessed(state.iterations() * kMedicalLines);
}

void BM_MedicalParseInsertAndStatements(benchmark::State& state, bool pg)
{
    const QByteArray file = medicalFile();
    medicalRounds(state, pg, [&] {
        const piperecv::Result r = piperecv::ParsePipeRecvFile(file);
        // Opened before the first insert, so the rows and the statements that work on them share
        // one transaction.
        TransactionGuard guard;
        bench::RawRows ins(QStringLiteral("B_A04Recv"),
                           {QStringLiteral("UnitInsurecode"), QStringLiteral("PrsInsureCode"), QStringLiteral("PrsCode"),
                            QStringLiteral("EmpCode"), QStringLiteral("PrsName"), QStringLiteral("PayMonth"), QStringLiteral("BasePay")});
        for (const piperecv::Row& row : r.rows) {
            using namespace piperecv;
            // The values follow the column list above by position, so both must be changed in the
            // same order.
            if (!ins.add({QVariant(row.field(UnitInsureCode)), QVariant(row.field(PrsInsureCode)), QVariant(row.field(PrsCode)),
                          QVariant(row.field(EmpCode)), QVariant(row.field(PrsName)), QVariant(kMedicalMonth),
                          Decimal::fromString(row.field(BasePay)).toVariant()}))
                return false;
        }
        // The insert has to be finished before the statements below read the table.
        if (!ins.finish())
            return false;
        recv::Mismatch mismatch;
        QString error;
        // The chain stops at the first failure, so the commit is reached only when the statements
        // succeeded and every line found its person.
        return recv::ApplyPipeSteps(kMedicalMonth, kMedicalAccount, &mismatch, &error) && mismatch.empty() &&
               guard.commit();
    });
}

void BM_MedicalReceive(benchmark::State& state, bool pg)
{
    const QByteArray file = medicalFile();
    medicalRounds(state, pg, [&] {
        const piperecv::Result r = piperecv::ParsePipeRecvFile(file);
        const recv::ReceiptOutcome out = recv::ReceivePipeFile(r.rows, kMedicalMonth, true);
        // Checking the saved count as well keeps a receipt that dropped lines from passing as a
        // fast one.
        return out.ok && out.mismatch.empty() && out.saved == kMedicalLines;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::Register([] {
        benchmark::RegisterBenchmark("MedicalFileParse", BM_MedicalFileParse)->Unit(benchmark::kMillisecond);
    });
    const bool pg = !qEnvironmentVariable("CORVANE_TEST_PG").isEmpty();
    // The flag is passed on as pg: false registers the SQLite variant, true the PostgreSQL one,
    // which is left out when the variable is unset or empty.
    for (const bool engine : {false, true}) {
        if (engine && !pg)
            continue;
        const char* e = engine ? "/postgresql" : "/sqlite";
        bench::Register([=] {
            benchmark::RegisterBenchmark((std::string("MedicalParseInsertAndStatements") + e).c_str(),
                                         BM_MedicalParseInsertAndStatements, engine)
                ->Unit(benchmark::kMillisecond);
        });
        bench::Register([=] {
            benchmark::RegisterBenchmark((std::string("MedicalReceive") + e).c_str(), BM_MedicalReceive, engine)
                ->Unit(benchmark::kMillisecond);
        });
    }
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
