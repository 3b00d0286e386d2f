#pragma once
#include "insurance/windows/medi_list_form.h"

// 生育津贴: the entitlements, with the payable total and its explanation typed.
class TfrmMediSYJT : public TfrmMediListForm
{
    Q_OBJECT
public:
    explicit TfrmMediSYJT(QWidget* parent = nullptr);

public Q_SLOTS:
    virtual void tbSaveClick();
    virtual void tbCancelClick();

protected:
    void FormCreate() override;
};

// Entitlement rows are written through the allowance rules; a refusal is
// told in the system's words and the typed values stay to be mended.
void WriteMediEntitlementsThroughRules(TfrmMediListForm* window);
