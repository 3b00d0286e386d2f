/*
 * Defines the month grid shared by the KPI windows and the panel of conditions above it.
 * describe() is the one source of the layout: Columns, Bands and Summaries each derive from it,
 * and Setup puts the three on a grid. The check boxes from MakeBandBoxes show or hide bands by
 * number, so the order of bands in describe() and the band constants must agree. TKpiConditions
 * builds just the parts its flags name, reports the user's choices by signals, and is told through
 * TypeShown whether the rows for a clicked customer type could be shown.
 */
#include "accounts/windows/unit_month_kpi_grid.h"

#include "forms/base/filter_panel.h"
#include "forms/base/base_form.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/message_box.h"
#include "foundation/report_layouts.h"
#include "foundation/business_records.h"
#include "forms/grid/grid_columns.h"
#include "foundation/lookups.h"
#include "foundation/schema_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace kpigrid {

namespace {

using gridcol::col;
using gridcol::money;
using gridcol::text;

// The Number kind matters beyond display: Summaries picks these columns by it and totals them
// without decimals.
TGridColumn count(const QString& field, const QString& caption, bool visible = true)
{
    return col(field, caption, TGridColumn::Number, 60, visible);
}

// Falls back to the code itself when the lookup has no name, so a band or check box never gets an
// empty caption.
QString kindName(const QString& k)
{
    const QString name = GetInsureName(k);
    return name.isEmpty() ? k : name;
}

// The columns form one flat list, and each band refers to its own by field name; both are filled
// together, so the names match.
struct Described {
    std::vector<TGridColumn> columns;
    std::vector<TGridBand> bands;
};

// Built afresh on each call, with the kind names looked up again. The order of the band() calls is
// the order of the bands, which the check boxes rely on; inserting a band in the middle shifts
// those after it.
Described describe()
{
    Described d;
    // Adds the columns to the flat list and their field names to a new band in one step, so no
    // column can end up outside a band.
    const auto band = [&](const QString& caption, std::vector<TGridColumn> cols) {
        TGridBand b;
        b.caption = caption;
        for (TGridColumn& c : cols) {
            b.fields << c.field;
            d.columns.push_back(c);
        }
        d.bands.push_back(b);
    };
    // This first band has no check box in MakeBandBoxes, so the client's identity is not switched
    // off along with the other bands.
    band(QStringLiteral("单位信息"),
         {text(QStringLiteral("UnitID"), QStringLiteral("单位编号")), text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
          text(QStringLiteral("ShortName"), QStringLiteral("单位简称"), 100, false),
          text(QStringLiteral("CustomType"), QStringLiteral("客户类型")), text(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
          text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 110), text(QStringLiteral("Dept_Name"), QStringLiteral("所属部门"), 100),
          col(QStringLiteral("jzdate"), QStringLiteral("记账日期"), TGridColumn::Date, 90)});
    std::vector<TGridColumn> charge{text(QStringLiteral("ChargeBy"), QStringLiteral("人力专员"))};
    // Gives fields such as A01ChargeBy, captioned with the kind's name plus 专员. The order is fixed
    // here and does not follow InsureKinds().
    for (const char* k : {"A01", "A05", "A03", "A06", "A02"})
        charge.push_back(text(QStringLiteral("%1ChargeBy").arg(QLatin1String(k)), kindName(QLatin1String(k)) + QStringLiteral("专员")));
    band(QStringLiteral("专员信息"), charge);
    // A trailing false, as for prsotherfee1, hides the column but keeps it in the list; Summaries
    // does not look at visibility and still adds a total for it.
    band(QStringLiteral("工资"),
         {money(QStringLiteral("ManageFee"), QStringLiteral("管理费")), money(QStringLiteral("Tieshui"), QStringLiteral("贴税")),
          money(QStringLiteral("yfwage"), QStringLiteral("应发工资")), money(QStringLiteral("factwage"), QStringLiteral("实发工资")),
          money(QStringLiteral("ubk3"), QStringLiteral("单位补扣")), money(QStringLiteral("pbk3"), QStringLiteral("人员补扣")),
          money(QStringLiteral("sds"), QStringLiteral("所得税")), money(QStringLiteral("CompoYLJ"), QStringLiteral("工伤预留金")),
          money(QStringLiteral("GBFee"), QStringLiteral("工本费")), money(QStringLiteral("LastYFWage"), QStringLiteral("应发期初")),
          money(QStringLiteral("LastFactWage"), QStringLiteral("上月实发")), money(QStringLiteral("LastSDS"), QStringLiteral("所得税期初")),
          money(QStringLiteral("LastManageFee"), QStringLiteral("上月管理费")), money(QStringLiteral("LastTieshui"), QStringLiteral("贴税期初")),
          money(QStringLiteral("LastGBFee"), QStringLiteral("上月工本费")), money(QStringLiteral("LastTotalFee"), QStringLiteral("劳务费期初")),
          money(QStringLiteral("TotalFee"), QStringLiteral("本月劳务费")), money(QStringLiteral("LastotherFee"), QStringLiteral("其他期初")),
          money(QStringLiteral("otherFee"), QStringLiteral("其他费用")), money(QStringLiteral("ghfee"), QStringLiteral("工会费")),
          money(QStringLiteral("prsotherfee1"), QStringLiteral("其他费用1"), false)});
    // One band for each kind, in the order of InsureKinds(). MakeBandBoxes numbers its boxes
    // FirstKind + i over the same list, so both loops must keep that order. For A03 the fields
    // come out as UnitA03Fee, A03FirstPrsCount, CWA03Fee and so on.
    for (const QString& k : InsureKinds()) {
        std::vector<TGridColumn> c{money(QStringLiteral("Unit%1Fee").arg(k), QStringLiteral("单位费用")),
                                   money(QStringLiteral("Prs%1Fee").arg(k), QStringLiteral("个人费用")),
                                   count(k + QStringLiteral("FirstPrsCount"), QStringLiteral("期初")),
                                   count(k + QStringLiteral("NewPrsCount"), QStringLiteral("新增")),
                                   count(k + QStringLiteral("ReNewPrsCount"), QStringLiteral("恢复")),
                                   count(k + QStringLiteral("DelPrsCount"), QStringLiteral("减少")),
                                   count(k + QStringLiteral("EndPrsCount"), QStringLiteral("期末")),
                                   money(QStringLiteral("CW%1Fee").arg(k), QStringLiteral("缴财务")),
                                   money(QStringLiteral("UBK%1Fee").arg(k), QStringLiteral("单位补缴")),
                                   money(QStringLiteral("PBK%1Fee").arg(k), QStringLiteral("个人补缴")),
                                   money(QStringLiteral("FactUnit%1Fee").arg(k), QStringLiteral("结算单位保险")),
                                   money(QStringLiteral("FactPrs%1Fee").arg(k), QStringLiteral("结算个人保险")),
                                   money(QStringLiteral("FactUBK%1Fee").arg(k), QStringLiteral("结算单位补缴"), false),
                                   money(QStringLiteral("FactPBK%1Fee").arg(k), QStringLiteral("结算个人补缴"), false),
                                   money(k + QStringLiteral("Fee"), QStringLiteral("保险合计")),
                                   money(QStringLiteral("Fact%1Fee").arg(k), QStringLiteral("结算合计")),
                                   money(QStringLiteral("Diff%1Fee").arg(k), QStringLiteral("差额")),
                                   money(QStringLiteral("TotalDiff%1Fee").arg(k), QStringLiteral("累计差额"))};
        // Only A01 has the two 大病保险 amounts, so its band is two columns longer than those of the
        // other kinds.
        if (k == QLatin1String("A01")) {
            c.push_back(money(QStringLiteral("A01Fixed"), QStringLiteral("大病保险")));
            c.push_back(money(QStringLiteral("FactA01Fixed"), QStringLiteral("结算大病保险")));
        }
        band(kindName(k), c);
    }
    band(QStringLiteral("福利"),
         {money(QStringLiteral("BoonFee"), QStringLiteral("福利费")), money(QStringLiteral("BoonYFWage"), QStringLiteral("奖金应发"), false),
          money(QStringLiteral("BoonFactWage"), QStringLiteral("奖金实发"), false),
          money(QStringLiteral("BoonSDS"), QStringLiteral("奖金所得税"), false),
          money(QStringLiteral("BoonManageFee"), QStringLiteral("奖金管理费"), false),
          money(QStringLiteral("BoonTieshui"), QStringLiteral("奖金贴税"), false),
          money(QStringLiteral("BoonFeeTieShui"), QStringLiteral("福利费贴税")),
          money(QStringLiteral("LastBoonFee"), QStringLiteral("福利费期初")),
          money(QStringLiteral("LastBoonFeeTieshui"), QStringLiteral("福利费贴税期初"))});
    // These counts carry no kind prefix: FirstPrsCount here and A01FirstPrsCount in a kind's band
    // are different fields.
    band(QStringLiteral("派遣人数"),
         {count(QStringLiteral("FirstPrsCount"), QStringLiteral("期初")), count(QStringLiteral("NewPrsCount"), QStringLiteral("增加")),
          count(QStringLiteral("DelPrsCount"), QStringLiteral("减少")), count(QStringLiteral("EndPrsCount"), QStringLiteral("期末"))});
    std::vector<TGridColumn> units;
    for (const char* k : {"A01", "A03", "A05", "A06", "A02"})
        units.push_back(count(QStringLiteral("%1UnitCount").arg(QLatin1String(k)), kindName(QLatin1String(k))));
    band(QStringLiteral("缴纳单位数"), units);
    return d;
}

// Tells which columns stay closed to typing while a month is generated. Names are compared without
// regard to case and as a whole, except for the ChargeBy ending; so ManageFee is locked, while
// LastManageFee and BoonManageFee can be typed.
bool lockedInGeneration(const QString& field, bool openingOpen)
{
    static const QStringList fixed{QStringLiteral("UnitID"),       QStringLiteral("UnitName"),  QStringLiteral("ShortName"),
                                   QStringLiteral("CustomType"),   QStringLiteral("TheMonth"),  QStringLiteral("WageMonth"),
                                   QStringLiteral("Dept_Name"),    QStringLiteral("ChargeBy"),  QStringLiteral("ManageFee"),
                                   QStringLiteral("Tieshui"),      QStringLiteral("ghfee"),     QStringLiteral("prsotherfee1")};
    // The ending covers the specialist of each kind, such as A05ChargeBy, without listing them.
    if (fixed.contains(field, Qt::CaseInsensitive) || field.endsWith(QLatin1String("ChargeBy"), Qt::CaseInsensitive))
        return true;
    for (const char* k : {"A01", "A02", "A03", "A05", "A06"}) {
        const QString kind = QLatin1String(k);
        QStringList locked{QStringLiteral("Unit%1Fee").arg(kind), QStringLiteral("Prs%1Fee").arg(kind), kind + QStringLiteral("NewPrsCount"),
                           kind + QStringLiteral("ReNewPrsCount"), kind + QStringLiteral("DelPrsCount"),
                           kind + QStringLiteral("EndPrsCount")};
        // Opening counts are the one group that depends on the caller: A03FirstPrsCount is locked
        // with openingOpen false and can be typed with it true, while A03NewPrsCount is locked
        // either way.
        if (!openingOpen)
            locked << kind + QStringLiteral("FirstPrsCount");
        if (locked.contains(field, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace

// Only Editing::Generation opens columns for typing; with another value they keep the edit setting
// describe() gave them and openingOpen has no effect.
std::vector<TGridColumn> Columns(Editing editing, bool openingOpen)
{
    std::vector<TGridColumn> cols = describe().columns;
    if (editing == Editing::Generation)
        for (TGridColumn& c : cols)
            if (!lockedInGeneration(c.field, openingOpen))
                c.edit = TGridColumn::Typed;
    return cols;
}

std::vector<TGridBand> Bands() { return describe().bands; }

std::vector<TGridSummary> Summaries()
{
    // The entry on UnitName counts rows, which gives the number of clients; the figure columns are
    // summed below.
    std::vector<TGridSummary> sums{{QStringLiteral("UnitName"), TGridSummary::Count, 0}};
    // The kind of a column decides its total: A01Fee is money and gets a sum with two decimals,
    // A01EndPrsCount is a number and gets none. Text and date columns are passed over.
    for (const TGridColumn& c : describe().columns) {
        if (c.kind == TGridColumn::Money)
            sums.push_back({c.field, TGridSummary::Sum, 2});
        else if (c.kind == TGridColumn::Number)
            sums.push_back({c.field, TGridSummary::Sum, 0});
    }
    return sums;
}

// Can be called again on a grid in use, for instance to open the opening counts. Hidden bands are
// forgotten first, because the columns and bands they referred to are replaced; a caller with
// check boxes then has to call ApplyBandBoxes.
void Setup(TDataGrid* grid, Editing editing, bool openingOpen)
{
    ForgetHiddenBands(grid);
    grid->SetColumns(Columns(editing, openingOpen));
    grid->SetBands(Bands());
    grid->SetSummaries(Summaries());
}

// Makes a box for each band after the first, whatever is in shown; that list only decides which
// boxes the user sees. The grid must already have its bands, as the boxes are applied before
// returning.
BandBoxes MakeBandBoxes(QWidget* parent, TDataGrid* grid, const QStringList& shown)
{
    BandBoxes out;
    out.row = new QWidget(parent);
    auto* box = new QHBoxLayout(out.row);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new QLabel(QStringLiteral("显示内容："), out.row));
    struct B {
        QString name, caption;
        int band;
    };
    std::vector<B> all{{QStringLiteral("chkCharge"), QStringLiteral("专员信息"), Charge}, {QStringLiteral("chkWage"), QStringLiteral("工资"), Wage}};
    // With i counting from 0, the first kind gets band FirstKind and the next FirstKind + 1,
    // matching the order in which describe() adds them.
    for (int i = 0; i < InsureKinds().size(); ++i)
        all.push_back({QStringLiteral("chk") + InsureKinds().at(i), kindName(InsureKinds().at(i)), FirstKind + i});
    all.push_back({QStringLiteral("chkBoon"), QStringLiteral("福利"), Boon});
    all.push_back({QStringLiteral("chkPrsCount"), QStringLiteral("派遣人数"), PrsCount});
    all.push_back({QStringLiteral("chkUnitCount"), QStringLiteral("缴纳单位数"), UnitCount});
    for (const B& b : all) {
        auto* chk = NewNamed<QCheckBox>(b.name, b.caption, out.row);
        // ApplyBandBoxes reads the band number back from this property, since BandBoxes keeps only
        // names and boxes.
        chk->setProperty("band", b.band);
        // At the start only the A01 band is shown next to the unit information; the rest wait for
        // a tick.
        chk->setChecked(b.name == QLatin1String("chkA01"));
        // A box left out of shown still works for ApplyBandBoxes: it stays unchecked, unless it is
        // chkA01, and so keeps its band hidden.
        chk->setVisible(shown.contains(b.name));
        box->addWidget(chk);
        out.boxes.insert(b.name, chk);
        // The band number is copied into the lambda, as the list is gone when a click arrives.
        // With the grid as context the connection ends when the grid does. A setChecked from code
        // does not emit clicked, so ApplyBandBoxes must follow it.
        QObject::connect(chk, &QCheckBox::clicked, grid, [grid, chk, band = b.band] { SetBandVisible(grid, band, chk->isChecked()); });
    }
    box->addStretch();
    // Brings the grid into line with the initial ticks, which no click has announced.
    ApplyBandBoxes(out, grid);
    return out;
}

// Each box sets its own band alone, so the order in which the boxes are visited does not matter.
void ApplyBandBoxes(const BandBoxes& boxes, TDataGrid* grid)
{
    for (QCheckBox* chk : boxes.boxes)
        SetBandVisible(grid, chk->property("band").toInt(), chk->isChecked());
}

}  // namespace kpigrid

// ---- the conditions ----

TKpiConditions::TKpiConditions(int parts, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlCondition"));
    // The outer layout has to stay a QVBoxLayout: TfrmUnitMonthKPICreate casts it to that type to
    // add its row of band boxes.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout;
    rows->addLayout(first);
    const auto label = [this](QHBoxLayout* row, const QString& text) { row->addWidget(new QLabel(text, this)); };
    // parts is a set of flags joined with |. Widgets of a part that was not asked for are not
    // created, so code shared between windows has to test their pointers, as CustomType and
    // UnitIds do.
    if (parts & Month) {
        label(first, QStringLiteral("自然月份："));
        edtMonth = NewNamed<QLineEdit>(QStringLiteral("edtMonth"), this);
        SizeFilterField(edtMonth, TQuickFilter::Month);
        first->addWidget(edtMonth);
    }
    if (parts & MonthRange) {
        label(first, QStringLiteral("自然月份："));
        edtMonth1 = NewNamed<QLineEdit>(QStringLiteral("edtMonth1"), this);
        edtMonth2 = NewNamed<QLineEdit>(QStringLiteral("edtMonth2"), this);
        SizeFilterField(edtMonth1, TQuickFilter::Month);
        SizeFilterField(edtMonth2, TQuickFilter::Month);
        first->addWidget(edtMonth1);
        label(first, QStringLiteral("至"));
        first->addWidget(edtMonth2);
        // The two date fields are put in no layout and hidden; they carry values for the window
        // without showing them.
        edtJzDate = NewNamed<QLineEdit>(QStringLiteral("edtJzDate"), this);
        edtJzDate1 = NewNamed<QLineEdit>(QStringLiteral("edtJzDate1"), this);
        edtJzDate->hide();
        edtJzDate1->hide();
    }
    if (parts & Units) {
        label(first, QStringLiteral("单位名称："));
        edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), this);
        edtUnitName->setMinimumWidth(200);
        // Hidden field for the codes of the picked clients, joined with /, which UnitIds takes
        // apart again.
        edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), this);
        edtUnitID->hide();
        auto* pick = NewButton(QStringLiteral("btnSelectUnit"), QStringLiteral("选择"), this);
        first->addWidget(edtUnitName);
        first->addWidget(pick);
        // The signal is sent only when PickUnits reports a choice, so giving up the picker does
        // not announce one.
        connect(pick, &QPushButton::clicked, this, [this] {
            if (PickUnits(window(), edtUnitID, edtUnitName))
                Q_EMIT unitsPicked();
        });
        // clearing the names clears the codes, nothing more
        connect(edtUnitName, &QLineEdit::textEdited, this, [this](const QString& t) {
            if (t.trimmed().isEmpty())
                edtUnitID->clear();
        });
    }
    if (parts & Dept) {
        label(first, QStringLiteral("所属部门："));
        edtdeptname = NewNamed<QLineEdit>(QStringLiteral("edtdeptname"), this);
        edtdeptid = NewNamed<QLineEdit>(QStringLiteral("edtdeptid"), this);
        edtdeptid->hide();
        auto* pick = NewButton(QStringLiteral("btnSelectDept"), QStringLiteral("选择"), this);
        first->addWidget(edtdeptname);
        first->addWidget(pick);
        connect(pick, &QPushButton::clicked, this, [this] {
            // The unique_ptr deletes the dialog at the end of the click, although it has a parent;
            // its fields are therefore copied out before that.
            std::unique_ptr<TfrmSelectDept> dlg(NewForm<TfrmSelectDept>(window()));
            if (ExecDialog(dlg.get()) == QDialog::Accepted) {
                // Accepting without both an id and a name changes nothing, so the two fields are
                // always set as a pair by this button.
                if (!dlg->edtDeptID->text().isEmpty() && !dlg->edtDeptName->text().isEmpty()) {
                    edtdeptid->setText(dlg->edtDeptID->text());
                    edtdeptname->setText(dlg->edtDeptName->text());
                    Q_EMIT deptPicked();
                }
            } else {
                // Cancelling here removes the department condition instead of keeping it, and has
                // its own signal so that the window can tell it from a choice.
                edtdeptid->clear();
                edtdeptname->clear();
                Q_EMIT deptCancelled();
            }
        });
        // textEdited comes from typing and not from setText, so filling or clearing the name from
        // the picker does not pass through here. Unlike the client name, an emptied department
        // name is announced.
        connect(edtdeptname, &QLineEdit::textEdited, this, [this](const QString& t) {
            if (t.trimmed().isEmpty()) {
                edtdeptid->clear();
                Q_EMIT deptCleared();
            }
        });
    }
    first->addStretch();
    auto* second = new QHBoxLayout;
    rows->addLayout(second);
    if (parts & CustomTypes) {
        label(second, QStringLiteral("客户类型："));
        rad_All = NewNamed<QRadioButton>(QStringLiteral("rad_All"), QStringLiteral("全部"), this);
        rad_1 = NewNamed<QRadioButton>(QStringLiteral("rad_1"), CustomTypeDispatch, this);
        rad_2 = NewNamed<QRadioButton>(QStringLiteral("rad_2"), CustomTypeAgency, this);
        rad_All->setChecked(true);
        // Remembers the type whose rows are shown; rad_All is the starting point, in step with the
        // tick set above.
        m_shownType = rad_All;
        for (QRadioButton* r : {rad_All, rad_1, rad_2}) {
            second->addWidget(r);
            // clicked is not emitted by setChecked, so TypeShown can put the old choice back
            // without announcing another change.
            connect(r, &QRadioButton::clicked, this, &TKpiConditions::customTypeClicked);
        }
    }
    if (parts & Specialist) {
        label(second, QStringLiteral("专员："));
        cmbChargeBy = NewNamed<QComboBox>(QStringLiteral("cmbChargeBy"), this);
        cmbChargeBy->setEditable(true);
        // The empty first entry lets the field stand for no choice; the same goes for
        // edtUnitSource below.
        cmbChargeBy->addItem(QString());
        cmbChargeBy->addItems(GetChargeByList());
        second->addWidget(cmbChargeBy);
        label(second, QStringLiteral("所属："));
        edtUnitSource = NewNamed<QComboBox>(QStringLiteral("edtUnitSource"), this);
        edtUnitSource->addItem(QString());
        edtUnitSource->addItems(GetDictValues(QStringLiteral("单位所属")));
        second->addWidget(edtUnitSource);
    }
    if (parts & OnlyNew) {
        chkNew = NewNamed<QCheckBox>(QStringLiteral("chkNew"), QStringLiteral("只显示新增客户"), this);
        second->addWidget(chkNew);
    }
    // Keeps the second row reachable after construction, whichever parts were built into it.
    extra = second;
    second->addStretch();
}

