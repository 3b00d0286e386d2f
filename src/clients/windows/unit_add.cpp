#include "clients/windows/unit_add.h"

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

TFieldDesc field(const QString& column, const QString& control, K kind, const QString& caption,
                 QStringList items = {}, const QString& page = {})
{
    TFieldDesc f{column, control, kind, caption, page};
    f.items = std::move(items);
    return f;
}

TFieldDesc required(TFieldDesc f, const QString& message)
{
    f.required = true;
    f.message = message;
    return f;
}

const QStringList& serviceItems()
{
    static const QStringList items = {
        QStringLiteral("员工招聘"), QStringLiteral("档案管理"), QStringLiteral("合同管理"), QStringLiteral("党团关系"),
        QStringLiteral("员工培训"), QStringLiteral("薪酬发放"), QStringLiteral("工伤处理"), QStringLiteral("保险缴纳"),
        QStringLiteral("员工激励"), QStringLiteral("员工文化"), QStringLiteral("后勤管理"), QStringLiteral("工会组织"),
        QStringLiteral("劳动纠纷处理"), QStringLiteral("人力资源咨询")};
    return items;
}

const QStringList kManageTypes = {QStringLiteral("每人固定数"), QStringLiteral("单位固定数"),
                                  QStringLiteral("每人工资百分比")};
const QStringList kFixedTypes = {QStringLiteral("个人"), QStringLiteral("单位")};

std::vector<TFieldDesc> unitFields(TFieldButton deptPicker)
{
    const QStringList operators = TOperator::GetOperatorCodes();
    const QString basic = QString(), contact = QStringLiteral("联系人信息"), more = QStringLiteral("保险及备注");
    TFieldDesc deptName = required(field("DeptName", "edtDeptName", K::Line, "所属部门"), "所属部门不能为空");
    deptName.stored = false;
    deptName.readOnly = true;
    deptName.button = std::move(deptPicker);
    TFieldDesc deptId = field("Dept_ID", "edtDeptID", K::Line, "部门编号");
    deptId.hidden = true;
    TFieldDesc manageType = field("ManageType", "cmbManageType", K::Combo, "收费方式", kManageTypes);
    manageType.stored = false;
    TFieldDesc fixedType = field("FixedType", "cmbFixedType", K::Combo, "大病险承担对象", kFixedTypes, more);
    fixedType.stored = false;
    TFieldDesc wageDate = field("WageDate", "edtWageDate", K::Line, "工资发放(号)", {}, more);
    wageDate.stored = false;
    std::vector<TFieldDesc> f = {
        required(field("UnitName", "edtUnitName", K::Line, "单位名称"), "单位名称不能为空"),
        field("ShortName", "edtShortName", K::Line, "单位简称"),
        field("UnitSource", "edtUnitSource", K::DictCombo, "所属分组", {QStringLiteral("单位所属")}),
        required(field("CustomType", "cmbCustomType", K::Combo, "客户类型", {CustomTypeDispatch, CustomTypeAgency}),
                 "客户类型不能为空"),
        field("ServiceItem", "cmbServiceItem", K::CheckList, "服务项目", serviceItems()),
        field("VocaType", "cmbVocaType", K::DictCombo, "行业类别", {QStringLiteral("行业类别")}),
        field("Address", "edtAddr", K::Line, "单位地址"),
        field("Http", "edtHttp", K::Line, "单位网址"),
        field("Post", "edtPost", K::Line, "邮政编码"),
        field("Phone", "edtPhone", K::Line, "联系电话"),
        field("ComeMarket", "edtComeMarket", K::Line, "单位账号"),
        field("RegFund", "edtRegFund", K::Line, "开户行"),
        field("CorpSize", "cmbCorpSize", K::DictCombo, "企业规模", {QStringLiteral("企业规模")}),
        field("MarketPlace", "cmbMarketPlace", K::DictCombo, "市场地位", {QStringLiteral("市场地位")}),
        required(field("ChargeBy", "cmbChargeBy", K::Combo, "人力专员", operators), "人力专员不能为空"),
        field("LegalPrsName", "edtLegalPrsName", K::Line, "法人代表"),
        deptName,
        deptId,
        field("ManageFee", "edtManageFee", K::Money, "服务费"),
        field("TieShui", "edtTieShui", K::Number, "贴税 (%)"),
        manageType,
        field("DeveLopPrs", "edtDeveLopPrs", K::Line, "开发人员"),
        field("DeveLopDate", "edtDeveLopDate", K::Date, "开发时间"),
        field("DeveLopDept", "edtDevelopDept", K::DictCombo, "开发部门", {QStringLiteral("客户开发部门")}),
        field("LinkPrsName", "edtLinkPrsName", K::Line, "姓名", {}, contact),
        field("LinkPrsSex", "cmbLinkPrsSex", K::Combo, "性别", {QStringLiteral("男"), QStringLiteral("女")}, contact),
        field("LinkPrsCode", "edtLinkPrsCode", K::Line, "身份证号", {}, contact),
        field("LinkPrsBirth", "edtLinkPrsBirth", K::Date, "出生日期", {}, contact),
        field("LinkPrsDept", "edtLinkPrsDept", K::Line, "所属部门", {}, contact),
        field("LinkPrsDuty", "cmbLinkPrsDuty", K::DictCombo, "职务", {QStringLiteral("职务")}, contact),
        field("LinkPrsPhone", "edtLinkPrsPhone", K::Line, "办公电话", {}, contact),
        field("LinkPrsFax", "edtLinkPrsFax", K::Line, "传真", {}, contact),
        field("LinkPrsHomePhone", "edtLinkPrsHomePhone", K::Line, "家庭电话", {}, contact),
        field("LinkPrsHomeAddr", "edtLinkPrsHomeAddr", K::Line, "家庭住址", {}, contact),
        field("LinkPrsMobile", "edtLinkPrsMobile", K::Line, "手机", {}, contact),
        field("LinkPrsEmail", "edtLinkPrsEmail", K::Line, "Email", {}, contact),
        field("LinkPrsFond", "edtLinkPrsFond", K::Line, "个人爱好", {}, contact),
        field("LinkPrsAnimal", "cmbLinkPrsAnimal", K::DictCombo, "生肖", {QStringLiteral("生肖")}, contact),
        field("LinkPrsEdu", "cmbLinkPrsEdu", K::DictCombo, "教育背景", {QStringLiteral("学历")}, contact),
        field("LinkPrsboolMarry", "cmbLinkPrsboolMarry", K::DictCombo, "婚姻状况", {QStringLiteral("婚姻状况")},
              contact)};
    for (const QString& kind : InsureKinds()) {
        const QString name = GetInsureName(kind);
        f.push_back(field("bool" + kind, "chkBool" + kind, K::Check, name.isEmpty() ? kind : name, {}, more));
        f.push_back(field("Unit" + kind + "Code", "edt" + kind + "Code", K::EditCombo, name + "保险编号",
                          GetUnitInsureCodes(kind, QString()), more));
        f.push_back(field("in" + kind + "Date", "edtin" + kind + "Date", K::Date, name + "参加时间", {}, more));
        f.push_back(field("Unit" + kind + "State", "cmb" + kind + "State", K::EditCombo, name + "保险状态",
                          GetChangeTypes(kind, QString()), more));
        f.push_back(field(kind + "SubType", "cmb" + kind + "SubType", K::EditCombo, name + "保险类型",
                          GetInsureSubNames(kind), more));
        TFieldDesc charge = field(kind + "ChargeBy", "cmb" + kind + "ChargeBy", K::EditCombo, "保险专员", operators, more);
        charge.hidden = true;
        f.push_back(charge);
    }
    for (TFieldDesc d : {field("Remark", "edtRemark", K::Line, "备注", {}, more),
                         field("DateName1", "edtDateName1", K::Line, "节日名称1", {}, more),
                         field("Date1", "edtDate1", K::Date, "节日时间", {}, more),
                         field("DateName2", "edtDateName2", K::Line, "节日名称2", {}, more),
                         field("Date2", "edtDate2", K::Date, "节日时间", {}, more), wageDate,
                         field("WageType", "cmbWageType", K::Combo, "发放形式",
                               {QStringLiteral("上发"), QStringLiteral("下发")}, more),
                         field("boolChargeWage", "chkChargeWage", K::Check, "代发工资否", {}, more),
                         field("BillBegin", "edtBillBegin", K::Money, "期初余额", {}, more),
                         field("CWCode", "edtCWCode", K::Line, "财务代码", {}, more),
                         field("NSRCode", "edtNSRCode", K::Line, "纳税人号", {}, more), fixedType})
        f.push_back(d);
    return f;
}

