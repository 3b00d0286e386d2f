#include "clients/windows/import_parts.h"

#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dataimport {

Outcome RunWithProgress(QWidget* parent, const std::function<Outcome(const Progress&)>& run)
{
    Outcome out;
    RunUnderProgress(parent, [&](const Progress& progress) { out = run(progress); });
    return out;
}

void RunUnderProgress(QWidget* parent, const std::function<void(const Progress&)>& run)
{
    QProgressDialog dlg(QStringLiteral("正在导入数据，请稍候……"), QStringLiteral("取消"), 0, 1, parent);
    dlg.setObjectName(QStringLiteral("ImportProgress"));
    dlg.setWindowTitle(QStringLiteral("提示"));
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.setAutoReset(false);
    dlg.setAutoClose(false);
    dlg.setMinimumDuration(800);
    const Progress progress = [&dlg](int row, int last) {
        if (dlg.maximum() != last)
            dlg.setMaximum(last);
        dlg.setValue(row);
        QCoreApplication::processEvents();
        return !dlg.wasCanceled();
    };
    run(progress);
    dlg.close();
}

bool ShowOutcome(const Outcome& out)
{
    if (!out.refusal.isEmpty()) {
        MsgBox(out.refusal, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!out.failure.isEmpty()) {
        MsgBox(out.failure, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return false;
    }
    MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    return true;
}

void ResultArea::build(QWidget* parent)
{
    stack = new QStackedWidget(parent);
    stack->setObjectName(QStringLiteral("ResultStack"));
    ssExcel = new TSpreadsheetView(stack);
    ssExcel->setObjectName(QStringLiteral("ssExcel"));
    Panel2 = new QWidget(stack);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* lay = new QVBoxLayout(Panel2);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget(Panel2);
    Memo1 = new QPlainTextEdit(tabs);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo2 = new QPlainTextEdit(tabs);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    tabs->addTab(Memo1, QStringLiteral("错误列表"));
    tabs->addTab(Memo2, QStringLiteral("成功列表"));
    lay->addWidget(tabs);
    stack->addWidget(ssExcel);
    stack->addWidget(Panel2);
}

void ResultArea::showSheet()
{
    stack->setCurrentWidget(ssExcel);
}

void ResultArea::showResults(const Outcome& out)
{
    Memo1->setPlainText(out.errors.join(QLatin1Char('\n')));
    Memo2->setPlainText(out.successes.join(QLatin1Char('\n')));
    if (!out.errors.isEmpty())
        stack->setCurrentWidget(Panel2);
    else
        showSheet();
}

TDataGrid* NewImportMapGrid(QWidget* parent, const QString& mapTable, const QString& dTable)
{
    auto* grid = new TDataGrid(parent);
    auto* ds = new TQueryDataSet(grid);
    // the table name comes from the window's code
    ds->SetSQL(QStringLiteral("select ID,OrderID,d_cfield,field_type,if_MainKey,if_Need,DefaultValue,if_Import,ExcelCol,"
                              "Remark,d_efield from %1 where lower(d_table)=lower(?) order by orderid,ID")
                   .arg(mapTable),
               {dTable});
    grid->SetDataSet(ds);
    QStringList letters{QString()};
    for (int i = 0; i < 78; ++i)
        letters << (i < 26 ? QString(QChar(ushort('A' + i)))
                           : QString(QChar(ushort('A' + i / 26 - 1))) + QChar(ushort('A' + i % 26)));
    std::vector<TGridColumn> columns{
        {QStringLiteral("OrderID"), QStringLiteral("序号"), 50},
        {QStringLiteral("d_cfield"), QStringLiteral("字段名"), 140},
        {QStringLiteral("field_type"), QStringLiteral("字段类型"), 70},
        {QStringLiteral("if_MainKey"), QStringLiteral("主键"), 50, TGridColumn::Check},
        {QStringLiteral("if_Need"), QStringLiteral("是否必须"), 60},
        {QStringLiteral("DefaultValue"), QStringLiteral("默认值"), 100, TGridColumn::Text, -1, true, TGridColumn::Typed},
        {QStringLiteral("if_Import"), QStringLiteral("是否导入"), 60, TGridColumn::Check, -1, true, TGridColumn::Typed},
        {QStringLiteral("ExcelCol"), QStringLiteral("Excel列"), 60, TGridColumn::List, -1, true, TGridColumn::Typed,
         letters},
        {QStringLiteral("Remark"), QStringLiteral("字段说明"), 200},
        {QStringLiteral("d_efield"), QStringLiteral("d_efield"), 80, TGridColumn::Auto, -1, false},
    };
    grid->SetColumns(columns);
    grid->SetSummaries({{QStringLiteral("d_cfield"), TGridSummary::Count, 0}});
    grid->SetEditTarget(mapTable, QStringLiteral("ID"), TEditWrite::OnRowLeave);
    return grid;
}

void SaveImportMap(TDataGrid* grid)
{
    if (grid->HasHeldEdits() && !grid->SaveEdits())
        return;
    MsgBox(QStringLiteral("保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

bool LoadSheetFile(QWidget* parent, TSpreadsheetView* view, QString* fileName)
{
    const QString file = PromptOpenFileName(parent, SpreadsheetOpenFilter);
    if (file.isEmpty())
        return false;
    QString error;
    if (!view->LoadFromFile(file, &error)) {
        MsgBox(QStringLiteral("无法读取文件 ") + file + QStringLiteral("：") + error, QStringLiteral("错误"),
               MB_OK | MB_ICONSTOP);
        return false;
    }
    *fileName = file;
    return true;
}

}  // namespace dataimport
