/*
 * Shows a client's insurance month in two halves, the working views of one insurance kind above
 * and the statement of all kinds below, and lets the user build and print that statement. One
 * class serves two windows, told apart by m_query: the editing window can build a month and type
 * reasons for differences, the query window shows the management fee instead. The client, the
 * month and the kind are kept in editors that the methods read afresh on each call. Cells typed
 * into the upper grids must be written by SettleShown before the kind, the columns or the rows
 * change, since those decide where an edit goes. The lower half does not depend on the kind and is
 * read by openStatement alone.
 */
#include "accounts/windows/unit_month_dzd.h"

#include "accounts/logic/statement_layout.h"
#include "accounts/logic/unit_month_dzd.h"
#include "accounts/logic/unit_month_fee.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_row_guard.h"
#include "forms/grid/grid_bands.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "foundation/step_failure.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using gridcol::col;
using gridcol::money;
using gridcol::text;

namespace {


void unitMonthDzdInfo(const QString& t) { MsgBox(t, kHint, MB_OK | MB_ICONINFORMATION); }

void openSql(TQueryDataSet* ds, const SqlFragment& f)
{
    ds->SetSQL(f.sql, f.params);
    ds->Open();
}

// A kind without a name is shown by its code, so a blank name for A03 gives the caption A03 and
// not an empty one.
QString kindName(const QString& kind)
{
    const QString n = GetInsureName(kind).trimmed();
    return n.isEmpty() ? kind : n;
}

// The letters A0k in the pattern stand for the kind, so UnitA0kFee with A02 gives UnitA02Fee. The
// field names of the statement query have to follow that scheme.
QString kindText(const char* pattern, const QString& kind) { return QString::fromLatin1(pattern).replace(QStringLiteral("A0k"), kind); }

TGridColumn count(const QString& field, const QString& caption) { return col(field, caption, TGridColumn::Number, 60); }

// A rate needs its own number of decimals, which the general number column does not set.
TGridColumn rateCol(const QString& field, const QString& caption)
{
    TGridColumn c = col(field, caption, TGridColumn::Number, 60);
    c.decimals = kRateDecimals;
    return c;
}

// The management fee rows of the statement query; the amounts are edited
// while the month is not posted.
void describeManageFee(TDataGrid* grid, bool editable)
{
    // Works on a copy of the column, so one description serves both states. Only the fee per
    // person, the head count and the total can be typed; the columns that are not wrapped keep
    // their default.
    const auto edit = [editable](TGridColumn c) {
        c.edit = editable ? TGridColumn::Typed : TGridColumn::ReadOnly;
        return c;
    };
    grid->SetColumns({text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                      text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160),
                      text(QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70),
                      edit(money(QStringLiteral("ManageFee"), QStringLiteral("管理费/人"))),
                      edit(count(QStringLiteral("PrsCount"), QStringLiteral("本月人数"))),
                      edit(money(QStringLiteral("TotalFee"), QStringLiteral("费用合计"))),
                      col(QStringLiteral("ByTime"), QStringLiteral("生成日期"), TGridColumn::Date),
                      text(QStringLiteral("ByOprName"), QStringLiteral("生成人员")),
                      col(QStringLiteral("boolSubmit"), QStringLiteral("是否提交"), TGridColumn::Check, 60)});
}

// A grid made of a description and a dataset, inside a tab.
TDataGrid* newGrid(const QString& name, QWidget* parent, TQueryDataSet** ds)
{
    // The dataset is created with the grid as its parent, and the caller's pointer is only a way
    // to reach it, so it should not be deleted separately.
    auto* grid = NewNamed<TDataGrid>(name, parent);
    *ds = new TQueryDataSet(grid);
    grid->SetDataSet(*ds);
    return grid;
}

