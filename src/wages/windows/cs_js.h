#pragma once
#include "forms/base/base_form.h"
#include "wages/logic/fee_calc.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDataGrid;
class TQueryDataSet;

// "测算3—费用计算": the fee calculation workbench. Choose a client and one
// of its unsubmitted lists; load it (测算2), calculate it, settle negative
// net wages, print it on the client's own layouts and submit it ("2") to
// the approval. `edtType` "GZ" or "BX" hides the change tab and the client
// back-payment columns.
class TfrmCSJS : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmCSJS(QWidget* parent = nullptr);

    // the clients
    QLineEdit* edtselectunitname = nullptr;
    QToolButton* Image1 = nullptr;
    QRadioButton *rad_All = nullptr, *rad_yes = nullptr, *rad_no = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    TQueryDataSet* ADOQueryUnitList = nullptr;
    QLineEdit* edtType = nullptr;
    // the client and its lists
    QLineEdit *edtunitname = nullptr, *edtUnitID = nullptr, *edtTieShui = nullptr;
    TDataGrid* cxGridGZ = nullptr;
    TQueryDataSet* ADOQueryGZ = nullptr;
    QCheckBox *chkInsure = nullptr, *chkSDS = nullptr, *chkFactWage = nullptr;
    QComboBox *cmbSubUnitName = nullptr, *cmbDeptName = nullptr;
    QLineEdit* edtPrsName = nullptr;
    QLabel* lblTip = nullptr;
    // the persons
    QTabWidget* cxPageControl2 = nullptr;   // 正常工资, 负数工资
    TDataGrid* cxTableView = nullptr;
    TQueryDataSet* ADOQueryliu = nullptr;
    TDataGrid* cxGridDBBandedTableView1 = nullptr;
    TQueryDataSet* ADOQueryliuF = nullptr;
    QPushButton *btnToCW = nullptr, *btnTOLastMonth = nullptr, *cxButton1 = nullptr;
    // the lower tabs
    QTabWidget* cxPageControl1 = nullptr;   // 单位费用汇总, 人员增减变化, 保险增减变化, 保险补缴, 基数变更
    TDataGrid* cxTableView1 = nullptr;
    TQueryDataSet* ADOQueryunit = nullptr;
    TDataGrid* cxGridDBTableView1 = nullptr;
    TQueryDataSet* ADOQueryliuchangePrs = nullptr;
    TDataGrid* cxGridDBTableView2 = nullptr;
    TQueryDataSet* ADOQueryliuchange = nullptr;
    TDataGrid* cxGridDBTableView4 = nullptr;
    TQueryDataSet* ADOQueryliuChangeBK = nullptr;
    TDataGrid* cxGridDBTableView5 = nullptr;
    TQueryDataSet* ADOQueryliuChangeBasic = nullptr;
    QRadioButton* rad_Prs[6] = {};
    QRadioButton* rad_BK[6] = {};
    QRadioButton* rad_ChangeBasic[6] = {};
    QProgressBar* cxProgressBar1 = nullptr;
    // the toolbar
    QToolBar* dxBarManager1 = nullptr;
    QAction *dxBarButton3 = nullptr, *dxBarButton2 = nullptr, *dxBarButton13 = nullptr, *dxBarButton14 = nullptr,
            *barsubmit = nullptr, *dxBarButton1 = nullptr, *barClose = nullptr;
    // "打印": 分汇总打印, 总汇总打印, 明细(一)打印, 明细(二)打印, 汇总设计, 明细(一)设计, 明细(二)设计
    QAction *dxBarButton8 = nullptr, *dxBarButton15 = nullptr, *dxBarButton6 = nullptr, *dxBarButton12 = nullptr,
            *dxBarButton9 = nullptr, *dxBarButton10 = nullptr, *dxBarButton16 = nullptr;

    Q_INVOKABLE void ApplyTypeMode();
    void edtselectunitnamePropertiesChange();
    void cxGridUnitCellClick(int row);
    void LoadWageLists();
    void LoadWageListDetail();
    void refresh();
    void cmbSubUnitNameClick();
    void rad_prsClick();
    void rad_A01BKClick();
    void rad_A01ChangeBasicClick();
    void dxBarButton3Click();    // 导入(&I)
    void dxBarButton2Click();    // 保存(S)
    void dxBarButton13Click();   // 费用计算
    void dxBarButton14Click();   // 单位汇总计算
    void barsubmitClick();
    void dxBarButton1Click();    // 删除(&D)
    void Settle(int which);      // 0 保险费转财务登记, 1 保险费公司先垫付, 2 差额费用公司先垫付
    enum class PrintItem { SubSummary, Summary, Detail1, Detail2, SummaryDesign, Detail1Design, Detail2Design };
    void PrintClick(PrintItem item);

    QString ListId() const;
    QString ListValue(const QString& field) const;
    // The pre-collection range of the current list as shown (typed or stored).
    QString ListRemark() const;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    // Runs the data load dialog; a test seam.
    virtual void RunImport();

private:
    bool NeedUnit();
    bool NeedList();
    bool NeedTieShui();
    // Writes the held edits of the grids (the list grid with its checks); false when one was refused.
    bool PostEdits(bool withListGrid);
    void Show(const feecalc::Outcome& o);
    QString CheckedKind(QRadioButton* const radios[6]) const;
    void openChanges(TQueryDataSet* ds, TDataGrid* grid, const QString& table, const QString& kind);

    QString m_layoutName;
    QString m_listRowRefusal;
};
