// A clerk at a second workstation who works on client companies, for the
// tests that run two such steps at once. Usage:
//   corvane_client_worker <command> <connection string> <hold|go> <target>...
// Commands, one round a target:
//   service-delete <code>          删除 of the service type; "hold": held
//                                  before it deletes the type
//   contract-save <code>           单位信息录入 保存 of a new company that
//                                  contracts the service, the form filled
//                                  (the type picked) before the round;
//                                  "hold": held once the service's key is taken
//   unit-delete <unit>             单位信息管理 删除 of the company, the clerk
//                                  having seen no person there; "hold": held
//                                  once its keys are taken
//   person-add <unit>              a new person stored into the company (the
//                                  person entry's 增加); "hold": held after
//                                  the duplicate test, under the key
//   flow-confirm <flow id>         流转确认 of a submitted request; "hold":
//                                  held once the destination's row is read
//   rename <unit> <name>           单位信息录入 保存 of the company under a
//                                  new name, its services grid as loaded
//                                  (one round)
//   collect <unit>                 收款 of the company's open charges (one
//                                  round); "hold": held before it writes the
//                                  contracted service, its charges marked
//   person-move <unit>             人员信息修改 保存 of person "P<unit>", the
//                                  form filled with the company chosen before
//                                  the round; "hold": held once the company's
//                                  row is read
// Each round starts when the test releases the clerks (ClerkReady) and
// prints "<i> stored", "<i> refused <message>" or "<i> failed <why>". Message
// boxes go to stderr.
#include "accounts/logic/fee_collect.h"
#include "accounts/logic/service_types.h"
#include "clerk_worker_start.h"
#include "clients/logic/client_company.h"
#include "clients/logic/client_records.h"
#include "clients/logic/person_flow.h"
#include "clients/logic/person_identity.h"
#include "foundation/step_observer.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

bool g_hold = false, g_held = false;
QString g_holdKey;   // the key after which the clerk is held

void say(int round, bool ok, const QString& message)
{
    std::printf("%s\n", QStringLiteral("%1 %2 %3")
                            .arg(round)
                            .arg(ok ? QStringLiteral("stored") : QStringLiteral("refused"), message)
                            .trimmed()
                            .toUtf8()
                            .constData());
    std::fflush(stdout);
}

void holdOnce()
{
    if (!g_hold || g_held)
        return;
    g_held = true;
    ClerkHold(QStringLiteral("held"));
}

void observe(StepEvent event, const QString& text)
{
    if (event == StepEvent::Key && !g_holdKey.isEmpty() && text.startsWith(g_holdKey))
        holdOnce();
}

void nextRound()
{
    g_held = false;
    ClerkReady();
}

int deleteTypes(const QStringList& codes)
{
    const charges::StatementCheck check = [](const QString& sql) {
        if (sql.startsWith(QLatin1String("delete from D_Service"), Qt::CaseInsensitive))
            holdOnce();
        return true;
    };
    for (int i = 0; i < codes.size(); ++i) {
        const QVariant id = GetValue(QStringLiteral("select ID from D_Service where ServiceID=?"), {codes[i]});
        nextRound();
        const servicetype::Outcome out = servicetype::DeleteServiceType(id, check);
        say(i, out.ok, out.message);
    }
    return 0;
}

int saveContracts(const QStringList& codes)
{
    g_holdKey = QStringLiteral("service:");
    for (int i = 0; i < codes.size(); ++i) {
        // the form: the type picked from the list of types
        clientco::TUnitServiceChanges services;
        services.rows.push_back({{}, codes[i],
                                 GetValue(QStringLiteral("select ServiceName from D_Service where ServiceID=?"), {codes[i]}).toString(),
                                 QStringLiteral("80"), QStringLiteral("202601"), QStringLiteral("其他"), QString(),
                                 QStringLiteral("正常"), QStringLiteral("2026-01-05"), OperatorInfo.OprName});
        records::TUnitInfo info;
        info.UnitName = QStringLiteral("签约单位%1").arg(codes[i]);
        info.UnitIntState = QStringLiteral("2");
        nextRound();
        QString unitId, error, refused;
        const bool ok = clientco::SaveClientCompany(info, {}, {}, services, &unitId, &error, &refused);
        say(i, ok, refused.isEmpty() ? error : refused);
    }
    return 0;
}

