/*
 * Declares the window that gathers a supplier's batch and the small dialog it opens to change one
 * column. The window keeps the people in a vector, shows a copy of them in a grid and reports a
 * successful save through a callback. The dialog only collects the choices; the window reads its
 * widgets after it was accepted.
 */
#pragma once
#include "forms/base/base_form.h"
#include "forms/base/mainten_form.h"
#include "recruitment/logic/recommend_import.h"

#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class TCardContinuousDriver;
class TDataGrid;
class TDateEdit;
class TQueryDataSet;
class TSpreadsheetView;

// "更新列值": the column, the scope and the new value of 更新列.
class TfrmUpdateColValue : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUpdateColValue(QWidget* parent = nullptr);

    // cmbTypeValue is hidden and follows the index of cmbType; it holds the column name for the
    // caption shown.
    QComboBox *cmbType = nullptr, *cmbTypeValue = nullptr;
    QRadioButton *rbAll = nullptr, *rbCurrent = nullptr, *rbSelected = nullptr;
    QLineEdit* edtBase = nullptr;

    recommend::TUpdateScope Scope() const;
    void bbSaveClick() override;
};

// "供应商推荐导入": a supplier's batch from a sheet or card after card, into
// the talent pool at 保存.
class TfrmZPPrsAppJobImport : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmZPPrsAppJobImport(QWidget* parent = nullptr);

    // edtArchID and edtLastReadPrsCode are hidden: the first belongs to edtArchName, the second
    // remembers the last card between passes.
    QLineEdit *edtArchName = nullptr, *edtArchID = nullptr, *edtImportCode = nullptr, *edit_path = nullptr,
              *edtLastReadPrsCode = nullptr;
    QPushButton *btnArchName = nullptr, *btnImportCode = nullptr, *btnPath = nullptr;
    TDateEdit* edtSendDate = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    TSpreadsheetView* ssExcel = nullptr;
    // A copy of m_rows for display, rebuilt by showRows.
    TQueryDataSet* qryResult = nullptr;
    TDataGrid* cxGrid = nullptr;
    QLabel* imgPhoto = nullptr;
    QToolBar* dxBarManager1 = nullptr;
    QAction *bbImport = nullptr, *bbSave = nullptr, *bbRead = nullptr, *bbSet = nullptr, *bbExport = nullptr,
            *bbUpdateCol = nullptr, *bbExit = nullptr;
    QStatusBar* stbMain = nullptr;
    QProgressBar* pbImport = nullptr;
    TCardContinuousDriver* reader = nullptr;
    // Runs after a successful save (the pool list requeries).
    std::function<void()> AfterSave;

    // Refers to the live list, which an import, a card or a save changes.
    const std::vector<recommend::TRecommendRow>& Rows() const { return m_rows; }
    recommend::TBatchHeader Header() const;

    void edtArchNameButtonClick();
    void edtImportCodeButtonClick();   // 生成
    void edit_pathButtonClick();       // 选择
    // Loads a sheet file ("加载成功！"); false with the message when unreadable.
    bool LoadFile(const QString& fileName);
    void bbImportClick();
    void bbReadClick();
    void bbUpdateColClick();
    void bbExportClick();
    void bbSaveClick();
    void PrsCodeButtonClick();
    void CardPassDone(const TCardPass& pass);

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    bool batchAllowed();
    // `current` is an index into m_rows; -1 asks for no particular row.
    void showRows(int current = -1);
    void showPage(int page);
    void showDetail();
    // The batch until it is saved. The index of an entry is its RowNo in the grid.
    std::vector<recommend::TRecommendRow> m_rows;
};
