#pragma once
#include "foundation/import_outcome.h"

#include <functional>
#include <memory>

#include <QString>

class QWidget;

// A step that runs in one transaction (an import, a batch update, a
// generation) while its progress is shown. The windows repaint and timers
// run, but no input of the clerk reaches the windows that were shown when
// the step began, until it ends: a click or a key there is dropped, not
// kept for later, and such a window is not closed. A second click on the
// step's button would otherwise run the step again inside the first run's
// transaction, on the same connection, where the first run's locks do not
// stop it. Input still reaches the step's own 取消 (`cancel` and what it
// holds) and the windows opened or shown while the step runs (a dialog
// made hidden before it and shown by it too).
class TStepRun
{
public:
    explicit TStepRun(QWidget* cancel = nullptr);
    ~TStepRun();
    TStepRun(const TStepRun&) = delete;
    TStepRun& operator=(const TStepRun&) = delete;

    // Lets the pending paints and timers run, and the input allowed (none
    // when the step has no 取消); called by the step's progress.
    void LetEventsRun() const;

    // True while a step runs. A command that starts a step does nothing
    // then, and asks nothing: one run at a time, and no question is shown
    // while a step holds its locks.
    static bool Running();

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

// Runs `run` as a TStepRun under the progress dialog "正在导入数据，请稍候……"
// (objectName "ImportProgress", title "提示", shown once the run lasts
// 0.8 s), whose 取消 makes the progress callback answer false (the run is
// then undone). The dialog blocks the other windows once shown. Other work
// names its own text and dialog.
void RunUnderProgressDialog(QWidget* parent, const std::function<void(const dataimport::Progress&)>& run,
                            const QString& text = QStringLiteral("正在导入数据，请稍候……"),
                            const QString& objectName = QStringLiteral("ImportProgress"));
