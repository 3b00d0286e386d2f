/*
 * Opens the program's database connection from the settings in deploy.ini and keeps it until
 * shutdown. ReadLinkDBInfo reads and decrypts the settings, BuildConnectionString turns them into
 * one text of "Key=value" parts, and OpenConnection parses that text again and sets up SQLite or
 * PostgreSQL through Qt. TDM adds the schema work and, in DataModuleCreate, a loop that asks the
 * user and rereads the settings after a failure. InitDataModule has to run before code that uses
 * DM or DBConnected, and FreeDataModule undoes it. LinkDBInfo and DBType are shared globals that
 * DataModuleCreate fills before it connects.
 */
#include "foundation/data_module.h"
#include "foundation/row_owners.h"

#include "foundation/collation.h"
#include "foundation/ini_file.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/string_cipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

// DataModuleCreate stores the values of its latest pass here; recoverOsLogin takes its server,
// user and time-out from this copy, so it must be filled before that call.
TLinkDBInfo LinkDBInfo;
int DBType = DBTypeLocal;
bool DBConnected = false;
QString DBVersion;
TDM* DM = nullptr;
// Empty until it is installed from outside; DataModuleCreate treats an empty function like a
// cancelled dialog.
std::function<bool()> TDM::LinkSetDialog;

// The comparison ignores case. An unknown kind selects the local dialect here, yet
// BuildConnectionString gives no description for it, so the dialect alone does not tell that a
// connection is possible.
void SetDataBaseType(const QString& dataBaseType)
{
    const QString t = dataBaseType.toUpper();
    if (t == QLatin1String("SQLSERVER"))
        DBType = DBTypeServer;
    else if (t == QLatin1String("ORACLE"))
        DBType = DBTypeOracle;
    else
        DBType = DBTypeLocal;
}

// ---- connection description ------------------------------------------------

static QString enc(const QString& v)
{
    // The characters listed stay readable, which keeps paths legible, while ";", "=" and "%" are
    // escaped: "a;b=c" becomes "a%3Bb%3Dc". fromString relies on this when it splits the text at
    // ";" before decoding anything.
    return QString::fromLatin1(QUrl::toPercentEncoding(v, QByteArray(" /\\:@.-_()")));
}

static QString dec(const QString& v) { return QUrl::fromPercentEncoding(v.toUtf8()); }

QString ConnectionSpec::toString() const
{
    // Without a driver the whole description is empty; fromString turns that back into an empty
    // driver, which OpenConnection refuses.
    if (driver.isEmpty())
        return QString();
    QStringList parts;
    parts << QStringLiteral("Driver=") + driver;
    if (driver == QLatin1String("QPSQL")) {
        parts << QStringLiteral("Host=") + enc(host);
        if (port > 0)
            parts << QStringLiteral("Port=") + QString::number(port);
    }
    parts << QStringLiteral("Database=") + enc(database);
    // The operating-system login replaces user and password, so neither appears in the text even
    // if the fields are filled. An SQLite description carries no credentials at all.
    if (osLogin) {
        parts << QStringLiteral("OSLogin=1");
    } else if (driver == QLatin1String("QPSQL")) {
        parts << QStringLiteral("User ID=") + enc(user);
        parts << QStringLiteral("Password=") + enc(password);
    }
    return parts.join(QLatin1Char(';'));
}

// Splits first and decodes each value afterwards, so an escaped ";" inside a password cannot end
// its part. Keys are compared without regard to case, unknown keys and parts without "=" are
// skipped, and fields not named keep their defaults. A port that is not a number becomes 0, which
// OpenConnection treats as not given.
ConnectionSpec ConnectionSpec::fromString(const QString& text)
{
    ConnectionSpec s;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString k = part.left(eq).trimmed().toLower();
        const QString v = dec(part.mid(eq + 1));
        if (k == QLatin1String("driver"))
            s.driver = v;
        else if (k == QLatin1String("host"))
            s.host = v;
        else if (k == QLatin1String("port"))
            s.port = v.toInt();
        else if (k == QLatin1String("database"))
            s.database = v;
        else if (k == QLatin1String("user id"))
            s.user = v;
        else if (k == QLatin1String("password"))
            s.password = v;
        else if (k == QLatin1String("oslogin"))
            s.osLogin = v == QLatin1String("1");
    }
    return s;
}

