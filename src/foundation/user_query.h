#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

struct SqlFragment;

// Statements that users write themselves (the "变量" spreadsheet template
// parameters) run fenced in: read-only, under a time limit, and without
// access to the operator table a_operator (it holds the password hashes).
//
// SQLite: query_only, an authorizer that allows reading every table but
// a_operator and nothing else, and a progress handler that ends the
// statement at the time limit.
// PostgreSQL: a read-only transaction with statement_timeout, run as the
// role corvane_para_reader, which may read every table of the schema but
// a_operator. The program creates the role and its rights where its login
// may (a superuser, or CREATEROLE with rights to grant); otherwise the
// server administrator does so (see README) and such statements are refused
// until then.

// The first column of the first row of a SELECT; a null value with *ok
// false (and *error) when it was refused, failed or ran beyond the limit.
QVariant RunUserQuery(const QString& sql, const QVariantList& params, bool* ok = nullptr, QString* error = nullptr);

// The time limit in milliseconds (10 s). Only tests change it.
int UserQueryTimeoutMs();
void SetUserQueryTimeoutMs(int ms);

// The PostgreSQL role user statements run as.
QString UserQueryRole();

// A user statement with a marker (such as "@unitid") standing for one value,
// made ready to run: it must be a single SELECT; every marker becomes a bound
// value (a quoted marker as a whole, and inside a longer quoted text the text
// is joined around the value). False when the statement is not a single
// SELECT.
bool PrepareMarkedSelect(const QString& statement, const QString& marker, const QString& value, SqlFragment& out);
// Runs a marked statement fenced in as RunUserQuery does and gives the first
// column of its first row as text; empty when there is none, the statement
// is refused or fails (*ok false then).
QString RunMarkedSelect(const QString& statement, const QString& marker, const QString& value, bool* ok = nullptr);
