/*
 * Runs the window where a month's client rows are initialized, computed and corrected, beside a
 * tab with the month's register of client changes. The constructor builds the condition panel, the
 * month grid with its row guard, and the change tab. The generating handlers settle typed figures,
 * call into unitkpi and reread the rows. Rereading goes through showMonthRows, which refuses while
 * typed figures cannot be written and puts the old month back; its callers then undo the condition
 * just clicked. m_shownMonth thus names the month of the rows on screen.
 */
#include "accounts/windows/unit_month_kpi_create.h"

#include "accounts/logic/unit_month_kpi.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_row_guard.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/message_box.h"
#include "foundation/step_failure.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using gridcol::col;
using gridcol::text;

namespace {
// The month's rows the conditions name.
unitkpi::MonthFilter monthFilter(TKpiConditions* c)
{
    // The widgets are read at the moment of the call, so reading the grid and generating the month
    // each work on the conditions as they stand then.
    unitkpi::MonthFilter f;
    f.month = c->edtMonth->text();
    f.customType = c->CustomType();
    f.deptId = c->edtdeptid->text();
    f.onlyNew = c->chkNew->isChecked();
    f.unitIds = c->UnitIds();
    return f;
}
}  // namespace

TfrmUnitMonthKPICreate::TfrmUnitMonthKPICreate(QWidget* parent) : TKpiCreateForm(parent)
{
    setWindowTitle(QStringLiteral("每月数据生成"));
    auto* c = new TKpiConditions(TKpiConditions::Month | TKpiConditions::Units | TKpiConditions::Dept |
                                     TKpiConditions::CustomTypes | TKpiConditions::OnlyNew,
                                 Panel1);
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, c);
    WatchConditions(c);
    edtUnitID = conditions->edtUnitID;

    // Columns and bands must be on the grid before MakeBandBoxes below, which ends by showing or
    // hiding bands by their number.
    kpigrid::Setup(cxGrid, kpigrid::Editing::Generation);
    cxGrid->SetEditTarget(QStringLiteral("B_UnitMonthKPI"), QStringLiteral("Id"));
    m_rowGuard = new TGridRowGuard(cxGrid, [](const QString& key, const QHash<QString, QString>& fields) {
        return unitkpi::SaveMonthRow(key, fields);
    });
    // chkUnitCount is left out of this list. MakeBandBoxes still creates it, unchecked and
    // invisible, so the band 缴纳单位数 starts hidden here and the user has no box to show it.
    bandBoxes = kpigrid::MakeBandBoxes(conditions, cxGrid,
                                       {QStringLiteral("chkCharge"), QStringLiteral("chkWage"), QStringLiteral("chkA01"),
                                        QStringLiteral("chkA02"), QStringLiteral("chkA03"), QStringLiteral("chkA04"),
                                        QStringLiteral("chkA05"), QStringLiteral("chkA06"), QStringLiteral("chkBoon"),
                                        QStringLiteral("chkPrsCount")});
    // The cast relies on TKpiConditions laying itself out in a QVBoxLayout; the boxes become its
    // last row.
    static_cast<QVBoxLayout*>(conditions->layout())->addWidget(bandBoxes.row);

    tabChange = NewNamed<QWidget>(QStringLiteral("tabChange"));
    cxPageControl1->addTab(tabChange, QStringLiteral("单位增减变化"));
    auto* changeBox = new QVBoxLayout(tabChange);
    cxGrid2 = NewNamed<TDataGrid>(QStringLiteral("cxGrid2"), tabChange);
    ADOQuery2 = new TQueryDataSet(cxGrid2);
    ADOQuery2->setObjectName(QStringLiteral("ADOQuery2"));
    cxGrid2->SetDataSet(ADOQuery2);
    cxGrid2->SetColumns({text(QStringLiteral("TheMonth"), QStringLiteral("月份")), text(QStringLiteral("Dept_Name"), QStringLiteral("所属部门"), 100),
                         text(QStringLiteral("CustomType"), QStringLiteral("客户类型")), text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                         text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
                         text(QStringLiteral("ChangeType"), QStringLiteral("变化类型")),
                         col(QStringLiteral("ByDate"), QStringLiteral("操作时间"), TGridColumn::Date, 90),
                         text(QStringLiteral("ByOprName"), QStringLiteral("操作员"))});
    changeBox->addWidget(cxGrid2, 1);
    auto* entry = new QHBoxLayout;
    edtUnitName1 = NewNamed<QLineEdit>(QStringLiteral("edtUnitName1"), tabChange);
    edtUnitName1->setReadOnly(true);
    // Holds the picked client's code out of sight; btnAddClick sends this code and not the name
    // beside it.
    edtUnitID1 = NewNamed<QLineEdit>(QStringLiteral("edtUnitID1"), tabChange);
    edtUnitID1->hide();
    auto* pick = NewButton(QStringLiteral("btnSelectUnit1"), QStringLiteral("选择"), tabChange);
    cmbChangeType = NewNamed<QComboBox>(QStringLiteral("cmbChangeType"), tabChange);
    cmbChangeType->addItems({QStringLiteral("增加"), QStringLiteral("减少")});
    btnAdd = NewButton(QStringLiteral("btnAdd"), QStringLiteral("增加"), tabChange);
    btnDel = NewButton(QStringLiteral("btnDel"), QStringLiteral("删除"), tabChange);
    entry->addWidget(new QLabel(QStringLiteral("单位名称："), tabChange));
    for (QWidget* w : std::initializer_list<QWidget*>{edtUnitName1, pick, edtUnitID1, cmbChangeType, btnAdd, btnDel})
        entry->addWidget(w);
    entry->addStretch();
    changeBox->addLayout(entry);

    connect(conditions->chkNew, &QCheckBox::clicked, this, [this](bool on) {
        // the tick goes back when the rows shown could not be left
        if (!showMonthRows()) {
            // setChecked does not emit clicked, so putting the tick back cannot start a second
            // read; the blocker silences toggled as well.
            const QSignalBlocker block(conditions->chkNew);
            conditions->chkNew->setChecked(!on);
        }
    });
    connect(pick, &QPushButton::clicked, this, [this] { PickUnit(this, edtUnitID1, edtUnitName1); });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmUnitMonthKPICreate::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmUnitMonthKPICreate::btnDelClick);
}

