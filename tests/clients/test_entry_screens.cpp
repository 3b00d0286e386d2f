#include "clients/windows/care_registers.h"
#include "clients/windows/link_man.h"
#include "clients/windows/person_add.h"
#include "clients/windows/personal_add.h"
#include "clients/windows/unit_add.h"
#include "forms/base/window_size.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QAction>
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

    static void shoot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
        for (int i = 0; pages && i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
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
        QCOMPARE(room, QSize(1600, 1000));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY2(w->minimumSizeHint().height() <= room.height(),
                 qPrintable(QStringLiteral("minimum %1x%2").arg(w->minimumSizeHint().width()).arg(w->minimumSizeHint().height())));
        QVERIFY(w->minimumSizeHint().width() <= room.width());
        QVERIFY(w->width() <= room.width() && w->height() <= room.height());
        // every editor lies in a scrolling page or within the window
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
        QVERIFY(pages);
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            for (QLineEdit* e : pages->currentWidget()->findChildren<QLineEdit*>()) {
                if (!e->isVisibleTo(pages->currentWidget()) || e->objectName().isEmpty())
                    continue;
                QScrollArea* scroll = nullptr;
                for (QWidget* p = e->parentWidget(); p && !scroll; p = p->parentWidget())
                    scroll = qobject_cast<QScrollArea*>(p);
                if (scroll)
                    scroll->ensureWidgetVisible(e, 0, 0);
                const QRect r(e->mapTo(w.get(), QPoint(0, 0)), e->size());
                QVERIFY2(w->rect().intersects(r), qPrintable(e->objectName()));
            }
        }
        shoot(w.get(), name);
    }

    void escOnAFilledCompanyEntryAsks()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitAdd> form(NewForm<TfrmUnitAdd>());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->Fields()->SetValue(QStringLiteral("UnitName"), QStringLiteral("东岭机电"));
        msgs.answer(IDCANCEL);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("数据已修改，是否保存？"));
        QVERIFY(form->isVisible());
        QCOMPARE(form->Fields()->Value(QStringLiteral("UnitName")).toString(), QStringLiteral("东岭机电"));
        msgs.answer(IDNO);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QCOMPARE(GetRecordCount(QStringLiteral("select ID from E_UnitInfo")), 0);
    }
};

CORVANE_TEST_MAIN_ON_SCREEN(TestEntryScreens, 1600, 1000)
#include "test_entry_screens.moc"
