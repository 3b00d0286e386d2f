#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

// Read-only lookups for the business windows' lists and filters, the
// operator's client scope, and the insurance defaults copied from a client to
// its persons. All values travel as bound parameters.

// An SQL fragment and the values of its "?" placeholders, in order. Callers
// append the text to their own statement and the values to their own.
struct SqlFragment {
    QString sql;
    QVariantList params;
};

// A valid insurance kind code "A01".."A06"?
bool IsInsureKind(const QString& insureId);

QStringList GetDictValues(const QString& DictType);
QString GetDictCode(const QString& DictType, const QString& DictValue);
// Department names from the top level down, joined by ">" (at most ten);
// the id itself when no name is found.
QString GetDeptPath(const QString& DeptID);
QString GetInsureName(const QString& InsureID);
QStringList GetInsureSubNames(const QString& InsureID);
QStringList GetInsureBiliNames(const QString& InsureID);
// AddDelType is a prefix of the change class ("增加", "减少"; empty = all).
QStringList GetChangeTypes(const QString& InsureID, const QString& AddDelType);
// LockMode "lock": only the locked codes; anything else: every code.
QStringList GetUnitInsureCodes(const QString& InsureID, const QString& LockMode);
QStringList GetMyUnitInsureCodes(const QString& InsureID, const QString& LockMode);
bool IsInsureOther(const QString& InsureID);
QString GetInsurePrsOther(const QString& InsureID);
QString GetInsurePrsOtherPay(const QString& InsureID);
QStringList GetChargeByList();
QStringList GetInsureChargeByList(const QString& InsureID);
QStringList GetSubUnitNames(const QString& UnitID);

// The client companies in the logged-in operator's charge, as a sub-query
// " select unitid from e_unitinfo where (...)" with the operator code bound
// seven times. Use as: " and unitid in (" + f.sql + ")", params += f.params.
SqlFragment GetChargeUnitsSQL();

// Copies a client's bases, client insurance codes and service fee to its
// persons (one person when PrsID is given) where the person has none.
bool FillPrsInsureFromUnit(const QString& UnitID, const QString& PrsID);
// The statement FillPrsInsureFromUnit runs, for writers that run it inside
// their own transaction. It writes only the rows it changes.
SqlFragment FillPrsInsureFromUnitSQL(const QString& UnitID, const QString& PrsID);
// The same for the given persons of the client (every person when empty);
// the persons are read by the person index.
SqlFragment FillPrsInsureFromUnitSQL(const QString& UnitID, const QStringList& PrsIDs);

// The same completion for a person's row before it is written (an import's
// new rows): the client's values read once, and what the statement would
// leave in each of its columns given the row's own value. A row so
// completed is not written again by the statement.
class PrsInsureFromUnit
{
public:
    // False when the client's values cannot be read. A client that is not
    // in E_UnitInfo completes nothing, as the statement.
    bool Read(const QString& UnitID, QString* error);
    bool Found() const { return m_found; }
    // The columns the completion sets, in order.
    static const QStringList& Columns();
    // The value the statement leaves in Columns()[i] of a row that holds
    // `own` there.
    QVariant Completed(int i, const QVariant& own) const;

private:
    bool m_found = false;
    QVariantList m_unit;
};

// The select list of the monthly statistics: "sum(coalesce(C,0)) as C" for
// each of the 219 columns, separated by commas, followed by one blank.
QString GetWageSumFields();
// The columns that GetWageSumFields totals, in order.
const QStringList& WageSumColumns();

// History clearing: nothing is removed (the history to clear is not settled).
void ClearHisData(const QString& BeforeDate);
