#pragma once
#include <QDate>
#include <QString>
#include <functional>

// What the small programs beside Corvane share: the program start, the
// connection to the shared database built from deploy.ini of the program
// folder, and the check that the database has been brought up to this
// build. Every tool works on the program's connection, so that the
// foundation's statement helpers work on the tool's database.
namespace tools {

inline const QString kMainConnectFailed = QStringLiteral("主数据库连接失败！请更改配置参数后继续。");
inline const QString kOldDatabase = QStringLiteral("数据库版本低于程序版本，请先运行主程序升级数据库！");

// A failure of a database, a table engine or the system: the clerk reads
// `message`, the engine's own text goes to the program's standard error.
QString EngineFailure(const QString& message, const QString& engineText);

// The application's set-up, after the QApplication exists: Chinese texts,
// the widget message box, Logo.ico of the program folder as the icon when
// present, the declared schema; failed statements are shown and not logged
// to A_SQLErr.
void InitToolProgram();

// Opens the program's connection from deploy.ini (the data module's keys,
// defaults and password cipher): no connection dialog, no schema work and
// no database created (a local database file must exist). A ConnTimeOut
// that is no integer fails. False with the reason in *error.
bool ConnectMainDatabase(QString* error = nullptr);
void DisconnectMainDatabase();

// True when A_Version holds this build's version or a later one.
bool DatabaseVersionCurrent();

// Connects and checks the version; on failure shows the start message
// ("主数据库连接失败！…", the reason on standard error, or the version
// message) and returns false: the tool then ends.
bool OpenToolDatabase();

// Today's date as the tools see it (tests set a clock).
QDate ToolToday();
void SetToolClock(std::function<QDate()> clock);   // empty: the system clock

}  // namespace tools
