#include "clients/windows/care_registers.h"

#include "clients/logic/client_company.h"
#include "forms/base/date_edit.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "clients/logic/client_records.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/lookups.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace clientco;
using namespace records;

namespace {

using K = TEditorKind;

TFieldDesc field(const char* column, const char* control, K kind, const char* caption, QStringList items = {},
                 const char* page = "")
{
    TFieldDesc f{QLatin1String(column), QLatin1String(control), kind, QString::fromUtf8(caption),
                 QString::fromUtf8(page)};
    f.items = std::move(items);
    return f;
}

TFieldDesc required(TFieldDesc f, const char* message)
{
    f.required = true;
    f.message = QString::fromUtf8(message);
    return f;
}

TFieldDesc hidden(TFieldDesc f)
{
    f.hidden = true;
    return f;
}

TFieldDesc readOnly(TFieldDesc f)
{
    f.readOnly = true;
    return f;
}

// A button in the row below an editor of a described form.
QPushButton* buttonBelow(QWidget* editor, const QString& name, const QString& caption)
{
    auto* button = NewNamed<QPushButton>(name, caption, editor->parentWidget());
    if (auto* form = qobject_cast<QFormLayout*>(editor->parentWidget()->layout())) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(editor, &row, &role);
        form->insertRow(row + 1, QString(), button);
    }
    return button;
}

QStringList yesNo()
{
    return {QStringLiteral("是"), QStringLiteral("否")};
}

}  // namespace

// ---- entry windows ------------------------------------------------------------------

void TfrmCareEntry::DescribeCare(const QString& table, std::vector<TFieldDesc> fields)
{
    DescribeEntry(table, std::move(fields));
    QWidget* name = Fields()->Editor(QStringLiteral("UnitName"));
    btnUnit = buttonBelow(name, QStringLiteral("btnUnit"), QStringLiteral("选择单位…"));
    connect(btnUnit, &QPushButton::clicked, this, [this] {
        auto* picker = NewForm<TfrmSelectUnit>(this);
        if (picker->exec() == QDialog::Accepted && picker->HasCurrentRow()) {
            Fields()->SetValue(QStringLiteral("UnitID"), picker->UnitID());
            Fields()->SetValue(QStringLiteral("UnitName"), picker->UnitName());
        }
        delete picker;
    });
}

void TfrmCareEntry::AddPersonPicker(const QString& nameColumn, const QString& idColumn,
                                    std::function<void(const std::function<QString(const QString&)>&)> take)
{
    auto* name = Editor<QLineEdit>(nameColumn);
    // a typed name is stored without a person code
    connect(name, &QLineEdit::textEdited, this, [this, idColumn] { Fields()->SetValue(idColumn, QString()); });
    btnPerson = buttonBelow(name, QStringLiteral("btnPerson"), QStringLiteral("选择人员…"));
    connect(btnPerson, &QPushButton::clicked, this, [this, take] {
        auto* picker = NewForm<TfrmSelectPerson>(this);
        if (picker->exec() == QDialog::Accepted && picker->HasCurrentRow())
            take([picker](const QString& f) { return VariantToText(picker->CurrentValue(f)); });
        delete picker;
    });
}

bool TfrmCareEntry::SaveFields(const TRecordValues& values, const QString& key)
{
    TRecordWriter writer = Fields()->Writer();
    writer.onInsert = [](TRecordColumns& c) {
        c.add(QStringLiteral("ByTime"), GetServerDate(), TWriteRule::GivenDate);
        c.add(QStringLiteral("ByOprName"), OperatorInfo.OprName, TWriteRule::Always);
    };
    return SaveRecord(writer, values, key);
}

