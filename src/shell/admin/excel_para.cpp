/*
 * Lists the Excel parameters kept in D_ExcelPara and edits them in a dialog. The list window fills
 * the dialog's controls, the dialog collects them into a TExcelParaInput, and SaveExcelPara checks
 * and writes it. An empty ID means a new record throughout. The result code tells the dialog which
 * message to show, which control to focus and whether to refresh the list and close.
 */
#include "shell/admin/excel_para.h"

#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "foundation/sql_helpers.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

TExcelParaSaveResult SaveExcelPara(const TExcelParaInput& in)
{
    // Trimming serves only the test; the values are stored as typed, so a title of blanks is
    // refused but \" A \" keeps its blanks. Type is checked before title, so with both missing the
    // type is reported. Group, name and value may be empty.
    if (in.ParaType.trimmed().isEmpty())
        return TExcelParaSaveResult::MissingType;
    if (in.ParaTitle.trimmed().isEmpty())
        return TExcelParaSaveResult::MissingTitle;
    bool ok;
    if (!in.ID.isEmpty()) {
        bool numeric = false;
        const qlonglong id = in.ID.trimmed().toLongLong(&numeric);
        // A text that is no number never reaches the database: \"12\" updates record 12, while
        // \"12a\" leaves numeric false, skips the statement and ends as Failed.
        ok = numeric
             && ExecSQLCmd(QStringLiteral("update D_ExcelPara set paratitle=?,paragroup=?,paratype=?,paraname=?,"
                                          "paravalue=? where id=?"),
                           {in.ParaTitle, in.ParaGroup, in.ParaType, in.ParaName, in.ParaValue, id});
    } else {
        ok = ExecSQLCmd(QStringLiteral("insert into D_ExcelPara (paratitle,paragroup,paratype,paraname,paravalue) "
                                       "values (?,?,?,?,?)"),
                        {in.ParaTitle, in.ParaGroup, in.ParaType, in.ParaName, in.ParaValue});
    }
    return ok ? TExcelParaSaveResult::Saved : TExcelParaSaveResult::Failed;
}

// ---- TfrmExcelParaSet ------------------------------------------------------------------

TfrmExcelParaSet::TfrmExcelParaSet(QWidget* parent) : TfrmListForm(parent) {}

void TfrmExcelParaSet::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("Excel参数设置");
    d.table = QStringLiteral("D_ExcelPara");
    d.key = QStringLiteral("ID");
    d.sql = QStringLiteral("select * from D_ExcelPara");
    d.columns = {{QStringLiteral("paratitle"), QStringLiteral("标题"), 150},
                 {QStringLiteral("paragroup"), QStringLiteral("分类"), 100},
                 {QStringLiteral("paratype"), QStringLiteral("参数类型"), 70},
                 {QStringLiteral("paraname"), QStringLiteral("参数名称"), 120},
                 {QStringLiteral("paravalue"), QStringLiteral("参数值"), 300}};
    // Hiding the refresh button removes it only for the user; the dialog still calls
    // bbRefreshClick after a save.
    d.hide = {QStringLiteral("bbDel"), QStringLiteral("bbPrint"), QStringLiteral("bbFind"),
              QStringLiteral("bbSetCol"), QStringLiteral("bbRefresh"), QStringLiteral("bbSaveAs")};
    Describe(d);
}

void TfrmExcelParaSet::bbAddClick()
{
    auto* dlg = NewForm<TfrmExcelParaMainten>(this);
    dlg->FList = this;
    dlg->SetCaption(QStringLiteral("Excel参数设置"));
    // The empty ID makes SaveExcelPara insert a record.
    dlg->edtID->clear();
    ExecDialog(dlg);
    // The dialog is a child of this window and would otherwise live as long as it does, one more
    // for each click.
    delete dlg;
}

