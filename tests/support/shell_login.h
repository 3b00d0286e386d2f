#pragma once
#include "foundation/operator.h"

#include <QString>
#include <QStringList>
#include <memory>

class Tfrm_main;
class ScriptedMessages;
class TestDatabase;

// What a test that drives the main window needs around each test function:
// Prepare() once (quick password hashing, every module window registered),
// Open() before each (a new database, an empty operator, no alert popping
// up on login), Close() after each (the seams back to the program's own,
// no operator, the database dropped).
class ShellTestSession
{
public:
    ShellTestSession();
    ~ShellTestSession();
    static void Prepare();
    void Open();
    void Close();

private:
    std::unique_ptr<TestDatabase> m_db;
    TOperator m_op;
};

// Logs in through the login window; true when the window accepted.
bool LoginThroughWindow(const QString& code, const QString& password);

// Adds the operator "clerk" (group 000, password "pw", the given name) with
// every right on the keys, then logs in as it through the login window.
// False, with the reason as a test warning, when a step failed.
bool LoginClerkWithKeys(const QStringList& keys, const QString& name = QStringLiteral("clerk名"));

// Opens each key in the main window. The first key whose opening answered
// that its window is still being built ("尚在建设中"), or empty.
QString OpenKeys(Tfrm_main& w, const QStringList& keys, ScriptedMessages& msgs);
