/*
 * Drives the person import window through its own widgets, with no user at the screen, and reads
 * the results back from its grids, the message texts and the database. init() gives each test a
 * new database with one client and one person already stored under another client. The window is
 * steered through global hooks: the message answers, the open-file prompt and OperatorInfo, which
 * have to be set before the click that uses them. A run is prepared by setting the mode, the map,
 * the sheet and the client before bbSaveClick().
 */
#include "clients/logic/person_import.h"
#include "clients/windows/person_import_window.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "progress_watch.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell_login.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

using namespace prsimport;

// The person import window headless: its three keys, the operator's copy of
// the map, the map grid with 保存参数 and a run over the sheet fixture.
class TestPersonImportWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // LoginOperator points here from init() to cleanup(); a member, so that it outlives the
    // windows opened in between.
    TOperator m_operator;

    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
        // Modal dialogs opened through the runner return Rejected at once, since one left waiting
        // would block the test for good.
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        LoginOperator = &m_operator;
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U00001','甲公司')")));
        // This person belongs to U00002, while the tests import for U00001. It is the stored
        // person a run asks about; answered with No it stays out of U00001, and the counts of all
        // persons start from 1.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName) "
                                          "values ('P000001','老员工','110101199001011234','110101199001011234',"
                                          "'U00002','乙公司')")));
    }
    void cleanup()
    {
        // Prompt lambdas capture locals of the finished test by reference, so the hook is emptied
        // before another test can call it.
        SetOpenFileNamePrompt({});
        LoginOperator = nullptr;
        db.reset();
    }

    // The keys open one window and set its mode; the first opening copies
    // the template map for the operator.
    void keysSetTheMode()
    {
        ScriptedMessages msgs;
        const QStringList keys = {"frmImportPersonExcelInit", "frmImportPersonExcel", "FrmImport"};
        QVERIFY(LoginClerkWithKeys(keys, QStringLiteral("录入员")));
        // No rows yet after the login: the copy is made by opening the window, not by logging in.
        QCOMPARE(count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code='clerk'")), 0);
        Tfrm_main w;
        w.show();

        w.OpenModule(&w, QStringLiteral("frmImportPersonExcelInit"));
        QVERIFY2(!msgs.contains(QStringLiteral("尚在建设中")), "refused");
        auto* win = w.findChild<TfrmImportPersonExcel*>();
        QVERIFY(win);
        const int templates = count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code is null"));
        QCOMPARE(count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code='clerk'")), templates);
        QCOMPARE(win->edtPrsIntState->text(), QStringLiteral("2"));
        QVERIFY(win->chkBoolCheckInsure->isChecked() && win->chkBoolCheckInsure->isVisible());
        QVERIFY(win->rad_1->isVisible() && win->rad_2->isChecked());
        // Mode 2 lists the operator's whole map for e_unitperson; mode 0, set by the second key,
        // must list fewer rows.
        const int allRows = win->ADOQueryPara->RecordCount();
        QCOMPARE(allRows, count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code='clerk' and "
                                               "d_table='e_unitperson'")));

        w.OpenModule(&w, QStringLiteral("frmImportPersonExcel"));
        QCOMPARE(w.findChildren<TfrmImportPersonExcel*>().size(), 1);
        QCOMPARE(win->edtPrsIntState->text(), QStringLiteral("0"));
        QVERIFY(!win->chkBoolCheckInsure->isChecked() && !win->chkBoolCheckInsure->isVisible());
        QVERIFY(!win->rad_1->isVisible());
        QVERIFY(win->ADOQueryPara->RecordCount() < allRows);

        w.OpenModule(&w, QStringLiteral("FrmImport"));
        QCOMPARE(win->edtPrsIntState->text(), QStringLiteral("0"));   // unchanged
        // Still the same number: reopening must not copy the templates a second time.
        QCOMPARE(count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code='clerk'")), templates);
    }

    // 保存参数 stores the edited map; 导入 runs over the loaded sheet and
    // shows the error and success lists.
    void mapAndRun_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "persons.xls";
        QTest::newRow("xlsx") << "persons.xlsx";
    }
    void mapAndRun()
    {
        QFETCH(QString, file);
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        ScriptedMessages msgs;
        auto* win = NewForm<TfrmImportPersonExcel>();
        win->show();
        win->edtPrsIntState->setText(QStringLiteral("0"));
        // The mode is set first because the rows loaded here depend on it.
        win->LoadImportMapping();
        QVERIFY(win->ADOQueryPara->RecordCount() > 0);

        // the map: 手机 from column B
        int mobile = -1;
        for (int r = 0; r < win->ADOQueryPara->RecordCount(); ++r)
            if (win->ADOQueryPara->Value(r, QStringLiteral("d_efield")).toString() == QLatin1String("Mobile"))
                mobile = r;
        QVERIFY(mobile >= 0);
        QVERIFY(win->cxGridPara->SetCellText(mobile, win->cxGridPara->ColumnByField(QStringLiteral("ExcelCol")),
                                             QStringLiteral("B")));
        QVERIFY(win->cxGridPara->SetCellText(mobile, win->cxGridPara->ColumnByField(QStringLiteral("if_import")),
                                             QStringLiteral("1")));
        win->cxPageControl1->setCurrentWidget(win->tabPara);
        QVERIFY(win->bbParaSet->isVisible() && !win->bbSave->isVisible());
        win->bbParaSetClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        // Read back from the table and not from the grid, which would show B even if nothing had
        // been stored.
        QCOMPARE(GetFieldValue(QStringLiteral("select ExcelCol from A_SysImportPara where Opr_Code='admin' and "
                                              "d_efield='Mobile'"),
                               {}, QString()),
                 QStringLiteral("B"));

        // the sheet: the open dialog offers both formats
        QString offered;
        SetOpenFileNamePrompt([&offered, file](QWidget*, const QString& filter) {
            offered = filter;
            return TestDataPath(QStringLiteral("sheets/")) + file;
        });
        win->edit_pathButton->click();
        QVERIFY(offered.contains(QStringLiteral("*.xlsx")) && offered.contains(QStringLiteral("*.xls")));
        QCOMPARE(msgs.last().text, QStringLiteral("加载成功！"));
        // Rows and columns count from 0, so (0, 10) is cell K1.
        QCOMPARE(win->ssExcel->ActiveSheet().text(0, 10), QStringLiteral("身份证号"));

        // no client chosen
        win->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("单位不能为空！"));
        win->edtUnitName->setText(QStringLiteral("甲公司"));
        win->edtUnitID->setText(QStringLiteral("U00001"));
        // Answers are used up in the order of the questions; the other way round the No would go
        // to the confirmation and end the run.
        msgs.answer(IDYES);   // 确认要导入数据吗？
        msgs.answer(IDNO);    // the stored person
        win->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。"));
        QCOMPARE(win->pnlView->currentWidget(), win->Panel2);
        // The listed number has 17 digits, one fewer than a full 身份证号, so its row is reported and
        // not imported.
        QCOMPARE(win->Memo1->toPlainText(),
                 QStringLiteral("身份证号：11010119900101123\t格式错误\n") + kImportErrorsClosing);
        QCOMPARE(win->Memo2->toPlainText().split(QLatin1Char('\n')).size(), 2);
        // Mobile was mapped to column B above, so two numbers starting with 139 show that the run
        // read the column named in the edited map.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where UnitID='U00001' and Mobile like '139%'")), 2);
        delete win;
    }

    // A small file whose two cells lie in A1 and XFD100000 is refused with
    // the too-large message; the window keeps its sheet and 导入 writes nothing.
    void aSparseSheetIsRefused()
    {
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        ScriptedMessages msgs;
        auto* win = NewForm<TfrmImportPersonExcel>();
        win->show();
        win->edtPrsIntState->setText(QStringLiteral("0"));
        win->LoadImportMapping();
        SetOpenFileNamePrompt([](QWidget*, const QString&) { return TestDataPath(QStringLiteral("sheets/sparse.xlsx")); });
        win->edit_pathButton->click();
        QCOMPARE(msgs.last().text, QStringLiteral("文件太大，不能读取！"));
        QVERIFY(win->edit_path->text().isEmpty());
        // A grid laid out to XFD100000 would have 100000 x 16384 = 1638400000 cells; the kept one
        // must stay under 100000. The 64-bit product cannot wrap round to a small number that
        // would pass.
        QVERIFY(qint64(win->ssExcel->rowCount()) * win->ssExcel->columnCount() < 100000);
        win->edtUnitName->setText(QStringLiteral("甲公司"));
        win->edtUnitID->setText(QStringLiteral("U00001"));
        // The yes is queued so that the zero count below cannot come from a declined question:
        // even a confirmed run must find nothing to import.
        msgs.answer(IDYES);
        win->bbSaveClick();
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where UnitID='U00001'")), 0);
        delete win;
    }

    // A long sheet loads under a progress dialog that advances while the
    // file is read, the window painting meanwhile; 取消 ends the load
    // part-way, says nothing and leaves the sheet shown before. Loaded
    // whole, the progress reaches its end and the sheet shows every row.
    void aLongSheetLoadsWithProgressAndCancels()
    {
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        constexpr int rows = 30000;
        QTemporaryDir dir;
        const QString longFile = dir.filePath(QStringLiteral("long.xlsx"));
        {
            sheets::Workbook book;
            sheets::Worksheet& ws = book.activeSheet();
            ws.setText(0, 9, QStringLiteral("姓名"));
            ws.setText(0, 10, QStringLiteral("身份证号"));
            for (int r = 1; r <= rows; ++r) {
                ws.setText(r, 1, QStringLiteral("139%1").arg(r, 8, 10, QLatin1Char('0')));
                ws.setText(r, 9, QStringLiteral("人员%1").arg(r));
                // Eight padded digits after ten fixed ones give 18 characters: row 30000 gets
                // 110101199000030000.
                ws.setText(r, 10, QStringLiteral("1101011990%1").arg(r, 8, 10, QLatin1Char('0')));
            }
            QVERIFY(book.saveAs(longFile));
        }
        const QString shortFile = TestDataPath(QStringLiteral("sheets/persons.xlsx"));
        ScriptedMessages msgs;
        auto* win = NewForm<TfrmImportPersonExcel>();
        win->show();
        QString chosen = shortFile;
        SetOpenFileNamePrompt([&chosen](QWidget*, const QString&) { return chosen; });
        win->edit_pathButton->click();
        QCOMPARE(msgs.last().text, QStringLiteral("加载成功！"));
        const int shortRows = win->ssExcel->rowCount();
        // the second person of the short sheet has a number (the first has none)
        const QString shortId = win->ssExcel->ActiveSheet().text(2, 10);
        QVERIFY(!shortId.isEmpty());
        // Emptied so that a count of 0 after the cancelled load proves that it said nothing.
        msgs.clear();

        chosen = longFile;
        {
            // This first watch cancels the load early. The block ends it before the second one is
            // set up, which lets the same file load to its end.
            ProgressWatch watch(win, QStringLiteral("LoadProgress"), 2);
            win->edit_pathButton->click();
            QVERIFY(watch.cancelled);
            QVERIFY2(watch.advancedAndStoppedEarly(), qPrintable(QString::number(watch.values.size())));
            QVERIFY(watch.paints > 0);
        }
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(win->edit_path->text(), shortFile);
        QCOMPARE(win->ssExcel->rowCount(), shortRows);
        // The grid must still hold the short sheet, shown by its row count and the text of one
        // cell; the item pointer is checked before it is used.
        QVERIFY(win->ssExcel->item(2, 10));
        QCOMPARE(win->ssExcel->item(2, 10)->text(), shortId);

        {
            ProgressWatch watch(win, QStringLiteral("LoadProgress"));
            win->edit_pathButton->click();
            QVERIFY(!watch.values.isEmpty());
            QCOMPARE(watch.values.last(), watch.maximum);
        }
        QCOMPARE(msgs.last().text, QStringLiteral("加载成功！"));
        QCOMPARE(win->edit_path->text(), longFile);
        // The header is row 0 and the persons are rows 1 to 30000; the grid keeps one empty row
        // below them, index 30001, which makes 30002 rows.
        QCOMPARE(win->ssExcel->rowCount(), rows + 2);
        QCOMPARE(win->ssExcel->item(rows, 10)->text(), QStringLiteral("1101011990%1").arg(rows, 8, 10, QLatin1Char('0')));
        QVERIFY(!win->ssExcel->item(rows + 1, 10));
        delete win;
    }

    // While a run is under way the window takes no second 导入 and loads no
    // other sheet: the run imports each person once.
    void oneRunAtATime()
    {
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        int confirmations = 0;
        // Comparing the text tells the confirmation from the question about the stored person,
        // which gets No. Both returns are cast to int because a lambda without a stated return
        // type needs them to agree.
        SetMsgBoxHandler([&confirmations](const QString& text, const QString&, int) {
            if (text == QStringLiteral("确认要导入数据吗？")) {
                ++confirmations;
                return int(IDYES);
            }
            return int(IDNO);
        });
        auto* win = NewForm<TfrmImportPersonExcel>();
        win->show();
        win->edtPrsIntState->setText(QStringLiteral("0"));
        win->LoadImportMapping();
        int prompts = 0;
        SetOpenFileNamePrompt([&prompts](QWidget*, const QString&) {
            ++prompts;
            return TestDataPath(QStringLiteral("sheets/persons.xls"));
        });
        win->edit_pathPropertiesButtonClick();
        QCOMPARE(prompts, 1);
        win->edtUnitName->setText(QStringLiteral("甲公司"));
        win->edtUnitID->setText(QStringLiteral("U00001"));
        // clicks that arrive while the run reads the sheet
        QTimer::singleShot(0, win, [win] {
            win->bbSaveClick();
            win->edit_pathPropertiesButtonClick();
        });
        win->bbSaveClick();
        // The handler holds a reference to confirmations, so it is taken out before that local
        // ends.
        SetMsgBoxHandler({});
        QCOMPARE(confirmations, 1);
        QCOMPARE(prompts, 1);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where UnitID='U00001'")), 2);
        // One person from init() and two from the sheet; anything stored twice would raise the
        // total above 3.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 3);
        delete win;
    }
};

CORVANE_TEST_MAIN(TestPersonImportWindow)
#include "test_person_import_window.moc"
