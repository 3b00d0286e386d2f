#pragma once
#include "forms/base/base_form.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolBar;
class TDataGrid;
class TDateEdit;
class TQueryDataSet;

// "<kind>费用报销与领取": the expense reimbursements of one insurance kind
// that arrived for insured persons, their amounts and dates (edited in the
// list, held until 修改保存) and their collection. One window, re-targeted
// to a kind by its keys.
class TfrmInsurePrsFeeInOut : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmInsurePrsFeeInOut(QWidget* parent = nullptr);

    QString InsureType() const;

    // ---- designed components ----
    QLineEdit* edtInsureType = nullptr;
    QToolBar* dxBarManager1 = nullptr;
    QAction *tbSelect = nullptr, *tbSave = nullptr, *tbCancel = nullptr, *btnExport = nullptr, *tbPrint = nullptr,
            *tbClose = nullptr;
    QMenu* pmPrint = nullptr;
    QAction *pmFinancePrint = nullptr, *pmCollectPrint = nullptr, *pmFinanceDesign = nullptr, *pmCollectDesign = nullptr;
    QLineEdit *edtUnitInsureCode = nullptr, *edtUnitName = nullptr, *edtUnitID = nullptr, *edtPrsName = nullptr,
              *edtPrsInsureCode = nullptr, *edtPrsCode = nullptr;
    QPushButton* edtUnitNameButton = nullptr;
    QRadioButton *rbCollected = nullptr, *rbNotCollected = nullptr, *rbAll = nullptr;
    QPushButton* btnSearch = nullptr;
    TQueryDataSet* ADOQuery = nullptr;
    TDataGrid* cxGrid = nullptr;
    QLineEdit *edtCurPrsName = nullptr, *edtCurUnitName = nullptr, *edtCurFee = nullptr;
    QLineEdit* edtLQPrs = nullptr;
    TDateEdit* edtLQDate = nullptr;
    QLineEdit* edtLQPrsCode = nullptr;
    QPushButton* cxButton1 = nullptr;   // 领取

    Q_INVOKABLE void InitInsureType();

public Q_SLOTS:
    void btnSearchClick();
    void tbSelectClick();
    void tbSaveClick();
    void tbCancelClick();
    void btnExportClick();
    void tbPrintClick();
    void cxButton1Click();
    void edtUnitNamePropertiesButtonClick();

private:
    // Prints (mode 1) or designs (mode 3) the finance form, or the
    // collection form ("LQ").
    void printLayout(bool collection, int mode);
    void showCurrent();
    // Reads the list of the kind by the filter (what is typed settled before).
    void loadList();
    QString m_shownKind, m_shownCaption;   // the kind whose rows are listed
    // Reads the list again and returns to the row number when it still exists.
    void requeryAt(int row);
};
