/*
 * Turns field descriptions into editors on tab pages and carries values between those editors and
 * database rows. Build fills m_placed in step with m_fields, so one index found by name serves
 * both; before Build the lookups give null and SetValue does nothing. LoadRow and LoadRecord write
 * through SetValue, while Gather, KeyText and Validate read through Value. Gather and Writer pick
 * their columns by the same rule, which keeps the values and the writer's fields in agreement.
 */
#include "forms/base/field_binding.h"

#include "forms/base/empty_list_hint.h"
#include "forms/base/named_widgets.h"
#include "forms/base/window_size.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/schema.h"

#include <QCheckBox>
#include <QComboBox>
#include "forms/base/date_edit.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The label shows only a scaled pixmap, so the picture's original bytes travel in this property
// and Value returns them unchanged.
const char* const kBytesProperty = "pictureBytes";

// What an empty drop-down of the field says: its own hint, else a
// dictionary's window.
QString emptyHintOf(const TFieldDesc& f)
{
    if (!f.emptyHint.isEmpty() || f.kind != TEditorKind::DictCombo)
        return f.emptyHint;
    // For a DictCombo the first entry of items is the dictionary's type, not a choice to offer.
    return DictFillHint(f.items.value(0));
}

TWriteRule ruleOf(const TFieldDesc& f)
{
    if (!f.stored)
        return TWriteRule::No;
    switch (f.kind) {
    case TEditorKind::Number:
    case TEditorKind::Money: return TWriteRule::GivenNumber;
    case TEditorKind::Date:
    case TEditorKind::DateTime: return TWriteRule::GivenDate;
    case TEditorKind::Check: return TWriteRule::Flag;
    case TEditorKind::Picture: return TWriteRule::Bytes;
    case TEditorKind::Key: return TWriteRule::No;
    // These kinds are listed instead of being left to a default, so a compiler that checks
    // switches over enums can point out a newly added kind.
    case TEditorKind::Line:
    case TEditorKind::Combo:
    case TEditorKind::DictCombo:
    case TEditorKind::Memo:
    case TEditorKind::CheckList:
    case TEditorKind::EditCombo: break;
    }
    return TWriteRule::Always;
}

// Makes a caption fit for a message: one trailing colon, full-width or ASCII, and all spaces go.
// "姓 名：" becomes "姓名", and Validate can then say "姓名不可为空！".
QString bare(const QString& caption)
{
    QString c = caption.trimmed();
    if (c.endsWith(QChar(0xFF1A)) || c.endsWith(QLatin1Char(':')))
        c.chop(1);
    return c.remove(QLatin1Char(' '));
}

void fillCheckList(QListWidget* l, const QStringList& items)
{
    l->clear();
    for (const QString& item : items) {
        // Passing the list as parent both appends the item and gives the list its ownership.
        auto* it = new QListWidgetItem(item, l);
        it->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        it->setCheckState(Qt::Unchecked);
    }
}

bool ticks(const TFieldDesc& f, const QString& stored, const QString& item)
{
    if (stored.isEmpty())
        return false;
    // Without a separator an item is ticked wherever its text occurs in the stored string. With
    // one, whole parts must match: for ";" the value "AB;C" ticks "AB" and "C" but not "A".
    if (f.separator.isEmpty())
        return stored.contains(item);
    for (const QString& part : stored.split(f.separator, Qt::SkipEmptyParts))
        if (part.trimmed() == item.trimmed())
            return true;
    return false;
}

// A page's scrolling area: it asks for its content's whole size, but never
// for more than the screen holds, and shrinks to a few rows.
class TPageScroll : public QScrollArea
{
public:
    explicit TPageScroll(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("scrollPage"));
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // QScrollArea caps its own hint by the font size, which would open long pages too small. Here
    // the body's full size counts, plus room for the vertical bar so that its appearance does not
    // force a horizontal one. On a free area of 1366 by 728 the result is at most 1326 by 548.
    QSize sizeHint() const override
    {
        QSize s = widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
        s.rwidth() += verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
        s.rheight() += 2 * frameWidth();
        // the window's frame, toolbar and tabs take the rest
        return s.boundedTo(AvailableScreenSize(this) - QSize(40, 180));
    }
};

