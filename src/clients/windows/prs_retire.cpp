/*
 * Runs two windows on retirement registrations: one finds candidates, registers them and undoes a
 * registration, the other queries the register, exports and prints it. In both, the filter editors
 * are gathered into a SqlFragment that is loaded into a dataset, and a change of the current
 * register row loads that person's materials into a second grid. Registering takes the selected
 * candidates, the date and remark, and the ticked branches of the material tree to
 * RegisterRetirements, then refreshes the tree and both lists. The filters and ticks live in the
 * widgets alone and are read at the moment of each click.
 */
#include "clients/windows/prs_retire.h"

#include "clients/windows/person_add.h"
#include "clients/logic/life_events.h"
#include "forms/base/date_edit.h"
#include "forms/base/field_binding.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/sys_para.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QToolBar>
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace lifeevents;
using namespace prsstore;

namespace {


// The materials of the current registration's person (档案信息).
TDataGrid* archGrid(QWidget* parent)
{
    auto* grid = NewNamed<TDataGrid>(QStringLiteral("cxGridArch"), parent);
    // The dataset is a child of the grid and goes with it; showArch reaches it through DataSet(),
    // so no window needs a field for it.
    grid->SetDataSet(new TQueryDataSet(grid));
    grid->SetColumns({{QStringLiteral("TypeID"), QStringLiteral("档案代码"), 60},
                      {QStringLiteral("TypeName"), QStringLiteral("档案名称"), 120},
                      {QStringLiteral("boolSelect"), QStringLiteral("选择"), 40, TGridColumn::Check},
                      {QStringLiteral("ArchState"), QStringLiteral("档案状态"), 60},
                      {QStringLiteral("Remark"), QStringLiteral("备注"), 100},
                      {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
                      {QStringLiteral("ByDate"), QStringLiteral("操作日期"), 90, TGridColumn::Date},
                      {QStringLiteral("boolRecv"), QStringLiteral("接收"), 40, TGridColumn::Check},
                      {QStringLiteral("RecvByOprName"), QStringLiteral("接收人"), 70},
                      {QStringLiteral("RecvByDate"), QStringLiteral("接收日期"), 90, TGridColumn::Date}});
    // The cap leaves the remaining height of the page to the register grid above.
    grid->setMaximumHeight(160);
    return grid;
}

void showArch(TDataGrid* arch, TQueryDataSet* list, int row)
{
    // Without a current registration the grid is emptied, so the materials of the person shown
    // before do not stay under another list.
    if (!list->Active() || row < 0) {
        arch->DataSet()->Close();
        return;
    }
    // nullif turns an empty state into NULL and coalesce turns NULL into 正常, so both kinds of
    // blank read alike and a filled state is shown unchanged. Only rows with SuperTypeID '0' are
    // taken. PrsID comes from the dataset and not from a grid column: the register statement must
    // select it although registerColumns does not show it.
    arch->DataSet()->SetSQL(QStringLiteral("select TypeID,TypeName,boolSelect,coalesce(nullif(ArchState,''),'正常') as ArchState,"
                                           "Remark,ByOprName,ByDate,boolRecv,RecvByOprName,RecvByDate from B_PrsArch "
                                           "where PrsID=? and SuperTypeID='0' order by TypeID"),
                            {list->Value(row, QStringLiteral("PrsID"))});
    arch->DataSet()->Open();
}

// The order counts: TfrmPrsRetireSearch removes the birth date by its position, index 4 counted
// from 0. A column put in before it would make that window drop the wrong one.
std::vector<TGridColumn> registerColumns()
{
    return {{QStringLiteral("UnitName"), QStringLiteral("所属单位"), 180},
            {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
            {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
            {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
            {QStringLiteral("Birthday"), QStringLiteral("出生日期"), 90, TGridColumn::Date},
            {QStringLiteral("n1"), QStringLiteral("年龄"), 50, TGridColumn::Number, 0},
            {QStringLiteral("RetireDate"), QStringLiteral("退休时间"), 90, TGridColumn::Date},
            {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
            {QStringLiteral("ByDate"), QStringLiteral("操作日期"), 90, TGridColumn::Date}};
}

}  // namespace

// ---- TfrmPrsRetire ---------------------------------------------------------------------

TfrmPrsRetire::TfrmPrsRetire(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员退休登记"));
    // The inherited refresh action serves as the undo, carried out in bbRefreshClick. It is hidden
    // below with the others and comes back only while the register tab is shown.
    bbRefresh->setText(QStringLiteral("撤销"));
    for (QAction* a : {bbSearch, bbPrint, bbSaveAs, bbRefresh})
        a->setVisible(false);
    cxPageControl1->setTabText(0, QStringLiteral("人员退休登记"));
    cxPageControl1->setTabText(1, QStringLiteral("已登记退休人员列表"));

    using F = TQuickFilter;
    // The lambda captures the window, not the editors, which get their values only after the
    // panels below are built; by the time of a click they are set.
    auto pick = [this] {
        auto* dlg = NewForm<TfrmSelectUnit>(this);
        const bool ok = ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow();
        // Both tabs get the same company, so the candidates and the registered persons are looked
        // up for one choice. Cancel, or a dialog without a current row, clears both filters.
        for (auto [name, code] : {std::pair{edtUnitName, edtUnitID}, std::pair{edtUnitName1, edtUnitID1}}) {
            name->setText(ok ? dlg->UnitName() : QString());
            code->setText(ok ? dlg->UnitID() : QString());
        }
        delete dlg;
    };
    auto* find = new TFilterPanel(QStringLiteral("pnlFind"),
                                  {{.name = "bbSex", .caption = "性别：", .kind = F::List, .items = {"", "男", "女"}},
                                   {.name = "edtAge", .caption = "年龄："},
                                   {.name = "edtUnitName", .caption = "单位名称：", .kind = F::Unit,
                                    .buttonName = "btnSelectUnit", .buttonCaption = "...", .onButton = pick,
                                    .width = 220, .newRow = true},
                                   {.name = "edtPrsName", .caption = "员工姓名：", .newRow = true},
                                   {.name = "edtPrsCode", .caption = "身份证号："}},
                                  cxTabSheet2);
    // Editors are found by the names given in the panel above, so the two must be changed
    // together. The company's hidden ID and its button are looked up under the name of the company
    // field, not under names of their own.
    bbSex = find->Editor<QComboBox>(QStringLiteral("bbSex"));
    edtAge = find->Editor<QLineEdit>(QStringLiteral("edtAge"));
    edtUnitName = find->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = find->IdEditor(QStringLiteral("edtUnitName"));
    btnSelectUnit = find->Button(QStringLiteral("edtUnitName"));
    edtPrsName = find->Editor<QLineEdit>(QStringLiteral("edtPrsName"));
    edtPrsCode = find->Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    btnFind = NewNamed<QPushButton>(QStringLiteral("btnFind"), QStringLiteral("查询(&F)"), cxTabSheet2);
    find->AddWidget(btnFind);
    auto* page = new QVBoxLayout(cxTabSheet2);
    page->addWidget(find);

    auto* body = new QHBoxLayout;
    // The stretch of 1 gives the body the spare height of the page; inside it the candidates and
    // the tree share the width 3 to 2.
    page->addLayout(body, 1);
    qryCandidates = new TQueryDataSet(this);
    qryCandidates->setObjectName(QStringLiteral("qryCandidates"));
    cxGridCandidates = NewNamed<TDataGrid>(QStringLiteral("cxGridCandidates"), cxTabSheet2);
    cxGridCandidates->SetDataSet(qryCandidates);
    // Several persons can be registered in one go; cxButton1Click takes each selected row.
    cxGridCandidates->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGridCandidates->SetColumns({{QStringLiteral("PrsID"), QStringLiteral("编号"), 70, TGridColumn::Auto, -1, false},
                                  {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                                  {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                                  {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                                  {QStringLiteral("Birthday"), QStringLiteral("出生日期"), 90, TGridColumn::Date},
                                  {QStringLiteral("n1"), QStringLiteral("年龄"), 50, TGridColumn::Number, 0},
                                  {QStringLiteral("UnitName"), QStringLiteral("所属单位"), 180},
                                  {QStringLiteral("ArchNeed"), QStringLiteral("档案状态"), 70}});
    cxGridCandidates->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    body->addWidget(cxGridCandidates, 3);
    tvArch = NewNamed<QTreeWidget>(QStringLiteral("tvArch"), cxTabSheet2);
    // The positions are relied on in cxButton1Click: 0 is the code, 1 the name, 2 the tick, 3 the
    // remark and 4 the parent. The two codes are hidden from the clerk but still carried by each
    // item.
    tvArch->setHeaderLabels({QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("选择"),
                             QStringLiteral("备注"), QStringLiteral("上级")});
    tvArch->setColumnHidden(0, true);
    tvArch->setColumnHidden(4, true);
    body->addWidget(tvArch, 2);
    auto* foot = new QWidget(cxTabSheet2);
    // Used here only to lay out the two entry fields and the button: it is built without a
    // dataset, and cxButton1Click reads the editors itself.
    auto* entry = new TFieldBinding(
        QString(),
        {{.column = "RetireDate", .control = "edtRemarkDate", .kind = TEditorKind::Date, .caption = "退休时间："},
         {.column = "Remark", .control = "edtRemark", .caption = "备注：",
          .button = {.control = "cxButton1", .caption = "确认(&A)", .clicked = [this] { cxButton1Click(); }},
          .beside = true}},
        this);
    entry->Build(nullptr, foot, {{.columns = 1}});
    page->addWidget(foot);
    edtRemarkDate = entry->Editor<TDateEdit>(QStringLiteral("edtRemarkDate"));
    edtRemark = entry->Editor<QLineEdit>(QStringLiteral("edtRemark"));
    cxButton1 = entry->Button(QStringLiteral("edtRemark"));

    auto* registered = new TFilterPanel(QStringLiteral("pnlRegistered"),
                                        {{.name = "edtUnitName1", .caption = "单位名称：", .kind = F::Unit,
                                          .idName = "edtUnitID1", .buttonName = "btnSelectUnit1", .buttonCaption = "...",
                                          .onButton = pick, .width = 220},
                                         {.name = "edtPrsName1", .caption = "员工姓名：", .newRow = true},
                                         {.name = "edtTheMonth", .caption = "自然月份："}},
                                        cxTabSheet1);
    // The base form has already given this page a vertical layout, so the filter is inserted at
    // its top; the other page had none and got its own above. The cast holds only while the base
    // uses a QVBoxLayout here.
    static_cast<QVBoxLayout*>(cxTabSheet1->layout())->insertWidget(0, registered);
    edtUnitName1 = registered->Editor<QLineEdit>(QStringLiteral("edtUnitName1"));
    edtUnitID1 = registered->IdEditor(QStringLiteral("edtUnitName1"));
    btnSelectUnit1 = registered->Button(QStringLiteral("edtUnitName1"));
    edtPrsName1 = registered->Editor<QLineEdit>(QStringLiteral("edtPrsName1"));
    edtTheMonth = registered->Editor<QLineEdit>(QStringLiteral("edtTheMonth"));
    btnSearch2 = NewNamed<QPushButton>(QStringLiteral("btnSearch2"), QStringLiteral("查询"), cxTabSheet1);
    registered->AddWidget(btnSearch2);
    auto* regPage = static_cast<QVBoxLayout*>(cxTabSheet1->layout());
    cxGrid->SetColumns(registerColumns());
    cxGridArch = archGrid(cxTabSheet1);
    regPage->addWidget(new QLabel(QStringLiteral("档案信息："), cxTabSheet1));
    regPage->addWidget(cxGridArch);

    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    // The row is -1 when the list has no current one, and showArch then empties the materials.
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this](int row) { showArch(cxGridArch, ADOQuery, row); });
    // Refills the tree as the clerk moves between candidates. LoadArchTypeTree passes no person,
    // so what it offers does not depend on who is current.
    connect(cxGridCandidates, &TDataGrid::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            LoadArchTypeTree();
    });
    // Undo acts on a registration, so it is offered on tab 1 only, where the registrations are
    // listed.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int index) { bbRefresh->setVisible(index == 1); });
}

void TfrmPrsRetire::FormShow()
{
    TfrmSearchForm::FormShow();
    // The register starts on the current month, written as four digits of year and two of month,
    // the form btnSearch2Click checks for.
    edtTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    // Only the candidates are searched at opening; the register waits for its own button or for a
    // registration.
    btnFindClick();
    cxPageControl1->setCurrentIndex(0);
    // Set by hand because the tab widget signals only a real change of index: if tab 0 was current
    // already, the handler that hides the action does not run.
    bbRefresh->setVisible(false);
    LoadArchTypeTree();
}

void TfrmPrsRetire::LoadArchTypeTree() { FillArchTypeTree(tvArch); }

void TfrmPrsRetire::btnFindClick()
{
    SqlFragment q;
    QString error;
    // The typed texts, the age among them, are checked while the statement is built. A refusal
    // brings its message in `error`, and the candidates found before stay on screen.
    if (!RetireCandidatesSql({bbSex->currentText(), edtAge->text(), edtUnitID->text().trimmed(), edtPrsCode->text().trimmed(),
                              edtPrsName->text().trimmed()},
                             &q, &error)) {
        MsgBox(error, kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    qryCandidates->SetSQL(q.sql, q.params);
    qryCandidates->Open();
}

void TfrmPrsRetire::cxButton1Click()
{
    QList<TRetireRow> rows;
    if (qryCandidates->Active()) {
        QList<int> selected = cxGridCandidates->SelectedRows();
        // The selection may come in any order; sorted, the persons are handled from top to bottom.
        // Rows picked as 7, 2, 5 are registered as 2, 5, 7.
        std::sort(selected.begin(), selected.end());
        for (int r : selected)
            rows.append({VariantToText(qryCandidates->Value(r, QStringLiteral("PrsID"))),
                         VariantToText(qryCandidates->Value(r, QStringLiteral("PrsName")))});
    }
    if (rows.isEmpty()) {
        MsgBox(QStringLiteral("请从列表中选择要退休的人员！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // An empty date editor gives an invalid date and is stopped here, before the question is
    // asked.
    if (!DateOf(edtRemarkDate).isValid()) {
        MsgBox(QStringLiteral("请输入退休时间！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要进行退休登记吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    tvArch->setCurrentItem(nullptr);   // completes a pending remark edit
    std::vector<TArchMaterial> materials;
    // Visits each item before its children and tests each tick by itself, so a ticked child counts
    // even under an unticked parent. It is a std::function because the lambda has to call itself.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (item->checkState(2) == Qt::Checked)
            materials.push_back({item->text(0), item->text(1), item->text(4), item->text(3)});
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tvArch->topLevelItemCount(); ++i)
        walk(tvArch->topLevelItem(i));
    QString error;
    // Lets RegisterRetirements put questions of its own while it works; any answer but Yes counts
    // as no.
    const TAsk ask = [](const QString& q) { return MsgBox(q, kWarn, MB_YESNO | MB_ICONEXCLAMATION) == IDYES; };
    // One date, one remark and one set of materials apply to all selected persons. A negative
    // result is a failure, and the return keeps the selection, ticks and entries for another try.
    if (RegisterRetirements(rows, DateOf(edtRemarkDate), edtRemark->text(), materials, ask, &error) < 0) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // The tree is refilled for the next registration, and both lists are read again because the
    // persons move from one to the other. The new registrations appear on the second tab only if
    // they pass the filters set there.
    LoadArchTypeTree();
    btnFindClick();
    btnSearch2Click();
    MsgBox(QStringLiteral("登记完成！"), kHint, MB_OK | MB_ICONINFORMATION);
    cxPageControl1->setCurrentIndex(1);
}

void TfrmPrsRetire::btnSearch2Click()
{
    TRetireRegisterFilter f;
    f.unitIds = QStringList{edtUnitID1->text().trimmed()};
    f.month = edtTheMonth->text().trimmed();
    // An empty month is accepted and passed on as it is; only a filled one has to be a valid
    // month.
    if (!f.month.isEmpty() && !IsMonthStr(f.month)) {
        MsgBox(QStringLiteral("自然月份格式不正确，应为yyyyMM！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    f.prsName = edtPrsName1->text().trimmed();
    // Set in this window only; bbSearchClick of the query window leaves the member at its default.
    f.ownOnly = true;
    const SqlFragment q = RetireRegisterSql(f);
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    // Called directly, since reopening the list need not change the current row index and the
    // signal may then not fire. Without a current row the first loaded one is taken.
    showArch(cxGridArch, ADOQuery, CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->LoadedCount()));
}

void TfrmPrsRetire::bbRefreshClick()
{
    const int r = cxGrid->CurrentRow();
    // Needs an open register with a current row; one registration is undone at a time, whatever
    // else is selected.
    if (!ADOQuery->Active() || r < 0)
        return;
    if (MsgBox(QStringLiteral("确定要撤销吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    // The registration is identified by its own Id, not by the person. A failure returns with both
    // lists untouched.
    if (!UndoRetirement(ADOQuery->Value(r, QStringLiteral("Id")).toLongLong(), &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(QStringLiteral("撤销完成！"), kHint, MB_OK | MB_ICONINFORMATION);
    // The undo affects both tabs, so the candidates and the register are each searched again with
    // the filters they hold.
    btnFindClick();
    btnSearch2Click();
}

// ---- TfrmPrsRetireSearch ---------------------------------------------------------------

TfrmPrsRetireSearch::TfrmPrsRetireSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员退休查询"));
    using F = TQuickFilter;
    // Cancel keeps the companies chosen before, unlike the picker of the registration window,
    // which clears them.
    auto pickSome = [this] {   // several companies, "/"-joined
        auto* dlg = NewForm<TfrmSelectUnit>(this);
        dlg->SetAllUnits(true);
        dlg->bbSelect->setVisible(true);
        dlg->cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        if (ExecDialog(dlg) == QDialog::Accepted) {
            // Companies 12 and 15 are stored as "12/15", which bbSearchClick splits again, so an
            // ID must not contain a slash itself. The joined names are for display only.
            edtUnitID1->setText(dlg->SelectedValues(QStringLiteral("UnitID")).join(QLatin1Char('/')));
            edtUnitName1->setText(dlg->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/')));
        }
        delete dlg;
    };
    auto* bar = new TFilterPanel(
        QStringLiteral("pnlSearch"),
        {{.name = "edtUnitName1", .caption = "单位名称：", .kind = F::Unit, .idName = "edtUnitID1",
          .buttonName = "btnSelectUnit", .buttonCaption = "...", .onButton = pickSome, .width = 220},
         {.name = "cmbChargeBy", .caption = "操作员：", .kind = F::List, .items = GetChargeByList(), .editable = true,
          .newRow = true},
         {.name = "edtByDate1", .caption = "退休登记时间：", .kind = F::Date, .newRow = true},
         {.name = "edtByDate2", .caption = "至", .kind = F::Date},
         {.name = "edtPrsName1", .caption = "员工姓名：", .newRow = true},
         {.name = "edtPrsCode", .caption = "身份证号：", .newRow = true}},
        cxTabSheet2);
    (new QVBoxLayout(cxTabSheet2))->addWidget(bar);
    edtUnitName1 = bar->Editor<QLineEdit>(QStringLiteral("edtUnitName1"));
    edtUnitID1 = bar->IdEditor(QStringLiteral("edtUnitName1"));
    btnSelectUnit = bar->Button(QStringLiteral("edtUnitName1"));
    cmbChargeBy = bar->Editor<QComboBox>(QStringLiteral("cmbChargeBy"));
    edtByDate1 = bar->Editor<TDateEdit>(QStringLiteral("edtByDate1"));
    edtByDate2 = bar->Editor<TDateEdit>(QStringLiteral("edtByDate2"));
    edtPrsName1 = bar->Editor<QLineEdit>(QStringLiteral("edtPrsName1"));
    edtPrsCode = bar->Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    std::vector<TGridColumn> cols = registerColumns();
    // Index 4 counted from 0 is Birthday, after UnitName, PrsName, Sex and PrsCode. The columns
    // are a fresh copy, so the registration window keeps its own.
    cols.erase(cols.begin() + 4);   // no birth date in the query
    cxGrid->SetColumns(cols);
    cxGridArch = archGrid(cxTabSheet1);
    cxTabSheet1->layout()->addWidget(new QLabel(QStringLiteral("档案信息："), cxTabSheet1));
    cxTabSheet1->layout()->addWidget(cxGridArch);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this](int row) { showArch(cxGridArch, ADOQuery, row); });
}

void TfrmPrsRetireSearch::bbSearchClick()
{
    TRetireRegisterFilter f;
    // Empty parts are skipped, so a blank filter gives an empty list and not one blank ID; "12/15"
    // gives two entries.
    f.unitIds = edtUnitID1->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    f.chargeBy = cmbChargeBy->currentText();
    // The dates are taken as the editors give them, with no check here of their order or of a
    // missing one. The month is left unset, as this window searches by a range of days.
    f.byFrom = DateOf(edtByDate1);
    f.byTo = DateOf(edtByDate2);
    f.prsName = edtPrsName1->text().trimmed();
    f.prsCode = edtPrsCode->text().trimmed();
    const SqlFragment q = RetireRegisterSql(f);
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    // The filters stand on one page and the results on the other, so a search brings the results
    // forward.
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmPrsRetireSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmPrsRetireSearch::print(bool design)
{
    // Nothing is printed before the first search, since there is no statement to repeat.
    if (!ADOQuery->Active())
        return;
    // Reads the rows again so that the report shows what is stored now. It repeats the last
    // search: filters changed since then have no effect on the print.
    ADOQuery->Requery();
    // The report gets the grid, its rows, the window caption and the CorpName setting, which is an
    // empty text when it is not set.
    PrintListReport(cxGrid, ADOQuery, Caption(), {{QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString())}}, design,
                    this);
}

// Print and preview take the same path; only the custom command passes true, for work on the
// layout.
void TfrmPrsRetireSearch::bbPrintClick() { print(false); }
void TfrmPrsRetireSearch::pbbPrintViewClick() { print(false); }
void TfrmPrsRetireSearch::pbbPrintCustomClick() { print(true); }
