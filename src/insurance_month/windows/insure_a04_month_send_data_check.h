#pragma once
#include "insurance_month/windows/insure_month_send_frame.h"

// The check window of kind A04: the submitted and confirmed rows only, without a state.
class TfrmInsureA04MonthSendDataCheck : public TfrmInsureMonthSendFrame
{
    Q_OBJECT
public:
    explicit TfrmInsureA04MonthSendDataCheck(QWidget* parent = nullptr);
};
