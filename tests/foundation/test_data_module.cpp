/*
 * Exercises the database start-up path: deploy.ini is read into link settings, those become a
 * connection string, and InitDataModule opens the database, asking the user when that fails. Tests
 * set up a TempProgramFolder, write or omit deploy.ini in it, then call the real functions, so the
 * ini file is the main input. Message boxes are answered by ScriptedMessages and the settings
 * dialog by the TDM::LinkSetDialog hook, both set before the call that needs them. DM, the
 * connection and the hook are global, which is why cleanup() runs between tests. The last tests
 * drive the settings dialog itself through its widgets.
 */
#include "foundation/data_module.h"
#include "foundation/ini_file.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/string_cipher.h"
#include "foundation/text_codec.h"
#include "forms/db_link_set.h"
#include "test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

class TestDataModule : public QObject
{
    Q_OBJECT

    static void writeDeploy(const TempProgramFolder& dir, const QString& kind, const QString& dbName)
    {
        // Mode 1 and a time-out of 10 stay fixed, so tests vary only the database kind and name.
        // The two-argument arg() fills both places in one pass, so a percent sign inside the name
        // is not expanded again.
        dir.writeFile(QStringLiteral("deploy.ini"),
                      QStringLiteral("[DataBaseType]\r\nDataBaseType=%1\r\n[ConnDB]\r\nConnDBType=1\r\nConnTimeOut=10\r\n"
                                     "[DataBase]\r\nDataBaseName=%2\r\nUser ID=\r\nPassword=\r\nDataSource=\r\n")
                          .arg(kind, dbName)
                          .toUtf8());
    }

private Q_SLOTS:
    // Qt Test calls this after each test function, also after a failed one, so a connection into a
    // temporary folder does not carry over to the next test.
    void cleanup()
    {
        // DM is still null when the tests run so far have not started the data module.
        if (DM)
            DM->Disconnect();
        // The hook is static and may hold a lambda that captured a test's locals by reference;
        // clearing it keeps a later failed start from calling into a finished test.
        TDM::LinkSetDialog = {};
    }

    void deployIniDefaultsAndCaseRules()
    {
        TempProgramFolder dir;
        // No deploy.ini exists yet, so these values come from the built-in defaults: the local
        // kind, mode 1 and a time-out of 10.
        const TLinkDBInfo d = ReadLinkDBInfo(DeployIniPath());
        QCOMPARE(d.DataBaseType, QStringLiteral("Access"));
        QCOMPARE(d.ConnDBType, QStringLiteral("1"));
        QCOMPARE(d.ConnTimeOut, QStringLiteral("10"));
        QVERIFY(d.DataBaseName.isEmpty() && d.Password.isEmpty());

        // Section and key names differ in case from the ones writeDeploy uses, and the user name
        // has blanks around it, so reading must ignore case and trim. The password is written
        // enciphered, as the program expects to find it.
        dir.writeFile(QStringLiteral("deploy.ini"),
                      "[database]\r\nuser id = sa \r\nPASSWORD=" + SystemCipher().EncryptStr("p;w=1").toLatin1() + "\r\n");
        const TLinkDBInfo e = ReadLinkDBInfo(DeployIniPath());
        QCOMPARE(e.UserID, QStringLiteral("sa"));
        QCOMPARE(e.Password, QStringLiteral("p;w=1"));

        SetDataBaseType(QStringLiteral("sqlserver"));
        QCOMPARE(DBType, 1);
        SetDataBaseType(QStringLiteral("Oracle"));
        QCOMPARE(DBType, 2);
        // DBType is still 2 from Oracle here, so 0 proves that an unknown name falls back to the
        // local kind and does not leave the former value standing.
        SetDataBaseType(QStringLiteral("dBase"));
        QCOMPARE(DBType, 0);
    }

