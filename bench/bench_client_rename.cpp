// Renaming a client company of 5,000 persons among 100,000, with rows in
// every declared table that keeps the company's name (20,000 rows each, 1,000
// of them the company's), through the name spread of the entry form's save,
// beside the same UPDATE statements run raw in one transaction. Before the
// runs it prints each statement's plan, which shows the company code index.
// Run: build-rel/bin/bench_client_rename   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_support.h"
#include "clients/logic/client_company.h"
#include "foundation/data_module.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace clientco;

namespace {
// Each benchmark rebuilds the database through prepare, which creates the spread's tables and has
// fill load them, then times only its own loop of renames. Both loops rename the same client over
// the same kind of data, so their times can be compared directly. The company holds 5% of the rows
// in each table: 5,000 of 100,000 persons, and 1,000 of 20,000 rows elsewhere.
constexpr int kPersons = 100000;
constexpr int kCompanyPersons = 5000;
constexpr int kOtherRows = 20000;
constexpr int kOtherCompanyRows = 1000;
const QString kUnit = QStringLiteral("U00001");

// The declared tables of the spread, once each.
QStringList declaredTargets()
{
    // A table can be listed for several name or key columns. Without the duplicate test, prepare
    // would drop, create and fill it again.
    QStringList tables;
    for (const TRenameTarget& t : ClientRenameTargets())
        if (schema::Declared().find(t.table) && !tables.contains(t.table))
            tables << t.table;
    return tables;
}

// The table must be declared, since the schema pointer is used without a test; declaredTargets
// returns only such names. The first companyRows rows belong to kUnit, the rest to other
// companies.
bool fill(const QString& table, int rows, int companyRows)
{
    QSqlDatabase db = Connection();
    const schema::Table* t = schema::Declared().find(table);
    const bool toUnit = t->column(QStringLiteral("ToUnitID"));
    QStringList columns{QStringLiteral("UnitID"), QStringLiteral("UnitName")};
    if (toUnit)
        columns << QStringLiteral("ToUnitID") << QStringLiteral("ToUnitName");
    // a column the table requires gets a value of its type, distinct per row
    std::vector<schema::ColType> required;
    // Column names and types are gathered in the same order, because the placeholders are
    // positional and the values are bound by walking the types again.
    for (const schema::Column& c : t->columns) {
        if (!c.notNull || !c.defaultSql.isEmpty() || c.type == schema::ColType::Identity ||
            columns.contains(c.name, Qt::CaseInsensitive))
            continue;
        columns << c.name;
        required.push_back(c.type);
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (int i = 0; i < rows; ++i) {
        // The other rows cycle through 500 companies, U00002 to U00501, so none can fall on kUnit.
        // With 1,000 company rows, i = 1000 gives 2 + 0, hence U00002.
        const QString unit = i < companyRows ? kUnit : QStringLiteral("U%1").arg(2 + i % 500, 5, 10, QLatin1Char('0'));
        q.addBindValue(unit);
        q.addBindValue(QStringLiteral("单位") + unit);
        if (toUnit) {
            q.addBindValue(unit);
            q.addBindValue(QStringLiteral("单位") + unit);
        }
        for (const schema::ColType type : required) {
            switch (type) {
            case schema::ColType::Varchar:
            case schema::ColType::Char:
            case schema::ColType::Text: q.addBindValue(QString::number(i + 1)); break;
            case schema::ColType::Date: q.addBindValue(QDate(2025, 1, 1).addDays(i % 3000)); break;
            case schema::ColType::Timestamp: q.addBindValue(QDateTime(QDate(2025, 1, 1), QTime(0, 0)).addSecs(i)); break;
            default: q.addBindValue(i + 1);
            }
        }
        if (!q.exec()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(table), qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

bool prepare(bool pg, QTemporaryDir& dir)
{
    // DM is created once and shared by all benchmarks, each of which connects and disconnects it;
    // main deletes it.
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db")), 10, &err))
        return false;
    QSqlDatabase db = Connection();
    const schema::Engine engine = schema::EngineOf(db);
    QSqlQuery q(db);
    for (const QString& table : declaredTargets()) {
        // A server database can still hold these tables from an earlier benchmark, while the
        // SQLite file starts in a new temporary directory.
        q.exec(QStringLiteral("drop table if exists ") + table);
        for (const QString& sql : schema::CreateTableSql(*schema::Declared().find(table), engine))
            if (!q.exec(sql))
                return false;
    }
    // One transaction for the whole load spares a commit for each inserted row.
    db.transaction();
    for (const QString& table : declaredTargets()) {
        const bool persons = table.compare(QStringLiteral("E_UnitPerson"), Qt::CaseInsensitive) == 0;
        if (!fill(table, persons ? kPersons : kOtherRows, persons ? kCompanyPersons : kOtherCompanyRows))
            return false;
    }
    if (!db.commit())
        return false;
    // Gathered after the load, so that the planner's statistics describe the filled tables in the
    // printed plans and the timed updates.
    for (const QString& table : declaredTargets())
        q.exec(QStringLiteral("analyze ") + table);
    return true;
}

void printPlans(bool pg)
{
    for (const TRenameTarget& t : ClientRenameTargets()) {
        if (!schema::Declared().find(t.table))
            continue;
        QSqlQuery q(Connection());
        const QString sql = QStringLiteral("update %1 set %2='x' where %3='%4'").arg(t.table, t.nameColumn, t.keyColumn, kUnit);
        // Explaining an update does not run it, so no name becomes 'x' before the timing starts.
        q.exec((pg ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + sql);
        QStringList plan;
        // SQLite puts the plan text in the fourth column, detail; PostgreSQL returns one text
        // column.
        while (q.next())
            plan << q.value(pg ? 0 : 3).toString().simplified();
        std::printf("%-24s %-10s %s\n", qPrintable(t.table), qPrintable(t.keyColumn), qPrintable(plan.join(QStringLiteral(" | "))));
    }
}

void BM_NameSpread(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    printPlans(pg);
    int n = 0;
    for (auto _ : state) {
        // The counter gives each round a new name, so every update changes the stored value
        // instead of writing the same one again.
        const QString name = QStringLiteral("东岭机电%1").arg(++n);
        QString error;
        // The guard opens before the spread, so all its updates share one transaction and the
        // commit counts in the measured time. A failed spread skips the commit.
        TransactionGuard tx;
        if (!SpreadClientRename(kUnit, name, &error) || !tx.commit())
            state.SkipWithError(qPrintable(error));
    }
    // Closes the connection before dir goes out of scope and removes the SQLite file.
    DM->Disconnect();
}

void BM_RawUpdates(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // The undeclared tables are filtered out before the loop, so the timed part holds only the
    // statements and their transaction.
    std::vector<TRenameTarget> targets;
    for (const TRenameTarget& t : ClientRenameTargets())
        if (schema::Declared().find(t.table))
            targets.push_back(t);
    int n = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("东岭机电%1").arg(++n);
        QSqlDatabase db = Connection();
        db.transaction();
        for (const TRenameTarget& t : targets) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("update %1 set %2=? where %3=?").arg(t.table, t.nameColumn, t.keyColumn));
            q.addBindValue(name);
            q.addBindValue(kUnit);
            q.exec();
        }
        db.commit();
    }
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the benchmarks run, since declaredTargets and fill look the tables up among
    // the declared schemas.
    RegisterAllSchemas();
    bench::RegisterPerEngine("BM_RawUpdates", BM_RawUpdates, 20);
    bench::RegisterPerEngine("BM_NameSpread", BM_NameSpread, 20);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleted while app still exists, as app is destroyed only when main returns.
    delete DM;
    return 0;
}
