/*
 * Drives the operation log window and the report layout window through their own buttons and edit
 * fields, then compares the grid, the message boxes and the tables. init() plants five log rows
 * around 5 January 2024 and empties the layout table, and the expected counts rest on that.
 * ScriptedMessages records each box and supplies the answer to questions, so an answer must be set
 * before the action that asks. The file prompt of the report window is replaced by a function,
 * which cleanup() takes out again.
 */
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/base/date_edit.h"
#include "forms/report/report_files.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "system/logic/oprlog_store.h"
#include "system/windows/sys_log.h"
#include "system/windows/sys_report.h"
#include "test_support.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

namespace {
// A failed QVERIFY here leaves only this helper: the failure is recorded, but init() carries on
// with the next row.
void addLog(const QString& name, const QString& time)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_oprlog (oprcode, oprname, fromip, oprtime, oprremark, oprcontent) "
                                      "values (?,?,?,?,?,?)"),
                       {"admin", name, "10.0.0.1", time, "登录", "登录系统"}));
}

// Counts the table itself, independent of what the grid last queried.
int logRows() { return GetRecordCount(QStringLiteral("select * from a_oprlog")); }

// Reads the first column as displayed, in grid order, so the tests check sorting as well as
// content.
QStringList shownNames(const TfrmSysLog& w)
{
    QStringList out;
    for (int r = 0; r < w.ADOQuery->rowCount(); ++r)
        out << w.cxGrid->DisplayText(r, 0);
    return out;
}
}  // namespace

class TestSysWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // The times sit on the edges of one day: the last second before it, its first second, noon,
    // 23:59:30 and the first second of the next day. A search from the 5th to the 5th must find
    // the middle three.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // the layout store starts empty here, without the layouts a new database ships with
        QVERIFY(ExecSQLCmd("delete from a_sysreport"));
        addLog("前一天", "2024-01-04 23:59:59");
        addLog("零点", "2024-01-05 00:00:00");
        addLog("中午", "2024-01-05 12:00:00");
        addLog("最后一分钟", "2024-01-05 23:59:30");
        addLog("后一天", "2024-01-06 00:00:00");
    }
    // The prompt belongs to the class, not to a window, and may hold references to a finished
    // test's local variables, so it is cleared before the next test runs.
    void cleanup()
    {
        TfrmSysReport::SetOpenPrompt({});
        db.reset();
    }

    void bothDeriveFromTheMaintenanceBaseWithTheirDesignedToolbars()
    {
        TfrmSysLog log;
        TfrmSysReport report;
        QVERIFY(qobject_cast<TfrmMaintenForm*>(&log) && qobject_cast<TfrmMaintenForm*>(&report));
        // Lists the visible actions in toolbar order as name=text. Hidden actions and separators
        // are left out, so a base button that a window should hide would show up as an extra
        // entry.
        auto shown = [](TfrmMaintenForm& w) {
            QStringList out;
            for (QAction* a : w.dxBarManager1->actions())
                if (a->isVisible() && !a->isSeparator())
                    out << a->objectName() + "=" + a->text();
            return out;
        };
        QCOMPARE(shown(log), (QStringList{"bbSearch=查询", "bbDel=删除", "bbExit=退出"}));
        QCOMPARE(shown(report), (QStringList{"bbRefresh=修改", "bbSave=保存", "bbDel=删除", "bbExit=退出"}));
    }

    void logShowsTheWholeEndDay()
    {
        ScriptedMessages msgs;
        TfrmSysLog w;
        QCOMPARE(w.windowTitle(), QStringLiteral("系统操作日志"));
        w.show();   // FormShow: everything, newest first
        QCOMPARE(shownNames(w), (QStringList{"后一天", "最后一分钟", "中午", "零点", "前一天"}));
        QCOMPARE(w.cxGrid->SummaryText(0), QStringLiteral("5"));
        w.edtBeginDate->setDate(QDate(2024, 1, 5));
        w.bbSearch->trigger();   // one date only: no condition
        QCOMPARE(w.ADOQuery->rowCount(), 5);
        // The end date covers its whole day: 23:59:30 on the 5th is found, while midnight of the
        // 6th is not.
        w.edtEndDate->setDate(QDate(2024, 1, 5));
        w.bbSearch->trigger();
        QCOMPARE(shownNames(w), (QStringList{"最后一分钟", "中午", "零点"}));
        QCOMPARE(w.cxGrid->ColumnCaption(1), QStringLiteral("操作时间"));
        QCOMPARE(msgs.count(), 0);
    }

    void typedDatesListThatDayAndClearedOnesListAll()
    {
        ScriptedMessages msgs;
        TfrmSysLog w;
        w.show();
        // Types into the fields instead of calling setDate(), so the search must pick up keyed
        // text, and must treat a cleared field as no date.
        QTest::keyClicks(w.edtBeginDate->lineEdit(), QStringLiteral("2024-01-05"));
        QTest::keyClicks(w.edtEndDate->lineEdit(), QStringLiteral("2024-01-05"));
        w.bbSearch->trigger();
        QCOMPARE(w.ADOQuery->rowCount(), 3);
        w.edtBeginDate->lineEdit()->clear();
        w.edtEndDate->lineEdit()->clear();
        w.bbSearch->trigger();
        QCOMPARE(w.ADOQuery->rowCount(), 5);
        QCOMPARE(msgs.count(), 0);
    }

    void deletingNeedsARangeAndRequeriesTheLastSearch()
    {
        ScriptedMessages msgs;
        TfrmSysLog w;
        w.show();
        w.bbDel->trigger();   // no range: nothing is asked, nothing deleted
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择要删除的日期范围！"));
        QCOMPARE(logRows(), 5);

        // The dates are set but no search is run, so the last search remains the one for all rows
        // made when the window was shown.
        w.edtBeginDate->setDate(QDate(2024, 1, 5));
        w.edtEndDate->setDate(QDate(2024, 1, 5));
        msgs.clear();
        // Set before the trigger, because the question is asked and answered inside that call.
        // Cancelling must leave all five rows.
        msgs.answer(IDCANCEL);
        w.bbDel->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("删除后不能恢复，确定要删除吗？"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        QCOMPARE(logRows(), 5);
        msgs.answer(IDOK);
        w.bbDel->trigger();
        // The three rows of the 5th are gone and the two neighbours remain.
        QCOMPARE(logRows(), 2);
        // the grid re-runs the last search (all rows), not the new dates
        QCOMPARE(shownNames(w), (QStringList{"后一天", "前一天"}));
        // The store refuses an empty range by itself too, so the window's check is not the only
        // guard against deleting the whole log.
        QVERIFY(!DeleteOprLog(OprLogRange()));
        QCOMPARE(logRows(), 2);
    }

    void storeSavesChecksAndReplaces()
    {
        ScriptedMessages msgs;
        QDir().mkpath(ReportFolder());
        // The mixed-case ending is deliberate: it must be stored as the file has it.
        const QString file = ReportFolder() + "/工资表.Rls";
        {
            // The block closes the file, so its content is on disk before the window reads it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("layout-1");
        }
        TfrmSysReport w;
        QString askedFolder;
        // Hands back the file only if the window offers *.RLS in its filter. Otherwise the path
        // stays empty and the check of edtcontent fails.
        TfrmSysReport::SetOpenPrompt([&](QWidget*, const QString& folder, const QString& filter) {
            askedFolder = folder;
            return filter.contains("*.RLS") ? file : QString();
        });
        w.show();
        QCOMPARE(w.ADOQuery->rowCount(), 0);
        // The checks run in the order name, content, existing file. Each step here fills in one
        // more field and so reaches the next message, and no row is written until all three pass.
        w.bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("报表名称不能空！"));
        w.edtReportName->setText("工资表");
        w.bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("报表内容不能空！"));
        w.edtcontent->setText(ReportFolder() + "/none.rls");
        w.bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("报表文件不存在，请重新选择！"));
        QCOMPARE(GetRecordCount("select * from a_sysreport"), 0);

        w.btnBrowse->click();
        QCOMPARE(askedFolder, ReportFolder());
        QCOMPARE(w.edtcontent->text(), file);
        w.bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        QVERIFY(w.edtReportName->text().isEmpty() && w.edtcontent->text().isEmpty());
        QCOMPARE(GetFieldValue("select ExtName from a_sysreport", ""), QStringLiteral(".Rls"));   // as the file has it

        // a second row, then "修改" on the first, move away, save: the first is replaced
        w.edtReportName->setText("花名册");
        w.edtcontent->setText(file);
        w.bbSave->trigger();
        QCOMPARE(w.ADOQuery->rowCount(), 2);
        QCOMPARE(w.cxGrid->SummaryText(0), QStringLiteral("2"));
        w.cxGrid->SetCurrentRow(0);
        // Loads the first row for editing. The cursor then moves to the second row, so the save
        // must go by the record taken up here and not by the current row.
        w.bbRefresh->trigger();
        QCOMPARE(w.edtReportName->text(), QStringLiteral("工资表"));
        w.cxGrid->SetCurrentRow(1);
        {
            // Changes the file after the first two saves. The replaced row must take the new
            // bytes, while 花名册 keeps "layout-1" because the table holds its own copy.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("layout-2");
        }
        w.edtReportName->setText("工资表2");
        w.edtcontent->setText(file);
        w.bbSave->trigger();
        QCOMPARE(GetRecordCount("select * from a_sysreport"), 2);
        QCOMPARE(GetValue("select Content from a_sysreport where ReportName=?", {"工资表2"}).toByteArray(),
                 QByteArray("layout-2"));
        QCOMPARE(GetValue("select Content from a_sysreport where ReportName=?", {"花名册"}).toByteArray(),
                 QByteArray("layout-1"));
        QVERIFY(w.edtID->text().isEmpty());   // the next save appends again
    }

    void saveAsWritesTheLayoutAndDeleteRemovesTheRow()
    {
        ScriptedMessages msgs;
        QVERIFY(ExecSQLCmd("insert into a_sysreport (ReportName, ExtName, Content) values (?,?,?)",
                           {"花名册", ".RLS", QByteArray("stored")}));
        // QString("") is empty but not null; a null QString would be bound as SQL NULL.
        QVERIFY(ExecSQLCmd("insert into a_sysreport (ReportName, ExtName, Content) values (?,?,?)",
                           {"空", QString(""), QByteArray("x")}));
        TfrmSysReport w;
        w.show();
        QCOMPARE(w.ADOQuery->rowCount(), 2);
        // no Report folder: the file system's error is shown, nothing written
        w.findChild<QPushButton*>("btnSaveAs0")->click();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
        QDir().mkpath(ReportFolder());
        {
            // An older file of the same name is put in place to show that saving replaces its
            // content: "old" becomes "stored".
            QFile old(ReportFolder() + "/花名册.RLS");
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        w.findChild<QPushButton*>("btnSaveAs0")->click();
        QFile f(ReportFolder() + "/花名册.RLS");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("stored"));
        w.findChild<QPushButton*>("btnSaveAs1")->click();   // empty ExtName: nothing
        // Still just 花名册.RLS: the row with the empty ending added no file.
        QCOMPARE(QDir(ReportFolder()).entryList(QDir::Files).size(), 1);
        QCOMPARE(msgs.count(), 1);

        w.cxGrid->SetCurrentRow(0);
        w.bbDel->trigger();   // at once, no question
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(GetRecordCount("select * from a_sysreport"), 1);
        QCOMPARE(w.ADOQuery->rowCount(), 1);
    }
};

CORVANE_TEST_MAIN(TestSysWindows)
#include "test_sys_windows.moc"
