/*
 * Gives a test its surroundings: scripted message boxes, a temporary program folder, a fresh
 * database and the main routine that runs it all under the checks. A template database is built
 * once per process, or shared by a run on PostgreSQL, and each TestDatabase copies it and connects
 * DM to the copy. Names, template and counter live in function statics, so they outlast the single
 * TestDatabase and are cleared by cleanupAll. Statements that create or drop databases go through
 * one admin connection, which therefore has to close last.
 */
#include "test_support.h"
#include "row_check.h"
#include "test_checks.h"

#include "foundation/data_module.h"
#include "foundation/list_cursor.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "shell/schema_registry.h"
#include "platform/workstation.h"

#include <QBuffer>
#include <cstdio>
#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// ---- messages ----

ScriptedMessages::ScriptedMessages()
{
    // The step set by onShown runs before the queue is looked at, so it can still call answer()
    // for the very box that is up.
    SetMsgBoxHandler([this](const QString& text, const QString& caption, int style) {
        m_shown.push_back({text, caption, style});
        if (m_onShown)
            m_onShown(m_shown.back());
        if (!m_answers.empty()) {
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        // The low four bits of the style hold the button set, the higher ones icons and other
        // flags. A box with MB_YESNO and an icon is thus still matched as MB_YESNO and answered
        // IDNO.
        switch (style & 0x0F) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL: return int(IDCANCEL);
        case MB_YESNO: return int(IDNO);
        default: return int(IDOK);
        }
    });
}

// The handler captured `this`, so it has to be taken out before the object goes.
ScriptedMessages::~ScriptedMessages() { SetMsgBoxHandler({}); }

bool ScriptedMessages::contains(const QString& part) const
{
    for (const Shown& s : m_shown)
        if (s.text.contains(part))
            return true;
    return false;
}

// ---- rows a test sets up ----

SetupRows::SetupRows(const char* what) : m_scope(rowowners::WriterScope::Kind::Setup, what) {}

// ---- program folder ----

TempProgramFolder::TempProgramFolder() { SetAppPath(m_dir.path()); }
// This body runs before m_dir is destroyed, so the program path is reset while the folder still
// exists.
TempProgramFolder::~TempProgramFolder() { SetAppPath(QString()); }
QString TempProgramFolder::path() const { return m_dir.path() + QLatin1Char('/'); }