QString LocalDatabasePath(const QString& dataBaseName)
{
    if (dataBaseName.isEmpty() || QDir::isAbsolutePath(dataBaseName))
        return GetAppPath() + dataBaseName;
    // A file that an older installation keeps in the program folder stays
    // there; new databases live in the data folder, out of the listings
    // that file dialogs make of the program folder.
    const QString beside = GetAppPath() + dataBaseName;
    if (QFileInfo::exists(beside))
        return beside;
    return GetAppPath() + QLatin1String(LocalDataFolder) + QLatin1Char('/') + dataBaseName;
}

// Decides the engine by the configured kind: "SQLSERVER" leads to the PostgreSQL driver, "ACCESS"
// to SQLite. For the server, a connDBType of "3" means login as the operating-system user, and
// userID and password are then ignored.
QString BuildConnectionString(const QString& dataSource, const QString& dataBaseName, const QString& userID,
                              const QString& password, const QString& dataBaseType, const QString& connDBType)
{
    ConnectionSpec s;
    const QString kind = dataBaseType.toUpper();
    if (kind == QLatin1String("SQLSERVER")) {
        s.driver = QStringLiteral("QPSQL");
        // DataSource is host[:port]; an empty one means the local server.
        QString host = dataSource.trimmed();
        // Only a number after the last colon counts as a port: "db1:5433" gives host "db1" and
        // port 5433. With anything else after the colon the text stays whole as the host name.
        const int colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            bool ok = false;
            const int port = host.mid(colon + 1).toInt(&ok);
            if (ok) {
                s.port = port;
                host = host.left(colon);
            }
        }
        s.host = host;
        s.database = dataBaseName;
        if (connDBType == QLatin1String("3")) {
            // The program creates this database itself when it is missing,
            // under an unquoted name that the server folds to lower case; it
            // is looked for and opened under that one name.
            s.database = dataBaseName.toLower();
            s.osLogin = true;
        } else {
            s.user = userID;
            s.password = password;
        }
    } else if (kind == QLatin1String("ACCESS")) {
        s.driver = QStringLiteral("QSQLITE");
        s.database = LocalDatabasePath(dataBaseName);
    } else {
        // The empty text travels on to OpenConnection, which finds no driver in it and reports the
        // database kind as unsupported.
        return QString();  // no provider for Oracle or unknown kinds
    }
    return s.toString();
}

// Unix-like systems normally set USER and Windows sets USERNAME, so the first one that is not
// empty wins. With neither set the name is empty.
static QString osUserName()
{
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty())
        u = qEnvironmentVariable("USERNAME");
    return u;
}

