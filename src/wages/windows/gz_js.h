#pragma once
#include "forms/base/base_form.h"
#include "wages/logic/wage_workbench.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDataGrid;
class TQueryDataSet;

// "工资导入与计算": the wage lists of the clients whose wages the agency
// pays. Choose a client and one of its unsubmitted lists; import, correct
// rows in place, add or remove persons, take over the insurance month's
// fees, calculate, settle negative net pay, keep the change register and
// submit. `edtType` "GZ" (or "BX") is the wage-only mode.
class TfrmGZJS : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmGZJS(QWidget* parent = nullptr);

    QLineEdit* edtselectunitname = nullptr;
    QToolButton* Image1 = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    TQueryDataSet* ADOQueryUnitList = nullptr;
    TDataGrid* cxGridGZ = nullptr;
    TQueryDataSet* ADOQueryGZ = nullptr;
    QLineEdit *edtUnitID = nullptr, *edtunitname = nullptr, *edtTieShui = nullptr, *edtType = nullptr;
    QLabel* lblNewUnit = nullptr;
    QTabWidget* PageControl1 = nullptr;   // 单位费用汇总, 人员增减变化
    TDataGrid* cxGridUnitFee = nullptr;
    TQueryDataSet* ADOQueryunit = nullptr;
    QWidget* tabChange = nullptr;
    QRadioButton* rad_prs = nullptr;
    QRadioButton* rad_kind[6] = {};
    TDataGrid* cxGridChange = nullptr;
    TQueryDataSet* ADOQueryliuchange = nullptr;
    QPushButton *btnAdd = nullptr, *btnDel = nullptr, *btnSave = nullptr;
    QWidget* pnlOptions = nullptr;
    QCheckBox *chkInsure = nullptr, *chkSDS = nullptr, *chkFactWage = nullptr;
    QTabWidget* PageControl2 = nullptr;   // 正常工资, 负数工资
    TDataGrid* cxGridLiu = nullptr;
    TQueryDataSet* ADOQueryliu = nullptr;
    TDataGrid* cxGridLiuF = nullptr;
    TQueryDataSet* ADOQueryliuF = nullptr;
    QPushButton *btnDelPrs = nullptr, *btnAddPrs = nullptr, *btnInsureBK = nullptr, *btnInsureFee = nullptr;
    QPushButton *btnToCW = nullptr, *btnTOLastMonth = nullptr, *cxButton1 = nullptr;
    QComboBox *cmbSubUnitName = nullptr, *cmbDeptName = nullptr;
    QLineEdit* edtPrsName = nullptr;
    QLabel* lblTip = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;
    QToolBar* dxBarManager1 = nullptr;
    QAction *dxBarButton3 = nullptr, *dxBarButton13 = nullptr, *dxBarButton14 = nullptr, *barsubmit = nullptr,
            *dxBarButton1 = nullptr, *barClose = nullptr;
    // "打印": 分汇总打印, 总汇总打印, 工资表打印, 工资条打印, 汇总设计, 工资表设计, 工资条设计
    QAction *dxBarButton8 = nullptr, *dxBarButton15 = nullptr, *dxBarButton6 = nullptr, *dxBarButton12 = nullptr,
            *dxBarButton9 = nullptr, *dxBarButton10 = nullptr, *dxBarButton16 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N2 = nullptr;   // "新单位的保险增减变化生成"

    Q_INVOKABLE void ApplyTypeMode();
    void LoadUnitList();
    void cxGridUnitCellClick(int row);
    void LoadWageLists(const QString& unitId);
    void LoadListDetail();
    void refresh();
    void FilterRows();
    void dxBarButton3Click();   // 导入
    void dxBarButton13Click();  // 费用计算
    void dxBarButton14Click();  // 单位汇总计算
    void barsubmitClick();
    void dxBarButton1Click();   // 删除
    void btnAddPrsClick();
    void btnDelPrsClick();
    void btnInsureFeeClick();
    void btnInsureBKClick();
    void Settle(wagebench::Settlement kind);
    void rad_prsClick();
    void btnAddClick();
    void btnDelClick();
    void btnSaveClick();
    void N2Click();
    enum class PrintItem { SubSummary, Summary, Table, Slip, SummaryDesign, TableDesign, SlipDesign };
    void PrintClick(PrintItem item);

protected:
    TfrmGZJS(wagebench::Bench bench, QWidget* parent);
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    bool FullMode() const;
    QString ListId() const;
    QString ListValue(const QString& field) const;
    // The guards: a client, the gross-up rate, a list, in this order.
    bool NeedUnit();
    bool NeedList();
    void PostEdits();
    void Show(const wagebench::Outcome& o);
    QString ChosenKind() const;
    // Runs the import dialog of the bench.
    virtual void RunImport();

    wagebench::Bench m_bench;
    QString m_layoutName;
};

// "保险导入与计算": the insurance-only twin (no tax, net pay or settlements).
class TfrmGZJS_BX : public TfrmGZJS
{
    Q_OBJECT
public:
    explicit TfrmGZJS_BX(QWidget* parent = nullptr);

protected:
    void RunImport() override;
};
