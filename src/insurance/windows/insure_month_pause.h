#pragma once
#include "insurance/windows/month_register_window.h"

// "社保暂停登记": pauses of a kind and month registered from persons or a
// spreadsheet of identity numbers, put in force or deleted.
class TfrmInsureMonthPause : public TfrmMonthRegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthPause(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbAddClick();       // 新加人员
    void tbImportClick();    // 导入
    void tbOKClick();        // 确定
    void tbCancelClick();    // 撤销

protected:
    Shape WindowShape() const override;
    void FormCreate() override;
};

// "社保暂停浏览": every pause of the month.
class TfrmInsureMonthPauseBrower : public TfrmMonthRegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthPauseBrower(QWidget* parent = nullptr);

protected:
    Shape WindowShape() const override;
    void FormCreate() override;
};

// "社保暂停解除": pauses in force; the current one is lifted while the
// client's month is not submitted.
class TfrmInsureMonthPauseConfirmNo : public TfrmMonthRegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthPauseConfirmNo(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbOKClick();   // 解除

protected:
    Shape WindowShape() const override;
    void FormCreate() override;
};