QString textOf(const QVariant& v)
{
    return VariantToText(v);
}

}  // namespace

TfrmUnitAdd::TfrmUnitAdd(QWidget* parent) : TfrmEntryForm(parent)
{
    setWindowTitle(QStringLiteral("单位信息录入"));
    // the department picker
    DescribeEntry(QStringLiteral("E_UnitInfo"),
                  unitFields({.control = QStringLiteral("btnDept"), .caption = QStringLiteral("选择部门…"), .below = true,
                              .clicked = [this] {
                                  auto* picker = NewForm<TfrmSelectDept>(this);
                                  const bool ok = picker->exec() == QDialog::Accepted &&
                                                  !picker->edtDeptID->text().isEmpty() &&
                                                  !picker->edtDeptName->text().isEmpty();
                                  Fields()->SetValue(QStringLiteral("Dept_ID"), ok ? picker->edtDeptID->text() : QString());
                                  Fields()->SetValue(QStringLiteral("DeptName"),
                                                     ok ? picker->edtDeptName->text() : QString());
                                  delete picker;
                              }}));
    btnDept = Fields()->Button(QStringLiteral("DeptName"));
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), this);
    edtOrginUnitName = NewNamed<QLineEdit>(QStringLiteral("edtOrginUnitName"), this);
    edtUnitIntState = NewNamed<QLineEdit>(QStringLiteral("edtUnitIntState"), this);
    for (QLineEdit* e : {edtUnitID, edtOrginUnitName, edtUnitIntState})
        e->hide();
    edtDeptID = Editor<QLineEdit>(QStringLiteral("edtDeptID"));
    Fields()->SetValue(QStringLiteral("ChargeBy"), OperatorInfo.OprCode);
    Fields()->SetValue(QStringLiteral("WageDate"), QStringLiteral("1"));
    FFirstField = QStringLiteral("UnitName");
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
    connect(tblUnitService, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (row < 0 || row >= int(m_services.rows.size()) || column < 2)
            return;
        TUnitServiceRow& r = m_services.rows[size_t(row)];
        (column == 2 ? r.standard : r.firstMonth) = tblUnitService->item(row, column)->text().trimmed();
    });
    ADOQueryService->SetSQL(QStringLiteral("select ServiceID,ServiceName,Standard,InvoiceType,ServiceType from D_Service "
                                           "where ServiceMode in (?,?) and BoolCycle='1' order by ServiceID"),
                            {QStringLiteral("共享使用"), QStringLiteral("单位专用")});
    ADOQueryService->Open();
    cxPageControl1->setCurrentIndex(0);
}

