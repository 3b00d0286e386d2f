/*
 * Tests the insurance dictionaries at two levels: SaveInsureDictRow called directly with a set of
 * values, and the list windows with their edit dialog driven as a user would. For the windows,
 * SetDialogRunner installs a function that receives the dialog, fills its fields and returns the
 * dialog result, while ScriptedMessages records the messages and supplies answers. What counts in
 * the end is what the tables hold, so most checks read the database after the action. The runner
 * must be in place before the add or edit action is triggered.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/insurance_dicts.h"
#include "insurance/windows/insure_dict_windows.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
QString value(const QString& sql, const SqlParams& params = {})
{
    return GetFieldValue(sql, params, QStringLiteral("<none>"));
}

// The kind and the sub-type name are what the tests vary; together they decide whether a row is a
// duplicate. The other values are fixed filler.
TRecordValues subType(const QString& kind, const QString& name)
{
    return {{QStringLiteral("InsureID"), kind}, {QStringLiteral("InsureName"), QStringLiteral("养老保险")},
            {QStringLiteral("InsureSubName"), name}, {QStringLiteral("TheBasic"), QStringLiteral("3000")}};
}

void chooseKind(TfrmInsureDictMainten* dlg, const QString& kind)
{
    // Goes through the name box because the code box is disabled for the user. It relies on both
    // boxes holding the kinds in the same order; an unknown kind gives index -1 and so selects
    // nothing.
    dlg->cmbInsureName->setCurrentIndex(dlg->cmbInsureID->findText(kind));
}
}  // namespace

class TestInsureDicts : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup()
    {
        // The runners capture locals of the test by reference. Dropping the last one here also
        // covers a test that stopped early at a failed check.
        SetDialogRunner({});
        db.reset();
    }

    void renamedSubTypeCarriesToRateNamesPersonsAndClients()
    {
        // An empty last argument inserts a row; an ID, as used further down, changes the row it
        // names.
        QCOMPARE(int(SaveInsureDictRow(SubTypeDict(), subType("A01", "城镇"), QString())), int(DictSaveOutcome::Saved));
        QCOMPARE(int(SaveInsureDictRow(SubTypeDict(), subType("A01", "农村"), QString())), int(DictSaveOutcome::Saved));
        // 城镇 is also stored under A02, for the rate name and for the person, so the rename can be
        // shown to stay within A01.
        QVERIFY(ExecSQLCmd("insert into D_InsureSubTypeName (InsureID,InsureSubName,InsureBILIName) values "
                           "('A01','城镇','标准'),('A02','城镇','公积金标准')"));
        QVERIFY(SetupExec("insert into E_UnitPerson (PrsID,A01SubType,A02SubType) values ('P1','城镇','城镇')"));
        QVERIFY(ExecSQLCmd("insert into E_UnitInfo (UnitID,A01SubType) values ('U1','城镇')"));
        // Looked up before the rename, while the old name still finds the row.
        const QString id = value("select ID from D_InsureSubType where InsureSubName='城镇'");

        // a name the kind already has is refused, nothing changes
        QCOMPARE(int(SaveInsureDictRow(SubTypeDict(), subType("A01", "农村"), id)), int(DictSaveOutcome::Duplicate));
        QCOMPARE(value("select A01SubType from E_UnitPerson"), QStringLiteral("城镇"));

        // One save has to change four places: the dictionary row, the rate names, the persons and
        // the clients. The last three hold the sub-type by its name, so they would otherwise point
        // to a name that no longer exists.
        QCOMPARE(int(SaveInsureDictRow(SubTypeDict(), subType("A01", "城镇职工"), id)), int(DictSaveOutcome::Saved));
        QCOMPARE(value("select InsureSubName from D_InsureSubTypeName where InsureID='A01'"), QStringLiteral("城镇职工"));
        QCOMPARE(value("select InsureSubName from D_InsureSubTypeName where InsureID='A02'"), QStringLiteral("城镇"));
        QCOMPARE(value("select A01SubType from E_UnitPerson"), QStringLiteral("城镇职工"));
        QCOMPARE(value("select A02SubType from E_UnitPerson"), QStringLiteral("城镇"));
        QCOMPARE(value("select A01SubType from E_UnitInfo"), QStringLiteral("城镇职工"));
    }

    void requiredValuesAndDuplicateCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("chargeBy");
        QTest::addColumn<int>("outcome");
        // 02 is already in the table, but under A02. Codes need to be unique within a kind, so A01
        // may still take it.
        QTest::newRow("new code") << "02" << "admin" << int(DictSaveOutcome::Saved);
        QTest::newRow("code of the kind") << "01" << "admin" << int(DictSaveOutcome::Duplicate);
        // A code of nothing but spaces counts as missing.
        QTest::newRow("blank code") << " " << "admin" << int(DictSaveOutcome::Missing);
        QTest::newRow("no specialist") << "03" << "" << int(DictSaveOutcome::Missing);
    }
    void requiredValuesAndDuplicateCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, chargeBy);
        QFETCH(int, outcome);
        QVERIFY(ExecSQLCmd("insert into D_InsureTypeCode (InsureID,InsureName,UnitInsureCode) values ('A01','养老保险','01'),"
                           "('A02','公积金','02')"));
        const TRecordValues v{{"InsureID", "A01"}, {"InsureName", "养老保险"}, {"UnitInsureCode", code}, {"ChargeBy", chargeBy}};
        QCOMPARE(int(SaveInsureDictRow(TypeCodeDict(), v, QString())), outcome);
    }

    void codeListsCompareExactly()
    {
        QVERIFY(RateNameHasCode("101/02", "101"));
        // 01 is the tail of 101, so a plain substring search would wrongly find it.
        QVERIFY(!RateNameHasCode("101/02", "01"));
        QVERIFY(!RateNameHasCode("", "01"));
        // The pieces are trimmed, the empty one between the two slashes is dropped, and the second
        // 01 is left out as a repeat.
        QCOMPARE(SplitUnitCodes(" 01 /101//01"), QStringList({"01", "101"}));
    }

    // The rate-name dialog: a row stored for "101" shows only 101 ticked;
    // an insert keeps kind, sub-type and codes and clears the rest.
    void rateNameDialogTicksExactCodes()
    {
        ScriptedMessages msgs;
        // The codes are chosen so that one contains the other: with a substring comparison both
        // would be ticked for the row stored as 101.
        QVERIFY(ExecSQLCmd("insert into D_InsureTypeCode (InsureID,InsureName,UnitInsureCode) values "
                           "('A01','养老保险','01'),('A01','养老保险','101')"));
        QCOMPARE(int(SaveInsureDictRow(SubTypeDict(), subType("A01", "城镇"), QString())), int(DictSaveOutcome::Saved));
        QVERIFY(ExecSQLCmd("insert into D_InsureSubTypeName (InsureID,InsureName,InsureSubName,InsureBILIName,UnitInsureCode) "
                           "values ('A01','养老保险','城镇','标准','101')"));
        auto* list = NewForm<TfrmInsureSubTypeBiLi>();
        list->show();
        QCOMPARE(list->ADOQuery->RecordCount(), 1);

        QStringList ticked;
        // Just looks at the dialog and cancels it, so the stored row is unchanged for the second
        // half of the test.
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmInsureDictMainten*>(d);
            auto* codes = qobject_cast<QListWidget*>(dlg->Field("lstUnitInsureCode"));
            for (int i = 0; i < codes->count(); ++i)
                if (codes->item(i)->checkState() == Qt::Checked)
                    ticked << codes->item(i)->text();
            return int(QDialog::Rejected);
        });
        // The edit action works on the current row, so the row has to be selected first.
        list->cxGrid->SetCurrentRow(0);
        list->bbEdit->trigger();
        QCOMPARE(ticked, QStringList({"101"}));

        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmInsureDictMainten*>(d);
            // This click produces the one message counted below; the later, complete save adds
            // none.
            dlg->bbOK->click();   // nothing chosen
            // The kind comes first because the sub-type and code lists are filled from it and are
            // empty until then.
            chooseKind(dlg, "A01");
            qobject_cast<QComboBox*>(dlg->Field("cmbInsureSubName"))->setCurrentText("城镇");
            auto* codes = qobject_cast<QListWidget*>(dlg->Field("lstUnitInsureCode"));
            codes->item(0)->setCheckState(Qt::Checked);   // "01"
            qobject_cast<QLineEdit*>(dlg->Field("edtInsureBILIName"))->setText("优惠");
            qobject_cast<QLineEdit*>(dlg->Field("edtUnitRate"))->setText("16");
            dlg->bbOK->click();
            // clear-and-stay: the kind, sub-type and codes stay
            ticked = {dlg->cmbInsureID->currentText(), qobject_cast<QLineEdit*>(dlg->Field("edtInsureBILIName"))->text(),
                      qobject_cast<QComboBox*>(dlg->Field("cmbInsureSubName"))->currentText()};
            // Rejected on purpose: the row was saved while the dialog stayed open, and the list
            // must show it even though the dialog ends as cancelled.
            return int(QDialog::Rejected);
        });
        list->bbAdd->trigger();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("各参数不能为空!"));
        QCOMPARE(ticked, QStringList({"A01", "", "城镇"}));
        QCOMPARE(value("select UnitInsureCode from D_InsureSubTypeName where InsureBILIName='优惠'"), QStringLiteral("01"));
        // The person's rate was never typed; an empty rate is stored as 0.
        QCOMPARE(value("select PrsRate from D_InsureSubTypeName where InsureBILIName='优惠'").toDouble(), 0.0);
        QCOMPARE(list->ADOQuery->RecordCount(), 2);   // refreshed
        list->Close();
    }

    // A refused write keeps the dialog open with what was typed.
    void refusedCodeKeepsTheDialogOpen()
    {
        ScriptedMessages msgs;
        QVERIFY(ExecSQLCmd("insert into D_InsureTypeCode (InsureID,InsureName,UnitInsureCode,ChargeBy,boolLock) values "
                           "('A01','养老保险','01','admin','1'),('A01','养老保险','02','admin','0')"));
        auto* list = NewForm<TfrmInsureTypeCode>();
        list->show();
        QString kept;
        int result = -1;
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmInsureDictMainten*>(d);
            // Row 0 holds 01, and 02 belongs to the second row of the same kind, so this save is
            // refused.
            qobject_cast<QLineEdit*>(dlg->Field("edtUnitInsureCode"))->setText("02");
            dlg->bbOK->click();
            kept = qobject_cast<QLineEdit*>(dlg->Field("edtUnitInsureCode"))->text();
            // Read while the dialog is still open. A refused save must not have accepted it, so
            // the result is still Rejected.
            result = dlg->result();
            qobject_cast<QLineEdit*>(dlg->Field("edtUnitInsureCode"))->setText("03");
            dlg->bbOK->click();
            // Passes on the real outcome of the second click, so the list sees the same result as
            // after a normal run of the dialog.
            return dlg->result();
        });
        list->cxGrid->SetCurrentRow(0);
        list->bbEdit->trigger();
        QCOMPARE(msgs.shown().front().text, QStringLiteral("该险种已有此保险号！"));
        QCOMPARE(kept, QStringLiteral("02"));
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(value("select boolLock from D_InsureTypeCode where UnitInsureCode='03'"), QStringLiteral("1"));   // lock kept
        list->Close();
    }

    // Grid edits wait for 保存; closing drops them without a question.
    void gridEditsWaitForSave()
    {
        ScriptedMessages msgs;
        QCOMPARE(int(SaveInsureDictRow(SubTypeDict(), subType("A01", "城镇"), QString())), int(DictSaveOutcome::Saved));
        auto* list = NewForm<TfrmInsureSubTypeSet>();
        list->show();
        QVERIFY(list->cxGrid->SetCellText(0, list->cxGrid->ColumnByField("TopBasic"), "21000"));
        // a text that is no number is held as typed (for the save to refuse by name)
        QVERIFY(list->cxGrid->SetCellText(0, list->cxGrid->ColumnByField("LowBasic"), "abc"));
        QCOMPARE(list->cxGrid->DisplayText(0, list->cxGrid->ColumnByField("LowBasic")), QStringLiteral("abc"));
        // Emptied again so that the save below is not refused because of abc.
        QVERIFY(list->cxGrid->SetCellText(0, list->cxGrid->ColumnByField("LowBasic"), ""));
        // TopBasic is still NULL in the table, which coalesce turns into -1: the 21000 exists in
        // the grid alone.
        QCOMPARE(value("select coalesce(TopBasic,-1) from D_InsureSubType").toDouble(), -1.0);
        // The answer has to be queued before the save, which asks for confirmation. The count of 1
        // at the end shows that closing with an unsaved 2500 asked nothing.
        msgs.answer(IDYES);
        list->bbSave->trigger();
        QCOMPARE(value("select TopBasic from D_InsureSubType").toDouble(), 21000.0);
        QVERIFY(list->cxGrid->SetCellText(0, list->cxGrid->ColumnByField("LowBasic"), "2500"));
        list->Close();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(value("select coalesce(LowBasic,-1) from D_InsureSubType").toDouble(), -1.0);
    }

    // The rate-name dialog: the kind's name with its code beside it, the
    // rates with their "%", and the sub-types and codes of the chosen kind.
    void rateNameDialogFollowsTheKind()
    {
        QVERIFY(ExecSQLCmd("insert into D_InsureTypeCode (InsureID,InsureName,UnitInsureCode) values "
                           "('A01','养老保险','01'),('A02','医疗保险','77')"));
        QCOMPARE(int(SaveInsureDictRow(SubTypeDict(), subType("A01", "城镇"), QString())), int(DictSaveOutcome::Saved));
        // The list window is created but not shown; it is needed for the description from which
        // the dialog builds its fields.
        TfrmInsureSubTypeBiLi list;
        list.Create();
        TfrmInsureDictMainten dlg(list.DictDescription());
        dlg.Create();
        QVERIFY(!dlg.cmbInsureID->isEnabled());
        QCOMPARE(dlg.cmbInsureID->parentWidget(), dlg.cmbInsureName->parentWidget());
        int percents = 0;
        for (QLabel* l : dlg.findChildren<QLabel*>())
            percents += l->text() == QStringLiteral("%");
        QCOMPARE(percents, 2);
        auto* sub = qobject_cast<QComboBox*>(dlg.Field("cmbInsureSubName"));
        auto* codes = qobject_cast<QListWidget*>(dlg.Field("lstUnitInsureCode"));
        // Until a kind is chosen both lists stay empty, so nothing from another kind can be
        // picked.
        QCOMPARE(sub->count(), 0);
        QCOMPARE(codes->count(), 0);
        chooseKind(&dlg, "A01");
        QCOMPARE(dlg.cmbInsureID->currentText(), QStringLiteral("A01"));
        QCOMPARE(sub->itemText(0), QStringLiteral("城镇"));
        // One entry, because 77 belongs to A02.
        QCOMPARE(codes->count(), 1);
        QCOMPARE(codes->item(0)->text(), QStringLiteral("01"));
        // Runs when the variable names a folder, and saves a picture of the dialog there. The
        // checks above do not depend on it.
        if (const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS"); !folder.isEmpty()) {
            dlg.show();
            dlg.grab().save(folder + QStringLiteral("/insure-rate-name.png"));
        }
    }
};

CORVANE_TEST_MAIN(TestInsureDicts)
#include "test_insure_dicts.moc"
