// The back-payment windows, headless: the period typed in the application
// window, 计算 beside edits not yet saved, confirmation and refusal with
// its reason, 反确认 against a booked month, the A04 twins' columns and
// commands, and the dispatcher's keys.
#include "../insurance/change_fixture.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/message_box.h"
#include "insurance_month/windows/insure_month_bk.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "grid_check.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

using namespace changefix;

namespace {
// Rows inserted by backPay and windows opened by openFor share this month, so a fixture row falls
// into the list without a further search. The A04 window derives its insurance month from it:
// 202503 gives 202505.
const QString kMonth = QStringLiteral("202503");

// Opens a window the way a clerk reaches it: created, given its kind, initialised, then given the
// month. The kind has to stand in edtInsureType before InitInsureType runs, and the callers read
// ADOQuery right after this returns, with no search of their own.
template <class W>
std::unique_ptr<W> openFor(const QString& kind)
{
    auto w = std::make_unique<W>();
    w->Create();
    w->edtInsureType->setText(kind);
    w->InitInsureType();
    w->edtTheMonth->setText(kMonth);
    return w;
}

// Runs a command through its action, so the wiring of the button is tested along with the handler.
// The handler has finished when this returns, so the answers to its questions must be queued
// beforehand. QVERIFY2 leaves only this helper: on a missing action the test is marked failed but
// the caller goes on.
void trigger(QWidget* w, const char* name)
{
    QAction* a = w->findChild<QAction*>(QLatin1String(name));
    QVERIFY2(a, name);
    a->trigger();
}

// Looks for the action by object name at any depth; false is the expected result where a twin
// window leaves a command out.
bool hasItem(QWidget* w, const char* name) { return w->findChild<QAction*>(QLatin1String(name)) != nullptr; }

// Brings a figure to two decimals before it is compared, so that 2016 and 2016.0 from the database
// both read 2016.00.
QString money(const QString& sql) { return Decimal::fromString(value(sql)).toString(2); }

// Looks the column up by field at each use, because its position differs between the windows. A
// field the grid does not have gives -1, which theA04Twins relies on.
int column(TfrmMonthRegisterWindow* w, const char* field) { return w->cxGrid->ColumnByField(QLatin1String(field)); }

// Inserts one back payment of P1 with known figures: base 4200, rates 16 and 8, one month, fees 0.
// One month is therefore worth 672.00 for the unit and 336.00 for the person, and the tests
// multiply these by the months typed.
QString backPay(const QString& kind, const QString& submit, const QString& effect = QStringLiteral("0"))
{
    // The kind is part of the table name and cannot be bound, so it goes in by arg; the month and
    // the two state flags are bound.
    exec(QStringLiteral("insert into B_%1MonthBK (Unitid,UnitName,TheMonth,PrsID,PrsName,InsureBasic,UnitRate,PrsRate,"
                        "MonthCounts,boolSubmit,boolEffect,UnitFee,PrsFee) values ('U1','U1公司',?,'P1','张三',4200,16,8,1,?,?,0,0)")
             .arg(kind),
         {kMonth, submit, effect});
    // The highest Id is that of the row just inserted, as long as nothing else inserts in between.
    return value(QStringLiteral("select max(Id) from B_%1MonthBK").arg(kind));
}
}  // namespace

