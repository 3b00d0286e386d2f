/*
 * Builds and runs the entry form for one client unit: its general fields, its contact person, its
 * insurances and the services it has taken. A table of field descriptions drives the editors, and
 * the columns marked as not stored are translated by hand, on load in LoadUnitRecord and on save
 * in SaveFields. The services live in m_services, and tblUnitService is a view of it whose rows
 * match by index. Choosing, removing and editing a service change only that memory copy until
 * SaveFields hands it to SaveClientCompany with the unit's fields. Three hidden line edits carry
 * the loaded unit's ID, name and state from load to save.
 */
#include "clients/windows/unit_add.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "clients/logic/client_records.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace clientco;
using namespace records;

namespace {

using K = TEditorKind;

// The list is built on the first call and kept, so the returned reference stays valid for the life
// of the program.
const QStringList& serviceItems()
{
    static const QStringList items = {
        QStringLiteral("员工招聘"), QStringLiteral("档案管理"), QStringLiteral("合同管理"), QStringLiteral("党团关系"),
        QStringLiteral("员工培训"), QStringLiteral("薪酬发放"), QStringLiteral("工伤处理"), QStringLiteral("保险缴纳"),
        QStringLiteral("员工激励"), QStringLiteral("员工文化"), QStringLiteral("后勤管理"), QStringLiteral("工会组织"),
        QStringLiteral("劳动纠纷处理"), QStringLiteral("人力资源咨询")};
    return items;
}

// The position in this list is what gets stored in ManageType, not the text: index 2 is saved as
// "2". Reordering or inserting entries would change the meaning of saved records, and a new entry
// also needs the upper bound of 3 in LoadUnitRecord raised.
const QStringList kManageTypes = {QStringLiteral("每人固定数"), QStringLiteral("单位固定数"),
                                  QStringLiteral("每人工资百分比")};
// FixedType is stored by position as well, "0" for the first entry and "1" for the second, and
// LoadUnitRecord accepts only these two.
const QStringList kFixedTypes = {QStringLiteral("个人"), QStringLiteral("单位")};

// Describes the editors in list order. The picker button comes in as a parameter because its click
// handler needs the form, which this free function does not know. The combo contents from the
// lookups are fetched during this call, so they are as fresh as the moment the form was built.
std::vector<TFieldDesc> unitFields(TFieldButton deptPicker)
{
    const QStringList operators = TOperator::GetOperatorCodes();
    const QString basic = QString(), contact = QStringLiteral("联系人信息"), more = QStringLiteral("保险及备注");
    // Read-only text that the picker or LoadUnitRecord fills in. It is not stored because the
    // record keeps only Dept_ID, and the name is looked up from that ID when a unit is loaded.
    TFieldDesc deptName = {.column = "DeptName", .control = "edtDeptName", .caption = "所属部门", .readOnly = true,
                           .required = true, .message = "所属部门不能为空", .stored = false,
                           .button = std::move(deptPicker)};
    // The hidden partner of DeptName and the half that belongs to the record. Code that sets one
    // of the two must set the other, or the clerk sees one department while another is saved.
    const TFieldDesc deptId = {.column = "Dept_ID", .control = "edtDeptID", .caption = "部门编号", .hidden = true};
    // Not stored directly: the combo shows words while the record holds their position, so
    // SaveFields and LoadUnitRecord convert between the two.
    const TFieldDesc manageType = {.column = "ManageType", .control = "cmbManageType", .kind = K::Combo,
                                   .caption = "收费方式", .items = kManageTypes, .stored = false};
    const TFieldDesc fixedType = {.column = "FixedType", .control = "cmbFixedType", .kind = K::Combo,
                                  .caption = "大病险承担对象", .page = more, .items = kFixedTypes, .stored = false};
    // Edited as free text but saved as a whole number, which is why SaveFields parses it and can
    // refuse it.
    const TFieldDesc wageDate = {.column = "WageDate", .control = "edtWageDate", .caption = "工资发放(号)",
                                 .page = more, .stored = false};
    std::vector<TFieldDesc> f = {
        {.column = "UnitName", .control = "edtUnitName", .caption = "单位名称", .required = true,
         .message = "单位名称不能为空"},
        {.column = "ShortName", .control = "edtShortName", .caption = "单位简称"},
        {.column = "UnitSource", .control = "edtUnitSource", .kind = K::DictCombo, .caption = "所属分组",
         .items = {QStringLiteral("单位所属")}},
        {.column = "CustomType", .control = "cmbCustomType", .kind = K::Combo, .caption = "客户类型",
         .items = {CustomTypeDispatch, CustomTypeAgency}, .required = true, .message = "客户类型不能为空"},
        {.column = "ServiceItem", .control = "cmbServiceItem", .kind = K::CheckList, .caption = "服务项目",
         .items = serviceItems()},
        {.column = "VocaType", .control = "cmbVocaType", .kind = K::DictCombo, .caption = "行业类别",
         .items = {QStringLiteral("行业类别")}},
        {.column = "Address", .control = "edtAddr", .caption = "单位地址"},
        {.column = "Http", .control = "edtHttp", .caption = "单位网址"},
        {.column = "Post", .control = "edtPost", .caption = "邮政编码"},
        {.column = "Phone", .control = "edtPhone", .caption = "联系电话"},
        {.column = "ComeMarket", .control = "edtComeMarket", .caption = "单位账号"},
        {.column = "RegFund", .control = "edtRegFund", .caption = "开户行"},
        {.column = "CorpSize", .control = "cmbCorpSize", .kind = K::DictCombo, .caption = "企业规模",
         .items = {QStringLiteral("企业规模")}},
        {.column = "MarketPlace", .control = "cmbMarketPlace", .kind = K::DictCombo, .caption = "市场地位",
         .items = {QStringLiteral("市场地位")}},
        {.column = "ChargeBy", .control = "cmbChargeBy", .kind = K::Combo, .caption = "人力专员", .items = operators,
         .required = true, .message = "人力专员不能为空"},
        {.column = "LegalPrsName", .control = "edtLegalPrsName", .caption = "法人代表"},
        deptName,
        deptId,
        {.column = "ManageFee", .control = "edtManageFee", .kind = K::Money, .caption = "服务费"},
        {.column = "TieShui", .control = "edtTieShui", .kind = K::Number, .caption = "贴税 (%)"},
        manageType,
        {.column = "DeveLopPrs", .control = "edtDeveLopPrs", .caption = "开发人员"},
        {.column = "DeveLopDate", .control = "edtDeveLopDate", .kind = K::Date, .caption = "开发时间"},
        {.column = "DeveLopDept", .control = "edtDevelopDept", .kind = K::DictCombo, .caption = "开发部门",
         .items = {QStringLiteral("客户开发部门")}},
        {.column = "LinkPrsName", .control = "edtLinkPrsName", .caption = "姓名", .page = contact},
        {.column = "LinkPrsSex", .control = "cmbLinkPrsSex", .kind = K::Combo, .caption = "性别", .page = contact,
         .items = {QStringLiteral("男"), QStringLiteral("女")}},
        {.column = "LinkPrsCode", .control = "edtLinkPrsCode", .caption = "身份证号", .page = contact},
        {.column = "LinkPrsBirth", .control = "edtLinkPrsBirth", .kind = K::Date, .caption = "出生日期",
         .page = contact},
        {.column = "LinkPrsDept", .control = "edtLinkPrsDept", .caption = "所属部门", .page = contact},
        {.column = "LinkPrsDuty", .control = "cmbLinkPrsDuty", .kind = K::DictCombo, .caption = "职务", .page = contact,
         .items = {QStringLiteral("职务")}},
        {.column = "LinkPrsPhone", .control = "edtLinkPrsPhone", .caption = "办公电话", .page = contact},
        {.column = "LinkPrsFax", .control = "edtLinkPrsFax", .caption = "传真", .page = contact},
        {.column = "LinkPrsHomePhone", .control = "edtLinkPrsHomePhone", .caption = "家庭电话", .page = contact},
        {.column = "LinkPrsHomeAddr", .control = "edtLinkPrsHomeAddr", .caption = "家庭住址", .page = contact},
        {.column = "LinkPrsMobile", .control = "edtLinkPrsMobile", .caption = "手机", .page = contact},
        {.column = "LinkPrsEmail", .control = "edtLinkPrsEmail", .caption = "Email", .page = contact},
        {.column = "LinkPrsFond", .control = "edtLinkPrsFond", .caption = "个人爱好", .page = contact},
        {.column = "LinkPrsAnimal", .control = "cmbLinkPrsAnimal", .kind = K::DictCombo, .caption = "生肖",
         .page = contact, .items = {QStringLiteral("生肖")}},
        {.column = "LinkPrsEdu", .control = "cmbLinkPrsEdu", .kind = K::DictCombo, .caption = "教育背景",
         .page = contact, .items = {QStringLiteral("学历")}},
        {.column = "LinkPrsboolMarry", .control = "cmbLinkPrsboolMarry", .kind = K::DictCombo, .caption = "婚姻状况",
         .page = contact, .items = {QStringLiteral("婚姻状况")}}};
    // Each insurance kind adds six fields whose names are put together from its code. For a kind
    // spelled X the columns are boolX, UnitXCode, inXDate, UnitXState, XSubType and XChargeBy, so
    // the spelling from InsureKinds must match the column names of the table.
    for (const QString& kind : InsureKinds()) {
        const QString name = GetInsureName(kind);
        // A kind without a display name falls back to its code here, so the check box is not left
        // without a caption.
        f.push_back({.column = "bool" + kind, .control = "chkBool" + kind, .kind = K::Check,
                     .caption = name.isEmpty() ? kind : name, .page = more});
        f.push_back({.column = "Unit" + kind + "Code", .control = "edt" + kind + "Code", .kind = K::EditCombo,
                     .caption = name + "保险编号", .page = more, .items = GetUnitInsureCodes(kind, QString())});
        f.push_back({.column = "in" + kind + "Date", .control = "edtin" + kind + "Date", .kind = K::Date,
                     .caption = name + "参加时间", .page = more});
        f.push_back({.column = "Unit" + kind + "State", .control = "cmb" + kind + "State", .kind = K::EditCombo,
                     .caption = name + "保险状态", .page = more, .items = GetChangeTypes(kind, QString())});
        f.push_back({.column = kind + "SubType", .control = "cmb" + kind + "SubType", .kind = K::EditCombo,
                     .caption = name + "保险类型", .page = more, .items = GetInsureSubNames(kind)});
        // Hidden from the clerk, yet still described so that the column has an editor. The
        // constructor lists the same column names in FKeepOnContinue, so a change to the naming
        // has to be made in both places.
        f.push_back({.column = kind + "ChargeBy", .control = "cmb" + kind + "ChargeBy", .kind = K::EditCombo,
                     .caption = "保险专员", .page = more, .items = operators, .hidden = true});
    }
    // These follow the insurance fields, so they go in after the loop and not into the first list.
    f.insert(f.end(), {{.column = "Remark", .control = "edtRemark", .caption = "备注", .page = more},
                       {.column = "DateName1", .control = "edtDateName1", .caption = "节日名称1", .page = more},
                       {.column = "Date1", .control = "edtDate1", .kind = K::Date, .caption = "节日时间",
                        .page = more},
                       {.column = "DateName2", .control = "edtDateName2", .caption = "节日名称2", .page = more},
                       {.column = "Date2", .control = "edtDate2", .kind = K::Date, .caption = "节日时间",
                        .page = more}, wageDate,
                       {.column = "WageType", .control = "cmbWageType", .kind = K::Combo, .caption = "发放形式",
                        .page = more, .items = {QStringLiteral("上发"), QStringLiteral("下发")}},
                       {.column = "boolChargeWage", .control = "chkChargeWage", .kind = K::Check,
                        .caption = "代发工资否", .page = more},
                       {.column = "BillBegin", .control = "edtBillBegin", .kind = K::Money, .caption = "期初余额",
                        .page = more},
                       {.column = "CWCode", .control = "edtCWCode", .caption = "财务代码", .page = more},
                       {.column = "NSRCode", .control = "edtNSRCode", .caption = "纳税人号",
                        .page = more}, fixedType});
    return f;
}

QString textOf(const QVariant& v)
{
    return VariantToText(v);
}

}  // namespace

