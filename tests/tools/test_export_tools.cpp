/*
 * Takes the export tools from the hand-off file to the finished target, and also calls their
 * single rules directly. Tests that need persons call seed() first; writeHandOff then leaves
 * change row IDs for StartExportTool, which opens the window on them. The medical tools append to
 * the Paradox table PersonnA, the unemployment and injury tools insert into a data file, here
 * SQLite, and the text tool writes GBK lines. The tests then read the target back, often byte by
 * byte, to see that a refused or failed run left it alone. Probes and prompts are process-wide, so
 * cleanup empties them.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/app_path.h"
#include "foundation/data_module.h"
#include "foundation/ini_file.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/string_cipher.h"
#include "foundation/text_codec.h"
#include "foundation/tool_handoff.h"
#include "insurance_month/logic/month_send.h"
#include "platform/paradox/paradox_table.h"
#include "test_support.h"
#include "tools/common/tool_frame.h"
#include "tools/export/access_export.h"
#include "tools/export/export_window.h"
#include "tools/export/medical_text.h"
#include "tools/export/paradox_export.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <filesystem>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using exporttools::Tool;

namespace export_tools_test {

// A failing statement is reported with its SQL, but the check leaves only this helper, so the
// calling test runs on.
void run(const QString& sql, const SqlParams& p = {}) { QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql)); }
// A null becomes an empty string, so callers cannot tell a missing value from an empty one.
QString text(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toString(); }

// The tools find their database through this file, so it has to be written before a tool is
// started. The two branches differ in more than the name: the file database needs no user,
// password or host.
void writeDeployIni(const TestDatabase& db)
{
    const ConnectionSpec s = ConnectionSpec::fromString(db.connectionString());
    QByteArray ini;
    if (db.isPostgres()) {
        // The first arg call fills the four texts and the second, with the numeric port, the %5
        // that remains. An empty password is written as it is instead of being encrypted.
        ini = QStringLiteral("[DataBaseType]\r\nDataBaseType=SQLServer\r\n[ConnDB]\r\nConnDBType=2\r\nConnTimeOut=10\r\n"
                             "[DataBase]\r\nDataBaseName=%1\r\nUser ID=%2\r\nPassword=%3\r\nDataSource=%4:%5\r\n")
                  .arg(s.database, s.user, s.password.isEmpty() ? QString() : SystemCipher().EncryptStr(s.password), s.host)
                  .arg(s.port)
                  .toUtf8();
    } else {
        ini = QByteArrayLiteral("[DataBaseType]\r\nDataBaseType=Access\r\n[ConnDB]\r\nConnDBType=1\r\nConnTimeOut=10\r\n"
                                "[DataBase]\r\nDataBaseName=corvane.db\r\n");
    }
    QFile f(DeployIniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed by f's destructor at the end of the function, so a tool started
    // afterwards reads the whole text.
    f.write(ini);
}

// A person added to client code 5521 in 202506, with every attribute both
// medical tools need; returns the change row's ID.
QString addPerson(const QString& prsId, const QString& prsCode, const QString& name, const QString& birthday)
{
    {
        // The guard lives in a block of its own and covers the person's insert alone; the change
        // row below is written after it has gone.
        const SetupRows setup;
        // prsId is bound twice, first as the key and last behind 'W' for UnitPrsID, so P1 gets
        // WP1, the text the city run is expected to write as WORKID. The names in the other
        // columns are those that dictionary() gives codes for.
        run("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,PrsState,Sex,Birthday,WorkDate,UnitPrsID,"
            "PRSCLASS,OFFICIALCODE,PRSAREA,Laborform,Nation,Duty,SpecPOST,boolMarry,ADDSOURCE,ARCHIVESSAVE,PersonnalPropCode,"
            "Degree1,Degree2,Hos1,Hos2,HOSPITAL1,HOSPITAL2,ISFININVEST,AUTHORIZED,LASTYEARTOTALSAL,Address,GetSalMonthCount,"
            "FromUnitName) values (?,?,'U1','甲公司',?,'在职','男',?,'2012-07-01','W'||?,'在职职工','无','本地','合同制','汉族',"
            "'职员','无','未婚','新参保','单位','企业','一级','二级','社区一','社区二','医院一','医院二','0','1',36000,"
            "'和平路1号',12,'乙公司')",
            {prsId, name, prsCode, birthday, prsId});
    }
    // Month 202506, client code 5521 and 增加 are the same values that writeHandOff puts into the
    // hand-off, so the row belongs to the set that the hand-off names.
    run("insert into B_A04PrsChange (UnitID,UnitName,PrsID,PrsName,PrsCode,Sex,TheMonth,AddDelType,ChangeType,BoolDo,"
        "UnitInsureCode,InsureSubType,WageBasic) values ('U1','甲公司',?,?,?,'男','202506','增加','新增','1','5521',"
        "'城镇职工',4500)",
        {prsId, name, prsCode});
    // The row just inserted has the highest ID, because the tests add their rows one after
    // another.
    return text(QStringLiteral("select max(ID) from B_A04PrsChange"));
}

// The person's change row of another kind (A03, A05) for 5521 in 202506.
QString addChange(const QString& kind, const QString& prsId)
{
    // The fields are copied from E_UnitPerson, so the person must already exist; for an unknown ID
    // nothing is inserted and the ID returned is not his. PrsInsurecode becomes 'G' and the
    // person's ID, so P2 gets GP2. The kind goes into the table name by arg because a table name
    // cannot be a bound parameter.
    run(QStringLiteral("insert into B_%1PrsChange (UnitID,UnitName,PrsID,PrsName,PrsCode,Sex,TheMonth,AddDelType,ChangeType,"
                       "BoolDo,UnitInsureCode,PrsInsurecode,InsureSubType,WageBasic) select UnitID,UnitName,PrsID,PrsName,"
                       "PrsCode,Sex,'202506','增加','新增','1','5521','G'||PrsID,'城镇职工',4500 from E_UnitPerson "
                       "where PrsID=?")
            .arg(kind),
        {prsId});
    return text(QStringLiteral("select max(ID) from B_%1PrsChange").arg(kind));
}

// The attributes the unemployment and injury tools ask for.
void fillAgencyAttributes()
{
    // Without a where clause this applies to each person in the table. It also replaces the
    // WorkDate of addPerson by 1990-05-01, which the unemployment run later writes as 199005.
    run("update E_UnitPerson set Degree='初级',HKKind='城镇',HighestEdu='大专',WageNum=3000,AreaCode='长安区',"
        "Phone='0311-1234567',WorkName='装配',PrsStatus='工人',SendDate='2024-03-15',Post='050000',"
        "WorkDate='1990-05-01',HKAddress='石家庄'");
    // The two codes differ on purpose, so that a tool reading the wrong column is noticed: 大专 is 3
    // for the injury tool and 04 for the unemployment tool, and 长安区 has a code for the latter
    // alone.
    run("insert into D_InsureDictCode (ParaTypeCode,ParaName,Insure3Code,Insure4Code) values "
        "('014','大专','3','04'),('015','初级','5','1'),('018','长安区','','130102'),('021','工人','11',''),"
        "('013','城镇','1','')");
}

// The unemployment agency's data file: its company with code F1 and the
// employees table, whose f3 is unique; one employee already there.
void makeUnemploymentFile(const QString& file, const QString& f1, const QString& existingCode,
                          const QString& existingPrsCode)
{
    {
        // The handles live in a block of their own, because removeDatabase must not be called
        // while a query or a database object still uses the connection.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture_dest"));
        d.setDatabaseName(file);
        QVERIFY(d.open());
        QSqlQuery q(d);
        QVERIFY(q.exec("create table danwei (F1 varchar(20), F2 varchar(50))"));
        // isNull and not isEmpty: a null code leaves danwei without a row, whereas an empty one
        // would enter a company with an empty code.
        if (!f1.isNull())
            QVERIFY(q.exec(QStringLiteral("insert into danwei values ('%1','甲公司')").arg(f1)));
        QStringList cols;
        for (const char* c : {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f1001", "f11", "f12", "f13",
                              "f17", "f1701", "f1900", "f1901", "f21", "f23", "f24", "f25", "f58", "f59", "f002"})
            cols << QString::fromLatin1(c) + QStringLiteral(" varchar(50)");
        QVERIFY(q.exec(QStringLiteral("create table zhigong (%1)").arg(cols.join(','))));
        // This index makes the insert of a person already in the file fail in the middle of a run,
        // which the transaction test relies on.
        QVERIFY(q.exec("create unique index zhigong_f3 on zhigong (f3)"));
        if (!existingCode.isEmpty())
            QVERIFY(q.exec(QStringLiteral("insert into zhigong (f1,f3) values ('%1','%2')").arg(existingCode, existingPrsCode)));
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture_dest"));
}

// The file has the one empty table the injury tool writes to, with neither a company table nor a
// unique index. It uses the same connection name as the unemployment fixture, so each of them must
// remove the connection before the other can add it.
void makeInjuryFile(const QString& file)
{
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture_dest"));
        d.setDatabaseName(file);
        QVERIFY(d.open());
        QSqlQuery q(d);
        QStringList cols;
        for (const char* c : {"AAC001", "AAC002", "AAC003", "AAC004", "AAC005", "AAC006", "AAC007", "AAC009", "AAC010",
                              "AAC011", "AAC012", "AAC013", "AAC014", "AAC015", "AAC017", "AAC019", "AAC020", "AAC040",
                              "AACA02", "AAE005", "AAE006", "AAE007", "AAB001"})
            cols << QString::fromLatin1(c) + QStringLiteral(" varchar(50)");
        QVERIFY(q.exec(QStringLiteral("create table recordtable (%1)").arg(cols.join(','))));
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture_dest"));
}

// The rows of a table of an agency file, each as column -> text.
std::vector<QHash<QString, QString>> destRows(const QString& file, const QString& table)
{
    // A table that cannot be read gives an empty list and no error, so the tests compare the
    // number of rows before they look into one.
    std::vector<QHash<QString, QString>> out;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture_read"));
        d.setDatabaseName(file);
        d.open();
        QSqlQuery q(d);
        // Ordered by rowid, the rows come in the order they were inserted: those of the fixture
        // first, then those of the run.
        q.exec(QStringLiteral("select * from %1 order by rowid").arg(table));
        while (q.next()) {
            QHash<QString, QString> row;
            // Column names are turned to lower case, so a test asks for aac001 although the table
            // was made with AAC001.
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i).toLower(), q.value(i).toString());
            out.push_back(row);
        }
        d.close();
    }
    // Reached only after the block above has destroyed the query and the database object, and
    // needed so that the next call can use the name again.
    QSqlDatabase::removeDatabase(QStringLiteral("fixture_read"));
    return out;
}

// Fills the code lists the tools translate names with. The tests expect c1 from the provincial
// tool, c2 from the city tool, c3 from the injury tool and c4 from the unemployment tool.
void dictionary()
{
    struct R {
        const char *type, *name, *c1, *c2, *c3, *c4;
    };
    // Empty codes are part of the fixture. 男 has no c3, so the injury tool neither offers it in
    // its list nor writes a code for it, while 女 has one. Type 019 serves both degree columns,
    // which is why it needs two names with different codes.
    const R rows[] = {
        {"001", "男", "1", "M", "", "01"},       {"001", "女", "2", "F", "2", "02"},
        {"002", "在职职工", "11", "A", "", ""}, {"003", "无", "0", "", "", ""},
        {"004", "本地", "L", "B", "", ""},      {"004", "异地安置", "Y", "Y", "", ""},
        {"005", "合同制", "5", "H", "", ""},    {"006", "汉族", "01", "", "", "01"},
        {"007", "职员", "7", "", "", ""},       {"008", "无", "8", "", "", ""},
        {"009", "未婚", "10", "", "", ""},      {"010", "新参保", "N", "X", "", ""},
        {"011", "单位", "D", "", "", ""},       {"012", "企业", "E", "Q", "", ""},
        {"019", "一级", "1", "", "", ""},       {"019", "二级", "2", "", "", ""},
        {"020", "社区一", "S1", "", "", ""},    {"020", "社区二", "S2", "", "", ""},
    };
    // The texts are bound as UTF-8 strings. An empty code is stored as an empty text, which stands
    // for a name the agency has no code for.
    for (const R& r : rows)
        run("insert into D_InsureDictCode (ParaTypeCode,ParaName,Insure1Code,Insure2Code,Insure3Code,Insure4Code) "
            "values (?,?,?,?,?,?)",
            {QString::fromUtf8(r.type), QString::fromUtf8(r.name), QString::fromUtf8(r.c1), QString::fromUtf8(r.c2),
             QString::fromUtf8(r.c3), QString::fromUtf8(r.c4)});
}

// The month and the client code are fixed to those of addPerson and addChange; a test varies the
// kind, the set and the IDs. The order of the IDs is kept as given, repeated ones included, since
// the tool has to deal with them.
void writeHandOff(const QString& kind, const QString& set, const QStringList& ids)
{
    handoff::ExportHandOff h;
    h.window = QStringLiteral("a04send");
    h.kind = kind;
    h.set = set;
    h.month = QStringLiteral("202506");
    h.code = QStringLiteral("5521");
    h.ids = ids;
    // A04 rows come from the window a04send and those of the other kinds from send. The two
    // windows offer different columns, so the name has to fit the kind.
    if (kind != QLatin1String("A04"))
        h.window = QStringLiteral("send");
    QString why;
    // The reason is printed when the file cannot be written; otherwise the test would fail later
    // at a tool that finds no hand-off.
    QVERIFY2(handoff::WriteExportHandOff(&h, &why), qPrintable(why));
}

// The agency's folder: Center with one record (or none) and an empty PersonnA
// holding every field either tool writes.
void makeAgencyFolder(const QString& folder, bool centerRecord = true, int nameWidth = 20)
{
    using F = paradox::Field;
    QString why;
    paradox::Table center;
    QVERIFY2(center.Create(folder + QStringLiteral("/CENTER.DB"), {{"CENTERCODE", F::Alpha, 10}, {"UNITSSN", F::Alpha, 20}}, &why),
             qPrintable(why));
    // Without the record Center still exists but is empty, a case in which a run must go on and
    // leave the two codes out.
    if (centerRecord)
        QVERIFY2(center.Append({QStringLiteral("130100"), QStringLiteral("77001234")}, &why), qPrintable(why));
    center.Close();
    std::vector<F> fields;
    // These text fields are 30 bytes wide, and a test depends on it: an address of 17 Chinese
    // characters takes 34 bytes in GBK and must be refused. The names are in mixed case as given,
    // so readers have to ignore case.
    for (const char* a : {"CENTERCODE", "UNITSSN", "IDCARDNO", "SEX", "PERSONNALCLASSCODE", "PERSONNALPROPCODE",
                          "ISFININVEST", "OFFICIALCODE", "PERSONNALAREACODE", "PERWORKSTATECODE", "ADDRESS", "NATION",
                          "DUTY", "POST", "ADDSOURCE", "DEGREE1", "DEGREE2", "MARRY", "AUTHORIZED", "HOSPITAL1",
                          "HOSPITAL2", "ARCHIVESSAVE", "Hos1", "Hos2", "AddRsnCode", "WorkID", "FromUnitName"})
        fields.push_back({QString::fromLatin1(a), F::Alpha, 30});
    fields.push_back({QStringLiteral("PERSONNALNAME"), F::Alpha, nameWidth});
    // Dates, numbers and short integers have a size of their own in Paradox, so the width is 0.
    fields.push_back({QStringLiteral("BIRTHDAY"), F::Date, 0});
    fields.push_back({QStringLiteral("JOINWORKDATE"), F::Date, 0});
    fields.push_back({QStringLiteral("LASTYEARTOTALSAL"), F::Number, 0});
    fields.push_back({QStringLiteral("GetSalMonthCount"), F::Short, 0});
    paradox::Table personnA;
    QVERIFY2(personnA.Create(folder + QStringLiteral("/PersonnA.DB"), fields, &why), qPrintable(why));
}

// PersonnA's records as field name -> value.
std::vector<QHash<QString, QVariant>> readPersonnA(const QString& folder)
{
    // A table that is not found or cannot be opened gives an empty list, the same as a table
    // without records. Tests that expect no records therefore look at the outcome or the message
    // of the run as well.
    std::vector<QHash<QString, QVariant>> out;
    paradox::Table t;
    QString why;
    if (!t.Open(paradox::Table::FindFile(folder, QStringLiteral("PersonnA")), &why))
        return out;
    for (int i = 0; i < t.RecordCount(); ++i) {
        std::vector<QVariant> values;
        // An unreadable record ends the list, so damage in the middle of the table shows as a
        // count that is too small.
        if (!t.ReadRecord(i, &values, &why))
            break;
        QHash<QString, QVariant> rec;
        // Field names are turned to upper case, so Hos1 is found as HOS1 and AddRsnCode as
        // ADDRSNCODE.
        for (size_t f = 0; f < values.size(); ++f)
            rec.insert(t.Fields()[f].name.toUpper(), values[f]);
        out.push_back(rec);
    }
    return out;
}

// Names and values in turn, complete enough to pass the checks of both medical tools unchanged. A
// test then overwrites single values, so a message it gets can come only from what it changed.
exporttools::Attributes validProv()
{
    exporttools::Attributes a;
    const QStringList pairs = {"SEX", "男", "BIRTHDAY", "1990-03-07", "PRSCLASS", "在职职工", "WORKDATE", "2012-07-01",
                               "LABORFORM", "合同制", "DUTY", "职员", "SPECPOST", "无", "PRSAREA", "本地", "HOS1", "社区一",
                               "HOS2", "社区二", "ADDSOURCE", "新参保", "LASTYEARTOTALSAL", "36000",
                               "PERSONNALPROPCODE", "企业", "FROMUNITNAME", "乙公司", "GETSALMONTHCOUNT", "12"};
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        a.insert(pairs.at(i), pairs.at(i + 1));
    return a;
}

}  // namespace export_tools_test

using namespace export_tools_test;

// db and agency are made for one test and given up in cleanup. A window is a local of its test and
// is gone by then, so it never outlives the database or the folder it uses.
class TestExportTools : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Owns the folder on disk: resetting the pointer deletes it with the tables, backups and other
    // files the runs left in it.
    std::unique_ptr<QTemporaryDir> agency;
    QStringList ids;

    // Three persons of 5521 (their change rows' IDs in `ids`, born in that
    // order), the dictionary, deploy.ini and an agency folder.
    void seed()
    {
        writeDeployIni(*db);
        // ids[0], ids[1] and ids[2] are the change rows of P1, P2 and P3. Tests choose persons and
        // their order by these indexes.
        ids.clear();
        ids << addPerson("P1", "110101199003071233", "王小明", "1990-03-07")
            << addPerson("P2", "110101198805232017", "李二", "1988-05-23")
            << addPerson("P3", "110101197001011234", "张三", "1970-01-01");
        dictionary();
        agency = std::make_unique<QTemporaryDir>();
        makeAgencyFolder(agency->path());
    }

    // The checks, the code rules and the Paradox layer need no database: a
    // database for each of their many rows would cost most of the test's time
    // on PostgreSQL.
    static bool needsDatabase()
    {
        // The names are compared with the test function that is running. A test listed here finds
        // db null and must not touch the database; a new test gets one unless it is added, and a
        // renamed one has to be renamed here too.
        static const QSet<QByteArray> without = {"paradox_layer_reads_back_what_it_appends", "dictionary_codes_and_lists",
                                                 "prov_checks", "city_checks", "access_checks", "employee_codes",
                                                 "medical_text_lines"};
        return !without.contains(QByteArray(QTest::currentTestFunction()));
    }

private Q_SLOTS:
    void init()
    {
        if (needsDatabase())
            db = std::make_unique<TestDatabase>();
    }
    void cleanup()
    {
        // a failed assertion leaves a test's probes installed: none reaches the next test
        exporttools::SetParadoxRecordProbe({});
        exporttools::SetParadoxCopyFault({});
        // The tools' interface connection is let go before db.reset() further down takes the
        // database away.
        exporttools::DisconnectInterfaceDatabase();
        SetDialogRunner({});
        SetSaveFileNamePrompt({});
        agency.reset();
        db.reset();
    }

    void paradox_layer_reads_back_what_it_appends()
    {
        QTemporaryDir dir;
        using F = paradox::Field;
        paradox::Table t;
        QString why;
        // The NAME field is 6 bytes wide, exactly three Chinese characters in GBK, so that the
        // cases below can go one byte over it.
        QVERIFY2(t.Create(dir.filePath("T.DB"), {{"NAME", F::Alpha, 6}, {"DAY", F::Date, 0}, {"PAY", F::Number, 0},
                                                {"N", F::Short, 0}, {"OK", F::Logical, 0}},
                          &why),
                 qPrintable(why));
        // Numbers and the logical value go in as text and the day as a QDate; further down they
        // must come back as a number, a bool and a date.
        QVERIFY2(t.Append({QStringLiteral("王小明"), QDate(1990, 3, 7), QStringLiteral("4500.50"), QStringLiteral("12"),
                           QStringLiteral("1")},
                          &why),
                 qPrintable(why));
        // A record made of nulls is appended too. Reading it must give invalid values again and
        // not 0, false or an empty text.
        QVERIFY(t.Append({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, &why));
        t.Close();
        // Asked for as a lower-case t without an extension, the table is found as T.DB, because
        // the search ignores case and supplies the extension.
        QCOMPARE(paradox::Table::FindFile(dir.path(), QStringLiteral("t")), dir.filePath("T.DB"));
        QVERIFY(t.Open(dir.filePath("T.DB"), &why));
        QCOMPARE(t.RecordCount(), 2);
        // The table was made without a key. An export depends on that, since it refuses a keyed
        // PersonnA.
        QCOMPARE(t.KeyFieldCount(), 0);
        std::vector<QVariant> v;
        QVERIFY(t.ReadRecord(0, &v, &why));
        QCOMPARE(v[0].toString(), QStringLiteral("王小明"));   // six GBK bytes
        QCOMPARE(v[1].toDate(), QDate(1990, 3, 7));
        QCOMPARE(v[2].toDouble(), 4500.5);
        QCOMPARE(v[3].toLongLong(), 12);
        QCOMPARE(v[4].toBool(), true);
        QVERIFY(t.ReadRecord(1, &v, &why));
        for (size_t i = 0; i < v.size(); ++i)
            QVERIFY2(!v[i].isValid(), qPrintable(QString::number(i) + v[i].toString()));

        // what fits which field
        struct Case {
            int field;
            QVariant value;
            paradox::Misfit misfit;
        };
        // One step past each limit. 王小明a takes 7 bytes where 6 fit, and 𠮷 does not exist in GBK.
        // 40000 is a whole number but above 32767, the largest a short field holds, so it counts
        // as too wide, while 1.5 is not whole and counts as the wrong type. A date given as text
        // does not fit a date field, and a null fits.
        const Case cases[] = {
            {0, QStringLiteral("王小明"), paradox::Misfit::None},
            {0, QStringLiteral("王小明a"), paradox::Misfit::Width},
            {0, QStringLiteral("𠮷"), paradox::Misfit::Gbk},
            {0, QDate(2020, 1, 1), paradox::Misfit::Type},
            {1, QStringLiteral("1990-03-07"), paradox::Misfit::Type},
            {2, QStringLiteral("abc"), paradox::Misfit::Type},
            {3, QStringLiteral("40000"), paradox::Misfit::Width},
            {3, QStringLiteral("1.5"), paradox::Misfit::Type},
            {4, QStringLiteral("是"), paradox::Misfit::Type},
            {4, QVariant(), paradox::Misfit::None},
        };
        for (const Case& c : cases)
            QVERIFY2(t.Check(c.field, c.value) == c.misfit, qPrintable(c.value.toString()));
        // a value that does not fit is not appended
        QVERIFY(!t.Append({QStringLiteral("王小明a")}, &why));
        // The record was refused before it was counted, so the table still has the two from above.
        QCOMPARE(t.RecordCount(), 2);
    }

    void dictionary_codes_and_lists()
    {
        // Built by hand instead of loaded, so this test needs no database. The four codes stand in
        // the order provincial, city, injury and unemployment.
        exporttools::Dictionary d;
        d.Add({"001", "男", {"1", "M", "", "01"}});
        d.Add({"001", "女", {"2", "F", "2", "02"}});
        d.Add({"006", "汉族", {"01", "", "", "01"}});
        d.Add({"019", "一级", {"1", "", "", ""}});
        d.Add({"019", "二级", {"2", "", "3", ""}});
        struct Case {
            Tool tool;
            const char *name, *list, *code;
        };
        // The unemployment tool gets code and name joined, as 01-男, and the others the bare code.
        // An empty name, an unknown one and a name of another list give an empty code and no
        // error. Blanks around the name are ignored.
        const Case cases[] = {
            {Tool::ProvMedical, "男", "001", "1"},     {Tool::CityMedical, "男", "001", "M"},
            {Tool::Unemployment, "男", "001", "01-男"}, {Tool::Injury, "女", "001", "2"},
            {Tool::Unemployment, "汉族", "006", "01-汉族"}, {Tool::ProvMedical, "", "001", ""},
            {Tool::ProvMedical, "未知", "001", ""},     {Tool::ProvMedical, "男", "006", ""},
            {Tool::CityMedical, " 男 ", "001", "M"},
        };
        for (const Case& c : cases)
            QCOMPARE(exporttools::GetAgencyCode(d, c.tool, QString::fromUtf8(c.name), QString::fromUtf8(c.list)),
                     QString::fromUtf8(c.code));
        QCOMPARE(exporttools::GetDictNames(d, Tool::ProvMedical, "001"), QStringList({"男", "女"}));
        // 男 has an empty third code and is therefore not offered by the injury tool: a clerk
        // cannot choose there what has no code.
        QCOMPARE(exporttools::GetDictNames(d, Tool::Injury, "001"), QStringList({"女"}));
        // one list feeds both level columns
        const QHash<QString, QStringList> lists = exporttools::LoadDictLists(d, Tool::ProvMedical);
        QCOMPARE(lists.value("DEGREE1"), QStringList({"一级", "二级"}));
        QCOMPARE(lists.value("DEGREE2"), QStringList({"一级", "二级"}));
        QCOMPARE(lists.value("SEX"), QStringList({"男", "女"}));
    }

    // Each row names the attributes to change in validProv() and the message expected, where an
    // empty message means that the person passes.
    void prov_checks_data()
    {
        QTest::addColumn<QStringList>("changes");   // column, value, ...
        QTest::addColumn<QString>("message");       // after "人员：X"
        QTest::newRow("complete") << QStringList() << QString();
        QTest::newRow("no sex") << QStringList{"SEX", ""} << "性别不能为空！";
        // Both attributes are missing, yet one message comes, for the sex. The checks run in a
        // fixed order and stop at the first that fails.
        QTest::newRow("no sex before no birthday") << QStringList{"SEX", "", "BIRTHDAY", ""} << "性别不能为空！";
        QTest::newRow("no birthday") << QStringList{"BIRTHDAY", ""} << "出生日期不能为空！";
        QTest::newRow("no class") << QStringList{"PRSCLASS", ""} << "职工身份不能为空！";
        QTest::newRow("no work date") << QStringList{"WORKDATE", ""} << "参加工作时间不能为空！";
        QTest::newRow("no labour form") << QStringList{"LABORFORM", ""} << "用工形式不能为空！";
        QTest::newRow("no duty") << QStringList{"DUTY", ""} << "职务不能为空！";
        QTest::newRow("no title") << QStringList{"SPECPOST", ""} << "职称不能为空！";
        QTest::newRow("no area") << QStringList{"PRSAREA", ""} << "职工属地不能为空！";
        // Four of the five things asked of a resettled person are there and hospital 2 is missing.
        // The message names the whole group and not the missing one.
        QTest::newRow("resettled without hospital 2")
            << QStringList{"PRSAREA", "异地安置", "ADDRESS", "x", "DEGREE1", "一级", "DEGREE2", "二级", "HOSPITAL1", "甲"}
            << "职工属地为异地安置详细地址或定点机构1、2级别或定点机构1、2不能为空！";
        QTest::newRow("away without address")
            << QStringList{"PRSAREA", "常驻外地", "DEGREE1", "一级", "DEGREE2", "二级", "HOSPITAL1", "甲", "HOSPITAL2", "乙"}
            << "职工属地为常驻外地详细地址或定点机构1、2级别或定点机构1、2不能为空！";
        // For a person living away the outpatient points are not asked for, which the emptied HOS1
        // shows.
        QTest::newRow("away complete")
            << QStringList{"PRSAREA", "常驻外地", "ADDRESS", "x", "DEGREE1", "一级", "DEGREE2", "二级", "HOSPITAL1", "甲",
                           "HOSPITAL2", "乙", "HOS1", ""}
            << QString();
        QTest::newRow("local without outpatient 2") << QStringList{"HOS2", ""} << "职工属地为本地门诊定点1、2不能为空！";
        // Neither the rule for persons away nor the rule for local ones applies to another area,
        // so both outpatient points may be empty.
        QTest::newRow("another area needs neither") << QStringList{"PRSAREA", "其他", "HOS1", "", "HOS2", ""} << QString();
        QTest::newRow("no reason") << QStringList{"ADDSOURCE", ""} << "医保增加原因不能为空！";
        // The limit itself is refused: 144000.00 is out of range and 143999.99 passes. An empty
        // pay passes as well, unlike in the city tool.
        QTest::newRow("year pay 144000") << QStringList{"LASTYEARTOTALSAL", "144000.00"} << "年工资/养老金超出范围！";
        QTest::newRow("year pay below") << QStringList{"LASTYEARTOTALSAL", "143999.99"} << QString();
        QTest::newRow("year pay empty") << QStringList{"LASTYEARTOTALSAL", ""} << QString();
    }
    void prov_checks()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        exporttools::Attributes a = validProv();
        // insert replaces the value under a name that is already there, so a change overrides the
        // valid one. The bound i + 1 keeps a list of odd length from being read past its end.
        for (int i = 0; i + 1 < changes.size(); i += 2)
            a.insert(changes.at(i), changes.at(i + 1));
        // X takes the place of the person's ID number, which the message puts directly after 人员：
        // and before the reason.
        QCOMPARE(exporttools::CheckParadoxPerson(Tool::ProvMedical, a, "X"),
                 message.isEmpty() ? QString() : QStringLiteral("人员：X") + message);
    }

    // Uses the same base person as the provincial checks, so the rows bring out where the city
    // tool's rules differ.
    void city_checks_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("message");
        QTest::newRow("complete") << QStringList() << QString();
        QTest::newRow("no kind") << QStringList{"PERSONNALPROPCODE", ""} << "职工性质不能为空！";
        QTest::newRow("no source") << QStringList{"FROMUNITNAME", ""} << "来源不能为空！";
        // A pay of zero counts as missing in each of its forms: 0, 0.00 and empty.
        QTest::newRow("pay 0") << QStringList{"LASTYEARTOTALSAL", "0"} << "工资/养老不能为空！";
        QTest::newRow("pay 0.00") << QStringList{"LASTYEARTOTALSAL", "0.00"} << "工资/养老不能为空！";
        QTest::newRow("pay empty") << QStringList{"LASTYEARTOTALSAL", ""} << "工资/养老不能为空！";
        QTest::newRow("no reason") << QStringList{"ADDSOURCE", ""} << "增加原因不能为空！";
        // Both ends of the range are allowed: 1 and 12 pass, while 0, 13 and an empty count are
        // refused.
        QTest::newRow("months 12") << QStringList{"GETSALMONTHCOUNT", "12"} << QString();
        QTest::newRow("months 1") << QStringList{"GETSALMONTHCOUNT", "1"} << QString();
        QTest::newRow("months 13") << QStringList{"GETSALMONTHCOUNT", "13"} << "领取月数应该在1-12之间！";
        QTest::newRow("months 0") << QStringList{"GETSALMONTHCOUNT", "0"} << "领取月数应该在1-12之间！";
        QTest::newRow("months empty") << QStringList{"GETSALMONTHCOUNT", ""} << "领取月数应该在1-12之间！";
        // the city tool asks for neither the duty nor the outpatient points
        QTest::newRow("no duty") << QStringList{"DUTY", "", "HOS1", ""} << QString();
    }
    void city_checks()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        exporttools::Attributes a = validProv();
        for (int i = 0; i + 1 < changes.size(); i += 2)
            a.insert(changes.at(i), changes.at(i + 1));
        // Called with the tool as the first argument; the same attributes can pass for one medical
        // tool and fail for the other.
        QCOMPARE(exporttools::CheckParadoxPerson(Tool::CityMedical, a, "X"),
                 message.isEmpty() ? QString() : QStringLiteral("人员：X") + message);
    }

    void hand_off_reaches_the_grid_in_its_order()
    {
        seed();
        ScriptedMessages msgs;
        // no hand-off: a silent end
        QFile::remove(handoff::ExportFilePath());
        QVERIFY(!StartExportTool(Tool::ProvMedical));
        QCOMPARE(msgs.count(), 0);
        // the hand-off's order, each ID once
        writeHandOff("A04", "增加", {ids[2], ids[0], ids[2], ids[1]});
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::ProvMedical);
        QVERIFY(w);
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(w->Caption(), QStringLiteral("省医保增加人员导出接口"));
        QCOMPARE(w->edtParaCodeField->text(), QStringLiteral("Insure1Code"));
        // The hand-off holds the rows of P3, P1, P3 and P2. The second P3 falls out and the rest
        // keep their places, so the result is neither sorted by ID nor in the order of insertion.
        const QStringList wanted{"P3", "P1", "P2"};
        QCOMPARE(int(w->Selected().rows.size()), 3);
        QCOMPARE(w->cxGrid->DataSet()->rowCount(), 3);
        for (int i = 0; i < 3; ++i) {
            // The loaded selection and the grid are compared separately: an export runs over the
            // selection while the clerk looks at the grid, so both must have the same order.
            QCOMPARE(w->Selected().Text(i, "PrsID"), wanted[i]);
            QCOMPARE(VariantToText(w->cxGrid->DataSet()->Value(i, "PrsID")), wanted[i]);
        }
        QCOMPARE(w->cxGrid->FooterText(0), QStringLiteral("共 3 条"));
        // the lower grid holds the current person's row
        QCOMPARE(VariantToText(w->ADOQueryMidInfo->Value(0, "PrsID")), QStringLiteral("P3"));
        // Moving to another person in the upper grid has to reload the lower one, whose only row
        // belongs to the current person.
        QVERIFY(w->cxGrid->SetCurrentRow(1));
        QCOMPARE(VariantToText(w->ADOQueryMidInfo->Value(0, "PrsID")), QStringLiteral("P1"));
        // The hand-off file outlives the window, so the tool can be started on it again; the city
        // test does so without writing a new one.
        w.reset();
        QVERIFY(QFile::exists(handoff::ExportFilePath()));

        // another kind's hand-off
        writeHandOff("A01", "增加", {ids[0]});
        // The bytes are taken before the refused start and compared afterwards, to see that the
        // refusal neither removes nor rewrites the file.
        const QByteArray before = [] {
            QFile f(handoff::ExportFilePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!StartExportTool(Tool::CityMedical));
        QCOMPARE(msgs.count(), 1);
        // Only the beginning is compared because the reason follows the fixed text in brackets, as
        // the unemployment test shows in full.
        QVERIFY(msgs.last().text.startsWith(exporttools::kBadHandOff));
        QFile f(handoff::ExportFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // The send window's add set carries every column the medical tools read;
    // a set without one is refused by name.
    void selection_columns_contract()
    {
        seed();
        // The same window, kind, month and client code as in an A04 hand-off, so the statement
        // built here is the one such a hand-off refers to.
        monthsend::SendFilter filter;
        filter.window = monthsend::SendWindow::A04Send;
        filter.kind = "A04";
        filter.month = "202506";
        filter.code = "5521";
        SqlParams params;
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, monthsend::JoinedSql(filter, monthsend::PersonSet::Add, &params), params));
        // The names of the columns are enough for this check; no row is fetched.
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.record().fieldName(i);
        for (const Tool tool : {Tool::ProvMedical, Tool::CityMedical, Tool::MedicalText})
            QCOMPARE(exporttools::MissingColumn(fields, exporttools::ReadColumns(tool)), QString());
        // InsureMonth1 is in the set of the a04send window. The set of the send window lacks it,
        // and the text tool then has to find the month elsewhere.
        QVERIFY(fields.contains("InsureMonth1", Qt::CaseInsensitive));
        // the send window's add sets of the unemployment and injury kinds
        for (const Tool tool : {Tool::Unemployment, Tool::Injury}) {
            monthsend::SendFilter f = filter;
            // These two kinds are sent from the other window, so both the window and the kind are
            // changed in a copy of the filter.
            f.window = monthsend::SendWindow::Send;
            f.kind = exporttools::InfoOf(tool).kind;
            QSqlQuery k(Connection());
            QVERIFY(OpenQuery(k, monthsend::JoinedSql(f, monthsend::PersonSet::Add, &params), params));
            QStringList kindFields;
            for (int i = 0; i < k.record().count(); ++i)
                kindFields << k.record().fieldName(i);
            QCOMPARE(exporttools::MissingColumn(kindFields, exporttools::ReadColumns(tool)), QString());
        }

        // prsid and PRSCODE differ in case from the names the tool asks for and still count as
        // present. What is missing is reported by the tool's own spelling, UnitPrsID.
        const QString missing = exporttools::MissingColumn({"prsid", "PRSCODE", "PrsName"},
                                                           exporttools::ReadColumns(Tool::CityMedical));
        QCOMPARE(missing, QStringLiteral("UnitPrsID"));
        QCOMPARE(exporttools::MissingColumnMessage(missing), QStringLiteral("接口数据缺少UnitPrsID列，不能继续！"));
    }

    void provincial_run_appends_the_persons()
    {
        seed();
        run("update E_UnitPerson set Sex='未说明' where PrsID='P2'");   // no row in list 001
        writeHandOff("A04", "增加", {ids[0], ids[1]});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::ProvMedical);
        QVERIFY(w);
        w->edtPath->setText(agency->path());
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, exporttools::kExportDone);
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        // The records are read back from the file itself, not from anything the window holds, so
        // the run must have closed and replaced the table by now.
        std::vector<QHash<QString, QVariant>> recs = readPersonnA(agency->path());
        QCOMPARE(int(recs.size()), 2);
        const QHash<QString, QVariant>& r = recs[0];
        // This and the next value come from the one record in Center; the persons do not carry
        // them.
        QCOMPARE(r.value("CENTERCODE").toString(), QStringLiteral("130100"));
        QCOMPARE(r.value("UNITSSN").toString(), QStringLiteral("77001234"));
        QCOMPARE(r.value("IDCARDNO").toString(), QStringLiteral("110101199003071233"));
        QCOMPARE(r.value("PERSONNALNAME").toString(), QStringLiteral("王小明"));
        // From here on the coded fields are the c1 values of dictionary(): 男 gives 1, 在职职工 gives
        // 11, 本地 gives L and 未婚 gives 10.
        QCOMPARE(r.value("SEX").toString(), QStringLiteral("1"));
        QCOMPARE(r.value("BIRTHDAY").toDate(), QDate(1990, 3, 7));
        // The dates are stored as text in the person table and must arrive as real dates, since
        // the target fields are date fields.
        QCOMPARE(r.value("JOINWORKDATE").toDate(), QDate(2012, 7, 1));
        QCOMPARE(r.value("PERSONNALCLASSCODE").toString(), QStringLiteral("11"));
        QCOMPARE(r.value("OFFICIALCODE").toString(), QStringLiteral("0"));
        QCOMPARE(r.value("PERSONNALAREACODE").toString(), QStringLiteral("L"));
        QCOMPARE(r.value("NATION").toString(), QStringLiteral("01"));
        QCOMPARE(r.value("MARRY").toString(), QStringLiteral("10"));
        QCOMPARE(r.value("DEGREE2").toString(), QStringLiteral("2"));
        QCOMPARE(r.value("HOS1").toString(), QStringLiteral("S1"));
        // The hospitals have no code list here and go over as their names, while the outpatient
        // points are coded.
        QCOMPARE(r.value("HOSPITAL1").toString(), QStringLiteral("医院一"));
        QCOMPARE(r.value("AUTHORIZED").toString(), QStringLiteral("1"));
        QCOMPARE(r.value("LASTYEARTOTALSAL").toDouble(), 36000.0);
        QVERIFY(!r.value("ADDRSNCODE").isValid());   // the city tool's field
        QVERIFY(!r.value("WORKID").isValid());
        // the second person's sex has no code: left empty
        QVERIFY(!recs[1].value("SEX").isValid());
        QCOMPARE(recs[1].value("IDCARDNO").toString(), QStringLiteral("110101198805232017"));
        // a second run appends them again
        w->tbSubmitClick();
        // The tool does not look for persons already in the table, so two runs of two persons
        // leave four records.
        QCOMPARE(int(readPersonnA(agency->path()).size()), 4);
    }

    void refused_runs_write_nothing()
    {
        seed();
        writeHandOff("A04", "增加", {ids[0], ids[1], ids[2]});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::ProvMedical);
        QVERIFY(w);
        // Both are references into the window, so w has to stay alive while the direct runs below
        // use them.
        const exporttools::Dictionary& dict = w->Dict();
        const exporttools::Selection& sel = w->Selected();
        // The runs read the persons' attributes through this connection when they start. That is
        // why the updates below take effect although the selection was loaded before them.
        const QSqlDatabase mid = exporttools::InterfaceConnection();
        const QString folder = agency->path();
        // the last person fails a check
        run("update E_UnitPerson set PRSAREA='异地安置',HOSPITAL2=null where PrsID='P3'");
        // P3 is the last of the three, so this shows that the persons are checked before the first
        // record is written: P1 and P2 are sound and must not appear in the table either.
        exporttools::ExportOutcome out = exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid);
        QCOMPARE(out.state, exporttools::ExportOutcome::Refused);
        QCOMPARE(out.message, QStringLiteral("人员：110101197001011234职工属地为异地安置详细地址或定点机构1、2级别或定点机构1、2不能为空！"));
        QCOMPARE(int(readPersonnA(folder).size()), 0);
        // Undone again, so that the next refusal can come only from the next change.
        run("update E_UnitPerson set PRSAREA='本地' where PrsID='P3'");
        // a name longer than the field
        run("update E_UnitPerson set Address='和平路一百二十三号院十六号楼三单元' where PrsID='P2'");
        // The address has 17 Chinese characters, 34 bytes in GBK, and the field holds 30. The
        // message gives the ID number and the name of the target field.
        out = exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid);
        QCOMPARE(out.message, QStringLiteral("人员：110101198805232017ADDRESS超过目标表长度！"));
        QCOMPARE(int(readPersonnA(folder).size()), 0);
        run("update E_UnitPerson set Address='和平路1号' where PrsID='P2'");
        // a keyed PersonnA
        QFile px(folder + "/PERSONNA.PX");
        // An empty file with the extension PX beside the table is enough for it to count as keyed.
        // It is found although its name is written in another case than the table's.
        QVERIFY(px.open(QIODevice::WriteOnly));
        px.close();
        out = exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid);
        QCOMPARE(out.message, exporttools::kKeyedPersonnA);
        QCOMPARE(int(readPersonnA(folder).size()), 0);
        QFile::remove(folder + "/PERSONNA.PX");
        // a folder without the tables
        QTemporaryDir empty;
        // This refusal goes through the window, because the caption and the wording of the box are
        // what is being checked.
        w->edtPath->setText(empty.path());
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, exporttools::kTargetFailed);
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        // an empty Center leaves the codes out
        QTemporaryDir bare;
        makeAgencyFolder(bare.path(), false);
        // Center exists but has no record. The run goes on, writes the three persons and leaves
        // CENTERCODE and UNITSSN without a value.
        out = exporttools::RunParadoxExport(Tool::ProvMedical, bare.path(), sel, dict, mid);
        QCOMPARE(out.state, exporttools::ExportOutcome::Done);
        const auto recs = readPersonnA(bare.path());
        QCOMPARE(int(recs.size()), 3);
        QVERIFY(!recs[0].value("CENTERCODE").isValid());
        // an empty selection: nothing opened, and it says that nothing was exported
        out = exporttools::RunParadoxExport(Tool::ProvMedical, empty.path(), exporttools::Selection(), dict, mid);
        // The folder given has no tables in it, so a state of Done shows that an empty selection
        // is noticed before the folder is opened.
        QCOMPARE(out.state, exporttools::ExportOutcome::Done);
        QCOMPARE(out.written, 0);
        QCOMPARE(out.message, QStringLiteral("没有要导出的人员，没有导出任何数据！"));
    }

    // The agency's table changes only when the run's last record is written:
    // stopped at any record it is as it was, and a refused or damaged table
    // is never touched.
    void a_run_changes_the_table_whole_or_not_at_all()
    {
        seed();
        writeHandOff("A04", "增加", {ids[0], ids[1], ids[2]});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::ProvMedical);
        QVERIFY(w);
        const exporttools::Dictionary& dict = w->Dict();
        const exporttools::Selection& sel = w->Selected();
        const QSqlDatabase mid = exporttools::InterfaceConnection();
        const QString folder = agency->path();
        const QString table = paradox::Table::FindFile(folder, QStringLiteral("PersonnA"));
        // a memo file beside the table
        {
            // The content does not matter; what counts is that the same bytes are there after the
            // runs.
            QFile mb(folder + QStringLiteral("/PersonnA.MB"));
            QVERIFY(mb.open(QIODevice::WriteOnly));
            mb.write(QByteArray(4096, 'm'));
        }
        // A file that is missing or cannot be opened reads as empty, so it compares as different
        // from one with content.
        const auto bytes = [](const QString& file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const auto folderFiles = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };
        // one run first, so the table holds records and a run stops in the middle of a block
        QCOMPARE(exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid).state,
                 exporttools::ExportOutcome::Done);
        // Three records at this point. The next runs are measured against these bytes, so a
        // rewritten header would be noticed as well as an added record.
        const QByteArray before = bytes(table);
        const QByteArray memo = bytes(folder + QStringLiteral("/PersonnA.MB"));
        QCOMPARE(bytes(exporttools::ParadoxBackupFile(table)).size() > 0, true);
        // Taken after the first run, so the list already includes the backup. From now on a run
        // may neither add a file to the folder nor take one away.
        const QStringList files = folderFiles();

        // at every record of a run the table is as it was: a kill there leaves it so
        QList<int> seen;
        // The probe is called once a record is written, with the number so far, and its answer
        // decides whether the run goes on. By returning the comparison it turns a table touched
        // too early, or a missing work copy, into a failed run.
        exporttools::SetParadoxRecordProbe([&](int written) {
            seen << written;
            return bytes(table) == before && QFile::exists(exporttools::ParadoxWorkFile(table));
        });
        exporttools::ExportOutcome out = exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid);
        QCOMPARE(out.state, exporttools::ExportOutcome::Done);
        QCOMPARE(seen, QList<int>({1, 2, 3}));
        // Three records from the first run and three from this one, all of them appearing together
        // when the copy takes the table's place.
        QCOMPARE(int(readPersonnA(folder).size()), 6);
        QCOMPARE(bytes(exporttools::ParadoxBackupFile(table)), before);   // the table as it was, beside it
        QCOMPARE(bytes(folder + QStringLiteral("/PersonnA.MB")), memo);
        QCOMPARE(folderFiles(), files);   // no copy left behind

        // a run that fails at its second record leaves the table and the backup as they were
        const QByteArray six = bytes(table);
        const QByteArray backup = bytes(exporttools::ParadoxBackupFile(table));
        // The probe answers false at record 1, 2 or 3. The last is the hardest case: the work copy
        // then holds the complete run, and still the table must not have been replaced.
        for (int stopAt : {1, 2, 3}) {
            exporttools::SetParadoxRecordProbe([&](int written) { return written < stopAt; });
            out = exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid);
            QCOMPARE(out.state, exporttools::ExportOutcome::Failed);
            QVERIFY(out.message.startsWith(QStringLiteral("导出失败：")));
            // Records that reached only the discarded copy do not count as written.
            QCOMPARE(out.written, 0);
            QCOMPARE(bytes(table), six);
            QCOMPARE(bytes(exporttools::ParadoxBackupFile(table)), backup);
            QCOMPARE(folderFiles(), files);
        }
        exporttools::SetParadoxRecordProbe({});
        // through the window: the error is shown, the table is as it was
        exporttools::SetParadoxRecordProbe([](int written) { return written < 2; });
        w->edtPath->setText(folder);
        w->tbSubmitClick();
        exporttools::SetParadoxRecordProbe({});
        QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("导出失败：")));
        QCOMPARE(bytes(table), six);

        // a copy left by a killed run is replaced, not appended to
        {
            QFile stale(exporttools::ParadoxWorkFile(table));
            QVERIFY(stale.open(QIODevice::WriteOnly));
            // A text that is no Paradox table at all: a run that went on with this file instead of
            // starting from a new copy could not succeed.
            stale.write("left over");
        }
        QCOMPARE(exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid).state,
                 exporttools::ExportOutcome::Done);
        // Six records from before and three new ones; the stopped runs in between added none.
        QCOMPARE(int(readPersonnA(folder).size()), 9);
        QCOMPARE(folderFiles(), files);
    }

    // What the copy scheme cannot stand is refused or stopped before the table
    // or its backup change: a copy that fails part-way (a full disk), a table
    // that is a link, a second run while one is writing, a layout the
    // library cannot append to. Each says so in Chinese, naming the file.
    void guarded_runs_leave_the_table_and_its_backup_whole()
    {
        seed();
        writeHandOff("A04", "增加", {ids[0], ids[1], ids[2]});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::ProvMedical);
        QVERIFY(w);
        const exporttools::Dictionary& dict = w->Dict();
        const exporttools::Selection& sel = w->Selected();
        const QSqlDatabase mid = exporttools::InterfaceConnection();
        const QString folder = agency->path();
        const QString table = paradox::Table::FindFile(folder, QStringLiteral("PersonnA"));
        // The backup lies beside the table and is replaced by a successful run, so it always
        // trails the table by one run in this test.
        const QString backupFile = exporttools::ParadoxBackupFile(table);
        const auto bytes = [](const QString& file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // System entries are listed too, so that a broken link or the like left in the folder
        // would not be missed.
        const auto folderFiles = [&] { return QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name); };
        const auto runOnce = [&] { return exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid); };
        // two runs: the backup holds three records, the table six
        QCOMPARE(runOnce().state, exporttools::ExportOutcome::Done);
        QCOMPARE(runOnce().state, exporttools::ExportOutcome::Done);
        // After two runs the table has six records and the backup the three from before the
        // second. The cases below expect exactly this pair unless a run succeeds.
        const QByteArray six = bytes(table), three = bytes(backupFile);
        QVERIFY(six != three);
        const QStringList files = folderFiles();
        // The three things a failed run must leave alone: the table, its backup and the list of
        // files. The name tells which case failed, as the check itself sits in this lambda.
        const auto whole = [&](const char* name) {
            QVERIFY2(bytes(table) == six, name);
            QVERIFY2(bytes(backupFile) == three, name);
            QVERIFY2(folderFiles() == files, qPrintable(folderFiles().join(QLatin1Char(' '))));
        };

        // the copy of the table or the new backup cut off half-way
        struct Fault {
            const char* name;
            QString target;
            QString named;   // the file the message names
        };
        // For the backup the message names the final file and not the temporary one with .new that
        // was being written. For the work copy it names that copy.
        const Fault faults[] = {{"the new backup", backupFile + QStringLiteral(".new"), backupFile},
                                {"the run's copy", exporttools::ParadoxWorkFile(table), QStringLiteral("PersonnA.DB.new")}};
        for (const Fault& f : faults) {
            // The fault function is asked with the path being written and answers after how many
            // bytes the copying breaks off; -1 leaves that copy alone. Half of the table's size
            // stops it well inside the data.
            exporttools::SetParadoxCopyFault([&](const QString& to) { return to == f.target ? qint64(six.size() / 2) : -1; });
            // The English reason belongs in the warning output. Announcing it here also demands
            // it, because the test fails if no such warning comes.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No space left")));
            const exporttools::ExportOutcome out = runOnce();
            QCOMPARE(out.state, exporttools::ExportOutcome::Failed);
            QVERIFY2(out.message.startsWith(QStringLiteral("导出失败：")), qPrintable(out.message));
            QVERIFY2(out.message.contains(QDir::toNativeSeparators(f.named)), qPrintable(out.message));
            QVERIFY2(out.message.contains(QStringLiteral("磁盘空间不足")), qPrintable(out.message));
            // The same English text must not reach the clerk, who is told 磁盘空间不足 instead.
            QVERIFY(!out.message.contains(QStringLiteral("No space")));
            whole(f.name);
        }
        exporttools::SetParadoxCopyFault({});

        // a second run while the first writes is refused; the first goes on
        exporttools::ExportOutcome second;
        bool secondStarted = false;
        // The second run is started from inside the first, after its first record, while the first
        // still holds the lock. The flag is set before the call, so a nested run that got as far
        // as this probe would not start a third.
        exporttools::SetParadoxRecordProbe([&](int written) {
            if (written == 1 && !secondStarted) {
                secondStarted = true;
                second = runOnce();
            }
            return true;
        });
        QCOMPARE(runOnce().state, exporttools::ExportOutcome::Done);
        exporttools::SetParadoxRecordProbe({});
        QCOMPARE(second.state, exporttools::ExportOutcome::Refused);
        // The message names the lock file with its path, so that the clerk can see which table is
        // being written.
        QCOMPARE(second.message, exporttools::kParadoxBusy.arg(QDir::toNativeSeparators(exporttools::ParadoxLockFile(table))));
        // Six and three: only the first of the two overlapping runs has added its records.
        QCOMPARE(int(readPersonnA(folder).size()), 9);
        QCOMPARE(bytes(backupFile), six);
        QCOMPARE(folderFiles(), files);   // the lock goes with the run

#ifndef Q_OS_WIN
        // The successful run above made nine records, and these bytes are what the next run has to
        // leave as the backup.
        const QByteArray nine = bytes(table);
        // owner, group and permissions go over to the new table
        QVERIFY(::chown(QFile::encodeName(table).constData(), 4321, 4322) == 0 || ::geteuid() != 0);
        QVERIFY(QFile::setPermissions(table, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        // Read back after the changes and not assumed, so the comparison below also holds where
        // chown was not allowed. The new table is a new file, and without a deliberate transfer it
        // would get the owner and permissions of a newly made one.
        const uint owner = QFileInfo(table).ownerId(), group = QFileInfo(table).groupId();
        const QFileDevice::Permissions permissions = QFileInfo(table).permissions();
        QCOMPARE(runOnce().state, exporttools::ExportOutcome::Done);
        QCOMPARE(QFileInfo(table).ownerId(), owner);
        QCOMPARE(QFileInfo(table).groupId(), group);
        QCOMPARE(QFileInfo(table).permissions(), permissions);
        QCOMPARE(bytes(backupFile), nine);
#endif

        // a table that is a link: refused, the table it names untouched
        QTemporaryDir elsewhere;
        const QString real = elsewhere.filePath(QStringLiteral("PersonnA.DB"));
        namespace fs = std::filesystem;
        // The paths go through Qt's file name encoding, so the link is made at the same name that
        // the export looks for.
        const fs::path tablePath(QFile::encodeName(table).toStdString()), realPath(QFile::encodeName(real).toStdString());
        struct Link {
            const char* name;
            bool hard;
            const char* says;
        };
        // The word to look for in the message. 硬链接 contains 链接, so the hard link is given its
        // longer word to tell the two messages apart.
        std::vector<Link> links = {{"symbolic", false, "链接"}};
#ifndef Q_OS_WIN
        links.push_back({"hard", true, "硬链接"});   // told by the number of the file's names
#endif
        for (const Link& l : links) {
            // The real table moves to another folder and a link takes its old name, so the export
            // meets a link where it expects the table.
            QVERIFY(QFile::rename(table, real));
            const QByteArray linked = bytes(real), backup = bytes(backupFile);
            std::error_code ec;
            if (l.hard)
                fs::create_hard_link(realPath, tablePath, ec);
            else
                fs::create_symlink(realPath, tablePath, ec);
            QVERIFY2(!ec, l.name);
            msgs.clear();
            w->edtPath->setText(folder);
            w->tbSubmitClick();
            QCOMPARE(msgs.count(), 1);
            QVERIFY2(msgs.last().text.contains(QStringLiteral("目标表%1").arg(QDir::toNativeSeparators(table))), l.name);
            QVERIFY2(msgs.last().text.contains(QString::fromUtf8(l.says)), qPrintable(msgs.last().text));
            QVERIFY(msgs.last().text != exporttools::kExportDone);
            // A run that wrote through the link would have changed the table in the other folder.
            QCOMPARE(bytes(real), linked);
            QCOMPARE(bytes(backupFile), backup);
            // The link must still be a link: putting a finished copy in its place would have left
            // a plain file here and cut the table off. A hard link is not told by isSymLink, so
            // false is expected for it.
            QCOMPARE(QFileInfo(table).isSymLink(), !l.hard);
            QVERIFY(!QFile::exists(exporttools::ParadoxWorkFile(table)));
            // Removes the link alone; the real table then goes back to its name for the next kind
            // of link.
            QVERIFY(QFile::remove(table));
            QVERIFY(QFile::rename(real, table));
        }

        // a layout the library's append breaks, caught when the copy is read back:
        // a spare block past the chain of an empty table, or one the header
        // names as its last block behind a full block
        for (const bool full : {false, true}) {
            QTemporaryDir other;
            makeAgencyFolder(other.path());
            const QString spareTable = other.filePath(QStringLiteral("PersonnA.DB"));
            QString why;
            if (full) {
                paradox::Table t;
                QVERIFY2(t.Open(spareTable, &why), qPrintable(why));
                QByteArray head = bytes(spareTable);
                // Bytes 0 and 1 are the record size, low byte first, and byte 5 the block size in
                // kilobytes; 6 bytes of a block go to its own header. With 4 KB blocks and records
                // of 848 bytes, 4090 / 848 gives 4 records.
                const int perBlock = (quint8(head[0x05]) * 1024 - 6) / (quint8(head[0]) | (quint8(head[1]) << 8));
                std::vector<QVariant> values(t.Fields().size());
                // The record is empty except for the ID number; it only has to take up its place
                // in the block.
                values[size_t(t.FieldIndex(QStringLiteral("IDCARDNO")))] = QStringLiteral("110101199003071233");
                for (int i = 0; i < perBlock; ++i)
                    QVERIFY2(t.Append(values, &why), qPrintable(why));
            }
            QByteArray b = bytes(spareTable);
            // Confirms the starting point before the bytes are changed: filling one block must
            // have left the count at 1, and an untouched table has 0.
            QCOMPARE(int(quint8(b[0x0C])), full ? 1 : 0);
            // Adds one block of zeros to the file, and the next line raises the header's count to
            // match. The header thus agrees with the file's size, while the chain of blocks does
            // not lead to the new one.
            b.append(QByteArray(quint8(b[0x05]) * 1024, '\0'));
            b[0x0C] = char(quint8(b[0x0C]) + 1);
            if (full)
                b[0x10] = b[0x0C];
            {
                QFile out(spareTable);
                QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(b);
            }
            QVERIFY2(paradox::Table::CheckFile(spareTable, &why), qPrintable(why));   // the header check takes it
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^导出失败：目标表PersonnA的数据块布局")));
            const exporttools::ExportOutcome out =
                exporttools::RunParadoxExport(Tool::ProvMedical, other.path(), sel, dict, mid);
            QCOMPARE(out.state, exporttools::ExportOutcome::Failed);
            // The header check accepts this table, so the failure comes later, when the finished
            // copy is read back, and still before the table is replaced.
            QCOMPARE(out.message, QStringLiteral("导出失败：") + exporttools::kParadoxLayout);
            QCOMPARE(bytes(spareTable), b);
            // Neither a work copy, a lock nor a backup is left: the run stopped before it made its
            // backup final.
            QCOMPARE(QDir(other.path()).entryList(QDir::Files, QDir::Name),
                     QStringList({QStringLiteral("CENTER.DB"), QStringLiteral("PersonnA.DB")}));
        }
    }

    // The start-up box keeps its text; why the connection failed goes to
    // standard error.
    void start_up_failure_reason_on_standard_error()
    {
        writeDeployIni(*db);
        QFile ini(DeployIniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // A timeout that is no number makes the connection settings unusable. Both forms of the
        // ini contain ConnTimeOut=10, so this works with either kind of database.
        const QByteArray text = ini.readAll().replace("ConnTimeOut=10", "ConnTimeOut=ten");
        ini.close();
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
        ini.close();
        ScriptedMessages msgs;
        // The warning must begin with the text of the box and also quote the faulty value. It is
        // required and not just tolerated, as a missing one fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^主数据库连接失败！.*'ten'")));
        QVERIFY(!StartExportTool(Tool::CityMedical));
        QCOMPARE(msgs.count(), 1);
        // Compared as a whole, so the reason cannot have slipped into the box as well.
        QCOMPARE(msgs.last().text, tools::kMainConnectFailed);
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
    }

    // A damaged table (one field type byte changed, a block chain that loops)
    // is refused with the tool's message and left as it is.
    void damaged_agency_tables_are_refused()
    {
        seed();
        writeHandOff("A04", "增加", {ids[0], ids[1]});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::CityMedical);
        QVERIFY(w);
        // The window is shown, since the runs below go through its button and its message boxes.
        w->show();
        const QString folder = agency->path();
        // two records in PersonnA first, in the table's first block
        w->edtPath->setText(folder);
        run("update E_UnitPerson set LASTYEARTOTALSAL=4500,GetSalMonthCount=12");
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, exporttools::kExportDone);
        const QString table = paradox::Table::FindFile(folder, QStringLiteral("PersonnA"));
        QFile f(table);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A sound copy with two records is kept in memory. Each case is made from it, so the
        // damages do not add up.
        const QByteArray sound = f.readAll();
        f.close();
        struct Case {
            const char* name;
            int at;
            char value;
        };
        // Bytes 2 and 3 are the size of the header, low byte first, and so the place where the
        // first block begins. Values 0 and 8, for example, would give 2048.
        const int firstBlock = (quint8(sound[2]) | (quint8(sound[3]) << 8));
        // Each case changes one byte. The first two alter the type of the first field, once to
        // another type and once to a date, which a text field's width does not fit. The third
        // makes the first block name itself as the next one, so reading along the chain would
        // never end.
        const Case cases[] = {
            {"the first field's type", 0x78, char(0x07)},
            {"the first field a date", 0x78, char(0x02)},
            {"a block that leads to itself", firstBlock, char(1)},
        };
        for (const Case& c : cases) {
            QByteArray damaged = sound;
            damaged[c.at] = c.value;
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
            f.close();
            w->tbSubmitClick();
            QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
            QVERIFY2(msgs.last().text.startsWith(exporttools::kTargetFailed), c.name);
            QVERIFY2(msgs.last().text.contains(QStringLiteral("已损坏")), qPrintable(msgs.last().text));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Compared with the damaged bytes and not with the sound ones: the tool may refuse the
            // table but not try to repair it.
            QCOMPARE(f.readAll(), damaged);
            f.close();
            QVERIFY(!QFile::exists(exporttools::ParadoxWorkFile(table)));
        }
        // a damaged Center as well
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // PersonnA is made sound again first, so the refusal that follows can come only from
        // Center.
        f.write(sound);
        f.close();
        const QString center = paradox::Table::FindFile(folder, QStringLiteral("Center"));
        QFile c(center);
        QVERIFY(c.open(QIODevice::ReadWrite));
        c.seek(0x78);
        c.write("\x05", 1);   // a text field of 10 bytes made money
        c.close();
        w->tbSubmitClick();
        QVERIFY(msgs.last().text.startsWith(exporttools::kTargetFailed));
        QVERIFY(msgs.last().text.contains(QStringLiteral("CENTER")));
        // PersonnA was sound this time and still got nothing, as Center is read before a record is
        // written.
        QCOMPARE(int(readPersonnA(folder).size()), 2);
    }

    void city_run_and_its_saved_path()
    {
        seed();
        writeHandOff("A04", "增加", {ids[0]});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::CityMedical);
        QVERIFY(w);
        w->show();
        // The panel with the path is hidden at first and appears with the button that is checked
        // next.
        QVERIFY(!w->pnlPara->isVisible());
        w->tbPara->setChecked(true);
        QVERIFY(w->pnlPara->isVisible());
        w->edtPath->setText(agency->path());
        w->btnSave->click();
        QCOMPARE(msgs.last().text, exporttools::kSaved);
        // The path is kept under Insure2Code, the name of the city tool's code column.
        QCOMPARE(IniFile(exporttools::DestIniPath()).ReadString("DataBasePath", "Insure2Code", {}), agency->path());
        // The window is destroyed before the next start, so the path shown then can come only from
        // the ini and not from the old window.
        w.reset();
        // the next start reads it
        w = StartExportTool(Tool::CityMedical);
        QVERIFY(w);
        w->show();
        QCOMPARE(w->edtPath->text(), agency->path());
        // The person is first given no pay, then a month count of 0, and at last valid values.
        // Each refusal names one fault, and PersonnA stays empty until the third try.
        run("update E_UnitPerson set LASTYEARTOTALSAL=0 where PrsID='P1'");
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("人员：110101199003071233工资/养老不能为空！"));
        run("update E_UnitPerson set LASTYEARTOTALSAL=4500,GetSalMonthCount=0 where PrsID='P1'");
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("人员：110101199003071233领取月数应该在1-12之间！"));
        QCOMPARE(int(readPersonnA(agency->path()).size()), 0);
        run("update E_UnitPerson set GetSalMonthCount=12 where PrsID='P1'");
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, exporttools::kExportDone);
        const auto recs = readPersonnA(agency->path());
        QCOMPARE(int(recs.size()), 1);
        // The same person as in the provincial run, but with the second code column: 男 gives M
        // here and 1 there.
        QCOMPARE(recs[0].value("SEX").toString(), QStringLiteral("M"));
        QCOMPARE(recs[0].value("ADDRSNCODE").toString(), QStringLiteral("X"));
        // WP1 is the UnitPrsID that addPerson built from the person's ID.
        QCOMPARE(recs[0].value("WORKID").toString(), QStringLiteral("WP1"));
        QCOMPARE(recs[0].value("OFFICIALCODE").toString(), QStringLiteral("无"));   // as stored
        QCOMPARE(recs[0].value("GETSALMONTHCOUNT").toLongLong(), 12);
        QCOMPARE(recs[0].value("FROMUNITNAME").toString(), QStringLiteral("乙公司"));
        // The target has a field for the nation, but the city tool does not fill it, so it stays
        // without a value.
        QVERIFY(!recs[0].value("NATION").isValid());
    }

    void attribute_edits_are_written_on_leaving_the_person()
    {
        seed();
        writeHandOff("A04", "增加", {ids[0], ids[1]});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::ProvMedical);
        QVERIFY(w);
        TDataGrid* mid = w->cxGridMid;
        const int sex = mid->ColumnByField("SEX");
        QVERIFY(sex >= 0);
        // The choices of a cell are the names in the dictionary that have a code for this tool, in
        // the dictionary's order.
        QCOMPARE(mid->Column(sex).items, QStringList({"男", "女"}));
        QCOMPARE(mid->Column(mid->ColumnByField("Degree2")).items, QStringList({"一级", "二级"}));
        // 修改保存 without an edit does nothing
        w->tbSaveClick();
        QCOMPARE(msgs.count(), 0);
        // The typed value is only held in the grid; the next line finds the old one still in the
        // table.
        QVERIFY(mid->SetCellText(0, sex, "女"));
        QCOMPARE(text("select Sex from E_UnitPerson where PrsID='P1'"), QStringLiteral("男"));
        // Moving to the other person is what writes the held edit. It has to happen before the
        // lower grid is reloaded, or the edit would be lost with the old row.
        QVERIFY(w->cxGrid->SetCurrentRow(1));
        QCOMPARE(text("select Sex from E_UnitPerson where PrsID='P1'"), QStringLiteral("女"));
        QCOMPARE(VariantToText(w->ADOQueryMidInfo->Value(0, "PrsID")), QStringLiteral("P2"));
        QVERIFY(mid->SetCellText(0, mid->ColumnByField("DUTY"), "职员"));
        QVERIFY(mid->SetCellText(0, mid->ColumnByField("LASTYEARTOTALSAL"), "48000"));
        // The second way of writing: the button saves the current person's edits without leaving
        // him.
        w->tbSaveClick();
        QCOMPARE(text("select LASTYEARTOTALSAL from E_UnitPerson where PrsID='P2'").toDouble(), 48000.0);
        // the loaded selection keeps what it read
        QCOMPARE(w->Selected().Text(0, "Sex"), QStringLiteral("男"));
    }
    void access_checks_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("message");
        // The tool travels through the data table as an int, because addColumn takes that without
        // a metatype declaration, and is cast back in access_checks.
        const int u = int(Tool::Unemployment), i = int(Tool::Injury);
        QTest::newRow("unemployment complete") << u << QStringList() << QString();
        QTest::newRow("no degree") << u << QStringList{"DEGREE", ""} << "国家职业资格等级不能为空！";
        QTest::newRow("no household") << u << QStringList{"HKKIND", ""} << "户口性质不能为空！";
        // As with the city tool's pay, 0.00 counts as missing just like an empty text.
        QTest::newRow("monthly wage 0.00") << u << QStringList{"WAGENUM", "0.00"} << "月工资额不能为空！";
        QTest::newRow("monthly wage empty") << u << QStringList{"WAGENUM", ""} << "月工资额不能为空！";
        QTest::newRow("no phone") << u << QStringList{"PHONE", ""} << "联系电话不能为空！";
        // The injury tool asks for neither the degree nor the phone, so a person without them
        // passes; for the unemployment tool either one stops the run.
        QTest::newRow("injury complete") << i << QStringList{"DEGREE", "", "PHONE", ""} << QString();
        QTest::newRow("injury wage 0") << i << QStringList{"WAGENUM", "0"} << "工资不能为空！";
        QTest::newRow("no work") << i << QStringList{"WORKNAME", ""} << "工种不能为空！";
        QTest::newRow("no status") << i << QStringList{"PRSSTATUS", ""} << "个人身份不能为空！";
    }
    void access_checks()
    {
        QFETCH(int, tool);
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        exporttools::Attributes a = validProv();
        // Adds what the agency tools ask for beyond the medical base. The row's own changes are
        // inserted last and therefore win over both.
        const QStringList more = {"DEGREE", "初级", "NATION", "汉族", "HKKIND", "城镇", "HIGHESTEDU", "大专", "WAGENUM",
                                  "3000", "AREACODE", "长安区", "PHONE", "1", "WORKNAME", "装配", "PRSSTATUS", "工人"};
        for (int k = 0; k + 1 < more.size(); k += 2)
            a.insert(more.at(k), more.at(k + 1));
        for (int k = 0; k + 1 < changes.size(); k += 2)
            a.insert(changes.at(k), changes.at(k + 1));
        QCOMPARE(exporttools::CheckAccessPerson(Tool(tool), a, "X"),
                 message.isEmpty() ? QString() : QStringLiteral("人员：X") + message);
    }

    // What follows the prefix is read as a number of six digits, raised by one and padded to six
    // digits again. The company's prefix is put back in front.
    void employee_codes_data()
    {
        QTest::addColumn<QString>("greatest");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("next");   // empty: refused
        // 000731 is the prefix and 000009 the number, so the next is 000010 with the prefix before
        // it.
        QTest::newRow("after the greatest") << "000731000009" << "000731" << "000731000010";
        QTest::newRow("first of the prefix") << "" << "000731" << "000731000001";
        // Without a prefix the first six digits are the number: 123456 becomes 123457, and the 789
        // behind them plays no part.
        QTest::newRow("no prefix") << "123456789" << "" << "123457";
        QTest::newRow("nothing at all") << "" << "" << "000001";
        // 999999 goes on to 1000000, seven digits: the padding is a least width and does not cut
        // the number.
        QTest::newRow("carries") << "00073A999999" << "00073A" << "00073A1000000";
        // ABCDEF is no number, so there is no next code and the function answers false.
        QTest::newRow("no number") << "000731ABCDEF" << "000731" << "";
    }
    void employee_codes()
    {
        QFETCH(QString, greatest);
        QFETCH(QString, prefix);
        QFETCH(QString, next);
        QString got;
        // An empty expectation means that the function must return false; only otherwise is the
        // code itself compared.
        QCOMPARE(exporttools::NextDestCode(greatest, prefix, &got), !next.isEmpty());
        if (!next.isEmpty())
            QCOMPARE(got, next);
    }

    void unemployment_run_numbers_on_in_one_transaction()
    {
        seed();
        fillAgencyAttributes();
        // Change rows of kind A03 for two of the three persons, in the order in which the hand-off
        // names them and in which they are to be numbered.
        const QString a = addChange("A03", "P1"), b = addChange("A03", "P2");
        ScriptedMessages msgs;
        // an A04 hand-off is another kind's
        writeHandOff("A04", "增加", {ids[0]});
        QVERIFY(!StartExportTool(Tool::Unemployment));
        // The full text is compared here: the message names the kind found and the kind this tool
        // exports.
        QCOMPARE(msgs.last().text, exporttools::kBadHandOff + QStringLiteral("（险种A04的数据不是本程序导出的险种A03）"));
        writeHandOff("A03", "增加", {a, b});
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::Unemployment);
        QVERIFY(w);
        QCOMPARE(w->Caption(), QStringLiteral("市失业增加人员导出接口"));
        QTemporaryDir dir;
        const QString file = dir.filePath("data.db");
        // The company's code AB000731 leads to the prefix 000731, and 000731000009 is the greatest
        // code in use. The employee already there carries P2's ID number, which is unique in the
        // file.
        makeUnemploymentFile(file, "AB000731", "000731000009", "110101198805232017");
        const QDate today(2025, 6, 20);
        const QSqlDatabase mid = exporttools::InterfaceConnection();
        // the second person is already in the file: nothing is written
        exporttools::ExportOutcome out =
            exporttools::RunAccessExport(Tool::Unemployment, file, w->Selected(), w->Dict(), mid, today);
        QCOMPARE(out.state, exporttools::ExportOutcome::Failed);
        // P1 comes first and could have been inserted; P2 then breaks the unique index. That one
        // row is left shows that the insert of P1 was taken back with the failed run.
        QCOMPARE(int(destRows(file, "zhigong").size()), 1);
        // an empty selection says that nothing was exported
        out = exporttools::RunAccessExport(Tool::Unemployment, file, exporttools::Selection(), w->Dict(), mid, today);
        QCOMPARE(out.state, exporttools::ExportOutcome::Done);
        QCOMPARE(out.message, QStringLiteral("没有要导出的人员，没有导出任何数据！"));
        QCOMPARE(int(destRows(file, "zhigong").size()), 1);
        QFile::remove(file);
        // The same file once more, but with an ID number that none of the persons has, so the run
        // can go through.
        makeUnemploymentFile(file, "AB000731", "000731000009", "X");
        w->edtPath->setText(file);
        // The direct runs above are given the day as an argument. A run started by the button has
        // none, so the tool's clock is set for the time of the click.
        tools::SetToolClock([today] { return today; });
        w->tbSubmitClick();
        tools::SetToolClock({});
        QCOMPARE(msgs.last().text, exporttools::kExportDone);
        const auto rows = destRows(file, "zhigong");
        // The fixture's employee and the two new ones. rows[0] is the old one, so the new ones
        // begin at rows[1].
        QCOMPARE(int(rows.size()), 3);
        const QHash<QString, QString>& r = rows[1];
        // The numbering goes on from 000009 in the file: the first person gets 000010 and the
        // second 000011.
        QCOMPARE(r.value("f1"), QStringLiteral("000731000010"));
        QCOMPARE(rows[2].value("f1"), QStringLiteral("000731000011"));
        QCOMPARE(r.value("f2"), QStringLiteral("王小明"));
        QCOMPARE(r.value("f3"), QStringLiteral("110101199003071233"));
        // The birthday 1990-03-07 is written as year and month, and so is the work date in f17,
        // whereas f1701 holds a full date.
        QCOMPARE(r.value("f4"), QStringLiteral("199003"));
        QCOMPARE(r.value("f5"), QStringLiteral("男"));
        // Coded columns carry code and name joined. The sex above and the household further down
        // are written as the bare name.
        QCOMPARE(r.value("f6"), QStringLiteral("01-汉族"));
        QCOMPARE(r.value("f8"), QStringLiteral("04-大专"));
        QCOMPARE(r.value("f1001"), QStringLiteral("130102-长安区"));
        QCOMPARE(r.value("f13"), QStringLiteral("AB000731"));
        QCOMPARE(r.value("f17"), QStringLiteral("199005"));
        QCOMPARE(r.value("f1701"), QStringLiteral("20240315"));
        QCOMPARE(r.value("f1900"), QStringLiteral("9"));
        QCOMPARE(r.value("f1901"), QStringLiteral("0"));
        QCOMPARE(r.value("f21"), QStringLiteral("16"));
        QCOMPARE(r.value("f58"), QStringLiteral("正常"));
        QCOMPARE(r.value("f59").toDouble(), 3000.0);
        QCOMPARE(r.value("f002"), QStringLiteral("202506"));
        QVERIFY(r.value("f7") == QStringLiteral("城镇"));
        // a file that is not there is never made
        w->edtPath->setText(dir.filePath("none.db"));
        // SQLite makes a missing file when it is asked to open one, so the tool has to look for
        // the file itself first. Otherwise a mistyped path would leave an empty database behind.
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, exporttools::kTargetFailed);
        QVERIFY(!QFile::exists(dir.filePath("none.db")));
    }

    void injury_run()
    {
        seed();
        fillAgencyAttributes();
        run("update E_UnitPerson set Birthday='1988-05-23' where PrsID='P2'");
        // P2 is a man, and 男 has no injury code in the dictionary, which the check of aac004
        // further down makes use of.
        const QString b = addChange("A05", "P2");
        ScriptedMessages msgs;
        writeHandOff("A05", "增加", {b});
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::Injury);
        QVERIFY(w);
        QCOMPARE(w->Caption(), QStringLiteral("市工伤增加人员导出接口"));
        // its lists hold only names with a work-injury code
        QCOMPARE(w->cxGridMid->Column(w->cxGridMid->ColumnByField("SEX")).items, QStringList({"女"}));
        QTemporaryDir dir;
        const QString file = dir.filePath("record.db");
        w->edtPath->setText(file);
        // no recordtable, or a file that is no database: the tool's own
        // words under "警告", the engine's text for standard error only
        makeUnemploymentFile(file, "AB000731", QString(), QString());
        // The file made for the unemployment tool is a sound database that lacks recordtable, so
        // it opens well and fails only when the table is looked for.
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, exporttools::kTargetFailed);
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        QFile::remove(file);
        {
            QFile plain(file);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            // SQLite opens such a file without complaint and notices the content only with the
            // first statement, so a successful opening says nothing about it.
            plain.write(QByteArray("this is a text file, not a database\n").repeated(200));
        }
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, exporttools::kTargetFailed);
        QFile::remove(file);
        makeInjuryFile(file);
        // A wage of 0 counts as missing and must stop the run before a row is written; the next
        // two checks look at the message and the table.
        run("update E_UnitPerson set WageNum=0 where PrsID='P2'");
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("人员：110101198805232017工资不能为空！"));
        QCOMPARE(int(destRows(file, "recordtable").size()), 0);
        run("update E_UnitPerson set WageNum=3200 where PrsID='P2'");
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, exporttools::kExportDone);
        const auto rows = destRows(file, "recordtable");
        QCOMPARE(int(rows.size()), 1);
        // GP2 is the PrsInsurecode that addChange made from the person's ID.
        QCOMPARE(rows[0].value("aac001"), QStringLiteral("GP2"));
        QCOMPARE(rows[0].value("aac002"), QStringLiteral("110101198805232017"));
        QCOMPARE(rows[0].value("aac006"), QStringLiteral("1988-05-23"));
        QVERIFY(rows[0].value("aac004").isEmpty());   // 男 has no work-injury code
        // The education and the status go out as bare codes from the third column, 3 for 大专 and 11
        // for 工人, without the name the unemployment tool adds.
        QCOMPARE(rows[0].value("aac011"), QStringLiteral("3"));
        QCOMPARE(rows[0].value("aac012"), QStringLiteral("11"));
        QCOMPARE(rows[0].value("aab001"), QStringLiteral("5521"));
        QCOMPARE(rows[0].value("aaca02"), QStringLiteral("装配"));
    }
    // Works on a person filled in by hand and fixes the form of a line: fourteen fields divided by
    // bars, where an empty one keeps its place.
    void medical_text_lines()
    {
        exporttools::MedicalTextPerson p;
        p.name = "王小明";
        p.sex = "男";
        p.prsCode = "110101199003071233";
        p.birthday = QDate(1990, 3, 7);
        p.state = "在职";
        p.base = "4500.00";
        p.month = "202503";
        // There is no work date, area or address here. The area is then written as 本地, while the
        // date and the address stay empty between their bars.
        QCOMPARE(exporttools::MedicalTextLine(1, p),
                 QStringLiteral("1|王小明|男|110101199003071233|1990/03/07||在职|4500.00|1|本地||||202503"));
        p.area = "长安区";
        p.workDate = QDate(2012, 7, 1);
        p.address = "和平路1号";
        p.month.clear();
        // The reverse case: area, work date and address are given and the month is not. The line
        // then ends with a bar, so the number of fields stays the same.
        QCOMPARE(exporttools::MedicalTextLine(12, p),
                 QStringLiteral("12|王小明|男|110101199003071233|1990/03/07|2012/07/01|在职|4500.00|1|长安区|和平路1号|||"));
        // From a span the part before the dash is taken; a single month is returned as it is, and
        // an empty text stays empty.
        QCOMPARE(exporttools::BackPayFirstMonth("200801-200803"), QStringLiteral("200801"));
        QCOMPARE(exporttools::BackPayFirstMonth("200801"), QStringLiteral("200801"));
        QCOMPARE(exporttools::BackPayFirstMonth(""), QString());
    }

    void medical_text_file()
    {
        seed();
        // The area is set to null for the case in which the line must show 本地.
        run("update E_UnitPerson set PrsState='在职',AreaCode=null,Address='和平路1号'");
        run("update B_A04PrsChange set WageBasic=4500");
        // P1 back-pays 202503-202505 in 202506
        run("insert into B_A04MonthBK (UnitID,TheMonth,PrsID,PrsName,PrsCode,UnitInsureCode,InsureMonth,boolSubmit) values "
            "('U1','202506','P1','王小明','110101199003071233','5521','202503-202505','1')");
        QTemporaryDir dir;
        const QString file = dir.filePath("out.txt");
        QString proposed;
        // Takes the place of the save dialog: it notes the name the tool proposed and answers with
        // a path in the test's own folder. proposed is captured by reference and so must live as
        // long as the prompt may be called.
        SetSaveFileNamePrompt([file, &proposed](QWidget*, const QString&, const QString& name) {
            proposed = name;
            return file;
        });
        ScriptedMessages msgs;
        writeHandOff("A04", "增加", {ids[0]});
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::MedicalText);
        QVERIFY(w);
        QCOMPARE(w->Caption(), QStringLiteral("市医保增加人员生成文本"));
        // The text tool edits no attributes, so it has neither the lower grid nor the save button,
        // and both pointers are null. Code shared by the tools must allow for that.
        QVERIFY(!w->cxGridMid && !w->tbSave);
        QCOMPARE(w->tbSubmit->text(), QStringLiteral("生成上报文本"));
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, exporttools::kTextDone);
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        // The proposed name is the tool's current day, for example 2025-06-20.txt.
        QCOMPARE(proposed, tools::ToolToday().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt"));
        const auto read = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        };
        // The month at the end is 202503, the first of the back payment 202503-202505, and not the
        // month 202506 of the hand-off.
        QCOMPARE(read(), ToGbk(QStringLiteral(
                             "1|王小明|男|110101199003071233|1990/03/07|2012/07/01|在职|4500.00|1|本地|和平路1号|||202503\r\n")));
        w.reset();

        // the send window's set carries no InsureMonth1: the back payments must give every month
        handoff::ExportHandOff h;
        // Written by hand because writeHandOff names a04send for this kind, and here the other
        // window is wanted.
        h.window = "send";
        h.kind = "A04";
        h.set = "增加";
        h.month = "202506";
        h.code = "5521";
        h.ids = QStringList{ids[0]};
        QString why;
        QVERIFY(handoff::WriteExportHandOff(&h, &why));
        exporttools::SelectionLoad load = exporttools::LoadSelection(Tool::MedicalText);
        QCOMPARE(load.state, exporttools::SelectionLoad::Loaded);
        // -1 means that the selection has no such column. That is allowed here, unlike a missing
        // column the tool cannot do without.
        QCOMPARE(load.selection.FieldIndex("InsureMonth1"), -1);
        // The earlier file is removed first, so what is read next must come from this call.
        QFile::remove(file);
        QVERIFY(exporttools::WriteMedicalText(load, file).ok);
        QVERIFY(read().endsWith("|202503\r\n"));
        // P2 has no back payment, and this selection has no month column to fall back on, so no
        // month can be found for him. The file is refused as a whole, although P1's line would be
        // complete.
        h.ids = QStringList{ids[0], ids[1]};
        QVERIFY(handoff::WriteExportHandOff(&h, &why));
        load = exporttools::LoadSelection(Tool::MedicalText);
        QFile::remove(file);
        exporttools::TextOutcome out = exporttools::WriteMedicalText(load, file);
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("李二没有保险月份，不能生成上报文件！"));
        QVERIFY(!QFile::exists(file));
        // a name GBK cannot hold: no file
        run("update B_A04PrsChange set PrsName='𠮷一' where PrsID='P2'");
        // Back to the a04send set, so that the lack of a month is no longer in the way and the
        // name is what stops the file.
        writeHandOff("A04", "增加", {ids[0], ids[1]});
        // Loaded anew because the name was changed in the change row after the last loading.
        load = exporttools::LoadSelection(Tool::MedicalText);
        out = exporttools::WriteMedicalText(load, file);
        QCOMPARE(out.message, QStringLiteral("𠮷一的数据含有GBK无法表示的字符，不能保存！"));
        QVERIFY(!QFile::exists(file));
        // an empty selection: an empty file and the message
        load.selection.rows.clear();
        out = exporttools::WriteMedicalText(load, file);
        QVERIFY(out.ok);
        QCOMPARE(out.message, exporttools::kTextDone);
        QCOMPARE(read(), QByteArray());
    }

    // The person data and back payments are read for the persons of the
    // selection in hand: the send window's statement is not run again (a
    // person whose change row went meanwhile keeps his data), and the lines
    // are those of the rows loaded.
    void medical_text_reads_by_the_persons_in_hand()
    {
        seed();
        // The address is built from the person's ID, 路P1 for P1, so each line shows whose data it
        // was given.
        run("update E_UnitPerson set PrsState='在职',AreaCode=null,Address='路'||PrsID");
        run("update B_A04PrsChange set WageBasic=4500");
        run("insert into B_A04MonthBK (UnitID,TheMonth,PrsID,PrsName,PrsCode,UnitInsureCode,InsureMonth,boolSubmit) values "
            "('U1','202506','P2','李二','110101198805232017','5521','202504','1')");
        // An order that is neither that of the IDs nor that of the change rows, so that data
        // joined to the wrong line would be noticed.
        writeHandOff("A04", "增加", {ids[2], ids[0], ids[1]});
        exporttools::SelectionLoad load = exporttools::LoadSelection(Tool::MedicalText);
        QCOMPARE(load.state, exporttools::SelectionLoad::Loaded);
        QCOMPARE(int(load.selection.rows.size()), 3);
        QTemporaryDir dir;
        const QString file = dir.filePath("out.txt");
        const auto read = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? FromGbk(f.readAll()) : QString();
        };
        exporttools::TextOutcome out = exporttools::WriteMedicalText(load, file);
        QVERIFY2(out.ok, qPrintable(out.message));
        const QStringList lines = read().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QStringList f = lines.at(i).split(QLatin1Char('|'));
            // Field 0 is the running number from 1, field 6 the state and field 10 the address.
            // The address must belong to the person who stands at the same place in the selection.
            QCOMPARE(f.value(0), QString::number(i + 1));
            QCOMPARE(f.value(10), QStringLiteral("路") + load.selection.Text(i, QStringLiteral("PrsID")));
            QCOMPARE(f.value(6), QStringLiteral("在职"));
        }
        QVERIFY(lines.at(2).endsWith(QStringLiteral("|202504")));   // P2's back payment
        // Keeps the whole text, so the second writing is compared in full and not by single
        // fields.
        const QString first = read();
        // the change rows gone: the persons in hand still have their data
        run("delete from B_A04PrsChange");
        // Removed so that the text read afterwards cannot be the one from before the change rows
        // were deleted.
        QFile::remove(file);
        out = exporttools::WriteMedicalText(load, file);
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(read(), first);
    }

    // Re-reading the selection fails after the file name was chosen: the
    // error is shown and no file is written.
    void medical_text_shows_a_failed_reading()
    {
        seed();
        QTemporaryDir dir;
        const QString file = dir.filePath("out.txt");
        SetSaveFileNamePrompt([file](QWidget*, const QString&) { return file; });
        ScriptedMessages msgs;
        writeHandOff("A04", "增加", {ids[0]});
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::MedicalText);
        QVERIFY(w);
        // The window has loaded its persons by now. Renaming the table makes just the later
        // reading fail, while the start and the choice of the file go well.
        run("alter table B_A04PrsChange rename to B_A04PrsChangeGone");
        // Counted before the click, so that exactly one further box can be asked for.
        const int shown = msgs.count();
        w->tbSubmitClick();
        // Renamed back before the checks, because a failing check leaves the test at once and
        // would skip this line.
        run("alter table B_A04PrsChangeGone rename to B_A04PrsChange");
        QCOMPARE(msgs.count(), shown + 1);   // one box, in the tool's words
        // Only the beginning is fixed; what follows the tool's own words may differ from one
        // database to another.
        QVERIFY2(msgs.last().text.startsWith(exporttools::kReadPersonsFailed), qPrintable(msgs.last().text));
        QVERIFY(!QFile::exists(file));

    }
};

// The moc output must follow in this source because the test class is declared here and not in a
// header.
CORVANE_TEST_MAIN(TestExportTools)
#include "test_export_tools.moc"
