#pragma once
#include "forms/grid/data_grid.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TQueryDataSet;

// What the wage query windows build alike: condition rows, the client and
// department boxes, month ranges, radio groups and the person record of
// their 基本信息 tabs.
namespace wagequery {

// A row of widgets, left-aligned.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets);

// A client box: the names (emptying them empties the codes), "选择" and the
// hidden codes. `all` offers every client (else the operator's active
// ones); `several` lets the picker choose more than one ("/"-joined).
struct UnitBox {
    QLineEdit* name = nullptr;
    QLineEdit* id = nullptr;
    QPushButton* button = nullptr;
    QWidget* widget = nullptr;
    QStringList ids() const;
};
UnitBox unitBox(QWidget* parent, bool several, bool all);

// A department box: the name, "选择" (the department picker: OK with a code
// and a name takes both, cancel empties both) and the hidden code.
struct DeptBox {
    QLineEdit* name = nullptr;
    QLineEdit* id = nullptr;
    QPushButton* button = nullptr;
    QWidget* widget = nullptr;
};
DeptBox deptBox(QWidget* parent, const QString& buttonName = QStringLiteral("btnSelectDept"));

// Two month edits "至" between them and "（格式：YYYYMM）" after.
QWidget* monthRange(QWidget* parent, QLineEdit** from, QLineEdit** to, const QString& fromName, const QString& toName);

// Radio buttons named and captioned, the first checked, in one row of their own group.
QWidget* radios(QWidget* parent, std::initializer_list<std::pair<const char*, QString>> items, QList<QRadioButton*>* out);

// Adds a caption and a field as a row of the condition grid.
void addCondition(QGridLayout* grid, const QString& caption, QWidget* field);

// The 基本信息 grid of a person record and its loading.
TDataGrid* personInfoGrid(QWidget* parent, TQueryDataSet** ds);
void showPerson(TQueryDataSet* ds, const QString& prsId);

// The value of a field on a grid's row as text (empty without the row).
QString cellText(TQueryDataSet* ds, int row, const QString& field);

}  // namespace wagequery
