/*
 * One window class serves three reports over the same banded grid, told apart by its mode.
 * LoadSummary gathers the conditions into a filter, gets SQL and parameters back for it and opens
 * ADOQuery, which feeds the grid; printing and export start from what was loaded there. Fee and
 * Prs add buttons for the insurance kind, whose click sets the band on view, the caption and the
 * hidden kind code before loading. Search has band boxes and a second query for client changes
 * instead. The mode decides which widgets exist, so code that touches them has to test it first.
 */
#include "accounts/windows/unit_month_kpi_reports.h"

#include "forms/report/report_print.h"

#include "accounts/logic/unit_month_kpi_summary.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using gridcol::col;
using gridcol::text;

// Search leaves edtInsureType null and kindButtons empty; Fee and Prs leave bandBoxes, cxGrid2 and
// ADOQuery2 unset. ADOQuery is attached to the grid here but not opened, since FormShow has to
// fill in the months first.
TfrmUnitMonthKPIReport::TfrmUnitMonthKPIReport(Mode mode, QWidget* parent) : TfrmMaintenForm(parent), m_mode(mode)
{
    setWindowTitle(mode == Fee   ? QStringLiteral("每月保险费用汇总社保")
                   : mode == Prs ? QStringLiteral("每月保险人员汇总社保")
                                 : QStringLiteral("每月单位数据汇总"));
    bbSave->setVisible(false);
    bbSearch->setText(QStringLiteral("查询"));
    bbPrint->setText(QStringLiteral("打印"));
    bbSaveAs->setText(QStringLiteral("导出"));
    for (QAction* a : {bbSearch, bbPrint, bbSaveAs, pbbPrintView, pbbPrintCustom})
        a->setVisible(true);

    conditions = new TKpiConditions(TKpiConditions::MonthRange | TKpiConditions::Units | TKpiConditions::Dept |
                                        TKpiConditions::CustomTypes | TKpiConditions::Specialist | TKpiConditions::OnlyNew,
                                    Panel1);
    // Hidden but still needed: LoadSummary reads its tick without a null check, so OnlyNew must
    // stay among the parts asked for.
    conditions->chkNew->hide();
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, conditions);
    // These point at the conditions' own line edits; they are shortcuts, not a second pair of
    // fields.
    edtMonth1 = conditions->edtMonth1;
    edtMonth2 = conditions->edtMonth2;

    cxPageControl1->setTabText(0, QStringLiteral("查询结果"));
    auto* box = new QVBoxLayout(cxTabSheet2);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    cxGrid->SetDataSet(ADOQuery);
    // Setup shows every band, so it has to come before the code below that hides some of them.
    kpigrid::Setup(cxGrid);
    box->addWidget(cxGrid, 1);

    if (mode != Search) {
        edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
        edtInsureType->hide();
        // A valid code from the start, matching the first button, which is the one ticked below.
        edtInsureType->setText(QStringLiteral("A01"));
        auto* kinds = new QHBoxLayout;
        kinds->addWidget(new QLabel(QStringLiteral("保险类型："), conditions));
        for (int i = 0; i < InsureKinds().size(); ++i) {
            const QString k = InsureKinds().at(i);
            const QString name = GetInsureName(k);
            // A kind without a name is captioned with its code, so its button is never blank.
            auto* r = NewNamed<QRadioButton>(QStringLiteral("rad_") + k, name.isEmpty() ? k : name, conditions);
            r->setChecked(i == 0);
            kinds->addWidget(r);
            kindButtons << r;
            // The index is captured by value, as the loop variable is gone by the time of a click.
            // The signal is clicked and not toggled, so the setChecked call inside rad_A01Click
            // does not call it again.
            connect(r, &QRadioButton::clicked, this, [this, i] { rad_A01Click(i); });
        }
        kinds->addStretch();
        static_cast<QVBoxLayout*>(conditions->layout())->addLayout(kinds);
        // Runs over bands 3 to 8 and leaves 3 on view; band 9, welfare, is already outside the
        // range.
        for (int band = kpigrid::FirstKind; band < kpigrid::FirstKind + 6; ++band)
            SetBandVisible(cxGrid, band, band == kpigrid::FirstKind);
        // Both outcomes of the department picker load the report again. Enter in a month field
        // does so in Fee mode alone; in Prs mode a new month waits for the query button or another
        // of these triggers.
        connect(conditions, &TKpiConditions::deptPicked, this, &TfrmUnitMonthKPIReport::LoadSummary);
        connect(conditions, &TKpiConditions::deptCancelled, this, &TfrmUnitMonthKPIReport::LoadSummary);
        if (mode == Fee) {
            connect(edtMonth1, &QLineEdit::returnPressed, this, &TfrmUnitMonthKPIReport::LoadSummary);
            connect(edtMonth2, &QLineEdit::returnPressed, this, &TfrmUnitMonthKPIReport::LoadSummary);
        }
    } else {
        // The boxes for welfare, dispatched persons and paying clients are not among those put on
        // view, and MakeBandBoxes starts with their bands hidden.
        bandBoxes = kpigrid::MakeBandBoxes(conditions, cxGrid,
                                           {QStringLiteral("chkCharge"), QStringLiteral("chkWage"), QStringLiteral("chkA01"),
                                            QStringLiteral("chkA02"), QStringLiteral("chkA03"), QStringLiteral("chkA04"),
                                            QStringLiteral("chkA05"), QStringLiteral("chkA06")});
        static_cast<QVBoxLayout*>(conditions->layout())->addWidget(bandBoxes.row);
        tabChange = NewNamed<QWidget>(QStringLiteral("tabChange"));
        auto* changeBox = new QVBoxLayout(tabChange);
        cxGrid2 = NewNamed<TDataGrid>(QStringLiteral("cxGrid2"), tabChange);
        ADOQuery2 = new TQueryDataSet(cxGrid2);
        ADOQuery2->setObjectName(QStringLiteral("ADOQuery2"));
        cxGrid2->SetDataSet(ADOQuery2);
        cxGrid2->SetColumns({text(QStringLiteral("TheMonth"), QStringLiteral("月份")),
                             text(QStringLiteral("Dept_Name"), QStringLiteral("所属部门"), 100),
                             text(QStringLiteral("CustomType"), QStringLiteral("客户类型")),
                             text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                             text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
                             text(QStringLiteral("ChangeType"), QStringLiteral("变化类型")),
                             col(QStringLiteral("ByDate"), QStringLiteral("操作时间"), TGridColumn::Date, 90),
                             text(QStringLiteral("ByOprName"), QStringLiteral("操作员"))});
        changeBox->addWidget(cxGrid2, 1);
        // the tab stays hidden: the register is kept in the generation window
        tabChange->hide();
    }
}

