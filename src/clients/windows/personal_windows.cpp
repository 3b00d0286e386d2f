/*
 * Adds the client list and the two person flow windows to the given registry, each under its own
 * class name.
 */
#include "clients/windows/personal_windows.h"

#include "clients/windows/personal_list.h"
#include "clients/windows/prs_flow_effect.h"
#include "forms/window_registry.h"

void RegisterPersonalWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmPersonal>(QStringLiteral("TfrmPersonal"));
    registry.add<TfrmPrsFlow>(QStringLiteral("TfrmPrsFlow"));
    registry.add<TfrmPrsFlowEffect>(QStringLiteral("TfrmPrsFlowEffect"));
}
