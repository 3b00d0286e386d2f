/*
 * Lists the suppliers of one kind with their licence pictures below the grid, and edits a single
 * supplier in an entry window. The kind and the code prefix live in two hidden edits of the list,
 * which copies them into the entry window each time it opens one. That window gathers its fields
 * into a TSupplier for SaveSupplier, and its AfterSave callback makes the list read itself again.
 * The credit stands outside the described fields, so loading, clearing and saving each handle it
 * by hand.
 */
#include "recruitment/windows/arch.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/base/picture_check.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "recruitment/logic/suppliers.h"
#include "recruitment/windows/big_picture.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace suppliers;

TfrmArch::TfrmArch(QWidget* parent) : TfrmListForm(parent)
{
    // The two edits carry the kind and prefix as text, with 1 and P standing until a caller sets
    // others. OpenByKind, bbAddClick and bbEditClick read them at the time of the call.
    edit_kindid = NewNamed<QLineEdit>(QStringLiteral("edit_kindid"), this);
    edit_firstletter = NewNamed<QLineEdit>(QStringLiteral("edit_firstletter"), this);
    edit_kindid->setText(QStringLiteral("1"));
    edit_firstletter->setText(QStringLiteral("P"));
    edit_kindid->hide();
    edit_firstletter->hide();
}

void TfrmArch::FormCreate()
{
    TfrmListForm::FormCreate();
    using C = TGridColumn;
    // openOnShow is off because the rows depend on the kind: OpenByKind builds and opens the
    // query.
    Describe({.caption = QStringLiteral("供应商管理"),
              .table = QStringLiteral("e_arch"),
              .columns = {{"ser_id", "编号", 70},
                          {"unit_name", "单位名", 160},
                          {"yyzz", "营业执照", 120, C::Text, -1, true, C::Typed},
                          {"xkzh", "许可证号", 120, C::Text, -1, true, C::Typed},
                          {"short_name", "字母简称", 70},
                          {"prs_name", "联系人", 70},
                          {"sex", "性别", 40},
                          {"address", "地址", 160},
                          {"post", "邮编", 60},
                          {"phone", "电话", 90},
                          {"fax", "传真", 90},
                          {"handphone", "手机", 90},
                          {"e_mail", "电子邮件", 120},
                          {"credit", "信用度", 50, C::Number, 0},
                          {"bank", "开户行", 120},
                          {"account", "银行帐号", 120},
                          {"tax", "税号", 100},
                          {"remark", "备注", 160}},
              .hide = {QStringLiteral("bbPrint")},
              .openOnShow = false});
    // the grid above, the current row's details and pictures below
    auto* split = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), Qt::Vertical, Panel1);
    // removeWidget only ends the layout's hold on the grid; the grid changes its parent when the
    // splitter takes it in the next call.
    Panel1->layout()->removeWidget(cxGrid);
    split->addWidget(cxGrid);
    pnlDetail = new TPictureDetail(cxGrid,
                                   {{"ser_id", "编号"}, {"unit_name", "单位名"}, {"xkzh", "许可证号"}, {"yyzz", "营业执照"},
                                    {"prs_name", "联系人"}},
                                   {QStringLiteral("营业执照"), QStringLiteral("许可证")}, &suppliers::ReadPicture, split);
    split->addWidget(pnlDetail);
    split->setStretchFactor(0, 3);
    // The cast holds as long as Panel1 has a vertical box layout; nothing checks it at run time.
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(split, 1);
}

void TfrmArch::FormShow()
{
    TfrmListForm::FormShow();
    // A show before the first OpenByKind lists nothing; from then on each show reads the rows of
    // the kind again.
    if (m_byKind)
        OpenByKind();
}

