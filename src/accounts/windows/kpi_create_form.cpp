/*
 * Builds the common frame of the monthly figure generators: relabelled toolbar actions, a grid
 * over ADOQuery, and a hidden progress bar with its cancel button. A derived window hands its
 * condition panel to WatchConditions, after which typing and picking there call the derived
 * LoadMonthRows. WatchConditions has to run before the first show, because FormShow writes through
 * edtMonth, which is null until then. A long run sits between BeginProgress and EndProgress, which
 * share m_cancel and m_step with the callback given to the run.
 */
#include "accounts/windows/kpi_create_form.h"

#include "accounts/logic/unit_month_kpi.h"
#include "accounts/windows/unit_month_kpi_grid.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TKpiCreateForm::TKpiCreateForm(QWidget* parent) : TfrmMaintenForm(parent)
{
    const struct {
        QAction* action;
        const char* caption;
    } items[] = {{bbSearch, "初始化"}, {bbSave, "全部生成"}, {bbDel, "单个生成"}, {bbRefresh, "保存"}, {bbFilter, "计算期末"},
                 {bbSaveAs, "导出"}};
    for (const auto& i : items) {
        i.action->setText(QString::fromUtf8(i.caption));
        i.action->setVisible(true);
    }
    cxPageControl1->setTabText(0, QStringLiteral("生成数据浏览"));
    auto* box = new QVBoxLayout(cxTabSheet2);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    cxGrid->SetDataSet(ADOQuery);
    box->addWidget(cxGrid, 1);

    auto* status = new QHBoxLayout;
    ProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("ProgressBar1"), this);
    btnCancel = NewButton(QStringLiteral("btnCancel"), QStringLiteral("取消"), this);
    ProgressBar1->hide();
    btnCancel->hide();
    status->addWidget(ProgressBar1, 1);
    status->addWidget(btnCancel);
    FormLayout()->addLayout(status);
    connect(btnCancel, &QPushButton::clicked, this, [this] { m_cancel = true; });
}

void TKpiCreateForm::WatchConditions(TKpiConditions* c)
{
    conditions = c;
    edtMonth = c->edtMonth;
    // textChanged also fires for setText, so the month FormShow puts in loads the rows without a
    // call of its own. "202403" has six characters and loads; "20240" does not.
    connect(edtMonth, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.size() == 6)
            LoadMonthRows();
    });
    connect(edtMonth, &QLineEdit::returnPressed, this, [this] { LoadMonthRows(); });
    connect(c, &TKpiConditions::customTypeClicked, this, [this] { LoadMonthRows(); });
    connect(c, &TKpiConditions::deptPicked, this, [this] { LoadMonthRows(); });
    connect(c, &TKpiConditions::deptCleared, this, [this] { LoadMonthRows(); });
    connect(c, &TKpiConditions::unitsPicked, this, [this] { LoadMonthRows(); });
}

void TKpiCreateForm::FormShow()
{
    TfrmMaintenForm::FormShow();
    if (m_shown)
        return;
    m_shown = true;
    edtMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
}

void TKpiCreateForm::FormClose(TCloseAction& action)
{
    // The base runs first, so its choice of action cannot replace caFree.
    TfrmMaintenForm::FormClose(action);
    action = TCloseAction::caFree;
}

void TKpiCreateForm::info(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }

bool KpiMonthChecked(QLineEdit* month)
{
    const QString error = unitkpi::MonthError(month->text());
    if (error.isEmpty())
        return true;
    MsgBox(error, kHint, MB_OK | MB_ICONINFORMATION);
    month->setFocus();
    return false;
}

int TKpiCreateForm::CurrentMonthRow() const
{
    const int row = cxGrid->CurrentRow();
    // The tests run left to right: EnsureRow is asked only about a non-negative row of an open
    // dataset. Failing one of them gives -1.
    return row < 0 || !ADOQuery->Active() || !ADOQuery->EnsureRow(row) ? -1 : row;
}

std::function<bool(int, int)> TKpiCreateForm::BeginProgress()
{
    // A cancel left from an earlier run would stop this one at its first step.
    m_cancel = false;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    btnCancel->show();
    m_step = std::make_unique<TStepRun>(btnCancel);
    return [this](int step, int steps) {
        ProgressBar1->setRange(0, steps);
        ProgressBar1->setValue(step);
        if (m_step)
            m_step->LetEventsRun();
        // Read after the events have run, so a click on 取消 handled during this step already makes
        // this call return false.
        return !m_cancel;
    };
}

void TKpiCreateForm::EndProgress()
{
    m_step.reset();
    ProgressBar1->hide();
    btnCancel->hide();
}

void TKpiCreateForm::bbSaveAsClick() { ExportGrid(cxGrid); }
