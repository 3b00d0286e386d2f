// What was typed at the calculation workbenches goes where it was typed or
// the clerk is asked: 测算3's list grid (预收月份, 预收费用合计) is asked about
// before 导入, 费用计算 and 单位汇总计算; a list another clerk submitted lets
// go of its own edits only, the lists still open keep theirs; 删除 drops the
// deleted list's edits only; a list whose state could not be read keeps
// every edit; a fee row another clerk made anew is told once and the wage
// workbench goes on.
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "grid_check.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/windows/cs_js.h"
#include "wages/windows/gz_js.h"
#include "wages/logic/list_lock.h"

#include <functional>

using namespace wagefix;

namespace {
const QString U = QStringLiteral("U001");
const QString L = QStringLiteral("G000001");
const QString L2 = QStringLiteral("G000002");
const QString kAsk = QStringLiteral("当前更改是否保存？");

// 测算3 with the data load dialog closed at once, nothing done.
class TCsJsNoImport : public TfrmCSJS
{
public:
    using TfrmCSJS::TfrmCSJS;
    int imports = 0;

protected:
    void RunImport() override { ++imports; }
};

QString listValue(const QString& list, const QString& column)
{
    return money(QStringLiteral("select %1 from B_WageListOrgin where WageListID=?").arg(column), {list});
}
QString remark(const QString& list)
{
    return text(QStringLiteral("select coalesce(Remark,'-') from B_WageListOrgin where WageListID=?"), {list});
}
QStringList dropReasons()
{
    QStringList r;
    for (const GridDrop& d : TakeGridDrops())
        r << QStringLiteral("%1:%2").arg(d.reason).arg(d.rows);
    return r;
}
}  // namespace

