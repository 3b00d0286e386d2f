/*
 * Keeps a list of archive loans that other windows build on: describe it, search, then run a step
 * or print. DescribeLendList fixes the loan state that later searches and cell edits work with, so
 * it has to run before them. A search and a step both deal with pending cell edits first, because
 * both end by reading the rows again. Printing goes through PrintGrid, which prefers the statement
 * remembered for the selected loans over the listed rows.
 */
#include "archives/windows/arch_lend_list.h"

#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/record_writer.h"
#include "foundation/step_failure.h"
#include "foundation/rights_log.h"

#include <QLineEdit>

using namespace archlend;

TArchLendList::TArchLendList(QWidget* parent) : TCompanyFilterList(parent) {}

void TArchLendList::DescribeLendList(const QString& caption, TLendState state, bool ownRows,
                                     std::vector<TGridColumn> columns, std::vector<TListAction> actions,
                                     TEditWrite editWrite)
{
    // Kept for later calls: btnSearchClick reads both, and the row writer below passes the state
    // to SaveLoanFields.
    m_state = state;
    m_ownRows = ownRows;
    TListDescription d;
    d.caption = caption;
    d.table = QStringLiteral("B_PrsArchLend");
    // The condition 1=0 matches no row, so this statement lists nothing; btnSearchClick puts the
    // real one in its place.
    d.sql = QStringLiteral("select * from B_PrsArchLend where 1=0");
    d.columns = std::move(columns);
    d.summaries = {{QStringLiteral("PrsID"), TGridSummary::Count}};
    d.editWrite = editWrite;
    d.actions = std::move(actions);
    // 选择 without a company (or Cancel) clears the filter
    DescribeFilterList(d, {.pickerCaption = QStringLiteral("选择"), .clearOnEmptyOk = true, .clearOnCancel = true});
    edtLendPrs = AddFilterEdit(QStringLiteral("借阅人："), QStringLiteral("edtLendPrs"));
    // a value refused is shown by the grid once its write is over, as an
    // error; a loan another clerk moved on meanwhile is a row closed: told
    // once and let go, the other rows written
    cxGrid->SetAnswerRowWriter([this](const QString& key, const QHash<QString, QString>& fields, QString* reason) {
        QString error;
        const qint64 id = key.toLongLong();
        if (SaveLoanFields(id, m_state, fields, &error))
            return TRowAnswer::Stored;
        // The text tells the two failures apart: false with an empty error is the loan that moved
        // on, false with a text is a refusal.
        if (error.isEmpty()) {
            *reason = LendStaleMessage({LoanPrsName(id)});
            return TRowAnswer::RowClosed;
        }
        // For kStatementFailedText the reason stays as the caller passed it; other texts are
        // handed on.
        if (error != kStatementFailedText)   // refused before writing
            *reason = error;
        return TRowAnswer::Refused;
    });
}

void TArchLendList::btnSearchClick()
{
    TLendFilter f;
    f.unitId = edtUnitID->text();
    f.prsName = edtLendPrs->text();
    f.scoped = m_ownRows && !HasAdminFlag();
    const SqlFragment q = LendListSql(m_state, f);
    if (!cxGrid->SettleEdits())
        return;
    // Cleared only once the edits are settled, so a search that stops above still keeps the
    // statement of the selected loans.
    m_print = SqlFragment();
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
}

void TArchLendList::RunStep(TLendStep step, const QString& question)
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(question, QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Typed values are posted before the step, since the search at the end replaces the rows; if
    // posting fails, no loan is moved.
    if (!PostEdits())
        return;
    QStringList stale;
    QString error;
    if (!RunLendStep(step, SelectedIDs(), &stale, &error)) {
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Loans passed over do not count as a failure: they are named here, and the list is read again
    // either way.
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
    // A data set of its own, so printing the selected loans leaves the rows in the grid as they
    // are.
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
    // Counted from the end of 8 + 2 + 5 = 15 columns: index 11 is Sex, 13 is TypeID and 14 is
    // LendPrs. Adding or reordering hidden names above shifts these positions.
    cols[cols.size() - 4].caption = QStringLiteral("性别");
    cols[cols.size() - 2].caption = QStringLiteral("档案编号");
    cols[cols.size() - 1].caption = QStringLiteral("借阅人");
    return cols;
}
