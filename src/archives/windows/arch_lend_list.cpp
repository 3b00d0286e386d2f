#include "archives/windows/arch_lend_list.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/message_box.h"
#include "foundation/rights_log.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace archlend;

TArchLendList::TArchLendList(QWidget* parent) : TfrmListForm(parent) {}

void TArchLendList::DescribeLendList(const QString& caption, TLendState state, bool ownRows,
                                     std::vector<TGridColumn> columns, std::vector<TListAction> actions,
                                     TEditWrite editWrite)
{
    m_state = state;
    m_ownRows = ownRows;
    TListDescription d;
    d.caption = caption;
    d.table = QStringLiteral("B_PrsArchLend");
    d.sql = QStringLiteral("select * from B_PrsArchLend where 1=0");
    d.columns = std::move(columns);
    d.summaries = {{QStringLiteral("PrsID"), TGridSummary::Count}};
    d.openOnShow = false;
    d.editWrite = editWrite;
    d.hide = {QStringLiteral("bbSelect"), QStringLiteral("bbSearch"), QStringLiteral("bbAll"), QStringLiteral("bbAdd"),
              QStringLiteral("bbSub"), QStringLiteral("bbEdit"), QStringLiteral("bbSave"), QStringLiteral("bbDel"),
              QStringLiteral("bbRefresh"), QStringLiteral("bbCopy"), QStringLiteral("bbDetaled"), QStringLiteral("bbAllSelect"),
              QStringLiteral("bbAlldel"), QStringLiteral("bbSaveAs")};
    d.actions = std::move(actions);
    Describe(d);
    SetCaption(caption);
    cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrid->View()->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid->SetEditTarget(QStringLiteral("B_PrsArchLend"), QStringLiteral("ID"), editWrite);
    cxGrid->SetRowWriter([this](const QString& key, const QHash<QString, QString>& fields) {
        QString error;
        const qint64 id = key.toLongLong();
        const bool ok = SaveLoanFields(id, m_state, fields, &error);
        if (!ok && error.isEmpty())
            MsgBox(LendStaleMessage({LoanPrsName(id)}), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return ok;
    });

    // the filter above the list
    auto* bar = new QWidget(Panel1);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), bar);
    edtUnitName->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), bar);
    edtUnitID->hide();
    btnUnitName = NewNamed<QPushButton>(QStringLiteral("btnUnitName"), QStringLiteral("选择"), bar);
    edtLendPrs = NewNamed<QLineEdit>(QStringLiteral("edtLendPrs"), bar);
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"), bar);
    row->addWidget(new QLabel(QStringLiteral("单位名称："), bar));
    row->addWidget(edtUnitName, 1);
    row->addWidget(btnUnitName);
    row->addWidget(new QLabel(QStringLiteral("借阅人："), bar));
    row->addWidget(edtLendPrs);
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

void TArchLendList::FormShow()
{
    TfrmListForm::FormShow();
    btnSearchClick();
}

void TArchLendList::btnSearchClick()
{
    TLendFilter f;
    f.unitId = edtUnitID->text();
    f.prsName = edtLendPrs->text();
    f.scoped = m_ownRows && !HasAdminFlag();
    const SqlFragment q = LendListSql(m_state, f);
    m_print = SqlFragment();
    cxGrid->DiscardEdits();
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
}

void TArchLendList::btnUnitNameClick()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    if (ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow()) {
        edtUnitID->setText(dlg->UnitID());
        edtUnitName->setText(dlg->UnitName());
    } else {
        edtUnitName->clear();
    }
    delete dlg;
}

QList<qint64> TArchLendList::SelectedIDs() const
{
    QList<qint64> ids;
    if (!ADOQuery->Active())
        return ids;
    for (int row : cxGrid->SelectedRows())
        ids << ADOQuery->Value(row, QStringLiteral("ID")).toLongLong();
    if (ids.isEmpty()) {
        const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
        if (row >= 0)
            ids << ADOQuery->Value(row, QStringLiteral("ID")).toLongLong();
    }
    return ids;
}

bool TArchLendList::PostEdits()
{
    if (!cxGrid->HasHeldEdits())
        return true;
    if (cxGrid->SaveEdits())
        return true;
    btnSearchClick();
    return false;
}

void TArchLendList::tbSaveClick()
{
    if (!cxGrid->HasHeldEdits())
        return;
    if (PostEdits())
        MsgBox(QStringLiteral("修改成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TArchLendList::RunStep(TLendStep step, const QString& question)
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(question, QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!PostEdits())
        return;
    QStringList stale;
    QString error;
    if (!RunLendStep(step, SelectedIDs(), &stale, &error)) {
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!stale.isEmpty())
        MsgBox(LendStaleMessage(stale), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    btnSearchClick();
}

void TArchLendList::tbPrintClick()
{
    QList<qint64> ids;
    if (ADOQuery->Active())
        for (int row : cxGrid->SelectedRows())
            ids << ADOQuery->Value(row, QStringLiteral("ID")).toLongLong();
    m_print = LendPrintSql(ids);
    PrintGrid(1);
}

void TArchLendList::bbPrintClick()
{
    if (m_printSelected)
        tbPrintClick();
    else
        TfrmListForm::bbPrintClick();
}

void TArchLendList::PrintGrid(int mode)
{
    if (m_print.sql.isEmpty()) {
        TfrmListForm::PrintGrid(mode);
        return;
    }
    TQueryDataSet rows;
    rows.SetSQL(m_print.sql, m_print.params);
    if (!rows.Open())
        return;
    rows.FetchAll();
    if (PrintReportHook hook = GetPrintReportHook())
        hook(&rows, mode, FReportName);
}

std::vector<TGridColumn> TArchLendList::LoanColumns(const QStringList& editable, bool returns)
{
    using C = TGridColumn;
    const auto col = [&](const char* field, const char* caption, int width) {
        const QString f = QString::fromLatin1(field);
        C c{f, QString::fromUtf8(caption), width};
        if (editable.contains(f)) {
            c.kind = C::Text;
            c.edit = C::Typed;
        }
        return c;
    };
    std::vector<TGridColumn> cols{col("PrsID", "个人编号", 70),         col("PrsName", "姓名", 70),
                                  col("UnitName", "单位名称", 150),     col("ArchCode", "档案号", 80),
                                  col("TypeName", "档案名称", 120),     col("LendPrsInfo", "借阅人联系方式", 110),
                                  col("LendUseInfo", "借阅用途", 120),  col("Remark", "备注", 150)};
    cols.push_back({returns ? QStringLiteral("ReturnByDate") : QStringLiteral("ByDate"), QStringLiteral("登记日期"), 80, C::Date});
    cols.push_back({returns ? QStringLiteral("ReturnByOprName") : QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70});
    for (const char* hidden : {"ID", "Sex", "UnitID", "TypeID", "LendPrs"}) {
        C c{QString::fromLatin1(hidden), QString(), 60, C::Auto, -1, false};
        cols.push_back(c);
    }
    cols[cols.size() - 4].caption = QStringLiteral("性别");
    cols[cols.size() - 2].caption = QStringLiteral("档案编号");
    cols[cols.size() - 1].caption = QStringLiteral("借阅人");
    return cols;
}
