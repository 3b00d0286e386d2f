/*
 * Holds two windows over the monthly summary: one generates or recomputes a month's figures, the
 * other queries a range of months and prints the result. Both turn their condition panel into SQL
 * through kpisummary, open it in ADOQuery and show it in a grid prepared by kpigrid. On the first
 * show both fill in their month fields and load at once. The generating actions change the data
 * through kpisummary and then read the rows back, so the grid shows what is stored rather than
 * what was computed in the window.
 */
#include "accounts/windows/month_insure_fee_kpi.h"

#include "forms/report/report_print.h"

#include "accounts/logic/unit_month_kpi_summary.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

void info(const QString& t) { MsgBox(t, kHint, MB_OK | MB_ICONINFORMATION); }

// Names the band check boxes for both windows, so that the two grids offer the same choice.
const QStringList kShownBoxes{QStringLiteral("chkCharge"), QStringLiteral("chkWage"), QStringLiteral("chkA01"), QStringLiteral("chkA02"),
                              QStringLiteral("chkA03"),    QStringLiteral("chkA04"),  QStringLiteral("chkA05"), QStringLiteral("chkA06")};

}  // namespace

// ---- 每月汇总数据生成 ----

TfrmMonthInsureFeeKPICreate::TfrmMonthInsureFeeKPICreate(QWidget* parent) : TfrmMaintenForm(parent)
{
    setWindowTitle(QStringLiteral("每月汇总数据生成"));
    bbSearch->setText(QStringLiteral("生成"));
    bbFilter->setText(QStringLiteral("重新生成"));
    bbSaveAs->setText(QStringLiteral("导出"));
    for (QAction* a : {bbSearch, bbFilter, bbSaveAs})
        a->setVisible(true);
    conditions = new TKpiConditions(TKpiConditions::Month | TKpiConditions::Dept | TKpiConditions::CustomTypes, Panel1);
    // Index 0 puts the conditions above whatever Panel1 already holds. The cast is unchecked and
    // relies on the panel's layout being a QVBoxLayout.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, conditions);
    edtMonth = conditions->edtMonth;
    cxPageControl1->setTabText(0, QStringLiteral("生成数据浏览"));
    auto* box = new QVBoxLayout(cxTabSheet2);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    cxGrid->SetDataSet(ADOQuery);
    kpigrid::Setup(cxGrid);
    // MakeBandBoxes is handed the grid, so the grid has to exist by now; the row of boxes it
    // returns goes below the conditions.
    bandBoxes = kpigrid::MakeBandBoxes(conditions, cxGrid, kShownBoxes);
    static_cast<QVBoxLayout*>(conditions->layout())->addWidget(bandBoxes.row);
    box->addWidget(cxGrid, 1);

    connect(edtMonth, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.size() == 6)
            LoadMonthRows();
    });
    connect(edtMonth, &QLineEdit::returnPressed, this, &TfrmMonthInsureFeeKPICreate::LoadMonthRows);
    connect(conditions, &TKpiConditions::customTypeClicked, this, &TfrmMonthInsureFeeKPICreate::LoadMonthRows);
    connect(conditions, &TKpiConditions::deptPicked, this, &TfrmMonthInsureFeeKPICreate::LoadMonthRows);
    connect(conditions, &TKpiConditions::deptCancelled, this, &TfrmMonthInsureFeeKPICreate::LoadMonthRows);
}

void TfrmMonthInsureFeeKPICreate::FormShow()
{
    TfrmMaintenForm::FormShow();
    if (m_shown)
        return;
    m_shown = true;
    edtMonth->setText(kpigrid::MonthDaysBack(30));
    // QLineEdit emits textChanged only when the text really changes, so the first load does not
    // rely on the signal.
    LoadMonthRows();
}

void TfrmMonthInsureFeeKPICreate::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    action = TCloseAction::caFree;
}

