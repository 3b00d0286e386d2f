/*
 * Provides the windows over the monthly archive figures: a form that makes them, a form that
 * reports them, and a dialog that imports opening figures. Both forms serve either archkpi::Kind
 * and share the grid layout and the condition panel built by the helpers at the top. Calculation
 * and SQL come from archkpi; the handlers here check the month, deal with counts typed but not yet
 * saved, call archkpi, read the rows again and then report. That order matters, because the
 * figures are made from stored rows and a reload replaces what the grid shows.
 */
#include "archives/windows/arch_kpi_windows.h"

#include "forms/report/report_print.h"

#include "accounts/windows/unit_month_kpi_grid.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/window_registry.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "foundation/message_box.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace archkpigrid {

namespace {

// The Number kind also matters for the footer: Setup sums the columns of that kind.
TGridColumn archKpiCount(const QString& field, const QString& caption, bool visible = true)
{
    return gridcol::col(field, caption, TGridColumn::Number, 70, visible);
}

}  // namespace

void Setup(TDataGrid* grid, archkpi::Kind kind, bool openingTyped)
{
    using gridcol::text;
    // The two kinds share one layout. Arched drops the staff counts and the destination, hides
    // several columns and gains a last band of its own.
    const bool arched = kind == archkpi::Kind::Arched;
    std::vector<TGridColumn> columns;
    std::vector<TGridBand> bands;
    // Fills the flat column list and the band's field list in one pass, so the two agree in names
    // and order. The columns are taken by value because their edit mode is changed here before
    // they are stored.
    const auto band = [&](const QString& caption, std::vector<TGridColumn> cols) {
        TGridBand b;
        b.caption = caption;
        for (TGridColumn& c : cols) {
            // Only the fields archkpi names as typed become editable, and only while the opening
            // figures may be typed; otherwise the edit mode stays as the column was made.
            if (openingTyped && archkpi::TypedFields().contains(c.field))
                c.edit = TGridColumn::Typed;
            b.fields << c.field;
            columns.push_back(c);
        }
        bands.push_back(b);
    };
    band(QStringLiteral("单位信息"),
         {text(QStringLiteral("UnitID"), QStringLiteral("编号")), text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
          text(QStringLiteral("ShortName"), QStringLiteral("单位简称"), 100, false),
          text(QStringLiteral("CustomType"), QStringLiteral("客户类型")), text(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
          text(QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 80, false),
          text(QStringLiteral("dept_name"), QStringLiteral("部门"), 100)});
    if (!arched)
        band(QStringLiteral("人员数量"), {archKpiCount(QStringLiteral("SendPrsCount"), QStringLiteral("派遣员工人数")),
                                          archKpiCount(QStringLiteral("InsurePrsCount"), QStringLiteral("缴纳保险人数"))});
    band(QStringLiteral("上期末档案数"), {archKpiCount(QStringLiteral("FirstTempArchCount"), QStringLiteral("临时")),
                                          archKpiCount(QStringLiteral("FirstNormalArchCount"), QStringLiteral("正规"))});
    // For Arched the first two columns are hidden and not left out, so their fields still belong
    // to the grid.
    band(QStringLiteral("本月增加档案数"), {archKpiCount(QStringLiteral("NewArchXJCount"), QStringLiteral("招工"), !arched),
                                            archKpiCount(QStringLiteral("NewArchZRCount"), QStringLiteral("调转"), !arched),
                                            archKpiCount(QStringLiteral("NewNormalArchCount"), QStringLiteral("正规档案")),
                                            archKpiCount(QStringLiteral("NewTempArchCount"), QStringLiteral("临时档案"))});
    if (!arched)
        band(QStringLiteral("本月减少档案情况"), {archKpiCount(QStringLiteral("DelArchZCCount"), QStringLiteral("转走数量")),
                                                  text(QStringLiteral("DelGO"), QStringLiteral("去向"), 120)});
    else
        band(QStringLiteral("本月减少档案情况"), {archKpiCount(QStringLiteral("DelArchZCCount"), QStringLiteral("转走数量")),
                                                  archKpiCount(QStringLiteral("DelTempArchZCCount"), QStringLiteral("转走临时数")),
                                                  archKpiCount(QStringLiteral("DelNormalArchZCCount"), QStringLiteral("转走正式数"))});
    band(QStringLiteral("期末档案"), {archKpiCount(QStringLiteral("EndNormalArchCount"), QStringLiteral("正规档案数量")),
                                      archKpiCount(QStringLiteral("EndTempArchCount"), QStringLiteral("临时档案数量")),
                                      archKpiCount(QStringLiteral("ArchDiffCount"), QStringLiteral("档案差额"), !arched),
                                      text(QStringLiteral("Remark"), QStringLiteral("备注"), 120, !arched)});
    if (arched)
        band(QString(), {archKpiCount(QStringLiteral("TempToNormalCount"), QStringLiteral("临时转正式")),
                         archKpiCount(QStringLiteral("RecvCLCount"), QStringLiteral("接收材料")),
                         archKpiCount(QStringLiteral("NormalnewCount"), QStringLiteral("正式档案新增"))});
    // The footer counts the rows under UnitName and sums each Number column, hidden ones included.
    // Text columns such as DelGO get no total.
    std::vector<TGridSummary> sums{{QStringLiteral("UnitName"), TGridSummary::Count, 0}};
    for (const TGridColumn& c : columns)
        if (c.kind == TGridColumn::Number)
            sums.push_back({c.field, TGridSummary::Sum, 0});
    grid->SetColumns(columns);
    grid->SetBands(bands);
    grid->SetSummaries(sums);
    // the bands keep their columns: none is moved
    grid->View()->horizontalHeader()->setSectionsMovable(false);
}

}  // namespace archkpigrid

