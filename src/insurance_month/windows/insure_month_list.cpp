/*
 * Runs the shared month frame in its MonthList mode under two different captions.
 */
#include "insurance_month/windows/insure_month_list.h"

TfrmInsureMonthList::TfrmInsureMonthList(QWidget* parent)
    : TfrmInsureMonthFrame(monthlist::FrameWindow::MonthList, QStringLiteral("每月保险人员生成与记账"),
                           QStringLiteral("每月保险费用汇总"), parent)
{
}
