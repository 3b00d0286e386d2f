/*
 * Lists the operators and maintains one at a time in a dialog. The list form hands its query and
 * columns to the base class once; its add and edit handlers open the dialog and give it a pointer
 * back, so that a successful save can refresh the list. The hidden edtID decides the dialog's
 * mode: empty adds an operator, while an id set before LoadOperator() edits that one. SaveOperator
 * and DeleteOperator decide whether a change is accepted, and a non-empty text for their result is
 * shown as a refusal.
 */
#include "system/windows/operator_manage.h"

#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "system/logic/security_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

// ---- TfrmOperatorManage ----------------------------------------------------------------

TfrmOperatorManage::TfrmOperatorManage(QWidget* parent) : TfrmListForm(parent) {}

void TfrmOperatorManage::FormCreate()
{
    TfrmListForm::FormCreate();
    // The statement is built for the signed-in operator, so the rows he may see are settled in the
    // query and not filtered here. Its sql and params belong together and must both be passed on.
    const OperatorListStatement s = OperatorListQuery(OperatorInfo);
    TListDescription d;
    d.caption = QStringLiteral("操作员管理");
    d.table = QStringLiteral("a_operator");
    d.key = QStringLiteral("ID");
    d.sql = s.sql;
    d.params = s.params;
    d.columns = {{QStringLiteral("Opr_Code"), QStringLiteral("操作员代码"), 100},
                 {QStringLiteral("Opr_Name"), QStringLiteral("操作员姓名"), 100},
                 {QStringLiteral("Grp_Name"), QStringLiteral("所属权限组"), 120},
                 {QStringLiteral("Dept_Name"), QStringLiteral("所属部门"), 120},
                 {QStringLiteral("if_adminmark"), QStringLiteral("超级管理员"), 70},
                 {QStringLiteral("if_alldeptname"), QStringLiteral("部门管理权"), 120}};
    Describe(d);
}

// Works by row number, not by key. After deleting row 4 the cursor stands on the record that moved
// up into row 4; if row 4 was the last one, EnsureRow(4) fails and the cursor stays where the
// requery left it.
void TfrmOperatorManage::RefreshKeepingRow()
{
    if (!ADOQuery->Active())
        return;
    const int row = cxGrid->CurrentRow();
    ADOQuery->Requery();
    if (row >= 0 && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
}

// Leaves edtID empty, which makes bbSaveClick() of the dialog add an operator.
void TfrmOperatorManage::bbAddClick()
{
    auto* dlg = NewForm<TfrmOperatorManageMainten>(this);
    dlg->FList = this;
    ExecDialog(dlg);
    delete dlg;
}

void TfrmOperatorManage::bbEditClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    auto* dlg = NewForm<TfrmOperatorManageMainten>(this);
    dlg->FList = this;
    // Must come before LoadOperator(), which reads the id from this field; bbSaveClick() later
    // uses the same id to save the existing operator.
    dlg->edtID->setText(VariantToText(CurrentKey()));
    // Continuing applies to adding only; bbSaveClick() ignores the box when an id is set.
    dlg->chkContinue->hide();
    dlg->LoadOperator();
    ExecDialog(dlg);
    delete dlg;
}

