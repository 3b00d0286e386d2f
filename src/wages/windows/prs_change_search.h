/*
 * Declares the search window for person changes, whose widgets are public pointers that the
 * constructor fills. The condition fields feed bbSearchClick, which opens the inherited detail
 * dataset and ADOQueryCount together. The person panel follows the current detail row through
 * cxGridDBTableViewCellClick.
 */
#pragma once
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

// "人员异动查询": the person additions and removals filed with posted wage
// lists, in detail and counted per client.
class TfrmPrsChangeSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsChangeSearch(QWidget* parent = nullptr);
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    // Two separate ranges, wage month and natural month; the name ending in 1 is the second bound
    // of its pair.
    QLineEdit *edtwagemonth = nullptr, *edtwagemonth1 = nullptr, *edtTheMonth = nullptr, *edtTheMonth1 = nullptr;
    QLineEdit *edtdeptname = nullptr, *edtdeptid = nullptr, *edtprsname = nullptr;
    QComboBox *cmbChargeBy = nullptr, *edtUnitSource = nullptr, *cmbArchType = nullptr;
    QRadioButton *rad_ADAll = nullptr, *rad_add = nullptr, *rad_del = nullptr;
    QRadioButton *rad_ArchAll = nullptr, *rad_ArchYes = nullptr, *rad_ArchNo = nullptr;
    QRadioButton *rad_All = nullptr, *rad_1 = nullptr, *rad_2 = nullptr;
    QWidget* cxTabSheet3 = nullptr;   // 统计结果
    // Owned by cxGridCount and reopened by each search together with the detail dataset.
    TQueryDataSet* ADOQueryCount = nullptr;
    TDataGrid* cxGridCount = nullptr;
    QTabWidget* cxPageControl2 = nullptr;
    TQueryDataSet* ADOPerson = nullptr;
    TDataGrid* cxGridPerson = nullptr;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void cxGridDBTableViewCellClick();
protected:
    void FormCreate() override;
    void FormShow() override;
};
