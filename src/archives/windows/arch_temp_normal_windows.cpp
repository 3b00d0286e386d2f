/*
 * Runs a two-step change of archive type: one window files applications and edits or cancels the
 * pending ones, the other confirms or cancels them. Each step calls a function of archtonormal for
 * a person or application, hands the result to reportStep for the message, and then reloads the
 * lists so that they match the database. Both windows build their pending list from pendingColumns
 * and PendingSql with a flag that differs between them. Row values are read from the open dataset
 * before the reload, since reopening replaces the rows.
 */
#include "archives/windows/arch_temp_normal_windows.h"

#include "archives/logic/arch_temp_normal.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_print.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace archtonormal;

namespace archtonormalwindows {

// One dictionary name feeds both the reason box of the filing form and the reason column of the
// pending grid, so both offer the same choices.
const QString kReasonDict = QStringLiteral("临时转正规原因");

// Builds the pending list for both windows. With editable set, the reason gets a pick list and
// both reason and remark accept typing; without it the remark is plain text and the reason column
// is left out altogether.
std::vector<TGridColumn> pendingColumns(bool editable)
{
    TGridColumn reason{QStringLiteral("ChangeReason"), QStringLiteral("转变原因"), 120,
                       editable ? TGridColumn::List : TGridColumn::Text};
    TGridColumn remark{QStringLiteral("Remark"), QStringLiteral("备注"), 160, TGridColumn::Text};
    if (editable) {
        reason.edit = TGridColumn::Typed;
        // The dictionary is read when the columns are built, so the grid keeps the choices of that
        // moment, while the filing form's box is refilled in FormShow.
        reason.items = GetDictValues(kReasonDict);
        remark.edit = TGridColumn::Typed;
    }
    std::vector<TGridColumn> c = {{QStringLiteral("PrsID"), QStringLiteral("个人编号"), 70},
                                  {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                                  {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                                  {QStringLiteral("ArchCode"), QStringLiteral("档案号"), 90},
                                  {QStringLiteral("UnitID"), QStringLiteral("单位编号"), 70, TGridColumn::Auto, -1, false},
                                  {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160}};
    if (editable)
        c.push_back(reason);
    c.push_back(remark);
    c.push_back({QStringLiteral("ByDate"), QStringLiteral("登记日期"), 90, TGridColumn::Date});
    c.push_back({QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70});
    return c;
}

// Shows a step's outcome; true when it was done.
bool reportStep(const TStepResult& r, const QString& name, const QString& failure)
{
    // Done shows nothing, leaving the success text to the caller. Gone has a message of its own,
    // and Failed leaves the switch for the shared warning below.
    switch (r.status) {
    case TStepStatus::Done:
        return true;
    case TStepStatus::Gone:
        MsgBox(GoneMessage(name), kHint, MB_OK | MB_ICONINFORMATION);
        return false;
    case TStepStatus::Failed:
        break;
    }
    // When the step was refused, its own reason is shown; for other failures the caller's text is
    // used, since it names the step that failed.
    MsgBox(r.refused ? QStringLiteral("错误原因：") + r.error : failure, kWarn, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

}  // namespace archtonormalwindows

using namespace archtonormalwindows;

TfrmPrsArchTempToNormal::TfrmPrsArchTempToNormal(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员档案临时转正规"));
    bbSave->setText(QStringLiteral("修改保存"));
    bbRefresh->setText(QStringLiteral("撤销申请"));
    // Save and cancel start hidden with the others because they act on the pending list; the
    // page-change handler below shows them on page 1.
    for (QAction* a : {bbSearch, bbDel, bbFind, bbFilter, bbPrint, bbSaveAs, bbSave, bbRefresh})
        a->setVisible(false);
    cxPageControl1->setTabText(0, QStringLiteral("档案转出登记"));
    cxPageControl1->setTabText(1, QStringLiteral("已登记的列表"));
    using F = TQuickFilter;
    // Both unit buttons share this handler, and pickUnit fills both pages' editors. Calling the
    // method through the window allows the lambda to exist before those editors are assigned.
    auto pick = [this] { pickUnit(); };
    auto* find = new TFilterPanel(QStringLiteral("pnlFind"),
                                  {{.name = "edtUnitName1", .caption = "单位名称：", .kind = F::Unit, .idName = "edtUnitID1",
                                    .buttonName = "btnSelectUnit1", .buttonCaption = "...", .onButton = pick, .width = 220},
                                   {.name = "cxButtonEdit3", .caption = "员工姓名："}},
                                  cxTabSheet2);
    edtUnitName1 = find->Editor<QLineEdit>(QStringLiteral("edtUnitName1"));
    edtUnitID1 = find->IdEditor(QStringLiteral("edtUnitName1"));
    cxButtonEdit3 = find->Editor<QLineEdit>(QStringLiteral("cxButtonEdit3"));
    btnFind = NewNamed<QPushButton>(QStringLiteral("btnFind"), QStringLiteral("查询(&F)"), cxTabSheet2);
    find->AddWidget(btnFind);
    auto* page = new QVBoxLayout(cxTabSheet2);
    page->addWidget(find);
    qryCandidates = new TQueryDataSet(this);
    qryCandidates->setObjectName(QStringLiteral("qryCandidates"));
    cxGridCandidates = NewNamed<TDataGrid>(QStringLiteral("cxGridCandidates"), cxTabSheet2);
    cxGridCandidates->SetDataSet(qryCandidates);
    cxGridCandidates->SetColumns({{QStringLiteral("PrsID"), QStringLiteral("编号"), 70, TGridColumn::Auto, -1, false},
                                  {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                                  {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                                  {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 160},
                                  {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
                                  {QStringLiteral("PrsState"), QStringLiteral("员工状态"), 70},
                                  {QStringLiteral("ArchType"), QStringLiteral("档案性质"), 70},
                                  {QStringLiteral("ContractBeginDate"), QStringLiteral("合同起始"), 90, TGridColumn::Date},
                                  {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 90, TGridColumn::Date},
                                  {QStringLiteral("Duty"), QStringLiteral("职务"), 80}});
    cxGridCandidates->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    page->addWidget(cxGridCandidates, 1);
    auto* form = new QFormLayout;
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), cxTabSheet2);
    edtCurUnitName = NewNamed<QLineEdit>(QStringLiteral("edtCurUnitName"), cxTabSheet2);
    // Name and unit merely mirror the current candidate through showCurrent, so they are not open
    // to typing; the reason box beneath them is editable and also takes text outside the
    // dictionary.
    edtPrsName->setReadOnly(true);
    edtCurUnitName->setReadOnly(true);
    cmbZCReason = NewNamed<QComboBox>(QStringLiteral("cmbZCReason"), cxTabSheet2);
    cmbZCReason->setEditable(true);
    edtRemark = NewNamed<QLineEdit>(QStringLiteral("edtRemark"), cxTabSheet2);
    cxButton1 = NewNamed<QPushButton>(QStringLiteral("cxButton1"), QStringLiteral("转出登记(&A)"), cxTabSheet2);
    form->addRow(QStringLiteral("当前员工："), edtPrsName);
    form->addRow(QStringLiteral("当前单位："), edtCurUnitName);
    form->addRow(QStringLiteral("变更原因："), cmbZCReason);
    form->addRow(QStringLiteral("备注："), edtRemark);
    form->addRow(QString(), cxButton1);
    page->addLayout(form);

    auto* listBar = new TFilterPanel(QStringLiteral("pnlList"),
                                     {{.name = "edtUnitName", .caption = "单位名称：", .kind = F::Unit, .readOnly = true,
                                       .idName = "edtUnitID", .buttonName = "btnSelectUnit", .buttonCaption = "...",
                                       .onButton = pick, .width = 220}},
                                     cxTabSheet1);
    // The base class supplies this page's layout. The cast is unchecked and holds as long as that
    // layout is a QVBoxLayout; index 0 puts the filter above what the page already contains.
    static_cast<QVBoxLayout*>(cxTabSheet1->layout())->insertWidget(0, listBar);
    edtUnitName = listBar->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = listBar->IdEditor(QStringLiteral("edtUnitName"));
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"), cxTabSheet1);
    listBar->AddWidget(btnSearch);
    cxGrid->SetColumns(pendingColumns(true));
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    // With OnSave, edits are held in the grid until SaveEdits runs from bbSaveClick. Each row then
    // goes to the writer below, whose key is the ID field named here, converted back to a number.
    cxGrid->SetEditTarget(QStringLiteral("B_PrsArchTempToNormal"), QStringLiteral("ID"), TEditWrite::OnSave);
    // a refusal is shown by the grid once its write is over
    cxGrid->SetReasonedRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* refusal) {
        return SaveApplicationCells(key.toLongLong(), fields, refusal);
    });

    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(cxGridCandidates, &TDataGrid::currentRowChanged, this, [this](int row) { showCurrent(row); });
    // Searching uses the ID, not the visible name. Emptying the name must therefore empty the ID
    // too, or the search would still be limited to the unit picked before.
    connect(edtUnitName1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID1->clear();
    });
    // Save and cancel work on the pending grid, so they are visible only while page 1 is in front.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        bbSave->setVisible(index == 1);
        bbRefresh->setVisible(index == 1);
    });
}

