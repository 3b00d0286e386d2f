/*
 * Runs four query windows over the clients' fees, which share one pattern: a page of conditions, a
 * query made from them, and a result grid. TClientFeeConditions holds the client, department and
 * specialist rows; TClientFeeSearch puts it on the second tab and adds the month ranges. On a
 * search the window checks the months, copies the editors into a conditions struct and passes it
 * to openResult with the function that writes the SQL. The client fee sort window adds a second
 * grid, filled when a result row is clicked.
 */
#include "accounts/windows/client_fee_queries.h"

#include "accounts/logic/client_fee_queries.h"
#include "accounts/windows/account_widgets.h"
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "foundation/schema_text.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace gridcol;

namespace {


// A kind without a name in the lookup shows its code, so a radio button or column heading is not
// left blank.
QString kindName(const QString& kind)
{
    const QString n = GetInsureName(kind).trimmed();
    return n.isEmpty() ? kind : n;
}

// Year and month without a separator: July 2025 gives "202507".
QString thisMonth() { return QDate::currentDate().toString(QStringLiteral("yyyyMM")); }

// The search reads the choice by its index, 0 for 全部, 1 for 是 and 2 for 否, so the order of the
// items is part of the meaning. The box has no parent yet; the row it is added to gives it one.
QComboBox* tri(const QString& name)
{
    auto* c = NewNamed<QComboBox>(name);
    c->addItems({QStringLiteral("全部"), QStringLiteral("是"), QStringLiteral("否")});
    return c;
}

// Makes one button per insurance kind in the order of InsureKinds, because checkedKind later turns
// a button's position back into a kind. The list must hold at least one kind, as the first button
// is checked at the start.
QList<QRadioButton*> kindRadioRow(TClientFeeConditions* c)
{
    QList<QRadioButton*> radios;
    auto* box = new QWidget(c);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    for (const QString& k : InsureKinds()) {
        auto* r = NewNamed<QRadioButton>(QStringLiteral("rad_") + k, kindName(k), box);
        h->addWidget(r);
        radios << r;
    }
    h->addStretch();
    radios.first()->setChecked(true);
    c->addRow(QStringLiteral("保险类型："), box);
    return radios;
}

// Position i among the buttons stands for entry i of InsureKinds, so the list must keep the order
// it had when the row was built.
QString checkedKind(const QList<QRadioButton*>& radios)
{
    for (int i = 0; i < radios.size(); ++i)
        if (radios.at(i)->isChecked())
            return InsureKinds().at(i);
    // Reached when no button is checked.
    return QStringLiteral("A01");
}

// The month ranges as typed: false (and the message) when one is no month.
bool monthsOk(std::initializer_list<std::pair<clientfee::MonthRange, QString>> ranges)
{
    // The ranges are checked in the order given and the first bad one ends the check, so the user
    // sees one message at a time.
    for (const auto& r : ranges) {
        const QString why = clientfee::MonthRangeError(r.first, r.second);
        if (!why.isEmpty()) {
            MsgBox(why, kHint, MB_OK | MB_ICONINFORMATION);
            return false;
        }
    }
    return true;
}

// The picked clients, the specialist, the department and, where the query
// has it, 所属 into its conditions.
template <class Conditions>
void takeShared(const TClientFeeConditions* from, Conditions* c)
{
    // The ids come from the hidden editor, so a client name typed without picking has no effect
    // here. The department likewise goes by its hidden code.
    c->unitIds = from->UnitIds();
    c->chargeBy = from->cmbChargeBy->currentText();
    c->deptId = from->edtdeptid->text();
    // Decided at compile time by whether the conditions struct has the member. The combo box is
    // created only when the window asked for the 所属 row, so a window without that row must use a
    // struct without the member.
    if constexpr (requires(Conditions& x) { x.unitSource; })
        c->unitSource = from->edtUnitSource->currentText();
}

// The query the conditions make, on the result page.
template <class Conditions>
void openResult(TfrmSearchForm* w, QString (*sqlOf)(const Conditions&, SqlParams*), const Conditions& c)
{
    // The SQL and its parameters are written by the same call and belong together; they are handed
    // to the dataset as a pair.
    SqlParams params;
    const QString sql = sqlOf(c, &params);
    w->ADOQuery->SetSQL(sql, params);
    w->ADOQuery->Open();
    w->cxPageControl1->setCurrentIndex(1);
}

// The count goes under countField without decimals and the sums get two. It passes the whole list
// to the grid in one call, so everything to be shown has to be in that call.
void addSums(TDataGrid* grid, const QStringList& fields, const QString& countField)
{
    std::vector<TGridSummary> s{{countField, TGridSummary::Count, 0}};
    for (const QString& f : fields)
        s.push_back({f, TGridSummary::Sum, 2});
    grid->SetSummaries(s);
}

}  // namespace

