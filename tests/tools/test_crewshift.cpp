/*
 * Runs the change register's logic against a fresh test database and reads the change tables back
 * with SQL to check what was stored. Each test starts from the same four seeded persons, calls the
 * adding, editing, deleting or carrying functions for month 202503, and compares rows through
 * small readers that turn one value into an int, text or two-decimal string. Row writers that
 * expect a surrounding step get one from asAStep, which takes the locks in a fixed order inside
 * one transaction. Tests with a _data twin run once per table row, each time on a newly seeded
 * database.
 */
#include "foundation/decimal.h"
#include "accounts/logic/ledger_rows.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QSqlRecord>
#include "tools/crewshift/logic/change_register.h"

using crewshift::ChangeTab;

namespace crewshift_test {

// A null value also reads as 0 here, so a test that must tell null from 0 has to ask GetValue
// itself.
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }
// Amounts are compared as text with two decimals, so 5000 and 5000.0 from different engines both
// read as "5000.00".
QString money(const QString& sql, const SqlParams& p = {}) { return MoneyFromVariant(GetValue(sql, p)).toString(2); }
// A failing QVERIFY2 leaves only this function: the calling test is marked as failed but carries
// on with its next line.
void run(const QString& sql, const SqlParams& p = {}) { QVERIFY2(SetupExec(sql, p), qPrintable(sql)); }

// Row writers run as the steps that call them: in one transaction that holds
// the lists of the clients and then the month's change rows.
template <typename Write>
bool asAStep(const QString& month, Write&& write)
{
    // The guard is opened before any lock is taken, so the locks and the rows written under them
    // belong to the same transaction.
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    QStringList clients;
    // The keys of all clients are collected, not just those of the persons written, because a
    // writer may be handed persons of several clients.
    QSqlQuery q(Connection());
    if (!tx.started() || !OpenQuery(q, QStringLiteral("select UnitID from E_UnitInfo"), {}))
        return false;
    while (q.next())
        clients << ledger::ClientListsKey(q.value(0).toString());
    // The order is the rule here: client lists first, then the month, then the write. The short
    // circuit means that write() does not run unless both locks were obtained, and a false from
    // any of the three undoes the whole step.
    if (!LockSteps(clients) || !LockStep(crewshift::ChangeMonthLock(month)) || !write()) {
        tx.rollback();
        return false;
    }
    return tx.commit();
}

// Client U0815 and its persons: P1 insured in A02 and A05, P2 and P3 not
// insured in A03 (P2 without a sub-type), P4 of another client, insured in A02.
void seedPersons()
{
    // U0815 is in the charge of operator 007 and U0900 of 008; unit_list_scope depends on that
    // split.
    run("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,ChargeBy) values "
        "('U0815','甲公司','正常',2,'007'),('U0900','乙公司','正常',2,'008')");
    // P2 and P3 both carry the unit code C3 for A03, so the missing sub-type and figures are what
    // set P2 apart. P1 has different values in A02 and A05 (rate 12 against 1.2, fixed 0 against
    // 3.5), which shows whether a row took its figures from the right kind.
    run("insert into E_UnitPerson (PrsID,PrsName,Sex,PrsCode,UnitID,UnitName,SubUnitName,PrsState,PrsIntState,"
        "boolA02,A02SubType,A02Basic,A02UnitRate,A02PrsRate,A02Fixed,"
        "boolA05,A05SubType,A05Basic,A05UnitRate,A05PrsRate,A05Fixed,"
        "boolA03,UnitA03Code,A03SubType,A03Basic,A03UnitRate,A03PrsRate) values "
        "('P1','李明','男','110101199001011234','U0815','甲公司','一部','在职',2,"
        " '1','市直',5000,12,8,0,'1','工伤一类',5000,1.2,0,3.5,'0',null,null,null,null,null),"
        "('P2','王芳','女','110101199202021234','U0815','甲公司','','在职',2,"
        " '0',null,null,null,null,null,'0',null,null,null,null,null,'0','C3',null,null,null,null),"
        "('P3','赵强','男','110101199303031234','U0815','甲公司','','在职',2,"
        " '0',null,null,null,null,null,'0',null,null,null,null,null,'0','C3','失业',4000,0.7,0.3),"
        "('P4','钱七','男','110101199404041234','U0900','乙公司','','在职',2,"
        " '1','市直',6000,12,8,0,'0',null,null,null,null,null,'0',null,null,null,null,null)");
}

int rows(const QString& table, const QString& cond = QString(), const SqlParams& p = {})
{
    // The condition is glued on after the month test, so it must begin with " and". It is appended
    // after arg() has filled in the table name, so a percent sign in it is left alone. Rows of
    // other months are not counted.
    return count(QStringLiteral("select count(*) from %1 where TheMonth='202503'").arg(table) + cond, p);
}