// The customer type checked goes back when the rows shown could not be left.
void TfrmUnitMonthKPICreate::LoadMonthRows() { conditions->TypeShown(showMonthRows()); }

// The figures typed in the rows shown are written (as leaving the row does)
// before other rows replace them; false when that was refused: the grid has
// said why and keeps its rows and the edits.
bool TfrmUnitMonthKPICreate::showMonthRows()
{
    if (!cxGrid->SettleEdits()) {
        // the month whose rows are shown goes back into the field, so that
        // no step runs on a month whose rows were never shown
        if (edtMonth->text() != m_shownMonth) {
            // With the rows of 202401 on screen and 202402 typed, a refusal puts 202401 back. The
            // blocker keeps textChanged from reaching a handler while that happens.
            const QSignalBlocker block(edtMonth);
            edtMonth->setText(m_shownMonth);
        }
        return false;
    }
    // Set only once the edits are settled, so a refused change leaves the old month here to be
    // restored.
    m_shownMonth = edtMonth->text();
    const SqlFragment rows = unitkpi::MonthRowsSql(monthFilter(conditions));
    ADOQuery->SetSQL(rows.sql, rows.params);
    ADOQuery->Open();
    // The change register is read by month alone; the client, department and type conditions do
    // not narrow it.
    const SqlFragment changes = unitkpi::ChangeRowsSql(edtMonth->text());
    ADOQuery2->SetSQL(changes.sql, changes.params);
    ADOQuery2->Open();
    // the opening counts may be typed for a client without list codes
    if (!m_openingOpen && unitkpi::OpeningCountsOpen(edtUnitID->text(), edtMonth->text())) {
        m_openingOpen = true;
        // Setup sets the columns and bands anew and drops the record of hidden bands, so the boxes
        // must be applied again after it. m_openingOpen keeps later reads from repeating this.
        kpigrid::Setup(cxGrid, kpigrid::Editing::Generation, true);
        kpigrid::ApplyBandBoxes(bandBoxes, cxGrid);
    }
    return true;
}

