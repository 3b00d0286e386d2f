#pragma once
#include "accounts/windows/unit_month_kpi_grid.h"
#include "accounts/windows/kpi_create_form.h"

class TGridRowGuard;

class QComboBox;
class QLineEdit;
class QPushButton;

// 每月数据生成: the month's rows of the clients made from the register
// (初始化), their figures computed for the clients shown (全部生成) or the
// current one (单个生成), typed figures saved, and the month's register of
// added and removed clients on its own tab.
class TfrmUnitMonthKPICreate : public TKpiCreateForm
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthKPICreate(QWidget* parent = nullptr);

    QLineEdit* edtUnitID = nullptr;
    kpigrid::BandBoxes bandBoxes;
    QWidget* tabChange = nullptr;
    TDataGrid* cxGrid2 = nullptr;
    TQueryDataSet* ADOQuery2 = nullptr;
    QLineEdit *edtUnitName1 = nullptr, *edtUnitID1 = nullptr;
    QComboBox* cmbChangeType = nullptr;
    QPushButton *btnAdd = nullptr, *btnDel = nullptr;

    void LoadMonthRows() override;

public Q_SLOTS:
    void bbSearchClick() override;    // 初始化
    void bbSaveClick() override;      // 全部生成
    void bbDelClick() override;       // 单个生成
    void bbFilterClick() override;    // 计算期末
    void bbRefreshClick() override;   // 保存
    void btnAddClick();
    void btnDelClick();

private:
    bool showMonthRows();
    // the grid's typed figures go through the month's rows' key
    TGridRowGuard* m_rowGuard = nullptr;
    bool m_openingOpen = false;
    QString m_shownMonth;   // the month field when the rows shown were read
};
