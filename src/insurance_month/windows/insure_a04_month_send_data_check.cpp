/*
 * Passes the shared send frame the A04Check value and two texts; behaviour is inherited.
 */
#include "insurance_month/windows/insure_a04_month_send_data_check.h"

TfrmInsureA04MonthSendDataCheck::TfrmInsureA04MonthSendDataCheck(QWidget* parent)
    : TfrmInsureMonthSendFrame(monthsend::SendWindow::A04Check, QStringLiteral("每月保险数据核对"), QStringLiteral("每月保险费用核对确认"), parent)
{
}
