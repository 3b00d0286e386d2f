#pragma once
#include "insurance_month/windows/insure_month_send_frame.h"

// "<kind>每月保险费用核对确认": a locked code's month with every row's state, checked and unlocked.
class TfrmInsureMonthSendDataCheck : public TfrmInsureMonthSendFrame
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthSendDataCheck(QWidget* parent = nullptr);
};
