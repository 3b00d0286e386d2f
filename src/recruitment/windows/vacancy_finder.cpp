/*
 * Builds two side pages for list windows and turns what is typed there into queries. The company
 * page runs its own: the name filter and 只显示招聘单位 refill its grid, and a click in that grid opens
 * the company's vacancies in the host form's ADOQuery. The condition page just gathers values into
 * a TJobQuery; running the search and connecting btnSearch is left to the window. The widget
 * pointers are null until the page is built, so the build call has to come before the other
 * methods.
 */
#include "recruitment/windows/vacancy_finder.h"

#include "forms/base/list_form.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "foundation/lookups.h"
#include "recruitment/logic/vacancies.h"
#include "recruitment/windows/job_info.h"
#include "recruitment/windows/recruit_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// ---- 快捷定位 -------------------------------------------------------------------------------

void TCompanyFinder::BuildCompanyPage(TfrmListForm* form, QTabWidget* side, TCheckOrder order, bool onlyRecruiting)
{
    m_form = form;
    auto* quick = new QWidget;
    side->addTab(quick, QStringLiteral("快捷定位"));
    auto* ql = new QVBoxLayout(quick);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("单位名称："), quick));
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), quick);
    filter->addWidget(edtselectunitname, 1);
    ql->addLayout(filter);
    auto* checks = new QHBoxLayout;
    // Each lambda creates its check box and adds it to the row in one step, so the order of the
    // calls is the order on screen. Both run in either branch, because FillUnits and UnitClick
    // read both boxes without a null test.
    auto period = [&] {
        chkInPeriod = NewNamed<QCheckBox>(QStringLiteral("chkInPeriod"), QStringLiteral("有效期内"), quick);
        chkInPeriod->setChecked(true);
        checks->addWidget(chkInPeriod);
    };
    auto job = [&] {
        chkJob = NewNamed<QCheckBox>(QStringLiteral("chkJob"), QStringLiteral("只显示招聘单位"), quick);
        chkJob->setChecked(onlyRecruiting);
        checks->addWidget(chkJob);
    };
    if (order == TCheckOrder::PeriodFirst) {
        period();
        job();
    } else {
        job();
        period();
    }
    ql->addLayout(checks);
    cxGridUnit = NewDetailGrid(QStringLiteral("cxGridUnit"), quick, form, {{"UnitName", "单位名称", 200}});
    qryUnit = cxGridUnit->DataSet();
    ql->addWidget(cxGridUnit, 1);

    // Connected after the boxes got their starting state, so building the page runs no query. The
    // form is the context object, so the connections end with it.
    QObject::connect(edtselectunitname, &QLineEdit::textChanged, form, [this] { FillUnits(); });
    QObject::connect(chkJob, &QCheckBox::toggled, form, [this] { FillUnits(); });
    QObject::connect(cxGridUnit->View(), &QTableView::clicked, form, [this](const QModelIndex& i) { UnitClick(i.row()); });
}

// Runs a fresh query for each change of the filter text, so typing three letters one by one opens
// the list three times.
void TCompanyFinder::FillUnits()
{
    const SqlFragment f = vacancies::CompanyListSQL(edtselectunitname->text(), chkJob->isChecked());
    qryUnit->SetSQL(f.sql, f.params);
    qryUnit->Open();
}

void TCompanyFinder::UnitClick(int row)
{
    // A negative row, a closed company list or a row the dataset cannot provide leaves the
    // window's vacancies as they were.
    if (row < 0 || !qryUnit->Active() || !qryUnit->EnsureRow(row))
        return;
    // UnitID is read from the dataset and not from a grid column: the grid shows UnitName alone,
    // so the company query has to return UnitID as well.
    const SqlFragment f =
        vacancies::CompanyJobsSQL(VariantToText(qryUnit->Value(row, QStringLiteral("UnitID"))), chkInPeriod->isChecked());
    m_form->ADOQuery->SetSQL(f.sql, f.params);
    m_form->ADOQuery->Open();
}

// ---- the vacancy conditions -----------------------------------------------------------------

// The requirement drop-downs in the order of TNeed: name, dictionary type (also the caption), member.
namespace vacancy_finder {
struct TNeedRow {
    const char* name;
    const char* type;
    QComboBox* TVacancyConditions::*member;
};
// Indexed by the number of the TNeed value: TNeed::Edu is 2 and picks the third row, cmbEduNeed. A
// new TNeed value needs its row at the same position, or the lookup takes the wrong row or runs
// past the end.
const TNeedRow kNeedRows[] = {{"cmbExperNeed", "工作经验", &TVacancyConditions::cmbExperNeed},
                              {"cmbSexNeed", "性别要求", &TVacancyConditions::cmbSexNeed},
                              {"cmbEduNeed", "学历要求", &TVacancyConditions::cmbEduNeed},
                              {"cmbSpecNeed", "专业要求", &TVacancyConditions::cmbSpecNeed}};
}  // namespace vacancy_finder

