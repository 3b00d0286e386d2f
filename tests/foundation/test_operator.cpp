/*
 * Checks operator login and passwords, module rights, the operation log and the workstation's
 * names and addresses. init() stores operators whose Opr_Pass covers the forms a login can meet:
 * old cipher text, a pbkdf2 hash, empty text and text that is neither. A login reads that row,
 * checks the password, fills the global OperatorInfo and may write a new hash back, so the tests
 * look at both the record and the stored column. The hash round count, the address lookup and
 * OperatorInfo live outside the database, and a test that changes one must leave it fit for the
 * next.
 */
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/string_cipher.h"
#include "platform/workstation.h"
#include "test_support.h"

class TestOperator : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // pass goes into Opr_Pass as it is, so the caller chooses the stored form: cipher text, hash,
    // empty or broken. The default group and department are the ones init() creates.
    static void addOperator(const QString& code, const QString& pass, const QString& group = QStringLiteral("001"),
                            const QString& dept = QStringLiteral("01"))
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Opr_Pass,Grp_Code,DEPT_ID,if_admin,"
                                          "DataLevel,Birthday,E_mail) values (?,?,?,?,?,'0','110000','1980-02-03',?)"),
                           {code, QStringLiteral("名") + code, pass, group, dept, code + QStringLiteral("@x.cn")}));
    }
    // Reads the column itself, without any check, to show whether a login rewrote it.
    static QString storedPassword(const QString& code)
    {
        return GetFieldValue(QStringLiteral("select Opr_Pass from a_operator where Opr_Code=?"), {code}, QString());
    }
    // Counts as a success only when Login() returns true and FLoginOK is set as well. The record
    // of the operator is then found in the global OperatorInfo.
    static bool login(const QString& code, const QString& pass, QString* message)
    {
        TOperator op;
        op.FOprCode = code;
        op.FPassword = pass;
        const bool ok = op.Login(*message);
        return ok && op.FLoginOK;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Read before it is lowered, so this pins the default count.
        QCOMPARE(PasswordHashIterations(), 600000);   // new hashes; lowered for the tests
        // The count holds for the whole process. Tests that change it must set 1000 again, because
        // others compare stored hashes with the prefix pbkdf2-sha256$1000$.
        SetPasswordHashIterations(1000);
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // start from our own operators, groups and departments
        for (const char* t : {"a_operator", "a_group", "e_dept", "A_Module", "A_UseLevel"})
            QVERIFY(ExecSQLCmd(QStringLiteral("delete from ") + QLatin1String(t)));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_group (Grp_Code,Grp_Name,Remark) values ('001','业务组','r')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,Short_Name,Dept_Level,SUPER_ID) "
                                          "values ('01','总部','总',1,'0')")));
        // The group 999 and the department 77 used below do not exist, and ZZ is neither a hash
        // nor readable cipher text. The tests refer to these operators by code, so a new one also
        // changes the list that operatorCodes() expects.
        addOperator(QStringLiteral("zhang"), SystemCipher().EncryptStr(QStringLiteral("Secret1")));
        addOperator(QStringLiteral("li"), QString());
        addOperator(QStringLiteral("wang"), HashOperatorPassword(QStringLiteral("abc")));
        addOperator(QStringLiteral("nogroup"), QString(), QStringLiteral("999"));
        addOperator(QStringLiteral("nodept"), QString(), QStringLiteral("001"), QStringLiteral("77"));
        addOperator(QStringLiteral("broken"), QStringLiteral("ZZ"));
        // The global record outlives the database. Without this reset the check for an empty
        // OprCode after a failed login could see the operator of an earlier test.
        OperatorInfo = TOperatorInfo();
    }
    void cleanup() { db.reset(); }

    void loginTable_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        const QString wrong = QStringLiteral("用户名或口令错误！");
        // An unknown code and a wrong password give the same text, so the message does not tell
        // whether the code exists.
        QTest::newRow("unknown code") << "nobody" << "" << false << wrong;
        QTest::newRow("legacy cipher, right") << "zhang" << "Secret1" << true << "";
        QTest::newRow("legacy cipher, wrong case") << "zhang" << "secret1" << false << wrong;
        QTest::newRow("empty stored, empty typed") << "li" << "" << true << "";
        QTest::newRow("empty stored, typed text") << "li" << "x" << false << wrong;
        QTest::newRow("hash, right") << "wang" << "abc" << true << "";
        QTest::newRow("hash, wrong") << "wang" << "abd" << false << wrong;
        // The code is matched without regard to case, while the password is not: secret1 fails
        // above where Secret1 passes.
        QTest::newRow("code in other case") << "WANG" << "abc" << true << "";
        QTest::newRow("quote in the code") << "x' or '1'='1" << "" << false << wrong;
        // A missing group stops the login with a message of its own; a missing department, in the
        // next row, does not.
        QTest::newRow("group missing") << "nogroup" << "" << false
                                       << QStringLiteral("数据完整性错误！操作员所在组在数据库中没有定义！");
        QTest::newRow("department missing") << "nodept" << "" << true << "";
    }
    void loginTable()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QString msg;
        QCOMPARE(login(code, password, &msg), ok);
        QCOMPARE(msg, message);
        if (!ok)
            QVERIFY(OperatorInfo.OprCode.isEmpty());
    }

    void successFillsTheOperatorRecord()
    {
        QString msg;
        // The code is typed with a capital, and the record below holds it as stored, zhang.
        QVERIFY(login(QStringLiteral("Zhang"), QStringLiteral("Secret1"), &msg));
        QCOMPARE(OperatorInfo.OprCode, QStringLiteral("zhang"));
        QCOMPARE(OperatorInfo.OprName, QStringLiteral("名zhang"));
        // The typed password must not stay in the global record after the login.
        QVERIFY(OperatorInfo.Password.isEmpty());
        QCOMPARE(OperatorInfo.Birthday, QStringLiteral("1980-02-03"));
        QCOMPARE(OperatorInfo.EMail, QStringLiteral("zhang@x.cn"));
        QCOMPARE(OperatorInfo.DataLevel, QStringLiteral("110000"));
        QCOMPARE(OperatorInfo.GroupInfo.GrpCode, QStringLiteral("001"));
        QCOMPARE(OperatorInfo.GroupInfo.GrpName, QStringLiteral("业务组"));
        QCOMPARE(OperatorInfo.GroupInfo.Remark, QStringLiteral("r"));
        QCOMPARE(OperatorInfo.DeptInfo.DeptName, QStringLiteral("总部"));
        QCOMPARE(OperatorInfo.DeptInfo.ShortName, QStringLiteral("总"));
        QCOMPARE(OperatorInfo.DeptInfo.DeptLevel, 1);
        QCOMPARE(OperatorInfo.DeptInfo.SuperID, QStringLiteral("0"));

        // A second login over the filled record. The code 77 comes from the operator's row, and
        // the name must be emptied; otherwise the department name of zhang would still be there.
        QVERIFY(login(QStringLiteral("nodept"), QString(), &msg));
        QCOMPARE(OperatorInfo.DeptInfo.DeptID, QStringLiteral("77"));
        QVERIFY(OperatorInfo.DeptInfo.DeptName.isEmpty());
    }

    void legacyPasswordIsReplacedByAHash()
    {
        QString msg;
        QVERIFY(login(QStringLiteral("zhang"), QStringLiteral("Secret1"), &msg));
        // The login has replaced the cipher text. The new value names its scheme and its round
        // count, 1000 as set in initTestCase().
        const QString stored = storedPassword(QStringLiteral("zhang"));
        QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
        QVERIFY(!stored.contains(QStringLiteral("Secret1")));
        QVERIFY(login(QStringLiteral("zhang"), QStringLiteral("Secret1"), &msg));
        // Each hash gets a new salt, so hashing the same password again would give another text.
        // Equal text therefore proves that nothing was rewritten.
        QCOMPARE(storedPassword(QStringLiteral("zhang")), stored);  // hashed once
        QVERIFY(!login(QStringLiteral("zhang"), QStringLiteral("secret1"), &msg));

        // an empty password is kept as the hash of the empty text
        QVERIFY(login(QStringLiteral("li"), QString(), &msg));
        // The column was empty before this login. From now on the empty password passes through
        // the hash check like any other.
        QVERIFY(IsOperatorPasswordHash(storedPassword(QStringLiteral("li"))));
        QVERIFY(login(QStringLiteral("li"), QString(), &msg));
        QVERIFY(!login(QStringLiteral("li"), QStringLiteral("x"), &msg));

        // a failed attempt leaves the stored value alone
        const QString before = storedPassword(QStringLiteral("broken"));
        QVERIFY(!login(QStringLiteral("broken"), QStringLiteral("x"), &msg));
        QCOMPARE(msg, QStringLiteral("用户名或口令错误！"));
        QCOMPARE(storedPassword(QStringLiteral("broken")), before);
    }

    // A hash of fewer rounds than new ones still lets the operator in and is
    // renewed at that login.
    void weakerHashIsRenewedAtLogin()
    {
        // The count is lowered just to make the old hash and raised again before the login, so the
        // stored value carries 500 while new ones carry 1000.
        SetPasswordHashIterations(500);
        const QString weak = HashOperatorPassword(QStringLiteral("abc"));
        SetPasswordHashIterations(1000);
        QVERIFY(ExecSQLCmd(QStringLiteral("update a_operator set Opr_Pass=? where Opr_Code='wang'"), {weak}));
        QString msg;
        // A wrong password must not renew the hash: the new one is made from the typed text and
        // would lock the operator out.
        QVERIFY(!login(QStringLiteral("wang"), QStringLiteral("abd"), &msg));
        QCOMPARE(storedPassword(QStringLiteral("wang")), weak);
        QVERIFY(login(QStringLiteral("wang"), QStringLiteral("abc"), &msg));
        const QString renewed = storedPassword(QStringLiteral("wang"));
        QVERIFY(renewed.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
        QVERIFY(login(QStringLiteral("wang"), QStringLiteral("abc"), &msg));
        // The stored count now equals the current one, so a further login leaves the value as it
        // is.
        QCOMPARE(storedPassword(QStringLiteral("wang")), renewed);
    }

    // Stored values that are no hash of ours: the same message as a wrong
    // password, the value never shown, nothing derived for an absurd count.
    void malformedStoredValue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("count not a number") << "pbkdf2-sha256$x$c2FsdA==$aGFzaA==";
        QTest::newRow("count beyond the bound") << "pbkdf2-sha256$2000000000$c2FsdHNhbHRzYWx0c2FsdA==$"
                                                   "MDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTIzNDU2Nzg5MDE=";
        // Splits into three parts at the dollar signs, where a whole hash has four.
        QTest::newRow("missing parts") << "pbkdf2-sha256$1000$";
        QTest::newRow("hash of the wrong size") << "pbkdf2-sha256$1000$c2FsdA==$aGFzaA==";
        // Has no hash prefix, so it is not taken for a hash, and as cipher text it cannot be read
        // either.
        QTest::newRow("not cipher text") << "ZZ-secret";
    }
    void malformedStoredValue()
    {
        QFETCH(QString, stored);
        QVERIFY(ExecSQLCmd(QStringLiteral("update a_operator set Opr_Pass=? where Opr_Code='wang'"), {stored}));
        QString msg;
        // abc is the password wang had before the update, so the refusal comes from the stored
        // value alone.
        QVERIFY(!login(QStringLiteral("wang"), QStringLiteral("abc"), &msg));
        QCOMPARE(msg, QStringLiteral("用户名或口令错误！"));
        QCOMPARE(storedPassword(QStringLiteral("wang")), stored);
    }


    void hashesAreSaltedAndCarryTheirCount()
    {
        const QString a = HashOperatorPassword(QStringLiteral("pw"));
        const QString b = HashOperatorPassword(QStringLiteral("pw"));
        QVERIFY(a != b);
        QCOMPARE(a.split(QLatin1Char('$')).size(), 4);
        QVERIFY(CheckOperatorPassword(a, QStringLiteral("pw")));
        SetPasswordHashIterations(2000);
        QVERIFY(CheckOperatorPassword(a, QStringLiteral("pw")));  // the stored count is used
        // Put back for the tests that run after this one.
        SetPasswordHashIterations(1000);
        QVERIFY(!CheckOperatorPassword(a, QStringLiteral("pW")));
        // A damaged value must not pass, not even with an empty password typed.
        QVERIFY(!CheckOperatorPassword(QStringLiteral("pbkdf2-sha256$x$$"), QString()));
        // a hash stored by an earlier build (60,000 rounds, the password's UTF-8 bytes)
        const QString earlier = QStringLiteral(
            "pbkdf2-sha256$60000$MDEyMzQ1Njc4OWFiY2RlZg==$FzOQLtTgQDSOKN+ONSPzczBheCa/Roc8Rl5etFGCOh8=");
        // A fixed value from outside this run pins the format: a change in the derivation or the
        // text encoding would shut out operators whose hashes are already stored. The second text
        // differs in one character.
        QVERIFY(CheckOperatorPassword(earlier, QStringLiteral("口令")));
        QVERIFY(!CheckOperatorPassword(earlier, QStringLiteral("口今")));
    }

    void passwordChangeAndCheck()
    {
        QVERIFY(VerifyOperatorPassword(QStringLiteral("zhang"), QStringLiteral("Secret1")));
        // Checking a password renews an old stored form just as a login does.
        QVERIFY(IsOperatorPasswordHash(storedPassword(QStringLiteral("zhang"))));
        QVERIFY(!VerifyOperatorPassword(QStringLiteral("zhang"), QStringLiteral("x")));
        QVERIFY(SetOperatorPassword(QStringLiteral("zhang"), QStringLiteral("新口令'1")));
        QVERIFY(VerifyOperatorPassword(QStringLiteral("zhang"), QStringLiteral("新口令'1")));
        QVERIFY(!VerifyOperatorPassword(QStringLiteral("zhang"), QStringLiteral("Secret1")));
        QVERIFY(!VerifyOperatorPassword(QStringLiteral("nobody"), QString()));
        // An update that matches no row is no SQL error, so the function has to notice by itself
        // that the operator is missing.
        QVERIFY(!SetOperatorPassword(QStringLiteral("nobody"), QStringLiteral("x")));
    }

    void operatorCodes()
    {
        // The codes come back sorted; init() stored zhang first.
        QCOMPARE(TOperator::GetOperatorCodes(),
                 (QStringList{"broken", "li", "nodept", "nogroup", "wang", "zhang"}));
    }

    void moduleRights_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("oper");
        QTest::addColumn<bool>("allowed");
        // The first character of Permission decides: 1000 opens the module and 0111 does not,
        // whatever follows.
        QTest::newRow("1000 allowed") << "frmPerson" << "zhang" << true;
        QTest::newRow("key in other case") << "FRMPERSON" << "zhang" << true;
        QTest::newRow("0111 refused") << "frmUnit" << "zhang" << false;
        QTest::newRow("no rights row") << "frmAlert" << "zhang" << false;
        QTest::newRow("key without registry row") << "frmNothing" << "zhang" << false;
        QTest::newRow("empty key") << "" << "zhang" << false;
        // if_admin gives no right by itself. The group of root needs a row for the module like any
        // other group, as the next data row shows.
        QTest::newRow("administrator without rights row") << "frmAlert" << "root" << false;
        QTest::newRow("administrator with row") << "frmPerson" << "root" << true;
        QTest::newRow("operator without group") << "frmPerson" << "nobody" << false;
        QTest::newRow("quote in the key") << "x' or '1'='1" << "zhang" << false;
    }
    void moduleRights()
    {
        QFETCH(QString, key);
        QFETCH(QString, oper);
        QFETCH(bool, allowed);
        addOperator(QStringLiteral("root"), QString(), QStringLiteral("000"));
        QVERIFY(ExecSQLCmd(QStringLiteral("update a_operator set if_admin='1' where Opr_Code='root'")));
        // HasModuleRight() gets the key stored in AMFile, while the rights are kept under AMCODE,
        // so a module needs a row in both tables to be allowed.
        for (const auto& [code, file] : {std::pair{"01", "frmPerson"}, {"02", "frmUnit"}, {"03", "frmAlert"}})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_Module (AMCODE,AMName,AMFile) values (?,?,?)"),
                               {QString::fromLatin1(code), QString::fromLatin1(file), QString::fromLatin1(file)}));
        // Code 03 gets no row on purpose: that is the case of a registered module without rights.
        for (const auto& [grp, code, perm] :
             {std::tuple{"001", "01", "1000"}, {"001", "02", "0111"}, {"000", "01", "1111"}})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_UseLevel (Grp_Code,AMCODE,Permission) values (?,?,?)"),
                               {QString::fromLatin1(grp), QString::fromLatin1(code), QString::fromLatin1(perm)}));
        QCOMPARE(HasModuleRight(key, oper), allowed);
    }

    void operationLog()
    {
        // A fixed address makes the stored text independent of the machine that runs the test.
        SetWorkstationAddressLookup([] { return QStringLiteral("192.168.1.20"); });
        ScriptedMessages msgs;
        QVERIFY(WriteOprLog(QStringLiteral("zhang"), QStringLiteral("O'Neil"), OprLogLoginText(), QString()));
        SetWorkstationAddressLookup([] { return QString(); });
        QVERIFY(WriteOprLog(QStringLiteral("zhang"), QStringLiteral("张"), OprLogLogoutText(), QString()));
        // The lookup is not tied to this test's objects and would stay in force for later tests,
        // so it is emptied here.
        SetWorkstationAddressLookup({});
        QCOMPARE(msgs.count(), 0);
        QSqlQuery q;
        // Descending order puts the row with an address first and the one with the empty address
        // second, so the login is read before the logout.
        QVERIFY(OpenQuery(q, QStringLiteral("select oprname,fromip,oprremark,coalesce(oprcontent,''),oprtime "
                                            "from a_oprlog order by fromip desc")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("O'Neil"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("192.168.1.20"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("登录登录"));
        QCOMPARE(q.value(3).toString(), QString());
        QVERIFY(!q.value(4).isNull());
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QString());
        // An unknown address is stored as empty text, not as null.
        QVERIFY(!q.value(1).isNull());
        QCOMPARE(q.value(2).toString(), QStringLiteral("退出登录"));
    }

    void workstationIdentity()
    {
        // A machine may have no address to report, so an empty answer is accepted and anything
        // else must be IPv4.
        const QString ip = GetIPByHostName(QString());
        if (!ip.isEmpty())
            QVERIFY(QHostAddress(ip).protocol() == QAbstractSocket::IPv4Protocol);
        // An empty address stands for this machine.
        QCOMPARE(GetHostNameByIP(QString()), GetLocalHostName());
        QCOMPARE(GetIPByHostName(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
        QCOMPARE(GetHostNameByIP(QStringLiteral("not an address")), QString());
    }
};

CORVANE_TEST_MAIN(TestOperator)
#include "test_operator.moc"