// ---- shared conditions ----

TClientFeeConditions::TClientFeeConditions(QWidget* parent, bool unitSource, bool keepDeptOnCancel, const QString& deptCaption,
                                           const QString& chargeCaption)
    : QWidget(parent)
{
    grid = new QGridLayout(this);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitName->setMinimumWidth(300);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"));
    // Holds the picked clients' ids joined by "/", as UnitIds expects. It stays hidden when RowOf
    // moves it into the row.
    edtUnitID->hide();
    auto* pickUnits = NewButton(QStringLiteral("btnSelectUnit"), QStringLiteral("选择"), this);
    addRow(QStringLiteral("单位名称："), RowOf(this, {edtUnitName, pickUnits, edtUnitID}));
    edtdeptname = NewNamed<QLineEdit>(QStringLiteral("edtdeptname"));
    edtdeptid = NewNamed<QLineEdit>(QStringLiteral("edtdeptid"));
    edtdeptid->hide();
    auto* pickDept = NewButton(QStringLiteral("btnSelectDept"), QStringLiteral("选择"), this);
    addRow(deptCaption, RowOf(this, {edtdeptname, pickDept, edtdeptid}));
    if (unitSource) {
        edtUnitSource = NewNamed<QComboBox>(QStringLiteral("edtUnitSource"), this);
        // The blank entry comes first and so is the selected one until the user chooses.
        edtUnitSource->addItem(QString());
        edtUnitSource->addItems(GetDictValues(QStringLiteral("单位所属")));
        addRow(QStringLiteral("所属："), edtUnitSource);
    }
    cmbChargeBy = NewNamed<QComboBox>(QStringLiteral("cmbChargeBy"), this);
    // Editable, so a name that is not in the list can be typed; the search takes the current text,
    // not the index.
    cmbChargeBy->setEditable(true);
    cmbChargeBy->addItem(QString());
    cmbChargeBy->addItems(GetChargeByList());
    addRow(chargeCaption, cmbChargeBy);

    connect(pickUnits, &QPushButton::clicked, this, [this] { PickUnits(window(), edtUnitID, edtUnitName); });
    // textEdited fires for typing but not for setText, so text filled in by the program does not
    // run this. Emptying the name drops the ids with it; otherwise the search would still be
    // limited to clients no longer seen on the page.
    connect(edtUnitName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            edtUnitID->clear();
    });
    // The same rule for the department: the hidden code must not outlive its visible name.
    connect(edtdeptname, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            edtdeptid->clear();
    });
    // There are three outcomes. Accepted with both code and name replaces the department; accepted
    // with either one empty leaves the earlier choice; cancelled clears it, unless the window
    // asked to keep it. The code and name are set or cleared as a pair, and the texts are copied
    // before the dialog is destroyed.
    connect(pickDept, &QPushButton::clicked, this, [this, keepDeptOnCancel] {
        std::unique_ptr<TfrmSelectDept> dlg(NewForm<TfrmSelectDept>(window()));
        if (ExecDialog(dlg.get()) == QDialog::Accepted) {
            if (!dlg->edtDeptID->text().isEmpty() && !dlg->edtDeptName->text().isEmpty()) {
                edtdeptid->setText(dlg->edtDeptID->text());
                edtdeptname->setText(dlg->edtDeptName->text());
            }
        } else if (!keepDeptOnCancel) {
            edtdeptid->clear();
            edtdeptname->clear();
        }
    });
}

