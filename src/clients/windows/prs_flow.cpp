#include "clients/windows/prs_flow.h"

#include "clients/logic/person_flow.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/picker_queries.h"
#include "forms/pickers/pickers.h"
#include "foundation/rights_log.h"
#include "foundation/message_box.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace prsflow;

namespace {


}  // namespace

TPrsFlowList::TPrsFlowList(QWidget* parent) : TfrmListForm(parent) {}

void TPrsFlowList::DescribeFlowList(const QString& caption, std::vector<TGridColumn> columns, const QString& editField,
                                    std::vector<TListAction> actions)
{
    TListDescription d;
    d.caption = caption;
    d.table = QStringLiteral("B_PrsArchFlow");
    d.sql = QStringLiteral("select * from B_PrsArchFlow where 1=0");
    d.columns = std::move(columns);
    d.summaries = {{QString(), TGridSummary::Count}};
    d.openOnShow = false;
    d.editWrite = TEditWrite::OnSave;
    d.hide = {QStringLiteral("bbSelect"), QStringLiteral("bbSearch"), QStringLiteral("bbAll"), QStringLiteral("bbAdd"),
              QStringLiteral("bbSub"), QStringLiteral("bbEdit"), QStringLiteral("bbSave"), QStringLiteral("bbDel"),
              QStringLiteral("bbRefresh"), QStringLiteral("bbCopy"), QStringLiteral("bbDetaled"), QStringLiteral("bbAllSelect"),
              QStringLiteral("bbAlldel"), QStringLiteral("bbSaveAs")};
    d.actions = {{QStringLiteral("tbSave"), QStringLiteral("修改保存"), [this] { tbSaveClick(); }}};
    for (TListAction& a : actions)
        d.actions.push_back(std::move(a));
    Describe(d);
    SetCaption(caption);
    cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrid->View()->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid->SetEditTarget(QStringLiteral("B_PrsArchFlow"), QStringLiteral("ID"), TEditWrite::OnSave);
    cxGrid->SetRowWriter([this, editField](const QString& key, const QHash<QString, QString>& fields) {
        QString error;
        const qint64 id = key.toLongLong();
        const QString text = fields.value(editField);
        const bool ok = editField.compare(QLatin1String("Remark"), Qt::CaseInsensitive) == 0
                            ? SaveFlowRemark(id, text, &error)
                            : SaveFlowArchCode(id, text, &error);
        if (!ok && error.isEmpty())
            if (const std::optional<TFlowRow> row = ReadFlow(id))
                MsgBox(FlowStaleMessage(row->prsName), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return ok;
    });

    // the company filter above the list
    auto* bar = new QWidget(Panel1);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), bar);
    edtUnitName->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), bar);
    edtUnitID->hide();
    btnUnitName = NewNamed<QPushButton>(QStringLiteral("btnUnitName"), QStringLiteral("..."), bar);
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"), bar);
    row->addWidget(new QLabel(QStringLiteral("单位名称："), bar));
    row->addWidget(edtUnitName, 1);
    row->addWidget(btnUnitName);
    row->addWidget(btnSearch);
    row->addStretch();
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, bar);
    connect(btnUnitName, &QPushButton::clicked, this, [this] { btnUnitNameClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(edtUnitName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID->clear();
    });
}

void TPrsFlowList::FormShow()
{
    TfrmListForm::FormShow();
    btnSearchClick();
}

void TPrsFlowList::btnSearchClick()
{
    const SqlFragment q = FlowPrintSql(ListSql());
    cxGrid->DiscardEdits();
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
}

// OK takes the chosen company (OK without one clears the filter); Cancel
// keeps the filter as it was.
void TPrsFlowList::btnUnitNameClick()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    if (ExecDialog(dlg) == QDialog::Accepted) {
        const bool row = dlg->HasCurrentRow();
        edtUnitID->setText(row ? dlg->UnitID() : QString());
        edtUnitName->setText(row ? dlg->UnitName() : QString());
    }
    delete dlg;
}

qint64 TPrsFlowList::CurrentID() const
{
    if (!ADOQuery->Active())
        return 0;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    return row < 0 ? 0 : ADOQuery->Value(row, QStringLiteral("ID")).toLongLong();
}

QList<qint64> TPrsFlowList::SelectedIDs() const
{
    QList<qint64> ids;
    for (int row : cxGrid->SelectedRows())
        ids << ADOQuery->Value(row, QStringLiteral("ID")).toLongLong();
    if (ids.isEmpty() && CurrentID() > 0)
        ids << CurrentID();
    return ids;
}

bool TPrsFlowList::PostEdits()
{
    if (!cxGrid->HasHeldEdits())
        return true;
    if (cxGrid->SaveEdits())
        return true;
    btnSearchClick();
    return false;
}

