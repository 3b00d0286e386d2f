// The set-up and clean-up of a ctest run on PostgreSQL: builds the template
// database the run's test processes copy ("build <name>"), or drops it
// ("drop <name>"). Without CORVANE_TEST_PG (the SQLite run) it does nothing.
#include "test_support.h"

#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args.at(1) != QLatin1String("build") && args.at(1) != QLatin1String("drop"))) {
        fprintf(stderr, "usage: %s build|drop <database>\n", argv[0]);
        return 2;
    }
    if (!TestDatabase::postgresRequested())
        return 0;
    RegisterAllSchemas();
    const bool ok = args.at(1) == QLatin1String("build") ? BuildSharedPgTemplate(args.at(2))
                                                         : DropSharedPgTemplate(args.at(2));
    TestDatabase::cleanupAll();
    if (!ok)
        fprintf(stderr, "could not %s the test template %s\n", argv[1], argv[2]);
    return ok ? 0 : 1;
}
