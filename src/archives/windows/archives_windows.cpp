#include "archives/windows/archives_windows.h"

#include "archives/windows/flow_lend_windows.h"
#include "archives/windows/transfer_out_windows.h"

void RegisterArchivesWindows(ModuleWindowRegistry& registry)
{
    RegisterFlowLendWindows(registry);
    RegisterTransferOutWindows(registry);
}
