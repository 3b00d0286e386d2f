/*
 * Drives the client windows by code against a test database and checks both what they show and
 * what they store. QtTest calls init before and cleanup after each test function, and does so
 * again for each data row, so no test sees rows left by another. A typical test stores its rows by
 * SQL, builds a window, fills its editors, calls the click handlers directly and reads the tables
 * back. Message boxes are answered from a script, so an answer has to be given before the click
 * that asks for it. The operator is global state that the windows share with the tests.
 */
#include "clients/windows/care_registers.h"
#include "clients/windows/link_man.h"
#include "clients/windows/unit_add.h"
#include "clients/windows/unit_contract.h"
#include "clients/windows/unit_list.h"
#include "forms/base/date_edit.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/business_records.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

using namespace clientco;

// The client windows headless on the database: the entry workflow, the
// rename, renewal, termination, contacts and the care registers.
class TestClientWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // A failed query is only logged here and does not stop the test; the caller's comparison has
    // to catch it. The warning prints the statement, which tells a broken query apart from a wrong
    // value.
    static QVariant value(const QString& sql, const SqlParams& params = {})
    {
        bool ok = false;
        const QVariant v = GetValue(sql, params, &ok);
        if (!ok)
            qWarning("query failed: %s", qPrintable(sql));
        return v;
    }
    // Every column of a row, as text, except those left out.
    static QMap<QString, QString> row(const QString& table, qlonglong id, const QStringList& skip = {})
    {
        // The table name is pasted into the statement because a placeholder can stand for a value
        // but not for a table; the ID is bound as usual.
        QSqlQuery q(Connection());
        q.prepare(QStringLiteral("select * from %1 where ID=?").arg(table));
        q.addBindValue(id);
        QMap<QString, QString> out;
        // A failed query and a missing row both give an empty map. Two empty maps compare equal,
        // so a caller must check that the first one holds something before comparing.
        if (!q.exec() || !q.next())
            return out;
        for (int i = 0; i < q.record().count(); ++i) {
            // Keys are lower-cased, so they do not depend on how the database spells its column
            // names. The skip test must then ignore case: "ByDate" in the list has to match the
            // key "bydate".
            const QString name = q.record().fieldName(i).toLower();
            if (!skip.contains(name, Qt::CaseInsensitive))
                out.insert(name, VariantToText(q.value(i)));
        }
        return out;
    }
    static qlonglong lastId(const QString& table)
    {
        // Takes the highest ID as the row stored last, which holds while the test itself is the
        // one storing rows. For an empty table max(ID) is null and the result is 0.
        return value(QStringLiteral("select max(ID) from ") + table).toLongLong();
    }
    // Fills every editor of a described form with a value it can hold.
    static void fillAll(TfrmEntryForm* form)
    {
        // Counts every field, also those skipped below, so a value depends on the field's position
        // in the description: a text field in third place gets "v3", a money field there "3.25".
        // Differing values let a round trip notice two columns being swapped.
        int n = 0;
        for (const TFieldDesc& f : form->Fields()->Fields()) {
            ++n;
            if (f.readOnly && !f.stored)
                continue;   // shown only (a chosen file's path), neither typed nor written
            QVariant v;
            switch (f.kind) {
            case TEditorKind::Key:
            // This continue belongs to the for loop, not to the switch: it passes over SetValue,
            // so keys and pictures stay as the form made them.
            case TEditorKind::Picture: continue;
            case TEditorKind::Line:
            case TEditorKind::Memo:
            case TEditorKind::EditCombo: v = QStringLiteral("v%1").arg(n); break;
            case TEditorKind::Number: v = QStringLiteral("1.5"); break;
            case TEditorKind::Money: v = QStringLiteral("%1.25").arg(n); break;
            // The remainder keeps the day between 01 and 28, and the field width of 2 with a zero
            // fill keeps the ISO form: n = 5 gives 2024-03-06, n = 28 gives 2024-03-01.
            case TEditorKind::Date: v = QStringLiteral("2024-03-%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0')); break;
            case TEditorKind::DateTime: v = QStringLiteral("2024-03-05 10:30"); break;
            case TEditorKind::Check: v = QStringLiteral("1"); break;
            case TEditorKind::Combo:
            // Takes the last entry of the field's own list, so the value is one that the editor
            // offers.
            case TEditorKind::CheckList: v = f.items.value(f.items.size() - 1); break;
            // The same text that init stores under its dictionary types; change one and the other
            // has to follow.
            case TEditorKind::DictCombo: v = QStringLiteral("字典值"); break;
            }
            form->Fields()->SetValue(f.column, v);
        }
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // Set anew for each test, since deleteOwnRowsOnly turns the operator into an ordinary one
        // and does not turn it back.
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        // One value per dictionary type is enough: fillAll puts this value into the dictionary
        // combos. A window with a combo of a further type needs that type added here.
        for (const char* type : {"问题分类", "客户评价", "客户关怀内容", "婚姻状况", "学历", "职务", "工作岗位", "生肖",
                                 "单位所属", "行业类别", "企业规模", "市场地位", "客户开发部门"})
            ExecSQLCmd(QStringLiteral("insert into D_BaseDict (DictType,DictValue) values (?,?)"),
                       {QString::fromUtf8(type), QStringLiteral("字典值")});
        // The department that the company tests refer to by its code 0188 and expect to see under
        // its name.
        ExecSQLCmd(QStringLiteral("insert into e_dept (dept_id,dept_name) values ('0188','一部')"));
    }
    // QtTest calls this after a failed test too. The windows are locals of the test functions, so
    // they are gone before the database is dropped.
    void cleanup() { db.reset(); }

    // New entry, submission and approval in the ledger.
    void newCompanyWorkflow()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnit> list(NewForm<TfrmUnit>());
        // The state typed here decides which buttons ApplyIntState shows: 0 offers submission and
        // hides approval, 1 offers approval further down.
        list->edtUnitIntState->setText(QStringLiteral("0"));
        list->ApplyIntState();
        QVERIFY(list->ToolItem(QStringLiteral("bbSubmit"))->isVisible());
        QVERIFY(!list->ToolItem(QStringLiteral("bbCheckPass"))->isVisible());

        std::unique_ptr<TfrmUnitAdd> form(NewForm<TfrmUnitAdd>());
        QCOMPARE(form->cxPageControl1->tabText(0), QStringLiteral("基本信息"));
        form->edtUnitIntState->setText(QStringLiteral("0"));
        form->ApplyIntState();
        // Saved with the name still empty, to see the required field refused before anything is
        // filled in.
        form->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("单位名称不能为空"));
        form->Fields()->SetValue(QStringLiteral("UnitName"), QStringLiteral("东岭机电"));
        form->Fields()->SetValue(QStringLiteral("CustomType"), CustomTypeDispatch);
        form->Fields()->SetValue(QStringLiteral("Dept_ID"), QStringLiteral("0188"));
        form->Fields()->SetValue(QStringLiteral("DeptName"), QStringLiteral("一部"));
        auto* items = form->Editor<QListWidget>(QStringLiteral("cmbServiceItem"));
        // Item 2 is ticked before item 0. The stored text is compared below as one string, so the
        // order of the names and the semicolon between them both count.
        items->item(2)->setCheckState(Qt::Checked);
        items->item(0)->setCheckState(Qt::Checked);
        // a name longer than its column is refused naming the field as labelled
        form->Fields()->SetValue(QStringLiteral("UnitName"), QStringLiteral("岭").repeated(201));
        // 201 characters against a limit of 200, the smallest excess. The count of 0 afterwards
        // shows that the refusal came without a row being stored.
        form->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：单位名称的内容超过 200 个字符"));
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitInfo")).toInt(), 0);
        form->Fields()->SetValue(QStringLiteral("UnitName"), QStringLiteral("东岭机电"));
        // The same form is saved again after two refusals, so a refusal must leave it usable. The
        // company is the first in a new database and gets the number U00001.
        form->bbSaveClick();
        QCOMPARE(form->edtUnitID->text(), QStringLiteral("U00001"));
        QCOMPARE(value(QStringLiteral("select UnitIntState from E_UnitInfo where UnitID='U00001'")).toInt(), 0);
        // A new entry has step 0 in UnitIntState and still no text in UnitState; the text appears
        // only with the approval at the end of this test.
        QCOMPARE(VariantToText(value(QStringLiteral("select UnitState from E_UnitInfo"))), QString());
        QCOMPARE(value(QStringLiteral("select ServiceItem from E_UnitInfo")).toString(),
                 QStringLiteral("员工招聘;合同管理"));
        // The test never sets WageDate, so the 1 is a default supplied on the way from the form to
        // the table.
        QCOMPARE(value(QStringLiteral("select WageDate from E_UnitInfo")).toInt(), 1);

        // The list was read before the company existed and has to be read again to find it;
        // bbSubmitClick then has a row to work on.
        list->ApplyIntState();
        QCOMPARE(list->ADOQuery->RecordCount(), 1);
        msgs.answer(IDOK);
        list->bbSubmitClick();
        QCOMPARE(value(QStringLiteral("select UnitIntState from E_UnitInfo")).toInt(), 1);
        // Submission moved the company from 0 to 1, so the list is switched to state 1 before the
        // approval.
        list->edtUnitIntState->setText(QStringLiteral("1"));
        list->ApplyIntState();
        QVERIFY(list->ToolItem(QStringLiteral("bbCheckPass"))->isVisible());
        msgs.answer(IDOK);
        list->bbCheckPassClick();
        // Approval is the second step, 1 to 2, and also writes the normal state as text. The three
        // values 0, 1 and 2 are thus each checked after the click that leads to them.
        QCOMPARE(value(QStringLiteral("select UnitIntState from E_UnitInfo")).toInt(), 2);
        QCOMPARE(value(QStringLiteral("select UnitState from E_UnitInfo")).toString(), UnitStateNormal);
    }

    // The department column shows the department's path in the tree.
    void departmentColumnShowsThePath()
    {
        // Builds a tree of two levels: T9 at the top and 0188 moved beneath it, which gives the
        // path "总部>一部".
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_dept (dept_id,dept_name,super_id) values ('T9','总部','0')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("update e_dept set super_id='T9' where dept_id='0188'")));
        // The second company has a null department and must show an empty cell rather than a
        // leftover path or separator.
        ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitIntState,UnitState,Dept_ID) values "
                                  "('U00001','甲',2,'正常','0188'),('U00002','乙',2,'正常',null)"));
        std::unique_ptr<TfrmUnit> list(NewForm<TfrmUnit>());
        list->edtUnitIntState->setText(QString());
        list->ApplyIntState();
        const int column = list->cxGrid->ColumnByField(QStringLiteral("dept_id"));
        QVERIFY(column >= 0);
        // Locate turns the company number into a row of the list, so the check does not depend on
        // the order in which the companies are listed.
        QCOMPARE(list->cxGrid->DisplayText(list->ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U00001")), column),
                 QStringLiteral("总部>一部"));
        QCOMPARE(list->cxGrid->DisplayText(list->ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U00002")), column),
                 QString());
    }

    void deleteRefusedWithPersons()
    {
        ScriptedMessages msgs;
        ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitIntState,UnitState) values "
                                  "('U00001','甲',2,'正常')"));
        // The person has already left and still blocks the deletion. Any person row counts here,
        // unlike in a termination, where a person on the job is what stands in the way.
        SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,UnitID,PrsState) values ('P1','U00001',?)"),
                   {PrsStateLeave});
        std::unique_ptr<TfrmUnit> list(NewForm<TfrmUnit>());
        list->edtUnitIntState->setText(QString());
        list->ApplyIntState();
        list->bbDelClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前单位下存在人员！不能删除！只能够进行单位终止！"));
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitInfo")).toInt(), 1);
    }

    // 删除 tests for persons again inside the deletion: a person another
    // clerk stores while the question is up keeps the company; a company
    // nobody came into is deleted.
    void deleteAsksThenTestsAgain_data()
    {
        QTest::addColumn<bool>("personMeanwhile");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("left");
        QTest::newRow("a person stored meanwhile") << true << QStringLiteral("当前单位下存在人员！不能删除！只能够进行单位终止！") << 1;
        QTest::newRow("nobody came") << false << QStringLiteral("删除完成！") << 0;
    }
    void deleteAsksThenTestsAgain()
    {
        QFETCH(bool, personMeanwhile);
        QFETCH(QString, told);
        QFETCH(int, left);
        ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitIntState,UnitState) values "
                                  "('U00001','甲',2,'正常')"));
        QStringList shown;
        // Scripted answers would not do here, because the person has to be stored while the
        // question is open. The handler runs at that moment, inserts the row when the question's
        // text matches, and then agrees. A failed insert is added to the texts, so it shows up in
        // the failure message.
        SetMsgBoxHandler([&](const QString& text, const QString&, int) {
            shown << text;
            if (text == QStringLiteral("确定要删除当前单位吗？") && personMeanwhile &&
                !SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,PrsState) values "
                                           "('P1','乙','U00001','在职')")))
                shown << QStringLiteral("insert failed");
            return int(IDOK);
        });
        std::unique_ptr<TfrmUnit> list(NewForm<TfrmUnit>());
        list->edtUnitIntState->setText(QString());
        list->ApplyIntState();
        list->bbDelClick();
        // The handler refers to this function's locals and must be removed before they go out of
        // scope. For that reason no check stands between setting and removing it: a failing
        // QVERIFY or QCOMPARE returns at once and would leave the handler in place.
        SetMsgBoxHandler({});
        QCOMPARE(shown.value(0), QStringLiteral("确定要删除当前单位吗？"));
        // The first text must be the question and the last one the outcome; the joined list is
        // printed on failure to show everything that came between.
        QVERIFY2(shown.value(shown.size() - 1) == told, qPrintable(shown.join(QLatin1Char('|'))));
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitInfo")).toInt(), left);
    }

    // 修改保存 of the services grid writes a typed 收费标准 through the
    // clients' writer: stored when the row is there; refused, the edit kept,
    // when another clerk deleted the row meanwhile.
    void serviceGridSavesThroughItsWriter_data()
    {
        QTest::addColumn<bool>("rowDeleted");
        QTest::addColumn<QString>("told");
        QTest::newRow("row there") << false << QStringLiteral("保存成功！");
        QTest::newRow("row deleted meanwhile") << true << QStringLiteral("选中的记录已被他人删除，本次操作未做任何修改！");
    }
    void serviceGridSavesThroughItsWriter()
    {
        QFETCH(bool, rowDeleted);
        QFETCH(QString, told);
        ScriptedMessages msgs;
        ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitIntState,UnitState) values "
                                  "('U00001','甲',2,'正常')"));
        ExecSQLCmd(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard) values ('S01','招聘',100)"));
        SetupExec(QStringLiteral("insert into E_UnitService (UnitID,ServiceID,ServiceName,Standard,state) values "
                                  "('U00001','S01','招聘',100,'正常')"));
        std::unique_ptr<TfrmUnit> list(NewForm<TfrmUnit>());
        list->edtUnitIntState->setText(QString());
        list->ApplyIntState();
        // Choosing the company fills the detail grids beneath the list, so this has to come before
        // the services are looked at.
        list->cxGrid->SetCurrentRow(0);
        TDataGrid* grid = list->DetailGrid(QStringLiteral("cxGridService"));
        QVERIFY(grid);
        QCOMPARE(grid->DataSet()->RecordCount(), 1);
        // The typed 150 is held in the grid and not yet in the table. That gap is where the next
        // step can delete the row under the edit.
        QVERIFY(grid->SetCellText(0, grid->ColumnByField(QStringLiteral("Standard")), QStringLiteral("150")));
        if (rowDeleted)
            QVERIFY(SetupExec(QStringLiteral("delete from E_UnitService")));
        list->bbServiceSaveClick();
        QCOMPARE(msgs.last().text, told);
        // Held edits mirror the outcome: a stored edit is released, a refused one stays so that
        // the clerk does not lose what was typed.
        QCOMPARE(grid->HasHeldEdits(), rowDeleted);
        // Compared as a decimal with two places, so it does not matter whether the database hands
        // back 150 or 150.00.
        if (!rowDeleted)
            QCOMPARE(Decimal::fromVariant(value(QStringLiteral("select Standard from E_UnitService"))).toString(2),
                     QStringLiteral("150.00"));
    }

    // A 收费标准 typed for one client is asked about when the next client is
    // chosen: 是 stores it, 否 drops it; the next client's typed one is
    // stored by 修改保存. One refused (its row deleted meanwhile) keeps the
    // services shown with the edit and the list on their client.
    void serviceStandardTypedThenAnotherClient_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("rowDeleted");
        QTest::addColumn<QString>("first");   // U00001's standard afterwards
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("yes stores") << int(IDYES) << false << QStringLiteral("150.00") << false;
        QTest::newRow("no drops") << int(IDNO) << false << QStringLiteral("100.00") << false;
        // The expected standard is empty because the row is deleted; the test returns before it
        // would compare it.
        QTest::newRow("yes refused") << int(IDYES) << true << QString() << false;
        QTest::newRow("yes refused, a mouse click") << int(IDYES) << true << QString() << true;
    }
    void serviceStandardTypedThenAnotherClient()
    {
        QFETCH(int, answer);
        QFETCH(bool, rowDeleted);
        QFETCH(QString, first);
        QFETCH(bool, byMouse);
        ScriptedMessages msgs;
        ExecSQLCmd(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard) values ('S01','招聘',100)"));
        for (const char* unit : {"U00001", "U00002"}) {
            ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitIntState,UnitState) values (?,?,2,'正常')"),
                       {QLatin1String(unit), QLatin1String(unit)});
            SetupExec(QStringLiteral("insert into E_UnitService (UnitID,ServiceID,ServiceName,Standard,state) values "
                                      "(?,'S01','招聘',100,'正常')"),
                      {QLatin1String(unit)});
        }
        std::unique_ptr<TfrmUnit> list(NewForm<TfrmUnit>());
        if (byMouse)
            list->show();   // shown, so that its rows can be clicked
        list->edtUnitIntState->setText(QString());
        list->ApplyIntState();
        // Row numbers are looked up after the list is filled. They stay valid below because the
        // list is not read again in between.
        const int one = list->ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U00001"));
        const int two = list->ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U00002"));
        list->cxGrid->SetCurrentRow(one);
        TDataGrid* grid = list->DetailGrid(QStringLiteral("cxGridService"));
        const int standard = grid->ColumnByField(QStringLiteral("Standard"));
        QVERIFY(grid->SetCellText(0, standard, QStringLiteral("150")));
        if (rowDeleted)
            QVERIFY(SetupExec(QStringLiteral("delete from E_UnitService where UnitID='U00001'")));
        // Drops whatever was shown so far, so that the counts below cover only the change of
        // client.
        msgs.clear();
        msgs.answer(answer);
        if (byMouse) {
            // a real press and release on the other client's row
            QTableView* view = list->cxGrid->View();
            // Column 1 merely gives a point to click inside the other client's row. An invalid
            // rectangle would mean that the row is not laid out, and the click would miss it.
            const QRect cell = view->visualRect(view->model()->index(two, 1));
            QVERIFY(cell.isValid());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            // Lets events that the click has queued run before the result is checked.
            QTest::qWait(0);
        } else {
            list->cxGrid->SetCurrentRow(two);
        }
        QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
        const QString standardOf = QStringLiteral("select Standard from E_UnitService where UnitID=?");
        if (rowDeleted) {
            // Two messages: the question, then the refusal. The current row and the selection are
            // checked separately, since a mouse press can move the highlight even when the change
            // of row is turned back.
            QCOMPARE(msgs.count(), 2);
            QCOMPARE(msgs.last().text, QStringLiteral("选中的记录已被他人删除，本次操作未做任何修改！"));
            QCOMPARE(list->cxGrid->CurrentRow(), one);
            QCOMPARE(list->cxGrid->SelectedRows(), QList<int>{one});   // the highlight is on the client shown
            QCOMPARE(grid->DataSet()->Value(0, QStringLiteral("UnitID")).toString(), QStringLiteral("U00001"));
            QVERIFY(grid->HasHeldEdits());
            QCOMPARE(grid->DisplayText(0, standard), QStringLiteral("150"));
            return;
        }
        // Only the question appears: storing through 是 brings no success message of its own,
        // unlike the save button below.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(grid->DataSet()->Value(0, QStringLiteral("UnitID")).toString(), QStringLiteral("U00002"));
        // Typing 200 for the second client shows that the grid writes to the client now shown.
        // With 是 the table ends with 150.00 and 200.00, with 否 with 100.00 and 200.00.
        QVERIFY(grid->SetCellText(0, standard, QStringLiteral("200")));
        list->bbServiceSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(Decimal::fromVariant(value(standardOf, {QStringLiteral("U00001")})).toString(2), first);
        QCOMPARE(Decimal::fromVariant(value(standardOf, {QStringLiteral("U00002")})).toString(2), QStringLiteral("200.00"));
    }

    // A failing rename keeps the form open and filled and changes nothing.
    void renameFailureKeepsForm()
    {
        ScriptedMessages msgs;
        ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitIntState,UnitState,CustomType,ChargeBy,"
                                  "Dept_ID) values ('U00001','东岭机电',2,'正常',?,'admin','0188')"),
                   {CustomTypeDispatch});
        // A second table that carries the company name, to show that a failed rename leaves it
        // alone as well.
        ExecSQLCmd(QStringLiteral("insert into E_UnitLinkMan (UnitID,UnitName) values ('U00001','东岭机电')"));
        // a company name longer than the contact table keeps makes its statement fail
        ExecSQLCmd(QStringLiteral("drop table B_WorkConfirm"));
        // The column holds a single character, so on PostgreSQL writing the longer new name fails
        // by itself. The row stored next is needed, because an update that matches no row would
        // fail on neither database.
        ExecSQLCmd(QStringLiteral("create table B_WorkConfirm (ID integer, UnitID varchar(20), UnitName varchar(1))"));
        ExecSQLCmd(QStringLiteral("insert into B_WorkConfirm (ID,UnitID,UnitName) values (1,'U00001','x')"));
        // SQLite does not enforce the length of a varchar, so there a trigger has to make the
        // update fail.
        if (!db->isPostgres())
            ExecSQLCmd(QStringLiteral("create trigger refuse before update on B_WorkConfirm begin select "
                                      "raise(abort,'refused'); end"));
        std::unique_ptr<TfrmUnitAdd> form(NewForm<TfrmUnitAdd>());
        form->edtID->setText(QString::number(lastId(QStringLiteral("E_UnitInfo"))));
        form->LoadUnitRecord();
        // The form remembers the name it loaded beside the editable one. The department's name was
        // not stored with the company; it is found from the code 0188.
        QCOMPARE(form->edtOrginUnitName->text(), QStringLiteral("东岭机电"));
        QCOMPARE(form->Fields()->Value(QStringLiteral("DeptName")).toString(), QStringLiteral("一部"));
        form->Fields()->SetValue(QStringLiteral("UnitName"), QStringLiteral("东岭机电有限公司"));
        form->show();
        form->bbSaveClick();
        QVERIFY(form->isVisible());
        QCOMPARE(form->Fields()->Value(QStringLiteral("UnitName")).toString(), QStringLiteral("东岭机电有限公司"));
        // Both tables must still hold the old name while the form holds the new one: the rename is
        // carried out everywhere or nowhere.
        QCOMPARE(value(QStringLiteral("select UnitName from E_UnitInfo")).toString(), QStringLiteral("东岭机电"));
        QCOMPARE(value(QStringLiteral("select UnitName from E_UnitLinkMan")).toString(), QStringLiteral("东岭机电"));
        QVERIFY(msgs.contains(QStringLiteral("错误原因")));
    }

    void renewalProposal()
    {
        ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ContractBeginDate,ContractEndDate,"
                                  "ContractLength) values ('U00001','甲','2021-07-01','2023-06-30',2)"));
        ExecSQLCmd(QStringLiteral("insert into E_UnitContract (UnitID,UnitName,ContractBeginDate,ContractEndDate,"
                                  "boolStop) values ('U00001','甲','2021-07-01','2023-06-30','0')"));
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitContractMainten> form(NewForm<TfrmUnitContractMainten>());
        form->edtID->setText(QString::number(lastId(QStringLiteral("E_UnitInfo"))));
        form->LoadAgreement();
        // The new term starts the day after the old end of 2023-06-30. Its end is that old end
        // moved on by 25 months, hence 2025-07-30 and not 2025-06-30.
        QCOMPARE(DateOf(form->edtContractBeginDate), QDate(2023, 7, 1));
        QCOMPARE(DateOf(form->edtContractEndDate), QDate(2025, 7, 30));
        QCOMPARE(form->edtContractLength->text(), QStringLiteral("2"));
        form->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        // Saving a renewal adds an agreement and marks one as stopped, so of the two rows exactly
        // one has boolStop set.
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitContract")).toInt(), 2);
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitContract where boolStop='1'")).toInt(), 1);
    }

    void terminationRefusedWithActivePerson()
    {
        ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values ('U00001','甲','正常')"));
        SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,UnitID,PrsState) values ('P1','U00001',?)"),
                   {PrsStateOnJob});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitDimission> form(NewForm<TfrmUnitDimission>());
        form->show();
        form->bbSearchClick();
        QCOMPARE(form->ADOQuery->RecordCount(), 1);
        form->cxGrid->SetCurrentRow(0);
        // No answer is given before this click: the person on the job leads to a refusal, not to a
        // question.
        form->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前单位里存在在职人员，不能终止！"));
        // Once the person has left, the same row can be terminated, this time after a question
        // that is answered with OK.
        SetupExec(QStringLiteral("update E_UnitPerson set PrsState=?"), {PrsStateLeave});
        msgs.answer(IDOK);
        form->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("操作成功！"));
        QCOMPARE(value(QStringLiteral("select UnitState from E_UnitInfo")).toString(), UnitStateStop);
        // The terminated company drops out of the window's list without another search.
        QCOMPARE(form->ADOQuery->RecordCount(), 0);
    }

    // The next contact after 添加后继续 has no photo; an identity number fills the birthday.
    void contactContinue()
    {
        ScriptedMessages msgs;
        TempProgramFolder folder;
        folder.writeFile(QStringLiteral("p.jpg"), PictureBytes(4, 4, "JPG", Qt::red));
        std::unique_ptr<TfrmLinkManAdd> form(NewForm<TfrmLinkManAdd>());
        form->Fields()->SetValue(QStringLiteral("UnitID"), QStringLiteral("U00001"));
        form->Fields()->SetValue(QStringLiteral("UnitName"), QStringLiteral("甲"));
        form->Fields()->SetValue(QStringLiteral("PrsName"), QStringLiteral("王一"));
        auto* code = form->Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
        code->setText(QStringLiteral("110105198001010012"));
        // QLineEdit does not emit editingFinished when its text is set by code, so the test emits
        // it as leaving the field would. The birthday comes from the digits 19800101 within the
        // number.
        Q_EMIT code->editingFinished();
        QCOMPARE(form->Fields()->Value(QStringLiteral("Birthday")).toString(), QStringLiteral("1980-01-01"));
        form->ChoosePicture(folder.file(QStringLiteral("p.jpg")));
        form->chkContinue->setChecked(true);
        form->bbSaveClick();
        // A successful save with the continue box ticked says nothing, so any message here means a
        // failure.
        QCOMPARE(msgs.count(), 0);
        QVERIFY(!value(QStringLiteral("select Photo from E_UnitLinkMan where PrsName=?"), {QStringLiteral("王一")})
                     .toByteArray()
                     .isEmpty());
        // The company is carried over to the next contact while the picture path is cleared; the
        // second save then proves that the photo itself was not carried over either.
        QCOMPARE(form->Fields()->Value(QStringLiteral("UnitID")).toString(), QStringLiteral("U00001"));
        QVERIFY(form->edtImagePath->text().isEmpty());
        form->Fields()->SetValue(QStringLiteral("PrsName"), QStringLiteral("王二"));
        form->bbSaveClick();
        QVERIFY(value(QStringLiteral("select Photo from E_UnitLinkMan where PrsName=?"), {QStringLiteral("王二")})
                    .toByteArray()
                    .isEmpty());
    }

    // The end day of a search range counts whole.
    void injuryOnEndDayListed()
    {
        // One row lies within the end day at 10:00, the other at the first moment of the next day.
        // Comparing with 2024-05-31 00:00 would lose the first, and including the next midnight
        // would let in the second.
        ExecSQLCmd(QStringLiteral("insert into B_UserCompoFee (UnitID,UnitName,PrsName,StoryDate) values "
                                  "('U00001','甲','甲一','2024-05-31 10:00:00'),('U00001','甲','甲二',"
                                  "'2024-06-01 00:00:00')"));
        std::unique_ptr<TfrmUserCompoFee> list(NewForm<TfrmUserCompoFee>());
        list->show();
        // Nothing is listed when the window opens, so the single row found later is the work of
        // the search.
        QCOMPARE(list->ADOQuery->RecordCount(), 0);
        SetDate(list->findChild<TDateEdit*>(QStringLiteral("edtBeginDate")), QDate(2024, 5, 1));
        SetDate(list->findChild<TDateEdit*>(QStringLiteral("edtEndDate")), QDate(2024, 5, 31));
        list->RunSearch();
        QCOMPARE(list->ADOQuery->RecordCount(), 1);
        QCOMPARE(VariantToText(list->ADOQuery->Value(0, QStringLiteral("PrsName"))), QStringLiteral("甲一"));
    }

    // Deleting a register row: one's own rows only, administrators all.
    void deleteOwnRowsOnly()
    {
        ScriptedMessages msgs;
        ExecSQLCmd(QStringLiteral("insert into B_UserCareFee (UnitID,UnitName,Fee,ByOprName) values "
                                  "('U00001','甲',5,'别人')"));
        // The row was entered under another name than this operator's, and the administrator flag
        // is off; both are needed for the refusal.
        OperatorInfo.OprCode = QStringLiteral("li");
        OperatorInfo.OprName = QStringLiteral("李");
        OperatorInfo.IfAdmin = QStringLiteral("0");
        std::unique_ptr<TfrmUserCareFee> list(NewForm<TfrmUserCareFee>());
        list->show();
        list->ShowCompany(QStringLiteral("U00001"));
        list->cxGrid->SetCurrentRow(0);
        // With an OK ready, the row cannot survive merely because a question was declined; it
        // stays because it belongs to someone else.
        msgs.answer(IDOK);
        list->bbDelClick();
        QCOMPARE(value(QStringLiteral("select count(*) from B_UserCareFee")).toInt(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("只能删除自己录入的记录！"));
    }

    // Each entry window saves a fully filled row back unchanged.
    void roundTrip_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("company") << 0;
        QTest::newRow("contact") << 1;
        QTest::newRow("opinion") << 2;
        QTest::newRow("care fee") << 3;
        QTest::newRow("injury") << 4;
        QTest::newRow("dispute") << 5;
    }
    void roundTrip()
    {
        QFETCH(int, which);
        // Returns the windows as their common base, so one test body can fill, save and load them
        // all. The numbers are those of the data rows; 5, the dispute, falls to the default.
        auto make = [which]() -> TfrmEntryForm* {
            switch (which) {
            case 0: return NewForm<TfrmUnitAdd>();
            case 1: return NewForm<TfrmLinkManAdd>();
            case 2: return NewForm<TfrmUserIdeaAdd>();
            case 3: return NewForm<TfrmUserCareFeeAdd>();
            case 4: return NewForm<TfrmUserCompoFeeAdd>();
            default: return NewForm<TfrmUserBotherFeeAdd>();
            }
        };
        ScriptedMessages msgs;
        std::unique_ptr<TfrmEntryForm> first(make());
        fillAll(first.get());
        // The general values do not suit these company fields. The department's code and name have
        // to belong together and match the row that init stored.
        if (which == 0) {
            first->Fields()->SetValue(QStringLiteral("ChargeBy"), QStringLiteral("admin"));
            first->Fields()->SetValue(QStringLiteral("WageDate"), QStringLiteral("15"));
            first->Fields()->SetValue(QStringLiteral("Dept_ID"), QStringLiteral("0188"));
            first->Fields()->SetValue(QStringLiteral("DeptName"), QStringLiteral("一部"));
        }
        first->bbSaveClick();
        // Any message at all fails the test, and its text is printed as the reason. The text is
        // fetched only when there is one.
        QVERIFY2(msgs.count() == 0, qPrintable(msgs.count() ? msgs.last().text : QString()));
        const QString table = first->Fields()->Table();
        const qlonglong id = lastId(table);
        // the stamps of an update are the writer's, not the form's
        const QStringList skip = {QStringLiteral("ByDate")};
        const auto before = row(table, id, skip);
        // Guards the last comparison, which would pass without proof if the row could not be read.
        QVERIFY(!before.isEmpty());
        std::unique_ptr<TfrmEntryForm> second(make());
        // The second window starts empty and learns from this ID which row to load. A column that
        // it loads or writes wrongly then differs from the first reading.
        second->edtID->setText(QString::number(id));
        second->LoadRecord();
        second->bbSaveClick();
        QVERIFY2(msgs.count() == 0, qPrintable(msgs.count() ? msgs.last().text : QString()));
        QCOMPARE(row(table, id, skip), before);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included here after it;
// without that the members declared by Q_OBJECT would be missing at link time.
CORVANE_TEST_MAIN(TestClientWindows)
#include "test_client_windows.moc"