void TfrmOperatorManage::bbDelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION)
        != IDOK)
        return;
    const OperatorDeleteResult r = DeleteOperator(VariantToText(CurrentKey()), OperatorInfo);
    const QString refused = OperatorDeleteText(r);
    // Any text means the delete was refused, and the list is left untouched. With an empty text it
    // is requeried.
    if (!refused.isEmpty()) {
        MsgBox(refused, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    RefreshKeepingRow();
}

// ---- TfrmOperatorManageMainten ---------------------------------------------------------

TfrmOperatorManageMainten::TfrmOperatorManageMainten(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("操作员维护"));
    cxPageControl1->tabBar()->hide();
    auto* form = new QFormLayout(cxTabSheet2);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(cxTabSheet2);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtCode = edit("edtCode");
    edtName = edit("edtName");
    edtPassword = edit("edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    edtConfirmPassword = edit("edtConfirmPassword");
    edtConfirmPassword->setEchoMode(QLineEdit::Password);
    edtDept = edit("edtDept");
    // Read-only because the name must match the id in edtDeptID; the two are set together, by the
    // picker or by LoadOperator().
    edtDept->setReadOnly(true);
    btnDept = new QToolButton(cxTabSheet2);
    btnDept->setObjectName(QStringLiteral("btnDept"));
    btnDept->setText(QStringLiteral("…"));
    connect(btnDept, &QToolButton::clicked, this, [this] { edtDeptButtonClick(); });
    auto* deptRow = new QHBoxLayout;
    deptRow->addWidget(edtDept, 1);
    deptRow->addWidget(btnDept);
    // The department that is saved. edtDept only shows its name.
    edtDeptID = edit("edtDeptID");
    edtDeptID->hide();
    cmbGroup = new QComboBox(cxTabSheet2);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));

    grpDataRight = new QGroupBox(QStringLiteral("数据权限"), cxTabSheet2);
    grpDataRight->setObjectName(QStringLiteral("grpDataRight"));
    auto* right = new QVBoxLayout(grpDataRight);
    chkAdmin = new QCheckBox(QStringLiteral("超级管理员"), grpDataRight);
    chkAdmin->setObjectName(QStringLiteral("chkAdmin"));
    radDept1 = new QRadioButton(QStringLiteral("管理所在部门及下属部门"), grpDataRight);
    radDept1->setObjectName(QStringLiteral("radDept1"));
    radDept0 = new QRadioButton(QStringLiteral("只管理所在部门"), grpDataRight);
    radDept0->setObjectName(QStringLiteral("radDept0"));
    // Radio buttons with the same parent exclude each other, so checking one clears the other and
    // bbSaveClick() needs to read radDept1 only.
    radDept1->setChecked(true);
    right->addWidget(chkAdmin);
    right->addWidget(radDept1);
    right->addWidget(radDept0);

    cgDataLevel = new QGroupBox(QStringLiteral("保险管理范围"), cxTabSheet2);
    cgDataLevel->setObjectName(QStringLiteral("cgDataLevel"));
    auto* levels = new QHBoxLayout(cgDataLevel);
    // The order fixes the position of each kind in the dataLevel string, so reordering would
    // change the meaning of stored values. With only 养老 and 医疗 ticked the string is "100100".
    const char* kinds[] = {"养老", "失业", "工伤", "医疗", "生育", "公积金"};
    for (int k = 0; k < 6; ++k) {
        cgDataLevelItems[k] = new QCheckBox(QString::fromUtf8(kinds[k]), cgDataLevel);
        cgDataLevelItems[k]->setObjectName(QStringLiteral("cgDataLevelItem%1").arg(k + 1));
        levels->addWidget(cgDataLevelItems[k]);
    }
    cxLabel1 = new QLabel(QStringLiteral("如果操作员管理保险部分，可以设置具体范围"), cxTabSheet2);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    chkContinue = new QCheckBox(QStringLiteral("添加后继续"), cxTabSheet2);
    chkContinue->setObjectName(QStringLiteral("chkContinue"));
    edtID = edit("edtID");
    edtID->hide();

    form->addRow(QStringLiteral("操作员编码："), edtCode);
    form->addRow(QStringLiteral("操作员姓名："), edtName);
    form->addRow(QStringLiteral("口    令："), edtPassword);
    form->addRow(QStringLiteral("确认口令："), edtConfirmPassword);
    form->addRow(QStringLiteral("所在部门："), deptRow);
    form->addRow(QStringLiteral("所属权限组："), cmbGroup);
    form->addRow(grpDataRight);
    form->addRow(cgDataLevel);
    form->addRow(cxLabel1);
    form->addRow(chkContinue);
}

