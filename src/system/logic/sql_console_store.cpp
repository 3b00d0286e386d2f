#include "system/logic/sql_console_store.h"

#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QRegularExpression>
#include <memory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

bool IsConsoleQuery(const QString& text) { return text.trimmed().left(6).toUpper() == QLatin1String("SELECT"); }

QStringList SplitConsoleStatements(const QString& text)
{
    QStringList pieces;
    QString current;
    QChar quote;   // the open quote, or null
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();   // a doubled quote closes and opens again
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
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
    static const QRegularExpression word(QStringLiteral("^\\s*([A-Za-z]+)"));
    const QString first = word.match(statement).captured(1).toLower();
    static const QStringList control{QStringLiteral("begin"),    QStringLiteral("commit"),  QStringLiteral("rollback"),
                                     QStringLiteral("end"),      QStringLiteral("abort"),   QStringLiteral("savepoint"),
                                     QStringLiteral("release"),  QStringLiteral("start"),   QStringLiteral("prepare")};
    return control.contains(first);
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
        QSqlQuery q(Connection());
        if (!q.exec(s)) {
            out.error = q.lastError().text();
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
