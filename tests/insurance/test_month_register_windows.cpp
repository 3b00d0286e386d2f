// The month-register windows, headless: persons added to the base changes
// of a month except those of a client whose month is submitted, a
// spreadsheet of identity numbers, confirmation and reversal against a
// submitted month, a locked row, two pauses lifted one after the other, and
// the dispatcher's keys.
#include "cell_typing.h"
#include "change_fixture.h"
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/decimal.h"
#include "insurance/windows/insure_month_change_basic.h"
#include "insurance/windows/insure_month_change_basic_confirm.h"
#include "insurance/windows/insure_month_pause.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "test_support.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>

using namespace changefix;

namespace {
template <class W>
std::unique_ptr<W> openFor(const QString& kind, const QString& month = QStringLiteral("202403"))
{
    auto w = std::make_unique<W>();
    w->Create();
    w->edtInsureType->setText(kind);
    w->InitInsureType();
    w->edtTheMonth->setText(month);
    return w;
}

void trigger(QWidget* w, const char* name)
{
    QAction* a = w->findChild<QAction*>(QLatin1String(name));
    QVERIFY2(a, name);
    a->trigger();
}

QString money(const QString& sql, const SqlParams& params = {}) { return Decimal::fromString(value(sql, params)).toString(2); }

// A base change of the month entered and not submitted, in 生育保险 (A05).
QString enteredChange(const QString& prsId = QStringLiteral("P1"))
{
    exec(QStringLiteral("insert into B_A05MonthChangeBasic (Unitid,TheMonth,PrsID,PrsName,FromBasic,InsureBasic,boolSubmit,"
                        "boolEffect) values ('U1','202403',?,?,4000,4000,'0','0')"),
         {prsId, prsId + QStringLiteral("名")});
    return value(QStringLiteral("select max(Id) from B_A05MonthChangeBasic"));
}

QString changeRow(const QString& prsId, const QVariant& from, const QVariant& to, const QString& unitId = QStringLiteral("U1"))
{
    exec(QStringLiteral("insert into B_A05MonthChangeBasic (Unitid,TheMonth,PrsID,PrsName,FromBasic,InsureBasic,boolSubmit,"
                        "boolEffect) values (?,'202403',?,?,?,?,'1','0')"),
         {unitId, prsId, prsId + QStringLiteral("名"), from, to});
    return value(QStringLiteral("select max(Id) from B_A05MonthChangeBasic"));
}
}  // namespace

class TestMonthRegisterWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        unit(QStringLiteral("U1"));
        unit(QStringLiteral("U2"));
        person(QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("U1"), QStringLiteral("110101199001011237"));
        person(QStringLiteral("P2"), QStringLiteral("李四"), QStringLiteral("U2"), QStringLiteral("110101199202022345"));
        kind("A05", "生育保险", "缴费基数");
        QVERIFY(exec("update E_UnitPerson set A05Basic=4000,A03Basic=3500,PrsA05Code='N1',A05SubType='城镇'"));
        QVERIFY(exec("insert into B_A05MonthPrs (UnitID,TheMonth,PrsID,InsureBasic) values ('U1','202403','P1',4000)"));
        QVERIFY(exec("insert into B_A05MonthList (UnitID,TheMonth,boolSubmit) values ('U2','202403','1')"));
    }
    void cleanup()
    {
        SetDialogRunner({});
        db.reset();
    }

    // 新加人员 for a person of each client: the one whose client has the
    // month submitted is named and skipped, the other starts with its base
    // as former and new base; the picker's choice is added again when
    // chosen again.
    void addedPersonsSkipASubmittedClient()
    {
        ScriptedMessages msgs;
        SetDialogRunner([](QDialog* d) {
            auto* picker = qobject_cast<TfrmSelectPerson*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->ADOQuery->SetSQL(QStringLiteral("select PrsID,PrsName,UnitID from E_UnitPerson order by PrsID"));
            picker->ADOQuery->Open();
            picker->cxGrid->SelectAll();
            return int(QDialog::Accepted);
        });
        auto app = openFor<TfrmInsureMonthChangeBasic>("A05");
        QCOMPARE(app->cxGrid->ColumnCaption(app->cxGrid->ColumnByField("InsureBasic")), QString("每月缴费基数"));
        msgs.answer(IDYES);
        trigger(app.get(), "tbAdd");
        QCOMPARE(msgs.shown().at(0).text, QString("确定添加人员基数变更吗？"));
        QVERIFY(msgs.last().text.startsWith("本单位当月数据已经提交，不能添加！"));
        QVERIFY(msgs.last().text.contains("李四"));
        QCOMPARE(value("select count(*) from B_A05MonthChangeBasic"), QString("1"));
        QCOMPARE(money("select FromBasic from B_A05MonthChangeBasic where PrsID='P1'"), QString("4000.00"));
        QCOMPARE(money("select InsureBasic from B_A05MonthChangeBasic where PrsID='P1'"), QString("4000.00"));
        QCOMPARE(value("select PrsInsureCode||InsureSubType||MonthCounts from B_A05MonthChangeBasic"), QString("N1城镇1"));
        QCOMPARE(app->ADOQuery->RecordCount(), 1);

        msgs.answer(IDYES);
        trigger(app.get(), "tbAdd");
        QCOMPARE(value("select count(*) from B_A05MonthChangeBasic where PrsID='P1'"), QString("2"));
        QCOMPARE(app->ADOQuery->RecordCount(), 2);
    }

    // 导入: each identity number adds its persons; a number of nobody is
    // named when the import is done.
    void importNamesNumbersOfNobody()
    {
        ScriptedMessages msgs;
        SetDialogRunner([](QDialog* d) {
            auto* dlg = qobject_cast<TfrmNormalImport*>(d);
            if (!dlg || dlg->windowTitle() != QStringLiteral("人员保险暂停导入") ||
                dlg->ssExcel->ActiveSheet().text(0, 0) != QStringLiteral("身份证号"))
                return int(QDialog::Rejected);
            dlg->ssExcel->SetCellText(1, 0, QStringLiteral(" 110101199001011237 "));
            dlg->ssExcel->SetCellText(2, 0, QStringLiteral("110101199909099999"));
            return int(QDialog::Accepted);
        });
        kind("A03", "失业保险", "基数");
        auto pause = openFor<TfrmInsureMonthPause>("A03");
        trigger(pause.get(), "tbImport");
        QCOMPARE(msgs.last().text, QString("导入完成！\n以下身份证号没有对应的人员：110101199909099999"));
        QCOMPARE(value("select PrsID from B_A03MonthPause"), QString("P1"));
        QCOMPARE(money("select InsureBasic from B_A03MonthPause"), QString("3500.00"));
        QCOMPARE(pause->ADOQuery->RecordCount(), 1);
    }

    // 确认 puts the new base on the person and the month row; 反确认 is
    // refused while the client's month is submitted, then restores the
    // former base.
    void confirmAndReverseAgainstASubmittedMonth()
    {
        ScriptedMessages msgs;
        const QString id = changeRow("P1", 4000, 5200);
        auto confirm = openFor<TfrmInsureMonthChangeBasicConfirm>("A05");
        QCOMPARE(confirm->ADOQuery->RecordCount(), 1);
        trigger(confirm.get(), "btnAllDo");
        msgs.answer(IDOK);
        trigger(confirm.get(), "tbOK");
        QCOMPARE(money("select A05Basic from E_UnitPerson where PrsID='P1'"), QString("5200.00"));
        QCOMPARE(money("select InsureBasic from B_A05MonthPrs where PrsID='P1'"), QString("5200.00"));
        QCOMPARE(confirm->ADOQuery->RecordCount(), 0);

        auto back = openFor<TfrmInsureMonthChangeBasicConfirmNo>("A05");
        QVERIFY(back->cxGrid->SetCurrentRow(0));
        QVERIFY(exec("insert into B_A05MonthList (UnitID,TheMonth,boolSubmit) values ('U1','202403','1')"));
        msgs.answer(IDOK);
        trigger(back.get(), "tbOK");
        QCOMPARE(msgs.last().text, QString("本单位当月保险数据已经提交，不能此操作！"));
        QCOMPARE(msgs.last().caption, QString("提示"));
        QCOMPARE(value("select boolEffect from B_A05MonthChangeBasic where Id=?", {id.toLongLong()}), QString("1"));
        QCOMPARE(money("select A05Basic from E_UnitPerson where PrsID='P1'"), QString("5200.00"));

        QVERIFY(exec("update B_A05MonthList set boolSubmit='0' where UnitID='U1'"));
        msgs.answer(IDOK);
        trigger(back.get(), "tbOK");
        QCOMPARE(money("select A05Basic from E_UnitPerson where PrsID='P1'"), QString("4000.00"));
        QCOMPARE(money("select InsureBasic from B_A05MonthPrs where PrsID='P1'"), QString("4000.00"));
        confirm->btnSearchClick();
        QCOMPARE(confirm->ADOQuery->RecordCount(), 1);
    }

    // A row with neither base is refused by name and stays submitted; the
    // reason typed for a refusal is kept.
    void blankBasesAreRefusedAndRefusalKeepsTheReason()
    {
        ScriptedMessages msgs;
        const QString id = changeRow("P1", QVariant(), QVariant());
        auto confirm = openFor<TfrmInsureMonthChangeBasicConfirm>("A05");
        trigger(confirm.get(), "btnAllDo");
        msgs.answer(IDOK);
        trigger(confirm.get(), "tbOK");
        QVERIFY(msgs.last().text.contains("P1名"));
        QCOMPARE(value("select coalesce(boolSubmit,'0')||coalesce(boolEffect,'0') from B_A05MonthChangeBasic"), QString("10"));
        QCOMPARE(money("select A05Basic from E_UnitPerson where PrsID='P1'"), QString("4000.00"));

        QVERIFY(confirm->cxGrid->SetCellText(0, confirm->cxGrid->ColumnByField("Reason"), "资料不全"));
        msgs.answer(IDOK);
        msgs.answer(IDOK);
        trigger(confirm.get(), "tbNo");
        QVERIFY(msgs.shown().at(msgs.count() - 1).text.startsWith("重复提示："));
        QCOMPARE(value("select boolSubmit||Reason from B_A05MonthChangeBasic where Id=?", {id.toLongLong()}),
                 QString("0资料不全"));
    }

    // Two pauses of one person in force: lifting one leaves the person
    // paused, lifting the other ends the pause.
    void twoPausesLiftOneAfterTheOther()
    {
        ScriptedMessages msgs;
        kind("A03", "失业保险", "基数");
        for (const char* month : {"202403", "202404"})
            QVERIFY(exec("insert into B_A03MonthPause (Unitid,TheMonth,PrsID,PrsName,boolSubmit,boolEffect) "
                         "values ('U1',?,'P1','张三','1','1')",
                         {QString::fromLatin1(month)}));
        QVERIFY(exec("update E_UnitPerson set BoolA03Pause='1' where PrsID='P1'"));
        auto lift = openFor<TfrmInsureMonthPauseConfirmNo>("A03");
        QCOMPARE(lift->cxGrid->ColumnCaption(lift->cxGrid->ColumnByField("InsureBasic")), QString("基数"));
        QVERIFY(lift->cxGrid->SetCurrentRow(0));
        msgs.answer(IDOK);
        trigger(lift.get(), "tbOK");
        QCOMPARE(value("select BoolA03Pause from E_UnitPerson where PrsID='P1'"), QString("1"));
        lift->edtTheMonth->setText("202404");
        QVERIFY(lift->cxGrid->SetCurrentRow(0));
        msgs.answer(IDOK);
        trigger(lift.get(), "tbOK");
        QCOMPARE(value("select BoolA03Pause from E_UnitPerson where PrsID='P1'"), QString("0"));
        QCOMPARE(value("select count(*) from B_A03MonthPause"), QString("0"));
    }

    // A locked current row: the grid takes no edits and adding persons is
    // refused. Ticks belong to the window; the month reloads at its sixth
    // character.
    void lockedRowsTicksAndTheMonthField()
    {
        ScriptedMessages msgs;
        QVERIFY(exec("insert into B_A05MonthChangeBasic (Unitid,TheMonth,PrsID,PrsName,Locked) values ('U1','202403','P1','张三','1')"));
        auto app = openFor<TfrmInsureMonthChangeBasic>("A05");
        QVERIFY(app->cxGrid->SetCurrentRow(0));
        QCOMPARE(app->cxGrid->View()->editTriggers(), QAbstractItemView::NoEditTriggers);
        trigger(app.get(), "tbAdd");
        QCOMPARE(msgs.last().text, QString("当前已经锁定，不能导入！"));
        QCOMPARE(msgs.count(), 1);

        trigger(app.get(), "btnAllDo");
        QCOMPARE(app->TickedIds().size(), 1);
        QCOMPARE(value("select coalesce(selected,'0') from B_A05MonthChangeBasic"), QString("0"));

        app->edtTheMonth->setText("20240");
        QCOMPARE(app->ADOQuery->RecordCount(), 1);
        app->edtTheMonth->setText("202404");
        QCOMPARE(app->ADOQuery->RecordCount(), 0);
    }

    // A base typed under one kind, the row not left, stays with that kind
    // when the window takes another (the kind's key, the kind radio): it is
    // written into the row it was typed in, the other kind's rows (another
    // client's person under the same Id) untouched. A value refused keeps
    // the window on its kind, its radio and its rows.
    void aTypedBaseStaysWithItsKind_data()
    {
        QTest::addColumn<QString>("register_");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("radio");
        QTest::newRow("基数变更申请, the kind's key") << "MonthChangeBasic" << 1 << 2 << false;
        QTest::newRow("暂停登记, the kind radio") << "MonthPause" << 5 << 3 << true;
    }
    void aTypedBaseStaysWithItsKind()
    {
        QFETCH(QString, register_);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, radio);
        const QString fromKind = QString("A0%1").arg(from), toKind = QString("A0%1").arg(to);
        kind(fromKind, "甲保险", "基数");
        kind(toKind, "乙保险", "基数");
        person("P7", "王五", "U2");
        const auto table = [&register_](const QString& k) { return QString("B_%1%2").arg(k, register_); };
        const auto row = [&table](const QString& k, const char* prsId, const char* unitId) {
            QVERIFY(exec(QString("insert into %1 (Unitid,TheMonth,PrsID,PrsName,InsureBasic) values (?,'202403',?,?,1000)")
                             .arg(table(k)),
                         {QString(unitId), QString(prsId), QString(prsId) + "名"}));
        };
        row(toKind, "P7", "U2");
        row(fromKind, "P1", "U1");
        ScriptedMessages msgs;
        std::unique_ptr<TfrmMonthRegisterWindow> w;
        if (register_ == "MonthPause")
            w = std::make_unique<TfrmInsureMonthPause>();
        else
            w = std::make_unique<TfrmInsureMonthChangeBasic>();
        w->Create();
        const auto choose = [&](int k) {
            if (radio) {
                w->rbType[k - 1]->click();
            } else {
                w->edtInsureType->setText(QString("A0%1").arg(k));
                w->InitInsureType();
            }
        };
        choose(from);
        w->edtTheMonth->setText("202403");
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        const int basic = w->cxGrid->ColumnByField("InsureBasic");
        QVERIFY(w->cxGrid->SetCurrentRow(0));
        QVERIFY(w->cxGrid->SetCellText(0, basic, "5555"));
        choose(to);
        QCOMPARE(money(QString("select InsureBasic from %1 where PrsID='P1'").arg(table(fromKind))), QString("5555.00"));
        QCOMPARE(money(QString("select InsureBasic from %1 where PrsID='P7'").arg(table(toKind))), QString("1000.00"));
        QCOMPARE(w->InsureType(), toKind);
        QVERIFY(!w->cxGrid->HasHeldEdits());

        // refused by name: the window stays on the kind whose rows it shows
        choose(from);
        w->edtTheMonth->setText("202403");
        QVERIFY(w->cxGrid->SetCurrentRow(0));
        QVERIFY(w->cxGrid->SetCellText(0, basic, "123456789012345678"));
        msgs.clear();
        choose(to);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(w->InsureType(), fromKind);
        if (radio) {
            QVERIFY(w->rbType[from - 1]->isChecked());
            QVERIFY(!w->rbType[to - 1]->isChecked());
        }
        QVERIFY(w->cxGrid->HasHeldEdits());
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QCOMPARE(w->ADOQuery->Value(0, "PrsID").toString(), QString("P1"));
        QCOMPARE(money(QString("select InsureBasic from %1 where PrsID='P1'").arg(table(fromKind))), QString("5555.00"));
        QCOMPARE(money(QString("select InsureBasic from %1 where PrsID='P7'").arg(table(toKind))), QString("1000.00"));
        w->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
    }

    // A base still in its editor is part of what the window holds: 刷新
    // and 退出, clicked on their toolbar buttons (which take no focus),
    // store it as leaving the row does.
    void aBaseStillInItsEditorIsStored_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("刷新") << "tbRefresh";
        QTest::newRow("退出") << "tbClose";
    }
    void aBaseStillInItsEditorIsStored()
    {
        QFETCH(QString, item);
        const QString id = enteredChange();
        ScriptedMessages msgs;
        auto owned = openFor<TfrmInsureMonthChangeBasic>("A05");
        QPointer<TfrmInsureMonthChangeBasic> w = owned.get();
        w->show();
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QWidget* editor = TypeIntoCell(w->cxGrid->View(), 0, w->cxGrid->ColumnByField("InsureBasic"), "4321");
        QVERIFY(editor);
        QCOMPARE(EditorText(editor), QString("4321"));
        QVERIFY(ClickToolItem(w, item));
        QCOMPARE(money("select InsureBasic from B_A05MonthChangeBasic where Id=?", {id}), QString("4321.00"));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(w->isVisible(), item != "tbClose");
        if (!w->isVisible())
            owned.release();   // freed on close
    }

    // A number too long for the base column, still in its editor: 刷新
    // names the column and the text once and stops there (the list is not
    // read again, nothing is stored); the editor keeps the text for the
    // clerk to mend, and the mended figure is stored at the next 刷新.
    void aBaseTheColumnRefusesStaysInItsEditor()
    {
        const QString id = enteredChange();
        ScriptedMessages msgs;
        auto w = openFor<TfrmInsureMonthChangeBasic>("A05");
        w->show();
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        const int basic = w->cxGrid->ColumnByField("InsureBasic");
        QWidget* editor = TypeIntoCell(w->cxGrid->View(), 0, basic, "12345678901234567890");
        QVERIFY(editor);
        enteredChange(QStringLiteral("P2"));   // listed at the next reading
        QVERIFY(ClickToolItem(w.get(), "tbRefresh"));
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.contains("每月缴费基数") && msgs.last().text.contains("12345678901234567890"),
                 qPrintable(msgs.last().text));
        QCOMPARE(w->cxGrid->View()->indexWidget(w->cxGrid->View()->model()->index(0, basic)), editor);
        QCOMPARE(EditorText(editor), QString("12345678901234567890"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QCOMPARE(money("select InsureBasic from B_A05MonthChangeBasic where Id=?", {id}), QString("4000.00"));

        // mended in the editor: stored, and the list read again
        editor->setProperty("text", QString());
        for (const QChar ch : QString("4321"))
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QVERIFY(ClickToolItem(w.get(), "tbRefresh"));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(money("select InsureBasic from B_A05MonthChangeBasic where Id=?", {id}), QString("4321.00"));
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
    }

    // A base typed and typed back to the stored figure leaves its row
    // holding nothing, and the row remembers nothing of its kind: after the
    // kind is switched, a base typed into the row of the same Id in the new
    // kind's register is stored there.
    void aBaseTypedBackLeavesNothingOfItsKind()
    {
        kind("A03", "失业保险", "基数");
        const QString id = enteredChange();
        QVERIFY(exec("insert into B_A03MonthChangeBasic (Unitid,TheMonth,PrsID,PrsName,FromBasic,InsureBasic,boolSubmit,"
                     "boolEffect) values ('U2','202403','P2','李四',3500,3500,'0','0')"));
        QCOMPARE(value("select max(Id) from B_A03MonthChangeBasic"), id);
        ScriptedMessages msgs;
        auto w = openFor<TfrmInsureMonthChangeBasic>("A05");
        const int basic = w->cxGrid->ColumnByField("InsureBasic");
        QVERIFY(w->cxGrid->SetCurrentRow(0));
        QVERIFY(w->cxGrid->SetCellText(0, basic, "4800"));
        QVERIFY(w->cxGrid->SetCellText(0, basic, "4000"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
        w->edtInsureType->setText("A03");
        w->InitInsureType();
        w->edtTheMonth->setText("202403");
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QCOMPARE(VariantToText(w->ADOQuery->Value(0, "Id")), id);
        QVERIFY(w->cxGrid->SetCurrentRow(0));
        QVERIFY(w->cxGrid->SetCellText(0, basic, "3900"));
        trigger(w.get(), "tbRefresh");
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(money("select InsureBasic from B_A03MonthChangeBasic where Id=?", {id}), QString("3900.00"));
        QCOMPARE(money("select InsureBasic from B_A05MonthChangeBasic where Id=?", {id}), QString("4000.00"));
        QVERIFY(!w->cxGrid->HasHeldEdits());
    }

    // The query window offers the operator's kinds only.
    void theQueryOffersTheOperatorsKinds()
    {
        operatorIs(QStringLiteral("s1"), false, QStringLiteral("001010"));
        auto search = std::make_unique<TfrmInsureMonthChangeBasicSearch>();
        search->Create();
        QCOMPARE(search->cmbInsureType->count(), 2);
        QCOMPARE(search->InsureType(), QString("A03"));
        QCOMPARE(search->cmbInsureType->itemText(1), GetInsureName("A05"));
    }

    void theKeysOpenTheirWindows()
    {
        RegisterAllModuleWindows();
        for (const char* key : {"frmA00InsureMonthChangeBasic", "frmA04InsureMonthChangeBasic", "frmA06InsureMonthChangeBasicBrower",
                                "frmInsureMonthChangeBasicSearch", "frmA05InsureMonthChangeBasicConfirm",
                                "frmA00InsureMonthChangeBasicConfirmNo", "frmA00InsureMonthPause", "frmA00InsureMonthPauseBrower",
                                "frmA00InsureMonthPauseConfirmNo", "frmA04InsureMonthChangeBasicConfirm",
                                "frmA04InsureMonthChangeBasicConfirmNo"}) {
            const modkeys::ModuleKey* m = modkeys::FindModuleKey(QLatin1String(key));
            QVERIFY2(m, key);
            QVERIFY2(ModuleWindows().contains(m->windowClass), key);
        }
    }
};

CORVANE_TEST_MAIN(TestMonthRegisterWindows)
#include "test_month_register_windows.moc"
