#pragma once
#include "forms/base/search_form.h"

class TFilterPanel;

// "人员档案归还查询": the returned loans by companies, specialist,
// person, lending and return dates.
class TfrmPrsArchReturnSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsArchReturnSearch(QWidget* parent = nullptr);
    TFilterPanel* Filters() const { return m_filters; }
    void bbSearchClick() override;
    void bbSaveAsClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    TFilterPanel* m_filters = nullptr;
};
