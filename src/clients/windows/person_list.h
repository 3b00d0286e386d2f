#pragma once
#include "forms/base/list_form.h"
#include "clients/windows/person_info_tabs.h"
#include "foundation/lookups.h"

class QLineEdit;
class QComboBox;
class QPushButton;
class QTabWidget;
class QTabBar;
class QStackedWidget;
class QTreeWidget;
class QToolButton;
class TFrameSingleSearch;

// The columns of a person grid (the tick column 选择 first when asked for),
// with the insurance captions built from the kinds' names.
std::vector<TGridColumn> PersonGridColumns(bool withTick);
// The look of the person grid's cells: marked by the person's insurance
// sub-types.
void StylePersonRows(TDataGrid* grid);

// The person list "人员信息管理": one window for the entry-workflow modes
// (edtPrsIntState "2", empty, "0", "1") and the archive-material mode. The
// ticks of the 选择 column belong to this window only.
class TfrmPerson : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmPerson(QWidget* parent = nullptr);

    QLineEdit* edtPrsIntState = nullptr;
    QAction *bbSubmit = nullptr, *bbCheckPass = nullptr, *bbCheckNoPass = nullptr, *bbUpdateArch = nullptr,
            *bbFZ = nullptr;
    // left panel
    QTabBar* TabSet1 = nullptr;
    QStackedWidget* cxPageControl2 = nullptr;
    QLineEdit* edtselectunitname = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    TQueryDataSet* ADOQueryUnitList = nullptr;
    QLineEdit *edtPrsName = nullptr, *edtPrsCode = nullptr, *edtUnitName = nullptr, *edtUnitID = nullptr,
              *edtInsureCode = nullptr;
    QPushButton* btnSelectUnit = nullptr;
    QComboBox *cmbArchNeed = nullptr, *cmbCustomType = nullptr, *cmbPrsState = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QPushButton *btnSearch = nullptr, *btnClear = nullptr;
    // details
    QTabWidget* cxPageControl1 = nullptr;
    QWidget *cxTabSheet4 = nullptr, *cxTabSheet6 = nullptr;
    QToolBar* tbContractPnl = nullptr;
    QAction *ToolButton4 = nullptr, *ToolButton10 = nullptr;
    TDataGrid *cxGridContract = nullptr, *cxGridRecv = nullptr, *cxGridMonthPrs = nullptr, *cxGridMonthBK = nullptr;
    QToolButton* cxPopupEdit1 = nullptr;
    QTreeWidget* tvArch = nullptr;
    TPersonArchPage* ArchPage = nullptr;
    TPersonInfoTabs* InfoTabs = nullptr;

    Q_INVOKABLE void ApplyIntState();
    // The ticked rows' keys.
    QList<qint64> TickedIDs() const;
    void LoadArchMaterials();

public Q_SLOTS:
    void bbAddClick() override;
    void bbEditClick() override;
    void bbDelClick() override;
    void bbAllSelectClick() override;
    void bbSubmitClick();
    void bbCheckPassClick();
    void bbCheckNoPassClick();
    void bbUpdateArchClick();
    void bbFZClick();
    void ToolButton4Click();
    void ToolButton10Click();
    void btnSearchClick();
    void btnClearClick();
    void btnSelectUnitClick();
    void edtselectunitnameChange();
    void cxGridUnitClick();
    void RefreshKeepingRow();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void openList(const SqlFragment& q);
    void showDetails();
    void detailsNow();
    bool m_detailsDue = false;
    int currentRow() const;
    void runStep(int step);
    void openContract(bool stop);
};
