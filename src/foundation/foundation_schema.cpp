/*
 * Declares the foundation tables and supplies the two pieces of work that go with them: merging
 * duplicate parameters and creating the pinyin collation. DeclareFoundationSchema only records
 * these on the Schema object it is given; the merge and the collation are handed over as functions
 * that receive the database later. The merge leaves one row for each SettingName, as the unique
 * key declared on that column demands.
 */
#include "foundation/foundation_schema.h"

#include "foundation/collation.h"
#include "foundation/schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// An older database may hold a parameter twice: the rows of one name become
// one row that keeps, column by column, the first value that is not empty.
static bool MergeDuplicateSysParas(QSqlDatabase& db, QString* error)
{
    const auto failed = [error](const QSqlQuery& q) {
        if (error)
            *error = q.lastError().text();
        return false;
    };
    // The names are collected first and the query goes out of scope, so no read of A_SysPara is
    // open while its rows are replaced. Rows with a null name are left alone; a unique key does
    // not treat nulls as duplicates.
    QStringList names;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select SettingName from A_SysPara where SettingName is not null "
                                   "group by SettingName having count(*)>1")))
            return failed(q);
        while (q.next())
            names << q.value(0).toString();
    }
    // This order ties the select, the merged values and the insert together. A further column also
    // needs another "?" in the insert, which now has one for the name and five for these.
    const QStringList cols{QStringLiteral("SettingTitle"), QStringLiteral("SettingValue"), QStringLiteral("SettingRemark"),
                           QStringLiteral("SettingType"), QStringLiteral("AllowEmpty")};
    for (const QString& name : names) {
        QVariantList merged(cols.size());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select %1 from A_SysPara where SettingName=?").arg(cols.join(QLatin1Char(','))));
        q.addBindValue(name);
        if (!q.exec())
            return failed(q);
        // Rows ('', 'A') and ('T', 'B') for title and value merge into ('T', 'A'). The select sets
        // no order, so which row counts as first is up to the engine. A flag of 0 reads as "0",
        // which is not empty and is kept.
        while (q.next())
            for (int i = 0; i < cols.size(); ++i)
                if (merged.at(i).toString().isEmpty() && !q.value(i).toString().isEmpty())
                    merged[i] = q.value(i);
        // Ends the read before the same rows are deleted.
        q.finish();
        // The old rows must go before the merged one comes in, or a unique name would be violated.
        // No transaction is opened here, so undoing a half-done merge after a false result falls
        // to the caller.
        QSqlQuery del(db);
        del.prepare(QStringLiteral("delete from A_SysPara where SettingName=?"));
        del.addBindValue(name);
        if (!del.exec())
            return failed(del);
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("insert into A_SysPara (SettingName,%1) values (?,?,?,?,?,?)").arg(cols.join(QLatin1Char(','))));
        ins.addBindValue(name);
        // A column that was empty in all the rows is still an invalid variant and is bound as a
        // null of string type.
        for (const QVariant& v : merged)
            ins.addBindValue(v.isValid() ? v : QVariant(QMetaType(QMetaType::QString)));
        if (!ins.exec())
            return failed(ins);
    }
    return true;
}

void DeclareFoundationSchema(schema::Schema& s)
{
    const QString area = QStringLiteral("foundation");
    s.table(QStringLiteral("A_Version"), area).varchar(QStringLiteral("Version"), 20);
    // One-time tickets with which Corvane hands its operator to the change
    // register tool.
    s.table(QStringLiteral("A_ToolTicket"), area)
        .id()
        .varchar(QStringLiteral("Ticket"), 64)
        .varchar(QStringLiteral("OprCode"), 20)
        .timestamp(QStringLiteral("ByTime"))
        .flag(QStringLiteral("Used"))
        .unique({QStringLiteral("Ticket")});
    s.table(QStringLiteral("A_SQLErr"), area)
        .id()
        .varchar(QStringLiteral("OprCode"), 20)
        .varchar(QStringLiteral("OprName"), 50)
        .text(QStringLiteral("SQLString"))
        .text(QStringLiteral("Err"))
        .timestamp(QStringLiteral("ByDate"));
    s.table(QStringLiteral("A_SysPara"), area)
        .varchar(QStringLiteral("SettingName"), 50)
        .varchar(QStringLiteral("SettingTitle"), 100)
        .varchar(QStringLiteral("SettingValue"), 500)
        .varchar(QStringLiteral("SettingRemark"), 200)
        .varchar(QStringLiteral("SettingType"), 20)
        .flag(QStringLiteral("AllowEmpty"))
        .unique({QStringLiteral("SettingName")});
    // The table name must match the declaration above, since the merge is attached by name.
    s.tidy(QStringLiteral("A_SysPara"), MergeDuplicateSysParas);
    // One row for each name, holding the last date text and number stored under it.
    s.table(QStringLiteral("a_autocode"), area)
        .varchar(QStringLiteral("name"), 100)
        .varchar(QStringLiteral("enddate"), 20)
        .integer(QStringLiteral("endnum"))
        .unique({QStringLiteral("name")});
    // names in pinyin order ("collate pinyin"); SQLite registers it per connection
    s.seed(QStringLiteral("pinyin collation"), [](QSqlDatabase& db, QString* err) { return CreatePinyinCollation(db, err); });
}
