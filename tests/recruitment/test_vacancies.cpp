/*
 * Checks the vacancy and application logic without any window: a test seeds rows, calls the logic,
 * then compares the returned outcome and message with what the tables hold. The slots share the db
 * member and the global operator, and both are renewed before a slot or data row runs, so counts
 * start from a known state. Seeding goes through SaveVacancy for vacancies and through plain
 * inserts for pool people and applications. A race is staged by committing a change on a second
 * connection between the seeding and the call. A failing write is staged by a trigger that refuses
 * inserts, after which the tables must look as before.
 */
#include "forms/grid/query_dataset.h"
#include "foundation/connection_name.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "recruitment/logic/applications.h"
#include "recruitment/logic/vacancies.h"
#include "test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// Vacancies, invitations, applications and their stages: the logic on both
// engines, with a second connection for the races.
class TestVacancies : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    static QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
    // Offsets count from GetServerQDate, not from the local clock, so seeded dates and checked
    // dates share one reference day. If that day is 2026-11-15, day(10) gives 2026-11-25 and
    // day(-30) gives 2026-10-16.
    static QString day(int offset) { return GetServerQDate().addDays(offset).toString(Qt::ISODate); }

    // Builds an unsaved vacancy that passes the checks of SaveVacancy, so a test can spoil one
    // column and know which message must follow. The id stays unset, which makes the save an
    // insert; vacancySave sets it to turn the same values into an edit. Publication lies 30 days
    // back, a distance the date tests in vacancyStatistics depend on.
    static vacancies::TVacancy vacancy(const QString& station, const QString& outOfDate)
    {
        vacancies::TVacancy v;
        v.values = {{"UnitID", QStringLiteral("Z00001")}, {"UnitName", QStringLiteral("华信劳务")},
                    {"WorkStation", station},              {"JobType", QStringLiteral("劳务派遣")},
                    {"IssueDate", day(-30)},               {"OutOfDate", outOfDate}};
        return v;
    }
    // Goes through SaveVacancy so that the number and the clerk come from the logic under test. A
    // refused save gives a null string, which differs from any number a caller compares with.
    static QString addVacancy(const QString& station, const QString& outOfDate, const QString& unitId = QStringLiteral("Z00001"))
    {
        vacancies::TVacancy v = vacancy(station, outOfDate);
        v.values.insert(QStringLiteral("UnitID"), unitId);
        const vacancies::TVacancyOutcome out = vacancies::SaveVacancy(v);
        return out.ok ? out.code : QString();
    }
    // Returns the generated ID because SendInvitations takes the IDs of pool rows, not the PrsID.
    // The fixed household kind, supplier and batch in the insert are the values invitations()
    // later expects to find copied into the application.
    static qlonglong addPoolPerson(const QString& prsId, const QString& code, const QString& name)
    {
        ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsID,PrsCode,PrsName,Sex,HKKind,ArchID,ArchName,ImportCode,"
                                  "SendDate,WorkStation) values (?,?,?,'男','城镇','P00001','华信劳务','B2026-11',?,'焊工')"),
                   {prsId, code, name, GetServerQDate()});
        return GetValue(QStringLiteral("select ID from B_PrsAppJob where PrsID=?"), {prsId}).toLongLong();
    }
    // Flags fill Pass1, Pass2, Pass3, Pass4 and Succeed in that order, and positions beyond the
    // end of the list are bound as null strings. So {"1","1"} marks the first two stages and
    // leaves the other three unmarked. The ID is read back by person and job together, which needs
    // the pair to be unique within the test.
    static qlonglong addApplication(const QString& jobId, const QString& prsId, const QString& name, const QString& code,
                                    const QStringList& flags = {})
    {
        ExecSQLCmd(QStringLiteral("insert into B_AppJob (JobID,PrsID,PrsName,PrsCode,Pass1,Pass2,Pass3,Pass4,Succeed) "
                                  "values (?,?,?,?,?,?,?,?,?)"),
                   {jobId, prsId, name, code, flags.value(0), flags.value(1), flags.value(2), flags.value(3), flags.value(4)});
        return GetValue(QStringLiteral("select ID from B_AppJob where PrsID=? and JobID=?"), {prsId, jobId}).toLongLong();
    }
    // Runs a statement through a second connection to the same database.
    void fromSecondConnection(const QString& sql, const SqlParams& params = {})
    {
        const QString name = QStringLiteral("vacancy_second_clerk");
        {
            // The inner block ends the query and the handle before removeDatabase runs, since Qt
            // complains about a connection still in use when a handle outlives it. No transaction
            // is opened here, so the statement is committed by the time the helper returns and the
            // first connection meets a finished change.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.prepare(sql));
            for (const QVariant& v : params)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(sql));
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Makes inserts into the table fail, as a broken statement would.
    void failInserts(const QString& table)
    {
        // PostgreSQL triggers call a function, so one is created first, while SQLite takes the
        // raise inside the trigger body. Both raise before the row is stored, so the insert itself
        // reports an error to the logic. The trigger and function names are fixed and created
        // without "or replace", which allows one call per database.
        if (db->isPostgres()) {
            QVERIFY(ExecSQLCmd(QStringLiteral("create function corvane_refuse_insert() returns trigger as $$ begin "
                                              "raise exception 'refused'; end $$ language plpgsql")));
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_insert before insert on %1 for each row execute "
                                              "function corvane_refuse_insert()").arg(table)));
        } else {
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_insert before insert on %1 begin select raise(abort, "
                                              "'refused'); end").arg(table)));
        }
    }
    static int rows(const SqlFragment& f)
    {
        // Rows are stepped through because SQLite's driver reports no result size. A statement
        // that does not open gives -1, a number no test expects, so a broken statement cannot pass
        // for an empty result.
        QSqlQuery q(Connection());
        if (!OpenQuery(q, f.sql, f.params))
            return -1;
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }

