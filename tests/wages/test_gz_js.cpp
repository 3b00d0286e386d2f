// The list workbenches headless: the clients of each bench, a client's
// latest list with its count label and the new-client hint, the guards,
// calculate and submit through the toolbar, the wage-only mode, a
// settlement from the negative rows.
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "forms/report/report_designer.h"
#include "forms/report/report_preview.h"
#include "foundation/app_path.h"
#include "wages/logic/wage_layouts.h"
#include "wages/windows/gz_js.h"
#include "wages/windows/gz_update_base.h"
#include "forms/base/form_seams.h"

#include <QDir>
#include <QSqlQuery>
#include <QFile>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>

using namespace wagefix;

namespace {
// Runs the list benches against a database that is built anew for each test, by calling the
// windows' click methods directly and then reading datasets, labels, message boxes and stored
// rows. Choosing a client row loads the client's list and its people, and the later steps work on
// what that click loaded. ScriptedMessages records the boxes and supplies the queued answers,
// while runner functions stand in for the dialogs, the preview and the designer. Amounts that
// matter are read back from the tables, so a grid that merely looks right does not pass.
const QString U = QStringLiteral("U001");
// The list that init fills with E and G; the stored amounts are read back by this id and the
// person's id.
const QString L = QStringLiteral("G000001");
}  // namespace

