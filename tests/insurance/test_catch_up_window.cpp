// The yearly catch-up window, headless: the client list by its choices, the
// messages of a computation in their order, an edited amount reaching the
// total, booking once, the exports, and the dispatcher's key.
#include "change_fixture.h"
#include "grid_check.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/operator.h"
#include "insurance/logic/year_catch_up.h"
#include "insurance/windows/insure_year_zhuijiao.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_support.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

using namespace changefix;

namespace {
// Amounts are compared as text with two decimals, so a check does not depend on the type in which
// the database hands the value back.
QString money(const QVariant& v) { return Decimal::fromVariant(v).toString(2); }

// Stores one month of contributions for a person. The personal rate is fixed at 8, so the tests
// vary only the basic and the unit's rate. QVERIFY returns from this helper alone: after a failed
// insert init() carries on, with the failure already recorded.
void month(const QString& unitId, const QString& prsId, const QString& theMonth, const QString& basic, const QString& unitRate)
{
    QVERIFY(exec(QStringLiteral("insert into B_A05MonthPrs (UnitID,TheMonth,PrsID,PrsName,boolInsure,InsureBasic,"
                                "InsureUnitRate,InsurePrsRate) values (?,?,?,?,'1',?,?,8)"),
                 {unitId, theMonth, prsId, prsId + QStringLiteral("名"), basic, unitRate}));
}

// Reads the client keys in the order of the rows, so comparing the result with a list checks the
// order as well as the content.
QStringList units(TfrmInsureYearZhuiJiao* w)
{
    QStringList out;
    for (int r = 0; r < w->qryUnit->RecordCount(); ++r)
        out << w->qryUnit->Value(r, QStringLiteral("UnitID")).toString();
    return out;
}

// The same figures the first test types into the window: a new basic of 4800 for 202401 to 202412
// of 2024. The tests that start from an already computed list hand this straight to
// ComputeCatchUp.
catchup::CatchUpInput input()
{
    catchup::CatchUpInput in;
    catchup::CheckCatchUpInput(QStringLiteral("4800"), QStringLiteral("2024"), QStringLiteral("202401"), QStringLiteral("202412"), &in);
    return in;
}

// Calls the click handler directly with the located row. The tests about pending amounts go
// through grdUnit->ClickRow instead, because there the grid's own handling of the click is what
// matters.
void choose(TfrmInsureYearZhuiJiao* w, const QString& unitId) { w->grdUnitClick(w->qryUnit->Locate(QStringLiteral("UnitID"), unitId)); }
}  // namespace

class TestCatchUpWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // A member and not a local, because LoginOperator points at it during the login test;
    // cleanup() sets that pointer back to null.
    TOperator op;

