// The service charge windows headless: the keys open their windows, the
// client list's 收费 opens the charge dialog with the client's fields, the
// dialog registers a periodic charge, the catalogue dialog numbers its types
// and the person fee register submits and confirms.
#include "accounts/windows/fee_reg.h"
#include "accounts/windows/fee_reg_search.h"
#include "accounts/logic/fee_remit.h"
#include "accounts/windows/prs_fee_in_out.h"
#include "accounts/windows/prs_fee_up.h"
#include "accounts/windows/service_type_set.h"
#include "accounts/windows/unit_prs_fee_recv.h"
#include "forms/base/record_panel.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace modkeys;

namespace {

// QVERIFY2 returns only from this helper when a statement fails. The test is marked as failed, but
// its caller still runs on, so later mismatches may just follow from a row that was never
// inserted. The SetupRows object lives for exactly the one statement.
void exec(const QString& sql, const SqlParams& p = {}) { const SetupRows setup; QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql)); }
// Reads one value back as text. Queries join columns with || so that one comparison covers several
// of them; a null in any joined column makes the whole result null, which is why nullable columns
// go through coalesce further down.
QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }

}  // namespace

// Qt Test runs init and cleanup around every test function and every data row, so each test builds
// the rows it needs and may reuse IDs such as S002 or U0415. The unfiltered selects and counts
// rely on this, since they expect only the test's own rows.
class TestChargeWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Runs once, before the first test. The key test looks its windows up in this registry and the
    // charge test opens a dialog by class name, so the registration has to come before both.
    void initTestCase() { RegisterAllModuleWindows(); }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // OperatorInfo is global and cleanup does not restore it, so it is set again here for each
        // test, before any window is built.
        OperatorInfo.OprName = QStringLiteral("王会计");
        OperatorInfo.IfAdmin = QStringLiteral("1");
    }
    void cleanup()
    {
        // The runners installed by the tests capture their locals by reference. By now the test
        // function has returned and those locals are gone, so the runner is cleared before another
        // dialog could call it.
        SetDialogRunner({});
        // Released here and not left to the next init: assigning a new pointer there builds the
        // new database before the old one is destroyed, so two would exist at once.
        db.reset();
    }

    void keysOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("key");
        // One row per key, named after it, so a failure report names the key and the remaining
        // keys still run.
        for (const char* k : {"frmServiceTypeSet", "frmUnitPrsFeeRecv", "frmInvoiceCreate", "frmInvoiceSearch", "frmPrsFeeUpReg",
                              "frmPrsFeeUp", "frmPrsFeeUpSearch", "frmPrsFeeIn", "frmPrsFeeInEffect", "frmPrsFeeInOutSearch",
                              "frmUnitFeeRegSearch", "frmPrsFeeRegSearch", "frmUnitFeeRecvSearch", "frmPrsFeeRecvSearch"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void keysOpenTheirWindows()
    {
        QFETCH(QString, key);
        // The key leads to a window class name, and that name to the registered factory. Both
        // lookups are checked first because the next lines dereference their results.
        const ModuleKey* m = FindModuleKey(key);
        QVERIFY(m);
        const ModuleWindowClass* cls = ModuleWindows().find(m->windowClass);
        QVERIFY2(cls, qPrintable(m->windowClass));
        std::unique_ptr<TfrmBaseForm> form(cls->create(nullptr));
        form->Create();
        form->show();
        // Compared with an empty list, not just tested for emptiness, so that a failure prints
        // what the window lacks. The check needs the form after Create and show.
        QCOMPARE(MissingWindowContract(form.get(), *m), QStringList());
        form->hide();
    }

    void catalogueDialogNumbersItsTypes()
    {
        ScriptedMessages msgs;
        TfrmServiceTypeSet list;
        list.Create();
        list.show();
        QStringList seen;
        // The runner stands in for the modal loop and plays the user inside bbAddClick. It only
        // gathers what it saw: QCOMPARE returns without a value on failure, which does not fit a
        // lambda returning int, so the checks follow after the call.
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmServiceTypeSetMainten*>(d);
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("edtServiceName"));
            auto* standard = dlg->findChild<QLineEdit*>(QStringLiteral("edtStandard"));
            name->setText(QStringLiteral("档案"));
            // Saved with a name but no standard. This must end in the message and use up no
            // number, since the next save is expected to get S001.
            dlg->bbSaveClick();
            seen << msgs.last().text;
            standard->setText(QStringLiteral("45"));
            dlg->findChild<QCheckBox*>(QStringLiteral("chkCycle"))->setChecked(true);
            dlg->bbSaveClick();
            // a new type leaves the dialog open, name and standard cleared
            seen << name->text() + QLatin1Char('|') + standard->text() + QLatin1Char('|')
                        + QString::number(dlg->findChild<QCheckBox*>(QStringLiteral("chkCycle"))->isChecked());
            name->setText(QStringLiteral("培训"));
            // A standard of 0 is accepted, unlike an empty one. The cycle box is still ticked from
            // the first type, because only name and standard are cleared.
            standard->setText(QStringLiteral("0"));
            dlg->bbSaveClick();
            // The dialog closes as rejected although two types were saved from within it. The list
            // is still expected to show both, so its refresh must not depend on an accepted
            // result.
            return int(QDialog::Rejected);
        });
        list.bbAddClick();
        QCOMPARE(seen, QStringList({"收费标准不能为空!", "||1"}));
        QCOMPARE(text(QStringLiteral("select ServiceID||ServiceName||BoolCycle from D_Service order by ServiceID limit 1")),
                 QStringLiteral("S001档案1"));
        QCOMPARE(text(QStringLiteral("select ServiceID||ServiceName from D_Service where ServiceID='S002'")), QStringLiteral("S002培训"));
        QCOMPARE(list.ADOQuery->RecordCount(), 2);
    }

    void clientListOpensTheChargeDialog()
    {
        exec(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard,BoolCycle,InvoiceType) values "
                            "('S002','档案',45,'1','档案')"));
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,CustomType) values ('U0415','华东机械','正常','劳务派遣')"));
        // Three people in the unit; this head count is one factor of the fee worked out below.
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID) values (?,?,'U0415')"),
                 {QStringLiteral("P%1").arg(i), QStringLiteral("员工%1").arg(i)});
        // The service is charged up to 202508, so the next charge has to start at 202509.
        exec(QStringLiteral("insert into E_UnitService (UnitID,ServiceID,ServiceName,state,Standard,LastEndMonth) values "
                            "('U0415','S002','档案','正常',45,'202508')"));
        ScriptedMessages msgs;
        bool ran = false;
        QStringList seen;
        // The early Rejected returns make the outer comparison with Accepted fail, and ran tells a
        // dialog that was never opened from one that was refused.
        SetDialogRunner([&](QDialog* d) {
            ran = true;
            auto* dlg = qobject_cast<TfrmUnitFeeReg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->show();
            seen << dlg->edtUnitID->text() << dlg->edtCustomType->text();
            // The button takes the current service row into the fee grid, so a row must be current
            // first. The row count is checked before a cell of row 0 is touched.
            dlg->cxGridService->setCurrentCell(0, 0);
            dlg->btnSelected->click();
            if (dlg->cxGridFee->rowCount() != 1)
                return int(QDialog::Rejected);
            // With the end month 202512 the charge covers 202509 to 202512, which is 4 months. 4
            // months x 3 people x 45 gives the 540.00 expected below.
            dlg->cxGridFee->item(0, 4)->setText(QStringLiteral("202512"));
            dlg->btnComputer->click();
            seen << dlg->edtTotalFee->text() << QString::number(dlg->cxGridPrs->rowCount());
            // Replies are queued before the click, because the messages come up while the click is
            // still being handled.
            msgs.answer(IDOK);
            dlg->btnsave->click();
            seen << msgs.last().text;
            return int(QDialog::Accepted);
        });
        // The map fills the dialog's edits by object name before it runs, which is how the runner
        // can read the unit ID and custom type at once. The last argument is the text told when
        // the class is not registered.
        QCOMPARE(ExecRegisteredDialog(QStringLiteral("TfrmUnitFeeReg"), nullptr,
                                      {{QStringLiteral("edtUnitID"), QStringLiteral("U0415")},
                                       {QStringLiteral("edtUnitName"), QStringLiteral("华东机械")},
                                       {QStringLiteral("edtCustomType"), QStringLiteral("劳务派遣")}},
                                      QStringLiteral("单位收费登记窗口仍在建设中。")),
                 int(QDialog::Accepted));
        QVERIFY(ran);
        QCOMPARE(seen, QStringList({"U0415", "劳务派遣", "540.00", "3", "保存成功！"}));
        QCOMPARE(text(QStringLiteral("select Counts||'/'||PrsCounts||'/'||StartMonth from B_UnitServiceFee")), QStringLiteral("4/3/202509"));
        // A unit charge also writes one row per person, marked '0' in BoolPersonal to tell it from
        // a charge the person pays.
        QCOMPARE(text(QStringLiteral("select count(*) from B_PrsServiceFee where BoolPersonal='0'")), QStringLiteral("3"));
        // a class not registered says so
        QCOMPARE(ExecRegisteredDialog(QStringLiteral("TfrmNoSuchWindow"), nullptr, {}, QStringLiteral("收费登记窗口仍在建设中。")), -1);
        QCOMPARE(msgs.last().text, QStringLiteral("收费登记窗口仍在建设中。"));
    }

    // Choosing a payer shows the client's or the person's details, the other
    // panel hidden.
    // 终止 reads the services again: a 收费标准 typed for them is settled
    // first. Refused, the refusal is told once and nothing is stopped; saved,
    // the standard is written and the service stopped.
    void stoppingAServiceSettlesTheTypedStandardFirst()
    {
        exec(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard,BoolCycle,InvoiceType) values "
                            "('S002','档案',45,'1','档案')"));
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,CustomType) values ('U0415','华东机械','正常','劳务派遣')"));
        exec(QStringLiteral("insert into E_UnitService (UnitID,ServiceID,ServiceName,state,Standard,LastEndMonth) values "
                            "('U0415','S002','档案','正常',45,'202508')"));
        ScriptedMessages msgs;
        TfrmUnitFeeRegSearch w;
        w.Create();
        w.show();
        w.bbSearchClick();
        QCOMPARE(w.ADOQueryService->rowCount(), 1);
        const int standard = w.cxGridService->ColumnByField(QStringLiteral("Standard"));
        w.cxGridService->SetCurrentRow(0);
        // The cell itself takes 1e3; the refusal comes only when the held edit is to be stored.
        QVERIFY(w.cxGridService->SetCellText(0, standard, QStringLiteral("1e3")));
        msgs.answer(IDYES);   // 当前更改是否保存？
        w.tbStopClick();
        // Exactly two messages: the save question and the refusal. A third would mean that the
        // refusal was told twice or that the stop question was still asked.
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        QVERIFY2(msgs.last().text.contains(QStringLiteral("收费标准")), qPrintable(msgs.last().text));
        QVERIFY(w.cxGridService->HasHeldEdits());
        QCOMPARE(text(QStringLiteral("select state from E_UnitService")), QStringLiteral("正常"));
        // Compared through Decimal with two places, so the result does not hang on whether the
        // database returns 45 or 45.0.
        QCOMPARE(Decimal::fromVariant(GetValue(QStringLiteral("select Standard from E_UnitService"))).toString(2),
                 QStringLiteral("45.00"));

        msgs.clear();
        QVERIFY(w.cxGridService->SetCellText(0, standard, QStringLiteral("60")));
        msgs.answer(IDYES);   // 当前更改是否保存？
        // Replies are used in the order queued: the save question comes first, the stop question
        // after it.
        msgs.answer(IDOK);    // 确定要终止此服务吗？
        w.tbStopClick();
        QCOMPARE(msgs.last().text, QStringLiteral("确定要终止此服务吗？"));
        QVERIFY(!w.cxGridService->HasHeldEdits());
        QCOMPARE(Decimal::fromVariant(GetValue(QStringLiteral("select Standard from E_UnitService"))).toString(2),
                 QStringLiteral("60.00"));
        QCOMPARE(text(QStringLiteral("select state from E_UnitService")), QStringLiteral("终止"));
    }

    void collectionShowsThePayersDetails()
    {
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,LegalPrsName,RegFund,ChargeBy) values "
                            "('U0416','华南电子','正常','李明','工商银行','张专员')"));
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,PrsCode,Sex,ArchManage) values "
                            "('P0416','赵六','U0416','110101199001011234','男','1')"));
        // The fee rows carry only ID and name, so the other details expected in the panels must be
        // looked up in E_UnitInfo and E_UnitPerson.
        exec(QStringLiteral("insert into B_UnitServiceFee (UnitID,UnitName,boolRecv,ShouldRecv) values ('U0416','华南电子','0',90)"));
        exec(QStringLiteral("insert into B_PrsServiceFee (PrsID,PrsName,boolPersonal,boolRecv,ShouldRecv) values ('P0416','赵六','1','0',30)"));
        TfrmUnitPrsFeeRecv w;
        w.Create();
        w.show();
        QVERIFY(w.pnlUnit->isHidden() && w.pnlPrs->isHidden());
        // Units and persons share one payer list, with either kind of ID in UnitPrsID. The row is
        // searched for so that the test does not depend on the list's order.
        auto rowOf = [&](const QString& id) {
            for (int r = 0; r < w.ADOQueryPayer->RecordCount(); ++r)
                if (w.ADOQueryPayer->Value(r, QStringLiteral("UnitPrsID")).toString() == id)
                    return r;
            return -1;
        };
        w.cxGridPayerClick(rowOf(QStringLiteral("U0416")));
        QVERIFY(!w.pnlUnit->isHidden() && w.pnlPrs->isHidden());
        QCOMPARE(QStringList({w.pnlUnit->Text(QStringLiteral("UnitName")), w.pnlUnit->Text(QStringLiteral("LegalPrsName")),
                              w.pnlUnit->Text(QStringLiteral("RegFund")), w.pnlUnit->Text(QStringLiteral("ChargeBy"))}),
                 QStringList({"华南电子", "李明", "工商银行", "张专员"}));
        w.cxGridPayerClick(rowOf(QStringLiteral("P0416")));
        QVERIFY(w.pnlUnit->isHidden() && !w.pnlPrs->isHidden());
        QCOMPARE(QStringList({w.pnlPrs->Text(QStringLiteral("PrsName")), w.pnlPrs->Text(QStringLiteral("PrsCode")),
                              w.pnlPrs->Text(QStringLiteral("ArchManage"))}),
                 QStringList({"赵六", "110101199001011234", "是"}));
    }

    // 个人费用上缴: the 未成功 marks typed in list N1's rows belong to N1.
    // Another list chosen asks: 是 stores them through the list's checks and
    // shows N2; a mark the checks refuse keeps N1 chosen and shown with the
    // marks held, and 上缴完成 then refuses with the reason, completing no
    // list (another service chosen likewise); mended, 上缴完成 completes N1
    // (the list shown) with its marks, never N2.
    void remittanceMarksStayWithTheListShown_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("stored") << QStringLiteral("卡号错误");
        // 51 characters, one more than the 50 the check allows.
        QTest::newRow("refused") << QString(51, QChar(0x51bb));
    }
    void remittanceMarksStayWithTheListShown()
    {
        QFETCH(QString, reason);
        exec(QStringLiteral("insert into D_Service (ServiceID,ServiceName,BoolNeedUp) values ('S007','医保代缴','1'),"
                            "('S008','养老代缴','1')"));
        QList<QVariant> ids;
        for (int i = 1; i <= 4; ++i) {
            exec(QStringLiteral("insert into B_PrsServiceFee (PrsID,PrsName,ServiceID,ServiceName,BoolNeedUp,BoolRecv,FactRecv,"
                                "ShouldRecv,BoolPersonal) values (?,?,'S007','医保代缴','1','1',212.50,212.50,'1')"),
                 {QStringLiteral("P%1").arg(i), QStringLiteral("员工%1").arg(i)});
            // Picks up the key just generated. The first two IDs go into list N1 and the last two
            // into N2.
            ids << GetValue(QStringLiteral("select max(ID) from B_PrsServiceFee"));
        }
        feeremit::ListMade n1, n2;
        QVERIFY(feeremit::MakeList(QStringLiteral("S007"), QStringLiteral("医保代缴"), ids.mid(0, 2), &n1).ok);
        QVERIFY(feeremit::MakeList(QStringLiteral("S007"), QStringLiteral("医保代缴"), ids.mid(2, 2), &n2).ok);
        const auto open = [](const QString& upCode) {
            return text(QStringLiteral("select coalesce(boolUp,'0') from B_UpFeeList where UpCode=?"), {upCode}) == QLatin1String("0");
        };
        const auto marks = [&] {
            return text(QStringLiteral("select coalesce(BoolUpNoSucceed,'0')||'/'||coalesce(UpNoSucceedReason,'') from "
                                       "B_PrsServiceFee where ID=?"),
                        {ids[0]});
        };
        ScriptedMessages msgs;
        TfrmPrsFeeUp w;
        w.Create();
        w.show();
        w.cmbService->setCurrentIndex(0);
        QCOMPARE(w.cmbUpCode->count(), 2);
        w.cmbUpCode->setCurrentIndex(w.cmbUpCode->findText(n1.upCode));
        QCOMPARE(w.ADOQuery->RecordCount(), 2);
        const int row = w.ADOQuery->Locate(QStringLiteral("ID"), ids[0]);
        QVERIFY(w.cxGrid->SetCellText(row, w.cxGrid->ColumnByField(QStringLiteral("BoolUpNoSucceed")), QStringLiteral("1")));
        QVERIFY(w.cxGrid->SetCellText(row, w.cxGrid->ColumnByField(QStringLiteral("UpNoSucceedReason")), reason));
        msgs.answer(IDYES);   // 当前更改是否保存？
        w.cmbUpCode->setCurrentIndex(w.cmbUpCode->findText(n2.upCode));
        QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
        // The short reason ends here: one question, marks written to N1 and N2 shown. Both lists
        // stay open, since storing marks does not complete a list.
        if (reason.size() < 51) {
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(marks(), QStringLiteral("1/卡号错误"));
            QVERIFY(!w.cxGrid->HasHeldEdits());
            QCOMPARE(w.ShownList(), n2.upCode);
            QCOMPARE(w.ADOQuery->Value(0, QStringLiteral("UpCode")).toString(), n2.upCode);
            QVERIFY(open(n1.upCode) && open(n2.upCode));
            return;
        }
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("未成功原因的内容超过 50 个字符"));
        // The combo box, ShownList and the rows' own UpCode must all name N1; if they drifted
        // apart, marks could be stored under the wrong list.
        QCOMPARE(w.cmbUpCode->currentText(), n1.upCode);
        QCOMPARE(w.ShownList(), n1.upCode);
        QCOMPARE(w.ADOQuery->Value(0, QStringLiteral("UpCode")).toString(), n1.upCode);
        QVERIFY(w.cxGrid->HasHeldEdits());
        // The tick was valid on its own, yet it is not written either: a row with a refused reason
        // is stored not at all.
        QCOMPARE(marks(), QStringLiteral("0/"));
        // another service chosen closes the list: refused alike, 上缴费用 goes back
        msgs.clear();
        msgs.answer(IDYES);
        w.cmbService->setCurrentIndex(1);
        // Putting the old service back must not ask the save question again, so the count stays at
        // two.
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(w.cmbService->currentIndex(), 0);
        QCOMPARE(w.ServiceID(), QStringLiteral("S007"));
        QCOMPARE(w.cmbUpCode->currentText(), n1.upCode);
        QCOMPARE(w.ADOQuery->RecordCount(), 2);
        QVERIFY(w.cxGrid->HasHeldEdits());

        // 上缴完成 refuses with the reason and completes nothing
        msgs.clear();
        msgs.answer(IDOK);   // 确定要生成已经完成，并填写正确吗？
        w.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("未成功原因的内容超过 50 个字符"));
        QVERIFY(open(n1.upCode) && open(n2.upCode));
        QVERIFY(w.cxGrid->HasHeldEdits());

        // mended: N1 completed with its marks, N2 still open
        QVERIFY(w.cxGrid->SetCellText(row, w.cxGrid->ColumnByField(QStringLiteral("UpNoSucceedReason")), QStringLiteral("卡号错误")));
        msgs.clear();
        msgs.answer(IDOK);
        w.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("上报完成！"));
        QVERIFY(!open(n1.upCode));
        QVERIFY(open(n2.upCode));
        // Only the reason was typed again. The tick comes from the first edit, held through all
        // three refusals.
        QCOMPARE(marks(), QStringLiteral("1/卡号错误"));
        QVERIFY(!w.cxGrid->HasHeldEdits());
        QCOMPARE(w.cmbUpCode->count(), 1);
    }

    void personFeeSubmittedAndConfirmed()
    {
        exec(QStringLiteral("insert into B_PrsFeeInOut (PrsID,PrsName,FeeType,FeeIn) values ('P1','员工1','补缴',330)"));
        ScriptedMessages msgs;
        // The register shows the fee until it is submitted. The second window is created only
        // after that, so its first load already finds the row.
        TfrmPrsFeeInOut reg;
        reg.Create();
        reg.show();
        QCOMPARE(reg.ADOQuery->RecordCount(), 1);
        msgs.answer(IDOK);
        reg.bbEffectClick();
        QCOMPARE(reg.ADOQuery->RecordCount(), 0);
        TfrmPrsFeeInOutEffect effect;
        effect.Create();
        effect.show();
        QCOMPARE(effect.ADOQuery->RecordCount(), 1);
        msgs.answer(IDOK);
        effect.bbEffectClick();
        QCOMPARE(effect.ADOQuery->RecordCount(), 0);
        // Reads 11 only if both steps set their flag; a null in either column would make the
        // joined text null.
        QCOMPARE(text(QStringLiteral("select boolSubmit||boolEffect from B_PrsFeeInOut")), QStringLiteral("11"));
    }
};

// The .moc include after this is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object code would be missing at link time.
CORVANE_TEST_MAIN(TestChargeWindows)
#include "test_charge_windows.moc"
