#pragma once
// Shared by the benchmarks: the database they run on.
#include "bench_register.h"
#include "foundation/data_module.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <string>
#include <sys/resource.h>

namespace bench {

// One "key=value" of CORVANE_TEST_PG ("host=...;port=...;user=...").
inline QString PgParam(const QString& key)
{
    for (const QString& part : qEnvironmentVariable("CORVANE_TEST_PG").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const auto eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed() == key)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

// The PostgreSQL database of this benchmark program: "bench_" and the
// program's name ("bench_bench_wage_queries" would read badly, so a name
// that starts with "bench_" is kept as it is).
inline QString PgDatabaseName()
{
    QString name = QString::fromLocal8Bit(program_invocation_short_name).toLower();
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = QLatin1Char('_');
    if (!name.startsWith(QLatin1String("bench_")))
        name.prepend(QLatin1String("bench_"));
    return name;
}

// Drops the program's own database on the CORVANE_TEST_PG server (closing
// any connection to it) and makes it again, empty.
inline bool MakePgDatabase()
{
    bool made = false;
    const QString admin = QStringLiteral("bench_pg_admin");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), admin);
        db.setHostName(PgParam(QStringLiteral("host")));
        db.setPort(PgParam(QStringLiteral("port")).toInt());
        db.setUserName(PgParam(QStringLiteral("user")));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            const QString name = PgDatabaseName();   // letters, digits and "_" only
            q.exec(QStringLiteral("drop database if exists %1 with (force)").arg(name));
            made = q.exec(QStringLiteral("create database %1").arg(name));
            if (!made)
                qWarning("cannot create the benchmark database %s: %s", qPrintable(name), qPrintable(q.lastError().text()));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(admin);
    return made;
}

// Makes the program's own database empty once per process: a benchmark
// that reshapes a table (or leaves rows behind) cannot break the fixtures
// of another program on the same server.
inline bool EnsurePgDatabase()
{
    static const bool made = MakePgDatabase();
    return made;
}

// The program's own database on the CORVANE_TEST_PG server (made empty on
// first use in the process), or the SQLite file.
inline QString ConnectionString(bool pg, const QString& sqliteFile)
{
    ConnectionSpec s;
    if (pg) {
        s.driver = QStringLiteral("QPSQL");
        s.host = PgParam(QStringLiteral("host"));
        s.port = PgParam(QStringLiteral("port")).toInt();
        s.user = PgParam(QStringLiteral("user"));
        s.database = EnsurePgDatabase() ? PgDatabaseName() : QStringLiteral("postgres");
    } else {
        s.driver = QStringLiteral("QSQLITE");
        s.database = sqliteFile;
    }
    return s.toString();
}

// The same, for a fixture that starts from nothing on every run: on
// PostgreSQL the program's database is made empty again (the program's
// connection to it closed first); empty when that fails. A new SQLite file
// is new anyway.
inline QString FreshConnectionString(bool pg, const QString& sqliteFile)
{
    if (pg) {
        if (DM)
            DM->Disconnect();
        if (!EnsurePgDatabase() || !MakePgDatabase())
            return QString();
    }
    return ConnectionString(pg, sqliteFile);
}

// The peak resident memory of the process so far, in MB. Run one benchmark
// per process (--benchmark_filter) to read it as that benchmark's peak.
inline double PeakRssMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Adds a benchmark once per engine the run can reach (bench::Register, one
// registration per engine): SQLite always, PostgreSQL when CORVANE_TEST_PG
// names a server ("name/sqlite", "name/postgres").
inline void RegisterPerEngine(const char* name, void (*fn)(benchmark::State&, bool), int iterations)
{
    for (bool pg : {false, true}) {
        if (pg && qEnvironmentVariable("CORVANE_TEST_PG").isEmpty())
            continue;
        const std::string full = std::string(name) + (pg ? "/postgres" : "/sqlite");
        Register([full, fn, pg, iterations] {
            benchmark::RegisterBenchmark(full.c_str(), fn, pg)->Unit(benchmark::kMillisecond)->Iterations(iterations);
        });
    }
}

}  // namespace bench
