#pragma once
// Shared by the benchmarks: the database they run on.
#include "foundation/data_module.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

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

// The "postgres" database of the CORVANE_TEST_PG server, or the SQLite file.
inline QString ConnectionString(bool pg, const QString& sqliteFile)
{
    ConnectionSpec s;
    if (pg) {
        s.driver = QStringLiteral("QPSQL");
        s.host = PgParam(QStringLiteral("host"));
        s.port = PgParam(QStringLiteral("port")).toInt();
        s.user = PgParam(QStringLiteral("user"));
        s.database = QStringLiteral("postgres");
    } else {
        s.driver = QStringLiteral("QSQLITE");
        s.database = sqliteFile;
    }
    return s.toString();
}

// The peak resident memory of the process so far, in MB. Run one benchmark
// per process (--benchmark_filter) to read it as that benchmark's peak.
inline double PeakRssMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Registers a benchmark once per engine the run can reach: SQLite always,
// PostgreSQL when CORVANE_TEST_PG names a server ("name/sqlite", "name/postgres").
inline void RegisterPerEngine(const char* name, void (*fn)(benchmark::State&, bool), int iterations)
{
    for (bool pg : {false, true}) {
        if (pg && qEnvironmentVariable("CORVANE_TEST_PG").isEmpty())
            continue;
        benchmark::RegisterBenchmark((std::string(name) + (pg ? "/postgres" : "/sqlite")).c_str(), fn, pg)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    }
}

}  // namespace bench
