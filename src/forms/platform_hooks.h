#pragma once

// Installs the widget-based message box, the desktop opener, the
// workstation address and the connection dialog into the foundation's seams.
void InstallWidgetPlatformHooks();
// The QMessageBox form of MsgBox (style word -> buttons and icon); a box
// without a caption is titled with the program's name.
int WidgetMsgBox(const QString& text, const QString& caption, int style);
// Qt's own Chinese texts (standard buttons, file and page set-up dialogs,
// calendars) and the Chinese locale; false when no translation was found.
bool InstallChineseTranslations();
