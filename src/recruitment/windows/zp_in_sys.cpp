/*
 * Shows vacancies above and waiting applications below, and registers an applicant as a hired
 * person. The side pages open statements from the hiring logic in ADOQuery and in cxGridApp.
 * bbAddClick takes the current application and looks its identity code up: a known person is hired
 * directly, an unknown one goes through TfrmPersonAddNew. That dialog has to be given its
 * application by PrepareForApplication before LoadApplication fills the fields, and its SaveFields
 * does the hiring. After either route the application list is queried again, and a completed hire
 * is announced through TPersonNotifier.
 */
#include "recruitment/windows/zp_in_sys.h"

#include "clients/logic/client_records.h"
#include "clients/logic/person_identity.h"
#include "clients/windows/person_fields.h"
#include "clients/windows/person_notifier.h"
#include "clients/windows/person_photo.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/arch_tree.h"
#include "forms/pickers/pickers.h"
#include "forms/search/search_frames.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "recruitment/logic/hiring.h"
#include "recruitment/logic/vacancies.h"
#include "recruitment/windows/job_info.h"
#include "recruitment/windows/recruit_pickers.h"
#include "recruitment/windows/recruit_searches.h"
#include "recruitment/windows/recruit_widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace zp_in_sys {

// These texts are page titles and lookup keys at once: hiringFields assigns fields to pages by
// them, hiringPages creates the pages, and the dialog finds the archive page by kArchPage.
const QString kBasePage = QStringLiteral("基本信息");
const QString kInsurePage = QStringLiteral("保险及其他信息");
const QString kArchPage = QStringLiteral("档案材料信息");

std::vector<TGridColumn> vacancyColumns()
{
    using C = TGridColumn;
    return {{"JobID", "岗位编号", 70},      {"WorkStation", "招聘岗位", 90}, {"UnitName", "招聘单位", 150},
            {"JobType", "求职性质", 70},    {"WorkAddr", "工作地点", 90},    {"PrsCount", "需求人数", 60},
            {"Wage", "薪酬", 70},           {"WorkType", "工作性质", 70},    {"ExperNeed", "工作经验", 70},
            {"SexNeed", "性别要求", 60},    {"EduNeed", "学历要求", 70},     {"SpecNeed", "专业要求", 70},
            {"DetailNeed", "具体要求", 120}, {"ViewNeed", "面试要求", 120},   {"IssueDate", "发布日期", 90, C::Date},
            {"OutOfDate", "有效期", 90, C::Date}, {"LinkDept", "联系部门", 80}, {"LinkPrs", "联系人", 60},
            {"LinkPhone", "联系电话", 90},  {"LinkMobile", "联系手机", 90},  {"ByTime", "添加时间", 90, C::Date},
            {"ByOprName", "添加人员", 70}};
}

// The application queries have to return more than is shown here: bbAddClick also reads ID and
// UnitID from the dataset.
std::vector<TGridColumn> applicationColumns()
{
    using C = TGridColumn;
    return {{"prsname", "姓名", 70},        {"prscode", "身份证号", 140},   {"Sex", "性别", 40},
            {"HighestEdu", "学历", 60},     {"SpecName", "所学专业", 80},   {"Native", "籍贯", 80},
            {"LiveAddress", "本市地址", 120}, {"HomePhone", "联系电话", 90}, {"Mobile", "联系手机", 90},
            {"UnitName", "求职单位", 150},  {"WorkStation", "应聘岗位", 90}, {"JobType", "求职性质", 70},
            {"ArchName", "推荐供应商", 120}, {"ImportCode", "所属批次", 90}, {"SendDate", "输送时间", 90, C::Date},
            {"succeed", "正式录用", 60, C::Check}, {"ByTime", "添加时间", 90, C::Date}, {"ByOprName", "添加人员", 70}};
}

