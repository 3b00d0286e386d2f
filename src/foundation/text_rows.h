#pragma once
#include "foundation/statements.h"

#include <memory>

struct sqlite3_stmt;

// A statement's rows read forward as texts, for reads of many rows. On
// SQLite the rows come straight from the engine (its own UTF-8, no row kept
// behind); on PostgreSQL, or with a value SQLite's own path does not bind
// (dates, bytes), through OpenQuery. text() is what value().toString() of a
// query gives: a NULL reads as a null text, numbers in their shortest form.
// On failure the error box as OpenQuery shows it (unless quiet), next()
// false and error() the database's text.
//
//   TextRows rows(QStringLiteral("select PrsID,PrsName from E_UnitPerson where UnitID=?"), {unitId});
//   while (rows.next()) use(rows.text(0), rows.text(1));
//   if (!rows.ok()) ...
class TextRows
{
public:
    explicit TextRows(const QString& sql, const SqlParams& params = {}, bool quiet = false);
    ~TextRows();
    TextRows(const TextRows&) = delete;
    TextRows& operator=(const TextRows&) = delete;

    bool next();
    QString text(int column) const;
    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    void fail(const QString& error);

    QString m_sql;
    bool m_quiet = false;
    sqlite3_stmt* m_stmt = nullptr;
    std::unique_ptr<QSqlQuery> m_query;
    QString m_error;
};
