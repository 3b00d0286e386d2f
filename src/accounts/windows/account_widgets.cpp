/*
 * Builds the caption-and-editor rows the account dialogs share, and holds the columns, sums and
 * message display they have in common. TEntryLayout puts a form layout on one page; line and combo
 * create a named editor and hand it to row, which makes the caption. RowOf packs several widgets
 * into one, so that pair can treat them as a single editor. The names matter later, because
 * ShowOutcome finds the editor to focus by the name in the outcome.
 */
#include "accounts/windows/account_widgets.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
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

// lastLabel is overwritten by each call, so a caller that wants to change a caption has to take it
// before adding the next row. check does not touch it.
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
    // Adding items to an empty combo box selects the first one; -1 undoes that, so the field
    // starts blank.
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

void TEntryLayout::pair(const QString& caption, QWidget* a, QWidget* b) { row(caption, RowOf(m_page, {a, b})); }

QWidget* RowOf(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        // The box becomes the parent and owns the widget from here on. Radio buttons put in one
        // box thereby form one exclusive group.
        w->setParent(box);
        h->addWidget(w);
    }
    h->addStretch();
    return box;
}

std::vector<TGridColumn> SettledRowColumns()
{
    using namespace gridcol;
    return {text(QStringLiteral("InOutMemo"), QStringLiteral("收付标志"), 60),
            text(QStringLiteral("PayMonth"), QStringLiteral("费用月份"), 70),
            text(QStringLiteral("FeeName"), QStringLiteral("费用说明"), 200),
            money(QStringLiteral("RecvTotalPay"), QStringLiteral("应收费用")),
            money(QStringLiteral("PayTotalPay"), QStringLiteral("应付费用")),
            money(QStringLiteral("RecvPayFee"), QStringLiteral("实收费用")),
            money(QStringLiteral("PayPayFee"), QStringLiteral("实付费用")),
            money(QStringLiteral("DiffFee"), QStringLiteral("差额")),
            text(QStringLiteral("DiffReason"), QStringLiteral("差额原因"), 150),
            text(QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70),
            col(QStringLiteral("ByTime"), QStringLiteral("操作日期"), TGridColumn::Date, 90)};
}

std::vector<TGridSummary> SettledRowSums()
{
    return {{QStringLiteral("RecvTotalPay")}, {QStringLiteral("PayTotalPay")}, {QStringLiteral("RecvPayFee")},
            {QStringLiteral("PayPayFee")},    {QStringLiteral("DiffFee")}};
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
    // The name is searched among all descendants of the window; when none matches, the focus stays
    // where it is.
    if (!out.field.isEmpty())
        if (auto* w = window->findChild<QWidget*>(out.field))
            w->setFocus();
}
