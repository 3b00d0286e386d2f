#pragma once
#include "forms/base/mainten_form.h"
#include "forms/base/step_run.h"

#include <functional>
#include <memory>

class QLineEdit;
class QProgressBar;
class QPushButton;
class TDataGrid;
class TKpiConditions;

// The month field of a monthly figures window is filled in and well formed;
// else says so under "提示" and puts the focus on it.
bool KpiMonthChecked(QLineEdit* month);

// What the monthly figure generators share: the toolbar 初始化 (bbSearch),
// 全部生成 (bbSave), 单个生成 (bbDel), 保存 (bbRefresh), 计算期末 (bbFilter)
// and 导出 (bbSaveAs); the grid of the month's rows on the page
// "生成数据浏览"; the progress bar with 取消 below; the month set to the
// current one at the first show (a full month typed reads the rows again);
// the window freed when closed.
class TKpiCreateForm : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TKpiCreateForm(QWidget* parent = nullptr);

    TKpiConditions* conditions = nullptr;
    QLineEdit* edtMonth = nullptr;
    TDataGrid* cxGrid = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnCancel = nullptr;

    // Reads the month's rows by the conditions.
    virtual void LoadMonthRows() = 0;

public Q_SLOTS:
    void bbSaveAsClick() override;   // 导出

protected:
    // Takes the condition panel (already placed): the month and the
    // conditions picked read the rows again.
    void WatchConditions(TKpiConditions* c);
    bool monthChecked() { return KpiMonthChecked(edtMonth); }
    // The current row of the month's rows, -1 when none.
    int CurrentMonthRow() const;
    // Shows the progress bar with 取消 for a run and hands the run's
    // progress callback (false once 取消 was pressed); the run is a TStepRun
    // whose input reaches only 取消 until EndProgress hides them.
    std::function<bool(int, int)> BeginProgress();
    void EndProgress();
    static void info(const QString& text);
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    bool m_shown = false;
    bool m_cancel = false;
    std::unique_ptr<TStepRun> m_step;
};
