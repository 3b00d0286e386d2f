/*
 * Drives the windows that generate, report and import monthly KPI rows per client by calling their
 * click handlers directly and then reading the tables behind them. Each test gets a new database
 * with two clients, U120 and U121. Where messages are expected, the test creates a
 * ScriptedMessages object, queues an answer before the click that asks, and compares the texts
 * shown afterwards. The steps inside a test build on each other, since later expectations rest on
 * rows made by earlier clicks, so they cannot be reordered freely.
 */
#include "accounts/windows/unit_month_kpi_grid.h"
#include "archives/logic/arch_kpi.h"
#include "archives/windows/arch_kpi_windows.h"
#include "archives/windows/archives_windows.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_print.h"
#include "forms/sheets/sheet_forms.h"
#include "forms/window_registry.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "shell/module_keys.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QRadioButton>

namespace archkpiwintest {

// NULL comes back as an empty string and a stored zero as "0", so comparing with QString() tells a
// figure never entered from a count of 0.
QString value(const QString& sql, const SqlParams& p = {})
{
    const QVariant v = GetValue(sql, p);
    return v.isNull() ? QString() : v.toString();
}

}  // namespace archkpiwintest

using namespace archkpiwintest;

// The archive KPI windows, headless: their keys, the month checks and
// questions, the generation messages, the typed first-month figures, the
// opening import and the report's print checks.
class TestArchKpiWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Supplies the path none.xls to the import test, which never creates that file and so gets the
    // unreadable-workbook message.
    std::unique_ptr<TempProgramFolder> folder;

