#include "clients/windows/import_unit.h"

#include "clients/logic/unit_import.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace dataimport;

TfrmImportUnit::TfrmImportUnit(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("单位导入"));
    cxPageControl1->setTabText(0, QStringLiteral("导入信息"));
    auto* lay = new QVBoxLayout(cxTabSheet2);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("选择Excel文件："), cxTabSheet2));
    edit_path = new QLineEdit(cxTabSheet2);
    edit_path->setObjectName(QStringLiteral("edit_path"));
    edit_path->setReadOnly(true);
    edit_pathButton = new QPushButton(QStringLiteral("选择"), cxTabSheet2);
    edit_pathButton->setObjectName(QStringLiteral("edit_pathButton"));
    edit_pathButton->setAutoDefault(false);
    pathRow->addWidget(edit_path, 1);
    pathRow->addWidget(edit_pathButton);
    lay->addLayout(pathRow);
    result.build(cxTabSheet2);
    lay->addWidget(result.stack, 1);

    bbSave->setText(QStringLiteral("导入"));
    bbSave->setToolTip(QStringLiteral("导入"));
    connect(edit_pathButton, &QPushButton::clicked, this, [this] { edit_pathPropertiesButtonClick(); });
}

void TfrmImportUnit::FormShow()
{
    TfrmMaintenForm::FormShow();
    sheets::Worksheet& sheet = result.ssExcel->ActiveSheet();
    if (sheet.usedRowCount() == 0) {
        const QStringList header = UnitImportHeader();
        for (int c = 0; c < header.size(); ++c)
            sheet.setText(0, c, header[c]);
        result.ssExcel->Refresh();
    }
}

void TfrmImportUnit::edit_pathPropertiesButtonClick()
{
    QString file;
    if (!LoadSheetFile(this, result.ssExcel, &file))
        return;
    edit_path->setText(file);
    result.showSheet();
    MsgBox(QStringLiteral("加载成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmImportUnit::bbSaveClick()
{
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    result.showSheet();
    const SheetCells cells = SheetCellsOf(result.ssExcel->ActiveSheet());
    const Outcome out =
        RunWithProgress(this, [&](const Progress& progress) { return RunFixedUnitImport(cells, progress); });
    result.showResults(out);
    ShowOutcome(out);
}
