/*
 * Checks the ladder, the step-by-step upgrade of old databases, from versions such as 1.54 and
 * 1.81 up to 2.09. A typical test creates an OldDatabase, loads a fixture script to give it an old
 * shape, lets IsOldDataBaseVersion() read the stored version into the global DBVersion, calls
 * RunSchemaUpgrade() and queries the result. Others reach the ladder through worker processes or
 * through TUpdateDatabaseForm. The connection and DBVersion belong to the whole process, so one
 * OldDatabase has to be gone before the next is made.
 */
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "shell/schema_upgrade.h"
#include "shell/update_database_form.h"
#include "fixture_script.h"
#include "test_support.h"
#include "setup_exec.h"

#include <QLabel>
#include <QProcess>
#include <QSqlRecord>
#include <QTimer>

namespace {

const QStringList kKinds{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                         QStringLiteral("A04"), QStringLiteral("A05"), QStringLiteral("A06")};

// An empty database opened as the program's connection, without the
// declared schema: the fixtures give it the shape of an older version.
class OldDatabase
{
public:
    OldDatabase()
    {
        // Counts the PostgreSQL databases made by this process. Together with the process id it
        // gives each fixture its own name, so test programs running side by side do not meet in
        // one database.
        static int n = 0;
        QString cs;
        if (TestDatabase::postgresRequested()) {
            m_pgName = QStringLiteral("corvane_ladder_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
            // Removes what an earlier process with the same id may have left behind; create
            // database fails if the name is taken.
            PgTestAdminExec(QStringLiteral("drop database if exists ") + m_pgName);
            if (!PgTestAdminExec(QStringLiteral("create database ") + m_pgName))
                qFatal("cannot create the PostgreSQL fixture database");
            cs = PgTestConnectionString(m_pgName);
        } else {
            ConnectionSpec s;
            s.driver = QStringLiteral("QSQLITE");
            // A file and not an in-memory database, because the worker processes open the same
            // database through cs().
            s.database = m_folder.file(QStringLiteral("old.db"));
            cs = s.toString();
        }
        QString err;
        // qFatal ends the program: a constructor cannot fail a test, and running on without a
        // connection would only produce misleading failures.
        if (!OpenConnection(QLatin1String(TDM::ConnectionName), cs, 10, &err))
            qFatal("cannot open the fixture database: %s", qPrintable(err));
        m_cs = cs;
        // These globals stand for a finished connection and login. Only DBConnected is put back by
        // the destructor; the operator stays set for the tests that follow.
        DBConnected = true;
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("系统管理员");
    }
    ~OldDatabase()
    {
        // The order matters: cached statements go first, then the connection is closed, then its
        // name is removed. A query still alive at removeDatabase would keep the connection in use.
        ResetStatementCache();
        {
            // The inner block ends the life of this handle before removeDatabase is called; Qt
            // warns that the connection is still in use if a copy exists at that point.
            QSqlDatabase db = Connection();
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(TDM::ConnectionName));
        DBConnected = false;
        // Comes after the disconnect, since PostgreSQL refuses to drop a database that still has
        // sessions. m_pgName is empty for SQLite, whose file lies in m_folder; members are
        // destroyed after this body, so the file is closed by then.
        if (!m_pgName.isEmpty())
            PgTestAdminExec(QStringLiteral("drop database if exists ") + m_pgName);
    }

    // Runs a fixture script; a statement naming A0k runs once per kind.
    bool load(const QString& name)
    {
        return RunFixtureScript(TestDataPath(QStringLiteral("schema/")) + name);
    }

    bool ensureSchema()
    {
        QSqlDatabase db = Connection();
        QString err;
        const bool ok = schema::EnsureSchema(db, &err);
        if (!ok)
            qWarning("%s", qPrintable(err));
        // Reset on failure as well as on success, so that no statement prepared against the
        // earlier tables is used again.
        ResetStatementCache();
        return ok;
    }

    QString cs() const { return m_cs; }

private:
    TempProgramFolder m_folder;
    QString m_pgName;
    QString m_cs;
};

bool hasTable(const QString& name)
{
    // Ignores letter case, as PostgreSQL reports unquoted names in lower case while SQLite keeps
    // them as written.
    for (const QString& t : Connection().tables())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool hasColumn(const QString& table, const QString& column)
{
    // Only the table name needs lowering, because QSqlRecord::indexOf ignores letter case itself.
    // A missing table gives an empty record, so the answer is then false and not an error.
    return Connection().record(IsPostgres() ? table.toLower() : table).indexOf(column) >= 0;
}

QString value(const QString& sql, const SqlParams& params = {})
{
    return GetFieldValue(sql, params, QString());
}

int count(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toInt(); }

}  // namespace

// The two check functions below stand in front of the slots section, so Qt Test does not run them
// on their own. They need a database that has been upgraded by the calling test. A failing check
// inside them returns from the helper only, and the caller goes on with its next line.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

