/*
 * Builds a search dialog with a filter page and a result page, and runs the demand search from it.
 * The unit and department pickers write ids and names into paired editors; the names are for
 * display, while the search reads the ids. Those ids, the checked radio button and the two dates
 * go into one query, whose result is opened in ADOQuery before the result page is brought forward.
 */
#include "clients/windows/khgk_search.h"

#include "clients/logic/demands.h"
#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/business_records.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

using namespace demands;

TfrmKHGKSearch::TfrmKHGKSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("招聘查询"));
    using F = TQuickFilter;
    // The button handlers capture this and run only on a click, after the editor pointers below
    // have been assigned. The radio captions are display text; bbSearchClick goes by which button
    // is checked.
    auto* panel = new TFilterPanel(
        QStringLiteral("pnlFilters"),
        {{.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("单位名称："), .kind = F::Unit, .readOnly = true,
          .buttonName = QStringLiteral("btnUnit"), .buttonCaption = QStringLiteral("..."), .onButton = [this] { pickUnits(); }},
         {.name = QStringLiteral("edtDeptName"), .caption = QStringLiteral("所属部门："), .kind = F::Unit, .readOnly = true,
          .idName = QStringLiteral("edtDeptID"), .buttonName = QStringLiteral("btnDept"), .buttonCaption = QStringLiteral("..."),
          .onButton = [this] { pickDept(); }, .newRow = true},
         {.name = QStringLiteral("rbAll"), .caption = QStringLiteral("客户类型："), .kind = F::Radios,
          .items = {QStringLiteral("全部"), CustomTypeDispatch, QStringLiteral("人力资源外包")},
          .names = {QStringLiteral("rbAll"), QStringLiteral("rbDispatch"), QStringLiteral("rbAgency")}, .newRow = true},
         {.name = QStringLiteral("edtBeginDate"), .caption = QStringLiteral("招聘时间："), .kind = F::Date, .newRow = true},
         {.name = QStringLiteral("edtEndDate"), .caption = QStringLiteral("至"), .kind = F::Date}},
        cxTabSheet2);
    auto* page = new QVBoxLayout(cxTabSheet2);
    page->addWidget(panel);
    page->addStretch(1);
    // Lookups go by the filter's name, so the strings must match those given to the panel. The id
    // editor and the button are also reached through the name of their filter, not their own.
    edtUnitName = panel->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = panel->IdEditor(QStringLiteral("edtUnitName"));
    btnUnit = panel->Button(QStringLiteral("edtUnitName"));
    edtDeptName = panel->Editor<QLineEdit>(QStringLiteral("edtDeptName"));
    edtDeptID = panel->IdEditor(QStringLiteral("edtDeptName"));
    btnDept = panel->Button(QStringLiteral("edtDeptName"));
    // The three radio buttons share one filter entry, so each is found by its object name in the
    // form's child tree. A misspelt name would give a null pointer, which bbSearchClick would then
    // dereference.
    rbAll = findChild<QRadioButton*>(QStringLiteral("rbAll"));
    rbDispatch = findChild<QRadioButton*>(QStringLiteral("rbDispatch"));
    rbAgency = findChild<QRadioButton*>(QStringLiteral("rbAgency"));
    edtBeginDate = panel->Editor<TDateEdit>(QStringLiteral("edtBeginDate"));
    edtEndDate = panel->Editor<TDateEdit>(QStringLiteral("edtEndDate"));

    cxGrid->SetColumns({{QStringLiteral("unitid"), QStringLiteral("单位编号"), 80},
                        {QStringLiteral("unitname"), QStringLiteral("单位名称"), 180},
                        {QStringLiteral("gw"), QStringLiteral("岗位名称"), 100},
                        {QStringLiteral("demdate"), QStringLiteral("招聘时间"), 90, TGridColumn::Date},
                        {QStringLiteral("tjrenshu"), QStringLiteral("推荐人数"), 70, TGridColumn::Number, 0},
                        {QStringLiteral("zprenshu"), QStringLiteral("招聘人数"), 70, TGridColumn::Number, 0},
                        {QStringLiteral("lyrenshu"), QStringLiteral("录用人数"), 70, TGridColumn::Number, 0}});
    // Summaries refer to columns by the field names set above, so renaming a column means changing
    // both lists.
    cxGrid->SetSummaries({{QStringLiteral("unitid"), TGridSummary::Count},
                          {QStringLiteral("tjrenshu"), TGridSummary::Sum, 0},
                          {QStringLiteral("zprenshu"), TGridSummary::Sum, 0},
                          {QStringLiteral("lyrenshu"), TGridSummary::Sum, 0}});

}

void TfrmKHGKSearch::pickUnits()
{
    std::unique_ptr<TfrmSelectUnit> picker(NewForm<TfrmSelectUnit>(this));
    picker->bbSelect->setVisible(true);
    picker->cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Several units may be chosen: ids U1 and U2 are stored as "U1/U2", with the names joined the
    // same way. Cancelling keeps the earlier choice.
    if (ExecDialog(picker.get()) == QDialog::Accepted) {
        edtUnitID->setText(picker->SelectedValues(QStringLiteral("UnitID")).join(QLatin1Char('/')));
        edtUnitName->setText(picker->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/')));
    }
}

void TfrmKHGKSearch::pickDept()
{
    std::unique_ptr<TfrmSelectDept> picker(NewForm<TfrmSelectDept>(this));
    // Unlike pickUnits, cancelling here empties both editors, which removes an earlier department
    // choice.
    const bool ok = ExecDialog(picker.get()) == QDialog::Accepted;
    edtDeptID->setText(ok ? picker->edtDeptID->text() : QString());
    edtDeptName->setText(ok ? picker->edtDeptName->text() : QString());
}

void TfrmKHGKSearch::bbSearchClick()
{
    TDemandQuery q;
    q.unitIds = edtUnitID->text();
    // With neither rbDispatch nor rbAgency checked, the type stays empty; this covers rbAll.
    q.customType = rbDispatch->isChecked() ? CustomTypeDispatch : rbAgency->isChecked() ? CustomTypeAgency : QString();
    q.from = DateOf(edtBeginDate);
    q.to = DateOf(edtEndDate);
    q.deptId = edtDeptID->text();
    const SqlFragment f = DemandEntryQuerySQL(q);
    // The values travel as parameters beside the SQL text, and both must be set before Open.
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmKHGKSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
