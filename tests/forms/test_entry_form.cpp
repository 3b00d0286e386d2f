/*
 * Runs an entry window through its life on a real test database: built from field descriptions,
 * laid out on a small screen, saved, reloaded and closed. TfrmEntryDemo supplies the descriptions,
 * and their columns must match the table made by createEntryTable before each test. The tests act
 * through the window's actions and keys, then check three places: the editors, the messages caught
 * by ScriptedMessages and the rows in T_EntryDemo. A message script has to exist before the action
 * that may ask, since the question comes up inside that call.
 */
#include "forms/base/entry_form.h"
#include "forms/base/window_size.h"
#include "foundation/schema.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace {
void createEntryTable()
{
    schema::Schema s;
    auto t = s.table("T_EntryDemo").id().varchar("Kind", 20).varchar("Sub", 20).varchar("Codes", 200).money("Fee");
    // Item1 to Item60 have to match the fields TfrmEntryDemo describes in its own loop.
    for (int i = 1; i <= 60; ++i)
        t.varchar(QStringLiteral("Item%1").arg(i), 20);
    for (const QString& sql : schema::CreateTableSql(*s.find("T_EntryDemo"), schema::EngineOf(Connection())))
        QVERIFY2(ExecSQLCmd(sql), qPrintable(sql));
}

// An entry with a kind, its sub-types and codes, a fee in 元, a picker
// button and sixty lines on a second page, far taller than the screen.
class TfrmEntryDemo : public TfrmEntryForm
{
public:
    // Counts clicks on the picker button; the description's function raises it.
    int picked = 0;
    // With 0 the form picks the number of columns on the second page itself; a positive number
    // fixes it.
    explicit TfrmEntryDemo(int columnsOfItems = 0)
    {
        using K = TEditorKind;
        std::vector<TFieldDesc> f = {
            {.column = "Kind", .control = "cmbKind", .kind = K::Combo, .caption = "险种：", .items = {"A01", "A02"},
             .required = true, .message = "险种不能为空！",
             .button = {.control = "btnPick", .caption = "…", .clicked = [this] { ++picked; }}},
            {.column = "Sub", .control = "cmbSub", .kind = K::Combo, .caption = "类型：",
             .itemsFrom = [](const TFieldBinding& b) {
                 // Kind "A02" gives "A02-1" and "A02-2"; an empty kind gives an empty list.
                 // itemsFollow names the field whose change makes the list be asked for again.
                 const QString kind = b.Value(QStringLiteral("Kind")).toString();
                 return kind.isEmpty() ? QStringList() : QStringList{kind + QStringLiteral("-1"), kind + QStringLiteral("-2")};
             },
             .itemsFollow = "Kind"},
            {.column = "Codes", .control = "lstCodes", .kind = K::CheckList, .caption = "编号：",
             .itemsFrom = [](const TFieldBinding&) { return QStringList{"11", "1", "2"}; }, .separator = "/"},
            {.column = "Fee", .control = "edtFee", .kind = K::Money, .caption = "费用：", .suffix = "元",
             .button = {.control = "btnFee", .caption = "计算", .below = true}},
        };
        // No kind is given, so these get the default editor, which the tests read as a QLineEdit.
        // The page name has to equal the page caption passed to DescribeEntry below.
        for (int i = 1; i <= 60; ++i)
            f.push_back({.column = QStringLiteral("Item%1").arg(i), .control = QStringLiteral("edtItem%1").arg(i),
                         .caption = QStringLiteral("项目%1：").arg(i), .page = QStringLiteral("其他")});
        DescribeEntry(QStringLiteral("T_EntryDemo"), std::move(f),
                      {{.caption = QStringLiteral("其他"), .columns = columnsOfItems}});
    }
};