// The hiring dialog's fields: the person entry's own descriptions on three
// pages, without the columns the hiring does not fill (insurance sub-types,
// rates, bases, extras and fees; company codes but the first kind's, hidden).
std::vector<TFieldDesc> hiringFields(const std::function<void(const QString&)>& buttons)
{
    // Suffixes that follow an insurance kind in a column name: for the kind A01, UnitRate drops
    // the column A01UnitRate.
    const QStringList dropped = {QStringLiteral("SubType"), QStringLiteral("SubTypeName"), QStringLiteral("UnitRate"),
                                 QStringLiteral("PrsRate"), QStringLiteral("Basic"), QStringLiteral("Fixed")};
    std::vector<TFieldDesc> out;
    // Works on a copy of each description, so the changes below stay within the hiring dialog.
    for (TFieldDesc f : PersonEntryFields(TPersonEntryKind::Company, buttons)) {
        const QString c = f.column;
        bool drop = c == QLatin1String("ManageFee");
        for (const QString& k : InsureKinds()) {
            for (const QString& d : dropped)
                drop = drop || c == k + d;
            // The company code columns carry the kind in the middle. UnitA01Code stays, though
            // hidden below, and the same column of any other kind is dropped.
            if (c == QStringLiteral("Unit") + k + QStringLiteral("Code"))
                drop = drop || k != QLatin1String("A01");
        }
        if (drop)
            continue;
        if (c == QLatin1String("UnitA01Code"))
            f.hidden = true;
        if (f.control == QLatin1String("edtPrsCode"))
            f.button = TFieldButton{};   // no temporary numbers here
        // a hired person's archive is still to be made or transferred:
        // the states after filing are not offered
        if (f.control == QLatin1String("cmbArchState"))
            f.items = {QStringLiteral("需新建"), QStringLiteral("需调转")};
        if (c.compare(QLatin1String("archremark"), Qt::CaseInsensitive) == 0)
            f.stored = false;            // shown on the archive page, not stored by the hiring
        // The person entry's insurance and other pages share one page here. A field on neither
        // these nor the archive page keeps the page it came with.
        if (f.page == kPersonPageInsure || f.page == kPersonPageOther)
            f.page = kInsurePage;
        else if (f.page == kPersonPageArch)
            f.page = kArchPage;
        out.push_back(f);
    }
    return out;
}

std::vector<TPageDesc> hiringPages()
{
    return {{.columns = 3, .name = "cxTabSheet1", .title = kBasePage},
            {.caption = kInsurePage, .name = "cxTabSheet2"},
            {.caption = kArchPage, .name = "cxTabSheet3"}};
}

}  // namespace zp_in_sys

using namespace zp_in_sys;

// ---- the window -----------------------------------------------------------------------------

TfrmZPInSys::TfrmZPInSys(QWidget* parent) : TfrmListForm(parent) {}

