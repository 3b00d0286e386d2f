/*
 * Lists the rows of D_Service and lets a clerk add, change or delete one. The list form describes
 * its grid once and opens the same dialog for adding and changing, with AfterSave set so that a
 * successful save refreshes the list behind it. The dialog builds its editors from a field table,
 * gathers their values into a ServiceTypeInput and leaves the storing to servicetype. An empty
 * edtid means a new type, so the key has to be loaded before a change.
 */
#include "accounts/windows/service_type_set.h"

#include "accounts/logic/service_types.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TfrmServiceTypeSet::TfrmServiceTypeSet(QWidget* parent) : TfrmListForm(parent) {}

void TfrmServiceTypeSet::FormCreate()
{
    TfrmListForm::FormCreate();
    using C = TGridColumn;
    TListDescription d;
    d.caption = QStringLiteral("服务类型设置");
    d.table = QStringLiteral("D_Service");
    d.sql = QStringLiteral("select * from D_Service order by ServiceID");
    d.columns = {{"ServiceID", "类型编号", 70},
                 {"ServiceName", "类型名称", 120},
                 {"Standard", "收费标准", 80, C::Money},
                 {"Unit", "计量单位", 60},
                 {"BoolCycle", "周期收费", 60, C::Check},
                 {"BoolMust", "是否必交", 60, C::Check},
                 {"BoolAgent", "是否代收", 60, C::Check},
                 {"BoolNeedUp", "是否上缴", 60, C::Check},
                 {"InvoiceType", "发票类型", 70},
                 {"ServiceMode", "服务模式", 80},
                 {"ServiceType", "所属分类", 100}};
    d.summaries = {{QStringLiteral("ServiceID"), TGridSummary::Count}};
    d.hide = {QStringLiteral("bbFind"), QStringLiteral("bbSetCol"), QStringLiteral("bbSaveAs")};
    Describe(d);
}

void TfrmServiceTypeSet::bbAddClick()
{
    // edtid stays empty here, so bbSaveClick treats the entry as new and keeps the dialog open;
    // the list is refreshed after each stored type, not just once at closing.
    auto* dlg = NewForm<TfrmServiceTypeSetMainten>(this);
    dlg->AfterSave = [this] { bbRefreshClick(); };
    dlg->SetCaption(QStringLiteral("添加"));
    ExecDialog(dlg);
    delete dlg;
}

void TfrmServiceTypeSet::bbEditClick()
{
    const int row = cxGrid->CurrentRow();
    // Without an open query or a current row there is nothing to load, and the click does nothing.
    if (!ADOQuery->Active() || row < 0)
        return;
    auto* dlg = NewForm<TfrmServiceTypeSetMainten>(this);
    dlg->AfterSave = [this] { bbRefreshClick(); };
    dlg->SetCaption(QStringLiteral("修改"));
    // Fills the editors from the row, edtid included; that key makes the save a change and lets
    // the dialog close afterwards.
    dlg->Fields()->LoadRow(ADOQuery, row);
    ExecDialog(dlg);
    delete dlg;
}

void TfrmServiceTypeSet::bbDelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // A refusal comes back as a message, and the list is then left as it was.
    const auto out = servicetype::DeleteServiceType(CurrentKey());
    if (!out.ok) {
        MsgBox(out.message, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The index is read before Requery and set again after it: deleting index 2 of five rows
    // selects the row that moved up to 2. After deleting the last one, index 4 no longer exists,
    // and the EnsureRow test keeps it from being selected.
    const int row = cxGrid->CurrentRow();
    ADOQuery->Requery();
    if (row >= 0 && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
}

TfrmServiceTypeSetMainten::TfrmServiceTypeSetMainten(QWidget* parent) : TfrmMaintenForm(parent)
{
    using namespace fd;
    // The control names are the keys bbSaveClick looks up. Rename one in both places, or the
    // lookup finds no editor and the value is passed on as empty or unticked.
    DescribeFields({.table = "D_Service",
                    .fields = {Text("ServiceName", "edtServiceName", "服务类型："),
                               {.column = "Standard", .control = "edtStandard", .kind = TEditorKind::Money,
                                .caption = "收费标准：", .suffix = "元"},
                               Text("Unit", "edtUnit", "计量单位："),
                               Flag("BoolCycle", "chkCycle", "周期性收费："),
                               Flag("BoolMust", "chkMust", "是否必交："),
                               Flag("BoolAgent", "chkAgent", "是否代收："),
                               Flag("BoolNeedUp", "chkNeedUp", "是否上缴："),
                               Pick("InvoiceType", "cmbInvoiceType", "发票类型：", servicetype::InvoiceTypes()),
                               Pick("ServiceMode", "cmbServiceMode", "服务模式：", servicetype::ServiceModes()),
                               Text("ServiceType", "edtServiceType", "所属分类："),
                               {"ID", "edtid", TEditorKind::Key}}});
}

void TfrmServiceTypeSetMainten::bbSaveClick()
{
    auto text = [this](const char* name) {
        auto* e = Editor<QLineEdit>(QString::fromLatin1(name));
        return e ? e->text() : QString();
    };
    auto ticked = [this](const char* name) {
        auto* c = Editor<QCheckBox>(QString::fromLatin1(name));
        return c && c->isChecked();
    };
    auto pick = [this](const char* name) {
        auto* c = Editor<QComboBox>(QString::fromLatin1(name));
        return c ? c->currentText() : QString();
    };
    servicetype::ServiceTypeInput in;
    in.id = text("edtid");
    in.name = text("edtServiceName");
    in.standard = text("edtStandard");
    in.unit = text("edtUnit");
    in.cycle = ticked("chkCycle");
    in.must = ticked("chkMust");
    in.agent = ticked("chkAgent");
    in.needUp = ticked("chkNeedUp");
    in.invoiceType = pick("cmbInvoiceType");
    in.serviceMode = pick("cmbServiceMode");
    in.serviceType = text("edtServiceType");
    const auto out = servicetype::SaveServiceType(in);
    if (!out.ok) {
        // A failure without a message keeps the dialog open silently, with everything typed still
        // in place.
        if (!out.message.isEmpty())
            MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfterSave)
        AfterSave();
    if (!in.id.trimmed().isEmpty()) {
        accept();
        return;
    }
    // Unit, ticks, picks and category keep their values, so a series of similar types needs only a
    // new name and standard.
    Editor<QLineEdit>(QStringLiteral("edtServiceName"))->clear();
    Editor<QLineEdit>(QStringLiteral("edtStandard"))->clear();
}
