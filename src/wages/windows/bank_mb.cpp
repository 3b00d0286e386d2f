/*
 * Maintains the bank file templates and their items through a main form and two dialogs. The main
 * form lists the templates in one grid and the current template's items in another; moving in the
 * first grid reloads the second through LoadItems, which first settles pending item edits and goes
 * back to the old template if they are refused. edtcode ties the two together by holding the
 * modelid whose items are shown. The dialogs add or change a template and add items, then refresh
 * the main form through Owner, which the opener sets before running them.
 */
#include "wages/windows/bank_mb.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "wages/logic/bank_templates.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

void info(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }
void failed(const QString& error)
{
    // An empty error leaves just the fixed sentence, without a trailing line break.
    MsgBox(QStringLiteral("保存失败，本次操作未做任何修改！") + (error.isEmpty() ? QString() : QLatin1Char('\n') + error), kHint,
           MB_OK | MB_ICONSTOP);
}

// The items go in first, so the first one ends up selected. Callers that want to start without a
// choice must clear the edit text or set the index to -1 afterwards.
QComboBox* combo(const QString& name, const QStringList& items, bool editable, QWidget* parent)
{
    auto* c = NewNamed<QComboBox>(name, parent);
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

}  // namespace

// ---- TfrmBankMb ----------------------------------------------------------------------------

TfrmBankMb::TfrmBankMb(QWidget* parent) : TfrmBaseForm(parent)
{
    using gridcol::col;
    using gridcol::text;
    SetCaption(QStringLiteral("银行代发文件模板设计"));
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    barmbadd = AddToolItem(dxBarManager1, QStringLiteral("barmbadd"), QStringLiteral("增加模板"), true, [this] { barmbaddClick(); });
    dxBarButton5 = AddToolItem(dxBarManager1, QStringLiteral("dxBarButton5"), QStringLiteral("修改模板"), true,
                               [this] { dxBarButton5Click(); });
    barmbdel = AddToolItem(dxBarManager1, QStringLiteral("barmbdel"), QStringLiteral("删除模板"), true, [this] { barmbdelClick(); });
    barsave = AddToolItem(dxBarManager1, QStringLiteral("barsave"), QStringLiteral("保存设置"), true, [this] { barsaveClick(); });
    barClose = AddToolItem(dxBarManager1, QStringLiteral("barClose"), QStringLiteral("退出"), true, [this] { Close(); });

    edtcode = NewNamed<QLineEdit>(QStringLiteral("edtcode"), this);
    edtcode->setVisible(false);

    cxGridmb = NewNamed<TDataGrid>(QStringLiteral("cxGridmb"), this);
    ADOQuerymb = new TQueryDataSet(cxGridmb);
    cxGridmb->SetDataSet(ADOQuerymb);
    cxGridmb->SetColumns({text(QStringLiteral("modelname"), QStringLiteral("模板名称"), 240),
                          text(QStringLiteral("splitchar"), QStringLiteral("分隔符"), 80)});
    FormLayout()->addWidget(cxGridmb, 1);

    auto* group = new QGroupBox(QStringLiteral("模板组成的项目"), this);
    auto* box = new QVBoxLayout(group);
    cxGridxm = NewNamed<TDataGrid>(QStringLiteral("cxGridxm"), group);
    ADOQueryxm = new TQueryDataSet(cxGridxm);
    cxGridxm->SetDataSet(ADOQueryxm);
    const auto list = [](const QString& field, const QString& caption, const QStringList& items) {
        TGridColumn c = col(field, caption, TGridColumn::List, 100);
        c.edit = TGridColumn::Typed;
        c.items = items;
        return c;
    };
    TGridColumn width = col(QStringLiteral("widthvalue"), QStringLiteral("固定宽度"), TGridColumn::Number, 80);
    width.edit = TGridColumn::Typed;
    width.decimals = 0;
    cxGridxm->SetColumns({text(QStringLiteral("fieldtitle"), QStringLiteral("项目名称"), 120),
                          list(QStringLiteral("widthkind"), QStringLiteral("宽度类型"), {bankmb::kFixedWidth, bankmb::kActualWidth}),
                          width,
                          list(QStringLiteral("lrtype"), QStringLiteral("固定宽度内容不足时"), {QStringLiteral("前"), QStringLiteral("后")}),
                          list(QStringLiteral("lraddchar"), QStringLiteral("补充字符"), {QStringLiteral("空格"), QStringLiteral("0")})});
    cxGridxm->SetEditTarget(QStringLiteral("D_ExportModelDetail"), QStringLiteral("id"), TEditWrite::OnSave);
    // The key is the row's id as text. The reason for a refusal is kept in m_itemError because
    // SettleEdits and SaveEdits are tested only for success or failure; LoadItems and
    // saveItemEdits clear it before they start, so an old reason is not shown again.
    cxGridxm->SetRowWriter([this](const QString& key, const QHash<QString, QString>& fields) {
        return bankmb::UpdateItem(key.toLongLong(), fields, &m_itemError);
    });
    box->addWidget(cxGridxm, 1);
    auto* buttons = new QHBoxLayout;
    btnAddXM = NewButton(QStringLiteral("btnAddXM"), QStringLiteral("增加项目"), group);
    btnDelXM = NewButton(QStringLiteral("btnDelXM"), QStringLiteral("删除项目"), group);
    btnSaveXM = NewButton(QStringLiteral("btnSaveXM"), QStringLiteral("保存项目"), group);
    buttons->addStretch();
    for (QPushButton* b : {btnAddXM, btnDelXM, btnSaveXM})
        buttons->addWidget(b);
    box->addLayout(buttons);
    FormLayout()->addWidget(group, 1);

    connect(btnAddXM, &QPushButton::clicked, this, &TfrmBankMb::btnAddXMClick);
    connect(btnDelXM, &QPushButton::clicked, this, &TfrmBankMb::btnDelXMClick);
    connect(btnSaveXM, &QPushButton::clicked, this, &TfrmBankMb::btnSaveXMClick);
    connect(cxGridmb, &TDataGrid::currentRowChanged, this, [this] { LoadItems(); });
    resize(640, 520);
}

