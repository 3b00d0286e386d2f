#pragma once
#include "foundation/statements.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QPushButton;
class TFlowLayout;

// One field of a filter bar. A list window binds it as the search frames bind
// theirs: an empty editor adds nothing; otherwise "<field> <op> ?" with its
// value. A filter without a field is only shown; its window reads it.
//
//   {"edtPrsName", "姓名：", "PrsName"}                                   a text, contained
//   {.name = "edtTheMonth", .caption = "自然月份：", .field = "TheMonth",
//    .op = TQuickFilter::Equals, .kind = TQuickFilter::Month}              yyyyMM
//   {.name = "edtUnitName", .caption = "单位：", .field = "UnitID",
//    .op = TQuickFilter::Equals, .kind = TQuickFilter::Unit}               company picker
struct TQuickFilter {
    enum Op { Equals, Contains, StartsWith, From, To };
    enum Kind {
        Text,    // a line edit
        List,    // a drop-down of `items` (typed text too when `editable`)
        Date,    // the date editor; a To date takes in the whole day
        Month,   // a yyyyMM line edit
        Unit,    // the company picker: the name, a hidden ID editor and 选择; binds the ID
        Check,   // a check box captioned `caption`; binds '1' while ticked
        Radios,  // radio buttons captioned `items`, named `names`, the first checked; binds the
                 // caption of another one (the first stands for all)
    };
    QString name;          // the editor's objectName
    QString caption;       // the label before it (none when empty)
    QString field;         // a field of the list's statement; empty: not bound
    Op op = Contains;
    Kind kind = Text;
    QStringList items{};   // List: its entries; Radios: the buttons' captions
    QStringList names{};   // Radios: the buttons' objectNames
    bool editable = false; // List: typed text is taken too
    bool readOnly = false; // a line edit only shown (a Unit: the name is only picked)
    QString idName = QStringLiteral("edtUnitID");   // Unit: the hidden ID editor
    QString buttonName{};                           // Unit: the 选择 button; name + "Button" when empty
    QString buttonCaption = QStringLiteral("选择");
    std::function<void()> onButton{};   // Unit: what 选择 does; the company picker when empty
    bool several = false;  // Unit: the picker takes several companies (names and IDs joined by "/")
    QString hint{};        // a text after the editor, e.g. "（YYYYMM）"
    QString labelName{};   // the label's objectName, when a test or the window needs it
    int width = 0;         // the editor's width, never below what its kind needs; its own size when 0
    bool shown = true;
    bool newRow = false;   // starts a row of the bar (the bar still wraps within a row)
};

// How wide a filter's editor is at least, from what it holds: a text or a
// company name about eleven Chinese characters, a month "2025-03", a date its
// date, a drop-down its longest entry. Texts and company names are the long
// fields: they stretch where their row of the bar has room, up to twice that.
int FilterFieldMinWidth(TQuickFilter::Kind kind, const QFontMetrics& fm, const QStringList& items = {});
bool IsLongFilterField(TQuickFilter::Kind kind);
// Gives a filter's editor the widths of its kind; `width`, when given, is its
// width but never below the kind's minimum. Every filter bar sizes its editors
// through it, those of TFilterPanel and those a window lays out itself.
void SizeFilterField(QWidget* editor, TQuickFilter::Kind kind, const QStringList& items = {}, int width = 0);

// A filter bar built from quick filters. It wraps onto further rows when the
// window is narrower than the bar, so no window is widened by its filters.
// Each filter sits with its label (and button and hint) in one cell, which
// wraps as a whole; its editor is sized by SizeFilterField.
class TFilterPanel : public QWidget
{
    Q_OBJECT
public:
    TFilterPanel(const QString& name, const std::vector<TQuickFilter>& filters, QWidget* parent = nullptr);

    const std::vector<TQuickFilter>& Filters() const { return m_filters; }
    // A filter's editor by its name (a Unit's name editor; a Radios' first button).
    QWidget* Editor(const QString& name) const;
    template <class W>
    W* Editor(const QString& name) const { return qobject_cast<W*>(Editor(name)); }
    QLineEdit* IdEditor(const QString& name) const;   // a Unit's hidden ID editor
    QPushButton* Button(const QString& name) const;   // a Unit's 选择
    QLabel* Label(const QString& name) const;
    // What the filter holds: the trimmed text, the ISO date, the drop-down's
    // text, a Unit's ID, "1" for a ticked check, the checked radio's caption.
    QString Value(const QString& name) const;
    // Shows or hides a filter with its label.
    void SetShown(const QString& name, bool shown);
    bool IsShown(const QString& name) const;
    // Replaces a List filter's entries by an empty one (no condition) and `items`.
    void SetChoices(const QString& name, const QStringList& items);
    // A further filter after those the bar was built with.
    void AddFilter(const TQuickFilter& filter);
    // Widgets placed right after an editor or radio button of a filter, in its
    // cell (a day count beside its choice).
    void AddBeside(const QString& editorName, std::initializer_list<QWidget*> widgets);
    // A further widget in the bar (a 查询 button, a search frame), at the
    // start of a row when newRow.
    void AddWidget(QWidget* w, bool newRow = false);

    // The conditions of the bound filters that hold a value, each as
    // " and <prefix><field> <op> ?", their values appended to *params.
    QString Conditions(const QString& prefix, SqlParams* params) const;

private:
    struct Cell {
        QWidget* cell = nullptr;
        QWidget* editor = nullptr;
        QLabel* label = nullptr;
        QLineEdit* id = nullptr;
        QPushButton* button = nullptr;
        std::vector<QWidget*> radios;
    };
    Cell buildCell(const TQuickFilter& f);
    const Cell* find(const QString& name) const;
    QString value(const TQuickFilter& f, const Cell& c) const;
    std::vector<TQuickFilter> m_filters;
    std::vector<Cell> m_cells;
    TFlowLayout* m_flow = nullptr;
};
