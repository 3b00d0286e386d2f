/*
 * Drives a demo list window through find, filter, column choice, export and layout storage, and
 * checks the outcome in the grid, its dataset and the files written. A database is created and
 * seeded before a test and dropped after it. Actions that open a dialog are answered by a handler
 * queued in a DialogScript, which works the controls and returns the dialog's result;
 * ScriptedMessages records message boxes, and SetSaveFileNamePrompt stands in for the file prompt.
 * These must be in place before the action is triggered. Five of the six seeded rows show in the
 * list, in the order 张三, 李四, 张伟, 赵六, 钱七, and the expected names, row numbers and sums rest on
 * that.
 */
#include "forms_fixture.h"

#include "forms/base/date_edit.h"
#include "forms/grid/grid_dialogs.h"
#include "forms/grid/grid_services.h"
#include "foundation/ini_file.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/app_path.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// Qt Test calls the private slots by name: a slot ending in _data fills the table for the slot of
// the same name, which then runs once per table row. init and cleanup surround each of those runs,
// so changes to the demo table do not carry over to the next row.
class TestGridServices : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // The caller owns the returned window. Tests hold it in a unique_ptr, except the one that
    // closes the window through its own exit action.
    TfrmDemoList* openList()
    {
        auto* w = NewForm<TfrmDemoList>();
        w->show();
        return w;
    }

    // Opened without QIODevice::Text, so line ends arrive unchanged; the text export checks split
    // on "\r\n" and depend on this.
    static QString readFile(const QString& name)
    {
        QFile f(name);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

private Q_SLOTS:
    // The database has to exist before the table is created, and the table before it is seeded.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        CreateDemoTable();
        SeedDemoRows();
    }
    // Runs after the test function has returned, so windows held in its local unique_ptrs are gone
    // before the database is.
    void cleanup() { db.reset(); }

    // ---- find ----

    void findMovesToTheMatchOrSaysNotFound_data()
    {
        // QFETCH looks these up by column name and type, while the << values below are matched by
        // position, so a new column needs a value at the same place in each row.
        QTest::addColumn<int>("startRow");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("captionIndex");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("foundName");   // empty: not found, back on the start row
        // Direction 0 searches from the first row: starting on row 3 (赵六), the match is 张三 on row
        // 0, above the start.
        QTest::newRow("from the top, above the current row") << 3 << "张" << 1 << 0 << false << "张三";
        // Direction 1 begins below the current row. 张三 on row 0 matches too but is passed over,
        // and 张伟 on row 2 is found.
        QTest::newRow("down from the current row") << 0 << "张" << 1 << 1 << false << "张伟";
        // Two names contain 张 but none equals it, so a whole-value search fails where the partial
        // one succeeds.
        QTest::newRow("whole value") << 0 << "张" << 1 << 0 << true << "";
        QTest::newRow("whole value matches") << 0 << "赵六" << 1 << 0 << true << "赵六";
        // The start row 2 is 张伟 itself, and neither 赵六 nor 钱七 below it contains 张. The search does
        // not wrap round to 张三.
        QTest::newRow("case-sensitive, nothing below") << 2 << "张" << 1 << 1 << false << "";
        QTest::newRow("money column as shown text") << 0 << "0.05" << 2 << 0 << false << "张伟";
        // The quotes must be taken as plain search text; were they read as part of a condition,
        // rows could match.
        QTest::newRow("a quote finds nothing and breaks nothing") << 1 << "' or '1'='1" << 1 << 0 << false << "";
    }
    void findMovesToTheMatchOrSaysNotFound()
    {
        QFETCH(int, startRow);
        QFETCH(QString, text);
        QFETCH(int, captionIndex);
        QFETCH(int, direction);
        QFETCH(bool, whole);
        QFETCH(QString, foundName);
        std::unique_ptr<TfrmDemoList> w(openList());
        // Taken before the search, so a failed find can be checked against the name that stood on
        // the start row.
        const QStringList names = ShownNames(w.get());
        QVERIFY(w->cxGrid->SetCurrentRow(startRow));
        ScriptedMessages msgs;
        DialogScript dialogs;
        dialogs.then([&](QDialog* d) {
            auto* f = qobject_cast<TfrmFindPublic*>(d);
            // Another dialog type is rejected here, before its controls are touched through a null
            // pointer.
            if (!f)
                return int(QDialog::Rejected);
            // the dialog lists the visible columns' captions in order
            DLG_CHECK_EQ(f->edtCaption->count(), 5);
            DLG_CHECK_EQ(f->edtCaption->itemText(1), QStringLiteral("姓名"));
            DLG_CHECK_EQ(f->edtField->itemText(1), QStringLiteral("Name"));
            f->edtName->setText(text);
            f->edtCaption->setCurrentIndex(captionIndex);
            f->edtDirection->setCurrentIndex(direction);
            f->checkAll->setChecked(whole);
            f->bbFind->click();
            // A failed find leaves the dialog open without an accepted result, so it has to be
            // closed through bbNo or the trigger below would not return.
            if (f->result() != QDialog::Accepted)
                f->bbNo->click();
            return f->result();
        });
        w->bbFind->trigger();
        QCOMPARE(dialogs.runs, 1);
        if (foundName.isEmpty()) {
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.last().text, QStringLiteral("数据没找到，请重新输入条件!"));
            QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
            QCOMPARE(msgs.last().style, MB_OK);
            // A failed search must put the current row back where it was, not leave it on the last
            // row looked at.
            QCOMPARE(CurrentName(w.get()), names.at(startRow));
        } else {
            QCOMPARE(msgs.count(), 0);
            QCOMPARE(CurrentName(w.get()), foundName);
        }
        QCOMPARE(w->FFindText, text);   // handed back for the next find
        QCOMPARE(w->FFindColumn, captionIndex);
        // Counts the whole table, including the row of another client that the list leaves out:
        // searching must not change data, whatever the text.
        QCOMPARE(GetRecordCount(QStringLiteral("select * from T_FormDemo")), 6);
    }

    // The last column shows in the caption list but has no database field behind it, so a search
    // on it ends in its own message instead of "not found".
    void findOnAColumnBoundToNoField()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        // The window's remembered column preselects the dialog's caption, which the handler checks
        // before it searches.
        w->FFindColumn = 4;   // 备注
        ScriptedMessages msgs;
        DialogScript dialogs;
        dialogs.then([&](QDialog* d) {
            auto* f = qobject_cast<TfrmFindPublic*>(d);
            DLG_CHECK_EQ(f->edtCaption->currentIndex(), 4);   // the caller's last column
            f->edtName->setText(QStringLiteral("x"));
            f->bbFindDown->click();                          // stays open
            f->bbNo->click();
            return f->result();
        });
        w->bbFind->trigger();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("此列不是数据库邦定列，不能查询!"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
    }

    // Sorted by amount, 张伟 stands above 张三, so a downward walk in displayed order could not go
    // from 张三 to 张伟. The second search does just that, which shows that both directions follow the
    // dataset's own order.
    void findWalksTheQueryOrderNotTheGridSort()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        w->cxGrid->SortByColumn(2, true);   // 金额 ascending: 张伟 (0.05) shows first
        QCOMPARE(CurrentName(w.get()), QStringLiteral("张伟"));
        ScriptedMessages msgs;
        QCOMPARE(FindInGridField(w->cxGrid, QStringLiteral("Name"), QStringLiteral("张"), 0, false), TFindResult::Found);
        QCOMPARE(CurrentName(w.get()), QStringLiteral("张三"));   // the first in the query's order
        QCOMPARE(FindInGridField(w->cxGrid, QStringLiteral("Name"), QStringLiteral("张"), 1, false), TFindResult::Found);
        QCOMPARE(CurrentName(w.get()), QStringLiteral("张伟"));
    }

    // The caption list is built from visible columns, so with none visible it must come out empty,
    // and Setup still has to cope with that.
    void findWithoutVisibleColumnsListsNothing()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        for (int c = 0; c < w->cxGrid->ColumnCount(); ++c)
            w->cxGrid->SetColumnVisible(c, false);
        TfrmFindPublic f;
        f.Setup(w->cxGrid, QString(), 0);
        QCOMPARE(f.edtCaption->count(), 0);
    }

    // ---- filter ----

    void filterOnNameAndClear()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        DialogScript dialogs;
        dialogs.then([&](QDialog* d) {
            auto* f = qobject_cast<TfrmFilterPublic*>(d);
            DLG_CHECK_EQ(f->windowTitle(), QStringLiteral("万能过滤"));
            DLG_CHECK_EQ(f->edtRow[0]->count(), 5);
            // Condition rows open in turn: a row accepts input once the row above it has text, so
            // at the start row 2 and row 6 are both disabled.
            DLG_CHECK(!f->edtRow[1]->isEnabled() && !f->edtValue[5]->isEnabled());
            f->edtRow[0]->setCurrentIndex(1);   // 姓名: a string column, always 等于 (Like)
            // The comparison is fixed for string columns; the condition becomes a Like with * on
            // both sides of the text.
            DLG_CHECK(!f->edtComp[0]->isEnabled());
            f->edtValue[0]->setText(QStringLiteral("张"));
            DLG_CHECK(f->edtRow[1]->isEnabled() && f->edtValue[1]->isEnabled());
            DLG_CHECK_EQ(f->BuildFilterText(), QStringLiteral("Name Like '*张*'"));
            f->bbYes->click();
            return f->result();
        });
        w->bbFilter->trigger();
        QCOMPARE(ShownNames(w.get()), QStringList({"张三", "张伟"}));
        QCOMPARE(w->ADOQuery->Filter(), QStringLiteral("Name Like '*张*'"));
        QCOMPARE(w->cxGrid->SummaryText(0), QStringLiteral("2"));
        // The footer follows the filter: 100.10 for 张三 plus 0.05 for 张伟 gives 100.15.
        QCOMPARE(w->cxGrid->SummaryText(1), QStringLiteral("100.15"));

        // A second handler for the next time the filter dialog opens, while the filter from the
        // first is still applied.
        dialogs.then([&](QDialog* d) {
            auto* f = qobject_cast<TfrmFilterPublic*>(d);
            f->bbClear->click();   // 清 除: every row shows again, the dialog stays open
            DLG_CHECK(f->bbYes->isEnabled());
            DLG_CHECK(!f->edtValue[1]->isEnabled());
            // Checked while the dialog is still open: clearing acts on the list at once, and
            // leaving through bbNo afterwards does not bring the old filter back.
            DLG_CHECK_EQ(ShownNames(w.get()).size(), 5);
            f->bbNo->click();
            return f->result();
        });
        w->bbFilter->trigger();
        QCOMPARE(ShownNames(w.get()), QStringList({"张三", "李四", "张伟", "赵六", "钱七"}));
        QCOMPARE(w->ADOQuery->Filter(), QString());
        QVERIFY(w->ADOQuery->Filtered());   // the switch stays as it was
    }

    void filterTextAndRowStates()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        TfrmFilterPublic f;
        f.Setup(w->cxGrid);
        // row 1 a string column, row 2 a number column: no wildcards in row 2
        f.edtRow[0]->setCurrentIndex(1);
        // Text in row 1 is what enables row 2, so it is entered before row 2 is used.
        f.edtValue[0]->setText(QStringLiteral("张"));
        f.edtRow[1]->setCurrentIndex(2);   // 金额
        QVERIFY(f.edtComp[1]->isEnabled());
        f.edtComp[1]->setCurrentIndex(2);  // 大于等于
        f.edtValue[1]->setText(QStringLiteral("1"));
        // The string row yields Like with wildcards; the number row keeps the chosen operator and
        // the bare value in quotes. 张伟 passes the first condition, but 0.05 fails Amount>=1, which
        // leaves 张三.
        QCOMPARE(f.BuildFilterText(), QStringLiteral("Name Like '*张*' and Amount>='1'"));
        f.bbYes->click();
        QCOMPARE(ShownNames(w.get()), QStringList({"张三"}));

        // editing row 1 resets row 2's choices to their first items
        f.edtAnd[1]->setCurrentIndex(1);
        // The joiner, column and comparison of row 2 all stand on later items at this point, so
        // the three zeros below can come from nothing but this edit.
        f.edtValue[0]->setText(QStringLiteral("张三"));
        QCOMPARE(f.edtAnd[1]->currentIndex(), 0);
        QCOMPARE(f.edtRow[1]->currentIndex(), 0);
        QCOMPARE(f.edtComp[1]->currentIndex(), 0);

        // clearing row 1 disables row 2 (its text stays) and 确 定
        f.edtValue[2]->setText(QStringLiteral("x"));
        // Only the row directly below is disabled. Row 3 depends on the text of row 2, which is
        // kept, so it stays enabled.
        f.edtValue[0]->clear();
        QVERIFY(!f.edtValue[1]->isEnabled());
        QCOMPARE(f.edtValue[1]->text(), QStringLiteral("1"));
        QVERIFY(!f.bbYes->isEnabled());
        QVERIFY(f.edtValue[2]->isEnabled());   // row 3 keeps its state and still counts
        // A later row writes its joiner in front of its condition even when row 1 adds nothing, so
        // the text opens with " and ". The dataset refuses such an expression, as the next test
        // shows.
        QVERIFY(f.BuildFilterText().startsWith(QStringLiteral(" and ")));
    }

    // A refused filter must leave three things as they were: the dialog stays unaccepted, the
    // dataset keeps its earlier filter text, and the list keeps its rows.
    void aFilterTheDatasetRefusesKeepsTheDialogOpen()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        TfrmFilterPublic f;
        f.Setup(w->cxGrid);
        f.edtRow[0]->setCurrentIndex(1);
        f.edtValue[0]->setText(QStringLiteral("张"));
        f.bbYes->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Resets the accepted result of the first click, so that the 0 checked further down proves
        // the second click did not accept.
        f.setResult(0);
        // row 2 counts with its joiner while row 1 does not: refused
        f.edtValue[0]->setText(QStringLiteral("李"));
        // Set after row 1 was edited, because an edit there puts row 2's choices back to their
        // first items.
        f.edtRow[1]->setCurrentIndex(1);
        f.edtValue[1]->setText(QStringLiteral("四"));
        f.edtValue[0]->setText(QString());
        // Emptying row 1 has just disabled row 2 and the bbYes button. Both are switched on by
        // hand to reach the refusal: Qt ignores click() on a disabled button, and the check for 0
        // would then pass without a filter being tried.
        f.edtValue[1]->setEnabled(true);
        f.bbYes->setEnabled(true);
        f.bbYes->click();
        QCOMPARE(f.result(), 0);
        QCOMPARE(w->ADOQuery->Filter(), QStringLiteral("Name Like '*张*'"));   // the previous filter stays
        QCOMPARE(ShownNames(w.get()), QStringList({"张三", "张伟"}));
        // a number column compared with text: refused as well
        QVERIFY(!w->ADOQuery->SetFilter(QStringLiteral("Amount>='abc'"),
                                        {{QString(), QStringLiteral("Amount"), QStringLiteral(">="), QStringLiteral("abc"), false}}));
    }

    // For a date column the date editor is shown in place of the value box, but the hidden box
    // still holds the text the condition is built from, so the test follows both.
    void dateColumnsUseTheDateEdit()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        TfrmFilterPublic f;
        f.Setup(w->cxGrid);
        f.edtRow[0]->setCurrentIndex(3);   // 出生日期
        // isHidden rather than isVisible, since this dialog is never shown and isVisible would be
        // false for both editors.
        QVERIFY(!f.edtDate[0]->isHidden());
        QVERIFY(f.edtValue[0]->isHidden());
        // the date editor takes the value's place in the row
        auto* grid = qobject_cast<QGridLayout*>(f.edtValue[0]->parentWidget()->layout());
        QVERIFY(grid);
        int valueRow, valueColumn, dateRow, dateColumn, span;
        // The row and column spans are not needed, so both are written to the same throwaway
        // variable.
        grid->getItemPosition(grid->indexOf(f.edtValue[0]), &valueRow, &valueColumn, &span, &span);
        grid->getItemPosition(grid->indexOf(f.edtDate[0]), &dateRow, &dateColumn, &span, &span);
        QCOMPARE(QPoint(dateRow, dateColumn), QPoint(valueRow, valueColumn));
        // Choosing a date column fills in today's date at once.
        QCOMPARE(f.edtValue[0]->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        f.edtComp[0]->setCurrentIndex(2);  // 大于等于
        // Clearing the editor must empty the hidden value box too; otherwise the typed date would
        // be added to today's.
        f.edtDate[0]->lineEdit()->clear();
        QVERIFY(f.edtValue[0]->text().isEmpty());
        QTest::keyClicks(f.edtDate[0]->lineEdit(), QStringLiteral("1990-01-01"));
        QCOMPARE(f.edtValue[0]->text(), QStringLiteral("1990-01-01"));
        f.bbYes->click();
        // 李四 and 赵六 drop out, as their dates do not meet the 1990-01-01 lower bound.
        QCOMPARE(ShownNames(w.get()), QStringList({"张三", "张伟", "钱七"}));
    }

    // ---- column chooser ----

    void columnChooserWritesColumnIni()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        // Hidden before the dialog opens, to show that the chooser lists hidden columns too and
        // reads their present state.
        w->cxGrid->SetColumnVisible(4, false);
        DialogScript dialogs;
        dialogs.then([&](QDialog* d) {
            auto* c = qobject_cast<Tfrm_ColumnCustom*>(d);
            DLG_CHECK_EQ(c->windowTitle(), QStringLiteral("自定义显示列"));
            DLG_CHECK_EQ(c->ColumnList->count(), 5);   // hidden ones listed, unchecked
            DLG_CHECK_EQ(c->ColumnList->item(4)->checkState(), Qt::Unchecked);
            c->ColumnList->item(0)->setCheckState(Qt::Unchecked);
            c->btnOK->click();
            return c->result();
        });
        w->bbSetCol->trigger();
        // The grid's own record and the table view are checked separately, as both must agree on
        // what is hidden.
        QVERIFY(!w->cxGrid->IsColumnVisible(0));
        QVERIFY(w->cxGridDBTableView->isColumnHidden(0));
        // The section is the list's title and the key is the column caption; "1" means shown and
        // "0" hidden. 备注 was hidden before the dialog opened and is written as well, not just the
        // column unticked in it.
        IniFile ini(GetAppPath() + QStringLiteral("Column.ini"));
        QCOMPARE(ini.ReadString(QStringLiteral("测试人员列表"), QStringLiteral("编号"), QString()), QStringLiteral("0"));
        QCOMPARE(ini.ReadString(QStringLiteral("测试人员列表"), QStringLiteral("姓名"), QString()), QStringLiteral("1"));
        QCOMPARE(ini.ReadString(QStringLiteral("测试人员列表"), QStringLiteral("备注"), QString()), QStringLiteral("0"));

        // cancel changes nothing
        dialogs.then([](QDialog* d) {
            auto* c = qobject_cast<Tfrm_ColumnCustom*>(d);
            // Ticks all columns in the dialog alone; column 0 stays hidden in the grid because the
            // ticks are not applied on cancel.
            c->btnSelectAll->click();
            c->btnCancel->click();
            return c->result();
        });
        w->bbSetCol->trigger();
        QVERIFY(!w->cxGrid->IsColumnVisible(0));
    }

    // ---- export ----

    void exportWritesEveryRow_data()
    {
        // The radio value is an object name, looked up with findChild when the dialog is open.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("filter");
        QTest::newRow("xlsx") << "rb1" << "list.xlsx" << "Excel文件(*.XLSX)|*.xlsx";
        QTest::newRow("txt") << "rb2" << "list.txt" << "文本文件(*.TXT)|*.txt";
        QTest::newRow("xml") << "rb3" << "list.xml" << "XML文件(*.XML)|*.xml";
        QTest::newRow("html") << "rb4" << "list.html" << "网页文件(*.HTML)|*.html";
    }
    void exportWritesEveryRow()
    {
        QFETCH(QString, radio);
        QFETCH(QString, file);
        QFETCH(QString, filter);
        // more rows than one read block: the export reads them all
        for (int i = 0; i < 300; ++i)
            AddDemoRow("C1", QStringLiteral("批量%1").arg(i), "1.01");
        // Holds characters that are markup in XML and HTML, to test escaping there and plain
        // output in the text file. With it the list has 5 + 300 + 1 = 306 rows.
        AddDemoRow("C1", "<O'Neil & 张>", "2.00");
        std::unique_ptr<TfrmDemoList> w(openList());
        // Confirms that rows are still unread when the export starts; without this the test would
        // not show that the export fetches the rest.
        QVERIFY(w->ADOQuery->LoadedCount() < 306);
        const QString target = GetAppPath() + file;
        DialogScript dialogs;
        dialogs.then([&](QDialog* d) {
            auto* t = qobject_cast<TfrmExportType*>(d);
            DLG_CHECK_EQ(t->windowTitle(), QStringLiteral("导出类型选择"));
            DLG_CHECK(t->rb1->isChecked());
            DLG_CHECK_EQ(t->rb1->text(), QStringLiteral("Excel文件（.XLSX）格式"));
            t->findChild<QRadioButton*>(radio)->setChecked(true);
            t->btnOK->click();
            return t->result();
        });
        QString askedFilter;
        // The handler captures locals by reference, so it is removed straight after the trigger,
        // before those locals go out of scope.
        SetSaveFileNamePrompt([&](QWidget*, const QString& f) {
            askedFilter = f;
            return target;
        });
        w->bbSaveAs->trigger();
        SetSaveFileNamePrompt({});
        QCOMPARE(askedFilter, filter);
        QVERIFY(QFileInfo::exists(target));
        // An xlsx file is a zip archive, so its sheet is unpacked and checked here, and the plain
        // text checks below are skipped.
        if (radio == QLatin1String("rb1")) {
            QuaZip zip(target);
            QVERIFY(zip.open(QuaZip::mdUnzip));
            QVERIFY(zip.getFileNameList().contains(QStringLiteral("xl/worksheets/sheet1.xml")));
            QVERIFY(zip.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml")));
            QuaZipFile sheet(&zip);
            QVERIFY(sheet.open(QIODevice::ReadOnly));
            const QString xml = QString::fromUtf8(sheet.readAll());
            QVERIFY(xml.contains(QStringLiteral("r=\"A307\"")));   // caption row + 306 rows
            QVERIFY(!xml.contains(QStringLiteral("r=\"A308\"")));
            return;
        }
        const QString text = readFile(target);
        QVERIFY(text.contains(QStringLiteral("钱七")));
        // The last of the 300 added rows, beyond what was loaded when the export began.
        QVERIFY(text.contains(QStringLiteral("批量299")));
        QVERIFY(!text.contains(QStringLiteral("王五")));   // another client's row is not in the list
        QVERIFY(text.contains(QStringLiteral("金额")));
        // Amounts keep their two decimals, as the grid shows them.
        QVERIFY(text.contains(QStringLiteral("100.10")));
        if (radio == QLatin1String("rb2")) {
            // One caption line plus 306 data lines; the split drops the empty piece after the
            // final line end.
            QCOMPARE(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 307);
            QVERIFY(text.contains(QStringLiteral("<O'Neil & 张>")));
        } else if (radio == QLatin1String("rb3")) {
            // The XML has one row element per record and none for the captions, hence 306 and not
            // 307. Parsing to the end without error also shows that the name with < and & was
            // escaped.
            QXmlStreamReader xml(text);
            int rows = 0;
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("row"))
                    ++rows;
            QVERIFY(!xml.hasError());
            QCOMPARE(rows, 306);
        } else {
            QCOMPARE(text.count(QStringLiteral("<tr>")), 307);
            QVERIFY(text.contains(QStringLiteral("&lt;O'Neil &amp; 张&gt;")));
        }
    }

    // A tick box exports as the grid shows it: "√" when ticked.
    void tickColumnsExportAsShown()
    {
        // A client code of their own keeps these two rows apart from the seeded ones in the query
        // below.
        AddDemoRow("C7", "甲", "1.00");
        AddDemoRow("C7", "乙", "2.00");
        // Declared before the grid, which is given its address, so that it is destroyed after the
        // grid.
        TQueryDataSet ds;
        // Gives 甲 the value '1' and 乙 '0', so the field-bound tick column has one row of each
        // kind. Ordering by ID puts 甲 on row 0.
        ds.SetSQL(QStringLiteral("select ID, Name, case when Name='甲' then '1' else '0' end as flag from T_FormDemo "
                                 "where ClientCode='C7' order by ID"));
        QVERIFY(ds.Open());
        TDataGrid grid;
        grid.SetDataSet(&ds);
        grid.SetColumns({{QStringLiteral("Name"), QStringLiteral("姓名"), 80},
                         {QStringLiteral("flag"), QStringLiteral("参保"), 40, TGridColumn::Check},
                         {QString(), QStringLiteral("选择"), 40, TGridColumn::Check, -1, true, TGridColumn::WindowTick}});
        // The third column has no field; its ticks are set on the grid. Row 1 (乙) is ticked in
        // column 2, the opposite of what the flag column shows.
        QVERIFY(grid.SetTicked(1, true, 2));
        const QString target = GetAppPath() + QStringLiteral("ticks.txt");
        QVERIFY(ExportGridToFile(&grid, TExportFormat::Txt, target));
        // An unticked cell exports as empty but keeps its tab, so 甲 ends in a tab and 乙 has two
        // tabs in a row.
        QCOMPARE(readFile(target).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("姓名\t参保\t选择"), QStringLiteral("甲\t√\t"), QStringLiteral("乙\t\t√")}));
        QCOMPARE(ExportFileName(QStringLiteral("名单"), TExportFormat::Xlsx), QStringLiteral("名单.xlsx"));
    }

    void exportedNameWithoutExtensionGetsTheKinds_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("excel") << "rb1" << "abc" << "abc.xlsx";
        QTest::newRow("text") << "rb2" << "abc" << "abc.txt";
        QTest::newRow("xml") << "rb3" << "abc" << "abc.xml";
        QTest::newRow("html") << "rb4" << "abc" << "abc.html";
        // The typed extension wins over the chosen kind: text format is selected, yet the name
        // stays abc.csv and does not become abc.csv.txt.
        QTest::newRow("an extension typed stays") << "rb2" << "abc.csv" << "abc.csv";
    }
    void exportedNameWithoutExtensionGetsTheKinds()
    {
        QFETCH(QString, radio);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        std::unique_ptr<TfrmDemoList> w(openList());
        DialogScript dialogs;
        dialogs.then([&](QDialog* d) {
            auto* t = qobject_cast<TfrmExportType*>(d);
            t->findChild<QRadioButton*>(radio)->setChecked(true);
            t->btnOK->click();
            return t->result();
        });
        // A folder used by this test alone, so that its complete file list can be compared.
        const QString folder = GetAppPath() + QStringLiteral("exports/");
        QDir().mkpath(folder);
        SetSaveFileNamePrompt([&](QWidget*, const QString&) { return folder + typed; });
        w->bbSaveAs->trigger();
        SetSaveFileNamePrompt({});
        QVERIFY(QFileInfo::exists(folder + written));
        // Comparing the whole listing also rules out a second file under the bare typed name.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
        // Cleared for the next table row, whose listing would otherwise still include this row's
        // file.
        QDir(folder).removeRecursively();
    }

    void cancelledExportWritesNothing()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        DialogScript dialogs;
        dialogs.then([](QDialog* d) {
            qobject_cast<TfrmExportType*>(d)->btnOK->click();
            return d->result();
        });
        int prompts = 0;
        // Returning an empty name is how a cancelled file prompt is reported.
        SetSaveFileNamePrompt([&](QWidget*, const QString&) {
            ++prompts;
            return QString();
        });
        ScriptedMessages msgs;
        w->bbSaveAs->trigger();
        w->bbSaveAs->trigger();   // the format dialog cancelled: no file prompt
        SetSaveFileNamePrompt({});
        // Two exports but one prompt: the first got past the format dialog and was cancelled at
        // the file name, the second ended at the format dialog.
        QCOMPARE(prompts, 1);
        QCOMPARE(msgs.count(), 0);
    }

    // ---- layouts ----

    void closingAndReopeningRestoresTheLayout()
    {
        {
            // A raw pointer, because the exit action frees the window; a unique_ptr would delete
            // it a second time. The QPointer turns null once the window is destroyed.
            TfrmDemoList* w = openList();
            QPointer<TfrmDemoList> guard(w);
            // The order 0,1,2,3,4 becomes 2,0,1,3,4. Columns keep their original numbers after a
            // move, so later calls still address 姓名 as 1 and 备注 as 4.
            w->cxGrid->MoveColumn(2, 0);   // 金额 first
            // Resized on the header, as a user would drag it, so the grid has to pick the width up
            // from there before it can be stored.
            w->cxGridDBTableView->horizontalHeader()->resizeSection(1, 155);   // 姓名 dragged wider
            w->cxGrid->SetColumnVisible(4, false);
            w->bbExit->trigger();          // stores the layout and frees the window
            // Deferred deletion normally waits for the event loop, which is not running here, so
            // those events are delivered by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(guard.isNull());
        }
        QVERIFY(QFileInfo::exists(GetAppPath() + QStringLiteral("SysIni/测试人员列表.ini")));
        std::unique_ptr<TfrmDemoList> w(openList());
        // A new window must come up with the stored order, width and hidden column, both in the
        // grid's own record and in the header that is drawn.
        QCOMPARE(w->cxGrid->ColumnOrder(), QList<int>({2, 0, 1, 3, 4}));
        QCOMPARE(w->cxGridDBTableView->horizontalHeader()->visualIndex(2), 0);
        QCOMPARE(w->cxGrid->ColumnWidth(1), 155);
        QCOMPARE(w->cxGridDBTableView->horizontalHeader()->sectionSize(1), 155);
        QVERIFY(w->cxGridDBTableView->isColumnHidden(4));
        // a requery keeps the layout
        w->bbRefresh->trigger();
        QCOMPARE(w->cxGridDBTableView->horizontalHeader()->visualIndex(2), 0);
        QCOMPARE(w->cxGridDBTableView->horizontalHeader()->sectionSize(1), 155);
    }

    void layoutNamesAreSafeFileNames_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "人员列表1" << "人员列表1";
        // Each ".." becomes one underscore and so does each slash: ".." "/" ".." "/" gives four,
        // followed by etc_passwd.
        QTest::newRow("parent folder") << "../../etc/passwd" << "____etc_passwd";
        // Nine reserved characters, each replaced one for one, so the letters between them keep
        // their places.
        QTest::newRow("separators and reserved") << "a\\b/c:d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("dots only") << ".." << "_";
        // An empty caption still needs a file name, so it yields "_" and not a bare extension.
        QTest::newRow("empty") << "" << "_";
    }
    void layoutNamesAreSafeFileNames()
    {
        QFETCH(QString, caption);
        QFETCH(QString, file);
        QCOMPARE(SafeFileName(caption), file);
        const QString path = GridLayoutFileName(caption);
        // Whatever the caption holds, the file must lie directly in the SysIni folder; x is just a
        // placeholder name for getting that folder's path.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(GetAppPath() + QStringLiteral("SysIni/x")).absolutePath());
        TDataGrid grid;
        // A grid without columns is enough for a round trip: saving creates the file at the
        // expected path and loading finds it under the same caption.
        QVERIFY(SaveGridLayout(&grid, caption));
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(LoadGridLayout(&grid, caption));
    }

    // A window opened for the first time has no stored layout, so loading reports false and shows
    // no message.
    void missingLayoutIsIgnored()
    {
        TDataGrid grid;
        ScriptedMessages msgs;
        QVERIFY(!LoadGridLayout(&grid, QStringLiteral("没有这个窗口")));
        QCOMPARE(msgs.count(), 0);
    }

    // ---- the grid ----

    void largeListReadsRowsAsNeededAndSumsExactly()
    {
        // The thousand inserts share one transaction, committed before the list opens and reads
        // them.
        TransactionGuard guard;
        for (int i = 0; i < 1000; ++i)
            AddDemoRow("C1", QStringLiteral("p%1").arg(i), i % 2 ? "0.10" : "0.20");
        guard.commit();
        std::unique_ptr<TfrmDemoList> w(openList());
        QVERIFY(w->ADOQuery->LoadedCount() < 1005);
        QVERIFY(w->ADOQuery->canFetchMore({}));
        // footer from the aggregate while rows are unread, then from the rows: the same
        const QString count = w->cxGrid->SummaryText(0), sum = w->cxGrid->SummaryText(1);
        // 1000 added rows plus the 5 seeded ones, although LoadedCount has just shown that fewer
        // have been read.
        QCOMPARE(count, QStringLiteral("1005"));
        QCOMPARE(sum, QStringLiteral("451.60"));   // 301.60 + 500*0.10 + 500*0.20
        // Once no rows are unread, the footer is summed from the rows. It must give the same text
        // as before, to the last cent.
        w->ADOQuery->FetchAll();
        w->ADOQuery->SetSort(QStringLiteral("Amount DESC"));
        QCOMPARE(w->cxGrid->SummaryText(0), count);
        QCOMPARE(w->cxGrid->SummaryText(1), sum);
        // Sorting through the dataset also moves the header's sort mark to the amount column,
        // number 2.
        QCOMPARE(w->cxGridDBTableView->horizontalHeader()->sortIndicatorSection(), 2);
    }

    // Statements of other windows run while the list still has rows to read.
    void unreadRowsSurviveOtherTransactions()
    {
        {
            // The inner block ends this guard before the list opens, so the transactions below are
            // separate from it.
            TransactionGuard guard;
            for (int i = 0; i < 1000; ++i)
                AddDemoRow("C1", QStringLiteral("p%1").arg(i), "1.00");
            guard.commit();
        }
        std::unique_ptr<TfrmDemoList> w(openList());
        // The test has a point only if rows are still unread when the other statements run.
        QVERIFY(w->ADOQuery->canFetchMore({}));
        {
            TransactionGuard guard;
            // Rows of client C2 do not belong to the list, so the expected total stays 1005 after
            // the commit, the rollback and the update.
            AddDemoRow("C2", "提交", "1.00");
            QVERIFY(guard.commit());
        }
        {
            TransactionGuard guard;
            AddDemoRow("C2", "回滚", "1.00");
            guard.rollback();
        }
        ExecSQLCmd(QStringLiteral("update T_FormDemo set Amount=2 where ClientCode='C2'"));
        QCOMPARE(w->ADOQuery->RecordCount(), 1005);
        // Rows count from 0: the seeded ones take 0 to 4 and p0 is row 5, so p999 is row 1004. It
        // is the last row, which can be read only if the rest was still fetched in order.
        QCOMPARE(w->ADOQuery->Value(1004, QStringLiteral("Name")).toString(), QStringLiteral("p999"));
    }

    void multiSelectAndBands()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        // Bands name their columns by field, so a column without a field cannot be listed in one.
        w->cxGrid->SetBands({{QStringLiteral("基本信息"), {QStringLiteral("ID"), QStringLiteral("Name")}},
                             {QStringLiteral("金额信息"), {QStringLiteral("Amount")}}});
        QVERIFY(w->cxGrid->IsBanded());
        QVERIFY(!w->cxGrid->findChild<QWidget*>(QStringLiteral("Bands"))->isHidden());
        w->cxGridDBTableView->selectRow(1);
        // Select without Clear adds to the selection, so row 1 stays selected, and the Rows flag
        // widens the single cell to its whole row.
        w->cxGridDBTableView->selectionModel()->select(w->cxGridDBTableView->model()->index(3, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(w->cxGrid->SelectedRows(), QList<int>({1, 3}));
        w->cxGrid->SelectAll();
        QCOMPARE(w->cxGrid->SelectedRows().size(), 5);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is declared in this .cpp;
// without it the class's meta-object code would be missing at link time.
CORVANE_TEST_MAIN(TestGridServices)
#include "test_grid_services.moc"
