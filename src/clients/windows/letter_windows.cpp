/*
 * Adds five window classes to the registry passed in, each under a key spelled like its class
 * name, so renaming a class means changing its key text by hand too.
 */
#include "clients/windows/letter_windows.h"

#include "clients/windows/contract_search.h"
#include "clients/windows/khgk.h"
#include "clients/windows/khgk_search.h"
#include "clients/windows/zmx.h"
#include "clients/windows/zmx_type.h"
#include "forms/window_registry.h"

void RegisterLetterWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmZMXType>(QStringLiteral("TfrmZMXType"));
    registry.add<TfrmZMX>(QStringLiteral("TfrmZMX"));
    registry.add<TfrmKHGK>(QStringLiteral("TfrmKHGK"));
    registry.add<TfrmKHGKSearch>(QStringLiteral("TfrmKHGKSearch"));
    registry.add<TfrmContractSearch>(QStringLiteral("TfrmContractSearch"));
}
