#pragma once
#include "forms/base/list_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TFrameSingleSearch;
class TPersonPhoto;

// The personal-agency clients "人员信息管理": the clients (persons with
// boolPersonal '1') with their details, contracts, archive materials and
// services on tabs below the list, and a search panel beside them. The
// caption is the person list's, so the two share their grid and report
// layouts.
class TfrmPersonal : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmPersonal(QWidget* parent = nullptr);

    QAction *bbFZ = nullptr, *bbUpdateArch = nullptr;
    // search panel
    QLineEdit *edtPrsName = nullptr, *edtPrsCode = nullptr, *edtInsureCode = nullptr;
    QComboBox *cmbArchNeed = nullptr, *cmbPrsState = nullptr, *cmbState = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QPushButton *btnSearch = nullptr, *btnClear = nullptr;
    // details
    QTabWidget* cxPageControl1 = nullptr;
    QWidget *cxTabSheet4 = nullptr, *cxTabSheet6 = nullptr, *cxTabSheetService = nullptr;
    TDataGrid *cxGridContract = nullptr, *cxGridService = nullptr;
    QToolBar* tbServicePnl = nullptr;
    QAction *tbServiceSave = nullptr, *tbStop = nullptr, *tbServiceDel = nullptr;
    QToolButton* cxPopupEdit1 = nullptr;
    QTreeWidget* tvArch = nullptr;
    QAction* miArchDel = nullptr;

    void RefreshKeepingRow();
    void LoadArchMaterials();

public Q_SLOTS:
    void bbAddClick() override;
    void bbEditClick() override;
    void bbDelClick() override;
    void bbFZClick();
    void bbUpdateArchClick() {}
    void btnSearchClick();
    void btnClearClick();
    void tbServiceSaveClick();
    void tbStopClick();
    void tbServiceDelClick();
    void miArchDelClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void showDetails();
    int currentRow() const;
    std::vector<std::pair<QString, QLineEdit*>> m_views;
    TPersonPhoto* m_photo = nullptr;   // on 辅助信息
};
