/*
 * Lists pending transfer-out registrations, shows the materials of the current one and confirms it
 * on request. The search, the grid and the print all start from PendingSql with the same three
 * filter edits. The grid's ID column ties the parts together: it selects the materials for the
 * tree and is the key handed to ConfirmOut. After a confirmation attempt the search runs again, so
 * the list follows the database.
 */
#include "archives/windows/prs_arch_out_confirm.h"

#include "archives/logic/arch_out.h"
#include "archives/windows/arch_out_tree.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace archout;

TfrmPrsArchOutConfirm::TfrmPrsArchOutConfirm(QWidget* parent) : TCompanyFilterList(parent) {}

void TfrmPrsArchOutConfirm::FormCreate()
{
    TCompanyFilterList::FormCreate();
    using C = TGridColumn;
    TListDescription d;
    d.caption = QStringLiteral("人员档案转出确认");
    d.table = QStringLiteral("B_PrsArchOut");
    // The condition 1=0 gives the columns but no rows, so the list starts empty until
    // btnSearchClick puts the real query in its place.
    d.sql = QStringLiteral("select * from B_PrsArchOut where 1=0");
    d.columns = {{"ID", "序号", 40, C::Auto, -1, false},     {"UnitName", "单位名称", 150},
                 {"PrsCode", "身份证号", 150},                {"PrsID", "个人编号", 70, C::Auto, -1, false},
                 {"PrsName", "姓名", 70},                     {"Sex", "性别", 40},
                 {"ArchCode", "档案号", 80, C::Auto, -1, false}, {"UnitID", "单位编号", 60, C::Auto, -1, false},
                 {"ArchType", "档案性质", 60, C::Auto, -1, false}, {"ZCUnitID", "转入单位编号", 60, C::Auto, -1, false},
                 {"ZCUnitName", "转入单位名称", 150},         {"Remark", "备注", 150},
                 {"ByDate", "登记日期", 80, C::Date},         {"ByOprName", "操作员", 70}};
    d.actions = {{QStringLiteral("tbOK"), QStringLiteral("转出确认"), [this] { tbOKClick(); }}};
    // the filter stays when the picker ends without a company
    DescribeFilterList(d, {.label = QStringLiteral("单位名称"), .clearOnEmptyOk = false});
    edtPrsName = AddFilterEdit(QStringLiteral("员工姓名"), QStringLiteral("edtPrsName"));
    edtPrsCode2 = AddFilterEdit(QStringLiteral("身份证号"), QStringLiteral("edtPrsCode2"));
    // The cast is unchecked: Panel1 must already have a QVBoxLayout here, which is why the base
    // FormCreate and DescribeFilterList run first.
    auto* layout = static_cast<QVBoxLayout*>(Panel1->layout());
    tvArchOut = NewOutMaterialTree(QStringLiteral("tvArchOut"), Panel1);
    tvArchOut->setMaximumHeight(180);
    layout->addWidget(tvArchOut);
    // the materials of the row clicked, also when it already was the current one
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxGridCellClick(); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { cxGridCellClick(); });
}

void TfrmPrsArchOutConfirm::btnSearchClick()
{
    const SqlFragment q = PendingSql(edtUnitID->text(), edtPrsName->text(), edtPrsCode2->text());
    // The tree still holds materials of a row from the old result, so it is emptied before the
    // query is replaced.
    tvArchOut->clear();
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
}

void TfrmPrsArchOutConfirm::cxGridCellClick()
{
    // A negative row means no current row; the tree is then left empty instead of keeping another
    // person's materials.
    const int row = cxGrid->CurrentRow();
    tvArchOut->clear();
    if (row >= 0 && ADOQuery->Active())
        ShowOutMaterials(tvArchOut, ADOQuery->Value(row, QStringLiteral("ID")).toLongLong());
}

void TfrmPrsArchOutConfirm::tbOKClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // The row is used below without a range check, so the IsEmpty test above has to stay in front
    // of it.
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    // The values are copied out of the row now because the messages need them after ConfirmOut and
    // the closing search replaces the rows.
    const qint64 id = ADOQuery->Value(row, QStringLiteral("ID")).toLongLong();
    const QString prsId = VariantToText(ADOQuery->Value(row, QStringLiteral("PrsID")));
    const QString prsName = VariantToText(ADOQuery->Value(row, QStringLiteral("PrsName")));
    const QString prsCode = VariantToText(ADOQuery->Value(row, QStringLiteral("PrsCode")));
    if (MsgBox(QStringLiteral("确定要将姓名为：") + prsName + QStringLiteral(" 身份证号为：") + prsCode +
                   QStringLiteral(" 的人员转出吗？"),
               QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    switch (ConfirmOut(id, &error)) {
    case TConfirm::Confirmed:
        MsgBox(ConfirmedMessage(prsId), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        break;
    case TConfirm::Stale:
        MsgBox(OutStaleMessage(prsName), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        break;
    case TConfirm::NoUnit:
        MsgBox(QStringLiteral("转入单位不存在，不能确认转出！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        break;
    case TConfirm::Failed:
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    // Reached after success and after refusal alike, since a stale registration also means that
    // the list is out of date. Cancelling the question returns earlier and leaves the list alone.
    btnSearchClick();
}

// The pending registrations with their persons and own materials, one row
// per material; a registration without materials prints once.
void TfrmPrsArchOutConfirm::PrintGrid(int mode)
{
    // Built from the filter edits as they stand now, so the print can differ from the grid if they
    // were changed after the last search.
    const SqlFragment list = PendingSql(edtUnitID->text(), edtPrsName->text(), edtPrsCode2->text());
    QString sql = list.sql;
    // The list becomes a subquery, where some databases reject an order by. "select a from t order
    // by a" is cut to "select a from t"; the match is case-sensitive and must stay the query's
    // tail. The parameters are passed on unchanged, so the part cut off may not contain a
    // placeholder.
    sql.remove(QRegularExpression(QStringLiteral(" order by .*$")));
    TQueryDataSet rows;
    // A registration with three materials gives three rows; the left join keeps one without
    // materials as a single row with a null TypeName.
    rows.SetSQL(QStringLiteral("select x.*,b.Nation,b.Birthday,b.WorkDate,b.HKKind,b.PrsStatus,b.Laborform,c.TypeName from (") +
                    sql +
                    QStringLiteral(") x left join E_UnitPerson b on b.PrsID=x.PrsID "
                                   "left join B_PrsOutArch c on c.ArchOutID=x.ID order by x.ID,c.TypeID"),
                list.params);
    if (!rows.Open())
        return;
    rows.FetchAll();
    // Without a hook nothing is printed. The dataset is a local, so the hook may not keep the
    // pointer after it returns.
    if (PrintReportHook hook = GetPrintReportHook())
        hook(&rows, mode, FReportName);
}
