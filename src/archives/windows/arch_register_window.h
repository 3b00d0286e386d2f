#pragma once
#include "archives/logic/arch_register.h"
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class TDateEdit;
class TFilterPanel;

// The registration window of an archive register, configured per register:
// page 0 lists the candidates with the material picker tree and registers
// the selected ones; page 1 lists the registered rows with the
// person-materials pop-up, their undo, save and print.
class TfrmArchRegister : public TfrmSearchForm
{
    Q_OBJECT
public:
    TfrmArchRegister(archreg::TRegisterKind kind, QWidget* parent = nullptr);
    archreg::TRegisterKind Kind() const { return m_kind; }

    // page 0
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtPrsName = nullptr;
    TDateEdit *edtBeginDate = nullptr, *edtEndDate = nullptr;
    QPushButton *btnSelectUnit = nullptr, *btnFind = nullptr, *cxButton1 = nullptr;
    TQueryDataSet* qryCandidates = nullptr;
    TDataGrid* cxGridCandidates = nullptr;
    QTreeWidget* tvArch = nullptr;
    // page 1 (the register: ADOQuery and cxGrid)
    QLineEdit *edtUnitName1 = nullptr, *edtUnitID1 = nullptr, *edtPrsName1 = nullptr, *edtTheMonth = nullptr;
    QLineEdit* edtContractBeginDate = nullptr;   // the filing only
    TDateEdit* edtByTime = nullptr;              // the filing only
    QComboBox* cmbHKKind = nullptr;              // the filing only
    QRadioButton *rbGraduate = nullptr, *rbApproval = nullptr;   // the filing's roster choice
    QPushButton *btnSelectUnit1 = nullptr, *btnSearch2 = nullptr;
    QToolButton* cxPopupEdit1 = nullptr;   // "档案信息："
    QTreeWidget* tvArch1 = nullptr;
    TQueryDataSet* qryPrint = nullptr;

    void LoadArchTypeTree();

public Q_SLOTS:
    void btnFindClick();
    void cxButton1Click();
    void btnSearch2Click();
    void cxPopupEdit1Click();
    void bbRefreshClick() override;   // 撤销
    void bbSaveClick() override;
    void bbSaveAsClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;

protected:
    void FormShow() override;

private:
    void pickUnit();
    void pageChanged(int index);
    void print(bool design);
    archreg::TRegisterKind m_kind;
};

// "招工备案结业名册": recruitment filing (caption and roster switch to
// "招工备案审批名册" with 审批名册).
class TfrmPrsWorkConfirm : public TfrmArchRegister
{
    Q_OBJECT
public:
    explicit TfrmPrsWorkConfirm(QWidget* parent = nullptr) : TfrmArchRegister(archreg::TRegisterKind::WorkConfirm, parent) {}
};

// "档案调入": archive transfer-in.
class TfrmPrsArchLoad : public TfrmArchRegister
{
    Q_OBJECT
public:
    explicit TfrmPrsArchLoad(QWidget* parent = nullptr) : TfrmArchRegister(archreg::TRegisterKind::ArchLoad, parent) {}
};

// "临时档案登记": temporary archives.
class TfrmPrsArchTemp : public TfrmArchRegister
{
    Q_OBJECT
public:
    explicit TfrmPrsArchTemp(QWidget* parent = nullptr) : TfrmArchRegister(archreg::TRegisterKind::ArchTemp, parent) {}
};
