// A clerk of the archives or of recruitment at a second workstation, for the
// tests that run one step from two processes at once. Usage:
//   corvane_clerk_worker <command> <connection string> [args]
// Each command decides what the window would decide before it writes, then
// says it is ready and waits until the test releases the clerks (ClerkReady),
// so that both clerks decide before either writes, then runs the step.
// Commands:
//   flow-request <prsid>...         registers a flow of each person, one
//                                   person a step
//   letter-save <intro|wage> <prsid>...   proposes each person's letter,
//                                   then stores them one after the other
//   kpi-init <arch|arched> <month> [replace]   初始化 of the month (覆盖
//                                   answered Yes with "replace", else not
//                                   replacing)
//   kpi-generate <arch|arched> <month> [unit]   全部生成 of the month, or
//                                   单个生成 of the client's row
//   hire-new <application id>...    hires each application as a new person
//   recommend-save <supplier> <batch> <first> <n>   保存 of a recommendation
//                                   list of n numbers from <first> on
//   zp-copy                         台帐转入 of the recruiting companies
//   invite <job id> <pool id>...    发出职位邀请 of the pool rows
// Before the arguments of kpi-init, kpi-generate, recommend-save, zp-copy and invite:
//   hold   the step runs inside a transaction of the worker, held open after
//          the step until the test lets it commit (ClerkHold "step": the
//          first clerk paused in his step)
// Prints one line per step: "stored", "refused <message>" or
// "failed <message>" (the step's own words); every message box goes to
// stderr. The exit code is 0 unless the command was not understood or the
// database could not be reached.
#include "archives/logic/arch_flow.h"
#include "archives/logic/arch_kpi.h"
#include "archives/logic/arch_letters.h"
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "recruitment/logic/hiring.h"
#include "recruitment/logic/recommend_import.h"
#include "recruitment/logic/vacancies.h"
#include "recruitment/logic/zp_units.h"
#include "shell/schema_registry.h"
#include "clerk_worker_start.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

