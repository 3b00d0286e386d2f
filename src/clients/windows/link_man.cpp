#include "clients/windows/link_man.h"

#include "clients/logic/client_company.h"
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "clients/logic/client_records.h"
#include "foundation/text_helpers.h"
#include "foundation/statements.h"
#include "foundation/like_pattern.h"

#include <QFile>
#include <QLineEdit>
#include <memory>

using namespace clientco;
using namespace records;

namespace {

std::vector<TFieldDesc> linkManFields(std::function<void()> choosePicture)
{
    using K = TEditorKind;
    const char* more = "辅助信息";
    return {
        {.column = "PrsName", .control = "edtPrsName", .caption = "人员姓名", .required = true,
         .message = "人员姓名不能为空"},
        {.column = "UnitID", .control = "edtUnitID", .caption = "所属单位", .required = true,
         .message = "所属单位不能为空", .hidden = true},
        {.column = "UnitName", .control = "edtUnitName", .caption = "所属单位", .hidden = true},
        {.column = "Sex", .control = "cmbSex", .kind = K::Combo, .caption = "性别", .items = {"男", "女"}},
        {.column = "PrsCode", .control = "edtPrsCode", .caption = "身份证号"},
        {.column = "Birthday", .control = "edtBirthday", .kind = K::Date, .caption = "出生日期"},
        {.column = "boolMarry", .control = "cmbboolMarry", .kind = K::DictCombo, .caption = "婚姻状况",
         .items = {"婚姻状况"}},
        {.column = "HighestEdu", .control = "cmbHighestEdu", .kind = K::DictCombo, .caption = "最终学历",
         .items = {"学历"}},
        {.column = "GraduteDate", .control = "edtGraduteDate", .kind = K::Date, .caption = "毕业日期"},
        {.column = "GraduteSchool", .control = "edtGraduteSchool", .caption = "毕业学校"},
        {.column = "SpecName", .control = "edtSpecName", .caption = "所学专业"},
        {.column = "WorkDate", .control = "edtWorkDate", .kind = K::Date, .caption = "参工日期"},
        {.column = "DeptName", .control = "edtDeptName", .caption = "所属部门"},
        {.column = "Duty", .control = "cmbDuty", .kind = K::DictCombo, .caption = "职务", .items = {"职务"}},
        {.column = "WorkStation", .control = "cmbWorkStation", .kind = K::DictCombo, .caption = "工作岗位",
         .items = {"工作岗位"}},
        {.column = "ActName", .control = "edtActName", .caption = "职位称呼"},
        {.column = "UnitPhone", .control = "edtUnitPhone", .caption = "办公电话"},
        {.column = "UnitFax", .control = "edtFax", .caption = "传真"},
        {.column = "Mobile", .control = "edtMobile", .caption = "移动电话"},
        {.column = "Email", .control = "edtEmail", .caption = "Email"},
        {.column = "Remark", .control = "edtRemark", .caption = "备注"},
        {.column = "Photo", .control = "imgPhoto", .kind = K::Picture, .caption = "照片", .stored = false},
        {.column = "ImagePath", .control = "edtImagePath", .readOnly = true, .stored = false,
         .button = {.control = "btnPicture", .caption = "照片…", .clicked = std::move(choosePicture)}},
        {.column = "UnitAddress", .control = "edtUnitAddress", .caption = "单位地址", .page = more},
        {.column = "UnitPost", .control = "edtUnitPost", .caption = "单位邮编", .page = more},
        {.column = "HomeAddress", .control = "edtHomeAddress", .caption = "家庭地址", .page = more},
        {.column = "HomePost", .control = "edtHomePost", .caption = "家庭邮编", .page = more},
        {.column = "HomePhone", .control = "edtHomePhone", .caption = "家庭电话", .page = more},
        {.column = "PostTo", .control = "edtPostTo", .kind = K::Combo, .caption = "寄信至", .page = more,
         .items = {"单位", "家庭"}},
        {.column = "Animal", .control = "cmbAnimal", .kind = K::DictCombo, .caption = "生肖", .page = more,
         .items = {"生肖"}},
        {.column = "fond", .control = "edtFond", .caption = "个人爱好", .page = more},
        {.column = "QQ", .control = "edtQQ", .caption = "QQ", .page = more},
        {.column = "QQName", .control = "edtQQName", .caption = "QQ名称", .page = more},
        {.column = "MSN", .control = "edtMSN", .caption = "MSN", .page = more},
        {.column = "MSNName", .control = "edtMSNName", .caption = "MSN名称", .page = more}};
}

}  // namespace

// ---- the list ---------------------------------------------------------------------

TfrmLinkMan::TfrmLinkMan(QWidget* parent) : TfrmCompanyRegister(parent)
{
    setWindowTitle(QStringLiteral("联系人信息管理"));
    edtPrsName = finder->AddSearchLine(QStringLiteral("edtPrsName"), QStringLiteral("姓名"), true);
    edtPrsCode = finder->AddSearchLine(QStringLiteral("edtPrsCode"), QStringLiteral("身份证号"), true);
}

