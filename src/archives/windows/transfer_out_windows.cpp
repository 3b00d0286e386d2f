/*
 * Adds the transfer-out windows to the module registry, pairing each class with its name as a
 * string. The compiler checks the class but not the string, so renaming a class means changing
 * both.
 */
#include "archives/windows/transfer_out_windows.h"

#include "archives/windows/prs_arch_out.h"
#include "archives/windows/prs_arch_out_confirm.h"
#include "archives/windows/prs_arch_out_search.h"
#include "archives/windows/prs_arch_out_xin.h"
#include "forms/window_registry.h"

void RegisterTransferOutWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmPrsArchOut>(QStringLiteral("TfrmPrsArchOut"));
    registry.add<TfrmPrsArchOutConfirm>(QStringLiteral("TfrmPrsArchOutConfirm"));
    registry.add<TfrmPrsArchOutSearch>(QStringLiteral("TfrmPrsArchOutSearch"));
    registry.add<TfrmPrsArchOutXin>(QStringLiteral("TfrmPrsArchOutXin"));
    registry.add<TfrmPrsGZMoveXin>(QStringLiteral("TfrmPrsGZMoveXin"));
}
