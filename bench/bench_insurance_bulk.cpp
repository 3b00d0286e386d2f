// The insurance set-up's bulk work beside plain SQL:
// - the batch base update over 50,000 insured persons, beside one raw
//   set-based UPDATE;
// - the person insurance import of 20,000 rows (read the sheet, check every
//   cell, write in one transaction), beside reading the same file and one
//   raw prepared UPDATE by PrsID per row in one transaction.
// Run: build-rel/bin/bench_insurance_bulk   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/base_update.h"
#include "insurance/logic/person_insure.h"
#include "insurance/windows/prs_insure_sheet.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kPersons = 50000;
// Must not exceed kPersons, so that the imported ids are those of insured persons in the table.
constexpr int kImportRows = 20000;

// Pads to six digits: 7 gives P000007. The table and the import sheet both take their ids from
// here, which is what makes the rows match.
QString prsId(int i)
{
    return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
}

bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db")), 10, &err))
        return false;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("drop table if exists e_unitperson"));
    // The index on PrsID lets the update by person find its row without scanning 62,500 rows for
    // each of the 20,000 in the sheet.
    if (!q.exec(QStringLiteral("create table e_unitperson (ID integer, PrsID varchar(20), UnitID varchar(20), "
                               "boolA01 char(1), UnitA01Code varchar(50), PrsA01Code varchar(50), A01SubType varchar(20), "
                               "A01Basic numeric(18,2), A01UnitRate numeric(18,4), A01PrsRate numeric(18,4), "
                               "PrsA01State varchar(20), inA01Date date, PrsA01Remark varchar(200), A01Fixed numeric(18,2))"))
        || !q.exec(QStringLiteral("create index e_unitperson_prsid on e_unitperson (PrsID)")))
        return false;
    Connection().transaction();
    QSqlQuery ins(Connection());
    ins.prepare(QStringLiteral("insert into e_unitperson (ID,PrsID,UnitID,boolA01,A01Basic) values (?,?,?,?,3000)"));
    // 50,000 + 12,500 = 62,500 rows. Ids up to 50,000 get boolA01 '1', the rest '0', so an update
    // that ignored the flag would show up as a wrong row count.
    for (int i = 1; i <= kPersons + kPersons / 4; ++i) {   // a fifth is not insured
        ins.addBindValue(i);
        ins.addBindValue(prsId(i));
        // i % 500 spreads the persons over units U0 to U499, 125 in each.
        ins.addBindValue(QStringLiteral("U%1").arg(i % 500));
        ins.addBindValue(i <= kPersons ? QStringLiteral("1") : QStringLiteral("0"));
        ins.exec();
    }
    return Connection().commit();
}

// Writes the sheet that both import benchmarks read and returns its path; the file lasts as long
// as dir. Row 0 is the heading, data starts at row 1. The column numbers 0, 4, 6, 8, 10 and 12 are
// read again in BM_RawReadAndUpdate and must stay the same there.
QString writeImportSheet(const QTemporaryDir& dir)
{
    sheets::Workbook book;
    book.reset();
    sheets::Worksheet& ws = book.activeSheet();
    ws.setText(0, 0, QStringLiteral("人员编号"));
    for (int r = 1; r <= kImportRows; ++r) {
        ws.setText(r, 0, prsId(r));
        ws.setText(r, 4, QStringLiteral("1"));
        ws.setText(r, 6, QStringLiteral("G%1").arg(r));
        // The amount varies by row: row 1234 gets 3234.50, row 20000 gets 3000.50.
        ws.setText(r, 8, QStringLiteral("%1.50").arg(3000 + r % 1000));
        ws.setText(r, 10, QStringLiteral("8"));
        ws.setText(r, 12, QStringLiteral("2024-03-01"));
    }
    const QString file = dir.path() + QStringLiteral("/import.xlsx");
    book.saveAs(file);
    return file;
}

