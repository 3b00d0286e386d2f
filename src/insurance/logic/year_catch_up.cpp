#include "insurance/logic/year_catch_up.h"

#include <QRegularExpression>

namespace catchup {

PersonCatchUp ComputePersonCatchUp(const Decimal& newBase, const std::vector<PaidMonth>& months)
{
    PersonCatchUp out;
    out.months = static_cast<int>(months.size());
    Decimal diff = Decimal::fromInt(0);
    Decimal unitRates = Decimal::fromInt(0);
    Decimal prsRates = Decimal::fromInt(0);
    for (const PaidMonth& m : months) {
        diff = diff + (newBase - m.basic);
        unitRates = unitRates + m.unitRate;
        prsRates = prsRates + m.prsRate;
    }
    out.difference = diff;
    if (months.empty()) {
        out.unitFee = out.prsFee = Decimal::fromInt(0);
        return out;
    }
    const qint64 divisor = static_cast<qint64>(months.size()) * 100;
    out.unitFee = (diff * unitRates).dividedBy(divisor, 2);
    out.prsFee = (diff * prsRates).dividedBy(divisor, 2);
    return out;
}

namespace {

bool isMonth(const QString& m)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}(0[1-9]|1[0-2])$"));
    return re.match(m).hasMatch();
}

}  // namespace

QString CheckCatchUpInput(const QString& baseText, const QString& year, const QString& beginMonth,
                          const QString& endMonth, CatchUpInput* input)
{
    const Decimal base = Decimal::fromString(baseText.trimmed());
    if (baseText.trimmed().isEmpty() || !base.isValid())
        return QStringLiteral("追缴基数必须是数字！");
    static const QRegularExpression yearRe(QStringLiteral("^\\d{4}$"));
    const QString y = year.trimmed();
    if (!yearRe.match(y).hasMatch())
        return QStringLiteral("年度必须是四位数字！");
    const QString b = beginMonth.trimmed();
    const QString e = endMonth.trimmed();
    if (!isMonth(b) || !isMonth(e))
        return QStringLiteral("月份格式必须是YYYYMM！");
    if (b > e)
        return QStringLiteral("开始月份不能大于结束月份！");
    if (input)
        *input = {base, y, b, e};
    return {};
}

}  // namespace catchup
