/*
 * Provides the entry windows and the list windows for four registers kept per company: opinions,
 * care fees, work injuries and labour disputes. An entry window is described as a table name plus
 * a set of field descriptions, and TfrmCareEntry adds the company and person pickers and the
 * insert stamps. A list window sets its captions and search boxes in the constructor, then names
 * its table, grid columns and detail fields in FormCreate. Adding or editing from a list opens the
 * matching entry window modally, and each save refreshes the list through AfterSave.
 * TfrmUserIdeaAdd differs from the other entry windows in saving through a record type instead of
 * the shared writer.
 */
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
#include "foundation/statements.h"
#include "foundation/like_pattern.h"

#include <QLineEdit>
#include <QPushButton>

using namespace clientco;
using namespace records;

namespace {

using K = TEditorKind;

// Shared by the injury and dispute windows so that both offer the same two texts in their yes/no
// combos.
QStringList yesNo()
{
    return {QStringLiteral("是"), QStringLiteral("否")};
}

}  // namespace

// ---- entry windows ------------------------------------------------------------------

void TfrmCareEntry::DescribeCare(const QString& table, std::vector<TFieldDesc> fields)
{
    // The description has to be turned into widgets first: the findChild calls and the editor
    // lookup below work on what it creates. The object names must match the control names given in
    // UnitPicker and PersonPicker. In a window without a person picker, such as the care-fee one,
    // findChild returns null and btnPerson stays null.
    DescribeEntry(table, std::move(fields));
    btnUnit = findChild<QPushButton*>(QStringLiteral("btnUnit"));
    btnPerson = findChild<QPushButton*>(QStringLiteral("btnPerson"));
    // The name box is found by the button it carries, so the person column may have any name.
    // textEdited is emitted for typing but not for setText, so a handler on it reacts to the
    // user's typing and leaves alone an ID that the picker has just filled in.
    for (const TFieldDesc& f : Fields()->Fields())
        if (f.button.control == QLatin1String("btnPerson"))
            // a typed name is stored without a person code
            connect(Editor<QLineEdit>(f.column), &QLineEdit::textEdited, this,
                    [this] { Fields()->SetValue(m_personId, QString()); });
}

// Returns a description, not a widget; the click handler runs later and writes to the fields by
// column name. A window using this picker must therefore describe both a UnitID and a UnitName
// column.
TFieldButton TfrmCareEntry::UnitPicker()
{
    return {.control = QStringLiteral("btnUnit"), .caption = QStringLiteral("选择单位…"), .below = true,
            .clicked = [this] {
                auto* picker = NewForm<TfrmSelectUnit>(this);
                // Cancelling, or accepting with no row current, leaves the company already in the
                // window untouched. The ID and the name are written together so that the visible
                // name matches the stored ID.
                if (picker->exec() == QDialog::Accepted && picker->HasCurrentRow()) {
                    Fields()->SetValue(QStringLiteral("UnitID"), picker->UnitID());
                    Fields()->SetValue(QStringLiteral("UnitName"), picker->UnitName());
                }
                delete picker;
            }};
}

// Leaves the copying to the caller, because the windows take different columns from the chosen
// person. `take` receives a getter that turns a column name into the text of that column in the
// picked row.
TFieldButton TfrmCareEntry::PersonPicker(const QString& idColumn,
                                         std::function<void(const std::function<QString(const QString&)>&)> take)
{
    // The handler attached in DescribeCare reads this member when the user types. There is one
    // such member per window, so a second person picker in the same window would replace the first
    // one's ID column.
    m_personId = idColumn;
    return {.control = QStringLiteral("btnPerson"), .caption = QStringLiteral("选择人员…"), .below = true,
            .clicked = [this, take] {
                // The getter reads from the live picker, so `take` has to finish before the delete
                // below. A callback must copy the values it wants and not keep the getter for
                // later. `take` itself is captured by value, since the click comes long after
                // PersonPicker has returned.
                auto* picker = NewForm<TfrmSelectPerson>(this);
                if (picker->exec() == QDialog::Accepted && picker->HasCurrentRow())
                    take([picker](const QString& f) { return VariantToText(picker->CurrentValue(f)); });
                delete picker;
            }};
}

