/*
 * Fills the window registry with the administration windows, pairing each class with the text name
 * it is registered under.
 */
#include "shell/admin/admin_windows.h"

#include "shell/admin/basic_dict.h"
#include "shell/admin/change_password.h"
#include "shell/admin/data_backup.h"
#include "shell/admin/dept_manage.h"
#include "shell/admin/his_data_clear.h"
#include "shell/admin/lock_form.h"
#include "shell/admin/module_form.h"
#include "shell/admin/operator_group.h"
#include "shell/admin/operator_manage.h"
#include "shell/admin/popdem.h"
#include "shell/admin/sql_interface.h"
#include "shell/admin/system_init.h"
#include "shell/admin/system_para_set.h"
#include "shell/admin/system_start_use.h"
#include "shell/admin/topic.h"
#include "shell/admin/work_alert.h"
#include "shell/admin/work_alert_popup.h"
#include "shell/admin/work_gk.h"
#include "forms/window_registry.h"

// A further window needs its header included above and a line here. The name is a plain string
// apart from the template argument, so renaming a class does not change it, and whatever asks the
// registry for a window must use the same spelling. The order of the lines carries no dependency
// between the windows.
void RegisterAdminWindows(ModuleWindowRegistry& r)
{
    r.add<TfrmOperatorManage>(QStringLiteral("TfrmOperatorManage"));
    r.add<TOperatorGroup>(QStringLiteral("TOperatorGroup"));
    r.add<TPopdemForm>(QStringLiteral("TPopdemForm"));
    r.add<TModuleForm>(QStringLiteral("TModuleForm"));
    r.add<TDeptManageForm>(QStringLiteral("TDeptManageForm"));
    r.add<TChangePasswordForm>(QStringLiteral("TChangePasswordForm"));
    r.add<TfrmLock>(QStringLiteral("TfrmLock"));
    r.add<TfrmSystemParaSet>(QStringLiteral("TfrmSystemParaSet"));
    r.add<TfrmSystemInit>(QStringLiteral("TfrmSystemInit"));
    r.add<TfrmSystemStartUse>(QStringLiteral("TfrmSystemStartUse"));
    r.add<TfrmHisDataClear>(QStringLiteral("TfrmHisDataClear"));
    r.add<TFrmSQLInterface>(QStringLiteral("TFrmSQLInterface"));
    r.add<TfrmBasicDict>(QStringLiteral("TfrmBasicDict"));
    r.add<TfrmWorkAlert>(QStringLiteral("TfrmWorkAlert"));
    r.add<TfrmWorkAlertPopup>(QStringLiteral("TfrmWorkAlertPopup"));
    r.add<TfrmTopic>(QStringLiteral("TfrmTopic"));
    r.add<TfrmWorkGK>(QStringLiteral("TfrmWorkGK"));
    r.add<TDataBackupForm>(QStringLiteral("TDataBackupForm"));
    // No header above is named after this class; its declaration comes in through one of the
    // others, so an include that looks unneeded may be the one that supplies it.
    r.add<TImportDataForm>(QStringLiteral("TImportDataForm"));
}
