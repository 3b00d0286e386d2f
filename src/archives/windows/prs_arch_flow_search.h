#pragma once
#include "forms/base/search_form.h"

class TFilterPanel;

// "人员内部流转查询": registered flows by company left, target company,
// state, registration and confirmation dates, specialist and identity number.
class TfrmPrsArchFlowSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsArchFlowSearch(QWidget* parent = nullptr);
    TFilterPanel* Filters() const { return m_filters; }
    void bbSearchClick() override;
    void bbSaveAsClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    TFilterPanel* m_filters = nullptr;
};