TfrmUserIdeaAdd::TfrmUserIdeaAdd(QWidget* parent) : TfrmCareEntry(parent)
{
    setWindowTitle(QStringLiteral("用户问题与意见录入"));
    DescribeCare(QStringLiteral("B_UserIdea"),
                 {required(hidden(field("UnitID", "edtUnitID", K::Line, "单位编号")), "提出单位不能为空"),
                  readOnly(field("UnitName", "edtUnitName", K::Line, "派遣单位")),
                  required(field("PrsName", "edtPrsName", K::Line, "提出人"), "提出人不能为空"),
                  hidden(field("PrsID", "edtPrsID", K::Line, "提出人编号")),
                  field("SortName", "cmbSortName", K::DictCombo, "分类名称", {QStringLiteral("问题分类")}),
                  field("IdeaDate", "edtIdeaDate", K::Date, "提出时间"),
                  field("Idea", "edtIdea", K::Memo, "客户意见或问题"),
                  field("Resolve", "edtResolve", K::Memo, "解决方案"),
                  field("ResolveDate", "edtResolveDate", K::Date, "解决时间"),
                  field("UserIdeaReturn", "edtUserIdeaReturn", K::Memo, "沟通反馈"),
                  field("DoPrs", "edtDoPrs", K::Line, "负责人"),
                  field("UserOpinion", "cmbUserOpinion", K::DictCombo, "客户评价", {QStringLiteral("客户评价")}),
                  field("Remark", "edtRemark", K::Line, "备注")});
    FKeepOnContinue = {QStringLiteral("IdeaDate"), QStringLiteral("ResolveDate")};
    FFirstField = QStringLiteral("PrsName");
    AddPersonPicker(QStringLiteral("PrsName"), QStringLiteral("PrsID"), [this](const auto& value) {
        Fields()->SetValue(QStringLiteral("PrsName"), value(QStringLiteral("PrsName")));
        Fields()->SetValue(QStringLiteral("PrsID"), value(QStringLiteral("PrsID")));
        const QString unitId = value(QStringLiteral("UnitID"));
        Fields()->SetValue(QStringLiteral("UnitID"), unitId);
        Fields()->SetValue(QStringLiteral("UnitName"),
                           GetFieldValue(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {unitId},
                                         QString()));
    });
}

bool TfrmUserIdeaAdd::SaveFields(const TRecordValues& values, const QString& key)
{
    TUserIdeaInfo u;
    ReadValues(u, values);
    return key.isEmpty() ? InsertUserIdea(u) : UpdateUserIdea(u, key);
}

TfrmUserCareFeeAdd::TfrmUserCareFeeAdd(QWidget* parent) : TfrmCareEntry(parent)
{
    setWindowTitle(QStringLiteral("客户关怀费用登记"));
    DescribeCare(QStringLiteral("B_UserCareFee"),
                 {required(hidden(field("UnitID", "edtUnitID", K::Line, "单位编号")), "单位不能为空"),
                  readOnly(field("UnitName", "edtUnitName", K::Line, "派遣单位")),
                  required(field("Fee", "edtFee", K::Money, "费用"), "费用不能为空"),
                  required(field("SortName", "cmbSortName", K::DictCombo, "关怀内容", {QStringLiteral("客户关怀内容")}),
                           "关怀内容不能为空"),
                  required(field("CareDate", "edtCareDate", K::Date, "关怀时间"), "关怀日期不能为空"),
                  field("Remark", "edtRemark", K::Line, "备注")});
    FKeepOnContinue = {QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("CareDate")};
    FFirstField = QStringLiteral("SortName");
}

void TfrmUserCareFeeAdd::ClearEntry()
{
    TfrmCareEntry::ClearEntry();
    Fields()->SetValue(QStringLiteral("Fee"), QStringLiteral("0"));
}

QString TfrmUserCompoFeeAdd::MaterialsChecklist()
{
    return QStringList{QStringLiteral("1、发生事故（当日或次日）：快报表（要求：及时（24小时内）、表格填写完整"),
                       QStringLiteral("）"), QString(),
                       QStringLiteral("2、申请工伤认定材料（发生后15日内提供）：个人事故经过、单位证明、诊断证"),
                       QStringLiteral("明、身份证复印件、病历本、交通事故认定书、劳动合同复印件"), QString(),
                       QStringLiteral("3、费用报销材料：一寸照片2张、诊断证明、身份证复印件、病历本、交通事故认"),
                       QStringLiteral("定书、住院费用总明细表、医疗费票据单、工伤认定书")}
        .join(QLatin1Char('\n'));
}

