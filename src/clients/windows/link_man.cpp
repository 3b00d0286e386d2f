#include "clients/windows/link_man.h"

#include "clients/logic/client_company.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "clients/logic/client_records.h"
#include "foundation/text_helpers.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace clientco;
using namespace records;

namespace {

std::vector<TFieldDesc> linkManFields()
{
    using K = TEditorKind;
    auto line = [](const char* column, const char* control, const char* caption, const char* page = "") {
        return TFieldDesc{QLatin1String(column), QLatin1String(control), K::Line, QString::fromUtf8(caption),
                          QString::fromUtf8(page)};
    };
    auto kind = [](const char* column, const char* control, K k, const char* caption, QStringList items = {},
                   const char* page = "") {
        TFieldDesc f{QLatin1String(column), QLatin1String(control), k, QString::fromUtf8(caption),
                     QString::fromUtf8(page)};
        f.items = std::move(items);
        return f;
    };
    const char* more = "辅助信息";
    TFieldDesc name = line("PrsName", "edtPrsName", "人员姓名");
    name.required = true;
    name.message = QStringLiteral("人员姓名不能为空");
    TFieldDesc unitId = line("UnitID", "edtUnitID", "所属单位");
    unitId.required = true;
    unitId.message = QStringLiteral("所属单位不能为空");
    unitId.hidden = true;
    TFieldDesc unitName = line("UnitName", "edtUnitName", "所属单位");
    unitName.hidden = true;
    TFieldDesc photo = kind("Photo", "imgPhoto", K::Picture, "照片");
    photo.stored = false;
    return {name, unitId, unitName,
            kind("Sex", "cmbSex", K::Combo, "性别", {QStringLiteral("男"), QStringLiteral("女")}),
            line("PrsCode", "edtPrsCode", "身份证号"),
            kind("Birthday", "edtBirthday", K::Date, "出生日期"),
            kind("boolMarry", "cmbboolMarry", K::DictCombo, "婚姻状况", {QStringLiteral("婚姻状况")}),
            kind("HighestEdu", "cmbHighestEdu", K::DictCombo, "最终学历", {QStringLiteral("学历")}),
            kind("GraduteDate", "edtGraduteDate", K::Date, "毕业日期"),
            line("GraduteSchool", "edtGraduteSchool", "毕业学校"),
            line("SpecName", "edtSpecName", "所学专业"),
            kind("WorkDate", "edtWorkDate", K::Date, "参工日期"),
            line("DeptName", "edtDeptName", "所属部门"),
            kind("Duty", "cmbDuty", K::DictCombo, "职务", {QStringLiteral("职务")}),
            kind("WorkStation", "cmbWorkStation", K::DictCombo, "工作岗位", {QStringLiteral("工作岗位")}),
            line("ActName", "edtActName", "职位称呼"),
            line("UnitPhone", "edtUnitPhone", "办公电话"),
            line("UnitFax", "edtFax", "传真"),
            line("Mobile", "edtMobile", "移动电话"),
            line("Email", "edtEmail", "Email"),
            line("Remark", "edtRemark", "备注"),
            photo,
            line("UnitAddress", "edtUnitAddress", "单位地址", more),
            line("UnitPost", "edtUnitPost", "单位邮编", more),
            line("HomeAddress", "edtHomeAddress", "家庭地址", more),
            line("HomePost", "edtHomePost", "家庭邮编", more),
            line("HomePhone", "edtHomePhone", "家庭电话", more),
            kind("PostTo", "edtPostTo", K::Combo, "寄信至", {QStringLiteral("单位"), QStringLiteral("家庭")}, more),
            kind("Animal", "cmbAnimal", K::DictCombo, "生肖", {QStringLiteral("生肖")}, more),
            line("fond", "edtFond", "个人爱好", more),
            line("QQ", "edtQQ", "QQ", more),
            line("QQName", "edtQQName", "QQ名称", more),
            line("MSN", "edtMSN", "MSN", more),
            line("MSNName", "edtMSNName", "MSN名称", more)};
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
    if (!edtPrsName->text().isEmpty()) {
        where.sql += QStringLiteral(" and prsname like ?") + LikeEscapeClause();
        where.params << LikePrefixPattern(edtPrsName->text());
    }
    if (!edtPrsCode->text().isEmpty()) {
        where.sql += QStringLiteral(" and prscode like ?") + LikeEscapeClause();
        where.params << LikePrefixPattern(edtPrsCode->text());
    }
    return true;
}

void TfrmLinkMan::bbAddClick()
{
    auto* form = NewForm<TfrmLinkManAdd>(this);
    form->setWindowTitle(QStringLiteral("联系人信息添加"));
    form->Fields()->SetValue(QStringLiteral("UnitID"), finder->CurrentUnitID());
    form->Fields()->SetValue(QStringLiteral("UnitName"), finder->CurrentUnitName());
    form->AfterSave = [this] { RefreshKeepingRow(); };
    form->exec();
    delete form;
}

void TfrmLinkMan::bbEditClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || cxGrid->CurrentRow() < 0)
        return;
    auto* form = NewForm<TfrmLinkManAdd>(this);
    form->setWindowTitle(QStringLiteral("联系人信息修改"));
    form->edtID->setText(VariantToText(CurrentKey()));
    form->LoadRecord();
    form->AfterSave = [this] { RefreshKeepingRow(); };
    form->exec();
    delete form;
}

// ---- the entry window ---------------------------------------------------------------

TfrmLinkManAdd::TfrmLinkManAdd(QWidget* parent) : TfrmEntryForm(parent)
{
    setWindowTitle(QStringLiteral("联系人信息录入"));
    DescribeEntry(QStringLiteral("E_UnitLinkMan"), linkManFields());
    FKeepOnContinue = {QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("DeptName"),
                       QStringLiteral("Duty"), QStringLiteral("WorkStation")};
    FFirstField = QStringLiteral("PrsName");
    Fields()->SetValue(QStringLiteral("PostTo"), QStringLiteral("单位"));

    QWidget* photo = Fields()->Editor(QStringLiteral("Photo"));
    auto* row = new QHBoxLayout;
    edtImagePath = NewNamed<QLineEdit>(QStringLiteral("edtImagePath"), photo->parentWidget());
    edtImagePath->setReadOnly(true);
    btnPicture = NewNamed<QPushButton>(QStringLiteral("btnPicture"), QStringLiteral("照片…"), photo->parentWidget());
    row->addWidget(edtImagePath, 1);
    row->addWidget(btnPicture);
    if (auto* box = qobject_cast<QBoxLayout*>(photo->parentWidget()->layout()))
        box->addLayout(row);
    else if (photo->parentWidget()->layout())
        photo->parentWidget()->layout()->addItem(row);
    connect(btnPicture, &QPushButton::clicked, this, [this] {
        const QString path =
            PromptOpenFileName(this, QStringLiteral("IPEG Image File(*.JPG)|*.JPG|所有文件(*.*)|*.*"));
        if (!path.isEmpty())
            ChoosePicture(path);
    });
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

void TfrmLinkManAdd::ClearEntry()
{
    TfrmEntryForm::ClearEntry();
    // the next contact starts without a photo
    edtImagePath->clear();
    Fields()->SetValue(QStringLiteral("Photo"), QByteArray());
}

bool TfrmLinkManAdd::SaveFields(const TRecordValues& values, const QString& key)
{
    TLinkManInfo l;
    ReadValues(l, values);
    l.ImagePath = edtImagePath->text();
    return key.isEmpty() ? InsertLinkMan(l) : UpdateLinkMan(l, key);
}
