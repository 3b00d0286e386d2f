/*
 * Runs the client company list: its columns and detail tabs, approval steps, deletion, agreement
 * renewal and service edits. FormCreate builds a TListDescription, hands it to Describe and then
 * works on the grids and tabs found by name. ApplyIntState picks buttons and rows by the mode text
 * in edtUnitIntState and opens the query, so it must run after FormCreate. Handlers that change
 * companies go through the client logic and then call RefreshKeepingRow, while those for
 * agreements and services requery their own detail grid. m_serviceRefusal carries the service
 * writer's message back to the handler that started the save.
 */
#include "clients/windows/unit_list.h"

#include "clients/logic/client_company.h"
#include "clients/logic/personal_clients.h"
#include "clients/windows/unit_add.h"
#include "clients/windows/unit_contract.h"
#include "forms/grid/grid_columns.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/picker_queries.h"
#include "forms/window_registry.h"
#include "foundation/business_records.h"
#include "foundation/lookups.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/message_box.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

using namespace clientco;

namespace {

// Turns field and caption pairs into columns 90 wide. Captions go through fromUtf8 because they
// hold Chinese text; for the plain ASCII field names QLatin1String is enough. Callers set kind,
// visibility or editing afterwards.
std::vector<TGridColumn> columns(std::initializer_list<std::pair<const char*, const char*>> list)
{
    std::vector<TGridColumn> out;
    for (const auto& [f, caption] : list)
        out.push_back({QLatin1String(f), QString::fromUtf8(caption), 90});
    return out;
}

// SQL expression that words the wage type code in boolBoon, so '3' reads 年终奖. A code outside 0 to
// 3 comes through as it is.
const QString kWageType = QStringLiteral(
    "case boolBoon when '0' then '普通工资' when '1' then '普通奖金' when '2' then '现金工资' when '3' then '年终奖' "
    "else boolBoon end");

}  // namespace

TfrmUnit::TfrmUnit(QWidget* parent) : TfrmListForm(parent)
{
    setWindowTitle(QStringLiteral("单位信息管理"));
    // A hidden edit holds the form's mode: ApplyIntState reads it and prepareEntry copies it to
    // the entry form. Left empty, it stands for plain add, edit and delete.
    edtUnitIntState = NewNamed<QLineEdit>(QStringLiteral("edtUnitIntState"), this);
    edtUnitIntState->hide();
}

