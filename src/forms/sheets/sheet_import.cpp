/*
 * Builds the common page of a spreadsheet import window from a description and handles what the
 * clerk does there around the import itself. DescribeImport creates the file row, the sheet with
 * its result panel and, when a map table is named, the grid of column settings; the other methods
 * work on those widgets, so it has to run first. A chosen file goes through LoadChosenFile into
 * the sheet, ConfirmImport guards the start of a run, and showResults brings the error list
 * forward if there is one.
 */
#include "forms/sheets/sheet_import.h"

#include "forms/base/form_seams.h"
#include "forms/base/step_run.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

void TSheetResultArea::build(QWidget* parent)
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
    // The first widget added to an empty QStackedWidget becomes its current one, so the sheet is
    // in front until showResults gets errors.
    stack->addWidget(ssExcel);
    stack->addWidget(Panel2);
}

void TSheetResultArea::showSheet() { stack->setCurrentWidget(ssExcel); }

// Both lists are overwritten whatever the outcome, so nothing of an earlier run stays in them.
// With no errors and five successes, Memo2 is filled but the sheet is what the clerk sees.
void TSheetResultArea::showResults(const QStringList& errors, const QStringList& successes)
{
    Memo1->setPlainText(errors.join(QLatin1Char('\n')));
    Memo2->setPlainText(successes.join(QLatin1Char('\n')));
    if (!errors.isEmpty())
        stack->setCurrentWidget(Panel2);
    else
        showSheet();
}

TfrmSheetImport::TfrmSheetImport(QWidget* parent) : TfrmMaintenForm(parent) {}

// Runs once per window: a second call would create a second set of widgets, and cxTabSheet2 can
// carry only one layout. The optional members (edtFromRow, cxGridPara, cxTabSheet1, bbParaSet)
// stay null when the description does not ask for them, and later code tests for that.
void TfrmSheetImport::DescribeImport(const TSheetImportDescription& d)
{
    m_import = d;
    SetCaption(d.caption);
    cxPageControl1->setTabText(0, d.pageCaption);
    m_sheetLayout = new QVBoxLayout(cxTabSheet2);
    Panel3 = new QWidget(cxTabSheet2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    m_fileRow = new QHBoxLayout(Panel3);
    m_fileRow->setContentsMargins(0, 0, 0, 0);
    if (!d.pathCaption.isEmpty())
        m_fileRow->addWidget(new QLabel(d.pathCaption, Panel3));
    edit_path = new QLineEdit(Panel3);
    edit_path->setObjectName(QStringLiteral("edit_path"));
    edit_path->setReadOnly(true);
    edit_pathButton = new QPushButton(QStringLiteral("选择"), Panel3);
    edit_pathButton->setObjectName(QStringLiteral("edit_pathButton"));
    // Inside a dialog a push button is auto-default, and Enter could then open the file prompt.
    edit_pathButton->setAutoDefault(false);
    m_fileRow->addWidget(edit_path, 1);
    m_fileRow->addWidget(edit_pathButton);
    if (!d.note.isEmpty() && !d.noteBelow) {
        auto* note = new QLabel(d.note, Panel3);
        note->setStyleSheet(QStringLiteral("color: red"));
        m_fileRow->addWidget(note);
    }
    if (d.fromRow) {
        m_fileRow->addWidget(new QLabel(QStringLiteral("数据起始行："), Panel3));
        edtFromRow = new QLineEdit(QStringLiteral("2"), Panel3);
        edtFromRow->setObjectName(QStringLiteral("edtFromRow"));
        m_fileRow->addWidget(edtFromRow);
    }
    m_sheetLayout->addWidget(Panel3);
    if (!d.note.isEmpty() && d.noteBelow)
        m_sheetLayout->addWidget(new QLabel(d.note, cxTabSheet2));

    // Three layouts come out of this: no map gives the sheet alone, a map with mapOnPage gives the
    // sheet alone here and the grid on a second tab, and a map without it puts both in a splitter
    // the clerk can drag.
    const bool map = !d.mapTable.isEmpty();
    if (map && !d.mapOnPage) {
        auto* split = new QSplitter(Qt::Vertical, cxTabSheet2);
        result.build(split);
        split->addWidget(result.stack);
        cxGridPara = NewImportMapGrid(split, d.mapTable, d.mapDTable);
        split->addWidget(cxGridPara);
        m_sheetLayout->addWidget(split, 1);
    } else {
        result.build(cxTabSheet2);
        m_sheetLayout->addWidget(result.stack, 1);
    }
    if (map && d.mapOnPage) {
        cxTabSheet1 = new QWidget(cxPageControl1);
        cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
        auto* paraLay = new QVBoxLayout(cxTabSheet1);
        cxGridPara = NewImportMapGrid(cxTabSheet1, d.mapTable, d.mapDTable);
        paraLay->addWidget(cxGridPara);
        cxPageControl1->addTab(cxTabSheet1, QStringLiteral("导入参数设置"));
        // showMapItems uses bbParaSet, which is created only further down, so the current page
        // must not change before that. Adding a tab behind an existing one leaves the current page
        // as it is.
        connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { showMapItems(); });
    }
    if (cxGridPara) {
        cxGridPara->setObjectName(QStringLiteral("cxGridPara"));
        bbParaSet = AddToolItem(dxBarManager1, QStringLiteral("bbParaSet"), QStringLiteral("保存参数"), !d.mapOnPage,
                                [this] { bbParaSetClick(); });
    }

    if (!d.saveCaption.isEmpty()) {
        bbSave->setText(d.saveCaption);
        bbSave->setToolTip(d.saveCaption);
    }
    connect(edit_pathButton, &QPushButton::clicked, this, [this] { edit_pathPropertiesButtonClick(); });
}

