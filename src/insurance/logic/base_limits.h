#pragma once
#include "foundation/decimal.h"

#include <QString>
#include <QStringList>

// The base limits per insurance word (D_insurerate).

// The six insurance words with their names, in the entry dialog's order.
struct InsuranceWord {
    QString word, name;
};
const QList<InsuranceWord>& InsuranceWords();

// The limits an average wage fills for pension and work-injury insurance:
// 60 % and 300 % of it. False for other kinds or a wage that is no number.
bool LimitsFromAverageWage(const QString& insureName, const QString& avgWageText, Decimal* lower, Decimal* upper);

struct BaseLimitInput {
    QString id;          // empty: a new row
    QString insureName;  // one of the six names (add mode)
    QString avgWage, lower, upper, unitRate, prsRate;
};

enum class BaseLimitOutcome {
    Saved,
    NoRate,       // "缴费比例不能为空!"
    NoLimit,      // "上下限不能为空!"
    NoAvgWage,    // "请填写社平工资!"
    NoKind,       // "请选择保险!"
    NotNumber,    // a typed value is no number: nothing written
    Failed,       // the statement failed (shown)
};

// Checks in the dialog's order and writes the row; an empty number is written as 0.
BaseLimitOutcome SaveBaseLimit(const BaseLimitInput& input, QString* badValue = nullptr);
// The message of an outcome (empty for Saved and Failed).
QString BaseLimitMessage(BaseLimitOutcome outcome, const QString& badValue);
