#pragma once
#include <vector>
#include "wages/logic/fee_calc.h"
#include "wages/windows/wage_bench.h"

class QRadioButton;
class QTabWidget;
class TDataGrid;
class TGridRowGuard;
class TQueryDataSet;

// "测算3—费用计算": the fee calculation workbench. Choose a client and one
// of its unsubmitted lists; load it (测算2), calculate it, settle negative
// net wages, print it on the client's own layouts and submit it ("2") to
// the approval. `edtType` "GZ" or "BX" hides the change tab and the client
// back-payment columns.
class TfrmCSJS : public TfrmWageBench
{
    Q_OBJECT
public:
    explicit TfrmCSJS(QWidget* parent = nullptr);

    // the clients: all, those whose wages the agency pays, the others
    QRadioButton *rad_All = nullptr, *rad_yes = nullptr, *rad_no = nullptr;
    // the persons
    QTabWidget* cxPageControl2 = nullptr;   // 正常工资, 负数工资
    TDataGrid* cxTableView = nullptr;
    TDataGrid* cxGridDBBandedTableView1 = nullptr;
    // the lower tabs
    QTabWidget* cxPageControl1 = nullptr;   // 单位费用汇总, 人员增减变化, 保险增减变化, 保险补缴, 基数变更
    TDataGrid* cxTableView1 = nullptr;
    TDataGrid* cxGridDBTableView1 = nullptr;
    TQueryDataSet* ADOQueryliuchangePrs = nullptr;
    TDataGrid* cxGridDBTableView2 = nullptr;
    TDataGrid* cxGridDBTableView4 = nullptr;
    TQueryDataSet* ADOQueryliuChangeBK = nullptr;
    TDataGrid* cxGridDBTableView5 = nullptr;
    TQueryDataSet* ADOQueryliuChangeBasic = nullptr;
    QRadioButton* rad_Prs[6] = {};
    QRadioButton* rad_BK[6] = {};
    QRadioButton* rad_ChangeBasic[6] = {};
    // the toolbar: 保存(S) beside the shared items; "打印": 分汇总打印, 总汇总打印,
    // 明细(一)打印, 明细(二)打印, 汇总设计, 明细(一)设计, 明细(二)设计
    QAction* dxBarButton2 = nullptr;

    Q_INVOKABLE void ApplyTypeMode();
    void edtselectunitnamePropertiesChange();
    void cxGridUnitCellClick(int row);
    void LoadWageLists();
    // Shows the current list's rows; the held edits of the row grids are
    // settled first, and when that is refused the list goes back to the row
    // whose rows are shown (false).
    bool LoadWageListDetail();
    void refresh();
    void cmbSubUnitNameClick();
    void rad_prsClick();
    void rad_A01BKClick();
    void rad_A01ChangeBasicClick();
    void dxBarButton3Click() override;    // 导入(&I)
    void dxBarButton2Click();             // 保存(S)
    void dxBarButton13Click() override;   // 费用计算
    void dxBarButton14Click() override;   // 单位汇总计算
    void barsubmitClick() override;
    void dxBarButton1Click() override;    // 删除(&D)
    void Settle(int which);      // 0 保险费转财务登记, 1 保险费公司先垫付, 2 差额费用公司先垫付
    enum class PrintItem { SubSummary, Summary, Detail1, Detail2, SummaryDesign, Detail1Design, Detail2Design };
    void PrintClick(PrintItem item);

    // The pre-collection range of the current list as shown (typed or stored).
    QString ListRemark() const;

protected:
    void FormShow() override;
    // Runs the data load dialog; a test seam.
    virtual void RunImport();

private:
    bool NeedList();
    // The guards of a calculation, the list's pre-collection range and the question.
    bool ReadyToCalculate(QString* remark);
    // Writes the held edits of the grids (the list grid with its checks); false when one was refused.
    bool PostEdits(bool withListGrid);
    std::vector<TDataGrid*> EditGrids() const override;
    std::vector<TDataGrid*> RowGrids() const;
    void Show(const feecalc::Outcome& o);
    QString CheckedKind(QRadioButton* const radios[6]) const;
    void openChanges(TQueryDataSet* ds, TDataGrid* grid, const QString& table, const QString& kind);

    // the person and fee grids write their rows through the list's guard
    std::vector<TGridRowGuard*> m_rowGuards;
    TGridRowGuard* m_feeGuard = nullptr;
};
