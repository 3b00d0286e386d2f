/*
 * Lists the rows of D_ExcelPara and opens a dialog to add or change one. FormCreate describes the
 * list's query, columns and hidden buttons to the base form. Both click handlers open the same
 * dialog class and hook AfterSave to the list's refresh, and an edit first loads the chosen row
 * into the dialog's fields.
 */
#include "system/windows/excel_para.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"


// ---- TfrmExcelParaSet ------------------------------------------------------------------

TfrmExcelParaSet::TfrmExcelParaSet(QWidget* parent) : TfrmListForm(parent) {}

void TfrmExcelParaSet::FormCreate()
{
    // The base form is set up first; Describe then applies the finished description, so it has to
    // stay last.
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("Excel参数设置");
    d.table = QStringLiteral("D_ExcelPara");
    d.key = QStringLiteral("ID");
    // Selecting every column brings ID along although the grid does not show it; the edit dialog
    // needs it to know which row to update.
    d.sql = QStringLiteral("select * from D_ExcelPara");
    d.columns = {{QStringLiteral("paratitle"), QStringLiteral("标题"), 150},
                 {QStringLiteral("paragroup"), QStringLiteral("分类"), 100},
                 {QStringLiteral("paratype"), QStringLiteral("参数类型"), 70},
                 {QStringLiteral("paraname"), QStringLiteral("参数名称"), 120},
                 {QStringLiteral("paravalue"), QStringLiteral("参数值"), 300}};
    d.hide = {QStringLiteral("bbDel"), QStringLiteral("bbPrint"), QStringLiteral("bbFind"),
              QStringLiteral("bbSetCol"), QStringLiteral("bbRefresh"), QStringLiteral("bbSaveAs")};
    Describe(d);
}

void TfrmExcelParaSet::bbAddClick()
{
    auto* dlg = NewForm<TfrmExcelParaMainten>(this);
    // Must be set before ExecDialog, which runs the dialog, so that a save made in it refreshes
    // the list.
    dlg->AfterSave = [this] { bbRefreshClick(); };
    dlg->SetCaption(QStringLiteral("Excel参数设置"));
    ExecDialog(dlg);
    delete dlg;
}

void TfrmExcelParaSet::bbEditClick()
{
    TfrmListForm::bbEditClick();
    // Uses the grid's current row or, failing that, the first. A negative result means there is no
    // row to edit, and the handler leaves before a dialog is created.
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    if (!ADOQuery->Active() || row < 0)
        return;
    auto* dlg = NewForm<TfrmExcelParaMainten>(this);
    dlg->AfterSave = [this] { bbRefreshClick(); };
    dlg->SetCaption(QStringLiteral("修改"));
    dlg->Fields()->LoadRow(ADOQuery, row);
    ExecDialog(dlg);
    delete dlg;
}

// ---- TfrmExcelParaMainten ----------------------------------------------------------------

TfrmExcelParaMainten::TfrmExcelParaMainten(QWidget* parent) : TfrmMaintenForm(parent)
{
    using K = TEditorKind;
    // Type and title are required and bring their own messages; group, name and value may stay
    // empty. ID has the Key kind, unlike the fields the operator types into.
    DescribeFields({.table = "D_ExcelPara",
                    .fields = {{.column = "paratype", .control = "cmbParaType", .kind = K::Combo, .caption = "参数类型：",
                                .items = {"变量", "常量"}, .required = true, .message = "参数类型不可为空！"},
                               {.column = "paratitle", .control = "edtParaTitle", .caption = "标题名称：", .required = true,
                                .message = "标题名称不可为空！"},
                               {"paragroup", "edtParaGroup", K::Line, "分    类："},
                               {"paraname", "edtParaName", K::Line, "参数名称："},
                               {"paravalue", "edtParaValue", K::Memo, "参 数 值："},
                               {"ID", "edtID", K::Key}},
                    .insertFailed = "增加失败！",
                    .updateFailed = "更新失败！"});
}
