/*
 * Drives the person windows through Qt Test without a user: it calls their click and exit handlers
 * directly, then checks widgets, message texts and database rows. Before each test, init builds a
 * new database holding one company and sets up an administrator, so the tests share no rows and
 * may use fixed IDs and absolute counts. Tests add persons with addPerson, open a window or
 * dialog, act on it, and mostly read the outcome back by SQL rather than trusting the window.
 * ScriptedMessages stands in for message boxes: an answer is queued before the click that asks,
 * and the last text is checked after it. A list window needs Create, then an entry state, then a
 * company before it has persons to act on.
 */
#include "clients/logic/person_identity.h"
#include "clients/windows/person_add.h"
#include "clients/windows/person_info_tabs.h"
#include "clients/windows/person_list.h"
#include "clients/windows/person_queries.h"
#include "clients/windows/prs_contract_mainten.h"
#include "forms/base/date_edit.h"
#include "forms/base/field_binding.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell_login.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QAction>
#include <QColor>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QFont>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QSqlQuery>

using namespace prsidentity;

// The person windows headless: opening by key, the entry dialog, the list's
// workflow and deletion, the contract dialog and the custom item titles.
class TestPersonWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Shared by the whole run: init points LoginOperator at it and cleanup sets that pointer back
    // to null. The object itself is not reset between tests, unlike OperatorInfo.
    TOperator m_operator;

    // A failed QVERIFY in a helper returns from the helper alone, so the calling test goes on,
    // though it is recorded as failed.
    static void addUnit()
    {
        // U00001 is the company that addPerson and the dialogs rely on. ChargeBy holds the same
        // code that init gives the operator.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,CustomType,ChargeBy) "
                                          "values ('U00001','宏达科技','正常',2,'劳务派遣','admin')")));
    }
    // Opens the list in an entry state ("" for every state) on its first company's persons.
    static void openFirstCompany(TfrmPerson& w, const QString& state)
    {
        // Create has to come first, and the state text has to be in place before ApplyIntState,
        // which takes no argument and so cannot be handed the state directly.
        w.Create();
        w.edtPrsIntState->setText(state);
        w.ApplyIntState();
        w.cxGridUnit->SetCurrentRow(0);
        // Called by hand because moving the current row is not a click; this handler is what lists
        // the company's persons.
        w.cxGridUnitClick();
    }
    // Inserts a person of U00001 in the given entry state. The tests use 0 for a new or returned
    // entry, 1 for one waiting to be checked and 2 for an approved one.
    static void addPerson(const QString& prsId, const QString& name, const QString& code, int state)
    {
        // The number is stored as given and also in its 18-digit form, so 110105491231002 goes in
        // beside 11010519491231002X. Sex is 男 for everybody, whatever the number says, which lets
        // a test tell a derived sex from the stored one.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName,"
                                          "PrsIntState,Sex) values (?,?,?,?,'U00001','宏达科技',?,'男')"),
                           {prsId, name, code, PrsCode18(code), state}));
    }
    // Reads a single value straight from the database, so that a check does not depend on what a
    // window happens to show.
    static QVariant value(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p); }

    // Setting text from code does not move the focus, so the exit handler that looks the number up
    // has to be called explicitly.
    static void leaveCode(TfrmPersonAdd* dlg, const QString& code)
    {
        dlg->Line(QStringLiteral("edtPrsCode"))->setText(code);
        dlg->edtPrsCodeExit();
    }

