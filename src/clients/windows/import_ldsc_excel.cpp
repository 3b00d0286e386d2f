#include "clients/windows/import_ldsc_excel.h"

#include "clients/logic/partial_import.h"
#include "forms/base/named_widgets.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace dataimport;

TfrmImportLDSCExcel::TfrmImportLDSCExcel(QWidget* parent) : TfrmSheetImport(parent)
{
    DescribeImport({.caption = QStringLiteral("人员部分信息导入"), .note = QStringLiteral("注意：第一条人员数据在Excel第二行")});
    auto* lists = new QGridLayout;
    for (int k = 0; k < 5; ++k) {
        lists->addWidget(new QLabel(QStringLiteral("导入内容："), cxTabSheet2), k / 3, (k % 3) * 2);
        cmbStatFieldName[k] = NewNamed<QComboBox>(QStringLiteral("cmbStatFieldName%1").arg(k + 1), cxTabSheet2);
        cmbStatField[k] = NewNamed<QComboBox>(QStringLiteral("cmbStatField%1").arg(k + 1), cxTabSheet2);
        cmbStatField[k]->hide();
        lists->addWidget(cmbStatFieldName[k], k / 3, (k % 3) * 2 + 1);
        connect(cmbStatFieldName[k], &QComboBox::currentIndexChanged, this,
                [this, k] { cmbStatFieldNamePropertiesChange(k); });
    }
    SheetLayout()->insertLayout(1, lists);
}

void TfrmImportLDSCExcel::FormShow()
{
    TfrmSheetImport::FormShow();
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

void TfrmImportLDSCExcel::bbSaveClick()
{
    QStringList fields;
    for (int k = 0; k < 5; ++k)
        fields << cmbStatField[k]->currentText();
    if (fields.first().isEmpty()) {
        MsgBox(kPartialChooseFirst, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!ConfirmImport())
        return;
    const SheetCells cells = SheetCellsOf(result.ssExcel->ActiveSheet());
    const Outcome out =
        RunWithProgress(this, [&](const Progress& progress) { return RunPartialImport(cells, fields, progress); });
    result.showResults(out.errors, out.successes);
    ShowOutcome(out);
}