namespace archkpiwin {

void info(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }

// Before the figures are made: the insurance kinds no kind setting names are
// named; the clerk goes on with Yes.
bool kindsAccepted()
{
    // An empty warning means there is nothing to ask, so the work goes on without a box.
    const QString warning = archkpi::UnmappedKindsWarning();
    return warning.isEmpty() || MsgBox(warning, kHint, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// The condition panel of both windows, its captions as these windows show them.
TKpiConditions* makeConditions(QWidget* panel, const QString& unitsCaption)
{
    auto* c = new TKpiConditions(TKpiConditions::Month | TKpiConditions::Units | TKpiConditions::Dept | TKpiConditions::CustomTypes,
                                 panel);
    // The labels are found by their present text, so a changed caption in TKpiConditions would no
    // longer match here and would stay as it is.
    for (QLabel* l : c->findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral("单位名称："))
            l->setText(unitsCaption);
        else if (l->text() == QStringLiteral("所属部门："))
            l->setText(QStringLiteral("选择部门："));
    }
    // The panel must already have a QVBoxLayout, as the cast is not checked. Position 0 puts the
    // conditions above whatever the panel holds.
    static_cast<QVBoxLayout*>(panel->layout())->insertWidget(0, c);
    return c;
}

archkpi::MonthFilter filterOf(TKpiConditions* c, bool operatorScope)
{
    // Read from the controls at the moment of the call, so each load or calculation works with the
    // conditions as they stand then.
    archkpi::MonthFilter f;
    f.month = c->edtMonth->text();
    f.customType = c->CustomType();
    f.deptId = c->edtdeptid->text();
    f.unitIds = c->UnitIds();
    f.operatorScope = operatorScope;
    return f;
}

}  // namespace archkpiwin

// ---- generation ----

TfrmArchKpiCreate::TfrmArchKpiCreate(archkpi::Kind kind, QWidget* parent) : TKpiCreateForm(parent), m_kind(kind)
{
    const bool arched = kind == archkpi::Kind::Arched;
    SetCaption(arched ? QStringLiteral("单位月归档档案KPI数据生成") : QStringLiteral("单位月档案KPI数据生成"));
    if (arched) {
        // The import reuses the form's bbFind button under a second name. For the other kind this
        // constructor does not set bbImport.
        bbImport = bbFind;
        bbImport->setText(QStringLiteral("导入期初"));
        bbImport->setVisible(true);
    }
    WatchConditions(archkpiwin::makeConditions(Panel1, QStringLiteral("选择单位：")));
    archkpigrid::Setup(cxGrid, kind);
    // Typed counts are held in the grid until they are saved, which is why the handlers below
    // settle or save them before working on the stored rows.
    cxGrid->SetEditTarget(archkpi::TableOf(kind), QStringLiteral("ID"), TEditWrite::OnSave);
    // a refusal is shown by the grid once its write is over, as a hint
    cxGrid->SetRefusalBox(kHint, MB_ICONINFORMATION);
    // The kind is captured by value and the form is not needed. SaveTypedCounts judges the whole
    // row; its message is passed on only when it refuses.
    cxGrid->SetReasonedRowWriter([kind](const QString& key, const QHash<QString, QString>& fields, QString* refusal) {
        const archkpi::Outcome out = archkpi::SaveTypedCounts(kind, key, fields);
        if (!out.ok)
            *refusal = out.message;
        return out.ok;
    });
}

archkpi::MonthFilter TfrmArchKpiCreate::Filter() const { return archkpiwin::filterOf(conditions, true); }

void TfrmArchKpiCreate::LoadMonthRows()
{
    // typed counts not yet saved are asked about; refused, the rows stay
    if (!cxGrid->SettleEdits())
        return;
    const SqlFragment rows = archkpi::MonthRowsSql(m_kind, Filter());
    ADOQuery->SetSQL(rows.sql, rows.params);
    ADOQuery->Open();
    // Whether opening counts may be typed depends on the month. The columns are set up again only
    // when that answer changes, so moving between two months of the same state leaves the grid's
    // layout alone.
    const bool typed = archkpi::OpeningOpen(m_kind, edtMonth->text());
    if (typed != m_openingTyped) {
        m_openingTyped = typed;
        archkpigrid::Setup(cxGrid, m_kind, typed);
    }
}

void TfrmArchKpiCreate::bbSearchClick()
{
    if (!monthChecked())
        return;
    if (!archkpiwin::kindsAccepted())
        return;
    const QString month = edtMonth->text().trimmed();
    // The first call passes false and overwrites nothing without asking: if the month already has
    // data, it comes back with needsConfirm. Only after Yes is the call repeated with true, and
    // its outcome replaces the first one.
    archkpi::Outcome out = archkpi::InitializeMonth(m_kind, month, false);
    if (out.needsConfirm) {
        const bool arched = m_kind == archkpi::Kind::Arched;
        const int answer =
            arched ? MsgBox(QStringLiteral("已经存在本月数据，是否覆盖？覆盖后本月所有单位的档案KPI数据将丢失！"), kHint,
                            MB_YESNO | MB_ICONEXCLAMATION)
                   : MsgBox(QStringLiteral("已经存在本月数据，是否覆盖？"), kHint, MB_YESNO);
        // With No the handler ends here, so the stored month, the list and the held edits stay
        // untouched.
        if (answer != IDYES)
            return;
        out = archkpi::InitializeMonth(m_kind, month, true);
    }
    if (!out.ok && !out.message.isEmpty())
        archkpiwin::info(out.message);
    // 初始化 discards every figure of the month: what was typed in its rows
    // went with them and is not asked about
    if (out.ok)
        cxGrid->DiscardEdits(TDropReason::RowsRemade, archkpi::RowsGone(m_kind, cxGrid->HeldKeys()));
    // Runs after a failure too, so the list shows what is really stored. Edits not dropped above
    // are still asked about by LoadMonthRows.
    LoadMonthRows();
}

void TfrmArchKpiCreate::bbSaveClick()
{
    if (!monthChecked())
        return;
    // The month must have been loaded and have rows, since there is otherwise nothing to make
    // figures for.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (!archkpiwin::kindsAccepted())
        return;
    // the figures are made from the stored rows: what is typed is settled first
    if (!cxGrid->SettleEdits())
        return;
    // The progress display is opened for this call and closed right after it, before the reload
    // and the message box.
    const archkpi::Outcome out = archkpi::GenerateMonth(m_kind, Filter(), BeginProgress());
    EndProgress();
    // Reloaded before the message, so the new figures already stand behind the box when the clerk
    // reads it.
    LoadMonthRows();
    if (out.ok)
        archkpiwin::info(archkpi::GeneratedMessage(out));
    else if (!out.message.isEmpty())
        archkpiwin::info(out.message);
}

void TfrmArchKpiCreate::bbDelClick()
{
    if (!monthChecked())
        return;
    // This button makes the figures of a single client, the one in the current row; a negative row
    // means none is chosen.
    const int row = CurrentMonthRow();
    if (row < 0)
        return;
    if (!archkpiwin::kindsAccepted())
        return;
    if (!cxGrid->SettleEdits())
        return;
    const archkpi::Outcome out =
        archkpi::GenerateUnit(m_kind, edtMonth->text(), ADOQuery->Value(row, QStringLiteral("UnitID")).toString(), false);
    // Anything GenerateUnit has to say is shown first, as a warning or a plain hint according to
    // its flag. The general message about generated figures follows after the reload.
    if (!out.message.isEmpty())
        MsgBox(out.message, kHint, MB_OK | (out.warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
    LoadMonthRows();
    // a client passed over has had its own message
    if (out.ok && out.generated > 0)
        archkpiwin::info(archkpi::GeneratedMessage(out));
}

void TfrmArchKpiCreate::bbFilterClick()
{
    if (!monthChecked())
        return;
    // the closing figures take up the opening ones typed: settled first
    if (!cxGrid->SettleEdits())
        return;
    // Works on the whole month and takes no filter, so the chosen units, department and customer
    // types do not narrow the calculation.
    const archkpi::Outcome out = archkpi::ComputeClosing(m_kind, edtMonth->text());
    LoadMonthRows();
    archkpiwin::info(out.ok ? QStringLiteral("计算完毕，请查看！") : out.message);
}

void TfrmArchKpiCreate::bbRefreshClick()
{
    // Does nothing without held edits. The rows are read again only after a successful save, so
    // counts that were refused are not lost to a reload.
    if (cxGrid->HasHeldEdits() && cxGrid->SaveEdits())
        ADOQuery->Requery();
}

void TfrmArchKpiCreate::bbImportClick()
{
    if (!monthChecked())
        return;
    // Held counts are saved here without the question SettleEdits would ask; if the save fails,
    // the import does not start.
    if (cxGrid->HasHeldEdits() && !cxGrid->SaveEdits())
        return;
    std::unique_ptr<TfrmKPIInitArchedImport> dlg(NewForm<TfrmKPIInitArchedImport>(this));
    // The dialog has to receive the filter before it runs, since its import reads this member when
    // the clerk confirms.
    dlg->filter = Filter();
    ExecDialog(dlg.get());
    // The dialog is destroyed before the reload. The rows are read again even if it was closed
    // without importing.
    dlg.reset();
    LoadMonthRows();
}

// ---- reports ----

TfrmArchKpiReport::TfrmArchKpiReport(archkpi::Kind kind, QWidget* parent) : TfrmMaintenForm(parent), m_kind(kind)
{
    const bool arched = kind == archkpi::Kind::Arched;
    SetCaption(arched ? QStringLiteral("单位月归档档案KPI报表") : QStringLiteral("单位月档案KPI报表"));
    bbSave->setVisible(false);
    bbSearch->setText(QStringLiteral("查询"));
    bbPrint->setText(QStringLiteral("打印"));
    bbSaveAs->setText(QStringLiteral("导出"));
    pbbPrintView->setText(arched ? QStringLiteral("报表打印") : QStringLiteral("打印预览"));
    pbbPrintCustom->setText(QStringLiteral("自定义打印"));
    // The base form's buttons needed for a report are shown one by one, while saving is hidden
    // above because nothing is edited here.
    for (QAction* a : {bbSearch, bbPrint, bbSaveAs, pbbPrintView, pbbPrintCustom})
        a->setVisible(true);
    conditions = archkpiwin::makeConditions(Panel1, arched ? QStringLiteral("选择单位：") : QStringLiteral("单位列表："));
    edtMonth = conditions->edtMonth;
    cxPageControl1->setTabText(0, QStringLiteral("查询结果"));
    auto* box = new QVBoxLayout(cxTabSheet2);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    cxGrid->SetDataSet(ADOQuery);
    archkpigrid::Setup(cxGrid, kind);
    box->addWidget(cxGrid, 1);
    // Loads as soon as the month is complete: 20240 does nothing, 202403 reads the rows. Until
    // m_shown is set, the handler stays quiet, so filling in the first month does not load twice.
    connect(edtMonth, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (m_shown && t.size() == 6)
            LoadMonthRows();
    });
    // Return loads whatever the field holds, without regard to its length.
    connect(edtMonth, &QLineEdit::returnPressed, this, &TfrmArchKpiReport::LoadMonthRows);
}

void TfrmArchKpiReport::FormShow()
{
    TfrmMaintenForm::FormShow();
    // Later shows keep the month the clerk chose; only the first one sets the current month.
    if (m_shown)
        return;
    edtMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    // Set after the month is filled in and before the explicit load, so the first show reads the
    // rows exactly once here.
    m_shown = true;
    LoadMonthRows();
}

void TfrmArchKpiReport::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    // Assigned after the base class has run, so its choice is overridden and the window is freed
    // on closing.
    action = TCloseAction::caFree;
}

void TfrmArchKpiReport::LoadMonthRows()
{
    // the deposited stock's report keeps to the operator's clients
    const SqlFragment rows = archkpi::MonthRowsSql(m_kind, archkpiwin::filterOf(conditions, m_kind == archkpi::Kind::Arched));
    ADOQuery->SetSQL(rows.sql, rows.params);
    ADOQuery->Open();
}

void TfrmArchKpiReport::print(bool design)
{
    // Printing needs a checked month and at least one row. Designing the layout needs only an open
    // dataset, so it also works on an empty month.
    if (!design) {
        if (!KpiMonthChecked(edtMonth))
            return;
        if (!ADOQuery->Active())
            return;
        if (ADOQuery->IsEmpty()) {
            archkpiwin::info(QStringLiteral("没有查询结果，不能打印！"));
            return;
        }
    } else if (!ADOQuery->Active()) {
        return;
    }
    QHash<QString, QString> v;
    v.insert(QStringLiteral("TheMonth"), edtMonth->text().trimmed());
    v.insert(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    // The month and company name go along only when printing; the designer gets an empty set of
    // values.
    PrintListReport(cxGrid, ADOQuery, Caption(), design ? QHash<QString, QString>() : v, design, this);
}

void TfrmArchKpiReport::bbSaveAsClick() { ExportGrid(cxGrid); }

// ---- the opening-figures import ----

TfrmKPIInitArchedImport::TfrmKPIInitArchedImport(QWidget* parent) : TfrmBookImport(parent)
{
    DescribeBookImport({.caption = QStringLiteral("KPI初始数据导入"),
                        .pageCaption = QStringLiteral("选择Excel文件"),
                        .pathCaption = QStringLiteral("文件路径："),
                        .pathButtonCaption = QStringLiteral("浏览"),
                        .headings = archkpi::ImportHeadings()});
}

void TfrmKPIInitArchedImport::bbSaveClick()
{
    if (MsgBox(QStringLiteral("确认要导入期初数据吗"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The lambda hands over the filter the opener set, together with the cells and the progress
    // callback from RunImport, and its Outcome comes back as the result.
    const archkpi::Outcome out = RunImport([this](const dataimport::SheetCells& cells, const dataimport::Progress& progress) {
        return archkpi::ImportOpening(filter, cells, progress);
    });
    // After a failure the dialog stays open, so the clerk can try again; only a successful import
    // closes it.
    if (!out.ok) {
        archkpiwin::info(out.message);
        return;
    }
    MsgBox(out.message, kHint, MB_OK);
    close();
}

void RegisterArchiveKpiWindows(ModuleWindowRegistry& registry)
{
    // The registered classes are not the two shared forms above, whose constructors need a Kind.
    // The opening-figures dialog is not registered either: bbImportClick creates it, because it
    // needs a filter first.
    registry.add<TfrmUnitMonthArchKPICreate>(QStringLiteral("TfrmUnitMonthArchKPICreate"));
    registry.add<TfrmUnitMonthArchKPI>(QStringLiteral("TfrmUnitMonthArchKPI"));
    registry.add<TfrmUnitMonthArchedKPICreate>(QStringLiteral("TfrmUnitMonthArchedKPICreate"));
    registry.add<TfrmUnitMonthArchedKPI>(QStringLiteral("TfrmUnitMonthArchedKPI"));
}
