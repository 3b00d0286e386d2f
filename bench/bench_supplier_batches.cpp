// The supplier recommendation's 保存 of 3,000 rows beside a raw BulkInsert of
// the same rows in one transaction; the talent pool's batch update of a
// 3,000-row sheet over 50,000 pool rows beside one set-based UPDATE joined to
// the same pairs in a work table; the recount of 500 batches (50,000 pool
// rows, 20,000 applications) beside the hand-written grouped UPDATEs.
// Goals: each within 2x of its baseline.
// Run: build-rel/bin/bench_supplier_batches   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_support.h"
#include "foundation/bulk_write.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"
#include "recruitment/logic/arch_fees.h"
#include "recruitment/logic/pool_query.h"
#include "recruitment/logic/recommend_import.h"
#include "shell/schema_registry.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
// Six timed functions run in pairs, application logic against raw SQL on the same fixture data.
// Each opens its own empty database through prepare(), builds its data with fillPool(), listRows()
// or updateSheet(), times its loop, and closes the shared DM connection before its temporary
// directory goes. main() registers the functions for each engine and deletes DM after the run. The
// fixtures lean on code(), which gives the same person code for the same index, because the update
// sheet finds its pool rows by that code.
constexpr int kListRows = 3000;
constexpr int kPoolRows = 50000;
constexpr int kApplications = 20000;
constexpr int kBatches = 500;

// An 18-character person code: a fixed prefix, a date i % 9000 days after 1970-01-01 and a
// four-digit suffix. The two remainders repeat together only after 90,000 indexes, so the 50,000
// pool codes are distinct. Index 9001 gives the date 19700102 and the suffix 9001.
QString code(int i)
{
    return QStringLiteral("410105") + QDate(1970, 1, 1).addDays(i % 9000).toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
}

// Order matters: Connection() is used only once DM has connected, and the system parameter is
// saved only once the schema exists. The caller owns dir, so the SQLite file outlives this call
// and lasts for the whole benchmark.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!DM)
        DM = new TDM();
    QString err;
    // each run starts from an empty database
    const QString cs = bench::FreshConnectionString(pg, dir.path() + QStringLiteral("/bench.db"));
    if (!DM->Connect(cs, 10, &err))
        return false;
    QSqlDatabase db = Connection();
    if (!schema::EnsureSchema(db, &err))
        return false;
    OperatorInfo.OprCode = QStringLiteral("bench");
    OperatorInfo.OprName = QStringLiteral("测试");
    return SaveSysPara(QStringLiteral("BillCodeCreateType"), QString(), QStringLiteral("year"));
}

// The pool (and the applications) spread over the batches.
bool fillPool(bool applications)
{
    TransactionGuard tx;
    BulkInsert pool(QStringLiteral("B_PrsAppJob"), {QStringLiteral("PrsCode"), QStringLiteral("PrsName"), QStringLiteral("ImportCode"),
                                                    QStringLiteral("JobType"), QStringLiteral("HighestEdu")});
    // Each batch gets 100 pool rows. As 500 is not a multiple of 3, every batch mixes the job
    // types: 33 or 34 rows of 中介, the rest 劳务派遣.
    for (int i = 0; i < kPoolRows; ++i)
        pool.addRow({code(i), QStringLiteral("人员"), QStringLiteral("B%1").arg(i % kBatches),
                     i % 3 == 0 ? QStringLiteral("中介") : QStringLiteral("劳务派遣"), QStringLiteral("高中")});
    if (!pool.write())
        return false;
    BulkInsert batches(QStringLiteral("B_ArchImport"), {QStringLiteral("ImportCode"), QStringLiteral("ArchID")});
    for (int b = 0; b < kBatches; ++b)
        batches.addRow({QStringLiteral("B%1").arg(b), QStringLiteral("P00001")});
    if (!batches.write())
        return false;
    if (applications) {
        BulkInsert apps(QStringLiteral("B_AppJob"), {QStringLiteral("PrsID"), QStringLiteral("JobID"), QStringLiteral("ImportCode"),
                                                     QStringLiteral("JobType"), QStringLiteral("Pass1"), QStringLiteral("succeed")});
        // Each batch gets 40 applications. As 500 is a multiple of 2 and of 5, the flags depend on
        // the batch alone: all 40 rows of B1 have Pass1 1, all of B2 have 0, and succeed is 1 on
        // every row of B0, B5, B10 and so on.
        for (int i = 0; i < kApplications; ++i)
            apps.addRow({QString::number(i), QStringLiteral("J1"), QStringLiteral("B%1").arg(i % kBatches),
                         i % 2 ? QStringLiteral("中介") : QStringLiteral("劳务派遣"), QString::number(i % 2), QString::number(i % 5 == 0)});
        if (!apps.write())
            return false;
    }
    return tx.commit();
}

