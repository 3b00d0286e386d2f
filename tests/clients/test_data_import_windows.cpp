/*
 * Works four import windows through their own buttons, lists and actions, then reads the database
 * to see what a run stored. Qt Test runs init() before and cleanup() after a slot, so a slot
 * starts on its own TestDatabase holding company U00001 and person P000001. Two dialogs are
 * replaced: OpenPrompt supplies the file name, while ScriptedMessages gives the queued answers and
 * records the texts shown. An answer therefore has to be queued before the action that asks. From
 * there a slot fills the sheet, triggers bbSave, and compares the last message, the result lists
 * and the tables.
 */
#include "foundation/import_outcome.h"
#include "clients/windows/import_ldsc_excel.h"
#include "clients/windows/import_person_change_excel.h"
#include "clients/windows/import_unit.h"
#include "clients/windows/import_unit_excel.h"
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "foundation/transactions.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

// The windows of the partial person import, the insurance change import and
// the client company imports, driven headless on the fixture sheets.
namespace {
QString fixture(const QString& name)
{
    return TestDataPath(QStringLiteral("sheets/")) + name;
}

// Answers the file-name prompt with whatever open holds at the moment of the click, so one object
// can serve several loads. While it lives it must stay where it was built, because the installed
// function keeps its address.
struct OpenPrompt {
    QString open;
    OpenPrompt() { SetOpenFileNamePrompt([this](QWidget*, const QString&) { return open; }); }
    // Installs an empty function, so no later slot can call the lambda with a pointer to this
    // destroyed object.
    ~OpenPrompt() { SetOpenFileNamePrompt({}); }
};

QString value(const QString& sql, const SqlParams& params = {})
{
    return GetFieldValue(sql, params, QString());
}

// The window is really shown because the slots ask isVisible(), which is false for a child of a
// window not shown. The caller owns it; declared after the scripted messages and the prompt, it is
// destroyed before them.
template <class W>
std::unique_ptr<W> shown()
{
    std::unique_ptr<W> w(NewForm<W>());
    w->show();
    return w;
}
}  // namespace

class TestDataImportWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // The operator must be admin: the change import reads its column map per operator code, and
    // the second-click slot adds its map row for admin. P000001 carries both forms of his number,
    // the 15-digit one in PrsCode and the 18-digit one in PrsCode18, and the flag boolA01, which
    // gives the change import one kind to register.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U00001','甲公司')")));
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsCode,PrsCode18,PrsName,UnitID,boolA01) "
                                          "values ('P000001','110105490101003','11010519490101003X','张老','U00001','1')")));
    }
    void cleanup() { db.reset(); }

    // The chosen caption writes its header cell and selects the same column
    // in the hidden list; nothing chosen is refused; a run shows its count.
    void partialImportWindow()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        OpenPrompt prompt;
        auto w = shown<TfrmImportLDSCExcel>();
        QCOMPARE(w->windowTitle(), QStringLiteral("人员部分信息导入"));
        QCOMPARE(w->result.ssExcel->ActiveSheet().text(0, 0), QStringLiteral("身份证号码"));
        // Nothing is chosen yet, so the run ends in the refusal text and no answer has been queued
        // for a question.
        w->bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择导入的内容！"));

        prompt.open = fixture(QStringLiteral("ldsc.xlsx"));
        w->edit_pathButton->click();
        QCOMPARE(msgs.last().text, QStringLiteral("加载成功！"));
        // findText() gives -1 for a field that is not offered. The field list and the caption list
        // run in parallel, so the index found in one is used to choose in the other.
        const int at = w->cmbStatField[0]->findText(QStringLiteral("PrsName"));
        QVERIFY(at > 0);
        w->cmbStatFieldName[0]->setCurrentIndex(at);
        QCOMPARE(w->cmbStatField[0]->currentText(), QStringLiteral("PrsName"));
        // Column 0 holds the number, so the first choice belongs to column 1 of the heading row.
        QCOMPARE(w->result.ssExcel->ActiveSheet().text(0, 1), w->cmbStatFieldName[0]->currentText());

        msgs.answer(IDYES);
        w->bbSave->trigger();
        QVERIFY2(msgs.last().text.startsWith(QStringLiteral("成功处理1人")), qPrintable(msgs.last().text));
        // The apostrophe has to arrive in the column unchanged, which would fail if the cell were
        // pasted into the SQL text unescaped.
        QCOMPARE(value(QStringLiteral("select PrsName from E_UnitPerson where PrsID='P000001'")), QStringLiteral("O'Brien"));
        QVERIFY(w->result.Memo2->toPlainText().contains(QStringLiteral("没有此身份证号的人员")));
        QVERIFY(QFile::exists(folder.file(QStringLiteral("ImportLDSC.Log"))));
    }

    // A run with error lines shows the lists; the change grid lists the
    // month's rows of a kind; a kind switch drops unsaved edits; 保存更改
    // writes them after its question.
    void changeImportWindow()
    {
        ScriptedMessages msgs;
        OpenPrompt prompt;
        auto w = shown<TfrmImportPersonChangeExcel>();
        QCOMPARE(w->edtTheMonth->text(), QDate::currentDate().toString(QStringLiteral("yyyyMM")));
        QVERIFY(w->rad_Add->isChecked());
        QVERIFY(w->cxGridPara->DataSet()->RecordCount() > 0);
        // The double click is a toggle over the map grid and the action that saves it: the first
        // hides both, the second brings both back.
        QTest::mouseDClick(w->Panel3, Qt::LeftButton);
        QVERIFY(w->cxGridPara->isHidden() && !w->bbParaSet->isVisible());
        QTest::mouseDClick(w->Panel3, Qt::LeftButton);
        QVERIFY(!w->cxGridPara->isHidden() && w->bbParaSet->isVisible());
        // A fixed month keeps the stored rows and the grid's selection independent of the day the
        // test runs.
        w->edtTheMonth->setText(QStringLiteral("202403"));
        prompt.open = fixture(QStringLiteral("changes.xls"));
        w->edit_pathButton->click();
        msgs.answer(IDYES);
        w->bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。"));
        QCOMPARE(w->result.stack->currentWidget(), w->result.Panel2);
        QVERIFY(w->result.Memo1->toPlainText().contains(QStringLiteral("没有指定人员所在的单位")));

        TDataGrid* grid = w->cxGridChange;
        QCOMPARE(grid->DataSet()->RecordCount(), 0);   // re-read only after a run without errors
        // Clicking a kind reads its rows for the month. P000001 had only boolA01 set, so the first
        // kind has his one row and the fourth, clicked further down, has none.
        w->rad_Prs[0]->click();
        QCOMPARE(grid->DataSet()->RecordCount(), 1);
        QCOMPARE(grid->DisplayText(0, grid->ColumnByField(QStringLiteral("prsname"))), QStringLiteral("张老"));
        const int basic = grid->ColumnByField(QStringLiteral("InsureBasic"));
        // The typed cell is held in the grid and reaches the table only through btnSave, which is
        // why HasHeldEdits() can tell whether a switch dropped it.
        QVERIFY(grid->SetCellText(0, basic, QStringLiteral("4500")));
        QVERIFY(grid->HasHeldEdits());
        w->rad_Prs[3]->click();
        QVERIFY(!grid->HasHeldEdits());
        QCOMPARE(grid->DataSet()->RecordCount(), 0);
        // The first edit is gone with the switch, so the same value has to be typed again before
        // there is anything to save.
        w->rad_Prs[0]->click();
        QVERIFY(grid->SetCellText(0, basic, QStringLiteral("4500")));
        msgs.answer(IDYES);
        w->btnSave->click();
        // The question itself is the last message: a successful save adds no closing text after
        // it.
        QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        QCOMPARE(value(QStringLiteral("select InsureBasic from B_WagePrsChangeOrgin where PrsID='P000001'")).toDouble(),
                 4500.0);
    }

    // A clerk's second click on 保存 while the change import stores new
    // persons reaches nothing: one run, one set of persons and change rows,
    // one question and one closing message.
    void aSecondClickDuringTheChangeImportRunsNothing()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        auto w = shown<TfrmImportPersonChangeExcel>();
        QVERIFY(w->rad_Add->isChecked());
        w->edtTheMonth->setText(QStringLiteral("202403"));
        constexpr int kPersons = 20;
        // the first kind's flag read from column E
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_ChangeImportPara (Opr_Code,d_Table,d_cfield,d_efield,field_type,"
                                          "orderid,ExcelCol,if_Mainkey,if_need,if_import) values "
                                          "('admin','e_unitperson','养老','boolA01','是否型',7,'E','0','0','1')")));
        // Columns A to D are covered by the map admin already has; column E is the one added
        // above.
        const QStringList header{QStringLiteral("单位编号"), QStringLiteral("姓名"), QStringLiteral("身份证号"),
                                 QStringLiteral("性别"), QStringLiteral("养老")};
        for (int c = 0; c < header.size(); ++c)
            w->result.ssExcel->SetCellText(0, c, header[c]);
        for (int i = 0; i < kPersons; ++i) {
            // The prefix has 12 digits and 100 + i adds three, so the numbers run from
            // 110101950101100 to 110101950101119 and stay distinct. They are turned into the
            // 18-digit form before they go into the sheet.
            const QStringList row{QStringLiteral("U00001"), QStringLiteral("新人%1").arg(i),
                                  IDCard15To18(QStringLiteral("110101950101%1").arg(100 + i)), QStringLiteral("男"),
                                  QStringLiteral("是")};
            for (int c = 0; c < row.size(); ++c)
                w->result.ssExcel->SetCellText(1 + i, c, row[c]);
        }
        // The click must go to the real button, as a clerk's would, and not through trigger().
        // widgetForAction() gives null for a tool bar without the action, so the bars are searched
        // until one has it.
        QWidget* saveButton = nullptr;
        for (QToolBar* bar : w->findChildren<QToolBar*>())
            if (QWidget* b = bar->widgetForAction(w->bbSave))
                saveButton = b;
        QVERIFY(saveButton);
        msgs.answer(IDYES);
        msgs.answer(IDYES);   // what a second run would be answered
        bool inRun = false;
        // Queued before the run starts, the click is delivered when the run first lets events
        // through. If the run handled no events, inRun would still be false at the check below and
        // the test would fail there.
        QTimer::singleShot(0, w.get(), [&] {
            inRun = InTransaction();
            QTest::mouseClick(saveButton, Qt::LeftButton);
        });
        // Returns when the run is over, so the lambda's references to the locals are still good
        // while it can fire.
        w->bbSave->trigger();
        QVERIFY(inRun);   // the second click came while the run's transaction was open
        // One person from init() and the 20 of the sheet. A second run would be betrayed by the
        // change rows or by the messages counted below.
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitPerson")).toInt(), 1 + kPersons);
        QCOMPARE(value(QStringLiteral("select count(*) from B_WagePrsChangeOrgin where InsureType='A01'")).toInt(), kPersons);
        int asked = 0, done = 0;
        for (const ScriptedMessages::Shown& m : msgs.shown()) {
            asked += m.text == QStringLiteral("确认要导入数据吗？") ? 1 : 0;
            done += m.text.startsWith(QStringLiteral("成功处理")) ? 1 : 0;
        }
        QCOMPARE(asked, 1);
        QCOMPARE(done, 1);
        QVERIFY2(msgs.last().text.startsWith(QStringLiteral("成功处理%1").arg(kPersons)), qPrintable(msgs.last().text));
        // the run over, 保存 starts a run again (the same sheet: the same persons)
        msgs.answer(IDYES);
        QTest::mouseClick(saveButton, Qt::LeftButton);
        // The numbers are stored by now, so the repeated run finds the persons and creates nobody.
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitPerson")).toInt(), 1 + kPersons);
        // The question comes just before the closing message, hence the last entry but one.
        QCOMPARE(msgs.shown()[msgs.count() - 2].text, QStringLiteral("确认要导入数据吗？"));
    }

    // The fixed layout's header is written into the empty sheet; a stored
    // name comes back in the error text.
    void fixedUnitImportWindow()
    {
        ScriptedMessages msgs;
        OpenPrompt prompt;
        auto w = shown<TfrmImportUnit>();
        // Column 31 is the last of the 32 columns of the layout, so the two cells checked are its
        // both ends.
        const sheets::Worksheet& header = w->result.ssExcel->ActiveSheet();
        QCOMPARE(header.text(0, 0), QStringLiteral("人力专员"));
        QCOMPARE(header.text(0, 31), QStringLiteral("管理费"));
        // Renames the company of init() to a name the sheet also holds, there with blanks around
        // it. The comparison ignores the blanks, while the error line repeats the cell as typed.
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set UnitName='老字号'")));
        prompt.open = fixture(QStringLiteral("units.xlsx"));
        w->edit_pathButton->click();
        msgs.answer(IDYES);
        w->bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。"));
        QVERIFY(w->result.Memo1->toPlainText().contains(QStringLiteral("单位名：  老字号  \t重复，不能重复导入！")));
        // The stored company and the two new ones; the repeated name added no row.
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitInfo")), QStringLiteral("3"));
    }

    // The map tab offers 保存参数, the import tab 导入; a map edit is saved;
    // 覆盖 is refused while persons refer to the stored company.
    void mappedUnitImportWindow()
    {
        ScriptedMessages msgs;
        OpenPrompt prompt;
        auto w = shown<TfrmImportUnitExcel>();
        QCOMPARE(w->cxPageControl1->currentWidget(), w->cxTabSheet2);
        QVERIFY(!w->bbParaSet->isVisible() && w->bbSave->isVisible());
        w->cxPageControl1->setCurrentWidget(w->cxTabSheet1);
        QVERIFY(w->bbParaSet->isVisible() && !w->bbSave->isVisible());
        TDataGrid* grid = w->cxGridPara;
        // Locate() gives the row of the data set, negative when nothing matches, and the grid is
        // edited at that same row number.
        const int row = grid->DataSet()->Locate(QStringLiteral("d_efield"), QStringLiteral("ShortName"));
        QVERIFY(row >= 0);
        QVERIFY(grid->SetCellText(row, grid->ColumnByField(QStringLiteral("ExcelCol")), QStringLiteral("C")));
        QVERIFY(grid->SetCellText(row, grid->ColumnByField(QStringLiteral("if_Import")), QStringLiteral("1")));
        w->bbParaSet->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        // Joining the two columns checks both edits in one read: column C and the import mark 1.
        QCOMPARE(value(QStringLiteral("select ExcelCol || if_Import from A_SysImportPara where d_efield='ShortName' and "
                                      "d_table='e_unitinfo'")),
                 QStringLiteral("C1"));

        w->cxPageControl1->setCurrentWidget(w->cxTabSheet2);
        prompt.open = fixture(QStringLiteral("unitmap.xlsx"));
        w->edit_pathButton->click();
        // rad_1 is the overwrite choice. P000001 still belongs to 甲公司, so the run asks, is
        // answered yes, and then refuses naming that company.
        w->rad_1->setChecked(true);
        msgs.answer(IDYES);
        w->bbSave->trigger();
        QVERIFY2(msgs.last().text.contains(QStringLiteral("甲公司")), qPrintable(msgs.last().text));
        // Still one company: the refusal came without deleting the stored one or adding from the
        // sheet.
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitInfo")), QStringLiteral("1"));

        // The other choice runs on the sheet already loaded, so no file is chosen again; nothing
        // has to be deleted now and the four companies go through.
        w->rad_2->setChecked(true);
        msgs.answer(IDYES);
        w->bbSave->trigger();
        QVERIFY2(msgs.last().text.startsWith(QStringLiteral("成功处理4家单位")), qPrintable(msgs.last().text));
        // The short name can only have come through the map row edited above, which shows that the
        // saved map is the one the run reads.
        QCOMPARE(value(QStringLiteral("select ShortName from E_UnitInfo where UnitName='新开公司'")), QStringLiteral("新开"));
    }
};

CORVANE_TEST_MAIN(TestDataImportWindows)
#include "test_data_import_windows.moc"
