// The typed cells of the two list workbenches' grids (the wage workbench's
// rows, fee rows and change rows; the fee workbench's rows and fee rows) go
// through the list's guard: a window left open while another clerk
// submitted ("1" at the wage workbench, "2" at the fee workbench) or posted
// the list writes none of them, says so and keeps them typed, however they
// are written (leaving the row, 费用计算, 提交, 保存); on an open list they
// are stored.
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "accounts/logic/unit_month_dzd.h"
#include "wages/logic/list_lock.h"
#include "wages/logic/list_rows.h"
#include "wages/windows/cs_js.h"
#include "wages/windows/gz_js.h"

using namespace wagefix;

namespace {
const QString U = QStringLiteral("U001");
const QString L = QStringLiteral("G000001");

struct Stored {
    QString manageFee, gross, feeManageFee, changeType;
    bool operator==(const Stored&) const = default;
};
Stored stored()
{
    return {wage(L, QStringLiteral("E"), QStringLiteral("ManageFee")), wage(L, QStringLiteral("E"), QStringLiteral("YFWage")),
            fee(L, QString(), QStringLiteral("ManageFee")),
            text(QStringLiteral("select ChangeType from B_WagePrsChange where WageListID=?"), {L})};
}
const Stored kBefore{QStringLiteral("80.00"), QStringLiteral("9800.00"), QStringLiteral("80.00"), QStringLiteral("增加")};
}  // namespace

