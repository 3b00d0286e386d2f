/*
 * Lets the user undo the processing of a wage list: pick a client, pick one of its lists, look at
 * the rows behind it, then confirm the reversal. One window class serves three kinds of reversal,
 * and the kind fixed at construction decides titles, columns, tabs and which queries run. A click
 * on a client loads its lists and the first list's details; a click on a list loads only details.
 * The detail queries and the reversal take the list from the current row of the list grid, so that
 * row has to be set before either runs. Checking, question and reversal themselves are delegated
 * to listreverse, and a success reloads the lists and clears the details.
 */
#include "wages/windows/gz_no.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "wages/logic/post_desk.h"
#include "wages/windows/wage_window_parts.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using listreverse::Kind;
using gridcol::col;
using gridcol::money;
using gridcol::text;
using wagewin::openSql;

namespace {

// Builds the person grid for the two kinds that show persons. The fixed columns come first, then a
// group for each insurance kind in the order InsureKinds() gives, so a new kind there adds its
// columns here without an edit.
std::vector<TGridColumn> personColumns(bool backOffice)
{
    std::vector<TGridColumn> c{text(QStringLiteral("PrsName"), QStringLiteral("人员姓名")),
                               text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                               money(QStringLiteral("YFWage"), QStringLiteral("应发工资")),
                               money(QStringLiteral("SDS"), QStringLiteral("个人所得税")),
                               money(QStringLiteral("FactWage"), QStringLiteral("实发工资")),
                               money(QStringLiteral("ManageFee"), QStringLiteral("管理费"))};
    // The back-office view leaves out these four totals, and further down the employer's fee of
    // each kind as well.
    if (!backOffice)
        c.insert(c.end(), {money(QStringLiteral("UnitInsureFee"), QStringLiteral("单位保险合计")),
                           money(QStringLiteral("PrsInsureFee"), QStringLiteral("个人保险合计")),
                           money(QStringLiteral("pbk2"), QStringLiteral("本月扣补")),
                           money(QStringLiteral("GHFee"), QStringLiteral("工会费"))});
    // Field names are put together from the kind code, so the query must deliver fields spelled
    // the same way. For the code A01 the group is A01Basic, PrsA01Fee, UnitA01Fee (not in
    // back-office), UBKA01Fee, PBKA01Fee and A01Fixed.
    for (const QString& k : InsureKinds()) {
        const QString name = GetInsureName(k);
        c.push_back(money(k + QStringLiteral("Basic"), name + QStringLiteral("基数")));
        // Without the employer's column beside it the bare insurance name is enough; otherwise the
        // prefix tells the person's share from the employer's.
        c.push_back(money(QStringLiteral("Prs%1Fee").arg(k), backOffice ? name : QStringLiteral("个人") + name));
        if (!backOffice)
            c.push_back(money(QStringLiteral("Unit%1Fee").arg(k), QStringLiteral("单位") + name));
        c.push_back(money(QStringLiteral("UBK%1Fee").arg(k), name + QStringLiteral("单位补缴")));
        c.push_back(money(QStringLiteral("PBK%1Fee").arg(k), name + QStringLiteral("个人补缴")));
        // The Fixed column is added for each kind in both views; only its caption and the closing
        // flag differ. In back-office the flag is true for A01 alone, otherwise IsInsureOther
        // decides.
        if (backOffice)
            c.push_back(money(k + QStringLiteral("Fixed"), QStringLiteral("大病保险"), k == QLatin1String("A01")));
        else
            c.push_back(money(k + QStringLiteral("Fixed"), GetInsurePrsOther(k), IsInsureOther(k)));
    }
    return c;
}

// Builds the columns of the client's fee summary, used by the two kinds that have that tab.
std::vector<TGridColumn> feeRowColumns()
{
    std::vector<TGridColumn> c{text(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), 120),
                               text(QStringLiteral("WageMonth"), QStringLiteral("工资月份")),
                               text(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                               money(QStringLiteral("MonthFee1"), QStringLiteral("费用合计")),
                               money(QStringLiteral("ManageFee"), QStringLiteral("管理费")),
                               col(QStringLiteral("PrsCount"), QStringLiteral("人数"), TGridColumn::Number, 50),
                               money(QStringLiteral("YFWage"), QStringLiteral("应发工资")),
                               money(QStringLiteral("FactWage"), QStringLiteral("实发工资")),
                               col(QStringLiteral("boolJZ"), QStringLiteral("是否记帐"), TGridColumn::Check, 60),
                               col(QStringLiteral("boolDZ"), QStringLiteral("是否到帐"), TGridColumn::Check, 60)};
    for (const QString& k : InsureKinds())
        c.push_back(money(QStringLiteral("Unit%1Fee").arg(k), GetInsureName(k)));
    // A second loop rather than one shared loop keeps the current fees together and puts the back
    // payments after them.
    for (const QString& k : InsureKinds())
        c.push_back(money(QStringLiteral("UBK%1Fee").arg(k), GetInsureName(k) + QStringLiteral("补缴")));
    return c;
}

}  // namespace

