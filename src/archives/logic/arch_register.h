#pragma once
#include "foundation/arch_material.h"
#include "foundation/lookups.h"   // SqlFragment

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The three archive registers filled from a list of candidate persons with
// the materials handed in: recruitment filing (B_WorkConfirm), archive
// transfer-in (B_ArchZR) and temporary archives (B_ArchTemp). Every value is
// bound; a registration and an undo are one transaction each, which checks
// again what the clerk saw.
namespace archreg {

enum class TRegisterKind { WorkConfirm, ArchLoad, ArchTemp };

// What differs between the three registers.
struct TRegisterConfig {
    QString table;          // the register
    QString action;         // "备案" / "登记": the failure says "<action>失败，…"
    QString confirmText;    // the question before registering
    QString doneText;       // the message after it
};
const TRegisterConfig& Config(TRegisterKind kind);

// ---- candidates ---------------------------------------------------------------------

// The candidate persons: "需新建" for the filing, "需调转" for the
// transfer-in, either of them without an archive type for a temporary
// archive; within the operator's companies unless he is an administrator.
// The contract-start range applies only with both dates.
struct TCandidateFilter {
    QString unitId, prsName;
    QDate beginFrom, beginTo;
};
SqlFragment CandidatesSql(TRegisterKind kind, const TCandidateFilter& filter);

// ---- registration and undo --------------------------------------------------------------

// Registers the persons in the given order with the same materials, in one
// transaction under one server date: the register row copied from the
// person, the person's archive columns, one material row per material
// (SavePrsArchMaterials). A person who is no longer a candidate is passed
// over and named. On a failure nothing is written.
struct TRegisterResult {
    bool ok = false;
    int registered = 0;
    QStringList passedOver;   // names of persons handled meanwhile
    QString error;            // the database's reason when !ok
};
TRegisterResult RegisterPersons(TRegisterKind kind, const QStringList& prsIds, const std::vector<TArchMaterial>& materials);

// Undoes one registration: the register row deleted, the person's archive
// state put back as the row copied it (a temporary archive also clears the
// archive type), and the materials the registration wrote deleted (for a
// row written before materials were tagged: the person's untagged materials
// of its day). A filing or transfer-in is undone only while the person
// still holds the state it set ("已新建" / "已调转"): a later state (an
// archive transferred out since) is not overwritten.
enum class TUndoStatus {
    Undone,
    Gone,          // the row was undone meanwhile
    HandedOver,    // one of its materials is handed over: "该人员的档案材料已经交接，不能撤销！"
    Established,   // temporary archive: the archive was built or transferred in since
    StateChanged,  // filing, transfer-in: the person's state moved on (StateChangedRefusal)
    Failed,
};
struct TUndoResult {
    TUndoStatus status = TUndoStatus::Failed;
    QString error;
};
TUndoResult UndoRegistration(TRegisterKind kind, qint64 id);

inline const QString kHandedOverRefusal = QStringLiteral("该人员的档案材料已经交接，不能撤销！");
inline const QString kEstablishedRefusal = QStringLiteral("该人员的档案已新建或调转，不能撤销！");
// "该人员的档案状态已不是<state set>，不能撤销！" (filing and transfer-in).
QString StateChangedRefusal(TRegisterKind kind);
// "<姓名、…>的记录已被他人处理，未做修改！"
QString PassedOverMessage(const QStringList& names);
// "<姓名>的记录已被他人处理，本次操作未做任何修改！"
QString GoneMessage(const QString& name);
// "<action>失败，本次操作未做任何修改！"
QString FailureMessage(const QString& action);

// Writes one material row per material for the person inside the caller's
// transaction, in the given order: present and submitted, the date and the
// operator's name, the note, and the register row that wrote it.
bool SavePrsArchMaterials(const QString& prsId, const std::vector<TArchMaterial>& materials, const QString& regTable,
                          qint64 regId, const QString& date, QString* error);

// ---- the registered list of the registration window ------------------------------------

// Rows of the register; a non-administrator sees his own rows within his
// companies. The month (yyyyMM) is one of the registration date; the
// filing's list also takes an exact contract start, a registration day and
// the household kind. The temporary archives leave out persons with a
// handed-over material.
struct TRegisteredFilter {
    QString unitId, prsName, month, hkKind;
    QDate contractBegin, byTime;
};
SqlFragment RegisteredSql(TRegisterKind kind, const TRegisteredFilter& filter);
// The same rows joined with the person for printing (age nl, ldsch,
// hkaddress, highestedu and, where the register lacks it, hkkind).
SqlFragment RegisteredPrintSql(TRegisterKind kind, const TRegisteredFilter& filter);
// The checks of the typed conditions: the message, or empty.
QString CheckRegisteredInput(const QString& month, const QString& contractBegin, QDate* beginDate);

// ---- the query windows -------------------------------------------------------------------

// Rows of any operator. Ranges apply with both ends; the filing's
// registration range is on ByTime, the other two registers' on ByDate.
struct TRegisterQuery {
    QStringList unitIds;
    QString chargeBy, prsName;
    QDate beginFrom, beginTo, endFrom, endTo, byFrom, byTo;
};
SqlFragment RegisterQuerySql(TRegisterKind kind, const TRegisterQuery& query);
// The same rows for printing (the companies the grid lists).
SqlFragment RegisterQueryPrintSql(TRegisterKind kind, const TRegisterQuery& query);

// The filings per company (unitid, unitname, prscount) ordered by name.
struct TFilingStatFilter {
    QStringList unitIds;
    QString chargeBy, unitSource, customType, deptId;   // customType: "劳务派遣", "人力资源外包" or empty for all
    QDate byFrom, byTo;
};
SqlFragment FilingStatSql(const TFilingStatFilter& filter);

}  // namespace archreg