TfrmUserCompoFeeAdd::TfrmUserCompoFeeAdd(QWidget* parent) : TfrmCareEntry(parent)
{
    setWindowTitle(QStringLiteral("工伤事件登记"));
    QStringList progress = GetDictValues(QStringLiteral("工伤事件处理进度"));
    if (progress.isEmpty())
        progress = {QStringLiteral("个人不申请工伤"), QStringLiteral("已报快报"),   QStringLiteral("已报工伤"),
                    QStringLiteral("不符合工伤认定"), QStringLiteral("符合工伤认定"), QStringLiteral("费用上报待批"),
                    QStringLiteral("纠纷"),           QStringLiteral("完结")};
    const char* archPage = "提交材料";
    DescribeCare(QStringLiteral("B_UserCompoFee"),
                 {required(hidden(field("UnitID", "edtUnitID", K::Line, "单位编号")), "单位不能为空"),
                  readOnly(field("UnitName", "edtUnitName", K::Line, "派遣单位")),
                  required(field("PrsName", "edtPrsName", K::Line, "姓名"), "姓名不能为空"),
                  required(field("CureFee", "edtCureFee", K::Money, "治疗费用"), "治疗费用不能为空"),
                  required(field("StoryDate", "edtStoryDate", K::DateTime, "发生时间"), "发生日期不能为空"),
                  hidden(field("PrsID", "edtPrsID", K::Line, "人员编号")),
                  field("Sex", "cmbSex", K::Combo, "性别", {QStringLiteral("男"), QStringLiteral("女")}),
                  field("PrsCode", "edtPrsCode", K::Line, "身份证号"),
                  field("WoundPart", "edtWoundPart", K::Memo, "伤害部位"),
                  field("StoryInfo", "edtStoryInfo", K::Memo, "事故情形"),
                  field("ReportDate", "edtReportDate", K::Date, "快报时间"),
                  field("ZYDate", "edtZYDate", K::Date, "住院期间"),
                  field("ZyEndDate", "edtZYEndDate", K::Date, "至"),
                  hidden(field("CompoResult", "cmbCompoResult", K::EditCombo, "工伤结果",
                               {QStringLiteral("符合工伤标准"), QStringLiteral("不符合工伤标准")})),
                  field("CompoDate", "edtCompoDate", K::Date, "认定时间"),
                  field("BoolCompo", "cmbBoolCompo", K::Combo, "是否参保", yesNo()),
                  field("UnitPayFee", "edtUnitPayFee", K::Money, "单位承担"),
                  field("InsurePayFee", "edtInsurePayFee", K::Money, "社保承担"),
                  field("WorkUnitPayFee", "edtWorkUnitPayFee", K::Money, "用工单位承担"),
                  field("LendFromUnitFee", "edtLendFromUnitFee", K::Money, "单位借款"),
                  field("CompoTotalFee", "edtCompoTotalFee", K::Money, "工伤总费用"),
                  field("WoundLevel", "edtWoundLevel", K::Line, "伤残等级"),
                  field("DealProgress", "cmbDealProgress", K::CheckList, "处理进度", progress),
                  field("WorkKind", "cmbWorkKind", K::Line, "工种"),
                  field("WorkDate", "edtWorkDate", K::Date, "参工时间"),
                  field("InCompoDate", "edtInCompoDate", K::Date, "参保时间"),
                  field("ByHospital", "edtByHospital", K::Line, "就诊医院"),
                  field("ChargeBy", "edtChargeBy", K::Line, "专员"),
                  field("Remark", "edtRemark", K::Line, "备注"),
                  field("SubmitArchType", "edtSubmitArchType", K::Memo, "已提交材料", {}, archPage),
                  field("ArchRemark", "edtArchRemark", K::Memo, "提交材料", {}, archPage)});
    Fields()->SetValue(QStringLiteral("ArchRemark"), MaterialsChecklist());
    FKeepOnContinue = {QStringLiteral("UnitID"),         QStringLiteral("UnitName"),     QStringLiteral("StoryDate"),
                       QStringLiteral("ReportDate"),     QStringLiteral("ZYDate"),       QStringLiteral("CompoDate"),
                       QStringLiteral("InCompoDate"),    QStringLiteral("CureFee"),      QStringLiteral("UnitPayFee"),
                       QStringLiteral("InsurePayFee"),   QStringLiteral("WorkUnitPayFee"),
                       QStringLiteral("LendFromUnitFee"), QStringLiteral("CompoTotalFee"),
                       QStringLiteral("DealProgress"),   QStringLiteral("SubmitArchType"), QStringLiteral("ArchRemark")};
    FFirstField = QStringLiteral("PrsName");
    AddPersonPicker(QStringLiteral("PrsName"), QStringLiteral("PrsID"), [this](const auto& value) {
        for (const char* column : {"PrsID", "PrsName", "UnitID", "UnitName", "PrsCode", "WorkDate"})
            Fields()->SetValue(QLatin1String(column), value(QLatin1String(column)));
        Fields()->SetValue(QStringLiteral("ChargeBy"),
                           GetFieldValue(QStringLiteral("select ChargeBy from E_UnitInfo where UnitID=?"),
                                         {value(QStringLiteral("UnitID"))}, QString()));
    });
}

