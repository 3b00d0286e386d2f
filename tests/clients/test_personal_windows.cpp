/*
 * Drives the personal-client and person-flow windows by calling their click handlers directly and
 * then checks the messages, the grids and the database. Modal dialogs go to a replaceable runner
 * and message boxes to ScriptedMessages, so nothing waits for a user. Rights come from the global
 * OperatorInfo, which admin() switches in the middle of a test. A window is set up by Create() and
 * show(), the entry form by either LoadPersonalRecord() or SetAdding(), before a handler is
 * called. Several tests change rows behind an open window to see whether its handler goes by the
 * database or by what the window still shows.
 */
#include "clients/windows/personal_add.h"
#include "clients/windows/personal_list.h"
#include "clients/windows/prs_flow_effect.h"
#include "forms/base/form_seams.h"
#include "forms/pickers/pickers.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell_login.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableWidget>

// The personal-client and person-flow windows headless: opening by key, the
// list's rights and service stop, the entry form's change and add, and the
// confirmation of a flow.
class TestPersonalWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // LoginOperator points at this member between init() and cleanup(). It belongs to the test
    // object, so it outlives the windows that are created inside a test.
    TOperator m_operator;

    static QVariant value(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p); }
    // Writes the row directly, past the entry form. The base of 3000.50 and the archive state 已新建
    // are values a later change must leave alone. Every client gets the same number, which the
    // form itself would refuse only together with an equal name.
    static qint64 addClient(const QString& prsId, const QString& name)
    {
        SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,PrsState,boolPersonal,A01Basic,"
                                  "ArchNeed) values (?,?,'110105198503170011','110105198503170011','在职','1',3000.50,'已新建')"),
                   {prsId, name});
        return value(QStringLiteral("select ID from E_UnitPerson where PrsID=?"), {prsId}).toLongLong();
    }
    // The group code and the administrator flag are switched together so that they never
    // contradict each other, whichever of them a window looks at.
    static void admin(bool on)
    {
        OperatorInfo.GroupInfo.GrpCode = on ? QStringLiteral("000") : QStringLiteral("001");
        OperatorInfo.IfAdmin = on ? QStringLiteral("1") : QStringLiteral("0");
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
        // By default a dialog is answered as cancelled without being run. The runner is global: a
        // test that installs its own must put this one back, because its lambda refers to local
        // variables that end with the test.
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // Set before a test builds a window, and cleared again in cleanup() before the database is
        // released.
        LoginOperator = &m_operator;
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        admin(true);
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
    }
    void cleanup()
    {
        LoginOperator = nullptr;
        db.reset();
    }

    void keysOpenTheirWindows()
    {
        ScriptedMessages msgs;
        const QStringList keys = {"frmPersonal", "frmPrsFlow", "frmPrsFlowEffect"};
        QVERIFY(LoginClerkWithKeys(keys));
        Tfrm_main w;
        w.show();
        const QString refused = OpenKeys(w, keys, msgs);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QStringList classes;
        // The class names are taken from the meta-objects of the opened windows and sorted, so the
        // comparison does not depend on the order in which the area lists them.
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            classes << QLatin1String(s->widget()->metaObject()->className());
        classes.sort();
        QCOMPARE(classes, QStringList({"TfrmPersonal", "TfrmPrsFlow", "TfrmPrsFlowEffect"}));
        auto* list = w.findChild<TfrmPersonal*>();
        QCOMPARE(list->windowTitle(), QStringLiteral("人员信息管理"));
        QVERIFY(list->bbAdd->isVisible() && list->bbEdit->isVisible() && !list->bbUpdateArch->isVisible());
        QVERIFY(list->cxPageControl1->isTabVisible(list->cxPageControl1->indexOf(list->cxTabSheet4)));
    }

    // 删除 is refused to an operator who is no administrator in its handler,
    // whatever the toolbar shows; 收费 opens the person charge dialog.
    void deleteNeedsAnAdministrator()
    {
        addClient(QStringLiteral("P000001"), QStringLiteral("王一"));
        ScriptedMessages msgs;
        admin(false);
        TfrmPersonal list;
        list.Create();
        list.show();
        QVERIFY(!list.bbDel->isVisible() && !list.bbFZ->isVisible());
        // The handler is called although its button is hidden, because hiding a button is only
        // display; the refusal has to come from the handler. The count below shows that the client
        // is still there.
        list.bbDelClick();
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitPerson")).toInt(), 1);
        // The list was created while the operator had no rights and is not created again. The
        // handlers below work nevertheless, so they read the rights at the click.
        admin(true);
        // 收费 opens the accounts wing's person charge dialog with the person's fields
        QString opened;
        // The runner receives the dialog ready to be shown and reads its fields by object name. A
        // field that is not found adds an empty text, so the comparison fails with a readable
        // value instead of a null pointer being used.
        SetDialogRunner([&](QDialog* d) {
            auto* id = d->findChild<QLineEdit*>(QStringLiteral("edtPrsID"));
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("edtPrsName2"));
            opened = QString::fromLatin1(d->metaObject()->className()) + QLatin1Char(' ') + (id ? id->text() : QString())
                     + QLatin1Char(' ') + (name ? name->text() : QString());
            return int(QDialog::Rejected);
        });
        list.bbFZClick();
        // The lambda above holds a reference to opened, so it is replaced as soon as the click is
        // over.
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        QCOMPARE(opened, QStringLiteral("TfrmPrsFeeReg P000001 王一"));
        // The answer is scripted before the click, since the question is asked and answered inside
        // the handler.
        msgs.answer(IDOK);
        list.bbDelClick();
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitPerson")).toInt(), 0);
    }

    // A stopped service shows "终止"; a second 终止 is refused.
    void serviceStopsOnce()
    {
        addClient(QStringLiteral("P000001"), QStringLiteral("王一"));
        QVERIFY(SetupExec(QStringLiteral("insert into E_PrsService (PrsID,ServiceID,ServiceName,state) values "
                                          "('P000001','S1','档案托管','正常')")));
        ScriptedMessages msgs;
        TfrmPersonal list;
        list.Create();
        list.show();
        QCOMPARE(list.cxGridService->DataSet()->rowCount(), 1);
        // 终止 acts on the current row of the service grid, so a row is chosen first.
        list.cxGridService->SetCurrentRow(0);
        msgs.answer(IDOK);
        list.tbStopClick();
        // The state is read from the grid's own rows and not from the table, which shows that the
        // list was brought up to date after the stop.
        QCOMPARE(list.cxGridService->DataSet()->Value(0, QStringLiteral("state")).toString(), QStringLiteral("终止"));
        list.tbStopClick();
        QCOMPARE(msgs.last().text, QStringLiteral("此项服务已经终止，不能继续！"));
    }

    // A change keeps the stored base and the archive state the form does not
    // offer; a failed change keeps the window open with what was typed.
    void changeKeepsWhatTheFormDoesNotHold()
    {
        const qint64 id = addClient(QStringLiteral("P000001"), QStringLiteral("王一"));
        ScriptedMessages msgs;
        auto* dlg = NewForm<TfrmPersonalAdd>();
        // The hidden key has to be set first: LoadPersonalRecord() finds the client through it,
        // and it is what makes the later save a change.
        dlg->edtID->setText(QString::number(id));
        dlg->LoadPersonalRecord();
        QVERIFY(!dlg->chkContinue->isVisible());
        QCOMPARE(dlg->edtPrsID->text(), QStringLiteral("P000001"));
        dlg->Editor<QLineEdit>(QStringLiteral("PrsName"))->setText(QStringLiteral("王一改"));

        // Makes the database itself refuse the update. PostgreSQL takes a check constraint on the
        // existing table, which the stored name 王一 satisfies; SQLite cannot add one to an existing
        // table, so a trigger aborts the update there.
        QVERIFY(ExecSQLCmd(IsPostgres() ? QStringLiteral("alter table E_UnitPerson add constraint no_change check (PrsName<>'王一改')")
                                        : QStringLiteral("create trigger no_change before update on E_UnitPerson begin "
                                                         "select raise(abort, 'refused'); end")));
        dlg->bbSaveClick();
        // A result of 0 means that the dialog was not accepted. The typed name is still in the
        // editor while the table keeps the old one.
        QCOMPARE(dlg->result(), 0);
        QCOMPARE(dlg->Editor<QLineEdit>(QStringLiteral("PrsName"))->text(), QStringLiteral("王一改"));
        QCOMPARE(value(QStringLiteral("select PrsName from E_UnitPerson")).toString(), QStringLiteral("王一"));
        QVERIFY(ExecSQLCmd(IsPostgres() ? QStringLiteral("alter table E_UnitPerson drop constraint no_change")
                                        : QStringLiteral("drop trigger no_change")));

        // The same form is saved again without loading or typing anything, so the failed attempt
        // must have left it fully usable.
        dlg->bbSaveClick();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(value(QStringLiteral("select PrsName||ArchNeed from E_UnitPerson")).toString(), QStringLiteral("王一改已新建"));
        QCOMPARE(MoneyFromVariant(value(QStringLiteral("select A01Basic from E_UnitPerson"))).toString(2),
                 QStringLiteral("3000.50"));
        // Accepting the dialog does not free it; the test owns the form and deletes it.
        delete dlg;
    }

    // An add registers the ticked materials and the chosen services; with
    // "添加后继续" the form stays open, emptied, without the photo.
    void addWithContinueStartsAfresh()
    {
        // Only the first type has boolSelect set, so it is ticked when the form opens; the single
        // row expected in B_PrsArch is therefore 01.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_Arch_Type (TypeID,TypeName,SuperTypeID,orderID,boolSelect) values "
                                          "('01','履历材料','0',1,'1'),('02','学历材料','0',2,'0')")));
        QVERIFY(SetupExec(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard,BoolCycle,ServiceMode) values "
                                          "('S1','档案托管',120,'1','个人专用')")));
        QTemporaryDir folder;
        QFile photo(folder.filePath(QStringLiteral("photo.jpg")));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write(PictureBytes(4, 4, "JPG"));   // the photo passes the picture check
        // Closing flushes the bytes to disk. The form is given only the path and reads the file
        // itself.
        photo.close();
        ScriptedMessages msgs;
        auto* dlg = NewForm<TfrmPersonalAdd>();
        dlg->SetAdding();
        dlg->show();
        dlg->Editor<QLineEdit>(QStringLiteral("PrsName"))->setText(QStringLiteral("新客户"));
        dlg->Editor<QLineEdit>(QStringLiteral("PrsCode"))->setText(QStringLiteral("110105198503170011"));
        // Setting the text from code moves no focus, so the handler for leaving the field is
        // called by hand. The birthday expected below is digits 7 to 14 of the number, 19850317.
        dlg->edtPrsCodeExit();
        dlg->edtImagePath->setText(photo.fileName());
        dlg->cxGridServiceList->SetCurrentRow(0);
        dlg->btnServiceAddClick();
        // The second click on the same service must add no line, so row 0 remains the only one to
        // fill in.
        dlg->btnServiceAddClick();
        QCOMPARE(msgs.last().text, QStringLiteral("已经存在此服务项目，不能重复添加！"));
        // Column 3 is the first month, as the stored S1202601 shows.
        dlg->SetServiceCell(0, 3, QStringLiteral("202601"));
        dlg->chkContinue->setChecked(true);
        dlg->bbSaveClick();
        // Here 0 goes with a successful save: the form was not accepted because it stays open for
        // the next client. The rows checked below tell this apart from a failure.
        QCOMPARE(dlg->result(), 0);
        // One character for the flag, two for 在职 and ten for the date make 13; a time that the
        // database appends to the date is cut off.
        QCOMPARE(value(QStringLiteral("select boolPersonal||PrsState||Birthday from E_UnitPerson")).toString().left(13),
                 QStringLiteral("1在职1985-03-17"));
        QVERIFY(!value(QStringLiteral("select Photo from E_UnitPerson")).toByteArray().isEmpty());
        QCOMPARE(value(QStringLiteral("select TypeID from B_PrsArch")).toString(), QStringLiteral("01"));
        QCOMPARE(value(QStringLiteral("select ServiceID||FirstMonth from E_PrsService")).toString(), QStringLiteral("S1202601"));
        QVERIFY(dlg->Editor<QLineEdit>(QStringLiteral("PrsName"))->text().isEmpty());
        QVERIFY(dlg->edtImagePath->text().isEmpty());
        QCOMPARE(dlg->ServiceCount(), 0);

        // The same client is typed into the emptied form. The refusal shows that the form is still
        // adding and that the first save really was stored.
        dlg->Editor<QLineEdit>(QStringLiteral("PrsName"))->setText(QStringLiteral("新客户"));
        dlg->Editor<QLineEdit>(QStringLiteral("PrsCode"))->setText(QStringLiteral("110105198503170011"));
        dlg->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("系统中存在与此相同的姓名和身份证号！不能继续？"));
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitPerson")).toInt(), 1);
        delete dlg;
    }

    // 辅助信息 shows the stored photo of the current client only; the entry
    // form shows it too, a chosen file instead of it at once, and stores the
    // file, which the list then shows. 工作信息 and 往来帐 are kept hidden.
    void photoOfTheCurrentClient()
    {
        const qint64 id = addClient(QStringLiteral("P000001"), QStringLiteral("王一"));
        addClient(QStringLiteral("P000002"), QStringLiteral("王二"));
        // The two shapes test the scaling in both directions. The sizes expected below fit a frame
        // of 90 by 110: 8 by 10 is limited by the height, factor 11, and becomes 88 by 110; 20 by
        // 10 is limited by the width, factor 4.5, and becomes 90 by 45.
        const QByteArray tall = PictureBytes(8, 10, "PNG"), wide = PictureBytes(20, 10, "PNG");
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set Photo=? where ID=?"), {tall, id}));
        TfrmPersonal list;
        list.Create();
        list.show();
        // The list query does not carry the photo column, so the pictures of all clients are not
        // fetched with the rows; the page gets the current one separately.
        QCOMPARE(list.ADOQuery->FieldIndex(QStringLiteral("Photo")), -1);
        auto* shown = list.findChild<QLabel*>(QStringLiteral("cxImage1"));
        QVERIFY(shown->pixmap().isNull());   // its page is not shown
        for (int i = 0; i < list.cxPageControl1->count(); ++i)
            if (list.cxPageControl1->tabText(i) == QStringLiteral("辅助信息"))
                list.cxPageControl1->setCurrentIndex(i);
        QCOMPARE(shown->pixmap().size(), QSize(88, 110));
        // The second client has no photo. The label must be emptied, or the picture of the first
        // would appear under the wrong name.
        list.cxGrid->SetCurrentRow(1);
        QCoreApplication::processEvents();
        QVERIFY(shown->pixmap().isNull());
        QStringList hidden;
        for (int i = 0; i < list.cxPageControl1->count(); ++i)
            if (!list.cxPageControl1->isTabVisible(i))
                hidden << list.cxPageControl1->tabText(i);
        QCOMPARE(hidden, QStringList({"工作信息", "劳务合同", "保险历史", "往来帐"}));

        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("wide.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(wide);
        file.close();
        list.cxGrid->SetCurrentRow(0);
        QCoreApplication::processEvents();
        ScriptedMessages msgs;
        auto* dlg = NewForm<TfrmPersonalAdd>();
        dlg->edtID->setText(QString::number(id));
        dlg->LoadPersonalRecord();
        QCOMPARE(dlg->cxImage1->pixmap().size(), QSize(88, 110));
        dlg->edtImagePath->setText(file.fileName());
        // The preview follows the path as soon as it is set, before anything is saved.
        QCOMPARE(dlg->cxImage1->pixmap().size(), QSize(90, 45));
        dlg->bbSaveClick();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // The stored bytes equal those of the file; the scaling applies to the display only.
        QCOMPARE(value(QStringLiteral("select Photo from E_UnitPerson where ID=?"), {id}).toByteArray(), wide);
        QCOMPARE(shown->pixmap().size(), QSize(90, 45));   // the list shows the new photo
        delete dlg;
    }

    // The destination picker offers every company to an operator who is no
    // administrator, and leaves his rights as they were; cancelling it sends
    // the person to the personal agency.
    void destinationPickerOffersEveryCompany()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,ChargeBy) values "
                                          "('U00001','甲公司','正常',2,'admin')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchFlow (PrsID,PrsName,UnitID,UnitName,ToUnitID,ToUnitName,"
                                          "ByOprName) values ('P000001','王一','U00001','甲公司','U00002','乙公司','管理员')")));
        // The rights are taken away before the window is created, so the picker opens for an
        // ordinary operator.
        admin(false);
        ScriptedMessages msgs;
        TfrmPrsFlow w;
        w.Create();
        w.show();
        QCOMPARE(w.ADOQuery->rowCount(), 1);
        bool allUnits = false;
        SetDialogRunner([&](QDialog* d) {
            // The cast gives null for another kind of dialog, and allUnits then stays false. The
            // property is read here because the dialog is only at hand while the runner executes.
            auto* picker = qobject_cast<TfrmSelectUnit*>(d);
            allUnits = picker && picker->AllUnits();
            return int(QDialog::Rejected);
        });
        w.cxGridDBTableViewColumn10PropertiesButtonClick();
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        QVERIFY(allUnits);
        // Offering every company must not be done by leaving the operator as an administrator, so
        // the flag is checked after the picker has closed.
        QCOMPARE(OperatorInfo.IfAdmin, QStringLiteral("0"));
        // Joining a null to a text gives null in SQL, so coalesce lets both null and empty count
        // as no destination.
        QCOMPARE(value(QStringLiteral("select coalesce(ToUnitID,'')||coalesce(ToUnitName,'') from B_PrsArchFlow")).toString(),
                 QString());
    }

    // A request withdrawn after the confirmation list was read is not
    // confirmed; "重新分配档案号" says what it assigned, or why nothing.
    void confirmationRefusesAWithdrawnRequest()
    {
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,ArchCode,PrsState) values "
                                          "('P000001','王一','U00001','甲公司','A-00001','在职')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchFlow (PrsID,PrsName,UnitID,UnitName,ToUnitID,ToUnitName,"
                                          "boolEffect) values ('P000001','王一','U00001','甲公司','U00002','乙公司','1')")));
        ScriptedMessages msgs;
        TfrmPrsFlowEffect w;
        w.Create();
        w.show();
        QCOMPARE(w.ADOQuery->rowCount(), 1);
        // the destination has no numbered archive yet: nothing to assign
        w.ToolButton3Click();
        QCOMPARE(msgs.last().text, QStringLiteral("调往单位还没有编号的档案，没有可分配的档案号，请直接填写现档案号！"));
        // Gives the destination its first numbered archive. The next code follows from it: 41 plus
        // 1 is 42, padded to five digits behind the same prefix, so B-00042.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,ArchCode,PrsState) values "
                                          "('P000002','王二','U00002','乙公司','B-00041','在职')")));
        w.ToolButton3Click();
        QCOMPARE(msgs.last().text, QStringLiteral("分配完成！现档案号为B-00042。"));
        QCOMPARE(value(QStringLiteral("select ToArchCode from B_PrsArchFlow")).toString(), QStringLiteral("B-00042"));
        // withdrawn meanwhile: nothing assigned, and the list read again
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchFlow set boolCancel='1'")));
        w.ToolButton3Click();
        QCOMPARE(msgs.last().text, QStringLiteral("该流转申请已经被撤销或处理，没有分配档案号！"));
        // The handler noticed the withdrawal in the database and read the list again, so the row
        // is gone without a search.
        QCOMPARE(w.ADOQuery->rowCount(), 0);
        // Takes the withdrawal back so that the row can be listed once more; the search has to run
        // before the next withdrawal, or there would be no outdated row to confirm.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchFlow set boolCancel=null")));
        w.btnSearchClick();
        QCOMPARE(w.ADOQuery->rowCount(), 1);
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchFlow set boolCancel='1'")));
        msgs.answer(IDOK);
        // The list still shows the request and the question is answered with yes, so only a check
        // against the stored row can stop the move. The person's company remains U00001.
        w.tbOKClick();
        QCOMPARE(msgs.last().text, QStringLiteral("王一的流转申请已经被撤销或处理，不能继续！"));
        QCOMPARE(value(QStringLiteral("select UnitID from E_UnitPerson")).toString(), QStringLiteral("U00001"));
        QCOMPARE(w.ADOQuery->rowCount(), 0);
    }
};

// As with every Q_OBJECT class declared in a source file, the moc include must follow the class,
// or its meta-object is not defined.
CORVANE_TEST_MAIN(TestPersonalWindows)
#include "test_personal_windows.moc"