// Every shown editor of the window can be scrolled into the screen's room.
void verifyReachable(TfrmEntryForm& w, const QSize& room)
{
    // The QVERIFY2 checks below return from this helper at the first unreachable field and name
    // its column.
    for (int page = 0; page < w.cxPageControl1->count(); ++page) {
        w.cxPageControl1->setCurrentIndex(page);
        // Lets the newly chosen page finish its layout before positions are read.
        QApplication::processEvents();
        for (const TFieldDesc& f : w.Fields()->Fields()) {
            QWidget* editor = w.Fields()->Editor(f.column);
            // Skips fields without an editor, rows hidden on purpose and editors on the other
            // pages. isHidden is asked rather than isVisible, which would also be false if merely
            // a parent were not shown.
            if (!editor || editor->isHidden() || !w.cxPageControl1->currentWidget()->isAncestorOf(editor))
                continue;
            QScrollArea* scroll = nullptr;
            // Climbs from the editor to the nearest scroll area around it; an editor outside any
            // scroll area fails the check below.
            for (QWidget* p = editor->parentWidget(); p && !scroll; p = p->parentWidget())
                scroll = qobject_cast<QScrollArea*>(p);
            QVERIFY2(scroll, qPrintable(f.column));
            scroll->ensureWidgetVisible(editor, 0, 0);
            const QRect inWindow(editor->mapTo(&w, QPoint(0, 0)), editor->size());
            // The editor's top left corner, in window coordinates, has to fall within the size of
            // the screen.
            QVERIFY2(QRect(QPoint(0, 0), room).contains(inWindow.topLeft()), qPrintable(f.column));
            // Some overlap with the viewport is enough, so an editor wider than its column still
            // passes.
            QVERIFY2(scroll->viewport()->rect().intersects(QRect(editor->mapTo(scroll->viewport(), QPoint(0, 0)),
                                                                  editor->size())),
                     qPrintable(f.column));
        }
    }
}
}  // namespace

