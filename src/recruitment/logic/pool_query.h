#pragma once
#include "foundation/import_outcome.h"
#include "foundation/lookups.h"   // SqlFragment
#include "recruitment/logic/talent_pool.h"

#include <QString>
#include <utility>
#include <vector>

// The talent pool's query (the rows that meet the conditions and their
// counts by one attribute) and its batch update from a two-column sheet.
namespace poolquery {

// 统计方式: caption and column, in the list's order.
const std::vector<std::pair<QString, QString>>& StatChoices();

// The query's conditions: the pool's (dates yyyy-MM-dd) and 户口性质.
struct TJobInfoQuery : talentpool::TPoolConditions {
    QString hkKind;
};
// The detail statement and the statistics statement ("StatName",
// "PrsCount") of the choice `stat` (an index of StatChoices; rows with no
// value form one group with an empty name). False for an unknown choice.
bool JobInfoSearchSQL(const TJobInfoQuery& q, const SqlFragment& frameCondition, int stat, SqlFragment* detail,
                      SqlFragment* statistics);

// 导入内容 of the batch update: caption and column; the last entry is empty.
const std::vector<std::pair<QString, QString>>& PrsInfoContents();

struct TPrsInfoOutcome {
    QString refusal;    // nothing was done (caption "提示")
    QString failure;    // the run was undone as a whole
    int updated = 0, notFound = 0, failed = 0;
    QStringList logLines;
    QString logFile;
    QString message;    // the closing message (caption "提示")
};
// The batch update: for every sheet row from row 2 with an identity number
// (column A), the content's column of every pool row of that number (in
// its 18-character form, a capital check letter) set to column B; a number
// the sheet holds as a number of more than 15 digits is refused (counted as
// failed, its reason in the log); a number given twice keeps its later
// row's value. One transaction: all rows in one set-based pass, and when the
// database refuses it, row by row, each failing row undone alone;
// ImportPrsInfo.Log written after the commit with CR LF line ends.
TPrsInfoOutcome UpdatePrsInfo(const dataimport::SheetCells& cells, int content,
                              const dataimport::Progress& progress = {});

}  // namespace poolquery
