#pragma once
#include "foundation/lookups.h"   // SqlFragment
#include "recruitment/logic/like_conditions.h"
#include "recruitment/logic/suppliers.h"   // TSaveOutcome

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

// The talent pool (B_PrsAppJob): one row per registration of a job seeker,
// possibly in a supplier's recommendation batch (B_ArchImport).
namespace talentpool {

// The columns the pool's edit window writes, as the window's field names.
QStringList EntryColumns();

// One registration as the edit window holds it (column -> text).
struct TPoolEntry {
    QHash<QString, QString> values;   // PrsCode, PrsName, Sex, Birthday, ..., ArchID, ArchName, ImportCode, SendDate
    QByteArray photo;                 // a card photo to store; empty keeps the stored one
    QString id;                       // the row loaded (empty: a new registration)
    QString loadedBatch;              // that row's batch as loaded
    bool loadedByNumber = false;      // loaded by the look-up of a typed number
    QString value(const QString& column) const { return values.value(column).trimmed(); }
};

struct TPoolOutcome : suppliers::TSaveOutcome {
    QString caption = QStringLiteral("提示");
    bool clearBatch = false;   // the batch field is emptied
    QVariant newId;            // the row written
};

// The checks of 保存 in their order, the batch rules (a batch of another
// supplier is refused; the same number twice in one batch is refused, also
// on edit, excluding the row itself), then in one transaction: the batch
// registered when new, the row inserted (new "JobApp" number, the number in
// its 18-character form) or updated, the photo. A row loaded by its number
// whose batch was changed is kept: a new row is registered instead.
TPoolOutcome SavePoolEntry(const TPoolEntry& entry);

// The latest registration (highest ID) of an identity number (15 or 18
// characters); an invalid id when none.
QVariant FindByNumber(const QString& code);
// A row's values by column (text) and its photo.
QHash<QString, QString> ReadRow(const QVariant& id, QByteArray* photo = nullptr);

// The conditions on the pool's rows that its list, the vacancy window's
// 求职查询 and the pool query share (values as typed; every one bound).
struct TPoolConditions {
    QString workStation, archName, importCode, edu, sex, speciality, name, code, exper;
    QString byFrom, byTo;   // both filled, or no condition
};
// Appends the filled conditions (post and batch from their beginning, the
// number as AddIdentityCondition compares it, the others anywhere; `sex`
// stands for q.sex) and `more`, then the registration range.
void AddPoolConditions(SqlFragment& f, const TPoolConditions& q, const QString& sex,
                       std::initializer_list<TLikeCondition> more = {});
// The list's search conditions.
struct TPoolQuery : TPoolConditions {
    QString ageFrom, ageTo;
};
// "select <columns>, <age> as age from B_PrsAppJob where ..." ; false when an
// age bound is not a whole number.
bool SearchSQL(const TPoolQuery& q, const SqlFragment& frameCondition, SqlFragment* out);
// The empty list, and the history of one identity number (the pool's rows
// of its stored form, whatever form it is given in).
SqlFragment EmptyListSQL();
SqlFragment HistorySQL(const QString& code);

}  // namespace talentpool
