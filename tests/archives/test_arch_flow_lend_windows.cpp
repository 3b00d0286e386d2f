/*
 * Drives the archive windows for moving, lending, returning and transferring out personnel files
 * by calling their button handlers directly, then checks the grids, the message boxes and the
 * tables. init() gives each test a fresh database with the same two companies and four persons,
 * and the row numbers, archive codes and counts asserted later rest on that seed. Modal dialogs
 * are answered by whatever runner was installed last, so a test installs its runner before the
 * click that opens the dialog, and queues a message answer before the click that asks. A
 * registering window and its confirming window share their work through flags in the table rows,
 * which some tests set by SQL to skip a step or to play a second clerk.
 */
#include "archives/windows/prs_arch_flow.h"
#include "archives/windows/prs_arch_flow_effect.h"
#include "archives/windows/prs_arch_lend.h"
#include "archives/windows/prs_arch_lend_confirm.h"
#include "archives/windows/prs_arch_lend_search.h"
#include "archives/windows/prs_arch_return_confirm.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "archives/windows/archives_windows.h"
#include "archives/windows/prs_arch_out.h"
#include "archives/windows/prs_arch_out_confirm.h"
#include "forms/window_registry.h"
#include "shell/module_keys.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

// The flow, lending and return windows headless: opening by key, the person
// and target pickers, the confirmations' messages and the loans' steps.
class TestArchFlowLendWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Reads one value as text. Several tests join columns with || in the SQL, so that a single
    // comparison covers a whole row.
    static QString text(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toString(); }
    // Both fields change together: group 000 with IfAdmin 1, or group 001 with IfAdmin 0. The
    // operator's code and name stay, so a test can switch the rights of the same clerk halfway
    // through.
    static void admin(bool on)
    {
        OperatorInfo.GroupInfo.GrpCode = on ? QStringLiteral("000") : QStringLiteral("001");
        OperatorInfo.IfAdmin = on ? QStringLiteral("1") : QStringLiteral("0");
    }
    // The runner stays installed until another replaces it, so this also serves to retire a picker
    // runner once its click is over.
    static void rejectDialogs() { SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); }); }
    // The person picker lists the persons of the company; the runner then
    // selects the rows `select` and accepts.
    static void pickPersons(const QString& unitId, const std::function<void(TfrmSelectPerson*)>& select)
    {
        // The company and the callback are captured by value because the runner is called later,
        // from a window's click, when pickPersons has already returned.
        SetDialogRunner([unitId, select](QDialog* d) {
            auto* picker = qobject_cast<TfrmSelectPerson*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            // Replaces the picker's own query with a fixed one. The order by PrsID is what makes
            // row numbers usable in the callbacks: for U060, row 0 is P4, row 1 is P5 and row 2 is
            // P6.
            picker->ADOQuery->SetSQL(QStringLiteral("select PrsID,PrsName,UnitID,UnitName from E_UnitPerson where UnitID=? "
                                                    "order by PrsID"),
                                     {unitId});
            picker->ADOQuery->Open();
            // The callback runs after Open(), since it can only select rows that are loaded, and
            // before Accepted is returned to the window that reads the selection.
            select(picker);
            return int(QDialog::Accepted);
        });
    }

    // The company filter's picker lists the company `unitId` (none when no
    // such company) with it current and ends with OK or Cancel; the filter
    // as it then stands (its company ID and name).
    static QString pickCompany(TCompanyFilterList& w, const QString& unitId, bool accept)
    {
        // Here the dialog opens within this same call, at btnUnitNameClick(), and the runner is
        // replaced right after it.
        SetDialogRunner([unitId, accept](QDialog* d) {
            auto* picker = qobject_cast<TfrmSelectUnit*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->ADOQuery->SetSQL(QStringLiteral("select UnitID,UnitName from E_UnitInfo where UnitID=?"), {unitId});
            picker->ADOQuery->Open();
            // An unknown company such as "none" gives no rows. The current row is then left alone,
            // and accepting stands for OK without a company.
            if (picker->ADOQuery->rowCount() > 0)
                picker->cxGrid->SetCurrentRow(0);
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        });
        w.btnUnitNameClick();
        // Without this the next dialog of the test would still be answered with this company.
        rejectDialogs();
        // ID and name are joined so that one comparison covers both fields: "U060公司U060" when the
        // company is taken, an empty string only when both are cleared.
        return w.edtUnitID->text() + w.edtUnitName->text();
    }

