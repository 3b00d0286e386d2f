/*
 * Runs the renewal, termination and retirement functions against real tables and checks the rows
 * they leave behind as well as their return values. A test inserts persons and related rows, calls
 * the functions under test, then reads tables back through the small query helpers. Functions that
 * return an SQL fragment are executed too, so both text and parameters are proven. The signed-in
 * operator is global state shared with the tested code, so it is set again along with the database
 * before each test. Failures are provoked through unique indexes or a renamed column, which makes
 * rollback visible in row counts.
 */
#include "clients/logic/life_events.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "setup_exec.h"
#include "test_support.h"

using namespace lifeevents;
using namespace prsstore;

// Contract renewal with its register and undo, termination and retirement,
// on the database.
class TestLifeEvents : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Extra columns come as text that starts with a comma, and their values in the same order in
    // more; both must have the same number of entries. A failed QVERIFY in here returns only from
    // this helper, so the calling test records the failure but goes on.
    static void addPerson(const QString& prsId, const QString& name, const SqlParams& more = {},
                          const QString& columns = {})
    {
        QString sql = QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState") + columns +
                      QStringLiteral(") values (?,?,'U00001','甲公司',?");
        // One placeholder per extra value keeps the statement in step with the parameters: two
        // extra values give values (?,?,'U00001','甲公司',?,?,?).
        for (qsizetype i = 0; i < more.size(); ++i)
            sql += QStringLiteral(",?");
        // The third placeholder is PrsState, so the state has to stand between the name and the
        // extra values. A test that needs another state updates the row afterwards.
        QVERIFY(SetupExec(sql + QStringLiteral(")"), SqlParams{prsId, name, QStringLiteral("在职")} + more));
    }
    // toInt yields 0 for a null value, so an aggregate over no rows reads as 0.
    static int count(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toInt(); }
    static QString text(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toString(); }
    // Cuts the text to its first ten characters, the length of 2025-12-31, so a column that comes
    // back with a time part still compares equal to a plain ISO date.
    static QString dateText(const QString& sql, const SqlParams& params = {})
    {
        return VariantToText(GetValue(sql, params)).left(10);
    }
    // Gives the ID of the person's newest register row, or 0 when there is none because max is
    // then null. To get hold of a particular registration, call it before the next one is made.
    static qint64 lastCheck(const QString& prsId)
    {
        return GetValue(QStringLiteral("select max(ID) from B_ContractCheck where PrsID=?"), {prsId}).toLongLong();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function. The operator is set again each time because
    // scopeFollowsTheAdminFlag overwrites it and the global outlives the database.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("张专员");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        OperatorInfo.IfAdmin = QStringLiteral("1");
    }
    // Qt Test calls this after each test function, also after a failed one, so the old database is
    // gone before init builds the next.
    void cleanup() { db.reset(); }

    // "合同到期人员" 10 days ahead lists contracts ending within 10 days or
    // ended, and not later ones.
    void expiringCandidates()
    {
        // Taken once and used for the rows and for both queries, so a run across midnight cannot
        // shift the boundary between them.
        const QDate today = QDate::currentDate();
        const struct {
            const char* id;
            int days;
            bool listed;
        } cases[] = {{"P1", 9, true}, {"P2", -1, true}, {"P3", 11, false}};
        // With 10 days ahead, day 9 lies inside the window, day -1 has already ended and day 11
        // lies just beyond it.
        for (const auto& c : cases)
            addPerson(QLatin1String(c.id), QLatin1String(c.id), {today.addDays(c.days).toString(Qt::ISODate)},
                      QStringLiteral(",ContractEndDate"));
        // P4 gets no end date at all, so the expiring list must leave it out, and it is the one
        // person the new-persons query below has to find.
        addPerson(QStringLiteral("P4"), QStringLiteral("P4"));
        TRenewalFilter f;
        f.kind = TRenewalCandidates::Expiring;
        f.daysAhead = 10;
        f.unitIds = QStringLiteral("U00001/U00002").split(QLatin1Char('/'));
        const SqlFragment q = RenewalCandidatesSql(f, today);
        QStringList listed;
        QSqlQuery rows(Connection());
        // The order clause is appended to the fragment, which therefore has to end where one may
        // follow and has to name the person table p. It also fixes the row order for the list
        // comparison.
        QVERIFY(OpenQuery(rows, q.sql + QStringLiteral(" order by p.PrsID"), q.params));
        while (rows.next())
            listed << rows.value(QStringLiteral("PrsID")).toString();
        QCOMPARE(listed, QStringList({QStringLiteral("P1"), QStringLiteral("P2")}));
        // The same filter is reused with only the kind changed. P1 to P3 have an end date, so the
        // count of 1 stands for P4.
        f.kind = TRenewalCandidates::NewPersons;
        const SqlFragment n = RenewalCandidatesSql(f, today);
        QCOMPARE(count(QStringLiteral("select count(*) from (") + n.sql + QStringLiteral(") x"), n.params), 1);
    }

    // Two registrations of a person on one day: undoing the second leaves the
    // first with its period and material; undoing the first restores the
    // former dates.
    void undoTakesBackExactlyItsRegistration()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王一"), {QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")},
                  QStringLiteral(",ContractBeginDate,ContractEndDate"));
        // boolStop is left out here, which is why the counts below wrap it in coalesce: a null
        // counts as an open period just as '0' does.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (PrsID,ContractBeginDate,ContractEndDate) values "
                                          "('P1','2024-01-01','2024-12-31')")));
        QString error;
        // With the last field true a registration also adds a row to B_PrsArch, so two
        // registrations make the count of 2 checked below.
        QVERIFY2(RegisterRenewals({QStringLiteral("P1")}, {QDate(2025, 1, 1), QDate(2025, 12, 31), true}, &error),
                 qPrintable(error));
        const qint64 first = lastCheck(QStringLiteral("P1"));
        QVERIFY(RegisterRenewals({QStringLiteral("P1")}, {QDate(2026, 1, 1), QDate(2026, 12, 31), true}, &error));
        const qint64 second = lastCheck(QStringLiteral("P1"));
        // Three periods exist now, for 2024, 2025 and 2026, and registering has closed the earlier
        // two.
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract where coalesce(boolStop,'0')='0'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where PrsID='P1'")), 2);

        // Undo goes newest first, as an earlier registration is refused while a later one stands.
        // This step takes the tables from three periods to two, from two register rows to one and
        // from two archive rows to one, and opens the 2025 period again.
        QCOMPARE(UndoRenewal(second, &error), TRenewalUndo::Undone);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractCheck")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract")), 2);
        QCOMPARE(dateText(QStringLiteral("select ContractEndDate from E_PrsContract where coalesce(boolStop,'0')='0'")),
                 QStringLiteral("2025-12-31"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where PrsID='P1'")), 1);
        QCOMPARE(dateText(QStringLiteral("select ContractEndDate from E_UnitPerson")), QStringLiteral("2025-12-31"));

        QCOMPARE(UndoRenewal(first, &error), TRenewalUndo::Undone);
        QCOMPARE(dateText(QStringLiteral("select ContractBeginDate from E_UnitPerson")), QStringLiteral("2024-01-01"));
        QCOMPARE(dateText(QStringLiteral("select ContractEndDate from E_UnitPerson")), QStringLiteral("2024-12-31"));
        // The open period is now the one inserted by hand at the start, which the first
        // registration had closed.
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract where coalesce(boolStop,'0')='0'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractCheck")), 0);
    }

    // A person without former dates, and a row written before the IDs were
    // recorded, cannot be undone; nothing changes.
    void undoRefusals()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王一"));
        QString error;
        // The empty start date is accepted. As the person had no contract dates, the register row
        // has no former dates to put back.
        QVERIFY(RegisterRenewals({QStringLiteral("P1")}, {{}, QDate(2025, 12, 31), false}, &error));
        QCOMPARE(UndoRenewal(lastCheck(QStringLiteral("P1")), &error), TRenewalUndo::NoFormerDates);
        // This row does carry former dates and is the person's newest, so neither of the other two
        // refusals applies and the missing IDs alone decide the result.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ContractCheck (PrsID,FContractBeginDate,FContractEndDate) values "
                                          "('P1','2024-01-01','2024-12-31')")));
        const qint64 older = lastCheck(QStringLiteral("P1"));
        QCOMPARE(UndoRenewal(older, &error), TRenewalUndo::NotRecorded);
        QVERIFY(!RenewalUndoMessage(TRenewalUndo::NotRecorded).isEmpty());
        // Both register rows are still there and the person keeps the end date of the
        // registration, so neither refusal wrote anything.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractCheck")), 2);
        QCOMPARE(dateText(QStringLiteral("select ContractEndDate from E_UnitPerson")), QStringLiteral("2025-12-31"));
    }

    // An earlier registration cannot be undone while a later one of the same
    // person stands: the person keeps one open period and the latest dates.
    void undoOutOfOrderIsRefused()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王一"), {QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")},
                  QStringLiteral(",ContractBeginDate,ContractEndDate"));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (PrsID,ContractBeginDate,ContractEndDate) values "
                                          "('P1','2024-01-01','2024-12-31')")));
        QString error;
        QVERIFY(RegisterRenewals({QStringLiteral("P1")}, {QDate(2025, 1, 1), QDate(2025, 12, 31), false}, &error));
        const qint64 first = lastCheck(QStringLiteral("P1"));
        QVERIFY(RegisterRenewals({QStringLiteral("P1")}, {QDate(2026, 1, 1), QDate(2026, 12, 31), false}, &error));
        // The refused ID belongs to the 2025 registration while the 2026 one is still in place.
        QCOMPARE(UndoRenewal(first, &error), TRenewalUndo::LaterRegistration);
        QCOMPARE(RenewalUndoMessage(TRenewalUndo::LaterRegistration),
                 QStringLiteral("该人员有较晚的续签登记，请先撤销较晚的登记！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractCheck")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract where coalesce(boolStop,'0')='0'")), 1);
        QCOMPARE(dateText(QStringLiteral("select ContractEndDate from E_UnitPerson")), QStringLiteral("2026-12-31"));
    }

    // A failure at the last person leaves every person as before.
    void renewalIsAllOrNothing()
    {
        for (const char* p : {"P1", "P2"}) {
            addPerson(QLatin1String(p), QLatin1String(p), {QStringLiteral("2024-12-31")}, QStringLiteral(",ContractEndDate"));
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (PrsID,ContractEndDate) values (?,'2024-12-31')"),
                               {QLatin1String(p)}));
        }
        // The row for P2 must be in place before the index is created. After that P1 can still get
        // its register row, while a second one for P2 violates the index, so the failure comes
        // when P1 has already been worked on.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ContractCheck (PrsID) values ('P2')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index ux_check_prs on B_ContractCheck (PrsID)")));
        QString error;
        QVERIFY(!RegisterRenewals({QStringLiteral("P1"), QStringLiteral("P2")}, {{}, QDate(2025, 12, 31), false}, &error));
        QVERIFY(!error.isEmpty());
        // No stopped period and still two rows in total show that the closing of P1's old period
        // and the adding of its new one were both rolled back.
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract where boolStop='1'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract")), 2);
        QCOMPARE(dateText(QStringLiteral("select ContractEndDate from E_UnitPerson where PrsID='P1'")), QStringLiteral("2024-12-31"));
    }

    // The regulation text is chosen from the reason: a resignation leads to article 24 and an
    // expired contract to article 23.
    void regulationFollowsReason()
    {
        QCOMPARE(RegulationForReason(QStringLiteral("辞职")), QStringLiteral("《劳动法》第二十四条"));
        QCOMPARE(RegulationForReason(QStringLiteral("合同到期")), QStringLiteral("《劳动法》第二十三条"));
    }

    // The second ticked person has a lent archive not returned: the check
    // names that person and nothing is written.
    void lentArchiveBlocksTermination()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王一"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李二"));
        // The row is in effect and not returned. P1 has no lent row, so the check must get past
        // the first person to find this one.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchLend (PrsID,boolEffect,boolReturn) values ('P2','1','0')")));
        QString blocked;
        QVERIFY(!CheckTermination({{1, QStringLiteral("P1"), QStringLiteral("王一"), QStringLiteral("U00001")},
                                   {2, QStringLiteral("P2"), QStringLiteral("李二"), QStringLiteral("U00001")}},
                                  {}, &blocked));
        QCOMPARE(blocked, QStringLiteral("李二有未还回的档案材料，不能继续！"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsState='在职'")), 2);
    }

    // A blocking check that cannot be read refuses rather than passing.
    void anUnreadableCheckBlocksTermination()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王一"));
        // The table stays but the column is gone, so a query that reads boolReturn fails when it
        // runs instead of finding no rows.
        QVERIFY(ExecSQLCmd(QStringLiteral("alter table B_PrsArchLend rename column boolReturn to boolReturnGone")));
        QString blocked;
        QVERIFY(!CheckTermination({{1, QStringLiteral("P1"), QStringLiteral("王一"), QStringLiteral("U00001")}}, {}, &blocked));
        QCOMPARE(blocked, QStringLiteral("无法查询王一的终止条件，请稍候重试！"));
    }

    // Only pending rows are completed: an earlier termination keeps its
    // reason; a failure at the last person leaves everyone "在职".
    void terminationCompletesPendingRowsOnly()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王一"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李二"));
        QString error;
        QVERIFY(AddPendingStops({QStringLiteral("P1"), QStringLiteral("P2")}, &error));
        // P1 now has two rows, the pending one just added and this completed one with its own
        // reason, which completion has to leave alone.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ContractStop (PrsID,Reason,boolStop) values ('P1','合同到期','1')")));
        for (const char* p : {"P1", "P2"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState) values ('U00001',?,'在职')"),
                               {QLatin1String(p)}));
        const QList<TStopRow> rows = {{1, QStringLiteral("P1"), QStringLiteral("王一"), QStringLiteral("U00001")},
                                      {2, QStringLiteral("P2"), QStringLiteral("李二"), QStringLiteral("U00001")}};
        TStopInput input{QStringLiteral("辞职"), RegulationForReason(QStringLiteral("辞职")), {}, {}, QDate(2026, 3, 1),
                         QDate(2026, 3, 2)};

        // the last person's relation update fails: nobody is terminated
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState) values ('U00001','P2','x')")));
        // P2 has one relation row with 在职 and one with x. Setting both to 离职 would give the same
        // pair of PrsID and PrsState twice, which the index rejects, while P1 with its single row
        // goes through.
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index ux_rela_state on E_UnitPrsRela (PrsID,PrsState)")));
        QVERIFY(!CompleteTermination(rows, input, &error));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsState='在职'")), 2);
        // The one completed row is the earlier termination of P1; the pending rows of both persons
        // are pending again.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractStop where boolStop='1'")), 1);

        // With the extra row gone the same call succeeds, which shows that the failed attempt left
        // the pending rows fit for a second try.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from E_UnitPrsRela where PrsState='x'")));
        QVERIFY2(CompleteTermination(rows, input, &error), qPrintable(error));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsState='离职'")), 2);
        // P1 keeps its earlier reason in one row, and the two rows with the new reason are the
        // former pending rows of P1 and P2.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractStop where Reason='合同到期'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractStop where Reason='辞职'")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela where PrsState='离职'")), 2);
    }

    // The flag if_admin decides the scope, whatever the group: an operator
    // with the flag in group "010" sees every pending termination and every
    // retirement candidate; one of group "000" without it only the clients
    // in his charge (none here).
    void scopeFollowsTheAdminFlag()
    {
        // Born on 1 June 61 years back, a man is 60 or 61 depending on the day of the run, so he
        // has reached the age of 60 on any date.
        const QString born = QString::number(QDate::currentDate().year() - 61) + QStringLiteral("-06-01");
        for (const char* p : {"P1", "P2"})
            addPerson(QLatin1String(p), QLatin1String(p), {QStringLiteral("男"), born}, QStringLiteral(",Sex,Birthday"));
        QString error;
        QVERIFY2(AddPendingStops({QStringLiteral("P1"), QStringLiteral("P2")}, &error), qPrintable(error));
        // The four cases cross both groups with both flag values; the expected number changes with
        // the flag and stays the same when only the group changes.
        const struct {
            const char* group;
            const char* flag;
            int seen;
        } cases[] = {{"010", "1", 2}, {"000", "1", 2}, {"000", "0", 0}, {"010", "0", 0}};
        for (const auto& c : cases) {
            // The functions get no operator as argument and read the global, so it has to be set
            // before the SQL is built. The code zhang has no clients assigned, which makes the
            // scope without the flag empty.
            OperatorInfo.GroupInfo.GrpCode = QLatin1String(c.group);
            OperatorInfo.IfAdmin = QLatin1String(c.flag);
            OperatorInfo.OprCode = QStringLiteral("zhang");
            const SqlFragment stops = PendingStopsSql({});
            QCOMPARE(count(QStringLiteral("select count(*) from (") + stops.sql + QStringLiteral(") x"), stops.params), c.seen);
            SqlFragment retire;
            QVERIFY(RetireCandidatesSql({}, &retire, &error));
            QCOMPARE(count(QStringLiteral("select count(*) from (") + retire.sql + QStringLiteral(") x"), retire.params), c.seen);
        }
    }

    // The statutory ages: a man of exactly 60 and a woman of exactly 55 are
    // candidates, one year younger they are not.
    void retirementAgesAtTheirBoundary()
    {
        // Birthdays are on 1 January, so the age equals the difference of the years on whatever
        // day the test runs.
        const int year = QDate::currentDate().year();
        const struct {
            const char* id;
            const char* sex;
            int age;
            bool listed;
        } cases[] = {{"M60", "男", 60, true}, {"M59", "男", 59, false}, {"F55", "女", 55, true}, {"F54", "女", 54, false}};
        for (const auto& c : cases)
            addPerson(QLatin1String(c.id), QLatin1String(c.id),
                      {QString::fromUtf8(c.sex), QString::number(year - c.age) + QStringLiteral("-01-01")},
                      QStringLiteral(",Sex,Birthday"));
        // An empty sex means no restriction: it must give F55 and M60, while 男 gives only M60 and
        // 女 only F55.
        for (const char* sex : {"", "男", "女"}) {
            TRetireFilter f;
            f.sex = QString::fromUtf8(sex);
            SqlFragment q;
            QString error;
            QVERIFY(RetireCandidatesSql(f, &q, &error));
            QSqlQuery rows(Connection());
            QVERIFY(OpenQuery(rows, q.sql, q.params));
            QStringList listed;
            while (rows.next())
                listed << rows.value(QStringLiteral("PrsID")).toString();
            // The query promises no order here, so both lists are sorted before they are compared.
            listed.sort();
            QStringList expected;
            for (const auto& c : cases)
                if (c.listed && (f.sex.isEmpty() || f.sex == QString::fromUtf8(c.sex)))
                    expected << QLatin1String(c.id);
            expected.sort();
            QCOMPARE(listed, expected);
        }
    }

    // Fewer than 15 insured years warns; 15 do not. The persons before a No
    // are registered; undo restores the former state.
    void retirementWarnsAndUndoRestoresState()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王一"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李二"));
        addPerson(QStringLiteral("P3"), QStringLiteral("赵三"));
        // P1 starts from a state other than the default, so the undo at the end proves that the
        // recorded state comes back and not simply 在职.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsState='离职' where PrsID='P1'")));
        // One transaction holds the 43 inserts, 15 for P1 and 28 for P2, instead of a commit for
        // each.
        QVERIFY(BeginTrans());
        for (int y = 0; y < 15; ++y) {
            const QString month = QString::number(2000 + y) + QStringLiteral("01");
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A01MonthPrs (PrsID,TheMonth) values ('P1',?)"), {month}));
            // P2 gets two months in each of 14 years. That makes 28 rows but only 14 different
            // years, so counting rows instead of years would wrongly reach 15.
            if (y < 14) {
                QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A01MonthPrs (PrsID,TheMonth) values ('P2',?)"), {month}));
                QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A01MonthPrs (PrsID,TheMonth) values ('P2',?)"),
                                   {QString::number(2000 + y) + QStringLiteral("02")}));
            }
        }
        QVERIFY(CommitTrans());
        const QMap<QString, int> years = InsuredYears({QStringLiteral("P1"), QStringLiteral("P2")});
        QCOMPARE(years.value(QStringLiteral("P1")), 15);
        QCOMPARE(years.value(QStringLiteral("P2")), 14);

        QStringList asked;
        // Records each question and answers No. It holds asked by reference, so the list has to
        // live as long as the callback is used.
        const TAsk answerNo = [&asked](const QString& question) {
            asked << question;
            return false;
        };
        QString error;
        const QList<TRetireRow> rows = {{QStringLiteral("P1"), QStringLiteral("王一")},
                                        {QStringLiteral("P2"), QStringLiteral("李二")},
                                        {QStringLiteral("P3"), QStringLiteral("赵三")}};
        // P1 has 15 years and is registered without a question. P2 has 14, the question is
        // answered No and the run ends there, so P3 is not asked about although it has no insured
        // months. The result is the number of persons registered.
        QCOMPARE(RegisterRetirements(rows, QDate(2026, 1, 1), {}, {}, answerNo, &error), 1);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.last(), QStringLiteral("姓名为李二的人系统中保险缴费记录没有达到15年，确定要进行退休处理吗？"));
        QCOMPARE(text(QStringLiteral("select PrsState from E_UnitPerson where PrsID='P1'")), QStringLiteral("退休"));
        QCOMPARE(text(QStringLiteral("select PrsState from E_UnitPerson where PrsID='P2'")), QStringLiteral("在职"));

        const qint64 id = GetValue(QStringLiteral("select Id from B_PrsRetire where PrsID='P1'")).toLongLong();
        QVERIFY2(UndoRetirement(id, &error), qPrintable(error));
        QCOMPARE(text(QStringLiteral("select PrsState from E_UnitPerson where PrsID='P1'")), QStringLiteral("离职"));
        // The registration is already undone, so a second undo with the same ID has to fail.
        QVERIFY(!UndoRetirement(id, &error));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below
// it, where the class is complete; without it the meta-object code would be missing at link time.
CORVANE_TEST_MAIN(TestLifeEvents)
#include "test_life_events.moc"
