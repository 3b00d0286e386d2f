/*
 * Runs the login form and the main window against a new test database for each test, and checks
 * what an operator would meet: menus, child windows, refusals, started programs and log rows.
 * Tests insert operators and rights by SQL, log in through the real form, then open modules by key
 * and read the outcome from the recorded messages, the MDI area or the database. LoginOperator,
 * OperatorInfo, the window registry and the replaceable hooks for programs and the workstation
 * address are shared by the whole process. init and cleanup therefore reset the operator state,
 * and a test that replaces a program hook puts it back itself.
 */
#include "foundation/tool_ticket.h"
#include "forms/base/base_form.h"
#include "foundation/data_module.h"
#include "foundation/help_launcher.h"
#include "foundation/ini_file.h"
#include "foundation/lookups.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "shell/alert_form.h"
#include "forms/grid/query_dataset.h"
#include "foundation/rights_log.h"
#include "foundation/schema.h"
#include "shell/schema/schema_areas.h"
#include "shell/help_windows.h"
#include "shell/login_form.h"
#include "shell/main_form.h"
#include "shell/module_keys.h"
#include "shell/module_registry_seed.h"
#include "shell/module_windows.h"
#include "shell/shell_services.h"
#include "test_support.h"
#include "setup_exec.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

// A per-kind window as the insurance area builds them: the kind field, the
// chooser panel with its six radio buttons, and the set-up method.
class TfrmFakeKindWindow : public TfrmBaseForm
{
    Q_OBJECT
public:
    // The object names matter as much as the widgets: the parts are looked up by name, as the
    // chooser test does with rbType1 to rbType6. Field and panel start hidden.
    explicit TfrmFakeKindWindow(QWidget* parent = nullptr) : TfrmBaseForm(parent)
    {
        edtInsureType = new QLineEdit(this);
        edtInsureType->setObjectName(QStringLiteral("edtInsureType"));
        edtInsureType->hide();
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("pnlInsureTypeSel"));
        panel->hide();
        FormLayout()->addWidget(panel);
        for (int k = 1; k <= 6; ++k) {
            // The six buttons share one parent, which makes them exclusive: checking one unchecks
            // the one before it.
            auto* rb = new QRadioButton(panel);
            rb->setObjectName(QStringLiteral("rbType%1").arg(k));
            // A change of choice emits toggled twice, for the button going off and the one going
            // on; without the test of "on" the set-up would run for both. With rbType6 the field
            // becomes "A06" first, because the caption and InitInsureType both read it.
            connect(rb, &QRadioButton::toggled, this, [this, rb, k](bool on) {
                if (on) {
                    edtInsureType->setText(QStringLiteral("A0%1").arg(k));
                    SetCaption(GetInsureName(edtInsureType->text()) + QStringLiteral("人员增加申请"));
                    InitInsureType();
                }
            });
        }
    }
    QLineEdit* edtInsureType;
    int setups = 0;
    // The kind the field held when the set-up ran. Comparing it with the expected kind shows that
    // the field was written before the call.
    QString lastKind;
    // Q_INVOKABLE lets the method be called by its name through the meta-object, without knowing
    // this class.
    Q_INVOKABLE void InitInsureType()
    {
        ++setups;
        lastKind = edtInsureType->text();
    }
};

