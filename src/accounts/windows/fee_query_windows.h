/*
 * Declares the windows that query fees and client accounts, plus one form that registers a use of
 * welfare money. The search forms each hold a TFeeQueryConditions widget for the shared conditions
 * and override bbSearchClick and bbSaveAsClick. The list forms override FormCreate and
 * bbSearchClick, and TfrmUnitFuliFeeOut also overrides bbAddClick. All of them rely on the base
 * forms to call these overrides.
 */
#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"
#include "forms/base/search_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TDateEdit;

// The shared conditions of the ledger and account queries: clients (several),
// specialist, department and a month range.
class TFeeQueryConditions : public QWidget
{
    Q_OBJECT
public:
    explicit TFeeQueryConditions(QWidget* parent, bool months = true);
    // Only the two month editors start as nullptr. The other pointers here, cmbChargeBy and grid
    // included, have no initial value, so the constructor has to assign them before anything reads
    // them.
    QLineEdit *edtUnitName, *edtUnitID, *edtdeptname, *edtdeptid, *edtwagemonth = nullptr, *edtwagemonth1 = nullptr;
    QComboBox* cmbChargeBy;
    class QGridLayout* grid;
    QStringList UnitIds() const;
};

// "应收应付查询": a condition query over the ledger.
class TfrmNShutPaySearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmNShutPaySearch(QWidget* parent = nullptr);
    TFeeQueryConditions* conditions;
    QCheckBox *edtys, *edtyf;
    // A box's position stands for its fee code, so inserting or reordering boxes changes which
    // code a tick selects.
    QList<QCheckBox*> feeBoxes;   // in the order of the fee codes
    QRadioButton *rbPayAll, *rbPayNo, *rbPayYes1, *rbPayYes2;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
};

// "已收已付查询": a condition query over the account entries.
class TfrmYShutPaySearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmYShutPaySearch(QWidget* parent = nullptr);
    TFeeQueryConditions* conditions;
    QList<QCheckBox*> feeBoxes;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
};

// "单位费用计算列表": uncollected client and management fees.
class TfrmUnitShoutPayNoPayList : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnitShoutPayNoPayList(QWidget* parent = nullptr);
    // Null until assigned, so code that can run earlier has to test them first.
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
public Q_SLOTS:
    void bbSearchClick() override;
protected:
    void FormCreate() override;
    void FormShow() override;
};

// "单位帐户余额表".
class TfrmUnitInOutBalance : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnitInOutBalance(QWidget* parent = nullptr);
public Q_SLOTS:
    void bbSearchClick() override;
protected:
    void FormCreate() override;
    void FormShow() override;
};

// "单位管理费收入表".
class TfrmUnitInOutInCome : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnitInOutInCome(QWidget* parent = nullptr);
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    TDateEdit *edtJZDate = nullptr, *edtJZDate1 = nullptr;
public Q_SLOTS:
    void bbSearchClick() override;
protected:
    void FormCreate() override;
    void FormShow() override;
};

// "单位福利费领用": a client's welfare money in and its uses.
class TfrmUnitFuliFeeOut : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnitFuliFeeOut(QWidget* parent = nullptr);
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    TDateEdit *edtBeginDate = nullptr, *edtEndDate = nullptr;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbAddClick() override;   // 领用登记
protected:
    void FormCreate() override;
};

// "单位福利费领用登记".
class TfrmUnitFuliFeeOutMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUnitFuliFeeOutMainten(QWidget* parent = nullptr);
    // These pointers and cmbRemark have no initial value; the constructor has to set every one
    // before bbSaveClick can read the form.
    QLineEdit *edtUnitName, *edtUnitID, *edtID, *edtFeeDate, *edtFeeMonth, *edtFee, *edtFeePrs, *edtMemo;
    QComboBox* cmbRemark;
public Q_SLOTS:
    void bbSaveClick() override;
};

// "福利费领用查询".
class TfrmFuliSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmFuliSearch(QWidget* parent = nullptr);
    TFeeQueryConditions* conditions;
    QLineEdit* edtfeeprs;
    // Unlike the date editors of the list forms above, these two have no nullptr default, so a
    // null test says nothing about them before the constructor has set them.
    TDateEdit *edtBeginDate, *edtEndDate;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
};