void TfrmOperatorManageMainten::FormCreate()
{
    TfrmMaintenForm::FormCreate();
    // the group "000" and the administrator flag are an administrator's to give
    for (const TGroupInfo& g : OfferedGroups(OperatorInfo))
        cmbGroup->addItem(g.GrpName, g.GrpCode);
    // A combo box selects its first item by itself when filled. Resetting it keeps a new operator
    // from getting that group unnoticed; bbSaveClick() then sends an empty group code until one is
    // chosen.
    cmbGroup->setCurrentIndex(-1);
    // Only hidden: LoadOperator() still sets the box and bbSaveClick() still reads it, so a loaded
    // administrator flag is passed on unchanged.
    if (!IsAdministrator())
        chkAdmin->hide();
    ClearEntries();
}

// Empties code and name and ticks all six kinds. Department, group and data right are left alone,
// so with 添加后继续 they carry over to the next operator.
void TfrmOperatorManageMainten::ClearEntries()
{
    edtCode->clear();
    edtName->clear();
    for (QCheckBox* c : cgDataLevelItems)
        c->setChecked(true);
}

void TfrmOperatorManageMainten::LoadOperator()
{
    OperatorRecord r;
    if (!ReadOperator(edtID->text(), &r))
        return;
    edtCode->setText(r.code);
    edtName->setText(r.name);
    edtDeptID->setText(r.deptId);
    edtDept->setText(r.deptName);
    // findData() gives -1 for a group that was not offered to this user, which leaves the box
    // empty instead of showing another group.
    cmbGroup->setCurrentIndex(cmbGroup->findData(r.grpCode));
    // the stored password is never shown: empty fields keep it
    edtPassword->clear();
    edtConfirmPassword->clear();
    chkAdmin->setChecked(r.ifAdmin == QLatin1String("1"));
    if (r.ifAllDept == QLatin1String("1"))
        radDept1->setChecked(true);
    else
        radDept0->setChecked(true);
    // The size test guards at() against a short string: "110" ticks the first two kinds and clears
    // the other four.
    for (int k = 0; k < 6; ++k)
        cgDataLevelItems[k]->setChecked(r.dataLevel.size() > k && r.dataLevel.at(k) == QLatin1Char('1'));
}

void TfrmOperatorManageMainten::edtDeptButtonClick()
{
    auto* picker = NewForm<TfrmSelectDept>(this);
    // An accepted picker with an empty id or name counts as no choice, and the former department
    // stays. The texts are copied before the picker is deleted.
    if (ExecDialog(picker) == QDialog::Accepted && !picker->edtDeptID->text().isEmpty()
        && !picker->edtDeptName->text().isEmpty()) {
        edtDeptID->setText(picker->edtDeptID->text());
        edtDept->setText(picker->edtDeptName->text());
    }
    delete picker;
}

// Collects the entries, saves them and closes the dialog only on success. After a refusal or a
// failure it stays open with everything typed still there.
void TfrmOperatorManageMainten::bbSaveClick()
{
    OperatorInput in;
    in.id = edtID->text();
    in.code = edtCode->text();
    in.name = edtName->text();
    in.password = edtPassword->text();
    in.confirm = edtConfirmPassword->text();
    in.grpCode = cmbGroup->currentIndex() >= 0 ? cmbGroup->currentData().toString() : QString();
    in.deptId = edtDeptID->text();
    in.admin = chkAdmin->isChecked();
    in.allDept = radDept1->isChecked();
    // One character per kind in the order of the boxes, always six, matching what LoadOperator()
    // reads back.
    for (QCheckBox* c : cgDataLevelItems)
        in.dataLevel += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    const OperatorSaveResult r = SaveOperator(in, OperatorInfo);
    const QString refused = OperatorSaveText(r);
    if (!refused.isEmpty()) {
        MsgBox(refused, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (r == OperatorSaveResult::Failed)
        return;   // the statement's error was shown; the entries stay for a retry
    // FList is a QPointer, so it is null if the list has been destroyed meanwhile. Refreshing
    // before the next test shows each added operator in the list even while the dialog stays open
    // for more.
    if (FList)
        FList->RefreshKeepingRow();
    if (in.id.isEmpty() && chkContinue->isChecked()) {
        ClearEntries();
        edtCode->setFocus();
        return;
    }
    accept();
}
