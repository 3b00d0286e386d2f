// The calculation pipeline's windows headless: the sheet map of the
// insurance-only clients (初始化 once, column letters stored as indexes,
// the hidden settings kept), the data load dialog's sources, and the fee
// calculation workbench (guards, the typed pre-collection range checked,
// calculate, the client's summary layout on its first print, submit).
#include "forms/base/field_binding.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_designer.h"
#include "forms/sheets/sheet_forms.h"
#include "forms/report/report_preview.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/windows/cs_import.h"
#include "wages/windows/cs_js.h"
#include "wages/windows/gz_xmsz.h"
#include "wages/windows/wages_windows.h"
#include "forms/window_registry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace wagefix;

namespace {
const QString U = QStringLiteral("U001");
// The insurance-only client (boolChargeWage '0'). The list and the person belong to it, while U is
// there as the other kind, to be filtered out.
const QString B = QStringLiteral("U003");
const QString L = QStringLiteral("G000001");
}  // namespace

// The windows run without a user: ScriptedMessages records the message boxes and supplies the
// answers, and the report runners stand in for the preview and designer dialogs. Tests call the
// click handlers or trigger the actions, then compare the last message and the tables.
class TestCsWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.IfAdmin = QStringLiteral("0");
        taxTable();
        kinds();
        client(U);
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,boolChargeWage,ChargeBy,CustomType) values "
                            "(?,'保险户','0','clerk','劳务派遣')"),
             {B});
        // No where clause on purpose: both clients have to be in the state 正常.
        exec(QStringLiteral("update E_UnitInfo set UnitState='正常'"));
        person(QStringLiteral("E"), QStringLiteral("E某"), B);
        list(L, B, QStringLiteral("202610"), QStringLiteral("0"), QStringLiteral("202611"));
        // The figures behind the fee checked in workbench(): base 3000 at the unit rate of 16
        // percent gives 480.00.
        row(L, QStringLiteral("E"), QStringLiteral("E某"),
            {{"YFWage", 3000}, {"boolA01", QStringLiteral("1")}, {"A01SubType", QStringLiteral("市区")}, {"A01Basic", 3000},
             {"A01UnitRate", 16}, {"A01PrsRate", 8}});
    }
    void cleanup()
    {
        // The runners are global and the preview one holds a reference to a local counter of
        // workbench(). Left set, it would point to a dead variable in the next test; cleanup()
        // also runs when a test fails halfway.
        SetReportPreviewRunner({});
        SetReportDesignerRunner({});
        OperatorInfo.IfAdmin.clear();
        db.reset();
    }

    // the module keys frmGZXMSZ_BX and frmCSJS name these classes
    void theKeysOpenTheirWindows()
    {
        ModuleWindowRegistry registry;
        RegisterWagesWindows(registry);
        for (const char* name : {"TfrmGZXMSZ_BX", "TfrmCSJS"}) {
            // A name missing from the registry gives null, so this check has to come before
            // create() is reached.
            const ModuleWindowClass* c = registry.find(QLatin1String(name));
            QVERIFY2(c, name);
            // Created without a parent, so the unique_ptr is the sole owner and closes the window
            // at the end of the round.
            std::unique_ptr<TfrmBaseForm> w(c->create(nullptr));
            QVERIFY(w);
        }
    }

    void insuranceClientsSheetMap()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZXMSZ_BX> w(NewForm<TfrmGZXMSZ_BX>());
        w->show();
        QCOMPARE(w->ADOQueryUnit->RecordCount(), 1);   // the wage-paying client is not listed
        QCOMPARE(w->CurrentUnit(), B);
        w->BarAdd->trigger();
        QCOMPARE(w->ADOQueryItem->RecordCount(), 50);
        QCOMPARE(text(QStringLiteral("select count(*) from D_WageItem where unitid=? and ifuse='0'"), {B}), QStringLiteral("50"));
        // Joining with || gives NULL as soon as one column is NULL, so this one comparison also
        // shows that 初始化 filled all five: -1 for the columns not yet chosen, 1 for the first data
        // row.
        QCOMPARE(text(QStringLiteral("select MainKeyCol||'/'||YFWageCol||'/'||A01BasicCol||'/'||A06BasicCol||'/'||DataRow from "
                                     "E_UnitInfo where UnitID=?"),
                      {B}),
                 QStringLiteral("-1/-1/-1/-1/1"));
        w->BarAdd->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("已经存在数据，不能初始化！"));
        // what this window does not show stays as it is stored
        exec(QStringLiteral("update E_UnitInfo set GHGBCol=5,MainKeyName='身份证号',SDSCol=4 where UnitID=?"), {B});
        // The update went past the window, so the parameters must be read again before saving;
        // otherwise the save would work from what was loaded earlier.
        w->LoadUnitParams();
        // the key the data load matches persons by is chosen here
        auto* keyName = w->Params->Editor<QComboBox>(QStringLiteral("MainKeyName"));
        QVERIFY(keyName->isVisibleTo(w.get()));
        QCOMPARE(keyName->currentText(), QStringLiteral("身份证号"));
        // Only the name is picked. The matching field follows from it on saving: 职员编号 is stored
        // with MainKeyField UnitPrsID.
        keyName->setCurrentIndex(keyName->findText(QStringLiteral("职员编号")));
        QVERIFY(!w->Params->Editor<QComboBox>(QStringLiteral("GHGBCol")));
        auto* key = w->Params->Editor<QComboBox>(QStringLiteral("MainKeyCol"));
        // Letters are stored as indexes from 0: A is 0, Z is 25, AA is 26, so AB becomes 27.
        key->setCurrentIndex(key->findText(QStringLiteral("AB")));
        w->Params->Editor<QComboBox>(QStringLiteral("PBKA04FeeCol"))->setCurrentIndex(3);
        w->BarSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        // Three sources in one string: 27, the key pair and 3 were chosen in the window, 5 and 4
        // were set in the table and must survive the save, and -1 for the name column is left from
        // 初始化.
        QCOMPARE(text(QStringLiteral("select MainKeyCol||'/'||GHGBCol||'/'||MainKeyName||'/'||MainKeyField||'/'||SDSCol||'/'||"
                                     "PBKA04FeeCol||'/'||PrsNameCol from E_UnitInfo where UnitID=?"),
                      {B}),
                 QStringLiteral("27/5/职员编号/UnitPrsID/4/3/-1"));
    }

    void dataLoadSources()
    {
        TfrmCSImport dlg;
        dlg.edtUnitID->setText(B);
        // isVisible() is false for children of a window that is not shown, so the visibility
        // checks below need this.
        dlg.show();
        QCOMPARE(dlg.Caption(), QStringLiteral("测算2—数据加载"));
        QVERIFY(dlg.bbSave->isVisible());
        QVERIFY(!dlg.bbFromPrsBasic->isVisible());
        // Each source has its own button, and choosing one hides the others' controls: with the
        // ledger chosen, both the sheet and the button that loads it go away.
        dlg.rb_Prs->click();
        QVERIFY(dlg.bbFromPrsBasic->isVisible());
        QVERIFY(!dlg.bbSave->isVisible());
        QVERIFY(!dlg.ssExcel->isVisible());
        dlg.rb_LastMonth->click();
        QVERIFY(dlg.bbFromLastMonth->isVisible());
        ScriptedMessages msgs;
        dlg.rad_1->setChecked(true);
        dlg.bbFromPrsBasicClick();
        QCOMPARE(msgs.last().text, QStringLiteral("只有普通工资可以来自上月工资！"));
    }

    // One long run in the clerk's order: pick the client, type a range, calculate, print, submit.
    // The steps build on each other, for submitting is refused before the calculation and the list
    // leaves the grid after it, so new checks have to be put in at the right stage.
    void workbench()
    {
        ScriptedMessages msgs;
        int previews = 0;
        SetReportPreviewRunner([&previews](ReportPreviewDialog&) { ++previews; });
        SetReportDesignerRunner([](ReportDesignerDialog&) {});
        std::unique_ptr<TfrmCSJS> w(NewForm<TfrmCSJS>());
        QCOMPARE(w->Caption(), QStringLiteral("测算3—费用计算"));
        QCOMPARE(w->ADOQueryUnitList->RecordCount(), 2);
        // the radios act at the next reload
        w->rad_no->setChecked(true);
        QCOMPARE(w->ADOQueryUnitList->RecordCount(), 2);
        w->Image1->click();
        // With the radio applied, one client is left. Row 0 is therefore sure to be B in the click
        // further down.
        QCOMPARE(w->ADOQueryUnitList->RecordCount(), 1);
        w->dxBarButton13Click();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
        w->cxGridUnitCellClick(0);
        QCOMPARE(w->edtUnitID->text(), B);
        QCOMPARE(w->ListId(), L);
        QCOMPARE(w->ADOQueryliu->RecordCount(), 1);
        w->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前工资没有计算完成，不能提交！"));

        // a range typed backwards: said when typed and when calculating; nothing calculated
        const int remark = w->cxGridGZ->ColumnByField(QStringLiteral("Remark"));
        // SetCellText returns true although the range is refused with a message: the cell keeps
        // the text, and that is what the calculation and the save stumble over next.
        QVERIFY(w->cxGridGZ->SetCellText(0, remark, QStringLiteral("202701-202611")));
        QCOMPARE(msgs.last().text, QStringLiteral("开始月份不能大于结束月份！"));
        // The count is taken so that exactly one more message can be proved; the save question
        // would have made it two.
        const int shown = msgs.count();
        w->dxBarButton13Click();
        QCOMPARE(msgs.count(), shown + 1);   // refused before the question
        QCOMPARE(msgs.last().text, QStringLiteral("开始月份不能大于结束月份！"));
        QCOMPARE(money(QStringLiteral("select UnitA01Fee from B_MonthWage where WageListID=?"), {L}), QStringLiteral("NULL"));
        // Saving checks the range too. The '-' read below stands for a NULL Remark, so nothing of
        // the bad range was stored.
        w->dxBarButton2Click();
        QCOMPARE(msgs.last().text, QStringLiteral("开始月份不能大于结束月份！"));
        QCOMPARE(text(QStringLiteral("select coalesce(Remark,'-') from B_WageListOrgin where WageListID=?"), {L}), QStringLiteral("-"));

        // the typed range is asked about before the calculation reads the lists
        QVERIFY(w->cxGridGZ->SetCellText(0, remark, QStringLiteral("202611-202701")));
        // Two answers for two questions in this order: saving the typed range, then starting the
        // calculation.
        msgs.answer(IDYES);
        msgs.answer(IDYES);
        // Drops the messages of the earlier steps, so that front() below is the first one this
        // calculation shows.
        msgs.clear();
        w->dxBarButton13Click();
        QCOMPARE(msgs.shown().front().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成,请查看并核对！"));
        QCOMPARE(money(QStringLiteral("select UnitA01Fee from B_MonthWage where WageListID=?"), {L}), QStringLiteral("480.00"));
        QCOMPARE(text(QStringLiteral("select Remark from B_WageListOrgin where WageListID=?"), {L}), QStringLiteral("202611-202701"));
        QCOMPARE(w->ADOQueryunit->RecordCount(), 1);
        QVERIFY(w->lblTip->text().contains(QStringLiteral("：1人")));

        // the first summary print stores the default layout in slot 3; no working file stays
        QVERIFY(QDir().mkpath(GetAppPath() + QStringLiteral("Report")));
        // QFile::copy does not overwrite and returns false when the target exists, so a layout
        // left over from another run fails here instead of being used unnoticed.
        for (const char* f : {"rptgzmodel.rls", "rptgzhzmodel.rls"})
            QVERIFY(QFile::copy(QStringLiteral(WAGE_LAYOUTS "/") + QLatin1String(f),
                                GetAppPath() + QStringLiteral("Report/") + QLatin1String(f)));
        w->PrintClick(TfrmCSJS::PrintItem::SubSummary);
        QCOMPARE(previews, 1);
        // The stored name is put together from client id, slot and extension: U003, 3 and .rls
        // give U0033.rls.
        QCOMPARE(text(QStringLiteral("select ReportName3 from E_UnitInfo where UnitID=?"), {B}), QStringLiteral("U0033.rls"));
        w->PrintClick(TfrmCSJS::PrintItem::Summary);
        w->PrintClick(TfrmCSJS::PrintItem::Detail1);
        QCOMPARE(previews, 3);
        // Three prints later the folder holds just the two layouts copied in above; working files
        // written for printing have to be removed again.
        QCOMPARE(QDir(GetAppPath() + QStringLiteral("Report")).entryList(QDir::Files).size(), 2);

        msgs.answer(IDYES);
        w->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("提交成功！"));
        QCOMPARE(text(QStringLiteral("select boolSubmit from B_WageListOrgin where WageListID=?"), {L}), QStringLiteral("2"));
        // A submitted list is no longer offered, so the delete that follows has no list to act on
        // and must say so.
        QCOMPARE(w->ADOQueryGZ->RecordCount(), 0);
        w->dxBarButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("当前没有选择工资列表，不能继续！"));

        // the mode field hides the change tab
        w->edtType->setText(QStringLiteral("GZ"));
        w->ApplyTypeMode();
        // isTabVisible reads the tab's own setting, so it works although this window was never
        // shown.
        QVERIFY(!w->cxPageControl1->isTabVisible(1));
    }
};

CORVANE_TEST_MAIN(TestCsWindows)
#include "test_cs_windows.moc"
