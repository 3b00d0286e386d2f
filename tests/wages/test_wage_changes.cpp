// The change register of a wage list: the rebuild against the previous
// list, the per-kind views, persons added by hand, a new client's first
// list.
#include "accounts/logic/ledger_rows.h"
#include "foundation/lookups.h"
#include "foundation/transactions.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/logic/wage_changes.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace wagefix;

namespace {
// U is the client, P its list for 202601 and L its list for 202602. rows() spells L's number out
// inside its SQL text, so the two have to change together.
const QString U = QStringLiteral("U001");
const QString P = QStringLiteral("G000001");
const QString L = QStringLiteral("G000002");

// The rebuild as the list's calculation runs it: in one transaction that
// holds the client's lists.
bool rebuild(const QString& subUnit, QString* error)
{
    // The condition stops at its first failure, so the client's lists are locked only inside a
    // started transaction. A guard that does not start, or a commit that fails, returns false
    // without writing to error.
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started() || !ledger::LockClientLists(U, error))
        return false;
    // An empty subUnit rebuilds the register of the entire list, a name only the part belonging to
    // that sub-unit.
    if (!wagechanges::RebuildWagePrsChange(U, L, subUnit, error)) {
        guard.rollback();
        return false;
    }
    return guard.commit();
}
}  // namespace

