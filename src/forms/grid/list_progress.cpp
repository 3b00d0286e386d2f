/*
 * Keeps the window alive during long list work: between pieces the work calls Going(), which now
 * and then gives the event loop a turn and tells whether to go on. The first turn makes the
 * dialog, still hidden, and the step around it; the dialog shows once the delay has passed.
 * ReadListToEnd works this way, first waiting for a sort, then fetching pieces.
 */
#include "forms/grid/list_progress.h"

#include "forms/base/step_run.h"
#include "forms/grid/query_dataset.h"
#include "foundation/transactions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QThread>
#include <QWidget>

namespace {
int showDelayMs = 500;
}  // namespace

// A negative delay counts as 0; the first Going() then shows the dialog at once, if turns are
// allowed.
void TListProgress::SetShowDelay(int ms) { showDelayMs = std::max(0, ms); }

TListProgress::TListProgress(QWidget* owner, const QString& text) : m_owner(owner), m_text(text)
{
    // (a dialog needs the widgets' application)
    m_turns = qobject_cast<QApplication*>(QCoreApplication::instance()) && !InTransaction() && !TStepRun::Running();
    m_started.start();
    m_lastTurn.start();
}

TListProgress::~TListProgress()
{
    if (m_dialog)
        m_dialog->close();
    // The step was made with the dialog's pointer, so it ends while the dialog still exists.
    m_step.reset();   // (the input held back meanwhile is dropped)
}

void TListProgress::SetText(const QString& text)
{
    m_text = text;
    if (m_dialog)
        m_dialog->setLabelText(text);
}

bool TListProgress::Going()
{
    if (m_canceled)
        return false;
    // (shown at once, it turns at once too)
    if (!m_turns || (!TQueryDataSet::TurnDue(m_lastTurn.elapsed(), m_turnMs) && (m_step || showDelayMs > 0)))
        return true;
    if (!m_step) {
        // from the first turn on, the clerk's input reaches 取消 only
        m_dialog = std::make_unique<QProgressDialog>(m_text, QStringLiteral("取消"), 0, 0,
                                                     m_owner ? m_owner->window() : nullptr);
        m_dialog->setObjectName(QStringLiteral("ListProgress"));
        m_dialog->setWindowTitle(QStringLiteral("提示"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->hide();
        m_step = std::make_unique<TStepRun>(m_dialog.get());
    }
    if (!m_dialog->isVisible() && m_started.elapsed() >= showDelayMs)
        m_dialog->show();
    QElapsedTimer turn;
    turn.start();
    m_step->LetEventsRun();
    // The next TurnDue() call weighs what this turn cost; the restart after it keeps the turn's
    // own time out of the elapsed time.
    m_turnMs = double(turn.nsecsElapsed()) / 1e6;
    m_lastTurn.restart();
    if (m_dialog->wasCanceled())
        m_canceled = true;
    return !m_canceled;
}

bool ReadListToEnd(TQueryDataSet* ds, QWidget* owner)
{
    if (!ds || !ds->Active() || (ds->AllFetched() && !ds->Sorting()))
        return true;
    TListProgress progress(owner, QStringLiteral("正在加载数据，请稍候……"));
    return ReadListToEnd(ds, progress);
}

bool ReadListToEnd(TQueryDataSet* ds, TListProgress& progress)
{
    if (!ds || !ds->Active())
        return true;
    const QPointer<TQueryDataSet> alive(ds);
    bool replaced = false;
    // The slot writes to a local variable, so it must be disconnected before returning; a deleted
    // dataset takes its connection with it.
    const QMetaObject::Connection watch =
        QObject::connect(ds, &TQueryDataSet::rowsReplacing, ds, [&replaced] { replaced = true; });
    bool whole = true;
    // a sort worked out apart: its rows come when it is done
    while (ds->Sorting()) {
        // Going() comes first: its event turn can delete the dataset or replace its rows, so both
        // are checked after it.
        if (!progress.Going() || !alive || replaced) {
            whole = false;
            break;
        }
        QThread::msleep(2);
    }
    while (whole && alive && !replaced && !ds->AllFetched()) {
        if (ds->FetchPiece() <= 0 && !ds->AllFetched())
            break;
        if (!progress.Going()) {
            whole = false;
            break;
        }
    }
    if (alive)
        QObject::disconnect(watch);
    return whole && alive && !replaced;
}
