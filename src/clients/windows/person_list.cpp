/*
 * Builds and drives a window that lists persons from a database, with a company picker and a
 * finder on the left and detail pages of the current person below the list. The company click, the
 * search and a mode change each pick a statement and hand it to openList, which opens ADOQuery and
 * asks for the details. showDetails merges such requests into one zero-delay timer, and detailsNow
 * then reads the grid that is in view. The text of edtPrsIntState is the shared mode:
 * ApplyIntState turns it into buttons and the tick column, and the list statements and the entry
 * dialog receive it too. FormCreate has to run before any other method, because it creates the
 * widgets they use.
 */
#include "clients/windows/person_list.h"

#include "clients/logic/person_store.h"
#include "clients/windows/person_add.h"
#include "clients/windows/person_notifier.h"
#include "clients/windows/prs_contract_mainten.h"
#include "forms/grid/grid_columns.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/search/search_frames.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

using namespace prsstore;

namespace {

const QString kCaption = QStringLiteral("人员信息管理");

// The flag is compared as text, so anything other than "1", an empty value included, counts as an
// ordinary operator. Besides a toolbar item, the result decides whether the company list is
// narrowed by ChargeBy.
bool isAdmin() { return OperatorInfo.IfAdmin == QLatin1String("1"); }

}  // namespace

void StylePersonRows(TDataGrid* grid)
{
    // migrant workers are drawn grey, persons on the provincial medical
    // scheme green, in the columns that name the person; the columns and
    // fields are looked up once per statement, not per cell
    struct Lookup {
        std::vector<char> marked;   // per grid column
        int a01 = -2, a04 = -2;     // dataset fields; -2 not looked up yet
    };
    // Both lambdas below outlive this call and work on the same cache, so it is held by a shared
    // pointer that goes away with the last of them.
    auto lookup = std::make_shared<Lookup>();
    // Another statement may have its fields in a different order, so the indexes are forgotten at
    // each open and looked up again at the first marked cell drawn.
    QObject::connect(grid->DataSet(), &TQueryDataSet::opened, grid, [lookup] { lookup->a01 = lookup->a04 = -2; });
    grid->SetCellStyler([grid, lookup](int row, int column) -> std::optional<TCellStyle> {
        static const QStringList marked = {QStringLiteral("PrsName"), QStringLiteral("PrsID"), QStringLiteral("PrsState"),
                                           QStringLiteral("PrsCode"), QStringLiteral("Sex"),   QStringLiteral("PrsAge"),
                                           QStringLiteral("PrsType")};
        Lookup& l = *lookup;
        // The marks are empty at first, so the first cell drawn fills them, and they are built
        // again when the number of columns differs. With 50 columns that costs 50 name comparisons
        // once instead of a comparison for each cell.
        if (l.marked.size() != size_t(grid->ColumnCount())) {
            l.marked.assign(size_t(grid->ColumnCount()), 0);
            for (int c = 0; c < grid->ColumnCount(); ++c)
                l.marked[size_t(c)] = marked.contains(grid->ColumnFieldName(c), Qt::CaseInsensitive);
        }
        // The bounds are tested before the vector is read; an unmarked column leaves here without
        // touching the dataset.
        if (column < 0 || size_t(column) >= l.marked.size() || !l.marked[size_t(column)])
            return std::nullopt;
        const TQueryDataSet* ds = grid->DataSet();
        if (l.a01 == -2) {
            l.a01 = ds->FieldIndex(QStringLiteral("A01SubType"));
            l.a04 = ds->FieldIndex(QStringLiteral("A04SubType"));
        }
        // Grey is tested first, so a person who matches both conditions is drawn grey. A statement
        // without the field gives a negative index, which skips the test instead of reading a
        // value.
        if (l.a01 >= 0 && ds->Value(row, l.a01).toString() == QStringLiteral("农民工"))
            return TCellStyle{QColor(Qt::gray), true};
        if (l.a04 >= 0 && ds->Value(row, l.a04).toString() == QStringLiteral("省医疗"))
            return TCellStyle{QColor(Qt::darkGreen), true};
        return std::nullopt;
    });
}

