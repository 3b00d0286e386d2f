/*
 * Shows the operation log for a date range and deletes the entries of a range. Showing the form
 * searches at once with whatever the date editors hold. Searches and reloads both go through
 * openQuery, which remembers the range it was given. A deletion takes its range from the editors,
 * then reopens the remembered one, so the grid stays on the last search even if the dates were
 * changed since.
 */
#include "system/windows/sys_log.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "forms/base/date_edit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmSysLog::TfrmSysLog(QWidget* parent) : TfrmMaintenForm(parent)
{
    setObjectName(QStringLiteral("frmSysLog"));
    setWindowTitle(QStringLiteral("系统操作日志"));
    resize(900, 600);
    bbSearch->setVisible(true);
    bbSave->setVisible(false);
    bbDel->setVisible(true);

    edtBeginDate = NewDateEdit(QStringLiteral("edtBeginDate"));
    edtEndDate = NewDateEdit(QStringLiteral("edtEndDate"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("从")));
    top->addWidget(edtBeginDate);
    top->addWidget(new QLabel(QStringLiteral("至")));
    top->addWidget(edtEndDate);
    top->addStretch();
    // The cast is unchecked, so the layout of Panel1 has to be a QVBoxLayout. Index 0 puts the
    // dates above what the panel already holds.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertLayout(0, top);

    cxPageControl1->setTabText(0, QStringLiteral("日志列表"));
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    (new QVBoxLayout(cxTabSheet2))->addWidget(cxGrid);
    cxGrid->SetColumns({{QStringLiteral("OprName"), QStringLiteral("操作员"), 90},
                        {QStringLiteral("OprTime"), QStringLiteral("操作时间"), 140},
                        {QStringLiteral("FromIP"), QStringLiteral("来自IP"), 110},
                        {QStringLiteral("OprRemark"), QStringLiteral("操作描述"), 150},
                        {QStringLiteral("OprContent"), QStringLiteral("操作内容"), 300}});
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}});
    cxGrid->SetDataSet(ADOQuery);
}

TfrmSysLog::~TfrmSysLog() = default;

// An invalid QDate stands for an empty editor, which Range tests with isValid().
void TfrmSysLog::ClearDate(TDateEdit* edit) { SetDate(edit, QDate()); }

OprLogRange TfrmSysLog::Range() const
{
    OprLogRange r;
    // Both dates are needed: a begin date alone leaves the range unset, and bbDelClick then
    // refuses to delete.
    if (DateOf(edtBeginDate).isValid() && DateOf(edtEndDate).isValid()) {
        r.begin = DateOf(edtBeginDate);
        r.end = DateOf(edtEndDate);
    }
    return r;
}

void TfrmSysLog::FormShow()
{
    TfrmMaintenForm::FormShow();
    bbSearchClick();
}

void TfrmSysLog::openQuery(const OprLogRange& range)
{
    m_lastRange = range;
    SqlParams params;
    // Fills params along with the text, so it must run before SetSQL receives both.
    const QString sql = OprLogQuerySql(range, &params);
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

void TfrmSysLog::bbSearchClick() { openQuery(Range()); }

void TfrmSysLog::bbDelClick()
{
    // Read once, so the range that was checked is the one deleted after the confirmation.
    const OprLogRange range = Range();
    if (!range.isSet()) {   // never the whole log at once
        MsgBox(QStringLiteral("请先选择要删除的日期范围！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    DeleteOprLog(range);
    openQuery(m_lastRange);   // the last search, not the new dates
}
