/*
 * Passes the shared send frame the A04Send value; all behaviour is inherited.
 */
#include "insurance_month/windows/insure_a04_month_send_data.h"

TfrmInsureA04MonthSendData::TfrmInsureA04MonthSendData(QWidget* parent)
    : TfrmInsureMonthSendFrame(monthsend::SendWindow::A04Send, QStringLiteral("每月保险数据上报"), QStringLiteral("每月保险数据上报"), parent)
{
}
