#include "clients/windows/khgk.h"

#include "clients/logic/demands.h"
#include "forms/base/date_edit.h"
#include "forms/base/field_binding.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <memory>

using namespace demands;

namespace {
const QString kRecruit = QStringLiteral("招聘");
const QString kTrain = QStringLiteral("培训");

TGridColumn column(const char* field, const char* caption, int width, TGridColumn::Kind kind = TGridColumn::Text,
                   bool editable = false)
{
    TGridColumn c{QString::fromLatin1(field), QString::fromUtf8(caption), width, kind};
    if (kind == TGridColumn::Number)
        c.decimals = 0;
    if (editable)
        c.edit = TGridColumn::Typed;
    return c;
}
TGridColumn editable(const char* field, const char* caption, int width, TGridColumn::Kind kind = TGridColumn::Text)
{
    return column(field, caption, width, kind, true);
}
TGridColumn rate(TGridColumn c)
{
    c.decimals = 2;
    return c;
}
TGridColumn hidden(TGridColumn c)
{
    c.visible = false;
    return c;
}

// The entry fields of each mode.
const char* const kRecruitFields[] = {"gw", "zprenshu", "tjrenshu", "lyrenshu", "sgdate", "Qdcount", "yzcount", "diffcount"};
const char* const kTrainFields[] = {"demremark", "PXSuccessPre", "teacher"};
}  // namespace

// ---- TfrmKHGK -----------------------------------------------------------------------------------

