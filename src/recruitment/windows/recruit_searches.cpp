/*
 * Builds three query windows and runs their searches. A constructor lays out the condition widgets
 * on one tab, describes the detail grid and adds statistics grids on tabs of their own. 查询 copies
 * the widgets into a query struct, lets recruitquery turn that struct into SQL, opens the detail
 * through ADOQuery and the statistics through their grids' datasets, then brings the detail tab to
 * the front. Detail and statistics are built from the same struct, so they rest on the same
 * conditions. The helpers in recruit_searches hold the parts the windows have in common.
 */
#include "recruitment/windows/recruit_searches.h"

#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "foundation/lookups.h"
#include "recruitment/logic/recruit_queries.h"
#include "recruitment/windows/big_picture.h"
#include "recruitment/windows/job_info.h"
#include "recruitment/windows/recruit_pickers.h"
#include "recruitment/windows/recruit_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace recruit_searches {

// 统计方式: the entries shown, and the hidden parallel list of the columns.
void statChoice(const std::vector<recruitquery::TStatEntry>& entries, int first, QWidget* parent, QComboBox** names,
                QComboBox** columns)
{
    *names = NewNamed<QComboBox>(QStringLiteral("cmbStatFieldName"), parent);
    *columns = NewNamed<QComboBox>(QStringLiteral("cmbStatField"), parent);
    // Both lists are filled in the same pass, so a given index means the same entry in either one.
    // The searches pass that index on to the group statements, so an item added to one combo alone
    // would shift the meaning of the choice.
    for (const recruitquery::TStatEntry& e : entries) {
        (*names)->addItem(e.caption);
        (*columns)->addItem(e.column);
    }
    (*columns)->hide();
    QComboBox* hidden = *columns;
    // The hidden combo is also the context object, so Qt drops the connection when it is destroyed
    // and the captured pointer cannot outlive it.
    QObject::connect(*names, &QComboBox::currentIndexChanged, hidden, [hidden](int i) { hidden->setCurrentIndex(i); });
    (*names)->setCurrentIndex(first);
    // Set directly as well, because the visible combo emits currentIndexChanged only when its
    // index really changes. A first of 0 is already current after the fill and would send no
    // signal.
    hidden->setCurrentIndex(first);
}

// The row is created without a parent. QFormLayout::addRow takes it over, while the two editors
// stay children of the page.
QHBoxLayout* range(TDateEdit* from, TDateEdit* to, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(from);
    row->addWidget(NewTitle(QStringLiteral("至"), parent));
    row->addWidget(to);
    return row;
}

// A read-only name with its picker button; the hidden code beside it.
QHBoxLayout* pickedName(QLineEdit* name, QLineEdit* code, QPushButton* button)
{
    // Read-only stops typing but not setText, so the picker can still fill the field, and name and
    // code change together.
    name->setReadOnly(true);
    // The code edit is put in no layout. Without hide() it would show up at the top left corner of
    // the page.
    code->hide();
    return NameWithPicker(name, button);
}

// A result tab with its own grid.
TDataGrid* resultTab(TfrmSearchForm* w, const QString& caption, const QString& gridName, QWidget** page,
                     const std::vector<TGridColumn>& columns)
{
    *page = new QWidget;
    auto* box = new QVBoxLayout(*page);
    TDataGrid* grid = NewDetailGrid(gridName, *page, w, columns);
    box->addWidget(grid);
    // The tab widget takes ownership of the page here. The caller keeps the pointer as well, since
    // gridInFront later compares it with the current tab.
    w->cxPageControl1->addTab(*page, caption);
    return grid;
}

// The column has an empty field name because its content is the row's number and no value from the
// query. The count summaries of the statistics grids use the same empty field name.
TGridColumn rowNo()
{
    TGridColumn c{QString(), QStringLiteral("序号"), 45, TGridColumn::Number, 0};
    c.rowNumber = true;
    return c;
}

recruitquery::TDateRange dates(const TDateEdit* from, const TDateEdit* to) { return {DateOf(from), DateOf(to)}; }

// For grids that own their dataset. The values travel as parameters beside the SQL text, and the
// statement has to be set before Open so that the new one is run.
void openGrid(TDataGrid* grid, const SqlFragment& f)
{
    grid->DataSet()->SetSQL(f.sql, f.params);
    grid->DataSet()->Open();
}

