/*
 * Drives the per-person insurance window and its import dialog through their own widgets and
 * compares the result with what E_UnitPerson then holds. Before a test runs, init() creates a
 * TestDatabase and seeds two clients and three persons, which the expected lists and figures rest
 * on. Tests of the window open it with openA01(), pick a client or run a search, and trigger an
 * action; two tests build the import dialog directly. Nested dialogs, file prompts and message
 * boxes are answered by hooks and queued replies, which have to be in place before the action that
 * needs them. cleanup() then drops the hooks and the database.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/search/search_frames.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/business_records.h"
#include "foundation/decimal.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/windows/prs_insure_set.h"
#include "insurance/windows/prs_insure_sheet.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

namespace {
// Passes a marker as the fallback that no expected value here equals. Checks on a column that may
// be NULL use coalesce in their SQL, so they don't depend on how NULL would turn into text.
QString value(const QString& sql, const SqlParams& params = {})
{
    return GetFieldValue(sql, params, QStringLiteral("<none>"));
}

// A sheet in the import layout: header, then the given rows (A..O).
QString writeSheet(const QString& file, const QList<QStringList>& rows)
{
    sheets::Workbook book;
    book.reset();
    sheets::Worksheet& ws = book.activeSheet();
    ws.setText(0, 0, QStringLiteral("人员编号"));
    // Data starts one row below the header, so rows[0] lands on sheet row 2 as a user counts it.
    // Blank strings leave the cell unwritten, which is how the tests express a cell that the
    // import must leave alone.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                ws.setText(r + 1, c, rows[r][c]);
    // A failed save only warns, and the path is returned regardless; the test then fails later,
    // where the file is read.
    QString error;
    if (!book.saveAs(file, &error))
        qWarning("%s", qPrintable(error));
    return file;
}

// PrsA01Code is left out of the insert, so tests can tell an untouched person by
// coalesce(PrsA01Code,'-') giving "-". The remark and UnitA01Code get fixed values so that a test
// can see whether an import kept them. QVERIFY returns from this helper only: the calling function
// carries on, though the test is marked as failed.
void addPerson(const QString& id, const QString& unit, const QString& insured, const QString& basic)
{
    QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,boolA01,A01Basic,"
                                      "UnitA01Code,PrsA01Remark) values (?,?,?,?,'在职',?,?,'01','旧备注')"),
                       {id, QStringLiteral("员工") + id, unit, unit + QStringLiteral("公司"), insured, basic}));
}
}  // namespace

// Qt Test runs all slots on one instance, so members outlive a single test. The database is
// replaced per test, while the temporary directory is shared, which is why the tests use different
// file names.
class TestPersonInsure : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    QTemporaryDir dir;

    // Opens the window for the kind A01, with the kind set before show(). On return the tests find
    // lstUnit already filled. The caller ends the window, either through a unique_ptr or with
    // Close().
    TfrmPrsInsureSet* openA01()
    {
        auto* w = NewForm<TfrmPrsInsureSet>();
        w->edtInsureType->setText(QStringLiteral("A01"));
        w->show();
        return w;
    }

private Q_SLOTS:
    // Runs before each test and each data row. The seed gives U1 one insured person (P1) and one
    // uninsured (P2), and U2 one insured (P3). U1 therefore lists P1 alone while only insured
    // persons are shown, and P1 and P2 otherwise.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY(ExecSQLCmd("insert into E_UnitInfo (UnitID,UnitName,boolA01) values ('U1','U1公司','1'),('U2','U2公司','1')"));
        addPerson("P1", "U1", "1", "3000");
        addPerson("P2", "U1", "0", "3000");
        addPerson("P3", "U2", "1", "3000");
    }
    // The hooks may hold lambdas that capture a finished test's locals by reference, so they are
    // emptied before the next test can call them.
    void cleanup()
    {
        SetDialogRunner({});
        SetOpenFileNamePrompt({});
        db.reset();
    }

    // No client carries the kind: the client list says why and where to tick it.
    void anEmptyClientListSaysWhy()
    {
        QVERIFY(ExecSQLCmd("update E_UnitInfo set boolA01='0'"));
        std::unique_ptr<TfrmPrsInsureSet> w(openA01());
        QCOMPARE(w->lstUnit->count(), 1);
        const QString name = GetInsureName(QStringLiteral("A01"));
        QCOMPARE(w->lstUnit->item(0)->text(), QStringLiteral("没有参加%1的单位：请在单位信息录入的“保险及备注”页勾选“%1”").arg(name));
        // Without flags the row can't be selected or enabled, so the explanation can't pass for a
        // client.
        QCOMPARE(w->lstUnit->item(0)->flags(), Qt::NoItemFlags);
        w->lstUnit->setCurrentRow(0);
        // setCurrentRow() does not emit a click, so the tests call the click handler themselves
        // after moving the row.
        w->lstUnitClick();   // nothing to open
        QVERIFY(w->ListedPersons().isEmpty());
        QVERIFY(ExecSQLCmd("update E_UnitInfo set boolA01='1' where UnitID='U1'"));
        // The count is 1 both before and after the reload, so the text check below is what proves
        // that the hint gave way to a client.
        w->LoadUnits();
        QCOMPARE(w->lstUnit->count(), 1);
        QCOMPARE(w->lstUnit->item(0)->text(), QStringLiteral("U1公司"));
    }

    // Only the listed persons change, and only where a cell is not blank.
    void importWritesNonBlankCellsOfListedPersons()
    {
        ScriptedMessages msgs;
        auto* w = openA01();
        w->lstUnit->setCurrentRow(0);   // U1
        // With the insured-only box off, the uninsured P2 is listed too and can be changed by the
        // import.
        w->chkInsured->setChecked(false);
        w->lstUnitClick();
        QCOMPARE(w->ListedPersons(), QStringList({"P1", "P2"}));
        // Positions count from 0 at column A: 4 (E) is the insured flag, 6 (G) the person's code,
        // 8 (I) the basic amount, 10 (K) the person's rate, 12 (M) the start date and 14 (O) the
        // fixed amount. P3 has values as well but belongs to U2, so it is not in the list.
        const QString file = writeSheet(dir.filePath("a.xlsx"),
                                        {{"P1", "", "", "", "", "", "G001", "", "4100", "", "8", "", "2024-03-01", "", ""},
                                         {"P2", "", "", "", "1", "", "", "", "", "", "", "", "", "", "12.5"},
                                         {"P3", "", "", "", "0", "", "G003", "", "9999"}});
        // Takes the place of the dialog's modal run: it fills in the path, queues the answer to
        // the question and starts the import. The answer must be queued before trigger(), because
        // the question is asked during that call.
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmPrsInsureSetImport*>(d);
            dlg->edtFilePath->setText(file);
            msgs.answer(IDYES);
            dlg->bbImport->trigger();
            return dlg->result();
        });
        w->ToolItem("bbImport")->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成！"));
        QCOMPARE(value("select PrsA01Code from E_UnitPerson where PrsID='P1'"), QStringLiteral("G001"));
        QCOMPARE(value("select A01Basic from E_UnitPerson where PrsID='P1'").toDouble(), 4100.0);
        QCOMPARE(value("select A01PrsRate from E_UnitPerson where PrsID='P1'").toDouble(), 8.0);
        QCOMPARE(value("select inA01Date from E_UnitPerson where PrsID='P1'").left(10), QStringLiteral("2024-03-01"));
        // P1's flag cell is blank, so the seeded 1 has to survive.
        QCOMPARE(value("select boolA01 from E_UnitPerson where PrsID='P1'"), QStringLiteral("1"));
        QCOMPARE(value("select PrsA01Remark from E_UnitPerson where PrsID='P1'"), QStringLiteral("旧备注"));   // blank kept
        QCOMPARE(value("select UnitA01Code from E_UnitPerson where PrsID='P1'"), QStringLiteral("01"));
        QCOMPARE(value("select boolA01 from E_UnitPerson where PrsID='P2'"), QStringLiteral("1"));
        QCOMPARE(value("select A01Fixed from E_UnitPerson where PrsID='P2'").toDouble(), 12.5);
        QCOMPARE(value("select coalesce(PrsA01Code,'-') from E_UnitPerson where PrsID='P3'"), QStringLiteral("-"));   // not listed
        // The sheet says 0 for P3; the stored 1 shows that the row was passed over.
        QCOMPARE(value("select boolA01 from E_UnitPerson where PrsID='P3'"), QStringLiteral("1"));
        w->Close();
    }

    // Each row puts one unreadable text into one column. The bad person is the second data row,
    // which is sheet row 3 after the header, and index 8 is column I, hence 第3行I列.
    void badCellWritesNothingAndNamesIt_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("place");
        QTest::newRow("base") << 8 << "x" << "第3行I列";
        QTest::newRow("flag") << 4 << "是的" << "第3行E列";
        QTest::newRow("date") << 12 << "2024-13-45" << "第3行M列";
    }
    void badCellWritesNothingAndNamesIt()
    {
        // Checks the same cell twice: first the reader alone, which must report exactly one
        // problem, then the dialog, whose message must name the place.
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, place);
        QStringList bad{"P2", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
        bad[column] = text;
        const QString file = writeSheet(dir.filePath("b.xlsx"), {{"P1", "", "", "", "", "", "G001"}, bad});
        sheets::Workbook book;
        QVERIFY(book.load(file));
        QStringList problems;
        ReadPrsInsureSheet(book.sheets.first(), &problems);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(place), qPrintable(problems.first()));

        ScriptedMessages msgs;
        auto* dlg = NewForm<TfrmPrsInsureSetImport>();
        // Opened without the window, the dialog gets the kind and the persons it may change from
        // SetList().
        dlg->SetList("A01", {"P1", "P2"});
        dlg->edtFilePath->setText(file);
        msgs.answer(IDYES);
        dlg->bbImport->trigger();
        QVERIFY(msgs.last().text.contains(place));
        // P1's row is valid and comes before the bad one, yet its code must not arrive: one bad
        // cell stops the whole import.
        QCOMPARE(value("select coalesce(PrsA01Code,'-') from E_UnitPerson where PrsID='P1'"), QStringLiteral("-"));
        delete dlg;
    }

    // 浏览 shows the chosen sheet; the import runs the bar over it and reads
    // the sheet in the view without loading the file again.
    void importDialogShowsTheSheetAndItsProgress()
    {
        ScriptedMessages msgs;
        const QString file = writeSheet(dir.filePath("c.xlsx"), {{"P1", "", "", "", "", "", "G001"}, {"P2", "", "", "", "1"}});
        auto* dlg = NewForm<TfrmPrsInsureSetImport>();
        dlg->SetList("A01", {"P1", "P2"});
        SetOpenFileNamePrompt([&](QWidget*, const QString&) { return file; });
        dlg->btnBrowse->click();
        QCOMPARE(dlg->edtFilePath->text(), file);
        // The view keeps the header as row 0, so item(1, 0) is cell A2 and item(2, 4) is E3.
        QCOMPARE(dlg->ssExcel->item(1, 0)->text(), QStringLiteral("P1"));
        QCOMPARE(dlg->ssExcel->item(2, 4)->text(), QStringLiteral("1"));
        // With the file gone, the import below can succeed only from the cells in the view.
        QVERIFY(QFile::remove(file));   // the view holds the sheet
        int seen = 0;
        connect(dlg->cxProgressBar1, &QProgressBar::valueChanged, dlg, [&] { ++seen; });
        msgs.answer(IDYES);
        dlg->bbImport->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成！"));
        QVERIFY(seen > 0);
        QCOMPARE(dlg->cxProgressBar1->value(), dlg->cxProgressBar1->maximum());
        // isHidden() tells whether the bar itself was hidden; isVisible() would also be false
        // merely because its parent is not shown.
        QVERIFY(dlg->cxProgressBar1->isHidden());
        QCOMPARE(value("select PrsA01Code from E_UnitPerson where PrsID='P1'"), QStringLiteral("G001"));
        QCOMPARE(value("select boolA01 from E_UnitPerson where PrsID='P2'"), QStringLiteral("1"));
        delete dlg;
    }

    // 目标查找: the clients picked as 派往单位 are bound by key, the
    // one-condition frame joins in, blanking the name drops the clients and
    // 清空 empties every condition.
    void searchPageBindsPickedClientsAndTheCustomCondition()
    {
        QVERIFY(ExecSQLCmd("insert into E_UnitInfo (UnitID,UnitName,boolA01) values ('U3','U3公司','1')"));
        QVERIFY(ExecSQLCmd("update E_UnitInfo set UnitState=?", {UnitStateNormal}));
        addPerson("P4", "U3", "1", "3000");
        // Supplies the field that the one-condition frame offers as 姓名. It is inserted before the
        // window opens, and the findText() below depends on it.
        QVERIFY(ExecSQLCmd("insert into D_SQL_Field (d_table,d_cfield,d_efield,field_type,orderid) "
                           "values ('e_Unitperson','姓名','PrsName','varchar',1)"));
        OperatorInfo.IfAdmin = QStringLiteral("1");   // the picker offers every client
        auto* w = openA01();
        w->pcLeft->setCurrentIndex(1);
        SetDialogRunner([](QDialog* d) {
            auto* picker = qobject_cast<TfrmSelectUnit*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->btnSearch->click();   // U1, U2, U3 by name
            QTableView* view = picker->cxGridDBTableView;
            view->selectRow(0);
            // Select without Clear adds the third row to the first, leaving U2 in between
            // unpicked. A second selectRow() could replace the first choice instead.
            view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            picker->bbSelect->trigger();
            return picker->result();
        });
        w->edtUnitNameButton->click();
        QCOMPARE(w->edtUnitID->text(), QStringLiteral("U1/U3"));
        QCOMPARE(w->edtUnitName->text(), QStringLiteral("U1公司/U3公司"));
        w->btnSearch->click();
        QCOMPARE(w->ListedPersons(), QStringList({"P1", "P4"}));   // insured only
        w->chkInsured2->setChecked(false);
        w->btnSearch->click();
        // P2 joins once the insured-only box is off. P3 stays out because U2 was not picked.
        QCOMPARE(w->ListedPersons(), QStringList({"P1", "P2", "P4"}));

        TFrameSingleSearch* frame = w->FrameSingleSearch1;
        frame->cboField1->setCurrentIndex(frame->cboField1->findText(QStringLiteral("姓名")));
        QVERIFY(frame->cboField1->currentIndex() >= 0);
        frame->cboOperate1->setCurrentText(QStringLiteral("="));
        frame->edtValue1->setText(QStringLiteral("员工P2"));
        w->btnSearch->click();
        // The name condition narrows the picked clients further: of P1, P2 and P4 only P2 matches.
        QCOMPARE(w->ListedPersons(), QStringList{"P2"});

        w->edtUnitName->clear();   // the clients go with the name
        QVERIFY(w->edtUnitID->text().isEmpty());
        w->edtUnitName->setText(QStringLiteral("U3公司"));   // a typed name picks nothing
        frame->edtValue1->setText(QStringLiteral("员工P3"));
        w->btnSearch->click();
        // P3 belongs to U2 although the box now reads U3公司. Finding it proves that typed text puts
        // no client condition on the search.
        QCOMPARE(w->ListedPersons(), QStringList{"P3"});

        w->btnClear->click();
        QVERIFY(w->edtUnitName->text().isEmpty());
        QCOMPARE(frame->cboField1->currentText(), QString());
        w->btnSearch->click();
        // The uninsured P2 is in the list, so 清空 has not switched the insured-only restriction
        // back on.
        QCOMPARE(w->ListedPersons(), QStringList({"P1", "P2", "P3", "P4"}));
        w->Close();
    }

    // The export's layout imports back unchanged.
    void exportImportsBack()
    {
        QVERIFY(ExecSQLCmd("update E_UnitPerson set A01SubTypeName='标准',A01UnitRate=16,inA01Date='2023-05-06' where PrsID='P1'"));
        auto* w = openA01();
        w->lstUnit->setCurrentRow(0);
        w->lstUnitClick();
        const QString file = dir.filePath("out.xlsx");
        SetSaveFileNamePrompt([&](QWidget*, const QString&) { return file; });
        w->bbSaveAs->trigger();
        // cleanup() does not reset this prompt, so it is emptied here, before any check can leave
        // the test early.
        SetSaveFileNamePrompt({});
        sheets::Workbook book;
        QVERIFY(book.load(file));
        const sheets::Worksheet& ws = book.sheets.first();
        // Column P comes after the A to O range that writeSheet() describes, so the reader has to
        // cope with the extra column.
        QCOMPARE(ws.text(0, 15), QStringLiteral("保险子类型"));
        QCOMPARE(ws.text(1, 0), QStringLiteral("P1"));
        QCOMPARE(ws.text(1, 15), QStringLiteral("标准"));
        QStringList problems;
        const auto rows = ReadPrsInsureSheet(ws, &problems);
        QVERIFY(problems.isEmpty());
        QCOMPARE(rows.size(), size_t(1));
        // The reader keys its values by the general aliases, not by the A01 columns, and gives
        // them as text: 16 without decimals and the date without a time.
        QCOMPARE(rows[0].value("InsureUnitRate"), QStringLiteral("16"));
        QCOMPARE(rows[0].value("InInsureDate"), QStringLiteral("2023-05-06"));
        QCOMPARE(rows[0].value("InsureBasic"), QStringLiteral("3000"));
        w->Close();
    }

    // Choosing a sub-type in the grid brings its rates; 保存 writes the aliases' columns.
    void gridEditsWriteTheKindsColumns()
    {
        ScriptedMessages msgs;
        // The rates 16 and 8 exist only in this row. The test never types a rate, so finding them
        // on P1 afterwards shows that choosing the sub-type filled them in.
        QVERIFY(ExecSQLCmd("insert into D_InsureSubType (InsureID,InsureSubName,UnitRate,PrsRate) values ('A01','城镇',16,8)"));
        auto* w = openA01();
        w->lstUnit->setCurrentRow(0);
        w->lstUnitClick();
        QCOMPARE(w->ADOQuery->RecordCount(), 1);   // insured only
        QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField("InsureSubType"), "城镇"));
        QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField("InsureBasic"), "5000"));
        msgs.answer(IDYES);
        w->bbSave->trigger();
        QCOMPARE(value("select A01SubType from E_UnitPerson where PrsID='P1'"), QStringLiteral("城镇"));
        QCOMPARE(value("select A01UnitRate from E_UnitPerson where PrsID='P1'").toDouble(), 16.0);
        QCOMPARE(value("select A01PrsRate from E_UnitPerson where PrsID='P1'").toDouble(), 8.0);
        QCOMPARE(value("select A01Basic from E_UnitPerson where PrsID='P1'").toDouble(), 5000.0);
        w->Close();
    }

    // A rate typed with more decimals than its column keeps is stored and
    // shown as the column stores it, alike on both engines.
    void aRateIsStoredAndShownAsItsColumnKeepsIt()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPrsInsureSet> w(openA01());
        w->lstUnit->setCurrentRow(0);
        w->lstUnitClick();
        const int rate = w->cxGrid->ColumnByField("InsureUnitRate");
        QVERIFY(w->cxGrid->SetCellText(0, rate, "16.55555"));
        msgs.answer(IDYES);
        w->bbSave->trigger();
        // One message means that the save raised no error box after its question.
        QCOMPARE(msgs.count(), 1);   // the question only
        // The fifth decimal of 16.55555 rounds up, giving 16.5556. Decimal compares the exact
        // digits, which a double could blur.
        QCOMPARE(Decimal::fromVariant(GetValue("select A01UnitRate from E_UnitPerson where PrsID='P1'")).toString(),
                 QStringLiteral("16.5556"));
        // Checked before and after Requery(): the grid must show the stored figure straight after
        // saving, not only once the row is read again.
        QCOMPARE(w->cxGrid->DisplayText(0, rate), QStringLiteral("16.5556"));
        w->ADOQuery->Requery();
        QCOMPARE(w->cxGrid->DisplayText(0, rate), QStringLiteral("16.5556"));
    }

    // 是 to "当前更改是否保存？" before the list is read again: when the save
    // fails (the embedded database held by another workstation), the edits
    // and the list stay, and the client list highlights the client whose
    // persons they are; once saved, the next list is shown.
    void aFailedSaveBeforeTheNextListKeepsTheEditsAndTheList()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("the write lock of the whole database is the embedded database's");
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPrsInsureSet> w(openA01());
        w->lstUnit->setCurrentRow(0);   // U1
        w->lstUnitClick();
        QCOMPARE(w->ListedPersons(), QStringList({"P1"}));
        const int basic = w->cxGrid->ColumnByField("InsureBasic");
        QVERIFY(w->cxGrid->SetCellText(0, basic, "4321"));
        // The lock is held only while the lambda runs, so the save made inside it fails and the
        // one further down can succeed.
        HoldEmbeddedWriteLock([&] {
            msgs.answer(IDYES);
            // The highlight moves to U2 before the click handler runs, so after the failed save
            // the window itself has to move it back to U1.
            w->lstUnit->setCurrentRow(1);   // U2
            w->lstUnitClick();
        });
        // Two messages: the question, then the reason for the failure.
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.shown().at(0).text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：保存失败，本次操作未做任何修改！\n数据库正忙：其他操作员正在保存数据，请稍候再试！"));
        QCOMPARE(w->ListedPersons(), QStringList({"P1"}));
        QVERIFY(w->cxGrid->HasHeldEdits());
        QCOMPARE(w->cxGrid->DisplayText(0, basic), QStringLiteral("4321"));
        // The grid shows 4321 while the table still holds 3000, so the edit is kept but not
        // stored.
        QCOMPARE(Decimal::fromVariant(GetValue("select A01Basic from E_UnitPerson where PrsID='P1'")).toString(0), QStringLiteral("3000"));
        QCOMPARE(w->lstUnit->currentRow(), 0);
        QVERIFY(w->lstUnit->currentItem()->isSelected());

        msgs.answer(IDYES);
        // The row has to be chosen again because the failed attempt put the highlight back on U1.
        w->lstUnit->setCurrentRow(1);
        w->lstUnitClick();   // free again: saved, then the next list
        QCOMPARE(Decimal::fromVariant(GetValue("select A01Basic from E_UnitPerson where PrsID='P1'")).toString(0), QStringLiteral("4321"));
        QCOMPARE(w->ListedPersons(), QStringList({"P3"}));
        QVERIFY(!w->cxGrid->HasHeldEdits());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// here, after the definition.
CORVANE_TEST_MAIN(TestPersonInsure)
#include "test_person_insure.moc"