void TfrmBankMb::FormCreate()
{
    TfrmBaseForm::FormCreate();
    LoadTemplates();
}

// Returns -1 when the template query is closed or empty. If there are rows but none is current,
// the first one counts: a CurrentRow of -1 becomes 0. Callers can therefore use any result from 0
// up as a row to read.
int TfrmBankMb::currentTemplate() const
{
    if (!ADOQuerymb->Active() || ADOQuerymb->IsEmpty())
        return -1;
    return std::max(0, cxGridmb->CurrentRow());
}

void TfrmBankMb::LoadTemplates()
{
    // The position is remembered, not the template. After deleting row 2 of 5, row 2 is selected
    // again and now holds the template that followed. After deleting row 4, the last, the test 4 <
    // 4 fails and no position is restored.
    const int row = cxGridmb->CurrentRow();
    ADOQuerymb->SetSQL(QStringLiteral("select * from D_ExportModel order by id"));
    ADOQuerymb->Open();
    if (row > 0 && row < ADOQuerymb->RecordCount())
        cxGridmb->SetCurrentRow(row);
    // Called directly because a reload need not change the current row, and then no signal would
    // refresh the items.
    LoadItems();
}

// Shows the items of the current template. The order matters: held edits are settled first, then
// edtcode moves to the new template, then the item query is reopened. Reopening earlier would
// replace the rows the edits belong to.
void TfrmBankMb::LoadItems()
{
    // Moving the template list back, further down, can signal a row change that leads here again.
    // The flag ends that nested call before it tries to settle the refused edits a second time.
    if (m_returning)
        return;
    m_itemError.clear();
    if (!cxGridxm->SettleEdits()) {
        if (!m_itemError.isEmpty())
            failed(m_itemError);
        // the items shown keep their edits: the template list goes back to them
        const int shown = edtcode->text().isEmpty() ? -1 : ADOQuerymb->Locate(QStringLiteral("modelid"), edtcode->text());
        // edtcode still holds the old template's code, since it is rewritten only once the edits
        // are settled; that is how the row to return to is found. If there is no such row, the
        // list stays where it is.
        if (shown >= 0) {
            m_returning = true;
            cxGridmb->SetCurrentRow(shown);
            m_returning = false;
        }
        return;
    }
    const int row = currentTemplate();
    // Without a template the code becomes empty, and the query still runs with that value so the
    // previous template's rows do not stay on view.
    edtcode->setText(row < 0 ? QString() : ADOQuerymb->Value(row, QStringLiteral("modelid")).toString());
    ADOQueryxm->SetSQL(QStringLiteral("select * from D_ExportModelDetail where modelid=? order by orderid,id"), {edtcode->text()});
    ADOQueryxm->Open();
}

