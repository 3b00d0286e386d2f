// The filter bar of the list windows: its kinds of filter, the conditions
// they add, the operator's company scope, and a bar that wraps when the
// window is narrow.
#include "forms_fixture.h"

#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/base/named_widgets.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using F = TQuickFilter;

// Builds count filters that set just a name and a caption, leaving kind, operator and width at
// their defaults. The number keeps names distinct, which matters because Editor, IsShown and
// SetShown look a filter up by name: manyTexts(3) gives edt0, edt1 and edt2.
std::vector<TQuickFilter> manyTexts(int count)
{
    std::vector<TQuickFilter> filters;
    for (int i = 0; i < count; ++i)
        filters.push_back({.name = QStringLiteral("edt%1").arg(i), .caption = QStringLiteral("条件%1：").arg(i)});
    return filters;
}

// The distinct rows (tops) the shown editors sit on.
QSet<int> rowsOf(const TFilterPanel& panel)
{
    // Tops are compared in the panel's own coordinates, and equal ones fall together in the set,
    // so twelve editors standing in one line give size 1. isVisibleTo leaves out editors hidden on
    // their own account without asking whether the panel itself is on screen. Positions hold only
    // once the layout has run, hence the callers process events first.
    QSet<int> tops;
    for (const TQuickFilter& f : panel.Filters())
        if (QWidget* e = panel.Editor(f.name); e && e->isVisibleTo(&panel))
            tops << e->mapTo(&panel, QPoint(0, 0)).y();
    return tops;
}
}  // namespace

