#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Starting the programs that sit beside this one (the change register, the
// agencies' tools, the outside backup program): an argument vector, no shell,
// no waiting.

// Starts a program without waiting for it; false when it could not start.
bool StartDetachedProgram(const QString& program, const QStringList& args = {});
using ProgramStarter = std::function<bool(const QString& program, const QStringList& args)>;
void SetProgramStarter(ProgramStarter starter);  // tests; empty restores QProcess
// The program file of a tool in the program folder (no ".exe" here; an
// existing "<name>.exe" is accepted as well); empty when there is none.
QString ToolPath(const QString& baseName);