void TfrmBankMb::barmbaddClick()
{
    std::unique_ptr<Tfrmmbadd> dlg(NewForm<Tfrmmbadd>(this));
    dlg->Owner = this;
    ExecDialog(dlg.get());
    dlg.reset();
    // After an addition the dialog itself refreshes only the items, so this call is what brings
    // the new template into the list. It also runs when the dialog was closed without saving.
    LoadTemplates();
}

void TfrmBankMb::dxBarButton5Click()
{
    const int row = currentTemplate();
    if (row < 0)
        return;
    std::unique_ptr<Tfrmmbadd> dlg(NewForm<Tfrmmbadd>(this));
    dlg->Owner = this;
    const QString name = ADOQuerymb->Value(row, QStringLiteral("modelname")).toString();
    // Only the part before kNameSuffix goes into the bank box: if the suffix starts at index 4,
    // the first 4 characters are shown. A name without the suffix is shown whole.
    if (!name.isEmpty())
        dlg->edtbank->setEditText(name.left(name.indexOf(bankmb::kNameSuffix) < 0 ? name.size() : name.indexOf(bankmb::kNameSuffix)));
    // A filled edtid is what makes the dialog's btnsaveClick update this template instead of
    // adding a new one.
    dlg->edtid->setText(ADOQuerymb->Value(row, QStringLiteral("id")).toString());
    const QString separator = ADOQuerymb->Value(row, QStringLiteral("splitchar")).toString();
    // The separator box is not editable, so setCurrentText selects a matching entry and leaves the
    // dialog's default 空格 if there is none. Selecting 自定义 also enables edtzdy through the dialog's
    // own signal.
    if (!separator.isEmpty())
        dlg->edtfen->setCurrentText(separator);
    const QString custom = ADOQuerymb->Value(row, QStringLiteral("zdy")).toString();
    if (!custom.isEmpty())
        dlg->edtzdy->setText(custom);
    dlg->edtbank->setEnabled(false);   // the name stays
    dlg->SetCaption(QStringLiteral("修改模板"));
    ExecDialog(dlg.get());
    dlg.reset();
    LoadTemplates();
}