// The order matters: DescribeEntry creates the editors, and the later calls to Button, Editor and
// SetValue look them up by name. The services page is then added to the page control by hand, as
// it is a pair of tables and not a set of described fields.
TfrmUnitAdd::TfrmUnitAdd(QWidget* parent) : TfrmEntryForm(parent)
{
    setWindowTitle(QStringLiteral("单位信息录入"));
    // the department picker
    DescribeEntry(QStringLiteral("E_UnitInfo"),
                  unitFields({.control = QStringLiteral("btnDept"), .caption = QStringLiteral("选择部门…"),
                              .below = true,
                              .clicked = [this] {
                                  auto* picker = NewForm<TfrmSelectDept>(this);
                                  // A pick counts only if the dialog was accepted and gave both an
                                  // ID and a name. Otherwise both fields are emptied together, so
                                  // an ID never stays behind under a missing name.
                                  const bool ok = ExecDialog(picker) == QDialog::Accepted &&
                                                  !picker->edtDeptID->text().isEmpty() &&
                                                  !picker->edtDeptName->text().isEmpty();
                                  Fields()->SetValue(QStringLiteral("Dept_ID"), ok ? picker->edtDeptID->text() : QString());
                                  Fields()->SetValue(QStringLiteral("DeptName"),
                                                     ok ? picker->edtDeptName->text() : QString());
                                  delete picker;
                              }}),
                  {{.title = QStringLiteral("基本信息")}});
    btnDept = Fields()->Button(QStringLiteral("DeptName"));
    // These hold state, not input: the ID of the loaded unit, the name it had when loaded or last
    // saved, and its UnitIntState. The name is kept apart from edtUnitName so that
    // SaveClientCompany receives the former name even after the clerk has typed a new one.
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), this);
    edtOrginUnitName = NewNamed<QLineEdit>(QStringLiteral("edtOrginUnitName"), this);
    edtUnitIntState = NewNamed<QLineEdit>(QStringLiteral("edtUnitIntState"), this);
    for (QLineEdit* e : {edtUnitID, edtOrginUnitName, edtUnitIntState})
        e->hide();
    edtDeptID = Editor<QLineEdit>(QStringLiteral("edtDeptID"));
    // Starting values for a new unit. LoadUnitRecord later replaces the wage day with the one from
    // the record.
    Fields()->SetValue(QStringLiteral("ChargeBy"), OperatorInfo.OprCode);
    Fields()->SetValue(QStringLiteral("WageDate"), QStringLiteral("1"));
    FFirstField = QStringLiteral("UnitName");
    // The entries are column names, not control names, so the odd spelling of DeveLopDept has to
    // match the field description. WageDate is not among them because ClearEntry puts its default
    // back itself.
    FKeepOnContinue = {QStringLiteral("ServiceItem"), QStringLiteral("CorpSize"), QStringLiteral("ManageFee"),
                       QStringLiteral("ManageType"), QStringLiteral("TieShui"), QStringLiteral("FixedType"),
                       QStringLiteral("BillBegin"), QStringLiteral("DeveLopPrs"), QStringLiteral("DeveLopDate"),
                       QStringLiteral("DeveLopDept")};
    for (const QString& kind : InsureKinds())
        FKeepOnContinue.insert(kind + QStringLiteral("ChargeBy"));

    // the services
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("可供选择的服务项目"), page));
    ADOQueryService = NewNamed<TQueryDataSet>(QStringLiteral("ADOQueryService"), this);
    cxGridService = NewNamed<TDataGrid>(QStringLiteral("cxGridService"), page);
    cxGridService->SetDataSet(ADOQueryService);
    // The grid shows two columns, but the query below also fetches Standard, InvoiceType and
    // ServiceType, which btnSelectClick copies from the data set into the new row.
    cxGridService->SetColumns({{QStringLiteral("ServiceID"), QStringLiteral("类型编号"), 80},
                               {QStringLiteral("ServiceName"), QStringLiteral("类型名称"), 160}});
    layout->addWidget(cxGridService, 1);
    auto* buttons = new QHBoxLayout;
    btnSelect = NewNamed<QPushButton>(QStringLiteral("btnSelect"), QStringLiteral("选择"), page);
    btnRemove = NewNamed<QPushButton>(QStringLiteral("btnRemove"), QStringLiteral("撤销"), page);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnRemove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("当前单位已选择的服务项目"), page));
    tblUnitService = NewNamed<QTableWidget>(QStringLiteral("tblUnitService"), 0, 4, page);
    tblUnitService->setHorizontalHeaderLabels(
        {QStringLiteral("类型编号"), QStringLiteral("类型名称"), QStringLiteral("收费标准"), QStringLiteral("开始月份")});
    layout->addWidget(tblUnitService, 1);
    cxPageControl1->addTab(page, QStringLiteral("服务类型"));
    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    // Carries the clerk's edits from the table into m_services. Columns 0 and 1 identify the
    // service and are ignored, column 2 goes to standard and column 3 to firstMonth, both trimmed.
    // The row check keeps a signal for a row without a counterpart in m_services from indexing
    // past its end.
    connect(tblUnitService, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (row < 0 || row >= int(m_services.rows.size()) || column < 2)
            return;
        TUnitServiceRow& r = m_services.rows[size_t(row)];
        (column == 2 ? r.standard : r.firstMonth) = tblUnitService->item(row, column)->text().trimmed();
    });
    // Offers only services with BoolCycle '1' whose mode is one of the two bound texts. The number
    // of question marks must match the number of values.
    ADOQueryService->SetSQL(QStringLiteral("select ServiceID,ServiceName,Standard,InvoiceType,ServiceType from D_Service "
                                           "where ServiceMode in (?,?) and BoolCycle='1' order by ServiceID"),
                            {QStringLiteral("共享使用"), QStringLiteral("单位专用")});
    ADOQueryService->Open();
    cxPageControl1->setCurrentIndex(0);
}

