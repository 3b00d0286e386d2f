#pragma once
#include "foundation/import_outcome.h"
#include "recruitment/logic/id_card_reader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// A supplier's recommendation batch: the people of one batch collected in a
// list held by the window (from a sheet in the fixed layout, or card after
// card from the reader), corrected there and written into the talent pool at
// 保存 with the batch row, in one transaction.
namespace recommend {

// The batch header, the same for every row of the list.
struct TBatchHeader {
    QString archId, archName, importCode;
    QString sendDate;   // yyyy-MM-dd; empty when not given
};

// One person of the list (column -> text) with the card photo, if any.
struct TRecommendRow {
    QHash<QString, QString> values;
    QByteArray photo;
    // The number of a sheet cell that held it as a number of more than 15
    // digits (its last digits lost); refused at 保存 while the row keeps it.
    QString longNumber;
    QString value(const QString& column) const { return values.value(column); }
};

// The columns a row holds, in the order they are written to the pool.
QStringList RowColumns();

// The batch checks shared by 导入, 读卡 and 保存, in their order: "" when
// the batch may be used, else the message (caption "提示").
QString BatchProblem(const TBatchHeader& h);

// A new row with the batch header's values, the day and the operator.
TRecommendRow NewRow(const TBatchHeader& h);

// The sheet's header row (row 1) as the window writes it.
QStringList SheetHeader();
// The rows of a sheet in the fixed layout, from row 2 to the last row
// (blank rows too). A telephone beginning with "13" is a mobile number,
// any other goes to the home phone; a number is held in its 18-character
// form (a capital check letter) with its birth date.
std::vector<TRecommendRow> RowsFromSheet(const dataimport::SheetCells& cells, const TBatchHeader& h,
                                         const dataimport::Progress& progress = {});

// The field handling of a card read during continuous reading.
struct TCardRowOutcome {
    int added = -1;       // the row added, or -1 (empty, still lying, or already listed)
    QString ageWarning;   // under the working age: the warning (caption "警告")
    QString birthdayWarning;   // a birth date that is no date (left empty in the row; caption "警告")
};
// Adds the card's person unless the number is empty or the card read last
// (still lying on the reader), or the list holds the number already (in 15
// or 18 digits, either case of the check letter). `lastRead` is the number of the card read last.
TCardRowOutcome AddCardRow(std::vector<TRecommendRow>& rows, QString& lastRead, const TCardBaseMsg& card,
                           const TBatchHeader& h);

// 更新列: the columns offered (caption, column) and the scopes.
const std::vector<std::pair<QString, QString>>& UpdateColumns();
enum class TUpdateScope { All, Current, Selected };
// Sets the column on the rows of the scope (`current`: the current row;
// `selected`: the selected rows). False when the column is not offered.
bool UpdateColumn(std::vector<TRecommendRow>& rows, const QString& column, const QString& value, TUpdateScope scope,
                  int current, const QList<int>& selected);

struct TRecommendSaveOutcome {
    bool ok = false;
    QString message;
    QString caption = QStringLiteral("提示");
    int row = -1;   // the row a row check stopped on
};
// 保存: the batch checks, the row checks in list order (stopping at the
// first offending row: no number, a number read from a cell holding it as a
// long number, no number form, a number the batch or an earlier row of the
// list holds already), then in one transaction the batch row (when new)
// and every pool row with a new "JobApp" number. Any failure writes
// nothing: "保存失败，本次操作未做任何修改！".
TRecommendSaveOutcome SaveRecommendation(const TBatchHeader& h, const std::vector<TRecommendRow>& rows);

}  // namespace recommend
