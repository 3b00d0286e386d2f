#pragma once
#include "foundation/import_outcome.h"

#include <QString>
#include <QStringList>

// A client's monthly list made from its wage sheet (read through the
// client's column map), copied from its previous ordinary list, or, for an
// insurance-only client, built from its insured persons.
//
// Each run is one transaction under the client's lock: everything is
// checked first (the map, every key, every number cell), then the month's
// old list is replaced and the new one written. A refusal or a failure
// leaves the old list whole. The duplicate and name checks run on the
// written list: they keep it and list their problems.
namespace wageimport {

enum class Kind {
    Wage,       // the wage list workbench: keyed by wage or natural month, sub-unit imports append
    Insurance,  // the insurance-only workbench: keyed by natural month, the client's own persons only
    Calc,       // the fee calculation pipeline: as Wage, identity numbers made 18-digit, the month's
                // change rows linked (detached from a replaced list), its own texts
};

struct Target
{
    Kind kind = Kind::Wage;
    QString unitId, unitName;
    QString subUnit;          // a sub-unit's sheet appends to the month's list (wage lists only)
    QString selectedListId;   // the list chosen in the workbench
    QString wageMonth, theMonth;
    QString boolBoon = QStringLiteral("0");   // "0" ordinary wage, "1" bonus, "2" cash, "3" year-end
    QString operatorName;
    bool overwrite = false;   // the clerk agreed to replace the month's list
};

struct Result
{
    QString refusal;          // shown as a warning; nothing written
    bool askOverwrite = false;// the month has an ordinary list: ask, then run again with overwrite
    QStringList problems;     // the lines of the problem panel
    QString failure;          // the run was undone as a whole; the text says why
    QString message;          // the closing message
    QString wageListId;       // the list written
    bool done() const { return refusal.isEmpty() && failure.isEmpty() && !askOverwrite && problems.isEmpty(); }
};

// Messages the dialogs share with the logic.
inline const QString kLockedByOther = QStringLiteral("该单位的工资正在由其他操作员处理，请稍候再试！");
inline const QString kProblemsFound = QStringLiteral("导入的人员存在问题，请修改后继续导入！");

// The overwrite question of the kind.
QString OverwriteQuestion(Kind kind);

// The sheet import. The progress callback runs once per sheet row of the
// check and of the build; false cancels (nothing kept).
Result ImportSheet(const Target& t, const dataimport::SheetCells& cells, const dataimport::Progress& progress = {});
// "来自上月": the previous ordinary list's rows under a new list of the month.
Result CopyLastMonth(const Target& t);
// "来自台帐" (insurance-only): one row per insured person of the client;
// "获取台帐" (the calculation pipeline): one row per person on the job,
// the month's list found by natural month.
Result FromPersonLedger(const Target& t);

// The E_UnitPerson columns a client's key may name.
const QStringList& KeyFields();

}  // namespace wageimport