// The window calls this after trying to show the rows for the type clicked. With 全部 shown and
// another type clicked, false ticks 全部 again, and true makes the clicked one the type to return to
// next time.
void TKpiConditions::TypeShown(bool shown)
{
    // Without the CustomTypes part there are no radio buttons, and the call does nothing.
    if (!m_shownType)
        return;
    if (!shown) {
        // Buttons under one parent exclude each other, so ticking the old one also clears the one
        // just clicked.
        m_shownType->setChecked(true);
        return;
    }
    for (QRadioButton* r : {rad_All, rad_1, rad_2})
        if (r->isChecked())
            m_shownType = r;
}

// Returns an empty string both for 全部 and when the panel has no type buttons.
QString TKpiConditions::CustomType() const
{
    if (rad_1 && rad_1->isChecked())
        return CustomTypeDispatch;
    if (rad_2 && rad_2->isChecked())
        return CustomTypeAgency;
    return {};
}

// Empty pieces are skipped: "12/15/" gives 12 and 15, and an empty field gives an empty list
// instead of one blank code. A panel without the Units part gives an empty list too.
QStringList TKpiConditions::UnitIds() const
{
    return edtUnitID ? edtUnitID->text().split(QLatin1Char('/'), Qt::SkipEmptyParts) : QStringList();
}

namespace kpigrid {

// Spaces alone count as empty. The focus moves to the field after the message is closed, so the
// user can type the month at once.
bool MonthFilled(QLineEdit* month, const QString& message)
{
    if (!month->text().trimmed().isEmpty())
        return true;
    MsgBox(message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    month->setFocus();
    return false;
}

// Counts in days, not months: on 10 March 2024, 15 days back is 24 February and gives 202402,
// while 5 days back still gives 202403.
QString MonthDaysBack(int days) { return QDate::currentDate().addDays(-days).toString(QStringLiteral("yyyyMM")); }

}  // namespace kpigrid
