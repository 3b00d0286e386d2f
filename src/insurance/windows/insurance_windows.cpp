#include "insurance/windows/insurance_windows.h"

#include "forms/window_registry.h"
#include "insurance/windows/insure_set.h"

void RegisterInsuranceWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmInsureSet>(QStringLiteral("TfrmInsureSet"));
}
