/*
 * Builds the search conditions and person record grids of the wage query windows and reads the
 * conditions back. A Conditions object fills one tab: its methods make the fields, some through
 * unitBox, deptBox, monthRange or radios, append them with addCondition and hand them back through
 * the caller's pointers. The widgets belong to the tab, so the object may go once the tab is
 * described. Later tri, wageType and ranges turn the widgets' state into query values, with client
 * codes travelling as one "/"-joined text. For a person record, showPersonOfRow reads PrsID with
 * cellText and passes it to showPerson.
 */
#include "wages/windows/wage_query_parts.h"

#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "wages/logic/wage_queries.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace wagequery {

// Takes over the widgets: each becomes a child of the new box, so fields created without a parent
// are freed with it. A hidden code field takes no room in the row.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        w->setParent(box);
        h->addWidget(w);
    }
    h->addStretch();
    return box;
}

// Empty parts are dropped: "12//15/" gives 12 and 15, and an empty field gives an empty list
// rather than one blank code.
QStringList UnitBox::ids() const { return id->text().split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// `several` is looked at first: without it the single picker opens and `all` has no effect. With
// it, `all` decides between PickUnits and the dialog run here. The handlers capture the two field
// pointers by value, because the UnitBox itself is a local that is gone when a click comes.
UnitBox unitBox(QWidget* parent, bool several, bool all)
{
    UnitBox b;
    b.name = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"));
    b.name->setMinimumWidth(320);
    b.id = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"));
    b.id->hide();
    b.button = NewButton(QStringLiteral("btnUnitName"), QStringLiteral("选择"), parent);
    b.widget = row(parent, {b.name, b.button, b.id});
    QLineEdit* name = b.name;
    QLineEdit* id = b.id;
    QObject::connect(b.name, &QLineEdit::textChanged, b.name, [id](const QString& t) {
        if (t.isEmpty())
            id->clear();
    });
    QObject::connect(b.button, &QPushButton::clicked, b.name, [name, id, several, all] {
        // Asked for at click time, since the field may not yet sit in its final window while the
        // box is being built.
        QWidget* owner = name->window();
        if (!several) {
            PickUnit(owner, id, name);
            return;
        }
        if (!all) {
            PickUnits(owner, id, name);
            return;
        }
        std::unique_ptr<TfrmSelectAllUnit> picker(NewForm<TfrmSelectAllUnit>(owner));
        picker->cxGridDBTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        if (ExecDialog(picker.get()) != QDialog::Accepted)
            return;
        const QStringList ids = picker->SelectedValues(QStringLiteral("UnitID"));
        if (ids.isEmpty())
            return;
        const QStringList names = picker->SelectedValues(QStringLiteral("UnitName"));
        // Codes 101 and 205 become "101/205", which UnitBox::ids and ranges split again. An
        // accepted dialog without a marked row never gets here, so the former choice stays.
        id->setText(ids.join(QLatin1Char('/')));
        name->setText(names.join(QLatin1Char('/')));
    });
    return b;
}

DeptBox deptBox(QWidget* parent, const QString& buttonName)
{
    DeptBox b;
    b.name = NewNamed<QLineEdit>(QStringLiteral("edtdeptname"));
    b.name->setReadOnly(true);
    b.id = NewNamed<QLineEdit>(QStringLiteral("edtdeptid"));
    b.id->hide();
    b.button = NewButton(buttonName, QStringLiteral("选择"), parent);
    b.widget = row(parent, {b.name, b.button, b.id});
    QLineEdit* name = b.name;
    QLineEdit* id = b.id;
    QObject::connect(b.button, &QPushButton::clicked, b.name, [name, id] {
        std::unique_ptr<TfrmSelectDept> dlg(NewForm<TfrmSelectDept>(name->window()));
        if (ExecDialog(dlg.get()) == QDialog::Accepted) {
            if (!dlg->edtDeptID->text().isEmpty() && !dlg->edtDeptName->text().isEmpty()) {
                id->setText(dlg->edtDeptID->text());
                name->setText(dlg->edtDeptName->text());
            }
        } else {
            // Cancel is how a department condition is taken back, since the read-only name cannot
            // be deleted by hand.
            id->clear();
            name->clear();
        }
    });
    return b;
}

QWidget* monthRange(QWidget* parent, QLineEdit** from, QLineEdit** to, const QString& fromName, const QString& toName)
{
    *from = NewNamed<QLineEdit>(fromName);
    *to = NewNamed<QLineEdit>(toName);
    for (QLineEdit* e : {*from, *to}) {
        e->setMaxLength(6);
        SizeFilterField(e, TQuickFilter::Month);
    }
    return row(parent, {*from, new QLabel(QStringLiteral("至")), *to, new QLabel(QStringLiteral("（格式：YYYYMM）"))});
}

// Radio buttons exclude each other among the children of one parent, so a box of its own keeps
// this group independent of the others on the tab.
QWidget* radios(QWidget* parent, std::initializer_list<std::pair<const char*, QString>> items, QList<QRadioButton*>* out)
{
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    out->clear();
    for (const auto& [name, caption] : items) {
        auto* r = NewNamed<QRadioButton>(QLatin1String(name), caption, box);
        h->addWidget(r);
        *out << r;
    }
    h->addStretch();
    // With 全部 as the first item, tri and wageType therefore start at their "all" results.
    if (!out->isEmpty())
        out->first()->setChecked(true);
    return box;
}

void addCondition(QGridLayout* grid, const QString& caption, QWidget* field)
{
    // rowCount is 1 even for an empty grid, so the first condition lands in row 1 and the next in
    // row 2, while row 0 stays empty.
    const int r = grid->rowCount();
    grid->addWidget(new QLabel(caption), r, 0, Qt::AlignRight);
    grid->addWidget(field, r, 1);
}

TDataGrid* personInfoGrid(QWidget* parent, TQueryDataSet** ds)
{
    auto* grid = NewNamed<TDataGrid>(QStringLiteral("cxGridPerson"), parent);
    *ds = new TQueryDataSet(grid);
    grid->SetDataSet(*ds);
    std::vector<TGridColumn> cols;
    for (const auto& [f, c] : std::initializer_list<std::pair<const char*, const char*>>{
             {"PrsName", "姓名"}, {"Birthday", "出生日期"}, {"Native", "籍贯"}, {"HKKind", "户口性质"},
             {"GraduteDate", "毕业时间"}, {"WorkDate", "参加工作时间"}, {"Nation", "民族"}, {"PrsStatus", "个人身份"},
             {"HKAddress", "户口地址"}, {"GraduteSchool", "毕业学校"}, {"WorkAge", "工龄"}, {"PrsCode", "身份证号"},
             {"Sex", "性别"}, {"HighestEdu", "学历"}, {"boolMarry", "婚姻状况"}, {"PolityVisage", "政治面貌"},
             {"PrsState", "员工状态"}, {"SpecName", "专业"}}) {
        TGridColumn col;
        col.field = QLatin1String(f);
        col.caption = QString::fromUtf8(c);
        cols.push_back(col);
    }
    grid->SetColumns(cols);
    return grid;
}

void showPerson(TQueryDataSet* ds, const QString& prsId)
{
    const SqlFragment f = wagequeries::PersonInfoSql(prsId);
    ds->SetSQL(f.sql, f.params);
    ds->Open();
}

QString cellText(TQueryDataSet* ds, int row, const QString& field)
{
    // The order matters: a closed dataset and a negative row are turned away before EnsureRow is
    // asked, and the value is read only once EnsureRow has confirmed the row.
    if (!ds->Active() || row < 0 || !ds->EnsureRow(row))
        return QString();
    return VariantToText(ds->Value(row, field));
}

QTabWidget* personTab(QWidget* parent, TDataGrid** grid, TQueryDataSet** ds)
{
    auto* tabs = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), parent);
    *grid = personInfoGrid(tabs, ds);
    tabs->addTab(*grid, QStringLiteral("基本信息"));
    tabs->setMaximumHeight(160);
    return tabs;
}