// The widget class made for each kind is a contract: SetValue and Value reach it by static_cast
// with no check, so a change of class here has to be made in both of them as well.
QWidget* makeEditor(const TFieldDesc& f, QWidget* parent)
{
    switch (f.kind) {
    case TEditorKind::Line:
    case TEditorKind::Key: return NewNamed<QLineEdit>(f.control, parent);
    case TEditorKind::Number:
    case TEditorKind::Money: {
        auto* e = NewNamed<QLineEdit>(f.control, parent);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    case TEditorKind::Date: return NewDateEdit(f.control, parent);
    case TEditorKind::Combo:
    case TEditorKind::DictCombo: {
        auto* c = NewNamed<QComboBox>(f.control, parent);
        c->setEditable(false);   // only a listed item can be chosen
        // Lists supplied by a function wait for fillItems at the end of Build, because the
        // function may read other editors that do not exist yet.
        if (!f.itemsFrom)
            c->addItems(f.kind == TEditorKind::Combo ? f.items : GetDictValues(f.items.value(0)));
        // Adding items to an empty combo box selects the first one; resetting the index keeps a
        // new record from carrying a choice nobody made.
        c->setCurrentIndex(-1);
        if (!f.itemsFrom)
            ShowEmptyListHint(c, emptyHintOf(f));
        return c;
    }
    case TEditorKind::DateTime: {
        auto* e = NewNamed<QLineEdit>(f.control, parent);
        e->setPlaceholderText(QStringLiteral("yyyy-MM-dd hh:mm"));
        return e;
    }
    case TEditorKind::EditCombo: {
        auto* c = NewNamed<QComboBox>(f.control, parent);
        c->setEditable(true);
        if (!f.itemsFrom)
            c->addItems(f.items);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        return c;
    }
    case TEditorKind::CheckList: {
        auto* l = NewNamed<QListWidget>(f.control, parent);
        if (!f.itemsFrom)
            fillCheckList(l, f.items);
        l->setMaximumHeight(110);
        return l;
    }
    case TEditorKind::Check: return NewNamed<QCheckBox>(f.control, f.caption, parent);
    case TEditorKind::Memo: return NewNamed<QPlainTextEdit>(f.control, parent);
    case TEditorKind::Picture: {
        auto* l = NewNamed<QLabel>(f.control, parent);
        // SetValue scales pictures into this minimum size, so it also sets how large they are
        // shown.
        l->setMinimumSize(90, 110);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        return l;
    }
    }
    return nullptr;
}

// Text editors become read-only, which still lets their text be selected and copied. A date editor
// needs both its parts locked, or the calendar could still change the date. Other widgets are
// disabled, and null is ignored.
void setReadOnly(QWidget* w, bool readOnly)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(readOnly);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setReadOnly(readOnly);
    else if (auto* d = qobject_cast<TDateEdit*>(w)) {
        d->lineEdit()->setReadOnly(readOnly);
        d->calendarButton()->setEnabled(!readOnly);
    }
    else if (w)
        w->setEnabled(!readOnly);
}

QString numberText(const TFieldDesc& f, const QVariant& v)
{
    // Text that is no number is returned as it stands, so it stays visible and Validate can refuse
    // it. Money is shown with two decimals; a Number with negative decimals keeps the digits it
    // has.
    const Decimal d = v.typeId() == QMetaType::QString ? Decimal::fromString(v.toString()) : Decimal::fromVariant(v);
    if (!d.isValid())
        return VariantToText(v);
    if (f.kind == TEditorKind::Money)
        return d.toString(2);
    return f.decimals >= 0 ? d.toString(f.decimals) : d.toString();
}
}  // namespace

