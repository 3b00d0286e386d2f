#pragma once
#include "foundation/lookups.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace archout {

// The transfer-out of terminated persons' archives (B_PrsArchOut): the
// registration from a stopped termination row with the materials sent, its
// withdrawal, undoing a termination, and the confirmation that moves a
// person to the receiving client company. Each action is one transaction
// that re-checks the rows' states.

// The stopped terminations not registered for transfer-out, with their
// person; `scoped`: the companies in the operator's charge.
struct TCandidateFilter {
    QString unitId, prsName, prsCode;   // name and number: begin with
    bool scoped = false;
};
SqlFragment CandidatesSql(const TCandidateFilter& f);

// The first of the candidates' identity numbers that is the cell's number in
// its 18- or 15-character form, or -1 (a 15-character cell holding a
// letter matches nothing).
class TCodeIndex
{
public:
    explicit TCodeIndex(const QStringList& codes);
    int find(const QString& cell) const;

private:
    QHash<QString, int> m_first;
};

struct TCandidate {
    qint64 contractStopId = 0;
    QString prsId, prsName;
};
struct TMaterial {
    QString typeId, typeName, superTypeId, remark;
};
struct TOutInput {
    QString zcUnitId, zcUnitName, reason, remark;
    QList<TMaterial> materials;
};

// The checks before the question, in the window's order: the reason, the
// receiving unit, what binds each ticked person, and a tick at all. The
// message to show under "警告", or empty.
QString CheckOut(const QList<TCandidate>& ticked, const TOutInput& input);

// "转出登记" of the ticked persons in one transaction, the checks run again
// inside it. False with the message to show (a check's, a row handled
// meanwhile, or "转出登记失败，本次操作未做任何修改！"): nothing written.
bool RegisterOut(const QList<TCandidate>& ticked, const TOutInput& input, QString* message);

// The registrations not yet confirmed; `scoped`: his companies and his own rows.
SqlFragment RegisteredSql(const TCandidateFilter& f);
// The materials sent with a registration, top level only.
SqlFragment OutMaterialsSql(qint64 archOutId);

// "撤销登记" of a registration still submitted: its own termination row
// becomes a candidate again and its own materials are deleted. False with
// the message (handled meanwhile, or a failed statement).
bool WithdrawOut(qint64 archOutId, QString* message);

// "撤销合同终止" of the ticked candidates: those termination rows only are
// no longer stopped, the person is on the job again with his leaving data
// cleared, and his relation row of that company "在职" again. Candidates
// registered or undone meanwhile are passed over by name (*stale).
bool UndoTerminations(const QList<TCandidate>& ticked, QStringList* stale, QString* error);

// The registrations awaiting confirmation (no operator scope).
SqlFragment PendingSql(const QString& unitId, const QString& prsName, const QString& prsCode);

enum class TConfirm { Confirmed, Stale, NoUnit, Failed };
// "转出确认" of one pending registration, in one transaction.
TConfirm ConfirmOut(qint64 archOutId, QString* error);
// The message after a confirmation of the person.
QString ConfirmedMessage(const QString& prsId);
// "<姓名>的记录已被他人处理，本次操作未做任何修改！"
QString OutStaleMessage(const QString& prsName);

// "人员档案转出查询".
struct TOutSearch {
    QStringList unitIds;
    QString chargeBy, prsCode, prsName, archType;
    QDate byFrom, byTo, effectFrom, effectTo;
    enum Effect { All, Out, NotOut } effect = All;
};
SqlFragment OutSearchSql(const TOutSearch& s);

// The typed remark of a registration not confirmed or withdrawn; a text too
// long for its column is refused before writing, *error naming the field.
// False also when the statement failed (shown) or the row has moved on.
bool SaveOutRemark(qint64 id, const QString& remark, QString* error);

}  // namespace archout
