/*
 * Tests renaming an insurance kind in the TfrmInsureSet window and the spread of the new name into
 * other tables that hold it. The window tests type into the grid, script the message box answers
 * before the action that asks, then trigger save or close. They read the results back by SQL, so
 * they check what was stored and not what the window displays. The grid's held edits are the state
 * they watch: these go after a successful save or a No, and stay after a refusal, a failure or a
 * Cancel.
 */
#include "forms/grid/query_dataset.h"
#include "foundation/schema.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/insurance_kinds.h"
#include "insurance/windows/insure_set.h"
#include "test_support.h"

#include <QAction>

namespace {
// The fallback text equals none of the expected values, so a query that ends in the fallback fails
// its comparison instead of passing as an empty string.
QString value(const QString& sql, const SqlParams& params = {})
{
    return GetFieldValue(sql, params, QStringLiteral("<none>"));
}

// Tables a rename spread may list before their own area declares them.
const QStringList kDeclaredLater{};

// The last spread statement of kind A01 fails: a column map row whose
// trigger refuses the rewrite of A01Fixed.
void plantFailingImportMap(bool postgres)
{
    // The Chinese name contains the old name 养老保险, which gives the rename something to rewrite in
    // this row. The trigger below fires on update only and objects only to A01Fixed, so earlier
    // statements of the spread get through first.
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysImportPara (d_cfield,d_efield) values (?,?)"),
                       {QStringLiteral("养老保险大病保险"), QStringLiteral("A01Fixed")}));
    // PostgreSQL needs a trigger function that raises an exception, while the other branch can
    // abort inside the trigger body itself.
    if (postgres) {
        QVERIFY(ExecSQLCmd(QStringLiteral("create function refuse_fixed() returns trigger as $$ begin "
                                          "if new.d_efield = 'A01Fixed' then raise exception 'refused'; end if; "
                                          "return new; end $$ language plpgsql")));
        QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_fixed before update on A_SysImportPara "
                                          "for each row execute function refuse_fixed()")));
    } else {
        QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_fixed before update on A_SysImportPara "
                                          "when new.d_efield = 'A01Fixed' begin select raise(abort, 'refused'); end")));
    }
}
}  // namespace

class TestInsureKinds : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    TfrmInsureSet* openWindow()
    {
        auto* w = NewForm<TfrmInsureSet>();
        w->show();
        return w;
    }
    // Types a new name for A01 into the grid (held until 保存).
    void renameA01(TfrmInsureSet* w, const QString& name)
    {
        // Locate gives a row index, and a negative one means A01 is not in the list. The edit only
        // reaches the grid here; nothing is written until the test saves or closes.
        const int row = w->ADOQuery->Locate(QStringLiteral("InsureID"), QStringLiteral("A01"));
        QVERIFY(row >= 0);
        QVERIFY(w->cxGrid->SetCellText(row, w->cxGrid->ColumnByField(QStringLiteral("InsureName")), name));
    }

