/*
 * Holds the services a grid offers around its rows: find and filter dialogs, the column chooser,
 * export and saved layouts. An export first turns its grid or model into an ExportSource of
 * columns, row count and callbacks, so the same format writers serve both. A grid export reads the
 * whole list before counting its rows and can be cancelled between rows; a model export runs
 * straight through. Layouts are stored by column position and matched back to the grid's columns
 * by field and caption when loaded.
 */
#include "forms/grid/grid_services.h"

#include "foundation/ini_file.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "forms/base/form_seams.h"
#include "forms/grid/list_progress.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_dialogs.h"
#include "forms/grid/query_dataset.h"
#include "forms/grid/view_services.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QSaveFile>
#include <QThread>
#include <memory>
#include <QTableView>
#include <QTextStream>
#include <QXmlStreamWriter>
#include <functional>

// ---- find ----

void ShowFindDialog(TDataGrid* grid, QString& findText, int& findColumn)
{
    TfrmFindPublic dlg;
    dlg.Setup(grid, findText, findColumn);
    ExecDialog(&dlg);
    // The dialog's result is not looked at: text and column go back to the caller however it was
    // closed, so the next search can start from them.
    findText = dlg.FindText;
    findColumn = dlg.FindColumn;
}

void FindInGrid(TDataGrid* grid, QString& findText, int& findColumn) { ShowFindDialog(grid, findText, findColumn); }

// ---- filter ----

void ShowFilterDialog(TDataGrid* grid)
{
    TfrmFilterPublic dlg;
    dlg.Setup(grid);
    ExecDialog(&dlg);
}

void FilterGrid(TDataGrid* grid) { ShowFilterDialog(grid); }
void FilterBandedGrid(TDataGrid* grid) { ShowFilterDialog(grid); }

// ---- column chooser ----

