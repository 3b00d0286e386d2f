/*
 * Builds three windows around recruiting vacancies: a management window, an entry dialog for one
 * vacancy and a query window with statistics. In the management window the current vacancy drives
 * the rest: selecting it loads its invitations and sets the work station for the person search,
 * ticked persons are then invited to it, and an invitation can be withdrawn again. The windows
 * gather conditions and values and leave the SQL and the writing to the vacancies, talentpool and
 * appfees helpers, showing the outcome they report. The entry dialog opens from the management
 * window, which requeries its list after a save. The vacancy columns, the custom-condition helper
 * and the company picker are shared between windows.
 */
#include "recruitment/windows/job_info.h"

#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "recruitment/logic/applicant_fees.h"
#include "recruitment/logic/talent_pool.h"
#include "recruitment/logic/vacancies.h"
#include "recruitment/windows/big_picture.h"
#include "recruitment/windows/pool_conditions.h"
#include "recruitment/windows/recruit_pickers.h"
#include "recruitment/windows/recruit_widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace job_info_windows {
// Columns of the person list. The leading check column goes with 全选 and 发出职位邀请, which work on
// ticked rows and not on the current one.
std::vector<TGridColumn> talentColumns()
{
    using C = TGridColumn;
    // Hidden columns share a width of 80 and automatic formatting; the closing false is what keeps
    // them from being shown, where the tick column above passes true.
    auto hidden = [](const char* f, const char* c) { return C{f, c, 80, C::Auto, -1, false}; };
    return {{"Selected", "选择", 40, C::Check, -1, true, C::WindowTick},
            {"WorkStation", "应聘岗位", 90},
            {"PrsName", "姓名", 70},
            {"Sex", "性别", 40},
            {"PrsCode", "身份证号", 140},
            {"ArchName", "推荐供应商", 120},
            {"ImportCode", "输送批次", 90},
            {"SendDate", "输送时间", 90, C::Date},
            {"HighestEdu", "学历", 60},
            {"HomePhone", "联系电话", 90},
            {"Mobile", "联系手机", 90},
            {"Remark", "备注", 120},
            {"SpecName", "所学专业", 80},
            {"WorkHis", "工作经历", 120},
            {"WorkDirection", "求职意向", 100},
            {"Features", "技术特点", 100},
            {"ByTime", "添加时间", 90, C::Date},
            {"ByOprName", "添加人员", 70},
            hidden("Birthday", "出生日期"),
            hidden("Nation", "民族"),
            hidden("HKKind", "户口性质"),
            hidden("Native", "籍贯"),
            hidden("LiveAddress", "本市地址"),
            hidden("Exper", "工作经验")};
}

// Columns of the invitation list. There is no tick column, because 撤销职位邀请 handles just the current
// row. Pass1 stays hidden, yet the withdrawal check reads that field from the same dataset, so the
// invitation query has to deliver it.
std::vector<TGridColumn> invitationColumns()
{
    using C = TGridColumn;
    auto hidden = [](const char* f, const char* c) { return C{f, c, 80, C::Auto, -1, false}; };
    return {{"WorkStation", "应聘岗位", 90}, {"PrsName", "姓名", 70},      {"Sex", "性别", 40},
            {"PrsCode", "身份证号", 140},    {"HighestEdu", "学历", 60},   {"HomePhone", "联系电话", 90},
            {"Mobile", "联系手机", 90},      {"Remark", "备注", 120},      {"SpecName", "所学专业", 80},
            {"WorkHis", "工作经历", 120},    {"WorkDirection", "求职意向", 100}, {"Features", "技术特点", 100},
            {"ByTime", "添加时间", 90, C::Date}, {"ByOprName", "添加人员", 70}, hidden("ArchName", "推荐供应商"),
            hidden("ImportCode", "所属批次"), hidden("UnitName", "求职单位"), hidden("Pass1", "面试通过")};
}

// Returns void on purpose of use: handlers that return void can write "return hint(...)" to show
// the message and leave in one statement.
void hint(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }

// Turns a custom-condition frame into an SQL fragment for the search builders. Callers must look
// at *ok first and give up the search when it is false, since the fragment is then not meant for
// use.
SqlFragment frameOf(TFrameSingleSearch* frame, bool* ok)
{
    // 1=1 is a condition that holds for all rows, so a frame that adds no condition of its own
    // still leaves valid SQL to combine with the other conditions.
    SqlFragment f{QStringLiteral("1=1"), {}};
    *ok = frame->GetConditionClause(f);
    return f;
}

}  // namespace job_info_windows

using namespace job_info_windows;

