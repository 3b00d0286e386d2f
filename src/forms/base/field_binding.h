#pragma once
#include "foundation/record_writer.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class QFormLayout;
class QLayout;
class QPushButton;
class QTabWidget;
class QWidget;
class TQueryDataSet;

// The editor a field of a maintenance page is shown in.
enum class TEditorKind {
    Line,        // one-line text (QLineEdit)
    Number,      // a number as exact decimal text (QLineEdit, right-aligned)
    Money,       // an amount with 2 decimals, exact (QLineEdit, right-aligned)
    Date,        // a date that may stay empty (TDateEdit)
    Combo,       // one item of a fixed list (QComboBox)
    DictCombo,   // one value of a dictionary type of D_BaseDict (QComboBox)
    Check,       // a '1'/'0' flag (QCheckBox)
    Memo,        // several lines of text (QPlainTextEdit)
    Picture,     // an image stored as bytes (QLabel showing it)
    Key,         // the row's identity: a hidden line edit, never written
    CheckList,   // ticked items of a list (QListWidget), stored as their texts in list order joined by ";";
                 // loading ticks each item whose text occurs anywhere in the stored text
    EditCombo,   // a list offered for a free text (QComboBox, editable)
    DateTime,    // a date with its time, typed as yyyy-MM-dd hh:mm (QLineEdit); may stay empty
};

class TFieldBinding;

// The list of a Combo, EditCombo or CheckList field supplied by a function
// (operator codes, the sub-types of the chosen kind, a kind's client codes).
using TItemSource = std::function<QStringList(const TFieldBinding& fields)>;

// A field's own check of its (trimmed, not empty) text: the message shown
// when the value is refused, empty when it is fine.
using TFieldCheck = std::function<QString(const QString& text)>;

// A push button beside a field's editor or on its own row below it.
struct TFieldButton {
    QString control{};               // its objectName; empty: no button
    QString caption{};
    bool below = false;              // on the row under the editor; else beside it
    QString toolTip{};
    std::function<void()> clicked{};
};

// One field of a maintenance page. Written with designated initialisers,
// naming only what differs from the defaults:
//     {.column = "UnitName", .control = "edtUnitName", .caption = "单位名称",
//      .required = true, .message = "单位名称不能为空"}
struct TFieldDesc {
    QString column{};             // the table's column
    QString control{};            // the design's control name (objectName)
    TEditorKind kind = TEditorKind::Line;
    QString caption{};            // the label before the editor ("标题名称：")
    QString page{};               // the tab page; empty: the first page
    QStringList items{};          // Combo, EditCombo, CheckList: the list; DictCombo: the dictionary type (first item)
    bool readOnly = false;
    bool required = false;        // refused while empty (after trimming)
    QString message{};            // shown when required and empty; default "<caption>不可为空！"
    TFieldCheck check{};          // refuses a filled-in value with its message
    int decimals = -1;            // Number: decimals shown; Money always 2
    bool stored = true;           // false: shown and loaded, never written
    bool hidden = false;          // kept in the window but not shown
    QString suffix{};             // shown after the editor ("元", "%")
    TItemSource itemsFrom{};      // the list, from a function (instead of `items`)
    QString itemsFollow{};        // the column whose change refills the list from `itemsFrom`
    QString separator{};          // CheckList: stored joined by it, an item ticked when it is one of the
                                  // stored parts; empty: joined by ";", ticked when the text occurs
    TFieldButton button{};        // a button beside or below the editor
    bool beside = false;          // the editor stands beside the previous field's editor, in its row
    QString emptyHint{};          // Combo, DictCombo: shown while the list is empty (where a clerk fills
                                  // it); DictCombo: the dictionary window by default
    bool aside = false;           // stands at the top right of its page, beside the columns (a photo)
    QString heading{};            // a caption on a line of its own above the field's row (a separator
                                  // such as "-----人员要求-----" that opens a group of fields)

    // Copies with one thing changed, for the named builders below:
    //     Dict("Duty", "cmbDuty", "职务", "职务").On("辅助信息")
    TFieldDesc On(const QString& onPage) const { TFieldDesc f = *this; f.page = onPage; return f; }
    TFieldDesc Required(const QString& whenEmpty = QString()) const
    {
        TFieldDesc f = *this;
        f.required = true;
        f.message = whenEmpty;
        return f;
    }
    TFieldDesc Hidden() const { TFieldDesc f = *this; f.hidden = true; return f; }
    TFieldDesc ReadOnly() const { TFieldDesc f = *this; f.readOnly = true; return f; }
    TFieldDesc Unstored() const { TFieldDesc f = *this; f.stored = false; return f; }
    TFieldDesc With(TFieldButton b) const { TFieldDesc f = *this; f.button = std::move(b); return f; }
    TFieldDesc WhenEmpty(const QString& hint) const { TFieldDesc f = *this; f.emptyHint = hint; return f; }
    TFieldDesc Under(const QString& text) const { TFieldDesc f = *this; f.heading = text; return f; }
};

