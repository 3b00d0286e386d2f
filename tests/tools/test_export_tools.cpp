#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/app_path.h"
#include "foundation/data_module.h"
#include "foundation/ini_file.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/string_cipher.h"
#include "foundation/tool_handoff.h"
#include "insurance_month/logic/month_send.h"
#include "platform/paradox/paradox_table.h"
#include "test_support.h"
#include "tools/export/export_window.h"
#include "tools/export/paradox_export.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

using exporttools::Tool;

namespace export_tools_test {

void run(const QString& sql, const SqlParams& p = {}) { QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql)); }
QString text(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toString(); }

void writeDeployIni(const TestDatabase& db)
{
    const ConnectionSpec s = ConnectionSpec::fromString(db.connectionString());
    QByteArray ini;
    if (db.isPostgres()) {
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
    f.write(ini);
}

// A person added to client code 5521 in 202506, with every attribute both
// medical tools need; returns the change row's ID.
QString addPerson(const QString& prsId, const QString& prsCode, const QString& name, const QString& birthday)
{
    run("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,PrsState,Sex,Birthday,WorkDate,UnitPrsID,"
        "PRSCLASS,OFFICIALCODE,PRSAREA,Laborform,Nation,Duty,SpecPOST,boolMarry,ADDSOURCE,ARCHIVESSAVE,PersonnalPropCode,"
        "Degree1,Degree2,Hos1,Hos2,HOSPITAL1,HOSPITAL2,ISFININVEST,AUTHORIZED,LASTYEARTOTALSAL,Address,GetSalMonthCount,"
        "FromUnitName) values (?,?,'U1','甲公司',?,'在职','男',?,'2012-07-01','W'||?,'在职职工','无','本地','合同制','汉族',"
        "'职员','无','未婚','新参保','单位','企业','一级','二级','社区一','社区二','医院一','医院二','0','1',36000,"
        "'和平路1号',12,'乙公司')",
        {prsId, name, prsCode, birthday, prsId});
    run("insert into B_A04PrsChange (UnitID,UnitName,PrsID,PrsName,PrsCode,Sex,TheMonth,AddDelType,ChangeType,BoolDo,"
        "UnitInsureCode,InsureSubType,WageBasic) values ('U1','甲公司',?,?,?,'男','202506','增加','新增','1','5521',"
        "'城镇职工',4500)",
        {prsId, name, prsCode});
    return text(QStringLiteral("select max(ID) from B_A04PrsChange"));
}

void dictionary()
{
    struct R {
        const char *type, *name, *c1, *c2, *c3, *c4;
    };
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
    for (const R& r : rows)
        run("insert into D_InsureDictCode (ParaTypeCode,ParaName,Insure1Code,Insure2Code,Insure3Code,Insure4Code) "
            "values (?,?,?,?,?,?)",
            {QString::fromUtf8(r.type), QString::fromUtf8(r.name), QString::fromUtf8(r.c1), QString::fromUtf8(r.c2),
             QString::fromUtf8(r.c3), QString::fromUtf8(r.c4)});
}

void writeHandOff(const QString& kind, const QString& set, const QStringList& ids)
{
    handoff::ExportHandOff h;
    h.window = QStringLiteral("a04send");
    h.kind = kind;
    h.set = set;
    h.month = QStringLiteral("202506");
    h.code = QStringLiteral("5521");
    h.ids = ids;
    if (kind != QLatin1String("A04"))
        h.window = QStringLiteral("send");
    QString why;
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
    if (centerRecord)
        QVERIFY2(center.Append({QStringLiteral("130100"), QStringLiteral("77001234")}, &why), qPrintable(why));
    center.Close();
    std::vector<F> fields;
    for (const char* a : {"CENTERCODE", "UNITSSN", "IDCARDNO", "SEX", "PERSONNALCLASSCODE", "PERSONNALPROPCODE",
                          "ISFININVEST", "OFFICIALCODE", "PERSONNALAREACODE", "PERWORKSTATECODE", "ADDRESS", "NATION",
                          "DUTY", "POST", "ADDSOURCE", "DEGREE1", "DEGREE2", "MARRY", "AUTHORIZED", "HOSPITAL1",
                          "HOSPITAL2", "ARCHIVESSAVE", "Hos1", "Hos2", "AddRsnCode", "WorkID", "FromUnitName"})
        fields.push_back({QString::fromLatin1(a), F::Alpha, 30});
    fields.push_back({QStringLiteral("PERSONNALNAME"), F::Alpha, nameWidth});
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
    std::vector<QHash<QString, QVariant>> out;
    paradox::Table t;
    QString why;
    if (!t.Open(paradox::Table::FindFile(folder, QStringLiteral("PersonnA")), &why))
        return out;
    for (int i = 0; i < t.RecordCount(); ++i) {
        std::vector<QVariant> values;
        if (!t.ReadRecord(i, &values, &why))
            break;
        QHash<QString, QVariant> rec;
        for (size_t f = 0; f < values.size(); ++f)
            rec.insert(t.Fields()[f].name.toUpper(), values[f]);
        out.push_back(rec);
    }
    return out;
}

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

class TestExportTools : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<QTemporaryDir> agency;
    QStringList ids;

    // Three persons of 5521 (their change rows' IDs in `ids`, born in that
    // order), the dictionary, deploy.ini and an agency folder.
    void seed()
    {
        writeDeployIni(*db);
        ids.clear();
        ids << addPerson("P1", "110101199003071233", "王小明", "1990-03-07")
            << addPerson("P2", "110101198805232017", "李二", "1988-05-23")
            << addPerson("P3", "110101197001011234", "张三", "1970-01-01");
        dictionary();
        agency = std::make_unique<QTemporaryDir>();
        makeAgencyFolder(agency->path());
    }

private Q_SLOTS:
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup()
    {
        exporttools::DisconnectInterfaceDatabase();
        SetDialogRunner({});
        agency.reset();
        db.reset();
    }

    void paradox_layer_reads_back_what_it_appends()
    {
        QTemporaryDir dir;
        using F = paradox::Field;
        paradox::Table t;
        QString why;
        QVERIFY2(t.Create(dir.filePath("T.DB"), {{"NAME", F::Alpha, 6}, {"DAY", F::Date, 0}, {"PAY", F::Number, 0},
                                                {"N", F::Short, 0}, {"OK", F::Logical, 0}},
                          &why),
                 qPrintable(why));
        QVERIFY2(t.Append({QStringLiteral("王小明"), QDate(1990, 3, 7), QStringLiteral("4500.50"), QStringLiteral("12"),
                           QStringLiteral("1")},
                          &why),
                 qPrintable(why));
        QVERIFY(t.Append({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, &why));
        t.Close();
        QCOMPARE(paradox::Table::FindFile(dir.path(), QStringLiteral("t")), dir.filePath("T.DB"));
        QVERIFY(t.Open(dir.filePath("T.DB"), &why));
        QCOMPARE(t.RecordCount(), 2);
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
        QCOMPARE(t.RecordCount(), 2);
    }

    void dictionary_codes_and_lists()
    {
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
        QCOMPARE(exporttools::GetDictNames(d, Tool::Injury, "001"), QStringList({"女"}));
        // one list feeds both level columns
        const QHash<QString, QStringList> lists = exporttools::LoadDictLists(d, Tool::ProvMedical);
        QCOMPARE(lists.value("DEGREE1"), QStringList({"一级", "二级"}));
        QCOMPARE(lists.value("DEGREE2"), QStringList({"一级", "二级"}));
        QCOMPARE(lists.value("SEX"), QStringList({"男", "女"}));
    }

    void prov_checks_data()
    {
        QTest::addColumn<QStringList>("changes");   // column, value, ...
        QTest::addColumn<QString>("message");       // after "人员：X"
        QTest::newRow("complete") << QStringList() << QString();
        QTest::newRow("no sex") << QStringList{"SEX", ""} << "性别不能为空！";
        QTest::newRow("no sex before no birthday") << QStringList{"SEX", "", "BIRTHDAY", ""} << "性别不能为空！";
        QTest::newRow("no birthday") << QStringList{"BIRTHDAY", ""} << "出生日期不能为空！";
        QTest::newRow("no class") << QStringList{"PRSCLASS", ""} << "职工身份不能为空！";
        QTest::newRow("no work date") << QStringList{"WORKDATE", ""} << "参加工作时间不能为空！";
        QTest::newRow("no labour form") << QStringList{"LABORFORM", ""} << "用工形式不能为空！";
        QTest::newRow("no duty") << QStringList{"DUTY", ""} << "职务不能为空！";
        QTest::newRow("no title") << QStringList{"SPECPOST", ""} << "职称不能为空！";
        QTest::newRow("no area") << QStringList{"PRSAREA", ""} << "职工属地不能为空！";
        QTest::newRow("resettled without hospital 2")
            << QStringList{"PRSAREA", "异地安置", "ADDRESS", "x", "DEGREE1", "一级", "DEGREE2", "二级", "HOSPITAL1", "甲"}
            << "职工属地为异地安置详细地址或定点机构1、2级别或定点机构1、2不能为空！";
        QTest::newRow("away without address")
            << QStringList{"PRSAREA", "常驻外地", "DEGREE1", "一级", "DEGREE2", "二级", "HOSPITAL1", "甲", "HOSPITAL2", "乙"}
            << "职工属地为常驻外地详细地址或定点机构1、2级别或定点机构1、2不能为空！";
        QTest::newRow("away complete")
            << QStringList{"PRSAREA", "常驻外地", "ADDRESS", "x", "DEGREE1", "一级", "DEGREE2", "二级", "HOSPITAL1", "甲",
                           "HOSPITAL2", "乙", "HOS1", ""}
            << QString();
        QTest::newRow("local without outpatient 2") << QStringList{"HOS2", ""} << "职工属地为本地门诊定点1、2不能为空！";
        QTest::newRow("another area needs neither") << QStringList{"PRSAREA", "其他", "HOS1", "", "HOS2", ""} << QString();
        QTest::newRow("no reason") << QStringList{"ADDSOURCE", ""} << "医保增加原因不能为空！";
        QTest::newRow("year pay 144000") << QStringList{"LASTYEARTOTALSAL", "144000.00"} << "年工资/养老金超出范围！";
        QTest::newRow("year pay below") << QStringList{"LASTYEARTOTALSAL", "143999.99"} << QString();
        QTest::newRow("year pay empty") << QStringList{"LASTYEARTOTALSAL", ""} << QString();
    }
    void prov_checks()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        exporttools::Attributes a = validProv();
        for (int i = 0; i + 1 < changes.size(); i += 2)
            a.insert(changes.at(i), changes.at(i + 1));
        QCOMPARE(exporttools::CheckParadoxPerson(Tool::ProvMedical, a, "X"),
                 message.isEmpty() ? QString() : QStringLiteral("人员：X") + message);
    }

    void city_checks_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("message");
        QTest::newRow("complete") << QStringList() << QString();
        QTest::newRow("no kind") << QStringList{"PERSONNALPROPCODE", ""} << "职工性质不能为空！";
        QTest::newRow("no source") << QStringList{"FROMUNITNAME", ""} << "来源不能为空！";
        QTest::newRow("pay 0") << QStringList{"LASTYEARTOTALSAL", "0"} << "工资/养老不能为空！";
        QTest::newRow("pay 0.00") << QStringList{"LASTYEARTOTALSAL", "0.00"} << "工资/养老不能为空！";
        QTest::newRow("pay empty") << QStringList{"LASTYEARTOTALSAL", ""} << "工资/养老不能为空！";
        QTest::newRow("no reason") << QStringList{"ADDSOURCE", ""} << "增加原因不能为空！";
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
        const QStringList wanted{"P3", "P1", "P2"};
        QCOMPARE(int(w->Selected().rows.size()), 3);
        QCOMPARE(w->cxGrid->DataSet()->rowCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(w->Selected().Text(i, "PrsID"), wanted[i]);
            QCOMPARE(VariantToText(w->cxGrid->DataSet()->Value(i, "PrsID")), wanted[i]);
        }
        QCOMPARE(w->cxGrid->FooterText(0), QStringLiteral("共 3 条"));
        // the lower grid holds the current person's row
        QCOMPARE(VariantToText(w->ADOQueryMidInfo->Value(0, "PrsID")), QStringLiteral("P3"));
        QVERIFY(w->cxGrid->SetCurrentRow(1));
        QCOMPARE(VariantToText(w->ADOQueryMidInfo->Value(0, "PrsID")), QStringLiteral("P1"));
        w.reset();
        QVERIFY(QFile::exists(handoff::ExportFilePath()));

        // another kind's hand-off
        writeHandOff("A01", "增加", {ids[0]});
        const QByteArray before = [] {
            QFile f(handoff::ExportFilePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!StartExportTool(Tool::CityMedical));
        QCOMPARE(msgs.count(), 1);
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
        monthsend::SendFilter filter;
        filter.window = monthsend::SendWindow::A04Send;
        filter.kind = "A04";
        filter.month = "202506";
        filter.code = "5521";
        SqlParams params;
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, monthsend::JoinedSql(filter, monthsend::PersonSet::Add, &params), params));
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.record().fieldName(i);
        for (const Tool tool : {Tool::ProvMedical, Tool::CityMedical})
            QCOMPARE(exporttools::MissingColumn(fields, exporttools::ReadColumns(tool)), QString());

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
        std::vector<QHash<QString, QVariant>> recs = readPersonnA(agency->path());
        QCOMPARE(int(recs.size()), 2);
        const QHash<QString, QVariant>& r = recs[0];
        QCOMPARE(r.value("CENTERCODE").toString(), QStringLiteral("130100"));
        QCOMPARE(r.value("UNITSSN").toString(), QStringLiteral("77001234"));
        QCOMPARE(r.value("IDCARDNO").toString(), QStringLiteral("110101199003071233"));
        QCOMPARE(r.value("PERSONNALNAME").toString(), QStringLiteral("王小明"));
        QCOMPARE(r.value("SEX").toString(), QStringLiteral("1"));
        QCOMPARE(r.value("BIRTHDAY").toDate(), QDate(1990, 3, 7));
        QCOMPARE(r.value("JOINWORKDATE").toDate(), QDate(2012, 7, 1));
        QCOMPARE(r.value("PERSONNALCLASSCODE").toString(), QStringLiteral("11"));
        QCOMPARE(r.value("OFFICIALCODE").toString(), QStringLiteral("0"));
        QCOMPARE(r.value("PERSONNALAREACODE").toString(), QStringLiteral("L"));
        QCOMPARE(r.value("NATION").toString(), QStringLiteral("01"));
        QCOMPARE(r.value("MARRY").toString(), QStringLiteral("10"));
        QCOMPARE(r.value("DEGREE2").toString(), QStringLiteral("2"));
        QCOMPARE(r.value("HOS1").toString(), QStringLiteral("S1"));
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
        QCOMPARE(int(readPersonnA(agency->path()).size()), 4);
    }

    void refused_runs_write_nothing()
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
        // the last person fails a check
        run("update E_UnitPerson set PRSAREA='异地安置',HOSPITAL2=null where PrsID='P3'");
        exporttools::ExportOutcome out = exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid);
        QCOMPARE(out.state, exporttools::ExportOutcome::Refused);
        QCOMPARE(out.message, QStringLiteral("人员：110101197001011234职工属地为异地安置详细地址或定点机构1、2级别或定点机构1、2不能为空！"));
        QCOMPARE(int(readPersonnA(folder).size()), 0);
        run("update E_UnitPerson set PRSAREA='本地' where PrsID='P3'");
        // a name longer than the field
        run("update E_UnitPerson set Address='和平路一百二十三号院十六号楼三单元' where PrsID='P2'");
        out = exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid);
        QCOMPARE(out.message, QStringLiteral("人员：110101198805232017ADDRESS超过目标表长度！"));
        QCOMPARE(int(readPersonnA(folder).size()), 0);
        run("update E_UnitPerson set Address='和平路1号' where PrsID='P2'");
        // a keyed PersonnA
        QFile px(folder + "/PERSONNA.PX");
        QVERIFY(px.open(QIODevice::WriteOnly));
        px.close();
        out = exporttools::RunParadoxExport(Tool::ProvMedical, folder, sel, dict, mid);
        QCOMPARE(out.message, exporttools::kKeyedPersonnA);
        QCOMPARE(int(readPersonnA(folder).size()), 0);
        QFile::remove(folder + "/PERSONNA.PX");
        // a folder without the tables
        QTemporaryDir empty;
        w->edtPath->setText(empty.path());
        w->tbSubmitClick();
        QCOMPARE(msgs.last().text, exporttools::kTargetFailed);
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        // an empty Center leaves the codes out
        QTemporaryDir bare;
        makeAgencyFolder(bare.path(), false);
        out = exporttools::RunParadoxExport(Tool::ProvMedical, bare.path(), sel, dict, mid);
        QCOMPARE(out.state, exporttools::ExportOutcome::Done);
        const auto recs = readPersonnA(bare.path());
        QCOMPARE(int(recs.size()), 3);
        QVERIFY(!recs[0].value("CENTERCODE").isValid());
        // an empty selection: done, nothing opened
        out = exporttools::RunParadoxExport(Tool::ProvMedical, empty.path(), exporttools::Selection(), dict, mid);
        QCOMPARE(out.state, exporttools::ExportOutcome::Done);
        QCOMPARE(out.message, exporttools::kExportDone);
    }

    void city_run_and_its_saved_path()
    {
        seed();
        writeHandOff("A04", "增加", {ids[0]});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmExportMain> w = StartExportTool(Tool::CityMedical);
        QVERIFY(w);
        w->show();
        QVERIFY(!w->pnlPara->isVisible());
        w->tbPara->setChecked(true);
        QVERIFY(w->pnlPara->isVisible());
        w->edtPath->setText(agency->path());
        w->btnSave->click();
        QCOMPARE(msgs.last().text, exporttools::kSaved);
        QCOMPARE(IniFile(exporttools::DestIniPath()).ReadString("DataBasePath", "Insure2Code", {}), agency->path());
        w.reset();
        // the next start reads it
        w = StartExportTool(Tool::CityMedical);
        QVERIFY(w);
        w->show();
        QCOMPARE(w->edtPath->text(), agency->path());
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
        QCOMPARE(recs[0].value("SEX").toString(), QStringLiteral("M"));
        QCOMPARE(recs[0].value("ADDRSNCODE").toString(), QStringLiteral("X"));
        QCOMPARE(recs[0].value("WORKID").toString(), QStringLiteral("WP1"));
        QCOMPARE(recs[0].value("OFFICIALCODE").toString(), QStringLiteral("无"));   // as stored
        QCOMPARE(recs[0].value("GETSALMONTHCOUNT").toLongLong(), 12);
        QCOMPARE(recs[0].value("FROMUNITNAME").toString(), QStringLiteral("乙公司"));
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
        QCOMPARE(mid->Column(sex).items, QStringList({"男", "女"}));
        QCOMPARE(mid->Column(mid->ColumnByField("Degree2")).items, QStringList({"一级", "二级"}));
        // 修改保存 without an edit does nothing
        w->tbSaveClick();
        QCOMPARE(msgs.count(), 0);
        QVERIFY(mid->SetCellText(0, sex, "女"));
        QCOMPARE(text("select Sex from E_UnitPerson where PrsID='P1'"), QStringLiteral("男"));
        QVERIFY(w->cxGrid->SetCurrentRow(1));
        QCOMPARE(text("select Sex from E_UnitPerson where PrsID='P1'"), QStringLiteral("女"));
        QCOMPARE(VariantToText(w->ADOQueryMidInfo->Value(0, "PrsID")), QStringLiteral("P2"));
        QVERIFY(mid->SetCellText(0, mid->ColumnByField("DUTY"), "职员"));
        QVERIFY(mid->SetCellText(0, mid->ColumnByField("LASTYEARTOTALSAL"), "48000"));
        w->tbSaveClick();
        QCOMPARE(text("select LASTYEARTOTALSAL from E_UnitPerson where PrsID='P2'").toDouble(), 48000.0);
        // the loaded selection keeps what it read
        QCOMPARE(w->Selected().Text(0, "Sex"), QStringLiteral("男"));
    }
};

CORVANE_TEST_MAIN(TestExportTools)
#include "test_export_tools.moc"
