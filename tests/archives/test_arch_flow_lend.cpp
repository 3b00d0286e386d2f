/*
 * Drives the archive flow between companies and the loans of archive materials against a test
 * database, PostgreSQL or SQLite, and compares the rows they leave behind. A flow is registered,
 * given a target, submitted and confirmed; a loan is registered, submitted, confirmed, registered
 * as returned and then moved to a history table. The helpers put a record into the state a test
 * needs, and the tests read flags and columns back joined into one string. The database and the
 * global OperatorInfo are set anew before each test function and data row, so no test relies on
 * another. Competing clerks are played through a second connection, and broken statements through
 * triggers.
 */
#include "archives/logic/arch_flow.h"
#include "archives/logic/arch_lend.h"
#include "clients/logic/life_events.h"
#include "foundation/data_module.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// The internal flow between client companies and the loans of archive
// materials on the database: each step only from its state, all or nothing,
// and what the confirmations write.
class TestArchFlowLend : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // A null value comes back as an empty string here and as 0 from count, so queries on nullable
    // flags wrap them in coalesce to keep null and '0' alike.
    static QString text(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toString(); }
    static int count(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toInt(); }
    // QVERIFY in a helper leaves only the helper: the test is marked as failed, but the caller
    // runs on with the next statement.
    static void addUnit(const QString& id, const QString& name, const QString& chargeBy, const QString& a01Basic)
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,CustomType,"
                                          "ChargeBy,A01Basic) values (?,?,'正常',2,'劳务派遣',?,?)"),
                           {id, name, chargeBy, a01Basic}));
    }
    // The company name is read by a subselect, so the company must have been added first. The
    // identity number is a fixed 17-digit stem plus the last character of the id, so P4 ends in
    // 0014 and P5 in 0015, which keeps the numbers distinct.
    static void addPerson(const QString& prsId, const QString& name, const QString& unitId, const QString& archCode)
    {
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,Sex,PrsCode,UnitID,UnitName,ArchCode,"
                                          "ArchNeed,ArchType,PrsState,boolPersonal,A01Basic,SubUnitName) values (?,?,'女',"
                                          "'11010519850317001'||?,?,(select UnitName from E_UnitInfo where UnitID=?),?,"
                                          "'已新建','正规','在职',?,0,'一车间')"),
                           {prsId, name, prsId.right(1), unitId, unitId, archCode, unitId.isEmpty() ? "1" : "0"}));
        // Only a person with a company gets a relation row. The confirmation later closes this
        // row, so it has to exist for the person's current company.
        if (!unitId.isEmpty())
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState) values (?,?,'在职')"),
                               {unitId, prsId}));
    }
    // Takes the highest ID, so after a second registration it means the newer flow. Without a flow
    // max() is null and the result is 0.
    static qint64 flowOf(const QString& prsId)
    {
        return GetValue(QStringLiteral("select max(ID) from B_PrsArchFlow where PrsID=?"), {prsId}).toLongLong();
    }
    // Acts on the person's newest flow only. The name is looked up from the company table, so the
    // id and name stored in the flow agree.
    static void setTarget(const QString& prsId, const QString& unitId)
    {
        QString error;
        QVERIFY(prsflow::SetFlowDestination(flowOf(prsId), unitId,
                                            text(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {unitId}),
                                            &error));
    }
    // A flow of the person to the target, registered and submitted.
    static qint64 submittedFlow(const QString& prsId, const QString& target)
    {
        QString error;
        // The results of these calls are not asserted here; a flow that failed to register or
        // submit shows up in the state checks of the calling test.
        archflow::RegisterFlows({prsId}, &error);
        setTarget(prsId, target);
        QList<prsflow::TFlowNotice> notices;
        archflow::SubmitFlows({flowOf(prsId)}, &error, &notices);
        return flowOf(prsId);
    }
    // Makes a statement of `event` ("insert" or "update") on the table fail
    // for rows whose new values meet `condition`, as a broken statement would.
    void failWhen(const QString& table, const QString& event, const QString& condition)
    {
        // PostgreSQL needs a separate trigger function, while SQLite takes the condition and the
        // raise inside the trigger itself. The names contain only the event, so a test can set one
        // insert and one update failure but not two of the same event.
        if (db->isPostgres()) {
            // The multi-argument arg() fills all places in one pass, so a percent sign inside the
            // condition would not be taken for a place marker.
            QVERIFY(ExecSQLCmd(QStringLiteral("create function corvane_refuse_%1() returns trigger as $$ begin if %2 then "
                                              "raise exception 'refused'; end if; return new; end $$ language plpgsql")
                                   .arg(event, condition)));
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_%1 before %1 on %2 for each row execute function "
                                              "corvane_refuse_%1()")
                                   .arg(event, table)));
        } else {
            // The abort undoes the refused statement alone; earlier statements of the same
            // transaction stay until the tested code rolls back, which is what the all-or-nothing
            // tests look at.
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_%1 before %1 on %2 when %3 begin select raise(abort, "
                                              "'refused'); end")
                                   .arg(event, table, condition)));
        }
    }
    // Runs a statement through a second connection to the same database.
    void fromSecondConnection(const QString& sql, const SqlParams& params = {})
    {
        const QString name = QStringLiteral("second_clerk");
        {
            // The inner braces end the query and its database handle before the connection is
            // removed. Qt requires this: removing a connection that is still in use warns and
            // leaves the query without a valid connection.
            QString err;
            QVERIFY2(OpenConnection(name, db->connectionString(), 10, &err), qPrintable(err));
            QSqlQuery q(QSqlDatabase::database(name));
            QVERIFY(q.prepare(sql));
            // Values are bound by position, so params must follow the order of the question marks.
            for (const QVariant& v : params)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(sql));
        }
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }
    // The newest loan of the person in the open table, or 0 if there is none. A loan whose return
    // was confirmed has left this table, so its id must be fetched before that step.
    static qint64 loanOf(const QString& prsId)
    {
        return GetValue(QStringLiteral("select max(ID) from B_PrsArchLend where PrsID=?"), {prsId}).toLongLong();
    }
    // Borrower, phone and purpose are fixed, as only the person and the material matter to the
    // callers. A refusal merely warns, and the id returned is then that of an earlier loan or 0.
    static qint64 registerLoan(const QString& prsId, const QString& typeName)
    {
        archlend::TLoanInput loan{prsId, typeName, QStringLiteral("借阅"), QStringLiteral("13800000000"),
                                  QStringLiteral("职称评审")};
        QString error;
        if (!archlend::RegisterLoan(loan, &error))
            qWarning("loan not registered: %s", qPrintable(error));
        return loanOf(prsId);
    }
    // True means that the step ran without an error, not that every loan changed: loans in the
    // wrong state are passed over and their persons' names handed out through stale.
    static bool step(archlend::TLendStep s, const QList<qint64>& ids, QStringList* stale = nullptr)
    {
        QString error;
        QStringList passed;
        const bool ok = archlend::RunLendStep(s, ids, &passed, &error);
        if (stale)
            *stale = passed;
        return ok;
    }
    // Five digits in the order submitted, lent out, return registered, return confirmed,
    // withdrawn, with null read as 0. A loan that is out and not yet brought back reads "11000".
    static QString loanFlags(qint64 id)
    {
        return text(QStringLiteral("select coalesce(boolSubmit,'0')||coalesce(boolEffect,'0')||coalesce(boolReturn,'0')||"
                                   "coalesce(boolReturnEffect,'0')||coalesce(boolCancel,'0') from B_PrsArchLend where ID=?"),
                    {id});
    }
    // Asks for the termination of one person in company U060. Every question is answered with yes,
    // so a refusal comes from the check itself and its message becomes the result.
    static QString terminationCheck(const QString& prsId)
    {
        QString message;
        const bool ok = lifeevents::CheckTermination({{1, prsId, text(QStringLiteral("select PrsName from E_UnitPerson where PrsID=?"),
                                                          {prsId}),
                                           QStringLiteral("U060")}},
                                         [](const QString&) { return true; }, &message);
        return ok ? QStringLiteral("ok") : message;
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The operator is a global that listsAreScopedByCompany changes, so it is reset in full
        // before the fields the tests use are set.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("张专员");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        // U060 is in the charge of the operator's own code and U077 of another, which the scoping
        // test relies on. The different A01Basic values, 2000 and 3500, show whose default a moved
        // person received.
        addUnit(QStringLiteral("U060"), QStringLiteral("六十公司"), QStringLiteral("admin"), QStringLiteral("2000"));
        addUnit(QStringLiteral("U077"), QStringLiteral("七七公司"), QStringLiteral("other"), QStringLiteral("3500"));
        addPerson(QStringLiteral("P4"), QStringLiteral("王四"), QStringLiteral("U060"), QStringLiteral("F6-00004"));
        addPerson(QStringLiteral("P5"), QStringLiteral("李五"), QStringLiteral("U060"), QStringLiteral("F6-00005"));
        addPerson(QStringLiteral("P6"), QStringLiteral("赵六"), QStringLiteral("U060"), QStringLiteral("F6-00006"));
        // P7 holds the only number of the F4 series, so the next one handed out in U077 is
        // F4-00018.
        addPerson(QStringLiteral("P7"), QStringLiteral("孙七"), QStringLiteral("U077"), QStringLiteral("F4-00017"));
    }
    // Releases the old database before the next init. The assignment there would otherwise build
    // the new one while the old one still exists.
    void cleanup() { db.reset(); }

    // A person with a registered flow gets no second one; the flow copies
    // the person's company and archive. Submission passes over a flow
    // without a target once, by name of the check, and commits the others.
    void registerAndSubmit()
    {
        QString error;
        // The result is the number of flows newly registered, so a person passed over lowers the
        // count without being an error: the repeated call for P4 gives 0.
        QCOMPARE(archflow::RegisterFlows({QStringLiteral("P4"), QStringLiteral("P5")}, &error), 2);
        QCOMPARE(archflow::RegisterFlows({QStringLiteral("P4")}, &error), 0);
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||ArchCode||'/'||archneed||'/'||archtype from B_PrsArchFlow "
                                     "where PrsID='P4'")),
                 QStringLiteral("U060/F6-00004/已新建/正规"));
        // P5 is left without a target on purpose, so that one submission contains both a valid and
        // an invalid flow.
        setTarget(QStringLiteral("P4"), QStringLiteral("U077"));
        QList<prsflow::TFlowNotice> notices;
        // The result is true although P5 was passed over; the caller learns of it only from the
        // notices.
        QVERIFY(archflow::SubmitFlows({flowOf(QStringLiteral("P4")), flowOf(QStringLiteral("P5"))}, &error, &notices));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().text, QStringLiteral("目标单位不能为空！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchFlow where boolEffect='1'")), 1);
        QCOMPARE(text(QStringLiteral("select PrsID from B_PrsArchFlow where boolEffect='1'")), QStringLiteral("P4"));
        // a submitted flow does not block a new registration
        QCOMPARE(archflow::RegisterFlows({QStringLiteral("P4")}, &error), 1);
    }

    // The register lists the flows of the companies in the operator's charge
    // whoever entered them; the confirmation those into his companies,
    // between two companies only.
    void listsAreScopedByCompany()
    {
        QString error;
        archflow::RegisterFlows({QStringLiteral("P4"), QStringLiteral("P7")}, &error);
        // With a foreign name on both flows, the operator's own name can no longer be what brings
        // P4 into the list.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchFlow set ByOprName='另一人'")));
        // An administrator might see more than his own companies, so the scope is tested as an
        // ordinary user. The code stays admin, which matches ChargeBy of U060 and not of U077.
        OperatorInfo.IfAdmin = QStringLiteral("0");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("001");
        // Joins the person ids in the order the query delivers them. A query that cannot be opened
        // yields an empty string, so comparing with an expected id also covers the SQL itself.
        const auto rows = [](const SqlFragment& f) {
            QStringList ids;
            QSqlQuery q(Connection());
            if (OpenQuery(q, f.sql, f.params))
                while (q.next())
                    ids << q.value(QStringLiteral("PrsID")).toString();
            return ids.join(QLatin1Char(','));
        };
        QCOMPARE(rows(archflow::RegisterSql(QString(), true)), QStringLiteral("P4"));
        // Without the restriction both flows appear; only their number is compared, so the test
        // does not depend on the sort order.
        QCOMPARE(rows(archflow::RegisterSql(QString(), false)).split(QLatin1Char(',')).size(), 2);
        // The two persons trade companies. The register goes by the company left and the
        // confirmation by the company entered, so the same operator now finds P7 instead of P4.
        setTarget(QStringLiteral("P7"), QStringLiteral("U060"));
        setTarget(QStringLiteral("P4"), QStringLiteral("U077"));
        QList<prsflow::TFlowNotice> notices;
        archflow::SubmitFlows({flowOf(QStringLiteral("P4")), flowOf(QStringLiteral("P7"))}, &error, &notices);
        QCOMPARE(rows(archflow::ConfirmSql(QString(), true)), QStringLiteral("P7"));
        // With the restriction lifted and U077 as the company, the flow of P4 appears although
        // another operator is in charge there.
        QCOMPARE(rows(archflow::ConfirmSql(QStringLiteral("U077"), false)), QStringLiteral("P4"));
        // a submitted persons'-flow move to the personal agency stays with
        // the persons' flow confirmation
        OperatorInfo.IfAdmin = QStringLiteral("1");
        prsflow::RequestFlows({QStringLiteral("P5")}, &error);
        prsflow::SubmitFlows({flowOf(QStringLiteral("P5"))}, &error);
        QCOMPARE(text(QStringLiteral("select boolEffect from B_PrsArchFlow where PrsID='P5'")), QStringLiteral("1"));
        QVERIFY(!rows(archflow::ConfirmSql(QString(), false)).contains(QStringLiteral("P5")));
        // Keeping the flow out of the list is not enough: even when its id is passed directly, the
        // confirmation has to refuse it and leave P5 in U060.
        QCOMPARE(archflow::ConfirmFlow(flowOf(QStringLiteral("P5")), &error), archflow::TConfirm::Stale);
        QCOMPARE(text(QStringLiteral("select UnitID from E_UnitPerson where PrsID='P5'")), QStringLiteral("U060"));
    }

    // A flow into a company deleted since it was submitted is refused and
    // moves nobody: the person stays where he was, the flow stays open.
    void confirmIntoADeletedCompanyIsRefused()
    {
        const qint64 id = submittedFlow(QStringLiteral("P4"), QStringLiteral("U077"));
        // The company goes only after submission, since setTarget reads its name and the
        // submission needs a target.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from E_UnitInfo where UnitID='U077'")));
        QString error;
        QCOMPARE(archflow::ConfirmFlow(id, &error), archflow::TConfirm::NoUnit);
        QCOMPARE(text(QStringLiteral("select UnitID from E_UnitPerson where PrsID='P4'")), QStringLiteral("U060"));
        QCOMPARE(text(QStringLiteral("select coalesce(boolArchEffect,'0') from B_PrsArchFlow where ID=?"), {id}),
                 QStringLiteral("0"));
        // No relation row may be left for the deleted company, as it would tie P4 to a company
        // that no longer exists.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela where UnitID='U077' and PrsID='P4'")), 0);
    }

    // Confirming moves the person with his relation rows, new archive number
    // and the target's insurance defaults.
    void confirmMovesThePerson()
    {
        const qint64 id = submittedFlow(QStringLiteral("P4"), QStringLiteral("U077"));
        QString error;
        // U077 already has F4-00017, held by P7, so the flow receives F4-00018. The person keeps
        // F6-00004 until the confirmation writes the new number.
        QVERIFY(prsflow::ReassignFlowArchCode(id, &error));
        QCOMPARE(text(QStringLiteral("select ToArchCode from B_PrsArchFlow where ID=?"), {id}), QStringLiteral("F4-00018"));
        QCOMPARE(archflow::ConfirmFlow(id, &error), archflow::TConfirm::Confirmed);
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||UnitName||'/'||PrsState||'/'||ArchCode from E_UnitPerson "
                                     "where PrsID='P4'")),
                 QStringLiteral("U077/七七公司/在职/F4-00018"));
        // addPerson stored 0, so 3500 can only come from the target company.
        QCOMPARE(GetValue(QStringLiteral("select A01Basic from E_UnitPerson where PrsID='P4'")).toDouble(), 3500.0);
        // The old relation row is kept and closed rather than deleted, with today's date as the
        // leaving day.
        QCOMPARE(text(QStringLiteral("select PrsState from E_UnitPrsRela where UnitID='U060' and PrsID='P4'")),
                 QStringLiteral("离职"));
        QCOMPARE(text(QStringLiteral("select unWorkDate from E_UnitPrsRela where UnitID='U060' and PrsID='P4'")).left(10),
                 GetServerDate());
        // The new relation row takes the department from the person and the name of the operator
        // who confirmed.
        QCOMPARE(text(QStringLiteral("select PrsState||'/'||SubUnitName||'/'||ByOprName from E_UnitPrsRela where "
                                     "UnitID='U077' and PrsID='P4'")),
                 QStringLiteral("在职/一车间/张专员"));
        QCOMPARE(text(QStringLiteral("select TheMonth||boolArchEffect from B_PrsArchFlow where ID=?"), {id}),
                 GetServerMonth() + QStringLiteral("1"));
        // The same flow cannot be confirmed twice; the second call reports it as handled and
        // changes nothing.
        QCOMPARE(archflow::ConfirmFlow(id, &error), archflow::TConfirm::Stale);

        // back again: the U060 relation row exists and is not doubled; an
        // empty new number keeps the person's
        const qint64 back = submittedFlow(QStringLiteral("P4"), QStringLiteral("U060"));
        QCOMPARE(archflow::ConfirmFlow(back, &error), archflow::TConfirm::Confirmed);
        // Two rows, one for U060 and one for U077: the return reuses the closed U060 row instead
        // of adding a third.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela where PrsID='P4'")), 2);
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||ArchCode from E_UnitPerson where PrsID='P4'")),
                 QStringLiteral("U060/F4-00018"));
    }

    // A failure at the relation insert keeps nothing; a flow withdrawn by a
    // second clerk after the list was read is not confirmed.
    void confirmIsAllOrNothing()
    {
        const qint64 id = submittedFlow(QStringLiteral("P4"), QStringLiteral("U077"));
        // The trigger is limited to the target company and set after init has inserted the U060
        // rows, so only the insert made by the confirmation fails.
        failWhen(QStringLiteral("E_UnitPrsRela"), QStringLiteral("insert"), QStringLiteral("NEW.UnitID='U077'"));
        QString error;
        {
            ScriptedMessages msgs;
            QCOMPARE(archflow::ConfirmFlow(id, &error), archflow::TConfirm::Failed);
        }
        // The person, the old relation row and the flow are each read back, because each is
        // written by a successful confirmation and must be as before after a failed one. The
        // flow's "01" means not confirmed but still submitted.
        QCOMPARE(text(QStringLiteral("select UnitID||PrsState from E_UnitPerson where PrsID='P4'")), QStringLiteral("U060在职"));
        QCOMPARE(text(QStringLiteral("select PrsState from E_UnitPrsRela where PrsID='P4'")), QStringLiteral("在职"));
        QCOMPARE(text(QStringLiteral("select coalesce(boolArchEffect,'0')||boolEffect from B_PrsArchFlow where ID=?"), {id}),
                 QStringLiteral("01"));
        fromSecondConnection(QStringLiteral("update B_PrsArchFlow set boolCancel='1' where ID=?"), {id});
        // The trigger is still in place, so Stale instead of Failed shows that the withdrawal is
        // noticed without running into the relation insert.
        QCOMPARE(archflow::ConfirmFlow(id, &error), archflow::TConfirm::Stale);
        QCOMPARE(text(QStringLiteral("select UnitID from E_UnitPerson where PrsID='P4'")), QStringLiteral("U060"));
    }

    // The flow query: a range with one date adds nothing; an end day counts
    // whole; the identity number in its 15-character form finds the person.
    void flowQuery()
    {
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsCode=? where PrsID='P4'"),
                           {IDCard15To18(QStringLiteral("110105850317001"))}));
        const qint64 id = submittedFlow(QStringLiteral("P4"), QStringLiteral("U077"));
        QString error;
        QCOMPARE(archflow::ConfirmFlow(id, &error), archflow::TConfirm::Confirmed);
        // Three in the afternoon on the last day of the range: a plain comparison with 2026-03-31,
        // which means midnight, would lose this flow.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchFlow set ArchEffectByDate=? where ID=?"),
                           {QStringLiteral("2026-03-31 15:00:00"), id}));
        // Adds the ifok column to each person id, so "P4是" proves both that the flow was found and
        // that it is shown as confirmed.
        const auto found = [](const archflow::TSearch& s) {
            const SqlFragment f = archflow::SearchSql(s);
            QSqlQuery q(Connection());
            QStringList r;
            if (OpenQuery(q, f.sql, f.params))
                while (q.next())
                    r << q.value(QStringLiteral("PrsID")).toString() + q.value(QStringLiteral("ifok")).toString();
            return r.join(QLatin1Char(','));
        };
        archflow::TSearch s;
        s.effectFrom = QDate(2026, 3, 1);
        s.effectTo = QDate(2026, 3, 31);
        QCOMPARE(found(s), QStringLiteral("P4是"));
        s.effectTo = QDate();
        s.effect = archflow::TSearch::Unconfirmed;
        // The only flow is confirmed, so asking for unconfirmed ones must find nothing.
        QCOMPARE(found(s), QString());
        s.effect = archflow::TSearch::Confirmed;
        s.prsCode = QStringLiteral("110105850317001");   // 15 characters
        // Part of the code is enough to match. P4 now belongs to U077, whose ChargeBy is "other",
        // so the match has to come from U060, the company he left.
        s.chargeBy = QStringLiteral("adm");
        QCOMPARE(found(s), QStringLiteral("P4是"));
        // The flow went to U077, so U060 as the target removes it while the other conditions still
        // hold.
        s.toUnitId = QStringLiteral("U060");
        QCOMPARE(found(s), QString());
    }

    // Each loan step changes a loan only in the state it starts from; the
    // others are passed over by name.
    void loanStepsKeepToTheirStates_data()
    {
        QTest::addColumn<int>("stepIndex");
        QTest::addColumn<int>("startIndex");
        // These names only label the rows. Their order must match the arrays in the test function,
        // because just the two indexes are passed on.
        const char* steps[] = {"submit", "confirm", "withdraw registered", "withdraw submitted", "register return",
                               "withdraw return", "confirm return"};
        const char* starts[] = {"registered", "submitted", "lent out", "return registered", "withdrawn"};
        // Seven steps from five states make 35 rows. Each step has one valid start, so 7 rows
        // check the change and 28 check that the loan is left alone.
        for (int s = 0; s < 7; ++s)
            for (int t = 0; t < 5; ++t)
                QTest::addRow("%s from %s", steps[s], starts[t]) << s << t;
    }
    void loanStepsKeepToTheirStates()
    {
        using archlend::TLendStep;
        QFETCH(int, stepIndex);
        QFETCH(int, startIndex);
        const TLendStep steps[] = {TLendStep::Submit,         TLendStep::Confirm,        TLendStep::WithdrawRegistered,
                                   TLendStep::WithdrawSubmitted, TLendStep::RegisterReturn, TLendStep::WithdrawReturn,
                                   TLendStep::ConfirmReturn};
        // flags boolSubmit, boolEffect, boolReturn, boolReturnEffect, boolCancel
        const QStringList starts = {"00000", "10000", "11000", "11100", "00001"};
        // Indexes into starts, one per step. Steps 5 and 6, withdrawing and confirming a return,
        // both expect 3, a registered return; steps 0 and 2 both expect 0, a loan just registered.
        const int expectedStart[] = {0, 1, 0, 1, 2, 3, 3};
        // The flags after a valid step: withdrawing a submitted loan turns "10000" into "10001".
        // "moved" is no flag string but marks the step after which the loan is found only in the
        // history.
        const QStringList after = {"10000", "11000", "00001", "10001", "11100", "11000", "moved"};
        const qint64 id = registerLoan(QStringLiteral("P6"), QStringLiteral("毕业证书"));
        const QString flags = starts.at(startIndex);
        // The flags are written directly, so a fault in one step cannot spoil the starting state
        // for the test of another.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchLend set boolSubmit=?,boolEffect=?,boolReturn=?,boolReturnEffect=?,"
                                          "boolCancel=? where ID=?"),
                           {flags.mid(0, 1), flags.mid(1, 1), flags.mid(2, 1), flags.mid(3, 1), flags.mid(4, 1), id}));
        QStringList stale;
        // True is expected for all 35 rows, since a loan in the wrong state is reported by name
        // and is not an error.
        QVERIFY(step(steps[stepIndex], {id}, &stale));
        if (startIndex == expectedStart[stepIndex]) {
            QVERIFY(stale.isEmpty());
            if (after.at(stepIndex) == QLatin1String("moved")) {
                QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchLend where ID=?"), {id}), 0);
                QCOMPARE(text(QStringLiteral("select boolReturnEffect||ReturnEffectByOprName from B_PrsArchLendHis "
                                             "where ID=?"),
                              {id}),
                         QStringLiteral("1张专员"));
            } else {
                QCOMPARE(loanFlags(id), after.at(stepIndex));
            }
        } else {
            QCOMPARE(stale, QStringList{QStringLiteral("赵六")});
            // A loan passed over keeps its exact flags and leaves no history row, so the step had
            // no partial effect.
            QCOMPARE(loanFlags(id), flags);
            QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchLendHis")), 0);
        }
    }

    // A loan from registration to the history, with the termination's check
    // of outstanding loans on the way.
    void loanLifeAndTermination()
    {
        using archlend::TLendStep;
        // Single and double quotes in the material and the purpose would break a statement that
        // pasted the values into its text; they must arrive unchanged here and again in the
        // history.
        archlend::TLoanInput loan{QStringLiteral("P6"), QStringLiteral("毕业证书'\""), QStringLiteral("赵六"),
                                  QStringLiteral("13800000000"), QStringLiteral("职称'评审")};
        QString error;
        QVERIFY(archlend::RegisterLoan(loan, &error));
        const qint64 id = loanOf(QStringLiteral("P6"));
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||PrsName||'/'||Sex||'/'||ArchCode||'/'||ArchID||TypeID||SuperTypeID||"
                                     "'/'||TypeName||'/'||LendPrs||'/'||LendPrsInfo||'/'||LendUseInfo from B_PrsArchLend "
                                     "where ID=?"),
                      {id}),
                 QStringLiteral("U060/赵六/女/F6-00006/000/毕业证书'\"/赵六/13800000000/职称'评审"));
        QVERIFY(step(TLendStep::Submit, {id}));
        QVERIFY(step(TLendStep::Confirm, {id}));
        // A loan that is out blocks the termination, and the message names the person.
        QCOMPARE(terminationCheck(QStringLiteral("P6")), QStringLiteral("赵六有未还回的档案材料，不能继续！"));
        QVERIFY(step(TLendStep::RegisterReturn, {id}));
        // A date that cannot be today's makes the next check meaningful: withdrawing the return
        // clears the flag but leaves ReturnByDate as it was.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchLend set ReturnByDate='2026-01-05' where ID=?"), {id}));
        QVERIFY(step(TLendStep::WithdrawReturn, {id}));
        QCOMPARE(loanFlags(id), QStringLiteral("11000"));
        QCOMPARE(text(QStringLiteral("select ReturnByDate from B_PrsArchLend where ID=?"), {id}).left(10),
                 QStringLiteral("2026-01-05"));
        QVERIFY(step(TLendStep::RegisterReturn, {id}));
        QVERIFY(step(TLendStep::ConfirmReturn, {id}));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchLend")), 0);
        QCOMPARE(text(QStringLiteral("select TypeName||'/'||LendUseInfo||'/'||boolEffect||boolReturn||boolReturnEffect from "
                                     "B_PrsArchLendHis where ID=?"),
                      {id}),
                 QStringLiteral("毕业证书'\"/职称'评审/111"));
        const auto found = [](const SqlFragment& f) {
            QSqlQuery q(Connection());
            int n = 0;
            if (OpenQuery(q, f.sql, f.params))
                while (q.next())
                    ++n;
            return n;
        };
        archlend::TReturnSearch rs;
        rs.prsName = QStringLiteral("赵");
        // An empty company id may stand beside real ones in the list without hiding the loans of
        // U060.
        rs.unitIds = {QStringLiteral("U060"), QString()};
        rs.returnFrom = GetServerQDate();
        rs.returnTo = GetServerQDate();   // the end day counts whole
        QCOMPARE(found(archlend::ReturnSearchSql(rs)), 1);
        // Tomorrow as the start would exclude a loan made today if it were applied. As lendTo is
        // not set, the result stays 1.
        rs.lendFrom = GetServerQDate().addDays(1);   // one date of a range: no condition
        QCOMPARE(found(archlend::ReturnSearchSql(rs)), 1);
        archlend::TLendSearch ls;
        ls.lendPrs = QStringLiteral("赵六");
        // The returned loan is gone from the loan search although its borrower matches, and the
        // termination is no longer blocked.
        QCOMPARE(found(archlend::LendSearchSql(ls)), 0);
        QCOMPARE(terminationCheck(QStringLiteral("P6")), QStringLiteral("ok"));
    }

    // A failure at the second of two loans keeps neither confirmed; loans
    // another clerk handled meanwhile are named once and left alone.
    void loanStepsAreAllOrNothing()
    {
        using archlend::TLendStep;
        const qint64 first = registerLoan(QStringLiteral("P6"), QStringLiteral("毕业证书"));
        const qint64 second = registerLoan(QStringLiteral("P5"), QStringLiteral("学位证书"));
        QVERIFY(step(TLendStep::Submit, {first, second}));
        // Set only after the submission, which updates the same rows and would fail as well. The
        // name singles out the loan of P5, the second in the list.
        failWhen(QStringLiteral("B_PrsArchLend"), QStringLiteral("update"), QStringLiteral("NEW.PrsName='李五'"));
        {
            ScriptedMessages msgs;
            QVERIFY(!step(TLendStep::Confirm, {first, second}));
        }
        // Were each loan committed on its own, the first could read "11000" here.
        QCOMPARE(loanFlags(first), QStringLiteral("10000"));
        QCOMPARE(loanFlags(second), QStringLiteral("10000"));
    }

    // Three loans with a registered return meet one confirmation: the first had its return
    // withdrawn, the second was already moved to the history, and only the third is still in the
    // expected state.
    void loanRacesAreNamed()
    {
        using archlend::TLendStep;
        QList<qint64> ids;
        for (const char* p : {"P4", "P5", "P6"})
            ids << registerLoan(QLatin1String(p), QStringLiteral("毕业证书"));
        QVERIFY(step(TLendStep::Submit, ids));
        QVERIFY(step(TLendStep::Confirm, ids));
        QVERIFY(step(TLendStep::RegisterReturn, ids));
        // another clerk withdraws one return and confirms another meanwhile
        fromSecondConnection(QStringLiteral("update B_PrsArchLend set boolReturn='0' where ID=?"), {ids.at(0)});
        // The history row is copied from the open one, so it has to be written before the delete.
        fromSecondConnection(QStringLiteral("insert into B_PrsArchLendHis (ID,PrsID,PrsName,boolEffect) select ID,PrsID,"
                                            "PrsName,'1' from B_PrsArchLend where ID=?"),
                             {ids.at(1)});
        fromSecondConnection(QStringLiteral("delete from B_PrsArchLend where ID=?"), {ids.at(1)});
        QStringList stale;
        QVERIFY(step(TLendStep::ConfirmReturn, ids, &stale));
        // Sorted because the order in which the names are reported is not part of what is tested.
        stale.sort();
        QCOMPARE(stale, QStringList({QStringLiteral("李五"), QStringLiteral("王四")}));
        // The message keeps the order of the names it is given and joins them with the Chinese
        // enumeration comma.
        QCOMPARE(archlend::LendStaleMessage({QStringLiteral("王四"), QStringLiteral("李五")}),
                 QStringLiteral("王四、李五的记录已被他人处理，未做修改！"));
        QCOMPARE(loanFlags(ids.at(0)), QStringLiteral("11000"));
        // One row was written by the other clerk and one by this confirmation; a third would mean
        // that a loan already handled was moved again.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchLendHis")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchLendHis where ID=?"), {ids.at(2)}), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below it
// for its meta-object code to be compiled.
CORVANE_TEST_MAIN(TestArchFlowLend)
#include "test_arch_flow_lend.moc"
