/*
 * Imports fees from a chosen sheet file into the rows set through SetTarget, which the caller has
 * to call before 导入. The constructor describes the form to the base and takes over its path
 * widgets. bbSaveClick checks the path, asks, runs ImportFees inside RunImport and reports the
 * outcome.
 */
#include "insurance_month/windows/insure_month_fee_import.h"

#include "foundation/message_box.h"

#include <QLineEdit>

TfrmInsureMonthFeeImport::TfrmInsureMonthFeeImport(QWidget* parent) : TfrmBookImport(parent)
{
    DescribeBookImport({.caption = QStringLiteral("保险月费用导入"),
                        .pathCaption = QStringLiteral("文件路径："),
                        .pathName = QStringLiteral("edtPath"),
                        .pathButtonCaption = QStringLiteral("浏览"),
                        .note = QStringLiteral("此导入格式就是月费用录入的导出格式")});
    edtPath = edit_path;
    edtPathButton = edit_pathButton;
}

void TfrmInsureMonthFeeImport::bbSaveClick()
{
    if (edtPath->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择导入文件!"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确认要导入保险数据吗"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const dataimport::Outcome out = RunImport([this](const dataimport::SheetCells& cells, const dataimport::Progress& progress) {
        return monthstat::ImportFees(m_target, cells, progress);
    });
    // A refusal or a failure leaves the dialog open for another try; only an import without either
    // reaches Close().
    if (!out.refusal.isEmpty()) {
        MsgBox(out.refusal, kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!out.failure.isEmpty()) {
        MsgBox(out.failure, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(out.message, kHint, MB_OK);
    Close();
}