void TfrmSheetImport::FormShow()
{
    TfrmMaintenForm::FormShow();
    // NewImportMapGrid only sets the query, so the map's rows are first read here.
    if (cxGridPara)
        cxGridPara->DataSet()->Open();
    if (cxTabSheet1) {
        // The window starts on the sheet page. QTabWidget emits currentChanged only on a real
        // change, so the buttons are set by a direct call in case that page was already current.
        cxPageControl1->setCurrentWidget(cxTabSheet2);
        showMapItems();
    }
}

// 保存参数 on the map's page, 保存 on the others.
void TfrmSheetImport::showMapItems()
{
    const bool paraPage = cxPageControl1->currentWidget() == cxTabSheet1;
    bbParaSet->setVisible(paraPage);
    bbSave->setVisible(!paraPage);
}

bool TfrmSheetImport::LoadChosenFile()
{
    const QString file = PromptOpenFileName(this, SpreadsheetOpenFilter);
    if (file.isEmpty())
        return false;
    QString error;
    // Of the three outcomes only Failed brings a message; a cancelled read ends quietly, as the
    // clerk asked for it. The path is written after a successful load only, so edit_path keeps
    // naming the file whose content the sheet shows.
    const TSpreadsheetView::LoadOutcome loaded = result.ssExcel->Load(file, &error);
    if (loaded == TSpreadsheetView::LoadOutcome::Failed)
        MsgBox(QStringLiteral("无法读取文件 ") + file + QStringLiteral("：") + error, QStringLiteral("错误"),
               MB_OK | MB_ICONSTOP);
    if (loaded != TSpreadsheetView::LoadOutcome::Loaded)
        return false;
    edit_path->setText(file);
    return true;
}

void TfrmSheetImport::edit_pathPropertiesButtonClick()
{
    if (!LoadChosenFile())
        return;
    result.showSheet();
    MsgBox(QStringLiteral("加载成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmSheetImport::bbParaSetClick()
{
    // SaveEdits is called only if edits are held, and when it returns false the success message is
    // left out. With nothing held the message still appears.
    if (cxGridPara->HasHeldEdits() && !cxGridPara->SaveEdits())
        return;
    MsgBox(QStringLiteral("保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

bool TfrmSheetImport::ConfirmImport()
{
    if (TStepRun::Running())   // one run at a time
        return false;
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // The sheet may be hidden behind the error list of the previous run.
    result.showSheet();
    return true;
}

// The dataset is a child of the grid and the grid a child of parent, so the caller frees neither.
// mapTable is put into the SQL text because a table name cannot be a bound parameter, while dTable
// is bound and compared without regard to case.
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
    // The choices are an empty entry, for no column, and 78 column names. i = 25 gives Z, i = 26
    // gives AA (26 / 26 - 1 = 0, 26 % 26 = 0), and the last, i = 77, gives BZ (77 / 26 - 1 = 1, 77
    // % 26 = 25).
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
    // Edits are written back by ID, so the query has to select ID although no column shows it.
    grid->SetEditTarget(mapTable, QStringLiteral("ID"), TEditWrite::OnRowLeave);
    return grid;
}
