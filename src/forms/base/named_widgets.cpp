#include "forms/base/named_widgets.h"

#include "forms/base/date_edit.h"

TDateEdit* NewDateEdit(const QString& name, QWidget* parent)
{
    return NewNamed<TDateEdit>(name, parent);
}

QDate DateOf(const TDateEdit* edit) { return edit->date(); }

void SetDate(TDateEdit* edit, const QDate& date) { edit->setDate(date.isValid() ? date : QDate()); }

int CurrentOrFirst(int currentRow, int rowCount)
{
    if (rowCount <= 0)
        return -1;
    return currentRow >= 0 && currentRow < rowCount ? currentRow : 0;
}