private Q_SLOTS:
    void initTestCase()
    {
        rejectDialogs();
    }
    // Qt Test calls this before each test function, so a test may change or delete the seeded rows
    // without touching the next one.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The operator is global and outlives the database, so it is reset first. A test that
        // ended with admin(false) would otherwise pass its rights on to the next.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.OprName = QStringLiteral("王专员");
        admin(true);
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        // U060 is in the charge of the clerk who is logged in and U077 of somebody else, which
        // lets the tests tell a picker of all companies from one bound to the clerk's own.
        for (const char* u : {"U060", "U077"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,ChargeBy,"
                                              "A01Basic) values (?,?,'正常',2,?,3500)"),
                               {QLatin1String(u), QStringLiteral("公司") + QLatin1String(u),
                                QLatin1String(u) == QLatin1String("U060") ? "clerk" : "other"}));
        // The last character of the person's ID completes the code: P4 gets F6-00004, P5 gets
        // F6-00005 and P6 gets F6-00006.
        for (const char* p : {"P4", "P5", "P6"})
            QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,ArchCode,PrsState,"
                                              "A01Basic) values (?,?,'U060','公司U060',?,'在职',0)"),
                               {QLatin1String(p), QStringLiteral("员工") + QLatin1String(p),
                                QStringLiteral("F6-0000") + QLatin1String(p).right(1)}));
        // P9 is the only person seeded in U077, and his F4-00017 is the number that the
        // confirmation test counts on from. His name 老员工 is also the only seeded one that holds 老,
        // which the name filter test needs.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,ArchCode,PrsState) "
                                          "values ('P9','老员工','U077','公司U077','F4-00017','在职')")));
    }
    void cleanup()
    {
        // A failed QCOMPARE or QVERIFY returns from the test at once and can leave a runner that
        // holds references to that test's locals, so the runner is replaced here as well.
        rejectDialogs();
        db.reset();
    }

    // The area registers the class of each of its keys; each window is
    // made and shows its caption.
    void keysOpenTheirWindows()
    {
        ModuleWindowRegistry registry;
        RegisterArchivesWindows(registry);
        // The keys and the captions below are parallel lists: entry i of one belongs to entry i of
        // the other, so a new key needs its caption at the same position.
        const QStringList keys = {"frmPrsArchFlow",  "frmPrsArchFlowConfirm",   "frmPrsArchFlowSearch",
                                  "frmPrsArchLend",  "frmPrsArchLendConfirm",   "frmPrsArchLendSearch",
                                  "frmPrsArchReturn", "frmPrsArchReturnConfirm", "frmPrsArchReturnSearch",
                                  "frmPrsArchOut",   "frmPrsArchOutConfirm",    "frmPrsArchOutSearch",
                                  "frmPrsArchOutXin", "frmPrsGZMoveXin"};
        const QStringList captions = {"人员内部流转",     "人员内部流转确认", "人员内部流转查询", "人员档案借出",
                                      "人员档案借出确认", "人员档案借阅查询", "人员档案归还",     "人员档案归还确认",
                                      "人员档案归还查询", "人员档案转出",     "人员档案转出确认", "人员档案转出查询",
                                      "档案转出证明信",   "工资转移介绍信"};
        // Collects the message boxes raised from here on, so that the count after the loop shows
        // whether any window complained while it opened.
        ScriptedMessages msgs;
        for (int i = 0; i < keys.size(); ++i) {
            // The way goes from the key to its window class name and from there to the registered
            // factory. A gap in either step is reported with the name that was not found.
            const modkeys::ModuleKey* key = modkeys::FindModuleKey(keys.at(i));
            QVERIFY2(key, qPrintable(keys.at(i)));
            const ModuleWindowClass* c = registry.find(key->windowClass);
            QVERIFY2(c, qPrintable(key->windowClass));
            // Created without a parent, so the unique_ptr is the only owner and each window is
            // gone before the next one is made.
            std::unique_ptr<TfrmBaseForm> w(c->create(nullptr));
            w->Create();
            w->show();
            QCOMPARE(w->windowTitle(), captions.at(i));
        }
        QCOMPARE(msgs.count(), 0);
    }

    // 选择人员 registers the picked persons once; the target picker offers
    // every company to a non-administrator without raising his rights, and
    // Cancel clears the target; 流转提交 names a flow without a target.
    void flowRegisterWindow()
    {
        ScriptedMessages msgs;
        // The rights are lowered before the window is created, so the whole test runs as an
        // ordinary clerk.
        admin(false);
        TfrmPrsArchFlow w;
        w.Create();
        w.show();
        // Selects P4 and P5. The second row is added through the selection model, because another
        // selectRow() could replace the first selection instead of extending it.
        pickPersons(QStringLiteral("U060"), [](TfrmSelectPerson* p) {
            p->cxGrid->SetCurrentRow(0);
            p->cxGrid->View()->selectRow(0);
            p->cxGrid->View()->selectionModel()->select(p->cxGrid->View()->model()->index(1, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        });
        w.tbSelectClick();
        QCOMPARE(w.ADOQuery->rowCount(), 2);
        pickPersons(QStringLiteral("U060"), [](TfrmSelectPerson* p) { p->cxGrid->SetCurrentRow(0); });
        w.tbSelectClick();   // P4 again: nothing added
        QCOMPARE(w.ADOQuery->rowCount(), 2);

        QString seenAdmin;
        bool allUnits = false;
        // The runner notes what the picker and the operator look like while the dialog is open.
        // Checking IfAdmin only afterwards would miss rights that were raised for the pick and
        // then put back.
        SetDialogRunner([&](QDialog* d) {
            auto* picker = qobject_cast<TfrmSelectUnit*>(d);
            allUnits = picker && picker->AllUnits();
            seenAdmin = OperatorInfo.IfAdmin;
            // U077 is charged to another operator, so it stands for a company outside this clerk's
            // own.
            picker->ADOQuery->SetSQL(QStringLiteral("select UnitID,UnitName from E_UnitInfo where UnitID='U077'"));
            picker->ADOQuery->Open();
            picker->cxGrid->SetCurrentRow(0);
            return int(QDialog::Accepted);
        });
        // The register's row order is not assumed, so P4 is looked up by his ID.
        int p4 = -1;
        for (int r = 0; r < w.ADOQuery->rowCount(); ++r)
            if (w.ADOQuery->Value(r, QStringLiteral("PrsID")).toString() == QLatin1String("P4"))
                p4 = r;
        w.cxGrid->SetCurrentRow(p4);
        w.btnToUnitClick();
        QVERIFY(allUnits);
        QCOMPARE(seenAdmin, QStringLiteral("0"));
        QCOMPARE(OperatorInfo.IfAdmin, QStringLiteral("0"));
        QCOMPARE(text(QStringLiteral("select ToUnitID||ToUnitName from B_PrsArchFlow where PrsID='P4'")),
                 QStringLiteral("U077公司U077"));
        rejectDialogs();
        // Two rows exist, so 1 - p4 is the other one: with P4 in row 0 this gives row 1, with P4
        // in row 1 it gives row 0.
        w.cxGrid->SetCurrentRow(1 - p4);
        w.btnToUnitClick();   // cancelled: P5 has no target
        // The coalesce makes a target that is NULL and one that is empty text compare alike.
        QCOMPARE(text(QStringLiteral("select coalesce(ToUnitID,'') from B_PrsArchFlow where PrsID='P5'")), QString());

        // Both flows are submitted together. P4 has his target and goes through, P5 has none and
        // is refused, so one bad row does not hold back the good one.
        w.cxGrid->SelectAll();
        msgs.answer(IDOK);
        w.tbOKClick();
        QCOMPARE(msgs.last().text, QStringLiteral("目标单位不能为空！"));
        QCOMPARE(text(QStringLiteral("select coalesce(boolEffect,'0') from B_PrsArchFlow where PrsID='P4'")),
                 QStringLiteral("1"));
        // P4's submitted flow has left the list and P5 remains to be completed.
        QCOMPARE(w.ADOQuery->rowCount(), 1);
    }

    // The confirmation: a new number, then the move with its message; a
    // failure rolls back with the design's message.
    void flowConfirmWindow()
    {
        // Written straight into the table with boolEffect '1', the state that 流转提交 leaves behind,
        // so the confirmation can be tested without the register window.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchFlow (PrsID,PrsName,UnitID,UnitName,ToUnitID,ToUnitName,"
                                          "ArchCode,boolEffect) values ('P4','员工P4','U060','公司U060','U077','公司U077',"
                                          "'F6-00004','1')")));
        ScriptedMessages msgs;
        TfrmPrsArchFlowEffect w;
        w.Create();
        w.show();
        QCOMPARE(w.ADOQuery->rowCount(), 1);
        // a number too long: refused once the grid's write is over, so that
        // another workstation can write while the box is up
        {
            QVERIFY(w.cxGrid->SetCellText(0, w.cxGrid->ColumnByField(QStringLiteral("ToArchCode")), QString(600, QLatin1Char('x'))));
            // Starts as false, so the check below also fails if no box was shown at all.
            bool othersWrite = false;
            // The callback runs while the box is up. That is the moment that counts, because a
            // write still open then would block the other workstations until the clerk answers.
            msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
            QVERIFY(!w.cxGrid->SaveEdits());
            // Removed before the block ends, since the callback refers to the local othersWrite.
            msgs.onShown({});
            QVERIFY2(msgs.last().text.startsWith(QStringLiteral("现档案号的内容超过")), qPrintable(msgs.last().text));
            QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
            QVERIFY(othersWrite);
            // A refused value stays in the grid as a pending edit. It is dropped here so that the
            // steps below start from the stored row.
            w.cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
        }
        w.ToolButton3Click();
        // The number follows the target company's highest seeded one: P9 in U077 holds F4-00017,
        // so P4 is given F4-00018 in place of his F6-00004.
        QCOMPARE(msgs.last().text, QStringLiteral("分配完成！现档案号为F4-00018。"));
        QCOMPARE(text(QStringLiteral("select ToArchCode from B_PrsArchFlow")), QStringLiteral("F4-00018"));
        msgs.answer(IDOK);
        w.tbOKClick();
        // Two boxes came up in this click, the question and then the result, so the question is
        // the last but one.
        QCOMPARE(msgs.shown().at(msgs.count() - 2).text, QStringLiteral("确定后，人员将转入新单位，确认吗？"));
        QCOMPARE(msgs.last().text, QStringLiteral("流转成功请查看！"));
        // The person's own record now carries the new company, the new number and his unchanged
        // state, read as one string.
        QCOMPARE(text(QStringLiteral("select UnitID||ArchCode||PrsState from E_UnitPerson where PrsID='P4'")),
                 QStringLiteral("U077F4-00018在职"));
        QCOMPARE(w.ADOQuery->rowCount(), 0);
    }

    // A loan through the windows: the picker's lending panel, 借出登记,
    // 借出确认, then the return confirmation's move into the history.
    void loanThroughTheWindows()
    {
        ScriptedMessages msgs;
        TfrmPrsArchLend lend;
        lend.Create();
        lend.show();
        bool panelShown = false;
        // The lambda may take its locals by reference, because the runner is used within this
        // function, by the click just below.
        pickPersons(QStringLiteral("U060"), [&](TfrmSelectPerson* p) {
            panelShown = p->pnlArch->isVisibleTo(p);
            // Row 2 is P6. Making the row current does not count as a click here, so the cell
            // click handler is called by itself before the panel's fields are filled.
            p->cxGrid->SetCurrentRow(2);
            p->cxGridDBTableViewCellClick();
            p->edtArchName->setText(QStringLiteral("毕业证书"));
            p->edtLink->setText(QStringLiteral("13800000000"));
            p->edtUse->setText(QStringLiteral("职称评审"));
        });
        lend.tbSelectClick();
        QVERIFY(panelShown);
        QCOMPARE(lend.ADOQuery->rowCount(), 1);
        // a remark too long: refused once the grid's write is over, so that
        // another workstation can write while the box is up
        {
            QVERIFY(lend.cxGrid->SetCellText(0, lend.cxGrid->ColumnByField(QStringLiteral("Remark")), QString(600, QLatin1Char('x'))));
            bool othersWrite = false;
            msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
            QVERIFY(!lend.cxGrid->SaveEdits());
            msgs.onShown({});
            QVERIFY2(msgs.last().text.startsWith(QStringLiteral("错误原因：备注的内容超过")), qPrintable(msgs.last().text));
            QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
            QVERIFY(othersWrite);
            lend.cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
            // the loan handed on meanwhile by another clerk: a row closed,
            // told once and let go
            QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchLend set boolSubmit='1'")));
            QVERIFY(lend.cxGrid->SetCellText(0, lend.cxGrid->ColumnByField(QStringLiteral("Remark")), QStringLiteral("加急")));
            // Saving reports true although nothing was written: the edit is settled, not pending.
            // The message repeats the lost input, so the clerk can enter it again.
            QVERIFY(lend.cxGrid->SaveEdits());
            QCOMPARE(msgs.last().text, QStringLiteral("员工P6的记录已被他人处理，未做修改！\n以下输入未保存：\n“备注”：加急"));
            QVERIFY(!lend.cxGrid->HasHeldEdits());
            // Puts the loan back to not submitted, since the steps below submit it through the
            // window.
            QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchLend set boolSubmit=null")));
        }
        // The borrower 员工P6 was not typed in the panel, so this also checks that the name came
        // along with the picked person.
        QCOMPARE(text(QStringLiteral("select PrsID||'/'||LendPrs||'/'||TypeName||'/'||LendPrsInfo||'/'||LendUseInfo from "
                                     "B_PrsArchLend")),
                 QStringLiteral("P6/员工P6/毕业证书/13800000000/职称评审"));
        msgs.answer(IDOK);
        lend.tbSubmitClick();
        // A submitted loan leaves the register and is next seen in the confirmation window, which
        // is opened only now so that it loads the new state.
        QCOMPARE(lend.ADOQuery->rowCount(), 0);

        TfrmPrsArchLendConfirm confirm;
        confirm.Create();
        confirm.show();
        QCOMPARE(confirm.ADOQuery->rowCount(), 1);
        // printing the selection: the selected loan only
        int printed = -1;
        SetPrintReportHook([&](QAbstractItemModel* data, int, const QString&) { printed = data->rowCount(); });
        confirm.cxGrid->View()->selectRow(0);
        confirm.bbPrintClick();
        QCOMPARE(printed, 1);
        // With nothing selected the report gets 0 rows; it does not fall back to the whole list.
        confirm.cxGrid->View()->clearSelection();
        confirm.bbPrintClick();
        QCOMPARE(printed, 0);
        // The hook refers to the local printed, so it is taken out before the test goes on.
        SetPrintReportHook(nullptr);
        msgs.answer(IDOK);
        confirm.tbOKClick();
        QCOMPARE(text(QStringLiteral("select boolEffect from B_PrsArchLend")), QStringLiteral("1"));

        // Sets the flag that the return confirmation lists by, in place of working through the
        // return window.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchLend set boolReturn='1'")));
        TfrmPrsArchReturnConfirm ret;
        ret.Create();
        ret.show();
        QCOMPARE(ret.ADOQuery->rowCount(), 1);
        // withdrawn by another clerk meanwhile: named, nothing changes
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchLend set boolReturn='0'")));
        msgs.answer(IDOK);
        // The window still lists the loan as returned while the table no longer says so. The
        // confirmation must go by the table, otherwise it would move a loan that is still out.
        ret.tbOKClick();
        QCOMPARE(msgs.last().text, QStringLiteral("员工P6的记录已被他人处理，未做修改！"));
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchLend set boolReturn='1'")));
        // After the refusal the list is loaded again, and the same click then moves the loan into
        // B_PrsArchLendHis and empties the list.
        ret.btnSearchClick();
        msgs.answer(IDOK);
        ret.tbOKClick();
        QCOMPARE(text(QStringLiteral("select count(*) from B_PrsArchLendHis")), QStringLiteral("1"));
        QCOMPARE(ret.ADOQuery->rowCount(), 0);
    }

    // A transfer-out through the windows: ticked, checked, asked, registered
    // with the ticked materials; then confirmed.
    void transferOutThroughTheWindows()
    {
        // A candidate for transfer-out needs both parts of this setup: the person has left, and a
        // stopped contract is on record for him.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsState='离职',PrsCode='110105198503170016' where "
                                          "PrsID='P6'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ContractStop (UnitID,UnitName,PrsID,PrsName,boolStop) values "
                                          "('U060','公司U060','P6','员工P6','1')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_Arch_Type (TypeID,TypeName,SuperTypeID,orderID) values "
                                          "('01','学历','0',1),('0101','毕业证书','01',2)")));
        ScriptedMessages msgs;
        admin(false);
        TfrmPrsArchOut w;
        w.Create();
        w.show();
        // Only 学历 stands at the top. 毕业证书 names 01 as its parent and becomes its child.
        QCOMPARE(w.tvArch->topLevelItemCount(), 1);
        // What an ordinary clerk sees: registering is offered, cancelling is hidden.
        QVERIFY(!w.tbCancel->isVisible() && w.tbOutRecord->isVisible());
        w.btnFindClick();
        QCOMPARE(w.dsStop->rowCount(), 1);
        QCOMPARE(w.edtCurPrs->text().isEmpty() || w.edtCurPrs->text() == QStringLiteral("员工P6"), true);
        // The same button is pressed four times, with one more thing filled in before each further
        // press. The messages show the order of the checks: reason, receiving company, then
        // persons.
        w.tbOutRecordClick();
        QCOMPARE(msgs.last().text, QStringLiteral("转出原因不能为空！"));
        w.cmbZCReason->setEditText(QStringLiteral("调出"));
        w.tbOutRecordClick();
        QCOMPARE(msgs.last().text, QStringLiteral("转入单位不能为空！"));
        // the receiving unit from the picker: every company, his rights untouched
        bool allUnits = false;
        SetDialogRunner([&](QDialog* d) {
            auto* picker = qobject_cast<TfrmSelectUnit*>(d);
            allUnits = picker && picker->AllUnits();
            picker->ADOQuery->SetSQL(QStringLiteral("select UnitID,UnitName from E_UnitInfo where UnitID='U077'"));
            picker->ADOQuery->Open();
            picker->cxGrid->SetCurrentRow(0);
            return int(QDialog::Accepted);
        });
        w.btnZCUnitClick();
        rejectDialogs();
        QVERIFY(allUnits);
        QCOMPARE(OperatorInfo.IfAdmin, QStringLiteral("0"));
        QCOMPARE(w.edtZCUnitID->text(), QStringLiteral("U077"));
        w.tbOutRecordClick();
        QCOMPARE(msgs.last().text, QStringLiteral("没有选择人员，请选择！"));
        // The tick is separate from the grid's selection, and the registration goes by the tick.
        // The found row alone was refused above.
        QVERIFY(w.cxGridStop->SetTicked(0, true));
        // Column 2 of the material tree carries the check box.
        w.tvArch->topLevelItem(0)->child(0)->setCheckState(2, Qt::Checked);
        msgs.answer(IDOK);
        w.tbOutRecordClick();
        QCOMPARE(msgs.last().text, QStringLiteral("转出登记完成！"));
        // After the registration the candidate is gone from the list and the receiving company is
        // cleared, so it cannot slip into the next person's transfer.
        QCOMPARE(w.dsStop->rowCount(), 0);
        QCOMPARE(w.edtZCUnitName->text(), QString());
        QCOMPARE(text(QStringLiteral("select ZCUnitID||ZCUnitName||ZCReason from B_PrsArchOut")),
                 QStringLiteral("U077公司U077调出"));
        QCOMPARE(text(QStringLiteral("select TypeName from B_PrsOutArch")), QStringLiteral("毕业证书"));
        // The rest runs as administrator, and the search loads the registrations into the second
        // grid, which has its own dataset.
        admin(true);
        w.btnSearchClick();
        QCOMPARE(w.dsOut->rowCount(), 1);
        // a remark too long: refused once the grid's write is over, so that
        // another workstation can write while the box is up
        {
            QVERIFY(w.cxGridOut->SetCellText(0, w.cxGridOut->ColumnByField(QStringLiteral("Remark")), QString(600, QLatin1Char('x'))));
            bool othersWrite = false;
            msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
            QVERIFY(!w.cxGridOut->SaveEdits());
            msgs.onShown({});
            QVERIFY2(msgs.last().text.startsWith(QStringLiteral("错误原因：备注的内容超过")), qPrintable(msgs.last().text));
            QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
            QVERIFY(othersWrite);
            w.cxGridOut->DiscardEdits(TDropReason::ClerkSaidNo);
        }

        TfrmPrsArchOutConfirm c;
        c.Create();
        c.show();
        QCOMPARE(c.ADOQuery->rowCount(), 1);
        msgs.answer(IDOK);
        c.tbOKClick();
        QCOMPARE(msgs.last().text, QStringLiteral("提交成功！"));
        // The confirmation moves P6 to the receiving company and turns his 离职 back into 在职.
        QCOMPARE(text(QStringLiteral("select UnitID||PrsState from E_UnitPerson where PrsID='P6'")), QStringLiteral("U077在职"));
        QCOMPARE(c.ADOQuery->rowCount(), 0);
    }

    // 导入选择 ticks the candidates of the sheet with its progress shown.
    void transferOutImportShowsProgress()
    {
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsState='离职',PrsCode='110105198503170016' where "
                                          "PrsID='P6'")));
        // The contract row carries PrsCode this time, because the sheet names the persons by that
        // number.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ContractStop (UnitID,UnitName,PrsID,PrsName,PrsCode,boolStop) values "
                                          "('U060','公司U060','P6','员工P6','110105198503170016','1')")));
        ScriptedMessages msgs;
        TfrmPrsArchOut w;
        w.Create();
        w.show();
        w.btnFindClick();
        QCOMPARE(w.dsStop->rowCount(), 1);
        SetDialogRunner([](QDialog* d) {
            auto* f = qobject_cast<TfrmNormalImport*>(d);
            if (!f)
                return int(QDialog::Rejected);
            // The first number is P6's, the second belongs to no candidate. The import must finish
            // in spite of the number it cannot match.
            f->ssExcel->SetCellText(1, 0, QStringLiteral("110105198503170016"));
            f->ssExcel->SetCellText(2, 0, QStringLiteral("110105198503170032"));
            return int(QDialog::Accepted);
        });
        // The spy is connected before the click, because the bar does its work and is hidden again
        // within that one call.
        QSignalSpy progress(w.cxProgressBar1, &QProgressBar::valueChanged);
        w.btnImportClick();
        rejectDialogs();
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成！"));
        QVERIFY(w.cxGridStop->IsTicked(0));
        QVERIFY(progress.count() >= 2);
        // The last value reported is 3, with the sheet filled down to row index 2. At least two
        // changes are required, so a bar that merely jumps to its end does not pass.
        QCOMPARE(progress.last().at(0).toInt(), 3);
        QVERIFY(w.cxProgressBar1->isHidden());
    }

    // The flow register's company filter: OK with a company takes it,
    // Cancel keeps it, OK without one clears it.
    void flowCompanyFilterKeptOnCancel()
    {
        TfrmPrsArchFlow w;
        w.Create();
        w.show();
        auto pickUnit = [](const QString& unitId) {
            SetDialogRunner([unitId](QDialog* d) {
                auto* picker = qobject_cast<TfrmSelectUnit*>(d);
                if (!picker)
                    return int(QDialog::Rejected);
                picker->ADOQuery->SetSQL(QStringLiteral("select UnitID,UnitName from E_UnitInfo where UnitID=?"), {unitId});
                picker->ADOQuery->Open();
                if (picker->ADOQuery->rowCount() > 0)
                    picker->cxGrid->SetCurrentRow(0);
                return int(QDialog::Accepted);
            });
        };
        pickUnit(QStringLiteral("U060"));
        w.btnUnitNameClick();
        QCOMPARE(w.edtUnitID->text() + w.edtUnitName->text(), QStringLiteral("U060公司U060"));
        // The runner still offers U060 after the first pick, so it must be replaced for the next
        // click to count as Cancel.
        rejectDialogs();
        w.btnUnitNameClick();
        QCOMPARE(w.edtUnitID->text() + w.edtUnitName->text(), QStringLiteral("U060公司U060"));
        // No company has this ID, so the picker is accepted with an empty list, which clears the
        // filter where Cancel had kept it.
        pickUnit(QStringLiteral("none"));
        w.btnUnitNameClick();
        rejectDialogs();
        QCOMPARE(w.edtUnitID->text() + w.edtUnitName->text(), QString());
    }

    // The transfer-out's material tree is the register windows' tree: by
    // 排序编号 (none counts as 0) then code on both engines, a type whose
    // parent is gone left out, the preset ticks kept; the ticked child is
    // stored under its parent.
    void transferOutTreeIsTheRegisterTree()
    {
        // The rows are chosen so that the order by code and the order by number differ: 02 has no
        // number and counts as 0, 03 has 1 and 01 has 2. Type 09 has number 0 but names the absent
        // parent 99, so it would show up among the first if it were not left out.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_Arch_Type (TypeID,TypeName,SuperTypeID,orderID,boolSelect) values "
                                          "('01','学历','0',2,'0'),('0101','毕业证书','01',1,'1'),('02','体检表','0',null,'0'),"
                                          "('03','照片','0',1,'0'),('09','旧材料','99',0,'1')")));
        TfrmPrsArchOut w;
        w.Create();
        w.show();
        QStringList top;
        // Column 1 holds the type's name and column 4 the code of its parent, as the checks on the
        // child below rely on.
        for (int i = 0; i < w.tvArch->topLevelItemCount(); ++i)
            top << w.tvArch->topLevelItem(i)->text(1);
        QCOMPARE(top, (QStringList{QStringLiteral("体检表"), QStringLiteral("照片"), QStringLiteral("学历")}));
        QTreeWidgetItem* diploma = w.tvArch->topLevelItem(2)->child(0);
        QCOMPARE(diploma->text(1), QStringLiteral("毕业证书"));
        QCOMPARE(diploma->checkState(2), Qt::Checked);
        QCOMPARE(diploma->text(4), QStringLiteral("01"));
    }

    // The confirmation list: a click on its only registration shows that
    // registration's materials; the print lists a registration without
    // materials too.
    void outConfirmShowsTheClickedMaterials()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchOut (UnitID,UnitName,PrsID,PrsCode,PrsName,ZCUnitName,ZCReason,"
                                          "boolSubmit,ByDate,ByOprName) values ('U060','公司U060','P6','110105198503170016',"
                                          "'员工P6','外单位','调出','1','2026-11-02','王专员')")));
        // The registration's generated ID is read back, because the materials are tied to it
        // through ArchOutID and not through the person alone.
        const QVariant id = GetValue(QStringLiteral("select ID from B_PrsArchOut"));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsOutArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,ArchOutID) "
                                          "values ('P6','01','学历','0','1',?),('P6','0101','毕业证书','01','1',?)"),
                           {id, id}));
        TfrmPrsArchOutConfirm c;
        c.Create();
        c.show();
        // The click below is aimed at a cell's place on the screen, which needs a window that has
        // been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QCOMPARE(c.ADOQuery->rowCount(), 1);
        // Opening the window may already have filled the tree. Emptying it makes sure that what is
        // found later came from the click, even though the clicked row is the only one.
        c.tvArchOut->clear();
        QTableView* v = c.cxGrid->View();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 2)).center());
        // Two materials but one top entry, since 毕业证书 hangs under 学历.
        QCOMPARE(c.tvArchOut->topLevelItemCount(), 1);
        QCOMPARE(c.tvArchOut->topLevelItem(0)->text(0), QStringLiteral("学历"));
        c.btnSearchClick();
        QCOMPARE(c.tvArchOut->topLevelItemCount(), 1);   // the list stands on its registration

        // Added after the last search, so the grid has not been reloaded when the print is called,
        // and yet the print has to include P5.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchOut (UnitID,UnitName,PrsID,PrsCode,PrsName,ZCUnitName,ZCReason,"
                                          "boolSubmit,ByDate,ByOprName) values ('U060','公司U060','P5','110105198503170032',"
                                          "'员工P5','外单位','调出','1','2026-11-03','王专员')")));
        QStringList printed;
        SetPrintReportHook([&](QAbstractItemModel* data, int, const QString&) {
            for (int r = 0; r < data->rowCount(); ++r)
                printed << data->index(r, 0).data().toString();
        });
        c.pbbPrintViewClick();
        SetPrintReportHook(nullptr);
        // One line for each material, plus one for a registration that has none: 2 for P6 and 1
        // for P5. A plain join to the materials would drop P5 and give 2.
        QCOMPARE(printed.size(), 3);   // 员工P6 with two materials, 员工P5 with none
    }

    // The lending query opens on this month's registrations.
    void lendQueryPresetsThisMonth()
    {
        TfrmPrsArchLendSearch w;
        w.Create();
        w.show();
        const QDate today = QDate::currentDate();
        // Both ends are ISO dates and the range includes today: on 17 March 2026 it would run from
        // 2026-03-01 to 2026-03-17.
        QCOMPARE(w.Filters()->Value(QStringLiteral("edtByDate1")), QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
        QCOMPARE(w.Filters()->Value(QStringLiteral("edtByDate2")), today.toString(Qt::ISODate));
    }

    // The lending lists' company filter: OK with a company takes it; Cancel,
    // like OK without one, clears it. The 借阅人 field, after the company,
    // keeps the loans of the persons whose name holds its text.
    void lendFilterClearedOnCancel()
    {
        // One loan for each company, P4 in U060 and P9 in U077, copied from the persons so that
        // company and borrower agree. A filter by either company then leaves exactly one row.
        for (const char* p : {"P4", "P9"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchLend (UnitID,UnitName,PrsID,PrsName,LendPrs,boolSubmit,"
                                              "ByDate,ByOprName) select UnitID,UnitName,PrsID,PrsName,PrsName,'1','2026-12-01',"
                                              "'王专员' from E_UnitPerson where PrsID=?"),
                               {QLatin1String(p)}));
        TfrmPrsArchLendConfirm w;
        w.Create();
        w.show();
        QCOMPARE(w.ADOQuery->rowCount(), 2);
        // Picks and then searches, so the row counts checked after a pick belong to the filter it
        // returned.
        const auto pick = [&w](const QString& unitId, bool accept) {
            const QString filter = pickCompany(w, unitId, accept);
            w.btnSearch->click();
            return filter;
        };
        QCOMPARE(pick(QStringLiteral("U077"), true), QStringLiteral("U077公司U077"));
        QCOMPARE(w.ADOQuery->rowCount(), 1);
        // The picker has U060 current when it is cancelled. An empty result shows that neither the
        // old company U077 nor the offered one stays, and the list is back to both loans.
        QCOMPARE(pick(QStringLiteral("U060"), false), QString());
        QCOMPARE(w.ADOQuery->rowCount(), 2);
        // Sets a company again first, since clearing could not be seen on a filter that is already
        // empty.
        QCOMPARE(pick(QStringLiteral("U060"), true), QStringLiteral("U060公司U060"));
        QCOMPARE(pick(QStringLiteral("none"), true), QString());

        // The field order is read from the layout that holds the fields, so the check does not
        // depend on sizes or on the screen.
        auto* row = qobject_cast<QHBoxLayout*>(w.edtLendPrs->parentWidget()->layout());
        QVERIFY(row && row->indexOf(w.edtUnitName) < row->indexOf(w.edtLendPrs) &&
                row->indexOf(w.edtLendPrs) < row->indexOf(w.btnSearch));
        // The company filter is empty at this point, so the name alone narrows the list: 老员工 holds
        // the text, 员工P4 does not.
        w.edtLendPrs->setText(QStringLiteral("老"));
        w.btnSearch->click();
        QCOMPARE(w.ADOQuery->rowCount(), 1);
        QCOMPARE(w.ADOQuery->Value(0, QStringLiteral("PrsID")).toString(), QStringLiteral("P9"));
    }

    // The transfer-out confirmation's company filter stays when the picker
    // ends without a company, OK or Cancel.
    void outConfirmFilterKeptWithoutCompany()
    {
        TfrmPrsArchOutConfirm w;
        w.Create();
        w.show();
        const auto pick = [&w](const QString& unitId, bool accept) { return pickCompany(w, unitId, accept); };
        // A company is set first, and the two picks after it must both leave it standing. The last
        // one offers U077 and cancels, so taking the offered row would show as well.
        QCOMPARE(pick(QStringLiteral("U060"), true), QStringLiteral("U060公司U060"));
        QCOMPARE(pick(QStringLiteral("none"), true), QStringLiteral("U060公司U060"));
        QCOMPARE(pick(QStringLiteral("U077"), false), QStringLiteral("U060公司U060"));
    }
};

// Supplies the program's entry point for the test class. The moc include after it is needed
// because a class with Q_OBJECT is defined in a source file and not in a header.
CORVANE_TEST_MAIN(TestArchFlowLendWindows)
#include "test_arch_flow_lend_windows.moc"
