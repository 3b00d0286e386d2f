/*
 * Shows the departments as a tree beside an edit panel and lets the operator add, change and
 * delete them. LoadDeptTree reads the departments and keeps one record per tree node in m_records,
 * which the button handlers use instead of reading again. The panel is in add mode until
 * btnModifyClick switches FEntry to edit mode and copies the selected record into FDeptInfo.
 * btnSaveClick then stores through TDept first and touches the tree and m_records after that
 * succeeds, so a refused statement leaves both as they were. A finished save goes through
 * btnCancelClick, which returns the panel to add mode.
 */
#include "system/windows/dept_manage.h"

#include "forms/base/field_binding.h"
#include "forms/base/named_widgets.h"
#include "forms/base/panel_entry.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

TDeptManageForm::TDeptManageForm(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("组织结构管理"));
    FormLayout()->setContentsMargins(8, 8, 8, 8);
    FormLayout()->addWidget(NewTitle(QStringLiteral("组 织 结 构 管 理"), this));
    auto* body = new QHBoxLayout;
    FormLayout()->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    trvDept = new QTreeWidget(this);
    trvDept->setObjectName(QStringLiteral("trvDept"));
    trvDept->setHeaderHidden(true);
    trvDept->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(trvDept, 1);
    auto* leftButtons = new QHBoxLayout;
    btnDelete = NewButton(QStringLiteral("btnDelete"), QStringLiteral("删除(&D)"), this);
    btnModify = NewButton(QStringLiteral("btnModify"), QStringLiteral("修改(&M)"), this);
    leftButtons->addWidget(btnDelete);
    leftButtons->addWidget(btnModify);
    left->addLayout(leftButtons);
    body->addLayout(left, 1);

    using K = TEditorKind;
    // Each entry ties a column to an editor's object name. Dept_Name is the one required field,
    // with its own message, and Dept_Level has a hidden editor that carries the level from
    // btnModifyClick to btnSaveClick.
    FFields = new TFieldBinding(
        QStringLiteral("e_dept"),
        {{.column = "Dept_Name", .control = "edtDeptName", .caption = "部门名称：", .required = true,
          .message = "部门名称不能为空！"},
         {.column = "Short_Name", .control = "edtShortName", .caption = "部门简称："},
         {.column = "English_Name", .control = "edtEnglishName", .caption = "英文名称："},
         {.column = "Charge_prs", .control = "edtDeptChargePerson", .caption = "负 责 人："},
         {.column = "Dept_Phone", .control = "edtDeptPhone", .caption = "部门电话："},
         {.column = "Dept_Link", .control = "edtDeptLink", .kind = K::Memo, .caption = "联系方式："},
         {.column = "Remark", .control = "edtDescription", .kind = K::Memo, .caption = "部门描述："},
         {.column = "Dept_Level", .control = "edtDeptLevel", .hidden = true}},
        this);
    auto* fields = new QWidget(this);
    // Build has to come before the Editor lookups below. Their strings must match the control
    // names in the table above, as nothing else links the members to the editors.
    FFields->Build(nullptr, fields);
    edtDeptName = FFields->Editor<QLineEdit>(QStringLiteral("edtDeptName"));
    edtShortName = FFields->Editor<QLineEdit>(QStringLiteral("edtShortName"));
    edtEnglishName = FFields->Editor<QLineEdit>(QStringLiteral("edtEnglishName"));
    edtDeptChargePerson = FFields->Editor<QLineEdit>(QStringLiteral("edtDeptChargePerson"));
    edtDeptPhone = FFields->Editor<QLineEdit>(QStringLiteral("edtDeptPhone"));
    edtDeptLink = FFields->Editor<QPlainTextEdit>(QStringLiteral("edtDeptLink"));
    edtDescription = FFields->Editor<QPlainTextEdit>(QStringLiteral("edtDescription"));
    edtDeptLevel = FFields->Editor<QLineEdit>(QStringLiteral("edtDeptLevel"));
    auto* right = new QVBoxLayout;
    right->addWidget(fields, 1);
    // The callbacks stand in the order save, cancel, exit. They call virtual methods, so a
    // subclass's override is reached from the panel's buttons as well.
    FEntry = new TPanelEntry(this, trvDept,
                             {[this] { btnSaveClick(); }, [this] { btnCancelClick(); }, [this] { reject(); }});
    btnSave = FEntry->btnSave;
    btnCancel = FEntry->btnCancel;
    btnExit = FEntry->btnExit;
    right->addLayout(FEntry->Bar());
    body->addLayout(right, 1);

    // The two memo fields are left out, because Enter starts a new line in them.
    for (QLineEdit* e : {edtDeptName, edtShortName, edtEnglishName, edtDeptChargePerson, edtDeptPhone})
        EnterMovesOn(this, e);
    // Nothing is selected yet; selectionChanged enables both buttons once a node is current.
    btnDelete->setEnabled(false);
    btnModify->setEnabled(false);
    connect(trvDept, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
}

