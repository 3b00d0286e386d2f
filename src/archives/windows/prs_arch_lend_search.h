#pragma once
#include "forms/base/search_form.h"

class TFilterPanel;

// "人员档案借阅查询": loans not yet returned by companies, specialist,
// borrower, state and lending date.
class TfrmPrsArchLendSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsArchLendSearch(QWidget* parent = nullptr);
    TFilterPanel* Filters() const { return m_filters; }
    void bbSearchClick() override;
    void bbSaveAsClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    TFilterPanel* m_filters = nullptr;
};