// The three public windows differ only in the kind they hand to the shared constructor; all other
// variation follows from m_kind.
TfrmGZNO::TfrmGZNO(QWidget* parent) : TfrmGZNO(listreverse::Kind::Posting, parent) {}
TfrmGZNO_BX::TfrmGZNO_BX(QWidget* parent) : TfrmGZNO(listreverse::Kind::BackOffice, parent) {}
TfrmGZCWNO::TfrmGZCWNO(QWidget* parent) : TfrmGZNO(listreverse::Kind::Settlement, parent) {}

// Builds the widgets and wires the signals but runs no query; the client list is first filled in
// FormCreate. For Settlement neither grdUnit nor ADOQueryunit is created, so code that uses them
// has to branch on the kind first.
TfrmGZNO::TfrmGZNO(listreverse::Kind kind, QWidget* parent) : TfrmBaseForm(parent), m_kind(kind)
{
    setWindowTitle(kind == Kind::Posting      ? QStringLiteral("费用反审核")
                   : kind == Kind::BackOffice ? QStringLiteral("保险反记账")
                                              : QStringLiteral("财务结算反记账"));
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    barjizh = AddToolItem(dxBarManager1, QStringLiteral("barjizh"),
                          kind == Kind::Posting ? QStringLiteral("反审核(&Z)") : QStringLiteral("反记账(&Z)"), true,
                          [this] { barfanjizhClick(); });
    barClose = AddToolItem(dxBarManager1, QStringLiteral("barClose"), QStringLiteral("退出(&X)"), true, [this] { Close(); });
    // A hidden field that carries the mode text for ApplyTypeMode. Nothing is connected to it
    // here, so a changed text takes effect only when that method is called.
    edtType = NewNamed<QLineEdit>(QStringLiteral("edtType"), this);
    edtType->setVisible(false);

    auto* split = new QSplitter(Qt::Horizontal, this);
    FormLayout()->addWidget(split, 1);
    auto* left = new QWidget(split);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->addLayout(wagewin::unitFilterRow(left, &edtselectunitname, &Image1, QStringLiteral("查找")));
    cxGridUnit = NewNamed<TDataGrid>(QStringLiteral("cxGridUnit"), left);
    ADOQueryUnitList = new TQueryDataSet(cxGridUnit);
    cxGridUnit->SetDataSet(ADOQueryUnitList);
    cxGridUnit->SetColumns({text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                            text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200)});
    leftBox->addWidget(cxGridUnit, 1);

    auto* right = new QWidget(split);
    auto* rightBox = new QVBoxLayout(right);
    auto* unitForm = new QFormLayout;
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), right);
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"), right);
    edtUnitID->setReadOnly(true);
    edtunitname->setReadOnly(true);
    unitForm->addRow(QStringLiteral("单位编号："), edtUnitID);
    unitForm->addRow(QStringLiteral("单位名称："), edtunitname);
    rightBox->addLayout(unitForm);
    cxGridDBTableView3 = NewNamed<TDataGrid>(QStringLiteral("cxGridDBTableView3"), right);
    ADOQueryGZ = new TQueryDataSet(cxGridDBTableView3);
    cxGridDBTableView3->SetDataSet(ADOQueryGZ);
    // The month columns depend on the kind: Posting gets both WageMonth and TheMonth, BackOffice
    // only TheMonth, Settlement only WageMonth.
    std::vector<TGridColumn> lists;
    if (kind != Kind::BackOffice)
        lists.push_back(text(QStringLiteral("WageMonth"), QStringLiteral("工资月份")));
    if (kind != Kind::Settlement)
        lists.push_back(text(QStringLiteral("TheMonth"), QStringLiteral("自然月份")));
    lists.insert(lists.end(), {col(QStringLiteral("ByTime"), QStringLiteral("导入日期"), TGridColumn::Date),
                               text(QStringLiteral("boolBoon"), QStringLiteral("工资类型"), 80, kind != Kind::BackOffice),
                               col(QStringLiteral("boolJZ"), QStringLiteral("是否记账"), TGridColumn::Check, 60),
                               col(QStringLiteral("boolSendWage"), QStringLiteral("是否发放"), TGridColumn::Check, 60)});
    cxGridDBTableView3->SetColumns(lists);
    // The field holds a stored code; the grid shows the wording WageTypeText gives for it, while
    // the dataset keeps the code.
    cxGridDBTableView3->SetColumnText(QStringLiteral("boolBoon"),
                                      [](const QVariant& v) { return postdesk::WageTypeText(v.toString()); });
    // The cap on the height leaves the remaining space of the right pane to the detail tabs, which
    // are added with stretch 1.
    cxGridDBTableView3->setMaximumHeight(140);
    rightBox->addWidget(cxGridDBTableView3);

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), right);
    cxTableView = NewNamed<TDataGrid>(QStringLiteral("cxTableView"), cxPageControl1);
    ADOQueryliu = new TQueryDataSet(cxTableView);
    cxTableView->SetDataSet(ADOQueryliu);
    // Settlement shows the list's ledger entries on a single tab. The other kinds show persons on
    // the first tab and the fee summary on the second, with cxTableView and ADOQueryliu reused for
    // different rows.
    if (kind == Kind::Settlement) {
        cxTableView->SetColumns({col(QStringLiteral("FeeDate"), QStringLiteral("发生日期"), TGridColumn::Date),
                                 text(QStringLiteral("FeeRemark"), QStringLiteral("摘要"), 160),
                                 text(QStringLiteral("FeeMonth"), QStringLiteral("费用月份")),
                                 text(QStringLiteral("FeePrs"), QStringLiteral("缴费人员")),
                                 money(QStringLiteral("FeeIn"), QStringLiteral("借方（收费）")),
                                 money(QStringLiteral("FeeOut"), QStringLiteral("贷方（上缴）")),
                                 money(QStringLiteral("FeeBalance"), QStringLiteral("余额")),
                                 text(QStringLiteral("ByPrsName"), QStringLiteral("操作员")),
                                 col(QStringLiteral("ByTime"), QStringLiteral("操作日期"), TGridColumn::Date)});
        // Receipts and payments are summed and the entries counted; FeeBalance is left without a
        // total.
        cxTableView->SetSummaries({{QStringLiteral("FeeRemark"), TGridSummary::Count, 0},
                                   {QStringLiteral("FeeIn"), TGridSummary::Sum, 2},
                                   {QStringLiteral("FeeOut"), TGridSummary::Sum, 2}});
        cxPageControl1->addTab(cxTableView, QStringLiteral("实收实付"));
    } else {
        cxTableView->SetColumns(personColumns(kind == Kind::BackOffice));
        cxTableView->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count, 0},
                                   {QStringLiteral("YFWage"), TGridSummary::Sum, 2},
                                   {QStringLiteral("FactWage"), TGridSummary::Sum, 2}});
        cxPageControl1->addTab(cxTableView, kind == Kind::BackOffice ? QStringLiteral("保险及费用") : QStringLiteral("人员工资"));
        grdUnit = NewNamed<TDataGrid>(QStringLiteral("grdUnit"), cxPageControl1);
        ADOQueryunit = new TQueryDataSet(grdUnit);
        grdUnit->SetDataSet(ADOQueryunit);
        grdUnit->SetColumns(feeRowColumns());
        cxPageControl1->addTab(grdUnit, QStringLiteral("单位费用汇总"));
    }
    rightBox->addWidget(cxPageControl1, 1);
    split->setStretchFactor(1, 3);

    // The client list is queried again at each change of the filter text, and the button repeats
    // the same query on demand.
    connect(edtselectunitname, &QLineEdit::textChanged, this, &TfrmGZNO::LoadUnitList);
    connect(Image1, &QToolButton::clicked, this, &TfrmGZNO::LoadUnitList);
    connect(cxGridUnit->View(), &QTableView::clicked, this, [this](const QModelIndex& i) { cxGridUnitCellClick(i.row()); });
    connect(cxGridDBTableView3->View(), &QTableView::clicked, this,
            [this](const QModelIndex& i) { cxGridListCellClick(i.row()); });
}