private Q_SLOTS:
    void initTestCase()
    {
        // A low round count keeps password hashing cheap for the login in the last test. Both
        // calls change process-wide state, so they run once before all tests and not in init().
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    // Each test gets its own database with the same three persons. U1 has P2 and P3, U2 has P4,
    // and the expected amounts further down follow from the months stored here.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        kind(QStringLiteral("A05"), QStringLiteral("工伤"));
        unit(QStringLiteral("U1"));
        unit(QStringLiteral("U2"));
        QVERIFY(exec(QStringLiteral("update E_UnitInfo set boolA05='1'")));
        person(QStringLiteral("P2"), QStringLiteral("张二"), QStringLiteral("U1"));
        person(QStringLiteral("P3"), QStringLiteral("张三"), QStringLiteral("U1"));
        person(QStringLiteral("P4"), QStringLiteral("李四"), QStringLiteral("U2"));
        // P2 has five months, 202403 to 202407. Against a basic of 4800 each is short by 900, 4500
        // together. The pattern gives a yyyyMM month only while m is a single digit.
        for (int m = 3; m <= 7; ++m)
            month(QStringLiteral("U1"), QStringLiteral("P2"), QStringLiteral("20240%1").arg(m), QStringLiteral("3900"), QStringLiteral("16"));
        // P3's last month differs in basic and in rate, so the sums and the averaged rate cannot
        // be right by chance: the basics add up to 13300 and the rates average 47/3, shown as
        // 15.67.
        month(QStringLiteral("U1"), QStringLiteral("P3"), QStringLiteral("202410"), QStringLiteral("4400"), QStringLiteral("16"));
        month(QStringLiteral("U1"), QStringLiteral("P3"), QStringLiteral("202411"), QStringLiteral("4400"), QStringLiteral("16"));
        month(QStringLiteral("U1"), QStringLiteral("P3"), QStringLiteral("202412"), QStringLiteral("4500"), QStringLiteral("15"));
        // P4's basic of 4600 lies between the two new basics used below: 4800 gives an amount to
        // collect, 4200 a negative one.
        month(QStringLiteral("U2"), QStringLiteral("P4"), QStringLiteral("202405"), QStringLiteral("4600"), QStringLiteral("16"));
        month(QStringLiteral("U2"), QStringLiteral("P4"), QStringLiteral("202406"), QStringLiteral("4600"), QStringLiteral("16"));
    }
    // Runs after a failed test too. The dialog runner and the file prompt are global, and the
    // prompt set by the export test refers to a local variable of that test, so neither may live
    // on into the next one.
    void cleanup()
    {
        SetDialogRunner({});
        SetSaveFileNamePrompt({});
        LoginOperator = nullptr;
        db.reset();
    }

    // Walks one client through the whole life of a list in a single window. The steps build on
    // each other: the booking relies on the total recomputed after the edit, and the last part
    // relies on U1 being computed and U2 not.
    void aClientIsComputedEditedAndBookedOnce()
    {
        // Declared before the window and therefore destroyed after it, so a message raised while
        // the window is torn down still finds the script.
        ScriptedMessages msgs;
        TfrmInsureYearZhuiJiao w;
        w.Create();
        // The index counts from zero, so 4 is the fifth kind, A05. Checking the button is enough
        // to fill the type field and the title.
        w.rbType[4]->setChecked(true);
        QCOMPARE(w.edtInsureType->text(), QStringLiteral("A05"));
        QCOMPARE(w.windowTitle(), QStringLiteral("工伤保险费用追缴计算"));
        QCOMPARE(w.edtTheYear->text(), GetServerQDate().toString(QStringLiteral("yyyy")));
        // The year starts as the server's current one, while all seeded months lie in 2024; the
        // client list is checked only after this is replaced.
        w.edtTheYear->setText(QStringLiteral("2024"));
        w.rad_No->click();
        QVERIFY(!w.rad_All->isEnabled());
        QCOMPARE(units(&w), (QStringList{QStringLiteral("U1"), QStringLiteral("U2")}));

        // the question first, then the fields, then the client, then the values
        w.bbComputer->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("计算会覆盖当前已经手动调整的数据！确定要计算吗？"));
        QCOMPARE(msgs.count(), 1);
        msgs.answer(IDOK);
        w.bbComputer->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请首先开始月份和终止月份，以及新基数！"));
        w.edtBeginMonth->setText(QStringLiteral("202401"));
        w.edtEndMonth->setText(QStringLiteral("202412"));
        // The last two characters are the letter O, not zeros. The field is filled, so the check
        // for missing fields passes and the client check comes next; the text is rejected as a
        // number only once a client is chosen.
        w.edtNewInsureBasic->setText(QStringLiteral("48OO"));
        msgs.answer(IDOK);
        w.bbComputer->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
        choose(&w, QStringLiteral("U1"));
        QCOMPARE(w.edtunitname->text(), QStringLiteral("U1公司"));
        msgs.answer(IDOK);
        w.bbComputer->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("追缴基数必须是数字！"));
        // None of the four refused runs may leave a total behind.
        QCOMPARE(value(QStringLiteral("select count(*) from B_A05YearZJTotal")).toInt(), 0);

        w.edtNewInsureBasic->setText(QStringLiteral("4800"));
        msgs.answer(IDOK);
        w.bbComputer->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成，请查看正确性，代缴保险后请记账！"));
        QCOMPARE(w.qryPrs->RecordCount(), 2);
        QCOMPARE(w.qryNormal->RecordCount(), 2);
        // P3 has three months: 3 × 4800 = 14400 new against 4400 + 4400 + 4500 = 13300 old.
        const int p3 = w.qryNormal->Locate(QStringLiteral("PrsID"), QStringLiteral("P3"));
        QCOMPARE(money(w.qryNormal->Value(p3, QStringLiteral("OldInsureBasic"))), QStringLiteral("13300.00"));
        QCOMPARE(money(w.qryNormal->Value(p3, QStringLiteral("newInsureBasic"))), QStringLiteral("14400.00"));
        QCOMPARE(money(w.qryNormal->Value(p3, QStringLiteral("InsureUnitRate"))), QStringLiteral("15.67"));
        // P2: 4500 at 16% and 8% is 720 + 360. P3: 1100 at the averaged 47/3% is 172.33, and at 8%
        // it is 88. Together 1340.33. Taking each month at its own rate would give P3 173 and a
        // total of 1341.00, so this figure pins down the averaging.
        QCOMPARE(money(w.qryTotal->Value(0, QStringLiteral("FeeTotal"))), QStringLiteral("1340.33"));

        // an edited amount reaches the total
        const int p2 = w.qryPrs->Locate(QStringLiteral("PrsID"), QStringLiteral("P2"));
        // 700 replaces the computed 720, so the total drops by 20 to 1320.33.
        QVERIFY(w.grdPrs->SetCellText(p2, w.grdPrs->ColumnByField(QStringLiteral("UnitFee")), QStringLiteral("700")));
        w.bbReTotal->trigger();
        QCOMPARE(money(w.qryTotal->Value(0, QStringLiteral("FeeTotal"))), QStringLiteral("1320.33"));
        // an amount too large for its column (a pasted identity number):
        // refused by name once the grid's write is over, so that another
        // workstation can write while the box is up; nothing written
        {
            const int unitFee = w.grdPrs->ColumnByField(QStringLiteral("UnitFee"));
            // also one too long to read (20 digits, 19 significant ones): the
            // cell keeps what was typed
            for (const QString& big : {QStringLiteral("123456789012345678"), QStringLiteral("99999999999999999999"),
                                       QStringLiteral("9999999999999999.995")}) {
                QVERIFY(w.grdPrs->SetCellText(p2, unitFee, big));
                QCOMPARE(w.grdPrs->DisplayText(p2, unitFee), big);
                bool othersWrite = false;
                // The probe runs while the message is showing. It writes to a local of this loop
                // turn, so the handler is removed again right after SaveEdits.
                msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
                QVERIFY(!w.grdPrs->SaveEdits());
                msgs.onShown({});
                QCOMPARE(msgs.last().text, QStringLiteral("%1的值'%2'超出范围（最多 16 位整数）")
                                               .arg(w.grdPrs->ColumnCaption(unitFee), big));
                QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
                QVERIFY(othersWrite);
                // A refusal must lose nothing on either side: the cell still shows the typed text
                // and the edit is still held, while the table keeps the 700 written before.
                QCOMPARE(w.grdPrs->DisplayText(p2, unitFee), big);
                QVERIFY(w.grdPrs->HasHeldEdits());
                QCOMPARE(value(QStringLiteral("select UnitFee from B_A05YearZJPrs where PrsID='P2'")).toDouble(), 700.0);
            }
            // The held amount has to go before booking, since 记账 writes pending amounts first.
            // With it dropped, the stored details still add up to the stored 1320.33.
            w.grdPrs->DiscardEdits(TDropReason::ClerkSaidNo);
            QCOMPARE(value(QStringLiteral("select UnitFee from B_A05YearZJPrs where PrsID='P2'")).toDouble(), 700.0);
        }

        // booking: asked, done once, then nothing more is computed or edited
        w.barsubmit->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("记账后不能再修改，确定记账当前选中的列表数据？"));
        QCOMPARE(value(QStringLiteral("select count(*) from B_ShoutPay")).toInt(), 0);
        msgs.answer(IDYES);
        w.barsubmit->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("记账成功！"));
        QCOMPARE(value(QStringLiteral("select count(*) from B_ShoutPay where PrsNum=2")).toInt(), 2);
        // Booking also locks the open grid, without the client being chosen again.
        QCOMPARE(w.grdPrs->Column(w.grdPrs->ColumnByField(QStringLiteral("UnitFee"))).edit, TGridColumn::ReadOnly);
        // The two refusals differ in wording: booking again says 记账, computing again says 提交. The
        // checks tell them apart on purpose of the exact text.
        w.barsubmit->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("当前月份已经记账，不能继续！"));
        msgs.answer(IDOK);
        w.bbComputer->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("当前月份已经提交，不能继续！"));

        // the booked client is listed as computed and submitted
        w.rad_Yes->click();
        w.rad_YesSubmit->click();
        QCOMPARE(units(&w), QStringList{QStringLiteral("U1")});

        // 全部计算 over the clients not computed; the last one is shown and its lowered total refused
        w.rad_No->click();
        w.edtNewInsureBasic->setText(QStringLiteral("4200"));
        msgs.answer(IDOK);
        w.bbAllComputer->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成，请查看正确性，代缴保险后请记账！"));
        QCOMPARE(w.edtUnitID->text(), QStringLiteral("U2"));
        QCOMPARE(money(w.qryTotal->Value(0, QStringLiteral("FeeTotal"))), QStringLiteral("-192.00"));
        // No answer is queued here, and an unanswered question books nothing, so the refusal shows
        // that the total is checked before the question is asked.
        w.barsubmit->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("当前费用合计有误，请重新计算！"));
    }

    // An amount typed for a person of one client is written as leaving the
    // row does before another client is shown (only the column typed), never
    // later under the other client; 记账 writes a pending amount and then
    // refuses the total that is no longer its details' sum; a refused write
    // keeps the client shown highlighted; closing writes what is typed.
    void aTypedAmountStaysWithItsClient()
    {
        ScriptedMessages msgs;
        QVERIFY(catchup::ComputeCatchUp(QStringLiteral("A05"), input(), {QStringLiteral("U1"), QStringLiteral("U2")}, false).ok);
        // Three different amounts, so a write that touches a column nobody typed in shows up. The
        // total is recomputed next, which makes details and total agree at the start.
        QVERIFY(exec(QStringLiteral("update B_A05YearZJPrs set UnitFee=100,PrsFee=50,Other1Fee=5 where PrsID='P2'")));
        QVERIFY(catchup::RecomputeTotal(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024")).ok);
        // Reads the three amounts from the table and not from the grid, so it shows what was
        // really stored, for example 100.00/50.00/5.00.
        const auto p2 = [] {
            QStringList amounts;
            for (const char* c : {"UnitFee", "PrsFee", "Other1Fee"})
                amounts << money(GetValue(QStringLiteral("select %1 from B_A05YearZJPrs where PrsID='P2'").arg(QLatin1String(c))));
            return amounts.join(QLatin1Char('/'));
        };
        const QString stored = p2();
        QCOMPARE(stored, QStringLiteral("100.00/50.00/5.00"));
        TfrmInsureYearZhuiJiao w;
        w.Create();
        w.rbType[4]->setChecked(true);
        w.edtTheYear->setText(QStringLiteral("2024"));
        w.LoadUnits();
        // The row is looked up anew at each use, so the test does not rely on a client keeping its
        // position in the list.
        const auto rowOf = [&w](const char* unitId) { return w.qryUnit->Locate(QStringLiteral("UnitID"), QLatin1String(unitId)); };
        const auto typeUnitFee = [&w](const QString& text) {
            return w.grdPrs->SetCellText(w.qryPrs->Locate(QStringLiteral("PrsID"), QStringLiteral("P2")),
                                         w.grdPrs->ColumnByField(QStringLiteral("UnitFee")), text);
        };
        QVERIFY(w.grdUnit->ClickRow(rowOf("U1")));
        QVERIFY(typeUnitFee(QStringLiteral("111")));
        QVERIFY(w.grdUnit->ClickRow(rowOf("U2")));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(p2(), QStringLiteral("111.00/50.00/5.00"));
        QCOMPARE(w.edtUnitID->text(), QStringLiteral("U2"));
        QVERIFY(!w.grdPrs->HasHeldEdits());
        // With U2 shown, recomputing its total must not bring up the amount typed under U1 a
        // second time.
        w.bbReTotal->trigger();
        QCOMPARE(p2(), QStringLiteral("111.00/50.00/5.00"));

        // 记账 with an amount pending: written, and the stale total refused
        QVERIFY(w.grdUnit->ClickRow(rowOf("U1")));
        // U1's stored total still counts 100 for this cell, because the 111 written above was
        // never followed by a recomputation for U1. Writing 120 leaves the total 20 short of its
        // details.
        QVERIFY(typeUnitFee(QStringLiteral("120")));
        w.barsubmit->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("当前费用合计有误，请重新计算！"));
        QCOMPARE(p2(), QStringLiteral("120.00/50.00/5.00"));
        QCOMPARE(value(QStringLiteral("select count(*) from B_ShoutPay")).toInt(), 0);
        // boolSubmit may be null on a list that was not submitted, hence the coalesce.
        QCOMPARE(value(QStringLiteral("select coalesce(boolSubmit,'0') from B_A05YearZJList where Unitid='U1'")), QStringLiteral("0"));

        // refused by name: the edit stays held and U1 stays the client shown and highlighted
        QVERIFY(typeUnitFee(QStringLiteral("123456789012345678")));
        msgs.clear();
        // ClickRow returns true although the client does not change, so its result says nothing
        // about the switch; the current row and the client field are what show that U1 stayed.
        QVERIFY(w.grdUnit->ClickRow(rowOf("U2")));
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.contains(QStringLiteral("123456789012345678")));
        QVERIFY(w.grdPrs->HasHeldEdits());
        QCOMPARE(w.grdUnit->CurrentRow(), rowOf("U1"));
        QCOMPARE(w.edtUnitID->text(), QStringLiteral("U1"));
        // Looks up the owner of the first detail row by its ID, which proves that the rows shown
        // belong to U1 and not only the heading.
        QCOMPARE(value(QStringLiteral("select UnitID from B_A05YearZJPrs where ID=?"), {w.qryPrs->Value(0, QStringLiteral("ID"))}),
                 QStringLiteral("U1"));

        // closing is leaving the row
        QVERIFY(typeUnitFee(QStringLiteral("130")));
        w.bbExit->trigger();
        QCOMPARE(p2(), QStringLiteral("130.00/50.00/5.00"));
    }

    // An amount held while another clerk submits the client's list: the
    // client click tells once that it was not stored, in the submission's
    // words, lets it go and shows the other client; nothing is stored.
    void anAmountOfAListSubmittedMeanwhileIsToldOnce()
    {
        ScriptedMessages msgs;
        QVERIFY(catchup::ComputeCatchUp(QStringLiteral("A05"), input(), {QStringLiteral("U1"), QStringLiteral("U2")}, false).ok);
        TfrmInsureYearZhuiJiao w;
        w.Create();
        w.rbType[4]->setChecked(true);
        w.edtTheYear->setText(QStringLiteral("2024"));
        w.LoadUnits();
        const auto rowOf = [&w](const char* unitId) { return w.qryUnit->Locate(QStringLiteral("UnitID"), QLatin1String(unitId)); };
        QVERIFY(w.grdUnit->ClickRow(rowOf("U1")));
        const int unitFee = w.grdPrs->ColumnByField(QStringLiteral("UnitFee"));
        const int p2 = w.qryPrs->Locate(QStringLiteral("PrsID"), QStringLiteral("P2"));
        QVERIFY(w.grdPrs->SetCurrentRow(p2));
        // An unusual amount, so that the count at the end can search the whole table for it, U2's
        // rows included.
        QVERIFY(w.grdPrs->SetCellText(p2, unitFee, QStringLiteral("10987.3")));
        // Stands in for the other clerk. It comes after the grid was opened and typed in: the
        // window still regards the list as open and learns of the submission only when it tries to
        // write.
        QVERIFY(exec(QStringLiteral("update B_A05YearZJList set boolSubmit='1' where Unitid='U1'")));
        msgs.clear();
        // Empties the record of dropped edits, so that the first entry read below comes from this
        // click.
        TakeGridDrops();
        QVERIFY(w.grdUnit->ClickRow(rowOf("U2")));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("当前月份已经提交，不能继续！\n以下输入未保存：\n“%1”：10987.3")
                                       .arg(w.grdPrs->ColumnCaption(unitFee)));
        QCOMPARE(TakeGridDrops().first().reason, QStringLiteral("row closed"));
        QCOMPARE(w.edtUnitID->text(), QStringLiteral("U2"));
        QVERIFY(!w.grdPrs->HasHeldEdits());
        QCOMPARE(value(QStringLiteral("select count(*) from B_A05YearZJPrs where UnitFee=10987.3")).toInt(), 0);
    }

    // Computes U1 first so that each of the three grids has rows, then runs every export into its
    // own file and reads it back.
    void theThreeExportsWriteTheirGrids()
    {
        ScriptedMessages msgs;
        TempProgramFolder folder;
        TfrmInsureYearZhuiJiao w;
        w.Create();
        w.rbType[4]->setChecked(true);
        w.edtTheYear->setText(QStringLiteral("2024"));
        w.rad_No->click();
        choose(&w, QStringLiteral("U1"));
        w.edtBeginMonth->setText(QStringLiteral("202401"));
        w.edtEndMonth->setText(QStringLiteral("202412"));
        w.edtNewInsureBasic->setText(QStringLiteral("4800"));
        msgs.answer(IDOK);
        w.bbComputer->trigger();
        // Accepts any dialog an export opens without showing it, so the test cannot hang waiting
        // for a user.
        SetDialogRunner([](QDialog* d) {
            d->accept();
            return int(QDialog::Accepted);
        });
        // Each action is paired with a caption that must appear in the first row of its file.
        const QList<QPair<QAction*, QString>> exports{{w.bbExportNormal, QStringLiteral("原保险基数")},
                                                     {w.bbExportPrs, QStringLiteral("单位追缴缴费")},
                                                     {w.bbExportTotal, QStringLiteral("费用合计")}};
        int n = 0;
        for (const auto& e : exports) {
            // A new name for each export, so a file left by the one before cannot pass for a
            // missing one.
            const QString file = folder.file(QStringLiteral("export%1.xlsx").arg(++n));
            SetSaveFileNamePrompt([&](QWidget*, const QString&) { return file; });
            e.first->trigger();
            sheets::Workbook book;
            QVERIFY2(book.load(file), qPrintable(file));
            const sheets::Worksheet& sheet = book.activeSheet();
            QStringList captions;
            for (int c = 0; c < sheet.usedColumnCount(); ++c)
                captions << sheet.text(0, c);
            QVERIFY2(captions.contains(e.second), qPrintable(captions.join(QLatin1Char(','))));
            // The caption row and at least one row of data.
            QVERIFY(sheet.usedRowCount() >= 2);
        }
    }

    void theKeyOpensTheWindow()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        // The login fills in the operator itself, so it starts from an empty one in place of the
        // operator set up by init().
        LoginOperator = &op;
        OperatorInfo = TOperatorInfo();
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main main;
        main.show();
        main.OpenModule(&main, QStringLiteral("frmA00InsureYearZhuiJiao"));
        QMdiSubWindow* sub = main.findChild<QMdiArea*>()->activeSubWindow();
        QVERIFY(sub);
        auto* w = qobject_cast<TfrmInsureYearZhuiJiao*>(sub->widget());
        QVERIFY(w);
        // The key names no kind of insurance, so the test asks only that some kind is chosen and
        // that the title has its common ending.
        QVERIFY(!w->edtInsureType->text().isEmpty());
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("保险费用追缴计算")));
    }
};

// The .moc include has to follow because the Q_OBJECT class is defined in this source file and not
// in a header.
CORVANE_TEST_MAIN(TestCatchUpWindow)
#include "test_catch_up_window.moc"
