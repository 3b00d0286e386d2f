#include "archives/windows/prs_arch_out_confirm.h"

#include "archives/logic/arch_out.h"
#include "archives/windows/arch_out_tree.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace archout;

TfrmPrsArchOutConfirm::TfrmPrsArchOutConfirm(QWidget* parent) : TfrmListForm(parent) {}

void TfrmPrsArchOutConfirm::FormCreate()
{
    TfrmListForm::FormCreate();
    using C = TGridColumn;
    TListDescription d;
    d.caption = QStringLiteral("人员档案转出确认");
    d.table = QStringLiteral("B_PrsArchOut");
    d.sql = QStringLiteral("select * from B_PrsArchOut where 1=0");
    d.columns = {{"ID", "序号", 40, C::Auto, -1, false},     {"UnitName", "单位名称", 150},
                 {"PrsCode", "身份证号", 150},                {"PrsID", "个人编号", 70, C::Auto, -1, false},
                 {"PrsName", "姓名", 70},                     {"Sex", "性别", 40},
                 {"ArchCode", "档案号", 80, C::Auto, -1, false}, {"UnitID", "单位编号", 60, C::Auto, -1, false},
                 {"ArchType", "档案性质", 60, C::Auto, -1, false}, {"ZCUnitID", "转入单位编号", 60, C::Auto, -1, false},
                 {"ZCUnitName", "转入单位名称", 150},         {"Remark", "备注", 150},
                 {"ByDate", "登记日期", 80, C::Date},         {"ByOprName", "操作员", 70}};
    d.openOnShow = false;
    d.hide = {QStringLiteral("bbSelect"), QStringLiteral("bbSearch"), QStringLiteral("bbAll"), QStringLiteral("bbAdd"),
              QStringLiteral("bbSub"), QStringLiteral("bbEdit"), QStringLiteral("bbSave"), QStringLiteral("bbDel"),
              QStringLiteral("bbRefresh"), QStringLiteral("bbCopy"), QStringLiteral("bbDetaled"), QStringLiteral("bbAllSelect"),
              QStringLiteral("bbAlldel"), QStringLiteral("bbSaveAs")};
    d.actions = {{QStringLiteral("tbOK"), QStringLiteral("转出确认"), [this] { tbOKClick(); }}};
    Describe(d);
    SetCaption(d.caption);

    auto* bar = new QWidget(Panel1);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), bar);
    edtUnitName->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), bar);
    edtUnitID->hide();
    btnUnitName = NewNamed<QPushButton>(QStringLiteral("btnUnitName"), QStringLiteral("..."), bar);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), bar);
    edtPrsCode2 = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode2"), bar);
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"), bar);
    row->addWidget(new QLabel(QStringLiteral("单位名称"), bar));
    row->addWidget(edtUnitName, 1);
    row->addWidget(btnUnitName);
    row->addWidget(new QLabel(QStringLiteral("员工姓名"), bar));
    row->addWidget(edtPrsName);
    row->addWidget(new QLabel(QStringLiteral("身份证号"), bar));
    row->addWidget(edtPrsCode2);
    row->addWidget(btnSearch);
    row->addStretch();
    auto* layout = static_cast<QVBoxLayout*>(Panel1->layout());
    layout->insertWidget(0, bar);
    tvArchOut = NewOutMaterialTree(QStringLiteral("tvArchOut"), Panel1);
    tvArchOut->setMaximumHeight(180);
    layout->addWidget(tvArchOut);
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnUnitName, &QPushButton::clicked, this, [this] { btnUnitNameClick(); });
    connect(edtUnitName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID->clear();
    });
    // the materials of the row clicked, also when it already was the current one
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxGridCellClick(); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { cxGridCellClick(); });
}

void TfrmPrsArchOutConfirm::FormShow()
{
    TfrmListForm::FormShow();
    btnSearchClick();
}

void TfrmPrsArchOutConfirm::btnSearchClick()
{
    const SqlFragment q = PendingSql(edtUnitID->text(), edtPrsName->text(), edtPrsCode2->text());
    tvArchOut->clear();
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
}

void TfrmPrsArchOutConfirm::btnUnitNameClick()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    if (ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow()) {
        edtUnitID->setText(dlg->UnitID());
        edtUnitName->setText(dlg->UnitName());
    }
    delete dlg;
}

void TfrmPrsArchOutConfirm::cxGridCellClick()
{
    const int row = cxGrid->CurrentRow();
    tvArchOut->clear();
    if (row >= 0 && ADOQuery->Active())
        ShowOutMaterials(tvArchOut, ADOQuery->Value(row, QStringLiteral("ID")).toLongLong());
}

void TfrmPrsArchOutConfirm::tbOKClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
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
    btnSearchClick();
}

// The pending registrations with their persons and own materials, one row
// per material; a registration without materials prints once.
void TfrmPrsArchOutConfirm::PrintGrid(int mode)
{
    const SqlFragment list = PendingSql(edtUnitID->text(), edtPrsName->text(), edtPrsCode2->text());
    QString sql = list.sql;
    sql.remove(QRegularExpression(QStringLiteral(" order by .*$")));
    TQueryDataSet rows;
    rows.SetSQL(QStringLiteral("select x.*,b.Nation,b.Birthday,b.WorkDate,b.HKKind,b.PrsStatus,b.Laborform,c.TypeName from (") +
                    sql +
                    QStringLiteral(") x left join E_UnitPerson b on b.PrsID=x.PrsID "
                                   "left join B_PrsOutArch c on c.ArchOutID=x.ID order by x.ID,c.TypeID"),
                list.params);
    if (!rows.Open())
        return;
    rows.FetchAll();
    if (PrintReportHook hook = GetPrintReportHook())
        hook(&rows, mode, FReportName);
}
