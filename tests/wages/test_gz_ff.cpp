// The bank template window and the wage payment window headless: templates
// and items through their dialogs, the list's rows by sub-unit, the bank file
// built and saved through the payment window, card numbers, the payment with
// its two questions, the first pay slip print.
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_preview.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/step_failure.h"
#include "foundation/text_codec.h"
#include "grid_check.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/windows/bank_df.h"
#include "wages/windows/bank_mb.h"
#include "wages/windows/gz_ff.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace wagefix;

namespace {
// Client and wage list that postedList() creates. The tests that only drive the template window
// use neither.
const QString U = QStringLiteral("U0042");
const QString L = QStringLiteral("G000042");

// Gives the PrsIDs marked as sent, joined by commas in PrsID order so the tests can compare one
// string, such as "P1,P3". A query that does not open also gives an empty string, the same as no
// row marked.
QString sentRows()
{
    QStringList out;
    QSqlQuery q(Connection());
    // A row whose BoolSend was never written holds null; coalesce counts it as not sent.
    if (OpenQuery(q, QStringLiteral("select PrsID from B_MonthWage where coalesce(BoolSend,'0')='1' order by PrsID")))
        while (q.next())
            out << q.value(0).toString();
    return out.join(QLatin1Char(','));
}

// Adds a template through the template window's dialog.
void addTemplate(TfrmBankMb* w, const QString& bank, const QString& separator, const QString& custom = {})
{
    // The runner has to be in place before barmbaddClick(), because the dialog is opened inside
    // that call. It captures the parameters by reference, so it must not outlive this function.
    SetDialogRunner([&](QDialog* d) {
        auto* dlg = qobject_cast<Tfrmmbadd*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The bank name is typed as edit text, so it need not be an entry of the list.
        dlg->edtbank->setEditText(bank);
        dlg->edtfen->setCurrentText(separator);
        // Read after the separator is chosen. With 自定义 the field is enabled and takes the custom
        // text; when it is disabled, a custom argument is ignored without a word.
        if (dlg->edtzdy->isEnabled())
            dlg->edtzdy->setText(custom);
        dlg->btnsave->click();
        return int(QDialog::Accepted);
    });
    w->barmbaddClick();
    // Removes the lambda before the parameters it refers to go out of scope.
    SetDialogRunner({});
}

// One line for the item dialog, given as UTF-8 literals in the order the fields stand here.
// Entries are written as plain brace lists, so changing the field order shifts the values without
// a compile error.
struct ItemEntry {
    const char* title;
    const char* kind;
    const char* width;
    const char* side;
    const char* pad;
    const char* before;
};

// Adds the items of the current template in one showing of the item dialog.
void addItems(TfrmBankMb* w, const std::vector<ItemEntry>& items)
{
    SetDialogRunner([&](QDialog* d) {
        auto* dlg = qobject_cast<Tfrmmbxm*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // One dialog takes the whole list, with btnsave pressed once for each entry. The rows get
        // their orderid in this order: the tests find the first item under '001' and the second
        // under '002'.
        for (const ItemEntry& it : items) {
            dlg->edtname->setCurrentText(QString::fromUtf8(it.title));
            dlg->edtwedith->setCurrentText(QString::fromUtf8(it.kind));
            dlg->edtxmw->setText(QString::fromUtf8(it.width));
            dlg->edtbz->setCurrentText(QString::fromUtf8(it.side));
            dlg->edtbc->setCurrentText(QString::fromUtf8(it.pad));
            dlg->edtup->setText(QString::fromUtf8(it.before));
            dlg->btnsave->click();
            // After a save the width must be back at "0" and the text before the value empty. If
            // not, the loop stops and the remaining entries are not added, which shows up later as
            // a wrong item count or a wrong bank file line.
            if (dlg->edtxmw->text() != QLatin1String("0") || !dlg->edtup->text().isEmpty())
                return int(QDialog::Rejected);   // the dialog clears for the next item
        }
        return int(QDialog::Accepted);
    });
    w->btnAddXMClick();
    SetDialogRunner({});
}

// Stores a template of four items joined by semicolons. For P1 it gives "6222020200112233445;李四
// ;000007876.60;M202405": the card at its own 19 digits despite the typed 12, the name filled to 6
// characters with spaces after it, the wage filled to 12 with zeros in front, and the month with M
// before it. The window is closed again on return; only the database rows are passed on to the
// payment window.
void icbcTemplate()
{
    std::unique_ptr<TfrmBankMb> w(NewForm<TfrmBankMb>());
    addTemplate(w.get(), QStringLiteral("工商银行"), QStringLiteral("分号"));
    addItems(w.get(), {{"银行卡号", "实际宽度", "12", "", "", ""},
                       {"职员姓名", "固定宽度", "6", "后", "空格", ""},
                       {"实发工资", "固定宽度", "12", "前", "0", ""},
                       {"工资月份", "实际宽度", "", "", "", "M"}});
}

// Fills the database for the payment window: one client, one list with boolJZ set, three rows in
// two sub-units and one fee record. The rows differ where the bank file does: P1 has a card, P2
// has none and is left out, P3 has a card and a negative wage. Adding rows or cards here changes
// the counts and file texts expected further down.
void postedList()
{
    client(U);
    // Runs after client(), which creates the row to update. The export dialog must show this name
    // in edtbankname, or the runner in theBankFileOfTheRowsShown() rejects it.
    exec(QStringLiteral("update E_UnitInfo set bankname='工商银行' where UnitID=?"), {U});
    // The two months differ so that a mix-up shows: the bank file must carry 202405, the wage
    // month, and not 202406.
    list(L, U, QStringLiteral("202405"), QStringLiteral("0"), QStringLiteral("202406"));
    exec(QStringLiteral("update B_WageListOrgin set boolJZ='1' where WageListID=?"), {L});
    row(L, QStringLiteral("P1"), QStringLiteral("李四"),
        {{"AccountCode", QStringLiteral("6222020200112233445")}, {"FactWage", QStringLiteral("7876.60")}, {"SubUnitName", QStringLiteral("A部")}});
    row(L, QStringLiteral("P2"), QStringLiteral("王五"), {{"FactWage", QStringLiteral("100.00")}, {"SubUnitName", QStringLiteral("B部")}});
    row(L, QStringLiteral("P3"), QStringLiteral("欧阳明月"),
        {{"AccountCode", QStringLiteral("6222020200199887766")}, {"FactWage", QStringLiteral("-150.00")}, {"SubUnitName", QStringLiteral("B部")}});
    // The payment in cardNumbersAndThePayment() books from this list's fees and is expected to
    // leave four rows in B_UnitFeeInOut; changed amounts here may change that number.
    exec(QStringLiteral("insert into B_MonthUnitFee (UnitID,WageListID,TheMonth,WageMonth,FactWage,SDS,UnitGBTotalFee,GBTotalFee,"
                        "GHFee,CompoYLJ) values (?,?,'202406','202405',10279.39,438.60,30.00,15.00,0,120.00)"),
         {U, L});
}

// Reads a whole file and decodes it from GBK. It is opened without the Text flag, so "\r\n" stays
// visible to the comparison. A file that cannot be opened gives an empty string, which fails
// against the expected line.
QString file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? FromGbk(f.readAll()) : QString();
}
}  // namespace