namespace {
// The bound values follow the column list, so admin goes before dataLevel although the parameters
// come the other way round. The password is "pw" for every operator made here. A failed QVERIFY
// leaves this helper but not the calling test.
void addOperator(const QString& code, const QString& grp, const QString& dataLevel, const QString& admin)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Grp_Code,DEPT_ID,if_admin,DataLevel) "
                                      "values (?,?,?,'01',?,?)"),
                       {code, code + QStringLiteral("名"), grp, admin, dataLevel}));
    QVERIFY(SetOperatorPassword(code, QStringLiteral("pw")));
}
// Gives the group the right '1111' on the module whose AMFile matches the key, in any letter case.
// A key without a row in A_Module inserts nothing.
void grant(const QString& grp, const QString& key)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_UseLevel (Grp_Code,AMCODE,Permission) select ?,AMCODE,'1111' "
                                      "from A_Module where lower(AMFile)=lower(?)"),
                       {grp, key}));
}
// The form is shown without exec(), so the click is handled before the result is read. After a
// refusal the dialog is not accepted and the function returns false.
bool login(const QString& code, const QString& pass)
{
    TLoginForm form;
    form.show();
    form.edtUserID->setEditText(code);
    form.edtPass->setText(pass);
    QTest::mouseClick(form.btnLogin, Qt::LeftButton);
    return form.result() == QDialog::Accepted;
}
// Menu actions are named after the module code and not the key: a key with the code 020414 is
// looked for as "mnu020414". The result is null when the menu has no such action, so callers check
// it before use.
QAction* menuAction(Tfrm_main& w, const QString& key)
{
    const QString code = GetFieldValue(QStringLiteral("select AMCODE from A_Module where lower(AMFile)=lower(?)"), {key}, QString());
    return w.menuBar()->findChild<QAction*>(QStringLiteral("mnu") + code);
}
// The count covers all operators, but as each test has its own database it holds just the rows
// written in that test.
int logRows(const QString& remark)
{
    return GetValue(QStringLiteral("select count(*) from a_oprlog where oprremark=?"), {remark}).toInt();
}
}  // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set before any test stores or checks a password.
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
        ModuleWindows().add<TfrmFakeKindWindow>(QStringLiteral("TfrmInsureNewPrsApp"));
        // A fixed address, which the logout test looks for in the log row.
        SetWorkstationAddressLookup([] { return QStringLiteral("10.0.0.8"); });
    }
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        LoginOperator = &m_operator;
        OperatorInfo = TOperatorInfo();
        // Keeps the alert window from opening by itself during tests that don't deal with it; the
        // alert test sets the value back to 1.
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
    }
    void cleanup()
    {
        // The global pointer is cleared before the database goes away.
        LoginOperator = nullptr;
        m_db.reset();
    }

    void registrySeedCoversEveryKey()
    {
        // Rows without an AMFile are folders and don't count here.
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_Module where AMFile is not null and AMFile<>''")).toInt(),
                 438);
        // Equal counts mean that no code occurs twice. A null code would show as well, since
        // count(distinct) passes over nulls.
        QCOMPARE(GetValue(QStringLiteral("select count(distinct AMCODE) from A_Module")).toInt(),
                 GetValue(QStringLiteral("select count(*) from A_Module")).toInt());
        // Group 000 must hold the full right on every module, folders included. Tests that put an
        // operator into this group rely on it to get past the rights check.
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_Module m where not exists (select 1 from A_UseLevel u "
                                         "where u.AMCODE=m.AMCODE and u.Grp_Code='000' and u.Permission='1111')"))
                     .toInt(),
                 0);
        // every row hangs under a folder that exists
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_Module m where PAMCODE<>'0' and not exists "
                                         "(select 1 from A_Module p where p.AMCODE=m.PAMCODE)"))
                     .toInt(),
                 0);
        QCOMPARE(GetFieldValue(QStringLiteral("select AMCODE from A_Module where AMFile='frmA04InsureMonthFeeSearch'"), {}, QString()),
                 QStringLiteral("020414"));
        QCOMPARE(GetFieldValue(QStringLiteral("select AMName from A_Module where AMCODE='0201'"), {}, QString()),
                 GetInsureName(QStringLiteral("A01")));
        // a second pass adds nothing
        const int before = GetValue(QStringLiteral("select count(*) from A_Module")).toInt();
        QSqlDatabase db = Connection();
        QVERIFY(schema::EnsureSchema(db));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_Module")).toInt(), before);
    }

    void loginRemembersTheUserAndRefusesAWrongPassword()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        addOperator(QStringLiteral("clerk"), QStringLiteral("000"), QStringLiteral("1"), QStringLiteral("0"));
        // Written before the form is built, so that the form can show the remembered name when it
        // opens.
        IniFile(DeployIniPath()).WriteString(QStringLiteral("DataBase"), QStringLiteral("UserName"), QStringLiteral("clerk"));
        {
            TLoginForm form;
            form.show();
            QCOMPARE(form.edtUserID->currentText(), QStringLiteral("clerk"));
        }
        QVERIFY(!login(QStringLiteral("clerk"), QStringLiteral("bad")));
        QCOMPARE(msgs.last().text, QStringLiteral("用户名或口令错误！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        QVERIFY(login(QStringLiteral("admin"), AdminPass()));
        // The successful login has replaced "clerk" by "admin" as the remembered name.
        QCOMPARE(IniFile(DeployIniPath()).ReadString(QStringLiteral("DataBase"), QStringLiteral("UserName"), QString()),
                 QStringLiteral("admin"));
    }

    void menuOpensRightsRefuseAndChooserOffersDataLevelKinds()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        // A new group starts without rights, so the operator holds exactly what is granted below.
        ExecSQLCmd(QStringLiteral("insert into a_group (Grp_Code,Grp_Name) values ('010','业务组')"));
        // DataLevel has one digit for each kind, in order: in "010001" the second and sixth are 1,
        // which allows A02 and A06.
        addOperator(QStringLiteral("clerk"), QStringLiteral("010"), QStringLiteral("010001"), QStringLiteral("0"));
        // a key of an area whose window is not built yet, if any is left
        RegisterAllModuleWindows();
        // Takes the first key outside the shell whose MDI window class is not registered. It stays
        // empty once every such class exists, and the steps that need it are then skipped.
        QString unbuilt;
        for (const modkeys::ModuleKey& m : modkeys::ModuleKeyTable())
            if (unbuilt.isEmpty() && m.area != modkeys::Area::Shell && m.opening == modkeys::Opening::Mdi && !m.windowClass.isEmpty() &&
                !ModuleWindows().contains(m.windowClass))
                unbuilt = m.key;
        // A01 is granted as a key although DataLevel excludes it, so its refusal further down
        // comes from the kind and not from the missing right.
        for (const char* k : {"FrmSysGuide", "frmA00NewPrsApp", "frmA01NewPrsApp", "frmA06NewPrsApp", "frmKHGKSearch", "frmNoWageUnitSearch"})
            grant(QStringLiteral("010"), QLatin1String(k));
        if (!unbuilt.isEmpty())
            grant(QStringLiteral("010"), unbuilt);
        // the folders above the granted keys
        for (const char* f : {"14", "02", "0201", "0206", "0207", "01", "03"})
            ExecSQLCmd(QStringLiteral("insert into A_UseLevel (Grp_Code,AMCODE,Permission) values ('010',?,'1111')"),
                       {QLatin1String(f)});
        QVERIFY(login(QStringLiteral("clerk"), QStringLiteral("pw")));

        Tfrm_main w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Corvane[2.00]"));
        QCOMPARE(logRows(QStringLiteral("登录登录")), 1);

        // through the menu
        QAction* guide = menuAction(w, QStringLiteral("FrmSysGuide"));
        QVERIFY(guide);
        guide->trigger();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(qobject_cast<TFrmSysGuide*>(w.mdiArea()->subWindowList().first()->widget()));
        QCOMPARE(msgs.count(), 0);

        // a key the group holds no right for
        w.OpenModule(&w, QStringLiteral("OperatorForm"));
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        // also for commands
        w.OpenModule(&w, QStringLiteral("close"));
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
        QVERIFY(w.isVisible());

        // the kind chooser offers the kinds of DataLevel "010001": A02 and A06
        msgs.clear();
        // The key is given in capitals on purpose: the lookup must not depend on letter case.
        w.OpenModule(&w, QStringLiteral("FRMA00NEWPRSAPP"));
        QCOMPARE(msgs.count(), 0);
        auto* kindWin = qobject_cast<TfrmFakeKindWindow*>(w.mdiArea()->activeSubWindow()->widget());
        QVERIFY(kindWin);
        QStringList offered;
        // isHidden reads the button's own state. isVisible would also be false for an offered
        // button whose panel or window is not on the screen.
        for (int k = 1; k <= 6; ++k)
            if (!kindWin->findChild<QRadioButton*>(QStringLiteral("rbType%1").arg(k))->isHidden())
                offered << QStringLiteral("A0%1").arg(k);
        QCOMPARE(offered, QStringList({QStringLiteral("A02"), QStringLiteral("A06")}));
        // The first allowed kind is chosen at once, and the set-up has already run with it.
        QCOMPARE(kindWin->edtInsureType->text(), QStringLiteral("A02"));
        QCOMPARE(kindWin->lastKind, QStringLiteral("A02"));
        QCOMPARE(kindWin->windowTitle(), GetInsureName(QStringLiteral("A02")) + QStringLiteral("人员增加申请"));

        // a per-kind key re-targets the open window; a kind outside DataLevel is refused
        w.OpenModule(&w, QStringLiteral("frmA06NewPrsApp"));
        // Read through the pointer taken earlier: had a second window been opened, this one would
        // still show A02.
        QCOMPARE(kindWin->edtInsureType->text(), QStringLiteral("A06"));
        QCOMPARE(kindWin->windowTitle(), GetInsureName(QStringLiteral("A06")) + QStringLiteral("人员增加申请"));
        w.OpenModule(&w, QStringLiteral("frmA01NewPrsApp"));
        QCOMPARE(msgs.last().text, QStringLiteral("没有此险种的权限，不能进入！"));
        // The refused key leaves the open window on its former kind.
        QCOMPARE(kindWin->edtInsureType->text(), QStringLiteral("A06"));

        // a window of an area still being built
        if (!unbuilt.isEmpty()) {
            w.OpenModule(&w, unbuilt);
            QVERIFY(msgs.last().text.contains(QStringLiteral("尚在建设中")));
        }

        // the tree holds the granted tree entries only
        QCOMPARE(w.tvTreeMenu->topLevelItemCount(), 3);   // 01, 02 and 03
    }

    void emptyDataLevelClosesTheChooser()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        // Group 000 has the right on the key itself, so the refusal can come from the empty
        // DataLevel alone.
        addOperator(QStringLiteral("clerk"), QStringLiteral("000"), QString(), QStringLiteral("0"));
        QVERIFY(login(QStringLiteral("clerk"), QStringLiteral("pw")));
        Tfrm_main w;
        w.show();
        w.OpenModule(&w, QStringLiteral("frmA00NewPrsApp"));
        QCOMPARE(msgs.last().text, QStringLiteral("没有任何险种的权限，不能进入！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        // Polls with the event loop running, so a window that closes a little later still passes.
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
    }

    void closingAMaximisedChildLeavesTheOthersMaximised()
    {
        ScriptedMessages msgs;
        QVERIFY(login(QStringLiteral("admin"), AdminPass()));
        Tfrm_main w;
        w.resize(1024, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* first = new TfrmBaseForm;
        auto* second = new TfrmBaseForm;
        // The windows are added directly, without keys or rights, because just the handling of the
        // frames is tested here.
        mdi_detail::AddChild(w.mdiArea(), first);
        mdi_detail::AddChild(w.mdiArea(), second);
        QVERIFY(second->MdiFrame()->isMaximized());
        QCOMPARE(w.mdiArea()->activeSubWindow(), second->MdiFrame());
        // A QPointer turns null if the frame is deleted, so a wrongly closed window fails the
        // comparison and leaves no dangling pointer.
        QPointer<QMdiSubWindow> other = first->MdiFrame();
        second->Close();
        QTRY_COMPARE(w.mdiArea()->activeSubWindow(), other.data());
        QVERIFY(other->isMaximized());
        // Checks the real size beside the flag: in a main window 1024 wide, a frame wider than 600
        // does fill the area.
        QVERIFY(other->width() > 600);
    }

    void commandsThatCannotRunSayWhy()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        QVERIFY(login(QStringLiteral("admin"), AdminPass()));
        Tfrm_main w;
        w.ActLoadHelpExecute(&w);   // no help.chm beside the program
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("HHCtrl.OCX 没有安装!\r 不能使用HTML帮助!"));
        QStringList started;
        // Records the program instead of starting it and reports success. The function refers to
        // the local list, so it must be taken out again before the test ends.
        SetProgramStarter([&started](const QString& p, const QStringList&) {
            started << p;
            return true;
        });
        w.ActDBBackUpExecute(&w);   // no backup program
        QVERIFY(started.isEmpty());
        QCOMPARE(msgs.count(), 2);
        QVERIFY(msgs.last().text.contains(QStringLiteral("没有安装")));
        // A file of this name in the program folder is enough for the backup program to count as
        // installed.
        folder.writeFile(QStringLiteral("Ferrinex"), "#!/bin/sh\n");
        w.ActDBBackUpExecute(&w);
        SetProgramStarter({});
        QCOMPARE(started.size(), 1);
        // Still two messages: a successful start says nothing.
        QCOMPARE(msgs.count(), 2);

        TfrmAutoUpdate update;
        // Text that can't be used as an address makes the check fail at once, without a network.
        update.AutoUpgraderPro1->InfoFileURL = QStringLiteral("not an address");
        update.btnBeginClick();
        QCOMPARE(msgs.count(), 3);
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("检测升级失败：")));
        QCOMPARE(update.windowTitle(), QStringLiteral("升级中止"));
    }

    void wageCalculationActionKeepsTheOpenWindowsMode()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        ExecSQLCmd(QStringLiteral("insert into a_group (Grp_Code,Grp_Name) values ('010','业务组')"));
        // The empty DataLevel does not matter here, as the workbench is not bound to a kind of
        // insurance.
        addOperator(QStringLiteral("clerk"), QStringLiteral("010"), QString(), QStringLiteral("0"));
        QVERIFY(login(QStringLiteral("clerk"), QStringLiteral("pw")));
        Tfrm_main w;
        w.show();
        // without the right of the workbench's key
        w.ActfrmGZJSExecute(&w);
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
        // Granted after the login, and the next call already succeeds: the right is looked up when
        // the action runs.
        for (const char* k : {"frmGZJS", "frmGZJS_GZ"})
            grant(QStringLiteral("010"), QLatin1String(k));
        // Returns the text of edtType, where an empty text is the full mode. With no window,
        // several windows or no such field it returns a description instead, which equals no
        // expected mode and so shows up in the failed comparison.
        const auto mode = [&w] {
            QList<QMdiSubWindow*> subs = w.mdiArea()->subWindowList();
            if (subs.size() != 1)
                return QStringLiteral("windows: %1").arg(subs.size());
            auto* type = subs.first()->widget()->findChild<QLineEdit*>(QStringLiteral("edtType"));
            return type ? type->text() : QStringLiteral("no edtType");
        };
        // a new window starts in the full mode
        w.ActfrmGZJSExecute(&w);
        QCOMPARE(mode(), QString());
        // an open window keeps the mode a key gave it
        w.OpenModule(&w, QStringLiteral("frmGZJS_GZ"));
        QCOMPARE(mode(), QStringLiteral("GZ"));
        w.ActfrmGZJSExecute(&w);
        // The action differs from the key here: the action leaves "GZ" alone, while the key
        // frmGZJS below sets the mode back to full.
        QCOMPARE(mode(), QStringLiteral("GZ"));
        w.OpenModule(&w, QStringLiteral("frmGZJS"));
        QCOMPARE(mode(), QString());
    }

    void changeRegisterToolGetsTheOperatorCode()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        QStringList started;
        SetProgramStarter([&started](const QString& p, const QStringList&) {
            started << p;
            return true;
        });
        QVERIFY(login(QStringLiteral("admin"), AdminPass()));
        Tfrm_main w;
        w.OpenModule(&w, QStringLiteral("frmCSChange"));
        QVERIFY(started.isEmpty());   // no tool: nothing happens
        folder.writeFile(QStringLiteral("Crewshift"), "#!/bin/sh\n");
        // a tool of the operator that still runs is not started again
        bool running = true;
        // Answers from the local variable, so the test can let the tool "end" later by setting it
        // to false.
        SetProgramRunningCheck([&running](qint64) { return running; });
        w.OpenModule(&w, QStringLiteral("frmcschange"));
        w.OpenModule(&w, QStringLiteral("frmCSChange"));
        // Two choices in different letter case have led to one start.
        QCOMPARE(started.size(), 1);
        // the tree chooses the key and a double-click opens it again: still one tool
        w.show();
        QTreeWidgetItem* item = nullptr;
        // Walks the whole tree and stops at the first entry with this key; item stays null if
        // there is none.
        for (QTreeWidgetItemIterator it(w.tvTreeMenu); *it && !item; ++it)
            if ((*it)->data(0, Qt::UserRole).value<TModuleInfo>().AMFile.compare(QStringLiteral("frmCSChange"), Qt::CaseInsensitive) == 0)
                item = *it;
        QVERIFY(item);
        // Selecting the entry and double-clicking it are two separate signals, and either may ask
        // for the module.
        w.tvTreeMenu->setCurrentItem(item);
        emit w.tvTreeMenu->itemDoubleClicked(item, 0);
        QCOMPARE(started.size(), 1);
        // once it has ended, the next choice starts a new one
        running = false;
        w.OpenModule(&w, QStringLiteral("frmCSChange"));
        QCOMPARE(started.size(), 2);
        SetProgramRunningCheck({});
        // the file holds a one-time ticket for the operator, not his code
        QFile f(folder.file(QStringLiteral("OprCode.Txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ticket = f.readAll();
        QCOMPARE(ticket.size(), 32);
        // Neither the group nor other users may read the file; the mask leaves the owner's rights
        // out of the comparison.
        QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        // Redeeming uses the ticket up: the first call gives the operator's code, the second an
        // empty text.
        QCOMPARE(toolticket::RedeemTicket(QString::fromLatin1(ticket)), QStringLiteral("admin"));
        QVERIFY(toolticket::RedeemTicket(QString::fromLatin1(ticket)).isEmpty());
        SetProgramStarter({});
        QCOMPARE(msgs.count(), 0);
    }

    void textWithAtOpensModule()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        QVERIFY(login(QStringLiteral("admin"), AdminPass()));
        Tfrm_main w;
        // The result tells whether the text held an "@" and was handled: 0 without one, 1 with
        // one, even if the module is then refused.
        QCOMPARE(w.OpenModuleFromText(QStringLiteral("no key here")), 0);
        QCOMPARE(w.OpenModuleFromText(QStringLiteral("page.htm@")), 1);   // empty key: refused
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
        QCOMPARE(w.OpenModuleFromText(QStringLiteral("x@Agent")), 1);
        // The count is still 1, from the empty key before, so "Agent" was carried out without a
        // message.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(w.AgentCaption(), QStringLiteral("关闭助手"));
    }

    void alertWindowOpensAboutOneSecondAfterLogin()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        // Must be set before the main window is shown, since init has switched the popup off.
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='1' where SettingName='AlertAutoPopup'"));
        // A contract that ends in three days, counted from today so that the test does not age.
        const QString due = QDate::currentDate().addDays(3).toString(QStringLiteral("yyyy-MM-dd"));
        SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,ContractEndDate) values ('P1','张三',?)"), {due});
        QVERIFY(login(QStringLiteral("admin"), AdminPass()));
        Tfrm_main w;
        QElapsedTimer clock;
        clock.start();
        w.show();
        QString seenCount;
        int alertRows = -1;
        bool opened = false;
        // The alert window is modal and has to be closed from inside the event loop. The timer
        // looks for it every 50 ms, reads the values while it is open and then closes it.
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, &w, [&] {
            if (auto* a = qobject_cast<TfrmAlert*>(QApplication::activeModalWidget())) {
                opened = true;
                seenCount = w.LabPrsContract->text();
                alertRows = a->Queries[5]->RecordCount();
                a->Close();
            }
        });
        poll.start();
        QTRY_VERIFY_WITH_TIMEOUT(opened, 5000);
        // The limit lies a little under one second, to allow for the tolerance of timers.
        QVERIFY(clock.elapsed() >= 900);
        QCOMPARE(seenCount, QStringLiteral("1"));
        QCOMPARE(alertRows, 1);
        QCOMPARE(w.labLinkMan->text(), QStringLiteral("0"));
        // closing the alert window keeps the setting
        QCOMPARE(GetFieldValue(QStringLiteral("select SettingValue from A_SysPara where SettingName='AlertAutoPopup'"), {},
                               QString()),
                 QStringLiteral("1"));

        // the screenshot of the main window after login
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../Testing");
        QDir().mkpath(dir);
        // Keeps the pictures of the two engines apart, so that one run does not overwrite the
        // other's.
        const QString suffix = m_db->isPostgres() ? QStringLiteral("_pg") : QString();
        QVERIFY(w.grab().save(dir + QStringLiteral("/main_window") + suffix + QStringLiteral(".png")));
    }

    void closingWritesTheLogoutRow()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        QVERIFY(login(QStringLiteral("admin"), AdminPass()));
        {
            Tfrm_main w;
            w.show();
            QCOMPARE(logRows(QStringLiteral("退出登录")), 0);
            w.close();
        }
        // Exactly one row, although the window has been both closed and destroyed by now.
        QCOMPARE(logRows(QStringLiteral("退出登录")), 1);
        QCOMPARE(GetFieldValue(QStringLiteral("select fromip from a_oprlog where oprremark='退出登录'"), {}, QString()),
                 QStringLiteral("10.0.0.8"));
    }

private:
    static QString AdminPass() { return AdminInitialPassword(); }
    std::unique_ptr<TestDatabase> m_db;
    // A member and not a local, so that LoginOperator has a valid target for the whole of each
    // test.
    TOperator m_operator;
};

CORVANE_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