namespace {

bool g_hold = false;

// Runs the step; held: inside a transaction that stays open a while after it.
template <class Step>
void held(Step step)
{
    if (!g_hold) {
        step();
        return;
    }
    BeginTrans();
    step();
    std::fflush(stdout);
    ClerkHold(QStringLiteral("step"));
    if (!CommitTrans())
        std::printf("failed commit\n");
}

void say(const QString& what, const QString& message = QString())
{
    const QString line = (what + QLatin1Char(' ') + QString(message).replace(QLatin1Char('\n'), QLatin1Char('|'))).trimmed();
    std::printf("%s\n", line.toUtf8().constData());
}

void flowRequest(const QStringList& a)
{
    ClerkReady();
    for (const QString& prsId : a) {
        QString error;
        const int n = archflow::RegisterFlows({prsId}, &error);
        if (n < 0)
            say(QStringLiteral("failed"), error);
        else
            say(n > 0 ? QStringLiteral("stored") : QStringLiteral("refused"));
    }
}

void letterSave(const QStringList& a)
{
    const archletters::TLetterKind kind =
        a.value(0) == QLatin1String("wage") ? archletters::TLetterKind::Wage : archletters::TLetterKind::Intro;
    std::vector<archletters::TLetter> letters;
    for (const QString& prsId : a.mid(1))
        letters.push_back(archletters::ProposeLetter(kind, prsId));
    ClerkReady();
    for (archletters::TLetter& l : letters) {
        QString message;
        switch (archletters::SaveLetter(kind, &l, &message)) {
        case archletters::TLetterSave::Saved:
            say(QStringLiteral("stored"));
            break;
        case archletters::TLetterSave::Stale:
            say(QStringLiteral("refused"), message);
            break;
        default:
            say(QStringLiteral("failed"), message);
        }
    }
}

void kpiInit(const QStringList& a)
{
    const archkpi::Kind kind = a.value(0) == QLatin1String("arched") ? archkpi::Kind::Arched : archkpi::Kind::Arch;
    ClerkReady();
    held([&] {
        const archkpi::Outcome out = archkpi::InitializeMonth(kind, a.value(1), a.value(2) == QLatin1String("replace"));
        if (out.needsConfirm)
            say(QStringLiteral("refused"), QStringLiteral("confirm"));
        else
            say(out.ok ? QStringLiteral("stored") : QStringLiteral("failed"), out.message);
    });
}

void kpiGenerate(const QStringList& a)
{
    const archkpi::Kind kind = a.value(0) == QLatin1String("arched") ? archkpi::Kind::Arched : archkpi::Kind::Arch;
    ClerkReady();
    held([&] {
        archkpi::MonthFilter f;
        f.month = a.value(1);
        const archkpi::Outcome out = a.value(2).isEmpty() ? archkpi::GenerateMonth(kind, f)
                                                          : archkpi::GenerateUnit(kind, a.value(1), a.value(2), false);
        if (!out.ok)
            say(QStringLiteral("failed"), out.message);
        else if (out.generated > 0)
            say(QStringLiteral("stored"), archkpi::GeneratedMessage(out));
        else
            say(QStringLiteral("refused"), archkpi::GeneratedMessage(out));
    });
}

void hireNew(const QStringList& a)
{
    // the hiring dialogs as the clerk filled them from the applications
    std::vector<std::pair<qint64, records::TPersonInfo>> dialogs;
    for (const QString& id : a) {
        const std::optional<hiring::TApplication> app = hiring::ReadApplication(id.toLongLong());
        records::TPersonInfo p;
        if (app) {
            p.PrsCode = app->prsCode;
            p.PrsName = app->prsName;
            p.Sex = app->sex;
            p.UnitID = app->unitId;
            p.UnitName = app->unitName;
            p.ContractBeginDate = QStringLiteral("2026-12-01");
            p.ArchNeed = QStringLiteral("需新建");
        }
        dialogs.emplace_back(id.toLongLong(), p);
    }
    ClerkReady();
    for (const auto& [appId, p] : dialogs) {
        const hiring::THireOutcome out = hiring::HireNewPerson(p, {}, appId);
        if (out.status == hiring::THireStatus::Done)
            say(QStringLiteral("stored"));
        else if (out.status == hiring::THireStatus::Refused || out.status == hiring::THireStatus::Taken)
            say(QStringLiteral("refused"), out.message);
        else
            say(QStringLiteral("failed"), out.message);
    }
}

void recommendSave(const QStringList& a)
{
    recommend::TBatchHeader h;
    h.archId = a.value(0);
    h.archName = QStringLiteral("供应商") + h.archId;
    h.importCode = a.value(1);
    h.sendDate = QStringLiteral("2026-12-01");
    const qint64 first = a.value(2).toLongLong();
    std::vector<recommend::TRecommendRow> rows;
    for (int i = 0; i < a.value(3).toInt(); ++i) {
        recommend::TRecommendRow r = recommend::NewRow(h);
        r.values.insert(QStringLiteral("PrsCode"), QStringLiteral("1101011990%1").arg(first + i, 8, 10, QLatin1Char('0')));
        r.values.insert(QStringLiteral("PrsName"), QStringLiteral("推荐%1").arg(first + i));
        rows.push_back(r);
    }
    ClerkReady();
    held([&] {
        const recommend::TRecommendSaveOutcome out = recommend::SaveRecommendation(h, rows);
        say(out.ok ? QStringLiteral("stored") : QStringLiteral("refused"), out.ok ? QString() : out.message);
    });
}

void zpCopy()
{
    ClerkReady();
    held([] {
        QString error;
        if (zpunits::CopyClientUnits(&error))
            say(QStringLiteral("stored"));
        else
            say(QStringLiteral("failed"), error);
    });
}

void invite(const QStringList& a)
{
    vacancies::TJobRef job;
    job.jobId = a.value(0);
    job.unitId = QStringLiteral("Z00001");
    job.unitName = QStringLiteral("招聘单位");
    job.jobType = QStringLiteral("劳务派遣");
    job.workStation = QStringLiteral("焊工");
    QList<QVariant> ids;
    for (const QString& id : a.mid(1))
        ids << id.toLongLong();
    ClerkReady();
    held([&] {
        const vacancies::TInviteOutcome out = vacancies::SendInvitations(job, ids);
        say(out.ok ? QStringLiteral("stored") : QStringLiteral("failed"), out.message);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 100;
    const QString command = args.at(1);
    const QString cs = args.at(2);
    QStringList rest = args.mid(3);
    if (rest.value(0) == QLatin1String("hold")) {
        g_hold = true;
        rest.removeFirst();
    }
    if (const int rc = StartClerkWorker(cs, QStringLiteral("admin"), QStringLiteral("系统管理员")))
        return rc;
    int rc = 0;
    if (command == QLatin1String("flow-request"))
        flowRequest(rest);
    else if (command == QLatin1String("letter-save"))
        letterSave(rest);
    else if (command == QLatin1String("kpi-init"))
        kpiInit(rest);
    else if (command == QLatin1String("kpi-generate"))
        kpiGenerate(rest);
    else if (command == QLatin1String("hire-new"))
        hireNew(rest);
    else if (command == QLatin1String("recommend-save"))
        recommendSave(rest);
    else if (command == QLatin1String("zp-copy"))
        zpCopy();
    else if (command == QLatin1String("invite"))
        invite(rest);
    else
        rc = 100;
    std::fflush(stdout);
    DM->Disconnect();
    delete DM;
    return rc;
}