// The bands of the client and sub-unit statement: 单位信息, 专员信息, 工资,
// one per kind A01 .. A06 (bands 3 to 8), 福利, 派遣人数, 缴纳单位数.
void describeUnitStatement(TDataGrid* grid, bool subUnit)
{
    std::vector<TGridColumn> cols;
    std::vector<TGridBand> bands;
    // Adds each column to the flat list and its field to the band in one step, so that the two
    // descriptions given to the grid at the end cannot drift apart.
    const auto band = [&](const QString& caption, const std::vector<TGridColumn>& columns) {
        TGridBand b{caption, {}};
        for (const TGridColumn& c : columns) {
            cols.push_back(c);
            b.fields << c.field;
        }
        bands.push_back(b);
    };
    std::vector<TGridColumn> unit{text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                                  text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180)};
    // The sub-unit name is the only difference between the two statements, and it goes inside the
    // first band, so the band numbers are the same in both.
    if (subUnit)
        unit.push_back(text(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), 120));
    for (const TGridColumn& c : {text(QStringLiteral("ShortName"), QStringLiteral("单位简称")),
                                 text(QStringLiteral("CWCode"), QStringLiteral("财务编号")),
                                 text(QStringLiteral("CustomType"), QStringLiteral("客户类型")),
                                 text(QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70)})
        unit.push_back(c);
    band(QStringLiteral("单位信息"), unit);
    std::vector<TGridColumn> charge{text(QStringLiteral("ChargeBy"), QStringLiteral("人力"))};
    for (const QString& k : InsureKinds())
        charge.push_back(text(k + QStringLiteral("ChargeBy"), kindName(k)));
    band(QStringLiteral("专员信息"), charge);
    band(QStringLiteral("工资"), {money(QStringLiteral("FactWage"), QStringLiteral("实发工资")),
                                  money(QStringLiteral("SDS"), QStringLiteral("所得税")),
                                  money(QStringLiteral("ManageFee"), QStringLiteral("管理费")),
                                  money(QStringLiteral("YFWage"), QStringLiteral("应发工资")),
                                  money(QStringLiteral("Tieshui"), QStringLiteral("贴税")),
                                  money(QStringLiteral("TotalFee"), QStringLiteral("本月劳务费"))});
    // Three bands come before this loop, at 0, 1 and 2, so the first kind gets band 3. The check
    // boxes of the window count from 3 as well; a band inserted earlier would make them switch the
    // wrong ones.
    for (const QString& k : InsureKinds()) {
        // The additional insurance goes by the kind's own name for it, or by 大病保险 when that is
        // blank. The back payment caption is derived from it, giving 大病保险补缴 in that case.
        const QString fixed = GetInsurePrsOther(k).trimmed().isEmpty() ? QStringLiteral("大病保险") : GetInsurePrsOther(k).trimmed();
        band(kindName(k), {text(kindText("UnitA0kCode", k), QStringLiteral("保险编号")),
                           money(kindText("UnitA0kFee", k), QStringLiteral("单位费用")),
                           money(kindText("PrsA0kFee", k), QStringLiteral("个人费用")),
                           money(kindText("A0kFixed", k), fixed),
                           money(kindText("UBKA0kFee", k), QStringLiteral("单位补缴")),
                           money(kindText("PBKA0kFee", k), QStringLiteral("个人补缴")),
                           money(kindText("A0kBKFixed", k), fixed + QStringLiteral("补缴")),
                           money(kindText("A0kFee", k), QStringLiteral("保险合计")),
                           count(kindText("A0kFirstPrsCount", k), QStringLiteral("期初")),
                           count(kindText("A0kNewPrsCount", k), QStringLiteral("增加")),
                           count(kindText("A0kDelPrsCount", k), QStringLiteral("减少")),
                           count(kindText("A0kEndPrsCount", k), QStringLiteral("期末"))});
    }
    band(QStringLiteral("福利"), {money(QStringLiteral("BoonFee"), QStringLiteral("福利费")),
                                  money(QStringLiteral("BoonFeeTieShui"), QStringLiteral("福利费贴税"))});
    band(QStringLiteral("派遣人数"), {count(QStringLiteral("FirstPrsCount"), QStringLiteral("期初")),
                                      count(QStringLiteral("NewPrsCount"), QStringLiteral("增加")),
                                      count(QStringLiteral("DelPrsCount"), QStringLiteral("减少")),
                                      count(QStringLiteral("EndPrsCount"), QStringLiteral("期末"))});
    std::vector<TGridColumn> units;
    for (const QString& k : InsureKinds())
        units.push_back(count(k + QStringLiteral("UnitCount"), kindName(k)));
    band(QStringLiteral("缴纳单位数"), units);
    grid->SetColumns(cols);
    grid->SetBands(bands);
}

// The person statement in the person query's own layout.
void describePersonStatement(TDataGrid* grid)
{
    // The layout comes from StatementPersonBands, which gets the names of the kinds in the order
    // of InsureKinds. Only the kind of each column is translated here: money and rate get their
    // number formats, anything else is shown as text.
    QStringList names;
    for (const QString& k : InsureKinds())
        names << GetInsureName(k);
    std::vector<TGridColumn> cols;
    std::vector<TGridBand> bands;
    for (const TStatementBand& band : StatementPersonBands(names)) {
        TGridBand b{band.caption, {}};
        for (const TStatementColumn& c : band.columns) {
            TGridColumn column = c.kind == TStatementColumn::Money ? money(c.field, c.caption)
                                 : c.kind == TStatementColumn::Rate ? rateCol(c.field, c.caption)
                                                                    : text(c.field, c.caption);
            cols.push_back(column);
            b.fields << c.field;
        }
        bands.push_back(b);
    }
    grid->SetColumns(cols);
    grid->SetBands(bands);
}

// At start only the first kind band of the statement shows after 工资.
void firstBandsOnly(TDataGrid* grid)
{
    // Starts at 1, so band 0 is left as it is. Bands 2 and 3 are shown, band 1 and those from 4 on
    // are hidden, which agrees with the single check box that the constructor ticks.
    for (int b = 1; b < int(grid->Bands().size()); ++b)
        SetBandVisible(grid, b, b == 0 || b == 2 || b == 3);
}

}  // namespace

// Both public constructors delegate to the private one and differ only in the flag, so the two
// windows are built by the same code.
TfrmUnitMonthDZD::TfrmUnitMonthDZD(QWidget* parent) : TfrmUnitMonthDZD(false, parent) {}

