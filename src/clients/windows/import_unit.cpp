#include "clients/windows/import_unit.h"

#include "clients/logic/unit_import.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"

using namespace dataimport;

TfrmImportUnit::TfrmImportUnit(QWidget* parent) : TfrmSheetImport(parent)
{
    DescribeImport({.caption = QStringLiteral("单位导入")});
}

void TfrmImportUnit::FormShow()
{
    TfrmSheetImport::FormShow();
    sheets::Worksheet& sheet = result.ssExcel->ActiveSheet();
    if (sheet.usedRowCount() == 0) {
        const QStringList header = UnitImportHeader();
        for (int c = 0; c < header.size(); ++c)
            sheet.setText(0, c, header[c]);
        result.ssExcel->Refresh();
    }
}

void TfrmImportUnit::bbSaveClick()
{
    if (!ConfirmImport())
        return;
    const SheetCells cells = SheetCellsOf(result.ssExcel->ActiveSheet());
    const Outcome out =
        RunWithProgress(this, [&](const Progress& progress) { return RunFixedUnitImport(cells, progress); });
    result.showResults(out.errors, out.successes);
    ShowOutcome(out);
}
