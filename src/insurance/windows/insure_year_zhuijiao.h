#pragma once
#include "forms/base/base_form.h"

#include <QHash>

class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDataGrid;
class TQueryDataSet;
class ModuleWindowRegistry;

// "<kind>保险费用追缴计算": per client and year, the catch-up of the paid
// months against a new base, its edited amounts and total, and the booking
// into the ledger. The kind comes from the chooser.
class TfrmInsureYearZhuiJiao : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmInsureYearZhuiJiao(QWidget* parent = nullptr);

    QLineEdit* edtInsureType = nullptr;   // hidden: the chosen kind
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};

    // client list
    QLineEdit* edtselectunitname = nullptr;
    QToolButton* Image1 = nullptr;
    QLineEdit* edtTheYear = nullptr;
    QRadioButton *rad_Yes = nullptr, *rad_No = nullptr;
    QRadioButton *rad_All = nullptr, *rad_YesSubmit = nullptr, *rad_NoSubmit = nullptr;
    TDataGrid* grdUnit = nullptr;
    TQueryDataSet* qryUnit = nullptr;

    // computation
    QLineEdit* edtunitname = nullptr;
    QLineEdit* edtUnitID = nullptr;   // hidden
    QLineEdit* edtBeginMonth = nullptr;
    QLineEdit* edtEndMonth = nullptr;
    QLineEdit* edtNewInsureBasic = nullptr;

    // grids
    QTabWidget* PageControl1 = nullptr;   // 追缴列表 / 单位汇总
    QTabWidget* PageControl2 = nullptr;   // 追缴费用明细 / 正常人员
    TDataGrid *grdList = nullptr, *grdTotal = nullptr, *grdPrs = nullptr, *grdNormal = nullptr;
    TQueryDataSet *qryList = nullptr, *qryTotal = nullptr, *qryPrs = nullptr, *qryNormal = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;

    QToolBar* dxBarManager1 = nullptr;
    QAction *barsubmit = nullptr, *bbComputer = nullptr, *bbAllComputer = nullptr, *bbReTotal = nullptr;
    QAction *bbExport = nullptr, *bbExportNormal = nullptr, *bbExportPrs = nullptr, *bbExportTotal = nullptr;
    QAction* bbExit = nullptr;

public Q_SLOTS:
    void rbType1Click();
    void InitInsureType();
    void LoadUnits();
    void grdUnitClick(int row);
    void bbComputerClick();
    void bbAllComputerClick();
    void bbReTotalClick();
    void barsubmitClick();

protected:
    void FormShow() override;

private:
    QString kind() const;
    void clearChosen();
    void loadUnit(const QString& unitId);
    void loadNormal(const QString& unitId);
    bool headerBooked() const;
    void setDetailEditable(bool editable);
    // The months and the new base are filled; false after the message.
    bool fieldsFilled();
    // A typed row of 追缴费用明细 written; false with the reason the grid shows.
    TRowAnswer savePersonRow(const QString& key, const QHash<QString, QString>& fields, QString* reason);
    QMenu* m_exportMenu = nullptr;
    QString m_shownUnit;   // the client whose header, detail and total rows are shown
    QString m_lastUnit, m_lastBase, m_lastBegin, m_lastEnd;   // the insured persons shown
};

void RegisterCatchUpWindows(ModuleWindowRegistry& registry);
