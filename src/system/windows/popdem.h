#pragma once
#include "forms/base/base_form.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "操作员组权限设置": the rights of one group per entry of the module
// registry. Selecting a group adds its missing rows as "0000" (one
// statement); 保存 writes every entry in one transaction. Writes only for an
// administrator.
class TPopdemForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TPopdemForm(QWidget* parent = nullptr);

    QTreeWidget* lvGroup = nullptr;    // 组名, 说明 (the code in a hidden third column)
    QTreeWidget* tvModule = nullptr;   // 模块代码, 模块名称, 执行权限
    QPushButton* btnExit = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnNoSelectAll = nullptr;
    QPushButton* btnSave = nullptr;

    // The code of the selected group, empty when none.
    QString SelectedGroup() const;
    // The tree node of an entry code, or nullptr.
    QTreeWidgetItem* Node(const QString& amcode) const;

    void LoadModuleTree();
    virtual void lvGroupChange();
    virtual void btnSelectAllClick();
    virtual void btnNoSelectAllClick();
    virtual void btnSaveClick();

protected:
    void FormShow() override;

private:
    void showPictures(bool withGroup);
    bool m_loaded = false;
};
