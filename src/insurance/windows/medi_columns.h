/*
 * Short builders for grid columns: Shown leaves the edit mode at its default, Typed makes a column
 * editable, and Tick adds the window's own check mark.
 */
#pragma once
#include "forms/grid/data_grid.h"

// Column shorthands of the medical-affairs lists.
namespace medi_columns {
inline TGridColumn Shown(const char* field, const char* caption, int width = 80,
                         TGridColumn::Kind kind = TGridColumn::Auto)
{
    return {QString::fromUtf8(field), QString::fromUtf8(caption), width, kind};
}
inline TGridColumn Typed(const char* field, const char* caption, int width = 80,
                         TGridColumn::Kind kind = TGridColumn::Text, QStringList items = {})
{
    TGridColumn c{QString::fromUtf8(field), QString::fromUtf8(caption), width, kind};
    c.edit = TGridColumn::Typed;
    c.items = std::move(items);
    // Counts such as ZLCount are whole numbers, so they show no decimals.
    if (kind == TGridColumn::Number)
        c.decimals = 0;
    return c;
}
inline TGridColumn Tick(const char* caption)
{
    // The empty field name ties the tick to no table column.
    TGridColumn c{QString(), QString::fromUtf8(caption), 50, TGridColumn::Check};
    c.edit = TGridColumn::WindowTick;
    return c;
}
}  // namespace medi_columns