private Q_SLOTS:
    // Qt Test calls this before each slot and before each data row of stageModes. The operator is
    // reset as a whole because vacancySave changes the clerk's name halfway, and that name must
    // not reach the next test.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprName = QStringLiteral("李文员");
    }
    void cleanup() { db.reset(); }

    // Numbers by day; the checks in order; a date that is none; edit keeps
    // the number and the clerk.
    void vacancySave()
    {
        // These settings must be stored before the first save, as they shape the number: the day
        // followed by a three-digit counter. On 15 November 2026 the two saves below would give
        // 20261115001 and 20261115002.
        QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateType"), QString(), QStringLiteral("day")));
        QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateLen"), QString(), QStringLiteral("3")));
        const QString prefix = GetServerQDate().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(addVacancy(QStringLiteral("焊工"), day(10)), prefix + QStringLiteral("001"));
        // valid-until before the publication date is accepted
        QCOMPARE(addVacancy(QStringLiteral("电工"), day(-40)), prefix + QStringLiteral("002"));
        QCOMPARE(text(QStringLiteral("select ByOprName from b_jobinfo where JobID=?"), {prefix + QStringLiteral("001")}),
                 QStringLiteral("李文员"));
        // Every case spoils one column of a valid vacancy, so the message must name that column. A
        // lone blank counts as empty, while "2026-13-45" and a word in place of a date are refused
        // for their format and not as missing.
        const struct {
            const char* column;
            const char* value;
            const char* message;
        } cases[] = {{"UnitName", " ", "单位名称不能为空"},   {"WorkStation", "", "招聘岗位不能为空"},
                     {"JobType", "", "求职性质不能为空"},     {"IssueDate", "", "发布日期不能为空"},
                     {"OutOfDate", "", "有效期至不能为空"},   {"IssueDate", "2026-13-45", "发布日期格式不正确！"},
                     {"OutOfDate", "明天", "有效期至格式不正确！"}};
        for (const auto& c : cases) {
            // A fresh vacancy per round keeps one case's bad value from carrying over into the
            // next, where an earlier check would answer first. Inserting under an existing key
            // replaces the value.
            vacancies::TVacancy v = vacancy(QStringLiteral("焊工"), day(10));
            v.values.insert(QLatin1String(c.column), QString::fromUtf8(c.value));
            const vacancies::TVacancyOutcome out = vacancies::SaveVacancy(v);
            QVERIFY(!out.ok);
            QCOMPARE(out.message, QString::fromUtf8(c.message));
        }
        // Seven refusals must have written nothing, which leaves the two vacancies saved at the
        // start.
        QCOMPARE(count(QStringLiteral("select count(*) from b_jobinfo")), 2);
        vacancies::TVacancy edit = vacancy(QStringLiteral("钳工"), day(20));
        // Setting the id makes this save an edit. The clerk is switched before it, so the stored
        // name can tell whether the edit overwrote the one who first entered the vacancy: the row
        // must read the new position, the old number and the old clerk.
        edit.id = text(QStringLiteral("select ID from b_jobinfo where JobID=?"), {prefix + QStringLiteral("001")});
        OperatorInfo.OprName = QStringLiteral("王文员");
        QVERIFY(vacancies::SaveVacancy(edit).ok);
        QCOMPARE(text(QStringLiteral("select WorkStation||'/'||JobID||'/'||ByOprName from b_jobinfo where ID=?"), {edit.id}),
                 QStringLiteral("钳工/") + prefix + QStringLiteral("001/李文员"));
    }

    // A company's vacancies with and without 有效期内; companies with vacancies only.
    void companiesAndCurrentVacancies()
    {
        // Both companies exist, but the vacancies below belong to the first. One of them ran out
        // 14 days ago and the other has 106 days left, so the current list holds 1 and the full
        // list 2.
        ExecSQLCmd(QStringLiteral("insert into E_ZPUnit (UnitID,UnitName) values ('Z00001','华信劳务'),('Z00002','恒达人力')"));
        addVacancy(QStringLiteral("焊工"), day(-14));
        addVacancy(QStringLiteral("电工"), day(106));
        QCOMPARE(rows(vacancies::CompanyJobsSQL(QStringLiteral("Z00001"), true)), 1);
        QCOMPARE(rows(vacancies::CompanyJobsSQL(QStringLiteral("Z00001"), false)), 2);
        // The flag narrows the list to companies with vacancies: 2 without it, 1 with it. The
        // expired vacancy does not matter for this pair, since the same company has a current one
        // too.
        QCOMPARE(rows(vacancies::CompanyListSQL(QString(), false)), 2);
        QCOMPARE(rows(vacancies::CompanyListSQL(QString(), true)), 1);
        QCOMPARE(rows(vacancies::CompanyListSQL(QStringLiteral("%"), false)), 0);   // "%" matches itself
    }

    // Three ticked, one invited already: named once, two rows with the pool's
    // and the vacancy's columns; again: all named, nothing written; nothing
    // ticked; a failing insert writes nothing.
    void invitations()
    {
        const QString job = addVacancy(QStringLiteral("焊工"), day(10));
        const qlonglong a = addPoolPerson(QStringLiteral("P1"), QStringLiteral("410105198506123017"), QStringLiteral("陈晓雯"));
        const qlonglong b = addPoolPerson(QStringLiteral("P2"), QStringLiteral("410105198703154012"), QStringLiteral("王建国"));
        const qlonglong c = addPoolPerson(QStringLiteral("P3"), QStringLiteral("410105199001017777"), QStringLiteral("李明"));
        // An earlier application counts as a duplicate when the job matches as well. P2 already
        // stands under this job and must be skipped, while P1 has applied to a different job and
        // must still be invited. These two rows also enter the totals further down.
        addApplication(job, QStringLiteral("P2"), QStringLiteral("王建国"), QStringLiteral("410105198703154012"));
        addApplication(QStringLiteral("OTHERJOB"), QStringLiteral("P1"), QStringLiteral("陈晓雯"), QString());
        const vacancies::TJobRef ref{job, QStringLiteral("Z00001"), QStringLiteral("华信劳务"), QStringLiteral("劳务派遣"),
                                     QStringLiteral("焊工")};
        vacancies::TInviteOutcome out = vacancies::SendInvitations(ref, {a, b, c});
        QVERIFY(out.ok);
        QCOMPARE(out.invited, 2);
        QCOMPARE(out.message, QStringLiteral("身份证号为：410105198703154012的人员已经发出邀请，不能重复邀请！\n成功发出邀请！"));
        // The new row joins three sources: household kind, supplier and batch come from the pool
        // row, company and kind of work from the job reference, and the clerk from the global
        // operator. The first ten characters of ByTime are its date part, which must be today.
        QCOMPARE(text(QStringLiteral("select HKKind||'/'||ArchName||'/'||ImportCode||'/'||UnitName||'/'||JobType||'/'||ByOprName "
                                     "from B_AppJob where JobID=? and PrsID='P3'"),
                      {job}),
                 QStringLiteral("城镇/华信劳务/B2026-11/华信劳务/劳务派遣/李文员"));
        QCOMPARE(text(QStringLiteral("select ByTime from B_AppJob where JobID=? and PrsID='P1'"), {job}).left(10), day(0));
        // Three rows: the one seeded for P2 and the two just written for P1 and P3.
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob where JobID=?"), {job}), 3);
        out = vacancies::SendInvitations(ref, {a, b, c});
        QCOMPARE(out.alreadyInvited.size(), 3);
        QCOMPARE(out.invited, 0);
        QVERIFY2(!out.message.contains(QStringLiteral("成功发出邀请！")), qPrintable(out.message));   // nothing was sent
        QCOMPARE(out.message.count(QStringLiteral("不能重复邀请！")), 3);
        // Four in the whole table: three under this job and the one seeded under the other job.
        // The repeated call added none.
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob")), 4);
        out = vacancies::SendInvitations(ref, {});
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("请选择发出邀请的求职人员！"));
        const vacancies::TJobRef other{QStringLiteral("J2"), QStringLiteral("Z00001"), QStringLiteral("华信劳务"),
                                       QStringLiteral("中介"), QStringLiteral("电工")};
        // J2 has no applications yet, so neither person is stopped as a duplicate and the call
        // gets as far as the insert, where the trigger refuses it. The total of 4 must hold
        // afterwards, as the outcome message promises that nothing was changed.
        failInserts(QStringLiteral("B_AppJob"));
        out = vacancies::SendInvitations(other, {a, b});
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("发出邀请失败，本次操作未做任何修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob")), 4);
    }

    // A withdrawal refused once another clerk passed the interview.
    void withdrawal()
    {
        addApplication(QStringLiteral("J1"), QStringLiteral("P1"), QStringLiteral("陈晓雯"), QString());
        // P2 carries a "0" for the interview. That is a decision, but not a pass, so it does not
        // stand in the way of the withdrawal.
        addApplication(QStringLiteral("J1"), QStringLiteral("P2"), QStringLiteral("王建国"), QString(), {QStringLiteral("0")});
        // The pass is committed after the rows were seeded and before the withdrawal is asked for,
        // so WithdrawInvitation has to judge by the state in the database at the time of the call.
        fromSecondConnection(QStringLiteral("update B_AppJob set Pass1='1' where PrsID='P1'"));
        QCOMPARE(vacancies::WithdrawInvitation(QStringLiteral("J1"), QStringLiteral("P1")), vacancies::TWithdrawal::Passed);
        QCOMPARE(vacancies::WithdrawInvitation(QStringLiteral("J1"), QStringLiteral("P2")), vacancies::TWithdrawal::Withdrawn);
        // The refused withdrawal left P1 in place and the granted one removed P2, so the one
        // remaining row belongs to P1.
        QCOMPARE(text(QStringLiteral("select PrsID from B_AppJob")), QStringLiteral("P1"));
    }

    // 取消邀请 beside the list of invitations still being read, after another
    // clerk's commit: the delete goes through at once.
    void withdrawalBesideAListReading()
    {
        for (int i = 0; i < 30; ++i)
            addApplication(QStringLiteral("J1"), QStringLiteral("P%1").arg(i), QStringLiteral("陈晓雯"), QString());
        TQueryDataSet list;
        // A first block of 16 out of 30 rows leaves the reading unfinished, which AllFetched
        // confirms. P27 is the 28th row by ID and so lies in the part not yet fetched.
        list.SetFirstBlock(16);
        list.SetSQL(QStringLiteral("select * from B_AppJob where JobID=? order by ID"), {QStringLiteral("J1")});
        QVERIFY(list.Open());
        QVERIFY(!list.AllFetched());
        // This commit falls while the list is half read, so the delete that follows runs on a
        // connection whose open reading began on an older state. The scripted messages must stay
        // at 0: the withdrawal may not raise a message about a busy database.
        fromSecondConnection(QStringLiteral("insert into B_AppJob (JobID,PrsID,PrsName) values ('J2','Q1','王建国')"));
        ScriptedMessages msgs;
        QCOMPARE(vacancies::WithdrawInvitation(QStringLiteral("J1"), QStringLiteral("P27")), vacancies::TWithdrawal::Withdrawn);
        QCOMPARE(msgs.count(), 0);
        // SQLite reads on in pieces of the current state; PostgreSQL's
        // cursor keeps the state the list opened on
        QCOMPARE(list.RecordCount(), db->isPostgres() ? 30 : 29);
        // Locate gives -1 for a value it does not find. On SQLite the rest of the list was read
        // after the delete, so P27 must be missing from it.
        if (!db->isPostgres())
            QCOMPARE(list.Locate(QStringLiteral("PrsID"), QStringLiteral("P27")), -1);
    }

    // Grouped counts of the current vacancies; a single date adds no condition.
    void vacancyStatistics()
    {
        // The last day of validity still counts as current and the day after does not: day(0) is
        // in, day(-1) is out. That leaves two vacancies for one position and one for the other.
        addVacancy(QStringLiteral("焊工"), day(30));
        addVacancy(QStringLiteral("焊工"), day(5));
        addVacancy(QStringLiteral("电工"), day(0));
        addVacancy(QStringLiteral("焊工"), day(-1));
        vacancies::TJobQuery q;
        QSqlQuery s(Connection());
        // A default query asks for current vacancies. The columns of the statistics are read as a
        // running number, the group's name and its count, so "2 焊工 2" is the second group with two
        // vacancies.
        SqlFragment f = vacancies::StatSQL(q, {}, vacancies::TStatBy::Station);
        QVERIFY(OpenQuery(s, f.sql, f.params));
        QStringList got;
        while (s.next())
            got << QStringLiteral("%1 %2 %3").arg(s.value(0).toString(), s.value(1).toString(), s.value(2).toString());
        QCOMPARE(got, QStringList({QStringLiteral("1 电工 1"), QStringLiteral("2 焊工 2")}));
        QCOMPARE(rows(vacancies::JobSearchSQL(q, {})), 3);
        // Publication lies 30 days back, before this start date, so a one-sided condition would
        // give 0 rows. The 3 that come back show that a start without an end is ignored; with both
        // dates set the range takes effect and nothing matches.
        q.issueFrom = GetServerQDate().addDays(-1);
        QCOMPARE(rows(vacancies::JobSearchSQL(q, {})), 3);
        q.issueTo = GetServerQDate().addDays(-1);   // published 30 days ago: outside
        QCOMPARE(rows(vacancies::JobSearchSQL(q, {})), 0);
        // Resetting the query also drops the two dates, which would otherwise keep the result at
        // 0. With the current-only condition off, the vacancy that expired yesterday joins in and
        // one character of the position finds 3.
        q = {};
        q.current = false;
        q.workStation = QStringLiteral("焊");
        QCOMPARE(rows(vacancies::JobSearchSQL(q, {})), 3);
        // The company matches from the middle of its name, whereas the kind of work must match
        // from its first character. That is why "劳务" finds 劳务派遣 and "务" does not.
        q.unitName = QStringLiteral("信劳");
        q.jobType = QStringLiteral("劳务");
        QCOMPARE(rows(vacancies::JobSearchSQL(q, {})), 3);
        q.jobType = QStringLiteral("务");   // begins with
        QCOMPARE(rows(vacancies::JobSearchSQL(q, {})), 0);
        f = vacancies::StatSQL({}, {}, vacancies::TStatBy::JobType);
        QVERIFY(f.sql.contains(QStringLiteral("group by JobType")));
    }

    // What each mode shows, edits and lists.
    void stageModes_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("editable");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("listed");
        // The letters stand for the applications seeded in stageModes: A failed the interview, B
        // passed it, C also passed the medical check and D also the training. A stage that builds
        // on another lists those who passed the one before, so medical shows B, C, D and hiring
        // shows D alone.
        const QStringList all{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
        QTest::newRow("registration") << "" << "" << QStringList{"Pass1", "Pass2", "Pass3", "Succeed"} << all;
        QTest::newRow("interview") << "1" << "Pass1" << QStringList{"Pass1"} << all;
        QTest::newRow("medical") << "2" << "Pass2" << QStringList{"Pass1", "Pass2"} << QStringList{"B", "C", "D"};
        QTest::newRow("training") << "3" << "Pass3" << QStringList{"Pass1", "Pass2", "Pass3"} << QStringList{"C", "D"};
        QTest::newRow("other") << "4" << "Pass4" << QStringList{"Pass1", "Pass2", "Pass3", "Pass4"} << all;
        QTest::newRow("hiring") << "9" << "Succeed" << QStringList{"Pass1", "Pass2", "Pass3", "Succeed"} << QStringList{"D"};
    }
    void stageModes()
    {
        QFETCH(QString, stage);
        QFETCH(QString, editable);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, listed);
        const applications::TStageMode& m = applications::StageMode(stage);
        QCOMPARE(QLatin1String(m.column), editable);
        QCOMPARE(m.shown, shown);
        addApplication(QStringLiteral("J1"), QStringLiteral("P1"), QStringLiteral("A"), QString(), {QStringLiteral("0")});
        addApplication(QStringLiteral("J1"), QStringLiteral("P2"), QStringLiteral("B"), QString(), {QStringLiteral("1")});
        addApplication(QStringLiteral("J1"), QStringLiteral("P3"), QStringLiteral("C"), QString(),
                       {QStringLiteral("1"), QStringLiteral("1")});
        addApplication(QStringLiteral("J1"), QStringLiteral("P4"), QStringLiteral("D"), QString(),
                       {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
        // E has passed as much as D but belongs to another job, so it would appear in the expected
        // names if the job were not respected.
        addApplication(QStringLiteral("J2"), QStringLiteral("P5"), QStringLiteral("E"), QString(),
                       {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
        // The list of one job and the general search must agree on whom a stage shows, so both
        // statements face the same expectation.
        for (const SqlFragment& f : {applications::ApplicationsOfJobSQL(QStringLiteral("J1"), stage),
                                     applications::AppSearchSQL({.unitName = QString()}, {}, stage)}) {
            QSqlQuery q(Connection());
            // Text is appended straight to the statement, which works as long as the fragment ends
            // inside its where clause, with no order or grouping after it. The search has no job
            // condition of its own here, so the added one keeps E out; the added order makes the
            // names comparable.
            QVERIFY(OpenQuery(q, f.sql + QStringLiteral(" and JobID='J1' order by PrsName"), f.params));
            QStringList names;
            while (q.next())
                names << q.value(q.record().indexOf(QStringLiteral("prsname"))).toString();
            QCOMPARE(names, listed);
        }
    }

    // The application search's conditions.
    void applicationSearch()
    {
        ExecSQLCmd(QStringLiteral("insert into B_AppJob (JobID,PrsID,PrsName,Sex,PrsCode,Pass1,Succeed) values "
                                  "('J1','P1','陈晓雯','女','410105198506123017','1',NULL),"
                                  "('J1','P2','王建国','男','410105198703154012',NULL,'1'),"
                                  "('J1','P3','李_明','男','510105199001017777','0','0')"));
        // The three rows separate a NULL mark from a "0": "未通过" must find both, hence 2 for the
        // interview. "不限" sets no condition. The number is matched from its start, so "4101" finds
        // 2 and "0105", which occurs further inside, finds 0. An underscore is an ordinary
        // character and finds the one name that contains it. The last case joins two conditions
        // that no single row meets.
        const struct {
            applications::TAppQuery q;
            int expected;
        } cases[] = {{{.sex = QStringLiteral("不限")}, 3},     {{.sex = QStringLiteral("男")}, 2},
                     {{.code = QStringLiteral("4101")}, 2},    {{.code = QStringLiteral("0105")}, 0},
                     {{.name = QStringLiteral("_")}, 1},       {{.pass1 = QStringLiteral("通过")}, 1},
                     {{.pass1 = QStringLiteral("未通过")}, 2}, {{.succeed = QStringLiteral("通过")}, 1},
                     {{.name = QStringLiteral("晓"), .pass1 = QStringLiteral("未通过")}, 0}};
        for (const auto& c : cases)
            QCOMPARE(rows(applications::AppSearchSQL(c.q, {}, QString())), c.expected);
    }

    // Set-based stage save; refused as a whole when another clerk passed the
    // next stage meanwhile.
    void stageSave()
    {
        const qlonglong a = addApplication(QStringLiteral("J1"), QStringLiteral("P1"), QStringLiteral("陈晓雯"), QString(),
                                           {QStringLiteral("1"), QStringLiteral("1")});
        const qlonglong b = addApplication(QStringLiteral("J1"), QStringLiteral("P2"), QStringLiteral("王建国"), QString(),
                                           {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
        // A change carries the row's ID, the new mark and the person's name, which is used in the
        // refusal. Stage "3" writes Pass3, and here one mark is set while the other is taken back
        // in the same save.
        applications::TStageSaveOutcome out =
            applications::SaveStageChanges(QStringLiteral("3"), {{a, QStringLiteral("1"), QStringLiteral("陈晓雯")},
                                                                 {b, QStringLiteral("0"), QStringLiteral("王建国")}});
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(text(QStringLiteral("select Pass3 from B_AppJob where ID=?"), {b}), QStringLiteral("0"));
        fromSecondConnection(QStringLiteral("update B_AppJob set Succeed='1' where ID=?"), {b});
        // The first change would be acceptable on its own, but the second meets a row that has
        // been hired meanwhile. Both must keep the marks of the first save, "1" and "0", or the
        // save would be applied in part.
        out = applications::SaveStageChanges(QStringLiteral("3"), {{a, QStringLiteral("0"), QStringLiteral("陈晓雯")},
                                                                   {b, QStringLiteral("1"), QStringLiteral("王建国")}});
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("王建国的后续环节已经通过，本次保存未做任何修改！"));
        QCOMPARE(text(QStringLiteral("select Pass3 from B_AppJob where ID=?"), {a}), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select Pass3 from B_AppJob where ID=?"), {b}), QStringLiteral("0"));
        // a row removed meanwhile refuses too; hiring has no lock
        ExecSQLCmd(QStringLiteral("delete from B_AppJob where ID=?"), {a});
        // The ID no longer exists, so the change cannot land on any row, and the refusal uses the
        // same words as for a locked one. The last save takes back a hiring mark that is set,
        // which succeeds because no later stage closes it.
        out = applications::SaveStageChanges(QStringLiteral("9"), {{a, QStringLiteral("1"), QStringLiteral("陈晓雯")}});
        QCOMPARE(out.message, QStringLiteral("陈晓雯的后续环节已经通过，本次保存未做任何修改！"));
        QVERIFY(applications::SaveStageChanges(QStringLiteral("9"), {{b, QStringLiteral("0"), QStringLiteral("王建国")}}).ok);
    }

    // The import's matches: whole trimmed numbers, the first row once, the
    // lock, nothing in registration and 招聘其他.
    void stageImportMatches()
    {
        // An entry pairs an identity number with the mark that closes the row for training.
        // Entries 0 and 1 share a number, entry 2 is closed by its "1", and entry 3 is one digit
        // short of a full number.
        const std::vector<applications::TLoadedApplication> loaded{{QStringLiteral("410105198506123017"), QString()},
                                                                    {QStringLiteral("410105198506123017"), QString()},
                                                                    {QStringLiteral("410105198703154012"), QStringLiteral("1")},
                                                                    {QStringLiteral("41010519850612301"), QString()}};
        dataimport::SheetCells cells;
        cells.rows = {{QStringLiteral("身份证号")},
                      {QStringLiteral(" 410105198506123017 ")},
                      {QStringLiteral("410105198506123017")},
                      {QStringLiteral("410105198703154012")},
                      {QStringLiteral("4101051985061230")},
                      {QStringLiteral("999999999999999999")}};
        // The result holds positions in the loaded list, not in the sheet. The padded number is
        // trimmed and finds entry 0, its repetition does not go on to entry 1, entry 2 is locked,
        // and the 16-digit value matches nothing although entries 0, 1 and 3 begin with it.
        QCOMPARE(applications::StageImportRows(QStringLiteral("3"), loaded, cells), std::vector<int>{0});
        // Hiring has no later stage to lock it, so entry 2 is accepted as well.
        QCOMPARE(applications::StageImportRows(QStringLiteral("9"), loaded, cells), (std::vector<int>{0, 2}));
        QVERIFY(applications::StageImportRows(QStringLiteral("4"), loaded, cells).empty());
        QVERIFY(applications::StageImportRows(QString(), loaded, cells).empty());
    }

    // The dialog's save: checks, the batch registered once, another
    // supplier's batch refused, a failing batch insert keeps nothing.
    void applicationSave()
    {
        // A complete entry that the cases below spoil column by column. The identity number has
        // just ten digits, and the save still goes through.
        applications::TAppEntry e;
        e.values = {{"JobID", QStringLiteral("J1")},          {"UnitID", QStringLiteral("Z00001")},
                    {"UnitName", QStringLiteral("华信劳务")},  {"WorkStation", QStringLiteral("焊工")},
                    {"JobType", QStringLiteral("劳务派遣")},   {"SendDate", QStringLiteral("2026-12-01")},
                    {"PrsName", QStringLiteral("陈晓雯")},     {"ArchID", QStringLiteral("P00001")},
                    {"ArchName", QStringLiteral("华信劳务")},  {"ImportCode", QStringLiteral("B2026-12")},
                    {"PrsCode", QStringLiteral("4101051985")}};
        // Supplier and batch depend on each other: a batch without a supplier is refused, and so
        // is a supplier without a batch. "2026-02-30" has the right shape but is no calendar day,
        // so it fails as a format error.
        const struct {
            const char* column;
            const char* value;
            const char* message;
        } cases[] = {{"UnitName", "", "单位名称不能为空"},     {"WorkStation", "", "招聘岗位不能为空"},
                     {"JobType", "", "求职性质不能为空"},      {"SendDate", "", "输送日期不能为空"},
                     {"PrsName", " ", "人员姓名不能为空"},     {"SendDate", "2026-02-30", "登记日期格式不正确！"},
                     {"ArchName", "", "在没有选择供应商的情况下，不能指定推荐批次"},
                     {"ImportCode", "", "推荐批次不能为空"}};
        for (const auto& c : cases) {
            applications::TAppEntry bad = e;
            bad.values.insert(QLatin1String(c.column), QString::fromUtf8(c.value));
            const applications::TAppOutcome out = applications::SaveApplication(bad);
            QVERIFY(!out.ok);
            QCOMPARE(out.message, QString::fromUtf8(c.message));
        }
        // The entry has no id, so saving it twice adds two applications with different PrsID
        // values, even though the identity number is the same. The batch they share must be
        // registered once.
        QVERIFY(applications::SaveApplication(e).ok);
        QVERIFY(applications::SaveApplication(e).ok);
        QCOMPARE(count(QStringLiteral("select count(distinct PrsID) from B_AppJob where PrsCode='4101051985'")), 2);
        QCOMPARE(text(QStringLiteral("select JobID||'/'||UnitName||'/'||ArchID from B_ArchImport")),
                 QStringLiteral("J1/华信劳务/P00001"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 1);
        // The batch is already held by the first supplier. The same batch under another supplier
        // must be refused before an application is kept, so the count stays at 2.
        applications::TAppEntry other = e;
        other.values.insert(QStringLiteral("ArchID"), QStringLiteral("P00002"));
        QCOMPARE(applications::SaveApplication(other).message, QStringLiteral("此批次号已经被其他供应商占用，请更改批次号"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob")), 2);
        // editing to an unregistered batch registers nothing
        applications::TAppEntry edit = e;
        edit.id = text(QStringLiteral("select min(ID) from B_AppJob"));
        edit.values.insert(QStringLiteral("ImportCode"), QStringLiteral("B2026-99"));
        QVERIFY(applications::SaveApplication(edit).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 1);
        // A batch not seen before has to be registered, and the trigger makes that insert fail.
        // The application that belongs to it must not remain either, so the count of 2 is the real
        // check here.
        failInserts(QStringLiteral("B_ArchImport"));
        applications::TAppEntry fresh = e;
        fresh.values.insert(QStringLiteral("ImportCode"), QStringLiteral("B2026-13"));
        QCOMPARE(applications::SaveApplication(fresh).message, QStringLiteral("保存失败，本次操作未做任何修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob")), 2);
    }
};

// The class with Q_OBJECT is declared in a source file, so the output of moc is included after it,
// where the full declaration is visible.
CORVANE_TEST_MAIN(TestVacancies)
#include "test_vacancies.moc"
