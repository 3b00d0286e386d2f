/*
 * Adds the windows for receiving archives, regularising temporary ones, maintaining them and
 * importing their numbers to the registry handed in. Each entry pairs a window class with the text
 * it is registered under; a renamed class needs the same change in its text, which the compiler
 * does not check.
 */
#include "archives/windows/arch_keeper_windows.h"

#include "archives/windows/arch_code_import.h"
#include "archives/windows/arch_stamp_windows.h"
#include "archives/windows/arch_temp_normal_windows.h"
#include "archives/windows/person_arch_update.h"
#include "forms/window_registry.h"

void RegisterArchiveKeeperWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmPrsArchRecv>(QStringLiteral("TfrmPrsArchRecv"));
    registry.add<TfrmPrsArchRecvSearch>(QStringLiteral("TfrmPrsArchRecvSearch"));
    registry.add<TfrmPrsArchRecvConfirm>(QStringLiteral("TfrmPrsArchRecvConfirm"));
    registry.add<TfrmPrsArchRecvConfirmSearch>(QStringLiteral("TfrmPrsArchRecvConfirmSearch"));
    registry.add<TfrmPrsArchTempToNormal>(QStringLiteral("TfrmPrsArchTempToNormal"));
    registry.add<TfrmPrsArchTempToNormalConfirm>(QStringLiteral("TfrmPrsArchTempToNormalConfirm"));
    registry.add<TfrmPersonArchUpdate>(QStringLiteral("TfrmPersonArchUpdate"));
    registry.add<TfrmImportArchCodeExcel>(QStringLiteral("TfrmImportArchCodeExcel"));
}
