// The unemployment tool's run over 2,000 persons into the agency's data file
// (attributes read per person, checks, codes numbered in one transaction)
// against its floor: one plain select of the attributes, the rows built by
// plain code and one prepared insert of them; and the medical text of
// 20,000 added persons (person data and back payments read by one statement
// each, every line checked, the file written) against the one joined
// selection plus writing the same bytes. Each should stay within 2x of its
// reference.
// Run: build/bin/bench_agency_export   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/statements.h"
#include "foundation/text_codec.h"
#include "insurance_month/logic/month_send.h"
#include "tools/export/access_export.h"
#include "tools/export/medical_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The timed run and its floor share this count, for the fill, for the success check and for the
// items per second, so the two rates can be compared directly.
constexpr int kAccessPersons = 2000;
// The two medical text benchmarks share this one in the same way. With kind A04 it also gives
// 10,000 back payment rows, one for every second person.
constexpr int kTextPersons = 20000;

// Empties the fixture's tables and writes the persons with one addition each, in a single
// transaction. The kind becomes part of a table name, so B_<kind>PrsChange must exist in the
// schema. A failed insert returns false before the commit.
bool fillPersons(int count, const QString& kind)
{
    QSqlDatabase db = Connection();
    QSqlQuery q(db);
    q.exec(QStringLiteral("delete from E_UnitPerson"));
    q.exec(QStringLiteral("delete from B_%1PrsChange").arg(kind));
    q.exec(QStringLiteral("delete from B_A04MonthBK"));
    db.transaction();
    // The statements are prepared once and run per person. Just the person's ID and code vary, the
    // rest are literals, so the cost of filling stays low and the rows are alike.
    QSqlQuery p(db), c(db), k(db);
    p.prepare(QStringLiteral(
        "insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,PrsState,Sex,Birthday,WorkDate,SendDate,Nation,"
        "HKKind,HighestEdu,Degree,Laborform,SpecPOST,WageNum,AreaCode,Phone,Address,Post) values (?,'王小明','U1','甲公司',?,"
        "'在职','男','1990-03-07','1990-05-01','2024-03-15','汉族','城镇','大专','初级','合同制','无',3000,'长安区',"
        "'0311-1234567','和平路1号','050000')"));
    // The month 202506 and the insurance code 5521 must agree with the filter that loadOf sets,
    // and 增加 with its PersonSet::Add. Changing one side alone would leave the selection without
    // these rows.
    c.prepare(QStringLiteral("insert into B_%1PrsChange (UnitID,UnitName,PrsID,PrsName,PrsCode,Sex,TheMonth,AddDelType,"
                             "ChangeType,BoolDo,UnitInsureCode,InsureSubType,WageBasic) values ('U1','甲公司',?,'王小明',?,"
                             "'男','202506','增加','新增','1','5521','城镇职工',4500)")
                  .arg(kind));
    k.prepare(QStringLiteral("insert into B_A04MonthBK (Unitid,TheMonth,PrsID,PrsName,PrsCode,UnitInsureCode,InsureMonth,"
                             "boolSubmit) values ('U1','202506',?,'王小明',?,'5521','202503-202505','1')"));
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("P%1").arg(i);
        // The number is padded to eight digits, which keeps the code 18 characters long and
        // different for each person: i = 42 gives P42 and 110101199000000042.
        const QString code = QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'));
        // Both statements take the ID first and the code second, so one loop can bind them by
        // position. A new marker placed before these two in either statement would shift the
        // values.
        for (QSqlQuery* s : {&p, &c}) {
            s->addBindValue(id);
            s->addBindValue(code);
            if (!s->exec())
                return false;
        }
        // Even numbers get a back payment row, so the medical text meets persons with back
        // payments and persons without. The other kinds leave B_A04MonthBK empty.
        if (kind == QLatin1String("A04") && i % 2 == 0) {
            k.addBindValue(id);
            k.addBindValue(code);
            if (!k.exec())
                return false;
        }
    }
    // a working database has the statistics of its tables
    return db.commit() && (!IsPostgres() || q.exec(QStringLiteral("analyze")));
}

