#pragma once
#include "forms/base/base_form.h"
#include "wages/logic/bank_file.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;

// 创建银行代发文件: the lines of a wage list's rows by a bank template, shown
// for checking and saved as the bank's file. Opened by the wage payment
// window with the client, the list and the rows shown there.
class TfrmBankDF : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmBankDF(QWidget* parent = nullptr);

    QToolBar* dxBarManager1 = nullptr;
    QAction *barCreate = nullptr, *barSave = nullptr, *barClose = nullptr;
    QLineEdit *edtunitname = nullptr, *edtbankname = nullptr;        // read-only
    QLineEdit *edtunitcode = nullptr, *edtwagelistid = nullptr;      // hidden
    bankfile::RowFilter Condition;                                   // the rows shown by the opener
    QComboBox* edtbank = nullptr;
    QComboBox* edtbankmb = nullptr;
    QPlainTextEdit* edtmb = nullptr;
    QLabel* Labcount = nullptr;

    // The lines built last (what 保存 writes).
    const bankfile::Built& BuiltLines() const { return m_built; }
    // The file name 保存 proposes: the chosen bank's name + ".txt".
    QString ProposedFileName() const;

public Q_SLOTS:
    void edtbankChange();
    void barCreateClick();
    void barSaveClick();

protected:
    void FormShow() override;

private:
    bankfile::Built m_built;
};
