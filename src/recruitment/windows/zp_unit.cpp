/*
 * Lists the recruiting companies and edits them one at a time. The list window puts the grid and a
 * detail panel into a splitter, and its column set and panel come from two free functions so that
 * other windows can build the same view. Adding and editing open the entry window with a callback
 * that requeries the list after a save. The entry window declares its fields as data, gathers
 * their values by column name into a TZPUnit together with the chosen pictures, and leaves storing
 * to SaveZPUnit, which may refuse and name the field at fault.
 */
#include "recruitment/windows/zp_unit.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/base/picture_check.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "recruitment/logic/zp_units.h"
#include "recruitment/windows/big_picture.h"
#include "recruitment/windows/recruit_widgets.h"

#include <QAction>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

using namespace zpunits;

// Each entry pairs a field with its heading and width, and the field names have to match what the
// statement returns. Only CorpPrsCount and ByTime state a kind; the rest keep the default of
// TGridColumn.
std::vector<TGridColumn> ZPUnitGridColumns()
{
    return {{"UnitID", "编号", 70},           {"UnitName", "单位名", 180},       {"ShortName", "简称", 90},
            {"CustomType", "客户类型", 120},  {"Http", "单位网址", 120},         {"Phone", "单位电话", 90},
            {"Address", "单位地址", 160},     {"Post", "单位邮编", 60},          {"BankName", "开户行", 120},
            {"AccountCode", "银行账号", 120}, {"RegFund", "注册资金", 80},       {"CorpSize", "企业规模", 80},
            {"CorpPrsCount", "企业人数", 60, TGridColumn::Number, 0},           {"ComeMarket", "上市情况", 80},
            {"MarketPlace", "市场地位", 80},  {"VocaType", "所属行业", 80},      {"LinkPrsName", "联系人", 70},
            {"LinkPrsPhone", "联系人电话", 90}, {"LinkPrsSex", "性别", 40},      {"LinkPrsMobile", "联系人手机", 90},
            {"LinkPrsEMail", "联系人Email", 120}, {"LinkPrsDept", "所属部门", 90}, {"LinkPrsDuty", "联系人职务", 90},
            {"LinkPrsFax", "联系人传真", 90}, {"ByTime", "添加时间", 90, TGridColumn::Date}, {"ByOprName", "添加人员", 70},
            {"Remark", "备注", 160}};
}

TPictureDetail* NewZPUnitDetail(TDataGrid* grid, QWidget* parent)
{
    // The panel is handed ReadPicture as a function, so the reading of pictures stays in zpunits
    // with the other data access.
    return new TPictureDetail(grid,
                              {{"UnitID", "编号"}, {"UnitName", "单位名"}, {"CustomType", "单位类型"}, {"Phone", "单位电话"},
                               {"LinkPrsName", "联系人"}},
                              {QStringLiteral("营业执照"), QStringLiteral("许可证")}, &zpunits::ReadPicture, parent);
}

TfrmZPUnit::TfrmZPUnit(QWidget* parent) : TfrmListForm(parent) {}

void TfrmZPUnit::FormCreate()
{
    TfrmListForm::FormCreate();
    const SqlFragment list = ListSQL();
    Describe({.caption = QStringLiteral("招聘单位管理"),
              .table = QStringLiteral("e_ZPUnit"),
              .sql = list.sql,
              .columns = ZPUnitGridColumns(),
              .show = {QStringLiteral("bbCopy")},
              .hide = {QStringLiteral("bbPrint")}});
    // Describe shows the copy button, but here it stands for the take-over of client companies, so
    // its text and tooltip are replaced to match what bbCopyClick does.
    bbCopy->setText(QStringLiteral("台帐转入"));
    bbCopy->setToolTip(QStringLiteral("台帐转入"));
    auto* split = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), Qt::Vertical, Panel1);
    // The grid leaves the panel's layout before the splitter takes it over; a widget must not be
    // managed by both.
    Panel1->layout()->removeWidget(cxGrid);
    split->addWidget(cxGrid);
    pnlDetail = NewZPUnitDetail(cxGrid, split);
    split->addWidget(pnlDetail);
    split->setStretchFactor(0, 3);
    // The cast is unchecked and relies on the base giving Panel1 a QVBoxLayout. The stretch of 1
    // lets the splitter take the free height.
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(split, 1);
}

void TfrmZPUnit::bbAddClick()
{
    // An empty QVariant as the key means a new company, where bbEditClick passes the key of the
    // current row.
    OpenEntry<TfrmZPUnitMainten>(this, QStringLiteral("招聘单位维护"), QVariant(),
                                 [this](TfrmZPUnitMainten& f) { f.AfterSave = [this] { RequeryKeepingRecNo(this); }; });
}

void TfrmZPUnit::bbEditClick()
{
    TfrmListForm::bbEditClick();
    // CurrentKey needs a row to read, so nothing opens when the dataset is closed or empty or no
    // row is current.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || cxGrid->CurrentRow() < 0)
        return;
    OpenEntry<TfrmZPUnitMainten>(this, QStringLiteral("招聘单位维护"), CurrentKey(),
                                 [this](TfrmZPUnitMainten& f) { f.AfterSave = [this] { RequeryKeepingRecNo(this); }; });
}