// nextRow runs on across the constructor and the windows, so rows appear in the order of the
// calls. The constructor uses four rows with 所属 and three without, and a window's own first row
// comes right below them.
void TClientFeeConditions::addRow(const QString& caption, QWidget* w)
{
    grid->addWidget(new QLabel(caption, this), nextRow, 0);
    grid->addWidget(w, nextRow, 1, Qt::AlignLeft);
    ++nextRow;
}

void TClientFeeConditions::addRange(const QString& caption, QWidget* from, QWidget* to, const QString& between)
{
    // The label is made without a parent; RowOf moves it into the row's box together with both
    // editors.
    addRow(caption, RowOf(this, {from, new QLabel(between), to}));
}

// "12//15/" gives 12 and 15, and an empty editor gives an empty list. Without skipping empty
// parts, an empty editor would give one empty id and look like a picked client.
QStringList TClientFeeConditions::UnitIds() const { return edtUnitID->text().split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// ---- the window base ----

TClientFeeSearch::TClientFeeSearch(QWidget* parent, const QString& caption, bool unitSource, bool keepDeptOnCancel,
                                   const QString& deptCaption, const QString& chargeCaption)
    : TfrmSearchForm(parent)
{
    SetCaption(caption);
    // nothing stands above the pages: the empty strip would take the room
    // of the conditions' last rows on a laptop's screen
    Panel2->hide();
    auto* page = new QVBoxLayout(cxTabSheet2);
    conditions = new TClientFeeConditions(cxTabSheet2, unitSource, keepDeptOnCancel, deptCaption, chargeCaption);
    page->addWidget(conditions);
    // The stretch takes the spare height, so the conditions stay together at the top of the page.
    page->addStretch();
}

// Optional for a derived window. It creates the four editors that takeMonthRanges reads, so a
// window that uses takeMonthRanges must call this in its constructor. The place of the call also
// decides where the two rows stand.
void TClientFeeSearch::addMonthRanges(const QString& between)
{
    edtwagemonth = NewNamed<QLineEdit>(QStringLiteral("edtwagemonth"));
    edtwagemonth1 = NewNamed<QLineEdit>(QStringLiteral("edtwagemonth1"));
    conditions->addRange(QStringLiteral("工资月份："), edtwagemonth, edtwagemonth1, between);
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"));
    edtTheMonth1 = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth1"));
    conditions->addRange(QStringLiteral("自然月份："), edtTheMonth, edtTheMonth1, between);
}

// Both ranges are written before they are checked, so they hold the typed text even when the
// result is false; the caller must then stop. The wage months are checked first.
bool TClientFeeSearch::takeMonthRanges(clientfee::MonthRange* wage, clientfee::MonthRange* natural) const
{
    *wage = {edtwagemonth->text(), edtwagemonth1->text()};
    *natural = {edtTheMonth->text(), edtTheMonth1->text()};
    return monthsOk({{*wage, QStringLiteral("工资月份")}, {*natural, QStringLiteral("自然月份")}});
}

void TClientFeeSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    // The change query does not call addMonthRanges and has no such editor, hence the test. Where
    // there is one, each showing of the window sets both ends of the natural months to the current
    // month and leaves the wage months alone.
    if (edtTheMonth) {
        edtTheMonth->setText(thisMonth());
        edtTheMonth1->setText(thisMonth());
    }
}

// Exports the main result grid; the person grid of the client fee sort window is not part of it.
void TClientFeeSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

// ---- 单位费用查询 ----

