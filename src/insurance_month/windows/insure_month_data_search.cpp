/*
 * Two constructors give the shared frame a different FrameWindow value, DataSearch or
 * A04DataSearch, with the same two texts; neither class adds behaviour of its own.
 */
#include "insurance_month/windows/insure_month_data_search.h"

TfrmInsureMonthDataSearch::TfrmInsureMonthDataSearch(QWidget* parent)
    : TfrmInsureMonthFrame(monthlist::FrameWindow::DataSearch, QStringLiteral("每月保险数据明细查询"),
                           QStringLiteral("每月保险明细查询"), parent)
{
}

TfrmInsureA04MonthDataSearch::TfrmInsureA04MonthDataSearch(QWidget* parent)
    : TfrmInsureMonthFrame(monthlist::FrameWindow::A04DataSearch, QStringLiteral("每月保险数据明细查询"),
                           QStringLiteral("每月保险明细查询"), parent)
{
}