// Locks the listed editors and the department button when the state is "2" and unlocks them for
// any other state, so it can be called again after a change. It reads the hidden edtUnitIntState,
// which must therefore be filled first.
void TfrmUnitAdd::ApplyIntState()
{
    const bool approved = edtUnitIntState->text() == QLatin1String("2");
    // These are control names, whose spelling can differ from the column: edtDevelopDept edits
    // DeveLopDept. A name without an editor is skipped without notice, so a misspelled one would
    // simply stay unlocked.
    for (const char* control : {"edtUnitName", "cmbChargeBy", "edtDeptName", "edtManageFee", "cmbManageType",
                                "edtTieShui", "edtDevelopDept", "edtDeveLopDate", "edtDeveLopPrs"}) {
        if (QWidget* w = Fields()->Editor(QLatin1String(control)))
            w->setEnabled(!approved);
    }
    btnDept->setEnabled(!approved);
}

// Fills the form from the record whose ID stands in edtID. If the query fails or finds no row, it
// returns before any field or service is changed.
void TfrmUnitAdd::LoadUnitRecord()
{
    m_adding = false;
    ShowContinue(false);
    if (!Editing())
        return;
    const qlonglong id = edtID->text().trimmed().toLongLong();
    QSqlQuery q(Connection());
    // The values are read by position further down, 0 for UnitID up to 6 for Dept_ID, so a column
    // added in the middle shifts every index after it.
    if (!OpenQuery(q, QStringLiteral("select UnitID,UnitName,UnitIntState,ManageType,FixedType,WageDate,Dept_ID "
                                     "from E_UnitInfo where ID=?"),
                   {id}) ||
        !q.next())
        return;
    // Loads the described fields first. The columns marked as not stored are then set one by one
    // from the query above.
    Fields()->LoadRecord(QStringLiteral("ID"), id);
    edtUnitID->setText(textOf(q.value(0)));
    edtOrginUnitName->setText(textOf(q.value(1)));
    edtUnitIntState->setText(textOf(q.value(2)));
    bool ok = false;
    // The stored text is the list position: "1" selects 单位固定数. A number outside 0 to 2, such as
    // "7", gives -1 and clears the selection, while text that is no number leaves the combo as it
    // was.
    const int manage = textOf(q.value(3)).toInt(&ok);
    if (ok)
        Editor<QComboBox>(QStringLiteral("cmbManageType"))->setCurrentIndex(manage >= 0 && manage < 3 ? manage : -1);
    const int fixed = textOf(q.value(4)).toInt(&ok);
    if (ok)
        Editor<QComboBox>(QStringLiteral("cmbFixedType"))->setCurrentIndex(fixed >= 0 && fixed < 2 ? fixed : -1);
    Fields()->SetValue(QStringLiteral("WageDate"), textOf(q.value(5)));
    Fields()->SetValue(QStringLiteral("DeptName"),
                       GetFieldValue(QStringLiteral("select dept_name from e_dept where dept_id=?"), {textOf(q.value(6))},
                                     QString()));
    openServices(edtUnitID->text());
}