void TfrmUnitMonthKPIReport::FormShow()
{
    TfrmMaintenForm::FormShow();
    // The defaults are set on the first show only, so months typed since then survive a later one.
    if (m_shown)
        return;
    m_shown = true;
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    edtMonth1->setText(month);
    edtMonth2->setText(month);
    // Picks the first kind and loads at once. Search runs no query until the user asks for it.
    if (m_mode != Search)
        rad_A01Click(0);
}

void TfrmUnitMonthKPIReport::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    // Set after the base class has run, so this choice stands: the window is freed on closing and
    // its next opening needs a new object.
    action = TCloseAction::caFree;
}

// `kind` is a position in InsureKinds, not a code. With kind 2 the loop shows band 3 + 2 = 5 and
// hides 3, 4, 6, 7 and 8. In Search mode edtInsureType is null and the call does nothing.
void TfrmUnitMonthKPIReport::rad_A01Click(int kind)
{
    if (!edtInsureType || kind < 0 || kind >= InsureKinds().size())
        return;
    const QString k = InsureKinds().at(kind);
    // Needed for the call from FormShow, where no click has ticked the button.
    kindButtons.at(kind)->setChecked(true);
    SetCaption((m_mode == Fee ? QStringLiteral("每月保险费用汇总") : QStringLiteral("每月保险人员汇总")) + GetInsureName(k));
    // Must be set before LoadSummary, which takes the kind from this field in Fee mode.
    edtInsureType->setText(k);
    for (int i = 0; i < InsureKinds().size(); ++i)
        SetBandVisible(cxGrid, kpigrid::FirstKind + i, i == kind);
    LoadSummary();
}