// The columns are built in three runs: fixed person columns, nine columns for each insurance kind,
// then a table of plain text columns. The field names must match those of the list statements,
// because the grid, the styler and the tick column are all addressed by field name.
std::vector<TGridColumn> PersonGridColumns(bool withTick)
{
    using C = TGridColumn;
    // The tick column has to stay first: the end of this function drops the first entry when no
    // ticks are wanted.
    std::vector<C> cols = {
        {QStringLiteral("selected"), QStringLiteral("选择"), 40, C::Check, -1, true, C::WindowTick},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
        {QStringLiteral("PrsID"), QStringLiteral("编号"), 70},
        {QStringLiteral("PrsState"), QStringLiteral("员工状态"), 60},
        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
        {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
        {QStringLiteral("PrsAge"), QStringLiteral("年龄"), 40, C::Number, 0},
        {QStringLiteral("PrsType"), QStringLiteral("人员类型"), 70},
    };
    // Field names are composed from the kind. For a kind "A01" they come out as boolA01,
    // PrsA01Code, A01Basic, UnitA01Code and so on, with the kind sometimes in front and sometimes
    // in the middle, so a new kind needs fields named to the same pattern.
    for (const QString& kind : InsureKinds()) {
        const QString name = GetInsureName(kind);
        cols.push_back({QStringLiteral("bool%1").arg(kind), name, 50, C::Check});
        cols.push_back({QStringLiteral("Prs%1Code").arg(kind), name + QStringLiteral("编号"), 90});
        cols.push_back({QStringLiteral("%1Basic").arg(kind), name + QStringLiteral("基数"), 80, C::Money});
        cols.push_back({QStringLiteral("Unit%1Code").arg(kind), name + QStringLiteral("保险库号"), 90});
        cols.push_back({QStringLiteral("%1SubType").arg(kind), name + QStringLiteral("保险类型"), 80});
        cols.push_back({QStringLiteral("%1SubTypeName").arg(kind), name + QStringLiteral("保险子类型"), 80});
        cols.push_back({QStringLiteral("%1UnitRate").arg(kind), name + QStringLiteral("单位比例"), 70, C::Number, kRateDecimals});
        cols.push_back({QStringLiteral("%1PrsRate").arg(kind), name + QStringLiteral("个人比例"), 70, C::Number, kRateDecimals});
        cols.push_back({QStringLiteral("%1Fixed").arg(kind), name + QStringLiteral("附加险"), 70, C::Money});
    }
    const std::pair<const char*, const char*> rest[] = {
        {"ContractBoolCheck", "是否鉴证"}, {"AgedBookState", "养老本状态"}, {"MediBookState", "医保卡状态"},
        {"UnitName", "派往单位"}, {"SubUnitName", "二级单位"}, {"DeptName", "所在部门"}, {"Duty", "职务"},
        {"ContractType", "合同类型"}, {"ContractBeginDate", "合同起始"}, {"ContractEndDate", "合同结束"},
        {"SendDate", "派遣时间"}, {"BankName", "开户行"}, {"BankAccount", "银行账号"}, {"Nation", "民族"},
        {"PrsStatus", "个人身份"}, {"Laborform", "用工形式"}, {"Birthday", "出生日期"}, {"ArchCode", "档案编号"},
        {"ArchNeed", "档案状态"}, {"ArchType", "档案性质"}, {"HKKind", "户籍性质"}, {"HKAddress", "户口所在地"},
        {"boolMarry", "婚姻状况"}, {"boolChild", "生育情况"}, {"JYSYZH", "就业证号"}, {"LDSCH", "劳动手册"},
        {"WorkStation", "工作岗位"}, {"WorkDate", "参工日期"}, {"HighestEdu", "最终学历"}, {"HomeAddress", "家庭住址"},
        {"HomePhone", "家庭电话"}, {"Mobile", "移动电话"}, {"UnitPrsID", "工号"}, {"Native", "籍贯"},
        {"CustomType", "客户类型"}, {"Remark", "备注"}, {"ByTime", "录入时间"}, {"ByOprName", "录入人"},
    };
    // The field names are plain ASCII, while the captions are narrow UTF-8 literals and would turn
    // into wrong characters if they were read as Latin-1.
    for (const auto& [field, caption] : rest)
        cols.push_back({QLatin1String(field), QString::fromUtf8(caption), 80});
    if (!withTick)
        cols.erase(cols.begin());
    return cols;
}

TfrmPerson::TfrmPerson(QWidget* parent) : TfrmListForm(parent) {}

// Creates the whole window once: toolbar, left panel, detail pages, and last the splitters that
// arrange them. Signals are mostly connected after the widgets they concern have been filled, so
// that building the window does not set off reads.
void TfrmPerson::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = kCaption;
    d.table = QStringLiteral("E_UnitPerson");
    const SqlFragment empty = EmptyPersonListSql(QString());
    d.sql = empty.sql;
    d.params = empty.params;
    d.columns = PersonGridColumns(true);
    // The list is not read when the window appears; rows come through openList once a mode, a
    // company or a search has been chosen.
    d.openOnShow = false;
    d.hide = {QStringLiteral("bbCopy")};
    d.actions = {{QStringLiteral("bbSubmit"), QStringLiteral("提交"), [this] { bbSubmitClick(); }},
                 {QStringLiteral("bbCheckPass"), QStringLiteral("审核通过"), [this] { bbCheckPassClick(); }},
                 {QStringLiteral("bbCheckNoPass"), QStringLiteral("退回"), [this] { bbCheckNoPassClick(); }},
                 {QStringLiteral("bbUpdateArch"), QStringLiteral("更新档案"), [this] { bbUpdateArchClick(); }},
                 {QStringLiteral("bbFZ"), QStringLiteral("复职"), [this] { bbFZClick(); }}};
    // The toolbar items fetched by name below are declared in d.actions, so the description must
    // be handed over before the ToolItem calls.
    Describe(d);
    SetCaption(kCaption);
    bbSubmit = ToolItem(QStringLiteral("bbSubmit"));
    bbCheckPass = ToolItem(QStringLiteral("bbCheckPass"));
    bbCheckNoPass = ToolItem(QStringLiteral("bbCheckNoPass"));
    bbUpdateArch = ToolItem(QStringLiteral("bbUpdateArch"));
    bbFZ = ToolItem(QStringLiteral("bbFZ"));
    bbAllSelect->setText(QStringLiteral("全选"));
    bbFZ->setVisible(isAdmin());
    // the tick column belongs to the entering and checking modes
    cxGrid->SetColumnVisible(cxGrid->ColumnByField(QStringLiteral("selected")), false);
    StylePersonRows(cxGrid);

    // Hidden holder of the mode. The starting "2" falls into the last branch of ApplyIntState,
    // which offers editing alone. Changing the text affects the next statement built from it, but
    // buttons and tick column follow only when ApplyIntState is called.
    edtPrsIntState = NewNamed<QLineEdit>(QStringLiteral("edtPrsIntState"), this);
    edtPrsIntState->setText(QStringLiteral("2"));
    edtPrsIntState->hide();

    // left panel: quick company list and the finder
    auto* left = new QWidget(Panel1);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    TabSet1 = NewNamed<QTabBar>(QStringLiteral("TabSet1"), left);
    TabSet1->addTab(QStringLiteral("定位"));
    TabSet1->addTab(QStringLiteral("查询"));
    cxPageControl2 = NewNamed<QStackedWidget>(QStringLiteral("cxPageControl2"), left);
    leftLayout->addWidget(cxPageControl2, 1);
    leftLayout->addWidget(TabSet1);
    // The tab number is used directly as the page number, so the pages must be added to the stack
    // in the order of the tabs: 定位 is 0 and 查询 is 1.
    connect(TabSet1, &QTabBar::currentChanged, cxPageControl2, &QStackedWidget::setCurrentIndex);

    auto* locate = new QWidget(cxPageControl2);
    auto* locLayout = new QVBoxLayout(locate);
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), locate);
    locLayout->addWidget(new QLabel(QStringLiteral("单位名称"), locate));
    locLayout->addWidget(edtselectunitname);
    ADOQueryUnitList = new TQueryDataSet(this);
    cxGridUnit = NewNamed<TDataGrid>(QStringLiteral("cxGridUnit"), locate);
    cxGridUnit->SetDataSet(ADOQueryUnitList);
    cxGridUnit->SetColumns({{QStringLiteral("unitid"), QStringLiteral("单位编号"), 70},
                            {QStringLiteral("unitname"), QStringLiteral("单位名称"), 160}});
    locLayout->addWidget(cxGridUnit, 1);
    cxPageControl2->addWidget(locate);
    connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { edtselectunitnameChange(); });
    connect(cxGridUnit, &TDataGrid::currentRowChanged, this, [this] { cxGridUnitClick(); });
    // The click is connected as well as the row change, because clicking the company that is
    // already current changes no row. That way its persons can be brought back after a search has
    // replaced the list.
    connect(cxGridUnit, &TDataGrid::currentRowClicked, this, [this] { cxGridUnitClick(); });

    auto* find = new QWidget(cxPageControl2);
    auto* form = new QFormLayout(find);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), find);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), find);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), find);
    // Holds the ID of the company picked with the button. The search uses this ID and not the
    // visible name, so the two fields have to be set and cleared together.
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), find);
    edtUnitID->hide();
    btnSelectUnit = NewNamed<QPushButton>(QStringLiteral("btnSelectUnit"), QStringLiteral("..."), find);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(edtUnitName, 1);
    unitRow->addWidget(btnSelectUnit);
    edtInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtInsureCode"), find);
    cmbArchNeed = NewNamed<QComboBox>(QStringLiteral("cmbArchNeed"), find);
    cmbArchNeed->addItems({QString(), QStringLiteral("需新建"), QStringLiteral("需调转"), QStringLiteral("已新建"),
                           QStringLiteral("已调转"), QStringLiteral("已转出")});
    cmbCustomType = NewNamed<QComboBox>(QStringLiteral("cmbCustomType"), find);
    cmbCustomType->addItems({QString(), CustomTypeDispatch, CustomTypeAgency});
    cmbPrsState = NewNamed<QComboBox>(QStringLiteral("cmbPrsState"), find);
    cmbPrsState->addItems({QString(), PrsStateOnJob, PrsStateLeave});
    // Hidden but still read by btnSearchClick. It stays on its empty first entry, unless code
    // selects another state.
    cmbPrsState->hide();
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), find);
    // LoadQueryFields takes no argument, so the table has to be named before it is called.
    FrameSingleSearch1->FTableName = QStringLiteral("e_Unitperson");
    FrameSingleSearch1->LoadQueryFields();
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("搜索"), find);
    btnClear = NewNamed<QPushButton>(QStringLiteral("btnClear"), QStringLiteral("清空"), find);
    form->addRow(QStringLiteral("姓名"), edtPrsName);
    form->addRow(QStringLiteral("身份证号"), edtPrsCode);
    form->addRow(QStringLiteral("派往单位"), unitRow);
    form->addRow(QStringLiteral("保险编号"), edtInsureCode);
    form->addRow(QStringLiteral("档案状态"), cmbArchNeed);
    form->addRow(QStringLiteral("客户类型"), cmbCustomType);
    form->addRow(QStringLiteral("自定义"), FrameSingleSearch1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnClear);
    form->addRow(buttons);
    cxPageControl2->addWidget(find);
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnSelectUnit, &QPushButton::clicked, this, [this] { btnSelectUnitClick(); });
    // Emptying the name by hand also drops the hidden ID; otherwise the search would go on
    // filtering by a company that is no longer displayed.
    connect(edtUnitName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID->clear();
    });
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtUnitName, edtInsureCode})
        connect(e, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });

    // details of the current person
    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), Panel1);
    cxTabSheet4 = NewNamed<QWidget>(QStringLiteral("cxTabSheet4"), cxPageControl1);
    auto* contractLayout = new QVBoxLayout(cxTabSheet4);
    tbContractPnl = NewNamed<QToolBar>(QStringLiteral("tbContractPnl"), cxTabSheet4);
    ToolButton4 = tbContractPnl->addAction(QStringLiteral("合同续签"), this, [this] { ToolButton4Click(); });
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    ToolButton10 = tbContractPnl->addAction(QStringLiteral("终止合同"), this, [this] { ToolButton10Click(); });
    ToolButton10->setObjectName(QStringLiteral("ToolButton10"));
    contractLayout->addWidget(tbContractPnl);
    cxGridContract = NewDetailGrid(QStringLiteral("cxGridContract"), cxTabSheet4, this,
                                   {{QStringLiteral("boolStop"), QStringLiteral("是否过期"), 60, TGridColumn::Check},
                                    {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
                                    {QStringLiteral("PrsID"), QStringLiteral("个人编号"), 70},
                                    {QStringLiteral("PrsName"), QStringLiteral("个人姓名"), 70},
                                    {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 150},
                                    {QStringLiteral("SendDate"), QStringLiteral("派遣时间"), 80},
                                    {QStringLiteral("ContractBeginDate"), QStringLiteral("合同起始"), 80},
                                    {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 80},
                                    {QStringLiteral("ContractStopDate"), QStringLiteral("终止合同时间"), 90},
                                    {QStringLiteral("DeptName"), QStringLiteral("服务部门"), 80},
                                    {QStringLiteral("Duty"), QStringLiteral("职务"), 70},
                                    {QStringLiteral("WorkStation"), QStringLiteral("工作岗位"), 70}});
    contractLayout->addWidget(cxGridContract);
    // This page must remain at position 0 and the insurance page at position 1, since
    // ApplyIntState and FormShow address them by number.
    cxPageControl1->addTab(cxTabSheet4, QStringLiteral("劳务合同"));

    cxTabSheet6 = NewNamed<QWidget>(QStringLiteral("cxTabSheet6"), cxPageControl1);
    auto* insureTabs = NewNamed<QTabWidget>(QStringLiteral("cxPageControl3"), cxTabSheet6);
    (new QVBoxLayout(cxTabSheet6))->addWidget(insureTabs);
    cxGridRecv = NewDetailGrid(QStringLiteral("cxGridRecv"), insureTabs, this,
                               {{QStringLiteral("UnitInsurecode"), QStringLiteral("单位编号"), 80},
                                {QStringLiteral("PrsInsureCode"), QStringLiteral("个人编号"), 80},
                                {QStringLiteral("EmpCode"), QStringLiteral("职工编号"), 80},
                                {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
                                {QStringLiteral("PayMonth"), QStringLiteral("缴费年月"), 70},
                                {QStringLiteral("WageTotal"), QStringLiteral("工资总额"), 80, TGridColumn::Money},
                                {QStringLiteral("BasePay"), QStringLiteral("核定缴费"), 80, TGridColumn::Money},
                                {QStringLiteral("PrsPay"), QStringLiteral("个人缴费"), 80, TGridColumn::Money},
                                {QStringLiteral("UnitJoin"), QStringLiteral("单位划入"), 80, TGridColumn::Money},
                                {QStringLiteral("UnitPay"), QStringLiteral("单位缴费"), 80, TGridColumn::Money}});
    insureTabs->addTab(cxGridRecv, QStringLiteral("社会保险"));
    cxGridMonthPrs = NewDetailGrid(QStringLiteral("cxGridMonthPrs"), insureTabs, this,
                                   {{QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150},
                                    {QStringLiteral("TheMonth"), QStringLiteral("月份"), 60},
                                    {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
                                    {QStringLiteral("PrsState"), QStringLiteral("状态"), 50},
                                    {QStringLiteral("prscode"), QStringLiteral("身份证号"), 140},
                                    {QStringLiteral("sex"), QStringLiteral("性别"), 40},
                                    {QStringLiteral("PrsInsureCode"), QStringLiteral("保险编号"), 80},
                                    {QStringLiteral("UnitFee"), QStringLiteral("单位缴费"), 80, TGridColumn::Money},
                                    {QStringLiteral("PrsFee"), QStringLiteral("个人缴费"), 80, TGridColumn::Money},
                                    {QStringLiteral("InsureFixed"), QStringLiteral("大病保险"), 70, TGridColumn::Money},
                                    {QStringLiteral("Other1Fee"), QStringLiteral("工本费"), 70, TGridColumn::Money},
                                    {QStringLiteral("InsureSubType"), QStringLiteral("保险类型"), 80},
                                    {QStringLiteral("InsureBasic"), QStringLiteral("基数"), 80, TGridColumn::Money},
                                    {QStringLiteral("InsureUnitRate"), QStringLiteral("单位比例"), 60, TGridColumn::Number, kRateDecimals},
                                    {QStringLiteral("InsurePrsRate"), QStringLiteral("个人比例"), 60, TGridColumn::Number, kRateDecimals},
                                    {QStringLiteral("PrsInsureState"), QStringLiteral("保险状态"), 60},
                                    {QStringLiteral("inAgedDate"), QStringLiteral("参保时间"), 80},
                                    {QStringLiteral("prsInsureRemark"), QStringLiteral("备注"), 100}});
    insureTabs->addTab(cxGridMonthPrs, QStringLiteral("社会保险每月"));
    cxGridMonthBK = NewDetailGrid(QStringLiteral("cxGridMonthBK"), insureTabs, this,
                                  {{QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150},
                                   {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
                                   {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                                   {QStringLiteral("PrsInsureCode"), QStringLiteral("保险编号"), 80},
                                   {QStringLiteral("InsureMonth"), QStringLiteral("补缴区间"), 100},
                                   {QStringLiteral("MonthCounts"), QStringLiteral("月数"), 50},
                                   {QStringLiteral("InsureBasic"), QStringLiteral("基数"), 80, TGridColumn::Money},
                                   {QStringLiteral("UnitRate"), QStringLiteral("单位比例"), 60, TGridColumn::Number, kRateDecimals},
                                   {QStringLiteral("PrsRate"), QStringLiteral("个人比例"), 60, TGridColumn::Number, kRateDecimals},
                                   {QStringLiteral("UnitFee"), QStringLiteral("单位缴费"), 80, TGridColumn::Money},
                                   {QStringLiteral("PrsFee"), QStringLiteral("个人缴费"), 80, TGridColumn::Money},
                                   {QStringLiteral("InsureFixed"), QStringLiteral("大病保险"), 70, TGridColumn::Money}});
    insureTabs->addTab(cxGridMonthBK, QStringLiteral("保险补缴"));
    // A change of the inner page needs its own request: detailsNow leaves the grids behind the
    // other tabs closed, so the newly shown one has nothing to display until it is read.
    connect(insureTabs, &QTabWidget::currentChanged, this, [this] { showDetails(); });
    cxPageControl1->addTab(cxTabSheet6, QStringLiteral("保险历史"));
    AddHiddenTab(insureTabs, QStringLiteral("cxTabSheetMedi"), QStringLiteral("医疗保险"));
    AddHiddenTab(insureTabs, QStringLiteral("cxTabSheetFund"), QStringLiteral("公积金"));
    AddHiddenTab(cxPageControl1, QStringLiteral("cxTabSheetAccount"), QStringLiteral("往来帐"));

    ArchPage = new TPersonArchPage(TPersonArchPage::Kind::TopLevelDetails, cxPageControl1, -1, this);
    cxPopupEdit1 = ArchPage->cxPopupEdit1;
    tvArch = ArchPage->tvArch;
    // The button can be pressed while the timer of showDetails is still pending, when the archive
    // page still holds the previous person. Running detailsNow first hands it the current one
    // before the tree is read.
    ArchPage->beforeLoad = [this] {
        if (m_detailsDue)
            detailsNow();
    };
    // The count is taken after the archive page was added, so the information pages follow it and
    // the positions of the earlier pages do not move.
    InfoTabs = new TPersonInfoTabs(cxPageControl1, cxPageControl1->count(), this);
    // Connected after the pages are in place, because a tab widget also signals a change of page
    // when its first page is added.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { showDetails(); });

    // the list beside the left panel, the details below
    auto* panelLayout = static_cast<QVBoxLayout*>(Panel1->layout());
    auto* split = new QSplitter(Qt::Horizontal, Panel1);
    auto* right = new QSplitter(Qt::Vertical, split);
    // The splitter has to take the grid's place while the grid is still in the panel's layout.
    // Adding the grid to the inner splitter gives it a new parent and removes it from that layout,
    // and there would then be nothing left to replace.
    panelLayout->replaceWidget(cxGrid, split);
    split->addWidget(left);
    right->addWidget(cxGrid);
    right->addWidget(cxPageControl1);
    split->addWidget(right);
    // Index 1 is the right-hand side, so extra width goes to the list and its details while the
    // left panel keeps its size.
    split->setStretchFactor(1, 1);

    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showDetails(); });
    // Persons saved elsewhere in the program arrive here. With this window as the context object,
    // the connection ends when the window is destroyed.
    connect(&TPersonNotifier::Instance(), &TPersonNotifier::personsSaved, this, [this] { RefreshKeepingRow(); });
    // Fills the company list for the first time, with the name filter still empty.
    edtselectunitnameChange();
}

void TfrmPerson::FormShow()
{
    TfrmListForm::FormShow();
    cxPageControl1->setCurrentIndex(0);
    TabSet1->setCurrentIndex(0);
    // Sets the starting statement again without opening it, so a list chosen earlier is not
    // carried over as the statement of the newly shown window.
    ADOQuery->SetSQL(Description().sql, Description().params);
}

// Gives the row that the details and the single-person commands work on, or -1 while the list is
// closed. Callers must treat a negative result as no person before they read a value.
int TfrmPerson::currentRow() const
{
    if (!ADOQuery->Active())
        return -1;
    return CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
}

// Switches the window to the mode held in edtPrsIntState. Everything is hidden first and the items
// of the mode are then shown, so nothing is left over from the previous mode. With "1", for
// example, the two checking buttons, 全选, the contract toolbar and the tick column appear, while
// adding, editing and deleting are gone. Call it after every change of that text that should show
// in the window.
void TfrmPerson::ApplyIntState()
{
    bbUpdateArch->setVisible(false);
    cxPageControl1->setTabVisible(0, true);
    cxPageControl1->setTabVisible(1, true);
    for (QAction* a : {bbFZ, bbSubmit, bbCheckPass, bbCheckNoPass, bbAllSelect, bbAdd, bbEdit, bbDel})
        a->setVisible(false);
    tbContractPnl->setVisible(false);
    const QString mode = edtPrsIntState->text().trimmed();
    QList<QAction*> shown;
    bool ticks = false;
    if (mode.isEmpty()) {
        shown = {bbAdd, bbEdit, bbDel};
        tbContractPnl->setVisible(true);
    } else if (mode == QLatin1String("0")) {
        shown = {bbAdd, bbEdit, bbDel, bbSubmit, bbAllSelect};
        tbContractPnl->setVisible(true);
        ticks = true;
    } else if (mode == QLatin1String("1")) {
        shown = {bbCheckPass, bbCheckNoPass, bbAllSelect};
        tbContractPnl->setVisible(true);
        ticks = true;
    } else {
        // Any other text, such as the initial "2", ends up here: editing alone, with neither ticks
        // nor the contract toolbar.
        shown = {bbEdit};
    }
    for (QAction* a : shown)
        a->setVisible(true);
    cxGrid->SetColumnVisible(cxGrid->ColumnByField(QStringLiteral("selected")), ticks);
    // The list is replaced as well, so persons found under the former mode do not stay on screen
    // beside the buttons of the new one.
    openList(EmptyPersonListSql(mode));
}

// The one way by which a new statement reaches the list. The details are requested explicitly,
// without relying on a row change; if the grid signals one too, showDetails merges both into a
// single run.
void TfrmPerson::openList(const SqlFragment& q)
{
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    showDetails();
}

// Reads the same statement again and returns to the same position, not to the same person. After
// the person at row 5 has been deleted, whoever then stands at row 5 becomes current. A list that
// was never opened is left closed.
void TfrmPerson::RefreshKeepingRow()
{
    if (!ADOQuery->Active())
        return;
    const int row = cxGrid->CurrentRow();
    ADOQuery->Requery();
    if (row >= 0)
        cxGrid->SetCurrentRow(row);
    showDetails();
    // Runs at once, whereas the details wait for the timer, so it applies to the person the pages
    // are showing at this moment.
    InfoTabs->ReloadPhoto();   // a saved person may bring a new photo
}

// Runs at each change of the name filter. The values in params must stay in the order of the
// question marks: state, name pattern and, for ordinary operators, the operator code appended
// together with its condition.
void TfrmPerson::edtselectunitnameChange()
{
    QString sql = QStringLiteral("select id,unitid,unitname,shortname from E_UnitInfo where UnitState=? and "
                                 "unitname like ? escape '!'");
    // The statement names '!' as the escape character, so LikeInfix has to escape wildcards in the
    // typed text with that same character.
    SqlParams params{UnitStateNormal, LikeInfix(edtselectunitname->text())};
    if (!isAdmin()) {
        sql += QStringLiteral(" and ChargeBy=?");
        params << OperatorInfo.OprCode;
    }
    ADOQueryUnitList->SetSQL(sql + QStringLiteral(" order by unitname"), params);
    ADOQueryUnitList->Open();
}

void TfrmPerson::cxGridUnitClick()
{
    const int row = cxGridUnit->CurrentRow();
    if (row < 0 || !ADOQueryUnitList->Active())
        return;
    openList(PersonsOfUnitSql(edtPrsIntState->text(), ADOQueryUnitList->Value(row, QStringLiteral("unitid")).toString()));
}

// Collects the finder's fields into one TPersonFinder and opens the matching list in the current
// mode.
void TfrmPerson::btnSearchClick()
{
    TPersonFinder f;
    f.prsName = edtPrsName->text();
    f.prsCode = edtPrsCode->text();
    f.unitId = edtUnitID->text();
    f.insureCode = edtInsureCode->text();
    f.prsState = cmbPrsState->currentText();
    f.archNeed = cmbArchNeed->currentText();
    f.customType = cmbCustomType->currentText();
    SqlFragment custom;
    // Without a usable custom condition the search is given up, and the list keeps the rows it
    // had.
    if (!FrameSingleSearch1->GetConditionClause(custom))
        return;
    // "1=1" is true for every row and stands for no custom condition, so f.custom is then left at
    // its default.
    if (custom.sql.trimmed() != QLatin1String("1=1"))
        f.custom = custom;
    openList(PersonSearchSql(edtPrsIntState->text(), f, !isAdmin()));
}

// Nothing is read here; the list keeps its rows until the next search or company click.
void TfrmPerson::btnClearClick()
{
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtUnitName, edtUnitID, edtInsureCode})
        e->clear();
    cmbArchNeed->setCurrentIndex(0);
    cmbPrsState->setCurrentIndex(0);
    FrameSingleSearch1->Clear();
}

