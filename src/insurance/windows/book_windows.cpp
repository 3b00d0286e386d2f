/*
 * Puts four window classes into the registry it is handed, each under its own class name as the
 * key, so a caller can pull them all in with one call.
 */
#include "insurance/windows/book_windows.h"

#include "forms/window_registry.h"
#include "insurance/windows/insure_book_get.h"
#include "insurance/windows/insure_book_manage.h"
#include "insurance/windows/insure_prs_fee_in_out.h"

void RegisterBookWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmInsureBookGet>(QStringLiteral("TfrmInsureBookGet"));
    registry.add<TfrmInsureBookGet1>(QStringLiteral("TfrmInsureBookGet1"));
    registry.add<TfrmInsureBookManage>(QStringLiteral("TfrmInsureBookManage"));
    registry.add<TfrmInsurePrsFeeInOut>(QStringLiteral("TfrmInsurePrsFeeInOut"));
}