// The grid of the tab in front: a statistics grid, else the detail.
TDataGrid* gridInFront(TfrmSearchForm* w, std::initializer_list<std::pair<QWidget*, TDataGrid*>> statTabs)
{
    // Only statistics pages are listed by the callers. Any other tab in front, the conditions tab
    // included, falls through to the detail grid.
    for (const auto& [page, grid] : statTabs)
        if (w->cxPageControl1->currentWidget() == page)
            return grid;
    return w->cxGrid;
}

// Columns of the detail grid. The first string of an entry is the field it reads, so it has to
// match a column of the detail statement. Entries that name no kind keep the default of
// TGridColumn. The constructor puts its row count on prsname, so that field must stay in the list.
std::vector<TGridColumn> applicationColumns()
{
    using C = TGridColumn;
    return {{"prsname", "姓名", 70},         {"UnitName", "求职单位", 150},  {"WorkStation", "应聘岗位", 90},
            {"ArchName", "推荐供应商", 120}, {"ImportCode", "推荐批次", 90}, {"Pass1", "面试通过", 60, C::Check},
            {"Pass2", "体检通过", 60, C::Check}, {"Pass3", "培训通过", 60, C::Check}, {"Pass4", "其他通过", 60, C::Check},
            {"succeed", "正式录用", 60, C::Check}, {"prscode", "身份证号", 140}, {"Sex", "性别", 40},
            {"HighestEdu", "学历", 60},      {"SpecName", "所学专业", 80},   {"HKKind", "户口性质", 70},
            {"Exper", "工作经验", 70},       {"Native", "籍贯", 80},         {"LiveAddress", "本市地址", 120},
            {"HomePhone", "联系电话", 90},   {"Mobile", "联系手机", 90},     {"JobType", "求职性质", 70},
            {"ByTime", "添加时间", 90, C::Date}, {"ByOprName", "添加人员", 70}};
}

// With grouped set the list is the row number, StatName and five counts, seven columns in all;
// without it StatName drops out and six remain. The caption given to StatName is only a starting
// value, which setStatCaption replaces at each search.
std::vector<TGridColumn> stageCountColumns(bool grouped)
{
    using C = TGridColumn;
    std::vector<TGridColumn> c{rowNo()};
    if (grouped)
        c.push_back({"StatName", "应聘岗位", 150});
    // Only the first element names std::pair: the list's type is deduced from it, and the bare
    // braces after it convert to that type. The captions go through fromUtf8 because QLatin1String
    // would garble Chinese text; the field names are plain ASCII.
    for (const auto& [field, caption] : {std::pair{"PrsCount", "参加应聘人数"}, {"pass1count", "通过面试人数"},
                                         {"pass2count", "通过体检人数"}, {"pass3count", "通过培训人数"},
                                         {"Succeedcount", "录用人数"}})
        c.push_back({QLatin1String(field), QString::fromUtf8(caption), 90, C::Number, 0});
    return c;
}

// The five names repeat the count fields of stageCountColumns, so a stage added there needs an
// entry here to get its sum. The first summary counts rows and sums nothing.
std::vector<TGridSummary> stageCountSums()
{
    std::vector<TGridSummary> s{{QString(), TGridSummary::Count}};
    for (const char* f : {"PrsCount", "pass1count", "pass2count", "pass3count", "Succeedcount"})
        s.push_back({QLatin1String(f), TGridSummary::Sum, 0});
    return s;
}

// Gives the StatName column the heading of the chosen 统计方式. The column is found by its field, so
// its position does not matter, and a grid without it gets its old list back unchanged.
void setStatCaption(TDataGrid* grid, const QString& caption)
{
    std::vector<TGridColumn> columns;
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        // A copy is changed here and the whole list is set again below, so the other columns have
        // to be carried over too, in their old order.
        TGridColumn c = grid->Column(i);
        if (c.field == QLatin1String("StatName"))
            c.caption = caption;
        columns.push_back(c);
    }
    grid->SetColumns(columns);
}

}  // namespace recruit_searches

using namespace recruit_searches;

// ---- 职位应聘查询 ----------------------------------------------------------------------------

