/*
 * Runs a window where a clerk picks a client and month and works on that client's monthly
 * management fee rows, or, in its reversal form, undoes posted ones. One class serves both forms,
 * and m_reversal selects the buttons, the queries and the final action. LoadUnitList fills the
 * client list and clears the fee grid, OpenClient then fills the grid through openFeeRows, and the
 * button handlers work on those rows. The monthfee functions supply the SQL and do the generating,
 * computing, posting and reversing. Fees typed in the grid are held until saved, so they must be
 * settled or written before the rows are reloaded.
 */
#include "accounts/windows/unit_month_fee.h"

#include "accounts/logic/unit_month_fee.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/step_failure.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

using gridcol::col;
using gridcol::money;
using gridcol::text;

namespace {


void unitMonthFeeInfo(const QString& t) { MsgBox(t, kHint, MB_OK | MB_ICONINFORMATION); }

// Takes the SQL and its parameters from the same fragment, so a query is not opened with the
// parameters of the one before it.
void unitMonthFeeOpenSql(TQueryDataSet* ds, const SqlFragment& f)
{
    ds->SetSQL(f.sql, f.params);
    ds->Open();
}

}  // namespace

TfrmUnitMonthFee::TfrmUnitMonthFee(QWidget* parent) : TfrmUnitMonthFee(false, parent) {}

TfrmUnitMonthFeeNo::TfrmUnitMonthFeeNo(QWidget* parent) : TfrmUnitMonthFee(true, parent) {}

// Both public constructors delegate here, and the flag they pass decides the window's form for its
// whole life.
TfrmUnitMonthFee::TfrmUnitMonthFee(bool reversal, QWidget* parent) : TfrmUnitMonthWindow(parent), m_reversal(reversal)
{
    setWindowTitle(reversal ? QStringLiteral("单位月管理费反记账") : QStringLiteral("单位月管理费计算"));
    // The generate, save and compute buttons exist only in the posting form. Both forms share
    // barsubmit and barsubmitClick, which branches on m_reversal.
    if (!reversal) {
        bbCreate = AddToolItem(dxBarManager1, QStringLiteral("bbCreate"), QStringLiteral("生成(&I)"), true, [this] { bbCreateClick(); });
        bbSave = AddToolItem(dxBarManager1, QStringLiteral("bbSave"), QStringLiteral("保存(S)"), true, [this] { bbSaveClick(); });
        bbComputer = AddToolItem(dxBarManager1, QStringLiteral("bbComputer"), QStringLiteral("计算(&C)"), true,
                                 [this] { bbComputerClick(); });
        bbExport = AddToolItem(dxBarManager1, QStringLiteral("bbExport"), QStringLiteral("导出Excel"), true, [this] { bbExportClick(); });
        barsubmit = AddToolItem(dxBarManager1, QStringLiteral("barsubmit"), QStringLiteral("记账(U)"), true, [this] { barsubmitClick(); });
    } else {
        barsubmit = AddToolItem(dxBarManager1, QStringLiteral("barsubmit"), QStringLiteral("反记账(U)"), true,
                                [this] { barsubmitClick(); });
        bbExport = AddToolItem(dxBarManager1, QStringLiteral("bbExport"), QStringLiteral("导出Excel"), true, [this] { bbExportClick(); });
    }
    QSplitter* split = AddClientList([this, reversal](QWidget* left, QVBoxLayout* leftBox) {
        // The reversal form leaves here without the five radio buttons, so code that touches them
        // must first know that m_reversal is false.
        if (reversal)
            return;
        auto* upper = new QHBoxLayout;
        rad_Yes = NewNamed<QRadioButton>(QStringLiteral("rad_Yes"), QStringLiteral("已生成"), left);
        rad_No = NewNamed<QRadioButton>(QStringLiteral("rad_No"), QStringLiteral("未生成"), left);
        upper->addWidget(rad_Yes);
        upper->addWidget(rad_No);
        // Radio buttons exclude each other within one parent widget. Giving the submit choices
        // their own group box lets one of them stay checked alongside rad_Yes or rad_No.
        auto* group = new QGroupBox(left);
        auto* lower = new QHBoxLayout(group);
        rad_All = NewNamed<QRadioButton>(QStringLiteral("rad_All"), QStringLiteral("全部"), group);
        rad_YesSubmit = NewNamed<QRadioButton>(QStringLiteral("rad_YesSubmit"), QStringLiteral("已提交"), group);
        rad_NoSubmit = NewNamed<QRadioButton>(QStringLiteral("rad_NoSubmit"), QStringLiteral("未提交"), group);
        for (QRadioButton* b : {rad_All, rad_YesSubmit, rad_NoSubmit})
            lower->addWidget(b);
        rad_No->setChecked(true);
        rad_All->setChecked(true);
        leftBox->addLayout(upper);
        leftBox->addWidget(group);
        for (QRadioButton* b : {rad_Yes, rad_No, rad_All, rad_YesSubmit, rad_NoSubmit})
            connect(b, &QRadioButton::clicked, this, &TfrmUnitMonthFee::radioClick);
        // The submit choices start disabled because rad_No is the initial choice;
        // enableSubmitRadios opens them once rad_Yes is checked.
        for (QRadioButton* b : {rad_All, rad_YesSubmit, rad_NoSubmit})
            b->setEnabled(false);
    });

    // A widget created with the splitter as parent is added to it as a pane, so no addWidget call
    // is needed.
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
    cxGridList = NewNamed<TDataGrid>(QStringLiteral("cxGridList"), right);
    ADOQueryList = new TQueryDataSet(cxGridList);
    cxGridList->SetDataSet(ADOQueryList);
    rightBox->addWidget(cxGridList, 1);
    // No client is chosen yet, so the grid starts with its columns in place but closed to typing.
    setEditable(false);
    split->setStretchFactor(1, 3);

    connect(edtselectunitname, &QLineEdit::textChanged, this, &TfrmUnitMonthFee::LoadUnitList);
    // The month reloads the list only at six characters: typing 20240 does nothing, and the sixth
    // digit of 202405 triggers the load. The name filter above reloads on every change.
    connect(edtTheMonth, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.size() == 6)
            LoadUnitList();
    });
}

