#include "archives/windows/archives_windows.h"

#include "archives/windows/arch_core_windows.h"
#include "archives/windows/arch_keeper_windows.h"

void RegisterArchivesWindows(ModuleWindowRegistry& registry)
{
    RegisterArchiveCoreWindows(registry);
    RegisterArchiveKeeperWindows(registry);
}
