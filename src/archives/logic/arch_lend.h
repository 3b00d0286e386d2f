#pragma once
#include "foundation/lookups.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace archlend {

// Loans of a person's archive materials (B_PrsArchLend) from registration
// through submission and confirmation to the return, whose confirmation
// moves the loan into B_PrsArchLendHis. Every step acts in one transaction
// on the chosen loans that are still in the state it starts from; the others
// are passed over and named.

enum class TLendState {
    Registered,         // registered, not submitted
    Submitted,          // submitted, awaiting the lending confirmation
    LentOut,            // confirmed and not returned: an outstanding loan
    ReturnRegistered,   // return registered, awaiting its confirmation
};

// The condition of a state over the loan table (alias "a." or empty).
QString LendStateCondition(TLendState state, const QString& alias);

// The loans of a state, with the person's columns the prints read.
struct TLendFilter {
    QString unitId;    // the company (empty: all)
    QString prsName;   // the person's name contains
    bool scoped = false;   // an operator who is no administrator: his
                           // companies and the loans he registered himself
};
SqlFragment LendListSql(TLendState state, const TLendFilter& filter);
// The given loans with the person's columns, for printing them.
SqlFragment LendPrintSql(const QList<qint64>& ids);

// One loan of one material for one person, as the picker's lending panel
// gives it. The texts are stored as typed.
struct TLoanInput {
    QString prsId;
    QString typeName;      // 材料名称
    QString lendPrs;       // 借阅人
    QString lendPrsInfo;   // 联系方法
    QString lendUseInfo;   // 借阅用途
};
// Registers the loan with the person's company, name, sex and archive
// number. False with *error (also for a person not in the ledger).
bool RegisterLoan(const TLoanInput& loan, QString* error);

enum class TLendStep {
    Submit,              // 借出登记: registered -> submitted
    Confirm,             // 借出确认: submitted -> lent out
    WithdrawRegistered,  // 撤销申请 in the register
    WithdrawSubmitted,   // 撤销申请 in the confirmation
    RegisterReturn,      // 归还登记: lent out -> return registered
    WithdrawReturn,      // 撤销申请 of a registered return: lent out again
    ConfirmReturn,       // 归还确认: into the history
};
// The state a step starts from.
TLendState StepStartState(TLendStep step);

// Runs the step over the loans in one transaction. The loans no longer in
// the step's starting state are left alone and their persons' names are in
// *stale. False with *error after a failed statement: nothing is kept.
bool RunLendStep(TLendStep step, const QList<qint64>& ids, QStringList* stale, QString* error);

// "<姓名、…>的记录已被他人处理，未做修改！"
QString LendStaleMessage(const QStringList& names);

// Stores a loan's edited cells while it is in `state`; only the columns
// that state's grid edits (the register: 档案名称, 联系方式, 用途, 备注;
// the confirmation: 联系方式, 用途, 备注; the return windows: 备注) are
// written, other fields are ignored. False without *error: the loan is no
// longer in that state.
bool SaveLoanFields(qint64 id, TLendState state, const QHash<QString, QString>& fields, QString* error);

// The person's name of a loan (the loan table, else the history).
QString LoanPrsName(qint64 id);

// "人员档案借阅查询": loans not returned.
struct TLendSearch {
    QStringList unitIds;
    QString chargeBy;   // begins with
    QString lendPrs;    // 借阅人 contains
    enum Effect { All, Confirmed, Unconfirmed } effect = All;
    QDate byFrom, byTo;   // 借阅时间 (registration), both days included, both needed
};
SqlFragment LendSearchSql(const TLendSearch& s);

// "人员档案归还查询": the returned loans.
struct TReturnSearch {
    QStringList unitIds;
    QString chargeBy;
    QString prsName;            // 借阅人: the person's name contains
    QDate lendFrom, lendTo;     // 借阅时间 (the lending confirmation)
    QDate returnFrom, returnTo; // 归还时间 (the return confirmation)
};
SqlFragment ReturnSearchSql(const TReturnSearch& s);

}  // namespace archlend
