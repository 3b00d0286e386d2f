// The provincial medical tool's run over 2,000 persons into an empty
// PersonnA (attributes read per person, checks, codes, every record checked
// against the table, then appended), against the floor: the same persons
// read by one plain select, coded by plain lookups and appended raw through
// pxlib, all on the clock. The run should stay within 2x of the floor.
// Run: build/bin/bench_paradox_export   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/text_codec.h"
#include "platform/paradox/paradox_table.h"
#include "tools/export/paradox_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

extern "C" {
#include <paradox.h>
}

namespace {

// Persons in the database, in the selection and in each written table. Both benchmarks compare
// their row count with it and use it for the items per second.
constexpr int kExportPersons = 2000;

// The layout of PersonnA: 25 text fields of length 30, two dates and a number. makeFolder()
// creates the table from it and the floor fills its cells in the same order, so a record's values
// are matched to the fields by position alone.
std::vector<paradox::Field> personnAFields()
{
    std::vector<paradox::Field> f;
    for (const char* a : {"CENTERCODE", "UNITSSN", "IDCARDNO", "PERSONNALNAME", "SEX", "PERSONNALCLASSCODE",
                          "PERSONNALPROPCODE", "ISFININVEST", "OFFICIALCODE", "PERSONNALAREACODE", "PERWORKSTATECODE",
                          "ADDRESS", "NATION", "DUTY", "POST", "ADDSOURCE", "DEGREE1", "DEGREE2", "MARRY", "AUTHORIZED",
                          "HOSPITAL1", "HOSPITAL2", "ARCHIVESSAVE", "Hos1", "Hos2"})
        f.push_back({QString::fromLatin1(a), paradox::Field::Alpha, 30});
    f.push_back({QStringLiteral("BIRTHDAY"), paradox::Field::Date, 0});
    f.push_back({QStringLiteral("JOINWORKDATE"), paradox::Field::Date, 0});
    f.push_back({QStringLiteral("LASTYEARTOTALSAL"), paradox::Field::Number, 0});
    return f;
}

// Makes a fresh agency folder with a Center.DB of one row and an empty PersonnA.DB. Both
// benchmarks call it before each round with the clock stopped: otherwise the second round would
// start on a table that already holds the 2,000 persons.
bool makeFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QString why;
    paradox::Table center;
    // Append runs only when Create has succeeded. The two values are the same constants that the
    // floor writes into CENTERCODE and UNITSSN.
    if (!center.Create(folder + QStringLiteral("/Center.DB"),
                       {{QStringLiteral("CENTERCODE"), paradox::Field::Alpha, 10}, {QStringLiteral("UNITSSN"), paradox::Field::Alpha, 20}},
                       &why) ||
        !center.Append({QStringLiteral("130100"), QStringLiteral("77001234")}, &why))
        return false;
    paradox::Table personnA;
    return personnA.Create(folder + QStringLiteral("/PersonnA.DB"), personnAFields(), &why);
}

// What the tool is given besides the database: the persons chosen, and the dictionary in memory.
struct ExportFixture {
    exporttools::Selection selection;
    exporttools::Dictionary dict;
};