// The description has to be complete before Describe(d). What follows that call looks up the
// detail grids and tabs by name and adjusts them, so it cannot be moved ahead of it.
void TfrmUnit::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("单位信息管理");
    d.table = QStringLiteral("E_UnitInfo");
    d.columns = columns({{"UnitID", "编号"}, {"CwCode", "财务编号"}, {"NSRCode", "纳税人号"}, {"ChargeBy", "人员专员"},
                         {"UnitName", "单位名称"}, {"PrsCount", "在职人数"}, {"CustomType", "客户类型"},
                         {"UnitSource", "所属分组"}, {"dept_id", "所属部门"}, {"LegalPrsName", "法人代表"},
                         {"ShortName", "简称"}, {"RegFund", "开户行"}, {"CorpSize", "企业规模"},
                         {"CorpPrsCount", "企业人数"}, {"ComeMarket", "单位账号"}, {"MarketPlace", "市场地位"},
                         {"ServiceItem", "服务项目"}, {"VocaType", "行业类别"}, {"DevelopPrs", "开发人员"},
                         {"DevelopDate", "开发时间"}, {"DevelopDept", "开发部门"}, {"Address", "单位地址"},
                         {"LinkPrsName", "联系人"}, {"LinkPrsBirth", "出生日期"}, {"LinkPrsAnimal", "生肖"},
                         {"LinkPrsDuty", "职务"}, {"LinkPrsPhone", "办公电话"}, {"LinkPrsMobile", "手机"},
                         {"LinkPrsEmail", "EMail"}, {"ManageTypeName", "服务费收取方式"}, {"ManageFee", "服务费"},
                         {"FixedTypeName", "大病险承担对象"}, {"TieShui", "贴税"}, {"BillBegin", "期初余额"},
                         {"ByTime", "录入时间"}, {"ByOprName", "录入操作员"}, {"Remark", "备注"}});
    // CorpPrsCount is part of the grid but starts hidden; the visible PrsCount is counted by the
    // query in ApplyIntState.
    for (TGridColumn& c : d.columns) {
        if (c.field == QLatin1String("CorpPrsCount"))
            c.visible = false;
        if (c.field == QLatin1String("BillBegin") || c.field == QLatin1String("ManageFee"))
            c.kind = TGridColumn::Money;
    }
    // One subtype column for each insurance kind. The field name is composed from the kind's code,
    // so the codes must match the prefixes of the table's columns.
    for (const QString& kind : InsureKinds())
        d.columns.push_back({kind + QStringLiteral("SubType"), GetInsureName(kind) + QStringLiteral("保险子类型"), 90});
    d.summaries = {{QString(), TGridSummary::Count}};
    // Hidden at first; ApplyIntState shows them again in the modes that offer them.
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel")};
    d.actions = {{QStringLiteral("bbSubmit"), QStringLiteral("提交"), [this] { bbSubmitClick(); }},
                 {QStringLiteral("bbCheckPass"), QStringLiteral("审核通过"), [this] { bbCheckPassClick(); }},
                 {QStringLiteral("bbCheckNoPass"), QStringLiteral("退回"), [this] { bbCheckNoPassClick(); }},
                 {QStringLiteral("bbUnitFee"), QStringLiteral("收费"), [this] { bbUnitFeeClick(); }}};
    // The select depends on the mode, so the list is not opened along with the window;
    // ApplyIntState sets the SQL and opens it.
    d.openOnShow = false;

    std::vector<TGridColumn> fees = columns(
        {{"wagemonth", "工资月份"}, {"monthfee1", "费用合计"}, {"ManageFee", "管理费"}, {"TheMonth", "自然月份"},
         {"tieshui", "贴税"}, {"SubUnitName", "二级单位"}, {"PrsCount", "人数"}, {"WageTypeName", "工资类型"},
         {"boolJZ", "是否记帐"}, {"boolDZ", "是否到帐"}, {"DZFee", "到帐金额"}, {"DZDate", "到帐日期"},
         {"DZOprName", "到帐操作员"}, {"CompoYLJ", "工伤预留金"}, {"yfwage", "应发工资"}});
    // The fee columns are built in stages because the insurance ones vary with InsureKinds and sit
    // between the fixed ones.
    for (const QString& kind : InsureKinds())
        fees.push_back({QStringLiteral("unit") + kind + QStringLiteral("Fee"), GetInsureName(kind), 90, TGridColumn::Money});
    // The suffix decides the display: other1TieshuiRate goes through asRate, while
    // other1TieshuiFee stays as built.
    for (TGridColumn c : columns({{"factwage", "实发工资"}, {"other1Fee", "福利费1"}, {"other2Fee", "福利费2"},
                                  {"other3Fee", "福利费3"}, {"other1TieshuiRate", "福利费1贴税率"},
                                  {"other2TieshuiRate", "福利费2贴税率"}, {"other3TieshuiRate", "福利费3贴税率"},
                                  {"other1TieshuiFee", "福利费1贴税"}, {"other2TieshuiFee", "福利费2贴税"},
                                  {"other3TieshuiFee", "福利费3贴税"}, {"UnitGBTotalFee", "单位工本合计"},
                                  {"PayWage", "已付工资总额"}}))
        fees.push_back(c.field.endsWith(QLatin1String("TieshuiRate")) ? gridcol::asRate(c) : c);
    // The back payments (补缴) of each kind are in the grid but not visible at first.
    for (const QString& kind : InsureKinds()) {
        TGridColumn c{QStringLiteral("UBK") + kind + QStringLiteral("Fee"), GetInsureName(kind) + QStringLiteral("补缴"), 90,
                      TGridColumn::Money};
        c.visible = false;
        fees.push_back(c);
    }
    std::vector<TGridColumn> services =
        columns({{"ServiceID", "类型编号"}, {"ServiceName", "类型名称"}, {"state", "状态"}, {"Standard", "收费标准"},
                 {"FirstMonth", "开始月份"}, {"LastStartMonth", "最后缴费起"}, {"LastEndMonth", "最后缴费止"},
                 {"ByDate", "添加日期"}, {"ByOprName", "添加人员"}, {"invoicetype", "发票类型"},
                 {"ServiceType", "所属分类"}});
    // Index 3 is Standard, the fourth pair in the list above. A column inserted before it would
    // shift the money format and the editing to the wrong field, so these two lines must change
    // with it.
    services[3].kind = TGridColumn::Money;
    services[3].edit = TGridColumn::Typed;
    // Each detail gives a grid name, a caption, a select with one placeholder, the field that goes
    // with it, and its columns. DetailGrid later finds the grids by these names, so a rename must
    // be carried through. The two queries using kWageType add WageTypeName, which their column
    // lists refer to.
    d.details = {
        {QStringLiteral("cxGridContract"), QStringLiteral("单位协议"),
         QStringLiteral("select * from E_UnitContract where UnitID=? order by ContractBeginDate desc"),
         QStringLiteral("UnitID"),
         columns({{"SubUnitName", "二级单位"}, {"ContractFirstDate", "合作始期"}, {"ContractBeginDate", "协议起始"},
                  {"ContractEndDate", "协议结束"}, {"ContractLength", "协议期限为(年)"}, {"ChargeBy", "人力专员"},
                  {"ContractInfo", "协议签订情况"}, {"ContractOther", "特殊要求"}, {"Remark", "备注"}})},
        {QStringLiteral("cxGridWageList"), QStringLiteral("人员工资列表"),
         QStringLiteral("select B_WageListOrgin.*,") + kWageType +
             QStringLiteral(" as WageTypeName from B_WageListOrgin where UnitID=? order by WageMonth desc"),
         QStringLiteral("UnitID"),
         columns({{"WageMonth", "工资月份"}, {"ByTime", "导入日期"}, {"WageTypeName", "工资类型"},
                  {"boolSubmit", "是否提交"}, {"boolJZ", "是否记账"}, {"boolSendWage", "是否发放"},
                  {"SendDate", "发放时间"}, {"SendOprName", "发放操作员"}})},
        {QStringLiteral("cxGridMonthFee"), QStringLiteral("单位月费用"),
         QStringLiteral("select B_MonthUnitFee.*,") + kWageType +
             QStringLiteral(" as WageTypeName from B_MonthUnitFee where UnitID=? order by wagemonth desc"),
         QStringLiteral("UnitID"), fees},
        {QStringLiteral("cxGridLinkMan"), QStringLiteral("其他联系人"),
         QStringLiteral("select * from E_UnitLinkMan where UnitID=? order by PrsID"), QStringLiteral("UnitID"),
         columns({{"PrsName", "姓名"}, {"PrsID", "编号"}, {"PrsCode", "身份证号"}, {"Sex", "性别"},
                  {"UnitName", "单位"}, {"DeptName", "部门"}, {"Duty", "职务"}, {"Birthday", "出生日期"},
                  {"UnitPost", "邮编"}, {"UnitPhone", "办公电话"}, {"WorkDate", "工作时间"}, {"HighestEdu", "学历"},
                  {"GraduteDate", "毕业时间"}, {"GraduteSchool", "毕业学校"}, {"SpecName", "专业"},
                  {"HomeAddress", "家庭住址"}, {"HomePhone", "家庭电话"}, {"Mobile", "手机"}, {"Remark", "备注"}})},
        {QStringLiteral("cxGridService"), QStringLiteral("服务项目"),
         QStringLiteral("select * from E_UnitService where UnitID=? order by ID"), QStringLiteral("UnitID"), services}};
    Describe(d);

    // the department column shows the department's path in the tree, read
    // once per department while the list stays open
    auto paths = std::make_shared<QHash<QString, QString>>();
    // Both lambdas share the cache through the shared_ptr, which keeps it alive for as long as
    // either is held. Each opening of the list empties it, so a renamed or moved department shows
    // its new path from then on.
    connect(ADOQuery, &TQueryDataSet::opened, this, [paths] { paths->clear(); });
    cxGrid->SetColumnText(QStringLiteral("dept_id"), [paths](const QVariant& v) {
        const QString id = VariantToText(v);
        if (id.isEmpty())
            return id;
        // GetDeptPath runs once for each department id between two openings, however often the
        // grid asks for the text. An empty id has returned before this point and is never looked
        // up.
        auto it = paths->constFind(id);
        if (it == paths->constEnd())
            it = paths->insert(id, GetDeptPath(id));
        return it.value();
    });

    // the monthly fee tab: banded, with footer sums of the amounts
    if (TDataGrid* g = DetailGrid(QStringLiteral("cxGridMonthFee"))) {
        // The first summary names no field and counts the rows; the ones added after it name their
        // column.
        std::vector<TGridSummary> sums{{QString(), TGridSummary::Count}};
        QStringList kindFees;
        for (const char* f : {"monthfee1", "ManageFee", "tieshui", "DZFee", "CompoYLJ", "yfwage", "factwage", "PayWage"})
            sums.push_back({QLatin1String(f)});
        for (const QString& kind : InsureKinds()) {
            sums.push_back({QStringLiteral("unit") + kind + QStringLiteral("Fee")});
            kindFees << QStringLiteral("unit") + kind + QStringLiteral("Fee");
        }
        g->SetSummaries(sums);
        // The insurance band is filled from kindFees, collected in the loop above, so a new kind
        // joins both the band and the sums without a change here.
        g->SetBands({{QStringLiteral("工资"), {QStringLiteral("wagemonth"), QStringLiteral("monthfee1"),
                                              QStringLiteral("ManageFee"), QStringLiteral("TheMonth")}},
                     {QStringLiteral("单位保险"), kindFees}});
    }
    if (TDataGrid* g = DetailGrid(QStringLiteral("cxGridService"))) {
        // With OnSave the typed cells are held in the grid until they are saved or settled. An
        // action that reads the services again must deal with them first, as bbServiceStopClick
        // does.
        g->SetEditTarget(QStringLiteral("E_UnitService"), QStringLiteral("ID"), TEditWrite::OnSave);
        // a service's rows are written under the key of the service
        g->SetRowWriter([this](const QString& key, const QHash<QString, QString>& fields) {
            // The writer leaves its reason for a refusal in m_serviceRefusal. The handlers clear
            // it before they start a save and show it after a failed one.
            return SaveUnitServiceCells(key, fields, &m_serviceRefusal);
        });
    }

    // the agreement and service toolbars above the detail tabs
    auto* panelLayout = static_cast<QVBoxLayout*>(Panel1->layout());
    tbUnitContractPnl = NewNamed<QToolBar>(QStringLiteral("tbUnitContractPnl"), Panel1);
    tbUnitContractPnl->addAction(QStringLiteral("刷新"), this, [this] {
        // A detail that has not been opened yet has nothing to read again and is passed over.
        if (TDataGrid* g = DetailGrid(QStringLiteral("cxGridContract")); g && g->DataSet()->Active())
            g->DataSet()->Requery();
    });
    tbUnitContractPnl->addAction(QStringLiteral("续签协议"), this, [this] { bbContractRenewClick(); });
    tbUnitContractPnl->addAction(QStringLiteral("删除"), this, [this] { bbContractDelClick(); });
    tbUnitServicePnl = NewNamed<QToolBar>(QStringLiteral("tbUnitServicePnl"), Panel1);
    tbUnitServicePnl->addAction(QStringLiteral("修改保存"), this, [this] { bbServiceSaveClick(); });
    tbUnitServicePnl->addAction(QStringLiteral("终止"), this, [this] { bbServiceStopClick(); });
    // Both bars go in at the index of the tabs, the service bar first. With the tabs at 1 it takes
    // 1, then the agreement bar takes 1 and pushes it to 2, so the order from the top is agreement
    // bar, service bar, tabs.
    const int tabsAt = panelLayout->indexOf(findChild<QTabWidget*>(QStringLiteral("cxDetailPages")));
    panelLayout->insertWidget(tabsAt, tbUnitServicePnl);
    panelLayout->insertWidget(tabsAt, tbUnitContractPnl);
    buildFieldPages();
}

