#pragma once
#include "foundation/statements.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Many rows into one table at the engine's speed, on the program's
// connection, with bound typed values (as ExecSQLCmd binds them).
// The table and column names come from code, never from a user or a file.
//
//   BulkInsert bulk(QStringLiteral("B_Rows"), {QStringLiteral("Code"), QStringLiteral("Amount")});
//   for (...) bulk.addRow({code, amount.toVariant()});
//   if (!bulk.write()) ...
//
// AllOrNothing: either every row is written or none; a failure shows the
// error box as ExecSQLCmd does (and, inside an all-or-nothing transaction,
// makes its commit fail). PostgreSQL: COPY ... FROM STDIN; SQLite: a
// statement of several rows prepared on the engine's own handle, the values
// packed as it binds them while the rows are added.
// Tolerant (imports): a row that fails is skipped and listed in failures(),
// the other rows are written; no box. PostgreSQL: COPY under a savepoint,
// and when that fails a pipeline with a savepoint per row; SQLite: one
// prepared statement.
// Inside the caller's transaction the rows belong to it (written under a
// savepoint); otherwise write() is one transaction of its own.
class BulkInsert
{
public:
    enum Mode { AllOrNothing, Tolerant };
    struct Failure {
        int row;          // index in the order the rows were added
        QString error;
    };

    BulkInsert(const QString& table, const QStringList& columns, Mode mode = AllOrNothing);
    // One value per column; a null QVariant writes NULL.
    void addRow(const SqlParams& values);
    // PostgreSQL, all or nothing: `count` rows in COPY's text form, row i
    // appended to `out` by `row(i, out)` (fields made by AppendCopyField, or
    // \N for NULL, a tab between them and a newline after the row) while
    // write() sends them, so that they are never held all at once.
    using CopyRow = std::function<void(int i, QByteArray& out)>;
    void addCopyRows(int count, CopyRow row);
    // A field in COPY's text form appended to a row (backslash, tab,
    // newline and carriage return escaped).
    static void AppendCopyField(QByteArray& row, QByteArrayView text);
    int rowCount() const { return m_count; }
    // Writes the rows added and forgets them. False when nothing was written
    // (AllOrNothing: any failure; Tolerant: the write could not run).
    bool write();
    const std::vector<Failure>& failures() const { return m_failures; }
    QString errorText() const { return m_error; }

private:
    bool writePostgresCopy();
    bool writePostgresTolerant();
    bool writePostgresPipeline();
    bool writeSqlite();
    void packSqlite(const QVariant& v);
    char* packSpace(qsizetype most);
    void packText(QStringView s);
    void packCopyRow(const SqlParams& row);
    void forgetRows();
    // "insert into <table> (<columns>) values (...)", the marks for `rows` rows
    QString insertSql(bool dollarParams, int rows = 1) const;

    QString m_table;
    QStringList m_columns;
    Mode m_mode;
    bool m_sqlite = false;
    bool m_badRow = false;   // a row with a wrong number of values
    int m_count = 0;
    std::vector<SqlParams> m_rows;   // PostgreSQL, tolerant
    QByteArray m_copyText;           // PostgreSQL: the rows as COPY reads them
    std::vector<std::pair<int, CopyRow>> m_copySources;   // ... and those made as they are sent
    // SQLite: the values row after row as the statement binds them, each a
    // kind byte and its bytes (the caller's strings are not kept)
    QByteArray m_packed;
    // SQLite: per column the last text packed and where its bytes are
    struct LastText {
        QString text;   // kept, so that its storage stays its own
        qsizetype at = 0, size = 0;
    };
    std::vector<LastText> m_lastText;
    std::vector<Failure> m_failures;
    QString m_error;
};

namespace pgwire {
// The text form of a value as the server reads it for a parameter (or a
// COPY field before escaping); *isNull for NULL.
QByteArray TextValue(const QVariant& v, bool* isNull);
}  // namespace pgwire
