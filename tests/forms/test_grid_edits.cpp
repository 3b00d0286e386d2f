#include "forms/base/list_form.h"
#include "forms/base/search_form.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_enter.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/list_progress.h"
#include "forms/grid/query_dataset.h"
#include "foundation/column_checks.h"
#include "foundation/decimal.h"
#include "foundation/schema.h"
#include "foundation/step_failure.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/typed_amount.h"
#include "grid_check.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>

namespace {
void createTickTable(int rows)
{
    schema::Schema s;
    s.table("T_TickDemo").id().varchar("Name", 20).flag("selected").money("Amount").date("Born").varchar("Kind", 20);
    for (const QString& sql : schema::CreateTableSql(*s.find("T_TickDemo"), schema::EngineOf(Connection())))
        QVERIFY2(ExecSQLCmd(sql), qPrintable(sql));
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_TickDemo (Name, selected, Amount) with recursive n(i) as "
                                      "(select 1 union all select i+1 from n where i<%1) select 'p' || i, '0', 1 from n")
                           .arg(rows)));
}

int count(const QString& where) { return GetRecordCount("select ID from T_TickDemo where " + where); }

using C = TGridColumn;

class TfrmTickList : public TfrmListForm
{
public:
    explicit TfrmTickList(C::Edit tick, TEditWrite write = TEditWrite::OnRowLeave, QStringList kinds = {"甲", "乙"})
        : m_tick(tick), m_write(write), m_kinds(std::move(kinds))
    {
    }

protected:
    void FormCreate() override
    {
        TfrmListForm::FormCreate();
        TListDescription d;
        d.caption = "勾选示例";
        d.table = "T_TickDemo";
        d.sql = "select ID, Name, selected, Amount, Born, Kind, Name as Alias from T_TickDemo order by ID";
        d.columns = {{m_tick == C::StoredTick ? "selected" : "", "选择", 40, C::Check, -1, true, m_tick},
                     {"Name", "姓名", 80, C::Text, -1, true, C::Typed},
                     {"Amount", "金额", 80, C::Money, -1, true, C::Typed},
                     {"Born", "出生日期", 90, C::Date, -1, true, C::Typed},
                     {"Kind", "类型", 80, C::List, -1, true, C::Typed, m_kinds},
                     {"Alias", "别名", 80, C::Text, -1, true, C::Typed}};
        d.editWrite = m_write;
        d.keepLayout = false;
        d.show = {"bbAllSelect", "bbSave"};
        Describe(d);
    }

private:
    C::Edit m_tick;
    TEditWrite m_write;
    QStringList m_kinds;
};
}  // namespace

