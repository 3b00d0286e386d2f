#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

// Values bound to the "?" placeholders of a statement, in order.
using SqlParams = QVariantList;

// ---- messages -------------------------------------------------------------------
// Message-box styles (buttons + icon) and answers, as the program uses them.
enum : int {
    MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04,
    MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using MsgBoxHandler = std::function<int(const QString& text, const QString& caption, int style)>;
// The one message-box helper. The window layer installs a handler over
// QMessageBox; tests install a scripted one. Without a handler the text goes
// to the error stream and the cautious answer (OK, Cancel or No) is returned.
int MsgBox(const QString& text, const QString& caption, int style);
void SetMsgBoxHandler(MsgBoxHandler handler);
MsgBoxHandler GetMsgBoxHandler();

// ---- patterns -------------------------------------------------------------------
// A pattern for "like ? escape '<escape>'" in which the text's own "%", "_"
// and escape characters match themselves: the text at the start (Prefix) or
// anywhere (Infix).
enum class LikeMatch { Prefix, Infix };
QString LikePattern(const QString& text, LikeMatch match, QChar escape);
// The program's own escape: every search over typed text reads
//   column + " like ?" + LikeEscapeClause()   bound to   LikeText(text, match)
// so that "%" and "_" typed by the user match themselves.
QString LikeText(const QString& text, LikeMatch match);
// " escape '\'" (the same text on both engines).
QString LikeEscapeClause();

// ---- statements -------------------------------------------------------------------
// Runs a statement that returns no rows. On failure: "<error>:<statement>"
// under "错误！", a row in A_SQLErr, and false.
bool ExecSQLCmd(const QString& sql);
bool ExecSQLCmd(const QString& sql, const SqlParams& params);
// The number of rows a query returns; on failure the error box and 0.
int GetRecordCount(const QString& sql, const SqlParams& params = {});
// The first column of the first row as text, or the default (also for NULL
// or an empty value, and silently on error).
QString GetFieldValue(const QString& sql, const QString& def);
QString GetFieldValue(const QString& sql, const SqlParams& params, const QString& def);
// The first column of the first row as a value; an invalid QVariant when
// there is no row; *ok false on error (silently).
QVariant GetValue(const QString& sql, const SqlParams& params = {}, bool* ok = nullptr);
// True when the query returns at least one row; false (silently) on error.
bool RecordExists(const QString& sql, const SqlParams& params = {});
// Runs a statement that returns no rows, quietly (no box, no A_SQLErr row):
// false with the database's error text in *error. Like ExecSQLCmd it reuses
// the statement prepared for the same text on the connection.
bool ExecQuiet(const QString& sql, const SqlParams& params, QString* error);
// Opens a query for reading rows. On failure shows the error box (unless
// quiet) and returns false with the message in *error.
bool OpenQuery(QSqlQuery& query, const QString& sql, const SqlParams& params = {}, QString* error = nullptr,
               bool quiet = false);

// For writers beside these helpers (the bulk path): reports a failed
// statement as ExecSQLCmd does (the box, a row in A_SQLErr) and, inside an
// all-or-nothing transaction, makes its commit fail.
void ReportFailedStatement(const QString& sql, const QString& error);

// The default text form of a field value: dates yyyy-MM-dd (with the time
// when it is not midnight), numbers without exponent.
QString VariantToText(const QVariant& v);

// The program's connection and its engine.
QSqlDatabase Connection();
bool IsPostgres();

// ---- transactions -------------------------------------------------------------------
// One transaction at a time on the connection; a nested BeginTrans opens a
// savepoint, so a C++ guard can be used inside a caller's transaction.
bool BeginTrans();
bool CommitTrans();
bool RollbackTrans();
bool InTransaction();
int TransactionDepth();
// The engine's reason why the last BeginTrans or CommitTrans failed.
QString LastTransactionError();

// Rolls back unless committed.
// Mode Tolerant (the default): a failed statement is reported and undone on
// its own, and the transaction goes on (the caller decides). Mode
// AllOrNothing, for bulk work: after a failure the remaining statements are
// skipped and the commit fails, so nothing of the work is kept; it saves the
// per-statement savepoint on PostgreSQL.
class TransactionGuard
{
public:
    enum Mode { Tolerant, AllOrNothing };
    explicit TransactionGuard(Mode mode = Tolerant);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    bool started() const { return m_started; }
    bool commit();
    void rollback();

private:
    bool m_started = false;
    bool m_done = false;
};

// ---- program folder and the shell ---------------------------------------------------
// The program folder with a trailing separator.
QString GetAppPath();
void SetAppPath(const QString& path);   // tests and tools point it elsewhere

// Opens a file or address with the desktop. Returns true on success; on
// failure shows the designed message and returns false.
bool ShellOpenFile(const QString& fileName);
// The opener returns a shell-style result: above 32 on success, 2 file not
// found, 3 path not found, 0 out of memory, 11 bad format.
// True for an address (web or mail link, the scheme in any case) rather
// than a file name.
bool IsShellAddress(const QString& fileName);
using ShellOpenHandler = std::function<int(const QString& fileName)>;
void SetShellOpenHandler(ShellOpenHandler handler);

// Drops the prepared statements kept for the connection and closes the
// connection the lists read through (on reconnect).
void ResetStatementCache();
