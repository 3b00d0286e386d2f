/*
 * Ties the names of the month-register windows to their classes in the registry handed in, so that
 * a window can be asked for by name. The call adds entries and opens no window itself.
 */
#include "insurance/windows/insurance_windows.h"

#include "forms/window_registry.h"
#include "insurance/windows/insure_month_change_basic.h"
#include "insurance/windows/insure_month_change_basic_confirm.h"
#include "insurance/windows/insure_month_pause.h"

void RegisterMonthRegisterWindows(ModuleWindowRegistry& registry)
{
    // The name is a plain string, so the compiler does not check it against the class in the angle
    // brackets. Both are spelled alike on these lines; a renamed class needs both changed.
    registry.add<TfrmInsureMonthChangeBasic>(QStringLiteral("TfrmInsureMonthChangeBasic"));
    registry.add<TfrmInsureMonthChangeBasicBrower>(QStringLiteral("TfrmInsureMonthChangeBasicBrower"));
    registry.add<TfrmInsureMonthChangeBasicSearch>(QStringLiteral("TfrmInsureMonthChangeBasicSearch"));
    registry.add<TfrmInsureMonthChangeBasicConfirm>(QStringLiteral("TfrmInsureMonthChangeBasicConfirm"));
    registry.add<TfrmInsureMonthChangeBasicConfirmNo>(QStringLiteral("TfrmInsureMonthChangeBasicConfirmNo"));
    registry.add<TfrmInsureA04MonthChangeBasicConfirm>(QStringLiteral("TfrmInsureA04MonthChangeBasicConfirm"));
    registry.add<TfrmInsureA04MonthChangeBasicConfirmNo>(QStringLiteral("TfrmInsureA04MonthChangeBasicConfirmNo"));
    registry.add<TfrmInsureMonthPause>(QStringLiteral("TfrmInsureMonthPause"));
    registry.add<TfrmInsureMonthPauseBrower>(QStringLiteral("TfrmInsureMonthPauseBrower"));
    registry.add<TfrmInsureMonthPauseConfirmNo>(QStringLiteral("TfrmInsureMonthPauseConfirmNo"));
}
