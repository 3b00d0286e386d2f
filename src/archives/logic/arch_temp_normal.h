#pragma once
#include "foundation/lookups.h"   // SqlFragment

#include <QHash>
#include <QString>

// Temporary archives made regular (B_PrsArchTempToNormal): an application
// filed and submitted in one step, then confirmed (the person's archive type
// "正规", the application stamped with the month of confirmation) or
// cancelled. Each step acts only while its condition still holds.
namespace archtonormal {

// Persons on the job whose archive is temporary or has no type, without a
// pending application (submitted, neither confirmed nor cancelled); within
// the operator's companies unless he is an administrator.
SqlFragment CandidatesSql(const QString& unitId, const QString& prsName);

enum class TStepStatus { Done, Gone, Failed };
struct TStepResult {
    TStepStatus status = TStepStatus::Failed;
    QString error;
    bool refused = false;   // refused before writing: error is the clerk's message
};

// Files an application for the person while he is still a candidate. A
// typed reason or remark too long for its column is refused before writing.
TStepResult FileApplication(const QString& prsId, const QString& reason, const QString& remark);
inline const QString kReasonMissing = QStringLiteral("转变原因不能为空！");

// The pending applications: the filer's list (non-administrators: their own
// of their companies) and the confirmation list (everybody's); and their
// print datasets joined with the person.
SqlFragment PendingSql(const QString& unitId, bool ownOnly);
SqlFragment PendingPrintSql(const QString& unitId, bool ownOnly);

// Confirms a pending application; one transaction.
TStepResult ConfirmApplication(qint64 id);
// Cancels a pending application.
TStepResult CancelApplication(qint64 id);
// The typed reason and remark of a pending application.
bool SaveApplicationCells(qint64 id, const QHash<QString, QString>& fields, QString* error);

// "<姓名>的记录已被他人处理，本次操作未做任何修改！"
QString GoneMessage(const QString& name);

}  // namespace archtonormal
