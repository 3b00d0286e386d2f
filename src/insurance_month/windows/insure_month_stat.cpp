/*
 * Keeps one month's insurance figures per client in an editable grid, for the kind of insurance
 * held in a hidden edit. A caller sets that edit and then runs InitInsureType, which picks the
 * kind's table, fills the filter lists and makes the first load. From then on the filters, the
 * search button and initialising lead to LoadMonthStat, which turns the conditions into one
 * statement for ADOQuery, while totals, locking and import rerun that statement through
 * requeryKeepingRow. The current row's lock decides whether the grid takes typing and how the lock
 * button stands. Typed figures that the grid still holds are settled before a step that reads,
 * replaces or locks the rows.
 */
#include "insurance_month/windows/insure_month_stat.h"

#include "forms/grid/grid_enter.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "insurance_month/logic/month_list.h"
#include "insurance_month/logic/month_stat.h"
#include "insurance_month/windows/insure_month_fee_import.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace monthstat;

namespace {


using gridcol::col;
using gridcol::money;

// Works on its own copy of the column, so a column built by money or col can be passed straight in
// and returned as one the user may type into.
TGridColumn typed(TGridColumn c)
{
    c.edit = TGridColumn::Typed;
    return c;
}
TGridColumn moneyIn(const char* field, const char* caption, bool visible = true)
{
    return typed(money(QLatin1String(field), QString::fromUtf8(caption), visible));
}
TGridColumn countIn(const char* field, const char* caption, bool visible = true)
{
    return typed(col(QLatin1String(field), QString::fromUtf8(caption), TGridColumn::Number, 60, visible));
}

// Columns made by moneyIn or countIn take typed figures; those made by plain col or money are for
// display, among them FeeTotal and DiffFee. A field's name here is also its name in the footer
// summaries and in the lookup of Fixed, so it has to change in all of them together.
std::vector<TGridColumn> statColumns()
{
    TGridColumn fixed = moneyIn("Fixed", "大病保险", false);
    TGridColumn total = money(QStringLiteral("FeeTotal"), QStringLiteral("费用合计"));
    return {col(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
            col(QStringLiteral("UnitName"), QStringLiteral("单位名称"), TGridColumn::Text, 180),
            col(QStringLiteral("chargeby"), QStringLiteral("专员")),
            // the code 初始化 fills
            col(QStringLiteral("UnitInsureCode"), QStringLiteral("保险号")),
            col(QStringLiteral("TheInsureMonth"), QStringLiteral("保险月份")),
            moneyIn("WageUnitFee", "工资单位费用", false),
            moneyIn("WagePrsFee", "工资个人费用", false),
            moneyIn("WageUBKFee", "工资单位补扣", false),
            moneyIn("WagePBKFee", "工资个人补扣", false),
            moneyIn("CaiWUPBKFee", "直接缴财务", false),
            countIn("WagePrsCount", "工资保险人数", false),
            moneyIn("WageFeeTotal", "工资费用合计", false),
            moneyIn("UnitPay", "单位缴费"),
            moneyIn("PrsPay", "个人缴费"),
            moneyIn("UBKFee", "单位补缴", false),
            moneyIn("PBKFee", "个人补缴", false),
            countIn("PrsCount", "人数", false),
            fixed,
            total,
            money(QStringLiteral("DiffFee"), QStringLiteral("差额"), false),
            countIn("FirstPrsCount", "期初人数"),
            countIn("NewPrsCount", "新增"),
            countIn("ReNewPrsCount", "恢复"),
            countIn("DelPrsCount", "减少"),
            countIn("EndPrsCount", "期末人数")};
}

// Money sums carry 2 and head counts 0 as their last value; the entry on UnitName counts rows
// instead of adding up figures.
std::vector<TGridSummary> statSummaries()
{
    std::vector<TGridSummary> s{{QStringLiteral("UnitName"), TGridSummary::Count, 0}};
    for (const char* f : {"PrsPay", "UBKFee", "PBKFee", "FeeTotal", "DiffFee"})
        s.push_back({QLatin1String(f), TGridSummary::Sum, 2});
    for (const char* f : {"PrsCount", "FirstPrsCount", "NewPrsCount", "ReNewPrsCount", "DelPrsCount", "EndPrsCount"})
        s.push_back({QLatin1String(f), TGridSummary::Sum, 0});
    return s;
}

}  // namespace

TfrmInsureMonthStat::TfrmInsureMonthStat(QWidget* parent) : TfrmListForm(parent)
{
    setWindowTitle(QStringLiteral("养老保险月费用录入"));
    // Holds the kind as text that InsureType reads back. It exists from construction, so a caller
    // can set the kind before the filter panel is built.
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);
}

