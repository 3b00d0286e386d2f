#pragma once
#include "foundation/lookups.h"   // SqlFragment

#include <QDate>
#include <QString>
#include <vector>

// The statements of the three recruitment queries: applications with their
// stage counts, collected applicant fees, supplier batches with their fees.
// They read only. Typed values are bound (LIKE patterns escaped); the
// grouping columns come from the fixed lists below; money is summed exactly.
namespace recruitquery {

// An entry of 统计方式: its caption and the column it groups by.
struct TStatEntry {
    QString caption, column;
};

// A date range applies only with both ends.
struct TDateRange {
    QDate from, to;
    bool active() const { return from.isValid() && to.isValid(); }
};

// ---- 职位应聘查询 ------------------------------------------------------------------------

// 应聘单位, 应聘岗位 (the first choice), 求职性质, 供应商, 批次, 性别, 户口性质.
const std::vector<TStatEntry>& AppJobStatEntries();
inline constexpr int kAppJobStatDefault = 1;

// Stage filters: "通过", "未通过" or empty.
struct TAppJobQuery {
    TDateRange byTime;
    QString workStation, jobType, unitName, archName, importCode, edu, sex, hkKind, specName, prsName, prsCode, exper;
    QString pass1, pass2, pass3, succeed;
};
SqlFragment AppJobDetailSql(const TAppJobQuery& q, const SqlFragment& frameCondition);
// StatName, PrsCount, pass1count, pass2count, pass3count, Succeedcount per value
// of the entry's column (an index into AppJobStatEntries; out of range: the default).
SqlFragment AppJobGroupSql(const TAppJobQuery& q, const SqlFragment& frameCondition, int statEntry);
// The same five counts over every matching application.
SqlFragment AppJobTotalSql(const TAppJobQuery& q, const SqlFragment& frameCondition);

// ---- 人员收费查询 ------------------------------------------------------------------------

// 应聘单位, 应聘岗位 (the first choice), 供应商, 批次, 性别, 求职性质, 户口性质, 收费类型.
const std::vector<TStatEntry>& AppFeeStatEntries();
inline constexpr int kAppFeeStatDefault = 1;

// The requirement conditions (学历要求 … 工作地点) test the application's
// vacancy.
struct TAppFeeQuery {
    TDateRange factRecv;
    QString workStation, jobType, unitName, eduNeed, specNeed, experNeed, sexNeed, workAddr;
};
// The collected fees not confirmed as refunded, with their applications.
SqlFragment AppFeeDetailSql(const TAppFeeQuery& q);
// StatName, PrsCount, Feenum.
SqlFragment AppFeeGroupSql(const TAppFeeQuery& q, int statEntry);

// ---- 供应商收费查询 ----------------------------------------------------------------------

// The range tests the registration date of the fees.
struct TArchFeeQuery {
    QString importCode, archName;
    bool inArrears = false;   // 当前欠费的: batches with DiffFeeNum above 0 (detail only)
    TDateRange byTime;
};
// The batches, once per fee row.
SqlFragment ArchFeeDetailSql(const TArchFeeQuery& q);
// ArchID, ArchName, ImportCode, FeeType, Feenum per batch and type.
SqlFragment ArchFeeStatSql(const TArchFeeQuery& q);

}  // namespace recruitquery