void TPrsFlowList::ReassignArchCode()
{
    const qint64 id = CurrentID();
    if (id == 0 || !PostEdits())
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    QString error;
    const bool written = ReassignFlowArchCode(id, &error);
    // the request as it stands now says what was done
    const std::optional<TFlowRow> flow = error.isEmpty() ? ReadFlow(id) : std::nullopt;
    QString text;
    bool done = false;
    if (!error.isEmpty()) {
        qWarning("archive number not assigned: %s", qPrintable(error));
        text = QStringLiteral("分配失败，没有分配档案号！");
    } else if (!written && flow && flow->toUnitId.trimmed().isEmpty()) {
        text = QStringLiteral("该人员没有调往单位，没有分配档案号！");
    } else if (!written) {
        text = QStringLiteral("该流转申请已经被撤销或处理，没有分配档案号！");
    } else if (!flow || flow->toArchCode.trimmed().isEmpty()) {
        text = QStringLiteral("调往单位还没有编号的档案，没有可分配的档案号，请直接填写现档案号！");
    } else {
        text = QStringLiteral("分配完成！现档案号为%1。").arg(flow->toArchCode.trimmed());
        done = true;
    }
    if (written) {
        ADOQuery->Requery();
        if (row >= 0 && ADOQuery->EnsureRow(row))
            cxGrid->SetCurrentRow(row);
    } else if (error.isEmpty() && flow && !flow->toUnitId.trimmed().isEmpty()) {
        btnSearchClick();   // the request left the list meanwhile
    }
    MsgBox(text, kHint, MB_OK | (done ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void TPrsFlowList::ShowNotices(const QList<TFlowNotice>& notices)
{
    for (const TFlowNotice& n : notices)
        MsgBox(n.text, kWarn, (n.okCancel ? MB_OKCANCEL : MB_OK) | MB_ICONEXCLAMATION);
}

void TPrsFlowList::tbSaveClick()
{
    if (!cxGrid->HasHeldEdits())
        return;
    if (PostEdits())
        MsgBox(QStringLiteral("修改成功！"), kHint, MB_OK | MB_ICONINFORMATION);
}

// ---- TfrmPrsFlow ---------------------------------------------------------------------

TfrmPrsFlow::TfrmPrsFlow(QWidget* parent) : TPrsFlowList(parent) {}

void TfrmPrsFlow::FormCreate()
{
    TPrsFlowList::FormCreate();
    using C = TGridColumn;
    DescribeFlowList(QStringLiteral("单位个人流转"),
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
                     QStringLiteral("Remark"),
                     {{QStringLiteral("tbSelect"), QStringLiteral("选择人员"), [this] { tbSelectClick(); }},
                      {QStringLiteral("btnToUnit"), QStringLiteral("调往单位…"),
                       [this] { cxGridDBTableViewColumn10PropertiesButtonClick(); }},
                      {QStringLiteral("tbOK"), QStringLiteral("流转提交"), [this] { tbOKClick(); }},
                      {QStringLiteral("tbCancel"), QStringLiteral("撤销申请"), [this] { tbCancelClick(); }}});
}

SqlFragment TfrmPrsFlow::ListSql() const { return FlowRequestsSql(edtUnitID->text(), !HasAdminFlag()); }

void TfrmPrsFlow::tbSelectClick()
{
    auto* picker = NewForm<TfrmSelectPerson>(this);
    const QString unitId = edtUnitID->text().trimmed();
    picker->ADOQuery->SetSQL(QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitPerson")) +
                                 QStringLiteral(" from E_UnitPerson where UnitID=? and 1=?"),
                             {unitId, unitId.isEmpty() ? 0 : 1});
    picker->ADOQuery->Open();
    if (ExecDialog(picker) == QDialog::Accepted) {
        QString error;
        if (RequestFlows(picker->SelectedValues(QStringLiteral("PrsID")), &error) < 0)
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    }
    delete picker;
    btnSearchClick();
}

// The destination is any active client company: the picker is shown as to
// an administrator, whatever the operator's own charge.
void TfrmPrsFlow::cxGridDBTableViewColumn10PropertiesButtonClick()
{
    const qint64 id = CurrentID();
    if (id == 0 || !PostEdits())
        return;
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    dlg->SetAllUnits(true);
    QString toId, toName;
    if (ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow()) {
        toId = dlg->UnitID();
        toName = dlg->UnitName();
    }
    delete dlg;
    QString error;
    if (!SetFlowDestination(id, toId, toName, &error) && error.isEmpty())
        if (const std::optional<TFlowRow> row = ReadFlow(id))
            MsgBox(FlowStaleMessage(row->prsName), kWarn, MB_OK | MB_ICONEXCLAMATION);
    const int row = cxGrid->CurrentRow();
    ADOQuery->Requery();
    if (row >= 0 && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
}

void TfrmPrsFlow::tbOKClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要提交申请？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!PostEdits())
        return;
    QString error;
    QList<TFlowNotice> notices;
    const bool ok = SubmitFlows(SelectedIDs(), &error, &notices);
    ShowNotices(notices);
    if (!ok) {
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    btnSearchClick();
}

void TfrmPrsFlow::tbCancelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要撤销申请吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!PostEdits())
        return;
    QString error;
    QList<TFlowNotice> notices;
    const bool ok = WithdrawFlows(SelectedIDs(), TFlowState::Pending, &error, &notices);
    ShowNotices(notices);
    if (!ok)
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    btnSearchClick();
}