// Builds the window around what the base form has created: cxGrid, Panel1 and the tool bar must
// exist before they are described and rearranged, so the base call comes first.
void TfrmZPInSys::FormCreate()
{
    TfrmListForm::FormCreate();
    // With openOnShow off, the vacancy list waits for a company click or a search. With keepLayout
    // off, the layout of that grid is left to FormShow, which loads it under another name than
    // this window's caption.
    Describe({.caption = QStringLiteral("人员进口登记"),
              .table = QStringLiteral("b_JobInfo"),
              .columns = vacancyColumns(),
              .hide = {QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbPrint")},
              .openOnShow = false,
              .keepLayout = false});
    bbAdd->setText(QStringLiteral("登记"));

    auto* side = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), Panel1);
    // 快捷定位
    auto* quick = new QWidget;
    auto* quickBox = new QVBoxLayout(quick);
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), quick);
    chkJob = NewNamed<QCheckBox>(QStringLiteral("chkJob"), QStringLiteral("只显示招聘单位"), quick);
    chkJob->setChecked(true);
    // One visible column; the company's ID travels in the item's user data, where UnitClick finds
    // it.
    lstUnits = NewNamed<QTableWidget>(QStringLiteral("lstUnits"), 0, 1, quick);
    lstUnits->setHorizontalHeaderLabels({QStringLiteral("单位名称")});
    lstUnits->horizontalHeader()->setStretchLastSection(true);
    lstUnits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstUnits->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("单位名称："), quick));
    filterRow->addWidget(edtselectunitname, 1);
    quickBox->addLayout(filterRow);
    quickBox->addWidget(chkJob);
    quickBox->addWidget(lstUnits, 1);
    side->addTab(quick, QStringLiteral("快捷定位"));

    // Edu, Spec and Sex have to be among the needs because JobQuery reads them unconditionally.
    // 工作经验 and 有效期内 are left out, so cmbExperNeed and chkInPeriod2 stay null in this window.
    BuildVacancyPage(this, side,
                     {.caption = QStringLiteral("岗位查找"),
                      .needs = {TNeed::Edu, TNeed::Spec, TNeed::Sex},
                      .editableJobType = false,
                      .periodCheck = false});

    // 求职查询
    auto* apps = new QWidget;
    auto* appForm = new QFormLayout(apps);
    // The widgets of this page end in 2 because the vacancy page in the same window already uses
    // the plain names.
    edtWorkStation2 = NewDictCombo(QStringLiteral("edtWorkStation2"), QStringLiteral("工作岗位"), apps);
    cmbJobType2 = NewListCombo(QStringLiteral("cmbJobType2"), {QStringLiteral("劳务派遣"), QStringLiteral("中介")}, apps, false);
    edtUnitName2 = NewNamed<QLineEdit>(QStringLiteral("edtUnitName2"), apps);
    edtUnitName2->setReadOnly(true);
    edtUnitID2 = NewNamed<QLineEdit>(QStringLiteral("edtUnitID2"), apps);
    // Filled by the picker beside the name and emptied with it. btnSearch2Click searches by the
    // company's name, not by this ID; the same holds for edtArchID2.
    edtUnitID2->hide();
    auto* unitButton2 = NewButton(QStringLiteral("btnUnitName2"), QStringLiteral("..."), apps);
    edtPrsName2 = NewNamed<QLineEdit>(QStringLiteral("edtPrsName2"), apps);
    edtArchName2 = NewNamed<QLineEdit>(QStringLiteral("edtArchName2"), apps);
    edtArchName2->setReadOnly(true);
    edtArchID2 = NewNamed<QLineEdit>(QStringLiteral("edtArchID2"), apps);
    edtArchID2->hide();
    auto* archButton = NewButton(QStringLiteral("btnArchName2"), QStringLiteral("..."), apps);
    cmbEdu2 = NewDictCombo(QStringLiteral("cmbEdu2"), QStringLiteral("学历要求"), apps);
    cmbSex2 = NewDictCombo(QStringLiteral("cmbSex2"), QStringLiteral("性别要求"), apps);
    edtPrsCode2 = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode2"), apps);
    FrameSingleSearch2 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch2"), apps);
    auto* btnSearch2 = NewButton(QStringLiteral("btnSearch2"), QStringLiteral("搜索"), apps);
    auto* btnClear2 = NewButton(QStringLiteral("btnClear2"), QStringLiteral("清空"), apps);
    appForm->addRow(QStringLiteral("招聘岗位"), edtWorkStation2);
    appForm->addRow(QStringLiteral("求职性质"), cmbJobType2);
    appForm->addRow(QStringLiteral("招聘单位"), NameWithPicker(edtUnitName2, unitButton2));
    appForm->addRow(QStringLiteral("姓名"), edtPrsName2);
    appForm->addRow(QStringLiteral("供应商"), NameWithPicker(edtArchName2, archButton));
    appForm->addRow(QStringLiteral("学历"), cmbEdu2);
    appForm->addRow(QStringLiteral("性别"), cmbSex2);
    appForm->addRow(QStringLiteral("身份证号"), edtPrsCode2);
    appForm->addRow(QStringLiteral("自定义"), FrameSingleSearch2);
    auto* appButtons = new QHBoxLayout;
    appButtons->addWidget(btnSearch2);
    appButtons->addWidget(btnClear2);
    appForm->addRow(appButtons);
    side->addTab(apps, QStringLiteral("求职查询"));
    FrameSingleSearch2->FTableName = QStringLiteral("b_AppJob");
    FrameSingleSearch2->LoadQueryFields();

    // vacancies above, applications below
    cxGridApp = NewDetailGrid(QStringLiteral("cxGridApp"), nullptr, this, zp_in_sys::applicationColumns());
    cxGridApp->SetSummaries({{QStringLiteral("WorkStation"), TGridSummary::Count}});
    auto* right = new QSplitter(Qt::Vertical);
    // The base form's grid is taken out of the panel's layout before it moves into the splitter,
    // so that the layout no longer manages a widget that now belongs elsewhere. The splitters take
    // over as parents of what is added to them.
    Panel1->layout()->removeWidget(cxGrid);
    right->addWidget(cxGrid);
    right->addWidget(cxGridApp);
    auto* split = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), Qt::Horizontal, Panel1);
    split->addWidget(side);
    split->addWidget(right);
    // Index 1 is the side with the two lists, which gets the larger share of any extra width.
    split->setStretchFactor(1, 3);
    // The cast is needed because the stretch argument exists in QVBoxLayout::addWidget and not in
    // QLayout's. It relies on the base form giving Panel1 a vertical box layout.
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(split, 1);

    // Connected after chkJob was ticked, so the company list is queried once, by the call at the
    // end. btnClear is absent here because BuildVacancyPage has connected it already; a second
    // connection would run its handler twice per click.
    connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { FillUnits(); });
    connect(chkJob, &QCheckBox::toggled, this, [this] { FillUnits(); });
    connect(lstUnits, &QTableWidget::cellClicked, this, [this](int row) { UnitClick(row); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { VacancyClick(); });
    connect(unitButton2, &QPushButton::clicked, this, [this] { PickRecruitingCompany(this, edtUnitID2, edtUnitName2, true); });
    connect(archButton, &QPushButton::clicked, this, [this] { PickSupplier(this, edtArchID2, edtArchName2); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(btnClear2, &QPushButton::clicked, this, [this] { btnClear2Click(); });
    FillUnits();
}

void TfrmZPInSys::FormShow()
{
    TfrmListForm::FormShow();
    // The tab widget is a local variable in FormCreate and is found again by its object name. The
    // two names must stay equal, or the lookup returns null.
    findChild<QTabWidget*>(QStringLiteral("cxPageControl2"))->setCurrentIndex(0);
    // The vacancy grid takes its columns from the layout named 单位招聘岗位管理, while the application
    // grid has one under this window's caption. FormClose saves just the latter, under the same
    // key.
    LoadGridLayout(cxGrid, QStringLiteral("单位招聘岗位管理"));
    LoadGridLayout(cxGridApp, Caption());
}

void TfrmZPInSys::FormClose(TCloseAction& action)
{
    SaveGridLayout(cxGridApp, Caption());
    TfrmListForm::FormClose(action);
}

void TfrmZPInSys::FillUnits()
{
    const SqlFragment f = hiring::CompaniesSql(edtselectunitname->text(), chkJob->isChecked());
    // Emptied before the query, so a failed one leaves an empty list and not the companies of an
    // earlier filter.
    lstUnits->setRowCount(0);
    QSqlQuery q(Connection());
    if (!OpenQuery(q, f.sql, f.params))
        return;
    while (q.next()) {
        const int row = lstUnits->rowCount();
        lstUnits->insertRow(row);
        // The columns are read by position: 1 is the company's ID and 2 its name. CompaniesSql has
        // to keep that order. The table widget owns the item once it is set.
        auto* item = new QTableWidgetItem(q.value(2).toString());
        item->setData(Qt::UserRole, q.value(1).toString());
        lstUnits->setItem(row, 0, item);
    }
}

// Fills both lists for one company: its vacancies above and its waiting applications below.
void TfrmZPInSys::UnitClick(int row)
{
    const QTableWidgetItem* item = lstUnits->item(row, 0);
    if (!item)
        return;
    const QString unitId = item->data(Qt::UserRole).toString();
    const SqlFragment v = hiring::VacanciesOfUnitSql(unitId);
    ADOQuery->SetSQL(v.sql, v.params);
    ADOQuery->Open();
    const SqlFragment a = hiring::WaitingOfUnitSql(unitId);
    openApplications(a.sql, a.params);
}

// Narrows the lower list to the applications for the clicked vacancy. The upper list stays as it
// is, so the clerk can go on to the next vacancy.
void TfrmZPInSys::VacancyClick()
{
    const int row = cxGrid->CurrentRow();
    if (row < 0 || !ADOQuery->Active())
        return;
    const SqlFragment a = hiring::WaitingOfJobSql(ADOQuery->Value(row, QStringLiteral("JobID")).toString());
    openApplications(a.sql, a.params);
}

void TfrmZPInSys::btnSearchClick()
{
    // Starts from a condition that is true for every row, which keeps the statement valid when no
    // custom condition is given. If the frame reports failure, the search stops before either list
    // changes.
    SqlFragment frame{QStringLiteral("1=1"), {}};
    if (!FrameSingleSearch1->GetConditionClause(frame))
        return;
    const vacancies::TJobQuery j = JobQuery();
    // Filled by position, so the order must follow the members of TVacancyQuery. The values are
    // all texts, and the compiler would not notice two of them swapped.
    const hiring::TVacancyQuery q{j.workStation, j.jobType, j.unitName, j.edu, j.speciality, j.sex, j.workAddr};
    const SqlFragment v = hiring::VacancySearchSql(q, frame);
    ADOQuery->SetSQL(v.sql, v.params);
    ADOQuery->Open();
    // Uses the same conditions and the same custom clause as the vacancy search, so the lower list
    // belongs to the vacancies shown above it.
    const SqlFragment a = hiring::WaitingOfVacancySearchSql(q, frame);
    openApplications(a.sql, a.params);
}

// Searches applications on their own: the lower list is replaced and the vacancies above stay, so
// the two lists need not belong together afterwards.
void TfrmZPInSys::btnSearch2Click()
{
    SqlFragment frame{QStringLiteral("1=1"), {}};
    if (!FrameSingleSearch2->GetConditionClause(frame))
        return;
    hiring::TApplicationQuery q;
    q.workStation = edtWorkStation2->currentText();
    q.jobType = cmbJobType2->currentText();
    q.unitName = edtUnitName2->text();
    q.archName = edtArchName2->text();
    q.edu = cmbEdu2->currentText();
    q.sex = cmbSex2->currentText();
    q.prsName = edtPrsName2->text();
    q.prsCode = edtPrsCode2->text();
    const SqlFragment a = hiring::WaitingSearchSql(q, frame);
    openApplications(a.sql, a.params);
}

// The hidden IDs are emptied together with their names, so no ID outlives the name it belongs to.
// Both lists keep their rows until the next search.
void TfrmZPInSys::btnClear2Click()
{
    for (QComboBox* c : {edtWorkStation2, cmbJobType2, cmbEdu2, cmbSex2})
        c->setCurrentText(QString());
    for (QLineEdit* e : {edtUnitName2, edtUnitID2, edtPrsName2, edtArchName2, edtArchID2, edtPrsCode2})
        e->clear();
    FrameSingleSearch2->Clear();
}

// The page handlers and the vacancy click all set the lower list's statement through here;
// requeryApplications later repeats whichever was set last.
void TfrmZPInSys::openApplications(const QString& sql, const SqlParams& params)
{
    cxGridApp->DataSet()->SetSQL(sql, params);
    cxGridApp->DataSet()->Open();
}

// Keeps the row number, not the record. If row 4 disappears because its applicant was hired, the
// applicant who was in row 5 moves up and becomes current. If the number no longer exists, for
// instance after the last row went, no row is set here.
void TfrmZPInSys::requeryApplications()
{
    TQueryDataSet* ds = cxGridApp->DataSet();
    if (!ds->Active())
        return;
    const int recNo = cxGridApp->CurrentRow();
    ds->Requery();
    if (recNo >= 0 && ds->EnsureRow(recNo))
        cxGridApp->SetCurrentRow(recNo);
}

// Refreshes the applications; the vacancies above are not read again.
void TfrmZPInSys::bbRefreshClick() { requeryApplications(); }

void TfrmZPInSys::bbSaveAsClick() { ExportGrid(cxGridApp); }

// Registers the current application's person. Nothing happens without an open, filled application
// list, and the clerk confirms before anything is looked up.
void TfrmZPInSys::bbAddClick()
{
    TQueryDataSet* ds = cxGridApp->DataSet();
    if (!ds->Active() || ds->rowCount() == 0)
        return;
    const int row = CurrentOrFirst(cxGridApp->CurrentRow(), ds->rowCount());
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要登记吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    const qint64 appId = ds->Value(row, QStringLiteral("ID")).toLongLong();
    // The person is looked up by the PrsCode18 form of the trimmed code and not by the text as the
    // application holds it.
    const QString code18 = prsidentity::PrsCode18(ds->Value(row, QStringLiteral("prscode")).toString().trimmed());
    if (hiring::PersonOfCode(code18).isEmpty()) {
        std::unique_ptr<TfrmPersonAddNew> dlg(NewForm<TfrmPersonAddNew>(this));
        // The order matters: PrepareForApplication stores the application's number, and
        // LoadApplication reads it back from edtAppID.
        dlg->PrepareForApplication(appId, ds->Value(row, QStringLiteral("UnitID")).toString().trimmed(),
                                   ds->Value(row, QStringLiteral("UnitName")).toString());
        dlg->LoadApplication();
        ExecDialog(dlg.get());
        // The dialog is destroyed before the list is queried again. Its result is not looked at:
        // the list is refreshed after a cancel too, because the application may have been taken
        // meanwhile.
        dlg.reset();
        requeryApplications();
        return;
    }
    if (MsgBox(QStringLiteral("当前人员存在在劳务派遣人员台帐中，需要系统要自动处理吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION)
        != IDOK)
        return;
    // An existing person needs no dialog: the application's number is all that is passed on.
    const hiring::THireOutcome out = hiring::HireExistingPerson(appId);
    // Any outcome but Done shows its message if it has one; an empty message ends quietly. The
    // list is queried again in each case, since the application may have changed even when the
    // hire did not go through.
    if (out.status != hiring::THireStatus::Done && !out.message.isEmpty())
        MsgBox(out.message, out.caption, MB_OK | MB_ICONEXCLAMATION);
    if (out.status == hiring::THireStatus::Done)
        emit TPersonNotifier::Instance().personsSaved();
    requeryApplications();
}

// ---- the hiring dialog ------------------------------------------------------------------------

TfrmPersonAddNew::TfrmPersonAddNew(QWidget* parent) : TfrmEntryForm(parent)
{
    setObjectName(QStringLiteral("frmPersonAddNew"));
    SetCaption(QStringLiteral("招工人员登记"));
    resize(900, 680);
    tbSave = bbSave;
    tbClose = bbExit;
    // the archive-only save is not used by the hiring
    tbArchSave = AddToolItem(dxBarManager1, QStringLiteral("tbArchSave"), QStringLiteral("档案保存(&S)"), false, [] {});
    tbArchSave->setVisible(false);
    // The editors come into being here, so everything below that uses Editor, Line or Fields has
    // to stay after this call.
    DescribeEntry(QStringLiteral("E_UnitPerson"), hiringFields([this](const QString& b) { fieldButton(b); }), hiringPages());
    FFirstField = QStringLiteral("PrsName");
    // One dialog serves one application, as bbAddClick makes a new one each time, so the choice to
    // continue is switched off and hidden.
    chkContinue->setChecked(false);
    ShowContinue(false);
    edtAppID = NewNamed<QLineEdit>(QStringLiteral("edtAppID"), this);
    edtAppID->hide();
    cxImage1 = Editor<QLabel>(QStringLiteral("cxImage1"));
    m_photo = new TPhotoPicker(Line(QStringLiteral("edtImagePath")), Fields()->Button(QStringLiteral("edtImagePath")), Fields(),
                               QStringLiteral("Photo"), this);
    // Only prepared here; its materials are filled in when the dialog is first shown.
    tvArch = NewNamed<QTreeWidget>(QStringLiteral("tvArch"), this);
    PrepareArchTypeTree(tvArch, QStringLiteral("选择"));
    Fields()->PageForm(kArchPage)->addRow(QStringLiteral("档案信息"), tvArch);
    // Gives the six fields other13 to other18 a stored "0", so that they are not left empty when
    // the clerk does not touch them.
    for (int i = 13; i <= 18; ++i)
        Fields()->SetValue(QStringLiteral("other%1").arg(i), QStringLiteral("0"));
    Fields()->SetValue(QStringLiteral("PrsIntState"), QStringLiteral("2"));
    connect(Line(QStringLiteral("edtPrsCode")), &QLineEdit::editingFinished, this, [this] { edtPrsCodeExit(); });
    cxPageControl1->setCurrentIndex(0);
    // Comes last, so that the defaults set above do not count as the clerk's edits.
    MarkUnmodified();
}

QLineEdit* TfrmPersonAddNew::Line(const QString& name) const { return Editor<QLineEdit>(name); }
QComboBox* TfrmPersonAddNew::Combo(const QString& name) const { return Editor<QComboBox>(name); }

// Receives the button's name through the callback given to hiringFields; other names are ignored.
// The next archive code is asked for with the company's ID, so the company should be chosen before
// that button is used.
void TfrmPersonAddNew::fieldButton(const QString& button)
{
    if (button == QLatin1String("btnSelectUnit"))
        btnSelectUnitClick();
    else if (button == QLatin1String("btnArchCode"))
        Fields()->SetValue(QStringLiteral("ArchCode"), GetNextArchCode(Line(QStringLiteral("edtUnitID"))->text()));
}

void TfrmPersonAddNew::showEvent(QShowEvent* event)
{
    TfrmEntryForm::showEvent(event);
    // Qt sends a show event each time the dialog is shown. The flag limits the filling to the
    // first, so a later one does not rebuild the tree and lose the ticks.
    if (!m_treeFilled) {
        m_treeFilled = true;
        FillArchTypeTree(tvArch);
    }
}

void TfrmPersonAddNew::PrepareForApplication(qint64 appId, const QString& unitId, const QString& unitName)
{
    edtAppID->setText(QString::number(appId));
    // Takes the company over only if its ID starts with a capital U: U0012 fills both fields,
    // while 0012 leaves both empty and the clerk has to pick a company.
    if (unitId.startsWith(QLatin1Char('U'))) {
        Line(QStringLiteral("edtUnitID"))->setText(unitId);
        Line(QStringLiteral("edtUnitName"))->setText(unitName);
    }
    cxPageControl1->setCurrentIndex(0);
}

void TfrmPersonAddNew::LoadApplication()
{
    // An empty or non-numeric application number leaves the dialog as the constructor and
    // PrepareForApplication set it up.
    bool ok = false;
    const qint64 id = edtAppID->text().trimmed().toLongLong(&ok);
    if (!ok)
        return;
    const std::optional<hiring::TApplication> app = hiring::ReadApplication(id);
    if (!app)
        return;   // taken over meanwhile: the dialog starts empty but for the company
    // The company is not among these values; it comes from PrepareForApplication.
    const std::pair<const char*, QString> values[] = {
        {"PrsCode", app->prsCode}, {"PrsName", app->prsName},     {"Sex", app->sex},
        {"Native", app->native},   {"HighestEdu", app->highestEdu}, {"SpecName", app->specName},
        {"Mobile", app->mobile},   {"HomePhone", app->homePhone}, {"Email", app->email}};
    for (const auto& [column, value] : values)
        Fields()->SetValue(QLatin1String(column), value);
    // Setting the text from code does not emit editingFinished, so the birthday is derived by
    // calling the handler directly. The filled-in values are then marked as unmodified, because
    // the clerk has not typed anything yet.
    edtPrsCodeExit();
    MarkUnmodified();
}

void TfrmPersonAddNew::edtPrsCodeExit()
{
    const QString code = Line(QStringLiteral("edtPrsCode"))->text().trimmed();
    // Identity numbers have 15 or 18 characters. At any other length, such as a half-typed number,
    // the birthday stays as it is.
    if (code.size() != 15 && code.size() != 18)
        return;
    // The text must read as an ISO date: 1990-02-28 is entered, while an impossible 1990-02-30
    // gives an invalid date and leaves the field alone.
    if (const QDate birthday = QDate::fromString(prsidentity::PrsBirthday(code), Qt::ISODate); birthday.isValid())
        Fields()->SetValue(QStringLiteral("Birthday"), birthday.toString(Qt::ISODate));
}

void TfrmPersonAddNew::btnSelectUnitClick()
{
    std::unique_ptr<TfrmSelectUnit> dlg(NewForm<TfrmSelectUnit>(this));
    dlg->bbSelect->setVisible(true);
    // A cancelled choice, or one without a current row, keeps the company already entered, unlike
    // the company picker of the search pages, which empties it.
    if (ExecDialog(dlg.get()) == QDialog::Accepted && dlg->HasCurrentRow()) {
        Line(QStringLiteral("edtUnitID"))->setText(dlg->UnitID());
        Line(QStringLiteral("edtUnitName"))->setText(dlg->UnitName());
    }
}

// Stores the hire and decides what becomes of the dialog. True means stored; false after a refusal
// leaves the dialog open for correction, while a taken application or a failure closes it through
// reject.
bool TfrmPersonAddNew::SaveFields(const TRecordValues& values, const QString&)
{
    // Checked first, so that a photo that is not accepted stops the save before anything is
    // stored.
    if (!m_photo->CheckChosen())
        return false;
    records::TPersonInfo p;
    // The general values go in first and the lines below then set single members from their
    // editors, so the editors win where both supply a value.
    records::ReadValues(p, values);
    const QString workAge = Line(QStringLiteral("edtWorkAge"))->text().trimmed();
    p.WorkAge = workAge.isEmpty() ? 0 : workAge.toInt();   // an integer: checked by its field
    p.ImagePath = Line(QStringLiteral("edtImagePath"))->text().trimmed();
    p.UnitID = Line(QStringLiteral("edtUnitID"))->text().trimmed();
    p.UnitName = Line(QStringLiteral("edtUnitName"))->text().trimmed();
    bool ok = false;
    const qint64 appId = edtAppID->text().trimmed().toLongLong(&ok);
    // An empty edtAppID does not convert, and 0 is passed as the application's number. That is the
    // state after a completed save, which empties the field.
    const hiring::THireOutcome out = hiring::HireNewPerson(p, TickedMaterials(tvArch), ok ? appId : 0);
    switch (out.status) {
    case hiring::THireStatus::Done:
        // The application is used up. Emptying its number keeps a second save in this dialog from
        // presenting it again.
        edtAppID->clear();
        emit TPersonNotifier::Instance().personsSaved();
        return true;
    case hiring::THireStatus::Refused:
        // The caption chosen by the hiring logic also selects the icon: a hint gets the
        // information sign and anything else the warning sign.
        MsgBox(out.message, out.caption,
               MB_OK | (out.caption == kHint ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
        return false;   // the dialog keeps its input
    case hiring::THireStatus::NoApplication:
        // no application to take over (it was taken over by this dialog
        // already): nothing is stored, and the clerk is told so
        MsgBox(QStringLiteral("请重新选择招聘人员！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return false;
    // Both outcomes leave nothing to correct in the dialog, so they share the message and the
    // closing below the switch.
    case hiring::THireStatus::Taken:
    case hiring::THireStatus::Failed:
        break;
    }
    MsgBox(out.message, kWarn, MB_OK | MB_ICONEXCLAMATION);
    // Drops the modified state before closing, because the entered data is being given up.
    // bbAddClick queries the applications again once the dialog has closed.
    MarkUnmodified();
    reject();   // the application stays listed (or is gone when taken)
    return false;
}
