#pragma once
#include "forms/base/base_form.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class TDataGrid;
class TQueryDataSet;

// The remittance windows share their service choice (services whose money
// is passed on: the names in 上缴费用, their codes in a hidden twin) and the
// list of fee rows with its columns and sums.
class TfrmPrsFeeUpBase : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeUpBase(const QString& caption, QWidget* parent = nullptr);

    QComboBox *cmbService = nullptr, *cmbServiceID = nullptr;
    TQueryDataSet* ADOQuery = nullptr;
    TDataGrid* cxGrid = nullptr;
    QString ServiceID() const;

public Q_SLOTS:
    void bbSaveAsClick();

protected:
    void FormShow() override;
    QHBoxLayout* Conditions() const { return m_conditions; }
    // A list number drop-down (pick only).
    QComboBox* NewUpCodeBox();
    virtual void ServiceChanged() {}
    void OpenRows(const QString& sql, const QVariantList& params);

private:
    QHBoxLayout* m_conditions = nullptr;
};

// "个人费用上缴单生成": the collected, remittable rows of a service; the
// ticked ones become one numbered list.
class TfrmPrsFeeUpReg : public TfrmPrsFeeUpBase
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeUpReg(QWidget* parent = nullptr);
    QLineEdit *edtBeginDate = nullptr, *edtEndDate = nullptr;
    QLabel* lblTips = nullptr;

public Q_SLOTS:
    void bbSearchClick();
    void bbSelectAllClick();
    void bbSaveClick();
};

// "个人费用上缴": an open list's rows; rows whose remittance failed are marked
// and the list is completed.
class TfrmPrsFeeUp : public TfrmPrsFeeUpBase
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeUp(QWidget* parent = nullptr);
    QComboBox* cmbUpCode = nullptr;
    QLineEdit* edtUpDate = nullptr;

    // The list number whose rows are shown (上缴完成 completes it).
    QString ShownList() const { return m_shownUpCode; }

public Q_SLOTS:
    void bbSaveClick();

protected:
    void FormShow() override;
    void ServiceChanged() override;

private:
    // Shows the rows of the list chosen in 上缴单号: the marks typed in the
    // rows shown are settled first; refused, 上缴单号 goes back to their list.
    void UpCodeChanged();
    QString m_shownUpCode;
    int m_shownService = -1;   // 上缴费用's choice whose lists are offered
    bool m_completing = false;   // 上缴完成 writes the marks
};

// "费用上缴查询": rows by service, list number and name.
class TfrmPrsFeeUpSearch : public TfrmPrsFeeUpBase
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeUpSearch(QWidget* parent = nullptr);
    QComboBox* cmbUpCode = nullptr;
    QLineEdit* edtPrsName = nullptr;

public Q_SLOTS:
    void bbSearchClick();

protected:
    void ServiceChanged() override;
};
