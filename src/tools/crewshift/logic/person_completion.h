#pragma once
#include "foundation/statements.h"   // SqlParams

#include <QList>
#include <QString>
#include <QStringList>

// The fix-ups of persons a sheet import stored or updated, for many
// persons in a few statements: the client's name, the 1950-01-01 date
// placeholders cleared, the marriage words completed, each kind's fixed
// personal amount, the missing rates from the person's rate class
// (D_InsureSubTypeName by A0kSubTypeName), 在职 unless 离职, the 18-character
// number, and the client's bases, insurance numbers and fee where the
// person has none. `unitId` is the client the persons mostly belong to and
// `rateClasses` (per kind A01..A06) the rate classes they mostly name: what
// those give is read once, anything else per person. Inside the caller's
// transaction; false with the reason in *error.
namespace crewshift {

// The completed columns and, for each, the SQL value that completes it from
// the row `row` names (E_UnitPerson itself in an update, a staging table
// with the columns in `reads` in an insert-select), with the values the SQL binds, in
// the order of the columns. Each value reads only the row as it stands, so
// one pass over all the columns gives the whole completion.
struct PersonCompletion {
    QStringList columns;
    QStringList values;
    SqlParams params;
    QStringList reads;   // the row's columns the values read
};
PersonCompletion PersonCompletionSql(const QString& row, const QString& unitId, const QList<QStringList>& rateClasses);

// The persons already stored, completed in place.
bool CompleteImportedPersons(const QStringList& prsIds, const QString& unitId, const QList<QStringList>& rateClasses,
                             QString* error);

// A temporary table named from `prefix` and the columns, with
// StagedPersons::kOrderColumn and the person columns typed and defaulted as
// E_UnitPerson's, made if need be and emptied; its name, or empty with the
// reason in *error (a column E_UnitPerson does not declare).
QString OpenPersonScratch(const QString& prefix, const QStringList& columns, QString* error);

// New persons through a staging table, so that each is stored completed
// in one insert: Open makes the (temporary) staging table for the columns
// the rows fill if need be and empties it, the caller bulk-inserts the
// person rows into table() with their order in kOrderColumn,
// InsertCompleted writes them completed into E_UnitPerson in that order,
// and Clear empties the table again. The staging table has the columns the
// rows fill and those the completion reads, typed and defaulted as
// E_UnitPerson's, so that a column a row leaves out reads as it would have
// in E_UnitPerson; the columns the rows leave out take E_UnitPerson's own
// defaults.
class StagedPersons
{
public:
    static inline const QString kOrderColumn = QStringLiteral("StageRow");
    bool Open(const QStringList& filled, QString* error);
    const QString& table() const { return m_table; }
    bool InsertCompleted(const QString& unitId, const QList<QStringList>& rateClasses, QString* error) const;
    bool Clear(QString* error) const;

private:
    QString m_table;
    QStringList m_columns;   // the staged person columns
};

}  // namespace crewshift