// Replaces a connection already registered under the name, then opens and configures the new one.
// Code still holding a QSqlDatabase or query of the old connection must let go of it before
// calling. The error text is written only when the caller passed a pointer and something failed.
bool OpenConnection(const QString& name, const QString& connectionString, int timeoutSeconds, QString* error)
{
    // Qt wants no QSqlDatabase object left over when a connection is removed. The inner block ends
    // the life of the local handle before removeDatabase runs; the same pattern returns in
    // Disconnect and recoverOsLogin.
    if (QSqlDatabase::contains(name)) {
        {
            QSqlDatabase old = QSqlDatabase::database(name, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // A time-out of an hour is the most any setting gets: larger values
    // (3000000 seconds) would overflow the engine's millisecond count.
    timeoutSeconds = qBound(1, timeoutSeconds, 3600);
    const ConnectionSpec s = ConnectionSpec::fromString(connectionString);
    if (s.driver.isEmpty()) {
        if (error)
            *error = QStringLiteral("不支持的数据库类型，无法建立连接");
        return false;
    }
    if (s.driver == QLatin1String("QSQLITE")) {
        const QFileInfo fi(s.database);
        // SQLite would open a temporary database for an empty name and lose its contents on
        // closing, so a name without a real file part is refused before the driver sees it.
        if (s.database.isEmpty() || fi.isDir() || fi.fileName().isEmpty()) {
            if (error)
                *error = QStringLiteral("无法打开数据库文件“%1”").arg(QDir::toNativeSeparators(s.database));
            return false;
        }
        // SQLite creates a missing file but not a missing folder, so the first start with a new
        // data folder needs this.
        QDir().mkpath(fi.absolutePath());
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(s.driver, name);
        if (!db.isValid()) {
            if (error)
                *error = QStringLiteral("缺少数据库驱动 %1").arg(s.driver);
        } else {
            db.setDatabaseName(s.database);
            if (s.driver == QLatin1String("QPSQL")) {
                if (!s.host.isEmpty())
                    db.setHostName(s.host);
                if (s.port > 0)
                    db.setPort(s.port);
                // With the operating-system login only the name is sent and no password is set;
                // the server must be configured to admit that user.
                db.setUserName(s.osLogin ? osUserName() : s.user);
                if (!s.osLogin)
                    db.setPassword(s.password);
                db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(qMax(1, timeoutSeconds)));
                // numeric values come back as their exact text, not as doubles
                db.setNumericalPrecisionPolicy(QSql::HighPrecision);
            } else {
                // The option counts milliseconds, and a waiting writer gets at least 5 seconds: a
                // setting of 2 gives 5000, a setting of 10 gives 10000.
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(5, timeoutSeconds) * 1000));
            }
            // This must be asked before open(), because opening creates the file and the
            // permissions below are meant for new files only.
            const bool newFile = s.driver == QLatin1String("QSQLITE") && !QFileInfo::exists(s.database);
            ok = db.open();
            if (!ok) {
                if (error)
                    *error = db.lastError().text();
            } else if (s.driver == QLatin1String("QSQLITE")) {
                // a new database file is for its owner and group only; the
                // WAL and shared-memory files take the same permissions
                if (newFile)
                    QFile::setPermissions(s.database, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadGroup | QFileDevice::WriteGroup);
                // SQLite keeps foreign key checks, synchronous mode, cache size and temp_store per
                // connection, so they are set again after each open; a connection opened elsewhere
                // does not inherit them.
                QSqlQuery q(db);
                q.exec(QStringLiteral("pragma journal_mode=WAL"));
                q.exec(QStringLiteral("pragma synchronous=NORMAL"));
                q.exec(QStringLiteral("pragma foreign_keys=ON"));
                // a page cache of 64 MB instead of 2: a month's writes to the
                // wide person and change tables otherwise spill pages to the
                // log in the middle of their transaction; the scratch and id
                // tables live in memory
                q.exec(QLatin1String(kSqliteCacheSizePragma));
                q.exec(QStringLiteral("pragma temp_store=MEMORY"));
                // A custom SQLite collation is known only to the connection it was registered on,
                // so this too is repeated at each open.
                RegisterPinyinCollation(db);
            } else {
                QSqlQuery q(db);
                // Keeps the server from sending NOTICE messages, such as those for objects that
                // already exist, while warnings still arrive.
                q.exec(QStringLiteral("set client_min_messages to warning"));
            }
        }
    }
    // A failed connection is unregistered, so its name is free for the next attempt. The hook runs
    // for the program's main connection only, not for the administrative one of recoverOsLogin,
    // and it runs before openAndPrepare has checked the schema.
    if (!ok)
        QSqlDatabase::removeDatabase(name);
    else if (rowowners::connectedHook && name == QLatin1String(kConnectionName))
        rowowners::connectedHook();
    return ok;
}

// ---- deploy.ini ---------------------------------------------------------------

QString DeployIniPath() { return GetAppPath() + QStringLiteral("deploy.ini"); }

// Missing entries fall back to a local database, connection type "1" and a time-out of 10 seconds.
// The time-out stays text here and is checked by DataModuleCreate. *error is touched only when the
// password cannot be decrypted, so the caller has to pass in an empty string to tell the cases
// apart.
TLinkDBInfo ReadLinkDBInfo(const QString& iniFile, QString* error)
{
    IniFile ini(iniFile);
    TLinkDBInfo info;
    info.DataBaseType = ini.ReadString(QStringLiteral("DataBaseType"), QStringLiteral("DataBaseType"), QStringLiteral("Access"));
    info.ConnDBType = ini.ReadString(QStringLiteral("ConnDB"), QStringLiteral("ConnDBType"), QStringLiteral("1"));
    info.ConnTimeOut = ini.ReadString(QStringLiteral("ConnDB"), QStringLiteral("ConnTimeOut"), QStringLiteral("10"));
    info.DataBaseName = ini.ReadString(QStringLiteral("DataBase"), QStringLiteral("DataBaseName"), QString());
    info.UserID = ini.ReadString(QStringLiteral("DataBase"), QStringLiteral("User ID"), QString());
    info.Password = ini.ReadString(QStringLiteral("DataBase"), QStringLiteral("Password"), QString());
    // A blank password means none is set and is not passed to the cipher.
    if (!info.Password.isEmpty()) {
        bool ok = true;
        const QString cipher = info.Password;
        info.Password = SystemCipher().DecryptStr(cipher, &ok);
        if (!ok && error)
            *error = QStringLiteral("'%1' is not a valid integer value").arg(cipher);
    }
    info.DataSource = ini.ReadString(QStringLiteral("DataBase"), QStringLiteral("DataSource"), QString());
    return info;
}

