#pragma once
#include "foundation/lookups.h"   // SqlFragment

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The statements of the picker windows, without widgets. Every typed text is
// a bound value.

// The operator scope: true when the logged-in operator is no administrator
// (if_admin not "1"), so lists are limited to the client companies that name
// him as a specialist. A caller that needs every company asks the picker for
// it instead of touching the operator's rights.
bool OperatorScopeApplies();

// The columns of a table as declared, without pictures and documents (lists
// never read those), joined by commas; "*" when the table is not declared.
QString ListColumns(const QString& table);

// The client company list: active companies whose name holds the text,
// within the operator's scope when `scoped`, ordered by name.
SqlFragment UnitPickerStatement(const QString& nameText, bool scoped);
// The quick-locate company list of the person picker.
SqlFragment QuickUnitListStatement(const QString& nameText, bool scoped);
// The persons on the job of one company.
SqlFragment PersonsOfUnitStatement(const QString& unitId);

// The person picker's search conditions (empty texts are left out).
struct TPersonSearch {
    bool onJob = true;             // r1 "在职"; false: r2 "离职"
    QDate beginDate, endDate;      // both valid: the entry-time range
    QString insureFlagColumn;      // "boolA01".."boolA06" or empty
    QString prsName, prsCode, unitId, insureCode, prsState, archNeed;
    bool personal = false;         // only personal customers
    SqlFragment frame;             // the search frame's condition, may be empty
};
SqlFragment PersonSearchStatement(const TPersonSearch& search, bool scoped);

// The department tree from the top ("0") down; a department that would
// appear under itself is not repeated.
struct TDeptNode {
    QString id, name;
    std::vector<TDeptNode> children;
};
std::vector<TDeptNode> ReadDeptTree();

// The received archive materials of a person (top level), by type.
struct TArchRow {
    QString TypeID, TypeName, Remark, SuperTypeID, ID;
};
std::vector<TArchRow> ReadPersonArch(const QString& prsId);
