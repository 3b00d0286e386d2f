#pragma once
#include <QHash>
#include "clients/logic/client_records.h"
#include "foundation/arch_material.h"
#include "foundation/lookups.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace prsstore {

// Reading and changing persons (E_UnitPerson) for the person windows: the
// list statements, the entry workflow, deletion, the archive update and the
// custom item titles. Every value is bound; a user action writing several
// statements runs in one transaction.

// The entry state a list mode shows: "0" entered, "1" submitted, "2" and
// the empty mode approved.
int PrsModeState(const QString& mode);

// The person columns a list reads (every declared column but the photo,
// which is read for the current person only), followed by PrsAge.
QString PersonListColumns();

// What the person list's finder holds; empty texts add nothing.
struct TPersonFinder {
    QString prsName;     // the name begins with it
    QString prsCode;     // the identity number begins with it
    QString unitId;      // the picked company
    QString insureCode;  // any of the six insurance numbers
    QString prsState;
    QString archNeed;
    QString customType;
    SqlFragment custom;  // the free condition of the search frame
};

// The list opened empty in a mode.
SqlFragment EmptyPersonListSql(const QString& mode);
// The persons of one company in a mode.
SqlFragment PersonsOfUnitSql(const QString& mode, const QString& unitId);
// The finder's search in a mode; limited to the operator's companies when
// `scoped` (an operator who is no administrator).
SqlFragment PersonSearchSql(const QString& mode, const TPersonFinder& finder, bool scoped);

// A text matched as a LIKE prefix or infix with its wildcards escaped (use
// with "like ? escape '!'").
QString LikePrefix(const QString& text);
QString LikeInfix(const QString& text);

// The steps of the entry workflow over ticked persons.
enum class TPrsStep {
    Submit,  // entered (0) -> submitted (1)
    Pass,    // submitted (1) -> approved (2), "在职"
    Return,  // submitted (1) -> entered (0)
};
// One set-based change of the ticked rows (by ID) that are still in the
// state the step expects, in one transaction. The number of rows changed,
// or -1 with *error when nothing was changed because a statement failed.
int ApplyPersonStep(TPrsStep step, const QList<qint64>& ids, QString* error);

enum class TDeleteResult { Deleted, Referenced, Failed };
// Deletes a person with its archive materials and client history in one
// transaction; contracts stay. Referenced when a wage row or a fee row
// names the person (nothing deleted).
TDeleteResult DeletePerson(const QString& prsId, QString* error);
inline const QString kPersonReferenced = QStringLiteral("当前人员在其它模块中被引用，不能删除！");

// One archive material ticked in the archive update.
using TArchMaterial = ::TArchMaterial;
// The archive update: the person's archive columns and remark, then the
// ticked materials the person has not registered yet, all in one
// transaction; nothing is written when the person update fails. The number
// of materials registered, or -1 with the reason in *error (empty when the
// person writer has shown it).
int SaveArchiveUpdate(const records::TPersonInfo& archive, const QString& id, const QString& prsId,
                      const std::vector<TArchMaterial>& ticked, QString* error);

// The custom person items (A_PersonItem).
struct TPersonItem {
    qint64 id = 0;
    int orderId = 0;
    QString title, remark;
};
std::vector<TPersonItem> LoadPersonItems();
// Stores one item's edited fields (orderid, itemtitle, remark by name) and
// copies its title into the field lists (the D_SQL_Field rows other<orderid>).
// Runs inside the caller's transaction. A 序号 that is no whole number is
// refused: "自定义序号必须是整数！".
bool SavePersonItemEdit(qint64 id, const QHash<QString, QString>& fields, QString* error);
// Title of custom item 1..20 (index 0 unused); empty where no row names it.
QStringList CustomItemCaptions();

}  // namespace prsstore
