#pragma once
#include "forms/base/search_form.h"

#include <QList>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class TDateEdit;

// The conditions the client fee queries share: clients (picked, several),
// department, 所属 and specialist.
class TClientFeeConditions : public QWidget
{
    Q_OBJECT
public:
    // `unitSource`: with the 所属 box; `keepDeptOnCancel`: Cancel in the
    // department picker keeps the choice (else it empties it).
    TClientFeeConditions(QWidget* parent, bool unitSource, bool keepDeptOnCancel, const QString& deptCaption,
                         const QString& chargeCaption);
    QLineEdit *edtUnitName, *edtUnitID, *edtdeptname, *edtdeptid;
    QComboBox* edtUnitSource = nullptr;
    QComboBox* cmbChargeBy;
    QGridLayout* grid;
    int nextRow = 0;
    QStringList UnitIds() const;
    void addRow(const QString& caption, QWidget* w);
    // Two boxes of a range, "至" between them.
    void addRange(const QString& caption, QWidget* from, QWidget* to, const QString& between = QStringLiteral("至"));
};

// 单位费用查询: the clients' fees per natural and wage month.
class TfrmUnitFeeSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmUnitFeeSearch(QWidget* parent = nullptr);
    TClientFeeConditions* conditions;
    QLineEdit *edtwagemonth, *edtwagemonth1, *edtTheMonth, *edtTheMonth1, *edtDeveLopPrs;
    QRadioButton *rbPart, *rbAll, *rbAllBoon, *rad_0, *rad_1, *rad_2, *rad_All, *cxRadioButton1, *cxRadioButton2;
    QComboBox *cmbSubmit, *cmbJZ, *cmbSendWage, *edtDevelopDept;
    TDateEdit *edtDzDate, *edtDzDate1, *edtJZDate, *edtJZDate1, *edtDevelopDate, *edtDevelopDate1;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
protected:
    void FormShow() override;
};

// 单位保险费用统计: the ledger rows of one insurance kind.
class TfrmUnitInsureSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmUnitInsureSearch(QWidget* parent = nullptr);
    TClientFeeConditions* conditions;
    QList<QRadioButton*> kindRadios;
    QLineEdit *edtunitInsurecode, *edtwagemonth, *edtwagemonth1, *edtTheMonth, *edtTheMonth1;
    QString Kind() const;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
protected:
    void FormShow() override;
};

// 单位保险费用查询: the posted fee rows of one kind, with their persons.
class TfrmUnitFeeSortSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmUnitFeeSortSearch(QWidget* parent = nullptr);
    TClientFeeConditions* conditions;
    QList<QRadioButton*> kindRadios;
    QLineEdit *edtwagemonth, *edtwagemonth1, *edtTheMonth, *edtTheMonth1;
    TDataGrid* cxGridPrs;
    TQueryDataSet* ADOQueryPrs;
    QString Kind() const;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void cxGridCellClick(int row);
protected:
    void FormShow() override;
};

// 单位增减变化查询: the clients added and removed per month.
class TfrmUnitChangeSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmUnitChangeSearch(QWidget* parent = nullptr);
    TClientFeeConditions* conditions;
    QComboBox* cmbChangeType;
    QLineEdit *edtMonth1, *edtMonth2;
    QRadioButton *rad_All, *rad_1, *rad_2;
    TDateEdit *edtByDate1, *edtByDate2;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
};
