#include "tools/crewshift/logic/person_completion.h"

#include "foundation/lookups.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "tools/crewshift/logic/change_register.h"

#include <QDate>

namespace crewshift {

namespace person_completion {

// Persons are bound in blocks within the engines' limits on bound values.
constexpr int kCompletionBlock = 500;

QString completionMarks(int n)
{
    QString s;
    s.reserve(n * 2);
    for (int i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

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

// One block of persons; each statement touches only the block's rows and
// reads only the person's own row and the dictionaries.
bool completeBlock(const QStringList& ids, const QString& unitId, QString* error)
{
    const QString in = QStringLiteral(" where PrsID in (") + completionMarks(int(ids.size())) + QStringLiteral(")");
    SqlParams idParams;
    for (const QString& id : ids)
        idParams << id;
    const auto run = [&](const QString& sql, SqlParams params) {
        params += idParams;
        return ExecQuiet(sql + in, params, error);
    };
    const auto runWhere = [&](const QString& sql, const QString& extra, SqlParams params) {
        params += idParams;
        return ExecQuiet(sql + in + extra, params, error);
    };

    if (!run(QStringLiteral("update E_UnitPerson set UnitName=(select u.UnitName from E_UnitInfo u where "
                            "u.UnitID=E_UnitPerson.UnitID order by u.ID limit 1)"),
             {}))
        return false;
    // the date placeholders and the marriage words, in one statement
    QStringList sets;
    SqlParams params;
    for (const QString& c : placeholderDates()) {
        sets << QStringLiteral("%1=case when %1=? then null else %1 end").arg(c);
        params << QDate(1950, 1, 1);
    }
    sets << QStringLiteral("boolMarry=case when boolMarry='未' then '未婚' when boolMarry='已' then '已婚' else boolMarry end");
    if (!run(QStringLiteral("update E_UnitPerson set ") + sets.join(QLatin1Char(',')), params))
        return false;
    // each kind's fixed amount, and its rates from the rate class where missing
    sets.clear();
    params.clear();
    for (const QString& k : Kinds()) {
        sets << QStringLiteral("%1Fixed=(select t.PrsOtherPay from D_InsureType t where t.InsureID=? order by t.ID limit 1)")
                    .arg(k);
        params << k;
    }
    for (const QString& k : Kinds())
        for (const QString& rate : {QStringLiteral("UnitRate"), QStringLiteral("PrsRate")}) {
            sets << QStringLiteral("%1%2=coalesce(%1%2,(select s.%2 from D_InsureSubTypeName s where s.InsureID=? and "
                                   "s.InsureBILIName=E_UnitPerson.%1SubTypeName order by s.ID limit 1))")
                        .arg(k, rate);
            params << k;
        }
    if (!run(QStringLiteral("update E_UnitPerson set ") + sets.join(QLatin1Char(',')), params))
        return false;
    if (!runWhere(QStringLiteral("update E_UnitPerson set PrsState='在职'"), QStringLiteral(" and coalesce(PrsState,'')<>'离职'"),
                  {}))
        return false;
    if (!run(QStringLiteral("update E_UnitPerson set PrsCode18=case when length(PrsCode)=18 then PrsCode "
                            "when length(PrsCode)=15 and substr(PrsCode,13,3) not in ('999','998','997','996') "
                            "then %1 else PrsCode18 end")
                 .arg(SqlIDCard15To18(QStringLiteral("PrsCode"))),
             {}))
        return false;
    // the client's values where the person has none
    const SqlFragment fill = FillPrsInsureFromUnitSQL(unitId, QString());
    if (fill.sql.isEmpty())
        return true;
    SqlParams fillParams = fill.params;
    fillParams += idParams;
    return ExecQuiet(fill.sql + QStringLiteral(" and prsid in (") + completionMarks(int(ids.size())) + QStringLiteral(")"),
                     fillParams, error);
}

}  // namespace person_completion

bool CompleteImportedPersons(const QStringList& prsIds, const QString& unitId, QString* error)
{
    for (qsizetype at = 0; at < prsIds.size(); at += person_completion::kCompletionBlock)
        if (!person_completion::completeBlock(prsIds.mid(at, person_completion::kCompletionBlock), unitId, error))
            return false;
    return true;
}

}  // namespace crewshift
