/*
 * Starts the program, runs it and turns its result into the exit code. Process-wide hooks,
 * translations and schemas are registered first, because the data module opened afterwards may
 * have to wait for schema work. A notice callback covers that wait, and both ways out free the
 * data module and then clear the callback.
 */
#include "foundation/data_module.h"
#include "foundation/schema_work.h"
#include "foundation/process_memory.h"
#include "forms/base/icons.h"
#include "forms/platform_hooks.h"
#include "forms/report/report_print.h"
#include "shell/login_form.h"
#include "shell/schema_registry.h"
#include "system/logic/backup_store.h"

#include <QApplication>
#include <QLabel>
#include <memory>

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    InstallChineseTranslations();
    InstallIconTheme();
    QApplication::setWindowIcon(ProgramIcon());
    InstallWidgetPlatformHooks();
    InstallReportHooks();
    RegisterAllSchemas();
    // what a backup or restore killed on its way left behind
    RemoveKilledBackupWork();

    // a start that waits for another workstation's schema work says so
    std::unique_ptr<QLabel> waiting;
    // The callback holds a reference to the local label, so it must be cleared before main
    // returns. A negative count removes the label; zero or more creates it once and then only
    // updates its text.
    schema::SetSchemaWaitNotice([&waiting](int seconds) {
        if (seconds < 0) {
            waiting.reset();
            return;
        }
        if (!waiting) {
            waiting = std::make_unique<QLabel>();
            waiting->setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
            waiting->setMargin(24);
            waiting->show();
        }
        waiting->setText(QStringLiteral("其他工作站正在更新数据库，请稍候……（已等待 %1 秒）").arg(seconds));
        // The main event loop is not running yet, so the label is painted by handling events here;
        // user input is held back meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    InitDataModule();
    if (DM->TerminateRequested) {
        FreeDataModule();
        schema::SetSchemaWaitNotice({});
        return 0;
    }
    const int rc = RunCorvane();
    FreeDataModule();
    schema::SetSchemaWaitNotice({});
    return rc;
}
