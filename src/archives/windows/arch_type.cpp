/*
 * Sets up an editable grid over D_Arch_Type and the append action beside it. An edited row is
 * written when it is left: the row guard hands its cells to archtypes::SaveTypeCells and passes
 * back the refusal text. Appending settles held edits first, inserts through
 * archtypes::AddTopLevelType, then reads the rows again and moves to the new one.
 */
#include "archives/windows/arch_type.h"
#include "forms/grid/grid_row_guard.h"

#include "archives/logic/arch_types.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

TfrmArchType::TfrmArchType(QWidget* parent) : TfrmListForm(parent) {}

void TfrmArchType::FormCreate()
{
    TfrmListForm::FormCreate();
    auto typed = [](const char* field, const char* caption, int width) {
        TGridColumn c{QString::fromLatin1(field), QString::fromUtf8(caption), width, TGridColumn::Text};
        c.edit = TGridColumn::Typed;
        return c;
    };
    Describe({.caption = QStringLiteral("材料名称设置"),
              .table = QStringLiteral("D_Arch_Type"),
              .key = QStringLiteral("ID"),
              .sql = QStringLiteral("select ID,TypeID,TypeName,orderID,SuperTypeID from D_Arch_Type order by ID"),
              .columns = {typed("TypeID", "类型编号", 100), typed("TypeName", "类型名称", 220), typed("orderID", "排序编号", 80),
                          {QStringLiteral("SuperTypeID"), QStringLiteral("上级ID"), 80, TGridColumn::Auto, -1, false}},
              .show = {QStringLiteral("bbSave"), QStringLiteral("bbDel"), QStringLiteral("bbPrint"), QStringLiteral("bbFind"),
                       QStringLiteral("bbSetCol"), QStringLiteral("bbRefresh"), QStringLiteral("bbSaveAs")},
              .hide = {QStringLiteral("bbEdit"), QStringLiteral("bbSearch"), QStringLiteral("bbAdd"), QStringLiteral("bbSelect")},
              .actions = {{QStringLiteral("bbAppend"), QStringLiteral("追加"), [this] { bbAppendClick(); }}},
              .editWrite = TEditWrite::OnRowLeave});
    bbAppend = ToolItem(QStringLiteral("bbAppend"));
    // a refusal is shown by the grid once its write is over, as a hint
    cxGrid->SetRefusalBox(kHint, MB_ICONINFORMATION);
    // An empty string tells the guard the row was written. A failure with no message of its own
    // therefore gets a general text, as a blank one would pass for success.
    new TGridRowGuard(cxGrid, [](const QString& key, const QHash<QString, QString>& fields) {
        QString message;
        if (archtypes::SaveTypeCells(key.toLongLong(), fields, &message))
            return QString();
        return message.isEmpty() ? QStringLiteral("保存失败，本次操作未做任何修改！") : message;
    });
}

void TfrmArchType::bbAppendClick()
{
    // Held cells are written before the rows are read again below; if that write is refused, no
    // type is added.
    if (cxGrid->HasHeldEdits() && !cxGrid->SaveEdits())
        return;
    QString error;
    const qint64 id = archtypes::AddTopLevelType(&error);
    if (id <= 0) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    ADOQuery->Requery();
    // The new row is found by its ID, not its position; a negative result leaves the current row
    // alone.
    const int row = ADOQuery->Locate(QStringLiteral("ID"), id);
    if (row >= 0)
        cxGrid->SetCurrentRow(row);
}
