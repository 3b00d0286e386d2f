/*
 * Opens the real entry windows on a screen of known size and measures their widgets once they are
 * laid out. Message boxes are answered by ScriptedMessages, so no test waits for a person. The
 * geometry checks need a shown window and, for tabbed windows, a page that has been made current,
 * so they follow that order. Each test holds its windows as locals, so they are gone before
 * cleanup() drops the database. The remaining tests look at the hints in empty lists and at what
 * Esc does to a filled entry.
 */
#include "clients/windows/care_registers.h"
#include "clients/windows/link_man.h"
#include "clients/windows/person_add.h"
#include "clients/windows/personal_add.h"
#include "clients/windows/unit_add.h"
#include "clients/windows/unit_contract.h"
#include "forms/grid/data_grid.h"
#include "insurance/windows/insure_dict_family.h"
#include "insurance/windows/insure_dict_windows.h"
#include "forms/base/empty_list_hint.h"
#include "forms/base/window_size.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

// The clients' entry windows on a 1600x1000 screen: each opens within the
// screen, every field can be scrolled to, and Esc on a filled entry asks.
// With CORVANE_SCREENSHOTS set to a folder, each window's pages are saved
// there as pictures.
class TestEntryScreens : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Does nothing unless the folder is set. It walks the tab pages of cxPageControl1 and numbers
    // the pictures from 1, so the first page of "unit" becomes unit-1.png. A window without that
    // tab control gives no picture, as the loop condition tests the pointer first.
    static void shoot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
        for (int i = 0; pages && i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            // The page just selected is laid out and painted through events; without this step the
            // picture could show it before its layout is done.
            QApplication::processEvents();
            w->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, name).arg(i + 1));
        }
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
    }
    void cleanup() { db.reset(); }

    // The short name selects the window in the test and also becomes the file name of its
    // pictures, so it has to be usable in a path. The row labels only appear in the test report.
    void entryWindowsFitTheScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("单位信息录入") << QStringLiteral("unit");
        QTest::newRow("人员信息录入 (personal)") << QStringLiteral("personal");
        QTest::newRow("人员信息添加/修改") << QStringLiteral("person");
        QTest::newRow("联系人信息录入") << QStringLiteral("linkman");
        QTest::newRow("工伤事件登记") << QStringLiteral("compo");
    }
    void entryWindowsFitTheScreen()
    {
        QFETCH(QString, name);
        // Declared before the window and therefore destroyed after it, so the scripted answers are
        // in place for the window's whole life.
        ScriptedMessages msgs;
        std::unique_ptr<QWidget> w;
        if (name == QLatin1String("unit"))
            w.reset(NewForm<TfrmUnitAdd>());
        else if (name == QLatin1String("personal"))
            w.reset(NewForm<TfrmPersonalAdd>());
        else if (name == QLatin1String("person"))
            w.reset(NewForm<TfrmPersonAdd>());
        else if (name == QLatin1String("linkman"))
            w.reset(NewForm<TfrmLinkManAdd>());
        else
            w.reset(NewForm<TfrmUserCompoFeeAdd>());
        const QSize room = AvailableScreenSize(w.get());
        // The limits below are compared with this size, so a run on another screen stops here
        // instead of giving a result for the wrong room.
        QCOMPARE(room, QSize(1600, 1000));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The layout does not let a window shrink below its minimum hint. If that hint exceeded
        // the screen, no resizing by the user could bring the whole window into view.
        QVERIFY2(w->minimumSizeHint().height() <= room.height(),
                 qPrintable(QStringLiteral("minimum %1x%2").arg(w->minimumSizeHint().width()).arg(w->minimumSizeHint().height())));
        QVERIFY(w->minimumSizeHint().width() <= room.width());
        QVERIFY(w->width() <= room.width() && w->height() <= room.height());
        // every editor lies in a scrolling page or within the window
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
        QVERIFY(pages);
        for (int i = 0; i < pages->count(); ++i) {
            // Pages behind the current one have no reliable geometry, so each is brought to the
            // front before its editors are measured.
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            for (QLineEdit* e : pages->currentWidget()->findChildren<QLineEdit*>()) {
                // isVisibleTo() asks whether the editor would show if its page did, so fields the
                // form hides on purpose are passed over. Editors without an object name are
                // skipped as well.
                if (!e->isVisibleTo(pages->currentWidget()) || e->objectName().isEmpty())
                    continue;
                QScrollArea* scroll = nullptr;
                // Climbs from the editor to the nearest scroll area around it and stops there, or
                // at the top when there is none.
                for (QWidget* p = e->parentWidget(); p && !scroll; p = p->parentWidget())
                    scroll = qobject_cast<QScrollArea*>(p);
                if (scroll)
                    scroll->ensureWidgetVisible(e, 0, 0);
                // The position is taken after scrolling, since scrolling moves the editor within
                // the window. One that overlaps the window at all counts as reachable; it need not
                // fit entirely.
                const QRect r(e->mapTo(w.get(), QPoint(0, 0)), e->size());
                QVERIFY2(w->rect().intersects(r), qPrintable(e->objectName()));
            }
        }
        shoot(w.get(), name);
    }

    // On a new database the person entry's drop-downs of dictionaries and
    // sub-types hold nothing: each says where a clerk fills it.
    void emptyListsSayWhereToFillThem()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPersonAdd> form(NewForm<TfrmPersonAdd>());
        auto* subType = form->findChild<QComboBox*>(QStringLiteral("cmbA01SubType"));
        QVERIFY(subType);
        QCOMPARE(subType->count(), 0);
        // The form has not been shown, so the hint has to be in place as soon as NewForm returns.
        QCOMPARE(subType->placeholderText(), InsureSubTypeFillHint());
        auto* nation = form->findChild<QComboBox*>(QStringLiteral("cmbNation"));
        QVERIFY(nation);
        QCOMPARE(nation->placeholderText(), DictFillHint(QStringLiteral("民族")));
        // The comparison above takes both sides from the program. This one holds the wording
        // itself: the hint must name the window where sub-types are set.
        QVERIFY(subType->placeholderText().contains(QStringLiteral("保险类型设置")));
    }

    // Windows reported as opening with their columns or fields cut:
    // 保险类型状态设置 with its 添加 dialog, and 单位派遣协议.
    void smallWindowsShowTheirColumnsAndFields()
    {
        ScriptedMessages msgs;
        // A failed check in here leaves only the lambda. The failure is recorded and the test goes
        // on to the next window.
        const auto fieldsWhole = [](QWidget* w) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(w->windowTitle()));
            for (QWidget* e : w->findChildren<QWidget*>()) {
                if (!e->isVisibleTo(w) || !(qobject_cast<QLineEdit*>(e) || qobject_cast<QComboBox*>(e) ||
                                            qobject_cast<QLabel*>(e)))
                    continue;
                const QRect r(e->mapTo(w, QPoint(0, 0)), e->size());
                const QString what = w->windowTitle() + QLatin1Char(' ') + e->objectName() + QLatin1Char(' ') +
                                     QStringLiteral("%1x%2 in %3x%4").arg(r.width()).arg(r.height()).arg(w->width()).arg(w->height());
                // Stricter than the check of the entry windows: the whole field must lie inside
                // the window, because nothing is scrolled here.
                QVERIFY2(w->rect().contains(r), qPrintable(what));
                // A line edit can scroll its text, so its minimum width is enough. Labels and
                // drop-downs are held to their full size hint, below which their text may be cut.
                const int wanted = qobject_cast<QLineEdit*>(e) ? e->minimumSizeHint().width() : e->sizeHint().width();
                QVERIFY2(e->width() >= wanted, qPrintable(what + QStringLiteral(" wants %1").arg(wanted)));
            }
        };
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U1','东岭机电设备有限责任公司')")));

        TfrmInsureTypeState list;
        list.Create();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QHeaderView* header = list.cxGrid->View()->horizontalHeader();
        // A column's right edge is its position plus its width: one that starts at 300 and is 120
        // wide needs a viewport of at least 420. Hidden columns take no part.
        for (int c = 0; c < list.cxGrid->ColumnCount(); ++c)
            if (list.cxGrid->IsColumnVisible(c))
                QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <= header->viewport()->width(),
                         qPrintable(QStringLiteral("column %1 of %2 px").arg(c).arg(header->viewport()->width())));
        TfrmInsureDictMainten dlg(list.DictDescription());
        dlg.Create();
        dlg.SetCaption(QStringLiteral("添加"));
        dlg.show();
        fieldsWhole(&dlg);

        TfrmUnitContractMainten agreement;
        // The agreement window finds its client by the key in edtID, so the key is filled in
        // before LoadAgreement() runs.
        agreement.edtID->setText(GetValue(QStringLiteral("select ID from E_UnitInfo")).toString());
        agreement.LoadAgreement();
        agreement.show();
        fieldsWhole(&agreement);
        shoot(&agreement, QStringLiteral("unit-contract"));
    }

    void escOnAFilledCompanyEntryAsks()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitAdd> form(NewForm<TfrmUnitAdd>());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->Fields()->SetValue(QStringLiteral("UnitName"), QStringLiteral("东岭机电"));
        // The answer is queued before the key press, because the question comes up while the key
        // is still being handled.
        msgs.answer(IDCANCEL);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("数据已修改，是否保存？"));
        QVERIFY(form->isVisible());
        // Cancel keeps the window open and the typed name in it, so the clerk can carry on.
        QCOMPARE(form->Fields()->Value(QStringLiteral("UnitName")).toString(), QStringLiteral("东岭机电"));
        msgs.answer(IDNO);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        // The answer No closes the window without saving, so the client table is still empty.
        QCOMPARE(GetRecordCount(QStringLiteral("select ID from E_UnitInfo")), 0);
    }
};

CORVANE_TEST_MAIN_ON_SCREEN(TestEntryScreens, 1600, 1000)
#include "test_entry_screens.moc"