void TfrmUnitAdd::ApplyIntState()
{
    const bool approved = edtUnitIntState->text() == QLatin1String("2");
    for (const char* control : {"edtUnitName", "cmbChargeBy", "edtDeptName", "edtManageFee", "cmbManageType",
                                "edtTieShui", "edtDevelopDept", "edtDeveLopDate", "edtDeveLopPrs"}) {
        if (QWidget* w = Fields()->Editor(QLatin1String(control)))
            w->setEnabled(!approved);
    }
    btnDept->setEnabled(!approved);
}

void TfrmUnitAdd::LoadUnitRecord()
{
    m_adding = false;
    chkContinue->setVisible(false);
    if (!Editing())
        return;
    const qlonglong id = edtID->text().trimmed().toLongLong();
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select UnitID,UnitName,UnitIntState,ManageType,FixedType,WageDate,Dept_ID "
                                     "from E_UnitInfo where ID=?"),
                   {id}) ||
        !q.next())
        return;
    Fields()->LoadRecord(QStringLiteral("ID"), id);
    edtUnitID->setText(textOf(q.value(0)));
    edtOrginUnitName->setText(textOf(q.value(1)));
    edtUnitIntState->setText(textOf(q.value(2)));
    bool ok = false;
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
            r.byDate = textOf(q.value(8)).left(10);
            r.byOprName = textOf(q.value(9));
            m_services.rows.push_back(r);
        }
    }
    showServices();
}

void TfrmUnitAdd::showServices()
{
    const QSignalBlocker block(tblUnitService);
    tblUnitService->setRowCount(int(m_services.rows.size()));
    for (int i = 0; i < int(m_services.rows.size()); ++i) {
        const TUnitServiceRow& r = m_services.rows[size_t(i)];
        const QStringList cells = {r.serviceId, r.serviceName, r.standard, r.firstMonth};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c < 2)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tblUnitService->setItem(i, c, item);
        }
    }
}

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
    for (const TUnitServiceRow& r : m_services.rows)
        if (r.serviceId == serviceId) {
            MsgBox(QStringLiteral("已经存在此服务项目，不能重复添加！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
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
    const int row = tblUnitService->currentRow() >= 0 ? tblUnitService->currentRow() : int(m_services.rows.size()) - 1;
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!m_services.rows[size_t(row)].id.isEmpty())
        m_services.removedIds << m_services.rows[size_t(row)].id;
    m_services.rows.erase(m_services.rows.begin() + row);
    showServices();
    MsgBox(QStringLiteral("删除完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmUnitAdd::ClearEntry()
{
    TfrmEntryForm::ClearEntry();
    Fields()->SetValue(QStringLiteral("WageDate"), QStringLiteral("1"));
    edtUnitID->clear();
    edtOrginUnitName->clear();
    openServices(QString());
}

bool TfrmUnitAdd::SaveFields(const TRecordValues& values, const QString& key)
{
    TUnitInfo info;
    ReadValues(info, values);
    const int manage = Editor<QComboBox>(QStringLiteral("cmbManageType"))->currentIndex();
    info.ManageType = manage < 0 ? QString() : QString::number(manage);
    const int fixed = Editor<QComboBox>(QStringLiteral("cmbFixedType"))->currentIndex();
    info.FixedType = fixed < 0 ? QString() : QString::number(fixed);
    const QString wageDay = Fields()->Value(QStringLiteral("WageDate")).toString().trimmed();
    bool ok = true;
    info.WageDate = wageDay.isEmpty() ? 1 : wageDay.toInt(&ok);
    if (!ok) {
        MsgBox(QStringLiteral("工资发放日不是整数：") + wageDay, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    info.UnitIntState = edtUnitIntState->text().isEmpty() ? QStringLiteral("2") : edtUnitIntState->text();
    QString unitId, error;
    if (!SaveClientCompany(info, key, edtOrginUnitName->text(), m_services, &unitId, &error)) {
        if (!error.isEmpty())
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return false;
    }
    edtUnitID->setText(unitId);
    edtOrginUnitName->setText(info.UnitName);
    openServices(unitId);
    return true;
}
