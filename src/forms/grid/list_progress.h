#pragma once
#include <QPointer>
#include <QString>

#include <QElapsedTimer>
#include <memory>

class QProgressDialog;
class QWidget;
class TQueryDataSet;
class TStepRun;

// Long work of a window over its list (the rest of a long list read, a
// file written from it) with its progress: once it lasts a moment a dialog
// with 取消 shows. The windows repaint and their timers run meanwhile; the
// clerk's input reaches only 取消 (the windows shown before take none, so
// no step re-reads, writes or closes them while the work runs). Inside a
// transaction, or inside a step that shows its own progress, the work runs
// through without a turn of the event loop.
class TListProgress
{
public:
    TListProgress(QWidget* owner, const QString& text);
    ~TListProgress();
    TListProgress(const TListProgress&) = delete;
    TListProgress& operator=(const TListProgress&) = delete;

    // Called between pieces of the work; false once 取消 was pressed.
    bool Going();
    bool Canceled() const { return m_canceled; }
    void SetText(const QString& text);

    // How long the work runs before its dialog shows (tests show it at once).
    static void SetShowDelay(int ms);

private:
    QPointer<QWidget> m_owner;
    QString m_text;
    bool m_turns = false;   // the event loop may run
    bool m_canceled = false;
    QElapsedTimer m_started;
    QElapsedTimer m_lastTurn;
    double m_turnMs = 0.0;   // what the last turn took
    std::unique_ptr<QProgressDialog> m_dialog;
    std::unique_ptr<TStepRun> m_step;
};

// Reads the rest of the list (a sort worked out apart waited for) with the
// progress dialog "正在加载数据，请稍候……"; false when the clerk pressed 取消
// or the list was read anew meanwhile (the rows read so far stay listed).
bool ReadListToEnd(TQueryDataSet* ds, QWidget* owner);
bool ReadListToEnd(TQueryDataSet* ds, TListProgress& progress);
