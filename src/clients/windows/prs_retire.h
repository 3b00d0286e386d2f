#pragma once
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TDateEdit;
class TQueryDataSet;

// "人员退休登记": the persons of retirement age, their registration with the
// materials handed in, and the undo of a registration.
class TfrmPrsRetire : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsRetire(QWidget* parent = nullptr);

    // tab "人员退休登记"
    QComboBox* bbSex = nullptr;
    QLineEdit *edtAge = nullptr, *edtUnitName = nullptr, *edtUnitID = nullptr, *edtPrsName = nullptr, *edtPrsCode = nullptr;
    QPushButton *btnSelectUnit = nullptr, *btnFind = nullptr, *cxButton1 = nullptr;
    TQueryDataSet* qryCandidates = nullptr;
    TDataGrid* cxGridCandidates = nullptr;
    QTreeWidget* tvArch = nullptr;
    TDateEdit* edtRemarkDate = nullptr;
    QLineEdit* edtRemark = nullptr;
    // tab "已登记退休人员列表" (the register: ADOQuery and cxGrid)
    QLineEdit *edtUnitName1 = nullptr, *edtUnitID1 = nullptr, *edtPrsName1 = nullptr, *edtTheMonth = nullptr;
    QPushButton *btnSelectUnit1 = nullptr, *btnSearch2 = nullptr;
    TDataGrid* cxGridArch = nullptr;   // 档案信息 of the current registration

    void LoadArchTypeTree();

public Q_SLOTS:
    void btnFindClick();
    void cxButton1Click();
    void btnSearch2Click();
    void bbRefreshClick() override;   // 撤销

protected:
    void FormShow() override;
};

// "人员退休查询": the standing registrations; what is shown is printed.
class TfrmPrsRetireSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsRetireSearch(QWidget* parent = nullptr);

    QLineEdit *edtUnitName1 = nullptr, *edtUnitID1 = nullptr, *edtPrsName1 = nullptr, *edtPrsCode = nullptr;
    QComboBox* cmbChargeBy = nullptr;
    TDateEdit *edtByDate1 = nullptr, *edtByDate2 = nullptr;
    QPushButton* btnSelectUnit = nullptr;
    TDataGrid* cxGridArch = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;

private:
    void print(bool design);
};
