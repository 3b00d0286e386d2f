#pragma once
#include "foundation/statements.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <vector>

// A block of rows read with a cursor's declaration: the columns as a query
// on the list connection describes them and the values as it gives them.
struct ListBlock {
    QSqlRecord record;
    std::vector<QList<QVariant>> rows;
};

// The rows of a list read block by block from a server-side cursor
// (PostgreSQL), so that a list of a million rows shows its first rows
// without the server sending them all. The cursors live on a read-only
// connection of their own, which never holds the program's transactions
// up; values are bound, as everywhere.
class ListCursor
{
public:
    ListCursor() = default;
    ~ListCursor();
    ListCursor(const ListCursor&) = delete;
    ListCursor& operator=(const ListCursor&) = delete;

    // True when lists on the program's connection read through cursors: a
    // PostgreSQL connection outside a transaction of the program (inside
    // one, a list must see the transaction's own rows).
    static bool Usable();
    // Declares the cursor (closing the one it held) and reads its first
    // block of at most `rows` rows into *first, all in one round trip; false
    // (and nothing open) when the statement cannot run through a cursor.
    bool open(const QString& sql, const SqlParams& params, int rows, ListBlock* first, QString* error = nullptr);
    // Reads the next block of at most `rows` rows into *block, positioned
    // before its first row; false on a failure (message in *error).
    bool fetch(int rows, QSqlQuery* block, QString* error = nullptr);
    void close();
    // Lets go of a cursor read to its end without waiting for the server:
    // the close (and the end of the list connection's transaction, when no
    // other cursor lives in it) is sent at once, so no table stays held by a
    // list already read, and its answer is read before the connection's next
    // statement.
    void closeLater();
    bool isOpen() const { return !m_name.isEmpty(); }

    // Closes the list connection (with the program's connection).
    static void CloseConnection();

    // A list opened while a transaction of the program is open reads on the
    // transaction's connection, every row at once (on PostgreSQL the whole
    // result crosses the wire before the first row shows). No window does
    // that: each closes its transaction first and then reads its list again.
    // Such an opening is still served, and it is logged and counted here, so
    // that a window that starts to do it shows up in the tests.
    static void NoteOpenedInTransaction(const QString& sql);
    static int OpenedInTransaction();
    static void ForgetOpenedInTransaction();

private:
    void release(bool wait);

    QString m_name;
    int m_generation = 0;
};
