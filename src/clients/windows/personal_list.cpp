/*
 * Shows the clients in a list with a search panel and detail tabs, and opens the dialogs that add,
 * change and charge them. FormCreate builds the widgets and FormShow runs the list query; from
 * then on showDetails copies the current row into the read-only detail fields and reopens the
 * contract and service grids for that person. Row changes, searches and refreshes lead to
 * showDetails, so the details follow the list. Saves made in the entry dialog come back through
 * TPersonalNotifier, which triggers RefreshKeepingRow. Archive materials are loaded only on
 * request.
 */
#include "clients/windows/personal_list.h"

#include "clients/logic/personal_clients.h"
#include "clients/windows/personal_add.h"
#include "clients/windows/person_list.h"
#include "clients/windows/person_photo.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "forms/window_registry.h"
#include "foundation/business_records.h"
#include "foundation/rights_log.h"
#include "foundation/schema_text.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace personal;
using namespace prsstore;

namespace {

const QString kCaption = QStringLiteral("人员信息管理");

using Pairs = std::vector<std::pair<const char*, const char*>>;

// Column order here is display order. The insurance columns are generated from InsureKinds, so a
// further kind brings its columns without a change here, provided the query delivers the matching
// fields.
std::vector<TGridColumn> gridColumns()
{
    using C = TGridColumn;
    std::vector<C> cols = {{QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                           {QStringLiteral("PrsID"), QStringLiteral("编号"), 70},
                           {QStringLiteral("PrsState"), QStringLiteral("员工状态"), 60, C::Auto, -1, false},
                           {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                           {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                           {QStringLiteral("PrsType"), QStringLiteral("人员类型"), 70}};
    // The kind is a suffix in the first field, an infix in the second and a prefix in the third: a
    // kind "X" gives boolX, PrsXCode and XBasic.
    for (const QString& kind : InsureKinds()) {
        const QString name = GetInsureName(kind);
        cols.push_back({QStringLiteral("bool") + kind, name, 50, C::Check});
        cols.push_back({QStringLiteral("Prs%1Code").arg(kind), name + QStringLiteral("编号"), 90});
        cols.push_back({kind + QStringLiteral("Basic"), name + QStringLiteral("基数"), 80, C::Money});
    }
    cols.push_back({QStringLiteral("ContractBoolCheck"), QStringLiteral("是否鉴证"), 60, C::Check});
    cols.push_back({QStringLiteral("MediBookState"), QStringLiteral("医疗保险本状态"), 90});
    cols.push_back({QStringLiteral("AgedBookState"), QStringLiteral("养老保险本状态"), 90});
    const Pairs hidden = {{"UnitName", "派遣单位"},        {"SubUnitName", "二级单位"}, {"DeptName", "所在部门"},
                          {"Duty", "职务"},                {"ContractStopDate", "解除合同时间"},
                          {"SendDate", "派遣时间"},        {"ContractType", "合同类型"},
                          {"ContractBeginDate", "合同开始"}, {"ContractEndDate", "合同结束"}};
    // Field names are plain ASCII and fit QLatin1String; the captions hold Chinese text and need
    // fromUtf8, or they would come out garbled.
    for (const auto& [f, c] : hidden)
        cols.push_back({QLatin1String(f), QString::fromUtf8(c), 80, C::Auto, -1, false});
    const Pairs rest = {
        {"BankName", "开户行"},       {"BankAccount", "银行账号"},   {"Nation", "民族"},         {"PrsStatus", "个人身份"},
        {"Laborform", "用工形式"},    {"Birthday", "出生日期"},      {"ArchCode", "档案编号"},   {"ArchNeed", "档案状态"},
        {"ArchType", "档案性质"},     {"HKKind", "户籍性质"},        {"HKAddress", "户口所在地"}, {"boolMarry", "婚姻状况"},
        {"boolChild", "生育情况"},    {"JYSYZH", "就业失业证编号"},  {"LDSCH", "劳动手册编号"},  {"WorkStation", "工作岗位"},
        {"WorkDate", "参加工作时间"}, {"PolityVisage", "政治面貌"},  {"HighestEdu", "学历"},     {"GraduteDate", "毕业时间"},
        {"GraduteSchool", "毕业院校"}, {"SpecName", "所学专业"},     {"HomeAddress", "家庭住址"}, {"HomePhone", "家庭联系电话"},
        {"UnitPrsID", "单位为一编码"}, {"Native", "籍贯"},            {"Mobile", "移动电话"},     {"Remark", "备注"},
        {"ChildRegDate", "生育备案时间"}, {"ChildDate", "生育时间"}, {"ByTime", "录入时间"},     {"ByOprName", "录入人"}};
    for (const auto& [f, c] : rest)
        cols.push_back({QLatin1String(f), QString::fromUtf8(c), 80});
    return cols;
}


}  // namespace

// The widgets are not built here but in FormCreate, which has to run before the window is shown.
TfrmPersonal::TfrmPersonal(QWidget* parent) : TfrmListForm(parent) {}

// The order matters: Describe comes before the toolbar lookups, the tabs exist before they are
// hidden by index, and the signals are connected last, when the widgets that showDetails touches
// are in place.
void TfrmPersonal::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = kCaption;
    d.table = QStringLiteral("E_UnitPerson");
    // Only the statement text goes into the description; FormShow sets it again together with its
    // parameters and opens it, which is why openOnShow is off.
    d.sql = PersonalListSql().sql;
    d.columns = gridColumns();
    d.summaries = {{QString(), TGridSummary::Count}};
    d.openOnShow = false;
    d.hide = {QStringLiteral("bbCopy")};
    d.actions = {{QStringLiteral("bbFZ"), QStringLiteral("收费"), [this] { bbFZClick(); }},
                 {QStringLiteral("bbUpdateArch"), QStringLiteral("更新档案"), [this] { bbUpdateArchClick(); }}};
    Describe(d);
    SetCaption(kCaption);
    // The button is found by the name given in d.actions, so the two spellings must agree.
    bbFZ = ToolItem(QStringLiteral("bbFZ"));
    bbUpdateArch = ToolItem(QStringLiteral("bbUpdateArch"));
    bbUpdateArch->setVisible(false);
    bbFZ->setVisible(HasAdminFlag());

    // search panel "目标查找"
    auto* find = NewNamed<QWidget>(QStringLiteral("pnlSearch"), Panel1);
    auto* form = new QFormLayout(find);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), find);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), find);
    edtInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtInsureCode"), find);
    cmbArchNeed = NewNamed<QComboBox>(QStringLiteral("cmbArchNeed"), find);
    // The blank first item is the one btnClearClick returns to.
    cmbArchNeed->addItems({QString(), QStringLiteral("需新建"), QStringLiteral("需调转"), QStringLiteral("已新建"),
                           QStringLiteral("已调转"), QStringLiteral("已转出")});
    cmbPrsState = NewNamed<QComboBox>(QStringLiteral("cmbPrsState"), find);
    // This combo has no blank item and is never shown, so a search sends its first entry,
    // PrsStateOnJob, unless code selects another.
    cmbPrsState->addItems({PrsStateOnJob, PrsStateLeave});
    cmbPrsState->hide();
    cmbState = NewNamed<QComboBox>(QStringLiteral("cmbState"), find);
    // Hidden as well, but with a blank first item, so it starts without a state.
    cmbState->addItems({QString(), PrsStateOnJob, PrsStateLeave});
    cmbState->hide();
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), find);
    // The table name is set first because LoadQueryFields needs to know whose fields to offer.
    FrameSingleSearch1->FTableName = QStringLiteral("e_Unitperson");
    FrameSingleSearch1->LoadQueryFields();
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("搜索"), find);
    btnClear = NewNamed<QPushButton>(QStringLiteral("btnClear"), QStringLiteral("清空"), find);
    form->addRow(QStringLiteral("姓名："), edtPrsName);
    form->addRow(QStringLiteral("身份证号："), edtPrsCode);
    form->addRow(QStringLiteral("保险编号："), edtInsureCode);
    form->addRow(QStringLiteral("档案状态："), cmbArchNeed);
    form->addRow(FrameSingleSearch1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnClear);
    form->addRow(buttons);
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    // Enter in one of the text boxes runs the same search as the button.
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtInsureCode})
        connect(e, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });

    // detail tabs of the current client
    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), Panel1);
    // the fields side by side, three to a row, so that a page fits under the list
    auto page = [&](const QString& caption, const Pairs& fields) {
        auto* w = new QWidget(cxPageControl1);
        auto* f = new QFormLayout(w);
        auto* across = new QGridLayout;
        constexpr int kAcross = 3;
        int i = 0;
        for (const auto& [field, label] : fields) {
            // The object name is "dtl" plus the field name, such as dtlPrsName, which keeps these
            // views apart from search boxes such as edtPrsName.
            auto* e = NewNamed<QLineEdit>(QStringLiteral("dtl") + QLatin1String(field), w);
            e->setReadOnly(true);
            // Label and editor take two grid columns per field. The fifth field has i = 4, so it
            // lands in row 1 with its label in column 2 and its editor in column 3.
            across->addWidget(new QLabel(QString::fromUtf8(label), w), i / kAcross, 2 * (i % kAcross));
            across->addWidget(e, i / kAcross, 2 * (i % kAcross) + 1);
            // Registering the pair is what makes showDetails fill the editor; a view left out of
            // m_views would stay blank.
            m_views.emplace_back(QLatin1String(field), e);
            ++i;
        }
        // Columns 1, 3 and 5 hold the editors and share the spare width, while the labels keep
        // their natural size.
        for (int c = 0; c < kAcross; ++c)
            across->setColumnStretch(2 * c + 1, 1);
        f->addRow(across);
        cxPageControl1->addTab(w, caption);
        // The form layout is returned so that a caller can append rows below the fields, as the
        // photo and the material tree do; its parentWidget is the page itself.
        return f;
    };
    page(QStringLiteral("基本信息"),
         {{"PrsName", "姓名"}, {"Birthday", "出生日期"}, {"Native", "籍贯"}, {"HKKind", "户籍性质"},
          {"GraduteDate", "毕业时间"}, {"Nation", "民族"}, {"PrsStatus", "个人身份"}, {"HKAddress", "户口所在地"},
          {"GraduteSchool", "毕业院校"}, {"PrsCode", "身份证号"}, {"boolMarry", "婚姻状况"}, {"Sex", "性别"},
          {"HighestEdu", "学历"}, {"PolityVisage", "政治面貌"}, {"SpecName", "所学专业"}});
    page(QStringLiteral("工作信息"),
         {{"UnitName", "派遣单位"}, {"ContractBeginDate", "合同开始"}, {"ContractEndDate", "合同结束"},
          {"ContractStopDate", "解除合同时间"}, {"DeptName", "所在部门"}, {"Duty", "职务"}, {"WorkStation", "工作岗位"},
          {"UnitPrsID", "单位为一编码"}, {"SendDate", "派遣时间"}, {"Laborform", "用工形式"}, {"ContractType", "合同类型"},
          {"WorkDate", "参加工作时间"}, {"WorkAge", "工龄"}, {"PrsState", "员工状态"}, {"SubUnitName", "二级单位"},
          {"ChildRegDate", "生育备案时间"}, {"ChildDate", "生育时间"}, {"PrsType", "人员类型"}});
    // The index count() - 1 means the page added last, so this line has to follow directly after
    // that page. Its editors stay in m_views and are still filled.
    cxPageControl1->setTabVisible(cxPageControl1->count() - 1, false);   // 工作信息 stays hidden
    QFormLayout* other = page(QStringLiteral("辅助信息"),
                              {{"Address", "通讯地址"}, {"WorkPhone", "办公电话"}, {"Mobile", "移动电话"},
                               {"Post", "邮政编码"}, {"HomePhone", "家庭电话"}, {"HomeAddress", "家庭住址"},
                               {"Email", "Email"}, {"BankAccount", "银行账号"}, {"BankName", "开户行"},
                               {"AccountName", "户名"}, {"Remark", "备注"}});
    m_photo = new TPersonPhoto(cxPageControl1, other->parentWidget(), this);
    other->addRow(QStringLiteral("照片"), m_photo->Label());
    {
        // This page is laid out by hand because each kind takes one row with a check box and five
        // editors, which the page helper cannot produce.
        auto* w = new QWidget(cxPageControl1);
        auto* f = new QFormLayout(w);
        for (const QString& kind : InsureKinds()) {
            auto* row = new QHBoxLayout;
            // The box is not in m_views, as it takes a tick and not a text; showDetails finds it
            // by the name "dtlbool" plus the kind.
            auto* flag = NewNamed<QCheckBox>(QStringLiteral("dtlbool") + kind, GetInsureName(kind), w);
            flag->setEnabled(false);
            row->addWidget(flag);
            // For a kind "X" the fields are PrsXCode, inXDate, PrsXState, PrsXRemark and XSubType,
            // and each must exist under that name in the list query to show a value.
            for (const QString& field : {QStringLiteral("Prs%1Code").arg(kind), QStringLiteral("in%1Date").arg(kind),
                                         QStringLiteral("Prs%1State").arg(kind), QStringLiteral("Prs%1Remark").arg(kind),
                                         kind + QStringLiteral("SubType")}) {
                auto* e = NewNamed<QLineEdit>(QStringLiteral("dtl") + field, w);
                e->setReadOnly(true);
                row->addWidget(e);
                m_views.emplace_back(field, e);
            }
            f->addRow(row);
        }
        cxPageControl1->addTab(w, QStringLiteral("保险信息"));
    }
    QFormLayout* arch = page(QStringLiteral("档案信息"),
                             {{"JYSYZH", "就业失业证编号"}, {"ArchType", "档案性质"}, {"LDSCH", "劳动手册编号"},
                              {"ArchCode", "档案编号"}, {"ArchNeed", "档案状态"}, {"archremark", "档案备注"},
                              {"ZRDate", "转入时间"}, {"XJDate", "新建时间"}});
    cxPopupEdit1 = NewNamed<QToolButton>(QStringLiteral("cxPopupEdit1"), arch->parentWidget());
    cxPopupEdit1->setText(QStringLiteral("档案信息"));
    tvArch = NewNamed<QTreeWidget>(QStringLiteral("tvArch"), arch->parentWidget());
    miArchDel = PrepareMaterialTree(tvArch, QStringLiteral("miArchDel"));
    arch->addRow(cxPopupEdit1);
    arch->addRow(tvArch);
    // The tree is filled on this click and not with every row change, so moving through the list
    // runs no material query.
    connect(cxPopupEdit1, &QToolButton::clicked, this, [this] { LoadArchMaterials(); });
    connect(miArchDel, &QAction::triggered, this, [this] { miArchDelClick(); });

    cxTabSheet4 = NewNamed<QWidget>(QStringLiteral("cxTabSheet4"), cxPageControl1);
    // The grid gets its columns here and no statement yet; showDetails supplies that for the
    // current person.
    cxGridContract = NewDetailGrid(QStringLiteral("cxGridContract"), cxTabSheet4, this,
                                   {{QStringLiteral("boolStop"), QStringLiteral("是否过期"), 60, TGridColumn::Check},
                                    {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
                                    {QStringLiteral("PrsID"), QStringLiteral("个人编号"), 70, TGridColumn::Auto, -1, false},
                                    {QStringLiteral("PrsName"), QStringLiteral("个人姓名"), 70, TGridColumn::Auto, -1, false},
                                    {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 150},
                                    {QStringLiteral("SendDate"), QStringLiteral("派遣时间"), 80},
                                    {QStringLiteral("ContractBeginDate"), QStringLiteral("合同起始"), 80},
                                    {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 80},
                                    {QStringLiteral("ContractStopDate"), QStringLiteral("终止合同时间"), 90},
                                    {QStringLiteral("DeptName"), QStringLiteral("服务部门"), 80},
                                    {QStringLiteral("Duty"), QStringLiteral("职务"), 70},
                                    {QStringLiteral("WorkStation"), QStringLiteral("工作岗位"), 70}});
    (new QVBoxLayout(cxTabSheet4))->addWidget(cxGridContract);
    cxPageControl1->addTab(cxTabSheet4, QStringLiteral("劳务合同"));
    // the insurance history of personal clients is not kept by this window
    cxTabSheet6 = NewNamed<QWidget>(QStringLiteral("cxTabSheet6"), cxPageControl1);
    auto* history = NewNamed<QTabWidget>(QStringLiteral("cxPageControl3"), cxTabSheet6);
    (new QVBoxLayout(cxTabSheet6))->addWidget(history);
    history->addTab(new QWidget(history), QStringLiteral("社会保险"));
    history->addTab(new QWidget(history), QStringLiteral("医疗保险"));
    cxPageControl1->addTab(cxTabSheet6, QStringLiteral("保险历史"));
    AddHiddenTab(cxPageControl1, QStringLiteral("cxTabSheetAccount"), QStringLiteral("往来帐"));

    cxTabSheetService = NewNamed<QWidget>(QStringLiteral("cxTabSheetService"), cxPageControl1);
    auto* serviceLayout = new QVBoxLayout(cxTabSheetService);
    tbServicePnl = NewNamed<QToolBar>(QStringLiteral("tbServicePnl"), cxTabSheetService);
    tbServiceSave = tbServicePnl->addAction(QStringLiteral("修改保存"), this, [this] { tbServiceSaveClick(); });
    tbServiceSave->setObjectName(QStringLiteral("tbServiceSave"));
    tbStop = tbServicePnl->addAction(QStringLiteral("终止"), this, [this] { tbStopClick(); });
    tbStop->setObjectName(QStringLiteral("tbStop"));
    tbServiceDel = tbServicePnl->addAction(QStringLiteral("删除"), this, [this] { tbServiceDelClick(); });
    tbServiceDel->setObjectName(QStringLiteral("tbServiceDel"));
    // Hidden at creation, though its handler stays connected and works as soon as the action is
    // made visible.
    tbServiceDel->setVisible(false);
    std::vector<TGridColumn> services = {{QStringLiteral("ServiceID"), QStringLiteral("类型编号"), 70},
                                         {QStringLiteral("ServiceName"), QStringLiteral("类型名称"), 100},
                                         {QStringLiteral("state"), QStringLiteral("状态"), 50},
                                         {QStringLiteral("Standard"), QStringLiteral("收费标准"), 70, TGridColumn::Money},
                                         {QStringLiteral("FirstMonth"), QStringLiteral("开始月份"), 70},
                                         {QStringLiteral("LastStartMonth"), QStringLiteral("最后缴费起"), 80},
                                         {QStringLiteral("LastEndMonth"), QStringLiteral("最后缴费止"), 80},
                                         {QStringLiteral("ByDate"), QStringLiteral("添加日期"), 80},
                                         {QStringLiteral("ByOprName"), QStringLiteral("添加人员"), 70},
                                         {QStringLiteral("invoicetype"), QStringLiteral("发票类型"), 70},
                                         {QStringLiteral("ServiceType"), QStringLiteral("所属分类"), 70}};
    cxGridService = NewDetailGrid(QStringLiteral("cxGridService"), cxTabSheetService, this, services);
    serviceLayout->addWidget(tbServicePnl);
    serviceLayout->addWidget(cxGridService);
    cxPageControl1->addTab(cxTabSheetService, QStringLiteral("服务项目"));
    // the dispatcher shows the contract and insurance-history tabs
    cxPageControl1->setTabVisible(cxPageControl1->indexOf(cxTabSheet4), false);
    cxPageControl1->setTabVisible(cxPageControl1->indexOf(cxTabSheet6), false);

    // the list above the details, the search panel beside them
    auto* panelLayout = static_cast<QVBoxLayout*>(Panel1->layout());
    auto* split = new QSplitter(Qt::Vertical, Panel1);
    // The grid must still be in the layout for its place to be handed to the splitter. It is moved
    // into the splitter afterwards, which also makes the splitter its parent.
    panelLayout->replaceWidget(cxGrid, split);
    split->addWidget(cxGrid);
    auto* below = new QSplitter(Qt::Horizontal, split);
    below->addWidget(cxPageControl1);
    below->addWidget(find);
    split->addWidget(below);
    // The list has the only stretch factor above zero, so extra height goes to it and the details
    // keep theirs.
    split->setStretchFactor(0, 1);

    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showDetails(); });
    // With this window as the receiver, Qt drops the connection when the window is destroyed, so
    // the shared notifier, which outlives it, does not call into a deleted list.
    connect(&TPersonalNotifier::Instance(), &TPersonalNotifier::personalSaved, this, [this] { RefreshKeepingRow(); });
}

