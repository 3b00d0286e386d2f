/*
 * Declares the window that searches the pool and counts the matches, and the window that updates
 * pool rows from a sheet. Both build their controls in the constructor and let a visible caption
 * list drive a hidden column list by index.
 */
#pragma once
#include "forms/base/search_form.h"
#include "forms/sheets/sheet_import.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDateEdit;
class TFrameSingleSearch;

// "个人求职查询": the pool rows that meet the conditions, and their counts by
// one attribute (统计方式).
class TfrmZPPrsJobInfoSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmZPPrsJobInfoSearch(QWidget* parent = nullptr);

    // cmbStatField is hidden and follows cmbStatFieldName; its index picks the attribute to count
    // by.
    QComboBox *edtWorkStation2 = nullptr, *cmbEdu = nullptr, *cmbSex = nullptr, *cmbExper = nullptr, *cmbSpec = nullptr,
              *cmbHKKind = nullptr, *cmbStatFieldName = nullptr, *cmbStatField = nullptr;
    // edtArchID is hidden and holds the code that belongs to the name in edtArchName.
    QLineEdit *edtPrsName = nullptr, *edtArchName = nullptr, *edtArchID = nullptr, *edtPrsCode = nullptr,
              *edtImportCode = nullptr;
    QPushButton* btnArchName = nullptr;
    TDateEdit *edtBeginDate1 = nullptr, *edtEndDate1 = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QWidget* cxTabSheet3 = nullptr;   // "统计结果"
    TQueryDataSet* qryStat = nullptr;
    TDataGrid* cxGridStat = nullptr;
    QLabel* imgPhoto = nullptr;

    void FormShow() override;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;
    void bbSaveAsClick() override;

private:
    void print(bool design);
    // Needs ADOQuery and cxGrid to describe the same rows, as it uses the grid's row number in the
    // dataset.
    void showDetail();
};

// "人才库信息批量更新": one attribute of the pool rows of the sheet's numbers.
class TfrmZPImportPrsInfoExcel : public TfrmSheetImport
{
    Q_OBJECT
public:
    explicit TfrmZPImportPrsInfoExcel(QWidget* parent = nullptr);

    QComboBox *cmbStatFieldName = nullptr, *cmbStatField = nullptr;

    void cmbStatFieldNamePropertiesChange();
    void bbSaveClick() override;

protected:
    void FormShow() override;
};
