#pragma once
#include "insurance/windows/month_register_window.h"

class ModuleWindowRegistry;

// The back-payment windows of a kind and natural month: one window over the
// month-register base, configured by its role and by the coupled
// contribution of kind A04.
// - 申请: applied rows; 新加人员, 导入, 补缴区间 (the month count), 提交, 撤销.
// - 确认: submitted rows; edits held until 保存; 计算, 确认, 不成功 (A04:
//   撤销申请, fees typed).
// - 反确认: confirmed rows; the current one back to submitted while the
//   client's month is not booked.
// - 浏览: every row of the month with its state.
// - 查询: confirmed rows over a month range, by person and kind.
class TfrmInsureMonthBKWindow : public TfrmMonthRegisterWindow
{
    Q_OBJECT
public:
    enum class Role { Apply, Confirm, ConfirmNo, Browse, Search };
    TfrmInsureMonthBKWindow(Role role, bool coupled, QWidget* parent = nullptr);

    Role WindowRole() const { return m_role; }

public Q_SLOTS:
    void dxBarLargeButton1Click();   // 新加人员
    void bbAddClick();               // 导入
    void bbDelClick();               // 撤销
    void bbSubmitClick();            // 提交
    void bbEditClick();              // 保存
    void bbDetaledClick();           // 计算
    void bbSaveClick();              // 确认 / 反确认
    void bbNoAppClick();             // 不成功 / 撤销申请
    void cmbInsureTypeChange();      // the search window's kind

protected:
    Shape WindowShape() const override;
    void FormCreate() override;

private:
    void periodEdited(int row, int column);
    Role m_role;
    bool m_coupled;
    QStringList m_kinds;   // the search window's kinds, in the combo's order
};

// "社保每月补缴申请"
class TfrmInsureMonthBK : public TfrmInsureMonthBKWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthBK(QWidget* parent = nullptr) : TfrmInsureMonthBKWindow(Role::Apply, false, parent) {}
};

class TfrmInsureA04MonthBK : public TfrmInsureMonthBKWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureA04MonthBK(QWidget* parent = nullptr) : TfrmInsureMonthBKWindow(Role::Apply, true, parent) {}
};

// "社保每月补缴确认"
class TfrmInsureMonthBKConfirm : public TfrmInsureMonthBKWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthBKConfirm(QWidget* parent = nullptr) : TfrmInsureMonthBKWindow(Role::Confirm, false, parent) {}
};

class TfrmInsureA04MonthBKConfirm : public TfrmInsureMonthBKWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureA04MonthBKConfirm(QWidget* parent = nullptr) : TfrmInsureMonthBKWindow(Role::Confirm, true, parent) {}
};

// "社保每月补缴反确认", every kind
class TfrmInsureMonthBKConfirmNo : public TfrmInsureMonthBKWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthBKConfirmNo(QWidget* parent = nullptr) : TfrmInsureMonthBKWindow(Role::ConfirmNo, false, parent) {}
};

// "社保每月补缴浏览"
class TfrmInsureMonthBKBrower : public TfrmInsureMonthBKWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthBKBrower(QWidget* parent = nullptr) : TfrmInsureMonthBKWindow(Role::Browse, false, parent) {}
};

class TfrmInsureA04MonthBKBrower : public TfrmInsureMonthBKWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureA04MonthBKBrower(QWidget* parent = nullptr) : TfrmInsureMonthBKWindow(Role::Browse, true, parent) {}
};

// "保险每月补缴查询"
class TfrmInsureMonthBKSearch : public TfrmInsureMonthBKWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthBKSearch(QWidget* parent = nullptr) : TfrmInsureMonthBKWindow(Role::Search, false, parent) {}
};

void RegisterBackPayWindows(ModuleWindowRegistry& registry);
