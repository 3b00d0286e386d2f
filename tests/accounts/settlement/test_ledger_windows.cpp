// The ledger windows driven headless: the planned list's batch and its
// settlement dialog, the difference dialog, the payable book with its
// tick-off, the account window with finance's confirmation, and the keys'
// windows registered.
#include "accounts/windows/accounts_windows.h"
#include "accounts/windows/fee_query_windows.h"
#include "accounts/windows/unit_fee_inout.h"
#include "accounts/windows/unit_shout_pay.h"
#include "accounts/windows/unit_zwwl.h"
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/window_registry.h"
#include "foundation/message_box.h"
#include "settle_fixture.h"
#include "shell/module_keys.h"
#include "test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace settlefix;

namespace {
// Fills both the name and the ID by widget name, so it works for every window that has these two
// edits. A window lacking one would crash here, since findChild then returns null.
void chooseClient(QWidget* w)
{
    w->findChild<QLineEdit*>(QStringLiteral("edtUnitName"))->setText(QStringLiteral("恒信公司"));
    w->findChild<QLineEdit*>(QStringLiteral("edtUnitID"))->setText(U);
}

// What the dispatcher writes into a window of the key before showing it.
bool applyKey(QWidget* w, const char* key)
{
    // The writes are applied in the order the key lists them, and the first one that finds no
    // target ends the run with false. Tests wrap the call in QVERIFY, so a renamed widget or page
    // shows up at once.
    const modkeys::ModuleKey* m = modkeys::FindModuleKey(QLatin1String(key));
    if (!m)
        return false;
    for (const modkeys::Write& x : m->writes) {
        switch (x.op) {
        case modkeys::WriteOp::Caption: w->setWindowTitle(x.value); break;
        case modkeys::WriteOp::PageCaption: {
            auto* tabs = w->findChild<QTabWidget*>(x.target);
            if (!tabs || x.index >= tabs->count())
                return false;
            tabs->setTabText(x.index, x.value);
            break;
        }
        // The call goes by name through the meta-object, so SetGridColumn must be invokable with
        // three QString arguments; otherwise invokeMethod returns false.
        case modkeys::WriteOp::GridColumn:
            if (!QMetaObject::invokeMethod(w, "SetGridColumn", Q_ARG(QString, x.target), Q_ARG(QString, x.value),
                                           Q_ARG(QString, x.extra)))
                return false;
            break;
        // setProperty returns false when the widget has no declared "text" property, so a key
        // aimed at the wrong kind of widget is caught as well.
        case modkeys::WriteOp::Text: {
            QObject* o = w->findChild<QObject*>(x.target);
            if (!o || !o->setProperty("text", x.value))
                return false;
            break;
        }
        // A kind of write not handled above counts as a failure, so a new one used by these keys
        // must be added here too.
        default: return false;
        }
    }
    return true;
}

// The old selection is cleared first, so the row ends up as the only one selected even in a view
// that accumulates selections. A batch over the selection then covers just this row.
void selectRow(TDataGrid* grid, int row)
{
    grid->View()->selectionModel()->clearSelection();
    grid->View()->selectRow(row);
}
}  // namespace

