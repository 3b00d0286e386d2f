/*
 * Runs the shared month frame in its ListNo mode, with captions for reversing bookings.
 */
#include "insurance_month/windows/insure_month_list_no.h"

TfrmInsureMonthListNo::TfrmInsureMonthListNo(QWidget* parent)
    : TfrmInsureMonthFrame(monthlist::FrameWindow::ListNo, QStringLiteral("每月保险人员反记账"),
                           QStringLiteral("每月保险费用反记账"), parent)
{
}
