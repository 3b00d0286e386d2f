/*
 * Builds and runs the shared part of the dialogs that import one sheet of a workbook. A derived
 * dialog hands its description to DescribeBookImport, which creates the widgets; FormShow,
 * LoadFile and the progress functions use those widgets, so the description has to come first. A
 * chosen file goes through LoadFile into ssExcel. RunImport then takes the cells of the active
 * sheet and sets beginProgress and endProgress around the import.
 */
#include "forms/sheets/book_import_form.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmBookImport::TfrmBookImport(QWidget* parent) : TfrmMaintenForm(parent) {}

void TfrmBookImport::DescribeBookImport(const TBookImportDescription& d)
{
    // Kept whole, since FormShow needs the headings and LoadFile the loaded message later on.
    m_import = d;
    SetCaption(d.caption);
    bbSave->setText(d.saveCaption);
    if (d.pageCaption.isEmpty())
        cxPageControl1->tabBar()->hide();
    else
        cxPageControl1->setTabText(0, d.pageCaption);
    auto* box = new QVBoxLayout(cxTabSheet2);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(d.pathCaption, cxTabSheet2));
    edit_path = NewNamed<QLineEdit>(d.pathName, cxTabSheet2);
    row->addWidget(edit_path, 1);
    edit_pathButton = NewButton(d.pathName + QStringLiteral("Button"), d.pathButtonCaption, cxTabSheet2);
    row->addWidget(edit_pathButton);
    box->addLayout(row);
    if (!d.note.isEmpty())
        box->addWidget(new QLabel(d.note, cxTabSheet2));
    ssExcel = NewNamed<TSpreadsheetView>(QStringLiteral("ssExcel"), cxTabSheet2);
    box->addWidget(ssExcel, 1);
    auto* status = new QStatusBar(this);
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"), status);
    status->addWidget(cxProgressBar1, 1);
    cxProgressBar1->hide();
    FormLayout()->addWidget(status);
    connect(edit_pathButton, &QPushButton::clicked, this, &TfrmBookImport::edit_pathPropertiesButtonClick);
}

void TfrmBookImport::FormShow()
{
    TfrmMaintenForm::FormShow();
    // Written on show, so the expected columns are visible before a file is chosen; a loaded
    // workbook replaces them.
    for (int c = 0; c < m_import.headings.size(); ++c)
        ssExcel->SetCellText(0, c, m_import.headings.at(c));
}

void TfrmBookImport::edit_pathPropertiesButtonClick()
{
    const QString file = PromptOpenFileName(this, SpreadsheetOpenFilter);
    if (!file.isEmpty())
        LoadFile(file);
}

bool TfrmBookImport::LoadFile(const QString& file)
{
    QString error;
    const TSpreadsheetView::LoadOutcome loaded = ssExcel->LoadImportFile(file, &error);
    if (loaded == TSpreadsheetView::LoadOutcome::Failed)
        MsgBox(error, kHint, MB_OK | MB_ICONINFORMATION);
    // A cancelled read also ends here, without a message.
    if (loaded != TSpreadsheetView::LoadOutcome::Loaded)
        return false;
    // Set only after a successful load, so a failed or cancelled one leaves the earlier path
    // beside the earlier sheet.
    edit_path->setText(file);
    if (!m_import.loadedMessage.isEmpty())
        MsgBox(m_import.loadedMessage, kHint, MB_OK | MB_ICONINFORMATION);
    return true;
}

sheets::Worksheet& TfrmBookImport::ActiveSheet() { return ssExcel->ActiveSheet(); }

std::function<bool(int, int)> TfrmBookImport::beginProgress(int rows, const TStepRun& step)
{
    // A sheet without rows gives the range 1..1, so the maximum does not fall below the minimum.
    cxProgressBar1->setRange(1, qMax(1, rows));
    cxProgressBar1->show();
    // The function refers to `step` instead of copying it and must not outlive it; RunImport keeps
    // both in one scope.
    return [this, &step](int row, int) {
        cxProgressBar1->setValue(row);
        step.LetEventsRun();
        return true;
    };
}

void TfrmBookImport::endProgress() { cxProgressBar1->hide(); }
