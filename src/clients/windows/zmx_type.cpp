/*
 * Maintains certificate letter templates on two pages: one takes a new template field by field,
 * the other lists d_zmxtype in an editable grid. New and deleted templates go through the letters
 * functions, while changes to existing ones are held in the grid until its own save writes them.
 * The constructor prepares the query and FormShow opens it. After a successful add or delete the
 * query is read again, so both handlers settle the grid's held edits first.
 */
#include "clients/windows/zmx_type.h"

#include "clients/logic/letters.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace letters;

TfrmZMXType::TfrmZMXType(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("证明信维护"));
    bbDel->setVisible(true);
    bbEditSave = AddToolItem(dxBarManager1, QStringLiteral("bbEditSave"), QStringLiteral("修改保存"), true,
                             [this] { bbEditSaveClick(); });
    // AddToolItem appends, which would leave the item after 退出. Taking it off the bar does not
    // delete it, as the window owns the action, so it can go back in before bbExit.
    dxBarManager1->removeAction(bbEditSave);
    dxBarManager1->insertAction(bbExit, bbEditSave);

    cxPageControl1->setTabText(0, QStringLiteral("证明信录入"));
    auto* form = new QFormLayout(cxTabSheet2);
    edtTypeName = NewNamed<QLineEdit>(QStringLiteral("edtTypeName"), cxTabSheet2);
    edtTitle = NewNamed<QLineEdit>(QStringLiteral("edtTitle"), cxTabSheet2);
    edtNr2 = NewNamed<QPlainTextEdit>(QStringLiteral("edtNr2"), cxTabSheet2);
    edtNr1 = NewNamed<QLineEdit>(QStringLiteral("edtNr1"), cxTabSheet2);
    edtNr3 = NewNamed<QLineEdit>(QStringLiteral("edtNr3"), cxTabSheet2);
    edtDW = NewNamed<QLineEdit>(QStringLiteral("edtDW"), cxTabSheet2);
    form->addRow(QStringLiteral("证明信名称："), edtTypeName);
    form->addRow(QStringLiteral("证明信标题："), edtTitle);
    form->addRow(QStringLiteral("证明信内容："), edtNr2);
    form->addRow(QStringLiteral("证明信内容头："), edtNr1);
    form->addRow(QStringLiteral("证明信内容尾："), edtNr3);
    form->addRow(QStringLiteral("底部单位："), edtDW);

    cxTabSheet1 = NewNamed<QWidget>(QStringLiteral("cxTabSheet1"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("证明信浏览"));
    auto* lay = new QVBoxLayout(cxTabSheet1);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet1);
    lay->addWidget(cxGrid);
    // ID gets no grid column but must stay in the select: the edit target and bbDelClick both
    // identify a row by it.
    ADOQuery->SetSQL(QStringLiteral("select ID,TypeName,Title,Nr2,Nr1,Nr3,DW from d_zmxtype order by ID"));
    cxGrid->SetDataSet(ADOQuery);
    auto typed = [](const char* field, const char* caption, int width) {
        TGridColumn c{QString::fromLatin1(field), QString::fromUtf8(caption), width, TGridColumn::Text};
        c.edit = TGridColumn::Typed;
        return c;
    };
    cxGrid->SetColumns({typed("TypeName", "证明信名称", 120), typed("Title", "标题", 120), typed("Nr2", "内容", 260),
                        typed("Nr1", "内容头", 120), typed("Nr3", "内容尾", 120), typed("DW", "单位", 120)});
    cxGrid->SetEditTarget(QStringLiteral("d_zmxtype"), QStringLiteral("ID"), TEditWrite::OnSave);
}

void TfrmZMXType::FormShow()
{
    TfrmMaintenForm::FormShow();
    ADOQuery->Open();
}

void TfrmZMXType::bbSaveClick()
{
    // the list is read again afterwards: what is typed in it is asked about first
    if (!cxGrid->SettleEdits())
        return;
    QString error;
    // Filled by position in the order Nr1, Nr2, Nr3, although the form shows Nr2 first.
    const TLetterTemplate t{edtTypeName->text(), edtTitle->text(), edtNr1->text(),
                            edtNr2->toPlainText(), edtNr3->text(), edtDW->text()};
    if (!AddLetterTemplate(t, &error)) {
        MsgBox(error, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ADOQuery->Requery();
    MsgBox(QStringLiteral("保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    // Content, head, tail and unit stay filled for the next template. After a failed add nothing
    // is emptied, so the input can be corrected and saved again.
    edtTypeName->clear();
    edtTitle->clear();
    edtTypeName->setFocus();
}

void TfrmZMXType::bbDelClick()
{
    const int row = cxGrid->CurrentRow();
    if (row < 0)
        return;
    if (!cxGrid->SettleEdits())
        return;
    QString error;
    if (!DeleteLetterTemplate(ADOQuery->Value(row, QStringLiteral("ID")), &error)) {
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    ADOQuery->Requery();
}

void TfrmZMXType::bbEditSaveClick()
{
    // From the toolbar, ToolHandler has already taken up the cell still being typed, so it is
    // saved too.
    cxGrid->SaveEdits();
}
