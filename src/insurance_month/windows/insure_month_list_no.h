#pragma once
#include "insurance_month/windows/insure_month_frame.h"

// "<kind>每月保险费用反记账": the booked clients of the month; reopening one
// takes its payable out of the ledger again.
class TfrmInsureMonthListNo : public TfrmInsureMonthFrame
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthListNo(QWidget* parent = nullptr);
};