// Replaces m_services with what the database holds for the unit. The reset also drops unsaved rows
// and the pending removedIds, so call it only when those are saved or meant to be discarded. If
// the query fails, the list stays empty.
void TfrmUnitAdd::openServices(const QString& unitId)
{
    m_services = {};
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select ID,ServiceID,ServiceName,Standard,FirstMonth,InvoiceType,ServiceType,state,"
                                    "ByDate,ByOprName from E_UnitService where UnitID=? order by ID"),
                  {unitId})) {
        while (q.next()) {
            TUnitServiceRow r;
            r.id = textOf(q.value(0));
            r.serviceId = textOf(q.value(1));
            r.serviceName = textOf(q.value(2));
            r.standard = textOf(q.value(3));
            r.firstMonth = textOf(q.value(4));
            r.invoiceType = textOf(q.value(5));
            r.serviceType = textOf(q.value(6));
            r.state = textOf(q.value(7));
            // Keeps the first ten characters, so a value that starts with a ten-character date
            // loses its time of day.
            r.byDate = textOf(q.value(8)).left(10);
            r.byOprName = textOf(q.value(9));
            m_services.rows.push_back(r);
        }
    }
    showServices();
}

// Redraws the whole table from m_services, which keeps table row i and rows[i] the same service.
// Call it after every change to the number or order of rows, because the edit handler and
// btnRemoveClick use the table row as an index.
void TfrmUnitAdd::showServices()
{
    // Filling a cell fires cellChanged. Without the blocker the handler would write the trimmed
    // text back into m_services in the middle of the redraw.
    const QSignalBlocker block(tblUnitService);
    tblUnitService->setRowCount(int(m_services.rows.size()));
    for (int i = 0; i < int(m_services.rows.size()); ++i) {
        const TUnitServiceRow& r = m_services.rows[size_t(i)];
        const QStringList cells = {r.serviceId, r.serviceName, r.standard, r.firstMonth};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The service's number and name come from the catalogue, so only the standard and the
            // first month can be typed over.
            if (c < 2)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tblUnitService->setItem(i, c, item);
        }
    }
}

