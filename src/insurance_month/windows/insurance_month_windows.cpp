#include "insurance_month/windows/insurance_month_windows.h"

#include "forms/window_registry.h"

void RegisterInsuranceMonthWindows(ModuleWindowRegistry& /*registry*/)
{
    // The windows of this area register here as they are built.
}