void TfrmBankMb::barmbdelClick()
{
    const int row = currentTemplate();
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("确认要删除银行代发模板吗？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QString error;
    // The deletion goes by the row's id, whereas the items are looked up by modelid; the two
    // columns are not interchangeable.
    if (!bankmb::DeleteTemplate(ADOQuerymb->Value(row, QStringLiteral("id")).toLongLong(), &error))
        MsgBox(QStringLiteral("删除失败，本次操作未做任何修改！\n") + error, kHint, MB_OK | MB_ICONSTOP);
    LoadTemplates();
}

// Shared by 保存设置 and 保存项目. With no held edits nothing is written and success is reported at once;
// otherwise SaveEdits passes the edits to the row writer, and a refusal shows the reason it left
// in m_itemError.
bool TfrmBankMb::saveItemEdits()
{
    m_itemError.clear();
    if (cxGridxm->HasHeldEdits() && !cxGridxm->SaveEdits()) {
        failed(m_itemError);
        return false;
    }
    info(QStringLiteral("保存成功！"));
    return true;
}

void TfrmBankMb::barsaveClick() { saveItemEdits(); }

void TfrmBankMb::btnSaveXMClick() { saveItemEdits(); }

void TfrmBankMb::btnAddXMClick()
{
    if (currentTemplate() < 0) {
        info(QStringLiteral("请您先增加代发模板！"));
        return;
    }
    std::unique_ptr<Tfrmmbxm> dlg(NewForm<Tfrmmbxm>(this));
    dlg->Owner = this;
    // The code comes from edtcode and not from the grid row, so the new item joins the template
    // whose items are on view.
    dlg->ModelID = edtcode->text();
    ExecDialog(dlg.get());
    dlg.reset();
    LoadItems();
}

void TfrmBankMb::btnDelXMClick()
{
    if (!ADOQueryxm->Active() || ADOQueryxm->IsEmpty())
        return;
    const int row = std::max(0, cxGridxm->CurrentRow());
    if (MsgBox(QStringLiteral("确认要删除项目吗？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QString error;
    if (!bankmb::DeleteItem(ADOQueryxm->Value(row, QStringLiteral("id")).toLongLong(), &error))
        MsgBox(QStringLiteral("删除失败，本次操作未做任何修改！\n") + error, kHint, MB_OK | MB_ICONSTOP);
    // Going through LoadItems means that edits still held in the grid are settled before the rows
    // are read again.
    LoadItems();
}

// ---- Tfrmmbadd -----------------------------------------------------------------------------

Tfrmmbadd::Tfrmmbadd(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("增加模板/项目"));
    auto* form = new QFormLayout;
    edtbank = combo(QStringLiteral("edtbank"), bankmb::BankNames(), true, this);
    edtbank->setEditText(QString());
    edtfen = combo(QStringLiteral("edtfen"), bankmb::SeparatorNames(), false, this);
    edtfen->setCurrentText(QStringLiteral("空格"));
    edtzdy = NewNamed<QLineEdit>(QStringLiteral("edtzdy"), this);
    edtcode = NewNamed<QLineEdit>(QStringLiteral("edtcode"), this);
    edtid = NewNamed<QLineEdit>(QStringLiteral("edtid"), this);
    edtcode->setVisible(false);
    edtid->setVisible(false);
    form->addRow(QStringLiteral("模板名称："), edtbank);
    form->addRow(QStringLiteral("分隔符："), edtfen);
    form->addRow(QStringLiteral("自定义分隔符："), edtzdy);
    FormLayout()->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnsave = NewButton(QStringLiteral("btnsave"), QStringLiteral("确定"), this);
    btnreturn = NewButton(QStringLiteral("btnreturn"), QStringLiteral("返回"), this);
    buttons->addStretch();
    buttons->addWidget(btnsave);
    buttons->addWidget(btnreturn);
    FormLayout()->addLayout(buttons);
    // The custom separator can be typed only while 自定义 is selected. The default was set before the
    // connect, so the rule is applied once by hand below.
    const auto customOnly = [this] { edtzdy->setEnabled(edtfen->currentText() == QStringLiteral("自定义")); };
    connect(edtfen, &QComboBox::currentTextChanged, this, customOnly);
    customOnly();
    connect(btnsave, &QPushButton::clicked, this, &Tfrmmbadd::btnsaveClick);
    connect(btnreturn, &QPushButton::clicked, this, [this] { Close(); });
}

// Saves in one of two ways, decided by edtid: filled means update that template, empty means add
// one. The update passes no name, in line with the bank box being disabled for 修改模板.
void Tfrmmbadd::btnsaveClick()
{
    QString error;
    // Text left in the disabled edtzdy is ignored: unless 自定义 is selected, an empty custom
    // separator is passed on.
    const QString custom = edtfen->currentText() == QStringLiteral("自定义") ? edtzdy->text() : QString();
    if (!edtid->text().isEmpty()) {
        if (bankmb::UpdateTemplate(edtid->text().toLongLong(), edtfen->currentText(), custom, &error)) {
            info(QStringLiteral("保存成功！"));
            if (Owner)
                Owner->LoadTemplates();
        } else {
            failed(error);
        }
    } else if (bankmb::AddTemplate(edtcode->text(), edtbank->currentText().trimmed(), edtfen->currentText(), custom, &error)) {
        info(QStringLiteral("添加模板成功！"));
        if (Owner)
            Owner->LoadItems();
    } else {
        failed(error);
    }
    // Reached on every path, so the dialog also closes after a refused save, once the reason has
    // been shown.
    accept();
}

// ---- Tfrmmbxm ------------------------------------------------------------------------------

Tfrmmbxm::Tfrmmbxm(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("增加项目"));
    auto* content = new QGroupBox(QStringLiteral("项目内容"), this);
    auto* contentForm = new QFormLayout(content);
    edtname = combo(QStringLiteral("edtname"), bankmb::ItemChoices(), false, content);
    // combo() leaves the first entry selected; this makes the clerk pick an item. edtbz and edtbc
    // below are blanked in the same way, while edtwedith keeps its first entry, the fixed width.
    edtname->setCurrentIndex(-1);
    edtmemo = NewNamed<QLineEdit>(QStringLiteral("edtmemo"), content);
    edtup = NewNamed<QLineEdit>(QStringLiteral("edtup"), content);
    edtdown = NewNamed<QLineEdit>(QStringLiteral("edtdown"), content);
    contentForm->addRow(QStringLiteral("项目名称："), edtname);
    contentForm->addRow(QStringLiteral("项目内容："), edtmemo);
    contentForm->addRow(QStringLiteral("前面增加："), edtup);
    contentForm->addRow(QStringLiteral("后面增加："), edtdown);
    FormLayout()->addWidget(content);
    auto* width = new QGroupBox(QStringLiteral("项目宽度"), this);
    auto* widthForm = new QFormLayout(width);
    edtwedith = combo(QStringLiteral("edtwedith"), {bankmb::kFixedWidth, bankmb::kActualWidth}, false, width);
    edtxmw = NewNamed<QLineEdit>(QStringLiteral("edtxmw"), width);
    edtxmw->setText(QStringLiteral("0"));
    edtbz = combo(QStringLiteral("edtbz"), {QStringLiteral("前"), QStringLiteral("后")}, false, width);
    edtbc = combo(QStringLiteral("edtbc"), {QStringLiteral("0"), QStringLiteral("空格")}, false, width);
    edtbz->setCurrentIndex(-1);
    edtbc->setCurrentIndex(-1);
    widthForm->addRow(QStringLiteral("宽度类型："), edtwedith);
    widthForm->addRow(QStringLiteral("项目宽度："), edtxmw);
    widthForm->addRow(QStringLiteral("内容不足时："), edtbz);
    widthForm->addRow(QStringLiteral("补充："), edtbc);
    FormLayout()->addWidget(width);
    auto* buttons = new QHBoxLayout;
    btnsave = NewButton(QStringLiteral("btnsave"), QStringLiteral("确定"), this);
    btnreturn = NewButton(QStringLiteral("btnreturn"), QStringLiteral("返回"), this);
    buttons->addStretch();
    buttons->addWidget(btnsave);
    buttons->addWidget(btnreturn);
    FormLayout()->addLayout(buttons);
    connect(edtname, &QComboBox::currentTextChanged, this, &Tfrmmbxm::enableFields);
    connect(edtwedith, &QComboBox::currentTextChanged, this, &Tfrmmbxm::enableFields);
    // The starting choices were made before the signals were connected, so the enabled state is
    // worked out once here.
    enableFields();
    connect(btnsave, &QPushButton::clicked, this, &Tfrmmbxm::btnsaveClick);
    connect(btnreturn, &QPushButton::clicked, this, [this] { Close(); });
}

// Derives the enabled state from two choices: edtmemo is open only for 自定义内容, and the width,
// padding side and padding character only for a fixed width. Disabling does not empty a field;
// btnsaveClick still copies whatever it holds.
void Tfrmmbxm::enableFields()
{
    edtmemo->setEnabled(edtname->currentText() == QStringLiteral("自定义内容"));
    const bool fixed = edtwedith->currentText() == bankmb::kFixedWidth;
    // The element type is spelled out because a braced list of QLineEdit and QComboBox pointers
    // has no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{edtxmw, edtbz, edtbc})
        w->setEnabled(fixed);
}

void Tfrmmbxm::btnsaveClick()
{
    bankmb::NewItem item;
    item.modelId = ModelID;
    item.title = edtname->currentText();
    item.content = edtmemo->text();
    item.before = edtup->text();
    item.after = edtdown->text();
    item.widthKind = edtwedith->currentText();
    item.width = edtxmw->text();
    item.padSide = edtbz->currentText();
    item.padChar = edtbc->currentText();
    QString error;
    // ReadWidth serves here as a check only. The number it returns is not used further, and
    // AddItem receives the width as the text in item.width.
    int width = 0;
    // a width that is no whole number from 1 to 200 stays for the clerk to mend
    if (!bankmb::ReadWidth(item.widthKind, item.width, &width, &error)) {
        MsgBox(error, kHint, MB_OK | MB_ICONINFORMATION);
        edtxmw->setFocus();
        return;
    }
    if (!bankmb::AddItem(item, &error))
        failed(error);
    // The main form is refreshed while this dialog stays open, so its grid is up to date before
    // the next item is entered.
    if (Owner)
        Owner->LoadItems();
    // ready for the next item
    edtmemo->clear();
    edtup->clear();
    edtdown->clear();
    edtbz->setCurrentIndex(-1);
    edtbc->setCurrentIndex(-1);
    // edtname and edtwedith keep their choices for the next item, so the enabled state still fits
    // and enableFields need not run again.
    edtxmw->setText(QStringLiteral("0"));
}
