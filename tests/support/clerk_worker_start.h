#pragma once
// The start of a clerk's worker process: every message box goes to standard
// error and is answered OK, the declared schemas, the operator, and the
// connection to the test database.
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"

#include <QDateTime>
#include <QThread>
#include <cstdio>

// 0 when connected; 101 (the workers' exit code for it) when not.
inline int StartClerkWorker(const QString& cs, const QString& oprCode, const QString& oprName)
{
    SetMsgBoxHandler([](const QString& text, const QString& caption, int) {
        std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        return int(IDOK);
    });
    RegisterAllSchemas();
    OperatorInfo.OprCode = oprCode;
    OperatorInfo.OprName = oprName;
    OperatorInfo.IfAdmin = QStringLiteral("1");
    DM = new TDM();
    QString err;
    if (!DM->Connect(cs, 30, &err)) {
        std::fprintf(stderr, "connect: %s\n", err.toUtf8().constData());
        return 101;
    }
    DBType = IsPostgres() ? DBTypeServer : DBTypeLocal;
    return 0;
}

// Sleeps until the given moment (milliseconds since the epoch), so that the
// clerks the test started run their step at the same time.
inline void WaitUntil(qint64 msecsSinceEpoch)
{
    const qint64 wait = msecsSinceEpoch - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(quint64(wait));
}