TfrmZPAppJobSearch::TfrmZPAppJobSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("职位应聘查询"));
    QWidget* page = cxTabSheet2;
    auto* lay = new QVBoxLayout(page);
    // the conditions in two columns, so that the page fits the main window
    auto* columns = new QHBoxLayout;
    // Two forms stand side by side with equal stretch, and the stretch below them takes the spare
    // height so that the rows stay at the top.
    auto* form = new QFormLayout;
    auto* second = new QFormLayout;
    columns->addLayout(form, 1);
    columns->addLayout(second, 1);
    lay->addLayout(columns);
    lay->addStretch(1);
    edtByFrom = NewDateEdit(QStringLiteral("edtByFrom"), page);
    edtByTo = NewDateEdit(QStringLiteral("edtByTo"), page);
    edtWorkStation = NewDictCombo(QStringLiteral("edtWorkStation"), QStringLiteral("工作岗位"), page);
    // The last argument makes the combo a fixed choice. NewListCombo puts a blank entry first,
    // which is how the user leaves this condition unfilled.
    cmbJobType = NewListCombo(QStringLiteral("cmbJobType"), {QStringLiteral("劳务派遣"), QStringLiteral("中介")}, page, false);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), page);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), page);
    auto* unitButton = NewButton(QStringLiteral("btnUnitName"), QStringLiteral("..."), page);
    edtArchName = NewNamed<QLineEdit>(QStringLiteral("edtArchName"), page);
    edtArchID = NewNamed<QLineEdit>(QStringLiteral("edtArchID"), page);
    auto* archButton = NewButton(QStringLiteral("btnArchName"), QStringLiteral("..."), page);
    edtImportCode = NewNamed<QLineEdit>(QStringLiteral("edtImportCode"), page);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), page);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), page);
    cmbEdu = NewDictCombo(QStringLiteral("cmbEdu"), QStringLiteral("学历要求"), page);
    cmbSex = NewDictCombo(QStringLiteral("cmbSex"), QStringLiteral("性别要求"), page);
    cmbHKKind = NewDictCombo(QStringLiteral("cmbHKKind"), QStringLiteral("户口性质"), page);
    cmbSpec = NewDictCombo(QStringLiteral("cmbSpec"), QStringLiteral("专业要求"), page);
    cmbExper = NewDictCombo(QStringLiteral("cmbExper"), QStringLiteral("工作经验"), page);
    // With the blank entry in front, each of these four combos has three states: no condition, 通过
    // or 未通过.
    const QStringList passed{QStringLiteral("通过"), QStringLiteral("未通过")};
    cmbPass1 = NewListCombo(QStringLiteral("cmbPass1"), passed, page, false);
    cmbPass2 = NewListCombo(QStringLiteral("cmbPass2"), passed, page, false);
    cmbPass3 = NewListCombo(QStringLiteral("cmbPass3"), passed, page, false);
    cmbSucceed = NewListCombo(QStringLiteral("cmbSucceed"), passed, page, false);
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), page);
    // The constant picks the entry that is selected at first, so it has to be a valid index into
    // AppJobStatEntries().
    statChoice(recruitquery::AppJobStatEntries(), recruitquery::kAppJobStatDefault, page, &cmbStatFieldName, &cmbStatField);
    form->addRow(QStringLiteral("登记日期"), range(edtByFrom, edtByTo, page));
    form->addRow(QStringLiteral("应聘岗位"), edtWorkStation);
    form->addRow(QStringLiteral("求职性质"), cmbJobType);
    form->addRow(QStringLiteral("招聘单位"), pickedName(edtUnitName, edtUnitID, unitButton));
    form->addRow(QStringLiteral("供应商"), pickedName(edtArchName, edtArchID, archButton));
    form->addRow(QStringLiteral("推荐批次"), edtImportCode);
    form->addRow(QStringLiteral("姓名"), edtPrsName);
    form->addRow(QStringLiteral("身份证号"), edtPrsCode);
    form->addRow(QStringLiteral("学历"), cmbEdu);
    form->addRow(QStringLiteral("性别"), cmbSex);
    // From here on the same variable fills the right-hand column. Ten rows went to the left one,
    // nine follow.
    form = second;
    form->addRow(QStringLiteral("户口性质"), cmbHKKind);
    form->addRow(QStringLiteral("专业要求"), cmbSpec);
    form->addRow(QStringLiteral("工作经验"), cmbExper);
    form->addRow(QStringLiteral("面试通过"), cmbPass1);
    form->addRow(QStringLiteral("体检通过"), cmbPass2);
    form->addRow(QStringLiteral("培训通过"), cmbPass3);
    form->addRow(QStringLiteral("录用通过"), cmbSucceed);
    form->addRow(QStringLiteral("自定义"), FrameSingleSearch1);
    form->addRow(QStringLiteral("统计方式"), cmbStatFieldName);
    connect(unitButton, &QPushButton::clicked, this, [this] { PickRecruitingCompany(this, edtUnitID, edtUnitName, true); });
    connect(archButton, &QPushButton::clicked, this, [this] { PickSupplier(this, edtArchID, edtArchName); });

    cxGrid->SetColumns(recruit_searches::applicationColumns());
    cxGrid->SetSummaries({{QStringLiteral("prsname"), TGridSummary::Count}});
    // Tabs appear in the order of these calls. The call also sets cxTabSheet3, which bbSaveAsClick
    // needs to tell which grid is in front.
    cxGridStat = resultTab(this, QStringLiteral("分类统计"), QStringLiteral("cxGridStat"), &cxTabSheet3, stageCountColumns(true));
    cxGridStat->SetSummaries(stageCountSums());
    // The totals are not split by a group, so this grid has no StatName column and a search leaves
    // its headings alone.
    cxGridTotal = resultTab(this, QStringLiteral("汇总统计"), QStringLiteral("cxGridTotal"), &cxTabSheet4, stageCountColumns(false));
}

