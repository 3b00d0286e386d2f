#pragma once
#include "forms/pickers/arch_tree.h"

#include <QObject>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;
class TQueryDataSet;
class TPersonPhoto;

// An empty page that the window's layout holds but keeps hidden.
void AddHiddenTab(QTabWidget* pages, const QString& name, const QString& caption);

// The columns of the person-materials pop-up (the row ID hidden)
// and its pop-up item 删除, named `deleteName`, shown to administrators only.
QAction* PrepareMaterialTree(QTreeWidget* tree, const QString& deleteName);

// The read-only pages of the current person that the person windows show
// beside their list: 基本信息 (with the photo), 工作信息, 辅助信息 and 保险信息
// (per kind the participation flag and date, for kind A01 the pause flag).
// The fields come from the list row; the photo, which no list reads, is read
// for the current person only, and only while its page is shown.
class TPersonInfoTabs : public QObject
{
    Q_OBJECT
public:
    // Adds the four pages to `pages` from position `at` on.
    TPersonInfoTabs(QTabWidget* pages, int at, QObject* parent = nullptr);

    // Shows row `row` of the list (-1: nothing).
    void ShowRow(const TQueryDataSet* list, int row);
    // Reads the shown person's photo again (a save may have changed it).
    void ReloadPhoto();
    // The editor of a column (nullptr when the pages show no such column).
    QLineEdit* Field(const QString& column) const { return m_lines.value(column.toLower()); }
    QCheckBox* Flag(const QString& column) const { return m_flags.value(column.toLower()); }
    QLabel* Photo() const;
    QWidget* FirstPage() const { return m_first; }

private:
    QWidget* m_first = nullptr;
    TPersonPhoto* m_photo = nullptr;
    QHash<QString, QLineEdit*> m_lines;   // lower-case column -> editor
    QHash<QString, QCheckBox*> m_flags;
};

// The 档案信息 page: a drop-down button whose tree lists the current
// person's registered materials, read when the button is pressed. The list
// window's tree holds the top-level materials with their details and offers
// administrators 删除 in its pop-up menu; the query window's tree holds
// every material below its parent.
class TPersonArchPage : public QObject
{
    Q_OBJECT
public:
    enum class Kind { TopLevelDetails, Nested };
    // Adds the page to `pages` at position `at` (-1: last).
    TPersonArchPage(Kind kind, QTabWidget* pages, int at = -1, QObject* parent = nullptr);

    QToolButton* cxPopupEdit1 = nullptr;
    QTreeWidget* tvArch = nullptr;
    QAction* actDelete = nullptr;   // 删除, administrators only
    // Run before the tree is read: a window that follows its current row
    // late brings the person up to date.
    std::function<void()> beforeLoad;

    // The current person (empty: none); the tree is emptied.
    void SetPerson(const QString& prsId);
    QString Person() const { return m_prsId; }
    // Fills the tree for the current person.
    void Load();
    // 删除 of the focused material after the warning, then the tree again.
    void DeleteCurrent();

private:
    Kind m_kind;
    QString m_prsId;
};
