// The change query and the insured-person browser, headless: the operator's
// kinds only, a bound condition finds its rows, and a message when there is
// nothing to act on.
#include "change_fixture.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "insurance/windows/insure_prs_change_search.h"
#include "insurance/windows/prs_insure_search.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace changefix;

class TestChangeQueryWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        kind(QStringLiteral("A02"), QStringLiteral("养老保险"), QStringLiteral("基数"));
        unit(QStringLiteral("U1"));
        person(QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("U1"), QStringLiteral("110101199001011237"));
        person(QStringLiteral("P2"), QStringLiteral("张三丰"), QStringLiteral("U1"), QStringLiteral("220101198001011111"));
        person(QStringLiteral("P3"), QStringLiteral("李四"), QStringLiteral("U1"), QStringLiteral("330101198001011111"));
    }
    void cleanup() { db.reset(); }

    // Only the operator's kinds are offered; the typed name is matched
    // literally; the clicked row shows its person.
    void theChangeQueryFindsTheRowsOfItsConditions()
    {
        Row r;
        r.month = "202403";
        for (const char* prs : {"P1", "P2", "P3"}) {
            r.prsId = prs;
            change("A02", r);
        }
        operatorIs("s1", false, "011111");   // no A01
        ScriptedMessages msgs;
        TfrmInsurePrsChangeSearch w;
        w.Create();
        QVERIFY(w.rad_A[0]->isHidden());
        QVERIFY(w.rad_A[1]->isChecked());
        QCOMPARE(w.edtInsureType->text(), QString("A02"));
        QCOMPARE(w.Caption(), QString("养老保险人员变动查询"));

        w.edtprsname->setText("张三");
        w.bbSearchClick();
        QCOMPARE(w.ADOQuery->RecordCount(), 2);
        QCOMPARE(w.cxPageControl1->currentIndex(), 1);
        QVERIFY(w.cxGrid->SetCurrentRow(1));
        QCOMPARE(w.ADOPerson->Value(0, "PrsName").toString(), w.ADOQuery->Value(1, "PrsName").toString());
        QCOMPARE(w.ADOPerson->RecordCount(), 1);

        w.edtprsname->setText("张%");
        w.bbSearchClick();
        QCOMPARE(w.ADOQuery->RecordCount(), 0);
        w.pbbPrintViewClick();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QString("没有查询结果，不能打印！"));
        QCOMPARE(msgs.last().caption, QString("提示"));
    }

    // The insured persons of the picked client; the search binds its
    // conditions; a condition value that is no number is refused with a
    // message and leaves the list as it was.
    void theInsuredPersonBrowserListsAndSearches()
    {
        QVERIFY(exec("update E_UnitInfo set boolA02='1' where UnitID='U1'"));
        QVERIFY(exec("update E_UnitPerson set boolA02='1',PrsA02Code='A2-'||PrsID where PrsID in ('P1','P2')"));
        ScriptedMessages msgs;
        TfrmPrsInsureSearch w;
        w.Create();
        w.show();
        QCOMPARE(w.Kind(), QString("A01"));   // the first kind by its code
        w.cmbInsureName->setCurrentIndex(w.cmbInsureCode->findText("A02"));
        QCOMPARE(w.cmbInsureName->currentText(), QString("养老保险"));
        QCOMPARE(w.Kind(), QString("A02"));
        QCOMPARE(w.ADOUnit->RecordCount(), 1);
        QCOMPARE(w.ADOQuery->RecordCount(), 2);   // insured only
        w.chkOnly1->setChecked(false);
        QCOMPARE(w.ADOQuery->RecordCount(), 3);

        w.edtPrsName->setText("三丰");
        w.btnSearchClick();
        QCOMPARE(w.ADOQuery->RecordCount(), 1);
        QCOMPARE(w.ADOQuery->Value(0, "PrsInsureCode").toString(), QString("A2-P2"));

        const int field = w.FrameSingleSearch1->cboField1->findText("工龄");
        QVERIFY(field >= 0);
        w.FrameSingleSearch1->cboField1->setCurrentIndex(field);
        w.FrameSingleSearch1->edtValue1->setText("0 or 1=1");
        w.edtPrsName->clear();
        w.btnSearchClick();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QString("查询值必须是数字！请重新输入"));
        QCOMPARE(w.ADOQuery->RecordCount(), 1);
        w.close();
    }
};

CORVANE_TEST_MAIN(TestChangeQueryWindows)
#include "test_change_query_windows.moc"