void showPersonOfRow(TQueryDataSet* rows, int row, TQueryDataSet* person)
{
    const QString prsId = cellText(rows, row, QStringLiteral("PrsID"));
    // Without a PrsID, as on row -1, the person dataset is not touched and keeps the record it
    // had.
    if (!prsId.isEmpty())
        showPerson(person, prsId);
}

Conditions::Conditions(QWidget* tab) : m_tab(tab), m_grid(new QGridLayout)
{
    auto* page = new QVBoxLayout(tab);
    page->addLayout(m_grid);
    page->addStretch();
}

// Only the two fields are handed out; button and row live on as children of the tab. UnitBox::ids
// goes with the local box, so ranges splits the code field the same way.
void Conditions::unit(QLineEdit** name, QLineEdit** id, bool several, bool all)
{
    const UnitBox b = unitBox(m_tab, several, all);
    *name = b.name;
    *id = b.id;
    addCondition(m_grid, QStringLiteral("单位名称："), b.widget);
}

void Conditions::wageMonths(QLineEdit** from, QLineEdit** to)
{
    addCondition(m_grid, QStringLiteral("工资月份："),
                 monthRange(m_tab, from, to, QStringLiteral("edtwagemonth"), QStringLiteral("edtwagemonth1")));
}

void Conditions::theMonths(QLineEdit** from, QLineEdit** to, const QString& fromName, const QString& toName)
{
    addCondition(m_grid, QStringLiteral("自然月份："), monthRange(m_tab, from, to, fromName, toName));
}

