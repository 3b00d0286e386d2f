#include "wages/logic/list_steps.h"

#include "foundation/schema_text.h"
#include "insurance/logic/step_runner.h"

namespace liststeps {

QStringList numbered(const char* stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(i);
    return out;
}

QStringList perKind(const char* pattern)
{
    QStringList out;
    for (const QString& k : InsureKinds())
        out << QString::fromLatin1(pattern).replace(QStringLiteral("A0k"), k);
    return out;
}

void HandedOverFees(StepRunner& run, const QStringList& kinds, const std::function<QString(const QString&)>& kindName,
                    const QString& unitId, const QString& theMonth, const QString& listId, const QDate& today,
                    const QString& oprName)
{
    const QString insert = QStringLiteral(
        "insert into B_PrsFeeInOut (UnitID,PrsID,PrsName,FeeDate,TheMonth,FeeMonth,FeeIn,FeeType,FeeRemark,WageListID,"
        "boolSubmit,ByTime,ByPrsName,Remark) "
        "select ?,PrsID,PrsName,?,?,TheMonth,%1,?,TheMonth||cast(? as varchar(100)),WageListID,'1',?,?,'' from B_MonthWage "
        "where WageListID=? and coalesce(boolDone,'0')='1' and DoneType='Single' and coalesce(%1,0)>0");
    for (const QString& k : kinds) {
        const QString name = kindName(k);
        run.exec(insert.arg(QStringLiteral("Prs%1Fee").arg(k)),
                 {unitId, today, theMonth, name, QStringLiteral("个人%1保险费").arg(name), today, oprName, listId});
    }
    run.exec(insert.arg(QStringLiteral("SDS")),
             {unitId, today, theMonth, QStringLiteral("所得税"), QStringLiteral("个人所得税"), today, oprName, listId});
}

void ContractStops(StepRunner& run, const QString& unitId, const QString& wageMonth, const QVariant& byTime,
                   const QVariant& byOprName, bool carriedOut)
{
    const SqlParams unitMonth{unitId, wageMonth};
    run.exec(QStringLiteral("delete from B_ContractStop where coalesce(boolStop,'0')='0' and PrsID in (select PrsID from "
                            "B_WagePrsChange where UnitID=? and WageMonth=? and ChangeType='增加' and "
                            "coalesce(InsureType,'')='')"),
             unitMonth);
    // a stop carried out at once is written done; else the column keeps its default
    run.exec(QStringLiteral("insert into B_ContractStop (WageListID,UnitID,PrsID,PrsName,WageMonth,TheMonth,Sex,ByDate,"
                            "ByOprName%1) select c.WageListID,c.UnitID,c.PrsID,c.PrsName,c.WageMonth,c.TheMonth,c.Sex,?,?%2 "
                            "from B_WagePrsChange c where c.UnitID=? and c.WageMonth=? and c.ChangeType='减少' and "
                            "coalesce(c.InsureType,'')='' and not exists (select 1 from B_ContractStop s where "
                            "s.PrsID=c.PrsID and coalesce(s.WageListID,'')=coalesce(c.WageListID,''))")
                 .arg(carriedOut ? QStringLiteral(",boolStop") : QString(), carriedOut ? QStringLiteral(",'1'") : QString()),
             {byTime, byOprName.isNull() ? QVariant() : QVariant(byOprName.toString()), unitId, wageMonth});
    run.exec(QStringLiteral("update B_ContractStop set UnitName=b.UnitName,ContractType=b.ContractType from E_UnitPerson b "
                            "where b.PrsID=B_ContractStop.PrsID and b.UnitID=B_ContractStop.UnitID and "
                            "B_ContractStop.UnitID=? and B_ContractStop.WageMonth=?"),
             unitMonth);
}

}  // namespace liststeps