TfrmUnitMonthDZDSearch::TfrmUnitMonthDZDSearch(QWidget* parent) : TfrmUnitMonthDZD(true, parent) {}

// Builds the window from the toolbar down: actions, client list, upper views, statement, then the
// grid descriptions and the exports, which need the grids to exist. Parts that belong to one mode
// are created only there, so code shared by both must test m_query before it uses them.
TfrmUnitMonthDZD::TfrmUnitMonthDZD(bool query, QWidget* parent) : TfrmUnitMonthWindow(parent), m_query(query)
{
    setWindowTitle(query ? QStringLiteral("每月单位对帐单查询") : QStringLiteral("每月单位保险费用对帐"));
    if (!query) {
        bbCreate = AddToolItem(dxBarManager1, QStringLiteral("bbCreate"), QStringLiteral("汇总对帐(&I)"), true, [this] { bbCreateClick(); });
        bbComputer =
            AddToolItem(dxBarManager1, QStringLiteral("bbComputer"), QStringLiteral("对比保存(&E)"), true, [this] { bbComputerClick(); });
    }
    const auto menuItem = [this](const QString& name, const QString& caption) {
        // The action's own handler is empty because the button only opens its menu. InstantPopup
        // makes a plain click do so; without it Qt would ask for a long press or a separate
        // handler.
        QAction* item = AddToolItem(dxBarManager1, name, caption, true, [] {});
        auto* menu = new QMenu(this);
        menu->setObjectName(name + QStringLiteral("Menu"));
        item->setMenu(menu);
        if (auto* button = qobject_cast<QToolButton*>(dxBarManager1->widgetForAction(item)))
            button->setPopupMode(QToolButton::InstantPopup);
        return item;
    };
    bbPrintMenu = menuItem(QStringLiteral("bbPrint"), QStringLiteral("打印"));
    const auto printItem = [this](const QString& name, const QString& caption, void (TfrmUnitMonthDZD::*slot)()) {
        QAction* a = bbPrintMenu->menu()->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    dxBarButton8 = printItem(QStringLiteral("dxBarButton8"), QStringLiteral("对帐单打印"), &TfrmUnitMonthDZD::dxBarButton8Click);
    dxBarButton15 =
        printItem(QStringLiteral("dxBarButton15"), QStringLiteral("二级单位对帐单打印"), &TfrmUnitMonthDZD::dxBarButton15Click);
    dxBarButton9 = printItem(QStringLiteral("dxBarButton9"), QStringLiteral("对帐单设计"), &TfrmUnitMonthDZD::dxBarButton9Click);
    dxBarButton10 =
        printItem(QStringLiteral("dxBarButton10"), QStringLiteral("二级单位对帐单设计"), &TfrmUnitMonthDZD::dxBarButton10Click);
    bbExportMenu = menuItem(QStringLiteral("bbExport"), QStringLiteral("导出Excel"));
    // ---- the clients ----
    QSplitter* split = AddClientList([this, query](QWidget* left, QVBoxLayout* leftBox) {
        // The query window lists built months only, so it has no choice between built and not
        // built, and rad_Yes and rad_No are not created for it.
        if (query)
            return;
        auto* built = new QHBoxLayout;
        rad_Yes = NewNamed<QRadioButton>(QStringLiteral("rad_Yes"), QStringLiteral("已汇总"), left);
        rad_No = NewNamed<QRadioButton>(QStringLiteral("rad_No"), QStringLiteral("未汇总"), left);
        // The editing window starts with the clients still to be built for the month.
        rad_No->setChecked(true);
        built->addWidget(rad_Yes);
        built->addWidget(rad_No);
        built->addStretch();
        leftBox->addLayout(built);
        for (QRadioButton* b : {rad_Yes, rad_No})
            connect(b, &QRadioButton::clicked, this, &TfrmUnitMonthDZD::LoadUnitList);
    });

    // ---- the client's views ----
    auto* right = new QSplitter(Qt::Vertical, split);
    auto* top = new QWidget(right);
    auto* topBox = new QVBoxLayout(top);
    auto* unitRow = new QHBoxLayout;
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), top);
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"), top);
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), top);
    // This hidden field is the kind the views currently show, while the radio buttons are the kind
    // just clicked. The two differ for a moment in rad_A01Click, which needs the old value to
    // write pending edits or to put the choice back.
    edtInsureType->setText(QStringLiteral("A01"));
    edtInsureType->hide();
    edtUnitID->setReadOnly(true);
    edtunitname->setReadOnly(true);
    unitRow->addWidget(new QLabel(QStringLiteral("单位编号："), top));
    unitRow->addWidget(edtUnitID);
    unitRow->addWidget(new QLabel(QStringLiteral("单位名称："), top));
    unitRow->addWidget(edtunitname, 1);
    topBox->addLayout(unitRow);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("保险类型："), top));
    for (const QString& k : InsureKinds()) {
        // The buttons are kept in the order of InsureKinds, as later code matches them by index.
        // The code serves as caption only until FormCreate sets the name.
        auto* r = NewNamed<QRadioButton>(QStringLiteral("rad_") + k, k, top);
        kindRadios << r;
        kindRow->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &TfrmUnitMonthDZD::rad_A01Click);
    }
    kindRadios.first()->setChecked(true);
    kindRow->addStretch();
    topBox->addLayout(kindRow);
    cxPageControl2 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), top);
    topBox->addWidget(cxPageControl2, 1);
    cxGridCompare = newGrid(QStringLiteral("cxGridCompare"), cxPageControl2, &ADOQueryCompare);
    cxPageControl2->addTab(cxGridCompare, query ? QStringLiteral("预算结算费用对比") : QStringLiteral("预算结算对比"));
    cxGridPrs = newGrid(QStringLiteral("cxGridPrs"), cxPageControl2, &ADOQueryPrs);
    cxPageControl2->addTab(cxGridPrs, QStringLiteral("保险人员"));
    cxGridChange = newGrid(QStringLiteral("cxGridChange"), cxPageControl2, &ADOQueryChange);
    cxPageControl2->addTab(cxGridChange, QStringLiteral("增减人员"));
    cxGridBK = newGrid(QStringLiteral("cxGridBK"), cxPageControl2, &ADOQueryBK);
    cxPageControl2->addTab(cxGridBK, QStringLiteral("补缴人员"));
    if (!query) {
        cxGridBasic = newGrid(QStringLiteral("cxGridBasic"), cxPageControl2, &ADOQueryBasic);
        cxPageControl2->addTab(cxGridBasic, QStringLiteral("基数变更"));
    } else {
        cxGridManage = newGrid(QStringLiteral("cxGridManage"), cxPageControl2, &ADOQueryManage);
        cxPageControl2->addTab(cxGridManage, QStringLiteral("管理费"));
    }

    // ---- the statement ----
    auto* bottom = new QWidget(right);
    auto* bottomBox = new QVBoxLayout(bottom);
    auto* boxRow = new QHBoxLayout;
    boxRow->addWidget(new QLabel(QStringLiteral("显示内容："), bottom));
    for (const QString& k : InsureKinds()) {
        auto* c = NewNamed<QCheckBox>(QStringLiteral("chk") + k, k, bottom);
        // The tag is the number of the kind's band in the statement grids. It is taken before the
        // box is added to the list, so the first box gets 3, the second 4 and the sixth 8.
        c->setProperty("tag", 3 + int(kindBoxes.size()));
        kindBoxes << c;
        boxRow->addWidget(c);
        connect(c, &QCheckBox::clicked, this, &TfrmUnitMonthDZD::chkA01Click);
    }
    kindBoxes.first()->setChecked(true);
    boxRow->addStretch();
    bottomBox->addLayout(boxRow);
    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), bottom);
    bottomBox->addWidget(cxPageControl1, 1);
    cxGridUnit = newGrid(QStringLiteral("cxGridUnit"), cxPageControl1, &ADOQueryUnit);
    cxPageControl1->addTab(cxGridUnit, QStringLiteral("单位费用"));
    cxGridDetail = newGrid(QStringLiteral("cxGridDetail"), cxPageControl1, &ADOQueryDetail);
    cxPageControl1->addTab(cxGridDetail, QStringLiteral("保险人员清单"));
    cxGridSubUnit = newGrid(QStringLiteral("cxGridSubUnit"), cxPageControl1, &ADOQuerySubUnit);
    cxPageControl1->addTab(cxGridSubUnit, QStringLiteral("二级单位汇总"));
    split->setStretchFactor(1, 4);

    // ---- the fixed grids ----
    if (query) {
        // Described as editable to begin with; openViews decides again for each client and month.
        describeManageFee(cxGridManage, true);
        cxGridManage->SetEditTarget(QStringLiteral("B_UnitMonthFee"), QStringLiteral("ID"), TEditWrite::OnRowLeave);
        // a month posted meanwhile is a row closed: told once and let go
        cxGridManage->SetAnswerRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* reason) {
            return monthfee::WriteRow(key, fields, reason);
        });
    }
    // The budget total is drawn in red and the settled total in dark green. The column is
    // recognised by its field name, not by its position.
    cxGridCompare->SetCellStyler([this](int, int column) -> std::optional<TCellStyle> {
        const QString f = cxGridCompare->ColumnFieldName(column);
        if (f == QLatin1String("YSFee"))
            return TCellStyle{QColor(Qt::red), false};
        if (f == QLatin1String("JSFee"))
            return TCellStyle{QColor(Qt::darkGreen), false};
        return std::nullopt;
    });
    describeUnitStatement(cxGridUnit, false);
    describeUnitStatement(cxGridSubUnit, true);
    describePersonStatement(cxGridDetail);
    // The bands can be hidden only once the describe calls above have set them.
    for (TDataGrid* g : {cxGridUnit, cxGridSubUnit, cxGridDetail})
        firstBandsOnly(g);

    // ---- exports ----
    QList<QPair<QString, TDataGrid*>> exports{{QStringLiteral("导出保险人员"), cxGridPrs},
                                              {QStringLiteral("导出增减人员"), cxGridChange},
                                              {QStringLiteral("导出补缴人员"), cxGridBK}};
    // The comparison grid is exported in both windows under different captions; the management fee
    // grid exists only in the query window and is therefore listed only there.
    if (query)
        exports << qMakePair(QStringLiteral("导出管理费"), cxGridManage) << qMakePair(QStringLiteral("导出工资"), cxGridCompare);
    else
        exports << qMakePair(QStringLiteral("导出预算结算对比"), cxGridCompare);
    exports << qMakePair(QStringLiteral("导出汇总数据"), cxGridUnit) << qMakePair(QStringLiteral("导出二级单位汇总"), cxGridSubUnit)
            << qMakePair(QStringLiteral("导出保险人员清单"), cxGridDetail);
    for (const auto& e : exports) {
        QAction* a = bbExportMenu->menu()->addAction(e.first);
        // The pointer is copied for the handler to keep: the list of exports is local and is gone
        // by the time a menu item is clicked.
        TDataGrid* grid = e.second;
        connect(a, &QAction::triggered, this, [grid] { ExportGrid(grid); });
        exportItems << a;
    }

    connect(edtselectunitname, &QLineEdit::returnPressed, this, &TfrmUnitMonthDZD::LoadUnitList);
    connect(edtTheMonth, &QLineEdit::returnPressed, this, &TfrmUnitMonthDZD::LoadUnitList);
}