// The first three detail tabs: the current company's own fields, read-only.
void TfrmUnit::buildFieldPages()
{
    // Without the tab widget no pages are built and m_fieldViews stays empty, so showFieldPages
    // has no edits to fill.
    auto* tabs = findChild<QTabWidget*>(QStringLiteral("cxDetailPages"));
    if (!tabs)
        return;
    using Fields = std::vector<std::pair<const char*, const char*>>;
    // The last entry, dept_name, is not read from the list like the others; showFieldPages looks
    // it up by the department's id.
    const Fields basic = {{"UnitName", "单位名称"},     {"RegFund", "开户行"},         {"LegalPrsName", "法人代表"},
                          {"CustomType", "客户类型"},   {"ServiceItem", "服务项目"},   {"CorpSize", "企业规模"},
                          {"ComeMarket", "单位账号"},   {"MarketPlace", "市场地位"},   {"VocaType", "行业类别"},
                          {"Address", "单位地址"},      {"ChargeBy", "人力专员"},      {"DevelopDept", "开发部门"},
                          {"ManageTypeName", "服务费收取方式"}, {"ManageFee", "服务费"}, {"DevelopPrs", "开发人员"},
                          {"DevelopDate", "开发时间"},  {"dept_name", "所属部门"}};
    const Fields contact = {{"LinkPrsName", "姓名"},     {"LinkPrsDept", "所属部门"},  {"LinkPrsPhone", "办公电话"},
                            {"LinkPrsEmail", "Email"},   {"LinkPrsHomeAddr", "家庭住址"}, {"LinkPrsBirth", "出生日期"},
                            {"LinkPrsDuty", "职务"},     {"LinkPrsFax", "传真"},       {"LinkPrsHomePhone", "家庭电话"},
                            {"LinkPrsAnimal", "生肖"},   {"LinkPrsMobile", "手机"},    {"LinkPrsFond", "个人爱好"},
                            {"LinkPrsSex", "性别"}};
    // the fields side by side, three to a row, so that the page fits under the list
    auto page = [&](const Fields& fields, const QString& caption, int at) {
        auto* w = new QWidget(tabs);
        auto* form = new QGridLayout(w);
        constexpr int kAcross = 3;
        int i = 0;
        for (const auto& [field, label] : fields) {
            auto* e = NewNamed<QLineEdit>(QStringLiteral("dtl") + QLatin1String(field), w);
            e->setReadOnly(true);
            // Each field takes two grid columns, the label and then its edit. For i = 4 that gives
            // row 1, with the label in column 2 and the edit in column 3.
            form->addWidget(new QLabel(QString::fromUtf8(label), w), i / kAcross, 2 * (i % kAcross));
            form->addWidget(e, i / kAcross, 2 * (i % kAcross) + 1);
            // showFieldPages walks these pairs, so a field added to basic or contact is filled
            // without further code.
            m_fieldViews.emplace_back(QLatin1String(field), e);
            ++i;
        }
        // The stretch goes to the edit columns 1, 3 and 5, so the labels keep their natural width.
        // The row after the last one then takes up the spare height.
        for (int c = 0; c < kAcross; ++c)
            form->setColumnStretch(2 * c + 1, 1);
        form->setRowStretch(form->rowCount(), 1);
        tabs->insertTab(at, w, caption);
    };
    // Positions 0, 1 and 2 put these pages ahead of the detail tabs already there.
    page(basic, QStringLiteral("基本信息"), 0);
    page(contact, QStringLiteral("联系人信息"), 1);
    auto* insurance = new QWidget(tabs);
    auto* grid = new QFormLayout(insurance);
    for (const QString& kind : InsureKinds()) {
        auto* row = new QHBoxLayout;
        // The checkbox is not kept in m_fieldViews. showFieldPages finds it by the name dtlbool
        // plus the kind, so the name has to stay the same in both places.
        auto* flag = NewNamed<QCheckBox>(QStringLiteral("dtlbool") + kind, GetInsureName(kind), insurance);
        flag->setEnabled(false);
        row->addWidget(flag);
        // The field names are composed from the kind's code: a kind X would give UnitXCode,
        // inXDate, UnitXState and XChargeBy.
        for (const QString& f : {QStringLiteral("Unit") + kind + QStringLiteral("Code"), QStringLiteral("in") + kind + QStringLiteral("Date"),
                                 QStringLiteral("Unit") + kind + QStringLiteral("State"), kind + QStringLiteral("ChargeBy")}) {
            auto* e = NewNamed<QLineEdit>(QStringLiteral("dtl") + f, insurance);
            e->setReadOnly(true);
            row->addWidget(e);
            m_fieldViews.emplace_back(f, e);
        }
        grid->addRow(row);
    }
    tabs->insertTab(2, insurance, QStringLiteral("保险信息"));
    // Inserting pages before the current tab leaves that tab current, so the first page is chosen
    // explicitly.
    tabs->setCurrentIndex(0);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showFieldPages(); });
}

