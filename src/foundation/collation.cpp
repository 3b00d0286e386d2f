/*
 * Gives both engines a Chinese collation under the one name pinyin. On SQLite an ICU collator is
 * opened for the connection and handed over with a compare callback and a closing callback; on
 * PostgreSQL a statement creates it in the database. Each of the two functions that take a
 * connection returns true at once for the other engine.
 */
#include "foundation/collation.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>
#include <unicode/ucol.h>

namespace {

int compareUtf8(void* collator, int lengthA, const void* a, int lengthB, const void* b)
{
    UErrorCode status = U_ZERO_ERROR;
    // The lengths are byte counts passed explicitly, because SQLite does not promise a terminating
    // NUL.
    const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a), lengthA,
                                                static_cast<const char*>(b), lengthB, &status);
    if (U_FAILURE(status)) {   // not UTF-8: byte order, as SQLite's own
        // Equal common bytes leave the order to the length: "ab" against "abc" gives 2 - 3 = -1.
        const int c = memcmp(a, b, size_t(qMin(lengthA, lengthB)));
        return c != 0 ? c : lengthA - lengthB;
    }
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void closeCollator(void* collator) { ucol_close(static_cast<UCollator*>(collator)); }

}  // namespace

bool RegisterPinyinCollation(QSqlDatabase& db)
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QSQLITE"))
        return true;
    const QVariant handle = db.driver()->handle();
    // The type name is checked before the cast below, which would otherwise read some other kind
    // of handle as a pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("zh", &status);
    if (U_FAILURE(status) || !collator)
        return false;
    // SQLite owns the collator from here and closes it with the connection
    if (sqlite3_create_collation_v2(connection, "pinyin", SQLITE_UTF8, collator, compareUtf8, closeCollator) == SQLITE_OK)
        return true;
    // SQLite does not call the closing callback when registration fails, so the collator is
    // released here.
    ucol_close(collator);
    return false;
}

bool CreatePinyinCollation(QSqlDatabase& db, QString* error)
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return true;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("create collation if not exists pinyin (provider = icu, locale = 'zh')")))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

QString PinyinDatabaseOptions()
{
    // Begins with a space so it can follow the database name directly. PostgreSQL accepts a locale
    // or encoding unlike the template's only with template0.
    return QStringLiteral(" template template0 encoding 'UTF8' locale_provider icu icu_locale 'zh'");
}
