#include "foundation/foundation_schema.h"

#include "foundation/collation.h"
#include "foundation/schema.h"

#include <QSqlQuery>

void DeclareFoundationSchema(schema::Schema& s)
{
    const QString area = QStringLiteral("foundation");
    s.table(QStringLiteral("A_Version"), area).varchar(QStringLiteral("Version"), 20);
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
        .index({QStringLiteral("SettingName")});
    s.table(QStringLiteral("a_autocode"), area)
        .varchar(QStringLiteral("name"), 100)
        .varchar(QStringLiteral("enddate"), 20)
        .integer(QStringLiteral("endnum"))
        .unique({QStringLiteral("name")});
    // names in pinyin order ("collate pinyin"); SQLite registers it per connection
    s.seed(QStringLiteral("pinyin collation"), [](QSqlDatabase& db, QString* err) { return CreatePinyinCollation(db, err); });
}
