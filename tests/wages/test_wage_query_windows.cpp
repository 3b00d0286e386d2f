// The wage query windows headless: the keys open them, the refusals before a
// query, the list query's details of the list clicked, its prints (guards,
// the client's own summary layout stored on first use, no working file left,
// a client name printed as typed), the month bar for administrators only,
// and the tax query's parameter check.
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_preview.h"
#include "forms/window_registry.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/windows/gz_prs_avg_search.h"
#include "wages/windows/gz_prs_sds_search.h"
#include "wages/windows/gz_prs_search.h"
#include "wages/windows/gz_search.h"
#include "wages/windows/no_wage_unit_search.h"
#include "wages/windows/prs_change_search.h"
#include "wages/windows/wages_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace wagefix;

namespace {
const QString U = QStringLiteral("U0744");
const QString L = QStringLiteral("G000744");
}  // namespace

// The windows are driven without a user: actions are triggered and click handlers called directly,
// ScriptedMessages records the message boxes, and a replaced runner stands in for the print
// preview. Each test starts from the rows init writes.
class TestWageQueryWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Called only once the prints need layouts. QFile::copy does not overwrite, so a second call
    // with the files still in place would fail. A failed QVERIFY leaves only this helper, not the
    // test that called it.
    void layouts()
    {
        QVERIFY(QDir().mkpath(GetAppPath() + QStringLiteral("Report")));
        for (const char* f : {"rptgzmodel.rls", "rptgzhzmodel.rls"})
            QVERIFY(QFile::copy(QStringLiteral(WAGE_LAYOUTS "/") + QLatin1String(f),
                                GetAppPath() + QStringLiteral("Report/") + QLatin1String(f)));
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.OprName = QStringLiteral("张三");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        client(U);
        exec(QStringLiteral("update E_UnitInfo set UnitName='恒''信人力',UnitState='正常' where UnitID=?"), {U});
        person(QStringLiteral("P1"), QStringLiteral("甲"), U);
        list(L, U, QStringLiteral("202603"), QStringLiteral("0"), QStringLiteral("202604"));
        // The employer's 800 is the only such fee in the row, so the list query must show 800 as
        // UnitInsureFee; the person's own 400 must not be added.
        row(L, QStringLiteral("P1"), QStringLiteral("甲"), {{"YFWage", 5000}, {"UnitA01Fee", 800}, {"PrsA01Fee", 400}});
        exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,TheMonth,WageMonth,monthfee1,PrsCount) values "
                            "(?,?,'202604','202603',1200,1)"),
             {L, U});
        // Two changes of one person: the empty type belongs to the list of person changes, the A02
        // one to the insurance changes. Each must show up in its own grid only.
        exec(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,PrsID,PrsName,ChangeType,InsureType) values "
                            "(?,?,'P1','甲','增加',''),(?,?,'P1','甲','增加','A02')"),
             {L, U, L, U});
        // A bonus list without wage rows, used to reach the refusal to print a list without
        // details.
        list(QStringLiteral("G000745"), U, QStringLiteral("202604"), QStringLiteral("1"), QStringLiteral("202604"));
    }
    void cleanup()
    {
        // The runner is global and the one set by listQueryAndPrints refers to that test's local
        // variables. It is removed here so that it goes even when a check ends the test early.
        SetReportPreviewRunner({});
        OperatorInfo.GroupInfo.GrpCode.clear();
        OperatorInfo.IfAdmin.clear();
        db.reset();
    }

    void theKeysOpenTheirWindows()
    {
        ModuleWindowRegistry registry;
        RegisterWagesWindows(registry);
        const std::pair<const char*, QString> windows[] = {
            {"TfrmNoWageUnitSearch", QStringLiteral("未做预算单位列表")}, {"TfrmGZPrsAVGSearch", QStringLiteral("个人平均工资查询")},
            {"TfrmGZSearch", QStringLiteral("费用计算查询")},          {"TfrmGZPrsSearch", QStringLiteral("个人费用查询")},
            {"TfrmGZPrsSDSSearch", QStringLiteral("个人所得税查询")},  {"TfrmPrsChangeSearch", QStringLiteral("人员异动查询")}};
        for (const auto& [name, caption] : windows) {
            // A key that is not registered gives a null pointer; the check names the key and stops
            // before the pointer is used.
            const ModuleWindowClass* c = registry.find(QLatin1String(name));
            QVERIFY2(c, name);
            // Created without a parent, so the unique_ptr is the sole owner of the window and
            // deletes it after each round.
            std::unique_ptr<TfrmBaseForm> w(c->create(nullptr));
            w->Create();
            w->show();
            QCOMPARE(w->Caption(), caption);
        }
    }

    void refusalsBeforeTheQuery()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmNoWageUnitSearch> gap(NewForm<TfrmNoWageUnitSearch>());
        gap->show();
        gap->bbSearch->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择查询的自然月份！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        gap->edtMonth->setText(QStringLiteral("2026-3"));
        gap->bbSearch->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("自然月份格式不正确，应为yyyyMM！"));
        QVERIFY(!gap->ADOQuery->Active());
        // The client has lists of natural month 202604 only, so for 202605 it is the one client
        // without a list. The query then switches to the result page.
        gap->edtMonth->setText(QStringLiteral("202605"));
        gap->bbSearch->trigger();
        QCOMPARE(gap->ADOQuery->RecordCount(), 1);
        QCOMPARE(gap->cxPageControl1->currentIndex(), 1);

        std::unique_ptr<TfrmGZPrsAVGSearch> avg(NewForm<TfrmGZPrsAVGSearch>());
        avg->show();
        avg->bbSearch->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择一个单位！"));
        avg->edtUnitID->setText(U);
        avg->edtUnitName->setText(QStringLiteral("恒'信人力"));
        avg->bbSearch->trigger();
        QCOMPARE(avg->ADOQuery->RecordCount(), 1);
        // No mouse is involved: the row is made current first, because the click handler takes the
        // person from it.
        avg->cxGrid->SetCurrentRow(0);
        avg->cxTableViewCellClick();
        QCOMPARE(avg->ADOPerson->RecordCount(), 1);
        avg->edtUnitName->clear();   // emptying the name empties the code
        QCOMPARE(avg->edtUnitID->text(), QString());

        // The broken setting needs no repair afterwards, as the next test gets a new database.
        exec(QStringLiteral("update A_SysPara set SettingValue='abc' where SettingName='SDSQZ'"));
        std::unique_ptr<TfrmGZPrsSDSSearch> tax(NewForm<TfrmGZPrsSDSSearch>());
        tax->show();
        tax->bbSearch->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("个人所得税参数不是有效数字，请检查！"));
        QVERIFY(!tax->ADOQuery->Active());
    }

    void listQueryAndPrints()
    {
        ScriptedMessages msgs;
        int previews = 0;
        QStringList printedNames;
        // Stands in for the preview dialog: counts the call, lays the report out and reads the
        // first page. From each text that begins with 单位： it keeps the part before the first four
        // blanks, which is the client's name alone.
        SetReportPreviewRunner([&](ReportPreviewDialog& d) {
            ++previews;
            d.report().prepare();
            for (const report::PageText& t : d.report().pageTexts(0))
                if (t.text.startsWith(QStringLiteral("单位：")))
                    printedNames << t.text.section(QStringLiteral("    "), 0, 0);
        });
        std::unique_ptr<TfrmGZSearch> w(NewForm<TfrmGZSearch>());
        w->show();
        QVERIFY(!w->pnlUpdateMonth->isHidden());
        // The window is open but no list has been clicked, so the print must be refused before it
        // looks for data.
        w->PrintClick(wagequeries::PrintEntry::SubSummary);
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择工资列表！"));
        w->bbSearch->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        QCOMPARE(w->cxGridDBTableView3->DisplayText(0, w->cxGridDBTableView3->ColumnByField(QStringLiteral("UnitName"))),
                 QStringLiteral("恒'信人力"));
        // the bonus list: no persons
        const int bonus = w->ADOQuery->Locate(QStringLiteral("WageListID"), QStringLiteral("G000745"));
        w->cxGridDBTableView3->SetCurrentRow(bonus);
        w->cxGridDBTableView3CellClick();
        QCOMPARE(w->ADOQueryPrs->RecordCount(), 0);
        w->PrintClick(wagequeries::PrintEntry::Detail2);
        QCOMPARE(msgs.last().text, QStringLiteral("没有明细数据！"));
        // The refusal has to come before the preview opens; counting the previews shows that none
        // was started.
        QCOMPARE(previews, 0);

        const int row = w->ADOQuery->Locate(QStringLiteral("WageListID"), L);
        w->cxGridDBTableView3->SetCurrentRow(row);
        w->cxGridDBTableView3CellClick();
        QCOMPARE(w->ClickedListID(), L);
        // submitted by the fee calculation ("2"): ticked
        exec(QStringLiteral("update B_WageListOrgin set boolSubmit='2' where WageListID=?"), {L});
        w->bbSearch->trigger();
        QVERIFY(w->cxGridDBTableView3->IsTicked(w->ADOQuery->Locate(QStringLiteral("WageListID"), L),
                                                w->cxGridDBTableView3->ColumnByField(QStringLiteral("boolSubmit"))));
        // The query was opened again, so the row is located anew and clicked again before the
        // detail grids are checked.
        w->cxGridDBTableView3->SetCurrentRow(w->ADOQuery->Locate(QStringLiteral("WageListID"), L));
        w->cxGridDBTableView3CellClick();
        QCOMPARE(w->ADOQueryPrs->RecordCount(), 1);
        QCOMPARE(VariantToText(w->ADOQueryPrs->Value(0, QStringLiteral("UnitInsureFee"))).toDouble(), 800.0);
        QCOMPARE(w->ADOQueryUnit->RecordCount(), 1);
        // One of the two changes in the table: the A02 one is left to the insurance grid, which is
        // empty until its kind is chosen.
        QCOMPARE(w->ADOQueryPrsChange->RecordCount(), 1);
        QCOMPARE(w->cxGridPrsChange->FooterText(0), QStringLiteral("人数：1"));
        QCOMPARE(w->ADOQueryInsure->RecordCount(), 0);
        w->rad_Prs[1]->click();   // A02
        QCOMPARE(w->ADOQueryInsure->RecordCount(), 1);
        w->cxTableView->SetCurrentRow(0);
        w->cxTableViewCellClick();
        QCOMPARE(w->ADOPerson->RecordCount(), 1);

        // the client's first summary print stores the default as its slot 3
        layouts();
        // The layouts are copied just before this line because the refusals above must work
        // without them.
        w->PrintClick(wagequeries::PrintEntry::SubSummary);
        QCOMPARE(previews, 1);
        // The stored name is the client code followed by the slot: U0744 and 3 give U07443.rls.
        QCOMPARE(text(QStringLiteral("select ReportName3 from E_UnitInfo where UnitID=?"), {U}), QStringLiteral("U07443.rls"));
        w->PrintClick(wagequeries::PrintEntry::Summary);
        w->PrintClick(wagequeries::PrintEntry::Detail1);
        w->PrintClick(wagequeries::PrintEntry::Detail2);
        // One preview for each of the four prints, so none of them was refused or shown twice.
        QCOMPARE(previews, 4);
        // the summary row carries the client's name as typed, quote and all
        QCOMPARE(printedNames.value(1), QStringLiteral("单位：恒'信人力"));
        // Two files are the two layouts copied in; a working file left by any of the four prints
        // would raise the count.
        QCOMPARE(QDir(GetAppPath() + QStringLiteral("Report")).entryList(QDir::Files).size(), 2);

        // the month bar moves the current list
        w->edtToTheMonth->setText(QStringLiteral("202605"));
        w->btnToTheMonth->click();
        QCOMPARE(msgs.last().text, QStringLiteral("更新完成！请重新查询刷新显示数据！"));
        QCOMPARE(text(QStringLiteral("select TheMonth from B_MonthWage where WageListID=?"), {L}), QStringLiteral("202605"));
        w->edtToWageMonth->setText(QStringLiteral("20265"));
        w->btnToWageMonth->click();
        QCOMPARE(msgs.last().text, QStringLiteral("工资月份格式不正确，应为yyyyMM！"));
    }

    void monthBarOnlyForAdministrators()
    {
        // The flag is changed before the window is made, and the group stays 000, so the flag
        // alone has to hide the bar.
        OperatorInfo.IfAdmin = QStringLiteral("0");
        std::unique_ptr<TfrmGZSearch> w(NewForm<TfrmGZSearch>());
        w->show();
        QVERIFY(w->pnlUpdateMonth->isHidden());
    }

    void personWindows()
    {
        std::unique_ptr<TfrmGZPrsSearch> w(NewForm<TfrmGZPrsSearch>());
        w->show();
        w->bbSearch->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QVERIFY(w->cxGrid->IsBanded());
        std::unique_ptr<TfrmPrsChangeSearch> c(NewForm<TfrmPrsChangeSearch>());
        c->show();
        c->bbSearch->trigger();
        QCOMPARE(c->ADOQuery->RecordCount(), 0);   // the list is not posted
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='1'"));
        c->bbSearch->trigger();
        // One of the client's two changes: posting the lists brings in the person change, while
        // the A02 change stays out.
        QCOMPARE(c->ADOQuery->RecordCount(), 1);
        QCOMPARE(c->ADOQueryCount->RecordCount(), 1);
    }
};

CORVANE_TEST_MAIN(TestWageQueryWindows)
#include "test_wage_query_windows.moc"
