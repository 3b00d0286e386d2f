#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

// Opens a compiled help file (.chm) with the desktop's viewer. Failures are
// returned in *error with the help's own texts, never thrown.

// The help command that shows the default topic.
constexpr unsigned int HH_DISPLAY_TOPIC = 0;

// Shows the default topic of a help file: non-zero when a viewer took it,
// 0 with *error set when nothing could open it.
quintptr ShowHtmlHelp(const QString& fileName, QString* error = nullptr);
// The general entry: the caller's window (unused here), file, command and
// data. Only HH_DISPLAY_TOPIC opens anything; other commands give 0.
quintptr HtmlHelpCall(quintptr caller, const QString& file, unsigned int command, quintptr data,
                      QString* error = nullptr);

// The program's help file: help.chm in the program folder.
QString ProgramHelpFile();
// The main window's help action: opens the program's help file; a failure is
// shown in the standard error box (application name as caption).
bool OpenProgramHelp();

// The text when no viewer can open help files.
QString HelpNotInstalledText();

// The desktop's help viewer: true when it opened the file. The window layer
// may install its own; the default hands existing files to xdg-open. Tests
// install a scripted one.
using HelpViewerHandler = std::function<bool(const QString& file)>;
void SetHelpViewerHandler(HelpViewerHandler handler);
// How many times the viewer was set up (once per run; tests reset it).
int HelpViewerInitCount();
void ResetHelpViewer();