// The kind becomes part of table and column names, as in B_A01MonthPrs, so a text that is not a
// known kind is replaced by A01 before anyone uses it.
QString TfrmUnitMonthDZD::InsureType() const
{
    const QString k = edtInsureType->text();
    return IsInsureKind(k) ? k : QStringLiteral("A01");
}

void TfrmUnitMonthDZD::FormCreate()
{
    TfrmBaseForm::FormCreate();
    // The month is filled before LoadUnitList, which refuses to run without a valid one.
    edtTheMonth->setText(GetServerMonth());
    const QStringList& kinds = InsureKinds();
    // Buttons and boxes were made in a loop over the same list, so the index i addresses the same
    // kind in all three.
    for (int i = 0; i < kinds.size(); ++i) {
        const QString name = kindName(kinds.at(i));
        kindBoxes.at(i)->setText(name);
        kindRadios.at(i)->setText(name);
    }
    // Gives the upper grids their columns and edit targets before a client can be opened.
    setKindColumns();
    LoadUnitList();
}

void TfrmUnitMonthDZD::FormShow()
{
    TfrmBaseForm::FormShow();
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(0);
}

void TfrmUnitMonthDZD::LoadUnitList()
{
    // A bad month is reported and the list shown before stays, because the query is replaced only
    // after the check.
    const QString month = edtTheMonth->text().trimmed();
    const QString bad = dzd::MonthError(month);
    if (!bad.isEmpty()) {
        unitMonthDzdInfo(bad);
        return;
    }
    // m_query has to be tested first: it spares the query window from reading rad_Yes, which it
    // does not have.
    const dzd::Listed listed = m_query || rad_Yes->isChecked() ? dzd::Listed::Built : dzd::Listed::NotBuilt;
    openSql(ADOQueryUnitList, dzd::UnitListSql(edtselectunitname->text(), month, listed));
}