// Each show starts on the conditions tab. The empty FTableName marks the first show, so the field
// list of B_AppJob is loaded once and later shows skip it. The name is set before LoadQueryFields,
// which takes no argument to tell it the table.
void TfrmZPAppJobSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    cxPageControl1->setCurrentWidget(cxTabSheet2);
    if (FrameSingleSearch1->FTableName.isEmpty()) {
        FrameSingleSearch1->FTableName = QStringLiteral("B_AppJob");
        FrameSingleSearch1->LoadQueryFields();
    }
}

void TfrmZPAppJobSearch::bbSearchClick()
{
    // Starts as a condition that is true for every row, so the clause is valid SQL even when the
    // custom search adds nothing to it.
    SqlFragment frame{QStringLiteral("1=1"), {}};
    // On false the search ends before a statement is set. The results of the previous search and
    // the tab in front stay as they were.
    if (!FrameSingleSearch1->GetConditionClause(frame))
        return;
    recruitquery::TAppJobQuery q;
    q.byTime = dates(edtByFrom, edtByTo);
    q.workStation = edtWorkStation->currentText();
    q.jobType = cmbJobType->currentText();
    // Company and supplier are searched by the name the picker filled in. The hidden codes
    // edtUnitID and edtArchID do not enter the query.
    q.unitName = edtUnitName->text();
    q.archName = edtArchName->text();
    q.importCode = edtImportCode->text();
    q.edu = cmbEdu->currentText();
    q.sex = cmbSex->currentText();
    q.hkKind = cmbHKKind->currentText();
    q.specName = cmbSpec->currentText();
    q.prsName = edtPrsName->text();
    q.prsCode = edtPrsCode->text();
    q.exper = cmbExper->currentText();
    q.pass1 = cmbPass1->currentText();
    q.pass2 = cmbPass2->currentText();
    q.pass3 = cmbPass3->currentText();
    q.succeed = cmbSucceed->currentText();
    // The same q and frame go into all three statements below, so detail, groups and totals cover
    // the same conditions. A new condition belongs in q or frame, not in one statement.
    const SqlFragment d = recruitquery::AppJobDetailSql(q, frame);
    ADOQuery->SetSQL(d.sql, d.params);
    ADOQuery->Open();
    // The heading changes at the search and not when the combo changes, so it keeps matching the
    // rows on show. If the user picks another 统计方式 afterwards, the old heading stays until the
    // next 查询.
    setStatCaption(cxGridStat, cmbStatFieldName->currentText());
    // The index is the position in AppJobStatEntries(), as statChoice filled the combo in that
    // order.
    openGrid(cxGridStat, recruitquery::AppJobGroupSql(q, frame, cmbStatFieldName->currentIndex()));
    openGrid(cxGridTotal, recruitquery::AppJobTotalSql(q, frame));
    // With the detail in front after every completed search, an export straight afterwards writes
    // cxGrid until the user changes the tab.
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmZPAppJobSearch::bbPrintClick() { PrintQueryResult(this); }
void TfrmZPAppJobSearch::pbbPrintViewClick() { PrintQueryResult(this); }
void TfrmZPAppJobSearch::bbSaveAsClick()
{
    // Each statistics page is paired with its own grid. A new statistics tab needs a pair here, or
    // the export would write the detail while that tab is in front.
    ExportGrid(gridInFront(this, {{cxTabSheet3, cxGridStat}, {cxTabSheet4, cxGridTotal}}));
}

// ---- 人员收费查询 ----------------------------------------------------------------------------

TfrmZPAppJobFeeSearch::TfrmZPAppJobFeeSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员收费查询"));
    QWidget* page = cxTabSheet2;
    auto* lay = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    lay->addLayout(form);
    lay->addStretch(1);
    edtRecvFrom = NewDateEdit(QStringLiteral("edtRecvFrom"), page);
    edtRecvTo = NewDateEdit(QStringLiteral("edtRecvTo"), page);
    edtWorkStation = NewDictCombo(QStringLiteral("edtWorkStation"), QStringLiteral("工作岗位"), page);
    cmbJobType = NewListCombo(QStringLiteral("cmbJobType"), {QStringLiteral("劳务派遣"), QStringLiteral("中介")}, page, false);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), page);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), page);
    auto* unitButton = NewButton(QStringLiteral("btnUnitName"), QStringLiteral("..."), page);
    cmbEduNeed = NewDictCombo(QStringLiteral("cmbEduNeed"), QStringLiteral("学历要求"), page);
    cmbSpecNeed = NewDictCombo(QStringLiteral("cmbSpecNeed"), QStringLiteral("专业要求"), page);
    cmbSexNeed = NewDictCombo(QStringLiteral("cmbSexNeed"), QStringLiteral("性别要求"), page);
    cmbExperNeed = NewDictCombo(QStringLiteral("cmbExperNeed"), QStringLiteral("工作经验"), page);
    edtWorkAddr = NewNamed<QLineEdit>(QStringLiteral("edtWorkAddr"), page);
    // These entries are a different list from that of the application query, so an index from one
    // window has no meaning in the other.
    statChoice(recruitquery::AppFeeStatEntries(), recruitquery::kAppFeeStatDefault, page, &cmbStatFieldName, &cmbStatField);
    form->addRow(QStringLiteral("收费日期"), range(edtRecvFrom, edtRecvTo, page));
    form->addRow(QStringLiteral("招聘岗位"), edtWorkStation);
    form->addRow(QStringLiteral("求职性质"), cmbJobType);
    form->addRow(QStringLiteral("招聘单位"), pickedName(edtUnitName, edtUnitID, unitButton));
    form->addRow(QStringLiteral("学历要求"), cmbEduNeed);
    form->addRow(QStringLiteral("专业要求"), cmbSpecNeed);
    form->addRow(QStringLiteral("性别要求"), cmbSexNeed);
    form->addRow(QStringLiteral("工作经验"), cmbExperNeed);
    form->addRow(QStringLiteral("工作地点"), edtWorkAddr);
    form->addRow(QStringLiteral("统计方式"), cmbStatFieldName);
    connect(unitButton, &QPushButton::clicked, this, [this] { PickRecruitingCompany(this, edtUnitID, edtUnitName, true); });

    using C = TGridColumn;
    cxGrid->SetColumns({{"UnitName", "招聘单位", 150},
                        {"WorkStation", "招聘职位", 90},
                        {"prsname", "姓名", 70},
                        {"prscode", "身份证号", 140},
                        {"FeeType", "费用类型", 70},
                        {"FeeNum", "费用金额", 80, C::Money},
                        {"BoolFactRecv", "收费", 50, C::Check},
                        {"FactRecvDate", "收费日期", 90, C::Date},
                        {"FactRecvByOprName", "收费人员", 70}});
    cxGrid->SetSummaries({{QStringLiteral("prsname"), TGridSummary::Count}});
    // StatName is again a heading to be replaced at the search. The fields here must match the
    // group statement, not the detail: the amount is Feenum in this grid and FeeNum in the detail
    // grid.
    cxGridStat = resultTab(this, QStringLiteral("分类统计"), QStringLiteral("cxGridStat"), &cxTabSheet3,
                           {rowNo(), {"StatName", "应聘岗位", 150}, {"PrsCount", "人次", 70, C::Number, 0},
                            {"Feenum", "收费金额", 90, C::Money}});
    // The first summary counts the groups. The second names only its field and so takes the
    // default kind of TGridSummary.
    cxGridStat->SetSummaries({{QString(), TGridSummary::Count}, {QStringLiteral("Feenum")}});
}

