/*
 * Drives the archive windows without a screen by calling their click handlers and then comparing
 * the grids, the message boxes and the database. Message boxes are answered from a
 * ScriptedMessages queue that must be filled before the click that raises them, in the order they
 * appear. Dialogs and report previews are replaced once for the whole run by runners that return
 * at once, and the preview runner records the page texts for later checks. Several tests change
 * the database behind an open window, or try to write as another workstation while a box is up, to
 * show that the windows neither trust old lists nor hold locks.
 */
#include "archives/windows/arch_stamp_windows.h"
#include "archives/windows/person_arch_update.h"
#include "archives/windows/arch_temp_normal_windows.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_preview.h"
#include "forms/report/report_print.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "shell/module_keys.h"
#include "archives/windows/archives_windows.h"
#include "forms/window_registry.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace archkeepertest {

// Reads back what a window has stored, independently of what its grids show.
QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

}  // namespace archkeepertest

using namespace archkeepertest;

// The hand-over, receipt and regularisation windows, headless.
class TestArchKeeperWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Made anew for each test together with the database, so files written by one test are not
    // found by the next.
    std::unique_ptr<TempProgramFolder> folder;
    // each preview: the messages shown before it, and its page texts
    struct Preview {
        // Shows where the preview came in the sequence of boxes: 1 means exactly one message had
        // been shown before it. It is -1 when the test has not set m_msgs.
        int messagesBefore;
        QString text;
    };
    std::vector<Preview> m_previews;
    // Points to an object on the stack of the running test and is not owned. init sets it back to
    // null, so the preview runner does not follow a pointer left by a finished test. Only a test
    // that checks the order of previews and messages sets it.
    ScriptedMessages* m_msgs = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        // The window registry outlives this object, so the flag is static and the classes are
        // registered only once per process.
        static bool registered = false;
        if (!registered)
            RegisterArchivesWindows(ModuleWindows());
        registered = true;
        InstallReportHooks();
        // A modal dialog would wait forever with nobody to close it, so each one is answered as
        // cancelled.
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        // Stands in for the preview window: it prepares the report, joins the texts of all pages
        // with a bar after each, and stores them. Tests can then look for words on the sheet
        // without drawing it.
        SetReportPreviewRunner([this](ReportPreviewDialog& d) {
            report::Report& r = d.report();
            QString text;
            for (int p = 0; p < r.prepare(); ++p)
                for (const report::PageText& t : r.pageTexts(p))
                    text += t.text + QLatin1Char('|');
            m_previews.push_back({m_msgs ? m_msgs->count() : -1, text});
        });
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        folder = std::make_unique<TempProgramFolder>();
        m_previews.clear();
        m_msgs = nullptr;
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("0009");
        OperatorInfo.OprName = QStringLiteral("档案员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,UnitState) values "
                                          "('U031','宏达科技','宏达','正常')")));
        // P1 is the only transferred-in person and P3 the only one without an archive type; the
        // receipt and regularisation tests depend on this.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,ArchNeed,ArchType) values "
                                          "('P1','王芳','U031','宏达科技','在职','已调转','正规'),"
                                          "('P2','李强','U031','宏达科技','在职','已新建','正规'),"
                                          "('P3','赵三','U031','宏达科技','在职','需新建',null)")));
        // P1 has two materials from different submitters and P2 has one. None carries a stamp, so
        // all three are open for hand-over, and P1's two are open for receipt.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,ByOprName,ByDate) values "
                                          "('P1','01','学历证明','0','张敏','2026-01-05'),"
                                          "('P1','02','体检表','0','李强','2026-01-05'),"
                                          "('P2','01','学历证明','0','张敏','2026-01-05')")));
    }
    void cleanup()
    {
        folder.reset();
        db.reset();
    }

    void theKeysOpenTheirWindows()
    {
        for (const char* key : {"frmPrsArchRecv", "frmPrsArchRecvSearch", "frmPrsArchRecvConfirm", "frmPrsArchRecvConfirmSearch",
                                "frmPrsArchTempToNormal", "frmPrsArchTempToNormalConfirm", "frmPersonArchUpdate",
                                "frmImportArchCodeExcel"}) {
            // The key is looked up first and its window class after that. The test for null comes
            // first in the condition, so an unknown key fails with its name instead of crashing.
            const modkeys::ModuleKey* m = modkeys::FindModuleKey(QLatin1String(key));
            QVERIFY2(m && ModuleWindows().contains(m->windowClass), key);
            // The form is built through the registry, as from a menu, and not by naming its class,
            // so a key tied to the wrong or a missing class is noticed. Create() has to run before
            // show().
            std::unique_ptr<TfrmBaseForm> form(ModuleWindows().find(m->windowClass)->create(nullptr));
            form->Create();
            form->show();
        }
    }

    // Marked materials are stamped only after the sheet's question is
    // answered OK; 撤销 on 按人员 withdraws nothing.
    void handOverStampsAfterTheSheet()
    {
        // Declared before the window, so that it is destroyed after it and can still take a
        // message raised while the window closes.
        ScriptedMessages msgs;
        m_msgs = &msgs;
        std::unique_ptr<TfrmPrsArchRecv> w(NewForm<TfrmPrsArchRecv>());
        w->show();
        // The window opens on the material tab, which is why rows can be ticked without changing
        // tabs first.
        QCOMPARE(w->cxPageControl1->currentIndex(), 1);
        QCOMPARE(w->qryMaterials->RecordCount(), 3);
        QCOMPARE(w->qryPersons->RecordCount(), 3);
        // All rows are fetched before any are ticked, as the ticks go by row index.
        w->qryMaterials->FetchAll();
        QVERIFY(w->grdMaterials->SetTicked(0, true));
        QVERIFY(w->grdMaterials->SetTicked(2, true));
        // no layout stored: that is said, the sheet shows as a plain table,
        // and only then comes the question
        msgs.answer(IDOK);
        // Answers are used up in order: OK closes the note about the missing layout, and Cancel
        // answers the question whether the sheet has been printed.
        msgs.answer(IDCANCEL);
        w->bbSaveClick();
        QCOMPARE(msgs.count(), 2);
        QVERIFY2(msgs.shown()[0].text.contains(QStringLiteral("档案交接.rls】不存在")), qPrintable(msgs.shown()[0].text));
        QCOMPARE(msgs.last().text, QStringLiteral("请问交接单打印完成了吗？"));
        QCOMPARE(int(m_previews.size()), 1);
        // One message before the preview and two in total place the sheet between the note and the
        // question, so the keeper sees it before being asked about it.
        QCOMPARE(m_previews[0].messagesBefore, 1);
        QVERIFY2(m_previews[0].text.contains(QStringLiteral("学历证明")) && m_previews[0].text.contains(QStringLiteral("王芳")),
                 qPrintable(m_previews[0].text));
        // Cancelling leaves the sheet with its two materials but stamps nothing.
        QCOMPARE(w->qrySheet->RecordCount(), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where boolRecv='1'")), 0);
        // The ticks are not set again: they survived the cancelled attempt. Both answers are OK
        // this time, so the stamp goes through.
        msgs.answer(IDOK);
        msgs.answer(IDOK);
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("交接完成！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where boolRecv='1' and RecvByOprName='档案员'")), 2);
        // The list is read again after stamping, and of three materials only the unticked one is
        // left.
        QCOMPARE(w->qryMaterials->RecordCount(), 1);

        w->cxPageControl1->setCurrentIndex(0);
        // The person tab is now in front, and a person row does not say which material is meant.
        // The click is answered with a hint and all three rows stay in the table.
        msgs.answer(IDOK);
        w->bbRefreshClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请按人员材料撤销！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 3);
        // the name filter works on both lists at once
        w->edtName->setText(QStringLiteral("李"));
        QCOMPARE(w->qryPersons->rowCount(), 0);
        w->edtName->clear();
        QCOMPARE(w->qryPersons->rowCount(), 1);
    }

    // The receipt lists transferred-in persons only and stamps its own flag.
    void receiptStampsTheSelection()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPrsArchRecvConfirm> w(NewForm<TfrmPrsArchRecvConfirm>());
        w->show();
        // P1's two materials have different submitters but make one row here, while the hand-over
        // window shows a row for each pair of person and submitter.
        QCOMPARE(w->qryPersons->RecordCount(), 1);
        QCOMPARE(w->qryMaterials->RecordCount(), 2);
        w->cxPageControl1->setCurrentIndex(0);
        // The persons are chosen by selecting rows, not by ticks. One selected person stands for
        // all of her open materials, so two rows get the stamp.
        w->grdPersons->SelectAll();
        msgs.answer(IDOK);   // the layout is missing: the plain sheet
        msgs.answer(IDOK);
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("交接完成！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where boolPrsRecv='1'")), 2);
        // The hand-over flag must stay untouched, since both windows work on the same rows.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where boolRecv='1'")), 0);
        QCOMPARE(w->qryPersons->RecordCount(), 0);
    }

    // The maintenance lists a company's persons by deposit view; 确认 moves a
    // person to 已存档, 未存档 back; 生成 proposes the next number, 保存 stores it.
    void maintenanceDepositsAndNumbers()
    {
        ScriptedMessages msgs;
        // Gives the company a number to continue from. Without one, 生成 would have nothing to
        // propose.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set ArchCode='G8-00120' where PrsID='P1'")));
        std::unique_ptr<TfrmPersonArchUpdate> w(NewForm<TfrmPersonArchUpdate>());
        w->show();
        QCOMPARE(w->qryUnits->RecordCount(), 1);
        w->grdUnits->SetCurrentRow(0);
        QCOMPARE(w->ADOQuery->RecordCount(), 3);
        // Rows are found by PrsID and not by a fixed index, so the test does not depend on how the
        // grid is sorted.
        w->cxGrid->SetCurrentRow(w->ADOQuery->Locate(QStringLiteral("PrsID"), QStringLiteral("P2")));
        w->btnCreateClick();
        // The proposal is P1's 00120 plus one. It only fills the edit field; the database is
        // written by the save that follows.
        QCOMPARE(w->edtArch->text(), QStringLiteral("G8-00121"));
        w->bbSaveClick();
        QCOMPARE(text(QStringLiteral("select ArchCode from E_UnitPerson where PrsID='P2'")), QStringLiteral("G8-00121"));
        // a number too long typed in the grid: refused once the grid's write
        // is over, so that another workstation can write while the box is up
        {
            const int p2 = w->ADOQuery->Locate(QStringLiteral("PrsID"), QStringLiteral("P2"));
            QVERIFY(w->cxGrid->SetCellText(p2, w->cxGrid->ColumnByField(QStringLiteral("ArchCode")), QString(300, QLatin1Char('9'))));
            bool othersWrite = false;
            // Runs while the error box is on show and tries a write from outside. If the grid
            // still held its transaction open at that moment, the write would be blocked for as
            // long as the clerk left the box standing.
            msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
            QVERIFY(!w->cxGrid->SaveEdits());
            // The callback refers to a local variable of this block, so it has to be removed
            // before the block ends.
            msgs.onShown({});
            QVERIFY2(msgs.last().text.startsWith(QStringLiteral("错误原因：档案编号的内容超过")), qPrintable(msgs.last().text));
            QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
            QVERIFY(othersWrite);
            // A refused edit stays in the grid until it is dropped, and a held edit would raise a
            // question when the persons are read again below.
            w->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
            QCOMPARE(text(QStringLiteral("select ArchCode from E_UnitPerson where PrsID='P2'")), QStringLiteral("G8-00121"));
        }
        w->cxGrid->SetCurrentRow(w->ADOQuery->Locate(QStringLiteral("PrsID"), QStringLiteral("P2")));
        msgs.answer(IDOK);
        w->btnYesClick();
        QCOMPARE(text(QStringLiteral("select boolArch from E_UnitPerson where PrsID='P2'")), QStringLiteral("1"));
        // The window starts in the view of persons not deposited, so confirming P2 takes him off
        // the list: three become two.
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        // Tab 1 shows the deposited persons, where P2 is now the only one.
        w->tbArchView->setCurrentIndex(1);
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        w->cxGrid->SetCurrentRow(0);
        msgs.answer(IDOK);
        w->bbToNoArchClick();
        QCOMPARE(text(QStringLiteral("select boolArch from E_UnitPerson where PrsID='P2'")), QStringLiteral("0"));
        QCOMPARE(w->ADOQuery->RecordCount(), 0);
    }

    // An archive number typed and not yet saved is asked about before the
    // persons are read again (another client, the other deposit view): 否
    // drops it, 是 stores it on its person only; a number the save refuses
    // keeps the persons shown, the edit, and the client or view chosen goes
    // back.
    void aTypedNumberIsAskedAboutBeforeThePersonsAreReadAgain_data()
    {
        // Each row names the way the persons come to be read again, the answer given, the text
        // typed, and the number P1 must have afterwards. Two ways and three outcomes give six
        // runs.
        QTest::addColumn<bool>("byView");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // P1's number after; empty: none
        for (const bool byView : {false, true}) {
            const char* how = byView ? "view" : "client";
            QTest::addRow("%s, no drops", how) << byView << int(IDNO) << "QZ-7301" << "";
            QTest::addRow("%s, yes stores", how) << byView << int(IDYES) << "QZ-7301" << "QZ-7301";
            // 300 digits are far more than the column takes, so the save started by 是 is refused
            // and the stored number stays empty.
            QTest::addRow("%s, yes refused", how) << byView << int(IDYES) << QString(300, QLatin1Char('9')) << "";
        }
    }
    void aTypedNumberIsAskedAboutBeforeThePersonsAreReadAgain()
    {
        QFETCH(bool, byView);
        QFETCH(int, answer);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,UnitState) values "
                                          "('U032','安泰物流','安泰','正常')")));
        // The second company has one person, P4, so seeing P4 proves that the list really moved
        // on.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState) values "
                                          "('P4','钱七','U032','安泰物流','在职')")));
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPersonArchUpdate> w(NewForm<TfrmPersonArchUpdate>());
        w->show();
        const int u031 = w->qryUnits->Locate(QStringLiteral("UnitID"), QStringLiteral("U031"));
        const int u032 = w->qryUnits->Locate(QStringLiteral("UnitID"), QStringLiteral("U032"));
        QVERIFY(w->grdUnits->ClickRow(u031));
        QCOMPARE(w->ADOQuery->RecordCount(), 3);
        const int p1 = w->ADOQuery->Locate(QStringLiteral("PrsID"), QStringLiteral("P1"));
        const int code = w->cxGrid->ColumnByField(QStringLiteral("ArchCode"));
        // Writes into the grid only. The text is held as an unsaved edit, and P1's row in the
        // database does not change yet.
        QVERIFY(w->cxGrid->SetCellText(p1, code, typed));
        // Earlier messages are dropped so that the first one below is certain to be the question
        // about saving.
        msgs.clear();
        msgs.answer(answer);
        if (byView)
            w->tbArchView->setCurrentIndex(1);
        else
            QVERIFY(w->grdUnits->ClickRow(u032));
        // The first message is checked and not the last, because a refused save adds an error box
        // after the question.
        QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(text(QStringLiteral("select coalesce(ArchCode,'') from E_UnitPerson where PrsID='P1'")), stored);
        // Counts every person with the typed number, which would reveal it being stored on the
        // wrong person as well, for example on the row that is current after the change.
        QCOMPARE(text(QStringLiteral("select count(*) from E_UnitPerson where ArchCode=?"), {typed}),
                 stored.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        // The length tells the two kinds of run apart: short numbers end with the list read again
        // and no edit held, and the 300-digit one goes on to the checks for a refused save.
        if (typed.size() < 300) {
            QCOMPARE(msgs.count(), 1);
            QVERIFY(!w->cxGrid->HasHeldEdits());
            if (byView)
                QCOMPARE(w->ADOQuery->RecordCount(), 0);   // none of U031 deposited
            else
                QCOMPARE(VariantToText(w->ADOQuery->Value(0, QStringLiteral("PrsID"))), QStringLiteral("P4"));
            return;
        }
        // The question and the refusal, two boxes in all. After that everything must look as it
        // did before the change: three persons, the typed text still in its cell, and the edit
        // still held for correction.
        QCOMPARE(msgs.count(), 2);
        QVERIFY(w->cxGrid->HasHeldEdits());
        QCOMPARE(w->ADOQuery->RecordCount(), 3);
        QCOMPARE(w->cxGrid->DisplayText(p1, code), typed);
        // The tab or company had already been changed when the save was refused, so it has to be
        // set back; otherwise the heading would not match the persons shown. btnYes belongs to the
        // first view and must be visible again.
        if (byView) {
            QCOMPARE(w->tbArchView->currentIndex(), 0);
            QVERIFY(!w->btnYes->isHidden());
        } else {
            QCOMPARE(w->grdUnits->CurrentRow(), u031);
        }
        w->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
    }

    // Enter in 档案状态 or 人员状态 searches as in the text fields; the grid
    // shows the number a second time, read-only; 生成 for a company without
    // numbers says so.
    void maintenanceSearchAndNumbers()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPersonArchUpdate> w(NewForm<TfrmPersonArchUpdate>());
        w->show();
        w->cmbArchNeed->setCurrentText(QStringLiteral("已新建"));
        // Return is the main key and Enter below the one on the number pad. Qt reports them as
        // different keys, so each is tried once.
        QTest::keyClick(w->cmbArchNeed, Qt::Key_Return);
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QCOMPARE(VariantToText(w->ADOQuery->Value(0, QStringLiteral("PrsID"))), QStringLiteral("P2"));
        w->cmbArchNeed->setCurrentIndex(0);
        w->cmbPrsState->setCurrentText(QStringLiteral("离职"));
        QTest::keyClick(w->cmbPrsState, Qt::Key_Enter);
        QCOMPARE(w->ADOQuery->RecordCount(), 0);
        // A search that finds nobody leaves the list empty without a message.
        QCOMPARE(msgs.count(), 0);

        QStringList codeColumns;
        // Collects each column bound to ArchCode, whatever the case of its field name, and adds a
        // plus sign to the caption of those that can be typed in. The result shows both the order
        // and that just the first accepts input.
        for (int c = 0; c < w->cxGrid->ColumnCount(); ++c)
            if (w->cxGrid->ColumnFieldName(c).compare(QLatin1String("ArchCode"), Qt::CaseInsensitive) == 0)
                codeColumns << w->cxGrid->ColumnCaption(c) + (w->cxGrid->Column(c).edit == TGridColumn::Typed ? "+" : "");
        QCOMPARE(codeColumns, (QStringList{QStringLiteral("档案编号+"), QStringLiteral("档案编号")}));

        w->cmbPrsState->setCurrentIndex(0);
        w->btnSearchPrsClick();
        w->cxGrid->SetCurrentRow(0);
        // Some text is put in first to show that 生成 clears the field when it has no proposal.
        // Otherwise 旧 could be saved as if it had been generated.
        w->edtArch->setText(QStringLiteral("旧"));
        w->btnCreateClick();
        QCOMPARE(w->edtArch->text(), QString());
        QCOMPARE(msgs.last().text, QStringLiteral("当前单位还没有可续编的档案号（柜号-编号），请直接输入档案号！"));
    }

    // Filing and confirming a regularisation from the two windows.
    void regularisationFiledAndConfirmed()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPrsArchTempToNormal> w(NewForm<TfrmPrsArchTempToNormal>());
        w->show();
        w->btnFindClick();
        QCOMPARE(w->qryCandidates->RecordCount(), 1);
        w->cxGridCandidates->SetCurrentRow(0);
        // Moving to a candidate's row fills the name field, and the button below files for that
        // person.
        QCOMPARE(w->edtPrsName->text(), QStringLiteral("赵三"));
        w->cxButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("转变原因不能为空！"));
        w->cmbZCReason->setCurrentText(QStringLiteral("学历补齐"));
        // Only the confirming question gets a scripted answer; the box that reports completion is
        // checked afterwards as the last message.
        msgs.answer(IDOK);
        w->cxButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("临时转正规登记完成！"));
        // Filing moves P3 from the candidates to the filed applications, and both lists are read
        // again without a further click.
        QCOMPARE(w->qryCandidates->RecordCount(), 0);
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        w->cxPageControl1->setCurrentIndex(1);
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("修改成功！"));
        // a remark too long: refused once the grid's write is over, so that
        // another workstation can write while the box is up
        {
            QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField(QStringLiteral("Remark")), QString(600, QLatin1Char('x'))));
            bool othersWrite = false;
            // As with the archive number, the outside write is tried while the box is open, so it
            // succeeds only if the refused save has already let go of the database.
            msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
            QVERIFY(!w->cxGrid->SaveEdits());
            msgs.onShown({});
            QVERIFY2(msgs.last().text.startsWith(QStringLiteral("错误原因：备注的内容超过")), qPrintable(msgs.last().text));
            QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
            QVERIFY(othersWrite);
            w->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
        }

        // The filing window stays open beside this one, as with two clerks at work. Its list is
        // read now, before the application is cancelled underneath it.
        std::unique_ptr<TfrmPrsArchTempToNormalConfirm> c(NewForm<TfrmPrsArchTempToNormalConfirm>());
        c->show();
        QCOMPARE(c->ADOQuery->RecordCount(), 1);
        c->cxGrid->SetCurrentRow(0);
        // cancelled meanwhile from the filer's window
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchTempToNormal set boolCancel='1'")));
        // The cancelled application is still shown in this window. Confirming must therefore check
        // the stored state and report that the record was handled, leaving ArchType null.
        msgs.answer(IDOK);
        c->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("赵三的记录已被他人处理，本次操作未做任何修改！"));
        QVERIFY(GetValue(QStringLiteral("select ArchType from E_UnitPerson where PrsID='P3'")).isNull());
        // The search has to be repeated before P3 is offered again, now that his application is
        // cancelled. The reason is not entered a second time; filing relies on the text still
        // being in cmbZCReason.
        w->btnFindClick();
        QCOMPARE(w->qryCandidates->RecordCount(), 1);
        w->cxGridCandidates->SetCurrentRow(0);
        msgs.answer(IDOK);
        w->cxButton1Click();
        // This window still lists the cancelled application, so it must search again to get the
        // new one before confirming.
        c->btnSearchClick();
        c->cxGrid->SetCurrentRow(0);
        msgs.answer(IDOK);
        c->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("提交成功！"));
        QCOMPARE(text(QStringLiteral("select ArchType from E_UnitPerson where PrsID='P3'")), QStringLiteral("正规"));
    }
};

// The moc output for the Q_OBJECT class above must follow the class definition, which is why it is
// included at the very end.
CORVANE_TEST_MAIN(TestArchKeeperWindows)
#include "test_arch_keeper_windows.moc"
