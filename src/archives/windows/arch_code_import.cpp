/*
 * Imports archive numbers from a sheet: the constructor describes the form with the headings of
 * archmaint, and the save click passes archmaint::ImportArchCodes to RunImport and shows what came
 * of it.
 */
#include "archives/windows/arch_code_import.h"

#include "archives/logic/arch_maintenance.h"
#include "foundation/message_box.h"

TfrmImportArchCodeExcel::TfrmImportArchCodeExcel(QWidget* parent) : TfrmBookImport(parent)
{
    DescribeBookImport({.caption = QStringLiteral("人员档案号导入"),
                        .pageCaption = QStringLiteral("选择Excel文件"),
                        .pathCaption = QStringLiteral("选择Excel(.XLS)文件："),
                        .note = QStringLiteral("注意：第一条人员数据在Excel第二行"),
                        .loadedMessage = QStringLiteral("加载成功！"),
                        .headings = archmaint::ImportHeadings()});
}

void TfrmImportArchCodeExcel::bbSaveClick()
{
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const dataimport::Outcome out = RunImport(archmaint::ImportArchCodes);
    // A failure text rules out the success message, so the clerk sees either the error or the
    // result.
    if (!out.failure.isEmpty()) {
        MsgBox(out.failure, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}
