/*
 * Prepares a small program and its link to the main database. InitToolProgram runs once a
 * QApplication exists; OpenToolDatabase then connects, checks the stored version and disconnects
 * again if it is too old. The connection has one fixed name and its state is kept in globals such
 * as DBConnected, so one main connection exists at a time.
 */
#include "tools/common/tool_frame.h"

#include "forms/platform_hooks.h"
#include "foundation/app_path.h"
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/schema_version.h"
#include "foundation/statement_log.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QSqlQuery>

namespace tools {

namespace {
std::function<QDate()>& toolClock()
{
    static std::function<QDate()> clock;
    return clock;
}
}  // namespace

// Blank engine text is not logged. The message comes back unchanged, so the call can stand inside
// a MsgBox argument.
QString EngineFailure(const QString& message, const QString& engineText)
{
    if (!engineText.trimmed().isEmpty())
        qWarning("%s %s", qPrintable(message), qPrintable(engineText.trimmed()));
    return message;
}

void InitToolProgram()
{
    InstallChineseTranslations();
    InstallWidgetPlatformHooks();
    const QString logo = GetAppPath() + QStringLiteral("Logo.ico");
    if (QFileInfo::exists(logo))
        QApplication::setWindowIcon(QIcon(logo));
    RegisterAllSchemas();
    SetFailedStatementLog(false);
}

bool ConnectMainDatabase(QString* error)
{
    QString why;
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString ini = DeployIniPath();
    if (!QFileInfo::exists(ini))
        return fail(QStringLiteral("找不到配置文件 %1").arg(ini));
    const TLinkDBInfo info = ReadLinkDBInfo(ini, &why);
    if (!why.isEmpty())
        return fail(why);
    // From here the globals hold the new settings even if a later step fails; DBConnected waits
    // for the open.
    LinkDBInfo = info;
    SetDataBaseType(info.DataBaseType);
    bool timeoutOk = false;
    const int timeout = info.ConnTimeOut.toInt(&timeoutOk);
    if (!timeoutOk)
        return fail(QStringLiteral("'%1' is not a valid integer value").arg(info.ConnTimeOut));
    const QString cs = BuildConnectionString(info.DataSource, info.DataBaseName, info.UserID, info.Password,
                                             info.DataBaseType, info.ConnDBType);
    const ConnectionSpec conn = ConnectionSpec::fromString(cs);
    // A tool works on the database Corvane made; it never makes one.
    if (conn.driver == QLatin1String("QSQLITE") && !QFileInfo(conn.database).isFile())
        return fail(QStringLiteral("数据库文件“%1”不存在").arg(conn.database));
    // Cached statements belong to the earlier connection, so they go before it is replaced.
    ResetStatementCache();
    if (!OpenConnection(QLatin1String(kConnectionName), cs, timeout, &why))
        return fail(why);
    DBConnected = true;
    return true;
}

void DisconnectMainDatabase()
{
    ResetStatementCache();
    if (QSqlDatabase::contains(QLatin1String(kConnectionName))) {
        {
            QSqlDatabase db = QSqlDatabase::database(QLatin1String(kConnectionName), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(kConnectionName));
    }
    DBConnected = false;
}

bool DatabaseVersionCurrent()
{
    QSqlQuery q(Connection());
    // A closed connection, an unreadable table and an empty one all count as an outdated database.
    if (!Connection().isOpen() || !q.exec(QStringLiteral("select Version from A_Version")) || !q.next())
        return false;
    DBVersion = q.value(0).toString().trimmed();
    // Compared as text, so "9" would rank above "10"; versions need a form that sorts by age.
    return !(DBVersion < QLatin1String(kCurrentSchemaVersion));
}

bool OpenToolDatabase()
{
    QString why;
    if (!ConnectMainDatabase(&why)) {
        MsgBox(EngineFailure(kMainConnectFailed, why), QStringLiteral("提示"), MB_OK);
        return false;
    }
    if (!DatabaseVersionCurrent()) {
        DisconnectMainDatabase();
        MsgBox(kOldDatabase, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

// An empty std::function tests false, which selects the system date.
QDate ToolToday() { return toolClock() ? toolClock()() : QDate::currentDate(); }

void SetToolClock(std::function<QDate()> clock) { toolClock() = std::move(clock); }

}  // namespace tools
