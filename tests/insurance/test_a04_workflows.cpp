// The A04 workflows, where the coupled second contribution (A05) follows
// the kind: an add and a removal confirmed onto the person and the month
// row and reversed, the spreadsheet marking by 15- and 18-digit numbers, the
// base change carried onto both bases, the A04 settings window and the
// dispatcher's keys.
#include "change_fixture.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/message_box.h"
#include "foundation/text_helpers.h"
#include "insurance/logic/month_register.h"
#include "insurance/logic/prs_change.h"
#include "insurance/windows/insure_month_change_basic_confirm.h"
#include "insurance/windows/insure_new_prs_app.h"
#include "insurance/windows/insure_prs_app_confirm.h"
#include "insurance/windows/insure_prs_app_confirm_no.h"
#include "insurance/windows/prs_insure_set.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "test_support.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>

using namespace changefix;

namespace {
// The 15-digit form leaves out the century and the final check digit: 110101900101123.
const QString kId18 = QStringLiteral("110101199001011237");

// Formats with two decimals, so 5400 and 5400.00 compare equal however the database returns the
// amount.
QString money(const QString& sql) { return Decimal::fromString(value(sql)).toString(2); }

// The text goes into the select as it stands, so a test can pass a whole expression and compare
// several columns in one string.
QString person(const char* columns) { return value(QStringLiteral("select %1 from E_UnitPerson where PrsID='P1'").arg(QLatin1String(columns))); }

// A submitted A04 change of P1 in 202503; its ID.
QString a04Change(const QString& addDel, const QString& changeType)
{
    Row r;
    r.prsId = QStringLiteral("P1");
    r.month = QStringLiteral("202503");
    r.addDel = addDel;
    r.changeType = changeType;
    // BoolDo 1 makes the row a submitted one, which the confirm window lists; effect and cancel
    // keep their 0 from Row.
    r.boolDo = QStringLiteral("1");
    r.code = QStringLiteral("SY2025001");
    r.base = QStringLiteral("5400");
    r.unitRate = QStringLiteral("0.5");
    r.prsRate = QStringLiteral("0");
    const QString id = change(QStringLiteral("A04"), r);
    // change() does not write these two columns, so they are added afterwards. The 0.8 is the rate
    // the tests later expect in A05UnitRate.
    exec(QStringLiteral("update B_A04PrsChange set CreateUnitRate=0.8,CreatePrsRate=0 where ID=?"), {id.toLongLong()});
    return id;
}

// Works for windows that have edtWageMonth and btnSearchClick. The kind is set before
// InitInsureType and the month before the search, since each call reads what was put in the field
// before it.
template <class W>
std::unique_ptr<W> openChange()
{
    auto w = std::make_unique<W>();
    w->Create();
    w->edtInsureType->setText(QStringLiteral("A04"));
    w->InitInsureType();
    w->edtWageMonth->setText(QStringLiteral("202503"));
    w->btnSearchClick();
    return w;
}
}  // namespace

