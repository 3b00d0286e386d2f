#pragma once
#include "foundation/connection_name.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The seven connection values read from deploy.ini.
struct TLinkDBInfo {
    QString DataBaseType, ConnDBType, ConnTimeOut, DataBaseName, UserID, Password, DataSource;
};

extern TLinkDBInfo LinkDBInfo;
// The SQL dialect: 0 the local file database (SQLite), 1 the server
// database (PostgreSQL), 2 Oracle (recognised, never connected).
extern int DBType;
extern bool DBConnected;
extern QString DBVersion;

enum : int { DBTypeLocal = 0, DBTypeServer = 1, DBTypeOracle = 2 };

// The page cache of a SQLite connection of the program ("pragma cache_size"
// in KiB when negative): 64 MB instead of SQLite's 2.
constexpr const char* kSqliteCacheSizePragma = "pragma cache_size=-65536";

void SetDataBaseType(const QString& dataBaseType);

// The connection description of our database layer, in text form
// "Driver=QSQLITE;Database=..." / "Driver=QPSQL;Host=...;Port=...;...".
// Values are percent-encoded so that ";" and "=" in a password are safe.
struct ConnectionSpec {
    QString driver;    // QSQLITE, QPSQL, or empty (unsupported kind)
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString password;
    bool osLogin = false;  // connect as the operating-system user

    QString toString() const;
    static ConnectionSpec fromString(const QString& text);
};

// The folder of the program folder that holds new local database files.
inline constexpr const char* LocalDataFolder = "Data";
// The file of a local database named in deploy.ini: an absolute name as it
// is; a file that exists in the program folder (older installations);
// otherwise the file in the data folder.
QString LocalDatabasePath(const QString& dataBaseName);

QString BuildConnectionString(const QString& dataSource, const QString& dataBaseName, const QString& userID,
                              const QString& password, const QString& dataBaseType, const QString& connDBType);

// Opens a connection of the given name from a connection description.
// An SQLite file that does not exist yet is created. On failure the message
// is in *error and the connection stays closed.
bool OpenConnection(const QString& connectionName, const QString& connectionString, int timeoutSeconds,
                    QString* error);

// The data module: owns the program's single database connection.
class TDM : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* ConnectionName = kConnectionName;

    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    QSqlDatabase GetConnection() const;
    // Reads deploy.ini, opens the connection and recovers from a failure.
    void DataModuleCreate();
    // Opens the connection from a description directly (tests, tools).
    bool Connect(const QString& connectionString, int timeoutSeconds, QString* error);
    void Disconnect();

    bool FConnected = false;
    bool TerminateRequested = false;

    // Shows the connection dialog; true when the user confirmed with OK.
    // Installed by the window layer; without it the answer is Cancel.
    static std::function<bool()> LinkSetDialog;

private:
    bool openAndPrepare(const QString& connectionString, int timeoutSeconds, QString* error);
    bool recoverOsLogin(const QString& firstError);
};

extern TDM* DM;

// Start-up order of the foundation: creates DM (reading deploy.ini), then
// publishes DBConnected. Returns DBConnected.
bool InitDataModule();
void FreeDataModule();

// Reads deploy.ini with the data module's defaults (no connection).
TLinkDBInfo ReadLinkDBInfo(const QString& iniFile, QString* error = nullptr);
QString DeployIniPath();
