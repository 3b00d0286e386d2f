/*
 * Browses stored work plans month row by month row, with the weekly details of the current row
 * beneath, and enters new plans of up to three months in a separate dialog. TMasterDetail turns
 * the current row's code into the detail statement, so moving in the upper grid drives the lower
 * one. Detail edits are held by the grid; saving, querying again and answering Yes on close all
 * write them through PostDetails. The dialog gathers its editors into a WorkPlanInput, gives it to
 * SaveWorkPlan and, once saved, refreshes the window that opened it.
 */
#include "system/windows/work_gk.h"

#include "forms/base/date_edit.h"
#include "forms/base/field_binding.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/master_detail.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "forms/base/named_widgets.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>

namespace {
// Indexed by the zero-based week, for the bands of the detail grid and for the week tabs of the
// entry. Both loops run to 4, so four entries must remain.
const char* const kWeeks[] = {"一周", "二周", "三周", "四周"};
}  // namespace

// ---- TfrmWorkGK ---------------------------------------------------------------------------------

TfrmWorkGK::TfrmWorkGK(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("工作计划进展管控"));
    dxBarManager1 = new QToolBar(this);
    dxBarManager1->setObjectName(QStringLiteral("dxBarManager1"));
    FormLayout()->addWidget(dxBarManager1);
    // The handlers call virtual methods at click time, so an override in a derived class is the
    // one that runs.
    bbAdd = AddToolItem(dxBarManager1, QStringLiteral("bbAdd"), QStringLiteral("增加"), true, [this] { bbAddClick(); });
    bbSave = AddToolItem(dxBarManager1, QStringLiteral("bbSave"), QStringLiteral("保存"), true, [this] { bbSaveClick(); });
    bbDel = AddToolItem(dxBarManager1, QStringLiteral("bbDel"), QStringLiteral("删除"), true, {});
    bbPrint = AddToolItem(dxBarManager1, QStringLiteral("bbPrint"), QStringLiteral("打印"), true,
                          [this] { pbbPrintViewClick(); });
    // The button itself and the first menu entry both run the preview; the designer is reached
    // only through the second entry.
    QMenu* menu = AddPrintMenu(bbPrint, dxBarManager1);
    pbbPrintView = menu->addAction(QStringLiteral("打印预览"));
    pbbPrintView->setObjectName(QStringLiteral("pbbPrintView"));
    connect(pbbPrintView, &QAction::triggered, this, [this] { pbbPrintViewClick(); });
    pbbPrintCustom = menu->addAction(QStringLiteral("自定义打印"));
    pbbPrintCustom->setObjectName(QStringLiteral("pbbPrintCustom"));
    connect(pbbPrintCustom, &QAction::triggered, this, [this] { pbbPrintCustomClick(); });
    bbFind = AddToolItem(dxBarManager1, QStringLiteral("bbFind"), QStringLiteral("查找"), true, {});
    bbSetCol = AddToolItem(dxBarManager1, QStringLiteral("bbSetCol"), QStringLiteral("配置列"), true, {});
    bbExit = AddToolItem(dxBarManager1, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { Close(); });

    auto* cond = new QGridLayout;
    edtyear = NewNamed<QLineEdit>(QStringLiteral("edtyear"), this);
    edtzu = NewNamed<QLineEdit>(QStringLiteral("edtzu"), this);
    edtjidu = NewNamed<QLineEdit>(QStringLiteral("edtjidu"), this);
    edttran = new TDateEdit(this);
    edttran->setObjectName(QStringLiteral("edttran"));
    btnquery = NewButton(QStringLiteral("btnquery"), QStringLiteral("查询"), this);
    cond->addWidget(new QLabel(QStringLiteral("年："), this), 0, 0);
    cond->addWidget(edtyear, 0, 1);
    cond->addWidget(new QLabel(QStringLiteral("如：2007"), this), 0, 2);
    cond->addWidget(new QLabel(QStringLiteral("组名称："), this), 0, 3);
    cond->addWidget(edtzu, 0, 4);
    cond->addWidget(new QLabel(QStringLiteral("季度："), this), 1, 0);
    cond->addWidget(edtjidu, 1, 1);
    cond->addWidget(new QLabel(QStringLiteral("如：第一季度"), this), 1, 2);
    cond->addWidget(new QLabel(QStringLiteral("填写时间："), this), 1, 3);
    cond->addWidget(edttran, 1, 4);
    cond->addWidget(btnquery, 1, 5);
    FormLayout()->addLayout(cond);

    // A widget created with a QSplitter as its parent is inserted without addWidget, so the order
    // of creation puts the plans above the details.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // the plans' month rows; under the current one its details, edited in place
    tvPlans = new TDataGrid(splitter);
    tvPlans->setObjectName(QStringLiteral("cxGrid3"));
    tvPlans->SetDataSet(new TQueryDataSet(tvPlans));
    tvPlans->SetColumns({{QString(), QStringLiteral("详细"), 40},
                         {QStringLiteral("WorkName"), QStringLiteral("小组名称"), 120},
                         {QStringLiteral("WorkYear"), QStringLiteral("年"), 60},
                         {QStringLiteral("WorkQuarter"), QStringLiteral("季度"), 60},
                         {QStringLiteral("WorkMonth"), QStringLiteral("月份"), 60},
                         {QStringLiteral("CreateName"), QStringLiteral("操作员"), 80}});
    tvPlans->SetSummaries({{QStringLiteral("WorkName"), TGridSummary::Count, 0}});
    tvDetail = new TDataGrid(splitter);
    tvDetail->setObjectName(QStringLiteral("cxGrid3DBBandedTableView1"));
    // WorkGoal and the weekly columns pass TGridColumn::Typed because they are edited in place;
    // KeyWork keeps the defaults.
    std::vector<TGridColumn> columns{{QStringLiteral("KeyWork"), QStringLiteral("重点工作"), 160},
                                     {QStringLiteral("WorkGoal"), QStringLiteral("工作目标"), 160, TGridColumn::Text, -1,
                                      true, TGridColumn::Typed}};
    std::vector<TGridBand> bands{{QString(), {QStringLiteral("KeyWork"), QStringLiteral("WorkGoal")}}};
    // Field names end in the one-based week: w = 2 gives Measure3, Complete3 and OprName3 under
    // the band 三周. One field list feeds both the columns and the band, so the two cannot drift
    // apart.
    for (int w = 0; w < 4; ++w) {
        const QString n = QString::number(w + 1);
        const QString measure = w == 0 ? QStringLiteral("具体实施错施") : QStringLiteral("具体实施措施");
        const QStringList fields{QStringLiteral("Measure") + n, QStringLiteral("Complete") + n, QStringLiteral("OprName") + n};
        const QStringList captions{measure, QStringLiteral("完成情况"), QStringLiteral("责任人")};
        for (int i = 0; i < 3; ++i)
            columns.push_back({fields.at(i), captions.at(i), i == 2 ? 70 : 140, TGridColumn::Text, -1, true,
                               TGridColumn::Typed});
        bands.push_back({QString::fromUtf8(kWeeks[w]), fields});
    }
    // Two leading columns and three for each of four weeks make 14, spread over five bands. Bands
    // name their columns by field, so a field renamed in one list must be renamed in the other.
    tvDetail->SetColumns(columns);
    tvDetail->SetBands(bands);
    // leaving an edited detail row writes it; 保存 writes the one still held
    tvDetail->SetEditTarget(QStringLiteral("B_WorkControldetail"), QStringLiteral("code"), TEditWrite::OnRowLeave);
    // Gives the detail statement for a plan row. A negative row means no current plan: an empty
    // text is bound and the dataset is not read at that index.
    m_details = new TMasterDetail(tvPlans, tvDetail, [this](int row) {
        // The code belongs to one month row, while workid is shared by the month rows of a plan.
        // Details therefore follow code, and the print methods select by workid.
        return TMasterDetail::Statement{QStringLiteral("select * from B_WorkControldetail where code=?"),
                                        {row < 0 ? QVariant(QString()) : tvPlans->DataSet()->Value(row, QStringLiteral("code"))}};
    }, this);
    FormLayout()->addWidget(splitter, 1);
    connect(btnquery, &QPushButton::clicked, this, [this] { btnqueryClick(); });
}