TfrmUserBotherFeeAdd::TfrmUserBotherFeeAdd(QWidget* parent) : TfrmCareEntry(parent)
{
    setWindowTitle(QStringLiteral("劳动纠纷登记"));
    DescribeCare(QStringLiteral("B_UserBotherFee"),
                 {required(hidden(field("UnitID", "edtUnitID", K::Line, "单位编号")), "单位不能为空"),
                  readOnly(field("UnitName", "edtUnitName", K::Line, "派遣单位")),
                  required(field("PayFee", "edtPayFee", K::Money, "支付费用"), "支付费用不能为空"),
                  required(field("UnitPayFee", "edtUnitPayFee", K::Money, "本单位支付"), "本单位支付费用不能为空"),
                  required(field("SubmitDate", "edtSubmitDate", K::Date, "提交时间"), "提交日期不能为空"),
                  field("StoryInfo", "edtStoryInfo", K::Memo, "纠纷情形"),
                  field("DealType", "edtDealType", K::Line, "处理方式"),
                  field("DealDate", "edtDealDate", K::Date, "处理时间"),
                  field("DealResult", "edtDealResult", K::Memo, "处理结果"),
                  field("BoolArbit", "cmbBoolArbit", K::Combo, "是否仲裁", yesNo()),
                  field("Remark", "edtRemark", K::Line, "备注")});
    const QString today = GetServerDate();
    Fields()->SetValue(QStringLiteral("SubmitDate"), today);
    Fields()->SetValue(QStringLiteral("DealDate"), today);
    FKeepOnContinue = {QStringLiteral("UnitID"),     QStringLiteral("UnitName"), QStringLiteral("PayFee"),
                       QStringLiteral("UnitPayFee"), QStringLiteral("SubmitDate"), QStringLiteral("DealDate")};
    FFirstField = QStringLiteral("StoryInfo");
}

// ---- lists ---------------------------------------------------------------------------

void TfrmCareRegister::AddRange(const QString& column, const QString& caption)
{
    FRangeColumn = column;
    FRangeFrom = finder->AddSearchDate(QStringLiteral("edtBeginDate"), caption);
    FRangeTo = finder->AddSearchDate(QStringLiteral("edtEndDate"), QStringLiteral("至"));
}

bool TfrmCareRegister::HostConditions(SqlFragment& where)
{
    if (FNameBox && !FNameBox->text().isEmpty()) {
        where.sql += QStringLiteral(" and prsname like ?") + LikeEscapeClause();
        where.params << LikePrefixPattern(FNameBox->text());
    }
    if (FRangeFrom) {
        // the end day counts whole, whatever the time of day
        const TDayRange range = InclusiveDayRange(DateOf(FRangeFrom), DateOf(FRangeTo));
        if (!range.from.isEmpty()) {
            where.sql += QStringLiteral(" and %1>=? and %1<?").arg(FRangeColumn);
            where.params << range.from << range.toExclusive;
        }
    }
    return true;
}

