#include "foundation/step_lock.h"

#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QCryptographicHash>

qint64 StepLockNumber(const QString& key)
{
    // the first 8 bytes of a digest: the same number on every workstation
    const QByteArray d = QCryptographicHash::hash(QByteArrayLiteral("corvane-step:") + key.toUtf8(),
                                                  QCryptographicHash::Sha256);
    qint64 n = 0;
    for (int i = 0; i < 8; ++i)
        n = (n << 8) | qint64(quint8(d.at(i)));
    return n;
}

bool LockStep(const QString& key, QString* error)
{
    if (!InTransaction()) {
        if (error)
            *error = QStringLiteral("没有打开事务");
        return false;
    }
    if (!IsPostgres())
        return true;
    QString why;
    if (ExecQuiet(QStringLiteral("select pg_advisory_xact_lock(?)"), {StepLockNumber(key)}, &why))
        return true;
    if (error)
        *error = why;
    return false;
}