// The base class's creation step runs before the first query fills the client list.
void TfrmGZNO::FormCreate()
{
    TfrmBaseForm::FormCreate();
    LoadUnitList();
}

// Shows or hides the back-payment columns, for Posting only. An empty edtType shows them, "GZ" or
// "BX" hides them, and any other text leaves the columns as they are.
void TfrmGZNO::ApplyTypeMode()
{
    if (m_kind != Kind::Posting)
        return;
    const QString mode = edtType->text();
    const bool show = mode.isEmpty();
    if (!show && mode != QLatin1String("GZ") && mode != QLatin1String("BX"))
        return;
    wagewin::showBackPayColumns({cxTableView, grdUnit}, show);
}

void TfrmGZNO::LoadUnitList() { openSql(ADOQueryUnitList, listreverse::UnitListSql(m_kind, edtselectunitname->text())); }

// Replaces only the rows of the list grid. The caller still has to choose a current row and load
// its details, as cxGridUnitCellClick does.
void TfrmGZNO::LoadWageLists(const QString& unitId) { openSql(ADOQueryGZ, listreverse::WageListsSql(m_kind, unitId)); }

// Takes the key from the dataset row behind the grid's current row; WageListID is not among the
// displayed columns.
QString TfrmGZNO::currentListId() const
{
    return wagewin::currentValue(ADOQueryGZ, cxGridDBTableView3, QStringLiteral("WageListID"));
}

