/*
 * Adds nine window classes to the registry passed in, pairing each type with a key text equal to
 * its class name. The compiler does not compare the two: a mistyped key still builds, so whoever
 * adds a window must keep the type and the text alike by hand.
 */
#include "clients/windows/life_event_windows.h"

#include "clients/windows/contract_queries.h"
#include "clients/windows/contract_renewal.h"
#include "clients/windows/prs_dimission.h"
#include "clients/windows/prs_retire.h"
#include "forms/window_registry.h"

void RegisterLifeEventWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmPrsContractCheck>(QStringLiteral("TfrmPrsContractCheck"));
    registry.add<TfrmPrsContractSearch>(QStringLiteral("TfrmPrsContractSearch"));
    registry.add<TfrmContractStopSearch>(QStringLiteral("TfrmContractStopSearch"));
    registry.add<TfrmPrsContractCheckSearch>(QStringLiteral("TfrmPrsContractCheckSearch"));
    registry.add<TfrmPrsContractCheckStat>(QStringLiteral("TfrmPrsContractCheckStat"));
    registry.add<TfrmPrsContractStopStat>(QStringLiteral("TfrmPrsContractStopStat"));
    registry.add<TfrmPrsDimission>(QStringLiteral("TfrmPrsDimission"));
    registry.add<TfrmPrsRetire>(QStringLiteral("TfrmPrsRetire"));
    registry.add<TfrmPrsRetireSearch>(QStringLiteral("TfrmPrsRetireSearch"));
}
