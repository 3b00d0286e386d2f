// The monthly figures' windows headless: the keys open their windows; the
// generation window initialises, generates and asks before replacing; the
// band boxes show and hide their bands; the reports and the counts refuse a
// missing month and an empty result in the system's words.
#include "accounts/logic/unit_month_kpi.h"
#include "accounts/windows/month_insure_fee_kpi.h"
#include "accounts/windows/unit_count_kpi.h"
#include "accounts/windows/unit_month_kpi_create.h"
#include "accounts/windows/unit_month_kpi_reports.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_bands.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/step_failure.h"
#include "foundation/typed_row.h"
#include "cell_typing.h"
#include "kpi_fixture.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace kpifixture;
using namespace modkeys;

class TestKpiWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { RegisterAllModuleWindows(); }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        world();
    }
    void cleanup() { db.reset(); }

    void keysOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("generation") << "frmUnitMonthKPICreate" << "每月数据生成";
        QTest::newRow("fees") << "frmUnitMonthFeeKPI" << "每月保险费用汇总养老保险";
        QTest::newRow("persons") << "frmUnitMonthPrsKPI" << "每月保险人员汇总养老保险";
        QTest::newRow("figures") << "frmUnitMonthKPISearch" << "每月单位数据汇总";
        QTest::newRow("summary generation") << "frmMonthInsureFeeKPICreate" << "每月汇总数据生成";
        QTest::newRow("summary") << "frmMonthInsureFeeKPI" << "每月保险费用汇总KPI";
        QTest::newRow("counts generation") << "frmUnitCountCreate" << "劳务派遣KPI数据生成";
        QTest::newRow("counts") << "frmUnitCountSearch" << "每月单位费用汇总KPI";
    }
    void keysOpenTheirWindows()
    {
        QFETCH(QString, key);
        QFETCH(QString, caption);
        const ModuleKey* m = FindModuleKey(key);
        QVERIFY(m);
        const ModuleWindowClass* cls = ModuleWindows().find(m->windowClass);
        QVERIFY2(cls, qPrintable(m->windowClass));
        std::unique_ptr<TfrmBaseForm> form(cls->create(nullptr));
        form->Create();
        form->show();
        QCOMPARE(MissingWindowContract(form.get(), *m), QStringList());
        QCOMPARE(form->Caption(), caption);
        form->hide();
    }

    void theGenerationWindowBuildsTheMonth()
    {
        ScriptedMessages msgs;
        TfrmUnitMonthKPICreate w;
        w.Create();
        w.show();
        w.edtMonth->clear();
        w.bbSearch->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请填写月份！"));

        w.edtMonth->setText(M);
        w.bbSearch->trigger();
        QCOMPARE(w.ADOQuery->RecordCount(), 4);
        w.bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("生成完毕，请查看！"));
        QCOMPARE(kpiMoney(QStringLiteral("U0520"), QStringLiteral("A01Fee")), QStringLiteral("2984.00"));
        QVERIFY(w.ProgressBar1->isHidden());

        // 初始化 of a month with rows asks; No changes nothing
        msgs.answer(IDNO);
        w.bbSearch->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("已经存在本月数据，是否覆盖？"));
        QCOMPARE(kpiMoney(QStringLiteral("U0520"), QStringLiteral("A01Fee")), QStringLiteral("2984.00"));

        // 单个生成 of a client without a list says so, then it is done
        const int row = w.ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U0523"));
        QVERIFY(w.cxGrid->SetCurrentRow(row));
        msgs.clear();
        w.bbDel->trigger();
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.shown().front().text, QStringLiteral("松花江建设 不存在本月对应的工资及各项费用数据！"));
        QCOMPARE(msgs.last().text, QStringLiteral("生成完毕，请查看！"));

        // the band boxes: only the first kind's band at the start
        QCheckBox* wage = w.bandBoxes.boxes.value(QStringLiteral("chkWage"));
        QVERIFY(!IsBandVisible(w.cxGrid, kpigrid::Wage));
        QVERIFY(IsBandVisible(w.cxGrid, kpigrid::FirstKind));
        wage->click();
        QVERIFY(IsBandVisible(w.cxGrid, kpigrid::Wage));
        QVERIFY(w.cxGrid->IsColumnVisible(w.cxGrid->ColumnByField(QStringLiteral("yfwage"))));
        QVERIFY(!w.cxGrid->IsColumnVisible(w.cxGrid->ColumnByField(QStringLiteral("prsotherfee1"))));
        wage->click();
        QVERIFY(!w.cxGrid->IsColumnVisible(w.cxGrid->ColumnByField(QStringLiteral("yfwage"))));
        QVERIFY(w.bandBoxes.boxes.value(QStringLiteral("chkUnitCount"))->isHidden());

        // the change tab: an entry added, then deleted without a question
        w.edtUnitID1->setText(QStringLiteral("U0522"));
        w.btnAdd->click();
        QCOMPARE(w.ADOQuery2->RecordCount(), 1);
        QVERIFY(w.cxGrid2->SetCurrentRow(0));
        msgs.clear();
        w.btnDel->click();
        QCOMPARE(w.ADOQuery2->RecordCount(), 0);
        QCOMPARE(msgs.count(), 0);
    }

    // 保存 of a typed figure: stored on the row still there; on a row another
    // clerk's 初始化 (覆盖) made again, told once, nothing stored and the
    // figure let go.
    void aTypedFigureIsStoredOnlyOnTheRowStillThere()
    {
        ScriptedMessages msgs;
        TfrmUnitMonthKPICreate w;
        w.Create();
        w.show();
        w.edtMonth->setText(M);
        w.bbSearch->trigger();
        const int row = w.ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U0520"));
        const int column = w.cxGrid->ColumnByField(QStringLiteral("CWA01Fee"));
        QVERIFY(row >= 0 && column >= 0);
        QVERIFY(w.cxGrid->SetCurrentRow(row));
        QVERIFY(w.cxGrid->SetCellText(row, column, QStringLiteral("4321")));
        msgs.clear();
        w.bbRefresh->trigger();
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(kpiMoney(QStringLiteral("U0520"), QStringLiteral("CWA01Fee")), QStringLiteral("4321.00"));

        QVERIFY(w.cxGrid->SetCellText(row, column, QStringLiteral("1234")));
        QVERIFY(unitkpi::InitializeMonth(M, true).ok);   // another clerk's 初始化, 覆盖
        w.bbRefresh->trigger();
        // told once what was not stored, let go, and the refresh goes on
        QVERIFY2(msgs.last().text.startsWith(kRowGoneNotStoredText), qPrintable(msgs.last().text));
        QVERIFY2(msgs.last().text.endsWith(QStringLiteral("：1234")), qPrintable(msgs.last().text));
        QCOMPARE(kpiMoney(QStringLiteral("U0520"), QStringLiteral("CWA01Fee")), QStringLiteral("empty"));
        QVERIFY(!w.cxGrid->HasHeldEdits());
    }

    // A figure typed and its row not left, then 新单位 ticked: the figure is
    // written as leaving the row writes it before the rows change. Its row
    // made anew by another clerk's 初始化, the clerk is told once what was not
    // stored and the tick goes on.
    void aTypedFigureIsSettledBeforeTheNewClientsTick_data()
    {
        QTest::addColumn<bool>("rowsMadeAnew");
        QTest::newRow("written") << false;
        QTest::newRow("refused") << true;
    }
    void aTypedFigureIsSettledBeforeTheNewClientsTick()
    {
        QFETCH(bool, rowsMadeAnew);
        ScriptedMessages msgs;
        TfrmUnitMonthKPICreate w;
        w.Create();
        w.show();
        w.edtMonth->setText(M);
        w.bbSearch->trigger();
        const int rows = w.ADOQuery->RecordCount();
        const int row = w.ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U0520"));
        const int column = w.cxGrid->ColumnByField(QStringLiteral("CWA01Fee"));
        QVERIFY(w.cxGrid->SetCurrentRow(row));
        QVERIFY(w.cxGrid->SetCellText(row, column, QStringLiteral("4321")));
        if (rowsMadeAnew)
            QVERIFY(unitkpi::InitializeMonth(M, true).ok);
        msgs.clear();
        w.conditions->chkNew->click();
        if (!rowsMadeAnew) {
            QCOMPARE(msgs.count(), 0);
            QCOMPARE(kpiMoney(QStringLiteral("U0520"), QStringLiteral("CWA01Fee")), QStringLiteral("4321.00"));
            QVERIFY(w.conditions->chkNew->isChecked());
            QVERIFY(!w.cxGrid->HasHeldEdits());
            return;
        }
        // the row made anew: told once, the figure let go, the tick goes on
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.startsWith(kRowGoneNotStoredText), qPrintable(msgs.last().text));
        QVERIFY(w.conditions->chkNew->isChecked());
        QVERIFY(!w.cxGrid->HasHeldEdits());
        QCOMPARE(kpiMoney(QStringLiteral("U0520"), QStringLiteral("CWA01Fee")), QStringLiteral("empty"));
        Q_UNUSED(rows);
    }

    // 初始化 (覆盖) makes anew only the rows of the clerk's own clients: a
    // figure typed in a row of a client another clerk took over meanwhile
    // is not dropped with them but written as leaving the row writes it.
    void initialisingKeepsTheFiguresOfRowsItDoesNotMakeAnew()
    {
        admin("s1", false);
        ScriptedMessages msgs;
        TfrmUnitMonthKPICreate w;
        w.Create();
        w.show();
        w.edtMonth->setText(M);
        w.bbSearch->trigger();
        QCOMPARE(w.ADOQuery->RecordCount(), 3);   // U0520, U0522, U0523
        const int row = w.ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U0522"));
        const int column = w.cxGrid->ColumnByField(QStringLiteral("CWA01Fee"));
        QVERIFY(w.cxGrid->SetCurrentRow(row));
        QVERIFY(w.cxGrid->SetCellText(row, column, QStringLiteral("4321")));
        exec(QStringLiteral("update E_UnitInfo set ChargeBy='s2' where UnitID='U0522'"));   // another clerk's client now
        msgs.clear();
        msgs.answer(IDYES);   // 已经存在本月数据，是否覆盖？
        w.bbSearch->trigger();
        QCOMPARE(msgs.count(), 1);
        QVERIFY(!w.cxGrid->HasHeldEdits());
        QCOMPARE(kpiMoney(QStringLiteral("U0522"), QStringLiteral("CWA01Fee")), QStringLiteral("4321.00"));
        QCOMPARE(w.ADOQuery->RecordCount(), 2);
    }

    // A month typed while a figure the grid refuses is held: the rows stay,
    // and so does the month they are of, which 初始化 then makes anew.
    void aRefusedSettlePutsTheMonthBack()
    {
        ScriptedMessages msgs;
        TfrmUnitMonthKPICreate w;
        w.Create();
        w.show();
        w.edtMonth->setText(M);
        w.bbSearch->trigger();
        const int rows = w.ADOQuery->RecordCount();
        const int row = w.ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U0520"));
        const int column = w.cxGrid->ColumnByField(QStringLiteral("CWA01Fee"));
        QVERIFY(w.cxGrid->SetCurrentRow(row));
        QVERIFY(w.cxGrid->SetCellText(row, column, QStringLiteral("123456789012345678")));
        msgs.clear();
        w.edtMonth->setText(QStringLiteral("202508"));
        QCOMPARE(msgs.count(), 1);   // the refusal
        QCOMPARE(w.edtMonth->text(), M);
        QCOMPARE(w.ADOQuery->RecordCount(), rows);
        QVERIFY(w.cxGrid->HasHeldEdits());
        msgs.clear();
        msgs.answer(IDYES);   // 已经存在本月数据，是否覆盖？
        w.bbSearch->trigger();
        QCOMPARE(msgs.shown().front().text, QStringLiteral("已经存在本月数据，是否覆盖？"));
        QVERIFY(!unitkpi::MonthHasRows(QStringLiteral("202508")));
        QVERIFY(!w.cxGrid->HasHeldEdits());
        QCOMPARE(w.ADOQuery->RecordCount(), rows);
    }

    void theReportsRefuseWhatTheyCannotPrint()
    {
        ScriptedMessages msgs;
        TfrmUnitMonthFeeKPI w;
        w.Create();
        w.show();
        w.edtMonth1->clear();
        w.bbPrint->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请填写月份！"));
        w.edtMonth1->setText(QStringLiteral("202505"));
        w.edtMonth2->setText(M);
        w.bbSearch->trigger();
        QVERIFY(w.ADOQuery->IsEmpty());
        w.pbbPrintView->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("没有查询结果，不能打印！"));
        w.kindButtons.at(2)->click();
        QCOMPARE(w.edtInsureType->text(), QStringLiteral("A03"));
        QCOMPARE(w.ReportName(), QStringLiteral("每月保险费用汇总A03"));
        QVERIFY(IsBandVisible(w.cxGrid, kpigrid::FirstKind + 2));
        QVERIFY(!IsBandVisible(w.cxGrid, kpigrid::FirstKind));
    }

    // The labour-fee totals typed in one department's row and 保存: every
    // row of the month gets its totals anew from its own items (the typed
    // ones replaced in their row); no typed figure lands in another row.
    void theCountsSaveMakesEachRowsTotalsFromItsOwnItems()
    {
        ScriptedMessages msgs;
        exec(QStringLiteral("delete from B_UnitCountKPI"));
        for (int d = 1; d <= 4; ++d)
            exec(QStringLiteral("insert into B_UnitCountKPI (TheMonth,Dept_id,Dept_Name,FirstYFWage,NewYFWage,ReNewYFWage,FirstLWFee,"
                                "NewLWFee,ReNewLWFee) values (?,?,?,?,?,?,500,50,5)"),
                 {M, QStringLiteral("D%1").arg(d), QStringLiteral("D%1").arg(d), 100 * d, 10 * d, d});
        TfrmUnitCountCreate w;
        w.Create();
        w.show();
        w.edtMonth->setText(M);
        const int row = w.ADOQuery->Locate(QStringLiteral("Dept_id"), QStringLiteral("D1"));
        QVERIFY(row >= 0);
        // typed as a clerk types, the last figure still in its editor at 保存
        for (const char* field : {"FirstLWFee", "NewLWFee", "ReNewLWFee"})
            QVERIFY(TypeIntoCell(w.cxGrid->View(), row, w.cxGrid->ColumnByField(QLatin1String(field)), QStringLiteral("7150.37")));
        QVERIFY(ClickToolItem(&w, QStringLiteral("bbSave")));
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        for (int d = 1; d <= 4; ++d) {
            const auto fee = [&](const char* column) {
                return money(value(QStringLiteral("select %1 from B_UnitCountKPI where Dept_id=?").arg(QLatin1String(column)),
                                   {QStringLiteral("D%1").arg(d)}));
            };
            QCOMPARE(fee("FirstLWFee"), QStringLiteral("%1.00").arg(100 * d));
            QCOMPARE(fee("NewLWFee"), QStringLiteral("%1.00").arg(10 * d));
            QCOMPARE(fee("ReNewLWFee"), QStringLiteral("%1.00").arg(d));
            QCOMPARE(fee("EndLWFee"), QStringLiteral("%1.00").arg(111 * d));
        }
    }

    void theCountsWindowWantsAMonth()
    {
        ScriptedMessages msgs;
        TfrmUnitCountCreate w;
        w.Create();
        w.show();
        w.edtMonth->clear();
        w.bbSearch->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请填写日期！"));
        TfrmMonthInsureFeeKPICreate s;
        s.Create();
        s.show();
        s.edtMonth->clear();
        s.bbSearch->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请填写月份！"));
    }
};

CORVANE_TEST_MAIN(TestKpiWindows)
#include "test_kpi_windows.moc"
