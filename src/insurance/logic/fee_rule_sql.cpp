/*
 * Builds the fee rule as SQL text, nesting the limited base in a rounded product whose form
 * depends on the engine.
 */
#include "insurance/logic/fee_rule_sql.h"

#include "foundation/statements.h"

QString SqlInsuranceFee(const QString& baseExpr, const QString& floorExpr, const QString& ceilingExpr,
                        const QString& rateExpr)
{
    const QString floor = QStringLiteral("coalesce(%1,0)").arg(floorExpr);
    QString held;
    // The ceiling is tested before the floor, as in HeldBase, so both agree even if the limits
    // cross.
    if (ceilingExpr.isEmpty()) {
        held = QStringLiteral("(case when %1<%2 then %2 else %1 end)").arg(baseExpr, floor);
    } else {
        const QString ceiling = QStringLiteral("coalesce(%1,999999)").arg(ceilingExpr);
        held = QStringLiteral("(case when %1>%2 then %2 when %1<%3 then %3 else %1 end)").arg(baseExpr, ceiling, floor);
    }
    if (IsPostgres())
        return QStringLiteral("round(cast(%1 as numeric)*cast(%2 as numeric)*0.01,2)").arg(held, rateExpr);
    // base in hundredths × rate in ten-thousandths = the fee in millionths of a hundredth
    const QString product = QStringLiteral("(cast(round(%1*100) as integer)*cast(round((%2)*10000) as integer))").arg(held, rateExpr);
    // Integer division truncates towards zero, so half a unit is added away from zero first. Base
    // 1234.56 at rate 8: 123456*80000=9876480000, plus 500000, gives 9876, then 98.76.
    return QStringLiteral("((%1+case when %1<0 then -500000 else 500000 end)/1000000/100.0)").arg(product);
}