TfrmUnitFeeSearch::TfrmUnitFeeSearch(QWidget* parent) : TClientFeeSearch(parent, QStringLiteral("单位费用查询"), true, false)
{
    TClientFeeConditions* c = conditions;
    addMonthRanges();
    rbPart = NewNamed<QRadioButton>(QStringLiteral("rbPart"), QStringLiteral("分项查看"));
    rbAll = NewNamed<QRadioButton>(QStringLiteral("rbAll"), QStringLiteral("全部"));
    // Radio buttons exclude each other among siblings. RowOf gives each row a box of its own, so
    // choosing a wage type below does not clear the choice made here.
    c->addRow(QString(), RowOf(c, {rbPart, rbAll}));
    rbAllBoon = NewNamed<QRadioButton>(QStringLiteral("rbAllBoon"), QStringLiteral("全部"));
    rad_0 = NewNamed<QRadioButton>(QStringLiteral("rad_0"), QStringLiteral("普通工资"));
    rad_1 = NewNamed<QRadioButton>(QStringLiteral("rad_1"), QStringLiteral("奖金"));
    rad_2 = NewNamed<QRadioButton>(QStringLiteral("rad_2"), QStringLiteral("现金工资"));
    rbAllBoon->setChecked(true);
    c->addRow(QStringLiteral("工资类型："), RowOf(c, {rbAllBoon, rad_0, rad_1, rad_2}));
    cmbSubmit = tri(QStringLiteral("cmbSubmit"));
    cmbJZ = tri(QStringLiteral("cmbJZ"));
    cmbSendWage = tri(QStringLiteral("cmbSendWage"));
    c->addRow(QStringLiteral("是否提交："), cmbSubmit);
    c->addRow(QStringLiteral("是否记帐："), cmbJZ);
    c->addRow(QStringLiteral("是否发放："), cmbSendWage);
    rad_All = NewNamed<QRadioButton>(QStringLiteral("rad_All"), QStringLiteral("全部"));
    cxRadioButton1 = NewNamed<QRadioButton>(QStringLiteral("cxRadioButton1"), QStringLiteral("劳务派遣"));
    cxRadioButton2 = NewNamed<QRadioButton>(QStringLiteral("cxRadioButton2"), QStringLiteral("人事代理"));
    rad_All->setChecked(true);
    c->addRow(QStringLiteral("客户类型："), RowOf(c, {rad_All, cxRadioButton1, cxRadioButton2}));
    // the radio rows are groups of their own
    edtDzDate = NewDateEdit(QStringLiteral("edtDzDate"));
    edtDzDate1 = NewDateEdit(QStringLiteral("edtDzDate1"));
    c->addRange(QStringLiteral("到帐日期："), edtDzDate, edtDzDate1);
    edtJZDate = NewDateEdit(QStringLiteral("edtJZDate"));
    edtJZDate1 = NewDateEdit(QStringLiteral("edtJZDate1"));
    c->addRange(QStringLiteral("记账日期："), edtJZDate, edtJZDate1);
    edtDevelopDate = NewDateEdit(QStringLiteral("edtDevelopDate"));
    edtDevelopDate1 = NewDateEdit(QStringLiteral("edtDevelopDate1"));
    c->addRange(QStringLiteral("开发时间："), edtDevelopDate, edtDevelopDate1);
    edtDeveLopPrs = NewNamed<QLineEdit>(QStringLiteral("edtDeveLopPrs"));
    c->addRow(QStringLiteral("开发人员："), edtDeveLopPrs);
    edtDevelopDept = NewNamed<QComboBox>(QStringLiteral("edtDevelopDept"));
    edtDevelopDept->setEditable(true);
    edtDevelopDept->addItem(QString());
    edtDevelopDept->addItems(GetDictValues(QStringLiteral("客户开发部门")));
    c->addRow(QStringLiteral("开发部门："), edtDevelopDept);

    std::vector<TGridColumn> cols{text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                                  text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
                                  text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70),
                                  money(QStringLiteral("monthfee1"), QStringLiteral("费用合计")),
                                  money(QStringLiteral("ManageFee"), QStringLiteral("管理费")),
                                  text(QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70),
                                  money(QStringLiteral("tieshui"), QStringLiteral("贴税")),
                                  col(QStringLiteral("PrsCount"), QStringLiteral("人数"), TGridColumn::Number, 60),
                                  money(QStringLiteral("CompoYLJ"), QStringLiteral("工伤预留金")),
                                  money(QStringLiteral("YFWage"), QStringLiteral("应发工资"))};
    QStringList sums{QStringLiteral("monthfee1"), QStringLiteral("ManageFee"), QStringLiteral("tieshui"), QStringLiteral("PrsCount"),
                     QStringLiteral("CompoYLJ"), QStringLiteral("YFWage")};
    // Column and sum are added in the same pass, so each kind's fee also gets a total. Kind "A01"
    // becomes the field UnitA01Fee, which the query has to return under that name.
    for (const QString& k : InsureKinds()) {
        cols.push_back(money(QStringLiteral("Unit%1Fee").arg(k), kindName(k)));
        sums << QStringLiteral("Unit%1Fee").arg(k);
    }
    cols.push_back(money(QStringLiteral("FactWage"), QStringLiteral("实发工资")));
    sums << QStringLiteral("FactWage");
    // Two loops rather than one keep the three benefit fees side by side, Other1Fee to Other3Fee,
    // followed by their three tax columns.
    for (int i = 1; i <= 3; ++i) {
        cols.push_back(money(QStringLiteral("Other%1Fee").arg(i), QStringLiteral("福利费%1").arg(i)));
        sums << QStringLiteral("Other%1Fee").arg(i);
    }
    for (int i = 1; i <= 3; ++i) {
        cols.push_back(money(QStringLiteral("Other%1TieShuiFee").arg(i), QStringLiteral("福利费%1贴税").arg(i)));
        sums << QStringLiteral("Other%1TieShuiFee").arg(i);
    }
    cols.push_back(money(QStringLiteral("UnitGBTotalFee"), QStringLiteral("单位工本合计")));
    sums << QStringLiteral("UnitGBTotalFee");
    // The back payment columns come last and are not added to the sums.
    for (const QString& k : InsureKinds())
        cols.push_back(money(QStringLiteral("UBK%1Fee").arg(k), kindName(k) + QStringLiteral("补缴"), false));
    cxGrid->SetColumns(cols);
    addSums(cxGrid, sums, QStringLiteral("UnitID"));
}

