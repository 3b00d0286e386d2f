#pragma once
#include "foundation/decimal.h"

#include <QString>
#include <vector>

// Income tax: the brackets of D_GYSDS, the monthly threshold SDSQZ and the
// year-end bonus variant YearSDSType; the tax of an amount computed exactly,
// and the same rules as SQL expressions for queries and other pieces.
namespace taxbrackets {

struct Bracket
{
    Decimal xx;    // 起始额: lower bound of the amount above the threshold (exclusive)
    Decimal sx;    // 结束额: upper bound (inclusive)
    Decimal sl;    // 税率: rate in percent
    Decimal kcs;   // 速算扣减数: quick deduction
};

struct TaxTable
{
    Decimal threshold;               // SDSQZ, 1600 when empty
    QString yearType;                // YearSDSType, "1" when empty
    std::vector<Bracket> brackets;   // ordered by their upper bound
};

// "个人所得税参数不是有效数字，请检查！": a stored bracket or threshold that
// is no plain number (old databases keep text columns).
QString InvalidParamsMessage();

// Reads the threshold, the variant and the brackets; false with
// InvalidParamsMessage() (or the database's error) in *error.
bool LoadTaxTable(TaxTable* table, QString* error);

// The monthly tax of a taxable amount: 0 below the threshold, otherwise
// round((amount - threshold) × rate% - quick deduction, 2) in the bracket
// that holds amount - threshold. Invalid (NULL) for an invalid amount, for
// exactly the threshold when the lowest bracket starts at 0, for an amount
// in no bracket; *aboveTop tells the amount lies above the highest bracket.
Decimal MonthTax(const TaxTable& t, const Decimal& taxable, bool* aboveTop = nullptr);
// The year-end bonus tax: the bracket of a twelfth of the amount, the rate
// on the whole amount, the quick deduction twelve times (YearSDSType "1")
// or once. No threshold, no branch below zero.
Decimal YearBonusTax(const TaxTable& t, const Decimal& amount, bool* aboveTop = nullptr);
// The rate (as a fraction, 2 decimals) and quick deduction of the monthly
// bracket; 0 below the threshold.
Decimal TaxRate(const TaxTable& t, const Decimal& taxable);
Decimal QuickDeduct(const TaxTable& t, const Decimal& taxable);

// The same rules as SQL expressions over `base` (an expression from code
// over the caller's columns), equal on both engines to the functions above:
// the amounts are taken to the fen and computed in whole numbers. Empty
// with *error when the parameters are no numbers.
QString BuildMonthTaxExpr(const QString& base, QString* error = nullptr);
QString BuildYearBonusTaxExpr(const QString& base, QString* error = nullptr);
QString BuildTaxRateExpr(const QString& base, QString* error = nullptr);
QString BuildQuickDeductExpr(const QString& base, QString* error = nullptr);
// The same from a table already read.
QString MonthTaxExpr(const TaxTable& t, const QString& base);
QString YearBonusTaxExpr(const TaxTable& t, const QString& base);
QString TaxRateExpr(const TaxTable& t, const QString& base);
QString QuickDeductExpr(const TaxTable& t, const QString& base);

// ---- the brackets window ----
struct BracketInput
{
    QString xx, sx, sl, kcs;   // as typed
};
// Checks typed values: "各参数不能为空!" when one is empty, "<label>必须是数字！"
// when one is no number (起始额, 结束额, 税率, 速算扣减数), "结束额必须大于起始额！",
// "税率必须在0到100之间！", and "结束额与已有的级距重叠！" when the bracket
// overlaps a stored one other than the bracket `id` being changed; empty
// when fine.
QString CheckBracket(const BracketInput& in, const QString& id = QString());
// Stores a new bracket (id empty) or changes one, checked again inside its
// transaction; false with *error.
bool SaveBracket(const QString& id, const BracketInput& in, QString* error);
// The threshold as typed: empty is stored empty (the calculation then uses
// 1600); anything else must be a number ("个人所得税起征点必须是数字！").
// Only an existing SDSQZ row is updated.
bool SaveThreshold(const QString& text, QString* error);

}  // namespace taxbrackets
