#include "foundation/data_module.h"
#include "foundation/process_memory.h"
#include "forms/base/icons.h"
#include "forms/platform_hooks.h"
#include "forms/report/report_print.h"
#include "shell/login_form.h"
#include "shell/schema_registry.h"
#include "system/logic/backup_store.h"

#include <QApplication>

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

    InitDataModule();
    if (DM->TerminateRequested) {
        FreeDataModule();
        return 0;
    }
    const int rc = RunCorvane();
    FreeDataModule();
    return rc;
}
