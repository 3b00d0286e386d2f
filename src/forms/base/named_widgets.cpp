#include "forms/base/named_widgets.h"

#include <QDateEdit>

namespace {
const QDate kEmptyDate(1900, 1, 1);   // the editor's minimum, shown as nothing
}

QDateEdit* NewDateEdit(const QString& name, QWidget* parent)
{
    auto* e = NewNamed<QDateEdit>(name, parent);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    e->setMinimumDate(kEmptyDate);
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(kEmptyDate);
    return e;
}

QDate DateOf(const QDateEdit* edit) { return edit->date() == kEmptyDate ? QDate() : edit->date(); }

void SetDate(QDateEdit* edit, const QDate& date) { edit->setDate(date.isValid() ? date : kEmptyDate); }

int CurrentOrFirst(int currentRow, int rowCount)
{
    if (rowCount <= 0)
        return -1;
    return currentRow >= 0 && currentRow < rowCount ? currentRow : 0;
}
