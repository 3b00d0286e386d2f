// Every key of the menu, chosen by the administrator on a new database,
// opens its window without a message the opening did not ask for: an
// engine's error shown as a window opens is a fault however the window
// carries on afterwards. On the way each window and dialog is measured on a
// laptop's 1366x768 screen: none needs more room than it has (the main
// window would scroll sideways), none is shown smaller than its contents ask
// (a cut caption or field).
#include "forms/base/form_seams.h"
#include "forms/report/report_preview.h"
#include "foundation/app_path.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/program_start.h"
#include "foundation/statements.h"
#include "forms/base/base_form.h"
#include "forms/base/window_size.h"
#include "clients/windows/person_add.h"
#include "recruitment/windows/zp_in_sys.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_support.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QFontMetrics>
#include <QScrollBar>

class TestMenuKeys : public QObject
{
    Q_OBJECT
    ShellTestSession session;

private Q_SLOTS:
    void initTestCase() { ShellTestSession::Prepare(); }
    void init() { session.Open(); }
    void cleanup() { session.Close(); }

    void everyMenuKeyOpensWithoutAnUnaskedMessage()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        // the room of a window of its own: the screen's free area less the
        // frame and title bar
        const QSize room = AvailableScreenSize(nullptr) - QSize(16, 48);
        // the small box a dictionary window opens for adding
        const auto openAddBox = [](QWidget* w) {
            if (QAction* add = w->findChild<QAction*>(QStringLiteral("bbAdd")); add && w->inherits("TfrmInsureDictList"))
                add->trigger();
        };
        QCOMPARE(AvailableScreenSize(nullptr), QSize(1366, 768));
        QStringList tooLarge, cut, checked;
        QString current;   // the key being walked
        const auto name = [](const QWidget* w) {
            return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
        };
        // a window of its own (a dialog), shown as the program shows it
        const auto measureWindow = [&](QWidget* w) {
            w->show();
            QCoreApplication::processEvents();
            const QSize min = w->minimumSizeHint().expandedTo(w->minimumSize());
            const QSize hint = w->sizeHint().expandedTo(min);
            const int captionWidth = WindowCaptionWidth(w);
            if (min.width() > room.width() || min.height() > room.height())
                tooLarge << QStringLiteral("%1 (%2): needs %3x%4").arg(name(w), current).arg(min.width()).arg(min.height());
            else if (w->width() < std::min(hint.width(), room.width()) || w->height() < std::min(hint.height(), room.height()) ||
                     w->width() < std::min(captionWidth, room.width()))
                cut << QStringLiteral("%1 (%2): %3x%4 of %5x%6, caption %7")
                           .arg(name(w), current)
                           .arg(w->width())
                           .arg(w->height())
                           .arg(hint.width())
                           .arg(hint.height())
                           .arg(captionWidth);
            checked << name(w);
            openAddBox(w);
        };
        // nothing leaves the test: dialogs are measured and closed at once,
        // programs and addresses are not started
        SetDialogRunner([&](QDialog* d) {
            measureWindow(d);
            d->hide();
            return int(QDialog::Rejected);
        });
        SetProgramStarter([](const QString&, const QStringList&) { return true; });
        SetShellOpenHandler([](const QString&) { return 42; });
        SetReportPreviewRunner([](ReportPreviewDialog&) {});

        // the messages some keys ask for on a new database
        const QHash<QString, QString> asked = {
            {QStringLiteral("ACTLOADHELP"), QStringLiteral("帮助")},
            {QStringLiteral("HELP"), QStringLiteral("帮助")},   // no help viewer on a test machine
            {QStringLiteral("ACTDBBACKUP"), QStringLiteral("Ferrinex")},
            {QStringLiteral("DBBACKUP"), QStringLiteral("Ferrinex")},   // no backup program on a test machine
        };

        Tfrm_main main;
        main.resize(room);
        main.show();
        auto* mdi = main.findChild<QMdiArea*>();
        QVERIFY(mdi);
        // a window inside the main window, maximised in its work area
        const auto measureChild = [&](QMdiSubWindow* sub) {
            QCoreApplication::processEvents();
            QWidget* w = sub->widget();
            const QSize min = w->minimumSizeHint().expandedTo(w->minimumSize());
            const QSize area = mdi->viewport()->size();
            if (min.width() > area.width() || min.height() > area.height() || mdi->horizontalScrollBar()->isVisible())
                tooLarge << QStringLiteral("%1 (%2): needs %3x%4 of %5x%6")
                                .arg(name(w), current)
                                .arg(min.width())
                                .arg(min.height())
                                .arg(area.width())
                                .arg(area.height());
            checked << name(w);
            openAddBox(w);
        };
        QStringList opened;
        QStringList unasked;
        const QList<QAction*> actions = main.menuBar()->findChildren<QAction*>();
        for (QAction* a : actions) {
            const QString key = a->toolTip().trimmed();
            if (key.isEmpty())
                continue;
            if (key.compare(QStringLiteral("ActAppClose"), Qt::CaseInsensitive) == 0)
                continue;   // it closes the main window
            msgs.clear();
            current = key;
            a->trigger();
            for (QMdiSubWindow* sub : mdi->subWindowList())
                measureChild(sub);
            for (const auto& shown : msgs.shown()) {
                const QString part = asked.value(key.toUpper());
                if (part.isEmpty() || !shown.text.contains(part))
                    unasked << QStringLiteral("%1 (%2): %3").arg(key, a->text(), shown.text);
            }
            opened << key;
            mdi->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY2(unasked.isEmpty(), qPrintable(unasked.join(QLatin1Char('\n'))));

        // the windows of one insurance kind, and the wage workbench
        for (const char* key : {"frmA04InsureMonthSendData", "frmA01InsureMonthRecvData", "frmGZJS"}) {
            current = QString::fromLatin1(key);
            main.OpenModule(&main, current);
            for (QMdiSubWindow* sub : mdi->subWindowList())
                measureChild(sub);
            mdi->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // the person entry and hiring dialogs, opened from their lists' rows
        current = QStringLiteral("person entry");
        std::unique_ptr<TfrmPersonAdd> person(NewForm<TfrmPersonAdd>());
        measureWindow(person.get());
        current = QStringLiteral("hiring");
        std::unique_ptr<TfrmPersonAddNew> hiring(NewForm<TfrmPersonAddNew>());
        measureWindow(hiring.get());
        QVERIFY2(tooLarge.isEmpty(), qPrintable(tooLarge.join(QLatin1Char('\n'))));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        for (const char* window : {"TfrmInsureA04MonthSendData", "TfrmGZJS 工资导入与计算", "TfrmPersonAdd 人员信息录入", "TfrmPersonAddNew ",
                                   "TfrmInsureMonthRecvData ", "TfrmInsureDictMainten "})
            QVERIFY2(!checked.filter(QString::fromUtf8(window)).isEmpty(), window);
        // the whole menu was walked: every item of the administrator's menu
        // that carries a key
        int keyed = 0;
        for (const ModuleNode& n : LoadModuleRows(OperatorInfo.GroupInfo.GrpCode, QLatin1Char('1')))
            if (!n.amfile.trimmed().isEmpty() && n.amfile.trimmed().compare(QStringLiteral("ActAppClose"), Qt::CaseInsensitive) != 0)
                ++keyed;
        QVERIFY(keyed > 0);
        QVERIFY2(opened.size() >= keyed, qPrintable(QStringLiteral("%1 of %2").arg(opened.size()).arg(keyed)));
    }
};

CORVANE_TEST_MAIN_ON_SCREEN(TestMenuKeys, 1366, 768)
#include "test_menu_keys.moc"
