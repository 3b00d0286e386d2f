/*
 * Lists the stored SQL statements of D_SQLInterface and edits them one at a time in a dialog. The
 * list form gives its base class a description of the table and its columns; its add and edit
 * handlers open the dialog either blank or loaded from the current row. In the dialog one field
 * binding sets up the editors, checks them and gathers their values, which SaveStoredSql then
 * writes. The key text tells the two modes apart, so a row must be loaded before the dialog is run
 * for a change.
 */
#include "system/windows/sql_string.h"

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
#include "system/logic/sql_console_store.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPlainTextEdit>

// ---- TFrmSQLString ----------------------------------------------------------------------------

TFrmSQLString::TFrmSQLString(QWidget* parent) : TfrmListForm(parent) {}

void TFrmSQLString::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("常用SQL语句列表");
    d.table = QStringLiteral("D_SQLInterface");
    d.key = QStringLiteral("ID");
    d.sql = QStringLiteral("select ID,SQLName,SQLString,Remark from D_SQLInterface");
    d.columns = {{QStringLiteral("SQLName"), QStringLiteral("名称"), 150},
                 {QStringLiteral("SQLString"), QStringLiteral("SQL语句"), 360},
                 {QStringLiteral("Remark"), QStringLiteral("说明"), 200}};
    Describe(d);
}

QString TFrmSQLString::CurrentSql() const
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return QString();
    // Without a current row the first one is taken: an index of -1 becomes 0.
    const int row = cxGrid->CurrentRow() >= 0 ? cxGrid->CurrentRow() : 0;
    if (!ADOQuery->EnsureRow(row))
        return QString();
    const QString sql = ADOQuery->Value(row, QStringLiteral("SQLString")).toString();
    // Null is kept for "no row". A row whose statement is NULL in the table gives an empty,
    // non-null string instead, so a caller can tell the two apart with isNull().
    return sql.isNull() ? QStringLiteral("") : sql;
}

void TFrmSQLString::bbAddClick()
{
    // No row is loaded here, so the key stays empty and btn_addClick treats each save as an
    // addition.
    std::unique_ptr<TFrmSQLStringMainten> dlg(NewForm<TFrmSQLStringMainten>(this));
    dlg->SetCaption(QStringLiteral("增加SQL语句"));
    ExecDialog(dlg.get());
}

void TFrmSQLString::bbEditClick()
{
    TfrmListForm::bbEditClick();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const int row = cxGrid->CurrentRow() >= 0 ? cxGrid->CurrentRow() : 0;
    if (!ADOQuery->EnsureRow(row))
        return;
    std::unique_ptr<TFrmSQLStringMainten> dlg(NewForm<TFrmSQLStringMainten>(this));
    dlg->SetCaption(QStringLiteral("修改SQL语句"));
    // Also fills the hidden key editor, and that key makes btn_addClick save a change and close
    // the dialog.
    dlg->FFields->LoadRow(ADOQuery, row);
    ExecDialog(dlg.get());
}

// ---- TFrmSQLStringMainten ---------------------------------------------------------------------

TFrmSQLStringMainten::TFrmSQLStringMainten(QWidget* parent) : TfrmBaseForm(parent)
{
    using K = TEditorKind;
    SetCaption(QStringLiteral("SQL语句维护"));
    FFields = new TFieldBinding(
        QStringLiteral("D_SQLInterface"),
        {{.column = "SQLName", .control = "edtName", .caption = "名称：", .required = true, .message = "名称不可为空！"},
         {.column = "SQLString", .control = "edtSQL", .kind = K::Memo, .caption = "语句：", .required = true,
          .message = "语句不可为空！"},
         {.column = "Remark", .control = "edtRemark", .kind = K::Memo, .caption = "说明："},
         {.column = "ID", .control = "edtID", .kind = K::Key}},
        this);
    auto* body = new QWidget(this);
    FFields->Build(nullptr, body);
    FormLayout()->addWidget(body);
    // The lookups come after Build and use the control names given in the binding, so a control
    // renamed in one place must be renamed in the other.
    edtName = FFields->Editor<QLineEdit>(QStringLiteral("edtName"));
    edtSQL = FFields->Editor<QPlainTextEdit>(QStringLiteral("edtSQL"));
    edtRemark = FFields->Editor<QPlainTextEdit>(QStringLiteral("edtRemark"));
    edtID = FFields->Editor<QLineEdit>(QStringLiteral("edtID"));
    EnterMovesOn(this, edtName);
    FormLayout()->addWidget(new QLabel(QStringLiteral("注意：SQL语句中间不要插入回车符"), this));
    auto* buttons = new QHBoxLayout;
    btn_add = NewButton(QStringLiteral("btn_add"), QStringLiteral("确定"), this);
    btn_modi = NewButton(QStringLiteral("btn_modi"), QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(btn_add);
    buttons->addWidget(btn_modi);
    FormLayout()->addLayout(buttons);
    connect(btn_add, &QPushButton::clicked, this, [this] { btn_addClick(); });
    // btn_modi is the cancel button: it closes the dialog without saving.
    connect(btn_modi, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrmSQLStringMainten::btn_addClick()
{
    // Validate returns true when an entry is not acceptable, so true means stop here.
    if (FFields->Validate())
        return;
    // Decides what follows a successful save: with a key such as "7" the dialog closes, with none
    // it is emptied for the next statement.
    const bool adding = FFields->KeyText().isEmpty();
    const TRecordValues v = FFields->Gather();
    if (SaveStoredSql(edtID->text(), v.value(QStringLiteral("SQLName")).toString(),
                      v.value(QStringLiteral("SQLString")).toString(), v.value(QStringLiteral("Remark")).toString()) !=
        StoredSqlSaveResult::Saved)
        return;   // the statement's error has been shown; the entries stay
    if (!adding) {
        accept();
        return;
    }
    FFields->Clear();
    edtName->setFocus();
}
