/*
 * A thin variant of the medical search window that differs from its base only in construction and
 * SQL.
 */
#pragma once
#include "insurance/windows/medi_search.h"
#include "foundation/statements.h"

// 生育备案住院报销查询: the maternity filings and hospital reimbursements.
class TfrmMediSYBASearch : public TfrmMediSearch
{
    Q_OBJECT
public:
    explicit TfrmMediSYBASearch(QWidget* parent = nullptr);

protected:
    QString ResultSql(const medical::Search& s, SqlParams* params, bool forPrint) const override;
};
