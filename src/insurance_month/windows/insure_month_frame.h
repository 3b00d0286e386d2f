#pragma once
#include "forms/base/base_form.h"
#include "insurance_month/logic/month_frame.h"

#include <initializer_list>

class QComboBox;
class QLineEdit;
class QPushButton;
class QMenu;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDataGrid;
class TQueryDataSet;

// The frame of the month windows: the client list on the left (name,
// natural month, generated and booked choices), the chosen client's month
// header, its totals per client and sub-unit, the tabs of its persons,
// changes, back payments and base changes, and the toolbar of the window.
// The kind comes from the dispatcher (edtInsureType) or from the chooser.
// Each window is this frame configured by its FrameWindow; it offers only
// the operations of its toolbar.
class TfrmInsureMonthFrame : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmInsureMonthFrame(monthlist::FrameWindow window, const QString& designCaption, const QString& title,
                         QWidget* parent = nullptr);

    monthlist::FrameWindow Window() const { return m_window; }
    QString InsureType() const;

    QLineEdit* edtInsureType = nullptr;   // hidden: the kind
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};

    // the client list
    QLineEdit* edtselectunitname = nullptr;
    QToolButton* Image1 = nullptr;
    QLineEdit* edtTheMonth = nullptr;
    QWidget* pnlGenerated = nullptr;
    QRadioButton *rad_Yes = nullptr, *rad_No = nullptr;
    QWidget* pnlSubmitted = nullptr;
    QRadioButton *rad_YesSubmit = nullptr, *rad_NoSubmit = nullptr, *rad_All = nullptr;
    TDataGrid* cxGridUnitList = nullptr;
    TQueryDataSet* qryUnitList = nullptr;

    // the chosen client and its month
    QLineEdit* edtUnitID = nullptr;
    QLineEdit* edtunitname = nullptr;
    QWidget* pnlSource = nullptr;
    QRadioButton *rad_FromPrs = nullptr, *rad_FromWage = nullptr;
    TDataGrid* grdList = nullptr;
    TQueryDataSet* qryList = nullptr;
    QTabWidget* PageControl1 = nullptr;   // 单位费用汇总: 单位汇总 / 二级单位汇总
    TDataGrid *grdTotal = nullptr, *grdDetail = nullptr;
    TQueryDataSet *qryTotal = nullptr, *qryDetail = nullptr;
    QTabWidget* PageControl2 = nullptr;   // the persons' tabs
    TDataGrid *grdPrs = nullptr, *grdChange = nullptr, *grdAdd = nullptr, *grdDel = nullptr, *grdBK = nullptr,
              *grdBasic = nullptr;
    TQueryDataSet *qryPrs = nullptr, *qryChange = nullptr, *qryAdd = nullptr, *qryDel = nullptr, *qryBK = nullptr,
                  *qryBasic = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;
    // the search windows: the left pages 按单位 / 按保险号
    QTabWidget* cxPageControl4 = nullptr;
    QToolButton* Image2 = nullptr;
    QLineEdit* edtUnitInsureCode = nullptr;
    QComboBox* cmbInsureSubType = nullptr;
    QPushButton* btnLoadData = nullptr;
    // the print panels of the preparation window's person tabs, in the tab
    // order 正常人员, 增加人员, 减少人员, 补缴人员, 基数变更
    QComboBox* cmbOrder[5] = {};   // cmbNormalOrder, cmbAddOrder, cmbDelOrder, cmbBkOrder, cmbBasicOrder
    QPushButton* btnPrint[5] = {};
    QPushButton* btnDesign[5] = {};
    QPushButton* btnExport[5] = {};

    QToolBar* dxBarManager1 = nullptr;
    QAction *bbCreate = nullptr, *bbComputer = nullptr, *dxBarButton3 = nullptr, *bbExport = nullptr,
            *barsubmit = nullptr, *bbExit = nullptr;

public Q_SLOTS:
    void rbType1Click();
    void InitInsureType();
    void LoadUnitList();
    void ClearMonthData();
    void LoadUnitMonth(const QString& unitId, const QString& month);
    void cxGridUnitListCellClick(int row);
    void btnLoadDataClick();
    void bbCreateClick();
    void bbComputerClick();
    void dxBarButton3Click();
    void barsubmitClick();
    void PrintClick(int tab);
    void DesignClick(int tab);

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    bool listWindow() const;
    bool searchWindow() const;
    bool headerLoaded();
    QString headerValue(const char* field);
    void applyKindColumns();
    void saveLayouts();
    void requery(std::initializer_list<TQueryDataSet*> sets);
    void book();
    void reverse();
    void printTab(int tab, bool design);
    TQueryDataSet* tabQuery(int tab) const;

    monthlist::FrameWindow m_window;
    QString m_title;
    QString m_layoutName;   // the name the grid layouts were restored under
    QMenu* m_exportMenu = nullptr;
};