// Fills the three field pages from the current row of the list. With no current row the helper
// gives empty strings, so the edits go blank, the flags are unchecked and nothing of the previous
// company remains.
void TfrmUnit::showFieldPages()
{
    const int row = cxGrid->CurrentRow();
    auto text = [&](const QString& field) {
        return row < 0 ? QString() : VariantToText(ADOQuery->Value(row, field));
    };
    // Fields ending in Date or Birth are cut to ten characters, so 2024-05-01 00:00:00 shows as
    // 2024-05-01; left(-1) returns other texts whole. The department name costs one query at each
    // change of row.
    for (const auto& [field, edit] : m_fieldViews)
        edit->setText(field == QLatin1String("dept_name")
                          ? GetFieldValue(QStringLiteral("select dept_name from e_dept where dept_id=?"),
                                          {text(QStringLiteral("Dept_ID"))}, QString())
                          : text(field).left(field.endsWith(QLatin1String("Date")) || field.endsWith(QLatin1String("Birth")) ? 10 : -1));
    for (const QString& kind : InsureKinds())
        if (auto* flag = findChild<QCheckBox*>(QStringLiteral("dtlbool") + kind))
            flag->setChecked(text(QStringLiteral("bool") + kind) == QLatin1String("1"));
}

// Sets the list up for its mode: empty offers add, edit and delete, "0" adds submitting, "1"
// offers approving and returning, "2" editing alone. The buttons are hidden first and the mode's
// own shown after that, so the method can be called again when the mode changes.
void TfrmUnit::ApplyIntState()
{
    const QString mode = edtUnitIntState->text();
    // A button that some mode shows must be in this list, or it would stay visible after a switch
    // to a mode without it.
    for (const char* name : {"bbAdd", "bbEdit", "bbDel", "bbSubmit", "bbCheckPass", "bbCheckNoPass"})
        ToolItem(QLatin1String(name))->setVisible(false);
    tbUnitContractPnl->setVisible(false);
    QStringList shown;
    if (mode.isEmpty())
        shown = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel")};
    else if (mode == QLatin1String("0"))
        shown = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbSubmit")};
    else if (mode == QLatin1String("1"))
        shown = {QStringLiteral("bbCheckPass"), QStringLiteral("bbCheckNoPass")};
    else if (mode == QLatin1String("2"))
        shown = {QStringLiteral("bbEdit")};
    for (const QString& name : shown)
        ToolItem(name)->setVisible(true);
    // Mode "2" withholds the agreement toolbar; the service toolbar is not touched here.
    tbUnitContractPnl->setVisible(mode != QLatin1String("2"));

    // Modes "0" and "1" list the rows of the same UnitIntState. An empty mode lists state 2 just
    // as "2" does, but with other buttons and without the operator limit below.
    const int state = mode == QLatin1String("0") ? 0 : mode == QLatin1String("1") ? 1 : 2;
    // Codes are worded in the select: a ManageType other than 1 or 2, null included, reads 每人固定数,
    // and a FixedType other than 1 reads 个人. PrsCount is a subquery over E_UnitPerson, so the
    // number is counted at each read.
    QString sql = QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitInfo")) +
                  QStringLiteral(",case ManageType when '1' then '单位固定数' when '2' then '按工资百分比' else '每人固定数' "
                                 "end as ManageTypeName,case FixedType when 1 then '单位' else '个人' end as "
                                 "FixedTypeName,(select count(*) from E_UnitPerson p where p.UnitID=E_UnitInfo.UnitID "
                                 "and p.PrsState=?) as PrsCount from E_UnitInfo where 1=1 and UnitIntState=?");
    // The PrsState placeholder stands in the select list, ahead of the where clause, so its value
    // must come first.
    SqlParams params{PrsStateOnJob, state};
    // Where the operator scope applies, mode "2" lists the companies whose ChargeBy is the
    // operator's own code. The other modes are not narrowed.
    if (mode == QLatin1String("2") && OperatorScopeApplies()) {
        sql += QStringLiteral(" and ChargeBy=?");
        params << OperatorInfo.OprCode;
    }
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

// Takes its row from CurrentOrFirst, so the first row can stand in when none is current. A
// negative row gives an empty string.
QString TfrmUnit::currentText(const QString& field) const
{
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    return row < 0 ? QString() : VariantToText(ADOQuery->Value(row, field));
}

// Keeps the position, not the company: once the company at row 5 is deleted, the one that followed
// it becomes current at 5. EnsureRow guards against a position past the new end, in which case no
// row is set here.
void TfrmUnit::RefreshKeepingRow()
{
    const int row = cxGrid->CurrentRow();
    ADOQuery->Requery();
    if (row >= 0 && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
}

// An empty QVariant in place of a key opens the entry for a new company; bbEditClick passes the
// key of the current row. Both prepare the form in the same way.
void TfrmUnit::bbAddClick()
{
    OpenEntry<TfrmUnitAdd>(this, QStringLiteral("单位信息录入"), QVariant(), [this](TfrmUnitAdd& f) { prepareEntry(f); });
}

void TfrmUnit::bbEditClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    OpenEntry<TfrmUnitAdd>(this, QStringLiteral("单位信息录入"), CurrentKey(), [this](TfrmUnitAdd& f) { prepareEntry(f); });
}

// the entry takes the list's approval state and refreshes the list after each save
void TfrmUnit::prepareEntry(TfrmUnitAdd& f)
{
    // The mode text goes in before ApplyIntState, which takes no argument and has to find the mode
    // on the form.
    f.edtUnitIntState->setText(edtUnitIntState->text());
    f.ApplyIntState();
    // The callback holds a pointer to this list, so the list must outlive the entry form.
    f.AfterSave = [this] { RefreshKeepingRow(); };
}

// A first test for persons spares the clerk a pointless question. After the question
// DeleteClientCompany decides, and its result picks the message.
void TfrmUnit::bbDelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const QString unitId = currentText(QStringLiteral("UnitID"));
    if (UnitHasPersons(unitId)) {
        MsgBox(kClientHasPersons, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The id is read before the question, so the answer applies to the company that was current
    // when it was asked.
    const qlonglong id = CurrentKey().toLongLong();
    if (MsgBox(QStringLiteral("确定要删除当前单位吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // the test again, inside the deletion: a person stored or moved in while
    // the question was up keeps the company
    QString error;
    // HasPersons and Gone show that the data changed after the list was read, so it is read again
    // after the message. Failed reports its error and leaves the list as it stands. Deleted leaves
    // the switch for the refresh and the confirmation below.
    switch (DeleteClientCompany(id, &error)) {
    case TClientDelete::Deleted:
        break;
    case TClientDelete::HasPersons:
        MsgBox(kClientHasPersons, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        RefreshKeepingRow();
        return;
    case TClientDelete::Gone:
        MsgBox(QStringLiteral("单位不存在：") + unitId, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        RefreshKeepingRow();
        return;
    case TClientDelete::Failed:
        ReportSaveFailure(error);
        return;
    }
    RefreshKeepingRow();
    MsgBox(QStringLiteral("删除完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Shared body of the three approval buttons. The argument is both the index into questions and the
// TUnitStep value, so the texts must keep the order of the enum: submit, approve, return.
void TfrmUnit::step(int which)
{
    static const char* const questions[] = {"确定要提交吗？", "确定要审核通过吗？", "确定要退回吗？"};
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QString::fromUtf8(questions[which]), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    bool changed = false;
    QString error;
    if (!ApplyUnitStep(CurrentKey().toLongLong(), TUnitStep(which), &changed, &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // a row another clerk moved meanwhile is left alone; the requery shows its state
    RefreshKeepingRow();
}

// The three handlers differ in the step alone; the cast gives the number that also picks the
// question.
void TfrmUnit::bbSubmitClick() { step(int(TUnitStep::Submit)); }
void TfrmUnit::bbCheckPassClick() { step(int(TUnitStep::Approve)); }
void TfrmUnit::bbCheckNoPassClick() { step(int(TUnitStep::Return)); }

// Hands the company's values to the charge dialog as pairs of control name and text. The names are
// plain strings, so a control renamed in that dialog has to be renamed here by hand.
void TfrmUnit::bbUnitFeeClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    auto value = [&](const char* field) { return VariantToText(ADOQuery->Value(row, QString::fromLatin1(field))); };
    // the client charge dialog is the accounts wing's, opened through the registry
    ExecRegisteredDialog(QStringLiteral("TfrmUnitFeeReg"), this,
                         {{QStringLiteral("edtUnitID"), value("UnitID")},
                          {QStringLiteral("edtUnitName"), value("UnitName")},
                          {QStringLiteral("edtCustomType"), value("CustomType")},
                          {QStringLiteral("edtChargeBy"), value("ChargeBy")},
                          {QStringLiteral("edtServiceItem"), value("ServiceItem")}},
                         QStringLiteral("单位收费登记窗口仍在建设中。"));
}

// The id goes into edtID before LoadAgreement, which reads it from there. The form is modal and is
// deleted once exec returns, so nothing may use it afterwards. The agreements are read again after
// a cancel too, which costs one query.
void TfrmUnit::bbContractRenewClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    auto* form = NewForm<TfrmUnitContractMainten>(this);
    form->edtID->setText(VariantToText(CurrentKey()));
    form->LoadAgreement();
    form->exec();
    delete form;
    if (TDataGrid* g = DetailGrid(QStringLiteral("cxGridContract")); g && g->DataSet()->Active())
        g->DataSet()->Requery();
}

// Deletes one row of the agreement detail by its own ID. The company's row in E_UnitInfo is not
// touched.
void TfrmUnit::bbContractDelClick()
{
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL) != IDOK)
        return;
    TDataGrid* g = DetailGrid(QStringLiteral("cxGridContract"));
    // A missing grid gives -1, so no grid, an unopened dataset and no selected row all end in the
    // same message.
    const int row = g ? g->CurrentRow() : -1;
    if (!g || !g->DataSet()->Active() || row < 0) {
        MsgBox(QStringLiteral("请选择要删除的记录！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    // The key comes from the detail's dataset; the ID in the main list belongs to the company and
    // would name another row.
    ExecSQLCmd(QStringLiteral("delete from E_UnitContract where ID=?"), {g->DataSet()->Value(row, QStringLiteral("ID"))});
    g->DataSet()->Requery();
}

void TfrmUnit::bbServiceSaveClick()
{
    TDataGrid* g = DetailGrid(QStringLiteral("cxGridService"));
    // A reason left over from an earlier attempt would otherwise be shown for this one.
    m_serviceRefusal.clear();
    // The tests run from left to right: SaveEdits is called when the grid holds edits, and a false
    // result returns before the confirmation below.
    if (g && g->HasHeldEdits() && !g->SaveEdits()) {
        // the edits stay held for the clerk to mend
        if (!m_serviceRefusal.isEmpty())
            MsgBox(m_serviceRefusal, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MsgBox(QStringLiteral("保存成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Another client chosen: a 收费标准 typed for the one shown is asked about
// ("当前更改是否保存？"); the services' writer tells its own refusal.
bool TfrmUnit::SettleDetailEdits(TDataGrid* grid)
{
    // Cleared first, so that a text found after SettleEdits belongs to this call. On false the
    // caller has to drop what it was about to do, as bbServiceStopClick does.
    m_serviceRefusal.clear();
    if (grid->SettleEdits())
        return true;
    if (!m_serviceRefusal.isEmpty())
        MsgBox(m_serviceRefusal, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Stops the service in the grid's current row. The state tested here is the one last read, so
// StopUnitService may still answer AlreadyStopped; the same warning is then given.
void TfrmUnit::bbServiceStopClick()
{
    TDataGrid* g = DetailGrid(QStringLiteral("cxGridService"));
    const int row = g ? g->CurrentRow() : -1;
    if (!g || !g->DataSet()->Active() || row < 0)
        return;
    if (VariantToText(g->DataSet()->Value(row, QStringLiteral("state"))) == UnitStateStop) {
        MsgBox(QStringLiteral("此项服务已经终止，不能继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // the services are read again afterwards: a typed 收费标准 is settled first
    if (!SettleDetailEdits(g))
        return;
    if (MsgBox(QStringLiteral("确定要终止此服务吗？"), QStringLiteral("警告"), MB_OKCANCEL) != IDOK)
        return;
    // a service another clerk stopped meanwhile is refused, nothing written
    QString error;
    if (personal::StopUnitService(g->DataSet()->Value(row, QStringLiteral("ID")).toLongLong(), &error)
        == personal::TServiceStop::AlreadyStopped)
        MsgBox(QStringLiteral("此项服务已经终止，不能继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    // Read again whatever the answer was, so that the state column shows what is stored now.
    g->DataSet()->Requery();
}
