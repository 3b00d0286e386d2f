/*
 * Runs two receive windows, and the parser and receipt code beneath them, against a database made
 * anew for each test. A test seeds client and person rows, writes the settings and token files if
 * it starts a tool through StartReceiveTool, loads a file, saves, and then reads the tables back
 * with SQL. Other tests build a window directly or hand parsed rows straight to the receipt
 * function, and so need no token. Settings and token have to be on disk before a start, and a
 * start that succeeds uses the token up. Answers to message boxes are queued before the click that
 * raises them.
 */
#include "forms/base/form_seams.h"
#include "foundation/app_path.h"
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/schema_version.h"
#include "foundation/statements.h"
#include "foundation/string_cipher.h"
#include "foundation/text_codec.h"
#include "foundation/tool_handoff.h"
#include "insurance/logic/recv_steps.h"
#include "test_support.h"
#include "tools/common/tool_db_link_set.h"
#include "tools/common/tool_frame.h"
#include "tools/receive/receive_tools.h"
#include "forms/grid/query_dataset.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

namespace receive_tools_test {

int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
QString text(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toString(); }
// The check macro returns from this helper only, so after a failed statement the calling test
// still goes on to its next line; the failure is reported with the SQL text.
void run(const QString& sql, const SqlParams& p = {}) { QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql)); }

// deploy.ini of the program folder naming the test database.
void writeDeployIni(const TestDatabase& db, const QString& timeoutLine = QStringLiteral("ConnTimeOut=10\r\n"))
{
    // The connection string is split again because the ini keeps database, user, password and host
    // under separate keys. timeoutLine has to bring its own line break, since the next section
    // header follows it directly; an empty one leaves the key out.
    const ConnectionSpec s = ConnectionSpec::fromString(db.connectionString());
    QByteArray ini;
    if (db.isPostgres()) {
        // The five strings fill %1 to %5 in one pass, which leaves %6 for the port: host db1 and
        // port 5432 give DataSource=db1:5432. A password is written encrypted, while an empty one
        // stays empty instead of becoming the cipher text of nothing.
        ini = QStringLiteral("[DataBaseType]\r\nDataBaseType=SQLServer\r\n[ConnDB]\r\nConnDBType=2\r\n%1"
                             "[DataBase]\r\nDataBaseName=%2\r\nUser ID=%3\r\nPassword=%4\r\nDataSource=%5:%6\r\n")
                  .arg(timeoutLine, s.database, s.user,
                       s.password.isEmpty() ? QString() : SystemCipher().EncryptStr(s.password), s.host)
                  .arg(s.port)
                  .toUtf8();
    } else {
        // The local form needs no user, password or source, just the bare file name, which the
        // dialog test further down also uses for a link that must succeed.
        ini = QStringLiteral("[DataBaseType]\r\nDataBaseType=Access\r\n[ConnDB]\r\nConnDBType=1\r\n%1"
                             "[DataBase]\r\nDataBaseName=corvane.db\r\n")
                  .arg(timeoutLine)
                  .toUtf8();
    }
    // Truncating lets one test write several settings in turn without remains of a longer earlier
    // file. The file closes when f goes out of scope, so the content is complete before a tool
    // reads it.
    QFile f(DeployIniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ini);
}

