/*
 * Fills the given registry with the ledger's window classes, each under a string spelled like its
 * class. The type argument and the string are written separately, so the compiler does not notice
 * when they differ; a renamed class needs a decision about its string as well. Nothing is kept
 * here, as the registry belongs to the caller and is only passed by reference.
 */
#include "accounts/windows/ledger_windows.h"

#include "accounts/windows/fee_query_windows.h"
#include "accounts/windows/unit_fee_inout.h"
#include "accounts/windows/unit_shout_pay.h"
#include "accounts/windows/unit_zwwl.h"
#include "forms/window_registry.h"

void RegisterLedgerWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmUnitShoutPay>(QStringLiteral("TfrmUnitShoutPay"));
    registry.add<TfrmUnitShoutPayDiff>(QStringLiteral("TfrmUnitShoutPayDiff"));
    registry.add<TfrmUnitZWWL>(QStringLiteral("TfrmUnitZWWL"));
    registry.add<TfrmUnitZWWLSearch>(QStringLiteral("TfrmUnitZWWLSearch"));
    registry.add<TfrmUnitZWWLTotal>(QStringLiteral("TfrmUnitZWWLTotal"));
    registry.add<TfrmUnitFeeInOut>(QStringLiteral("TfrmUnitFeeInOut"));
    registry.add<TfrmUnitFeeInOutEffect>(QStringLiteral("TfrmUnitFeeInOutEffect"));
    registry.add<TfrmUnitShoutPayNoPayList>(QStringLiteral("TfrmUnitShoutPayNoPayList"));
    registry.add<TfrmUnitInOutBalance>(QStringLiteral("TfrmUnitInOutBalance"));
    registry.add<TfrmUnitInOutInCome>(QStringLiteral("TfrmUnitInOutInCome"));
    registry.add<TfrmNShutPaySearch>(QStringLiteral("TfrmNShutPaySearch"));
    registry.add<TfrmYShutPaySearch>(QStringLiteral("TfrmYShutPaySearch"));
    registry.add<TfrmUnitFuliFeeOut>(QStringLiteral("TfrmUnitFuliFeeOut"));
    registry.add<TfrmFuliSearch>(QStringLiteral("TfrmFuliSearch"));
}
