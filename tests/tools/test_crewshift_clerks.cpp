// Two clerks of the change register at two workstations run one step at the
// same instant (corvane_crewshift_worker, one process each), round after
// round on a month of its own: the additions sheet imported twice, 添加 of
// the same persons twice, the carry-over of last month twice. After each
// round every person, relation row and change row is there once, as after
// one step (or the two one after the other), and both clerks were told it
// worked.
#include "clients/logic/client_company.h"
#include "foundation/dialect.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "clerk_race.h"
#include "setup_exec.h"
#include "test_support.h"
#include "crewshift_race.h"

#include <QDateTime>
#include <QProcess>

namespace crewshift_clerks {

ClerkRun runClerks(const QString& cs, const std::vector<QStringList>& argLists)
{
    return RunClerks(QStringLiteral("corvane_crewshift_worker"), cs, argLists);
}

// Every clerk ran every round, was told each time that it worked and saw no
// message box.
bool allStored(const std::vector<Clerk>& clerks, int rounds, QString* why)
{
    for (const Clerk& c : clerks) {
        bool ok = c.exitCode == 0 && c.lines.size() == rounds && c.errors.trimmed().isEmpty();
        for (int i = 0; ok && i < rounds; ++i)
            ok = c.lines[i].startsWith(QStringLiteral("%1 stored").arg(i));
        if (!ok) {
            *why = QStringLiteral("exit %1, %2 rounds: %3 %4")
                       .arg(c.exitCode)
                       .arg(c.lines.size())
                       .arg(c.lines.join(QLatin1Char('|')).left(1500), c.errors.left(1500));
            return false;
        }
    }
    return true;
}

// Many rounds on PostgreSQL, where the two steps really run side by side;
// SQLite runs one writer at a time.
int rounds(bool pg) { return pg ? 20 : 10; }

// The month of round i; the months before them hold last month's agency rows.
QString monthOf(int i) { return IncMonthStr(QStringLiteral("202401"), 2 * i); }
QStringList months(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << monthOf(i);
    return m;
}

int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
void run(const QString& sql, const SqlParams& p = {}) { QVERIFY2(SetupExec(sql, p), qPrintable(sql)); }

// The groups of (person, kind) of the month with more than one row in a
// change table.
int doubled(const QString& table, const QString& month)
{
    return count(QStringLiteral("select count(*) from (select PrsID from %1 where TheMonth=? "
                                "group by PrsID,coalesce(InsureType,'') having count(*)>1) d")
                     .arg(table),
                 {month});
}

}  // namespace crewshift_clerks

using namespace crewshift_clerks;

class TestCrewshiftClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,UnitA01Code) values "
                           "('U1','单位U1','正常',2,'00617204')"));
    }
    void cleanup() { db.reset(); }

    // The same additions sheet imported by two clerks at once: each new
    // person once, with one relation row, one person-level addition, one
    // addition of A01 and one back payment.
    void anAdditionsSheetImportedTwiceStoresEachPersonOnce()
    {
        const int n = rounds(db->isPostgres());
        const int persons = 40;
        const QStringList m = months(n);
        const auto clerks = runClerks(db->connectionString(),
                                      {QStringList{QStringLiteral("import"), QStringLiteral("U1"), QString::number(persons)} + m,
                                       QStringList{QStringLiteral("import"), QStringLiteral("U1"), QString::number(persons)} + m});
        QString why;
        QVERIFY2(allStored(clerks, n, &why), qPrintable(why));
        for (int i = 0; i < n; ++i) {
            const QString round = QStringLiteral("round %1").arg(i);
            const QString born = CrewshiftRaceNumber(i, 0).left(14) + QLatin1Char('%');
            QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsCode like ?"), {born}), persons);
            QCOMPARE(count(QStringLiteral("select count(distinct PrsCode) from E_UnitPerson where PrsCode like ?"), {born}), persons);
            QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela r where r.PrsID in (select p.PrsID from E_UnitPerson p "
                                          "where p.PrsCode like ?)"),
                           {born}),
                     persons);
            QVERIFY2(doubled(QStringLiteral("B_WagePrsChange"), m[i]) == 0, qPrintable(round));
            QVERIFY2(doubled(QStringLiteral("B_WageBKChange"), m[i]) == 0, qPrintable(round));
            QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChange where TheMonth=? and coalesce(InsureType,'')=''"), {m[i]}),
                     persons);
            QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChange where TheMonth=? and InsureType='A01'"), {m[i]}),
                     persons);
            QCOMPARE(count(QStringLiteral("select count(*) from B_WageBKChange where TheMonth=?"), {m[i]}), persons);
        }
    }

    // 增加导入 into a client while another clerk deletes it, both released
    // together round after round: never a person under a client that is
    // gone; either the deletion or the import goes through, the other is
    // refused by name.
    void additionsAndTheClientsDeletionLeaveNoOrphan()
    {
        const int n = 20, persons = 5;
        QStringList units;
        for (int i = 0; i < n; ++i) {
            units << QStringLiteral("U7%1").arg(i, 2, 10, QLatin1Char('0'));
            run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState) values (?,?,'正常',2)"),
                {units.last(), QStringLiteral("单位") + units.last()});
        }
        const auto clerks = runClerks(db->connectionString(),
                                      {QStringList{QStringLiteral("unit-delete")} + units,
                                       QStringList{QStringLiteral("import-each"), QString::number(persons),
                                                   QStringLiteral("202503")} + units});
        for (const Clerk& c : clerks) {
            QVERIFY2(c.exitCode == 0 && c.lines.size() == n && c.errors.trimmed().isEmpty(),
                     qPrintable(c.lines.join(QLatin1Char('|')) + c.errors));
        }
        for (int i = 0; i < n; ++i) {
            const QString deletion = clerks[0].lines[i], import = clerks[1].lines[i];
            const QString what = deletion + QLatin1Char('|') + import;
            const bool deleted = deletion.startsWith(QStringLiteral("%1 stored").arg(i));
            const bool imported = import.startsWith(QStringLiteral("%1 stored").arg(i));
            QVERIFY2(deleted != imported, qPrintable(what));
            if (deleted)
                QVERIFY2(import == QStringLiteral("%1 refused 单位不存在：%2").arg(i).arg(units[i]), qPrintable(what));
            else
                QVERIFY2(deletion == QStringLiteral("%1 refused ").arg(i) + clientco::kClientHasPersons, qPrintable(what));
            QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo where UnitID=?"), {units[i]}), deleted ? 0 : 1);
            QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where UnitID=?"), {units[i]}), deleted ? 0 : persons);
            QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChange where UnitID=?"), {units[i]}),
                     deleted ? 0 : 2 * persons);
        }
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson p where coalesce(p.UnitID,'')<>'' and not exists "
                                      "(select 1 from E_UnitInfo u where u.UnitID=p.UnitID)")),
                 0);
    }

    // 添加 on 人员减少变化 of the same persons by two clerks at once: one
    // person-level removal and one removal of each insured kind per person.
    void addingTheSamePersonsTwiceWritesEachRowOnce()
    {
        const int n = rounds(db->isPostgres());
        const int persons = 60;
        for (int k = 0; k < persons; ++k)
            run(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,PrsIntState,boolA01,boolA03) "
                               "values (?,?,?,'U1',2,'1','1')"),
                {QStringLiteral("Q%1").arg(k, 5, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(k),
                 CrewshiftRaceNumber(100, k)});
        const QStringList m = months(n);
        const auto clerks = runClerks(db->connectionString(),
                                      {QStringList{QStringLiteral("add"), QStringLiteral("U1")} + m,
                                       QStringList{QStringLiteral("add"), QStringLiteral("U1")} + m});
        QString why;
        QVERIFY2(allStored(clerks, n, &why), qPrintable(why));
        for (int i = 0; i < n; ++i) {
            QVERIFY2(doubled(QStringLiteral("B_WagePrsChange"), m[i]) == 0, qPrintable(QStringLiteral("round %1").arg(i)));
            QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChange where TheMonth=?"), {m[i]}), 3 * persons);
        }
    }

    // 调入未成功变化 by two clerks at once: last month's open additions,
    // removals, back payments and base changes each carried once.
    void carryingOverTwiceCarriesEachRowOnce()
    {
        const int n = rounds(db->isPostgres());
        const int persons = 30;
        const QStringList m = months(n);
        for (int i = 0; i < n; ++i) {
            const QString last = IncMonthStr(m[i], -1);
            for (int k = 0; k < persons; ++k) {
                const QString id = QStringLiteral("Q%1").arg(k, 5, 10, QLatin1Char('0'));
                run(QStringLiteral("insert into B_A01PrsChange (UnitID,TheMonth,PrsID,PrsName,WageBasic,AddDelType) values "
                                   "('U1',?,?,'某人',5000,?)"),
                    {last, id, k % 3 ? QStringLiteral("增加") : QStringLiteral("减少")});
                if (k % 2)
                    run(QStringLiteral("insert into B_A02MonthBK (UnitID,TheMonth,PrsID,PrsName,InsureBasic,InsureMonth,MonthCounts) "
                                       "values ('U1',?,?,'某人',5000,'202301-202302',2)"),
                        {last, id});
                if (k % 5 == 0)
                    run(QStringLiteral("insert into B_A03MonthChangeBasic (UnitID,TheMonth,PrsID,PrsName,FromBasic,InsureBasic) "
                                       "values ('U1',?,?,'某人',4000,5000)"),
                        {last, id});
            }
        }
        const auto clerks = runClerks(db->connectionString(),
                                      {QStringList{QStringLiteral("carry"), QStringLiteral("U1")} + m,
                                       QStringList{QStringLiteral("carry"), QStringLiteral("U1")} + m});
        QString why;
        QVERIFY2(allStored(clerks, n, &why), qPrintable(why));
        for (int i = 0; i < n; ++i) {
            for (const char* table : {"B_WagePrsChange", "B_WageBKChange", "B_WageChangeBasic"})
                QVERIFY2(doubled(QLatin1String(table), m[i]) == 0, qPrintable(QStringLiteral("round %1 %2").arg(i).arg(table)));
            QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChange where TheMonth=?"), {m[i]}), persons);
            QCOMPARE(count(QStringLiteral("select count(*) from B_WageBKChange where TheMonth=?"), {m[i]}), persons / 2);
            QCOMPARE(count(QStringLiteral("select count(*) from B_WageChangeBasic where TheMonth=?"), {m[i]}), persons / 5);
        }
    }
};

CORVANE_TEST_MAIN(TestCrewshiftClerks)
#include "test_crewshift_clerks.moc"