void BM_BatchBaseUpdate(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Kept outside the loop so that the base changes with each iteration: 4000, 4001, up to 4099,
    // then 4000 again. No update writes the value the rows already hold.
    int n = 0;
    for (auto _ : state) {
        int rows = 0;
        // rows must come back as exactly 50,000, which shows that the 12,500 uninsured persons
        // were left alone.
        if (UpdateKindBase(QStringLiteral("A01"), QString::number(4000 + (n++ % 100)), &rows) != BaseUpdateOutcome::Done ||
            rows != kPersons) {
            state.SkipWithError("not updated");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    // Closes the database before dir deletes the folder it lies in.
    DM->Disconnect();
}

void BM_RawSetBasedUpdate(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        QSqlQuery q(Connection());
        // Touches the same 50,000 rows with the same run of values as BM_BatchBaseUpdate; a null
        // flag counts as not insured. The single statement needs no explicit transaction.
        q.prepare(QStringLiteral("update e_unitperson set A01Basic=? where coalesce(boolA01,'0')='1'"));
        q.addBindValue(QString::number(4000 + (n++ % 100)));
        q.exec();
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    DM->Disconnect();
}

void BM_PersonImport(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // The sheet is written once, outside the timed loop; loading it is timed in each iteration.
    const QString file = writeImportSheet(dir);
    // Holds the same 20,000 ids as the sheet, so no imported person falls outside the list.
    QStringList listed;
    for (int i = 1; i <= kImportRows; ++i)
        listed << prsId(i);
    for (auto _ : state) {
        sheets::Workbook book;
        QStringList problems;
        int written = 0;
        if (!book.load(file))
            break;
        const auto rows = ReadPrsInsureSheet(book.sheets.first(), &problems);
        // Problems are tested first, so a sheet with a rejected cell is never written. After that
        // the write must succeed and report 20,000 rows.
        if (!problems.isEmpty() || !WritePrsInsureImport(QStringLiteral("A01"), rows, listed, &written) || written != kImportRows) {
            state.SkipWithError("not imported");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kImportRows);
    DM->Disconnect();
}

void BM_RawReadAndUpdate(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const QString file = writeImportSheet(dir);
    for (auto _ : state) {
        sheets::Workbook book;
        if (!book.load(file))
            break;
        // A reference into book, valid only within this iteration.
        const sheets::Worksheet& ws = book.sheets.first();
        QSqlDatabase db = Connection();
        // One commit for the 20,000 updates instead of one per row.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update e_unitperson set boolA01=?,PrsA01Code=?,A01Basic=?,A01PrsRate=?,inA01Date=? "
                                 "where prsid=?"));
        // Starts at 1 to pass over the heading. The values are bound as text in the order of the
        // set list, with the person's id last for the where clause; the database converts them to
        // the column types.
        for (int r = 1; r < ws.usedRowCount(); ++r) {
            q.addBindValue(ws.text(r, 4));
            q.addBindValue(ws.text(r, 6));
            q.addBindValue(ws.text(r, 8));
            q.addBindValue(ws.text(r, 10));
            q.addBindValue(ws.text(r, 12));
            q.addBindValue(ws.text(r, 0));
            q.exec();
        }
        db.commit();
    }
    state.SetItemsProcessed(state.iterations() * kImportRows);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, because the constructor picks the platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nobody is there to click a message box, so its text goes to the log and the answer is OK at
    // once.
    SetMsgBoxHandler([](const QString& text, const QString&, int) {
        qWarning("%s", qPrintable(text));
        return int(IDOK);
    });
    bench::RegisterPerEngine("BM_RawSetBasedUpdate", BM_RawSetBasedUpdate, 10);
    bench::RegisterPerEngine("BM_BatchBaseUpdate", BM_BatchBaseUpdate, 10);
    bench::RegisterPerEngine("BM_RawReadAndUpdate", BM_RawReadAndUpdate, 3);
    bench::RegisterPerEngine("BM_PersonImport", BM_PersonImport, 3);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