void Conditions::state(const QString& caption, const QString& stem, QRadioButton** all, QRadioButton** yes, QRadioButton** no)
{
    // The items hold bare char pointers into these arrays, which must outlive the call to choice.
    // Stem "Submit" gives rbAllSubmit, rbYesSubmit and rbNoSubmit.
    const QByteArray a = ("rbAll" + stem).toLatin1(), y = ("rbYes" + stem).toLatin1(), n = ("rbNo" + stem).toLatin1();
    choice(caption, {{a.constData(), QStringLiteral("全部")}, {y.constData(), QStringLiteral("是")}, {n.constData(), QStringLiteral("否")}},
           {all, yes, no});
}

void Conditions::wageType(QRadioButton** all, QRadioButton** t0, QRadioButton** t1, QRadioButton** t2, QRadioButton** t3)
{
    // The four types start without captions until wageTypeTexts is called on them.
    choice(QStringLiteral("工资类型："),
           {{"rbAllBoon", QStringLiteral("全部")}, {"rad_0", QString()}, {"rad_1", QString()}, {"rad_2", QString()}, {"rad_3", QString()}},
           {all, t0, t1, t2, t3});
}

void Conditions::partView(QRadioButton** all, QRadioButton** part)
{
    choice(QString(), {{"rbAll", QStringLiteral("全部")}, {"rbPart", QStringLiteral("分项查看")}}, {all, part});
}

void Conditions::choice(const QString& caption, std::initializer_list<std::pair<const char*, QString>> items,
                        std::initializer_list<QRadioButton**> out)
{
    QList<QRadioButton*> made;
    addCondition(m_grid, caption, radios(m_tab, items, &made));
    // Buttons and pointers are paired by position, so both lists must keep the same order. value()
    // gives null past the last button: four items with five pointers leave the fifth null.
    int i = 0;
    for (QRadioButton** r : out)
        *r = made.value(i++);
}

void Conditions::person(QLineEdit** name, QLineEdit** code, QComboBox** sex)
{
    *name = NewNamed<QLineEdit>(QStringLiteral("edtprsname"));
    *code = NewNamed<QLineEdit>(QStringLiteral("edtprscode"));
    *sex = NewNamed<QComboBox>(QStringLiteral("edtsex"));
    (*sex)->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    field(QStringLiteral("人员姓名："), *name);
    field(QStringLiteral("身份证号："), *code);
    field(QStringLiteral("性别："), *sex);
}

void Conditions::dept(QLineEdit** name, QLineEdit** id)
{
    const DeptBox b = deptBox(m_tab);
    *name = b.name;
    *id = b.id;
    addCondition(m_grid, QStringLiteral("选择部门："), b.widget);
}

void Conditions::typed(const QString& caption, const QString& name, QComboBox** box)
{
    *box = NewNamed<QComboBox>(name);
    (*box)->setEditable(true);
    (*box)->setMinimumWidth(160);
    field(caption, *box);
}

void Conditions::field(const QString& caption, QWidget* widget)
{
    addCondition(m_grid, caption, row(m_tab, {widget}));
}

wagequeries::Tri tri(QRadioButton* yes, QRadioButton* no)
{
    // The 全部 button need not be passed: with neither of these checked the answer is All.
    return yes->isChecked() ? wagequeries::Tri::Yes : no->isChecked() ? wagequeries::Tri::No : wagequeries::Tri::All;
}

int wageType(QRadioButton* t0, QRadioButton* t1, QRadioButton* t2, QRadioButton* t3)
{
    // The codes follow the argument order, so pass rad_0 to rad_3 in sequence; with rbAllBoon
    // checked none of them is, which gives -1.
    return t0->isChecked() ? 0 : t1->isChecked() ? 1 : t2->isChecked() ? 2 : t3->isChecked() ? 3 : -1;
}

void wageTypeTexts(QRadioButton* t0, QRadioButton* t1, QRadioButton* t2, QRadioButton* t3)
{
    // Counts along with the buttons so that captions agree with wageType: the third button gets
    // the name of code 2.
    int code = 0;
    for (QRadioButton* r : {t0, t1, t2, t3})
        r->setText(wagequeries::WageTypeName(QString::number(code++)));
}

void fillChoices(QComboBox* box, const QStringList& items, bool keepTyped)
{
    // Read before clear(), which also empties the edit text. An editable box takes the text back
    // even when it is not among the new items; without keepTyped the blank first entry is shown.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(QStringList{QString()} + items);
    if (keepTyped)
        box->setCurrentText(typed);
}

Ranges ranges(QLineEdit* unitIds, QComboBox* chargeBy, QLineEdit* deptId, QLineEdit* wageFrom, QLineEdit* wageTo,
              QLineEdit* theFrom, QLineEdit* theTo)
{
    Ranges r;
    r.unitIds = unitIds->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    r.chargeBy = chargeBy->currentText();
    r.deptId = deptId->text();
    r.wageFrom = wageFrom->text();
    r.wageTo = wageTo->text();
    r.theFrom = theFrom->text();
    r.theTo = theTo->text();
    return r;
}

}  // namespace wagequery
