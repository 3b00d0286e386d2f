#pragma once
#include "foundation/lookups.h"   // SqlFragment

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The archive keeper's two stamps on the registered materials (B_PrsArch):
// the hand-over (boolRecv) and the receipt of a transferred-in archive
// (boolPrsRecv). A sheet lists the materials; the stamp marks exactly the
// materials the sheet listed that are still unstamped, in one transaction
// under one server date.
namespace archhandover {

enum class TStamp { HandOver, Receipt };

// The open lists: one row per person (hand-over: per person and submitter,
// RowKey "PrsID|ByOprName") and one per material, of materials not yet
// stamped, by the person's name. The hand-over lists take a submitter
// prefix; the receipt lists only persons in "已调转".
SqlFragment OpenPersonsSql(TStamp stamp, const QString& submitter = QString());
SqlFragment OpenMaterialsSql(TStamp stamp, const QString& submitter = QString());

// The sheet of the marked persons (all their unstamped materials, whoever
// submitted them) or the marked materials; with the client's ShortName.
SqlFragment SheetSql(TStamp stamp, const QStringList& prsIds, const QList<qint64>& materialIds);
// The material IDs a sheet lists, in its order.
QList<qint64> SheetMaterialIds(TStamp stamp, const QStringList& prsIds, const QList<qint64>& materialIds);

// Stamps the listed materials still unstamped; the number stamped, or -1
// with the reason.
int StampMaterials(TStamp stamp, const QList<qint64>& materialIds, QString* error);

// 撤销 of the hand-over: deletes the marked materials not handed over, in one
// transaction; those handed over meanwhile stay and their persons are named.
struct TWithdrawResult {
    bool ok = false;
    int deleted = 0;
    QStringList keptNames;
    QString error;
};
TWithdrawResult WithdrawMaterials(const QList<qint64>& materialIds);

// The queries. Hand-over: companies, the person's entering operator, the
// receiver, a date range (deposit and hand-over dates), state 0 all, 1
// handed over, 2 not. Receipt: name, receiver, receipt range, state.
struct TStampQuery {
    QStringList unitIds;
    QString enteredBy, prsName, receiver;
    QDate from, to;
    int state = 0;
};
SqlFragment QueryPersonsSql(TStamp stamp, const TStampQuery& query);
SqlFragment QueryMaterialsSql(TStamp stamp, const TStampQuery& query);

}  // namespace archhandover
