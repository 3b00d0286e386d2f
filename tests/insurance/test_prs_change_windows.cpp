// The person change windows, headless: an add row completed and submitted in
// the application window, confirmed, reversed and browsed; ticks belong to
// the window; the dispatcher's keys open the windows.
#include "cell_typing.h"
#include "change_fixture.h"
#include "forms/grid/query_dataset.h"
#include "insurance/windows/insure_new_prs_app.h"
#include "insurance/windows/insure_prs_app_brower.h"
#include "insurance/windows/insure_prs_app_check.h"
#include "insurance/windows/insure_prs_app_confirm_no.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "test_support.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>

using namespace changefix;

namespace {
template <class W>
std::unique_ptr<W> openFor(const QString& kind, const QString& month = QStringLiteral("202403"))
{
    auto w = std::make_unique<W>();
    w->Create();
    w->edtInsureType->setText(kind);
    w->InitInsureType();
    w->edtWageMonth->setText(month);
    w->btnSearchClick();
    return w;
}

int rowOf(TfrmPrsChangeWindow* w, const QString& id) { return w->ADOQuery->Locate(QStringLiteral("ID"), id); }

QAction* item(QWidget* w, const char* name) { return w->findChild<QAction*>(QLatin1String(name)); }
}  // namespace

class TestPrsChangeWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        unit(QStringLiteral("U1"));
        person(QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("U1"), QStringLiteral("110101199001011237"));
        kind("A03", "失业保险", "基数");
        QVERIFY(exec("insert into B_A03MonthPrs (TheMonth,UnitID,PrsID,boolInsure) values ('202403','U1','P1','0')"));
    }
    void cleanup() { db.reset(); }

    // The clerk completes the number in the grid and submits; the edit is
    // stored with the submission; the specialist confirms; the reversal
    // returns the row; the browser names each state.
    void anAddTravelsFromApplicationToReversal()
    {
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        r.base = "5200";
        const QString id = change("A03", r);
        ScriptedMessages msgs;

        auto app = openFor<TfrmInsureNewPrsApp>("A03");
        QCOMPARE(app->cxGrid->ColumnCaption(app->cxGrid->ColumnByField("WageBasic")), QString("保险基数"));
        const int row = rowOf(app.get(), id);
        QVERIFY(row >= 0);
        QVERIFY(app->cxGrid->SetCellText(row, app->cxGrid->ColumnByField("PrsInsureCode"), "30071234"));
        QVERIFY(app->cxGrid->SetTicked(row, true));
        msgs.answer(IDYES);
        item(app.get(), "tbSubmit")->trigger();
        QCOMPARE(flags("A03", id), QString("1000"));
        QCOMPARE(value("select PrsInsureCode from B_A03PrsChange where ID=?", {id.toLongLong()}), QString("30071234"));
        QCOMPARE(app->ADOQuery->RecordCount(), 0);

        auto brower = openFor<TfrmInsurePrsAppBrower>("A03");
        QCOMPARE(brower->ADOQuery->Value(0, "StateName").toString(), QString("未处理"));

        auto confirm = openFor<TfrmInsurePrsAppConfirm>("A03");
        QVERIFY(confirm->cxGrid->SetTicked(rowOf(confirm.get(), id), true));
        msgs.answer(IDOK);
        item(confirm.get(), "tbOK")->trigger();
        QCOMPARE(value("select boolA03||PrsA03Code from E_UnitPerson where PrsID='P1'"), QString("130071234"));
        QCOMPARE(value("select boolInsure from B_A03MonthPrs"), QString("1"));
        QCOMPARE(confirm->ADOQuery->RecordCount(), 0);
        brower->btnSearchClick();
        QCOMPARE(brower->ADOQuery->Value(0, "StateName").toString(), QString("成功"));

        auto back = openFor<TfrmInsurePrsAppConfirmNo>("A03");
        QVERIFY(!item(back.get(), "tbSave"));
        QVERIFY(back->cxGrid->SetTicked(rowOf(back.get(), id), true));
        msgs.answer(IDOK);
        item(back.get(), "tbOK")->trigger();
        QCOMPARE(value("select boolA03 from E_UnitPerson where PrsID='P1'"), QString("0"));
        confirm->btnSearchClick();
        QVERIFY(rowOf(confirm.get(), id) >= 0);
    }

    // A step that fails keeps the clerk's unsaved edits and writes nothing.
    void aRefusedStepKeepsTheHeldEdits()
    {
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        const QString id = change("A03", r);
        ScriptedMessages msgs;
        auto app = openFor<TfrmInsureNewPrsApp>("A03");
        const int row = rowOf(app.get(), id);
        QVERIFY(app->cxGrid->SetCellText(row, app->cxGrid->ColumnByField("Remark"), "待补"));
        QVERIFY(app->cxGrid->SetTicked(row, true));
        QVERIFY(exec("update B_A03PrsChange set boolCancel='1' where ID=?", {id.toLongLong()}));   // another clerk
        msgs.answer(IDYES);
        item(app.get(), "tbSubmit")->trigger();
        QVERIFY(msgs.last().text.contains("张三"));
        QCOMPARE(flags("A03", id), QString("0001"));
        QCOMPARE(value("select coalesce(Remark,'') from B_A03PrsChange where ID=?", {id.toLongLong()}), QString());
        QVERIFY(app->cxGrid->HasHeldEdits());
    }

    // The last cell typed is still in its editor when 修改保存 is clicked on
    // the toolbar (its button takes no focus): it is stored with the rest.
    void theCellStillInItsEditorIsSaved()
    {
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        const QString id = change("A03", r);
        ScriptedMessages msgs;
        auto app = openFor<TfrmInsureNewPrsApp>("A03");
        app->show();
        const int row = rowOf(app.get(), id);
        QWidget* editor = TypeIntoCell(app->cxGrid->View(), row, app->cxGrid->ColumnByField("Remark"), "最后一格");
        QVERIFY(editor);
        QCOMPARE(EditorText(editor), QString("最后一格"));
        QVERIFY(!app->cxGrid->HasHeldEdits());
        QVERIFY(ClickToolItem(app.get(), "tbSave"));
        QCOMPARE(value("select Remark from B_A03PrsChange where ID=?", {id.toLongLong()}), QString("最后一格"));
        QVERIFY(!app->cxGrid->HasHeldEdits());
        QCOMPARE(msgs.count(), 0);
    }

    // A number typed under one kind, the row not left, stays with that kind
    // when the window takes another (the kind's key, the kind radio):
    // written into its own row (at 保存 windows after the clerk's 是;
    // his 否 drops it), never into the other kind's row of the same ID (a
    // person of another client). A value refused keeps the window on its
    // kind, its radio and its rows.
    void aTypedNumberStaysWithItsKind_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("radio");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("人员增加申请, the key, 是") << "add" << false << int(IDYES) << "30071234";
        QTest::newRow("人员增加申请, the radio, 否") << "add" << true << int(IDNO) << "";
        QTest::newRow("人员减少申请, the radio, 是") << "del" << true << int(IDYES) << "30071234";
        QTest::newRow("人员变动审核, the radio, left row") << "check" << true << 0 << "30071234";
    }
    void aTypedNumberStaysWithItsKind()
    {
        QFETCH(QString, window);
        QFETCH(bool, radio);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        kind("A01", "养老保险", "基数");
        kind("A02", "公积金", "基数");
        unit("U7");
        person("P7", "王五", "U7");
        Row r;
        r.month = "202403";
        r.addDel = window == "del" ? "减少" : "增加";
        r.prsId = "P7";
        r.unitId = "U7";
        QCOMPARE(change("A02", r), QString("1"));
        r.prsId = "P1";
        r.unitId = "U1";
        QCOMPARE(change("A01", r), QString("1"));
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPrsChangeWindow> w;
        if (window == "check")
            w = std::make_unique<TfrmInsurePrsAppCheck>();
        else if (window == "del")
            w = std::make_unique<TfrmInsureDelPrsApp>();
        else
            w = std::make_unique<TfrmInsureNewPrsApp>();
        w->Create();
        const auto choose = [&](int k) {
            if (radio) {
                w->rbType[k - 1]->click();
            } else {
                w->edtInsureType->setText(QString("A0%1").arg(k));
                w->InitInsureType();
            }
        };
        const auto codes = [] {
            return value("select coalesce(a.PrsInsureCode,'')||'/'||coalesce(b.PrsInsureCode,'') from B_A01PrsChange a, "
                         "B_A02PrsChange b");
        };
        const auto typeUnderA01 = [&](const QString& text) {
            choose(1);
            w->edtWageMonth->setText("202403");
            w->btnSearchClick();
            QCOMPARE(w->ADOQuery->RecordCount(), 1);
            QVERIFY(w->cxGrid->SetCurrentRow(0));
            QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField("PrsInsureCode"), text));
        };
        typeUnderA01("30071234");
        if (answer)
            msgs.answer(answer);
        choose(2);
        QCOMPARE(codes(), stored + "/");
        QCOMPARE(w->InsureType(), QString("A02"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        w->tbSaveClick();   // 修改保存 under the other kind
        QCOMPARE(codes(), stored + "/");

        // a number too long for its column is refused by name
        typeUnderA01(QString("3007").repeated(15));
        const QString before = codes();
        msgs.clear();
        if (answer)
            msgs.answer(IDYES);
        choose(2);
        QCOMPARE(msgs.count(), answer ? 2 : 1);
        QCOMPARE(w->InsureType(), QString("A01"));
        if (radio) {
            QVERIFY(w->rbType[0]->isChecked());
            QVERIFY(!w->rbType[1]->isChecked());
        }
        QVERIFY(w->cxGrid->HasHeldEdits());
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QCOMPARE(w->ADOQuery->Value(0, "PrsID").toString(), QString("P1"));
        QCOMPARE(codes(), before);
        w->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
    }

    // 查询 reads the rows again: what was typed is asked about first (否
    // drops it, 是 stores it).
    void theSearchAsksAboutTypedValues()
    {
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        const QString id = change("A03", r);
        ScriptedMessages msgs;
        auto app = openFor<TfrmInsureNewPrsApp>("A03");
        for (const int answer : {int(IDNO), int(IDYES)}) {
            QVERIFY(app->cxGrid->SetCellText(rowOf(app.get(), id), app->cxGrid->ColumnByField("Remark"), "待补"));
            msgs.clear();
            msgs.answer(answer);
            app->btnSearch->click();
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.last().text, QString("当前更改是否保存？"));
            QVERIFY(!app->cxGrid->HasHeldEdits());
            QCOMPARE(value("select coalesce(Remark,'') from B_A03PrsChange where ID=?", {id.toLongLong()}),
                     answer == IDYES ? QString("待补") : QString());
        }
    }

    // 全部选中 → 变动确认, a new change, 全部选中 → 变动确认: both succeed,
    // since the rows the first step took out of the list lose their ticks;
    // 退出 frees the window.
    void twoConfirmationsInARowBothSucceed()
    {
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        r.boolDo = "1";   // submitted
        r.code = "30070001";
        change("A03", r);
        ScriptedMessages msgs;
        auto* confirm = openFor<TfrmInsurePrsAppConfirm>("A03").release();
        QPointer<TfrmInsurePrsAppConfirm> guard(confirm);
        item(confirm, "ToolButton3")->trigger();
        msgs.answer(IDOK);
        item(confirm, "tbOK")->trigger();
        QCOMPARE(value("select boolInsure from B_A03MonthPrs"), QString("1"));
        QVERIFY(confirm->cxGrid->TickedKeys().isEmpty());

        person(QStringLiteral("P2"), QStringLiteral("李四"), QStringLiteral("U1"), QStringLiteral("110101199001011253"));
        r.prsId = "P2";
        r.code = "30070002";
        const QString second = change("A03", r);
        confirm->btnSearchClick();
        item(confirm, "ToolButton3")->trigger();
        QCOMPARE(confirm->cxGrid->TickedKeys(), QStringList{second});
        msgs.answer(IDOK);
        item(confirm, "tbOK")->trigger();
        QCOMPARE(value("select boolA03 from E_UnitPerson where PrsID='P2'"), QString("1"));
        for (const ScriptedMessages::Shown& m : msgs.shown())
            QVERIFY2(!m.text.contains(QStringLiteral("已被他人处理")), qPrintable(m.text));

        item(confirm, "tbClose")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    // Ticks live in each window: another operator's window sees none, and
    // nothing is stored in Selected.
    void ticksBelongToTheWindow()
    {
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        r.addDel = "减少";
        r.changeType = "中断";
        const QString id = change("A03", r);
        auto mine = openFor<TfrmInsureDelPrsApp>("A03");
        auto theirs = openFor<TfrmInsureDelPrsApp>("A03");
        item(mine.get(), "btnAllDo")->trigger();
        QCOMPARE(mine->cxGrid->TickedKeys(), QStringList{id});
        QVERIFY(theirs->cxGrid->TickedKeys().isEmpty());
        QCOMPARE(value("select coalesce(Selected,'0') from B_A03PrsChange"), QString("0"));
        const SqlFragment print = mine->PrintSql();
        QCOMPARE(GetRecordCount(print.sql, print.params), 1);
        QCOMPARE(mine->ReportName(), QString("A03人员减少"));
    }

    // The confirmation's spreadsheet selection matches 15- and 18-digit numbers.
    void spreadsheetSelectionMatchesEitherForm()
    {
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        r.boolDo = "1";
        const QString id = change("A03", r);
        auto confirm = openFor<TfrmInsurePrsAppConfirm>("A03");
        confirm->SelectFromSheetRows({{"110101900101123", "N77"}, {"999", ""}});
        QCOMPARE(confirm->cxGrid->TickedKeys(), QStringList{id});
        QCOMPARE(confirm->cxGrid->DisplayText(0, confirm->cxGrid->ColumnByField("PrsInsureCode")), QString("N77"));
    }

    // The confirmation's search bar wraps within a 1600-pixel window (and a
    // narrower one): no field or button lies beyond the window's edge.
    void theConfirmationsSearchBarFitsTheWindow()
    {
        auto confirm = openFor<TfrmInsurePrsAppConfirm>("A03");
        auto* bar = confirm->findChild<QWidget*>(QStringLiteral("pnlSearch"));
        QVERIFY(bar);
        // shown first: a window of its own is fitted to the screen once, when
        // it first shows
        confirm->show();
        QCoreApplication::processEvents();
        for (const int width : {1600, 900}) {
            confirm->resize(width, 700);
            QCoreApplication::processEvents();
            QCOMPARE(confirm->width(), width);
            for (QWidget* w : bar->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(confirm.get()))
                    continue;
                const QRect shown(w->mapTo(confirm.get(), QPoint(0, 0)), w->size());
                QVERIFY2(shown.right() < width, qPrintable(w->objectName()));
            }
            QVERIFY(confirm->btnSearch->isVisibleTo(confirm.get()));
        }
    }

    void theKeysOpenTheirWindows()
    {
        RegisterAllModuleWindows();
        for (const char* key : {"frmA01NewPrsApp", "frmA00NewPrsApp", "frmA06DelPrsApp", "frmA04DelPrsApp", "frmA02PrsAppCheck",
                                "frmA04PrsAppCheck", "frmA03PrsAppConfirm", "frmA00PrsAppConfirmNo", "frmA04PrsAppBrower",
                                "frmInsureAddDelImport", "frmInsurePrsChangeSearch", "frmPrsInsureSearch", "frmA04NewPrsApp",
                                "frmA04PrsAppConfirm", "frmA04PrsAppConfirmNo", "frmPrsA04"}) {
            const modkeys::ModuleKey* m = modkeys::FindModuleKey(QLatin1String(key));
            QVERIFY2(m, key);
            QVERIFY2(ModuleWindows().contains(m->windowClass), key);
        }
    }
};

CORVANE_TEST_MAIN(TestPrsChangeWindows)
#include "test_prs_change_windows.moc"
