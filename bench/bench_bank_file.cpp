// The bank disbursement file of a list of 10,000 paid rows: building the
// lines by a four-item template, saving the file in GBK and marking the rows
// written, beside reading the same rows and one set-based UPDATE of their
// marks.
// Run: build/bin/bench_bank_file   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "wages/logic/bank_file.h"
#include "wages/logic/bank_templates.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Measures producing a bank file against plain SQL over the same rows. Both benchmarks go through
// measure, which prepares the database, times one of the two paths, and between rounds checks and
// clears the BoolSend marks with the clock stopped. The checks count over the whole table, which
// works because prepare empties it and fills in this one list.
constexpr int kRows = 10000;
// The SQL texts in prepare and setBased spell this number out, so a change here has to be made
// there too.
const QString kList = QStringLiteral("G000200");
const QString kModel = QStringLiteral("工商银行代发文件模板");

bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// Needs no where clause, since the table holds only the benchmark's own list.
bool unmark() { return run(QStringLiteral("update B_MonthWage set BoolSend='0'")); }

bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    OperatorInfo.OprName = QStringLiteral("出纳");
    // Rows left in a database that outlives the run would upset the unfiltered modelid lookup
    // below and the count in marked().
    for (const char* t : {"B_MonthWage", "D_ExportModel", "D_ExportModelDetail", "a_autocode"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    QString error;
    if (!bankmb::AddTemplate(QString(), QStringLiteral("工商银行"), QStringLiteral("分号"), QString(), &error))
        return false;
    // No filter is needed: the table was emptied above and has just received its one template.
    const QString code = GetFieldValue(QStringLiteral("select modelid from D_ExportModel"), QString());
    const struct {
        const char* title;
        const char* kind;
        const char* width;
        const char* side;
        const char* pad;
        const char* before;
    } items[] = {{"银行卡号", "实际宽度", "", "", "", ""},
                 {"职员姓名", "固定宽度", "6", "后", "空格", ""},
                 {"实发工资", "固定宽度", "12", "前", "0", ""},
                 {"工资月份", "实际宽度", "", "", "", "M"}};
    for (const auto& i : items) {
        // The values go in by position: the text before the item comes fourth, ahead of kind,
        // width, side and pad, although the local struct keeps it last.
        bankmb::NewItem it{code,
                           QString::fromUtf8(i.title),
                           QString(),
                           QString::fromUtf8(i.before),
                           QString(),
                           QString::fromUtf8(i.kind),
                           QString::fromUtf8(i.width),
                           QString::fromUtf8(i.side),
                           QString::fromUtf8(i.pad)};
        if (!bankmb::AddItem(it, &error))
            return false;
    }
    QSqlDatabase db = Connection();
    db.transaction();
    QSqlQuery w(db);
    w.prepare(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,WageMonth,TheMonth,PrsID,PrsName,PrsCode,AccountCode,"
                             "FactWage,SubUnitName) values ('G000200','U0001','202504','202505',?,?,?,?,?,?)"));
    bool ok = true;
    // ok is part of the loop condition, so the first failed insert ends the filling and the commit
    // below is not reached.
    for (int i = 0; ok && i < kRows; ++i) {
        w.addBindValue(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        w.addBindValue(QStringLiteral("员工%1").arg(i));
        w.addBindValue(QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0')));
        // Each row gets a non-empty account number, 8 fixed digits plus 11 counted ones; setBased
        // filters out rows without an account, so an empty one would make its count fall short.
        w.addBindValue(QStringLiteral("62220202%1").arg(i, 11, 10, QLatin1Char('0')));
        // The cents are padded to two digits: row 105 is paid 3105.05.
        w.addBindValue(QStringLiteral("%1.%2").arg(3000 + i).arg(i % 100, 2, 10, QLatin1Char('0')));
        w.addBindValue(QStringLiteral("部门%1").arg(i % 5));
        ok = w.exec();
    }
    // The statistics are gathered after the commit, so they describe the filled table.
    return ok && db.commit() && run(QStringLiteral("analyze"));
}

// Reading the rows the file covers and marking them with one statement.
bool setBased()
{
    QSqlQuery q(Connection());
    // Forward-only reading spares Qt from caching rows that have already been passed.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select ID,PrsName,AccountCode,FactWage,PrsCode,WageMonth,UnitPrsID from B_MonthWage where "
                               "WageListID='G000200' and coalesce(AccountCode,'')<>'' order by ID")))
        return false;
    int n = 0;
    // The comparison adds 1 for a row with a name and 0 otherwise, so n reaches kRows only if each
    // expected row came back with its name.
    while (q.next())
        n += q.value(1).toString().size() > 0;
    // The update repeats the select's condition, so it marks the same rows that were just read.
    return n == kRows && run(QStringLiteral("update B_MonthWage set BoolSend='1' where WageListID='G000200' and "
                                            "coalesce(AccountCode,'')<>''"));
}

bool marked() { return GetFieldValue(QStringLiteral("select count(*) from B_MonthWage where BoolSend='1'"), QString()).toInt() == kRows; }

void measure(benchmark::State& state, bool pg, bool viaFile)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const QString path = dir.filePath(QStringLiteral("工商银行.txt"));
    for (auto _ : state) {
        bool ok;
        if (viaFile) {
            const bankfile::Built b = bankfile::Create(kModel, kList, {});
            // The chain stops at the first failure: nothing is saved unless the build succeeded
            // with exactly one line per row.
            ok = b.ok() && b.lines.size() == kRows && bankfile::Save(path, kList, b).ok;
        } else {
            ok = setBased();
        }
        // Checking and resetting the marks is kept out of the measured time.
        state.PauseTiming();
        if (!ok || !marked()) {
            state.SkipWithError("not written");
            break;
        }
        // Without this reset the next round would start on marked rows, and marked() could pass on
        // marks left from the round before.
        if (!unmark()) {
            state.SkipWithError("not undone");
            break;
        }
        state.ResumeTiming();
    }
    // Counts rows, not rounds, so the reported rate is rows per second.
    state.SetItemsProcessed(state.iterations() * kRows);
    // Disconnects while the temporary directory still exists; dir is removed when the function
    // returns.
    DM->Disconnect();
}

void BM_BankFile(benchmark::State& state, bool pg) { measure(state, pg, true); }
void BM_BankFileSetBasedSql(benchmark::State& state, bool pg) { measure(state, pg, false); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_BankFileSetBasedSql", BM_BankFileSetBasedSql, 10);
    bench::RegisterPerEngine("BM_BankFile", BM_BankFile, 10);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // DM is needed until the last benchmark has ended, because measure calls DM->Disconnect().
    delete DM;
    return 0;
}
