/*
 * Declares the department form, which pairs a tree of departments with a panel of editors. The
 * constructor creates the widgets and fills the public pointers; the records behind the tree load
 * on the first show. The click handlers are virtual and can be overridden.
 */
#pragma once
#include "forms/base/base_form.h"
#include "foundation/operator_info.h"

#include <QHash>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFieldBinding;
class TPanelEntry;

// "组织结构管理": the department tree. A new department is placed below the
// selected one, its code drawn from the siblings' codes.
class TDeptManageForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TDeptManageForm(QWidget* parent = nullptr);

    TFieldBinding* FFields = nullptr;
    TPanelEntry* FEntry = nullptr;
    QTreeWidget* trvDept = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnModify = nullptr;
    QLineEdit* edtDeptName = nullptr;
    QLineEdit* edtShortName = nullptr;
    QLineEdit* edtEnglishName = nullptr;
    QLineEdit* edtDeptChargePerson = nullptr;
    QLineEdit* edtDeptPhone = nullptr;
    QPlainTextEdit* edtDeptLink = nullptr;
    QPlainTextEdit* edtDescription = nullptr;
    QLineEdit* edtDeptLevel = nullptr;   // hidden
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnExit = nullptr;

    // Set by btnModifyClick and used as the starting record when an edit is saved.
    TDeptInfo FDeptInfo;   // the department being added or edited
    bool Editing() const;
    TDeptInfo Record(QTreeWidgetItem* node) const { return m_records.value(node); }
    QTreeWidgetItem* Node(const QString& deptId) const;

    void LoadDeptTree();
    void UpdateDeptNode(const TDeptInfo& info);
    virtual void btnModifyClick();
    virtual void btnCancelClick();
    virtual void btnSaveClick();
    virtual void btnDeleteClick();

protected:
    void FormShow() override;

private:
    void selectionChanged();
    // One record per tree node. Remove the entry before deleting its node, or a dead pointer stays
    // behind as a key.
    QHash<QTreeWidgetItem*, TDeptInfo> m_records;
    // Set by LoadDeptTree so that FormShow loads once.
    bool m_loaded = false;
};
