#include "insurance_month/windows/insure_month_fee_import.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/sheets/import_book.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
}

TfrmInsureMonthFeeImport::TfrmInsureMonthFeeImport(QWidget* parent) : TfrmMaintenForm(parent)
{
    setWindowTitle(QStringLiteral("保险月费用导入"));
    bbSave->setText(QStringLiteral("导入"));
    cxPageControl1->tabBar()->hide();
    auto* box = new QVBoxLayout(cxTabSheet2);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("文件路径："), cxTabSheet2));
    edtPath = NewNamed<QLineEdit>(QStringLiteral("edtPath"), cxTabSheet2);
    row->addWidget(edtPath, 1);
    edtPathButton = NewButton(QStringLiteral("edtPathButton"), QStringLiteral("浏览"), cxTabSheet2);
    row->addWidget(edtPathButton);
    box->addLayout(row);
    box->addWidget(new QLabel(QStringLiteral("此导入格式就是月费用录入的导出格式"), cxTabSheet2));
    ssExcel = NewNamed<TSpreadsheetView>(QStringLiteral("ssExcel"), cxTabSheet2);
    box->addWidget(ssExcel, 1);
    auto* status = new QStatusBar(this);
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"), status);
    status->addWidget(cxProgressBar1, 1);
    cxProgressBar1->hide();
    FormLayout()->addWidget(status);
    connect(edtPathButton, &QPushButton::clicked, this, &TfrmInsureMonthFeeImport::edtPathPropertiesButtonClick);
}

void TfrmInsureMonthFeeImport::edtPathPropertiesButtonClick()
{
    const QString file = PromptOpenFileName(this, SpreadsheetOpenFilter);
    if (!file.isEmpty())
        LoadFile(file);
}

bool TfrmInsureMonthFeeImport::LoadFile(const QString& file)
{
    QString error;
    sheets::Workbook book;
    if (!LoadImportBook(file, book, &error)) {
        MsgBox(error, kHint, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    ssExcel->Book() = std::move(book);
    ssExcel->Refresh();
    edtPath->setText(file);
    return true;
}

void TfrmInsureMonthFeeImport::bbSaveClick()
{
    if (edtPath->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择导入文件!"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确认要导入保险数据吗"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const dataimport::SheetCells cells = dataimport::SheetCellsOf(ssExcel->ActiveSheet());
    cxProgressBar1->setRange(1, qMax(1, cells.rowCount()));
    cxProgressBar1->show();
    const dataimport::Outcome out = monthstat::ImportFees(m_target, cells, [this](int row, int) {
        cxProgressBar1->setValue(row);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    });
    cxProgressBar1->hide();
    if (!out.refusal.isEmpty()) {
        MsgBox(out.refusal, kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!out.failure.isEmpty()) {
        MsgBox(out.failure, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(out.message, kHint, MB_OK);
    Close();
}
