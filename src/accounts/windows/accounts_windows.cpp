/*
 * Fills the window registry with the account windows, pairing a text key with the class that
 * belongs to it. The fee, monthly figure, count and query windows are added here directly, while
 * the ledger and charge windows go into the same registry through functions of their own. One call
 * to RegisterAccountsWindows therefore covers all three groups.
 */
#include "accounts/windows/accounts_windows.h"

#include "accounts/windows/charge_windows.h"
#include "accounts/windows/client_fee_queries.h"
#include "accounts/windows/ledger_windows.h"
#include "accounts/windows/month_insure_fee_kpi.h"
#include "accounts/windows/unit_count_kpi.h"
#include "accounts/windows/unit_month_kpi_create.h"
#include "accounts/windows/unit_month_kpi_reports.h"
#include "accounts/windows/unit_month_dzd.h"
#include "accounts/windows/unit_month_fee.h"
#include "forms/window_registry.h"

void RegisterAccountsWindows(ModuleWindowRegistry& registry)
{
    // The key is plain text beside the type, so the compiler cannot notice a mismatch between
    // them. Renaming a class does not rename its key, and a lookup by the old text goes on as
    // before.
    registry.add<TfrmUnitMonthFee>(QStringLiteral("TfrmUnitMonthFee"));
    registry.add<TfrmUnitMonthFeeNo>(QStringLiteral("TfrmUnitMonthFeeNo"));
    // the monthly figures, their reports, summary and labour-dispatch counts
    registry.add<TfrmUnitMonthKPICreate>(QStringLiteral("TfrmUnitMonthKPICreate"));
    registry.add<TfrmUnitMonthFeeKPI>(QStringLiteral("TfrmUnitMonthFeeKPI"));
    registry.add<TfrmUnitMonthPrsKPI>(QStringLiteral("TfrmUnitMonthPrsKPI"));
    registry.add<TfrmUnitMonthKPISearch>(QStringLiteral("TfrmUnitMonthKPISearch"));
    registry.add<TfrmMonthInsureFeeKPICreate>(QStringLiteral("TfrmMonthInsureFeeKPICreate"));
    registry.add<TfrmMonthInsureFeeKPI>(QStringLiteral("TfrmMonthInsureFeeKPI"));
    registry.add<TfrmUnitCountCreate>(QStringLiteral("TfrmUnitCountCreate"));
    registry.add<TfrmUnitCountSearch>(QStringLiteral("TfrmUnitCountSearch"));
    registry.add<TfrmUnitMonthDZD>(QStringLiteral("TfrmUnitMonthDZD"));
    registry.add<TfrmUnitMonthDZDSearch>(QStringLiteral("TfrmUnitMonthDZDSearch"));
    registry.add<TfrmUnitFeeSearch>(QStringLiteral("TfrmUnitFeeSearch"));
    registry.add<TfrmUnitInsureSearch>(QStringLiteral("TfrmUnitInsureSearch"));
    registry.add<TfrmUnitFeeSortSearch>(QStringLiteral("TfrmUnitFeeSortSearch"));
    registry.add<TfrmUnitChangeSearch>(QStringLiteral("TfrmUnitChangeSearch"));
    // The windows of this area register here as they are built.
    RegisterLedgerWindows(registry);
    // Works on the same registry, so a key used there must not clash with one above.
    RegisterChargeWindows(registry);
}
