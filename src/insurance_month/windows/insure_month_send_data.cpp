/*
 * Runs the shared send frame in Send mode, passing one text as both captions.
 */
#include "insurance_month/windows/insure_month_send_data.h"

TfrmInsureMonthSendData::TfrmInsureMonthSendData(QWidget* parent)
    : TfrmInsureMonthSendFrame(monthsend::SendWindow::Send, QStringLiteral("每月保险数据上报"), QStringLiteral("每月保险数据上报"), parent)
{
}
