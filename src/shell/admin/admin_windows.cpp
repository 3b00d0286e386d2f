#include "shell/admin/admin_windows.h"

#include "shell/admin/change_password.h"
#include "shell/admin/dept_manage.h"
#include "shell/admin/lock_form.h"
#include "shell/admin/module_form.h"
#include "shell/admin/operator_group.h"
#include "shell/admin/operator_manage.h"
#include "shell/admin/popdem.h"
#include "shell/module_windows.h"

void RegisterAdminWindows(ModuleWindowRegistry& r)
{
    r.add<TfrmOperatorManage>(QStringLiteral("TfrmOperatorManage"));
    r.add<TOperatorGroup>(QStringLiteral("TOperatorGroup"));
    r.add<TPopdemForm>(QStringLiteral("TPopdemForm"));
    r.add<TModuleForm>(QStringLiteral("TModuleForm"));
    r.add<TDeptManageForm>(QStringLiteral("TDeptManageForm"));
    r.add<TChangePasswordForm>(QStringLiteral("TChangePasswordForm"));
    r.add<TfrmLock>(QStringLiteral("TfrmLock"));
}