// Loads the list without conditions; texts in the condition edits count only once the query button
// is clicked.
void TfrmWorkGK::FormShow()
{
    TfrmBaseForm::FormShow();
    refresh();
}

// Without held edits this goes straight to the base class. Each path that keeps the window open
// sets caNone and returns first, so the base step runs only after the edits were written or
// dropped.
void TfrmWorkGK::FormClose(TCloseAction& action)
{
    if (tvDetail->HasHeldEdits()) {
        switch (MsgBox(QStringLiteral("更改未保存，是否保存？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            if (!PostDetails()) {   // the statement's error has been shown; the edits stay
                action = TCloseAction::caNone;
                return;
            }
            break;
        case IDNO: tvDetail->DiscardEdits(TDropReason::ClerkSaidNo); break;
        // Covers Cancel and any other answer, so an unclear reply loses no edits.
        default: action = TCloseAction::caNone; return;
        }
    }
    TfrmBaseForm::FormClose(action);
}

// Passes four empty conditions whatever the edits still hold, so after a filtered query the list
// no longer follows them. TfrmWorkAdd calls this after a save.
void TfrmWorkGK::refresh() { openPlans(WorkPlanListQuery(QString(), QString(), QString(), QString())); }

// Held detail edits are posted first, while the rows they belong to are still loaded. The sort is
// appended to the statement here, so query.sql must not end in an order by of its own; sorting by
// workid, then code, keeps the months of a plan together.
void TfrmWorkGK::openPlans(const WorkPlanQuery& query)
{
    PostDetails();
    tvPlans->DataSet()->SetSQL(query.sql + QStringLiteral(" order by workid,code"), query.params);
    tvPlans->DataSet()->Open();
    // Row 0 exists only when the query found something; choosing it gives the detail grid a plan
    // row to follow.
    if (tvPlans->DataSet()->rowCount() > 0)
        tvPlans->SetCurrentRow(0);
}

// The row is negative when nothing is current, and the dataset is then not touched. Both print
// methods take the empty result as nothing to print.
QString TfrmWorkGK::CurrentWorkId() const
{
    const int row = tvPlans->CurrentRow();
    return row >= 0 ? tvPlans->DataSet()->Value(row, QStringLiteral("workid")).toString() : QString();
}

// The detail row still in its editor is posted with those held.
bool TfrmWorkGK::PostDetails() { return tvDetail->SaveEdits(); }

// All four arguments are plain texts, the date included, so the compiler would not notice two of
// them swapped: year, group, quarter, date.
void TfrmWorkGK::btnqueryClick()
{
    openPlans(WorkPlanListQuery(edtyear->text(), edtzu->text(), edtjidu->text(), edttran->text()));
}

// FGK has to be set before the dialog runs, since barsaveClick refreshes the list through it. The
// plan code is fetched on opening and kept in a hidden editor until the save. The unique_ptr
// deletes the dialog once ExecDialog has returned.
void TfrmWorkGK::bbAddClick()
{
    std::unique_ptr<TfrmWorkAdd> dlg(NewForm<TfrmWorkAdd>(this));
    dlg->FGK = this;
    dlg->edtworkid->setText(NextWorkPlanCode());
    ExecDialog(dlg.get());
}

void TfrmWorkGK::bbSaveClick()
{
    if (!PostDetails())
        return;   // the statement's error has been shown; the edits stay
    MsgBox(QStringLiteral("保存成功！"), QStringLiteral("提示"), MB_OK);
}

// Prints the whole plan, not just the current month: the current row only supplies the workid, and
// the join collects the details of every month row that carries it. With the second of three
// months current, all three are printed in code order.
void TfrmWorkGK::pbbPrintViewClick()
{
    const QString workId = CurrentWorkId();
    if (workId.isEmpty())
        return;
    QSqlQuery q;
    if (!OpenQuery(q, QStringLiteral("select b.workmonth,a.* from B_WorkControldetail a,B_WorkControl b "
                                     "where a.code=b.code and b.workid=? order by b.code"),
                   {workId}))
        return;
    // The window caption is the report's name here and in pbbPrintCustomClick, so changing the
    // caption also changes which report is loaded.
    TGridReport& report = GridReport();
    report.Load(Caption());
    report.SetDataSet(q);
    // Cannot be negative here, because CurrentWorkId returned a non-empty code and the current row
    // has not moved since.
    const int row = tvPlans->CurrentRow();
    const auto plan = [this, row](const char* field) {
        return VariantToText(tvPlans->DataSet()->Value(row, QLatin1String(field)));
    };
    const std::pair<const char*, QString> vars[] = {{"zuname", plan("workname")},
                                                    {"year", plan("workyear")},
                                                    {"jidu", plan("workquarter")},
                                                    {"CorpName", GetSysPara(QStringLiteral("CorpName"), QString())}};
    // A report layout may leave out any of these variables; only those it declares are set.
    for (const auto& [name, value] : vars)
        if (report.HasVariable(QLatin1String(name)))
            report.SetTextVariable(QLatin1String(name), value);
    report.ShowReport(this);
}

// Opens the designer on the same statement as the preview, so the layout is drawn against the
// fields it will print. A column added to one copy of the statement belongs in the other too.
void TfrmWorkGK::pbbPrintCustomClick()
{
    const QString workId = CurrentWorkId();
    QSqlQuery q;
    if (workId.isEmpty()
        || !OpenQuery(q, QStringLiteral("select b.workmonth,a.* from B_WorkControldetail a,B_WorkControl b "
                                        "where a.code=b.code and b.workid=? order by b.code"),
                      {workId}))
        return;
    TGridReport& report = GridReport();
    report.Load(Caption());
    report.SetDataSet(q);
    // The layout is stored only when DesignReport returns true.
    if (report.DesignReport(this))
        SaveReportFile(Caption(), QStringLiteral(".RLS"));
}

// ---- TfrmWorkAdd --------------------------------------------------------------------------------

TfrmWorkAdd::TfrmWorkAdd(QWidget* parent) : TfrmBaseForm(parent)
{
    using K = TEditorKind;
    SetCaption(QStringLiteral("工作计划进展管控"));
    auto* bar = new QHBoxLayout;
    barsave = NewButton(QStringLiteral("barsave"), QStringLiteral("保存(&S)"), this);
    barClose = NewButton(QStringLiteral("barClose"), QStringLiteral("退出(&X)"), this);
    bar->addWidget(barsave);
    bar->addWidget(barClose);
    bar->addStretch();
    FormLayout()->addLayout(bar);
    // the head, then a page a month; SaveWorkPlan writes the plan's rows
    std::vector<TFieldDesc> fields = {
        {.column = "WorkName", .control = "edtworkname", .caption = "小组名称："},
        {.column = "Year", .control = "edtyear", .caption = "年：", .required = true, .message = "请填写年份！",
         .suffix = "例如：2007"},
        {.column = "Quarter", .control = "edtjidu", .caption = "季度：", .required = true, .message = "请填写季度！",
         .suffix = "例如：一或1"},
        {.column = "WorkID", .control = "edtworkid", .hidden = true}};
    const char* monthLabels[] = {"第一月份：", "第二月份：", "第三月份："};
    const char* monthHints[] = {"例如：一或1", "例如：二或2", "例如：三或3"};
    // These texts name the pages in the field descriptions and are the keys given to PageForm
    // further down, so both uses must read them from this array.
    const char* monthTabs[] = {"第一月份", "第二月份", "第三月份"};
    // Months carry no page, which puts them in the head, and are not marked required, since a plan
    // may cover fewer than three.
    for (int m = 0; m < 3; ++m)
        fields.push_back({.column = QStringLiteral("Month%1").arg(m + 1), .control = QStringLiteral("edtmonth%1").arg(m + 1),
                          .caption = QString::fromUtf8(monthLabels[m]), .suffix = QString::fromUtf8(monthHints[m])});
    for (int m = 0; m < 3; ++m) {
        const QString page = QString::fromUtf8(monthTabs[m]);
        // For m = 1 this is column KeyWork2 and control edtkeywork21. The last 1 is fixed and is
        // added after arg, because %11 inside the pattern would be read as place marker 11.
        fields.push_back({.column = QStringLiteral("KeyWork%1").arg(m + 1), .control = QStringLiteral("edtkeywork%1").arg(m + 1) + QLatin1Char('1'),
                          .kind = K::Memo, .caption = QStringLiteral("重点工作："), .page = page});
        fields.push_back({.column = QStringLiteral("WorkGoal%1").arg(m + 1), .control = QStringLiteral("edtWorkGoal%1").arg(m + 1) + QLatin1Char('1'),
                          .kind = K::Memo, .caption = QStringLiteral("工作目标："), .page = page});
    }
    FFields = new TFieldBinding(QStringLiteral("B_WorkPlan"), std::move(fields), this);
    auto* head = new QWidget(this);
    pcMonths = new QTabWidget(this);
    pcMonths->setObjectName(QStringLiteral("pcMonths"));
    // Build creates the editors from the descriptions, so the lookups by control name have to come
    // after it.
    FFields->Build(pcMonths, head);
    FormLayout()->addWidget(head);
    FormLayout()->addWidget(pcMonths, 1);
    edtworkname = FFields->Editor<QLineEdit>(QStringLiteral("edtworkname"));
    edtyear = FFields->Editor<QLineEdit>(QStringLiteral("edtyear"));
    edtjidu = FFields->Editor<QLineEdit>(QStringLiteral("edtjidu"));
    edtworkid = FFields->Editor<QLineEdit>(QStringLiteral("edtworkid"));
    // the weeks of a month are pages within its page
    for (int m = 0; m < 3; ++m) {
        edtmonth[m] = FFields->Editor<QLineEdit>(QStringLiteral("edtmonth%1").arg(m + 1));
        edtkeywork[m] = FFields->Editor<QPlainTextEdit>(QStringLiteral("edtkeywork%1").arg(m + 1) + QLatin1Char('1'));
        edtWorkGoal[m] = FFields->Editor<QPlainTextEdit>(QStringLiteral("edtWorkGoal%1").arg(m + 1) + QLatin1Char('1'));
        QFormLayout* form = FFields->PageForm(QString::fromUtf8(monthTabs[m]));
        auto* weeks = new QTabWidget(form->parentWidget());
        auto memo = [](QWidget* owner, const QString& name) {
            auto* e = new QPlainTextEdit(owner);
            e->setObjectName(name);
            return e;
        };
        // The weekly editors are made by hand and are unknown to FFields: Validate does not cover
        // them, and barsaveClick reads them directly. Names carry month, then week, so m = 1 and w
        // = 2 give edtMeasure23.
        for (int w = 0; w < 4; ++w) {
            auto* wp = new QWidget(weeks);
            auto* wf = new QFormLayout(wp);
            const QString suffix = QStringLiteral("%1%2").arg(m + 1).arg(w + 1);
            edtMeasure[m][w] = memo(wp, QStringLiteral("edtMeasure") + suffix);
            edtComplete[m][w] = memo(wp, QStringLiteral("edtComplete") + suffix);
            edtOprName[m][w] = new QLineEdit(wp);
            edtOprName[m][w]->setObjectName(QStringLiteral("edtOprName") + suffix);
            wf->addRow(QStringLiteral("实施措施："), edtMeasure[m][w]);
            wf->addRow(QStringLiteral("完成情况："), edtComplete[m][w]);
            wf->addRow(QStringLiteral("责任人："), edtOprName[m][w]);
            weeks->addTab(wp, QString::fromUtf8(kWeeks[w]));
        }
        // A widget added to a QFormLayout without a label spans both columns, which gives the week
        // tabs the full width.
        form->addRow(weeks);
    }
    connect(barsave, &QPushButton::clicked, this, [this] { barsaveClick(); });
    connect(barClose, &QPushButton::clicked, this, [this] { reject(); });
}

// Checks the fields, then the months, then gathers and saves. The dialog closes only on Saved;
// every other way out leaves it open with its texts.
void TfrmWorkAdd::barsaveClick()
{
    // True means a field was refused, so it stops the save.
    if (FFields->Validate())
        return;
    const char* questions[] = {"第一个月份是否不填！", "第二个月份是否不填！", "第三个月份是否不填！"};
    for (int m = 0; m < 3; ++m)
        if (edtmonth[m]->text().isEmpty()
            && MsgBox(QString::fromUtf8(questions[m]), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) == IDYES)
            return;   // nothing written, the window stays open
    // Every editor is copied, empty months included; SaveWorkPlan judges them and answers NoMonth
    // when none is filled.
    WorkPlanInput in;
    in.workId = edtworkid->text();
    in.workName = edtworkname->text();
    in.year = edtyear->text();
    in.quarter = edtjidu->text();
    for (int m = 0; m < 3; ++m) {
        WorkPlanMonth& month = in.months[m];
        month.month = edtmonth[m]->text();
        month.keyWork = edtkeywork[m]->toPlainText();
        month.goal = edtWorkGoal[m]->toPlainText();
        // Filled by position with three texts: measure, completion, person. A reordered week
        // structure would still compile and mix them up.
        for (int w = 0; w < 4; ++w)
            month.weeks[w] = {edtMeasure[m][w]->toPlainText(), edtComplete[m][w]->toPlainText(),
                              edtOprName[m][w]->text()};
    }
    QString message;
    switch (SaveWorkPlan(in, OperatorInfo.OprName, &message)) {
    case WorkPlanSaveResult::MissingYear:
    case WorkPlanSaveResult::MissingQuarter:   // refused by the description above
        return;
    case WorkPlanSaveResult::NoMonth:
        MsgBox(QStringLiteral("三个月份都没有填写，没有保存任何计划！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    case WorkPlanSaveResult::Failed:   // nothing was written; a statement's error has been shown, or here why
        if (!message.isEmpty())
            MsgBox(message, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return;
    case WorkPlanSaveResult::Saved:
        // A QPointer turns null when its window is destroyed, hence the test. The list is reloaded
        // before accept, so it already shows the new plan when the dialog closes.
        if (FGK)
            FGK->refresh();
        accept();
        return;
    }
}
