#include "wages/logic/calc_data.h"

#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "wages/logic/wage_rows.h"

#include <QSqlQuery>
#include <QStringList>

using wagerows::Num;

namespace wagecalc {

bool ReadBaseLimits(QHash<QString, QHash<QString, BaseLimits>>* byKind, QString* error)
{
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!OpenQuery(q, QStringLiteral("select InsureID,InsureSubName,LowBasic,TopBasic from D_InsureSubType order by ID"), {}, error,
                   true))
        return false;
    while (q.next()) {
        QHash<QString, BaseLimits>& limits = (*byKind)[q.value(0).toString()];
        const QString name = q.value(1).toString();
        if (!limits.contains(name))
            limits.insert(name, BaseLimits{Num(q.value(2)), Num(q.value(3))});
    }
    return true;
}

const CallData::Head& CallData::head()
{
    if (!m_head) {
        Head h;
        QSqlQuery q(Connection());
        if (OpenQuery(q, QStringLiteral("select UnitID,WageMonth,TheMonth,boolBoon from B_WageListOrgin where WageListID=?"),
                      {m_listId}, nullptr, true) &&
            q.next()) {
            h.unitId = q.value(0).toString();
            h.wageMonth = q.value(1).toString().trimmed();
            h.theMonth = q.value(2).toString().trimmed();
            h.boolBoon = q.value(3).toString().trimmed();
        }
        m_head = h;
    }
    return *m_head;
}

const CallData::Unit& CallData::unit()
{
    if (!m_unit) {
        // each value as a lone read of it gives it: its text, or the default when empty, trimmed
        const QString defaults[] = {QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString()};
        QString values[5];
        QSqlQuery q(Connection());
        const bool read = OpenQuery(q,
                                    QStringLiteral("select CustomType,coalesce(FixedType,0),coalesce(ManageType,'0'),"
                                                   "coalesce(ManageFee,0),UnitName from E_UnitInfo where UnitID=?"),
                                    {m_unitId}, nullptr, true) &&
                          q.next();
        for (int i = 0; i < 5; ++i) {
            const QString t = read ? VariantToText(q.value(i)) : QString();
            values[i] = (t.isEmpty() ? defaults[i] : t).trimmed();
        }
        m_unit = Unit{values[0], values[1], values[2], values[3], values[4]};
    }
    return *m_unit;
}

const CallData::Kind* CallData::kind(const QString& kind, QString* error)
{
    if (!m_kinds) {
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        if (!OpenQuery(q, QStringLiteral("select InsureID,coalesce(boolOther,'0'),PrsOtherPay,BoolBeforeSDS from D_InsureType order by ID"),
                       {}, error, true))
            return nullptr;
        QHash<QString, Kind> kinds;
        while (q.next()) {
            const QString id = q.value(0).toString();
            if (kinds.contains(id))
                continue;   // the first row of a kind counts
            Kind k;
            k.found = true;
            k.other = q.value(1).toString().trimmed() == QLatin1String("1");
            k.otherPay = Num(q.value(2));
            k.beforeTax = VariantToText(q.value(3)).trimmed() == QLatin1String("1");
            kinds.insert(id, k);
        }
        m_kinds = kinds;
    }
    static const Kind none;
    const auto it = m_kinds->constFind(kind);
    return it == m_kinds->constEnd() ? &none : &*it;
}

const QHash<QString, BaseLimits>* CallData::limits(const QString& kind, QString* error)
{
    if (!m_limits) {
        QHash<QString, QHash<QString, BaseLimits>> byKind;
        if (!ReadBaseLimits(&byKind, error))
            return nullptr;
        m_limits = byKind;
    }
    static const QHash<QString, BaseLimits> none;
    const auto it = m_limits->constFind(kind);
    return it == m_limits->constEnd() ? &none : &*it;
}

const QSet<qint64>* CallData::paused(const QString& kind, QString* error)
{
    if (!m_paused) {
        // only the persons paused in some kind come back: a list's rows are
        // thousands, its paused persons few
        QStringList flags, any;
        for (const QString& k : InsureKinds()) {
            flags << QStringLiteral("case when p.Bool%1Pause='1' then 1 else 0 end").arg(k);
            any << QStringLiteral("p.Bool%1Pause='1'").arg(k);
        }
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        if (!OpenQuery(q,
                       QStringLiteral("select a.ID,%1 from B_MonthWage a join E_UnitPerson p on p.PrsID=a.PrsID where "
                                      "a.WageListID=? and (%2)")
                           .arg(flags.join(QLatin1Char(',')), any.join(QStringLiteral(" or "))),
                       {m_listId}, error, true))
            return nullptr;
        QHash<QString, QSet<qint64>> byKind;
        while (q.next())
            for (int i = 0; i < InsureKinds().size(); ++i)
                if (q.value(1 + i).toInt() == 1)
                    byKind[InsureKinds().at(i)].insert(q.value(0).toLongLong());
        m_paused = byKind;
    }
    static const QSet<qint64> none;
    const auto it = m_paused->constFind(kind);
    return it == m_paused->constEnd() ? &none : &*it;
}

}  // namespace wagecalc