// Saves through the generic writer of the described fields, with the two stamps added in the
// insert hook. An edit thus keeps the name of whoever entered the record, which matters because
// the lists use ByOprName as their owner column when deciding who may delete a row.
bool TfrmCareEntry::SaveFields(const TRecordValues& values, const QString& key)
{
    TRecordWriter writer = Fields()->Writer();
    writer.onInsert = [](TRecordColumns& c) {
        c.add(QStringLiteral("ByTime"), GetServerDate(), TWriteRule::GivenDate);
        c.add(QStringLiteral("ByOprName"), OperatorInfo.OprName, TWriteRule::Always);
    };
    return SaveRecord(writer, values, key);
}

// The picker description is built before the field list because the list embeds it as the button
// of the PrsName field.
TfrmUserIdeaAdd::TfrmUserIdeaAdd(QWidget* parent) : TfrmCareEntry(parent)
{
    setWindowTitle(QStringLiteral("用户问题与意见录入"));
    const TFieldButton person = PersonPicker(QStringLiteral("PrsID"), [this](const auto& value) {
        Fields()->SetValue(QStringLiteral("PrsName"), value(QStringLiteral("PrsName")));
        Fields()->SetValue(QStringLiteral("PrsID"), value(QStringLiteral("PrsID")));
        // The chosen person also decides the company: the ID comes from the picked row and the
        // name is looked up for that ID. Picking a person therefore replaces a company chosen
        // earlier with the company picker.
        const QString unitId = value(QStringLiteral("UnitID"));
        Fields()->SetValue(QStringLiteral("UnitID"), unitId);
        Fields()->SetValue(QStringLiteral("UnitName"),
                           GetFieldValue(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {unitId},
                                         QString()));
    });
    // UnitID is hidden yet required, so its message is what the user sees when no company has been
    // picked. UnitName is read-only, which leaves the pickers and the list's preset as the ways to
    // fill the pair. For a DictCombo, items holds the name of a dictionary, while for a plain
    // Combo it holds the choices themselves. The designated initialisers must follow the
    // declaration order of TFieldDesc, or the code does not compile.
    DescribeCare(QStringLiteral("B_UserIdea"),
                 {{.column = "UnitID", .control = "edtUnitID", .caption = "单位编号", .required = true,
                   .message = "提出单位不能为空", .hidden = true},
                  {.column = "UnitName", .control = "edtUnitName", .caption = "派遣单位", .readOnly = true,
                   .button = UnitPicker()},
                  {.column = "PrsName", .control = "edtPrsName", .caption = "提出人", .required = true,
                   .message = "提出人不能为空",
                   .button = person},
                  {.column = "PrsID", .control = "edtPrsID", .caption = "提出人编号", .hidden = true},
                  {.column = "SortName", .control = "cmbSortName", .kind = K::DictCombo, .caption = "分类名称",
                   .items = {QStringLiteral("问题分类")}},
                  {.column = "IdeaDate", .control = "edtIdeaDate", .kind = K::Date, .caption = "提出时间"},
                  {.column = "Idea", .control = "edtIdea", .kind = K::Memo, .caption = "客户意见或问题"},
                  {.column = "Resolve", .control = "edtResolve", .kind = K::Memo, .caption = "解决方案"},
                  {.column = "ResolveDate", .control = "edtResolveDate", .kind = K::Date, .caption = "解决时间"},
                  {.column = "UserIdeaReturn", .control = "edtUserIdeaReturn", .kind = K::Memo, .caption = "沟通反馈"},
                  {.column = "DoPrs", .control = "edtDoPrs", .caption = "负责人"},
                  {.column = "UserOpinion", .control = "cmbUserOpinion", .kind = K::DictCombo, .caption = "客户评价",
                   .items = {QStringLiteral("客户评价")}},
                  {.column = "Remark", .control = "edtRemark", .caption = "备注"}});
    // These are column names and must match the description above. Neither the company nor the
    // person is listed here, unlike in the care-fee window, which keeps its company.
    FKeepOnContinue = {QStringLiteral("IdeaDate"), QStringLiteral("ResolveDate")};
    FFirstField = QStringLiteral("PrsName");
}

