// 每月数据生成: a figure typed and its row not left, another customer type
// clicked: the figure is written first; refused (an amount the column cannot
// hold), the rows of the type shown stay and so does its radio button.
#include "accounts/windows/unit_month_kpi_create.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "kpi_fixture.h"

#include <QAction>
#include <QRadioButton>

using namespace kpifixture;

// Puts a figure into the CWA01Fee cell of U0520 without leaving the row, clicks the rad_2 button,
// and checks what that click did to the database, the messages, the radio buttons and the grid.
// Both data rows share the same steps and part only after the click, and each gets a database of
// its own from init().
class TestKpiTypeRadio : public QObject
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

    void theRadioIsTheTypeShown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("written") << "4321" << false;
        QTest::newRow("refused") << "123456789012345678" << true;
    }
    void theRadioIsTheTypeShown()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        ScriptedMessages msgs;
        TfrmUnitMonthKPICreate w;
        w.Create();
        w.show();
        w.edtMonth->setText(M);
        w.bbSearch->trigger();
        // Counted under the type shown first: after an accepted click the new type must show fewer
        // rows, after a refused one exactly this many.
        const int rows = w.ADOQuery->RecordCount();
        const int row = w.ADOQuery->Locate(QStringLiteral("UnitID"), QStringLiteral("U0520"));
        const int column = w.cxGrid->ColumnByField(QStringLiteral("CWA01Fee"));
        QVERIFY(row >= 0 && column >= 0);
        QVERIFY(w.cxGrid->SetCurrentRow(row));
        QVERIFY(w.cxGrid->SetCellText(row, column, typed));
        // Drops whatever was said up to here, so that the counts below cover the click alone.
        msgs.clear();
        w.conditions->rad_2->click();   // 人事代理
        if (!refused) {
            QCOMPARE(msgs.count(), 0);
            QCOMPARE(kpiMoney(QStringLiteral("U0520"), QStringLiteral("CWA01Fee")), QStringLiteral("4321.00"));
            QVERIFY(w.conditions->rad_2->isChecked());
            QVERIFY(w.ADOQuery->RecordCount() < rows);
            return;
        }
        // One message only, and the figure is still held in the grid for correction while the
        // stored column has no value.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(w.conditions->rad_All->isChecked());
        QCOMPARE(w.conditions->CustomType(), QString());
        QCOMPARE(w.ADOQuery->RecordCount(), rows);
        QVERIFY(w.cxGrid->HasHeldEdits());
        QCOMPARE(kpiMoney(QStringLiteral("U0520"), QStringLiteral("CWA01Fee")), QStringLiteral("empty"));
    }
};

CORVANE_TEST_MAIN(TestKpiTypeRadio)
#include "test_kpi_type_radio.moc"