void TfrmUnitFeeSearch::bbSearchClick()
{
    clientfee::UnitFeeConditions c;
    // A bad month ends the search before anything is queried; the message has been shown by then.
    if (!takeMonthRanges(&c.wageMonths, &c.theMonths))
        return;
    takeShared(conditions, &c);
    c.jzDates = {DateOf(edtJZDate), DateOf(edtJZDate1)};
    c.dzDates = {DateOf(edtDzDate), DateOf(edtDzDate1)};
    c.developDates = {DateOf(edtDevelopDate), DateOf(edtDevelopDate1)};
    // Only rbPart is read, so having neither button checked counts the same as 全部.
    c.partView = rbPart->isChecked();
    // 0 is a wage type of its own (普通工资), so -1 has to stand for all types. With 奖金 checked the
    // result is 1.
    c.boonType = rad_0->isChecked() ? 0 : rad_1->isChecked() ? 1 : rad_2->isChecked() ? 2 : -1;
    // The three indexes carry the meaning set in tri: choosing 否 passes 2.
    c.submitted = cmbSubmit->currentIndex();
    c.posted = cmbJZ->currentIndex();
    c.paidOut = cmbSendWage->currentIndex();
    // Here 0 is free to mean all clients, 1 is 劳务派遣 and 2 is 人事代理.
    c.customType = cxRadioButton1->isChecked() ? 1 : cxRadioButton2->isChecked() ? 2 : 0;
    c.developPrs = edtDeveLopPrs->text();
    c.developDept = edtDevelopDept->currentText();
    openResult(this, clientfee::UnitFeeSql, c);
}

// ---- 单位保险费用统计 ----