void TfrmPrsArchTempToNormal::FormShow()
{
    TfrmSearchForm::FormShow();
    // The box is cleared first so that showing the window again does not list each reason twice.
    cmbZCReason->clear();
    cmbZCReason->addItems(GetDictValues(kReasonDict));
    // A QComboBox selects its first entry when filled from empty. Blanking the text forces a
    // deliberate choice, and cxButton1Click rejects a blank reason.
    cmbZCReason->setCurrentText(QString());
    btnSearchClick();
    cxPageControl1->setCurrentIndex(0);
    // currentChanged fires only when the index changes. If page 0 was already current, the call
    // above emits nothing, so the buttons are hidden here explicitly.
    bbSave->setVisible(false);
    bbRefresh->setVisible(false);
}

// Writes the chosen unit to both pages, keeping the candidate search and the pending list on the
// same unit. It starts no search; the user does that with each page's button.
void TfrmPrsArchTempToNormal::pickUnit()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    if (ExecDialog(dlg) == QDialog::Accepted) {
        // Accepting the dialog without a current row clears both filters, while cancelling it
        // leaves them as they were.
        const bool row = dlg->HasCurrentRow();
        for (auto [name, code] : {std::pair{edtUnitName1, edtUnitID1}, std::pair{edtUnitName, edtUnitID}}) {
            name->setText(row ? dlg->UnitName() : QString());
            code->setText(row ? dlg->UnitID() : QString());
        }
    }
    delete dlg;
}