void TfrmArch::OpenByKind()
{
    // Set before the query opens, so that later shows list by kind too; nothing here resets it.
    m_byKind = true;
    const SqlFragment f = KindListSQL(edit_kindid->text());
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

void TfrmArch::bbAddClick()
{
    // The empty key opens the entry for a new supplier. The lambda overwrites the 1 and P of the
    // entry's constructor with the list's values. AfterSave captures this list, so the list must
    // still exist whenever the entry window saves.
    OpenEntry<TfrmArchMainten>(this, Caption(), QVariant(), [this](TfrmArchMainten& f) {
        f.edit_kindid->setText(edit_kindid->text());
        f.edit_firstletter->setText(edit_firstletter->text());
        f.AfterSave = [this] { RequeryKeepingRecNo(this); };
    });
}

void TfrmArch::bbEditClick()
{
    TfrmListForm::bbEditClick();
    // CurrentKey needs a row to read, so a closed or empty list, or a grid without a current row,
    // ends here.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || cxGrid->CurrentRow() < 0)
        return;
    OpenEntry<TfrmArchMainten>(this, Caption(), CurrentKey(), [this](TfrmArchMainten& f) {
        f.edit_kindid->setText(edit_kindid->text());
        f.edit_firstletter->setText(edit_firstletter->text());
        f.AfterSave = [this] { RequeryKeepingRecNo(this); };
    });
}

TfrmArchMainten::TfrmArchMainten(QWidget* parent) : TfrmEntryForm(parent)
{
    setWindowTitle(QStringLiteral("供应商维护"));
    using namespace fd;
    // SaveFields looks up these column names in its values, so a column renamed or added here
    // needs the same change there. The credit has no entry in this description and gets its own
    // spin box below.
    DescribeEntry(
        QStringLiteral("e_arch"),
        WithPictureFields(this, {Text("unit_name", "edit_unitname", "单位名称").Required(QStringLiteral("单位名称不能为空！")),
         Text("short_name", "edit_short", "简称"), Text("prs_name", "edit_prsname", "姓名"),
         Pick("sex", "comb_sex", "性别", {QStringLiteral("男"), QStringLiteral("女")}), Text("post", "edit_post", "邮编"),
         Text("address", "edit_addr", "通讯地址"), Text("phone", "edit_phone", "电话"), Text("fax", "edit_fax", "传真"),
         Text("handphone", "edit_handphone", "手机"), Text("e_mail", "edit_email", "E_Mail"),
         Text("http", "edit_http", "网址"), Text("bank", "edit_Bank", "开户银行"),
         Text("account", "edit_account", "银行帐号"), Text("tax", "edit_tax", "税号"),
         Text("yyzz", "edtYYZZ", "营业执照"), Text("xkzh", "edtXKZH", "许可证号"), Memo("remark", "edit_memo", "备注")}),
        {TPageDesc{.title = QStringLiteral("基本信息")}});
    FFirstField = QStringLiteral("unit_name");
    edit_credit = NewNamed<QSpinBox>(QStringLiteral("edit_credit"), this);
    // QSpinBox keeps its value within the range: a stored credit of 130 would load as 100, and the
    // next save would hand 100 to SaveSupplier.
    edit_credit->setRange(0, 100);
    Fields()->PageForm()->addRow(QStringLiteral("信用度"), edit_credit);
    edit_kindid = NewNamed<QLineEdit>(QStringLiteral("edit_kindid"), this);
    edit_firstletter = NewNamed<QLineEdit>(QStringLiteral("edit_firstletter"), this);
    edit_kindid->setText(QStringLiteral("1"));
    edit_firstletter->setText(QStringLiteral("P"));
    edit_kindid->hide();
    edit_firstletter->hide();
    TakePictureEditors();
}

void TfrmArchMainten::LoadRecord()
{
    TfrmEntryForm::LoadRecord();
    // Only a stored record has a credit to fetch. It comes by a query of its own, using the ID in
    // edtID, after the base has loaded the rest; a NULL converts to 0.
    if (Editing())
        edit_credit->setValue(GetValue(QStringLiteral("select credit from e_arch where ID=?"),
                                       {edtID->text().trimmed().toLongLong()})
                                  .toInt());
}

void TfrmArchMainten::ClearEntry()
{
    TfrmEntryForm::ClearEntry();
    edit_credit->setValue(0);
    // Drops the pictures chosen for the previous entry; otherwise SaveFields would pass them on
    // with the next supplier.
    ForgetChosen();
}

// The number is the picture's position: SaveFields puts Chosen(1) into photo1 and Chosen(2) into
// photo2.
void TfrmArchMainten::edtImage1PropertiesButtonClick() { AskPicture(1); }
void TfrmArchMainten::edtImage2PropertiesButtonClick() { AskPicture(2); }

bool TfrmArchMainten::SaveFields(const TRecordValues& values, const QString& key)
{
    auto text = [&values](const char* column) { return values.value(QLatin1String(column)).toString(); };
    TSupplier s;
    // Kind and prefix come from the hidden edits, not from values, since they are not among the
    // described fields.
    s.kindId = edit_kindid->text();
    s.firstLetter = edit_firstletter->text();
    s.unitName = text("unit_name");
    s.yyzz = text("yyzz");
    s.xkzh = text("xkzh");
    s.shortName = text("short_name");
    s.prsName = text("prs_name");
    s.sex = text("sex");
    s.post = text("post");
    s.address = text("address");
    s.phone = text("phone");
    s.fax = text("fax");
    s.handphone = text("handphone");
    s.email = text("e_mail");
    s.http = text("http");
    s.bank = text("bank");
    s.account = text("account");
    s.tax = text("tax");
    s.remark = text("remark");
    s.credit = edit_credit->value();
    s.photo1 = Chosen(1);
    s.photo2 = Chosen(2);
    const TSaveOutcome out = SaveSupplier(s, key);
    // A refusal shows its message and moves the focus to the editor of out.field; if there is no
    // such editor, the focus stays where it is.
    if (!out.ok) {
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        if (QWidget* w = Fields()->Editor(out.field))
            w->setFocus();
        return false;
    }
    // While a supplier is being added, the chosen pictures stay until ClearEntry drops them.
    if (Editing()) {
        ForgetChosen();   // the pictures are stored: a further save keeps them as they are
    }
    return true;
}
