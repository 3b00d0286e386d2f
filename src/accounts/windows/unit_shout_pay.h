#pragma once
#include "accounts/windows/account_widgets.h"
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

// The dialogs over a row of the planned list: the row's keys (hidden), the
// client, the month, the side (the row's, fixed) and the amount due on top;
// each dialog adds its own rows under them.
class TfrmShoutPayEntry : public TfrmMaintenForm
{
    Q_OBJECT
public:
    QLineEdit *edtID, *edtUnitID, *edtWageListID, *edtFeeType, *edtUnitName, *edtFeeMonth, *edtFee, *edtFactFee, *edtDiffFee,
        *edtDiffReason, *edtFeeDate, *edtFeePrs, *edtMemo;
    QComboBox* cmbType;
    QRadioButton *rad_In, *rad_Out;
    QLabel* lblFee;

    // The row of `list`: its keys, side and month; the client as chosen in
    // the list window; the operator.
    void TakeRow(const TQueryDataSet* list, int row, const QLineEdit* unitId, const QLineEdit* unitName);

protected:
    TfrmShoutPayEntry(QWidget* parent, const QString& caption, const QString& page);
    TEntryLayout m_entry;
};

// "收付费用登记": settles one row.
class TfrmUnitShoutPayMainten : public TfrmShoutPayEntry
{
    Q_OBJECT
public:
    explicit TfrmUnitShoutPayMainten(QWidget* parent = nullptr);

    QLabel* lblFactFee;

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

// "收付差额费用处理": handles the difference of a settled row.
class TfrmUnitShoutPayDiffMainten : public TfrmShoutPayEntry
{
    Q_OBJECT
public:
    explicit TfrmUnitShoutPayDiffMainten(QWidget* parent = nullptr);

    void ApplySide();

public Q_SLOTS:
    void bbSaveClick() override;
};
