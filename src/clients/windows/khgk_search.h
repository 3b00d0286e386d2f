#pragma once
#include "forms/base/search_form.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class TDateEdit;

// "招聘查询": the entries of the demands across clients, by client, client
// type, department and the entries' start dates.
class TfrmKHGKSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmKHGKSearch(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;   // codes and names joined by "/"
    QPushButton* btnUnit = nullptr;
    QLineEdit *edtDeptName = nullptr, *edtDeptID = nullptr;
    QPushButton* btnDept = nullptr;
    QRadioButton *rbAll = nullptr, *rbDispatch = nullptr, *rbAgency = nullptr;
    TDateEdit *edtBeginDate = nullptr, *edtEndDate = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;

private:
    void pickUnits();
    void pickDept();
};
