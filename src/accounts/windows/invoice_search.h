#pragma once
#include "forms/base/base_form.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class TDataGrid;
class TQueryDataSet;

// "发票查询": the invoice stock by type and range; a used number shows the
// charges collected on it (person charges, else client charges).
class TfrmInvoiceSearch : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmInvoiceSearch(QWidget* parent = nullptr);

    QComboBox* cmbInvoiceType = nullptr;
    QLineEdit *edtBeginCode = nullptr, *edtEndCode = nullptr;
    TQueryDataSet *ADOQuery = nullptr, *ADOQueryPrs = nullptr, *ADOQueryUnit = nullptr;
    TDataGrid *cxGrid = nullptr, *cxGridPrs = nullptr, *cxGridUnit = nullptr;
    QTabWidget* cxPageControl1 = nullptr;

public Q_SLOTS:
    void bbSearchClick();
    void bbSaveAsClick();
    void cxGridClick(int row);
};
