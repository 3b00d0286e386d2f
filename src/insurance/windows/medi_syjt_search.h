#pragma once
#include "insurance/windows/medi_search.h"
#include "foundation/statements.h"

// 生育津贴到帐及领用查询: the allowance entitlements and their receipts.
class TfrmMediSYJTSearch : public TfrmMediSearch
{
    Q_OBJECT
public:
    explicit TfrmMediSYJTSearch(QWidget* parent = nullptr);

    TQueryDataSet* FactSet = nullptr;
    TDataGrid* cxGridFact = nullptr;   // the receipts of the entitlement clicked

protected:
    QString ResultSql(const medical::Search& s, SqlParams* params, bool forPrint) const override;
    void ResultRead() override;

private:
    void showReceipts(int row);
};