QString TFieldBinding::NameOf(const TFieldDesc& f)
{
    return f.control.isEmpty() ? f.column : f.control;
}

TFieldBinding::TFieldBinding(QString table, std::vector<TFieldDesc> fields, QObject* parent)
    : QObject(parent), m_table(std::move(table)), m_fields(std::move(fields))
{
}

namespace {
// Picks the fewest columns that hold the rows, limited by the width. With 45 rows on 1366 by 728,
// (728 - 220) / 30 lets 16 rows fit and 1366 / 360 allows 3 columns; (45 + 15) / 16 then gives 3.
// At least 10 rows per column are assumed on very low screens.
int autoColumns(int rows, const QSize& room)
{
    const int rowsFit = qMax(10, (room.height() - 220) / 30);   // a row is about 30 pixels high
    const int widest = qMax(1, room.width() / 360);
    return qBound(1, (rows + rowsFit - 1) / rowsFit, widest);
}
}  // namespace

void TFieldBinding::Build(QTabWidget* pages, QWidget* firstPage, const std::vector<TPageDesc>& layout)
{
    // Every field gets an entry before any editor is made, so references into m_placed stay valid
    // while the pages are built.
    m_placed.assign(m_fields.size(), Placed{});
    m_pageForms.clear();
    // the pages in the order their first fields come
    QStringList order;
    for (const TFieldDesc& f : m_fields)
        if (!order.contains(f.page))
            order << f.page;
    // With no fields at all the unnamed page is still built.
    if (order.isEmpty())
        order << QString();
    const QSize room = AvailableScreenSize(firstPage);
    for (const QString& page : order) {
        QWidget* host = firstPage;
        // Fields without a page go to firstPage. A named page reuses the tab bearing that text or
        // adds one, so named pages require `pages` to be given.
        if (!page.isEmpty()) {
            host = nullptr;
            for (int i = 0; pages && i < pages->count(); ++i)
                if (pages->tabText(i) == page)
                    host = pages->widget(i);
            if (!host) {
                host = new QWidget;
                pages->addTab(host, page);
            }
        }
        // An existing box layout on the page is kept, and the scrolling area is added after what
        // it already holds.
        auto* hostLayout = qobject_cast<QBoxLayout*>(host->layout());
        if (!hostLayout) {
            hostLayout = new QVBoxLayout(host);
            hostLayout->setContentsMargins(0, 0, 0, 0);
        }
        auto* scroll = new TPageScroll(host);
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("pageBody"));
        scroll->setWidget(body);
        hostLayout->addWidget(scroll, 1);

        // rows: the fields shown, those standing beside another joined to it
        std::vector<std::vector<size_t>> rows;
        std::vector<size_t> hiddenFields, asideFields;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const TFieldDesc& f = m_fields[i];
            if (f.page != page)
                continue;
            // The order of these tests decides: hidden wins over aside, and aside over beside. A
            // beside field with no row before it on this page starts a row of its own.
            if (f.kind == TEditorKind::Key || f.hidden)
                hiddenFields.push_back(i);
            else if (f.aside)
                asideFields.push_back(i);
            else if (f.beside && !rows.empty())
                rows.back().push_back(i);
            else
                rows.push_back({i});
        }
        // Headings and buttons below take a form row each, so they are counted here just as `line`
        // counts them later; a mismatch would fill the columns unevenly.
        int lines = int(rows.size());
        for (const auto& r : rows) {
            if (m_fields[r.front()].button.below && !m_fields[r.front()].button.control.isEmpty())
                ++lines;
            if (!m_fields[r.front()].heading.isEmpty())
                ++lines;
        }
        int columns = 0;
        TPageDesc hints;
        for (const TPageDesc& d : layout)
            if (d.caption == page)
                hints = d;
        columns = hints.columns;
        if (!hints.name.isEmpty())
            host->setObjectName(hints.name);
        // The tab is renamed only after it was found by its caption. m_pageForms stays keyed by
        // the caption, so PageForm expects that and not the title.
        if (!hints.title.isEmpty() && pages && pages->indexOf(host) >= 0)
            pages->setTabText(pages->indexOf(host), hints.title);
        if (columns <= 0)
            columns = autoColumns(lines, room);
        // A page never gets more columns than it has rows: two rows described with three columns
        // get two.
        columns = qMax(1, qMin(columns, qMax(1, int(rows.size()))));

        std::vector<QFormLayout*> forms;
        std::vector<QWidget*> columnHosts;
        QHBoxLayout* columnRow = nullptr;
        // Only the plainest page puts its form straight on the body. Any aside field leads to the
        // other branch, which is what guarantees columnRow exists in the loop over asideFields.
        if (columns == 1 && asideFields.empty() && hints.note.isEmpty()) {
            forms.push_back(new QFormLayout(body));
            columnHosts.push_back(body);
        } else {
            auto* outer = new QVBoxLayout(body);
            outer->setContentsMargins(0, 0, 0, 0);
            columnRow = new QHBoxLayout;
            outer->addLayout(columnRow);
            for (int c = 0; c < columns; ++c) {
                auto* column = new QWidget(body);
                column->setObjectName(QStringLiteral("pageColumn%1").arg(c + 1));
                forms.push_back(new QFormLayout(column));
                columnHosts.push_back(column);
                columnRow->addWidget(column, 1, Qt::AlignTop);
            }
            if (!hints.note.isEmpty()) {
                auto* note = new QLabel(hints.note, body);
                note->setObjectName(QStringLiteral("lblPageNote"));
                note->setWordWrap(true);
                note->setStyleSheet(QStringLiteral("color: red"));
                outer->addWidget(note);
            }
            outer->addStretch(1);
        }
        // Aside editors stand to the right of the columns, without a caption. They have no row in
        // a form, so SetRowVisible has no effect on them.
        for (size_t i : asideFields) {
            QWidget* editor = makeEditor(m_fields[i], body);
            setReadOnly(editor, m_fields[i].readOnly);
            columnRow->addWidget(editor, 0, Qt::AlignTop);
            m_placed[i].editor = editor;
            m_placed[i].form = forms.front();
        }
        const int perColumn = (lines + columns - 1) / columns;
        int line = 0;
        for (const auto& r : rows) {
            const int c = qMin(columns - 1, line / qMax(1, perColumn));
            QFormLayout* form = forms[size_t(c)];
            QWidget* parent = columnHosts[size_t(c)];
            const TFieldDesc& first = m_fields[r.front()];
            if (!first.heading.isEmpty()) {
                auto* heading = new QLabel(first.heading, parent);
                heading->setObjectName(QStringLiteral("lblHeading_") + first.control);
                heading->setAlignment(Qt::AlignCenter);
                form->addRow(heading);
                ++line;
            }
            QHBoxLayout* together = nullptr;
            // A lone editor can be a form row itself. Anything sharing its line, such as a second
            // field, a suffix or a button beside it, needs the horizontal layout, and the code
            // below relies on `together` being set in those cases.
            const bool alone = r.size() == 1 && first.suffix.isEmpty() &&
                               (first.button.control.isEmpty() || first.button.below);
            if (!alone) {
                together = new QHBoxLayout;
                together->setContentsMargins(0, 0, 0, 0);
            }
            for (size_t i : r) {
                const TFieldDesc& f = m_fields[i];
                QWidget* editor = makeEditor(f, parent);
                setReadOnly(editor, f.readOnly);
                Placed& p = m_placed[i];
                p.editor = editor;
                p.form = form;
                if (together) {
                    // The first field's caption labels the whole row, so only later fields bring a
                    // label here; a check box already shows its own.
                    if (i != r.front() && !f.caption.isEmpty() && f.kind != TEditorKind::Check)
                        together->addWidget(new QLabel(f.caption, parent));
                    together->addWidget(editor, i == r.front() ? 1 : 0);   // those beside keep their own width
                    if (!f.suffix.isEmpty())
                        together->addWidget(new QLabel(f.suffix, parent));
                    p.rowLayout = together;
                } else {
                    p.rowWidget = editor;
                }
                if (!f.button.control.isEmpty()) {
                    p.button = NewNamed<QPushButton>(f.button.control, f.button.caption, parent);
                    p.button->setToolTip(f.button.toolTip);
                    // The handler is copied into the lambda, and with `this` as context the
                    // connection ends when the binding is destroyed.
                    if (f.button.clicked)
                        connect(p.button, &QPushButton::clicked, this, [h = f.button.clicked] { h(); });
                    if (!f.button.below)
                        together->addWidget(p.button);
                }
            }
            if (together) {
                // Without a label the row spans both form columns. Check boxes take this way
                // because their caption is part of the widget.
                if (first.kind == TEditorKind::Check || first.caption.isEmpty())
                    form->addRow(together);
                else
                    form->addRow(first.caption, together);
            } else if (first.kind == TEditorKind::Check || first.caption.isEmpty()) {
                form->addRow(m_placed[r.front()].editor);
            } else {
                form->addRow(first.caption, m_placed[r.front()].editor);
            }
            ++line;
            // The button gets a form row of its own, with an empty label so that it lines up with
            // the editors. SetRowVisible has to switch that row separately.
            if (QPushButton* below = m_placed[r.front()].button; below && first.button.below) {
                form->addRow(QString(), below);
                ++line;
            }
        }
        // Hidden fields have real editors in no layout, so they load and validate like visible
        // ones, and those that are stored are gathered too.
        for (size_t i : hiddenFields) {
            QWidget* editor = makeEditor(m_fields[i], columnHosts.front());
            setReadOnly(editor, m_fields[i].readOnly);
            editor->hide();
            m_placed[i].editor = editor;
            m_placed[i].form = forms.front();
        }
        // The last column's form is remembered, so rows a window adds through PageForm follow the
        // described ones.
        m_pageForms.insert(page, forms.back());
    }
    // lists supplied by functions, once every editor stands
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // A second pass is needed because a list may follow a field described later, whose editor
        // would not have existed in the first.
        const TFieldDesc& f = m_fields[i];
        if (!f.itemsFrom)
            continue;
        fillItems(i);
        if (f.itemsFollow.isEmpty())
            continue;
        // The signals also fire when SetValue changes the followed field, and the refill drops the
        // follower's choice. The followed field must therefore be described before its follower;
        // in the reverse order a load would set the follower and then empty it again. Only combo
        // boxes and line edits can be followed.
        QWidget* followed = Editor(f.itemsFollow);
        if (auto* c = qobject_cast<QComboBox*>(followed))
            connect(c, &QComboBox::currentTextChanged, this, [this, i] { fillItems(i); });
        else if (auto* e = qobject_cast<QLineEdit*>(followed))
            connect(e, &QLineEdit::textChanged, this, [this, i] { fillItems(i); });
    }
    if (pages && order.size() == 1 && order.front().isEmpty())
        pages->tabBar()->hide();
}