// Prepares a selection without running it: the SQL with its parameters, and the IDs of the change
// rows. Call it after fillPersons, because the IDs are read from the table at once. The rows
// themselves arrive later, through ReadSelection or the reference's own query.
exporttools::SelectionLoad loadOf(const QString& kind, bool a04)
{
    exporttools::SelectionLoad load;
    monthsend::SendFilter f;
    f.window = a04 ? monthsend::SendWindow::A04Send : monthsend::SendWindow::Send;
    f.kind = kind;
    f.month = QStringLiteral("202506");
    f.code = QStringLiteral("5521");
    // The text and the parameters are produced together and belong together: the parameters fill
    // the markers of this very text, so a changed filter needs both made again.
    load.sql = monthsend::JoinedSql(f, monthsend::PersonSet::Add, &load.params);
    QSqlQuery q(Connection());
    // The IDs are taken from the whole table without a month or type condition. That is enough
    // here because fillPersons emptied the table and wrote nothing but additions of the one month.
    q.exec(QStringLiteral("select ID from B_%1PrsChange order by ID").arg(kind));
    while (q.next())
        load.ids << q.value(0).toString();
    return load;
}

// Builds a new SQLite file with the agency's two tables: danwei with its one row, and zhigong
// without rows. An existing file is removed first, as the create statements would fail on tables
// already there.
bool makeDataFile(const QString& file)
{
    QFile::remove(file);
    bool ok = false;
    {
        // The connection and its query live in this inner block so that both are gone before
        // removeDatabase is called. Qt warns about a connection still in use when a handle
        // outlives that call.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_dest"));
        d.setDatabaseName(file);
        ok = d.open();
        QSqlQuery q(d);
        QStringList cols;
        for (const char* c : {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f1001", "f11", "f12", "f13",
                              "f17", "f1701", "f1900", "f1901", "f21", "f23", "f24", "f25", "f58", "f59", "f002"})
            cols << QString::fromLatin1(c) + QStringLiteral(" varchar(50)");
        // The steps are chained, so the first failure skips the rest and the function returns
        // false. The floor writes the unit code AB000731 inserted here into f13 of its rows.
        ok = ok && q.exec(QStringLiteral("create table danwei (F1 varchar(20))")) &&
             q.exec(QStringLiteral("insert into danwei values ('AB000731')")) &&
             q.exec(QStringLiteral("create table zhigong (%1)").arg(cols.join(QLatin1Char(','))));
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_dest"));
    return ok;
}

// Times RunAccessExport alone. The database is filled and the selection read once before the loop,
// and the data file is made again with the clock stopped.
void BM_UnemploymentRun(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))) ||
        !fillPersons(kAccessPersons, QStringLiteral("A03"))) {
        state.SkipWithError("no database");
        return;
    }
    exporttools::SelectionLoad load = loadOf(QStringLiteral("A03"), false);
    QString why;
    exporttools::ReadSelection(&load, &why);
    exporttools::Dictionary dict;
    // The one dictionary entry matches the nation that fillPersons writes. The floor's hash holds
    // the same pair, 汉族 and 01, and has to be changed together with it.
    dict.Add({QStringLiteral("006"), QStringLiteral("汉族"), {{}, {}, {}, QStringLiteral("01")}});
    const QString file = dir.path() + QStringLiteral("/data.db");
    for (auto _ : state) {
        state.PauseTiming();
        // A new file per iteration gives the run an empty zhigong each time. Otherwise the rows of
        // the iteration before would still be in it.
        makeDataFile(file);
        state.ResumeTiming();
        // The date is fixed rather than today's, and the floor uses the same one, so results do
        // not drift with the day on which the benchmark is run.
        const exporttools::ExportOutcome out = exporttools::RunAccessExport(
            exporttools::Tool::Unemployment, file, load.selection, dict, Connection(), QDate(2025, 6, 20));
        // The number written is checked as well as the state, so a run that finished with fewer
        // persons does not pass as a fast one.
        if (out.state != exporttools::ExportOutcome::Done || out.written != kAccessPersons) {
            state.SkipWithError(qPrintable(out.message));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kAccessPersons);
    DM->Disconnect();
}