// Both the save and its raw baseline take their rows from here, so they write the same people. The
// header must stay equal to the one BM_RecommendSave passes beside the rows.
std::vector<recommend::TRecommendRow> listRows()
{
    const recommend::TBatchHeader h{QStringLiteral("P00001"), QStringLiteral("华信劳务"), QStringLiteral("BX"),
                                    QStringLiteral("2026-12-01")};
    std::vector<recommend::TRecommendRow> rows;
    for (int i = 0; i < kListRows; ++i) {
        recommend::TRecommendRow r = recommend::NewRow(h);
        r.values.insert(QStringLiteral("PrsCode"), code(i));
        r.values.insert(QStringLiteral("PrsName"), QStringLiteral("人员%1").arg(i));
        // Padded to eight digits: row 42 gets 13900000042.
        r.values.insert(QStringLiteral("Mobile"), QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
        rows.push_back(std::move(r));
    }
    return rows;
}

void BM_RecommendSave(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const std::vector<recommend::TRecommendRow> rows = listRows();
    const recommend::TBatchHeader h{QStringLiteral("P00001"), QStringLiteral("华信劳务"), QStringLiteral("BX"),
                                    QStringLiteral("2026-12-01")};
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied outside the timed part, so that each pass saves into the same state and does not
        // meet the codes of the pass before.
        ExecSQLCmd(QStringLiteral("delete from B_PrsAppJob"));
        ExecSQLCmd(QStringLiteral("delete from B_ArchImport"));
        state.ResumeTiming();
        if (!recommend::SaveRecommendation(h, rows).ok) {
            state.SkipWithError("not saved");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kListRows);
    DM->Disconnect();
}

// Whether a column of the pool is a date: its value is bound as a date, or
// as NULL when the row has none, as the save binds it.
std::vector<bool> dateColumns(const QStringList& columns)
{
    std::vector<bool> dates;
    const schema::Table* t = schema::Declared().find(QStringLiteral("B_PrsAppJob"));
    for (const QString& c : columns) {
        // A table or column that is not declared counts as no date, and its value is then bound as
        // text.
        const schema::Column* col = t ? t->column(c) : nullptr;
        dates.push_back(col && (col->type == schema::ColType::Date || col->type == schema::ColType::Timestamp));
    }
    return dates;
}

// The transaction, the conversion of the values and the commit are all timed; only emptying the
// table is not. B_PrsAppJob is the one table written here.
void BM_RawPoolInsert(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const std::vector<recommend::TRecommendRow> rows = listRows();
    const QStringList columns = recommend::RowColumns();
    const std::vector<bool> dates = dateColumns(columns);
    for (auto _ : state) {
        state.PauseTiming();
        ExecSQLCmd(QStringLiteral("delete from B_PrsAppJob"));
        state.ResumeTiming();
        TransactionGuard tx;
        BulkInsert bulk(QStringLiteral("B_PrsAppJob"), columns);
        for (const auto& r : rows) {
            SqlParams values;
            for (int c = 0; c < columns.size(); ++c) {
                const QString text = r.value(columns.at(c));
                if (!dates[size_t(c)]) {
                    values << text;
                    continue;
                }
                // Ten characters cover the date part of a longer timestamp text. An empty or
                // malformed text gives an invalid date and goes in as a null that still carries
                // the date type.
                const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
                values << (d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)));
            }
            bulk.addRow(values);
        }
        if (!bulk.write() || !tx.commit()) {
            state.SkipWithError("not written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kListRows);
    DM->Disconnect();
}

dataimport::SheetCells updateSheet()
{
    dataimport::SheetCells cells;
    cells.rows << QStringList{QStringLiteral("身份证号码"), QStringLiteral("学历")};
    // The codes step by 7 up to index 2999 * 7 = 20,993, which is below kPoolRows, so each sheet
    // row names exactly one pool row. Both values differ from the 高中 that fillPool() writes.
    for (int i = 0; i < kListRows; ++i)
        cells.rows << QStringList{code(i * 7), i % 2 ? QStringLiteral("本科") : QStringLiteral("大专")};
    return cells;
}

void BM_PrsInfoUpdate(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir) || !fillPool(false)) {
        state.SkipWithError("no database");
        return;
    }
    const dataimport::SheetCells cells = updateSheet();
    for (auto _ : state) {
        if (!poolquery::UpdatePrsInfo(cells, 3).failure.isEmpty()) {
            state.SkipWithError("not updated");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kListRows);
    DM->Disconnect();
}

void BM_SetBasedUpdate(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir) || !fillPool(false)) {
        state.SkipWithError("no database");
        return;
    }
    // Created once, outside the loop; the name is free because prepare() has just made a new
    // database.
    ExecSQLCmd(QStringLiteral("create table W_Pairs (PrsCode varchar(50), Val varchar(50))"));
    const dataimport::SheetCells cells = updateSheet();
    for (auto _ : state) {
        TransactionGuard tx;
        // Part of the timed work. Without it the second pass would hold 6,000 pairs, two for each
        // code.
        ExecSQLCmd(QStringLiteral("delete from W_Pairs"));
        BulkInsert pairs(QStringLiteral("W_Pairs"), {QStringLiteral("PrsCode"), QStringLiteral("Val")});
        // Starts at 1 because row 0 holds the column headings.
        for (int r = 1; r < cells.rowCount(); ++r)
            pairs.addRow({cells.cell(r, 0), cells.cell(r, 1)});
        // The commit is tried only after both writes succeeded. Codes are unique in the pool and
        // in the pairs, so the join offers each matched pool row a single value.
        if (!pairs.write()
            || !ExecSQLCmd(QStringLiteral("update B_PrsAppJob set HighestEdu=w.Val from W_Pairs w where w.PrsCode=B_PrsAppJob.PrsCode"))
            || !tx.commit()) {
            state.SkipWithError("not updated");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kListRows);
    DM->Disconnect();
}

