#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"
#include "forms/base/search_form.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TDataGrid;
class TDateEdit;
class TQueryDataSet;

// "单位应收往来帐务" / "单位应付往来帐务": a client's book of one side
// between two dates with its opening amount, running balance and total;
// bills and settlements entered, changed and deleted by hand; the tick-off
// of bills against settlements. The opening key writes the side into
// edtRegType and the side's captions.
class TfrmUnitZWWL : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmUnitZWWL(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtRegType = nullptr;
    TDateEdit *edtBeginDate = nullptr, *edtEndDate = nullptr;
    QLabel *lblYS = nullptr, *lblSS = nullptr;
    TQueryDataSet *ADOQueryY = nullptr, *ADOQueryS = nullptr;
    TDataGrid *cxGrid1 = nullptr, *cxGrid2 = nullptr;
    QLineEdit *edtYTotalFee = nullptr, *edtYDZTotalFee = nullptr, *edtSTotalFee = nullptr, *edtSDZTotalFee = nullptr;
    QAction *bbAdd = nullptr, *bbModify = nullptr;

    QString Side() const;
    // The key's column captions and fields (book, bill and settlement grids).
    Q_INVOKABLE void SetGridColumn(QString column, QString caption, QString field);

public Q_SLOTS:
    void bbSearchClick() override;
    void bbAddClick();
    void bbModifyClick();
    void bbDelClick() override;
    void bbSaveClick() override;   // 勾对保存
    void bbSaveAsClick() override;
    void edtUnitNamePropertiesButtonClick();
    void cxPageControl1Change();

protected:
    void FormShow() override;

private:
    void applyColumns();
    void updateTickTotals();
    bool openBillDialog(int row);
    QHash<QString, QPair<QString, QString>> m_columns;   // column name -> caption, field
};

// "往来帐务维护": a bill or settlement of a side.
class TfrmUnitZWWLMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUnitZWWLMainten(QWidget* parent = nullptr);

    QLineEdit *edtID, *edtRegType, *edtUnitID, *edtFeeType, *edtUnitName, *edtFeeMonth, *edtFactFee, *edtFeeDate, *edtFeePrs,
        *edtLastDate, *edtMemo;
    QComboBox *cmbFeeType, *cmbFeeKind, *cmbType;
    QCheckBox *chkAlert, *chkCheck, *chkPay, *cmbContinue;
    QRadioButton *rad_In, *rad_Out;
    QLabel* lblJZ;

    // What the dialog does when shown, once its opener has filled it: the
    // defaults of a new bill, the side's categories, the lock of 勾对.
    void Prepare();

public Q_SLOTS:
    void bbSaveClick() override;
    void cmbFeeTypeChange();
    void edtFeeDateChange();
    void chkCheckClick();
};

// "帐务往来总帐": every client's receivable and payable balance.
class TfrmUnitZWWLTotal : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnitZWWLTotal(QWidget* parent = nullptr);
public Q_SLOTS:
    void bbSearchClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;
};

// "单位应收往来帐务查询" / "单位应付往来帐务查询".
class TfrmUnitZWWLSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmUnitZWWLSearch(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtRegType = nullptr, *edtFeeName = nullptr;
    TDateEdit *edtBeginDate = nullptr, *edtEndDate = nullptr;
    QComboBox *cmbFeeType = nullptr, *cmbFeeKind = nullptr;
    QLabel *lblYS = nullptr, *lblSS = nullptr;

    Q_INVOKABLE void SetGridColumn(QString column, QString caption, QString field);

public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;

protected:
    void FormShow() override;

private:
    QHash<QString, QPair<QString, QString>> m_columns;
};
