#include "foundation/apart_read.h"

#include "foundation/collation.h"
#include "foundation/transactions.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <sqlite3.h>

void TApartInterrupt::Interrupt()
{
    QMutexLocker lock(&m_mutex);
    m_interrupted = true;
    if (m_handle)
        sqlite3_interrupt(m_handle);
}

void TApartInterrupt::attach(sqlite3* handle)
{
    QMutexLocker lock(&m_mutex);
    m_handle = handle;
    if (handle && m_interrupted)
        sqlite3_interrupt(handle);
}

bool ReadApartUsable()
{
    return !InTransaction() && Connection().driverName() == QLatin1String("QSQLITE");
}

bool ReadApart(const QString& connection, const QString& sql, const SqlParams& params,
               const std::function<bool(QSqlQuery&)>& take, QString* error, TApartInterrupt* interrupt)
{
    const QString name = QStringLiteral("corvane_apart_%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
    bool ok = false;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(connection, name);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            RegisterPinyinCollation(db);
            const QVariant handle = db.driver()->handle();
            sqlite3* sqlite = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                                  ? *static_cast<sqlite3* const*>(handle.constData())
                                  : nullptr;
            if (interrupt)
                interrupt->attach(sqlite);
            {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                ok = q.prepare(sql);
                if (ok) {
                    for (int i = 0; i < params.size(); ++i)
                        q.bindValue(i, params.at(i));
                    ok = q.exec();
                }
                if (ok)
                    ok = take(q) && !q.lastError().isValid();
                if (!ok)
                    failure = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("interrupted");
                q.finish();
            }
            if (interrupt)
                interrupt->attach(nullptr);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (error)
        *error = failure;
    return ok;
}
