// Two recruitment clerks at two workstations run one step at the same
// instant (corvane_clerk_worker, one process each): hiring one applicant
// from his two applications, saving recommendation lists into one batch,
// 台帐转入 and inviting the same pool rows. Every person, pool row, company
// and invitation is stored once; the clerk who comes second is told in the
// step's own words. Beside them, a stage saved from a list another clerk
// changed since.
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "recruitment/logic/applications.h"
#include "clerk_race.h"
#include "test_support.h"

#include <QDateTime>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

namespace recruitclerks {

std::vector<Clerk> runClerks(const QString& cs, const std::vector<QStringList>& argLists)
{
    return RunClerks(QStringLiteral("corvane_clerk_worker"), cs, argLists);
}

int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }

// A 15-digit identity number born 1990-01-01.
QString code15(int i) { return QStringLiteral("110101900101%1").arg(i, 3, 10, QLatin1Char('0')); }

}  // namespace recruitclerks

using namespace recruitclerks;

class TestRecruitClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("系统管理员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
    }
    void cleanup() { db.reset(); }

    // Hiring: 100 applicants, each hired from one of his two applications by
    // each clerk; recommendation lists: the same numbers into a registered
    // batch, different numbers into a new one; 台帐转入 of 30 clients;
    // inviting the same 20 pool rows to one vacancy.
    void twoClerksAtOnceStoreEachRowOnce()
    {
        const QString cs = db->connectionString();
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType) values ('U00031','华北钢构','劳务派遣')")));
        QStringList first{QStringLiteral("hire-new")}, second{QStringLiteral("hire-new")};
        {
            QSqlQuery q(Connection());
            QVERIFY(q.prepare(QStringLiteral("insert into B_AppJob (PrsID,prscode,prsname,Sex,JobID,UnitID,UnitName,WorkStation,"
                                             "JobType,succeed) values (?,?,?,'女',?,'U00031','华北钢构','焊工','劳务派遣','1')")));
            for (int i = 1; i <= 100; ++i)
                for (const QString& job : {QStringLiteral("J1"), QStringLiteral("J2")}) {
                    for (const QVariant& v : SqlParams{QStringLiteral("JA%1%2").arg(job).arg(i), code15(i),
                                                       QStringLiteral("应聘%1").arg(i), job})
                        q.addBindValue(v);
                    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
                    const QString id = text(QStringLiteral("select max(ID) from B_AppJob"));
                    (job == QLatin1String("J1") ? first : second) << id;
                }
        }
        const std::vector<Clerk> hires = runClerks(cs, {first, second});
        int hired = 0;
        for (const Clerk& c : hires) {
            QVERIFY2(c.exitCode == 0 && c.lines.size() == 100, qPrintable(DescribeClerk(c)));
            QCOMPARE(c.said(QStringLiteral("failed")), 0);
            hired += c.said(QStringLiteral("stored"));
            for (const QString& l : c.lines)
                if (l.startsWith(QLatin1String("refused")))
                    QCOMPARE(l, QStringLiteral("refused 系统中存在与此相同的姓名和身份证号！不能继续？"));
        }
        QCOMPARE(hired, 100);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 100);
        QCOMPARE(count(QStringLiteral("select count(distinct PrsCode18) from E_UnitPerson")), 100);

        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ArchImport (ImportCode,ArchID,ArchName) values ('B-OLD','S01','供应商S01')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_ZPUnit (UnitID,UnitName) values ('Z00001','招聘单位')")));
        {
            QSqlQuery q(Connection());
            QVERIFY(q.prepare(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType) values (?,?,'劳务派遣')")));
            for (int i = 1; i <= 30; ++i) {
                q.addBindValue(QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("客户%1").arg(i));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            QVERIFY(q.prepare(QStringLiteral("insert into B_PrsAppJob (PrsID,PrsCode,PrsName,Sex,HKKind,WorkStation) "
                                             "values (?,?,?,'男','城镇','焊工')")));
            for (int i = 1; i <= 20; ++i) {
                q.addBindValue(QStringLiteral("POOL%1").arg(i));
                q.addBindValue(IDCard15To18(code15(500 + i)));
                q.addBindValue(QStringLiteral("人才%1").arg(i));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
        }
        QStringList invite{QStringLiteral("invite"), QStringLiteral("J9")};
        {
            QSqlQuery q(Connection());
            QVERIFY(q.exec(QStringLiteral("select ID from B_PrsAppJob where PrsID like 'POOL%' order by ID")));
            while (q.next())
                invite << q.value(0).toString();
        }
        // the first clerk of each pair pauses in his step before it commits;
        // the second begins meanwhile
        const QString hold = QStringLiteral("hold");
        const std::vector<std::pair<QStringList, QStringList>> pairs{
            {{QStringLiteral("recommend-save"), hold, QStringLiteral("S01"), QStringLiteral("B-OLD"), QStringLiteral("1"),
              QStringLiteral("20")},
             {QStringLiteral("recommend-save"), QStringLiteral("S01"), QStringLiteral("B-OLD"), QStringLiteral("1"), QStringLiteral("20")}},
            {{QStringLiteral("recommend-save"), hold, QStringLiteral("S02"), QStringLiteral("B-NEW"), QStringLiteral("100"),
              QStringLiteral("20")},
             {QStringLiteral("recommend-save"), QStringLiteral("S02"), QStringLiteral("B-NEW"), QStringLiteral("200"), QStringLiteral("20")}},
            {{QStringLiteral("zp-copy"), hold}, {QStringLiteral("zp-copy")}},
            {QStringList{QStringLiteral("invite"), hold} + invite.mid(1), QStringList{QStringLiteral("invite")} + invite.mid(1)}};
        std::vector<Clerk> clerks;
        for (const auto& [first, second] : pairs) {
            const ClerkRun pair = RunClerksHeld(QStringLiteral("corvane_clerk_worker"), cs, {first, second}, {0});
            clerks.insert(clerks.end(), pair.begin(), pair.end());
        }
        for (const Clerk& c : clerks)
            QVERIFY2(c.exitCode == 0 && c.lines.size() == 1 && c.errors.isEmpty(), qPrintable(DescribeClerk(c)));
        // the same numbers into a registered batch: once
        QStringList said{clerks[0].lines.first(), clerks[1].lines.first()};
        said.sort();
        QCOMPARE(said.first(), QStringLiteral("refused 身份证号为110101199000000001的人在当前批次号中已存在，不能保存！"));
        QCOMPARE(said.last(), QStringLiteral("stored"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob where ImportCode='B-OLD'")), 20);
        QCOMPARE(count(QStringLiteral("select count(distinct PrsCode) from B_PrsAppJob where ImportCode='B-OLD'")), 20);
        // different numbers into a new batch: both lists, one batch row
        QCOMPARE(clerks[2].lines.first(), QStringLiteral("stored"));
        QCOMPARE(clerks[3].lines.first(), QStringLiteral("stored"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob where ImportCode='B-NEW'")), 40);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport where ImportCode='B-NEW'")), 1);
        // every client company once
        QCOMPARE(clerks[4].lines.first(), QStringLiteral("stored"));
        QCOMPARE(clerks[5].lines.first(), QStringLiteral("stored"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_ZPUnit")), 32);
        QCOMPARE(count(QStringLiteral("select count(distinct UnitID) from E_ZPUnit")), 32);
        // every invitation once; the second clerk is told each was sent already
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob where JobID='J9'")), 20);
        const bool firstInvited = clerks[6].lines.first() == QStringLiteral("stored 成功发出邀请！");
        QCOMPARE((firstInvited ? clerks[6] : clerks[7]).lines.first(), QStringLiteral("stored 成功发出邀请！"));
        const QString other = (firstInvited ? clerks[7] : clerks[6]).lines.first();
        QVERIFY2(other.startsWith(QLatin1String("stored ")), qPrintable(other));
        const QStringList refusals = other.mid(QStringLiteral("stored ").size()).split(QLatin1Char('|'));
        QCOMPARE(refusals.size(), 20);
        QCOMPARE(refusals.first(),
                 QStringLiteral("身份证号为：%1的人员已经发出邀请，不能重复邀请！").arg(IDCard15To18(code15(501))));
    }

    // A stage is set only while the stage its list was drawn by is passed:
    // the interview cleared by another clerk since (or before) refuses the
    // medical check, naming the person; nothing of the save is kept.
    void aStageNeedsTheStageItWasListedBy()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_AppJob (JobID,PrsID,PrsName,Pass1) values "
                                          "('J1','A1','王一','1'),('J1','A2','李二','1')")));
        const qlonglong a1 = GetValue(QStringLiteral("select ID from B_AppJob where PrsID='A1'")).toLongLong();
        const qlonglong a2 = GetValue(QStringLiteral("select ID from B_AppJob where PrsID='A2'")).toLongLong();
        // the medical-check window listed both by their interview
        QVERIFY(applications::SaveStageChanges(QStringLiteral("1"), {{a2, QStringLiteral("0"), QStringLiteral("李二")}}).ok);
        const applications::TStageSaveOutcome out = applications::SaveStageChanges(
            QStringLiteral("2"), {{a1, QStringLiteral("1"), QStringLiteral("王一")}, {a2, QStringLiteral("1"), QStringLiteral("李二")}});
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("李二的上一环节已经取消通过，本次保存未做任何修改！"));
        QCOMPARE(text(QStringLiteral("select coalesce(Pass2,'-') from B_AppJob where ID=?"), {a1}), QStringLiteral("-"));
        QCOMPARE(text(QStringLiteral("select coalesce(Pass1,'-')||coalesce(Pass2,'-') from B_AppJob where ID=?"), {a2}),
                 QStringLiteral("0-"));
        // clearing the medical check needs no interview
        QVERIFY(applications::SaveStageChanges(QStringLiteral("2"), {{a2, QStringLiteral("0"), QStringLiteral("李二")}}).ok);
        QVERIFY(applications::SaveStageChanges(QStringLiteral("2"), {{a1, QStringLiteral("1"), QStringLiteral("王一")}}).ok);
        QCOMPARE(text(QStringLiteral("select Pass1||Pass2 from B_AppJob where ID=?"), {a1}), QStringLiteral("11"));
    }
};

CORVANE_TEST_MAIN(TestRecruitClerks)
#include "test_recruit_clerks.moc"