void TfrmInsureMonthStat::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = Caption();
    d.columns = statColumns();
    d.summaries = statSummaries();
    d.show = {QStringLiteral("bbAll"), QStringLiteral("bbAdd"), QStringLiteral("bbDetaled"), QStringLiteral("bbSave"),
              QStringLiteral("bbSearch")};
    d.hide = {QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbSetCol")};
    d.actions = {{QStringLiteral("dxBarLargeButton1"), QStringLiteral("初始化"), [this] { dxBarLargeButton1Click(); }}};
    // Showing the window must not open the list by itself: the statement depends on the kind and
    // the filters, and LoadMonthStat builds it.
    d.openOnShow = false;
    Describe(d);
    // the footer counts the clients under their names
    cxGrid->SetSummaries(statSummaries());
    EnterMovesToNextCell(cxGrid->View());
    // The base form's buttons are given other jobs here: bbAllClick locks and unlocks, bbAddClick
    // imports and bbDetaledClick computes totals. The lock button is checkable because its pressed
    // state shows the current row's lock.
    bbAll->setText(QStringLiteral("锁定"));
    bbAll->setCheckable(true);
    bbAdd->setText(QStringLiteral("导入"));
    bbDetaled->setText(QStringLiteral("计算合计"));
    dxBarLargeButton1 = ToolItem(QStringLiteral("dxBarLargeButton1"));

    using F = TQuickFilter;
    auto* panel = new TFilterPanel(
        QStringLiteral("pnlCondition"),
        {{.name = QStringLiteral("edtTheMonth"), .caption = QStringLiteral("自然月份："), .kind = F::Month,
          .hint = QStringLiteral("（YYYYMM）")},
         {.name = QStringLiteral("cmbPrs"), .caption = QStringLiteral("保险专员："), .kind = F::List, .editable = true},
         {.name = QStringLiteral("edtdeptname"), .caption = QStringLiteral("选择部门："), .kind = F::Unit, .readOnly = true,
          .idName = QStringLiteral("edtdeptid"), .buttonName = QStringLiteral("edtdeptnameButton"),
          .onButton = [this] { edtdeptnamePropertiesButtonClick(); }},
         {.name = QStringLiteral("CustomType"), .caption = QStringLiteral("客户类型："), .kind = F::Radios,
          .items = {QStringLiteral("全部"), CustomTypeDispatch, CustomTypeAgency},
          .names = {QStringLiteral("rad_All"), QStringLiteral("rad_1"), QStringLiteral("rad_2")}},
         {.name = QStringLiteral("cmbChargeBy"), .caption = QStringLiteral("专员："), .kind = F::List, .editable = true,
          .labelName = QStringLiteral("lblChargeBy")}},
        Panel1);
    // The cast is unchecked, so Panel1 must keep a vertical box layout; index 0 puts the filters
    // above whatever else the panel holds.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, panel);
    edtTheMonth = panel->Editor<QLineEdit>(QStringLiteral("edtTheMonth"));
    cmbPrs = panel->Editor<QComboBox>(QStringLiteral("cmbPrs"));
    edtdeptname = panel->Editor<QLineEdit>(QStringLiteral("edtdeptname"));
    edtdeptid = panel->IdEditor(QStringLiteral("edtdeptname"));
    edtdeptnameButton = panel->Button(QStringLiteral("edtdeptname"));
    rad_All = findChild<QRadioButton*>(QStringLiteral("rad_All"));
    rad_1 = findChild<QRadioButton*>(QStringLiteral("rad_1"));
    rad_2 = findChild<QRadioButton*>(QStringLiteral("rad_2"));
    lblChargeBy = panel->Label(QStringLiteral("cmbChargeBy"));
    cmbChargeBy = panel->Editor<QComboBox>(QStringLiteral("cmbChargeBy"));

    // Loading waits for the sixth character: 20240 does nothing, 202405 loads. Without the length
    // test, each key typed on the way would bring up the bad-month message.
    connect(edtTheMonth, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.size() == 6)
            LoadMonthStat();
    });
    // These lists are editable, so the signal comes with each change of the text, and also when
    // code clears or fills them. InitInsureType raises m_loading for that reason.
    for (QComboBox* c : {cmbPrs, cmbChargeBy})
        connect(c, &QComboBox::currentTextChanged, this, [this] { LoadMonthStat(); });
    // clicked comes from the user's choice alone. With toggled, one choice would load twice, once
    // for the button going off and once for the one going on.
    for (QRadioButton* rb : {rad_All, rad_1, rad_2})
        connect(rb, &QRadioButton::clicked, this, [this] { LoadMonthStat(); });
    // Both signals are needed: a reopened list can leave the current row number as it was while
    // the row behind it, and its lock, is another.
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { ADOQueryAfterScroll(); });
    connect(ADOQuery, &TQueryDataSet::opened, this, [this] { ADOQueryAfterScroll(); });
    // typed figures are written by the row's key while the row is not locked
    // (a refusal is shown by the grid once its write is over, as a hint; a
    // row locked meanwhile is told once and let go), into the kind they were
    // typed under: the grid's context
    cxGrid->SetRefusalBox(kHint, MB_ICONINFORMATION);
    cxGrid->SetAnswerRowWriter([this](const QString& key, const QHash<QString, QString>& fields, QString* reason) {
        return WriteRow(cxGrid->EditContext(), key, fields, reason);
    });
}

