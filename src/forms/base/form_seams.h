#pragma once
#include <QString>
#include <functional>
#include <type_traits>

class QAbstractItemModel;
class QDialog;
class QWidget;

// Seams of the window layer: every modal dialog and file prompt of the form
// framework runs through these, so that windows run headless in tests.

// Runs a modal dialog and returns its result (QDialog::Accepted / Rejected).
// A test installs a runner that drives the dialog's widgets and returns.
using DialogRunner = std::function<int(QDialog* dialog)>;
int ExecDialog(QDialog* dialog);
void SetDialogRunner(DialogRunner runner);
DialogRunner GetDialogRunner();

// Every file dialog of the program is made here: Qt's own dialog (the
// desktop's dialogs guess file kinds by reading them) with an icon and type
// provider that goes by the file name only. Opening and closing a database
// file in this process would drop SQLite's locks on it.
class QFileDialog;
QFileDialog* NewFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& qtFilter);
// A modal open (save false) or save prompt through such a dialog; empty
// when cancelled. `qtFilter` is in Qt's form ("text (*.ext);;...").
QString RunFileDialog(QWidget* parent, bool save, const QString& caption, const QString& directory,
                      const QString& qtFilter, QString* selectedFilter = nullptr);

// The save-file and open-file prompts. `filter` uses the "text|*.ext" form
// the windows use for their filters (several pairs joined by "|"). An empty result
// means the user cancelled.
// The save dialog opens in the folder last used for a file of the same
// filter (the user's home folder the first time), with the proposed name
// filled in (save_prompt.h); a file saved there makes its folder the last used.
using FileNamePrompt = std::function<QString(QWidget* parent, const QString& filter)>;
QString PromptSaveFileName(QWidget* parent, const QString& filter);
QString PromptOpenFileName(QWidget* parent, const QString& filter);
void SetOpenFileNamePrompt(FileNamePrompt prompt);
// A test's save prompt gets the proposed name too (empty when none).
using SaveNamePrompt = std::function<QString(QWidget* parent, const QString& filter, const QString& proposedName)>;
void SetSaveFileNamePrompt(SaveNamePrompt prompt);
// A save prompt that does not look at the proposed name.
template <class F>
    requires(std::is_invocable_r_v<QString, F, QWidget*, const QString&>
             && !std::is_invocable_v<F, QWidget*, const QString&, const QString&>)
void SetSaveFileNamePrompt(F prompt)
{
    SetSaveFileNamePrompt(SaveNamePrompt(
        [prompt = std::move(prompt)](QWidget* parent, const QString& filter, const QString&) { return prompt(parent, filter); }));
}

// ---- printing ----
// The report layer installs these. `data` is a list's dataset: its columns
// are the query's fields (headerData(Qt::UserRole) = field name), its rows
// in the order shown (sorted and filtered); rows not read yet are read with
// canFetchMore/fetchMore.
//
// The generic print window: mode 1 preview, 2 print, 3 design and store the
// layout, 4 design a new layout.
using PrintReportHook = std::function<void(QAbstractItemModel* data, int mode, const QString& reportName)>;
void SetPrintReportHook(PrintReportHook hook);
PrintReportHook GetPrintReportHook();
// The query windows' grid report: mode 0 print button (no checks), 1 preview,
// 3 design and store the layout.
using GridReportHook = std::function<void(QAbstractItemModel* data, int mode, const QString& reportName)>;
void SetGridReportHook(GridReportHook hook);
GridReportHook GetGridReportHook();