void TfrmPerson::btnSelectUnitClick()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    dlg->bbSelect->setVisible(true);
    if (ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow()) {
        edtUnitID->setText(dlg->UnitID());
        edtUnitName->setText(dlg->UnitName());
    } else {
        // Leaving the dialog without a choice removes the company from the finder, so cancelling
        // also serves to lift the filter.
        edtUnitName->clear();
        edtUnitID->clear();
    }
    // The chosen ID and name have been copied into the fields by now, so the dialog is no longer
    // needed.
    delete dlg;
}

// The details follow the current person once the list has painted its rows;
// only the page shown is read.
void TfrmPerson::showDetails()
{
    // A request is already pending. Opening a list may ask for the details both directly and
    // through a row change, and this turns the two into one read.
    if (m_detailsDue)
        return;
    m_detailsDue = true;
    // With this window as the context, the timer does not call into it once it has been destroyed.
    QTimer::singleShot(0, this, [this] { detailsNow(); });
}

namespace {
// The widget is on the page and on the current page of every tab widget
// between them.
bool shownOn(const QWidget* page, const QWidget* w)
{
    // A widget does not count as its own ancestor, so passing the page itself as w gives false.
    if (!page || !page->isAncestorOf(w))
        return false;
    // Climbs from the widget to the page. QTabWidget keeps its pages in an inner QStackedWidget,
    // so that is the parent to look for. For cxGridRecv the parent is the stack of the inner tabs:
    // if cxGridMonthPrs is in front there, the result is false even though the insurance page
    // itself is shown.
    for (; w && w != page; w = w->parentWidget())
        if (auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget()); stack && stack->currentWidget() != w)
            return false;
    return true;
}
}  // namespace