void TfrmInsureMonthStat::FormShow()
{
    // the base's show sets the bare statement of the table: the list is
    // built again from the conditions
    TfrmListForm::FormShow();
    // The table name is empty until InitInsureType has run for a known kind, so a window shown
    // earlier loads nothing and shows no message.
    if (!FTableName.isEmpty() && IsMonthStr(month()))
        LoadMonthStat();
}

QString TfrmInsureMonthStat::InsureType() const { return edtInsureType->text(); }
// The month edit is created in FormCreate; before that the month reads as empty.
QString TfrmInsureMonthStat::month() const { return edtTheMonth ? edtTheMonth->text().trimmed() : QString(); }

void TfrmInsureMonthStat::info(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }

// Run after the kind's edit has been set, and again for each change of kind. A kind without a
// table returns at once and leaves the window as it was.
void TfrmInsureMonthStat::InitInsureType()
{
    const QString k = InsureType();
    if (StatTable(k).isEmpty())
        return;
    // what was typed belongs to the kind shown: settled before the window
    // takes another; refused, the window stays on the kind it shows
    const QString shown = cxGrid->EditContext();
    if (!cxGrid->SetEditContext(k)) {
        // The caller has already changed the kind's edit and perhaps the title, so both go back to
        // what the last completed run showed.
        edtInsureType->setText(shown);
        setWindowTitle(m_shownTitle);
        return;
    }
    // Clearing and filling the lists and setting the month all emit the signals that load. The
    // flag makes LoadMonthStat return at once until everything is in place, so a single load
    // follows at the end.
    m_loading = true;
    const int fixed = cxGrid->ColumnByField(QStringLiteral("Fixed"));
    cxGrid->SetColumnVisible(fixed, false);
    const QString other = GetInsurePrsOther(k);
    if (IsInsureOther(k))
        cxGrid->SetColumnVisible(fixed, true);
    // the caption of the kind's extra item
    std::vector<TGridColumn> columns;
    // The columns are copied out, changed and set again as a whole. Only the Fixed column gets the
    // kind's own caption, and an empty name leaves its caption alone.
    for (int c = 0; c < cxGrid->ColumnCount(); ++c) {
        TGridColumn column = cxGrid->Column(c);
        if (c == fixed && !other.isEmpty())
            column.caption = other;
        columns.push_back(column);
    }
    cxGrid->SetColumns(columns);
    FTableName = StatTable(k);
    FKeyField = QStringLiteral("ID");
    FReportName = Caption();
    // Typed figures must go to the same table and key as the list; the import is handed these two
    // fields as well.
    cxGrid->SetEditTarget(FTableName, FKeyField);
    cmbPrs->clear();
    // The blank entry comes first and so becomes the current one: a new kind starts with no
    // officer chosen.
    cmbPrs->addItem(QString());
    cmbPrs->addItems(GetInsureChargeByList(k));
    cmbChargeBy->clear();
    cmbChargeBy->addItem(QString());
    cmbChargeBy->addItems(GetChargeByList());
    edtTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    if (auto* panel = findChild<TFilterPanel*>(QStringLiteral("pnlCondition")))
        panel->SetShown(QStringLiteral("cmbChargeBy"), OperatorInfo.IfAdmin == QLatin1String("1"));
    m_loading = false;
    // Kept for a later refused change of kind, which puts this title back.
    m_shownTitle = windowTitle();
    // Called explicitly because the signals were held off above, and because setting the month to
    // the value it already had would emit none.
    LoadMonthStat();
}

