#pragma once
#include "insurance/windows/month_register_window.h"

// "社保基数变更申请": the entered base changes of a kind and month, added
// from persons or a spreadsheet of identity numbers, their fees computed,
// submitted or deleted.
class TfrmInsureMonthChangeBasic : public TfrmMonthRegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthChangeBasic(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbAddClick();       // 新加人员
    void tbImportClick();    // 导入
    void tbComputeClick();   // 计算
    void tbSubmitClick();    // 提交
    void tbCancelClick();    // 撤销

protected:
    Shape WindowShape() const override;
    void FormCreate() override;
};

// "社保基数变更浏览": every base change of the month with its state, by
// department.
class TfrmInsureMonthChangeBasicBrower : public TfrmMonthRegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthChangeBasicBrower(QWidget* parent = nullptr);

protected:
    Shape WindowShape() const override;
    void FormCreate() override;
};

// "保险基数变更查询": confirmed base changes over a month range, by person;
// the kinds offered are the operator's.
class TfrmInsureMonthChangeBasicSearch : public TfrmMonthRegisterWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthChangeBasicSearch(QWidget* parent = nullptr);

public Q_SLOTS:
    void cmbInsureTypeChange();

protected:
    Shape WindowShape() const override;
    void FormCreate() override;

private:
    QStringList m_kinds;   // the combo's kinds, in its order
};
