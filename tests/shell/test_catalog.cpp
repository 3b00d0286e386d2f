// The catalog of a fresh database (tables, columns with their types, null
// rules and defaults, indexes) as the engine reports it, compared with the
// committed text of the same engine. A change of the declarations shows here
// as a text difference; CORVANE_WRITE_CATALOG=1 rewrites the committed text.
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "test_support.h"

namespace {
// Names and types are put in lower case, so a change of letter case alone in a declaration makes
// no difference in the text. Default values keep their case.
QStringList sqliteCatalog(QSqlDatabase& db)
{
    QStringList out;
    QSqlQuery t(db);
    // SQLite's own tables, such as sqlite_sequence, stay out. Sorting by the lower-case name makes
    // the text independent of the order in which the tables were created.
    t.exec(QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%' order by lower(name)"));
    QStringList tables;
    while (t.next())
        tables << t.value(0).toString();
    for (const QString& name : tables) {
        out << QStringLiteral("table ") + name.toLower();
        QSqlQuery c(db);
        c.exec(QStringLiteral("pragma table_info(") + name + QLatin1Char(')'));
        while (c.next())
            out << QStringLiteral("  %1 %2%3%4%5")
                       .arg(c.value(1).toString().toLower(), c.value(2).toString().toLower(),
                            c.value(3).toInt() ? QStringLiteral(" not null") : QString(),
                            c.value(4).isNull() ? QString() : QStringLiteral(" default ") + c.value(4).toString(),
                            c.value(5).toInt() ? QStringLiteral(" key") : QString());
        QSqlQuery i(db);
        // An index that SQLite makes itself for a primary key or unique constraint has a null sql
        // and is left out; those made by a create index statement are listed.
        i.exec(QStringLiteral("select name, sql from sqlite_master where type='index' and lower(tbl_name)=lower('") + name +
               QStringLiteral("') and sql is not null order by lower(name)"));
        while (i.next())
            out << QStringLiteral("  index ") + i.value(1).toString().toLower();
    }
    return out;
}

QStringList postgresCatalog(QSqlDatabase& db)
{
    QStringList out;
    QSqlQuery t(db);
    // BASE TABLE leaves views out, and current_schema() keeps the system schemas out.
    t.exec(QStringLiteral("select table_name from information_schema.tables where table_schema=current_schema() "
                          "and table_type='BASE TABLE' order by table_name"));
    QStringList tables;
    while (t.next())
        tables << t.value(0).toString();
    for (const QString& name : tables) {
        out << QStringLiteral("table ") + name;
        QSqlQuery c(db);
        // The coalesce calls keep three numbers behind every type: varchar(20) reads "character
        // varying(20,0,0)" and numeric(12,2) reads "numeric(0,12,2)".
        c.prepare(QStringLiteral("select column_name, data_type, coalesce(character_maximum_length,0), "
                                 "coalesce(numeric_precision,0), coalesce(numeric_scale,0), is_nullable, column_default "
                                 "from information_schema.columns where table_schema=current_schema() and table_name=? "
                                 "order by ordinal_position"));
        c.addBindValue(name);
        c.exec();
        while (c.next())
            out << QStringLiteral("  %1 %2(%3,%4,%5)%6%7")
                       .arg(c.value(0).toString(), c.value(1).toString(), c.value(2).toString(), c.value(3).toString(),
                            c.value(4).toString(),
                            c.value(5).toString() == QLatin1String("NO") ? QStringLiteral(" not null") : QString(),
                            c.value(6).isNull() ? QString() : QStringLiteral(" default ") + c.value(6).toString());
        QSqlQuery i(db);
        // Unlike the SQLite list, this one includes the indexes behind primary keys and unique
        // constraints, as pg_indexes holds them too.
        i.prepare(QStringLiteral("select indexdef from pg_indexes where schemaname=current_schema() and tablename=? "
                                 "order by indexname"));
        i.addBindValue(name);
        i.exec();
        while (i.next())
            out << QStringLiteral("  index ") + i.value(0).toString();
    }
    return out;
}
}  // namespace

class TestCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshDatabaseHasTheCommittedCatalog()
    {
        TestDatabase tdb;
        QSqlDatabase db = Connection();
        const bool pg = schema::EngineOf(db) == schema::Engine::PostgreSQL;
        // The closing line feed makes the written file end with a complete line. Both sides then
        // split into a last empty entry, so the counts below still agree.
        QString text = (pg ? postgresCatalog(db) : sqliteCatalog(db)).join(QLatin1Char('\n')) + QLatin1Char('\n');
        if (pg)  // the test database's own name
            text.replace(db.databaseName(), QStringLiteral("<db>"));
        QFile f(TestDataPath(QStringLiteral("catalog/")) + (pg ? QStringLiteral("postgresql.txt") : QStringLiteral("sqlite.txt")));
        // Being set is enough, whatever the value: even CORVANE_WRITE_CATALOG=0 rewrites the file,
        // and the test then ends without comparing.
        if (qEnvironmentVariableIsSet("CORVANE_WRITE_CATALOG")) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.toUtf8());
            return;
        }
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        const QStringList actual = text.split(QLatin1Char('\n'));
        // Lines are compared before the counts, so an extra column is reported at the line where
        // it appears and not just as a different total.
        for (int i = 0; i < std::min(expected.size(), actual.size()); ++i)
            QVERIFY2(expected[i] == actual[i], qPrintable(QStringLiteral("line %1: expected \"%2\", got \"%3\"")
                                                               .arg(i + 1)
                                                               .arg(expected[i], actual[i])));
        // Catches the case the loop can't see, where one text is the beginning of the other.
        QCOMPARE(actual.size(), expected.size());
    }
};

CORVANE_TEST_MAIN(TestCatalog)
#include "test_catalog.moc"
