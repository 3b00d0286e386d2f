#pragma once
#include "forms/base/base_form.h"
#include "forms/base/entry_form.h"
#include "forms/base/list_form.h"
#include "system/windows/work_alert.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "政策法规": the notices and their attached documents.
class TfrmTopic : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmTopic(QWidget* parent = nullptr);

    WorkAlertSearchPanel Search;

    void FormCreate() override;
    void bbAddClick() override;
    void bbEditClick() override;
    virtual void btnSearchClick();
    virtual void btnClearClick();
    // "浏览...": opens the current notice's attachment from a private
    // temporary folder under a generated name.
    virtual void cxGridDBTableViewColumn4PropertiesButtonClick();
    void RefreshKeepingRow();
};

// "政策法规登记" / "政策法规修改": one notice with its attachment.
class TfrmTopicAdd : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit TfrmTopicAdd(QWidget* parent = nullptr);

    TfrmTopic* FList = nullptr;
    QTabWidget* pcMain = nullptr;
    QLineEdit* edtTitle = nullptr;
    QLineEdit* edtType = nullptr;
    QPlainTextEdit* edtContent = nullptr;
    QLineEdit* edtFileName = nullptr;
    QPushButton* btnBrowse = nullptr;   // 浏览...

    // The topic whose key is in edtID (editing).
    void LoadRecord() override;
    void ClearTopic() { ClearEntry(); }
    virtual void btnBrowseClick();
    virtual void tbSaveClick() { bbSaveClick(); }

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;
};