void TfrmCareRegister::bbAddClick()
{
    TfrmCareEntry* form = NewEntry();
    form->setWindowTitle(FAddCaption);
    if (!finder->CurrentUnitID().isEmpty()) {
        form->Fields()->SetValue(QStringLiteral("UnitID"), finder->CurrentUnitID());
        form->Fields()->SetValue(QStringLiteral("UnitName"), finder->CurrentUnitName());
    }
    form->AfterSave = [this] { RefreshKeepingRow(); };
    form->exec();
    delete form;
}

void TfrmCareRegister::bbEditClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || cxGrid->CurrentRow() < 0)
        return;
    TfrmCareEntry* form = NewEntry();
    form->setWindowTitle(FEditCaption);
    form->edtID->setText(VariantToText(CurrentKey()));
    form->LoadRecord();
    form->AfterSave = [this] { RefreshKeepingRow(); };
    form->exec();
    delete form;
}

namespace {
std::vector<TGridColumn> gridColumns(std::initializer_list<std::pair<const char*, const char*>> columns)
{
    std::vector<TGridColumn> out;
    for (const auto& [f, caption] : columns)
        out.push_back({QLatin1String(f), QString::fromUtf8(caption), 90});
    return out;
}
}  // namespace

TfrmUserIdea::TfrmUserIdea(QWidget* parent) : TfrmCareRegister(parent)
{
    setWindowTitle(QStringLiteral("用户问题与意见管理"));
    FNameBox = finder->AddSearchLine(QStringLiteral("edtPrsName"), QStringLiteral("姓名"), true);
    FAddCaption = QStringLiteral("用户问题与意见添加");
    FEditCaption = QStringLiteral("用户问题与意见修改");
    FOwnerColumn = QStringLiteral("ByOprName");
}

void TfrmUserIdea::FormCreate()
{
    TfrmCareRegister::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("用户问题与意见管理");
    d.table = QStringLiteral("B_UserIdea");
    d.columns = gridColumns({{"UnitID", "单位编号"}, {"UnitName", "单位名称"}, {"PrsID", "提出人编号"},
                             {"PrsName", "提出人"}, {"SortName", "分类"}, {"IdeaDate", "提出时间"},
                             {"Idea", "客户意见或问题"}, {"Resolve", "解决的方案"}, {"ResolveDate", "解决时间"},
                             {"UserIdeaReturn", "沟通反馈意见"}, {"DoPrs", "负责人"}, {"UserOpinion", "客户评价"},
                             {"Remark", "备注"}, {"ByTime", "录入时间"}, {"ByOprName", "录入人"}});
    const QString page = QStringLiteral("基本信息");
    DescribeRegister(d, {{"UnitName", "单位名称", page}, {"PrsName", "提出人", page}, {"Idea", "客户意见或问题", page},
                         {"Resolve", "解决的方案", page}, {"UserIdeaReturn", "沟通反馈意见", page}});
}

TfrmUserCareFee::TfrmUserCareFee(QWidget* parent) : TfrmCareRegister(parent)
{
    setWindowTitle(QStringLiteral("客户关怀"));
    AddRange(QStringLiteral("CareDate"), QStringLiteral("关怀时间"));
    FAddCaption = QStringLiteral("客户关怀费用登记");
    FEditCaption = QStringLiteral("客户关怀费用修改");
    FOwnerColumn = QStringLiteral("ByOprName");
}

void TfrmUserCareFee::FormCreate()
{
    TfrmCareRegister::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("客户关怀");
    d.table = QStringLiteral("B_UserCareFee");
    d.columns = gridColumns({{"UnitID", "单位编号"}, {"UnitName", "单位名称"}, {"SortName", "关怀内容"},
                             {"CareDate", "关怀时间"}, {"Fee", "费用"}, {"Remark", "备注"}, {"ByTime", "录入时间"},
                             {"ByOprName", "录入人"}});
    d.summaries = {{QStringLiteral("Fee")}};
    const QString page = QStringLiteral("基本信息");
    DescribeRegister(d, {{"UnitName", "单位名称", page}, {"SortName", "关怀内容", page}, {"Fee", "费用", page},
                         {"Remark", "备注", page}});
}