// The list id is read once, so both detail grids are filled for the same list.
void TfrmGZNO::LoadWageListDetail()
{
    const QString w = currentListId();
    if (m_kind == Kind::Settlement) {
        openSql(ADOQueryliu, listreverse::EntriesSql(w));
        return;
    }
    openSql(ADOQueryliu, listreverse::PersonsSql(m_kind, w));
    openSql(ADOQueryunit, listreverse::FeeRowsSql(w));
}

// Clears the detail grids by opening queries instead of closing the datasets.
void TfrmGZNO::emptyDetails()
{
    if (m_kind == Kind::Settlement) {
        openSql(ADOQueryliu, listreverse::EntriesSql(QString()));
        return;
    }
    // The condition 1=2 is never true, so the query yields the table's columns and no rows.
    openSql(ADOQueryliu, {QStringLiteral("select * from B_MonthWage where 1=2"), {}});
    openSql(ADOQueryunit, {QStringLiteral("select * from B_MonthUnitFee where 1=2"), {}});
}

// When takeUnitRow returns false the lists and details stay untouched. Otherwise the order
// matters: load the lists, make the first row current, then load the details, because the detail
// load asks for the current row.
void TfrmGZNO::cxGridUnitCellClick(int row)
{
    if (!wagewin::takeUnitRow(ADOQueryUnitList, row, edtUnitID, edtunitname))
        return;
    LoadWageLists(edtUnitID->text());
    cxGridDBTableView3->SetCurrentRow(0);
    LoadWageListDetail();
}

// The clicked row is made current first, since LoadWageListDetail finds its list through the
// current row and not through an argument.
void TfrmGZNO::cxGridListCellClick(int row)
{
    cxGridDBTableView3->SetCurrentRow(row);
    LoadWageListDetail();
}

// Runs check, question and reversal in that order; a refusal or any answer but Yes ends it before
// Reverse is called.
void TfrmGZNO::barfanjizhClick()
{
    const QString w = currentListId();
    // True only for Settlement with at least one entry loaded in the detail grid. For the other
    // kinds ADOQueryliu holds persons, so its rows must not count as entries. Active() is tested
    // before IsEmpty() so that an unopened dataset counts as having none.
    const bool entries = m_kind == Kind::Settlement && ADOQueryliu->Active() && !ADOQueryliu->IsEmpty();
    const listreverse::Refusal refusal = listreverse::CheckReversal(m_kind, edtUnitID->text(), w, entries);
    // An empty message means the reversal may go ahead. With a message, the title picks the icon:
    // "警告" gives the exclamation mark, any other title the information sign.
    if (!refusal.message.isEmpty()) {
        MsgBox(refusal.message, refusal.title,
               MB_OK | (refusal.title == QStringLiteral("警告") ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
        return;
    }
    if (MsgBox(listreverse::Question(m_kind), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const listreverse::Outcome out = listreverse::Reverse(m_kind, edtUnitID->text(), w);
    // The outcome is reported on success and on failure alike; after a failure the grids keep what
    // they show.
    MsgBox(out.message, out.title, MB_OK | MB_ICONINFORMATION);
    if (!out.ok)
        return;
    // The reversal may have changed the lists, so they are read again. The details are emptied
    // rather than reloaded, because they belong to the list just reversed; a click on a list fills
    // them again.
    ADOQueryGZ->Requery();
    emptyDetails();
}
