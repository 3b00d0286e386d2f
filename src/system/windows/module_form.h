#pragma once
#include "forms/base/base_form.h"
#include "system/logic/security_store.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFieldBinding;
class TPanelEntry;

// "模 块 管 理": the module registry (entries with sign "1"). 隐藏此功能
// ticked hides the entry. Writes only for an administrator.
class TModuleForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TModuleForm(QWidget* parent = nullptr);

    TFieldBinding* FFields = nullptr;
    QTreeWidget* tvModule = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnModify = nullptr;
    QLineEdit* edtCode = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtMethod = nullptr;
    QComboBox* cmbHotKey = nullptr;
    QPushButton* SpeedButton1 = nullptr;   // 载入图标(&L)
    QLabel* Icon = nullptr;
    QLineEdit* edtShowCode = nullptr;
    QCheckBox* cbDisplayOnToolBar = nullptr;
    QCheckBox* chkVisible = nullptr;       // 隐藏此功能
    TPanelEntry* FEntry = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnExit = nullptr;

    // The picture in Icon as stored (BMP), empty for none.
    QByteArray IconData() const { return m_icon; }
    // The entry of a tree node.
    ModuleEntry Entry(QTreeWidgetItem* node) const { return m_entries.value(node); }
    QTreeWidgetItem* Node(const QString& amcode) const;
    bool Editing() const { return m_edited != nullptr; }

    void LoadModuleTree();
    virtual void btnModifyClick();
    virtual void btnCancelClick();
    virtual void btnSaveClick();
    virtual void btnDeleteClick();
    virtual void SpeedButton1Click();

protected:
    void FormShow() override;

private:
    void setIcon(const QByteArray& bytes);
    void showNode(QTreeWidgetItem* node, const ModuleEntry& e);
    void selectionChanged();
    QHash<QTreeWidgetItem*, ModuleEntry> m_entries;   // without children
    QTreeWidgetItem* m_edited = nullptr;
    QByteArray m_icon;
    bool m_loaded = false;
};
