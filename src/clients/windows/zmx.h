#pragma once
#include "forms/base/mainten_form.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataGrid;
class TQueryDataSet;

// "开证明信": a template filled for a person fetched with the person picker,
// printed under the layout "证明信" and recorded in the letter history.
class TfrmZMX : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmZMX(QWidget* parent = nullptr);

    QComboBox* cmbTypeName = nullptr;
    QPushButton* btnLoadPrs = nullptr;
    QLineEdit *edtTitle = nullptr, *edtNr1 = nullptr, *edtNr3 = nullptr, *edtDW = nullptr, *edtRQ = nullptr;
    QPlainTextEdit* edtNr2 = nullptr;
    QLineEdit *edtUnitID = nullptr, *edtPrsID = nullptr, *edtPrsName = nullptr;   // hidden
    QWidget* cxTabSheet1 = nullptr;   // 证明信历史
    TQueryDataSet* ADOQueryHis = nullptr;
    TDataGrid* cxGrid = nullptr;

    void FormShow() override;
    // Fills the letter from the template of that name for the person.
    void LoadLetter(const QString& unitId, const QString& prsId, const QString& prsName);
public Q_SLOTS:
    virtual void btnLoadPrsClick();
    void bbSaveClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;

private:
    void loadLayout();
};
