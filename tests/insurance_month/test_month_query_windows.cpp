// The month statistics, fee import, received-data check, month data search,
// fee summary and settlement-sheet windows, headless, and the keys that
// open them.
#include "../insurance/change_fixture.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_dialogs.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "insurance_month/windows/insure_month_data_search.h"
#include "insurance_month/windows/insure_month_fee_import.h"
#include "insurance_month/windows/insure_month_fee_search.h"
#include "insurance_month/windows/insure_month_jsd.h"
#include "insurance_month/windows/insure_month_recv_data_check.h"
#include "insurance_month/windows/insure_month_stat.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "shell/main_form.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "cell_typing.h"
#include "grid_check.h"
#include "shell_login.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

using namespace changefix;

namespace {

QString money(const QString& sql, const SqlParams& params = {}) { return Decimal::fromString(value(sql, params)).toString(2); }

template <class W>
std::unique_ptr<W> openFor(const QString& kind, const QString& title)
{
    auto w = std::make_unique<W>();
    w->Create();
    w->show();
    w->edtInsureType->setText(kind);
    w->setWindowTitle(GetInsureName(kind) + title);
    w->InitInsureType();
    return w;
}

QString writeSheet(const QString& file, const QList<QStringList>& rows)
{
    sheets::Workbook book;
    book.reset();
    sheets::Worksheet& ws = book.activeSheet();
    ws.setText(0, 0, QStringLiteral("单位编号"));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                ws.setText(r + 1, c, rows[r][c]);
    QString error;
    if (!book.saveAs(file, &error))
        qWarning("%s", qPrintable(error));
    return file;
}

QString statValue(const QString& unitId, const char* column)
{
    return value(QStringLiteral("select %1 from B_A01MonthStat where UnitID=? and TheMonth='202504'").arg(QLatin1String(column)),
                 {unitId});
}

void monthPerson(const QString& prsId, const QString& name, const QString& code, const QString& unitFee, const QString& prsFee,
                 const QString& base = "1000")
{
    QVERIFY(exec("insert into B_A01MonthPrs (UnitID,UnitName,PrsID,PrsName,prscode,UnitInsureCode,TheMonth,InsureBasic,UnitFee,"
                 "PrsFee,boolInsure,InsureSubType) values ('U1','U1公司',?,?,?,?,'202504',?,?,?,'1','城镇')",
                 {prsId, name, prsId + "0000", code, base, unitFee, prsFee}));
}

// Another workstation holds the month statistics while `step` runs: on the
// embedded database its write lock, on the server the rows themselves
// (this workstation waits a short while for them).
void holdElsewhere(const std::function<void()>& step)
{
    if (!TestDatabase::postgresRequested()) {
        HoldEmbeddedWriteLock(step);
        return;
    }
    const QString name = QStringLiteral("other_workstation");
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("begin")));
        QVERIFY(q.exec(QStringLiteral("select ID from B_A01MonthStat for update")));
        QVERIFY(QSqlQuery(Connection()).exec(QStringLiteral("set lock_timeout = 300")));
        step();
        QVERIFY(QSqlQuery(Connection()).exec(QStringLiteral("set lock_timeout = 0")));
        q.exec(QStringLiteral("rollback"));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

class TestMonthQueryWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    TOperator op;

