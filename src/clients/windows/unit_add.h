#pragma once
#include "clients/logic/client_company.h"
#include "forms/base/entry_form.h"

class QPushButton;
class QTableWidget;
class TQueryDataSet;
class TDataGrid;

// The client company entry form ("单位信息录入"): the company row and its
// contracted services, saved together; a changed name is spread to every
// table that keeps a copy of it in the same transaction.
class TfrmUnitAdd : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit TfrmUnitAdd(QWidget* parent = nullptr);

    QLineEdit* edtUnitID = nullptr;
    QLineEdit* edtOrginUnitName = nullptr;
    QLineEdit* edtUnitIntState = nullptr;
    QLineEdit* edtDeptID = nullptr;
    QPushButton* btnDept = nullptr;
    TQueryDataSet* ADOQueryService = nullptr;   // the service catalogue
    TDataGrid* cxGridService = nullptr;
    QTableWidget* tblUnitService = nullptr;     // the company's services, held until the save
    QPushButton* btnSelect = nullptr;
    QPushButton* btnRemove = nullptr;

    // Enables the nine key fields; disables them in the approved mode "2".
    Q_INVOKABLE void ApplyIntState();
    Q_INVOKABLE void LoadUnitRecord();
    void LoadRecord() override { LoadUnitRecord(); }
    void ClearEntry() override;

    // "选择": adds the catalogue's current service (refused when the company
    // holds it already). "撤销": removes the current held service.
    void btnSelectClick();
    void btnRemoveClick();
    const clientco::TUnitServiceChanges& HeldServices() const { return m_services; }
    // Sets the held standard / first month of a held service (the grid's edits).
    void SetHeldService(int row, const QString& standard, const QString& firstMonth);

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;

private:
    void openServices(const QString& unitId);
    void showServices();
    clientco::TUnitServiceChanges m_services;
};