void TfrmUnitMonthDZD::OpenClient()
{
    openViews();
    openStatement();
}

// The columns that follow the kind: its additional insurance, shown only
// when the kind has one, and the tables the edits go to.
void TfrmUnitMonthDZD::setKindColumns()
{
    const QString k = InsureType();
    // Decides whether the additional insurance columns are visible; the names below only caption
    // them. When the kind has no name for it, the person and back payment grids say 大病保险 and the
    // comparison says 附加险.
    const bool other = IsInsureOther(k);
    const QString otherName = GetInsurePrsOther(k).trimmed().isEmpty() ? QStringLiteral("大病保险") : GetInsurePrsOther(k).trimmed();
    const QString extra = GetInsurePrsOther(k).trimmed().isEmpty() ? QStringLiteral("附加险") : GetInsurePrsOther(k).trimmed();

    // The reason is the one cell of the comparison that can be typed, and only in the editing
    // window.
    TGridColumn reason = text(QStringLiteral("DiffReason"), QStringLiteral("原因"), 150);
    if (!m_query)
        reason.edit = TGridColumn::Typed;
    cxGridCompare->SetColumns({text(QStringLiteral("PrsName"), QStringLiteral("人员姓名")),
                               text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                               money(QStringLiteral("Basic"), QStringLiteral("保险基数")),
                               money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                               money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                               money(QStringLiteral("UBKFee"), QStringLiteral("单位补缴")),
                               money(QStringLiteral("PBKFee"), QStringLiteral("个人补缴")),
                               money(QStringLiteral("Fixed"), extra, other),
                               money(QStringLiteral("YSFee"), QStringLiteral("预算合计")),
                               money(QStringLiteral("chkBasic"), QStringLiteral("保险基数")),
                               money(QStringLiteral("chkUnitFee"), QStringLiteral("单位缴费")),
                               money(QStringLiteral("chkPrsFee"), QStringLiteral("个人缴费")),
                               money(QStringLiteral("chkUBKFee"), QStringLiteral("单位补缴")),
                               money(QStringLiteral("chkPBKFee"), QStringLiteral("个人补缴")),
                               money(QStringLiteral("chkFixed"), extra, other),
                               money(QStringLiteral("JSFee"), QStringLiteral("结算合计")),
                               money(QStringLiteral("Diff"), QStringLiteral("差额")), reason});
    // Budget and settlement use the same captions, so the bands are what tells them apart; the
    // settled fields mostly carry the prefix chk. A column added above needs its field listed here
    // too.
    cxGridCompare->SetBands(
        {{QStringLiteral("基本信息"), {QStringLiteral("PrsName"), QStringLiteral("PrsCode")}},
         {QStringLiteral("保险预算"),
          {QStringLiteral("Basic"), QStringLiteral("UnitFee"), QStringLiteral("PrsFee"), QStringLiteral("UBKFee"), QStringLiteral("PBKFee"),
           QStringLiteral("Fixed"), QStringLiteral("YSFee")}},
         {QStringLiteral("保险结算"),
          {QStringLiteral("chkBasic"), QStringLiteral("chkUnitFee"), QStringLiteral("chkPrsFee"), QStringLiteral("chkUBKFee"),
           QStringLiteral("chkPBKFee"), QStringLiteral("chkFixed"), QStringLiteral("JSFee")}},
         {QStringLiteral("差额及原因"), {QStringLiteral("Diff"), QStringLiteral("DiffReason")}}});
    cxGridCompare->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count, 0},
                                 {QStringLiteral("YSFee"), TGridSummary::Sum, 2},
                                 {QStringLiteral("JSFee"), TGridSummary::Sum, 2},
                                 {QStringLiteral("Diff"), TGridSummary::Sum, 2}});
    if (!m_query) {
        // Each kind keeps its reason in its own column of B_MonthWage: the grid shows DiffReason,
        // and under A02 the edit goes to A02DiffReason.
        cxGridCompare->SetEditTarget(QStringLiteral("B_MonthWage"), QStringLiteral("ID"), TEditWrite::OnRowLeave);
        cxGridCompare->SetEditColumn(QStringLiteral("DiffReason"), k + QStringLiteral("DiffReason"));
        // The guard below is created once and reads this member each time it writes, so the member
        // must follow the kind shown. Pending reasons have to be settled before this line runs, or
        // they would be stored under the new kind.
        m_compareKind = k;
        if (!m_compareGuard)
            m_compareGuard = new TGridRowGuard(cxGridCompare, [this](const QString& key, const QHash<QString, QString>& fields) {
                // Any field other than DiffReason is refused with a message, whatever its case.
                // After the loop the first entry is therefore the reason itself.
                for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
                    if (it.key().compare(QLatin1String("DiffReason"), Qt::CaseInsensitive) != 0)
                        return QStringLiteral("字段“%1”不能修改！").arg(it.key());
                // An empty string means that nothing is refused, so a row without changed fields
                // passes without a write.
                return fields.isEmpty() ? QString()
                                        : dzd::SaveDiffReason(key.toLongLong(), m_compareKind, fields.constBegin().value());
            });
    }

    // 工本费 is edited in the month list; the maternity columns stay hidden and unbound
    TGridColumn gbFee = money(QStringLiteral("Other1Fee"), QStringLiteral("工本费"));
    // Typed in both windows, unlike the reason for a difference.
    gbFee.edit = TGridColumn::Typed;
    cxGridPrs->SetColumns({text(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                           text(QStringLiteral("prscode"), QStringLiteral("身份证号"), 140),
                           text(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), 100),
                           text(QStringLiteral("PrsInsureCode"), QStringLiteral("个人编号")),
                           text(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                           money(QStringLiteral("InsureBasic"), QStringLiteral("缴费基数")),
                           rateCol(QStringLiteral("InsureUnitRate"), QStringLiteral("单位比例")),
                           rateCol(QStringLiteral("InsurePrsRate"), QStringLiteral("个人比例")),
                           money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                           money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                           money(QStringLiteral("InsureFixed"), otherName, other),
                           text(QString(), QStringLiteral("生育单位比例"), 60, false),
                           text(QString(), QStringLiteral("生育缴费"), 60, false), gbFee,
                           text(QStringLiteral("PrsInsureState"), QStringLiteral("参保状态")),
                           text(QStringLiteral("prsInsureRemark"), QStringLiteral("备注"), 120)});
    cxGridPrs->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count, 0},
                             {QStringLiteral("UnitFee"), TGridSummary::Sum, 2},
                             {QStringLiteral("PrsFee"), TGridSummary::Sum, 2}});
    // The edit table follows the kind, so A02 writes to B_A02MonthPrs. Changing it while cells of
    // the old kind are still pending would send them to the wrong table.
    cxGridPrs->SetEditTarget(QStringLiteral("B_%1MonthPrs").arg(k), QStringLiteral("ID"), TEditWrite::OnRowLeave);

    std::vector<TGridColumn> change{text(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                                    text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                                    text(QStringLiteral("AddDelType"), QStringLiteral("增减类型")),
                                    text(QStringLiteral("ChangeType"), QStringLiteral("变化类型")),
                                    text(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                                    money(QStringLiteral("WageBasic"), QStringLiteral("缴费基数")),
                                    text(QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70)};
    std::vector<TGridColumn> bk{text(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                                text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                                text(QStringLiteral("InsureMonth"), QStringLiteral("补缴期间"), 120),
                                count(QStringLiteral("MonthCounts"), QStringLiteral("月数")),
                                text(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                                money(QStringLiteral("InsureBasic"), QStringLiteral("缴费基数")),
                                rateCol(QStringLiteral("UnitRate"), QStringLiteral("单位比例")),
                                rateCol(QStringLiteral("PrsRate"), QStringLiteral("个人比例")),
                                money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                                money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                                money(QStringLiteral("InsureFixed"), otherName, other),
                                text(QString(), QStringLiteral("生育单位比例"), 60, false),
                                text(QString(), QStringLiteral("生育缴费"), 60, false)};
    // The state column is shown in the editing window only; openViews passes the same flag to the
    // two queries behind these grids, so columns and statements should be changed together.
    if (!m_query) {
        change.push_back(text(QStringLiteral("StateName"), QStringLiteral("状态"), 60));
        bk.push_back(text(QStringLiteral("StateName"), QStringLiteral("状态"), 60));
        cxGridBasic->SetColumns({text(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                                 text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                                 money(QStringLiteral("FromBasic"), QStringLiteral("原基数")),
                                 money(QStringLiteral("InsureBasic"), QStringLiteral("新基数")),
                                 money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                                 money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                                 text(QStringLiteral("StateName"), QStringLiteral("状态"), 60)});
    }
    // Set last, after the state column has been added where it is wanted.
    cxGridChange->SetColumns(change);
    cxGridBK->SetColumns(bk);
}

// The views' typed cells are written when their row is left: before other
// rows replace them (another kind, another client) they are written as
// leaving the row does, all in one. False when that was refused (said once):
// the views keep their rows and the edits.
bool TfrmUnitMonthDZD::SettleShown() { return SettleGridEdits({cxGridCompare, cxGridPrs, cxGridManage}); }

// Refills the upper grids for the current client, month and kind. Without a client there is
// nothing to do and that counts as success; false means that typed cells could not be written, and
// then no query has been replaced.
bool TfrmUnitMonthDZD::openViews()
{
    const QString unit = edtUnitID->text();
    if (unit.isEmpty())
        return true;
    const QString month = edtTheMonth->text().trimmed();
    const QString k = InsureType();
    // what was typed and not yet written goes first
    if (!SettleShown())
        return false;
    if (m_query) {
        // The fee rows are read first, because they decide whether their own grid may be edited.
        openSql(ADOQueryManage, dzd::ManageFeeSql(unit, month));
        // One submitted row is enough to lock the whole grid. EnsureRow is asked for row after row
        // until it says no, so rows not fetched yet are looked at too; with two rows the loop ends
        // at r = 2.
        bool posted = false;
        for (int r = 0; ADOQueryManage->EnsureRow(r); ++r)
            posted = posted || ADOQueryManage->Value(r, QStringLiteral("boolSubmit")).toString() == QLatin1String("1");
        // a posted month keeps the amounts it booked
        describeManageFee(cxGridManage, !posted);
    }
    // The comparison is built on the wage list of this client and month, which is looked up first
    // and passed in with the kind.
    openSql(ADOQueryCompare, dzd::ComparisonSql(dzd::WageListOf(unit, month), k));
    openSql(ADOQueryPrs, dzd::MonthPrsSql(unit, month, k));
    openSql(ADOQueryBK, dzd::BackPaySql(unit, month, k, m_query));
    openSql(ADOQueryChange, dzd::PrsChangeSql(unit, month, k, m_query));
    if (!m_query)
        openSql(ADOQueryBasic, dzd::ChangeBasicSql(unit, month, k));
    return true;
}

// Reads the same client and month at three levels: client, sub-unit and person. No kind is
// involved, so switching the kind above does not have to repeat it; building the month does.
void TfrmUnitMonthDZD::openStatement()
{
    const QString unit = edtUnitID->text();
    const QString month = edtTheMonth->text().trimmed();
    openSql(ADOQueryUnit, dzd::StatementSql(dzd::Level::Client, unit, month));
    openSql(ADOQuerySubUnit, dzd::StatementSql(dzd::Level::SubUnit, unit, month));
    openSql(ADOQueryDetail, dzd::StatementSql(dzd::Level::Person, unit, month));
}

void TfrmUnitMonthDZD::rad_A01Click()
{
    const QStringList& kinds = InsureKinds();
    // Comes before the kind changes, while the columns and edit targets still belong to the rows
    // that were typed into.
    if (!SettleShown()) {
        // a reason typed under a kind stays that kind's: so does the choice
        const QString shown = InsureType();
        // Qt has already checked the clicked button, so the button of the kind still shown is
        // checked again. This does not emit clicked, so the method is not entered a second time.
        for (int i = 0; i < kindRadios.size(); ++i)
            if (kinds.value(i) == shown)
                kindRadios.at(i)->setChecked(true);
        return;
    }
    for (int i = 0; i < kindRadios.size(); ++i)
        if (kindRadios.at(i)->isChecked())
            edtInsureType->setText(kinds.at(i));
    // The columns and targets are switched before the new rows are read, so the rows arrive in
    // grids that already fit their kind.
    setKindColumns();
    openViews();
}

void TfrmUnitMonthDZD::chkA01Click()
{
    // Applies every box to the three statement grids, not only the one clicked, so the result
    // depends on the boxes alone. Clearing the second box, with tag 4, hides band 4, the one of
    // A02, in each of them.
    for (QCheckBox* box : kindBoxes) {
        const int band = box->property("tag").toInt();
        for (TDataGrid* g : {cxGridUnit, cxGridDetail, cxGridSubUnit})
            SetBandVisible(g, band, box->isChecked());
    }
}

void TfrmUnitMonthDZD::bbCreateClick()
{
    if (edtUnitID->text().isEmpty()) {
        unitMonthDzdInfo(QStringLiteral("请先选择单位名称！"));
        return;
    }
    const QString bad = dzd::MonthError(edtTheMonth->text());
    if (!bad.isEmpty()) {
        unitMonthDzdInfo(bad);
        return;
    }
    // Asks only when the statement already has rows, as building again replaces work that was
    // done; a first build starts without a question. Any answer but yes leaves everything as it
    // is.
    if (ADOQueryUnit->Active() && !ADOQueryUnit->IsEmpty() &&
        MsgBox(QStringLiteral("本单位当前月保险人员数据已经调入，是否重新调入？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // the reasons typed so far are kept before the check columns are refilled
    if (!SettleShown())
        return;
    // The outcome's message is shown whether the build succeeded or not, and the grids are read
    // again in either case. The message comes last, so the user reads it with the current rows on
    // screen.
    const dzd::Outcome out = dzd::Build(edtUnitID->text(), edtTheMonth->text());
    openStatement();
    // Called as if the checked kind had been clicked, which sets the columns and reads the upper
    // views again.
    rad_A01Click();
    unitMonthDzdInfo(out.message);
}

void TfrmUnitMonthDZD::bbComputerClick()
{
    // The guard is created only in the editing window, so the test also covers the query window.
    // Saving goes through the guard's writer, which accepts nothing but the reason.
    if (m_compareGuard)
        m_compareGuard->Save();
}

void TfrmUnitMonthDZD::printStatement(bool subUnit, bool design)
{
    TQueryDataSet* ds = subUnit ? ADOQuerySubUnit : ADOQueryUnit;
    // The sub-unit statement has a report layout of its own, found under the caption with 二级单位
    // added. Design and print must build the same name, or a changed layout would not be the one
    // printed.
    const QString name = Caption() + (subUnit ? QStringLiteral("二级单位") : QString());
    TGridReport& g = GridReport();
    // Designing needs an open dataset for its fields, but neither rows nor a month. The layout is
    // loaded and tied to the data before the designer opens, and the file is stored under the same
    // name once it returns.
    if (design) {
        if (!ds->Active())
            return;
        g.Load(name);
        g.SetDataSet(ds);
        g.DesignReport(this);
        SaveReportFile(name, QStringLiteral(".RLS"));
        return;
    }
    if (edtTheMonth->text().trimmed().isEmpty()) {
        unitMonthDzdInfo(QStringLiteral("请填写月份！"));
        edtTheMonth->setFocus();
        return;
    }
    if (!ds->Active())
        return;
    if (ds->IsEmpty()) {
        unitMonthDzdInfo(QStringLiteral("没有查询结果，不能打印！"));
        return;
    }
    // The layout is loaded before the variables are set, because HasVariable asks the layout now
    // loaded.
    g.Load(name);
    g.SetDataSet(ds);
    QList<QPair<QString, QString>> vars{{QStringLiteral("UnitName"), edtunitname->text()},
                                        {QStringLiteral("TheMonth"), edtTheMonth->text().trimmed()},
                                        {QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString())}};
    const QStringList& kinds = InsureKinds();
    // The names of the kinds are numbered from 1, so the first kind fills InsureType1 and the
    // sixth InsureType6.
    for (int i = 0; i < kinds.size(); ++i)
        vars << qMakePair(QStringLiteral("InsureType%1").arg(i + 1), GetInsureName(kinds.at(i)));
    // A layout need not use every variable; those it does not have are skipped.
    for (const auto& v : vars)
        if (g.HasVariable(v.first))
            g.SetTextVariable(v.first, v.second);
    g.ShowReport(this);
}

// The four menu items cover the two flags: the first chooses the sub-unit statement over the
// client's, the second the designer over printing.
void TfrmUnitMonthDZD::dxBarButton8Click() { printStatement(false, false); }
void TfrmUnitMonthDZD::dxBarButton15Click() { printStatement(true, false); }
void TfrmUnitMonthDZD::dxBarButton9Click() { printStatement(false, true); }
void TfrmUnitMonthDZD::dxBarButton10Click() { printStatement(true, true); }
