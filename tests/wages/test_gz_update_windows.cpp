// The posting windows, headless: choosing a client and a list, the detail
// grids and counts, handing a negative wage to finance, posting and
// withdrawing with their messages, the wage-only mode, the back office's
// person changes, and the keys that open the windows.
#include "accounts/logic/ledger_rows.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "foundation/transactions.h"
#include "posting_fixture.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell_login.h"
#include "test_support.h"
#include "wages/logic/wage_calc.h"
#include "wages/logic/wage_posting.h"
#include "wages/windows/gz_update.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace postfix;

namespace {

// Drives the posting windows the way a clerk would, on a database and program folder made afresh
// for each test, and compares what the datasets hold with what the tables store. A test opens a
// window, chooses a client by id, which loads the lists and the details of the first one, and then
// calls the click methods. Changes made straight in the tables between two clicks stand for
// another workstation, so the windows must go by the stored state and not by what they loaded
// earlier. The helpers here read a dataset's column as text, open a window and choose a client.
QStringList column(TQueryDataSet* ds, const char* field)
{
    QStringList out;
    // A dataset that is closed gives an empty list, the same as one without rows, so the checks
    // for emptied details accept either.
    if (!ds->Active())
        return out;
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->Value(r, QLatin1String(field)).toString();
    return out;
}

// The window is really shown, so its layout has been worked out and its widths can be measured.
// The caller owns it, and it goes away at the end of the test method, before cleanup removes the
// database.
template <class T>
std::unique_ptr<T> open()
{
    std::unique_ptr<T> w(NewForm<T>());
    w->show();
    return w;
}

// Turns the id into its current row, so the tests do not depend on the order of the clients. The
// client has to be in the list as it is filtered at that moment.
void choose(TfrmGZupdate* w, const QString& unitId)
{
    w->cxGridUnitCellClick(w->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), unitId));
}

}  // namespace

// Each test starts from the fixture's client with its list G000014, and adds the rows its own case
// needs before the window is opened or the client chosen, because that is when they are read.
class TestGZUpdateWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Held beside the database and renewed with it, so files written by one test are not found by
    // the next.
    std::unique_ptr<TempProgramFolder> folder;

