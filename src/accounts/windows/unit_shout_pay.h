#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "计划收付款列表": a client's open receivables or payables from a month on,
// settled one by one in "收付费用登记" or in a batch (批量登记).
class TfrmUnitShoutPay : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnitShoutPay(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtFeeMonth = nullptr;
    QRadioButton *radShoutRecv = nullptr, *radShoutPay = nullptr;
    QAction* dxBarLargeButton1 = nullptr;   // 批量登记

    bool Receivable() const;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbEditClick() override;
    void dxBarLargeButton1Click();
    void edtUnitNamePropertiesButtonClick();

protected:
    void FormCreate() override;
};

// "收付费用登记": settles one row.
class TfrmUnitShoutPayMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUnitShoutPayMainten(QWidget* parent = nullptr);

    QLineEdit *edtID, *edtUnitID, *edtWageListID, *edtFeeType, *edtUnitName, *edtFeeMonth, *edtFee, *edtDiffFee, *edtFactFee,
        *edtDiffReason, *edtFeeDate, *edtFeePrs, *edtMemo;
    QComboBox* cmbType;
    QRadioButton *rad_In, *rad_Out;
    QLabel *lblFee, *lblFactFee;

    // The labels follow the side.
    void ApplySide();

public Q_SLOTS:
    void bbSaveClick() override;
    void edtFactFeeChange();
};

// "单位应收应付差额列表": a client's settled rows whose difference waits
// to be handled in "收付差额费用处理".
class TfrmUnitShoutPayDiff : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnitShoutPayDiff(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbEditClick() override;
    void edtUnitNamePropertiesButtonClick();

protected:
    void FormCreate() override;
};

class TfrmUnitShoutPayDiffMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUnitShoutPayDiffMainten(QWidget* parent = nullptr);

    QLineEdit *edtID, *edtUnitID, *edtWageListID, *edtFeeType, *edtUnitName, *edtFeeMonth, *edtFee, *edtFactFee, *edtDiffFee,
        *edtDiffReason, *edtFeeDate, *edtFeePrs, *edtMemo;
    QComboBox* cmbType;
    QRadioButton *rad_In, *rad_Out;
    QLabel* lblFee;

    void ApplySide();

public Q_SLOTS:
    void bbSaveClick() override;
};