// Fills the database and the fixture together, so that the tool and the floor work from the same
// persons and codes.
bool prepareExport(bool pg, QTemporaryDir& dir, ExportFixture* fx)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    QSqlDatabase db = Connection();
    QSqlQuery q(db);
    q.exec(QStringLiteral("delete from E_UnitPerson"));
    q.exec(QStringLiteral("delete from D_InsureDictCode"));
    struct D {
        const char *type, *name, *code;
    };
    // Type, name and code of each dictionary entry. A name is unique only within its type: 无 is 0
    // in list 003 but 8 in list 008, so a lookup needs both.
    for (const D& d : {D{"001", "男", "1"}, D{"002", "在职职工", "11"}, D{"003", "无", "0"}, D{"004", "本地", "L"},
                       D{"005", "合同制", "5"}, D{"006", "汉族", "01"}, D{"007", "职员", "7"}, D{"008", "无", "8"},
                       D{"009", "未婚", "10"}, D{"010", "新参保", "N"}, D{"011", "单位", "D"}, D{"012", "企业", "E"},
                       D{"019", "一级", "1"}, D{"019", "二级", "2"}, D{"020", "社区一", "S1"}, D{"020", "社区二", "S2"}}) {
        q.prepare(QStringLiteral("insert into D_InsureDictCode (ParaTypeCode,ParaName,Insure1Code) values (?,?,?)"));
        q.addBindValue(QString::fromUtf8(d.type));
        q.addBindValue(QString::fromUtf8(d.name));
        q.addBindValue(QString::fromUtf8(d.code));
        if (!q.exec())
            return false;
        // The same entry goes to the table, which the floor reads, and to fx->dict, which the tool
        // gets. Only the first of the four codes is filled, matching Insure1Code.
        fx->dict.Add({QString::fromUtf8(d.type), QString::fromUtf8(d.name), {QString::fromUtf8(d.code), {}, {}, {}}});
    }
    // One transaction for the 2,000 persons, to spare a commit for each insert.
    db.transaction();
    QSqlQuery ins(db);
    // Only PrsID and PrsCode vary. Every text that has to be coded is a name from the dictionary
    // above, under the list its field uses, so no lookup fails.
    ins.prepare(QStringLiteral(
        "insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,PrsState,Sex,Birthday,WorkDate,PRSCLASS,"
        "OFFICIALCODE,PRSAREA,Laborform,Nation,Duty,SpecPOST,boolMarry,ADDSOURCE,ARCHIVESSAVE,PersonnalPropCode,Degree1,"
        "Degree2,Hos1,Hos2,HOSPITAL1,HOSPITAL2,ISFININVEST,AUTHORIZED,LASTYEARTOTALSAL,Address) values (?,'王小明','U1',"
        "'甲公司',?,'在职','男','1990-03-07','2012-07-01','在职职工','无','本地','合同制','汉族','职员','无','未婚','新参保',"
        "'单位','企业','一级','二级','社区一','社区二','医院一','医院二','0','1',36000,'和平路1号')"));
    // The cells of each row pushed below must follow this order: id, code, name.
    fx->selection.fields = {QStringLiteral("PrsID"), QStringLiteral("PrsCode"), QStringLiteral("PrsName")};
    for (int i = 0; i < kExportPersons; ++i) {
        const QString id = QStringLiteral("P%1").arg(i);
        // Ten fixed digits and the number padded to eight give 18 characters, different for each
        // person.
        const QString code = QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'));
        ins.addBindValue(id);
        ins.addBindValue(code);
        if (!ins.exec())
            return false;
        fx->selection.rows.push_back({id, code, QStringLiteral("王小明")});
    }
    return db.commit();
}

