#include "clients/windows/clients_windows.h"

#include "forms/window_registry.h"

void RegisterClientsWindows(ModuleWindowRegistry& /*registry*/)
{
    // The windows of this area register here as they are built.
}
