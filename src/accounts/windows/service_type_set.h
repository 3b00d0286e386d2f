#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"

// The catalogue of chargeable services: the list "服务类型设置" and its
// edit dialog. A new type gets the next code S001, S002 ...; a type that a
// contracted service or a charge names cannot be deleted.
class TfrmServiceTypeSet : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmServiceTypeSet(QWidget* parent = nullptr);
    void bbAddClick() override;
    void bbEditClick() override;
    void bbDelClick() override;

protected:
    void FormCreate() override;
};

class TfrmServiceTypeSetMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmServiceTypeSetMainten(QWidget* parent = nullptr);
    // 确定: stores the type; a new one leaves the dialog open with name and
    // standard cleared for the next.
    void bbSaveClick() override;
};
