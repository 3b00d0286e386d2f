/*
 * Drives the insurance windows and their search and send functions as a clerk would: a test
 * inserts rows, fills the edit fields, calls the click handlers directly, and checks messages,
 * grids and tables. ScriptedMessages takes the place of message boxes, so answers are queued
 * before the click that asks for them. Every test gets a new database and a reset operator. Where
 * a window loads rows and then saves them, the order of the clicks matters, since saving works on
 * what was loaded.
 */
#include "forms/grid/data_grid.h"
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/recv_checks.h"
#include "insurance/logic/recv_search.h"
#include "insurance/logic/send_data.h"
#include "insurance/windows/a01_recv_data.h"
#include "insurance/windows/a01_recv_data_check.h"
#include "insurance/windows/a01_recv_data_sjz.h"
#include "insurance/windows/a01_send_data_modify.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

namespace {

QString value(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toString(); }
// A null or missing result becomes 0, so a count of 0 and an absent value look alike here.
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

// The statement is printed when it fails. The return leaves this helper only, so the test goes on
// without those rows.
void exec(const QString& sql, const SqlParams& p = {}) { QVERIFY2(SetupExec(sql, p), qPrintable(sql)); }

}  // namespace

class TestRecvWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // LoginOperator points at this member while a test runs. It has to outlive the windows a test
    // creates, which a variable local to init would not.
    TOperator op;

