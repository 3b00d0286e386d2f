#pragma once
#include "insurance_month/windows/insure_month_frame.h"

// "<kind>每月保险上报数据准备": generates a client's month from the persons
// or from the posted fee calculation and shows it with the month's pending
// adds, removes, back payments and base changes.
class TfrmInsureMonthPrePare : public TfrmInsureMonthFrame
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthPrePare(QWidget* parent = nullptr);
};
