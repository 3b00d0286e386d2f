/*
 * Tests the two places where contribution bases are set: the batch update of one kind's base for
 * its insured persons, and the list of base limits and rates. Both are run through their logic
 * functions with tables of input, and through the windows with scripted message answers. Each test
 * gets a fresh database, while the operator's DataLevel and the dialog runner are global and are
 * put back after each test.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/base_limits.h"
#include "insurance/logic/base_update.h"
#include "insurance/windows/insure_change_basic_pl.h"
#include "insurance/windows/jfjx.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
QString value(const QString& sql, const SqlParams& params = {})
{
    return GetFieldValue(sql, params, QStringLiteral("<none>"));
}
}  // namespace

class TestBaseSettings : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    QString savedLevel;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // Taken before the test body runs, because a test may overwrite the global level.
        savedLevel = OperatorInfo.DataLevel;
    }
    void cleanup()
    {
        OperatorInfo.DataLevel = savedLevel;
        // The limits test installs a runner and does not remove it itself; clearing it here also
        // covers an early exit on a failed check.
        SetDialogRunner({});
        db.reset();
    }

    // ---- batch base update ----

    void baseReachesOnlyInsuredPersonsOfTheKind()
    {
        // Three persons have boolA02 set: P1, P3 and P4. P2 does not, and the null boolA01 of P4
        // must not matter for an A02 update.
        QVERIFY(SetupExec("insert into E_UnitPerson (PrsID,UnitID,PrsState,boolA01,A01Basic,boolA02,A02Basic) values "
                           "('P1','U1','在职','1',3000,'1',3000),('P2','U2','离职','1',3000,'0',3000),"
                           "('P3','U1','在职','0',3000,'1',3000),('P4','U1','在职',null,3000,'1',3000)"));
        // Only the second position is 1, which allows A02 alone.
        OperatorInfo.DataLevel = QStringLiteral("010000");
        ScriptedMessages msgs;
        auto* w = NewForm<TfrmInsureChangeBasicPL>();
        w->show();
        w->ApplyAllowedKinds();
        QVERIFY(w->rbType[0]->isHidden());   // A01 is not the operator's
        QVERIFY(!w->rbType[1]->isHidden());
        // With A01 hidden, the window has to move to the first kind that is allowed.
        QCOMPARE(w->edtInsureType->text(), QStringLiteral("A02"));

        w->edtNewBasic->setText("-5");
        w->bbOK->trigger();
        QCOMPARE(msgs.count(), 1);   // refused before the question
        // a number of more digits than an amount holds is named by range
        w->edtNewBasic->setText("12345678901234567890");
        w->bbOK->trigger();
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("新基数的值'12345678901234567890'超出范围（最多 16 位整数）"));
        w->edtNewBasic->setText("abc");
        w->bbOK->trigger();
        QCOMPARE(msgs.count(), 3);
        QCOMPARE(msgs.last().text, QStringLiteral("新基数必须是不小于0的数字！"));
        w->edtNewBasic->setText("4100");
        // Only the valid base reaches the question, so this is the first answer queued.
        msgs.answer(IDYES);
        w->bbOK->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("更新完成，请进入台帐查看"));
        QCOMPARE(value("select count(*) from E_UnitPerson where A02Basic=4100"), QStringLiteral("3"));
        // P2 had the same 3000 but no A02 insurance, so it is passed over.
        QCOMPARE(value("select A02Basic from E_UnitPerson where PrsID='P2'").toDouble(), 3000.0);
        // All four persons keep their A01 base: the update touches the column of the chosen kind
        // only.
        QCOMPARE(value("select count(*) from E_UnitPerson where A01Basic=3000"), QStringLiteral("4"));
        w->Close();
    }

    void baseInputIsChecked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("outcome");
        QTest::newRow("blank") << "A01" << " " << int(BaseUpdateOutcome::Blank);
        QTest::newRow("letters") << "A01" << "4千" << int(BaseUpdateOutcome::NotNumber);
        QTest::newRow("negative") << "A01" << "-1" << int(BaseUpdateOutcome::Negative);
        // 3000.005 would need rounding to fit two decimals, and it is refused instead.
        QTest::newRow("three decimals") << "A03" << "3000.005" << int(BaseUpdateOutcome::TooManyDecimals);
        // The number is fine here, so the refusal can only come from the kind.
        QTest::newRow("no kind") << "A07" << "4100" << int(BaseUpdateOutcome::BadKind);
        QTest::newRow("fine") << "A03" << "4100.5" << int(BaseUpdateOutcome::Done);
        // a pasted identity number: too large for the base column
        QTest::newRow("18 digits") << "A03" << "123456789012345678" << int(BaseUpdateOutcome::TooLarge);
        // One digit more than the 16 before the decimal point that the message allows.
        QTest::newRow("17 digits") << "A03" << "12345678901234567" << int(BaseUpdateOutcome::TooLarge);
        // digits too many to be read exactly are out of range all the same
        QTest::newRow("19 digits") << "A03" << "9999999999999999.995" << int(BaseUpdateOutcome::TooLarge);
        QTest::newRow("20 digits") << "A03" << "12345678901234567890" << int(BaseUpdateOutcome::TooLarge);
        // Too long and negative at once: the sign decides the outcome, not the size.
        QTest::newRow("20 digits below 0") << "A03" << "-12345678901234567890" << int(BaseUpdateOutcome::Negative);
        QTest::newRow("abc") << "A03" << "abc" << int(BaseUpdateOutcome::NotNumber);
        // Too long and not a number: the letter decides, so the clerk is not told about a range.
        QTest::newRow("20 digits and a letter") << "A03" << "12345678901234567890x" << int(BaseUpdateOutcome::NotNumber);
    }
    void baseInputIsChecked()
    {
        QFETCH(QString, kind);
        QFETCH(QString, base);
        QFETCH(int, outcome);
        // The person has both kinds, so an update that reached the wrong column would show in the
        // other base.
        QVERIFY(SetupExec("insert into E_UnitPerson (PrsID,boolA01,A01Basic,boolA03,A03Basic) values ('P1','1',3000,'1',3000)"));
        QCOMPARE(int(UpdateKindBase(kind, base)), outcome);
        // Only the "fine" row changes anything, from 3000 to 4100.5; every refused input must
        // leave the base alone.
        const double expected = outcome == int(BaseUpdateOutcome::Done) ? 4100.5 : 3000.0;
        QCOMPARE(value("select A03Basic from E_UnitPerson").toDouble(), expected);
        QCOMPARE(value("select A01Basic from E_UnitPerson").toDouble(), 3000.0);
        if (outcome == int(BaseUpdateOutcome::TooLarge))
            QCOMPARE(KindBaseTooLarge(kind, base), QString("新基数的值'%1'超出范围（最多 16 位整数）").arg(base));
    }

    // ---- base limits ----

    void averageWageFillsPensionAndInjuryLimits_data()
    {
        // The lower limit is 60 % of the average wage and the upper 300 %: 4200 gives 2520.00 and
        // 12600.00, 5000 gives 3000.00 and 15000.00.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("wage");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::newRow("work injury") << "工伤保险" << "4200" << "2520.00" << "12600.00";
        QTest::newRow("pension") << "养老保险" << "5000" << "3000.00" << "15000.00";
        QTest::newRow("medical keeps typed") << "医疗保险" << "5000" << "1" << "2";
        QTest::newRow("no number keeps typed") << "养老保险" << "abc" << "1" << "2";
    }
    void averageWageFillsPensionAndInjuryLimits()
    {
        QFETCH(QString, kind);
        QFETCH(QString, wage);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        auto* dlg = NewForm<TfrmFJXADD>();
        dlg->edtbx->setCurrentText(kind);
        // The 1 and 2 are typed first, so a kind or wage that fills nothing in can be told by
        // their still being there.
        dlg->edtxx->setText("1");
        dlg->edtsx->setText("2");
        dlg->edtsp->setText(wage);
        // Called directly, in place of the focus leaving the wage field.
        dlg->edtspExit();
        QCOMPARE(dlg->edtxx->text(), lower);
        QCOMPARE(dlg->edtsx->text(), upper);
        delete dlg;
    }

    // Each row fills in what the row before was refused for, so the messages show the order of the
    // checks: rate, limits, kind, wage, then whether the rate is a number.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("wage");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("unitRate");
        QTest::addColumn<QString>("message");
        QTest::newRow("no rate first") << "" << "" << "" << "" << "缴费比例不能为空!";
        QTest::newRow("no limit") << "" << "" << "" << "16" << "上下限不能为空!";
        // One limit is enough to pass the limits check: only the lower one is filled here.
        QTest::newRow("no kind") << "" << "" << "100" << "16" << "请选择保险!";
        QTest::newRow("no wage") << "养老保险" << "" << "100" << "16" << "请填写社平工资!";
        QTest::newRow("rate abc") << "养老保险" << "5000" << "100" << "abc" << "“abc”不是数字，请重新输入！";
        QTest::newRow("saved") << "养老保险" << "5000" << "100" << "16" << "";
    }
    void saveChecksInOrder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, wage);
        QFETCH(QString, lower);
        QFETCH(QString, unitRate);
        QFETCH(QString, message);
        // The upper limit is left empty in each row, which the check on sx below relies on.
        const BaseLimitOutcome o = SaveBaseLimit({QString(), kind, wage, lower, QString(), unitRate, QString()});
        // A successful save has an empty message, and the checks below use that to tell saved from
        // refused.
        QCOMPARE(BaseLimitMessage(o, unitRate), message);
        QCOMPARE(value("select count(*) from D_insurerate"), message.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
        if (message.isEmpty()) {
            // The kind is chosen by its Chinese name but stored as a word: 养老保险 becomes Aged.
            QCOMPARE(value("select InsureWord from D_insurerate"), QStringLiteral("Aged"));
            QCOMPARE(value("select sx from D_insurerate").toDouble(), 0.0);   // empty written as 0
        }
    }

    // Add mode stays open for the next row; edit mode writes by ID and closes.
    void limitsListAddsAndEdits()
    {
        ScriptedMessages msgs;
        auto* list = NewForm<TfrmJFJX>();
        list->show();
        // One runner serves both dialogs and tells them apart by the window title.
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmFJXADD*>(d);
            if (dlg->windowTitle() == QStringLiteral("添加")) {
                // The second round works on the same dialog object, which is possible only because
                // saving in add mode does not close it.
                for (int i = 0; i < 2; ++i) {
                    dlg->edtbx->setCurrentText(QStringLiteral("工伤保险"));
                    dlg->edtsp->setText("4200");
                    dlg->edtspExit();
                    dlg->edtunit->setText("0.5");
                    dlg->btnsave->click();
                }
            } else {
                // Editing must lock the kind and show the stored wage. If not, the dialog is left
                // without saving and the limit checks after the edit fail.
                if (dlg->edtbx->isEnabled() || dlg->edtsp->text() != "4200.00")
                    return int(QDialog::Rejected);
                // A cleared lower limit is saved as 0, which is checked further down.
                dlg->edtxx->clear();
                dlg->edtsx->setText("13000");
                dlg->btnsave->click();
            }
            return dlg->result();
        });
        list->bbAdd->trigger();
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(list->ADOQuery->RecordCount(), 2);   // two rows for one word
        // The lower limit was never typed: 2520 is 60 % of 4200, filled in by edtspExit.
        QCOMPARE(value("select min(xx) from D_insurerate").toDouble(), 2520.0);
        list->cxGrid->SetCurrentRow(0);
        list->bbEdit->trigger();
        // xx holds the lower limit and sx the upper one. The first row of the grid is expected to
        // be the one with the lowest ID.
        QCOMPARE(value("select xx from D_insurerate where ID=(select min(ID) from D_insurerate)").toDouble(), 0.0);
        QCOMPARE(value("select sx from D_insurerate where ID=(select min(ID) from D_insurerate)").toDouble(), 13000.0);
        list->Close();
    }
};

CORVANE_TEST_MAIN(TestBaseSettings)
#include "test_base_settings.moc"