// The management grid and the query window's result grid both count rows on JobID through their
// summaries, so that column has to stay in this list. A column added here shows up in both.
std::vector<TGridColumn> VacancyGridColumns()
{
    using C = TGridColumn;
    return {{"JobID", "岗位编号", 100},     {"WorkStation", "招聘岗位", 90}, {"UnitName", "招聘单位", 150},
            {"JobType", "求职性质", 70},    {"WorkAddr", "工作地点", 90},    {"PrsCount", "需求人数", 60},
            {"Wage", "薪酬", 70},           {"WorkType", "工作性质", 60},    {"ExperNeed", "工作经验", 70},
            {"SexNeed", "性别要求", 60},    {"EduNeed", "学历要求", 60},     {"SpecNeed", "专业要求", 70},
            {"DetailNeed", "具体要求", 120}, {"ViewNeed", "面试要求", 120},  {"IssueDate", "发布日期", 90, C::Date},
            {"OutOfDate", "有效期", 90, C::Date}, {"LinkDept", "联系部门", 80}, {"LinkPrs", "联系人", 60},
            {"LinkPhone", "联系电话", 90},  {"LinkMobile", "联系手机", 90},  {"ByTime", "添加时间", 90, C::Date},
            {"ByOprName", "添加人员", 70}};
}

// The ID and the name are written or emptied together, so the two fields stay a pair. The return
// value tells whether a company was chosen, not whether the fields changed: a cancel with
// cancelEmpties clears them and still returns false.
bool PickRecruitingCompany(QWidget* parent, QLineEdit* idEdit, QLineEdit* nameEdit, bool cancelEmpties)
{
    // The unique_ptr destroys the picker when the function returns; parent being its Qt parent as
    // well does no harm, as a deleted child removes itself from its parent.
    std::unique_ptr<TfrmSelectZPUnit> picker(NewForm<TfrmSelectZPUnit>(parent));
    picker->bbSelect->setVisible(true);
    // OK without a current row counts as a cancel, because there would be no UnitID to read.
    const bool chosen = ExecDialog(picker.get()) == QDialog::Accepted && picker->HasCurrentRow();
    if (chosen) {
        idEdit->setText(picker->CurrentValue(QStringLiteral("UnitID")));
        nameEdit->setText(picker->CurrentValue(QStringLiteral("UnitName")));
    } else if (cancelEmpties) {
        idEdit->clear();
        nameEdit->clear();
    }
    return chosen;
}

// ---- the vacancy window ------------------------------------------------------

TfrmZPJobInfo::TfrmZPJobInfo(QWidget* parent) : TfrmListForm(parent) {}

