#include "system/logic/sql_console_store.h"

#include "foundation/engine_handle.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <memory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

bool IsConsoleQuery(const QString& text) { return text.trimmed().left(6).toUpper() == QLatin1String("SELECT"); }

namespace {

// The length of the comment that begins at `i` ("--" to the end of the line,
// or "/* ... */"), or 0. Block comments nest when `nested` is set (as
// PostgreSQL reads them); otherwise the first "*/" ends them (as SQLite does).
// An unclosed comment runs to the end of the text.
int CommentLength(const QString& text, int i, bool nested)
{
    const int n = text.size();
    if (i + 1 >= n)
        return 0;
    if (text[i] == QLatin1Char('-') && text[i + 1] == QLatin1Char('-')) {
        int j = i + 2;
        while (j < n && text[j] != QLatin1Char('\n'))
            ++j;
        return j - i;
    }
    if (text[i] == QLatin1Char('/') && text[i + 1] == QLatin1Char('*')) {
        int depth = 1;
        int j = i + 2;
        while (j < n && depth > 0) {
            if (j + 1 < n && text[j] == QLatin1Char('*') && text[j + 1] == QLatin1Char('/')) {
                --depth;
                j += 2;
            } else if (nested && j + 1 < n && text[j] == QLatin1Char('/') && text[j + 1] == QLatin1Char('*')) {
                ++depth;
                j += 2;
            } else {
                ++j;
            }
        }
        return j - i;
    }
    return 0;
}

// The length of the dollar-quoted text that begins at `i` ($$...$$ or
// $tag$...$tag$, the tag a name), or 0 when none begins there. An unclosed
// one runs to the end of the text.
int DollarQuoteLength(const QString& text, int i)
{
    const int n = text.size();
    if (text[i] != QLatin1Char('$'))
        return 0;
    // a $ that continues a name or a number ($1, a$b) opens nothing
    if (i > 0 && (text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('_') || text[i - 1] == QLatin1Char('$')))
        return 0;
    int j = i + 1;
    if (j < n && text[j].isDigit())
        return 0;
    while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_')))
        ++j;
    if (j >= n || text[j] != QLatin1Char('$'))
        return 0;
    const QString tag = text.mid(i, j - i + 1);
    const int end = text.indexOf(tag, j + 1);
    return end < 0 ? n - i : end + int(tag.size()) - i;
}

// The first word of a statement once blanks and comments before it are skipped.
QString FirstWord(const QString& statement, bool nested)
{
    int i = 0;
    const int n = statement.size();
    while (i < n) {
        if (statement[i].isSpace()) {
            ++i;
            continue;
        }
        const int comment = CommentLength(statement, i, nested);
        if (comment == 0)
            break;
        i += comment;
    }
    int j = i;
    while (j < n && (statement[j].isLetter() || statement[j] == QLatin1Char('_')))
        ++j;
    return statement.mid(i, j - i).toLower();
}

}  // namespace

QStringList SplitConsoleStatements(const QString& text)
{
    QStringList pieces;
    QString current;
    QChar quote;           // the open quote, or null
    bool escapes = false;  // the open quote is an E'...' string: a backslash escapes
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (escapes && c == QLatin1Char('\\') && i + 1 < n) {
                current += c;
                current += text[++i];
                continue;
            }
            if (c == quote)
                quote = QChar();   // a doubled quote closes and opens again
        } else if (const int dollar = DollarQuoteLength(text, i); dollar > 0) {
            // $tag$ ... $tag$ (PostgreSQL) is one text, whatever it holds
            current += text.mid(i, dollar);
            i += dollar - 1;
            continue;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            escapes = c == QLatin1Char('\'') && i > 0 && (text[i - 1] == QLatin1Char('E') || text[i - 1] == QLatin1Char('e')) &&
                      (i < 2 || !(text[i - 2].isLetterOrNumber() || text[i - 2] == QLatin1Char('_')));
        } else if (const int comment = CommentLength(text, i, true); comment > 0) {
            // a ";" or a quote inside a comment neither cuts nor opens anything
            current += text.mid(i, comment);
            i += comment - 1;
            continue;
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                pieces << current;
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        pieces << current;
    return pieces;
}

