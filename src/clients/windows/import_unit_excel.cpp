#include "clients/windows/import_unit_excel.h"

#include "clients/logic/unit_import.h"
#include "forms/base/named_widgets.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace dataimport;

TfrmImportUnitExcel::TfrmImportUnitExcel(QWidget* parent) : TfrmSheetImport(parent)
{
    DescribeImport({.caption = QStringLiteral("单位导入"),
                    .fromRow = true,
                    .mapTable = QStringLiteral("A_SysImportPara"),
                    .mapDTable = QStringLiteral("e_unitinfo")});
    rad_2 = NewNamed<QRadioButton>(QStringLiteral("rad_2"), QStringLiteral("追加"), Panel3);
    rad_2->setChecked(true);
    rad_1 = NewNamed<QRadioButton>(QStringLiteral("rad_1"), QStringLiteral("覆盖"), Panel3);
    FileRow()->addWidget(rad_2);
    FileRow()->addWidget(rad_1);
}

void TfrmImportUnitExcel::bbSaveClick()
{
    if (!ConfirmImport())
        return;
    result.Memo2->clear();
    const UnitExcelOptions o{edtFromRow->text(), rad_1->isChecked(), OperatorInfo.OprName};
    const SheetCells cells = SheetCellsOf(result.ssExcel->ActiveSheet());
    const Outcome out =
        RunWithProgress(this, [&](const Progress& progress) { return RunUnitExcelImport(cells, o, progress); });
    result.showResults(out.errors, out.successes);
    ShowOutcome(out);
}
