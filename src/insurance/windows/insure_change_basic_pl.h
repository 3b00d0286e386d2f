#pragma once
#include "forms/base/base_form.h"

class QLineEdit;
class QRadioButton;
class QToolBar;
class QWidget;

// "社保批量更新基数": one new base for every person insured in the chosen kind.
// Only the kinds of the operator's DataLevel are offered.
class TfrmInsureChangeBasicPL : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmInsureChangeBasicPL(QWidget* parent = nullptr);

    QLineEdit* edtInsureType = nullptr;   // hidden: the chosen kind
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};
    QLineEdit* edtNewBasic = nullptr;     // "新基数："
    QToolBar* dxBarManager1 = nullptr;
    QAction* bbOK = nullptr;
    QAction* bbExit = nullptr;

public Q_SLOTS:
    void bbOKClick();
    void rbType1Click();
    // Hides the kinds the operator may not work in; a hidden choice moves
    // to the first allowed kind.
    void ApplyAllowedKinds();

protected:
    void FormShow() override;
};
