/*
 * Builds a strip of search fields from a list of TQuickFilter descriptions and turns what the user
 * entered into SQL conditions with bound values. Each description becomes one cell, a small row of
 * label, editor and extras placed in a flow layout. m_filters and m_cells run in parallel, so an
 * index found in one is used in the other and both must grow together. Reading goes through
 * value(), which reduces a cell to a string where empty means no restriction; Conditions() joins
 * the non-empty ones of the cells that are not hidden.
 */
#include "forms/base/filter_panel.h"

#include "forms/base/date_edit.h"
#include "forms/base/flow_layout.h"
#include "forms/base/named_widgets.h"
#include "forms/pickers/pickers.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {
// Column names are spliced into the SQL text because a placeholder can only stand for a value, so
// they must pass this test first. "UnitName" passes and "a.UnitName" does not: a table alias has
// to come in through the prefix of Conditions().
bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}
// Room a line edit or a drop-down takes beside its text: frame, margins and,
// for a drop-down, its arrow.
constexpr int kFilterEditPadding = 14;
constexpr int kFilterArrowRoom = 28;
}  // namespace

bool IsLongFilterField(TQuickFilter::Kind kind)
{
    return kind == TQuickFilter::Text || kind == TQuickFilter::Unit;
}

// Measured in the editor's own font, so the widths follow a larger font. For a list the widest
// item decides.
int FilterFieldMinWidth(TQuickFilter::Kind kind, const QFontMetrics& fm, const QStringList& items)
{
    switch (kind) {
    case TQuickFilter::Text:
    case TQuickFilter::Unit: return fm.horizontalAdvance(QString(11, QChar(0x6C49))) + kFilterEditPadding;   // 汉 x 11
    case TQuickFilter::Month: return fm.horizontalAdvance(QStringLiteral("0000-00")) + kFilterEditPadding;
    case TQuickFilter::Date: return fm.horizontalAdvance(QStringLiteral("0000-00-00")) + kFilterEditPadding + kFilterArrowRoom;
    case TQuickFilter::List: {
        // Four Han characters are the floor, which keeps a list with no items or very short ones
        // usable.
        int widest = fm.horizontalAdvance(QString(4, QChar(0x6C49)));
        for (const QString& item : items)
            widest = qMax(widest, fm.horizontalAdvance(item));
        return widest + kFilterEditPadding + kFilterArrowRoom;
    }
    case TQuickFilter::Check:
    case TQuickFilter::Radios: return 0;   // as wide as their captions
    }
    return 0;
}

void SizeFilterField(QWidget* editor, TQuickFilter::Kind kind, const QStringList& items, int width)
{
    if (!editor)
        return;
    // The described width can only widen a field: with a least width of 120, a width of 80 gives
    // 120 and a width of 200 gives 200. A long field then ranges from 200 to 400, while a short
    // one is fixed at 200.
    const int least = qMax(FilterFieldMinWidth(kind, editor->fontMetrics(), items), editor->minimumSizeHint().width());
    if (IsLongFilterField(kind)) {
        const int wanted = qMax(least, width);
        editor->setMinimumWidth(wanted);
        editor->setMaximumWidth(2 * wanted);
        editor->setSizePolicy(QSizePolicy::Expanding, editor->sizePolicy().verticalPolicy());
    } else if (kind != TQuickFilter::Check && kind != TQuickFilter::Radios) {
        editor->setFixedWidth(qMax(least, width));
    }
}

TFilterPanel::TFilterPanel(const QString& name, const std::vector<TQuickFilter>& filters, QWidget* parent)
    : QWidget(parent), m_filters(filters)
{
    setObjectName(name);
    // buildCell() adds each finished cell to this layout, so it has to exist before the loop.
    m_flow = new TFlowLayout(this);
    m_flow->setContentsMargins(3, 3, 3, 3);
    m_cells.reserve(m_filters.size());
    for (const TQuickFilter& f : m_filters)
        m_cells.push_back(buildCell(f));
}

