#pragma once
#include "insurance_month/windows/insure_month_frame.h"

// "<kind>每月保险明细查询": a month's insured persons, adds, removes, back
// payments and base changes of a client clicked in the list (the confirmed
// changes) or of a client insurance code and sub-type (every row with its
// state), read-only, each tab exported.
class TfrmInsureMonthDataSearch : public TfrmInsureMonthFrame
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthDataSearch(QWidget* parent = nullptr);
};

// The same of kind A04 with the coupled contribution: active clients only,
// and the confirmed changes without a state on both loads.
class TfrmInsureA04MonthDataSearch : public TfrmInsureMonthFrame
{
    Q_OBJECT
public:
    explicit TfrmInsureA04MonthDataSearch(QWidget* parent = nullptr);
};
