#pragma once
#include "forms/base/mainten_form.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDataGrid;
class TQueryDataSet;
class TSpreadsheetView;
class ModuleWindowRegistry;

// "人员导入": the persons of one client company from a spreadsheet through
// the operator's column map. The map is kept on the first page, the sheet
// and the run on the second.
class TfrmImportPersonExcel : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmImportPersonExcel(QWidget* parent = nullptr);

    // 导入参数设置
    QWidget* tabPara = nullptr;
    TDataGrid* cxGridPara = nullptr;
    TQueryDataSet* ADOQueryPara = nullptr;
    // 导入人员信息
    QWidget* tabImport = nullptr;
    QLineEdit* edit_path = nullptr;
    QPushButton* edit_pathButton = nullptr;
    QLineEdit* edtUnitName = nullptr;
    QPushButton* edtUnitNameButton = nullptr;
    QLineEdit* edtUnitID = nullptr;        // hidden
    QLineEdit* edtFromRow = nullptr;
    QRadioButton* rad_2 = nullptr;         // 追加
    QRadioButton* rad_1 = nullptr;         // 覆盖
    QCheckBox* chkUpdate15 = nullptr;
    QCheckBox* chkBoolCheckInsure = nullptr;
    QStackedWidget* pnlView = nullptr;     // the sheet or the result lists
    TSpreadsheetView* ssExcel = nullptr;
    QWidget* Panel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;       // errors
    QPlainTextEdit* Memo2 = nullptr;       // successes
    QLineEdit* edtTableName = nullptr;     // hidden: "e_unitperson"
    QLineEdit* edtPrsIntState = nullptr;   // hidden: the mode
    QAction* bbParaSet = nullptr;          // 保存参数

    Q_INVOKABLE void LoadImportMapping();

public Q_SLOTS:
    void edit_pathPropertiesButtonClick();
    void edtUnitNamePropertiesButtonClick();
    void cxPageControl1Change();
    void bbParaSetClick();
    void bbSaveClick() override;   // 导入

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    bool m_running = false;   // a run is under way: the window takes no other action
    void showSheet();
    void showResults();
};

void RegisterPersonImportWindows(ModuleWindowRegistry& registry);
