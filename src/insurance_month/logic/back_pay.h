#pragma once
#include "insurance/logic/month_register.h"

#include <QString>
#include <QVariant>

// The back payments of a kind (B_<kind>MonthBK) beyond the register's
// steps: the period paid back and the fee of the whole period. A kind is
// taken only from the fixed list A01..A06.
namespace backpay {

QString PeriodFormatMessage();   // "补缴区间格式不正确，应为yyyyMM-yyyyMM！"
QString PeriodOrderMessage();    // "开始月份不能大于结束月份！"
QString NoMonthCountMessage();   // "月数不能为空！"
QString MonthCountMessage();     // "月数必须是正整数！"

// A typed period "yyyyMM-yyyyMM" as 补缴区间 takes it: refused (message)
// when a six-character part is no month or the end lies before the start;
// counted when both parts are months, the months from the first to the
// second, both included; otherwise kept as typed without a count.
struct Period {
    QString message;
    bool counted = false;
    int months = 0;
};
Period CheckPeriod(const QString& text);

// 补缴区间 of an applied row: the period is stored and, when counted, the
// month count with it. One transaction; nothing is written when refused.
monthreg::StepOutcome SetPeriod(const QString& kind, const QString& id, const QString& period);

// 计算 of one unconfirmed row of the month: the unit and personal fee of the
// whole period, base × rate × 0.01 × months from the stored base and rates
// and the month count given (as the row shows it), rounded once to 2
// decimals half away from zero, without the sub-type's limits.
monthreg::StepOutcome ComputeFees(const QString& kind, const QString& id, const QString& month, const QString& monthCount);

// The unit and personal fee a row holds (after 计算), for the list to show
// them without reading the month again. False when the row is not there.
bool StoredFees(const QString& kind, const QString& id, QVariant* unitFee, QVariant* prsFee);

}  // namespace backpay