void BM_Recount(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir) || !fillPool(true)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QString error;
        if (!archfees::RecountBatches(archfees::AllBatchesSQL(), &error)) {
            state.SkipWithError("not counted");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatches);
    DM->Disconnect();
}

void BM_HandRecount(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir) || !fillPool(true)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        TransactionGuard tx;
        // The first statement counts the pool, the second the applications. B1 ends with 100 sent,
        // 40 applications, 40 passed and 0 succeeded. A batch without rows in a grouped query
        // would keep its old counts, but fillPool() gives all 500 batches rows in both tables.
        const bool ok =
            ExecSQLCmd(QStringLiteral("update B_ArchImport set SendPrsCount=g.n,ZJSendPrsCount=g.z,PQSendPrsCount=g.p from "
                                      "(select ImportCode as c,count(*) as n,sum(case when JobType='中介' then 1 else 0 end) as z,"
                                      "sum(case when JobType='劳务派遣' then 1 else 0 end) as p from B_PrsAppJob group by ImportCode) g "
                                      "where g.c=B_ArchImport.ImportCode"))
            && ExecSQLCmd(QStringLiteral("update B_ArchImport set PrsCount=g.n,Pass1Count=g.p1,SucceedCount=g.s from "
                                         "(select ImportCode as c,count(*) as n,sum(case when Pass1='1' then 1 else 0 end) as p1,"
                                         "sum(case when succeed='1' then 1 else 0 end) as s from B_AppJob group by ImportCode) g "
                                         "where g.c=B_ArchImport.ImportCode"));
        if (!ok || !tx.commit()) {
            state.SkipWithError("not counted");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatches);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Comes before the run, because dateColumns() looks its table up among the declared ones.
    RegisterAllSchemas();
    bench::RegisterPerEngine("BM_RecommendSave", BM_RecommendSave, 3);
    bench::RegisterPerEngine("BM_RawPoolInsert", BM_RawPoolInsert, 3);
    bench::RegisterPerEngine("BM_PrsInfoUpdate", BM_PrsInfoUpdate, 3);
    bench::RegisterPerEngine("BM_SetBasedUpdate", BM_SetBasedUpdate, 3);
    bench::RegisterPerEngine("BM_Recount", BM_Recount, 3);
    bench::RegisterPerEngine("BM_HandRecount", BM_HandRecount, 3);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // DM is made by the first prepare(), so it may still be null here, which delete accepts. It
    // goes while app is still alive.
    delete DM;
    return 0;
}