    // What a database climbed from 1.54 to 2.00 holds.
    void checkClimbedFrom154()
    {
        QCOMPARE(value(QStringLiteral("select Version from A_Version")), QStringLiteral("2.09"));
        // Who sets the global depends on the caller. After an upgrade in this process
        // RunSchemaUpgrade() has to leave the new version there; after an upgrade by workers it is
        // the caller's IsOldDataBaseVersion() that reads it, as another process cannot touch this
        // variable.
        QCOMPARE(DBVersion, QStringLiteral("2.09"));
        // tables of the steps, all kinds
        for (const QString& k : kKinds)
            for (const char* t : {"B_%1MonthBK", "B_%1MonthTotalDetail", "B_%1MonthChangeBasic", "B_%1YearZJList",
                                  "B_%1YearZJPrs", "B_%1YearZJTotal", "B_%1MonthPause", "B_%1MonthJSD"})
                QVERIFY2(hasTable(QString::fromLatin1(t).arg(k)), t);
        for (const char* t : {"b_tempmonthwage", "B_Balance", "D_Service", "B_InvoiceNum", "B_MonthServiceFee", "B_UpFeeList",
                              "E_PrsService", "E_UnitService", "B_PrsServiceFee", "B_UnitServiceFee", "D_InsureTypeState",
                              "D_BillCategory", "B_PrsRetire", "D_ExcelPara", "B_MediSYJT", "B_MediZYBX", "b_UnitYSFee",
                              "E_UnitPrsRela", "B_UnitMonthKPI_Detail", "B_UnitMonthKPI_SubUnit", "D_InsureSubTypeName",
                              "D_InsureBasic_His"})
            QVERIFY2(hasTable(QString::fromLatin1(t)), t);
        QVERIFY(hasColumn(QStringLiteral("b_tempmonthwage"), QStringLiteral("beforesds")));
        // columns added to the tables of 1.54
        QVERIFY(hasColumn(QStringLiteral("B_A03MonthStat"), QStringLiteral("fixed")));
        QVERIFY(hasColumn(QStringLiteral("b_monthUnitFee"), QStringLiteral("A06Fixed")));
        QVERIFY(hasColumn(QStringLiteral("B_A01Recv"), QStringLiteral("PrsRate")));
        QVERIFY(hasColumn(QStringLiteral("B_A05MonthPrs"), QStringLiteral("SubUnitName")));
        QVERIFY(hasColumn(QStringLiteral("B_UserCompoFee"), QStringLiteral("ArchRemark")));
        QVERIFY(hasColumn(QStringLiteral("B_UnitMonthInsureKPI"), QStringLiteral("PrsOtherFee10")));
        QVERIFY(hasColumn(QStringLiteral("E_UnitInfo"), QStringLiteral("A04XX")));
        QVERIFY(hasColumn(QStringLiteral("a_operator"), QStringLiteral("DataLevel")));
        QVERIFY(hasColumn(QStringLiteral("B_A06YearZJPrs"), QStringLiteral("MonthCount")));
        QVERIFY(hasColumn(QStringLiteral("B_A02MonthTotal"), QStringLiteral("Remark")));
        QVERIFY(hasColumn(QStringLiteral("D_InsureSubTypeName"), QStringLiteral("ColorName")));
        // the narrow recruitment tables in their full form
        for (const char* c : {"kind_id", "unit_name", "credit", "Photo1", "Photo2", "remark"})
            QVERIFY2(hasColumn(QStringLiteral("e_arch"), QString::fromLatin1(c)), c);
        for (const char* c : {"UnitID", "CorpPrsCount", "LinkPrsEMail", "ByTime", "Photo2"})
            QVERIFY2(hasColumn(QStringLiteral("E_ZPUnit"), QString::fromLatin1(c)), c);
        for (const char* c : {"PrsCode", "ImportCode", "ArchID", "Port", "Effect", "Photo", "JobType"})
            QVERIFY2(hasColumn(QStringLiteral("B_PrsAppJob"), QString::fromLatin1(c)), c);
        QVERIFY(hasTable(QStringLiteral("B_ArchImport")));

        // the housing-fund rows received before are kept
        QCOMPARE(count(QStringLiteral("select count(*) from B_A02Recv")), 2);
        QVERIFY(hasColumn(QStringLiteral("B_A02Recv"), QStringLiteral("UnitRate")));
        // Looks at a row's content too, since a table dropped and made anew could show the right
        // columns with the data gone.
        QCOMPARE(value(QStringLiteral("select PrsName from B_A02Recv where ID=2")), QStringLiteral("王五"));

        // change types and bill categories
        QCOMPARE(count(QStringLiteral("select count(*) from D_InsureTypeState")), 24);
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureTypeState where InsureID='A02' and ChangeType='恢复'")),
                 QStringLiteral("住房公积金"));
        QCOMPARE(count(QStringLiteral("select count(*) from D_BillCategory")), 6);
        QCOMPARE(value(QStringLiteral("select InsureBasicName from D_InsureType where InsureID='A05'")), QStringLiteral("基数"));