class TestGridEdits : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void selectAllTicksEveryRowOfTheQuery_data()
    {
        QTest::addColumn<int>("edit");
        QTest::newRow("window ticks") << int(C::WindowTick);
        QTest::newRow("stored ticks") << int(C::StoredTick);
    }
    void selectAllTicksEveryRowOfTheQuery()
    {
        QFETCH(int, edit);
        createTickTable(1000);
        TfrmTickList w{C::Edit(edit)};
        w.Create();
        w.show();
        QCOMPARE(w.ADOQuery->LoadedCount(), w.ADOQuery->FirstBlockRows());   // the first screen read so far
        w.bbAllSelect->trigger();
        QCOMPARE(w.ADOQuery->LoadedCount(), 1000);
        for (int row : {0, 255, 256, 999})
            QVERIFY(w.cxGrid->IsTicked(row));
        if (edit == C::WindowTick) {
            QCOMPARE(w.cxGrid->TickedKeys().size(), 1000);
            QCOMPARE(count("selected='1'"), 0);   // the table is untouched
        } else {
            QVERIFY(w.cxGrid->TickedKeys().isEmpty());
            QCOMPARE(count("selected='1'"), 1000);
        }
        // one tick through the grid's check box, row by row
        const QModelIndex cell = w.cxGridDBTableView->model()->index(3, 0);
        QVERIFY(w.cxGridDBTableView->model()->setData(cell, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!w.cxGrid->IsTicked(3));
        QCOMPARE(count("selected='1'"), edit == C::StoredTick ? 999 : 0);
        QCOMPARE(w.cxGrid->TickedKeys().size(), edit == C::WindowTick ? 999 : 0);
    }

    // 全选 and 导出 read the rest of a long list with a 取消: pressed, no row
    // is ticked, no file is left, and the rows read so far stay listed.
    void readingTheRestStopsAtCancel_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("exporting");
        QTest::newRow("window ticks") << int(C::WindowTick) << false;
        QTest::newRow("stored ticks") << int(C::StoredTick) << false;
        QTest::newRow("导出") << int(C::WindowTick) << true;
    }
    void readingTheRestStopsAtCancel()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("a PostgreSQL list reads its rest in blocks of thousands: this one is read in one");
        QFETCH(int, edit);
        QFETCH(bool, exporting);
        createTickTable(3000);
        TfrmTickList w{C::Edit(edit)};
        w.Create();
        w.show();
        TListProgress::SetShowDelay(0);
        int shown = 0;
        QTimer cancel;
        cancel.setInterval(0);
        QObject::connect(&cancel, &QTimer::timeout, [&shown] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<QProgressDialog*>(top); dlg && dlg->isVisible()
                                                                  && dlg->objectName() == QLatin1String("ListProgress")) {
                    ++shown;
                    dlg->cancel();
                }
        });
        cancel.start();
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("rows.txt"));
        QString error = QStringLiteral("untouched");
        if (exporting)
            QVERIFY(!ExportGridToFile(w.cxGrid, TExportFormat::Txt, file, &error));
        else
            w.bbAllSelect->trigger();
        cancel.stop();
        TListProgress::SetShowDelay(500);
        QVERIFY(shown > 0);
        QVERIFY(!w.ADOQuery->AllFetched());
        QVERIFY(w.ADOQuery->LoadedCount() > 0);
        QVERIFY(w.cxGrid->TickedKeys().isEmpty());
        QCOMPARE(count("selected='1'"), 0);
        if (exporting) {
            QVERIFY(error.isEmpty());   // (nothing to tell)
            QVERIFY(!QFile::exists(file));
        }
        // not stopped: every row
        w.bbAllSelect->trigger();
        QCOMPARE(w.ADOQuery->LoadedCount(), 3000);
        if (edit == C::WindowTick)
            QCOMPARE(w.cxGrid->TickedKeys().size(), 3000);
        else
            QCOMPARE(count("selected='1'"), 3000);
    }

    void aRequeryDropsTheTicksOfRowsNoLongerListed()
    {
        createTickTable(3);
        TfrmTickList w{C::WindowTick};
        w.Create();
        w.show();
        w.bbAllSelect->trigger();
        QCOMPARE(w.cxGrid->TickedKeys(), (QStringList{"1", "2", "3"}));
        // a step took rows 1 and 2 out of the list; a new row came
        QVERIFY(ExecSQLCmd("delete from T_TickDemo where ID in (1,2)"));
        QVERIFY(ExecSQLCmd("insert into T_TickDemo (Name, selected) values ('p4', '0')"));
        w.ADOQuery->Close();
        w.ADOQuery->Open();
        QCOMPARE(w.cxGrid->TickedKeys(), (QStringList{"3"}));
        QVERIFY(w.cxGrid->IsTicked(0));    // row 3 keeps its tick
        QVERIFY(!w.cxGrid->IsTicked(1));   // the new row is not ticked
        // a row that comes back is not ticked again
        QVERIFY(ExecSQLCmd("update T_TickDemo set ID=1 where ID=4"));
        w.ADOQuery->Requery();
        QCOMPARE(w.cxGrid->TickedKeys(), (QStringList{"3"}));
    }

    void typedEditsHeldUntilSaveAreOneTransaction()
    {
        ScriptedMessages msgs;
        createTickTable(3);
        TfrmTickList w(C::WindowTick, TEditWrite::OnSave);
        w.Create();
        w.show();
        QVERIFY(w.cxGrid->SetCellText(0, 2, "2345.25"));
        QVERIFY(!w.cxGrid->SetCellText(0, 3, "31.02.2001"));   // no date: refused
        QVERIFY(w.cxGrid->SetCellText(0, 3, "2001/2/3"));
        QVERIFY(w.cxGrid->SetCellText(1, 4, "乙"));
        QVERIFY(w.cxGrid->SetCellText(1, 5, "x"));   // not a column of the table: its update fails
        w.cxGrid->SetCurrentRow(2);                  // leaving the rows writes nothing here
        QCOMPARE(w.cxGrid->DisplayText(0, 2), QStringLiteral("2345.25"));
        QCOMPARE(count("Amount=1"), 3);
        w.bbSave->trigger();
        QVERIFY(msgs.count() >= 1);   // the database's error
        QCOMPARE(count("Amount=1"), 3);   // nothing written
        QCOMPARE(count("Kind is not null"), 0);
        QVERIFY(w.cxGrid->HasHeldEdits());

        // the failing edit corrected away: every held edit is written together
        QVERIFY(w.cxGrid->SetCellText(1, 5, "p2"));
        TfrmTickList fresh(C::WindowTick, TEditWrite::OnSave);
        fresh.Create();
        fresh.show();
        QVERIFY(fresh.cxGrid->SetCellText(0, 2, "2345.25"));
        QVERIFY(fresh.cxGrid->SetCellText(0, 3, "2001-02-03"));
        QVERIFY(fresh.cxGrid->SetCellText(1, 4, "乙"));
        fresh.bbSave->trigger();
        QVERIFY(!fresh.cxGrid->HasHeldEdits());
        QCOMPARE(GetFieldValue("select Amount from T_TickDemo where Name='p1'", ""), QStringLiteral("2345.25"));
        QCOMPARE(GetFieldValue("select Born from T_TickDemo where Name='p1'", ""), QStringLiteral("2001-02-03"));
        QCOMPARE(GetFieldValue("select Kind from T_TickDemo where Name='p2'", ""), QStringLiteral("乙"));
        QCOMPARE(fresh.cxGrid->DisplayText(0, 2), QStringLiteral("2345.25"));
    }

    // A list cell opened and left without a choice keeps what is stored, also
    // a value outside its list or with an empty list; only a choice writes.
    void aListCellChangesOnlyByAChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("chosen");   // -1: left without choosing
        QTest::addColumn<QString>("expected");
        const QStringList kinds{"农业", "非农业"};
        QTest::newRow("in the list, left") << "农业" << kinds << -1 << "农业";
        QTest::newRow("outside the list, left") << "城镇" << kinds << -1 << "城镇";
        QTest::newRow("empty list, left") << "老名称" << QStringList() << -1 << "老名称";
        QTest::newRow("empty value, left") << "" << kinds << -1 << "";
        QTest::newRow("outside the list, chosen") << "城镇" << kinds << 1 << "非农业";
        QTest::newRow("in the list, another chosen") << "农业" << kinds << 1 << "非农业";
        QTest::newRow("in the list, the same chosen") << "非农业" << kinds << 1 << "非农业";
        QTest::newRow("empty value, chosen") << "" << kinds << 0 << "农业";
    }

    void aListCellChangesOnlyByAChoice()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, items);
        QFETCH(int, chosen);
        QFETCH(QString, expected);
        ScriptedMessages msgs;
        createTickTable(2);
        QVERIFY(ExecSQLCmd("update T_TickDemo set Kind=?", {stored}));
        TfrmTickList w(C::WindowTick, TEditWrite::OnSave, items);
        w.Create();
        w.show();
        QTableView* view = w.cxGrid->View();
        view->setCurrentIndex(view->model()->index(0, 4));
        view->edit(view->currentIndex());
        auto* box = view->findChild<QComboBox*>();
        QVERIFY(box);
        QCOMPARE(box->count(), items.size());
        if (chosen >= 0)
            box->setCurrentIndex(chosen);
        view->setCurrentIndex(view->model()->index(1, 4));   // leaves the cell
        QCOMPARE(w.cxGrid->DisplayText(0, 4), expected);
        QCOMPARE(w.cxGrid->HasHeldEdits(), expected != stored);
        w.bbSave->trigger();
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(GetFieldValue("select '[' || coalesce(Kind,'') || ']' from T_TickDemo where Name='p1'", "?"), "[" + expected + "]");
        QCOMPARE(GetFieldValue("select '[' || coalesce(Kind,'') || ']' from T_TickDemo where Name='p2'", "?"), "[" + stored + "]");
    }

    // A typed value equal to what the cell holds is no edit.
    void anEditThatKeepsTheValueHoldsNothing()
    {
        createTickTable(1);
        QVERIFY(ExecSQLCmd("update T_TickDemo set Amount=100, Born='2001-02-03', Kind='甲'"));
        TfrmTickList w(C::WindowTick, TEditWrite::OnSave);
        w.Create();
        w.show();
        QVERIFY(w.cxGrid->SetCellText(0, 1, "p1"));
        QVERIFY(w.cxGrid->SetCellText(0, 2, "100.00"));
        QVERIFY(w.cxGrid->SetCellText(0, 3, "2001/2/3"));
        QVERIFY(w.cxGrid->SetCellText(0, 4, "甲"));
        QVERIFY(!w.cxGrid->HasHeldEdits());
        QVERIFY(w.cxGrid->SetCellText(0, 4, "乙"));
        QVERIFY(w.cxGrid->HasHeldEdits());
    }

    // A typed number is held as typed: a window's row writer gets the text
    // itself ("1e3", "12.345") for its rule to decide on and quote; the
    // grid's own write stores the value as before (money rounded to fen).
    void aTypedNumberReachesItsSaveAsTyped()
    {
        ScriptedMessages msgs;
        createTickTable(3);
        QVERIFY(ExecSQLCmd("update T_TickDemo set Amount=1000"));
        TfrmTickList w(C::WindowTick, TEditWrite::OnSave);
        w.Create();
        w.show();
        QVERIFY(w.cxGrid->SetCellText(0, 2, "abc"));   // no number at all: held for the save to refuse
        QCOMPARE(w.cxGrid->DisplayText(0, 2), QStringLiteral("abc"));
        QVERIFY(w.cxGrid->SetCellText(0, 2, " 1e3 "));   // the same value typed otherwise is an edit
        QVERIFY(w.cxGrid->SetCellText(1, 2, "12.345"));
        QVERIFY(w.cxGrid->SetCellText(2, 2, "1000"));    // the same value as plain digits is none
        QCOMPARE(w.cxGrid->DisplayText(0, 2), QStringLiteral("1e3"));
        QStringList typed;
        w.cxGrid->SetRowWriter([&typed](const QString&, const QHash<QString, QString>& fields) {
            typed << fields.value(QStringLiteral("Amount"));
            return true;
        });
        QVERIFY(w.cxGrid->SaveEdits());
        typed.sort();
        QCOMPARE(typed, QStringList({"12.345", "1e3"}));
        QCOMPARE(w.cxGrid->DisplayText(0, 2), QStringLiteral("1000.00"));
        w.cxGrid->SetRowWriter({});
        QVERIFY(w.cxGrid->SetCellText(0, 2, "2e3"));
        QVERIFY(w.cxGrid->SetCellText(1, 2, "12.345"));
        QVERIFY(w.cxGrid->SaveEdits());
        QCOMPARE(count("Amount=2000"), 1);
        QCOMPARE(count("Amount=12.35"), 1);
        QCOMPARE(w.cxGrid->DisplayText(1, 2), QStringLiteral("12.35"));
    }

    // The grid's own write refuses a typed text longer than its column before
    // writing anything of the save, alike on both engines, naming the column
    // as the grid shows it; the edits stay held.
    void aTypedTextLongerThanItsColumnIsRefused()
    {
        ScriptedMessages msgs;
        QVERIFY(ExecSQLCmd("insert into A_SysPara (SettingName,SettingTitle,SettingValue) values ('GridProbe','旧','old')"));
        TQueryDataSet ds;
        ds.SetSQL("select SettingName, SettingTitle, SettingValue from A_SysPara where SettingName='GridProbe'");
        QVERIFY(ds.Open());
        TDataGrid grid;
        grid.SetDataSet(&ds);
        grid.SetColumns({{"SettingName", "参数", 80},
                         {"SettingTitle", "参数名称", 100, C::Text, -1, true, C::Typed},
                         {"SettingValue", "参数值", 100, C::Text, -1, true, C::Typed}});
        grid.SetEditTarget("A_SysPara", "SettingName", TEditWrite::OnSave);
        QVERIFY(grid.SetCellText(0, 1, "新"));
        QVERIFY(grid.SetCellText(0, 2, QString(501, QLatin1Char('v'))));
        QVERIFY(!grid.SaveEdits());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：参数值的内容超过 500 个字符"));
        QCOMPARE(GetFieldValue("select SettingTitle || SettingValue from A_SysPara where SettingName='GridProbe'", ""),
                 QStringLiteral("旧old"));
        QVERIFY(grid.HasHeldEdits());
        QVERIFY(grid.SetCellText(0, 2, QString(500, QLatin1Char('v'))));
        QVERIFY(grid.SaveEdits());
        QCOMPARE(GetFieldValue("select SettingTitle from A_SysPara where SettingName='GridProbe'", ""), QStringLiteral("新"));
    }

    // A row deleted or written anew by another clerk since the list was read:
    // the clerk is told once which cells were not stored, those edits are let
    // go, the other rows' edits are written and the save goes on, whether the
    // list still shows the row or was read again without it.
    void aRowNoLongerThereIsToldOnceAndLetGo_data()
    {
        QTest::addColumn<bool>("readAgain");
        QTest::addColumn<int>("write");
        QTest::newRow("listed, 保存") << false << int(TEditWrite::OnSave);
        QTest::newRow("read again, 保存") << true << int(TEditWrite::OnSave);
        QTest::newRow("listed, leaving the row") << false << int(TEditWrite::OnRowLeave);
    }
    void aRowNoLongerThereIsToldOnceAndLetGo()
    {
        QFETCH(bool, readAgain);
        QFETCH(int, write);
        ScriptedMessages msgs;
        createTickTable(3);
        TfrmTickList w(C::WindowTick, TEditWrite(write));
        w.Create();
        w.show();
        w.cxGrid->SetCurrentRow(1);
        QVERIFY(w.cxGrid->SetCellText(1, 1, "改名"));
        QVERIFY(w.cxGrid->SetCellText(1, 2, "7"));
        if (write == int(TEditWrite::OnSave))
            QVERIFY(w.cxGrid->SetCellText(0, 2, "5"));
        QVERIFY(ExecSQLCmd("delete from T_TickDemo where Name='p2'"));
        if (readAgain) {
            w.ADOQuery->Requery();
            QCOMPARE(GridCheckViolations().size(), 1);   // read again holding the edits, as this case means
            ClearGridCheckViolations();
        }
        if (write == int(TEditWrite::OnSave))
            w.bbSave->trigger();
        else
            w.cxGrid->SetCurrentRow(2);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("该记录已被其他操作员删除或重新生成，以下输入未保存：\n“姓名”：改名\n“金额”：7"));
        QCOMPARE(count("Name='改名'"), 0);
        QCOMPARE(count("Amount=5"), write == int(TEditWrite::OnSave) ? 1 : 0);   // the other row's edit is stored
        QVERIFY(!w.cxGrid->HasHeldEdits());
        const QList<GridDrop> drops = TakeGridDrops();
        QCOMPARE(drops.size(), 1);
        QCOMPARE(drops[0].reason, QStringLiteral("row gone"));
        QCOMPARE(drops[0].rows, 1);
        // the next save goes on with nothing to tell
        QVERIFY(w.cxGrid->SaveEdits());
        QCOMPARE(msgs.count(), 1);
    }

    // A row writer answers for each row: a row another clerk closed to
    // edits is told once in the writer's words and let go like a row gone,
    // the other rows are written and the step goes on; a banded grid names
    // the band with the column. All such rows of the grids one step writes
    // are told in one box.
    void aRowClosedIsToldOnceAndLetGo()
    {
        ScriptedMessages msgs;
        createTickTable(3);
        TfrmTickList w(C::WindowTick, TEditWrite::OnSave);
        w.Create();
        w.show();
        w.cxGrid->SetBands({{"个人缴费", {"Amount"}}});
        w.cxGrid->SetAnswerRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* reason) {
            if (key == "1") {
                *reason = QStringLiteral("当前已经锁定，不能修改！");
                return TRowAnswer::RowClosed;
            }
            if (key == "2")
                return TRowAnswer::RowGone;
            return ExecSQLCmd("update T_TickDemo set Amount=? where ID=?", {fields.value("Amount"), key.toLongLong()})
                       ? TRowAnswer::Stored
                       : TRowAnswer::Refused;
        });
        QVERIFY(w.cxGrid->SetCellText(0, 2, "18765.43"));
        QVERIFY(w.cxGrid->SetCellText(0, 1, "改名"));
        QVERIFY(w.cxGrid->SetCellText(1, 2, "8"));
        QVERIFY(w.cxGrid->SetCellText(2, 2, "9"));
        TakeGridDrops();
        QVERIFY(w.cxGrid->SaveEdits());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("该记录已被其他操作员删除或重新生成，以下输入未保存：\n“个人缴费·金额”：8\n"
                                                  "当前已经锁定，不能修改！\n以下输入未保存：\n“姓名”：改名\n“个人缴费·金额”：18765.43"));
        QCOMPARE(count("Amount=9"), 1);
        QCOMPARE(count("Amount=18765.43 or Amount=8 or Name='改名'"), 0);
        QVERIFY(!w.cxGrid->HasHeldEdits());
        const QList<GridDrop> drops = TakeGridDrops();
        QCOMPARE(drops.size(), 2);
        QCOMPARE(drops[0].reason, QStringLiteral("row gone"));
        QCOMPARE(drops[1].reason, QStringLiteral("row closed"));

        // two grids settled in one step: one box for both
        msgs.clear();
        TfrmTickList other(C::WindowTick, TEditWrite::OnSave);
        other.Create();
        other.show();
        const auto closed = [](const QString&, const QHash<QString, QString>&, QString* reason) {
            *reason = QStringLiteral("当前月份已经记账，不能继续！");
            return TRowAnswer::RowClosed;
        };
        w.cxGrid->SetAnswerRowWriter(closed);
        other.cxGrid->SetAnswerRowWriter(closed);
        QVERIFY(w.cxGrid->SetCellText(0, 2, "77"));
        QVERIFY(other.cxGrid->SetCellText(1, 2, "78"));
        QVERIFY(SaveGridEdits({w.cxGrid, other.cxGrid}));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text,
                 QStringLiteral("当前月份已经记账，不能继续！\n以下输入未保存：\n“个人缴费·金额”：77\n“金额”：78"));
        QVERIFY(!w.cxGrid->HasHeldEdits() && !other.cxGrid->HasHeldEdits());
    }

    // 删除 of a row: the edits held in it are let go unwritten (the clerk's
    // own delete is no other operator's: nothing is told), the other rows'
    // edits are settled (asked about at 保存) before the list is read again.
    void aDeleteLetsGoOfTheDeletedRowsEditsOnly_data()
    {
        QTest::addColumn<int>("write");
        QTest::newRow("保存") << int(TEditWrite::OnSave);
        QTest::newRow("leaving the row") << int(TEditWrite::OnRowLeave);
    }
    void aDeleteLetsGoOfTheDeletedRowsEditsOnly()
    {
        QFETCH(int, write);
        const bool onSave = write == int(TEditWrite::OnSave);
        ScriptedMessages msgs;
        createTickTable(3);
        TfrmTickList w(C::WindowTick, TEditWrite(write));
        w.Create();
        w.show();
        if (onSave)
            QVERIFY(w.cxGrid->SetCellText(0, 2, "5"));
        QVERIFY(w.cxGrid->SetCurrentRow(1));
        QVERIFY(w.cxGrid->SetCellText(1, 1, "改名"));
        TakeGridDrops();
        msgs.answer(IDOK);    // 删除后不能恢复，确定要删除吗？
        msgs.answer(IDYES);   // 当前更改是否保存？
        w.bbDel->trigger();
        QCOMPARE(msgs.count(), onSave ? 2 : 1);
        if (onSave)
            QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(count("Name='p2'"), 0);
        QCOMPARE(count("Name='改名'"), 0);
        QCOMPARE(count("Amount=5"), onSave ? 1 : 0);
        QCOMPARE(w.ADOQuery->RecordCount(), 2);
        QVERIFY(!w.cxGrid->HasHeldEdits());
        const QList<GridDrop> drops = TakeGridDrops();
        QCOMPARE(drops.size(), 1);
        QCOMPARE(drops[0].reason, QStringLiteral("rows made anew"));
        QVERIFY(GridCheckViolations().isEmpty());
        // the next save has nothing to tell
        QVERIFY(w.cxGrid->SaveEdits());
        QCOMPARE(msgs.count(), onSave ? 2 : 1);
    }

    // A value refused on leaving its row keeps the current row on it, so
    // that the clerk mends it where it stands.
    void aRefusedRowLeaveKeepsTheRow()
    {
        ScriptedMessages msgs;
        createTickTable(3);
        TfrmTickList w(C::WindowTick, TEditWrite::OnRowLeave);
        w.Create();
        w.show();
        refuseNinetyNine(w.cxGrid);
        int shown = -1;
        connect(w.cxGrid, &TDataGrid::currentRowChanged, &w, [&shown](int row) { shown = row; });
        QVERIFY(w.cxGrid->SetCurrentRow(1));
        QCOMPARE(shown, 1);
        QVERIFY(w.cxGrid->SetCellText(1, 2, "99"));
        QVERIFY(w.cxGrid->ClickRow(2));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(w.cxGrid->CurrentRow(), 1);
        QCOMPARE(w.cxGrid->SelectedRows(), QList<int>{1});
        QCOMPARE(shown, 1);   // no row handler ran for the row clicked
        QVERIFY(w.cxGrid->HasHeldEdits());
        QVERIFY(w.cxGrid->SetCellText(1, 2, "9"));
        QVERIFY(w.cxGrid->ClickRow(2));
        QCOMPARE(w.cxGrid->CurrentRow(), 2);
        QCOMPARE(count("Amount=9"), 1);
    }

    // A held edit is written by its row's key whether or not the list shows
    // the row now (a filter hides it, the list was read again without it):
    // stored, by the grid's own writer as by a row writer, nothing refused.
    void aHeldRowNotListedIsWrittenByItsKey_data()
    {
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<bool>("rowWriter");
        QTest::newRow("filtered out, own writer") << "filter" << false;
        QTest::newRow("filtered out, row writer") << "filter" << true;
        QTest::newRow("read again without it, own writer") << "statement" << false;
        QTest::newRow("read again without it, row writer") << "statement" << true;
        // held again after a step that wrote them was rolled back: the row's
        // key as read comes back with the edit
        QTest::newRow("read again without it, held again") << "statement, held again" << false;
    }
    void aHeldRowNotListedIsWrittenByItsKey()
    {
        QFETCH(QString, hidden);
        QFETCH(bool, rowWriter);
        ScriptedMessages msgs;
        createTickTable(3);
        TfrmTickList w(C::WindowTick, TEditWrite::OnSave);
        w.Create();
        w.show();
        QStringList keys;
        if (rowWriter)
            w.cxGrid->SetReasonedRowWriter([&keys](const QString& key, const QHash<QString, QString>& fields, QString* refusal) {
                keys << key;
                return ExecStep("update T_TickDemo set Amount=? where ID=?", {fields.value("Amount"), key.toLongLong()}, refusal);
            });
        QVERIFY(w.cxGrid->SetCellText(0, 2, "7.5"));
        if (hidden == "filter") {
            QVERIFY(w.ADOQuery->SetFilter("Name Like 'p2'", {{QString(), "Name", " Like ", "p2", false}}));
            w.ADOQuery->SetFiltered(true);
        } else {
            w.ADOQuery->SetSQL("select ID, Name, selected, Amount, Born, Kind, Name as Alias from T_TickDemo where ID>1");
            w.ADOQuery->Open();
            QCOMPARE(GridCheckViolations().size(), 1);   // read again holding the edit, as this case means
            ClearGridCheckViolations();
        }
        QCOMPARE(w.ADOQuery->Locate("ID", 1), -1);
        QVERIFY(w.cxGrid->SetCellText(0, 2, "8"));   // a listed row typed as well
        if (hidden.endsWith("held again")) {
            const TDataGrid::HeldEdits held = w.cxGrid->TakeHeldCopy();
            {
                TransactionGuard step(TransactionGuard::AllOrNothing);
                QVERIFY(w.cxGrid->SaveEdits());
                step.rollback();
            }
            QVERIFY(!w.cxGrid->HasHeldEdits());
            w.cxGrid->RestoreHeldEdits(held);
            QCOMPARE(count("Amount=7.5"), 0);
        }
        QVERIFY(w.cxGrid->SaveEdits());
        QCOMPARE(msgs.count(), 0);
        QVERIFY(!w.cxGrid->HasHeldEdits());
        QCOMPARE(count("Amount=7.5 and ID=1"), 1);
        QCOMPARE(count("Amount=8 and ID=2"), 1);
        if (rowWriter) {
            keys.sort();
            QCOMPARE(keys, (QStringList{"1", "2"}));
        }
        QCOMPARE(w.cxGrid->DisplayText(0, 2), QStringLiteral("8.00"));
    }

    // A cell a row writer stored shows the value stored, at its column's
    // scale; the grid's own writer refuses a number out of its column's
    // range quoting what was typed.
    void aStoredCellShowsTheStoredValueAndARefusalQuotesTheTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownOrRefusal");
        QTest::newRow("rate, row writer") << "16.55555" << "16.5556";
        QTest::newRow("money, 18 digits") << "123456789012345678" << "错误原因：服务费的值'123456789012345678'超出范围（最多 16 位整数）";
        QTest::newRow("money, 17 digits") << "12345678901234567" << "错误原因：服务费的值'12345678901234567'超出范围（最多 16 位整数）";
        QTest::newRow("money, 17 digits and cents") << "12345678901234567.5" << "错误原因：服务费的值'12345678901234567.5'超出范围（最多 16 位整数）";
    }
    void aStoredCellShowsTheStoredValueAndARefusalQuotesTheTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shownOrRefusal);
        ScriptedMessages msgs;
        TQueryDataSet ds;
        TDataGrid grid;
        grid.SetDataSet(&ds);
        if (!shownOrRefusal.startsWith("错误")) {
            QVERIFY(SetupExec("insert into B_MonthWage (WageListID,UnitID,PrsID,PrsName,A01UnitRate) values ('L1','U001','P1','甲',1)"));
            ds.SetSQL("select ID, PrsName, A01UnitRate from B_MonthWage");
            QVERIFY(ds.Open());
            grid.SetColumns({{"PrsName", "姓名", 80}, {"A01UnitRate", "单位比例", 80, C::Number, -1, true, C::Typed}});
            grid.SetEditTarget("B_MonthWage", "ID", TEditWrite::OnSave);
            // a writer binds the value at its column's scale, as the area writers do
            grid.SetReasonedRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* refusal) {
                QVariant rate = fields.value("A01UnitRate");
                return CheckColumnValue("B_MonthWage", "A01UnitRate", rate, refusal) &&
                       SetupExec("update B_MonthWage set A01UnitRate=? where ID=?", {rate, key.toLongLong()});
            });
            QVERIFY(grid.SetCellText(0, 1, typed));
            QVERIFY(grid.SaveEdits());
            QCOMPARE(grid.DisplayText(0, 1), shownOrRefusal);
            QCOMPARE(Decimal::fromString(GetFieldValue("select A01UnitRate from B_MonthWage", "")), Decimal::fromString(shownOrRefusal));
            return;
        }
        QVERIFY(ExecSQLCmd("insert into E_UnitInfo (UnitID,UnitName,ManageFee) values ('U900','甲单位',100)"));
        ds.SetSQL("select UnitID, UnitName, ManageFee from E_UnitInfo where UnitID='U900'");
        QVERIFY(ds.Open());
        grid.SetColumns({{"UnitName", "单位名称", 80}, {"ManageFee", "服务费", 80, C::Money, -1, true, C::Typed}});
        grid.SetEditTarget("E_UnitInfo", "UnitID", TEditWrite::OnSave);
        QVERIFY(grid.SetCellText(0, 1, typed));
        QVERIFY(!grid.SaveEdits());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, shownOrRefusal);
        QCOMPARE(Decimal::fromString(GetFieldValue("select ManageFee from E_UnitInfo where UnitID='U900'", "")), Decimal::fromInt(100));
        QVERIFY(grid.HasHeldEdits());
        QCOMPARE(grid.DisplayText(0, 1), typed);
    }

    // The rows of a table a step key guards are written only through a row
    // writer of their area's logic: the grid's own writer refuses them, typed
    // cells and stored ticks alike, before anything is written.
    void theGridsOwnWriterRefusesAGuardedTable_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("typed, 保存") << "save";
        QTest::newRow("typed, outside the current row") << "cell";
        QTest::newRow("one tick") << "tick";
        QTest::newRow("全选") << "all";
    }
    void theGridsOwnWriterRefusesAGuardedTable()
    {
        QFETCH(QString, how);
        ScriptedMessages msgs;
        QVERIFY(SetupExec("insert into B_MonthWage (WageListID,UnitID,PrsID,PrsName,YFWage,BoolSend) "
                          "values ('L1','U001','P1','甲',100,'0')"));
        TQueryDataSet ds;
        ds.SetSQL("select ID, PrsName, YFWage, BoolSend from B_MonthWage");
        QVERIFY(ds.Open());
        TDataGrid grid;
        grid.SetDataSet(&ds);
        const bool tick = how == "tick" || how == "all";
        grid.SetColumns({{"BoolSend", "发放", 40, C::Check, -1, true, tick ? C::StoredTick : C::ReadOnly},
                         {"PrsName", "姓名", 80},
                         {"YFWage", "应发工资", 80, C::Money, -1, true, C::Typed}});
        grid.SetEditTarget("B_MonthWage", "ID", how == "save" ? TEditWrite::OnSave : TEditWrite::OnRowLeave);
        bool ok = true;
        if (how == "save") {
            QVERIFY(grid.SetCellText(0, 2, "200"));
            ok = grid.SaveEdits();
        } else if (how == "cell") {
            QVERIFY(grid.SetCellText(0, 2, "200"));
            ok = !grid.HasHeldEdits();   // its write at once was refused: held
        } else if (how == "tick") {
            ok = grid.SetTicked(0, true);
        } else {
            ok = grid.TickAll(true);
        }
        QVERIFY(!ok);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：保存失败，本次操作未做任何修改！"));
        QCOMPARE(GetFieldValue("select cast(YFWage as integer) || BoolSend from B_MonthWage", ""), QStringLiteral("1000"));
        QCOMPARE(grid.HasHeldEdits(), !tick);
        QVERIFY(!grid.IsTicked(0));

        // through a row writer the same edit is written
        if (!tick) {
            // the test's own writer, standing in for a step that holds the list
            grid.SetReasonedRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString*) {
                return SetupExec("update B_MonthWage set YFWage=? where ID=?", {fields.value("YFWage"), key.toLongLong()});
            });
            QVERIFY(grid.SaveEdits());
            QCOMPARE(GetFieldValue("select cast(YFWage as integer) from B_MonthWage", ""), QStringLiteral("200"));
        }
    }

    // A number typed in any plain form reaches a row writer as the number it
    // is; any other text as typed, for the writer to refuse by name. A
    // reasoned writer's refusal is shown once by the grid, on leaving the row
    // as at 保存; a writer that tells the clerk itself is not told over.
    void aRowWriterGetsPlainNumbersAndItsRefusalIsShownOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("point without decimals") << "1000." << "1000" << "1000.00";
        QTest::newRow("plus sign") << "+1000" << "1000" << "1000.00";
        QTest::newRow("no whole digits") << ".5" << "0.5" << "0.50";
        QTest::newRow("minus zero") << "-0" << "0" << "0.00";
        QTest::newRow("zeros after the point") << " 1000.00 " << "1000.00" << "1000.00";
        QTest::newRow("negative") << "-12.345" << "-12.345" << "-12.35";
        QTest::newRow("exponent") << "1e3" << "1e3" << "";
    }
    void aRowWriterGetsPlainNumbersAndItsRefusalIsShownOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, handed);
        QFETCH(QString, shown);
        ScriptedMessages msgs;
        createTickTable(2);
        TfrmTickList w(C::WindowTick, TEditWrite::OnRowLeave);
        w.Create();
        w.show();
        QString got;
        w.cxGrid->SetReasonedRowWriter([&got](const QString&, const QHash<QString, QString>& fields, QString* refusal) {
            got = fields.value("Amount");
            if (PlainNumberText(got).isEmpty()) {
                *refusal = QStringLiteral("金额“%1”不是有效的数字").arg(got);
                return false;
            }
            return true;
        });
        w.cxGrid->SetCurrentRow(0);
        QVERIFY(w.cxGrid->SetCellText(0, 2, typed));
        w.cxGrid->SetCurrentRow(1);   // leaves the row
        QCOMPARE(got, handed);
        if (!shown.isEmpty()) {
            QCOMPARE(msgs.count(), 0);
            QVERIFY(!w.cxGrid->HasHeldEdits());
            QCOMPARE(w.cxGrid->DisplayText(0, 2), shown);
            return;
        }
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：金额“1e3”不是有效的数字"));
        QCOMPARE(w.cxGrid->DisplayText(0, 2), QStringLiteral("1e3"));   // held as typed
        QVERIFY(!w.cxGrid->SaveEdits());
        QCOMPARE(msgs.count(), 2);   // at 保存 the same, once

        // a writer that tells the clerk itself: its message only
        msgs.clear();
        w.cxGrid->SetRowWriter([](const QString&, const QHash<QString, QString>&) {
            MsgBox(QStringLiteral("请输入正确的金额！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
            return false;
        });
        w.cxGrid->SetCurrentRow(0);
        w.cxGrid->SetCurrentRow(1);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("请输入正确的金额！"));
        QVERIFY(w.cxGrid->HasHeldEdits());

        // the refused text typed over with a number: that number is written
        w.cxGrid->SetRowWriter([](const QString& key, const QHash<QString, QString>& fields) {
            return ExecSQLCmd("update T_TickDemo set Amount=? where ID=?", {fields.value("Amount"), key.toLongLong()});
        });
        w.cxGrid->SetCurrentRow(0);
        QVERIFY(w.cxGrid->SetCellText(0, 2, "1000."));
        w.cxGrid->SetCurrentRow(1);
        QVERIFY(!w.cxGrid->HasHeldEdits());
        QCOMPARE(count("Amount=1000"), 1);
    }

    // The embedded database held by another workstation for the whole wait:
    // the grid's own save of a typed cell says so and keeps the edit. A
    // window that shows its writer's refusals in a box of its own gets its
    // caption and icon for them, the busy database still the grid's box.
    void aBusyDatabaseIsNamedAndTheEditKept_data()
    {
        QTest::addColumn<QString>("refusalCaption");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("style");
        QTest::newRow("the grid's own box") << QString() << QStringLiteral("错误原因：金额不能超过9999！")
                                            << QStringLiteral("错误") << int(MB_OK | MB_ICONSTOP);
        QTest::newRow("the window's box") << QStringLiteral("提示") << QStringLiteral("金额不能超过9999！")
                                          << QStringLiteral("提示") << int(MB_OK | MB_ICONINFORMATION);
    }
    void aBusyDatabaseIsNamedAndTheEditKept()
    {
        QFETCH(QString, refusalCaption);
        QFETCH(QString, refusal);
        QFETCH(QString, caption);
        QFETCH(int, style);
        ScriptedMessages msgs;
        createTickTable(2);
        TfrmTickList w(C::WindowTick, TEditWrite::OnSave);
        w.Create();
        w.show();
        w.cxGrid->SetReasonedRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* why) {
            if (fields.value("Amount").toInt() > 9999) {
                *why = QStringLiteral("金额不能超过9999！");
                return false;
            }
            return ExecSQLCmd("update T_TickDemo set Amount=? where ID=?", {fields.value("Amount"), key.toLongLong()});
        });
        if (!refusalCaption.isEmpty())
            w.cxGrid->SetRefusalBox(refusalCaption, MB_ICONINFORMATION);
        QVERIFY(w.cxGrid->SetCellText(0, 2, "20000"));
        w.bbSave->trigger();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, refusal);
        QCOMPARE(msgs.last().caption, caption);
        QCOMPARE(msgs.last().style, style);
        QVERIFY(w.cxGrid->HasHeldEdits());
        msgs.clear();

        if (TestDatabase::postgresRequested())
            QSKIP("the write lock of the whole database is the embedded database's");
        QVERIFY(w.cxGrid->SetCellText(0, 2, "2500"));
        auto* save = w.bbSave;
        HoldEmbeddedWriteLock([save] { save->trigger(); });
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：保存失败，本次操作未做任何修改！\n数据库正忙：其他操作员正在保存数据，请稍候再试！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
        QCOMPARE(count("Amount=2500"), 0);
        QCOMPARE(w.cxGrid->DisplayText(0, 2), QStringLiteral("2500"));
        w.bbSave->trigger();   // free again: written
        QCOMPARE(count("Amount=2500"), 1);
        QVERIFY(!w.cxGrid->HasHeldEdits());
    }

    void typedEditsAreWrittenOnLeavingTheRow()
    {
        createTickTable(3);
        TfrmTickList w(C::WindowTick, TEditWrite::OnRowLeave);
        w.Create();
        w.show();
        w.cxGrid->SetCurrentRow(0);
        QVERIFY(w.cxGrid->SetCellText(0, 1, "张三"));
        QVERIFY(w.cxGrid->SetCellText(0, 2, "0.10"));
        QCOMPARE(count("Name='张三'"), 0);   // still on the row
        w.cxGrid->SetCurrentRow(1);
        QCOMPARE(count("Name='张三' and Amount=0.1"), 1);
        QVERIFY(!w.cxGrid->HasHeldEdits());
    }

    // Inside the main window Esc cancels the cell being typed and nothing
    // more: a second Esc leaves the window open with what it holds. A dialog
    // keeps Esc as its 取消.
    void escapeInsideTheMainWindowOnlyCancelsTheEdit()
    {
        createTickTable(2);
        QMdiArea area;
        area.resize(900, 600);
        area.show();
        QPointer<TfrmTickList> w = new TfrmTickList(C::WindowTick, TEditWrite::OnSave);
        w->Create();
        QMdiSubWindow* frame = area.addSubWindow(w);
        frame->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTableView* view = w->cxGrid->View();
        QVERIFY(w->cxGrid->SetTicked(0, true));
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 1));
        view->edit(view->currentIndex());
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("王五"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(w->cxGrid->DisplayText(0, 1), QStringLiteral("p1"));   // the edit is cancelled
        QTest::keyClick(view, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w && w->isVisible() && !frame->isHidden());
        QVERIFY(area.subWindowList().contains(frame));
        QVERIFY(w->cxGrid->IsTicked(0));   // the tick stays
        QCOMPARE(count("Name='王五'"), 0);

        TfrmTickList dialog(C::WindowTick);
        dialog.Create();
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    // Enter moves along the row's shown cells and on to the next row; a cell
    // being typed is taken first.
    void enterMovesToTheNextCell()
    {
        createTickTable(2);
        TfrmTickList w(C::WindowTick, TEditWrite::OnSave);
        w.Create();
        w.show();
        EnterMovesToNextCell(w.cxGrid->View());
        w.cxGrid->SetColumnVisible(3, false);   // 出生日期 hidden: skipped
        QTableView* view = w.cxGrid->View();
        auto at = [view] { return QPoint(view->currentIndex().row(), view->currentIndex().column()); };
        view->setCurrentIndex(view->model()->index(0, 2));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(at(), QPoint(0, 4));
        view->setCurrentIndex(view->model()->index(0, 5));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(at(), QPoint(1, 0));

        view->setCurrentIndex(view->model()->index(1, 1));
        view->edit(view->currentIndex());
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("李四"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(at(), QPoint(1, 2));
        QCOMPARE(w.cxGrid->DisplayText(1, 1), QStringLiteral("李四"));
        QVERIFY(w.cxGrid->HasHeldEdits());
    }

    void detailGridsFollowTheCurrentRowAndFiltersNarrowTheList()
    {
        createTickTable(3);
        QVERIFY(ExecSQLCmd("update T_TickDemo set Kind=Name"));
        struct TfrmMasterDetail : TfrmListForm {
            void FormCreate() override
            {
                TfrmListForm::FormCreate();
                TListDescription d;
                d.table = "T_TickDemo";
                d.sql = "select * from T_TickDemo order by ID";
                d.keepLayout = false;
                d.details = {{"cxGridDetail", "明细", "select Name, Amount from T_TickDemo where Kind=?", "Name", {}}};
                d.filters = {{"edtName", "姓名：", "Name", TQuickFilter::Equals},
                             {"edtPart", "包含：", "Name", TQuickFilter::Contains}};
                Describe(d);
            }
        } w;
        w.Create();
        w.show();
        TDataGrid* detail = w.DetailGrid("cxGridDetail");
        QVERIFY(detail);
        w.cxGrid->SetCurrentRow(1);
        QCOMPARE(detail->DataSet()->RecordCount(), 1);
        QCOMPARE(detail->DisplayText(0, 0), QStringLiteral("p2"));
        static_cast<QLineEdit*>(w.FilterEditor("edtName"))->setText("p3");
        w.bbSearch->trigger();
        QCOMPARE(w.ADOQuery->RecordCount(), 1);
        QCOMPARE(detail->DisplayText(0, 0), QStringLiteral("p3"));

        // a typed "%" or "_" matches itself, not any text
        QVERIFY(ExecSQLCmd("update T_TickDemo set Name='5%_off' where Name='p1'"));
        static_cast<QLineEdit*>(w.FilterEditor("edtName"))->clear();
        for (const auto& [typed, rows] : {std::pair{"%", 1}, {"_", 1}, {"p", 2}, {"!", 0}}) {
            static_cast<QLineEdit*>(w.FilterEditor("edtPart"))->setText(QString::fromLatin1(typed));
            w.bbSearch->trigger();
            QCOMPARE(w.ADOQuery->RecordCount(), rows);
        }
    }

    void theQueryBaseHasAResultGrid()
    {
        TfrmSearchForm w;
        QVERIFY(w.cxGrid && w.cxGrid->DataSet() == w.ADOQuery);
        QCOMPARE(w.cxGrid->parentWidget(), w.cxTabSheet1);
    }
    // The tests' check of typed edits: a grid whose rows are read again
    // while it holds edits neither written nor dropped is named (and would
    // fail the test); settled first (written, or the clerk's 否) it passes.
    void theGridCheckNamesAGridReadAgainHoldingEdits_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("answer");   // to "当前更改是否保存？"; 0: not settled
        QTest::addColumn<QString>("reopen");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<QString>("stored");
        const int save = int(TEditWrite::OnSave), leave = int(TEditWrite::OnRowLeave);
        QTest::newRow("at 保存, not settled, requery") << save << 0 << "requery" << true << "1.00";
        QTest::newRow("at 保存, not settled, new statement") << save << 0 << "statement" << true << "1.00";
        QTest::newRow("at 保存, not settled, closed") << save << 0 << "close" << true << "1.00";
        QTest::newRow("at 保存, 否") << save << int(IDNO) << "requery" << false << "1.00";
        QTest::newRow("at 保存, 是") << save << int(IDYES) << "requery" << false << "7.50";
        QTest::newRow("on leaving the row, not settled") << leave << 0 << "requery" << true << "1.00";
        QTest::newRow("on leaving the row, settled") << leave << -1 << "statement" << false << "7.50";
    }
    void theGridCheckNamesAGridReadAgainHoldingEdits()
    {
        QFETCH(int, write);
        QFETCH(int, answer);
        QFETCH(QString, reopen);
        QFETCH(bool, flagged);
        QFETCH(QString, stored);
        ScriptedMessages msgs;
        createTickTable(2);
        TfrmTickList w(C::WindowTick, TEditWrite(write));
        w.Create();
        w.show();
        QCOMPARE(w.cxGrid->CurrentRow(), 0);
        QVERIFY(w.cxGrid->SetCellText(0, 2, "7.5"));   // the current row: held either way
        QVERIFY(w.cxGrid->HasHeldEdits());
        if (answer > 0)
            msgs.answer(answer);
        if (answer != 0)
            QVERIFY(w.cxGrid->SettleEdits());
        QCOMPARE(msgs.count(), answer > 0 ? 1 : 0);
        if (answer > 0)
            QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
        if (reopen == "requery") {
            w.ADOQuery->Requery();
        } else if (reopen == "statement") {
            w.ADOQuery->SetSQL(w.ADOQuery->SQL());
            w.ADOQuery->Open();
        } else {
            w.ADOQuery->Close();
        }
        const QStringList found = GridCheckViolations();
        ClearGridCheckViolations();
        QCOMPARE(found.size(), flagged ? 1 : 0);
        if (flagged) {
            QVERIFY2(found[0].contains("theGridCheckNamesAGridReadAgainHoldingEdits"), qPrintable(found[0]));
            QVERIFY2(found[0].contains("Panel1/cxGrid") || found[0].contains("/cxGrid"), qPrintable(found[0]));
            QVERIFY2(found[0].contains("held rows=1"), qPrintable(found[0]));
        }
        QCOMPARE(Decimal::fromString(GetFieldValue("select Amount from T_TickDemo where ID=1", "")), Decimal::fromString(stored));
    }

    // A row writer that stores an amount, refusing 99 by name.
    static void refuseNinetyNine(TDataGrid* grid)
    {
        grid->SetReasonedRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* refusal) {
            if (fields.value("Amount") == "99") {
                *refusal = QStringLiteral("金额不能是99！");
                return false;
            }
            return ExecStep("update T_TickDemo set Amount=? where ID=?", {fields.value("Amount"), key.toLongLong()}, refusal);
        });
    }

    // A typed edit belongs to the table and context it was typed under: the
    // grid settles it before it takes another (the row-leave grid writes it,
    // the 保存 grid asks); a refused settle keeps the old target and the
    // edit; a write under another context is refused and named by the check.
    void aHeldEditStaysWithTheTargetItWasTypedUnder_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("stored");
        const int save = int(TEditWrite::OnSave), leave = int(TEditWrite::OnRowLeave);
        QTest::newRow("target, leaving the row") << leave << "target" << 0 << true << "7.50";
        QTest::newRow("target, 保存, 是") << save << "target" << int(IDYES) << true << "7.50";
        QTest::newRow("target, 保存, 否") << save << "target" << int(IDNO) << true << "1.00";
        QTest::newRow("context, leaving the row") << leave << "context" << 0 << true << "7.50";
        QTest::newRow("context, refused") << leave << "context refused" << 0 << false << "1.00";
    }
    void aHeldEditStaysWithTheTargetItWasTypedUnder()
    {
        QFETCH(int, write);
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(bool, changed);
        QFETCH(QString, stored);
        ScriptedMessages msgs;
        createTickTable(2);
        TfrmTickList w(C::WindowTick, TEditWrite(write));
        w.Create();
        w.show();
        QVERIFY(w.cxGrid->SetEditContext("A01"));
        refuseNinetyNine(w.cxGrid);
        QVERIFY(w.cxGrid->SetCellText(0, 2, change == "context refused" ? "99" : "7.5"));
        if (answer)
            msgs.answer(answer);
        if (change == "target")
            QCOMPARE(w.cxGrid->SetEditTarget("T_Other", "ID", TEditWrite(write)), changed);
        else
            QCOMPARE(w.cxGrid->SetEditContext("A02"), changed);
        QCOMPARE(w.cxGrid->HasHeldEdits(), !changed);
        QCOMPARE(w.cxGrid->EditContext(), QString(change == "target" || !changed ? "A01" : "A02"));
        QCOMPARE(Decimal::fromString(GetFieldValue("select Amount from T_TickDemo where ID=1", "")), Decimal::fromString(stored));
        QVERIFY(GridCheckViolations().isEmpty());
    }
    // Closing a window is leaving the row: a row-leave grid writes what it
    // holds; refused, the window stays open with the edit held.
    void closingAWindowWritesItsRowLeaveGrids_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closed");
        QTest::newRow("stored") << "7.5" << true;
        QTest::newRow("refused") << "99" << false;
    }
    void closingAWindowWritesItsRowLeaveGrids()
    {
        QFETCH(QString, typed);
        QFETCH(bool, closed);
        ScriptedMessages msgs;
        createTickTable(2);
        TfrmTickList w(C::WindowTick, TEditWrite::OnRowLeave);
        w.Create();
        w.show();
        refuseNinetyNine(w.cxGrid);
        QVERIFY(w.cxGrid->SetCellText(0, 2, typed));
        QCOMPARE(w.close(), closed);
        QCOMPARE(w.cxGrid->HasHeldEdits(), !closed);
        QCOMPARE(count("Amount=7.5"), closed ? 1 : 0);
        QCOMPARE(msgs.count(), closed ? 0 : 1);
        QVERIFY(GridCheckViolations().isEmpty());
    }
    // Each drop names its reason; a drop of some rows leaves the others held.
    void aDropNamesItsReasonAndItsRows()
    {
        createTickTable(3);
        TfrmTickList w(C::WindowTick, TEditWrite::OnSave);
        w.Create();
        w.show();
        QVERIFY(w.cxGrid->SetCellText(0, 2, "7"));
        QVERIFY(w.cxGrid->SetCellText(1, 2, "8"));
        TakeGridDrops();
        w.cxGrid->DiscardEdits(TDropReason::RowsRemade, {w.cxGrid->HeldKeys().contains("1") ? "1" : "x"});
        QCOMPARE(w.cxGrid->HeldKeys(), QStringList{"2"});
        w.cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
        const QList<GridDrop> drops = TakeGridDrops();
        QCOMPARE(drops.size(), 2);
        QCOMPARE(drops[0].reason, QStringLiteral("rows made anew"));
        QCOMPARE(drops[1].reason, QStringLiteral("clerk said no"));
        QVERIFY(!w.cxGrid->HasHeldEdits());
    }
};

CORVANE_TEST_MAIN(TestGridEdits)
#include "test_grid_edits.moc"