bool TDeptManageForm::Editing() const { return FEntry->Editing(); }

void TDeptManageForm::FormShow()
{
    TfrmBaseForm::FormShow();
    // Reads the tree on the first show. Later shows keep the nodes in memory, which the save and
    // delete handlers keep up to date.
    if (!m_loaded)
        LoadDeptTree();
}

void TDeptManageForm::LoadDeptTree()
{
    m_loaded = true;
    trvDept->clear();
    m_records.clear();
    // A std::function, because the lambda calls itself for the children and needs a name to do so.
    // A null parent puts the node at the top level.
    std::function<void(QTreeWidgetItem*, const std::vector<DeptNode>&)> add =
        [&](QTreeWidgetItem* parent, const std::vector<DeptNode>& nodes) {
            for (const DeptNode& n : nodes) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(trvDept);
                item->setText(0, n.info.DeptName);
                // The node's address is the key, so a record lives exactly as long as its node
                // does.
                m_records.insert(item, n.info);
                add(item, n.children);
            }
        };
    add(nullptr, ReadDepartments());
    trvDept->setCurrentItem(nullptr);
    // Called directly because the signal does not fire when the current item was already null, and
    // the buttons must be disabled in that case too.
    selectionChanged();
}

QTreeWidgetItem* TDeptManageForm::Node(const QString& deptId) const
{
    // Searches the records one by one, since the hash is keyed by node and not by department. An
    // unknown ID gives null.
    for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it)
        if (it.value().DeptID == deptId)
            return it.key();
    return nullptr;
}

void TDeptManageForm::selectionChanged()
{
    QTreeWidgetItem* item = trvDept->currentItem();
    btnDelete->setEnabled(item != nullptr);
    btnModify->setEnabled(item != nullptr);
    // Selecting a department also opens it, so its children come into view.
    if (item)
        item->setExpanded(true);
}

void TDeptManageForm::UpdateDeptNode(const TDeptInfo& info)
{
    // A department that has no node is ignored. Node found its result in m_records, so the []
    // below reaches an existing record and adds none.
    if (QTreeWidgetItem* node = Node(info.DeptID)) {
        TDeptInfo& r = m_records[node];
        // Copies the fields the panel can change; DeptID stays as stored, since later lookups and
        // deletes depend on it.
        r.DeptName = info.DeptName;
        r.ShortName = info.ShortName;
        r.EnglishName = info.EnglishName;
        r.DeptLevel = info.DeptLevel;
        r.ChargePrs = info.ChargePrs;
        r.DeptPhone = info.DeptPhone;
        r.DeptLink = info.DeptLink;
        r.Remark = info.Remark;
        node->setText(0, info.DeptName);
    }
}