private slots:
    // Runs once before the first test. The low iteration count keeps hashing quick for the login
    // below, and the module windows have to be registered before OpenModule can find them by key.
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        LoginOperator = &op;
        // Operator details are global, so they are put back to defaults here; otherwise the login
        // made by one test would carry over into the next.
        OperatorInfo = TOperatorInfo();
        // Switched off before a main window is created, since the key test expects that no message
        // at all appears.
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
    }
    // The global pointer is cleared first, so nothing refers to the operator while the database is
    // being closed.
    void cleanup()
    {
        LoginOperator = nullptr;
        db.reset();
    }

    void the_keys_open_their_windows()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        // The login comes before the main window is constructed, so the window starts with an
        // operator already signed in.
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main w;
        w.show();
        // Key and expected class. Area suffixes do not all have a class of their own: SouZhou and
        // HangZhou share the plain window, while SJZ has separate ones.
        const QList<QPair<const char*, const char*>> keys{
            {"frmA01RecvData", "TfrmA01RecvData"},
            {"frmA01RecvData_SouZhou", "TfrmA01RecvData"},
            {"frmA01RecvData_HangZhou", "TfrmA01RecvData"},
            {"frmA01RecvData_SJZ", "TfrmA01RecvData_SJZ"},
            {"frmA01RecvDataCheck", "TfrmA01RecvDataCheck"},
            {"frmA01RecvDataCheck_SouZhou", "TfrmA01RecvDataCheck"},
            {"frmA01RecvDataCheck_HangZhou", "TfrmA01RecvDataCheck"},
            {"frmA01RecvDataCheck_SJZ", "TfrmA01RecvDataCheck_SJZ"},
            {"frmA02RecvData", "TfrmA02RecvData"},
            {"frmA02RecvDataCheck", "TfrmA02RecvDataCheck"},
            {"frmRecvDataUnitFeeCheck", "TfrmRecvDataUnitFeeCheck"},
            {"frmA01SendDataModify", "TfrmA01SendDataModify"},
            {"frmA01SendDataModify_SJZ", "TfrmA01SendDataModify_SJZ"},
            {"frmA01SendDataModify_SJZPrs", "TfrmA01SendDataModify_SJZPrs"},
            {"frmA01RecvDataSearch", "TfrmA01RecvDataSearch"},
        };
        for (const auto& k : keys) {
            w.OpenModule(&w, QLatin1String(k.first));
            // The window just opened is taken to be the active one, so this also fails if opening
            // a key leaves an earlier window in front.
            QMdiSubWindow* sub = w.findChild<QMdiArea*>()->activeSubWindow();
            QVERIFY2(sub, k.first);
            // className comes from the meta-object of the actual type, so a window class without
            // Q_OBJECT would report its base class and fail here.
            QCOMPARE(QString::fromLatin1(sub->widget()->metaObject()->className()), QLatin1String(k.second));
        }
        QCOMPARE(msgs.count(), 0);
        // A second key re-targets the open window's area.
        w.OpenModule(&w, QStringLiteral("frmA01RecvData_HangZhou"));
        auto* recv = qobject_cast<TfrmA01RecvData*>(w.findChild<QMdiArea*>()->activeSubWindow()->widget());
        QVERIFY(recv);
        QCOMPARE(QString::fromLatin1(recv->metaObject()->className()), QStringLiteral("TfrmA01RecvData"));
        // The key's suffix after the underscore arrives in the area field, although the same class
        // was opened earlier under other keys.
        QCOMPARE(recv->edtArea->text(), QStringLiteral("HangZhou"));
    }

    void city_file_window_loads_and_saves()
    {
        ScriptedMessages msgs;
        exec("insert into E_UnitInfo (UnitID,UnitName,boolA01,UnitA01Code) values ('U001','甲公司','1','00731205')");
        // The file's three inner records need a person each under the account 00731205, so the
        // numbers here have to agree with those in city_5.txt.
        for (const char* code : {"10000001", "10000002", "10000003"})
            exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,PrsA01Code,boolA01) "
                                "values (?,'某','U001','甲公司','在职',?,'1')"),
                 {QStringLiteral("P") + QLatin1String(code), QLatin1String(code)});
        TfrmA01RecvData_SJZ form;
        form.Create();
        form.LoadFile(TestDataPath(QStringLiteral("recv/city_5.txt")));
        // The list shows all five records of the file, while saving stores the three inner ones.
        QCOMPARE(form.lvRecvModel->rowCount(), 5);
        QCOMPARE(form.labRecvCount->text(), QStringLiteral("5条"));
        form.tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("数据已保存成功！"));
        QCOMPARE(count("select count(*) from B_A01Recv"), 3);
        // The answer is queued before the second save, because the overwrite question is asked
        // inside that click.
        msgs.answer(IDOK);
        form.tbSaveClick();
        // Messages count from 0: index 0 is the success message of the first save and index 1 the
        // question of the second.
        QCOMPARE(msgs.shown()[1].text, QStringLiteral("本月份该单位的保险数据已经接收，是否覆盖？"));
        QCOMPARE(count("select count(*) from B_A01Recv"), 3);
        // One unit gives one statistics row for the month before 202407, and saving twice does not
        // add another.
        QCOMPARE(count("select count(*) from B_A01MonthStat where TheMonth='202406'"), 1);

        // A format error loads nothing.
        TempProgramFolder folder;
        QByteArray bad = QByteArray(93, '1');
        // Six characters replace six, so the length stays 93 and the letter in the leading digits
        // is what differs from a line made of digits alone.
        bad.replace(0, 6, "00A001");
        folder.writeFile(QStringLiteral("bad.txt"), bad);
        form.LoadFile(folder.file(QStringLiteral("bad.txt")));
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("文件格式错误！")));
        // The five records loaded before are cleared as well, so a refused file cannot leave older
        // records ready to be saved.
        QCOMPARE(form.lvRecvModel->rowCount(), 0);
    }

    // A small file whose two cells lie in A1 and XFD100000 is refused with
    // the too-large message; the window keeps its sheet and receives nothing.
    void a_sparse_sheet_is_refused()
    {
        ScriptedMessages msgs;
        TfrmA01RecvData form;
        form.Create();
        form.edtInsureType->setText(QStringLiteral("A01"));
        // Stands in for the file dialog, which would otherwise wait for a user. The hook is
        // global, so it is cleared again right after the click.
        SetOpenFileNamePrompt([](QWidget*, const QString&) { return TestDataPath(QStringLiteral("sheets/sparse.xlsx")); });
        form.cxButtonEdit1PropertiesButtonClick();
        SetOpenFileNamePrompt({});
        QCOMPARE(msgs.last().text, QStringLiteral("文件太大，不能读取！"));
        QVERIFY(form.cxButtonEdit1->text().isEmpty());
        // A grid stretched to the far cell would have 16384 x 100000 = 1,638,400,000 cells.
        // Staying below 100000 shows it was not resized before the refusal. The product is formed
        // in 64 bits.
        QVERIFY(qint64(form.ssExcel->rowCount()) * form.ssExcel->columnCount() < 100000);
        // A valid month is entered so that the save is not stopped by an empty month field; with
        // no sheet loaded there is still nothing to store.
        form.edtMonth->setText(QStringLiteral("202501"));
        form.tbSaveClick();
        QCOMPARE(count("select count(*) from B_A01Recv"), 0);
    }

    void city_check_with_a_difference_marks_nothing()
    {
        ScriptedMessages msgs;
        exec("insert into E_UnitInfo (UnitID,UnitName) values ('U001','甲'),('U002','乙')");
        // boolBoon is '0' for one list and null for the other. Both have to be treated alike,
        // which the final count of 2 confirms.
        exec("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,boolBoon) values ('W1','U001','202406','0'),"
             "('W2','U002','202406',null)");
        exec("insert into B_MonthWage (WageListID,UnitID,PrsID,PrsName,TheMonth,UnitA01Fee,PrsA01Fee) values "
             "('W1','U001','P1','甲一','202406',100,40),('W2','U002','P2','乙一','202406',200,80)");
        // Amounts received in 202407 are compared with wages of 202406. P1 agrees in both amounts;
        // P2 differs by one cent, 80 against 79.99.
        exec("insert into B_A01Recv (PayMonth,PrsID,UnitPay,PrsPay) values ('202407','P1',100,40),('202407','P2',200,79.99)");
        TfrmA01RecvDataCheck_SJZ form;
        form.Create();
        form.show();
        form.edtSendMonth->setText(QStringLiteral("202407"));
        form.edtTheMonth->setText(QStringLiteral("202406"));
        form.btnLoadWageDataToSendClick();
        // Loading copies the received amounts into the chk columns of the wage rows, and the check
        // on saving compares those.
        QCOMPARE(value("select chkPrsA01Fee from B_MonthWage where PrsID='P2'").toDouble(), 79.99);
        form.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("存在差额不为0的数据，不能审核通过，\r\n请查证后重新接收数据，并再次进行核对!"));
        // One cent in W2 blocks W1 too, although W1 agrees: the lists are marked together or not
        // at all.
        QCOMPARE(count("select count(*) from B_WageListOrgin where boolA01Check='1'"), 0);
        exec("update B_A01Recv set PrsPay=80 where PrsID='P2'");
        // Loading again is needed after the correction, because the chk column still holds 79.99
        // until then.
        form.btnLoadWageDataToSendClick();
        form.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("核对保存完成!"));
        QCOMPARE(count("select count(*) from B_WageListOrgin where boolA01Check='1'"), 2);
    }

    void unit_fee_check_saves_and_drops_the_checked_rows()
    {
        ScriptedMessages msgs;
        exec("insert into E_UnitInfo (UnitID,UnitName,UnitA01Code) values ('U001','甲','7312'),('U002','乙','9999')");
        exec("insert into B_WageListOrgin (WageListID,UnitID,A01InsureMonth) values ('W1','U001','202407'),"
             "('W2','U002','202407')");
        exec("insert into B_MonthUnitFee (WageListID,UnitID,UnitA01Fee,chkUnitA01Fee,UnitA02Fee) values "
             "('W1','U001',100.10,100.30,5),('W2','U002',1,1,1)");
        TfrmRecvDataUnitFeeCheck form;
        form.Create();
        // Saving before anything is loaded must answer with a message and not mark rows.
        form.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("单位编号对应的接收月份没有单位列表或者已审核处理!"));
        // "73" is only the beginning of the unit code 7312, so part of a code is enough to find
        // W1, while 9999 is left out.
        form.edtUnitInsureCode->setText(QStringLiteral("73"));
        form.edtSendMonth->setText(QStringLiteral("202407"));
        form.btnLoadWageDataToSendClick();
        // This button stores the differences and bbSaveClick below marks the rows as checked, so
        // the differences are read between the two.
        form.btnSaveClick();
        // Checked amount minus own amount: 100.30 - 100.10 = 0.20.
        QCOMPARE(MoneyFromVariant(GetValue(QStringLiteral("select UBKA01Fee from B_MonthUnitFee where WageListID='W1'"))).toString(2),
                 QStringLiteral("0.20"));
        // No checked A02 amount was given, so its difference stays null and not -5. The total UBK2
        // still comes to 0.20, so the null part does not make the sum null.
        QVERIFY(GetValue(QStringLiteral("select UBKA02Fee from B_MonthUnitFee where WageListID='W1'")).isNull());
        QCOMPARE(MoneyFromVariant(GetValue(QStringLiteral("select UBK2 from B_MonthUnitFee where WageListID='W1'"))).toString(2),
                 QStringLiteral("0.20"));
        form.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("核对保存完成!"));
        QCOMPARE(value("select boolCheck from B_MonthUnitFee where WageListID='W1'"), QStringLiteral("1"));
        // W2 was outside the loaded selection and stays unmarked. value turns its null into an
        // empty string.
        QVERIFY(value("select boolCheck from B_MonthUnitFee where WageListID='W2'").isEmpty());
        // Rows marked as checked leave the list, so the window has nothing left to check for this
        // selection.
        QVERIFY(form.qryFee->IsEmpty());
    }

    void ledger_send_data_and_upload_file()
    {
        ScriptedMessages msgs;
        TempProgramFolder folder;
        exec("insert into E_UnitInfo (UnitID,UnitName,UnitA01Code) values ('U001','甲','00458213'),('U002','乙','00458299')");
        // P1 has a personal code, P2 an empty one, and P3 belongs to the other account. P1 and P2
        // are loaded, but only P1 can go into the upload file.
        exec("insert into E_UnitPerson (PrsID,PrsName,UnitID,PrsA01Code,boolA01,A01Basic,A01UnitRate,A01PrsRate) values "
             "('P1','一','U001','306','1',4870.5,16,8),('P2','二','U001','','1',3000,16,8),"
             "('P3','三','U002','400','1',3000,16,8)");
        TfrmA01SendDataModify_SJZPrs form;
        form.Create();
        form.edtInsureCode->setText(QStringLiteral("00458213"));
        form.edtSendMonth->setText(QStringLiteral("202407"));
        form.btnLoadWageDataToSendClick();
        QCOMPARE(count("select count(*) from B_A01Send where SendMonth='202407'"), 2);
        // 4870.5 x 16% = 779.28.
        QCOMPARE(MoneyFromVariant(GetValue(QStringLiteral("select UnitA01Fee from B_A01Send where PrsID='P1'"))).toString(2),
                 QStringLiteral("779.28"));
        // Loaded again with overwrite: the same two rows.
        msgs.answer(IDOK);
        form.btnLoadWageDataToSendClick();
        QCOMPARE(count("select count(*) from B_A01Send where SendMonth='202407'"), 2);
        // a base typed in the list and still held goes into the file
        int p1 = -1;
        for (int r = 0; r < form.qrySend->RecordCount(); ++r)
            if (form.qrySend->Value(r, QStringLiteral("PrsA01Code")).toString() == QLatin1String("306"))
                p1 = r;
        QVERIFY(p1 >= 0);
        QVERIFY(form.grdSend->SetCellText(p1, form.grdSend->ColumnByField(QStringLiteral("A01Basic")), QStringLiteral("4900.25")));
        // The typed base is still held in the grid and not yet stored. WriteUploadFile has to
        // store it first, or the file would carry the old 4870.5.
        QVERIFY(form.grdSend->HasHeldEdits());
        QVERIFY(form.WriteUploadFile(folder.file(QStringLiteral("GZ.txt"))));
        QVERIFY(!form.grdSend->HasHeldEdits());
        QFile f(folder.file(QStringLiteral("GZ.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The account 00458213 loses its leading zeros, then come the month, the code 306 and the
        // base 4900.25, both filled up with zeros on the left, and a CR LF line end.
        QCOMPARE(f.readAll(), QByteArray("4582132024070000030600000000004900.25\r\n"));
        // P2 has no personal code and is counted as left out, so the message is shown as a warning
        // even though the file was written.
        QCOMPARE(msgs.last().text, QStringLiteral("成功形成上报文件共1人,另外1个人不存在个人编号，没有体现在上报文件中！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
    }

    // The send rows are written on leaving the row: a base typed is written
    // before the lists are read again; refused by name, the rows and the
    // edit stay.
    void send_rows_are_written_before_the_lists_are_read_again()
    {
        ScriptedMessages msgs;
        exec("insert into E_UnitInfo (UnitID,UnitName,UnitA01Code) values ('U001','甲','00458213')");
        exec("insert into E_UnitPerson (PrsID,PrsName,UnitID,PrsA01Code,boolA01,A01Basic,A01UnitRate,A01PrsRate) values "
             "('P1','一','U001','306','1',4870.5,16,8)");
        TfrmA01SendDataModify_SJZPrs form;
        form.Create();
        form.edtInsureCode->setText(QStringLiteral("00458213"));
        form.edtSendMonth->setText(QStringLiteral("202407"));
        form.btnLoadWageDataToSendClick();
        QCOMPARE(form.qrySend->RecordCount(), 1);
        const int basic = form.grdSend->ColumnByField(QStringLiteral("A01Basic"));
        // Eighteen digits are too many for the column. The grid accepts the text, and the refusal
        // comes when the row is written.
        QVERIFY(form.grdSend->SetCellText(0, basic, QStringLiteral("123456789012345678")));
        // Earlier messages are dropped, so the count of 1 covers the refresh alone.
        msgs.clear();
        form.RefreshLists();
        QCOMPARE(msgs.count(), 1);
        QVERIFY(form.grdSend->HasHeldEdits());
        // A held edit can be replaced by a value that fits, after which the next button stores it
        // before doing its own work.
        QVERIFY(form.grdSend->SetCellText(0, basic, QStringLiteral("4900.25")));
        form.btnPrsChangeAddClick();
        QVERIFY(!form.grdSend->HasHeldEdits());
        QCOMPARE(MoneyFromVariant(GetValue(QStringLiteral("select A01Basic from B_A01Send where PrsID='P1'"))).toString(2),
                 QStringLiteral("4900.25"));
    }

    void wage_send_data_leaves_out_unsubmitted_changes()
    {
        exec("insert into E_UnitInfo (UnitID,UnitName,UnitA01Code) values ('U001','甲','731205')");
        exec("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitA01Code,PrsA01Code) values "
             "('P1','一','U001','731205','11'),('P2','二','U001','731205','12'),('P3','三','U001','731205','13')");
        exec("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,boolBoon) values ('W1','U001','202406','0')");
        // P1 is the one that should pass. P2 has a removal with BoolDo '0', not yet submitted, and
        // P3 has a personal fee of 0; both are left out.
        exec("insert into B_MonthWage (WageListID,UnitID,PrsID,PrsName,TheMonth,WageMonth,A01Basic,UnitA01Fee,PrsA01Fee) values "
             "('W1','U001','P1','一','202406','202406',3000,480,240),('W1','U001','P2','二','202406','202406',3000,480,240),"
             "('W1','U001','P3','三','202406','202406',3000,480,0)");
        exec("insert into B_A01PrsChange (PrsID,TheMonth,AddDelType,BoolDo) values ('P2','202406','减少','0')");
        QString error;
        // 202407 is the month to send and 202406 the month of the wages it is drawn from, which
        // ends up in FromMonth.
        QVERIFY2(send::LoadSendData({{QStringLiteral("731205"), QString(), false}, QStringLiteral("202407"),
                                     QStringLiteral("202406"), send::Source::WageRows, false},
                                    &error),
                 qPrintable(error));
        QCOMPARE(count("select count(*) from B_A01Send"), 1);
        QCOMPARE(value("select PrsA01Code from B_A01Send"), QStringLiteral("11"));
        QCOMPARE(value("select UnitA01Code from B_A01Send"), QStringLiteral("731205"));
        QCOMPARE(value("select FromMonth from B_A01Send"), QStringLiteral("202406"));
    }

    void received_data_query_lays_months_out()
    {
        exec("insert into B_A01Recv (PrsInsureCode,PayMonth,BasePay) values ('A1','202401',1),('A1','202403',1),"
             "('A1','202407',1),('B2','202301',1)");
        recv::SearchConditions c;
        c.year = QStringLiteral("2024");
        const std::vector<recv::SearchLine> lines = recv::SearchReceived(c);
        // A1 has rows in 2024 and gets a line for every month, received or not, hence 12. B2 has
        // only 202301 and gives no lines for this year.
        QCOMPARE(int(lines.size()), 12);
        int received = 0;
        for (const recv::SearchLine& l : lines)
            received += l.received ? 1 : 0;
        QCOMPARE(received, 3);
        // Lines run in month order from 01, so index 2 is March, one of the three months received.
        QCOMPARE(lines[2].month, QStringLiteral("03"));
        QVERIFY(lines[2].received);
        QCOMPARE(count("select count(*) from d_month"), 12);
        // The year is cleared, so stoppedOnly is tested without it.
        c.stoppedOnly = true;
        c.year.clear();
        QVERIFY(recv::SearchReceived(c).empty());
        // Starting from new conditions drops stoppedOnly, which would otherwise still apply to the
        // next search.
        c = recv::SearchConditions();
        c.payMonth1 = QStringLiteral("202402");
        // 24 lines are two whole blocks of twelve: a starting month does not cut a block down to
        // the months from there on.
        QCOMPARE(int(recv::SearchReceived(c).size()), 24);
    }
};

CORVANE_TEST_MAIN(TestRecvWindows)
#include "test_recv_windows.moc"
