/*
 * Runs the hiring logic directly, without windows, against a database built anew for each test,
 * and compares the returned outcome with the rows left in the ledger tables. A test stores an
 * application, turns it into the image a dialog would hold, and passes that image with the ticked
 * materials to HireNewPerson, or passes the application's ID alone to HireExistingPerson. The
 * image has to be read while the application still waits, because ReadApplication yields nothing
 * once it is taken over. Changes by another operator come over a second connection, and failing
 * writes come from triggers that refuse inserts. The last test checks the search statements by
 * counting the rows they return.
 */
#include "clients/logic/person_identity.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "recruitment/logic/hiring.h"
#include "test_support.h"
#include "setup_exec.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// Hiring applicants into the person ledger: the new person and the existing
// person, each all or nothing, guarded against a second operator.
class TestHiring : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Reads one value as text, with an empty string as the default. The tests join several columns
    // with || in one select, so a single comparison covers a whole row.
    static QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

    // Makes every insert into the table fail, as a broken statement would.
    void failInserts(const QString& table)
    {
        // PostgreSQL triggers can only call a function, so the function is created first; SQLite
        // takes the raise inside the trigger body. Each name carries the table name, so several
        // tables could be made to fail within one test.
        if (db->isPostgres()) {
            QVERIFY(ExecSQLCmd(QStringLiteral("create function refuse_%1() returns trigger as $$ begin raise exception "
                                              "'refused'; end $$ language plpgsql")
                                   .arg(table)));
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_%1 before insert on %1 for each row execute function "
                                              "refuse_%1()")
                                   .arg(table)));
        } else {
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_%1 before insert on %1 begin select raise(abort, "
                                              "'refused'); end")
                                   .arg(table)));
        }
    }
    // Runs one statement as another operator's session would, outside the connection the tested
    // code uses. A failing QVERIFY leaves only this helper, so the calling test runs on but is
    // still recorded as failed.
    void fromSecondConnection(const QString& sql, const SqlParams& params = {})
    {
        const QString name = QStringLiteral("second_clerk");
        {
            // The inner block ends the life of the query and of the database handle before the
            // connection is removed. Qt requires this: removing a connection while a query still
            // uses it leaves that query invalid.
            QString err;
            QVERIFY2(OpenConnection(name, db->connectionString(), 10, &err), qPrintable(err));
            QSqlQuery q(QSqlDatabase::database(name));
            QVERIFY(q.prepare(sql));
            // The values are bound by position, so the list has to follow the order of the
            // question marks in the statement.
            for (const QVariant& v : params)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(sql));
        }
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }

    // Stores one passed application (succeed '1') and returns its ID. The unit ID decides much of
    // what follows: U00031 is a client seeded by init, while the Z numbers stand for recruiting
    // companies that are not clients.
    static qint64 application(const QString& code, const QString& unitId, const QString& unitName,
                              const QString& jobType = QStringLiteral("劳务派遣"), const QString& jobId = QStringLiteral("J0001"))
    {
        // PrsID is built from the number of rows already there, so the first application gets JA1
        // and the second JA2. The ledger's own P numbers are not involved.
        ExecSQLCmd(QStringLiteral("insert into B_AppJob (PrsID,prscode,prsname,Sex,Native,HighestEdu,SpecName,Mobile,HomePhone,"
                                  "Email,JobID,UnitID,UnitName,WorkStation,JobType,succeed) values "
                                  "(?,?,'王海燕','女','河北石家庄','大专','焊接','13912345678','0311-6655443','w@x.cn',?,?,?,"
                                  "'焊工',?,'1')"),
                   {QStringLiteral("JA%1").arg(count(QStringLiteral("select count(*) from B_AppJob")) + 1), code, jobId, unitId,
                    unitName, jobType});
        // The highest ID is the row just inserted, since the tests add applications one at a time
        // and none comes from the second connection.
        return GetValue(QStringLiteral("select max(ID) from B_AppJob")).toLongLong();
    }
    // Puts a person into the ledger as someone who has left (离职). The number is written to both
    // code columns as given, so callers pass the 18-digit form.
    static void person(const QString& prsId, const QString& code18, const QString& unitId, const QString& name = QStringLiteral("张三"))
    {
        // The department and work station differ from what an application carries: 钳工 here against
        // 焊工 there. This lets existingPerson tell which of the two records a relation row was
        // filled from.
        SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName,PrsState,PrsIntState,"
                                  "DeptName,WorkStation) values (?,?,?,?,?,'旧单位','离职',2,'二车间','钳工')"),
                   {prsId, name, code18, code18, unitId});
    }
    // The dialog's image of the application under its client company.
    static records::TPersonInfo image(qint64 appId)
    {
        // Yields nothing for an application already taken over, and the image then stays blank.
        // Tests that let another operator in must therefore build the image first.
        const auto app = hiring::ReadApplication(appId);
        records::TPersonInfo p;
        if (!app)
            return p;
        p.PrsCode = app->prsCode;
        p.PrsName = app->prsName;
        p.Sex = app->sex;
        p.Native = app->native;
        // Only a unit ID beginning with U is carried over as the company. For Z00004 both the ID
        // and the name stay empty, which is what later makes the save refuse with 所属单位不能为空.
        p.UnitID = app->unitId.startsWith(QLatin1Char('U')) ? app->unitId : QString();
        p.UnitName = p.UnitID.isEmpty() ? QString() : app->unitName;
        p.ContractBeginDate = QStringLiteral("2026-12-01");
        p.ArchNeed = QStringLiteral("需新建");
        return p;
    }
    // Two materials as ticked in the dialog. A successful hire stores one B_PrsArch row for each,
    // so the expected count is 2.
    static std::vector<TArchMaterial> twoMaterials()
    {
        return {{QStringLiteral("01"), QStringLiteral("身份证复印件"), QStringLiteral("0"), QString()},
                {QStringLiteral("02"), QStringLiteral("毕业证"), QStringLiteral("0"), QStringLiteral("原件")}};
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so no test sees rows,
    // triggers or operator settings left by another.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The operator is a global, so it is reset as a whole before the two fields are set. Code
        // and name differ on purpose of the checks: the application is marked with the code 0007,
        // the relation row with the name.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("0007");
        OperatorInfo.OprName = QStringLiteral("李文员");
        ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U00031','华北钢构'),('U00007','东方机械')"));
        // This one person is the baseline: E_UnitPerson counts start at 1, not 0, and P000123
        // makes P000124 the next number given out.
        person(QStringLiteral("P000123"), QStringLiteral("110105198001010016"), QStringLiteral("U00007"));
    }
    void cleanup() { db.reset(); }

    // A new person: the next number, the 18-digit number, approved and on the
    // job, one contract and one relation, the ticked materials, the
    // application marked and gone from the lists; the same again is refused.
    void newPerson()
    {
        ScriptedMessages msgs;
        // The application holds the old 15-digit number. Putting 19 before the year gives
        // 13010219760905152, whose weighted digit sum is 256; 256 mod 11 is 3, which stands for
        // check digit 9. The ledger must therefore hold 130102197609051529.
        const qint64 app = application(QStringLiteral("130102760905152"), QStringLiteral("U00031"), QStringLiteral("华北钢构"));
        // The list statement is turned into a count by replacing its leading text, so it has to
        // keep the exact words "select *". The unit ID is passed again here because only the sql
        // part of the fragment is used.
        QCOMPARE(count(hiring::WaitingOfUnitSql(QStringLiteral("U00031")).sql.replace(QStringLiteral("select *"),
                                                                                        QStringLiteral("select count(*)")),
                       {QStringLiteral("U00031")}),
                 1);
        const records::TPersonInfo p = image(app);
        QCOMPARE(p.UnitID, QStringLiteral("U00031"));
        const hiring::THireOutcome out = hiring::HireNewPerson(p, twoMaterials(), app);
        QVERIFY2(out.status == hiring::THireStatus::Done, qPrintable(out.message));
        QCOMPARE(out.prsId, QStringLiteral("P000124"));
        // Both code columns hold the 18-digit form, although the dialog's image still carried 15
        // digits.
        QCOMPARE(text(QStringLiteral("select PrsCode||'/'||PrsCode18||'/'||PrsState||'/'||UnitID from E_UnitPerson where PrsID='P000124'")),
                 QStringLiteral("130102197609051529/130102197609051529/在职/U00031"));
        QCOMPARE(count(QStringLiteral("select PrsIntState from E_UnitPerson where PrsID='P000124'")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract where PrsID='P000124'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela where PrsID='P000124' and PrsState='在职'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where PrsID='P000124' and boolSelect='1'")), 2);
        // The application is marked with the operator's code, not the name. takenMeanwhile relies
        // on the same column to see whose mark stands.
        QCOMPARE(text(QStringLiteral("select InSys||'/'||insysbyOprName from B_AppJob where ID=?"), {app}), QStringLiteral("1/0007"));
        QVERIFY(!hiring::ReadApplication(app));
        // Success is reported through the outcome alone; the logic shows no message box of its
        // own.
        QCOMPARE(msgs.count(), 0);

        // the same name and number again (a second application of the person)
        const qint64 again = application(QStringLiteral("130102197609051529"), QStringLiteral("U00031"), QStringLiteral("华北钢构"),
                                         QStringLiteral("劳务派遣"), QStringLiteral("J0002"));
        // The first application was given with 15 digits and this one with 18, yet both lead to
        // the same ledger number, so the second is recognised as a duplicate. The materials can be
        // empty because the refusal comes before anything is stored.
        const hiring::THireOutcome dup = hiring::HireNewPerson(image(again), {}, again);
        QVERIFY(dup.status == hiring::THireStatus::Refused);
        QCOMPARE(dup.message, hiring::kDuplicateMessage);
        // Two persons: the one seeded by init and the one hired above.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 2);
        QCOMPARE(hiring::PersonOfCode(QStringLiteral("130102197609051529")), QStringLiteral("P000124"));
    }

    // The dialog's refusals in their order, and a dialog without application.
    void refusals()
    {
        const qint64 app = application(QStringLiteral("130102760905152"), QStringLiteral("Z00004"), QStringLiteral("某招聘单位"));
        const records::TPersonInfo base = image(app);
        QVERIFY(base.UnitName.isEmpty());   // a recruiting company is no client: 派遣单位 empty
        // Each row spoils one field and leaves the others valid, so the message can only come from
        // that field. The second code is a single blank, which counts as empty, and the third has
        // 14 digits, which is neither of the accepted lengths.
        const struct {
            const char* name;
            const char* code;
            const char* unit;
            const char* message;
        } cases[] = {{"", "130102760905152", "U00031", "人员姓名不能为空"},
                     {"王海燕", " ", "U00031", "身份证号不能为空"},
                     {"王海燕", "13010276090515", "U00031", "身份证号错误，请重新输入！"},
                     {"王海燕", "130102760905152", "", "所属单位不能为空"}};
        for (const auto& c : cases) {
            records::TPersonInfo p = base;
            p.PrsName = QString::fromUtf8(c.name);
            p.PrsCode = QString::fromUtf8(c.code);
            p.UnitID = QString::fromUtf8(c.unit);
            p.UnitName = p.UnitID.isEmpty() ? QString() : QStringLiteral("华北钢构");
            const hiring::THireOutcome out = hiring::HireNewPerson(p, twoMaterials(), app);
            QVERIFY(out.status == hiring::THireStatus::Refused);
            QCOMPARE(out.message, QString::fromUtf8(c.message));
            QCOMPARE(out.caption, QStringLiteral("提示"));
        }
        records::TPersonInfo p = base;
        p.UnitID = QStringLiteral("U00031");
        p.UnitName = QStringLiteral("华北钢构");
        // The image is complete here and only the application ID is 0, so the outcome has its own
        // status instead of a refusal about a field.
        QVERIFY(hiring::HireNewPerson(p, {}, 0).status == hiring::THireStatus::NoApplication);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 0);
    }

    // A failure in any step of the new person keeps nothing: no person,
    // contract, relation or material; the application still waits.
    void newPersonFailures_data()
    {
        // Each row names the table that refuses its insert. Whichever it is, rows the other tables
        // have already accepted must be undone too, so all the rows share the same expected
        // counts.
        QTest::addColumn<QString>("table");
        QTest::newRow("person") << QStringLiteral("E_UnitPerson");
        QTest::newRow("contract") << QStringLiteral("E_PrsContract");
        QTest::newRow("relation") << QStringLiteral("E_UnitPrsRela");
        QTest::newRow("materials") << QStringLiteral("B_PrsArch");
    }
    void newPersonFailures()
    {
        QFETCH(QString, table);
        ScriptedMessages msgs;
        const qint64 app = application(QStringLiteral("130102760905152"), QStringLiteral("U00031"), QStringLiteral("华北钢构"));
        // The trigger comes after the seeding done in init; set earlier, the one on E_UnitPerson
        // would refuse the seeded person as well.
        failInserts(table);
        const hiring::THireOutcome out = hiring::HireNewPerson(image(app), twoMaterials(), app);
        QVERIFY(out.status == hiring::THireStatus::Failed);
        // The outcome carries only the general request to try again. The cause is shown earlier in
        // a message box, which is why this test looks at both.
        QCOMPARE(out.message, hiring::kRetryMessage);
        QVERIFY(msgs.contains(QStringLiteral("错误")));   // the writer's own reason came first
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 0);
        QVERIFY(hiring::ReadApplication(app));
    }

    // Another operator took the application over after this one's checks:
    // nothing written here.
    void takenMeanwhile()
    {
        ScriptedMessages msgs;
        const qint64 app = application(QStringLiteral("130102760905152"), QStringLiteral("U00031"), QStringLiteral("华北钢构"));
        // Read before the other operator's update, as a dialog already open would have done. Read
        // afterwards, the image would be blank and the save would fail on an empty field instead
        // of reaching the takeover check.
        const records::TPersonInfo p = image(app);
        fromSecondConnection(QStringLiteral("update B_AppJob set InSys='1',insysbyOprName='0009' where ID=?"), {app});
        const hiring::THireOutcome out = hiring::HireNewPerson(p, twoMaterials(), app);
        QVERIFY(out.status == hiring::THireStatus::Taken);
        QCOMPARE(out.message, QStringLiteral("当前求职人员已经被他人登记，本次操作未做任何修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 0);
        // The other operator's mark must survive; a save that wrote its own mark without looking
        // would leave 0007 here.
        QCOMPARE(text(QStringLiteral("select insysbyOprName from B_AppJob where ID=?"), {app}), QStringLiteral("0009"));
        // The existing-person path has the same guard. No ledger person holds this number, and the
        // answer is still Taken, so the state of the application counts first.
        QVERIFY(hiring::HireExistingPerson(app).status == hiring::THireStatus::Taken);
    }

    // At the save, a number the ledger holds under another name is refused,
    // naming the number and the stored person: typed by the clerk, or
    // stored by another step after 登记 (王海艳 for 王海燕). Nothing is
    // written; 登记 again takes the existing-person path, which goes through.
    void aNumberStoredUnderAnotherNameIsRefused_data()
    {
        QTest::addColumn<QString>("typed");      // the number in the dialog
        QTest::addColumn<bool>("meanwhile");     // stored by another step after 登记
        QTest::addColumn<QString>("storedName");
        // The first row uses the seeded person's number in an application under another name; the
        // second starts with a free number that is stored before the save.
        QTest::newRow("typed over another person's number") << QStringLiteral("110105198001010016") << false << QStringLiteral("张三");
        QTest::newRow("stored meanwhile under another spelling") << QStringLiteral("130102760905152") << true
                                                                 << QStringLiteral("王海艳");
    }
    void aNumberStoredUnderAnotherNameIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, meanwhile);
        QFETCH(QString, storedName);
        ScriptedMessages msgs;
        const qint64 app = application(typed, QStringLiteral("U00031"), QStringLiteral("华北钢构"));
        // Built before the second connection stores the number, so in the second row the dialog's
        // data is older than the ledger entry it collides with.
        const records::TPersonInfo p = image(app);
        // The 15-digit number becomes the 18-digit form the ledger is searched by; the number of
        // the first row already has 18 digits and is kept.
        const QString code18 = prsidentity::PrsCode18(typed);
        if (meanwhile)
            fromSecondConnection(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName,PrsState,"
                                                "PrsIntState) values ('P000200',?,?,?,'U00007','东方机械','在职',2)"),
                                 {storedName, code18, code18});
        // Taken after the optional insert, so the baseline is 1 in the first row and 2 in the
        // second, and one comparison serves both.
        const int persons = count(QStringLiteral("select count(*) from E_UnitPerson"));
        const hiring::THireOutcome out = hiring::HireNewPerson(p, twoMaterials(), app);
        QVERIFY(out.status == hiring::THireStatus::Refused);
        QCOMPARE(out.message, hiring::NumberStoredMessage(code18, storedName));
        // Comparing with NumberStoredMessage alone would still pass if that function dropped a
        // part, so the number, the stored name and the next step are looked for separately.
        QVERIFY(out.message.contains(code18) && out.message.contains(storedName) && out.message.contains(QStringLiteral("登记")));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), persons);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 0);
        QVERIFY(hiring::ReadApplication(app));

        // 登记 again: the number is in the ledger, the existing-person path
        const QString prsId = hiring::PersonOfCode(code18);
        QVERIFY(!prsId.isEmpty());
        // This path finds the person by the number and does not mind that the stored name differs
        // from the applicant's. It can succeed only because the refused save left the application
        // waiting.
        const hiring::THireOutcome again = hiring::HireExistingPerson(app);
        QVERIFY2(again.status == hiring::THireStatus::Done, qPrintable(again.message));
        QCOMPARE(again.prsId, prsId);
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||PrsState from E_UnitPerson where PrsID=?"), {prsId}),
                 QStringLiteral("U00031/在职"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsCode18=?"), {code18}), 1);
        QVERIFY(!hiring::ReadApplication(app));
    }

    // The existing person moves to the application's client company, on the
    // job, with one relation row (none added when one exists).
    void existingPerson()
    {
        ScriptedMessages msgs;
        // The 15-digit form of the seeded person's number: with 19 inserted the weighted sum is
        // 116, and 116 mod 11 is 6, which stands for check digit 6. That gives 110105198001010016,
        // stored for P000123.
        const qint64 app = application(QStringLiteral("110105800101001"), QStringLiteral("U00031"), QStringLiteral("华北钢构"));
        QCOMPARE(hiring::PersonOfCode(QStringLiteral("110105198001010016")), QStringLiteral("P000123"));
        hiring::THireOutcome out = hiring::HireExistingPerson(app);
        QVERIFY2(out.status == hiring::THireStatus::Done, qPrintable(out.message));
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||UnitName||'/'||PrsState from E_UnitPerson where PrsID='P000123'")),
                 QStringLiteral("U00031/华北钢构/在职"));
        // Department and work station come from the ledger's person row, since the application
        // says 焊工 and the relation says 钳工. Here the operator is stored by name, unlike the mark
        // on the application.
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||PrsState||'/'||DeptName||'/'||WorkStation||'/'||ByOprName from "
                                     "E_UnitPrsRela where PrsID='P000123'")),
                 QStringLiteral("U00031/在职/二车间/钳工/李文员"));
        // Moving a person the ledger already holds creates no contract, whereas a new person gets
        // one.
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract")), 0);
        QCOMPARE(text(QStringLiteral("select InSys from B_AppJob where ID=?"), {app}), QStringLiteral("1"));

        const qint64 second = application(QStringLiteral("110105198001010016"), QStringLiteral("U00031"), QStringLiteral("华北钢构"),
                                          QStringLiteral("劳务派遣"), QStringLiteral("J0002"));
        // A second application for the same company still succeeds and is used up, but it finds
        // the relation row already there and adds none.
        QVERIFY(hiring::HireExistingPerson(second).status == hiring::THireStatus::Done);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela where PrsID='P000123'")), 1);
    }

    // A recruiting company that is no client is refused; a failing relation
    // insert leaves the person and the application as they were.
    void existingPersonRefusedOrFailed()
    {
        ScriptedMessages msgs;
        const qint64 z = application(QStringLiteral("110105198001010016"), QStringLiteral("Z00004"), QStringLiteral("某招聘单位"));
        hiring::THireOutcome out = hiring::HireExistingPerson(z);
        QVERIFY(out.status == hiring::THireStatus::Refused);
        // The refusal names the recruiting company from the application, so the clerk can see
        // which record needs handling by hand.
        QCOMPARE(out.message, QStringLiteral("招聘单位“某招聘单位”不是客户单位，不能自动处理！"));
        QCOMPARE(text(QStringLiteral("select UnitID from E_UnitPerson where PrsID='P000123'")), QStringLiteral("U00007"));
        QVERIFY(hiring::ReadApplication(z));

        const qint64 app = application(QStringLiteral("110105198001010016"), QStringLiteral("U00031"), QStringLiteral("华北钢构"),
                                       QStringLiteral("劳务派遣"), QStringLiteral("J0002"));
        failInserts(QStringLiteral("E_UnitPrsRela"));
        out = hiring::HireExistingPerson(app);
        QVERIFY(out.status == hiring::THireStatus::Failed);
        // The old company and the old state must both be back. Without one transaction around the
        // move, the person would already stand at U00031 while the relation row is missing.
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||PrsState from E_UnitPerson where PrsID='P000123'")),
                 QStringLiteral("U00007/离职"));
        QVERIFY(hiring::ReadApplication(app));
    }

    // Placement-only applications and vacancies are never listed; the
    // searches bind what was typed.
    void lists()
    {
        ExecSQLCmd(QStringLiteral("insert into E_ZPUnit (UnitID,UnitName) values ('U00031','华北钢构'),('Z00008','百川猎头')"));
        // J0001 is a dispatch vacancy asking for 大专, and J0009 is placement only (中介) asking for
        // 本科. Each application below belongs to one of them, so every count of 1 or 0 shows
        // whether the placement half was left out.
        ExecSQLCmd(QStringLiteral("insert into b_jobinfo (JobID,UnitID,UnitName,WorkStation,JobType,EduNeed) values "
                                  "('J0001','U00031','华北钢构','焊工','劳务派遣','大专'),('J0009','Z00008','百川猎头','经理','中介','本科')"));
        application(QStringLiteral("130102760905152"), QStringLiteral("U00031"), QStringLiteral("华北钢构"));
        application(QStringLiteral("130102760905153"), QStringLiteral("Z00008"), QStringLiteral("百川猎头"), QStringLiteral("中介"),
                    QStringLiteral("J0009"));
        // Counts the rows by stepping through them, using the fragment's own parameters. A
        // statement that cannot be opened counts as 0, the same as an empty result.
        auto rows = [](const SqlFragment& f) {
            QSqlQuery q(Connection());
            int n = 0;
            if (OpenQuery(q, f.sql, f.params))
                while (q.next())
                    ++n;
            return n;
        };
        QCOMPARE(rows(hiring::CompaniesSql(QString(), true)), 1);
        // A typed percent sign is searched for as a character. If it acted as a wildcard, both
        // companies would match and the count would be 2.
        QCOMPARE(rows(hiring::CompaniesSql(QStringLiteral("%"), false)), 0);
        // Part of a name is enough, and with the second argument false the placement-only company
        // is found too, although its vacancies and applications stay hidden below.
        QCOMPARE(rows(hiring::CompaniesSql(QStringLiteral("猎头"), false)), 1);
        QCOMPARE(rows(hiring::VacanciesOfUnitSql(QStringLiteral("Z00008"))), 0);
        QCOMPARE(rows(hiring::WaitingOfUnitSql(QStringLiteral("Z00008"))), 0);
        QCOMPARE(rows(hiring::WaitingOfJobSql(QStringLiteral("J0001"))), 1);
        hiring::TVacancyQuery v;
        QCOMPARE(rows(hiring::VacancySearchSql(v, {})), 1);
        QCOMPARE(rows(hiring::WaitingOfVacancySearchSql(v, {})), 1);
        // Only J0009 asks for 本科, and it is placement only, so the search finds nothing even
        // though a matching vacancy is stored.
        v.eduNeed = QStringLiteral("本科");
        QCOMPARE(rows(hiring::WaitingOfVacancySearchSql(v, {})), 0);
        hiring::TApplicationQuery a;
        QCOMPARE(rows(hiring::WaitingSearchSql(a, {})), 1);
        a.prsCode = QStringLiteral("130102760905153");
        QCOMPARE(rows(hiring::WaitingSearchSql(a, {})), 0);
        // These 13 digits begin both stored numbers, ending in 152 and 153. Only the first is
        // listed, because the other belongs to a placement-only application.
        a.prsCode = QStringLiteral("1301027609051");
        QCOMPARE(rows(hiring::WaitingSearchSql(a, {})), 1);
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// below the declaration.
CORVANE_TEST_MAIN(TestHiring)
#include "test_hiring.moc"