TfrmKHGK::TfrmKHGK(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("客户需求管控"));
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    bbAdd = AddToolItem(dxBarManager1, QStringLiteral("bbAdd"), QStringLiteral("增加"), true, [this] { bbAddClick(); });
    bbEdit = AddToolItem(dxBarManager1, QStringLiteral("bbEdit"), QStringLiteral("修改"), true, [this] { bbEditClick(); });
    bbDel = AddToolItem(dxBarManager1, QStringLiteral("bbDel"), QStringLiteral("删除"), true, [this] { bbDelClick(); });
    bbPrint = AddToolItem(dxBarManager1, QStringLiteral("bbPrint"), QStringLiteral("打印"), true,
                          [this] { pbbPrintViewClick(); });
    QMenu* menu = AddPrintMenu(bbPrint, dxBarManager1);
    auto menuItem = [&](const char* name, const char* caption, std::function<void()> handler) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(handler));
        return a;
    };
    pbbPrint = menuItem("pbbPrint", "打印", [this] { pbbPrintViewClick(); });
    pbbPrintView = menuItem("pbbPrintView", "打印预览", [this] { pbbPrintViewClick(); });
    pbbPrintCustom = menuItem("pbbPrintCustom", "自定义打印", [this] { pbbPrintCustomClick(); });
    bbFind = AddToolItem(dxBarManager1, QStringLiteral("bbFind"), QStringLiteral("查找"), true, [this] { bbFindClick(); });
    bbExit = AddToolItem(dxBarManager1, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { Close(); });

    edtType = NewNamed<QLineEdit>(QStringLiteral("edtType"), this);
    edtType->hide();
    auto* search = new QHBoxLayout;
    edtCustomerID = NewNamed<QLineEdit>(QStringLiteral("edtCustomerID"), this);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), this);
    edtUnitName->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), this);
    edtUnitID->hide();
    btnUnit = NewNamed<QPushButton>(QStringLiteral("btnUnit"), QStringLiteral("选择"), this);
    edtSubmitDate = NewDateEdit(QStringLiteral("edtSubmitDate"), this);
    edtTranDate = NewDateEdit(QStringLiteral("edtTranDate"), this);
    btnquery = NewNamed<QPushButton>(QStringLiteral("btnquery"), QStringLiteral("查询"), this);
    search->addWidget(new QLabel(QStringLiteral("编号："), this));
    search->addWidget(edtCustomerID);
    search->addWidget(new QLabel(QStringLiteral("客户名称："), this));
    search->addWidget(edtUnitName, 1);
    search->addWidget(btnUnit);
    search->addWidget(new QLabel(QStringLiteral("提交时间："), this));
    search->addWidget(edtSubmitDate);
    search->addWidget(new QLabel(QStringLiteral("传递时间："), this));
    search->addWidget(edtTranDate);
    search->addWidget(btnquery);
    FormLayout()->addLayout(search);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    ADOQuery1 = NewNamed<TQueryDataSet>(QStringLiteral("ADOQuery1"), this);
    ADOQuery2 = NewNamed<TQueryDataSet>(QStringLiteral("ADOQuery2"), this);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), splitter);
    cxGrid->SetDataSet(ADOQuery1);
    cxGrid->SetColumns({column("customerid", "编号", 90), column("unitname", "客户名称", 180),
                        column("conprogram", "项目", 70), editable("pxcontent", "培训项目", 120),
                        column("submitdate", "提交时间", 85, TGridColumn::Date),
                        column("trandate", "传递时间", 85, TGridColumn::Date), column("deadline", "期限", 80),
                        column("oprname", "负责人", 70), editable("copinion", "客户意见反馈", 180),
                        hidden(editable("zprenshu", "招聘人数", 70, TGridColumn::Number)),
                        hidden(editable("tjrenshu", "推荐人数", 70, TGridColumn::Number)),
                        hidden(editable("lyrenshu", "录用人数", 70, TGridColumn::Number)),
                        hidden(editable("sgdate", "上岗时间", 85, TGridColumn::Date)),
                        hidden(rate(editable("PXSuccessPre", "培训合格率", 70, TGridColumn::Number)))});
    const std::vector<TGridSummary> sums = {{QStringLiteral("customerid"), TGridSummary::Count},
                                            {QStringLiteral("zprenshu"), TGridSummary::Sum, 0},
                                            {QStringLiteral("tjrenshu"), TGridSummary::Sum, 0},
                                            {QStringLiteral("lyrenshu"), TGridSummary::Sum, 0}};
    cxGrid->SetSummaries(sums);
    cxGrid->SetEditTarget(QStringLiteral("B_DemControl"), QStringLiteral("id"));

    auto* lower = new QWidget(splitter);
    auto* lowerLay = new QVBoxLayout(lower);
    lowerLay->setContentsMargins(0, 0, 0, 0);
    auto* entryBar = new QHBoxLayout;
    btnAddDetail = NewNamed<QPushButton>(QStringLiteral("btnAddDetail"), QStringLiteral("添加(&A)"), lower);
    btnEditDetail = NewNamed<QPushButton>(QStringLiteral("btnEditDetail"), QStringLiteral("修改(&M)"), lower);
    btnDelDetail = NewNamed<QPushButton>(QStringLiteral("btnDelDetail"), QStringLiteral("删除(&D)"), lower);
    entryBar->addWidget(btnAddDetail);
    entryBar->addWidget(btnEditDetail);
    entryBar->addWidget(btnDelDetail);
    entryBar->addStretch(1);
    lowerLay->addLayout(entryBar);
    cxGridDetail = NewNamed<TDataGrid>(QStringLiteral("cxGridDetail"), lower);
    lowerLay->addWidget(cxGridDetail, 1);
    cxGridDetail->SetDataSet(ADOQuery2);
    cxGridDetail->SetColumns({editable("gw", "岗位", 100), editable("demdate", "开始日期", 85, TGridColumn::Date),
                              editable("enddate", "结束日期", 85, TGridColumn::Date),
                              editable("zprenshu", "招聘人数", 70, TGridColumn::Number),
                              editable("tjrenshu", "推荐人数", 70, TGridColumn::Number),
                              editable("lyrenshu", "录用人数", 70, TGridColumn::Number),
                              editable("sgdate", "上岗时间", 85, TGridColumn::Date),
                              editable("Qdcount", "已建渠道数", 75, TGridColumn::Number),
                              editable("yzcount", "已招人数", 70, TGridColumn::Number),
                              editable("diffcount", "人员差额", 70, TGridColumn::Number),
                              editable("teacher", "授课教师", 80), column("demremark", "培训内容", 160),
                              column("demoprname", "负责人签字", 80),
                              rate(editable("PXSuccessPre", "培训合格率", 75, TGridColumn::Number))});
    cxGridDetail->SetSummaries({{QStringLiteral("gw"), TGridSummary::Count},
                                {QStringLiteral("zprenshu"), TGridSummary::Sum, 0},
                                {QStringLiteral("tjrenshu"), TGridSummary::Sum, 0},
                                {QStringLiteral("lyrenshu"), TGridSummary::Sum, 0}});
    cxGridDetail->SetEditTarget(QStringLiteral("B_DemDetail"), QStringLiteral("id"));
    FormLayout()->addWidget(splitter, 1);

    connect(btnquery, &QPushButton::clicked, this, [this] { btnqueryClick(); });
    connect(btnUnit, &QPushButton::clicked, this, [this] {
        std::unique_ptr<TfrmSelectUnit> picker(NewForm<TfrmSelectUnit>(this));
        if (ExecDialog(picker.get()) == QDialog::Accepted && picker->HasCurrentRow()) {
            edtUnitID->setText(picker->UnitID());
            edtUnitName->setText(picker->UnitName());
        }
    });
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { ADOQuery1AfterScroll(); });
    connect(btnAddDetail, &QPushButton::clicked, this, [this] { btnAddDetailClick(); });
    connect(btnEditDetail, &QPushButton::clicked, this, [this] { btnEditDetailClick(); });
    connect(btnDelDetail, &QPushButton::clicked, this, [this] { btnDelDetailClick(); });
}

