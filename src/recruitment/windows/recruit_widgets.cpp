#include "recruitment/windows/recruit_widgets.h"

#include "forms/base/named_widgets.h"
#include "foundation/lookups.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

QComboBox* NewDictCombo(const QString& name, const QString& type, QWidget* parent)
{
    return NewListCombo(name, GetDictValues(type), parent);
}

QComboBox* NewListCombo(const QString& name, const QStringList& items, QWidget* parent, bool editable)
{
    auto* c = NewNamed<QComboBox>(name, parent);
    c->setEditable(editable);
    c->addItem(QString());
    c->addItems(items);
    return c;
}

QHBoxLayout* NameWithPicker(QLineEdit* name, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(name, 1);
    row->addWidget(button);
    return row;
}

TFieldDesc EditDictField(const char* column, const char* control, const char* caption, const char* type)
{
    const QString dict = QString::fromUtf8(type);
    return {.column = column,
            .control = control,
            .kind = TEditorKind::EditCombo,
            .caption = caption,
            .itemsFrom = [dict](const TFieldBinding&) { return QStringList{QString()} + GetDictValues(dict); }};
}
