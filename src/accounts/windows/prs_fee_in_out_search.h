#pragma once
#include "forms/base/search_form.h"

class TFilterPanel;

// "个人缴费查询": the person fee register by client companies, specialist,
// type, period, amount, month, confirmation date and state.
class TfrmPrsFeeInOutSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeInOutSearch(QWidget* parent = nullptr);
    TFilterPanel* Filters() const { return m_filters; }
    void bbSearchClick() override;
    void bbSaveAsClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    TFilterPanel* m_filters = nullptr;
};