void TFilterPanel::AddFilter(const TQuickFilter& filter)
{
    // Both lists are extended in the same call, which keeps their indexes matching.
    m_filters.push_back(filter);
    m_cells.push_back(buildCell(filter));
}

// The widgets belong to the cell widget, and that to the panel, so Qt deletes them; the returned
// Cell only points at them. A new kind needs a branch here and a matching one in value(), whose
// casts rely on the widget type chosen here.
TFilterPanel::Cell TFilterPanel::buildCell(const TQuickFilter& f)
{
    Cell c;
    c.cell = new QWidget(this);
    auto* row = new QHBoxLayout(c.cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    // A check box draws the caption itself, so a label would show it twice.
    if (!f.caption.isEmpty() && f.kind != TQuickFilter::Check) {
        c.label = new QLabel(f.caption, c.cell);
        if (!f.labelName.isEmpty())
            c.label->setObjectName(f.labelName);
        row->addWidget(c.label);
    }
    switch (f.kind) {
    case TQuickFilter::Text:
    case TQuickFilter::Month: {
        auto* edit = NewNamed<QLineEdit>(f.name, c.cell);
        if (f.kind == TQuickFilter::Month)
            edit->setMaxLength(6);
        edit->setReadOnly(f.readOnly);
        c.editor = edit;
        break;
    }
    case TQuickFilter::Date: c.editor = NewDateEdit(f.name, c.cell); break;
    case TQuickFilter::List: {
        auto* box = NewNamed<QComboBox>(f.name, c.cell);
        box->setEditable(f.editable);
        box->addItems(f.items);
        // Adding items to an empty combo box selects the first one, which would restrict the
        // search from the start. With no selection the text is empty and the filter is skipped.
        box->setCurrentIndex(-1);
        c.editor = box;
        break;
    }
    case TQuickFilter::Check: c.editor = NewNamed<QCheckBox>(f.name, f.caption, c.cell); break;
    case TQuickFilter::Radios:
        for (int i = 0; i < f.items.size(); ++i) {
            auto* rb = NewNamed<QRadioButton>(f.names.value(i), f.items.at(i), c.cell);
            // The first button starts checked, and Conditions() takes the first item as "no
            // restriction". The buttons exclude each other because they share the cell as parent.
            rb->setChecked(i == 0);
            row->addWidget(rb);
            c.radios.push_back(rb);
        }
        c.editor = c.radios.empty() ? nullptr : c.radios.front();
        break;
    case TQuickFilter::Unit: {
        auto* nameEdit = NewNamed<QLineEdit>(f.name, c.cell);
        nameEdit->setReadOnly(f.readOnly);
        c.editor = nameEdit;
        c.id = NewNamed<QLineEdit>(f.idName, c.cell);
        c.id->hide();
        c.button = NewNamed<QPushButton>(f.buttonName.isEmpty() ? f.name + QStringLiteral("Button") : f.buttonName,
                                         f.buttonCaption, c.cell);
        // The cell record is a local that is gone when the button is clicked, so the lambda copies
        // the widget pointers instead.
        QLineEdit* id = c.id;
        connect(c.button, &QPushButton::clicked, this, [this, id, nameEdit, handler = f.onButton, several = f.several] {
            // A handler supplied by the window replaces both built-in pickers.
            if (handler)
                handler();
            else if (several)
                PickUnits(window(), id, nameEdit);
            else
                PickUnit(window(), id, nameEdit);
        });
        // emptying the name drops the chosen company
        connect(nameEdit, &QLineEdit::textChanged, id, [id](const QString& text) {
            // textChanged also fires when code sets the text, so clearing the name from the
            // program clears the id as well.
            if (text.isEmpty())
                id->clear();
        });
        break;
    }
    }
    // Radio buttons are already in the row, and the editor is merely the first of them; adding or
    // sizing it here would treat it twice.
    if (c.editor && c.radios.empty()) {
        SizeFilterField(c.editor, f.kind, f.items, f.width);
        row->addWidget(c.editor, IsLongFilterField(f.kind) ? 1 : 0);
    }
    if (c.id)
        row->addWidget(c.id);
    if (c.button)
        row->addWidget(c.button);
    if (!f.hint.isEmpty())
        row->addWidget(new QLabel(f.hint, c.cell));
    if (f.newRow)
        c.cell->setProperty("flowBreak", true);
    if (c.editor && c.radios.empty() && IsLongFilterField(f.kind)) {
        // the cell grows by as much as its editor may
        c.cell->setProperty("flowStretch", true);
        // Needs the row complete and the editor sized. With a cell hint of 260, an editor hint of
        // 160 and an editor maximum of 300, the limit is 400: 100 for label and button plus 300.
        c.cell->setMaximumWidth(c.cell->sizeHint().width() + c.editor->maximumWidth() - c.editor->sizeHint().width());
    }
    c.cell->setVisible(f.shown);
    // Hiding the cell alone would leave the editor's own isHidden() false; this way code that asks
    // the editor gets the same answer. SetShown() keeps the two in step too.
    if (!f.shown && c.editor && c.radios.empty())
        c.editor->hide();
    m_flow->addWidget(c.cell);
    return c;
}

// Searches by control name, not column, and the first match wins. The pointer leads into m_cells,
// so it must not be kept across AddFilter(), which may move the elements.
const TFilterPanel::Cell* TFilterPanel::find(const QString& name) const
{
    for (size_t i = 0; i < m_filters.size(); ++i)
        if (m_filters[i].name == name)
            return &m_cells[i];
    return nullptr;
}

QWidget* TFilterPanel::Editor(const QString& name) const
{
    const Cell* c = find(name);
    return c ? c->editor : nullptr;
}

QLineEdit* TFilterPanel::IdEditor(const QString& name) const
{
    const Cell* c = find(name);
    return c ? c->id : nullptr;
}

QPushButton* TFilterPanel::Button(const QString& name) const
{
    const Cell* c = find(name);
    return c ? c->button : nullptr;
}

QLabel* TFilterPanel::Label(const QString& name) const
{
    const Cell* c = find(name);
    return c ? c->label : nullptr;
}

QString TFilterPanel::value(const TQuickFilter& f, const Cell& c) const
{
    switch (f.kind) {
    case TQuickFilter::Text:
    case TQuickFilter::Month: return static_cast<QLineEdit*>(c.editor)->text().trimmed();
    case TQuickFilter::Date: {
        const QDate d = DateOf(static_cast<TDateEdit*>(c.editor));
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    case TQuickFilter::List: return static_cast<QComboBox*>(c.editor)->currentText().trimmed();
    // Unticked gives an empty string rather than "0", so it lifts the restriction instead of
    // searching for unset rows.
    case TQuickFilter::Check: return static_cast<QCheckBox*>(c.editor)->isChecked() ? QStringLiteral("1") : QString();
    case TQuickFilter::Radios:
        for (QWidget* w : c.radios)
            if (auto* rb = static_cast<QRadioButton*>(w); rb->isChecked())
                return rb->text();
        return {};
    // The hidden id is the value of a unit filter; the visible name is never used in the
    // condition.
    case TQuickFilter::Unit: return c.id->text().trimmed();
    }
    return {};
}

void TFilterPanel::SetChoices(const QString& name, const QStringList& items)
{
    auto* list = Editor<QComboBox>(name);
    if (!list)
        return;
    list->clear();
    // The blank first item becomes the current one, so refilling drops the earlier choice, and the
    // user can return to it to lift the restriction.
    list->addItem(QString());
    list->addItems(items);
    for (const TQuickFilter& f : m_filters)
        if (f.name == name)
            SizeFilterField(list, f.kind, items, f.width);
}

// Also answers for a hidden filter, which Conditions() would leave out.
QString TFilterPanel::Value(const QString& name) const
{
    for (size_t i = 0; i < m_filters.size(); ++i)
        if (m_filters[i].name == name)
            return value(m_filters[i], m_cells[i]);
    return {};
}

void TFilterPanel::SetShown(const QString& name, bool shown)
{
    if (const Cell* c = find(name)) {
        c->cell->setVisible(shown);
        if (c->editor && c->radios.empty())
            c->editor->setVisible(shown);
    }
}

bool TFilterPanel::IsShown(const QString& name) const
{
    const Cell* c = find(name);
    // isHidden() reports an explicit hide, whereas isVisible() would also be false while the
    // window has not been opened yet.
    return c && !c->cell->isHidden();
}

void TFilterPanel::AddBeside(const QString& editorName, std::initializer_list<QWidget*> widgets)
{
    auto* anchor = findChild<QWidget*>(editorName);
    auto* lay = anchor ? qobject_cast<QHBoxLayout*>(anchor->parentWidget()->layout()) : nullptr;
    // The position advances with each insertion, so the widgets keep the given order: after an
    // anchor at 1 they land at 2, 3 and so on. Without an anchor in a horizontal row they go to
    // the end of the flow instead.
    int at = lay ? lay->indexOf(anchor) + 1 : -1;
    for (QWidget* w : widgets) {
        if (!lay) {
            AddWidget(w);
            continue;
        }
        w->setParent(anchor->parentWidget());
        lay->insertWidget(at++, w);
    }
}

// Widgets added here have no entry in m_filters, so Conditions() does not read them.
void TFilterPanel::AddWidget(QWidget* w, bool newRow)
{
    w->setParent(this);
    if (newRow)
        w->setProperty("flowBreak", true);
    m_flow->addWidget(w);
}

// Each part starts with " and ", so the result must follow an existing condition; it is empty when
// nothing restricts. Values are appended to params in the order of their placeholders, so those of
// earlier placeholders must already be there. Prefix "a.", field "Code" and value "12" with Equals
// give " and a.Code=?" and the parameter 12.
QString TFilterPanel::Conditions(const QString& prefix, SqlParams* params) const
{
    QString where;
    for (size_t i = 0; i < m_filters.size(); ++i) {
        const TQuickFilter& f = m_filters[i];
        if (f.field.isEmpty() || !isIdentifier(f.field) || m_cells[i].cell->isHidden())
            continue;
        QString v = value(f, m_cells[i]);
        if (v.isEmpty() || (f.kind == TQuickFilter::Radios && v == f.items.value(0)))
            continue;
        const QString column = prefix + f.field;
        switch (f.op) {
        case TQuickFilter::Equals: where += QStringLiteral(" and %1=?").arg(column); break;
        case TQuickFilter::Contains:
            where += QStringLiteral(" and %1 like ? escape '!'").arg(column);
            // The escape character passed here must be the one named in the SQL text above.
            v = LikePattern(v, LikeMatch::Infix, QLatin1Char('!'));
            break;
        case TQuickFilter::StartsWith:
            where += QStringLiteral(" and %1 like ? escape '!'").arg(column);
            v = LikePattern(v, LikeMatch::Prefix, QLatin1Char('!'));
            break;
        case TQuickFilter::From: where += QStringLiteral(" and %1>=?").arg(column); break;
        case TQuickFilter::To:
            if (f.kind == TQuickFilter::Date) {
                // a date range takes in the whole end day
                where += QStringLiteral(" and %1<?").arg(column);
                // An end date of 2024-01-31 becomes "<2024-02-01", which keeps a row stamped 15:30
                // on the 31st. The date parses because value() returns either ISO text or nothing.
                v = QDate::fromString(v, Qt::ISODate).addDays(1).toString(Qt::ISODate);
            } else
                where += QStringLiteral(" and %1<=?").arg(column);
            break;
        }
        *params << v;
    }
    return where;
}
