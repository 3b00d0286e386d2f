#include "clients/windows/import_unit_excel.h"

#include "clients/logic/unit_import.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace dataimport;

TfrmImportUnitExcel::TfrmImportUnitExcel(QWidget* parent) : TfrmMaintenForm(parent)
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
    pathRow->addWidget(new QLabel(QStringLiteral("数据起始行："), cxTabSheet2));
    edtFromRow = new QLineEdit(QStringLiteral("2"), cxTabSheet2);
    edtFromRow->setObjectName(QStringLiteral("edtFromRow"));
    pathRow->addWidget(edtFromRow);
    rad_2 = new QRadioButton(QStringLiteral("追加"), cxTabSheet2);
    rad_2->setObjectName(QStringLiteral("rad_2"));
    rad_2->setChecked(true);
    rad_1 = new QRadioButton(QStringLiteral("覆盖"), cxTabSheet2);
    rad_1->setObjectName(QStringLiteral("rad_1"));
    pathRow->addWidget(rad_2);
    pathRow->addWidget(rad_1);
    lay->addLayout(pathRow);
    result.build(cxTabSheet2);
    lay->addWidget(result.stack, 1);

    cxTabSheet1 = new QWidget(cxPageControl1);
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    auto* paraLay = new QVBoxLayout(cxTabSheet1);
    cxGridPara = NewImportMapGrid(cxTabSheet1, QStringLiteral("A_SysImportPara"), QStringLiteral("e_unitinfo"));
    cxGridPara->setObjectName(QStringLiteral("cxGridPara"));
    paraLay->addWidget(cxGridPara);
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("导入参数设置"));

    bbSave->setText(QStringLiteral("导入"));
    bbSave->setToolTip(QStringLiteral("导入"));
    bbParaSet = AddToolItem(dxBarManager1, QStringLiteral("bbParaSet"), QStringLiteral("保存参数"), false,
                            [this] { bbParaSetClick(); });
    connect(edit_pathButton, &QPushButton::clicked, this, [this] { edit_pathPropertiesButtonClick(); });
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { cxPageControl1Change(); });
}

void TfrmImportUnitExcel::FormShow()
{
    TfrmMaintenForm::FormShow();
    cxGridPara->DataSet()->Open();
    cxPageControl1->setCurrentWidget(cxTabSheet2);
    cxPageControl1Change();
}

void TfrmImportUnitExcel::cxPageControl1Change()
{
    const bool paraPage = cxPageControl1->currentWidget() == cxTabSheet1;
    bbParaSet->setVisible(paraPage);
    bbSave->setVisible(!paraPage);
}

void TfrmImportUnitExcel::bbParaSetClick()
{
    SaveImportMap(cxGridPara);
}

void TfrmImportUnitExcel::edit_pathPropertiesButtonClick()
{
    QString file;
    if (!LoadSheetFile(this, result.ssExcel, &file))
        return;
    edit_path->setText(file);
    result.showSheet();
    MsgBox(QStringLiteral("加载成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmImportUnitExcel::bbSaveClick()
{
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    result.Memo2->clear();
    const UnitExcelOptions o{edtFromRow->text(), rad_1->isChecked(), OperatorInfo.OprName};
    result.showSheet();
    const SheetCells cells = SheetCellsOf(result.ssExcel->ActiveSheet());
    const Outcome out =
        RunWithProgress(this, [&](const Progress& progress) { return RunUnitExcelImport(cells, o, progress); });
    result.showResults(out);
    ShowOutcome(out);
}
