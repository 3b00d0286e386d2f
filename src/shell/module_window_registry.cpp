#include "forms/sheets/sheet_forms.h"
#include "shell/alert_form.h"
#include "shell/help_windows.h"
#include "shell/module_windows.h"

#include "accounts/windows/accounts_windows.h"
#include "archives/windows/archives_windows.h"
#include "clients/windows/clients_windows.h"
#include "insurance/windows/insurance_windows.h"
#include "insurance_month/windows/insurance_month_windows.h"
#include "system/windows/system_windows.h"
#include "wages/windows/wages_windows.h"

// The shell's own windows, the system windows, then one register function
// per business area; a key whose class is missing is refused with
// the message that its area is still being built.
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
    r.add<TfrmExcelReplace>(QStringLiteral("TfrmExcelReplace"));
    RegisterSystemWindows(r);
    RegisterClientsWindows(r);
    RegisterInsuranceWindows(r);
    RegisterInsuranceMonthWindows(r);
    RegisterAccountsWindows(r);
    RegisterWagesWindows(r);
    RegisterArchivesWindows(r);
}