// The floor: the persons' attributes read by one plain select, each row of
// the agency's table built by plain code (the fields, codes and dates as the
// tool's layout has them, the codes looked up in a hash of the fixture's
// dictionary), and one prepared insert of the rows in one transaction of
// the data file. Nothing of the tool runs.
QDate floorDate(const QVariant& v)
{
    // A driver may hand over a date as a date or as text. Text is cut to its first ten characters,
    // so 1990-05-01 followed by a time still parses; text that is no ISO date gives an invalid
    // QDate.
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}

// As in the run, the selection is read before the loop. The clock covers the attribute select, the
// building of the rows, the opening of the data file, the insert and the commit.
void BM_UnemploymentBulkInsert(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))) ||
        !fillPersons(kAccessPersons, QStringLiteral("A03"))) {
        state.SkipWithError("no database");
        return;
    }
    exporttools::SelectionLoad load = loadOf(QStringLiteral("A03"), false);
    QString why;
    exporttools::ReadSelection(&load, &why);
    // the fixture's dictionary, as the run is given it: list + name -> code
    const QHash<QString, QString> codes{{QStringLiteral("006汉族"), QStringLiteral("01")}};
    // Joins list and name to look up the code: 006 with 汉族 finds 01 and yields 01-汉族. A blank
    // value, or a name the hash lacks, yields an empty string.
    const auto coded = [&codes](const QString& value, const char* list) {
        const QString code = codes.value(QLatin1String(list) + value.trimmed());
        return code.isEmpty() || value.trimmed().isEmpty() ? QString() : code + QLatin1Char('-') + value.trimmed();
    };
    const QDate today(2025, 6, 20);
    const QString file = dir.path() + QStringLiteral("/data.db");
    for (auto _ : state) {
        state.PauseTiming();
        makeDataFile(file);
        state.ResumeTiming();
        // Filled anew inside the timed part, since reading the attributes belongs to the work
        // compared. It maps PrsID to the phone and the wage, in that order.
        QHash<QString, QList<QVariant>> attributes;
        {
            QSqlQuery q(Connection());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("select p.PrsID,p.Phone,p.WageNum from E_UnitPerson p "
                                  "where p.PrsID in (select c.PrsID from B_A03PrsChange c)"));
            while (q.next())
                attributes.insert(q.value(0).toString(), {q.value(1), q.value(2)});
        }
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_bulk"));
        d.setDatabaseName(file);
        bool ok = d.open() && d.transaction();
        {
            QSqlQuery ins(d);
            QStringList names, marks;
            // These 19 names must stay in step with the 19 values bound below, which go in by
            // position. The table's other six columns, such as f8 and f23, are left NULL.
            for (const char* f : {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f10", "f11", "f12", "f13", "f17", "f1701", "f1900",
                                  "f1901", "f21", "f58", "f59", "f002"}) {
                names << QLatin1String(f);
                marks << QStringLiteral("?");
            }
            ok = ok && ins.prepare(QStringLiteral("insert into zhigong (%1) values (%2)")
                                       .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
            const exporttools::Selection& s = load.selection;
            for (int i = 0; ok && i < kAccessPersons; ++i) {
                // A person missing from the hash gives an empty list, whose value(0) and value(1)
                // are null variants and end up as empty text, so no index check is needed.
                const QList<QVariant> a = attributes.value(s.Text(i, QStringLiteral("PrsID")));
                const QDate birth = floorDate(s.Value(i, QStringLiteral("BIRTHDAY")));
                const QDate work = floorDate(s.Value(i, QStringLiteral("WORKDATE")));
                const QDate send = floorDate(s.Value(i, QStringLiteral("SendDATE")));
                // Counts from the first of one month to the first of the other, so the day of the
                // month has no influence. From 2024-03-15 to 2025-06-20 that is 457 days; divided
                // by 30.4375 and cut to 15, plus 1, this gives 16 months with both end months
                // counted.
                const qint64 days = QDate(send.year(), send.month(), 1).daysTo(QDate(today.year(), today.month(), 1));
                // (the lists the fixture's dictionary has no names of code nothing:
                // their fields stay empty, as the run leaves them)
                for (const QVariant& v : SqlParams{QStringLiteral("000731%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                                                   s.Text(i, QStringLiteral("PrsName")), s.Text(i, QStringLiteral("PrsCode")),
                                                   birth.toString(QStringLiteral("yyyyMM")), s.Text(i, QStringLiteral("Sex")),
                                                   coded(s.Text(i, QStringLiteral("Nation")), "006"), s.Text(i, QStringLiteral("HKKind")),
                                                   s.Text(i, QStringLiteral("ADDRESS")), a.value(0).toString(),
                                                   s.Text(i, QStringLiteral("Post")), QStringLiteral("AB000731"),
                                                   work.toString(QStringLiteral("yyyyMM")), send.toString(QStringLiteral("yyyyMMdd")),
                                                   QString::number(std::max(0, 1999 - work.year())), QStringLiteral("0"),
                                                   QString::number(int(double(days) / 30.4375) + 1), QStringLiteral("正常"),
                                                   a.value(1).toString(), today.toString(QStringLiteral("yyyyMM"))})
                    ins.addBindValue(v);
                // Executing ends the round of bound values, so the next person's values start
                // again at the first marker. A failure clears ok, which ends the loop and skips
                // the commit.
                ok = ok && ins.exec();
            }
        }
        ok = ok && d.commit();
        d.close();
        // The handle d must let go of the connection before removeDatabase, and the insert query
        // has already gone with its block. The name bench_bulk is then free for the next
        // iteration.
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench_bulk"));
        if (!ok) {
            state.SkipWithError("not written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kAccessPersons);
    DM->Disconnect();
}

// The clock covers both reading the selection and writing the text, as the reference also reads
// and writes in each iteration. The A04 window is chosen in loadOf by its second argument.
void BM_MedicalText(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))) ||
        !fillPersons(kTextPersons, QStringLiteral("A04"))) {
        state.SkipWithError("no database");
        return;
    }
    exporttools::SelectionLoad load = loadOf(QStringLiteral("A04"), true);
    const QString file = dir.path() + QStringLiteral("/out.txt");
    for (auto _ : state) {
        QString why;
        // The order matters: the text is written from what ReadSelection put into load. The same
        // load serves each iteration, and the row count confirms that it holds exactly the
        // expected persons after being read again.
        if (!exporttools::ReadSelection(&load, &why) || !exporttools::WriteMedicalText(load, file).ok ||
            int(load.selection.rows.size()) != kTextPersons) {
            state.SkipWithError("failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTextPersons);
    DM->Disconnect();
}

// The reference: the joined selection read once and the same bytes written.
void BM_MedicalTextReference(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))) ||
        !fillPersons(kTextPersons, QStringLiteral("A04"))) {
        state.SkipWithError("no database");
        return;
    }
    exporttools::SelectionLoad load = loadOf(QStringLiteral("A04"), true);
    QString why;
    exporttools::ReadSelection(&load, &why);
    const QString file = dir.path() + QStringLiteral("/out.txt");
    // One untimed run of the tool produces the file whose bytes the loop writes, so the reference
    // has the same output size without the cost of composing lines.
    exporttools::WriteMedicalText(load, file);
    QByteArray bytes;
    {
        // The block closes the file after reading, before the loop opens the same path for
        // writing.
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
    }
    for (auto _ : state) {
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        OpenQuery(q, load.sql, load.params);
        const int columns = q.record().count();
        int n = 0;
        while (q.next()) {
            // Each column is fetched, since a driver may convert a value just when asked for it.
            // DoNotOptimize keeps the compiler from dropping reads whose results are unused.
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        QFile f(file);
        // Truncating starts the file from nothing in each iteration. It closes when f goes out of
        // scope, still within the iteration, so flushing the buffer is timed too.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kTextPersons);
    DM->Disconnect();
}

}  // namespace

// The application object has to exist before a database is opened, as Qt's SQL drivers are loaded
// as plugins. Each benchmark opens and fills its own database, so one can be run by itself through
// a filter.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("UnemploymentRun", BM_UnemploymentRun, 3);
    bench::RegisterPerEngine("UnemploymentBulkInsert", BM_UnemploymentBulkInsert, 3);
    bench::RegisterPerEngine("MedicalText", BM_MedicalText, 3);
    bench::RegisterPerEngine("MedicalTextReference", BM_MedicalTextReference, 3);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