// Replaces the base version completely: the values are read into a TUserIdeaInfo, and an empty key
// means a new record while any other key names the record to update. The insert hook of
// TfrmCareEntry is not used on this path, so a change to the stamps there has no effect on this
// window.
bool TfrmUserIdeaAdd::SaveFields(const TRecordValues& values, const QString& key)
{
    TUserIdeaInfo u;
    ReadValues(u, values);
    return key.isEmpty() ? InsertUserIdea(u) : UpdateUserIdea(u, key);
}

// Has no person picker, since a care fee is recorded against a company alone.
TfrmUserCareFeeAdd::TfrmUserCareFeeAdd(QWidget* parent) : TfrmCareEntry(parent)
{
    setWindowTitle(QStringLiteral("客户关怀费用登记"));
    DescribeCare(QStringLiteral("B_UserCareFee"),
                 {{.column = "UnitID", .control = "edtUnitID", .caption = "单位编号", .required = true,
                   .message = "单位不能为空", .hidden = true},
                  {.column = "UnitName", .control = "edtUnitName", .caption = "派遣单位", .readOnly = true,
                   .button = UnitPicker()},
                  {.column = "Fee", .control = "edtFee", .kind = K::Money, .caption = "费用", .required = true,
                   .message = "费用不能为空"},
                  {.column = "SortName", .control = "cmbSortName", .kind = K::DictCombo, .caption = "关怀内容",
                   .items = {QStringLiteral("客户关怀内容")}, .required = true, .message = "关怀内容不能为空"},
                  {.column = "CareDate", .control = "edtCareDate", .kind = K::Date, .caption = "关怀时间",
                   .required = true, .message = "关怀日期不能为空"},
                  {.column = "Remark", .control = "edtRemark", .caption = "备注"}});
    // Company and date are kept so that several care items for one company can be entered in a
    // row. Fee is left out because ClearEntry sets it itself.
    FKeepOnContinue = {QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("CareDate")};
    FFirstField = QStringLiteral("SortName");
}

// The base call comes first because it clears the fields; a zero written before it could be wiped
// again.
void TfrmUserCareFeeAdd::ClearEntry()
{
    TfrmCareEntry::ClearEntry();
    Fields()->SetValue(QStringLiteral("Fee"), QStringLiteral("0"));
}

// The join puts a line break after each piece, including those that stop in the middle of a word,
// so the pieces are display lines and not sentences. The two empty strings become the blank lines
// between sections: eight pieces give eight lines, of which the third and the sixth are blank.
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

