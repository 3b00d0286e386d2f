#pragma once
#include "insurance_month/windows/insure_month_send_frame.h"

// The send window of kind A04: the coupled fees shown, the insurance month on the added and back-paid persons.
class TfrmInsureA04MonthSendData : public TfrmInsureMonthSendFrame
{
    Q_OBJECT
public:
    explicit TfrmInsureA04MonthSendData(QWidget* parent = nullptr);
};
