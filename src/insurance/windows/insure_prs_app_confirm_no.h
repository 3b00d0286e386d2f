#pragma once
#include "insurance/windows/insure_prs_app_confirm.h"

// The reversal window: the confirmed rows of a kind; 撤销变动确认 returns
// the ticked ones to the confirmation window.
class TfrmInsurePrsAppConfirmNo : public TfrmInsurePrsAppConfirm
{
    Q_OBJECT
public:
    explicit TfrmInsurePrsAppConfirmNo(QWidget* parent = nullptr) : TfrmInsurePrsAppConfirm(true, parent) {}
};

// The A04 reversal: the coupled contribution's flag goes back with the kind's.
class TfrmInsureA04PrsAppConfirmNo : public TfrmInsurePrsAppConfirm
{
    Q_OBJECT
public:
    explicit TfrmInsureA04PrsAppConfirmNo(QWidget* parent = nullptr) : TfrmInsurePrsAppConfirm(true, parent, true) {}
};
