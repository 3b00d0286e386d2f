#pragma once
#include <QString>

// The administrator's correction of a wage list's month: the wage month or
// the natural month of the list, its rows, fee rows, person changes and the
// kinds' change requests made from it, and for the natural month its ledger
// rows, moved in one transaction. The back-payment and base-change registers
// of the list keep their months either way.
namespace listmonthfix {

enum class Field { WageMonth, TheMonth };

inline const QString kNoRight = QStringLiteral("只有管理员有权限更改月份！");
inline const QString kDone = QStringLiteral("更新完成！请重新查询刷新显示数据！");
inline const QString kFailed = QStringLiteral("更新失败，本次操作未做任何修改！");
inline const QString kListGone = QStringLiteral("该工资列表已不存在，请重新查询！");
inline const QString kPreCollected = QStringLiteral("该工资列表已经按预收月份形成应收帐款，请先反审核再更改月份！");

struct Outcome
{
    bool ok = false;
    QString message;   // empty: nothing to do (no month typed, no list)
    QString detail;    // the database's reason of a failure
};

// Refused without the administrator's right, for a month that is not
// yyyyMM and, for the natural month, for a list whose ledger rows carry
// several natural months (receivables of a pre-collected range: one month
// would collapse them). The refusals and a failure change nothing.
Outcome MoveList(const QString& wageListId, const QString& month, Field field);

}  // namespace listmonthfix
