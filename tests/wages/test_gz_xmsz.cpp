// The client wage parameter window: the clients in the operator's scope,
// 初始化 once, the map stored as column indexes (blank as -1), the first
// data row, numbers checked, the defaults pushed onto the persons.
#include "forms/base/field_binding.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "grid_check.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/logic/unit_wage_params.h"
#include "wages/windows/gz_xmsz.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace wagefix;

class TestGzXmsz : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    static QComboBox* combo(TfrmGZXMSZ* w, const QString& column) { return w->Params->Editor<QComboBox>(column); }
    static QLineEdit* line(TfrmGZXMSZ* w, const QString& column) { return w->Params->Editor<QLineEdit>(column); }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.IfAdmin = QStringLiteral("0");
        client(QStringLiteral("U001"));
        client(QStringLiteral("U002"));
        exec(QStringLiteral("update E_UnitInfo set ChargeBy='other' where UnitID='U002'"));
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,boolChargeWage,ChargeBy) values ('U003','保险户','0','clerk')"));
        person(QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("U001"));
        person(QStringLiteral("P2"), QStringLiteral("李四"), QStringLiteral("U001"));
        exec(QStringLiteral("update E_UnitPerson set A01Basic=1000"));
    }
    void cleanup()
    {
        OperatorInfo.IfAdmin.clear();
        db.reset();
    }

    void letters()
    {
        QCOMPARE(wageparams::ColumnLetters().size(), 52);
        QCOMPARE(wageparams::ColumnLetter(0), QStringLiteral("A"));
        QCOMPARE(wageparams::ColumnLetter(25), QStringLiteral("Z"));
        QCOMPARE(wageparams::ColumnLetter(26), QStringLiteral("AA"));
        QCOMPARE(wageparams::ColumnLetter(51), QStringLiteral("AZ"));
    }

    void initialiseSaveAndUpdate()
    {
        ScriptedMessages msgs;
        auto* w = NewForm<TfrmGZXMSZ>();
        w->show();
        QCOMPARE(w->ADOQueryUnit->RecordCount(), 1);   // the operator's client that pays wages through us
        QCOMPARE(w->CurrentUnit(), QStringLiteral("U001"));

        w->BarAdd->trigger();
        QCOMPARE(w->ADOQueryItem->RecordCount(), 50);
        QCOMPARE(w->ADOQueryItem->Value(26, QStringLiteral("itemname")).toString(), QStringLiteral("项目AA"));
        QCOMPARE(w->ADOQueryItem->Value(26, QStringLiteral("fieldname")).toString(), QStringLiteral("XM27"));
        QCOMPARE(w->ADOQueryItem->Value(49, QStringLiteral("itemname")).toString(), QStringLiteral("项目AX"));
        QCOMPARE(w->ADOQueryItem->Value(49, QStringLiteral("fieldname")).toString(), QStringLiteral("XM50"));
        QCOMPARE(text(QStringLiteral("select MainKeyCol||'/'||DataRow from E_UnitInfo where UnitID='U001'")), QStringLiteral("-1/1"));
        QCOMPARE(combo(w, QStringLiteral("MainKeyCol"))->currentIndex(), -1);
        w->BarAdd->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("已经存在数据，不能初始化！"));
        QCOMPARE(text(QStringLiteral("select count(*) from D_WageItem")), QStringLiteral("50"));

        // the map, a number that is none, then a good save
        combo(w, QStringLiteral("MainKeyName"))->setCurrentIndex(combo(w, QStringLiteral("MainKeyName"))->findText(QStringLiteral("身份证号")));
        combo(w, QStringLiteral("MainKeyCol"))->setCurrentIndex(2);
        combo(w, QStringLiteral("YFWageCol"))->setCurrentIndex(27);
        line(w, QStringLiteral("DataRow"))->clear();
        line(w, QStringLiteral("A01Basic"))->setText(QStringLiteral("2千"));
        QVERIFY(w->cxGridItem->SetCellText(0, w->cxGridItem->ColumnByField(QStringLiteral("itemname")), QStringLiteral("基本工资")));
        w->BarSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("基数必须是数字！"));
        QCOMPARE(text(QStringLiteral("select coalesce(MainKeyName,'') from E_UnitInfo where UnitID='U001'")), QString());
        QCOMPARE(line(w, QStringLiteral("A01Basic"))->text(), QStringLiteral("2千"));   // kept as typed
        line(w, QStringLiteral("A01Basic"))->setText(QStringLiteral("2500"));
        line(w, QStringLiteral("A01UnitRate"))->setText(QStringLiteral("16"));
        w->BarSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(text(QStringLiteral("select MainKeyName||'/'||MainKeyField||'/'||MainKeyCol||'/'||YFWageCol||'/'||DataRow||'/'||"
                                     "SDSCol from E_UnitInfo where UnitID='U001'")),
                 QStringLiteral("身份证号/PrsCode/2/27/1/-1"));
        QCOMPARE(money(QStringLiteral("select A01Basic from E_UnitInfo where UnitID='U001'")), QStringLiteral("2500.00"));
        QCOMPARE(text(QStringLiteral("select itemname from D_WageItem where orderid=1")), QStringLiteral("基本工资"));
        // it loads back as saved; a blank reference as no choice
        w->LoadUnitParams();
        QCOMPARE(combo(w, QStringLiteral("YFWageCol"))->currentText(), QStringLiteral("AB"));
        QCOMPARE(combo(w, QStringLiteral("SDSCol"))->currentIndex(), -1);

        // 更新 pushes the kind's fields as they stand; an empty one stores NULL
        line(w, QStringLiteral("A01Basic"))->clear();
        msgs.answer(IDOK);
        w->Params->Button(QStringLiteral("A01Fixed"))->click();
        QCOMPARE(msgs.shown().at(msgs.count() - 2).text, QStringLiteral("是否根据单位参数更新人员的相应参数？"));
        QCOMPARE(msgs.last().text, QStringLiteral("更新成功！"));
        QCOMPARE(text(QStringLiteral("select count(*) from E_UnitPerson where A01Basic is null and A01UnitRate=16")),
                 QStringLiteral("2"));
        // cancelled: nothing changes
        line(w, QStringLiteral("A01UnitRate"))->setText(QStringLiteral("20"));
        msgs.answer(IDCANCEL);
        w->Params->Button(QStringLiteral("A01Fixed"))->click();
        QCOMPARE(text(QStringLiteral("select count(*) from E_UnitPerson where A01UnitRate=16")), QStringLiteral("2"));

        // the name filter reads typed text as text
        w->edtselectunitname->setText(QStringLiteral("%"));
        QCOMPARE(w->ADOQueryUnit->RecordCount(), 0);
        w->Close();
    }

    // 保存 stores the items as the grid shows them: what was typed is let go
    // as stored, so reading the items again asks nothing of it.
    void theItemsSavedAreNotAskedOfAgain()
    {
        ScriptedMessages msgs;
        auto* w = NewForm<TfrmGZXMSZ>();
        w->show();
        w->BarAdd->trigger();
        QCOMPARE(w->ADOQueryItem->RecordCount(), 50);
        QVERIFY(w->cxGridItem->SetCellText(1, w->cxGridItem->ColumnByField(QStringLiteral("itemname")), QStringLiteral("岗位津贴")));
        QVERIFY(w->cxGridItem->HasHeldEdits());
        TakeGridDrops();
        msgs.clear();
        msgs.answer(IDNO);
        w->BarSave->trigger();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(text(QStringLiteral("select itemname from D_WageItem where orderid=2")), QStringLiteral("岗位津贴"));
        QVERIFY(!w->cxGridItem->HasHeldEdits());
        const QList<GridDrop> drops = TakeGridDrops();
        QCOMPARE(drops.size(), 1);
        QCOMPARE(drops.first().reason, QStringLiteral("stored by the window"));
        QCOMPARE(w->cxGridItem->DisplayText(1, w->cxGridItem->ColumnByField(QStringLiteral("itemname"))), QStringLiteral("岗位津贴"));
        msgs.clear();
        w->LoadUnitParams();
        QCOMPARE(msgs.count(), 0);
        w->Close();
    }
};

CORVANE_TEST_MAIN(TestGzXmsz)
#include "test_gz_xmsz.moc"
