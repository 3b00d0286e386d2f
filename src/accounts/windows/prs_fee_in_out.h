#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"

// The person fee register: "个人缴费登记" (entered rows, submitted or
// cancelled here) with its entry dialog, and "个人缴费确认" (submitted rows,
// confirmed as paid or cancelled by finance). Each step acts only on a row
// still in the state it started from.
class TfrmPrsFeeInOut : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeInOut(QWidget* parent = nullptr);
    void bbAddClick() override;
    virtual void bbCancelClick();
    virtual void bbEffectClick();

protected:
    void FormCreate() override;
    // The list's common columns and footer (both windows).
    static TListDescription FeeList(const QString& caption);
};

class TfrmPrsFeeInOutMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeInOutMainten(QWidget* parent = nullptr);
    void bbSaveClick() override;
    void edtPrsNamePropertiesButtonClick();
};

class TfrmPrsFeeInOutEffect : public TfrmPrsFeeInOut
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeInOutEffect(QWidget* parent = nullptr);
    void bbCancelClick() override;
    void bbEffectClick() override;

protected:
    void FormCreate() override;
};