    void connectionDescriptions()
    {
        TempProgramFolder dir;
        // Builds a connection string and parses it straight back, so both directions are checked
        // together. The password contains a semicolon and an equals sign on purpose: as separators
        // of the string they would cut it short if they were not protected.
        const auto described = [](const QString& kind, const QString& mode) {
            return ConnectionSpec::fromString(BuildConnectionString(QStringLiteral("db.local:5433"), QStringLiteral("hr"),
                                                                    QStringLiteral("sa"), QStringLiteral("p;w=1"), kind, mode));
        };
        const ConnectionSpec one = described(QStringLiteral("sqlserver"), QStringLiteral("1"));
        QCOMPARE(one.driver, QStringLiteral("QPSQL"));
        QCOMPARE(one.host, QStringLiteral("db.local"));
        // The server text "db.local:5433" is split at the colon into host and port.
        QCOMPARE(one.port, 5433);
        QCOMPARE(one.password, QStringLiteral("p;w=1"));
        // Mode 4 and an empty mode must describe the same connection as mode 1; comparing the
        // whole text catches a difference in any field it carries.
        QCOMPARE(described(QStringLiteral("SQLServer"), QStringLiteral("4")).toString(), one.toString());
        QCOMPARE(described(QStringLiteral("SQLServer"), QString()).toString(), one.toString());
        // Mode 3 logs in with the operating system account, so the user and password passed by the
        // lambda must be dropped and not carried along.
        const ConnectionSpec os = described(QStringLiteral("SQLServer"), QStringLiteral("3"));
        QVERIFY(os.osLogin);
        QVERIFY(os.user.isEmpty() && os.password.isEmpty());
        // one case rule for the database the program creates itself
        QCOMPARE(ConnectionSpec::fromString(BuildConnectionString(QString(), QStringLiteral("HR_Data"), QString(), QString(),
                                                                  QStringLiteral("SQLServer"), QStringLiteral("3")))
                     .database,
                 QStringLiteral("hr_data"));
        const ConnectionSpec local = described(QStringLiteral("ACCESS"), QStringLiteral("1"));
        QCOMPARE(local.driver, QStringLiteral("QSQLITE"));
        // A local database name without a folder resolves to the Data folder. The path of the
        // temporary folder already ends in a separator, hence none before "Data".
        QCOMPARE(local.database, dir.path() + QStringLiteral("Data/hr"));
        // a file an older installation keeps in the program folder stays there
        dir.writeFile(QStringLiteral("hr"), QByteArray());
        // The arguments are the same as for the Data/hr case above; only the empty file written in
        // between changes the result. The file's existence decides, not its contents, and it is
        // looked up anew for each description.
        QCOMPARE(described(QStringLiteral("ACCESS"), QStringLiteral("1")).database, dir.path() + QStringLiteral("hr"));
        // An unsupported kind yields an empty string; yesOpensTheDialogAndRetries relies on this
        // to make its first attempt fail.
        QVERIFY(BuildConnectionString({}, {}, {}, {}, QStringLiteral("Oracle"), QStringLiteral("1")).isEmpty());
    }