private Q_SLOTS:
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs("s1", true);
        OperatorInfo.GroupInfo.GrpCode = "000";
        kind("A01", "养老", "基数");
        kind("A03", "失业");
        kind("A04", "工伤");
        unit("U1");
        unit("U2");
        QVERIFY(exec("update E_UnitInfo set boolA01='1',UnitA01Code=UnitID||'9'"));
    }
    void cleanup()
    {
        SetDialogRunner({});
        db.reset();
    }

    // 初始化, typed figures, 计算合计, the lock and its refusals.
    void statisticsAndTheLock()
    {
        ScriptedMessages msgs;
        auto w = openFor<TfrmInsureMonthStat>("A01", "月费用录入");
        QCOMPARE(w->windowTitle(), QString("养老月费用录入"));
        w->edtTheMonth->setText("202504");
        w->dxBarLargeButton1->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        QCOMPARE(w->ADOQuery->Value(0, "TheInsureMonth").toString(), QString("202505"));
        QCOMPARE(w->cxGrid->DisplayText(0, w->cxGrid->ColumnByField("UnitInsureCode")), QString("U19"));
        QVERIFY(exec("update B_A01MonthStat set UnitPay=1000.50,PrsPay=500.25,UBKFee=30,PBKFee=15,Fixed=12.50,FirstPrsCount=10,"
                     "NewPrsCount=2,ReNewPrsCount=1,DelPrsCount=3 where UnitID='U1'"));
        // typed in the grid, written on leaving the row
        w->cxGrid->SetCurrentRow(w->ADOQuery->Locate("UnitID", "U2"));
        QVERIFY(w->cxGrid->SetCellText(w->cxGrid->CurrentRow(), w->cxGrid->ColumnByField("PrsPay"), "7.5"));
        w->bbSave->trigger();
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U2'"), QString("7.50"));
        // a row locked meanwhile: told once the grid's write is over, so
        // that another workstation can write while the box is up, and let go
        QVERIFY(exec("update B_A01MonthStat set locked='1' where UnitID='U2'"));
        QVERIFY(w->cxGrid->SetCellText(w->cxGrid->CurrentRow(), w->cxGrid->ColumnByField("PrsPay"), "8"));
        bool othersWrite = false;
        msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
        w->bbSave->trigger();
        msgs.onShown({});
        QCOMPARE(msgs.last().text, QString("当前已经锁定，不能修改！\n以下输入未保存：\n“个人缴费”：8"));
        QCOMPARE(msgs.last().caption, QString("提示"));
        QVERIFY(othersWrite);
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U2'"), QString("7.50"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        QVERIFY(exec("update B_A01MonthStat set locked=null where UnitID='U2'"));
        // Enter moves to the next cell of the row
        QTableView* view = w->cxGrid->View();
        const int prsPay = w->cxGrid->ColumnByField("PrsPay");
        view->setCurrentIndex(view->model()->index(0, prsPay));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(view->currentIndex().row(), 0);
        QVERIFY(view->currentIndex().column() != prsPay);

        msgs.answer(IDOK);
        w->bbAll->trigger();   // 锁定
        QCOMPARE(msgs.last().text, QString("锁定有不能再修改，确定锁定吗？"));
        QCOMPARE(value("select count(*) from B_A01MonthStat where locked='1'"), QString("2"));
        QVERIFY(w->bbAll->isChecked());
        w->bbDetaled->trigger();   // 计算合计 ignores the lock
        QCOMPARE(money("select FeeTotal from B_A01MonthStat where UnitID='U1'"), QString("1558.25"));
        QCOMPARE(statValue("U1", "EndPrsCount"), QString("10"));
        w->bbAdd->trigger();
        QCOMPARE(msgs.last().text, QString("当前已经锁定，不能导入！"));
        w->dxBarLargeButton1->trigger();
        QCOMPARE(msgs.last().text, QString("当前月份已经锁定，不能初始化！"));
        QCOMPARE(value("select count(*) from B_A01MonthStat"), QString("2"));

        // unlocking: an operator of group 000 without if_admin is refused
        operatorIs("s1", false);
        OperatorInfo.GroupInfo.GrpCode = "000";
        msgs.answer(IDOK);
        w->bbAll->trigger();
        QCOMPARE(msgs.shown().at(msgs.count() - 2).text, QString("确定解锁吗？"));
        QCOMPARE(msgs.last().text, QString("只有管理员有权限解除锁定"));
        QVERIFY(w->bbAll->isChecked());
        QCOMPARE(value("select count(*) from B_A01MonthStat where locked='1'"), QString("2"));
        operatorIs("s1", true);
        OperatorInfo.GroupInfo.GrpCode = "000";
        msgs.answer(IDOK);
        w->bbAll->trigger();
        QCOMPARE(value("select count(*) from B_A01MonthStat where locked='1'"), QString("0"));
        QVERIFY(!w->bbAll->isChecked());
    }

    // 导入 through the dialog over the window's own list: F and H of one
    // client; a bad cell names itself and nothing is written.
    void feeImportThroughTheDialog()
    {
        ScriptedMessages msgs;
        QTemporaryDir dir;
        auto w = openFor<TfrmInsureMonthStat>("A01", "月费用录入");
        w->edtTheMonth->setText("202504");
        w->dxBarLargeButton1->trigger();
        QVERIFY(exec("update B_A01MonthStat set UnitPay=1,PrsPay=2,FeeTotal=3"));
        w->bbSearch->trigger();
        const QString good = writeSheet(dir.filePath("good.xlsx"), {{"U1", "", "", "", "", "1000.50", "", "1500.75"}});
        const QString bad = writeSheet(dir.filePath("bad.xlsx"), {{"U1", "", "", "", "", "9"}, {"U2", "", "", "", "", "", "abc"}});
        QString file = good;
        SetDialogRunner([&](QDialog* d) {
            auto* dialog = qobject_cast<TfrmInsureMonthFeeImport*>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->LoadFile(file);
            msgs.answer(IDYES);
            dialog->bbSave->trigger();
            return int(QDialog::Accepted);
        });
        w->bbAdd->trigger();
        QCOMPARE(msgs.last().text, QString("导入完成！"));
        QCOMPARE(money("select UnitPay from B_A01MonthStat where UnitID='U1'"), QString("1000.50"));
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U1'"), QString("2.00"));
        QCOMPARE(money("select FeeTotal from B_A01MonthStat where UnitID='U1'"), QString("1500.75"));
        QCOMPARE(money("select UnitPay from B_A01MonthStat where UnitID='U2'"), QString("1.00"));
        // the list shows the imported values
        QCOMPARE(Decimal::fromVariant(w->ADOQuery->Value(w->ADOQuery->Locate("UnitID", "U1"), "UnitPay")).toString(2),
                 QString("1000.50"));

        file = bad;
        w->bbAdd->trigger();
        QCOMPARE(msgs.last().text, QString("第3行G列的值“abc”不是数字，未导入任何数据！"));
        QCOMPARE(money("select UnitPay from B_A01MonthStat where UnitID='U1'"), QString("1000.50"));
    }

    // The proposed months, the check's rows, and a kind without its
    // received-data table.
    void receivedDataCheck()
    {
        ScriptedMessages msgs;
        TfrmInsureMonthRecvDataCheck::SetToday(QDate(2025, 6, 30));
        QVERIFY(exec("insert into D_InsureTypeCode (InsureID,UnitInsureCode,ChargeBy,boolLock) values ('A01','3307','s9',1)"));
        auto w = openFor<TfrmInsureMonthRecvDataCheck>("A01", "每月保险数据接收核对");
        QCOMPARE(w->edtSendMonth->text(), QString("202508"));
        QCOMPARE(w->edtTheMonth->text(), QString("202506"));
        QCOMPARE(w->edtUnitInsureCode->count(), 1);
        TfrmInsureMonthRecvDataCheck::SetToday(QDate(2025, 6, 10));
        w->hide();
        w->show();
        QCOMPARE(w->edtSendMonth->text(), QString("202507"));
        TfrmInsureMonthRecvDataCheck::SetToday(QDate());

        monthPerson("R2", "乙", "3307", "730.86", "365.43");
        QVERIFY(exec("insert into B_A01Recv (PrsID,PrsName,UnitInsurecode,PayMonth,BasePay,UnitPay,PrsPay) values "
                     "('R2','乙','3307','202505',1000,730.00,365.43)"));
        w->bbSearch->trigger();
        QCOMPARE(msgs.last().text, QString("请选择要核对的单位保险号！"));
        w->edtUnitInsureCode->setCurrentText("3307");
        w->edtSendMonth->setText("202505");
        w->edtTheMonth->setText("202504");
        w->bbSearch->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        w->chk_Diffname->setChecked(true);
        w->bbSearch->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 0);

        // kind A03 has no received-data table: the error, and an empty grid
        w->edtInsureType->setText("A03");
        msgs.clear();
        w->bbSearch->trigger();
        QVERIFY(msgs.count() >= 1);
        QVERIFY(!w->ADOQuery->Active());
    }

    // A client's load shows confirmed changes with an empty state; the code
    // load every row with its state; the A04 window neither shows a
    // submitted, unconfirmed back payment.
    void monthDataSearch()
    {
        ScriptedMessages msgs;
        QVERIFY(exec("insert into B_A01MonthList (UnitID,TheMonth) values ('U1','202504')"));
        monthPerson("P1", "甲", "3307", "800", "400");
        QVERIFY(exec("insert into B_A01PrsChange (UnitID,PrsID,PrsName,TheMonth,UnitInsureCode,AddDelType,BoolDo,boolEffect,InsureSubType) "
                     "values ('U1','P1','甲','202504','3307','增加','0','1','城镇'),('U1','P2','乙','202504','3307','增加','1','0','城镇')"));
        auto w = openFor<TfrmInsureMonthDataSearch>("A01", "每月保险明细查询");
        QCOMPARE(w->cxPageControl4->currentIndex(), 1);
        w->edtTheMonth->setText("202504");
        w->LoadUnitList();
        QCOMPARE(w->qryUnitList->RecordCount(), 1);
        w->cxGridUnitListCellClick(0);
        QCOMPARE(w->qryPrs->RecordCount(), 1);
        QCOMPARE(w->qryAdd->RecordCount(), 1);
        QCOMPARE(w->qryAdd->Value(0, "StateName").toString(), QString());
        w->btnLoadData->click();
        QCOMPARE(w->qryAdd->RecordCount(), 2);
        QStringList states{w->qryAdd->Value(0, "StateName").toString(), w->qryAdd->Value(1, "StateName").toString()};
        states.sort();
        QCOMPARE(states, (QStringList{"未处理", "未成功"}));

        QVERIFY(exec("insert into B_A04MonthBK (Unitid,PrsID,TheMonth,UnitInsureCode,boolSubmit,boolEffect) values "
                     "('U1','P1','202504','4404','1','0')"));
        auto a04 = openFor<TfrmInsureA04MonthDataSearch>("A04", "每月保险明细查询");
        a04->edtTheMonth->setText("202504");
        a04->btnLoadData->click();
        QCOMPARE(a04->qryBK->RecordCount(), 0);
        QCOMPARE(a04->grdBK->ColumnByField("StateName"), -1);
        QVERIFY(a04->grdPrs->ColumnByField("CreateUnitFee") >= 0);
    }

    // The fee summary asks for the month before printing.
    void feeSummaryNeedsAMonthToPrint()
    {
        ScriptedMessages msgs;
        QVERIFY(exec("insert into B_A01MonthTotal (UnitID,TheMonth,UnitFee) values ('U1','202511',10)"));
        auto w = openFor<TfrmInsureMonthFeeSearch>("A01", "每月保险费用汇总查询");
        w->edtTheMonth->setText("202511");
        w->bbSearch->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        w->cxGridDBTableViewCellClick(0);
        QVERIFY(w->ADOQuery1->Active());
        w->edtTheMonth->setText(" ");
        w->bbPrint->trigger();
        QCOMPARE(msgs.last().text, QString("请填写月份！"));
    }

    // Sheets are edited as a batch; the system's figures follow the current
    // row; a row deleted and closed with No stays in the database.
    void settlementSheets()
    {
        ScriptedMessages msgs;
        monthPerson("P1", "甲", "3307", "800.00", "400.00", "5000");
        auto w = openFor<TfrmInsureMonthJSD>("A01", "每月保险结算单管理");
        w->edtTheMonth->setText("202504");
        w->bbSearchClick();
        w->bbAddClick();
        QAbstractItemModel* m = w->cxGridDBTableView->model();
        QVERIFY(m->setData(m->index(0, 2), "3307"));
        QVERIFY(m->setData(m->index(0, 9), "800"));
        QVERIFY(!m->setData(m->index(0, 10), "abc"));
        QCOMPARE(value("select count(*) from B_A01MonthJSD"), QString("0"));
        w->bbSaveClick();
        QCOMPARE(value("select TheMonth||'/'||UnitInsureCode from B_A01MonthJSD"), QString("202504/3307"));
        QCOMPARE(money("select UnitFee from B_A01MonthJSD"), QString("800.00"));
        w->cxGridDBTableView->setCurrentIndex(m->index(0, 0));
        w->ShowSystemFigures();
        QCOMPARE(w->ADOQuery1->RecordCount(), 1);
        QCOMPARE(Decimal::fromVariant(w->ADOQuery1->Value(0, "InsureBasic")).toString(2), QString("5000.00"));

        w->bbDelClick();
        QCOMPARE(m->rowCount(), 0);
        msgs.answer(IDNO);
        w->Close();
        QCOMPARE(msgs.last().text, QString("更改未保存，是否保存？"));
        QCOMPARE(value("select count(*) from B_A01MonthJSD"), QString("1"));
        w.release();   // freed on close
    }

    // A sheet's figure still in its editor is taken up by 保存 clicked on
    // the toolbar; one that is no number stays in its editor, named once,
    // and nothing is saved.
    void aSheetFigureStillInItsEditor()
    {
        ScriptedMessages msgs;
        auto w = openFor<TfrmInsureMonthJSD>("A01", "每月保险结算单管理");
        w->edtTheMonth->setText("202504");
        w->bbSearchClick();
        w->bbAddClick();
        QAbstractItemModel* m = w->cxGridDBTableView->model();
        QVERIFY(m->setData(m->index(0, 2), "3307"));
        QWidget* editor = TypeIntoCell(w->cxGridDBTableView, 0, 9, "8x0");
        QVERIFY(editor);
        QVERIFY(ClickToolItem(w.get(), "bbSave"));
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.contains("单位缴纳") && msgs.last().text.contains("8x0"), qPrintable(msgs.last().text));
        QCOMPARE(w->cxGridDBTableView->indexWidget(m->index(0, 9)), editor);
        QCOMPARE(value("select count(*) from B_A01MonthJSD"), QString("0"));

        editor->setProperty("text", QStringLiteral("800"));
        QVERIFY(ClickToolItem(w.get(), "bbSave"));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(money("select UnitFee from B_A01MonthJSD where UnitInsureCode='3307'"), QString("800.00"));
    }

    // 查找 goes to the sheet holding the text; the columns chosen and hidden
    // come back when the window is opened again.
    void settlementSheetsFindAndKeepTheirLayout()
    {
        TempProgramFolder folder;
        QVERIFY(exec("insert into B_A01MonthJSD (TheMonth,UnitInsureCode,UnitFee) values ('202504','3307',800),('202504','4410',500)"));
        auto w = openFor<TfrmInsureMonthJSD>("A01", "每月保险结算单管理");
        w->edtTheMonth->setText("202504");
        w->bbSearchClick();
        QAbstractItemModel* m = w->cxGridDBTableView->model();
        QCOMPARE(m->rowCount(), 2);
        SetDialogRunner([](QDialog* d) {
            auto* find = qobject_cast<TfrmFindPublic*>(d);
            if (!find)
                return int(QDialog::Rejected);
            find->edtCaption->setCurrentIndex(find->edtCaption->findText(QStringLiteral("单位编号")));
            find->edtName->setText(QStringLiteral("4410"));
            find->bbFindClick();
            return int(QDialog::Accepted);
        });
        w->bbFindClick();
        QCOMPARE(m->index(w->cxGridDBTableView->currentIndex().row(), 2).data().toString(), QString("4410"));

        w->cxGridDBTableView->setColumnHidden(3, true);   // 职工人数
        w->cxGridDBTableView->horizontalHeader()->moveSection(2, 0);   // 单位编号 first
        w->Close();
        w.release();   // freed on close
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto again = openFor<TfrmInsureMonthJSD>("A01", "每月保险结算单管理");
        QVERIFY(again->cxGridDBTableView->isColumnHidden(3));
        QCOMPARE(again->cxGridDBTableView->horizontalHeader()->logicalIndex(0), 2);
        QVERIFY(!again->cxGridDBTableView->isColumnHidden(4));
    }

    // A figure typed under one kind, the row not left, stays with that
    // kind when the open window is re-targeted to another: written into
    // the kind's own row as leaving the row does, the other kind's rows
    // untouched, whether the kind key is pressed in the main window or the
    // window is given the kind alone.
    void aTypedFigureStaysWithItsKind_data()
    {
        QTest::addColumn<bool>("throughKey");
        QTest::newRow("the window alone") << false;
        QTest::newRow("the main window's key") << true;
    }
    void aTypedFigureStaysWithItsKind()
    {
        QFETCH(bool, throughKey);
        kind("A02", "公积金");
        ScriptedMessages msgs;
        TempProgramFolder folder;
        std::unique_ptr<Tfrm_main> main;
        std::unique_ptr<TfrmInsureMonthStat> alone;
        TfrmInsureMonthStat* w = nullptr;
        if (throughKey) {
            LoginOperator = &op;
            OperatorInfo = TOperatorInfo();
            ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
            QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
            main = std::make_unique<Tfrm_main>();
            main->show();
            main->OpenModule(main.get(), QStringLiteral("frmA01InsureMonthStat"));
            QMdiSubWindow* sub = main->findChild<QMdiArea*>()->activeSubWindow();
            QVERIFY(sub);
            w = qobject_cast<TfrmInsureMonthStat*>(sub->widget());
        } else {
            alone = openFor<TfrmInsureMonthStat>("A01", "月费用录入");
            w = alone.get();
        }
        QVERIFY(w);
        w->edtTheMonth->setText("202504");
        w->dxBarLargeButton1->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        QVERIFY(exec("update B_A01MonthStat set PrsPay=10"));
        // the other kind's rows share the IDs of the first
        for (const char* u : {"U7", "U8"})
            QVERIFY(exec("insert into B_A02MonthStat (UnitID,UnitName,TheMonth,PrsPay) values (?,?,'202412',10)",
                         {QString(u), QString(u) + "公司"}));
        w->bbSearch->trigger();
        const int u1 = w->ADOQuery->Locate("UnitID", "U1");
        QVERIFY(w->cxGrid->SetCurrentRow(u1));
        QVERIFY(w->cxGrid->SetCellText(u1, w->cxGrid->ColumnByField("PrsPay"), "555"));
        if (throughKey) {
            main->OpenModule(main.get(), QStringLiteral("frmA02InsureMonthStat"));
        } else {
            w->edtInsureType->setText("A02");
            w->setWindowTitle(GetInsureName("A02") + "月费用录入");
            w->InitInsureType();
        }
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U1'"), QString("555.00"));
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U2'"), QString("10.00"));
        QCOMPARE(value("select count(*) from B_A02MonthStat where PrsPay<>10"), QString("0"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        QCOMPARE(w->InsureType(), QString("A02"));
        QCOMPARE(w->ADOQuery->RecordCount(), 0);
        // a figure the kind refuses keeps the window on its kind: the key
        // (or the kind given alone) is refused with the reason once
        w->edtInsureType->setText("A01");
        w->setWindowTitle(GetInsureName("A01") + "月费用录入");
        w->InitInsureType();
        w->edtTheMonth->setText("202504");
        const int u2 = w->ADOQuery->Locate("UnitID", "U2");
        const int prsPay = w->cxGrid->ColumnByField("PrsPay");
        QVERIFY(w->cxGrid->SetCurrentRow(u2));
        QVERIFY(w->cxGrid->SetCellText(u2, prsPay, "12345678901234567890"));
        const auto switchToA02 = [&] {
            if (throughKey) {
                main->OpenModule(main.get(), QStringLiteral("frmA02InsureMonthStat"));
            } else {
                w->edtInsureType->setText("A02");
                w->setWindowTitle(GetInsureName("A02") + "月费用录入");
                w->InitInsureType();
            }
        };
        msgs.clear();
        switchToA02();
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.contains("12345678901234567890"), qPrintable(msgs.last().text));
        QCOMPARE(w->InsureType(), QString("A01"));
        QCOMPARE(w->windowTitle(), QString("养老月费用录入"));
        QVERIFY(w->cxGrid->HasHeldEdits());
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U2'"), QString("10.00"));
        QCOMPARE(value("select count(*) from B_A02MonthStat where PrsPay<>10"), QString("0"));
        // the month locked by another clerk meanwhile: nothing the clerk can
        // type stores the figure; told once, let go, and the key goes on
        QVERIFY(w->cxGrid->SetCellText(u2, prsPay, "66"));
        QVERIFY(exec("update B_A01MonthStat set locked='1' where UnitID='U2'"));
        msgs.clear();
        TakeGridDrops();
        switchToA02();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QString("当前已经锁定，不能修改！\n以下输入未保存：\n“个人缴费”：66"));
        QCOMPARE(TakeGridDrops().first().reason, QString("row closed"));
        QCOMPARE(w->InsureType(), QString("A02"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U2'"), QString("10.00"));
        QCOMPARE(value("select count(*) from B_A02MonthStat where PrsPay<>10"), QString("0"));
    }

    // A figure held (its row not left) whose month another clerk locks
    // meanwhile: at the window's close one box names the column and the
    // figure in the lock's words, the window closes, nothing is stored. A
    // figure refused on leaving its row keeps the current row on it.
    void aLockedMonthIsToldOnceAtClose()
    {
        ScriptedMessages msgs;
        auto w = openFor<TfrmInsureMonthStat>("A01", "月费用录入");
        w->edtTheMonth->setText("202504");
        w->dxBarLargeButton1->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        const int u1 = w->ADOQuery->Locate("UnitID", "U1");
        const int u2 = w->ADOQuery->Locate("UnitID", "U2");
        const int prsPay = w->cxGrid->ColumnByField("PrsPay");
        // refused on leaving the row: the current row stays on it
        QVERIFY(w->cxGrid->SetCurrentRow(u2));
        QVERIFY(w->cxGrid->SetCellText(u2, prsPay, "12345678901234567890"));
        msgs.clear();
        w->cxGrid->ClickRow(u1);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(w->cxGrid->CurrentRow(), u2);
        QVERIFY(w->cxGrid->HasHeldEdits());
        // mended, then the month locked before the row is left
        QVERIFY(w->cxGrid->SetCellText(u2, prsPay, "18765.43"));
        QVERIFY(exec("update B_A01MonthStat set locked='1' where TheMonth='202504'"));
        msgs.clear();
        TakeGridDrops();
        QVERIFY(w->close());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QString("当前已经锁定，不能修改！\n以下输入未保存：\n“个人缴费”：18765.43"));
        QCOMPARE(TakeGridDrops().first().reason, QString("row closed"));
        QCOMPARE(value("select count(*) from B_A01MonthStat where PrsPay=18765.43"), QString("0"));
        QVERIFY(GridCheckViolations().isEmpty());
    }

    // The program's exit closes 月费用录入 as its own close does: a figure
    // typed and its row not left is stored, and the program ends. With the
    // database held by another workstation the write is refused, told once,
    // and the program stays open on the window with the figure held; once
    // free, the exit stores it.
    void theProgramsExitStoresAHeldFigure_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("the database free") << false;
        QTest::newRow("the database held by another workstation") << true;
    }
    void theProgramsExitStoresAHeldFigure()
    {
        QFETCH(bool, held);
        ScriptedMessages msgs;
        TempProgramFolder folder;
        LoginOperator = &op;
        OperatorInfo = TOperatorInfo();
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        auto main = std::make_unique<Tfrm_main>();
        main->show();
        main->OpenModule(main.get(), QStringLiteral("frmA01InsureMonthStat"));
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        QVERIFY(sub);
        auto* w = qobject_cast<TfrmInsureMonthStat*>(sub->widget());
        QVERIFY(w);
        w->edtTheMonth->setText("202504");
        w->dxBarLargeButton1->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        QVERIFY(exec("update B_A01MonthStat set PrsPay=10"));
        w->bbSearch->trigger();
        const int u1 = w->ADOQuery->Locate("UnitID", "U1");
        QVERIFY(w->cxGrid->SetCurrentRow(u1));
        QVERIFY(w->cxGrid->SetCellText(u1, w->cxGrid->ColumnByField("PrsPay"), "555"));
        msgs.clear();
        if (held) {
            bool closed = true;
            holdElsewhere([&] { closed = main->close(); });
            QVERIFY(!closed);
            QVERIFY(main->isVisible());
            QCOMPARE(msgs.count(), 1);
            QVERIFY2(!msgs.last().text.contains("lock", Qt::CaseInsensitive), qPrintable(msgs.last().text));
            QCOMPARE(main->mdiArea()->activeSubWindow(), sub);
            QVERIFY(w->isVisible());
            QVERIFY(w->cxGrid->HasHeldEdits());
            QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U1'"), QString("10.00"));
            msgs.clear();
        }
        QVERIFY(main->close());
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U1'"), QString("555.00"));
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U2'"), QString("10.00"));
        main.reset();
        QCOMPARE(value("select count(*) from a_oprlog where oprremark='退出登录'"), QString("1"));
    }

    // A figure typed and typed back to the stored one leaves its row
    // holding nothing, and the row remembers nothing of its kind: after the
    // kind is switched, a figure typed into the row of the same ID in the
    // new kind's statistics is stored there.
    void aFigureTypedBackLeavesNothingOfItsKind()
    {
        kind("A02", "公积金");
        ScriptedMessages msgs;
        auto w = openFor<TfrmInsureMonthStat>("A01", "月费用录入");
        w->edtTheMonth->setText("202504");
        w->dxBarLargeButton1->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        QVERIFY(exec("update B_A01MonthStat set UnitPay=101.5"));
        for (const char* u : {"U7", "U8"})
            QVERIFY(exec("insert into B_A02MonthStat (UnitID,UnitName,TheMonth,UnitPay) values (?,?,'202504',10)",
                         {QString(u), QString(u) + "公司"}));
        w->bbSearch->trigger();
        const int u1 = w->ADOQuery->Locate("UnitID", "U1");
        const QString id = VariantToText(w->ADOQuery->Value(u1, "ID"));
        const int pay = w->cxGrid->ColumnByField("UnitPay");
        QVERIFY(w->cxGrid->SetCurrentRow(u1));
        QVERIFY(w->cxGrid->SetCellText(u1, pay, "555"));
        QVERIFY(w->cxGrid->SetCellText(u1, pay, "101.5"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        w->edtInsureType->setText("A02");
        w->setWindowTitle(GetInsureName("A02") + "月费用录入");
        w->InitInsureType();
        w->edtTheMonth->setText("202504");
        w->bbSearch->trigger();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        const int same = w->ADOQuery->Locate("ID", id);
        QVERIFY(same >= 0);
        QVERIFY(w->cxGrid->SetCurrentRow(same));
        QVERIFY(w->cxGrid->SetCellText(same, pay, "777"));
        w->bbSearch->trigger();
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(money("select UnitPay from B_A02MonthStat where ID=?", {id}), QString("777.00"));
        QCOMPARE(value("select count(*) from B_A01MonthStat where UnitPay<>101.5"), QString("0"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
    }

    // 计算合计 computes from the stored figures: one typed and not yet
    // written (the row not left) is stored first.
    void totalsTakeUpATypedFigure()
    {
        ScriptedMessages msgs;
        auto w = openFor<TfrmInsureMonthStat>("A01", "月费用录入");
        w->edtTheMonth->setText("202504");
        w->dxBarLargeButton1->trigger();
        QVERIFY(exec("update B_A01MonthStat set UnitPay=200,PrsPay=60"));
        w->bbSearch->trigger();
        const int u2 = w->ADOQuery->Locate("UnitID", "U2");
        QVERIFY(w->cxGrid->SetCurrentRow(u2));
        QVERIFY(w->cxGrid->SetCellText(u2, w->cxGrid->ColumnByField("PrsPay"), "33"));
        w->bbDetaled->trigger();
        QCOMPARE(money("select FeeTotal from B_A01MonthStat where UnitID='U2'"), QString("233.00"));
        QCOMPARE(money("select FeeTotal from B_A01MonthStat where UnitID='U1'"), QString("260.00"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        QCOMPARE(msgs.count(), 0);
    }

    // 初始化 覆盖 makes the month's rows anew: a figure typed in an old row
    // goes with it (told as such), and the list shows the new rows; no
    // false lock at the next 查询.
    void initializingAnewDropsTheFigureOfTheOldRows()
    {
        ScriptedMessages msgs;
        auto w = openFor<TfrmInsureMonthStat>("A01", "月费用录入");
        w->edtTheMonth->setText("202504");
        w->dxBarLargeButton1->trigger();
        const int u2 = w->ADOQuery->Locate("UnitID", "U2");
        QVERIFY(w->cxGrid->SetCurrentRow(u2));
        QVERIFY(w->cxGrid->SetCellText(u2, w->cxGrid->ColumnByField("PrsPay"), "33"));
        TakeGridDrops();
        msgs.clear();
        msgs.answer(IDYES);
        w->dxBarLargeButton1->trigger();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QString("已经存在本月数据，是否覆盖？"));
        const QList<GridDrop> drops = TakeGridDrops();
        QCOMPARE(drops.size(), 1);
        QCOMPARE(drops.first().reason, QString("rows made anew"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        w->bbSearch->trigger();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        QCOMPARE(w->ADOQuery->Value(0, "ID").toString(), value("select min(ID) from B_A01MonthStat"));
        QCOMPARE(value("select count(*) from B_A01MonthStat where PrsPay=33"), QString("0"));
    }

    // 初始化 覆盖 drops only what was typed in the rows it made anew: a
    // figure held in a row of another month still shown (its write refused
    // when the month was typed) stays held for the clerk to mend, and is
    // then stored in that row.
    void initializingAnewKeepsTheFigureOfAnotherMonth()
    {
        ScriptedMessages msgs;
        auto w = openFor<TfrmInsureMonthStat>("A01", "月费用录入");
        w->edtTheMonth->setText("202504");
        w->dxBarLargeButton1->trigger();
        w->edtTheMonth->setText("202503");
        w->dxBarLargeButton1->trigger();   // the rows of 202503 shown
        const int u2 = w->ADOQuery->Locate("UnitID", "U2");
        const int prsPay = w->cxGrid->ColumnByField("PrsPay");
        QVERIFY(w->cxGrid->SetCurrentRow(u2));
        QVERIFY(w->cxGrid->SetCellText(u2, prsPay, "123456789012345678"));
        msgs.clear();
        w->edtTheMonth->setText("202504");   // refused: the rows of 202503 stay
        QCOMPARE(msgs.count(), 1);
        TakeGridDrops();
        msgs.answer(IDYES);   // 已经存在本月数据，是否覆盖？
        w->dxBarLargeButton1->trigger();
        QCOMPARE(msgs.shown().at(1).text, QString("已经存在本月数据，是否覆盖？"));
        QVERIFY(TakeGridDrops().isEmpty());
        QVERIFY(w->cxGrid->HasHeldEdits());
        QCOMPARE(w->ADOQuery->Value(u2, "TheMonth").toString(), QString("202503"));
        QVERIFY(w->cxGrid->SetCellText(u2, prsPay, "33"));
        w->bbSearch->trigger();
        QVERIFY(!w->cxGrid->HasHeldEdits());
        QCOMPARE(money("select PrsPay from B_A01MonthStat where UnitID='U2' and TheMonth='202503'"), QString("33.00"));
        QCOMPARE(value("select count(*) from B_A01MonthStat where PrsPay=33"), QString("1"));
    }

    void theKeysOpenTheirWindows()
    {
        for (const char* key : {"frmA00InsureMonthDataSearch", "frmA01InsureMonthDataSearch", "frmA04InsureMonthDataSearch",
                                "frmA00InsureMonthRecvDataCheck", "frmA06InsureMonthRecvDataCheck", "frmA01InsureMonthStat",
                                "frmA06InsureMonthStat", "frmA00InsureMonthFeeSearch", "frmA04InsureMonthFeeSearch",
                                "frmA01UnitMonthInsureKPI", "frmA06UnitMonthInsureKPI", "frmA00InsureMonthJSD"}) {
            const modkeys::ModuleKey* m = modkeys::FindModuleKey(QLatin1String(key));
            QVERIFY2(m, key);
            QVERIFY2(ModuleWindows().contains(m->windowClass), key);
        }
        TempProgramFolder folder;
        ScriptedMessages msgs;
        LoginOperator = &op;
        OperatorInfo = TOperatorInfo();
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main main;
        main.show();
        const struct {
            const char* key;
            const char* title;
        } keys[] = {{"frmA01InsureMonthDataSearch", "养老每月保险明细查询"},
                    {"frmA04InsureMonthDataSearch", "工伤每月保险明细查询"},
                    {"frmA01InsureMonthRecvDataCheck", "养老每月保险数据接收核对"},
                    {"frmA01InsureMonthStat", "养老月费用录入"},
                    {"frmA04InsureMonthFeeSearch", "工伤每月保险费用汇总查询"},
                    {"frmA01UnitMonthInsureKPI", "养老每月保险费用汇总"},
                    {"frmA00InsureMonthJSD", "养老每月保险结算单管理"}};
        for (const auto& k : keys) {
            main.OpenModule(&main, QLatin1String(k.key));
            QMdiSubWindow* sub = main.findChild<QMdiArea*>()->activeSubWindow();
            QVERIFY2(sub, k.key);
            QCOMPARE(sub->widget()->windowTitle(), QString::fromUtf8(k.title));
        }
    }
};

CORVANE_TEST_MAIN(TestMonthQueryWindows)
#include "test_month_query_windows.moc"