// Rebuilds the whole column set, because typing is allowed or refused per column. Only the fee per
// person, the head count and the total ever switch to Typed; the rest stay as declared.
void TfrmUnitMonthFee::setEditable(bool on)
{
    // Takes the column by value and returns the changed copy, so it can wrap a column expression
    // inside the list below.
    const auto edit = [on](TGridColumn c) {
        c.edit = on ? TGridColumn::Typed : TGridColumn::ReadOnly;
        return c;
    };
    cxGridList->SetColumns({text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                            text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160),
                            text(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), 120),
                            text(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                            edit(money(QStringLiteral("ManageFee"), QStringLiteral("管理费/人"))),
                            edit(col(QStringLiteral("PrsCount"), QStringLiteral("本月人数"), TGridColumn::Number, 70)),
                            edit(money(QStringLiteral("TotalFee"), QStringLiteral("费用合计"))),
                            col(QStringLiteral("ByTime"), QStringLiteral("生成日期"), TGridColumn::Date),
                            text(QStringLiteral("ByOprName"), QStringLiteral("生成人员")),
                            col(QStringLiteral("boolSubmit"), QStringLiteral("是否提交"), TGridColumn::Check, 60)});
    cxGridList->SetSummaries({{QStringLiteral("UnitID"), TGridSummary::Count, 0},
                              {QStringLiteral("ManageFee"), TGridSummary::Sum, 2},
                              {QStringLiteral("PrsCount"), TGridSummary::Sum, 0},
                              {QStringLiteral("TotalFee"), TGridSummary::Sum, 2}});
    if (on) {
        // Edits go to B_UnitMonthFee by its ID column, and OnSave holds them in the grid until
        // SaveEdits or SettleEdits deals with them.
        cxGridList->SetEditTarget(QStringLiteral("B_UnitMonthFee"), QStringLiteral("ID"), TEditWrite::OnSave);
        // a row another clerk posted meanwhile is closed to the fees typed (told, let go)
        cxGridList->SetAnswerRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* reason) {
            return monthfee::WriteRow(key, fields, reason);
        });
    }
}

void TfrmUnitMonthFee::FormCreate()
{
    // Names TfrmBaseForm directly, so an override of FormCreate in TfrmUnitMonthWindow would not
    // run from here.
    TfrmBaseForm::FormCreate();
    // Setting a six-character month would fire the textChanged handler and load the list once
    // more, just before the explicit LoadUnitList below.
    edtTheMonth->blockSignals(true);
    edtTheMonth->setText(GetServerMonth());
    edtTheMonth->blockSignals(false);
    LoadUnitList();
}

