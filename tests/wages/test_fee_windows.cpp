// The approval, reversal and management-fee windows, headless: choosing a
// client and a list, approving and taking back with their messages,
// generating and posting a month's fee, and the keys that open them.
#include "accounts/windows/unit_month_fee.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "posting_fixture.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell_login.h"
#include "test_support.h"
#include "wages/windows/cs_update.h"
#include "wages/windows/gz_no.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>

using namespace postfix;

namespace {

// The caller owns the window through the returned pointer, so it is destroyed when the test's
// scope ends, even when a failed check returns early. The tests declare their ScriptedMessages
// before they call this; locals go in reverse order, so the message script outlives every window
// opened after it.
template <class T>
std::unique_ptr<T> open()
{
    std::unique_ptr<T> w(NewForm<T>());
    w->show();
    return w;
}

}  // namespace

// Each test drives the real windows by calling their click handlers and then checks three things:
// the messages shown, the grids, and the rows in the database. Every test function, and every data
// row of one, runs between its own init and cleanup, so no test sees rows left by another. That is
// why many queries below count or read a table without naming a client.
class TestFeeWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Declared after db, so it is destroyed first even without cleanup, the same order that
    // cleanup keeps.
    std::unique_ptr<TempProgramFolder> folder;

private Q_SLOTS:
    // Qt Test runs this once, before the first init. The module windows are registered here
    // because the last test opens its windows by key rather than by type.
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        folder = std::make_unique<TempProgramFolder>();
        world();
    }
    // Qt Test calls this after a failed test too. By then the test's locals are gone, so its
    // windows have closed before the folder and the database go.
    void cleanup()
    {
        folder.reset();
        db.reset();
    }

    void approveAndTakeBack()
    {
        ScriptedMessages msgs;
        auto w = open<TfrmCSupdate>();
        QCOMPARE(w->dxBarButton1->text(), QStringLiteral("审核通过(&J)"));
        // No client is chosen yet, so the click must stop at a message asking for one.
        w->dxBarButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
        // The handler is called directly with a row number, and Locate finds that row by UnitID,
        // so the test does not depend on how the client list is sorted.
        w->cxGridUnitCellClick(w->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), U));
        QCOMPARE(w->edtUnitID->text(), U);
        QVERIFY(w->cxGridDBTableView3->ColumnByField(QStringLiteral("Remark")) >= 0);
        // every person but the one removed as a whole, a negative wage too
        QCOMPARE(w->ADOQueryliu->RecordCount(), 4);
        QCOMPARE(w->cxPageControl1->tabText(w->cxPageControl1->count() - 1), QStringLiteral("基数变更"));
        // The answer is set before the click because the question is put and answered inside the
        // handler; there is no chance to reply afterwards.
        msgs.answer(IDYES);
        w->dxBarButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("审核成功！"));
        // All three marks are set by the approval, and the reversal below must clear all three
        // again, "111" to "000".
        QCOMPARE(marks(), QStringLiteral("111"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where FeeName='计划应收单位202505费用'")), 1);

        // Opened only after the approval is stored, so that there is an approved list for this
        // client to take back.
        auto no = open<TfrmGZNO>();
        no->cxGridUnitCellClick(no->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), U));
        QCOMPARE(no->ADOQueryGZ->RecordCount(), 1);
        msgs.answer(IDNO);
        no->barfanjizhClick();
        // After 否 the question itself is still the last message, which shows that no success
        // message followed it. The marks checked next must be untouched.
        QCOMPARE(msgs.last().text, QStringLiteral("确定要反审核吗？"));
        QCOMPARE(marks(), QStringLiteral("111"));
        msgs.answer(IDYES);
        no->barfanjizhClick();
        QCOMPARE(msgs.last().text, QStringLiteral("反审核成功！"));
        QCOMPARE(marks(), QStringLiteral("000"));
        // The client is not clicked again, so the empty list shows that the reversal itself
        // refreshed the grid.
        QCOMPARE(no->ADOQueryGZ->RecordCount(), 0);
    }

    void aMonthFeeGeneratedAndPosted()
    {
        ScriptedMessages msgs;
        auto w = open<TfrmUnitMonthFee>();
        // The month is typed before the client is clicked, and each fee test keeps this order, so
        // whatever the click loads is for 202607.
        w->edtTheMonth->setText(QStringLiteral("202607"));
        QVERIFY(w->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), U) >= 0);
        w->cxGridUnitListCellClick(w->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), U));
        // Posting before any fee has been generated must be refused with a message; the same call
        // succeeds further down once 生成 has made a row.
        w->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前没有选择列表，不能继续！"));
        w->bbCreateClick();
        QCOMPARE(msgs.last().text, QStringLiteral("生成完毕！"));
        QCOMPARE(w->ADOQueryList->RecordCount(), 1);
        msgs.answer(IDYES);
        w->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("记账成功！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthFee where boolSubmit='1'")), 1);

        // The reversal window starts from what the posting above stored: the count of submitted
        // rows goes from 1 back to 0.
        auto no = open<TfrmUnitMonthFeeNo>();
        no->edtTheMonth->setText(QStringLiteral("202607"));
        no->cxGridUnitListCellClick(no->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), U));
        msgs.answer(IDYES);
        no->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("反记账成功！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthFee where boolSubmit='1'")), 0);
    }

    // 保存 stores a typed amount or count in any plain form as the number it
    // is; a text the save refuses is named with the field and kept held, and
    // 计算 and 记账 do not go on over it.
    void typedFeesAreStoredByTheSave()
    {
        ScriptedMessages msgs;
        auto w = open<TfrmUnitMonthFee>();
        w->edtTheMonth->setText(QStringLiteral("202607"));
        w->cxGridUnitListCellClick(w->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), U));
        w->bbCreateClick();
        QCOMPARE(w->ADOQueryList->RecordCount(), 1);
        // All cases edit the same row one after another, each overwriting the last. The order
        // matters: "-0" is the last ManageFee case and leaves 0.00, the value the refused "1e3" is
        // later checked against.
        const struct {
            const char* field;
            const char* typed;
            const char* stored;
        } cases[] = {{"ManageFee", "1000.", "1000.00"}, {"ManageFee", "+1000", "1000.00"}, {"ManageFee", ".5", "0.50"},
                     {"ManageFee", "-0", "0.00"},       {"PrsCount", "3.", "3"},           {"TotalFee", "+12.5", "12.50"}};
        for (const auto& c : cases) {
            // Cleared for each case, so that a count of 0 means this very save was silent.
            msgs.clear();
            const QString field = QLatin1String(c.field);
            QVERIFY(w->cxGridList->SetCellText(0, w->cxGridList->ColumnByField(field), QLatin1String(c.typed)));
            w->bbSaveClick();
            QCOMPARE(msgs.count(), 0);
            QVERIFY(!w->cxGridList->HasHeldEdits());
            // The column name is put into the text because a bound parameter can stand only for a
            // value. No where clause is needed, as the table holds a single row.
            const QVariant v = GetValue(QStringLiteral("select %1 from B_UnitMonthFee").arg(field));
            // The count is compared as it is stored, "3." giving "3". Amounts are first brought to
            // two decimals, so ".5" is compared as "0.50" however the database returns it.
            QCOMPARE(field == QLatin1String("PrsCount") ? v.toString() : MoneyFromVariant(v).toString(2), QLatin1String(c.stored));
        }
        msgs.clear();
        QVERIFY(w->cxGridList->SetCellText(0, w->cxGridList->ColumnByField(QStringLiteral("ManageFee")), QStringLiteral("1e3")));
        w->bbSaveClick();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：管理费/人“1e3”不是有效的数字"));
        QVERIFY(w->cxGridList->HasHeldEdits());
        QCOMPARE(MoneyFromVariant(GetValue(QStringLiteral("select ManageFee from B_UnitMonthFee"))).toString(2), QStringLiteral("0.00"));
        w->bbComputerClick();   // refused again, and nothing computed over the held edit
        QCOMPARE(msgs.count(), 2);
        QVERIFY(w->cxGridList->HasHeldEdits());
        QCOMPARE(w->cxGridList->DisplayText(0, w->cxGridList->ColumnByField(QStringLiteral("ManageFee"))), QStringLiteral("1e3"));
        // Messages are not cleared between the three attempts, so the count going 1, 2, 3 shows
        // one refusal for each of save, compute and post.
        w->barsubmitClick();
        QCOMPARE(msgs.count(), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthFee where boolSubmit='1'")), 0);
    }

    // 生成 makes the client's fee rows anew: a typed 管理费/人 is asked about
    // first. 否 drops it and the rows are made; 是 stores it first; a fee
    // the save refuses keeps the rows and the edit, and nothing is made.
    void generatingAsksAboutATypedFeeFirst_data()
    {
        // The column types must match those in QFETCH exactly, hence the int(...) around the
        // answers in the rows.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("made");
        QTest::newRow("no") << int(IDNO) << "55" << true;
        QTest::newRow("yes") << int(IDYES) << "55" << true;
        QTest::newRow("yes refused") << int(IDYES) << "1e3" << false;
    }
    void generatingAsksAboutATypedFeeFirst()
    {
        QFETCH(int, answer);
        QFETCH(QString, typed);
        QFETCH(bool, made);
        ScriptedMessages msgs;
        auto w = open<TfrmUnitMonthFee>();
        w->edtTheMonth->setText(QStringLiteral("202607"));
        w->cxGridUnitListCellClick(w->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), U));
        w->bbCreateClick();
        QCOMPARE(w->ADOQueryList->RecordCount(), 1);
        // Rows made anew get a new ID, so finding this same ID afterwards proves that the old row
        // was kept.
        const QString id = w->ADOQueryList->Value(0, QStringLiteral("ID")).toString();
        const int column = w->cxGridList->ColumnByField(QStringLiteral("ManageFee"));
        QVERIFY(w->cxGridList->SetCellText(0, column, typed));
        // The first generation has already shown its own message; clearing it makes the question
        // about the edit the first one shown.
        msgs.clear();
        msgs.answer(answer);
        w->bbCreateClick();
        QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
        if (made) {
            QCOMPARE(msgs.last().text, QStringLiteral("生成完毕！"));
            QVERIFY(!w->cxGridList->HasHeldEdits());
            QCOMPARE(w->ADOQueryList->RecordCount(), 1);
            return;
        }
        // Exactly two messages, the question and the refusal, so 生成完毕！ was not shown.
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：管理费/人“1e3”不是有效的数字"));
        QVERIFY(w->cxGridList->HasHeldEdits());
        QCOMPARE(w->cxGridList->DisplayText(0, column), typed);
        QCOMPARE(GetValue(QStringLiteral("select ID from B_UnitMonthFee")).toString(), id);   // nothing made anew
    }

    // Fees typed since the last 保存 are asked about when another client is
    // chosen: 是 stores them, 否 drops them. A fee the save refuses keeps the
    // client shown, its rows and the edit, and the list on that client; the
    // 未生成 tick then goes back to 已生成 alike.
    void typedFeesAreAskedAboutWhenAnotherClientIsChosen_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // empty: as before
        QTest::newRow("yes stores") << int(IDYES) << "55" << "55.00";
        QTest::newRow("no drops") << int(IDNO) << "55" << "";
        QTest::newRow("yes refused") << int(IDYES) << "1e3" << "";
    }
    void typedFeesAreAskedAboutWhenAnotherClientIsChosen()
    {
        QFETCH(int, answer);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const QString U2 = QStringLiteral("U0208");
        unit(U2, QStringLiteral("远航公司"));
        person(QStringLiteral("Q1"), U2);
        ScriptedMessages msgs;
        auto w = open<TfrmUnitMonthFee>();
        w->edtTheMonth->setText(QStringLiteral("202607"));
        // Both steps are needed. In use, the list's current row has already moved when the click
        // handler runs, so a refusal has to move it back, and that is checked below. The row is
        // located anew on every call, since ticking another list can change the row numbers.
        const auto choose = [&](const QString& unit) {
            const int row = w->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), unit);
            w->cxGridUnitList->SetCurrentRow(row);   // the click moves the list first
            w->cxGridUnitListCellClick(row);
        };
        // Both clients need generated fees, or the 已生成 list ticked next would not show the two of
        // them.
        for (const QString& unit : {U, U2}) {
            choose(unit);
            w->bbCreateClick();
        }
        w->rad_Yes->click();
        QCOMPARE(w->ADOQueryUnitList->RecordCount(), 2);
        choose(U);
        QCOMPARE(w->ADOQueryList->RecordCount(), 1);   // its persons have no sub-unit
        const QString fee = QStringLiteral("select ManageFee from B_UnitMonthFee where UnitID=?");
        // Read before the edit: a row with an empty stored column expects this value unchanged,
        // while "yes stores" expects "55" to become "55.00".
        const QString before = MoneyFromVariant(GetValue(fee, {U})).toString(2);
        const int column = w->cxGridList->ColumnByField(QStringLiteral("ManageFee"));
        const int row = 0;
        QVERIFY(w->cxGridList->SetCellText(row, column, typed));
        msgs.clear();
        msgs.answer(answer);
        choose(U2);
        QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(msgs.shown().front().caption, QStringLiteral("警告"));
        // Two clients have fee rows here, so the query names the client. It must be U, the one
        // left behind, whose fee was edited.
        QCOMPARE(MoneyFromVariant(GetValue(fee, {U})).toString(2), stored.isEmpty() ? before : stored);
        // Whether the fee was stored or dropped, the window has moved on to the second client;
        // only the refused text goes on to the checks below.
        if (typed != QLatin1String("1e3")) {
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(w->edtUnitID->text(), U2);
            QCOMPARE(w->ADOQueryList->Value(0, QStringLiteral("UnitID")).toString(), U2);
            QVERIFY(!w->cxGridList->HasHeldEdits());
            return;
        }
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：管理费/人“1e3”不是有效的数字"));
        QCOMPARE(w->edtUnitID->text(), U);
        QCOMPARE(w->cxGridUnitList->CurrentRow(), w->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), U));
        QCOMPARE(w->ADOQueryList->Value(0, QStringLiteral("UnitID")).toString(), U);
        QVERIFY(w->cxGridList->HasHeldEdits());
        QCOMPARE(w->cxGridList->DisplayText(row, column), typed);
        // the other list asked for is refused alike: the tick goes back
        msgs.clear();
        // The earlier answer was used up by the refused change of client, and this click asks
        // again.
        msgs.answer(IDYES);
        // A real click moves the tick before the window can react, so finding rad_Yes checked
        // afterwards means the window put it back.
        w->rad_No->click();
        QCOMPARE(msgs.count(), 2);
        QVERIFY(w->rad_Yes->isChecked());
        QVERIFY(w->rad_All->isEnabled());
        QCOMPARE(w->ADOQueryUnitList->RecordCount(), 2);
        QCOMPARE(w->edtUnitID->text(), U);
        QVERIFY(w->cxGridList->HasHeldEdits());
    }

    void theKeysOpenTheirWindows()
    {
        TOperator op;
        LoginOperator = &op;
        OperatorInfo = TOperatorInfo();
        // Set before the main form is made, as the class list at the end is compared exactly and
        // one extra child window would fail it.
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        ScriptedMessages msgs;
        const QStringList keys = {"frmCSupdate", "frmGZNO",         "frmGZNO_GZ",       "frmGZNO_BX",
                                  "frmGZCWNO",   "frmUnitMonthFee", "frmUnitMonthFeeNo"};
        QVERIFY(LoginClerkWithKeys(keys));
        Tfrm_main main;
        main.show();
        // The returned text is empty when every key opened; otherwise it is printed with the
        // failure.
        const QString refused = OpenKeys(main, keys, msgs);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QStringList classes;
        for (QMdiSubWindow* s : main.mdiArea()->subWindowList())
            classes << QLatin1String(s->widget()->metaObject()->className());
        // Sorted so that the order of opening does not matter. Seven keys give six windows: the
        // expected list has no separate class for frmGZNO_GZ.
        classes.sort();
        QCOMPARE(classes, QStringList({"TfrmCSupdate", "TfrmGZCWNO", "TfrmGZNO", "TfrmGZNO_BX", "TfrmUnitMonthFee",
                                       "TfrmUnitMonthFeeNo"}));
        LoginOperator = nullptr;
    }
};

// The moc file is included after this because a class with Q_OBJECT declared in a .cpp file needs
// its generated code in the same unit.
CORVANE_TEST_MAIN(TestFeeWindows)
#include "test_fee_windows.moc"
