#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;
class TQueryDataSet;
namespace sheets { class Workbook; }

// Pieces the receive windows share.
extern const QString kMismatchMessage;

// A read-only list of a mismatch tab, and the tab's body with its footer count.
QTableWidget* NewMismatchTable(const QString& name, const QStringList& captions);
QWidget* WithFooter(QTableWidget* table, QLabel* footer);
void FillMismatch(QTableWidget* table, QLabel* footer, size_t rows, const std::function<QString(int, int)>& text);
// The strip under a receipt that shows its progress ("正在接收数据，请稍候……"
// and a bar), hidden until a run starts.
QWidget* NewRecvProgress(QLabel** label, QProgressBar** bar);
// The mismatch panel's first line: its message and the 导出/隐藏 buttons.
QHBoxLayout* NewMismatchHeader(const QString& message, QPushButton** exportButton, QPushButton** hideButton);
// Writes a mismatch list to a spreadsheet file the user chooses.
void ExportMismatch(QTableWidget* table, QWidget* parent);

// The first sheet's cells as text, row by row up to its last used row.
std::vector<QStringList> SheetCells(const sheets::Workbook& book);

// The browse tab: the kind's received rows filtered by the non-empty filters.
void OpenRecvBrowse(TQueryDataSet* data, const QString& kind, const QString& month, const QString& code,
                    const QString& unitName);

// A LIKE pattern matching `text` literally, for "like ? escape '\'".
QString LikeContains(const QString& text);