// The entry base on a 1600x1000 screen: described suffixes, buttons and
// lists from functions; pages that scroll and flow into columns; closing
// (Esc, 关闭) a changed entry asks before anything is lost.
class TestEntryForm : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // A new database for each test and each data row, so the record counts below start from 0.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        createEntryTable();
    }
    void cleanup() { db.reset(); }

    void theDescriptionBuildsSuffixButtonsAndLists()
    {
        TfrmEntryDemo w;
        // the suffix and the button stand in the fee's row, the button beside the kind
        auto* fee = w.Editor<QLineEdit>("edtFee");
        // A null form would mean that the fee has no row of its own to hold label, editor and
        // suffix.
        QFormLayout* form = w.Fields()->FormOf("Fee");
        QVERIFY(form);
        QVERIFY(w.findChild<QPushButton*>("btnPick"));
        QCOMPARE(w.Fields()->Button("Kind"), w.findChild<QPushButton*>("btnPick"));
        bool suffix = false;
        // The suffix has no control name, so it is found by its text among the labels sharing the
        // fee's parent.
        for (QLabel* l : fee->parentWidget()->findChildren<QLabel*>())
            suffix = suffix || l->text() == QStringLiteral("元");
        QVERIFY(suffix);
        w.findChild<QPushButton*>("btnPick")->click();
        QCOMPARE(w.picked, 1);

        // the sub-types follow the kind
        auto* sub = w.Editor<QComboBox>("cmbSub");
        // Kind is still empty, so the function returned no sub-types.
        QCOMPARE(sub->count(), 0);
        w.Fields()->SetValue("Kind", "A02");
        QCOMPARE(sub->count(), 2);
        QCOMPARE(sub->itemText(1), QStringLiteral("A02-2"));
        // The refilled list selects nothing; a sub-type is not chosen on the user's behalf.
        QCOMPARE(sub->currentIndex(), -1);

        // ticked codes are stored joined with "/" and ticked by whole code
        w.Fields()->SetValue("Codes", "11/2");
        // The list offers 11, 1, 2 in that order; ticking the first and the last reads back as
        // "11/2".
        QCOMPARE(w.Fields()->Value("Codes").toString(), QStringLiteral("11/2"));
        auto* codes = w.Editor<QListWidget>("lstCodes");
        QCOMPARE(codes->item(1)->checkState(), Qt::Unchecked);   // "1" is not "11"

        // a hidden row hides its label, suffix and button too
        w.show();
        w.Fields()->SetRowVisible("Fee", false);
        QVERIFY(!fee->isVisible());
        QVERIFY(!w.findChild<QPushButton*>("btnFee")->isVisible());
        // The row may lose its label or keep a hidden one; both count as hidden.
        QVERIFY(!form->labelForField(fee) || !form->labelForField(fee)->isVisible());
    }

    // Kind is left empty, so saving must stop at one message and write no row.
    void aRequiredFieldSaysItsMessage()
    {
        ScriptedMessages msgs;
        TfrmEntryDemo w;
        w.bbSave->trigger();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("险种不能为空！"));
        QCOMPARE(GetRecordCount("select ID from T_EntryDemo"), 0);
    }

    void theWindowFitsTheScreenAndEveryFieldCanBeReached_data()
    {
        QTest::addColumn<int>("columns");
        QTest::newRow("columns as the screen needs") << 0;
        QTest::newRow("one column, scrolled") << 1;
        QTest::newRow("three columns") << 3;
    }
    void theWindowFitsTheScreenAndEveryFieldCanBeReached()
    {
        QFETCH(int, columns);
        const QSize room = AvailableScreenSize(nullptr);
        // The sizes below rest on this screen, which the main macro at the end of the file sets
        // up.
        QCOMPARE(room, QSize(1600, 1000));
        TfrmEntryDemo w(columns);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A larger minimum would force the window past the screen, whatever size it was given.
        QVERIFY(w.minimumSizeHint().width() <= room.width());
        QVERIFY(w.minimumSizeHint().height() <= room.height());
        QVERIFY(w.width() <= room.width());
        QVERIFY(w.height() <= room.height());
        // placed while smaller, the window is moved up: its frame (title bar
        // and borders included) stands on the screen, its buttons too
        const QRect frame = w.frameGeometry();
        QVERIFY2(QRect(QPoint(0, 0), room).contains(frame),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        // Column widgets are recognised by names starting with "pageColumn"; where there is no
        // "pageColumn1" the page counts as a single column.
        const int made = w.findChild<QWidget*>("pageColumn1") ? w.findChildren<QWidget*>(QRegularExpression("^pageColumn")).size()
                                                             : 1;
        if (columns > 0)
            QCOMPARE(made, columns);
        else
            QVERIFY(made >= 2);   // sixty rows do not fit one column of a 1000-pixel screen
        verifyReachable(w, room);
    }

    // Each row gives the answer to the question, whether the window stays open and how many
    // records exist afterwards.
    void escOnAChangedEntryAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("rows");
        QTest::newRow("cancel keeps the entry") << int(IDCANCEL) << true << 0;
        QTest::newRow("no discards it") << int(IDNO) << false << 0;
        QTest::newRow("yes saves it") << int(IDYES) << false << 1;
    }
    void escOnAChangedEntryAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, open);
        QFETCH(int, rows);
        ScriptedMessages msgs;
        TfrmEntryDemo w;
        bool saved = false;
        w.AfterSave = [&] { saved = true; };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // unchanged: Esc closes without a question
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(msgs.count(), 0);

        // The same window is shown again, so its first, unasked closing must have left it usable.
        w.show();
        w.Fields()->SetValue("Kind", "A01");
        w.Editor<QLineEdit>("edtItem7")->setText("第七项");
        // The answer is set before the key, because the question is asked and answered while
        // keyClick runs.
        msgs.answer(answer);
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("数据已修改，是否保存？"));
        QCOMPARE(w.isVisible(), open);
        QCOMPARE(GetRecordCount("select ID from T_EntryDemo"), rows);
        // AfterSave must run exactly in the case where a record was written.
        QCOMPARE(saved, rows == 1);
        if (open) {
            QCOMPARE(w.Editor<QLineEdit>("edtItem7")->text(), QStringLiteral("第七项"));   // nothing lost
            // 关闭 asks the same
            msgs.answer(IDCANCEL);
            w.bbExit->trigger();
            QCOMPARE(msgs.count(), 2);
            QVERIFY(w.isVisible());
        }
        if (rows == 1) {
            QCOMPARE(GetFieldValue("select Item7 from T_EntryDemo", ""), QStringLiteral("第七项"));
            // Closing by way of "yes" counts as a normal save, so the result is Accepted although
            // Esc was pressed.
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
    }

    // 添加后继续 shows when adding and stays hidden when editing or where a
    // dialog hides it, also once the window and its toolbar are laid out;
    // ticked, a saved entry empties the window for the next one.
    void theContinueBoxShowsOnlyWhenAdding()
    {
        ScriptedMessages msgs;
        TfrmEntryDemo add;
        add.show();
        QVERIFY(QTest::qWaitForWindowExposed(&add));
        // The box may appear only after the toolbar has been laid out, hence the waiting check.
        QTRY_VERIFY(add.chkContinue->isVisible());
        add.chkContinue->setChecked(true);
        add.Fields()->SetValue("Kind", "A01");
        add.bbSave->trigger();
        // With the box ticked, saving leaves the window open and clears Kind, while the record is
        // already stored.
        QVERIFY(add.isVisible());
        QCOMPARE(add.Fields()->Value("Kind").toString(), QString());
        QCOMPARE(GetRecordCount("select ID from T_EntryDemo"), 1);

        TfrmEntryDemo edit;
        // The key goes into edtID first, since LoadRecord takes no argument; the window then edits
        // that record instead of adding one.
        edit.edtID->setText(GetFieldValue("select ID from T_EntryDemo", ""));
        edit.LoadRecord();
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // Laying out the toolbar again must not bring the hidden box back.
        edit.resize(edit.width() + 40, edit.height());   // the toolbar lays itself out again
        QApplication::processEvents();
        QVERIFY(!edit.chkContinue->isVisible());

        TfrmEntryDemo hidden;
        // Hidden before the first show, then switched on while the window is open: both orders
        // have to work.
        hidden.ShowContinue(false);
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        QApplication::processEvents();
        QVERIFY(!hidden.chkContinue->isVisible());
        hidden.ShowContinue(true);
        QTRY_VERIFY(hidden.chkContinue->isVisible());
        QCOMPARE(msgs.count(), 0);
    }

    void aSavedOrLoadedEntryClosesWithoutAsking()
    {
        ScriptedMessages msgs;
        TfrmEntryDemo w;
        w.show();
        w.Fields()->SetValue("Kind", "A01");
        // The continue box is not ticked here, so a successful save closes the window.
        w.bbSave->trigger();
        QCOMPARE(msgs.count(), 0);
        QVERIFY(!w.isVisible());

        TfrmEntryDemo edit;
        edit.edtID->setText(GetFieldValue("select ID from T_EntryDemo", ""));
        edit.LoadRecord();
        edit.show();
        // Filling the editors from the record must not count as a change, or the Esc below would
        // ask.
        QCOMPARE(edit.Fields()->Value("Kind").toString(), QStringLiteral("A01"));
        QTest::keyClick(&edit, Qt::Key_Escape);
        QVERIFY(!edit.isVisible());
        QCOMPARE(msgs.count(), 0);
    }
};

// Sets the 1600x1000 screen that the layout test compares with.
CORVANE_TEST_MAIN_ON_SCREEN(TestEntryForm, 1600, 1000)
#include "test_entry_form.moc"
