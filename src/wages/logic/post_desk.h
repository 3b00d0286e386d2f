#pragma once
#include "foundation/lookups.h"

#include <QString>
#include <QStringList>

// What the two posting windows (工资后台管理 and 保险后台管理) show and do
// besides the posting itself: their client and list grids, the detail
// grids of a list, the insured counts, handing a negative wage to finance,
// withdrawing a submitted list, and the back office's person changes.
namespace postdesk {

enum class Desk {
    Wages,       // lists submitted by the fee calculation ("2")
    BackOffice,  // lists submitted by the workbenches ("1")
};

// The clients with at least one submitted, unposted list whose name holds
// the filter; an operator who is no administrator sees his own clients. The
// back office opens with the list of its clients by department (`opening`).
// Its clients are those whose wages the agency does not pay, and also those
// whose wages it pays with a list submitted by the wage workbench ("1"): no
// other window takes such a list, and here it can be withdrawn.
SqlFragment UnitListSql(Desk desk, const QString& nameFilter, bool opening = false);

// The client's submitted, unposted lists, newest wage month first.
SqlFragment WageListsSql(Desk desk, const QString& unitId);

// The list shown when the list grid is empty: no rows.
inline const QString kNoList = QStringLiteral("111");

enum class Grid {
    Persons,          // 正常工资 / 正常保险: net wage not negative
    NegativeWages,    // 负数工资
    PersonChanges,    // 人员增减变化: changes of the person as a whole
    KindChanges,      // 保险增减变化 of a kind
    BackPays,         // 保险补交 of a kind
    FeeRows,          // 单位费用汇总
};
// The grid's statement for the list (kNoList when none) and kind.
SqlFragment DetailSql(Grid grid, const QString& wageListId, const QString& kind = QString());
// The back office's change grid: the person changes, or with a kind the
// additions with a fee of the kind on this list and the removals with one
// on the previous list.
SqlFragment BackOfficeChangesSql(const QString& wageListId, const QString& kind);
// Empty statements of the four grids a refresh clears.
SqlFragment EmptyGridSql(Grid grid);

// The insured counts of the list per kind: "<kind name>：<n>人", blank
// separated. The wage desk counts bases above 0, the back office fees.
QString InsuredCountTip(Desk desk, const QString& wageListId);

struct Outcome {
    bool ok = true;
    QString message;
    bool warning = false;   // a refusal shown with the warning icon
};

// 保险费转财务登记 of one negative-wage row (by its ID): refused when the
// gross wage is not 0, when it was dealt with already, and when a previous
// deduction is carried; the row is marked only while it is still undealt
// with on an unposted list.
Outcome HandToFinance(qlonglong rowId);

// 撤销提交: the list goes back to the calculation, only while it is still
// submitted to this desk and unposted ("撤销失败！" otherwise).
Outcome WithdrawSubmit(Desk desk, const QString& wageListId);

// 添加 in the back office: the picked persons of the list's client without
// a change row of the list get an addition (of the kind, or as a whole).
// One transaction, only while the list is unposted.
Outcome AddChangePersons(const QString& wageListId, const QString& kind, const QStringList& prsIds);
// 删除 of one change row of the list, only while the list is unposted.
Outcome DeleteChange(const QString& wageListId, qlonglong changeId);

// The client's tax subsidy percentage as shown ("0" when none).
QString UnitTieShui(const QString& unitId);

// The wage-list type's display text ("0".."3"); other values as stored.
QString WageTypeText(const QString& code);
// The negative wage's treatment ("Single", "Wage", "Wage1").
QString DoneTypeText(const QString& code);

}  // namespace postdesk
