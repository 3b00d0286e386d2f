// The statement windows and the client fee queries headless: the client
// lists, the build with its question, the kind switch and bands, the edits
// of the reason, the cost fee and the management fee, the print checks, and
// the queries' month checks.
#include "accounts/logic/unit_month_dzd.h"
#include "accounts/windows/client_fee_queries.h"
#include "accounts/windows/unit_month_dzd.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_bands.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "grid_check.h"
#include "statement_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace dzdfixture;

namespace {

// Picks the client of the list by code.
bool choose(TfrmUnitMonthDZD* w, const QString& unitId)
{
    w->LoadUnitList();
    const int row = w->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), unitId);
    if (row < 0)
        return false;
    w->cxGridUnitListCellClick(row);
    return true;
}

}  // namespace

class TestStatementWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        world();
    }
    void cleanup() { db.reset(); }

    void buildAskAndCompare()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthDZD> w(NewForm<TfrmUnitMonthDZD>());
        w->edtTheMonth->setText(M);
        w->bbCreateClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请先选择单位名称！"));
        QVERIFY(w->rad_No->isChecked());
        QVERIFY(choose(w.get(), C));
        QVERIFY(w->ADOQueryCompare->Active());
        QCOMPARE(w->ADOQueryCompare->RecordCount(), 0);   // no check values yet
        QCOMPARE(w->ADOQueryBK->RecordCount(), 3);        // every back payment, with its state
        msgs.clear();
        w->bbCreateClick();   // no statement yet: no question
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("调入完毕！"));
        QCOMPARE(w->ADOQueryCompare->RecordCount(), 1);
        QCOMPARE(w->ADOQueryUnit->RecordCount(), 1);
        QCOMPARE(w->ADOQuerySubUnit->RecordCount(), 3);
        QCOMPARE(w->ADOQueryDetail->RecordCount(), 4);
        // the clerk's reason goes to the wage list row
        QVERIFY(w->cxGridCompare->SetCellText(0, w->cxGridCompare->ColumnByField(QStringLiteral("DiffReason")),
                                              QStringLiteral("基数未调整")));
        w->bbComputerClick();
        QCOMPARE(GetValue(QStringLiteral("select A01DiffReason from B_MonthWage where PrsID='R1'")).toString(),
                 QStringLiteral("基数未调整"));
        // answering No to the question changes nothing
        exec(QStringLiteral("update B_MonthUnitFee set FactWage=1"));
        msgs.clear();
        msgs.answer(IDNO);
        w->bbCreateClick();
        QCOMPARE(msgs.last().text, QStringLiteral("本单位当前月保险人员数据已经调入，是否重新调入？"));
        QCOMPARE(value(QStringLiteral("select FactWage from B_UnitMonthKPI")), QStringLiteral("13530.00"));
        // the list: 已汇总 now holds the client
        w->rad_Yes->setChecked(true);
        w->LoadUnitList();
        QCOMPARE(w->ADOQueryUnitList->RecordCount(), 1);
        w->edtTheMonth->clear();
        msgs.clear();
        w->LoadUnitList();
        QCOMPARE(msgs.last().text, QStringLiteral("请首先填写自然月份！"));
    }

    // 汇总对帐 again over a month whose unit figures were generated: the
    // reconciled columns are taken again, the month's other figures stay.
    void aRebuildKeepsTheMonthsOtherFigures()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthDZD> w(NewForm<TfrmUnitMonthDZD>());
        w->edtTheMonth->setText(M);
        QVERIFY(choose(w.get(), C));
        w->bbCreateClick();
        QCOMPARE(msgs.last().text, QStringLiteral("调入完毕！"));
        exec(QStringLiteral("update B_UnitMonthKPI set YFWage=15000,Tieshui=120.50,TotalFee=16800,WageMonth='202404',"
                            "jzdate='2024-05-31',FactWage=1"));
        msgs.clear();
        msgs.answer(IDYES);
        w->bbCreateClick();
        QCOMPARE(msgs.last().text, QStringLiteral("调入完毕！"));
        QCOMPARE(w->ADOQueryUnit->RecordCount(), 1);
        QCOMPARE(value(QStringLiteral("select YFWage from B_UnitMonthKPI")), QStringLiteral("15000.00"));
        QCOMPARE(value(QStringLiteral("select Tieshui from B_UnitMonthKPI")), QStringLiteral("120.50"));
        QCOMPARE(value(QStringLiteral("select TotalFee from B_UnitMonthKPI")), QStringLiteral("16800.00"));
        QCOMPARE(GetValue(QStringLiteral("select WageMonth from B_UnitMonthKPI")).toString(), QStringLiteral("202404"));
        QVERIFY(!GetValue(QStringLiteral("select jzdate from B_UnitMonthKPI")).isNull());
        QCOMPARE(value(QStringLiteral("select FactWage from B_UnitMonthKPI")), QStringLiteral("13530.00"));
        QCOMPARE(w->ADOQueryUnit->Value(0, QStringLiteral("YFWage")).toString().toDouble(), 15000.0);
    }

    void kindsBandsAndCostFee()
    {
        exec(QStringLiteral("update D_InsureType set boolOther='1',PrsOther='大病医疗' where InsureID='A01'"));
        exec(QStringLiteral("update D_InsureType set boolOther='0' where InsureID='A02'"));
        std::unique_ptr<TfrmUnitMonthDZD> w(NewForm<TfrmUnitMonthDZD>());
        w->edtTheMonth->setText(M);
        QVERIFY(choose(w.get(), C));
        const int fixed = w->cxGridPrs->ColumnByField(QStringLiteral("InsureFixed"));
        QVERIFY(w->cxGridPrs->IsColumnVisible(fixed));
        QCOMPARE(w->cxGridPrs->ColumnCaption(fixed), QStringLiteral("大病医疗"));
        // 工本费 is written to the month list
        QVERIFY(w->cxGridPrs->SetCellText(0, w->cxGridPrs->ColumnByField(QStringLiteral("Other1Fee")), QStringLiteral("12.5")));
        w->kindRadios.at(1)->setChecked(true);
        w->rad_A01Click();
        QCOMPARE(w->edtInsureType->text(), QStringLiteral("A02"));
        QCOMPARE(value(QStringLiteral("select Other1Fee from B_A01MonthPrs where PrsID='R1'")), QStringLiteral("12.50"));
        QVERIFY(!w->cxGridPrs->IsColumnVisible(w->cxGridPrs->ColumnByField(QStringLiteral("InsureFixed"))));
        QCOMPARE(w->ADOQueryPrs->RecordCount(), 0);
        // the kind boxes show and hide their band in the three statement grids
        QVERIFY(IsBandVisible(w->cxGridUnit, 3));
        QVERIFY(!IsBandVisible(w->cxGridSubUnit, 4));
        QVERIFY(!IsBandVisible(w->cxGridUnit, 1));   // 专员信息
        w->kindBoxes.at(1)->setChecked(true);
        w->chkA01Click();
        for (TDataGrid* g : {w->cxGridUnit, w->cxGridDetail, w->cxGridSubUnit})
            QVERIFY(IsBandVisible(g, 4));
        w->kindBoxes.at(0)->setChecked(false);
        w->chkA01Click();
        QVERIFY(!IsBandVisible(w->cxGridDetail, 3));
    }

    void printChecks()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthDZD> w(NewForm<TfrmUnitMonthDZD>());
        w->edtTheMonth->setText(M);
        w->dxBarButton8Click();   // no statement opened: nothing
        QCOMPARE(msgs.count(), 0);
        QVERIFY(choose(w.get(), C));
        w->dxBarButton15Click();
        QCOMPARE(msgs.last().text, QStringLiteral("没有查询结果，不能打印！"));
        w->edtTheMonth->setText(QStringLiteral("  "));
        w->dxBarButton8Click();
        QCOMPARE(msgs.last().text, QStringLiteral("请填写月份！"));
    }

    void theQueryWindow()
    {
        std::unique_ptr<TfrmUnitMonthDZD> q(NewForm<TfrmUnitMonthDZDSearch>());
        QCOMPARE(q->Caption(), QStringLiteral("每月单位对帐单查询"));
        QVERIFY(!q->rad_Yes && !q->bbCreate);
        q->edtTheMonth->setText(M);
        QVERIFY(!choose(q.get(), C));   // no statement yet
        QVERIFY(dzd::Build(C, M).ok);
        QVERIFY(choose(q.get(), C));
        QCOMPARE(q->ADOQueryBK->RecordCount(), 2);   // the pending one is left out
        QCOMPARE(q->ADOQueryManage->RecordCount(), 2);
        const int fee = q->cxGridManage->ColumnByField(QStringLiteral("ManageFee"));
        QCOMPARE(q->cxGridManage->Column(fee).edit, TGridColumn::Typed);
        exec(QStringLiteral("update B_UnitMonthFee set boolSubmit='1'"));
        q->cxGridUnitListCellClick(0);
        QCOMPARE(q->cxGridManage->Column(fee).edit, TGridColumn::ReadOnly);
    }

    // The query window's management fee is written on leaving its row: a
    // plain number in any form is stored as the number it is; a text the
    // save refuses is refused then and there, naming the field and quoting
    // the text, and the edit stays held.
    void theQueryWindowsFeeIsWrittenOnLeavingTheRow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // empty: refused with `message`
        QTest::addColumn<QString>("message");
        QTest::newRow("point without decimals") << "ManageFee" << "1000." << "1000.00" << "";
        QTest::newRow("plus sign") << "ManageFee" << "+1000" << "1000.00" << "";
        QTest::newRow("no whole digits") << "ManageFee" << ".5" << "0.50" << "";
        QTest::newRow("minus zero") << "ManageFee" << "-0" << "0.00" << "";
        QTest::newRow("exponent") << "ManageFee" << "1e3" << "" << "错误原因：管理费/人“1e3”不是有效的数字";
        QTest::newRow("count with a point") << "PrsCount" << "3." << "3" << "";
        QTest::newRow("count with decimals") << "PrsCount" << "3.5" << "" << "错误原因：本月人数“3.5”不是有效的整数";
        QTest::newRow("total with a point") << "TotalFee" << "88." << "88.00" << "";
    }
    void theQueryWindowsFeeIsWrittenOnLeavingTheRow()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthDZD> q(NewForm<TfrmUnitMonthDZDSearch>());
        q->show();
        q->edtTheMonth->setText(M);
        QVERIFY(dzd::Build(C, M).ok);
        QVERIFY(choose(q.get(), C));
        QCOMPARE(q->ADOQueryManage->RecordCount(), 2);
        msgs.clear();
        const QVariant id = q->ADOQueryManage->Value(0, QStringLiteral("ID"));
        const QString before = GetValue(QStringLiteral("select %1 from B_UnitMonthFee where ID=?").arg(field), {id}).toString();
        q->cxGridManage->SetCurrentRow(0);
        QVERIFY(q->cxGridManage->SetCellText(0, q->cxGridManage->ColumnByField(field), typed));
        q->cxGridManage->SetCurrentRow(1);   // leaves the row
        const QVariant now = GetValue(QStringLiteral("select %1 from B_UnitMonthFee where ID=?").arg(field), {id});
        if (stored.isEmpty()) {
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.last().text, message);
            QCOMPARE(now.toString(), before);
            QVERIFY(q->cxGridManage->HasHeldEdits());
            QCOMPARE(q->cxGridManage->DisplayText(0, q->cxGridManage->ColumnByField(field)), typed);
        } else {
            QCOMPARE(msgs.count(), 0);
            QCOMPARE(field == QLatin1String("PrsCount") ? now.toString() : money(now), stored);
            QVERIFY(!q->cxGridManage->HasHeldEdits());
        }
    }

    // A reason typed under A01 whose write the kind switch finds refused (the
    // database busy, a text longer than the column) stays A01's: the A01
    // radio stays chosen, the views keep A01's rows and the text, and the
    // refusal is shown once. Once it can be written it is filed as A01's.
    void aRefusedReasonStaysWithItsKind_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("typed");
        QTest::newRow("database busy") << true << QStringLiteral("基数未调整");
        QTest::newRow("201 characters") << false << QString(201, QChar(0x957f));
    }
    void aRefusedReasonStaysWithItsKind()
    {
        QFETCH(bool, busy);
        QFETCH(QString, typed);
        if (busy && db->isPostgres())
            QSKIP("the embedded database's write lock");
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthDZD> w(NewForm<TfrmUnitMonthDZD>());
        w->edtTheMonth->setText(M);
        QVERIFY(choose(w.get(), C));
        w->bbCreateClick();
        QCOMPARE(w->ADOQueryCompare->RecordCount(), 1);
        const int reason = w->cxGridCompare->ColumnByField(QStringLiteral("DiffReason"));
        w->cxGridCompare->SetCurrentRow(0);
        QVERIFY(w->cxGridCompare->SetCellText(0, reason, typed));
        msgs.clear();
        const auto clickA02 = [&] { w->kindRadios.at(1)->click(); };
        if (busy)
            HoldEmbeddedWriteLock(clickA02);
        else
            clickA02();
        QCOMPARE(msgs.count(), 1);
        QVERIFY(w->kindRadios.at(0)->isChecked());
        QCOMPARE(w->edtInsureType->text(), QStringLiteral("A01"));
        QVERIFY(w->cxGridCompare->HasHeldEdits());
        QCOMPARE(w->cxGridCompare->DisplayText(0, reason), typed);
        const QString stored = QStringLiteral("select coalesce(A01DiffReason,'')||'|'||coalesce(A02DiffReason,'') from B_MonthWage "
                                              "where PrsID='R1'");
        QCOMPARE(GetValue(stored).toString(), QStringLiteral("|"));
        if (!busy)
            return;
        // the database free again: the same click files it under A01
        msgs.clear();
        clickA02();
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(w->edtInsureType->text(), QStringLiteral("A02"));
        QCOMPARE(GetValue(stored).toString(), typed + QStringLiteral("|"));
    }

    // The query window's fee the save refused stays with its client when
    // another client is chosen: the refusal shown once, the list back on
    // the client shown, its rows and the edit kept. Mended, the next client
    // choice writes it and shows the other client.
    void aRefusedFeeKeepsItsClient()
    {
        const QString C2 = QStringLiteral("U0634");
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values (?,'江北制造','正常')"), {C2});
        exec(QStringLiteral("insert into B_UnitMonthKPI (UnitID,UnitName,TheMonth) values (?,'江北制造',?)"), {C2, M});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthDZD> q(NewForm<TfrmUnitMonthDZDSearch>());
        q->show();
        q->edtTheMonth->setText(M);
        QVERIFY(dzd::Build(C, M).ok);
        QVERIFY(choose(q.get(), C));
        const QVariant id = q->ADOQueryManage->Value(0, QStringLiteral("ID"));
        const int fee = q->cxGridManage->ColumnByField(QStringLiteral("ManageFee"));
        const QString before = value(QStringLiteral("select ManageFee from B_UnitMonthFee where ID=?"), {id});
        q->cxGridManage->SetCurrentRow(0);
        QVERIFY(q->cxGridManage->SetCellText(0, fee, QStringLiteral("1e3")));
        msgs.clear();
        const int other = q->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), C2);
        QVERIFY(other >= 0);
        q->cxGridUnitList->SetCurrentRow(other);   // the click moves the list first
        q->cxGridUnitListCellClick(other);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("错误原因：管理费/人“1e3”不是有效的数字"));
        QCOMPARE(q->edtUnitID->text(), C);
        QCOMPARE(q->cxGridUnitList->CurrentRow(), q->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), C));
        QCOMPARE(q->ADOQueryManage->Value(0, QStringLiteral("ID")), id);
        QCOMPARE(q->cxGridManage->DisplayText(0, fee), QStringLiteral("1e3"));
        QCOMPARE(value(QStringLiteral("select ManageFee from B_UnitMonthFee where ID=?"), {id}), before);
        // mended (the row not left), the client change writes it
        QVERIFY(q->cxGridManage->SetCellText(0, fee, QStringLiteral("77")));
        msgs.clear();
        q->cxGridUnitList->SetCurrentRow(other);
        q->cxGridUnitListCellClick(other);
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(value(QStringLiteral("select ManageFee from B_UnitMonthFee where ID=?"), {id}), QStringLiteral("77.00"));
        QCOMPARE(q->edtUnitID->text(), C2);
        QVERIFY(!q->cxGridManage->HasHeldEdits());
    }

    // A fee held while another clerk books the month: the client click tells
    // once that it was not stored, in the booking's words, lets it go and
    // shows the other client; nothing is stored.
    void aFeeOfAMonthBookedMeanwhileIsToldOnce()
    {
        const QString C2 = QStringLiteral("U0634");
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values (?,'江北制造','正常')"), {C2});
        exec(QStringLiteral("insert into B_UnitMonthKPI (UnitID,UnitName,TheMonth) values (?,'江北制造',?)"), {C2, M});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitMonthDZD> q(NewForm<TfrmUnitMonthDZDSearch>());
        q->show();
        q->edtTheMonth->setText(M);
        QVERIFY(dzd::Build(C, M).ok);
        QVERIFY(choose(q.get(), C));
        const QVariant id = q->ADOQueryManage->Value(0, QStringLiteral("ID"));
        const int fee = q->cxGridManage->ColumnByField(QStringLiteral("ManageFee"));
        const QString before = value(QStringLiteral("select ManageFee from B_UnitMonthFee where ID=?"), {id});
        q->cxGridManage->SetCurrentRow(0);
        QVERIFY(q->cxGridManage->SetCellText(0, fee, QStringLiteral("77")));
        exec(QStringLiteral("update B_UnitMonthFee set boolSubmit='1' where UnitID=?"), {C});
        msgs.clear();
        TakeGridDrops();
        const int other = q->ADOQueryUnitList->Locate(QStringLiteral("UnitID"), C2);
        q->cxGridUnitList->SetCurrentRow(other);
        q->cxGridUnitListCellClick(other);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("当前月份已经记账，不能继续！\n以下输入未保存：\n“管理费/人”：77"));
        QCOMPARE(TakeGridDrops().first().reason, QStringLiteral("row closed"));
        QCOMPARE(value(QStringLiteral("select ManageFee from B_UnitMonthFee where ID=?"), {id}), before);
        QCOMPARE(q->edtUnitID->text(), C2);
        QVERIFY(!q->cxGridManage->HasHeldEdits());
    }

    void queryMonthChecks()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmUnitFeeSearch> f(NewForm<TfrmUnitFeeSearch>());
        f->show();
        QCOMPARE(f->edtTheMonth->text(), QDate::currentDate().toString(QStringLiteral("yyyyMM")));
        f->edtwagemonth->setText(QStringLiteral("2025-7"));
        f->edtwagemonth1->setText(QStringLiteral("202508"));
        f->bbSearchClick();
        QCOMPARE(msgs.last().text, QStringLiteral("工资月份格式不正确，应为yyyyMM！"));
        // a range with one end filled is refused, never dropped
        f->edtwagemonth->clear();
        f->bbSearchClick();
        QCOMPARE(msgs.last().text, QStringLiteral("工资月份格式不正确，应为yyyyMM！"));
        f->edtwagemonth->setText(QStringLiteral("202507"));
        f->bbSearchClick();
        QVERIFY(f->ADOQuery->Active());
        std::unique_ptr<TfrmUnitInsureSearch> i(NewForm<TfrmUnitInsureSearch>());
        i->show();
        i->kindRadios.at(2)->click();
        QVERIFY(i->Caption().endsWith(QStringLiteral("费用统计")));
        QCOMPARE(i->FReportName, QStringLiteral("单位保险费用统计"));
        i->bbSearchClick();
        QVERIFY(i->ADOQuery->Active());
        std::unique_ptr<TfrmUnitFeeSortSearch> s(NewForm<TfrmUnitFeeSortSearch>());
        s->show();
        s->bbSearchClick();
        QVERIFY(s->ADOQueryPrs->Active());
        std::unique_ptr<TfrmUnitChangeSearch> c(NewForm<TfrmUnitChangeSearch>());
        c->edtMonth1->setText(QStringLiteral("202513"));
        c->edtMonth2->setText(QStringLiteral("202512"));
        c->bbSearchClick();
        QCOMPARE(msgs.last().text, QStringLiteral("自然月份格式不正确，应为yyyyMM！"));
        c->rad_2->setChecked(true);
        c->edtMonth1->clear();
        c->bbSearchClick();
        QCOMPARE(msgs.last().text, QStringLiteral("自然月份格式不正确，应为yyyyMM！"));
        c->edtMonth1->setText(QStringLiteral("202511"));
        c->bbSearchClick();
        QVERIFY(c->ADOQuery->Active());
    }
};

CORVANE_TEST_MAIN(TestStatementWindows)
#include "test_statement_windows.moc"
