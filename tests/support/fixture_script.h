#pragma once
#include "foundation/row_owners.h"
#include "foundation/statements.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// Runs a fixture script of the upgrade ladder on the program's connection:
// statements end with ";", lines starting with "--" are comments, and a
// statement naming A0k runs once for each kind A01 .. A06. False, with the
// failed statement in the log, at the first statement that fails.
inline bool RunFixtureScript(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringList lines;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!l.trimmed().startsWith(QStringLiteral("--")))
            lines << l;
    // the script sets rows up (the tests' check of row keys lets them pass)
    const rowowners::WriterScope setup(rowowners::WriterScope::Kind::Setup, "fixture script");
    QSqlDatabase db = Connection();
    for (const QString& raw : lines.join(QLatin1Char('\n')).split(QLatin1Char(';'))) {
        const QString sql = raw.trimmed();
        if (sql.isEmpty())
            continue;
        const bool perKind = sql.contains(QStringLiteral("A0k"));
        for (int k = 1; k <= (perKind ? 6 : 1); ++k) {
            QSqlQuery q(db);
            if (!q.exec(perKind ? QString(sql).replace(QStringLiteral("A0k"), QStringLiteral("A0%1").arg(k)) : sql)) {
                qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
                return false;
            }
        }
    }
    return true;
}
