#include "foundation/message_box.h"

#include "foundation/statements.h"
#include "foundation/outage.h"

#include <cstdio>

namespace {
MsgBoxHandler& msgHandler()
{
    static MsgBoxHandler h;
    return h;
}
}  // namespace

void SetMsgBoxHandler(MsgBoxHandler handler) { msgHandler() = std::move(handler); }
MsgBoxHandler GetMsgBoxHandler() { return msgHandler(); }

int MsgBox(const QString& text, const QString& caption, int style)
{
    // the failure messages of an action that met the server's outage: the
    // outage was told once, the status bar says the connection is retried
    if ((style & 0x0F) == MB_OK && OutageQuiet())
        return IDOK;
    if (msgHandler())
        return msgHandler()(text, caption, style);
    std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    switch (style & 0x0F) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}
