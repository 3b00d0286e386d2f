// A clerk at a second workstation who stores new persons, for the tests that
// run two such steps at once. Usage:
//   corvane_person_worker <step> <connection string> <plan> <n> <clerk>
// <step>: import (人员导入 of the client U1, the numbers in their 15-digit
// form), change (人员变化导入, add mode), additions (the change register's
// additions sheet of U1), hiring (录用 from applications this clerk makes
// to a job of his own), entry (the person entry's 增加), personal (the
// personal-agency client entry's 增加). <plan> holds one character per round:
// 'h' the clerk is held right after his duplicate test (ClerkHold "looked-up"),
// 'g' he goes through, '-' he sits the round out. Round r stores the n persons
// PersonRaceNumber(r, k). Every round starts when the test releases the
// clerks (ClerkReady); it prints one line: "<r> idle", "<r> stored <s>
// refused <f> <what the clerk was told of the refused ones>" (s + f = n), or
// "<r> failed <why>". The persons he stores carry his name "录入员<clerk>"
// (ByOprName). Message boxes go to stderr.
#include "clerk_worker_start.h"
#include "clients/logic/client_records.h"
#include "clients/logic/change_import.h"
#include "clients/logic/person_entry.h"
#include "clients/logic/person_identity.h"
#include "clients/logic/person_import.h"
#include "clients/logic/personal_clients.h"
#include "person_race.h"
#include "recruitment/logic/hiring.h"
#include "tools/crewshift/logic/sheet_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QSqlQuery>
#include <cstdio>