// Fills the two mirror fields from a candidate row. A negative row or an unopened query empties
// them, so they do not keep showing a person who is no longer current.
void TfrmPrsArchTempToNormal::showCurrent(int row)
{
    const bool shown = qryCandidates->Active() && row >= 0;
    edtPrsName->setText(shown ? VariantToText(qryCandidates->Value(row, QStringLiteral("PrsName"))) : QString());
    edtCurUnitName->setText(shown ? VariantToText(qryCandidates->Value(row, QStringLiteral("UnitName"))) : QString());
}

void TfrmPrsArchTempToNormal::btnFindClick()
{
    const SqlFragment q = CandidatesSql(edtUnitID1->text(), cxButtonEdit3->text());
    qryCandidates->SetSQL(q.sql, q.params);
    qryCandidates->Open();
    // The mirror fields are refreshed directly after the query opens rather than left to
    // currentRowChanged, so they match the new result even if the grid reports no change of row.
    showCurrent(CurrentOrFirst(cxGridCandidates->CurrentRow(), qryCandidates->LoadedCount()));
}

void TfrmPrsArchTempToNormal::cxButton1Click()
{
    const int row = cxGridCandidates->CurrentRow();
    // Filing needs a real current candidate; before the first search, on an empty result or with
    // no row, the button does nothing.
    if (!qryCandidates->Active() || qryCandidates->IsEmpty() || row < 0)
        return;
    // Trimming makes a reason of spaces alone count as missing, and the test comes before the
    // question so the user is not asked to confirm an incomplete entry.
    if (cmbZCReason->currentText().trimmed().isEmpty()) {
        MsgBox(kReasonMissing, kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要进行档案转变吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // ID and name are copied out first because the name is needed for the message after filing,
    // and btnFindClick later reopens the query they come from.
    const QString prsId = VariantToText(qryCandidates->Value(row, QStringLiteral("PrsID")));
    const QString name = VariantToText(qryCandidates->Value(row, QStringLiteral("PrsName")));
    const TStepResult r = FileApplication(prsId, cmbZCReason->currentText(), edtRemark->text());
    if (reportStep(r, name, QStringLiteral("登记失败，本次操作未做任何修改！")))
        MsgBox(QStringLiteral("临时转正规登记完成！"), kHint, MB_OK | MB_ICONINFORMATION);
    // Both lists are reloaded whatever the outcome: a filed application belongs in the pending
    // list, and a failed or vanished one may mean that the rows on screen were out of date.
    btnFindClick();
    btnSearchClick();
}

void TfrmPrsArchTempToNormal::btnSearchClick()
{
    const SqlFragment q = PendingSql(edtUnitID->text(), true);
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
}

void TfrmPrsArchTempToNormal::bbSaveClick()
{
    // Without held edits SaveEdits is skipped and the success message follows at once. If saving
    // fails the method ends quietly, because the grid itself shows the refusal.
    if (cxGrid->HasHeldEdits() && !cxGrid->SaveEdits())
        return;
    MsgBox(QStringLiteral("修改成功！"), kHint, MB_OK | MB_ICONINFORMATION);
}

void TfrmPrsArchTempToNormal::bbRefreshClick()
{
    const int row = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要撤销申请吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The result of reportStep is not used: a completed cancellation shows no message and is seen
    // from the reloaded list, while a vanished or failed one is reported by name or reason.
    reportStep(CancelApplication(ADOQuery->Value(row, QStringLiteral("ID")).toLongLong()),
               VariantToText(ADOQuery->Value(row, QStringLiteral("PrsName"))), QStringLiteral("撤销失败，本次操作未做任何修改！"));
    btnSearchClick();
}

// ---- TfrmPrsArchTempToNormalConfirm -------------------------------------------------------------

TfrmPrsArchTempToNormalConfirm::TfrmPrsArchTempToNormalConfirm(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员档案临时转正规确认"));
    bbSave->setText(QStringLiteral("转出确认"));
    bbRefresh->setText(QStringLiteral("撤销申请"));
    for (QAction* a : {bbSearch, bbDel, bbFind, bbFilter, bbSaveAs})
        a->setVisible(false);
    for (QAction* a : {bbSave, bbRefresh, bbPrint, pbbPrint, pbbPrintView, pbbPrintCustom, pbbPrintInit})
        a->setVisible(true);
    pbbPrint->setText(QStringLiteral("报表打印"));
    // The inherited filter page is hidden and the list page brought forward, since this window has
    // a single unit filter placed above the list itself.
    cxPageControl1->setTabVisible(0, false);
    cxPageControl1->setCurrentWidget(cxTabSheet1);
    using F = TQuickFilter;
    auto pick = [this] {
        auto* dlg = NewForm<TfrmSelectUnit>(this);
        // Here the filter changes only if a row is current. Accepting without one keeps the unit
        // chosen before, unlike pickUnit in the filing window, which clears it.
        if (ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow()) {
            edtUnitName->setText(dlg->UnitName());
            edtUnitID->setText(dlg->UnitID());
        }
        delete dlg;
    };
    auto* bar = new TFilterPanel(QStringLiteral("pnlList"),
                                 {{.name = "edtUnitName", .caption = "单位名称：", .kind = F::Unit, .readOnly = true,
                                   .idName = "edtUnitID", .buttonName = "btnSelectUnit", .buttonCaption = "...",
                                   .onButton = pick, .width = 220}},
                                 cxTabSheet1);
    static_cast<QVBoxLayout*>(cxTabSheet1->layout())->insertWidget(0, bar);
    edtUnitName = bar->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = bar->IdEditor(QStringLiteral("edtUnitName"));
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"), cxTabSheet1);
    bar->AddWidget(btnSearch);
    cxGrid->SetColumns(pendingColumns(false));
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    // Printing has its own dataset because PendingPrintSql is a separate query from the one behind
    // the grid.
    qryPrint = new TQueryDataSet(this);
    qryPrint->setObjectName(QStringLiteral("qryPrint"));
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
}

// The search runs at every showing, which fills the grid and also gives qryPrint its SQL, so
// printing works without pressing the search button first.
void TfrmPrsArchTempToNormalConfirm::FormShow()
{
    TfrmSearchForm::FormShow();
    btnSearchClick();
}

void TfrmPrsArchTempToNormalConfirm::btnSearchClick()
{
    const SqlFragment q = PendingSql(edtUnitID->text(), false);
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    // Only the statement is set here; the query runs when print is called. Setting it next to the
    // list query ties the printout to the unit of the last search, even if another unit has been
    // picked since.
    const SqlFragment p = PendingPrintSql(edtUnitID->text(), false);
    qryPrint->SetSQL(p.sql, p.params);
}

void TfrmPrsArchTempToNormalConfirm::bbSaveClick()
{
    const int row = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要临时转正规吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The row's ID and name are evaluated before the reload below. The success message depends on
    // reportStep returning true, so a vanished or failed application produces just the one message
    // from there.
    if (reportStep(ConfirmApplication(ADOQuery->Value(row, QStringLiteral("ID")).toLongLong()),
                   VariantToText(ADOQuery->Value(row, QStringLiteral("PrsName"))), QStringLiteral("确认失败，请稍候继续！")))
        MsgBox(QStringLiteral("提交成功！"), kHint, MB_OK | MB_ICONINFORMATION);
    // The list is reloaded after failures too, so an application that someone else has already
    // handled disappears or shows its present state.
    btnSearchClick();
}

void TfrmPrsArchTempToNormalConfirm::bbRefreshClick()
{
    // Cancelling works as in the filing window, on the current row alone, and does nothing on an
    // unopened or empty list.
    const int row = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要撤销申请吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    reportStep(CancelApplication(ADOQuery->Value(row, QStringLiteral("ID")).toLongLong()),
               VariantToText(ADOQuery->Value(row, QStringLiteral("PrsName"))), QStringLiteral("撤销失败，本次操作未做任何修改！"));
    btnSearchClick();
}

void TfrmPrsArchTempToNormalConfirm::print(int mode)
{
    // An empty statement means no search has been run yet, so there is nothing to print.
    if (qryPrint->SQL().isEmpty())
        return;
    // The data is read anew for each printout: an already open query is repeated, a closed one is
    // opened. If that fails, no report is started.
    if (!(qryPrint->Active() ? qryPrint->Requery() : qryPrint->Open()))
        return;
    PrintReport(qryPrint, mode, Caption());
}

// The main print button and the view entry both use mode 1; the other entries differ only in the
// number that print passes on to PrintReport.
void TfrmPrsArchTempToNormalConfirm::bbPrintClick() { print(1); }
void TfrmPrsArchTempToNormalConfirm::pbbPrintClick() { print(2); }
void TfrmPrsArchTempToNormalConfirm::pbbPrintViewClick() { print(1); }
void TfrmPrsArchTempToNormalConfirm::pbbPrintCustomClick() { print(3); }
void TfrmPrsArchTempToNormalConfirm::pbbPrintInitClick() { print(4); }
