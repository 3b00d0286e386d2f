/*
 * Shows the dictionary entries of one type beside a list of types, and edits them in a dialog.
 * Choosing a type reruns the grid's query with that type as its value. Adding and editing open the
 * same dialog, which tells the two apart by whether its key field is filled. After a save the
 * dialog calls back into the list window through FList to refresh the grid, so the opener has to
 * set FList before running it.
 */
#include "system/windows/basic_dict.h"

#include "forms/base/field_binding.h"
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>
#include "system/logic/dict_store.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

// ---- TfrmBasicDict ------------------------------------------------------------------------------

TfrmBasicDict::TfrmBasicDict(QWidget* parent) : TfrmListForm(parent)
{
    auto* left = new QWidget(Panel1);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("请选择字典类型："), left));
    lbDictType = new QListWidget(left);
    lbDictType->setObjectName(QStringLiteral("lbDictType"));
    leftLayout->addWidget(lbDictType);
    auto* splitter = new QSplitter(Qt::Horizontal, Panel1);
    // The cast is unchecked: it relies on the base form giving Panel1 a QVBoxLayout. The grid is
    // taken out of that layout before it goes into the splitter, which then takes its place.
    auto* panelLayout = static_cast<QVBoxLayout*>(Panel1->layout());
    panelLayout->removeWidget(cxGrid);
    splitter->addWidget(left);
    splitter->addWidget(cxGrid);
    // Index 1 is the grid, so it takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    panelLayout->addWidget(splitter);
    // Follows the current row rather than the mouse, so moving with the arrow keys also reloads
    // the grid.
    connect(lbDictType, &QListWidget::currentRowChanged, this, [this] { lbDictTypeClick(); });
}

void TfrmBasicDict::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("字典设置");
    d.table = QStringLiteral("D_BaseDict");
    d.key = QStringLiteral("ID");
    d.sql = QStringLiteral("select * from D_BaseDict where DictType=?");
    // A placeholder value: no type is chosen yet. openOnShow is off below, and lbDictTypeClick
    // supplies the real type before it opens the query.
    d.params = {QString()};
    d.columns = {{QStringLiteral("DictCode"), QStringLiteral("代码"), 120},
                 {QStringLiteral("DictValue"), QStringLiteral("名称"), 240}};
    d.hide = {QStringLiteral("bbPrint")};
    d.openOnShow = false;
    Describe(d);
    // Filling the list and selecting its first row would otherwise fire currentRowChanged and
    // query at once; FormShow does the first load instead. The block lasts to the end of this
    // method.
    const QSignalBlocker block(lbDictType);
    lbDictType->clear();
    lbDictType->addItems(DictTypeList());
    if (lbDictType->count() > 0)
        lbDictType->setCurrentRow(0);
}

void TfrmBasicDict::FormShow()
{
    TfrmListForm::FormShow();
    lbDictTypeClick();
}

QString TfrmBasicDict::SelectedType() const
{
    const QListWidgetItem* item = lbDictType->currentItem();
    return item ? item->text().trimmed() : QString();
}

void TfrmBasicDict::lbDictTypeClick()
{
    // With no type selected the grid keeps what it has, as there is no value to query for.
    if (!lbDictType->currentItem())
        return;
    ADOQuery->SetSQL(QStringLiteral("select * from D_BaseDict where DictType=?"), {SelectedType()});
    ADOQuery->Open();
}

void TfrmBasicDict::bbRefreshClick()
{
    TfrmListForm::bbRefreshClick();
    // Runs the query again for the type now selected; the dialog relies on this to show a saved
    // entry.
    lbDictTypeClick();
}

void TfrmBasicDict::bbAddClick()
{
    std::unique_ptr<TFrmBasicDictMainten> dlg(NewForm<TFrmBasicDictMainten>(this));
    dlg->FList = this;
    dlg->SetCaption(QStringLiteral("添加字典"));
    // The type goes into a hidden field, and the key stays empty, which marks the entry as new.
    dlg->edtDictType->setText(SelectedType());
    ExecDialog(dlg.get());
}

void TfrmBasicDict::bbEditClick()
{
    TfrmListForm::bbEditClick();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // Without a current row the first one is edited; the check above has ruled out an empty list.
    const int row = cxGrid->CurrentRow() >= 0 ? cxGrid->CurrentRow() : 0;
    if (!ADOQuery->EnsureRow(row))
        return;
    std::unique_ptr<TFrmBasicDictMainten> dlg(NewForm<TFrmBasicDictMainten>(this));
    dlg->FList = this;
    dlg->SetCaption(QStringLiteral("修改字典"));
    // Fills the hidden ID along with code and name, so the dialog takes this as a change and
    // closes after saving.
    dlg->FFields->LoadRow(ADOQuery, row);
    dlg->edtDictType->setText(SelectedType());
    ExecDialog(dlg.get());
}

// ---- TFrmBasicDictMainten -----------------------------------------------------------------------

TFrmBasicDictMainten::TFrmBasicDictMainten(QWidget* parent) : TfrmBaseForm(parent)
{
    using K = TEditorKind;
    SetCaption(QStringLiteral("字典维护"));
    // the entries are stored as typed, not trimmed
    FFields = new TFieldBinding(
        FTableName,
        {{.column = "DictCode", .control = "edtCode", .caption = "代码：", .required = true, .message = "代码不可为空！"},
         {.column = "DictValue", .control = "edtName", .caption = "名称：", .required = true, .message = "名称不可为空！"},
         {.column = "DictType", .control = "edtDictType", .hidden = true},
         {.column = "ID", .control = "edtID", .kind = K::Key}},
        this);
    auto* body = new QWidget(this);
    FFields->Build(nullptr, body);
    FormLayout()->addWidget(body);
    // The pointers are fetched by the control names given in the field list above, so a renamed
    // control must be renamed in both places.
    edtCode = FFields->Editor<QLineEdit>(QStringLiteral("edtCode"));
    edtName = FFields->Editor<QLineEdit>(QStringLiteral("edtName"));
    edtDictType = FFields->Editor<QLineEdit>(QStringLiteral("edtDictType"));
    edtID = FFields->Editor<QLineEdit>(QStringLiteral("edtID"));
    // Enter moves on
    for (QLineEdit* e : {edtCode, edtName, edtDictType})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    auto* buttons = new QHBoxLayout;
    btn_add = NewButton(QStringLiteral("btn_add"), QStringLiteral("确定"), this);
    btn_modi = NewButton(QStringLiteral("btn_modi"), QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(btn_add);
    buttons->addWidget(btn_modi);
    FormLayout()->addLayout(buttons);
    connect(btn_add, &QPushButton::clicked, this, [this] { btn_addClick(); });
    // Drops just what is in the fields; entries added earlier while the dialog stayed open remain
    // saved.
    connect(btn_modi, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrmBasicDictMainten::btn_addClick()
{
    // A true result means a required field failed its check, so nothing is saved.
    if (FFields->Validate())
        return;
    const bool adding = FFields->KeyText().isEmpty();
    if (SaveDictEntry(edtID->text(), edtDictType->text().trimmed(), edtCode->text(), edtName->text()) != DictSaveResult::Saved)
        return;   // the statement's error has been shown; the entries stay
    if (FList)
        FList->bbRefreshClick();
    if (!adding) {
        accept();
        return;
    }
    // Ready for the next entry: the hidden type is kept and the ID is still empty, so the next
    // save adds again.
    edtCode->clear();
    edtName->clear();
    edtCode->setFocus();
}
