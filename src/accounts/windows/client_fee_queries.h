#pragma once
#include "forms/base/search_form.h"

#include <QList>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class TDateEdit;

namespace clientfee {
struct MonthRange;
}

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

// The window base of the client fee queries: the shared conditions on the
// condition page, the wage and natural month ranges of the queries that have
// them (the natural months this month at show), the result exported as the
// grid shows it.
class TClientFeeSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    TClientFeeConditions* conditions;
    QLineEdit *edtwagemonth = nullptr, *edtwagemonth1 = nullptr, *edtTheMonth = nullptr, *edtTheMonth1 = nullptr;
public Q_SLOTS:
    void bbSaveAsClick() override;
protected:
    TClientFeeSearch(QWidget* parent, const QString& caption, bool unitSource, bool keepDeptOnCancel,
                     const QString& deptCaption = QStringLiteral("选择部门："), const QString& chargeCaption = QStringLiteral("专员："));
    // The wage and the natural month range on the conditions, `between` their ends.
    void addMonthRanges(const QString& between = QStringLiteral("至"));
    // The two ranges as typed: false (and the message) when one is no month.
    bool takeMonthRanges(clientfee::MonthRange* wage, clientfee::MonthRange* natural) const;
    void FormShow() override;
};

// 单位费用查询: the clients' fees per natural and wage month.
class TfrmUnitFeeSearch : public TClientFeeSearch
{
    Q_OBJECT
public:
    explicit TfrmUnitFeeSearch(QWidget* parent = nullptr);
    QLineEdit* edtDeveLopPrs;
    QRadioButton *rbPart, *rbAll, *rbAllBoon, *rad_0, *rad_1, *rad_2, *rad_All, *cxRadioButton1, *cxRadioButton2;
    QComboBox *cmbSubmit, *cmbJZ, *cmbSendWage, *edtDevelopDept;
    TDateEdit *edtDzDate, *edtDzDate1, *edtJZDate, *edtJZDate1, *edtDevelopDate, *edtDevelopDate1;
public Q_SLOTS:
    void bbSearchClick() override;
};

// 单位保险费用统计: the ledger rows of one insurance kind.
class TfrmUnitInsureSearch : public TClientFeeSearch
{
    Q_OBJECT
public:
    explicit TfrmUnitInsureSearch(QWidget* parent = nullptr);
    QList<QRadioButton*> kindRadios;
    QLineEdit* edtunitInsurecode;
    QString Kind() const;
public Q_SLOTS:
    void bbSearchClick() override;
};

// 单位保险费用查询: the posted fee rows of one kind, with their persons.
class TfrmUnitFeeSortSearch : public TClientFeeSearch
{
    Q_OBJECT
public:
    explicit TfrmUnitFeeSortSearch(QWidget* parent = nullptr);
    QList<QRadioButton*> kindRadios;
    TDataGrid* cxGridPrs;
    TQueryDataSet* ADOQueryPrs;
    QString Kind() const;
public Q_SLOTS:
    void bbSearchClick() override;
    void cxGridCellClick(int row);
};

// 单位增减变化查询: the clients added and removed per month.
class TfrmUnitChangeSearch : public TClientFeeSearch
{
    Q_OBJECT
public:
    explicit TfrmUnitChangeSearch(QWidget* parent = nullptr);
    QComboBox* cmbChangeType;
    QLineEdit *edtMonth1, *edtMonth2;
    QRadioButton *rad_All, *rad_1, *rad_2;
    TDateEdit *edtByDate1, *edtByDate2;
public Q_SLOTS:
    void bbSearchClick() override;
};