// The largest of the entry windows: one injury event with its person, dates, cost shares, progress
// and submitted papers. The progress list, the page name and the person picker are prepared first
// because the field list refers to them.
TfrmUserCompoFeeAdd::TfrmUserCompoFeeAdd(QWidget* parent) : TfrmCareEntry(parent)
{
    setWindowTitle(QStringLiteral("工伤事件登记"));
    // The dictionary decides the progress steps when it has entries. The eight texts below are
    // used just when it returns none; they are not merged with a partly filled dictionary.
    QStringList progress = GetDictValues(QStringLiteral("工伤事件处理进度"));
    if (progress.isEmpty())
        progress = {QStringLiteral("个人不申请工伤"), QStringLiteral("已报快报"),   QStringLiteral("已报工伤"),
                    QStringLiteral("不符合工伤认定"), QStringLiteral("符合工伤认定"), QStringLiteral("费用上报待批"),
                    QStringLiteral("纠纷"),           QStringLiteral("完结")};
    // Two fields name this page, and sharing one constant keeps the spelling equal so that they
    // land on the same page.
    const char* archPage = "提交材料";
    // One loop is enough for six columns because the picker's row and this window use the same
    // names for them. Adding a column to the loop requires that name on both sides.
    const TFieldButton person = PersonPicker(QStringLiteral("PrsID"), [this](const auto& value) {
        for (const char* column : {"PrsID", "PrsName", "UnitID", "UnitName", "PrsCode", "WorkDate"})
            Fields()->SetValue(QLatin1String(column), value(QLatin1String(column)));
        // The officer in charge belongs to the company and not to the person, so it is looked up
        // in E_UnitInfo by the picked person's UnitID. A company chosen through the company picker
        // does not set this field.
        Fields()->SetValue(QStringLiteral("ChargeBy"),
                           GetFieldValue(QStringLiteral("select ChargeBy from E_UnitInfo where UnitID=?"),
                                         {value(QStringLiteral("UnitID"))}, QString()));
    });
    // Values are addressed by column name and widgets by control name, and the two can differ in
    // spelling: column ZyEndDate has the control edtZYEndDate. CompoResult is described but
    // hidden, so it has no visible editor while still being part of the field set. The progress
    // field is a CheckList, so its items are the steps prepared above.
    DescribeCare(QStringLiteral("B_UserCompoFee"),
                 {{.column = "UnitID", .control = "edtUnitID", .caption = "单位编号", .required = true,
                   .message = "单位不能为空", .hidden = true},
                  {.column = "UnitName", .control = "edtUnitName", .caption = "派遣单位", .readOnly = true,
                   .button = UnitPicker()},
                  {.column = "PrsName", .control = "edtPrsName", .caption = "姓名", .required = true,
                   .message = "姓名不能为空",
                   .button = person},
                  {.column = "CureFee", .control = "edtCureFee", .kind = K::Money, .caption = "治疗费用",
                   .required = true, .message = "治疗费用不能为空"},
                  {.column = "StoryDate", .control = "edtStoryDate", .kind = K::DateTime, .caption = "发生时间",
                   .required = true, .message = "发生日期不能为空"},
                  {.column = "PrsID", .control = "edtPrsID", .caption = "人员编号", .hidden = true},
                  {.column = "Sex", .control = "cmbSex", .kind = K::Combo, .caption = "性别",
                   .items = {QStringLiteral("男"), QStringLiteral("女")}},
                  {.column = "PrsCode", .control = "edtPrsCode", .caption = "身份证号"},
                  {.column = "WoundPart", .control = "edtWoundPart", .kind = K::Memo, .caption = "伤害部位"},
                  {.column = "StoryInfo", .control = "edtStoryInfo", .kind = K::Memo, .caption = "事故情形"},
                  {.column = "ReportDate", .control = "edtReportDate", .kind = K::Date, .caption = "快报时间"},
                  {.column = "ZYDate", .control = "edtZYDate", .kind = K::Date, .caption = "住院期间"},
                  {.column = "ZyEndDate", .control = "edtZYEndDate", .kind = K::Date, .caption = "至"},
                  {.column = "CompoResult", .control = "cmbCompoResult", .kind = K::EditCombo, .caption = "工伤结果",
                   .items = {QStringLiteral("符合工伤标准"), QStringLiteral("不符合工伤标准")}, .hidden = true},
                  {.column = "CompoDate", .control = "edtCompoDate", .kind = K::Date, .caption = "认定时间"},
                  {.column = "BoolCompo", .control = "cmbBoolCompo", .kind = K::Combo, .caption = "是否参保",
                   .items = yesNo()},
                  {.column = "UnitPayFee", .control = "edtUnitPayFee", .kind = K::Money, .caption = "单位承担"},
                  {.column = "InsurePayFee", .control = "edtInsurePayFee", .kind = K::Money, .caption = "社保承担"},
                  {.column = "WorkUnitPayFee", .control = "edtWorkUnitPayFee", .kind = K::Money,
                   .caption = "用工单位承担"},
                  {.column = "LendFromUnitFee", .control = "edtLendFromUnitFee", .kind = K::Money,
                   .caption = "单位借款"},
                  {.column = "CompoTotalFee", .control = "edtCompoTotalFee", .kind = K::Money, .caption = "工伤总费用"},
                  {.column = "WoundLevel", .control = "edtWoundLevel", .caption = "伤残等级"},
                  {.column = "DealProgress", .control = "cmbDealProgress", .kind = K::CheckList, .caption = "处理进度",
                   .items = progress},
                  {.column = "WorkKind", .control = "cmbWorkKind", .caption = "工种"},
                  {.column = "WorkDate", .control = "edtWorkDate", .kind = K::Date, .caption = "参工时间"},
                  {.column = "InCompoDate", .control = "edtInCompoDate", .kind = K::Date, .caption = "参保时间"},
                  {.column = "ByHospital", .control = "edtByHospital", .caption = "就诊医院"},
                  {.column = "ChargeBy", .control = "edtChargeBy", .caption = "专员"},
                  {.column = "Remark", .control = "edtRemark", .caption = "备注"},
                  {.column = "SubmitArchType", .control = "edtSubmitArchType", .kind = K::Memo, .caption = "已提交材料",
                   .page = archPage},
                  {.column = "ArchRemark", .control = "edtArchRemark", .kind = K::Memo, .caption = "提交材料",
                   .page = archPage}});
    // This has to follow DescribeCare, which creates the field. When a record is edited,
    // LoadRecord runs after the constructor, so the stored text takes the place of this starting
    // text.
    Fields()->SetValue(QStringLiteral("ArchRemark"), MaterialsChecklist());
    // Company, event dates, amounts, progress and both material memos are kept, while the person's
    // own fields are not. That suits one accident with several injured people, where the person
    // changes from record to record.
    FKeepOnContinue = {QStringLiteral("UnitID"),         QStringLiteral("UnitName"),     QStringLiteral("StoryDate"),
                       QStringLiteral("ReportDate"),     QStringLiteral("ZYDate"),       QStringLiteral("CompoDate"),
                       QStringLiteral("InCompoDate"),    QStringLiteral("CureFee"),      QStringLiteral("UnitPayFee"),
                       QStringLiteral("InsurePayFee"),   QStringLiteral("WorkUnitPayFee"),
                       QStringLiteral("LendFromUnitFee"), QStringLiteral("CompoTotalFee"),
                       QStringLiteral("DealProgress"),   QStringLiteral("SubmitArchType"), QStringLiteral("ArchRemark")};
    FFirstField = QStringLiteral("PrsName");
}

