/*
 * Drives the supplier-side recruitment windows against a database made anew for each test, with
 * scripted answers in place of message boxes and a simulated card reader in place of the device. A
 * test usually queues the answer first, calls the window's click handler or triggers its action,
 * then compares the last message, the window's rows and the stored tables. The current reader, the
 * operator record and the dialog runner are process-wide, so they are set before a test and reset
 * around it. Because answers are queued, each must be given before the step that asks for it.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_preview.h"
#include "platform/report/report_engine.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/decimal.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "recruitment/logic/id_card_reader.h"
#include "recruitment/windows/arch_import_list.h"
#include "recruitment/windows/config_port.h"
#include "recruitment/windows/prs_app_job_import.h"
#include "recruitment/windows/prs_job_info_search.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>

// The recommendation import with the simulated reader, the pool query, the
// batch update and the supplier batches, headless.
namespace supplier_windows_test {

// Builds the 256-byte text block of a card. The nine fields are cut or padded with blanks to fixed
// widths and written as UTF-16 with the low byte first, so 陈 (U+9648) becomes 48 96. Name, birth
// date and number vary between cards; the other six fields are the same on each.
QByteArray cardBlock(const QString& name, const QString& birth, const QString& code)
{
    // Widths are in bytes and a character takes two, hence the division by two below: the 30-byte
    // name holds 15 characters and the 36-byte number 18. The order must match that of the fields
    // list.
    static const int widths[] = {30, 2, 4, 16, 70, 36, 30, 16, 16};
    const QStringList fields{name, QStringLiteral("1"), QStringLiteral("01"), birth, QStringLiteral("郑州市花园路12号"), code,
                             QStringLiteral("郑州市公安局"), QStringLiteral("20180502"), QStringLiteral("长期")};
    QByteArray block;
    for (int i = 0; i < 9; ++i)
        for (QChar c : fields.value(i).leftJustified(widths[i] / 2, QLatin1Char(' '), true)) {
            block.append(char(c.unicode() & 0xff));
            block.append(char(c.unicode() >> 8));
        }
    // The widths add up to 220, so 36 zero bytes fill the block to 256. Widening a field shortens
    // this tail, and a sum above 256 would make the count negative.
    return block + QByteArray(256 - block.size(), '\0');
}

// The name is simply appended to the sheets folder, so a name starting with ../ reaches files
// beside that folder.
QString fixture(const QString& name) { return TestDataPath(QStringLiteral("sheets/")) + name; }

// Fills in supplier P00001 and a batch number, which import, reading and saving ask for. Tests
// that need a second batch pass their own number.
void fillHeader(TfrmZPPrsAppJobImport* f, const QString& batch = QStringLiteral("B2026-12"))
{
    f->edtArchID->setText(QStringLiteral("P00001"));
    f->edtArchName->setText(QStringLiteral("华信劳务"));
    f->edtImportCode->setText(batch);
}

}  // namespace supplier_windows_test

using namespace supplier_windows_test;

class TestSupplierWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Shared with the current-reader slot, so a test can change the card or script a result here
    // while the window is reading, and the next pass picks it up.
    std::shared_ptr<SimulatedReader> sim;
    TOperator op;
    const QByteArray cardA = cardBlock(QStringLiteral("陈晓雯"), QStringLiteral("19850612"), QStringLiteral("410105198506123017"));
    const QByteArray cardB = cardBlock(QStringLiteral("王磊"), QStringLiteral("19760905"), QStringLiteral("130102197609051529"));

    // A null or missing value converts to 0, so a zero from here means no rows or no value.
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

    // Reads until `passes` passes were handled, then presses 停止.
    static void readPasses(TfrmZPPrsAppJobImport* f, int passes, const std::function<void(int)>& beforePass = {})
    {
        int done = 0;
        // Connected before the loop starts, so that the first pass is counted too.
        auto c = QObject::connect(f->reader, &TCardReadDriver::passDone, f, [&] {
            ++done;
            if (beforePass)
                beforePass(done);
            if (done == passes)
                f->bbRead->trigger();   // 停止
        });
        f->bbRead->trigger();
        // Spins the event loop, in which the passes run, until the caption is back and the driver
        // has stopped. Both are checked, as the caption alone would not show that the driver had
        // ended.
        QTRY_VERIFY(f->bbRead->text() == QStringLiteral("读卡") && !f->reader->Running());
        // Delivers events still queued after the stop, so a surplus pass would raise the count and
        // fail the comparison below.
        QCoreApplication::processEvents();
        // The handler refers to locals of this function and must not outlive the call.
        QObject::disconnect(c);
        QCOMPARE(done, passes);
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        // Done once for the whole run, since the registration does not depend on the database that
        // init replaces for each test.
        RegisterAllModuleWindows();
    }
    void init()
    {
        // Comes first because the parameter statements below write to this database.
        db = std::make_unique<TestDatabase>();
        LoginOperator = &op;
        // Starts from a blank record so that nothing set by an earlier test stays, such as the
        // IfAdmin of 0 that batchList leaves behind.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.OprName = QStringLiteral("李文员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        SaveSysPara(QStringLiteral("BillCodeCreateType"), QString(), QStringLiteral("year"));
        SaveSysPara(QStringLiteral("BillCodeCreateLen"), QString(), QStringLiteral("5"));
        ReaderSettings() = TReaderSettings();
        // A new reader for each test drops the cards and scripted results of the one before. It
        // starts with card A and a photo that decodes to a small bitmap.
        sim = std::make_shared<SimulatedReader>();
        sim->cardBlock = cardA;
        sim->photoBlock = QByteArray(1024, 'w');
        sim->bitmap = PictureBytes(4, 5, "BMP");
        SetCurrentReader(sim);
    }
    // Qt Test runs this after a failed test as well, so a dialog runner or reader cannot leak into
    // the next one. The database goes last, once the global pointers are cleared.
    void cleanup()
    {
        SetDialogRunner({});
        SetCurrentReader(nullptr);
        LoginOperator = nullptr;
        db.reset();
    }

    // The three keys open their windows.
    void keysOpenTheirWindows()
    {
        ScriptedMessages msgs;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main w;
        w.show();
        auto* mdi = w.findChild<QMdiArea*>();
        const QList<QPair<const char*, const char*>> keys{{"frmZPPrsJobInfoSearch", "TfrmZPPrsJobInfoSearch"},
                                                          {"frmZPImportPrsInfoExcel", "TfrmZPImportPrsInfoExcel"},
                                                          {"frmZPArchImportList", "TfrmZPArchImportList"}};
        for (const auto& k : keys) {
            w.OpenModule(&w, QLatin1String(k.first));
            // Stops here with the key as the message when no window opened; the next line
            // dereferences the active subwindow.
            QVERIFY2(mdi->activeSubWindow(), k.first);
            QCOMPARE(QString::fromLatin1(mdi->activeSubWindow()->widget()->metaObject()->className()), QLatin1String(k.second));
        }
        QCOMPARE(msgs.count(), 0);
    }

    // A sheet: its header written at show, a file that cannot be read leaves
    // it, the rows imported with the batch, 保存 stopping on the blank row.
    void importFromSheet()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmZPPrsAppJobImport> f(NewForm<TfrmZPPrsAppJobImport>());
        f->show();
        // Cells are addressed by row, then column, both from zero, so (0, 2) is cell C1.
        QCOMPARE(f->ssExcel->ActiveSheet().text(0, 2), QStringLiteral("身份证号"));
        QVERIFY(!f->bbSave->isVisible() && f->bbImport->isVisible());
        // A plain text file stands in for the unreadable workbook. The header is compared again
        // afterwards to show that a failed load does not clear the sheet.
        QVERIFY(!f->LoadFile(fixture(QStringLiteral("../module_keys.txt"))));
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("无法读取文件")));
        QCOMPARE(f->ssExcel->ActiveSheet().text(0, 0), QStringLiteral("姓名"));
        QVERIFY(f->LoadFile(fixture(QStringLiteral("recommend.xls"))));
        QCOMPARE(msgs.last().text, QStringLiteral("加载成功！"));
        f->bbImportClick();
        QCOMPARE(msgs.last().text, QStringLiteral("供应商不能为空"));
        fillHeader(f.get());
        // Answers the confirmation that the import asks once the header is filled in. The attempt
        // before it stopped at the missing supplier and needed no answer.
        msgs.answer(IDYES);
        f->bbImportClick();
        QCOMPARE(msgs.last().text, QStringLiteral("处理完成，请在此基础上修改后，保存！"));
        QCOMPARE(int(f->Rows().size()), 5);
        QCOMPARE(f->Rows()[0].value(QStringLiteral("Mobile")), QStringLiteral("13912345678"));
        QCOMPARE(f->Rows()[1].value(QStringLiteral("PrsCode")), QStringLiteral("130102197609051529"));
        // The birth date agrees with digits 7 to 14 of the number: 19760905 in 130102197609051529
        // gives 1976-09-05.
        QCOMPARE(f->Rows()[1].value(QStringLiteral("Birthday")), QStringLiteral("1976-09-05"));
        QCOMPARE(f->Rows()[1].value(QStringLiteral("PrsName")), QStringLiteral("王磊"));
        QCOMPARE(f->Rows()[2].value(QStringLiteral("HomePhone")), QStringLiteral("0371-66554433"));
        QCOMPARE(f->qryResult->RecordCount(), 5);
        QVERIFY(f->bbSave->isVisible() && !f->bbImport->isVisible());
        msgs.answer(IDOK);
        f->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("存在身份证号为空的人，不能保存！"));
        // The refused save also moves the grid to the offending row, here the one numbered 3, so
        // the clerk lands on the blank number.
        QCOMPARE(f->qryResult->Value(f->cxGrid->CurrentRow(), QStringLiteral("RowNo")).toInt(), 3);
        // The second row has a valid number, yet nothing is stored: one blank number holds back
        // the whole list, and the five rows stay in the window.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 0);
        QCOMPARE(int(f->Rows().size()), 5);
        // an edit in the grid goes into the list
        QVERIFY(f->cxGrid->SetCellText(0, f->cxGrid->ColumnByField(QStringLiteral("Remark")), QStringLiteral("改过")));
        QCOMPARE(f->Rows()[0].value(QStringLiteral("Remark")), QStringLiteral("改过"));
    }

    // A batch of another supplier is refused by 导入, 读卡 and 保存 alike.
    void batchOfAnotherSupplier()
    {
        ScriptedMessages msgs;
        // Gives the batch number that fillHeader enters to P00002, while fillHeader names P00001,
        // so the two conflict.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ArchImport (ImportCode,ArchID,ArchName) values ('B2026-12','P00002','远航')")));
        std::unique_ptr<TfrmZPPrsAppJobImport> f(NewForm<TfrmZPPrsAppJobImport>());
        f->show();
        fillHeader(f.get());
        const QString taken = QStringLiteral("此批次号已经被其他供应商占用，请更改批次号");
        for (QAction* a : {f->bbImport, f->bbRead, f->bbSave}) {
            f->cxPageControl1->setCurrentIndex(a == f->bbImport ? 0 : 1);   // each page offers its items
            msgs.clear();
            a->trigger();
            // Exactly one message means the refusal comes before any confirmation; a question
            // asked first would make it two.
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.last().text, taken);
            QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        }
        // The caption never changed to 停止, so the refused reading did not start the loop.
        QCOMPARE(f->bbRead->text(), QStringLiteral("读卡"));
    }

    // Continuous reading: a card left on the reader gives one row; A, B,
    // A again two; a photo that cannot be decoded leaves the row without
    // one; the rows saved; closing the window ends the loop.
    void continuousReading()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmZPPrsAppJobImport> f(NewForm<TfrmZPPrsAppJobImport>());
        f->show();
        fillHeader(f.get());
        f->cxPageControl1->setCurrentIndex(1);
        msgs.answer(IDYES);
        // Five passes over an unchanged card must add one row. The last message is still the
        // opening question, so the repeats go by without a message.
        readPasses(f.get(), 5);
        QCOMPARE(int(f->Rows().size()), 1);
        QCOMPARE(f->Rows()[0].photo, sim->bitmap);
        QCOMPARE(msgs.last().text, QStringLiteral("确认要读卡吗？"));

        msgs.answer(IDYES);
        // Pass 1 reads A, already listed from the run before; the callback then puts B on the
        // reader for pass 2 and A again for pass 3. Only B is new, so the list grows from 1 to 2.
        readPasses(f.get(), 3, [this](int done) { sim->cardBlock = done == 1 ? cardB : cardA; });
        QCOMPARE(int(f->Rows().size()), 2);
        QCOMPARE(f->Rows()[1].value(QStringLiteral("PrsName")), QStringLiteral("王磊"));

        sim->cardBlock = cardBlock(QStringLiteral("李娜"), QStringLiteral("19900101"), QStringLiteral("410105199001011528"));
        // Makes the photo decoding report -2 for the new card. The text part still reads, so the
        // row is added and the status line joins the success text with the wording for that code.
        sim->Script(QStringLiteral("GetBmp"), {-2});
        msgs.answer(IDYES);
        readPasses(f.get(), 1);
        QCOMPARE(int(f->Rows().size()), 3);
        QVERIFY(f->Rows()[2].photo.isEmpty());
        QCOMPARE(f->stbMain->currentMessage(), QStringLiteral("读卡信息成功，") + CardDll::PhotoResultText(-2));

        bool refreshed = false;
        // The window calls this after a successful save, which lets its opener refresh.
        f->AfterSave = [&refreshed] { refreshed = true; };
        msgs.answer(IDOK);
        f->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        QVERIFY(refreshed);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob where ImportCode='B2026-12'")), 3);
        // Three people were saved but the third has no picture. Its column is null rather than an
        // empty value, which is why this count gives 2.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob where Photo is not null")), 2);

        // A second window with its own batch number, closed while its loop is still running. The
        // checks after Close run without waiting, so the close itself must have stopped the
        // driver.
        std::unique_ptr<TfrmZPPrsAppJobImport> g(NewForm<TfrmZPPrsAppJobImport>());
        g->show();
        fillHeader(g.get(), QStringLiteral("B2026-13"));
        g->cxPageControl1->setCurrentIndex(1);
        msgs.answer(IDYES);
        g->bbRead->trigger();
        QCOMPARE(g->bbRead->text(), QStringLiteral("停止"));
        g->Close();
        QCOMPARE(g->bbRead->text(), QStringLiteral("读卡"));
        QVERIFY(!g->reader->Running());
    }

    // 更新列: refused without rows; on the rows selected only.
    void updateColumn()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmZPPrsAppJobImport> f(NewForm<TfrmZPPrsAppJobImport>());
        f->show();
        f->bbUpdateColClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前没有人员列表，不能继续！"));
        fillHeader(f.get());
        QVERIFY(f->LoadFile(fixture(QStringLiteral("recommend.xlsx"))));
        msgs.answer(IDYES);
        f->bbImportClick();
        QCOMPARE(int(f->Rows().size()), 5);
        auto* sel = f->cxGrid->View()->selectionModel();
        // Clears whatever the grid selected by itself, since the update applies to selected rows
        // and a leftover would change the result.
        sel->clearSelection();
        for (int row : {0, 2})
            sel->select(f->qryResult->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Takes the place of running the dialog: it presses the save three times, with no type,
        // with no value and with both, and returns the dialog's own result. Another kind of dialog
        // is rejected.
        SetDialogRunner([](QDialog* d) {
            auto* dlg = qobject_cast<TfrmUpdateColValue*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->bbSaveClick();   // no type
            dlg->cmbType->setCurrentIndex(0);
            dlg->bbSaveClick();   // no value
            dlg->edtBase->setText(QStringLiteral("大专"));
            dlg->bbSaveClick();
            return dlg->result();
        });
        f->bbUpdateColClick();
        // The two refusals are the last two messages, so the accepted third press and the update
        // itself added none.
        QCOMPARE(msgs.shown().at(msgs.count() - 2).text, QStringLiteral("请先基数类型！"));
        QCOMPARE(msgs.last().text, QStringLiteral("请填写更新后的基数！"));
        QString got;
        for (const auto& r : f->Rows())
            got += r.value(QStringLiteral("HighestEdu")) == QStringLiteral("大专") ? QLatin1Char('1') : QLatin1Char('0');
        // One digit per row. Rows 0 and 2 were selected and updated, row 1 had the value from the
        // sheet, and rows 3 and 4 stay unchanged; an update ignoring the selection would give
        // 11111.
        QCOMPARE(got, QStringLiteral("11100"));   // the second row held 大专 already
    }

    // The pool query: the statistics by supplier, the footer sum the rows found.
    void poolQuery()
    {
        // Two applicants of one supplier and one without a supplier, so that the statistics have
        // an empty group to count.
        for (const auto& [code, arch] : {std::pair{"410105198506123017", "华信劳务"}, std::pair{"410105198506123018", "华信劳务"},
                                         std::pair{"410105198506123019", ""}})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsCode,ArchName,PrsName,Sex) values (?,?,?,?)"),
                               {QLatin1String(code), QString::fromUtf8(arch), QStringLiteral("某人"), QStringLiteral("男")}));
        ScriptedMessages msgs;
        std::unique_ptr<TfrmZPPrsJobInfoSearch> f(NewForm<TfrmZPPrsJobInfoSearch>());
        f->show();
        f->cmbStatFieldName->setCurrentIndex(3);
        f->cmbSex->setCurrentText(QStringLiteral("不限"));
        f->bbSearchClick();
        QCOMPARE(f->ADOQuery->RecordCount(), 3);
        // One group for 华信劳务 with 2 people and one for the empty supplier with 1; the footer adds
        // them up to 3, the number of rows found.
        QCOMPARE(f->qryStat->RecordCount(), 2);
        QCOMPARE(f->cxGridStat->ColumnCaption(1), QStringLiteral("供应商"));
        QCOMPARE(f->cxGridStat->SummaryText(1), QStringLiteral("3"));
        QCOMPARE(msgs.count(), 0);
        // every field of the detail panel shows a column of the rows found
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsAppJob set SpecName='机械制造'")));
        f->bbSearchClick();
        int shown = 0;
        // The detail fields are tied to the query by object name: dbe followed by the column name.
        // Cutting off the three letters gives the column that must exist in the result.
        for (QLineEdit* e : f->findChildren<QLineEdit*>())
            if (e->objectName().startsWith(QLatin1String("dbe"))) {
                QVERIFY2(f->ADOQuery->FieldIndex(e->objectName().mid(3)) >= 0, qPrintable(e->objectName()));
                ++shown;
            }
        // Guards the loop above, which would pass without checking anything if the naming changed
        // and no field matched.
        QVERIFY(shown > 10);
        QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("dbeSpecName"))->text(), QStringLiteral("机械制造"));

        // Without a stored layout the rows print as the grid shows them: its
        // visible columns under their captions, fitted to one page's width,
        // no column of the database by its name.
        TempProgramFolder folder;
        QList<QStringList> pages;
        // Replaces the preview dialog and collects the texts of each page. The number of pages
        // comes from prepare(), which the loop condition calls again on each round.
        SetReportPreviewRunner([&pages](ReportPreviewDialog& d) {
            report::Report& r = d.report();
            for (int p = 0; p < r.prepare(); ++p) {
                QStringList page;
                for (const report::PageText& t : r.pageTexts(p))
                    page << t.text;
                pages << page;
            }
        });
        msgs.clear();
        f->pbbPrintViewClick();
        // Removed right after printing, because the runner writes into the local list of pages.
        SetReportPreviewRunner({});
        QCOMPARE(msgs.count(), 1);   // the missing layout is said
        QCOMPARE(pages.size(), 1);
        const QStringList& texts = pages.first();
        for (const char* caption : {"应聘岗位", "姓名", "身份证号", "推荐供应商", "添加人员"})
            QVERIFY2(texts.contains(QString::fromUtf8(caption)), qPrintable(texts.join(QLatin1Char('|'))));
        // The name given to all three applicants, so it must be printed once per row.
        QCOMPARE(texts.count(QStringLiteral("某人")), 3);
        QVERIFY(texts.indexOf(QStringLiteral("应聘岗位")) < texts.indexOf(QStringLiteral("姓名")));
        // The comparison is with whole texts, so a short name such as ID is found only if it was
        // printed as a text of its own, not as part of a longer one.
        for (const char* field : {"ID", "PrsName", "PrsCode", "ArchName", "boolSelect", "出生日期", "Photo"})
            QVERIFY2(!texts.contains(QString::fromUtf8(field)), qPrintable(texts.join(QLatin1Char('|'))));
    }

    // The batch update refuses the empty content; the chosen caption heads column B.
    void batchUpdateWindow()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmZPImportPrsInfoExcel> f(NewForm<TfrmZPImportPrsInfoExcel>());
        f->show();
        QCOMPARE(f->result.ssExcel->ActiveSheet().text(0, 1), QStringLiteral("岗位"));
        f->cmbStatFieldName->setCurrentIndex(5);
        f->bbSaveClick();
        // The sheet still holds only its header, and that does not count as content.
        QCOMPARE(msgs.last().text, QStringLiteral("导入内容不能为空！"));
        f->cmbStatFieldName->setCurrentIndex(3);
        QCOMPARE(f->result.ssExcel->ActiveSheet().text(0, 1), QStringLiteral("学历"));
        // The field combo follows the caption combo: choosing 学历 selects HighestEdu along with it
        // and rewrites the heading in the sheet.
        QCOMPARE(f->cmbStatField->currentText(), QStringLiteral("HighestEdu"));
    }

    // The batch list: a fee registered on the clicked batch; the recount from
    // the last row covers the whole list; a clerk sees no 保存.
    void batchList()
    {
        ScriptedMessages msgs;
        // B1 starts with 480 due and 120.5 paid, leaving 359.5. B2 has null amounts, so the list
        // also has to cope with a batch without any fees.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ArchImport (ImportCode,ArchID,ArchName,ShouldFeeNum,FeeNum,DiffFeeNum) "
                                          "values ('B1','P00001','华信劳务',480,120.5,359.5),('B2','P00001','华信劳务',null,null,null)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsCode,ImportCode,JobType) values "
                                          "('410105198506123017','B1','中介'),('410105198506123018','B2','劳务派遣')")));
        std::unique_ptr<TfrmZPArchImportList> f(NewForm<TfrmZPArchImportList>());
        f->show();
        QVERIFY(f->bbSave->isVisible());
        QCOMPARE(f->ADOQuery->RecordCount(), 2);
        QVERIFY(f->cxGrid->SetCurrentRow(0));
        QCOMPARE(f->edtCurArchName->text(), QStringLiteral("华信劳务"));
        QCOMPARE(f->edtDiffFeeNum->text(), QStringLiteral("359.50"));
        f->cmbFeeType->setCurrentText(QStringLiteral("报名费"));
        f->edtFeeNum->setText(QStringLiteral("200.25"));
        msgs.answer(IDOK);
        f->btnRecvFeeRegClick();
        QCOMPARE(msgs.last().text, QStringLiteral("收费登记完成！"));
        QCOMPARE(f->qryFee->RecordCount(), 1);
        // The fee of 200.25 is taken off the open amount: 359.50 - 200.25 = 159.25. The panel
        // shows it without the row being clicked again.
        QCOMPARE(f->edtDiffFeeNum->text(), QStringLiteral("159.25"));
        // Starts the recount on the last row. Each batch has one applicant, so the sum is 2; a
        // recount running only from the current row onwards would count 1.
        QVERIFY(f->cxGrid->SetCurrentRow(1));
        f->bbDetaledClick();
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成！"));
        QCOMPARE(count(QStringLiteral("select sum(SendPrsCount) from B_ArchImport")), 2);

        // Set before the second window is created, so that it opens under the clerk's rights.
        // Besides the hidden save, its grid must also refuse the edit.
        OperatorInfo.IfAdmin = QStringLiteral("0");
        std::unique_ptr<TfrmZPArchImportList> clerk(NewForm<TfrmZPArchImportList>());
        clerk->show();
        QVERIFY(!clerk->bbSave->isVisible());
        QVERIFY(!clerk->cxGrid->SetCellText(0, clerk->cxGrid->ColumnByField(QStringLiteral("ShouldFeeNum")), QStringLiteral("1")));
    }

    // 应收金额 typed in the cell editor reaches 保存 as typed: a text that is
    // no amount of yuan and fen, or too large, is refused quoting it and
    // nothing is stored; a sound amount is stored.
    void typedReceivablesReachTheSave()
    {
        ScriptedMessages msgs;
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ArchImport (ImportCode,ArchID,ArchName) values ('B1','P00001','华信劳务')")));
        std::unique_ptr<TfrmZPArchImportList> f(NewForm<TfrmZPArchImportList>());
        f->show();
        QTableView* view = f->cxGrid->View();
        const QModelIndex at = view->model()->index(0, f->cxGrid->ColumnByField(QStringLiteral("ShouldFeeNum")));
        // 1e3 would pass as a number in a floating-point parser, and 12.345 has a third decimal.
        // The accepted amount has to stay last, because each refusal expects the stored value to
        // be null.
        const struct {
            const char* typed;
            const char* refusal;   // empty: stored
        } cases[] = {{"1e3", "应收金额“1e3”必须是数字！"},
                     {"12.345", "应收金额“12.345”必须是数字！"},
                     {"99999999999999", "应收金额“99999999999999”不能大于或等于100000000"},
                     {"150", ""}};
        for (const auto& c : cases) {
            view->setCurrentIndex(at);
            view->edit(at);
            // Qt deletes a closed cell editor later, through the event loop, so those of earlier
            // rounds may still be children of the viewport. The one not hidden is the open one.
            QLineEdit* editor = nullptr;   // the open one, not one closed before
            for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
                editor = e->isHidden() ? editor : e;
            QVERIFY(editor);
            editor->setText(QLatin1String(c.typed));
            // Moving to another cell closes the editor and hands its text to the grid, which holds
            // it as an edit until the save.
            view->setCurrentIndex(view->model()->index(0, 0));   // leaves the cell
            QVERIFY(f->cxGrid->HasHeldEdits());
            msgs.answer(IDOK);
            f->bbSaveClick();
            const QVariant stored = GetValue(QStringLiteral("select ShouldFeeNum from B_ArchImport"));
            if (*c.refusal) {
                QCOMPARE(msgs.last().text, QString::fromUtf8(c.refusal));
                QVERIFY(stored.isNull());
                // A refused save keeps the typed text, so it is dropped here to let the next case
                // start without a pending edit.
                f->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
            } else {
                QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
                QCOMPARE(Decimal::fromVariant(stored).toString(2), QStringLiteral("150.00"));
            }
        }
    }

    // A typed 应收金额 is written through the checks of 保存 whichever way
    // it goes: 刷新 and 全部 ask and refuse 150000000 as 保存 refuses it
    // (nothing stored, the edit kept, the batches shown stay); another
    // supplier clicked asks, a refusal puts the supplier list back, and a
    // sound amount is stored before the other supplier's batches are shown.
    void typedReceivablesGoThroughTheChecksOfTheSave()
    {
        ScriptedMessages msgs;
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_arch (kind_id,ser_id,unit_name) values (1,'P00001','华信劳务'),"
                                          "(1,'P00002','远大人力')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ArchImport (ImportCode,ArchID,ArchName,FeeNum) values "
                                          "('B1','P00001','华信劳务',50),('B2','P00002','远大人力',null)")));
        std::unique_ptr<TfrmZPArchImportList> f(NewForm<TfrmZPArchImportList>());
        f->show();
        const int p1 = f->qryArch->Locate(QStringLiteral("ser_id"), QStringLiteral("P00001"));
        const int p2 = f->qryArch->Locate(QStringLiteral("ser_id"), QStringLiteral("P00002"));
        // Selecting a supplier narrows the batches to its own, so the one row left is B1.
        QVERIFY(f->cxGridArch->ClickRow(p1));
        QCOMPARE(f->ADOQuery->RecordCount(), 1);
        const int column = f->cxGrid->ColumnByField(QStringLiteral("ShouldFeeNum"));
        QVERIFY(f->cxGrid->SetCellText(0, column, QStringLiteral("150000000")));
        const QString refusal = QStringLiteral("应收金额“150000000”不能大于或等于100000000");
        // What must hold after each refused attempt: first the question whether to save, then the
        // refusal, with database, edit and shown batch unchanged. It clears the messages at the
        // end so that the next attempt counts from zero.
        const auto refused = [&](const char* how) {
            QCOMPARE(msgs.count(), 2);
            QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
            QVERIFY2(msgs.last().text == refusal, how);
            QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
            QVERIFY(GetValue(QStringLiteral("select ShouldFeeNum from B_ArchImport where ImportCode='B1'")).isNull());
            // The three attempts rely on this: the amount is typed once and is still pending for
            // the second and the third.
            QVERIFY(f->cxGrid->HasHeldEdits());
            QCOMPARE(f->ADOQuery->RecordCount(), 1);
            QCOMPARE(f->ADOQuery->Value(0, QStringLiteral("ImportCode")).toString(), QStringLiteral("B1"));
            msgs.clear();
        };
        msgs.clear();
        msgs.answer(IDYES);
        f->bbRefreshClick();
        refused("刷新");
        msgs.answer(IDYES);
        f->bbAllClick();
        refused("全部");
        msgs.answer(IDYES);
        QVERIFY(f->cxGridArch->ClickRow(p2));
        refused("another supplier");
        // The click was taken and asked its question, but the selection returned to P00001, so
        // supplier list and batch list still agree.
        QCOMPARE(f->cxGridArch->CurrentRow(), p1);

        // Replaces the pending 150000000 with an amount below the limit. Clicking the other
        // supplier then asks only the one question and goes through.
        QVERIFY(f->cxGrid->SetCellText(0, column, QStringLiteral("300")));
        msgs.answer(IDYES);
        QVERIFY(f->cxGridArch->ClickRow(p2));
        QCOMPARE(msgs.count(), 1);
        QVERIFY(!f->cxGrid->HasHeldEdits());
        QCOMPARE(Decimal::fromVariant(GetValue(QStringLiteral("select ShouldFeeNum from B_ArchImport where ImportCode='B1'")))
                     .toString(2),
                 QStringLiteral("300.00"));
        // The save also works out the open amount: 300 due less the 50 already paid gives 250.
        QCOMPARE(Decimal::fromVariant(GetValue(QStringLiteral("select DiffFeeNum from B_ArchImport where ImportCode='B1'")))
                     .toString(2),
                 QStringLiteral("250.00"));
        QCOMPARE(f->ADOQuery->Value(0, QStringLiteral("ImportCode")).toString(), QStringLiteral("B2"));
    }
};

// The class is declared in a source file, so the moc output is included below to supply its
// meta-object code.
CORVANE_TEST_MAIN(TestSupplierWindows)
#include "test_supplier_windows.moc"