// ---- the data module ------------------------------------------------------------

TDM::TDM(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("DM")); }

TDM::~TDM() { Disconnect(); }

// The false argument stops Qt from opening a closed connection behind the caller's back; the
// caller gets the handle in whatever state it is.
QSqlDatabase TDM::GetConnection() const { return QSqlDatabase::database(QLatin1String(ConnectionName), false); }

// May be called when nothing is open. The statement cache is reset first, since statements
// prepared on a connection must not outlive it.
void TDM::Disconnect()
{
    ResetStatementCache();
    if (QSqlDatabase::contains(QLatin1String(ConnectionName))) {
        {
            QSqlDatabase db = QSqlDatabase::database(QLatin1String(ConnectionName), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(ConnectionName));
    }
    FConnected = false;
}

// Opens the main connection and brings its schema up to date, so success means both worked. It
// leaves setting FConnected to true to its callers, Connect, recoverOsLogin and DataModuleCreate.
bool TDM::openAndPrepare(const QString& cs, int timeout, QString* error)
{
    ResetStatementCache();
    if (!OpenConnection(QLatin1String(ConnectionName), cs, timeout, error))
        return false;
    bool ok = true;
    // When no tables are declared the connection is left as it is. Notices are shown even if the
    // schema work failed, because taking them comes before the result is looked at.
    if (!schema::Declared().tables().empty()) {
        QSqlDatabase db = GetConnection();
        ok = schema::EnsureSchema(db, error);
        // what the schema work left out and why
        for (const QString& notice : schema::TakeSchemaNotices())
            MsgBox(notice, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    }
    // An open database with an unfinished schema counts as a failure and is closed again, so
    // callers never go on with it.
    if (!ok)
        Disconnect();
    return ok;
}

// Makes a single attempt: unlike DataModuleCreate it reads no settings and neither asks the user
// nor retries.
bool TDM::Connect(const QString& cs, int timeout, QString* error)
{
    FConnected = openAndPrepare(cs, timeout, error);
    return FConnected;
}


// Returns true when the matter is settled, either connected or with TerminateRequested set, and
// false when the caller should show the settings dialog. A true result therefore does not prove a
// connection; FConnected does.
bool TDM::recoverOsLogin(const QString& firstError)
{
    Q_UNUSED(firstError);
    // The server database named in deploy.ini may not exist yet: look for it on
    // the server and create it (the schema is carried by the program).
    const QString name = LinkDBInfo.DataBaseName.toLower();  // the server's folded form
    const int timeout = LinkDBInfo.ConnTimeOut.toInt();
    QString err;
    // A PostgreSQL session always belongs to an existing database, so the search and the creation
    // run from the standard "postgres" database on a connection of their own.
    const QString adminCs = BuildConnectionString(LinkDBInfo.DataSource, QStringLiteral("postgres"), LinkDBInfo.UserID,
                                                  LinkDBInfo.Password, LinkDBInfo.DataBaseType, LinkDBInfo.ConnDBType);
    const QString adminConn = QStringLiteral("corvane_admin");
    bool ok = OpenConnection(adminConn, adminCs, timeout, &err);
    if (ok) {
        bool listed = false;
        {
            QSqlDatabase admin = QSqlDatabase::database(adminConn, false);
            QSqlQuery q(admin);
            q.prepare(QStringLiteral("select datname from pg_database where datname = ?"));
            q.addBindValue(name);
            ok = q.exec();
            if (!ok)
                err = q.lastError().text();
            else
                listed = q.next();
            // A database that is already listed is not created again; the second opening below
            // then either succeeds or supplies the real reason in err.
            if (ok && !listed) {
                // A database name cannot be bound as a parameter and is joined into the statement,
                // so only plain lower-case identifiers pass: "payroll_2" is accepted, "2payroll"
                // and "pay-roll" are refused.
                static const QRegularExpression ident(QStringLiteral("^[a-z_][a-z0-9_]*$"));
                if (!ident.match(name).hasMatch()) {
                    ok = false;
                    err = QStringLiteral("数据库名“%1”无效").arg(name);
                } else {
                    QSqlQuery c(admin);
                    ok = c.exec(QStringLiteral("create database ") + name + PinyinDatabaseOptions());
                    if (!ok)
                        err = c.lastError().text();
                }
            }
            admin.close();
        }
        // The administrative connection is dropped whether or not the creation worked, before the
        // program's own connection is tried again.
        QSqlDatabase::removeDatabase(adminConn);
        if (ok) {
            const QString cs = BuildConnectionString(LinkDBInfo.DataSource, name, LinkDBInfo.UserID, LinkDBInfo.Password,
                                                     LinkDBInfo.DataBaseType, LinkDBInfo.ConnDBType);
            ok = openAndPrepare(cs, timeout, &err);
        }
    }
    if (ok) {
        FConnected = true;
        return true;
    }
    // Any failure of the recovery asks the user; No ends the program.
    const int answer = MsgBox(QStringLiteral("数据库连接错误！\n") + err + QStringLiteral("\n是否现在重新设置?"),
                              QStringLiteral("提示"), 20);
    if (answer == IDYES)
        return false;  // the caller shows the dialog
    FConnected = false;
    TerminateRequested = true;
    return true;
}

// Each pass reads deploy.ini afresh and ends in one of four ways: connected, left unconnected,
// termination requested, or another pass after the user confirmed new settings. Callers look at
// FConnected and TerminateRequested afterwards, since nothing is returned.
void TDM::DataModuleCreate()
{
    for (;;) {
        FConnected = false;
        QString err;
        const TLinkDBInfo info = ReadLinkDBInfo(DeployIniPath(), &err);
        LinkDBInfo = info;
        SetDataBaseType(info.DataBaseType);
        if (!err.isEmpty()) {
            // A password that is not cipher text: reported, left unconnected.
            MsgBox(err, QStringLiteral("错误"), 16);
            return;
        }
        const QString cs = BuildConnectionString(info.DataSource, info.DataBaseName, info.UserID, info.Password,
                                                 info.DataBaseType, info.ConnDBType);
        bool timeoutOk = false;
        const int timeout = info.ConnTimeOut.toInt(&timeoutOk);
        if (!timeoutOk)
            err = QStringLiteral("'%1' is not a valid integer value").arg(info.ConnTimeOut);
        else if (openAndPrepare(cs, timeout, &err)) {
            FConnected = true;
            return;
        }

        // Only a server with operating-system login gets the automatic creation of its database.
        // timeoutOk is required because recoverOsLogin converts the same text without checking it.
        if (info.ConnDBType == QLatin1String("3") && DBType == DBTypeServer && timeoutOk) {
            if (recoverOsLogin(err))
                return;  // connected, or the user chose to end the program
        } else {
            const int answer = MsgBox(QStringLiteral("数据库连接错误！\n") + err + QStringLiteral("\n是否现在重新设置?"),
                                      QStringLiteral("提示"), 20);
            // Answering No here lets the program start without a database, whereas No inside
            // recoverOsLogin requests its end.
            if (answer != IDYES)
                return;  // start unconnected
        }
        const bool confirmed = LinkSetDialog ? LinkSetDialog() : false;
        if (!confirmed) {
            FConnected = false;
            TerminateRequested = true;
            return;
        }
        // deploy.ini was rewritten: read it again and retry.
    }
}

// An existing DM is reused, so a second call reconnects instead of creating another module.
// DBConnected is a copy taken at this moment; a later Connect or Disconnect on DM changes
// FConnected alone.
bool InitDataModule()
{
    if (!DM)
        DM = new TDM();
    DM->DataModuleCreate();
    DBConnected = DM->FConnected;
    return DBConnected;
}

void FreeDataModule()
{
    // The destructor closes the connection, and deleting a null DM does nothing. The globals are
    // emptied afterwards so that a later InitDataModule starts without the old operator or
    // settings.
    delete DM;
    DM = nullptr;
    OperatorInfo = TOperatorInfo();
    DBVersion.clear();
    LinkDBInfo = TLinkDBInfo();
    DBConnected = false;
}
