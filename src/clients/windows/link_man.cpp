/*
 * Lists contacts and edits one of them at a time. The list window hands its columns and detail
 * fields to its base class as data, then opens the entry form to add or edit, with a callback that
 * refreshes the list after a save. The entry form describes its editors in its constructor,
 * derives the birthday from the identity number and puts a picture file into the Photo field.
 * Saving turns the gathered values into a record, inserted or updated depending on the key.
 */
#include "clients/windows/link_man.h"

#include "clients/logic/client_records.h"
#include "forms/grid/query_dataset.h"
#include "foundation/text_helpers.h"

#include <QFile>

using namespace records;
using namespace fd;

TfrmLinkMan::TfrmLinkMan(QWidget* parent) : TfrmCompanyRegister(parent)
{
    setWindowTitle(QStringLiteral("联系人信息管理"));
    // The finder is used straight away, so the base constructor must already have created it.
    edtPrsName = finder->AddSearchLine(QStringLiteral("edtPrsName"), QStringLiteral("姓名"), true, QStringLiteral("prsname"));
    edtPrsCode = finder->AddSearchLine(QStringLiteral("edtPrsCode"), QStringLiteral("身份证号"), true, QStringLiteral("prscode"));
}

void TfrmLinkMan::FormCreate()
{
    TfrmCompanyRegister::FormCreate();
    TListDescription d{.caption = QStringLiteral("联系人信息管理"), .table = QStringLiteral("E_UnitLinkMan")};
    const std::pair<const char*, const char*> columns[] = {
        {"prsname", "姓名"}, {"prsID", "编号"}, {"prscode", "身份证号"}, {"sex", "性别"}, {"UnitName", "所属单位"},
        {"deptname", "所在部门"}, {"duty", "职务"}, {"Birthday", "出生日期"}, {"WorkStation", "工作岗位"},
        {"UnitPhone", "办公电话"}, {"WorkDate", "参加工作时间"}, {"HighestEdu", "学历"}, {"GraduteDate", "毕业时间"},
        {"GraduteSchool", "毕业院校"}, {"SpecName", "所学专业"}, {"HomeAddress", "家庭住址"},
        {"HomePhone", "家庭联系电话"}, {"Mobile", "移动电话"}, {"Remark", "备注"}};
    // Field names are ASCII and read as Latin-1; the captions hold Chinese text and must be
    // decoded as UTF-8, or they would come out garbled.
    for (const auto& [field, caption] : columns)
        d.columns.push_back({QLatin1String(field), QString::fromUtf8(caption), 90});
    const QString basic = QStringLiteral("基本信息"), more = QStringLiteral("辅助信息");
    DescribeRegister(d, {{"PrsName", "姓名", basic}, {"PrsCode", "身份证号", basic}, {"Sex", "性别", basic},
                         {"Birthday", "出生日期", basic}, {"UnitName", "所属单位", basic}, {"DeptName", "所属部门", basic},
                         {"Duty", "职务", basic}, {"UnitPhone", "办公电话", basic}, {"Mobile", "移动电话", basic},
                         {"Email", "Email", basic}, {"HomeAddress", "家庭地址", more}, {"HomePhone", "家庭电话", more},
                         {"HighestEdu", "最终学历", more}, {"GraduteSchool", "毕业学校", more},
                         {"fond", "个人爱好", more}, {"Remark", "备注", more}});
}

void TfrmLinkMan::bbAddClick()
{
    // The empty QVariant stands for a new contact. The company comes from the finder because
    // UnitID is required but hidden in the entry form: without this preset the user would have no
    // editor to fill it in.
    OpenEntry<TfrmLinkManAdd>(this, QStringLiteral("联系人信息添加"), QVariant(), [this](TfrmLinkManAdd& f) {
        f.Fields()->SetValue(QStringLiteral("UnitID"), finder->CurrentUnitID());
        f.Fields()->SetValue(QStringLiteral("UnitName"), finder->CurrentUnitName());
        f.AfterSave = [this] { RefreshKeepingRow(); };
    });
}

void TfrmLinkMan::bbEditClick()
{
    // The key is read only when the query is open, has rows and a row is current; row 0 is the
    // first valid one, and a negative index means there is nothing to edit.
    if (ADOQuery->Active() && !ADOQuery->IsEmpty() && cxGrid->CurrentRow() >= 0)
        OpenEntry<TfrmLinkManAdd>(this, QStringLiteral("联系人信息修改"), CurrentKey(),
                                  [this](TfrmLinkManAdd& f) { f.AfterSave = [this] { RefreshKeepingRow(); }; });
}

