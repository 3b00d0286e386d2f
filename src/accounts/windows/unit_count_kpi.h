#pragma once
#include "forms/base/mainten_form.h"

class QLineEdit;
class QRadioButton;
class TDataGrid;
class TKpiConditions;

// The labour-dispatch counts of a month per department: the client and
// person counts and the money items at the beginning, of the changed
// clients, the further increase and at the end.
//
// 劳务派遣KPI数据生成 builds them from the month's summary (生成), takes the
// typed values and computes the ends (保存).
class TfrmUnitCountCreate : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUnitCountCreate(QWidget* parent = nullptr);

    TKpiConditions* conditions = nullptr;
    QLineEdit* edtMonth = nullptr;
    TDataGrid* cxGridCount = nullptr;   // the counts
    TDataGrid* cxGrid = nullptr;        // the money items, banded

    void refreshdata(const QString& month);

public Q_SLOTS:
    void bbSearchClick() override;   // 生成
    void bbSaveClick() override;     // 保存

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    bool m_shown = false;
};

// 每月单位费用汇总KPI: the counts over a range of months, per department and
// customer type, shown and printed.
class TfrmUnitCountSearch : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUnitCountSearch(QWidget* parent = nullptr);

    TKpiConditions* conditions = nullptr;
    QLineEdit *edtMonth = nullptr, *edtMonth1 = nullptr;
    QRadioButton *rad_1 = nullptr, *rad_2 = nullptr;
    TDataGrid* cxGridCount = nullptr;
    TDataGrid* cxGrid = nullptr;

    QString ReportName() const;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    bool m_shown = false;
};