TfrmUserCompoFee::TfrmUserCompoFee(QWidget* parent) : TfrmCareRegister(parent)
{
    setWindowTitle(QStringLiteral("工伤事件管理"));
    AddRange(QStringLiteral("StoryDate"), QStringLiteral("发生时间"));
    FAddCaption = QStringLiteral("工伤事件登记");
    FEditCaption = QStringLiteral("工伤事件修改");
    FOwnerColumn = QStringLiteral("ByOprName");
}

void TfrmUserCompoFee::FormCreate()
{
    TfrmCareRegister::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("工伤事件管理");
    d.table = QStringLiteral("B_UserCompoFee");
    d.columns = gridColumns(
        {{"UnitID", "单位编号"}, {"UnitName", "单位名称"}, {"PrsName", "姓名"}, {"Sex", "性别"},
         {"PrsCode", "身份证号"}, {"StoryDate", "发生时间"}, {"WoundPart", "伤害部位"}, {"StoryInfo", "事故情形"},
         {"ReportDate", "快报时间"}, {"ZYDate", "住院期间：开始"}, {"ZyEndDate", "住院期间：结束"},
         {"CompoResult", "认定结果"}, {"CompoDate", "工伤认定时间"}, {"BoolCompo", "是否参保"},
         {"CureFee", "治疗费"}, {"UnitPayFee", "单位垫支"}, {"InsurePayFee", "社保拨付"}, {"Remark", "备注"},
         {"DealProgress", "处理进度"}, {"WorkKind", "工种"}, {"WorkDate", "参工时间"}, {"InCompoDate", "参保时间"},
         {"ByHospital", "就诊医院"}, {"ChargeBy", "专员"}, {"WorkUnitPayFee", "用工单位承担"},
         {"LendFromUnitFee", "单位借款"}, {"CompoTotalFee", "工伤总费用"}, {"SubmitArchType", "已提交材料"},
         {"ArchRemark", "各阶段提交材料"}, {"WoundLevel", "伤残等级"}, {"ByTime", "录入时间"},
         {"ByOprName", "录入人"}});
    const QString page = QStringLiteral("基本信息");
    DescribeRegister(d, {{"UnitName", "单位名称", page}, {"PrsName", "姓名", page}, {"StoryInfo", "事故情形", page},
                         {"DealProgress", "处理进度", page}, {"ArchRemark", "各阶段提交材料", page}});
}

TfrmUserBotherFee::TfrmUserBotherFee(QWidget* parent) : TfrmCareRegister(parent)
{
    setWindowTitle(QStringLiteral("劳动纠纷管理"));
    AddRange(QStringLiteral("SubmitDate"), QStringLiteral("提交时间"));
    FAddCaption = QStringLiteral("劳动纠纷登记");
    FEditCaption = QStringLiteral("劳动纠纷修改");
    FOwnerColumn = QStringLiteral("ByOprName");
}

void TfrmUserBotherFee::FormCreate()
{
    TfrmCareRegister::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("劳动纠纷管理");
    d.table = QStringLiteral("B_UserBotherFee");
    d.columns = gridColumns({{"UnitID", "单位编号"}, {"UnitName", "单位名称"}, {"SubmitDate", "提交时间"},
                             {"StoryInfo", "纠纷情形"}, {"DealType", "处理方式"}, {"DealDate", "处理时间"},
                             {"DealResult", "处理结果"}, {"BoolArbit", "仲裁(是否)"}, {"PayFee", "共支付费用"},
                             {"UnitPayFee", "单位支付费用"}, {"Remark", "备注"}, {"ByTime", "录入时间"},
                             {"ByOprName", "录入人"}});
    const QString page = QStringLiteral("基本信息");
    DescribeRegister(d, {{"UnitName", "单位名称", page}, {"StoryInfo", "纠纷情形", page},
                         {"DealResult", "处理结果", page}, {"PayFee", "共支付费用", page}});
}
