#pragma once
#include "tools/export/export_frame.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

// The two medical tools that append the selected persons to the agency
// software's Paradox table PersonnA, with the centre and unit codes of its
// table Center.
namespace exporttools {

inline const QString kKeyedPersonnA = QStringLiteral("目标表PersonnA带有主索引，不能追加！");
// %1: the lock file, for a run on another computer that ended without removing it
inline const QString kParadoxBusy = QStringLiteral(
    "另一个导出正在向目标表PersonnA写入，请等它完成后再导出！没有导出任何人员。（如确实没有其他导出在运行，可删除锁文件%1）");
// after "导出失败："
inline const QString kParadoxLayout =
    QStringLiteral("目标表PersonnA的数据块布局不是本工具能够追加的（数据块链之外另有空闲块），没有导出任何人员，目标表未改动");

// The required-field checks of a person, in the tool's order: empty when
// they pass, else the whole message ("人员：" + identity number + reason).
QString CheckParadoxPerson(Tool tool, const Attributes& a, const QString& prsCode);

// The fields of one PersonnA record, in the order they are set; a value left
// empty is not among them (the field keeps what the table makes it). Texts
// are QString, dates QDate.
using ParadoxRecord = std::vector<std::pair<QString, QVariant>>;
struct CenterCodes {
    QString centerCode, unitSsn;
};
ParadoxRecord MapParadoxPerson(Tool tool, const Dictionary& dict, const Attributes& a, const Selection& selection,
                               int row, const CenterCodes& center);

struct ExportOutcome {
    enum State { Done, TargetError, Refused, Failed };
    State state = Done;
    QString message;   // Done: the completion text; otherwise what went wrong
    int written = 0;
};

// An export run into the folder: the target opened now, every person
// checked, every record built and checked against PersonnA's fields, then
// appended in selection order. Nothing is written unless every person
// passes. The records go into a copy of PersonnA beside it, which takes the
// table's place only after the last record and its reading back (the table
// as it was stays beside it as PersonnA.DB.bak, the former backup kept
// until the new one is whole): a run that stops anywhere leaves the table
// and its backup as they were. A PersonnA that is a link is refused; one
// run at a time writes into a folder (a second is refused while the first
// holds the lock file beside the table). Attributes are read on `db`.
ExportOutcome RunParadoxExport(Tool tool, const QString& folder, const Selection& selection, const Dictionary& dict,
                               const QSqlDatabase& db);

// The names of the copy written during a run, of the table kept from
// before the last run and of the lock a run holds, beside the table `file`.
QString ParadoxWorkFile(const QString& file);
QString ParadoxBackupFile(const QString& file);
QString ParadoxLockFile(const QString& file);

// Tests only: called after each record written into the copy with the
// number written so far; false stops the run there.
void SetParadoxRecordProbe(std::function<bool(int)> probe);
// Tests only: asked before a file is copied (the run's copy of the table,
// the new backup) with the file written; a number of bytes makes the
// writing fail there as on a full disk, a negative one lets it through.
void SetParadoxCopyFault(std::function<qint64(const QString& target)> fault);

}  // namespace exporttools
