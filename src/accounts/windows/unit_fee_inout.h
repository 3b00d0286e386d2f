#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "单位帐户管理": a client's fee account in two modes, 代收代缴 with its
// opening amount and running balance, and 服务费收入; entries added,
// changed, deleted and submitted to finance.
class TfrmUnitFeeInOut : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnitFeeInOut(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtFeeMonth = nullptr;
    QRadioButton *rad_fee = nullptr, *rad_manage = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbAddClick() override;
    void bbEditClick() override;
    void bbDelClick() override;
    void bbSelectClick() override;   // 提交
    void edtUnitNamePropertiesButtonClick();

protected:
    void FormCreate() override;

private:
    // The current entry's row, after the checks the three actions share; -1 when refused.
    int entryRow(bool needClient);
};

// "往来帐登记": an entry of the account.
class TfrmUnitFeeInOutMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUnitFeeInOutMainten(QWidget* parent = nullptr);

    QLineEdit *edtID, *edtUnitID, *edtFeeType, *edtDYFeeID, *edtUnitName, *edtDYFee, *edtFee, *edtFeeDate, *edtFeeMonth, *edtFeePrs,
        *edtMemo;
    QComboBox *cmbFeeTypeCode, *cmbFeeType, *cmbType, *cmbAccountCode, *cmbAccountName;
    QRadioButton *rad_In, *rad_Out, *rad_OutSR;
    QLabel* lblDYFee;
    QPushButton* btnDYFee;
    QCheckBox* chkSubmit;
    std::function<void()> AfterSaved;   // the account window's refresh

    // Sets up the lists of the kind chosen (as a click on its button).
    void KindClick();
    // Fills the dialog once its opener has set it up: the defaults, and the
    // entry being changed.
    void Prepare();

public Q_SLOTS:
    void bbSaveClick() override;
    void edtDYFeePropertiesButtonClick();
};

// "单位费用计算列表" (picker): the client's open ledger rows of a fee type.
class TfrmUnitShoutPayList : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnitShoutPayList(QWidget* parent = nullptr);
    QLineEdit *edtUnitID = nullptr, *edtFeeType = nullptr;
    // Lists the client's open rows of the fee type.
    void Search();

protected:
    void FormCreate() override;
};

// "财务收费确认": submitted entries confirmed or sent back.
class TfrmUnitFeeInOutEffect : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnitFeeInOutEffect(QWidget* parent = nullptr);
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbSelectClick() override;   // 收费确认
    void bbDelClick() override;      // 撤销

protected:
    void FormCreate() override;
    void FormShow() override;
};