void TfrmKHGK::ApplyTypeMode()
{
    const bool recruit = edtType->text() != kTrain;
    SetCaption(recruit ? QStringLiteral("招聘管控表") : QStringLiteral("培训管控表"));
    cxGrid->SetColumnVisible(cxGrid->ColumnByField(QStringLiteral("pxcontent")), !recruit);
    for (const char* f : kRecruitFields)
        cxGridDetail->SetColumnVisible(cxGridDetail->ColumnByField(QLatin1String(f)), recruit);
    for (const char* f : kTrainFields)
        cxGridDetail->SetColumnVisible(cxGridDetail->ColumnByField(QLatin1String(f)), !recruit);
    refresh();
}

void TfrmKHGK::refresh(bool narrowed)
{
    // both lists are written on leaving the row: what they hold is written
    // before they are read again; refused, the rows and edits stay
    if (!SettleGridEdits({cxGrid, cxGridDetail}))
        return;
    m_narrowed = narrowed;
    const QDate submit = DateOf(edtSubmitDate), tran = DateOf(edtTranDate);
    const SqlFragment f =
        narrowed ? DemandsOfProgrammeSQL(edtType->text(), edtCustomerID->text(), edtUnitID->text(),
                                         submit.isValid() ? submit.toString(Qt::ISODate) : QString(),
                                         tran.isValid() ? tran.toString(Qt::ISODate) : QString())
                 : DemandsOfProgrammeSQL(edtType->text());
    ADOQuery2->Close();
    ADOQuery1->SetSQL(f.sql.isEmpty() ? QStringLiteral("select * from B_DemControl where 1=0") : f.sql, f.params);
    ADOQuery1->Open();
    cxGrid->SetCurrentRow(0);
    ADOQuery1AfterScroll();
}

QString TfrmKHGK::CurrentDemandId() const
{
    const int row = cxGrid->CurrentRow();
    return row < 0 ? QString() : VariantToText(ADOQuery1->Value(row, QStringLiteral("id")));
}

