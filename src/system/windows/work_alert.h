#pragma once
#include "forms/base/base_form.h"
#include "forms/base/entry_form.h"
#include "forms/base/list_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The search panel of the reminder lists ("目标查找").
struct WorkAlertSearchPanel {
    QTabWidget* pages = nullptr;
    QComboBox* cmbDealState = nullptr;
    QLineEdit *edtSubmitDate1 = nullptr, *edtSubmitDate2 = nullptr, *edtEndDate1 = nullptr, *edtEndDate2 = nullptr,
              *edtContent = nullptr;
    QPushButton *btnSearch = nullptr, *btnClear = nullptr;
};

// "工作提醒": the operator's open reminders, and a search over all of his.
class TfrmWorkAlert : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmWorkAlert(QWidget* parent = nullptr);

    WorkAlertSearchPanel Search;

    void FormCreate() override;
    void bbAddClick() override;
    void bbEditClick() override;
    virtual void btnSearchClick();
    virtual void btnClearClick();
    // Requeries and stands on the same row number again when it still exists.
    void RefreshKeepingRow();
};

// "工作提醒登记" / "工作提醒修改": one reminder. Continuing keeps the dates.
class TfrmWorkAlertAdd : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit TfrmWorkAlertAdd(QWidget* parent = nullptr);

    TfrmWorkAlert* FList = nullptr;
    QTabWidget* pcMain = nullptr;
    QLineEdit* edtTitle = nullptr;
    QPlainTextEdit* edtContent = nullptr;
    QLineEdit* edtBeginDate = nullptr;
    QLineEdit* edtEndDate = nullptr;
    QCheckBox* chkDeal = nullptr;
    QLineEdit* edtDealType = nullptr;
    QLineEdit* edtDealDate = nullptr;

    // The reminder whose key is in edtID (editing).
    void LoadRecord() override;
    void ClearAlert() { ClearEntry(); }
    virtual void tbSaveClick() { bbSaveClick(); }

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;
};

// Builds the search panel into a list window's panel.
WorkAlertSearchPanel BuildWorkAlertSearchPanel(QWidget* owner, bool withDealState, bool withEndDates);
