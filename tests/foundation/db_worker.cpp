// A second workstation for the tests that need several processes on one
// database. Usage: corvane_db_worker <command> <connection string> [args]
//   start [later]        connect (schema work), upgrade when old, log in as admin
//   upgrade              connect (schema work), upgrade when old
//   contacts <n>         insert n contacts through the record writer
//   billcode             draw one bill number from counter "T"
//   writer <tag> <n> <ms> insert n rows named <tag>-i into A_SQLErr, one every
//                        <ms> milliseconds; print how many rows it sees at the end
//   write <sql>          run the statement in a transaction of its own, holding
//                        no step key (the check of row keys sees it)
//   write-after <ms> <sql>  connect, print "ready", wait for a line on the
//                        standard input, then <ms> milliseconds, then as write
//   holdschema <ms>      open the database without the schema work, take the
//                        schema work's lock, print "held", keep it <ms>
//                        milliseconds and let go, having done nothing
// CORVANE_WORKER_TIMEOUT sets the connection's time-out in seconds (30). A
// start that waited for another's schema work prints "waited".
// Prints every message box to stderr; the exit code is the number of
// failures (0: everything worked).
#include "clients/logic/client_records.h"
#include "foundation/data_module.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/schema_work.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"
#include "shell/schema_registry.h"
#include "shell/schema_upgrade.h"
#include "test_checks.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

using namespace records;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 100;
    const QString command = args.at(1);
    const QString cs = args.at(2);
    int failures = 0;
    SetMsgBoxHandler([&failures](const QString& text, const QString& caption, int) {
        ++failures;
        std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        return int(IDOK);
    });
    RegisterAllSchemas();
    if (command == QLatin1String("start") && args.value(3) == QLatin1String("later")) {
        schema::AddDeclarer(QStringLiteral("test-later-build"), [](schema::Schema& s) {
            s.table(QStringLiteral("T_LaterTable"), QStringLiteral("test")).id().varchar(QStringLiteral("Name"), 20);
            s.table(QStringLiteral("E_UnitInfo")).varchar(QStringLiteral("LaterColumn"), 30);
        });
    }
    SetPasswordHashIterations(1000);
    OperatorInfo.OprCode = QStringLiteral("admin");
    OperatorInfo.OprName = QStringLiteral("系统管理员");
    InstallTestChecks(QStringLiteral("corvane_db_worker ") + command);
    bool timeoutSet = false;
    const int timeout = qEnvironmentVariableIntValue("CORVANE_WORKER_TIMEOUT", &timeoutSet);
    if (command == QLatin1String("holdschema")) {
        QString err;
        if (!OpenConnection(QLatin1String(TDM::ConnectionName), cs, timeoutSet ? timeout : 30, &err)) {
            std::fprintf(stderr, "open: %s\n", err.toUtf8().constData());
            return 101;
        }
        {
            QSqlDatabase db = Connection();
            if (!schema::BeginSchemaWork(db, &err)) {
                std::fprintf(stderr, "hold: %s\n", err.toUtf8().constData());
                return 102;
            }
            std::printf("held\n");
            std::fflush(stdout);
            QThread::msleep(args.value(3).toULong());
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(TDM::ConnectionName));
        return 0;
    }
    bool waited = false;
    schema::SetSchemaWaitNotice([&waited](int seconds) {
        if (seconds >= 0 || waited)
            return;
        waited = true;
        std::printf("waited\n");
        std::fflush(stdout);
    });
    DM = new TDM();
    QString err;
    if (!DM->Connect(cs, timeoutSet ? timeout : 30, &err)) {
        std::fprintf(stderr, "connect: %s\n", err.toUtf8().constData());
        return 101;
    }
    DBType = IsPostgres() ? DBTypeServer : DBTypeLocal;

    if (command == QLatin1String("start") || command == QLatin1String("upgrade")) {
        if (IsOldDataBaseVersion() && !RunSchemaUpgrade().reached)
            ++failures;
    }
    if (command == QLatin1String("upgrade")) {
    } else if (command == QLatin1String("start")) {
        TOperator op;
        op.FOprCode = QStringLiteral("admin");
        QString message;
        if (!op.Login(message)) {
            std::fprintf(stderr, "login: %s\n", message.toUtf8().constData());
            ++failures;
        }
    } else if (command == QLatin1String("contacts")) {
        const int n = args.value(3).toInt();
        for (int i = 0; i < n; ++i) {
            TLinkManInfo l;
            l.PrsName = QStringLiteral("联系人%1-%2").arg(QCoreApplication::applicationPid()).arg(i);
            l.UnitID = QStringLiteral("U00001");
            if (!InsertLinkMan(l))
                ++failures;
        }
    } else if (command == QLatin1String("billcode")) {
        if (GetBillCode(QStringLiteral("T")).isEmpty())
            ++failures;
    } else if (command == QLatin1String("writer")) {
        const QString tag = args.value(3);
        const int n = args.value(4).toInt();
        const int pause = args.value(5).toInt();
        for (int i = 0; i < n; ++i) {
            if (!ExecSQLCmd(QStringLiteral("insert into A_SQLErr (OprCode,SQLString) values (?,?)"),
                            {tag, QStringLiteral("%1-%2").arg(tag).arg(i)}))
                ++failures;
            if (pause > 0)
                QThread::msleep(pause);
        }
        std::printf("%s\n", GetFieldValue(QStringLiteral("select count(*) from A_SQLErr"), QStringLiteral("0")).toUtf8().constData());
    } else if (command == QLatin1String("write")) {
        TransactionGuard tx;
        if (!ExecSQLCmd(args.value(3)) || !tx.commit())
            ++failures;
    } else if (command == QLatin1String("write-after")) {
        std::printf("ready\n");
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 103;
        QThread::msleep(args.value(3).toULong());
        TransactionGuard tx;
        if (!ExecSQLCmd(args.value(4)) || !tx.commit())
            ++failures;
    } else {
        return 100;
    }
    DM->Disconnect();
    delete DM;
    return failures;
}