class TestStaleListGrids : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Another clerk's step on the list meanwhile.
    void otherClerk(const QString& submitted, const QString& posted)
    {
        exec(QStringLiteral("update B_WageListOrgin set boolSubmit=?,boolJZ=? where WageListID=?"), {submitted, posted, L});
    }
    // Types 888 (管理费) and 12345 (应发工资) into E's row, 1 into the fee row's
    // 管理费, and 减少 into the change row, each in its grid's current row.
    void typeAll(TDataGrid* rows, TDataGrid* fees, TDataGrid* changes)
    {
        QVERIFY(rows->SetCurrentRow(0));
        QVERIFY(rows->SetCellText(0, rows->ColumnByField(QStringLiteral("ManageFee")), QStringLiteral("888")));
        QVERIFY(rows->SetCellText(0, rows->ColumnByField(QStringLiteral("yfwage")), QStringLiteral("12345")));
        QVERIFY(fees->SetCurrentRow(0));
        QVERIFY(fees->SetCellText(0, fees->ColumnByField(QStringLiteral("ManageFee")), QStringLiteral("1")));
        if (changes) {
            QVERIFY(changes->SetCurrentRow(0));
            QVERIFY(changes->SetCellText(0, changes->ColumnByField(QStringLiteral("changetype")), QStringLiteral("减少")));
        }
    }
    static bool allHeld(std::initializer_list<TDataGrid*> grids)
    {
        for (TDataGrid* g : grids)
            if (!g->HasHeldEdits())
                return false;
        return true;
    }

    static void staleWindows_data()
    {
        QTest::addColumn<QString>("submitted");
        QTest::addColumn<QString>("posted");
        QTest::newRow("submitted at the wage workbench") << "1" << "0";
        QTest::newRow("submitted at the fee workbench") << "2" << "0";
        QTest::newRow("posted") << "2" << "1";
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.IfAdmin = QStringLiteral("1");
        taxTable();
        kinds();
        client(U);
        exec(QStringLiteral("update E_UnitInfo set UnitState='正常'"));
        exec(QStringLiteral("insert into D_WageItem (unitid,itemname,ifuse,fieldname) values (?,'项目A','1','XM1')"), {U});
        person(QStringLiteral("E"), QStringLiteral("E某"), U);
        person(QStringLiteral("G"), QStringLiteral("G某"), U);
        list(L, U, QStringLiteral("202601"), QStringLiteral("0"), QStringLiteral("202602"));
        row(L, QStringLiteral("E"), QStringLiteral("E某"), {{"YFWage", 9800}, {"ManageFee", 80}});
        row(L, QStringLiteral("G"), QStringLiteral("G某"), {{"YFWage", 300}, {"ManageFee", 80}});
        exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,WageMonth,TheMonth,SubUnitName,ManageFee) values "
                            "(?,?,'202601','202602','',80)"),
             {L, U});
        exec(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,WageMonth,TheMonth,PrsID,PrsName,ChangeType) values "
                            "(?,?,'202601','202602','E','E某','增加')"),
             {L, U});
    }
    void cleanup()
    {
        OperatorInfo.IfAdmin.clear();
        db.reset();
    }

    void staleWageWorkbench_data() { staleWindows_data(); }
    void staleWageWorkbench()
    {
        QFETCH(QString, submitted);
        QFETCH(QString, posted);
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        w->cxGridUnitCellClick(0);
        QCOMPARE(w->ListId(), L);
        typeAll(w->cxGridLiu, w->cxGridUnitFee, w->cxGridChange);
        otherClerk(submitted, posted);

        // leaving the row
        QVERIFY(w->cxGridLiu->SetCurrentRow(1));
        QVERIFY2(msgs.last().text.endsWith(listlock::kListNotOpen), qPrintable(msgs.last().text));   // shown by the grid as a save failure
        QVERIFY(stored() == kBefore);
        // 费用计算, 提交 and the change grid's 保存
        msgs.answer(IDYES);
        w->dxBarButton13Click();
        QVERIFY2(msgs.last().text.endsWith(listlock::kListNotOpen), qPrintable(msgs.last().text));   // shown by the grid as a save failure
        msgs.answer(IDYES);
        w->barsubmitClick();
        QVERIFY2(msgs.last().text.endsWith(listlock::kListNotOpen), qPrintable(msgs.last().text));   // shown by the grid as a save failure
        w->btnSaveClick();
        QVERIFY2(msgs.last().text.endsWith(listlock::kListNotOpen), qPrintable(msgs.last().text));   // shown by the grid as a save failure
        QVERIFY(stored() == kBefore);
        QCOMPARE(text(QStringLiteral("select boolSubmit||'/'||boolJZ from B_WageListOrgin where WageListID=?"), {L}),
                 submitted + QLatin1Char('/') + posted);
        // what was typed is still there to mend or drop
        QVERIFY(allHeld({w->cxGridLiu, w->cxGridUnitFee, w->cxGridChange}));
        QCOMPARE(w->cxGridLiu->DisplayText(0, w->cxGridLiu->ColumnByField(QStringLiteral("ManageFee"))), QStringLiteral("888"));
    }

    void openListAtTheWageWorkbench()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        w->cxGridUnitCellClick(0);
        typeAll(w->cxGridLiu, w->cxGridUnitFee, w->cxGridChange);
        msgs.clear();
        QVERIFY(w->cxGridLiu->SetCurrentRow(1));
        w->btnSaveClick();
        QCOMPARE(msgs.count(), 0);
        // 提交 writes the fee row's edit first
        msgs.answer(IDYES);
        w->barsubmitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("提交成功！"));
        QVERIFY(stored() == (Stored{QStringLiteral("888.00"), QStringLiteral("12345.00"), QStringLiteral("1.00"), QStringLiteral("减少")}));
    }

    void staleFeeWorkbench_data() { staleWindows_data(); }
    void staleFeeWorkbench()
    {
        QFETCH(QString, submitted);
        QFETCH(QString, posted);
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSJS> w(NewForm<TfrmCSJS>());
        w->cxGridUnitCellClick(0);
        QCOMPARE(w->ListId(), L);
        typeAll(w->cxTableView, w->cxTableView1, nullptr);
        otherClerk(submitted, posted);

        w->dxBarButton2Click();
        QVERIFY2(msgs.last().text.endsWith(listlock::kListNotOpen), qPrintable(msgs.last().text));   // shown by the grid as a save failure
        msgs.answer(IDYES);
        w->dxBarButton13Click();
        QVERIFY2(msgs.last().text.endsWith(listlock::kListNotOpen), qPrintable(msgs.last().text));   // shown by the grid as a save failure
        QVERIFY(stored() == kBefore);
        QVERIFY(allHeld({w->cxTableView, w->cxTableView1}));
    }

    // A row another clerk deleted or made again meanwhile (a list deleted,
    // fee rows calculated again, a register rebuilt) takes no edit: the
    // writer's update changes no row and says so; a row still there takes it.
    void aRowGoneTakesNoEdit_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("wage row") << "B_MonthWage";
        QTest::newRow("fee row") << "B_MonthUnitFee";
        QTest::newRow("change row") << "B_WagePrsChange";
        QTest::newRow("statement reason") << "B_MonthWage reason";
    }
    void aRowGoneTakesNoEdit()
    {
        QFETCH(QString, table);
        const QString t = table.section(QLatin1Char(' '), 0, 0);
        const qlonglong id = text(QStringLiteral("select min(ID) from %1 where WageListID=?").arg(t), {L}).toLongLong();
        const auto save = [&](const QString& value) {
            if (table.endsWith(QLatin1String("reason")))
                return dzd::SaveDiffReason(id, QStringLiteral("A01"), value);
            const QHash<QString, QString> f{{t == QLatin1String("B_WagePrsChange") ? QStringLiteral("PrsName") : QStringLiteral("ManageFee"),
                                             value}};
            return t == QLatin1String("B_MonthWage")    ? listrows::SaveWageRow(id, f)
                   : t == QLatin1String("B_MonthUnitFee") ? listrows::SaveFeeRow(id, f)
                                                          : listrows::SaveChangeRow(id, f);
        };
        QCOMPARE(save(QStringLiteral("77")), QString());
        const QString column = table.endsWith(QLatin1String("reason")) ? QStringLiteral("A01DiffReason")
                               : t == QLatin1String("B_WagePrsChange") ? QStringLiteral("PrsName")
                                                                       : QStringLiteral("ManageFee");
        QCOMPARE(money(QStringLiteral("select %1 from %2 where ID=?").arg(column, t), {id}).left(2), QStringLiteral("77"));
        exec(QStringLiteral("delete from %1 where ID=?").arg(t), {id});
        QCOMPARE(save(QStringLiteral("66")), listrows::kRowGone);
        QCOMPARE(text(QStringLiteral("select count(*) from %1 where ID=?").arg(t), {id}), QStringLiteral("0"));
    }

    // 测算3: a row typed, the rows narrowed (二级单位, 部门 and 姓名 go the same
    // way), another row typed, 保存: the edits held at the narrowing are asked
    // about (是 writes them), and both rows are stored.
    void feeWorkbenchTypeFilterTypeSave()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSJS> w(NewForm<TfrmCSJS>());
        w->cxGridUnitCellClick(0);
        TDataGrid* rows = w->cxTableView;
        const int gross = rows->ColumnByField(QStringLiteral("yfwage"));
        QVERIFY(rows->SetCellText(0, gross, QStringLiteral("12345")));   // E
        w->edtPrsName->setText(QStringLiteral("G某"));
        msgs.answer(IDYES);
        w->FilterRows();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(w->ADOQueryliu->RecordCount(), 1);
        QVERIFY(rows->SetCellText(0, gross, QStringLiteral("777")));   // G
        w->dxBarButton2Click();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("YFWage")), QStringLiteral("12345.00"));
        QCOMPARE(wage(L, QStringLiteral("G"), QStringLiteral("YFWage")), QStringLiteral("777.00"));
        // 否 at the narrowing drops what was typed; the rows are narrowed all the same
        QVERIFY(rows->SetCellText(0, gross, QStringLiteral("1")));
        w->edtPrsName->clear();
        msgs.answer(IDNO);
        w->FilterRows();
        QCOMPARE(w->ADOQueryliu->RecordCount(), 2);
        QVERIFY(!rows->HasHeldEdits());
        QCOMPARE(wage(L, QStringLiteral("G"), QStringLiteral("YFWage")), QStringLiteral("777.00"));
    }

    // 工资导入与计算: a cell typed, the row not left, another list clicked: the
    // edit is written as leaving the row writes it, and the other list
    // calculates.
    void wageWorkbenchTypeClickAnotherListCalculate()
    {
        const QString L2 = QStringLiteral("G000002");
        list(L2, U, QStringLiteral("202512"), QStringLiteral("0"), QStringLiteral("202601"));
        row(L2, QStringLiteral("E"), QStringLiteral("E某"), {{"YFWage", 5000}, {"ManageFee", 80}});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        w->cxGridUnitCellClick(0);
        QCOMPARE(w->ListId(), L);
        QVERIFY(w->cxGridLiu->SetCurrentRow(0));
        QVERIFY(w->cxGridLiu->SetCellText(0, w->cxGridLiu->ColumnByField(QStringLiteral("ManageFee")), QStringLiteral("888")));
        QVERIFY(w->cxGridGZ->SetCurrentRow(1));
        QVERIFY(w->LoadListDetail());
        QCOMPARE(w->ListId(), L2);
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("ManageFee")), QStringLiteral("888.00"));
        QVERIFY(!w->cxGridLiu->HasHeldEdits());
        msgs.answer(IDYES);
        w->dxBarButton13Click();
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成,请查看并核对！"));
    }

    // A list another clerk submitted meanwhile: the click on another list is
    // refused once, the list goes back to its row and its rows and edits
    // stay; a refresh (the client clicked again) tells it once more and lets
    // the edits go with the list, and the other list then calculates.
    void aRefusedListChangeKeepsTheRowsAndARefreshLetsGo()
    {
        const QString L2 = QStringLiteral("G000002");
        list(L2, U, QStringLiteral("202512"), QStringLiteral("0"), QStringLiteral("202601"));
        row(L2, QStringLiteral("E"), QStringLiteral("E某"), {{"YFWage", 5000}, {"ManageFee", 80}});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZJS> w(NewForm<TfrmGZJS>());
        w->cxGridUnitCellClick(0);
        QVERIFY(w->cxGridLiu->SetCurrentRow(0));
        QVERIFY(w->cxGridLiu->SetCellText(0, w->cxGridLiu->ColumnByField(QStringLiteral("ManageFee")), QStringLiteral("888")));
        otherClerk(QStringLiteral("1"), QStringLiteral("0"));
        QVERIFY(w->cxGridGZ->SetCurrentRow(1));
        QVERIFY(!w->LoadListDetail());
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.endsWith(listlock::kListNotOpen), qPrintable(msgs.last().text));
        QCOMPARE(w->cxGridGZ->CurrentRow(), 0);
        QCOMPARE(w->ListId(), L);
        QCOMPARE(w->ADOQueryliu->RecordCount(), 2);
        QVERIFY(w->cxGridLiu->HasHeldEdits());
        QCOMPARE(w->cxGridLiu->DisplayText(0, w->cxGridLiu->ColumnByField(QStringLiteral("ManageFee"))), QStringLiteral("888"));
        QVERIFY(stored() == kBefore);

        w->cxGridUnitCellClick(0);   // the refresh
        QCOMPARE(msgs.count(), 2);
        QVERIFY(!w->cxGridLiu->HasHeldEdits());
        QCOMPARE(w->ListId(), L2);   // the submitted list is no longer listed
        msgs.answer(IDYES);
        w->dxBarButton13Click();
        QCOMPARE(msgs.last().text, QStringLiteral("计算完成,请查看并核对！"));
        QVERIFY(stored() == kBefore);
    }

    // The workbenches post the held edits of all their grids as one: a grid
    // refused (an amount out of its column's range) leaves nothing of the
    // others stored, and the one reason is shown after the rollback.
    void theGridsArePostedAllOrNone_data()
    {
        QTest::addColumn<QString>("bench");
        QTest::newRow("测算3 保存") << "cs";
        QTest::newRow("工资导入与计算 费用计算") << "gz";
    }
    void theGridsArePostedAllOrNone()
    {
        QFETCH(QString, bench);
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSJS> cs;
        std::unique_ptr<TfrmGZJS> gz;
        if (bench == "cs") {
            cs.reset(NewForm<TfrmCSJS>());
            cs->cxGridUnitCellClick(0);
            typeAll(cs->cxTableView, cs->cxTableView1, nullptr);
        } else {
            gz.reset(NewForm<TfrmGZJS>());
            gz->cxGridUnitCellClick(0);
            typeAll(gz->cxGridLiu, gz->cxGridUnitFee, gz->cxGridChange);
        }
        // the fee grid's amount is refused by its column's range
        TDataGrid* fees = cs ? cs->cxTableView1 : gz->cxGridUnitFee;
        QVERIFY(fees->SetCellText(0, fees->ColumnByField(QStringLiteral("ManageFee")), QStringLiteral("12345678901234567")));
        msgs.clear();
        if (cs) {
            cs->dxBarButton2Click();
        } else {
            msgs.answer(IDYES);
            gz->dxBarButton13Click();
        }
        QCOMPARE(msgs.count(), bench == "cs" ? 1 : 2);   // 费用计算 asks first
        QVERIFY2(msgs.last().text.contains(QStringLiteral("超出范围")), qPrintable(msgs.last().text));
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("ManageFee")), kBefore.manageFee);
        QCOMPARE(wage(L, QStringLiteral("E"), QStringLiteral("YFWage")), kBefore.gross);
        QCOMPARE(text(QStringLiteral("select ChangeType from B_WagePrsChange where WageListID=?"), {L}), kBefore.changeType);
        if (cs)
            QVERIFY(allHeld({cs->cxTableView, cs->cxTableView1}));
        else
            QVERIFY(allHeld({gz->cxGridLiu, gz->cxGridUnitFee, gz->cxGridChange}));
    }

    // 测算3's list row goes through its writer like the other grids: a refusal
    // is the grid's 错误 box with the reason.
    void theFeeWorkbenchsListRowRefusalIsTheGridsBox()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSJS> w(NewForm<TfrmCSJS>());
        w->cxGridUnitCellClick(0);
        QVERIFY(w->cxGridGZ->SetCellText(0, w->cxGridGZ->ColumnByField(QStringLiteral("TotalFee")), QStringLiteral("12")));
        otherClerk(QStringLiteral("2"), QStringLiteral("0"));
        msgs.clear();
        w->dxBarButton2Click();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：") + listlock::kListNotOpen);
        QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
        QVERIFY(w->cxGridGZ->HasHeldEdits());
    }

    void openListAtTheFeeWorkbench()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmCSJS> w(NewForm<TfrmCSJS>());
        w->cxGridUnitCellClick(0);
        typeAll(w->cxTableView, w->cxTableView1, nullptr);
        w->dxBarButton2Click();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QVERIFY(stored() == (Stored{QStringLiteral("888.00"), QStringLiteral("12345.00"), QStringLiteral("1.00"), QStringLiteral("增加")}));
        QVERIFY(!w->cxTableView->HasHeldEdits() && !w->cxTableView1->HasHeldEdits());
    }
};

CORVANE_TEST_MAIN(TestStaleListGrids)
#include "test_stale_list_grids.moc"
