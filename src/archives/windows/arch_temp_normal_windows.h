#pragma once
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "人员档案临时转正规": candidates on page 0 with the application's reason and
// remark; the filer's pending applications on page 1, their reason and
// remark edited in place (修改保存) and withdrawn (撤销申请).
class TfrmPrsArchTempToNormal : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsArchTempToNormal(QWidget* parent = nullptr);

    QLineEdit *edtUnitName1 = nullptr, *edtUnitID1 = nullptr, *cxButtonEdit3 = nullptr;
    QLineEdit *edtPrsName = nullptr, *edtCurUnitName = nullptr, *edtRemark = nullptr;
    QComboBox* cmbZCReason = nullptr;
    QPushButton *btnFind = nullptr, *cxButton1 = nullptr;
    TQueryDataSet* qryCandidates = nullptr;
    TDataGrid* cxGridCandidates = nullptr;
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    QPushButton* btnSearch = nullptr;

public Q_SLOTS:
    void btnFindClick();
    void cxButton1Click();
    void btnSearchClick();
    void bbSaveClick() override;      // 修改保存
    void bbRefreshClick() override;   // 撤销申请

protected:
    void FormShow() override;

private:
    void pickUnit();
    void showCurrent(int row);
};

// "人员档案临时转正规确认": every pending application, confirmed (转出确认) or
// withdrawn (撤销申请), printed through the generic print window.
class TfrmPrsArchTempToNormalConfirm : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsArchTempToNormalConfirm(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    QPushButton* btnSearch = nullptr;
    TQueryDataSet* qryPrint = nullptr;

public Q_SLOTS:
    void btnSearchClick();
    void bbSaveClick() override;      // 转出确认
    void bbRefreshClick() override;   // 撤销申请
    void bbPrintClick() override;
    void pbbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;
    void pbbPrintInitClick() override;

protected:
    void FormShow() override;

private:
    void print(int mode);
};
