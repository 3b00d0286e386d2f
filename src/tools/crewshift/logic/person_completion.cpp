#include "tools/crewshift/logic/person_completion.h"

#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "tools/crewshift/logic/change_register.h"

#include <QDate>

namespace crewshift {

namespace person_completion {

// Persons are bound in blocks within the engines' limits on bound values.
constexpr int kCompletionBlock = 500;

// The dates whose 1950-01-01 placeholder a stored person loses again.
const QStringList& placeholderDates()
{
    static const QStringList dates = {QStringLiteral("inA01Date"),   QStringLiteral("inA02Date"),
                                      QStringLiteral("inA03Date"),   QStringLiteral("inA04Date"),
                                      QStringLiteral("inA05Date"),   QStringLiteral("inA06Date"),
                                      QStringLiteral("GraduteDate"), QStringLiteral("WorkDate"),
                                      QStringLiteral("ContractBeginDate"), QStringLiteral("ContractEndDate"),
                                      QStringLiteral("SendDate")};
    return dates;
}

// The whole completion as one statement over a block of persons. Each
// value reads only columns no other one writes, so one pass gives what the
// fix-ups one after the other give, with one new row version per person.
// A value that depends on the client or the rate class is read once for the
// client and for each rate class named (`rateClasses`), and per person only
// for any other.
bool completeBlock(const QStringList& ids, const QString& unitId, const QList<QStringList>& rateClasses, QString* error)
{
    QStringList sets;
    SqlParams params;
    // the client's name
    sets << QStringLiteral("UnitName=case when UnitID=? then (select u.UnitName from E_UnitInfo u where u.UnitID=? order by "
                           "u.ID limit 1) else (select u.UnitName from E_UnitInfo u where u.UnitID=E_UnitPerson.UnitID "
                           "order by u.ID limit 1) end");
    params << unitId << unitId;
    // the date placeholders and the marriage words
    for (const QString& c : placeholderDates()) {
        sets << QStringLiteral("%1=case when %1=? then null else %1 end").arg(c);
        params << QDate(1950, 1, 1);
    }
    sets << QStringLiteral("boolMarry=case when boolMarry='未' then '未婚' when boolMarry='已' then '已婚' else boolMarry end");
    // each kind's fixed personal amount
    for (const QString& k : Kinds()) {
        sets << QStringLiteral("%1Fixed=(select t.PrsOtherPay from D_InsureType t where t.InsureID=? order by t.ID limit 1)")
                    .arg(k);
        params << k;
    }
    // the missing rates from the rate class
    for (int i = 0; i < Kinds().size(); ++i) {
        const QString& k = Kinds()[i];
        for (const QString& rate : {QStringLiteral("UnitRate"), QStringLiteral("PrsRate")}) {
            const QString byClass = QStringLiteral("(select s.%1 from D_InsureSubTypeName s where s.InsureID=? and "
                                                   "s.InsureBILIName=%2 order by s.ID limit 1)")
                                        .arg(rate, QStringLiteral("%1"));
            QString pick = QStringLiteral("case when %1SubTypeName is null then null").arg(k);
            for (const QString& rateClass : rateClasses.value(i)) {
                pick += QStringLiteral(" when %1SubTypeName=? then ").arg(k) + byClass.arg(QStringLiteral("?"));
                params << rateClass << k << rateClass;
            }
            pick += QStringLiteral(" else ") + byClass.arg(QStringLiteral("E_UnitPerson.%1SubTypeName").arg(k)) +
                    QStringLiteral(" end");
            params << k;
            sets << QStringLiteral("%1%2=coalesce(%1%2,%3)").arg(k, rate, pick);
        }
    }
    sets << QStringLiteral("PrsState=case when coalesce(PrsState,'')<>'离职' then '在职' else PrsState end");
    sets << QStringLiteral("PrsCode18=case when length(PrsCode)=18 then PrsCode "
                           "when length(PrsCode)=15 and substr(PrsCode,13,3) not in ('999','998','997','996') "
                           "then %1 else PrsCode18 end")
                .arg(SqlIDCard15To18(QStringLiteral("PrsCode")));
    // the client's bases, insurance numbers and fee where the person has
    // none, for the persons of the client when it is stored
    const QString ofUnit = QStringLiteral("UnitID=? and exists (select 1 from E_UnitInfo b where b.UnitID=?)");
    const auto unitValue = [](const QString& column) {
        return QStringLiteral("(select b.%1 from E_UnitInfo b where b.UnitID=? limit 1)").arg(column);
    };
    for (const QString& k : Kinds()) {
        const QString c = k + QStringLiteral("Basic");
        sets << QStringLiteral("%1=case when %2 and coalesce(%1,0)<=0 then coalesce(%3,0) else %1 end").arg(c, ofUnit, unitValue(c));
        params << unitId << unitId << unitId;
    }
    for (const QString& k : Kinds()) {
        const QString c = QStringLiteral("Unit%1Code").arg(k);
        sets << QStringLiteral("%1=case when %2 and coalesce(%1,'')='' then %3 else %1 end").arg(c, ofUnit, unitValue(c));
        params << unitId << unitId << unitId;
    }
    sets << QStringLiteral("ManageFee=case when %1 and ManageFee is null then %2 else ManageFee end")
                .arg(ofUnit, unitValue(QStringLiteral("ManageFee")));
    params << unitId << unitId << unitId;
    for (const QString& id : ids)
        params << id;
    return ExecQuiet(QStringLiteral("update E_UnitPerson set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where PrsID in (") +
                         change_register::placeholders(int(ids.size())) + QLatin1Char(')'),
                     params, error);
}

}  // namespace person_completion

bool CompleteImportedPersons(const QStringList& prsIds, const QString& unitId, const QList<QStringList>& rateClasses,
                             QString* error)
{
    for (qsizetype at = 0; at < prsIds.size(); at += person_completion::kCompletionBlock)
        if (!person_completion::completeBlock(prsIds.mid(at, person_completion::kCompletionBlock), unitId, rateClasses, error))
            return false;
    return true;
}

}  // namespace crewshift
