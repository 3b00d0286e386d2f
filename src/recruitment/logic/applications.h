#pragma once
#include "foundation/import_outcome.h"     // SheetCells
#include "foundation/lookups.h"            // SqlFragment
#include "recruitment/logic/suppliers.h"   // TSaveOutcome

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// Applications (B_AppJob): one job seeker for one vacancy, and the results
// of the recruitment stages on the row.
namespace applications {

// One mode of the application window: registration (code empty) or a stage.
struct TStageMode {
    const char* code;      // "", "1", "2", "3", "4", "9"
    const char* caption;   // the window's caption
    const char* column;    // the column the stage edits; empty: none
    const char* lock;      // the next stage of the chain, which locks it; empty: none
    const char* listed;    // the stage an application must have passed to be listed; empty: all
    QStringList shown;     // the stage columns shown
};
// The mode of a stage code; registration for an unknown code.
const TStageMode& StageMode(const QString& code);
// Every stage column, in the grid's order.
QStringList StageColumns();

// The applications of a vacancy, and the conditions of the application
// search, both limited to the stage's list.
SqlFragment ApplicationsOfJobSQL(const QString& jobId, const QString& stage);
struct TAppQuery {
    QString workStation, jobType, unitName, archName, edu, sex, name, code;
    // "通过", "未通过" or empty, for Pass1, Pass2, Pass3 and Succeed
    QString pass1, pass2, pass3, succeed;
};
SqlFragment AppSearchSQL(const TAppQuery& q, const SqlFragment& frameCondition, const QString& stage);
SqlFragment EmptyApplicationsSQL();

// A pending change of the stage's column on one application.
struct TStageChange {
    qlonglong id = 0;
    QString value;   // "1" or "0"
    QString name;    // the applicant, for the refusal
};
struct TStageSaveOutcome {
    bool ok = false;
    QString message;
};
// Writes the changes in one transaction, set-based: each only while the
// next stage of the chain is not passed in the database and the row still
// exists; otherwise nothing is written and the message names the person.
TStageSaveOutcome SaveStageChanges(const QString& stage, const std::vector<TStageChange>& changes);

// One application's pending change of the stage's column ("1" or "0"),
// inside the caller's transaction, under the same guards as
// SaveStageChanges (the application grid's writer). *name gets the
// applicant's name when another clerk's work closed the change.
enum class TStageAnswer {
    Stored,
    LaterPassed,      // the next stage of the chain is passed meanwhile
    EarlierCleared,   // the stage the list was drawn by is no longer passed
    RowGone,          // the application was deleted meanwhile
    Failed,           // a statement failed (*error)
};
TStageAnswer WriteStageChange(const QString& stage, const QVariant& id, const QString& value, QString* error,
                              QString* name = nullptr);
// The refusal of 保存 for a change another clerk's work closed: "甲的后续环节
// 已经通过，本次保存未做任何修改！" / "甲的上一环节已经取消通过，…".
QString StageSaveRefusal(TStageAnswer answer, const QString& name);
// The same for a settle that goes on with the other rows: "甲的后续环节已经
// 通过！" / "甲的上一环节已经取消通过！".
QString StageClosedText(TStageAnswer answer, const QString& name);

// A loaded application as the import matches it.
struct TLoadedApplication {
    QString prsCode;
    QString lockValue;   // the value of the stage's lock column
};
// The loaded rows (indexes into `rows`) whose stage flag a sheet of passed
// persons sets: column A of rows 2.. holds identity numbers, compared in
// their 18-character form with a capital check letter; the first loaded row
// of a number, once; none where the next stage is passed; none in
// registration and in the other stage. A cell that holds a number of more
// than 15 digits ticks nothing (cells.identityRefusals names it).
// `progress` is told each sheet row.
std::vector<int> StageImportRows(const QString& stage, const std::vector<TLoadedApplication>& rows,
                                 const dataimport::SheetCells& cells, const dataimport::Progress& progress = {});

// The columns the application dialog writes.
QStringList EntryColumns();
struct TAppEntry {
    QHash<QString, QString> values;   // column -> text as typed
    QString id;                       // the row edited; empty: a new application
    QString value(const QString& column) const { return values.value(column).trimmed(); }
};
struct TAppOutcome : suppliers::TSaveOutcome {
    bool clearBatch = false;
    QVariant newId;
};
// The dialog's checks in their order, then in one transaction the row
// (inserted with a new "JobApp" number, or updated) and, for a new
// application of a supplier, its batch when not registered yet; the batch
// of another supplier is refused again inside it.
TAppOutcome SaveApplication(const TAppEntry& entry);

// Deletes an application (its stages are not looked at).
bool DeleteApplication(const QVariant& id);

}  // namespace applications