TfrmUnitInsureSearch::TfrmUnitInsureSearch(QWidget* parent) : TClientFeeSearch(parent, QStringLiteral("单位保险费用统计"), true, true)
{
    TClientFeeConditions* c = conditions;
    kindRadios = kindRadioRow(c);
    edtunitInsurecode = NewNamed<QLineEdit>(QStringLiteral("edtunitInsurecode"));
    c->addRow(QStringLiteral("单位编号："), edtunitInsurecode);
    addMonthRanges(QStringLiteral("—"));
    // a typed name is a pattern: it no longer stands for the picked clients
    connect(c->edtUnitName, &QLineEdit::textEdited, c->edtUnitID, &QLineEdit::clear);
    // clicked comes from the user and not from setChecked, so the window keeps its general caption
    // until a kind is chosen. The button is already checked when the signal arrives, so Kind gives
    // the new kind.
    for (QRadioButton* r : kindRadios)
        connect(r, &QRadioButton::clicked, this,
                [this] { SetCaption(QStringLiteral("单位%1费用统计").arg(kindName(Kind()))); });
    cxGrid->SetColumns({text(QStringLiteral("UnitName"), QStringLiteral("单位"), 180),
                        text(QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70),
                        text(QStringLiteral("PayMonth"), QStringLiteral("工资月份"), 70),
                        text(QStringLiteral("InOutMemo"), QStringLiteral("收/付"), 50),
                        text(QStringLiteral("FeeName"), QStringLiteral("费用说明"), 220),
                        money(QStringLiteral("FTotalPay"), QStringLiteral("合计缴费")),
                        money(QStringLiteral("UnitPay"), QStringLiteral("单位缴费")),
                        money(QStringLiteral("PrsPay"), QStringLiteral("个人缴费")),
                        text(QStringLiteral("ByOprName"), QStringLiteral("操作员")),
                        col(QStringLiteral("ByTime"), QStringLiteral("操作日期"), TGridColumn::Date, 90)});
    addSums(cxGrid, {QStringLiteral("FTotalPay"), QStringLiteral("UnitPay"), QStringLiteral("PrsPay")}, QStringLiteral("UnitName"));
}

QString TfrmUnitInsureSearch::Kind() const { return checkedKind(kindRadios); }

void TfrmUnitInsureSearch::bbSearchClick()
{
    clientfee::InsureConditions c;
    if (!takeMonthRanges(&c.payMonths, &c.theMonths))
        return;
    c.kind = Kind();
    takeShared(conditions, &c);
    // Picked clients take precedence over the text. Since typing clears the ids, a name edited
    // after a pick arrives here as the pattern, while an untouched pick goes by its ids alone.
    if (c.unitIds.isEmpty())
        c.typedName = conditions->edtUnitName->text();
    c.unitInsureCode = edtunitInsurecode->text();
    openResult(this, clientfee::InsureLedgerSql, c);
}

// ---- 单位保险费用查询 ----

