#pragma once
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;

// "个人平均工资查询": each person's average wage, bases and tax over a
// client's wage lists, with the number of wage rows.
class TfrmGZPrsAVGSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmGZPrsAVGSearch(QWidget* parent = nullptr);
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    QLineEdit *edtwagemonth = nullptr, *edtwagemonth1 = nullptr, *edtthemonth = nullptr, *edtthemonth1 = nullptr;
    QLineEdit *edtprsname = nullptr, *edtprscode = nullptr;
    QComboBox* edtsex = nullptr;
    QWidget* cxTabSheet3 = nullptr;   // 基本信息
    TQueryDataSet* ADOPerson = nullptr;
    TDataGrid* cxGridPerson = nullptr;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void cxTableViewCellClick();
protected:
    void FormCreate() override;
};
