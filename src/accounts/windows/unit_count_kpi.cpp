/*
 * Two windows show monthly client and person counts and the money per item: one generates and
 * edits a month, the other queries a range of months and prints it. In each, a count grid and a
 * money grid share one ADOQuery and so show the same rows; the column builders serve both windows
 * through their editable and report flags. In the generating window a change of the month text
 * reloads the rows, and typed values are held in the grids until saving writes both together.
 */
#include "accounts/windows/unit_count_kpi.h"

#include "forms/report/report_print.h"

#include "accounts/logic/unit_month_kpi_summary.h"
#include "accounts/windows/unit_month_kpi_grid.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using gridcol::col;
using gridcol::money;
using gridcol::text;

namespace {

void info(const QString& t) { MsgBox(t, kHint, MB_OK | MB_ICONINFORMATION); }

// Works on its own copy of the column, so it can wrap a column expression; with editable false the
// column keeps the edit setting it came with.
TGridColumn typed(TGridColumn c, bool editable)
{
    if (editable)
        c.edit = TGridColumn::Typed;
    return c;
}

// The counts' grid: the department, the client and person counts and the
// remark; the ends are computed.
void countColumns(TDataGrid* grid, bool editable, bool report)
{
    // end marks a computed column, which stays untyped even in the editable grid: with editable
    // true, NewUnitCount can be typed in but EndUnitCount cannot.
    const auto count = [&](const char* field, const char* caption, bool end = false) {
        return typed(col(QLatin1String(field), QString::fromUtf8(caption), TGridColumn::Number, 70), editable && !end);
    };
    std::vector<TGridColumn> c{text(QStringLiteral("Dept_Name"), QStringLiteral("单位"), 120)};
    // Report rows can span several months, so they need these two columns to be told apart.
    if (report) {
        c.push_back(text(QStringLiteral("CustomType"), QStringLiteral("客户类型")));
        c.push_back(text(QStringLiteral("TheMonth"), QStringLiteral("自然月")));
    }
    for (const TGridColumn& x : {count("FirstUnitCount", "期初单位数"), count("NewUnitCount", "增加"), count("DelUnitCount", "减少"),
                                 count("EndUnitCount", "期末单位数", true), count("FirstPrsCount", "期初派遣员工人数"),
                                 count("NewPrsCount", "增加"), count("DelPrsCount", "减少"),
                                 count("EndPrsCount", "期末派遣员工人数", true),
                                 typed(text(QStringLiteral("UnitRemark"), QStringLiteral("备注"), 160), editable)})
        c.push_back(x);
    grid->SetColumns(c);
}

// The money grid: a band per item with its beginning, the changed clients'
// part, the further increase and the end, and the remarks.
void moneyColumns(TDataGrid* grid, bool editable, bool report)
{
    std::vector<TGridColumn> c{text(QStringLiteral("Dept_Name"), QStringLiteral("单位"), 120)};
    std::vector<TGridBand> bands{{QStringLiteral("单位"), {QStringLiteral("Dept_Name")}}};
    if (report) {
        c.push_back(text(QStringLiteral("CustomType"), QStringLiteral("客户类型")));
        c.push_back(text(QStringLiteral("TheMonth"), QStringLiteral("自然月")));
        bands.front().fields << QStringLiteral("CustomType") << QStringLiteral("TheMonth");
    }
    std::vector<TGridSummary> sums;
    // Each item gives one band with four columns and a sum under each. The field name is part plus
    // item name: an item named X needs FirstX, NewX, ReNewX and EndX in the query's rows.
    for (const kpisummary::CountItem& i : kpisummary::CountItems()) {
        TGridBand b{QString::fromUtf8(i.caption), {}};
        const struct {
            const char* part;
            const char* caption;
        } parts[] = {{"First", "期初"}, {"New", "新增"}, {"ReNew", "增加"}, {"End", "期末"}};
        for (const auto& p : parts) {
            const QString field = QLatin1String(p.part) + QLatin1String(i.name);
            const bool end = QLatin1String(p.part) == QLatin1String("End");
            c.push_back(typed(money(field, QString::fromUtf8(p.caption)), editable && !end));
            b.fields << field;
            sums.push_back({field, TGridSummary::Sum, 2});
        }
        bands.push_back(b);
    }
    // Remarks belong to a part, not to an item, so they share one closing band and get no sums.
    TGridBand remarks{QStringLiteral("备注"), {}};
    for (const char* r : {"FirstRemark", "NewRemark", "ReNewRemark", "EndRemark"}) {
        c.push_back(typed(text(QLatin1String(r), QStringLiteral("备注"), 120), editable));
        remarks.fields << QLatin1String(r);
    }
    bands.push_back(remarks);
    grid->SetColumns(c);
    grid->SetBands(bands);
    grid->SetSummaries(sums);
}

}  // namespace

