#include "foundation/data_module.h"
#include "forms/platform_hooks.h"
#include "shell/schema_registry.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    InstallWidgetPlatformHooks();
    RegisterAllSchemas();

    InitDataModule();
    if (DM->TerminateRequested) {
        FreeDataModule();
        return 0;
    }
    QLabel placeholder(DBConnected ? QStringLiteral("Corvane：数据库已连接。") : QStringLiteral("Corvane：数据库未连接。"));
    placeholder.setWindowTitle(QStringLiteral("Corvane"));
    placeholder.resize(480, 120);
    placeholder.show();
    const int rc = app.exec();
    FreeDataModule();
    return rc;
}
