/*
 * Qt Test suite that drives the reminder, topic and work plan windows by calling their click
 * handlers directly, then reads the tables back to see what was written. Every test starts from
 * its own database and program folder and a logged-in operator, whose name marks the rows that
 * belong to the test. Dialogs are run by a lambda given to SetDialogRunner, which fills and saves
 * them while the click that opened them is still in progress. Message boxes go to
 * ScriptedMessages, so an answer has to be queued before the click that asks for it.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "system/windows/topic.h"
#include "system/windows/work_alert.h"
#include "system/windows/work_alert_popup.h"
#include "system/logic/work_alert_store.h"
#include "system/windows/work_gk.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "forms/base/date_edit.h"
#include "test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolBar>

namespace {
const QString kPass = QStringLiteral("pw");

int count(const QString& sql, const QVariantList& params = {}) { return GetValue(sql, params).toInt(); }
QString field(const QString& sql, const QVariantList& params = {}) { return GetFieldValue(sql, params, QString()); }
// ISO text for a date relative to today, so expectations do not age. With today at 2026-03-01,
// day(-1) gives 2026-02-28.
QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }
// An empty string becomes a null string variant, which lets a test row stand for a date that was
// never entered.
QVariant dayOrNull(const QString& d) { return d.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(d); }

// Inserts one reminder; opr is the operator it belongs to and deal may be null, "0" or "1".
// QVERIFY returns only from this helper, so after a failed insert the calling test is marked
// failed but still runs on.
void addAlert(const QString& title, const QString& begin, const QString& end, const QVariant& deal, const QString& opr)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkAlert (Title,Content,BeginDate,EndDate,boolDeal,ByOprName) "
                                      "values (?,'做事',?,?,?,?)"),
                       {title, dayOrNull(begin), dayOrNull(end), deal, opr}));
}
}  // namespace

// Qt Test runs the private slots in declaration order, calling init and cleanup around each test
// and around each row of a _data table.
class TestWorkWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // init sets a password and logs in for each test and each data row, so the cost of this
        // iteration count is paid every time.
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
        // A fixed address keeps the login independent of the machine running the tests.
        SetWorkstationAddressLookup([] { return QStringLiteral("10.0.0.8"); });
    }
    // The order matters: the database must exist before the password is stored, and the password
    // must be stored before the login that checks it.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_folder = std::make_unique<TempProgramFolder>();
        QVERIFY(SetOperatorPassword(QStringLiteral("admin"), kPass));
        TOperator op;
        op.FOprCode = QStringLiteral("admin");
        op.FPassword = kPass;
        QString message;
        QVERIFY(op.Login(message));
        // Read only after Login succeeds. This is the operator's name, not the login code, because
        // reminders and plans are matched on the name.
        m_me = OperatorInfo.OprName;
    }
    // The hooks outlive a test and hold lambdas that capture its local variables by reference, so
    // they are emptied here before another test could call them. Qt Test runs this after a failed
    // test too.
    void cleanup()
    {
        SetDialogRunner({});
        SetOpenFileNamePrompt({});
        SetShellOpenHandler({});
        m_folder.reset();
        m_db.reset();
    }

    void theListsOpenAsChildWindows()
    {
        ScriptedMessages msgs;
        Tfrm_main w;
        w.OpenModule(&w, QStringLiteral("frmWorkAlert"));
        w.OpenModule(&w, QStringLiteral("frmTopic"));
        w.OpenModule(&w, QStringLiteral("frmWorkGK"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 3);
        // subWindowList gives creation order by default, so index 0 is the first module opened and
        // index 2 the last.
        QVERIFY(qobject_cast<TfrmWorkGK*>(w.mdiArea()->subWindowList().at(2)->widget()));
        QVERIFY(qobject_cast<TfrmWorkAlert*>(w.mdiArea()->subWindowList().at(0)->widget()));
        QVERIFY(qobject_cast<TfrmTopic*>(w.mdiArea()->subWindowList().at(1)->widget()));
        QCOMPARE(msgs.count(), 0);
    }

    // The rows agree on this rule: an undealt reminder of the operator is due once its begin date
    // is today or earlier, or while its end date is today or later. A null date satisfies neither
    // half, so "no dates" is not due.
    void dueReminders_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QVariant>("deal");
        QTest::addColumn<bool>("mine");
        QTest::addColumn<bool>("due");
        // Null means not dealt with yet and must count the same as "0", which the next row but one
        // uses.
        const QVariant open = QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("began yesterday") << day(-1) << QString() << open << true << true;
        QTest::newRow("begins today") << day(0) << QString() << QVariant("0") << true << true;
        // Due through its end date alone: the beginning is three days off but the end is five days
        // off. The next row drops the end and is no longer due.
        QTest::newRow("ahead, not ended") << day(3) << day(5) << open << true << true;
        QTest::newRow("ahead, no end") << day(3) << QString() << open << true << false;
        QTest::newRow("no dates") << QString() << QString() << open << true << false;
        QTest::newRow("ended yesterday") << QString() << day(-1) << open << true << false;
        QTest::newRow("ends today") << QString() << day(0) << open << true << true;
        // Same dates as the first row, so the deal flag alone turns the result. The row after it
        // changes only the owner.
        QTest::newRow("dealt") << day(-1) << QString() << QVariant("1") << true << false;
        QTest::newRow("someone else's") << day(-1) << QString() << open << false << false;
    }
    void dueReminders()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QVariant, deal);
        QFETCH(bool, mine);
        QFETCH(bool, due);
        addAlert(QStringLiteral("提醒"), begin, end, deal, mine ? m_me : QStringLiteral("别人"));
        // Each data row has a fresh database, so the count can only be 0 or 1.
        QCOMPARE(CountDueWorkAlerts(m_me), due ? 1 : 0);
    }

    void aReminderTickedInThePopupIsNoLongerDue()
    {
        // One due and one future reminder, so the popup has to leave a row out to pass the row
        // count below.
        addAlert(QStringLiteral("昨天开始"), day(-1), QString(), QVariant(QMetaType(QMetaType::QString)), m_me);
        addAlert(QStringLiteral("未到"), day(3), QString(), QVariant(QMetaType(QMetaType::QString)), m_me);
        QCOMPARE(CountDueWorkAlerts(m_me), 1);
        TfrmWorkAlertPopup w;
        w.Create();
        w.FormShow();
        QCOMPARE(w.tvAlerts->rowCount(), 1);
        QCOMPARE(w.tvAlerts->item(0, 0)->text(), QStringLiteral("昨天开始"));
        ScriptedMessages msgs;
        // There is no month 13. The date is checked even though the row has not been ticked yet.
        w.tvAlerts->item(0, 4)->setText(QStringLiteral("2026-13-01"));
        w.bbSaveClick();
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("处理时间必须是有效日期")));
        QCOMPARE(CountDueWorkAlerts(m_me), 1);
        // Column 2 holds the tick, 3 how it was dealt with and 4 the date. The same popup is used
        // after the refusal, and the valid date overwrites the rejected one.
        w.tvAlerts->item(0, 2)->setCheckState(Qt::Checked);
        w.tvAlerts->item(0, 3)->setText(QStringLiteral("电话处理"));
        w.tvAlerts->item(0, 4)->setText(day(0));
        w.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(CountDueWorkAlerts(m_me), 0);
        QCOMPARE(field(QStringLiteral("select DealType from B_WorkAlert where Title='昨天开始'")), QStringLiteral("电话处理"));
    }

    void theReminderDialogRecordsWhoAndWhen()
    {
        TfrmWorkAlert list;
        list.Create();
        list.FormShow();
        ScriptedMessages msgs;
        // Three saves in one dialog: an empty title, then an impossible date, then valid input.
        // The first two produce messages 0 and 1, checked after the click, and only the third
        // leaves a row.
        auto drive = [&](TfrmWorkAlertAdd* dlg) {
                dlg->tbSaveClick();
                dlg->edtTitle->setText(QStringLiteral("交社保"));
                dlg->edtContent->setPlainText(QStringLiteral("O'Neil 的材料"));
                // Correctly shaped but not a real day, so a check of the format alone would let it
                // through.
                dlg->edtBeginDate->setText(QStringLiteral("2026-02-30"));
                dlg->tbSaveClick();
                dlg->edtBeginDate->setText(day(-1));
                dlg->chkContinue->setChecked(true);
                dlg->tbSaveClick();
                // continuing keeps the dates of the previous reminder
                QCOMPARE(dlg->edtTitle->text(), QString());
                QCOMPARE(dlg->edtBeginDate->text(), day(-1));
        };
        // Must be installed before bbAddClick, which opens the dialog and waits for this lambda.
        // The dialog's own result is handed back so the list sees how it ended.
        SetDialogRunner([&](QDialog* d) {
            if (auto* dlg = qobject_cast<TfrmWorkAlertAdd*>(d))
                drive(dlg);
            return int(d->result());
        });
        list.bbAddClick();
        QCOMPARE(msgs.shown().at(0).text, QStringLiteral("提醒标题不能为空"));
        QCOMPARE(msgs.shown().at(1).text, QStringLiteral("开始时间必须是有效日期（例如 2007-01-31）"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkAlert")), 1);
        QCOMPARE(field(QStringLiteral("select Content from B_WorkAlert")), QStringLiteral("O'Neil 的材料"));
        QCOMPARE(field(QStringLiteral("select ByOprName from B_WorkAlert")), m_me);
        // The first ten characters are the yyyy-MM-dd part, so a time after the date does not
        // disturb the comparison.
        QCOMPARE(VariantToText(GetValue(QStringLiteral("select ByDate from B_WorkAlert"))).left(10), day(0));
        QVERIFY(!GetValue(QStringLiteral("select ByTime from B_WorkAlert")).isNull());
        // The list was empty when shown, so one record means it was reloaded after the dialog.
        QCOMPARE(list.ADOQuery->RecordCount(), 1);
        QCOMPARE(CountDueWorkAlerts(m_me), 1);
    }

    void attachmentsAreLimitedToDocumentsAndPictures()
    {
        m_folder->writeFile(QStringLiteral("run.sh"), "rm -rf /");
        // The explicit length of 10 covers 8 text bytes, a NUL and 0xff. Without it QByteArray
        // would stop at the NUL, and the read-back below would not prove that binary content
        // survives.
        m_folder->writeFile(QStringLiteral("法规.pdf"), QByteArray("%PDF-1.4\0\xff", 10));
        TfrmTopic list;
        list.Create();
        list.FormShow();
        ScriptedMessages msgs;
        // Captured by reference, so changing it between the two browse clicks changes which file
        // the prompt returns.
        QString chosen;
        SetOpenFileNamePrompt([&](QWidget*, const QString&) { return chosen; });
        SetDialogRunner([&](QDialog* d) {
            if (auto* dlg = qobject_cast<TfrmTopicAdd*>(d)) {
                // A title containing path parts, used to check below that the title plays no part
                // in the name of the opened file.
                dlg->edtTitle->setText(QStringLiteral("../../etc/劳动法"));
                dlg->edtContent->setPlainText(QStringLiteral("摘要"));
                chosen = m_folder->file(QStringLiteral("run.sh"));
                dlg->btnBrowseClick();
                dlg->tbSaveClick();
                chosen = m_folder->file(QStringLiteral("法规.pdf"));
                dlg->btnBrowseClick();
                dlg->tbSaveClick();
            }
            return int(d->result());
        });
        list.bbAddClick();
        QCOMPARE(msgs.shown().at(0).text, QStringLiteral("附件类型不允许，只能附加文档或图片！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_Topic")), 1);
        QCOMPARE(field(QStringLiteral("select ExtName from B_Topic")), QStringLiteral(".pdf"));
        QCOMPARE(VariantToText(GetValue(QStringLiteral("select ByDate from B_Topic"))).left(10), day(0));

        QString opened;
        // Records the path instead of starting a program.
        SetShellOpenHandler([&](const QString& f) {
            opened = f;
            return 33;
        });
        QCOMPARE(list.ADOQuery->RecordCount(), 1);
        list.cxGridDBTableViewColumn4PropertiesButtonClick();
        QVERIFY(!opened.isEmpty());
        QVERIFY(opened.endsWith(QStringLiteral(".pdf")));
        QVERIFY(!opened.contains(QStringLiteral("劳动法")));
        // The opened file lies outside the program folder, yet must hold the same bytes as the one
        // attached.
        QVERIFY(!opened.startsWith(m_folder->path()));
        QFile f(opened);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4\0\xff", 10));

        // a stored attachment of another kind is not opened
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_Topic set ExtName='.sh'")));
        // Cleared so that an empty value after the click proves the handler was not called. The
        // test does not refresh the list, so the refusal depends on the click picking up the
        // changed ExtName.
        opened.clear();
        list.cxGridDBTableViewColumn4PropertiesButtonClick();
        QVERIFY(opened.isEmpty());
        QCOMPARE(msgs.last().text, QStringLiteral("附件类型不允许打开，只能打开文档或图片！"));
    }

    // ---- work plans ----

    void aPlanWritesOnlyItsFilledMonthsTogether()
    {
        TfrmWorkGK gk;
        gk.Create();
        gk.FormShow();
        ScriptedMessages msgs;
        int result = -1;
        // The runner calls whatever fill holds at that moment, so one runner serves both openings
        // of the dialog with different steps.
        std::function<void(TfrmWorkAdd*)> fill;
        SetDialogRunner([&](QDialog* d) {
            if (auto* dlg = qobject_cast<TfrmWorkAdd*>(d)) {
                fill(dlg);
                result = d->result();
            }
            return int(d->result());
        });
        // Yes to "是否不填": nothing written, the window stays open
        fill = [&](TfrmWorkAdd* dlg) {
            QCOMPARE(dlg->edtworkid->text(), QStringLiteral("W00000001"));
            dlg->barsaveClick();
            QCOMPARE(msgs.last().text, QStringLiteral("请填写年份！"));
            dlg->edtyear->setText(QStringLiteral("2026"));
            dlg->edtjidu->setText(QStringLiteral("一"));
            dlg->edtmonth[1]->setText(QStringLiteral("2"));
            // Only the second month is filled, so the save asks about the first one.
            msgs.answer(IDYES);
            dlg->barsaveClick();
            QCOMPARE(msgs.last().text, QStringLiteral("第一个月份是否不填！"));
            QVERIFY(dlg->result() != QDialog::Accepted);
            QCOMPARE(count(QStringLiteral("select count(*) from B_WorkControl")), 0);
            // no month at all: nothing written, and said so
            dlg->edtmonth[1]->clear();
            // One No for each of the three empty months; the save then finds nothing to write.
            msgs.answer(IDNO);
            msgs.answer(IDNO);
            msgs.answer(IDNO);
            dlg->barsaveClick();
            QCOMPARE(msgs.last().text, QStringLiteral("三个月份都没有填写，没有保存任何计划！"));
            QCOMPARE(count(QStringLiteral("select count(*) from B_WorkControl")), 0);
            // only the second month
            dlg->edtmonth[1]->setText(QStringLiteral("2"));
            dlg->edtkeywork[1]->setPlainText(QStringLiteral("O'Neil 的重点"));
            // Indexes start at 0: second month, fourth name, which is stored in oprname4.
            dlg->edtOprName[1][3]->setText(QStringLiteral("张三"));
            // Two answers this time, for the empty first and third months.
            msgs.answer(IDNO);
            msgs.answer(IDNO);
            dlg->barsaveClick();
        };
        gk.bbAddClick();
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkControl")), 1);
        // Plan code W00000001, year 2026, quarter 一 and month 2 joined, with a final S. The same
        // code links the plan row to its detail row.
        const QString code = QStringLiteral("W000000012026一2S");
        QCOMPARE(field(QStringLiteral("select code from B_WorkControl")), code);
        QCOMPARE(field(QStringLiteral("select createname from B_WorkControl")), m_me);
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkControldetail where code=?"), {code}), 1);
        QCOMPARE(field(QStringLiteral("select keywork from B_WorkControldetail")), QStringLiteral("O'Neil 的重点"));
        QCOMPARE(field(QStringLiteral("select oprname4 from B_WorkControldetail")), QStringLiteral("张三"));
        QCOMPARE(gk.tvPlans->DataSet()->rowCount(), 1);

        // the next plan gets the next code
        fill = [&](TfrmWorkAdd* dlg) { QCOMPARE(dlg->edtworkid->text(), QStringLiteral("W00000002")); };
        // This dialog is left without saving, so the counts below still expect one plan.
        gk.bbAddClick();

        // the filling date finds the plans written that day
        gk.edttran->setDate(QDate::fromString(day(0), Qt::ISODate));
        gk.btnqueryClick();
        QCOMPARE(gk.tvPlans->DataSet()->rowCount(), 1);
        // Tomorrow matches no plan, which shows that the date really filters.
        gk.edttran->setDate(QDate::fromString(day(1), Qt::ISODate));
        gk.btnqueryClick();
        QCOMPARE(gk.tvPlans->DataSet()->rowCount(), 0);
        // The date has to be emptied first, or tomorrow's filter would still hide the plan from
        // the year query.
        gk.edttran->clear();
        gk.edtyear->setText(QStringLiteral("2026"));
        gk.btnqueryClick();
        QCOMPARE(gk.tvPlans->DataSet()->rowCount(), 1);
        QCOMPARE(gk.tvPlans->ColumnCaption(0), QStringLiteral("详细"));
        QCOMPARE(gk.tvPlans->FooterText(0), QStringLiteral("共 1 条"));

        // the week columns are edited in place and saved
        QCOMPARE(gk.tvDetail->DataSet()->rowCount(), 1);
        // Column 1 is stored in workgoal and column 3 in complete1. The untouched keywork is
        // checked afterwards to show that saving leaves it as it was.
        QVERIFY(gk.tvDetail->SetCellText(0, 1, QStringLiteral("目标'甲'")));
        QVERIFY(gk.tvDetail->SetCellText(0, 3, QStringLiteral("已完成")));
        gk.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(field(QStringLiteral("select workgoal from B_WorkControldetail")), QStringLiteral("目标'甲'"));
        QCOMPARE(field(QStringLiteral("select complete1 from B_WorkControldetail")), QStringLiteral("已完成"));
        QCOMPARE(field(QStringLiteral("select keywork from B_WorkControldetail")), QStringLiteral("O'Neil 的重点"));

        // closing with an edit held asks: Cancel stays, No drops it, Yes writes it
        gk.show();
        QVERIFY(gk.tvDetail->SetCellText(0, 3, QStringLiteral("未完成")));
        msgs.answer(IDCANCEL);
        // close returns false when the window refuses to close. The edit survives Cancel, so the
        // second close asks again and Yes writes it.
        QVERIFY(!gk.close());
        QCOMPARE(msgs.last().text, QStringLiteral("更改未保存，是否保存？"));
        msgs.answer(IDYES);
        QVERIFY(gk.close());
        QCOMPARE(field(QStringLiteral("select complete1 from B_WorkControldetail")), QStringLiteral("未完成"));
    }

    void workPlanDetailsFollowTheMonthRow()
    {
        // Both month rows in this test share a workid and differ in code, so the detail shown has
        // to be chosen by code.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkControl (workid,workname,workyear,workquarter,workmonth,code) "
                                          "values ('W00000001','甲组','2026','一','1','W1F')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkControldetail (workid,code,keywork,complete1) "
                                          "values ('W00000001','W1F','重点','旧')")));
        ScriptedMessages msgs;
        TfrmWorkGK gk;
        gk.Create();
        gk.FormShow();
        gk.show();
        QCOMPARE(gk.tvDetail->DataSet()->rowCount(), 1);
        // choosing another month row writes the edited detail and shows that row's
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkControl (workid,workname,workyear,workquarter,workmonth,code) "
                                          "values ('W00000001','甲组','2026','一','2','W1S')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkControldetail (workid,code,keywork,complete1) "
                                          "values ('W00000001','W1S','重点二','旧')")));
        // The second month was inserted after the window had loaded, so it appears only after a
        // refresh.
        gk.refresh();
        QVERIFY(gk.tvDetail->SetCellText(0, 3, QStringLiteral("一月完成")));
        // Moving to another row is enough to write the held edit to W1F; no save click comes
        // between.
        QVERIFY(gk.tvPlans->SetCurrentRow(1));
        QCOMPARE(field(QStringLiteral("select complete1 from B_WorkControldetail where code='W1F'")), QStringLiteral("一月完成"));
        QCOMPARE(gk.tvDetail->DisplayText(0, 0), QStringLiteral("重点二"));
        // This edit belongs to W1S. Answering No closes the window and leaves the stored value at
        // 旧.
        QVERIFY(gk.tvDetail->SetCellText(0, 3, QStringLiteral("新")));
        msgs.answer(IDNO);
        QVERIFY(gk.close());
        QCOMPARE(field(QStringLiteral("select complete1 from B_WorkControldetail where code='W1S'")), QStringLiteral("旧"));
        QCOMPARE(msgs.last().text, QStringLiteral("更改未保存，是否保存？"));
    }

private:
    // Rebuilt by init and released by cleanup, so no test sees another's rows or files.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TempProgramFolder> m_folder;
    QString m_me;
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition.
CORVANE_TEST_MAIN(TestWorkWindows)
#include "test_work_windows.moc"
