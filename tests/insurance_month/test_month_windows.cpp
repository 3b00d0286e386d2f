// The month windows, headless: generating a client in the preparation
// window, computing and booking it in the month list, reopening it in the
// reverse-booking window, the client lists by their choices, the grid
// layouts kept over a reopening and the dispatcher's keys.
#include "../insurance/change_fixture.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "insurance_month/logic/month_list.h"
#include "insurance_month/windows/insure_a04_month_list.h"
#include "insurance_month/windows/insure_month_list.h"
#include "insurance_month/windows/insure_month_list_no.h"
#include "insurance_month/windows/insure_month_prepare.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_support.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>

using namespace changefix;

namespace {

// Two fixed decimals, so an amount compares the same however the database hands it back: 2400 and
// 2400.00 both become "2400.00".
QString money(const QVariant& v) { return Decimal::fromVariant(v).toString(2); }

// The client numbers in the order the window's list shows them, so a comparison checks the order
// as well as the contents. A query that is not open counts as an empty list.
QStringList units(TfrmInsureMonthFrame* w)
{
    QStringList out;
    if (!w->qryUnitList->Active())
        return out;
    for (int r = 0; r < w->qryUnitList->RecordCount(); ++r)
        out << w->qryUnitList->Value(r, QStringLiteral("unitid")).toString();
    return out;
}

// Goes through the grid's own click handler with the row that Locate finds, so the window loads
// the client just as it does for a user. The client has to be in the list at that moment; reload
// or filter first.
void choose(TfrmInsureMonthFrame* w, const QString& unitId)
{
    w->cxGridUnitListCellClick(w->qryUnitList->Locate(QStringLiteral("unitid"), unitId));
}

// Brings a window up the way the tests need it. The kind is set before InitInsureType, which takes
// no argument, and the month is typed before LoadUnitList, so the list is loaded for that month.
// The caller owns the window; the tests put it straight into a unique_ptr.
template <class T>
T* open(const QString& kind, const QString& month)
{
    auto* w = NewForm<T>();
    w->edtInsureType->setText(kind);
    w->setWindowTitle(GetInsureName(kind) + QStringLiteral("窗口"));
    w->InitInsureType();
    w->show();
    w->edtTheMonth->setText(month);
    w->LoadUnitList();
    return w;
}

}  // namespace

class TestMonthWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // A member and not a local, because LoginOperator is pointed at it and must not be left
    // dangling when the test function returns.
    TOperator op;

    // Everyone gets the same rates (16 and 8) and the same fixed 12.50, so the fees of two persons
    // differ only through their base. A QVERIFY failing here leaves only this helper, not the
    // caller.
    static void insured(const QString& prsId, const QString& unitId, const QString& base, const QString& subUnit)
    {
        QVERIFY(exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,PrsState,Sex,SubUnitName,"
                                    "boolA01,A01Basic,A01UnitRate,A01PrsRate,A01SubType,A01Fixed) "
                                    "values (?,?,?,?,?,'在职','男',?,'1',?,16,8,'城镇职工',12.50)"),
                     {prsId, prsId + QStringLiteral("名"), unitId, unitId + QStringLiteral("公司"), prsId + QStringLiteral("0000"),
                      subUnit, base}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    void init()
    {
        // Each test starts on a fresh database, so no test sees months generated or booked by
        // another.
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        kind(QStringLiteral("A01"), QStringLiteral("养老"), QStringLiteral("基数"));
        kind(QStringLiteral("A04"), QStringLiteral("工伤"));
        // The limits are chosen around the persons below: 18000 lies above the top of 15000, 2500
        // below the low of 3000, and 5000 between them.
        QVERIFY(exec(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,LowBasic,TopBasic) values "
                                    "('A01','城镇职工',3000,15000)")));
        unit(QStringLiteral("U7"));
        unit(QStringLiteral("U8"));
        // Without a where clause this reaches every client, so it has to come after both unit()
        // calls.
        QVERIFY(exec(QStringLiteral("update E_UnitInfo set UnitIntState=2,boolA01='1',boolA04='1'")));
        insured(QStringLiteral("Q1"), QStringLiteral("U7"), QStringLiteral("18000"), QStringLiteral("装配部"));
        insured(QStringLiteral("Q2"), QStringLiteral("U7"), QStringLiteral("2500"), QString());
        insured(QStringLiteral("R1"), QStringLiteral("U8"), QStringLiteral("5000"), QString());
    }
    void cleanup() { db.reset(); }

    // One client's month taken through three windows. Each step relies on the state the one before
    // left in the database, so the blocks can't be reordered or run alone.
    void aMonthFromPreparationToReversal()
    {
        ScriptedMessages msgs;
        // generated in the preparation window
        std::unique_ptr<TfrmInsureMonthPrePare> prep(open<TfrmInsureMonthPrePare>(QStringLiteral("A01"), QStringLiteral("202503")));
        QVERIFY(prep->rad_No->isChecked());
        QVERIFY(!prep->pnlSubmitted->isVisible());
        QCOMPARE(units(prep.get()), (QStringList{QStringLiteral("U7"), QStringLiteral("U8")}));
        choose(prep.get(), QStringLiteral("U7"));
        // Answers are queued before the click, because the question is asked and answered inside
        // the handler.
        msgs.answer(IDYES);
        prep->bbCreateClick();
        QCOMPARE(msgs.shown().front().text, QStringLiteral("确定要从人员台帐中调入本月保险数据吗？"));
        QCOMPARE(msgs.last().text, QStringLiteral("生成完毕！"));
        QCOMPARE(prep->qryPrs->RecordCount(), 2);
        // The insured month is the one after the statistics month: 202503 gives 202504.
        QCOMPARE(prep->qryList->Value(0, QStringLiteral("InsureMonth")).toString(), QStringLiteral("202504"));
        // generated again after the question; refused without a client
        msgs.clear();
        // Two answers this time: one for the usual question, one for generating again. The
        // messages were cleared first, so the second question stands at index 1.
        msgs.answer(IDYES);
        msgs.answer(IDYES);
        prep->bbCreateClick();
        QCOMPARE(msgs.shown().at(1).text, QStringLiteral("本单位当前月保险人员数据已经调入，是否重新调入？"));
        QCOMPARE(msgs.last().text, QStringLiteral("生成完毕！"));
        // U7 now has its month and drops out of the list of clients still to be generated. The
        // reload also leaves no client chosen, which the next click depends on.
        prep->LoadUnitList();
        QCOMPARE(units(prep.get()), (QStringList{QStringLiteral("U8")}));
        msgs.answer(IDYES);
        prep->bbCreateClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));

        // computed and booked in the month list
        std::unique_ptr<TfrmInsureMonthList> list(open<TfrmInsureMonthList>(QStringLiteral("A01"), QStringLiteral("202503")));
        QVERIFY(!list->pnlGenerated->isVisible());
        QCOMPARE(units(list.get()), (QStringList{QStringLiteral("U7")}));
        choose(list.get(), QStringLiteral("U7"));
        list->bbComputerClick();
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成，请查看正确性，代缴保险后请记账！"));
        // Q1 is charged on 15000 instead of 18000: 2400 + 1200 + 12.50 = 3612.50. Q2 is charged on
        // 3000 instead of 2500: 480 + 240 + 12.50 = 732.50. Together 4345.00.
        QCOMPARE(money(list->qryTotal->Value(0, QStringLiteral("FeeTotal"))), QStringLiteral("4345.00"));
        QCOMPARE(list->qryDetail->RecordCount(), 2);
        // 16% of the capped 15000; the uncapped base would give 2880.00.
        QCOMPARE(money(list->qryPrs->Value(list->qryPrs->Locate(QStringLiteral("PrsID"), QStringLiteral("Q1")), QStringLiteral("UnitFee"))),
                 QStringLiteral("2400.00"));
        msgs.answer(IDYES);
        list->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("记账成功！"));
        QCOMPARE(list->qryList->Value(0, QStringLiteral("boolSubmit")).toString(), QStringLiteral("1"));
        // No answer is queued here: a booked month is expected to be refused without a question.
        list->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前月份已经记账，不能继续！"));
        list->bbComputerClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前月份已经提交，不能继续！"));
        // A real click, with no LoadUnitList after it: the choice itself has to reload the list.
        list->rad_NoSubmit->click();
        QCOMPARE(units(list.get()), QStringList());
        list->rad_YesSubmit->click();
        QCOMPARE(units(list.get()), (QStringList{QStringLiteral("U7")}));

        // reopened in the reverse-booking window
        std::unique_ptr<TfrmInsureMonthListNo> no(open<TfrmInsureMonthListNo>(QStringLiteral("A01"), QStringLiteral("202503")));
        QCOMPARE(units(no.get()), (QStringList{QStringLiteral("U7")}));
        // Setting the text alone must filter the list. U8 was never booked, so nothing is left.
        no->edtselectunitname->setText(QStringLiteral("U8"));
        QCOMPARE(units(no.get()), QStringList());
        no->edtselectunitname->setText(QStringLiteral("U7"));
        choose(no.get(), QStringLiteral("U7"));
        QCOMPARE(no->qryPrs->RecordCount(), 2);
        msgs.answer(IDYES);
        no->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("反记账成功！"));
        // Once reversed, the client is no longer booked, so it leaves this list and the choice is
        // emptied; the second click below is refused for that reason.
        QCOMPARE(units(no.get()), QStringList());
        QCOMPARE(no->edtUnitID->text(), QString());
        // Counting the whole table is enough, since U7 is the only client this test booked.
        QCOMPARE(GetFieldValue(QStringLiteral("select count(*) from B_ShoutPay"), QString()), QStringLiteral("0"));
        no->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
    }

    // Both clients are generated through the logic directly, without a window or questions. No
    // client is chosen before the button is pressed, and one total row for each shows that the
    // whole list was computed.
    void computeAllWalksTheList()
    {
        ScriptedMessages msgs;
        for (const char* u : {"U7", "U8"})
            QVERIFY(monthlist::Generate({QStringLiteral("A01"), QLatin1String(u), QString(), QStringLiteral("202503"),
                                         monthlist::Source::Persons})
                        .ok);
        std::unique_ptr<TfrmInsureMonthList> list(open<TfrmInsureMonthList>(QStringLiteral("A01"), QStringLiteral("202503")));
        list->dxBarButton3Click();
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成，请查看正确性，代缴保险后请记账！"));
        QCOMPARE(GetFieldValue(QStringLiteral("select count(*) from B_A01MonthTotal where TheMonth='202503'"), QString()),
                 QStringLiteral("2"));
    }

    void gridLayoutSurvivesReopening()
    {
        // Declared ahead of both windows so that it outlives them; the second window must find
        // what the first one kept.
        TempProgramFolder folder;
        {
            // The inner scope destroys the first window before the second is made, so the width
            // can't come from a window still alive.
            std::unique_ptr<TfrmInsureMonthList> list(open<TfrmInsureMonthList>(QStringLiteral("A01"), QStringLiteral("202503")));
            list->grdPrs->SetColumnWidth(list->grdPrs->ColumnByField(QStringLiteral("PrsName")), 177);
            list->Close();
        }
        std::unique_ptr<TfrmInsureMonthList> again(open<TfrmInsureMonthList>(QStringLiteral("A01"), QStringLiteral("202503")));
        QCOMPARE(again->grdPrs->ColumnWidth(again->grdPrs->ColumnByField(QStringLiteral("PrsName"))), 177);
    }

    void theKeysOpenTheirWindows()
    {
        TempProgramFolder folder;
        ScriptedMessages msgs;
        LoginOperator = &op;
        // init() has already set an operator; this empties it, so what the windows see comes from
        // the login.
        OperatorInfo = TOperatorInfo();
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main main;
        main.show();
        // The order matters: the A04 window is looked up by its position further down. The number
        // in a key need not be the kind's, as the A00 key opens a window titled 养老.
        const struct {
            const char* key;
            const char* title;
        } keys[] = {{"frmA01InsureMonthList", "养老每月保险费用汇总"},
                    {"frmA04InsureMonthList", "工伤每月保险费用汇总"},
                    {"frmA00InsureMonthListNo", "养老每月保险费用反记账"},
                    {"frmA01InsureMonthPrepare", "养老每月保险上报数据准备"}};
        for (const auto& k : keys) {
            main.OpenModule(&main, QLatin1String(k.key));
            QMdiSubWindow* sub = main.findChild<QMdiArea*>()->activeSubWindow();
            QVERIFY2(sub, k.key);
            auto* w = qobject_cast<TfrmInsureMonthFrame*>(sub->widget());
            QVERIFY2(w, k.key);
            QCOMPARE(w->windowTitle(), QString::fromUtf8(k.title));
            // Nothing typed a month here, unlike in open(), so the window has to fill one in by
            // itself.
            QVERIFY(!w->edtTheMonth->text().isEmpty());
        }
        // Index 1 is the second key of the table, as subWindowList() returns the windows in order
        // of creation by default.
        auto* a04 = qobject_cast<TfrmInsureA04MonthList*>(main.findChild<QMdiArea*>()->subWindowList().at(1)->widget());
        QVERIFY(a04);
        QCOMPARE(a04->InsureType(), QStringLiteral("A04"));
    }
};

CORVANE_TEST_MAIN(TestMonthWindows)
#include "test_month_windows.moc"