void TfrmUnitMonthFee::radioClick()
{
    enableSubmitRadios();
    LoadUnitList();
}

void TfrmUnitMonthFee::enableSubmitRadios()
{
    const bool yes = rad_Yes->isChecked();
    for (QRadioButton* b : {rad_All, rad_YesSubmit, rad_NoSubmit})
        b->setEnabled(yes);
}

// Leaves the columns' editable state as the last setEditable call set it; openFeeRows decides it
// again for the next client.
void TfrmUnitMonthFee::emptyFeeRows()
{
    unitMonthFeeOpenSql(ADOQueryList, monthfee::EmptyRowsSql());
}

// Fees typed since the last 保存 are asked about before the rows change:
// 是 stores them, 否 drops them.
bool TfrmUnitMonthFee::SettleShown() { return cxGridList->SettleEdits(); }

// Runs on filter typing, on a radio click and at form creation. An empty month or a refused
// settlement returns early and leaves the shown list and fee rows in place.
void TfrmUnitMonthFee::LoadUnitList()
{
    const QString month = edtTheMonth->text().trimmed();
    if (month.isEmpty()) {
        unitMonthFeeInfo(QStringLiteral("请首先填写自然月份！"));
        return;
    }
    if (!SettleShown()) {
        // the fees stay with the rows shown; the choice the clerk made goes back
        if (!m_reversal) {
            // m_listed holds the choices behind the list now on screen. setChecked does not emit
            // clicked, so putting them back does not re-enter LoadUnitList through radioClick.
            rad_Yes->setChecked(m_listed.generated);
            rad_No->setChecked(!m_listed.generated);
            rad_All->setChecked(m_listed.submitted == int(monthfee::Submitted::All));
            rad_YesSubmit->setChecked(m_listed.submitted == int(monthfee::Submitted::Yes));
            rad_NoSubmit->setChecked(m_listed.submitted == int(monthfee::Submitted::No));
            enableSubmitRadios();
        }
        return;
    }
    if (m_reversal) {
        unitMonthFeeOpenSql(ADOQueryUnitList, monthfee::PostedListSql(edtselectunitname->text(), month));
    } else {
        // Disabling a radio does not uncheck it, so this can yield Yes or No even while rad_No is
        // selected and the submit group is greyed out.
        const monthfee::Submitted s = rad_YesSubmit->isChecked() ? monthfee::Submitted::Yes
                                      : rad_NoSubmit->isChecked() ? monthfee::Submitted::No
                                                                  : monthfee::Submitted::All;
        unitMonthFeeOpenSql(ADOQueryUnitList, monthfee::UnitListSql(edtselectunitname->text(), month,
                                                        rad_Yes->isChecked() ? monthfee::Generated::Yes : monthfee::Generated::No,
                                                        s));
        // Recorded only once the new list has been opened, so a refused change still finds the
        // earlier choices to go back to.
        m_listed.generated = rad_Yes->isChecked();
        m_listed.submitted = int(s);
    }
    // The chosen client belonged to the old list. With its number cleared, bbCreateClick refuses
    // until another client is picked.
    edtUnitID->clear();
    edtunitname->clear();
    emptyFeeRows();
}

// The client's fee rows. Every caller has settled what was typed in them
// first (计算 and 记账 write it, a client's click and 生成 ask).
void TfrmUnitMonthFee::openFeeRows()
{
    // The first row's boolSubmit decides for the whole grid: "1" there closes every row to typing.
    // An empty result stays editable in the posting form, while the reversal form is read-only
    // whatever the rows hold.
    unitMonthFeeOpenSql(ADOQueryList, monthfee::FeeRowsSql(edtUnitID->text(), edtTheMonth->text().trimmed(), m_reversal));
    bool editable = !m_reversal;
    if (editable && !ADOQueryList->IsEmpty() && ADOQueryList->Value(0, QStringLiteral("boolSubmit")).toString() == QLatin1String("1"))
        editable = false;
    setEditable(editable);
}

void TfrmUnitMonthFee::OpenClient() { openFeeRows(); }

