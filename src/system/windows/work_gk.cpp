#include "system/windows/work_gk.h"

#include "forms/base/date_edit.h"
#include "forms/base/field_binding.h"
#include "forms/base/form_seams.h"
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
#include <QTableWidget>
#include <QToolBar>

namespace {
const char* const kWeeks[] = {"一周", "二周", "三周", "四周"};
// detail columns: 0 key task, 1 goal, then per week measure, completion, person
int weekColumn(int week, int part) { return 2 + week * 3 + part; }
}  // namespace

// ---- TfrmWorkGK ---------------------------------------------------------------------------------

TfrmWorkGK::TfrmWorkGK(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("工作计划进展管控"));
    dxBarManager1 = new QToolBar(this);
    dxBarManager1->setObjectName(QStringLiteral("dxBarManager1"));
    FormLayout()->addWidget(dxBarManager1);
    bbAdd = AddToolItem(dxBarManager1, QStringLiteral("bbAdd"), QStringLiteral("增加"), true, [this] { bbAddClick(); });
    bbSave = AddToolItem(dxBarManager1, QStringLiteral("bbSave"), QStringLiteral("保存"), true, [this] { bbSaveClick(); });
    bbDel = AddToolItem(dxBarManager1, QStringLiteral("bbDel"), QStringLiteral("删除"), true, {});
    bbPrint = AddToolItem(dxBarManager1, QStringLiteral("bbPrint"), QStringLiteral("打印"), true,
                          [this] { pbbPrintViewClick(); });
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

    auto* splitter = new QSplitter(Qt::Vertical, this);
    tvPlans = new QTableWidget(0, 5, splitter);
    tvPlans->setObjectName(QStringLiteral("tvPlans"));
    tvPlans->setHorizontalHeaderLabels({QStringLiteral("小组名称"), QStringLiteral("年"), QStringLiteral("季度"),
                                        QStringLiteral("月份"), QStringLiteral("操作员")});
    tvPlans->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvPlans->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headers{QStringLiteral("重点工作"), QStringLiteral("工作目标")};
    for (int w = 0; w < 4; ++w) {
        const QString band = QString::fromUtf8(kWeeks[w]) + QLatin1Char('\n');
        headers << band + (w == 0 ? QStringLiteral("具体实施错施") : QStringLiteral("具体实施措施"))
                << band + QStringLiteral("完成情况") << band + QStringLiteral("责任人");
    }
    tvDetail = new QTableWidget(0, int(headers.size()), splitter);
    tvDetail->setObjectName(QStringLiteral("tvDetail"));
    tvDetail->setHorizontalHeaderLabels(headers);
    FormLayout()->addWidget(splitter, 1);
    connect(btnquery, &QPushButton::clicked, this, [this] { btnqueryClick(); });
    connect(tvPlans, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            showDetail();
    });
    connect(tvDetail, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_loading || item->column() == 0)
            return;
        const int r = item->row();
        WorkPlanDetail d;
        d.code = tvDetail->item(r, 0)->data(Qt::UserRole).toString();
        d.goal = tvDetail->item(r, 1)->text();
        for (int w = 0; w < 4; ++w)
            d.weeks[w] = {tvDetail->item(r, weekColumn(w, 0))->text(), tvDetail->item(r, weekColumn(w, 1))->text(),
                          tvDetail->item(r, weekColumn(w, 2))->text()};
        m_edited.insert(d.code, d);
    });
}

void TfrmWorkGK::FormShow()
{
    TfrmBaseForm::FormShow();
    refresh();
}

