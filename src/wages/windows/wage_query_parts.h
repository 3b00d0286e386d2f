#pragma once
#include "forms/grid/data_grid.h"
#include "wages/logic/wage_queries.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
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
// A low tab page (cxPageControl2) holding only that grid, 基本信息.
QTabWidget* personTab(QWidget* parent, TDataGrid** grid, TQueryDataSet** ds);

// The value of a field on a grid's row as text (empty without the row).
QString cellText(TQueryDataSet* ds, int row, const QString& field);
// Shows in `person` the record of the person on a row of `rows`, if any.
void showPersonOfRow(TQueryDataSet* rows, int row, TQueryDataSet* person);

// The condition tab of a query window: caption and field rows in the order
// they are described, above a stretch. Each row kind creates its widgets
// under their usual names into the window's members.
class Conditions
{
public:
    explicit Conditions(QWidget* tab);

    // 单位名称: a client box choosing several clients (see unitBox).
    void unit(QLineEdit** name, QLineEdit** id, bool several, bool all);
    // 工资月份: edtwagemonth to edtwagemonth1.
    void wageMonths(QLineEdit** from, QLineEdit** to);
    // 自然月份: the two months under these names.
    void theMonths(QLineEdit** from, QLineEdit** to, const QString& fromName = QStringLiteral("edtthemonth"),
                   const QString& toName = QStringLiteral("edtthemonth1"));
    // A state: 全部, 是, 否 named rbAll<stem>, rbYes<stem>, rbNo<stem>.
    void state(const QString& caption, const QString& stem, QRadioButton** all, QRadioButton** yes, QRadioButton** no);
    // 工资类型: rbAllBoon, then rad_0..rad_3 (captioned by wageTypeTexts).
    void wageType(QRadioButton** all, QRadioButton** t0, QRadioButton** t1, QRadioButton** t2, QRadioButton** t3);
    // 全部 or 分项查看, uncaptioned.
    void partView(QRadioButton** all, QRadioButton** part);
    // A group of named and captioned radios, the first checked.
    void choice(const QString& caption, std::initializer_list<std::pair<const char*, QString>> items,
                std::initializer_list<QRadioButton**> out);
    // 人员姓名, 身份证号, 性别 (blank, 男, 女).
    void person(QLineEdit** name, QLineEdit** code, QComboBox** sex);
    // 选择部门: a department box.
    void dept(QLineEdit** name, QLineEdit** id);
    // An editable choice of this name under the caption (所属, 专员, …).
    void typed(const QString& caption, const QString& name, QComboBox** box);
    // Any field under the caption.
    void field(const QString& caption, QWidget* widget);

private:
    QWidget* m_tab;
    QGridLayout* m_grid;
};

// The state a 是 / 否 pair of a group stands for (neither: 全部).
wagequeries::Tri tri(QRadioButton* yes, QRadioButton* no);
// The wage type code 0..3 of the type radios checked, -1 for 全部.
int wageType(QRadioButton* t0, QRadioButton* t1, QRadioButton* t2, QRadioButton* t3);
// Captions the type radios with the types' names.
void wageTypeTexts(QRadioButton* t0, QRadioButton* t1, QRadioButton* t2, QRadioButton* t3);
// Blank and the items as the choices of a box; `keepTyped` keeps what was typed.
void fillChoices(QComboBox* box, const QStringList& items, bool keepTyped = false);

// The client, 专员, department and month conditions the queries share,
// read from their fields and set on a query's conditions.
struct Ranges {
    QStringList unitIds;
    QString chargeBy, deptId, wageFrom, wageTo, theFrom, theTo;
    template <class C>
    void into(C* c) const
    {
        c->unitIds = unitIds;
        c->chargeBy = chargeBy;
        c->deptId = deptId;
        c->wageFrom = wageFrom;
        c->wageTo = wageTo;
        c->theFrom = theFrom;
        c->theTo = theTo;
    }
};
Ranges ranges(QLineEdit* unitIds, QComboBox* chargeBy, QLineEdit* deptId, QLineEdit* wageFrom, QLineEdit* wageTo,
              QLineEdit* theFrom, QLineEdit* theTo);

}  // namespace wagequery
