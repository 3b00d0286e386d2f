#pragma once
#include <QString>
#include <functional>

// The program folder with a trailing separator.
QString GetAppPath();
void SetAppPath(const QString& path);   // tests and tools point it elsewhere

// Opens a file or address with the desktop. Returns true on success; on
// failure shows the designed message and returns false.
bool ShellOpenFile(const QString& fileName);
// The opener returns a shell-style result: above 32 on success, 2 file not
// found, 3 path not found, 0 out of memory, 11 bad format.
// True for an address (web or mail link, the scheme in any case) rather
// than a file name.
bool IsShellAddress(const QString& fileName);
using ShellOpenHandler = std::function<int(const QString& fileName)>;
void SetShellOpenHandler(ShellOpenHandler handler);