// Rights are applied again at each show, after the base class has done its part, and the query
// starts from the plain list without the conditions of an earlier search. The last call fills the
// details even if opening the query reported no row change.
void TfrmPersonal::FormShow()
{
    TfrmListForm::FormShow();
    bbDel->setVisible(HasAdminFlag());
    bbFZ->setVisible(HasAdminFlag());
    const SqlFragment q = PersonalListSql();
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentIndex(0);
    showDetails();
}

// A closed query gives -1. Callers treat a negative row as no client, and they must test for it
// before reading a value from the dataset.
int TfrmPersonal::currentRow() const
{
    if (!ADOQuery->Active())
        return -1;
    return CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
}

// With no current row every text becomes empty, the boxes are unticked and both grids are closed,
// so nothing of the previous client remains in view.
void TfrmPersonal::showDetails()
{
    const int row = currentRow();
    auto text = [&](const QString& field) { return row < 0 ? QString() : VariantToText(ADOQuery->Value(row, field)); };
    for (const auto& [field, edit] : m_views)
        edit->setText(text(field));
    // Only the text "1" ticks the box; null, "0" and any other text leave it empty. A kind without
    // a box is passed over.
    for (const QString& kind : InsureKinds())
        if (auto* flag = findChild<QCheckBox*>(QStringLiteral("dtlbool") + kind))
            flag->setChecked(text(QStringLiteral("bool") + kind) == QLatin1String("1"));
    // The photo is found by the record's ID, whereas contracts, services and materials go by
    // PrsID; the two keys are not interchangeable.
    m_photo->SetPerson(row < 0 ? QVariant() : ADOQuery->Value(row, QStringLiteral("ID")));
    // Emptied at once, because the materials are not reloaded here and those of the previous
    // client would otherwise stand under the new one.
    tvArch->clear();
    const QString prsId = text(QStringLiteral("PrsID"));
    auto reopen = [&](TDataGrid* grid, const SqlFragment& q) {
        // The grids are closed instead of queried with an empty person number.
        if (row < 0) {
            grid->DataSet()->Close();
            return;
        }
        grid->DataSet()->SetSQL(q.sql, q.params);
        grid->DataSet()->Open();
    };
    // The person number is bound as a parameter and not joined into the text; the latest contract
    // start comes first.
    reopen(cxGridContract,
           {QStringLiteral("select * from E_PrsContract where PrsID=? order by ContractBeginDate desc"), {prsId}});
    reopen(cxGridService, PersonalServicesSql(prsId));
}

