#pragma once
#include <QIcon>
#include <QString>

// The program's pictures: a freely licensed icon theme of the system (Tango,
// installed with the program's packages) for toolbars, menus and the
// navigation tree, and the program's own icon, drawn in code. Without the
// theme the toolbars show their captions only.

// Uses the Tango theme when the system offers no icon theme of its own;
// false when no theme with icons is found.
bool InstallIconTheme();
// The picture of a toolbar command by its name (bbAdd, bbSave, ...); null
// when the command has none.
QIcon ToolIcon(const QString& actionName);
// A folder or an entry of the navigation tree.
QIcon TreeFolderIcon();
QIcon TreeEntryIcon();
// The program's own icon: windows and the task bar.
QIcon ProgramIcon();