void TempProgramFolder::writeFile(const QString& name, const QByteArray& content) const
{
    QFile f(file(name));
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

// ---- databases ----

namespace {
// Looks up one key in the settings: in "host=db;port=5433" the key "port" gives "5433". Each part
// is cut at its first equals sign, so a value may hold further ones but no semicolon. A missing
// key gives an empty string, which as a port becomes 0.
QString pgParam(const QString& key)
{
    const QString settings = qEnvironmentVariable("CORVANE_TEST_PG");
    for (const QString& part : settings.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed() == key)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

}  // namespace

QString PgTestConnectionString(const QString& db)
{
    ConnectionSpec s;
    s.driver = QStringLiteral("QPSQL");
    s.host = pgParam(QStringLiteral("host"));
    s.port = pgParam(QStringLiteral("port")).toInt();
    s.user = pgParam(QStringLiteral("user"));
    s.password = pgParam(QStringLiteral("password"));
    s.database = db;
    return s.toString();
}

namespace {
const QString kAdminConnection = QStringLiteral("corvane_test_admin");

// The databases this process made; dropped together at its end.
QStringList& madeDatabases()
{
    static QStringList names;
    return names;
}
}  // namespace

// One admin connection serves the whole test process.
bool PgTestAdminExec(const QString& sql)
{
    QString err;
    bool ok = QSqlDatabase::contains(kAdminConnection) && QSqlDatabase::database(kAdminConnection, false).isOpen();
    // Opened at the first statement and again if it was found closed; otherwise the open
    // connection is used as it is.
    if (!ok)
        ok = OpenConnection(kAdminConnection, PgTestConnectionString(QStringLiteral("postgres")), 10, &err);
    if (ok) {
        QSqlQuery q(QSqlDatabase::database(kAdminConnection, false));
        ok = q.exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    } else {
        qWarning("admin connection: %s", qPrintable(err));
    }
    return ok;
}

namespace {
QString& sqliteTemplate()
{
    static QString t;
    return t;
}
QTemporaryDir*& templateDir()
{
    static QTemporaryDir* d = nullptr;
    return d;
}
QString& pgTemplate()
{
    static QString t;
    return t;
}
int& counter()
{
    static int n = 0;
    return n;
}

bool buildTemplate(const QString& cs)
{
    const QString conn = QStringLiteral("corvane_test_template");
    QString err;
    bool ok = OpenConnection(conn, cs, 10, &err);
    if (ok) {
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        ok = schema::EnsureSchema(db, &err) && InstallRowCheckObjects(db, &err);
        // Closing matters beyond tidiness: PostgreSQL neither renames a database nor copies it as
        // a template while another session is connected to it.
        db.close();
    }
    if (!ok)
        qWarning("test database template: %s", qPrintable(err));
    // Reached on failure too, so the name is free for the next build. The handle `db` ended with
    // the block above, since Qt warns when a connection is removed while handles to it remain.
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

// A database name the tests may put into a statement: lower-case letters,
// digits and underscores only (names cannot be bound).
bool plainDatabaseName(const QString& name)
{
    // One first character and up to 62 more make 63, the longest name PostgreSQL keeps by default.
    // An empty name does not match, so an unset template variable is turned down without asking
    // the server.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

bool pgDatabaseExists(const QString& name)
{
    // Run for its side effect: it opens the admin connection, which the query below then uses
    // directly because it binds a value.
    if (!PgTestAdminExec(QStringLiteral("select 1")))
        return false;
    QSqlQuery q(QSqlDatabase::database(kAdminConnection, false));
    q.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
    q.addBindValue(name);
    return q.exec() && q.next();
}

// The run's shared template when CORVANE_TEST_PG_TEMPLATE names one that is
// there; empty otherwise.
QString sharedPgTemplate()
{
    const QString name = qEnvironmentVariable("CORVANE_TEST_PG_TEMPLATE");
    if (!plainDatabaseName(name) || !pgDatabaseExists(name))
        return QString();
    return name;
}

bool& pgTemplateShared()
{
    static bool shared = false;
    return shared;
}
}  // namespace

bool BuildSharedPgTemplate(const QString& name)
{
    if (!plainDatabaseName(name)) {
        qWarning("not a plain database name: %s", qPrintable(name));
        return false;
    }
    // Built under a name of its own and renamed when complete, so that no
    // test copies a half-built schema.
    const QString building = name.left(54) + QStringLiteral("_building");
    // Cutting the name to 54 characters leaves room for the 9 of "_building" within the 63
    // allowed. The old template is dropped first, as the rename needs its name free, and the chain
    // stops at the first step that fails.
    return DropSharedPgTemplate(name) && PgTestAdminExec(QStringLiteral("drop database if exists ") + building)
           && PgTestAdminExec(QStringLiteral("create database ") + building)
           && buildTemplate(PgTestConnectionString(building))
           && PgTestAdminExec(QStringLiteral("alter database %1 rename to %2").arg(building, name));
}

bool DropSharedPgTemplate(const QString& name)
{
    return plainDatabaseName(name) && PgTestAdminExec(QStringLiteral("drop database if exists ") + name);
}

namespace {
void closeAdminConnection()
{
    // The inner block ends the handle before the connection is removed by name.
    if (QSqlDatabase::contains(kAdminConnection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(kAdminConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kAdminConnection);
    }
}
}  // namespace

bool TestDatabase::postgresRequested() { return !qEnvironmentVariable("CORVANE_TEST_PG").isEmpty(); }

// A constructor cannot return a failure, so a database that cannot be built or connected ends the
// process through qFatal. DM is made by the first object and kept for later ones; RunCorvaneTest
// deletes it.
TestDatabase::TestDatabase() : m_folder(std::make_unique<TempProgramFolder>())
{
    OperatorInfo = TOperatorInfo();
    OperatorInfo.OprCode = QStringLiteral("admin");
    OperatorInfo.OprName = QStringLiteral("系统管理员");
    if (!DM)
        DM = new TDM();
    m_pg = postgresRequested();
    QString err;
    if (m_pg) {
        if (pgTemplate().isEmpty()) {
            // Looked up only while no template is known. The flag remembers whose it is, so that
            // cleanupAll leaves a shared template to the other processes that copy it.
            pgTemplate() = sharedPgTemplate();
            pgTemplateShared() = !pgTemplate().isEmpty();
        }
        if (pgTemplate().isEmpty()) {
            const QString name = QStringLiteral("corvane_tpl_%1").arg(QCoreApplication::applicationPid());
            PgTestAdminExec(QStringLiteral("drop database if exists ") + name);
            if (!PgTestAdminExec(QStringLiteral("create database ") + name)
                || !buildTemplate(PgTestConnectionString(name)))
                qFatal("cannot build the PostgreSQL test template");
            pgTemplate() = name;
        }
        // The process id keeps test processes running side by side apart, the counter the
        // databases within one: the third of process 4211 is corvane_t_4211_3.
        m_pgName = QStringLiteral("corvane_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter());
        if (!PgTestAdminExec(QStringLiteral("create database %1 template %2 strategy file_copy").arg(m_pgName, pgTemplate())))
            qFatal("cannot create the PostgreSQL test database");
        madeDatabases() << m_pgName;
        m_cs = PgTestConnectionString(m_pgName);
    } else {
        if (sqliteTemplate().isEmpty()) {
            templateDir() = new QTemporaryDir;
            const QString file = templateDir()->path() + QStringLiteral("/template.db");
            ConnectionSpec s;
            s.driver = QStringLiteral("QSQLITE");
            s.database = file;
            if (!buildTemplate(s.toString()))
                qFatal("cannot build the SQLite test template");
            sqliteTemplate() = file;
        }
        // The copy lies in this object's own program folder and so goes away with m_folder.
        const QString file = m_folder->file(QStringLiteral("corvane.db"));
        QFile::copy(sqliteTemplate(), file);
        ConnectionSpec s;
        s.driver = QStringLiteral("QSQLITE");
        s.database = file;
        m_cs = s.toString();
    }
    if (!DM->Connect(m_cs, 10, &err))
        qFatal("cannot connect the test database: %s", qPrintable(err));
    DBConnected = true;
    DBType = m_pg ? DBTypeServer : DBTypeLocal;
}

// Disconnects first, because the SQLite file is removed with m_folder after this body. A
// PostgreSQL name leaves the list only when its drop succeeded, so cleanupAll tries the others
// once more.
TestDatabase::~TestDatabase()
{
    DM->Disconnect();
    DBConnected = false;
    // dropped at once: a process that makes hundreds of test databases keeps
    // one at a time; a session still on it (a clerk's process just killed)
    // is ended
    if (!m_pgName.isEmpty()
        && PgTestAdminExec(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgName)))
        madeDatabases().removeAll(m_pgName);
}

// Test databases go first, then the template, then the admin connection that the drops run on. The
// template names are emptied as well, so a TestDatabase made afterwards would build or look up its
// template anew.
void TestDatabase::cleanupAll()
{
    if (DM)
        DM->Disconnect();
    for (const QString& name : madeDatabases())
        PgTestAdminExec(QStringLiteral("drop database if exists ") + name);
    madeDatabases().clear();
    if (!pgTemplate().isEmpty()) {
        if (!pgTemplateShared())
            PgTestAdminExec(QStringLiteral("drop database if exists ") + pgTemplate());
        pgTemplate().clear();
        pgTemplateShared() = false;
    }
    // On a PostgreSQL run the pointer is still null, and deleting null does nothing.
    delete templateDir();
    templateDir() = nullptr;
    sqliteTemplate().clear();
    closeAdminConnection();
}

void UseOffscreenScreen(int width, int height)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.json"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                               "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                    .arg(width)
                    .arg(height)
                    .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(path));
}

int RunCorvaneTest(int argc, char** argv, QObject* test)
{
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    RegisterAllSchemas();
    InstallWorkstationAddress();
    InstallTestChecks(QString::fromLatin1(test->metaObject()->className()));
    int rc = QTest::qExec(test, argc, argv);
    // A failed check only turns a 0 into 1; the count of failed tests that QTest returned is kept,
    // so 3 stays 3.
    if (ReportTestCheckFailures() > 0 && rc == 0)
        rc = 1;
    // Needs DM still alive to disconnect it, so DM is deleted only afterwards.
    TestDatabase::cleanupAll();
    delete DM;
    DM = nullptr;
    return rc;
}

QByteArray PictureBytes(int width, int height, const char* format, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Rows come in the order the select gives them, so a comparison of two runs needs an "order by"
// wherever that order matters. A select without rows gives an empty list, which differs from the
// failed one's "not read".
QStringList StoredRowsText(const QString& sql, const QList<QVariant>& params)
{
    QStringList out;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, sql, params))
        return {QStringLiteral("not read")};
    // the columns' names once (a record per value costs a wide table's
    // every column each time)
    QStringList names;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i).toLower();
    while (q.next()) {
        QStringList row;
        // Names were put into small letters above, so this leaves out the column however the
        // database spells ID.
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i) != QLatin1String("id"))
                row << names.at(i) + QLatin1Char('=') + VariantToText(q.value(i));
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

bool OtherWorkstationCanWrite()
{
    if (Connection().driverName() != QLatin1String("QSQLITE"))
        return true;
    const QString name = QStringLiteral("other_writer");
    bool began = false;
    {
        // A second connection with the same settings stands in for the other workstation, as
        // SQLite's locks hold between connections even inside one process.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
        if (other.open()) {
            QSqlQuery q(other);
            // With no waiting time a lock held elsewhere makes the begin fail at once. "begin
            // immediate" takes the write lock without writing anything, and the rollback gives it
            // back.
            q.exec(QStringLiteral("pragma busy_timeout=0"));
            began = q.exec(QStringLiteral("begin immediate"));
            if (began)
                q.exec(QStringLiteral("rollback"));
            q.finish();
            other.close();
        }
    }
    // Both the query and the handle ended with the block, as removing the connection requires.
    QSqlDatabase::removeDatabase(name);
    return began;
}

void HoldEmbeddedWriteLock(const std::function<void()>& step)
{
    const QString name = QStringLiteral("other_workstation");
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY2(q.exec(QStringLiteral("begin immediate")), qPrintable(q.lastError().text()));
        // Set on the program's own connection, and only once the lock is held. The setting belongs
        // to the connection, which lives on after this call, so the last line puts the ten seconds
        // back.
        QVERIFY(QSqlQuery(Connection()).exec(QStringLiteral("pragma busy_timeout=200")));
        step();
        q.exec(QStringLiteral("rollback"));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    QVERIFY(QSqlQuery(Connection()).exec(QStringLiteral("pragma busy_timeout=10000")));
}