// Named builders of the common fields (column, control, caption, ...); a
// description says `using namespace fd;`.
namespace fd {
inline TFieldDesc Text(const QString& column, const QString& control, const QString& caption = QString())
{
    return {.column = column, .control = control, .caption = caption};
}
inline TFieldDesc Number(const QString& column, const QString& control, const QString& caption)
{
    return {.column = column, .control = control, .kind = TEditorKind::Number, .caption = caption};
}
inline TFieldDesc Money(const QString& column, const QString& control, const QString& caption)
{
    return {.column = column, .control = control, .kind = TEditorKind::Money, .caption = caption};
}
inline TFieldDesc Date(const QString& column, const QString& control, const QString& caption)
{
    return {.column = column, .control = control, .kind = TEditorKind::Date, .caption = caption};
}
inline TFieldDesc Flag(const QString& column, const QString& control, const QString& caption)
{
    return {.column = column, .control = control, .kind = TEditorKind::Check, .caption = caption};
}
inline TFieldDesc Memo(const QString& column, const QString& control, const QString& caption)
{
    return {.column = column, .control = control, .kind = TEditorKind::Memo, .caption = caption};
}
// One item of a fixed list.
inline TFieldDesc Pick(const QString& column, const QString& control, const QString& caption, const QStringList& items)
{
    return {.column = column, .control = control, .kind = TEditorKind::Combo, .caption = caption, .items = items};
}
// One value of a dictionary type of D_BaseDict.
inline TFieldDesc Dict(const QString& column, const QString& control, const QString& caption, const QString& type)
{
    return {.column = column, .control = control, .kind = TEditorKind::DictCombo, .caption = caption, .items = {type}};
}
}  // namespace fd

// How the fields of one page are laid out.
struct TPageDesc {
    QString caption{};            // the tab's caption; empty: the first page
    int columns = 0;              // columns of label and field, filled top to bottom; 0: one column,
                                  // more when the page is taller than the screen
    QString name{};               // the page's objectName (the design's "cxTabSheet1")
    QString title{};              // the first page's tab caption (its `caption` stays empty)
    QString note{};               // a line in red under the page's fields
};

// A maintenance page described field by field: builds the editors (named as
// the design names them) on the window's pages, loads a record or a grid row,
// checks the fields and gathers their values for the record writer.
class TFieldBinding : public QObject
{
    Q_OBJECT
public:
    TFieldBinding(QString table, std::vector<TFieldDesc> fields, QObject* parent = nullptr);

    const QString& Table() const { return m_table; }
    const std::vector<TFieldDesc>& Fields() const { return m_fields; }

    // Creates the editors with their labels: fields without a page go on
    // `firstPage`, the others on a page of `pages` captioned as given (made
    // when missing). With every field on the first page the tab bar is hidden.
    // Each page's fields sit in a scrolling area that asks for no more room
    // than the screen has; a page taller than the screen flows into columns
    // (or takes the columns `layout` gives it).
    void Build(QTabWidget* pages, QWidget* firstPage, const std::vector<TPageDesc>& layout = {});

    // The form layout holding a field's row, and the last column's form of a
    // page (rows a window adds go there).
    QFormLayout* FormOf(const QString& columnOrControl) const;
    QFormLayout* PageForm(const QString& page = QString()) const;
    // Shows or hides a field's row (its label, editor, suffix and button).
    void SetRowVisible(const QString& columnOrControl, bool visible);
    QPushButton* Button(const QString& columnOrControl) const;
    // Fills the lists supplied by functions again (those following `column`; all when empty).
    void RefillItems(const QString& column = QString());

    QWidget* Editor(const QString& columnOrControl) const;
    template <class W>
    W* Editor(const QString& columnOrControl) const
    {
        return qobject_cast<W*>(Editor(columnOrControl));
    }

    // ---- values ----
    void Clear();
    void SetValue(const QString& column, const QVariant& value);
    QVariant Value(const QString& column) const;   // as gathered (text, flag, bytes)
    // Loads the fields from row `row` of a list's dataset.
    bool LoadRow(TQueryDataSet* dataSet, int row);
    // Loads the fields from the table's row whose `keyColumn` equals `key`.
    bool LoadRecord(const QString& keyColumn, const QVariant& key);
    // The stored fields' values, by column.
    TRecordValues Gather() const;
    // The key field's text (empty for a new row).
    QString KeyText() const;
    // The name a field is found by: its control (unique) where it has one,
    // since a column may be shown twice.
    static QString NameOf(const TFieldDesc& f);

    // The first field that cannot be saved: its message is shown under
    // "提示", its editor gets the focus. nullptr when every field is fine.
    const TFieldDesc* Validate() const;

    // The record writer of the stored fields.
    TRecordWriter Writer() const;

private:
    const TFieldDesc* find(const QString& columnOrControl) const;
    size_t indexOf(const QString& columnOrControl) const;
    void fillItems(size_t field);
    QString m_table;
    std::vector<TFieldDesc> m_fields;
    struct Placed {
        QWidget* editor = nullptr;
        QFormLayout* form = nullptr;
        QWidget* rowWidget = nullptr;   // the row's field item (editor or its line)
        QLayout* rowLayout = nullptr;
        QPushButton* button = nullptr;
    };
    std::vector<Placed> m_placed;
    QHash<QString, QFormLayout*> m_pageForms;   // by page caption: the last column's form
};