// Brings the detail pages in line with the current row. It is normally run by the timer of
// showDetails, or directly by the archive page when its button is pressed first.
void TfrmPerson::detailsNow()
{
    // Cleared before the work starts, so a request made during the reads schedules another run
    // instead of being lost.
    m_detailsDue = false;
    const int row = currentRow();
    QWidget* page = cxPageControl1->currentWidget();
    auto reopen = [&](TDataGrid* grid, const QString& sql, const QString& master) {
        TQueryDataSet* ds = grid->DataSet();
        const QVariant key = row >= 0 ? ADOQuery->Value(row, master) : QVariant();
        // Grids out of view are closed, not merely skipped, so they cannot show a former person's
        // rows when their page comes to the front; the page change then asks for a fresh read.
        if (row < 0 || !shownOn(page, grid)) {
            ds->Close();
            return;
        }
        // An open grid with the same key is left alone, so going back and forth between requests
        // for one person costs no further read. The key is the statement's only parameter, hence
        // position 0.
        if (ds->Active() && ds->Params().value(0) == key)
            return;
        ds->SetSQL(sql, {key});
        ds->Open();
    };
    reopen(cxGridContract, QStringLiteral("select * from E_PrsContract where PrsID=? order by ContractBeginDate desc"),
           QStringLiteral("PrsID"));
    reopen(cxGridRecv, QStringLiteral("select * from B_A01Recv where PrsID=? order by PayMonth desc"), QStringLiteral("PrsID"));
    // The two monthly tables are searched by the person's insurance number, not by PrsID as the
    // grids above are. If the row has a null PrsA01Code, the comparison matches nothing and the
    // grid stays empty.
    reopen(cxGridMonthPrs, QStringLiteral("select * from B_A01MonthPrs where PrsInsureCode=? order by TheMonth desc"),
           QStringLiteral("PrsA01Code"));
    reopen(cxGridMonthBK, QStringLiteral("select * from B_A01MonthBK where PrsInsureCode=? order by TheMonth desc"),
           QStringLiteral("PrsA01Code"));
    const QString prsId = row >= 0 ? ADOQuery->Value(row, QStringLiteral("PrsID")).toString() : QString();
    // SetPerson empties the tree, so calling it for an unchanged person would throw away materials
    // already loaded each time a page is switched.
    if (prsId != ArchPage->Person())
        ArchPage->SetPerson(prsId);
    // Called even without a current row: -1 makes the pages show nothing instead of the last
    // person.
    InfoTabs->ShowRow(ADOQuery, row);
}

