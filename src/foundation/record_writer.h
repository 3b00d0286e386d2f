#pragma once
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QHash>
#include <QStringList>
#include <vector>

// The record writer: a table's field list turned into bound insert and update
// statements. Every value is bound; table and column names come from code.
// The writer opens no transaction of its own: the caller runs its statements
// in one (RunInTransaction, or a TransactionGuard around several writers).

// How a value is stored by one statement.
enum class TWriteRule {
    No,            // not written
    Always,        // text, an empty text as an empty string
    GivenText,     // text, NULL when empty
    GivenDate,     // date (yyyy-MM-dd, with the time when given), NULL when empty
    GivenNumber,   // exact decimal (money, rates), NULL when empty
    GivenInt,      // integer, NULL when empty
    GivenIntText,  // integer digits kept as text, NULL when empty
    RequiredInt,   // integer; an empty text is an error
    Flag,          // '1' / '0' text; empty counts as '0'
    Bytes,         // a picture or file content, NULL when empty
};

// Column names and their bound values, in order.
class TRecordColumns
{
public:
    // Adds a value by its rule; false (with error()) when it cannot be stored
    // in its column (a date, number or integer text that is none).
    bool add(const QString& column, const QVariant& value, TWriteRule rule);
    // Adds a value as it is (already typed).
    void set(const QString& column, const QVariant& value);

    bool isEmpty() const { return m_names.isEmpty(); }
    const QStringList& names() const { return m_names; }
    const SqlParams& values() const { return m_values; }
    const QString& error() const { return m_error; }
    // Checks every value against the table's declared columns (lengths,
    // amounts, integers) and binds amounts exactly; false with error().
    bool fits(const QString& table);

    // "insert into <table> (a,b) values (?,?)"
    QString insertSql(const QString& table) const;
    // "update <table> set a=?,b=? where <key>=?" (the key value is bound last).
    QString updateSql(const QString& table, const QString& key) const;

    // A date text in one of the accepted forms as yyyy-MM-dd (with the time
    // when it is not midnight); empty when it is none.
    static QString IsoDate(const QString& text);

private:
    bool failed(const QString& error);
    QStringList m_names;
    SqlParams m_values;
    QString m_error;
};

// One field of a table as the writer stores it.
struct TRecordField {
    QString column{};
    TWriteRule insert = TWriteRule::Always;
    TWriteRule update = TWriteRule::Always;
    bool required = false;   // an empty value is refused before anything is written
    QString caption{};       // the field's name in messages
};

// A business key drawn when a row is inserted: prefix + the next number,
// zero-padded (GetMaxCode of the column).
struct TKeyDraw {
    QString column{};   // empty: no key is drawn
    QString prefix{};
    int width = 5;
};

// Values by column name (any letter case): texts as the editors give them
// (dates yyyy-MM-dd, amounts as exact decimal text, flags '1'/'0'), bytes for
// pictures.
using TRecordValues = QHash<QString, QVariant>;

class TRecordWriter
{
public:
    TRecordWriter() = default;
    TRecordWriter(QString table, std::vector<TRecordField> fields, QString key = QStringLiteral("ID"));

    QString table;
    QString key = QStringLiteral("ID");   // the row identity an update addresses
    std::vector<TRecordField> fields;
    TKeyDraw draw;
    // Computed columns added to every insert / update (ByTime, ByOprName ...).
    std::function<void(TRecordColumns&)> onInsert, onUpdate;

    // The statement's columns and values; false with *error when a value
    // cannot be stored or a required value is missing.
    bool InsertColumns(const TRecordValues& values, TRecordColumns* columns, QString* error) const;
    bool UpdateColumns(const TRecordValues& values, TRecordColumns* columns, QString* error) const;

    // Runs the insert (drawing the key first when one is drawn; *drawnKey
    // gets it). False with *error; nothing is shown.
    bool Insert(const TRecordValues& values, QString* error, QString* drawnKey = nullptr) const;
    // Runs the update of the row whose key column equals keyValue.
    bool Update(const TRecordValues& values, const QVariant& keyValue, QString* error) const;

    static QVariant Value(const TRecordValues& values, const QString& column);
    // The fields' captions by lower-case column (those that have one).
    QHash<QString, QString> Captions() const;
};

// Runs `steps` in one transaction: committed when they return true, rolled
// back otherwise. False with *error (steps' own text, or the transaction's).
// Steps that give up at their first failed statement run AllOrNothing: on
// PostgreSQL their statements then need no savepoint each.
bool RunInTransaction(const std::function<bool(QString* error)>& steps, QString* error,
                      TransactionGuard::Mode mode = TransactionGuard::Tolerant);

// Runs one statement quietly (the connection's prepared statement for its
// text is reused); false with the database's error text.
bool RunStatement(const QString& sql, const SqlParams& params, QString* error);

// Shows a save's failure: "错误原因：" + the reason under "错误". Returns false.
bool ReportSaveFailure(const QString& error);

// The save of an edit window: inserts when `id` is empty, else updates the
// row whose key (an integer identity) is `id`. A value that cannot be stored
// shows "错误原因：" + the reason under "错误"; a failing statement is reported
// as ExecSQLCmd reports it. *drawnKey gets a drawn business key.
bool SaveRecord(const TRecordWriter& writer, const TRecordValues& values, const QString& id,
                QString* drawnKey = nullptr);