int deleteUnits(const QStringList& units)
{
    g_holdKey = prsidentity::kNewPersonLock;
    for (int i = 0; i < units.size(); ++i) {
        // the list: the company's row, no person seen in it
        const qlonglong id = GetValue(QStringLiteral("select ID from E_UnitInfo where UnitID=?"), {units[i]}).toLongLong();
        if (clientco::UnitHasPersons(units[i])) {
            nextRound();
            say(i, false, clientco::kClientHasPersons);
            continue;
        }
        nextRound();
        QString error;
        switch (clientco::DeleteClientCompany(id, &error)) {
        case clientco::TClientDelete::Deleted:
            say(i, true, QString());
            break;
        case clientco::TClientDelete::HasPersons:
            say(i, false, clientco::kClientHasPersons);
            break;
        case clientco::TClientDelete::Gone:
            say(i, false, QStringLiteral("gone"));
            break;
        case clientco::TClientDelete::Failed:
            std::printf("%d failed %s\n", i, error.toUtf8().constData());
            break;
        }
    }
    return 0;
}

int addPersons(const QStringList& units)
{
    prsidentity::SetNewPersonsLookedUpHook([] { holdOnce(); });
    for (int i = 0; i < units.size(); ++i) {
        records::TPersonInfo p;
        p.PrsName = QStringLiteral("来人%1").arg(i);
        // a number of the company's own, so that every round stores a new person
        p.PrsCode = QStringLiteral("110105199001%1").arg(units[i].mid(1).toInt(), 6, 10, QLatin1Char('0'));
        p.Sex = QStringLiteral("男");
        p.UnitID = units[i];
        p.UnitName = QStringLiteral("单位") + units[i];
        p.PrsState = QStringLiteral("在职");
        p.PrsIntState = QStringLiteral("2");
        nextRound();
        QString error;
        const records::TNewPersonSave r = records::InsertNewPerson(p, QString(), &error);
        say(i, r == records::TNewPersonSave::Stored, error);
    }
    return 0;
}

int confirmFlows(const QStringList& flows)
{
    g_holdKey = QStringLiteral("client-row:");
    for (int i = 0; i < flows.size(); ++i) {
        nextRound();
        QString error;
        switch (prsflow::ConfirmFlow(flows[i].toLongLong(), &error)) {
        case prsflow::TFlowConfirm::Confirmed:
            say(i, true, QString());
            break;
        case prsflow::TFlowConfirm::NoUnit:
            say(i, false, prsflow::kFlowNoUnit);
            break;
        case prsflow::TFlowConfirm::Stale:
            say(i, false, QStringLiteral("stale"));
            break;
        case prsflow::TFlowConfirm::Failed:
            std::printf("%d failed %s\n", i, error.toUtf8().constData());
            break;
        }
    }
    return 0;
}

int renameUnit(const QStringList& a)
{
    const QString unit = a.value(0);
    records::TUnitInfo info;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select ID,UnitName,UnitIntState from E_UnitInfo where UnitID=?"), {unit}) || !q.next())
        return 103;
    const QString id = q.value(0).toString(), originalName = q.value(1).toString();
    info.UnitID = unit;
    info.UnitName = a.value(1);
    info.UnitIntState = q.value(2).toString();
    q.finish();
    // the form's services grid: every contracted row, as loaded
    clientco::TUnitServiceChanges services;
    if (!OpenQuery(q, QStringLiteral("select ID,ServiceID,ServiceName,Standard,FirstMonth,InvoiceType,ServiceType,state "
                                     "from E_UnitService where UnitID=? order by ID"),
                   {unit}))
        return 103;
    while (q.next()) {
        clientco::TUnitServiceRow r;
        r.id = VariantToText(q.value(0));
        r.serviceId = VariantToText(q.value(1));
        r.serviceName = VariantToText(q.value(2));
        r.standard = VariantToText(q.value(3));
        r.firstMonth = VariantToText(q.value(4));
        r.invoiceType = VariantToText(q.value(5));
        r.serviceType = VariantToText(q.value(6));
        r.state = VariantToText(q.value(7));
        services.rows.push_back(r);
    }
    q.finish();
    nextRound();
    QString unitId, error, refused;
    const bool ok = clientco::SaveClientCompany(info, id, originalName, services, &unitId, &error, &refused);
    say(0, ok, refused.isEmpty() ? error : refused);
    return 0;
}

