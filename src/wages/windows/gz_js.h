#pragma once
#include "wages/logic/wage_workbench.h"
#include "wages/windows/wage_bench.h"

class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDataGrid;
class TGridRowGuard;

// "工资导入与计算": the wage lists of the clients whose wages the agency
// pays. Choose a client and one of its unsubmitted lists; import, correct
// rows in place, add or remove persons, take over the insurance month's
// fees, calculate, settle negative net pay, keep the change register and
// submit. `edtType` "GZ" (or "BX") is the wage-only mode.
class TfrmGZJS : public TfrmWageBench
{
    Q_OBJECT
public:
    explicit TfrmGZJS(QWidget* parent = nullptr);

    QLabel* lblNewUnit = nullptr;
    QTabWidget* PageControl1 = nullptr;   // 单位费用汇总, 人员增减变化
    TDataGrid* cxGridUnitFee = nullptr;
    QWidget* tabChange = nullptr;
    QRadioButton* rad_prs = nullptr;
    QRadioButton* rad_kind[6] = {};
    TDataGrid* cxGridChange = nullptr;
    QPushButton *btnAdd = nullptr, *btnDel = nullptr, *btnSave = nullptr;
    QWidget* pnlOptions = nullptr;
    QTabWidget* PageControl2 = nullptr;   // 正常工资, 负数工资
    TDataGrid* cxGridLiu = nullptr;
    TDataGrid* cxGridLiuF = nullptr;
    QPushButton *btnDelPrs = nullptr, *btnAddPrs = nullptr, *btnInsureBK = nullptr, *btnInsureFee = nullptr;
    QAction* bbUpdateBase = nullptr;   // "更新列值"
    QMenu* PopupMenu1 = nullptr;
    QAction* N2 = nullptr;   // "新单位的保险增减变化生成"

    Q_INVOKABLE void ApplyTypeMode();
    void LoadUnitList();
    void cxGridUnitCellClick(int row);
    void LoadWageLists(const QString& unitId);
    // Shows the current list's rows; the held edits are settled first, and
    // when that is refused the list goes back to the row whose rows are
    // shown (false).
    bool LoadListDetail();
    void refresh();
    void dxBarButton3Click() override;   // 导入
    void dxBarButton13Click() override;  // 费用计算
    void dxBarButton14Click() override;  // 单位汇总计算
    void barsubmitClick() override;
    void dxBarButton1Click() override;   // 删除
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
    // "更新列值": one column of the list's rows set to one value.
    void bbUpdateBaseClick();
    // "打印": 分汇总打印, 总汇总打印, 工资表打印, 工资条打印, 汇总设计, 工资表设计, 工资条设计
    enum class PrintItem { SubSummary, Summary, Table, Slip, SummaryDesign, TableDesign, SlipDesign };
    void PrintClick(PrintItem item);

protected:
    TfrmGZJS(wagebench::Bench bench, QWidget* parent);
    void FormShow() override;

    bool FullMode() const;
    // The guard of a list.
    bool NeedList();
    // The guards of a calculation and its question.
    bool ReadyToCalculate();
    // Writes the held edits of the editable grids; false (the refusal
    // shown, the edits kept) when they were not written.
    bool PostEdits();
    std::vector<TDataGrid*> EditGrids() const override;
    void Show(const wagebench::Outcome& o);
    QString ChosenKind() const;
    // Runs the import dialog of the bench.
    virtual void RunImport();

    wagebench::Bench m_bench;

private:
    // The editable grids write their rows through the list's guard.
    TGridRowGuard* m_rowGuard = nullptr;
    TGridRowGuard* m_feeGuard = nullptr;
    TGridRowGuard* m_changeGuard = nullptr;
    QRadioButton* m_shownKind = nullptr;   // the kind whose changes are shown
    // Takes over the month's figures of the list's persons after the question; `fetch` does it.
    void FetchForRows(const QString& question, wagebench::Outcome (*fetch)(const QString&));
    // The client's persons the picker chose (none: empty).
    QStringList PickPersons();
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