// Builds bars directly from filter descriptions and reads back geometry, SQL text and bound
// values; only the last test goes through a whole list form. The panels and forms are locals of
// the tests, so they are gone before cleanup drops the database.
class TestFilterPanel : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Qt calls this before each test and again before each data row, so rows inserted by one test
    // are not there for the next. The table has to exist before the demo rows go in.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        CreateDemoTable();
        SeedDemoRows();
    }
    // Runs after a failed test too. OperatorInfo is global and the scope test writes to it; left
    // as it was, the next test would run as that operator.
    void cleanup()
    {
        OperatorInfo = {};
        db.reset();
    }

    // Lays the same twelve filters out twice, at a width that holds them all in one row and at one
    // that cannot, and compares the rows and heights that result.
    void aNarrowBarWrapsOntoMoreRows()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* panel = new TFilterPanel(QStringLiteral("pnlFilter"), manyTexts(12), &window);
        layout->addWidget(panel);
        layout->addStretch(1);

        window.resize(5000, 300);
        window.show();
        // The new size reaches the editors through layout events; read before these are handled,
        // the tops would still be the old ones.
        QCoreApplication::processEvents();
        QCOMPARE(rowsOf(*panel).size(), 1);

        window.resize(400, 600);
        QCoreApplication::processEvents();
        QVERIFY(rowsOf(*panel).size() > 2);
        // The height the layout really gave must match what the panel asks for at this width, with
        // one pixel allowed for rounding. A smaller height would cut the lower rows.
        QVERIFY(panel->height() >= panel->heightForWidth(400) - 1);
        QVERIFY(panel->heightForWidth(400) > panel->heightForWidth(5000));
        // every editor stays inside the bar, none is cut at its right edge
        for (const TQuickFilter& f : panel->Filters()) {
            // Mapping the point at the editor's own width gives its right edge in the bar: an
            // editor at x 300 that is 90 wide ends at 390.
            const QWidget* e = panel->Editor(f.name);
            QVERIFY(e->mapTo(panel, QPoint(e->width(), 0)).x() <= panel->width());
        }
        // the bar never makes the window wider than its widest filter
        QVERIFY(window.minimumSizeHint().width() < 400);
    }

    // Each filter's editor is as wide as what it holds, whatever width a window
    // asked for; the long ones stretch where their row has room; a bar of many
    // filters wraps so that its window fits a screen 1600 pixels wide.
    void filterFieldsAreAsWideAsWhatTheyHold()
    {
        // Ten characters beside the two of the other entry, so a list sized by its first entry
        // would fail the width check below.
        const QString longItem = QStringLiteral("派遣员工已离职待结算");
        // The widths of 40 and 20 asked for here must not win over the content: the checks below
        // want room for ten Chinese characters and for a whole month.
        std::vector<TQuickFilter> filters{
            {.name = "edtUnitName", .caption = "单位名称：", .field = "UnitID", .op = F::Equals, .kind = F::Unit, .width = 40},
            {.name = "edtPrsName", .caption = "姓名：", .field = "PrsName", .width = 40},
            {.name = "edtTheMonth", .caption = "月份：", .field = "TheMonth", .op = F::Equals, .kind = F::Month, .width = 20},
            {.name = "edtFrom", .caption = "从：", .field = "ByTime", .op = F::From, .kind = F::Date},
            {.name = "cbState", .caption = "状态：", .field = "State", .op = F::Equals, .kind = F::List,
             .items = {"在职", longItem}}};
        // Ten more fields bring the bar to fifteen filters, enough that it has to wrap at 1600
        // pixels.
        for (int i = 0; i < 10; ++i)   // a bar with many more fields
            filters.push_back({.name = QStringLiteral("edtMore%1").arg(i), .caption = QStringLiteral("条件%1：").arg(i)});
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* panel = new TFilterPanel(QStringLiteral("pnlFilter"), filters, &window);
        panel->AddWidget(new QPushButton(QStringLiteral("查询")));
        layout->addWidget(panel);
        layout->addStretch(1);
        window.resize(1600, 600);
        window.show();
        QCoreApplication::processEvents();

        // Measured with the font of one of the panel's editors after the window is shown, so the
        // widths compared are those of the text as drawn.
        const QFontMetrics fm = panel->Editor("edtPrsName")->fontMetrics();
        const struct {
            const char* name;
            QString content;   // what the editor must show whole
        } cases[] = {{"edtUnitName", QString(10, QChar(0x6C49))},   // ten Chinese characters
                     {"edtPrsName", QString(10, QChar(0x6C49))},
                     {"edtTheMonth", QStringLiteral("2025-03")},
                     {"edtFrom", QStringLiteral("2025-03-31")},
                     {"cbState", longItem}};
        // The eight pixels on top of the text leave room for the editor's frame: text 160 wide
        // needs an editor of at least 168. The name passed to QVERIFY2 tells which editor failed.
        for (const auto& c : cases) {
            const QWidget* e = panel->Editor(QLatin1String(c.name));
            QVERIFY2(e->width() >= fm.horizontalAdvance(c.content) + 8, c.name);
            QVERIFY2(e->mapTo(panel, QPoint(e->width(), 0)).x() <= panel->width(), c.name);
        }
        // the short fields keep their width; the long ones grow, up to twice it
        const int least = FilterFieldMinWidth(F::Text, fm);
        // Width equal to the minimum means that the layout handed this editor none of the spare
        // room in its row.
        QCOMPARE(panel->Editor("edtTheMonth")->width(), panel->Editor("edtTheMonth")->minimumWidth());
        QVERIFY(panel->Editor("edtPrsName")->width() <= 2 * least);
        // One text editor wider than the least width is enough: in a row that is already full the
        // editors have no room to stretch, so not all of them can be expected to grow.
        bool grown = false;
        for (const TQuickFilter& f : panel->Filters())
            if (f.kind == F::Text && panel->Editor(f.name)->width() > least)
                grown = true;
        QVERIFY(grown);
        QVERIFY(rowsOf(*panel).size() > 1);
        QVERIFY(window.minimumSizeHint().width() <= 1600);
        // a drop-down refilled takes the width of its new longest entry
        const QString longer = longItem + longItem;
        // The new entry has twenty characters. The minimum width is checked, not the width,
        // because no events are processed after the refill and the layout may not have moved yet.
        panel->SetChoices("cbState", {longer});
        QVERIFY(panel->Editor("cbState")->minimumWidth() >= fm.horizontalAdvance(longer));
    }

    // At 3000 pixels three short filters would share one row, so the two rows counted come from
    // newRow on edt2 alone; edt1 is hidden and adds none.
    void aNewRowStartsARowAndHiddenFiltersTakeNoPlace()
    {
        auto filters = manyTexts(3);
        filters[2].newRow = true;
        filters[1].shown = false;
        TFilterPanel panel(QStringLiteral("pnlFilter"), filters);
        panel.resize(3000, 200);
        panel.show();
        QCoreApplication::processEvents();
        QCOMPARE(rowsOf(panel).size(), 2);
        // IsShown is the panel's answer and isHidden the widget's own flag. Both are checked
        // before and after SetShown, since the conditions and the layout must agree on which
        // filters are there.
        QVERIFY(!panel.IsShown("edt1") && panel.Editor("edt1")->isHidden());
        panel.SetShown("edt1", true);
        QVERIFY(panel.IsShown("edt1") && !panel.Editor("edt1")->isHidden());
    }

    // A filter added after the bar was built binds like the others; a widget
    // placed beside a radio button stands in that choice's cell, right after it.
    void laterFiltersBindAndWidgetsStandBesideTheirChoice()
    {
        // The radio filter names no field, so it adds no condition and the SQL checked at the end
        // comes from edtName alone.
        TFilterPanel panel(QStringLiteral("pnlFilter"),
                           {{.name = "State", .kind = F::Radios, .items = {"将要到期", "所有"}, .names = {"rbSoon", "rbAll"}}});
        panel.AddFilter({.name = "edtName", .caption = "姓名：", .field = "PrsName", .newRow = true});
        auto* days = new QLineEdit;
        // The place is given by the radio button's name from .names, not by the filter's name
        // State. The line edit is created without a parent; the check below shows that it moves
        // into the choice's own parent, which then owns it.
        panel.AddBeside("rbSoon", {days});
        QCOMPARE(days->parentWidget(), panel.Editor("State")->parentWidget());
        // The cast is unchecked and relies on the cell using a horizontal layout. indexOf gives -1
        // for a widget the layout does not hold, so a line edit that was never placed fails the
        // comparison.
        auto* row = static_cast<QHBoxLayout*>(days->parentWidget()->layout());
        QCOMPARE(row->indexOf(days), row->indexOf(panel.Editor("State")) + 1);
        panel.Editor<QLineEdit>("edtName")->setText("张");
        SqlParams params;
        // Without an operator a text filter searches with like. The empty prefix leaves the field
        // bare, where the next test passes "q." and gets q.PrsName style names.
        QCOMPARE(panel.Conditions("", &params), QStringLiteral(" and PrsName like ? escape '!'"));
        QCOMPARE(params.size(), 1);
    }

    // Each row names the filter to fill, the SQL it must add and the one value it must bind. The
    // rows run as separate tests, each with a new panel and database.
    void eachKindBindsItsValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("value");
        QTest::newRow("month") << "edtMonth" << " and q.TheMonth=?" << "202612";
        QTest::newRow("company picker binds the ID") << "edtUnitName" << " and q.UnitID=?" << "U01";
        QTest::newRow("check") << "chkDone" << " and q.boolDone=?" << "1";
        QTest::newRow("radios bind the caption") << "CustomType" << " and q.CustomType=?" << "人事代理";
        QTest::newRow("list") << "cmbKind" << " and q.Kind=?" << "乙";
        // The day typed in is 2026-12-14. The bound is the following day with a strict less-than,
        // so a time such as 2026-12-14 23:59:59 is still found.
        QTest::newRow("date to takes in the day") << "dtTo" << " and q.ByTime<?" << "2026-12-15";
        // The text typed in is 3201%. Its percent sign is escaped to !% so that it matches itself,
        // then a bare % is added for the rest: 3201!%%.
        QTest::newRow("starts with") << "edtCode" << " and q.PrsCode like ? escape '!'" << "3201!%%";
    }
    // Fills just the filter named by the data row, in the way its kind is filled, and reads the
    // conditions three times: with no filter filled, with that one filled, and with it hidden. The
    // other filters stay in the panel throughout, so a stray condition from one of them would
    // show.
    void eachKindBindsItsValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, condition);
        QFETCH(QString, value);
        TFilterPanel panel(
            QStringLiteral("pnlFilter"),
            {{.name = "edtMonth", .caption = "月份：", .field = "TheMonth", .op = F::Equals, .kind = F::Month},
             {.name = "edtUnitName", .caption = "单位：", .field = "UnitID", .op = F::Equals, .kind = F::Unit},
             {.name = "chkDone", .caption = "已办", .field = "boolDone", .op = F::Equals, .kind = F::Check},
             {.name = "CustomType", .field = "CustomType", .op = F::Equals, .kind = F::Radios,
              .items = {"全部", "劳务派遣", "人事代理"}, .names = {"rbAll", "rbDispatch", "rbAgency"}},
             {.name = "cmbKind", .caption = "类别：", .field = "Kind", .op = F::Equals, .kind = F::List, .items = {"甲", "乙"}},
             {.name = "dtTo", .caption = "至", .field = "ByTime", .op = F::To, .kind = F::Date},
             {.name = "edtCode", .caption = "身份证号：", .field = "PrsCode", .op = F::StartsWith},
             {.name = "edtShownOnly", .caption = "只显示："}});
        SqlParams params;
        // This also fixes the starting states: an unticked box, the first radio button and an
        // untouched date count as no filter.
        QCOMPARE(panel.Conditions("q.", &params), QString());   // nothing filled: nothing bound
        QCOMPARE(params.size(), 0);
        // the month is yyyyMM; a company is picked, its name alone binds nothing
        QCOMPARE(panel.Editor<QLineEdit>("edtMonth")->maxLength(), 6);
        // The company's ID sits in an editor of its own that is kept out of sight; the visible one
        // holds the name. The button takes its object name from the filter's, with Button added.
        QVERIFY(panel.IdEditor("edtUnitName")->isHidden());
        QCOMPARE(panel.Button("edtUnitName")->objectName(), QStringLiteral("edtUnitNameButton"));
        QCOMPARE(panel.Button("edtUnitName")->text(), QStringLiteral("选择"));
        // This filter names no field, so its text must stay out of the conditions compared from
        // here on.
        panel.Editor<QLineEdit>("edtShownOnly")->setText("x");
        // The name goes in while the ID is still empty, which shows that a name typed by hand does
        // not narrow the list. Only the ID makes the condition.
        if (name == "edtUnitName") {
            panel.Editor<QLineEdit>(name)->setText("甲公司");
            QCOMPARE(panel.Conditions("q.", &params), QString());
            panel.IdEditor(name)->setText(value);
        } else if (name == "edtMonth")
            panel.Editor<QLineEdit>(name)->setText(value);
        else if (name == "chkDone")
            panel.Editor<QCheckBox>(name)->setChecked(true);
        else if (name == "CustomType") {
            // Value reports the caption of the first choice even though Conditions took that
            // choice as no filter above.
            QCOMPARE(panel.Value(name), QStringLiteral("全部"));
            panel.findChild<QRadioButton*>("rbAgency")->setChecked(true);
        } else if (name == "cmbKind")
            panel.Editor<QComboBox>(name)->setCurrentIndex(1);
        else if (name == "dtTo")
            SetDate(panel.Editor<TDateEdit>(name), QDate(2026, 12, 14));
        else
            panel.Editor<QLineEdit>(name)->setText("3201%");
        QCOMPARE(panel.Conditions("q.", &params), condition);
        // Comparing the whole list also catches a second value bound by mistake, which would shift
        // the placeholders that follow.
        QCOMPARE(params, SqlParams{value});
        // a hidden filter binds nothing; emptying a company's name drops its ID
        panel.SetShown(name, false);
        params.clear();
        QCOMPARE(panel.Conditions("q.", &params), QString());
        // The name is emptied while the filter is hidden; an ID left behind would narrow the list
        // by a company no longer named once the filter is shown again.
        if (name == "edtUnitName") {
            panel.Editor<QLineEdit>(name)->clear();
            QCOMPARE(panel.IdEditor(name)->text(), QString());
        }
    }

    // A company filter for several companies joins the picked ones; a list
    // filter's choices start with the empty one.
    void severalCompaniesAndChoices()
    {
        QVERIFY(ExecSQLCmd("insert into E_UnitInfo (UnitID, UnitName) values ('C1','甲'),('C2','乙')"));
        TFilterPanel panel(QStringLiteral("pnlFilter"),
                           {{.name = "edtUnitName", .kind = F::Unit, .readOnly = true, .several = true},
                            {.name = "cmbChargeBy", .kind = F::List, .editable = true}});
        // Takes the operator's place when the button opens the picker: it loads both companies,
        // selects them and accepts. The rows must be open before selectAll has any to select, and
        // the order by fixes the order in which they are joined. Another kind of dialog is turned
        // down.
        SetDialogRunner([](QDialog* d) {
            auto* picker = qobject_cast<TfrmSelectUnit*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->ADOQuery->SetSQL(QStringLiteral("select UnitID,UnitName from E_UnitInfo order by UnitID"));
            picker->ADOQuery->Open();
            picker->cxGridDBTableView->selectAll();
            return int(QDialog::Accepted);
        });
        panel.Button("edtUnitName")->click();
        // From here on a dialog is cancelled, so the picking above happens for this one click
        // only.
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        // IDs and names are joined in the same order with the same separator, so C1 stands for 甲
        // and C2 for 乙.
        QCOMPARE(panel.Value("edtUnitName"), QStringLiteral("C1/C2"));
        QCOMPARE(panel.Editor<QLineEdit>("edtUnitName")->text(), QStringLiteral("甲/乙"));
        panel.SetChoices("cmbChargeBy", {"0001", "0002"});
        // The second call replaces the first one's choices: the empty entry and 0003 make two,
        // where adding to them would make four.
        panel.SetChoices("cmbChargeBy", {"0003"});
        auto* list = panel.Editor<QComboBox>("cmbChargeBy");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(1), QStringLiteral("0003"));
        QCOMPARE(panel.Value("cmbChargeBy"), QString());
    }

    void aScopedListShowsTheOperatorsCompaniesOnly()
    {
        // The two companies name their operator in different columns, ChargeBy for C1 and
        // A03ChargeBy for C2. Either one must bring the company into the operator's scope.
        QVERIFY(ExecSQLCmd("insert into E_UnitInfo (UnitID, UnitName, ChargeBy) values ('C1','甲','0001')"));
        QVERIFY(ExecSQLCmd("insert into E_UnitInfo (UnitID, UnitName, A03ChargeBy) values ('C2','乙','0002')"));
        // A small list form whose scopeField ties the rows' ClientCode to the companies the
        // operator may see.
        struct TfrmScoped : TfrmListForm {
            void FormCreate() override
            {
                TfrmListForm::FormCreate();
                Describe({.table = "T_FormDemo",
                          .sql = "select ID, ClientCode, Name from T_FormDemo order by ID",
                          .filters = {{.name = "edtName", .caption = "姓名：", .field = "Name"}},
                          .scopeField = "ClientCode",
                          .keepLayout = false});
            }
        };
        // Operator 0009 has no company: as administrator they see all six rows, otherwise none.
        // Operator 0001 gets the five rows of C1 and 0002 the single row of C2.
        const struct {
            const char* admin;
            const char* code;
            int rows;
        } cases[] = {{"1", "0009", 6}, {"0", "0001", 5}, {"0", "0002", 1}, {"0", "0009", 0}};
        for (const auto& c : cases) {
            // The operator is set before the form is created, so that the rows it first opens with
            // are already scoped.
            OperatorInfo.IfAdmin = QString::fromLatin1(c.admin);
            OperatorInfo.OprCode = QString::fromLatin1(c.code);
            TfrmScoped w;
            w.Create();
            w.show();
            QCOMPARE(w.ADOQuery->RecordCount(), c.rows);
            // a search keeps the scope
            static_cast<QLineEdit*>(w.FilterEditor("edtName"))->setText("张");
            w.bbSearch->trigger();
            // Two demo rows match the name, both of C1. Operator 0001 and the administrator find
            // both; 0002 finds none, though a search that dropped the scope would return two.
            QCOMPARE(w.ADOQuery->RecordCount(), c.rows == 5 || c.rows == 6 ? 2 : 0);
        }
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
CORVANE_TEST_MAIN(TestFilterPanel)
#include "test_filter_panel.moc"
