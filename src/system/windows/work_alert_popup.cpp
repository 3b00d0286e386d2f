/*
 * Shows the reminders that are due and lets the operator tick them off in place. Refresh and
 * search both end in LoadRows, which rebuilds a table widget from a query; bbSaveClick reads the
 * table back and hands its rows to SaveWorkAlertDeals. The base form supplies the window and its
 * actions, but its own grid is hidden. Edits live only in the table until they are saved, so each
 * reload discards them.
 */
#include "system/windows/work_alert_popup.h"

#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "system/logic/work_alert_store.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order is that of the table's columns. The header labels and the values array in LoadRows
// follow it by position, so a new column must be added in all three places; cCount stays last, as
// it gives the number of columns, now 9.
enum Col { cTitle, cContent, cDeal, cDealType, cDealDate, cBegin, cEnd, cBy, cByTime, cCount };
}

TfrmWorkAlertPopup::TfrmWorkAlertPopup(QWidget* parent) : TfrmListForm(parent)
{
    Search = BuildWorkAlertSearchPanel(Panel1, true, true);
    auto* layout = static_cast<QVBoxLayout*>(Panel1->layout());
    layout->insertWidget(0, Search.pages);
    Search.pages->setVisible(false);   // starts collapsed
    Search.pages->setProperty("collapsed", true);
    tvAlerts = new QTableWidget(0, cCount, Panel1);
    tvAlerts->setObjectName(QStringLiteral("tvAlerts"));
    tvAlerts->setHorizontalHeaderLabels({QStringLiteral("标题"), QStringLiteral("提醒内容"), QStringLiteral("是否处理"),
                                         QStringLiteral("处理方式"), QStringLiteral("处理时间"), QStringLiteral("开始时间"),
                                         QStringLiteral("结束时间"), QStringLiteral("录入人"), QStringLiteral("录入时间")});
    layout->addWidget(tvAlerts, 1);
    // The inherited grid still exists but gives its place to tvAlerts.
    cxGrid->setVisible(false);
    connect(Search.btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(Search.btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
}

void TfrmWorkAlertPopup::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("工作提醒");
    d.table = QStringLiteral("B_WorkAlert");
    d.key = QStringLiteral("ID");
    // Reminders are only dealt with here, not created, edited or deleted, so saving takes the
    // place of those three actions.
    d.show = {QStringLiteral("bbSave")};
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel")};
    d.actions = {{QStringLiteral("bbUpdateArch"), QStringLiteral("更新档案"), {}}};
    // The description carries no query, so there is nothing for the base form to open; FormShow
    // loads the rows instead.
    d.openOnShow = false;
    d.keepLayout = false;
    Describe(d);
}

void TfrmWorkAlertPopup::LoadRows(const QString& sql, const QVariantList& params)
{
    // Emptied before the query runs, so a failed query leaves an empty table, not outdated rows
    // that could still be saved.
    tvAlerts->setRowCount(0);
    QSqlQuery q;
    if (!OpenQuery(q, sql, params))
        return;
    while (q.next()) {
        const int row = tvAlerts->rowCount();
        tvAlerts->insertRow(row);
        auto text = [&q](const char* f) { return VariantToText(q.value(QLatin1String(f))); };
        // Positions follow Col. The handled column gets an empty text because a check box shows
        // its state. left(10) cuts off the time, so "2007-01-31 08:30:00" becomes "2007-01-31";
        // the entry time keeps its full text.
        const QString values[cCount] = {text("Title"), text("Content"), QString(), text("DealType"),
                                        text("DealDate").left(10), text("BeginDate").left(10), text("EndDate").left(10),
                                        text("ByOprName"), text("ByTime")};
        for (int c = 0; c < cCount; ++c) {
            auto* item = new QTableWidgetItem(values[c]);
            // Only the way of handling and its date can be typed; the other cells are made
            // read-only.
            if (c != cDealType && c != cDealDate)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tvAlerts->setItem(row, c, item);
        }
        QTableWidgetItem* deal = tvAlerts->item(row, cDeal);
        deal->setFlags((deal->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        deal->setCheckState(text("boolDeal") == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        // Keeps the record's key in the check box cell, so bbSaveClick can tell which reminder a
        // row stands for without a visible key column.
        deal->setData(Qt::UserRole, text("ID"));
    }
}

void TfrmWorkAlertPopup::FormShow()
{
    TfrmListForm::FormShow();
    bbRefreshClick();
}

void TfrmWorkAlertPopup::bbRefreshClick()
{
    // The condition expects one bound value, the operator's name. This override fills the table
    // and does not touch the base form's dataset.
    LoadRows(QStringLiteral("select * from B_WorkAlert where ") + DueWorkAlertCondition(), {OperatorInfo.OprName});
}

void TfrmWorkAlertPopup::btnSearchClick()
{
    WorkAlertSearch s;
    s.submitFrom = Search.edtSubmitDate1->text();
    s.submitTo = Search.edtSubmitDate2->text();
    s.endFrom = Search.edtEndDate1->text();
    s.endTo = Search.edtEndDate2->text();
    s.dealState = Search.cmbDealState->currentText();
    s.content = Search.edtContent->text();
    // Checked before LoadRows, so a mistyped date costs neither the rows nor any unsaved ticks in
    // them.
    for (const QString& d : {s.submitFrom, s.submitTo, s.endFrom, s.endTo})
        if (!IsDateOrEmpty(d)) {
            MsgBox(QStringLiteral("请输入有效日期（例如 2007-01-31）！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
    const BoundStatement b = WorkAlertSearchStatement(s, OperatorInfo.OprName);
    LoadRows(b.sql, b.params);
}

void TfrmWorkAlertPopup::btnClearClick()
{
    for (QLineEdit* e : {Search.edtSubmitDate1, Search.edtSubmitDate2, Search.edtEndDate1, Search.edtEndDate2,
                         Search.edtContent})
        e->clear();
    Search.cmbDealState->setCurrentIndex(0);
}

void TfrmWorkAlertPopup::bbSaveClick()
{
    std::vector<WorkAlertDeal> rows;
    // Sends every row, changed or not. The cells are used without a null test because LoadRows
    // fills each column of each row it inserts. The values go in by position: key, handled, way of
    // handling, date.
    for (int r = 0; r < tvAlerts->rowCount(); ++r) {
        const QTableWidgetItem* deal = tvAlerts->item(r, cDeal);
        rows.push_back({deal->data(Qt::UserRole).toString(), deal->checkState() == Qt::Checked,
                        tvAlerts->item(r, cDealType)->text(), tvAlerts->item(r, cDealDate)->text()});
    }
    QString message;
    switch (SaveWorkAlertDeals(rows, OperatorInfo.OprName, &message)) {
    case WorkAlertDealResult::BadDate:
        MsgBox(QStringLiteral("处理时间必须是有效日期（例如 2007-01-31）"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    case WorkAlertDealResult::Failed:   // nothing was written; a statement's error has been shown, or here why
        if (!message.isEmpty())
            MsgBox(message, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return;
    case WorkAlertDealResult::Saved:
        // The table is not reloaded, so reminders just ticked off remain visible until the next
        // refresh or search.
        MsgBox(QStringLiteral("保存成功！"), QStringLiteral("提示"), MB_OK);
        return;
    }
}
