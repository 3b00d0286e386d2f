#pragma once
#include <QString>
#include <functional>

// Message-box styles (buttons + icon) and answers, as the program uses them.
enum : int {
    MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04,
    MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// The captions of the hint and warning boxes every area shows.
inline const QString kHint = QStringLiteral("提示");
inline const QString kWarn = QStringLiteral("警告");

using MsgBoxHandler = std::function<int(const QString& text, const QString& caption, int style)>;
// The one message-box helper. The window layer installs a handler over
// QMessageBox; tests install a scripted one. Without a handler the text goes
// to the error stream and the cautious answer (OK, Cancel or No) is returned.
int MsgBox(const QString& text, const QString& caption, int style);
void SetMsgBoxHandler(MsgBoxHandler handler);
MsgBoxHandler GetMsgBoxHandler();