class TestA04Workflows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The code s1 is also the default ChargeBy of unit(), so the client belongs to this
        // operator.
        operatorIs(QStringLiteral("s1"), true);
        unit(QStringLiteral("U1"));
        changefix::person(QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("U1"), kId18);
        // The 12.50 is the kind's PrsOtherPay, which a confirmed add is expected to put into
        // A04Fixed.
        kind("A04", "医疗保险", "基数", "12.50");
        // The month row exists beforehand with boolInsure 0, so the tests can see a confirmation
        // switch it on and a removal switch it off.
        QVERIFY(exec("insert into B_A04MonthPrs (UnitID,TheMonth,PrsID,InsureBasic,boolInsure) values ('U1','202503','P1',0,'0')"));
    }
    void cleanup()
    {
        // The hooks outlive a single test. Clearing them here also covers a test that left early
        // on a failed check with its hook still set.
        prschange::SetStatementHook({});
        monthreg::SetStatementHook({});
        db.reset();
    }

    // An add puts A04 and A05 on together, the coupled rate from the row; a
    // removal puts both off and keeps the codes; a failing last statement
    // changes nothing.
    void addAndRemovalCarryTheCoupledContribution()
    {
        const QString add = a04Change("增加", "新增");
        // The hook returns false for the statement that contains "where PrsID in", which makes
        // that one fail while the others run.
        prschange::SetStatementHook([](const QString& sql) { return !sql.contains("where PrsID in"); });
        QVERIFY(!prschange::ConfirmCoupledChanges("A04", {add}).ok);
        // Both flags and the change row's boolEffect still read 0, so what ran before the failing
        // statement was rolled back.
        QCOMPARE(person("coalesce(boolA04,'0')||coalesce(boolA05,'0')"), QString("00"));
        QCOMPARE(value("select coalesce(boolEffect,'0') from B_A04PrsChange"), QString("0"));
        // Without this the confirmation below would fail at the same statement.
        prschange::SetStatementHook({});

        // The same row can be confirmed now because the failed attempt left it not in effect.
        QVERIFY(prschange::ConfirmCoupledChanges("A04", {add}).ok);
        QCOMPARE(person("boolA04||boolA05||'/'||PrsA04Code||'/'||PrsA05Code||'/'||PrsA04State||PrsA05State"),
                 QString("11/SY2025001/SY2025001/新增新增"));
        // Two amounts joined without a separator: 5400.00 for A04 followed by 5400.00 for A05.
        QCOMPARE(money("select A04Basic from E_UnitPerson") + money("select A05Basic from E_UnitPerson"), QString("5400.005400.00"));
        QCOMPARE(money("select A05UnitRate from E_UnitPerson"), QString("0.80"));
        QCOMPARE(money("select A04Fixed from E_UnitPerson"), QString("12.50"));
        QCOMPARE(value("select boolInsure from B_A04MonthPrs"), QString("1"));
        QCOMPARE(money("select CreateUnitRate from B_A04MonthPrs"), QString("0.80"));

        // A second change row for the same person; from here on the change table holds two rows.
        const QString removal = a04Change("减少", "中断");
        QVERIFY(prschange::ConfirmCoupledChanges("A04", {removal}).ok);
        QCOMPARE(person("boolA04||boolA05||'/'||PrsA04Code||'/'||PrsA05Code||'/'||PrsA05State"),
                 QString("00/SY2025001/SY2025001/中断"));
        // The removal sets the fixed amount back from 12.50 to zero, while the personal numbers
        // checked above stay.
        QCOMPARE(money("select A04Fixed from E_UnitPerson"), QString("0.00"));
        QCOMPARE(value("select boolInsure from B_A04MonthPrs"), QString("0"));
    }

    // Reversing the add turns both flags off and keeps the base; a booked
    // month refuses it.
    void reversingTheAdd()
    {
        const QString add = a04Change("增加", "新增");
        QVERIFY(prschange::ConfirmCoupledChanges("A04", {add}).ok);
        // boolSubmit 1 on the client's month list is what makes the month booked.
        QVERIFY(exec("insert into B_A04MonthList (UnitID,TheMonth,boolSubmit) values ('U1','202503','1')"));
        const prschange::ChangeOutcome booked = prschange::ReverseCoupledChanges("A04", {add});
        QCOMPARE(booked.message, QString("本单位当月保险数据已经提交，不能此操作！"));
        QCOMPARE(person("boolA04||boolA05"), QString("11"));
        // With the month no longer booked, the same call on the same row goes through.
        QVERIFY(exec("update B_A04MonthList set boolSubmit='0'"));
        QVERIFY(prschange::ReverseCoupledChanges("A04", {add}).ok);
        QCOMPARE(person("boolA04||boolA05"), QString("00"));
        QCOMPARE(money("select A05Basic from E_UnitPerson"), QString("5400.00"));
        // BoolDo stays 1 and boolEffect returns to 0: the row is submitted again but not in
        // effect.
        QCOMPARE(value("select BoolDo||boolEffect from B_A04PrsChange"), QString("10"));
    }

    // 导入选择: a 15-digit number marks the row stored in 18 digits and puts
    // the personal number in; 撤销申请 returns the row with its reason.
    void sheetMarkingAndReturn()
    {
        ScriptedMessages msgs;
        a04Change("增加", "新增");
        auto confirm = openChange<TfrmInsureA04PrsAppConfirm>();
        QCOMPARE(confirm->ADOQuery->RecordCount(), 1);
        QVERIFY(confirm->cxGrid->ColumnByField("CreateUnitRate") > confirm->cxGrid->ColumnByField("PrsRate"));
        QCOMPARE(confirm->tbCancel->text(), QString("撤销申请"));
        // A sheet row is the identity number followed by the personal number. The 15 digits have
        // to match the 18 stored in PrsCode.
        confirm->SelectFromSheetRows({{IDCard18To15(kId18), "SY2025002"}});
        QCOMPARE(confirm->cxGrid->TickedKeys().size(), 1);
        QCOMPARE(confirm->cxGrid->DisplayText(0, confirm->cxGrid->ColumnByField("PrsInsureCode")), QString("SY2025002"));

        // The reason is typed before the return, which stores it together with the number taken
        // from the sheet.
        QVERIFY(confirm->cxGrid->SetCellText(0, confirm->cxGrid->ColumnByField("Reason"), "缺材料"));
        // Answers are queued ahead, since the boxes come up inside tbCancelClick. The last one
        // shown must be the question ending in 确定撤销吗？.
        msgs.answer(IDOK);
        msgs.answer(IDOK);
        confirm->tbCancelClick();
        QVERIFY(msgs.last().text.endsWith("确定撤销吗？"));
        QCOMPARE(value("select coalesce(BoolDo,'0')||Reason||PrsInsureCode from B_A04PrsChange"), QString("0缺材料SY2025002"));

        // With BoolDo back at 0 the row turns up in the application window again.
        auto app = openChange<TfrmInsureA04NewPrsApp>();
        QCOMPARE(app->ADOQuery->RecordCount(), 1);
        QVERIFY(app->cxGrid->ColumnByField("CreateUnitRate") >= 0);
        QCOMPARE(app->cxGridExport->ColumnFieldName(0), QString("PrsInsureCode"));
    }

    // A base change of A04 carries the new base onto both bases and the
    // month row; 反确认 brings the former back, unless the month is booked.
    void baseChangeCarriesBothBases()
    {
        // The person and the month row start at the same 5400 that the change holds as FromBasic,
        // so a reversal has one value to return to.
        QVERIFY(exec("update E_UnitPerson set A04Basic=5400,A05Basic=5400"));
        QVERIFY(exec("update B_A04MonthPrs set InsureBasic=5400"));
        QVERIFY(exec("insert into B_A04MonthChangeBasic (Unitid,TheMonth,PrsID,PrsName,FromBasic,InsureBasic,boolSubmit,boolEffect) "
                     "values ('U1','202503','P1','张三',5400,6200,'1','0')"));
        const QString id = value("select Id from B_A04MonthChangeBasic");
        QVERIFY(monthreg::ConfirmCoupledBaseChanges("A04", {id}).ok);
        // Reads the database anew at each call, in the order A04 base, A05 base, month row.
        const auto bases = [] {
            return money("select A04Basic from E_UnitPerson") + "/" + money("select A05Basic from E_UnitPerson") + "/" +
                   money("select InsureBasic from B_A04MonthPrs");
        };
        QCOMPARE(bases(), QString("6200.00/6200.00/6200.00"));
        QVERIFY(exec("insert into B_A04MonthList (UnitID,TheMonth,boolSubmit) values ('U1','202503','1')"));
        QCOMPARE(monthreg::ReverseCoupledBaseChange("A04", id).message, QString("本单位当月保险数据已经提交，不能此操作！"));
        // The refused reversal must leave all three amounts at the new base, not only report the
        // booked month.
        QCOMPARE(bases(), QString("6200.00/6200.00/6200.00"));
        QVERIFY(exec("update B_A04MonthList set boolSubmit='0'"));
        QVERIFY(monthreg::ReverseCoupledBaseChange("A04", id).ok);
        QCOMPARE(bases(), QString("5400.00/5400.00/5400.00"));

        // This window takes its month from edtTheMonth, so it is set up by hand and not through
        // openChange.
        auto confirm = std::make_unique<TfrmInsureA04MonthChangeBasicConfirm>();
        confirm->Create();
        confirm->edtInsureType->setText("A04");
        confirm->InitInsureType();
        confirm->edtTheMonth->setText("202503");
        QCOMPARE(confirm->findChild<QAction*>("tbNo")->text(), QString("撤销申请"));
        QVERIFY(confirm->cxGrid->IsColumnVisible(confirm->cxGrid->ColumnByField("TheInsureMonth")));
    }

    // The settings window: the coupled unit rate, a rate name setting both
    // rates, no import, and the question when closing with edits.
    void theSettingsWindow()
    {
        ScriptedMessages msgs;
        // HKKind 城镇 is also the InsureSubName of the rate row inserted below, which is how the
        // rate name 标准 fits this person.
        QVERIFY(exec("update E_UnitPerson set boolA04='1',A05UnitRate=0.8,HKKind='城镇'"));
        QVERIFY(exec("update E_UnitInfo set boolA04='1'"));
        QVERIFY(exec("insert into D_InsureSubTypeName (InsureID,InsureSubName,InsureBILIName,UnitRate,PrsRate) "
                     "values ('A04','城镇','标准',0.7,0.3)"));
        auto* w = NewForm<TfrmPrsInsureA04Set>();
        w->edtInsureType->setText("A04");
        w->show();
        // Either is accepted: the action does not exist, or it exists and is hidden.
        QVERIFY(!w->findChild<QAction*>("bbImport") || !w->findChild<QAction*>("bbImport")->isVisible());
        // Moving the current row is not a click, so the click handler is called as well to load
        // the client's persons.
        w->lstUnit->setCurrentRow(0);
        w->lstUnitClick();
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        // Loading the persons must not have changed the stored coupled rate.
        QCOMPARE(money("select A05UnitRate from E_UnitPerson"), QString("0.80"));
        const int hk = w->cxGrid->ColumnByField("HKKind");
        QVERIFY(hk >= 0);
        QCOMPARE(w->cxGrid->DisplayText(0, hk), QString("城镇"));
        QVERIFY(w->cxGrid->SetCurrentRow(0));
        QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField("InsureSubTypeName"), "标准"));
        // Compared as numbers, so the check does not depend on how many decimals the grid shows.
        QCOMPARE(w->cxGrid->DisplayText(0, w->cxGrid->ColumnByField("InsureUnitRate")).toDouble(), 0.7);
        QCOMPARE(w->cxGrid->DisplayText(0, w->cxGrid->ColumnByField("InsurePrsRate")).toDouble(), 0.3);
        QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField("A05UnitRate"), "0.9"));
        // Yes stores the pending edits: 0.9 typed into A05UnitRate, and 0.7 that came in through
        // the rate name.
        msgs.answer(IDYES);
        w->Close();
        QCOMPARE(msgs.last().text, QString("更改未保存，是否保存？"));
        QCOMPARE(money("select A05UnitRate from E_UnitPerson") + "/" + money("select A04UnitRate from E_UnitPerson"),
                 QString("0.90/0.70"));
    }

    // Checks the lookup only: each key has an entry, and the window class it names is registered.
    // No window is created here.
    void theKeysOpenTheirWindows()
    {
        RegisterAllModuleWindows();
        for (const char* key : {"frmA04NewPrsApp", "frmA04PrsAppConfirm", "frmA04PrsAppConfirmNo",
                                "frmA04InsureMonthChangeBasicConfirm", "frmA04InsureMonthChangeBasicConfirmNo", "frmPrsA04"}) {
            const modkeys::ModuleKey* m = modkeys::FindModuleKey(QLatin1String(key));
            // Must come before the next check, which reads through m; a failed QVERIFY2 leaves the
            // test, so a null is not followed.
            QVERIFY2(m, key);
            QVERIFY2(ModuleWindows().contains(m->windowClass), key);
        }
    }
};

CORVANE_TEST_MAIN(TestA04Workflows)
#include "test_a04_workflows.moc"
