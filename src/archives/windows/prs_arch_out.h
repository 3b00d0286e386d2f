/*
 * Declares a tabbed window that works with two lists of people: candidates in dsStop and
 * cxGridStop, and registrations in dsOut and cxGridOut. Both sides have their own search edits,
 * dataset, grid and tree, so a search on one need not disturb the other. The slots are the entry
 * points for buttons, toolbar actions and grid clicks.
 */
#pragma once
#include "forms/base/base_form.h"

// Pointers need only these names here; code that calls into the classes has to include their
// headers. QAction is used below without a declaration in this list, so base_form.h must bring it
// in.
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class TDataGrid;
class TQueryDataSet;

// "人员档案转出": terminated persons are registered for the transfer-out of
// their archives with the materials sent, registrations withdrawn and
// terminations undone.
class TfrmPrsArchOut : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmPrsArchOut(QWidget* parent = nullptr);

    // The widgets and datasets start null, so nothing may use them before the form has been built.
    QToolBar* dxBarManager1 = nullptr;
    QAction *btnSelectAll = nullptr, *btnImport = nullptr, *tbOutRecord = nullptr, *tbCancelContractStop = nullptr,
            *tbCancel = nullptr, *tbClose = nullptr;
    QTabWidget* pcMain = nullptr;
    // registration
    QLineEdit *edtUnitName1 = nullptr, *edtUnitID1 = nullptr, *edtPrsName1 = nullptr, *edtPrsCode = nullptr;
    QPushButton *btnUnitName1 = nullptr, *btnFind = nullptr;
    TQueryDataSet* dsStop = nullptr;
    TDataGrid* cxGridStop = nullptr;
    QLineEdit *edtZCUnitName = nullptr, *edtZCUnitID = nullptr, *edtRemark = nullptr, *edtCurPrs = nullptr,
              *edtCurUnit = nullptr;
    QPushButton* btnZCUnit = nullptr;
    QComboBox* cmbZCReason = nullptr;
    QTreeWidget* tvArch = nullptr;
    // registered list
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtPrsName = nullptr, *edtPrsCode2 = nullptr;
    QPushButton *btnUnitName = nullptr, *btnSearch = nullptr;
    TQueryDataSet* dsOut = nullptr;
    TDataGrid* cxGridOut = nullptr;
    QTreeWidget* tvArchOut = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;   // in the status bar while a sheet is read

public Q_SLOTS:
    void btnFindClick();
    void btnSearchClick();
    void btnUnitNameClick();
    void btnZCUnitClick();
    void btnSelectAllClick();
    void btnImportClick();
    void tbOutRecordClick();
    void tbCancelContractStopClick();
    void tbCancelClick();
    void cxGridOutCellClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void tabChanged();
    void showCurrentCandidate();
};
