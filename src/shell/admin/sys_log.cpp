/*
 * Searches the operation log by a date range and deletes the entries of a range. Both actions read
 * the two date editors through Range(), which yields a range only when both dates are filled.
 * openQuery runs the search, fills the grid and remembers the range in m_lastRange, so that a
 * deletion can reload what the user was looking at. The first showing of the window starts a
 * search by itself.
 */
#include "shell/admin/sys_log.h"

#include "foundation/sql_helpers.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Stands for "no date", since a QDateEdit cannot hold an empty value. The editors start on it,
// ClearDate returns to it and Range() tests for it, so 1900-01-01 cannot be used as a real bound.
const QDate EmptyDate(1900, 1, 1);

QDateEdit* dateEditor(const char* name)
{
    auto* e = new QDateEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    e->setMinimumDate(EmptyDate);
    // A single space, because Qt takes an empty special text as none and would show 1900-01-01.
    e->setSpecialValueText(QStringLiteral(" "));   // the minimum shows as empty
    e->setDate(EmptyDate);
    return e;
}
}  // namespace

TfrmSysLog::TfrmSysLog(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmSysLog"));
    setWindowTitle(QStringLiteral("系统操作日志"));
    resize(900, 600);
    auto* bar = new QToolBar(this);
    bbSearch = AddToolItem(bar, QStringLiteral("bbSearch"), QStringLiteral("查询"), true, [this] { bbSearchClick(); });
    bbDel = AddToolItem(bar, QStringLiteral("bbDel"), QStringLiteral("删除"), true, [this] { bbDelClick(); });
    bbExit = AddToolItem(bar, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { bbExitClick(); });

    edtBeginDate = dateEditor("edtBeginDate");
    edtEndDate = dateEditor("edtEndDate");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("从")));
    top->addWidget(edtBeginDate);
    top->addWidget(new QLabel(QStringLiteral("至")));
    top->addWidget(edtEndDate);
    top->addStretch();

    ADOQuery = new QSqlQueryModel(this);
    cxGrid = new QTableView;
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setModel(ADOQuery);
    cxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid->horizontalHeader()->setStretchLastSection(true);
    lblCount = new QLabel;
    lblCount->setObjectName(QStringLiteral("lblCount"));
    auto* page = new QWidget;
    auto* pl = new QVBoxLayout(page);
    pl->addWidget(cxGrid, 1);
    pl->addWidget(lblCount);
    auto* tabs = new QTabWidget;
    tabs->addTab(page, QStringLiteral("日志列表"));

    auto* lay = new QVBoxLayout;
    lay->setContentsMargins(9, 9, 9, 9);
    FormLayout()->addLayout(lay);
    lay->addWidget(bar);
    lay->addLayout(top);
    lay->addWidget(tabs, 1);
}

TfrmSysLog::~TfrmSysLog() = default;

void TfrmSysLog::ClearDate(QDateEdit* edit) { edit->setDate(EmptyDate); }

// One filled date is not enough: from 2024-05-01 with an empty end gives an unset range, which
// bbDelClick refuses. The order of the two dates is not checked here.
OprLogRange TfrmSysLog::Range() const
{
    OprLogRange r;
    if (edtBeginDate->date() != EmptyDate && edtEndDate->date() != EmptyDate) {
        r.begin = edtBeginDate->date();
        r.end = edtEndDate->date();
    }
    return r;
}

void TfrmSysLog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can get several show events, for instance after being hidden; the flag keeps the
    // later ones from searching again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmSysLog::FormShow() { bbSearchClick(); }

void TfrmSysLog::openQuery(const OprLogRange& range)
{
    // Stored before the query runs, so a failed search is remembered too. After a deletion the
    // argument is m_lastRange itself, so it must not be changed before this point.
    m_lastRange = range;
    SqlParams params;
    const QString sql = OprLogQuerySql(range, &params);
    QSqlQuery q(Connection());
    if (!OpenQuery(q, sql, params)) {
        ADOQuery->clear();
    } else {
        ADOQuery->setQuery(std::move(q));
        // The model loads rows in portions when the driver does not report the result size;
        // without this loop the count below could stop at the first portion.
        while (ADOQuery->canFetchMore())
            ADOQuery->fetchMore();
    }
    const char* captions[] = {"操作员", "操作时间", "来自IP", "操作描述", "操作内容"};
    // Captions go by position and must follow the column order of OprLogQuerySql. After a failure
    // the model has no columns, so no caption is set and the count is 0.
    for (int c = 0; c < ADOQuery->columnCount() && c < 5; ++c)
        ADOQuery->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(captions[c]));
    lblCount->setText(QString::number(ADOQuery->rowCount()));
}

void TfrmSysLog::bbSearchClick() { openQuery(Range()); }

void TfrmSysLog::bbDelClick()
{
    // Taken before the question, so the range that was checked is the one deleted.
    const OprLogRange range = Range();
    if (!range.isSet()) {   // never the whole log at once
        MsgBox(QStringLiteral("请先选择要删除的日期范围！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    DeleteOprLog(range);
    // With May searched and April then entered and deleted, the grid still shows May.
    openQuery(m_lastRange);   // the last search, not the new dates
}