// A statement that fails for one person and kind, on either engine.
void failInsertFor(const QString& prsId, const QString& kind)
{
    // SQLite cannot add a check constraint to an existing table, hence the trigger there. On both
    // engines a row whose InsureType is null passes, since the comparison is then neither true nor
    // false; only the row of exactly this person and kind fails.
    if (IsPostgres())
        run(QStringLiteral("alter table B_WagePrsChange add constraint crew_fail check (not (PrsID='%1' and InsureType='%2'))")
                .arg(prsId, kind));
    else
        run(QStringLiteral("create trigger crew_fail before insert on B_WagePrsChange when new.PrsID='%1' and "
                           "new.InsureType='%2' begin select raise(abort,'injected'); end")
                .arg(prsId, kind));
}

}  // namespace crewshift_test

using namespace crewshift_test;

// The private slots are the tests; Qt Test calls init and cleanup around each of them, and around
// each data row of those with a _data slot. No test can therefore rely on rows that another one
// left behind.
class TestCrewshift : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private slots:
    void init()
    {
        // The database must exist before seedPersons, whose statements run on the connection it
        // provides.
        db = std::make_unique<TestDatabase>();
        seedPersons();
    }
    // Dropping the database here matters for the order: make_unique in init builds the new one
    // before the assignment would release an old one, so without this two would exist at once.
    void cleanup() { db.reset(); }

    void removal_of_a_person_registers_his_kinds_once()
    {
        // The second pass repeats the same call and must succeed without adding anything, which
        // the counts below then show.
        for (int pass = 0; pass < 2; ++pass) {
            const crewshift::AddOutcome out = crewshift::AddPicked(ChangeTab::Person, "U0815", "202503", "", {"P1"});
            QVERIFY2(out.ok, qPrintable(out.error));
        }
        // Three rows for P1: one for the person with an empty kind, one for A02 and one for A05,
        // the two kinds he is insured in. A second pass that wrote again would make it six.
        QCOMPARE(rows("B_WagePrsChange"), 3);
        QCOMPARE(rows("B_WagePrsChange", " and coalesce(InsureType,'')='' and ChangeType='减少' and UnitID='U0815'"), 1);
        // Name and sub-unit are copied from the person's record into the change row.
        QCOMPARE(text("select PrsName from B_WagePrsChange where coalesce(InsureType,'')=''"), QStringLiteral("李明"));
        QCOMPARE(text("select SubUnitName from B_WagePrsChange where coalesce(InsureType,'')=''"), QStringLiteral("一部"));
        QCOMPARE(text("select InsureSubType from B_WagePrsChange where InsureType='A02'"), QStringLiteral("市直"));
        QCOMPARE(money("select InsureBasic from B_WagePrsChange where InsureType='A02'"), QStringLiteral("5000.00"));
        QCOMPARE(text("select InsureSubType from B_WagePrsChange where InsureType='A05'"), QStringLiteral("工伤一类"));
        QCOMPARE(money("select InsureFixed from B_WagePrsChange where InsureType='A05'"), QStringLiteral("3.50"));
        // The rate is read through Decimal rather than the money helper, and 1.2 is shown as
        // "1.20".
        QCOMPARE(Decimal::fromVariant(GetValue("select InsureUnitRate from B_WagePrsChange where InsureType='A05'")).toString(2),
                 QStringLiteral("1.20"));
        QCOMPARE(rows("B_WagePrsChange", " and ChangeType='减少' and InsureType in ('A02','A05') and UnitID='U0815'"), 2);

        // a person of another client keeps his own client
        QVERIFY(crewshift::AddPicked(ChangeTab::Person, "U0815", "202503", "", {"P4"}).ok);
        // The call names U0815, but both rows, the person's own and the A02 one, are filed under
        // U0900, the client in P4's record.
        QCOMPARE(rows("B_WagePrsChange", " and PrsID='P4' and UnitID='U0900'"), 2);
    }

    void insure_tab_adds_removes_or_names_who_lacks_data()
    {
        // P1 insured in A02: removal; P2 no sub-type: named; P3 ready: addition
        crewshift::AddOutcome out = crewshift::AddPicked(ChangeTab::Insure, "U0815", "202503", "A02", {"P1"});
        // The caller does not say whether to add or remove: the person's current insurance in the
        // kind decides it.
        QVERIFY(out.ok && out.lacking.isEmpty());
        QCOMPARE(rows("B_WagePrsChange", " and PrsID='P1' and InsureType='A02' and ChangeType='减少'"), 1);
        out = crewshift::AddPicked(ChangeTab::Insure, "U0815", "202503", "A03", {"P3", "P2"});
        QVERIFY(out.ok);
        // A person who lacks data does not fail the call: P3 is written, ok stays true, and P2
        // comes back by name rather than by id, ready for the message text below.
        QCOMPARE(out.lacking, QStringList{QStringLiteral("王芳")});
        QCOMPARE(crewshift::LacksInsuranceText(out.lacking[0]),
                 QStringLiteral("王芳 没有指定要参保的保险库号或保险类型，请在人员台帐管理中修改后继续！"));
        QCOMPARE(rows("B_WagePrsChange", " and PrsID='P2'"), 0);
        QCOMPARE(rows("B_WagePrsChange", " and PrsID='P3' and InsureType='A03' and ChangeType='增加'"), 1);
        QCOMPARE(money("select InsureBasic from B_WagePrsChange where PrsID='P3'"), QStringLiteral("4000.00"));
        // one per-kind row per person, month and kind, whatever its change type
        run("update E_UnitPerson set boolA03='1' where PrsID='P3'");
        // With boolA03 now '1' this call would be a removal, but the addition already stored for
        // P3 in this month and kind blocks it, so the count stays at one.
        QVERIFY(crewshift::AddPicked(ChangeTab::Insure, "U0815", "202503", "A03", {"P3"}).ok);
        QCOMPARE(rows("B_WagePrsChange", " and PrsID='P3'"), 1);
    }

    void back_payments_and_base_changes()
    {
        QVERIFY(crewshift::AddPicked(ChangeTab::BackPay, "U0815", "202503", "A02", {"P1"}).ok);
        // Picking a person on this tab starts him with one back-paid month, which can be edited
        // later.
        QCOMPARE(count("select InsureBKMonth from B_WageBKChange where PrsID='P1'"), 1);
        QCOMPARE(text("select ChangeType from B_WageBKChange where PrsID='P1'"), QStringLiteral("补缴"));
        QVERIFY(crewshift::AddPicked(ChangeTab::Basic, "U0815", "202503", "A02", {"P1"}).ok);
        // Right after picking, the old and the new base are the same, both taken from the person's
        // A02 base of 5000.
        QCOMPARE(money("select FromBasic from B_WageChangeBasic where PrsID='P1'"), QStringLiteral("5000.00"));
        QCOMPARE(money("select InsureBasic from B_WageChangeBasic where PrsID='P1'"), QStringLiteral("5000.00"));
        // a person without a base of the kind changes from none to 0
        QVERIFY(crewshift::AddPicked(ChangeTab::Basic, "U0815", "202503", "A02", {"P2"}).ok);
        // The null has to be checked directly, because reading it as a number would make it look
        // like the 0 stored as the new base.
        QVERIFY(GetValue("select FromBasic from B_WageChangeBasic where PrsID='P2'").isNull());
        QCOMPARE(money("select InsureBasic from B_WageChangeBasic where PrsID='P2'"), QStringLiteral("0.00"));

        // the writers as the import calls them: a period, a new base
        QString why;
        QVERIFY(crewshift::AddBackPayChange("202503", {"P1"}, "202411-202502", "A05", &why));
        // Both ends of the period count: November, December, January and February make 4.
        QCOMPARE(count("select InsureBKMonth from B_WageBKChange where InsureType='A05'"), 4);
        QCOMPARE(text("select InsureBKArea from B_WageBKChange where InsureType='A05'"), QStringLiteral("202411-202502"));
        // The dash makes "2024-11" look like a period, yet neither side is a six-digit month, so
        // the writer refuses it and puts the reason into why.
        QVERIFY(!crewshift::AddBackPayChange("202503", {"P3"}, "2024-11", "A03", &why));
        QCOMPARE(why, crewshift::kBadPeriod);
        // P1 already has a base change for A02 in this month; A05 is another kind, so it gets a
        // row of its own. The old base comes from the person's record, the new one from the
        // argument.
        QVERIFY(crewshift::AddBasicChange("202503", {"P1"}, Decimal::fromString("5600"), "A05", &why));
        QCOMPARE(money("select FromBasic from B_WageChangeBasic where InsureType='A05'"), QStringLiteral("5000.00"));
        QCOMPARE(money("select InsureBasic from B_WageChangeBasic where InsureType='A05'"), QStringLiteral("5600.00"));
        // a kind outside the six is refused before any statement
        QVERIFY(!crewshift::AddInsureChange("202503", {"P1"}, "增加", "A07;drop", &why));
    }

    void periods_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("valid");
        // Only the from-to form yields a month count. An empty period and a single month are valid
        // too but leave the count unset.
        QTest::addColumn<int>("months");   // 0: none
        QTest::newRow("empty") << "" << true << 0;
        QTest::newRow("one month") << "202502" << true << 0;
        QTest::newRow("a period") << "202411-202502" << true << 4;
        // Equal ends are a valid period of one month, while a start after the end is refused.
        QTest::newRow("one month as a period") << "202502-202502" << true << 1;
        QTest::newRow("dashed month") << "2024-11" << false << 0;
        QTest::newRow("reversed") << "202502-202411" << false << 0;
        QTest::newRow("month 13") << "202413-202502" << false << 0;
        QTest::newRow("open end") << "202411-" << false << 0;
    }
    void periods()
    {
        QFETCH(QString, period);
        QFETCH(bool, valid);
        QFETCH(int, months);
        std::optional<int> m;
        QCOMPARE(crewshift::ParsePeriod(period, &m), valid);
        // value_or folds an unset count into the 0 of the table, so refused periods and valid ones
        // without a count compare alike here; the valid column tells them apart.
        QCOMPARE(m.value_or(0), months);
    }

    void edits_keep_to_the_rules()
    {
        QVERIFY(crewshift::AddPicked(ChangeTab::BackPay, "U0815", "202503", "A02", {"P1"}).ok);
        // No condition is needed, as the call above wrote the table's only row.
        const QString id = text("select ID from B_WageBKChange");
        QString why;
        QCOMPARE(crewshift::WriteChangeRow(ChangeTab::BackPay, id, {{"InsureBKArea", "202411-202502"}}, &why),
                 crewshift::WriteResult::Done);
        // Only the period was passed in; the number of months follows from it and is rewritten
        // along with it, from 1 to 4.
        QCOMPARE(count("select InsureBKMonth from B_WageBKChange"), 4);
        for (const char* bad : {"2024-11", "202502-202411"}) {
            // A good base is sent together with the bad period to show that an edit is stored
            // whole or not at all: the base must still be 5000.00 afterwards, not 1.00.
            QCOMPARE(crewshift::WriteChangeRow(ChangeTab::BackPay, id, {{"InsureBKArea", bad}, {"InsureBasic", "1"}}, &why),
                     crewshift::WriteResult::BadPeriod);
            QCOMPARE(text("select InsureBKArea from B_WageBKChange"), QStringLiteral("202411-202502"));
            QCOMPARE(money("select InsureBasic from B_WageBKChange"), QStringLiteral("5000.00"));
        }
        // a column outside the tab's editable ones is not written
        QCOMPARE(crewshift::WriteChangeRow(ChangeTab::BackPay, id, {{"PrsName", "改名"}, {"InsureBasic", "5100"}}, &why),
                 crewshift::WriteResult::Done);
        // The foreign column is passed over without an error: the result is Done, the base changes
        // to 5100 and the name stays.
        QCOMPARE(text("select PrsName from B_WageBKChange"), QStringLiteral("李明"));
        QCOMPARE(money("select InsureBasic from B_WageBKChange"), QStringLiteral("5100.00"));

        // a stamped row is refused
        run("update B_WageBKChange set WageListID='L1'");
        // A filled WageListID is the stamp. It blocks the edit even for a column that was editable
        // a moment ago.
        QCOMPARE(crewshift::WriteChangeRow(ChangeTab::BackPay, id, {{"InsureBasic", "1"}}, &why), crewshift::WriteResult::Stamped);
        QCOMPARE(crewshift::WriteRefusalText(crewshift::WriteResult::Stamped, {}),
                 QStringLiteral("系统中当月增减人员已经参与预算，不能修改！"));
        QCOMPARE(money("select InsureBasic from B_WageBKChange"), QStringLiteral("5100.00"));

        // a removal row on the add/remove tab is read-only
        QVERIFY(crewshift::AddPicked(ChangeTab::Insure, "U0815", "202503", "A02", {"P1"}).ok);
        const QString removal = text("select ID from B_WagePrsChange where InsureType='A02'");
        // This row has no stamp; being a removal is enough to refuse the edit. P1 is insured in
        // A02, which is why the pick above produced a removal.
        QCOMPARE(crewshift::WriteChangeRow(ChangeTab::Insure, removal, {{"InsureBasic", "1"}}, &why),
                 crewshift::WriteResult::RemovalRow);
    }

    // 保存 of the grid takes a base as the sheets do (typed digits, at most
    // two decimals) within the program's limit, and names the refused cell.
    void grid_bases_data()
    {
        // The tab travels as an int and is cast back in grid_bases.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");   // empty: stored
        for (const ChangeTab tab : {ChangeTab::BackPay, ChangeTab::Basic}) {
            // The refusal names the column by its heading, which differs between the two tabs, so
            // the expected text is built per tab.
            const QString cell = tab == ChangeTab::Basic ? QStringLiteral("调整后基数") : QStringLiteral("基数");
            const QByteArray on = tab == ChangeTab::Basic ? "基数变更: " : "保险补缴: ";
            QTest::newRow(on + "negative") << int(tab) << "-5" << cell + "“-5”不是有效的数字";
            QTest::newRow(on + "exponent") << int(tab) << "1e3" << cell + "“1e3”不是有效的数字";
            // The limit itself is already refused; the largest base accepted is 99999999.99.
            QTest::newRow(on + "at the limit") << int(tab) << "100000000" << cell + "“100000000”不能大于或等于100000000";
            QTest::newRow(on + "far above it") << int(tab) << "99999999999999"
                                               << cell + "“99999999999999”不能大于或等于100000000";
            // The blanks around the number must be trimmed before it is checked. The empty refusal
            // marks the row as one that is stored.
            QTest::newRow(on + "below the limit") << int(tab) << " 99999999.99 " << QString();
        }
    }
    void grid_bases()
    {
        QFETCH(int, tab);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        const ChangeTab t = ChangeTab(tab);
        QVERIFY(crewshift::AddPicked(t, "U0815", "202503", "A02", {"P1"}).ok);
        const QString table = crewshift::TableOf(t);
        const QString id = text("select ID from " + table);
        // Kept so that a refused value can be shown to have left the old base in place.
        const QString before = money("select InsureBasic from " + table);
        QString why;
        const crewshift::WriteResult r = crewshift::WriteChangeRow(t, id, {{"InsureBasic", value}}, &why);
        if (refusal.isEmpty()) {
            QCOMPARE(r, crewshift::WriteResult::Done);
            // Comparing with the typed text works because the accepted value in the table is
            // written with exactly two decimals.
            QCOMPARE(money("select InsureBasic from " + table), value.trimmed());
        } else {
            // A bad base is reported as Failed with its text in why, whereas a bad period has a
            // result value of its own.
            QCOMPARE(r, crewshift::WriteResult::Failed);
            QCOMPARE(why, refusal);
            QCOMPARE(money("select InsureBasic from " + table), before);
        }
    }

    void deletes_spare_stamped_rows_on_every_table_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("person") << int(ChangeTab::Person);
        QTest::newRow("insure") << int(ChangeTab::Insure);
        QTest::newRow("back pay") << int(ChangeTab::BackPay);
        QTest::newRow("basic") << int(ChangeTab::Basic);
    }
    void deletes_spare_stamped_rows_on_every_table()
    {
        QFETCH(int, tab);
        const auto t = ChangeTab(tab);
        QVERIFY(crewshift::AddPicked(t, "U0815", "202503", "A02", {"P1"}).ok);
        const QString table = crewshift::TableOf(t);
        // Picking on the person tab can write several rows for P1, so the lowest ID is taken to
        // get exactly one to work on.
        const QString id = text(QStringLiteral("select min(ID) from %1").arg(table));
        run(QStringLiteral("update %1 set WageListID='L1' where ID=?").arg(table), {id.toLongLong()});
        // The stamp is found by tab, client, month and row, and gives back the list's id.
        QCOMPARE(crewshift::StampOf(t, "U0815", "202503", id), QStringLiteral("L1"));
        QString why;
        // The same DeleteChange call is made twice, with only the stamp removed in between. It is
        // refused first and done afterwards, so the stamp alone decides.
        QCOMPARE(crewshift::DeleteChange(t, id, &why), crewshift::WriteResult::Stamped);
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where ID=?").arg(table), {id.toLongLong()}), 1);
        run(QStringLiteral("update %1 set WageListID=null where ID=?").arg(table), {id.toLongLong()});
        QCOMPARE(crewshift::DeleteChange(t, id, &why), crewshift::WriteResult::Done);
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where ID=?").arg(table), {id.toLongLong()}), 0);
    }

    void bad_input_writes_nothing_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("message");
        QTest::newRow("no unit") << "" << "202503" << crewshift::kSelectUnit;
        // Six characters are not enough, they must be digits; the next row has six digits but a
        // month of 13.
        QTest::newRow("month 2025ab") << "U0815" << "2025ab" << crewshift::kBadMonth;
        QTest::newRow("month 202513") << "U0815" << "202513" << crewshift::kBadMonth;
    }
    void bad_input_writes_nothing()
    {
        QFETCH(QString, unit);
        QFETCH(QString, month);
        QFETCH(QString, message);
        // P1 is a valid pick, so the refusal can only come from the unit or the month. CarryOver
        // below must refuse the same input with the same message.
        const crewshift::AddOutcome out = crewshift::AddPicked(ChangeTab::Person, unit, month, "", {"P1"});
        QVERIFY(!out.ok);
        QCOMPARE(out.error, message);
        const crewshift::CarryOutcome carry = crewshift::CarryOver(crewshift::CarryFrom::Unprocessed, unit, month);
        QVERIFY(!carry.ok);
        QCOMPARE(carry.error, message);
        // The whole table is counted instead of using rows(), which looks at 202503 alone and
        // would miss a row written under a bad month such as 202513.
        QCOMPARE(count("select count(*) from B_WagePrsChange"), 0);
    }

    // Each writer, as the imports call it: a person with a row of the kind in
    // the month already (under another client too) gets none, the others one,
    // and a second call writes nothing; the other kinds and months do not
    // count.
    void each_writer_keeps_one_row_per_person_kind_and_month_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        // The empty kind stands for the person's own row, the one without an insurance kind.
        QTest::newRow("person") << "B_WagePrsChange" << "";
        QTest::newRow("kind") << "B_WagePrsChange" << "A03";
        QTest::newRow("back payment") << "B_WageBKChange" << "A03";
        QTest::newRow("base") << "B_WageChangeBasic" << "A03";
    }

    void each_writer_keeps_one_row_per_person_kind_and_month()
    {
        QFETCH(QString, table);
        QFETCH(QString, kind);
        // All four writers go through one lambda, so the checks below are the same for each table.
        const auto write = [&](const QStringList& ids) {
            QString why;
            // The writer runs inside asAStep, so the locks are held while it looks for existing
            // rows and adds the missing ones.
            const bool ok = asAStep("202503", [&] {
                if (table == QLatin1String("B_WageBKChange"))
                    return crewshift::AddBackPayChange("202503", ids, "", kind, &why);
                if (table == QLatin1String("B_WageChangeBasic"))
                    return crewshift::AddBasicChange("202503", ids, std::nullopt, kind, &why);
                if (kind.isEmpty())
                    return crewshift::AddPersonChange("202503", ids, "增加", &why);
                return crewshift::AddInsureChange("202503", ids, "增加", kind, &why, crewshift::Insured::Any);
            });
            QVERIFY2(ok, qPrintable(why));
        };
        // P1's row under the other client; P2's of another kind and month
        run(QStringLiteral("insert into %1 (UnitID,TheMonth,PrsID,InsureType,ChangeType) values "
                           "('U0900','202503','P1',?,'减少'),('U0815','202503','P2','A06','增加'),"
                           "('U0815','202502','P2',?,'增加')")
                .arg(table),
            {kind, kind});
        // P2 is listed twice on purpose: a repeated id within one call must not give two rows
        // either.
        write({"P1", "P2", "P3", "P2"});
        // A second call with persons already written, in another order, must succeed and add
        // nothing.
        write({"P3", "P1"});
        const QString ofKind = QStringLiteral(" and coalesce(InsureType,'')=?");
        QCOMPARE(rows(table, ofKind + " and PrsID='P1'", {kind}), 1);
        // The row that was there before, under U0900, is the one that remains for P1.
        QCOMPARE(rows(table, ofKind + " and PrsID='P1' and UnitID='U0900'", {kind}), 1);
        // P2 does get his row: the A06 row of this month and the row of the same kind in 202502 do
        // not stand in its way.
        QCOMPARE(rows(table, ofKind + " and PrsID='P2'", {kind}), 1);
        QCOMPARE(rows(table, ofKind + " and PrsID='P3' and UnitID='U0815'", {kind}), 1);
        // Four rows in 202503: P1's and P2's A06 row from the setup, and the new ones of P2 and
        // P3. The 202502 row falls outside the count.
        QCOMPARE(rows(table), 4);
    }

    // A list given to several writers reaches the server once; another list
    // written in between does not leave the first writing the other's
    // persons (lists of more than a few persons go through the id table).
    void a_list_given_to_several_writers_writes_its_own_persons()
    {
        // The recursive query makes persons Q1 to Q80, all insured in A01 and A03, in a form both
        // engines accept.
        run("insert into E_UnitPerson (PrsID,PrsName,UnitID,PrsIntState,boolA01,boolA03) with recursive n(i) as "
            "(select 1 union all select i+1 from n where i<80) select 'Q' || i,'员工','U0815',2,'1','1' from n");
        QStringList everyone, some;
        // Q1 to Q60 go into the short list and Q61 to Q80 into the other, which the next line
        // completes to all 80.
        for (int i = 1; i <= 80; ++i)
            (i <= 60 ? some : everyone) << QStringLiteral("Q%1").arg(i);
        everyone = some + everyone;
        QString why;
        // One object is handed to several writers, so its persons must hold across the calls,
        // including after another list was used.
        const crewshift::ChangePersons all(everyone);
        // The sequence all, some, all is the point of the test. If the short list stayed in
        // effect, the A03 call would write 60 rows instead of 80.
        QVERIFY2(asAStep("202503",
                         [&] {
                             return crewshift::AddPersonChange("202503", all, "减少", &why) &&
                                    crewshift::AddInsureChange("202503", some, "减少", "A01", &why) &&
                                    crewshift::AddInsureChange("202503", all, "减少", "A03", &why);
                         }),
                 qPrintable(why));
        QCOMPARE(rows("B_WagePrsChange", " and coalesce(InsureType,'')=''"), 80);
        QCOMPARE(rows("B_WagePrsChange", " and InsureType='A01'"), 60);
        QCOMPARE(rows("B_WagePrsChange", " and InsureType='A03'"), 80);
        // again: every person has his rows
        QVERIFY2(asAStep("202503", [&] { return crewshift::AddInsureChange("202503", all, "减少", "A01", &why); }),
                 qPrintable(why));
        // The earlier call gave A01 rows to 60 persons, so this one adds the 20 that were missing.
        QCOMPARE(rows("B_WagePrsChange", " and InsureType='A01'"), 80);
        // 80 rows each for the person, A01 and A03.
        QCOMPARE(rows("B_WagePrsChange"), 240);
    }

    void a_failing_insert_undoes_the_whole_add()
    {
        // Only P1's A05 row is made to fail. The rows of P4 and P1's others are acceptable on
        // their own, so an empty table afterwards shows that they were undone and not merely never
        // tried.
        failInsertFor("P1", "A05");
        const crewshift::AddOutcome out = crewshift::AddPicked(ChangeTab::Person, "U0815", "202503", "", {"P4", "P1"});
        QVERIFY(!out.ok);
        // Only the beginning of the message is fixed here; it must tell the user that nothing was
        // changed.
        QVERIFY2(out.error.startsWith(QStringLiteral("添加失败，本次操作未做任何修改！")), qPrintable(out.error));
        QCOMPARE(count("select count(*) from B_WagePrsChange"), 0);
    }

    // ---- carry-overs ----

    void carry_overs_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("boolDo");       // null as "-"
        QTest::addColumn<QString>("boolEffect");
        QTest::addColumn<QString>("boolSubmit");
        QTest::addColumn<bool>("copied");
        // Unprocessed takes rows whose done or submitted flag is null or '0' and ignores the
        // effect flag: "done '0'" is copied although its effect is '1'.
        const int open = int(crewshift::CarryFrom::Unprocessed);
        // Unconfirmed takes rows that were done or submitted but whose effect is not '1', a null
        // effect included. A row that was never done belongs to the other mode.
        const int sent = int(crewshift::CarryFrom::Unconfirmed);
        QTest::newRow("open: never done") << open << "-" << "-" << "0" << true;
        QTest::newRow("open: done '0'") << open << "0" << "1" << "-" << true;
        QTest::newRow("open: done") << open << "1" << "0" << "1" << false;
        QTest::newRow("sent: unconfirmed") << sent << "1" << "0" << "1" << true;
        QTest::newRow("sent: effect empty") << sent << "1" << "-" << "1" << true;
        QTest::newRow("sent: confirmed") << sent << "1" << "1" << "1" << false;
        QTest::newRow("sent: never done") << sent << "-" << "-" << "0" << false;
    }
    void carry_overs()
    {
        QFETCH(int, from);
        QFETCH(QString, boolDo);
        QFETCH(QString, boolEffect);
        QFETCH(QString, boolSubmit);
        QFETCH(bool, copied);
        // A dash in the table becomes a database null, which has to be told apart from the flag
        // '0'.
        const auto flag = [](const QString& f) { return f == QLatin1String("-") ? QVariant() : QVariant(f); };
        // One addition for P3 and one removal for P1, both of kind A03 in the month before. This
        // table carries boolDo, while the two below carry boolSubmit.
        for (const char* type : {"增加", "减少"})
            run("insert into B_A03PrsChange (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,InsureSubType,"
                "WageBasic,UnitRate,PrsRate,AddDelType,boolDo,boolEffect) values ('U0815','202502',?,'男','赵强',"
                "'110101199303031234','','失业',5200,0.7,0.3,?,?,?)",
                {QString::fromUtf8(type) == QStringLiteral("增加") ? "P3" : "P1", QString::fromUtf8(type), flag(boolDo),
                 flag(boolEffect)});
        run("insert into B_A03MonthBK (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,InsureSubType,InsureBasic,UnitRate,"
            "PrsRate,InsureMonth,MonthCounts,boolSubmit,boolEffect) values ('U0815','202502','P3','男','赵强','x','失业',"
            "5200,0.7,0.3,'202410-202412',3,?,?)",
            {flag(boolSubmit), flag(boolEffect)});
        run("insert into B_A06MonthChangeBasic (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,InsureSubType,FromBasic,"
            "InsureBasic,UnitRate,PrsRate,boolSubmit,boolEffect) values ('U0815','202502','P3','男','赵强','x','',"
            "4000,4500,1,1,?,?)",
            {flag(boolSubmit), flag(boolEffect)});
        // rows of another client or month never come along
        run("insert into B_A03PrsChange (UnitID,TheMonth,PrsID,AddDelType) values ('U0900','202502','P4','增加'),"
            "('U0815','202501','P2','增加')");

        const auto mode = crewshift::CarryFrom(from);
        // Carrying over twice must leave the same rows as doing it once.
        for (int pass = 0; pass < 2; ++pass) {
            const crewshift::CarryOutcome out = crewshift::CarryOver(mode, "U0815", "202503");
            QVERIFY2(out.ok, qPrintable(out.error));
            // found also stays true in the second pass, when nothing new is written: it says that
            // last month has rows to carry, not that rows were added.
            QCOMPARE(out.found, copied);
            // The two rows are P3's addition and P1's removal; the rows of U0900 and of 202501
            // would raise the count.
            QCOMPARE(rows("B_WagePrsChange"), copied ? 2 : 0);
            QCOMPARE(rows("B_WageBKChange"), copied ? 1 : 0);
            QCOMPARE(rows("B_WageChangeBasic"), copied ? 1 : 0);
        }
        // The checks below read the copied rows, which do not exist in the refusing cases.
        if (!copied)
            return;
        // The base is last month's 5200, not the 4000 that stands in P3's record now.
        QCOMPARE(money("select InsureBasic from B_WagePrsChange where ChangeType='增加' and InsureType='A03'"),
                 QStringLiteral("5200.00"));
        QCOMPARE(text("select PrsID from B_WagePrsChange where ChangeType='减少' and InsureType='A03'"), QStringLiteral("P1"));
        QCOMPARE(text("select InsureBKArea from B_WageBKChange where InsureType='A03'"), QStringLiteral("202410-202412"));
        // The number of months comes along with the period: October to December is 3.
        QCOMPARE(count("select InsureBKMonth from B_WageBKChange where InsureType='A03'"), 3);
        QCOMPARE(text("select ChangeType from B_WageBKChange"), QStringLiteral("补缴"));
        // Old and new base are both taken from last month's row, and the kind A06 matches the
        // table it came from.
        QCOMPARE(money("select FromBasic from B_WageChangeBasic where InsureType='A06'"), QStringLiteral("4000.00"));
        QCOMPARE(money("select InsureBasic from B_WageChangeBasic where InsureType='A06'"), QStringLiteral("4500.00"));
    }

    void a_carried_row_beside_the_other_change_type()
    {
        // a person with this month's removal of the kind still gets last month's addition
        run("insert into B_WagePrsChange (UnitID,TheMonth,PrsID,InsureType,ChangeType) values "
            "('U0815','202503','P3','A03','减少')");
        run("insert into B_A03PrsChange (UnitID,TheMonth,PrsID,PrsName,WageBasic,AddDelType) values "
            "('U0815','202502','P3','赵强',5200,'增加')");
        const crewshift::CarryOutcome out = crewshift::CarryOver(crewshift::CarryFrom::Unprocessed, "U0815", "202503");
        QVERIFY(out.ok && out.found);
        // Here the change type counts as part of what makes a row a duplicate, unlike on the
        // insurance tab, where a row of either type blocks another.
        QCOMPARE(rows("B_WagePrsChange", " and PrsID='P3'"), 2);
        // nothing at all in last month
        run("delete from B_A03PrsChange");
        const crewshift::CarryOutcome none = crewshift::CarryOver(crewshift::CarryFrom::Unconfirmed, "U0815", "202503");
        // An empty month is a success with nothing found, not an error.
        QVERIFY(none.ok && !none.found);
    }

    // ---- lists ----

    void unit_list_scope()
    {
        run("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,ChargeBy) values "
            "('U0001','丙公司','停止',2,'007')");
        // Runs a list statement with its parameters and returns the first column in the order the
        // statement gives, so the comparisons below check the sorting too.
        const auto ids = [](const SqlFragment& s) {
            QStringList out;
            QSqlQuery q(Connection());
            if (OpenQuery(q, s.sql, s.params))
                while (q.next())
                    out << q.value(0).toString();
            return out;
        };
        // Of the three clients, U0001 is left out as stopped and U0900 because operator 007 is not
        // in charge of it.
        QCOMPARE(ids(crewshift::UnitListStatement("", false, "007", false)), QStringList{"U0815"});
        // With stopped clients included U0001 appears, and first, although it was inserted last.
        QCOMPARE(ids(crewshift::UnitListStatement("", true, "007", false)), (QStringList{"U0001", "U0815"}));
        // The last argument lifts the limit to the operator's own clients, so the search finds
        // U0900, which belongs to 008.
        QCOMPARE(ids(crewshift::UnitListStatement("乙", false, "007", true)), QStringList{"U0900"});
        // The percent sign is searched for as a plain character; as a wildcard it would have
        // matched the clients.
        QCOMPARE(ids(crewshift::UnitListStatement("%", false, "007", true)), QStringList{});
        // the picker reads the operator's rights at each use
        run("insert into a_operator (opr_code,Opr_Name,if_admin) values ('007','张三','0')");
        // An operator who is no administrator sees his own client only; the stopped U0001 is
        // missing here as well.
        QCOMPARE(ids(crewshift::PickerUnitList("", "007")).size(), 1);
        crewshift::PickerSearch search;
        QStringList persons;
        {
            // The inner block ends the query before the operator's row is updated below.
            const SqlFragment s = crewshift::PickerSearchStatement(search, "007");
            QSqlQuery q(Connection());
            QVERIFY(OpenQuery(q, s.sql, s.params));
            while (q.next())
                persons << q.value(q.record().indexOf("prsid")).toString();
        }
        // P1, P2 and P3 belong to the operator's client; P4 belongs to the client of operator 008.
        QCOMPARE(persons.size(), 3);
        QVERIFY(!persons.contains("P4"));
        // Only the database row changes, with no new login. The next statement built for the same
        // operator must already include P4, which makes 4.
        run("update a_operator set if_admin='1'");
        QCOMPARE(GetRecordCount(crewshift::PickerSearchStatement(search, "007").sql,
                                crewshift::PickerSearchStatement(search, "007").params),
                 4);
        // one date alone is no range
        search.beginDate = QStringLiteral("2099-01-01");
        // If the start date alone were applied, 2099 would shut everyone out; the count is still
        // 4.
        QCOMPARE(GetRecordCount(crewshift::PickerSearchStatement(search, "007").sql,
                                crewshift::PickerSearchStatement(search, "007").params),
                 4);
        // With both ends set the range takes effect and leaves none of the four persons.
        search.endDate = QStringLiteral("2099-12-31");
        QCOMPARE(GetRecordCount(crewshift::PickerSearchStatement(search, "007").sql,
                                crewshift::PickerSearchStatement(search, "007").params),
                 0);
    }
};

// Since the class with Q_OBJECT is defined in a source file, its generated moc code has to be
// included after it; without that the test would not link.
CORVANE_TEST_MAIN(TestCrewshift)
#include "test_crewshift.moc"
