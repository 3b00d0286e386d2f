#include "accounts/windows/account_widgets.h"

#include "forms/base/named_widgets.h"
#include "foundation/decimal.h"
#include "foundation/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TEntryLayout::TEntryLayout(QWidget* page) : m_page(page), m_form(new QFormLayout(page)) {}

QLineEdit* TEntryLayout::hidden(const QString& name)
{
    auto* e = NewNamed<QLineEdit>(name, m_page);
    e->hide();
    return e;
}

void TEntryLayout::row(const QString& caption, QWidget* w)
{
    lastLabel = new QLabel(caption, m_page);
    m_form->addRow(lastLabel, w);
}

QLineEdit* TEntryLayout::line(const QString& name, const QString& caption, bool readOnly)
{
    auto* e = NewNamed<QLineEdit>(name, m_page);
    e->setReadOnly(readOnly);
    row(caption, e);
    return e;
}

QComboBox* TEntryLayout::combo(const QString& name, const QString& caption, bool editable, const QStringList& items)
{
    auto* c = NewNamed<QComboBox>(name, m_page);
    c->setEditable(editable);
    c->addItems(items);
    c->setCurrentIndex(-1);
    row(caption, c);
    return c;
}

QCheckBox* TEntryLayout::check(const QString& name, const QString& caption)
{
    auto* c = NewNamed<QCheckBox>(name, caption, m_page);
    m_form->addRow(QString(), c);
    return c;
}

void TEntryLayout::pair(const QString& caption, QWidget* a, QWidget* b)
{
    auto* box = new QWidget(m_page);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    a->setParent(box);
    b->setParent(box);
    h->addWidget(a);
    h->addWidget(b);
    h->addStretch();
    row(caption, box);
}

QString MoneyText(const QVariant& value)
{
    const Decimal d = MoneyFromVariant(value);
    return d.isValid() ? d.toString(2) : QString();
}

void ShowOutcome(QWidget* window, const settlement::Outcome& out)
{
    if (!out.message.isEmpty())
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | (out.ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    if (!out.field.isEmpty())
        if (auto* w = window->findChild<QWidget*>(out.field))
            w->setFocus();
}
