// 发票号管理: a 状态 typed in the numbers shown is asked about before 查询
// reads them again: 是 stores it, 否 drops it; the rows are read either way.
// Its own key chosen again changes nothing it shows: nothing is asked.
#include "accounts/windows/invoice_create.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "shell/main_form.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_support.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

// Seeds two unused numbers before each test, then puts an unsaved State edit into the grid of the
// window's second page. One test searches again with a scripted answer waiting and compares the
// grid and the table with that answer; the other opens the module a second time through the main
// form and checks that the edit is still held. Both must choose the type and search once before
// the edit, because the edit goes to row 0 of the rows that search read.
class TestInvoiceWindow : public QObject
{
    Q_OBJECT
    ShellTestSession session;

private Q_SLOTS:
    void initTestCase() { ShellTestSession::Prepare(); }
    void init()
    {
        session.Open();
        const SetupRows setup;
        for (const char* n : {"0001", "0002"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_InvoiceNum (InvoiceType,InvoiceNum,State) values ('档案',?,'未用')"),
                               {QLatin1String(n)}));
    }
    void cleanup() { session.Close(); }

    void aTypedStateIsSettledBeforeTheSearch_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("是") << int(IDYES) << "作废";
        QTest::newRow("否") << int(IDNO) << "未用";
    }
    void aTypedStateIsSettledBeforeTheSearch()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        ScriptedMessages msgs;
        std::unique_ptr<TfrmInvoiceCreate> w(NewForm<TfrmInvoiceCreate>());
        w->cxPageControl1->setCurrentIndex(1);
        w->cmbInvoiceType->setCurrentText(QStringLiteral("档案"));
        w->bbSearchClick();
        QCOMPARE(w->ADOQueryManage->RecordCount(), 2);
        TDataGrid* g = w->cxGridManage;
        // The edit is held in the grid and not yet written. Row 0 has to be number 0001, since the
        // last check reads the stored state of that number.
        QVERIFY(g->SetCellText(0, g->ColumnByField(QStringLiteral("State")), QStringLiteral("作废")));
        // Narrowing the second search to 0001 takes the count from 2 to 1, which proves the rows
        // were read again after either answer.
        w->edtEndCode->setText(QStringLiteral("0001"));
        msgs.clear();
        // The answer is queued before the click, because the question is raised and answered
        // inside bbSearchClick.
        msgs.answer(answer);
        w->bbSearchClick();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(w->ADOQueryManage->RecordCount(), 1);
        QVERIFY(!g->HasHeldEdits());
        QCOMPARE(GetFieldValue(QStringLiteral("select State from B_InvoiceNum where InvoiceNum='0001'"), QString()), stored);
    }

    // The window's own key chosen again (it has no set-up, and writes only
    // the caption it shows) brings it forward and asks nothing: the typed
    // state stays held.
    void itsOwnKeyAgainAsksNothing()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        // Declared after msgs, so it is destroyed first, while the scripted messages still stand.
        Tfrm_main main;
        main.show();
        main.OpenModule(&main, QStringLiteral("frmInvoiceCreate"));
        QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
        QVERIFY(sub);
        auto* w = qobject_cast<TfrmInvoiceCreate*>(sub->widget());
        QVERIFY(w);
        w->cxPageControl1->setCurrentIndex(1);
        w->cmbInvoiceType->setCurrentText(QStringLiteral("档案"));
        w->bbSearchClick();
        TDataGrid* g = w->cxGridManage;
        QVERIFY(g->SetCellText(0, g->ColumnByField(QStringLiteral("State")), QStringLiteral("作废")));
        msgs.clear();
        main.OpenModule(&main, QStringLiteral("frmInvoiceCreate"));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(main.mdiArea()->activeSubWindow(), sub);
        QVERIFY(g->HasHeldEdits());
        QCOMPARE(g->DisplayText(0, g->ColumnByField(QStringLiteral("State"))), QStringLiteral("作废"));
        // The table still has no 作废 row, so the text the grid shows comes from the held edit and
        // not from a silent save.
        QCOMPARE(GetFieldValue(QStringLiteral("select count(*) from B_InvoiceNum where State='作废'"), QString()), QStringLiteral("0"));
        g->DiscardEdits(TDropReason::ClerkSaidNo);
    }
};

CORVANE_TEST_MAIN(TestInvoiceWindow)
#include "test_invoice_window.moc"
