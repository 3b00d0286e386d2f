#pragma once
#include "insurance_month/windows/insure_month_send_frame.h"

// "<kind>每月保险数据上报": a client insurance code's month in five sets, printed, handed to the agencies' tools and locked.
class TfrmInsureMonthSendData : public TfrmInsureMonthSendFrame
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthSendData(QWidget* parent = nullptr);
};