// Runs after each save reported by the notifier, also while the entry dialog is still open for
// further clients. A list that was never opened is left alone.
void TfrmPersonal::RefreshKeepingRow()
{
    if (!ADOQuery->Active())
        return;
    // Read before Requery, which may move the current row. What is kept is the position in the
    // list, not the identity of the client.
    const int row = cxGrid->CurrentRow();
    ADOQuery->Requery();
    // EnsureRow tells whether the position still exists in the new result; if it does not, the
    // grid stays where the requery left it.
    if (row >= 0 && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
    // Called directly because selecting the same row number need not report a change, although the
    // values in the row may be new.
    showDetails();
    m_photo->Reload();   // a saved client may bring a new photo
}

// Loads for the row that currentRow yields, the same one the other details show, and clears the
// tree when there is none.
void TfrmPersonal::LoadArchMaterials()
{
    const int row = currentRow();
    if (row < 0)
        tvArch->clear();
    else
        LoadPrsArchMaterials(tvArch, ADOQuery->Value(row, QStringLiteral("PrsID")).toString(), TMaterialTicks::Marks);
}

void TfrmPersonal::miArchDelClick()
{
    // Both an entry to act on and the administrator flag are required here, so the rule holds
    // however the action was triggered.
    QTreeWidgetItem* item = tvArch->currentItem();
    if (!item || !HasAdminFlag())
        return;
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Column 10 of the tree entry is read as the ID of the material row, so this depends on the
    // column layout that LoadPrsArchMaterials fills.
    ExecSQLCmd(QStringLiteral("delete from B_PrsArch where ID=?"), {item->text(10).toLongLong()});
    // The tree is read again from the database, so it shows what is stored after the delete and
    // not an assumed result.
    LoadArchMaterials();
}

// Gathers the panel into a TPersonalFinder and leaves the statement to PersonalSearchSql. The new
// statement replaces the one in ADOQuery, so a later RefreshKeepingRow repeats this search and not
// the full list.
void TfrmPersonal::btnSearchClick()
{
    TPersonalFinder f;
    f.prsState = cmbPrsState->currentText();
    f.prsName = edtPrsName->text();
    f.prsCode = edtPrsCode->text();
    f.insureCode = edtInsureCode->text();
    f.state = cmbState->currentText();
    f.archNeed = cmbArchNeed->currentText();
    SqlFragment custom;
    // If the frame cannot deliver its condition, the search ends here and the previous result
    // stays on screen.
    if (!FrameSingleSearch1->GetConditionClause(custom))
        return;
    // The clause "1=1" means that the frame sets no condition, so f.custom keeps its default and
    // no idle term is passed on.
    if (custom.sql.trimmed() != QLatin1String("1=1"))
        f.custom = custom;
    const SqlFragment q = PersonalSearchSql(f);
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    showDetails();
}

// Resets the conditions without searching, so the list keeps its last result until the next
// search. cmbPrsState is not touched and goes on supplying its value.
void TfrmPersonal::btnClearClick()
{
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtInsureCode})
        e->clear();
    cmbState->setCurrentIndex(0);
    cmbArchNeed->setCurrentIndex(0);
    FrameSingleSearch1->Clear();
}