namespace {

bool g_hold = false, g_held = false;
QString g_clerk;   // the clerk's number, in his name and his jobs

struct Told {
    int stored = 0, refused = 0;
    QSet<QString> reasons;
    QString failure;
    void refuse(const QString& why)
    {
        ++refused;
        reasons.insert(why);
    }
};

void say(int round, const Told& t, int n)
{
    QString line;
    if (!t.failure.isEmpty())
        line = QStringLiteral("%1 failed %2").arg(round).arg(t.failure);
    else if (t.stored + t.refused != n)
        line = QStringLiteral("%1 failed %2 stored and %3 refused of %4").arg(round).arg(t.stored).arg(t.refused).arg(n);
    else {
        QStringList reasons = t.reasons.values();
        reasons.sort();
        line = QStringLiteral("%1 stored %2 refused %3 %4").arg(round).arg(t.stored).arg(t.refused).arg(reasons.join(QLatin1Char('|')));
    }
    std::printf("%s\n", line.simplified().toUtf8().constData());
    std::fflush(stdout);
}

Told personImport(int round, int n)
{
    QList<QStringList> rows{{QStringLiteral("身份证号"), QStringLiteral("姓名")}};
    for (int k = 0; k < n; ++k)
        rows << QStringList{PersonRaceNumber15(round, k), PersonRaceName(round, k)};
    prsimport::ImportSheet sheet;
    sheet.usedRows = int(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        sheet.filledRows.push_back(r);
    sheet.text = [rows](int r, int c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : QString(); };
    prsimport::PersonImportOptions o;
    o.unitId = QStringLiteral("U1");
    o.unitName = QStringLiteral("单位U1");
    o.mode = QStringLiteral("2");
    o.startRow = QStringLiteral("2");
    o.oprCode = QStringLiteral("clerk");
    o.oprName = OperatorInfo.OprName;
    o.logFolder = QDir::tempPath();
    Told t;
    // a person found before the run is offered for overwriting: the clerk
    // answers No, and the row is skipped
    o.ask = [&t](const QString& question) {
        t.refuse(question.section(QLatin1Char('\n'), 0, 0));
        return false;
    };
    const prsimport::PersonImportResult r = prsimport::RunPersonImport(sheet, o);
    if (r.outcome != prsimport::PersonImportResult::Imported) {
        t.failure = r.message;
        return t;
    }
    t.stored = r.added;
    for (const QString& e : r.errors)
        t.refuse(e.section(QStringLiteral("错误原因："), 1));
    return t;
}

Told changeImport(int round, int n)
{
    dataimport::SheetCells sheet;
    sheet.rows << QStringList{QStringLiteral("单位编号"), QStringLiteral("姓名"), QStringLiteral("身份证号")};
    for (int k = 0; k < n; ++k)
        sheet.rows << QStringList{QStringLiteral("U1"), PersonRaceName(round, k), PersonRaceNumber(round, k)};
    dataimport::ChangeImportOptions o;
    o.month = PersonRaceMonth(round);
    o.add = true;
    o.startRow = QStringLiteral("2");
    o.oprCode = QStringLiteral("admin");
    o.oprName = OperatorInfo.OprName;
    const dataimport::Outcome out = dataimport::RunChangeImport(sheet, o);
    Told t;
    if (!out.stored() || !out.errors.isEmpty()) {
        t.failure = out.refusal + out.failure + out.errors.join(QLatin1Char('|'));
        return t;
    }
    // the closing message counts the persons stored; a person found is
    // registered as he stands, with no line of his own
    t.stored = out.counted;
    if (!out.message.startsWith(QStringLiteral("成功处理%1人").arg(out.counted)))
        t.failure = out.message;
    for (int k = t.stored; k < n; ++k)
        t.refuse(QStringLiteral("stored already"));
    return t;
}

Told additions(int round, int n)
{
    dataimport::SheetCells s;
    s.rows << QStringList{QStringLiteral("姓名"), QStringLiteral("身份证号")};
    for (int k = 0; k < n; ++k) {
        QStringList line(40);
        line[0] = PersonRaceName(round, k);
        line[1] = PersonRaceNumber(round, k);
        line[5] = QStringLiteral("是");
        line[7] = QStringLiteral("5000");
        line[8] = PersonRaceMonth(round);
        s.rows << line;
    }
    crewshift::SheetImportOptions o;
    o.kind = crewshift::SheetKind::Add;
    o.unitId = QStringLiteral("U1");
    o.unitName = QStringLiteral("单位U1");
    o.month = PersonRaceMonth(round);
    o.oprCode = OperatorInfo.OprName;   // what the register stores as ByOprName
    o.startRow = 2;
    o.ask = [](const QString&) { return true; };
    const crewshift::SheetImportResult r = crewshift::RunSheetImport(s, o);
    const dataimport::Outcome& out = r.outcome;
    Told t;
    if (r.checksFailed) {
        // the sheet's checks refused it as a whole: the rows that failed
        // them, and the closing line for all
        for (const QString& e : out.errors)
            if (e.contains(QStringLiteral("错误原因：")))
                t.reasons.insert(e.section(QStringLiteral("错误原因："), 1));
        t.reasons.insert(out.errors.value(out.errors.size() - 1));
        t.refused = n;
        return t;
    }
    if (!out.stored() || !out.errors.isEmpty()) {
        t.failure = out.refusal + out.failure + out.errors.join(QLatin1Char('|'));
        return t;
    }
    for (const QString& line : out.successes)
        t.stored += line.endsWith(QStringLiteral("新增导入完成"));
    for (const QString& note : r.notes)
        t.refuse(note.section(QStringLiteral("信息提示："), 1));
    return t;
}

// The applications of the round's persons to the clerk's job, made before
// the round as an applicant's registration would.
QList<qint64> applications(int round, int n)
{
    const QString& job = g_clerk;
    QList<qint64> ids;
    for (int k = 0; k < n; ++k) {
        const QString jobId = QStringLiteral("J%1-%2-%3").arg(job).arg(round).arg(k);
        if (!ExecSQLCmd(QStringLiteral("insert into B_AppJob (PrsID,prscode,prsname,Sex,JobID,UnitID,UnitName,WorkStation,"
                                       "JobType,succeed) values (?,?,?,'女',?,'U1','单位U1','焊工','劳务派遣','1')"),
                        {QStringLiteral("A") + jobId, PersonRaceNumber(round, k), PersonRaceName(round, k), jobId}))
            return {};
        ids << GetValue(QStringLiteral("select ID from B_AppJob where JobID=?"), {jobId}).toLongLong();
    }
    return ids;
}

records::TPersonInfo person(int round, int k)
{
    records::TPersonInfo p;
    p.PrsCode = PersonRaceNumber(round, k);
    p.PrsName = PersonRaceName(round, k);
    p.Sex = QStringLiteral("女");
    p.UnitID = QStringLiteral("U1");
    p.UnitName = QStringLiteral("单位U1");
    p.ContractBeginDate = QStringLiteral("2026-12-01");
    p.ArchNeed = QStringLiteral("需新建");
    p.PrsState = QStringLiteral("在职");
    p.PrsIntState = QStringLiteral("2");
    return p;
}

Told hire(int round, int n, const QList<qint64>& apps)
{
    Told t;
    if (apps.size() != n) {
        t.failure = QStringLiteral("no applications");
        return t;
    }
    for (int k = 0; k < n; ++k) {
        const hiring::THireOutcome out = hiring::HireNewPerson(person(round, k), {}, apps[k]);
        if (out.status == hiring::THireStatus::Done)
            ++t.stored;
        else if (out.status == hiring::THireStatus::Refused)
            t.refuse(out.message);
        else
            t.failure += out.message;
    }
    return t;
}

Told entry(int round, int n)
{
    Told t;
    for (int k = 0; k < n; ++k) {
        records::TPersonInfo p = person(round, k);
        QString why;
        switch (prsentry::AddPerson(p, p.PrsCode, &why)) {
        case records::TNewPersonSave::Stored:
            ++t.stored;
            break;
        case records::TNewPersonSave::Taken:
            t.refuse(QStringLiteral("系统中存在与此相同的身份证号！不能继续？"));
            break;
        case records::TNewPersonSave::Failed:
            t.failure += why;
        }
    }
    return t;
}

Told personalClient(int round, int n)
{
    Told t;
    for (int k = 0; k < n; ++k) {
        personal::TPersonalEntry e;
        e.values.insert(QStringLiteral("PrsName"), PersonRaceName(round, k));
        e.values.insert(QStringLiteral("PrsCode"), PersonRaceNumber(round, k));
        e.values.insert(QStringLiteral("Sex"), QStringLiteral("女"));
        QString prsId, error;
        switch (personal::SavePersonalClient(QString(), e, &prsId, &error)) {
        case personal::TPersonalSave::Saved:
            ++t.stored;
            break;
        case personal::TPersonalSave::Duplicate:
            t.refuse(personal::kPersonalDuplicate);
            break;
        case personal::TPersonalSave::Refused:
        case personal::TPersonalSave::Failed:
            t.failure += error.isEmpty() ? QStringLiteral("failed") : error;
        }
    }
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 100;
    const QString step = args.at(1);
    const QString plan = args.at(3);
    const int n = args.at(4).toInt();
    g_clerk = args.value(5, QStringLiteral("1"));
    static const QStringList steps{QStringLiteral("import"), QStringLiteral("change"), QStringLiteral("additions"),
                                   QStringLiteral("hiring"), QStringLiteral("entry"), QStringLiteral("personal")};
    if (!steps.contains(step))
        return 100;
    if (const int rc = StartClerkWorker(args.at(2), QStringLiteral("clerk"), QStringLiteral("录入员") + g_clerk))
        return rc;
    prsidentity::SetNewPersonsLookedUpHook([] {
        if (g_hold && !g_held) {
            g_held = true;
            ClerkHold(QStringLiteral("looked-up"));
        }
    });
    for (int round = 0; round < plan.size(); ++round) {
        const QChar what = plan.at(round);
        const QList<qint64> apps =
            what != QLatin1Char('-') && step == QLatin1String("hiring") ? applications(round, n) : QList<qint64>();
        g_hold = what == QLatin1Char('h');
        g_held = false;
        ClerkReady();
        if (what == QLatin1Char('-')) {
            std::printf("%d idle\n", round);
            std::fflush(stdout);
            continue;
        }
        Told t;
        if (step == QLatin1String("import"))
            t = personImport(round, n);
        else if (step == QLatin1String("change"))
            t = changeImport(round, n);
        else if (step == QLatin1String("additions"))
            t = additions(round, n);
        else if (step == QLatin1String("hiring"))
            t = hire(round, n, apps);
        else if (step == QLatin1String("entry"))
            t = entry(round, n);
        else
            t = personalClient(round, n);
        say(round, t, n);
    }
    DM->Disconnect();
    delete DM;
    return 0;
}
