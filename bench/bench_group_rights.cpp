// The rights window over 2,000 registry entries: selecting a group that has
// no rights rows yet, then 保存 with half of the entries ticked. Compared
// with plain set-based SQL: one insert…select for the missing rows and one
// update per permission value.
// Run: build-rel/bin/bench_group_rights   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/statements.h"
#include "system/logic/security_store.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {
constexpr int kFolders = 40;
constexpr int kPerFolder = 49;   // 40 folders + 1,960 entries = 2,000
// The same code is written out as a literal in clearGroup(), so the two must change together.
const QString kGroup = QStringLiteral("900");

// Builds the 2,000-row registry and an empty rights table in a database under dir. DM is created
// on the first call and reused by later ones, which only connect it again. The drops come first
// because tables on a server outlive the temporary folder. False means that connecting, creating
// the tables or committing failed.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db")), 10, &err))
        return false;
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("drop table if exists A_Module"));
    q.exec(QStringLiteral("drop table if exists A_UseLevel"));
    if (!q.exec(QStringLiteral("create table A_Module (AMCODE varchar(20), PAMCODE varchar(20), AMName varchar(100), "
                               "AMFile varchar(100), sign varchar(1), if_visible varchar(1), ItemIndex varchar(20), "
                               "ShortCut varchar(50), if_toolbar varchar(1))"))
        || !q.exec(QStringLiteral("create table A_UseLevel (Grp_Code varchar(10), Sign varchar(1), AMCODE varchar(20), "
                                  "Permission varchar(10))"))
        || !q.exec(QStringLiteral("create index a_module_amcode on A_Module (AMCODE)"))
        || !q.exec(QStringLiteral("create index a_uselevel_grp on A_UseLevel (Grp_Code,AMCODE)")))
        return false;
    // One transaction around the 2,000 inserts, so the set-up doesn't pay for a commit per row.
    Connection().transaction();
    QSqlQuery ins(Connection());
    ins.prepare(QStringLiteral("insert into A_Module (AMCODE,PAMCODE,AMName,AMFile,sign,if_visible,ItemIndex,if_toolbar) "
                               "values (?,?,?,?,'1','1',?,?)"));
    int n = 0;
    // Binds by position, so the order of the calls must follow the column list of the insert. The
    // code also serves as the ItemIndex.
    auto add = [&](const QString& code, const QString& parent) {
        ins.addBindValue(code);
        ins.addBindValue(parent);
        ins.addBindValue(QStringLiteral("功能") + code);
        ins.addBindValue(QStringLiteral("frm") + code);
        ins.addBindValue(code);
        // n starts at 0, so the first row gets '0', the second '1' and so on: 1,000 of the 2,000
        // entries end up ticked.
        ins.addBindValue((n++ % 2) ? QStringLiteral("1") : QStringLiteral("0"));   // the half that gets ticked
        ins.exec();
    };
    // Codes are built from two-digit parts: folder 1 is "01" under parent "0", and its entry 7 is
    // "0107" under parent "01".
    for (int f = 1; f <= kFolders; ++f) {
        const QString folder = QStringLiteral("%1").arg(f, 2, 10, QLatin1Char('0'));
        add(folder, QStringLiteral("0"));
        for (int e = 1; e <= kPerFolder; ++e)
            add(folder + QStringLiteral("%1").arg(e, 2, 10, QLatin1Char('0')), folder);
    }
    return Connection().commit();
}

// Puts the group back to having no rights rows. Without it the second iteration would find the
// rows of the first and have nothing to insert.
void clearGroup()
{
    QSqlQuery q(Connection());
    q.exec(QStringLiteral("delete from A_UseLevel where Grp_Code='900'"));
}

void BM_RightsWindowSwitchAndSave(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // the ticks of the tree, as the window holds them after loading
    QStringList allowed, denied;
    // The ticks are read once, before the timed loop, so the query is no part of the measured
    // time.
    QSqlQuery t(Connection());
    t.exec(QStringLiteral("select AMCODE,if_toolbar from A_Module"));
    while (t.next())
        (t.value(1).toString() == QLatin1String("1") ? allowed : denied) << t.value(0).toString();
    // t lives until the function returns, so its result is released here, ahead of the timed
    // writes.
    t.finish();
    for (auto _ : state) {
        QHash<QString, bool> rights;
        // The conditions run from left to right: the rights are selected first, 40 * 50 = 2,000
        // entries must come back, and only then is the save tried.
        if (!SelectGroupRights(kGroup, &rights) || rights.size() != kFolders * (kPerFolder + 1)
            || SaveGroupRights(kGroup, allowed, denied) != RightsSaveResult::Saved) {
            state.SkipWithError("the rights were not written");
            break;
        }
        state.PauseTiming();
        clearGroup();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFolders * (kPerFolder + 1));
    // dir removes its folder when the function returns, so the connection to the database inside
    // it is closed first.
    DM->Disconnect();
}

void BM_SetBasedSql(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QSqlDatabase db = Connection();
        QSqlQuery q(db);
        // Adds a '0000' row for each visible entry the group lacks; a null if_visible counts as
        // visible. The group is bound twice, once as the inserted value and once for the not
        // exists test. This statement runs before the transaction below begins.
        q.prepare(QStringLiteral("insert into A_UseLevel (Grp_Code,Sign,AMCODE,Permission) select ?,'1',m.AMCODE,'0000' "
                                 "from A_Module m where coalesce(m.if_visible,'1')<>'0' and not exists (select 1 from "
                                 "A_UseLevel u where u.Grp_Code=? and u.AMCODE=m.AMCODE)"));
        q.addBindValue(kGroup);
        q.addBindValue(kGroup);
        q.exec();
        db.transaction();
        // '1111' goes with "=" and '0000' with "<>", so the first pass updates the 1,000 ticked
        // entries and the second the other 1,000.
        for (const char* value : {"1111", "0000"}) {
            QSqlQuery u(db);
            u.prepare(QStringLiteral("update A_UseLevel set Permission=? where Grp_Code=? and AMCODE in (select AMCODE "
                                     "from A_Module where if_toolbar%1'1')")
                          .arg(QLatin1String(value) == QLatin1String("1111") ? QStringLiteral("=") : QStringLiteral("<>")));
            u.addBindValue(QLatin1String(value));
            u.addBindValue(kGroup);
            u.exec();
        }
        db.commit();
        state.PauseTiming();
        clearGroup();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFolders * (kPerFolder + 1));
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_SetBasedSql", BM_SetBasedSql, 20);
    bench::RegisterPerEngine("BM_RightsWindowSwitchAndSave", BM_RightsWindowSwitchAndSave, 20);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // DM is deleted while app still exists, since Qt's database layer needs the application
    // object.
    delete DM;
    return 0;
}