void TfrmZPUnit::bbCopyClick()
{
    // Every answer except Yes leaves before anything is copied.
    if (MsgBox(QStringLiteral("确定要把单位台帐信息信息调入到招聘单位中吗！"), QStringLiteral("提示"),
               MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    QString error;
    // On failure CopyClientUnits supplies the text shown to the user, and the list is not
    // requeried.
    if (!CopyClientUnits(&error)) {
        MsgBox(error, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return;
    }
    // The requery comes before the closing message, so the rows taken over are already in the list
    // when the user reads it. A dataset that is not open is left closed.
    if (ADOQuery->Active())
        ADOQuery->Requery();
    MsgBox(QStringLiteral("调入完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

TfrmZPUnitMainten::TfrmZPUnitMainten(QWidget* parent) : TfrmEntryForm(parent)
{
    setWindowTitle(QStringLiteral("招聘单位维护"));
    using namespace fd;
    // Each field ties a column to a control name and a caption. SaveFields looks the values up by
    // these column names, so a column renamed here must be renamed there too. Company name and
    // type are the two fields marked as required, and the choices for sex start with an empty one
    // so that it can stay unanswered.
    DescribeEntry(
        QStringLiteral("e_ZPUnit"),
        WithPictureFields(this, {Text("UnitName", "edtUnitName", "单位名称").Required(QStringLiteral("单位名称不能为空")),
         Text("ShortName", "edtShortName", "单位简称"),
         TFieldDesc{.column = "CustomType", .control = "cmbCustomType", .kind = TEditorKind::CheckList,
                    .caption = "客户类型", .items = CustomTypeItems()}
             .Required(QStringLiteral("客户类型不能为空")),
         EditDictField("VocaType", "cmbVocaType", "行业类别", "行业类别"), Text("Address", "edtAddr", "单位地址"),
         Text("Http", "edtHttp", "单位网址"), Text("Post", "edtPost", "邮政编码"), Text("Phone", "edtPhone", "联系电话"),
         Text("ComeMarket", "edtComeMarket", "上市情况"), Text("RegFund", "edtRegFund", "注册资金"),
         EditDictField("CorpSize", "cmbCorpSize", "企业规模", "企业规模"),
         EditDictField("MarketPlace", "cmbMarketPlace", "市场地位", "市场地位"), Text("BankName", "edtBankName", "开户行"),
         Text("AccountCode", "edtAccountCode", "银行帐号"), Text("LinkPrsName", "edtLinkPrsName", "联系人姓名"),
         Text("LinkPrsDept", "edtLinkPrsDept", "所属部门"), Text("LinkPrsPhone", "edtLinkPrsPhone", "办公电话"),
         Text("LinkPrsEMail", "edtLinkPrsEmail", "Email"), EditDictField("LinkPrsDuty", "cmbLinkPrsDuty", "职务", "职务"),
         Text("LinkPrsFax", "edtLinkPrsFax", "传真"), Text("LinkPrsMobile", "edtLinkPrsMobile", "手机"),
         Pick("LinkPrsSex", "cmbLinkPrsSex", "性别", {QString(), QStringLiteral("男"), QStringLiteral("女")}),
         Memo("Remark", "edtRemark", "备注")}),
        {TPageDesc{.title = QStringLiteral("基本信息")}});
    // These settings take column names, not control names such as edtUnitName.
    FKeepOnContinue = {QStringLiteral("CustomType"), QStringLiteral("CorpSize")};
    FFirstField = QStringLiteral("UnitName");
    TakePictureEditors();
}

void TfrmZPUnitMainten::ClearEntry()
{
    // The base clears the described fields; the chosen pictures are held apart from them and must
    // be dropped as well, or a picture picked for one company could be saved with the next.
    TfrmEntryForm::ClearEntry();
    ForgetChosen();
}

bool TfrmZPUnitMainten::SaveFields(const TRecordValues& values, const QString& key)
{
    // Columns are looked up by text at run time, so the compiler does not notice a name that
    // differs from the constructor's list. Mind the spelling LinkPrsEMail for the column against
    // linkPrsEmail in the struct.
    auto text = [&values](const char* column) { return values.value(QLatin1String(column)).toString(); };
    TZPUnit u;
    u.unitName = text("UnitName");
    u.shortName = text("ShortName");
    u.customType = text("CustomType");
    u.regFund = text("RegFund");
    u.corpSize = text("CorpSize");
    u.comeMarket = text("ComeMarket");
    u.marketPlace = text("MarketPlace");
    u.vocaType = text("VocaType");
    u.linkPrsName = text("LinkPrsName");
    u.linkPrsSex = text("LinkPrsSex");
    u.linkPrsPhone = text("LinkPrsPhone");
    u.linkPrsFax = text("LinkPrsFax");
    u.linkPrsDept = text("LinkPrsDept");
    u.linkPrsDuty = text("LinkPrsDuty");
    u.linkPrsMobile = text("LinkPrsMobile");
    u.linkPrsEmail = text("LinkPrsEMail");
    u.http = text("Http");
    u.address = text("Address");
    u.post = text("Post");
    u.phone = text("Phone");
    u.bankName = text("BankName");
    u.accountCode = text("AccountCode");
    u.remark = text("Remark");
    u.photo1 = Chosen(1);
    u.photo2 = Chosen(2);
    // The key is passed on untouched; SaveZPUnit works out from it which record is meant.
    const TSaveOutcome out = SaveZPUnit(u, key);
    if (!out.ok) {
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        // A refusal need not belong to a field, so the editor may be null and the focus then stays
        // where it is.
        if (QWidget* w = Fields()->Editor(out.field))
            w->setFocus();
        return false;
    }
    // After an edit the pictures are stored, and forgetting them keeps a second save from sending
    // them again. For a new company they remain until ClearEntry runs.
    if (Editing())
        ForgetChosen();
    return true;
}
