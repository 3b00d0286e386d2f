#pragma once
#include "foundation/import_outcome.h"
#include "clients/windows/import_sheet.h"
#include "forms/sheets/sheet_import.h"

#include <functional>

class QWidget;

// Pieces the spreadsheet import windows of the clients wing share.
namespace dataimport {

// Runs an import under the progress dialog of RunUnderProgressDialog, whose
// 取消 cancels it (the whole run is then undone); the clerk's input reaches
// no other window while the run's transaction is open.
Outcome RunWithProgress(QWidget* parent, const std::function<Outcome(const Progress&)>& run);

// Shows a run's outcome: a refusal as a warning, an undone run as an error,
// otherwise the closing message. True when the run was stored.
bool ShowOutcome(const Outcome& out);

}  // namespace dataimport