// Dialogs are driven by a callback set with SetDialogRunner and message boxes by ScriptedMessages,
// so nothing waits for a user. Answers and callbacks must be in place before the action that needs
// them is triggered.
class TestLedgerWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        posted();
    }
    void cleanup()
    {
        // The callbacks capture locals of the test by reference, so the runner is cleared before
        // another test could call it with dangling references.
        SetDialogRunner({});
        db.reset();
    }

    void thePlannedListSettlesInABatchAndInItsDialog()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitShoutPay> w(NewForm<TfrmUnitShoutPay>());
        w->show();
        chooseClient(w.get());
        w->edtFeeMonth->setText(QStringLiteral("202501"));
        // No search is triggered here: the click on the radio button is what loads the list.
        // Client and month therefore have to be filled in beforehand.
        w->radShoutPay->click();
        QCOMPARE(w->ADOQuery->RecordCount(), 6);
        selectRow(w->cxGrid, w->ADOQuery->Locate(QStringLiteral("FeeType"), QStringLiteral("Wage")));
        // The answer is queued before the trigger, because the action runs through its question
        // and the settlement before trigger() returns.
        msgs.answer(IDOK);
        w->dxBarLargeButton1->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("费用批量登记成功！"));
        // Settling a payable lowers the balance, so the wage of 9058.30 gives -9058.30, and the
        // settled row drops out of the six.
        QCOMPARE(balance(), QStringLiteral("-9058.30"));
        QCOMPARE(w->ADOQuery->RecordCount(), 5);

        // the receivable in the dialog: a bad amount first, then settled short
        w->radShoutRecv->click();
        w->cxGrid->SetCurrentRow(w->ADOQuery->Locate(QStringLiteral("FeeType"), QStringLiteral("UnitFee")));
        // A callback cannot use QCOMPARE to stop the test, so it returns Rejected when a step is
        // wrong. The checks after the trigger then fail, because nothing was settled.
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmUnitShoutPayMainten*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->edtFactFee->setText(QStringLiteral("12900,5"));
            dlg->bbSave->trigger();
            // The refused save must leave the dialog usable, since the same instance is corrected
            // and saved again below.
            if (msgs.last().text != QStringLiteral("实收金额必须是数字！"))
                return int(QDialog::Rejected);
            dlg->edtFactFee->setText(QStringLiteral("12900.00"));
            // The difference follows the typed amount without a further step: 12953.50 - 12900.00
            // = 53.50. As it is not zero, a reason has to be given before saving.
            if (dlg->edtDiffFee->text() != QStringLiteral("53.50"))
                return int(QDialog::Rejected);
            dlg->edtDiffReason->setText(QStringLiteral("少付"));
            dlg->bbSave->trigger();
            // result() is Accepted only if the save closed the dialog that way; a dialog still
            // open reports Rejected.
            return dlg->result();
        });
        w->bbEdit->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("费用成功登记！"));
        // -9058.30 + 12900.00 = 3841.70. Only the amount received counts here; the missing 53.50
        // stays open as a difference.
        QCOMPARE(balance(), QStringLiteral("3841.70"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthUnitFee where boolDZ='1'")), 2);
        // the settled row left the list
        QCOMPARE(w->ADOQuery->Locate(QStringLiteral("FeeType"), QStringLiteral("UnitFee")), -1);

        // its difference handled in the difference window
        std::unique_ptr<TfrmUnitShoutPayDiff> diff(NewForm<TfrmUnitShoutPayDiff>());
        diff->show();
        chooseClient(diff.get());
        diff->bbSearchClick();
        QCOMPARE(diff->ADOQuery->RecordCount(), 1);
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmUnitShoutPayDiffMainten*>(d);
            // The summary is filled in by the dialog: the fee's name 应收单位费用 followed by 费用差额. The
            // test types only the handling.
            if (!dlg || dlg->cmbType->currentText() != QStringLiteral("应收单位费用费用差额"))
                return int(QDialog::Rejected);
            dlg->edtMemo->setText(QStringLiteral("补收"));
            dlg->bbSave->trigger();
            return dlg->result();
        });
        diff->bbEdit->trigger();
        // Handling the difference moves the balance by the open amount, 3841.70 + 53.50 = 3895.20,
        // and takes the row off the difference list.
        QCOMPARE(balance(), QStringLiteral("3895.20"));
        QCOMPARE(diff->ADOQuery->RecordCount(), 0);
    }

    void thePayableBookTicksBillsAgainstSettlements()
    {
        ScriptedMessages msgs;
        // The book filters by bill date, so the posted rows are moved into July to fall within the
        // range set below.
        exec(QStringLiteral("update B_ShoutPay set BillDate='2025-07-09' where WageListID=?"), {L});
        std::unique_ptr<TfrmUnitZWWL> w(NewForm<TfrmUnitZWWL>());
        // The key is applied before show(), as the register type it writes decides which book the
        // window displays. "9" is the payables.
        QVERIFY(applyKey(w.get(), "frmUnitZWWL9"));
        QCOMPARE(w->edtRegType->text(), QStringLiteral("9"));
        w->show();
        QCOMPARE(w->cxPageControl1->tabText(1), QStringLiteral("应付对账勾销"));
        QCOMPARE(w->cxGrid->ColumnCaption(w->cxGrid->ColumnByField(QStringLiteral("yfje"))), QStringLiteral("应付金额"));
        chooseClient(w.get());
        SetDate(w->edtBeginDate, QDate(2025, 7, 1));
        SetDate(w->edtEndDate, QDate(2025, 7, 31));
        // a settlement entered in the dialog
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmUnitZWWLMainten*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            // The fee type picks the side: 应付结算 must leave rad_In checked, since in the payable
            // book a settlement stands opposite the payables and reduces what is owed.
            dlg->cmbFeeType->setCurrentIndex(dlg->cmbFeeType->findText(QStringLiteral("应付结算")));
            if (!dlg->rad_In->isChecked())
                return int(QDialog::Rejected);
            dlg->edtFeeDate->setText(QStringLiteral("2025-07-10"));
            dlg->edtFactFee->setText(QStringLiteral("9058.30"));
            dlg->bbSave->trigger();
            return dlg->result();
        });
        w->bbAdd->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("费用成功登记！"));
        // the opening row, six posted payables, the settlement, the total row
        QCOMPARE(w->ADOQuery->RecordCount(), 9);
        const int last = w->ADOQuery->RecordCount() - 1;
        QCOMPARE(w->ADOQuery->Value(last, QStringLiteral("CateName")).toString(), QStringLiteral("合计"));
        // The payables less the settlement: with nothing brought forward the six payables come to
        // 12953.50, and 12953.50 - 9058.30 = 3895.20.
        QCOMPARE(MoneyFromVariant(w->ADOQuery->Value(last, QStringLiteral("balance"))).toString(2), QStringLiteral("3895.20"));
        // the computed rows cannot be changed or deleted
        w->cxGrid->SetCurrentRow(0);
        w->bbModify->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择一项费用!"));

        // the wage payable ticked against the settlement: one question
        w->cxPageControl1->setCurrentIndex(1);
        // A child widget reports itself invisible while its window is hidden, so the button's
        // visibility is demanded only when the window is really shown.
        QVERIFY(w->bbSave->isVisible() || !w->isVisible());
        QCOMPARE(w->ADOQueryY->RecordCount(), 6);
        // Locate finds the row by fee type instead of relying on the order. The settlement entered
        // above is row 0 of the second grid.
        QVERIFY(w->cxGrid1->SetTicked(w->ADOQueryY->Locate(QStringLiteral("FeeType"), QStringLiteral("Wage")), true));
        QVERIFY(w->cxGrid2->SetTicked(0, true));
        // Ticking updates the totals on both sides. They are equal here, which decides that the
        // plain question is asked and not the one about a mismatch.
        QCOMPARE(w->edtYDZTotalFee->text(), QStringLiteral("9058.30"));
        QCOMPARE(w->edtSDZTotalFee->text(), QStringLiteral("9058.30"));
        const int before = msgs.count();
        msgs.answer(IDOK);
        w->bbSave->trigger();
        // Exactly one more message: the question itself, with no success box after it.
        QCOMPARE(msgs.count(), before + 1);
        QCOMPARE(msgs.last().text, QStringLiteral("确定要保存当前的勾对结果吗？"));
        // Both sides are marked, the wage payable and its settlement, so one matched pair gives
        // two checked rows.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where boolCheck='1'")), 2);
        QCOMPARE(w->ADOQueryY->RecordCount(), 5);
        // a mismatch asks first; cancelled, nothing is saved
        QVERIFY(w->cxGrid1->SetTicked(0, true));
        msgs.answer(IDCANCEL);
        w->bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("当前勾对的项目不匹配，确定保存吗？"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where boolCheck='1'")), 2);
    }

    void theAccountWindowAndFinance()
    {
        ScriptedMessages msgs;
        QVERIFY(settlement::SettleBatch(U, {rowId(QStringLiteral("Wage"), QStringLiteral("Out"))}).ok);
        std::unique_ptr<TfrmUnitFeeInOut> w(NewForm<TfrmUnitFeeInOut>());
        w->show();
        chooseClient(w.get());
        w->bbSearchClick();
        // One settlement has been made, yet three rows are shown: its entry is at index 1, with
        // one row before it and one after it.
        QCOMPARE(w->ADOQuery->RecordCount(), 3);
        QCOMPARE(MoneyFromVariant(w->ADOQuery->Value(1, QStringLiteral("FeeBalance"))).toString(2), QStringLiteral("-9058.30"));
        // a new 代收 entry linked to the open client fee, submitted on save
        SetDialogRunner([&](QDialog* d) {
            if (auto* picker = qobject_cast<TfrmUnitShoutPayList*>(d)) {
                if (picker->ADOQuery->RecordCount() != 1)
                    return int(QDialog::Rejected);
                picker->cxGrid->SetCurrentRow(0);
                return int(QDialog::Accepted);
            }
            auto* dlg = qobject_cast<TfrmUnitFeeInOutMainten*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->edtDYFeePropertiesButtonClick();
            // The amount comes from the row chosen in the picker, the whole 12953.50 due, which
            // shows that the link was made.
            if (dlg->edtFee->text() != QStringLiteral("12953.50"))
                return int(QDialog::Rejected);
            dlg->cmbType->setEditText(QStringLiteral("收单位费用"));
            // Submitting on save is what settles the linked receivable, so boolPay of that row is
            // checked afterwards.
            dlg->chkSubmit->setChecked(true);
            dlg->bbSave->trigger();
            return dlg->result();
        });
        w->bbAdd->trigger();
        QCOMPARE(text(QStringLiteral("select boolPay from B_ShoutPay where ID=?"), {rowId(QStringLiteral("UnitFee"), QStringLiteral("In"))}),
                 QStringLiteral("1"));
        QCOMPARE(w->ADOQuery->RecordCount(), 4);
        // finance confirms it with the operator's code
        OperatorInfo.OprCode = QStringLiteral("cw1");
        std::unique_ptr<TfrmUnitFeeInOutEffect> f(NewForm<TfrmUnitFeeInOutEffect>());
        f->show();
        // Only the entry just added waits for finance. The entry of the wage batch is not listed,
        // though it is in the account.
        QCOMPARE(f->ADOQuery->RecordCount(), 1);
        msgs.answer(IDOK);
        f->bbSelect->trigger();
        QCOMPARE(f->ADOQuery->RecordCount(), 0);
        QCOMPARE(text(QStringLiteral("select EffectByOprName from B_UnitFeeInOut where booleffect='1'")), QStringLiteral("cw1"));
    }

    void theQueryWindowsSearch()
    {
        ScriptedMessages msgs;
        QVERIFY(settlement::SettleBatch(U, {rowId(QStringLiteral("Wage"), QStringLiteral("Out"))}).ok);
        // 应收应付查询: every posted row has a box (Sds any case); 应付 alone
        std::unique_ptr<TfrmNShutPaySearch> n(NewForm<TfrmNShutPaySearch>());
        n->show();
        n->conditions->edtUnitID->setText(U);
        n->bbSearch->trigger();
        // Two receivables and six payables, settled or not. The search also switches to the result
        // page.
        QCOMPARE(n->ADOQuery->RecordCount(), 8);
        QCOMPARE(n->cxPageControl1->currentIndex(), 1);
        // The two conditions combine: of the six payables only the wage has been paid, which
        // leaves one row.
        n->edtyf->setChecked(true);
        n->rbPayYes1->setChecked(true);
        n->bbSearch->trigger();
        QCOMPARE(n->ADOQuery->RecordCount(), 1);
        // 已收已付查询: the code shown as its name
        std::unique_ptr<TfrmYShutPaySearch> y(NewForm<TfrmYShutPaySearch>());
        y->show();
        // The ID field accepts several clients separated by a slash. U9999 has no rows, so the
        // single result belongs to U.
        y->conditions->edtUnitID->setText(U + QStringLiteral("/U9999"));
        y->bbSearch->trigger();
        QCOMPARE(y->ADOQuery->RecordCount(), 1);
        QCOMPARE(y->cxGrid->DisplayText(0, y->cxGrid->ColumnByField(QStringLiteral("FeeType"))), QStringLiteral("工资"));
        // the welfare register and its query
        std::unique_ptr<TfrmUnitFuliFeeOut> f(NewForm<TfrmUnitFuliFeeOut>());
        f->show();
        // Without a client the search stops with a message, so the client is chosen only after
        // this check.
        f->bbSearch->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
        chooseClient(f.get());
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmUnitFuliFeeOutMainten*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->edtFee->setText(QStringLiteral("640.00"));
            dlg->edtFeePrs->setText(QStringLiteral("张三"));
            dlg->bbSave->trigger();
            return dlg->result();
        });
        f->bbAdd->trigger();
        QCOMPARE(f->ADOQuery->RecordCount(), 1);
        std::unique_ptr<TfrmFuliSearch> fs(NewForm<TfrmFuliSearch>());
        fs->show();
        // The person is matched by part of the name: 张 finds the entry registered for 张三.
        fs->edtfeeprs->setText(QStringLiteral("张"));
        fs->bbSearch->trigger();
        QCOMPARE(fs->ADOQuery->RecordCount(), 1);
        // the lists that search when shown
        std::unique_ptr<TfrmUnitZWWLTotal> t(NewForm<TfrmUnitZWWLTotal>());
        t->show();
        QCOMPARE(t->ADOQuery->RecordCount(), 1);
        // Receivables less payables, paid or not: 12953.50 + 267.00 - 12953.50 = 267.00. The wage
        // batch does not change this figure.
        QCOMPARE(MoneyFromVariant(t->ADOQuery->Value(0, QStringLiteral("Balance"))).toString(2), QStringLiteral("267.00"));
        std::unique_ptr<TfrmUnitInOutBalance> b(NewForm<TfrmUnitInOutBalance>());
        b->show();
        // the wages paid out and the welfare used; only management fees stay outside
        QCOMPARE(MoneyFromVariant(b->ADOQuery->Value(0, QStringLiteral("Balance"))).toString(2), QStringLiteral("-9698.30"));
        std::unique_ptr<TfrmUnitShoutPayNoPayList> np(NewForm<TfrmUnitShoutPayNoPayList>());
        np->show();
        QCOMPARE(np->ADOQuery->RecordCount(), 2);
        // the book query of the payables, as its key opens it
        std::unique_ptr<TfrmUnitZWWLSearch> zs(NewForm<TfrmUnitZWWLSearch>());
        QVERIFY(applyKey(zs.get(), "frmUnitZWWL9Search"));
        zs->show();
        chooseClient(zs.get());
        zs->bbSearch->trigger();
        // The search lists all six payables, including the wage that has already been settled.
        QCOMPARE(zs->ADOQuery->RecordCount(), 6);
    }

    void theKeysWindowsAreRegistered()
    {
        // A registry of its own shows that RegisterAccountsWindows alone provides these classes,
        // whatever else has been registered.
        ModuleWindowRegistry r;
        RegisterAccountsWindows(r);
        for (const char* c : {"TfrmUnitShoutPay", "TfrmUnitShoutPayDiff", "TfrmUnitFeeInOut", "TfrmUnitZWWL", "TfrmUnitZWWLSearch",
                              "TfrmUnitZWWLTotal", "TfrmUnitFeeInOutEffect", "TfrmUnitShoutPayNoPayList", "TfrmUnitInOutBalance",
                              "TfrmUnitInOutInCome", "TfrmNShutPaySearch", "TfrmYShutPaySearch", "TfrmUnitFuliFeeOut", "TfrmFuliSearch"}) {
            const ModuleWindowClass* cls = r.find(QLatin1String(c));
            QVERIFY2(cls, c);
            // The window is created without a parent, so the unique_ptr is its sole owner.
            // Create() must run before a key is applied or the window is shown.
            std::unique_ptr<TfrmBaseForm> form(cls->create(nullptr));
            form->Create();
            if (QLatin1String(c) == QLatin1String("TfrmUnitZWWLSearch"))
                QVERIFY(applyKey(form.get(), "frmUnitZWWL8Search"));
            form->show();
            form->hide();
        }
    }
};

CORVANE_TEST_MAIN(TestLedgerWindows)
#include "test_ledger_windows.moc"
