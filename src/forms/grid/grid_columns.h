#pragma once
#include "forms/grid/data_grid.h"

// Rates (比例, 费率, 贴税率: percents) show this many decimals in every grid:
// the scale a rate column is stored with, so no stored digit is hidden and
// 8 shows as 8.0000 wherever it stands. A rate column is a Number column with
// these decimals (gridcol::rate builds one).
constexpr int kRateDecimals = 4;

// Short builders for a window's column list: a column of a field with its
// caption, kind, width and visibility; money, rate and text columns.
namespace gridcol {
inline TGridColumn col(const QString& field, const QString& caption, TGridColumn::Kind kind = TGridColumn::Auto,
                       int width = 80, bool visible = true)
{
    TGridColumn c;
    c.field = field;
    c.caption = caption;
    c.kind = kind;
    c.width = width;
    c.visible = visible;
    return c;
}
inline TGridColumn money(const QString& field, const QString& caption, bool visible = true)
{
    return col(field, caption, TGridColumn::Money, 80, visible);
}
// A rate in percent, with the decimals every grid shows rates with.
inline TGridColumn rate(const QString& field, const QString& caption, int width = 80, bool visible = true)
{
    TGridColumn c = col(field, caption, TGridColumn::Number, width, visible);
    c.decimals = kRateDecimals;
    return c;
}
// Any column made a rate column (a window's own column builders).
inline TGridColumn asRate(TGridColumn c)
{
    c.kind = TGridColumn::Number;
    c.decimals = kRateDecimals;
    return c;
}
inline TGridColumn text(const QString& field, const QString& caption, int width = 80, bool visible = true)
{
    return col(field, caption, TGridColumn::Text, width, visible);
}
}  // namespace gridcol