        // the old ledger in the new form
        QCOMPARE(count(QStringLiteral("select count(*) from b_shoutpay")), 4);
        QCOMPARE(count(QStringLiteral("select count(*) from b_shoutpay where RegType='8' and CateName='应收帐款' and "
                                      "ysje=100.50 and InOut='OUT' and UnitName='甲公司'")),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from b_shoutpay where RegType='9' and CateName='应付帐款' and yfje=30 "
                                      "and BillDate is not null")),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from b_shoutpay where RegType='8' and CateName='应收结算' and ssje=80 "
                                      "and InOut='In' and FeeName='收款' and ByOprName='管理员' and UnitName='甲公司'")),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from b_shoutpay where RegType='9' and CateName='应付结算' and "
                                      "sfje=12.25 and PayMonth='200802' and FeePrs='钱七'")),
                 1);

        // the module registry: 31 rows, renames, distinct codes
        QCOMPARE(value(QStringLiteral("select AMName from a_module where AMFile='frmUnitZWWL8'")), QStringLiteral("单位应收帐款"));
        QCOMPARE(value(QStringLiteral("select AMName from a_module where AMFile='frmUnitZWWL9Search'")),
                 QStringLiteral("单位应付帐款查询"));
        QCOMPARE(value(QStringLiteral("select if_visible from a_module where AMFile='FrmShoutPayDiff'")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("select AMName from a_module where AMCODE='130009'")), QStringLiteral("保险名称参数设置"));
        QCOMPARE(value(QStringLiteral("select AMName from a_module where AMCODE='1300091'")), QStringLiteral("保险类型设置"));
        // Six rows come with the fixture and 31 are added by the steps. A new step that adds a
        // module row has to raise the second number.
        QCOMPARE(count(QStringLiteral("select count(*) from a_module")), 6 + 31);
        // The inner query lists the codes used more than once and the outer one counts them, so 0
        // means that all codes are distinct.
        QCOMPARE(count(QStringLiteral("select count(*) from (select AMCODE from a_module group by AMCODE having count(*)>1) d")), 0);
        QCOMPARE(value(QStringLiteral("select AMCODE from a_module where AMFile='frmPrsInsureSearch'")), QStringLiteral("1054"));
        QCOMPARE(value(QStringLiteral("select AMCODE from a_module where AMFile='frmMediSYJTSearch'")), QStringLiteral("1051"));
        // The dash makes a null visible: null reads as "-", while an empty string would read as
        // empty and fail.
        QCOMPARE(value(QStringLiteral("select coalesce(ItemIndex,'-') from a_module where AMFile='frmMediBA'")), QStringLiteral("-"));
        QCOMPARE(value(QStringLiteral("select if_visible from a_module where AMFile='frmMediZYBXCheck2'")), QStringLiteral("0"));

        // parameters and dictionary types
        QCOMPARE(value(QStringLiteral("select SettingValue from A_SysPara where SettingName='MediCreate'")), QStringLiteral("A04"));
        QCOMPARE(value(QStringLiteral("select SettingTitle from A_SysPara where SettingName='InsureComputer'")),
                 QStringLiteral("工资保险计算(1参保内;0根据基数)"));
        QCOMPARE(value(QStringLiteral("select OrderID from D_BaseDictType where DictType='会计科目'")), QStringLiteral("3"));
        QCOMPARE(count(QStringLiteral("select count(*) from D_BaseDictType where DictType in ('医保住院原因','医保住院费用','往来帐费用类别')")), 3);

        // the import map offers the sub-type names
        QCOMPARE(count(QStringLiteral("select count(*) from A_SysImportPara")), 5);
        QCOMPARE(value(QStringLiteral("select d_cfield from A_SysImportPara where d_efield='A04SubTypeName' and Opr_Code='zs'")),
                 QStringLiteral("医疗保险子类型"));
        QCOMPARE(value(QStringLiteral("select d_cfield from A_SysImportPara where d_efield='A01SubType'")), QStringLiteral("养老保险类型"));
    }

    // The person and company moves of the last steps.
    void checkPersonsAndCompanies()
    {
        // The expected number is computed with the same helper the program offers: 19 goes in
        // after the sixth digit and a check character at the end, so 110105491231002 becomes
        // 11010519491231002X.
        QCOMPARE(value(QStringLiteral("select PrsCode18 from e_unitperson where PrsID='P000001'")),
                 IDCard15To18(QStringLiteral("110105491231002")));
        QCOMPARE(value(QStringLiteral("select UnitIntState from E_UnitInfo where UnitID='U00001'")), QStringLiteral("2"));
        QCOMPARE(value(QStringLiteral("select PrsIntState from e_unitperson where PrsID='P000002'")), QStringLiteral("3"));
        QCOMPARE(value(QStringLiteral("select PrsIntState from e_unitperson where PrsID='P000001'")), QStringLiteral("2"));
        // a person without a management fee takes the company's
        QCOMPARE(GetValue(QStringLiteral("select ManageFee from e_unitperson where PrsID='P000001'")).toDouble(), 50.0);
        QCOMPARE(count(QStringLiteral("select count(*) from e_unitperson where PrsID='P000002' and ManageFee in (20,25)")), 1);
        // one relation row per person
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela")), count(QStringLiteral("select count(*) from e_unitperson")));
        QCOMPARE(value(QStringLiteral("select UnitID from E_UnitPrsRela where PrsID='P000001'")), QStringLiteral("U00001"));
    }