void TDeptManageForm::btnModifyClick()
{
    QTreeWidgetItem* item = trvDept->currentItem();
    if (!item)
        return;
    FEntry->Edit();
    // Keeps a full copy of the record, so btnSaveClick can start from it and keep values that have
    // no editor, such as DeptID.
    FDeptInfo = m_records.value(item);
    edtDeptName->setText(FDeptInfo.DeptName);
    edtShortName->setText(FDeptInfo.ShortName);
    edtEnglishName->setText(FDeptInfo.EnglishName);
    edtDeptLevel->setText(QString::number(FDeptInfo.DeptLevel));
    edtDeptChargePerson->setText(FDeptInfo.ChargePrs);
    edtDeptPhone->setText(FDeptInfo.DeptPhone);
    edtDeptLink->setPlainText(FDeptInfo.DeptLink);
    edtDescription->setPlainText(FDeptInfo.Remark);
}

void TDeptManageForm::btnCancelClick()
{
    // Serves the cancel button and also the end of each successful save: empties the editors,
    // returns to add mode and puts the cursor on the name for the next entry.
    FFields->Clear();
    FEntry->Add();
    edtDeptName->setFocus();
}

void TDeptManageForm::btnSaveClick()
{
    // A true result means a field was refused, and the save stops with the input still in place.
    if (FFields->Validate())
        return;
    // An edit starts from the record loaded by btnModifyClick and so keeps its DeptID; an add
    // starts from an empty one.
    TDeptInfo d = FEntry->Editing() ? FDeptInfo : TDeptInfo();
    d.DeptName = edtDeptName->text().trimmed();
    d.ShortName = edtShortName->text().trimmed();
    d.EnglishName = edtEnglishName->text().trimmed();
    d.ChargePrs = edtDeptChargePerson->text().trimmed();
    d.DeptPhone = edtDeptPhone->text().trimmed();
    d.DeptLink = edtDeptLink->toPlainText().trimmed();
    // Stored as typed, with leading and trailing blanks and line breaks, unlike the trimmed fields
    // above.
    d.Remark = edtDescription->toPlainText();
    QString error;
    if (FEntry->Editing()) {
        // Reads back the number btnModifyClick wrote as text: level 2 went in as "2" and returns
        // as 2. Text that is no number would give 0.
        d.DeptLevel = edtDeptLevel->text().toInt();
        if (!TDept::Modify(d, &error)) {
            if (!error.isEmpty())
                MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
            // The panel stays in edit mode with the typed values, so the operator can correct them
            // and save again.
            return;
        }
        FDeptInfo = d;
        UpdateDeptNode(d);
        btnCancelClick();
        return;
    }
    // The selected node becomes the parent. With no selection the parent ID is "0" and the new
    // node goes to the top level of the tree.
    QTreeWidgetItem* parent = trvDept->currentItem();
    const QString parentId = parent ? m_records.value(parent).DeptID : QStringLiteral("0");
    if (!TDept::Add(parentId, d, &error)) {
        if (!error.isEmpty())
            MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(trvDept);
    item->setText(0, d.DeptName);
    m_records.insert(item, d);
    btnCancelClick();
}

void TDeptManageForm::btnDeleteClick()
{
    QTreeWidgetItem* item = trvDept->currentItem();
    if (!item)
        return;
    const QString id = m_records.value(item).DeptID;
    // Child nodes in the tree settle the matter at once; CheckDeptDelete is asked just for a
    // department without any.
    const DeptDeleteCheck check = item->childCount() > 0 ? DeptDeleteCheck::HasChildren : CheckDeptDelete(id);
    if (check == DeptDeleteCheck::HasChildren) {
        MsgBox(QStringLiteral("该部门下有子部门，不能删除！"), QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (check == DeptDeleteCheck::HasOperators) {
        MsgBox(QStringLiteral("该部门下有人员，不能进行删除操作！"), QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // No, Cancel and closing the box all count as a refusal, since anything but IDYES ends here.
    if (MsgBox(QStringLiteral("真的要删除该部门吗？"), QStringLiteral("提示"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) {
        MsgBox(QStringLiteral("用户已取消操作！"), QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    if (!TDept::Delete(id))
        return;   // the statement's error was shown
    // The record goes before the node, because the node's address is its key and is no longer
    // valid after the delete.
    m_records.remove(item);
    delete item;
    // Brings the buttons in line with whatever is current now; after the last node is gone both
    // are disabled.
    selectionChanged();
}
