#pragma once
#include "foundation/import_outcome.h"

#include <QString>
#include <QStringList>
#include <functional>

// The change register's sheet imports: a client's monthly sheet of
// additions (new persons included), removals or base changes becomes the
// month's change rows of its kind, with an error list and a log.
//
// One transaction runs the import, one run at a time: it first takes the
// month's step lock (the additions, which store persons, the person import's
// lock before it), then reads the persons the sheet names, once for the
// whole sheet. The additions' checks run first and write nothing. Then it
// tests the budget stamps of the rows the import replaces, deletes them and
// writes the rows: the additions in batches of rows, one savepoint and a few
// set-based statements each (a batch that fails is written again row by
// row), the other imports a savepoint per row; a row that fails is listed
// and undone alone. A cancel or a failed commit undoes the run.
namespace crewshift {

enum class SheetKind { Add, Remove, Basic };
// The kind a file's path names ("增加" or "新增", "减少", "基数变更"; a later
// test wins), else `current`.
SheetKind SheetKindFromPath(const QString& path, SheetKind current);
// "增加导入", "减少导入", "基数变更导入".
QString ImportButtonCaption(SheetKind kind);

inline const QString kSheetLoaded = QStringLiteral("加载成功！");
inline const QString kAskImport = QStringLiteral("确认要导入数据吗？");
inline const QString kNoSheet = QStringLiteral("请选择合适的Excel！");
inline const QString kStampedOverwrite = QStringLiteral("系统中当月增减人员已经参与预算，不能覆盖！");
inline const QString kChecksFailed = QStringLiteral("检测数据过程中发现以上错误，请修改后，重新导入。");
inline const QString kImportLogName = QStringLiteral("ImportPerson.Log");
// "成功处理<n>人，请查看变动记录，并可做相应的调整！"
QString SheetImportDoneText(int rows);
// "日志文件<file>无法写入：<reason>", added to the closing message when the
// log could not be written.
QString LogNotWrittenText(const QString& file, const QString& reason);

struct SheetImportOptions {
    SheetKind kind = SheetKind::Add;
    QString unitId, unitName, month, oprCode;
    int startRow = 4;   // the sheet row (1-based) of the first data row
    // The Yes/No question before the run; without one: No.
    std::function<bool(const QString& question)> ask;
    // A message shown while the sheet is read, before anything is written.
    std::function<void(const QString& text)> tell;
    dataimport::Progress progress;
};

struct SheetImportResult {
    bool declined = false;        // the clerk answered No: nothing happened
    bool checksFailed = false;    // the additions' checks listed errors: nothing written
    dataimport::Outcome outcome;  // refusal, failure, errors (with the closing line), results, message
    QStringList notes;            // known persons of the additions, shown with the results and logged
};

// The persons stored under an identity number in either form: PrsCode
// holding its 15- or 18-character form, or PrsCode18 its 18-character form;
// PrsIDs in the order stored. None, with the reason in *error (when given),
// when they cannot be read.
QStringList FindPersonsByIDCard(const QString& number, QString* error = nullptr);

// The additions' checks of the rows from startRow on (1-based), in sheet
// order; no closing line. `today` gives the ages. When the persons cannot
// be read, the one line kPersonsUnread and the reason.
inline const QString kPersonsUnread = QStringLiteral("人员库无法读取，不能检测数据：");
QStringList CheckAdditionRows(const dataimport::SheetCells& sheet, int startRow, const QString& unitId,
                              const QDate& today);

SheetImportResult RunSheetImport(const dataimport::SheetCells& sheet, const SheetImportOptions& options);

}  // namespace crewshift