void TVacancyConditions::BuildVacancyPage(QWidget* owner, QTabWidget* side, const TVacancyPage& page)
{
    auto* jobPage = new QWidget;
    side->addTab(jobPage, page.caption);
    auto* jf = new QFormLayout(jobPage);
    edtWorkStation = NewDictCombo(QStringLiteral("edtWorkStation"), QStringLiteral("工作岗位"), jobPage);
    cmbJobType = NewListCombo(QStringLiteral("cmbJobType"), {QStringLiteral("劳务派遣"), QStringLiteral("中介")}, jobPage,
                              page.editableJobType);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), jobPage);
    edtUnitName->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), jobPage);
    // Holds the picked company's ID out of sight; the picker fills it together with the name.
    // JobQuery passes on the name alone.
    edtUnitID->hide();
    auto* unitButton = NewButton(QStringLiteral("btnUnitName"), QStringLiteral("..."), jobPage);
    // Remembers the created drop-downs in the order of page.needs, so that their rows can be added
    // further down, between 招聘单位 and 工作地点.
    std::vector<std::pair<QString, QComboBox*>> needRows;
    for (const TNeed n : page.needs) {
        const vacancy_finder::TNeedRow& d = vacancy_finder::kNeedRows[int(n)];
        const QString type = QString::fromUtf8(d.type);
        this->*d.member = NewDictCombo(QLatin1String(d.name), type, jobPage);
        needRows.emplace_back(type, this->*d.member);
    }
    edtWorkAddr = NewNamed<QLineEdit>(QStringLiteral("edtWorkAddr"), jobPage);
    if (page.periodCheck) {
        chkInPeriod2 = NewNamed<QCheckBox>(QStringLiteral("chkInPeriod2"), QStringLiteral("有效期内"), jobPage);
        chkInPeriod2->setChecked(true);
    }
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), jobPage);
    btnSearch = NewButton(QStringLiteral("btnSearch"), QStringLiteral("搜索"), jobPage);
    btnClear = NewButton(QStringLiteral("btnClear"), QStringLiteral("清空"), jobPage);
    jf->addRow(QStringLiteral("招聘岗位"), edtWorkStation);
    jf->addRow(QStringLiteral("求职性质"), cmbJobType);
    jf->addRow(QStringLiteral("招聘单位"), NameWithPicker(edtUnitName, unitButton));
    for (const auto& [caption, combo] : needRows)
        jf->addRow(caption, combo);
    jf->addRow(QStringLiteral("工作地点"), edtWorkAddr);
    // The pointer is still null when page.periodCheck is off, and the row is then left out.
    if (chkInPeriod2)
        jf->addRow(chkInPeriod2);
    jf->addRow(QStringLiteral("自定义"), FrameSingleSearch1);
    auto* jb = new QHBoxLayout;
    jb->addWidget(btnSearch);
    jb->addWidget(btnClear);
    jf->addRow(jb);
    // The table name comes first: LoadQueryFields takes no argument and has just the frame's own
    // state to go by.
    FrameSingleSearch1->FTableName = QStringLiteral("b_JobInfo");
    FrameSingleSearch1->LoadQueryFields();

    QObject::connect(unitButton, &QPushButton::clicked, owner,
                     [this, owner] { PickRecruitingCompany(owner, edtUnitID, edtUnitName, true); });
    QObject::connect(btnClear, &QPushButton::clicked, owner, [this] { btnClearClick(); });
}

// Needs a page built with Sex, Edu and Spec among its requirements, since those three are read
// without a null test. Where 工作经验 or 有效期内 is not shown, the query keeps its own default for that
// member.
vacancies::TJobQuery TVacancyConditions::JobQuery() const
{
    vacancies::TJobQuery q;
    q.workStation = edtWorkStation->currentText();
    q.jobType = cmbJobType->currentText();
    q.unitName = edtUnitName->text();
    q.edu = cmbEduNeed->currentText();
    q.speciality = cmbSpecNeed->currentText();
    if (cmbExperNeed)
        q.exper = cmbExperNeed->currentText();
    q.sex = cmbSexNeed->currentText();
    q.workAddr = edtWorkAddr->text();
    if (chkInPeriod2)
        q.current = chkInPeriod2->isChecked();
    return q;
}

// An empty text selects the empty first item in a drop-down without typing and empties the edit
// line in an editable one, so one call serves both kinds. The null test covers requirements the
// window does not show.
void TVacancyConditions::btnClearClick()
{
    for (QComboBox* c : {edtWorkStation, cmbJobType, cmbExperNeed, cmbSexNeed, cmbEduNeed, cmbSpecNeed})
        if (c)
            c->setCurrentText(QString());
    for (QLineEdit* e : {edtUnitName, edtUnitID, edtWorkAddr})
        e->clear();
    FrameSingleSearch1->Clear();
}