void TfrmUnitMonthKPICreate::bbSearchClick()
{
    if (!monthChecked())
        return;
    // Taken once before the question, so that the confirmed second call works on the same month as
    // the first.
    const QString month = edtMonth->text().trimmed();
    QStringList remade;
    // The first call passes false. If it asks for confirmation, Yes repeats it with true, and any
    // other answer leaves the grid and its edits as they are.
    unitkpi::Outcome out = unitkpi::InitializeMonth(month, false, &remade);
    if (out.needsConfirm) {
        if (MsgBox(QStringLiteral("已经存在本月数据，是否覆盖？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        out = unitkpi::InitializeMonth(month, true, &remade);
    }
    if (!out.ok && !out.message.isEmpty())
        info(out.message);
    // what was typed in the rows made anew went with them; the figures of
    // the other rows are written as leaving the row writes them
    if (out.ok && !remade.isEmpty())
        cxGrid->DiscardEdits(TDropReason::RowsRemade, remade);
    // Runs after a failed initialization too. The discard above has to come first, because this
    // call settles whatever edits remain before it reads.
    LoadMonthRows();
}

void TfrmUnitMonthKPICreate::bbSaveClick()
{
    if (!monthChecked())
        return;
    // With no rows shown, nothing is generated and no message appears.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // generation keeps the typed figures: those not yet written go first
    if (!cxGrid->SettleEdits())
        return;
    // The clients come from the conditions, not from the grid's current row. EndProgress follows
    // at once, whether or not the generation succeeded.
    const unitkpi::Outcome out = unitkpi::GenerateMonth(monthFilter(conditions), BeginProgress());
    EndProgress();
    // Reread before the message, so that the new figures already stand in the grid when the clerk
    // is told to look.
    LoadMonthRows();
    if (out.ok)
        info(QStringLiteral("生成完毕，请查看！"));
    else if (!out.message.isEmpty())
        info(out.message);
}

void TfrmUnitMonthKPICreate::bbDelClick()
{
    if (!monthChecked())
        return;
    const int row = CurrentMonthRow();
    // The row is tested first, so without a current row no edits are written. UnitID and UnitName
    // are read after settling, from that same row number.
    if (row < 0 || !cxGrid->SettleEdits())
        return;
    const unitkpi::Outcome out =
        unitkpi::GenerateUnitMonthKPI(edtMonth->text(), ADOQuery->Value(row, QStringLiteral("UnitID")).toString(), false,
                                      ADOQuery->Value(row, QStringLiteral("UnitName")).toString());
    // Text and success are independent: an outcome that is ok and also carries a message shows
    // both boxes, with the reread between them.
    if (!out.message.isEmpty())
        MsgBox(out.message, kHint, MB_OK | (out.warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
    LoadMonthRows();
    if (out.ok)
        info(QStringLiteral("生成完毕，请查看！"));
}

void TfrmUnitMonthKPICreate::bbFilterClick()
{
    // The requery replaces the rows, so typed figures have to be written first; a refusal stops
    // here and keeps them.
    if (!monthChecked() || !cxGrid->SettleEdits())
        return;
    ADOQuery->Requery();
    info(QStringLiteral("计算完毕，请查看！"));
}

void TfrmUnitMonthKPICreate::bbRefreshClick()
{
    // Writes through the guard built in the constructor, whose callback is SaveMonthRow; the rows
    // are not reread here.
    m_rowGuard->Save();
}

void TfrmUnitMonthKPICreate::btnAddClick()
{
    // The change type is passed as the combo's visible text, so rewording its items changes what
    // AddChange receives.
    const unitkpi::Outcome out = unitkpi::AddChange(edtMonth->text(), edtUnitID1->text(), cmbChangeType->currentText());
    if (!out.ok && !out.message.isEmpty())
        info(out.message);
    ADOQuery2->Requery();
}

void TfrmUnitMonthKPICreate::btnDelClick()
{
    const int row = cxGrid2->CurrentRow();
    // EnsureRow has to succeed before Value is read for the row. The ID comes from the data set,
    // as it is not among the grid's columns.
    if (row < 0 || !ADOQuery2->Active() || !ADOQuery2->EnsureRow(row))
        return;
    const unitkpi::Outcome out = unitkpi::DeleteChange(ADOQuery2->Value(row, QStringLiteral("ID")));
    if (!out.ok && !out.message.isEmpty())
        info(out.message);
    // Requeried after a refused deletion as well, so the list shows what the register now holds.
    ADOQuery2->Requery();
}
