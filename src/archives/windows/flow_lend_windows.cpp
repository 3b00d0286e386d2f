/*
 * Enters the flow, lending and return window classes in the registry, each under a string equal to
 * its class name. The template argument picks the class and the string is the key it is stored
 * with.
 */
#include "archives/windows/flow_lend_windows.h"

#include "archives/windows/prs_arch_flow.h"
#include "archives/windows/prs_arch_flow_effect.h"
#include "archives/windows/prs_arch_flow_search.h"
#include "archives/windows/prs_arch_lend.h"
#include "archives/windows/prs_arch_lend_confirm.h"
#include "archives/windows/prs_arch_lend_search.h"
#include "archives/windows/prs_arch_return.h"
#include "archives/windows/prs_arch_return_confirm.h"
#include "archives/windows/prs_arch_return_search.h"
#include "forms/window_registry.h"

void RegisterFlowLendWindows(ModuleWindowRegistry& registry)
{
    // The compiler does not compare the string with the class, so renaming a class leaves its key
    // unchanged; the two have to be edited together.
    registry.add<TfrmPrsArchFlow>(QStringLiteral("TfrmPrsArchFlow"));
    registry.add<TfrmPrsArchFlowEffect>(QStringLiteral("TfrmPrsArchFlowEffect"));
    registry.add<TfrmPrsArchFlowSearch>(QStringLiteral("TfrmPrsArchFlowSearch"));
    registry.add<TfrmPrsArchLend>(QStringLiteral("TfrmPrsArchLend"));
    registry.add<TfrmPrsArchLendConfirm>(QStringLiteral("TfrmPrsArchLendConfirm"));
    registry.add<TfrmPrsArchLendSearch>(QStringLiteral("TfrmPrsArchLendSearch"));
    registry.add<TfrmPrsArchReturn>(QStringLiteral("TfrmPrsArchReturn"));
    registry.add<TfrmPrsArchReturnConfirm>(QStringLiteral("TfrmPrsArchReturnConfirm"));
    registry.add<TfrmPrsArchReturnSearch>(QStringLiteral("TfrmPrsArchReturnSearch"));
}