void TfrmLinkMan::FormCreate()
{
    TfrmCompanyRegister::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("联系人信息管理");
    d.table = QStringLiteral("E_UnitLinkMan");
    const std::pair<const char*, const char*> columns[] = {
        {"prsname", "姓名"},        {"prsID", "编号"},           {"prscode", "身份证号"},
        {"sex", "性别"},            {"UnitName", "所属单位"},    {"deptname", "所在部门"},
        {"duty", "职务"},           {"Birthday", "出生日期"},    {"WorkStation", "工作岗位"},
        {"UnitPhone", "办公电话"},  {"WorkDate", "参加工作时间"}, {"HighestEdu", "学历"},
        {"GraduteDate", "毕业时间"}, {"GraduteSchool", "毕业院校"}, {"SpecName", "所学专业"},
        {"HomeAddress", "家庭住址"}, {"HomePhone", "家庭联系电话"}, {"Mobile", "移动电话"},
        {"Remark", "备注"}};
    for (const auto& [field, caption] : columns)
        d.columns.push_back({QLatin1String(field), QString::fromUtf8(caption), 90});
    const QString basic = QStringLiteral("基本信息"), more = QStringLiteral("辅助信息");
    DescribeRegister(d, {{"PrsName", "姓名", basic},        {"PrsCode", "身份证号", basic},
                         {"Sex", "性别", basic},            {"Birthday", "出生日期", basic},
                         {"UnitName", "所属单位", basic},   {"DeptName", "所属部门", basic},
                         {"Duty", "职务", basic},           {"UnitPhone", "办公电话", basic},
                         {"Mobile", "移动电话", basic},     {"Email", "Email", basic},
                         {"HomeAddress", "家庭地址", more}, {"HomePhone", "家庭电话", more},
                         {"HighestEdu", "最终学历", more},  {"GraduteSchool", "毕业学校", more},
                         {"fond", "个人爱好", more},        {"Remark", "备注", more}});
}

bool TfrmLinkMan::HostConditions(SqlFragment& where)
{
    for (const auto& [edit, column] : {std::pair{edtPrsName, "prsname"}, std::pair{edtPrsCode, "prscode"}})
        if (!edit->text().isEmpty()) {
            where.sql += QStringLiteral(" and %1 like ?").arg(QLatin1String(column)) + LikeEscapeClause();
            where.params << LikePrefixPattern(edit->text());
        }
    return true;
}

void TfrmLinkMan::bbAddClick() { openEntry(false); }

void TfrmLinkMan::bbEditClick()
{
    if (ADOQuery->Active() && !ADOQuery->IsEmpty() && cxGrid->CurrentRow() >= 0)
        openEntry(true);
}

void TfrmLinkMan::openEntry(bool editing)
{
    std::unique_ptr<TfrmLinkManAdd> form(NewForm<TfrmLinkManAdd>(this));
    form->setWindowTitle(editing ? QStringLiteral("联系人信息修改") : QStringLiteral("联系人信息添加"));
    if (editing) {
        form->edtID->setText(VariantToText(CurrentKey()));
        form->LoadRecord();
    } else {
        form->Fields()->SetValue(QStringLiteral("UnitID"), finder->CurrentUnitID());
        form->Fields()->SetValue(QStringLiteral("UnitName"), finder->CurrentUnitName());
    }
    form->AfterSave = [this] { RefreshKeepingRow(); };
    form->exec();
}

// ---- the entry window ---------------------------------------------------------------

TfrmLinkManAdd::TfrmLinkManAdd(QWidget* parent) : TfrmEntryForm(parent)
{
    setWindowTitle(QStringLiteral("联系人信息录入"));
    DescribeEntry(QStringLiteral("E_UnitLinkMan"), linkManFields([this] {
                      const QString path = PromptOpenFileName(
                          this, QStringLiteral("IPEG Image File(*.JPG)|*.JPG|所有文件(*.*)|*.*"));
                      if (!path.isEmpty())
                          ChoosePicture(path);
                  }));
    FKeepOnContinue = {QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("DeptName"),
                       QStringLiteral("Duty"), QStringLiteral("WorkStation")};
    FFirstField = QStringLiteral("PrsName");
    Fields()->SetValue(QStringLiteral("PostTo"), QStringLiteral("单位"));
    edtImagePath = Editor<QLineEdit>(QStringLiteral("edtImagePath"));
    btnPicture = Fields()->Button(QStringLiteral("ImagePath"));
    auto* code = Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    connect(code, &QLineEdit::editingFinished, this, [this, code] {
        const QString birthday = GetBirthdayByIDCard(code->text().trimmed());
        if (!birthday.isEmpty())
            Fields()->SetValue(QStringLiteral("Birthday"), birthday);
    });
}

void TfrmLinkManAdd::ChoosePicture(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    edtImagePath->setText(path);
    Fields()->SetValue(QStringLiteral("Photo"), f.readAll());
}

bool TfrmLinkManAdd::SaveFields(const TRecordValues& values, const QString& key)
{
    TLinkManInfo l;
    ReadValues(l, values);
    l.ImagePath = edtImagePath->text();
    return key.isEmpty() ? InsertLinkMan(l) : UpdateLinkMan(l, key);
}
