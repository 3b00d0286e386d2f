#include "clients/windows/import_ldsc_excel.h"

#include "clients/logic/partial_import.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace dataimport;

TfrmImportLDSCExcel::TfrmImportLDSCExcel(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("人员部分信息导入"));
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
    auto* note = new QLabel(QStringLiteral("注意：第一条人员数据在Excel第二行"), cxTabSheet2);
    note->setStyleSheet(QStringLiteral("color: red"));
    pathRow->addWidget(note);
    lay->addLayout(pathRow);
    auto* lists = new QGridLayout;
    for (int k = 0; k < 5; ++k) {
        lists->addWidget(new QLabel(QStringLiteral("导入内容："), cxTabSheet2), k / 3, (k % 3) * 2);
        cmbStatFieldName[k] = new QComboBox(cxTabSheet2);
        cmbStatFieldName[k]->setObjectName(k == 0 ? QStringLiteral("cmbStatFieldName1")
                                                  : QStringLiteral("cmbStatFieldName%1").arg(k + 1));
        cmbStatField[k] = new QComboBox(cxTabSheet2);
        cmbStatField[k]->setObjectName(QStringLiteral("cmbStatField%1").arg(k + 1));
        cmbStatField[k]->hide();
        lists->addWidget(cmbStatFieldName[k], k / 3, (k % 3) * 2 + 1);
        connect(cmbStatFieldName[k], &QComboBox::currentIndexChanged, this,
                [this, k] { cmbStatFieldNamePropertiesChange(k); });
    }
    lay->addLayout(lists);
    result.build(cxTabSheet2);
    lay->addWidget(result.stack, 1);

    bbSave->setText(QStringLiteral("导入"));
    bbSave->setToolTip(QStringLiteral("导入"));
    connect(edit_pathButton, &QPushButton::clicked, this, [this] { edit_pathPropertiesButtonClick(); });
}

void TfrmImportLDSCExcel::FormShow()
{
    TfrmMaintenForm::FormShow();
    result.ssExcel->SetCellText(0, 0, kPartialKeyHeader);
    const QList<PartialColumn> columns = PartialImportColumns();
    for (int k = 0; k < 5; ++k) {
        QSignalBlocker block(cmbStatFieldName[k]);
        cmbStatFieldName[k]->clear();
        cmbStatField[k]->clear();
        cmbStatFieldName[k]->addItem(QString());
        cmbStatField[k]->addItem(QString());
        for (const PartialColumn& c : columns) {
            cmbStatFieldName[k]->addItem(c.caption);
            cmbStatField[k]->addItem(c.field);
        }
    }
}

void TfrmImportLDSCExcel::cmbStatFieldNamePropertiesChange(int list)
{
    const int index = cmbStatFieldName[list]->currentIndex();
    cmbStatField[list]->setCurrentIndex(index);
    result.ssExcel->SetCellText(0, list + 1, cmbStatFieldName[list]->currentText());
}

void TfrmImportLDSCExcel::edit_pathPropertiesButtonClick()
{
    QString file;
    if (!LoadSheetFile(this, result.ssExcel, &file))
        return;
    edit_path->setText(file);
    result.showSheet();
    MsgBox(QStringLiteral("加载成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmImportLDSCExcel::bbSaveClick()
{
    QStringList fields;
    for (int k = 0; k < 5; ++k)
        fields << cmbStatField[k]->currentText();
    if (fields.first().isEmpty()) {
        MsgBox(kPartialChooseFirst, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    result.showSheet();
    const SheetCells cells = SheetCellsOf(result.ssExcel->ActiveSheet());
    const Outcome out =
        RunWithProgress(this, [&](const Progress& progress) { return RunPartialImport(cells, fields, progress); });
    result.showResults(out);
    ShowOutcome(out);
}
