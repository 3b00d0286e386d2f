#pragma once
#include "foundation/lookups.h"

#include <QString>
#include <QStringList>

// The read-only searches over person changes and insured persons.
namespace prsquery {

// Conditions of the change query; each applies only when filled. Tri-state
// choices: 0 all, 1 yes (增加), 2 no (减少).
struct ChangeSearch {
    QString kind;
    QStringList unitIds;        // a multiple pick: only these keys filter the client
    QString unitName;           // a typed name (no pick): contained in the change's client name
    QString unitInsureCode;
    QString prsName;
    QString prsInsureCode;
    QString monthFrom, monthTo; // both, or no month filter
    QString deptId;             // the department and those under it
    QString chargeBy;
    QString changeType;
    int addDel = 0;
    int effect = 0;
    int cancel = 2;
};

// The change rows of the kind whose client is the person's current one, with
// the person's identity number and the insurance month. Empty sql for a kind
// outside A01..A06 or outside the operator's DataLevel.
SqlFragment ChangeSearchSql(const ChangeSearch& s);

// The person detail of a clicked row: named columns of one person.
SqlFragment PersonDetailSql(const QString& prsId);

// Is the kind among the operator's DataLevel kinds (administrators: all)?
bool KindAllowed(const QString& kind);

// Insured-person browser: the employed persons of a client (or of the
// search) with their settings in the kind under fixed aliases.
struct PersonSearch {
    QString kind;
    QString unitId;
    QString prsName, prsCode, unitInsureCode, prsInsureCode;
    bool onlyInsured = true;
    QString extraWhere;          // the condition frame's bound fragment
    QVariantList extraParams;
};
SqlFragment InsuredPersonSql(const PersonSearch& s);
// The active clients insured in the kind whose name holds the text.
SqlFragment InsuredUnitSql(const QString& kind, const QString& nameText);

}  // namespace prsquery
