// Two clerks at two workstations store the same new persons through any two
// of the steps that store persons (corvane_person_worker, one process a
// clerk): the person import, 人员变化导入, the change register's additions,
// hiring, the person entry and the personal-client entry, and each step
// beside itself. In some rounds one clerk is held inside his step right
// after his duplicate test while the other runs, in both orders; in others
// both are released together. After every round each number names one
// person, and every clerk was told the truth: the persons he said he stored
// are his, and he was told why of each other one.
#include "clients/logic/import_map.h"
#include "foundation/statements.h"
#include "clerk_race.h"

#include <QFileInfo>
#include "person_race.h"
#include "test_support.h"

#include <QRegularExpression>

namespace {

const QStringList kSteps{QStringLiteral("import"), QStringLiteral("change"),   QStringLiteral("additions"),
                         QStringLiteral("hiring"), QStringLiteral("entry"),    QStringLiteral("personal")};

// What each step tells a clerk of a person it did not store.
QStringList toldOfRefused(const QString& step)
{
    if (step == QLatin1String("import"))
        return {QStringLiteral("该身份证号已由其他操作员导入，本行没有保存"), QStringLiteral("系统中存在相同身份证号的人：")};
    if (step == QLatin1String("change"))
        return {QStringLiteral("stored already")};   // registered as he stands, with no line (the closing count says so)
    if (step == QLatin1String("additions"))   // a personal-agency client belongs to no client company
        return {QStringLiteral("人员库中存在此人员的身份证号，请核查是否正确！"), QStringLiteral("该人员属于个人代理，不能导入到本单位"),
                QStringLiteral("检测数据过程中发现以上错误，请修改后，重新导入。")};
    if (step == QLatin1String("hiring"))   // or, at the save: the number and the stored name, NumberStoredMessage
        return {QStringLiteral("系统中存在与此相同的姓名和身份证号！不能继续？"), QStringLiteral("已经登记在人员台帐中")};
    if (step == QLatin1String("personal"))
        return {QStringLiteral("系统中存在与此相同的姓名和身份证号！不能继续？")};
    return {QStringLiteral("系统中存在与此相同的身份证号！不能继续？")};
}

int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

// A round of the race: the two clerks (worker indexes) and the one held
// first, or -1 when both are released together.
struct Round {
    int a = 0, b = 0, held = -1;
};

// The steps' pairs, each step beside itself too; in each pair's held rounds
// either clerk goes first (a step beside itself: once), then `together`
// rounds released at once. Worker 2*s and 2*s+1 are the two clerks of step s.
std::vector<Round> plan(int together)
{
    std::vector<Round> rounds;
    for (int s = 0; s < kSteps.size(); ++s)
        for (int t = s; t < kSteps.size(); ++t) {
            const int a = 2 * s, b = s == t ? 2 * t + 1 : 2 * t;
            rounds.push_back({a, b, a});
            if (s != t)
                rounds.push_back({a, b, b});
            for (int i = 0; i < together; ++i)
                rounds.push_back({a, b, -1});
        }
    return rounds;
}

// Runs the rounds: each round the held clerk goes alone until he is held
// after his duplicate test, then the others are released; once the second
// clerk waits for a lock (PostgreSQL), has begun (SQLite) or is past, the
// held one goes on.
ClerkRun race(const QString& cs, const std::vector<Round>& rounds, int n)
{
    std::vector<QStringList> args;
    for (int w = 0; w < 2 * kSteps.size(); ++w) {
        QString p;
        for (const Round& r : rounds)
            p += r.held == w ? QLatin1Char('h') : r.a == w || r.b == w ? QLatin1Char('g') : QLatin1Char('-');
        args.push_back({kSteps[w / 2], p, QString::number(n), QString::number(w)});
    }
    ClerkRace clerks(QStringLiteral("corvane_person_worker"), cs, args);
    for (const Round& r : rounds) {
        bool any = false;
        for (int i = 0; i < clerks.size(); ++i)
            any = clerks.waitWaiting(i) || any;
        if (!any)
            break;
        const bool held = r.held >= 0 && (clerks.release(r.held), clerks.waitHeld(r.held, QStringLiteral("looked-up")));
        for (int i = 0; i < clerks.size(); ++i)
            if (!held || i != r.held)
                clerks.release(i);
        if (held) {
            clerks.waitBlockedOrPast(r.held == r.a ? r.b : r.a);
            clerks.release(r.held);
        }
    }
    ClerkRun run = clerks.finish();
    ReportOverlap(run);
    return run;
}

}  // namespace

class TestPersonClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,UnitA01Code,CustomType) "
                                          "values ('U1','单位U1','正常',2,'00617204','劳务派遣')")));
        // the person import's map: the number in A (the key), the name in B
        QVERIFY(dataimport::CopyImportTemplate(QStringLiteral("clerk")));
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol='',if_Import='0' where Opr_Code='clerk'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol='A',if_Import='1',if_MainKey='1' "
                                          "where Opr_Code='clerk' and lower(d_efield)='prscode'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol='B',if_Import='1' "
                                          "where Opr_Code='clerk' and lower(d_efield)='prsname'")));
    }
    void cleanup() { db.reset(); }

    // Every pair of steps, and each step twice, with the same new persons:
    // one person per number after every round, and each clerk told the truth.
    void everyPairOfStepsStoresEachPersonOnce()
    {
        const int n = 4;
        const std::vector<Round> rounds = plan(db->isPostgres() ? 2 : 1);
        // the change import's log goes beside the worker's program, which is
        // a temporary folder: never into the folder of the built programs
        const QFileInfo log(TestProgramPath(QStringLiteral("ImportPerson.Log")));
        const QDateTime logBefore = log.exists() ? log.lastModified() : QDateTime();
        const ClerkRun clerks = race(db->connectionString(), rounds, n);
        QFileInfo logAfter(log.absoluteFilePath());
        QCOMPARE(logAfter.exists() ? logAfter.lastModified() : QDateTime(), logBefore);
        QCOMPARE(int(clerks.size()), 2 * int(kSteps.size()));
        for (const Clerk& c : clerks)
            QVERIFY2(c.exitCode == 0 && c.lines.size() == int(rounds.size()), qPrintable(DescribeClerk(c)));
        static const QRegularExpression told(QStringLiteral("^(\\d+) stored (\\d+) refused (\\d+) ?(.*)$"));
        for (int r = 0; r < int(rounds.size()); ++r) {
            const Round& round = rounds[r];
            QStringList numbers;
            for (int k = 0; k < n; ++k)
                numbers << PersonRaceNumber(r, k);
            const QString in = QStringLiteral(" in ('") + numbers.join(QStringLiteral("','")) + QStringLiteral("')");
            const QString what = QStringLiteral("round %1: %2 beside %3, %4 held; %5 / %6")
                                     .arg(r)
                                     .arg(kSteps[round.a / 2], kSteps[round.b / 2],
                                          round.held < 0 ? QStringLiteral("none") : kSteps[round.held / 2],
                                          clerks[round.a].lines.value(r), clerks[round.b].lines.value(r));
            // one person per number
            QVERIFY2(count(QStringLiteral("select count(*) from E_UnitPerson where PrsCode18") + in) == n, qPrintable(what));
            QVERIFY2(count(QStringLiteral("select count(distinct PrsCode18) from E_UnitPerson where PrsCode18") + in) == n,
                     qPrintable(what));
            int stored = 0;
            for (int w : {round.a, round.b}) {
                const QRegularExpressionMatch m = told.match(clerks[w].lines.value(r));
                QVERIFY2(m.hasMatch() && m.captured(1).toInt() == r, qPrintable(what));
                // the persons he said he stored carry his name
                QVERIFY2(count(QStringLiteral("select count(*) from E_UnitPerson where ByOprName=? and PrsCode18") + in,
                               {QStringLiteral("录入员%1").arg(w)})
                             == m.captured(2).toInt(),
                         qPrintable(what));
                stored += m.captured(2).toInt();
                // and he was told why of each other one
                const QStringList reasons = m.captured(4).isEmpty() ? QStringList() : m.captured(4).split(QLatin1Char('|'));
                QVERIFY2(reasons.isEmpty() == (m.captured(3).toInt() == 0), qPrintable(what));
                for (const QString& reason : reasons) {
                    const QStringList known = toldOfRefused(kSteps[w / 2]);
                    QVERIFY2(std::any_of(known.begin(), known.end(), [&](const QString& t) { return reason.contains(t); }),
                             qPrintable(what));
                }
                // the held clerk, first in his step, stored his first person
                if (w == round.held)
                    QVERIFY2(m.captured(2).toInt() >= 1, qPrintable(what));
            }
            QVERIFY2(stored == n, qPrintable(what));
        }
        for (const Clerk& c : clerks)
            QVERIFY2(c.errors.trimmed().isEmpty(), qPrintable(DescribeClerk(c)));
    }
};

CORVANE_TEST_MAIN(TestPersonClerks)
#include "test_person_clerks.moc"
