#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// One column of a monthly statement grid: the table column, its caption and
// how its values read.
struct TStatementColumn {
    enum Kind { Text, Money, Rate };
    QString field;
    QString caption;
    Kind kind = Text;
};

// A band of a statement grid: a caption over a run of columns.
struct TStatementBand {
    QString caption;
    std::vector<TStatementColumn> columns;
};

// The person lines of the monthly statement (B_UnitMonthKPI_Detail) in their
// bands: 单位信息, 专员信息, 工资, then one band per insurance kind A01 .. A06
// captioned with `kindNames` (the kinds' names in kind order; a missing name
// leaves the kind's code). The columns are those the statement fills; the
// person lines name no 专员 (the client rows do), so 专员信息 has no column of its own.
std::vector<TStatementBand> StatementPersonBands(const QStringList& kindNames);
