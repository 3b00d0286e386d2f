#pragma once
#include "insurance/windows/month_register_window.h"

// "社保基数变更确认": submitted base changes of a kind and month, confirmed
// (the person and the month row take the new base) or refused with the
// reason typed in the row.
class TfrmInsureMonthChangeBasicConfirm : public TfrmMonthRegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthChangeBasicConfirm(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbOKClick();   // 确认
    void tbNoClick();   // 不成功 (A04: 撤销申请)

protected:
    // coupled: the A04 window, where the coupled contribution's base
    // follows the kind's and rows go back under 撤销申请.
    TfrmInsureMonthChangeBasicConfirm(bool coupled, QWidget* parent);
    Shape WindowShape() const override;
    void FormCreate() override;

private:
    bool m_coupled = false;
};

class TfrmInsureA04MonthChangeBasicConfirm : public TfrmInsureMonthChangeBasicConfirm
{
    Q_OBJECT
public:
    explicit TfrmInsureA04MonthChangeBasicConfirm(QWidget* parent = nullptr) : TfrmInsureMonthChangeBasicConfirm(true, parent) {}
};

// "社保每月基数变更反确认": confirmed base changes; the current one is
// reversed to its former base while the client's month is not submitted.
class TfrmInsureMonthChangeBasicConfirmNo : public TfrmMonthRegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthChangeBasicConfirmNo(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbOKClick();   // 反确认

protected:
    TfrmInsureMonthChangeBasicConfirmNo(bool coupled, QWidget* parent);
    Shape WindowShape() const override;
    void FormCreate() override;

private:
    bool m_coupled = false;
};

class TfrmInsureA04MonthChangeBasicConfirmNo : public TfrmInsureMonthChangeBasicConfirmNo
{
    Q_OBJECT
public:
    explicit TfrmInsureA04MonthChangeBasicConfirmNo(QWidget* parent = nullptr)
        : TfrmInsureMonthChangeBasicConfirmNo(true, parent)
    {
    }
};