// Reads the conditions afresh at each call, which lets the signals above connect to it without
// passing anything.
void TfrmMonthInsureFeeKPICreate::LoadMonthRows()
{
    const SqlFragment sql =
        kpisummary::SummaryRowsSql({edtMonth->text(), conditions->edtdeptid->text(), conditions->CustomType()});
    ADOQuery->SetSQL(sql.sql, sql.params);
    ADOQuery->Open();
}

void TfrmMonthInsureFeeKPICreate::bbSearchClick()
{
    if (!kpigrid::MonthFilled(edtMonth))
        return;
    const QString month = edtMonth->text().trimmed();
    // The first try may not overwrite. When the month already has data it comes back with
    // needsConfirm, and only a yes repeats the call with true. The second outcome replaces the
    // first, so the message at the end tells of the attempt that counted; a no leaves the data and
    // the grid as they were.
    kpisummary::Outcome out = kpisummary::GenerateSummary(month, false);
    if (out.needsConfirm) {
        if (MsgBox(QStringLiteral("已经存在本月数据，是否覆盖？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        out = kpisummary::GenerateSummary(month, true);
    }
    // Loaded before the message and after a failure too, so the grid behind the box already shows
    // the stored rows.
    LoadMonthRows();
    info(out.ok ? QStringLiteral("生成完毕，请查看！") : out.message);
}

void TfrmMonthInsureFeeKPICreate::bbFilterClick()
{
    if (!kpigrid::MonthFilled(edtMonth))
        return;
    const kpisummary::Outcome out = kpisummary::RegenerateSummary(edtMonth->text());
    // No SQL is set here: the rows are read again by the statement of the last LoadMonthRows.
    ADOQuery->Requery();
    info(out.ok ? QStringLiteral("计算完毕，请查看！") : out.message);
}

void TfrmMonthInsureFeeKPICreate::bbSaveAsClick() { ExportGrid(cxGrid); }

// ---- 每月保险费用汇总KPI ----

TfrmMonthInsureFeeKPI::TfrmMonthInsureFeeKPI(QWidget* parent) : TfrmMaintenForm(parent)
{
    setWindowTitle(QStringLiteral("每月保险费用汇总KPI"));
    bbSave->setVisible(false);
    bbSearch->setText(QStringLiteral("查询"));
    bbPrint->setText(QStringLiteral("打印"));
    bbSaveAs->setText(QStringLiteral("导出"));
    for (QAction* a : {bbSearch, bbPrint, bbSaveAs, pbbPrint, pbbPrintCustom})
        a->setVisible(true);
    conditions = new TKpiConditions(TKpiConditions::MonthRange | TKpiConditions::Dept | TKpiConditions::CustomTypes, Panel1);
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, conditions);
    edtMonth1 = conditions->edtMonth1;
    edtMonth2 = conditions->edtMonth2;
    rad_fee = NewNamed<QRadioButton>(QStringLiteral("rad_fee"), QStringLiteral("费用"), conditions);
    rad_count = NewNamed<QRadioButton>(QStringLiteral("rad_count"), QStringLiteral("人员"), conditions);
    rad_fee->setChecked(true);
    auto* reportRow = new QHBoxLayout;
    reportRow->addWidget(rad_fee);
    reportRow->addWidget(rad_count);
    reportRow->addStretch();
    static_cast<QVBoxLayout*>(conditions->layout())->addLayout(reportRow);
    // The two choices change only the caption, which the print methods pass on as the report's
    // title; LoadSummary does not read them. setChecked does not emit clicked, so the title set
    // above stands until the user clicks.
    connect(rad_fee, &QRadioButton::clicked, this, [this] { SetCaption(QStringLiteral("每月保险费用汇总KPI")); });
    connect(rad_count, &QRadioButton::clicked, this, [this] { SetCaption(QStringLiteral("每月保险人员汇总KPI")); });

    cxPageControl1->setTabText(0, QStringLiteral("查询结果"));
    auto* box = new QVBoxLayout(cxTabSheet2);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    cxGrid->SetDataSet(ADOQuery);
    kpigrid::Setup(cxGrid);
    bandBoxes = kpigrid::MakeBandBoxes(conditions, cxGrid, kShownBoxes);
    static_cast<QVBoxLayout*>(conditions->layout())->addWidget(bandBoxes.row);
    box->addWidget(cxGrid, 1);
    // Enter in the first month runs the query; otherwise the user presses 查询, as this window does
    // not reload on each pick the way the generating one does.
    connect(edtMonth1, &QLineEdit::returnPressed, this, &TfrmMonthInsureFeeKPI::LoadSummary);
}

void TfrmMonthInsureFeeKPI::FormShow()
{
    TfrmMaintenForm::FormShow();
    if (m_shown)
        return;
    m_shown = true;
    // Both ends get the same month, so the first query covers a single month.
    edtMonth1->setText(kpigrid::MonthDaysBack(30));
    edtMonth2->setText(kpigrid::MonthDaysBack(30));
    LoadSummary();
}

void TfrmMonthInsureFeeKPI::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    action = TCloseAction::caFree;
}

void TfrmMonthInsureFeeKPI::LoadSummary()
{
    kpisummary::RangeFilter f{edtMonth1->text(), edtMonth2->text(), conditions->edtdeptid->text(), conditions->CustomType()};
    const SqlFragment sql = kpisummary::SummaryReportSql(f);
    ADOQuery->SetSQL(sql.sql, sql.params);
    ADOQuery->Open();
}

// Decides whether a report can be made, telling the user why not only where a message helps. The
// order matters: IsEmpty is asked only of an open query, and a query that was never opened ends
// the print without a word.
bool TfrmMonthInsureFeeKPI::printable()
{
    if (!kpigrid::MonthFilled(edtMonth1))
        return false;
    if (!ADOQuery->Active())
        return false;
    if (ADOQuery->IsEmpty()) {
        info(QStringLiteral("没有查询结果，不能打印！"));
        return false;
    }
    return true;
}

void TfrmMonthInsureFeeKPI::pbbPrintClick()
{
    if (!printable())
        return;
    QHash<QString, QString> v;
    // CustomName is left out, not inserted empty, when no customer type is picked.
    if (!conditions->CustomType().isEmpty())
        v.insert(QStringLiteral("CustomName"), conditions->CustomType());
    v.insert(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    v.insert(QStringLiteral("TheMonth"), kpisummary::MonthText(edtMonth1->text(), edtMonth2->text()));
    PrintListReport(cxGrid, ADOQuery, Caption(), v, false, this);
}

void TfrmMonthInsureFeeKPI::bbPrintClick()
{
    if (!printable())
        return;
    QHash<QString, QString> v;
    v.insert(QStringLiteral("DeptName"), conditions->edtdeptname->text());
    if (!conditions->CustomType().isEmpty())
        v.insert(QStringLiteral("CustomName"), conditions->CustomType());
    v.insert(QStringLiteral("TheMonth"), kpisummary::MonthText(edtMonth1->text(), edtMonth2->text()));
    // Report names count from 1 while the list counts from 0, so the kind at index 0 fills
    // InsureType1 and the one at index 2 fills InsureType3. The order of InsureKinds therefore
    // decides which name lands in which place of the report.
    for (int i = 0; i < InsureKinds().size(); ++i)
        v.insert(QStringLiteral("InsureType%1").arg(i + 1), GetInsureName(InsureKinds().at(i)));
    v.insert(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    PrintListReport(cxGrid, ADOQuery, Caption(), v, false, this);
}

void TfrmMonthInsureFeeKPI::pbbPrintCustomClick()
{
    // Needs only an open query: an empty result passes, since printable is not asked, and no
    // report values are handed over.
    if (!ADOQuery->Active())
        return;
    PrintListReport(cxGrid, ADOQuery, Caption(), {}, true, this);
}

void TfrmMonthInsureFeeKPI::bbSaveAsClick() { ExportGrid(cxGrid); }
