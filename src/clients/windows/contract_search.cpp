/*
 * Runs one search in two forms, the demands alone for ADOQuery and the demands joined with their
 * entries for ADOQueryJoin, and shows them in two grids that share a place on the result page.
 * bbSearchClick opens both and lets the chosen programme decide which grid is in view. It also
 * stores that programme in m_programme, from which printing takes its rows and layout name, so a
 * later change of the combo does not affect a printout until the next search.
 */
#include "clients/windows/contract_search.h"

#include "clients/logic/demands.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/message_box.h"
#include "foundation/sys_para.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

using namespace demands;

namespace {
// One spelling serves as combo entry, query argument, report name and the value compared in
// bbSearchClick and printRows, so a change here reaches all of them.
const QString kRecruit = QStringLiteral("招聘");
const QString kTrain = QStringLiteral("培训");
}  // namespace

TfrmContractSearch::TfrmContractSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("客户需求统计"));
    // The client name is read-only for the user, so that name and id change together in pickUnit.
    auto* panel = new TFilterPanel(
        QStringLiteral("pnlFilters"),
        {{.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("单位名称："), .kind = TQuickFilter::Unit,
          .readOnly = true, .buttonName = QStringLiteral("btnUnit"), .buttonCaption = QStringLiteral("..."),
          .onButton = [this] { pickUnit(); }},
         {.name = QStringLiteral("cmbProgram"), .caption = QStringLiteral("需求项目："), .kind = TQuickFilter::List,
          .items = {kRecruit, kTrain, QStringLiteral("其它")}, .newRow = true}},
        cxTabSheet2);
    auto* page = new QVBoxLayout(cxTabSheet2);
    page->addWidget(panel);
    page->addStretch(1);
    edtUnitName = panel->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = panel->IdEditor(QStringLiteral("edtUnitName"));
    btnUnit = panel->Button(QStringLiteral("edtUnitName"));
    cmbProgram = panel->Editor<QComboBox>(QStringLiteral("cmbProgram"));

    cxGrid->SetColumns({{QStringLiteral("conprogram"), QStringLiteral("需求项目"), 90},
                        {QStringLiteral("unitname"), QStringLiteral("客户名称"), 180},
                        {QStringLiteral("tjrenshu"), QStringLiteral("推荐人数"), 70, TGridColumn::Number, 0},
                        {QStringLiteral("lyrenshu"), QStringLiteral("灵用人数"), 70, TGridColumn::Number, 0},
                        {QStringLiteral("sgdate"), QStringLiteral("上岗时间"), 90, TGridColumn::Date},
                        {QStringLiteral("zprenshu"), QStringLiteral("招聘人数"), 70, TGridColumn::Number, 0, false}});
    ADOQueryJoin = NewNamed<TQueryDataSet>(QStringLiteral("ADOQueryJoin"), this);
    cxGridJoin = NewNamed<TDataGrid>(QStringLiteral("cxGridJoin"), cxTabSheet1);
    cxGridJoin->SetDataSet(ADOQueryJoin);
    cxGridJoin->SetColumns({{QStringLiteral("conprogram"), QStringLiteral("需求项目"), 90},
                            {QStringLiteral("unitname"), QStringLiteral("客户名称"), 180},
                            {QStringLiteral("zprenshu"), QStringLiteral("培训人数"), 70, TGridColumn::Number, 0},
                            {QStringLiteral("demremark"), QStringLiteral("培训内容"), 180},
                            {QStringLiteral("PXSuccessPre"), QStringLiteral("培训合格率"), 80, TGridColumn::Number, 2},
                            {QStringLiteral("pxcontent"), QStringLiteral("培训项目"), 120, TGridColumn::Text, -1, false}});
    // the two grids share their place: the demand grid covers the joined one
    if (auto* lay = qobject_cast<QVBoxLayout*>(cxTabSheet1->layout()))
        lay->addWidget(cxGridJoin, 1);
    // Matches the state before any search: the demand grid is in view until 培训 is searched for.
    cxGridJoin->hide();

}

// Fills both client fields or empties both. Cancelling, or accepting without a current row, clears
// a former choice, which is also the way back to a search without a client.
void TfrmContractSearch::pickUnit()
{
    std::unique_ptr<TfrmSelectUnit> picker(NewForm<TfrmSelectUnit>(this));
    const bool ok = ExecDialog(picker.get()) == QDialog::Accepted && picker->HasCurrentRow();
    edtUnitID->setText(ok ? picker->UnitID() : QString());
    edtUnitName->setText(ok ? picker->UnitName() : QString());
}

void TfrmContractSearch::bbSearchClick()
{
    const QString programme = cmbProgram->currentText();
    if (programme.isEmpty()) {
        MsgBox(QStringLiteral("请择需求项目！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Set after the empty check, so a rejected search leaves the former programme, and with it the
    // printout, in place.
    m_programme = programme;
    const SqlFragment demands = DemandStatisticsSQL(programme, edtUnitID->text(), false);
    ADOQuery->SetSQL(demands.sql, demands.params);
    ADOQuery->Open();
    // Same programme and client; the last argument asks for the joined form.
    const SqlFragment joined = DemandStatisticsSQL(programme, edtUnitID->text(), true);
    ADOQueryJoin->SetSQL(joined.sql, joined.params);
    ADOQueryJoin->Open();
    if (programme == kRecruit) {
        cxGrid->show();
        cxGridJoin->hide();
    } else if (programme == kTrain) {
        cxGrid->hide();
        cxGridJoin->show();
    }
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmContractSearch::bbSaveAsClick() { ExportGrid(cxGridJoin); }

// Returns null until a search has run, and callers must test for that. The dataset stays owned by
// the window.
TQueryDataSet* TfrmContractSearch::printRows() const
{
    if (m_programme.isEmpty())
        return nullptr;
    // 招聘 prints the demands; 培训 and 其它 the demands with their entries
    return m_programme == kRecruit ? ADOQuery : ADOQueryJoin;
}

void TfrmContractSearch::bbPrintClick() { pbbPrintViewClick(); }

void TfrmContractSearch::pbbPrintViewClick()
{
    TQueryDataSet* rows = printRows();
    // An empty result is not printed, whereas the designer below accepts an open dataset without
    // rows.
    if (!rows || !rows->Active() || rows->IsEmpty())
        return;
    TGridReport& report = GridReport();
    report.Load(m_programme);
    report.SetDataSet(rows);
    if (report.HasVariable(QStringLiteral("CorpName")))
        report.SetTextVariable(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    report.ShowReport(this);
}

void TfrmContractSearch::pbbPrintCustomClick()
{
    TQueryDataSet* rows = printRows();
    if (!rows || !rows->Active())
        return;
    TGridReport& report = GridReport();
    report.Load(m_programme);
    report.SetDataSet(rows);
    // The layout is saved when DesignReport returns true, under the same name that Load was given,
    // so 招聘 and 培训 keep separate layouts.
    if (report.DesignReport(this))
        SaveReportFile(m_programme, QStringLiteral(".RLS"));
}