// Reads every condition afresh from the controls, so callers change a control and then call this.
// It does nothing while InitInsureType is filling the controls or when the kind has no table.
void TfrmInsureMonthStat::LoadMonthStat()
{
    if (m_loading || StatTable(InsureType()).isEmpty())
        return;
    if (!IsMonthStr(month())) {
        // the list keeps what it showed
        info(monthlist::BadMonthMessage());
        return;
    }
    ListFilter f;
    f.kind = InsureType();
    f.month = month();
    f.insureChargeBy = cmbPrs->currentText().trimmed();
    f.deptId = edtdeptid->text().trimmed();
    f.chargeBy = cmbChargeBy->currentText();
    if (rad_1->isChecked())
        f.customType = CustomTypeDispatch;
    else if (rad_2->isChecked())
        f.customType = CustomTypeAgency;
    SqlParams params;
    const QString sql = ListSql(f, &params);
    // Opening the new statement replaces the rows that typed figures belong to. If they cannot be
    // settled, the old list stays, although the filters already show the new choice.
    if (!cxGrid->SettleEdits())
        return;
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

void TfrmInsureMonthStat::bbSearchClick() { LoadMonthStat(); }

// An unopened or empty list counts as unlocked. With no current row, the row number comes from
// CurrentOrFirst, and a negative one also means unlocked.
bool TfrmInsureMonthStat::currentLocked() const
{
    if (!ADOQuery->Active() || ADOQuery->rowCount() == 0)
        return false;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    return row >= 0 && ADOQuery->Value(row, QStringLiteral("locked")).toString() == QLatin1String("1");
}

// The lock shown follows the current row: a locked row is read-only.
void TfrmInsureMonthStat::ADOQueryAfterScroll()
{
    const bool locked = currentLocked();
    cxGridDBTableView->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                    QAbstractItemView::AnyKeyPressed);
    // The button is only being brought into line with the row; blocking its signals keeps this
    // from being taken for a request to lock or unlock.
    const QSignalBlocker block(bbAll);
    bbAll->setChecked(locked);
}

// Runs the same statement again and returns to the same row number, not the same key. If row 7 was
// current and 5 rows come back, the last one, row 4, is taken.
void TfrmInsureMonthStat::requeryKeepingRow()
{
    const int row = cxGrid->CurrentRow();
    if (!cxGrid->SettleEdits())
        return;
    if (ADOQuery->Active())
        ADOQuery->Requery();
    else
        LoadMonthStat();
    if (row >= 0 && !cxGrid->SetCurrentRow(row))
        cxGrid->SetCurrentRow(ADOQuery->rowCount() - 1);
    // The row number may not have changed, in which case the grid reports no move; the lock
    // display is therefore refreshed here directly.
    ADOQueryAfterScroll();
}