// Sets both values through the table cells and leaves signals on, so the cellChanged handler
// stores them in m_services just as if they had been typed. The row must exist, since item()
// returns null for a cell that was never filled.
void TfrmUnitAdd::SetHeldService(int row, const QString& standard, const QString& firstMonth)
{
    tblUnitService->item(row, 2)->setText(standard);
    tblUnitService->item(row, 3)->setText(firstMonth);
}

void TfrmUnitAdd::btnSelectClick()
{
    const int row = cxGridService->CurrentRow();
    if (row < 0)
        return;
    const QString serviceId = textOf(ADOQueryService->Value(row, QStringLiteral("ServiceID")));
    // A unit holds each service once. The check compares service IDs over all current rows, loaded
    // and newly added alike, but not over removed ones, so a service taken off the list can be
    // chosen again.
    for (const TUnitServiceRow& r : m_services.rows)
        if (r.serviceId == serviceId) {
            MsgBox(QStringLiteral("已经存在此服务项目，不能重复添加！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
    // The id stays empty, which marks the row as not yet in the database. The first month is also
    // left empty for the clerk to enter in the table. The standard is a copy of the catalogue's
    // value and can be changed for this unit alone.
    TUnitServiceRow r;
    r.serviceId = serviceId;
    r.serviceName = textOf(ADOQueryService->Value(row, QStringLiteral("ServiceName")));
    r.standard = textOf(ADOQueryService->Value(row, QStringLiteral("Standard")));
    r.invoiceType = textOf(ADOQueryService->Value(row, QStringLiteral("InvoiceType")));
    r.serviceType = textOf(ADOQueryService->Value(row, QStringLiteral("ServiceType")));
    r.state = QStringLiteral("正常");
    r.byDate = GetServerDate();
    r.byOprName = OperatorInfo.OprName;
    m_services.rows.push_back(r);
    showServices();
}

void TfrmUnitAdd::btnRemoveClick()
{
    // With no current row the last one is taken. On an empty list that gives 0 - 1 = -1, and the
    // method returns before asking.
    const int row = tblUnitService->currentRow() >= 0 ? tblUnitService->currentRow() : int(m_services.rows.size()) - 1;
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Only a row that came from the database has an id to delete there. It must be noted before
    // the erase below, after which the index points at the next row or past the end. A row added
    // since the last load or save just disappears.
    if (!m_services.rows[size_t(row)].id.isEmpty())
        m_services.removedIds << m_services.rows[size_t(row)].id;
    m_services.rows.erase(m_services.rows.begin() + row);
    showServices();
    MsgBox(QStringLiteral("删除完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// The base class clears first, so the wage day has to be set again after it. Emptying the unit ID
// and the former name cuts the link to the previous unit, and openServices drops its service rows
// so that they are not saved under the next one.
void TfrmUnitAdd::ClearEntry()
{
    TfrmEntryForm::ClearEntry();
    Fields()->SetValue(QStringLiteral("WageDate"), QStringLiteral("1"));
    edtUnitID->clear();
    edtOrginUnitName->clear();
    openServices(QString());
}

// Completes the values from the editors with the columns that are not stored directly, then saves
// unit and services in one call. Returns false, after telling the clerk about bad input or the
// reported reason, and leaves the form as it is for another try.
bool TfrmUnitAdd::SaveFields(const TRecordValues& values, const QString& key)
{
    TUnitInfo info;
    ReadValues(info, values);
    const int manage = Editor<QComboBox>(QStringLiteral("cmbManageType"))->currentIndex();
    // No selection is saved as empty text, not as "-1". Otherwise the position is written as a
    // number, the form that LoadUnitRecord reads back.
    info.ManageType = manage < 0 ? QString() : QString::number(manage);
    const int fixed = Editor<QComboBox>(QStringLiteral("cmbFixedType"))->currentIndex();
    info.FixedType = fixed < 0 ? QString() : QString::number(fixed);
    const QString wageDay = Fields()->Value(QStringLiteral("WageDate")).toString().trimmed();
    // Starts as true because a blank wage day skips toInt and counts as day 1. "15" gives 15,
    // while "15th" fails to parse and ends the save before anything is written.
    bool ok = true;
    info.WageDate = wageDay.isEmpty() ? 1 : wageDay.toInt(&ok);
    if (!ok) {
        MsgBox(QStringLiteral("工资发放日不是整数：") + wageDay, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // A unit without a state is saved with "2", the value ApplyIntState treats as approved. A
    // state that was loaded is passed on unchanged.
    info.UnitIntState = edtUnitIntState->text().isEmpty() ? QStringLiteral("2") : edtUnitIntState->text();
    QString unitId, error, refused;
    if (!SaveClientCompany(info, key, edtOrginUnitName->text(), m_services, &unitId, &error, &refused)) {
        // a service chosen here was deleted meanwhile: the clerk removes it
        if (!refused.isEmpty())
            MsgBox(refused, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        else if (!error.isEmpty())
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return false;
    }
    // Brings the form in line with the saved record, so that a second save starts from the right
    // unit ID and former name. Reloading the services gives new rows their database IDs and
    // empties removedIds. Without it the next save would hand over the same additions and
    // deletions again.
    edtUnitID->setText(unitId);
    edtOrginUnitName->setText(info.UnitName);
    openServices(unitId);
    return true;
}