TfrmLinkManAdd::TfrmLinkManAdd(QWidget* parent) : TfrmEntryForm(parent)
{
    setWindowTitle(QStringLiteral("联系人信息录入"));
    const QString more = QStringLiteral("辅助信息");
    // Runs on the click, long after the constructor, so it may rely on edtImagePath although that
    // is assigned further down. An empty path is ignored by ChoosePicture.
    auto choose = [this] {   // a picture file for the contact
        ChoosePicture(PromptOpenFileName(this, QStringLiteral("IPEG Image File(*.JPG)|*.JPG|所有文件(*.*)|*.*")));
    };
    // The editors and buttons looked up below exist only after this call. Photo and ImagePath are
    // marked as not stored, and SaveFields takes the path directly from its editor.
    DescribeEntry(
        QStringLiteral("E_UnitLinkMan"),
        {Text("PrsName", "edtPrsName", "人员姓名").Required("人员姓名不能为空"),
         Text("UnitID", "edtUnitID", "所属单位").Required("所属单位不能为空").Hidden(),
         Text("UnitName", "edtUnitName", "所属单位").Hidden(), Pick("Sex", "cmbSex", "性别", {"男", "女"}),
         Text("PrsCode", "edtPrsCode", "身份证号"), Date("Birthday", "edtBirthday", "出生日期"),
         Dict("boolMarry", "cmbboolMarry", "婚姻状况", "婚姻状况"), Dict("HighestEdu", "cmbHighestEdu", "最终学历", "学历"),
         Date("GraduteDate", "edtGraduteDate", "毕业日期"), Text("GraduteSchool", "edtGraduteSchool", "毕业学校"),
         Text("SpecName", "edtSpecName", "所学专业"), Date("WorkDate", "edtWorkDate", "参工日期"),
         Text("DeptName", "edtDeptName", "所属部门"), Dict("Duty", "cmbDuty", "职务", "职务"),
         Dict("WorkStation", "cmbWorkStation", "工作岗位", "工作岗位"), Text("ActName", "edtActName", "职位称呼"),
         Text("UnitPhone", "edtUnitPhone", "办公电话"), Text("UnitFax", "edtFax", "传真"),
         Text("Mobile", "edtMobile", "移动电话"), Text("Email", "edtEmail", "Email"), Text("Remark", "edtRemark", "备注"),
         {.column = "Photo", .control = "imgPhoto", .kind = TEditorKind::Picture, .caption = "照片", .stored = false},
         Text("ImagePath", "edtImagePath").ReadOnly().Unstored().With(
             {.control = "btnPicture", .caption = "照片…", .clicked = choose}),
         Text("UnitAddress", "edtUnitAddress", "单位地址").On(more), Text("UnitPost", "edtUnitPost", "单位邮编").On(more),
         Text("HomeAddress", "edtHomeAddress", "家庭地址").On(more), Text("HomePost", "edtHomePost", "家庭邮编").On(more),
         Text("HomePhone", "edtHomePhone", "家庭电话").On(more), Pick("PostTo", "edtPostTo", "寄信至", {"单位", "家庭"}).On(more),
         Dict("Animal", "cmbAnimal", "生肖", "生肖").On(more), Text("fond", "edtFond", "个人爱好").On(more),
         Text("QQ", "edtQQ", "QQ").On(more), Text("QQName", "edtQQName", "QQ名称").On(more),
         Text("MSN", "edtMSN", "MSN").On(more), Text("MSNName", "edtMSNName", "MSN名称").On(more)});
    // These values carry over to the next contact. UnitID has to be among them, since it is
    // required and hidden, and a second entry could not be saved without it.
    FKeepOnContinue = {QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("DeptName"),
                       QStringLiteral("Duty"), QStringLiteral("WorkStation")};
    FFirstField = QStringLiteral("PrsName");
    // The default must be one of the two texts offered by the PostTo list.
    Fields()->SetValue(QStringLiteral("PostTo"), QStringLiteral("单位"));
    // The editor is looked up by its control name, the button by the column name of its field.
    edtImagePath = Editor<QLineEdit>(QStringLiteral("edtImagePath"));
    btnPicture = Fields()->Button(QStringLiteral("ImagePath"));
    auto* code = Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    // editingFinished comes on Enter or when the focus leaves, not on each keystroke, so a
    // half-typed number is not evaluated while typing. A number that yields no birthday leaves the
    // date already entered; one that does replaces it.
    connect(code, &QLineEdit::editingFinished, this, [this, code] {
        if (const QString birthday = GetBirthdayByIDCard(code->text().trimmed()); !birthday.isEmpty())
            Fields()->SetValue(QStringLiteral("Birthday"), birthday);
    });
}

void TfrmLinkManAdd::ChoosePicture(const QString& path)
{
    QFile f(path);
    // A path that is empty or cannot be opened leaves the previous picture and path as they were.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    // Path and bytes are set together after the file has opened, so the shown path and the Photo
    // value belong to the same file. The whole file is read into memory.
    edtImagePath->setText(path);
    Fields()->SetValue(QStringLiteral("Photo"), f.readAll());
}

bool TfrmLinkManAdd::SaveFields(const TRecordValues& values, const QString& key)
{
    TLinkManInfo l;
    ReadValues(l, values);
    l.ImagePath = edtImagePath->text();
    // An empty key means the contact is new. The writer's result goes back to the caller
    // unchanged.
    return key.isEmpty() ? InsertLinkMan(l) : UpdateLinkMan(l, key);
}
