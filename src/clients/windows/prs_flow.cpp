/*
 * Gives the lists over B_PrsArchFlow their common behaviour and, on top of it, the window for
 * pending requests. A derived window describes its columns and actions in FormCreate and supplies
 * ListSql, which btnSearchClick turns into the statement the grid shows. Steps that change listed
 * requests first post the edits held in the grid, then call the prsflow functions with request IDs
 * and read the list again on success. A failure with an empty error text has its own meaning here:
 * the request was handled or removed meanwhile, while a filled text is a refusal or a failed
 * statement.
 */
#include "clients/windows/prs_flow.h"

#include "clients/logic/person_flow.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/picker_queries.h"
#include "forms/pickers/pickers.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/message_box.h"

#include <QLineEdit>

using namespace prsflow;

TPrsFlowList::TPrsFlowList(QWidget* parent) : TCompanyFilterList(parent) {}

// editField names the one column the clerk can type in and decides which prsflow function stores
// it. It must be the column marked Typed in `columns`: the row writer looks the text up under this
// name, and a name the grid did not edit would yield an empty text.
void TPrsFlowList::describeFlowList(const QString& caption, std::vector<TGridColumn> columns, const QString& editField,
                                    std::vector<TListAction> actions)
{
    TListDescription d;
    d.caption = caption;
    d.table = QStringLiteral("B_PrsArchFlow");
    // The condition matches no row, so the description alone brings no requests; btnSearchClick
    // later puts the real statement in its place.
    d.sql = QStringLiteral("select * from B_PrsArchFlow where 1=0");
    d.columns = std::move(columns);
    d.summaries = {{QString(), TGridSummary::Count}};
    d.editWrite = TEditWrite::OnSave;
    d.actions = {{QStringLiteral("tbSave"), QStringLiteral("修改保存"), [this] { tbSaveClick(); }}};
    for (TListAction& a : actions)
        d.actions.push_back(std::move(a));
    DescribeFilterList(d);
    // a refusal is shown by the grid once its write is over, as a warning;
    // a row another clerk handled meanwhile is a row closed (told once and
    // let go, the other rows written), one deleted a row gone
    cxGrid->SetRefusalBox(kWarn, MB_ICONEXCLAMATION);
    // editField is captured by value because the grid keeps the writer and calls it long after
    // this method has returned.
    cxGrid->SetAnswerRowWriter([editField](const QString& key, const QHash<QString, QString>& fields, QString* reason) {
        QString error;
        const qint64 id = key.toLongLong();
        const QString text = fields.value(editField);
        // The choice has two ways only: Remark, in whatever case, goes to the remark, and every
        // other name is stored as the archive code.
        const bool ok = editField.compare(QLatin1String("Remark"), Qt::CaseInsensitive) == 0
                            ? SaveFlowRemark(id, text, &error)
                            : SaveFlowArchCode(id, text, &error);
        if (ok)
            return TRowAnswer::Stored;
        // No error text means nothing was written because the request no longer stands as the list
        // shows it. If it can still be read it was handled, and its person's name goes into the
        // message.
        if (error.isEmpty()) {
            if (const std::optional<TFlowRow> row = ReadFlow(id)) {
                *reason = FlowStaleMessage(row->prsName);
                return TRowAnswer::RowClosed;
            }
            // An empty ReadFlow does not tell a deleted row from a failed read, so the existence
            // query reports through `read` whether it ran. Ran and found nothing is RowGone; not
            // run is Refused, so a row that may still exist is not given up.
            bool read = false;
            const bool there = GetValue(QStringLiteral("select 1 from B_PrsArchFlow where ID=?"), {id}, &read).isValid();
            if (read && !there)
                return TRowAnswer::RowGone;
            *reason = kStatementFailedText;
            return TRowAnswer::Refused;
        }
        // For a failed statement the reason is left as the grid passed it; only a refusal with a
        // text of its own is handed on.
        if (error != kStatementFailedText)
            *reason = error;   // refused before writing
        return TRowAnswer::Refused;
    });
}