void TfrmWorkGK::FormClose(TCloseAction& action)
{
    if (!m_edited.isEmpty()) {
        switch (MsgBox(QStringLiteral("更改未保存，是否保存？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            if (!PostDetails()) {   // the statement's error has been shown; the edits stay
                action = TCloseAction::caNone;
                return;
            }
            break;
        case IDNO: m_edited.clear(); break;
        default: action = TCloseAction::caNone; return;
        }
    }
    TfrmBaseForm::FormClose(action);
}

void TfrmWorkGK::refresh() { openPlans(WorkPlanListQuery(QString(), QString(), QString(), QString())); }

void TfrmWorkGK::openPlans(const WorkPlanQuery& query)
{
    m_loading = true;
    tvPlans->setRowCount(0);
    QSqlQuery q;
    if (OpenQuery(q, query.sql + QStringLiteral(" order by workid,code"), query.params))
        while (q.next()) {
            const int row = tvPlans->rowCount();
            tvPlans->insertRow(row);
            const char* fields[] = {"workname", "workyear", "workquarter", "workmonth", "createname"};
            for (int c = 0; c < 5; ++c)
                tvPlans->setItem(row, c, new QTableWidgetItem(q.value(QLatin1String(fields[c])).toString()));
            tvPlans->item(row, 0)->setData(Qt::UserRole, q.value(QStringLiteral("code")).toString());
            tvPlans->item(row, 1)->setData(Qt::UserRole, q.value(QStringLiteral("workid")).toString());
        }
    m_loading = false;
    if (tvPlans->rowCount() > 0)
        tvPlans->setCurrentCell(0, 0);
    showDetail();
}

QString TfrmWorkGK::CurrentWorkId() const
{
    const int row = tvPlans->currentRow();
    return row >= 0 && tvPlans->item(row, 1) ? tvPlans->item(row, 1)->data(Qt::UserRole).toString() : QString();
}

void TfrmWorkGK::showDetail()
{
    if (m_loading)
        return;
    PostDetails();   // leaving an edited row writes it
    m_loading = true;
    tvDetail->setRowCount(0);
    const int row = tvPlans->currentRow();
    if (row >= 0 && tvPlans->item(row, 0)) {
        QSqlQuery q;
        if (OpenQuery(q, QStringLiteral("select * from B_WorkControldetail where code=?"),
                      {tvPlans->item(row, 0)->data(Qt::UserRole).toString()}))
            while (q.next()) {
                const int r = tvDetail->rowCount();
                tvDetail->insertRow(r);
                auto set = [&](int c, const QString& f) {
                    tvDetail->setItem(r, c, new QTableWidgetItem(q.value(f).toString()));
                };
                set(0, QStringLiteral("keywork"));
                tvDetail->item(r, 0)->setFlags(tvDetail->item(r, 0)->flags() & ~Qt::ItemIsEditable);
                tvDetail->item(r, 0)->setData(Qt::UserRole, q.value(QStringLiteral("code")).toString());
                set(1, QStringLiteral("workgoal"));
                for (int w = 0; w < 4; ++w) {
                    set(weekColumn(w, 0), QStringLiteral("measure%1").arg(w + 1));
                    set(weekColumn(w, 1), QStringLiteral("complete%1").arg(w + 1));
                    set(weekColumn(w, 2), QStringLiteral("oprname%1").arg(w + 1));
                }
            }
    }
    m_loading = false;
}

bool TfrmWorkGK::PostDetails()
{
    if (m_edited.isEmpty())
        return true;
    std::vector<WorkPlanDetail> rows(m_edited.cbegin(), m_edited.cend());
    if (!SaveWorkPlanDetails(rows))
        return false;
    m_edited.clear();
    return true;
}

void TfrmWorkGK::btnqueryClick()
{
    PostDetails();
    openPlans(WorkPlanListQuery(edtyear->text(), edtzu->text(), edtjidu->text(), edttran->text()));
}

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
    TGridReport& report = GridReport();
    report.Load(Caption());
    report.SetDataSet(q);
    const int row = tvPlans->currentRow();
    const std::pair<const char*, QString> vars[] = {{"zuname", tvPlans->item(row, 0)->text()},
                                                    {"year", tvPlans->item(row, 1)->text()},
                                                    {"jidu", tvPlans->item(row, 2)->text()},
                                                    {"CorpName", GetSysPara(QStringLiteral("CorpName"), QString())}};
    for (const auto& [name, value] : vars)
        if (report.HasVariable(QLatin1String(name)))
            report.SetTextVariable(QLatin1String(name), value);
    report.ShowReport(this);
}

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
    const char* monthTabs[] = {"第一月份", "第二月份", "第三月份"};
    for (int m = 0; m < 3; ++m)
        fields.push_back({.column = QStringLiteral("Month%1").arg(m + 1), .control = QStringLiteral("edtmonth%1").arg(m + 1),
                          .caption = QString::fromUtf8(monthLabels[m]), .suffix = QString::fromUtf8(monthHints[m])});
    for (int m = 0; m < 3; ++m) {
        const QString page = QString::fromUtf8(monthTabs[m]);
        fields.push_back({.column = QStringLiteral("KeyWork%1").arg(m + 1), .control = QStringLiteral("edtkeywork%1").arg(m + 1) + QLatin1Char('1'),
                          .kind = K::Memo, .caption = QStringLiteral("重点工作："), .page = page});
        fields.push_back({.column = QStringLiteral("WorkGoal%1").arg(m + 1), .control = QStringLiteral("edtWorkGoal%1").arg(m + 1) + QLatin1Char('1'),
                          .kind = K::Memo, .caption = QStringLiteral("工作目标："), .page = page});
    }
    FFields = new TFieldBinding(QStringLiteral("B_WorkPlan"), std::move(fields), this);
    auto* head = new QWidget(this);
    pcMonths = new QTabWidget(this);
    pcMonths->setObjectName(QStringLiteral("pcMonths"));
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
        form->addRow(weeks);
    }
    connect(barsave, &QPushButton::clicked, this, [this] { barsaveClick(); });
    connect(barClose, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmWorkAdd::barsaveClick()
{
    if (FFields->Validate())
        return;
    const char* questions[] = {"第一个月份是否不填！", "第二个月份是否不填！", "第三个月份是否不填！"};
    for (int m = 0; m < 3; ++m)
        if (edtmonth[m]->text().isEmpty()
            && MsgBox(QString::fromUtf8(questions[m]), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) == IDYES)
            return;   // nothing written, the window stays open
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
        for (int w = 0; w < 4; ++w)
            month.weeks[w] = {edtMeasure[m][w]->toPlainText(), edtComplete[m][w]->toPlainText(),
                              edtOprName[m][w]->text()};
    }
    switch (SaveWorkPlan(in, OperatorInfo.OprName)) {
    case WorkPlanSaveResult::MissingYear:
    case WorkPlanSaveResult::MissingQuarter:   // refused by the description above
        return;
    case WorkPlanSaveResult::NoMonth:
        MsgBox(QStringLiteral("三个月份都没有填写，没有保存任何计划！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    case WorkPlanSaveResult::Failed:   // the statement's error has been shown; nothing was written
        return;
    case WorkPlanSaveResult::Saved:
        if (FGK)
            FGK->refresh();
        accept();
        return;
    }
}
