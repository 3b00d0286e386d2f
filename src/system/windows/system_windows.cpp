/*
 * Fills a window registry with the windows of this area. Each call to add pairs a window type with
 * a text name spelled like its class, so the registry is the one place where the two are tied
 * together.
 */
#include "system/windows/system_windows.h"

#include "forms/window_registry.h"
#include "system/windows/basic_dict.h"
#include "system/windows/change_password.h"
#include "system/windows/data_backup.h"
#include "system/windows/dept_manage.h"
#include "system/windows/excel_para.h"
#include "system/windows/his_data_clear.h"
#include "system/windows/lock_form.h"
#include "system/windows/module_form.h"
#include "system/windows/operator_group.h"
#include "system/windows/operator_manage.h"
#include "system/windows/popdem.h"
#include "system/windows/sql_interface.h"
#include "system/windows/sys_log.h"
#include "system/windows/sys_report.h"
#include "system/windows/system_init.h"
#include "system/windows/system_para_set.h"
#include "system/windows/system_start_use.h"
#include "system/windows/topic.h"
#include "system/windows/work_alert.h"
#include "system/windows/work_alert_popup.h"
#include "system/windows/work_gk.h"

// The registry belongs to the caller and is only added to. The two halves of each line have to be
// kept in step by hand: the compiler checks the type but not the text, so a misspelled name still
// builds and is registered as written. A new window needs both its include above and its line
// here.
void RegisterSystemWindows(ModuleWindowRegistry& r)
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
    // The capital F belongs to the class name, unlike the Tfrm prefix of its neighbours; the text
    // has to follow the exact case.
    r.add<TFrmSQLInterface>(QStringLiteral("TFrmSQLInterface"));
    r.add<TfrmBasicDict>(QStringLiteral("TfrmBasicDict"));
    r.add<TfrmWorkAlert>(QStringLiteral("TfrmWorkAlert"));
    r.add<TfrmWorkAlertPopup>(QStringLiteral("TfrmWorkAlertPopup"));
    r.add<TfrmTopic>(QStringLiteral("TfrmTopic"));
    r.add<TfrmWorkGK>(QStringLiteral("TfrmWorkGK"));
    r.add<TDataBackupForm>(QStringLiteral("TDataBackupForm"));
    // No include above carries this name; the type is declared in a header named after something
    // else.
    r.add<TImportDataForm>(QStringLiteral("TImportDataForm"));
    r.add<TfrmSysLog>(QStringLiteral("TfrmSysLog"));
    r.add<TfrmSysReport>(QStringLiteral("TfrmSysReport"));
    r.add<TfrmExcelParaSet>(QStringLiteral("TfrmExcelParaSet"));
}