private Q_SLOTS:
    // Runs before each test function. The tests read A01 and A02 in D_InsureType without adding
    // them, so those rows have to come with TestDatabase; only the dependent rows are added here,
    // all with the old name.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubType (InsureID,InsureName,InsureSubName) values ('A01','养老保险','城镇')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubTypeName (InsureID,InsureName,InsureSubName,InsureBILIName) "
                                          "values ('A01','养老保险','城镇','标准')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureTypeCode (InsureID,InsureName,UnitInsureCode) values ('A01','养老保险','01')")));
    }
    void cleanup() { db.reset(); }

    void everySpreadTableIsDeclaredOrAwaited()
    {
        // Pins the number of spread statements, so adding or dropping one has to be a deliberate
        // change here too. With kDeclaredLater empty, each table of the spread must already be
        // declared in the schema.
        QCOMPARE(int(KindRenameSpread().size()), 24);
        for (const QString& t : KindRenameTables())
            QVERIFY2(schema::Declared().find(t) || kDeclaredLater.contains(t), qPrintable(t));
    }

    void renameOnSaveCarriesTheNewName()
    {
        ScriptedMessages msgs;
        msgs.answer(IDYES);
        auto* w = openWindow();
        renameA01(w, QStringLiteral("城镇养老保险"));
        w->bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("确认保存？"));
        const QString name = QStringLiteral("城镇养老保险");
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureType where InsureID='A01'")), name);
        // Only the name part of the mapped text changes: 养老保险参保标志 becomes 城镇养老保险参保标志. The new name
        // contains the old one, so a replacement applied twice would show up as a doubled 城镇.
        QCOMPARE(value(QStringLiteral("select d_cfield from A_SysImportPara where d_efield='boolA01' and Opr_Code is null")),
                 name + QStringLiteral("参保标志"));
        // The kind can have several rows here. By code point 养 sorts before 城, so under that order
        // min() would bring up a row left with the old name.
        QCOMPARE(value(QStringLiteral("select min(InsureName) from D_InsureTypeState where InsureID='A01'")), name);
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureSubType where InsureID='A01'")), name);
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureSubTypeName where InsureID='A01'")), name);
        QCOMPARE(value(QStringLiteral("select AMName from A_Module where AMCODE='0201'")), name);
        QCOMPARE(value(QStringLiteral("select d_cfield from D_SQL_Field where d_efield='boolA01'")),
                 QStringLiteral("城镇养老保险参保标志"));
        // This table is outside the spread: its row keeps the old name even after a successful
        // rename.
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureTypeCode where InsureID='A01'")), QStringLiteral("养老保险"));
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureSubType where InsureID='A01'")), name);
        QVERIFY(!w->cxGrid->HasHeldEdits());
        w->Close();
    }

    void anEmptyNameIsRefused()
    {
        ScriptedMessages msgs;
        msgs.answer(IDYES);
        auto* w = openWindow();
        // Two blanks, not an empty string: a name made of spaces counts as empty.
        renameA01(w, QStringLiteral("  "));
        w->bbSave->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("保险名称不能为空！"));
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureType where InsureID='A01'")), QStringLiteral("养老保险"));
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureSubType where InsureID='A01'")), QStringLiteral("养老保险"));
        QVERIFY(w->cxGrid->HasHeldEdits());
        // The refused edit is still held, so closing asks about it; No lets the window go without
        // writing.
        msgs.answer(IDNO);
        w->Close();
    }

    void failingLastStatementChangesNothing()
    {
        plantFailingImportMap(db->isPostgres());
        ScriptedMessages msgs;
        msgs.answer(IDYES);
        auto* w = openWindow();
        renameA01(w, QStringLiteral("城镇养老保险"));
        w->bbSave->trigger();
        // The exact error text depends on the database, so only the number of messages is checked.
        QVERIFY(msgs.count() >= 2);   // the question, then the error
        // These tables belong to the same save as the refused row. Finding the old name in them
        // shows that the statements which had already succeeded were rolled back with the failing
        // one.
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureType where InsureID='A01'")), QStringLiteral("养老保险"));
        QCOMPARE(value(QStringLiteral("select min(InsureName) from D_InsureTypeState where InsureID='A01'")), QStringLiteral("养老保险"));
        QCOMPARE(value(QStringLiteral("select AMName from A_Module where AMCODE='0201'")), QStringLiteral("养老保险"));
        QCOMPARE(value(QStringLiteral("select d_cfield from D_SQL_Field where d_efield='boolA01'")), QStringLiteral("养老保险参保标志"));
        QVERIFY(w->cxGrid->HasHeldEdits());   // still pending
        msgs.answer(IDNO);
        w->Close();
    }

    // A flag alone writes the row and spreads nothing; the close question's
    // Yes writes the pending rename with its spread.
    void closeQuestionSavesLikeSave()
    {
        ScriptedMessages msgs;
        auto* w = openWindow();
        const int row = w->ADOQuery->Locate(QStringLiteral("InsureID"), QStringLiteral("A02"));
        QVERIFY(w->cxGrid->SetTicked(row, true, w->cxGrid->ColumnByField(QStringLiteral("MoreToOne"))));
        // The first save is answered and finished before the rename, so the close question below
        // concerns the rename alone.
        msgs.answer(IDYES);
        w->bbSave->trigger();
        QCOMPARE(value(QStringLiteral("select MoreToOne from D_InsureType where InsureID='A02'")), QStringLiteral("1"));

        renameA01(w, QStringLiteral("城镇养老保险"));
        msgs.answer(IDYES);
        // close() returns true only if the window accepted the closing, which here requires the
        // pending save to have succeeded.
        QVERIFY(w->close());
        QCOMPARE(msgs.last().text, QStringLiteral("更改未保存，是否保存？"));
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureType where InsureID='A01'")), QStringLiteral("城镇养老保险"));
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureSubType where InsureID='A01'")), QStringLiteral("城镇养老保险"));
    }

    void noAnswerDiscardsAndCancelKeeps()
    {
        ScriptedMessages msgs;
        auto* w = openWindow();
        w->bbSave->trigger();
        QCOMPARE(msgs.count(), 0);   // nothing pending: nothing asked
        renameA01(w, QStringLiteral("新名"));
        // Cancel leaves the edit held, so the same rename is still there for the No that follows.
        // After the No nothing is held, and the final Close needs no scripted answer.
        msgs.answer(IDCANCEL);
        w->bbSave->trigger();
        QVERIFY(w->cxGrid->HasHeldEdits());
        msgs.answer(IDNO);
        w->bbSave->trigger();
        QVERIFY(!w->cxGrid->HasHeldEdits());
        QCOMPARE(value(QStringLiteral("select InsureName from D_InsureType where InsureID='A01'")), QStringLiteral("养老保险"));
        w->Close();
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
CORVANE_TEST_MAIN(TestInsureKinds)
#include "test_insure_kinds.moc"