// Records a dispute against a company without naming a person in a field of its own, so there is
// no person picker here.
TfrmUserBotherFeeAdd::TfrmUserBotherFeeAdd(QWidget* parent) : TfrmCareEntry(parent)
{
    setWindowTitle(QStringLiteral("劳动纠纷登记"));
    DescribeCare(QStringLiteral("B_UserBotherFee"),
                 {{.column = "UnitID", .control = "edtUnitID", .caption = "单位编号", .required = true,
                   .message = "单位不能为空", .hidden = true},
                  {.column = "UnitName", .control = "edtUnitName", .caption = "派遣单位", .readOnly = true,
                   .button = UnitPicker()},
                  {.column = "PayFee", .control = "edtPayFee", .kind = K::Money, .caption = "支付费用",
                   .required = true, .message = "支付费用不能为空"},
                  {.column = "UnitPayFee", .control = "edtUnitPayFee", .kind = K::Money, .caption = "本单位支付",
                   .required = true, .message = "本单位支付费用不能为空"},
                  {.column = "SubmitDate", .control = "edtSubmitDate", .kind = K::Date, .caption = "提交时间",
                   .required = true, .message = "提交日期不能为空"},
                  {.column = "StoryInfo", .control = "edtStoryInfo", .kind = K::Memo, .caption = "纠纷情形"},
                  {.column = "DealType", .control = "edtDealType", .caption = "处理方式"},
                  {.column = "DealDate", .control = "edtDealDate", .kind = K::Date, .caption = "处理时间"},
                  {.column = "DealResult", .control = "edtDealResult", .kind = K::Memo, .caption = "处理结果"},
                  {.column = "BoolArbit", .control = "cmbBoolArbit", .kind = K::Combo, .caption = "是否仲裁",
                   .items = yesNo()},
                  {.column = "Remark", .control = "edtRemark", .caption = "备注"}});
    // The date is fetched once and put in both fields, so the two start out equal. It comes from
    // GetServerDate, the same source as the ByTime stamp. In an edit, LoadRecord comes later and
    // brings in the stored dates.
    const QString today = GetServerDate();
    Fields()->SetValue(QStringLiteral("SubmitDate"), today);
    Fields()->SetValue(QStringLiteral("DealDate"), today);
    // Both dates are listed here, so a date changed by the user carries on to the next entry
    // instead of going back to today.
    FKeepOnContinue = {QStringLiteral("UnitID"),     QStringLiteral("UnitName"), QStringLiteral("PayFee"),
                       QStringLiteral("UnitPayFee"), QStringLiteral("SubmitDate"), QStringLiteral("DealDate")};
    FFirstField = QStringLiteral("StoryInfo");
}