// The database belongs to the test object, but the windows are locals of the test methods, so a
// window is gone before cleanup drops the database under it.
class TestGzJs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Two clients are set up on purpose: U001 with a list and two people, and U009 with
    // boolChargeWage '0' and no list. The benches divide them, U001 showing on the wage bench and
    // U009 on the insurance bench. G's figures are chosen to go negative: 8% of 2500 is 200, and
    // 300 - 200 - 250 = -150.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.IfAdmin = QStringLiteral("1");
        taxTable();
        kinds();
        client(U);
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,boolChargeWage) values ('U009','保险户','0')"));
        for (const char* u : {"U001", "U009"})
            exec(QStringLiteral("insert into D_WageItem (unitid,itemname,ifuse,fieldname) values (?,'项目A','1','XM1')"),
                 {QString::fromLatin1(u)});
        person(QStringLiteral("E"), QStringLiteral("E某"), U);
        person(QStringLiteral("G"), QStringLiteral("G某"), U);
        list(L, U, QStringLiteral("202601"), QStringLiteral("0"), QStringLiteral("202602"));
        row(L, QStringLiteral("E"), QStringLiteral("E某"),
            {{"YFWage", 9800}, {"A01SubType", QStringLiteral("市区")}, {"A01Basic", 5000}, {"A01UnitRate", 16}, {"A01PrsRate", 8}});
        row(L, QStringLiteral("G"), QStringLiteral("G某"),
            {{"YFWage", 300}, {"pbk1", 250}, {"A01SubType", QStringLiteral("市区")}, {"A01Basic", 2500}, {"A01UnitRate", 16},
             {"A01PrsRate", 8}});
    }
    // The preview and designer runners and the operator's flag live outside the test object, so
    // they are put back here; otherwise the next test would start with them.
    void cleanup()
    {
        SetReportPreviewRunner({});
        SetReportDesignerRunner({});
        OperatorInfo.IfAdmin.clear();
        db.reset();
    }

    // One pass through the states of a list: no client, client chosen, calculated, negative row
    // settled, submitted. The order matters, since each refusal is checked just before the step
    // that removes its cause.
    void calculateSettleAndSubmit()
    {
        // Declared before the window and therefore destroyed after it, so the script is in place
        // for as long as the window lives.
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        QCOMPARE(w->ADOQueryUnitList->RecordCount(), 1);
        w->dxBarButton13Click();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
        w->cxGridUnitCellClick(0);
        QCOMPARE(w->edtUnitID->text(), U);
        QCOMPARE(w->edtTieShui->text(), QStringLiteral("5.00"));
        QCOMPARE(w->ADOQueryliu->RecordCount(), 2);
        QVERIFY(w->N2->isVisible());
        QCOMPARE(w->lblNewUnit->text(), QStringLiteral("新单位：请在下面工资表格中点右键生成本月人员增减变化"));
        // The list is loaded but not yet calculated, which is the state this refusal is about.
        w->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前工资没有计算完成，不能提交！"));
        // An answer is queued before the click that needs it, because the box is answered while
        // the click method is still running.
        msgs.answer(IDYES);
        w->dxBarButton13Click();
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成,请查看并核对！"));
        // Both people are counted, G included, although G's wage comes out negative.
        QVERIFY(w->lblTip->text().contains(QStringLiteral("：2人")));
        QCOMPARE(w->ADOQueryliuF->RecordCount(), 1);   // G: 300 - 200 - 250
        // The button settles the current row of the negative grid, so a row has to be made current
        // first.
        QVERIFY(w->cxGridLiuF->SetCurrentRow(0));
        w->cxButton1->click();
        QCOMPARE(msgs.last().text, QStringLiteral("提交成功！"));
        // The shortfall of 150 is stored as a positive amount in pbk2 of the same wage row.
        QCOMPARE(wage(L, QStringLiteral("G"), QStringLiteral("pbk2")), QStringLiteral("150.00"));
        msgs.answer(IDYES);
        w->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("提交成功！"));
        // The submitted list leaves the bench and the client has no other, which is what makes the
        // next click answer that no list is chosen.
        QCOMPARE(w->ADOQueryGZ->RecordCount(), 0);
        w->dxBarButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("当前没有选择工资列表，不能继续！"));
    }

    // The row filters: a sub-unit or department lists its rows, 全部 every row.
    void theRowFiltersAndAll()
    {
        // E and G get different sub-units but the same department, so one filter splits the list
        // and the other keeps it whole.
        exec(QStringLiteral("update B_MonthWage set SubUnitName=case when PrsID='E' then '一部' else '二部' end, DeptName='车间'"));
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        w->cxGridUnitCellClick(0);
        QCOMPARE(w->cmbSubUnitName->count(), 3);   // 全部, 一部, 二部
        // setCurrentText picks the matching entry of the box, and FilterRows is then called by
        // hand to read the rows for the chosen entries.
        w->cmbSubUnitName->setCurrentText(QStringLiteral("一部"));
        w->FilterRows();
        QCOMPARE(w->ADOQueryliu->RecordCount(), 1);
        // The sub-unit goes back to 全部 before the department is tried; left on 一部 it could still
        // hold the list at one row.
        w->cmbSubUnitName->setCurrentText(QStringLiteral("全部"));
        w->FilterRows();
        QCOMPARE(w->ADOQueryliu->RecordCount(), 2);
        w->cmbDeptName->setCurrentText(QStringLiteral("车间"));
        w->FilterRows();
        QCOMPARE(w->ADOQueryliu->RecordCount(), 2);
        w->cmbDeptName->setCurrentText(QStringLiteral("全部"));
        w->FilterRows();
        QCOMPARE(w->ADOQueryliu->RecordCount(), 2);
    }

    // The mode comes from the text of edtType, but it takes effect when ApplyTypeMode runs, so the
    // two lines go together in both directions.
    void wageOnlyModeAndTheInsuranceBench()
    {
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        w->edtType->setText(QStringLiteral("GZ"));
        w->ApplyTypeMode();
        // The window has not been shown, so isVisible would be false for its children whatever the
        // mode. isVisibleTo asks whether the button would appear if the window did.
        QVERIFY(!w->btnAddPrs->isVisibleTo(w.get()));
        QVERIFY(!w->PageControl1->isTabVisible(1));
        w->cxGridUnitCellClick(0);
        // In this mode choosing a client leaves the insurance count label empty, while the full
        // mode fills it once the list is calculated.
        QVERIFY(w->lblTip->text().isEmpty());
        w->edtType->clear();
        w->ApplyTypeMode();
        QVERIFY(w->btnAddPrs->isVisibleTo(w.get()));

        std::unique_ptr<TfrmGZJS_BX> bx(NewForm<TfrmGZJS_BX>());
        QCOMPARE(bx->Caption(), QStringLiteral("保险导入与计算"));
        QCOMPARE(bx->ADOQueryUnitList->RecordCount(), 1);
        bx->cxGridUnitCellClick(0);
        QCOMPARE(bx->edtUnitID->text(), QStringLiteral("U009"));
        ScriptedMessages msgs;
        bx->dxBarButton13Click();
        // U009 has been chosen but has no list, so the click gets past the client check and stops
        // at the list check.
        QCOMPARE(msgs.last().text, QStringLiteral("当前没有选择保险列表，不能继续！"));
        QCOMPARE(bx->PageControl2->count(), 1);
    }

    // Walks the dialog's checks in turn, then its three row scopes. The same runner serves every
    // opening of the dialog, and the test changes item, value and scope between the clicks.
    void bulkColumnUpdateFromTheToolbar()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        // the one spare item the workbenches show
        QVERIFY(w->bbUpdateBase->isVisible());
        QCOMPARE(w->bbUpdateBase->text(), QStringLiteral("更新列值"));
        w->bbUpdateBase->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
        w->cxGridUnitCellClick(0);
        QCOMPARE(w->ADOQueryliu->RecordCount(), 2);
        // the dialog: its checks, then the column, the value and the rows
        QString item, value;
        // An index into the radios array of the runner below; 2 is also the choice the dialog
        // opens with.
        int scope = 2;   // 全部, 当前行, 全部选中的行
        QStringList dialogMessages;
        // The lambda holds item, value and scope by reference, so it types whatever they hold at
        // the moment the dialog opens.
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmGZUpdateBase*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            // A dialog that opens with another caption, another number of columns or another
            // default scope is rejected unsaved, and the message or value expected after the click
            // then fails to appear.
            if (dlg->Caption() != QStringLiteral("批量更改基数与扣补") || dlg->cmbType->count() != 16 || !dlg->rbAllSelected->isChecked())
                return int(QDialog::Rejected);
            // findText gives -1 for a text the box does not hold, and index -1 leaves nothing
            // chosen. That is how an empty item reaches the check for a missing type.
            dlg->cmbType->setCurrentIndex(dlg->cmbType->findText(item));
            dlg->edtBase->setText(value);
            QRadioButton* radios[] = {dlg->rbAll, dlg->rbNow, dlg->rbAllSelected};
            radios[scope]->setChecked(true);
            // result() stays at Rejected until the dialog is accepted, so a save stopped by a
            // check reports that nothing was confirmed.
            dlg->bbSaveClick();
            return dlg->result();
        });
        // Reads the stored amount from the table instead of the grid, which could still show older
        // values.
        const auto basic = [](const char* prs) { return wage(L, QLatin1String(prs), QStringLiteral("A01Basic")); };
        // The value is valid here, so the missing type alone can cause the refusal.
        item = QString();
        value = QStringLiteral("100");
        w->bbUpdateBaseClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请先基数类型！"));
        item = QStringLiteral("社会保险基数");
        value = QString();
        w->bbUpdateBaseClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请填写更新后的基数！"));
        // An exponent, a leading plus, a bare trailing point, a negative zero and a thousands
        // separator are all refused, though a lenient number parser takes several of them. A plain
        // negative such as -3200.5 is accepted further down.
        for (const char* typed : {"1e3", "+500", "500.", "-0", "1,000"}) {
            value = QLatin1String(typed);
            w->bbUpdateBaseClick();
            QCOMPARE(msgs.last().text, QStringLiteral("更新成为必须是数字！"));
        }
        QCOMPARE(basic("E"), QStringLiteral("5000.00"));
        // 全部选中的行 with no row selected changes nothing
        w->cxGridLiu->View()->clearSelection();
        value = QStringLiteral("3100");
        // The number of boxes is compared because the last text would not show whether the same
        // message had come up again.
        const int before = msgs.count();
        w->bbUpdateBaseClick();
        QCOMPARE(msgs.count(), before);
        QCOMPARE(basic("E"), QStringLiteral("5000.00"));
        QCOMPARE(basic("G"), QStringLiteral("2500.00"));
        // 当前行: the focused row only, even with both selected
        w->cxGridLiu->SelectAll();
        w->cxGridLiu->SetCurrentRow(1);
        // Which person stands in row 1 depends on the order of the grid, so the name is read from
        // it and the expected amounts follow: if E is focused, G must still have 2500.00,
        // otherwise E must still have 5000.00.
        const QString focused = w->cxGridLiu->DisplayText(1, w->cxGridLiu->ColumnByField(QStringLiteral("prsname")));
        scope = 1;
        value = QStringLiteral("-3200.5");
        w->bbUpdateBaseClick();
        QCOMPARE(basic(focused == QStringLiteral("E某") ? "E" : "G"), QStringLiteral("-3200.50"));
        QCOMPARE(basic(focused == QStringLiteral("E某") ? "G" : "E"), focused == QStringLiteral("E某") ? QStringLiteral("2500.00")
                                                                                                     : QStringLiteral("5000.00"));
        // 全部: every row of the list; the rows are read again
        scope = 0;
        item = QStringLiteral("个人社保扣补");
        value = QStringLiteral("8");
        w->bbUpdateBaseClick();
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("PBKA01Fee")), QStringLiteral("8.00"));
        QCOMPARE(wage(L, QStringLiteral("G"), QStringLiteral("PBKA01Fee")), QStringLiteral("8.00"));
        // The dataset must hold the new value as well as the table. Comparing the first character
        // accepts 8 with any number of decimals.
        QCOMPARE(w->ADOQueryliu->Value(0, QStringLiteral("PBKA01Fee")).toString().left(1), QStringLiteral("8"));
        // The runner refers to locals of this method, so it is removed before they go out of
        // scope.
        SetDialogRunner({});
        // the insurance-only bench offers it too
        std::unique_ptr<TfrmGZJS_BX> bx(NewForm<TfrmGZJS_BX>());
        QVERIFY(bx->bbUpdateBase->isVisible());
    }

    void clientsOwnLayouts()
    {
        ScriptedMessages msgs;
        int previews = 0;
        SetReportPreviewRunner([&previews](ReportPreviewDialog&) { ++previews; });
        SetReportDesignerRunner([](ReportDesignerDialog&) {});
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        w->cxGridUnitCellClick(0);
        // The column number is put into the statement text because a column name cannot be a bound
        // parameter. A slot that was never filled reads as "-".
        const auto slot = [](int n) {
            return text(QStringLiteral("select coalesce(ReportName%1,'-') from E_UnitInfo where UnitID=?").arg(n), {U});
        };
        // no default beside the program: said, nothing stored
        w->PrintClick(TfrmGZJS::PrintItem::Slip);
        QVERIFY2(msgs.last().text.startsWith(QStringLiteral("报表文件【")) && msgs.last().text.endsWith(
                     QStringLiteral("】不存在，请根据类似文件复制一个新文件作为模版，然后打印或设计！")),
                 qPrintable(msgs.last().text));
        QCOMPARE(slot(1), QStringLiteral("-"));
        QVERIFY(QDir().mkpath(GetAppPath() + QStringLiteral("Report")));
        // QFile::copy does not overwrite, so the copy fails if a layout of that name is already in
        // the folder.
        for (const char* f : {"rptgzmodel.rls", "rptgzhzmodel.rls"})
            QVERIFY(QFile::copy(QStringLiteral(WAGE_LAYOUTS "/") + QLatin1String(f),
                                GetAppPath() + QStringLiteral("Report/") + QLatin1String(f)));
        // the first pay slip print stores the default in slot 1
        w->PrintClick(TfrmGZJS::PrintItem::Slip);
        // One preview in total also shows that the refused print above opened none.
        QCOMPARE(previews, 1);
        // The stored name is the client's id followed by the slot number: U001 and 1 give
        // U0011.rls.
        QCOMPARE(slot(1), QStringLiteral("U0011.rls"));
        QVERIFY(GetValue(QStringLiteral("select ReportFile1 from E_UnitInfo where UnitID=?"), {U}).toByteArray().contains("工资表"));
        w->PrintClick(TfrmGZJS::PrintItem::Summary);
        w->PrintClick(TfrmGZJS::PrintItem::SubSummary);
        QCOMPARE(previews, 3);
        QCOMPARE(slot(3), QStringLiteral("U0013.rls"));
        // the wage table's design, answered Yes, overwrites the pay slip
        exec(QStringLiteral("update E_UnitInfo set ReportName2='U0012.rls',ReportFile2=? where UnitID=?"),
             {QByteArray("<corvane-report version=\"1\"><page width=\"210\" height=\"297\"/></corvane-report>"), U});
        msgs.answer(IDYES);
        w->PrintClick(TfrmGZJS::PrintItem::TableDesign);
        QCOMPARE(msgs.last().text, QStringLiteral("是否根据工资表格式覆盖工资条报表？"));
        QCOMPARE(GetValue(QStringLiteral("select ReportFile1 from E_UnitInfo where UnitID=?"), {U}).toByteArray(),
                 GetValue(QStringLiteral("select ReportFile2 from E_UnitInfo where UnitID=?"), {U}).toByteArray());
        // no working file stays behind
        QCOMPARE(QDir(GetAppPath() + QStringLiteral("Report")).entryList(QDir::Files).size(), 2);
    }

    // A list's rows longer than a screen are read in pieces, none left
    // stepping: another workstation's new person is seen by the program's
    // next read and the calculation goes through at once (SQLite, where a
    // statement left stepping held the connection on its old state).
    void aLongListLeavesNoOldStateBehind()
    {
        if (db->isPostgres())
            QSKIP("a read holding its state is SQLite's");
        // The recursive select counts from 1 to 300 and gives the ids W1001 to W1300. With E and G
        // the list then has 302 rows.
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,Sex) with recursive n(i) as "
                            "(select 1 union all select i+1 from n where i<300) select 'W' || (1000+i), '员工' || i, "
                            "'1101W' || (1000+i), ?, '男' from n"),
             {U});
        exec(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,WageMonth,TheMonth,BoolBoon,PrsID,PrsName,PrsCode,YFWage) "
                            "select ?, UnitID, '202601', '202602', '0', PrsID, PrsName, PrsCode, 3000 from E_UnitPerson "
                            "where PrsID like 'W%'"),
             {L});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        w->cxGridUnitCellClick(0);
        QVERIFY(!w->ADOQueryliu->AllFetched());   // a screen of the 302 rows
        {
            // A second named connection to the same file plays the other workstation. Its block
            // ends before removeDatabase, since Qt wants no query or handle of a connection in use
            // when it is removed.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("another workstation"));
            other.setDatabaseName(Connection().databaseName());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,Sex) "
                                          "values ('N','新人','1101N','U001','女')")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("another workstation"));
        // Gives any fetch that was put off to the event loop its chance to run, so that the check
        // after it means something.
        QCoreApplication::processEvents();
        QVERIFY(!w->ADOQueryliu->AllFetched());   // nothing reads the rest behind the clerk
        QCOMPARE(text(QStringLiteral("select PrsName from E_UnitPerson where PrsID='N'")), QStringLiteral("新人"));
        msgs.answer(IDYES);
        w->dxBarButton13Click();
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成,请查看并核对！"));
        // the list shown again after the calculation, read to its end
        QCOMPARE(w->ADOQueryliu->RecordCount(),
                 text(QStringLiteral("select count(*) from B_MonthWage where WageListID=? and coalesce(FactWage,0)>=0"), {L}).toInt());
    }
};

CORVANE_TEST_MAIN(TestGzJs)
#include "test_gz_js.moc"
