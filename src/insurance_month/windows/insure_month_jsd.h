#pragma once
#include "forms/base/base_form.h"
#include "insurance_month/logic/settlement_sheet.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class TDataGrid;
class TJsdModel;
class TQueryDataSet;

// "<kind>每月保险结算单管理": the agency's settlement sheets of a month kept
// by hand, edited as a batch until 保存, and under the current sheet the
// system's own figures of its code and month.
class TfrmInsureMonthJSD : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthJSD(QWidget* parent = nullptr);
    ~TfrmInsureMonthJSD() override;

    QLineEdit* edtInsureType = nullptr;   // hidden: the kind
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};
    QLineEdit* edtTheMonth = nullptr;
    QToolBar* dxBarManager1 = nullptr;
    QMenu* PrintMenu = nullptr;
    QTableView* cxGridDBTableView = nullptr;   // the sheets
    QLabel* lblFooter = nullptr;               // the count and the sums
    TDataGrid* cxGrid1 = nullptr;              // the system's figures
    TQueryDataSet* ADOQuery1 = nullptr;

    jsd::Batch& Sheets() { return m_batch; }
    QString FTableName;
    QString FKeyField = QStringLiteral("ID");

public Q_SLOTS:
    void InitInsureType();
    void rbType1Click();
    void bbSearchClick();
    void bbAddClick();
    void bbDelClick();
    void bbSaveClick();
    void bbPrintClick();
    void pbbPrintClick();
    void pbbPrintViewClick();
    void pbbPrintCustomClick();
    void pbbPrintInitClick();
    void bbSaveAsClick();
    void bbFindClick();
    void bbSetColClick();
    void bbExitClick();
    // shows the system's figures of the current sheet row
    void ShowSystemFigures();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    bool askToSave();   // false: the clerk stays
    bool commitTyped();
    void reload();
    void updateFooter();
    void print(int mode);
    jsd::Batch m_batch;
    TJsdModel* m_model = nullptr;
    QString m_layoutName;   // the layout loaded (the caption at show)
    QString m_findText;
    int m_findColumn = 0;
};
