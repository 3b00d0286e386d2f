/*
 * Runs the shared send frame in Check mode, where the change tabs get a state column.
 */
#include "insurance_month/windows/insure_month_send_data_check.h"

TfrmInsureMonthSendDataCheck::TfrmInsureMonthSendDataCheck(QWidget* parent)
    : TfrmInsureMonthSendFrame(monthsend::SendWindow::Check, QStringLiteral("每月保险数据核对"), QStringLiteral("每月保险费用核对确认"), parent)
{
}
