/*
 * Passes the shared frame its A04MonthList value and two texts; all behaviour is inherited.
 */
#include "insurance_month/windows/insure_a04_month_list.h"

TfrmInsureA04MonthList::TfrmInsureA04MonthList(QWidget* parent)
    : TfrmInsureMonthFrame(monthlist::FrameWindow::A04MonthList, QStringLiteral("每月保险人员生成与记账"),
                           QStringLiteral("每月保险费用汇总"), parent)
{
}
