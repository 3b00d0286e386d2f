#pragma once
#include "test_paths.h"
#include "foundation/row_owners.h"
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Records every message box and answers from a queue (OK / the cautious
// answer when the queue is empty). Installed for the life of the object.
class ScriptedMessages
{
public:
    struct Shown {
        QString text, caption;
        int style;
    };
    ScriptedMessages();
    ~ScriptedMessages();
    void answer(int id) { m_answers.push_back(id); }
    const std::vector<Shown>& shown() const { return m_shown; }
    int count() const { return int(m_shown.size()); }
    const Shown& last() const { return m_shown.back(); }
    bool contains(const QString& textPart) const;
    void clear() { m_shown.clear(); }
    // Runs while each box is up, before it is answered.
    void onShown(std::function<void(const Shown&)> step) { m_onShown = std::move(step); }

private:
    std::function<void(const Shown&)> m_onShown;
    std::deque<int> m_answers;
    std::vector<Shown> m_shown;
};

// Rows a test writes itself into guarded tables to set up its case (as no
// step of the program would): the check of row keys lets the writes made
// while it lives pass.
class SetupRows
{
public:
    explicit SetupRows(const char* what = "test fixture");

private:
    rowowners::WriterScope m_scope;
};

// A temporary program folder, made the program folder for the test.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const;   // with trailing separator
    QString file(const QString& name) const { return path() + name; }
    void writeFile(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir m_dir;
};

// A fresh database made from the declared schema, connected as the
// program's connection: SQLite always; PostgreSQL when CORVANE_TEST_PG holds
// "host=...;port=...;user=..." (test.sh sets it for the second run). A
// PostgreSQL database is dropped when its object ends; any left over, when
// the test process ends.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    bool isPostgres() const { return m_pg; }
    QString connectionString() const { return m_cs; }
    static bool postgresRequested();
    static void cleanupAll();

private:
    bool m_pg = false;
    QString m_cs;
    QString m_pgName;
    std::unique_ptr<TempProgramFolder> m_folder;
};

// The rows a select reads as text, one line each: "column=value|..." in
// small letters, every column but the ID, so that two runs' stored rows can
// be compared whole. A select that fails gives {"not read"}.
QStringList StoredRowsText(const QString& sql, const QList<QVariant>& params = {});

// The embedded database's one write lock, held by another workstation's
// write transaction while `step` runs; this workstation waits for it a short
// while (200 ms), not the connection's ten seconds. SQLite only.
void HoldEmbeddedWriteLock(const std::function<void()>& step);
// Whether another workstation could begin a write on the embedded database
// at once (its write lock is free), tried and given up. True on PostgreSQL.
bool OtherWorkstationCanWrite();

// The PostgreSQL server of CORVANE_TEST_PG: the connection string of one of
// its databases, and a statement run on its "postgres" database (database
// creation and removal) through one connection kept for the test process.
QString PgTestConnectionString(const QString& database);
bool PgTestAdminExec(const QString& sql);

// The template database the test processes of one ctest run share on
// PostgreSQL (its name in CORVANE_TEST_PG_TEMPLATE): built by the run's set-up
// test, dropped by its clean-up test. Building the declared schema takes a
// process seconds on PostgreSQL; copying a template takes a fraction of one.
// A process without it (run alone, or the set-up failed) builds its own.
bool BuildSharedPgTemplate(const QString& name);
bool DropSharedPgTemplate(const QString& name);

// The main function of a test: offscreen platform, all schemas registered.
int RunCorvaneTest(int argc, char** argv, QObject* test);

// The bytes of a one-colour picture of the given size in a format Qt
// writes ("PNG", "JPG").
QByteArray PictureBytes(int width, int height, const char* format, Qt::GlobalColor colour = Qt::blue);

// Makes the offscreen platform show one screen of the given size (call
// before the application is made); the file lives as long as the process.
void UseOffscreenScreen(int width, int height);

// The main function of a test whose windows stand on a screen of width x height.
#define CORVANE_TEST_MAIN_ON_SCREEN(TestClass, width, height)                                                          \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        UseOffscreenScreen(width, height);                                                                             \
        QApplication app(argc, argv);                                                                                  \
        TestClass tc;                                                                                                  \
        return RunCorvaneTest(argc, argv, &tc);                                                                        \
    }

// Tests built into one program of a group (corvane_test GROUP) register a
// factory under their source file's name; the program's main runs the one
// its first argument names.
using GroupedTestFactory = std::function<std::unique_ptr<QObject>()>;
bool RegisterGroupedTest(const char* sourceFile, GroupedTestFactory factory);
int RunGroupedTest(int argc, char** argv);

#ifdef CORVANE_GROUPED_TEST
#define CORVANE_TEST_MAIN(TestClass)                                                                                   \
    [[maybe_unused]] static const bool corvane_test_registered =                                                       \
        RegisterGroupedTest(__FILE__, [] { return std::unique_ptr<QObject>(new TestClass); });
#else
#define CORVANE_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication app(argc, argv);                                                                                  \
        TestClass tc;                                                                                                  \
        return RunCorvaneTest(argc, argv, &tc);                                                                        \
    }
#endif
