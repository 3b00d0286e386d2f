#pragma once
#include "forms/base/mainten_form.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataGrid;
class TDateEdit;

// "员工合同终止": the pending terminations (chosen, imported, or put there by
// the wage lists), terminated for the ticked persons after the checks and
// the letter "解除终止劳动关系".
class TfrmPrsDimission : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmPrsDimission(QWidget* parent = nullptr);

    QComboBox *cmbReason = nullptr, *cmbFG = nullptr, *cmbYJ = nullptr;
    QPlainTextEdit* edtRemark = nullptr;
    TDateEdit *edtStopDate = nullptr, *edtByDate = nullptr;
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtPrsName = nullptr, *edtPrsCode = nullptr;
    QPushButton *btnSelectUnit = nullptr, *btnSearch = nullptr;
    TDataGrid* cxGrid = nullptr;
    QAction *bbImport = nullptr, *bbSelectAll = nullptr;

    // The layout of the letter, seeded when none is stored.
    static const QString LetterName;
    static void SeedLetterLayout();

public Q_SLOTS:
    void btnSearchClick();
    void bbSearchClick() override;   // 选择
    void bbImportClick();
    void bbSelectAllClick();
    void bbSaveClick() override;     // 合同终止
    void bbDelClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;

protected:
    void FormShow() override;
    // Closing frees the window, and its ticks with it.
    void FormClose(TCloseAction& action) override;

private:
    QStringList tickedIds() const;
    // Previews (or designs) the letter of the given register rows.
    void printLetters(const QStringList& ids, bool design);
    void requery();
};
