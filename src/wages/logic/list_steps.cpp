/*
 * Shared steps for booking a wage list: adding up its fee rows, writing the fees of persons who
 * pay for themselves, turning person changes into contract stops, and closing the transaction.
 * HandedOverFees and ContractStops return nothing; a failure stays in the StepRunner, so
 * FinishBooking must come last and get the same runner to turn it into a rollback. FeeSummary
 * stands apart and only reads: call read first, then take single column sums through the index
 * operator.
 */
#include "wages/logic/list_steps.h"

#include "foundation/schema_text.h"
#include "foundation/transactions.h"
#include "insurance/logic/step_runner.h"
#include "wages/logic/wage_rows.h"

namespace liststeps {

// Both ends are included: "PrsOtherFee", 1, 10 gives PrsOtherFee1 to PrsOtherFee10.
QStringList numbered(const char* stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(i);
    return out;
}

// The letters A0k in the pattern are replaced by each kind's code, so UnitA0kFee becomes
// UnitA01Fee for a kind A01.
QStringList perKind(const char* pattern)
{
    QStringList out;
    for (const QString& k : InsureKinds())
        out << QString::fromLatin1(pattern).replace(QStringLiteral("A0k"), k);
    return out;
}

bool FeeSummary::read(const QString& listId, bool withPersonOther, bool fixedOnGross, QString* error)
{
    QStringList cols{QStringLiteral("YFWage"), QStringLiteral("FactWage"), QStringLiteral("SDS"), QStringLiteral("ManageFee"),
                     QStringLiteral("CompoYLJ"), QStringLiteral("TieShui"), QStringLiteral("UBK1"), QStringLiteral("UBK3"),
                     QStringLiteral("PBK3"), QStringLiteral("UnitGBTotalFee"), QStringLiteral("GBTotalFee"),
                     QStringLiteral("GHFee"), QStringLiteral("GbAgedFee"), QStringLiteral("GbMediFee"), QStringLiteral("ZGFee"),
                     QStringLiteral("ContractFee")};
    cols << numbered("PrsOtherFee", 1, 10);
    for (int n = 1; n <= 3; ++n)
        cols << QStringLiteral("Other%1Fee").arg(n) << QStringLiteral("Other%1TieshuiFee").arg(n);
    cols << perKind("UnitA0kFee") << perKind("PrsA0kFee") << perKind("UBKA0kFee") << perKind("PBKA0kFee") << perKind("A0kFixed");
    wagerows::Rows rows;
    if (!rows.read(cols, {}, QStringLiteral("from B_MonthUnitFee where WageListID=?"), {listId}, error))
        return false;
    const Decimal zero = Decimal::fromInt(0);
    // Starting every column at zero also clears the sums of an earlier read. Keys are in lower
    // case so that lookups ignore case.
    for (const QString& c : cols)
        m_sums.insert(c.toLower(), zero);
    m_unitFee = zero;
    // These columns count only for rows without a positive YFWage, so withPersonOther makes no
    // difference to the others.
    QStringList personal = perKind("PrsA0kFee") + perKind("A0kFixed");
    if (withPersonOther)
        personal << QStringLiteral("GHFee") << numbered("PrsOtherFee", 1, 10);
    personal << QStringLiteral("GbAgedFee") << QStringLiteral("GbMediFee") << QStringLiteral("ZGFee") << QStringLiteral("ContractFee")
             << QStringLiteral("PBK3");
    const QStringList client =
        perKind("UnitA0kFee") + QStringList{QStringLiteral("UBK1"), QStringLiteral("UBK3"), QStringLiteral("UnitGBTotalFee")};
    const QStringList fixed = perKind("A0kFixed");
    for (int r = 0; r < rows.size(); ++r) {
        for (const QString& c : cols)
            m_sums[c.toLower()] = m_sums[c.toLower()] + rows.z(r, c);
        // With YFWage 5000, fixed amounts of 30 and client columns of 1200, the row adds 6230 when
        // fixedOnGross is set and 6200 when it is not.
        Decimal p = rows.z(r, QStringLiteral("YFWage"));
        if (p > zero) {
            if (fixedOnGross)
                for (const QString& c : fixed)
                    p = p + rows.z(r, c);
        } else {
            // A zero or negative YFWage is dropped and the personal columns are added instead,
            // fixed amounts included whatever fixedOnGross says. With 400 there and 1200 for the
            // client, the row adds 1600.
            p = zero;
            for (const QString& c : personal)
                p = p + rows.z(r, c);
        }
        Decimal u = zero;
        for (const QString& c : client)
            u = u + rows.z(r, c);
        m_unitFee = m_unitFee + p + u;
    }
    // Rounded once after the last row, so roundings of single rows cannot add up.
    m_unitFee = RoundMoney(m_unitFee);
    return true;
}

// A column that read did not sum gives zero, not an error, so a misspelt name goes unnoticed.
Decimal FeeSummary::operator[](const QString& column) const
{
    return RoundMoney(m_sums.value(column.toLower(), Decimal::fromInt(0)));
}

// Writes one row per person and fee for finished rows with DoneType 'Single', skipping amounts
// that are null or not above zero. The theMonth argument goes into TheMonth, while the wage row's
// own month goes into FeeMonth and opens the remark.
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

// The delete must precede the insert: a person both added and removed in the month would otherwise
// lose the new pending stop. The insert skips a person who already has a stop for the same list, a
// null list id counting as empty, so a second run adds no duplicates.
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
    // The client name and contract type are missing from the change rows' insert, so they are
    // filled in afterwards from the person's record with that client.
    run.exec(QStringLiteral("update B_ContractStop set UnitName=b.UnitName,ContractType=b.ContractType from E_UnitPerson b "
                            "where b.PrsID=B_ContractStop.PrsID and b.UnitID=B_ContractStop.UnitID and "
                            "B_ContractStop.UnitID=? and B_ContractStop.WageMonth=?"),
             unitMonth);
}

// True only when the commit went through. After a failed step the transaction is already rolled
// back on return.
bool FinishBooking(StepRunner& run, TransactionGuard& tx, const QDate& today, const QString& oprName, const QString& unitId,
                   const QString& listId)
{
    run.exec(QStringLiteral("update B_MonthUnitFee set boolJZ='1',jzdate=?,jzoprname=? where UnitID=? and WageListID=?"),
             {today, oprName, unitId, listId});
    if (run.failed) {
        tx.rollback();
        return false;
    }
    return tx.commit();
}

}  // namespace liststeps
