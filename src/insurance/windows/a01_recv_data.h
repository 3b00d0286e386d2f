/*
 * Declares the window that receives a monthly insurance spreadsheet, and the housing-fund window
 * derived from it. The constructor creates the widgets, which are public members; the buttons lead
 * to virtual slots that read their input straight from those widgets. The derived class declares
 * only a constructor: it sets the protected flag, the kind and the captions, and inherits the
 * whole receive and browse flow.
 */
#pragma once
#include "forms/base/base_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TDataGrid;
class TQueryDataSet;
class TSpreadsheetView;
namespace recv { struct Mismatch; }

// "接收社保数据": the pension agency's monthly spreadsheet into the received
// table, in the layout of the area `edtArea` names.
class TfrmA01RecvData : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmA01RecvData(QWidget* parent = nullptr);

    // Holds the kind code passed to the receipt and to the browse query; the derived constructor
    // replaces it.
    QLineEdit* edtInsureType = nullptr;
    QLineEdit* edtArea = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QLineEdit* cxButtonEdit1 = nullptr;
    QPushButton* cxButtonEdit1Button = nullptr;
    TSpreadsheetView* ssExcel = nullptr;
    QLineEdit* edtUnitInsureCode = nullptr;
    QLineEdit* edtMonth = nullptr;
    QRadioButton* rad_InsureCode = nullptr;
    QRadioButton* rad_PrsCode = nullptr;
    QWidget* pnlProgress = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* labTS = nullptr;
    QCheckBox* chkAutoUpdatePrs = nullptr;
    QWidget* pnlNoPrs = nullptr;
    QTabWidget* pcNoPrs = nullptr;
    QTableWidget* grdRecvNoPrs = nullptr;
    QTableWidget* grdPrsNoRecv = nullptr;
    QLabel* labNoPrsCount = nullptr;
    QLabel* labNoRecvCount = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnVistble = nullptr;
    // The filters of the browse page start here; tbSaveClick overwrites the month and the code.
    QLineEdit* edtPayMonth = nullptr;
    QLabel* labInsurecode = nullptr;
    QLineEdit* edtInsurecode = nullptr;
    QLineEdit* edtUnitName = nullptr;
    QPushButton* btnSearch = nullptr;
    TDataGrid* cxGrid = nullptr;
    TQueryDataSet* qryRecv = nullptr;

public Q_SLOTS:
    virtual void cxButtonEdit1PropertiesButtonClick();
    virtual void tbSaveClick();
    virtual void tbCloseClick();
    virtual void btnSearchClick();
    virtual void btnExportClick();
    virtual void btnVistbleClick();

protected:
    void FormShow() override;
    // The housing-fund window differs in a few points.
    bool m_housingFund = false;
    // Expects at least one of the two lists to hold a person, as tbSaveClick ensures.
    void ShowMismatch(const recv::Mismatch& m, const QString& heading);
    // Reads m_housingFund, so call it again after changing the flag.
    void SetBrowseColumns();
};

// "接收公积金数据": the housing fund's spreadsheet, one layout.
class TfrmA02RecvData : public TfrmA01RecvData
{
    Q_OBJECT
public:
    explicit TfrmA02RecvData(QWidget* parent = nullptr);
};
