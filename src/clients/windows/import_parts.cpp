#include "clients/windows/import_parts.h"

#include "forms/base/form_seams.h"
#include "foundation/sql_helpers.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace dataimport {

Outcome RunWithProgress(QWidget* parent, const std::function<Outcome(const Progress&)>& run)
{
    Outcome out;
    RunUnderProgress(parent, [&](const Progress& progress) { out = run(progress); });
    return out;
}

void RunUnderProgress(QWidget* parent, const std::function<void(const Progress&)>& run)
{
    QProgressDialog dlg(QStringLiteral("正在导入数据，请稍候……"), QStringLiteral("取消"), 0, 1, parent);
    dlg.setObjectName(QStringLiteral("ImportProgress"));
    dlg.setWindowTitle(QStringLiteral("提示"));
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.setAutoReset(false);
    dlg.setAutoClose(false);
    dlg.setMinimumDuration(800);
    const Progress progress = [&dlg](int row, int last) {
        if (dlg.maximum() != last)
            dlg.setMaximum(last);
        dlg.setValue(row);
        QCoreApplication::processEvents();
        return !dlg.wasCanceled();
    };
    run(progress);
    dlg.close();
}

bool ShowOutcome(const Outcome& out)
{
    if (!out.refusal.isEmpty()) {
        MsgBox(out.refusal, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!out.failure.isEmpty()) {
        MsgBox(out.failure, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return false;
    }
    MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    return true;
}

}  // namespace dataimport
