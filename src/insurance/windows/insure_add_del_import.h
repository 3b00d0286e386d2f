#pragma once
#include "forms/sheets/sheet_import.h"
#include "insurance/logic/add_del_import.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TSpreadsheetView;

// "保险增减人员导入": identity numbers with the kinds to add or remove (and
// bases and rates) from a sheet, staged in a grid for correction, then saved
// as open change rows.
class TfrmInsureAddDelImport : public TfrmSheetImport
{
    Q_OBJECT
public:
    explicit TfrmInsureAddDelImport(QWidget* parent = nullptr);

    QLineEdit* edtTheMonth = nullptr;
    QRadioButton* rad_Add = nullptr;
    QRadioButton* rad_Del = nullptr;
    TSpreadsheetView* ssExcel = nullptr;   // the sheet (result.ssExcel)
    QTableWidget* cxGridStage = nullptr;   // 导入后数据
    QProgressBar* cxProgressBar1 = nullptr;

    // The staged persons as the grid holds them (with the clerk's edits).
    // False with *error naming the grid cell that is not a number.
    bool StagedFromGrid(std::vector<addel::StagedPerson>* staged, QString* error) const;

public Q_SLOTS:
    void edit_pathPropertiesButtonClick() override;
    void cxPageControl1Change();
    void bbSearchClick() override;
    void bbSaveClick() override;

protected:
    void FormShow() override;

private:
    void showStaged();
    std::vector<addel::StagedPerson> m_staged;
};