void BM_ParadoxExportRun(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    ExportFixture fx;
    if (!prepareExport(pg, dir, &fx)) {
        state.SkipWithError("no database");
        return;
    }
    const QString folder = dir.path() + QStringLiteral("/agency");
    for (auto _ : state) {
        state.PauseTiming();
        // The folder is renewed off the clock, so only the tool's own run over an empty table is
        // measured.
        makeFolder(folder);
        state.ResumeTiming();
        const exporttools::ExportOutcome out =
            exporttools::RunParadoxExport(exporttools::Tool::ProvMedical, folder, fx.selection, fx.dict, Connection());
        // A run that ends early or writes fewer persons would look fast, so it is reported as an
        // error with the tool's message, and the loop is left.
        if (out.state != exporttools::ExportOutcome::Done || out.written != kExportPersons) {
            state.SkipWithError(qPrintable(out.message));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kExportPersons);
    // The connection is closed before dir is destroyed and takes the database file with it.
    DM->Disconnect();
}

// The floor: the same persons read by one plain select, each record built
// by plain lookups of the fixture's dictionary (field, column and list as
// the tool's layout has them), and appended through pxlib directly, all on
// the clock. Nothing of the tool runs.
struct FloorField {
    const char* field;
    const char* column;   // in the select below
    const char* list;     // the dictionary list that codes it, or none
};
// One entry for each of the 28 fields except CENTERCODE and UNITSSN, which are constants. The
// entries are matched by field name, so their order is free. Two fields may share a list, as both
// degrees do with 019; an entry without a list is written as it was read.
const FloorField kFloorFields[] = {
    {"IDCARDNO", "PrsCode", nullptr},          {"PERSONNALNAME", "PrsName", nullptr},
    {"SEX", "Sex", "001"},                     {"BIRTHDAY", "Birthday", nullptr},
    {"PERSONNALCLASSCODE", "PRSCLASS", "002"}, {"PERSONNALPROPCODE", "PersonnalPropCode", "012"},
    {"ISFININVEST", "ISFININVEST", nullptr},   {"OFFICIALCODE", "OFFICIALCODE", "003"},
    {"PERSONNALAREACODE", "PRSAREA", "004"},   {"PERWORKSTATECODE", "Laborform", "005"},
    {"JOINWORKDATE", "WorkDate", nullptr},     {"LASTYEARTOTALSAL", "LASTYEARTOTALSAL", nullptr},
    {"ADDRESS", "Address", nullptr},           {"NATION", "Nation", "006"},
    {"DUTY", "Duty", "007"},                   {"POST", "SpecPOST", "008"},
    {"ADDSOURCE", "ADDSOURCE", "010"},         {"DEGREE1", "Degree1", "019"},
    {"DEGREE2", "Degree2", "019"},             {"MARRY", "boolMarry", "009"},
    {"AUTHORIZED", "AUTHORIZED", nullptr},     {"HOSPITAL1", "HOSPITAL1", nullptr},
    {"HOSPITAL2", "HOSPITAL2", nullptr},       {"ARCHIVESSAVE", "ARCHIVESSAVE", "011"},
    {"Hos1", "Hos1", "020"},                   {"Hos2", "Hos2", "020"}};

void BM_ParadoxRawAppend(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    ExportFixture fx;
    if (!prepareExport(pg, dir, &fx)) {
        state.SkipWithError("no database");
        return;
    }
    const QString folder = dir.path() + QStringLiteral("/agency");
    const std::vector<paradox::Field> fields = personnAFields();
    // where each field of the table takes its value from: a column of the
    // select (with its list), a constant, or nothing
    QStringList columns;
    // -1 means that no column feeds the field; its value is then the entry in constant, which is
    // null unless set below.
    std::vector<int> columnOf(fields.size(), -1);
    std::vector<QString> listOf(fields.size());
    std::vector<QVariant> constant(fields.size());
    for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].name == QLatin1String("CENTERCODE"))
            constant[f] = QStringLiteral("130100");
        else if (fields[f].name == QLatin1String("UNITSSN"))
            constant[f] = QStringLiteral("77001234");
        for (const FloorField& ff : kFloorFields)
            if (fields[f].name == QLatin1String(ff.field)) {
                // The index is taken before the column is added, so it is the column's place in
                // the select. IDCARDNO is the third field of the table but the first one read from
                // the database, so it gets 0, and PERSONNALNAME gets 1.
                columnOf[f] = int(columns.size());
                columns << QLatin1String(ff.column);
                listOf[f] = ff.list ? QLatin1String(ff.list) : QString();
            }
    }
    // The dictionary is read once, outside the loop, just as the tool gets its dictionary ready
    // made.
    QSqlQuery d(Connection());
    QHash<QString, QString> code;   // list + '\n' + name -> code
    if (!d.exec(QStringLiteral("select ParaTypeCode,ParaName,Insure1Code from D_InsureDictCode"))) {
        state.SkipWithError("no dictionary");
        return;
    }
    // The list is part of the key because names repeat between lists: 003 with 无 gives 0, and 008
    // with 无 gives 8.
    while (d.next())
        code.insert(d.value(0).toString() + QLatin1Char('\n') + d.value(1).toString(), d.value(2).toString());
    // U1 is the unit of every person in the fixture, so the select gives all 2,000. The columns
    // stand in the order that columnOf points to.
    const QString select = QStringLiteral("select %1 from E_UnitPerson where UnitID='U1' order by ID").arg(columns.join(QLatin1Char(',')));
    for (auto _ : state) {
        state.PauseTiming();
        makeFolder(folder);
        state.ResumeTiming();
        QSqlQuery q(Connection());
        // The rows are read once from first to last, so the driver need not keep those already
        // passed.
        q.setForwardOnly(true);
        if (!q.exec(select)) {
            state.SkipWithError("not read");
            break;
        }
        // Opened anew in every round, since makeFolder() has replaced the file. Opening and
        // closing are on the clock.
        pxdoc_t* px = PX_new();
        PX_open_file(px, QFile::encodeName(folder + QStringLiteral("/PersonnA.DB")).constData());
        std::vector<pxval_t> cells(fields.size());
        // pxlib takes a record as an array of pointers, one for each field. They point into cells,
        // which is not resized while the rows are written.
        std::vector<pxval_t*> ptrs(fields.size());
        // Keeps the encoded text of each field alive until the record is inserted, because the
        // cell holds only a pointer to the bytes.
        std::vector<QByteArray> texts(fields.size());
        int written = 0;
        while (q.next()) {
            for (size_t f = 0; f < fields.size(); ++f) {
                pxval_t& c = cells[f];
                // The cells are used again for each person, so a null mark or a value of the
                // person before must be cleared first.
                std::memset(&c, 0, sizeof(c));
                ptrs[f] = &c;
                QVariant v = columnOf[f] >= 0 ? q.value(columnOf[f]) : constant[f];
                // A name that is not in the list gives an empty text, which the next test turns
                // into a null field.
                if (!listOf[f].isEmpty())
                    v = code.value(listOf[f] + QLatin1Char('\n') + v.toString());
                if (v.isNull() || v.toString().isEmpty()) {
                    c.isnull = 1;
                } else if (fields[f].type == paradox::Field::Alpha) {
                    texts[f] = ToGbk(v.toString());
                    c.type = pxfAlpha;
                    c.value.str.val = texts[f].data();
                    // The length is in bytes of the encoded text, not in characters: 王小明 has three
                    // characters but takes 6 bytes in GBK.
                    c.value.str.len = int(texts[f].size());
                } else if (fields[f].type == paradox::Field::Date) {
                    const QDate date = v.toDate();
                    c.type = pxfDate;
                    // pxlib counts days by serial number, while the field stores a smaller day
                    // count, hence the subtraction. For 1990-03-07 the serial number is 2447958,
                    // so 726533 is written.
                    c.value.lval = PX_GregorianToSdn(date.year(), date.month(), date.day()) - 1721425;
                } else {
                    c.type = pxfNumber;
                    // Goes through text so that it works whatever type the driver returns for the
                    // column; the fixture's value becomes 36000.
                    c.value.dval = v.toString().toDouble();
                }
            }
            PX_insert_record(px, ptrs.data());
            ++written;
        }
        // Closed before it is deleted, as PX_delete frees the document that PX_close still works
        // on.
        PX_close(px);
        PX_delete(px);
        // Fewer persons than expected would make the floor too low, so the benchmark is marked as
        // failed instead of giving a time.
        if (written != kExportPersons) {
            state.SkipWithError("wrong rows");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kExportPersons);
    DM->Disconnect();
}

}  // namespace

int main(int argc, char** argv)
{
    // No window is used here, so a QCoreApplication is enough. It has to exist before the
    // benchmarks open a database, as Qt loads its SQL drivers as plugins.
    QCoreApplication app(argc, argv);
    // Both are registered with the same last argument, so that the tool and its floor run under
    // equal terms.
    bench::RegisterPerEngine("ParadoxExportRun", BM_ParadoxExportRun, 5);
    bench::RegisterPerEngine("ParadoxRawAppend", BM_ParadoxRawAppend, 5);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