void TfrmPerson::LoadArchMaterials() { ArchPage->Load(); }

// Turns the grid's tick keys into numeric row IDs. A key that is not a number becomes 0, so the
// grid's key column has to be numeric.
QList<qint64> TfrmPerson::TickedIDs() const
{
    QList<qint64> ids;
    for (const QString& key : cxGrid->TickedKeys())
        ids << key.toLongLong();
    return ids;
}

void TfrmPerson::bbAllSelectClick()
{
    if (ADOQuery->Active() && ADOQuery->rowCount() > 0)
        cxGrid->TickAll(true);
}

// Shared course of submitting, passing and returning: ask, apply the step to the ticked persons,
// read the list again. It checks that the list has rows, not that any are ticked, so
// ApplyPersonStep may receive an empty list.
void TfrmPerson::runStep(int step)
{
    if (!ADOQuery->Active() || ADOQuery->rowCount() == 0)
        return;
    // Indexed by the step, so Submit, Pass and Return must have the values 0, 1 and 2 in TPrsStep.
    // Reordering them would ask the wrong question, and a new step needs its question here.
    static const char* const questions[] = {"确定要把选中的全部提交吗？", "确定要审核通过吗？", "确定要退回吗？"};
    if (MsgBox(QString::fromUtf8(questions[step]), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    // A negative result means failure, with the reason in error; zero is not treated as one.
    if (ApplyPersonStep(static_cast<TPrsStep>(step), TickedIDs(), &error) < 0)
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    // Also runs after a failure, so the list shows what the database holds instead of what was
    // attempted.
    RefreshKeepingRow();
}

void TfrmPerson::bbSubmitClick() { runStep(int(TPrsStep::Submit)); }
void TfrmPerson::bbCheckPassClick() { runStep(int(TPrsStep::Pass)); }
void TfrmPerson::bbCheckNoPassClick() { runStep(int(TPrsStep::Return)); }

// Deletes the current person, regardless of any ticks. When the person is still referenced or the
// deletion fails, a message is shown and the list is not read again.
void TfrmPerson::bbDelClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    switch (DeletePerson(ADOQuery->Value(row, QStringLiteral("PrsID")).toString(), &error)) {
    case TDeleteResult::Referenced:
        MsgBox(kPersonReferenced, kHint, MB_OK | MB_ICONINFORMATION);
        return;
    case TDeleteResult::Failed:
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    case TDeleteResult::Deleted:
        break;
    }
    RefreshKeepingRow();
}

// Changes no data; it refers the operator to the internal transfer function instead.
void TfrmPerson::bbFZClick()
{
    MsgBox(QStringLiteral("不能复职，请使用内部流转功能！"), kHint, MB_OK | MB_ICONINFORMATION);
}

void TfrmPerson::bbAddClick()
{
    auto* dlg = NewForm<TfrmPersonAdd>(this);
    dlg->SetCaption(QStringLiteral("人员信息添加"));
    // The new person starts with the company of the company list, which need not be the one the
    // person list was last opened for.
    const int unitRow = ADOQueryUnitList->Active() ? CurrentOrFirst(cxGridUnit->CurrentRow(), ADOQueryUnitList->rowCount()) : -1;
    if (unitRow >= 0)
        dlg->PresetUnit(ADOQueryUnitList->Value(unitRow, QStringLiteral("unitid")).toString());
    dlg->SetEntryMode(TfrmPersonAdd::Mode::Add);
    // The dialog gets this window's mode before its ApplyIntState is called, in the same order
    // this window needs for its own.
    dlg->edtPrsIntState->setText(edtPrsIntState->text());
    dlg->ApplyIntState();
    // Unlike openContract, nothing is refreshed afterwards: this window relies on the personsSaved
    // signal for that.
    ExecDialog(dlg);
    delete dlg;
}

void TfrmPerson::bbEditClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    auto* dlg = NewForm<TfrmPersonAdd>(this);
    dlg->SetCaption(QStringLiteral("人员信息修改"));
    // The record is identified by ID here, while deletion uses PrsID. LoadPersonRecord takes no
    // argument, so the ID has to be in the field before it is called.
    dlg->edtID->setText(VariantToText(ADOQuery->Value(row, QStringLiteral("ID"))));
    dlg->SetEntryMode(TfrmPersonAdd::Mode::Edit);
    dlg->LoadPersonRecord();
    dlg->edtPrsIntState->setText(edtPrsIntState->text());
    dlg->ApplyIntState();
    ExecDialog(dlg);
    delete dlg;
}