TfrmUnitFeeSortSearch::TfrmUnitFeeSortSearch(QWidget* parent) : TClientFeeSearch(parent, QStringLiteral("单位保险费用查询"), true, false)
{
    kindRadios = kindRadioRow(conditions);
    addMonthRanges();

    cxGrid->SetColumns({text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70),
                        money(QStringLiteral("TotalFee"), QStringLiteral("费用合计")),
                        money(QStringLiteral("UnitFee"), QStringLiteral("单位费用")),
                        text(QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70),
                        money(QStringLiteral("PrsFee"), QStringLiteral("个人费用")),
                        text(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), 120),
                        text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
                        text(QStringLiteral("FeeRemark"), QStringLiteral("费用说明"), 140),
                        money(QStringLiteral("UBKFee"), QStringLiteral("单位扣项"), false),
                        money(QStringLiteral("PBKFee"), QStringLiteral("个人扣项"), false)});
    addSums(cxGrid, {QStringLiteral("TotalFee"), QStringLiteral("UnitFee"), QStringLiteral("PrsFee")}, QStringLiteral("WageMonth"));
    // the persons of the row clicked
    auto* split = new QSplitter(Qt::Vertical, cxTabSheet1);
    // The inherited grid is taken out of the tab's layout and put into the splitter above the
    // person grid; the splitter then takes its place in the tab. The order of the addWidget calls
    // decides which grid is on top.
    cxTabSheet1->layout()->removeWidget(cxGrid);
    split->addWidget(cxGrid);
    cxGridPrs = NewNamed<TDataGrid>(QStringLiteral("cxGridPrs"), split);
    // A dataset of its own, so loading persons does not disturb the rows of the main result. The
    // grid is its parent and deletes it.
    ADOQueryPrs = new TQueryDataSet(cxGridPrs);
    cxGridPrs->SetDataSet(ADOQueryPrs);
    split->addWidget(cxGridPrs);
    cxTabSheet1->layout()->addWidget(split);
    cxGridPrs->SetColumns({text(QStringLiteral("PrsName"), QStringLiteral("人员姓名")),
                           text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                           text(QStringLiteral("AccountCode"), QStringLiteral("银行卡号"), 140),
                           text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70, false),
                           money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                           money(QStringLiteral("InsureBasic"), QStringLiteral("基数")),
                           text(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                           money(QStringLiteral("InsureFixed"), QStringLiteral("大病保险")),
                           gridcol::rate(QStringLiteral("UnitRate"), QStringLiteral("单位比例(%)"), 70),
                           money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                           gridcol::rate(QStringLiteral("PrsRate"), QStringLiteral("个人比例(%)"), 70),
                           money(QStringLiteral("InsureABS"), QStringLiteral("绝对数")),
                           money(QStringLiteral("UBKFee"), QStringLiteral("单位扣补"), false),
                           money(QStringLiteral("PBKFee"), QStringLiteral("个人扣补"), false)});
    // The bands refer to the columns by field name and cover each column set above, so a column
    // that is renamed or added there has to be followed up here.
    cxGridPrs->SetBands({{QStringLiteral("基本信息"), {QStringLiteral("PrsName"), QStringLiteral("PrsCode"), QStringLiteral("AccountCode"),
                                                       QStringLiteral("WageMonth")}},
                         {QStringLiteral("保险信息及费用"),
                          {QStringLiteral("PrsFee"), QStringLiteral("InsureBasic"), QStringLiteral("InsureSubType"),
                           QStringLiteral("InsureFixed"), QStringLiteral("UnitRate"), QStringLiteral("UnitFee"), QStringLiteral("PrsRate"),
                           QStringLiteral("InsureABS"), QStringLiteral("UBKFee"), QStringLiteral("PBKFee")}}});
    addSums(cxGridPrs, {QStringLiteral("PrsFee"), QStringLiteral("UnitFee")}, QStringLiteral("PrsName"));
    // Goes through the view's own signal, and only the row matters: a click on any cell of it
    // loads the same persons.
    connect(cxGrid->View(), &QTableView::clicked, this, [this](const QModelIndex& i) { cxGridCellClick(i.row()); });
}

QString TfrmUnitFeeSortSearch::Kind() const { return checkedKind(kindRadios); }

void TfrmUnitFeeSortSearch::bbSearchClick()
{
    clientfee::InsureConditions c;
    if (!takeMonthRanges(&c.payMonths, &c.theMonths))
        return;
    c.kind = Kind();
    takeShared(conditions, &c);
    openResult(this, clientfee::FeeSortSql, c);
    // A new result makes the persons of an earlier click stale. This query takes the place of
    // theirs until a row is clicked.
    ADOQueryPrs->SetSQL(clientfee::FeeSortNoPersonsSql());
    ADOQueryPrs->Open();
}

void TfrmUnitFeeSortSearch::cxGridCellClick(int row)
{
    // The row must exist, the query must be open and the dataset must confirm the row before its
    // values are read; otherwise the click is ignored and the person grid keeps its content.
    if (row < 0 || !ADOQuery->Active() || !ADOQuery->EnsureRow(row))
        return;
    SqlParams params;
    // The wage list and the subordinate unit together pick the persons. WageListID has no column
    // in the grid, but the main query must return it for this lookup.
    const QString sql =
        clientfee::FeeSortPersonsSql(Kind(), ADOQuery->Value(row, QStringLiteral("WageListID")).toString(),
                                     ADOQuery->Value(row, QStringLiteral("SubUnitName")).toString(), &params);
    ADOQueryPrs->SetSQL(sql, params);
    ADOQueryPrs->Open();
}

