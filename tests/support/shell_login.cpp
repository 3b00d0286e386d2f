/*
 * Sets up a shell test's login state and drives the real login window and module windows from
 * code. Open must run before the login helpers, since it makes the test database they write to and
 * points the global LoginOperator at the session's own operator. Close undoes those globals. The
 * helpers report failure by return value, leaving the test to decide.
 */
#include "shell_login.h"

#include "forms/base/form_seams.h"
#include "forms/report/report_preview.h"
#include "foundation/app_path.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/program_start.h"
#include "foundation/statements.h"
#include "shell/login_form.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

ShellTestSession::ShellTestSession() = default;
// Does not call Close, so a test must do that itself before the session goes, or LoginOperator
// keeps pointing at the destroyed m_op.
ShellTestSession::~ShellTestSession() = default;

void ShellTestSession::Prepare()
{
    SetPasswordHashIterations(1000);
    RegisterAllModuleWindows();
}

void ShellTestSession::Open()
{
    m_db = std::make_unique<TestDatabase>();
    LoginOperator = &m_op;
    OperatorInfo = TOperatorInfo();
    ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
}

void ShellTestSession::Close()
{
    // The hooks are process-wide, so one left set would carry over into the next test. Empty ones
    // are put back before the database goes.
    SetDialogRunner({});
    SetProgramStarter({});
    SetShellOpenHandler({});
    SetReportPreviewRunner({});
    LoginOperator = nullptr;
    m_db.reset();
}

bool LoginThroughWindow(const QString& code, const QString& password)
{
    TLoginForm login;
    login.show();
    login.edtUserID->setEditText(code);
    login.edtPass->setText(password);
    QTest::mouseClick(login.btnLogin, Qt::LeftButton);
    // show() does not block as exec() would, so the result is read straight after the click; it is
    // Accepted only if the click's handling accepted the dialog.
    return login.result() == int(QDialog::Accepted);
}

bool LoginClerkWithKeys(const QStringList& keys, const QString& name)
{
    if (!ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Grp_Code,DEPT_ID,if_admin,DataLevel) "
                                   "values ('clerk',?,'000','01','1','111111')"),
                    {name})) {
        qWarning("the clerk could not be added");
        return false;
    }
    if (!SetOperatorPassword(QStringLiteral("clerk"), QStringLiteral("pw"))) {
        qWarning("the clerk's password could not be set");
        return false;
    }
    // Rights go to group '000', the clerk's group, and must be in place before the login below.
    // Keys match AMFile whatever their case.
    for (const QString& key : keys)
        if (!ExecSQLCmd(QStringLiteral("insert into A_UseLevel (Grp_Code,AMCODE,Permission) select '000',AMCODE,'1111' "
                                       "from A_Module where lower(AMFile)=lower(?)"),
                        {key})) {
            qWarning("no right on %s", qPrintable(key));
            return false;
        }
    if (!LoginThroughWindow(QStringLiteral("clerk"), QStringLiteral("pw"))) {
        qWarning("the login window refused the clerk");
        return false;
    }
    return true;
}

QString OpenKeys(Tfrm_main& w, const QStringList& keys, ScriptedMessages& msgs)
{
    for (const QString& key : keys) {
        // Cleared for each key so that a message left by an earlier one is not blamed on this one.
        // An empty return means no key brought up the message.
        msgs.clear();
        w.OpenModule(&w, key);
        if (msgs.contains(QStringLiteral("尚在建设中")))
            return key;
    }
    return QString();
}