private Q_SLOTS:
    // Both settings hold for the whole run, so they are made once. The low number of hash rounds
    // makes the login in the last test cheap, and the windows have to be registered before a key
    // can open them.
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
        // an older approved list of the client, a client of another clerk
        listRow(QStringLiteral("G000010"), U, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("202503"),
                QStringLiteral("202504"));
        // The id U02071 begins with the id of the main client, U0207. A match on the start of the
        // id would bring G000030 in among that client's lists.
        unit(QStringLiteral("U02071"), QStringLiteral("恒信分公司"));
        listRow(QStringLiteral("G000030"), QStringLiteral("U02071"));
    }
    // Runs after a failed test too, so a dialog runner set halfway through does not reach the next
    // one.
    void cleanup()
    {
        SetDialogRunner({});
        folder.reset();
        db.reset();
    }

    // Follows one choice down through the window: client filter, lists, wage rows, fee rows and
    // person changes, and then the same details for a list that has none.
    void aClientShowsItsListsAndTheirDetails()
    {
        auto w = open<TfrmGZupdate>();
        QCOMPARE(w->windowTitle(), QStringLiteral("工资后台管理"));
        QStringList units = column(w->ADOQueryUnitList, "UnitID");
        // Sorted because the test is about which clients appear and not about their order.
        units.sort();
        QCOMPARE(units, QStringList({"U0207", "U02071"}));
        // The text 恒信公 is part of 恒信公司 but not of 恒信分公司, so it separates two clients with nearly
        // the same name. Setting the text is enough to filter, no further call is made.
        w->edtselectunitname->setText(QStringLiteral("恒信公"));
        QCOMPARE(column(w->ADOQueryUnitList, "UnitID"), QStringList({"U0207"}));
        // a typed "%" matches itself only
        w->edtselectunitname->setText(QStringLiteral("%"));
        QVERIFY(column(w->ADOQueryUnitList, "UnitID").isEmpty());
        w->edtselectunitname->clear();
        choose(w.get(), U);
        QCOMPARE(w->edtUnitID->text(), U);
        QCOMPARE(w->edtunitname->text(), QStringLiteral("恒信公司"));
        QCOMPARE(w->edtTieShui->text(), QStringLiteral("0"));
        QVERIFY(w->edtTieShui->isReadOnly());
        // the client's own lists only, newest first; the first one's details
        QCOMPARE(column(w->ADOQueryGZ, "WageListID"), QStringList({"G000014", "G000010"}));
        // DisplayText gives the words the clerk sees, where the dataset holds a code.
        QCOMPARE(w->cxGridDBTableView3->DisplayText(1, w->cxGridDBTableView3->ColumnByField(QStringLiteral("boolBoon"))),
                 QStringLiteral("普通奖金"));
        // lists submitted by the fee calculation ("2") show ticked
        QVERIFY(w->cxGridDBTableView3->IsTicked(0, w->cxGridDBTableView3->ColumnByField(QStringLiteral("boolSubmit"))));
        // The list's people are divided over two grids: P3, with the negative wage, is missing
        // here and stands alone in the other one.
        QCOMPARE(column(w->ADOQueryliu, "PrsID"), QStringList({"P1", "P2", "P4", "P5"}));
        QCOMPARE(column(w->ADOQueryliuF, "PrsID"), QStringList({"P3"}));
        QCOMPARE(w->cxGridDBBandedTableView1->DisplayText(0, w->cxGridDBBandedTableView1->ColumnByField(QStringLiteral("DoneType"))),
                 QStringLiteral("交财务"));
        // People without a sub-unit have a fee row of their own under an empty name, so the first
        // entry is a real row.
        QCOMPARE(column(w->ADOQueryunit, "SubUnitName"), QStringList({"", "二车间"}));
        QCOMPARE(column(w->ADOQueryliuchangePrs, "PrsID"), QStringList({"P3", "P4"}));
        QCOMPARE(column(w->ADOQueryliuchange, "PrsID"), QStringList({"P1", "P2"}));
        QCOMPARE(column(w->ADOQueryliuChangeBK, "PrsID"), QStringList({"P1"}));
        QVERIFY(w->lblTip->text().startsWith(QStringLiteral("养老保险：0人 公积金：0人")));
        // The radio button narrows the insurance changes to another kind, for which the list has
        // none; P1 and P2 belonged to the kind shown at first.
        w->rad_Prs[1]->click();
        QVERIFY(column(w->ADOQueryliuchange, "PrsID").isEmpty());
        // the older list
        w->cxGridListCellClick(1);
        QVERIFY(column(w->ADOQueryliu, "PrsID").isEmpty());
        QVERIFY(column(w->ADOQueryunit, "ID").isEmpty());
    }

    // Three new negative rows differ in one point each: P6 has no gross wage and nothing carried
    // over, P7 has 15 in pbk1, and P8 has a gross wage of 100. With P3, already dealt with, they
    // reach the three refusals and the one success.
    void handingNegativeWagesToFinance()
    {
        row(L, QStringLiteral("P6"), QStringLiteral("P6名"), {{"YFWage", "0"}, {"FactWage", "-20"}});
        row(L, QStringLiteral("P7"), QStringLiteral("P7名"), {{"YFWage", "0"}, {"FactWage", "-20"}, {"pbk1", "15"}});
        row(L, QStringLiteral("P8"), QStringLiteral("P8名"), {{"YFWage", "100"}, {"FactWage", "-20"}});
        auto w = open<TfrmGZupdate>();
        choose(w.get(), U);
        const struct {
            const char* prs;
            const char* message;
        } cases[] = {{"P3", "此人员已经做过处理，不能重复处理！"},
                     {"P7", "上月扣补不为空，不能进行此种方式操作，请选择下月工资扣除！"},
                     {"P8", "此人员应发工资不为零，不能做此处理！"},
                     {"P6", "提交成功！"}};
        for (const auto& c : cases) {
            // A new script for each case, so the last message cannot be one from the case before.
            ScriptedMessages msgs;
            // The row is looked up again each time, because a successful hand-over may change what
            // the grid holds.
            w->cxGridDBBandedTableView1->SetCurrentRow(w->ADOQueryliuF->Locate(QStringLiteral("PrsID"), QLatin1String(c.prs)));
            w->btnToCWClick();
            QCOMPARE(msgs.last().text, QString::fromUtf8(c.message));
        }
        // The two columns are joined into one text: boolDone 1 and DoneType Single read as
        // 1Single.
        QCOMPARE(text(QStringLiteral("select boolDone||DoneType from B_MonthWage where PrsID='P6'")), QStringLiteral("1Single"));
        // P7 was refused, so its mark must be unset; the coalesce treats an empty column and 0
        // alike.
        QCOMPARE(text(QStringLiteral("select coalesce(boolDone,'0') from B_MonthWage where PrsID='P7'")), QStringLiteral("0"));
    }

    // The same click is made twice, answered No and then Yes, so the difference in the tables
    // comes from the answer alone.
    void postingAsksAndPostsOnce()
    {
        auto w = open<TfrmGZupdate>();
        choose(w.get(), U);
        {
            ScriptedMessages msgs;
            msgs.answer(IDNO);
            w->dxBarButton1Click();
            QCOMPARE(msgs.last().text, QStringLiteral("记账后要生成对单位的应收帐款，并且工资不能再修改，确定要记账吗？"));
            // After No the marks must be as before, which shows that nothing is written ahead of
            // the question.
            QCOMPARE(marks(), QStringLiteral("000"));
        }
        ScriptedMessages msgs;
        msgs.answer(IDYES);
        w->dxBarButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("记账成功！"));
        QCOMPARE(marks(), QStringLiteral("111"));
        // Counts the whole table, so a list posted twice would show as more than 8 rows.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 8);
        // the list left the window; the details were emptied
        QCOMPARE(column(w->ADOQueryGZ, "WageListID"), QStringList({"G000010"}));
        QVERIFY(column(w->ADOQueryliu, "PrsID").isEmpty());
        QVERIFY(column(w->ADOQueryunit, "ID").isEmpty());
    }

    // No answer is queued here, since both clicks must be refused before the confirmation.
    // Counting the boxes, one after the first click and two after the second, shows that no
    // question slipped in between.
    void theChecksComeBeforeTheQuestion()
    {
        auto w = open<TfrmGZupdate>();
        ScriptedMessages msgs;
        w->dxBarButton1Click();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
        choose(w.get(), U);
        // Changed after the client was chosen, so the refusal depends on the mark now in the table
        // and not on the row loaded before.
        exec(QStringLiteral("update B_MonthWage set boolDone='0' where PrsID='P3'"));
        w->dxBarButton1Click();
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("存在负数工资没有处理，不能记账！"));
    }

    void withdrawingAList()
    {
        auto w = open<TfrmGZupdate>();
        choose(w.get(), U);
        // posted at another workstation meanwhile
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='1' where WageListID='G000014'"));
        {
            ScriptedMessages msgs;
            w->barNoSubmitClick();
            QCOMPARE(msgs.last().text, QStringLiteral("撤销失败！"));
            // The 2 is the submit mark and the 1 the posted mark; a refused withdrawal leaves both
            // alone.
            QCOMPARE(text(QStringLiteral("select boolSubmit||boolJZ from B_WageListOrgin where WageListID='G000014'")),
                     QStringLiteral("21"));
        }
        // Taking back the posted mark is the one change between the two attempts, so it alone
        // decides between failure and success.
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='0' where WageListID='G000014'"));
        ScriptedMessages msgs;
        w->barNoSubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("撤销成功！"));
        QCOMPARE(text(QStringLiteral("select boolSubmit from B_WageListOrgin where WageListID='G000014'")), QStringLiteral("0"));
        QCOMPARE(column(w->ADOQueryGZ, "WageListID"), QStringList({"G000010"}));
    }

    // Sets the mode, posts a list in it and switches back, so both the hiding and the return of
    // the tab and fee columns are covered.
    void theWageOnlyMode()
    {
        auto w = open<TfrmGZupdate>();
        w->edtType->setText(QStringLiteral("GZ"));
        w->ApplyTypeMode();
        QVERIFY(!w->cxPageControl1->isTabVisible(1));
        QVERIFY(!w->grdUnit->IsColumnVisible(w->grdUnit->ColumnByField(QStringLiteral("UBKA01Fee"))));
        QVERIFY(!w->cxTableView->IsColumnVisible(w->cxTableView->ColumnByField(QStringLiteral("UBKA03Fee"))));
        // A marker text: if it is still there after a client is chosen, this mode does not write
        // the insurance counts at all.
        w->lblTip->setText(QStringLiteral("旧"));
        choose(w.get(), U);
        QCOMPARE(w->lblTip->text(), QStringLiteral("旧"));
        ScriptedMessages msgs;
        msgs.answer(IDYES);
        w->dxBarButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("记账成功！"));
        // The wage receivable is posted once in this mode as well.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where FeeName='应收单位员工工资'")), 1);
        w->edtType->clear();
        w->ApplyTypeMode();
        QVERIFY(w->cxPageControl1->isTabVisible(1));
        QVERIFY(w->grdUnit->IsColumnVisible(w->grdUnit->ColumnByField(QStringLiteral("UBKA01Fee"))));
    }

    // 保险后台管理 fits a screen 1600 pixels wide with its company name filter
    // as wide as a filter bar makes one; its grids show rates as every grid does
    void theBackOfficeFitsTheScreenAndShowsRatesAlike()
    {
        const QString B = QStringLiteral("G000021");
        unit(QStringLiteral("U0501"), QStringLiteral("保险户"), QStringLiteral("0"));
        exec(QStringLiteral("update E_UnitInfo set Dept_ID='01' where UnitID='U0501'"));
        person(QStringLiteral("Q1"), QStringLiteral("U0501"));
        listRow(B, QStringLiteral("U0501"), QStringLiteral("0"), QStringLiteral("1"));
        feeRow(B, QString(""), {{"YFWage", "0"}});
        // The rate has one decimal here, so the four decimals expected below must come from the
        // column and not from the stored text.
        row(B, QStringLiteral("Q1"), QStringLiteral("Q1名"), {{"FactWage", "0"}, {"A05UnitRate", "0.5"}});
        auto w = open<TfrmGZupdate_BX>();   // at the size it opens with on the test screen
        // Lets the pending layout and resize events run; widths read before that could be those of
        // an unfinished layout.
        QCoreApplication::processEvents();
        // A window cannot be laid out narrower than its minimum hint, so this checks that 1600 is
        // possible at all, and the next line that the window also opens within it.
        QVERIFY(w->minimumSizeHint().width() <= 1600);
        QVERIFY(w->width() <= 1600);
        // The least width is worked out from the field's own font, so the check holds whatever
        // font the test machine has.
        const int least = FilterFieldMinWidth(TQuickFilter::Unit, w->edtselectunitname->fontMetrics());
        QVERIFY(w->edtselectunitname->width() >= least);
        // Checked again at exactly 1600, where a crowded bar would squeeze the filter first.
        w->resize(1600, 900);
        QCoreApplication::processEvents();
        QVERIFY(w->edtselectunitname->width() >= least);
        choose(w.get(), QStringLiteral("U0501"));
        const int rate = w->cxTableView->ColumnByField(QStringLiteral("A05UnitRate"));
        QCOMPARE(w->cxTableView->DisplayText(0, rate), QStringLiteral("0.5000"));
        // The text above shows the result for one value; this ties the column to the shared
        // constant, so both would have to change together.
        QCOMPARE(w->cxTableView->Column(rate).decimals, kRateDecimals);
    }

    // Adds and deletes a person change while the list is open, tries the deletion once while it is
    // marked as posted, and finally posts it through the window.
    void theBackOfficeEditsChangesUntilPosted()
    {
        const QString B = QStringLiteral("G000020");
        unit(QStringLiteral("U0500"), QStringLiteral("保险户"), QStringLiteral("0"));
        exec(QStringLiteral("update E_UnitInfo set Dept_ID='01' where UnitID='U0500'"));
        person(QStringLiteral("Q1"), QStringLiteral("U0500"));
        // Q2 has no row in the list. The picker thus has a second person to choose from, while the
        // count of 工伤保险 stays at one.
        person(QStringLiteral("Q2"), QStringLiteral("U0500"));
        listRow(B, QStringLiteral("U0500"), QStringLiteral("0"), QStringLiteral("1"));
        feeRow(B, QString(""), {{"YFWage", "0"}, {"PrsA05Fee", "18.40"}});
        row(B, QStringLiteral("Q1"), QStringLiteral("Q1名"), {{"FactWage", "0"}, {"A05Fee", "18.40"}});
        auto w = open<TfrmGZupdate_BX>();
        QCOMPARE(w->windowTitle(), QStringLiteral("保险后台管理"));
        QCOMPARE(w->cxPageControl1->count(), 2);
        QCOMPARE(w->cxPageControl2->count(), 1);
        QCOMPARE(w->cxPageControl2->tabText(0), QStringLiteral("正常保险"));
        QCOMPARE(w->rad_Prs[4]->text(), QStringLiteral("工伤保险人员增减"));
        QCOMPARE(column(w->ADOQueryUnitList, "UnitID"), QStringList({"U0500"}));
        choose(w.get(), QStringLiteral("U0500"));
        QVERIFY(w->lblTip->text().contains(QStringLiteral("工伤保险：1人")));
        // rad_prs is a button of its own, and differs from the array rad_Prs in the case of one
        // letter.
        QVERIFY(w->rad_prs->isChecked());
        // 添加 under the A05 button: the picked person of the client
        w->rad_Prs[4]->click();
        // Stands in for the clerk at the person picker: it makes Q1 the current row and accepts.
        // Any other dialog is rejected, so it cannot be taken for a successful choice.
        SetDialogRunner([](QDialog* d) {
            auto* picker = qobject_cast<TfrmSelectPerson*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->cxGrid->SetCurrentRow(picker->ADOQuery->Locate(QStringLiteral("PrsID"), QStringLiteral("Q1")));
            return int(QDialog::Accepted);
        });
        {
            ScriptedMessages msgs;
            msgs.answer(IDYES);
            w->btnAddClick();
        }
        // The chosen radio button decides the kind of insurance stored: the fifth one, index 4,
        // gives A05.
        QCOMPARE(text(QStringLiteral("select ChangeType||InsureType from B_WagePrsChange where WageListID=?"), {B}),
                 QStringLiteral("增加A05"));
        QCOMPARE(column(w->ADOQueryliuchange, "PrsID"), QStringList({"Q1"}));
        // posted meanwhile: the changes stay as they are
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='1' where WageListID=?"), {B});
        {
            ScriptedMessages msgs;
            msgs.answer(IDYES);
            w->btnDelClick();
            QCOMPARE(msgs.last().text, QStringLiteral("该工资列表已经记账，不能修改人员增减！"));
        }
        QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChange where WageListID=?"), {B}), 1);
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='0' where WageListID=?"), {B});
        {
            ScriptedMessages msgs;
            msgs.answer(IDYES);
            w->btnDelClick();
            // The first box is read and not the last, because the question with the person's name
            // comes before anything said about the result.
            QCOMPARE(msgs.shown().front().text, QStringLiteral("确定删除Q1名吗？"));
        }
        QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChange where WageListID=?"), {B}), 0);
        // the back office's own posting
        ScriptedMessages msgs;
        msgs.answer(IDYES);
        w->dxBarButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("记账成功！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where WageListID=? and FeeName='上缴工伤保险保险费'"), {B}), 1);
    }

    // A client whose wages the agency pays, with a list submitted by the
    // wage workbench: the back office shows it, refuses to post it and
    // withdraws it to the workbench.
    void theBackOfficeWithdrawsAListOfTheWageWorkbench()
    {
        // The wage row carries 3000.00 gross and 2800.00 net, so this is a list with wages to pay
        // out, unlike the zero wages of the other back office tests.
        const QString B = QStringLiteral("G000040");
        unit(QStringLiteral("U0600"), QStringLiteral("代发户"));
        exec(QStringLiteral("update E_UnitInfo set Dept_ID='01' where UnitID='U0600'"));
        person(QStringLiteral("Q6"), QStringLiteral("U0600"));
        listRow(B, QStringLiteral("U0600"), QStringLiteral("0"), QStringLiteral("1"));
        row(B, QStringLiteral("Q6"), QStringLiteral("Q6名"), {{"YFWage", "3000.00"}, {"FactWage", "2800.00"}});
        QString error;
        {
            // calculated as the workbench calculates it: holding the client's lists
            TransactionGuard tx(TransactionGuard::AllOrNothing);
            QVERIFY(tx.started());
            QVERIFY(ledger::LockClientLists(QStringLiteral("U0600"), &error));
            QVERIFY2(wagecalc::CalcWageList(QStringLiteral("U0600"), B, QStringLiteral("UnitFee"), QStringLiteral("0"), &error),
                     qPrintable(error));
            QVERIFY(tx.commit());
        }
        auto w = open<TfrmGZupdate_BX>();
        QVERIFY(column(w->ADOQueryUnitList, "UnitID").contains(QStringLiteral("U0600")));
        w->edtselectunitname->setText(QStringLiteral("代发"));
        QCOMPARE(column(w->ADOQueryUnitList, "UnitID"), QStringList({"U0600"}));
        choose(w.get(), QStringLiteral("U0600"));
        QCOMPARE(column(w->ADOQueryGZ, "WageListID"), QStringList({B}));
        // the calculated fee rows carry the client's name
        QCOMPARE(w->grdUnit->DisplayText(0, w->grdUnit->ColumnByField(QStringLiteral("UnitName"))), QStringLiteral("代发户"));
        {
            ScriptedMessages msgs;
            msgs.answer(IDYES);
            w->dxBarButton1Click();
            QCOMPARE(msgs.last().text, QStringLiteral("本单位代发工资，不能在保险后台管理记账，请撤销提交后在工资导入与计算中处理！"));
        }
        // the posting itself refuses it too
        wagepost::PostInput in{wagepost::Variant::BackOffice, QStringLiteral("U0600"), QStringLiteral("代发户"), B};
        QVERIFY(!wagepost::PostWageList(in).ok);
        // Neither the posted mark nor a receivable may be left behind by the two refused attempts.
        QCOMPARE(text(QStringLiteral("select boolJZ from B_WageListOrgin where WageListID=?"), {B}), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where WageListID=?"), {B}), 0);
        ScriptedMessages msgs;
        w->barNoSubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("撤销成功！"));
        QCOMPARE(text(QStringLiteral("select boolSubmit from B_WageListOrgin where WageListID=?"), {B}), QStringLiteral("0"));
        // The filter still reads 代发, which matches this client, so it is missing because its list
        // is no longer submitted and not because of the filter.
        QVERIFY(!column(w->ADOQueryUnitList, "UnitID").contains(QStringLiteral("U0600")));
    }

    // Opens the windows through the main form with a logged-in clerk's keys, and then looks at
    // which windows exist and in which mode.
    void theKeysOpenTheirWindows()
    {
        TOperator op;
        // A global pointer to a local object; it is cleared at the end of the method, before op
        // goes out of scope.
        LoginOperator = &op;
        OperatorInfo = TOperatorInfo();
        // Turned off before the main form is built, so that no alert window joins those counted
        // below.
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        ScriptedMessages msgs;
        // The order matters: the plain key opens the window that the last key is expected to
        // reuse.
        const QStringList keys = {"frmGZupdate", "frmGZupdate_BX", "frmGZupdate_GZ"};
        QVERIFY(LoginClerkWithKeys(keys));
        Tfrm_main main;
        main.show();
        const QString refused = OpenKeys(main, keys, msgs);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QStringList classes;
        for (QMdiSubWindow* s : main.mdiArea()->subWindowList())
            classes << QLatin1String(s->widget()->metaObject()->className());
        classes.sort();
        // Three keys give two windows, since the wage-only key shares its class and its window
        // with the first.
        QCOMPARE(classes, QStringList({"TfrmGZupdate", "TfrmGZupdate_BX"}));
        // the second key re-targeted the open window to the wage-only mode
        TfrmGZupdate* w = nullptr;
        // findChildren also returns objects of derived classes, and the back office window is one,
        // so BackOffice() tells the two apart.
        for (TfrmGZupdate* x : main.findChildren<TfrmGZupdate*>())
            if (!x->BackOffice())
                w = x;
        QVERIFY(w);
        QCOMPARE(w->edtType->text(), QStringLiteral("GZ"));
        QVERIFY(!w->cxPageControl1->isTabVisible(1));
        LoginOperator = nullptr;
    }
};

CORVANE_TEST_MAIN(TestGZUpdateWindows)
#include "test_gz_update_windows.moc"