// Qt runs init() before and cleanup() after each slot, so every slot starts from the same two
// lists in a new database and none can lean on rows another one wrote.
class TestWageChanges : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Gives L's change rows as sorted text, one string a row: "丙 增加" for a person change, "丙
    // 增加/A02" when the row has an insurance kind. The where text is appended straight after a
    // condition, so it has to begin with " and". A query that does not open gives an empty list.
    static QStringList rows(const QString& where = QString(), const SqlParams& params = {})
    {
        QStringList out;
        QSqlQuery q(Connection());
        if (OpenQuery(q, QStringLiteral("select PrsName,ChangeType,coalesce(InsureType,''),coalesce(InsureBasic,0) from "
                                        "B_WagePrsChange where WageListID='G000002'") +
                             where,
                      params))
            while (q.next())
                out << QStringLiteral("%1 %2%3").arg(q.value(0).toString(), q.value(1).toString(),
                                                     q.value(2).toString().isEmpty() ? QString()
                                                                                      : QLatin1Char('/') + q.value(2).toString());
        // The select has no order by, so the sort makes the result comparable. It follows the code
        // units, not the usual sequence of these characters: expected lists must run 丁, 丙, 乙, 甲.
        out.sort();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        client(U);
        // The name doubles as the person number. Each person stands for one outcome: 甲 is on P
        // only (removed), 乙 on both (unchanged), 丙 on L only (added), 丁 on neither, so that
        // anything reported for him comes from his own record.
        for (const char* p : {"甲", "乙", "丙", "丁"})
            person(QString::fromUtf8(p), QString::fromUtf8(p), U);
        // 3000 and 代理 occur nowhere in the lists' rows, so finding them in a change row later
        // shows that they were taken from the person.
        exec(QStringLiteral("update E_UnitPerson set BoolA02='1', A02Basic=3000, A02SubType='公积金', ArchType='代理' where PrsID='丁'"));
        list(P, U, QStringLiteral("202601"));
        row(P, QStringLiteral("甲"), QStringLiteral("甲"), {{"A02Fee", 10}});
        row(P, QStringLiteral("乙"), QStringLiteral("乙"), {{"SubUnitName", QStringLiteral("二部")}});
        list(L, U, QStringLiteral("202602"));
        row(L, QStringLiteral("乙"), QStringLiteral("乙"), {{"SubUnitName", QStringLiteral("二部")}});
        row(L, QStringLiteral("丙"), QStringLiteral("丙"), {{"A02Basic", 2000}, {"A02Fee", 20}});
    }
    void cleanup() { db.reset(); }

    void rebuildAgainstThePreviousList()
    {
        QString error;
        QVERIFY2(rebuild(QString(), &error), qPrintable(error));
        // 丙 gets two rows, one for joining the list and one for its A02 fee of 20. 丁 gets the A02
        // removal from his flag in E_UnitPerson, and 乙, present on both lists, gets none.
        QCOMPARE(rows(), QStringList({"丁 减少/A02", "丙 增加", "丙 增加/A02", "甲 减少"}));
        // the removal carries this list's months; the kind rows the person's data
        QCOMPARE(text(QStringLiteral("select WageMonth||'/'||WageListID from B_WagePrsChange where PrsName='甲'")),
                 QStringLiteral("202602/G000002"));
        QCOMPARE(money(QStringLiteral("select InsureBasic from B_WagePrsChange where PrsName='丁'")), QStringLiteral("3000.00"));
        QCOMPARE(text(QStringLiteral("select ArchType from B_WagePrsChange where PrsName='丁'")), QStringLiteral("代理"));
        // a second run replaces the rows
        QVERIFY(rebuild(QString(), &error));
        // Rows added on top of the first run's would make eight here.
        QCOMPARE(rows().size(), 4);
        // a sub-unit's rebuild replaces that sub-unit's rows only, however often it runs
        exec(QStringLiteral("delete from B_MonthWage where WageListID=? and PrsID='乙'"), {L});
        // 乙 is now on P only and turns into a removal. His rows carry 二部 while the call passes 二,
        // so the argument need not equal the stored name. The four earlier rows belong to no such
        // sub-unit and must survive both runs.
        QVERIFY(rebuild(QStringLiteral("二"), &error));
        QVERIFY(rebuild(QStringLiteral("二"), &error));
        QCOMPARE(rows(), QStringList({"丁 减少/A02", "丙 增加", "丙 增加/A02", "乙 减少", "甲 减少"}));
        // a first list has no changes
        exec(QStringLiteral("delete from B_WageListOrgin where WageListID=?"), {P});
        // Only P's head row is gone, its person rows are still stored: without the head, P no
        // longer counts as a previous list. The rebuild then also clears the five rows left from
        // before.
        QVERIFY(rebuild(QString(), &error));
        QCOMPARE(rows(), QStringList());
    }

    // The rebuild's archive refresh of the wage month writes only the change
    // rows whose archive type or flag differ from their person's: another
    // client's rows that agree are not written at all (a trigger notes every
    // row written), those that differ end as the person's.
    void theArchiveRefreshWritesOnlyTheRowsThatDiffer()
    {
        client(QStringLiteral("U002"));
        for (const char* p : {"戊", "己", "庚", "辛"})
            person(QString::fromUtf8(p), QString::fromUtf8(p), QStringLiteral("U002"));
        exec(QStringLiteral("update E_UnitPerson set ArchType='代理',boolArch='1' where UnitID='U002'"));
        exec(QStringLiteral("update E_UnitPerson set ArchType=null where PrsID='辛'"));
        // 戊 agrees; 己's type, 庚's flag and 辛's missing type differ
        exec(QStringLiteral("insert into B_WagePrsChange (UnitID,WageListID,WageMonth,TheMonth,PrsID,PrsName,ChangeType,ArchType,"
                            "boolArch) values ('U002','G9','202602','202602','戊','戊','增加','代理','1'),"
                            "('U002','G9','202602','202602','己','己','增加','正规','1'),"
                            "('U002','G9','202602','202602','庚','庚','增加','代理',null),"
                            "('U002','G9','202602','202602','辛','辛','增加','代理','1')"));
        // PostgreSQL needs a function for the trigger to call, SQLite takes the statement in the
        // trigger itself. Both fire once for each updated row, even if the update leaves its
        // values as they were, which is how a needless write becomes visible. The trigger is
        // created after the inserts and watches updates only, so the setup leaves no notes.
        const QStringList ddl =
            IsPostgres()
                ? QStringList{QStringLiteral("create table refresh_seen (PrsID varchar(20))"),
                              QStringLiteral("create function refresh_seen_f() returns trigger language plpgsql as $$ begin "
                                             "insert into refresh_seen (PrsID) values (new.PrsID); return new; end $$"),
                              QStringLiteral("create trigger refresh_seen_t after update on B_WagePrsChange for each row "
                                             "execute function refresh_seen_f()")}
                : QStringList{QStringLiteral("create table refresh_seen (PrsID varchar(20))"),
                              QStringLiteral("create trigger refresh_seen_t after update on B_WagePrsChange begin insert into "
                                             "refresh_seen (PrsID) values (new.PrsID); end")};
        for (const QString& sql : ddl) {
            QSqlQuery q(Connection());
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
        QString error;
        QVERIFY2(rebuild(QString(), &error), qPrintable(error));
        QStringList written;
        QSqlQuery q(Connection());
        // The rebuild may also update rows of its own client, so the notes are narrowed to the
        // four persons of U002.
        QVERIFY(OpenQuery(q, QStringLiteral("select PrsID from refresh_seen where PrsID in ('戊','己','庚','辛') order by PrsID")));
        while (q.next())
            written << q.value(0).toString();
        q.finish();
        QStringList differing{QStringLiteral("己"), QStringLiteral("庚"), QStringLiteral("辛")};
        // The database orders by its own collation, which need not agree with QString's order, so
        // both sides are sorted here.
        differing.sort();
        written.sort();
        QCOMPARE(written, differing);
        // 戊 agreed from the start, 己 and 庚 were brought into line; 辛 is the fourth row and must
        // not count.
        QCOMPARE(text(QStringLiteral("select count(*) from B_WagePrsChange where UnitID='U002' and ArchType='代理' and "
                                     "boolArch='1'")),
                 QStringLiteral("3"));
        // 辛's person has no archive type, so the refresh has to write a null over 代理. A plain <>
        // between a value and null is not true in SQL and would have passed this row by.
        QCOMPARE(text(QStringLiteral("select count(*) from B_WagePrsChange where PrsID='辛' and ArchType is null")),
                 QStringLiteral("1"));
    }

    void kindViewsAndHandEntries()
    {
        QString error;
        QVERIFY(rebuild(QString(), &error));
        // the kind's additions need a fee on this list, its removals one on the previous list
        exec(QStringLiteral("insert into B_WagePrsChange (WageListID,PrsID,PrsName,ChangeType,InsureType) values "
                            "('G000002','甲','甲','减少','A02')"));
        // 丙 is shown for the fee of 20 on L, the 甲 row just inserted for the fee of 10 on P. 丁's
        // A02 removal is in the register too but stays out of the view, since P has no fee for
        // him.
        SqlFragment f = wagechanges::ChangeViewSql(L, QStringLiteral("A02"));
        QStringList shown;
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, f.sql, f.params));
        while (q.next())
            shown << q.value(QStringLiteral("PrsName")).toString() + q.value(QStringLiteral("ChangeType")).toString();
        shown.sort();
        QCOMPARE(shown, QStringList({"丙增加", "甲减少"}));
        // For A07 there is no statement to run, so a caller has to check sql for being empty
        // before opening it.
        QVERIFY(wagechanges::ChangeViewSql(L, QStringLiteral("A07")).sql.isEmpty());

        // picked persons: another client's and one with a row already are skipped
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,A03Basic) values ('戊','戊','U001',1800),('己','己','U002',1)"));
        // The return value is the number of rows added: 戊 only. 己 belongs to U002, and 丙 is
        // skipped although his rows are not of kind A03, because a row of any kind on this list is
        // enough.
        QCOMPARE(wagechanges::AddChangePersons(L, QStringLiteral("A03"), {"戊", "己", "丙"}, &error), 1);
        QCOMPARE(money(QStringLiteral("select A03Basic from B_WagePrsChange where PrsID='戊'")), QStringLiteral("1800.00"));
        // 戊's A03 row also blocks an entry without a kind. Once that row is deleted the same call
        // adds him, and the new row has no insurance kind.
        QCOMPARE(wagechanges::AddChangePersons(L, QString(), {"戊"}, &error), 0);
        const qlonglong id = GetValue(QStringLiteral("select ID from B_WagePrsChange where PrsID='戊'")).toLongLong();
        QVERIFY(wagechanges::DeleteChangeRow(id, &error));
        QCOMPARE(wagechanges::AddChangePersons(L, QString(), {"戊"}, &error), 1);
        QCOMPARE(text(QStringLiteral("select ChangeType||coalesce(InsureType,'') from B_WagePrsChange where PrsID='戊'")),
                 QStringLiteral("增加"));
    }

    void newUnitsFirstList()
    {
        exec(QStringLiteral("insert into e_dept (dept_id,dept_name) values ('0101','一部')"));
        // The client's department 010105 has no row of its own in e_dept; the expected 0101 and 一部
        // come from the department whose number is the start of it.
        exec(QStringLiteral("update E_UnitInfo set Dept_ID='010105'"));
        // An entry for the same client and month exists already, with the opposite change type. It
        // has to end as 增加 without a second row beside it, hence the count of one at the end.
        exec(QStringLiteral("insert into B_MonthUnitChange (UnitID,TheMonth,ChangeType) values ('U001','202602','减少')"));
        QString error;
        QVERIFY2(wagechanges::GenerateNewUnitChanges(U, L, QStringLiteral("clerk"), &error), qPrintable(error));
        // Everyone on L counts as added, even 乙, whom P lists as well: the previous list is not
        // compared here. 丁 is on no list, so his flagged A02 gives no removal as it does in the
        // rebuild.
        QCOMPARE(rows(), QStringList({"丙 增加", "丙 增加/A02", "乙 增加"}));
        QCOMPARE(text(QStringLiteral("select ChangeType||'/'||Dept_ID||'/'||Dept_Name||'/'||ByOprName from B_MonthUnitChange "
                                     "where UnitID='U001' and TheMonth='202602'")),
                 QStringLiteral("增加/0101/一部/clerk"));
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthUnitChange")), QStringLiteral("1"));
    }
};

// Q_OBJECT in a source file needs the generated moc code included after the class, under a name
// that follows the source file's own.
CORVANE_TEST_MAIN(TestWageChanges)
#include "test_wage_changes.moc"
