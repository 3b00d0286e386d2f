// A clerk of the change register at a second workstation, for the tests
// that run one of its steps from several processes at once. Usage:
//   corvane_crewshift_worker <command> <connection string> [args]
// Every round starts when the test releases the clerks together (ClerkReady),
// once all of them are ready for it. Commands, one round per month given:
//   import <unit> <n> <month>...   the additions sheet of n new persons of
//                                  the round (the same sheet for every clerk)
//   add <unit> <month>...          添加 on 人员减少变化 of every approved
//                                  person of the client
//   carry <unit> <month>...        调入未成功变化 of last month
//   import-each <n> <month> <unit>...  the additions sheet of n new persons
//                                  of the round into the round's client
//   unit-delete <unit>...          单位信息管理 删除 of the round's client,
//                                  the clerk having seen no person there
// Prints one line per round, "<i> stored <message>" or "<i> refused
// <message>"; every message box goes to stderr. The exit code is 0 unless a
// command was unknown or the database unreachable.
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"
#include "clerk_worker_start.h"
#include "clients/logic/client_company.h"
#include "tools/crewshift/logic/change_register.h"
#include "tools/crewshift/logic/sheet_import.h"
#include "crewshift_race.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>

namespace {

void sayRound(int i, bool ok, const QString& message)
{
    const QString line =
        QStringLiteral("%1 %2 %3").arg(i).arg(ok ? QStringLiteral("stored") : QStringLiteral("refused"), message).simplified();
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The additions sheet of round i: n new persons born on day i+1 of 1995,
// each added to A01 at a base of 5000 with one back-paid month. Data from
// sheet row 2 on.
dataimport::SheetCells additionsSheet(int round, int n)
{
    dataimport::SheetCells s;
    s.rows << QStringList{QStringLiteral("姓名"), QStringLiteral("身份证号")};
    for (int k = 0; k < n; ++k) {
        QStringList line(40);
        line[0] = QStringLiteral("员工%1").arg(k);
        line[1] = CrewshiftRaceNumber(round, k);
        line[5] = QStringLiteral("是");
        line[7] = QStringLiteral("5000");
        line[8] = QStringLiteral("202501");
        s.rows << line;
    }
    return s;
}

int importRounds(const QStringList& a)
{
    const QString unit = a.value(0);
    const int n = a.value(1).toInt();
    const QStringList months = a.mid(2);
    for (int i = 0; i < months.size(); ++i) {
        const dataimport::SheetCells sheet = additionsSheet(i, n);
        crewshift::SheetImportOptions o;
        o.kind = crewshift::SheetKind::Add;
        o.unitId = unit;
        o.unitName = QStringLiteral("单位") + unit;
        o.month = months[i];
        o.oprCode = QStringLiteral("clerk");
        o.startRow = 2;
        o.ask = [](const QString&) { return true; };
        ClerkReady();
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheet, o);
        const dataimport::Outcome& out = r.outcome;
        sayRound(i, out.stored() && out.errors.isEmpty(),
                 out.refusal + out.failure + out.errors.join(QLatin1Char('|')) + out.message);
    }
    return 0;
}

int addRounds(const QStringList& a)
{
    const QString unit = a.value(0);
    const QStringList months = a.mid(1);
    QStringList persons;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select PrsID from E_UnitPerson where UnitID=? and PrsIntState='2' order by PrsID"), {unit}))
        while (q.next())
            persons << q.value(0).toString();
    q.finish();
    for (int i = 0; i < months.size(); ++i) {
        ClerkReady();
        const crewshift::AddOutcome out =
            crewshift::AddPicked(crewshift::ChangeTab::Person, unit, months[i], QString(), persons);
        sayRound(i, out.ok, out.error);
    }
    return 0;
}

int carryRounds(const QStringList& a)
{
    const QString unit = a.value(0);
    const QStringList months = a.mid(1);
    for (int i = 0; i < months.size(); ++i) {
        ClerkReady();
        const crewshift::CarryOutcome out = crewshift::CarryOver(crewshift::CarryFrom::Unprocessed, unit, months[i]);
        sayRound(i, out.ok, out.ok ? (out.found ? crewshift::kCarriedOver : crewshift::kNothingCarried) : out.error);
    }
    return 0;
}

// The additions sheet of round i into client i (chosen in the window before
// the round).
int importEachRounds(const QStringList& a)
{
    const int n = a.value(0).toInt();
    const QString month = a.value(1);
    const QStringList units = a.mid(2);
    for (int i = 0; i < units.size(); ++i) {
        const dataimport::SheetCells sheet = additionsSheet(i, n);
        crewshift::SheetImportOptions o;
        o.kind = crewshift::SheetKind::Add;
        o.unitId = units[i];
        o.unitName = QStringLiteral("单位") + units[i];
        o.month = month;
        o.oprCode = QStringLiteral("clerk");
        o.startRow = 2;
        o.ask = [](const QString&) { return true; };
        ClerkReady();
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheet, o);
        const dataimport::Outcome& out = r.outcome;
        sayRound(i, out.stored() && out.errors.isEmpty() && out.refusal.isEmpty(),
                 out.refusal + out.failure + out.errors.join(QLatin1Char('|')) + out.message);
    }
    return 0;
}

int deleteUnitRounds(const QStringList& units)
{
    for (int i = 0; i < units.size(); ++i) {
        // the list: the client's row, no person seen in it
        const qlonglong id = GetValue(QStringLiteral("select ID from E_UnitInfo where UnitID=?"), {units[i]}).toLongLong();
        const bool hasPersons = clientco::UnitHasPersons(units[i]);
        ClerkReady();
        if (hasPersons) {
            sayRound(i, false, clientco::kClientHasPersons);
            continue;
        }
        QString error;
        switch (clientco::DeleteClientCompany(id, &error)) {
        case clientco::TClientDelete::Deleted: sayRound(i, true, QString()); break;
        case clientco::TClientDelete::HasPersons: sayRound(i, false, clientco::kClientHasPersons); break;
        case clientco::TClientDelete::Gone: sayRound(i, false, QStringLiteral("gone")); break;
        case clientco::TClientDelete::Failed: sayRound(i, false, QStringLiteral("failed ") + error); break;
        }
    }
    return 0;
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
    const QStringList rest = args.mid(3);
    if (const int rc = StartClerkWorker(cs, QStringLiteral("clerk"), QStringLiteral("录入员")))
        return rc;
    if (command == QLatin1String("import"))
        return importRounds(rest);
    if (command == QLatin1String("add"))
        return addRounds(rest);
    if (command == QLatin1String("carry"))
        return carryRounds(rest);
    if (command == QLatin1String("import-each"))
        return importEachRounds(rest);
    if (command == QLatin1String("unit-delete"))
        return deleteUnitRounds(rest);
    return 100;
}
