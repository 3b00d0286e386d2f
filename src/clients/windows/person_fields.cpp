/*
 * Builds the descriptions from which the two person entry dialogs are made: one flat list of
 * fields and the pages they are placed on. The list is put together in a single pass from top to
 * bottom, with the company flag choosing captions, control names and whole blocks along the way.
 * Fields and pages are tied together by text: the page a field names has to equal the caption of
 * an entry from PersonEntryPages. Fields that name no page belong with the first page, whose
 * caption is left empty.
 */
#include "clients/windows/person_fields.h"
#include "forms/base/empty_list_hint.h"

#include "clients/logic/person_identity.h"
#include "clients/logic/person_store.h"
#include "foundation/business_records.h"
#include "foundation/lookups.h"
#include "foundation/schema_text.h"

using namespace fd;

// A column may appear twice in the company list, as ArchNeed, JYSYZH and LDSCH do. One of the two
// entries is then marked Unstored, so that a single control writes the column. Keep that pairing
// when moving or adding such a field.
std::vector<TFieldDesc> PersonEntryFields(TPersonEntryKind kind, const std::function<void(const QString&)>& buttons)
{
    const bool company = kind == TPersonEntryKind::Company;
    // Chooses by kind, and serves control names as well as captions: Native is edited in cmbNative
    // for a company and in edtNative for a personal client.
    auto both = [company](const char* ours, const char* personal) {
        return QString::fromUtf8(company ? ours : personal);
    };
    // The control name doubles as the argument handed to the callback, which is how one function
    // can serve several buttons. The click handler takes its own copy of `buttons`, because the
    // descriptions live on after this call while the reference held by the outer lambda does not.
    auto button = [&buttons](const char* control, const char* caption, const char* toolTip = "") {
        const QString name = QLatin1String(control);
        return TFieldButton{.control = name, .caption = QString::fromUtf8(caption), .below = true,
                            .toolTip = QString::fromUtf8(toolTip), .clicked = [buttons, name] { buttons(name); }};
    };
    // A check returns an empty string for acceptable text and the message otherwise. "12" gives
    // the empty string, "12.5" gives the message, and so does empty text, which toInt does not
    // accept either.
    auto intText = [](const QString& text) {
        bool ok = false;
        text.toInt(&ok);
        return ok ? QString() : QStringLiteral("工龄必须是整数！");
    };
    // The two built-in states come first. For a company the dictionary's states follow, and the
    // contains test drops one that is already listed, so a dictionary holding 需新建 again adds
    // nothing.
    QStringList archStates{QStringLiteral("需新建"), QStringLiteral("需调转")};
    if (company)
        for (const QString& v : GetDictValues(QStringLiteral("档案状态")))
            if (!archStates.contains(v))
                archStates << v;
    // For a personal client `other` is the same page as `insure`. The code below can therefore
    // place fields on `other` without asking for the kind, and they land on a page that exists in
    // both layouts.
    const QString insure = company ? kPersonPageInsure : kPersonalPageInsure;
    const QString arch = kPersonPageArch, other = company ? kPersonPageOther : insure;

    // These entries go into both lists in the same order. Where the kinds differ inside an entry,
    // both() or the flag decides: the identity number has its button only for a company, where the
    // picture is also set aside and the work phone hidden.
    std::vector<TFieldDesc> f = {
        Text("PrsName", "edtPrsName", both("人员姓名", "姓名*")).Required(QStringLiteral("人员姓名不能为空")),
        TFieldDesc{.column = "PrsCode", .control = "edtPrsCode", .caption = both("身份证号", "身份证号*"),
                   .required = true, .message = "身份证号不能为空", .check = &prsidentity::CheckPrsCode,
                   .button = company ? button("btnCreateLSPrsCOde", "...", "生成临时身份证号") : TFieldButton{}},
        Pick("Sex", "cmbSex", "性别", {QStringLiteral("男"), QStringLiteral("女")}),
        Date("Birthday", "edtBirthday", "出生日期"),
        Dict("Nation", "cmbNation", "民族", "民族"),
        Text("Native", both("cmbNative", "edtNative"), "籍贯"),
        Dict("HKKind", "cmbHKKind", "户籍性质", "户口性质"),
        Dict("HKAddress", both("edtHKAddress", "cmbHKAddress"), "户口所在地", "户口所在地"),
        Dict("boolMarry", "cmbboolMarry", "婚姻状况", "婚姻状况"),
        Dict("boolChild", "cmbboolChild", "生育情况", "生育情况"),
        Date("ChildDate", "edtChildDate", "生育时间"),
        Date("ChildRegDate", "edtChildRegDate", "备案时间"),
        Dict("PrsStatus", "cmbPrsStatus", "个人身份", "个人身份"),
        Dict("PolityVisage", "cmbPolityVisage", "政治面貌", "政治面貌"),
        Dict("HighestEdu", "cmbHighestEdu", both("最终学历", "学历"), "学历"),
        Text("SpecName", "edtSpecName", "所学专业"),
        Text("GraduteSchool", "edtGraduteSchool", "毕业学校"),
        Date("GraduteDate", "edtGraduteDate", both("毕业日期", "毕业时间")),
        Date("WorkDate", "edtWorkDate", both("参工日期", "参加工作时间")),
        TFieldDesc{.column = "WorkAge", .control = "edtWorkAge", .caption = "工龄", .check = intText, .stored = false},
        Text("HomeAddress", "edtHomeAddress", "家庭住址"),
        // a new photo is stored from its file; the stored one is shown only
        Text("ImagePath", "edtImagePath", "照片").Unstored().With({.control = "btnPhoto", .caption = "..."}),
        {.column = "Photo", .control = "cxImage1", .kind = TEditorKind::Picture, .readOnly = true, .stored = false,
         .aside = company},
        Text("Address", "edtAddress", "通讯地址"),
        Text("Post", "edtPost", "邮政编码"),
        Text("Mobile", "edtMobile", "移动电话"),
        Text("HomePhone", "edtHomePhone", "家庭电话"),
        {.column = "WorkPhone", .control = "edtWorkPhone", .caption = "办公电话", .hidden = company},
        Text("Email", "edtEmail", "Email"),
    };
    if (company) {
        // The unit name is read-only yet required, so the requirement can be met only by a value
        // the program sets, not by typing. The unit's id travels beside it in a hidden field that
        // is still stored.
        f.push_back(Text("UnitName", "edtUnitName", "派遣单位")
                        .ReadOnly()
                        .Required(QStringLiteral("所属单位不能为空"))
                        .With(button("btnSelectUnit", "选择派遣单位...")));
        f.push_back(Text("UnitID", "edtUnitID").Hidden());
        f.push_back(Text("DeptName", "edtDeptName", "部门名称"));
        f.push_back({.column = "SubUnitName", .control = "edtSubUnitName", .kind = TEditorKind::EditCombo,
                     .caption = "二级单位"});
        f.push_back(Dict("Duty", "cmbDuty", "职务", "职务"));
    }
    f.push_back(Text("UnitPrsID", "edtUnitPrsID", both("工号", "单位唯一编码")));
    f.push_back(Dict("SpecWork", "cmbSpecWork", "工种", "工种"));
    f.push_back(Text("FromPrsName", "edtFromPrsName", "曾用名"));
    f.push_back(Text("FromUnitName", "edtFromUnitName", "原单位"));
    // This is the stored editor of ArchNeed. The company's archive page has a second control for
    // the same column, which is not stored.
    f.push_back(Pick("ArchNeed", "cmbArchState", "档案状态", archStates));
    // The archive number is on the first page for a company and on the archive page for a personal
    // client, so each list holds it once.
    if (company)
        f.push_back(Text("ArchCode", "edtArchCode", "档案编号").With(button("btnArchCode", "生成档案编号")));
    f.push_back(Text("BankName", "edtBankName", "开户行"));
    f.push_back(Text("BankAccount", "edtBankAccount", "银行账号"));
    f.push_back(Dict("PrsType", "cmbPrsType", "人员类型", "人员类型"));
    if (company) {
        f.push_back(Dict("ContractType", "cmbContractType", "合同类型", "派遣合同类型"));
        f.push_back(Date("ContractBeginDate", "edtContractBeginDate", "合同起始"));
        f.push_back(Date("ContractEndDate", "edtContractEndDate", "合同结束"));
        f.push_back(Date("SendDate", "edtSendDate", "派遣时间"));
        f.push_back(Dict("WorkStation", "cmbWorkStation", "工作岗位", "工作岗位"));
        f.push_back(Dict("Laborform", "cmbLaborform", "用工形式", "用工形式"));
        // Hidden but not marked Unstored, so the value still belongs to the record although the
        // operator doesn't see it.
        f.push_back(Pick("CustomType", "cmbCustomType", "客户类型", {CustomTypeDispatch, CustomTypeAgency}).Hidden());
    }

    // insurance, one row of controls per kind
    for (const QString& k : InsureKinds()) {
        // Column and control names are assembled from the kind's code. For a kind A01 the columns
        // are boolA01, PrsA01Code, inA01Date and PrsA01State, and for a company also UnitA01Code,
        // A01Basic and so on. The control names don't follow one pattern: PrsA01Code is edited in
        // edtA01Code, but UnitA01Code in edtUnitA01Code.
        const QString name = GetInsureName(k);
        // Puts a field on the insurance page. A field added to this loop without it would name no
        // page.
        auto kindField = [&](TFieldDesc d) { return d.On(insure); };
        f.push_back(kindField(Flag("bool" + k, "chkBool" + k, name)));
        if (company)
            f.push_back(kindField(Pick("Unit" + k + "Code", "edtUnit" + k + "Code", name + "单位编号",
                                       GetUnitInsureCodes(k, QString()))));
        f.push_back(kindField(Text("Prs" + k + "Code", "edt" + k + "Code", name + both("个人编号", "编号"))));
        if (company) {
            // The choices are fetched while the list is being built, so a sub-type defined
            // afterwards appears only once the list is built anew.
            f.push_back(kindField(Pick(k + "SubType", "cmb" + k + "SubType", name + "保险类型", GetInsureSubNames(k)).WhenEmpty(InsureSubTypeFillHint())));
            f.push_back(kindField(Pick(k + "SubTypeName", "cmb" + k + "SubTypeBili", name + "子类型", GetInsureBiliNames(k)).WhenEmpty(InsureSubTypeNameFillHint())));
            f.push_back(kindField(Number(k + "UnitRate", "edt" + k + "UnitRate", name + "单位比例")));
            f.push_back(kindField(Number(k + "PrsRate", "edt" + k + "PrsRate", name + "个人比例")));
            f.push_back(kindField(Money(k + "Basic", "edt" + k + "Basic", name + "基数")));
        }
        f.push_back(kindField(Date("in" + k + "Date", "edtin" + k + "Date", name + "参加时间")));
        f.push_back(kindField(Pick("Prs" + k + "State", "cmb" + k + "State", name + "状态", GetChangeTypes(k, QString()))));
        f.push_back(kindField(Dict("Prs" + k + "Remark", "edt" + k + "Remark", name + "备注", "保险备注")));
        if (company)
            f.push_back(kindField(Money(k + "Fixed", "edt" + k + "Fixed", name + "附加险")));
    }
    if (company)
        f.push_back(Money("ManageFee", "edtManageFee", "服务费").On(insure));

    // the archive
    f.push_back(Dict("ArchType", "cmbArchType", "档案性质", "档案性质").On(arch));
    if (company) {
        // the archive update's own entries; the other page holds the stored numbers
        f.push_back(Text("JYSYZH", "edtJYSYZH", "就业证号").On(arch).Unstored());
        f.push_back(Text("LDSCH", "edtLDSCH", "劳动手册").On(arch).Unstored());
        // The choices here are the dictionary's alone, without the two built-in states of
        // cmbArchState, so this list can be empty; hence the hint.
        f.push_back(Pick("ArchNeed", "cmbArchNeed", "档案状态", GetDictValues(QStringLiteral("档案状态"))).WhenEmpty(DictFillHint(QStringLiteral("档案状态"))).On(arch).Unstored());
    } else {
        // The personal list has no second copy of these numbers, so unlike the company's entries
        // they are stored from this page.
        f.push_back(Text("ArchCode", "edtArchCode", "档案编号").On(arch).With(button("btnArchCode", "生成档案编号")));
        f.push_back(Text("JYSYZH", "edtJYSYZH", "就业失业证编号").On(arch));
        f.push_back(Text("LDSCH", "edtLDSCH", "劳动手册编号").On(arch));
        f.push_back(Date("ZRDate", "edtZRDate", "转入时间").On(arch));
        f.push_back(Text("ZRUnitName", "edtZRUnitName", "转入单位").On(arch));
    }
    f.push_back(Flag("ArchManage", "chkArchManage", "档案托管").On(arch));
    f.push_back(Text("ArchOrgin", "edtArchOrgin", "档案来源").On(arch));
    f.push_back(Text("archremark", "edtArchRemark", "档案备注").On(arch));
    // These fields are hidden but stay stored, and their captions are just the column names. The
    // check box name is made by replacing the first letter: boolZR loses its "b" and becomes
    // chkBoolZR. ZRDate and ZRUnitName are the columns a personal client sees as ordinary fields
    // above.
    if (company) {
        // the archive movements, kept for the archive update
        for (const char* c : {"boolZR", "boolArch", "boolXJ", "boolLH"})
            f.push_back(Flag(QLatin1String(c), "chkB" + QLatin1String(c).mid(1), QLatin1String(c)).On(arch).Hidden());
        for (const char* c : {"ZRDate", "ArchDate", "XJDate", "LHDate"})
            f.push_back(Date(QLatin1String(c), "edt" + QLatin1String(c), QLatin1String(c)).On(arch).Hidden());
        for (const char* c : {"ZRUnitName", "LHPlace", "ArchPlace"})
            f.push_back(Text(QLatin1String(c), "edt" + QLatin1String(c), QLatin1String(c)).On(arch).Hidden());
    }

    // the other fields
    const TFieldDesc aged = Dict("AgedBookState", "cmbAgedBookState", both("养老本状态", "养老保险本状态"), "保险本状态").On(other);
    const TFieldDesc medi = Dict("MediBookState", "cmbMediBookState", both("医保卡状态", "医疗保险本状态"), "保险本状态").On(other);
    // Both descriptions are built once and inserted at one of two places: here, ahead of the
    // custom items, for a personal client, and after the remark for a company.
    if (!company)
        f.insert(f.end(), {aged, medi});
    // Captions are looked up by the item's own number, from 1 to 20. value() yields an empty
    // string past the end of the list, so a short list is no error. A missing or blank title falls
    // back: item 13 becomes 自定义13, with a colon added for a personal client.
    const QStringList titles = prsstore::CustomItemCaptions();
    for (int i = 1; i <= 20; ++i) {
        // The editor follows from the number alone: 1 to 12 are text, 13 to 18 numbers, 19 and 20
        // dates.
        const TEditorKind k = i <= 12 ? TEditorKind::Line : i <= 18 ? TEditorKind::Number : TEditorKind::Date;
        const QString title = titles.value(i).trimmed();
        const QString fallback = (company ? QStringLiteral("自定义%1") : QStringLiteral("自定义%1：")).arg(i);
        f.push_back({.column = QStringLiteral("other%1").arg(i), .control = QStringLiteral("edtzdy%1").arg(i), .kind = k,
                     .caption = title.isEmpty() ? fallback : title, .page = other});
    }
    f.push_back(Memo("Remark", "edtRemark", "备注").On(other));
    if (company) {
        f.insert(f.end(), {aged, medi});
        // The stored editors of these two columns. They carry the suffix 1 because edtJYSYZH and
        // edtLDSCH already name the unstored controls on the archive page.
        f.push_back(Text("JYSYZH", "edtJYSYZH1", "就业证号").On(other));
        f.push_back(Text("LDSCH", "edtLDSCH1", "劳动手册").On(other));
    }
    // Carried along for the dialog's use only: neither shown nor written back through the field
    // list.
    f.push_back(Text("PrsID", "edtPrsID").Unstored().Hidden());
    if (company)
        f.push_back(Text("PrsIntState", "edtPrsIntState").Unstored().Hidden());
    return f;
}

// The captions have to be the same constants that PersonEntryFields hands to On(). The personal
// layout has no page for kPersonPageOther, which works because that function never uses it for a
// personal client.
std::vector<TPageDesc> PersonEntryPages(TPersonEntryKind kind)
{
    if (kind == TPersonEntryKind::Personal)
        return {{.name = "cxTabSheet1", .title = "基本信息"},
                {.caption = kPersonalPageInsure, .name = "cxTabSheetInsure"},
                {.caption = kPersonPageArch, .name = "cxTabSheetArch"}};
    return {{.columns = 3, .name = "cxTabSheet1", .title = "基本信息"},
            {.caption = kPersonPageInsure, .name = "cxTabSheet2",
             .note = "注意：以上参保标识，指的是当前在我单位是否已参保标志，新进人员请不要选择此标志。"},
            {.caption = kPersonPageArch, .name = "cxTabSheet3"},
            {.caption = kPersonPageOther, .name = "cxTabSheet4"}};
}
