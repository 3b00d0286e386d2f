#include "wages/windows/wage_window_parts.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

namespace wagewin {

namespace {
const QString kHint = QStringLiteral("提示");
}  // namespace

void info(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }
bool askYes(const QString& text) { return MsgBox(text, kHint, MB_YESNO | MB_ICONQUESTION) == IDYES; }

TDataGrid* newGrid(const QString& name, TQueryDataSet** ds, QWidget* parent)
{
    auto* grid = NewNamed<TDataGrid>(name, parent);
    *ds = new TQueryDataSet(grid);
    grid->SetDataSet(*ds);
    return grid;
}

TGridColumn col(const QString& field, const QString& caption, TGridColumn::Kind kind, bool visible, bool editable)
{
    TGridColumn c;
    c.field = field;
    c.caption = caption;
    c.kind = kind;
    c.visible = visible;
    c.edit = editable ? TGridColumn::Typed : TGridColumn::ReadOnly;
    return c;
}

TGridColumn money(const QString& field, const QString& caption, bool visible, bool editable)
{
    return col(field, caption, TGridColumn::Money, visible, editable);
}

QString doneText(const QVariant& v)
{
    const QString t = v.toString();
    if (t == QLatin1String("Single"))
        return QStringLiteral("交财务");
    if (t == QLatin1String("Wage"))
        return QStringLiteral("保险从下月扣除");
    if (t == QLatin1String("Wage1"))
        return QStringLiteral("负工资从下月扣除");
    return t;
}

}  // namespace wagewin