QString TfrmKHGK::CurrentCustomerId() const
{
    const int row = cxGrid->CurrentRow();
    return row < 0 ? QString() : VariantToText(ADOQuery1->Value(row, QStringLiteral("customerid")));
}

void TfrmKHGK::ADOQuery1AfterScroll()
{
    if (m_returning)
        return;
    const QString number = CurrentCustomerId();
    if (number.isEmpty() && !ADOQuery1->Active())
        return;
    if (!cxGridDetail->SettleEdits()) {
        // the entries shown keep their edits: the list goes back to their demand
        const int shown = m_shownNumber.isEmpty() ? -1 : ADOQuery1->Locate(QStringLiteral("customerid"), m_shownNumber);
        if (shown >= 0) {
            m_returning = true;
            cxGrid->SetCurrentRow(shown);
            m_returning = false;
        }
        return;
    }
    m_shownNumber = number;
    const SqlFragment f = DemandEntriesSQL(number);
    ADOQuery2->SetSQL(f.sql, f.params);
    ADOQuery2->Open();
}

void TfrmKHGK::btnqueryClick() { refresh(true); }

void TfrmKHGK::reread()
{
    const int row = cxGrid->CurrentRow();
    const int entry = cxGridDetail->CurrentRow();
    refresh(m_narrowed);
    if (row > 0 && cxGrid->SetCurrentRow(row))
        ADOQuery1AfterScroll();
    if (entry > 0)
        cxGridDetail->SetCurrentRow(entry);
}

void TfrmKHGK::openDemandEditor(bool edit)
{
    const QString id = edit ? CurrentDemandId() : QString();
    if (edit && id.isEmpty())
        return;
    // the editor reads the demand as stored: the lists' edits are written first
    if (!SettleGridEdits({cxGrid, cxGridDetail}))
        return;
    std::unique_ptr<TfrmGKAdd> dlg(NewForm<TfrmGKAdd>(this));
    dlg->EditDemand(edtType->text(), id);
    ExecDialog(dlg.get());
    reread();
}

void TfrmKHGK::bbAddClick() { openDemandEditor(false); }
void TfrmKHGK::bbEditClick() { openDemandEditor(true); }

