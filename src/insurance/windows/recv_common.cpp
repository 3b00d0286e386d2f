/*
 * Builds the mismatch lists and the progress strip of the receive windows, moves cell text between
 * tables and spreadsheets, and opens the query on received rows. A mismatch table gets its columns
 * when it is made, is placed above its footer, is filled together with that footer and can then be
 * exported from what it shows. Nothing is remembered between calls: the functions work on the
 * widgets, workbook or data set handed to them.
 */
#include "insurance/windows/recv_common.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "foundation/schema_text.h"
#include "foundation/like_pattern.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

const QString kMismatchMessage = QStringLiteral(
    "接收的人员与系统人员台帐部分对应不上或者没有所在单位，\r\n请核查原因(人员台帐保险编号错误、新增未确认)并更改后，重新接收！");

// The captions fix the column count, and with it which columns FillMismatch asks its callback for.
// The table starts with no rows.
QTableWidget* NewMismatchTable(const QString& name, const QStringList& captions)
{
    auto* t = new QTableWidget(0, int(captions.size()));
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(captions);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

// Both out pointers must be valid, as they are written unchecked. The layout belongs to the panel,
// so adding the label and bar makes them the panel's children.
QWidget* NewRecvProgress(QLabel** label, QProgressBar** bar)
{
    auto* panel = NewNamed<QWidget>(QStringLiteral("pnlProgress"));
    auto* layout = new QHBoxLayout(panel);
    *label = NewNamed<QLabel>(QStringLiteral("Label1"), QStringLiteral("正在接收数据，请稍候……"));
    *bar = NewNamed<QProgressBar>(QStringLiteral("ProgressBar1"));
    layout->addWidget(*label);
    layout->addWidget(*bar, 1);
    panel->hide();
    return panel;
}

// The row has no widget behind it yet; the label and buttons get their parent when the caller
// installs the layout in one.
QHBoxLayout* NewMismatchHeader(const QString& message, QPushButton** exportButton, QPushButton** hideButton)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(message), 1);
    *exportButton = NewNamed<QPushButton>(QStringLiteral("btnExport"), QStringLiteral("导出(&E)"));
    *hideButton = NewNamed<QPushButton>(QStringLiteral("btnVistble"), QStringLiteral("隐藏(&C)"));
    row->addWidget(*exportButton);
    row->addWidget(*hideButton);
    return row;
}

// The layout makes the table and footer children of the returned widget, so they are destroyed
// with it. The table takes the spare height.
QWidget* WithFooter(QTableWidget* table, QLabel* footer)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(table, 1);
    v->addWidget(footer);
    return w;
}

// The callback gets zero-based row and column numbers. A refill replaces the old content: the row
// count is set first, and setItem deletes the item it displaces.
void FillMismatch(QTableWidget* table, QLabel* footer, size_t rows, const std::function<QString(int, int)>& text)
{
    table->setRowCount(int(rows));
    for (int r = 0; r < int(rows); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            table->setItem(r, c, new QTableWidgetItem(text(r, c)));
    footer->setText(QStringLiteral("%1").arg(rows));
}

void ExportMismatch(QTableWidget* table, QWidget* parent)
{
    const QString file = PromptSaveFileName(parent, QStringLiteral("Excel文件(*.xlsx)|*.xlsx"));
    if (file.isEmpty())
        return;
    sheets::Workbook book;
    book.reset();
    sheets::Worksheet& s = book.activeSheet();
    // Each column needs a header item here; NewMismatchTable creates them from its captions.
    for (int c = 0; c < table->columnCount(); ++c)
        s.setText(0, c, table->horizontalHeaderItem(c)->text());
    // A cell without an item stays blank in the file. Table row 0 becomes sheet row 1, under the
    // captions.
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            if (const QTableWidgetItem* it = table->item(r, c))
                s.setText(r + 1, c, it->text());
    QString error;
    if (!book.saveAs(file, &error))
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
}

std::vector<QStringList> SheetCells(const sheets::Workbook& book)
{
    std::vector<QStringList> out;
    // An empty result can mean no sheets, used areas that do not fit, or a first sheet without
    // rows; the caller cannot tell these apart.
    if (book.sheets.isEmpty() || !sheets::UsedRectanglesFit(book))
        return out;
    const sheets::Worksheet& s = book.sheets.first();
    const int rows = s.usedRowCount();
    const int cols = s.usedColumnCount();
    out.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        // Each row gets the sheet's full used width, so the lists all have the same length.
        for (int c = 0; c < cols; ++c)
            row << s.text(r, c);
        out.push_back(row);
    }
    return out;
}

// The backslash here must stay the same as the escape character named in the query of
// OpenRecvBrowse.
QString LikeContains(const QString& text)
{
    return LikePattern(text, LikeMatch::Infix, QLatin1Char('\\'));
}

void OpenRecvBrowse(TQueryDataSet* data, const QString& kind, const QString& month, const QString& code,
                    const QString& unitName)
{
    // The kind becomes part of the table name, which cannot be a bound parameter, so only a listed
    // kind may reach the SQL. For another kind the data set is left as it was.
    if (!InsureKinds().contains(kind))
        return;
    QString sql = QStringLiteral("select ID, PrsCode, UnitInsurecode, PrsInsureCode, EmpCode, PrsName, PayMonth, BasePay, "
                                 "PrsPay, UnitPay, UnitName from B_%1Recv where 1=1")
                      .arg(kind);
    // Parameters must be added in the order of their question marks. Month 202403 with code A1
    // binds 202403, A1, A1, because the code is compared with two columns.
    SqlParams params;
    if (!month.trimmed().isEmpty()) {
        sql += QStringLiteral(" and PayMonth=?");
        params << month.trimmed();
    }
    if (!code.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (UnitInsurecode=? or PrsInsureCode=?)");
        params << code.trimmed() << code.trimmed();
    }
    if (!unitName.trimmed().isEmpty()) {
        sql += QStringLiteral(" and UnitName like ? escape '\\'");
        params << LikeContains(unitName.trimmed());
    }
    data->SetSQL(sql + QStringLiteral(" order by ID"), params);
    data->Open();
}
