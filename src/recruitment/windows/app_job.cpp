/*
 * Runs the window that registers applicants for vacancies and, when edtStep names a stage, records
 * that stage's results; the dialog for a single application is here too. A click on a vacancy or a
 * search leads to openApplications, which loads the lower grid and tells the fee panel which
 * application is current. Results typed in the grid are held there until they are saved, when the
 * row writer set in FormCreate passes each to applications::WriteStageChange. Loading the list
 * again drops held changes, and only closing the window asks about them first. A change of edtStep
 * takes effect in the grid through applyMode.
 */
#include "recruitment/windows/app_job.h"

#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "forms/sheets/import_book.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "recruitment/logic/applicant_fees.h"
#include "recruitment/logic/applications.h"
#include "recruitment/logic/vacancies.h"
#include "recruitment/windows/app_job_fee.h"
#include "recruitment/windows/big_picture.h"
#include "recruitment/windows/job_info.h"
#include "recruitment/windows/prs_job_info.h"
#include "recruitment/windows/recruit_pickers.h"
#include "recruitment/windows/recruit_widgets.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace app_job_windows {

// Builds the grid's columns for one stage. The five pass columns depend on the stage, in whether
// they show and whether they take input; the others are the same for each stage.
std::vector<TGridColumn> applicationColumns(const QString& stage)
{
    using C = TGridColumn;
    const applications::TStageMode& mode = applications::StageMode(stage);
    // The last value switches the column's display off, in the same place where flag puts the
    // stage's choice.
    auto hidden = [](const char* f, const char* c) { return C{f, c, 80, C::Auto, -1, false}; };
    // Only the column the stage itself decides can be typed in. If mode.column is Pass2, the Pass2
    // boxes take input while Pass1, where shown, can only be read.
    auto flag = [&mode](const char* f, const char* c) {
        const QString field = QLatin1String(f);
        return C{f, c, 60, C::Check, -1, mode.shown.contains(field),
                 field == QLatin1String(mode.column) ? C::Typed : C::ReadOnly};
    };
    return {{"WorkStation", "应聘岗位", 90}, {"PrsName", "姓名", 70},      {"Sex", "性别", 40},
            {"PrsCode", "身份证号", 140},    flag("Pass1", "面试通过"),    flag("Pass2", "体检通过"),
            flag("Pass3", "培训通过"),       flag("Pass4", "其他通过"),    flag("Succeed", "正式录用"),
            {"UnitName", "求职单位", 150},   {"JobType", "求职性质", 70},  {"ArchName", "推荐供应商", 120},
            {"ImportCode", "所属批次", 90},  {"SendDate", "输送时间", 90, C::Date}, {"HighestEdu", "学历", 60},
            {"SpecName", "所学专业", 80},    {"HKKind", "户口性质", 70},   {"Native", "籍贯", 70},
            {"LiveAddress", "本市地址", 120}, {"HomePhone", "联系电话", 90}, {"Mobile", "联系手机", 90},
            hidden("Email", "Email"),        {"WorkHis", "工作经历", 120}, {"WorkDirection", "求职意向", 100},
            {"Features", "技术特点", 100},   {"Remark", "备注", 120},      hidden("Birthday", "出生日期"),
            hidden("Nation", "民族"),        hidden("PrsStatus", "个人身份"), hidden("HKAddress", "户口所在地"),
            hidden("boolMarry", "是否已婚"), hidden("PolityVisage", "政治面貌"), hidden("InsureCode", "社保号"),
            hidden("WorkDate", "参加工作日期"), hidden("GraduteSchool", "毕业学校"), hidden("GraduteDate", "毕业时间"),
            hidden("StudHis", "培训经历"),   {"ByTime", "添加时间", 90, C::Date}, {"ByOprName", "添加人员", 70}};
}

void appHint(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }

}  // namespace app_job_windows

using namespace app_job_windows;

TPanelSplitter::TPanelSplitter(QWidget* panel, QWidget* parent) : QFrame(parent), m_panel(panel)
{
    setFrameShape(QFrame::HLine);
    setFixedHeight(6);
}

// The state is kept even when there is no panel to hide or show.
void TPanelSplitter::SetCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    if (m_panel)
        m_panel->setVisible(!collapsed);
}

// ---- the window -----------------------------------------------------------------

TfrmZPAppJob::TfrmZPAppJob(QWidget* parent) : TfrmListForm(parent) {}

// The hidden edtStep is the one place where the stage is kept, and an empty text means
// registration. It is read afresh on each call, so after a change applyMode has to run, or the
// grid would still show the columns of the old stage while the writer works for the new one.
// FormCreate must have made the edit first.
QString TfrmZPAppJob::Stage() const { return edtStep->text().trimmed(); }

