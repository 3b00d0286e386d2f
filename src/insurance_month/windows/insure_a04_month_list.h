#pragma once
#include "insurance_month/windows/insure_month_frame.h"

// "<A04>每月保险费用汇总": the months of kind A04 with the coupled second
// contribution; the clients in state 正常; changes, back payments and base
// changes of the month shown once effective, and not holding the client back.
class TfrmInsureA04MonthList : public TfrmInsureMonthFrame
{
    Q_OBJECT
public:
    explicit TfrmInsureA04MonthList(QWidget* parent = nullptr);
};
