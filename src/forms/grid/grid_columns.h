#pragma once
#include "forms/grid/data_grid.h"

// Short builders for a window's column list: a column of a field with its
// caption, kind, width and visibility; money and text columns.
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
inline TGridColumn text(const QString& field, const QString& caption, int width = 80, bool visible = true)
{
    return col(field, caption, TGridColumn::Text, width, visible);
}
}  // namespace gridcol