void CustomizeColumns(const QString& section, TDataGrid* grid)
{
    IniFile ini(GetAppPath() + QStringLiteral("Column.ini"));
    Tfrm_ColumnCustom dlg(section);
    const QList<int> order = grid->ColumnOrder();
    // List items are added in this order, and the loop after the dialog pairs item i with
    // order.at(i) again. The order is therefore taken once and must not be read anew in between.
    for (int c : order) {
        auto* item = new QListWidgetItem(grid->ColumnCaption(c), dlg.ColumnList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(grid->IsColumnVisible(c) ? Qt::Checked : Qt::Unchecked);
    }
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    for (int i = 0; i < order.size() && i < dlg.ColumnList->count(); ++i) {
        const bool shown = dlg.ColumnList->item(i)->checkState() == Qt::Checked;
        grid->SetColumnVisible(order.at(i), shown);
        // The choice is stored under the column's caption, with "1" for shown and "0" for hidden.
        // A cancelled dialog never gets here, so grid and file both stay as they were.
        ini.WriteString(section, grid->ColumnCaption(order.at(i)), shown ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// ---- export ----

namespace {
// One exported column. The index is what the text callback needs to fetch a cell; number
// right-aligns the cell in HTML and makes the spreadsheet writer try to store a real number.
struct ExportColumn {
    int column;
    QString field;
    QString caption;
    bool number;
    int decimals;   // -1: as the value stands
    bool tick;      // a tick box: "√" when ticked
};

// What an export writes: captions, then each row's cells as shown.
struct ExportSource {
    QString title;
    std::vector<ExportColumn> cols;
    int rows = 0;
    std::function<QString(int row, const ExportColumn&)> text;
    // asked between rows; false stops the file (取消), nothing written
    std::function<bool()> going;
    // Asks at rows 0, 256, 512 and so on, which keeps the progress alive without the cost of a
    // call for each row. A source without the callback never stops.
    bool stopped(int row) const { return going && row % 256 == 0 && !going(); }
};

// A cell as the grid shows it; a tick box as "√" or nothing.
QString exportText(TDataGrid* grid, const ExportColumn& c, int row)
{
    if (c.tick)
        return grid->IsTicked(row, c.column) ? QStringLiteral("√") : QString();
    return grid->DisplayText(row, c.column);
}

std::vector<ExportColumn> exportColumns(TDataGrid* grid)
{
    std::vector<ExportColumn> cols;
    TQueryDataSet* ds = grid->DataSet();
    for (int c : grid->ColumnOrder()) {
        if (!grid->IsColumnVisible(c))
            continue;
        const TGridColumn& col = grid->Column(c);
        const int f = grid->DataField(c);
        // An Auto column counts as a number only when it is bound to a dataset field of type
        // "Int"; without a dataset or a bound field it is exported as text.
        const bool number = col.kind == TGridColumn::Number || col.kind == TGridColumn::Money
            || (col.kind == TGridColumn::Auto && ds && f >= 0 && ds->FieldType(f) == QLatin1String("Int"));
        const int decimals = col.kind == TGridColumn::Money ? (col.decimals >= 0 ? col.decimals : 2) : col.decimals;
        // Ticks come from the column's kind or from its way of editing. They override number
        // below, since a "√" is text whatever the column's kind.
        const bool tick = col.kind == TGridColumn::Check || col.edit == TGridColumn::WindowTick
            || col.edit == TGridColumn::StoredTick;
        cols.push_back({c, grid->ColumnFieldName(c), grid->ColumnCaption(c), number && !tick, decimals, tick});
    }
    return cols;
}

bool writeText(const ExportSource& src, TExportFormat format, const QString& fileName, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so each early
    // return leaves a file already there untouched. A stop returns false without setting the
    // error; the caller tells it from a failure by asking the progress.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (format == TExportFormat::Txt) {
        // The stream lives only in this branch. Leaving the branch flushes its buffer into the
        // file, which has to happen before the commit further down.
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf8);
        QStringList line;
        for (const ExportColumn& c : src.cols)
            line << c.caption;
        out << line.join(QLatin1Char('\t')) << "\r\n";
        for (int r = 0; r < src.rows; ++r) {
            if (src.stopped(r)) {
                file.cancelWriting();
                return false;
            }
            line.clear();
            // A tab or line feed inside a value would start a new cell or row, so both become
            // blanks.
            for (const ExportColumn& c : src.cols)
                line << src.text(r, c).replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            out << line.join(QLatin1Char('\t')) << "\r\n";
        }
    } else if (format == TExportFormat::Xml) {
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("grid"));
        xml.writeStartElement(QStringLiteral("columns"));
        for (const ExportColumn& c : src.cols) {
            xml.writeEmptyElement(QStringLiteral("column"));
            xml.writeAttribute(QStringLiteral("field"), c.field);
            xml.writeAttribute(QStringLiteral("caption"), c.caption);
        }
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("rows"));
        for (int r = 0; r < src.rows; ++r) {
            if (src.stopped(r)) {
                file.cancelWriting();
                return false;
            }
            // Cells carry no column name: the third cell of a row belongs to the third column
            // element above. Both loops must therefore walk the same columns in the same order.
            xml.writeStartElement(QStringLiteral("row"));
            for (const ExportColumn& c : src.cols)
                xml.writeTextElement(QStringLiteral("cell"), src.text(r, c));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
    } else {
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf8);
        out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << src.title.toHtmlEscaped()
            << "</title></head><body>\n<table border=\"1\">\n<tr>";
        for (const ExportColumn& c : src.cols)
            out << "<th>" << c.caption.toHtmlEscaped() << "</th>";
        out << "</tr>\n";
        for (int r = 0; r < src.rows; ++r) {
            if (src.stopped(r)) {
                file.cancelWriting();
                return false;
            }
            out << "<tr>";
            // Values and captions are escaped, so a text such as "a<b" shows as typed instead of
            // being read as markup.
            for (const ExportColumn& c : src.cols)
                out << (c.number ? "<td align=\"right\">" : "<td>") << src.text(r, c).toHtmlEscaped() << "</td>";
            out << "</tr>\n";
        }
        out << "</table>\n</body></html>\n";
    }
    // the file's last writes and its sync to the disk take long for a long
    // list: done on a thread of its own while the progress turns (too late
    // for 取消 then: the file is whole)
    bool committed = false;
    if (src.going) {
        // The thread works on file and committed by reference, so the wait loop must see it
        // finished before either is read or goes out of scope. Each wait lasts at most 5 ms; the
        // answer of going is dropped because the call only keeps the progress moving.
        const std::unique_ptr<QThread> commit(QThread::create([&file, &committed] { committed = file.commit(); }));
        commit->start();
        while (!commit->wait(5))
            src.going();
    } else {
        committed = file.commit();
    }
    if (!committed) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// Written through the spreadsheet layer: libxlsxwriter cannot run in a
// program that also links QuaZip (both carry the zip functions under the
// same names).
bool writeXlsx(const ExportSource& src, const QString& fileName, QString* error)
{
    // The whole book is built in memory and reaches the disk only in the last call, so a stop
    // between rows has no file to remove.
    sheets::Workbook book;
    sheets::Worksheet& sheet = book.activeSheet();
    for (int i = 0; i < int(src.cols.size()); ++i)
        sheet.setCell(0, i, {sheets::CellKind::Text, src.cols[size_t(i)].caption, 0});
    for (int r = 0; r < src.rows; ++r) {
        if (src.stopped(r))
            return false;
        for (int i = 0; i < int(src.cols.size()); ++i) {
            const ExportColumn& c = src.cols[size_t(i)];
            const QString text = src.text(r, c);
            if (text.isEmpty())
                continue;
            // A cell becomes a number only if its shown text parses: "12.50" is stored as 12.5,
            // while "1,234" fails because of the group separator and stays text. Empty texts are
            // skipped, leaving no cell.
            bool ok = false;
            const double number = c.number ? text.toDouble(&ok) : 0.0;
            // Row 0 holds the captions, so data row r goes to sheet row r + 1.
            sheet.setCell(r + 1, i, {ok ? sheets::CellKind::Number : sheets::CellKind::Text, text, number});
        }
    }
    return sheets::WriteNewXlsx(book, fileName, error);
}

bool writeExport(const ExportSource& src, TExportFormat format, const QString& fileName, QString* error)
{
    return format == TExportFormat::Xlsx ? writeXlsx(src, fileName, error) : writeText(src, format, fileName, error);
}

// Here the model's own headers describe the columns, and the header's UserRole value marks a
// numeric one. The text callback keeps the bare model pointer, so the model must outlive the
// source. No going callback is set.
ExportSource modelSource(const QAbstractItemModel* model, const QString& title)
{
    ExportSource src;
    src.title = title;
    for (int c = 0; c < model->columnCount(); ++c)
        src.cols.push_back({c, model->headerData(c, Qt::Horizontal).toString(),
                            model->headerData(c, Qt::Horizontal).toString(),
                            model->headerData(c, Qt::Horizontal, Qt::UserRole).toBool(), -1, false});
    src.rows = model->rowCount();
    src.text = [model](int row, const ExportColumn& c) { return model->index(row, c.column).data().toString(); };
    return src;
}

// The export type dialog and the file; empty when the clerk cancels.
QString askExportFile(QWidget* owner, TExportFormat* format)
{
    TfrmExportType dlg;
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return {};
    *format = TExportFormat::Xlsx;
    QString filter = QStringLiteral("Excel文件(*.XLSX)|*.xlsx");
    if (dlg.rb2->isChecked()) {
        *format = TExportFormat::Txt;
        filter = QStringLiteral("文本文件(*.TXT)|*.txt");
    } else if (dlg.rb3->isChecked()) {
        *format = TExportFormat::Xml;
        filter = QStringLiteral("XML文件(*.XML)|*.xml");
    } else if (dlg.rb4->isChecked()) {
        *format = TExportFormat::Html;
        filter = QStringLiteral("网页文件(*.HTML)|*.html");
    }
    const QString fileName = PromptSaveFileName(owner, filter);
    // The format is filled in only once the type dialog is accepted. Callers pass an uninitialized
    // variable and may read it only when the returned name is not empty.
    return fileName.isEmpty() ? QString() : ExportFileName(fileName, *format);
}
}  // namespace

bool ExportGridToFile(TDataGrid* grid, TExportFormat format, const QString& fileName, QString* error)
{
    // the rest of the list read, then the file written, with their
    // progress; 取消 leaves no file (and no error to tell)
    TQueryDataSet* ds = grid->DataSet();
    TListProgress progress(grid, QStringLiteral("正在加载数据，请稍候……"));
    // This must come before rowCount is taken below, or only the rows fetched so far would be
    // exported.
    if (ds && !ReadListToEnd(ds, progress)) {
        if (error)
            error->clear();
        return false;
    }
    progress.SetText(QStringLiteral("正在导出数据，请稍候……"));
    ExportSource src;
    src.title = grid->window()->windowTitle();
    src.cols = exportColumns(grid);
    src.rows = ds ? ds->rowCount() : 0;
    src.text = [grid](int row, const ExportColumn& c) { return exportText(grid, c, row); };
    src.going = [&progress] { return progress.Going(); };
    if (!writeExport(src, format, fileName, error)) {
        // A cancel leaves the error empty while the result is still false; ExportGrid relies on
        // that to show no message.
        if (progress.Canceled() && error)
            error->clear();
        return false;
    }
    return true;
}

bool ExportModelToFile(const QAbstractItemModel* model, TExportFormat format, const QString& fileName,
                       const QString& title, QString* error)
{
    return writeExport(modelSource(model, title), format, fileName, error);
}

QString ExportFileName(const QString& fileName, TExportFormat format)
{
    // Any suffix is kept, even one of another format: "list" exported as XML becomes "list.xml",
    // but "list.2" stays as it is.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    // Indexed by the format's numeric value, so the entries must follow the order of
    // TExportFormat.
    static const char* const extensions[] = {".xlsx", ".txt", ".xml", ".html"};
    return fileName + QLatin1String(extensions[int(format)]);
}

void ExportGrid(TDataGrid* grid)
{
    TExportFormat format;
    const QString fileName = askExportFile(grid->window(), &format);
    QString error;
    if (!fileName.isEmpty() && !ExportGridToFile(grid, format, fileName, &error) && !error.isEmpty())
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
}

void ExportModel(const QAbstractItemModel* model, QWidget* owner)
{
    TExportFormat format;
    const QString fileName = askExportFile(owner, &format);
    QString error;
    if (!fileName.isEmpty() && !ExportModelToFile(model, format, fileName, owner->window()->windowTitle(), &error))
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
}

// ---- layouts ----

QString SafeFileName(const QString& caption)
{
    // The steps build on each other: forbidden characters become "_", double dots are folded, then
    // dots and blanks are trimmed from both ends. "..\a:b." turns into ".._a_b.", then "__a_b.",
    // and ends as "__a_b". A caption with nothing left gives "_".
    QString s;
    for (QChar c : caption) {
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            s += QLatin1Char('_');
        else
            s += c;
    }
    while (s.contains(QLatin1String("..")))
        s.replace(QLatin1String(".."), QLatin1String("_"));
    while (!s.isEmpty() && (s.front() == QLatin1Char('.') || s.front() == QLatin1Char(' ')))
        s.remove(0, 1);
    while (!s.isEmpty() && (s.back() == QLatin1Char('.') || s.back() == QLatin1Char(' ')))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("_") : s;
}

QString GridLayoutFileName(const QString& name)
{
    return GetAppPath() + QStringLiteral("SysIni/") + SafeFileName(name) + QStringLiteral(".ini");
}

bool SaveGridLayout(TDataGrid* grid, const QString& name)
{
    return WriteLayoutFile(name, [grid](QTextStream& out) {
        const QList<int> order = grid->ColumnOrder();
        out << "[Layout]\r\nColumnCount=" << order.size() << "\r\nSort=" << grid->SortText() << "\r\n";
        // The section number is the column's position in the display order, not its index in the
        // grid; loading rebuilds the order from these numbers.
        for (int v = 0; v < order.size(); ++v) {
            const TGridColumn& c = grid->Column(order.at(v));
            out << "[Column" << v << "]\r\nField=" << c.field << "\r\nCaption=" << grid->ColumnCaption(order.at(v))
                << "\r\nWidth=" << c.width << "\r\nVisible=" << (c.visible ? 1 : 0) << "\r\n";
        }
    });
}

bool LoadGridLayout(TDataGrid* grid, const QString& name)
{
    const QString fileName = GridLayoutFileName(name);
    if (!QFileInfo::exists(fileName))
        return false;
    IniFile ini(fileName);
    const int count = ini.ReadString(QStringLiteral("Layout"), QStringLiteral("ColumnCount"), QStringLiteral("0")).toInt();
    // Collects grid column indexes in their saved order. A column already in it is taken, which
    // lets two columns on one field find their own sections.
    QList<int> order;
    for (int v = 0; v < count; ++v) {
        const QString section = QStringLiteral("Column%1").arg(v);
        const QString field = ini.ReadString(section, QStringLiteral("Field"), QString());
        const QString caption = ini.ReadString(section, QStringLiteral("Caption"), QString());
        // a field shown in two columns: the one of the same caption not yet placed
        int c = -1;
        for (int i = 0; i < grid->ColumnCount() && !field.isEmpty(); ++i)
            if (grid->ColumnFieldName(i).compare(field, Qt::CaseInsensitive) == 0 && !order.contains(i)) {
                if (grid->ColumnCaption(i) == caption) {
                    c = i;
                    break;
                }
                // Without an equal caption the first free column of the field is kept as a
                // fallback, so a renamed column still gets its place and width back.
                if (c < 0)
                    c = i;
            }
        // Columns bound to no field can be told apart only by their caption.
        if (c < 0 && field.isEmpty()) {
            for (int i = 0; i < grid->ColumnCount(); ++i)
                if (grid->ColumnFieldName(i).isEmpty() && grid->ColumnCaption(i) == caption)
                    c = i;
        }
        if (c < 0 || order.contains(c))
            continue;   // a column the grid no longer has
        order << c;
        const int width = ini.ReadString(section, QStringLiteral("Width"), QString()).toInt();
        // A missing or unreadable width converts to 0 and leaves the column's present width; a
        // missing Visible entry counts as shown.
        if (width > 0)
            grid->SetColumnWidth(c, width);
        grid->SetColumnVisible(c, ini.ReadString(section, QStringLiteral("Visible"), QStringLiteral("1")) != QLatin1String("0"));
    }
    // Columns the file does not place follow the saved ones in their present order, so none drops
    // out of the new arrangement.
    for (int c : grid->ColumnOrder())
        if (!order.contains(c))
            order << c;
    for (int v = 0; v < order.size(); ++v)
        grid->MoveColumn(order.at(v), v);
    const QString sort = ini.ReadString(QStringLiteral("Layout"), QStringLiteral("Sort"), QString());
    // The saved sort is applied only to a dataset that is already active; otherwise this call
    // restores just the columns and still returns true.
    if (!sort.isEmpty() && grid->DataSet() && grid->DataSet()->Active())
        grid->DataSet()->SetSort(sort);
    return true;
}
