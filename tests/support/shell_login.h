#pragma once
#include <QString>
#include <QStringList>

class Tfrm_main;
class ScriptedMessages;

// Logs in through the login window; true when the window accepted.
bool LoginThroughWindow(const QString& code, const QString& password);

// Adds the operator "clerk" (group 000, password "pw", the given name) with
// every right on the keys, then logs in as it through the login window.
// False, with the reason as a test warning, when a step failed.
bool LoginClerkWithKeys(const QStringList& keys, const QString& name = QStringLiteral("clerk名"));

// Opens each key in the main window. The first key whose opening answered
// that its window is still being built ("尚在建设中"), or empty.
QString OpenKeys(Tfrm_main& w, const QStringList& keys, ScriptedMessages& msgs);
