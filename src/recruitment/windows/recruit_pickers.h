#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"

#include <QVariant>

class QLineEdit;
class QPushButton;
class TDataGrid;

// The supplier picker ("选择供应商"): the rows of the kind in edit_kindid
// whose name holds the typed text. 选择 or a double click ends it with OK;
// the caller then reads Ser_id and Unit_Name of the current row.
class TfrmSelectClient : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmSelectClient(QWidget* parent = nullptr);

    QLineEdit* edtName = nullptr;
    QLineEdit* edit_kindid = nullptr;   // hidden
    TDataGrid* cxGrid = nullptr;

    bool HasCurrentRow() const;
    QString CurrentValue(const QString& field) const;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveClick() override;

protected:
    void FormShow() override;
};

// Runs the picker for a window: on OK with a row, the supplier's code and
// name go into the two fields; otherwise both are emptied. True on a choice.
bool PickSupplier(QWidget* parent, QLineEdit* codeEdit, QLineEdit* nameEdit);

// The recruiting-company picker ("选择招聘单位"): searched by name on show, on
// 查询(&S) and on every change of the text; a non-administrator sees only
// the companies copied from clients in his charge. The caller makes 选择
// visible, runs it and reads UnitID and UnitName of the current row.
class TfrmSelectZPUnit : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmSelectZPUnit(QWidget* parent = nullptr);

    QLineEdit* edtUnitName = nullptr;
    QPushButton *btnSearch = nullptr, *btnAll = nullptr;

    bool HasCurrentRow() const;
    QString CurrentValue(const QString& field) const;

public Q_SLOTS:
    void btnSearchClick();
    void btnAllClick() { btnSearchClick(); }

protected:
    void FormCreate() override;
    void FormShow() override;
};