// ---- 劳务派遣KPI数据生成 ----

TfrmUnitCountCreate::TfrmUnitCountCreate(QWidget* parent) : TfrmMaintenForm(parent)
{
    setWindowTitle(QStringLiteral("劳务派遣KPI数据生成"));
    bbSearch->setText(QStringLiteral("生成"));
    bbSearch->setVisible(true);
    conditions = new TKpiConditions(TKpiConditions::Month | TKpiConditions::Dept, Panel1);
    conditions->extra->addWidget(new QLabel(QStringLiteral("格式：YYYYMM"), conditions));
    // The cast is unchecked, so Panel1 must carry a QVBoxLayout.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, conditions);
    edtMonth = conditions->edtMonth;
    cxPageControl1->setTabText(0, QStringLiteral("劳务派遣KPI"));
    auto* box = new QVBoxLayout(cxTabSheet2);
    auto* split = new QSplitter(Qt::Vertical, cxTabSheet2);
    cxGridCount = NewNamed<TDataGrid>(QStringLiteral("cxGridCount"), split);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), split);
    for (TDataGrid* g : {cxGridCount, cxGrid}) {
        // The grids edit different columns of the same B_UnitCountKPI rows, found by ID. OnSave
        // holds typed values in the grid until bbSaveClick, or until SettleGridEdits asks about
        // them.
        g->SetDataSet(ADOQuery);
        g->SetEditTarget(QStringLiteral("B_UnitCountKPI"), QStringLiteral("ID"), TEditWrite::OnSave);
    }
    countColumns(cxGridCount, true, false);
    moneyColumns(cxGrid, true, false);
    box->addWidget(split, 1);
    // textChanged also fires on setText, so the month set in FormShow loads the first rows without
    // a separate call. It fires on each keystroke too: a half-typed 20240 is queried as it stands.
    connect(edtMonth, &QLineEdit::textChanged, this, [this](const QString& t) { refreshdata(t); });
}

void TfrmUnitCountCreate::FormShow()
{
    TfrmMaintenForm::FormShow();
    // Only the first showing sets the month; showing the window again keeps the clerk's choice.
    if (m_shown)
        return;
    m_shown = true;
    edtMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
}

void TfrmUnitCountCreate::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    // Set after the base call so that it wins over whatever the base chose; closing then frees the
    // form.
    action = TCloseAction::caFree;
}

void TfrmUnitCountCreate::refreshdata(const QString& month)
{
    // typed values not yet saved are asked about; refused, the rows stay
    if (!SettleGridEdits({cxGridCount, cxGrid}))
        return;
    const SqlFragment sql = kpisummary::CountRowsSql(month, conditions->edtdeptid->text());
    ADOQuery->SetSQL(sql.sql, sql.params);
    ADOQuery->Open();
}

