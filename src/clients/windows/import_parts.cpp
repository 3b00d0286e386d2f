#include "clients/windows/import_parts.h"

#include "forms/base/form_seams.h"
#include "forms/base/step_run.h"
#include "foundation/sql_helpers.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"
#include "platform/spreadsheet/spreadsheet.h"

namespace dataimport {

Outcome RunWithProgress(QWidget* parent, const std::function<Outcome(const Progress&)>& run)
{
    Outcome out;
    RunUnderProgressDialog(parent, [&](const Progress& progress) { out = run(progress); });
    return out;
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
