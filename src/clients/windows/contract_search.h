#pragma once
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "客户需求统计": the demands of one programme (招聘, 培训 or 其它), as
// demands and joined with their entries, printed under the programme.
class TfrmContractSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmContractSearch(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    QPushButton* btnUnit = nullptr;
    QComboBox* cmbProgram = nullptr;     // 需求项目
    TQueryDataSet* ADOQueryJoin = nullptr;
    TDataGrid* cxGridJoin = nullptr;     // the demands joined with their entries

    // The programme of the last search (its layout's name).
    QString Programme() const { return m_programme; }

public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;

private:
    void pickUnit();
    TQueryDataSet* printRows() const;
    QString m_programme;
};
