/*
 * Serialises steps across workstations by turning a text key into a 64-bit number and, on
 * PostgreSQL, locking that number until the transaction ends. The lock functions first refuse to
 * run without an open transaction, then take the lock, and report the key to the step observer
 * only once it is held. On the other engine no lock statement is sent and the key is just
 * recorded.
 */
#include "foundation/step_lock.h"

#include "foundation/statements.h"
#include "foundation/step_observer.h"
#include "foundation/transactions.h"

#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>
#include <vector>

qint64 StepLockNumber(const QString& key)
{
    // the first 8 bytes of a digest: the same number on every workstation
    const QByteArray d = QCryptographicHash::hash(QByteArrayLiteral("corvane-step:") + key.toUtf8(),
                                                  QCryptographicHash::Sha256);
    // Most significant byte first: bytes 01 02 give 1, then 258. The first byte reaches the sign
    // bit, so the number may be negative, which bigint accepts.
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
    if (!IsPostgres()) {
        RecordStepKey(key);
        return true;
    }
    QString why;
    if (ExecQuiet(QStringLiteral("select pg_advisory_xact_lock(?)"), {StepLockNumber(key)}, &why)) {
        RecordStepKey(key);
        return true;
    }
    if (error)
        *error = why;
    return false;
}

StepKeyTry TryLockStep(const QString& key, QString* error)
{
    if (!InTransaction()) {
        if (error)
            *error = QStringLiteral("没有打开事务");
        return StepKeyTry::Failed;
    }
    if (!IsPostgres()) {
        RecordStepKey(key);
        return StepKeyTry::Held;
    }
    bool ok = false;
    // ok tells a failed statement from an answer of false, which means another transaction holds
    // the number.
    const QVariant got = GetValue(QStringLiteral("select pg_try_advisory_xact_lock(?)"), {StepLockNumber(key)}, &ok);
    if (!ok)
        return StepKeyTry::Failed;
    if (!got.toBool())
        return StepKeyTry::Busy;
    RecordStepKey(key);
    return StepKeyTry::Held;
}

bool LockSteps(const QStringList& keys, QString* error)
{
    if (!InTransaction()) {
        if (error)
            *error = QStringLiteral("没有打开事务");
        return false;
    }
    if (keys.size() == 1)
        return LockStep(keys.first(), error);
    // in the order of their numbers: two runs over the same keys never
    // wait on each other crosswise
    std::vector<std::pair<qint64, QString>> sorted;
    for (const QString& k : keys)
        sorted.emplace_back(StepLockNumber(k), k);
    // Pairs compare by number first, and sorting puts equal keys side by side for unique to drop.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (IsPostgres() && !sorted.empty()) {
        SqlParams params;
        QStringList rows;
        for (const auto& k : sorted) {
            params << k.first;
            rows << QStringLiteral("(?)");
        }
        QString why;
        // count folds the calls into one row, so the whole batch is one round trip; two keys give
        // "values (?),(?)".
        if (!ExecQuiet(QStringLiteral("select count(pg_advisory_xact_lock(cast(k.n as bigint))) from (values %1) as k(n)")
                           .arg(rows.join(QLatin1Char(','))),
                       params, &why)) {
            if (error)
                *error = why;
            return false;
        }
    }
    for (const auto& k : sorted)
        RecordStepKey(k.second);
    return true;
}