int collectUnit(const QStringList& a)
{
    feecollect::CollectInput in;
    in.payerId = a.value(0);
    in.payerName = QStringLiteral("单位") + in.payerId;
    QSqlQuery q(Connection());
    const SqlFragment charges = feecollect::ChargesSql(false, in.payerId, QString());
    if (!OpenQuery(q, charges.sql, charges.params))
        return 103;
    while (q.next())
        in.chargeIds << q.value(QStringLiteral("ID"));
    q.finish();
    const charges::StatementCheck check = [](const QString& sql) {
        if (sql.startsWith(QLatin1String("update E_UnitService"), Qt::CaseInsensitive))
            holdOnce();
        return true;
    };
    nextRound();
    const charges::Outcome out = feecollect::Collect(in, nullptr, check);
    say(0, out.ok, out.ok ? QString() : out.message);
    return 0;
}

int movePersons(const QStringList& units)
{
    g_holdKey = QStringLiteral("client-row:");
    // the writer's refusal is its message box: told on the round's line
    QString shown;
    SetMsgBoxHandler([&shown](const QString& text, const QString&, int) {
        shown = text;
        return int(IDOK);
    });
    for (int i = 0; i < units.size(); ++i) {
        const QString prsId = QStringLiteral("P") + units[i];
        // the form: the person's row, the company picked by 选择
        records::TPersonInfo p;
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select ID,PrsName from E_UnitPerson where PrsID=?"), {prsId}) || !q.next()) {
            std::printf("%d failed no person\n", i);
            continue;
        }
        const QString id = q.value(0).toString();
        p.PrsID = prsId;
        p.PrsName = q.value(1).toString();
        q.finish();
        p.PrsState = QStringLiteral("在职");
        p.PrsIntState = QStringLiteral("2");
        p.UnitID = units[i];
        p.UnitName = QStringLiteral("单位") + units[i];
        nextRound();
        shown.clear();
        const bool ok = records::UpdatePersonInfo(p, id);
        say(i, ok, QString(shown).remove(QStringLiteral("错误原因：")));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 100;
    const QString command = args.at(1);
    if (const int rc = StartClerkWorker(args.at(2), QStringLiteral("0002"), QStringLiteral("录入员")))
        return rc;
    g_hold = args.at(3) == QLatin1String("hold");
    SetStepObserver(&observe);
    const QStringList targets = args.mid(4);
    int rc = 100;
    if (command == QLatin1String("service-delete"))
        rc = deleteTypes(targets);
    else if (command == QLatin1String("contract-save"))
        rc = saveContracts(targets);
    else if (command == QLatin1String("unit-delete"))
        rc = deleteUnits(targets);
    else if (command == QLatin1String("person-add"))
        rc = addPersons(targets);
    else if (command == QLatin1String("flow-confirm"))
        rc = confirmFlows(targets);
    else if (command == QLatin1String("rename"))
        rc = renameUnit(targets);
    else if (command == QLatin1String("collect"))
        rc = collectUnit(targets);
    else if (command == QLatin1String("person-move"))
        rc = movePersons(targets);
    SetStepObserver(nullptr);
    std::fflush(stdout);
    DM->Disconnect();
    delete DM;
    return rc;
}