void TPrsFlowList::DescribeRequestList(const QString& caption, std::vector<TListAction> actions)
{
    using C = TGridColumn;
    describeFlowList(caption,
                     {{QStringLiteral("PrsID"), QStringLiteral("个人编号"), 70},
                      {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
                      {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                      {QStringLiteral("ArchCode"), QStringLiteral("档案号"), 80},
                      {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150},
                      {QStringLiteral("ToUnitName"), QStringLiteral("调往单位名称"), 150},
                      {QStringLiteral("Remark"), QStringLiteral("备注"), 150, C::Text, -1, true, C::Typed},
                      {QStringLiteral("ByDate"), QStringLiteral("登记日期"), 80, C::Date},
                      {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
                      {QStringLiteral("ID"), QStringLiteral("ID"), 40, C::Auto, -1, false},
                      {QStringLiteral("UnitID"), QStringLiteral("UnitID"), 60, C::Auto, -1, false},
                      {QStringLiteral("ToUnitID"), QStringLiteral("ToUnitID"), 60, C::Auto, -1, false}},
                     QStringLiteral("Remark"), std::move(actions));
}

void TPrsFlowList::DescribeConfirmList(const QString& caption, std::vector<TListAction> actions)
{
    using C = TGridColumn;
    // Goes ahead of the caller's actions, while describeFlowList puts 修改保存 before them all. With
    // 撤销 and 人员流转确认 passed in, the order becomes 修改保存, 重新分配档案号, 撤销, 人员流转确认.
    actions.insert(actions.begin(),
                   {QStringLiteral("ToolButton3"), QStringLiteral("重新分配档案号"), [this] { ToolButton3Click(); }});
    describeFlowList(caption,
                     {{QStringLiteral("PrsID"), QStringLiteral("个人编号"), 70},
                      {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
                      {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                      {QStringLiteral("ArchCode"), QStringLiteral("原档案号"), 80},
                      {QStringLiteral("ToArchCode"), QStringLiteral("现档案号"), 90, C::Text, -1, true, C::Typed},
                      {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150},
                      {QStringLiteral("ToUnitName"), QStringLiteral("调往单位名称"), 150},
                      {QStringLiteral("ByDate"), QStringLiteral("登记日期"), 80, C::Date},
                      {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
                      {QStringLiteral("ID"), QStringLiteral("ID"), 40, C::Auto, -1, false},
                      {QStringLiteral("UnitID"), QStringLiteral("UnitID"), 60, C::Auto, -1, false},
                      {QStringLiteral("ToUnitID"), QStringLiteral("ToUnitID"), 60, C::Auto, -1, false},
                      {QStringLiteral("Remark"), QStringLiteral("备注"), 100, C::Auto, -1, false}},
                     QStringLiteral("ToArchCode"), std::move(actions));
}

void TPrsFlowList::btnSearchClick()
{
    const SqlFragment q = FlowPrintSql(ListSql());
    // Held edits belong to the rows now on screen, so they are settled before the statement is
    // replaced. When that does not succeed the old list stays.
    if (!cxGrid->SettleEdits())
        return;
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
}

void TPrsFlowList::ToolButton3Click() { ReassignArchCode(); }

// The destination is any active client company: the picker is shown as to
// an administrator, whatever the operator's own charge.
void TPrsFlowList::ChooseDestination(bool applyFilter)
{
    // CurrentID gives 0 when there is no current request. Edits are posted before the picker
    // opens, since the list is read again afterwards and would lose them.
    const qint64 id = CurrentID();
    if (id == 0 || !PostEdits())
        return;
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    dlg->SetAllUnits(true);
    // Both stay empty on Cancel or without a current row, and the write below still runs: empty
    // values are how a destination is cleared.
    QString toId, toName;
    if (ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow()) {
        toId = dlg->UnitID();
        toName = dlg->UnitName();
    }
    delete dlg;
    QString error;
    // Only the failure without an error text is the stale one; the request is read again just for
    // the person's name in the message.
    if (!SetFlowDestination(id, toId, toName, &error) && error.isEmpty())
        if (const std::optional<TFlowRow> row = ReadFlow(id))
            MsgBox(FlowStaleMessage(row->prsName), kWarn, MB_OK | MB_ICONEXCLAMATION);
    // The position is noted before the list is read again. Requery repeats the statement with its
    // old parameters, so a company chosen since the last search takes effect only through
    // btnSearchClick.
    const int row = cxGrid->CurrentRow();
    if (applyFilter)
        btnSearchClick();
    else
        ADOQuery->Requery();
    // The list can be shorter now: position 5 in a list of 3 rows cannot be ensured, and the
    // selection is then left alone.
    if (row >= 0 && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
}

void TPrsFlowList::SubmitSelected(const SubmitStep& submit)
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要提交申请？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Posting comes after the question, so Cancel leaves the typed values held and unwritten.
    if (!PostEdits())
        return;
    QString error;
    QList<TFlowNotice> notices;
    const bool ok = submit(SelectedIDs(), &error, &notices);
    // Shown before the result is looked at, so the clerk learns of requests passed over whether or
    // not the step succeeded.
    ShowNotices(notices);
    // A failure returns before the search, which leaves the list as it was for another try.
    if (!ok) {
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    btnSearchClick();
}

void TPrsFlowList::WithdrawRequests(const QString& question, TFlowState state, bool currentOnly,
                                    const std::function<void(const QString& error)>& failed)
{
    const qint64 id = currentOnly ? CurrentID() : 0;
    // With currentOnly the test is a missing current request; otherwise it is a list that is
    // closed or has no rows.
    const bool empty = currentOnly ? id == 0 : (!ADOQuery->Active() || ADOQuery->IsEmpty());
    if (empty)
        return;
    if (MsgBox(question, kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!PostEdits())
        return;
    QString error;
    QList<TFlowNotice> notices;
    const bool ok = WithdrawFlows(currentOnly ? QList<qint64>{id} : SelectedIDs(), state, &error, &notices);
    ShowNotices(notices);
    // Unlike SubmitSelected, a failure does not return: the list is read again either way.
    if (!ok)
        failed(error);
    btnSearchClick();
}

void TPrsFlowList::ReassignArchCode()
{
    const qint64 id = CurrentID();
    if (id == 0 || !PostEdits())
        return;
    // Taken before the write, because the requery below resets the grid and the clerk should land
    // on the same position.
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    QString error;
    const bool written = ReassignFlowArchCode(id, &error);
    // the request as it stands now says what was done
    const std::optional<TFlowRow> flow = error.isEmpty() ? ReadFlow(id) : std::nullopt;
    QString text;
    bool done = false;
    // The order of these tests matters. A taken number also arrives as an error text, so it is
    // recognised before the general failure, which is logged. Past the errors, `written` separates
    // a request that could not be changed from one that was; a missing destination is told before
    // the stale case because it too ends unwritten.
    if (IsFlowArchCodeTaken(error)) {
        text = error;   // our own refusal: the number is another person's
    } else if (!error.isEmpty()) {
        qWarning("archive number not assigned: %s", qPrintable(error));
        text = QStringLiteral("分配失败，没有分配档案号！");
    } else if (!written && flow && flow->toUnitId.trimmed().isEmpty()) {
        text = QStringLiteral("该人员没有调往单位，没有分配档案号！");
    } else if (!written) {
        // Written, yet the request still has no new archive code: the destination had no number to
        // continue from, and the clerk has to type one.
        text = QStringLiteral("该流转申请已经被撤销或处理，没有分配档案号！");
    } else if (!flow || flow->toArchCode.trimmed().isEmpty()) {
        text = QStringLiteral("调往单位还没有编号的档案，没有可分配的档案号，请直接填写现档案号！");
    } else {
        text = QStringLiteral("分配完成！现档案号为%1。").arg(flow->toArchCode.trimmed());
        done = true;
    }
    // A written request is read back by the same statement. An unwritten one with a destination
    // has changed state, so the search runs again; without a destination nothing changed and the
    // list stays.
    if (written) {
        ADOQuery->Requery();
        if (row >= 0 && ADOQuery->EnsureRow(row))
            cxGrid->SetCurrentRow(row);
    } else if (error.isEmpty() && flow && !flow->toUnitId.trimmed().isEmpty()) {
        btnSearchClick();   // the request left the list meanwhile
    }
    MsgBox(text, kHint, MB_OK | (done ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

// The answer to a two-button notice is not used, as the step it reports on is already over.
void TPrsFlowList::ShowNotices(const QList<TFlowNotice>& notices)
{
    for (const TFlowNotice& n : notices)
        MsgBox(n.text, kWarn, (n.okCancel ? MB_OKCANCEL : MB_OK) | MB_ICONEXCLAMATION);
}

// ---- TfrmPrsFlow ---------------------------------------------------------------------

TfrmPrsFlow::TfrmPrsFlow(QWidget* parent) : TPrsFlowList(parent) {}

void TfrmPrsFlow::FormCreate()
{
    TPrsFlowList::FormCreate();
    DescribeRequestList(QStringLiteral("单位个人流转"),
                        {{QStringLiteral("tbSelect"), QStringLiteral("选择人员"), [this] { tbSelectClick(); }},
                         {QStringLiteral("btnToUnit"), QStringLiteral("调往单位…"),
                          [this] { cxGridDBTableViewColumn10PropertiesButtonClick(); }},
                         {QStringLiteral("tbOK"), QStringLiteral("流转提交"), [this] { tbOKClick(); }},
                         {QStringLiteral("tbCancel"), QStringLiteral("撤销申请"), [this] { tbCancelClick(); }}});
}
// The admin flag is asked at each search, not once at creation; the second argument is true for an
// operator without it.
SqlFragment TfrmPrsFlow::ListSql() const { return FlowRequestsSql(edtUnitID->text(), !HasAdminFlag()); }

void TfrmPrsFlow::tbSelectClick()
{
    auto* picker = NewForm<TfrmSelectPerson>(this);
    const QString unitId = edtUnitID->text().trimmed();
    // The second condition empties the picker when no company is chosen: a company binds 1 and its
    // persons are listed, a blank one binds 0 and no row matches, not even persons stored with a
    // blank UnitID.
    picker->ADOQuery->SetSQL(QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitPerson")) +
                                 QStringLiteral(" from E_UnitPerson where UnitID=? and 1=?"),
                             {unitId, unitId.isEmpty() ? 0 : 1});
    picker->ADOQuery->Open();
    if (ExecDialog(picker) == QDialog::Accepted) {
        QString error;
        // A negative result is the failure; zero or more passes without a message.
        if (RequestFlows(picker->SelectedValues(QStringLiteral("PrsID")), &error) < 0)
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    }
    delete picker;
    // Runs after Cancel as well, so the list also follows a company filter changed since the last
    // search.
    btnSearchClick();
}

// Passing false repeats the statement already held, so the edited request keeps its place even if
// the filter text has changed.
void TfrmPrsFlow::cxGridDBTableViewColumn10PropertiesButtonClick() { ChooseDestination(false); }

void TfrmPrsFlow::tbOKClick()
{
    SubmitSelected([](const QList<qint64>& ids, QString* error, QList<TFlowNotice>* notices) {
        return SubmitFlows(ids, error, notices);
    });
}

void TfrmPrsFlow::tbCancelClick()
{
    // Covers the selected requests, and only as Pending ones; the confirmation window withdraws
    // Submitted ones.
    WithdrawRequests(QStringLiteral("确定要撤销申请吗？"), TFlowState::Pending, false, [](const QString& error) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    });
}