private Q_SLOTS:
    void initTestCase()
    {
        // The flag outlives the test object, so the windows are entered in the global registry
        // once per process even if this function runs again.
        static bool registered = false;
        if (!registered)
            RegisterArchivesWindows(ModuleWindows());
        registered = true;
        InstallReportHooks();
        // A dialog opened during a test would otherwise wait for a clerk; this runner answers
        // Rejected without running it.
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        folder = std::make_unique<TempProgramFolder>();
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("档案员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        // The clients differ in CustomType: initialising a month gives two rows, and picking one
        // customer type later leaves one.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType) values ('U120','一二零','劳务派遣'),"
                                          "('U121','一二一','人事代理')")));
    }
    void cleanup()
    {
        // depositedInitAndImport installs a runner that captures its local variables by reference.
        // Putting the rejecting one back here keeps that runner from being called once those
        // locals are gone, also when the test stopped early at a failed check.
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        folder.reset();
        db.reset();
    }

    void theKeysOpenTheirWindows()
    {
        const struct {
            const char *key, *caption;
        } keys[] = {{"frmUnitMonthArchKPICreate", "单位月档案KPI数据生成"},
                    {"frmUnitMonthArchKPI", "单位月档案KPI报表"},
                    {"frmUnitMonthArchedKPICreate", "单位月归档档案KPI数据生成"},
                    {"frmUnitMonthArchedKPI", "单位月归档档案KPI报表"}};
        for (const auto& k : keys) {
            // Follows the way from key to window: the key gives a window class, the class finds
            // its entry in ModuleWindows(), and that entry creates the form.
            const modkeys::ModuleKey* m = modkeys::FindModuleKey(QLatin1String(k.key));
            // Has to come before the next line: it leaves the test when the key is unknown or its
            // class unregistered, where neither m nor the result of find() could be dereferenced.
            QVERIFY2(m && ModuleWindows().contains(m->windowClass), k.key);
            std::unique_ptr<TfrmBaseForm> form(ModuleWindows().find(m->windowClass)->create(nullptr));
            form->Create();
            form->show();
            QCOMPARE(form->windowTitle(), QString::fromUtf8(k.caption));
        }
    }

    void generationMessages()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthArchKPICreate> w(NewForm<TfrmUnitMonthArchKPICreate>());
        w->show();
        QCOMPARE(w->edtMonth->text(), QDate::currentDate().toString(QStringLiteral("yyyyMM")));
        w->edtMonth->clear();
        // Member pointers of the base class let one loop cover four buttons. The messages are
        // cleared before each call, so last() can only be the text of the handler just run.
        for (auto handler : {&TfrmArchKpiCreate::bbSearchClick, &TfrmArchKpiCreate::bbSaveClick, &TfrmArchKpiCreate::bbDelClick,
                             &TfrmArchKpiCreate::bbFilterClick}) {
            msgs.clear();
            (w.get()->*handler)();
            QCOMPARE(msgs.last().text, QStringLiteral("请填写月份！"));
        }
        // Six characters long like a real month, so a check of the length alone would let it
        // through.
        w->edtMonth->setText(QStringLiteral("2026x1"));
        w->bbSearchClick();
        QCOMPARE(msgs.last().text, QStringLiteral("自然月份格式不正确，应为yyyyMM！"));

        // Nothing is stored for 202611 yet, so this first run creates a row for each client.
        w->edtMonth->setText(QStringLiteral("202611"));
        w->bbSearchClick();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        // replacing asks; No keeps the month
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_UnitMonthArchKPI set Remark='留' where UnitID='U120'")));
        // The Remark written straight to the table is the marker: had the month been overwritten,
        // 留 would be gone.
        msgs.answer(IDNO);
        w->bbSearchClick();
        QCOMPARE(msgs.last().text, QStringLiteral("已经存在本月数据，是否覆盖？"));
        QCOMPARE(value(QStringLiteral("select Remark from B_UnitMonthArchKPI where UnitID='U120'")), QStringLiteral("留"));

        // a client without a wage list: the generator's message alone, no "done"
        msgs.clear();
        // bbDelClick generates for the grid's current row alone, so a row has to be chosen first.
        QVERIFY(w->cxGrid->SetCurrentRow(0));
        w->bbDelClick();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("不存在本月对应的工资及各项费用数据！"));
        // no client of the month has a wage list: nothing was generated, and that is said
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("不存在本月对应的工资及各项费用数据，没有生成任何单位的数据！"));
        // one of two has one: done, and the other named as passed over
        QVERIFY(SetupExec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth) values ('W1','U120','202611')")));
        // W1 belongs to U120, so one of the two clients is generated and U121 is counted as passed
        // over: 1 and 1 in the message.
        w->bbSaveClick();
        QCOMPARE(msgs.last().text,
                 QStringLiteral("生成完毕，请查看！共生成1个单位；1个单位不存在本月对应的工资及各项费用数据，未生成。"));
        msgs.clear();
        // Row 0 gave the missing-wage-list message before; now that U120 has W1, the same button
        // on the same row reports done.
        QVERIFY(w->cxGrid->SetCurrentRow(0));
        w->bbDelClick();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("生成完毕，请查看！"));
        w->bbFilterClick();
        QCOMPARE(msgs.last().text, QStringLiteral("计算完毕，请查看！"));
        // No opening figure was typed, yet the closing count is stored as 0 and not left NULL,
        // which value() would give as an empty string.
        QCOMPARE(value(QStringLiteral("select EndTempArchCount from B_UnitMonthArchKPI where UnitID='U120'")), QStringLiteral("0"));
        // the customer type narrows the list
        conditionsPick(w.get());
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
    }

    // An insurance kind named otherwise than the figures name it is named
    // before anything is made; No stops, Yes goes on.
    void unmappedKindsAreNamedFirst()
    {
        ScriptedMessages msgs;
        // Renames the kind in the table so that the name the figures look for is no longer there.
        // UnmappedKindNames() returns that expected name, not the new one.
        QVERIFY(ExecSQLCmd(QStringLiteral("update D_InsureType set InsureName='基本养老保险' where InsureName='养老保险'")));
        QCOMPARE(archkpi::UnmappedKindNames(), QStringList{QStringLiteral("养老保险")});
        std::unique_ptr<TfrmUnitMonthArchKPICreate> w(NewForm<TfrmUnitMonthArchKPICreate>());
        w->show();
        w->edtMonth->setText(QStringLiteral("202611"));
        // No ends the run at this first question: one message is shown, and the count below proves
        // that not one row was made.
        msgs.answer(IDNO);
        w->bbSearchClick();
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.contains(QStringLiteral("“养老保险”")), qPrintable(msgs.last().text));
        QCOMPARE(value(QStringLiteral("select count(*) from B_UnitMonthArchKPI")), QStringLiteral("0"));
        msgs.answer(IDYES);
        w->bbSearchClick();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        // Generation asks about the kinds again; the Yes given to bbSearchClick does not carry
        // over. Two messages result, the question at index 0 and then the outcome.
        msgs.clear();
        msgs.answer(IDYES);
        w->bbSaveClick();
        QCOMPARE(msgs.count(), 2);
        QVERIFY(msgs.shown().at(0).text.contains(QStringLiteral("“养老保险”")));
        // the kinds named as the figures name them: no word
        QVERIFY(ExecSQLCmd(QStringLiteral("update D_InsureType set InsureName='养老保险' where InsureName='基本养老保险'")));
        // With the old name restored the question falls away, which leaves the outcome as the
        // single message.
        msgs.clear();
        w->bbSaveClick();
        QCOMPARE(msgs.count(), 1);
    }

    // In the only month stored the opening figures are typed; a count that
    // is no whole number >= 0 is refused with its column's name.
    void firstMonthTyping()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthArchKPICreate> w(NewForm<TfrmUnitMonthArchKPICreate>());
        w->show();
        w->edtMonth->setText(QStringLiteral("202611"));
        w->bbSearchClick();
        QVERIFY(w->OpeningTyped());
        QVERIFY(!w->cxGrid->View()->horizontalHeader()->sectionsMovable());
        const int temp = w->cxGrid->ColumnByField(QStringLiteral("FirstTempArchCount"));
        const int normal = w->cxGrid->ColumnByField(QStringLiteral("FirstNormalArchCount"));
        // The opening count can be typed, while the closing count is read-only because
        // bbFilterClick works it out.
        QCOMPARE(w->cxGrid->Column(temp).edit, TGridColumn::Typed);
        QCOMPARE(w->cxGrid->Column(w->cxGrid->ColumnByField(QStringLiteral("EndTempArchCount"))).edit, TGridColumn::ReadOnly);
        // The grid only holds 3.5 at this point; the refusal comes when bbRefreshClick tries to
        // write it.
        w->cxGrid->SetCellText(0, temp, QStringLiteral("3.5"));
        // shown once the grid's write is over: another workstation can write meanwhile
        bool othersWrite = false;
        // The hook runs while the message is on screen and tries a write from a second
        // workstation. If the window still kept the database locked then, othersWrite would stay
        // false.
        msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
        w->bbRefreshClick();
        msgs.onShown({});
        QCOMPARE(msgs.last().text, QStringLiteral("临时必须是不小于0的整数！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        QVERIFY(othersWrite);
        // An empty result means the column is still NULL: 3.5 was neither stored nor rounded to a
        // whole number.
        QCOMPARE(value(QStringLiteral("select FirstTempArchCount from B_UnitMonthArchKPI where UnitID='U120'")), QString());
        // Drops the refused 3.5, so the next write carries just the 6 and the 30.
        w->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
        QVERIFY(w->cxGrid->SetCellText(0, temp, QStringLiteral("6")));
        QVERIFY(w->cxGrid->SetCellText(0, normal, QStringLiteral("30")));
        // The order matters: bbRefreshClick writes the typed counts, then bbFilterClick computes
        // from the stored ones. The test adds no archive movements, so the closing figures equal
        // the opening ones, 30 and 6.
        w->bbRefreshClick();
        w->bbFilterClick();
        QCOMPARE(value(QStringLiteral("select EndNormalArchCount from B_UnitMonthArchKPI where UnitID='U120'")), QStringLiteral("30"));
        QCOMPARE(value(QStringLiteral("select EndTempArchCount from B_UnitMonthArchKPI where UnitID='U120'")), QStringLiteral("6"));
        // a second month stored: read-only
        w->edtMonth->setText(QStringLiteral("202612"));
        w->bbSearchClick();
        QVERIFY(!w->OpeningTyped());
        // The column that was Typed above is now ReadOnly in the same window, so the edit mode
        // follows the stored months and is not fixed when the window opens.
        QCOMPARE(w->cxGrid->Column(temp).edit, TGridColumn::ReadOnly);
    }

    // 计算期末 takes up an opening figure still typed (asked, 是 writes it
    // first); 初始化 discards every figure of the month, the typed one with
    // them, and asks nothing of it.
    void typedOpeningAtClosingAndInitialisation()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthArchKPICreate> w(NewForm<TfrmUnitMonthArchKPICreate>());
        w->show();
        w->edtMonth->setText(QStringLiteral("202611"));
        w->bbSearchClick();
        QVERIFY(w->OpeningTyped());
        const int temp = w->cxGrid->ColumnByField(QStringLiteral("FirstTempArchCount"));
        // Locates the row anew for each edit, because the clicks in between can re-read the query
        // and a kept row number might no longer be U120's.
        const auto u120 = [&w] { return w->ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U120")); };
        QVERIFY(w->cxGrid->SetCellText(u120(), temp, QStringLiteral("7")));
        msgs.clear();
        // One Yes is queued, for the question whether to save. The typed 7 is then written before
        // the closing figures are worked out, which is why EndTempArchCount becomes 7.
        msgs.answer(IDYES);
        w->bbFilterClick();
        QCOMPARE(msgs.shown().at(0).text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(msgs.last().text, QStringLiteral("计算完毕，请查看！"));
        QCOMPARE(value(QStringLiteral("select EndTempArchCount from B_UnitMonthArchKPI where UnitID='U120'")), QStringLiteral("7"));

        QVERIFY(w->cxGrid->SetCellText(u120(), temp, QStringLiteral("8")));
        msgs.clear();
        // This Yes answers the overwrite question. Had the window also asked about the unsaved 8,
        // the count below would be 2.
        msgs.answer(IDYES);
        w->bbSearchClick();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("已经存在本月数据，是否覆盖？"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        // Both the held 8 and the 7 stored earlier are gone: the month's row has a NULL opening
        // count again.
        QCOMPARE(value(QStringLiteral("select FirstTempArchCount from B_UnitMonthArchKPI where UnitID='U120'")), QString());
        msgs.clear();
        w->bbSearchClick();   // a re-read afterwards: only the question of 初始化
        QCOMPARE(msgs.count(), 1);
    }

    void depositedInitAndImport()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthArchedKPICreate> w(NewForm<TfrmUnitMonthArchedKPICreate>());
        w->show();
        QVERIFY(w->bbImport && w->bbImport->isVisible());
        QCOMPARE(w->bbImport->text(), QStringLiteral("导入期初"));
        w->edtMonth->setText(QStringLiteral("202611"));
        w->bbSearchClick();
        // The first click created the month, so the second finds it stored and asks.
        msgs.answer(IDNO);
        w->bbSearchClick();
        QCOMPARE(msgs.last().text, QStringLiteral("已经存在本月数据，是否覆盖？覆盖后本月所有单位的档案KPI数据将丢失！"));

        // the dialog gets the window's filter; an unreadable workbook is said
        SetDialogRunner([&](QDialog* d) {
            // Handles the import dialog alone and rejects any other, as the default runner does.
            auto* dlg = qobject_cast<TfrmKPIInitArchedImport*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->show();
            // QCOMPARE returns without a value when it fails, which does not compile in a lambda
            // returning int, hence the inner void lambda. A failure is still recorded, but the
            // steps after it go on.
            [&] { QCOMPARE(dlg->filter.month, QStringLiteral("202611")); }();
            dlg->LoadFile(folder->file(QStringLiteral("none.xls")));
            [&] { QVERIFY(msgs.last().text.startsWith(QStringLiteral("无法读取文件"))); }();
            // The columns are client ID, a blank, temporary count and regular count. U999 is no
            // seeded client and U121 lacks a regular count, so an unknown ID and a blank cell are
            // tried beside a full row.
            const QStringList rows[] = {{QStringLiteral("U120"), QString(), QStringLiteral("6"), QStringLiteral("30")},
                                        {QStringLiteral("U999"), QString(), QStringLiteral("1"), QStringLiteral("1")},
                                        {QStringLiteral("U121"), QString(), QStringLiteral("2"), QString()}};
            // The data goes to sheet rows 1 to 3; row 0 is left alone.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    dlg->ssExcel->SetCellText(r + 1, c, rows[r].at(c));
            msgs.answer(IDNO);
            dlg->bbSaveClick();
            [&] { QCOMPARE(msgs.last().text, QStringLiteral("确认要导入期初数据吗")); }();
            // The cells are still filled after No, so the second click imports the same rows.
            msgs.answer(IDYES);
            dlg->bbSaveClick();
            return int(QDialog::Accepted);
        });
        w->bbFindClick();
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成！"));
        QCOMPARE(value(QStringLiteral("select FirstNormalArchCount from B_UnitMonthArchedKPI where UnitID='U120'")), QStringLiteral("30"));
        QCOMPARE(value(QStringLiteral("select FirstTempArchCount from B_UnitMonthArchedKPI where UnitID='U121'")), QStringLiteral("2"));
        // U121's blank cell is stored as no figure and not as 0, while its temporary count of 2 is
        // taken.
        QCOMPARE(value(QStringLiteral("select FirstNormalArchCount from B_UnitMonthArchedKPI where UnitID='U121'")), QString());
        // the grid shows the new regular archives' column
        QVERIFY(w->cxGrid->ColumnByField(QStringLiteral("NormalnewCount")) >= 0);
    }

    void reportPrintChecks()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthArchKPI> w(NewForm<TfrmUnitMonthArchKPI>());
        w->show();
        // The query is open right after show(), before any search, but has no rows, which is what
        // the refusal to print below rests on.
        QVERIFY(w->ADOQuery->Active());
        w->edtMonth->setText(QStringLiteral("202611"));
        w->bbPrintClick();
        QCOMPARE(msgs.last().text, QStringLiteral("没有查询结果，不能打印！"));
        w->edtMonth->clear();
        // The preview insists on a month, whereas bbSearchClick below accepts a blank one.
        w->pbbPrintViewClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请填写月份！"));
        // blank lists every month
        w->bbSearchClick();
        QCOMPARE(w->ADOQuery->RecordCount(), 0);
    }

private:
    static void conditionsPick(TfrmArchKpiCreate* w)
    {
        // click() emits clicked as a clerk's press would. setChecked() would not, so a handler
        // bound to that signal would not run.
        w->conditions->rad_2->click();
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it, or
// its meta-object would be missing at link time.
CORVANE_TEST_MAIN(TestArchKpiWindows)
#include "test_arch_kpi_windows.moc"