void TfrmUnitCountCreate::bbSearchClick()
{
    if (!kpigrid::MonthFilled(edtMonth, QStringLiteral("请填写日期！")))
        return;
    const QString month = edtMonth->text().trimmed();
    // The first call passes false and may come back with needsConfirm; only a Yes repeats it with
    // true to overwrite. Another answer leaves before the reload.
    kpisummary::Outcome out = kpisummary::GenerateCounts(month, false);
    if (out.needsConfirm) {
        if (MsgBox(QStringLiteral("该月劳动派遣KPI数据已经统计，是否覆盖？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        out = kpisummary::GenerateCounts(month, true);
    }
    if (!out.ok && !out.message.isEmpty())
        info(out.message);
    refreshdata(month);
}

void TfrmUnitCountCreate::bbSaveClick()
{
    if (!kpigrid::MonthFilled(edtMonth, QStringLiteral("请填写日期！")))
        return;
    // Copies are taken before saving because the count grid may already have saved its values when
    // the money grid fails; with them both grids get their typed values back.
    const TDataGrid::HeldEdits counts = cxGridCount->TakeHeldCopy(), items = cxGrid->TakeHeldCopy();
    // The lambda is the writing step handed to SaveCounts. A grid without held edits counts as
    // done, and && stops at the first failure, so the money grid is not tried after a failed count
    // grid.
    const kpisummary::Outcome out = kpisummary::SaveCounts(edtMonth->text(), [this] {
        return (!cxGridCount->HasHeldEdits() || cxGridCount->SaveEdits()) && (!cxGrid->HasHeldEdits() || cxGrid->SaveEdits());
    });
    if (!out.ok) {
        // nothing was written: the typed values stay for the clerk to mend
        cxGridCount->RestoreHeldEdits(counts);
        cxGrid->RestoreHeldEdits(items);
        info(out.message);
        return;
    }
    refreshdata(edtMonth->text());
    info(out.message);
}

// ---- 每月单位费用汇总KPI ----

TfrmUnitCountSearch::TfrmUnitCountSearch(QWidget* parent) : TfrmMaintenForm(parent)
{
    setWindowTitle(QStringLiteral("每月单位费用汇总KPI"));
    bbSave->setVisible(false);
    bbSearch->setText(QStringLiteral("查询"));
    bbPrint->setText(QStringLiteral("打印"));
    for (QAction* a : {bbSearch, bbPrint, pbbPrintView, pbbPrintCustom})
        a->setVisible(true);
    conditions = new TKpiConditions(TKpiConditions::MonthRange | TKpiConditions::Dept, Panel1);
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, conditions);
    // from … to, as the window names them
    edtMonth = conditions->edtMonth1;
    // The names shift by one: the conditions' edtMonth1 is edtMonth here and their edtMonth2 is
    // edtMonth1, so edtMonth1 is the end of the range. The object names are changed to match.
    edtMonth1 = conditions->edtMonth2;
    edtMonth->setObjectName(QStringLiteral("edtMonth"));
    edtMonth1->setObjectName(QStringLiteral("edtMonth1"));
    rad_1 = NewNamed<QRadioButton>(QStringLiteral("rad_1"), QStringLiteral("费用"), conditions);
    rad_2 = NewNamed<QRadioButton>(QStringLiteral("rad_2"), QStringLiteral("人员"), conditions);
    rad_1->setChecked(true);
    conditions->extra->insertWidget(0, rad_1);
    conditions->extra->insertWidget(1, rad_2);
    cxPageControl1->setTabText(0, QStringLiteral("查询结果"));
    auto* box = new QVBoxLayout(cxTabSheet2);
    auto* split = new QSplitter(Qt::Vertical, cxTabSheet2);
    cxGridCount = NewNamed<TDataGrid>(QStringLiteral("cxGridCount"), split);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), split);
    cxGridCount->SetDataSet(ADOQuery);
    cxGrid->SetDataSet(ADOQuery);
    // Not editable, with the report columns; accordingly neither grid is given an edit target.
    countColumns(cxGridCount, false, true);
    moneyColumns(cxGrid, false, true);
    box->addWidget(split, 1);
}

void TfrmUnitCountSearch::FormShow()
{
    TfrmMaintenForm::FormShow();
    if (m_shown)
        return;
    m_shown = true;
    // In March 2024 both ends start as 202403. Unlike in the generating window, the constructor
    // connects nothing to the months, so filling them runs no query.
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    edtMonth->setText(month);
    edtMonth1->setText(month);
}

void TfrmUnitCountSearch::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    action = TCloseAction::caFree;
}

QString TfrmUnitCountSearch::ReportName() const
{
    // The ticked radio chooses the title that the three print methods hand on.
    return rad_2->isChecked() ? QStringLiteral("每月单位人员汇总KPI") : QStringLiteral("每月单位费用汇总KPI");
}

void TfrmUnitCountSearch::bbSearchClick()
{
    const SqlFragment sql = kpisummary::CountReportSql({edtMonth->text(), edtMonth1->text(), conditions->edtdeptid->text(), QString()});
    ADOQuery->SetSQL(sql.sql, sql.params);
    ADOQuery->Open();
}

void TfrmUnitCountSearch::bbPrintClick()
{
    // Before the first search there is no open query and the click is silent; a search that found
    // nothing gets a message instead.
    if (!ADOQuery->Active())
        return;
    if (ADOQuery->IsEmpty()) {
        info(QStringLiteral("没有查询结果，不能打印！"));
        return;
    }
    QHash<QString, QString> v{{QStringLiteral("TheMonth"), edtMonth->text().trimmed()},
                              {QStringLiteral("TheMonth2"), edtMonth1->text().trimmed()},
                              {QStringLiteral("oprname"), OperatorInfo.OprName},
                              {QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString())}};
    PrintListReport(cxGrid, ADOQuery, ReportName(), v, false, this);
}

void TfrmUnitCountSearch::pbbPrintViewClick()
{
    if (!ADOQuery->Active())
        return;
    if (ADOQuery->IsEmpty()) {
        info(QStringLiteral("没有查询结果，不能打印！"));
        return;
    }
    QHash<QString, QString> v{{QStringLiteral("oprname"), OperatorInfo.OprName},
                              {QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString())}};
    PrintListReport(cxGrid, ADOQuery, ReportName(), v, false, this);
}

void TfrmUnitCountSearch::pbbPrintCustomClick()
{
    if (!ADOQuery->Active())
        return;
    // An empty result is accepted here, unlike in the two methods above, and no named values are
    // passed.
    PrintListReport(cxGrid, ADOQuery, ReportName(), {}, true, this);
}
