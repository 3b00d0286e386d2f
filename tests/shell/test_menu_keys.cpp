// Every key of the menu, chosen by the administrator on a new database,
// opens its window without a message the opening did not ask for: an
// engine's error shown as a window opens is a fault however the window
// carries on afterwards.
#include "forms/base/form_seams.h"
#include "forms/report/report_preview.h"
#include "foundation/app_path.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/program_start.h"
#include "foundation/statements.h"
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
        // nothing leaves the test: dialogs are closed at once, programs and
        // addresses are not started
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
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
        main.show();
        auto* mdi = main.findChild<QMdiArea*>();
        QVERIFY(mdi);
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
            a->trigger();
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

CORVANE_TEST_MAIN(TestMenuKeys)
#include "test_menu_keys.moc"
