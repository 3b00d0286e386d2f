#include "forms/base/step_run.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QList>
#include <QWidget>

namespace {

int g_running = 0;

bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

}  // namespace

class TStepRun::Filter : public QObject
{
public:
    explicit Filter(QWidget* cancel) : m_cancel(cancel)
    {
        // the windows the clerk sees now; a window made before but shown
        // by the step (a question it asks) takes input like one it opens
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                m_blocked << w;
        qApp->installEventFilter(this);
    }
    ~Filter() override { qApp->removeEventFilter(this); }

    bool HasCancel() const { return !m_cancel.isNull(); }

    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (!isInput(e->type()))
            return false;
        // a window closed by code, not by the clerk, closes
        if (e->type() == QEvent::Close && !e->spontaneous())
            return false;
        if (const auto* w = qobject_cast<const QWidget*>(receiver)) {
            if (m_cancel && (w == m_cancel || m_cancel->isAncestorOf(w)))
                return false;
            if (!blocked(w->window()))
                return false;
        } else if (e->type() != QEvent::Shortcut) {
            // the window's own handling hands the event on to a widget
            return false;
        }
        e->ignore();   // refused, so that a window asked to close stays open
        return true;
    }

private:
    // One of the windows shown when the step began, and still there: a
    // window opened or shown since, or at the address of one closed
    // meanwhile, is not blocked.
    bool blocked(const QWidget* window) const
    {
        for (const QPointer<QWidget>& b : m_blocked)
            if (b && b.data() == window)
                return true;
        return false;
    }

    QPointer<QWidget> m_cancel;
    QList<QPointer<QWidget>> m_blocked;
};

TStepRun::TStepRun(QWidget* cancel) : m_filter(std::make_unique<Filter>(cancel)) { ++g_running; }

TStepRun::~TStepRun()
{
    // The step is over: its transaction has ended, and a command may start
    // another. What the clerk clicked or typed while it ran was held back in
    // the window system's queue; it is handed out now, while the filter is
    // still installed and drops it. Handed out after the filter is gone, a
    // click on the step's button would start the step again.
    --g_running;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TStepRun::LetEventsRun() const
{
    // A step without a 取消 takes no input at all while it works: the windows
    // repaint and the timers run, the clerk's input waits in the window
    // system's queue until the step ends (and is dropped then). A step with
    // one needs that input to see 取消 pressed: it is handed on, and the
    // filter lets only what goes to 取消 and to the step's own windows through.
    QCoreApplication::processEvents(m_filter->HasCancel() ? QEventLoop::AllEvents
                                                          : QEventLoop::ExcludeUserInputEvents);
}

bool TStepRun::Running() { return g_running > 0; }

void RunUnderProgressDialog(QWidget* parent, const std::function<void(const dataimport::Progress&)>& run,
                            const QString& text, const QString& objectName)
{
    QProgressDialog dlg(text, QStringLiteral("取消"), 0, 1, parent);
    dlg.setObjectName(objectName);
    dlg.setWindowTitle(QStringLiteral("提示"));
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.setAutoReset(false);
    dlg.setAutoClose(false);
    dlg.setMinimumDuration(800);
    const TStepRun step(&dlg);
    const dataimport::Progress progress = [&dlg, &step](int row, int last) {
        if (dlg.maximum() != last)
            dlg.setMaximum(last);
        dlg.setValue(row);
        step.LetEventsRun();
        return !dlg.wasCanceled();
    };
    run(progress);
    dlg.close();
}