class TestBenchTypedLists : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Types 预收月份 and 预收费用合计 into the list grid's row of `list`.
    static void typeList(TfrmCSJS* w, const QString& list, const QString& total)
    {
        TDataGrid* g = w->cxGridGZ;
        const int row = w->ADOQueryGZ->Locate(QStringLiteral("WageListID"), list);
        QVERIFY(row >= 0);
        QVERIFY(g->SetCellText(row, g->ColumnByField(QStringLiteral("Remark")), QStringLiteral("202601-202603")));
        QVERIFY(g->SetCellText(row, g->ColumnByField(QStringLiteral("TotalFee")), total));
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.IfAdmin = QStringLiteral("1");
        taxTable();
        kinds();
        client(U);
        exec(QStringLiteral("update E_UnitInfo set UnitState='正常'"));
        exec(QStringLiteral("insert into D_WageItem (unitid,itemname,ifuse,fieldname) values (?,'项目A','1','XM1')"), {U});
        person(QStringLiteral("E"), QStringLiteral("E某"), U);
        list(L, U, QStringLiteral("202601"), QStringLiteral("0"), QStringLiteral("202602"));
        list(L2, U, QStringLiteral("202512"), QStringLiteral("0"), QStringLiteral("202601"));
        for (const QString& l : {L, L2}) {
            row(l, QStringLiteral("E"), QStringLiteral("E某"), {{"YFWage", 5000}, {"ManageFee", 80}});
            exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,WageMonth,TheMonth,SubUnitName,ManageFee) "
                                "select WageListID,UnitID,WageMonth,TheMonth,'',80 from B_WageListOrgin where WageListID=?"),
                 {l});
        }
        TakeGridDrops();
    }
    void cleanup()
    {
        OperatorInfo.IfAdmin.clear();
        db.reset();
    }

    // 导入 (its dialog closed with nothing done), 费用计算 and 单位汇总计算
    // ask first: 是 stores the list grid's typed cells, 否 drops them.
    void theStepsAskFirst_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("answer");
        for (const char* step : {"导入", "费用计算", "单位汇总计算"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 是").arg(QString::fromUtf8(step)))) << QString::fromUtf8(step) << int(IDYES);
            QTest::newRow(qPrintable(QStringLiteral("%1 否").arg(QString::fromUtf8(step)))) << QString::fromUtf8(step) << int(IDNO);
        }
    }
    void theStepsAskFirst()
    {
        QFETCH(QString, step);
        QFETCH(int, answer);
        ScriptedMessages msgs;
        std::unique_ptr<TCsJsNoImport> w(NewForm<TCsJsNoImport>());
        w->cxGridUnitCellClick(0);
        QCOMPARE(w->ListId(), L);
        typeList(w.get(), L, QStringLiteral("12"));
        msgs.clear();
        msgs.answer(answer);   // the calculations' own question is then answered 否
        if (step == QStringLiteral("导入"))
            w->dxBarButton3Click();
        else if (step == QStringLiteral("费用计算"))
            w->dxBarButton13Click();
        else
            w->dxBarButton14Click();
        QVERIFY(msgs.count() >= 1);
        QCOMPARE(msgs.shown().front().text, kAsk);
        const bool yes = answer == IDYES;
        QCOMPARE(listValue(L, QStringLiteral("TotalFee")), yes ? QStringLiteral("12.00") : QStringLiteral("NULL"));
        QCOMPARE(remark(L), yes ? QStringLiteral("202601-202603") : QStringLiteral("-"));
        QVERIFY(!w->cxGridGZ->HasHeldEdits());
        QCOMPARE(dropReasons(), yes ? QStringList() : QStringList{QStringLiteral("clerk said no:1")});
        if (step == QStringLiteral("导入"))
            QCOMPARE(w->imports, 1);
    }

    // The shown list submitted by another clerk meanwhile: at the client's
    // click 是 stores what was typed for the list still open; only the
    // submitted list's edits are let go (after its refusal was told once).
    void aSubmittedListLetsGoOfItsOwnEditsOnly()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSJS> w(NewForm<TfrmCSJS>());
        w->cxGridUnitCellClick(0);
        typeList(w.get(), L, QStringLiteral("12"));
        QVERIFY(w->cxGridGZ->ClickRow(w->ADOQueryGZ->Locate(QStringLiteral("WageListID"), L2)));
        QCOMPARE(w->ListId(), L2);
        QVERIFY(w->cxTableView->SetCellText(0, w->cxTableView->ColumnByField(QStringLiteral("ManageFee")), QStringLiteral("888")));
        exec(QStringLiteral("update B_WageListOrgin set boolSubmit='2' where WageListID=?"), {L2});   // another clerk
        msgs.clear();
        msgs.answer(IDYES);
        w->cxGridUnitCellClick(0);
        QCOMPARE(msgs.shown().front().text, kAsk);
        QCOMPARE(msgs.count(), 2);   // the question, the refusal once
        QVERIFY2(msgs.last().text.endsWith(listlock::kListNotOpen), qPrintable(msgs.last().text));
        QCOMPARE(listValue(L, QStringLiteral("TotalFee")), QStringLiteral("12.00"));
        QCOMPARE(remark(L), QStringLiteral("202601-202603"));
        QCOMPARE(wage(L2, QStringLiteral("E"), QStringLiteral("ManageFee")), QStringLiteral("80.00"));
        QCOMPARE(dropReasons(), QStringList{QStringLiteral("stored nowhere:1")});
        QCOMPARE(w->ListId(), L);   // the submitted list is no longer listed
    }

    // 删除 drops the deleted list's edits; those of the other list are asked
    // about before the lists are read again.
    void deleteDropsTheDeletedListsEditsOnly()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSJS> w(NewForm<TfrmCSJS>());
        w->cxGridUnitCellClick(0);
        typeList(w.get(), L, QStringLiteral("12"));
        typeList(w.get(), L2, QStringLiteral("34"));
        QVERIFY(w->cxGridGZ->ClickRow(w->ADOQueryGZ->Locate(QStringLiteral("WageListID"), L2)));
        msgs.clear();
        msgs.answer(IDYES);   // 确定要删除吗？
        msgs.answer(IDYES);   // 当前更改是否保存？
        w->dxBarButton1Click();
        QCOMPARE(msgs.count(), 3);
        QCOMPARE(msgs.shown().at(1).text, kAsk);
        QCOMPARE(msgs.last().text, QStringLiteral("删除成功！"));
        QCOMPARE(text(QStringLiteral("select count(*) from B_WageListOrgin where WageListID=?"), {L2}), QStringLiteral("0"));
        QCOMPARE(listValue(L, QStringLiteral("TotalFee")), QStringLiteral("12.00"));
        QCOMPARE(dropReasons(), QStringList{QStringLiteral("rows made anew:1")});
        QCOMPARE(w->ADOQueryGZ->RecordCount(), 1);
        QVERIFY(!w->cxGridGZ->HasHeldEdits());
    }

    // A list whose state cannot be read (the database away) keeps what was
    // typed in it: the client's click is refused and nothing is let go.
    void aFailedReadLetsNothingGo_data()
    {
        QTest::addColumn<QString>("bench");
        QTest::newRow("测算3") << "cs";
        QTest::newRow("工资导入与计算") << "gz";
    }
    void aFailedReadLetsNothingGo()
    {
        QFETCH(QString, bench);
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSJS> cs;
        std::unique_ptr<TfrmGZJS> gz;
        TDataGrid* rows = nullptr;
        std::function<void()> clickClient;
        if (bench == "cs") {
            cs.reset(NewForm<TfrmCSJS>());
            rows = cs->cxTableView;
            clickClient = [&] { cs->cxGridUnitCellClick(0); };
        } else {
            gz.reset(NewForm<TfrmGZJS>());
            rows = gz->cxGridLiu;
            clickClient = [&] { gz->cxGridUnitCellClick(0); };
        }
        clickClient();
        QVERIFY(rows->SetCurrentRow(0));
        QVERIFY(rows->SetCellText(0, rows->ColumnByField(QStringLiteral("ManageFee")), QStringLiteral("888")));
        exec(QStringLiteral("alter table B_WageListOrgin rename to B_WageListAway"));
        ResetStatementCache();
        msgs.answer(IDYES);
        clickClient();
        exec(QStringLiteral("alter table B_WageListAway rename to B_WageListOrgin"));
        ResetStatementCache();
        QVERIFY(rows->HasHeldEdits());
        QCOMPARE(rows->DisplayText(0, rows->ColumnByField(QStringLiteral("ManageFee"))), QStringLiteral("888"));
        QCOMPARE(dropReasons(), QStringList());
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("ManageFee")), QStringLiteral("80.00"));
        // once the database answers, the click stores it
        msgs.answer(IDYES);
        clickClient();
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("ManageFee")), QStringLiteral("888.00"));
    }

    // 工资导入与计算: the list's fee row deleted and made again by another
    // clerk while a 服务费 typed in it is held: 费用计算 tells it once and
    // goes on; another list and the client's click go on too.
    void aRemadeFeeRowIsToldOnceAndTheBenchGoesOn()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        w->cxGridUnitCellClick(0);
        QCOMPARE(w->ListId(), L);
        QVERIFY(w->cxGridUnitFee->SetCurrentRow(0));
        QVERIFY(w->cxGridUnitFee->SetCellText(0, w->cxGridUnitFee->ColumnByField(QStringLiteral("ManageFee")), QStringLiteral("7")));
        // another clerk's 费用计算
        exec(QStringLiteral("delete from B_MonthUnitFee where WageListID=?"), {L});
        exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,WageMonth,TheMonth,SubUnitName,ManageFee) "
                            "values (?,?,'202601','202602','',80)"),
             {L, U});
        msgs.clear();
        msgs.answer(IDYES);
        w->dxBarButton13Click();
        int told = 0;
        for (const auto& m : msgs.shown())
            if (m.text.startsWith(QStringLiteral("该记录已被其他操作员删除或重新生成，以下输入未保存：")))
                ++told;
        QCOMPARE(told, 1);
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成,请查看并核对！"));
        QVERIFY(!w->cxGridUnitFee->HasHeldEdits());
        QCOMPARE(dropReasons(), QStringList{QStringLiteral("row gone:1")});
        msgs.clear();
        QVERIFY(w->cxGridGZ->ClickRow(1));
        QCOMPARE(w->ListId(), L2);
        w->cxGridUnitCellClick(0);
        QCOMPARE(msgs.count(), 0);
    }
};

CORVANE_TEST_MAIN(TestBenchTypedLists)
#include "test_bench_typed_lists.moc"
