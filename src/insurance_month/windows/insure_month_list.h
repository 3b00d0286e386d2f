#pragma once
#include "insurance_month/windows/insure_month_frame.h"

// "<kind>每月保险费用汇总": the generated months of the clients, computed
// (one client or all listed), checked and booked as a payable. Every kind;
// a reported, unprocessed change, back payment or base change of the month
// holds the client back.
class TfrmInsureMonthList : public TfrmInsureMonthFrame
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthList(QWidget* parent = nullptr);
};
