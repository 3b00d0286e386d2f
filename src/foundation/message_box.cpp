#include "foundation/message_box.h"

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
