#pragma once
#include "forms/base/base_form.h"
#include "wages/logic/post_desk.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDataGrid;
class TQueryDataSet;

// 工资后台管理: the clerk picks a client with approved lists, looks a list
// over (persons, fee rows, changes, back payments, negative wages), hands
// negative wages to finance, withdraws the approval or posts the list. The
// hidden edtType holds the mode ("GZ": wages and income tax only).
class TfrmGZupdate : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmGZupdate(QWidget* parent = nullptr);

    // the client list
    QLineEdit* edtselectunitname = nullptr;
    QToolButton* Image1 = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    TQueryDataSet* ADOQueryUnitList = nullptr;
    // the chosen client and its lists
    QLineEdit *edtUnitID = nullptr, *edtunitname = nullptr, *edtTieShui = nullptr;
    QLineEdit* edtType = nullptr;   // hidden: the mode
    TDataGrid* cxGridDBTableView3 = nullptr;
    TQueryDataSet* ADOQueryGZ = nullptr;
    QLabel* lblTip = nullptr;
    // the list's details
    QTabWidget* cxPageControl1 = nullptr;
    TDataGrid* grdUnit = nullptr;                 // 单位费用汇总
    TQueryDataSet* ADOQueryunit = nullptr;
    TDataGrid* grdChangePrs = nullptr;            // 人员增减变化
    TQueryDataSet* ADOQueryliuchangePrs = nullptr;
    TDataGrid* grdChange = nullptr;               // 保险增减变化
    TQueryDataSet* ADOQueryliuchange = nullptr;
    TDataGrid* grdChangeBK = nullptr;             // 保险补交
    TQueryDataSet* ADOQueryliuChangeBK = nullptr;
    QRadioButton* rad_prs = nullptr;              // the back office's plain person changes
    QRadioButton* rad_Prs[6] = {};                // rad_A01Prs .. rad_A06Prs
    QRadioButton* rad_BK[6] = {};                 // rad_A01BK .. rad_A06BK
    QPushButton *btnAdd = nullptr, *btnDel = nullptr, *btnSave = nullptr;
    QTabWidget* cxPageControl2 = nullptr;
    TDataGrid* cxTableView = nullptr;             // 正常工资 / 正常保险
    TQueryDataSet* ADOQueryliu = nullptr;
    TDataGrid* cxGridDBBandedTableView1 = nullptr;   // 负数工资
    TQueryDataSet* ADOQueryliuF = nullptr;
    QPushButton* btnToCW = nullptr;

    QToolBar* dxBarManager1 = nullptr;
    QAction *dxBarButton1 = nullptr, *barNoSubmit = nullptr, *barClose = nullptr;

    bool BackOffice() const { return m_desk == postdesk::Desk::BackOffice; }

public Q_SLOTS:
    void ApplyTypeMode();
    void LoadUnitList();
    void LoadWageLists(const QString& unitId);
    virtual void LoadWageListDetail();
    void RefreshUnitList();
    void cxGridUnitCellClick(int row);
    void cxGridListCellClick(int row);
    void radPrsClick();
    void radBKClick();
    virtual void dxBarButton1Click();
    void barNoSubmitClick();
    void btnToCWClick();
    void btnAddClick();
    void btnDelClick();
    void btnSaveClick();

protected:
    TfrmGZupdate(postdesk::Desk desk, QWidget* parent);
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    QString currentListId() const;
    QString checkedKind(QRadioButton* const (&buttons)[6]) const;
    void loadKindChanges();

    postdesk::Desk m_desk;
    bool m_opened = false;   // the back office's client list after its first filter
};

// 保险后台管理: the same window for clients whose wages the agency does not
// pay: their lists submitted by the workbench, their person changes edited
// before posting, and their own posting.
class TfrmGZupdate_BX : public TfrmGZupdate
{
    Q_OBJECT
public:
    explicit TfrmGZupdate_BX(QWidget* parent = nullptr);
};
