#pragma once
#include "forms/base/search_form.h"

class TFilterPanel;
class QTreeWidget;

// "人员档案转出查询": transfer-out registrations of every state but withdrawn,
// with the clicked registration's materials.
class TfrmPrsArchOutSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsArchOutSearch(QWidget* parent = nullptr);
    TFilterPanel* Filters() const { return m_filters; }
    QTreeWidget* tvArchOut = nullptr;
    void bbSearchClick() override;
    void bbSaveAsClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    TFilterPanel* m_filters = nullptr;
};