private Q_SLOTS:
    // DBVersion outlives a test. Cleared here, it cannot carry 2.09 over from the test before and
    // satisfy a check by accident.
    void init() { DBVersion.clear(); }

    void fixtureAt154ClimbsTo200()
    {
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_154.sql")));
        // This call has a second job besides its answer: it fills DBVersion, which the next line
        // checks.
        QVERIFY(IsOldDataBaseVersion());
        QCOMPARE(DBVersion, QStringLiteral("1.54"));
        const UpgradeOutcome out = RunSchemaUpgrade();
        // Printed before the checks, so that the log tells why the ladder stopped even though the
        // first failing check ends the test.
        for (const auto& m : msgs.shown())
            qWarning("%s", qPrintable(m.text));
        QVERIFY2(out.reached, qPrintable(out.message));
        QCOMPARE(msgs.count(), 0);
        checkClimbedFrom154();
        checkPersonsAndCompanies();
        QCOMPARE(value(QStringLiteral("select PrsCode18 from e_unitperson where PrsID='P000002'")),
                 QStringLiteral("11010519491231002X"));
        // coalesce makes null and empty alike; both mean that no 18-character number could be
        // formed for this person.
        QCOMPARE(value(QStringLiteral("select coalesce(PrsCode18,'') from e_unitperson where PrsID='P000003'")), QString());
        QVERIFY(!IsOldDataBaseVersion());
        // the upgraded database then grows into the program's full schema
        QVERIFY(db.ensureSchema());
        QCOMPARE(count(QStringLiteral("select count(*) from D_InsureTypeState")), 24);
        QCOMPARE(count(QStringLiteral("select count(*) from D_BillCategory")), 6);
        QCOMPARE(value(QStringLiteral("select Version from A_Version")), QStringLiteral("2.09"));
    }

    void fixtureAt154AfterTheDeclaredSchemaClimbsTo200()
    {
        // at connection the program first adds what its schema declares;
        // the ladder then finds most of its tables and columns in place
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_154.sql")));
        QVERIFY(db.ensureSchema());
        // EnsureSchema must leave the stored version at 1.54 although the tables have grown. If it
        // wrote the current version, the ladder would count as done and the moves of old data
        // would never run.
        QCOMPARE(value(QStringLiteral("select Version from A_Version")), QStringLiteral("1.54"));
        QVERIFY(IsOldDataBaseVersion());
        const UpgradeOutcome out = RunSchemaUpgrade();
        QVERIFY2(out.reached, qPrintable(out.message));
        QCOMPARE(msgs.count(), 0);
        checkClimbedFrom154();
        checkPersonsAndCompanies();
    }

    // Several workstations of a new build start on an old database at once:
    // the ladder runs once, step by step, and none of them reports a failure.
    void simultaneousStartsClimbOnce()
    {
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_154.sql")));
        // Held by pointer because a QProcess can be neither copied nor moved, which a growing
        // vector would require.
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < 4; ++i) {
            workers.push_back(std::make_unique<QProcess>());
            // start() returns without waiting for the program to end, so the four workers overlap;
            // waiting inside this loop would run them one after another.
            workers.back()->start(TestProgramPath(QStringLiteral("corvane_db_worker")), {QStringLiteral("upgrade"), db.cs()});
        }
        for (auto& w : workers) {
            // Up to 240000 ms, that is four minutes, for each worker, as it may have to wait for
            // the others' steps first.
            QVERIFY(w->waitForFinished(240000));
            QVERIFY2(w->exitCode() == 0, w->readAllStandardError().constData());
        }
        // The workers changed the tables from outside, so statements this process prepared earlier
        // no longer fit.
        ResetStatementCache();
        QVERIFY(!IsOldDataBaseVersion());
        checkClimbedFrom154();
        // Counts module files that occur more than once, whatever their letter case; rows without
        // a file name are left out because several may be blank. A step run by two workers would
        // add its modules twice and show up here.
        QCOMPARE(count(QStringLiteral("select count(*) from (select lower(amfile) from a_module where coalesce(amfile,'')<>'' "
                                      "group by lower(amfile) having count(*)>1) d")),
                 0);
    }

    // Workstations started at once while another holds the schema work's
    // lock longer than their connections wait for a busy database: each
    // waits until the lock is let go, however long, and the schema work is
    // done once, by one of them.
    void startsWaitForTheSchemaWorkHeldLong_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("starts");
        QTest::newRow("old database, four") << "ladder_154.sql" << 4;
        QTest::newRow("old database, eight") << "ladder_154.sql" << 8;
        // An empty fixture name leaves the database without a single table, so the workers have to
        // build everything from nothing.
        QTest::newRow("new database, four") << "" << 4;
        QTest::newRow("new database, eight") << "" << 8;
    }
    void startsWaitForTheSchemaWorkHeldLong()
    {
        QFETCH(QString, fixture);
        QFETCH(int, starts);
        OldDatabase db;
        if (!fixture.isEmpty())
            QVERIFY(db.load(fixture));
        // a busy wait of 5 seconds, the lock held for 8
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Shorter than the holder's 8000 ms by three seconds, so a worker that relied on its busy
        // wait alone would give up before the lock is free. Keep the hold longer than this value
        // if either is changed.
        env.insert(QStringLiteral("CORVANE_WORKER_TIMEOUT"), QStringLiteral("5"));
        const QString worker = TestProgramPath(QStringLiteral("corvane_db_worker"));
        QProcess holder;
        holder.setProcessEnvironment(env);
        holder.start(worker, {QStringLiteral("holdschema"), db.cs(), QStringLiteral("8000")});
        // Output may arrive in pieces, so the loop goes on until a whole line is there. The
        // workers start only after "held" has been read; otherwise one of them could take the lock
        // before the holder does.
        while (!holder.canReadLine())
            QVERIFY2(holder.waitForReadyRead(60000), holder.readAllStandardError().constData());
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < starts; ++i) {
            workers.push_back(std::make_unique<QProcess>());
            workers.back()->setProcessEnvironment(env);
            workers.back()->start(worker, {QStringLiteral("upgrade"), db.cs()});
        }
        int waited = 0;
        for (auto& w : workers) {
            QVERIFY(w->waitForFinished(240000));
            // The exit status is checked as well, because the exit code means nothing for a
            // process that crashed.
            QVERIFY2(w->exitStatus() == QProcess::NormalExit && w->exitCode() == 0, w->readAllStandardError().constData());
            waited += w->readAllStandardOutput().contains("waited") ? 1 : 0;
        }
        QVERIFY(holder.waitForFinished(60000));
        QCOMPARE(holder.exitCode(), 0);
        // One waiting start is enough: a worker that comes up slowly may find the lock already
        // free and have nothing to report.
        QVERIFY(waited > 0);   // the starts told that they waited
        ResetStatementCache();
        QVERIFY(!IsOldDataBaseVersion());
        // Only the old fixture brings the ledger, module and fund rows this check looks for; a new
        // database has none of them.
        if (!fixture.isEmpty())
            checkClimbedFrom154();
        QCOMPARE(value(QStringLiteral("select Version from A_Version")), QStringLiteral("2.09"));
        QCOMPARE(count(QStringLiteral("select count(*) from A_Version")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from A_SchemaState")), 1);
        // The rows have no key that would stop a second insert from being noticed here: seeding
        // twice would raise the count above 12, whether four or eight workers started.
        QCOMPARE(count(QStringLiteral("select count(*) from d_month where PrsInsureCode is null")), 12);
        QCOMPARE(count(QStringLiteral("select count(*) from (select lower(amfile) from a_module where coalesce(amfile,'')<>'' "
                                      "group by lower(amfile) having count(*)>1) d")),
                 0);
    }

    void fixtureAt181JumpsTo185AndClimbs()
    {
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_181.sql")));
        QVERIFY(IsOldDataBaseVersion());
        const UpgradeOutcome out = RunSchemaUpgrade();
        QVERIFY2(out.reached, qPrintable(out.message));
        // The outcome carries the version reached, which has to agree with the 2.09 that the
        // ladder writes to A_Version.
        QCOMPARE(out.version, QStringLiteral("2.09"));
        QCOMPARE(msgs.count(), 0);
        checkPersonsAndCompanies();
        // This fixture holds another number for the same PrsID than the 1.54 one does, which is
        // why the check stands here and not in checkPersonsAndCompanies().
        QCOMPARE(value(QStringLiteral("select PrsCode18 from e_unitperson where PrsID='P000002'")),
                 QStringLiteral("110105194912310021"));
        QVERIFY(hasTable(QStringLiteral("B_A04MonthChangeBasic")));
        QVERIFY(hasColumn(QStringLiteral("B_A03PrsChange"), QStringLiteral("InsureSubType")));
        QVERIFY(hasColumn(QStringLiteral("B_UnitFeeInOut"), QStringLiteral("AccountName")));
        QVERIFY(hasColumn(QStringLiteral("E_UnitPerson"), QStringLiteral("A05SubTypeName")));
        QVERIFY(!hasTable(QStringLiteral("B_A01MonthBK")));  // made by earlier steps only
        QCOMPARE(value(QStringLiteral("select AMName from a_module where AMCODE='1300091'")), QStringLiteral("保险类型设置"));
        // Two rows from the fixture and two added on the way: the climb from 1.81 passes fewer
        // steps than the one from 1.54, which adds 31.
        QCOMPARE(count(QStringLiteral("select count(*) from a_module")), 2 + 2);
    }

    // The 18-character numbers the ladder fills in for every person; a
    // person whose ID another person shares gets the form of their own number.
    void identityNumbersAreFilledIn_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("code18");
        QTest::newRow("15 digits") << "110105491231002" << IDCard15To18(QStringLiteral("110105491231002"));
        QTest::newRow("18, small x") << "11010519491231002x" << "11010519491231002X";
        QTest::newRow("blanks around") << " 320102800101123 " << IDCard15To18(QStringLiteral("320102800101123"));
        // A number that cannot be converted gives an empty result instead of a guess: here a
        // letter stands among the 15 characters, and in the next row the length is neither 15 nor
        // 18.
        QTest::newRow("15 with a letter") << "11010549123100A" << "";
        QTest::newRow("other length") << "12345" << "";
    }
    void identityNumbersAreFilledIn()
    {
        QFETCH(QString, code);
        QFETCH(QString, code18);
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_181.sql")));
        // Added after the fixture and before the climb, so the steps meet it like any other old
        // row.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (ID, PrsID, PrsCode, UnitID) values (1, 'P000009', ?, 'U00001')"),
                           {code}));
        QVERIFY(IsOldDataBaseVersion());
        QVERIFY(RunSchemaUpgrade().reached);
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(value(QStringLiteral("select coalesce(PrsCode18,'') from e_unitperson where PrsID='P000009'")), code18);
        // Looks at another person as well, to show that filling in the new row did not write its
        // number over this one.
        QCOMPARE(value(QStringLiteral("select PrsCode18 from e_unitperson where PrsID='P000001'")),
                 IDCard15To18(QStringLiteral("110105491231002")));
    }

    // A number stored with a small x reads back with a capital X.
    void checkLettersAreCapitalised()
    {
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_181.sql")));
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (ID, PrsID, PrsCode, UnitID) values "
                                          "(1, 'P000009', '11010519491231002x', 'U00001')")));
        QVERIFY(IsOldDataBaseVersion());
        QVERIFY(RunSchemaUpgrade().reached);
        // Both columns are joined into one text, so a single comparison covers them; a null in
        // either would make the whole result null and fail.
        QCOMPARE(value(QStringLiteral("select PrsCode||'/'||PrsCode18 from e_unitperson where PrsID='P000009'")),
                 QStringLiteral("11010519491231002X/11010519491231002X"));
    }

    // A database of the previous version whose writers stored numbers as
    // typed: persons' 18-character numbers, pool and application numbers
    // are brought to one form (18 characters, a capital check letter); a
    // person keeps the number as typed.
    void identityNumbersTakeOneForm()
    {
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.ensureSchema());
        // The full schema is built first and only the version is set back, so the climb covers
        // just the way from 2.08 to 2.09 on tables that are already complete.
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_Version set Version='2.08'")));
        // Three starting points: an 18-character number with a small x, a 15-digit one without its
        // long form, and one that is already in order and must not change.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsCode,PrsCode18) values "
                                          "('P1','11010519491231002x','11010519491231002x'),('P2','110105491231002',null),"
                                          "('P3','320102198001011234','320102198001011234')")));
        // Both tables get the same four cases: a small x, 15 digits, an 18-character code that is
        // no identity number, and null.
        for (const char* t : {"B_PrsAppJob", "B_AppJob"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into %1 (PrsID,PrsCode) values ('J1','11010519491231002x'),"
                                              "('J2','110105491231002'),('J3','LS0000000000000001'),('J4',null)")
                                   .arg(QLatin1String(t))));
        QVERIFY(IsOldDataBaseVersion());
        const UpgradeOutcome out = RunSchemaUpgrade();
        QVERIFY2(out.reached, qPrintable(out.message));
        QCOMPARE(msgs.count(), 0);
        const QString x = QStringLiteral("11010519491231002X");
        // PrsCode keeps its small x and only PrsCode18 is capitalised. A climb from 1.81
        // capitalises PrsCode too, as checkLettersAreCapitalised shows, so that happens in a step
        // before 2.08.
        QCOMPARE(value(QStringLiteral("select PrsCode||'/'||PrsCode18 from E_UnitPerson where PrsID='P1'")),
                 QStringLiteral("11010519491231002x/") + x);
        QCOMPARE(value(QStringLiteral("select PrsCode18 from E_UnitPerson where PrsID='P2'")), x);
        QCOMPARE(value(QStringLiteral("select PrsCode18 from E_UnitPerson where PrsID='P3'")), QStringLiteral("320102198001011234"));
        for (const char* t : {"B_PrsAppJob", "B_AppJob"}) {
            const QString sql = QStringLiteral("select coalesce(PrsCode,'-') from %1 where PrsID=?").arg(QLatin1String(t));
            QCOMPARE(value(sql, {QStringLiteral("J1")}), x);
            QCOMPARE(value(sql, {QStringLiteral("J2")}), x);
            // Having 18 characters is not enough to be rewritten: this code must come back as it
            // was, and the null below must stay null.
            QCOMPARE(value(sql, {QStringLiteral("J3")}), QStringLiteral("LS0000000000000001"));
            QCOMPARE(value(sql, {QStringLiteral("J4")}), QStringLiteral("-"));
        }
    }

    // The termination register's list column was a number on old servers;
    // it holds the list codes after the climb, old values kept as text.
    void contractStopsHoldListCodes()
    {
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_181.sql")));
        // Made by hand with the column as int, to give the climb the old server's type to convert.
        QVERIFY(ExecSQLCmd(QStringLiteral("create table B_ContractStop (ID int, WageListID int, PrsID varchar(20))")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ContractStop (ID, WageListID, PrsID) values (1, 14, 'P1')")));
        QVERIFY(IsOldDataBaseVersion());
        QVERIFY(RunSchemaUpgrade().reached);
        // On PostgreSQL this insert fails while the column is still an int. SQLite stores text in
        // an int column anyway, so there the step makes no visible difference.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ContractStop (ID, WageListID, PrsID) values (2, 'G000014', 'P2')")));
        QCOMPARE(value(QStringLiteral("select WageListID from B_ContractStop where PrsID='P2'")), QStringLiteral("G000014"));
        QCOMPARE(value(QStringLiteral("select WageListID from B_ContractStop where PrsID='P1'")), QStringLiteral("14"));
        QCOMPARE(msgs.count(), 0);
    }

    // The statement's sub-unit and person rows of an old server were narrower
    // than the client and person rows they copy; after the climb they hold
    // them (the local-file database never limited them).
    void statementRowsHoldWhatTheyCopy()
    {
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_181.sql")));
        // The old widths are 8, 100 and 50 characters. The insert after the climb uses 50, 200 and
        // 100, so each of the three columns has to have been widened for PostgreSQL to accept it.
        QVERIFY(ExecSQLCmd(QStringLiteral("create table B_UnitMonthKPI_SubUnit (Id int, UnitID varchar(20), TheMonth varchar(50), "
                                          "UnitA01Code varchar(8), SubUnitName varchar(100), ShortName varchar(50))")));
        QVERIFY(ExecSQLCmd(QStringLiteral("create table B_UnitMonthKPI_Detail (Id int, UnitID varchar(20), TheMonth varchar(50), "
                                          "UnitA03Code varchar(30), A05SubType varchar(20))")));
        QVERIFY(IsOldDataBaseVersion());
        QVERIFY(RunSchemaUpgrade().reached);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_UnitMonthKPI_SubUnit (UnitID,TheMonth,UnitA01Code,SubUnitName,ShortName) "
                                          "values ('U1','202508',?,?,?)"),
                           {QString(50, QLatin1Char('1')), QString(200, QChar(0x5382)), QString(100, QChar(0x5382))}));
        // The same for the person rows, where 30 and 20 characters have to become at least 50
        // each.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_UnitMonthKPI_Detail (UnitID,TheMonth,UnitA03Code,A05SubType) "
                                          "values ('U1','202508',?,?)"),
                           {QString(50, QLatin1Char('3')), QString(50, QChar(0x7C7B))}));
        QCOMPARE(msgs.count(), 0);
    }

    void versionsNoStepStartsFromEndWithAMessage_data()
    {
        QTest::addColumn<QString>("version");
        // 1.83 lies inside the jump from 1.81 to 1.85, so it is older than the current version and
        // yet no step begins there.
        QTest::newRow("between steps") << "1.83";
        QTest::newRow("below the ladder") << "1.50";
        QTest::newRow("after the last step") << "1.95";
        QTest::newRow("empty") << "";
    }
    void versionsNoStepStartsFromEndWithAMessage()
    {
        QFETCH(QString, version);
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_181.sql")));
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_Version set Version=?"), {version}));
        // Listed before the attempt and compared at the end: a refused upgrade must not have
        // created or dropped a table.
        const QStringList before = Connection().tables();
        QVERIFY(IsOldDataBaseVersion());
        const UpgradeOutcome out = RunSchemaUpgrade();
        QVERIFY(!out.reached);
        QCOMPARE(out.version, version);
        // Exactly one message: the user is told once that the database cannot be upgraded
        // automatically, not once for each step that does not fit.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.contains(QStringLiteral("无法自动升级")));
        QCOMPARE(msgs.last().caption, QStringLiteral("自动更新系统"));
        QCOMPARE(value(QStringLiteral("select coalesce(Version,'') from A_Version")), version);
        QCOMPARE(Connection().tables(), before);
    }

    void aFailingStepIsUndoneAndEndsTheLadder()
    {
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_181.sql")));
        // Starts the ladder at 1.88, directly at the step that is going to fail, so the version to
        // fall back to is known.
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_Version set Version='1.88'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("drop table E_UnitInfo")));  // step 32 needs it
        QVERIFY(IsOldDataBaseVersion());
        const UpgradeOutcome out = RunSchemaUpgrade();
        QVERIFY(!out.reached);
        QCOMPARE(out.version, QStringLiteral("1.88"));
        QCOMPARE(value(QStringLiteral("select Version from A_Version")), QStringLiteral("1.88"));
        QVERIFY(!hasColumn(QStringLiteral("B_A01YearZJPrs"), QStringLiteral("MonthCount")) || !hasTable(QStringLiteral("B_A01YearZJPrs")));
        // The step's earlier changes have to disappear together with the failed one. A column left
        // behind would mean that the version says 1.88 while the tables are already past it.
        QVERIFY(!hasColumn(QStringLiteral("E_UnitPerson"), QStringLiteral("selected")));
        QVERIFY(!hasTable(QStringLiteral("B_A01MonthJSD")));
        QVERIFY(msgs.count() >= 2);  // the failing statement, then the end of the ladder
        QCOMPARE(msgs.shown().front().caption, QStringLiteral("错误！"));
        // The last message names the version at which the ladder stopped, which is the one still
        // stored.
        QVERIFY(msgs.last().text.contains(QStringLiteral("1.88")));
        // the failure is logged where the rollback cannot take it away
        QVERIFY(count(QStringLiteral("select count(*) from A_SQLErr")) >= 1);
    }

    void isOldDataBaseVersion_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("old");
        QTest::addColumn<QString>("read");
        QTest::newRow("current") << "2.09" << false << "2.09";
        QTest::newRow("the step before") << "2.05" << true << "2.05";
        // Blanks around the stored version are dropped before it is compared, and DBVersion gets
        // the trimmed text.
        QTest::newRow("with blanks") << " 1.54 " << true << "1.54";
        // A database newer than the program is not old, so no upgrade is tried on it.
        QTest::newRow("newer") << "2.10" << false << "2.10";
        QTest::newRow("old") << "1.88" << true << "1.88";
    }
    void isOldDataBaseVersion()
    {
        QFETCH(QString, stored);
        QFETCH(bool, old);
        QFETCH(QString, read);
        OldDatabase db;
        QVERIFY(ExecSQLCmd(QStringLiteral("create table A_Version (Version varchar(20))")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_Version (Version) values (?)"), {stored}));
        QCOMPARE(IsOldDataBaseVersion(), old);
        QCOMPARE(DBVersion, read);
    }

    void unreadableVersionCountsAsOld()
    {
        OldDatabase db;
        // A recognisable value, to tell the two cases apart: without the table DBVersion keeps
        // 1.70, and with a table that has no row it becomes empty. Both count as old.
        DBVersion = QStringLiteral("1.70");
        QVERIFY(IsOldDataBaseVersion());  // no table
        QCOMPARE(DBVersion, QStringLiteral("1.70"));
        QVERIFY(ExecSQLCmd(QStringLiteral("create table A_Version (Version varchar(20))")));
        QVERIFY(IsOldDataBaseVersion());  // no row
        QCOMPARE(DBVersion, QString());
    }

    void newDatabaseIsCurrent()
    {
        // TestDatabase and not OldDatabase: it comes with the declared schema and its seeds, so
        // the version row is already the current one.
        TestDatabase db;
        QVERIFY(!IsOldDataBaseVersion());
        QCOMPARE(DBVersion, QStringLiteral("2.09"));
    }

    void windowRunsTheLadderOnItsFirstTickAndCloses()
    {
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_181.sql")));
        QVERIFY(IsOldDataBaseVersion());
        TUpdateDatabaseForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("自动更新系统"));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("正在监测并更新数据库！"));
        QTimer* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
        // The timer is found but not yet running, so constructing the window does not start the
        // upgrade; the ladder begins only once exec() shows the window.
        QVERIFY(timer && !timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // exec() runs the event loop in which the timer fires after 1000 ms, and it returns only
        // when the form closes itself. Nothing in the test closes it.
        const int result = form.exec();
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(form.Reached());
        QCOMPARE(value(QStringLiteral("select Version from A_Version")), QStringLiteral("2.09"));
        QCOMPARE(msgs.count(), 0);
    }

    void windowClosesWithOkWhenTheLadderStops()
    {
        ScriptedMessages msgs;
        OldDatabase db;
        QVERIFY(db.load(QStringLiteral("ladder_181.sql")));
        // No step starts from 1.90, so the ladder ends with its single message.
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_Version set Version='1.90'")));
        QVERIFY(IsOldDataBaseVersion());
        TUpdateDatabaseForm form;
        // The dialog result is Accepted here too, just as after a full climb, so a caller has to
        // ask Reached() to learn whether the database is up to date.
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(!form.Reached());
        QCOMPARE(msgs.count(), 1);
    }
};

CORVANE_TEST_MAIN(TestSchemaUpgrade)
#include "test_schema_upgrade.moc"
