#pragma once
#include "foundation/import_outcome.h"
#include "clients/windows/import_sheet.h"
#include "forms/sheets/sheet_import.h"

#include <functional>

class QWidget;

// Pieces the spreadsheet import windows of the clients wing share.
namespace dataimport {

// Runs an import under a progress dialog whose 取消 cancels it (the whole
// run is then undone). The dialog blocks the other windows while the run's
// transaction is open.
Outcome RunWithProgress(QWidget* parent, const std::function<Outcome(const Progress&)>& run);
// The same dialog around a run with an outcome of its own.
void RunUnderProgress(QWidget* parent, const std::function<void(const Progress&)>& run);

// Shows a run's outcome: a refusal as a warning, an undone run as an error,
// otherwise the closing message. True when the run was stored.
bool ShowOutcome(const Outcome& out);

}  // namespace dataimport
