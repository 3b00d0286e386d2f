#pragma once
// Watching a window's long work from inside it: while the work lets the
// events run, a timer reads the value of its progress dialog (found under
// the window by objectName), asks the window to paint and counts the paints
// that reach it, and, once the value advanced often enough, presses the
// dialog's 取消 (showing the dialog first, as it shows itself after 0.8 s).
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest/QtTest>

class ProgressWatch : public QObject
{
public:
    // cancelAfter: the advances seen before 取消 is pressed; -1 never.
    ProgressWatch(QWidget* window, const QString& dialogName, int cancelAfter = -1)
        : m_window(window), m_name(dialogName), m_cancelAfter(cancelAfter)
    {
        m_window->installEventFilter(this);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start();
    }
    ~ProgressWatch() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

    QList<int> values;     // the values the dialog showed, each change once
    int maximum = 0;       // the dialog's maximum when last seen
    bool cancelled = false;
    int paints = 0;        // paints of the window while the dialog was there

    // The values rose (never fell), more than once, and the work stopped
    // before the end.
    bool advancedAndStoppedEarly() const
    {
        for (int i = 1; i < values.size(); ++i)
            if (values[i] < values[i - 1])
                return false;
        return values.size() >= 3 && values.last() < maximum;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_window && e->type() == QEvent::Paint && dialog())
            ++paints;
        return false;
    }

private:
    QProgressDialog* dialog() const { return m_window ? m_window->findChild<QProgressDialog*>(m_name) : nullptr; }
    void look()
    {
        QProgressDialog* dlg = dialog();
        if (!dlg || cancelled)   // a cancelled dialog resets its value
            return;
        // a dialog reset (before its first step, once closed) shows no value
        if (dlg->value() < 0)
            return;
        maximum = dlg->maximum();
        if (values.isEmpty() || values.last() != dlg->value())
            values << dlg->value();
        m_window->update();
        if (m_cancelAfter < 0 || values.size() <= m_cancelAfter)
            return;
        cancelled = true;
        dlg->show();
        if (auto* cancel = dlg->findChild<QPushButton*>())
            QTest::mouseClick(cancel, Qt::LeftButton);
    }

    QPointer<QWidget> m_window;
    QString m_name;
    int m_cancelAfter;
    QTimer m_timer;
};
