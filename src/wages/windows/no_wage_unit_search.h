#pragma once
#include "forms/base/search_form.h"

class QLineEdit;
class QRadioButton;

// "未做预算单位列表": the active clients without a wage list of a natural month.
class TfrmNoWageUnitSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmNoWageUnitSearch(QWidget* parent = nullptr);
    QLineEdit *edtMonth = nullptr, *edtdeptname = nullptr, *edtdeptid = nullptr;
    QRadioButton *rad_All = nullptr, *rad_1 = nullptr, *rad_2 = nullptr;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
};