// Replaces the list and drops the current choice or ticks, so a value has to be set after the
// refill. Fields without itemsFrom, and calls before Build, are ignored.
void TFieldBinding::fillItems(size_t i)
{
    const TFieldDesc& f = m_fields[i];
    QWidget* w = i < m_placed.size() ? m_placed[i].editor : nullptr;
    if (!f.itemsFrom || !w)
        return;
    const QStringList items = f.itemsFrom(*this);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
        else
            ShowEmptyListHint(c, emptyHintOf(f));
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        fillCheckList(l, items);
    }
}

// An empty name refills every list supplied by a function; otherwise only the lists that follow
// the named field are refilled.
void TFieldBinding::RefillItems(const QString& column)
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (column.isEmpty() || m_fields[i].itemsFollow.compare(column, Qt::CaseInsensitive) == 0)
            fillItems(i);
}

// An unknown name yields m_fields.size(), which fails the callers' test against m_placed both
// before and after Build.
size_t TFieldBinding::indexOf(const QString& name) const
{
    const TFieldDesc* f = find(name);
    return f ? size_t(f - m_fields.data()) : m_fields.size();
}

// Control names match exactly, column names in any case, and the first field described wins. Where
// two fields share a column, only their control names tell them apart.
const TFieldDesc* TFieldBinding::find(const QString& name) const
{
    for (const TFieldDesc& f : m_fields)
        if (f.control == name || f.column.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QWidget* TFieldBinding::Editor(const QString& name) const
{
    const size_t i = indexOf(name);
    return i < m_placed.size() ? m_placed[i].editor : nullptr;
}

QFormLayout* TFieldBinding::FormOf(const QString& name) const
{
    const size_t i = indexOf(name);
    return i < m_placed.size() ? m_placed[i].form : nullptr;
}

QFormLayout* TFieldBinding::PageForm(const QString& page) const
{
    return m_pageForms.value(page);
}

QPushButton* TFieldBinding::Button(const QString& name) const
{
    const size_t i = indexOf(name);
    return i < m_placed.size() ? m_placed[i].button : nullptr;
}

// Fields standing beside each other share one row, so hiding any of them hides them all. A hidden
// row keeps its values, and Gather and Validate still include it.
void TFieldBinding::SetRowVisible(const QString& name, bool visible)
{
    const size_t i = indexOf(name);
    if (i >= m_placed.size() || !m_placed[i].form)
        return;
    const Placed& p = m_placed[i];
    if (p.rowLayout)
        p.form->setRowVisible(p.rowLayout, visible);
    else if (p.rowWidget)
        p.form->setRowVisible(p.rowWidget, visible);
    if (p.button && m_fields[i].button.below)
        p.form->setRowVisible(p.button, visible);
}

// The key and the hidden fields are emptied as well, so KeyText is blank afterwards.
void TFieldBinding::Clear()
{
    for (const TFieldDesc& f : m_fields)
        SetValue(NameOf(f), QVariant());
}

void TFieldBinding::SetValue(const QString& column, const QVariant& v)
{
    const TFieldDesc* f = find(column);
    QWidget* w = Editor(column);
    if (!f || !w)
        return;
    switch (f->kind) {
    case TEditorKind::Line:
    case TEditorKind::Key: static_cast<QLineEdit*>(w)->setText(VariantToText(v)); break;
    case TEditorKind::Number:
    case TEditorKind::Money: static_cast<QLineEdit*>(w)->setText(v.isNull() ? QString() : numberText(*f, v)); break;
    case TEditorKind::Date: {
        const QString t = VariantToText(v);
        // Only the date part is read: "2026-12-13 08:30:00" is cut to "2026-12-13".
        SetDate(static_cast<TDateEdit*>(w), QDate::fromString(t.left(10), Qt::ISODate));
        break;
    }
    case TEditorKind::Combo:
    case TEditorKind::DictCombo: {
        auto* c = static_cast<QComboBox*>(w);
        // findText gives -1 for text that is not in the list, which leaves nothing chosen; the
        // list must be filled before the value is set.
        c->setCurrentIndex(c->findText(VariantToText(v)));
        break;
    }
    case TEditorKind::Check: static_cast<QCheckBox*>(w)->setChecked(VariantToText(v).trimmed() == QLatin1String("1")); break;
    case TEditorKind::Memo: static_cast<QPlainTextEdit*>(w)->setPlainText(VariantToText(v)); break;
    case TEditorKind::EditCombo: static_cast<QComboBox*>(w)->setEditText(VariantToText(v)); break;
    case TEditorKind::DateTime: {
        // Three attempts: the variant's own conversion, then its text to the minute, where
        // "2026-12-13T08:30:45" is read as "2026-12-13 08:30", and last a date alone, taken as
        // midnight. If all fail the editor is left empty.
        QDateTime t = v.toDateTime();
        if (!t.isValid())
            t = QDateTime::fromString(VariantToText(v).trimmed().replace(QLatin1Char('T'), QLatin1Char(' ')).left(16),
                                      QStringLiteral("yyyy-MM-dd hh:mm"));
        if (!t.isValid())
            t = QDateTime(QDate::fromString(VariantToText(v).left(10), Qt::ISODate), QTime(0, 0));
        static_cast<QLineEdit*>(w)->setText(t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString());
        break;
    }
    case TEditorKind::CheckList: {
        auto* l = static_cast<QListWidget*>(w);
        const QString stored = VariantToText(v);
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(ticks(*f, stored, l->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
        break;
    }
    case TEditorKind::Picture: {
        auto* l = static_cast<QLabel*>(w);
        const QByteArray bytes = v.toByteArray();
        // The bytes are kept even if they cannot be decoded as an image, so showing a record does
        // not change what Gather returns for it.
        l->setProperty(kBytesProperty, bytes);
        QPixmap pm;
        if (!bytes.isEmpty() && pm.loadFromData(bytes))
            l->setPixmap(pm.scaled(l->minimumSize(), Qt::KeepAspectRatio));
        else
            l->clear();
        break;
    }
    }
}

QVariant TFieldBinding::Value(const QString& column) const
{
    const TFieldDesc* f = find(column);
    QWidget* w = Editor(column);
    if (!f || !w)
        return QVariant();
    switch (f->kind) {
    case TEditorKind::Line:
    case TEditorKind::Key: return static_cast<QLineEdit*>(w)->text();
    case TEditorKind::Number:
    case TEditorKind::Money: {
        const QString t = static_cast<QLineEdit*>(w)->text().trimmed();
        const Decimal d = Decimal::fromString(t);
        if (!d.isValid())
            return t;   // refused by Validate
        // Gather thus compares amounts and not typing: "12.5" and "12.50" give the same Money
        // value, and Modified sees no difference.
        return f->kind == TEditorKind::Money ? RoundMoney(d).toString(2) : d.toString();
    }
    case TEditorKind::Date: {
        const QDate d = DateOf(static_cast<TDateEdit*>(w));
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    case TEditorKind::Combo:
    case TEditorKind::DictCombo: return static_cast<QComboBox*>(w)->currentText();
    case TEditorKind::Check: return static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case TEditorKind::Memo: return static_cast<QPlainTextEdit*>(w)->toPlainText();
    case TEditorKind::Picture: return w->property(kBytesProperty).toByteArray();
    case TEditorKind::EditCombo: return static_cast<QComboBox*>(w)->currentText();
    case TEditorKind::DateTime: {
        const QString t = static_cast<QLineEdit*>(w)->text().trimmed();
        // H takes the hour with one digit or two, so "2026-12-13 8:05" comes back as "2026-12-13
        // 08:05:00", the single form in which valid input leaves here.
        for (const char* form : {"yyyy-MM-dd H:mm", "yyyy-MM-dd H:mm:ss"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(form));
            if (dt.isValid())
                return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        return t;   // a date alone, empty, or refused by the writer
    }
    case TEditorKind::CheckList: {
        auto* l = static_cast<QListWidget*>(w);
        QStringList ticked;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked)
                ticked << l->item(i)->text();
        // A field without a separator is joined with ";", which its substring test in ticks can
        // still read back.
        return ticked.join(f->separator.isEmpty() ? QStringLiteral(";") : f->separator);
    }
    }
    return QVariant();
}

bool TFieldBinding::LoadRow(TQueryDataSet* ds, int row)
{
    if (!ds || row < 0 || !ds->EnsureRow(row))
        return false;
    // Fields the dataset lacks keep what their editors hold; nothing is cleared first.
    for (const TFieldDesc& f : m_fields)
        if (ds->FieldIndex(f.column) >= 0)
            SetValue(NameOf(f), ds->Value(row, f.column));
    return true;
}

bool TFieldBinding::LoadRecord(const QString& keyColumn, const QVariant& key)
{
    // fields the window computes (a name looked up by its code) are not columns
    const schema::Table* declared = schema::Declared().find(m_table);
    // The two lists run in parallel: the column for the query, the editor's name for the result.
    // If the table is not declared, every field is taken to be a column.
    QStringList columns, names;
    for (const TFieldDesc& f : m_fields)
        if (!declared || declared->column(f.column)) {
            columns << f.column;
            names << NameOf(f);
        }
    QSqlQuery q;
    // The key is bound as a parameter, but table and column names become part of the SQL text,
    // since a placeholder cannot stand for an identifier. They have to come from the program's own
    // descriptions, not from typed input. If no row is found the editors stay untouched.
    if (!OpenQuery(q, QStringLiteral("select %1 from %2 where %3=?").arg(columns.join(QLatin1Char(',')), m_table, keyColumn),
                   {key}) ||
        !q.next())
        return false;
    // Values are set in the order of the descriptions, on which lists that follow another field
    // depend.
    for (int i = 0; i < columns.size(); ++i)
        SetValue(names.at(i), q.value(i));
    return true;
}

// Read-only and hidden fields are included; only a field that is not stored, or is the key, is
// left out.
TRecordValues TFieldBinding::Gather() const
{
    TRecordValues values;
    for (const TFieldDesc& f : m_fields)
        if (ruleOf(f) != TWriteRule::No)
            values.insert(f.column, Value(NameOf(f)));
    return values;
}

// Blank means a row not yet stored, as does a description without a key field.
QString TFieldBinding::KeyText() const
{
    for (const TFieldDesc& f : m_fields)
        if (f.kind == TEditorKind::Key)
            return Value(f.column).toString().trimmed();
    return QString();
}

// Stops at the first field that fails, shows one message, puts the cursor there and returns that
// field; null means all passed. The pointer leads into m_fields and is valid only as long as the
// binding is.
const TFieldDesc* TFieldBinding::Validate() const
{
    for (const TFieldDesc& f : m_fields) {
        const QVariant v = Value(NameOf(f));
        QString message;
        const bool empty = f.kind == TEditorKind::Picture ? v.toByteArray().isEmpty() : v.toString().trimmed().isEmpty();
        // Tested in this order: required, numeric, then the field's own check, which therefore
        // sees only trimmed, non-empty text and, for number fields, a valid number. An empty
        // optional field passes without any check.
        if (f.required && empty)
            message = f.message.isEmpty() ? bare(f.caption) + QStringLiteral("不可为空！") : f.message;
        else if ((f.kind == TEditorKind::Number || f.kind == TEditorKind::Money) && !empty &&
                 !Decimal::fromString(v.toString()).isValid())
            message = bare(f.caption) + QStringLiteral("必须是数值！");
        else if (f.check && !empty)
            message = f.check(v.toString().trimmed());
        if (message.isEmpty())
            continue;
        MsgBox(message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        if (QWidget* w = Editor(NameOf(f)))
            w->setFocus();
        return &f;
    }
    return nullptr;
}

TRecordWriter TFieldBinding::Writer() const
{
    std::vector<TRecordField> fields;
    for (const TFieldDesc& f : m_fields) {
        const TWriteRule rule = ruleOf(f);
        if (rule != TWriteRule::No)
            fields.push_back({f.column, rule, rule, false, bare(f.caption)});
    }
    // Stands when no Key field is described.
    QString key = QStringLiteral("ID");
    for (const TFieldDesc& f : m_fields)
        if (f.kind == TEditorKind::Key)
            key = f.column;
    return TRecordWriter(m_table, std::move(fields), key);
}
