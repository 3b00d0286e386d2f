/*
 * Offers the group window's widgets to callers and makes its click handlers virtual, so a derived
 * class can replace them, while loading and button state stay private.
 */
#pragma once
#include "forms/base/base_form.h"

class TPanelEntry;
class QListWidget;
class QListWidgetItem;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "操作员组管理": adds, renames and deletes the permission groups. Writes only
// for an administrator.
class TOperatorGroup : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TOperatorGroup(QWidget* parent = nullptr);

    QListWidget* lvGroup = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnModify = nullptr;
    QLineEdit* edtGroupName = nullptr;
    QPlainTextEdit* edtDescription = nullptr;
    // Holds the add-or-edit state that Editing() reports.
    TPanelEntry* FEntry = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnExit = nullptr;

    bool Editing() const;

    virtual void btnModifyClick();
    virtual void btnCancelClick();
    virtual void btnSaveClick();
    virtual void btnDeleteClick();

protected:
    void FormShow() override;

private:
    void loadGroups();
    void selectionChanged();
    // True from the first load on; later shows keep the list as it is.
    bool m_loaded = false;
};