// There is no custom condition here, hence no early return: each click runs both statements. The
// date range applies to the day the fee was received.
void TfrmZPAppJobFeeSearch::bbSearchClick()
{
    recruitquery::TAppFeeQuery q;
    q.factRecv = dates(edtRecvFrom, edtRecvTo);
    q.workStation = edtWorkStation->currentText();
    q.jobType = cmbJobType->currentText();
    q.unitName = edtUnitName->text();
    q.eduNeed = cmbEduNeed->currentText();
    q.specNeed = cmbSpecNeed->currentText();
    q.sexNeed = cmbSexNeed->currentText();
    q.experNeed = cmbExperNeed->currentText();
    q.workAddr = edtWorkAddr->text();
    const SqlFragment d = recruitquery::AppFeeDetailSql(q);
    ADOQuery->SetSQL(d.sql, d.params);
    ADOQuery->Open();
    setStatCaption(cxGridStat, cmbStatFieldName->currentText());
    openGrid(cxGridStat, recruitquery::AppFeeGroupSql(q, cmbStatFieldName->currentIndex()));
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmZPAppJobFeeSearch::bbPrintClick() { PrintQueryResult(this); }
void TfrmZPAppJobFeeSearch::pbbPrintViewClick() { PrintQueryResult(this); }
void TfrmZPAppJobFeeSearch::bbSaveAsClick() { ExportGrid(gridInFront(this, {{cxTabSheet3, cxGridStat}})); }

// ---- 供应商收费查询 --------------------------------------------------------------------------

TfrmZPArchFeeSearch::TfrmZPArchFeeSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("供应商收费查询"));
    QWidget* page = cxTabSheet2;
    auto* lay = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    lay->addLayout(form);
    lay->addStretch(1);
    edtImportCode = NewNamed<QLineEdit>(QStringLiteral("edtImportCode"), page);
    edtArchName = NewNamed<QLineEdit>(QStringLiteral("edtArchName"), page);
    edtArchID = NewNamed<QLineEdit>(QStringLiteral("edtArchID"), page);
    auto* archButton = NewButton(QStringLiteral("btnArchName"), QStringLiteral("..."), page);
    chkFee100 = NewNamed<QCheckBox>(QStringLiteral("chkFee100"), QStringLiteral("当前欠费的"), page);
    edtByFrom = NewDateEdit(QStringLiteral("edtByFrom"), page);
    edtByTo = NewDateEdit(QStringLiteral("edtByTo"), page);
    cmbJobType = NewListCombo(QStringLiteral("cmbJobType"), {QStringLiteral("劳务派遣"), QStringLiteral("中介")}, page, false);
    // The combo is added to no form row, so it has to be hidden or it would lie over the page's
    // top left corner.
    cmbJobType->hide();
    form->addRow(QStringLiteral("推荐批次"), edtImportCode);
    form->addRow(QStringLiteral("供应商"), pickedName(edtArchName, edtArchID, archButton));
    // The empty label keeps the check box in line with the editors of the other rows.
    form->addRow(QString(), chkFee100);
    form->addRow(QStringLiteral("登记日期"), range(edtByFrom, edtByTo, page));
    connect(archButton, &QPushButton::clicked, this, [this] { PickSupplier(this, edtArchID, edtArchName); });

    using C = TGridColumn;
    std::vector<TGridColumn> columns{{"ImportCode", "推荐批次", 90},       {"ArchID", "编号", 70},
                                     {"ArchName", "供应商名称", 150},      {"ByTime", "导入时间", 90, C::Date},
                                     {"ByOprName", "导入人员", 70},        {"ShouldFeeNum", "应收金额", 80, C::Money},
                                     {"FeeNum", "已收金额", 80, C::Money}, {"DiffFeeNum", "欠费金额", 80, C::Money}};
    // A band lists its columns by field name, so a field renamed in columns has to be renamed here
    // and in sums too. This first band takes the eight columns above; the loop below adds one band
    // for each count.
    std::vector<TGridBand> bands{{QStringLiteral("供应商推荐批次"),
                                  {QStringLiteral("ImportCode"), QStringLiteral("ArchID"), QStringLiteral("ArchName"),
                                   QStringLiteral("ByTime"), QStringLiteral("ByOprName"), QStringLiteral("ShouldFeeNum"),
                                   QStringLiteral("FeeNum"), QStringLiteral("DiffFeeNum")}}};
    std::vector<TGridSummary> sums{{QStringLiteral("ImportCode"), TGridSummary::Count},
                                   {QStringLiteral("ShouldFeeNum")},
                                   {QStringLiteral("FeeNum")},
                                   {QStringLiteral("DiffFeeNum")}};
    // The band title comes first and the field second, the reverse of the pairs in
    // stageCountColumns.
    const std::pair<const char*, const char*> counts[] = {{"推荐人数", "SendPrsCount"}, {"邀请人数", "PrsCount"},
                                                          {"面试通过人数", "Pass1Count"}, {"体检通过人数", "Pass2Count"},
                                                          {"培训通过人数", "Pass3Count"}, {"录用通过人数", "SucceedCount"}};
    // One pass adds three columns, a band over them and three sums, which keeps the lists in step.
    // Pass1Count, for example, gives Pass1Count, ZJPass1Count and PQPass1Count under 面试通过人数. After
    // six passes there are 8 + 18 = 26 columns, 7 bands and 4 + 18 = 22 summaries.
    for (const auto& [band, field] : counts) {
        const QString all = QLatin1String(field);
        const QString zj = QStringLiteral("ZJ") + all, pq = QStringLiteral("PQ") + all;
        // True for the first entry alone. ZJSendPrsCount and PQSendPrsCount therefore get false as
        // their last value, the split columns of the other five counts true.
        const bool send = all == QLatin1String("SendPrsCount");
        columns.push_back({all, QStringLiteral("总人数"), 60, C::Number, 0});
        columns.push_back({zj, QStringLiteral("中介人数"), 60, C::Number, 0, !send});
        columns.push_back({pq, QStringLiteral("派遣人数"), 60, C::Number, 0, !send});
        bands.push_back({QString::fromUtf8(band), {all, zj, pq}});
        for (const QString& f : {all, zj, pq})
            sums.push_back({f, TGridSummary::Sum, 0});
    }
    cxGrid->SetColumns(columns);
    cxGrid->SetBands(bands);
    cxGrid->SetSummaries(sums);
    // The grouping is fixed to supplier, batch and fee type, so this window has no 统计方式 and its
    // headings never change.
    cxGridStat = resultTab(this, QStringLiteral("统计结果"), QStringLiteral("cxGridStat"), &cxTabSheet3,
                           {rowNo(), {"ArchName", "供应商", 150}, {"ImportCode", "批次", 90}, {"FeeType", "收费类型", 70},
                            {"Feenum", "收费金额", 90, C::Money}});
    cxGridStat->SetSummaries({{QString(), TGridSummary::Count}, {QStringLiteral("Feenum")}});
}

void TfrmZPArchFeeSearch::bbSearchClick()
{
    recruitquery::TArchFeeQuery q;
    q.importCode = edtImportCode->text();
    q.archName = edtArchName->text();
    // A plain yes or no: an unticked box passes false, so the query is not told to look for
    // arrears.
    q.inArrears = chkFee100->isChecked();
    q.byTime = dates(edtByFrom, edtByTo);
    const SqlFragment d = recruitquery::ArchFeeDetailSql(q);
    ADOQuery->SetSQL(d.sql, d.params);
    ADOQuery->Open();
    // Built from the same q as the detail, so the ticked box and the dates reach both statements.
    openGrid(cxGridStat, recruitquery::ArchFeeStatSql(q));
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmZPArchFeeSearch::bbPrintClick() { PrintQueryResult(this); }
void TfrmZPArchFeeSearch::pbbPrintViewClick() { PrintQueryResult(this); }
void TfrmZPArchFeeSearch::bbSaveAsClick() { ExportGrid(gridInFront(this, {{cxTabSheet3, cxGridStat}})); }