void TfrmExcelParaSet::bbEditClick()
{
    TfrmListForm::bbEditClick();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // Without a current row the first one is taken, and EnsureRow must confirm it before its
    // values are read.
    const int row = cxGrid->CurrentRow() >= 0 ? cxGrid->CurrentRow() : 0;
    if (!ADOQuery->EnsureRow(row))
        return;
    auto value = [&](const char* field) { return VariantToText(ADOQuery->Value(row, QLatin1String(field))); };
    auto* dlg = NewForm<TfrmExcelParaMainten>(this);
    dlg->FList = this;
    dlg->SetCaption(QStringLiteral("修改"));
    // Carries the key to the save, where it selects the update and its where clause.
    dlg->edtID->setText(value("ID"));
    dlg->edtParaTitle->setText(value("Paratitle"));
    // findText gives -1 for a stored type that is not on the list, and index -1 leaves the box
    // without a choice. Saving then stops with the message about the missing type until the user
    // picks one.
    dlg->cmbParaType->setCurrentIndex(dlg->cmbParaType->findText(value("paratype")));
    dlg->edtParaGroup->setText(value("Paragroup"));
    dlg->edtParaName->setText(value("Paraname"));
    dlg->edtParaValue->setPlainText(value("paravalue"));
    ExecDialog(dlg);
    delete dlg;
}

// ---- TfrmExcelParaMainten ----------------------------------------------------------------

TfrmExcelParaMainten::TfrmExcelParaMainten(QWidget* parent) : TfrmMaintenForm(parent)
{
    // With the tab bar hidden the user sees a plain form; all the entries sit on cxTabSheet2.
    cxPageControl1->tabBar()->hide();
    auto* form = new QFormLayout(cxTabSheet2);
    cmbParaType = new QComboBox(cxTabSheet2);
    cmbParaType->setObjectName(QStringLiteral("cmbParaType"));
    cmbParaType->setEditable(false);   // only a listed type can be chosen
    cmbParaType->addItems({QStringLiteral("变量"), QStringLiteral("常量")});
    // Filling an empty combo box selects its first item. Going back to -1 makes the user choose,
    // where a new parameter would otherwise pass as 变量 unnoticed.
    cmbParaType->setCurrentIndex(-1);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(cxTabSheet2);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtParaTitle = edit("edtParaTitle");
    edtParaGroup = edit("edtParaGroup");
    edtParaName = edit("edtParaName");
    edtParaValue = new QPlainTextEdit(cxTabSheet2);
    edtParaValue->setObjectName(QStringLiteral("edtParaValue"));
    edtID = edit("edtID");
    // The ID entry is also left out of the form layout below; it only holds the key between
    // opening and saving.
    edtID->hide();
    form->addRow(QStringLiteral("参数类型："), cmbParaType);
    form->addRow(QStringLiteral("标题名称："), edtParaTitle);
    form->addRow(QStringLiteral("分    类："), edtParaGroup);
    form->addRow(QStringLiteral("参数名称："), edtParaName);
    form->addRow(QStringLiteral("参 数 值："), edtParaValue);
}

void TfrmExcelParaMainten::bbSaveClick()
{
    TExcelParaInput in;
    in.ID = edtID->text();
    in.ParaTitle = edtParaTitle->text();
    in.ParaGroup = edtParaGroup->text();
    // Gives an empty text while nothing is selected, which SaveExcelPara reports as a missing
    // type.
    in.ParaType = cmbParaType->currentText();
    in.ParaName = edtParaName->text();
    in.ParaValue = edtParaValue->toPlainText();
    switch (SaveExcelPara(in)) {
    case TExcelParaSaveResult::MissingType:
        MsgBox(QStringLiteral("参数类型不可为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        cmbParaType->setFocus();
        return;
    case TExcelParaSaveResult::MissingTitle:
        MsgBox(QStringLiteral("标题名称不可为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        edtParaTitle->setFocus();
        return;
    case TExcelParaSaveResult::Failed:
        // The same test on the ID that chose between insert and update picks the wording. The
        // dialog stays open with its contents, so the user can try again.
        MsgBox(in.ID.isEmpty() ? QStringLiteral("增加失败！") : QStringLiteral("更新失败！"), QStringLiteral("提示"),
               MB_OK | MB_ICONINFORMATION);
        return;
    case TExcelParaSaveResult::Saved:
        // The list is refreshed before the dialog closes, if one was set. The dialog closes after
        // an addition as well as after a change, so each new parameter needs its own click on add.
        if (FList)
            FList->bbRefreshClick();
        accept();
        return;
    }
}