// The result of the dialog is not needed: a save reaches this list through the notifier, even
// several times when the clerk adds clients in a row. The mode must be set before the dialog runs.
void TfrmPersonal::bbAddClick()
{
    auto* dlg = NewForm<TfrmPersonalAdd>(this);
    dlg->SetCaption(QStringLiteral("人员信息添加"));
    dlg->SetAdding();
    ExecDialog(dlg);
    delete dlg;
}

void TfrmPersonal::bbEditClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Order counts here: the ID goes into edtID first, because LoadPersonalRecord reads it from
    // there to find the client and the services.
    auto* dlg = NewForm<TfrmPersonalAdd>(this);
    dlg->SetCaption(QStringLiteral("人员信息修改"));
    dlg->edtID->setText(VariantToText(ADOQuery->Value(row, QStringLiteral("ID"))));
    dlg->LoadPersonalRecord();
    ExecDialog(dlg);
    delete dlg;
}

// Deleting a client is for administrators, whatever the toolbar shows.
void TfrmPersonal::bbDelClick()
{
    if (!HasAdminFlag()) {
        MsgBox(QStringLiteral("您没有此项的操作权限！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    TfrmListForm::bbDelClick();
    // The base delete works on the list, so the details are filled again for whichever row is
    // current afterwards, or emptied when none is left.
    showDetails();
}

void TfrmPersonal::bbFZClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    auto value = [&](const char* field) { return VariantToText(ADOQuery->Value(row, QString::fromLatin1(field))); };
    // the person charge dialog is the accounts wing's, opened through the registry
    ExecRegisteredDialog(QStringLiteral("TfrmPrsFeeReg"), this,
                         {{QStringLiteral("edtPrsID"), value("PrsID")},
                          {QStringLiteral("edtPrsName"), value("PrsName")},
                          {QStringLiteral("edtPrsName2"), value("PrsName")},
                          {QStringLiteral("edtPrsCode"), value("PrsCode")},
                          {QStringLiteral("edtBirthday"), value("Birthday")},
                          {QStringLiteral("edtSex"), value("Sex")},
                          {QStringLiteral("chkArchManage"), value("ArchManage")}},
                         QStringLiteral("个人收费登记窗口仍在建设中。"));
}

void TfrmPersonal::tbServiceSaveClick()
{
    // SaveEdits is called only when the grid holds typed changes. If it fails, the method returns
    // before the success message and leaves the reporting to the grid.
    if (cxGridService->HasHeldEdits() && !cxGridService->SaveEdits())
        return;
    MsgBox(QStringLiteral("保存成功！"), kHint, MB_OK | MB_ICONINFORMATION);
}

void TfrmPersonal::tbStopClick()
{
    TQueryDataSet* ds = cxGridService->DataSet();
    // Falls back through CurrentOrFirst when no row is selected, whereas tbServiceDelClick insists
    // on the grid's own current row.
    const int row = ds->Active() ? CurrentOrFirst(cxGridService->CurrentRow(), ds->rowCount()) : -1;
    if (row < 0)
        return;
    // The state already loaded answers the common case without a question or a database call.
    if (VariantToText(ds->Value(row, QStringLiteral("state"))) == kServiceStopped) {
        MsgBox(kServiceAlreadyStopped, kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要终止此服务吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    // The service may have been stopped elsewhere since the grid was loaded, so the result is
    // checked again for AlreadyStopped even though the loaded state said otherwise.
    const TServiceStop result = StopPersonalService(ds->Value(row, QStringLiteral("ID")).toLongLong(), &error);
    if (result == TServiceStop::AlreadyStopped)
        MsgBox(kServiceAlreadyStopped, kWarn, MB_OK | MB_ICONEXCLAMATION);
    // The grid is read again after the attempt, so the state column shows what is stored; the row
    // number is then selected anew.
    ds->Requery();
    cxGridService->SetCurrentRow(row);
}

void TfrmPersonal::tbServiceDelClick()
{
    TQueryDataSet* ds = cxGridService->DataSet();
    // There is no fallback to the first row: with nothing selected the method ends, so a delete
    // needs a deliberate choice.
    const int row = ds->Active() ? cxGridService->CurrentRow() : -1;
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要删除此服务吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString message;
    // On a refusal the reason comes back in message and the grid is still read again, since the
    // refusal may rest on data newer than the rows on screen.
    if (!DeletePersonalService(ds->Value(row, QStringLiteral("ID")).toLongLong(), &message)) {
        MsgBox(message, kWarn, MB_OK | MB_ICONEXCLAMATION);
        ds->Requery();
        return;
    }
    ds->Requery();
    MsgBox(QStringLiteral("删除成功！"), kHint, MB_OK | MB_ICONINFORMATION);
}
