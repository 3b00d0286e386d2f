#include "insurance_month/windows/insurance_month_windows.h"

#include "forms/window_registry.h"
#include "insurance_month/windows/insure_a04_month_list.h"
#include "insurance_month/windows/insure_month_bk.h"
#include "insurance_month/windows/insure_month_list.h"
#include "insurance_month/windows/insure_month_list_no.h"
#include "insurance_month/windows/insure_month_prepare.h"

void RegisterInsuranceMonthWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmInsureMonthList>(QStringLiteral("TfrmInsureMonthList"));
    registry.add<TfrmInsureA04MonthList>(QStringLiteral("TfrmInsureA04MonthList"));
    registry.add<TfrmInsureMonthListNo>(QStringLiteral("TfrmInsureMonthListNo"));
    registry.add<TfrmInsureMonthPrePare>(QStringLiteral("TfrmInsureMonthPrePare"));
    RegisterBackPayWindows(registry);
}
