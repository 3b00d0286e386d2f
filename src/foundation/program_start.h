#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Starting the programs that sit beside this one (the change register, the
// agencies' tools, the outside backup program): an argument vector, no shell,
// no waiting.

// Starts a program without waiting for it; false when it could not start.
// *pid: the started process's ID (a made-up one under a test starter).
bool StartDetachedProgram(const QString& program, const QStringList& args = {}, qint64* pid = nullptr);
using ProgramStarter = std::function<bool(const QString& program, const QStringList& args)>;
void SetProgramStarter(ProgramStarter starter);  // tests; empty restores QProcess
// True while the process of that ID runs; false for 0.
bool ProgramRunning(qint64 pid);
using ProgramRunningCheck = std::function<bool(qint64 pid)>;
void SetProgramRunningCheck(ProgramRunningCheck check);  // tests; empty asks the system
// The program file of a tool in the program folder (no ".exe" here; an
// existing "<name>.exe" is accepted as well); empty when there is none.
QString ToolPath(const QString& baseName);