// ---- 单位增减变化查询 ----

TfrmUnitChangeSearch::TfrmUnitChangeSearch(QWidget* parent)
    : TClientFeeSearch(parent, QStringLiteral("单位增减变化查询"), false, false, QStringLiteral("所属部门："), QStringLiteral("操作人员："))
{
    TClientFeeConditions* c = conditions;
    // The shared box already holds a blank entry and the specialists. In this window its caption
    // is 操作人员, so the operator codes are added behind them, and the choice still travels in
    // chargeBy.
    c->cmbChargeBy->addItems(TOperator::GetOperatorCodes());
    cmbChangeType = NewNamed<QComboBox>(QStringLiteral("cmbChangeType"));
    cmbChangeType->addItems({QString(), QStringLiteral("增加"), QStringLiteral("减少")});
    c->addRow(QStringLiteral("变化类型："), cmbChangeType);
    edtMonth1 = NewNamed<QLineEdit>(QStringLiteral("edtMonth1"));
    edtMonth2 = NewNamed<QLineEdit>(QStringLiteral("edtMonth2"));
    // These editors are separate from those of addMonthRanges, so FormShow does not fill them and
    // both ends start empty.
    c->addRange(QStringLiteral("自然月份："), edtMonth1, edtMonth2);
    rad_All = NewNamed<QRadioButton>(QStringLiteral("rad_All"), QStringLiteral("全部"));
    rad_1 = NewNamed<QRadioButton>(QStringLiteral("rad_1"), QStringLiteral("劳务派遣"));
    rad_2 = NewNamed<QRadioButton>(QStringLiteral("rad_2"), QStringLiteral("人力资源外包"));
    rad_All->setChecked(true);
    c->addRow(QStringLiteral("客户类型："), RowOf(c, {rad_All, rad_1, rad_2}));
    edtByDate1 = NewDateEdit(QStringLiteral("edtByDate1"));
    edtByDate2 = NewDateEdit(QStringLiteral("edtByDate2"));
    c->addRange(QStringLiteral("登记时间："), edtByDate1, edtByDate2);
    cxGrid->SetColumns({text(QStringLiteral("TheMonth"), QStringLiteral("月份"), 70),
                        text(QStringLiteral("Dept_Name"), QStringLiteral("所属部门"), 120),
                        text(QStringLiteral("CustomType"), QStringLiteral("客户类型")),
                        text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                        text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
                        text(QStringLiteral("ChangeType"), QStringLiteral("变化类型"), 60),
                        col(QStringLiteral("ByDate"), QStringLiteral("操作时间"), TGridColumn::Date, 90),
                        text(QStringLiteral("ByOprName"), QStringLiteral("操作人"))});
    // The rows are change entries without amounts, so there is a count and no sum.
    cxGrid->SetSummaries({{QStringLiteral("TheMonth"), TGridSummary::Count, 0}});
}

void TfrmUnitChangeSearch::bbSearchClick()
{
    clientfee::ChangeConditions c;
    c.months = {edtMonth1->text(), edtMonth2->text()};
    // Uses monthsOk directly, since takeMonthRanges would read editors this window does not
    // create.
    if (!monthsOk({{c.months, QStringLiteral("自然月份")}}))
        return;
    takeShared(conditions, &c);
    // The same coding as in the client fee query, but 2 stands for 人力资源外包 in this window.
    c.customType = rad_1->isChecked() ? 1 : rad_2->isChecked() ? 2 : 0;
    // The text itself is passed on, 增加, 减少 or empty, so changing an item's wording changes the
    // condition too.
    c.changeType = cmbChangeType->currentText();
    c.byDates = {DateOf(edtByDate1), DateOf(edtByDate2)};
    openResult(this, clientfee::ChangeSql, c);
}