// Builds the window in a fixed order: the base first, as Panel1, cxGrid and bbSaveAs are used
// below, then the search pages, the detail lists, the splitters, the export menu and finally the
// connections, which need the widgets to exist.
void TfrmZPJobInfo::FormCreate()
{
    TfrmListForm::FormCreate();
    // The 1=0 query yields the columns but no rows, and openOnShow is off because FormShow opens
    // that empty query itself.
    Describe({.caption = QStringLiteral("单位招聘岗位管理"),
              .table = QStringLiteral("b_JobInfo"),
              .sql = QStringLiteral("select * from b_jobinfo where 1=0"),
              .columns = VacancyGridColumns(),
              .summaries = {{QStringLiteral("JobID"), TGridSummary::Count}},
              .hide = {QStringLiteral("bbPrint")},
              .openOnShow = false});
    // The left side holds three search pages: companies, vacancies and persons. The first two come
    // from the shared builders, the third is laid out by hand below.
    auto* side = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), Panel1);
    BuildCompanyPage(this, side, TCheckOrder::JobFirst, false);
    BuildVacancyPage(this, side,
                     {.caption = QStringLiteral("岗位查询"), .needs = {TNeed::Exper, TNeed::Sex, TNeed::Edu, TNeed::Spec}});

    // 求职查询
    auto* prsPage = new QWidget;
    side->addTab(prsPage, QStringLiteral("求职查询"));
    auto* pf = new QFormLayout(prsPage);
    edtWorkStation2 = NewDictCombo(QStringLiteral("edtWorkStation2"), QStringLiteral("工作岗位"), prsPage);
    cmbExper = NewDictCombo(QStringLiteral("cmbExper"), QStringLiteral("工作经验"), prsPage);
    cmbSpec = NewDictCombo(QStringLiteral("cmbSpec"), QStringLiteral("专业要求"), prsPage);
    edtArchName = NewNamed<QLineEdit>(QStringLiteral("edtArchName"), prsPage);
    // The supplier name can't be typed, just picked, so it can't drift apart from the hidden
    // edtArchID that PickSupplier fills along with it.
    edtArchName->setReadOnly(true);
    edtArchID = NewNamed<QLineEdit>(QStringLiteral("edtArchID"), prsPage);
    edtArchID->hide();
    auto* archButton = NewButton(QStringLiteral("btnArchName"), QStringLiteral("..."), prsPage);
    edtImportCode = NewNamed<QLineEdit>(QStringLiteral("edtImportCode"), prsPage);
    cmbSex = NewDictCombo(QStringLiteral("cmbSex"), QStringLiteral("性别要求"), prsPage);
    cmbEdu = NewDictCombo(QStringLiteral("cmbEdu"), QStringLiteral("学历要求"), prsPage);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), prsPage);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), prsPage);
    edtBeginDate1 = NewDateEdit(QStringLiteral("edtBeginDate1"), prsPage);
    edtEndDate1 = NewDateEdit(QStringLiteral("edtEndDate1"), prsPage);
    FrameSingleSearch2 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch2"), prsPage);
    btnSearch2 = NewButton(QStringLiteral("btnSearch2"), QStringLiteral("搜索"), prsPage);
    edtClear2 = NewButton(QStringLiteral("edtClear2"), QStringLiteral("清空"), prsPage);
    pf->addRow(QStringLiteral("应聘岗位"), edtWorkStation2);
    pf->addRow(QStringLiteral("工作经验"), cmbExper);
    pf->addRow(QStringLiteral("专业要求"), cmbSpec);
    pf->addRow(QStringLiteral("供应商"), NameWithPicker(edtArchName, archButton));
    pf->addRow(QStringLiteral("推荐批次"), edtImportCode);
    pf->addRow(QStringLiteral("性别"), cmbSex);
    pf->addRow(QStringLiteral("学历"), cmbEdu);
    pf->addRow(QStringLiteral("姓名"), edtPrsName);
    pf->addRow(QStringLiteral("身份证号"), edtPrsCode);
    pf->addRow(QStringLiteral("登记日期"), edtBeginDate1);
    pf->addRow(QStringLiteral("至"), edtEndDate1);
    pf->addRow(QStringLiteral("自定义"), FrameSingleSearch2);
    auto* pb = new QHBoxLayout;
    pb->addWidget(btnSearch2);
    pb->addWidget(edtClear2);
    pf->addRow(pb);
    // The table name has to be set before LoadQueryFields, which loads the fields on offer for
    // that table.
    FrameSingleSearch2->FTableName = QStringLiteral("B_PrsAppJob");
    FrameSingleSearch2->LoadQueryFields();

    // right: the vacancies, under them the persons and the invitations
    cxPageControl2 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), Panel1);
    auto* prsTab = new QWidget;
    auto* prl = new QVBoxLayout(prsTab);
    auto* prb = new QHBoxLayout;
    btnAddToApp = NewButton(QStringLiteral("btnAddToApp"), QStringLiteral("发出职位邀请"), prsTab);
    cxButton1 = NewButton(QStringLiteral("cxButton1"), QStringLiteral("全选"), prsTab);
    prb->addWidget(btnAddToApp);
    prb->addWidget(cxButton1);
    prb->addStretch(1);
    prl->addLayout(prb);
    cxGridPrs = NewDetailGrid(QStringLiteral("cxGridPrs"), prsTab, this, talentColumns());
    // Names the table and key column behind the person rows. The ticked keys are later converted
    // to integers and passed on as the persons to invite, so the key must be a numeric column of
    // the result.
    cxGridPrs->SetEditTarget(QStringLiteral("B_PrsAppJob"), QStringLiteral("ID"));
    qryPrs = cxGridPrs->DataSet();
    prl->addWidget(cxGridPrs, 1);
    cxPageControl2->addTab(prsTab, QStringLiteral("符合该职位的人员"));
    auto* appTab = new QWidget;
    auto* al = new QVBoxLayout(appTab);
    auto* ab = new QHBoxLayout;
    btnCancelFromApp = NewButton(QStringLiteral("btnCancelFromApp"), QStringLiteral("撤销职位邀请"), appTab);
    ab->addWidget(btnCancelFromApp);
    ab->addStretch(1);
    al->addLayout(ab);
    cxGridApp = NewDetailGrid(QStringLiteral("cxGridApp"), appTab, this, invitationColumns());
    qryApp = cxGridApp->DataSet();
    al->addWidget(cxGridApp, 1);
    cxPageControl2->addTab(appTab, QStringLiteral("已发出的邀请"));

    auto* right = NewNamed<QSplitter>(QStringLiteral("cxSplitter2"), Qt::Vertical, Panel1);
    // The grid is taken out of Panel1's layout before the splitter adopts it; otherwise two owners
    // would be arranging the same widget.
    Panel1->layout()->removeWidget(cxGrid);
    right->addWidget(cxGrid);
    right->addWidget(cxPageControl2);
    auto* split = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), Qt::Horizontal, Panel1);
    split->addWidget(side);
    split->addWidget(right);
    // Index 1 is the right-hand part. The search pages at index 0 keep the default factor 0, so
    // extra width goes to the lists when the window grows.
    split->setStretchFactor(1, 3);
    // The cast is unchecked, so Panel1's layout has to be a QVBoxLayout. It is needed for the
    // stretch argument, which the general QLayout interface doesn't offer.
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(split, 1);

    // 导出 and its drop-down
    auto* exports = new QMenu(this);
    bbExportJob = exports->addAction(QStringLiteral("导出岗位"), this, [this] { ExportGrid(cxGrid); });
    bbExportPrs = exports->addAction(QStringLiteral("导出求职人员"), this, [this] { ExportGrid(cxGridPrs); });
    bbExportApp = exports->addAction(QStringLiteral("导出邀请人员"), this, [this] { ExportGrid(cxGridApp); });
    bbSaveAs->setMenu(exports);

    // the vacancy shown current is the one invited to: its invitations follow it
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this](int row) { VacancyClick(row); });
    // Clicks are handled besides row changes, so that clicking the vacancy that is already current
    // can load its invitations afresh. VacancyClick may therefore run more than once for a row,
    // which is harmless because it just sets the same text and reopens the same query.
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this](int row) { VacancyClick(row); });
    connect(archButton, &QPushButton::clicked, this, [this] { PickSupplier(this, edtArchID, edtArchName); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(edtClear2, &QPushButton::clicked, this, [this] { edtClear2Click(); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(btnAddToApp, &QPushButton::clicked, this, [this] { btnAddToAppClick(); });
    connect(btnCancelFromApp, &QPushButton::clicked, this, [this] { btnCancelFromAppClick(); });
    FillUnits();
}

// Leaves the vacancy list open but empty until a search is made. The handlers below therefore test
// IsEmpty as well as Active: an open query alone doesn't mean there is a vacancy to work on.
void TfrmZPJobInfo::FormShow()
{
    TfrmListForm::FormShow();
    ADOQuery->SetSQL(QStringLiteral("select * from b_jobinfo where 1=0"));
    ADOQuery->Open();
}

// Makes the lower lists follow a vacancy. It is also what first opens qryApp, and btnAddToAppClick
// refuses to invite until that has happened.
void TfrmZPJobInfo::VacancyClick(int row)
{
    // A row of -1 (nothing current), a closed query or a row that can't be made available ends
    // here, before Value reads from it. The invitations shown so far then stay as they are.
    if (row < 0 || !ADOQuery->Active() || !ADOQuery->EnsureRow(row))
        return;
    // Prepares the person search: for a vacancy whose WorkStation is 焊工, 焊工 is put in the 应聘岗位
    // condition. The search itself still waits for its button.
    edtWorkStation2->setCurrentText(VariantToText(ADOQuery->Value(row, QStringLiteral("WorkStation"))));
    const SqlFragment f = vacancies::InvitationsSQL(VariantToText(ADOQuery->Value(row, QStringLiteral("JobID"))));
    qryApp->SetSQL(f.sql, f.params);
    qryApp->Open();
}

// Runs the vacancy search from the shared conditions plus the custom frame. When the frame reports
// failure, the current list stays untouched.
void TfrmZPJobInfo::btnSearchClick()
{
    bool ok = false;
    const SqlFragment frame = frameOf(FrameSingleSearch1, &ok);
    if (!ok)
        return;
    const SqlFragment f = vacancies::JobSearchSQL(JobQuery(), frame);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

// Searches the talent pool for persons to invite. Two things can stop it before the old result is
// replaced: the custom frame, or SearchSQL rejecting the conditions.
void TfrmZPJobInfo::btnSearch2Click()
{
    bool ok = false;
    const SqlFragment frame = frameOf(FrameSingleSearch2, &ok);
    if (!ok)
        return;
    talentpool::TPoolQuery q;
    ReadPoolConditions(*this, edtBeginDate1, edtEndDate1, q);
    SqlFragment f;
    if (!talentpool::SearchSQL(q, frame, &f))
        return;
    qryPrs->SetSQL(f.sql, f.params);
    qryPrs->Open();
    // Brings the person tab to the front, as the user may still be looking at the invitations in
    // the second one.
    cxPageControl2->setCurrentIndex(0);
}

void TfrmZPJobInfo::edtClear2Click()
{
    // The ordinary conditions and the custom frame are emptied separately, because the frame keeps
    // its own state.
    ClearPoolConditions(*this, edtBeginDate1, edtEndDate1);
    FrameSingleSearch2->Clear();
}

void TfrmZPJobInfo::cxButton1Click()
{
    if (qryPrs->Active() && !qryPrs->IsEmpty())
        cxGridPrs->TickAll(true);
}

// Invites the ticked persons to the current vacancy. The checks run from vacancy to persons to
// invitation list, each with its own message, and the confirmation comes last so that the user is
// asked just when there is something to send.
void TfrmZPJobInfo::btnAddToAppClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return hint(QStringLiteral("请选择单位的招聘岗位！"));
    // The ticks are what counts here; a person who is merely the current row isn't invited.
    const QStringList ticked = cxGridPrs->TickedKeys();
    if (!qryPrs->Active() || qryPrs->IsEmpty() || ticked.isEmpty())
        return hint(QStringLiteral("请选择发出邀请的求职人员！"));
    // qryApp is opened by VacancyClick, so an inactive one means that no vacancy has been selected
    // since the window was built.
    if (!qryApp->Active())
        return hint(QStringLiteral("请选择邀请的岗位！"));
    if (MsgBox(QStringLiteral("确定要提交申请？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // the vacancy current in the vacancy list
    const int row = qMax(0, cxGrid->CurrentRow());
    // Reads the fields of one fixed row as text. CurrentRow may be -1, which qMax turns into 0;
    // that row exists because an empty list was turned away above.
    auto value = [this, row](const char* field) { return VariantToText(ADOQuery->Value(row, QLatin1String(field))); };
    const vacancies::TJobRef job{value("JobID"), value("UnitID"), value("UnitName"), value("JobType"), value("WorkStation")};
    QList<QVariant> ids;
    // The grid hands out its keys as text, while the invitations take them as 64-bit numbers:
    // "1204" becomes 1204.
    for (const QString& key : ticked)
        ids << key.toLongLong();
    const vacancies::TInviteOutcome out = vacancies::SendInvitations(job, ids);
    // The invitation list is reloaded just after a success. The message from SendInvitations is
    // shown either way, with the icon telling the two cases apart.
    if (out.ok)
        qryApp->Requery();
    MsgBox(out.message, kHint, MB_OK | (out.ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

// Withdraws the current invitation. The refusals (interview passed, fees present) come before the
// question, so the user isn't asked to confirm something that would be turned down.
void TfrmZPJobInfo::btnCancelFromAppClick()
{
    if (!qryApp->Active() || qryApp->IsEmpty())
        return hint(QStringLiteral("请选择已发出邀请的求职人员！"));
    const int row = qMax(0, cxGridApp->CurrentRow());
    const QString passed = QStringLiteral("当前求职人员已经面试通过，不能撤销！");
    // Compared as trimmed text, so a padded "1 " counts as passed too, while an empty or null
    // value doesn't.
    if (VariantToText(qryApp->Value(row, QStringLiteral("Pass1"))).trimmed() == QLatin1String("1"))
        return hint(passed);
    // Refuses when fees exist and also when they couldn't be read, so a failed lookup isn't taken
    // for "no fees". With no fees found and feesReadable true the withdrawal goes on; with no fees
    // found and feesReadable false it is refused.
    bool feesReadable = false;
    if (appfees::HasApplicantFees(VariantToText(qryApp->Value(row, QStringLiteral("JobID"))),
                                  VariantToText(qryApp->Value(row, QStringLiteral("PrsID"))), &feesReadable)
        || !feesReadable)
        return hint(appfees::kWithdrawRefusal);
    if (MsgBox(QStringLiteral("确定要撤销邀请？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The outcome can still be Passed although the row on screen said otherwise, since the list
    // may be older than the stored record; the same refusal text is then shown.
    switch (vacancies::WithdrawInvitation(VariantToText(qryApp->Value(row, QStringLiteral("JobID"))),
                                          VariantToText(qryApp->Value(row, QStringLiteral("PrsID"))))) {
    case vacancies::TWithdrawal::Withdrawn:
        hint(QStringLiteral("成功撤销邀请！"));
        qryApp->Requery();
        break;
    case vacancies::TWithdrawal::Passed: hint(passed); break;
    case vacancies::TWithdrawal::Failed: break;
    }
}

// Opens the entry dialog for a new vacancy, with the company current in the company list filled
// in. Without a usable company row both texts stay empty and the user picks one in the dialog.
void TfrmZPJobInfo::bbAddClick()
{
    const int unitRow = cxGridUnit->CurrentRow();
    QString unitId, unitName;
    if (unitRow >= 0 && qryUnit->Active() && qryUnit->EnsureRow(unitRow)) {
        unitId = VariantToText(qryUnit->Value(unitRow, QStringLiteral("UnitID")));
        unitName = VariantToText(qryUnit->Value(unitRow, QStringLiteral("UnitName")));
    }
    // The null key marks a new record, where bbEditClick passes CurrentKey. The outer lambda
    // captures the local strings by reference, so it must run before this method returns;
    // AfterSave is kept for later and therefore captures just the window.
    OpenEntry<TfrmZPJobInfoMainten>(this, QStringLiteral("招聘岗位添加"), QVariant(), [&](TfrmZPJobInfoMainten& f) {
        f.Fields()->SetValue(QStringLiteral("UnitID"), unitId);
        f.Fields()->SetValue(QStringLiteral("UnitName"), unitName);
        f.AfterSave = [this] { RequeryKeepingRecNo(this); };
    });
}

// Needs an open list with a current row, as CurrentKey supplies the record to load into the
// dialog. After a save the list is requeried and keeps its place.
void TfrmZPJobInfo::bbEditClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || cxGrid->CurrentRow() < 0)
        return;
    OpenEntry<TfrmZPJobInfoMainten>(this, QStringLiteral("招聘岗位修改"), CurrentKey(), [this](TfrmZPJobInfoMainten& f) {
        f.AfterSave = [this] { RequeryKeepingRecNo(this); };
    });
}

// The button itself exports the vacancies, the same as the first entry of its menu; the persons
// and invitations are reached through the drop-down.
void TfrmZPJobInfo::bbSaveAsClick() { ExportGrid(cxGrid); }

// ---- the vacancy dialog --------------------------------------------------------

TfrmZPJobInfoMainten::TfrmZPJobInfoMainten(QWidget* parent) : TfrmEntryForm(parent)
{
    setWindowTitle(QStringLiteral("招聘岗位添加"));
    using namespace fd;
    // Builds an editable combo with fixed choices. An empty choice is put in front so that the
    // field can be left blank: two items such as 全职 and 兼职 give a list of three.
    auto list = [](const char* column, const char* control, const char* caption, const QStringList& items) {
        return TFieldDesc{.column = column, .control = control, .kind = TEditorKind::EditCombo, .caption = caption,
                          .items = QStringList{QString()} + items};
    };
    // Describes the fields in the order they appear. The company name is read-only with a picker
    // button, and its hidden UnitID travels with it, so the stored name and ID come from the same
    // pick. Controls named here are looked up again by edtUnitNameButtonClick, so renaming one
    // means changing both places.
    DescribeEntry(
        QStringLiteral("b_jobinfo"),
        {Text("UnitName", "edtUnitName", "招聘单位").ReadOnly().With({.control = "btnUnitName", .caption = "...", .clicked = [this] {
                                                                           edtUnitNameButtonClick();
                                                                       }}),
         Text("UnitID", "edtUnitID").Hidden(), EditDictField("WorkStation", "edtWorkStation", "招聘岗位", "工作岗位"),
         list("JobType", "cmbJobType", "求职性质", {QStringLiteral("劳务派遣"), QStringLiteral("中介")}),
         EditDictField("PrsCount", "edtPrsCount", "需要人数", "招聘需要人数"), EditDictField("WorkAddr", "edtWorkAddr", "工作地点", "工作地点"),
         EditDictField("Wage", "edtWage", "薪酬", "薪酬"),
         list("WorkType", "cmbWorkType", "工作性质", {QStringLiteral("全职"), QStringLiteral("兼职")}),
         EditDictField("ExperNeed", "cmbExperNeed", "工作经验", "工作经验")
             .Under(QStringLiteral("----------------------人员要求-----------------------")),
         EditDictField("SexNeed", "cmbSexNeed", "性别要求", "性别要求"),
         EditDictField("EduNeed", "cmbEduNeed", "学历要求", "学历要求"), EditDictField("SpecNeed", "cmbSpecNeed", "专业要求", "专业要求"),
         Memo("DetailNeed", "edtDetailNeed", "具体要求"), Memo("ViewNeed", "edtViewNeed", "面试要求"),
         Date("IssueDate", "edtIssueDate", "发布日期").Under(QStringLiteral("----------------------联系方式及有效期-----------------------")),
         Date("OutOfDate", "edtOutOfDate", "有效期至"),
         Text("LinkDept", "edtLinkDept", "招聘部门"), Text("LinkPrs", "edtLinkPrs", "联系人"),
         Text("LinkPhone", "edtLinkPhone", "联系电话"), Text("LinkMobile", "edtLinkMobile", "联系手机")});
    // Both company fields are listed, because carrying over the name without its ID, or the
    // reverse, would break the pair on the next vacancy.
    FKeepOnContinue = {QStringLiteral("UnitID"), QStringLiteral("UnitName")};
    FFirstField = QStringLiteral("UnitName");
    // a new vacancy is published today; editing loads the stored date over it
    Fields()->SetValue(QStringLiteral("IssueDate"), GetServerDate());
}

void TfrmZPJobInfoMainten::showEvent(QShowEvent* event)
{
    TfrmEntryForm::showEvent(event);
}

void TfrmZPJobInfoMainten::edtUnitNameButtonClick()
{
    // With false, cancelling the picker keeps the company the vacancy already has; the query
    // window passes true instead.
    PickRecruitingCompany(this, Editor<QLineEdit>(QStringLiteral("edtUnitID")), Editor<QLineEdit>(QStringLiteral("edtUnitName")),
                          false);
}

// Collects the entry, hands it to SaveVacancy and turns the outcome into a result for the entry
// form. False means that nothing was accepted and the dialog still holds the user's input.
bool TfrmZPJobInfoMainten::SaveFields(const TRecordValues& values, const QString& key)
{
    vacancies::TVacancy v;
    // Just the columns named by EntryColumns are taken over, as text. The two dates are then
    // overwritten with the raw editor text, so this loop has to come first.
    for (const QString& c : vacancies::EntryColumns())
        v.values.insert(c, values.value(c).toString());
    // a typed text that is no date is refused as typed
    for (const char* c : {"IssueDate", "OutOfDate"})
        if (auto* d = Editor<TDateEdit>(QLatin1String(c)))
            v.values.insert(QLatin1String(c), d->lineEdit()->text());
    v.id = key;
    const vacancies::TVacancyOutcome out = vacancies::SaveVacancy(v);
    // Two kinds of failure are kept apart: a failure text goes to the general save-failure report,
    // while a refused value, handled below, gets its own message and the focus.
    if (!out.failure.isEmpty())
        return ReportSaveFailure(out.failure);
    if (!out.ok) {
        hint(out.message);
        // The outcome may name no field or one without an editor, so the pointer is tested before
        // the focus is moved.
        if (QWidget* w = Fields()->Editor(out.field))
            w->setFocus();
        return false;
    }
    return true;
}

// ---- the vacancy query ---------------------------------------------------------

TfrmZPJobInfoSearch::TfrmZPJobInfoSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("单位招聘职位查询"));
    auto* lay = new QVBoxLayout(cxTabSheet2);
    auto* form = new QFormLayout;
    lay->addLayout(form);
    QWidget* page = cxTabSheet2;
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), page);
    edtUnitName->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), page);
    edtUnitID->hide();
    auto* unitButton = NewButton(QStringLiteral("btnUnitName"), QStringLiteral("..."), page);
    edtBeginDate1 = NewDateEdit(QStringLiteral("edtBeginDate1"), page);
    edtEndDate1 = NewDateEdit(QStringLiteral("edtEndDate1"), page);
    chkInPeriod2 = NewNamed<QCheckBox>(QStringLiteral("chkInPeriod2"), QStringLiteral("有效期内"), page);
    // The query starts out limited to vacancies still in their validity period; the user has to
    // untick this to find expired ones.
    chkInPeriod2->setChecked(true);
    edtWorkStation = NewDictCombo(QStringLiteral("edtWorkStation"), QStringLiteral("工作岗位"), page);
    cmbExperNeed = NewDictCombo(QStringLiteral("cmbExperNeed"), QStringLiteral("工作经验"), page);
    cmbJobType = NewListCombo(QStringLiteral("cmbJobType"), {QStringLiteral("劳务派遣"), QStringLiteral("中介")}, page);
    cmbSexNeed = NewDictCombo(QStringLiteral("cmbSexNeed"), QStringLiteral("性别要求"), page);
    edtWorkAddr = NewNamed<QLineEdit>(QStringLiteral("edtWorkAddr"), page);
    cmbEduNeed = NewDictCombo(QStringLiteral("cmbEduNeed"), QStringLiteral("学历要求"), page);
    cmbSpecNeed = NewDictCombo(QStringLiteral("cmbSpecNeed"), QStringLiteral("专业要求"), page);
    cmbStatFieldName = NewNamed<QComboBox>(QStringLiteral("cmbStatFieldName"), page);
    // The position in this list is later cast to TStatBy, so StatByNames must keep the order of
    // that enumeration.
    cmbStatFieldName->addItems(vacancies::StatByNames());
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), page);
    form->addRow(QStringLiteral("招聘单位"), NameWithPicker(edtUnitName, unitButton));
    auto* dates = new QHBoxLayout;
    dates->addWidget(edtBeginDate1);
    dates->addWidget(new QLabel(QStringLiteral("至"), page));
    dates->addWidget(edtEndDate1);
    form->addRow(QStringLiteral("发布日期"), dates);
    form->addRow(chkInPeriod2);
    form->addRow(QStringLiteral("招聘岗位"), edtWorkStation);
    form->addRow(QStringLiteral("工作经验"), cmbExperNeed);
    form->addRow(QStringLiteral("求职性质"), cmbJobType);
    form->addRow(QStringLiteral("性别要求"), cmbSexNeed);
    form->addRow(QStringLiteral("工作地点"), edtWorkAddr);
    form->addRow(QStringLiteral("学历要求"), cmbEduNeed);
    form->addRow(QStringLiteral("专业要求"), cmbSpecNeed);
    form->addRow(QStringLiteral("统计方式"), cmbStatFieldName);
    form->addRow(QStringLiteral("自定义"), FrameSingleSearch1);
    lay->addStretch(1);
    cxGrid->SetColumns(VacancyGridColumns());
    cxGrid->SetSummaries({{QStringLiteral("JobID"), TGridSummary::Count}});
    cxTabSheet3 = NewNamed<QWidget>(QStringLiteral("cxTabSheet3"));
    auto* sl = new QVBoxLayout(cxTabSheet3);
    using C = TGridColumn;
    // The order matters: bbSearchClick changes the caption of the second column by its index, so
    // StatName has to stay at position 1.
    cxGridStat = NewDetailGrid(QStringLiteral("cxGridStat"), cxTabSheet3, this,
                               {{"SerialNo", "序号", 50, C::Number, 0}, {"StatName", "招聘单位", 160},
                                {"PrsCount", "招聘次数", 80, C::Number, 0}});
    cxGridStat->SetSummaries({{QStringLiteral("SerialNo"), TGridSummary::Count}, {QStringLiteral("PrsCount"), TGridSummary::Sum, 0}});
    qryStat = cxGridStat->DataSet();
    sl->addWidget(cxGridStat);
    cxPageControl1->addTab(cxTabSheet3, QStringLiteral("统计结果"));
    // Here the company is a search condition, so cancelling the picker empties both fields and
    // thereby drops the condition. The name is read-only and couldn't be cleared by typing.
    connect(unitButton, &QPushButton::clicked, this, [this] { PickRecruitingCompany(this, edtUnitID, edtUnitName, true); });
}

// Puts the conditions page in front when the window is shown.
void TfrmZPJobInfoSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    cxPageControl1->setCurrentWidget(cxTabSheet2);
    // The empty table name doubles as a "not loaded yet" mark: the first pass sets it and loads
    // the fields, and later ones skip this and leave the frame as it is.
    if (FrameSingleSearch1->FTableName.isEmpty()) {
        FrameSingleSearch1->FTableName = QStringLiteral("b_JobInfo");
        FrameSingleSearch1->LoadQueryFields();
    }
}

// Runs the list and the statistics from one set of conditions, then shows the result page. A
// failing custom frame stops it before either query is touched.
void TfrmZPJobInfoSearch::bbSearchClick()
{
    bool ok = false;
    const SqlFragment frame = frameOf(FrameSingleSearch1, &ok);
    if (!ok)
        return;
    vacancies::TJobQuery q = JobQuery();
    // The issue dates are added here because their editors belong to this window and not to the
    // shared vacancy conditions.
    q.issueFrom = DateOf(edtBeginDate1);
    q.issueTo = DateOf(edtEndDate1);
    const SqlFragment f = vacancies::JobSearchSQL(q, frame);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    // An index of -1 (no choice) becomes 0, the first way of grouping; index 2 would select the
    // third name in the list and the TStatBy value 2.
    const int by = qMax(0, cmbStatFieldName->currentIndex());
    // Uses the same q and frame as the list above, so the statistics cover the vacancies listed.
    const SqlFragment s = vacancies::StatSQL(q, frame, static_cast<vacancies::TStatBy>(by));
    qryStat->SetSQL(s.sql, s.params);
    qryStat->Open();
    // The columns are copied out, one caption is changed and the whole set is put back, so widths
    // and formats stay as the grid has them.
    std::vector<TGridColumn> columns;
    for (int c = 0; c < cxGridStat->ColumnCount(); ++c)
        columns.push_back(cxGridStat->Column(c));
    // The grouping column takes the name of the chosen grouping, replacing the 招聘单位 it was built
    // with.
    columns[1].caption = cmbStatFieldName->currentText();
    cxGridStat->SetColumns(columns);
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmZPJobInfoSearch::bbPrintClick() { PrintQueryResult(this); }
void TfrmZPJobInfoSearch::pbbPrintViewClick() { PrintQueryResult(this); }

void TfrmZPJobInfoSearch::bbSaveAsClick()
{
    // Exports the statistics when their tab is in front; from either of the other tabs, the
    // conditions page included, the vacancy list is exported.
    ExportGrid(cxPageControl1->currentWidget() == cxTabSheet3 ? cxGridStat : cxGrid);
}
