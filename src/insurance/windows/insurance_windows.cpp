#include "insurance/windows/insurance_windows.h"

#include "forms/window_registry.h"

void RegisterInsuranceWindows(ModuleWindowRegistry& /*registry*/)
{
    // The windows of this area register here as they are built.
}