// The bytes are written exactly as given, with no line break added, because the start tells "Yes"
// from "Yes" with a line break.
void writeToken(const QByteArray& content)
{
    QFile f(handoff::ReceiveFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A client with its A01 and A04 accounts and the persons of the fixtures.
void seedLedger()
{
    // The A01 code is stored with eight digits, 00617204, while the records built in the blank
    // month count test carry it as 617204.
    run("insert into E_UnitInfo (UnitID,UnitName,ShortName,boolA01,UnitA01Code,boolA04,UnitA04Code,ChargeBy) values "
        "('U0815','甲公司','甲','1','00617204','1','4400912','001')");
    {
        // This object lives just for the block, so it is gone before the caller touches the rows.
        const SetupRows setup;
        // P1 and P2 have an A01 number and no identity number, so pension records find them; P3
        // and P4 are the reverse, for the medical files. P3 holds both forms of one number: 440303
        // 820417 263 becomes 440303 19820417 263 plus the check digit 4. The medical files name
        // him by the short form.
        run("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,PrsA01Code,boolA01,PrsCode,PrsCode18,boolA04) values "
            "('P1','孙一','U0815','甲公司','在职','20000001','1','',null,'0'),"
            "('P2','周二','U0815','甲公司','在职','20000002','1','',null,'0'),"
            "('P3','钱三','U0815','甲公司','在职','','0','440303820417263','440303198204172634','1'),"
            "('P4','吴四','U0815','甲公司','在职','','0','130104198805232017','130104198805232017','1')");
    }
}

}  // namespace receive_tools_test

using namespace receive_tools_test;

// Qt Test runs the private slots one by one, with init and cleanup around each, and once per row
// where a slot has a matching _data function. The database is the one member they share, and it
// never outlives a single run.
class TestReceiveTools : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private slots:
    // Since the database is new for each run, tests may count whole tables without a filter, and
    // rows received by one test cannot raise the overwrite question in another.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        tools::SetToolClock({});
    }
    // Called after a failed test as well. The file prompt and the clock are set outside this
    // object, so without the reset a scripted file name or date would carry over into the next
    // test.
    void cleanup()
    {
        SetOpenFileNamePrompt({});
        tools::SetToolClock({});
        db.reset();
    }

    // The token has to match byte for byte: a trailing line break, another case or an empty file
    // each refuse the start.
    void start_tokens_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Yes") << QByteArray("Yes") << true;
        QTest::newRow("Yes and a line break") << QByteArray("Yes\r\n") << false;
        QTest::newRow("yes") << QByteArray("yes") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void start_tokens()
    {
        QFETCH(QByteArray, token);
        QFETCH(bool, opens);
        ScriptedMessages msgs;
        writeDeployIni(*db);
        writeToken(token);
        // Both tools run the same table of tokens. The second needs the token written again,
        // because a successful start of the first has removed the file.
        for (const ReceiveTool tool : {ReceiveTool::Pension, ReceiveTool::Medical}) {
            if (tool == ReceiveTool::Medical)
                writeToken(token);
            std::unique_ptr<TfrmA01RecvData_SJZ> w = StartReceiveTool(tool);
            QCOMPARE(bool(w), opens);
            // The file's presence is the opposite of the result: a start that opens takes the
            // token away, a refused one leaves it where it was.
            QCOMPARE(QFile::exists(handoff::ReceiveFilePath()), !opens);
            if (w) {
                QCOMPARE(w->Caption(), tool == ReceiveTool::Pension ? QStringLiteral("市养老保险接收数据")
                                                                    : QStringLiteral("市医疗保险接收数据"));
                // started again at once: no token, silent end
                QVERIFY(!StartReceiveTool(tool));
            }
        }
        // Refused tokens end without a message box, so the count stays 0 for every row of the
        // table.
        QCOMPARE(msgs.count(), 0);
        // no token file at all
        QFile::remove(handoff::ReceiveFilePath());
        // A missing file is treated like a wrong token: no window and no message.
        QVERIFY(!StartReceiveTool(ReceiveTool::Pension));
        QCOMPARE(msgs.count(), 0);
    }

    void connection_settings()
    {
        ScriptedMessages msgs;
        // without ConnTimeOut: the ten-second default
        writeDeployIni(*db, QString());
        // The token is written before this start and again before the next one, as the success in
        // between consumes it.
        writeToken("Yes");
        // The window is a temporary and is destroyed at the end of this statement; only the fact
        // that it opened matters here.
        QVERIFY(StartReceiveTool(ReceiveTool::Pension));
        QCOMPARE(msgs.count(), 0);
        // a time-out that is no number: the start message, no window, the token kept
        writeDeployIni(*db, QStringLiteral("ConnTimeOut=ten\r\n"));
        writeToken("Yes");
        QVERIFY(!StartReceiveTool(ReceiveTool::Pension));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("主数据库连接失败！请更改配置参数后继续。"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        QVERIFY(QFile::exists(handoff::ReceiveFilePath()));
        // an older database: the version message
        writeDeployIni(*db);
        QVERIFY(tools::ConnectMainDatabase());
        // Version 1.99 has to stay below the program's own schema version for this case to work.
        run("update A_Version set Version='1.99'");
        // No new token is needed: the one written for the failed connection is still there, and
        // this refusal leaves it in place again.
        QVERIFY(!StartReceiveTool(ReceiveTool::Pension));
        QCOMPARE(msgs.last().text, QStringLiteral("数据库版本低于程序版本，请先运行主程序升级数据库！"));
        QVERIFY(QFile::exists(handoff::ReceiveFilePath()));
        // Connects again before the next statement, which puts the program's own version back into
        // the table.
        QVERIFY(tools::ConnectMainDatabase());
        run("update A_Version set Version=?", {QString::fromLatin1(kCurrentSchemaVersion)});
    }

    void a_local_database_is_never_made()
    {
        // The missing file case exists only for the local database; with a server there is no file
        // whose absence could be checked.
        if (db->isPostgres())
            QSKIP("a local database file");
        ScriptedMessages msgs;
        QFile f(DeployIniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[DataBase]\r\nDataBaseName=missing.db\r\n");
        // Closed by hand because f lives until the end of the test, and the settings must be on
        // disk before the connect below reads them.
        f.close();
        QString why;
        // A failed result alone would not be enough. SQLite by default creates a missing file when
        // it opens one, so the next check makes sure that no empty database was left behind.
        QVERIFY(!tools::ConnectMainDatabase(&why));
        QVERIFY(!QFile::exists(LocalDatabasePath(QStringLiteral("missing.db"))));
        // the export tools' dialog tests without making one either
        TFrmToolDBLinkSet dlg;
        dlg.cmbDBType->setCurrentIndex(0);
        dlg.edtDB->setText(QStringLiteral("missing.db"));
        dlg.btnLinkTestClick();
        // Only the start and the end of the message are compared; the text between them is left
        // open.
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("数据库连接错误！\n")));
        QVERIFY(msgs.last().text.endsWith(QStringLiteral("\n请更改连接参数后重试！")));
        QVERIFY(!QFile::exists(LocalDatabasePath(QStringLiteral("missing.db"))));
        // The counter-check: the same dialog with the name of the existing test database must
        // succeed, so the failure above came from the file name and not from the other fields.
        dlg.edtDB->setText(QStringLiteral("corvane.db"));
        dlg.btnLinkTestClick();
        QCOMPARE(msgs.last().text, QStringLiteral("连接成功！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("系统提示"));
    }

    // Every login mode tests the database the dialog names, on the server too.
    void the_tools_dialog_tests_the_named_database()
    {
        // The counterpart of the local test above: login modes and a server name need a real
        // server.
        if (!db->isPostgres())
            QSKIP("a database server");
        ScriptedMessages msgs;
        const ConnectionSpec s = ConnectionSpec::fromString(db->connectionString());
        TFrmToolDBLinkSet dlg;
        dlg.cmbDBType->setCurrentIndex(1);
        // Host and port share one field as host:port, the same form as DataSource in the ini.
        dlg.edtServerName->setText(QStringLiteral("%1:%2").arg(s.host).arg(s.port));
        dlg.edtUser->setText(s.user);
        dlg.edtPass->setText(s.password);
        dlg.edtTimeOut->setValue(5);
        dlg.rad_2->setChecked(true);
        dlg.edtDB->setText(s.database);
        // First a link that must work, which shows that server, user and password are right before
        // the database name is changed.
        dlg.btnLinkTestClick();
        QCOMPARE(msgs.last().text, QStringLiteral("连接成功！"));
        dlg.edtDB->setText(QStringLiteral("corvane_no_such_database"));
        // Only the name is wrong now. A login mode that left the name out and reached the server's
        // default database would report success and fail here.
        for (QRadioButton* mode : {dlg.rad_2, dlg.rad_3}) {
            mode->setChecked(true);
            dlg.btnLinkTestClick();
            QVERIFY2(msgs.last().text.startsWith(QStringLiteral("数据库连接错误！")), qPrintable(msgs.last().text));
        }
    }

    void pension_tool_loads_and_saves()
    {
        ScriptedMessages msgs;
        seedLedger();
        writeDeployIni(*db);
        writeToken("Yes");
        std::unique_ptr<TfrmA01RecvData_SJZ> w = StartReceiveTool(ReceiveTool::Pension);
        QVERIFY(w);
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("dxBarManager1"));
        QStringList captions;
        // Hidden actions are left out, so the comparison covers what the clerk sees, including the
        // order of the buttons.
        for (QAction* a : bar->actions())
            if (a->isVisible())
                captions << a->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("修改保存"), QStringLiteral("退出(&X)")}));
        // Stands in for the file dialog: it ignores the parent and the text it is given and
        // returns the sample file at once, so the button click needs no user.
        SetOpenFileNamePrompt([](QWidget*, const QString&) { return TestDataPath(QStringLiteral("recv/pension_4.txt")); });
        w->cxButtonEdit1PropertiesButtonClick();
        QCOMPARE(w->lvRecv->model()->rowCount(), 4);
        QCOMPARE(w->labRecvCount->text(), QStringLiteral("4条"));
        w->tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("数据已保存成功！"));
        // The window lists four lines, yet the table ends up with two rows, one each for P1 and
        // P2. The unit code is expected in its eight-digit form.
        QCOMPARE(count("select count(*) from B_A01Recv where UnitInsurecode='00617204' and PayMonth='202503'"), 2);
        QCOMPARE(count("select count(*) from B_A01Recv where PrsID in ('P1','P2') and UnitID='U0815'"), 2);
        // The statistics are booked one month before the pay month: data for 202503 counts under
        // 202502.
        QCOMPARE(count("select count(*) from B_A01MonthStat where TheMonth='202502' and UnitID='U0815' and PrsCount=2"), 1);
        // again: the overwrite question; Cancel leaves the two rows
        msgs.answer(IDCANCEL);
        // The month and unit now have rows, so this save asks first. The first save found none and
        // went through without a question.
        w->tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("本月份该单位的保险数据已经接收，是否覆盖？"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        QCOMPARE(count("select count(*) from B_A01Recv"), 2);
        // OK replaces them
        msgs.answer(IDOK);
        // The count is still two after the OK: the old rows were removed before the new ones went
        // in, otherwise there would be four.
        w->tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("数据已保存成功！"));
        QCOMPARE(count("select count(*) from B_A01Recv"), 2);
        // The test never fills in the search fields itself, so the month and unit code checked
        // below were put there by the window.
        w->btnSearchClick();
        QCOMPARE(w->edtPayMonth->text(), QStringLiteral("202503"));
        QCOMPARE(w->edtInsurecode->text(), QStringLiteral("00617204"));
    }

    // The agency writes a month count after a blank: the pension tool reads
    // it (the city window does not). A removal is confirmed only when every
    // received row of the batch found its person: an unmatched row may be the
    // person whose removal is pending.
    void pension_blank_month_count_and_removals_held_while_unmatched()
    {
        ScriptedMessages msgs;
        TempProgramFolder folder;
        seedLedger();
        {
            const SetupRows setup;
            run("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,PrsA01Code,boolA01) values "
                "('P5','郑五','U0815','甲公司','在职','20000005','1')");
        }
        // Two pending removals that spell "not set" differently: P2 has boolEffect '0' and
        // boolCancel null, P5 the other way round. Null and '0' have to count alike in both
        // columns.
        run("insert into B_A01PrsChange (UnitID,PrsID,PrsName,UnitInsureCode,AddDelType,boolEffect,boolCancel) values "
            "('U0815','P2','周二','00617204','减少','0',null),('U0815','P5','郑五','00617204','减少',null,'0')");
        // Builds one fixed-width record. The widths are 6+6 for unit and month, 8+8+8 for number,
        // second code and name, 9+9 for two figures, 2 for the months, 9 blanks, 9+9+9 for three
        // figures and 1+1 at the end, 94 in all. The code must be 8 bytes and the months 2, or
        // every later field shifts.
        const auto rec94 = [](const QByteArray& code, const QByteArray& months) {
            return QByteArray("617204" "202503") + code + "E0000001" + QByteArray("WANG").leftJustified(8) +
                   QByteArray("3000").rightJustified(9) + QByteArray("3000").rightJustified(9) + months + QByteArray(9, ' ') +
                   QByteArray("600").rightJustified(9) + QByteArray("240").rightJustified(9) + QByteArray("0").rightJustified(9) +
                   "1" " ";
        };
        // P2's row carries a number the ledger does not know
        const QByteArray file = rec94("00000000", "01") + "\r\n" + rec94("20000001", " 3") + "\r\n" +
                                rec94("20000009", "01") + "\r\n" + rec94("99999999", "01");
        // Guards the layout above; all parts but the two arguments have a fixed width, so one
        // sample stands for the four records.
        QCOMPARE(rec94("20000001", " 3").size(), 94);
        folder.writeFile(QStringLiteral("p.txt"), file);
        // the city window: digits only
        {
            // The block ends the first window before the second is made. It refuses the whole file
            // because of the one blank in " 3", so not even the good records are listed.
            TfrmA01RecvData_SJZ city;
            city.Create();
            city.LoadFile(folder.file(QStringLiteral("p.txt")));
            QVERIFY2(msgs.last().text.startsWith(QStringLiteral("文件格式错误！")), qPrintable(msgs.last().text));
            QCOMPARE(city.lvRecv->model()->rowCount(), 0);
        }
        // Built directly instead of through StartReceiveTool, so neither settings nor a token are
        // needed, but Create has to be called before a file is loaded.
        TfrmPensionRecvMain w;
        w.Create();
        w.LoadFile(folder.file(QStringLiteral("p.txt")));
        QCOMPARE(w.lvRecv->model()->rowCount(), 4);
        w.tbSaveClick();
        QVERIFY2(msgs.last().text.startsWith(QStringLiteral("接收的人员与系统人员台帐部分对应不上")), qPrintable(msgs.last().text));
        // The matched row is stored although the message complains, and " 3" is read as 3. The
        // month therefore counts as received from here on.
        QCOMPARE(count("select count(*) from B_A01Recv where PrsID='P1' and MonthCount=3"), 1);
        // neither removal confirmed while the row of 20000009 has no person
        QCOMPARE(count("select count(*) from B_A01PrsChange where coalesce(boolSucceed,'0')='1'"), 0);
        // the clerk mends the ledger and receives again
        run("update E_UnitPerson set PrsA01Code='20000009' where PrsID='P2'");
        // Queued before the save because the first, partly matched receipt already stored this
        // month, so the overwrite question comes up.
        msgs.answer(IDOK);
        w.tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("数据已保存成功！"));
        // P2 is still listed by the agency: his removal is not confirmed; P5's is
        QCOMPARE(text("select coalesce(boolSucceed,'0') from B_A01PrsChange where PrsID='P2'"), QStringLiteral("0"));
        // P5 appears in no record and every number now has its person, so his absence is taken as
        // a completed removal.
        QCOMPARE(text("select boolSucceed from B_A01PrsChange where PrsID='P5'"), QStringLiteral("1"));
    }

    // The same rule in the medical tool's receipt.
    void medical_removals_held_while_unmatched()
    {
        // Calls parser and receipt without a window, so no settings, token or message script is
        // needed.
        seedLedger();
        run("insert into B_A04PrsChange (UnitID,PrsID,PrsName,UnitInsureCode,AddDelType,boolEffect,boolCancel) values "
            "('U0815','P4','吴四','4400912','减少','0',null)");
        // The first line is a heading and is not received. In a record the second field is the
        // insurance number, the third the unit code and the fourth the identity number. The last
        // number here is in no ledger row, and P4, whose removal is pending, is not listed.
        piperecv::Result r = piperecv::ParsePipeRecvFile("head\r\n1|M1|4400912|440303820417263\r\n1|M9|4400912|110101199001011234");
        recv::ReceiptOutcome out = recv::ReceivePipeFile(r.rows, QStringLiteral("202506"), false);
        QVERIFY2(out.ok, qPrintable(out.error));
        // The receipt is ok even with a person it could not match; the caller has to look at
        // mismatch to learn of it.
        QCOMPARE(int(out.mismatch.received.size()), 1);
        QCOMPARE(text("select coalesce(boolSucceed,'0') from B_A04PrsChange where PrsID='P4'"), QStringLiteral("0"));
        r = piperecv::ParsePipeRecvFile("head\r\n1|M1|4400912|440303820417263");
        // True confirms the overwrite, needed because the first receipt left rows for 202506. All
        // rows match this time, so P4's absence confirms his removal.
        out = recv::ReceivePipeFile(r.rows, QStringLiteral("202506"), true);
        QVERIFY2(out.ok && out.mismatch.empty(), qPrintable(out.error));
        QCOMPARE(text("select boolSucceed from B_A04PrsChange where PrsID='P4'"), QStringLiteral("1"));
    }

    void medical_tool_loads_and_saves()
    {
        ScriptedMessages msgs;
        seedLedger();
        // A pending addition for P3, which the received file is to confirm further down.
        run("insert into B_A04PrsChange (UnitID,PrsID,PrsName,UnitInsureCode,AddDelType,boolEffect,boolCancel) values "
            "('U0815','P3','钱三','4400912','增加','0',null)");
        writeDeployIni(*db);
        writeToken("Yes");
        // The clock has to be set before the start, because the month field is already filled when
        // the window opens. Two months on from December 2026 crosses the year: 12 + 2 = 14 gives
        // 202702.
        tools::SetToolClock([] { return QDate(2026, 12, 9); });
        std::unique_ptr<TfrmA01RecvData_SJZ> base = StartReceiveTool(ReceiveTool::Medical);
        // The cast gives null both for a window of another class and for a refused start, so one
        // check covers the two. The base pointer keeps the ownership; w only borrows.
        auto* w = qobject_cast<TfrmMedicalRecvMain*>(base.get());
        QVERIFY(w);
        QCOMPARE(w->edtTheMonth->text(), QStringLiteral("202702"));
        QCOMPARE(w->edtInsureType->text(), QStringLiteral("A04"));
        QCOMPARE(w->lvRecv->model()->columnCount(), 17);
        // Columns count from 0, so 15 is the last but one of the 17. It is also the place of the
        // base figure in a pipe record, as the refusal rows below use it.
        QCOMPARE(w->lvRecv->model()->headerData(15, Qt::Horizontal).toString(), QStringLiteral("缴费基数"));
        SetOpenFileNamePrompt([](QWidget*, const QString&) { return TestDataPath(QStringLiteral("recv/medical_4.txt")); });
        w->cxButtonEdit1PropertiesButtonClick();
        QCOMPARE(w->lvRecv->model()->rowCount(), 3);
        QCOMPARE(w->labRecvCount->text(), QStringLiteral("3条"));
        // no month: nothing written
        w->edtTheMonth->clear();
        w->tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请输入保险月份！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        w->edtTheMonth->setText(QStringLiteral("2025-6"));
        w->tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保险月份格式不正确，应为yyyyMM！"));
        // Checked once for both refusals: neither the empty month nor 2025-6 may have written a
        // row.
        QCOMPARE(count("select count(*) from B_A04Recv"), 0);

        w->edtTheMonth->setText(QStringLiteral("202506"));
        w->tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("数据已保存成功！"));
        QCOMPARE(count("select count(*) from B_A04Recv where PayMonth='202506' and UnitInsurecode='4400912'"), 2);
        QCOMPARE(count("select count(*) from B_A04Recv where UnitID='U0815' and PrsID in ('P3','P4')"), 2);
        // A record without a base is stored with null, not with 0.
        QCOMPARE(count("select count(*) from B_A04Recv where BasePay is null"), 1);
        QCOMPARE(text("select PrsCode from B_A04Recv where PrsID='P3'"), QStringLiteral("440303820417263"));
        // Both rows leave the payment columns null, so a reader can tell "not delivered" from an
        // amount of zero.
        QCOMPARE(count("select count(*) from B_A04Recv where PrsPay is null and UnitPay is null and UnitJoin is null"), 2);
        // As with the pension data, the statistics belong to the month before: 202506 counts under
        // 202505.
        QCOMPARE(count("select count(*) from B_A04MonthStat where TheMonth='202505' and UnitID='U0815' and PrsCount=2"), 1);
        // the pending addition succeeded at the agency
        QCOMPARE(text("select boolSucceed from B_A04PrsChange where PrsID='P3'"), QStringLiteral("1"));
        // The confirmation also copies the agency's insurance number into the change row.
        QCOMPARE(text("select PrsInsurecode from B_A04PrsChange where PrsID='P3'"), QStringLiteral("M0000001"));
        w->btnSearchClick();
        QCOMPARE(w->qryRecv->RecordCount(), 2);
    }

    void medical_unmatched_rows_show_the_panel()
    {
        ScriptedMessages msgs;
        TempProgramFolder folder;
        seedLedger();
        writeDeployIni(*db);
        // The first record names somebody who is in no ledger row; the second is P3 by his short
        // number.
        const QByteArray file = "head\r\n1|M9|4400912|110101199001011234|ic|e|无名\r\n1|M0000001|4400912|440303820417263\r\n";
        folder.writeFile(QStringLiteral("m.txt"), file);
        TfrmMedicalRecvMain w;
        w.Create();
        w.LoadPipeFile(folder.file(QStringLiteral("m.txt")));
        w.edtTheMonth->setText(QStringLiteral("202506"));
        w.tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("接收的人员与系统人员台帐部分对应不上或者没有所在单位，\r\n"
                                                  "请核查原因(人员台帐保险编号错误、新增未确认)并更改后，重新接收！"));
        // isHidden is asked because the window itself is never shown: isVisible would be false for
        // the panel in either case.
        QVERIFY(!w.pnlNoPrs->isHidden());
        QCOMPARE(w.grdNoPrs->rowCount(), 1);
        QCOMPARE(w.grdNoPrs->item(0, 0)->text(), QStringLiteral("110101199001011234"));
        // One unmatched person holds back the statistics for the whole batch, while both received
        // rows, the unmatched one included, are stored.
        QCOMPARE(count("select count(*) from B_A04MonthStat"), 0);
        QCOMPARE(count("select count(*) from B_A04Recv"), 2);
    }

    // Each row gives the records after the heading, the month and how the error has to begin. The
    // comparison is by prefix, so an entry may stop early, as the negative base does.
    void medical_refusals_write_nothing_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("error");
        // The blank line counts in the numbering: the differing unit code stands in the second
        // record but on the third line, and the message says 3.
        QTest::newRow("another unit code")
            << QByteArray("1|M1|4400912|440303820417263\r\n\r\n1|M2|4400913|130104198805232017") << "202506"
            << QStringLiteral("第3条记录的单位编码“4400913”与第一条记录不同，没有接收任何数据！");
        // Converted to GBK because the figure contains a Chinese character, which the message must
        // show again unharmed. Twelve bars after the identity number put it in field 15, counted
        // from 0.
        QTest::newRow("a base that is no number") << ToGbk(QStringLiteral("1|M1|4400912|440303820417263||||||||||||5200元")) << "202506"
                                                  << QStringLiteral("第1条记录的缴费基数“5200元”不是数字，没有接收任何数据！");
        QTest::newRow("a negative base") << QByteArray("1|M1|4400912|440303820417263||||||||||||-1") << "202506"
                                         << QStringLiteral("第1条记录的缴费基数“-1”");
        // A plain conversion to double would accept 1e3 as 1000, so the notation has to be refused
        // on its own.
        QTest::newRow("a base with an exponent") << QByteArray("1|M1|4400912|440303820417263||||||||||||1e3") << "202506"
                                                 << QStringLiteral("第1条记录的缴费基数“1e3”不是数字，没有接收任何数据！");
        // A valid number, but with a third decimal it is refused with its own message instead of
        // being rounded to 12.35 or cut to 12.34.
        QTest::newRow("a base with three decimals")
            << QByteArray("1|M1|4400912|440303820417263||||||||||||12.345") << "202506"
            << QStringLiteral("第1条记录的缴费基数“12.345”最多只能有两位小数，没有接收任何数据！");
        QTest::newRow("no month") << QByteArray("1|M1|4400912|1") << "" << QStringLiteral("请输入保险月份！");
        // Six digits are not enough: 202513 has the right length, but there is no month 13.
        QTest::newRow("month no yyyyMM") << QByteArray("1|M1|4400912|1") << "202513"
                                         << QStringLiteral("保险月份格式不正确，应为yyyyMM！");
        QTest::newRow("no unit code at all") << QByteArray("1|M1||1") << "202506"
                                             << QStringLiteral("接收数据中没有单位编码，没有接收任何数据！");
    }
    void medical_refusals_write_nothing()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, month);
        QFETCH(QString, error);
        seedLedger();
        // An older row of the same unit and month serves as a probe for the refusals below.
        run("insert into B_A04Recv (UnitInsurecode,PayMonth,PrsName) values ('4400912','202506','旧')");
        const piperecv::Result r = piperecv::ParsePipeRecvFile("head\r\n" + lines);
        // The overwrite is confirmed on purpose, so a receipt that cleared the month before
        // checking its input would lose the older row.
        const recv::ReceiptOutcome out = recv::ReceivePipeFile(r.rows, month, true);
        QVERIFY(!out.ok);
        QVERIFY2(out.error.startsWith(error), qPrintable(out.error));
        QCOMPARE(count("select count(*) from B_A04Recv"), 1);
    }

    // The month already received without the overwrite confirmed: nothing
    // written; an 18-digit number with a small x links in capitals.
    void medical_month_claim_and_small_x()
    {
        seedLedger();
        // The ledger holds the capital X in both number columns, while the record below ends in a
        // small x, so a plain comparison would not find P4.
        run("update E_UnitPerson set PrsCode='11010119900101123X', PrsCode18='11010119900101123X' where PrsID='P4'");
        const piperecv::Result r = piperecv::ParsePipeRecvFile("head\r\n1|M1|4400912|11010119900101123x");
        recv::ReceiptOutcome out = recv::ReceivePipeFile(r.rows, QStringLiteral("202506"), false);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(text("select PrsID from B_A04Recv"), QStringLiteral("P4"));
        // The same rows again without confirmation: alreadyReceived tells the caller to ask, and
        // the stored row stays as it was.
        out = recv::ReceivePipeFile(r.rows, QStringLiteral("202506"), false);
        QVERIFY(out.alreadyReceived);
        QCOMPARE(count("select count(*) from B_A04Recv"), 1);
    }
};

CORVANE_TEST_MAIN(TestReceiveTools)
#include "test_receive_tools.moc"