// Runs the template window and the payment window against a database of its own for each test. A
// test queues its answers in ScriptedMessages and sets runners for the dialogs and file prompts,
// then calls the window's click handlers directly and checks the messages shown, the grids and the
// stored rows. Answers and runners must be set before the click, since questions and dialogs come
// up inside the call. Windows are locals of the test, so they are gone before cleanup() drops the
// database.
class TestGzFF : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no test sees rows left by
    // another. The operator is global state and is set anew here, as a clerk with IfAdmin '0'.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprName = QStringLiteral("出纳");
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.IfAdmin = QStringLiteral("0");
    }
    // Runs after a failed test too. QCOMPARE and QVERIFY leave the test function at once, which
    // can skip the clearing in addTemplate()'s callers; the runners hold references to that
    // function's locals and must not be called after it.
    void cleanup()
    {
        SetDialogRunner({});
        SetSaveFileNamePrompt({});
        SetReportPreviewRunner({});
        db.reset();
    }

    // Widths typed in the grid and left by choosing another template, the
    // clerk answering 是: a fixed width is stored as typed, an item of the
    // value's own width keeps width 0 whatever its cell shows.
    void widthsLeftByChoosingAnotherTemplate()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmBankMb> w(NewForm<TfrmBankMb>());
        addTemplate(w.get(), QStringLiteral("建设银行"), QStringLiteral("分号"));
        addItems(w.get(), {{"银行卡号", "实际宽度", "", "", "", ""}, {"实发工资", "固定宽度", "10", "前", "0", ""}});
        addTemplate(w.get(), QStringLiteral("工商银行"), QStringLiteral("分号"));
        // Goes back to the first template, whose two items the item grid must then show. The
        // template added second has none.
        QVERIFY(w->cxGridmb->SetCurrentRow(0));
        QCOMPARE(w->ADOQueryxm->RecordCount(), 2);
        const int width = w->cxGridxm->ColumnByField(QStringLiteral("widthvalue"));
        QVERIFY(w->cxGridxm->SetCellText(0, width, QStringLiteral("12")));
        QVERIFY(w->cxGridxm->SetCellText(1, width, QStringLiteral("3")));
        msgs.clear();
        // Queued before the row changes, because the question about unsaved widths is asked within
        // SetCurrentRow().
        msgs.answer(IDYES);
        QVERIFY(w->cxGridmb->SetCurrentRow(1));
        QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
        // Two columns are joined into one text: the kind 实际宽度 followed by its width 0, although 12
        // was typed into the cell.
        QCOMPARE(text(QStringLiteral("select widthkind||widthvalue from D_ExportModelDetail where orderid='001'")),
                 QStringLiteral("实际宽度0"));
        QCOMPARE(text(QStringLiteral("select widthkind||widthvalue from D_ExportModelDetail where orderid='002'")),
                 QStringLiteral("固定宽度3"));
        QVERIFY(!w->cxGridxm->HasHeldEdits());
    }

    // Takes one template through its whole life: added, given items, edited, changed, deleted,
    // then refused by the database. The steps build on each other, so a step put in between must
    // leave the rows and the queued answers as the next one expects them.
    void templatesAndTheirItems()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmBankMb> w(NewForm<TfrmBankMb>());
        w->btnAddXMClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请您先增加代发模板！"));
        addTemplate(w.get(), QStringLiteral("建设银行"), QStringLiteral("自定义"), QStringLiteral("##"));
        QCOMPARE(msgs.last().text, QStringLiteral("添加模板成功！"));
        QCOMPARE(w->ADOQuerymb->RecordCount(), 1);
        QCOMPARE(w->edtcode->text(), QStringLiteral("M00001"));
        // The stored name is the bank's name with 代发文件模板 added; the separator and the custom text
        // follow it in this joined value.
        QCOMPARE(text(QStringLiteral("select modelname||splitchar||zdy from D_ExportModel")), QStringLiteral("建设银行代发文件模板自定义##"));

        addItems(w.get(), {{"银行卡号", "实际宽度", "15", "前", "0", ""}, {"实发工资", "固定宽度", "10", "前", "0", ""}});
        QCOMPARE(w->ADOQueryxm->RecordCount(), 2);
        // 15 was typed for an item of the value's own width, so 0 is stored. The title 银行卡号 is
        // stored with the field it reads, AccountCode.
        QCOMPARE(text(QStringLiteral("select widthvalue||FieldName from D_ExportModelDetail where orderid='001'")),
                 QStringLiteral("0AccountCode"));

        // the width settings are edited in the grid and stored on 保存设置
        QVERIFY(w->cxGridxm->SetCellText(1, w->cxGridxm->ColumnByField(QStringLiteral("widthvalue")), QStringLiteral("14")));
        QVERIFY(w->cxGridxm->SetCellText(1, w->cxGridxm->ColumnByField(QStringLiteral("lraddchar")), QStringLiteral("空格")));
        w->barsaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(text(QStringLiteral("select widthvalue||lraddchar from D_ExportModelDetail where orderid='002'")),
                 QStringLiteral("14空格"));
        // a fixed width that is no whole number from 1 to 200 is refused, nothing written
        QVERIFY(w->cxGridxm->SetCellText(1, w->cxGridxm->ColumnByField(QStringLiteral("widthvalue")), QStringLiteral("500")));
        w->barsaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存失败，本次操作未做任何修改！\n项目宽度必须是1到200之间的整数！"));
        QCOMPARE(text(QStringLiteral("select widthvalue from D_ExportModelDetail where orderid='002'")), QStringLiteral("14"));
        // Reads the items again after the refused save, so that the steps below go on from the
        // stored width 14 and not from the typed 500.
        w->LoadItems();

        // 修改模板: the separator only
        SetDialogRunner([](QDialog* d) {
            auto* dlg = qobject_cast<Tfrmmbadd*>(d);
            // Checks that the dialog opens filled from the stored template: the bank without the
            // added 代发文件模板, and the custom text. Otherwise it is rejected unsaved, and the 保存成功！
            // expected below does not appear.
            if (!dlg || dlg->edtbank->currentText() != QStringLiteral("建设银行") || dlg->edtzdy->text() != QLatin1String("##"))
                return int(QDialog::Rejected);
            dlg->edtfen->setCurrentText(QStringLiteral("逗号"));
            dlg->btnsave->click();
            return int(QDialog::Accepted);
        });
        w->dxBarButton5Click();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(text(QStringLiteral("select modelname||splitchar from D_ExportModel")), QStringLiteral("建设银行代发文件模板逗号"));

        // deleting an item, then the template with the rest
        msgs.answer(IDYES);
        w->btnDelXMClick();
        QCOMPARE(msgs.last().text, QStringLiteral("确认要删除项目吗？"));
        QCOMPARE(w->ADOQueryxm->RecordCount(), 1);
        // Both answers are tried on the template: No must leave it in place, Yes must take it away
        // together with the item that is still left, so that no detail row remains without its
        // template.
        msgs.answer(IDNO);
        w->barmbdelClick();
        QCOMPARE(w->ADOQuerymb->RecordCount(), 1);
        msgs.answer(IDYES);
        w->barmbdelClick();
        QCOMPARE(msgs.last().text, QStringLiteral("确认要删除银行代发模板吗？"));
        QCOMPARE(w->ADOQuerymb->RecordCount(), 0);
        QCOMPARE(text(QStringLiteral("select count(*) from D_ExportModelDetail")), QStringLiteral("0"));

        // a template the database refuses: the failure says nothing was changed
        exec(QStringLiteral("alter table D_ExportModel rename column zdy to zdyGone"));
        // Forgets the messages of the earlier steps, so the loop below looks only at what this
        // failed save showed.
        msgs.clear();
        addTemplate(w.get(), QStringLiteral("工商银行"), QStringLiteral("逗号"));
        QVERIFY2(msgs.last().text.startsWith(QStringLiteral("保存失败，本次操作未做任何修改！")), qPrintable(msgs.last().text));
        QCOMPARE(text(QStringLiteral("select count(*) from D_ExportModel")), QStringLiteral("0"));
        // the engine's own words about the missing column go to the error
        // log with the statement; the clerk reads the system's message only
        QCOMPARE(msgs.last().text, QStringLiteral("保存失败，本次操作未做任何修改！\n") + kStatementFailedText);
        for (const ScriptedMessages::Shown& m : msgs.shown())
            QVERIFY2(!m.text.contains(QLatin1String("zdy"), Qt::CaseInsensitive), qPrintable(m.text));
        // The failed statement is found in the log by its beginning, and the engine's text stored
        // with it must name the column.
        QVERIFY(text(QStringLiteral("select Err from A_SQLErr where SQLString like 'insert into D_ExportModel %'"))
                    .contains(QLatin1String("zdy"), Qt::CaseInsensitive));
    }

    void theBankFileOfTheRowsShown()
    {
        ScriptedMessages msgs;
        postedList();
        icbcTemplate();
        std::unique_ptr<TfrmGZFF> w(NewForm<TfrmGZFF>());
        w->bbExportBankTextClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位！"));
        QCOMPARE(w->ADOQueryUnitList->RecordCount(), 1);
        w->cxGridUnitCellClick(0);
        QCOMPARE(w->ListId(), L);
        QCOMPARE(w->ADOQueryliu->RecordCount(), 3);
        QCOMPARE(w->cmbSubUnitName->count(), 3);   // 全部, A部, B部
        // The sub-unit filter reloads the rows at once: one row for A部, two for B部. B部 stays
        // chosen for the export below, which is why P1 is missing from that file.
        w->cmbSubUnitName->setCurrentText(QStringLiteral("A部"));
        QCOMPARE(w->ADOQueryliu->RecordCount(), 1);
        w->cmbSubUnitName->setCurrentText(QStringLiteral("B部"));
        QCOMPARE(w->ADOQueryliu->RecordCount(), 2);

        const QString path = QDir(GetAppPath()).filePath(QStringLiteral("bank.txt"));
        QString proposed, prompted;
        // Keeps the name the window proposes and answers with a fixed path, so no file dialog
        // opens.
        SetSaveFileNamePrompt([&](QWidget*, const QString&, const QString& name) {
            prompted = name;
            return path;
        });
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmBankDF*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            if (dlg->edtbankname->text() != QStringLiteral("工商银行"))
                return int(QDialog::Rejected);
            // Called directly, so the handler runs whatever state the action is in. The steps
            // below use trigger(), which does nothing on a disabled action and so also shows that
            // 创建 and 保存 can be used.
            dlg->barSaveClick();   // nothing built yet
            dlg->edtbank->setCurrentText(QStringLiteral("工商银行"));
            dlg->barCreate->trigger();
            proposed = dlg->ProposedFileName();
            dlg->barSave->trigger();
            return int(QDialog::Accepted);
        });
        w->bbExportBankTextClick();
        // Searched among the messages so far, because the later successful save has already put
        // its own message last.
        QVERIFY(msgs.contains(QStringLiteral("没有该单位工资，不能保存！")));
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(proposed, QStringLiteral("工商银行.txt"));
        QCOMPARE(prompted, proposed);   // the save dialog gets the name
        // P2 is in B部 too but has no card number and gives no line, not even an empty one. The
        // wage -150.00 has 7 characters and gets 5 zeros in front of its sign to reach 12; the
        // name has 4 characters and gets 2 spaces to reach 6.
        QCOMPARE(file(path), QStringLiteral("6222020200199887766;欧阳明月  ;00000-150.00;M202405\r\n"));   // B's rows only
        QCOMPARE(sentRows(), QStringLiteral("P3"));

        // all rows again, with the whole memo shown and counted
        w->cmbSubUnitName->setCurrentText(QStringLiteral("全部"));
        QString memo, count;
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmBankDF*>(d);
            dlg->edtbank->setCurrentText(QStringLiteral("工商银行"));
            dlg->barCreateClick();
            // The memo separates its lines with "\n" and has none at the end, while the saved file
            // ends its line with "\r\n".
            memo = dlg->edtmb->toPlainText();
            count = dlg->Labcount->text();
            return int(QDialog::Accepted);
        });
        w->bbExportBankTextClick();
        QCOMPARE(memo, QStringLiteral("6222020200112233445;李四    ;000007876.60;M202405\n"
                                      "6222020200199887766;欧阳明月  ;00000-150.00;M202405"));
        QCOMPARE(count, QStringLiteral("2"));
        // P1 is in the text just built, but the mark comes with saving, and only P3 was saved
        // before.
        QCOMPARE(sentRows(), QStringLiteral("P3"));   // 创建 marks nothing
    }

    // The row grid shows more rows than its first block: its statement stays
    // open while the bank file is saved from the dialog.
    void theBankFileIsSavedWhileTheRowGridReadsOn()
    {
        ScriptedMessages msgs;
        postedList();
        exec(QStringLiteral("update B_WageListOrgin set boolSubmit='2'"));
        // Adds 80 rows, P10 to P89, which do not collide with P1 to P3. They have no card number,
        // so they make the grid long without adding to the bank file.
        for (int i = 10; i < 90; ++i)
            row(L, QStringLiteral("P%1").arg(i), QStringLiteral("员工%1").arg(i),
                {{"FactWage", QStringLiteral("1.00")}, {"SubUnitName", QStringLiteral("C部")}});
        icbcTemplate();
        std::unique_ptr<TfrmGZFF> w(NewForm<TfrmGZFF>());
        w->cxGridUnitCellClick(0);
        // The precondition of this test: rows are still waiting to be fetched. If the first block
        // ever holds all 83 rows, this fails and the loop above needs more rows.
        QVERIFY(w->ADOQueryliu->canFetchMore({}));
        // submitted by the fee calculation: ticked
        QVERIFY(w->cxGridDBTableView3->IsTicked(0, w->cxGridDBTableView3->ColumnByField(QStringLiteral("boolSubmit"))));
        const QString path = QDir(GetAppPath()).filePath(QStringLiteral("bank.txt"));
        SetSaveFileNamePrompt([&](QWidget*, const QString&) { return path; });
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmBankDF*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->edtbank->setCurrentText(QStringLiteral("工商银行"));
            dlg->barCreate->trigger();
            dlg->barSave->trigger();
            return int(QDialog::Accepted);
        });
        w->bbExportBankTextClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        // Saving marks the two rows with a card while the grid's statement is still open.
        QCOMPARE(sentRows(), QStringLiteral("P1,P3"));
        // The open statement must still deliver its remaining rows after the save has written to
        // the table: 3 from postedList() and 80 from the loop make 83.
        w->ADOQueryliu->FetchAll();
        QCOMPARE(w->ADOQueryliu->RecordCount(), 83);
    }

    void cardNumbersAndThePayment()
    {
        ScriptedMessages msgs;
        postedList();
        person(QStringLiteral("P2"), QStringLiteral("王五"), U);
        // P2's row in the list has no card; the one stored with the person is what 调入银行卡号 is to
        // bring in.
        exec(QStringLiteral("update E_UnitPerson set BankAccount='6222000011' where PrsID='P2'"));
        std::unique_ptr<TfrmGZFF> w(NewForm<TfrmGZFF>());
        w->bbSendFinishedClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
        w->cxGridUnitCellClick(0);
        w->btnLoadBankCodeClick();
        QCOMPARE(msgs.last().text, QStringLiteral("调入完成！"));
        QCOMPARE(text(QStringLiteral("select AccountCode from B_MonthWage where PrsID='P2'")), QStringLiteral("6222000011"));

        // a card number typed into the grid, stored on 保存
        QVERIFY(w->cxGridDBBandedTableView1->SetCellText(0, w->cxGridDBBandedTableView1->ColumnByField(QStringLiteral("AccountCode")),
                                                         QStringLiteral("6222999")));
        w->btnSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        QCOMPARE(text(QStringLiteral("select AccountCode from B_MonthWage where PrsID='P1'")), QStringLiteral("6222999"));

        // No to either question: nothing
        msgs.answer(IDNO);
        w->bbSendFinishedClick();
        QCOMPARE(msgs.last().text, QStringLiteral("明细记录中存在发放标志没有完成的人员，是否确认工资发放完成？"));
        msgs.answer(IDYES);
        msgs.answer(IDNO);
        w->bbSendFinishedClick();
        QCOMPARE(msgs.last().text, QStringLiteral("工资确定已经发放完成了吗？"));
        QCOMPARE(text(QStringLiteral("select count(*) from B_UnitFeeInOut")), QStringLiteral("0"));

        msgs.answer(IDYES);
        msgs.answer(IDYES);
        w->bbSendFinishedClick();
        QCOMPARE(msgs.last().text, QStringLiteral("工资发放完成！"));
        // The bookings and the list's paid flag are checked together; neither was there after the
        // refused attempts.
        QCOMPARE(text(QStringLiteral("select count(*) from B_UnitFeeInOut where WageListID=?"), {L}), QStringLiteral("4"));
        QCOMPARE(text(QStringLiteral("select boolSendWage from B_WageListOrgin")), QStringLiteral("1"));
        QCOMPARE(w->ListId(), L);   // the paid list stays shown until another client is picked
    }

    // 调入银行卡号 replaces a typed card only where it loads one, and says
    // so; a card typed into a row whose person has no card to load stays
    // held and is stored by 保存.
    void loadingCardsKeepsTheTypedCardsOfRowsItDoesNotLoad()
    {
        ScriptedMessages msgs;
        postedList();
        // P1 has a card in the list but no person record is added, so there is nothing to load for
        // that row. P2 gets both a record and a card.
        exec(QStringLiteral("update B_MonthWage set AccountCode='6222001' where PrsID='P1'"));
        person(QStringLiteral("P2"), QStringLiteral("王五"), U);
        exec(QStringLiteral("update E_UnitPerson set BankAccount='6222888' where PrsID='P2'"));
        std::unique_ptr<TfrmGZFF> w(NewForm<TfrmGZFF>());
        w->cxGridUnitCellClick(0);
        TDataGrid* g = w->cxGridDBBandedTableView1;
        const int card = g->ColumnByField(QStringLiteral("AccountCode"));
        // Rows are found by PrsID, so the test does not depend on the order of the grid.
        const int p1 = w->ADOQueryliu->Locate(QStringLiteral("PrsID"), QStringLiteral("P1"));
        const int p2 = w->ADOQueryliu->Locate(QStringLiteral("PrsID"), QStringLiteral("P2"));
        QVERIFY(g->SetCellText(p1, card, QStringLiteral("9911771")));
        QVERIFY(g->SetCellText(p2, card, QStringLiteral("6222999")));
        // Empties the record of dropped edits, so the next call returns only what the loading
        // drops.
        TakeGridDrops();
        w->btnLoadBankCodeClick();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("调入完成！\n以下输入的银行卡号已由调入的卡号替换：\n王五：6222999 → 6222888"));
        const QList<GridDrop> drops = TakeGridDrops();
        // One drop of one row: P2's typed 6222999, given up for the loaded 6222888. P1's typed
        // card must not be counted.
        QCOMPARE(drops.size(), 1);
        QCOMPARE(drops.first().rows, 1);
        QCOMPARE(text(QStringLiteral("select AccountCode from B_MonthWage where PrsID='P1'")), QStringLiteral("6222001"));
        QCOMPARE(text(QStringLiteral("select AccountCode from B_MonthWage where PrsID='P2'")), QStringLiteral("6222888"));
        // The grid holds edits by the row's ID, and only P1's may be left. Its cell shows the
        // typed 9911771 while the table still has 6222001, until 保存 writes it.
        QCOMPARE(g->HeldKeys(), QStringList({w->ADOQueryliu->Value(p1, QStringLiteral("ID")).toString()}));
        QCOMPARE(g->DisplayText(p1, card), QStringLiteral("9911771"));
        QCOMPARE(g->DisplayText(p2, card), QStringLiteral("6222888"));
        w->btnSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        QCOMPARE(text(QStringLiteral("select AccountCode from B_MonthWage where PrsID='P1'")), QStringLiteral("9911771"));
        QCOMPARE(text(QStringLiteral("select AccountCode from B_MonthWage where PrsID='P2'")), QStringLiteral("6222888"));
    }

    // A card number typed and not yet saved is asked about when a sub-unit
    // is chosen: 是 stores it, 否 drops it. One the save refuses keeps the
    // rows, the edit and the filter shown.
    void aTypedCardNumberIsAskedAboutWhenTheFilterChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // empty: none, as before
        QTest::newRow("yes stores") << int(IDYES) << "6222999" << "6222999";
        QTest::newRow("no drops") << int(IDNO) << "6222999" << "";
        // 51 digits are refused by the save even though the answer is Yes. P2 has no card to begin
        // with, so the expected stored value is empty.
        QTest::newRow("yes refused") << int(IDYES) << QString(51, QLatin1Char('6')) << "";
    }
    // Types a card for P2, then chooses A部, which raises the question inside setCurrentText(). The
    // first two data rows end with the filter applied and nothing held; the refused one must put
    // everything back as it was.
    void aTypedCardNumberIsAskedAboutWhenTheFilterChanges()
    {
        QFETCH(int, answer);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ScriptedMessages msgs;
        postedList();
        std::unique_ptr<TfrmGZFF> w(NewForm<TfrmGZFF>());
        w->cxGridUnitCellClick(0);
        TDataGrid* g = w->cxGridDBBandedTableView1;
        QCOMPARE(w->ADOQueryliu->RecordCount(), 3);
        const int row = w->ADOQueryliu->Locate(QStringLiteral("PrsID"), QStringLiteral("P2"));
        const int card = g->ColumnByField(QStringLiteral("AccountCode"));
        QVERIFY(g->SetCellText(row, card, typed));
        msgs.answer(answer);
        w->cmbSubUnitName->setCurrentText(QStringLiteral("A部"));
        QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(text(QStringLiteral("select coalesce(AccountCode,'') from B_MonthWage where PrsID='P2'")), stored);
        // The length tells the refused data row from the other two, which finish here: one
        // question, then the single row of A部.
        if (typed.size() < 51) {
            QCOMPARE(msgs.count(), 1);
            QVERIFY(!g->HasHeldEdits());
            QCOMPARE(w->ADOQueryliu->RecordCount(), 1);
            return;
        }
        // The question and then the refusal. The filter returns to 全部 with its three rows, so the
        // row number found earlier still points at P2 with the typed text.
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(w->cmbSubUnitName->currentText(), QStringLiteral("全部"));
        QCOMPARE(w->ADOQueryliu->RecordCount(), 3);
        QVERIFY(g->HasHeldEdits());
        QCOMPARE(g->DisplayText(row, card), typed);
    }

    void theFirstPaySlipTakesTheDefaultLayout()
    {
        ScriptedMessages msgs;
        postedList();
        exec(QStringLiteral("insert into D_WageItem (unitid,itemname,ifuse,fieldname) values (?,'岗位工资','1','XM1')"), {U});
        int previews = 0;
        // Counts the previews instead of showing them. The counter is a local taken by reference,
        // so cleanup() has to remove this runner.
        SetReportPreviewRunner([&previews](ReportPreviewDialog&) { ++previews; });
        QVERIFY(QDir().mkpath(GetAppPath() + QStringLiteral("Report")));
        // WAGE_LAYOUTS must be a string literal, since it is joined to the file name at compile
        // time. QFile::copy() does not overwrite, so a layout left in the folder would fail here.
        QVERIFY(QFile::copy(QStringLiteral(WAGE_LAYOUTS "/rptgzmodel.rls"), GetAppPath() + QStringLiteral("Report/rptgzmodel.rls")));
        std::unique_ptr<TfrmGZFF> w(NewForm<TfrmGZFF>());
        w->bbPrintReport1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
        w->cxGridUnitCellClick(0);
        w->bbPrintReport1Click();
        QCOMPARE(previews, 1);
        // The layout name is the client's ID, the slip number and .rls, here U00421.rls. The
        // second name must stay null until the second slip is printed; coalesce shows that as "-".
        QCOMPARE(text(QStringLiteral("select ReportName1 from E_UnitInfo where UnitID=?"), {U}), U + QStringLiteral("1.rls"));
        QCOMPARE(text(QStringLiteral("select coalesce(ReportName2,'-') from E_UnitInfo where UnitID=?"), {U}), QStringLiteral("-"));
        w->dxBarButton2Click();
        QCOMPARE(previews, 2);
        QCOMPARE(text(QStringLiteral("select ReportName2 from E_UnitInfo where UnitID=?"), {U}), U + QStringLiteral("2.rls"));
        QCOMPARE(QDir(GetAppPath() + QStringLiteral("Report")).entryList(QDir::Files).size(), 1);   // no working file left
    }
};

// Q_OBJECT stands in a .cpp file, so the generated .moc has to be included after the class.
CORVANE_TEST_MAIN(TestGzFF)
#include "test_gz_ff.moc"
