/*
 * Gives a plain table view a text search, a column chooser and a stored layout. Two column
 * numberings meet here: the model's logical index, which addresses cells, widths and the hidden
 * state, and the position on screen, which viewOrder turns into logical indexes. Saving writes one
 * section per screen position, and loading finds the columns again by caption, so a layout still
 * fits when the model's columns have changed places. WriteLayoutFile handles the folder and the
 * file, and takes the content as a callback.
 */
#include "forms/grid/view_services.h"

#include "forms/base/form_seams.h"
#include "forms/grid/grid_dialogs.h"
#include "forms/grid/grid_services.h"
#include "foundation/app_path.h"
#include "foundation/ini_file.h"
#include "foundation/message_box.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QListWidget>
#include <QSaveFile>
#include <QTableView>
#include <QTextStream>

namespace {
QString headerCaption(const QTableView* view, int column)
{
    return view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}
// Lists the logical indexes from left to right, hidden columns included: with three columns and
// the last one dragged to the front it gives 2, 0, 1. Without a model the list is empty, and the
// loops over it do nothing.
QList<int> viewOrder(const QTableView* view)
{
    QList<int> order;
    for (int visual = 0; view->model() && visual < view->model()->columnCount(); ++visual)
        order << view->horizontalHeader()->logicalIndex(visual);
    return order;
}
}  // namespace

void FindInView(QTableView* view, QString& findText, int& findColumn)
{
    TfrmFindPublic dlg;
    dlg.Setup(view, findText, findColumn);
    ExecDialog(&dlg);
    findText = dlg.FindText;
    findColumn = dlg.FindColumn;
}

TFindResult FindInViewColumn(QTableView* view, int column, const QString& text, int direction, bool whole)
{
    const QAbstractItemModel* model = view->model();
    if (!model || column < 0 || column >= model->columnCount())
        return TFindResult::NotFound;
    // Without a current cell the row is -1, so a search onward also begins at row 0. There is no
    // wrap: from the last row the loop ends at once and the message follows.
    for (int row = direction == 0 ? 0 : view->currentIndex().row() + 1; row < model->rowCount(); ++row) {
        const QString value = model->index(row, column).data(Qt::DisplayRole).toString();
        // Both comparisons are case-sensitive. An empty text is contained in every value, so a
        // partial search for it stops at the first row tried.
        if (whole ? value == text : value.contains(text)) {
            view->setCurrentIndex(model->index(row, column));
            return TFindResult::Found;
        }
    }
    MsgBox(QStringLiteral("数据没找到，请重新输入条件!"), QStringLiteral("提示"), MB_OK);
    return TFindResult::NotFound;
}

void CustomizeViewColumns(const QString& section, QTableView* view)
{
    IniFile ini(GetAppPath() + QStringLiteral("Column.ini"));
    Tfrm_ColumnCustom dlg(section);
    const QList<int> order = viewOrder(view);
    for (int c : order) {
        auto* item = new QListWidgetItem(headerCaption(view, c), dlg.ColumnList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(view->isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    // List item i stands for order.at(i), so the order taken before the dialog must be used here
    // too.
    for (int i = 0; i < order.size() && i < dlg.ColumnList->count(); ++i) {
        const bool shown = dlg.ColumnList->item(i)->checkState() == Qt::Checked;
        view->setColumnHidden(order.at(i), !shown);
        ini.WriteString(section, headerCaption(view, order.at(i)), shown ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

bool WriteLayoutFile(const QString& name, const std::function<void(QTextStream&)>& body)
{
    const QString folder = GetAppPath() + QStringLiteral("SysIni");
    if (!QDir().mkpath(folder)) {
        MsgBox(QStringLiteral("无法创建目录：") + folder, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the old layout only in commit, so a
    // failure on the way leaves the previous file in place.
    QSaveFile file(GridLayoutFileName(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    body(out);
    // The stream buffers its text; it has to reach the file before commit closes it.
    out.flush();
    return file.commit();
}

bool SaveViewLayout(QTableView* view, const QString& name)
{
    return WriteLayoutFile(name, [view](QTextStream& out) {
        const QList<int> order = viewOrder(view);
        out << "[Layout]\r\nColumnCount=" << order.size() << "\r\nSort=\r\n";
        for (int v = 0; v < order.size(); ++v) {
            const int c = order.at(v);
            out << "[Column" << v << "]\r\nField=\r\nCaption=" << headerCaption(view, c) << "\r\nWidth=" << view->columnWidth(c)
                << "\r\nVisible=" << (view->isColumnHidden(c) ? 0 : 1) << "\r\n";
        }
    });
}

bool LoadViewLayout(QTableView* view, const QString& name)
{
    const QString fileName = GridLayoutFileName(name);
    if (!view->model() || !QFileInfo::exists(fileName))
        return false;
    IniFile ini(fileName);
    const int count = ini.ReadString(QStringLiteral("Layout"), QStringLiteral("ColumnCount"), QStringLiteral("0")).toInt();
    QHash<QString, int> byCaption;
    // When two columns share a caption, the later one replaces the earlier in the map.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        byCaption.insert(headerCaption(view, c), c);
    QHeaderView* hh = view->horizontalHeader();
    int visual = 0;
    for (int v = 0; v < count; ++v) {
        const QString section = QStringLiteral("Column%1").arg(v);
        const int c = byCaption.value(ini.ReadString(section, QStringLiteral("Caption"), QString()), -1);
        if (c < 0)
            continue;   // a column the view no longer has
        const int width = ini.ReadString(section, QStringLiteral("Width"), QString()).toInt();
        // A hidden column is saved with width 0, so zero and unreadable widths leave the present
        // width alone.
        if (width > 0)
            view->setColumnWidth(c, width);
        view->setColumnHidden(c, ini.ReadString(section, QStringLiteral("Visible"), QStringLiteral("1")) == QLatin1String("0"));
        // The target position advances only for columns that were found: with A, X, B saved and X
        // gone, A goes to 0 and B to 1. Columns the file does not know end up behind them.
        hh->moveSection(hh->visualIndex(c), visual++);
    }
    return true;
}
