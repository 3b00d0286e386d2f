#pragma once
#include "foundation/decimal.h"
#include "insurance/logic/fee_rule.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace wagecalc {

// The base limits of each kind's sub-types, by kind and by sub-type name
// (the first row of a name when it stands twice), read in one statement.
// False with the reason in *error.
bool ReadBaseLimits(QHash<QString, QHash<QString, BaseLimits>>* byKind, QString* error);

// What the items of one call read besides the list's rows, each read once
// when first asked and kept for the call: the list's head, the client's
// settings, the insurance kinds' settings and sub-type limits, and the
// list's rows whose person is paused in a kind. None of it is written by
// the items.
class CallData
{
public:
    CallData(const QString& unitId, const QString& listId) : m_unitId(unitId), m_listId(listId) {}

    const QString& unitId() const { return m_unitId; }
    const QString& listId() const { return m_listId; }

    struct Head
    {
        QString unitId, wageMonth, theMonth, boolBoon;   // trimmed but the client; empty when the list is gone
    };
    const Head& head();
    // The head as the caller read it in the same transaction.
    void setHead(const Head& head) { m_head = head; }

    // The client's settings as each reads alone: the text of the value,
    // trimmed, or the default ("0" where a default is given) when empty.
    struct Unit
    {
        QString customType;   // CustomType
        QString fixedType;    // coalesce(FixedType,0)
        QString manageType;   // coalesce(ManageType,'0')
        QString manageFee;    // coalesce(ManageFee,0)
        QString unitName;     // UnitName
    };
    const Unit& unit();

    // A kind's settings in D_InsureType (its first row).
    struct Kind
    {
        bool found = false;
        bool other = false;    // coalesce(boolOther,'0') is "1": additions pay PrsOtherPay as the fixed amount
        Decimal otherPay;      // PrsOtherPay
        bool beforeTax = false;   // BoolBeforeSDS is "1": the personal share is deducted before income tax
    };
    // The kind's settings; nullptr with *error when they cannot be read.
    const Kind* kind(const QString& kind, QString* error);

    // The base limits of a kind's sub-types; nullptr with *error.
    const QHash<QString, BaseLimits>* limits(const QString& kind, QString* error);

    // The IDs of the list's rows whose person is paused in a kind; nullptr
    // with *error.
    const QSet<qint64>* paused(const QString& kind, QString* error);

private:
    QString m_unitId, m_listId;
    std::optional<Head> m_head;
    std::optional<Unit> m_unit;
    std::optional<QHash<QString, Kind>> m_kinds;
    std::optional<QHash<QString, QHash<QString, BaseLimits>>> m_limits;
    std::optional<QHash<QString, QSet<qint64>>> m_paused;
};

}  // namespace wagecalc
