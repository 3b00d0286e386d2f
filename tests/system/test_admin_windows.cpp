/*
 * Drives the administration windows through their own widgets and then checks the database, the
 * message boxes and the menu. Each test starts on a fresh database with "admin" logged in; logging
 * in as somebody else changes whose rights the windows apply. Modal dialogs don't wait for a user:
 * a DialogScript receives them and acts in the user's place, while ScriptedMessages supplies the
 * answers to questions and keeps the texts shown. Both have to be in place before the click that
 * needs them. A few tests call the store functions directly, where the case lies below the
 * windows.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "system/logic/security_store.h"
#include "system/windows/change_password.h"
#include "system/windows/dept_manage.h"
#include "system/windows/lock_form.h"
#include "system/windows/module_form.h"
#include "system/windows/operator_group.h"
#include "system/windows/operator_manage.h"
#include "system/windows/popdem.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
// Lower case on purpose of the checks below, which try "PW" and " pw" as wrong passwords.
const QString kPass = QStringLiteral("pw");

// A null or non-numeric value becomes 0 through toInt.
int count(const QString& sql, const QVariantList& params = {}) { return GetValue(sql, params).toInt(); }
QString field(const QString& sql, const QVariantList& params = {}) { return GetFieldValue(sql, params, QString()); }

// Inserts the row without a password and lets SetOperatorPassword store it, so the column gets the
// same form as in the program. A failing QVERIFY in a helper leaves only the helper: the test is
// marked as failed but runs on.
void addOperator(const QString& code, const QString& grp, const QString& admin, const QString& dept = QStringLiteral("01"),
                 const QString& allDept = QStringLiteral("1"))
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Grp_Code,DEPT_ID,if_admin,if_alldept,DataLevel) "
                                      "values (?,?,?,?,?,?,'111111')"),
                       {code, code + QStringLiteral("名"), grp, dept, admin, allDept}));
    QVERIFY(SetOperatorPassword(code, kPass));
}
void addGroup(const QString& code)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_group (Grp_Code,Grp_Name) values (?,?)"), {code, QStringLiteral("组") + code}));
}
// One row per module comes from the select itself, with the group code bound as a constant column.
// The group should hold no rights rows yet.
void grantAll(const QString& grp)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_UseLevel (Grp_Code,AMCODE,Permission) select ?,AMCODE,'1111' from A_Module"),
                       {grp}));
}
// Besides checking the password, a successful login makes this operator the current one, so tests
// call it again to switch back. The message is dropped because the callers need only the outcome.
bool login(const QString& code, const QString& pass)
{
    TOperator op;
    op.FOprCode = code;
    op.FPassword = pass;
    QString message;
    return op.Login(message);
}
// The column as stored, for comparing before and after a save or for looking at its prefix.
QString storedPass(const QString& code)
{
    return field(QStringLiteral("select Opr_Pass from a_operator where Opr_Code=?"), {code});
}
QString deptOf(const QString& name) { return field(QStringLiteral("select Dept_ID from e_dept where Dept_Name=?"), {name}); }

// Runs every modal dialog through `f`, restoring the plain runner afterwards.
struct DialogScript {
    // The destructor installs an empty runner, not the one set before, so an outer script no
    // longer applies once a nested one has ended.
    explicit DialogScript(DialogRunner f) { SetDialogRunner(std::move(f)); }
    ~DialogScript() { SetDialogRunner({}); }
};

// The operator dialog the list opens for adding (or editing), driven by `fill`.
void withOperatorDialog(TfrmOperatorManage& list, bool edit,
                        const std::function<void(TfrmOperatorManageMainten*)>& fill)
{
    // No event loop runs here: `fill` clicks the buttons itself and the dialog's own result is
    // handed back. A QDialog that was not accepted reports Rejected, so a refused save looks like
    // a cancelled dialog. Dialogs of another type pass through untouched.
    DialogScript script([&](QDialog* d) {
        if (auto* dlg = qobject_cast<TfrmOperatorManageMainten*>(d))
            fill(dlg);
        return int(d->result());
    });
    if (edit)
        list.bbEditClick();
    else
        list.bbAddClick();
}
void selectRowOf(TfrmOperatorManage& list, const QString& code)
{
    // The row found in the dataset is used as the grid row too. Locate gives a negative number
    // when the code is not listed.
    const int row = list.ADOQuery->Locate(QStringLiteral("Opr_Code"), code);
    QVERIFY(row >= 0);
    list.cxGrid->SetCurrentRow(row);
}
void chooseGroup(TfrmOperatorManageMainten* dlg, const QString& grp)
{
    // The group code is kept as item data, apart from the visible text. For a group that is not
    // offered findData gives -1, which clears the selection.
    dlg->cmbGroup->setCurrentIndex(dlg->cmbGroup->findData(grp));
}
QStringList offeredGroups(TfrmOperatorManageMainten* dlg)
{
    QStringList g;
    for (int i = 0; i < dlg->cmbGroup->count(); ++i)
        g << dlg->cmbGroup->itemData(i).toString();
    return g;
}
// An entry reachable in the main menu as it stands.
bool menuHolds(QMenuBar* bar, const QString& amcode)
{
    // A std::function because the lambda has to call itself for submenus. An entry is known by its
    // object name, so the module code "0101" would be looked for as "mnu0101" at any depth.
    std::function<bool(const QList<QAction*>&)> holds = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions)
            if (a->objectName() == QStringLiteral("mnu") + amcode || (a->menu() && holds(a->menu()->actions())))
                return true;
        return false;
    };
    return holds(bar->actions());
}
}  // namespace

// The test runner calls init and cleanup around every test function, and for a data-driven one
// around each of its rows, so no test sees rows that another one wrote.
class TestAdminWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The cost of a password hash grows with the iterations, and nearly every test stores or
        // checks several passwords.
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
        // A fixed address keeps the tests independent of the network setup of the machine.
        SetWorkstationAddressLookup([] { return QStringLiteral("10.0.0.8"); });
    }
    void init()
    {
        // The database has to exist before the password is set and the login is tried, since both
        // work on a_operator.
        m_db = std::make_unique<TestDatabase>();
        m_folder = std::make_unique<TempProgramFolder>();
        QVERIFY(SetOperatorPassword(QStringLiteral("admin"), kPass));
        QVERIFY(login(QStringLiteral("admin"), kPass));
    }
    void cleanup()
    {
        // Both hooks outlive the test function and may hold lambdas that refer to its local
        // variables. Clearing them here covers tests that end early at a failed check as well.
        SetDialogRunner({});
        SetOpenFileNamePrompt({});
        m_folder.reset();
        m_db.reset();
    }

    void theSevenKeysOpenForAnAdministrator()
    {
        ScriptedMessages msgs;
        QStringList opened;
        // Notes the class and rejects at once, so each OpenModule call returns and the next key
        // can follow.
        DialogScript script([&](QDialog* d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            return int(QDialog::Rejected);
        });
        Tfrm_main w;
        for (const char* key : {"OperatorGroup", "PopdemForm", "ModuleForm", "DeptManageForm", "ChangePasswordForm",
                                "frmLock"})
            w.OpenModule(&w, QLatin1String(key));
        QCOMPARE(opened, QStringList({"TOperatorGroup", "TPopdemForm", "TModuleForm", "TDeptManageForm",
                                      "TChangePasswordForm", "TfrmLock"}));
        // The seventh key opens a child window in the MDI area, not a modal dialog, so it is
        // looked for there and not in `opened`.
        w.OpenModule(&w, QStringLiteral("OperatorForm"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(qobject_cast<TfrmOperatorManage*>(w.mdiArea()->subWindowList().first()->widget()));
        QCOMPARE(msgs.count(), 0);
    }

    void administratorKeysAreRefusedToOthersHoldingTheRight_data()
    {
        // Being an administrator takes both the group "000" and the flag. Each row has one of the
        // two and lacks the other.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("ifAdmin");
        QTest::newRow("flag outside 000") << "001" << "1";
        QTest::newRow("000 without the flag") << "000" << "0";
    }
    void administratorKeysAreRefusedToOthersHoldingTheRight()
    {
        QFETCH(QString, group);
        QFETCH(QString, ifAdmin);
        // Group "000" is there from the start with its rights; another group has to be created and
        // granted everything first.
        if (group != QLatin1String("000")) {
            addGroup(group);
            grantAll(group);
        }
        addOperator(QStringLiteral("clerk"), group, ifAdmin);
        QVERIFY(login(QStringLiteral("clerk"), kPass));
        ScriptedMessages msgs;
        QStringList opened;
        DialogScript script([&](QDialog* d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            return int(QDialog::Rejected);
        });
        Tfrm_main w;
        for (const char* key : {"OperatorGroup", "PopdemForm", "ModuleForm"}) {
            // Shows that the operator does hold the module right, so the refusal that follows
            // comes from the administrator check.
            QVERIFY(HasModuleRight(QLatin1String(key), QStringLiteral("clerk")));
            w.OpenModule(&w, QLatin1String(key));
            QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
        }
        QVERIFY(opened.isEmpty());
        // The departments window asks for the module right alone. It is also the first entry in
        // `opened`, as the three refused keys opened nothing.
        w.OpenModule(&w, QStringLiteral("DeptManageForm"));
        QCOMPARE(opened, QStringList{"TDeptManageForm"});

        // the windows check again before writing
        msgs.clear();
        // Built directly, past the check in OpenModule, so the window's own check on saving is
        // what gets tested.
        TOperatorGroup groups;
        groups.show();
        groups.edtGroupName->setText(QStringLiteral("偷偷加的组"));
        groups.btnSave->click();
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
        QCOMPARE(count(QStringLiteral("select count(*) from a_group where Grp_Name='偷偷加的组'")), 0);
    }

    void operatorListNeverHoldsThePassword()
    {
        addOperator(QStringLiteral("clerk"), QStringLiteral("000"), QStringLiteral("0"));
        TfrmOperatorManage list;
        list.Create();
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("操作员管理"));
        QCOMPARE(list.ADOQuery->RecordCount(), 1);   // "admin" is never listed
        // Compared without regard to case because databases differ in how they report column
        // names; PostgreSQL folds unquoted ones to lower case.
        for (const QString& f : list.ADOQuery->FieldNames())
            QVERIFY2(f.compare(QLatin1String("Opr_Pass"), Qt::CaseInsensitive) != 0, qPrintable(f));
        const QString file = m_folder->file(QStringLiteral("ops.txt"));
        QVERIFY(ExportGridToFile(list.cxGrid, TExportFormat::Txt, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray exported = f.readAll();
        // Proves that the export holds the operator's row; without it the two checks below would
        // also pass on an empty file.
        QVERIFY(exported.contains("clerk"));
        QVERIFY(!exported.contains("pbkdf2"));
        QVERIFY(!exported.contains(storedPass(QStringLiteral("clerk")).toUtf8()));
        list.Close();
    }

    void operatorPasswordIsKeptOrHashed()
    {
        ScriptedMessages msgs;
        TfrmOperatorManage list;
        list.Create();
        list.show();
        // adding, with the department chosen in the picker
        withOperatorDialog(list, false, [&](TfrmOperatorManageMainten* dlg) {
            // isHidden looks at the box's own state, so the answer does not depend on the dialog
            // being on screen.
            QVERIFY(!dlg->chkAdmin->isHidden());
            QVERIFY(offeredGroups(dlg).contains(QStringLiteral("000")));
            dlg->edtCode->setText(QStringLiteral("clerk"));
            dlg->edtName->setText(QStringLiteral("张三"));
            // A quote, a space and mixed case: the login further down succeeds only if the
            // password is stored and compared exactly as typed.
            dlg->edtPassword->setText(QStringLiteral("Kq'7 z"));
            dlg->edtConfirmPassword->setText(QStringLiteral("Kq'7 z"));
            chooseGroup(dlg, QStringLiteral("000"));
            {
                // The picker is a second modal dialog opened from within the first. Its script
                // lives in a block of its own and must be set before the department button is
                // pressed.
                DialogScript picker([](QDialog* d) {
                    auto* p = qobject_cast<TfrmSelectDept*>(d);
                    p->show();
                    p->tvModule->setCurrentItem(p->tvModule->topLevelItem(0));
                    p->bbSelectClick();
                    return int(QDialog::Accepted);
                });
                dlg->edtDeptButtonClick();
            }
            // The first department of the tree is "01", so the code has travelled from the picker
            // into the field.
            QCOMPARE(dlg->edtDeptID->text(), QStringLiteral("01"));
            dlg->bbSaveClick();
        });
        QCOMPARE(msgs.count(), 0);
        QVERIFY(storedPass(QStringLiteral("clerk")).startsWith(QStringLiteral("pbkdf2-sha256$")));
        // The dialog was given no data level, so this is the value a new operator gets by default.
        QCOMPARE(field(QStringLiteral("select DataLevel from a_operator where Opr_Code='clerk'")), QStringLiteral("111111"));
        QVERIFY(login(QStringLiteral("clerk"), QStringLiteral("Kq'7 z")));
        // The login before this one made "clerk" the current operator; the steps below need the
        // administrator again.
        QVERIFY(login(QStringLiteral("admin"), kPass));
        // The list has reloaded after the save: "clerk" is in it and "admin" is left out.
        QCOMPARE(list.ADOQuery->RecordCount(), 1);

        // editing starts with empty password fields; saving them empty keeps the stored value
        const QString stored = storedPass(QStringLiteral("clerk"));
        selectRowOf(list, QStringLiteral("clerk"));
        withOperatorDialog(list, true, [&](TfrmOperatorManageMainten* dlg) {
            QVERIFY(dlg->chkContinue->isHidden());
            QCOMPARE(dlg->edtCode->text(), QStringLiteral("clerk"));
            QVERIFY(dlg->edtPassword->text().isEmpty());
            QVERIFY(dlg->edtConfirmPassword->text().isEmpty());
            QCOMPARE(dlg->edtDept->text(), QStringLiteral("本部"));
            dlg->edtName->setText(QStringLiteral("张三丰"));
            dlg->bbSaveClick();
        });
        // Comparing the whole stored text also rules out a fresh hash of the same password,
        // because a salted hash would come out different.
        QCOMPARE(storedPass(QStringLiteral("clerk")), stored);
        QCOMPARE(field(QStringLiteral("select Opr_Name from a_operator where Opr_Code='clerk'")), QStringLiteral("张三丰"));

        // a mismatched pair and a taken code are refused with nothing written
        const struct {
            // Each case breaks one rule. "a" and "A" differ in case only, so the pair is compared
            // case-sensitively, and "admin" counts as taken although the list does not show it.
            const char *code, *pass, *confirm, *message;
        } refused[] = {{"clerk2", "a", "A", "确认口令不一致，请重新输入！"},
                       {"admin", "", "", "已经存在此操作员，不能继续！"},
                       {"", "", "", "请输入操作员编码！"}};
        for (const auto& c : refused) {
            withOperatorDialog(list, false, [&](TfrmOperatorManageMainten* dlg) {
                dlg->edtCode->setText(QString::fromUtf8(c.code));
                dlg->edtName->setText(QStringLiteral("某人"));
                dlg->edtPassword->setText(QString::fromUtf8(c.pass));
                dlg->edtConfirmPassword->setText(QString::fromUtf8(c.confirm));
                // Group and department are filled in properly, so a refusal can only concern the
                // field under test.
                chooseGroup(dlg, QStringLiteral("000"));
                dlg->edtDeptID->setText(QStringLiteral("01"));
                dlg->bbSaveClick();
            });
            QCOMPARE(msgs.last().text, QString::fromUtf8(c.message));
            QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        }
        // "admin" and "clerk": none of the three refused attempts left a row.
        QCOMPARE(count(QStringLiteral("select count(*) from a_operator")), 2);
        list.Close();
    }

    void aNonAdministratorCannotTouchAdministrators()
    {
        addGroup(QStringLiteral("001"));
        addOperator(QStringLiteral("boss"), QStringLiteral("000"), QStringLiteral("1"));
        addOperator(QStringLiteral("clerk"), QStringLiteral("001"), QStringLiteral("0"));
        addOperator(QStringLiteral("mate"), QStringLiteral("001"), QStringLiteral("0"));
        QVERIFY(login(QStringLiteral("clerk"), kPass));
        ScriptedMessages msgs;
        TfrmOperatorManage list;
        list.Create();
        list.show();
        // The two clerks and "boss": an administrator is listed for others to see, and the
        // protection starts when one is edited or deleted.
        QCOMPARE(list.ADOQuery->RecordCount(), 3);
        withOperatorDialog(list, false, [&](TfrmOperatorManageMainten* dlg) {
            QVERIFY(dlg->chkAdmin->isHidden());
            // His own group is the only one offered; "000" is held back from him.
            QCOMPARE(offeredGroups(dlg), QStringList{"001"});
        });
        // Four columns joined into one text, so a single comparison shows whether the name, group,
        // flag or password changed.
        const QString bossBefore = field(QStringLiteral("select Opr_Name||Grp_Code||if_admin||Opr_Pass from a_operator "
                                                        "where Opr_Code='boss'"));
        selectRowOf(list, QStringLiteral("boss"));
        withOperatorDialog(list, true, [&](TfrmOperatorManageMainten* dlg) {
            dlg->edtName->setText(QStringLiteral("改名"));
            dlg->edtPassword->setText(QStringLiteral("x"));
            dlg->edtConfirmPassword->setText(QStringLiteral("x"));
            dlg->bbSaveClick();
        });
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
        selectRowOf(list, QStringLiteral("boss"));
        // The answer has to be queued before the click because the question is asked while the
        // click is being handled. Even a confirmed deletion ends in the refusal.
        msgs.answer(IDOK);
        list.bbDelClick();
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
        QCOMPARE(field(QStringLiteral("select Opr_Name||Grp_Code||if_admin||Opr_Pass from a_operator where Opr_Code='boss'")),
                 bossBefore);
        // his own row is refused too; a colleague's row can be deleted
        selectRowOf(list, QStringLiteral("clerk"));
        msgs.answer(IDOK);
        list.bbDelClick();
        QCOMPARE(msgs.last().text, QStringLiteral("不能删除当前登录的操作员！"));
        selectRowOf(list, QStringLiteral("mate"));
        msgs.answer(IDOK);
        // Taken before the click, so the check below sees only the messages this deletion brings
        // up.
        const int shown = msgs.count();
        list.bbDelClick();
        QCOMPARE(msgs.count(), shown + 1);   // the question only
        // "boss" and "clerk" remain, and "mate" is gone.
        QCOMPARE(count(QStringLiteral("select count(*) from a_operator where Opr_Code in ('boss','clerk','mate')")), 2);
        list.Close();
    }

    void thereIsAlwaysAnAdministrator()
    {
        addOperator(QStringLiteral("boss"), QStringLiteral("000"), QStringLiteral("1"));
        // the built-in row loses its flag: "boss" is the last administrator
        QVERIFY(ExecSQLCmd(QStringLiteral("update a_operator set if_admin='0' where Opr_Code='admin'")));
        // The current operator logged in before the flag was taken away, and the refusals below
        // concern the last administrator, not missing rights.
        ScriptedMessages msgs;
        TfrmOperatorManage list;
        list.Create();
        list.show();
        selectRowOf(list, QStringLiteral("boss"));
        withOperatorDialog(list, true, [&](TfrmOperatorManageMainten* dlg) {
            // Clearing the flag and deleting the row are the two ways to lose the last
            // administrator; both are tried on "boss".
            dlg->chkAdmin->setChecked(false);
            dlg->bbSaveClick();
        });
        QCOMPARE(msgs.last().text, QStringLiteral("保存后系统将没有超级管理员，不能继续！"));
        msgs.answer(IDOK);
        list.bbDelClick();
        QCOMPARE(msgs.last().text, QStringLiteral("不能删除最后一个超级管理员！"));
        // One check for both refusals: the row still exists and still carries its flag.
        QCOMPARE(field(QStringLiteral("select if_admin from a_operator where Opr_Code='boss'")), QStringLiteral("1"));
        list.Close();
    }

    void aNewGroupGetsItsRightsThroughTheWindows()
    {
        ScriptedMessages msgs;
        // The lowest code is taken in case several entries open the same window, so the query
        // gives one definite module.
        const QString blank = field(QStringLiteral("select min(AMCODE) from A_Module where AMFile='FrmSysGuide'"));
        // A null visibility has to be treated as visible, just as the coalesce in the count below
        // does.
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_Module set if_visible=NULL where AMCODE=?"), {blank}));
        {
            TOperatorGroup groups;
            groups.show();
            // The surrounding blanks must be gone after saving, since the query below looks for
            // the bare name. The new code follows "000" and so becomes "001".
            groups.edtGroupName->setText(QStringLiteral(" 出纳组 "));
            groups.edtDescription->setPlainText(QStringLiteral("收付款"));
            groups.btnSave->click();
            QCOMPARE(groups.lvGroup->count(), 2);
        }
        QCOMPARE(field(QStringLiteral("select Grp_Code from a_group where Grp_Name='出纳组'")), QStringLiteral("001"));
        addOperator(QStringLiteral("cashier"), QStringLiteral("001"), QStringLiteral("0"));

        TPopdemForm rights;
        rights.show();
        // Nothing can be saved until a group has been chosen.
        QVERIFY(!rights.btnSave->isEnabled());
        QVERIFY(rights.Node(blank));
        rights.lvGroup->setCurrentItem(rights.lvGroup->topLevelItem(1));
        QCOMPARE(rights.SelectedGroup(), QStringLiteral("001"));
        // Hidden modules are left out, and a null counts as visible. Once the group is selected it
        // has a row without rights, '0000', for each of these modules.
        const int visible = count(QStringLiteral("select count(*) from A_Module where coalesce(if_visible,'1')<>'0'"));
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where Grp_Code='001' and Permission='0000'")), visible);
        QCOMPARE(rights.Node(blank)->checkState(2), Qt::Unchecked);
        rights.btnSelectAll->click();
        rights.btnSave->click();
        QCOMPARE(msgs.count(), 0);
        // Counts the rows that differ from full rights, so 0 means that select-all reached the
        // whole group.
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where Grp_Code='001' and Permission<>'1111'")), 0);
        QVERIFY(HasModuleRight(QStringLiteral("FrmSysGuide"), QStringLiteral("cashier")));

        // the operator of the group sees the entries once the menu is rebuilt
        QVERIFY(login(QStringLiteral("cashier"), kPass));
        Tfrm_main w;
        w.show();
        const QString guide = blank;   // an entry of the main menu
        QVERIFY(menuHolds(w.menuBar(), guide));
        // The rights window writes for an administrator only, hence the change of operator around
        // the save.
        QVERIFY(login(QStringLiteral("admin"), kPass));
        rights.btnNoSelectAll->click();
        rights.btnSave->click();
        QVERIFY(login(QStringLiteral("cashier"), kPass));
        // Rebuilds the menu of the window that is already open, now with the rights just taken
        // away.
        w.Image2Click();
        QVERIFY(!menuHolds(w.menuBar(), guide));

        // deleting the group takes its rows
        QVERIFY(login(QStringLiteral("admin"), kPass));
        // Removes the only operator of the group, so the group is empty when it is deleted.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from a_operator where Opr_Code='cashier'")));
        TOperatorGroup groups;
        groups.show();
        groups.lvGroup->setCurrentRow(1);
        msgs.answer(IDYES);
        groups.btnDelete->click();
        QCOMPARE(msgs.last().text, QStringLiteral("真的要删除该组吗？"));
        QCOMPARE(groups.lvGroup->count(), 1);
        // Both tables are checked, because rights rows left behind would pass to a later group
        // that gets the same code.
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where Grp_Code='001'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from a_group where Grp_Code='001'")), 0);
    }

    void administratorsGroupKeepsTheRightsWindow()
    {
        ScriptedMessages msgs;
        TPopdemForm rights;
        rights.show();
        rights.lvGroup->setCurrentItem(rights.lvGroup->topLevelItem(0));
        QCOMPARE(rights.SelectedGroup(), QStringLiteral("000"));
        // Clearing everything would also take away the right to this very window, so the save is
        // refused with a message that names it.
        rights.btnNoSelectAll->click();
        rights.btnSave->click();
        QVERIFY(msgs.last().text.contains(QStringLiteral("操作员组权限设置")));
        // The refusal comes before the writing: no row of the group has been emptied.
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where Grp_Code='000' and Permission='0000'")), 0);
        QVERIFY(HasModuleRight(QStringLiteral("PopdemForm"), QStringLiteral("admin")));
    }

    void moduleIconIsStoredAndShownAgain()
    {
        ScriptedMessages msgs;
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString file = m_folder->file(QStringLiteral("pic.bmp"));
        QVERIFY(img.save(file, "BMP"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The raw bytes of the file, against which the stored icon is compared later.
        const QByteArray bytes = f.readAll();
        QString filter;
        // Stands in for the file dialog and keeps the filter it was asked with. The lambda refers
        // to local variables, so it must not be called after this test; cleanup removes it.
        SetOpenFileNamePrompt([&](QWidget*, const QString& fl) {
            filter = fl;
            return file;
        });
        {
            TModuleForm form;
            form.show();
            QCOMPARE(form.cmbHotKey->count(), 101);
            // The box works the other way round from its name: ticked means hidden. Left unticked
            // it stores if_visible '1', and ticked further down it stores '0'.
            QVERIFY(!form.chkVisible->isChecked());
            form.edtCode->setText(QStringLiteral("99"));
            form.edtName->setText(QStringLiteral("新功能"));
            form.edtMethod->setText(QStringLiteral("frmNew"));
            form.cmbHotKey->setCurrentText(QStringLiteral("Ctrl+F5"));
            form.SpeedButton1->click();
            QCOMPARE(filter, QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
            form.btnSave->click();
            QCOMPARE(msgs.count(), 0);
            QVERIFY(form.Node(QStringLiteral("99")));
        }
        // Byte for byte the chosen file, so the picture is stored as it was and not encoded anew.
        QCOMPARE(GetValue(QStringLiteral("select ICON from A_Module where AMCODE='99'")).toByteArray(), bytes);
        QCOMPARE(field(QStringLiteral("select if_visible from A_Module where AMCODE='99'")), QStringLiteral("1"));
        QCOMPARE(field(QStringLiteral("select ShortCut from A_Module where AMCODE='99'")), QStringLiteral("Ctrl+F5"));
        // A second window, built after the first is gone, can have the entry and its icon only
        // from the database.
        TModuleForm again;
        again.show();
        QTreeWidgetItem* node = again.Node(QStringLiteral("99"));
        QVERIFY(node);
        QVERIFY(!node->icon(0).isNull());
        QCOMPARE(again.Entry(node).icon, bytes);
        // ticking 隐藏此功能 hides the entry
        again.tvModule->setCurrentItem(node);
        again.btnModify->click();
        QCOMPARE(again.edtCode->text(), QStringLiteral("99"));
        QCOMPARE(again.cmbHotKey->currentText(), QStringLiteral("Ctrl+F5"));
        again.chkVisible->setChecked(true);
        again.btnSave->click();
        QCOMPARE(field(QStringLiteral("select if_visible from A_Module where AMCODE='99'")), QStringLiteral("0"));
        // Saving a change without choosing a picture again must keep the stored one.
        QCOMPARE(GetValue(QStringLiteral("select ICON from A_Module where AMCODE='99'")).toByteArray(), bytes);
        // an entry with sub-entries cannot be deleted; a leaf goes with its rights rows
        QTreeWidgetItem* folder = again.Node(field(QStringLiteral("select PAMCODE from A_Module where AMFile='SysLog'")));
        again.tvModule->setCurrentItem(folder);
        again.btnDelete->click();
        QCOMPARE(msgs.last().text, QStringLiteral("该模块下有子模块，不能删除！"));
        // Written by hand so that deleting the module has a rights row to take along.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_UseLevel (Grp_Code,AMCODE,Permission) values ('000','99','1111')")));
        again.tvModule->setCurrentItem(again.Node(QStringLiteral("99")));
        msgs.answer(IDYES);
        again.btnDelete->click();
        QCOMPARE(count(QStringLiteral("select count(*) from A_Module where AMCODE='99'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where AMCODE='99'")), 0);
    }

    void departmentsWindow()
    {
        ScriptedMessages msgs;
        // One top department with two children and a gap between them, which makes the rule for
        // the next code visible.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,Dept_Level,SUPER_ID) values "
                                          "('03','三部',0,'0'),('0304','甲',1,'03'),('0309','乙',1,'03')")));
        TDeptManageForm form;
        form.show();
        form.btnSave->click();
        QCOMPARE(msgs.last().text, QStringLiteral("部门名称不能为空！"));
        // The selected department becomes the parent of the one being added.
        form.trvDept->setCurrentItem(form.Node(QStringLiteral("03")));
        form.edtDeptName->setText(QStringLiteral("丙"));
        form.btnSave->click();
        // The highest child code plus one: 09 gives 10, so "0310". Gaps such as "0305" are not
        // filled.
        QCOMPARE(deptOf(QStringLiteral("丙")), QStringLiteral("0310"));
        // The parent's code and a level one deeper than the parent's 0.
        QCOMPARE(field(QStringLiteral("select SUPER_ID||'/'||Dept_Level from e_dept where Dept_ID='0310'")),
                 QStringLiteral("03/1"));
        QVERIFY(form.Node(QStringLiteral("0310")));
        // a parent with children, one with an operator, and a declined question keep their rows
        form.trvDept->setCurrentItem(form.Node(QStringLiteral("03")));
        form.btnDelete->click();
        QCOMPARE(msgs.last().text, QStringLiteral("该部门下有子部门，不能删除！"));
        addOperator(QStringLiteral("clerk"), QStringLiteral("000"), QStringLiteral("0"), QStringLiteral("0304"));
        form.trvDept->setCurrentItem(form.Node(QStringLiteral("0304")));
        form.btnDelete->click();
        QCOMPARE(msgs.last().text, QStringLiteral("该部门下有人员，不能进行删除操作！"));
        form.trvDept->setCurrentItem(form.Node(QStringLiteral("0309")));
        // Declining brings up a second message, which is the one checked here.
        msgs.answer(IDNO);
        form.btnDelete->click();
        QCOMPARE(msgs.last().text, QStringLiteral("用户已取消操作！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
        // "0304", "0309" and the added "0310" are all still there.
        QCOMPARE(count(QStringLiteral("select count(*) from e_dept where SUPER_ID='03'")), 3);
        // "0309" is still selected from the declined attempt, so another answer is all that is
        // needed.
        msgs.answer(IDYES);
        form.btnDelete->click();
        QCOMPARE(count(QStringLiteral("select count(*) from e_dept where Dept_ID='0309'")), 0);
        // editing keeps code and parent
        form.trvDept->setCurrentItem(form.Node(QStringLiteral("0310")));
        // Loads the selected department into the fields and turns the save button from adding to
        // changing until the next save.
        form.btnModify->click();
        QCOMPARE(form.edtDeptName->text(), QStringLiteral("丙"));
        form.edtDeptName->setText(QStringLiteral("丙组"));
        form.btnSave->click();
        QCOMPARE(deptOf(QStringLiteral("丙组")), QStringLiteral("0310"));
        QCOMPARE(form.Node(QStringLiteral("0310"))->text(0), QStringLiteral("丙组"));
        // The caption is back to adding, so the next save would create a department and not change
        // this one again.
        QCOMPARE(form.btnSave->text(), QStringLiteral("添加(&S)"));
    }

    void passwordChangeWindow()
    {
        ScriptedMessages msgs;
        // Builds a new dialog for every attempt, so nothing typed earlier carries over. The result
        // stays Rejected unless the dialog accepts the change.
        auto run = [&](const QString& old, const QString& fresh, const QString& confirm) {
            TChangePasswordForm dlg;
            dlg.show();
            dlg.edtOldPassword->setText(old);
            dlg.edtNewPassword->setText(fresh);
            dlg.edtConfirmPassword->setText(confirm);
            dlg.BitBtn1->click();
            return dlg.result();
        };
        // Right letters in the wrong case: the old password is compared exactly.
        QCOMPARE(run(QStringLiteral("PW"), QStringLiteral("n"), QStringLiteral("n")), int(QDialog::Rejected));
        QCOMPARE(msgs.last().text, QStringLiteral("口令错误，请重新输入！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
        QCOMPARE(run(kPass, QStringLiteral("new"), QStringLiteral("new")), int(QDialog::Accepted));
        QCOMPARE(msgs.last().text, QStringLiteral("口令已更新,请牢记密码！"));
        QVERIFY(login(QStringLiteral("admin"), QStringLiteral("new")));
        QVERIFY(!login(QStringLiteral("admin"), kPass));

        // a write that fails says so, and the old password stays
        if (m_db->isPostgres()) {
            QVERIFY(ExecSQLCmd(QStringLiteral("create function deny_pass() returns trigger as $$ begin "
                                              "raise exception 'denied'; end $$ language plpgsql")));
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger deny_pass before update on a_operator for each row "
                                              "execute procedure deny_pass()")));
        } else {
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger deny_pass before update on a_operator begin "
                                              "select raise(abort,'denied'); end")));
        }
        // Drops the success message of the earlier change, which the next check would otherwise
        // find.
        msgs.clear();
        QCOMPARE(run(QStringLiteral("new"), QStringLiteral("newer"), QStringLiteral("newer")), int(QDialog::Rejected));
        QVERIFY(!msgs.contains(QStringLiteral("口令已更新")));
        QCOMPARE(msgs.last().text, QStringLiteral("口令未能保存，原口令仍然有效！"));
        QVERIFY(login(QStringLiteral("admin"), QStringLiteral("new")));
        QVERIFY(!login(QStringLiteral("admin"), QStringLiteral("newer")));
    }

    void lockOpensOnlyForTheOperatorsOwnPassword()
    {
        // An administrator with a valid password of his own, which still must not open a lock set
        // by "admin".
        addOperator(QStringLiteral("other"), QStringLiteral("000"), QStringLiteral("1"));
        QVERIFY(SetOperatorPassword(QStringLiteral("other"), QStringLiteral("theirs")));
        ScriptedMessages msgs;
        TfrmLock lock;
        lock.show();
        QVERIFY(lock.isVisible());
        // Somebody else's password, the right one in capitals and the right one with a leading
        // blank: neither case nor blanks are forgiven.
        for (const QString& wrong : {QStringLiteral("theirs"), QStringLiteral("PW"), QStringLiteral(" pw")}) {
            lock.edtPass->setText(wrong);
            lock.cxButton1->click();
            QCOMPARE(msgs.last().text, QStringLiteral("密码错误，请重新输入"));
            QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
            QCOMPARE(msgs.last().style, int(MB_OK));
            // The wrong entry stays in the field and is not cleared.
            QCOMPARE(lock.edtPass->text(), wrong);
        }
        // Escape normally rejects a QDialog, so the lock has to handle it itself to stay open.
        QTest::keyClick(&lock, Qt::Key_Escape);
        QVERIFY(lock.isVisible());
        QVERIFY(!lock.close());   // the close button and Alt+F4
        QVERIFY(lock.isVisible());
        const int shown = msgs.count();
        lock.edtPass->setText(kPass);
        // Enter in the field works like the button, and the right password unlocks without any
        // message.
        QTest::keyClick(lock.edtPass, Qt::Key_Return);
        QCOMPARE(msgs.count(), shown);
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        QVERIFY(!lock.isVisible());
    }

    void lockChecksTheOperatorAsStoredNow_data()
    {
        // Each statement makes the stored row disagree with the operator held in memory, while the
        // password typed stays the same.
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << "delete from a_operator where Opr_Code='admin'";
        QTest::newRow("code renamed") << "update a_operator set Opr_Code='admin2' where Opr_Code='admin'";
        QTest::newRow("name renamed") << "update a_operator set Opr_Name='别人' where Opr_Code='admin'";
    }
    void lockChecksTheOperatorAsStoredNow()
    {
        QFETCH(QString, change);
        ScriptedMessages msgs;
        TfrmLock lock;
        lock.show();
        // The same call succeeds before the change, so the false after it can only come from the
        // changed row.
        QVERIFY(LockUnlocks(OperatorInfo, kPass));
        QVERIFY(ExecSQLCmd(change));
        QVERIFY(!LockUnlocks(OperatorInfo, kPass));
        lock.edtPass->setText(kPass);
        lock.cxButton1->click();
        QCOMPARE(msgs.last().text, QStringLiteral("密码错误，请重新输入"));
        QVERIFY(lock.isVisible());
    }

    void savingAnOperatorDeletedMeanwhileSaysSo()
    {
        addOperator(QStringLiteral("gone"), QStringLiteral("000"), QStringLiteral("0"));
        // The ID is read while the row still exists; it stands for a dialog that was opened before
        // the deletion.
        const QString id = GetValue(QStringLiteral("select ID from a_operator where Opr_Code='gone'")).toString();
        OperatorRecord old;
        QVERIFY(ReadOperator(id, &old));
        // Bound as a number, because PostgreSQL does not compare an integer column with a text
        // parameter.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from a_operator where ID=?"), {id.toLongLong()}));
        OperatorInput in;
        in.id = id;
        in.code = QStringLiteral("gone");
        in.name = QStringLiteral("改名");
        in.grpCode = old.grpCode;
        in.deptId = old.deptId;
        in.dataLevel = QStringLiteral("111111");
        const OperatorSaveResult r = SaveOperator(in, OperatorInfo);
        QCOMPARE(int(r), int(OperatorSaveResult::Gone));
        QCOMPARE(OperatorSaveText(r), QStringLiteral("该操作员已被删除，不能保存！"));
        // The save must not fall back to inserting the record again.
        QCOMPARE(GetValue(QStringLiteral("select count(*) from a_operator where Opr_Code='gone'")).toInt(), 0);
    }

    // Only an administrator (group "000" with the flag) gives the group
    // "000" or the flag; the flag alone in another group is not enough.
    void aNonAdministratorCannotGiveTheAdministratorsGroup()
    {
        // Built by hand and passed in, so the result depends on this actor and not on the
        // administrator logged in by init. He has the flag but not the group "000".
        TOperatorInfo actor;
        actor.OprCode = QStringLiteral("clerk");
        actor.GroupInfo.GrpCode = QStringLiteral("010");
        actor.IfAdmin = QStringLiteral("1");
        OperatorInput in;
        in.code = QStringLiteral("newop");
        in.name = QStringLiteral("新人");
        in.deptId = QStringLiteral("01");
        in.dataLevel = QStringLiteral("111111");
        // The same input goes through three times: with the group "000", then with the flag, then
        // with neither. Only the last is saved, so the other fields were acceptable all along and
        // each refusal has one cause.
        in.grpCode = QStringLiteral("000");
        QCOMPARE(int(SaveOperator(in, actor)), int(OperatorSaveResult::NotAllowed));
        in.grpCode = QStringLiteral("010");
        in.admin = true;
        QCOMPARE(int(SaveOperator(in, actor)), int(OperatorSaveResult::NotAllowed));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from a_operator where Opr_Code='newop'")).toInt(), 0);
        in.admin = false;
        QCOMPARE(int(SaveOperator(in, actor)), int(OperatorSaveResult::Saved));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from a_operator where Opr_Code='newop'")).toInt(), 1);
    }

private:
    // Both are rebuilt in init and released in cleanup, the folder before the database.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TempProgramFolder> m_folder;
};

// The .moc file is included after this because the class with Q_OBJECT is declared in a source
// file, and its generated code needs the full declaration.
CORVANE_TEST_MAIN(TestAdminWindows)
#include "test_admin_windows.moc"
