#pragma once
#include "clients/logic/person_flow.h"
#include "foundation/lookups.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace archflow {

// The internal flow of persons with their archives between two client
// companies, on the flow register B_PrsArchFlow that the persons' flow
// (prsflow) also keeps: registration, destination, submission, withdrawal
// and the new archive number are prsflow's steps; the confirmation here
// moves the person together with his relation rows and insurance defaults.

// The registered flows; `unitId` (when given) the company left; `scoped`
// (an operator who is no administrator): the companies in his charge.
SqlFragment RegisterSql(const QString& unitId, bool scoped);
// The submitted flows between two client companies; `unitId` (when given)
// the target company; `scoped`: targets in the operator's charge.
SqlFragment ConfirmSql(const QString& unitId, bool scoped);

// Registers a flow for each person without a registered one. The number
// registered, or -1 with *error (nothing registered).
int RegisterFlows(const QStringList& prsIds, QString* error);

// Submits the flows in one transaction; a flow without a target company is
// passed over with "目标单位不能为空！", one withdrawn or handled meanwhile
// with the persons' flow's own notice.
bool SubmitFlows(const QList<qint64>& flowIds, QString* error, QList<prsflow::TFlowNotice>* notices);

enum class TConfirm { Confirmed, Stale, NoUnit, Failed };
// "人员流转确认" of one submitted flow between two companies, in one
// transaction: the relation row of the company left "离职" with today's
// date, the person in the target company "在职", a relation row of the
// target company when he has none, his archive number the flow's new one
// (an empty one keeps his number), the flow confirmed this month, the
// target's insurance defaults. Stale: the flow is no longer submitted (or
// not between two companies); Failed: a statement failed, nothing kept.
TConfirm ConfirmFlow(qint64 flowId, QString* error);

// The query "人员内部流转查询".
struct TSearch {
    QString unitId, toUnitId;
    enum Effect { All, Confirmed, Unconfirmed } effect = All;
    QDate byFrom, byTo;           // 登记时间, both days included (both needed)
    QDate effectFrom, effectTo;   // 确认时间
    QString chargeBy;             // 专员, begins with
    QString prsCode;              // 身份证号 (its 18-character form), begins with
};
SqlFragment SearchSql(const TSearch& s);

}  // namespace archflow
