/*
 * Drives the medical and maternity windows as an operator would: buttons are clicked, tool actions
 * triggered and grid cells typed. The tests check message texts and the reloaded lists, and read
 * the database to see what was really written. Several tests pass a row from one window to the
 * next, for example from the allowance list through receipts to pay-out, with the database as the
 * link between them. Message boxes are answered by ScriptedMessages and the report dialogs are
 * replaced by runners, so nothing waits for a user.
 */
#include "forms/base/date_edit.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_designer.h"
#include "forms/report/report_preview.h"
#include "forms/report/report_print.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "insurance/logic/medical_affairs.h"
#include "insurance/windows/medi_ba.h"
#include "insurance/windows/medi_ba_audit.h"
#include "insurance/windows/medi_syjt.h"
#include "insurance/windows/medi_syjt_done.h"
#include "insurance/windows/medi_syjt_ly.h"
#include "insurance/windows/medi_syjt_search.h"
#include "insurance/windows/medi_zybx.h"
#include "insurance/windows/medi_zybx_done.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "platform/report/report_engine.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace modkeys;

namespace {
int count(const QString& table, const QString& where = QStringLiteral("1=1"))
{
    return GetRecordCount(QStringLiteral("select * from %1 where %2").arg(table, where));
}

void trigger(TfrmListForm& w, const char* name)
{
    // Looks the action up by its name on the tool bar, so a renamed action fails with that name.
    // QVERIFY2 leaves only this helper, not the calling test.
    QAction* a = w.ToolItem(QString::fromLatin1(name));
    QVERIFY2(a, name);
    a->trigger();
}

template <class W>
std::unique_ptr<W> open()
{
    // Create() comes before show() for these windows. The caller owns the result, so this helper
    // does not suit a window that frees itself on closing.
    auto w = std::make_unique<W>();
    w->Create();
    w->show();
    return w;
}

// A filing of the fixture's person with a payable allowance and what was received.
QVariant entitlementWith(const QString& payable, const QString& received)
{
    // The helper ignores the result codes, so a step that fails here shows up only in the calling
    // test. An empty received text means no receipt is registered, and a payable of "0" leaves the
    // entitlement as registration created it.
    medical::Person p;
    medical::FindPerson("A04", "M2280417", &p);
    QVariant filing;
    medical::RegisterFiling("A04", p, &filing);
    const QVariant e = GetValue("select Id from B_MediSYJT where ZYBXID=?", {filing});
    medical::SaveEntitlement(e, {{"FeeShoudPay", payable}});
    if (!received.isEmpty())
        medical::RegisterReceipt(e, received, QDate(2026, 3, 1));
    return e;
}
}  // namespace

class TestMedicalWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase()
    {
        RegisterAllModuleWindows();
        // Printing would otherwise open the preview dialog and wait. A test that needs the preview
        // installs its own runner and puts this empty one back.
        SetReportPreviewRunner([](ReportPreviewDialog&) {});
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprName = QStringLiteral("张三");
        // These globals outlive a test, so they are set again each time; the test that works as an
        // ordinary operator needs no clean-up of its own. Administrator rights keep company limits
        // out of the other tests.
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        QVERIFY(SetupExec("insert into E_UnitInfo (UnitID, UnitName, UnitA04Code) values ('U00001','甲公司','Y0001')"));
        // The tests rely on this person's figures: the base 4500 gives the 19200.00 of the pay-out
        // test, and M2280417 is the number typed in the filing window.
        QVERIFY(SetupExec("insert into E_UnitPerson (PrsID, UnitID, UnitName, PrsName, Sex, PrsCode, PrsA04Code, "
                           "A04Basic, Birthday) values ('P000001','U00001','甲公司','李梅','女','330102199001011234',"
                           "'M2280417',4500,'1990-05-01')"));
    }
    void cleanup() { db.reset(); }

    void theTwelveKeysOpenTheirWindows()
    {
        const QStringList keys = {"frmMediBA",         "frmMediBAAudit",    "frmMediZYBX",      "frmMediZYBXCheck1",
                                  "frmMediZYBXCheck2", "frmMediZYBXCheck3", "frmMediZYBXDone",  "frmMediSYJT",
                                  "frmMediSYJTDone",   "frmMediSYJTLY",     "frmMediSYBASearch", "frmMediSYJTSearch"};
        ScriptedMessages msgs;
        for (const QString& key : keys) {
            // Follows the path from a menu key to a window: the key names a window class, and the
            // class entry creates the window. A key without a registered class fails with its own
            // name.
            const ModuleKey* m = FindModuleKey(key);
            QVERIFY2(m, qPrintable(key));
            const ModuleWindowClass* cls = ModuleWindows().find(m->windowClass);
            QVERIFY2(cls, qPrintable(key));
            std::unique_ptr<TfrmBaseForm> w(cls->create(nullptr));
            w->Create();
            w->show();
            QVERIFY2(!w->Caption().isEmpty(), qPrintable(key));
        }
        // Opening must be silent even though there are no filings or allowances yet.
        QCOMPARE(msgs.count(), 0);
    }

    void aKindParameterThatIsNoKindKeepsTheWindowFromOpening()
    {
        QVERIFY(SaveSysPara("MediCreate", "医疗保险代码", "A04Basic,A01"));
        ScriptedMessages msgs;
        // QPointer turns null when the window deletes itself, so the checks below and the final
        // delete are valid in either case.
        QPointer<TfrmMediSYJT> w = new TfrmMediSYJT;   // it frees itself when it closes
        w->Create();
        w->show();
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.contains("A04Basic,A01"));
        QVERIFY(!w->ADOQuery->Active());
        // The window closes itself only once events are processed, so the check is repeated for a
        // while instead of being made once.
        QTRY_VERIFY(!w || !w->isVisible());
        delete w.data();
    }

    void filingIsLookedUpRegisteredConfirmedAndReachesApprovalUnticked()
    {
        ScriptedMessages msgs;
        auto w = open<TfrmMediBA>();
        // No person has been looked up yet, so registering asks for the search first.
        w->btnReg->click();
        QCOMPARE(msgs.last().text, QStringLiteral("请输入医保卡号并查询！"));
        w->btnSearch1->click();
        QCOMPARE(msgs.last().text, QStringLiteral("请输入医保编号！"));
        w->edtCardCode->setText("M0000000");
        w->btnSearch1->click();
        QCOMPARE(msgs.last().text, QStringLiteral("不存在此编号人员，请重新输入！"));
        // A failed search must not leave a person behind that could be registered; the message is
        // therefore the same as before any search.
        w->btnReg->click();
        QCOMPARE(msgs.last().text, QStringLiteral("请输入医保卡号并查询！"));
        QCOMPARE(count("B_MediZYBX") + count("B_MediSYJT"), 0);

        w->edtCardCode->setText("M2280417");
        w->btnSearch1->click();
        QCOMPARE(w->edtPrsName->text(), QStringLiteral("李梅"));
        QCOMPARE(w->edtMediBasic->text(), QStringLiteral("4500.00"));
        // Remembers the number of messages to show that a successful registration displays none.
        const int shown = msgs.count();
        w->btnReg->click();
        QCOMPARE(msgs.count(), shown);
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QCOMPARE(count("B_MediSYJT", "ShoudFact='Shoud' and ZYBXID is not null"), 1);

        // the filing data is held until 保存; the tick lives in the window
        const int hy = w->cxGrid->ColumnByField("HyDate");
        QVERIFY(w->cxGrid->SetCellText(0, hy, "2026-01-10"));
        QVERIFY(w->cxGrid->SetTicked(0, true));
        // Both the typed date and the tick are still only in the window; the stored row has
        // neither.
        QCOMPARE(count("B_MediZYBX", "HyDate is not null or Selected='1'"), 0);
        // the filing form prints the ticked rows with the person's data
        trigger(*w, "bbPrint");
        // The print set is built from the ticked rows and brings columns the list lacks, such as
        // the person's identity number.
        QCOMPARE(w->PrintSet->RecordCount(), 1);
        QVERIFY(w->PrintSet->FieldIndex("InMediDate") >= 0);
        QCOMPARE(w->PrintSet->Value(0, "prscode").toString(), QStringLiteral("330102199001011234"));

        msgs.answer(IDOK);
        trigger(*w, "tbSave");
        QCOMPARE(count("B_MediZYBX", "boolBACheck='1' and HyDate is not null"), 1);
        // Saving confirms the ticked filing, and a confirmed filing leaves this list for the
        // approval list opened next.
        QCOMPARE(w->ADOQuery->RecordCount(), 0);

        auto audit = open<TfrmMediBAAudit>();
        QCOMPARE(audit->ADOQuery->RecordCount(), 1);
        // The tick from the filing window must not arrive here: approval needs a tick of its own.
        QVERIFY(!audit->cxGrid->IsTicked(0));
        msgs.answer(IDOK);
        trigger(*audit, "tbSelect");   // nothing ticked: nothing approved
        QCOMPARE(count("B_MediZYBX", "boolAudit='1'"), 0);
        audit->cxGrid->SetTicked(0, true);
        msgs.answer(IDOK);
        trigger(*audit, "tbSelect");
        QCOMPARE(count("B_MediZYBX", "boolAudit='1'"), 1);
    }

    // The filing form prints from the shipped layout "生育备案", in the
    // filing window and, once confirmed, from the approval window.
    void theFilingFormPrintsFromItsLayoutAlsoAfterConfirmation()
    {
        medical::Person p;
        // Registered through the logic, and the fields that are printed are filled by SQL, so this
        // test depends on the layout and not on typing in the grid.
        QCOMPARE(medical::FindPerson("A04", "M2280417", &p), medical::Lookup::Found);
        QCOMPARE(medical::RegisterFiling("A04", p), medical::Registration::Registered);
        QVERIFY(ExecSQLCmd("update B_MediZYBX set HyDate='2026-01-10', ZMHos='市妇幼保健院'"));
        QCOMPARE(count("a_sysreport", "ReportName='生育备案'"), 1);
        QStringList texts;
        // Collects the text of the pages at the moment the preview would be shown. The runner
        // keeps a reference to the local list, so it must not be called once this test has
        // returned; the last line replaces it.
        SetReportPreviewRunner([&texts](ReportPreviewDialog& d) {
            texts.clear();
            for (int i = 0; i < d.report().pageCount(); ++i)
                for (const report::PageText& t : d.report().pageTexts(i))
                    texts << t.text;
            // with CORVANE_SCREENSHOTS set to a folder, the preview is saved there
            if (const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS"); !folder.isEmpty()) {
                d.resize(1400, 900);
                d.show();
                QApplication::processEvents();
                d.grab().save(folder + QStringLiteral("/maternity-filing-preview.png"));
                d.hide();
            }
        });
        ScriptedMessages msgs;
        auto w = open<TfrmMediBA>();
        QVERIFY(w->cxGrid->SetTicked(0, true));
        trigger(*w, "bbPrint");
        for (const char* shown : {"生育备案表", "怀孕日期", "李梅", "2026-01-10", "市妇幼保健院"})
            QVERIFY2(texts.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(!texts.contains(QStringLiteral("合计")));   // no amounts: no empty total row
        msgs.answer(IDOK);
        trigger(*w, "tbSave");
        QCOMPARE(count("B_MediZYBX", "boolBACheck='1'"), 1);

        // Cleared here as well as in the runner: if the approval window never reached the preview,
        // the texts of the first print would otherwise satisfy the checks.
        texts.clear();
        auto audit = open<TfrmMediBAAudit>();
        QVERIFY(audit->cxGrid->SetTicked(0, true));
        trigger(*audit, "tbPrintFiling");
        for (const char* shown : {"生育备案表", "李梅", "市妇幼保健院"})
            QVERIFY2(texts.contains(QString::fromUtf8(shown)), shown);
        QCOMPARE(msgs.count(), 1);   // the confirmation's question only
        SetReportPreviewRunner([](ReportPreviewDialog&) {});
    }

    void theFilingListsKeepToTheOperatorsCompaniesAndPrintThroughTheirLayout()
    {
        entitlementWith("0", QString());
        // The operator 0007 set below is in charge of this second company only, while the filing
        // still belongs to U00001.
        QVERIFY(ExecSQLCmd("insert into E_UnitInfo (UnitID, UnitName, A04ChargeBy) values ('U00002','乙公司','0007')"));
        QVERIFY(ExecSQLCmd("update B_MediZYBX set boolBACheck='1', boolAudit='1'"));
        OperatorInfo.IfAdmin = QStringLiteral("0");
        OperatorInfo.OprCode = QStringLiteral("0007");
        ScriptedMessages msgs;
        // The filing meets the list's state conditions but belongs to a company of someone else.
        // After the update moves it to U00002 the same list shows it, so the company alone
        // decided.
        QCOMPARE(open<TfrmMediZYBX>()->ADOQuery->RecordCount(), 0);
        QVERIFY(ExecSQLCmd("update B_MediZYBX set UnitID='U00002'"));
        auto w = open<TfrmMediZYBX>();
        QCOMPARE(w->ADOQuery->RecordCount(), 1);

        // 初始化报表 writes an empty layout when there is none and stores it back
        SetReportDesignerRunner([](ReportDesignerDialog&) {});
        trigger(*w, "pbbPrintInit");
        QCOMPARE(count("a_sysreport", "ReportName='医保住院报销退款单'"), 1);
        QCOMPARE(w->PrintSet->RecordCount(), 1);
    }

    void cancellingInTheFilingWindowIsRefusedOnceMoneyCame()
    {
        entitlementWith("2400", "1500.00");
        ScriptedMessages msgs;
        auto w = open<TfrmMediBA>();
        msgs.answer(IDOK);
        trigger(*w, "tbCancel");
        // 1500 of 2400 has come in, so even the operator's OK to the question does not cancel the
        // filing.
        QCOMPARE(msgs.last().text, QStringLiteral("此费用已经存在对应的领取费用，不能撤销！"));
        QCOMPARE(count("B_MediZYBX"), 1);
    }

    void handOutRefusesInOrder()
    {
        ScriptedMessages msgs;
        auto w = open<TfrmMediZYBXDone>();
        // The list is empty at this point, which is reported before the missing receiver and date.
        trigger(*w, "tbSave");
        QCOMPARE(msgs.last().text, QStringLiteral("没有住院报销费用，不能领取！"));
        medical::Person p;
        medical::FindPerson("A04", "M2280417", &p);
        QVariant id;
        medical::RegisterFiling("A04", p, &id);
        QVERIFY(ExecSQLCmd("update B_MediZYBX set boolBACheck='1', FeeTotal=880 where Id=?", {id}));
        // The filing was added behind the window's back, so the list has to be queried again
        // before it shows the fee.
        w->btnQuery->click();
        QCOMPARE(w->edtCurFee->text(), QStringLiteral("880.00"));
        trigger(*w, "tbSave");
        QCOMPARE(msgs.last().text, QStringLiteral("领取人不能为空！"));
        w->edtDoneOprName->setText("李梅");
        trigger(*w, "tbSave");
        QCOMPARE(msgs.last().text, QStringLiteral("领取时间不能为空！"));
        // The date is filled in last: the two refusals before it show that the receiver is asked
        // for first. The final save is the only one that gets as far as a question, hence the
        // scripted OK just before it.
        SetDate(w->dtDoneDate, QDate(2026, 4, 1));
        msgs.answer(IDOK);
        trigger(*w, "tbSave");
        QCOMPARE(msgs.last().text, QStringLiteral("领取完成！"));
        QCOMPARE(count("B_MediZYBX", "BoolDone='1' and DoneOprName='李梅'"), 1);
        // A filing that was handed out drops out of the list, so it cannot be offered a second
        // time.
        QCOMPARE(w->ADOQuery->RecordCount(), 0);
    }

    void allowanceIsTypedReceivedAndPaidOut()
    {
        const QVariant e = entitlementWith("0", QString());
        ScriptedMessages msgs;
        {
            auto w = open<TfrmMediSYJT>();
            const int payable = w->cxGrid->ColumnByField("FeeShoudPay");
            QVERIFY(w->cxGrid->SetCellText(0, payable, "2400"));
            trigger(*w, "tbSave");
            QCOMPARE(msgs.count(), 0);
        }
        auto due = open<TfrmMediSYJTDone>();
        QCOMPARE(due->ADOQuery->RecordCount(), 1);
        QCOMPARE(due->FactSet->Active() ? due->FactSet->RecordCount() : 0, 0);
        // 2500 is more than the 2400 payable, while the other two are not positive. The three are
        // told apart only by text, so the test checks the warning caption and that no receipt was
        // written.
        for (const char* bad : {"0", "-5", "2500"}) {
            due->edtFee->setText(QString::fromLatin1(bad));
            trigger(*due, "tbInsert");
            QVERIFY(msgs.last().caption == QStringLiteral("警告"));
        }
        QCOMPARE(count("B_MediSYJT", "ShoudFact='Fact'"), 0);
        due->edtFee->setText("1500.00");
        trigger(*due, "tbInsert");
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(due->edtCurPay->text(), QStringLiteral("1500.00"));
        QCOMPARE(due->FactSet->RecordCount(), 1);

        // the payable total cannot go below what came in: refused, kept to be mended
        {
            auto w = open<TfrmMediSYJT>();
            // 1000 is below the 1500 already received, so the save has to refuse it.
            QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField("FeeShoudPay"), "1000"));
            // shown once the grid's write is over: another workstation can write meanwhile
            bool othersWrite = false;
            // The hook runs while the message is on display and tries a write from another
            // connection. It would fail if the grid's transaction were still open behind the box.
            // It refers to a local variable and is therefore removed right after the save.
            msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
            trigger(*w, "tbSave");
            msgs.onShown({});
            QCOMPARE(msgs.last().text, QStringLiteral("应付费用总计不能小于已到帐费用！"));
            QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
            QVERIFY(othersWrite);
            QVERIFY(w->cxGrid->HasHeldEdits());
        }
        QCOMPARE(MoneyFromVariant(GetValue("select FeeShoudPay from B_MediSYJT where Id=?", {e})), Decimal::fromInt(2400));

        due->edtFee->setText("900");
        trigger(*due, "tbInsert");
        // 1500 plus 900 fills the 2400, so the entitlement leaves the due list. With no current
        // row left, the receipt list is closed instead of showing old receipts.
        QCOMPARE(due->ADOQuery->RecordCount(), 0);
        QVERIFY(!due->FactSet->Active());

        auto ly = open<TfrmMediSYJTLY>();
        QCOMPARE(ly->ADOQuery->RecordCount(), 1);
        ly->edtDoneOprName->setText("李梅");
        trigger(*ly, "tbSave");
        QCOMPARE(msgs.last().text, QStringLiteral("没有计算实际应发，不能领取！"));
        // The days are only typed into the grid, without a save of their own; the computation has
        // to take them along. With the base of 4500 this gives 4500 * 128 / 30 = 19200.
        QVERIFY(ly->cxGrid->SetCellText(0, ly->cxGrid->ColumnByField("DayCount"), "128"));
        trigger(*ly, "tbComputer");
        QCOMPARE(ly->edtCurFact->text(), QStringLiteral("19200.00"));
        msgs.answer(IDOK);
        trigger(*ly, "tbSave");
        QCOMPARE(msgs.last().text, QStringLiteral("领取完成！"));
        QCOMPARE(count("B_MediSYJT", "BoolDone='1' and FactFeePay=19200"), 1);

        // the query lists it with its receipts once clicked
        auto q = std::make_unique<TfrmMediSYJTSearch>();
        q->Create();
        q->show();
        q->rbState[3]->setChecked(true);
        q->bbSearch->trigger();
        QCOMPARE(q->ADOQuery->RecordCount(), 1);
        QVERIFY(!q->FactSet->Active());
        // Emits the view's signal directly in place of a mouse click. The receipts are loaded by
        // this click and not by the search; the two rows are the 1500 and the 900.
        Q_EMIT q->cxGrid->View()->clicked(q->cxGrid->View()->model()->index(0, 0));
        QCOMPARE(q->FactSet->RecordCount(), 2);
    }
};

CORVANE_TEST_MAIN(TestMedicalWindows)
#include "test_medical_windows.moc"
