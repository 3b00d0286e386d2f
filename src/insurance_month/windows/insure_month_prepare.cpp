/*
 * Runs the shared month frame in its Prepare mode, passing one text as both captions.
 */
#include "insurance_month/windows/insure_month_prepare.h"

TfrmInsureMonthPrePare::TfrmInsureMonthPrePare(QWidget* parent)
    : TfrmInsureMonthFrame(monthlist::FrameWindow::Prepare, QStringLiteral("每月保险上报数据准备"),
                           QStringLiteral("每月保险上报数据准备"), parent)
{
}
