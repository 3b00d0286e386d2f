/*
 * Fills a window registry with the module's windows, each class entered under a string that spells
 * its own name. One call does the whole job: it adds the windows one by one and ends by handing
 * the same registry to RegisterBackPayWindows for the back-payment windows. Nothing is built here
 * as far as this code goes; it only ties names to classes, so the classes' headers must all be
 * included above.
 */
#include "insurance_month/windows/insurance_month_windows.h"

#include "forms/window_registry.h"
#include "insurance_month/windows/insure_a04_month_list.h"
#include "insurance_month/windows/insure_month_bk.h"
#include "insurance_month/windows/insure_month_data_search.h"
#include "insurance_month/windows/insure_month_recv_data_check.h"
#include "insurance_month/windows/insure_month_fee_search.h"
#include "insurance_month/windows/insure_month_jsd.h"
#include "insurance_month/windows/insure_month_stat.h"
#include "insurance_month/windows/unit_month_insure_kpi.h"
#include "insurance_month/windows/insure_month_list.h"
#include "insurance_month/windows/insure_month_list_no.h"
#include "insurance_month/windows/insure_month_prepare.h"
#include "insurance_month/windows/insure_a04_month_send_data.h"
#include "insurance_month/windows/insure_a04_month_send_data_check.h"
#include "insurance_month/windows/insure_month_recv_data.h"
#include "insurance_month/windows/insure_month_send_data.h"
#include "insurance_month/windows/insure_month_send_data_check.h"

void RegisterInsuranceMonthWindows(ModuleWindowRegistry& registry)
{
    // The template argument picks the class and the string is the name it is entered under. The
    // compiler checks only the first, so a misspelt string still builds and leaves the window
    // entered under the wrong name; change both together.
    registry.add<TfrmInsureMonthList>(QStringLiteral("TfrmInsureMonthList"));
    registry.add<TfrmInsureA04MonthList>(QStringLiteral("TfrmInsureA04MonthList"));
    registry.add<TfrmInsureMonthListNo>(QStringLiteral("TfrmInsureMonthListNo"));
    registry.add<TfrmInsureMonthPrePare>(QStringLiteral("TfrmInsureMonthPrePare"));
    registry.add<TfrmInsureMonthSendData>(QStringLiteral("TfrmInsureMonthSendData"));
    registry.add<TfrmInsureA04MonthSendData>(QStringLiteral("TfrmInsureA04MonthSendData"));
    registry.add<TfrmInsureMonthSendDataCheck>(QStringLiteral("TfrmInsureMonthSendDataCheck"));
    registry.add<TfrmInsureA04MonthSendDataCheck>(QStringLiteral("TfrmInsureA04MonthSendDataCheck"));
    registry.add<TfrmInsureMonthRecvData>(QStringLiteral("TfrmInsureMonthRecvData"));
    registry.add<TfrmInsureMonthDataSearch>(QStringLiteral("TfrmInsureMonthDataSearch"));
    registry.add<TfrmInsureA04MonthDataSearch>(QStringLiteral("TfrmInsureA04MonthDataSearch"));
    registry.add<TfrmInsureMonthRecvDataCheck>(QStringLiteral("TfrmInsureMonthRecvDataCheck"));
    registry.add<TfrmInsureMonthStat>(QStringLiteral("TfrmInsureMonthStat"));
    registry.add<TfrmInsureMonthFeeSearch>(QStringLiteral("TfrmInsureMonthFeeSearch"));
    registry.add<TfrmInsureA04MonthFeeSearch>(QStringLiteral("TfrmInsureA04MonthFeeSearch"));
    registry.add<TfrmUnitMonthInsureKPI>(QStringLiteral("TfrmUnitMonthInsureKPI"));
    registry.add<TfrmInsureMonthJSD>(QStringLiteral("TfrmInsureMonthJSD"));
    // The eight back-payment windows keep their list beside their own classes; without this call
    // none of them would be entered.
    RegisterBackPayWindows(registry);
}
