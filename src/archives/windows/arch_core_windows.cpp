/*
 * Makes the material type window and the register windows with their queries known to the
 * registry, each under its class name as text. The compiler does not compare that text with the
 * template type, so both must be changed together when a class is renamed.
 */
#include "archives/windows/arch_core_windows.h"

#include "archives/windows/arch_register_search.h"
#include "archives/windows/arch_register_window.h"
#include "archives/windows/arch_type.h"
#include "forms/window_registry.h"

void RegisterArchiveCoreWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmArchType>(QStringLiteral("TfrmArchType"));
    registry.add<TfrmPrsWorkConfirm>(QStringLiteral("TfrmPrsWorkConfirm"));
    registry.add<TfrmPrsWorkConfirmSearch>(QStringLiteral("TfrmPrsWorkConfirmSearch"));
    registry.add<TfrmPrsWorkConfirmStat>(QStringLiteral("TfrmPrsWorkConfirmStat"));
    registry.add<TfrmPrsArchLoad>(QStringLiteral("TfrmPrsArchLoad"));
    registry.add<TfrmPrsArchLoadSearch>(QStringLiteral("TfrmPrsArchLoadSearch"));
    registry.add<TfrmPrsArchTemp>(QStringLiteral("TfrmPrsArchTemp"));
    registry.add<TfrmPrsArchTempSearch>(QStringLiteral("TfrmPrsArchTempSearch"));
}