void TfrmPerson::bbUpdateArchClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Once the archive has been transferred out its materials may no longer be updated, so the
    // dialog is not even created.
    if (ADOQuery->Value(row, QStringLiteral("ArchNeed")).toString() == QStringLiteral("已转出")) {
        MsgBox(QStringLiteral("当前人员档案已转出，不能够更新档案材料！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto* dlg = NewForm<TfrmPersonAdd>(this);
    dlg->SetCaption(QStringLiteral("人员信息修改"));
    dlg->edtID->setText(VariantToText(ADOQuery->Value(row, QStringLiteral("ID"))));
    // Opens the same dialog as editing does, but in archive mode and without passing on this
    // window's mode.
    dlg->SetEntryMode(TfrmPersonAdd::Mode::Archive);
    dlg->LoadPersonRecord();
    ExecDialog(dlg);
    delete dlg;
}

// Renewal and termination share one dialog and differ in edtStop: "1" terminates, an empty text
// renews. Both edtStop and edtID must be filled before LoadContract.
void TfrmPerson::openContract(bool stop)
{
    const int row = currentRow();
    if (row < 0)
        return;
    auto* dlg = NewForm<TfrmPrsContractMainten>(this);
    dlg->SetCaption(stop ? QStringLiteral("合同终止") : QStringLiteral("合同续签"));
    dlg->edtStop->setText(stop ? QStringLiteral("1") : QString());
    dlg->edtID->setText(VariantToText(ADOQuery->Value(row, QStringLiteral("ID"))));
    dlg->LoadContract();
    ExecDialog(dlg);
    delete dlg;
    // The dialog's result is not looked at, so the list is also read again after a cancel.
    RefreshKeepingRow();
}

void TfrmPerson::ToolButton4Click() { openContract(false); }
void TfrmPerson::ToolButton10Click() { openContract(true); }
