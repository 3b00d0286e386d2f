#include "archives/windows/arch_code_import.h"

#include "archives/logic/arch_maintenance.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/sheets/import_book.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmImportArchCodeExcel::TfrmImportArchCodeExcel(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("人员档案号导入"));
    bbSave->setText(QStringLiteral("导入"));
    cxPageControl1->setTabText(0, QStringLiteral("选择Excel文件"));
    auto* box = new QVBoxLayout(cxTabSheet2);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("选择Excel(.XLS)文件："), cxTabSheet2));
    edit_path = NewNamed<QLineEdit>(QStringLiteral("edit_path"), cxTabSheet2);
    row->addWidget(edit_path, 1);
    edit_pathButton = NewButton(QStringLiteral("edit_pathButton"), QStringLiteral("选择"), cxTabSheet2);
    row->addWidget(edit_pathButton);
    box->addLayout(row);
    box->addWidget(new QLabel(QStringLiteral("注意：第一条人员数据在Excel第二行"), cxTabSheet2));
    ssExcel = NewNamed<TSpreadsheetView>(QStringLiteral("ssExcel"), cxTabSheet2);
    box->addWidget(ssExcel, 1);
    auto* status = new QStatusBar(this);
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"), status);
    status->addWidget(cxProgressBar1, 1);
    cxProgressBar1->hide();
    FormLayout()->addWidget(status);
    connect(edit_pathButton, &QPushButton::clicked, this, &TfrmImportArchCodeExcel::edit_pathPropertiesButtonClick);
}

void TfrmImportArchCodeExcel::FormShow()
{
    TfrmMaintenForm::FormShow();
    const QStringList& headings = archmaint::ImportHeadings();
    for (int c = 0; c < headings.size(); ++c)
        ssExcel->SetCellText(0, c, headings.at(c));
}

void TfrmImportArchCodeExcel::edit_pathPropertiesButtonClick()
{
    const QString file = PromptOpenFileName(this, SpreadsheetOpenFilter);
    if (!file.isEmpty())
        LoadFile(file);
}

bool TfrmImportArchCodeExcel::LoadFile(const QString& file)
{
    QString error;
    sheets::Workbook book;
    if (!LoadImportBook(file, book, &error)) {
        MsgBox(error, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    ssExcel->Book() = std::move(book);
    ssExcel->Refresh();
    edit_path->setText(file);
    MsgBox(QStringLiteral("加载成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    return true;
}

void TfrmImportArchCodeExcel::bbSaveClick()
{
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const dataimport::SheetCells cells = dataimport::SheetCellsOf(ssExcel->ActiveSheet());
    cxProgressBar1->setRange(1, qMax(1, cells.rowCount()));
    cxProgressBar1->show();
    const dataimport::Outcome out = archmaint::ImportArchCodes(cells, [this](int row, int) {
        cxProgressBar1->setValue(row);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    });
    cxProgressBar1->hide();
    if (!out.failure.isEmpty()) {
        MsgBox(out.failure, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}