// ---- lists ---------------------------------------------------------------------------

void TfrmCareRegister::AddRange(const QString& column, const QString& caption)
{
    // The column name is pasted into the SQL text by HostConditions and is not bound as a
    // parameter, so it must be a fixed name from the code and a date column of the register's
    // table.
    FRangeColumn = column;
    // A non-null FRangeFrom is what switches the date condition on in HostConditions. The widget
    // names are fixed, so a register can have one range; a second call would replace the pointers
    // to the first.
    FRangeFrom = finder->AddSearchDate(QStringLiteral("edtBeginDate"), caption);
    FRangeTo = finder->AddSearchDate(QStringLiteral("edtEndDate"), QStringLiteral("至"));
}

// Adds the conditions of the boxes this register owns, leaving the company and the free search to
// the finder. Each piece starts with " and " and adds its parameters in the order of its question
// marks, because they are matched by position.
bool TfrmCareRegister::HostConditions(SqlFragment& where)
{
    // FNameBox is null in the registers that have no person search, and an empty box adds no
    // condition.
    if (FNameBox && !FNameBox->text().isEmpty()) {
        where.sql += QStringLiteral(" and prsname like ?") + LikeEscapeClause();
        where.params << LikePrefixPattern(FNameBox->text());
    }
    if (FRangeFrom) {
        // the end day counts whole, whatever the time of day
        const TDayRange range = InclusiveDayRange(DateOf(FRangeFrom), DateOf(FRangeTo));
        // An empty range.from means there is no usable range, and the search then runs without a
        // date condition. For 1 to 31 March the bounds are 1 March and 1 April, so an event on 31
        // March at 18:00 is found and one on 1 April at 00:00 is not. arg fills both %1 marks with
        // the same column.
        if (!range.from.isEmpty()) {
            where.sql += QStringLiteral(" and %1>=? and %1<?").arg(FRangeColumn);
            where.params << range.from << range.toExclusive;
        }
    }
    // A false result would make RunSearch stop without touching the list; nothing here has a
    // reason to refuse.
    return true;
}