bool IsTransactionControl(const QString& statement)
{
    static const QStringList control{QStringLiteral("begin"),    QStringLiteral("commit"),  QStringLiteral("rollback"),
                                     QStringLiteral("end"),      QStringLiteral("abort"),   QStringLiteral("savepoint"),
                                     QStringLiteral("release"),  QStringLiteral("start"),   QStringLiteral("prepare")};
    // comments before the word are read both ways the engines read them
    return control.contains(FirstWord(statement, false)) || control.contains(FirstWord(statement, true));
}

namespace {

// Puts the connection into read-only mode for the life of the object.
class ReadOnlyScope
{
public:
    ReadOnlyScope()
    {
        QSqlQuery q(Connection());
        if (IsPostgres()) {
            m_guard = std::make_unique<TransactionGuard>();
            m_ok = m_guard->started() && q.exec(QStringLiteral("set transaction read only"));
        } else {
            m_ok = q.exec(QStringLiteral("pragma query_only=1"));
        }
    }
    ~ReadOnlyScope()
    {
        if (m_guard)
            m_guard->rollback();
        else {
            QSqlQuery q(Connection());
            q.exec(QStringLiteral("pragma query_only=0"));
        }
    }
    bool ok() const { return m_ok; }

private:
    std::unique_ptr<TransactionGuard> m_guard;
    bool m_ok = false;
};

}  // namespace

ConsoleOutcome RunConsoleQuery(const QString& text)
{
    ConsoleOutcome out;
    if (InTransaction()) {   // the console runs on its own, never inside other work
        out.error = QStringLiteral("transaction in progress");
        return out;
    }
    ReadOnlyScope readOnly;
    if (!readOnly.ok()) {
        out.error = Connection().lastError().text();
        return out;
    }
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    // prepared: the text is one statement, never several
    if (!q.prepare(text) || !q.exec()) {
        out.error = q.lastError().text();
        return out;
    }
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        out.columns << rec.fieldName(i);
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = q.value(i);
        out.rows.push_back(row);
    }
    if (q.lastError().isValid()) {
        out.error = q.lastError().text();
        out.rows.clear();
        return out;
    }
    out.ok = true;
    return out;
}

ConsoleOutcome RunConsoleBatch(const QStringList& statements)
{
    ConsoleOutcome out;
    for (const QString& s : statements)
        if (IsTransactionControl(s)) {
            out.error = QStringLiteral("不能在批处理中控制事务");
            out.failedStatement = s;
            return out;
        }
    if (InTransaction()) {
        out.error = QStringLiteral("transaction in progress");
        return out;
    }
    TransactionGuard guard;
    if (!guard.started()) {
        out.error = Connection().lastError().text();
        return out;
    }
    for (const QString& s : statements) {
        // one statement a piece: a piece the splitter misread (several
        // statements in one) is refused whole by the engine
        QString why;
        if (!ExecOneStatement(Connection(), s, &why)) {
            out.error = why;
            out.failedStatement = s;
            guard.rollback();
            return out;
        }
        // nothing of the batch may end its transaction
        if (!EngineTransactionOpen(Connection())) {
            out.error = QStringLiteral("不能在批处理中控制事务");
            out.failedStatement = s;
            guard.rollback();
            return out;
        }
    }
    if (!guard.commit()) {
        out.error = Connection().lastError().text();
        return out;
    }
    WriteOprLog(OperatorInfo.OprCode, OperatorInfo.OprName, QStringLiteral("数据库接口"),
                statements.join(QStringLiteral(";\n")));
    out.ok = true;
    return out;
}

StoredSqlSaveResult SaveStoredSql(const QString& id, const QString& name, const QString& sql, const QString& remark)
{
    if (name.trimmed().isEmpty())
        return StoredSqlSaveResult::MissingName;
    if (sql.trimmed().isEmpty())
        return StoredSqlSaveResult::MissingSql;
    if (!id.trimmed().isEmpty()) {
        bool numeric = false;
        const qlonglong key = id.trimmed().toLongLong(&numeric);
        return numeric && ExecSQLCmd(QStringLiteral("update D_SQLInterface set sqlname=?,sqlstring=?,remark=? where ID=?"),
                                     {name, sql, remark, key})
                   ? StoredSqlSaveResult::Saved
                   : StoredSqlSaveResult::Failed;
    }
    return ExecSQLCmd(QStringLiteral("insert into D_SQLInterface (SQLName,SQLString,Remark) values (?,?,?)"),
                      {name, sql, remark})
               ? StoredSqlSaveResult::Saved
               : StoredSqlSaveResult::Failed;
}
