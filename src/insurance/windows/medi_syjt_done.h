#pragma once
#include "insurance/windows/medi_list_form.h"

class QLineEdit;
class QTabWidget;

// 生育津贴到帐: registers the amounts the fund pays on entitlements still due.
class TfrmMediSYJTDone : public TfrmMediListForm
{
    Q_OBJECT
public:
    explicit TfrmMediSYJTDone(QWidget* parent = nullptr);

    QTabWidget* pcPages = nullptr;
    QLineEdit *edtCurMediCode = nullptr, *edtCurPrsName = nullptr, *edtCurShoud = nullptr, *edtCurPay = nullptr,
              *edtCurSex = nullptr, *edtCurUnitCode = nullptr, *edtCurUnitName = nullptr;
    QLineEdit* edtFee = nullptr;           // 本次到帐
    QLineEdit* edtReceiptDate = nullptr;   // the day of entry
    TQueryDataSet* FactSet = nullptr;
    TDataGrid* cxGridFact = nullptr;       // 已到帐的费用

public Q_SLOTS:
    virtual void tbInsertClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void showCurrent();
};
