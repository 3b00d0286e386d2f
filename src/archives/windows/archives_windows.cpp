/*
 * Passes one registry through the registration functions of the archive window groups, so a new
 * group becomes known by adding its header and a call here.
 */
#include "archives/windows/archives_windows.h"

#include "archives/windows/arch_core_windows.h"
#include "archives/windows/arch_kpi_windows.h"
#include "archives/windows/arch_keeper_windows.h"
#include "archives/windows/flow_lend_windows.h"
#include "archives/windows/transfer_out_windows.h"

void RegisterArchivesWindows(ModuleWindowRegistry& registry)
{
    RegisterArchiveCoreWindows(registry);
    RegisterArchiveKeeperWindows(registry);
    RegisterFlowLendWindows(registry);
    RegisterTransferOutWindows(registry);
    RegisterArchiveKpiWindows(registry);
}