// Returns false and leaves *row untouched when there are no rows. A negative current row, meaning
// none is selected, becomes row 0.
bool TfrmUnitMonthFee::currentRow(int* row)
{
    if (!ADOQueryList->Active() || ADOQueryList->IsEmpty())
        return false;
    *row = std::max(0, cxGridList->CurrentRow());
    return true;
}

void TfrmUnitMonthFee::bbCreateClick()
{
    if (edtUnitID->text().isEmpty()) {
        unitMonthFeeInfo(QStringLiteral("请先选择单位名称！"));
        return;
    }
    // 生成 makes the client's fee rows anew: fees typed in them are asked
    // about first (是 stores them, 否 drops them); refused, nothing is made
    if (!SettleShown())
        return;
    // Rows are reopened only on success, before the message box appears, so the clerk reads the
    // result with the new rows behind it. On failure the old rows stay.
    const monthfee::Outcome out = monthfee::Generate(edtUnitID->text(), edtTheMonth->text().trimmed());
    if (out.ok)
        openFeeRows();
    unitMonthFeeInfo(out.message);
}

void TfrmUnitMonthFee::bbSaveClick() { postEdits(); }

// The held edits written first; on failure the grid has said why and keeps them.
bool TfrmUnitMonthFee::postEdits() { return !cxGridList->HasHeldEdits() || cxGridList->SaveEdits(); }

void TfrmUnitMonthFee::bbComputerClick()
{
    int row = 0;
    if (!currentRow(&row))
        return;
    // Held fees are written before computing, because openFeeRows below reloads the grid. If the
    // write fails, nothing is computed and the edits remain.
    if (!postEdits())
        return;
    if (ADOQueryList->Value(row, QStringLiteral("boolSubmit")).toString() == QLatin1String("1")) {
        unitMonthFeeInfo(QStringLiteral("当前月份已经记账，不能继续！"));
        return;
    }
    // Client and month come from the row itself, since edtTheMonth can hold a half-typed month
    // without the list having been reloaded. Success is silent; the reopened rows show the result.
    const monthfee::Outcome out = monthfee::Compute(ADOQueryList->Value(row, QStringLiteral("UnitID")).toString(),
                                                    ADOQueryList->Value(row, QStringLiteral("TheMonth")).toString());
    if (!out.ok)
        unitMonthFeeInfo(out.message);
    openFeeRows();
}

void TfrmUnitMonthFee::bbExportClick() { ExportGrid(cxGridList); }

void TfrmUnitMonthFee::barsubmitClick()
{
    // With no rows, submitted is empty and hasRows is false. The reads of the row further down
    // need a real row, so both checks must refuse in that case.
    int row = 0;
    const bool hasRows = currentRow(&row);
    const QString submitted = hasRows ? ADOQueryList->Value(row, QStringLiteral("boolSubmit")).toString() : QString();
    const QString refusal = m_reversal ? monthfee::CheckReverse(edtUnitID->text(), hasRows, submitted)
                                       : monthfee::CheckPost(edtUnitID->text(), hasRows, submitted);
    if (!refusal.isEmpty()) {
        unitMonthFeeInfo(refusal);
        return;
    }
    // Typed fees are stored before the question is asked, so answering no cancels the posting but
    // not the save. The reversal form has no typed columns and skips this.
    if (!m_reversal && !postEdits())
        return;
    const QString question = m_reversal ? QStringLiteral("确定反记账当前选中的列表数据？")
                                        : QStringLiteral("记账后不能再修改，是否确定记账当前选中的列表数据？");
    if (MsgBox(question, kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    monthfee::FeeRow r;
    r.unitId = ADOQueryList->Value(row, QStringLiteral("UnitID")).toString();
    r.unitName = edtunitname->text();
    r.month = ADOQueryList->Value(row, QStringLiteral("TheMonth")).toString();
    r.wageListId = ADOQueryList->Value(row, QStringLiteral("WageListID")).toString();
    r.prsCount = ADOQueryList->Value(row, QStringLiteral("PrsCount"));
    r.boolSubmit = submitted;
    const monthfee::Outcome out = m_reversal ? monthfee::Reverse(r) : monthfee::Post(r);
    // Reopened whether or not the action succeeded, so the grid shows the stored boolSubmit and
    // its editable state is worked out afresh before the message appears.
    openFeeRows();
    unitMonthFeeInfo(out.message);
}
