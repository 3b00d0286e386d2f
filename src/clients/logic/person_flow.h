#pragma once
#include "foundation/lookups.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace prsflow {

// Moves of persons between client companies and the personal agency through
// the flow register B_PrsArchFlow: request, submission, withdrawal and
// confirmation. Each step changes a request only while it is in the state the
// step expects, so a request another clerk withdrew or handled since the list
// was read is refused, not overwritten.

// The states a request passes through.
enum class TFlowState { Pending, Submitted };

// The pending requests; `unitId` (when given) matches the current or the
// destination company; `scoped` (an operator who is no administrator) keeps
// the requests he entered himself of the companies in his charge.
SqlFragment FlowRequestsSql(const QString& unitId, bool scoped);
// The submitted requests of every operator.
SqlFragment FlowSubmittedSql(const QString& unitId);
// The listed columns of a request (over the alias f) and the condition of
// a state over an alias ("f." or empty), for other lists of the same rows.
QString FlowListColumns();
QString FlowStateCondition(TFlowState state, const QString& alias);
// The same rows with the person's columns the prints read.
SqlFragment FlowPrintSql(const SqlFragment& list);

// Registers a request for each person that has no pending one, copying his
// company and archive; one transaction. The number registered, or -1 with
// *error (nothing registered).
int RequestFlows(const QStringList& prsIds, QString* error);

// Sets the destination of a pending request (both empty: the personal
// agency). False when the request is no longer pending or the statement failed
// (*error then holds the reason).
bool SetFlowDestination(qint64 flowId, const QString& toUnitId, const QString& toUnitName, QString* error);

// One request as stored.
struct TFlowRow {
    qint64 id = 0;
    QString unitId, unitName, toUnitId, toUnitName, prsId, prsName, toArchCode;
    bool effect = false, cancel = false, archEffect = false;
    bool inState(TFlowState state) const;
};
std::optional<TFlowRow> ReadFlow(qint64 flowId);

// A request that changed state since the list was read.
QString FlowStaleMessage(const QString& prsName);

// A message a step passes a request over with, for the window to show under
// "警告" in list order; `okCancel`: shown with OK and Cancel, and either
// answer leaves the request passed over.
struct TFlowNotice {
    QString text;
    bool okCancel = false;
};

// What a submission checks besides the request's state.
struct TSubmitOptions {
    // a request between a dispatch and an agency company, or between two
    // persons, is passed over
    bool customTypes = true;
    // a request without a destination company is passed over with
    // "目标单位不能为空！"
    bool needDestination = false;
};

// Submits the requests in the given order, in one transaction. A request
// the options refuse and a request no longer pending are each passed over
// with their notice; the others are submitted. After a failing statement
// nothing is kept: false with *error.
bool SubmitFlows(const QList<qint64>& flowIds, QString* error, QList<TFlowNotice>* notices = nullptr,
                 const TSubmitOptions& options = {});

// Withdraws the requests that are still in `from` (pending in the request
// window, submitted in the confirmation window), in one transaction; the
// requests no longer in that state are left alone and named in one notice.
// False with *error after a failing statement (nothing kept).
bool WithdrawFlows(const QList<qint64>& flowIds, TFlowState from, QString* error, QList<TFlowNotice>* notices = nullptr);

// The question before confirming a move (empty when both ends are persons).
QString FlowConfirmQuestion(const TFlowRow& row);

// Inside the caller's transaction, before its other keys: the destination
// company of request `flowId` (*unitId, empty for the personal agency) read
// and held against its deletion (ledger::ShareClient). False with *error
// empty when the company is gone, with the reason when the read failed.
bool HoldFlowDestination(qint64 flowId, QString* unitId, QString* error);
// Refusal of a confirmation whose destination company was deleted.
inline const QString kFlowNoUnit = QStringLiteral("转入单位不存在，不能确认流转！");

enum class TFlowConfirm { Confirmed, Stale, NoUnit, Failed };
// Confirms a submitted request in one transaction: the person moves to the
// destination (boolPersonal "0", or "1" with an empty company for the
// personal agency), goes on the job, takes the request's new archive code
// (an empty one keeps his code), and the request is marked confirmed. The
// destination company is held first (HoldFlowDestination): NoUnit when it
// was deleted, nothing written.
TFlowConfirm ConfirmFlow(qint64 flowId, QString* error);

// "重新分配档案号": the destination's next archive code becomes the request's
// new code, in one transaction: the cabinet and the sequence by
// GetNextArchCode's rule over the destination persons' codes, passing over
// the codes of that cabinet proposed on its other requests not yet
// confirmed (two reassignments into one company at once take turns). False (nothing
// changed) without a destination, when the request is no longer submitted,
// or when another person of the destination holds that code (*error then
// FlowArchCodeTakenMessage).
bool ReassignFlowArchCode(qint64 flowId, QString* error);
QString FlowArchCodeTakenMessage(const QString& code);
// True when the error is that refusal (shown to the clerk as it stands).
bool IsFlowArchCodeTaken(const QString& error);

// Stores the typed new archive code of a submitted request, or the remark of
// a pending one (the rows' editable cells). A text too long for its column
// is refused before writing, with *error naming the field.
bool SaveFlowArchCode(qint64 flowId, const QString& toArchCode, QString* error);
bool SaveFlowRemark(qint64 flowId, const QString& remark, QString* error);

}  // namespace prsflow