// Gives the ID of the current application, or an invalid QVariant when no row is current, the list
// is closed, or the row lies beyond those loaded. Callers pass that on as "no application".
QVariant TfrmZPAppJob::CurrentApplication() const
{
    const int row = cxGridApp->CurrentRow();
    if (row < 0 || !qryApp->Active() || row >= qryApp->rowCount())
        return QVariant();
    return qryApp->Value(row, QStringLiteral("ID"));
}

// Builds the side pages, the two grids and the fee panel, connects them, and sets the mode last.
// The order matters: applyMode uses edtStep, both grids and the toolbar, and emits
// applicationChanged, which the fee panel must be ready to receive.
void TfrmZPAppJob::FormCreate()
{
    TfrmListForm::FormCreate();
    // The condition 1=2 gives a list with its columns but no rows, so no vacancies are loaded
    // until the clerk searches.
    Describe({.caption = QStringLiteral("求职登记"),
              .table = QStringLiteral("b_JobInfo"),
              .sql = QStringLiteral("select * from b_JobInfo where 1=2"),
              .columns = VacancyGridColumns(),
              .summaries = {{QStringLiteral("JobID"), TGridSummary::Count}},
              .show = {QStringLiteral("bbCopy"), QStringLiteral("bbSave")},
              .hide = {QStringLiteral("bbPrint"), QStringLiteral("bbFilter")},
              .openOnShow = false,
              .keepLayout = false});
    bbCopy->setText(QStringLiteral("导入"));
    bbSave->setText(QStringLiteral("保存"));
    edtStep = NewNamed<QLineEdit>(QStringLiteral("edtStep"), this);
    edtStep->hide();

    auto* side = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), Panel1);
    BuildCompanyPage(this, side, TCheckOrder::PeriodFirst, true);
    BuildVacancyPage(this, side, {.caption = QStringLiteral("岗位查找"), .needs = {TNeed::Edu, TNeed::Spec, TNeed::Sex}});

    // 求职查询
    auto* appPage = new QWidget;
    side->addTab(appPage, QStringLiteral("求职查询"));
    auto* af = new QFormLayout(appPage);
    const QStringList passItems{QStringLiteral("通过"), QStringLiteral("未通过")};
    edtWorkStation2 = NewDictCombo(QStringLiteral("edtWorkStation2"), QStringLiteral("工作岗位"), appPage);
    cmbJobType2 = NewListCombo(QStringLiteral("cmbJobType2"), {QStringLiteral("劳务派遣"), QStringLiteral("中介")}, appPage);
    edtUnitName2 = NewNamed<QLineEdit>(QStringLiteral("edtUnitName2"), appPage);
    // The name can only be filled by the picker, which sets it together with the hidden ID, so the
    // two belong to the same company.
    edtUnitName2->setReadOnly(true);
    edtUnitID2 = NewNamed<QLineEdit>(QStringLiteral("edtUnitID2"), appPage);
    edtUnitID2->hide();
    auto* unitButton2 = NewButton(QStringLiteral("btnUnitName2"), QStringLiteral("..."), appPage);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), appPage);
    edtArchName = NewNamed<QLineEdit>(QStringLiteral("edtArchName"), appPage);
    edtArchName->setReadOnly(true);
    edtArchID = NewNamed<QLineEdit>(QStringLiteral("edtArchID"), appPage);
    edtArchID->hide();
    auto* archButton = NewButton(QStringLiteral("btnArchName"), QStringLiteral("..."), appPage);
    cmbEdu = NewDictCombo(QStringLiteral("cmbEdu"), QStringLiteral("学历"), appPage);
    cmbSex = NewListCombo(QStringLiteral("cmbSex"), {QStringLiteral("不限"), QStringLiteral("男"), QStringLiteral("女")}, appPage, false);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), appPage);
    cmbPass1 = NewListCombo(QStringLiteral("cmbPass1"), passItems, appPage, false);
    cmbPass2 = NewListCombo(QStringLiteral("cmbPass2"), passItems, appPage, false);
    cmbPass3 = NewListCombo(QStringLiteral("cmbPass3"), passItems, appPage, false);
    cmbSucceed = NewListCombo(QStringLiteral("cmbSucceed"), passItems, appPage, false);
    FrameSingleSearch2 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch2"), appPage);
    btnSearch2 = NewButton(QStringLiteral("btnSearch2"), QStringLiteral("搜索"), appPage);
    cxButton2 = NewButton(QStringLiteral("cxButton2"), QStringLiteral("清空"), appPage);
    af->addRow(QStringLiteral("招聘岗位"), edtWorkStation2);
    af->addRow(QStringLiteral("求职性质"), cmbJobType2);
    af->addRow(QStringLiteral("招聘单位"), NameWithPicker(edtUnitName2, unitButton2));
    af->addRow(QStringLiteral("姓名"), edtPrsName);
    af->addRow(QStringLiteral("供应商"), NameWithPicker(edtArchName, archButton));
    af->addRow(QStringLiteral("学历"), cmbEdu);
    af->addRow(QStringLiteral("性别"), cmbSex);
    af->addRow(QStringLiteral("身份证号"), edtPrsCode);
    af->addRow(QStringLiteral("面试通过"), cmbPass1);
    af->addRow(QStringLiteral("体检通过"), cmbPass2);
    af->addRow(QStringLiteral("培训通过"), cmbPass3);
    af->addRow(QStringLiteral("录用通过"), cmbSucceed);
    af->addRow(QStringLiteral("自定义"), FrameSingleSearch2);
    auto* ab = new QHBoxLayout;
    ab->addWidget(btnSearch2);
    ab->addWidget(cxButton2);
    af->addRow(ab);
    // The table's name has to be set before the fields are loaded for it.
    FrameSingleSearch2->FTableName = QStringLiteral("b_AppJob");
    FrameSingleSearch2->LoadQueryFields();

    // right: the vacancies, the applications, the fee panel
    cxGridApp = NewDetailGrid(QStringLiteral("cxGridApp"), Panel1, this, applicationColumns(QString()));
    cxGridApp->SetSummaries({{QStringLiteral("WorkStation"), TGridSummary::Count}});
    cxGridApp->SetEditTarget(QStringLiteral("B_AppJob"), QStringLiteral("ID"), TEditWrite::OnSave);
    // A stage's result is written as 保存 writes it, whichever way it goes
    // (保存, the close's 是): only while the next stage is not passed and
    // the stage the list was drawn by still is. Another clerk's work on the
    // row refuses 保存 (all the changes or none, held to mend); at the close
    // it closes the row to the change (told, the change let go).
    cxGridApp->SetAnswerRowWriter([this](const QString& key, const QHash<QString, QString>& fields, QString* reason) {
        // The stage is looked up when a row is written, not when the writer is set, so one writer
        // serves every mode the window is switched to.
        const applications::TStageMode& mode = applications::StageMode(Stage());
        QString value;
        bool typed = false;
        // Field names are compared without regard to case. In a mode whose column is empty nothing
        // matches, so nothing is written.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            if (*mode.column && it.key().compare(QLatin1String(mode.column), Qt::CaseInsensitive) == 0) {
                value = it.value();
                typed = true;
            }
        // A row whose changes do not touch the stage's column is answered as stored, although
        // nothing went to the database.
        if (!typed)
            return TRowAnswer::Stored;
        QString name;
        const applications::TStageAnswer a = applications::WriteStageChange(Stage(), key.toLongLong(), value, reason, &name);
        switch (a) {
        case applications::TStageAnswer::Stored:
            return TRowAnswer::Stored;
        case applications::TStageAnswer::RowGone:
            return TRowAnswer::RowGone;
        case applications::TStageAnswer::LaterPassed:
        case applications::TStageAnswer::EarlierCleared:
            // The flag is true only while bbSaveClick is saving. The same conflict is then
            // refused, so the clerk can mend it; from FormClose the row is given up, so that it
            // does not keep the window open.
            if (m_saving) {
                *reason = applications::StageSaveRefusal(a, name);
                return TRowAnswer::Refused;
            }
            *reason = applications::StageClosedText(a, name);
            return TRowAnswer::RowClosed;
        case applications::TStageAnswer::Failed:
            break;
        }
        return TRowAnswer::Refused;
    });
    cxGridApp->SetRefusalBox(kHint, MB_ICONINFORMATION);
    // The grid's own data set: to reload it is to reload what the grid shows.
    qryApp = cxGridApp->DataSet();
    auto* lists = NewNamed<QSplitter>(QStringLiteral("cxSplitter2"), Qt::Vertical, Panel1);
    // The base form had placed the vacancy grid in the panel's layout. It is taken out there
    // before the splitter takes it over, so that only one of them arranges it.
    Panel1->layout()->removeWidget(cxGrid);
    lists->addWidget(cxGrid);
    lists->addWidget(cxGridApp);
    pnlFee = NewNamed<QWidget>(QStringLiteral("pnlFee"), Panel1);
    auto* feeLayout = new QVBoxLayout(pnlFee);
    feeLayout->setContentsMargins(0, 0, 0, 0);
    feePanel = new TAppJobFeePanel(pnlFee);
    feeLayout->addWidget(feePanel);
    splFeePnl = new TPanelSplitter(pnlFee, Panel1);
    splFeePnl->setObjectName(QStringLiteral("splFeePnl"));
    auto* right = new QWidget(Panel1);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(lists, 3);
    rl->addWidget(splFeePnl);
    rl->addWidget(pnlFee, 1);
    auto* split = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), Qt::Horizontal, Panel1);
    split->addWidget(side);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    // The cast is not checked, so the layout of Panel1 has to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(split, 1);
    pbImport = NewNamed<QProgressBar>(QStringLiteral("pbImport"), this);   // shown while a sheet is read
    pbImport->hide();
    FormLayout()->addWidget(pbImport);

    connect(cxGrid->View(), &QTableView::clicked, this, [this](const QModelIndex& i) { VacancyClick(i.row()); });
    connect(unitButton2, &QPushButton::clicked, this, [this] { PickRecruitingCompany(this, edtUnitID2, edtUnitName2, true); });
    connect(archButton, &QPushButton::clicked, this, [this] { PickSupplier(this, edtArchID, edtArchName); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    connect(cxGridApp, &TDataGrid::cellEdited, this, [this](int row, int column) { StageCellEdited(row, column); });
    // The fee panel listens to applicationChanged and not to the grid. That way openApplications
    // can refresh it by the same signal after a reload, when the current row number may be what it
    // was before.
    connect(cxGridApp, &TDataGrid::currentRowChanged, this, [this] { Q_EMIT applicationChanged(CurrentApplication()); });
    connect(this, &TfrmZPAppJob::applicationChanged, this, [this] {
        // Without a usable row the panel gets five empty texts, so it does not go on showing the
        // fees of the application selected before.
        const int row = cxGridApp->CurrentRow();
        if (!qryApp->Active() || row < 0 || row >= qryApp->rowCount())
            return feePanel->SetApplication(QString(), QString(), QString(), QString(), QString());
        const auto at = [&](const char* field) { return VariantToText(qryApp->Value(row, QString::fromLatin1(field))); };
        feePanel->SetApplication(at("ID"), at("JobID"), at("PrsID"), at("PrsName"), at("PrsCode"));
    });
    // Activating a row opens the person's history only from the identity number's column; in the
    // other columns it does nothing here.
    connect(cxGridApp, &TDataGrid::rowActivated, this, [this] {
        if (cxGridApp->View()->currentIndex().column() == cxGridApp->ColumnByField(QStringLiteral("PrsCode")))
            PrsCodeButtonClick();
    });
    FillUnits();
    // Has to come last, since it works on the controls built and the connections made above.
    applyMode();
}

// The first showing loads the vacancy grid's layout and sets the mode again, which picks up a
// stage put into edtStep after FormCreate. Later showings stop at the flag, because applyMode
// would empty both lists and drop held changes.
void TfrmZPAppJob::FormShow()
{
    TfrmListForm::FormShow();
    if (m_shown)
        return;   // shown again (restored): the lists and pending changes stay
    m_shown = true;
    LoadGridLayout(cxGrid, QStringLiteral("单位招聘岗位管理"));
    applyMode();
}

// Held changes are settled before the base form is asked to close. Yes saves them and keeps the
// window open if that fails, No drops them, and any other answer stops the close with everything
// still held.
void TfrmZPAppJob::FormClose(TCloseAction& action)
{
    if (cxGridApp->HasHeldEdits()) {
        switch (MsgBox(QStringLiteral("更改未保存，是否保存？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            // The false marks a save made by closing, so a row that another clerk has moved on is
            // closed to the change instead of refusing the whole save.
            if (!saveStageChanges(false)) {
                action = TCloseAction::caNone;
                return;
            }
            break;
        case IDNO: cxGridApp->DiscardEdits(TDropReason::ClerkSaidNo); break;
        default: action = TCloseAction::caNone; return;
        }
    }
    TfrmListForm::FormClose(action);
    // The base form may still have refused to close, so the layout is stored only if the window
    // really goes. The caption is the key under which applyMode loads it again.
    if (action != TCloseAction::caNone)
        SaveGridLayout(cxGridApp, Caption());
}

// Another module key re-reads the list: pending changes are dropped
// without asking, as every reload of the list drops them.
bool TfrmZPAppJob::SettleForReload()
{
    // The result is true in either case, so held changes do not stop the reload.
    if (cxGridApp->HasHeldEdits())
        cxGridApp->DiscardEdits(TDropReason::AsDesigned);
    return true;
}

// The stage has to be emptied first, because applyMode reads it to choose buttons and columns.
void TfrmZPAppJob::InitRegisterMode()
{
    edtStep->clear();
    applyMode();
}

void TfrmZPAppJob::ApplyStageMode() { applyMode(); }

// Fits the whole window to the stage in edtStep. Registration shows add, edit and delete; a stage
// shows save instead. Both lists are left empty, so no rows fetched for one stage stand under the
// columns of another.
void TfrmZPAppJob::applyMode()
{
    const QString stage = Stage();
    const bool registering = stage.isEmpty();
    bbAdd->setVisible(registering);
    bbEdit->setVisible(registering);
    bbDel->setVisible(registering);
    bbSave->setVisible(!registering);
    bbCopy->setVisible(true);
    // Held changes go before the columns do: they were typed for the old stage, and the writer
    // would save them by the new one.
    cxGridApp->DiscardEdits(TDropReason::AsDesigned);
    cxGridApp->SetColumns(applicationColumns(stage));
    cxGridApp->SetEditTarget(QStringLiteral("B_AppJob"), QStringLiteral("ID"), TEditWrite::OnSave);
    LoadGridLayout(cxGridApp, Caption());
    // the mode decides which stage columns stand, whatever the stored layout says
    const applications::TStageMode& mode = applications::StageMode(stage);
    for (const QString& c : applications::StageColumns())
        cxGridApp->SetColumnVisible(cxGridApp->ColumnByField(c), mode.shown.contains(c));
    // Opens the vacancy list without rows; the clerk has to search again after a change of mode.
    ADOQuery->SetSQL(QStringLiteral("select * from b_JobInfo where 1=2"));
    ADOQuery->Open();
    const SqlFragment empty = applications::EmptyApplicationsSQL();
    openApplications(empty.sql, empty.params);
}

// The single way a new application query gets into the grid. It drops held changes, opens the
// query and then emits the signal itself, so the fee panel follows even if the grid reports no
// change of row, for example when the new list is empty.
void TfrmZPAppJob::openApplications(const QString& sql, const QVariantList& params)
{
    cxGridApp->DiscardEdits(TDropReason::AsDesigned);   // reloading drops pending changes
    qryApp->SetSQL(sql, params);
    qryApp->Open();
    Q_EMIT applicationChanged(CurrentApplication());
}

// EnsureRow makes sure the clicked row is loaded before its JobID is read; a click without a
// usable row leaves the application list as it was.
void TfrmZPAppJob::VacancyClick(int row)
{
    if (row < 0 || !ADOQuery->Active() || !ADOQuery->EnsureRow(row))
        return;
    const SqlFragment f =
        applications::ApplicationsOfJobSQL(VariantToText(ADOQuery->Value(row, QStringLiteral("JobID"))), Stage());
    openApplications(f.sql, f.params);
}

// The frame starts with 1=1, a condition that holds for each row, so the search works when the
// clerk sets none. If GetConditionClause returns false, the search is given up and the old list
// stays.
void TfrmZPAppJob::btnSearchClick()
{
    SqlFragment frame{QStringLiteral("1=1"), {}};
    if (!FrameSingleSearch1->GetConditionClause(frame))
        return;
    const SqlFragment f = vacancies::JobSearchSQL(JobQuery(), frame);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

void TfrmZPAppJob::btnSearch2Click()
{
    SqlFragment frame{QStringLiteral("1=1"), {}};
    if (!FrameSingleSearch2->GetConditionClause(frame))
        return;
    // The search goes by the texts shown for company and supplier; the hidden IDs beside them are
    // not passed on.
    applications::TAppQuery q;
    q.workStation = edtWorkStation2->currentText();
    q.jobType = cmbJobType2->currentText();
    q.unitName = edtUnitName2->text();
    q.archName = edtArchName->text();
    q.edu = cmbEdu->currentText();
    q.sex = cmbSex->currentText();
    q.name = edtPrsName->text();
    q.code = edtPrsCode->text();
    q.pass1 = cmbPass1->currentText();
    q.pass2 = cmbPass2->currentText();
    q.pass3 = cmbPass3->currentText();
    q.succeed = cmbSucceed->currentText();
    const SqlFragment f = applications::AppSearchSQL(q, frame, Stage());
    openApplications(f.sql, f.params);
}

// The hidden IDs are cleared with their names, so no ID stays behind an empty name. The list
// itself is not searched again.
void TfrmZPAppJob::cxButton2Click()
{
    for (QComboBox* c : {edtWorkStation2, cmbJobType2, cmbEdu, cmbSex, cmbPass1, cmbPass2, cmbPass3, cmbSucceed})
        c->setCurrentText(QString());
    for (QLineEdit* e : {edtUnitName2, edtUnitID2, edtPrsName, edtArchName, edtArchID, edtPrsCode})
        e->clear();
    FrameSingleSearch2->Clear();
}

// Takes back a change to the stage's column at once if the following stage is already passed. With
// column Pass1 and lock Pass2, a row whose Pass2 is 1 gets its old Pass1 back. This goes by the
// values loaded in the grid; the row writer checks again when saving, as another clerk may have
// changed the row meanwhile.
void TfrmZPAppJob::StageCellEdited(int row, int column)
{
    const applications::TStageMode& mode = applications::StageMode(Stage());
    // Nothing is to be guarded in registration, in a stage that has no lock column, or when
    // another column was edited.
    if (!*mode.column || !*mode.lock || cxGridApp->ColumnFieldName(column) != QLatin1String(mode.column))
        return;
    if (VariantToText(qryApp->Value(row, QLatin1String(mode.lock))).trimmed() != QLatin1String("1"))
        return;
    // the change is dropped: the cell shows the stored value again
    cxGridApp->DiscardCell(VariantToText(qryApp->Value(row, QStringLiteral("ID"))), column, TDropReason::AsDesigned);
}

void TfrmZPAppJob::PrsCodeButtonClick()
{
    const int row = cxGridApp->CurrentRow();
    if (row >= 0 && qryApp->Active())
        ShowPrsCodeHistory(this, VariantToText(qryApp->Value(row, QStringLiteral("PrsCode"))).trimmed());
}

// Writes the held changes, reads the list again and returns to the same row. The parameter says
// whether the clerk asked to save (true) or is closing the window (false); the row writer reads it
// through m_saving. On false the list is not reloaded, because that would lose the changes still
// held.
bool TfrmZPAppJob::saveStageChanges(bool own)
{
    // through the grid's writer; a refusal has been shown
    m_saving = own;
    const bool written = cxGridApp->SaveEdits();
    // Reset before either way out, so a later save made by closing is not taken for one the clerk
    // asked for.
    m_saving = false;
    if (!written)
        return false;
    // The position is noted before the requery. It is a row number and not an ID, so if the order
    // has changed the cursor may come to stand on another application.
    const int recNo = cxGridApp->CurrentRow();
    if (qryApp->Active())
        qryApp->Requery();
    if (recNo >= 0 && qryApp->EnsureRow(recNo))
        cxGridApp->SetCurrentRow(recNo);
    return true;
}

// The closing message appears only after a successful save; a refusal has already been shown by
// the grid.
void TfrmZPAppJob::bbSaveClick()
{
    if (MsgBox(QStringLiteral("确定要保存更改吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (saveStageChanges(true))
        appHint(QStringLiteral("保存完成！"));
}

// Marks as passed the applications whose identity numbers stand in a pasted or loaded sheet. The
// marks go into the grid like typed ones and are written when the clerk saves, which is why the
// last message asks for a check. In a mode without a stage column no row is marked.
void TfrmZPAppJob::bbCopyClick()
{
    std::unique_ptr<TfrmNormalImport> dlg(NewForm<TfrmNormalImport>(this));
    dlg->SetCaption(Caption() + QStringLiteral("通过的人员导入"));
    // The heading tells the clerk that the first column is for identity numbers.
    dlg->ssExcel->SetCellText(0, 0, QStringLiteral("身份证号"));
    if (ExecDialog(dlg.get()) != QDialog::Accepted)
        return;
    const applications::TStageMode& mode = applications::StageMode(Stage());
    const dataimport::SheetCells cells = dataimport::SheetCellsOf(dlg->ssExcel->ActiveSheet());
    if (qryApp->Active() && *mode.column) {
        // The grid may hold only part of the result so far. All rows are fetched first, or a
        // person further down the list would not be found.
        qryApp->FetchAll();
        std::vector<applications::TLoadedApplication> rows;
        rows.reserve(size_t(qryApp->rowCount()));
        // Each row is added, even one without a number, because the positions StageImportRows
        // returns are used below as row numbers of the grid. The second value is the lock
        // column's, or empty where the stage has none.
        for (int r = 0; r < qryApp->rowCount(); ++r)
            rows.push_back({VariantToText(qryApp->Value(r, QStringLiteral("PrsCode"))),
                            *mode.lock ? VariantToText(qryApp->Value(r, QLatin1String(mode.lock))) : QString()});
        const int column = cxGridApp->ColumnByField(QLatin1String(mode.column));
        // Keeps the upper end at 1 or more, so the range also holds for an empty sheet.
        pbImport->setRange(1, qMax(1, cells.rowCount()));
        pbImport->show();
        const std::vector<int> passed = applications::StageImportRows(Stage(), rows, cells, [this](int row, int) {
            pbImport->setValue(row);
            // Lets the bar repaint during the run but holds back mouse and keys, so the clerk
            // cannot reload the list or close the window while its row numbers are in use.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
        pbImport->hide();
        for (int r : passed)
            cxGridApp->SetCellText(r, column, QStringLiteral("1"));
    }
    // Told after the marking, so refused numbers do not keep the others from being marked.
    if (const QStringList refused = cells.identityRefusals(0, 1); !refused.isEmpty())
        MsgBox(refused.join(QLatin1Char('\n')), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    appHint(QStringLiteral("导入完成，请核对正确性！"));
}

// Reloads only the applications, with the query last opened; held changes are dropped without a
// question, and the vacancy list stays as it is.
void TfrmZPAppJob::bbRefreshClick()
{
    if (qryApp->Active()) {
        cxGridApp->DiscardEdits(TDropReason::AsDesigned);
        qryApp->Requery();
    }
}

void TfrmZPAppJob::bbFindClick() { FindInGrid(cxGridApp, m_findText, m_findColumn); }
// Stored under the caption, the key by which applyMode and FormClose handle this grid's layout.
void TfrmZPAppJob::bbSetColClick() { CustomizeColumns(Caption(), cxGridApp); }
void TfrmZPAppJob::bbSaveAsClick() { ExportGrid(cxGridApp); }

// Refuses an application that has fees, asks, deletes, and then reloads the list. Changes held for
// other rows are lost with the reload.
void TfrmZPAppJob::bbDelClick()
{
    if (!qryApp->Active() || qryApp->IsEmpty() || cxGridApp->CurrentRow() < 0)
        return;
    {
        // an application with fees keeps its row: the fees name it
        const int row = cxGridApp->CurrentRow();
        // Stays false if the fees could not be read. That is treated like existing fees, so in
        // doubt nothing is deleted.
        bool ok = false;
        if (appfees::HasApplicantFees(VariantToText(qryApp->Value(row, QStringLiteral("JobID"))),
                                      VariantToText(qryApp->Value(row, QStringLiteral("PrsID"))), &ok)
            || !ok) {
            MsgBox(appfees::kDeleteRefusal, kWarn, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Position and ID are taken before the deletion, since the reload no longer has the row.
    const int recNo = cxGridApp->CurrentRow();
    const QVariant deleted = CurrentApplication();
    applications::DeleteApplication(deleted);
    // the deleted row's changes went with it; the list's reload drops the
    // others, as reloading the list does
    cxGridApp->DiscardEdits(TDropReason::RowsRemade, {VariantToText(deleted)});
    cxGridApp->DiscardEdits(TDropReason::AsDesigned);
    qryApp->Requery();
    // The row after the deleted one moves up into its place and becomes current. If the last of
    // five rows was deleted, position 4 no longer exists and the new last row, position 3, is
    // taken; an empty list gets no current row.
    if (qryApp->EnsureRow(recNo))
        cxGridApp->SetCurrentRow(recNo);
    else if (qryApp->rowCount() > 0)
        cxGridApp->SetCurrentRow(qryApp->rowCount() - 1);
}

// A vacancy list must be loaded, because the new application takes its company and position from
// there.
void TfrmZPAppJob::bbAddClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return appHint(QStringLiteral("请首先选择一个招聘岗位"));
    // With no current row the first vacancy is used; the check above has made sure there is one.
    const int row = qMax(0, cxGrid->CurrentRow());
    OpenEntry<TfrmZPAppJobMainten>(this, QStringLiteral("求职登记添加"), QVariant(), [this, row](TfrmZPAppJobMainten& f) {
        // Fills in the vacancy before the clerk types. UnitID and JobID have no visible field, so
        // these values tie the new application to its vacancy.
        for (const char* c : {"UnitID", "UnitName", "WorkStation", "JobType", "JobID"})
            f.Fields()->SetValue(QLatin1String(c), VariantToText(ADOQuery->Value(row, QLatin1String(c))));
        // Runs after a successful save and repeats the query last opened, so the new application
        // appears only if it falls under that query. Held stage changes are dropped, as at each
        // reload.
        f.AfterSave = [this] {
            const int recNo = cxGridApp->CurrentRow();
            if (!qryApp->Active())
                return;
            cxGridApp->DiscardEdits(TDropReason::AsDesigned);
            qryApp->Requery();
            if (recNo >= 0 && qryApp->EnsureRow(recNo))
                cxGridApp->SetCurrentRow(recNo);
        };
    });
}

void TfrmZPAppJob::bbEditClick()
{
    if (!qryApp->Active() || qryApp->IsEmpty() || cxGridApp->CurrentRow() < 0)
        return;
    // The application's ID goes along as the record key; bbAddClick passes an empty value there,
    // which makes a new record.
    OpenEntry<TfrmZPAppJobMainten>(this, QStringLiteral("求职登记修改"), CurrentApplication(), [this](TfrmZPAppJobMainten& f) {
        f.AfterSave = [this] {
            const int recNo = cxGridApp->CurrentRow();
            cxGridApp->DiscardEdits(TDropReason::AsDesigned);
            qryApp->Requery();
            if (recNo >= 0 && qryApp->EnsureRow(recNo))
                cxGridApp->SetCurrentRow(recNo);
        };
    });
}

// ---- the application dialog -------------------------------------------------------

TfrmZPAppJobMainten::TfrmZPAppJobMainten(QWidget* parent) : TfrmEntryForm(parent)
{
    setWindowTitle(QStringLiteral("求职登记及维护"));
    using namespace fd;
    // Ties each column to a named control. The button handlers below and SaveFields look up
    // edtUnitID, edtArchID, edtSendDate and others by these names, so a control renamed here has
    // to be renamed there too. The hidden fields carry IDs that the pickers or bbAddClick set and
    // the clerk does not see.
    DescribeEntry(
        QStringLiteral("B_AppJob"),
        {Text("UnitName", "edtUnitName", "招聘单位").ReadOnly().With({.control = "btnUnitName", .caption = "...", .clicked = [this] {
                                                                           edtUnitNameButtonClick();
                                                                       }}),
         Text("WorkStation", "edtWorkStation", "招聘岗位").ReadOnly(), Text("JobType", "cmbJobType", "求职性质").ReadOnly(),
         Text("JobID", "edtJobID").Hidden(), Text("UnitID", "edtUnitID").Hidden(),
         Text("ArchName", "edtArchName", "推荐供应商")
             .ReadOnly()
             .With({.control = "btnArchName", .caption = "...", .clicked = [this] { edtArchNameButtonClick(); }})
             .Under(QStringLiteral("---------------------求职人员信息-----------------------")),
         Text("ArchID", "edtArchID").Hidden(),
         Text("ImportCode", "edtImportCode", "推荐批次").With({.control = "btnImportCode", .caption = "生成", .clicked = [this] {
                                                                   edtImportCodeButtonClick();
                                                               }}),
         Date("SendDate", "edtSendDate", "登记日期"), Text("PrsName", "edtPrsName", "姓名"),
         TFieldDesc{.column = "Sex", .control = "cmbSex", .kind = TEditorKind::Combo, .caption = "性别",
                    .items = {QString(), QStringLiteral("男"), QStringLiteral("女")}, .beside = true},
         Text("PrsCode", "edtPrsCode", "身份证号"), EditDictField("HighestEdu", "cmbHighestEdu", "学历", "学历"),
         EditDictField("SpecName", "cmbSpecName", "专业", "专业要求"), Text("Native", "edtNative", "籍贯"),
         Text("LiveAddress", "edtLiveAddress", "本市地址"), Text("HomePhone", "edtHomePhone", "联系电话"),
         Text("Mobile", "edtMobile", "联系手机"), Text("Email", "edtEmail", "电子邮件"), Memo("WorkHis", "edtWorkHis", "具体要求"),
         Text("WorkDirection", "edtWorkDirection", "求职意向"), Memo("Features", "edtFeatures", "技术特点"),
         Text("Remark", "edtRemark", "备注")});
    // The same five columns that bbAddClick fills from the vacancy, kept so that the next person
    // can be entered for the same one.
    FKeepOnContinue = {QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("WorkStation"),
                       QStringLiteral("JobType"), QStringLiteral("JobID")};
    FFirstField = QStringLiteral("UnitName");
}

void TfrmZPAppJobMainten::showEvent(QShowEvent* event) { TfrmEntryForm::showEvent(event); }

// Hands over the hidden ID and the shown name together, so that a choice changes both.
void TfrmZPAppJobMainten::edtUnitNameButtonClick()
{
    PickRecruitingCompany(this, Editor<QLineEdit>(QStringLiteral("edtUnitID")), Editor<QLineEdit>(QStringLiteral("edtUnitName")),
                          true);
}

void TfrmZPAppJobMainten::edtArchNameButtonClick()
{
    PickSupplier(this, Editor<QLineEdit>(QStringLiteral("edtArchID")), Editor<QLineEdit>(QStringLiteral("edtArchName")));
}

// Each click fetches a number again and replaces what the field held; it reaches the application
// only when the record is saved.
void TfrmZPAppJobMainten::edtImportCodeButtonClick()
{
    Fields()->SetValue(QStringLiteral("ImportCode"), GetBillCode(QStringLiteral("ArchImportCode")));
}

// Turns the dialog's fields into a TAppEntry and leaves checks and writing to
// applications::SaveApplication. Returning false reports that the record was not saved, after the
// message has been shown and the cursor set.
bool TfrmZPAppJobMainten::SaveFields(const TRecordValues& values, const QString& key)
{
    applications::TAppEntry e;
    for (const QString& c : applications::EntryColumns())
        e.values.insert(c, values.value(c).toString());
    // Replaces the field's value by the text in the date editor, so SaveApplication gets what the
    // clerk typed, even if it is no valid date.
    if (auto* d = Editor<TDateEdit>(QStringLiteral("edtSendDate")))
        e.values.insert(QStringLiteral("SendDate"), d->lineEdit()->text());
    // Empty for a new application, otherwise the ID of the one being edited.
    e.id = key;
    const applications::TAppOutcome out = applications::SaveApplication(e);
    if (!out.ok) {
        // Some refusals also ask for the batch number to be emptied; this is done before the
        // message, so the clerk sees the field already blank.
        if (out.clearBatch)
            Fields()->SetValue(QStringLiteral("ImportCode"), QString());
        appHint(out.message);
        // A refusal that names no field of this dialog gives no editor, and the cursor stays where
        // it is.
        if (QWidget* w = Fields()->Editor(out.field))
            w->setFocus();
        return false;
    }
    return true;
}
