#include "clients/windows/clients_windows.h"

#include "clients/windows/person_list.h"
#include "clients/windows/person_queries.h"
#include "forms/window_registry.h"

void RegisterClientsWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmPerson>(QStringLiteral("TfrmPerson"));
    registry.add<TfrmPersonSearch>(QStringLiteral("TfrmPersonSearch"));
    registry.add<TfrmPrsWorkYearStat>(QStringLiteral("TfrmPrsWorkYearStat"));
    registry.add<TfrmPersonItemSet>(QStringLiteral("TfrmPersonItemSet"));
}