// Reads the widgets afresh on each call and keeps no filter between calls. The values travel as
// parameters beside the SQL text, so both parts of a SqlFragment must be handed on together.
void TfrmUnitMonthKPIReport::LoadSummary()
{
    kpisummary::UnitReportFilter f;
    f.month1 = edtMonth1->text();
    f.month2 = edtMonth2->text();
    f.jzDate1 = conditions->edtJzDate->text();
    f.jzDate2 = conditions->edtJzDate1->text();
    f.unitIds = conditions->UnitIds();
    f.chargeBy = conditions->cmbChargeBy->currentText();
    f.onlyNew = conditions->chkNew->isChecked();
    f.customType = conditions->CustomType();
    f.deptId = conditions->edtdeptid->text();
    f.unitSource = conditions->edtUnitSource->currentText();
    // The kind narrows the query in Fee mode only. In Prs mode the filter is the same for all
    // kinds, and choosing another one changes just the band on view.
    if (m_mode == Fee)
        f.kind = edtInsureType->text();
    const SqlFragment sql = kpisummary::UnitReportSql(f);
    ADOQuery->SetSQL(sql.sql, sql.params);
    ADOQuery->Open();
    // The changes depend on the two months alone; client, department and the other conditions do
    // not narrow them.
    if (m_mode == Search) {
        const SqlFragment changes = kpisummary::ChangeReportSql(f.month1, f.month2);
        ADOQuery2->SetSQL(changes.sql, changes.params);
        ADOQuery2->Open();
    }
}

// Fee and Prs end the name with the kind's code, such as A01, and not its caption, so a renamed
// kind keeps its report name.
QString TfrmUnitMonthKPIReport::ReportName() const
{
    if (m_mode == Fee)
        return QStringLiteral("每月保险费用汇总") + edtInsureType->text();
    if (m_mode == Prs)
        return QStringLiteral("每月保险人员汇总") + edtInsureType->text();
    return Caption();
}

// Blank months and an empty result are answered with a message, a query not yet opened with
// nothing. The values inserted below are handed to the report by key, so renaming a key here
// breaks a layout that uses it.
void TfrmUnitMonthKPIReport::print(bool design)
{
    if (edtMonth1->text().trimmed().isEmpty() || edtMonth2->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请填写月份！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        edtMonth1->setFocus();
        return;
    }
    if (!ADOQuery->Active())
        return;
    if (ADOQuery->IsEmpty()) {
        MsgBox(QStringLiteral("没有查询结果，不能打印！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    QHash<QString, QString> v;
    v.insert(QStringLiteral("DeptName"), conditions->edtdeptname->text());
    if (m_mode != Search)
        v.insert(QStringLiteral("InsureType"), GetInsureName(edtInsureType->text()));
    // With 全部 chosen the key is left out altogether rather than passed as empty text.
    if (!conditions->CustomType().isEmpty())
        v.insert(QStringLiteral("CustomName"), conditions->CustomType());
    v.insert(QStringLiteral("TheMonth"), edtMonth1->text().trimmed());
    v.insert(QStringLiteral("TheMonth2"), edtMonth2->text().trimmed());
    v.insert(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    PrintListReport(cxGrid, ADOQuery, ReportName(), v, design, this);
}

// Opens the design mode with no values, and unlike print it accepts blank months and an empty
// result: an open query is enough.
void TfrmUnitMonthKPIReport::pbbPrintCustomClick()
{
    if (!ADOQuery->Active())
        return;
    PrintListReport(cxGrid, ADOQuery, ReportName(), {}, true, this);
}

void TfrmUnitMonthKPIReport::bbSaveAsClick() { ExportGrid(cxGrid); }
