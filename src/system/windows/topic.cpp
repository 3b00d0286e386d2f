/*
 * Lists the notices and edits one of them in a dialog. The list describes its query and columns to
 * the base list form; a search swaps in another query, and the browse action writes the current
 * row's attachment to a file and opens it. Adding and editing both go through OpenEntry with a
 * hook that sets the dialog's FList, and after a save the dialog uses that pointer to make the
 * list requery.
 */
#include "system/windows/topic.h"

#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "system/logic/work_alert_store.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// ---- TfrmTopic ----------------------------------------------------------------------------------

TfrmTopic::TfrmTopic(QWidget* parent) : TfrmListForm(parent)
{
    // With both flags off the panel has no deal state and no end dates, so those pointers in
    // Search stay null and must not be used in this window.
    Search = BuildWorkAlertSearchPanel(Panel1, false, false);
    // The cast is not checked at run time: it relies on Panel1 having a QVBoxLayout. Index 0 puts
    // the search above whatever the layout already holds.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, Search.pages);
    connect(Search.btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(Search.btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
}

void TfrmTopic::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("政策法规");
    d.table = QStringLiteral("B_Topic");
    d.key = QStringLiteral("ID");
    // the attachment's bytes are read only when it is opened
    d.sql = QStringLiteral("select ID,Type,Title,Content,ExtName,ByDate from B_Topic order by ByDate desc");
    d.columns = {{QStringLiteral("Type"), QStringLiteral("分类"), 100},
                 {QStringLiteral("Title"), QStringLiteral("标题"), 200},
                 {QStringLiteral("Content"), QStringLiteral("文章摘要"), 300},
                 {QStringLiteral("ExtName"), QStringLiteral("扩展名"), 60}};
    d.actions = {{QStringLiteral("bbBrowse"), QStringLiteral("浏览..."),
                  [this] { cxGridDBTableViewColumn4PropertiesButtonClick(); }},
                 {QStringLiteral("bbUpdateArch"), QStringLiteral("更新档案"), {}}};
    Describe(d);
}

void TfrmTopic::btnSearchClick()
{
    // An empty date passes. A bad one stops the search before the dataset is touched, so the list
    // keeps its present rows.
    if (!IsDateOrEmpty(Search.edtSubmitDate1->text()) || !IsDateOrEmpty(Search.edtSubmitDate2->text())) {
        MsgBox(QStringLiteral("请输入有效日期（例如 2007-01-31）！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const BoundStatement b =
        TopicSearchStatement(Search.edtSubmitDate1->text(), Search.edtSubmitDate2->text(), Search.edtContent->text());
    // Names the columns in place of the star, so that a search leaves out the attachment's bytes
    // just as the opening query does. The replacement is plain, case-sensitive text matching: if
    // the statement is ever worded differently, nothing is replaced and it runs as it came. The
    // parameters are not affected.
    ADOQuery->SetSQL(QString(b.sql).replace(QStringLiteral("select *"),
                                            QStringLiteral("select ID,Type,Title,Content,ExtName,ByDate")),
                     b.params);
    ADOQuery->Open();
}

// Clears the editors this window has and runs no query; the rows change with the next search or
// refresh.
void TfrmTopic::btnClearClick()
{
    Search.edtSubmitDate1->clear();
    Search.edtSubmitDate2->clear();
    Search.edtContent->clear();
}

void TfrmTopic::RefreshKeepingRow()
{
    // Read before the refresh, which may move the current row. It is a position, not a key: with
    // row 4 current and one new notice sorted to the top, row 4 afterwards holds what was row 3. A
    // negative number means there was no current row, and nothing is selected.
    const int row = cxGrid->CurrentRow();
    bbRefreshClick();
    if (row >= 0)
        cxGrid->SetCurrentRow(row);
}

void TfrmTopic::cxGridDBTableViewColumn4PropertiesButtonClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const QVariant key = CurrentKey();
    if (!key.isValid())
        return;
    // Override cursors stack, so each one set needs one restore. The restore comes before the
    // message box and before the file is opened, and no return may be placed between the two
    // calls.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Tells a blocked file type apart from a missing path: refused brings the message below, while
    // an empty path alone ends without one.
    bool refused = false;
    const QString path = WriteTopicAttachment(VariantToText(key), &refused);
    QApplication::restoreOverrideCursor();
    if (refused) {
        MsgBox(QStringLiteral("附件类型不允许打开，只能打开文档或图片！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!path.isEmpty())
        ShellOpenFile(path);
}

void TfrmTopic::bbAddClick()
{
    // The empty QVariant stands where editing passes the row's key, as a new notice has none yet.
    // The hook gives the dialog its way back to this list.
    OpenEntry<TfrmTopicAdd>(this, QStringLiteral("政策法规登记"), QVariant(), [this](TfrmTopicAdd& f) { f.FList = this; });
}

void TfrmTopic::bbEditClick()
{
    TfrmListForm::bbEditClick();
    // The base handler has already run by now; the dialog opens only on an open, non-empty dataset
    // whose current row has a valid key.
    if (ADOQuery->Active() && !ADOQuery->IsEmpty() && CurrentKey().isValid())
        OpenEntry<TfrmTopicAdd>(this, QStringLiteral("政策法规修改"), CurrentKey(), [this](TfrmTopicAdd& f) { f.FList = this; });
}

// ---- TfrmTopicAdd -------------------------------------------------------------------------------

TfrmTopicAdd::TfrmTopicAdd(QWidget* parent) : TfrmEntryForm(parent)
{
    using K = TEditorKind;
    SetCaption(QStringLiteral("政策法规登记"));
    // SaveTopic writes the row and reads the attachment's file in
    DescribeEntry(QStringLiteral("B_Topic"),
                  {{.column = "Title", .control = "edtTitle", .caption = "文章标题：", .required = true,
                    .message = "提醒标题不能为空"},
                   {.column = "Type", .control = "edtType", .caption = "文章分类："},
                   {.column = "Content", .control = "edtContent", .kind = K::Memo, .caption = "文章摘要：",
                    .required = true, .message = "提醒内容不能为空"},
                   {.column = "FileName", .control = "edtFileName", .caption = "文章附件：", .stored = false,
                    .button = {.control = "btnBrowse", .caption = "浏览...", .clicked = [this] { btnBrowseClick(); }}}});
    pcMain = cxPageControl1;
    pcMain->setTabText(0, QStringLiteral("基本信息"));
    pcMain->tabBar()->show();
    // The editors are looked up by the control names given in DescribeEntry, so these lines must
    // come after it and use the same spelling. The requested type has to fit the kind: a Memo is a
    // QPlainTextEdit.
    edtTitle = Editor<QLineEdit>(QStringLiteral("edtTitle"));
    edtType = Editor<QLineEdit>(QStringLiteral("edtType"));
    edtContent = Editor<QPlainTextEdit>(QStringLiteral("edtContent"));
    edtFileName = Editor<QLineEdit>(QStringLiteral("edtFileName"));
    // The button is looked up by the name of the editor it belongs to, not by its own.
    btnBrowse = Fields()->Button(QStringLiteral("edtFileName"));
    FFirstField = QStringLiteral("edtTitle");
    // FList is null when the dialog was not opened from the list; then there is nothing to
    // refresh.
    AfterSave = [this] {
        if (FList)
            FList->RefreshKeepingRow();
    };
}

void TfrmTopicAdd::LoadRecord()
{
    ShowContinue(false);
    TopicInput in;
    if (::LoadTopic(edtID->text(), &in)) {
        edtTitle->setText(in.title);
        edtContent->setPlainText(in.content);
        edtType->setText(in.type);
    }
    // From here on the dialog is editing an existing record. MarkUnmodified has to follow the
    // setters above, or filling the editors could itself pass for a change by the user.
    m_adding = false;
    MarkUnmodified();
}

void TfrmTopicAdd::btnBrowseClick()
{
    const QString file = PromptOpenFileName(this, QStringLiteral("IPEG Image File(*.JPG)|*.JPG|所有文件(*.*)|*.*"));
    // A cancelled prompt returns an empty name, and the path chosen earlier stays.
    if (!file.isEmpty())
        edtFileName->setText(file);
}

// Leaves the collected values unused and reads the editors directly, which also brings in the
// attachment's path, a field described as not stored. Only Saved reaches the final true.
bool TfrmTopicAdd::SaveFields(const TRecordValues&, const QString& key)
{
    TopicInput in;
    in.id = key;
    in.title = edtTitle->text();
    in.type = edtType->text();
    in.content = edtContent->toPlainText();
    in.fileName = edtFileName->text();
    QString message;
    switch (SaveTopic(in, nullptr, &message)) {
    case TopicSaveResult::MissingTitle:
    case TopicSaveResult::MissingContent:   // refused by the description above
        return false;
    case TopicSaveResult::BadAttachment:
        MsgBox(QStringLiteral("附件类型不允许，只能附加文档或图片！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return false;
    case TopicSaveResult::UnreadableFile:
        MsgBox(QStringLiteral("无法读取附件文件：") + in.fileName, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return false;
    case TopicSaveResult::Failed:   // a statement's error has been shown, or here why; the dialog stays
        if (!message.isEmpty())
            MsgBox(message, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return false;
    case TopicSaveResult::Saved: break;
    }
    return true;
}
