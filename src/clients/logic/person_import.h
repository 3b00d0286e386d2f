#pragma once
#include "foundation/import_outcome.h"   // LongNumberCells

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace prsimport {

// The person import through the operator's column map (A_SysImportPara,
// d_table "e_unitperson"): the persons of one client company from a sheet
// into E_UnitPerson.
//
// A run reads the whole sheet first and writes nothing while it does: the
// checks of the map and the start row, the key cells, the values of every
// row and the questions about persons already stored (asked in sheet order,
// as if the earlier rows had been written). Then it writes the rows, the
// derived columns of the client's persons and their client history in one
// transaction. A row that cannot be stored is listed and skipped; any other
// failure, or a cancel, undoes the whole run. ImportPerson.Log (the success
// lines, UTF-8) is written after the commit of a run without error lines.

// The cells of the sheet a run reads (the core layer reads no files).
struct ImportSheet {
    int usedRows = 0;                 // rows up to the last one holding a cell
    std::vector<int> filledRows;      // 0-based rows holding any cell, ascending
    std::function<QString(int row, int col)> text;   // a cell's text as shown
    dataimport::LongNumberCells longNumbers;          // cells holding a number of more than 15 digits
};

struct PersonImportOptions {
    QString unitId, unitName;   // the chosen client company
    // The window's mode: "0" normal, "2" initial (persons approved at once,
    // "在职"); an empty mode (a window opened without one) imports as "0".
    QString mode;
    QString startRow;           // 1-based sheet row of the first person, as typed
    bool overwrite = false;     // 覆盖: the client's persons are replaced
    bool update15 = false;      // 自动升级15位身份证号到18位
    bool checkInsure = false;   // 根据基数设置是否参保
    QString oprCode, oprName;
    QString logFolder;          // where ImportPerson.Log goes; empty: the program folder
    // The Yes/No question about a stored person with the row's number; true
    // is Yes (the stored person takes the row). Without one: No.
    std::function<bool(const QString& question)> ask;
    // Progress over the sheet's rows (done of total); false cancels the run.
    std::function<bool(int done, int total)> progress;
};

struct PersonImportResult {
    enum Outcome {
        Refused,     // a check stopped the run before anything was written
        Imported,    // committed (errors may list rows that were skipped)
        Cancelled,   // cancelled: nothing written
        Failed,      // a statement or the commit failed: nothing written
    };
    Outcome outcome = Refused;
    QString message;          // the refusal, cancel or failure text
    QStringList errors;       // the error list (without its closing line)
    QStringList successes;    // the success list
    int added = 0, updated = 0;
    bool logWritten = false;
    QString logError;         // the log could not be written (the rows are stored)
};

PersonImportResult RunPersonImport(const ImportSheet& sheet, const PersonImportOptions& options);

inline const QString kImportPersonLogName = QStringLiteral("ImportPerson.Log");
// The closing line of the error list and the two closing messages.
inline const QString kImportErrorsClosing = QStringLiteral("以上列出了导入错误的数据，其他已经保存成功。");
inline const QString kImportDoneWithErrors =
    QStringLiteral("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。");
QString PersonImportDoneMessage(int successLines);
// The error of a new person's row whose identity number another clerk
// stored while this run was being prepared: the row is not stored.
inline const QString kImportKeyStoredMeanwhile = QStringLiteral("该身份证号已由其他操作员导入，本行没有保存");

}  // namespace prsimport
