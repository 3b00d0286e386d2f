#include "forms/sheets/sheet_forms.h"
#include "shell/admin/admin_windows.h"
#include "shell/alert_form.h"
#include "shell/excel_para/excel_para.h"
#include "shell/help_windows.h"
#include "shell/module_windows.h"
#include "shell/sys_log.h"
#include "shell/sys_report.h"

ModuleWindowRegistry& ModuleWindows()
{
    static ModuleWindowRegistry registry;
    return registry;
}

// Each area adds its window classes here as its windows are built; a key
// whose class is missing is refused with the message that its area is still
// being built.
void RegisterAllModuleWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ModuleWindowRegistry& r = ModuleWindows();
    r.add<TfrmAlert>(QStringLiteral("TfrmAlert"));
    r.add<TFrmAbout>(QStringLiteral("TFrmAbout"));
    r.add<TFrmSysGuide>(QStringLiteral("TFrmSysGuide"));
    r.add<TfrmAutoUpdate>(QStringLiteral("TfrmAutoUpdate"));
    r.add<TfrmSysLog>(QStringLiteral("TfrmSysLog"));
    r.add<TfrmSysReport>(QStringLiteral("TfrmSysReport"));
    r.add<TfrmExcelReplace>(QStringLiteral("TfrmExcelReplace"));
    r.add<TfrmExcelParaSet>(QStringLiteral("TfrmExcelParaSet"));
    RegisterAdminWindows(r);
}
