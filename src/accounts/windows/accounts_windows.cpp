#include "accounts/windows/accounts_windows.h"

#include "accounts/windows/invoice_create.h"
#include "accounts/windows/invoice_search.h"
#include "accounts/windows/prs_fee_in_out.h"
#include "accounts/windows/prs_fee_in_out_search.h"
#include "accounts/windows/service_type_set.h"
#include "forms/window_registry.h"

void RegisterAccountsWindows(ModuleWindowRegistry& registry)
{
    // The windows of this area register here as they are built.
    registry.add<TfrmServiceTypeSet>(QStringLiteral("TfrmServiceTypeSet"));
    registry.add<TfrmPrsFeeInOut>(QStringLiteral("TfrmPrsFeeInOut"));
    registry.add<TfrmPrsFeeInOutEffect>(QStringLiteral("TfrmPrsFeeInOutEffect"));
    registry.add<TfrmPrsFeeInOutSearch>(QStringLiteral("TfrmPrsFeeInOutSearch"));
    registry.add<TfrmInvoiceCreate>(QStringLiteral("TfrmInvoiceCreate"));
    registry.add<TfrmInvoiceSearch>(QStringLiteral("TfrmInvoiceSearch"));
}