// Each test gets its own database from init, puts rows in with backPay, drives a real window
// through its grid and actions, and then compares three things: the stored row, the grid's display
// and the message boxes raised.
class TestBackPayWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Runs before every test function, so no test sees rows or settings left by another.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // This operator's name is what a confirmation writes: computeRefuseAndConfirm expects s1名
        // in EffectOprName.
        operatorIs(QStringLiteral("s1"), true);
        unit(QStringLiteral("U1"));
        person(QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("U1"));
        // The third text is the kind's own word for the base; the application window's caption
        // 每月缴费基数 is checked against it.
        kind("A01", "养老保险", "缴费基数");
        kind("A04", "医疗保险", "基数");
    }
    void cleanup() { db.reset(); }

    // 补缴区间 is counted and stored at once; a refused period is named and
    // not kept; 提交 moves the ticked rows on.
    void periodAndSubmitInTheApplication()
    {
        // Takes the place of the message boxes: answers are queued in advance, and the texts shown
        // can be read afterwards.
        ScriptedMessages msgs;
        backPay("A01", "0");
        auto app = openFor<TfrmInsureMonthBK>("A01");
        QCOMPARE(app->ADOQuery->RecordCount(), 1);
        QVERIFY(!app->cxGrid->IsColumnVisible(column(app.get(), "TheInsureMonth")));
        QCOMPARE(app->cxGrid->ColumnCaption(column(app.get(), "InsureBasic")), QString("每月缴费基数"));
        QCOMPARE(app->cxGrid->ColumnCaption(column(app.get(), "UnitInsureCode")), QString("单位保险号"));
        QVERIFY(app->cxGrid->SetCurrentRow(0));
        // No save follows this edit. The database is read on the next line, which proves that
        // leaving the cell stores the period together with its count: July to December is 12 - 7 +
        // 1 = 6.
        QVERIFY(app->cxGrid->SetCellText(0, column(app.get(), "InsureMonth"), "202407-202412"));
        QCOMPARE(value("select InsureMonth||'/'||MonthCounts from B_A01MonthBK"), QString("202407-202412/6"));
        QCOMPARE(app->cxGrid->DisplayText(0, column(app.get(), "MonthCounts")), QString("6"));
        QVERIFY(!app->cxGrid->HasHeldEdits());

        // Month 13 is refused: the row keeps the former period and its 6 months, and the cell goes
        // back to the stored text instead of holding the wrong one as an edit.
        QVERIFY(app->cxGrid->SetCellText(0, column(app.get(), "InsureMonth"), "202413-202502"));
        QCOMPARE(msgs.last().text, QString("补缴区间格式不正确，应为yyyyMM-yyyyMM！"));
        QCOMPARE(value("select InsureMonth||'/'||MonthCounts from B_A01MonthBK"), QString("202407-202412/6"));
        QCOMPARE(app->cxGrid->DisplayText(0, column(app.get(), "InsureMonth")), QString("202407-202412"));

        trigger(app.get(), "bbAllSelect");
        // Submitting asks first, so the yes has to be waiting before the action is triggered.
        msgs.answer(IDYES);
        trigger(app.get(), "bbSubmit");
        QCOMPARE(value("select boolSubmit from B_A01MonthBK"), QString("1"));
        // The application lists only rows not yet submitted, so the row leaves the list with the
        // step.
        QCOMPARE(app->ADOQuery->RecordCount(), 0);
    }

    // A month count typed before the period: the window stores the period's
    // own count over it, so the typed count is let go as stored by the
    // window and nothing of it is written again; beside a period not counted
    // it stays held.
    void aTypedMonthCountGoesWithTheCountedPeriod()
    {
        ScriptedMessages msgs;
        backPay("A01", "0");
        auto app = openFor<TfrmInsureMonthBK>("A01");
        QVERIFY(app->cxGrid->SetCurrentRow(0));
        // This count and the base below are only held in the grid; neither is in the database when
        // the period is typed.
        QVERIFY(app->cxGrid->SetCellText(0, column(app.get(), "MonthCounts"), "3"));
        QVERIFY(app->cxGrid->SetCellText(0, column(app.get(), "InsureBasic"), "5000"));
        // Empties the record of dropped edits, so that the next call returns only what the
        // period's edit causes.
        TakeGridDrops();
        QVERIFY(app->cxGrid->SetCellText(0, column(app.get(), "InsureMonth"), "202407-202412"));
        QCOMPARE(value("select InsureMonth||'/'||MonthCounts from B_A01MonthBK"), QString("202407-202412/6"));
        const QList<GridDrop> drops = TakeGridDrops();
        // Three cells were typed: count, base and period. Only the base is still held afterwards,
        // so the two drops are the count and the period, which the window has stored itself.
        QCOMPARE(drops.size(), 2);
        for (const GridDrop& d : drops)
            QCOMPARE(d.reason, QString("stored by the window"));
        QCOMPARE(app->cxGrid->DisplayText(0, column(app.get(), "MonthCounts")), QString("6"));
        // The copy is keyed by row and then by column; the size is checked before begin() is used,
        // since an empty copy has no first row.
        const TDataGrid::HeldEdits held = app->cxGrid->TakeHeldCopy();
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.begin()->keys(), QList<int>{column(app.get(), "InsureBasic")});

        // a period without its months stores no count: the typed one stays held
        QVERIFY(app->cxGrid->SetCellText(0, column(app.get(), "MonthCounts"), "4"));
        QVERIFY(app->cxGrid->SetCellText(0, column(app.get(), "InsureMonth"), "2024"));
        // A bare 2024 is accepted as a period but yields no months, so the database keeps the 6 of
        // the former period while the grid goes on showing the typed 4.
        QCOMPARE(value("select InsureMonth||'/'||MonthCounts from B_A01MonthBK"), QString("2024/6"));
        QVERIFY(app->cxGrid->TakeHeldCopy().begin()->contains(column(app.get(), "MonthCounts")));
        QCOMPARE(app->cxGrid->DisplayText(0, column(app.get(), "MonthCounts")), QString("4"));
        // The base 5000 and the count 4 are still held; they are dropped here so that the window
        // is not destroyed with open edits.
        app->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
    }

    // 计算 uses the month count the row shows and keeps the edits not yet
    // saved; 不成功 saves them first, with the reason; 确认 confirms the
    // ticked rows only.
    void computeRefuseAndConfirm()
    {
        ScriptedMessages msgs;
        const QString a = backPay("A01", "1");
        const QString b = backPay("A01", "1");
        auto confirm = openFor<TfrmInsureMonthBKConfirm>("A01");
        QCOMPARE(confirm->ADOQuery->RecordCount(), 2);
        QVERIFY(confirm->TickedIds().isEmpty());   // rows do not arrive ticked
        QVERIFY(confirm->cxGrid->SetCurrentRow(0));
        // Typed but not saved: the stored count stays 1, which makes it visible below which of the
        // two counts the computation takes.
        QVERIFY(confirm->cxGrid->SetCellText(0, column(confirm.get(), "MonthCounts"), "3"));
        QVERIFY(confirm->cxGrid->SetCellText(0, column(confirm.get(), "Reason"), "缺材料"));
        trigger(confirm.get(), "bbDetaled");
        // 4200 × 16 × 0.01 × 3 = 2016.00. With the stored count of 1 it would be 672.00, so the
        // count came from the grid.
        QCOMPARE(money("select UnitFee from B_A01MonthBK where Id=" + a), QString("2016.00"));
        QCOMPARE(money("select PrsFee from B_A01MonthBK where Id=" + a), QString("1008.00"));
        // The computation writes the fees only. The typed 3 is not stored by it and remains a held
        // edit.
        QCOMPARE(value("select MonthCounts from B_A01MonthBK where Id=" + a), QString("1"));
        QVERIFY(confirm->cxGrid->HasHeldEdits());
        QCOMPARE(confirm->cxGrid->DisplayText(0, column(confirm.get(), "MonthCounts")), QString("3"));

        QVERIFY(confirm->cxGrid->SetTicked(0, true));
        // Two answers are queued because the refusal can raise more than one box; only the last
        // text is checked below.
        msgs.answer(IDOK);
        msgs.answer(IDOK);
        trigger(confirm.get(), "bbNoApp");
        QVERIFY(msgs.last().text.startsWith("重复提示：该员工不再办理保险变动业务"));
        QVERIFY(msgs.last().text.endsWith("确定不成功吗？"));
        // The reason and the count 3 were still held when the command started. Finding them stored
        // beside boolSubmit 0 shows that the held edits are written before the row is sent back.
        QCOMPARE(value("select boolSubmit||Reason||MonthCounts from B_A01MonthBK where Id=" + a), QString("0缺材料3"));
        QCOMPARE(confirm->ADOQuery->RecordCount(), 1);

        msgs.answer(IDOK);
        // With no tick set, the current row must not be taken in its place, although an OK is
        // waiting.
        trigger(confirm.get(), "bbSave");   // nothing ticked: nothing confirmed
        QCOMPARE(value("select count(*) from B_A01MonthBK where boolEffect='1'"), QString("0"));
        trigger(confirm.get(), "bbAllSelect");
        msgs.answer(IDOK);
        trigger(confirm.get(), "bbSave");
        // Only b was left in the list to be ticked; it now carries the effect flag and the
        // operator's name.
        QCOMPARE(value("select boolEffect||EffectOprName from B_A01MonthBK where Id=" + b), QString("1s1名"));
        QCOMPARE(confirm->ADOQuery->RecordCount(), 0);

        // an empty month count refuses the computation
        QVERIFY(exec("update B_A01MonthBK set boolSubmit='1',MonthCounts=null where Id=" + a));
        confirm->btnSearchClick();
        QVERIFY(confirm->cxGrid->SetCurrentRow(0));
        trigger(confirm.get(), "bbDetaled");
        QCOMPARE(msgs.last().text, QString("月数不能为空！"));
    }

    // 刷新 with a figure held that cannot be stored: asked, refused once,
    // and the list is not read again (the edit stays held); 计算 beside held
    // edits shows the fees computed without dropping or reading anything.
    void aRefusedSaveKeepsTheListAndComputeDropsNothing()
    {
        ScriptedMessages msgs;
        const QString a = backPay("A01", "1");
        auto confirm = openFor<TfrmInsureMonthBKConfirm>("A01");
        QCOMPARE(confirm->ADOQuery->RecordCount(), 1);
        QVERIFY(confirm->cxGrid->SetCurrentRow(0));
        // Eighteen digits do not fit the base column, so saving this edit is bound to fail in the
        // database.
        QVERIFY(confirm->cxGrid->SetCellText(0, column(confirm.get(), "InsureBasic"), "123456789012345678"));
        // Inserted after the window read its list. The record count therefore tells whether the
        // list was read again: 1 means not, 2 means it was.
        backPay("A01", "1");   // another clerk's row
        msgs.clear();
        msgs.answer(IDYES);
        trigger(confirm.get(), "tbRefresh");
        // One question and one refusal. A third box would mean that the failed save was tried or
        // reported twice.
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.shown().at(0).text, QString("当前更改是否保存？"));
        QCOMPARE(confirm->ADOQuery->RecordCount(), 1);
        QVERIFY(confirm->cxGrid->HasHeldEdits());
        QCOMPARE(money("select InsureBasic from B_A01MonthBK where Id=" + a), QString("4200.00"));

        // Replaces the figure that cannot be stored, so that the computation below meets edits it
        // can work beside.
        QVERIFY(confirm->cxGrid->SetCellText(0, column(confirm.get(), "InsureBasic"), "4200"));
        QVERIFY(confirm->cxGrid->SetCellText(0, column(confirm.get(), "MonthCounts"), "2"));
        TakeGridDrops();
        msgs.clear();
        trigger(confirm.get(), "bbDetaled");
        QCOMPARE(msgs.count(), 0);
        QVERIFY(TakeGridDrops().isEmpty());
        QCOMPARE(confirm->ADOQuery->RecordCount(), 1);
        // 4200 × 16 × 0.01 × 2 = 1344.00, shown in the row although the list still has its one
        // record and was not read again.
        QCOMPARE(confirm->cxGrid->DisplayText(0, column(confirm.get(), "UnitFee")), QString("1344.00"));
        QCOMPARE(confirm->cxGrid->DisplayText(0, column(confirm.get(), "MonthCounts")), QString("2"));
        QVERIFY(confirm->cxGrid->HasHeldEdits());
        confirm->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
    }

    // 反确认 of a booked month is refused; otherwise the row is submitted again.
    void reverseAgainstABookedMonth()
    {
        ScriptedMessages msgs;
        const QString id = backPay("A01", "1", "1");
        // A header with boolSubmit 1 is what marks the client's month as booked.
        QVERIFY(exec("insert into B_A01MonthList (UnitID,TheMonth,boolSubmit) values ('U1',?,'1')", {kMonth}));
        auto back = openFor<TfrmInsureMonthBKConfirmNo>("A01");
        QVERIFY(hasItem(back.get(), "tbPrint"));
        QVERIFY(back->cxGrid->SetCurrentRow(0));
        msgs.answer(IDOK);
        trigger(back.get(), "bbSave");
        // The question comes before the booked month is looked at, so the clerk confirms first and
        // is refused afterwards.
        QCOMPARE(msgs.shown().at(0).text, QString("确定要反确认当前补缴人员吗？"));
        QCOMPARE(msgs.last().text, QString("本单位当月保险数据已经提交，不能此操作！"));
        QCOMPARE(value("select boolEffect from B_A01MonthBK where Id=" + id), QString("1"));

        QVERIFY(exec("update B_A01MonthList set boolSubmit='0'"));
        msgs.answer(IDOK);
        // The row is not selected again: the refused attempt left it as the current one.
        trigger(back.get(), "bbSave");
        // Submitted but not effective: the row is back where the confirmation found it, not back
        // in the application.
        QCOMPARE(value("select boolSubmit||boolEffect from B_A01MonthBK where Id=" + id), QString("10"));
        QCOMPARE(back->ADOQuery->RecordCount(), 0);
    }

    // The A04 twins show the insurance month and the coupled columns; the
    // confirmation has no 计算 and refuses under 撤销申请.
    void theA04Twins()
    {
        ScriptedMessages msgs;
        backPay("A04", "1");
        auto confirm = openFor<TfrmInsureA04MonthBKConfirm>("A04");
        QVERIFY(!hasItem(confirm.get(), "bbDetaled"));
        QCOMPARE(confirm->findChild<QAction*>("bbNoApp")->text(), QString("撤销申请"));
        QVERIFY(confirm->cxGrid->IsColumnVisible(column(confirm.get(), "TheInsureMonth")));
        // The insurance month runs two months after the month typed: 202503 gives 202505.
        QCOMPARE(confirm->cxGrid->DisplayText(0, column(confirm.get(), "TheInsureMonth")), QString("202505"));
        QCOMPARE(confirm->cxGrid->ColumnCaption(column(confirm.get(), "CreateUnitFee")), QString("生育费用"));
        confirm->btnAllDoClick();
        msgs.answer(IDOK);
        msgs.answer(IDOK);
        trigger(confirm.get(), "bbNoApp");
        QVERIFY(msgs.last().text.endsWith("确定撤销吗？"));
        QCOMPARE(value("select boolSubmit from B_A04MonthBK"), QString("0"));

        auto browse = openFor<TfrmInsureA04MonthBKBrower>("A04");
        // -1 means the column does not exist in this window; the state is shown by the boolSubmit
        // column instead.
        QCOMPARE(browse->cxGrid->ColumnByField("StateName"), -1);
        QVERIFY(browse->cxGrid->IsColumnVisible(column(browse.get(), "boolSubmit")));
        QVERIFY(column(browse.get(), "CreateUnitRate") > column(browse.get(), "PrsRate"));
        auto generic = openFor<TfrmInsureMonthBKBrower>("A04");
        // The row was refused just above, so both its flags are 0, which the generic window words
        // as 未成功.
        QCOMPARE(generic->cxGrid->DisplayText(0, column(generic.get(), "StateName")), QString("未成功"));
        QCOMPARE(generic->cxGrid->ColumnByField("CreateUnitRate"), -1);
    }

    // The query lists confirmed rows over the month range of the kind chosen.
    void theSearchOverAMonthRange()
    {
        backPay("A01", "1", "1");
        // The operator is set before the window is created, because the kinds offered are checked
        // right after Create. Both kinds registered in init have to appear.
        operatorIs(QStringLiteral("s1"), true, QStringLiteral("101000"));
        auto search = std::make_unique<TfrmInsureMonthBKSearch>();
        search->Create();
        QCOMPARE(search->cmbInsureType->count(), 2);
        search->InitInsureType();
        search->edtTheMonth->setText("202501");
        // The end month belongs to the range: the row of 202503 is found with it and lost with
        // 202502 below.
        search->edtTheMonth1->setText("202503");
        search->btnSearchClick();
        QCOMPARE(search->ADOQuery->RecordCount(), 1);
        search->edtTheMonth1->setText("202502");
        search->btnSearchClick();
        QCOMPARE(search->ADOQuery->RecordCount(), 0);
    }

    // Opens nothing: it checks that each key is known and that the window class named for it is
    // registered.
    void theKeysOpenTheirWindows()
    {
        // The registration has to run first, since ModuleWindows is filled by it.
        RegisterAllModuleWindows();
        for (const char* key : {"frmA00InsureMonthBK", "frmA04InsureMonthBK", "frmA01InsureMonthBKConfirm",
                                "frmA04InsureMonthBKConfirm", "frmA00InsureMonthBKConfirmNo", "frmA04InsureMonthBKConfirmNo",
                                "frmA06InsureMonthBKBrower", "frmA04InsureMonthBKBrower", "frmInsureMonthBKSearch"}) {
            // The pointer is checked before windowClass is read; the key is passed as the message,
            // so a failure names which of them is wrong.
            const modkeys::ModuleKey* m = modkeys::FindModuleKey(QLatin1String(key));
            QVERIFY2(m, key);
            QVERIFY2(ModuleWindows().contains(m->windowClass), key);
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included after it for
// the slots to be found.
CORVANE_TEST_MAIN(TestBackPayWindows)
#include "test_back_pay_windows.moc"
