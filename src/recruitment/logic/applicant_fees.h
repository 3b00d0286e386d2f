#pragma once
#include <QHash>
#include "foundation/decimal.h"
#include "foundation/lookups.h"   // SqlFragment

#include <QString>
#include <vector>

// Applicants' recruitment fees (B_AppJobFee): one fee of a type ("报名费",
// "中介费") per application, registered, confirmed as collected, registered
// for refund and confirmed as refunded. Flags are '1'/'0' texts read as
// coalesce(x,'0'). Every step acts only from its starting state, tested in
// the database; every value is bound and money is exact.
namespace appfees {

// The application a fee belongs to.
struct TFeeApplication {
    QString jobId, prsId, prsName, prsCode;
};

struct TFeeOutcome {
    bool ok = false;
    QString message;   // to show (success or refusal/failure)
    QString caption;   // "提示" or "警告"
};

inline const QString kFeeTypeRegistration = QStringLiteral("报名费");
inline const QString kFeeTypePlacement = QStringLiteral("中介费");

// The fees of one application (the fee panel's grid).
SqlFragment FeesOfApplicationSql(const QString& jobId, const QString& prsId);

// True when the application has a fee row (deleting the application or
// withdrawing the invitation is refused then); *ok false when the database
// could not answer (the caller refuses too).
bool HasApplicantFees(const QString& jobId, const QString& prsId, bool* ok = nullptr);
inline const QString kDeleteRefusal = QStringLiteral("当前求职人员已经登记费用，不能删除！");
inline const QString kWithdrawRefusal = QStringLiteral("当前求职人员已经登记费用，不能撤销！");

// ---- 收费登记 ---------------------------------------------------------------------------------

// The checks before the question, in their order: no application, no fee
// type, the amount (empty, zero -> "请输入收费金额！", not a number ->
// "收费金额必须是数字！"), a fee of the type already registered. Empty when
// the registration may go on; *amount gets the parsed amount.
QString CheckFeeRegistration(const TFeeApplication& app, const QString& feeType, const QString& amountText, Decimal* amount);
// The duplicate test and the insert in one transaction (the unique key
// closes the race): "收费登记完成！" after the commit, the duplicate message
// when another clerk registered it meanwhile, else the failure message.
TFeeOutcome RegisterFee(const TFeeApplication& app, const QString& feeType, const Decimal& amount);

// ---- 退费登记 ---------------------------------------------------------------------------------

// A fee row as the panel's grid shows it.
struct TFeeRow {
    qint64 id = 0;
    QString prsName, feeType;
    QString boolFactRecv, boolBack, boolFactBack, boolToCW;
};
// The refusal of a refund registration for the row in its order, or empty.
QString RefundRefusal(const TFeeRow& row);
// "确定要要对'<姓名>'的'<类型>'进行退费登记吗？"
QString RefundQuestion(const TFeeRow& row);
// The refund registered only from its starting state (collected, not
// registered for refund, not refunded, not handed to finance), tested in
// the database: a row changed meanwhile gives "<姓名>的记录已被他人处理，本次操作未做任何修改！".
TFeeOutcome RegisterRefund(const TFeeRow& row);

// ---- 缴费确认 / 退费确认 ----------------------------------------------------------------------

enum class TFeeTab { Collect, Refund };
// The fees awaiting the confirmation of the tab.
SqlFragment FeeInOutSql(TFeeTab tab);

// One ticked row of the confirmation window.
struct TFeeTick {
    qint64 id = 0;
    QString prsName;
};
// Confirms the ticked rows in one transaction, each only from the tab's
// starting state: with the server date and the operator's name. A row
// another clerk handled meanwhile: nothing written, the 他人处理 message
// naming it. "收费完成！" / "退费完成！" after the commit.
TFeeOutcome ConfirmFees(TFeeTab tab, const std::vector<TFeeTick>& ticks);

// One row's tick of the tab (BoolFactRecv on 收费, BoolFactBack on 退费; the
// window's date and operator cells are filled here again: the server date
// and the operator's name), inside the caller's transaction and only from
// the tab's starting state (the confirmation window's grid writer).
enum class TTickAnswer {
    Stored,
    Handled,   // another clerk confirmed the row, or took back its refund registration
    RowGone,   // the fee row was deleted
    Failed,    // a statement failed (*reason)
};
TTickAnswer WriteFeeTick(TFeeTab tab, const QVariant& id, const QHash<QString, QString>& fields, QString* reason);
// "甲的记录已被他人处理，本次操作未做任何修改！"
QString HandledText(const QString& prsName);

}  // namespace appfees
