/*
 * Keeps a combo box from being changed by typing: an event filter swallows key presses but lets
 * mouse events through.
 */
#include "forms/base/pick_only.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

namespace {
class DiscardKeys : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                // Esc belongs to the window (取消/关闭), not to the list
                event->ignore();
                return true;
            }
            // Tab and Backtab pass so focus can still leave the box.
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

// The box owns its filter, so both are destroyed together.
void MakePickOnly(QComboBox* box) { box->installEventFilter(new DiscardKeys(box)); }
