/*
 * Drives the personnel-change window against a real test database, the way a clerk would: start on
 * a ticket, choose a client, add and delete rows, type into cells, carry changes over and import
 * sheets. init gives each test a freshly seeded database and a fixed date; start() then writes
 * deploy.ini and the start ticket before it opens the window, and that order must be kept. Message
 * boxes are recorded and answered by a ScriptedMessages object made before the window, with
 * answers queued before the click that asks. Dialogs are run by an installed function. The tests
 * compare what the window shows with what the tables hold.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "foundation/app_path.h"
#include "foundation/data_module.h"
#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/string_cipher.h"
#include "foundation/text_helpers.h"
#include "foundation/tool_ticket.h"
#include "foundation/transactions.h"
#include "setup_exec.h"
#include "test_support.h"
#include "tools/common/tool_frame.h"
#include "tools/crewshift/windows/cs_change.h"
#include "tools/crewshift/windows/select_person.h"

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QProgressBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include "forms/sheets/sheet_forms.h"

using crewshift::ChangeTab;

namespace crewshift_window_test {

// A null, or a text that is no number, turns into 0 here, so a comparison with 0 passes for those
// as well. It also reads a plain number column, as the back payment test does with InsureBKMonth,
// where the table holds one row.
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
// QVERIFY2 leaves only this helper: a failing statement marks the test as failed and prints its
// SQL, but the caller goes on with its next line.
void run(const QString& sql, const SqlParams& p = {}) { QVERIFY2(SetupExec(sql, p), qPrintable(sql)); }

// deploy.ini of the program folder naming the test database.
void writeDeploy(const TestDatabase& db)
{
    // Taking the test database's own connection string apart makes the ini name the very database
    // that the test seeds and queries.
    const ConnectionSpec s = ConnectionSpec::fromString(db.connectionString());
    QByteArray ini;
    // A PostgreSQL database is entered under the type SQLServer with ConnDBType 2. Its password is
    // written encrypted, except an empty one, which stays empty. The port is a number and so needs
    // an arg call of its own, which fills the %5 left over by the first.
    if (db.isPostgres())
        ini = QStringLiteral("[DataBaseType]\r\nDataBaseType=SQLServer\r\n[ConnDB]\r\nConnDBType=2\r\nConnTimeOut=10\r\n"
                             "[DataBase]\r\nDataBaseName=%1\r\nUser ID=%2\r\nPassword=%3\r\nDataSource=%4:%5\r\n")
                  .arg(s.database, s.user, s.password.isEmpty() ? QString() : SystemCipher().EncryptStr(s.password), s.host)
                  .arg(s.port)
                  .toUtf8();
    else
        ini = QByteArray("[DataBaseType]\r\nDataBaseType=Access\r\n[ConnDB]\r\nConnDBType=1\r\nConnTimeOut=10\r\n"
                         "[DataBase]\r\nDataBaseName=corvane.db\r\n");
    QFile f(DeployIniPath());
    // Truncate matters because the same path is written for each test, and a shorter text would
    // otherwise leave the tail of a longer one behind it.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // f's destructor closes the file when the function ends, so the content is on disk before the
    // tool is started.
    f.write(ini);
}

// The two clients are charged to different operators: U0815 to 007, whose code start() puts on the
// ticket, and U0900 to 008. A client list that holds U0900 has therefore lost its limit to the
// operator.
void seed()
{
    run("insert into a_operator (opr_code,Opr_Name,if_admin) values ('007','张三','0')");
    run("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,ChargeBy) values "
        "('U0815','甲公司','正常',2,'007'),('U0900','乙公司','正常',2,'008')");
    // Both persons are insured under A02, so adding one of them on the person tab also produces a
    // removal for A02. P2 is stored with Selected '1' and P1 with '0', which lets a test see
    // whether the picker takes the stored mark over.
    run("insert into E_UnitPerson (PrsID,PrsName,Sex,PrsCode,UnitID,UnitName,PrsState,PrsIntState,Selected,"
        "boolA02,A02SubType,A02Basic,A02UnitRate,A02PrsRate) values "
        "('P1','李明','男','110101199001011234','U0815','甲公司','在职',2,'0','1','市直',5000,12,8),"
        "('P2','王芳','女','110101199202021234','U0815','甲公司','在职',2,'1','1','市直',4000,12,8)");
}

// Runs the picker of 添加: ticks the persons and presses 选择.
// flagsAsTicks: whether every insured flag column of the picker shows tick
// boxes.
void pickPersons(const QStringList& prsIds, bool* storedTickShown = nullptr, bool* flagsAsTicks = nullptr)
{
    // The runner is called later, inside btnAddClick, so the IDs are captured by value. The two
    // pointers are captured as they are and must point to variables that still live when the
    // picker opens.
    SetDialogRunner([prsIds, storedTickShown, flagsAsTicks](QDialog* d) {
        // Another dialog than the picker is rejected at once, and the caller's two flags keep the
        // values they had.
        auto* picker = qobject_cast<TFrmSelectPerson*>(d);
        if (!picker)
            return int(QDialog::Rejected);
        TQueryDataSet* ds = picker->ADOQuery;
        if (flagsAsTicks) {
            int ticks = 0;
            for (int c = 0; c < picker->cxGrid->ColumnCount(); ++c) {
                // A tick box column adds 1 and another kind takes 100 away, so one wrong column
                // cannot be made up for by the others: five ticks and one plain column give -95,
                // not 6. A missing column gives 5 and fails too.
                const TGridColumn col = picker->cxGrid->Column(c);
                if (col.field.startsWith(QLatin1String("boolA0")))
                    ticks += col.kind == TGridColumn::Check ? 1 : -100;
            }
            *flagsAsTicks = ticks == 6;
        }
        // This must be read before the loop below sets its own ticks, or it would no longer show
        // how the picker opened.
        if (storedTickShown)
            *storedTickShown = picker->cxGrid->IsTicked(ds->Locate(QStringLiteral("PrsID"), QStringLiteral("P2")));
        for (const QString& id : prsIds)
            picker->cxGrid->SetTicked(ds->Locate(QStringLiteral("PrsID"), id), true);
        // The handler is called without showing the dialog. The result it leaves in the dialog is
        // returned to the window as if a clerk had closed it.
        picker->dxBarLargeButton1Click();
        return picker->result();
    });
}

}  // namespace crewshift_window_test

using namespace crewshift_window_test;

// A window made by start() is a local of its test, so it is destroyed when the test returns,
// before cleanup drops the database it works on.
class TestCrewshiftWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Gives null when the ticket cannot be written or the tool refuses to start, so each caller
    // checks the pointer before it uses it. deploy.ini comes first because the tool learns from it
    // which database to open.
    std::unique_ptr<TfrmCSChange> start()
    {
        writeDeploy(*db);
        if (!toolticket::WriteStartTicket(QStringLiteral("007")))
            return nullptr;
        return StartCrewshift();
    }
    // Chooses a client as a click would: finds its row, makes it current, then calls the click
    // handler by hand. The check of the row leaves only this helper, so after a failure the test
    // goes on without a client.
    static void chooseUnit(TfrmCSChange* w, const QString& unitId)
    {
        const int row = w->qryUnit->Locate(QStringLiteral("unitid"), unitId);
        QVERIFY(row >= 0);
        w->cxGridUnit->SetCurrentRow(row);
        w->cxGridUnitCellClick();
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        seed();
        // The window takes its opening month from this date: 10 March 2025 gives 202503, the month
        // the tests write into their rows and compare with.
        tools::SetToolClock([] { return QDate(2025, 3, 10); });
    }
    void cleanup()
    {
        // The runner may still hold pointers to locals of the finished test, and like the clock it
        // is set for the whole process, so both are emptied before the next test begins.
        SetDialogRunner({});
        tools::SetToolClock({});
        db.reset();
    }

    void starts_on_a_ticket_and_shows_the_operators_clients()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSChange> w = start();
        QVERIFY(w);
        QCOMPARE(w->Caption(), QStringLiteral("人员保险增减变化登记"));
        QCOMPARE(w->TheMonth(), QStringLiteral("202503"));
        QCOMPARE(w->cxPageControl1->currentIndex(), 0);
        QCOMPARE(w->page(ChangeTab::Insure).kinds[0]->text(), GetInsureName(QStringLiteral("A01")));
        QCOMPARE(w->qryUnit->RecordCount(), 1);
        // Both clients' names contain this text, so a search that forgot the operator's limit
        // would now give two rows instead of one.
        w->edtselectunitname->setText(QStringLiteral("公司"));
        Q_EMIT w->edtselectunitname->returnPressed();
        QCOMPARE(w->qryUnit->RecordCount(), 1);
        QCOMPARE(VariantToText(w->qryUnit->Value(0, QStringLiteral("unitid"))), QStringLiteral("U0815"));
        // a second copy on the same ticket ends silently; the file stays until the window closes
        QVERIFY(!StartCrewshift());
        QVERIFY(QFile::exists(toolticket::OprCodeFilePath()));
        w->close();
        QVERIFY(!QFile::exists(toolticket::OprCodeFilePath()));
        QCOMPARE(msgs.count(), 0);
        // an operator's code in the file: silent end, the file stays
        QFile f(toolticket::OprCodeFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The same operator as on the ticket, but written as a bare code instead of through
        // WriteStartTicket, and that is not accepted as a start.
        f.write("007");
        // Closed before the start, so that the tool finds the code in the file and not an empty
        // file with the text still in a buffer.
        f.close();
        QVERIFY(!StartCrewshift());
        QVERIFY(QFile::exists(toolticket::OprCodeFilePath()));
        QCOMPARE(msgs.count(), 0);
    }

    void add_delete_and_the_month()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSChange> w = start();
        QVERIFY(w);
        // 添加 without a client
        w->btnAddClick(ChangeTab::Person);
        // No dialog runner is installed at this point, so the refusal has to come before a picker
        // is opened.
        QCOMPARE(msgs.last().text, crewshift::kSelectUnit);
        chooseUnit(w.get(), QStringLiteral("U0815"));
        QCOMPARE(w->edtunitname->text(), QStringLiteral("甲公司"));

        // Both flags begin with the value that fails the checks below, so a picker that never
        // opened cannot pass for a good one.
        bool storedTick = true, flagsAsTicks = false;
        pickPersons({QStringLiteral("P1")}, &storedTick, &flagsAsTicks);
        w->btnAddClick(ChangeTab::Person);
        QVERIFY(!storedTick);   // a person stored as selected comes unticked
        QVERIFY(flagsAsTicks);
        TfrmCSChange::Page& person = w->page(ChangeTab::Person);
        QCOMPARE(person.ds->RecordCount(), 1);
        QCOMPARE(person.grid->FooterText(0), QStringLiteral("共 1 条"));
        QCOMPARE(person.grid->FooterText(1), QStringLiteral("人数：1"));
        // One pick gives two rows: the person's own row with an empty InsureType, which the person
        // tab lists, and the row for A02, under which P1 is insured.
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P1'"), 2);
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P2'"), 0);
        // the kind tabs show the removal of A02 once asked for that kind
        w->cxPageControl1->setCurrentIndex(1);
        // kinds[0] is A01 and kinds[1] is A02; the click makes the tab query the rows of that
        // kind.
        w->page(ChangeTab::Insure).kinds[1]->click();
        QCOMPARE(w->page(ChangeTab::Insure).ds->RecordCount(), 1);

        // 删除: a stamped row is refused, an open one goes after Yes
        run("update B_WagePrsChange set WageListID='L1' where coalesce(InsureType,'')=''");
        // A value in WageListID is the stamp. The statement puts it on the person's row alone, the
        // one with the empty InsureType, and that is the row chosen here for deletion.
        person.grid->SetCurrentRow(0);
        w->btnDelClick(ChangeTab::Person);
        QCOMPARE(msgs.last().text, crewshift::kStampedDelete);
        run("update B_WagePrsChange set WageListID=null");
        // The answer is queued first because the question is asked and answered inside the
        // handler, before btnDelClick returns.
        msgs.answer(IDYES);
        w->btnDelClick(ChangeTab::Person);
        QCOMPARE(msgs.last().text, QStringLiteral("确定删除李明吗？"));
        QCOMPARE(count("select count(*) from B_WagePrsChange where coalesce(InsureType,'')=''"), 0);
        QCOMPARE(person.ds->RecordCount(), 0);

        // a month that is no month: empty grids, 添加 refused
        w->edtTheMonth->setText(QStringLiteral("2025ab"));
        // The dataset may be closed or open without rows; both count as an empty grid. RecordCount
        // is asked for only when it is open.
        QVERIFY(!w->page(ChangeTab::Insure).ds->Active() || w->page(ChangeTab::Insure).ds->RecordCount() == 0);
        // A02 was chosen on this tab further up; by now its kind stands at A01 again.
        QCOMPARE(w->KindOf(ChangeTab::Insure), QStringLiteral("A01"));
        w->btnAddClick(ChangeTab::Insure);
        QCOMPARE(msgs.last().text, crewshift::kBadMonth);
    }

    void edits_of_stamped_rows_and_periods()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSChange> w = start();
        QVERIFY(w);
        chooseUnit(w.get(), QStringLiteral("U0815"));
        QVERIFY(crewshift::AddPicked(ChangeTab::Basic, "U0815", "202503", "A02", {"P1"}).ok);
        QVERIFY(crewshift::AddPicked(ChangeTab::BackPay, "U0815", "202503", "A02", {"P1"}).ok);
        for (ChangeTab tab : {ChangeTab::Basic, ChangeTab::BackPay}) {
            // AddPicked wrote its rows without the window, so the tab has to query them first; the
            // click on A02 does that.
            w->page(tab).kinds[1]->click();
            QCOMPARE(w->page(tab).ds->RecordCount(), 1);
        }
        // Only the base change row is stamped, so the save below meets one edit that must be
        // refused and one that is sound.
        run("update B_WageChangeBasic set WageListID='L1'");
        TDataGrid* basic = w->page(ChangeTab::Basic).grid;
        QVERIFY(basic->SetCellText(0, basic->ColumnByField(QStringLiteral("InsureBasic")), QStringLiteral("5600")));
        TDataGrid* back = w->page(ChangeTab::BackPay).grid;
        // 202411 to 202502 covers November, December, January and February. Counted with both ends
        // that is 4, the number of months expected once the save goes through, where the new row
        // began with 1.
        QVERIFY(back->SetCellText(0, back->ColumnByField(QStringLiteral("InsureBKArea")), QStringLiteral("202411-202502")));
        w->btnSaveClick();
        QCOMPARE(msgs.last().text, crewshift::kStampedEdit);
        // nothing of the 保存 was written; the edits stay held
        QCOMPARE(count("select InsureBKMonth from B_WageBKChange"), 1);
        QVERIFY(basic->HasHeldEdits() && back->HasHeldEdits());
        // Drops the refused edit alone. The period typed into the other grid is still held, so the
        // next save writes it without its being typed again.
        basic->DiscardEdits(TDropReason::ClerkSaidNo);
        msgs.clear();
        w->btnSaveClick();
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(count("select InsureBKMonth from B_WageBKChange"), 4);
        // Read from the window's dataset and not from the table, so the save must also have
        // brought the derived month count back into the grid.
        QCOMPARE(VariantToText(w->page(ChangeTab::BackPay).ds->Value(0, QStringLiteral("InsureBKMonth"))), QStringLiteral("4"));
        // a period that is none
        QVERIFY(back->SetCellText(0, back->ColumnByField(QStringLiteral("InsureBKArea")), QStringLiteral("2024-11")));
        w->btnSaveClick();
        QCOMPARE(msgs.last().text, crewshift::kBadPeriod);
        QCOMPARE(count("select InsureBKMonth from B_WageBKChange"), 4);
    }

    // What a clerk types into a base or rate cell reaches 保存's rule as
    // typed (the cell editor, then 保存): refused naming the column and
    // quoting the text, nothing stored; sound values are stored.
    void typed_bases_and_rates_reach_the_rule()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSChange> w = start();
        QVERIFY(w);
        chooseUnit(w.get(), QStringLiteral("U0815"));
        // 保险增减变化 comes last because its preparation switches P1's A02 flag off; the rows of the
        // other two tabs are made while the flag is still on.
        for (ChangeTab tab : {ChangeTab::BackPay, ChangeTab::Basic, ChangeTab::Insure}) {
            // on 保险增减变化 P1 joins A02 (an addition: a removal row takes no edits)
            if (tab == ChangeTab::Insure)
                run("update E_UnitPerson set boolA02='0',UnitA02Code='D01' where PrsID='P1'");
            QVERIFY(crewshift::AddPicked(tab, "U0815", "202503", "A02", {"P1"}).ok);
            w->page(tab).kinds[1]->click();
            QCOMPARE(w->page(tab).ds->RecordCount(), 1);
        }
        // Goes the way of a clerk's typing, through the view's own cell editor. SetCellText would
        // pass the editor by and with it the step in which a typed text could be changed or lost.
        const auto typeInto = [&](ChangeTab tab, const QString& field, const QString& text) {
            TDataGrid* grid = w->page(tab).grid;
            QTableView* view = grid->View();
            const QModelIndex at = view->model()->index(0, grid->ColumnByField(field));
            view->setCurrentIndex(at);
            view->edit(at);
            QLineEdit* editor = nullptr;   // the open one, not one closed before
            // Qt deletes a closed editor later, not at once, so earlier ones can still hang under
            // the viewport, hidden. The loop keeps one that is not hidden.
            for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
                editor = e->isHidden() ? editor : e;
            QVERIFY(editor);
            editor->setText(text);
            // Moving the current cell makes the view hand the editor's text to the model. It stays
            // in row 0 because leaving the row would make the grid write the edit before 保存 is
            // pressed.
            view->setCurrentIndex(view->model()->index(0, 1));   // leaves the cell, not the row
            QVERIFY(grid->HasHeldEdits());
        };
        // There is no where clause, so this relies on each tab's table holding the single row
        // added above.
        const auto stored = [](ChangeTab tab, const QString& field) {
            return Decimal::fromVariant(GetValue(QStringLiteral("select %1 from %2").arg(field, crewshift::TableOf(tab))));
        };
        struct Case {
            ChangeTab tab;
            const char* field;
            const char* typed;
            const char* refusal;   // empty: stored
        };
        // The cases run in this order on the same rows, so a stored value is the starting value of
        // a later case. Forms that a lenient number parser takes, such as 1e3, must be refused,
        // and the message quotes them as typed. A negative base is called no valid number, while a
        // negative rate is told that it may not be below 0.
        const Case cases[] = {
            {ChangeTab::Insure, "InsureBasic", "1e3", "基数“1e3”不是有效的数字"},
            {ChangeTab::Insure, "InsureBasic", "12.345", "基数“12.345”不是有效的数字"},
            {ChangeTab::BackPay, "InsureBasic", "-5", "基数“-5”不是有效的数字"},
            {ChangeTab::Basic, "InsureBasic", "2e7", "调整后基数“2e7”不是有效的数字"},
            {ChangeTab::Insure, "InsureUnitRate", "-5", "单位比例“-5”不能小于0"},
            {ChangeTab::Basic, "InsurePrsRate", "1000", "个人比例“1000”不能大于100"},
            {ChangeTab::BackPay, "InsureUnitRate", "99999999999999", "单位比例“99999999999999”不能大于100"},
            {ChangeTab::Insure, "InsureBasic", "150", ""},
            {ChangeTab::Basic, "InsureBasic", "5000.5", ""},
            {ChangeTab::Insure, "InsureUnitRate", "5", ""},
            {ChangeTab::BackPay, "InsurePrsRate", "12.5", ""},
            // months of a back payment: a whole number, 0 or more, within the column's range
            {ChangeTab::BackPay, "InsureBKMonth", "3.5", "补交月数“3.5”应为不小于0的整数"},
            {ChangeTab::BackPay, "InsureBKMonth", "2.9", "补交月数“2.9”应为不小于0的整数"},
            {ChangeTab::BackPay, "InsureBKMonth", "1e3", "补交月数“1e3”应为不小于0的整数"},
            {ChangeTab::BackPay, "InsureBKMonth", "99999999999", "补交月数“99999999999”应为不小于0的整数"},
            {ChangeTab::BackPay, "InsureBKMonth", "-2", "补交月数“-2”应为不小于0的整数"},
            {ChangeTab::BackPay, "InsureBKMonth", "3", ""},
            {ChangeTab::BackPay, "InsureBKMonth", "0", ""},
        };
        for (const Case& c : cases) {
            const QString field = QLatin1String(c.field), typed = QLatin1String(c.typed);
            const Decimal before = stored(c.tab, field);
            // Emptied for each case, so that the count after the save speaks of this case alone.
            msgs.clear();
            typeInto(c.tab, field, typed);
            w->btnSaveClick();
            if (*c.refusal) {
                QCOMPARE(msgs.count(), 1);
                QCOMPARE(msgs.last().text, crewshift::FailedText(QStringLiteral("保存"), QString::fromUtf8(c.refusal)));
                QVERIFY(stored(c.tab, field) == before);
                // A refused edit stays held in the grid. Left there, it would be refused again in
                // the next case's save and spoil that result.
                w->page(c.tab).grid->DiscardEdits(TDropReason::ClerkSaidNo);
            } else {
                QCOMPARE(msgs.count(), 0);
                QVERIFY(stored(c.tab, field) == Decimal::fromString(typed));
                QVERIFY(!w->page(c.tab).grid->HasHeldEdits());
            }
        }
        // written by the grid itself (a row left, the edits settled): the
        // refusal is shown once the grid's write is over, so that another
        // workstation can write while the box is up
        msgs.clear();
        typeInto(ChangeTab::Insure, QStringLiteral("InsureUnitRate"), QStringLiteral("-5"));
        // Starts as false, so the check below also fails when no box was shown at all.
        bool othersWrite = false;
        msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
        QVERIFY(!w->page(ChangeTab::Insure).grid->SaveEdits());
        // The callback refers to othersWrite, which is destroyed before msgs, so it is taken off
        // as soon as the box has been seen.
        msgs.onShown({});
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, crewshift::FailedText(QStringLiteral("保存"), QStringLiteral("单位比例“-5”不能小于0")));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        QVERIFY(othersWrite);
        QVERIFY(w->page(ChangeTab::Insure).grid->HasHeldEdits());
    }

    void escape_keeps_the_tool_and_its_edit()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSChange> w = start();
        QVERIFY(w);
        chooseUnit(w.get(), QStringLiteral("U0815"));
        QVERIFY(crewshift::AddPicked(ChangeTab::Basic, "U0815", "202503", "A02", {"P1"}).ok);
        w->cxPageControl1->setCurrentIndex(int(ChangeTab::Basic));
        w->page(ChangeTab::Basic).kinds[1]->click();
        w->show();
        // Focus and key events need a window that is really on the screen, so the test waits for
        // that before it sends keys.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        TDataGrid* basic = w->page(ChangeTab::Basic).grid;
        const int column = basic->ColumnByField(QStringLiteral("InsureBasic"));
        QVERIFY(basic->SetCellText(0, column, QStringLiteral("5600")));
        QTableView* view = basic->View();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, column));
        // a cell editor open: Esc cancels what it holds, then Esc again with no editor
        view->edit(view->currentIndex());
        // Opening an editor moves the focus into it. If the focus is still on the view, no editor
        // was opened and the keys below would prove nothing.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != view);
        QTest::keyClicks(editor, QStringLiteral("7"));
        // Esc is sent in turn to the editor, the view and the window itself, because each of them
        // could take it as a reason to drop edits or to close.
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::keyClick(view, Qt::Key_Escape);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(basic->HasHeldEdits());
        const TDataGrid::HeldEdits held = basic->TakeHeldCopy();
        QCOMPARE(held.size(), 1);
        // Only the beginning is compared, so a value shown with decimals, such as 5600.00, passes
        // too.
        QVERIFY2(held.begin()->value(column).startsWith(QStringLiteral("5600")), qPrintable(held.begin()->value(column)));
        QCOMPARE(msgs.count(), 0);
        // 退出 still ends it
        w->barClose->trigger();
        QVERIFY(!w->isVisible());
    }

    void carry_overs_ask_and_tell()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSChange> w = start();
        QVERIFY(w);
        w->bbLoadChange->trigger();
        QCOMPARE(msgs.last().text, crewshift::kSelectUnit);
        chooseUnit(w.get(), QStringLiteral("U0815"));
        // A change of 202502, the month before the window's 202503, gives the carry-over something
        // to bring in.
        run("insert into B_A01PrsChange (UnitID,TheMonth,PrsID,PrsName,WageBasic,AddDelType) values "
            "('U0815','202502','P1','李明',5200,'增加')");
        msgs.answer(IDNO);
        w->bbLoadChange->trigger();
        QCOMPARE(msgs.last().text, crewshift::kAskCarryUnprocessed);
        QCOMPARE(count("select count(*) from B_WagePrsChange"), 0);
        msgs.answer(IDYES);
        w->bbLoadChange->trigger();
        QCOMPARE(msgs.last().text, crewshift::kCarriedOver);
        QCOMPARE(w->page(ChangeTab::Insure).ds->RecordCount(), 1);   // the toolbar's command requeries
        msgs.answer(IDYES);
        w->btnLoadLastMonth->click();
        // The question is the last box but one and the outcome is the last, hence the index count
        // - 2.
        QCOMPARE(msgs.shown()[msgs.count() - 2].text, crewshift::kAskCarryUnconfirmed);
        QCOMPARE(msgs.last().text, crewshift::kNothingCarried);
    }

    void sheets_choose_their_import_and_import()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSChange> w = start();
        QVERIFY(w);
        QTemporaryDir dir;
        // Each file name with the radio button it must check and the import button that must then
        // be visible. The third name contains 增加 as well as 基数变更 and must still be taken for a
        // base change.
        const struct {
            const char* name;
            QRadioButton* radio;
            QPushButton* button;
        } cases[] = {{"3月新增人员.xlsx", w->rad_Add, w->btnImport},
                     {"3月减少.xlsx", w->rad_Del, w->btnDelImport},
                     {"增加的基数变更.xlsx", w->rad_BasicChange, w->btnBasicChange}};
        for (const auto& c : cases) {
            const QString path = dir.filePath(QString::fromUtf8(c.name));
            // The same book is copied under each name, so nothing but the name can decide which
            // import is chosen.
            QVERIFY(QFile::copy(TestDataPath(QStringLiteral("sheets/book.xlsx")), path));
            QVERIFY(w->LoadSheetFile(path));
            QCOMPARE(msgs.last().text, crewshift::kSheetLoaded);
            QVERIFY(c.radio->isChecked());
            // The window itself is not shown in this test, so isVisible would be false throughout;
            // isVisibleTo asks whether the button would appear together with the window.
            for (QPushButton* b : {w->btnImport, w->btnDelImport, w->btnBasicChange})
                QCOMPARE(b->isVisibleTo(w.get()), b == c.button);
            QCOMPARE(w->edit_path->text(), path);
        }
        // a removal sheet run through the window: far below the book's own rows
        chooseUnit(w.get(), QStringLiteral("U0815"));
        w->rad_Del->click();
        // The sheet counts its rows from 0 and the start row box from 1: index 199 is row 200, the
        // value set below. Rows of the book above it are passed over.
        w->ssExcel->SetCellText(199, 0, QStringLiteral("李明"));
        w->ssExcel->SetCellText(199, 1, QStringLiteral("110101199001011234"));
        w->ssExcel->SetCellText(199, 5, QStringLiteral("是"));
        w->edtFromRow->setValue(200);
        msgs.answer(IDYES);
        w->btnDelImport->click();
        QCOMPARE(msgs.shown()[msgs.count() - 2].text, crewshift::kAskImport);
        QCOMPARE(msgs.last().text, crewshift::SheetImportDoneText(1));
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P1' and InsureType='A02' and ChangeType='减少'"), 1);
        QVERIFY(!w->cxProgressBar1->isVisibleTo(w.get()));
    }

    // A clerk's second click on 增加导入 while the import runs reaches
    // nothing: one run, one set of persons and change rows, one question
    // and one closing message.
    void a_second_click_during_the_import_runs_nothing()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSChange> w = start();
        QVERIFY(w);
        chooseUnit(w.get(), QStringLiteral("U0815"));
        w->rad_Add->click();
        constexpr int kPersons = 20;
        for (int i = 0; i < kPersons; ++i) {
            w->ssExcel->SetCellText(3 + i, 0, QStringLiteral("新人%1").arg(i));
            // Twelve fixed digits and a serial from 100 to 119 make a distinct 15-digit number for
            // each person, which is then turned into the 18-digit form. Index 3 is row 4, the
            // start row set below.
            w->ssExcel->SetCellText(3 + i, 1, IDCard15To18(QStringLiteral("110101950101%1").arg(100 + i)));
        }
        w->edtFromRow->setValue(4);
        msgs.answer(IDYES);
        msgs.answer(IDYES);   // what a second run would be answered
        bool inRun = false;
        // A zero timer fires the next time events are processed. As the click below returns only
        // when the import is over, it fires inside the run if the import processes events on its
        // way, which is the moment a clerk's second click would arrive.
        QTimer::singleShot(0, w.get(), [&] {
            inRun = InTransaction();
            QTest::mouseClick(w->btnImport, Qt::LeftButton);
        });
        w->btnImport->click();
        QVERIFY(inRun);   // the second click came while the run's transaction was open
        // The 2 seeded persons and the 20 of the sheet; a second run could not leave both this
        // count and the count of change rows right.
        QCOMPARE(count("select count(*) from E_UnitPerson"), 2 + kPersons);
        QCOMPARE(count("select count(*) from B_WagePrsChange where ChangeType='增加'"), kPersons);
        // The boxes are counted by their text, so a second question or a second closing message
        // would show up as 2.
        int asked = 0, done = 0;
        for (const ScriptedMessages::Shown& m : msgs.shown()) {
            asked += m.text == crewshift::kAskImport ? 1 : 0;
            done += m.text == crewshift::SheetImportDoneText(kPersons) ? 1 : 0;
        }
        QCOMPARE(asked, 1);
        QCOMPARE(done, 1);
    }
};

// The moc output is included after this line because the class with Q_OBJECT is declared in this
// source and not in a header.
CORVANE_TEST_MAIN(TestCrewshiftWindow)
#include "test_crewshift_window.moc"