private Q_SLOTS:
    // Runs once, before the first init, so nothing here may need the database.
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
        // a dialog the test does not drive is cancelled at once
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
    }
    // Runs before every test. The database must exist before the statements further down, and the
    // operator must be complete before a window is created, since windows take rights from it.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        LoginOperator = &m_operator;
        // Starting from an empty record drops whatever an earlier test changed, such as the
        // administrator flag and group code set by the archive test.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        addUnit();
    }
    // Qt Test calls this after a failed test too. Windows built on a test's stack are already
    // destroyed by now, so they still had the database while closing.
    void cleanup()
    {
        LoginOperator = nullptr;
        db.reset();
    }

    void keysOpenTheirWindows()
    {
        ScriptedMessages msgs;
        const QStringList keys = {"frmPerson", "frmPersonInit", "frmPersonNew", "frmPersonCheck", "frmPersonArch",
                                  "frmPersonSearch", "frmPrsWorkYearStat", "frmPersonItemSet"};
        // The clerk is granted exactly the keys opened below, so a key refused for lack of rights
        // would turn up in the refused text.
        QVERIFY(LoginClerkWithKeys(keys));
        Tfrm_main w;
        // isVisible is false for any child of a hidden window, so the button checks at the end
        // need the main window shown.
        w.show();
        const QString refused = OpenKeys(w, keys, msgs);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QStringList classes;
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            classes << QLatin1String(s->widget()->metaObject()->className());
        // Sub-windows come in the area's own order; sorting makes the comparison independent of
        // it.
        classes.sort();
        // Eight keys give four windows: the five list keys, from frmPerson to frmPersonArch, share
        // one TfrmPerson, while search, statistics and item titles have one each.
        QCOMPARE(classes, QStringList({"TfrmPerson", "TfrmPersonItemSet", "TfrmPersonSearch", "TfrmPrsWorkYearStat"}));
        // the last list key was the archive key: the archive button only, the list in the checking mode
        auto* list = w.findChild<TfrmPerson*>();
        QVERIFY(list->bbUpdateArch->isVisible());
        QVERIFY(!list->bbAdd->isVisible() && !list->bbCheckPass->isVisible());
        QCOMPARE(list->edtPrsIntState->text(), QStringLiteral("1"));
    }

    // An 18-digit number that is the form of a stored 15-digit one is a duplicate.
    void entryRefusesBadAndDuplicateNumbers()
    {
        // Stored with 15 digits on purpose: the duplicate below is typed in the other form.
        addPerson(QStringLiteral("P000001"), QStringLiteral("老张"), QStringLiteral("110105491231002"), 2);
        ScriptedMessages msgs;
        auto* dlg = NewForm<TfrmPersonAdd>();
        dlg->SetEntryMode(TfrmPersonAdd::Mode::Add);
        dlg->PresetUnit(QStringLiteral("U00001"));
        dlg->Line(QStringLiteral("edtPrsName"))->setText(QStringLiteral("新人"));
        // One character short, 17 instead of 18, so it is refused as malformed before duplicates
        // matter.
        dlg->Line(QStringLiteral("edtPrsCode"))->setText(QStringLiteral("11010519491231002"));
        dlg->tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("身份证号错误，请重新输入！"));
        // The 18-digit form of the stored number: 19 goes in after the first six digits and a
        // check character at the end. The weighted digit sum is 167, and 167 mod 11 is 2, which
        // the standard writes as X.
        dlg->Line(QStringLiteral("edtPrsCode"))->setText(QStringLiteral("11010519491231002X"));
        dlg->tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("系统中存在与此相同的身份证号！不能继续？"));
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitPerson")).toInt(), 1);
        // A refused save leaves the form filled, so the clerk can correct the number without
        // typing the rest again.
        QCOMPARE(dlg->Line(QStringLiteral("edtPrsName"))->text(), QStringLiteral("新人"));
        dlg->Line(QStringLiteral("edtWorkAge"))->setText(QStringLiteral("3.5"));
        // This number is not stored yet, so the number checks pass and the work age of 3.5 is what
        // stops the save. The unchanged count then shows that nothing was written before that
        // check.
        dlg->Line(QStringLiteral("edtPrsCode"))->setText(QStringLiteral("320102198001011234"));
        dlg->tbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("工龄必须是整数！"));
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitPerson")).toInt(), 1);
        delete dlg;
    }

    // A looked-up approved person fills the dialog but never its entry state.
    void newEntryKeepsTheOpenersState()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("老张"), QStringLiteral("11010519491231002X"), 2);
        ScriptedMessages msgs;
        TfrmPerson list;
        list.Create();
        list.edtPrsIntState->setText(QStringLiteral("0"));
        list.ApplyIntState();
        auto* dlg = NewForm<TfrmPersonAdd>();
        dlg->SetEntryMode(TfrmPersonAdd::Mode::Add);
        dlg->PresetUnit(QStringLiteral("U00001"));
        // The dialog is set to state 0 while the person about to be looked up is in state 2, so a
        // state copied from the record would show.
        dlg->edtPrsIntState->setText(QStringLiteral("0"));
        dlg->ApplyIntState();
        leaveCode(dlg, QStringLiteral("11010519491231002X"));
        QCOMPARE(dlg->Line(QStringLiteral("edtPrsName"))->text(), QStringLiteral("老张"));
        // addPerson stores no birthday; the date comes from digits 7 to 14 of the number,
        // 19491231.
        QCOMPARE(DateOf(dlg->Fields()->Editor<TDateEdit>(QStringLiteral("edtBirthday"))), QDate(1949, 12, 31));
        // The stored row says 男, yet the dialog shows 女: the 17th digit is 2, and an even digit
        // there means female.
        QCOMPARE(dlg->Combo(QStringLiteral("cmbSex"))->currentText(), QStringLiteral("女"));
        QCOMPARE(dlg->edtPrsIntState->text(), QStringLiteral("0"));
        // A number nobody has yet, typed over the one just looked up. Saving must create a new
        // person and leave P000001 alone.
        leaveCode(dlg, QStringLiteral("320102198001011234"));
        dlg->Line(QStringLiteral("edtPrsName"))->setText(QStringLiteral("小李"));
        // A path entered and then removed must count as no photo; the save below has to succeed
        // although no such file exists.
        dlg->edtImagePath->setText(QStringLiteral("/nowhere/photo.jpg"));
        dlg->edtImagePath->clear();
        dlg->chkContinue->setChecked(true);
        dlg->show();
        dlg->tbSaveClick();
        QCOMPARE(value(QStringLiteral("select PrsIntState from E_UnitPerson where PrsCode='320102198001011234'")).toInt(), 0);
        // The new ID follows the highest one in the table, P000001, and keeps the six-digit
        // padding.
        QCOMPARE(value(QStringLiteral("select PrsID from E_UnitPerson where PrsCode='320102198001011234'")).toString(),
                 QStringLiteral("P000002"));
        // The 17th digit of this number is 3; odd means male, so the 女 left by the earlier lookup
        // must have been replaced.
        QCOMPARE(value(QStringLiteral("select Sex from E_UnitPerson where PrsCode='320102198001011234'")).toString(),
                 QStringLiteral("男"));
        // 添加后继续: the next entry keeps the company, not the person
        QVERIFY(dlg->Line(QStringLiteral("edtPrsName"))->text().isEmpty());
        QCOMPARE(dlg->Line(QStringLiteral("edtUnitName"))->text(), QStringLiteral("宏达科技"));
        delete dlg;
    }

    // Ticks belong to one window; a step acts on the rows still in its state.
    void ticksAreTheWindowsOwn()
    {
        // Both persons wait for checking, so both windows load them before either window acts.
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("320102198001011234"), 1);
        addPerson(QStringLiteral("P000002"), QStringLiteral("乙"), QStringLiteral("320102198001011250"), 1);
        ScriptedMessages msgs;
        TfrmPerson mine, theirs;
        for (TfrmPerson* w : {&mine, &theirs}) {
            openFirstCompany(*w, QStringLiteral("1"));
            QCOMPARE(w->ADOQuery->rowCount(), 2);
        }
        mine.bbAllSelectClick();
        QCOMPARE(mine.TickedIDs().size(), 2);
        QVERIFY(theirs.TickedIDs().isEmpty());
        // Ticks live in the window's memory. Were they written to the selected column, one
        // operator's ticks would show up in another's list.
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitPerson where selected='1'")).toInt(), 0);
        // the other operator returns 乙; my stale list approves only 甲
        theirs.cxGrid->SetTicked(1, true);
        // Queued before the click, because the handler asks its question while it runs and does
        // not return until it has an answer.
        msgs.answer(IDOK);
        theirs.bbCheckNoPassClick();
        msgs.answer(IDOK);
        // This window still has both rows ticked from its earlier read. The step must test the
        // state in the database: P000001 is still 1 and moves to 2, while P000002 was set to 0 a
        // moment ago and has to stay there.
        mine.bbCheckPassClick();
        QCOMPARE(value(QStringLiteral("select PrsIntState from E_UnitPerson where PrsID='P000001'")).toInt(), 2);
        // Approval sets the employment state along with the entry state.
        QCOMPARE(value(QStringLiteral("select PrsState from E_UnitPerson where PrsID='P000001'")).toString(),
                 QStringLiteral("在职"));
        QCOMPARE(value(QStringLiteral("select PrsIntState from E_UnitPerson where PrsID='P000002'")).toInt(), 0);
    }

    // 快捷定位: a click on the company that already is the current one lists
    // its persons (the first company stands selected when the window opens).
    void aClickOnTheCurrentCompanyListsItsPersons()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("320102198001011234"), 1);
        TfrmPerson w;
        w.Create();
        w.edtPrsIntState->setText(QStringLiteral("1"));
        w.ApplyIntState();
        w.resize(1000, 700);
        w.show();
        // A real mouse click needs final geometry, so the test waits until the window is on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cxGridUnit->SetCurrentRow(0);
        // Closing the query empties the list, so rows found afterwards can only have come from the
        // click.
        w.ADOQuery->Close();
        QTableView* units = w.cxGridUnit->View();
        QVERIFY(units->isVisible());
        // visualRect is in viewport coordinates, hence the click goes to the viewport and not to
        // the view. Row 0 is already current, so no change of row takes place; a list filled on
        // row changes alone would stay empty here.
        QTest::mouseClick(units->viewport(), Qt::LeftButton, {}, units->visualRect(units->model()->index(0, 1)).center());
        QVERIFY(w.ADOQuery->Active());
        QCOMPARE(w.ADOQuery->rowCount(), 1);
        QCOMPARE(w.ADOQuery->Value(0, QStringLiteral("PrsID")).toString(), QStringLiteral("P000001"));
    }

    void listRefusals()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("320102198001011234"), 2);
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set ArchNeed='已转出'")));
        // One wage row that refers to the person is enough to block the delete.
        QVERIFY(SetupExec(QStringLiteral("insert into B_MonthWage (PrsID) values ('P000001')")));
        ScriptedMessages msgs;
        TfrmPerson list;
        // An empty state lists persons of every state, which is needed here because this one is
        // already approved.
        openFirstCompany(list, QString());
        list.bbUpdateArchClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前人员档案已转出，不能够更新档案材料！"));
        // Even with OK waiting as the answer the delete must fail: the reference decides, not the
        // confirmation.
        msgs.answer(IDOK);
        list.bbDelClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前人员在其它模块中被引用，不能删除！"));
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitPerson")).toInt(), 1);
    }

    void rowsAreMarkedByTheirInsuranceSubTypes()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("320102198001011234"), 2);
        addPerson(QStringLiteral("P000002"), QStringLiteral("乙"), QStringLiteral("320102198001011250"), 2);
        addPerson(QStringLiteral("P000003"), QStringLiteral("丙"), QStringLiteral("320102198001011277"), 2);
        // The first two persons have the same A04SubType and differ in A01SubType, so the
        // different colours below come from the latter. The third has neither and stays unmarked.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set A01SubType='农民工',A04SubType='省医疗' where PrsID='P000001'")));
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set A01SubType='城镇',A04SubType='省医疗' where PrsID='P000002'")));
        TfrmPerson list;
        openFirstCompany(list, QString());
        QCOMPARE(list.ADOQuery->rowCount(), 3);
        const QAbstractItemModel* model = list.cxGrid->View()->model();
        const int name = list.cxGrid->ColumnByField(QStringLiteral("PrsName"));
        const int code = list.cxGrid->ColumnByField(QStringLiteral("PrsA01Code"));
        // An invalid variant means that the model sets no colour and the view paints with its
        // default, which is how an unmarked cell is recognised.
        const auto colour = [&](int row, int column) { return model->index(row, column).data(Qt::ForegroundRole); };
        QCOMPARE(colour(0, name).value<QColor>(), QColor(Qt::gray));
        QCOMPARE(colour(1, name).value<QColor>(), QColor(Qt::darkGreen));
        QVERIFY(model->index(1, name).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!colour(2, name).isValid());
        QVERIFY(!colour(0, code).isValid());   // only the columns that name the person
    }

    void contractRenewalAndTermination()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("320102198001011234"), 2);
        // The contract dates are kept twice, on the person and in the contract table, so both have
        // to be prepared with the same period.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set ContractBeginDate=?,ContractEndDate=?"),
                           {QDate(2022, 4, 1), QDate(2025, 3, 31)}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (PrsID,UnitID,ContractBeginDate,ContractEndDate) "
                                          "values ('P000001','U00001',?,?)"),
                           {QDate(2022, 4, 1), QDate(2025, 3, 31)}));
        const QString id = value(QStringLiteral("select ID from E_UnitPerson")).toString();
        ScriptedMessages msgs;
        auto* renew = NewForm<TfrmPrsContractMainten>();
        renew->edtID->setText(id);
        renew->LoadContract();
        // The new period starts the day after the old one ends: 2025-03-31 gives 2025-04-01. The
        // proposed end is the last day of the month three years on, 2028-04-30.
        QCOMPARE(DateOf(renew->Editor<TDateEdit>(QStringLiteral("edtContractBeginDate"))), QDate(2025, 4, 1));
        QCOMPARE(DateOf(renew->Editor<TDateEdit>(QStringLiteral("edtContractEndDate"))), QDate(2028, 4, 30));
        renew->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("合同续签成功!"));
        delete renew;
        // An empty boolStop counts as not stopped. After a renewal exactly one contract may be
        // open, so the old and the new one must not both be running.
        QCOMPARE(value(QStringLiteral("select count(*) from E_PrsContract where coalesce(boolStop,'0')='0'")).toInt(), 1);

        auto* stop = NewForm<TfrmPrsContractMainten>();
        // The same dialog terminates instead of renewing once edtStop holds 1; it is set before
        // LoadContract, as the record is loaded for that purpose.
        stop->edtStop->setText(QStringLiteral("1"));
        stop->edtID->setText(id);
        stop->LoadContract();
        stop->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请填写合同终止时间!"));
        // Without a stop date nothing may change, so the renewed contract is still open and the
        // same dialog can be saved again once the date is filled in.
        QCOMPARE(value(QStringLiteral("select count(*) from E_PrsContract where coalesce(boolStop,'0')='0'")).toInt(), 1);
        SetDate(stop->Editor<TDateEdit>(QStringLiteral("edtContractStopDate")), QDate(2026, 5, 1));
        stop->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("合同已经终止，员工状态已经更改为[辞职]!"));
        delete stop;
        QCOMPARE(value(QStringLiteral("select PrsState from E_UnitPerson")).toString(), QStringLiteral("离职"));
        // Termination must leave no open contract behind, the renewed one included.
        QCOMPARE(value(QStringLiteral("select count(*) from E_PrsContract where coalesce(boolStop,'0')='0'")).toInt(), 0);
    }

    void itemTitleLabelsTheEntryAndTheSearchField()
    {
        ScriptedMessages msgs;
        auto* set = NewForm<TfrmPersonItemSet>();
        QCOMPARE(set->ADOQuery->RecordCount(), 20);
        // Rows count from 0, so row 2 is the third item. It is the one read below as orderid 3, as
        // the editor edtzdy3 and as the field other3.
        QVERIFY(set->cxGrid->SetCellText(2, 1, QStringLiteral("车牌号")));
        // a 序号 that is no whole number stops the whole save
        QVERIFY(set->cxGrid->SetCellText(0, 0, QStringLiteral("2.5")));
        set->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("自定义序号必须是整数！"));
        // The title was valid, yet it must not be stored: the bad number in another row holds back
        // the complete save, not just its own row.
        QVERIFY(value(QStringLiteral("select itemtitle from A_PersonItem where orderid=3")).toString() != QStringLiteral("车牌号"));
        QVERIFY(set->cxGrid->SetCellText(0, 0, QStringLiteral("1")));
        set->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        delete set;
        // Created after the save, so that it is built with the new title.
        auto* dlg = NewForm<TfrmPersonAdd>();
        QWidget* edit = dlg->Fields()->Editor(QStringLiteral("edtzdy3"));
        // The label is found through the form layout that pairs it with the editor, so this check
        // also needs the editor to sit directly in a QFormLayout.
        auto* form = qobject_cast<QFormLayout*>(edit->parentWidget()->layout());
        QCOMPARE(qobject_cast<QLabel*>(form->labelForField(edit))->text(), QStringLiteral("车牌号"));
        delete dlg;
        // The title is also the field's caption in the search field table. The table name is
        // compared in lower case, so its stored spelling does not matter.
        QCOMPARE(value(QStringLiteral("select d_cfield from D_SQL_Field where lower(d_table)='e_unitperson' and "
                                      "d_efield='other3'"))
                     .toString(),
                 QStringLiteral("车牌号"));
    }

    void searchFindsThe18DigitFormAndPickedCompanies()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("11010519491231002X"), 0);
        ScriptedMessages msgs;
        auto* search = NewForm<TfrmPersonSearch>();
        // The stored number has 18 digits and the 15-digit form is typed: the reverse of the
        // duplicate test. Both must lead to the same person.
        search->edtPrsCode->setText(QStringLiteral("110105491231002"));
        // Several companies are given as IDs, each closed by a slash. U00009 matches nobody, and
        // the person is found through U00001.
        search->edtUnitID->setText(QStringLiteral("U00009/U00001/"));
        search->bbSearchClick();
        QCOMPARE(search->ADOQuery->rowCount(), 1);
        // The beginning of an ID is not an ID: U0000 is part of U00001 but must find nothing, so
        // IDs have to be compared whole.
        search->edtUnitID->setText(QStringLiteral("U0000"));
        search->bbSearchClick();
        QCOMPARE(search->ADOQuery->rowCount(), 0);
        delete search;
        // The last day of last year makes the count independent of today's date. Calendar years
        // are subtracted, so on 1 January, one day later, the result is already 1.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set SendDate=?"), {QDate(QDate::currentDate().year() - 1, 12, 31)}));
        auto* stat = NewForm<TfrmPrsWorkYearStat>();
        stat->edtYearCount->setText(QStringLiteral("1"));
        stat->bbSearchClick();
        QCOMPARE(stat->ADOQuery->rowCount(), 1);
        QCOMPARE(stat->ADOQuery->Value(0, QStringLiteral("yearcount")).toInt(), 1);
        delete stat;
    }

    // A hidden tab still belongs to the widget and is included in count, so the loop sees it and
    // can report its text.
    static QStringList hiddenTabs(const QTabWidget* tabs)
    {
        QStringList hidden;
        for (int i = 0; i < tabs->count(); ++i)
            if (!tabs->isTabVisible(i))
                hidden << tabs->tabText(i);
        return hidden;
    }
    // Registers a material for P000001. A super type of 0 puts it at the top of the tree, any
    // other value below the material of that type; boolSelect 1 is what the tree shows as √.
    static void addMaterial(const QString& type, const QString& super)
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect) "
                                          "values ('P000001',?,?,?,'1')"),
                           {type, QStringLiteral("材料") + type, super}));
    }

    // The read-only pages follow the current person; the photo, which the
    // list never reads, is read for that person once its page is shown.
    void listShowsTheCurrentPersonsPages()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("320102198001011234"), 2);
        addPerson(QStringLiteral("P000002"), QStringLiteral("乙"), QStringLiteral("320102198001011250"), 2);
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set Mobile='13900000001',boolA01='1',inA01Date='2024-03-01',"
                                          "BoolA01Pause='1',Photo=? where PrsID='P000001'"),
                           {PictureBytes(8, 10, "PNG")}));
        TfrmPerson list;
        openFirstCompany(list, QString());
        // An index of -1 means that the list's query has no such column, so photos are not loaded
        // with every row.
        QCOMPARE(list.ADOQuery->FieldIndex(QStringLiteral("Photo")), -1);
        // Pending events are run first, so that pages filled through the event loop are up to date
        // before they are read.
        QCoreApplication::processEvents();
        QCOMPARE(list.InfoTabs->Field(QStringLiteral("PrsName"))->text(), QStringLiteral("甲"));
        QCOMPARE(list.InfoTabs->Field(QStringLiteral("Mobile"))->text(), QStringLiteral("13900000001"));
        QCOMPARE(list.InfoTabs->Field(QStringLiteral("inA01Date"))->text(), QStringLiteral("2024-03-01"));
        QVERIFY(list.InfoTabs->Flag(QStringLiteral("boolA01"))->isChecked());
        QVERIFY(list.InfoTabs->Flag(QStringLiteral("BoolA01Pause"))->isChecked());
        QVERIFY(list.InfoTabs->Field(QStringLiteral("Mobile"))->isReadOnly());
        QVERIFY(list.InfoTabs->Photo()->pixmap().isNull());   // its page is not shown
        // Showing the page has to load the photo at once; no events are processed before the next
        // check.
        list.cxPageControl1->setCurrentWidget(list.InfoTabs->FirstPage());
        QVERIFY(!list.InfoTabs->Photo()->pixmap().isNull());
        list.cxGrid->SetCurrentRow(1);
        QCoreApplication::processEvents();
        QCOMPARE(list.InfoTabs->Field(QStringLiteral("PrsName"))->text(), QStringLiteral("乙"));
        QVERIFY(!list.InfoTabs->Flag(QStringLiteral("boolA01"))->isChecked());
        // The photo page is still in front and the second person has no photo, so the picture of
        // the first one must be cleared and not left standing.
        QVERIFY(list.InfoTabs->Photo()->pixmap().isNull());
        QCOMPARE(hiddenTabs(list.cxPageControl1), QStringList({"往来帐"}));
        QCOMPARE(hiddenTabs(list.findChild<QTabWidget*>(QStringLiteral("cxPageControl3"))), QStringList({"医疗保险", "公积金"}));
    }

    // 删除 of the archive pop-up: administrators only, after the warning.
    void archiveMaterialDeleteIsForAdministrators()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("320102198001011234"), 2);
        // Three materials in two branches: 01 with 0101 below it, and 02 by itself. The delete
        // checks need one with a child and one without.
        addMaterial(QStringLiteral("01"), QStringLiteral("0"));
        addMaterial(QStringLiteral("0101"), QStringLiteral("01"));
        addMaterial(QStringLiteral("02"), QStringLiteral("0"));
        OperatorInfo.IfAdmin = QStringLiteral("0");
        {
            TfrmPerson clerk;
            clerk.Create();
            // An action keeps its own visible flag, so this works although the window is never
            // shown.
            QVERIFY(!clerk.ArchPage->actDelete->isVisible());
        }
        // the flag decides, whatever the group
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("010");
        ScriptedMessages msgs;
        TfrmPerson list;
        openFirstCompany(list, QString());
        QVERIFY(list.ArchPage->actDelete->isVisible());
        // The click fills the tree. Of the three materials two are at the top, as 0101 hangs below
        // 01.
        list.cxPopupEdit1->click();
        QCOMPARE(list.tvArch->topLevelItemCount(), 2);
        QCOMPARE(list.tvArch->topLevelItem(0)->text(3), QStringLiteral("正常"));
        list.tvArch->setCurrentItem(list.tvArch->topLevelItem(0));
        // Cancelling the warning must leave all three rows in place.
        msgs.answer(IDCANCEL);
        list.ArchPage->actDelete->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("删除后不能恢复，确定要删除吗？"));
        QCOMPARE(value(QStringLiteral("select count(*) from B_PrsArch")).toInt(), 3);
        // a material with another registered below it stays
        list.tvArch->setCurrentItem(list.tvArch->topLevelItem(0));
        // This time the warning is accepted, so what keeps the material is the entry below it and
        // not the answer.
        msgs.answer(IDOK);
        list.ArchPage->actDelete->trigger();
        QVERIFY2(msgs.last().text.contains(QStringLiteral("该材料下还登记有其它材料")), qPrintable(msgs.last().text));
        QCOMPARE(value(QStringLiteral("select count(*) from B_PrsArch")).toInt(), 3);
        // the chosen one alone goes
        list.tvArch->setCurrentItem(list.tvArch->topLevelItem(1));
        msgs.answer(IDOK);
        list.ArchPage->actDelete->trigger();
        QCOMPARE(value(QStringLiteral("select count(*) from B_PrsArch where TypeID='02'")).toInt(), 0);
        // 01 and 0101 remain, and the tree is already down to one branch without another click, so
        // the delete refreshes it as well.
        QCOMPARE(value(QStringLiteral("select count(*) from B_PrsArch")).toInt(), 2);
        QCOMPARE(list.tvArch->topLevelItemCount(), 1);
    }

    // The query shows the same pages and every material below its parent.
    void searchShowsPagesAndTheNestedMaterials()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("320102198001011234"), 2);
        addMaterial(QStringLiteral("01"), QStringLiteral("0"));
        addMaterial(QStringLiteral("0101"), QStringLiteral("01"));
        TfrmPersonSearch w;
        w.Create();
        // With no condition entered the search returns everybody, here the one person.
        w.bbSearchClick();
        QCOMPARE(w.ADOQuery->rowCount(), 1);
        QCOMPARE(w.InfoTabs->Field(QStringLiteral("PrsCode"))->text(), QStringLiteral("320102198001011234"));
        QStringList tabs;
        for (int i = 0; i < w.cxPageControl2->count(); ++i)
            tabs << w.cxPageControl2->tabText(i);
        QCOMPARE(tabs, QStringList({"基本信息", "工作信息", "辅助信息", "保险信息", "档案信息", "劳务合同", "个人工资保险",
                                    "保险历史", "往来帐"}));
        // The hidden pages are still part of the tab order checked above; they are just not
        // offered to the user.
        QCOMPARE(hiddenTabs(w.cxPageControl2), QStringList({"保险历史", "往来帐"}));
        w.ArchPage->cxPopupEdit1->click();
        QCOMPARE(w.ArchPage->tvArch->topLevelItemCount(), 1);
        QTreeWidgetItem* top = w.ArchPage->tvArch->topLevelItem(0);
        QCOMPARE(top->text(1), QStringLiteral("材料01"));
        QCOMPARE(top->childCount(), 1);
        QCOMPARE(top->child(0)->text(1), QStringLiteral("材料0101"));
        QCOMPARE(top->child(0)->text(2), QStringLiteral("√"));
    }

    // 个人工资保险: the person's statement lines, newest month first, under the
    // statement's bands, one per insurance kind named as the kind table names it.
    void searchShowsTheStatementLinesInBands()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("320102198001011234"), 2);
        // Renaming a kind shows that the band captions are read from the kind table: the fifth
        // band below must carry this new name.
        QVERIFY(ExecSQLCmd(QStringLiteral("update D_InsureType set InsureName='住房公积金' where InsureID='A02'")));
        // The months go in oldest first, so the expected order needs a real sort. The 202602 line
        // is the newest but belongs to another person, and would be on top if the person filter
        // were missing.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_UnitMonthKPI_Detail (PrsID,PrsName,UnitID,TheMonth,YFWage,UnitA04Fee) "
                                          "values ('P000001','甲','U00001','202511',3000,60),"
                                          "('P000001','甲','U00001','202601',3100,62.50),('P000002','乙','U00001','202602',1,1)")));
        TfrmPersonSearch w;
        w.Create();
        w.bbSearchClick();
        const TQueryDataSet* lines = w.cxGridKPI->DataSet();
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->Value(0, QStringLiteral("TheMonth")).toString(), QStringLiteral("202601"));
        QCOMPARE(lines->Value(1, QStringLiteral("TheMonth")).toString(), QStringLiteral("202511"));
        QStringList bands;
        for (const TGridBand& b : w.cxGridKPI->Bands())
            bands << b.caption;
        QCOMPARE(bands, QStringList({"单位信息", "专员信息", "工资", "养老保险", "住房公积金", "失业保险", "医疗保险", "工伤保险",
                                     "生育保险"}));
        // Counting from 0, band 6 is 医疗保险, the one that must hold the A04 fee.
        QVERIFY(w.cxGridKPI->Bands()[6].fields.contains(QStringLiteral("UnitA04Fee")));
        const int fee = w.cxGridKPI->ColumnByField(QStringLiteral("UnitA04Fee"));
        // The display always has two decimals, even where the database returns the number as 62.5.
        QCOMPARE(w.cxGridKPI->DisplayText(0, fee), QStringLiteral("62.50"));
    }

    // 二级单位 offers the company's sub-units; the photo shows the chosen file
    // or, while none is chosen, the stored one.
    void entrySubUnitsAndPhoto()
    {
        addPerson(QStringLiteral("P000001"), QStringLiteral("甲"), QStringLiteral("320102198001011234"), 2);
        addPerson(QStringLiteral("P000002"), QStringLiteral("乙"), QStringLiteral("320102198001011250"), 2);
        // Sub-units have no table of their own in this test; the offered names come from the
        // persons of the company.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set SubUnitName='一车间',Photo=? where PrsID='P000001'"),
                           {PictureBytes(8, 10, "PNG")}));
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set SubUnitName='二车间' where PrsID='P000002'")));
        TempProgramFolder folder;
        folder.writeFile(QStringLiteral("photo.png"), PictureBytes(8, 10, "PNG"));
        auto* dlg = NewForm<TfrmPersonAdd>();
        dlg->SetEntryMode(TfrmPersonAdd::Mode::Add);
        dlg->PresetUnit(QStringLiteral("U00001"));
        auto* subUnit = dlg->Combo(QStringLiteral("edtSubUnitName"));
        // A name typed before the list is filled. Filling a combo box can change its text, so the
        // handler has to keep what was typed, and 三车间 must not become one of the offered items.
        subUnit->setEditText(QStringLiteral("三车间"));
        dlg->edtSubUnitNameEnter();
        QStringList items;
        for (int i = 0; i < subUnit->count(); ++i)
            items << subUnit->itemText(i);
        items.sort();
        QCOMPARE(items, QStringList({"一车间", "二车间"}));
        QCOMPARE(subUnit->currentText(), QStringLiteral("三车间"));
        QVERIFY(dlg->cxImage1->pixmap().isNull());
        // Changing the path is enough to show the picture; no handler is called here.
        dlg->edtImagePath->setText(folder.file(QStringLiteral("photo.png")));
        QVERIFY(!dlg->cxImage1->pixmap().isNull());
        // A new entry has no stored photo to fall back on, so clearing the path leaves the image
        // empty.
        dlg->edtImagePath->clear();
        QVERIFY(dlg->cxImage1->pixmap().isNull());
        delete dlg;
        dlg = NewForm<TfrmPersonAdd>();
        // The dialog finds its record by edtID, so the ID and the mode are set before the record
        // is loaded.
        dlg->edtID->setText(value(QStringLiteral("select ID from E_UnitPerson where PrsID='P000001'")).toString());
        dlg->SetEntryMode(TfrmPersonAdd::Mode::Edit);
        dlg->LoadPersonRecord();
        QVERIFY(!dlg->cxImage1->pixmap().isNull());
        QCOMPARE(dlg->Combo(QStringLiteral("edtSubUnitName"))->currentText(), QStringLiteral("一车间"));
        delete dlg;
    }

    // A client's persons longer than a screen are read in pieces, none left
    // stepping: another workstation's new person is seen by the program's
    // next read and a save in another window goes through at once, with the
    // list still unread (SQLite, where a statement left stepping held the
    // connection on its old state).
    void aLongListLeavesNoOldStateBehind()
    {
        if (db->isPostgres())
            QSKIP("a read holding its state is SQLite's");
        // The recursive query counts from 1 to 1200 and makes one person per number: Q100001 to
        // Q101200, each with an 18-character number of its own.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,PrsIntState,Sex) "
                                          "with recursive n(i) as (select 1 union all select i+1 from n where i<1200) "
                                          "select 'Q' || (100000+i), '人' || i, '3201021980' || (10000000+i), 'U00001', "
                                          "'宏达科技', 1, '男' from n")));
        ScriptedMessages msgs;
        TfrmPerson w;
        w.Create();
        w.edtPrsIntState->setText(QStringLiteral("1"));
        w.ApplyIntState();
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cxGridUnit->SetCurrentRow(0);
        w.cxGridUnitClick();
        QVERIFY(!w.ADOQuery->AllFetched());   // the first screen of 1,200
        {
            // A second connection to the same database file, with its own view of the data, plays
            // the other workstation.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("another workstation"));
            other.setDatabaseName(Connection().databaseName());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,PrsIntState,Sex) "
                                          "values ('Q900000','他处','320102198099999999','U00001','宏达科技',1,'女')")));
        }
        // Qt wants a connection's handles and queries gone before it is removed; the block above
        // ends their lives in time.
        QSqlDatabase::removeDatabase(QStringLiteral("another workstation"));
        // Gives any reading left to the event loop its chance to run, so the check below means
        // something.
        QCoreApplication::processEvents();
        QVERIFY(!w.ADOQuery->AllFetched());   // nothing reads the rest behind the clerk
        // 1,200 plus the one from the other connection. With the list partly read, a statement
        // still open on the old state would give 1,200.
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitPerson where UnitID='U00001'")).toInt(), 1201);
        w.cxGridUnitClick();
        // The total covers every matching row, not just those fetched so far.
        QCOMPARE(w.ADOQuery->RecordCount(), 1201);
        auto* dlg = NewForm<TfrmPersonAdd>();
        dlg->SetEntryMode(TfrmPersonAdd::Mode::Add);
        dlg->PresetUnit(QStringLiteral("U00001"));
        dlg->edtPrsIntState->setText(QStringLiteral("1"));
        dlg->ApplyIntState();
        // Not among the generated numbers, which all begin with 3201021980, so the lookup fills in
        // nobody and the name is typed by hand.
        leaveCode(dlg, QStringLiteral("11010519491231002X"));
        dlg->Line(QStringLiteral("edtPrsName"))->setText(QStringLiteral("老张"));
        dlg->show();
        dlg->tbSaveClick();
        QCOMPARE(value(QStringLiteral("select PrsName from E_UnitPerson where PrsCode='11010519491231002X'")).toString(),
                 QStringLiteral("老张"));
        // A save blocked by the half-read list would have reported a busy database.
        QVERIFY(!msgs.contains(QStringLiteral("数据库正忙")));
        delete dlg;
    }
};

// Supplies the program's main function. The moc file included after it is needed because the
// Q_OBJECT class is declared in this source and not in a header.
CORVANE_TEST_MAIN(TestPersonWindows)
#include "test_person_windows.moc"
