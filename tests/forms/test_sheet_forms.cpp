/*
 * Drives the import dialog, the template window, the parameter list and the sheet view underneath
 * them as a user would: it sets fields, triggers actions and reads back cells, messages and
 * database rows. File names come from replaced prompts, answers to message boxes from a scripted
 * queue, and modal dialogs from a runner, so no test waits for input. The statement tests go from
 * text to bound SQL, then to execution against the database, and then check that the connection is
 * still usable. Each test starts on a fresh database holding one unit with two persons, and the
 * expected names and counts rest on those rows.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/excel_fill.h"
#include "forms/sheets/import_book.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/user_query.h"
#include "system/windows/excel_para.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {
// The name is appended directly, so the slash that ends the directory literal has to stay.
QString fixture(const QString& name)
{
    return TestDataPath(QStringLiteral("sheets/")) + name;
}

// Raw bytes of one entry inside an .xlsx, which is a zip archive. An archive that does not open or
// an entry that is not there gives a marker text, which cannot be confused with an entry that
// exists but is empty.
QByteArray part(const QString& file, const QString& name)
{
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray("<missing>");
    QuaZipFile f(&zip);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The title differs from the name on purpose: a match on ParaTitle instead of ParaName would find
// nothing. QVERIFY returns from this helper alone, so after a failed insert the failure is
// recorded but the calling test goes on.
void addPara(const QString& name, const QString& type, const QString& value, const QString& group = "单位")
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_ExcelPara (ParaTitle,ParaGroup,ParaType,ParaName,ParaValue) "
                                      "values (?,?,?,?,?)"),
                       {name + "标题", group, type, name, value}));
}

// The caller's side of the import dialog: column 0 of rows 1 .. n-1.
QStringList importedIds(TfrmNormalImport* dlg)
{
    // Starts at row 1 because row 0 is the header; a sheet with a header alone has a used count of
    // 1 and gives an empty list. Duplicates and sheet order are kept.
    sheets::Worksheet& ws = dlg->ssExcel->ActiveSheet();
    QStringList ids;
    for (int r = 1; r < ws.usedRowCount(); ++r)
        ids << ws.text(r, 0).trimmed();
    return ids;
}

// Replaces the file dialogs for the lifetime of the object. The lambdas hold this and read open
// and save when they are called, so a test can change the answer between two clicks, and the
// object must stay where it was built.
struct Prompts {
    QString open, save;
    Prompts()
    {
        SetOpenFileNamePrompt([this](QWidget*, const QString&) { return open; });
        SetSaveFileNamePrompt([this](QWidget*, const QString&) { return save; });
    }
    // Without this the global prompts would keep lambdas pointing at a destroyed object, also when
    // a failed check leaves the test early.
    ~Prompts()
    {
        SetOpenFileNamePrompt({});
        SetSaveFileNamePrompt({});
    }
};
}  // namespace

// Qt Test runs init() and cleanup() around every test function and around each data row, so rows
// share nothing through the database. The one thing carried over between rows is m_view.
class TestSheetForms : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Kept across the data rows of the shape test, so that each sheet meets whatever the one
    // before it left in the view.
    std::unique_ptr<TSpreadsheetView> m_view;

private Q_SLOTS:
    // cleanup() leaves the view alone, so it is released here, once, after the last test.
    void cleanupTestCase() { m_view.reset(); }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // U1 is the code the parameter statements are run with; its name is what a filled cell
        // must show.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values (?,?,?)"),
                           {"U1", "北京甲公司", "正常"}));
        // Two persons, so that a count over this unit gives 2.
        for (const char* p : {"P1", "P2"})
            QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,UnitID) values (?,?)"), {p, "U1"}));
    }
    void cleanup()
    {
        // A test that fails halfway returns at once and cannot remove its own runner, so it is
        // done here for whichever test ran.
        SetDialogRunner({});
        db.reset();
    }

    // ---- the import dialog ----

    void importDialogReadsXlsAndXlsxAlike()
    {
        ScriptedMessages msgs;
        Prompts prompts;
        // Holds the ids of the .xls pass, for comparison with those of the .xlsx pass.
        QStringList previous;
        for (const char* file : {"book.xls", "book.xlsx"}) {
            auto* dlg = NewForm<TfrmNormalImport>();
            dlg->SetCaption(QStringLiteral("离职人员导入"));
            // The caller prepares the header cells before the dialog is shown, and the checks
            // below make sure that showing it keeps them.
            dlg->ssExcel->SetCellText(0, 0, QStringLiteral("身份证号"));
            dlg->ssExcel->SetCellText(0, 1, QStringLiteral("个人编号"));
            dlg->show();
            QVERIFY(!dlg->bbSave->isVisible());
            QCOMPARE(dlg->bbSearch->text(), QStringLiteral("导入"));
            QCOMPARE(dlg->ssExcel->ActiveSheet().text(0, 0), QStringLiteral("身份证号"));
            QVERIFY(importedIds(dlg).isEmpty());   // the header alone gives no rows

            prompts.open = fixture(QString::fromLatin1(file));
            // The click does the whole load: it asks the prompt for a name, reads the file, puts
            // up the message and fills the path field.
            dlg->edit_pathButton->click();
            QCOMPARE(msgs.last().text, QStringLiteral("加载成功！"));
            QCOMPARE(dlg->edit_path->text(), prompts.open);
            const QStringList ids = importedIds(dlg);
            // The first and third ids are equal: the dialog hands over repeated rows as they are,
            // and dealing with them is left to the caller. The second ends in a letter, so ids
            // have to travel as text.
            QCOMPARE(ids, (QStringList{"110105194901010000", "11010519490101003X", "110105194901010000"}));
            QCOMPARE(dlg->ssExcel->ActiveSheet().text(2, 1), QStringLiteral("12"));
            // The list is empty on the first pass, when there is nothing to compare with yet.
            if (!previous.isEmpty())
                QCOMPARE(ids, previous);
            previous = ids;

            // The answer has to be queued before the trigger, because the question is asked inside
            // it. After No the dialog must not count as accepted; the same dialog is then
            // confirmed with Yes.
            msgs.answer(IDNO);
            dlg->bbSearch->trigger();
            QCOMPARE(msgs.last().text, QStringLiteral("确认要导入数据吗？"));
            QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
            QVERIFY(dlg->result() != int(QDialog::Accepted));
            msgs.answer(IDYES);
            dlg->bbSearch->trigger();
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
            // Accepting does not free the dialog, since the caller still reads the sheet from it
            // afterwards; the test therefore deletes it.
            delete dlg;
        }
    }

    void importDialogWithoutAFileReturnsTheHeaderOnly()
    {
        ScriptedMessages msgs;
        Prompts prompts;
        // No header is set here, so the title found at (0, 0) further down comes from the dialog
        // itself and has to survive the failed load.
        auto* dlg = NewForm<TfrmNormalImport>();
        dlg->show();
        // a file that cannot be read: the error, the sheet as it was
        QTemporaryDir dir;
        prompts.open = dir.filePath("bad.xls");
        QFile f(prompts.open);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no workbook");
        // Closing flushes the text to disk before the dialog opens the same path.
        f.close();
        dlg->edit_pathButton->click();
        QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
        QCOMPARE(dlg->ssExcel->ActiveSheet().text(0, 0), QStringLiteral("身份证号"));
        // A failed load does not block confirming. The dialog is accepted with the header alone,
        // so a caller must expect Accepted together with an empty list.
        msgs.answer(IDYES);
        dlg->bbSearch->trigger();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(importedIds(dlg).isEmpty());
        delete dlg;
    }

    // A dialog of its own opens as large as its content asks: the sheet
    // shows a dozen rows and the path field has room for a path.
    void aDialogOpensAsLargeAsItsContent()
    {
        auto* dlg = NewForm<TfrmNormalImport>();
        dlg->show();
        QVERIFY(dlg->width() >= dlg->minimumSizeHint().width());
        QVERIFY(dlg->height() >= dlg->minimumSizeHint().height());
        // The viewport leaves out the headers and scroll bars, so this measures the space rows
        // really get. Ten default row heights is a looser bound than the dozen named above; on
        // failure the actual height is printed.
        QVERIFY2(dlg->ssExcel->viewport()->height() >= 10 * dlg->ssExcel->verticalHeader()->defaultSectionSize(),
                 qPrintable(QString::number(dlg->ssExcel->viewport()->height())));
        QVERIFY2(dlg->edit_path->width() >= 300, qPrintable(QString::number(dlg->edit_path->width())));
        delete dlg;
    }

    // ---- the sheet view ----

    // The view shows the used rows and columns and one more (at least 20
    // and 8), for each sheet it is given in turn, the shorter after the
    // longer too; it reads its cells from the workbook.
    void theViewTakesTheShapeOfEachSheet_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("shownRows");
        QTest::addColumn<int>("shownCols");
        // Shown rows are the larger of rows + 1 and 20, shown columns the larger of cols + 1 and
        // 8: 500 by 12 gives 501 by 13, while 3 by 2 falls back to 20 by 8. The order of the rows
        // matters, as the second tests shrinking after the first and the third growing again.
        QTest::newRow("long and wide") << 500 << 12 << 501 << 13;
        QTest::newRow("short after long") << 3 << 2 << 20 << 8;
        QTest::newRow("wide after short") << 30 << 40 << 31 << 41;
        QTest::newRow("empty") << 0 << 0 << 20 << 8;
    }
    void theViewTakesTheShapeOfEachSheet()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, shownRows);
        QFETCH(int, shownCols);
        if (!m_view)
            m_view = std::make_unique<TSpreadsheetView>();   // one view for every sheet, as a window keeps it
        TSpreadsheetView& view = *m_view;
        sheets::Workbook book;
        // One cell per row, walking from the last column to the left and starting over. For 3 rows
        // and 2 columns the cells are (0,1), (1,0) and (2,1). Row 0 fills the last column, so the
        // used width equals cols. With no rows the loop body, and with it the modulo by zero, is
        // not reached.
        for (int r = 0; r < rows; ++r)
            book.activeSheet().setText(r, cols - 1 - r % cols, QStringLiteral("%1").arg(r));
        // The new book goes in through the reference, and Refresh() then makes the view take its
        // shape; the counts are meaningful after that call.
        view.Book() = book;
        view.Refresh();
        QCOMPARE(view.rowCount(), shownRows);
        QCOMPARE(view.columnCount(), shownCols);
        QCOMPARE(view.model()->rowCount(), shownRows);
        QCOMPARE(view.model()->columnCount(), shownCols);
        // Column titles are spreadsheet letters. Index 40 is 26 + 14, which passes Z once and
        // lands on AO; index 12 is M and index 7 is H.
        QCOMPARE(view.model()->headerData(shownCols - 1, Qt::Horizontal).toString(),
                 shownCols == 41 ? QStringLiteral("AO") : shownCols == 13 ? QStringLiteral("M") : QStringLiteral("H"));
        // Looks up the last cell written, once through the item and once through the model. For
        // 500 by 12, 499 % 12 is 7, so the text 499 sits in column 4. The guard also keeps the
        // modulo away from zero columns.
        if (rows > 0) {
            QCOMPARE(view.item(rows - 1, cols - 1 - (rows - 1) % cols)->text(), QString::number(rows - 1));
            QCOMPARE(view.model()->index(rows - 1, cols - 1 - (rows - 1) % cols).data().toString(), QString::number(rows - 1));
        }
        // The last shown row lies beyond the used ones in each data row, and a place without a
        // cell gives a null item.
        QVERIFY(!view.item(shownRows - 1, 0));
    }

    // An edit in the table goes into the workbook and is remembered as a
    // change; an editor closed on the same text changes nothing; an edit in
    // the last row adds a row after it.
    void editsGoIntoTheWorkbook()
    {
        TSpreadsheetView view;
        view.SetCellText(0, 0, QStringLiteral("身份证号"));
        QAbstractItemModel* m = view.model();
        // Cell (5, 5) lies outside the used area, so an empty cell can be typed into as well.
        QVERIFY(m->flags(m->index(5, 5)) & Qt::ItemIsEditable);
        QVERIFY(m->setData(m->index(2, 3), QStringLiteral("张三")));
        QCOMPARE(view.ActiveSheet().text(2, 3), QStringLiteral("张三"));
        QVERIFY(view.ActiveSheet().isChanged(2, 3));
        // Writing an empty text to an empty cell reports success but must not mark the cell as
        // changed.
        QVERIFY(m->setData(m->index(4, 1), QString()));
        QVERIFY(!view.ActiveSheet().isChanged(4, 1));
        QCOMPARE(view.rowCount(), 20);
        // This is the last shown cell in both directions. The used area becomes 20 by 8, so by the
        // one-more rule the view grows to 21 rows and 9 columns.
        QVERIFY(m->setData(m->index(19, 7), QStringLiteral("末行")));
        QCOMPARE(view.rowCount(), 21);
        QCOMPARE(view.columnCount(), 9);
        QCOMPARE(view.item(19, 7)->text(), QStringLiteral("末行"));
    }

    // ---- template parameters ----

    void variableStatementsAreBoundNeverSpliced_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("values");
        // The quotes around the marker go away with it: a bound value needs none, and '?' inside
        // quotes would be plain text instead of a placeholder.
        QTest::newRow("quoted marker") << "select a from t where u='@unitid'" << true << "select a from t where u=?" << 1;
        QTest::newRow("twice") << "select a from t where u='@unitid' or v=@unitid" << true
                               << "select a from t where u=? or v=?" << 2;
        // A marker in the middle of a literal cannot be bound in place, so the literal is cut
        // there and joined again with ||, in parentheses to keep it one operand of like.
        QTest::newRow("inside a text") << "select a from t where u like '%@unitid%'" << true
                                       << "select a from t where u like ('%' || ? || '%')" << 1;
        QTest::newRow("quotes kept") << "select 'O''Neil' from t where u='@unitid'" << true
                                     << "select 'O''Neil' from t where u=?" << 1;
        QTest::newRow("other case is no marker") << "select '@UNITID'" << true << "select '@UNITID'" << 0;
        // Outer blanks and one closing semicolon are dropped; a semicolon followed by more text,
        // as in a later row, makes the statement refused.
        QTest::newRow("trailing semicolon") << " SELECT 1; " << true << "SELECT 1" << 0;
        QTest::newRow("semicolon in a text") << "select 'a;b'" << true << "select 'a;b'" << 0;
        QTest::newRow("parenthesised") << "(select 1)" << true << "(select 1)" << 0;
        QTest::newRow("second statement") << "select 1; delete from E_UnitInfo" << false << "" << 0;
        QTest::newRow("delete") << "delete from E_UnitInfo" << false << "" << 0;
        QTest::newRow("update") << "update E_UnitInfo set UnitName='x'" << false << "" << 0;
        // Starting with a reading keyword is not enough: a with clause can carry a delete, so the
        // body of the statement counts too.
        QTest::newRow("data-modifying with") << "with d as (delete from E_UnitInfo returning 1) select 1" << false << ""
                                             << 0;
        QTest::newRow("comment hides nothing") << "/* select */ delete from E_UnitInfo" << false << "" << 0;
        QTest::newRow("open quote") << "select 'abc" << false << "" << 0;
        QTest::newRow("empty") << "" << false << "" << 0;
        // Plain text that is no statement is refused like a write.
        QTest::newRow("a parameter name") << "单位名称" << false << "" << 0;
    }
    void variableStatementsAreBoundNeverSpliced()
    {
        QFETCH(QString, statement);
        QFETCH(bool, ok);
        QFETCH(QString, sql);
        QFETCH(int, values);
        SqlFragment f;
        // On refusal the fragment must stay empty, which is why the refused rows expect an empty
        // sql and no values. On success there is one value per question mark, so a marker used
        // twice binds the code twice.
        QCOMPARE(PrepareParaStatement(statement, QStringLiteral("U1"), f), ok);
        QCOMPARE(f.sql, sql);
        QCOMPARE(f.params.size(), values);
        for (const QVariant& v : f.params)
            QCOMPARE(v.toString(), QStringLiteral("U1"));
    }

    void fillReplacesParameterCells()
    {
        ScriptedMessages msgs;
        addPara("单位名称", "变量", "select unitname from e_unitinfo where unitid='@unitid'");
        addPara("制表日期", "常量", "2024-05-01", "日期");
        // The marker appears twice, so two values are bound; the count is still 2, one for each
        // person of the unit.
        addPara("单位人数", "变量", "select count(*) from e_unitperson where unitid='@unitid' or unitid='@unitid'");
        addPara("报表日期：", "常量", "");                      // empty value: the text stays
        addPara("合计", "变量", "delete from E_UnitInfo");         // not a SELECT: emptied, nothing deleted
        addPara("制表日期", "常量", "second row of the name");    // the first row wins

        sheets::Workbook book;
        QVERIFY(book.load(fixture("template.xlsx")));
        sheets::Worksheet& ws = book.activeSheet();
        // Puts the same parameter in a second place further down; both cells have to be filled.
        ws.setText(5, 0, QStringLiteral("单位人数"));
        QList<int> rowsSeen;
        // The callback reports progress row by row, and the list lets the test check where it
        // starts and ends.
        FillTemplateSheet(ws, QStringLiteral("U1"), [&](int r) { rowsSeen << r; });
        QCOMPARE(ws.text(0, 0), QStringLiteral("北京甲公司"));
        QCOMPARE(ws.text(1, 1), QStringLiteral("2024-05-01"));
        QCOMPARE(ws.text(2, 1), QStringLiteral("2"));
        QCOMPARE(ws.text(5, 0), QStringLiteral("2"));
        // An empty constant leaves its placeholder visible, whereas a variable that yields
        // nothing, as in the next check, empties the cell.
        QCOMPARE(ws.text(1, 0), QStringLiteral("报表日期："));
        QCOMPARE(ws.text(2, 0), QString());
        QCOMPARE(ws.text(1, 2), QStringLiteral("   "));         // only blanks: skipped
        QCOMPARE(ws.text(1, 3), QStringLiteral("不是参数"));
        QCOMPARE(rowsSeen.first(), 0);
        QCOMPARE(rowsSeen.last(), ws.usedRowCount());           // one row past the used area
        // The unit is still there, so the delete held in a parameter was not carried out.
        QCOMPARE(GetRecordCount(QStringLiteral("select * from E_UnitInfo")), 1);
        QCOMPARE(msgs.count(), 0);
        // Each statement has to close the transaction it ran in; one left open would swallow later
        // writes of the program.
        QCOMPARE(TransactionDepth(), 0);
        // the connection writes again after the read-only statements
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set ShortName=? where UnitID=?"), {"甲", "U1"}));

        // no company chosen: the statement runs with an empty code
        sheets::Worksheet again;
        again.setText(0, 0, QStringLiteral("单位名称"));
        // No unit has an empty code, so the statement finds no row and the cell is emptied instead
        // of keeping the parameter name.
        FillTemplateSheet(again, QString());
        QCOMPARE(again.text(0, 0), QString());
    }

    void variableStatementRunsReadOnly()
    {
        if (!db->isPostgres())
            QSKIP("a SELECT that writes exists only on PostgreSQL");
        ScriptedMessages msgs;
        QVERIFY(ExecSQLCmd(QStringLiteral("create sequence para_probe_seq")));
        // nextval looks like a read but advances the sequence, so a read-only transaction rejects
        // it and the result is empty.
        QCOMPARE(RunParaStatement(QStringLiteral("select nextval('para_probe_seq')"), QStringLiteral("U1")), QString());
        // A sequence is not set back by a rollback. Getting 1 here therefore proves that the call
        // above was refused before it took a number, not that it ran and was undone.
        QCOMPARE(GetFieldValue(QStringLiteral("select nextval('para_probe_seq')"), QString()), QStringLiteral("1"));
        QCOMPARE(RunParaStatement(QStringLiteral("select unitname from e_unitinfo where unitid='@unitid'"),
                                  QStringLiteral("U1")),
                 QStringLiteral("北京甲公司"));
        QCOMPARE(TransactionDepth(), 0);
    }

    // A statement a user wrote may not read the operator table, and one that
    // runs too long is ended; either empties the cell, and the connection
    // works as before afterwards.
    void variableStatementIsFenced_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("passwords") << "select opr_pass from a_operator";
        QTest::newRow("count of operators") << "select count(*) from a_operator";
        // Hides the table in a nested select and writes it in capitals, so neither place nor
        // letter case may matter.
        QTest::newRow("in a subquery") << "select (select max(opr_code) from A_OPERATOR) from e_unitinfo";
        // Counting to a hundred billion cannot finish within the 300 ms set below, so this row
        // ends by the time limit.
        QTest::newRow("runs too long") << "with recursive n(i) as (select 1 union all select i+1 from n "
                                          "where i<100000000000) select count(*) from n";
    }
    void variableStatementIsFenced()
    {
        QFETCH(QString, statement);
        ScriptedMessages msgs;
        // Makes sure the table has something to show: with no operator the password query would
        // come back empty even if it were allowed.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Opr_Pass) values ('zz','z','secret')")));
        SetUserQueryTimeoutMs(300);
        const QString value = RunParaStatement(statement, QStringLiteral("U1"));
        // The limit is global. It is put back before the first check, because a failed check
        // returns from the test and would leave 300 ms in force for those that follow.
        SetUserQueryTimeoutMs(10000);
        QCOMPARE(value, QString());
        // Refusals and timeouts stay silent here; the empty cell is the sign of them.
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(TransactionDepth(), 0);
        QCOMPARE(RunParaStatement(QStringLiteral("select unitname from e_unitinfo where unitid='@unitid'"),
                                  QStringLiteral("U1")),
                 QStringLiteral("北京甲公司"));
        // the program's own statements read and write as before
        QCOMPARE(GetFieldValue(QStringLiteral("select opr_pass from a_operator where opr_code='zz'"), QString()),
                 QStringLiteral("secret"));
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set ShortName=? where UnitID=?"), {"甲", "U1"}));
    }

    void templateWindowFillsAndSavesKeepingFormatting()
    {
        ScriptedMessages msgs;
        Prompts prompts;
        addPara("单位名称", "变量", "select unitname from e_unitinfo where unitid='@unitid'");
        addPara("制表日期", "常量", "2024-05-01", "日期");
        QTemporaryDir dir;
        const QString src = dir.filePath("模板.xlsx");
        // Works on a copy, so the template can be compared with the result later and the fixture
        // stays untouched. The file name is not ASCII, which takes the load through such a path.
        QVERIFY(QFile::copy(fixture("template.xlsx"), src));

        auto* form = NewForm<TfrmExcelReplace>();
        form->show();
        QCOMPARE(form->windowTitle(), QStringLiteral("Excel导入"));
        // One entry for each distinct group of the two parameters added above.
        QCOMPARE(form->cmbParaGroup->count(), 2);
        QCOMPARE(form->bbSave->text(), QStringLiteral("替换"));
        QCOMPARE(form->bbSaveAs->text(), QStringLiteral("另存"));
        // 替换 on an empty sheet does nothing and says nothing
        form->bbSave->trigger();
        QCOMPARE(msgs.count(), 0);

        prompts.open = src;
        form->edit_pathButton->click();
        QCOMPARE(msgs.last().text, QStringLiteral("加载成功！"));
        // The unit code has to be in its field before replacing, since the variable statement is
        // run with it.
        form->edtUnitID->setText(QStringLiteral("U1"));
        form->bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("替换成功！"));
        QVERIFY(!form->cxProgressBar1->isVisible());
        QCOMPARE(form->ssExcel->item(0, 0)->text(), QStringLiteral("北京甲公司"));

        prompts.save = dir.filePath("filled.xls");   // written as .xlsx
        form->bbSaveAs->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        const QString out = dir.filePath("filled.xlsx");
        QVERIFY(QFile::exists(out));
        // The style part must match the template byte for byte, and the merged title range must
        // still be in the sheet: saving changes cell texts and leaves the formatting alone.
        QCOMPARE(part(out, "xl/styles.xml"), part(src, "xl/styles.xml"));
        QVERIFY(part(out, "xl/worksheets/sheet1.xml").contains("<mergeCell ref=\"A1:D1\"/>"));
        // Reads the written file back, so the check covers what is on disk and not just what the
        // window shows.
        sheets::Workbook saved;
        QVERIFY(saved.load(out));
        QCOMPARE(saved.activeSheet().text(0, 0), QStringLiteral("北京甲公司"));
        QCOMPARE(saved.activeSheet().text(1, 1), QStringLiteral("2024-05-01"));
        // the template itself is written only when chosen
        sheets::Workbook original;
        // Replacing changes the book in memory; the source still holds the parameter name after
        // the filled copy was saved elsewhere.
        QVERIFY(original.load(src));
        QCOMPARE(original.activeSheet().text(0, 0), QStringLiteral("单位名称"));
        form->Close();
    }

    void xlsTemplateIsSavedAsXlsx()
    {
        ScriptedMessages msgs;
        Prompts prompts;
        addPara("李四", "常量", "王五");
        QTemporaryDir dir;
        auto* form = NewForm<TfrmExcelReplace>();
        form->show();
        prompts.open = fixture("book.xls");
        form->edit_pathButton->click();
        // No unit is entered: a constant is filled in without one.
        form->bbSave->trigger();
        // A name without an extension gets .xlsx, just as .xls was turned into it in the test
        // before.
        prompts.save = dir.filePath("out");
        form->bbSaveAs->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        sheets::Workbook saved;
        QVERIFY(saved.load(dir.filePath("out.xlsx")));
        QCOMPARE(saved.activeSheet().text(3, 2), QStringLiteral("王五"));
        // The id keeps its 18 digits and the date its displayed form on the way from the old
        // format to the new one.
        QCOMPARE(saved.activeSheet().text(1, 0), QStringLiteral("110105194901010000"));
        QCOMPARE(saved.activeSheet().text(1, 4), QStringLiteral("2008-08-08"));
        form->Close();
    }

    // ---- the parameter list ----

    void parameterListAddsAndEdits()
    {
        ScriptedMessages msgs;
        addPara("制表日期", "常量", "2024-05-01");
        auto* list = NewForm<TfrmExcelParaSet>();
        list->show();
        QCOMPARE(list->windowTitle(), QStringLiteral("Excel参数设置"));
        QVERIFY(list->bbAdd->isVisible());
        QVERIFY(list->bbEdit->isVisible());
        QVERIFY(!list->bbDel->isVisible());
        QCOMPARE(list->ADOQuery->RecordCount(), 1);

        // Called in place of showing a modal dialog; what it returns is taken as the dialog's
        // result. A dialog of another type is rejected, which would make the checks after the
        // trigger fail.
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmExcelParaMainten*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            // The add and edit forms are one class and are told apart by the title here; the add
            // form bears the same title as the list window.
            if (dlg->windowTitle() == QStringLiteral("Excel参数设置")) {
                dlg->Editor<QLineEdit>("edtParaTitle")->setText(QStringLiteral("单位名称"));
                // Saving without a type must give the message and keep the form usable, as the
                // same form is then completed and saved.
                dlg->bbSave->trigger();   // no type yet
                dlg->Editor<QComboBox>("cmbParaType")->setCurrentIndex(dlg->Editor<QComboBox>("cmbParaType")->findText(QStringLiteral("常量")));
                dlg->Editor<QLineEdit>("edtParaName")->setText(QStringLiteral("公司"));
                // The apostrophe would break a statement put together from text, so it shows that
                // the value is bound.
                dlg->Editor<QPlainTextEdit>("edtParaValue")->setPlainText(QStringLiteral("O'Neil 人力"));
                dlg->bbSave->trigger();
            } else {
                // The edit form has to arrive filled from the selected row. If it does not,
                // rejecting leaves the old value in place and the comparison after the trigger
                // fails.
                if (dlg->Editor<QLineEdit>("edtParaName")->text() != QStringLiteral("制表日期") ||
                    dlg->Editor<QComboBox>("cmbParaType")->currentText() != QStringLiteral("常量"))
                    return int(QDialog::Rejected);
                dlg->Editor<QPlainTextEdit>("edtParaValue")->setPlainText(QStringLiteral("2025-01-01"));
                dlg->bbSave->trigger();
            }
            return dlg->result();
        });
        list->bbAdd->trigger();
        // The one message is the missing type; the successful save adds none, and neither does the
        // later edit.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("参数类型不可为空！"));
        QCOMPARE(list->ADOQuery->RecordCount(), 2);   // refreshed
        QCOMPARE(GetParaValue(QStringLiteral("公司")), QStringLiteral("O'Neil 人力"));

        // The edit branch expects the parameter seeded first, so the current row is set explicitly
        // instead of relying on where the refresh left it.
        list->cxGrid->SetCurrentRow(0);
        list->bbEdit->trigger();
        QCOMPARE(GetParaValue(QStringLiteral("制表日期")), QStringLiteral("2025-01-01"));
        QCOMPARE(msgs.count(), 1);
        list->Close();
    }

    // The cells an import reads: a number of more than 15 digits (an
    // identity number typed into a General cell) is marked, so that the
    // imports refuse it; a 15-digit number, a text and a date are not.
    void longNumbersAreMarked()
    {
        sheets::Worksheet ws;
        ws.setCell(0, 0, {sheets::CellKind::Text, QStringLiteral("510104198802143218"), 0});
        // At this size neighbouring doubles are 64 apart, so the digits typed last cannot be
        // recovered; the text already differs from the number at its end. The row above has 18
        // digits as well but is text, and so is accepted.
        ws.setCell(1, 0, {sheets::CellKind::Number, QStringLiteral("510104198802142976"), 510104198802143218.0});
        // Fifteen digits are below 2^53 and are held exactly, so this older length of identity
        // number passes.
        ws.setCell(2, 0, {sheets::CellKind::Number, QStringLiteral("510104880214321"), 510104880214321.0});
        // The size is judged without the sign: this is 17 digits and refused although the value is
        // negative.
        ws.setCell(3, 0, {sheets::CellKind::Number, QStringLiteral("-10000000000000000"), -1e16});
        ws.setCell(4, 0, {sheets::CellKind::Date, QStringLiteral("2026-01-01"), 46023});
        const dataimport::SheetCells cells = dataimport::SheetCellsOf(ws);
        QCOMPARE(cells.rowCount(), 5);
        // An empty text means no refusal, so rows 1 and 3 are the refused ones, and the count of 2
        // at the end agrees with them.
        const QStringList refused{QString(), dataimport::kIdentityAsNumber, QString(), dataimport::kIdentityAsNumber, QString()};
        for (int r = 0; r < 5; ++r)
            QCOMPARE(cells.identityRefusal(r, 0), refused.at(r));
        QCOMPARE(cells.identityRefusals(0, 0).size(), 2);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included here, after
// the definition, or the slots would have no meta-object to be found through.
CORVANE_TEST_MAIN(TestSheetForms)
#include "test_sheet_forms.moc"