// The lock is checked before any question is asked. Answering no to overwriting does not cancel:
// Initialize still runs, with overwrite false.
void TfrmInsureMonthStat::dxBarLargeButton1Click()
{
    const QString k = InsureType(), m = month();
    if (StatTable(k).isEmpty())
        return;
    if (!IsMonthStr(m)) {
        info(monthlist::BadMonthMessage());
        return;
    }
    const MonthState state = StateOf(k, m);
    if (state.locked) {
        info(LockedInitMessage());
        return;
    }
    bool overwrite = false;
    if (state.exists)
        overwrite = MsgBox(QStringLiteral("已经存在本月数据，是否覆盖？"), kHint, MB_YESNO | MB_ICONQUESTION) == IDYES;
    // kept rows take their typed figures before the step; 覆盖 makes the
    // month's rows anew, and what was typed in the old ones goes with them
    if (!overwrite && !cxGrid->SettleEdits())
        return;
    QStringList remade;
    const Outcome out = Initialize(k, m, overwrite, &remade);
    // Initialize names the keys of the rows it made anew, and only their held figures are dropped,
    // and only once it has succeeded. This has to come before the reload, which would otherwise
    // try to settle them.
    if (out.ok && !remade.isEmpty())
        cxGrid->DiscardEdits(TDropReason::RowsRemade, remade);
    // The list is reloaded even after a failure, so the message appears over the rows as they now
    // stand.
    LoadMonthStat();
    if (!out.ok)
        info(out.message);
}

// 计算合计 of every row of the month, whatever the filters show.
void TfrmInsureMonthStat::bbDetaledClick()
{
    // the totals are computed from the stored figures: what is typed first
    if (!cxGrid->SettleEdits())
        return;
    const Outcome out = ComputeTotals(InsureType(), month());
    if (!out.ok) {
        info(out.message);
        return;
    }
    requeryKeepingRow();
}

// The button has already flipped when this runs, so checked means the user asks to lock. Each way
// out without a change must flip it back by hand.
void TfrmInsureMonthStat::bbAllClick()
{
    const QString k = InsureType(), m = month();
    if (bbAll->isChecked()) {
        if (MsgBox(QStringLiteral("锁定有不能再修改，确定锁定吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
            bbAll->setChecked(false);
            return;
        }
        // the typed figures are stored before the month is locked
        if (!cxGrid->SettleEdits()) {
            bbAll->setChecked(false);
            return;
        }
        const Outcome out = Lock(k, m);
        if (!out.ok)
            info(out.message);
        // Runs after a failed lock too: the reread row then sets the button to the lock actually
        // stored.
        requeryKeepingRow();
        return;
    }
    if (MsgBox(QStringLiteral("确定解锁吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
        bbAll->setChecked(true);
        return;
    }
    const Outcome out = Unlock(k, m);
    if (!out.ok) {
        info(out.message);
        // This path does not reread the list, so the button is restored here.
        bbAll->setChecked(true);
        return;
    }
    requeryKeepingRow();
}

// Needs an open list with rows, and judges the lock by the current row.
void TfrmInsureMonthStat::bbAddClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (currentLocked()) {
        info(LockedImportMessage());
        return;
    }
    if (cxGrid->HasHeldEdits() && !cxGrid->SaveEdits())
        return;
    auto* dialog = NewForm<TfrmInsureMonthFeeImport>(this);
    // The dialog gets the statement and parameters the list was opened with, so it has the same
    // filters to work from.
    dialog->SetTarget({FTableName, FKeyField, ADOQuery->SQL(), ADOQuery->Params()});
    ExecDialog(dialog);
    delete dialog;
    // The list is reread however the dialog was closed, as its result is not looked at.
    requeryKeepingRow();
}

void TfrmInsureMonthStat::edtdeptnamePropertiesButtonClick()
{
    auto* picker = NewForm<TfrmSelectDept>(this);
    if (ExecDialog(picker) == QDialog::Accepted && !picker->edtDeptID->text().isEmpty() &&
        !picker->edtDeptName->text().isEmpty()) {
        edtdeptid->setText(picker->edtDeptID->text());
        edtdeptname->setText(picker->edtDeptName->text());
    } else {
        // Cancelling the picker, or choosing without an id or a name, clears the department; this
        // is how the user drops that filter.
        edtdeptid->clear();
        edtdeptname->clear();
    }
    delete picker;
    // Neither department edit is connected to a load, so the list is loaded here, once both hold
    // their new values.
    LoadMonthStat();
}