// Works even while the list is empty, since a new record needs no current row. The entry window is
// made by the NewEntry override of the concrete register.
void TfrmCareRegister::bbAddClick()
{
    TfrmCareEntry* form = NewEntry();
    // Replaces the title set in the entry window's constructor, so that one window class serves
    // both adding and editing.
    form->setWindowTitle(FAddCaption);
    // Presets the company current in the quick list, which saves a trip to the picker. With no
    // current company both fields stay as the constructor left them.
    if (!finder->CurrentUnitID().isEmpty()) {
        form->Fields()->SetValue(QStringLiteral("UnitID"), finder->CurrentUnitID());
        form->Fields()->SetValue(QStringLiteral("UnitName"), finder->CurrentUnitName());
    }
    // Must be set before exec, which blocks until the window closes. The list is then refreshed at
    // each save, not once at the end.
    form->AfterSave = [this] { RefreshKeepingRow(); };
    form->exec();
    delete form;
}

// Opens the same kind of window as bbAddClick, but filled from the current row.
void TfrmCareRegister::bbEditClick()
{
    // Without an open query holding rows and a current row there is no key to load, so the click
    // does nothing.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || cxGrid->CurrentRow() < 0)
        return;
    TfrmCareEntry* form = NewEntry();
    form->setWindowTitle(FEditCaption);
    // The key goes into edtID before LoadRecord, since the window has been given nothing else that
    // says which record to load. The company preset of bbAddClick is left out here because the
    // record brings its own company.
    form->edtID->setText(VariantToText(CurrentKey()));
    form->LoadRecord();
    form->AfterSave = [this] { RefreshKeepingRow(); };
    form->exec();
    delete form;
}

namespace {
// Lets the registers list their columns as short pairs of column name and caption. Column names
// are plain ASCII and can be read as Latin-1, but the captions are Chinese and must be decoded as
// UTF-8. Each column gets the width 90.
std::vector<TGridColumn> gridColumns(std::initializer_list<std::pair<const char*, const char*>> columns)
{
    std::vector<TGridColumn> out;
    for (const auto& [f, caption] : columns)
        out.push_back({QLatin1String(f), QString::fromUtf8(caption), 90});
    return out;
}
}  // namespace

// The search widgets are added in the constructor because the base class has already created the
// finder by then.
TfrmUserIdea::TfrmUserIdea(QWidget* parent) : TfrmCareRegister(parent)
{
    setWindowTitle(QStringLiteral("用户问题与意见管理"));
    // The last argument makes Enter in the box start a search. No prefix column is passed, because
    // HostConditions already builds the condition from FNameBox; passing one would add the same
    // condition a second time.
    FNameBox = finder->AddSearchLine(QStringLiteral("edtPrsName"), QStringLiteral("姓名"), true);
    FAddCaption = QStringLiteral("用户问题与意见添加");
    FEditCaption = QStringLiteral("用户问题与意见修改");
    // With an owner column set, bbDelClick lets operators without the admin flag delete just the
    // rows that carry their own name.
    FOwnerColumn = QStringLiteral("ByOprName");
}

// Runs the base step first, then describes the list. DescribeRegister needs the finished
// description because it builds the select from d.table and hands that table to the search frame
// as well.
void TfrmUserIdea::FormCreate()
{
    TfrmCareRegister::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("用户问题与意见管理");
    d.table = QStringLiteral("B_UserIdea");
    // These names are also what the grid and the detail boxes read from the query, so they must be
    // columns that the select on B_UserIdea returns.
    d.columns = gridColumns({{"UnitID", "单位编号"}, {"UnitName", "单位名称"}, {"PrsID", "提出人编号"},
                             {"PrsName", "提出人"}, {"SortName", "分类"}, {"IdeaDate", "提出时间"},
                             {"Idea", "客户意见或问题"}, {"Resolve", "解决的方案"}, {"ResolveDate", "解决时间"},
                             {"UserIdeaReturn", "沟通反馈意见"}, {"DoPrs", "负责人"}, {"UserOpinion", "客户评价"},
                             {"Remark", "备注"}, {"ByTime", "录入时间"}, {"ByOprName", "录入人"}});
    const QString page = QStringLiteral("基本信息");
    // The third member of each entry names the detail page; equal names share a page, so these
    // five long texts appear together under the grid.
    DescribeRegister(d, {{"UnitName", "单位名称", page}, {"PrsName", "提出人", page}, {"Idea", "客户意见或问题", page},
                         {"Resolve", "解决的方案", page}, {"UserIdeaReturn", "沟通反馈意见", page}});
}

