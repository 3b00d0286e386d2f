/*
 * Adds the service charge windows to the registry it is handed, each class under a key spelt like
 * the class. RegisterAccountsWindows calls it as its last step, so these windows end up in one
 * registry with the other account windows.
 */
#include "accounts/windows/charge_windows.h"

#include "accounts/windows/fee_recv_search.h"
#include "accounts/windows/fee_reg.h"
#include "accounts/windows/fee_reg_search.h"
#include "accounts/windows/invoice_create.h"
#include "accounts/windows/invoice_search.h"
#include "accounts/windows/prs_fee_in_out.h"
#include "accounts/windows/prs_fee_in_out_search.h"
#include "accounts/windows/prs_fee_up.h"
#include "accounts/windows/service_type_set.h"
#include "accounts/windows/unit_prs_fee_recv.h"
#include "forms/window_registry.h"

// The registry belongs to the caller and is only filled here. A new charge window needs its header
// above and one line in this body.
void RegisterChargeWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmServiceTypeSet>(QStringLiteral("TfrmServiceTypeSet"));
    registry.add<TfrmPrsFeeInOut>(QStringLiteral("TfrmPrsFeeInOut"));
    registry.add<TfrmPrsFeeInOutEffect>(QStringLiteral("TfrmPrsFeeInOutEffect"));
    registry.add<TfrmPrsFeeInOutSearch>(QStringLiteral("TfrmPrsFeeInOutSearch"));
    registry.add<TfrmInvoiceCreate>(QStringLiteral("TfrmInvoiceCreate"));
    registry.add<TfrmInvoiceSearch>(QStringLiteral("TfrmInvoiceSearch"));
    registry.add<TfrmPrsFeeUpReg>(QStringLiteral("TfrmPrsFeeUpReg"));
    registry.add<TfrmPrsFeeUp>(QStringLiteral("TfrmPrsFeeUp"));
    registry.add<TfrmPrsFeeUpSearch>(QStringLiteral("TfrmPrsFeeUpSearch"));
    registry.add<TfrmUnitPrsFeeRecv>(QStringLiteral("TfrmUnitPrsFeeRecv"));
    // the charge dialogs, opened by the client and person lists through the registry
    registry.add<TfrmUnitFeeReg>(QStringLiteral("TfrmUnitFeeReg"));
    // The client and person variants are separate classes with separate keys, so the key alone
    // decides which variant is meant.
    registry.add<TfrmPrsFeeReg>(QStringLiteral("TfrmPrsFeeReg"));
    registry.add<TfrmUnitFeeRegSearch>(QStringLiteral("TfrmUnitFeeRegSearch"));
    registry.add<TfrmPrsFeeRegSearch>(QStringLiteral("TfrmPrsFeeRegSearch"));
    registry.add<TfrmUnitFeeRecvSearch>(QStringLiteral("TfrmUnitFeeRecvSearch"));
    registry.add<TfrmPrsFeeRecvSearch>(QStringLiteral("TfrmPrsFeeRecvSearch"));
}
