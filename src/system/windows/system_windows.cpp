#include "system/windows/system_windows.h"

#include "forms/window_registry.h"
#include "system/windows/excel_para.h"
#include "system/windows/sys_log.h"
#include "system/windows/sys_report.h"

void RegisterSystemWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmSysLog>(QStringLiteral("TfrmSysLog"));
    registry.add<TfrmSysReport>(QStringLiteral("TfrmSysReport"));
    registry.add<TfrmExcelParaSet>(QStringLiteral("TfrmExcelParaSet"));
}