TfrmUserCareFee::TfrmUserCareFee(QWidget* parent) : TfrmCareRegister(parent)
{
    setWindowTitle(QStringLiteral("客户关怀"));
    // CareDate is the day of the care itself, so the search does not go by ByTime, the time of
    // entry.
    AddRange(QStringLiteral("CareDate"), QStringLiteral("关怀时间"));
    FAddCaption = QStringLiteral("客户关怀费用登记");
    FEditCaption = QStringLiteral("客户关怀费用修改");
    FOwnerColumn = QStringLiteral("ByOprName");
}

// Follows the same steps as the opinion register, with a total added for the amount column.
void TfrmUserCareFee::FormCreate()
{
    TfrmCareRegister::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("客户关怀");
    d.table = QStringLiteral("B_UserCareFee");
    d.columns = gridColumns({{"UnitID", "单位编号"}, {"UnitName", "单位名称"}, {"SortName", "关怀内容"},
                             {"CareDate", "关怀时间"}, {"Fee", "费用"}, {"Remark", "备注"}, {"ByTime", "录入时间"},
                             {"ByOprName", "录入人"}});
    // Names the column to be summed; it must be one of the grid columns listed above.
    d.summaries = {{QStringLiteral("Fee")}};
    const QString page = QStringLiteral("基本信息");
    DescribeRegister(d, {{"UnitName", "单位名称", page}, {"SortName", "关怀内容", page}, {"Fee", "费用", page},
                         {"Remark", "备注", page}});
}

TfrmUserCompoFee::TfrmUserCompoFee(QWidget* parent) : TfrmCareRegister(parent)
{
    setWindowTitle(QStringLiteral("工伤事件管理"));
    // StoryDate is entered with a time of day, which is why the end bound in HostConditions has to
    // be the start of the following day.
    AddRange(QStringLiteral("StoryDate"), QStringLiteral("发生时间"));
    FAddCaption = QStringLiteral("工伤事件登记");
    FEditCaption = QStringLiteral("工伤事件修改");
    FOwnerColumn = QStringLiteral("ByOprName");
}

// Shows nearly the whole injury record in the grid, so a field added to TfrmUserCompoFeeAdd needs
// its own entry here before it can be seen in the list.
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
    // Chooses the fields worth reading in full below the grid; the two long memos among them would
    // be cut off in a 90-wide column.
    DescribeRegister(d, {{"UnitName", "单位名称", page}, {"PrsName", "姓名", page}, {"StoryInfo", "事故情形", page},
                         {"DealProgress", "处理进度", page}, {"ArchRemark", "各阶段提交材料", page}});
}

TfrmUserBotherFee::TfrmUserBotherFee(QWidget* parent) : TfrmCareRegister(parent)
{
    setWindowTitle(QStringLiteral("劳动纠纷管理"));
    // The range goes by SubmitDate, which the entry window requires, so a record saved there has a
    // date to be found by. DealDate is optional and would miss the open disputes.
    AddRange(QStringLiteral("SubmitDate"), QStringLiteral("提交时间"));
    FAddCaption = QStringLiteral("劳动纠纷登记");
    FEditCaption = QStringLiteral("劳动纠纷修改");
    FOwnerColumn = QStringLiteral("ByOprName");
}

// PayFee and UnitPayFee appear under captions that differ from those in the entry window; the
// column names, not the captions, tie the two together.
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
