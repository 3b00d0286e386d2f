#include "forms_fixture.h"

#include "forms/base/base_form.h"
#include "forms/base/mainten_form.h"
#include "forms/base/search_form.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

class TestListForm : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    TfrmDemoList* openList()
    {
        auto* w = NewForm<TfrmDemoList>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        CreateDemoTable();
        SeedDemoRows();
    }
    void cleanup() { db.reset(); }

    void listToolbarAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("shown");
        const char* rows[][3] = {{"bbSelect", "选择", "0"},   {"bbSearch", "查询", "0"},   {"bbAll", "全部", "0"},
                                 {"bbAdd", "增加", "1"},      {"bbSub", "分类", "0"},      {"bbEdit", "修改", "1"},
                                 {"bbSave", "保存", "0"},     {"bbDel", "删除", "1"},      {"bbRefresh", "刷新", "1"},
                                 {"bbCopy", "复制", "0"},     {"bbPrint", "打印", "1"},    {"bbDetaled", "明细", "0"},
                                 {"bbFind", "查找", "1"},     {"bbFilter", "过滤", "0"},   {"bbSetCol", "配置列", "1"},
                                 {"bbAllSelect", "全选", "0"}, {"bbAlldel", "全删", "0"},  {"bbSaveAs", "导出", "1"},
                                 {"bbExit", "退出", "1"},     {"pbbPrint", "报表打印", "1"}, {"pbbPrintView", "打印预览", "1"},
                                 {"pbbPrintCustom", "自定义打印", "1"}, {"pbbPrintInit", "初始化报表", "1"}};
        for (auto& r : rows)
            QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]) << (r[2][0] == '1');
    }
    void listToolbarAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, shown);
        TfrmListForm w;
        QCOMPARE(w.Caption(), QStringLiteral("列表窗口基类"));
        QAction* a = w.ToolItem(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->isVisible(), shown);
        if (!name.startsWith(QLatin1String("pbb")))
            QCOMPARE(a->toolTip(), caption);
        // order of the toolbar: the designed order, a separator before 复制
        QStringList order;
        for (QAction* t : w.dxBarManager1->actions())
            order << (t->isSeparator() ? QStringLiteral("|") : t->objectName());
        QCOMPARE(order.join(QLatin1Char(',')),
                 QStringLiteral("bbSelect,bbSearch,bbAll,bbAdd,bbSub,bbEdit,bbSave,bbDel,bbRefresh,|,bbCopy,bbPrint,"
                                "bbDetaled,bbFind,bbFilter,bbSetCol,bbAllSelect,bbAlldel,bbSaveAs,bbExit"));
    }

    void otherBasesAsDesigned()
    {
        TfrmMaintenForm m;
        QCOMPARE(m.Caption(), QStringLiteral("数据维护"));
        QVERIFY(m.bbSave->isVisible() && m.bbExit->isVisible() && !m.bbPrint->isVisible() && !m.bbDel->isVisible());
        QCOMPARE(m.cxPageControl1->tabText(0), QStringLiteral("默认页"));
        // one page: no tab bar; a second page shows it
        m.show();
        QVERIFY(!m.cxPageControl1->tabBar()->isVisible());
        m.cxPageControl1->addTab(new QWidget, QStringLiteral("第二页"));
        QVERIFY(m.cxPageControl1->tabBar()->isVisible());
        m.hide();
        QVERIFY(!m.ADOQuery->Active());

        TfrmSearchForm s;
        QCOMPARE(s.Caption(), QStringLiteral("查询窗口"));
        QCOMPARE(s.cxPageControl1->tabText(0), QStringLiteral("查询条件"));
        QCOMPARE(s.cxPageControl1->tabText(1), QStringLiteral("查询结果"));
        QCOMPARE(s.cxPageControl1->currentIndex(), 0);
        QVERIFY(s.bbSearch->isVisible() && s.bbPrint->isVisible() && s.bbSaveAs->isVisible() && !s.bbFind->isVisible());
        QVERIFY(!s.pbbPrint->isVisible() && s.pbbPrintView->isVisible() && s.pbbPrintCustom->isVisible()
                && !s.pbbPrintInit->isVisible());
    }

    void showCopiesCaptionAndOpensTheList()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        QCOMPARE(w->FReportName, QStringLiteral("测试人员列表"));
        QCOMPARE(w->FColumnSection, QStringLiteral("测试人员列表"));
        QCOMPARE(w->FTableName, QStringLiteral("T_FormDemo"));
        QCOMPARE(w->FKeyField, QStringLiteral("ID"));
        QCOMPARE(ShownNames(w.get()), QStringList({"张三", "李四", "张伟", "赵六", "钱七"}));
        QCOMPARE(w->cxGrid->CurrentRow(), 0);
        QCOMPARE(w->cxGrid->DisplayText(0, 2), QStringLiteral("100.10"));
        QCOMPARE(w->cxGrid->DisplayText(0, 3), QStringLiteral("1990-01-02"));
        QCOMPARE(w->cxGrid->SummaryText(0), QStringLiteral("5"));
        QCOMPARE(w->cxGrid->SummaryText(1), QStringLiteral("301.60"));   // exact: 100.10+200.20+0.05+1.15+0.10
    }

    void deleteAsksAndKeepsThePosition_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("current");
        QTest::newRow("middle row: the next row takes its place")
            << 1 << int(IDOK) << QStringList{"张三", "张伟", "赵六", "钱七"} << "张伟";
        QTest::newRow("last row: the cursor stays where the requery put it")
            << 4 << int(IDOK) << QStringList{"张三", "李四", "张伟", "赵六"} << "张三";
        QTest::newRow("cancelled") << 2 << int(IDCANCEL) << QStringList{"张三", "李四", "张伟", "赵六", "钱七"} << "张伟";
    }
    void deleteAsksAndKeepsThePosition()
    {
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        QFETCH(QString, current);
        std::unique_ptr<TfrmDemoList> w(openList());
        QVERIFY(w->cxGrid->SetCurrentRow(row));
        ScriptedMessages msgs;
        msgs.answer(answer);
        w->bbDel->trigger();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("删除后不能恢复，确定要删除吗？"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        QCOMPARE(msgs.last().style, MB_OKCANCEL | MB_ICONEXCLAMATION);
        QCOMPARE(ShownNames(w.get()), left);
        QCOMPARE(CurrentName(w.get()), current);
        QCOMPARE(GetRecordCount(QStringLiteral("select * from T_FormDemo where ClientCode='C2'")), 1);
    }

    void deleteOnEmptyListDoesNothing()
    {
        ExecSQLCmd(QStringLiteral("delete from T_FormDemo"));
        std::unique_ptr<TfrmDemoList> w(openList());
        ScriptedMessages msgs;
        w->bbDel->trigger();
        w->bbAlldel->trigger();
        w->bbCopy->trigger();
        QCOMPARE(msgs.count(), 0);
    }

    void copyLeavesOutIdAndMovesToTheCopy()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        QVERIFY(w->cxGrid->SetCurrentRow(1));
        ScriptedMessages msgs;
        w->bbCopy->trigger();
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(w->ADOQuery->rowCount(), 6);
        const QString maxId = GetFieldValue(QStringLiteral("select max(ID) from T_FormDemo"), QString());
        QCOMPARE(VariantToText(w->CurrentKey()), maxId);
        QCOMPARE(CurrentName(w.get()), QStringLiteral("李四"));
        QCOMPARE(w->cxGrid->DisplayText(w->cxGrid->CurrentRow(), 2), QStringLiteral("200.20"));
        QCOMPARE(GetRecordCount(QStringLiteral("select * from T_FormDemo where Name=?"), {"李四"}), 2);
    }

    // The mended fault: 全删 removes what the list holds, never other clients' rows.
    void deleteAllRemovesOnlyTheListedRows()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        ScriptedMessages msgs;
        msgs.answer(IDCANCEL);
        w->bbAlldel->trigger();
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        QCOMPARE(msgs.last().style, MB_OKCANCEL);
        QCOMPARE(GetRecordCount(QStringLiteral("select * from T_FormDemo")), 6);

        // a filtered list holds only the filtered rows
        QVERIFY(w->ADOQuery->SetFilter(QStringLiteral("Name Like '*张*'"),
                                       {{QString(), QStringLiteral("Name"), QStringLiteral(" Like "), QStringLiteral("张"), true}}));
        w->ADOQuery->SetFiltered(true);
        msgs.answer(IDOK);
        w->bbAlldel->trigger();
        QCOMPARE(GetRecordCount(QStringLiteral("select * from T_FormDemo")), 4);
        QCOMPARE(GetRecordCount(QStringLiteral("select * from T_FormDemo where Name like ?"), {"张%"}), 0);

        w->ADOQuery->SetFiltered(false);
        QCOMPARE(ShownNames(w.get()), QStringList({"李四", "赵六", "钱七"}));
        msgs.answer(IDOK);
        w->bbAlldel->trigger();
        QCOMPARE(w->ADOQuery->rowCount(), 0);
        QCOMPARE(GetRecordCount(QStringLiteral("select * from T_FormDemo")), 1);
        QCOMPARE(GetFieldValue(QStringLiteral("select Name from T_FormDemo"), QString()), QStringLiteral("王五"));
    }

    void refreshShowsNewRowsAndAllReloadsTheTable()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        AddDemoRow("C1", "孙八", "3.00");
        w->bbRefresh->trigger();
        QCOMPARE(w->ADOQuery->rowCount(), 6);
        w->bbAll->trigger();
        QCOMPARE(w->ADOQuery->SQL(), QStringLiteral("select * from T_FormDemo"));
        QCOMPARE(w->ADOQuery->rowCount(), 7);
    }

    void printFollowsTheGridSort()
    {
        struct Call {
            int mode;
            QString report, sort;
            QStringList names;
        };
        std::vector<Call> calls;
        SetPrintReportHook([&](QAbstractItemModel* data, int mode, const QString& report) {
            auto* ds = qobject_cast<TQueryDataSet*>(data);
            QStringList names;
            const int nameCol = ds->FieldIndex(QStringLiteral("Name"));
            for (int r = 0; r < data->rowCount(); ++r)
                names << data->index(r, nameCol).data().toString();
            calls.push_back({mode, report, ds->Sort(), names});
        });
        std::unique_ptr<TfrmDemoList> w(openList());
        w->bbPrint->trigger();   // no sorted column: sort unchanged, preview
        QCOMPARE(int(calls.size()), 1);
        QCOMPARE(calls[0].mode, 1);
        QCOMPARE(calls[0].report, QStringLiteral("测试人员列表"));
        QCOMPARE(calls[0].sort, QString());

        w->cxGrid->SortByColumn(2, false);   // 金额, descending
        w->bbPrint->trigger();
        QCOMPARE(calls[1].sort.toLower(), QStringLiteral("amount desc"));   // PostgreSQL names fields in lower case
        QCOMPARE(calls[1].names, QStringList({"李四", "张三", "赵六", "钱七", "张伟"}));

        const std::pair<const char*, int> items[] = {{"pbbPrint", 2}, {"pbbPrintView", 1}, {"pbbPrintCustom", 3}, {"pbbPrintInit", 4}};
        for (const auto& [name, mode] : items) {
            w->ToolItem(QString::fromUtf8(name))->trigger();
            QCOMPARE(calls.back().mode, mode);
        }
        SetPrintReportHook({});
    }

    void searchWindowPrintChecksTheResult()
    {
        std::vector<int> modes;
        SetGridReportHook([&](QAbstractItemModel*, int mode, const QString&) { modes.push_back(mode); });
        auto* s = NewForm<TfrmSearchForm>();
        ScriptedMessages msgs;
        s->pbbPrintView->trigger();   // closed: nothing
        QVERIFY(modes.empty());
        QCOMPARE(msgs.count(), 0);
        s->ADOQuery->SetSQL(QStringLiteral("select * from T_FormDemo where 1=0"));
        QVERIFY(s->ADOQuery->Open());
        s->pbbPrintView->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("没有查询结果，不能打印！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        QVERIFY(modes.empty());
        s->bbPrint->trigger();
        QCOMPARE(modes, std::vector<int>({0}));
        SetGridReportHook({});
        delete s;
    }

    void mdiChildOncePerExactClass()
    {
        QMdiArea area;
        area.resize(800, 600);
        area.show();
        QPointer<TfrmDemoList> ref;
        TfrmDemoList* first = ShowMDIChild(ref, &area);
        QCOMPARE(ref.data(), first);
        QCOMPARE(first->creates, 1);
        QVERIFY(first->MdiFrame()->isMaximized());
        QCOMPARE(area.subWindowList().size(), 1);

        // a descendant class is not taken for its ancestor
        QPointer<TfrmDemoListChild> childRef;
        TfrmDemoListChild* child = ShowMDIChild(childRef, &area);
        QVERIFY(static_cast<TfrmDemoList*>(child) != first);
        QCOMPARE(area.subWindowList().size(), 2);

        // a second request re-uses the window and brings it forward
        QPointer<TfrmDemoList> again;
        QCOMPARE(ShowMDIChild(again, &area), first);
        QCOMPARE(first->creates, 1);
        QCOMPARE(area.activeSubWindow(), first->MdiFrame());
        QCOMPARE(area.subWindowList().size(), 2);

        // closing frees the described window
        first->bbExit->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(ref.isNull());
        QCOMPARE(area.subWindowList().size(), 1);
        TfrmDemoList* reopened = ShowMDIChild(ref, &area);
        QCOMPARE(reopened->creates, 1);
        QCOMPARE(area.subWindowList().size(), 2);
    }

    void selectClosesAModalListWithOk()
    {
        std::unique_ptr<TfrmDemoList> w(openList());
        w->bbSelect->trigger();
        QCOMPARE(w->result(), int(QDialog::Accepted));
    }
};

CORVANE_TEST_MAIN(TestListForm)
#include "test_list_form.moc"
