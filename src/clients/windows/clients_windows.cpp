/*
 * Registers the client module's windows under string names, so that the registry can refer to a
 * window by text. Thirteen windows are added directly, and the remaining groups are handed to
 * their own registration functions with the same registry.
 */
#include "clients/windows/clients_windows.h"

#include "clients/windows/care_registers.h"
#include "clients/windows/life_event_windows.h"
#include "clients/windows/data_import_windows.h"
#include "clients/windows/letter_windows.h"
#include "clients/windows/link_man.h"
#include "clients/windows/person_import_window.h"
#include "clients/windows/person_list.h"
#include "clients/windows/person_queries.h"
#include "clients/windows/personal_windows.h"
#include "clients/windows/unit_contract.h"
#include "clients/windows/unit_list.h"
#include "clients/windows/unit_search.h"
#include "forms/window_registry.h"

// Each string repeats its class name. Whoever asks the registry for a window must use the same
// spelling, and the compiler does not check that the string and the type agree, so a renamed class
// needs both changed.
void RegisterClientsWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmUnit>(QStringLiteral("TfrmUnit"));
    registry.add<TfrmUnitDimission>(QStringLiteral("TfrmUnitDimission"));
    registry.add<TfrmUnitContractSearch>(QStringLiteral("TfrmUnitContractSearch"));
    registry.add<TfrmLinkMan>(QStringLiteral("TfrmLinkMan"));
    registry.add<TfrmUnitSearch>(QStringLiteral("TfrmUnitSearch"));
    registry.add<TfrmUserIdea>(QStringLiteral("TfrmUserIdea"));
    registry.add<TfrmUserCareFee>(QStringLiteral("TfrmUserCareFee"));
    registry.add<TfrmUserCompoFee>(QStringLiteral("TfrmUserCompoFee"));
    registry.add<TfrmUserBotherFee>(QStringLiteral("TfrmUserBotherFee"));
    registry.add<TfrmPerson>(QStringLiteral("TfrmPerson"));
    registry.add<TfrmPersonSearch>(QStringLiteral("TfrmPersonSearch"));
    registry.add<TfrmPrsWorkYearStat>(QStringLiteral("TfrmPrsWorkYearStat"));
    registry.add<TfrmPersonItemSet>(QStringLiteral("TfrmPersonItemSet"));
    // These groups keep their lists beside their own windows; a new window of such a group belongs
    // in its function.
    RegisterPersonalWindows(registry);
    RegisterLifeEventWindows(registry);
    RegisterPersonImportWindows(registry);
    RegisterDataImportWindows(registry);
    RegisterLetterWindows(registry);
}
