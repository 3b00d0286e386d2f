/*
 * Shows the stored SQL statements of D_SQLInterface in a list and edits them in a dialog. The list
 * only declares its caption, query and columns; the base form gets them through Describe. Add and
 * edit open the same dialog, and the hidden edtID tells them apart: empty means a new row, filled
 * means the row to change. The dialog passes its entries to SaveStoredSql and acts on the result,
 * so the checks on the entries are not made here.
 */
#include "shell/admin/sql_string.h"

#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "shell/admin/admin_common.h"
#include "shell/admin/sql_console_store.h"

#include <QAction>
#include <QFormLayout>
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

// Gives the statement of the current row, or of the first row when the grid has no current one. A
// null string means that there is no row to take; a row whose SQLString is null gives an empty but
// non-null string, so a caller can tell the two apart with isNull().
QString TFrmSQLString::CurrentSql() const
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return QString();
    const int row = cxGrid->CurrentRow() >= 0 ? cxGrid->CurrentRow() : 0;
    if (!ADOQuery->EnsureRow(row))
        return QString();
    const QString sql = ADOQuery->Value(row, QStringLiteral("SQLString")).toString();
    return sql.isNull() ? QStringLiteral("") : sql;
}

// Leaves edtID empty, which is what makes the dialog insert.
void TFrmSQLString::bbAddClick()
{
    std::unique_ptr<TFrmSQLStringMainten> dlg(NewForm<TFrmSQLStringMainten>(this));
    dlg->SetCaption(QStringLiteral("增加SQL语句"));
    ExecDialog(dlg.get());
}

void TFrmSQLString::bbEditClick()
{
    TfrmListForm::bbEditClick();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // With no current row (a negative index) the first row is edited; the emptiness check above
    // comes first so that row 0 can exist.
    const int row = cxGrid->CurrentRow() >= 0 ? cxGrid->CurrentRow() : 0;
    if (!ADOQuery->EnsureRow(row))
        return;
    auto value = [&](const char* f) { return VariantToText(ADOQuery->Value(row, QLatin1String(f))); };
    std::unique_ptr<TFrmSQLStringMainten> dlg(NewForm<TFrmSQLStringMainten>(this));
    dlg->SetCaption(QStringLiteral("修改SQL语句"));
    // The key must go in along with the texts: without it the dialog would take the entries for a
    // new row.
    dlg->edtID->setText(value("ID"));
    dlg->edtName->setText(value("SQLName"));
    dlg->edtSQL->setPlainText(value("SQLString"));
    dlg->edtRemark->setPlainText(value("Remark"));
    ExecDialog(dlg.get());
}

// ---- TFrmSQLStringMainten ---------------------------------------------------------------------

TFrmSQLStringMainten::TFrmSQLStringMainten(QWidget* parent) : TfrmBaseForm(parent)
{
    using namespace admin_ui;
    SetCaption(QStringLiteral("SQL语句维护"));
    auto* form = new QFormLayout;
    edtName = LineEdit(this, "edtName");
    // Only the name gets this treatment; the two multi-line editors are left out.
    EnterMovesOn(this, edtName);
    edtSQL = new QPlainTextEdit(this);
    edtSQL->setObjectName(QStringLiteral("edtSQL"));
    edtRemark = new QPlainTextEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtID = LineEdit(this, "edtID");
    // Hidden and not added to the form layout: it only carries the key from the opener to
    // btn_addClick.
    edtID->hide();
    form->addRow(QStringLiteral("名称："), edtName);
    form->addRow(QStringLiteral("语句："), edtSQL);
    form->addRow(QStringLiteral("说明："), edtRemark);
    FormLayout()->addLayout(form);
    FormLayout()->addWidget(new QLabel(QStringLiteral("注意：SQL语句中间不要插入回车符"), this));
    auto* buttons = new QHBoxLayout;
    btn_add = Button(this, "btn_add", QStringLiteral("确定"));
    btn_modi = Button(this, "btn_modi", QStringLiteral("取消"));
    buttons->addStretch();
    buttons->addWidget(btn_add);
    buttons->addWidget(btn_modi);
    FormLayout()->addLayout(buttons);
    // btn_add confirms in both modes, and btn_modi is the cancel button in spite of its name.
    connect(btn_add, &QPushButton::clicked, this, [this] { btn_addClick(); });
    connect(btn_modi, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrmSQLStringMainten::btn_addClick()
{
    // Blanks alone count as an empty key here.
    const bool adding = edtID->text().trimmed().isEmpty();
    switch (SaveStoredSql(edtID->text(), edtName->text(), edtSQL->toPlainText(), edtRemark->toPlainText())) {
    case StoredSqlSaveResult::MissingName:
        MsgBox(QStringLiteral("名称不可为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        edtName->setFocus();
        return;
    case StoredSqlSaveResult::MissingSql:
        MsgBox(QStringLiteral("语句不可为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        edtSQL->setFocus();
        return;
    case StoredSqlSaveResult::Failed:   // the statement's error has been shown; the entries stay
        return;
    case StoredSqlSaveResult::Saved:
        // An edit closes the dialog. After an insert it stays open with cleared fields and a still
        // empty edtID, so the next confirmation inserts another row. Adding therefore ends with a
        // cancel or a close, and a rejected dialog does not mean that nothing was saved.
        if (!adding) {
            accept();
            return;
        }
        edtName->clear();
        edtSQL->clear();
        edtRemark->clear();
        edtName->setFocus();
        return;
    }
}
