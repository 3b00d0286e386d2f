#include "shell/admin/admin_windows.h"

#include "forms/window_registry.h"
#include "shell/admin/excel_para.h"
#include "shell/admin/sys_log.h"
#include "shell/admin/sys_report.h"

void RegisterAdminWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmSysLog>(QStringLiteral("TfrmSysLog"));
    registry.add<TfrmSysReport>(QStringLiteral("TfrmSysReport"));
    registry.add<TfrmExcelParaSet>(QStringLiteral("TfrmExcelParaSet"));
}
