/*
 * Turns a model, a query or a grid's data into a report that is previewed, printed or designed.
 * There are two routes: TfrmPrintForm serves one print with a report of its own, while
 * PrintGridReport and PrintListReport use the single TGridReport from GridReport(). Each first has
 * the stored layout copied into the folder, then reads the file, and falls back to a plain table
 * of the dataset when no layout can be read. InstallReportHooks connects both routes to the print
 * hooks.
 */
#include "forms/report/report_print.h"

#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_designer.h"
#include "forms/report/report_files.h"
#include "forms/report/report_preview.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/sys_para.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace report;

namespace {
// OprName and CorpName, each only where the layout declares it.
void fillStandardVariables(Report& r)
{
    if (r.hasVariable(QStringLiteral("OprName")))
        r.setTextVariable(QStringLiteral("OprName"), OperatorInfo.OprName);
    if (r.hasVariable(QStringLiteral("CorpName")))
        r.setTextVariable(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
}

}  // namespace

// Builds the default table and, when it is too wide, scales its header and data bands to the
// content width; the other bands keep their size. With 190 mm available and columns reaching 250
// mm the factor is 0.76, and type of 9 becomes 6.84. With columns reaching 400 mm it would be
// 0.475 and the type 4.275, below 5, so the table stays at full width.
ReportLayout PlainTableLayout(const QString& title, const ReportDataSet& data)
{
    ReportLayout l = DefaultTabularLayout(title, data);
    const auto tableBand = [](const ReportBand& b) { return b.type == BandType::ColumnHeader || b.type == BandType::MasterData; };
    double width = 0;
    double type = 0;
    for (const ReportBand& b : l.bands)
        if (tableBand(b))
            for (const ReportObject& o : b.objects) {
                // The rightmost edge gives the table's width. The largest type decides whether
                // narrowing is allowed, so smaller text in these bands may end below the limit.
                width = std::max(width, o.rect.right());
                type = std::max(type, o.fontSize);
            }
    const double avail = l.contentWidth();
    // The 0.01 absorbs rounding, so a table that just fills the page is not rescaled.
    if (width <= avail + 0.01)
        return l;
    // narrowed with its type, down to a type of 5 points still read on paper
    const double factor = avail / width;
    if (type * factor < 5.0)
        return l;
    for (ReportBand& b : l.bands)
        if (tableBand(b))
            for (ReportObject& o : b.objects) {
                // Scaling x and width by the same factor keeps the gaps between columns in
                // proportion. Heights stay as they were, so the band heights need no change.
                o.rect = QRectF(o.rect.x() * factor, o.rect.y(), o.rect.width() * factor, o.rect.height());
                o.fontSize *= factor;
            }
    return l;
}

// Describes the grid's visible columns in the order of ColumnOrder(), for a dataset to print by.
// In the loop c counts grid columns and f dataset fields; a negative f means the column has no
// field there.
std::vector<ReportDataSet::ShownColumn> GridShownColumns(const TDataGrid* grid)
{
    std::vector<ReportDataSet::ShownColumn> shown;
    const TQueryDataSet* ds = grid->DataSet();
    for (int c : grid->ColumnOrder()) {
        const TGridColumn& col = grid->Column(c);
        const int f = grid->DataField(c);
        // a column of the description names its field even before the
        // dataset is open (a window may print another dataset of those fields)
        const QString field = f >= 0 && ds ? ds->FieldName(f) : col.field;
        // A row-number column or one without a field has no data to look up.
        if (!grid->IsColumnVisible(c) || col.rowNumber || field.isEmpty())
            continue;
        QString format;
        // Money without a decimals setting gets two, while a plain number gets a format only when
        // decimals are set: money with -1 gives "N2", a number with 3 gives "N3" and a number with
        // -1 none.
        if (col.kind == TGridColumn::Money)
            format = QStringLiteral("N%1").arg(col.decimals >= 0 ? col.decimals : 2);
        else if (col.kind == TGridColumn::Number && col.decimals >= 0)
            format = QStringLiteral("N%1").arg(col.decimals);
        shown.push_back({field, grid->ColumnCaption(c), col.width, format});
    }
    return shown;
}

const TDataGrid* GridShowing(const QAbstractItemModel* data)
{
    if (!data)
        return nullptr;
    // The match is by identity: the grid must show this very model, not one with equal rows. If
    // several grids do, the order of allWidgets() decides which is found.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* grid = qobject_cast<const TDataGrid*>(w); grid && grid->DataSet() == data)
            return grid;
    return nullptr;
}

ReportDataSet GridPrintData(const TDataGrid* grid, const QAbstractItemModel* data)
{
    // A given model wins over the grid's own dataset, and the grid then supplies only the columns.
    // Without a grid, one that shows the model is looked up; if there is none, the data keeps the
    // fields as fromModel delivers them.
    const QAbstractItemModel* rows = data ? data : grid ? grid->DataSet() : nullptr;
    if (!grid)
        grid = GridShowing(rows);
    ReportDataSet ds = ReportDataSet::fromModel(rows);
    if (!grid)
        return ds;
    std::vector<ReportDataSet::ShownColumn> shown;
    // The grid may show another dataset than the one printed, so columns whose field is not in ds
    // are dropped.
    for (const ReportDataSet::ShownColumn& c : GridShownColumns(grid))
        if (ds.fieldIndex(c.field) >= 0)
            shown.push_back(c);
    ds.setShownColumns(shown);
    return ds;
}

// ---- the generic print window ----------------------------------------------------

TfrmPrintForm::TfrmPrintForm(const ReportDataSet& data, int mode, const QString& reportName)
    : FReportName(reportName), FMode(mode)
{
    RMGridReport1.setData(data);
}

void TfrmPrintForm::Run()
{
    FNewReport = false;
    FFileName.clear();
    const QString folder = ReportFolder();
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        MsgBox(QStringLiteral("不能新建目录,请手工新建这目录。") + QLatin1Char('\r') + QDir::toNativeSeparators(folder),
               QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // The result is not needed: whether a layout can be used is settled by the check below, with
    // the plain table as the fallback.
    LoadReportFile(FReportName);
    FFileName = ReportFilePath(FReportName, QStringLiteral(".Rls"));
    ReportLayout layout;
    // The new-design mode starts from the plain table even when a file exists, and the conditions
    // stop before reading it. FFileName still goes to the designer.
    if (!QFileInfo::exists(FFileName) || FMode == PrintModeNewDesign || !LoadLayoutFile(FFileName, &layout))
        FNewReport = true;
    // No layout: a plain table of the dataset under the report name.
    RMGridReport1.setLayout(FNewReport ? PlainTableLayout(FReportName, RMGridReport1.data()) : layout);

    switch (FMode) {
    case PrintModePreview:
        // Set only after setLayout, because hasVariable() depends on the layout in use.
        fillStandardVariables(RMGridReport1);
        RunReportPreview(RMGridReport1, FReportName);
        break;
    case PrintModePrint:
        fillStandardVariables(RMGridReport1);
        PrintReportDocument(RMGridReport1);
        break;
    case PrintModeDesign:
        RunReportDesigner(RMGridReport1, FFileName, FReportName, nullptr);
        // Runs whether or not the designer saved, since SaveReportFile reads the file on disk and
        // not the layout in memory.
        SaveReportFile(FReportName, QStringLiteral(".RLS"));
        break;
    case PrintModeNewDesign:
        RunReportDesigner(RMGridReport1, FFileName, FReportName, nullptr);
        break;
    default:
        break;
    }
}

void ShowPrintForm(const ReportDataSet& data, int mode, const QString& reportName)
{
    TfrmPrintForm form(data, mode, reportName);
    form.Run();
}

void PrintReport(const ReportDataSet& data, int mode, const QString& reportName) { ShowPrintForm(data, mode, reportName); }

void PrintReport(const QAbstractItemModel* data, int mode, const QString& reportName)
{
    // With no grid given, GridPrintData looks for one showing this model, so the print can take
    // over its columns, captions and formats.
    ShowPrintForm(GridPrintData(nullptr, data), mode, reportName);
}

void PrintReport(QSqlQuery& data, int mode, const QString& reportName)
{
    ShowPrintForm(ReportDataSet::fromQuery(data), mode, reportName);
}

// ---- the shared grid report ------------------------------------------------------

TGridReport& GridReport()
{
    // One instance for the whole program: file, name, layout and data remain from the previous
    // print until Load and SetDataSet replace them.
    static TGridReport g;
    return g;
}

void TGridReport::useDefaultLayout()
{
    // Marks the layout as generated, so that SetDataSet builds it again. This matters after Load,
    // when the report may still hold the data of the previous print.
    m_new = true;
    m_report.setLayout(PlainTableLayout(m_name, m_report.data()));
}

bool TGridReport::Load(const QString& reportName)
{
    QDir().mkpath(ReportFolder());
    LoadReportFile(reportName);
    return LoadFromFile(ReportFilePath(reportName, QStringLiteral(".rls")), reportName);
}

bool TGridReport::LoadOrSayMissing(const QString& reportName)
{
    if (Load(reportName))
        return true;
    SayReportLayoutMissing(reportName);
    return false;
}

bool TGridReport::LoadFromFile(const QString& file, const QString& reportName)
{
    m_file = file;
    // completeBaseName() cuts only the last suffix: "sales.2.rls" gives "sales.2".
    m_name = reportName.isEmpty() ? QFileInfo(file).completeBaseName() : reportName;
    // every print sets the variables anew
    m_report.setLayout(ReportLayout());
    m_report.clearVariables();
    ReportLayout layout;
    // A file that exists but cannot be read as a layout is treated like a missing one.
    if (!QFileInfo::exists(file) || !LoadLayoutFile(file, &layout)) {
        useDefaultLayout();
        return false;
    }
    m_new = false;
    m_report.setLayout(layout);
    return true;
}

void TGridReport::SetDataSet(const ReportDataSet& data)
{
    m_report.setData(data);
    if (m_new)
        useDefaultLayout();   // the plain table follows the dataset's columns
}

void TGridReport::SetDataSet(const QAbstractItemModel* data) { SetDataSet(GridPrintData(nullptr, data)); }
void TGridReport::SetDataSet(QSqlQuery& data) { SetDataSet(ReportDataSet::fromQuery(data)); }
void TGridReport::SetStandardVariables() { fillStandardVariables(m_report); }
void TGridReport::ShowReport(QWidget* parent) { RunReportPreview(m_report, m_name, parent); }
bool TGridReport::PrintReport(QWidget* parent) { return PrintReportDocument(m_report, parent); }

bool TGridReport::DesignReport(QWidget* parent)
{
    if (m_file.isEmpty())
        m_file = ReportFilePath(m_name, QStringLiteral(".rls"));
    const bool saved = RunReportDesigner(m_report, m_file, m_name, parent);
    // A saved design no longer counts as generated; with m_new still set, the next SetDataSet
    // would replace it with the plain table.
    if (saved)
        m_new = false;
    return saved;
}

void PrintGridReport(const QAbstractItemModel* data, int mode, const QString& reportName)
{
    TGridReport& g = GridReport();
    // Load must come before SetDataSet: it settles m_new, which decides whether the new data
    // rebuilds the plain table.
    g.Load(reportName);
    g.SetDataSet(data);
    if (mode == 0 || mode == PrintModePreview) {
        g.ShowReport();
    } else if (mode == PrintModeDesign) {
        g.DesignReport();
        SaveReportFile(reportName, QStringLiteral(".RLS"));
    }
}

void SayReportLayoutMissing(const QString& reportName)
{
    MsgBox(QStringLiteral("报表文件【%1】不存在，请根据类似文件复制一个新文件作为模版，然后打印或设计！")
               .arg(ReportFilePath(reportName, QStringLiteral(".rls"))),
           QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void PrintListReport(const TDataGrid* grid, const QAbstractItemModel* data, const QString& reportName,
                     const QHash<QString, QString>& variables, bool design, QWidget* parent)
{
    TGridReport& g = GridReport();
    // A missing layout does not end the print: after the message the report goes on with the plain
    // table.
    g.LoadOrSayMissing(reportName);
    g.SetDataSet(GridPrintData(grid, data));
    if (design) {
        g.DesignReport(parent);
        SaveReportFile(reportName, QStringLiteral(".RLS"));
        return;
    }
    // Names the layout does not declare are passed over, so a caller can hand the same set to
    // different layouts. This follows Load, which clears the variables.
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
        if (g.HasVariable(it.key()))
            g.SetTextVariable(it.key(), it.value());
    g.ShowReport(parent);
}

void InstallReportHooks()
{
    // PrintReport is overloaded; the lambda picks the version taking a model, which also looks for
    // the grid showing it.
    SetPrintReportHook([](QAbstractItemModel* data, int mode, const QString& name) { PrintReport(data, mode, name); });
    SetGridReportHook([](QAbstractItemModel* data, int mode, const QString& name) { PrintGridReport(data, mode, name); });
}