    void startCreatesTheLocalDatabaseFile()
    {
        TempProgramFolder dir;
        writeDeploy(dir, QStringLiteral("access"), QStringLiteral("corvane.db"));
        ScriptedMessages msgs;
        QVERIFY(InitDataModule());
        QCOMPARE(msgs.count(), 0);
        // new database files live in the data folder, out of the program
        // folder's listings
        QVERIFY(QFile::exists(dir.file(QStringLiteral("Data/corvane.db"))));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("corvane.db"))));
        // Finding a table in a file that did not exist before shows that the start also creates
        // the schema, not just an empty database.
        QVERIFY(Connection().tables().contains(QStringLiteral("A_SQLErr"), Qt::CaseInsensitive));
        QCOMPARE(LinkDBInfo.DataBaseName, QStringLiteral("corvane.db"));
    }

    // The database files are for their owner and group; deploy.ini, which
    // holds the server password, for its owner only.
    void filesAreKeptPrivate()
    {
        TempProgramFolder dir;
        writeDeploy(dir, QStringLiteral("access"), QStringLiteral("corvane.db"));
        // Opens deploy.ini to group and others first, so the later check proves that writing a
        // setting narrows the rights of an existing file.
        QFile::setPermissions(DeployIniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
        ScriptedMessages msgs;
        QVERIFY(InitDataModule());
        // A write makes sure SQLite's -wal and -shm companions exist while the connection is open;
        // the loop below expects them to have the same rights as the database.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values ('perm','1')")));
        const QString file = Connection().databaseName();
        // Despite its name the mask also covers the execute bits of group and owner, so a file
        // passes only with read and write for owner and group.
        const QFileDevice::Permissions others = QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                QFileDevice::ExeOther | QFileDevice::ExeGroup | QFileDevice::ExeOwner;
        for (const QString& f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
            QVERIFY2(QFile::exists(f), qPrintable(f));
            const QFileDevice::Permissions p = QFile::permissions(f);
            QVERIFY2((p & others) == 0, qPrintable(f));
            QVERIFY2(p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::WriteGroup),
                     qPrintable(f));
        }
        QVERIFY(IniFile(DeployIniPath()).WriteString(QStringLiteral("DataBase"), QStringLiteral("UserName"),
                                                     QStringLiteral("admin")));
        const QFileDevice::Permissions ini = QFile::permissions(DeployIniPath());
        // Qt reports the rights of the current user as separate ReadUser and WriteUser flags on
        // top of the owner's. They are masked out so that only owner, group and other bits are
        // compared.
        QCOMPARE(ini & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Removing the file tests the second case: a deploy.ini newly created by WriteString must
        // start out private too, not only a rewritten one.
        QFile::remove(DeployIniPath());
        QVERIFY(IniFile(DeployIniPath()).WriteString(QStringLiteral("DataBase"), QStringLiteral("UserName"),
                                                     QStringLiteral("admin")));
        QCOMPARE(QFile::permissions(DeployIniPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // deploy.ini written by an older installation in the national code page.
    void deployIniInTheNationalCodePage()
    {
        // The GBK pair for 人 is C8 CB, which is not valid UTF-8 because CB cannot follow a lead
        // byte. The two encodings can therefore be told apart by content, without a mark in the
        // file.
        TempProgramFolder dir;
        dir.writeFile(QStringLiteral("deploy.ini"),
                      ToGbk(QStringLiteral("[DataBaseType]\r\nDataBaseType=Access\r\n[DataBase]\r\n"
                                           "DataBaseName=人事代理.db\r\nUser ID=管理员\r\n")));
        const TLinkDBInfo info = ReadLinkDBInfo(DeployIniPath());
        QCOMPARE(info.DataBaseName, QStringLiteral("人事代理.db"));
        QCOMPARE(info.UserID, QStringLiteral("管理员"));
        // UTF-8 stays UTF-8
        dir.writeFile(QStringLiteral("deploy.ini"), QStringLiteral("[DataBase]\r\nDataBaseName=人事代理.db\r\n").toUtf8());
        QCOMPARE(ReadLinkDBInfo(DeployIniPath()).DataBaseName, QStringLiteral("人事代理.db"));
    }

    void anOversizedTimeOutStillConnects()
    {
        TempProgramFolder dir;
        // Counted as seconds, 3000000 becomes 3,000,000,000 milliseconds, more than the
        // 2,147,483,647 a 32-bit int can hold. Such a value must neither fail the start nor spoil
        // the connection.
        dir.writeFile(QStringLiteral("deploy.ini"),
                      "[DataBaseType]\r\nDataBaseType=Access\r\n[ConnDB]\r\nConnTimeOut=3000000\r\n"
                      "[DataBase]\r\nDataBaseName=corvane.db\r\n");
        ScriptedMessages msgs;
        QVERIFY(InitDataModule());
        QCOMPARE(msgs.count(), 0);
        // The insert shows that the connection also accepts writes, not merely that opening it
        // reported success.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SQLErr (OprCode) values ('x')")));
    }

    void mailLinksAreAddressesInAnyCase()
    {
        QVERIFY(IsShellAddress(QStringLiteral("Mailto:maker@example.com")));
        QVERIFY(IsShellAddress(QStringLiteral("mailto:maker@example.com")));
        QVERIFY(IsShellAddress(QStringLiteral("http://example.com")));
        // The scheme counts only at the start of the text; a path that merely contains the word
        // stays a file.
        QVERIFY(!IsShellAddress(QStringLiteral("/tmp/Mailto.txt")));
    }

    void brokenSettingsAskAndNoStartsUnconnected()
    {
        TempProgramFolder dir;  // no deploy.ini: local kind, empty file name
        ScriptedMessages msgs;
        // The answer is queued beforehand because InitDataModule asks and waits for it within the
        // call.
        msgs.answer(IDNO);
        QVERIFY(!InitDataModule());
        QCOMPARE(msgs.count(), 1);
        // Only both ends of the message are fixed; what stands between them is left open for the
        // error text.
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("数据库连接错误！\n")));
        QVERIFY(msgs.last().text.endsWith(QStringLiteral("\n是否现在重新设置?")));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        // 20 is MB_YESNO (4) plus MB_ICONSTOP (16).
        QCOMPARE(msgs.last().style, 20);
        // Answering No fails the start but does not ask the program to end; only cancelling the
        // dialog does, as yesThenCancelEndsTheProgram shows.
        QVERIFY(!DM->TerminateRequested);
    }

    void yesOpensTheDialogAndRetries()
    {
        TempProgramFolder dir;
        writeDeploy(dir, QStringLiteral("Oracle"), QStringLiteral("x"));
        ScriptedMessages msgs;
        msgs.answer(IDYES);
        int dialogs = 0;
        // Stands in for the user correcting the settings: it rewrites deploy.ini and reports
        // acceptance. The second attempt succeeds only if InitDataModule reads the file again
        // after the dialog.
        TDM::LinkSetDialog = [&] {
            ++dialogs;
            writeDeploy(dir, QStringLiteral("Access"), QStringLiteral("fixed.db"));
            return true;
        };
        QVERIFY(InitDataModule());
        QCOMPARE(dialogs, 1);
        QVERIFY(QFile::exists(dir.file(QStringLiteral("Data/fixed.db"))));
    }

    void yesThenCancelEndsTheProgram()
    {
        TempProgramFolder dir;
        ScriptedMessages msgs;
        msgs.answer(IDYES);
        // False means the dialog was cancelled.
        TDM::LinkSetDialog = [] { return false; };
        QVERIFY(!InitDataModule());
        QVERIFY(DM->TerminateRequested);
        // DM outlives the test and cleanup() does not touch this flag, so it is put back here for
        // the tests that expect it unset.
        DM->TerminateRequested = false;
    }

    void dialogShowsItsOwnDefaultsAndSavesEnciphered()
    {
        TempProgramFolder dir;
        ScriptedMessages msgs;
        // Without a deploy.ini the dialog offers SQLServer and 30, unlike ReadLinkDBInfo, which
        // falls back to Access and 10.
        TFrmDBLinkSet dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("更改服务器配置"));
        QCOMPARE(dlg.cmbDBType->currentText(), QStringLiteral("SQLServer"));
        QVERIFY(dlg.rad_1->isChecked());
        QCOMPARE(dlg.edtTimeOut->value(), 30);

        dlg.cmbDBType->setCurrentIndex(2);
        // Setting the index from code is not a user's choice to Qt, so the handler is called
        // directly.
        dlg.cmbDBTypeClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前系统暂时不支持此数据库类型！"));
        // The refused type is not left selected; the box returns to SQLServer.
        QCOMPARE(dlg.cmbDBType->currentText(), QStringLiteral("SQLServer"));

        dlg.cmbDBType->setCurrentIndex(0);
        dlg.cmbDBTypeClick();
        QCOMPARE(dlg.labDb->text(), QStringLiteral("数据库路径："));
        QVERIFY(!dlg.edtServerName->isEnabled());

        dlg.rad_3->setChecked(true);
        QVERIFY(!dlg.edtUser->isEnabled());
        dlg.edtDB->setText(QStringLiteral("corvane.db"));
        // The field is disabled in this mode but still holds text, and saving must keep that text
        // so that it is there when the login mode is changed back.
        dlg.edtUser->setText(QStringLiteral("kept"));
        dlg.edtPass->setText(QString());
        QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        IniFile ini(DeployIniPath());
        QCOMPARE(ini.ReadString("DataBaseType", "DataBaseType", ""), QStringLiteral("Access"));
        QCOMPARE(ini.ReadString("ConnDB", "ConnDBType", ""), QStringLiteral("3"));
        QCOMPARE(ini.ReadString("DataBase", "User ID", ""), QStringLiteral("kept"));
        // An empty password is still stored as a two-character text, so its emptiness shows only
        // after deciphering.
        const QString pw = ini.ReadString("DataBase", "Password", "");
        QCOMPARE(pw.size(), 2);  // the start value only
        QCOMPARE(SystemCipher().DecryptStr(pw), QString());
        // Reads the raw bytes as well, since IniFile trims blanks and ignores case and would hide
        // a change in how the line is written.
        QFile f(DeployIniPath());
        f.open(QIODevice::ReadOnly);
        QVERIFY(f.readAll().contains("User ID=kept"));

        TFrmDBLinkSet again;  // reads back what was saved
        QCOMPARE(again.cmbDBType->currentText(), QStringLiteral("Access"));
        QVERIFY(again.rad_3->isChecked());
        QCOMPARE(again.edtDB->text(), QStringLiteral("corvane.db"));
    }

    void dialogTestConnectsWithoutSaving()
    {
        TempProgramFolder dir;
        ScriptedMessages msgs;
        TFrmDBLinkSet dlg;
        dlg.cmbDBType->setCurrentIndex(0);
        dlg.edtDB->setText(QStringLiteral("probe.db"));
        QTest::mouseClick(dlg.btnLinkTest, Qt::LeftButton);
        QCOMPARE(msgs.last().text, QStringLiteral("连接成功！"));
        dlg.edtDB->setText(QString());
        QTest::mouseClick(dlg.btnLinkTest, Qt::LeftButton);
        QVERIFY(msgs.last().text.endsWith(QStringLiteral("请更改连接参数后重试！")));
        // Checked after a successful and a failed attempt, so neither may leave settings behind.
        QVERIFY(!QFile::exists(DeployIniPath()));
    }
};

// A class with Q_OBJECT declared in a .cpp needs its moc output included after the declaration, or
// the meta-object code is missing at link time.
CORVANE_TEST_MAIN(TestDataModule)
#include "test_data_module.moc"
