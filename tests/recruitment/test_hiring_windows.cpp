/*
 * Drives the hiring window, its dialog, the fee windows and the search windows by calling their
 * click handlers, then checks both the widgets and the database. Nobody is there to answer, so
 * replies to message boxes are queued in ScriptedMessages before the click that needs them, and a
 * dialog runner set through Dialogs plays the clerk inside a modal dialog. Grid ticks are held in
 * the window until confirmed, so several tests change the same row in the database in between and
 * look at what becomes of the tick. Every test starts from a new database with the same companies,
 * materials and one ledger person.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "recruitment/windows/app_job_fee.h"
#include "recruitment/windows/recruit_searches.h"
#include "recruitment/windows/zp_in_sys.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_support.h"
#include "setup_exec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

// The hiring window with its dialog, the fee windows and the recruitment
// queries, headless.
namespace hiring_windows_test {

// Installs the function that acts on dialogs for as long as the object lives. The runners capture
// local variables by reference, so the object is declared after those variables; it is then
// destroyed first and no runner is left pointing at dead locals.
struct Dialogs {
    explicit Dialogs(DialogRunner runner) { SetDialogRunner(std::move(runner)); }
    ~Dialogs() { SetDialogRunner({}); }
};

}  // namespace hiring_windows_test

using namespace hiring_windows_test;

// Each test builds its own windows on the database made by init. The windows belong to the test
// function and are gone before cleanup takes the database away.
class TestHiringWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // LoginOperator points at this member during each test. It lives as long as the test object,
    // so the pointer stays valid until cleanup clears it.
    TOperator op;

    static QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

    // Stores an application that has passed (succeed '1'). Unlike the helper in the logic tests it
    // returns no ID, since the windows reach the application through their lists.
    static void application(const QString& code, const QString& unitId, const QString& unitName,
                            const QString& jobType = QStringLiteral("劳务派遣"))
    {
        ExecSQLCmd(QStringLiteral("insert into B_AppJob (PrsID,prscode,prsname,Sex,Native,HighestEdu,Mobile,JobID,UnitID,"
                                  "UnitName,WorkStation,JobType,succeed) values (?,?,'王海燕','女','河北石家庄','大专',"
                                  "'13912345678','J0001',?,?,'焊工',?,'1')"),
                   {QStringLiteral("JA%1").arg(count(QStringLiteral("select count(*) from B_AppJob")) + 1), code, unitId,
                    unitName, jobType});
    }
    // The window with the company's applications listed.
    static std::unique_ptr<TfrmZPInSys> openForUnit(const QString& unitName)
    {
        std::unique_ptr<TfrmZPInSys> w(NewForm<TfrmZPInSys>());
        w->show();
        w->chkJob->setChecked(false);
        // Looks the company up by its visible name and selects it as a click would. If no row
        // matches, nothing is clicked and the application grid is not filled for that company.
        for (int r = 0; r < w->lstUnits->rowCount(); ++r)
            if (w->lstUnits->item(r, 0)->text() == unitName)
                w->UnitClick(r);
        return w;
    }
    // Gives -1 while the grid has no open dataset, so a list that was never loaded cannot be
    // mistaken for an empty one.
    static int listed(TfrmZPInSys* w)
    {
        return w->cxGridApp->DataSet()->Active() ? w->cxGridApp->DataSet()->rowCount() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // This function runs once, before the first init. The module windows have to be registered
        // by then, because two of the tests open windows by their key through the main window.
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The global pointer is set before any window is made, since the windows work on behalf of
        // the logged-in operator.
        LoginOperator = &op;
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.OprName = QStringLiteral("李文员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U00031','华北钢构'),('U00007','东方机械')"));
        // U00031 is both a client in E_UnitInfo and a recruiting company, while the two Z
        // companies exist only in this table. That difference lets one application be hired and
        // another be refused.
        ExecSQLCmd(QStringLiteral("insert into E_ZPUnit (UnitID,UnitName) values ('U00031','华北钢构'),('Z00004','某招聘单位'),"
                                  "('Z00008','百川猎头')"));
        // Three materials, none ticked in advance, so the dialog's tree must show three entries
        // and store only those a test ticks.
        ExecSQLCmd(QStringLiteral("insert into D_Arch_Type (TypeID,TypeName,SuperTypeID,orderID,boolSelect) values "
                                  "('01','身份证复印件','0',1,'0'),('02','毕业证','0',2,'0'),('03','体检表','0',3,'0')"));
        // The only ledger person at the start. Counts of E_UnitPerson therefore begin at 1, and
        // the next person hired becomes P000124.
        SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName,PrsState) values "
                                  "('P000123','张三','110105198001010016','110105198001010016','U00007','东方机械','离职')"));
    }
    void cleanup()
    {
        LoginOperator = nullptr;
        db.reset();
    }

    // The keys open their windows.
    void keysOpenTheirWindows()
    {
        ScriptedMessages msgs;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main w;
        w.show();
        auto* mdi = w.findChild<QMdiArea*>();
        // Pairs each menu key with the class it must open. The class is compared by its
        // meta-object name, so a key wired to another window is noticed even if that window opens
        // without trouble.
        const QList<QPair<const char*, const char*>> keys{{"frmZPInSys", "TfrmZPInSys"}, {"frmZPFeeInOut", "TfrmZPFeeInOut"},
                                                          {"frmZPAppJobSearch", "TfrmZPAppJobSearch"},
                                                          {"frmZPAppJobFeeSearch", "TfrmZPAppJobFeeSearch"},
                                                          {"frmZPArchFeeSearch", "TfrmZPArchFeeSearch"}};
        for (const auto& k : keys) {
            w.OpenModule(&w, QLatin1String(k.first));
            // Checked before the next line goes through the pointer; the key is given as the
            // message so that a failure tells which entry did not open.
            QVERIFY2(mdi->activeSubWindow(), k.first);
            QCOMPARE(QString::fromLatin1(mdi->activeSubWindow()->widget()->metaObject()->className()), QLatin1String(k.second));
        }
        QCOMPARE(msgs.count(), 0);
    }

    // 登记 of a new person: the dialog with the company and the applicant's
    // data; 保存 enters him with the ticked materials; the application leaves
    // the list. A placement-only application is never listed.
    void hireNewPerson()
    {
        ScriptedMessages msgs;
        application(QStringLiteral("130102760905152"), QStringLiteral("U00031"), QStringLiteral("华北钢构"));
        // Same company, but placement only (中介), so the list must show one application and not
        // two.
        application(QStringLiteral("130102760905153"), QStringLiteral("U00031"), QStringLiteral("华北钢构"), QStringLiteral("中介"));
        auto w = openForUnit(QStringLiteral("华北钢构"));
        QCOMPARE(listed(w.get()), 1);
        bool shown = false;
        // Called in place of the modal loop, and its return value is taken as the dialog's result.
        // Any other dialog is rejected at once, so an unexpected one cannot hold up the run.
        Dialogs dialogs([&](QDialog* d) {
            auto* f = qobject_cast<TfrmPersonAddNew*>(d);
            if (!f)
                return int(QDialog::Rejected);
            shown = true;
            f->show();
            // On failure the check macros return without a value, which would not fit a function
            // returning int, so they sit in a lambda of their own. A failure leaves only that
            // inner lambda; the rest of the runner goes on and the test is recorded as failed.
            [&] {
                QCOMPARE(f->Line(QStringLiteral("edtUnitID"))->text(), QStringLiteral("U00031"));
                QCOMPARE(f->Line(QStringLiteral("edtUnitName"))->text(), QStringLiteral("华北钢构"));
                QCOMPARE(f->Line(QStringLiteral("edtPrsName"))->text(), QStringLiteral("王海燕"));
                QCOMPARE(f->Line(QStringLiteral("edtMobile"))->text(), QStringLiteral("13912345678"));
                // The date comes from the applicant's number: the digits 760905 in the 15-digit
                // form give 1976-09-05. Only the first ten characters are compared, which leaves
                // out a time part if there is one.
                QCOMPARE(f->Fields()->Value(QStringLiteral("Birthday")).toString().left(10), QStringLiteral("1976-09-05"));
                QCOMPARE(f->tvArch->topLevelItemCount(), 3);
            }();
            // The first and third of the three materials are ticked, which gives the two B_PrsArch
            // rows expected below.
            f->tvArch->topLevelItem(0)->setCheckState(2, Qt::Checked);
            f->tvArch->topLevelItem(2)->setCheckState(2, Qt::Checked);
            f->bbSaveClick();
            return f->result();
        });
        // The answer has to be queued before the click, because bbAddClick asks its question and
        // runs the dialog before it returns.
        msgs.answer(IDOK);
        w->bbAddClick();
        // The checks inside the runner count only if it ran, so the test would mean nothing had
        // the hiring dialog not been opened.
        QVERIFY(shown);
        QCOMPARE(msgs.shown().front().text, QStringLiteral("确定要登记吗？"));
        QCOMPARE(text(QStringLiteral("select PrsCode18||'/'||PrsState||'/'||UnitID from E_UnitPerson where PrsID='P000124'")),
                 QStringLiteral("130102197609051529/在职/U00031"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where PrsID='P000124'")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract where PrsID='P000124'")), 1);
        // The list was read again after the hire. With the hired application gone and the
        // placement-only one never listed, it is open and empty.
        QCOMPARE(listed(w.get()), 0);
    }

    // The hiring dialog never offers 添加后继续. Were it ticked, the dialog
    // empties after the hiring, and a second person typed there has no
    // application to take over: the save says so and stores nothing.
    void theHiringDialogTakesOverOneApplication()
    {
        ScriptedMessages msgs;
        application(QStringLiteral("130102760905152"), QStringLiteral("U00031"), QStringLiteral("华北钢构"));
        auto w = openForUnit(QStringLiteral("华北钢构"));
        bool shown = false;
        Dialogs dialogs([&](QDialog* d) {
            auto* f = qobject_cast<TfrmPersonAddNew*>(d);
            if (!f)
                return int(QDialog::Rejected);
            shown = true;
            f->show();
            // Lets pending show and layout events run, so that the visibility checked next is the
            // final one.
            QApplication::processEvents();
            [&] { QVERIFY(!f->chkContinue->isVisible()); }();
            // Ticked from code because the box is hidden from the clerk. This forces the branch in
            // which the dialog stays open after a save.
            f->chkContinue->setChecked(true);
            // The first save hires the applicant and uses up the application. The dialog is still
            // open afterwards, but its fields are empty.
            f->bbSaveClick();
            [&] {
                QVERIFY(f->isVisible());
                QCOMPARE(f->Line(QStringLiteral("edtPrsName"))->text(), QString());
            }();
            // The second person gets a name, a valid number and a client company, so the save can
            // only stop at the missing application and not at one of the field checks.
            f->Line(QStringLiteral("edtPrsName"))->setText(QStringLiteral("李四"));
            f->Line(QStringLiteral("edtPrsCode"))->setText(QStringLiteral("130102760905153"));
            f->Line(QStringLiteral("edtUnitID"))->setText(QStringLiteral("U00031"));
            f->Line(QStringLiteral("edtUnitName"))->setText(QStringLiteral("华北钢构"));
            // Remembered so that the second save can be held to exactly one message, whatever was
            // shown before it.
            const int before = msgs.count();
            f->bbSaveClick();
            [&] {
                QCOMPARE(msgs.count(), before + 1);
                QCOMPARE(msgs.last().text, QStringLiteral("请重新选择招聘人员！"));
                QVERIFY(f->isVisible());
                QCOMPARE(f->Line(QStringLiteral("edtPrsName"))->text(), QStringLiteral("李四"));   // kept
            }();
            return int(QDialog::Rejected);
        });
        msgs.answer(IDOK);
        w->bbAddClick();
        QVERIFY(shown);
        // One row for the applicant and none for the person typed afterwards: the first hire
        // stays, and the refused save adds nothing.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsName='王海燕'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsName='李四'")), 0);
    }

    // The dialog's 档案状态 offers what a hired person's archive can be:
    // still to be made or to be transferred, whatever the dictionary holds.
    void hiringOffersTwoArchiveStates()
    {
        ScriptedMessages msgs;
        // a new database's dictionary holds every state, those after filing too
        QCOMPARE(count(QStringLiteral("select count(*) from D_BaseDict where DictType='档案状态' and DictValue in ('已新建','已转出')")), 2);
        application(QStringLiteral("130102760905152"), QStringLiteral("U00031"), QStringLiteral("华北钢构"));
        auto w = openForUnit(QStringLiteral("华北钢构"));
        QStringList offered;
        Dialogs dialogs([&](QDialog* d) {
            auto* f = qobject_cast<TfrmPersonAddNew*>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->show();
            auto* states = f->findChild<QComboBox*>(QStringLiteral("cmbArchState"));
            // Blank entries are skipped. If the combo box is not found the loop does not run, the
            // list stays empty and the comparison after the dialog fails.
            for (int i = 0; states && i < states->count(); ++i)
                if (!states->itemText(i).isEmpty())
                    offered << states->itemText(i);
            // Rejected without saving, because only the offered choices matter here.
            return int(QDialog::Rejected);
        });
        msgs.answer(IDOK);
        w->bbAddClick();
        // The comparison covers order as well as content, so a third state from the dictionary or
        // a changed order would fail it.
        QCOMPARE(offered, (QStringList{QStringLiteral("需新建"), QStringLiteral("需调转")}));
    }

    // A recruiting company that is no client: 派遣单位 stays empty and the
    // save is refused; nothing written, the dialog keeps its input.
    void recruitingCompanyRefused()
    {
        ScriptedMessages msgs;
        application(QStringLiteral("130102760905152"), QStringLiteral("Z00004"), QStringLiteral("某招聘单位"));
        auto w = openForUnit(QStringLiteral("某招聘单位"));
        // The application is listed although its company is no client; the restriction takes
        // effect only when the clerk saves.
        QCOMPARE(listed(w.get()), 1);
        Dialogs dialogs([&](QDialog* d) {
            auto* f = qobject_cast<TfrmPersonAddNew*>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->show();
            [&] { QCOMPARE(f->Line(QStringLiteral("edtUnitName"))->text(), QString()); }();
            f->bbSaveClick();
            // The refused save leaves the dialog open with the applicant's name still in it, so
            // the clerk can choose a company without typing everything again.
            [&] {
                QVERIFY(f->isVisible());
                QCOMPARE(f->Line(QStringLiteral("edtPrsName"))->text(), QStringLiteral("王海燕"));
            }();
            return int(QDialog::Rejected);
        });
        msgs.answer(IDOK);
        w->bbAddClick();
        QVERIFY(msgs.contains(QStringLiteral("所属单位不能为空")));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);
        // The application stays in the list, since nothing was hired.
        QCOMPARE(listed(w.get()), 1);
    }

    // A person the ledger holds: the question, then the move to the company.
    void hireExistingPerson()
    {
        ScriptedMessages msgs;
        // The 15-digit form of the seeded person's number, which leads to 110105198001010016. The
        // window must therefore offer the move instead of opening the dialog for a new person.
        application(QStringLiteral("110105800101001"), QStringLiteral("U00031"), QStringLiteral("华北钢构"));
        auto w = openForUnit(QStringLiteral("华北钢构"));
        // Two answers for two questions: whether to register at all, and whether the person
        // already in the ledger should be handled automatically.
        msgs.answer(IDOK);
        msgs.answer(IDOK);
        w->bbAddClick();
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("当前人员存在在劳务派遣人员台帐中，需要系统要自动处理吗？"));
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||PrsState from E_UnitPerson where PrsID='P000123'")),
                 QStringLiteral("U00031/在职"));
        QCOMPARE(listed(w.get()), 0);
    }
    // The fee panel: 收费登记 with its refusals, one fee per type, the fee
    // grid of the application; 退费登记 only of a collected fee.
    void feePanel()
    {
        ScriptedMessages msgs;
        TAppJobFeePanel panel;
        panel.show();
        msgs.answer(IDOK);
        // No application has been set yet, so the panel asks for a person before it looks at the
        // fee type or the amount.
        panel.btnRecvFeeRegClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择要收费的人员！"));
        panel.SetApplication(QStringLiteral("1"), QStringLiteral("J0001"), QStringLiteral("JA0001"), QStringLiteral("王海燕"),
                             QStringLiteral("130102197609051529"));
        QCOMPARE(panel.cxGridFee->DataSet()->rowCount(), 0);
        panel.cmbFeeType->setCurrentText(QStringLiteral("报名费"));
        // An amount of 0.00 is treated as not entered, so the request for an amount appears and no
        // fee is stored.
        panel.edtFeeNum->setText(QStringLiteral("0.00"));
        panel.btnRecvFeeRegClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请输入收费金额！"));
        panel.edtFeeNum->setText(QStringLiteral("150.00"));
        msgs.answer(IDOK);
        panel.btnRecvFeeRegClick();
        QCOMPARE(msgs.last().text, QStringLiteral("收费登记完成！"));
        QCOMPARE(panel.cxGridFee->DataSet()->rowCount(), 1);
        // The same fee type for the same applicant is refused the second time, although the first
        // fee is only registered and not yet confirmed as received.
        panel.btnRecvFeeRegClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前人员费用类型为：'报名费'的费用已经收取，不能重复收取！"));
        panel.cxGridFee->SetCurrentRow(0);
        // Registering a fee is not the same as receiving it: BoolFactRecv is still unset, so there
        // is nothing to give back.
        panel.btnFeeBackRegClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前人员费用类型为：'报名费'的费用还没有做实际收费，不能做此登记！"));
        // Marks the fee as received straight in the table, standing in for the confirmation
        // window. SetApplication is then called again so that the panel reads the changed row.
        ExecSQLCmd(QStringLiteral("update B_AppJobFee set BoolFactRecv='1'"));
        panel.SetApplication(QStringLiteral("1"), QStringLiteral("J0001"), QStringLiteral("JA0001"), QStringLiteral("王海燕"),
                             QStringLiteral("130102197609051529"));
        msgs.answer(IDOK);
        panel.btnFeeBackRegClick();
        // Two messages belong to this click, the question and then the report, so the question is
        // the last but one.
        QCOMPARE(msgs.shown().at(msgs.count() - 2).text, QStringLiteral("确定要要对'王海燕'的'报名费'进行退费登记吗？"));
        QCOMPARE(msgs.last().text, QStringLiteral("退费登记完成！"));
        QCOMPARE(text(QStringLiteral("select BoolBack||'/'||BackByOprName from B_AppJobFee")), QStringLiteral("1/李文员"));
    }

    // The confirmation window: a tick fills the date and the clerk, an
    // untick empties them; 缴费确认 confirms the ticked rows, which leave the
    // tab; the 退费 tab lists the refunds registered.
    void feeInOut()
    {
        ScriptedMessages msgs;
        ExecSQLCmd(QStringLiteral("insert into B_AppJobFee (JobID,PrsID,PrsName,PrsCode,FeeType,FeeNum) values "
                                  "('J0001','JA0001','王海燕','130102197609051529','报名费',150),"
                                  "('J0001','JA0002','赵磊','130102197609051530','报名费',150)"));
        std::unique_ptr<TfrmZPFeeInOut> w(NewForm<TfrmZPFeeInOut>());
        w->show();
        QCOMPARE(w->bbEffect->text(), QStringLiteral("缴费确认"));
        QCOMPARE(w->ADOQuery->rowCount(), 2);
        // Columns are looked up by field name, so the test does not depend on their order in the
        // grid.
        const int tick = w->cxGrid->ColumnByField(QStringLiteral("BoolFactRecv"));
        const int date = w->cxGrid->ColumnByField(QStringLiteral("FactRecvDate"));
        const int clerk = w->cxGrid->ColumnByField(QStringLiteral("FactRecvByOprName"));
        QVERIFY(w->cxGrid->SetCellText(0, tick, QStringLiteral("1")));
        QCOMPARE(w->cxGrid->DisplayText(0, clerk), QStringLiteral("李文员"));
        QVERIFY(!w->cxGrid->DisplayText(0, date).isEmpty());
        // Ticked and then unticked, which must also empty the date and the clerk that the tick had
        // filled in. The row is then left out when the ticks are confirmed.
        QVERIFY(w->cxGrid->SetCellText(1, tick, QStringLiteral("1")));
        QVERIFY(w->cxGrid->SetCellText(1, tick, QStringLiteral("0")));
        QCOMPARE(w->cxGrid->DisplayText(1, clerk), QString());
        QCOMPARE(w->cxGrid->DisplayText(1, date), QString());
        // The ticks live only in the grid so far. Nothing reaches B_AppJobFee until bbEffectClick,
        // so the count is still 0.
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJobFee where BoolFactRecv='1'")), 0);   // held
        msgs.answer(IDOK);
        w->bbEffectClick();
        QCOMPARE(msgs.last().text, QStringLiteral("收费完成！"));
        QCOMPARE(text(QStringLiteral("select PrsName||'/'||FactRecvByOprName from B_AppJobFee where BoolFactRecv='1'")),
                 QStringLiteral("王海燕/李文员"));
        // The confirmed fee has left the list; the fee whose tick was taken back is still waiting.
        QCOMPARE(w->ADOQuery->rowCount(), 1);

        // Registers a refund for the fee just confirmed, directly in the table. Changing the tab
        // then reads the refund list, which holds this one row.
        ExecSQLCmd(QStringLiteral("update B_AppJobFee set BoolBack='1' where PrsID='JA0001'"));
        w->cxTabControl1->setCurrentIndex(1);
        QCOMPARE(w->bbEffect->text(), QStringLiteral("退费确认"));
        QCOMPARE(w->ADOQuery->rowCount(), 1);
        // The refund tab uses the same grid with the collection tick hidden; BoolFactBack is the
        // column to tick there.
        QVERIFY(!w->cxGrid->IsColumnVisible(tick));
        QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField(QStringLiteral("BoolFactBack")), QStringLiteral("1")));
        msgs.answer(IDOK);
        w->bbEffectClick();
        QCOMPARE(msgs.last().text, QStringLiteral("退费完成！"));
        QCOMPARE(w->ADOQuery->rowCount(), 0);
        QCOMPARE(text(QStringLiteral("select BoolFactBack from B_AppJobFee where PrsID='JA0001'")), QStringLiteral("1"));
    }
    // Ticks not confirmed are asked about before the other tab's list is
    // read: 否 drops them, 是 confirms them as 缴费确认 does; a row another
    // clerk confirmed meanwhile is told and its tick let go.
    void feeTicksAreAskedAboutBeforeTheOtherTab()
    {
        ScriptedMessages msgs;
        // The first fee is received with a refund registered, so it belongs to the refund tab; the
        // other two are unpaid and make up the two rows of the first tab.
        ExecSQLCmd(QStringLiteral("insert into B_AppJobFee (JobID,PrsID,PrsName,FeeType,FeeNum,BoolFactRecv,BoolBack) values "
                                  "('J0001','JA0001','王海燕','报名费',150,'1','1'),('J0001','JA0002','赵磊','报名费',150,null,null),"
                                  "('J0001','JA0003','钱七','报名费',150,null,null)"));
        std::unique_ptr<TfrmZPFeeInOut> w(NewForm<TfrmZPFeeInOut>());
        w->show();
        QCOMPARE(w->ADOQuery->rowCount(), 2);
        const int tick = w->cxGrid->ColumnByField(QStringLiteral("BoolFactRecv"));
        // Counts received fees in the table. It starts at 1 because of the first fee, so each
        // confirmed tick adds to that.
        const auto confirmed = [] { return count(QStringLiteral("select count(*) from B_AppJobFee where BoolFactRecv='1'")); };
        QVERIFY(w->cxGrid->SetCellText(0, tick, QStringLiteral("1")));
        // With 否 the tab still changes, but the tick is dropped and the count of received fees
        // stays at 1.
        msgs.answer(IDNO);
        w->cxTabControl1->setCurrentIndex(1);
        QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(w->bbEffect->text(), QStringLiteral("退费确认"));
        QCOMPARE(confirmed(), 1);

        // Going back needs no answer, since no tick is held on the refund tab. The dropped tick is
        // gone as well, so the row is ticked anew.
        w->cxTabControl1->setCurrentIndex(0);
        QVERIFY(w->cxGrid->SetCellText(0, tick, QStringLiteral("1")));
        msgs.answer(IDYES);
        w->cxTabControl1->setCurrentIndex(1);
        QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(confirmed(), 2);
        // The fee just confirmed has no refund registered, so the refund tab still lists only the
        // first one.
        QCOMPARE(w->ADOQuery->rowCount(), 1);

        // another clerk confirmed the row meanwhile: told in the window's
        // words, the tick let go, the 退费 tab shown
        w->cxTabControl1->setCurrentIndex(0);
        QCOMPARE(w->ADOQuery->rowCount(), 1);
        QVERIFY(w->cxGrid->SetCellText(0, tick, QStringLiteral("1")));
        // Changes the row in the table behind the grid's back, after the tick. The grid still
        // shows the fee as unpaid, as it would when another clerk was quicker.
        ExecSQLCmd(QStringLiteral("update B_AppJobFee set BoolFactRecv='1',FactRecvByOprName='李四' where PrsID='JA0003'"));
        msgs.clear();
        msgs.answer(IDYES);
        w->cxTabControl1->setCurrentIndex(1);
        // Exactly two messages: the question whether to save, and the notice that someone else has
        // handled the record. The tab changes all the same.
        QCOMPARE(msgs.count(), 2);
        QVERIFY2(msgs.last().text.startsWith(QStringLiteral("钱七的记录已被他人处理")), qPrintable(msgs.last().text));
        QCOMPARE(w->cxTabControl1->currentIndex(), 1);
        QCOMPARE(w->bbEffect->text(), QStringLiteral("退费确认"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        // The name written by the other clerk stays; a save without looking at the row again would
        // have put the current operator here.
        QCOMPARE(text(QStringLiteral("select FactRecvByOprName from B_AppJobFee where PrsID='JA0003'")), QStringLiteral("李四"));
    }

    // 招聘收费与退费: 甲 ticked, another clerk handles 甲 meanwhile (confirms
    // the collection as 李四, or takes back the refund registration). The
    // window's key chosen again, 刷新, the close (asked, 是): nothing of 甲
    // is written (a settle tells 甲's tick in the window's words and lets it
    // go, 乙's tick written); 缴费确认/退费确认 refuse all of the ticks and
    // keep them.
    void ticksOfARowAnotherClerkHandledAreNeverWritten_data()
    {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QString>("how");
        // Two kinds of tick and four ways of leaving or confirming them give eight rows, each with
        // a new database.
        for (const bool refund : {false, true})
            for (const char* how : {"key", "refresh", "close", "confirm"})
                QTest::addRow("%s, %s", refund ? "退费" : "收费", how) << refund << QString::fromLatin1(how);
    }
    void ticksOfARowAnotherClerkHandledAreNeverWritten()
    {
        QFETCH(bool, refund);
        QFETCH(QString, how);
        ScriptedMessages msgs;
        // In the refund case both fees are received with a refund registered, otherwise neither
        // flag is set. Either way both rows appear on the tab that is tested.
        ExecSQLCmd(QStringLiteral("insert into B_AppJobFee (JobID,PrsID,PrsName,FeeType,FeeNum,BoolFactRecv,BoolBack) values "
                                  "('J0001','JA0001','甲','报名费',150,?,?),('J0001','JA0002','乙','报名费',150,?,?)"),
                   {refund ? "1" : "0", refund ? "1" : "0", refund ? "1" : "0", refund ? "1" : "0"});
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main main;
        main.show();
        auto* mdi = main.findChild<QMdiArea*>();
        main.OpenModule(&main, QStringLiteral("frmZPFeeInOut"));
        // Closing the window or choosing its key again may delete it. QPointer then becomes null
        // by itself, which the last check of this function depends on.
        QPointer<TfrmZPFeeInOut> w = qobject_cast<TfrmZPFeeInOut*>(mdi->activeSubWindow()->widget());
        QVERIFY(w);
        if (refund)
            w->cxTabControl1->setCurrentIndex(1);
        QCOMPARE(w->ADOQuery->rowCount(), 2);
        const int tick = w->cxGrid->ColumnByField(QLatin1String(refund ? "BoolFactBack" : "BoolFactRecv"));
        // Both rows are ticked, but only the first is changed by the other clerk. What happens to
        // the second shows whether a path saves row by row or refuses everything.
        for (int row = 0; row < 2; ++row)
            QVERIFY(w->cxGrid->SetCellText(row, tick, QStringLiteral("1")));
        if (refund)
            ExecSQLCmd(QStringLiteral("update B_AppJobFee set BoolBack='0' where PrsName='甲'"));
        else
            ExecSQLCmd(QStringLiteral("update B_AppJobFee set BoolFactRecv='1',FactRecvByOprName='李四' where PrsName='甲'"));
        // Taken after the other clerk's change, so it describes the row that must stay as it is.
        // The coalesce calls are needed because joining a null with || would make the whole text
        // null.
        const QString before = text(QStringLiteral("select coalesce(BoolFactRecv,'')||coalesce(FactRecvByOprName,'')||"
                                                   "coalesce(BoolBack,'')||coalesce(BoolFactBack,'') from B_AppJobFee where PrsName='甲'"));
        const QString flag = refund ? QStringLiteral("BoolFactBack") : QStringLiteral("BoolFactRecv");
        const auto written = [&](const char* name) {
            return text(QStringLiteral("select coalesce(%1,'0') from B_AppJobFee where PrsName=?").arg(flag), {QString::fromUtf8(name)});
        };
        msgs.clear();
        if (how == QLatin1String("key")) {
            // The answer is queued in case the question comes. Only the untouched row of the other
            // clerk is checked on this path, at the end.
            msgs.answer(IDYES);   // 当前更改是否保存？ where asked
            main.OpenModule(&main, QStringLiteral("frmZPFeeInOut"));
        } else if (how == QLatin1String("refresh")) {
            msgs.answer(IDYES);
            w->bbRefresh->trigger();
            // The first message is the question and the last the notice about the row handled
            // elsewhere, which also lists the input that was not saved.
            QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
            QVERIFY2(msgs.last().text.startsWith(QStringLiteral("甲的记录已被他人处理")), qPrintable(msgs.last().text));
            QVERIFY2(msgs.last().text.contains(QStringLiteral("以下输入未保存：")), qPrintable(msgs.last().text));
            // Saving on the way out works row by row: the untouched row is written even though its
            // neighbour is refused.
            QCOMPARE(written("乙"), QStringLiteral("1"));
            QVERIFY(!w->cxGrid->HasHeldEdits());
        } else if (how == QLatin1String("close")) {
            msgs.answer(IDYES);
            QVERIFY(w->Close());
            QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
            QVERIFY2(msgs.last().text.startsWith(QStringLiteral("甲的记录已被他人处理")), qPrintable(msgs.last().text));
            QCOMPARE(written("乙"), QStringLiteral("1"));
        } else {
            msgs.answer(IDOK);
            // Confirming is all or nothing. One row handled by someone else stops the whole
            // operation, so the other row stays at 0 and both ticks are kept for the clerk to sort
            // out.
            w->bbEffectClick();
            QCOMPARE(msgs.last().text, QStringLiteral("甲的记录已被他人处理，本次操作未做任何修改！"));
            QCOMPARE(written("乙"), QStringLiteral("0"));
            QVERIFY(w->cxGrid->HasHeldEdits());
            // The kept ticks are let go here, so that closing the window at the end of the test
            // does not ask about them with no answer queued.
            w->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
        }
        QCOMPARE(text(QStringLiteral("select coalesce(BoolFactRecv,'')||coalesce(FactRecvByOprName,'')||coalesce(BoolBack,'')||"
                                     "coalesce(BoolFactBack,'') from B_AppJobFee where PrsName='甲'")),
                 before);
        // On the paths where the window is still there, remaining ticks are dropped before the
        // main window is destroyed; after a close the pointer may already be null.
        if (w)
            w->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
    }

    // The application query: the detail, 分类统计 by the chosen entry with
    // 序号 and its caption, 汇总统计; 录用通过 未通过 takes null too.
    void applicationQuery()
    {
        ScriptedMessages msgs;
        // Three applications for 焊工 and one for 电工. Pass1 is set on two of them, and succeed is
        // '1' once, '0' once and null twice; the counts below follow from these rows.
        ExecSQLCmd(QStringLiteral("insert into B_AppJob (JobID,PrsID,prsname,WorkStation,JobType,Pass1,Pass2,Pass3,succeed) values "
                                  "('J1','JA1','甲','焊工','劳务派遣','1','1','1','1'),('J1','JA2','乙','焊工','劳务派遣','1','0','0','0'),"
                                  "('J1','JA3','丙','焊工','劳务派遣',null,null,null,null),('J2','JA4','丁','电工','劳务派遣',null,null,null,null)"));
        std::unique_ptr<TfrmZPAppJobSearch> w(NewForm<TfrmZPAppJobSearch>());
        w->show();
        QCOMPARE(w->cmbStatFieldName->currentText(), QStringLiteral("应聘岗位"));
        w->bbSearchClick();
        QCOMPARE(w->cxPageControl1->currentWidget(), w->cxTabSheet1);
        QCOMPARE(w->ADOQuery->rowCount(), 4);
        TDataGrid* stat = w->cxGridStat;
        // Two groups, one for each work station, numbered from 1; the first column of the second
        // row therefore shows 2.
        QCOMPARE(stat->DataSet()->rowCount(), 2);
        QCOMPARE(stat->ColumnCaption(stat->ColumnByField(QStringLiteral("StatName"))), QStringLiteral("应聘岗位"));
        QCOMPARE(stat->DisplayText(1, 0), QStringLiteral("2"));
        QCOMPARE(w->cxGridTotal->DisplayText(0, w->cxGridTotal->ColumnByField(QStringLiteral("pass1count"))), QStringLiteral("2"));
        // Choosing another entry also moves the companion box to the matching column name, here
        // jobtype, which the next search groups by.
        w->cmbStatFieldName->setCurrentIndex(2);
        QCOMPARE(w->cmbStatField->currentText(), QStringLiteral("jobtype"));
        // Three rows remain: the one marked '0' and the two with null. Only the application with
        // '1' is left out, and the three share one job type, hence one group.
        w->cmbSucceed->setCurrentText(QStringLiteral("未通过"));
        w->bbSearchClick();
        QCOMPARE(w->ADOQuery->rowCount(), 3);
        QCOMPARE(stat->ColumnCaption(stat->ColumnByField(QStringLiteral("StatName"))), QStringLiteral("求职性质"));
        QCOMPARE(stat->DataSet()->rowCount(), 1);
        QCOMPARE(msgs.count(), 0);
    }

    // The fee queries: collected applicant fees by type; supplier batches
    // in arrears while the statistics total every fee.
    void feeQueries()
    {
        ScriptedMessages msgs;
        ExecSQLCmd(QStringLiteral("insert into B_AppJob (JobID,PrsID,prsname,UnitName,WorkStation,JobType) values "
                                  "('J1','JA1','甲','华北钢构','焊工','劳务派遣')"));
        // Two received fees of different types, 150 and 300, so the statistics show two groups and
        // a footer total of 450.00.
        ExecSQLCmd(QStringLiteral("insert into B_AppJobFee (JobID,PrsID,PrsName,FeeType,FeeNum,BoolFactRecv) values "
                                  "('J1','JA1','甲','报名费',150,'1'),('J1','JA1','甲','中介费',300,'1')"));
        std::unique_ptr<TfrmZPAppJobFeeSearch> fees(NewForm<TfrmZPAppJobFeeSearch>());
        fees->show();
        fees->cmbStatFieldName->setCurrentText(QStringLiteral("收费类型"));
        fees->bbSearchClick();
        QCOMPARE(fees->ADOQuery->rowCount(), 2);
        QCOMPARE(fees->cxGridStat->DataSet()->rowCount(), 2);
        QCOMPARE(fees->cxGridStat->FooterText(1), QStringLiteral("450.00"));

        // The first batch has an open difference of 159.25, the second none. With the box ticked,
        // only the first appears in the detail.
        ExecSQLCmd(QStringLiteral("insert into B_ArchImport (ImportCode,ArchID,ArchName,DiffFeeNum) values "
                                  "('B2026-11','P00001','华信劳务',159.25),('B2026-12','P00001','华信劳务',0)"));
        ExecSQLCmd(QStringLiteral("insert into B_ArchFee (ArchID,ArchName,ImportCode,FeeType,FeeNum) values "
                                  "('P00001','华信劳务','B2026-11','报名费',320.75),('P00001','华信劳务','B2026-12','中介费',100)"));
        std::unique_ptr<TfrmZPArchFeeSearch> arch(NewForm<TfrmZPArchFeeSearch>());
        arch->show();
        arch->chkFee100->setChecked(true);
        arch->bbSearchClick();
        QCOMPARE(arch->ADOQuery->rowCount(), 1);
        QCOMPARE(arch->cxGridStat->DataSet()->rowCount(), 2);
        // The total is 320.75 plus 100, so the settled batch is included. The restriction to
        // batches in arrears applies to the detail and not to the statistics.
        QCOMPARE(arch->cxGridStat->FooterText(1), QStringLiteral("420.75"));
        QCOMPARE(msgs.count(), 0);
    }
};

// As in the logic tests, the moc output for the Q_OBJECT class declared here has to be included
// after the class.
CORVANE_TEST_MAIN(TestHiringWindows)
#include "test_hiring_windows.moc"
