/*
 * Shows the dictionary entries of one type at a time and edits them. Choosing a type in the left
 * list puts it into the query's parameter and reopens the dataset. Adding and editing open a small
 * dialog that receives the list window, the type and, for an edit, the record's ID; the dialog
 * saves through SaveDictEntry and then calls the list's refresh, which runs the query for the
 * chosen type again.
 */
#include "shell/admin/basic_dict.h"

#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "shell/admin/admin_common.h"
#include "shell/admin/dict_store.h"

#include <QFormLayout>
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
    auto* panelLayout = static_cast<QVBoxLayout*>(Panel1->layout());
    // The grid is taken out of the panel's layout first, because the splitter manages it from here
    // on.
    panelLayout->removeWidget(cxGrid);
    splitter->addWidget(left);
    splitter->addWidget(cxGrid);
    // Index 1 is the grid, so it takes the extra width while the type list stays narrow.
    splitter->setStretchFactor(1, 1);
    panelLayout->addWidget(splitter);
    // This signal also fires for the keyboard and for selections made by code, which is why
    // FormCreate blocks it while filling the list.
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
    // The statement has one placeholder and so needs one value; lbDictTypeClick later supplies the
    // chosen type. With openOnShow off, the base does not open the list on this initial value.
    d.params = {QString()};
    d.columns = {{QStringLiteral("DictCode"), QStringLiteral("代码"), 120},
                 {QStringLiteral("DictValue"), QStringLiteral("名称"), 240}};
    d.hide = {QStringLiteral("bbPrint")};
    d.openOnShow = false;
    Describe(d);
    // Without the blocker, selecting the first row would already run the query here. FormShow does
    // the first opening instead.
    const QSignalBlocker block(lbDictType);
    lbDictType->clear();
    lbDictType->addItems(DictTypeList());
    if (lbDictType->count() > 0)
        lbDictType->setCurrentRow(0);
}

void TfrmBasicDict::FormShow()
{
    TfrmListForm::FormShow();
    // Loads the entries of the row that FormCreate selected; with no types at all this does
    // nothing.
    lbDictTypeClick();
}

QString TfrmBasicDict::SelectedType() const
{
    const QListWidgetItem* item = lbDictType->currentItem();
    return item ? item->text().trimmed() : QString();
}

void TfrmBasicDict::lbDictTypeClick()
{
    // With no type selected the grid keeps what it shows.
    if (!lbDictType->currentItem())
        return;
    ADOQuery->SetSQL(QStringLiteral("select * from D_BaseDict where DictType=?"), {SelectedType()});
    ADOQuery->Open();
}

void TfrmBasicDict::bbRefreshClick()
{
    TfrmListForm::bbRefreshClick();
    // Sets the parameter from the current selection again, so the result fits the chosen type
    // whatever the base refresh did.
    lbDictTypeClick();
}

void TfrmBasicDict::bbAddClick()
{
    // The dialog has this window as its parent but is deleted when the method ends; a destroyed Qt
    // child leaves its parent's list, so it is not deleted twice. Its ID stays empty, which marks
    // the entry as new.
    std::unique_ptr<TFrmBasicDictMainten> dlg(NewForm<TFrmBasicDictMainten>(this));
    dlg->FList = this;
    dlg->SetCaption(QStringLiteral("添加字典"));
    dlg->edtDictType->setText(SelectedType());
    ExecDialog(dlg.get());
}

void TfrmBasicDict::bbEditClick()
{
    TfrmListForm::bbEditClick();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // When no row is current the first one is edited. EnsureRow must succeed before the values of
    // that row are read.
    const int row = cxGrid->CurrentRow() >= 0 ? cxGrid->CurrentRow() : 0;
    if (!ADOQuery->EnsureRow(row))
        return;
    auto value = [&](const char* f) { return VariantToText(ADOQuery->Value(row, QLatin1String(f))); };
    std::unique_ptr<TFrmBasicDictMainten> dlg(NewForm<TFrmBasicDictMainten>(this));
    dlg->FList = this;
    dlg->SetCaption(QStringLiteral("修改字典"));
    // The ID being filled is what makes the dialog update this entry and close after saving.
    dlg->edtID->setText(value("ID"));
    dlg->edtCode->setText(value("DictCode"));
    dlg->edtName->setText(value("DictValue"));
    dlg->edtDictType->setText(SelectedType());
    ExecDialog(dlg.get());
}

// ---- TFrmBasicDictMainten -----------------------------------------------------------------------

TFrmBasicDictMainten::TFrmBasicDictMainten(QWidget* parent) : TfrmBaseForm(parent)
{
    using namespace admin_ui;
    SetCaption(QStringLiteral("字典维护"));
    auto* form = new QFormLayout;
    edtCode = LineEdit(this, "edtCode");
    edtName = LineEdit(this, "edtName");
    edtID = LineEdit(this, "edtID");
    edtDictType = LineEdit(this, "edtDictType");
    // The ID and the type travel in hidden entries: the user does not edit them, but btn_addClick
    // reads them when saving.
    edtID->hide();
    edtDictType->hide();
    form->addRow(QStringLiteral("代码："), edtCode);
    form->addRow(QStringLiteral("名称："), edtName);
    FormLayout()->addLayout(form);
    // Enter moves on (the entries are stored as typed, not trimmed)
    for (QLineEdit* e : {edtCode, edtName, edtDictType})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    auto* buttons = new QHBoxLayout;
    // Button turns off the default-button behaviour, so Enter in an entry only moves the focus and
    // does not save.
    btn_add = Button(this, "btn_add", QStringLiteral("确定"));
    // Despite its name this is the cancel button; it closes the dialog without saving.
    btn_modi = Button(this, "btn_modi", QStringLiteral("取消"));
    buttons->addStretch();
    buttons->addWidget(btn_add);
    buttons->addWidget(btn_modi);
    FormLayout()->addLayout(buttons);
    connect(btn_add, &QPushButton::clicked, this, [this] { btn_addClick(); });
    connect(btn_modi, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrmBasicDictMainten::btn_addClick()
{
    // Decided before the save, as it later settles whether the dialog closes. Only the type is
    // trimmed for saving; code and name go on as typed.
    const bool adding = edtID->text().trimmed().isEmpty();
    switch (SaveDictEntry(edtID->text(), edtDictType->text().trimmed(), edtCode->text(), edtName->text())) {
    case DictSaveResult::MissingCode:
        MsgBox(QStringLiteral("代码不可为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        edtCode->setFocus();
        return;
    case DictSaveResult::MissingName:
        MsgBox(QStringLiteral("名称不可为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        edtName->setFocus();
        return;
    case DictSaveResult::Failed:   // the statement's error has been shown; the entries stay
        return;
    case DictSaveResult::Saved:
        // The list pointer is optional, so the dialog also works when no list was set.
        if (FList)
            FList->bbRefreshClick();
        if (!adding) {
            accept();
            return;
        }
        // After an addition the dialog stays open for the next entry: code and name are emptied,
        // while the hidden type remains, so several entries of one type can be entered in a row.
        edtCode->clear();
        edtName->clear();
        edtCode->setFocus();
        return;
    }
}
