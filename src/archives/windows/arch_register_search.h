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

// The query window of an archive register across client companies and
// operators: the conditions of its register, the result grid (with the
// person-materials pop-up where the register has one), print of the shown
// rows and export.
class TfrmArchRegisterSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    TfrmArchRegisterSearch(archreg::TRegisterKind kind, QWidget* parent = nullptr);

    QLineEdit *edtUnitName1 = nullptr, *edtUnitID1 = nullptr, *edtPrsName1 = nullptr;
    QPushButton* btnSelectUnit = nullptr;
    QComboBox* cmbChargeBy = nullptr;                                 // not for temporary archives
    TDateEdit *edtBeginDate1 = nullptr, *edtEndDate1 = nullptr;       // the filing: contract start
    TDateEdit *edtjsdate1 = nullptr, *edtjsdate2 = nullptr;           // the filing: contract end
    TDateEdit *edtByDate1 = nullptr, *edtByDate2 = nullptr;           // registration (transfer) date
    QToolButton* cxPopupEdit1 = nullptr;                              // "档案信息：" (not for the filing)
    QTreeWidget* tvArch1 = nullptr;
    TQueryDataSet* qryPrint = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;
    void cxPopupEdit1Click();

private:
    void print(bool design);
    archreg::TRegisterKind m_kind;
    QString m_layout;
};

// "招工备案结业名册" (the roster query).
class TfrmPrsWorkConfirmSearch : public TfrmArchRegisterSearch
{
    Q_OBJECT
public:
    explicit TfrmPrsWorkConfirmSearch(QWidget* parent = nullptr)
        : TfrmArchRegisterSearch(archreg::TRegisterKind::WorkConfirm, parent) {}
};

// "档案转入" (the transfer-in query).
class TfrmPrsArchLoadSearch : public TfrmArchRegisterSearch
{
    Q_OBJECT
public:
    explicit TfrmPrsArchLoadSearch(QWidget* parent = nullptr)
        : TfrmArchRegisterSearch(archreg::TRegisterKind::ArchLoad, parent) {}
};

// "临时档案登记查询".
class TfrmPrsArchTempSearch : public TfrmArchRegisterSearch
{
    Q_OBJECT
public:
    explicit TfrmPrsArchTempSearch(QWidget* parent = nullptr)
        : TfrmArchRegisterSearch(archreg::TRegisterKind::ArchTemp, parent) {}
};

// "人员招工备案统计": the filings per client company.
class TfrmPrsWorkConfirmStat : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsWorkConfirmStat(QWidget* parent = nullptr);

    QLineEdit *edtUnitName1 = nullptr, *edtUnitID1 = nullptr, *edtdeptname = nullptr, *edtdeptid = nullptr;
    QPushButton *btnSelectUnit = nullptr, *btnSelectDept = nullptr;
    TDateEdit *edtjzdate1 = nullptr, *edtjzdate2 = nullptr;
    QRadioButton *rbAll = nullptr, *rbDispatch = nullptr, *rbOutsource = nullptr;
    QComboBox *edtUnitSource = nullptr, *cmbChargeBy = nullptr;

    void FormShow() override;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
};