void TfrmKHGK::bbDelClick()
{
    const QString id = CurrentDemandId();
    if (id.isEmpty())
        return;
    if (MsgBox(QStringLiteral("确定删除吗？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!SettleGridEdits({cxGrid, cxGridDetail}))
        return;
    QString error;
    if (!DeleteDemand(id, &error))
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    refresh(m_narrowed);
}

void TfrmKHGK::bbFindClick() { FindInGrid(cxGrid, FFindText, FFindColumn); }

void TfrmKHGK::openEntryEditor(bool edit)
{
    const QString number = CurrentCustomerId();
    if (number.isEmpty())
        return;   // only under a demand
    const int row = cxGridDetail->CurrentRow();
    const QString entryId = edit && row >= 0 ? VariantToText(ADOQuery2->Value(row, QStringLiteral("id"))) : QString();
    // the editor reads the entry as stored: the lists' edits are written first
    if (!SettleGridEdits({cxGrid, cxGridDetail}))
        return;
    std::unique_ptr<TfrmGKAdd> dlg(NewForm<TfrmGKAdd>(this));
    dlg->EditEntry(edtType->text(), number, entryId);
    ExecDialog(dlg.get());
    reread();
}

void TfrmKHGK::btnAddDetailClick() { openEntryEditor(false); }
void TfrmKHGK::btnEditDetailClick() { openEntryEditor(true); }

void TfrmKHGK::btnDelDetailClick()
{
    const int row = cxGridDetail->CurrentRow();
    if (CurrentDemandId().isEmpty() || row < 0)
        return;
    if (MsgBox(QStringLiteral("确定删除吗？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!cxGridDetail->SettleEdits())
        return;
    QString error;
    if (!DeleteDemEntry(VariantToText(ADOQuery2->Value(row, QStringLiteral("id"))), &error))
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    ADOQuery1AfterScroll();
}

bool TfrmKHGK::loadPrint()
{
    if (!ADOQuery2->Active())
        return false;
    if (cxGridDetail->HasHeldEdits())
        cxGridDetail->SaveEdits();
    TGridReport& report = GridReport();
    report.Load(Caption());
    report.SetDataSet(ADOQuery2);
    const int row = cxGrid->CurrentRow();
    auto demand = [&](const char* field) {
        return row < 0 ? QString() : VariantToText(ADOQuery1->Value(row, QLatin1String(field)));
    };
    const std::pair<const char*, QString> vars[] = {
        {"workname", demand("unitname")},   {"workid", demand("customerid")}, {"xiangmu", demand("conprogram")},
        {"submit", demand("submitdate")},   {"tran", demand("trandate")},     {"oprname", demand("oprname")},
        {"zpshu", demand("zprenshu")},      {"lyshu", demand("lyrenshu")},    {"yijian", demand("copinion")},
        {"qixian", demand("deadline")},     {"tjshu", demand("tjrenshu")},    {"sgdate", demand("sgdate")},
        {"pxcontent", demand("pxcontent")}, {"PXSuccessPre", demand("PXSuccessPre")},
        {"CorpName", GetSysPara(QStringLiteral("CorpName"), QString())}};
    for (const auto& [name, value] : vars)
        if (report.HasVariable(QLatin1String(name)))
            report.SetTextVariable(QLatin1String(name), value);
    return true;
}

void TfrmKHGK::pbbPrintViewClick()
{
    if (loadPrint())
        GridReport().ShowReport(this);
}

void TfrmKHGK::pbbPrintCustomClick()
{
    if (loadPrint() && GridReport().DesignReport(this))
        SaveReportFile(Caption(), QStringLiteral(".RLS"));
}

// ---- TfrmGKAdd ----------------------------------------------------------------------------------

TfrmGKAdd::TfrmGKAdd(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("客户需求管控"));
    dxBarManager1->hide();
    auto* bar = new QHBoxLayout;
    barsave = NewNamed<QPushButton>(QStringLiteral("barsave"), QStringLiteral("保存(&S)"), this);
    barClose = NewNamed<QPushButton>(QStringLiteral("barClose"), QStringLiteral("退出(&X)"), this);
    bar->addWidget(barsave);
    bar->addWidget(barClose);
    bar->addStretch(1);
    FormLayout()->insertLayout(0, bar);
    edtType = NewNamed<QLineEdit>(QStringLiteral("edtType"), this);
    edtType->hide();
    edtDemCustomerID = NewNamed<QLineEdit>(QStringLiteral("edtDemCustomerID"), this);
    edtDemCustomerID->hide();

    using K = TEditorKind;
    tsBasic = cxTabSheet2;
    cxPageControl1->setTabText(0, QStringLiteral("基本信息"));
    const auto pickUnit = [this] {
        std::unique_ptr<TfrmSelectUnit> picker(NewForm<TfrmSelectUnit>(this));
        if (ExecDialog(picker.get()) == QDialog::Accepted && picker->HasCurrentRow()) {
            Fields()->SetValue(QStringLiteral("unitid"), picker->UnitID());
            Fields()->SetValue(QStringLiteral("unitname"), picker->UnitName());
        }
    };
    DescribeFields(
        {.table = "B_DemControl",
         .fields = {{.column = "id", .control = "edtID", .kind = K::Key},
                    {.column = "unitname", .control = "edtUnitName", .caption = "客户名称：", .readOnly = true,
                     .button = {.control = "btnUnit", .caption = "选择", .below = true, .clicked = pickUnit}},
                    {.column = "unitid", .control = "edtUnitID", .hidden = true},
                    {.column = "customerid", .control = "edtCustomerID", .caption = "编号："},
                    {.column = "submitdate", .control = "edtSubmitDate", .kind = K::Date, .caption = "提交时间："},
                    {.column = "trandate", .control = "edtTranDate", .kind = K::Date, .caption = "传递时间："},
                    {.column = "deadline", .control = "edtDeadline", .caption = "期限："},
                    {.column = "oprname", .control = "edtOprName", .caption = "负责人："},
                    {.column = "copinion", .control = "edtCOpinion", .kind = K::Memo, .caption = "客户意见反馈："},
                    // loaded with the demand and written back unchanged
                    {.column = "zprenshu", .control = "edtZPRenShu", .hidden = true},
                    {.column = "tjrenshu", .control = "edtTJRenShu", .hidden = true},
                    {.column = "lyrenshu", .control = "edtLYRenShu", .hidden = true},
                    {.column = "sgdate", .control = "edtSGDate", .hidden = true}}});
    btnUnit = Fields()->Button(QStringLiteral("unitname"));
    auto* boxes = new QHBoxLayout;
    chkZP = NewNamed<QCheckBox>(QStringLiteral("chkZP"), kRecruit, tsBasic);
    chkPX = NewNamed<QCheckBox>(QStringLiteral("chkPX"), kTrain, tsBasic);
    chkQT = NewNamed<QCheckBox>(QStringLiteral("chkQT"), QStringLiteral("其它"), tsBasic);
    chkQT->hide();
    boxes->addWidget(chkZP);
    boxes->addWidget(chkPX);
    boxes->addWidget(chkQT);
    boxes->addStretch(1);
    Fields()->FormOf(QStringLiteral("customerid"))->insertRow(3, QStringLiteral("项目："), boxes);

    tsRecord = NewNamed<QWidget>(QStringLiteral("tsRecord"));
    cxPageControl1->insertTab(0, tsRecord, QStringLiteral("管控记录"));
    m_entry = new TFieldBinding(
        QStringLiteral("B_DemDetail"),
        {{.column = "id", .control = "edtDetailID", .kind = K::Key},
         {.column = "demdate", .control = "edtDemDate", .kind = K::Date, .caption = "开始日期："},
         {.column = "enddate", .control = "edtEndDate", .kind = K::Date, .caption = "结束日期："},
         {.column = "demoprname", .control = "edtDemOprName", .caption = "负责人签字："},
         {.column = "gw", .control = "edtGW", .caption = "岗位："},
         {.column = "zprenshu", .control = "edtZPRenShuD", .kind = K::Number, .caption = "招聘人数：", .decimals = 0},
         {.column = "tjrenshu", .control = "edtTJRenShuD", .kind = K::Number, .caption = "推荐人数：", .decimals = 0},
         {.column = "lyrenshu", .control = "edtLYRenShuD", .kind = K::Number, .caption = "录用人数：", .decimals = 0},
         {.column = "sgdate", .control = "edtSGDateD", .kind = K::Date, .caption = "上岗时间："},
         {.column = "Qdcount", .control = "edtQdcount", .kind = K::Number, .caption = "已建渠道数：", .decimals = 0},
         {.column = "yzcount", .control = "edtYzcount", .kind = K::Number, .caption = "已招人数：", .decimals = 0},
         {.column = "diffcount", .control = "edtDiffcount", .kind = K::Number, .caption = "人员差额：", .decimals = 0},
         {.column = "demremark", .control = "edtDemRemark", .kind = K::Memo, .caption = "培训内容："},
         // the pass rate is a percentage: its sign stands behind the editor
         {.column = "PXSuccessPre", .control = "edtPXSuccessPre", .kind = K::Number, .caption = "培训合格率：",
          .decimals = 2, .suffix = "%"},
         {.column = "teacher", .control = "edtTeacher", .caption = "授课教师："}},
        this);
    m_entry->Build(cxPageControl1, tsRecord);
    QFormLayout* record = m_entry->PageForm();
    auto* okRow = new QHBoxLayout;
    btnOK = NewNamed<QPushButton>(QStringLiteral("btnOK"), QStringLiteral("确定"), tsRecord);
    btnCancel = NewNamed<QPushButton>(QStringLiteral("btnCancel"), QStringLiteral("退出"), tsRecord);
    okRow->addStretch(1);
    okRow->addWidget(btnOK);
    okRow->addWidget(btnCancel);
    record->addRow(okRow);
    cxPageControl1->tabBar()->hide();

    connect(barsave, &QPushButton::clicked, this, [this] { barsaveClick(); });
    connect(barClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmGKAdd::applyMode(const QString& mode)
{
    edtType->setText(mode);
    const bool recruit = mode != kTrain;
    chkZP->setChecked(recruit);
    chkPX->setChecked(!recruit);
    for (const char* c : kRecruitFields)
        m_entry->SetRowVisible(QLatin1String(c), recruit);
    for (const char* c : kTrainFields)
        m_entry->SetRowVisible(QLatin1String(c), !recruit);
}

void TfrmGKAdd::EditDemand(const QString& mode, const QString& id)
{
    applyMode(mode);
    cxPageControl1->setCurrentWidget(tsBasic);
    Fields()->Clear();
    if (id.isEmpty()) {
        Fields()->SetValue(QStringLiteral("customerid"), NextDemandNumber());
        return;
    }
    TDemand d;
    if (!LoadDemand(id, d))
        return;
    Fields()->LoadRecord(QStringLiteral("id"), id.toLongLong());
    chkZP->setChecked(d.recruit);
    chkPX->setChecked(d.train);
    chkQT->setChecked(d.other);
}

void TfrmGKAdd::EditEntry(const QString& mode, const QString& customerId, const QString& entryId)
{
    applyMode(mode);
    for (QWidget* w : {static_cast<QWidget*>(barsave), static_cast<QWidget*>(barClose)})
        w->hide();
    cxPageControl1->setCurrentWidget(tsRecord);
    edtDemCustomerID->setText(customerId);
    m_entry->Clear();
    if (!entryId.isEmpty())
        m_entry->LoadRecord(QStringLiteral("id"), entryId.toLongLong());
}

void TfrmGKAdd::barsaveClick()
{
    auto v = [this](const char* column) { return Fields()->Value(QLatin1String(column)).toString(); };
    TDemand d;
    d.id = Fields()->KeyText();
    d.customerId = v("customerid");
    d.unitId = v("unitid");
    d.unitName = v("unitname");
    d.recruit = chkZP->isChecked();
    d.train = chkPX->isChecked();
    d.other = chkQT->isChecked();
    d.submitDate = v("submitdate");
    d.tranDate = v("trandate");
    d.deadline = v("deadline");
    d.oprName = v("oprname");
    d.copinion = v("copinion");
    d.zprenshu = v("zprenshu");
    d.tjrenshu = v("tjrenshu");
    d.lyrenshu = v("lyrenshu");
    d.sgdate = v("sgdate");
    QString error;
    if (!SaveDemand(d, &error)) {
        MsgBox(error, kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    accept();
}

void TfrmGKAdd::btnOKClick()
{
    auto v = [this](const char* column) { return m_entry->Value(QLatin1String(column)).toString(); };
    const TDemEntry e{m_entry->KeyText(), edtDemCustomerID->text(), v("demdate"),   v("enddate"),   v("gw"),
                      v("zprenshu"),      v("tjrenshu"),           v("lyrenshu"),  v("sgdate"),    v("Qdcount"),
                      v("yzcount"),       v("diffcount"),          v("teacher"),   v("demremark"), v("PXSuccessPre"),
                      v("demoprname")};
    QString error;
    if (!SaveDemEntry(e, &error)) {
        MsgBox(error, kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    accept();
}
